// The class layer's wrappers of the tree, tab, tooltip and date-time controls and of menus: the calls
// reach the control, and notifications come back through the parent's message map as reflection allows.
#include <gtest/gtest.h>

#include "ui/ctl/CDateTimeCtrl.h"
#include "ui/ctl/CMenu.h"
#include "ui/ctl/CTabCtrl.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/ctl/PopupMenuScript.h"

using mrv::ui::PopupMenuScript;

// Each test builds a visible frame window, creates a control or menu through its wrapper class and
// then checks that what was set can be read back. The wrappers are locals of the test, while the
// windows live until they are destroyed explicitly at the end. The tests also pin down return
// values that are easily misread, such as a previous selection or a previous check state. The menu
// test is mostly about ownership: which wrapper destroys a handle and which merely refers to it.
TEST(CTreeCtrl, CallsReachTheControl) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_CHECKBOXES, CRect(0, 0, 300, 200), &frame, 9));
  HTREEITEM root = tree.InsertItem(u"Part");
  // The two numbers are the normal and the selected image; the check on GetItemImage below expects
  // 2 for the second.
  HTREEITEM body = tree.InsertItem(u"Body", 1, 2, root);
  ASSERT_TRUE(root && body);
  EXPECT_TRUE(tree.SetItemData(body, 0xBEEF));
  EXPECT_EQ(tree.GetItemData(body), 0xBEEFu);
  EXPECT_EQ(tree.GetItemText(body), u"Body");
  // Text this long shows that the wrapper hands back the whole string and does not cut it to a
  // small fixed buffer.
  std::u16string longText(600, u'x');
  tree.SetItemText(body, longText.c_str());
  EXPECT_EQ(tree.GetItemText(body).GetLength(), 600);
  int image = 0, selected = 0;
  EXPECT_TRUE(tree.GetItemImage(body, image, selected));
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_EQ(tree.GetChildItem(root), body);
  EXPECT_EQ(tree.GetParentItem(body), root);
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_FALSE(tree.GetCheck(body));
  tree.SetCheck(body);
  EXPECT_TRUE(tree.GetCheck(body));
  EXPECT_TRUE(tree.SelectItem(body));  // selecting opens the way to it
  EXPECT_EQ(tree.GetSelectedItem(), body);
  CRect rect;
  // TRUE asks for the rectangle of the text alone, so a point one pixel inside it must hit the
  // label. The call needs the item to be visible, which the selection above brought about by
  // expanding its parent.
  EXPECT_TRUE(tree.GetItemRect(body, &rect, TRUE));
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(CPoint(rect.left + 1, rect.top + 1), &flags), body);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  // A null item answers 0, the same as an item whose data is zero, so callers can't tell the two
  // apart.
  EXPECT_EQ(tree.GetItemData(nullptr), 0u);
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetCount(), 0u);
  frame.DestroyWindow();
}

TEST(CTabCtrl, CallsReachTheControl) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, 10));
  EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, u"Doc", -1, 77), 0);
  EXPECT_EQ(tabs.InsertItem(1, u"Other"), 1);
  TCITEMW item{};
  // The mask chooses which fields GetItem fills; without TCIF_PARAM the 77 would not be copied.
  item.mask = TCIF_PARAM;
  EXPECT_TRUE(tabs.GetItem(0, &item));
  EXPECT_EQ(item.lParam, 77);
  // The answer is the tab selected before the call. It is 0 because the first tab inserted became
  // the current one by itself.
  EXPECT_EQ(tabs.SetCurSel(1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  tabs.SetItemSize(CSize(150, 26));
  CRect r;
  EXPECT_TRUE(tabs.GetItemRect(0, &r));
  EXPECT_EQ(r.Height(), 26);
  // Only two tabs exist, so index 5 must be refused.
  EXPECT_FALSE(tabs.GetItemRect(5, &r));
  frame.DestroyWindow();
}

TEST(CToolTipCtrl, ToolsAndSettings) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CWnd child;
  // For a child window the menu argument carries the control's id, here 3.
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, frame.m_hWnd, reinterpret_cast<HMENU>(3)));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&frame, TTS_ALWAYSTIP | TTS_NOFADE));
  // The tool is identified by its window, so the same child must be passed again to change, read
  // or remove its text.
  EXPECT_TRUE(tip.AddTool(&child, u"Hello"));
  EXPECT_EQ(tip.GetToolCount(), 1);
  tip.UpdateTipText(u"Changed", &child);
  CString text;
  tip.GetText(text, &child);
  EXPECT_EQ(text, u"Changed");
  tip.SetMaxTipWidth(0xFFFFFF);
  tip.SetTipBkColor(0xDEDAD7);
  EXPECT_EQ(tip.GetTipBkColor(), 0xDEDAD7u);
  EXPECT_TRUE(tip.SetTitle(TTI_WARNING, u"Note"));
  tip.DelTool(&child);
  EXPECT_EQ(tip.GetToolCount(), 0);
  tip.DestroyWindow();
  frame.DestroyWindow();
}

TEST(CDateTimeCtrl, TimeWithStatus) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CDateTimeCtrl picker;
  // DTS_SHOWNONE gives the control a "no date" state; the SetTime(nullptr) call below depends on
  // it.
  ASSERT_TRUE(picker.Create(0x5000000D | DTS_SHOWNONE, CRect(0, 0, 120, 24), &frame, 11));
  EXPECT_TRUE(picker.SetFormat(u"HH:mm:ss"));
  EXPECT_NE(FindWindowExW(picker.m_hWnd, nullptr, u"msctls_updown32", nullptr), nullptr);  // DTS_UPDOWN
  SYSTEMTIME st{};
  st.wYear = 2025;
  st.wMonth = 3;
  st.wDay = 4;
  st.wHour = 8;
  EXPECT_TRUE(picker.SetTime(&st));
  SYSTEMTIME got{};
  EXPECT_EQ(picker.GetTime(&got), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(got.wHour, 8);
  CString text;
  picker.GetWindowText(text);
  // The hour 8 is padded to two digits by "HH", and the minutes and seconds are the zeros left by
  // the initializer.
  EXPECT_EQ(text, u"08:00:00");
  EXPECT_TRUE(picker.SetTime(nullptr));
  EXPECT_EQ(picker.GetTime(&got), static_cast<DWORD>(GDT_NONE));
  frame.DestroyWindow();
}

TEST(CMenu, WrapsHandlesAndTracks) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  PopupMenuScript::Reset();
  HMENU sub = nullptr;
  {
    // The menu lives in an inner block so that its destructor has run before the last IsMenu
    // check.
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 201, u"&Copy");
    // Detach gives up ownership, so the destructor of popup leaves the handle alone. Once appended
    // with MF_POPUP, the submenu belongs to the outer menu and is destroyed with it.
    sub = popup.Detach();
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Edit");
    menu.AppendMenu(MF_SEPARATOR);
    CMenu* wrapped = menu.GetSubMenu(0);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->m_hMenu, sub);
    EXPECT_EQ(CMenu::FromHandle(sub), wrapped);  // one temporary per handle
    CString text;
    // The length counts the ampersand of the mnemonic: "&Copy" has five characters.
    EXPECT_EQ(wrapped->GetMenuString(0, text, MF_BYPOSITION), 5);
    EXPECT_EQ(text, u"&Copy");
    // The answer is the earlier state, unchecked. The command sits in the submenu, so this lookup
    // by id has to go down from the outer menu.
    EXPECT_EQ(menu.CheckMenuItem(201, MF_CHECKED), 0u);
    // The choice must be set before tracking starts, since TrackPopupMenu returns only once an
    // item is picked or the menu is dismissed.
    PopupMenuScript::PickId(201);
    EXPECT_EQ(wrapped->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &frame), 201);
    // The wrapper from GetSubMenu is such a temporary, so its pointer is not used after this call.
    CMenu::DeleteTempMap();
    EXPECT_TRUE(IsMenu(sub));  // temporaries never destroy
  }
  EXPECT_FALSE(IsMenu(sub));  // the owning wrapper took its tree along
  frame.DestroyWindow();
}
