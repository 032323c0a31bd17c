// The end-face analysis of bar stock on stand-in bodies: faces keyed by their distance from the stock's
// end, only the nearest reported, disc volumes with pi, the allowance gate, and tables that belong to the
// body analysed (two turned bodies never mix faces; repeated analyses do not pile up).
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "CylinderFaceManager.h"
#include "FacingTestSupport.h"

namespace cylinder_face_manager_test {

using facingtest::FakeStockPreview;
using Weldment::CylinderFaceManager;
using Weldment::FacingFaceList;
using Weldment::StockBodySideEnum;

constexpr double kRadius = 0.025;
const double kDisc = std::numbers::pi * kRadius * kRadius;

class CylinderFaceManager_ : public enginetest::HostModelTest {
 protected:
  void TearDown() override {
    manager.reset();
    stock.reset();
    shaft.Release();
    other.Release();
    HostModelTest::TearDown();
  }
  // A shaft 0.1 long along z with a second end face 0.5 mm below its top, and another body.
  void OpenParts() {
    host::GeomBody part = host::TestModelBuilder().Block("Shaft", {0, 0, 0}, {0.04, 0.04, 0.1}).Build().bodies[0];
    facingtest::AddPlanarFace(part, {0, 0, 1}, {0.01, 0.01, 0.0995}, {0.02, 0.02, 0.0995});
    host::TestModelBuilder builder;
    builder.Body(part).Block("Other", {0, 0, 0}, {0.03, 0.03, 0.05});
    Open(builder.Part());
    shaft = Body(u"Shaft");
    other = Body(u"Other");
    manager = std::make_unique<CylinderFaceManager>();
  }
  // Bar stock along `axis` over the part box, ends `end0` and `end1` beyond it.
  void NewStock(const mvuVec3d& partMax, double end0, double end1, const mvuVec3d& axis = mvuVec3d(0, 0, 1)) {
    stock = std::make_unique<FakeStockPreview>();
    stock->SetBlock(app, mvuVec3d(0, 0, 0), partMax, mvuVec3d(0, 0, end1), mvuVec3d(0, 0, end0));
    stock->plus = mvuVec3d(0.001, end0, end1);
    stock->stockSize = mvuVec3d(kRadius, partMax.Z() + end0 + end1, 0);
    stock->axis = axis;
  }
  size_t FaceCount(int end, double* volume = nullptr) {
    FacingFaceList faces;
    double v = -1.0;
    manager->GetSideFaces(static_cast<StockBodySideEnum>(end), faces, v);
    if (volume) *volume = v;
    return faces.size();
  }
  static double TopOf(IDispatch* face) {
    CComQIPtr<Morvhost::IFace2> host(face);
    double box[6] = {};
    Weldment::GetHostFaceBox(host, box);
    return box[5];
  }

  std::unique_ptr<CylinderFaceManager> manager;
  std::unique_ptr<FakeStockPreview> stock;
  CComPtr<Morvhost::IBody> shaft;
  CComPtr<Morvhost::IBody> other;
};

TEST_F(CylinderFaceManager_, EndsReportTheNearestFacesAndDiscVolumes) {
  OpenParts();
  EXPECT_EQ(FaceCount(0), 0u);  // nothing attached yet
  NewStock(mvuVec3d(0.04, 0.04, 0.1), 0.002, 0.001);
  ASSERT_TRUE(manager->Analyze(model, shaft, stock.get()));
  FacingFaceList faces;
  double volume = 0.0;
  ASSERT_TRUE(manager->GetSideFaces(Weldment::StockSidePlusX, faces, volume));
  // Faces at 2.0 and 2.5 mm from the end: only the nearer one.
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_DOUBLE_EQ(TopOf(faces[0]), 0.1);
  EXPECT_DOUBLE_EQ(volume, kDisc * 0.002);
  EXPECT_EQ(FaceCount(1, &volume), 1u);
  EXPECT_DOUBLE_EQ(volume, kDisc * 0.001);
  EXPECT_EQ(FaceCount(2, &volume), 0u);
  EXPECT_EQ(volume, 0.0);

  FacingFaceList stockFaces;
  EXPECT_TRUE(manager->GetSideFaceList(Weldment::StockSidePlusX, stockFaces));
  EXPECT_EQ(stockFaces.size(), 1u);
  EXPECT_FALSE(manager->GetSideFaceList(static_cast<StockBodySideEnum>(2), stockFaces));

  EXPECT_DOUBLE_EQ(manager->GetRemainingVolume(Weldment::StockSidePlusX, 0.0005), kDisc * 0.0015);
  // Any end but 0 takes the far end's allowance.
  EXPECT_DOUBLE_EQ(manager->GetRemainingVolume(static_cast<StockBodySideEnum>(5), 0.0005), kDisc * 0.0005);
  EXPECT_EQ(manager->GetRemainingVolume(Weldment::StockSideMinusX, 0.002), 0.0);
  CComPtr<Morvhost::IBody> slab;
  EXPECT_FALSE(manager->CreateSideBody(slab, Weldment::StockSidePlusX));
  EXPECT_FALSE(manager->HasUnfaceableSide());
}

TEST_F(CylinderFaceManager_, AnEndWithoutAllowanceOrFacesGetsNothing) {
  OpenParts();
  struct Case {
    const char* what;
    double end0;
    mvuVec3d axis;
    size_t end0Faces, end1Faces;
  };
  const Case cases[] = {
      {"no allowance at end 0", 0.0, mvuVec3d(0, 0, 1), 0, 1},
      {"an axis no planar face faces", 0.002, mvuVec3d(0, 0.6, 0.8), 0, 0},
      {"the axis reversed swaps the ends", 0.002, mvuVec3d(0, 0, -1), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewStock(mvuVec3d(0.04, 0.04, 0.1), c.end0, 0.001, c.axis);
    ASSERT_TRUE(manager->Analyze(model, shaft, stock.get()));
    EXPECT_EQ(FaceCount(0), c.end0Faces);
    EXPECT_EQ(FaceCount(1), c.end1Faces);
    EXPECT_FALSE(manager->HasUnfaceableSide());  // never, even with an allowance and no face
  }
}

TEST_F(CylinderFaceManager_, TablesBelongToTheBodyAnalysed) {
  OpenParts();
  NewStock(mvuVec3d(0.04, 0.04, 0.1), 0.002, 0.001);
  ASSERT_TRUE(manager->Analyze(model, shaft, stock.get()));
  ASSERT_EQ(FaceCount(0), 1u);

  // The other body, against its own stock: its faces only, however often it is analysed.
  FakeStockPreview shaftStock = *stock;
  NewStock(mvuVec3d(0.03, 0.03, 0.05), 0.003, 0.0);
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(manager->Analyze(model, other, stock.get()));
    FacingFaceList faces;
    double volume = 0.0;
    ASSERT_TRUE(manager->GetSideFaces(Weldment::StockSidePlusX, faces, volume));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_DOUBLE_EQ(TopOf(faces[0]), 0.05);
    EXPECT_DOUBLE_EQ(volume, kDisc * 0.003);
    EXPECT_EQ(FaceCount(1, &volume), 0u);  // no allowance at end 1
    EXPECT_EQ(volume, 0.0);
  }

  // Back on the shaft: its sides are known ones, new again once the previous result is forgotten.
  ASSERT_TRUE(manager->Analyze(model, shaft, &shaftStock));
  FacingFaceList faces;
  double volume = 0.0;
  EXPECT_FALSE(manager->GetNewSideFaces(Weldment::StockSidePlusX, faces, volume));
  EXPECT_DOUBLE_EQ(volume, kDisc * 0.002);
  manager->ForgetPrevious();
  EXPECT_TRUE(manager->GetNewSideFaces(Weldment::StockSidePlusX, faces, volume));
  EXPECT_EQ(faces.size(), 1u);

  // Detaching clears the attached body's volumes and previous faces, not its current ones.
  manager->Clear();
  EXPECT_EQ(FaceCount(0, &volume), 1u);
  EXPECT_EQ(volume, 0.0);

  manager->ForgetBody(other);
  EXPECT_EQ(manager->GetBodyCount(), 1u);
}

TEST_F(CylinderFaceManager_, AnalysisStopsWithoutStockBodyOrStockFace) {
  OpenParts();
  NewStock(mvuVec3d(0.04, 0.04, 0.1), 0.002, 0.001);
  EXPECT_FALSE(manager->Analyze(model, nullptr, stock.get()));
  EXPECT_FALSE(manager->Analyze(model, shaft, nullptr));
  EXPECT_EQ(manager->GetRemainingVolume(Weldment::StockSidePlusX, 0.0), 0.0);
  stock->nullFaceAt = 3;
  EXPECT_FALSE(manager->Analyze(model, shaft, stock.get()));
  stock->nullFaceAt = -1;
  EXPECT_TRUE(manager->Analyze(model, shaft, stock.get()));
  EXPECT_EQ(FaceCount(0), 1u);
}

}  // namespace cylinder_face_manager_test
