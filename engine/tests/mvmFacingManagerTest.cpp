// The block facing analysis on stand-in bodies: faces matched at the allowance within 1e-5 per side, the
// slab volumes as decided (the shop's cross-sections, which differ from the slab boxes on the X and Y
// sides), unfaceable and newly faceable sides, the slab boxes and their 1e-6 thresholds, per-body tables.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FacingTestSupport.h"
#include "mvmFacingManager.h"

namespace facing_manager_test {

using facingtest::FakeStockPreview;
using Weldment::FacingFaceList;
using Weldment::mvmFacingManager;
using Weldment::StockBodySideEnum;

// The part box of every case.
const mvuVec3d kPartMin(0, 0, 0);
const mvuVec3d kPartMax(0.1, 0.06, 0.02);

class mvmFacingManager_ : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    Morvhost::IMorvApp* host = app;
    manager = std::make_unique<mvmFacingManager>([host] { return CComPtr<Morvhost::IMorvApp>(host); });
  }
  void TearDown() override {
    manager.reset();
    stock.reset();
    partBody.Release();
    HostModelTest::TearDown();
  }
  // The part block with extra faces: a cylindrical face along +X at x = 0.1, a second top face coplanar
  // with the first and a lower top face 5 mm down.
  void OpenPart() {
    host::GeomBody part = host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.06, 0.02}).Build().bodies[0];
    facingtest::AddPlanarFace(part, {1, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0.02}, host::SurfaceKind::Cylinder);
    facingtest::AddPlanarFace(part, {0, 0, 1}, {0.02, 0, 0.02}, {0.04, 0.01, 0.02});
    facingtest::AddPlanarFace(part, {0, 0, 1}, {0.05, 0, 0.015}, {0.06, 0.01, 0.015});
    host::TestModelBuilder builder;
    builder.Body(part).Block("Other", {0, 0, 0}, {0.05, 0.05, 0.05});
    Open(builder.Part());
    partBody = Body(u"Part");
  }
  FakeStockPreview& NewStock(const mvuVec3d& m, const mvuVec3d& p) {
    stock = std::make_unique<FakeStockPreview>();
    stock->SetBlock(app, kPartMin, kPartMax, m, p);
    return *stock;
  }
  // The body keeps one host body object, as the machined body does: the tables are keyed by it.
  bool Analyze() { return manager->Analyze(model, partBody, stock.get()); }
  size_t SideFaceCount(StockBodySideEnum side) {
    FacingFaceList faces;
    double volume = 0.0;
    manager->GetSideFaces(side, faces, volume);
    return faces.size();
  }
  static double BoxOf(IDispatch* face, int index) {
    CComQIPtr<Morvhost::IFace2> host(face);
    double box[6] = {};
    Weldment::GetHostFaceBox(host, box);
    return box[index];
  }

  std::unique_ptr<mvmFacingManager> manager;
  std::unique_ptr<FakeStockPreview> stock;
  CComPtr<Morvhost::IBody> partBody;
};

TEST_F(mvmFacingManager_, MatchesPlanarFacesAtTheAllowanceWithin1e5) {
  OpenPart();
  struct Case {
    const char* what;
    double allowance;
    double distance;  // of the stock's +X face from the part's
    bool matched;
  };
  const Case cases[] = {
      {"at the allowance", 0.004, 0.004, true},
      {"9e-6 beyond it", 0.004, 0.004 + 9e-6, true},
      {"1.1e-5 beyond it", 0.004, 0.004 + 1.1e-5, false},
      {"1.1e-5 short of it", 0.004, 0.004 - 1.1e-5, false},
      {"exactly 1e-5 off (touching stock, allowance 1e-5)", 1e-5, 0.0, true},
      {"just over 1e-5 off", 1.0000001e-5, 0.0, false},
      {"allowance 0: key 0 is never reported", 0.0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stock = std::make_unique<FakeStockPreview>();
    stock->SetBlock(app, kPartMin, kPartMax, mvuVec3d(), mvuVec3d(c.allowance, 0, 0), mvuVec3d(),
                    mvuVec3d(c.distance, 0, 0));
    ASSERT_TRUE(Analyze());
    FacingFaceList faces;
    double volume = -1.0;
    EXPECT_EQ(manager->GetSideFaces(Weldment::StockSidePlusX, faces, volume), c.matched);
    // The cylindrical face at the same place never takes part.
    ASSERT_EQ(faces.size(), c.matched ? 1u : 0u);
    if (c.matched) {
      EXPECT_DOUBLE_EQ(BoxOf(faces[0], 0), 0.1);
      EXPECT_DOUBLE_EQ(volume, 0.06 * 0.02 * c.allowance);
    }
    EXPECT_EQ(manager->HasUnfaceableSide(), !c.matched && c.allowance > 1e-8);
  }
}

TEST_F(mvmFacingManager_, CoplanarFacesAtTheAllowanceComeBackInTheOrderMet) {
  OpenPart();
  NewStock(mvuVec3d(0, 0, 0), mvuVec3d(0, 0, 0.002));
  ASSERT_TRUE(Analyze());
  FacingFaceList faces;
  double volume = 0.0;
  ASSERT_TRUE(manager->GetSideFaces(Weldment::StockSidePlusZ, faces, volume));
  ASSERT_EQ(faces.size(), 2u);  // the lower top face, 7 mm from the stock, is not one of them
  EXPECT_DOUBLE_EQ(BoxOf(faces[0], 3), 0.1);   // the block's top first
  EXPECT_DOUBLE_EQ(BoxOf(faces[1], 3), 0.04);  // then the added coplanar face
  EXPECT_FALSE(manager->HasUnfaceableSide());
}

// Side, allowance, the priced slab (the shop's cross-sections), the slab left at 1 mm, the built box.
TEST_F(mvmFacingManager_, SlabVolumesUseTheShopsCrossSectionsAndTheBoxesPartTheStock) {
  OpenPart();
  // The part box is 0.1 x 0.06 x 0.02; minus allowances (2, 3, 1) mm, plus (4, 2, 5) mm.
  NewStock(mvuVec3d(0.002, 0.003, 0.001), mvuVec3d(0.004, 0.002, 0.005));
  ASSERT_TRUE(Analyze());
  struct Case {
    StockBodySideEnum side;
    double priced;   // V(k, a)
    double leftAt1;  // V(k, a - 0.001)
    double box;      // the slab body
  };
  const Case cases[] = {
      // (Sy + Py)(Sz + Pz) a = 0.062 * 0.025 * 0.004; the box spans both signs: 0.065 * 0.026 * 0.004.
      {Weldment::StockSidePlusX, 6.2e-6, 4.65e-6, 6.76e-6},
      // (Sy + My)(Sz + Mz) a = 0.063 * 0.021 * 0.002; box 0.065 * 0.026 * 0.002.
      {Weldment::StockSideMinusX, 2.646e-6, 1.323e-6, 3.38e-6},
      // (Sz + Pz) Sx a = 0.025 * 0.1 * 0.002; box 0.1 * 0.002 * 0.026.
      {Weldment::StockSidePlusY, 5e-6, 2.5e-6, 5.2e-6},
      // (Sz + Mz) Sx a = 0.021 * 0.1 * 0.003; box 0.1 * 0.003 * 0.026.
      {Weldment::StockSideMinusY, 6.3e-6, 4.2e-6, 7.8e-6},
      // Sx Sy a, priced and built alike.
      {Weldment::StockSidePlusZ, 3e-5, 2.4e-5, 3e-5},
      {Weldment::StockSideMinusZ, 6e-6, 0.0, 6e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    FacingFaceList faces;
    double volume = 0.0;
    EXPECT_TRUE(manager->GetSideFaces(c.side, faces, volume));
    EXPECT_NEAR(volume, c.priced, 1e-15);
    EXPECT_NEAR(manager->GetRemainingVolume(c.side, 0.001), c.leftAt1, 1e-15);
    EXPECT_EQ(manager->GetRemainingVolume(c.side, 0.01), 0.0);  // deeper than the allowance
    CComPtr<Morvhost::IBody> slab;
    manager->CreateSideBody(slab, c.side);
    ASSERT_TRUE(slab);
    EXPECT_NEAR(GetBodyVolume(slab), c.box, 1e-15);
  }
  EXPECT_EQ(manager->GetRemainingVolume(static_cast<StockBodySideEnum>(6), 0.0), 0.0);
}

TEST_F(mvmFacingManager_, UnfaceableSideNewSideAndForgetPrevious) {
  OpenPart();
  // The stock's +X face stands 1 mm beyond the allowance: +X cannot be faced.
  stock = std::make_unique<FakeStockPreview>();
  stock->SetBlock(app, kPartMin, kPartMax, mvuVec3d(), mvuVec3d(0.004, 0, 0.002), mvuVec3d(),
                  mvuVec3d(0.005, 0, 0.002));
  ASSERT_TRUE(Analyze());
  EXPECT_TRUE(manager->HasUnfaceableSide());
  EXPECT_EQ(SideFaceCount(Weldment::StockSidePlusX), 0u);
  FacingFaceList stockFaces;
  EXPECT_TRUE(manager->GetSideFaceList(Weldment::StockSidePlusX, stockFaces));  // true, though empty
  EXPECT_TRUE(stockFaces.empty());
  EXPECT_FALSE(manager->GetSideFaceList(static_cast<StockBodySideEnum>(6), stockFaces));

  NewStock(mvuVec3d(), mvuVec3d(0.004, 0, 0.002));
  ASSERT_TRUE(Analyze());
  EXPECT_FALSE(manager->HasUnfaceableSide());
  FacingFaceList faces;
  double volume = 0.0;
  // +X is faceable now and was not before; +Z was faceable both times.
  EXPECT_TRUE(manager->GetNewSideFaces(Weldment::StockSidePlusX, faces, volume));
  EXPECT_EQ(faces.size(), 1u);
  faces.clear();
  EXPECT_FALSE(manager->GetNewSideFaces(Weldment::StockSidePlusZ, faces, volume));
  EXPECT_TRUE(faces.empty());
  EXPECT_DOUBLE_EQ(volume, 0.1 * 0.06 * 0.002);
  EXPECT_TRUE(manager->GetSideFaceList(Weldment::StockSidePlusZ, stockFaces));
  EXPECT_EQ(stockFaces.size(), 1u);

  manager->ForgetPrevious();
  EXPECT_TRUE(manager->GetNewSideFaces(Weldment::StockSidePlusZ, faces, volume));
  EXPECT_EQ(faces.size(), SideFaceCount(Weldment::StockSidePlusZ));
}

TEST_F(mvmFacingManager_, SlabBoxesUnderOneMicronAreNotBuilt) {
  OpenPart();
  NewStock(mvuVec3d(0.002, 0.002, 5e-7), mvuVec3d(0.002, 0.002, 5e-7));
  ASSERT_TRUE(Analyze());
  CComPtr<Morvhost::IBody> slab;
  EXPECT_FALSE(manager->CreateSideBody(slab, Weldment::StockSideMinusZ));  // Mz below 1e-6
  EXPECT_FALSE(manager->CreateSideBody(slab, Weldment::StockSidePlusZ));   // the box's own 1e-6 rule
  EXPECT_FALSE(manager->CreateSideBody(slab, static_cast<StockBodySideEnum>(6)));
  EXPECT_TRUE(manager->CreateSideBody(slab, Weldment::StockSidePlusX));
  EXPECT_TRUE(slab);

  manager->ForgetStock(stock.get());
  EXPECT_FALSE(manager->CreateSideBody(slab, Weldment::StockSidePlusX));
  EXPECT_FALSE(slab);
  EXPECT_EQ(manager->GetRemainingVolume(Weldment::StockSidePlusX, 0.0), 0.0);
  EXPECT_FALSE(manager->Analyze(model, partBody, nullptr));  // no stock
}

TEST_F(mvmFacingManager_, TablesArePerBodyAndGoWithTheBody) {
  OpenPart();
  NewStock(mvuVec3d(), mvuVec3d(0, 0, 0.002));
  EXPECT_FALSE(manager->Analyze(nullptr, partBody, stock.get()));  // no part document
  ASSERT_TRUE(Analyze());
  EXPECT_EQ(SideFaceCount(Weldment::StockSidePlusZ), 2u);
  CComPtr<Morvhost::IBody> other = Body(u"Other");
  ASSERT_TRUE(manager->Analyze(model, other, stock.get()));
  EXPECT_EQ(SideFaceCount(Weldment::StockSidePlusZ), 0u);  // the other body's own table
  EXPECT_EQ(manager->GetBodyCount(), 2u);

  ASSERT_TRUE(Analyze());
  EXPECT_EQ(SideFaceCount(Weldment::StockSidePlusZ), 2u);  // not piled onto the first analysis
  manager->ForgetBody(other);
  EXPECT_EQ(manager->GetBodyCount(), 1u);
  manager->ForgetBody(partBody);
  EXPECT_EQ(SideFaceCount(Weldment::StockSidePlusZ), 0u);  // the attached body went with its table
  EXPECT_EQ(manager->GetBodyCount(), 1u);  // the query above made the empty entry of no body
}

}  // namespace facing_manager_test
