// The tooltip control: tools added, updated and removed, tips shown and hidden on the test clock from
// relayed or subclassed mouse messages, callback texts, and the settings tests read back.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../Recorder.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"
#include "ui/ctl/ToolTipControl.h"

using mrv::ui::GetToolTipView;
using mrv::ui::TestClock;
using mrv::ui::TestInput;
using uitest::Recorder;

namespace {

// Gives each test an owner window, a child button and a tooltip, with time under the test's
// control. The owner's handler stores every WM_NOTIFY code in arrival order, so a test can compare
// whole sequences and catch an extra notification as well as a missing one.
struct SysToolTip : ::testing::Test {
  HWND owner = nullptr;
  HWND button = nullptr;
  HWND tip = nullptr;
  std::vector<UINT> codes;

  void SetUp() override {
    // The clock is made manual before the windows exist, so delays depend on Wait alone.
    TestClock::SetManual(true, 1000);
    Recorder::RegisterClasses();
    owner = Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    button = Recorder::Create(WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, owner, 33);
    Recorder::SetHandler(owner, [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_NOTIFY) return std::nullopt;
      auto* h = reinterpret_cast<NMHDR*>(l);
      codes.push_back(h->code);
      if (h->code == TTN_GETDISPINFOW) {
        auto* di = reinterpret_cast<NMTTDISPINFOW*>(l);
        // The literal has static storage, so the pointer stays good after the handler returns.
        di->lpszText = const_cast<LPWSTR>(u"From the owner");
      }
      return 0;
    });
    tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_BALLOON, 0, 0, 0, 0, owner,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
  }
  void TearDown() override {
    DestroyWindow(tip);
    DestroyWindow(owner);
    // The clock and the input state are shared between tests, so both are put back here.
    TestClock::SetManual(false);
    TestInput::Reset();
  }

  // The owner and uId together identify the tool. By default uId is the button's handle and the
  // control watches that button itself; a rectangle tool passes 0 and then sets its own uId and
  // rect.
  TTTOOLINFOW Info(LPCWSTR text, UINT flags = TTF_IDISHWND | TTF_SUBCLASS) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ti.lpszText = const_cast<LPWSTR>(text);
    return ti;
  }
  // Takes a copy, so the caller's structure can be reused whatever the control does with it.
  BOOL Add(TTTOOLINFOW ti) { return static_cast<BOOL>(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))); }
  // Pumping follows the advance, so messages that fall due in this step are handled before the
  // caller looks.
  void Wait(DWORD ms) {
    TestClock::Advance(ms);
    TestInput::Pump();
  }
};

}  // namespace

TEST_F(SysToolTip, ShowsAfterTheInitialDelayAndPopsLater) {
  ASSERT_TRUE(Add(Info(u"Cost the part")));
  EXPECT_FALSE(Add(Info(u"again")));  // one tool per window and id
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  TestInput::MouseMoveAt(TestInput::ScreenPoint(button));  // seen through the subclassed button
  EXPECT_FALSE(GetToolTipView(tip).visible);
  // 499 ms and then 1 ms pin the initial delay to exactly 500 ms.
  Wait(499);
  EXPECT_FALSE(GetToolTipView(tip).visible);
  Wait(1);
  auto view = GetToolTipView(tip);
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(view.balloon);
  EXPECT_EQ(view.text, u"Cost the part");
  // The tool has its own text, so the owner gets no TTN_GETDISPINFOW before the show.
  EXPECT_EQ(codes, (std::vector<UINT>{TTN_SHOW}));
  Wait(5000);
  EXPECT_FALSE(GetToolTipView(tip).visible);
  EXPECT_EQ(codes, (std::vector<UINT>{TTN_SHOW, TTN_POP}));

  // A press hides at once; moving away from the tool cancels a pending tip.
  SendMessageW(tip, TTM_POPUP, 0, 0);
  // The cursor still rests on the button, so TTM_POPUP shows the tip with no delay.
  EXPECT_TRUE(GetToolTipView(tip).visible);
  TestInput::ButtonDownAt(TestInput::ScreenPoint(button));
  TestInput::ButtonUpAt(TestInput::ScreenPoint(button));
  EXPECT_FALSE(GetToolTipView(tip).visible);
  TestInput::MouseMoveAt(TestInput::ScreenPoint(owner, POINT{300, 200}));
  // Enters and leaves within the delay; the wait of 1000 ms is twice what a live timer would need.
  TestInput::MouseMoveAt(TestInput::ScreenPoint(button));
  TestInput::MouseMoveAt(TestInput::ScreenPoint(owner, POINT{300, 200}));
  Wait(1000);
  EXPECT_FALSE(GetToolTipView(tip).visible);
}

TEST_F(SysToolTip, RelayedRectToolsAndCallbackText) {
  // With no flags the tool is a rectangle in the owner's client area and nothing is subclassed, so
  // mouse moves must be relayed by hand.
  TTTOOLINFOW ti = Info(LPSTR_TEXTCALLBACKW, 0);
  ti.uId = 5;
  ti.rect = RECT{200, 100, 260, 140};
  ASSERT_TRUE(Add(ti));
  MSG m{owner, WM_MOUSEMOVE, 0, MAKELPARAM(210, 110), 0, {}};
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  Wait(500);
  auto view = GetToolTipView(tip);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.text, u"From the owner");
  EXPECT_EQ(view.toolId, 5u);
  // The text is requested before the tip is shown, because it must be known by then.
  EXPECT_EQ(codes, (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW}));

  // Deactivated: hidden, and relayed moves do nothing.
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(GetToolTipView(tip).visible);
  // Going out to (0, 0) and back to (210, 110) would count as a fresh entry into the rectangle if
  // the control were active.
  m.lParam = MAKELPARAM(0, 0);
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  m.lParam = MAKELPARAM(210, 110);
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  Wait(600);
  EXPECT_FALSE(GetToolTipView(tip).visible);
}

TEST_F(SysToolTip, TextTitleColoursAndRemoval) {
  TTTOOLINFOW ti = Info(u"old");
  ASSERT_TRUE(Add(ti));
  ti.lpszText = const_cast<LPWSTR>(u"new text");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  char16_t buffer[4] = {};
  ti.lpszText = buffer;
  // The count of 4 includes the terminator, which leaves room for three characters of "new text".
  SendMessageW(tip, TTM_GETTEXTW, 4, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(std::u16string(buffer), u"new");  // cut to the buffer

  // The message returns the previous width, and -1 means that no limit was set.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 0xFFFFFF), -1);
  SendMessageW(tip, TTM_SETTIPBKCOLOR, 0xEAF01B, 0);
  EXPECT_TRUE(SendMessageW(tip, TTM_SETTITLEW, TTI_INFO, reinterpret_cast<LPARAM>(u"Hint")));
  std::u16string longTitle(100, u'x');
  // 100 characters are over the title limit. The refused call must leave "Hint" in place, as the
  // view shows below.
  EXPECT_FALSE(SendMessageW(tip, TTM_SETTITLEW, TTI_INFO, reinterpret_cast<LPARAM>(longTitle.c_str())));
  auto view = GetToolTipView(tip);
  EXPECT_EQ(view.maxWidth, 0xFFFFFF);
  EXPECT_EQ(view.bkColor, 0xEAF01Bu);
  EXPECT_EQ(view.title, u"Hint");
  EXPECT_EQ(view.icon, TTI_INFO);

  SendMessageW(tip, TTM_POPUP, 0, 0);  // the cursor is not over the tool: nothing to show
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)));
  // The button is no longer watched.
  TestInput::MouseMoveAt(TestInput::ScreenPoint(button));
  Wait(600);
  EXPECT_FALSE(GetToolTipView(tip).visible);
  EXPECT_FALSE(GetToolTipView(owner).visible);  // not a tooltip: an empty view
}
