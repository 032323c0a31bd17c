// The "Button" and "Static" controls: clicks by type, radio groups, notifications and owner draw.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/TestClock.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/StaticControl.h"

using namespace ctltest;
using uitest::Recorder;
using mrv::ui::TestInput;

TEST(ButtonControl, ClicksByType) {
  // One button type with the check state expected after each click; the length of the list also
  // sets how many clicks are made.
  struct Case {
    const char* name;
    DWORD type;
    std::vector<UINT> checksAfterEachClick;
  };
  // The automatic types change their own state: the 3-state box goes 0, 1, 2 (indeterminate) and
  // back to 0, while a radio button stays at 1 when clicked again. A manual check box leaves the
  // change to its parent and stays at 0.
  const Case cases[] = {
      {"push", BS_PUSHBUTTON, {0, 0}},
      {"manual check box", BS_CHECKBOX, {0, 0}},
      {"auto check box", BS_AUTOCHECKBOX, {1, 0}},
      {"auto 3-state", BS_AUTO3STATE, {1, 2, 0}},
      {"auto radio", BS_AUTORADIOBUTTON, {1, 1}},
  };
  mrv::ui::TestClock::SetManual(true, 1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND parent = MakeParent();
    HWND button = MakeControl(u"Button", c.type | WS_TABSTOP | WS_GROUP, {10, 10, 110, 34}, parent, 7, u"B");
    Recorder::Clear();
    for (UINT expected : c.checksAfterEachClick) {
      mrv::ui::TestClock::Advance(1000);  // separate clicks, not a double click
      TestInput::Click(button);
      EXPECT_EQ(::SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected));
    }
    // Every click is reported once whatever it does to the check state, so the 3-state box must
    // give three BN_CLICKED codes and the others two.
    EXPECT_EQ(Codes(parent, button), std::vector<UINT>(c.checksAfterEachClick.size(), BN_CLICKED));
    EXPECT_EQ(::GetFocus(), button);  // a click takes the focus
    ::DestroyWindow(parent);
  }
  // Hands time back to the real clock; otherwise later tests would run with time standing still.
  mrv::ui::TestClock::SetManual(false);
}

TEST(ButtonControl, DoubleClickOnRadioReportsBnDblclk) {
  HWND parent = MakeParent();
  HWND radio = MakeControl(u"Button", BS_AUTORADIOBUTTON, {10, 10, 110, 34}, parent, 7);
  Recorder::Clear();
  // The first click reports BN_CLICKED as usual, and the second press is reported as BN_DBLCLK in
  // place of another click.
  TestInput::DoubleClick(radio);
  EXPECT_EQ(Codes(parent, radio), (std::vector<UINT>{BN_CLICKED, BN_DBLCLK}));
  ::DestroyWindow(parent);
}

// A mouse click counts only if the button is released over the control. The space key and BM_CLICK
// have no such condition.
TEST(ButtonControl, PressReleasedOutsideDoesNotClickButKeyAndBmClickDo) {
  HWND parent = MakeParent();
  HWND button = MakeControl(u"Button", BS_PUSHBUTTON, {10, 10, 110, 34}, parent, 7, u"OK");
  Recorder::Clear();
  POINT inside = TestInput::ScreenPoint(button);
  TestInput::ButtonDownAt(inside);
  EXPECT_TRUE(::SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The button is 100 wide, so 300 to the right of a point inside it is well outside. The release
  // must still clear the pushed state.
  TestInput::ButtonUpAt(POINT{inside.x + 300, inside.y});
  EXPECT_TRUE(Codes(parent, button).empty());
  EXPECT_FALSE(::SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);

  TestInput::Key(VK_SPACE);
  ::SendMessageW(button, BM_CLICK, 0, 0);
  // One code from the space key and one from BM_CLICK; the abandoned press above adds nothing.
  EXPECT_EQ(Codes(parent, button), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));
  ::DestroyWindow(parent);
}

// The group runs from r1, which has WS_GROUP, up to the next control with that style, which is
// other. The label in between has no WS_GROUP and so does not split r1 and r2 from r3.
TEST(ButtonControl, AutoRadioGroupsEndAtTheNextGroupStyle) {
  HWND parent = MakeParent();
  HWND r1 = MakeControl(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, parent, 1);
  HWND r2 = MakeControl(u"Button", BS_AUTORADIOBUTTON, {10, 40, 110, 60}, parent, 2);
  HWND label = MakeControl(u"Static", 0, {10, 70, 110, 90}, parent, 3);
  HWND r3 = MakeControl(u"Button", BS_AUTORADIOBUTTON, {10, 100, 110, 120}, parent, 4);
  HWND other = MakeControl(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, {10, 130, 110, 150}, parent, 5);
  ::SendMessageW(r1, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageW(r3, BM_SETCHECK, BST_CHECKED, 0);  // programmatic: others stay as they are
  EXPECT_EQ(::SendMessageW(r1, BM_GETCHECK, 0, 0), BST_CHECKED);
  Recorder::Clear();
  // At this point r1 and r3 are both checked, so this one click has to clear a button on either
  // side of r2 and reach past the label.
  TestInput::Click(r2);
  EXPECT_EQ(::SendMessageW(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(::SendMessageW(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(r3, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(::SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Codes(parent, r2), (std::vector<UINT>{BN_CLICKED}));
  // A button that loses its check because of a neighbour is not reported; only the one clicked is.
  EXPECT_TRUE(Codes(parent, r1).empty());
  EXPECT_TRUE(Codes(parent, label).empty());
  ::DestroyWindow(parent);
}

TEST(ButtonControl, OwnerDrawStyleAndDialogCodes) {
  HWND parent = MakeParent();
  HWND button = MakeControl(u"Button", BS_OWNERDRAW | BS_NOTIFY, {10, 10, 110, 34}, parent, 9);
  Recorder::Clear();
  std::vector<UINT> states;
  // Records just the selected bit of each draw request. The handler refers to the local vector, so
  // it is removed as soon as the click is over.
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg != WM_DRAWITEM) return std::nullopt;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
    // The rectangle is in the button's own coordinates: from 10 to 110 in the parent is a width of
    // 100.
    EXPECT_EQ(dis->rcItem.right, 100);
    states.push_back(dis->itemState & ODS_SELECTED);
    return TRUE;
  });
  TestInput::Click(button);
  Recorder::SetHandler(parent, nullptr);
  // The number of repaints is left open. What counts is that some draw shows the button pressed
  // and that the last one shows it released.
  EXPECT_NE(std::find(states.begin(), states.end(), static_cast<UINT>(ODS_SELECTED)), states.end());
  EXPECT_EQ(states.back(), 0u);
  // The focus code arrives because the style has BS_NOTIFY, and it comes before the click since
  // pressing the button moves the focus.
  EXPECT_EQ(Codes(parent, button), (std::vector<UINT>{BN_SETFOCUS, BN_CLICKED}));

  HWND push = MakeControl(u"Button", BS_PUSHBUTTON | BS_MULTILINE, {10, 40, 110, 64}, parent, 10);
  EXPECT_EQ(::SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  ::SendMessageW(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // The message names only the new type, yet BS_MULTILINE must survive: the type bits are replaced
  // and the other style bits stay.
  EXPECT_EQ(::GetWindowLongPtrW(push, GWL_STYLE) & (BS_TYPEMASK | BS_MULTILINE), BS_DEFPUSHBUTTON | BS_MULTILINE);
  EXPECT_EQ(::SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  HANDLE image = reinterpret_cast<HANDLE>(0x1234);
  // The answer is the image held before, which is none; the number set here is only stored and
  // handed back.
  EXPECT_EQ(::SendMessageW(push, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)), 0);
  EXPECT_EQ(::SendMessageW(push, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(image));
  ::DestroyWindow(parent);
}

// Puts two labels side by side that differ in SS_NOTIFY. Only the one with the style reports its
// click.
TEST(StaticControl, NotifiesClicksOnlyWithSsNotify) {
  HWND parent = MakeParent();
  HWND plain = MakeControl(u"Static", SS_LEFT, {10, 10, 110, 30}, parent, 1, u"label");
  HWND link = MakeControl(u"Static", SS_NOTIFY, {10, 40, 110, 60}, parent, 2, u"link");
  Recorder::Clear();
  TestInput::Click(plain);
  TestInput::Click(link);
  EXPECT_TRUE(Codes(parent, plain).empty());
  EXPECT_EQ(Codes(parent, link), (std::vector<UINT>{STN_CLICKED}));
  EXPECT_FALSE(Recorder::Entries(parent, WM_LBUTTONDOWN).empty());  // the plain label let the click through
  EXPECT_EQ(Text(plain), u"label");
  HICON icon = reinterpret_cast<HICON>(0x55);
  EXPECT_EQ(::SendMessageW(plain, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(::SendMessageW(plain, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  ::DestroyWindow(parent);
}
