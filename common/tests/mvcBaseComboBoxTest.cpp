// The pane's combo box: white list, its edit field taken over, Enter passed on naming the combo box.
#include <gtest/gtest.h>

#include <vector>

#include "TestWindows.h"
#include "mvcBaseComboBox.h"
#include "mvcGuard.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace {

// Runs a drop-down combo box under a logging parent and checks its keys, its list colours and its
// guard. The setup creates the combo box, fills it and paints it once before a test starts,
// because the edit child makes itself known by asking for its colours. Enter then travels from the
// edit to the combo box and on to the parent, whose procedure logs the message with its lParam, so
// a test can see which window was named.
std::vector<std::pair<UINT, LPARAM>> g_comboParentMessages;

LRESULT CALLBACK ComboParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 100) g_comboParentMessages.emplace_back(message, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeComboParent() {
  return CreateTestWindow(u"mvcBaseComboBoxTestParent", ComboParentProc, 300, 200);
}

// Paints the combo box once, as the edit child asks its colours while painting.
void PaintAll(HWND hwnd) {
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

struct ComboSetup {
  ComboSetup() {
    mrv::ui::TestInput::Reset();
    g_comboParentMessages.clear();
    parent = MakeComboParent();
    // For a drop-down combo box the height given here, 140, includes the opened list.
    combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 160, 150), CWnd::FromHandle(parent), 7);
    combo.AddString(u"Steel");
    combo.AddString(u"Aluminium");
    PaintAll(parent);
  }
  ~ComboSetup() {
    mvcClearGuard();
    combo.DestroyWindow();
    ::DestroyWindow(parent);
  }
  // The first child of a CBS_DROPDOWN combo box is its edit field; the list is not a child of it.
  HWND Edit() const { return ::GetWindow(combo.m_hWnd, GW_CHILD); }
  HWND parent = nullptr;
  mvcBaseComboBox combo;
};

class ComboThrowingGuard : public mvcGuardUiInterface {
 public:
  // Throws the template exception, so just the template reaction may be counted.
  void Check() override { throw TemplateIsNotSafe(); }
  void OnEnvironmentNotSafe() override {}
  void OnTemplateNotSafe() override { ++templateCalls; }
  int templateCalls = 0;
};

}  // namespace

TEST(mvcBaseComboBox, EnterInEditNotifiesParentOnceNamingTheCombo) {
  ComboSetup setup;
  // Holds only because the setup has painted; the Enter and Escape tests depend on the edit being
  // taken over.
  ASSERT_TRUE(setup.combo.IsEditAttached());
  ::SetFocus(setup.Edit());
  mrv::ui::TestInput::Key(13);
  ASSERT_EQ(g_comboParentMessages.size(), 1u);
  EXPECT_EQ(g_comboParentMessages[0].first, UINT(WM_USER + 100));
  // The edit got the key, yet lParam carries the combo box's handle, the only one the parent
  // knows.
  EXPECT_EQ(g_comboParentMessages[0].second, reinterpret_cast<LPARAM>(setup.combo.m_hWnd));

  // Only the combo box's own edit is passed on.
  g_comboParentMessages.clear();
  // 12345 is not the handle of the edit, so the combo box must drop the message.
  setup.combo.SendMessage(WM_USER + 100, 0, 12345);
  EXPECT_TRUE(g_comboParentMessages.empty());
}

TEST(mvcBaseComboBox, EscapeRestoresTextOfFocus) {
  ComboSetup setup;
  ::SetWindowTextW(setup.Edit(), u"Steel");
  ::SetFocus(setup.Edit());
  // The text was set before the focus, so "Steel" is what Escape has to bring back, wherever the x
  // went in.
  mrv::ui::TestInput::TypeText(u"x");
  mrv::ui::TestInput::Key(27);
  char16_t text[32]{};
  ::GetWindowTextW(setup.Edit(), text, 32);
  EXPECT_EQ(CString(text), CString(u"Steel"));
}

TEST(mvcBaseComboBox, ListIsPaintedOnWhite) {
  ComboSetup setup;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  ::SetBkMode(dc, OPAQUE);
  // Sent by hand, as the list would ask before painting. The background mode was set to OPAQUE
  // first, so TRANSPARENT afterwards proves that the handler changed it.
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(setup.combo.m_hWnd, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), 0));
  LOGBRUSH lb{};
  ASSERT_NE(brush, nullptr);
  ::GetObjectW(brush, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
  EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
  ::DeleteDC(dc);
}

TEST(mvcBaseComboBox, GuardRefusingSwallowsClick) {
  ComboSetup setup;
  ComboThrowingGuard guard;
  mvcSetGuard(&guard);
  mrv::ui::TestInput::Click(setup.combo.m_hWnd, POINT{140, 10});  // the drop-down button
  EXPECT_FALSE(setup.combo.GetDroppedState());
  // One reaction for the whole click: the press is refused and the release adds none.
  EXPECT_EQ(guard.templateCalls, 1);
}
