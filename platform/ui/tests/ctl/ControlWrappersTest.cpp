// The class layer's control wrappers over the control windows: creation, the calls, and owner drawing
// reflected back to the control object.
#include <gtest/gtest.h>

#include "ui/TestInput.h"
#include "ui/ctl/CButton.h"
#include "ui/ctl/CComboBox.h"
#include "ui/ctl/CEdit.h"
#include "ui/ctl/CListBox.h"
#include "ui/ctl/CProgressCtrl.h"
#include "ui/ctl/CScrollBar.h"
#include "ui/ctl/CSpinButtonCtrl.h"
#include "ui/ctl/CStatic.h"

using mrv::ui::TestInput;

namespace {

// Drives the class layer's control objects against real control windows and checks that calls
// reach the window and answers come back. Each test creates a frame window first, then its
// controls as children of that frame, and ends by destroying the frame, which takes the child
// windows with it. The owner-drawn button is subclassed here so that drawing requests, which
// Windows sends to the parent, can be counted in the button object. Its pressed flag latches,
// because the pressed look is gone again once the simulated click is over.
class OwnerButton : public CButton {
 public:
  int draws = 0;
  bool sawPressed = false;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    if (dis->itemState & ODS_SELECTED) sawPressed = true;
  }
};

}  // namespace

TEST(CButton, OwnerDrawingComesBackToTheButtonObject) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  OwnerButton button;
  ASSERT_TRUE(button.Create(u"draw", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &frame, 5));
  EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
  TestInput::Click(button.m_hWnd);
  EXPECT_GT(button.draws, 0);
  EXPECT_TRUE(button.sawPressed);

  CButton check;
  ASSERT_TRUE(check.Create(u"check", WS_CHILD | BS_AUTOCHECKBOX, CRect(10, 50, 110, 70), &frame, 6));
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  // The automatic check box flips its own state on a click, so the checked state set above becomes
  // unchecked without a handler.
  check.Click();
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  frame.DestroyWindow();
}

TEST(CComboBox, CallsReachTheControl) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 210, 200), &frame, 7));
  combo.AddString(u"Steel");
  combo.AddString(u"aluminium");
  int value = 5;
  // CBS_SORT has put "aluminium" at 0 and "Steel" at 1 although Steel was added first, so the
  // pointer belongs to Steel. The exact search below finds the same index while ignoring case.
  combo.SetItemDataPtr(1, &value);
  EXPECT_EQ(combo.GetItemDataPtr(1), &value);
  EXPECT_EQ(combo.FindStringExact(-1, u"STEEL"), 1);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_EQ(text, CString(u"aluminium"));
  // Only indexes 0 and 1 exist. The string still holds "aluminium" from the call before, so the
  // empty result shows that a failed read clears it.
  combo.GetLBText(9, text);
  EXPECT_TRUE(text.IsEmpty());
  // Selecting -1 clears the selection and answers CB_ERR even though it did what was asked.
  EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
  EXPECT_EQ(static_cast<int>(combo.GetItemData(CB_ERR)), CB_ERR);
  EXPECT_TRUE(combo.SetMinVisibleItems(30));

  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(10, 40, 210, 200), &frame, 8));
  list.AddString(u"one");
  list.AddString(u"two");
  list.GetText(1, text);
  EXPECT_EQ(text, CString(u"two"));
  BOOL outside = FALSE;
  EXPECT_EQ(list.ItemFromPoint(POINT{5, 20}, outside), 1u);
  EXPECT_FALSE(outside);
  frame.DestroyWindow();
}

TEST(CSpinButtonCtrl, DrivesItsBuddyEdit) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | ES_NUMBER, CRect(10, 10, 110, 34), &frame, 9));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 24), &frame, 10));
  spin.SetBuddy(&edit);
  EXPECT_EQ(spin.GetBuddy()->m_hWnd, edit.m_hWnd);
  spin.SetRange(0, 10);
  // Starting at -1 makes a call that leaves the outputs untouched fail the checks, since the range
  // is 0 to 10.
  int lower = -1, upper = -1;
  spin.GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 10);
  spin.SetPos(3);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"3"));
  EXPECT_EQ(spin.GetPos(), 3);
  // ES_NUMBER filters typing, not SetWindowText, so the buddy can hold "x". The position is read
  // back from the buddy's text, and a nonzero high word reports that it is not a valid number.
  edit.SetWindowText(u"x");
  EXPECT_NE(HIWORD(spin.GetPos()), 0);

  edit.LimitText(2);
  EXPECT_EQ(edit.GetLimitText(), 2u);
  edit.SetWindowText(u"12");
  edit.SetSel(0, -1);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(end, 2);

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD, CRect(10, 50, 210, 70), &frame, 11));
  progress.SetRange32(0, 9);
  // SetPos answers the position before the call, here the initial 0.
  EXPECT_EQ(progress.SetPos(4), 0);
  EXPECT_EQ(progress.GetPos(), 4);
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | SBS_HORZ, CRect(10, 80, 210, 97), &frame, 12));
  bar.SetScrollRange(0, 50);
  // 70 lies past the range's end and is clamped to 50.
  bar.SetScrollPos(70);
  EXPECT_EQ(bar.GetScrollPos(), 50);
  CStatic label;
  ASSERT_TRUE(label.Create(u"label", WS_CHILD | SS_NOTIFY, CRect(10, 100, 110, 120), &frame));
  frame.DestroyWindow();
}
