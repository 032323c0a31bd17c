// Focus and activation order, capture, and simulated mouse and keyboard input through the queue.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"

using mrv::ui::TestInput;
using uitest::Recorder;

namespace {

// Shared layout: a 400x300 popup at screen (100,100) holding two 100x30 children, b 40 pixels
// below a. The literal coordinates in the tests derive from these numbers, so moving a window here
// means recomputing them.
struct Dialog {
  HWND top, a, b;
  Dialog() {
    top = Recorder::Create(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    a = Recorder::Create(WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, top, 1);
    b = Recorder::Create(WS_CHILD | WS_VISIBLE, 10, 50, 100, 30, top, 2);
  }
  // Destroying the parent takes both children with it, so a test may destroy a child early without
  // upsetting the cleanup.
  ~Dialog() { DestroyWindow(top); }
};

}  // namespace

TEST(SetFocus, KillFocusThenSetFocus) {
  Dialog d;
  SetFocus(d.a);
  ASSERT_EQ(GetFocus(), d.a);
  HWND focusDuringKill = nullptr;
  // Returning nullopt lets the message go on to its usual handling, so this handler just observes.
  Recorder::SetHandler(d.a, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KILLFOCUS) focusDuringKill = GetFocus();
    return std::nullopt;
  });
  Recorder::Clear();
  EXPECT_EQ(SetFocus(d.b), d.a);
  std::vector<uitest::Entry> seen;
  for (const auto& e : Recorder::Log())
    if (e.msg == WM_KILLFOCUS || e.msg == WM_SETFOCUS) seen.push_back(e);
  // Must be an ASSERT: the lines below index seen[0] and seen[1].
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].hwnd, d.a);
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  // Each message names the other window: the loser is told who gains the focus, the gainer who
  // lost it.
  EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(d.b));
  EXPECT_EQ(seen[1].hwnd, d.b);
  EXPECT_EQ(seen[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(seen[1].wParam, reinterpret_cast<WPARAM>(d.a));
  // The focus has already moved when WM_KILLFOCUS arrives, so GetFocus inside the handler gives b,
  // not a or null.
  EXPECT_EQ(focusDuringKill, d.b);
  // Setting the focus it already has sends nothing.
  Recorder::Clear();
  SetFocus(d.b);
  EXPECT_TRUE(Recorder::Log().empty());
}

TEST(SetFocus, HidingOrDestroyingTheFocusMovesItToTheParent) {
  Dialog d;
  SetFocus(d.a);
  Recorder::Clear();
  ShowWindow(d.a, SW_HIDE);
  EXPECT_EQ(GetFocus(), d.top);
  EXPECT_EQ(Recorder::Entries(d.a, WM_KILLFOCUS).size(), 1u);  // exactly one focus loss
  SetFocus(d.b);
  DestroyWindow(d.b);
  EXPECT_EQ(GetFocus(), d.top);
}

TEST(SetActiveWindow, ActivationOrder) {
  HWND one = Recorder::Create(WS_POPUP, 0, 0, 50, 50);
  HWND two = Recorder::Create(WS_POPUP, 0, 0, 50, 50);
  SetActiveWindow(one);
  Recorder::Clear();
  EXPECT_EQ(SetActiveWindow(two), one);
  std::vector<std::pair<HWND, UINT>> seen;
  for (const auto& e : Recorder::Log())
    if (e.msg == WM_ACTIVATE || e.msg == WM_KILLFOCUS || e.msg == WM_SETFOCUS) seen.emplace_back(e.hwnd, e.msg);
  // Comparing one list across both windows pins the interleaving: the old window gets its
  // deactivation and focus loss before the new one hears anything.
  std::vector<std::pair<HWND, UINT>> expected = {
      {one, WM_ACTIVATE}, {one, WM_KILLFOCUS}, {two, WM_ACTIVATE}, {two, WM_SETFOCUS}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetFocus(), two);
  DestroyWindow(one);
  DestroyWindow(two);
}

TEST(TestInput, ClickRoutesThroughHitTestActivationAndQueue) {
  Dialog d;
  SetActiveWindow(d.top);
  Recorder::Clear();
  TestInput::Click(d.a);
  // WM_SETCURSOR precedes the press and the release alike, while WM_MOUSEACTIVATE comes with the
  // press alone, even though top is already active.
  EXPECT_EQ(Recorder::Messages(d.a, {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP}));
  // Click aims at the centre: half of 100x30 is (50,15) in a's client coordinates.
  EXPECT_EQ(Recorder::Entries(d.a, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(50, 15));
  // The child's default handling asks the parent first.
  EXPECT_EQ(Recorder::Entries(d.top, WM_MOUSEACTIVATE).size(), 1u);
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 100 + 10 + 50);
  // GetMessagePos reports the pointer position of the last message taken from the queue, so it
  // must agree with the cursor.
  EXPECT_EQ(GET_X_LPARAM(GetMessagePos()), pt.x);

  // A disabled child is transparent: its parent gets the click.
  EnableWindow(d.a, FALSE);
  Recorder::Clear();
  TestInput::Click(d.a);
  EXPECT_TRUE(Recorder::Entries(d.a, WM_LBUTTONDOWN).empty());
  EXPECT_EQ(Recorder::Entries(d.top, WM_LBUTTONDOWN).size(), 1u);
  // Enabled again so that the next case depends on the hit test result alone.
  EnableWindow(d.a, TRUE);

  // HTTRANSPARENT passes the point to what lies below.
  Recorder::SetHandler(d.a, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  });
  Recorder::Clear();
  TestInput::Click(d.a);
  EXPECT_TRUE(Recorder::Entries(d.a, WM_LBUTTONDOWN).empty());
  EXPECT_EQ(Recorder::Entries(d.top, WM_LBUTTONDOWN).size(), 1u);
}

TEST(TestInput, DoubleClickNeedsTheClassStyle) {
  // The double-click message replaces the second press rather than following it, so both classes
  // see four messages.
  struct Case {
    const char16_t* cls;
    std::vector<UINT> expected;
  } cases[] = {
      {u"RecorderDbl", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {u"Recorder", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const auto& c : cases) {
    HWND w = Recorder::Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, c.cls);
    Recorder::Clear();
    TestInput::DoubleClick(w);
    EXPECT_EQ(Recorder::Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected);
    DestroyWindow(w);
  }
  // Two clicks further apart in time than the double-click time stay single.
  mrv::ui::TestClock::SetManual(true, 5000);
  HWND w = Recorder::Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, u"RecorderDbl");
  Recorder::Clear();
  TestInput::Click(w);
  // One millisecond past the limit: with a limit of 500, the clicks fall at 5000 and 5501 on the
  // manual clock.
  mrv::ui::TestClock::Advance(GetDoubleClickTime() + 1);
  TestInput::Click(w);
  EXPECT_TRUE(Recorder::Entries(w, WM_LBUTTONDBLCLK).empty());
  // The clock setting is static and outlives this test, so it has to be put back for the tests
  // that follow.
  mrv::ui::TestClock::SetManual(false);
  DestroyWindow(w);
}

TEST(SetCapture, MouseGoesToTheCaptureWindow) {
  Dialog d;
  EXPECT_EQ(SetCapture(d.a), nullptr);
  EXPECT_EQ(GetCapture(), d.a);
  Recorder::Clear();
  TestInput::ClickAt(TestInput::ScreenPoint(d.b));
  EXPECT_TRUE(Recorder::Entries(d.b, WM_LBUTTONDOWN).empty());
  auto downs = Recorder::Entries(d.a, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  // The click lands at screen y 100 + 50 + 15 = 165. Client y 0 of a is at 110, which leaves 55,
  // beyond a's own height of 30.
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 40 + 15);  // in a's client coordinates
  Recorder::Clear();
  EXPECT_EQ(SetCapture(d.b), d.a);
  auto changed = Recorder::Entries(d.a, WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(d.b));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // Giving up the capture notifies its holder just as losing it to another window does.
  EXPECT_EQ(Recorder::Entries(d.b, WM_CAPTURECHANGED).size(), 1u);
}

TEST(TestInput, TypedTextReachesTheFocusAsCharacters) {
  Dialog d;
  SetFocus(d.b);
  Recorder::Clear();
  // Mixes plain, shifted and non-ASCII characters, so the comparison also covers Shift handling
  // and text outside ASCII.
  std::u16string text = u"aB1!é";
  TestInput::TypeText(text);
  std::u16string typed;
  for (const auto& e : Recorder::Entries(d.b, WM_CHAR)) typed += static_cast<char16_t>(e.wParam);
  EXPECT_EQ(typed, text);
  EXPECT_TRUE(Recorder::Entries(d.a, WM_CHAR).empty());
  // The key state follows the messages taken from the queue.
  short seenShift = 0;
  Recorder::SetHandler(d.b, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // Read while the X press is being handled, when Shift must still count as down. GetKeyState is
    // negative for a key that is down.
    if (m == WM_KEYDOWN && w == 'X') seenShift = GetKeyState(VK_SHIFT);
    return std::nullopt;
  });
  TestInput::TypeText(u"X");
  EXPECT_LT(seenShift, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  Recorder::Clear();
  TestInput::KeyWith(VK_CONTROL, 'A');
  auto chars = Recorder::Entries(d.b, WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);
  // Ctrl with a letter yields the letter's code minus 64, so 'A' (65) gives 1.
  EXPECT_EQ(chars[0].wParam, 1u);  // Ctrl+A
}

TEST(TestInput, WheelGoesToTheFocusAndClimbsToTheParent) {
  Dialog d;
  SetFocus(d.a);
  Recorder::Clear();
  // The pointer is over b while a has the focus, which shows that the wheel follows the focus.
  TestInput::WheelAt(TestInput::ScreenPoint(d.b), -WHEEL_DELTA);
  auto atChild = Recorder::Entries(d.a, WM_MOUSEWHEEL);
  ASSERT_EQ(atChild.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(atChild[0].wParam), -WHEEL_DELTA);
  // a leaves the message unhandled, and default processing hands it to the parent.
  EXPECT_EQ(Recorder::Entries(d.top, WM_MOUSEWHEEL).size(), 1u);
}

TEST(TrackMouseEvent, OneLeaveWhenThePointerGoes) {
  Dialog d;
  // The pointer has to be inside a before tracking starts, because a request made from outside is
  // answered with an immediate leave.
  TestInput::MouseMoveAt(TestInput::ScreenPoint(d.a));
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, d.a, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&t));
  Recorder::Clear();
  TestInput::MouseMoveAt(TestInput::ScreenPoint(d.a, POINT{1, 1}));
  EXPECT_TRUE(Recorder::Entries(d.a, WM_MOUSELEAVE).empty());
  TestInput::MouseMoveAt(TestInput::ScreenPoint(d.b));
  // This point lies in top but clear of both children. A second move outside a must add no leave,
  // since the first one used up the request.
  TestInput::MouseMoveAt(TestInput::ScreenPoint(d.top, POINT{300, 250}));
  EXPECT_EQ(Recorder::Entries(d.a, WM_MOUSELEAVE).size(), 1u);
}

TEST(DefWindowProcW, RightClickAsksForContextMenuAndAltF4Closes) {
  Dialog d;
  Recorder::Clear();
  TestInput::RightClick(d.a);
  auto menus = Recorder::Entries(d.a, WM_CONTEXTMENU);
  ASSERT_EQ(menus.size(), 1u);
  POINT expected = TestInput::ScreenPoint(d.a);
  // Unlike the button messages, WM_CONTEXTMENU carries screen coordinates.
  EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), expected.x);
  EXPECT_EQ(Recorder::Entries(d.top, WM_CONTEXTMENU).size(), 1u);  // passed up by the child's default

  // A window that swallows Alt+F4 stays; without that, Alt+F4 closes the top-level window.
  SetFocus(d.b);
  Recorder::SetHandler(d.b, [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // Returning a value ends the processing here, so the default handling that turns Alt+F4 into a
    // close never runs.
    if (m == WM_SYSKEYDOWN && w == VK_F4) return 0;
    return std::nullopt;
  });
  TestInput::KeyWith(VK_MENU, VK_F4);
  EXPECT_TRUE(IsWindow(d.top));
  Recorder::SetHandler(d.b, nullptr);
  TestInput::KeyWith(VK_MENU, VK_F4);
  EXPECT_FALSE(IsWindow(d.top));
  // The keys released after the window went still reach the thread's key state.
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  EXPECT_GE(GetKeyState(VK_F4), 0);
}

TEST(TestInput, DragWithCaptureFollowsThePointerOutside) {
  Dialog d;
  // Like a splitter: take the capture on the press, release it on the release.
  Recorder::SetHandler(d.a, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Without the capture, the moves and the release would go to top once the pointer left a.
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return std::nullopt;
  });
  Recorder::Clear();
  POINT from = TestInput::ScreenPoint(d.a);
  POINT to{from.x + 200, from.y + 100};  // over the parent, outside a
  TestInput::DragAt(from, to);
  // WM_CAPTURECHANGED comes last because ReleaseCapture is called from within the handling of
  // WM_LBUTTONUP.
  EXPECT_EQ(Recorder::Messages(d.a, {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED}));
  auto up = Recorder::Entries(d.a, WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  // The press was at client x 50 and the pointer moved 200 to the right, so the release reports
  // 250 although a is 100 wide.
  EXPECT_EQ(GET_X_LPARAM(up[0].lParam), 50 + 200);
  // The button flags describe the state after the release, so the left button's bit is already
  // clear.
  EXPECT_EQ(up[0].wParam & MK_LBUTTON, 0u);
  EXPECT_TRUE(Recorder::Entries(d.top, WM_LBUTTONUP).empty());
  EXPECT_EQ(GetCapture(), nullptr);
}
