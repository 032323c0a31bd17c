// The pane's button: caption shortened to the button's width, tooltip relay, clicks through the guard.
#include <gtest/gtest.h>

#include <vector>

#include "FixedTextScope.h"
#include "TestWindows.h"
#include "mvcBaseButton.h"
#include "mvcGuard.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/TextMeasure.h"

namespace {

// Drives a real button window and checks how its caption is cut to fit, when mouse moves are
// relayed to the tooltip window and when a click becomes a command for the parent. ButtonSetup
// builds the parent and the button for each test. The parent and the window used as tooltip share
// one procedure that logs into one list, so the message type tells them apart and a test clears
// the list between its steps.
std::vector<UINT> g_messages;  // what the recording windows received

LRESULT CALLBACK ButtonRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == TTM_RELAYEVENT) g_messages.push_back(message);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeRecordingWindow(bool visible = true) {
  return CreateTestWindow(u"mvcBaseButtonTestWindow", ButtonRecordingProc, 300, 100,
                          WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0));
}

class ButtonThrowingGuard : public mvcGuardUiInterface {
 public:
  // Refuses each input by throwing; the button has to catch this and call the matching reaction,
  // which is counted below.
  void Check() override { throw EnvironmentIsNotSafe(); }
  void OnEnvironmentNotSafe() override { ++environmentCalls; }
  void OnTemplateNotSafe() override {}
  int environmentCalls = 0;
};

struct ButtonSetup : FixedTextScope {
  ButtonSetup() {
    mrv::ui::TestInput::Reset();
    g_messages.clear();
    parent = MakeRecordingWindow();
    created = button.Create(u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40),
                              CWnd::FromHandle(parent), 42);
  }
  ~ButtonSetup() {
    // The guard is global, so it is cleared here to keep a refusal from reaching the next test.
    mvcClearGuard();
    button.DestroyWindow();
    ::DestroyWindow(parent);
  }
  // Reads the window text, which is the shortened caption and not the one passed to SetText.
  CString Shown() {
    CString text;
    button.GetWindowText(text);
    return text;
  }
  HWND parent = nullptr;
  mvcBaseButton button;
  BOOL created = FALSE;
};

}  // namespace

TEST(mvcBaseButton, CaptionIsShortenedToWidthAndRefitOnResize) {
  ButtonSetup f;
  ASSERT_TRUE(f.created);
  mvcBaseButton& button = f.button;
  button.SetText(u"Calculate the cost");  // 18 x 7 px in 100 px less the 10 px margin
  // 90 px are usable: "Calculate..." takes 12 x 7 = 84 px, while one more character would need 91.
  EXPECT_EQ(f.Shown(), CString(u"Calculate..."));
  button.MoveWindow(10, 10, 200, 30);
  EXPECT_EQ(f.Shown(), CString(u"Calculate the cost"));  // the full caption comes back
  button.SetEllipsisMargin(180);
  button.SetText(u"Short");
  // 200 - 180 leaves 20 px; even "S..." needs 28, but the first character is kept anyway.
  EXPECT_EQ(f.Shown(), CString(u"S..."));  // never less than one character
}

TEST(mvcBaseButton, TooltipOnlyWhileShortenedWhenAsked) {
  ButtonSetup f;
  ASSERT_TRUE(f.created);
  mvcBaseButton& button = f.button;
  HWND tipWnd = MakeRecordingWindow(false);  // hidden, so it does not cover the button
  button.SetToolTip(CWnd::FromHandle(tipWnd));
  button.SetText(u"OK");
  mrv::ui::TestInput::MouseMoveAt(mrv::ui::TestInput::ScreenPoint(button.m_hWnd));
  EXPECT_EQ(g_messages, std::vector<UINT>{TTM_RELAYEVENT});

  g_messages.clear();
  button.SetTipOnlyWhenShortened(1);
  // "OK" fits, so with the option on this move must not be relayed.
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(g_messages.empty());
  button.SetText(u"A caption far too long for the button");
  // The 37 characters need 259 px, so the caption is cut and the same kind of move is relayed
  // again.
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
  EXPECT_EQ(g_messages, std::vector<UINT>{TTM_RELAYEVENT});
  ::DestroyWindow(tipWnd);
}

TEST(mvcBaseButton, ClickReachesParentUnlessGuardRefuses) {
  ButtonSetup f;
  ASSERT_TRUE(f.created);
  mvcBaseButton& button = f.button;
  button.SetText(u"Go");
  mrv::ui::TestInput::Click(button.m_hWnd);
  EXPECT_EQ(g_messages, std::vector<UINT>{WM_COMMAND});

  g_messages.clear();
  ButtonThrowingGuard guard;
  mvcSetGuard(&guard);
  mrv::ui::TestInput::Click(button.m_hWnd);
  mrv::ui::TestInput::DoubleClick(button.m_hWnd);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(guard.environmentCalls, 3);  // two presses of the double click and the first click
  // A refused press must not leave the button drawn as held down.
  EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
}
