// The turned-stock preview engine and its preview on the simulated host: the turning axis from the largest
// rotational face or the longest extent, the enclosing radius by Boolean bisection, the length rules and
// the preview's values in the owner's template unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "PreviewBodyCylinderManager.h"
#include "StockBodyCylinderPreview.h"
#include "StockPreviewTestSupport.h"

#include "host/DocumentFile.h"
#include "host/TestModelBuilder.h"

namespace previewcylindertest {

// Runs the cylinder engine directly and through its template-unit preview against bodies opened on
// the simulated host. A test opens a body, attaches a manager or preview to it and calls Create or
// Show, then reads back the axis, radius, lengths and temporary body. Drags go to the handler the
// sink made last, so the handles must exist before a drag is sent. The tables of steps run on one
// object, and each row starts from the values the row before it left.
class PreviewBodyCylinderManager : public previewtest::PreviewTest {
 protected:
  void OpenTurnedShaft() {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    // A fatal assertion leaves only this helper, not the test that called it. Here it keeps a null
    // pointer out of the std::string built below.
    ASSERT_NE(root, nullptr);
    Morvhost::ModelDescription description;
    std::string error;
    ASSERT_TRUE(Morvhost::DocumentFile::Read(
        CString::FromUtf8(std::string(root) + "/resources/samples/turned-shaft.mrvprt"), description, error))
        << error;
    Open(std::move(description));
  }
  void DragCylinder(const char16_t* name, double value) {
    Morvhost::HostManipulator* handle = Handle(name);
    ASSERT_NE(handle, nullptr);
    // The notification is sent straight to the handler, without the host's drag driver, so a test
    // can pass values that a real drag would not produce, such as one that is not a number.
    sink.last->ManipulatorNotify9(static_cast<Morvhost::IManipulator*>(handle), value);
  }
};

using StockBodyCylinderPreview = PreviewBodyCylinderManager;


TEST_F(PreviewBodyCylinderManager, TurnedShaftGetsItsAxisAndTheFaceRadius) {
  OpenTurnedShaft();
  ::PreviewBodyCylinderManager manager;
  manager.Attach(&sink, app, model, Body(u"Shaft"), false);
  manager.Create();
  ASSERT_TRUE(manager.IsBuilt());
  EXPECT_EQ(manager.GetAxis(), 1);
  EXPECT_TRUE(manager.IsFaceAxisFound());
  EXPECT_NEAR(manager.GetAxisPoint().Y(), 0, 1e-12);
  EXPECT_NEAR(manager.GetAxisPoint().Z(), 0, 1e-12);
  // Compared exactly on purpose: a radius found by bisection would only come close to 0.02, while
  // one taken over from the cylindrical face equals it.
  EXPECT_EQ(manager.GetBodyRadius(), 0.02) << "snapped to the face radius";
  EXPECT_NEAR(manager.GetBodyLength(), 0.25, 1e-6);
  EXPECT_LE(manager.GetBooleanCount(), 2) << "the body fits at the lower bound: no bisection";
  mvuVec3d direction;
  manager.GetAxisDirection(direction);
  EXPECT_EQ(direction, mvuVec3d(1, 0, 0));
  double box[6];
  BoxOf(manager.GetTemporaryBody(), box);
  // Low corner first, then high corner: the shaft runs along x from 0 to 0.25, and the radius of
  // 0.02 gives -0.02 to 0.02 on y and z.
  const double expected[6] = {0, -0.02, -0.02, 0.25, 0.02, 0.02};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], expected[k], 1e-6) << k;
}

// A shaft whose end is a cone: the tessellation meshes only the cylinder, the tip lies beyond it.
TEST_F(PreviewBodyCylinderManager, TheLengthAlongTheAxisReachesWhatTheTessellationMisses) {
  host::TestModelBuilder cylinder;
  cylinder.Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.2);
  host::GeomBody shaft = cylinder.Geometry().bodies.back();
  for (host::GeomFace& face : shaft.faces) {
    // Only the cap at x = 0.2 is changed. The cylindrical face fails the first test, and the cap
    // at x = 0 fails the second because its origin lies below 0.1.
    if (face.surface != host::SurfaceKind::Plane || face.origin.x < 0.1) continue;
    face.surface = host::SurfaceKind::Cone;  // the end cap becomes a cone up to its tip
    face.origin = {0.23, 0, 0};
    face.normal = {-1, 0, 0};
    face.radius = 0.0;
  }
  // The tip is added as a vertex and the body's box is stretched to match, so the description
  // holds the true end at 0.23 although the meshed cylinder ends at 0.2.
  host::GeomVertex tip;
  tip.id = 1;
  tip.point = {0.23, 0, 0};
  shaft.vertices.push_back(tip);
  shaft.boxMax.x = 0.23;
  Open(host::TestModelBuilder().Body(shaft).Part());
  ::PreviewBodyCylinderManager manager;
  manager.Attach(&sink, app, model, Body(u"Shaft"), false);
  manager.Create();
  ASSERT_TRUE(manager.IsBuilt());
  EXPECT_EQ(manager.GetAxis(), 1);
  // A length taken from the triangles alone would give 0.2. The radius must still be that of the
  // cylinder, since the cone only narrows towards its tip.
  EXPECT_NEAR(manager.GetBodyLength(), 0.23, 1e-9);
  EXPECT_EQ(manager.GetBodyRadius(), 0.02);
  double box[6];
  BoxOf(manager.GetTemporaryBody(), box);
  EXPECT_NEAR(box[0], 0.0, 1e-9);
  EXPECT_NEAR(box[3], 0.23, 1e-9);
}

// The longest extent is 0.1 on y, hence axis 2. The cross-section is 0.06 by 0.08 with a diagonal
// of 0.1, so the radius is 0.05 and the axis passes through its centre at x 0.03, z 0.04.
TEST_F(PreviewBodyCylinderManager, BlockFallsBackToItsLongestExtentAndHalfItsCrossSectionDiagonal) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.06, 0.1, 0.08});
  ::PreviewBodyCylinderManager manager;
  manager.Attach(&sink, app, model, body, false);
  manager.Create();
  EXPECT_EQ(manager.GetAxis(), 2);
  EXPECT_FALSE(manager.IsFaceAxisFound());
  EXPECT_NEAR(manager.GetBodyRadius(), 0.05, 1e-7);
  EXPECT_NEAR(manager.GetAxisPoint().X(), 0.03, 1e-7);
  EXPECT_NEAR(manager.GetAxisPoint().Z(), 0.04, 1e-7);
}

TEST_F(PreviewBodyCylinderManager, BisectionStopsWithinFiftyStepsAndAsksNothingMoreWhenTheLowerBoundFits) {
  // A cube of 1e8 m: its cross-section's interval is too wide for 1e-8 in fifty halvings, and the tolerance
  // stays below its volume.
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {1e8, 1e8, 1e8});
  ::PreviewBodyCylinderManager manager;
  manager.Attach(&sink, app, model, body, true);
  manager.Create();
  // All three extents are equal, and the tie goes to x.
  EXPECT_EQ(manager.GetAxis(), 1);
  // Half the diagonal of the square cross-section, about 7.07e7: the smallest radius around the
  // centre that still holds the cube.
  const double corner = std::sqrt(0.5) * 1e8;
  // The trial cylinder starts 0.001 before the cube and is 0.002 longer than it, so it overlaps
  // both ends and only the radius decides whether the body fits.
  const mvuVec3d start(-0.001, 0.5e8, 0.5e8);
  // In the first row the lower bound 0.75e8 already exceeds the corner radius, so one Boolean
  // settles it. In the second the interval is about 2.07e7 wide, and fifty halvings still leave
  // about 1.8e-8, above 1e-8, so the step limit ends the search.
  struct Case {
    const char* what;
    double hi, lo;
    long booleans;
  } cases[] = {{"lower bound holds the body", 0.8e8, 0.75e8, 1},
               {"fifty steps at most", corner, 0.5e8, 2 + ::PreviewBodyCylinderManager::kMaximumBisectionSteps}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Create has already spent Booleans on this manager, so only the difference belongs to the
    // call under test.
    const long before = manager.GetBooleanCount();
    const double radius = manager.EnclosingRadius(start, 1e8 + 0.002, c.hi, c.lo);
    EXPECT_EQ(manager.GetBooleanCount() - before, c.booleans);
    // The result may lie above the corner radius but not noticeably below it, or the cylinder
    // would cut into the body. One metre is the slack allowed at this size.
    EXPECT_GE(radius, corner - 1);
  }
}

TEST_F(PreviewBodyCylinderManager, FixedLengthDragsAndStockLength) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.06, 0.1, 0.08});
  ::PreviewBodyCylinderManager manager;
  manager.Attach(&sink, app, model, body, false);
  manager.Create();
  // With fixed length the two ends share a constant sum, here 0.01 + 0.01 = 0.02: a plus of 0.015
  // leaves 0.005, and 0.03 is refused. A stock length of 0.2 around the body's 0.1 puts 0.05 on
  // each end, while 0.05 is shorter than the body and leaves nothing to add.
  struct Step {
    const char* what;
    bool fixed;
    const char16_t* handle;  // null: SetStockLength
    double value;
    double radial, plus, minus;
  } steps[] = {
      {"free plus", false, u"PlusLength", 0.01, 0, 0.01, 0},
      {"free minus", false, u"MinusLength", 0.01, 0, 0.01, 0.01},
      {"fixed: 0.015 takes 0.005 from the minus end", true, u"PlusLength", 0.015, 0, 0.015, 0.005},
      {"fixed: 0.03 is more than both ends hold", true, u"PlusLength", 0.03, 0, 0.015, 0.005},
      {"fixed: the radius always applies", true, u"Radius", 0.004, 0.004, 0.015, 0.005},
      {"not a number moves nothing", false, u"Radius", std::numeric_limits<double>::quiet_NaN(), 0.004, 0.015, 0.005},
      {"stock length without fixed length", false, nullptr, 0.2, 0.004, 0.015, 0.005},
      {"stock length centred", true, nullptr, 0.2, 0.004, 0.05, 0.05},
      {"stock length below the body", true, nullptr, 0.05, 0.004, 0, 0},
      {"stock length beyond 1000 m", true, nullptr, 1000.5, 0.004, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    manager.SetFixedLength(step.fixed);
    if (step.handle)
      DragCylinder(step.handle, step.value);
    else
      manager.SetStockLength(step.value);
    EXPECT_NEAR(manager.GetRadialOffset(), step.radial, 1e-9);
    EXPECT_NEAR(manager.GetPlusLength(), step.plus, 1e-9);
    EXPECT_NEAR(manager.GetMinusLength(), step.minus, 1e-9);
  }
  // The 7 is a marker: the call fills X with the radius, 0.05 + 0.004, and Y with the total
  // length, and leaves Z as the caller had it.
  mvuVec3d dimensions(0, 0, 7);
  manager.GetStockDimensions(dimensions);
  EXPECT_NEAR(dimensions.X(), 0.054, 1e-7);
  EXPECT_NEAR(dimensions.Y(), 0.1, 1e-7);
  EXPECT_EQ(dimensions.Z(), 7);
}

TEST_F(StockBodyCylinderPreview, LengthsInTemplateUnitsFollowTheFixedLengthRule) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.06, 0.1, 0.08});
  Weldment::StockBodyCylinderPreview preview;
  preview.Attach(&owner, &sink, model, body, false);
  EXPECT_EQ(preview.GetFaceCount(), 0) << "nothing built before the first show";
  preview.GetManager().Show(true);
  EXPECT_EQ(preview.GetFaceCount(), 3);
  // Values go in as millimetres and come back as metres. The sum of 0.02 refuses 30 under fixed
  // length, yet the same 30 is taken once the length is free. 500000 mm is exactly 500 m, so the
  // limit itself is already refused.
  struct Step {
    const char* what;
    bool fixed, plusEnd;
    double value;      // millimetres
    double plus, minus;  // metres afterwards
  } steps[] = {
      {"plus 10", false, true, 10, 0.01, 0},
      {"minus 10", false, false, 10, 0.01, 0.01},
      {"fixed: 15 leaves 5 at the other end", true, true, 15, 0.015, 0.005},
      {"fixed: 30 is refused", true, true, 30, 0.015, 0.005},
      {"free: 30 is taken", false, true, 30, 0.03, 0.005},
      {"negative refused", false, false, -1, 0.03, 0.005},
      {"beyond 500 m refused", false, false, 500000, 0.03, 0.005},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    preview.GetManager().SetFixedLength(step.fixed);
    if (step.plusEnd)
      preview.SetPlusLength(step.value);
    else
      preview.SetMinusLength(step.value);
    mvuVec3d plus;
    // Despite the name, both ends come back here: Y holds the plus length and Z the minus length.
    preview.GetPlusOffsets(plus);
    EXPECT_NEAR(plus.Y(), step.plus, 1e-12);
    EXPECT_NEAR(plus.Z(), step.minus, 1e-12);
  }
  mvuVec3d minus(0, 0, 9), size(0, 0, 9), direction;
  preview.GetMinusOffsets(minus);
  preview.GetStockSize(size);
  preview.GetAxisDirection(direction);
  // This getter reports the body rather than offsets: its radius in X and its length in Y, with Z
  // left alone. The stock length below is 0.1 + 0.03 + 0.005 = 0.135.
  EXPECT_NEAR(minus.X(), 0.05, 1e-7);
  EXPECT_NEAR(minus.Y(), 0.1, 1e-6);
  EXPECT_EQ(minus.Z(), 9);
  EXPECT_NEAR(size.Y(), 0.135, 1e-6);
  EXPECT_EQ(direction, mvuVec3d(0, 1, 0));
}

TEST_F(StockBodyCylinderPreview, DragRaisesTheStockEventAndTheCylinderLeavesTheDisplayWithThePreview) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.06, 0.1, 0.08});
  {
    Weldment::StockBodyCylinderPreview preview;
    preview.Attach(&owner, &sink, model, body, false);
    preview.GetManager().Show(true);
    ASSERT_EQ(Shown().size(), 1u);
    DragCylinder(u"Radius", 0.002);
    // Exactly one entry: the drag raises the event once, and the first Show raised none.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"stock"});
    ASSERT_EQ(Shown().size(), 1u);
    // The width across x is the new diameter, 2 x (0.05 + 0.002) = 0.104. Still one body is on
    // display, so the rebuilt cylinder replaced the old one.
    EXPECT_NEAR(Shown()[0].boxMax.x - Shown()[0].boxMin.x, 0.104, 1e-6);
  }
  EXPECT_TRUE(Shown().empty());
}

}  // namespace previewcylindertest
