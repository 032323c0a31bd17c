// The pane control made by its ProgID as the host makes it, given a panel window: what it holds, how it
// follows the panel's size, and which control the add-in is handed.
#include <gtest/gtest.h>

#include "AddinIdentities.h"
#include "AddinTestSupport.h"

#include "com/ClassFactory.h"
#include "com/LeakCheck.h"
#include "host/UiInterfaces.h"
#include "ui/WinUser.h"
#include "ui/WinUserDefs.h"

namespace {

// The tests work on one control from two sides: the host's side through IHostedControl (attach,
// resize, detach) and the add-in's side through the ActiveXInterface that GetTaskpaneView answers.
// Plain STATIC windows from Window play both the panel and the engine's windows, and the fixture
// keeps their handles until TearDown. The control library is registered once for the suite in a
// private registry, and the ProgID lookup in MakeControl depends on that.
class PaneControlCtrlTest : public com::LeakCheckedTest {
 protected:
  static void SetUpTestSuite() {
    addintest::PrivateRegistry();
    ASSERT_EQ(addintest::RunExport(addintest::PaneControlLibrary(), "DllRegisterServer"), S_OK);
  }
  void TearDown() override {
    // Windows go in creation order, so a child still under an earlier one dies with it and its own
    // DestroyWindow call merely fails.
    for (HWND window : windows) ::DestroyWindow(window);
    com::LeakCheckedTest::TearDown();
  }
  HWND Window(HWND parent, int width, int height) {
    HWND window = ::CreateWindowExW(0, u"STATIC", u"", parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, 0, 0, width,
                                    height, parent, nullptr, nullptr, nullptr);
    windows.push_back(window);
    return window;
  }
  // EXPECT is used because ASSERT cannot return from a non-void function; after a failure the
  // caller may get a null pointer.
  CComPtr<Morvhost::IHostedControl> MakeControl() {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(mrvaddin::kPaneControlProgId, &clsid), S_OK);
    CComPtr<Morvhost::IHostedControl> control;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, &control), S_OK);
    return control;
  }
  // Empties the queue without waiting, which is what lets a posted resize run.
  static void ServeMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }
  static SIZE SizeOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
  }

  std::vector<HWND> windows;
};

TEST_F(PaneControlCtrlTest, SetChildTakesTheOldOutBeforeShowingTheNew) {
  HWND panel = Window(nullptr, 200, 100);
  CComPtr<Morvhost::IHostedControl> control = MakeControl();
  ASSERT_EQ(control->AttachPanel(reinterpret_cast<LONG_PTR>(panel), 200, 100), S_OK);
  ActiveXInterface* face = GetTaskpaneView();
  ASSERT_NE(face, nullptr);
  HWND own = face->GetControl();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(::GetParent(own), panel);

  // The engine's windows are child windows, made in the control or elsewhere first.
  HWND holder = Window(nullptr, 50, 50);
  HWND first = Window(holder, 10, 10);
  HWND second = Window(holder, 10, 10);
  face->SetChild(first);
  EXPECT_EQ(::GetParent(first), own);
  EXPECT_TRUE(::IsWindowVisible(first));
  // The child was made 10 wide; SetChild stretches it to the panel's 200 at once, with no messages
  // served.
  EXPECT_EQ(SizeOf(first).cx, 200);
  face->SetChild(first);  // the same again: only sized
  EXPECT_EQ(::GetParent(first), own);
  face->SetChild(second);
  // Only leaving the control is checked, not which parent the window gets instead.
  EXPECT_NE(::GetParent(first), own);
  EXPECT_FALSE(::IsWindowVisible(first));
  EXPECT_EQ(::GetParent(second), own);
  face->SetChild(nullptr);
  EXPECT_NE(::GetParent(second), own);
  EXPECT_FALSE(::IsWindowVisible(second));
  control->DetachPanel();
}

TEST_F(PaneControlCtrlTest, ChildFollowsThePanelOnceTheDeferredResizeRuns) {
  HWND panel = Window(nullptr, 200, 100);
  CComPtr<Morvhost::IHostedControl> control = MakeControl();
  ASSERT_EQ(control->AttachPanel(reinterpret_cast<LONG_PTR>(panel), 200, 100), S_OK);
  ActiveXInterface* face = GetTaskpaneView();
  HWND holder = Window(nullptr, 50, 50);
  HWND child = Window(holder, 10, 10);
  face->SetChild(child);
  // Serves whatever attaching and SetChild queued, so the later change to 320 can come only from
  // PanelResized.
  ServeMessages();
  control->PanelResized(320, 150);
  EXPECT_EQ(SizeOf(child).cx, 200);  // the host's sizing finishes first
  ServeMessages();
  EXPECT_EQ(SizeOf(child).cx, 320);
  EXPECT_EQ(SizeOf(child).cy, 150);
  // The panel going takes the child out without destroying it.
  control->DetachPanel();
  // The child stays its creator's to destroy, so detaching may only hide it.
  EXPECT_TRUE(::IsWindow(child));
  EXPECT_FALSE(::IsWindowVisible(child));
}

TEST_F(PaneControlCtrlTest, GetTaskpaneViewNeverAnswersADestroyedControl) {
  CComPtr<Morvhost::IHostedControl> older = MakeControl();
  ActiveXInterface* olderFace = GetTaskpaneView();
  CComPtr<Morvhost::IHostedControl> newer = MakeControl();
  ActiveXInterface* newerFace = GetTaskpaneView();
  EXPECT_NE(newerFace, olderFace);
  // Drops the only reference to the newer control; the lookup must then fall back to the older
  // one, still held.
  newer.Release();
  EXPECT_EQ(GetTaskpaneView(), olderFace);
}

}  // namespace
