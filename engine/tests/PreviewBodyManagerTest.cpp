// The box preview engine on the simulated host: the stock box around the body's tessellation, its display
// and removal, the six drag handles and the drag rules (lock, fixed size, values the host cannot measure).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "PreviewBodyManager.h"
#include "StockPreviewTestSupport.h"

namespace previewboxtest {

// Exercises the box engine from its first measurement to its removal from the display. A test
// opens a block, attaches a manager and creates the box, then changes the offsets by setters or
// drags and compares the offsets, handle states and displayed bodies. Drags either go straight to
// the handler that the sink made last or pass through the host's own drag driver. Listeners on the
// manager's events are locals of the test and are taken off again before they go out of scope.
class PreviewBodyManager : public previewtest::PreviewTest {
 protected:
  // A manager attached to the block body, created.
  std::unique_ptr<::PreviewBodyManager> Made(const host::Vec3& min, const host::Vec3& max, bool noDisplay = false) {
    CComPtr<Morvhost::IBody> body = OpenBlock(min, max);
    auto manager = std::make_unique<::PreviewBodyManager>();
    manager->Attach(&sink, app, model, body, noDisplay);
    // Create builds the box and its handles but displays nothing, so a test that looks at the
    // display must call Show itself, while a drag test need not.
    manager->Create();
    return manager;
  }
  // Sends the handler's value notification for a named handle, as the host does during a drag.
  void Drag(const char16_t* name, double value, bool toggleFirst = false) {
    Morvhost::HostManipulator* handle = Handle(name);
    ASSERT_NE(handle, nullptr) << CString(name);
    IDispatch* object = static_cast<Morvhost::IManipulator*>(handle);
    // Notification 1 flips the lock and 9 carries the value. The flip has to come first if the
    // value that follows is to meet the new lock state.
    if (toggleFirst) sink.last->ManipulatorNotify1(object);
    sink.last->ManipulatorNotify9(object, value);
  }
};


TEST_F(PreviewBodyManager, BoxOfTheBodyWithZeroOffsetsStandsOnTheBodysBottomFace) {
  ::PreviewBodyManager early;
  mvuVec3d size;
  early.GetBodySize(size);
  EXPECT_LT(size.X(), 0) << "before measuring, the size is empty, not a huge box";

  auto manager = Made({0.01, 0.02, 0.03}, {0.11, 0.22, 0.08});
  ASSERT_TRUE(manager->IsBuilt());
  manager->GetStockSize(size);
  EXPECT_NEAR(size.X(), 0.1, 1e-7);
  EXPECT_NEAR(size.Y(), 0.2, 1e-7);
  EXPECT_NEAR(size.Z(), 0.05, 1e-7);
  double box[6];
  BoxOf(manager->GetTemporaryBody(), box);
  const double expected[6] = {0.01, 0.02, 0.03, 0.11, 0.22, 0.08};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], expected[k], 1e-7) << k;
  EXPECT_TRUE(Shown().empty()) << "built, not yet shown";

  manager->Show(true);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].temporary && Shown()[0].shown);
  EXPECT_EQ(Shown()[0].option, 150);
  // The buffer is larger than what the body returns. Only the count reported by the call bounds
  // the comparison, so the unset rest is not read.
  double material[16];
  long count = 0;
  manager->GetTemporaryBody()->GetMaterialPropertyValues(material, &count);
  EXPECT_EQ(std::vector<double>(material, material + count),
            (std::vector<double>{0.1, 0.5, 0.5, 0.2, 0.4, 0.3, 0.2, 0.6, 0.5}));
  manager->Show(false);
  // Hiding keeps the body in the display list with its shown flag off. Clear, by contrast, takes
  // it out of the list altogether.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(Shown()[0].shown);

  // The six handles, all made hidden, each on its side of the body.
  for (const char16_t* name : {u"Front", u"Rear", u"Top", u"Bottom", u"Left", u"Right"}) {
    ASSERT_NE(Handle(name), nullptr) << CString(name);
    // Visible and shown are separate states: the handles are already placed, with origin and
    // direction, and wait only for ShowHandles to make them visible.
    EXPECT_FALSE(Handle(name)->State().visible);
    EXPECT_TRUE(Handle(name)->State().shown && Handle(name)->State().hasOrigin && Handle(name)->State().hasDirection);
  }
}

TEST_F(PreviewBodyManager, FlatBodyOrBodyWithoutTrianglesGetsNoBox) {
  struct Case {
    const char* what;
    bool flat;
  } cases[] = {{"extent below 1e-6 on Z", true}, {"faces without tessellation", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.flat) {
      // The thickness of 5e-7 lies under the 1e-6 limit while the other two extents are normal, so
      // one flat axis is enough to refuse the box.
      Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 5e-7}).Part());
    } else {
      // This body has a volume, an area and a box, but its one spherical face yields no triangles.
      // The stored box must not stand in for the missing tessellation.
      host::GeomBody ball;
      ball.name = "Block";
      ball.volume = 4e-3;
      ball.area = 0.1;
      ball.boxMax = {0.2, 0.2, 0.2};
      host::GeomFace face;
      face.id = 1;
      face.surface = host::SurfaceKind::Sphere;
      face.radius = 0.1;
      face.area = 0.1;
      ball.faces.push_back(face);
      Open(host::TestModelBuilder().Body(ball).Part());
    }
    {
      ::PreviewBodyManager manager;
      manager.Attach(&sink, app, model, Body(u"Block"), false);
      // Show builds on demand, without a Create before it.
      manager.Show(true);
      EXPECT_FALSE(manager.IsBuilt());
      EXPECT_EQ(manager.GetTemporaryBody(), nullptr);
      EXPECT_TRUE(Shown().empty());
      manager.Show(true);  // tried again, still nothing
      EXPECT_FALSE(manager.IsBuilt());
    }
    // The manager went with the inner block. The fixture's own references go next, so that nothing
    // still holds the document when the host closes it for the next case.
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(PreviewBodyManager, DisconnectedBodyIsFoundAgainThroughItsPersistentId) {
  CComPtr<Morvhost::IBody> body = OpenBlock({0, 0, 0}, {0.1, 0.2, 0.05});
  ::PreviewBodyManager manager;
  manager.Attach(&sink, app, model, body, false);
  // The order matters: the body is attached while its pointer is good and cut off before Create,
  // which then has to look it up again before it can measure.
  document->DisconnectEntities();
  manager.Create();
  EXPECT_TRUE(manager.IsBuilt());
  mvuVec3d size;
  manager.GetBodySize(size);
  EXPECT_NEAR(size.Y(), 0.2, 1e-6);
}

TEST_F(PreviewBodyManager, NoDisplayBuildsTheBoxButShowsNothingAndMakesNoHandles) {
  auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05}, true);
  ASSERT_NE(manager->GetTemporaryBody(), nullptr);
  manager->Show(true);
  // The request to show is dropped, not stored, while the box itself still exists with its six
  // faces for callers that need only the geometry.
  EXPECT_FALSE(manager->IsShown());
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(document->Manipulators().empty());
  long faces = 0;
  manager->GetTemporaryBody()->GetFaceCount(&faces);
  EXPECT_EQ(faces, 6);
}

TEST_F(PreviewBodyManager, DragsOfTheSixHandlesMoveTheirOffsets) {
  auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05});
  manager->Show(true);
  int changes = 0;
  struct Counter {
    int* n;
    void Hit() { ++*n; }
  } counter{&changes};
  manager->changedEvent += std::make_pair(&counter, &Counter::Hit);
  // Six different values, so a handle wired to the wrong side or axis shows up below. Right and
  // Left belong to X, Top and Bottom to Y, Front and Rear to Z, with the first of each pair on the
  // plus side.
  Drag(u"Right", 0.01);
  Drag(u"Left", 0.02);
  Drag(u"Top", 0.03);
  Drag(u"Bottom", 0.04);
  Drag(u"Front", 0.05);
  Drag(u"Rear", 0.06);
  EXPECT_EQ(manager->GetPlusOffsets(), mvuVec3d(0.01, 0.03, 0.05));
  EXPECT_EQ(manager->GetMinusOffsets(), mvuVec3d(0.02, 0.04, 0.06));
  EXPECT_EQ(changes, 6);
  EXPECT_DOUBLE_EQ(Handle(u"Rear")->State().length, 0.06);
  // The rebuilt box went to the end of the list; the one before it is off the display.
  ASSERT_EQ(Shown().size(), 1u);
  // The low x is 0 - 0.02 from Left, and the high z is the body's 0.05 plus 0.05 from Front.
  EXPECT_NEAR(Shown()[0].boxMin.x, -0.02, 1e-7);
  EXPECT_NEAR(Shown()[0].boxMax.z, 0.1, 1e-7);
  // The counter is destroyed before the manager, which was declared earlier, so the subscription
  // must end here or the event would keep a pointer to a dead object. The pair has to match the
  // one that was added.
  manager->changedEvent -= std::make_pair(&counter, &Counter::Hit);
}

TEST_F(PreviewBodyManager, LockedHandleUndoesTheDragAndARefusedValueChangesNothing) {
  auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05});
  Drag(u"Top", 0.01);
  Drag(u"Top", 0.04, /*toggleFirst=*/true);  // locked now
  EXPECT_DOUBLE_EQ(manager->GetPlusOffsets().Y(), 0.01);
  EXPECT_TRUE(Handle(u"Top")->State().locked);
  // The handle is set back to the last accepted length as well, otherwise it would stand at 0.04
  // while the box stayed at 0.01.
  EXPECT_DOUBLE_EQ(Handle(u"Top")->State().length, 0.01);

  Drag(u"Top", 0.02, /*toggleFirst=*/true);  // unlocked again
  EXPECT_DOUBLE_EQ(manager->GetPlusOffsets().Y(), 0.02);
  EXPECT_FALSE(Handle(u"Top")->State().locked);

  // Neither value can become a box side. The offset and the handle return to 0.02, and the box
  // built before must survive the refusal.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Drag(u"Top", bad);
    EXPECT_DOUBLE_EQ(manager->GetPlusOffsets().Y(), 0.02);
    EXPECT_DOUBLE_EQ(Handle(u"Top")->State().length, 0.02);
    ASSERT_NE(manager->GetTemporaryBody(), nullptr);
  }
}

TEST_F(PreviewBodyManager, FixedSizeDragMovesTheOppositeSideOrIsRefusedWithItsSide) {
  auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05});
  // Both sides are given their 0.01 before the size is fixed, so the sum to be kept along x is
  // 0.02.
  manager->SetMinusOffsets(mvuVec3d(0.01, 0, 0));
  manager->SetPlusOffsets(mvuVec3d(0.01, 0, 0));
  manager->SetFixedSize(true);
  std::vector<int> refused;
  struct Listener {
    std::vector<int>* sides;
    void Hit(Weldment::ResizeErrorEnum side) { sides->push_back(side); }
  } listener{&refused};
  manager->resizeErrorEvent += std::make_pair(&listener, &Listener::Hit);

  // Left grows by 0.005 to 0.015, so right shrinks from 0.01 to 0.005.
  Drag(u"Left", 0.015);  // the right side gives what the left gains
  EXPECT_DOUBLE_EQ(manager->GetMinusOffsets().X(), 0.015);
  EXPECT_NEAR(manager->GetPlusOffsets().X(), 0.005, 1e-12);
  // 0.03 exceeds the 0.02 that both sides hold together. The drag is refused as a whole rather
  // than cut down to fit, and the event names the side that was dragged.
  Drag(u"Left", 0.03);  // more than both sides hold
  EXPECT_EQ(refused, std::vector<int>{Weldment::ResizeErrorLeft});
  EXPECT_DOUBLE_EQ(manager->GetMinusOffsets().X(), 0.015);
  EXPECT_DOUBLE_EQ(Handle(u"Left")->State().length, 0.015);
  manager->resizeErrorEvent -= std::make_pair(&listener, &Listener::Hit);
}

TEST_F(PreviewBodyManager, ShowHandlesKeepsThePairAlongThePlateAxis) {
  // The axis numbers run against the order of the coordinates: 0 spares the z pair, 1 the y pair
  // and 2 the x pair. Values outside 0 to 2 spare none.
  struct Case {
    int plateAxis;
    std::vector<const char16_t*> untouched;
  } cases[] = {{0, {u"Front", u"Rear"}}, {1, {u"Top", u"Bottom"}}, {2, {u"Left", u"Right"}}, {3, {}}, {7, {}}};
  auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plateAxis);
    // With axis 3 all six handles are reached and hidden. The pair skipped by the next call then
    // stays hidden, which is how the test recognises it.
    manager->ShowHandles(false, 3);
    manager->ShowHandles(true, c.plateAxis);
    for (const char16_t* name : {u"Front", u"Rear", u"Top", u"Bottom", u"Left", u"Right"}) {
      bool kept = std::find_if(c.untouched.begin(), c.untouched.end(),
                               [&](const char16_t* n) { return CString(n) == name; }) != c.untouched.end();
      EXPECT_EQ(Handle(name)->State().visible, !kept) << CString(name);
    }
  }
}

TEST_F(PreviewBodyManager, DragThroughTheHostsDriverRebuildsTheStockAndRaisesEachValue) {
  auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05});
  manager->Show(true);
  std::vector<double> seen;
  // The listener reads the offset at the moment of the event, so the manager must store the new
  // value before it raises the event.
  struct Listener {
    std::vector<double>* seen;
    ::PreviewBodyManager* manager;
    void Hit() { seen->push_back(manager->GetPlusOffsets().Z()); }
  } listener{&seen, manager.get()};
  manager->changedEvent += std::make_pair(&listener, &Listener::Hit);
  // This one pointer serves the whole test, so a drag has to update the handle in place and not
  // make a new one when the box is rebuilt.
  Morvhost::HostManipulator* front = Handle(u"Front");
  // Only the user's lock toggle locks the handle: a drag while locked is undone; toggled back, it goes through.
  ASSERT_EQ(front->DoToggleLock(), S_OK);
  // Three steps from 0 to 0.03. The driver reports success even though the lock undoes every
  // value.
  ASSERT_EQ(front->DoDrag(0, 0, 0.03, 3), S_OK);
  EXPECT_DOUBLE_EQ(manager->GetPlusOffsets().Z(), 0.0);
  EXPECT_TRUE(front->State().locked);
  ASSERT_EQ(front->DoToggleLock(), S_OK);
  ASSERT_EQ(front->DoDrag(0, 0, 0.03, 3), S_OK);
  EXPECT_FALSE(front->State().locked);
  mvuVec3d size;
  manager->GetStockSize(size);
  EXPECT_NEAR(size.Z(), 0.08, 1e-9);
  EXPECT_NEAR(Shown().back().boxMax.z, 0.08, 1e-7);
  // Each value, then the end of the drag.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_NEAR(seen[4], 0.01, 1e-12);
  EXPECT_NEAR(seen[5], 0.02, 1e-12);
  EXPECT_DOUBLE_EQ(seen[6], 0.03);
  EXPECT_DOUBLE_EQ(seen[7], 0.03);
  // The next drag goes through as well: a drag does not toggle the lock.
  ASSERT_EQ(front->DoDrag(0, 0.03, 0.04, 1), S_OK);
  EXPECT_DOUBLE_EQ(manager->GetPlusOffsets().Z(), 0.04);
  manager->changedEvent -= std::make_pair(&listener, &Listener::Hit);
}

TEST_F(PreviewBodyManager, HandlerLivesAsLongAsTheHostsManipulatorsAndTheBoxLeavesTheDisplay) {
  {
    auto manager = Made({0, 0, 0}, {0.1, 0.2, 0.05});
    manager->Show(true);
    ASSERT_NE(sink.last, nullptr);
    // Counts the references to the handler. One too many would keep it alive after the manager and
    // the manipulators are gone.
    EXPECT_EQ(sink.last->Count(), 7u) << "six manipulators and the manager";
    manager->Clear();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(com::RefLedger::LeaksSince(com::RefLedger::Snapshot()), "");
    // The document still lists the old manipulators after Clear, only marked as removed.
    for (const auto& handle : document->Manipulators()) EXPECT_TRUE(handle->State().removed);
    manager->Show(true);  // built again with a new handler
    // Clear leaves the manager usable: the next Show makes a second handler and a fresh box, and
    // the manager's destruction then empties the display again.
    EXPECT_EQ(sink.made, 2);
    EXPECT_EQ(Shown().size(), 1u);
  }
  EXPECT_TRUE(Shown().empty());
}

}  // namespace previewboxtest
