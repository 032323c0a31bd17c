// The machined-block sample costed on a small fixture template, against figures worked out by hand.
// Faced sides: the block (0.12 x 0.08 x 0.03 m) in block stock with minus allowances (2, 3, 1) mm and
// plus allowances (4, 2, 5) mm, every side faced in roughing and semi-finishing on the mill.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FacingTestSupport.h"
#include "MachiningFeatureFactories.h"
#include "mvmFaceFeat.h"
#include "mvmFacingManager.h"

namespace machined_block_sample_test {

struct SampleFaceDeleter {
  void operator()(Weldment::mvmFaceFeat* face) const {
    Weldment::mvmFaceFactory::Instance().Destroy(static_cast<Weldment::mvmFaceFeatInterface*>(face));
  }
};

class MachinedBlockSample : public facingtest::FacingTest {
 protected:
  void SetUp() override {
    FacingTest::SetUp();
    std::string error;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    document =
        app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    block = Body(u"Block");
    body.model = model;
    options.SetUnitSystem(1);
    options.SetUseOffsetBasedFinishing(0);
  }
  void Release() override {
    faces.clear();
    analysis.reset();
    stock.reset();
    block.Release();
  }

  CComPtr<Morvhost::IBody> block;
  Weldment::CostingOptions options;
  std::unique_ptr<facingtest::FakeStockPreview> stock;
  std::unique_ptr<Weldment::mvmFacingManager> analysis;
  std::vector<std::unique_ptr<Weldment::mvmFaceFeat, SampleFaceDeleter>> faces;
};

TEST_F(MachinedBlockSample, FacedSidesCostWhatTheRowsGiveByHand) {
  // Facing rows of the mill (1 a minute), millimetre template:
  //   roughing        D 50, Fr 0.1,  S 200, depth 3, r 0.5: rate 200 / 3.1415 * 0.0001 * 0.003  m3/min
  //   semi-finishing  D 50, Fr 0.05, S 250, depth 1, r 0.5: rate 250 / 3.1415 * 0.00005 * 0.001 m3/min
  facingtest::AddFacingMillRow(Store(), material, mill, 1, 50.0, 0.1, 200.0, 3.0, 0.5);
  facingtest::AddFacingMillRow(Store(), material, mill, 2, 50.0, 0.05, 250.0, 1.0, 0.5);
  options.SetDefaultFinishingOperation(2);
  body.options = &options;
  stock = std::make_unique<facingtest::FakeStockPreview>();
  stock->SetBlock(app, mvuVec3d(0, 0, 0), mvuVec3d(0.12, 0.08, 0.03), mvuVec3d(0.002, 0.003, 0.001),
                  mvuVec3d(0.004, 0.002, 0.005));
  Morvhost::IMorvApp* host = app;
  analysis = std::make_unique<Weldment::mvmFacingManager>([host] { return CComPtr<Morvhost::IMorvApp>(host); });
  ASSERT_TRUE(analysis->Analyze(model, block, stock.get()));
  EXPECT_FALSE(analysis->HasUnfaceableSide());

  // Per side: the slab V(k, a) of the analysis, the semi-finishing layer leaves the row's r = 0.5 mm to it:
  // roughing V(k, a - 0.0005), semi-finishing the rest; cost = minutes at 1 a minute.
  //   +X  V = 0.082 * 0.035 * 0.004 = 1.148e-5   rough 1.0045e-5 -> 0.52594  semi 1.435e-6 -> 0.36064
  //   -X  V = 0.083 * 0.031 * 0.002 = 5.146e-6   rough 3.8595e-6 -> 0.20208  semi 1.2865e-6 -> 0.32332
  //   +Y  V = 0.035 * 0.12 * 0.002  = 8.4e-6     rough 6.3e-6    -> 0.32986  semi 2.1e-6 -> 0.52777
  //   -Y  V = 0.031 * 0.12 * 0.003  = 1.116e-5   rough 9.3e-6    -> 0.48693  semi 1.86e-6 -> 0.46746
  //   +Z  V = 0.12 * 0.08 * 0.005   = 4.8e-5     rough 4.32e-5   -> 2.26188  semi 4.8e-6 -> 1.20634
  //   -Z  V = 0.12 * 0.08 * 0.001   = 9.6e-6     rough 4.8e-6    -> 0.25132  semi 4.8e-6 -> 1.20634
  struct Side {
    Weldment::StockBodySideEnum side;
    double volume;
    double cost;
  };
  const Side sides[] = {
      {Weldment::StockSidePlusX, 1.148e-5, 0.886584},  {Weldment::StockSideMinusX, 5.146e-6, 0.525400},
      {Weldment::StockSidePlusY, 8.4e-6, 0.857629},    {Weldment::StockSideMinusY, 1.116e-5, 0.954388},
      {Weldment::StockSidePlusZ, 4.8e-5, 3.468216},    {Weldment::StockSideMinusZ, 9.6e-6, 1.457656},
  };
  double total = 0.0;
  for (const Side& s : sides) {
    SCOPED_TRACE(s.side);
    Weldment::FacingFaceList sideFaces;
    double volume = 0.0;
    analysis->GetSideFaces(s.side, sideFaces, volume);
    auto* made = dynamic_cast<Weldment::mvmFaceFeat*>(Weldment::mvmFaceFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Facing, &body, analysis.get(), sideFaces, volume, s.side));
    ASSERT_TRUE(made);
    faces.emplace_back(made);
    // The stand-in measures face distances between face boxes, and the pocket's faces carry no edges (their
    // box is the block's): a pocket wall or floor facing the side comes along with the block's face.
    ASSERT_TRUE(made->Recognize());
    EXPECT_GE(made->GetFaces().size(), 1u);
    EXPECT_NEAR(made->GetRemovalVolume(), s.volume, 1e-15);
    made->Recalculate();
    EXPECT_EQ(made->GetPassLevel(), 2);
    EXPECT_FALSE(made->IsCostMissing());
    EXPECT_NEAR(made->GetCost(), s.cost, 0.01);
    total += made->GetCost();
  }
  EXPECT_NEAR(total, 8.149873, 0.01);
}

}  // namespace machined_block_sample_test
