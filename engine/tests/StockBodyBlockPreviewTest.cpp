// The block and plate stock previews: offsets and sizes in the template's unit checked against the rules
// of the stock box, the plate axis and thickness, and the owner's events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StockBodyBlockPreview.h"
#include "StockBodyPlatePreview.h"
#include "StockPreviewTestSupport.h"

namespace previewblocktest {

// Checks the offsets, sizes, plate axis and owner events of the block and plate stock previews. A
// test opens a box-shaped body, attaches a preview to it with the fixture's owner and sink, sets
// values in the template's unit and compares the offsets, which are read back in metres. The
// fixture and its alias bear the names of the tested classes, so inside these tests the real ones
// must be written with Weldment::.
class StockBodyBlockPreview : public previewtest::PreviewTest {};
using StockBodyPlatePreview = StockBodyBlockPreview;

void ExpectOffsets(Weldment::StockBodyManagerInterface& preview, const mvuVec3d& minus, const mvuVec3d& plus) {
  mvuVec3d m, p;
  preview.GetMinusOffsets(m);
  preview.GetPlusOffsets(p);
  EXPECT_NEAR(m.X(), minus.X(), 1e-6);
  EXPECT_NEAR(m.Y(), minus.Y(), 1e-6);
  EXPECT_NEAR(m.Z(), minus.Z(), 1e-6);
  EXPECT_NEAR(p.X(), plus.X(), 1e-6);
  EXPECT_NEAR(p.Y(), plus.Y(), 1e-6);
  EXPECT_NEAR(p.Z(), plus.Z(), 1e-6);
}


// One preview runs through all steps, so each starts from the offsets the last one left, and
// reordering them changes the results. With a fixed size the sum of both sides is kept: X has 10 +
// 10 = 20 mm, so a minus side of 15 leaves 5 for the plus side. A minus side of 30 would leave
// -10, and the whole change is refused.
TEST_F(StockBodyBlockPreview, OffsetChangesFollowTheStockRules) {
  // Millimetre template; body 0.1 x 0.2 x 0.05 m.
  struct Step {
    const char* what;
    bool fixedSize;
    bool plusSide;
    mvuVec3d value;
    mvuVec3d minus, plus;  // metres afterwards
  } steps[] = {
      {"a negative offset is refused", false, false, {10, 20, -1}, {0, 0, 0}, {0, 0, 0}},
      {"free: only the minus side changes", false, false, {10, 20, 0}, {0.01, 0.02, 0}, {0, 0, 0}},
      {"free: only the plus side changes", false, true, {10, 0, 0}, {0.01, 0.02, 0}, {0.01, 0, 0}},
      {"fixed: 15 moves the plus side to 5", true, false, {15, 20, 0}, {0.015, 0.02, 0}, {0.005, 0, 0}},
      {"fixed: 30 is refused", true, false, {30, 20, 0}, {0.015, 0.02, 0}, {0.005, 0, 0}},
      {"fixed: the plus side moves the minus side", true, true, {10, 0, 0}, {0.01, 0.02, 0}, {0.01, 0, 0}},
      {"not a number is refused", false, true,
       {std::numeric_limits<double>::quiet_NaN(), 0, 0}, {0.01, 0.02, 0}, {0.01, 0, 0}},
  };
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.1, 0.2, 0.05});
  Weldment::StockBodyBlockPreview preview;
  preview.Attach(&owner, &sink, model, body, false);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    preview.SetFixedSize(step.fixedSize);
    if (step.plusSide)
      preview.SetPlusOffsets(step.value);
    else
      preview.SetMinusOffsets(step.value);
    ExpectOffsets(preview, step.minus, step.plus);
  }
}

TEST_F(StockBodyBlockPreview, TheLargestStockOf500MetresIsStrict) {
  // Exact binary extents; a template of an unknown unit leaves values in metres.
  owner.units = 2;
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.125, 0.25, 0.0625});
  Weldment::StockBodyBlockPreview preview;
  preview.Attach(&owner, &sink, model, body, false);
  // 0.125 + 499.875 is exactly 500 and is refused, while 499.75 below gives 499.875 and passes.
  // These values have no rounding error in binary, so the limit itself is tested.
  preview.SetPlusOffsets(mvuVec3d(499.875, 0, 0));
  ExpectOffsets(preview, {0, 0, 0}, {0, 0, 0});
  preview.SetPlusOffsets(mvuVec3d(499.75, 0, 0));
  ExpectOffsets(preview, {0, 0, 0}, {499.75, 0, 0});
}

TEST_F(StockBodyBlockPreview, StockSizeIsCentredOnlyWhenFixedAndAboveTheBody) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.1, 0.2, 0.05});
  Weldment::StockBodyBlockPreview preview;
  preview.Attach(&owner, &sink, model, body, false);
  preview.SetStockSize(mvuVec3d(120, 240, 70));
  ExpectOffsets(preview, {0, 0, 0}, {0, 0, 0});
  preview.SetFixedSize(true);
  // The excess is split evenly: X (120 - 100) / 2 = 10 mm and Z (70 - 50) / 2 = 10 mm a side.
  preview.SetStockSize(mvuVec3d(120, 100, 70));  // Y smaller than the body keeps its offsets
  ExpectOffsets(preview, {0.01, 0, 0.01}, {0.01, 0, 0.01});
  // Y alone would be valid here and give 50 mm a side; its offsets staying 0 shows that one bad
  // size rejects all three.
  preview.SetStockSize(mvuVec3d(500000, 300, 70));  // 500 m refused as a whole
  ExpectOffsets(preview, {0.01, 0, 0.01}, {0.01, 0, 0.01});
}

TEST_F(StockBodyBlockPreview, ConversionLeavesValuesAsTheyAreWithoutAKnownUnit) {
  struct Case {
    const char* what;
    bool hasOwner, hasTemplate;
    int32_t units;
    double metres;  // what 10 becomes
  } cases[] = {{"millimetre", true, true, 1, 0.01},
               {"inch", true, true, 0, 0.254},
               {"unit 2", true, true, 2, 10},
               {"no template", true, false, 1, 10},
               {"no owner", false, true, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner.hasTemplate = c.hasTemplate;
    owner.units = c.units;
    Weldment::StockPreviewOwnerInterface* who = c.hasOwner ? &owner : nullptr;
    EXPECT_NEAR(Weldment::StockToMetres(who, 10.0), c.metres, 1e-6);
    EXPECT_NEAR(Weldment::StockFromMetres(who, c.metres), 10.0, 1e-4);
  }
}

TEST_F(StockBodyBlockPreview, DragsReachTheOwnerAndTheFacesStayForTheAnalysesWithNoDisplay) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.1, 0.2, 0.05});
  {
    Weldment::StockBodyBlockPreview preview;
    preview.Attach(&owner, &sink, model, body, true);
    preview.ShowHandles(true);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(preview.GetFaceCount(), 6);
    Morvhost::IFace2* faces[6] = {};
    // GetFaces hands over a reference with each face, so the caller releases them.
    preview.GetFaces(6, faces);
    for (Morvhost::IFace2*& face : faces) {
      EXPECT_NE(face, nullptr);
      if (face) face->Release();
    }
  }
  Weldment::StockBodyBlockPreview preview;
  preview.Attach(&owner, &sink, model, body, false);
  EXPECT_TRUE(Shown().empty()) << "attached hidden";
  preview.ShowHandles(true);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Handle(u"Top")->State().visible);
  preview.SetFixedSize(true);
  IDispatch* left = static_cast<Morvhost::IManipulator*>(Handle(u"Left"));
  sink.last->ManipulatorNotify9(left, 0.01);
  // The list covers the whole test, so attaching, showing the handles and fixing the size did not
  // call the owner; the drag did.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"resize 1", "refresh", "stock"}));
}

// The axis is numbered backwards: 2 is X, 1 is Y and 0 is Z. For 0.1 x 0.1 x 0.2, X and Y tie as
// thinnest and X wins, hence 2.
TEST_F(StockBodyPlatePreview, PlateAxisIsTheThinnestExtentWithTiesKeptInXYZOrder) {
  struct Case {
    host::Vec3 max;
    int32_t axis;
  } cases[] = {{{0.1, 0.1, 0.2}, 2}, {{0.2, 0.1, 0.1}, 1}, {{0.1, 0.1, 0.1}, 2},
               {{0.2, 0.3, 0.01}, 0}, {{0.2, 0.01, 0.3}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    {
      CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, c.max);
      Weldment::StockBodyPlatePreview plate;
      plate.Attach(&owner, &sink, model, body, false);
      EXPECT_EQ(plate.GetPlateAxis(), c.axis);
    }
    // The preview and body are already gone with the inner block; these references go too before
    // the documents are closed for the next case.
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(StockBodyPlatePreview, PlateThicknessMayMakeThePlateAxisOffsetNegative) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.2, 0.3, 0.012});
  Weldment::StockBodyPlatePreview plate;
  plate.Attach(&owner, &sink, model, body, false);
  ASSERT_EQ(plate.GetPlateAxis(), 0);
  plate.SetThickness(10);  // 10 mm stock for a 12 mm body
  ExpectOffsets(plate, {0, 0, -0.002}, {0, 0, 0});
  plate.SetPlusOffsets(mvuVec3d(5, 5, 0));  // the plate axis is not checked for sign
  ExpectOffsets(plate, {0, 0, -0.002}, {0.005, 0.005, 0});
  double length = 0, width = 0, bodyThickness = 0, stockThickness = 0;
  // Sizes come in the template's unit with the offsets included: 200 + 5 = 205, 300 + 5 = 305, and
  // 12 - 2 = 10 for the stock's thickness.
  plate.GetPlateDimensions(length, width, bodyThickness, stockThickness);
  EXPECT_NEAR(length, 205, 1e-4);
  EXPECT_NEAR(width, 305, 1e-4);
  EXPECT_NEAR(bodyThickness, 12, 1e-4);
  EXPECT_NEAR(stockThickness, 10, 1e-4);
  plate.Rebuild();
  mvuVec3d normal;
  plate.GetPlateFaceNormal(normal);
  EXPECT_NEAR(std::fabs(normal.Z()), 1.0, 1e-6);
}

}  // namespace previewblocktest
