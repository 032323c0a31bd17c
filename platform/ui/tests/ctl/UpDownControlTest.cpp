// The up-down control with its buddy, and the progress bar.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/TestClock.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ProgressControl.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/ctl/UpDownControl.h"

using namespace ctltest;
using uitest::Recorder;
using mrv::ui::TestInput;

namespace {

// Drives the up-down and progress controls through window messages and simulated clicks, then
// checks what they return, what text a buddy shows and what the parent is told. Watch puts a
// handler on the parent that appends each step notification and scroll message to a Reported, so a
// test can compare whole sequences in order. The handler holds a reference to that object, so a
// test takes it off the parent before the object goes away. Tests that depend on time switch the
// shared clock to manual, advance it themselves and switch it back at the end.
struct Reported {
  std::vector<std::pair<int, int>> deltas;  // (iPos, iDelta)
  std::vector<std::pair<UINT, int>> scrolls;  // (code, position)
};

// With refuse set, the handler answers UDN_DELTAPOS with 1, which tells the control to drop the
// step; 0 lets it go ahead. r is captured by reference and must outlive the handler.
void Watch(HWND parent, Reported& r, bool refuse) {
  Recorder::SetHandler(parent, [&r, refuse](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
      auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
      r.deltas.emplace_back(nm->iPos, nm->iDelta);
      return refuse ? 1 : 0;
    }
    // The position travels as 16 bits in the high word; the cast through short keeps its sign, so
    // 0xFFFF reads as -1 and not 65535.
    if (msg == WM_VSCROLL) r.scrolls.emplace_back(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return std::nullopt;
  });
}

// Client points for a spin 24 pixels high, as these tests create it: y 2 lies in the upper half
// and y 20 in the lower. Another height may need other points.
POINT UpArrow() { return POINT{5, 2}; }
POINT DownArrow() { return POINT{5, 20}; }

}  // namespace

TEST(UpDownControl, ReportsDeltaAndWritesItsBuddy) {
  mrv::ui::TestClock::SetManual(true, 1000);
  HWND parent = MakeParent();
  HWND buddy = MakeControl(u"Edit", ES_NUMBER, {10, 10, 110, 34}, parent, 20);
  // UDS_AUTOBUDDY takes the window just before the spin in z-order, so the edit has to be created
  // immediately before it.
  HWND spin = MakeControl(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, {0, 0, 16, 24}, parent, 21);
  EXPECT_EQ(::SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
  RECT b{}, s{};
  ::GetWindowRect(buddy, &b);
  ::GetWindowRect(spin, &s);
  EXPECT_EQ(b.right, s.left);  // placed at the right of the narrowed buddy
  // The buddy was 100 wide and gives up the 16 of the spin: 100 - 16 = 84.
  EXPECT_EQ(b.right - b.left, 84);
  ::SendMessageW(spin, UDM_SETRANGE32, 0, 5000);
  ::SendMessageW(spin, UDM_SETPOS32, 0, 1234);
  // UDS_NOTHOUSANDS is not set, so the number is written with a separator.
  EXPECT_EQ(Text(buddy), u"1,234");

  Reported r;
  Watch(parent, r, false);
  TestInput::Click(spin, UpArrow());
  EXPECT_EQ(Text(buddy), u"1,235");
  // Moves the clock on by a second so that the second click is well apart from the first, without
  // a real wait.
  mrv::ui::TestClock::Advance(1000);
  ::SetWindowTextW(buddy, u"17");  // the user typed a value: the next step starts from it
  TestInput::Click(spin, DownArrow());
  // Each pair holds the position before the step. The second starts at 17, read back from the
  // buddy's text, and not at the 1235 the first click left.
  EXPECT_EQ(r.deltas, (std::vector<std::pair<int, int>>{{1234, 1}, {17, -1}}));
  // One click gives two messages: the new position, then the end of the scroll when the button is
  // released. 17 - 1 gives 16 in both.
  EXPECT_EQ(r.scrolls, (std::vector<std::pair<UINT, int>>{
                           {SB_THUMBPOSITION, 1235}, {SB_ENDSCROLL, 1235}, {SB_THUMBPOSITION, 16}, {SB_ENDSCROLL, 16}}));
  EXPECT_EQ(Text(buddy), u"16");

  ::SetWindowTextW(buddy, u"abc");
  // A nonzero high word is how UDM_GETPOS reports that it could not read a position.
  EXPECT_EQ(HIWORD(::SendMessageW(spin, UDM_GETPOS, 0, 0)), 1);  // not a number
  Recorder::SetHandler(parent, nullptr);
  mrv::ui::TestClock::SetManual(false);
  ::DestroyWindow(parent);
}

TEST(UpDownControl, DefaultRangeRunsDownwardsAndAParentMayRefuse) {
  HWND parent = MakeParent();
  HWND spin = MakeControl(UPDOWN_CLASSW, 0, {10, 10, 26, 34}, parent, 21);
  // The low word is the upper limit and the high word the lower one, so an untouched control runs
  // from 100 at the bottom to 0 at the top.
  EXPECT_EQ(::SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  Reported r;
  Watch(parent, r, true);
  TestInput::Click(spin, UpArrow());
  EXPECT_EQ(r.deltas, (std::vector<std::pair<int, int>>{{0, -1}}));  // the up arrow moves towards the upper end, 0
  // The end of the scroll is still reported, because the button was pressed and released whatever
  // the parent answered.
  EXPECT_EQ(r.scrolls, (std::vector<std::pair<UINT, int>>{{SB_ENDSCROLL, 0}}));  // refused: no position change
  EXPECT_EQ(LOWORD(::SendMessageW(spin, UDM_GETPOS, 0, 0)), 0);
  Recorder::SetHandler(parent, nullptr);
  ::DestroyWindow(parent);
}

TEST(ProgressControl, RangePositionStepAndMarqueeOnTheTestClock) {
  HWND parent = MakeParent();
  HWND bar = MakeControl(PROGRESS_CLASSW, 0, {10, 10, 210, 30}, parent, 30);
  // The call returns the range it replaces, minimum in the low word, here the default 0 to 100.
  EXPECT_EQ(::SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 5)), MAKELONG(0, 100));
  EXPECT_EQ(::SendMessageW(bar, PBM_SETPOS, 9, 0), 0);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 5);  // kept inside the range
  ::SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  ::SendMessageW(bar, PBM_SETPOS, 95, 0);
  // PBM_STEPIT returns the position before the step. The default step is 10, so 95 becomes 105,
  // which is 5 past the maximum of 100 and wraps to 5.
  EXPECT_EQ(::SendMessageW(bar, PBM_STEPIT, 0, 0), 95);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 5);  // past the end it starts over
  PBRANGE range{};
  // FALSE asks for the upper limit as the return value; TRUE would ask for the lower one.
  EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 100);
  // The setter returns the colour it replaces, and none had been set yet.
  EXPECT_EQ(::SendMessageW(bar, PBM_SETBARCOLOR, 0, 0xFACE87), static_cast<LRESULT>(CLR_DEFAULT));
  EXPECT_EQ(::SendMessageW(bar, PBM_GETBARCOLOR, 0, 0), 0xFACE87);

  // The clock is made manual before the marquee exists, so its periods are counted from the start
  // on test time.
  mrv::ui::TestClock::SetManual(true, 1000);
  HWND marquee = MakeControl(PROGRESS_CLASSW, PBS_MARQUEE, {10, 40, 210, 60}, parent, 31);
  EXPECT_TRUE(::SendMessageW(marquee, PBM_SETMARQUEE, TRUE, 50));
  mrv::ui::ProgressMarquee m;
  ASSERT_TRUE(mrv::ui::GetProgressMarquee(marquee, &m));
  EXPECT_TRUE(m.running);
  EXPECT_EQ(m.intervalMs, 50u);
  // One full period gives the first step. Advancing only moves the time; the Pump after it lets
  // the control act on it.
  mrv::ui::TestClock::Advance(50);
  TestInput::Pump();
  mrv::ui::TestClock::Advance(120);  // missed periods are skipped: one more step
  TestInput::Pump();
  ASSERT_TRUE(mrv::ui::GetProgressMarquee(marquee, &m));
  EXPECT_EQ(m.steps, 2);
  ::SendMessageW(marquee, PBM_SETMARQUEE, FALSE, 0);
  // Ten periods' worth of time, yet the count must stay at 2 because the marquee was stopped.
  mrv::ui::TestClock::Advance(500);
  TestInput::Pump();
  ASSERT_TRUE(mrv::ui::GetProgressMarquee(marquee, &m));
  EXPECT_FALSE(m.running);
  EXPECT_EQ(m.steps, 2);
  // The parent is not a progress bar, so the query fails.
  EXPECT_FALSE(mrv::ui::GetProgressMarquee(parent, &m));
  mrv::ui::TestClock::SetManual(false);
  ::DestroyWindow(parent);
}

TEST(UpDownControl, ArrowClickFocusesAnEditBuddyWithItsTextSelectedBeforeTheStep) {
  HWND parent = MakeParent();
  HWND other = MakeControl(u"Edit", 0, {10, 60, 110, 84}, parent, 30);
  // Created directly before its spin, since the automatic buddy is the preceding window; the same
  // order holds for the label and its spin below.
  HWND edit = MakeControl(u"Edit", 0, {10, 10, 110, 34}, parent, 20);
  HWND spin = MakeControl(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT, {120, 10, 136, 34}, parent, 21);
  HWND label = MakeControl(u"Static", 0, {10, 100, 110, 124}, parent, 22, u"7");
  HWND labelSpin = MakeControl(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT, {120, 100, 136, 124}, parent, 23);
  ::SendMessageW(spin, UDM_SETRANGE32, 0, 100);
  ::SendMessageW(spin, UDM_SETPOS32, 0, 40);
  ::SendMessageW(labelSpin, UDM_SETRANGE32, 0, 100);
  struct Case {
    HWND spin;
    HWND focusAfter;
  };
  const Case cases[] = {{spin, edit}, {labelSpin, other}};  // only an edit buddy takes the focus
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin == spin ? "edit buddy" : "static buddy");
    ::SetFocus(other);
    HWND focusAtDelta = nullptr;
    // Start values that match neither expected result, so a selection that was not filled in makes
    // the checks fail.
    DWORD start = 9, end = 9;
    // Samples focus and selection while the step is being announced, before the position changes.
    // Returning no answer leaves the step to go ahead, which the texts 41 and 1 confirm at the
    // end.
    Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
        focusAtDelta = ::GetFocus();
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      }
      return std::nullopt;
    });
    TestInput::Click(c.spin, UpArrow());
    // The same window is expected during the notification and after the click, so the focus has to
    // move before the step and then stay.
    EXPECT_EQ(focusAtDelta, c.focusAfter);
    EXPECT_EQ(::GetFocus(), c.focusAfter);
    if (c.spin == spin) {
      EXPECT_EQ(start, 0u);  // "40" selected when the step is announced
      EXPECT_EQ(end, 2u);
    }
  }
  EXPECT_EQ(Text(edit), u"41");
  EXPECT_EQ(Text(label), u"1");  // written 0 when it became the buddy, then stepped
  Recorder::SetHandler(parent, nullptr);
  ::DestroyWindow(parent);
}
