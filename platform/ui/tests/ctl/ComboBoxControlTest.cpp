// The "ComboBox" control: sorted and unsorted items, the Win32 searches, CB_ERR answers, the user's
// open-pick-close sequence, the edit child of an editable combo box and which changes repaint its face.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

using namespace ctltest;
using uitest::Recorder;
using mrv::ui::TestInput;

namespace {

// These tests drive a combo box through window messages, as a dialog would, and then read the
// state back through the same messages. The helpers turn items and notifications into plain
// vectors, so that a whole list or a whole sequence is compared at once. Recorder gathers what the
// parent receives, so it is cleared just before the action under test; otherwise codes from the
// set-up would join the expected sequence. Programmatic changes are expected to stay silent, while
// clicks and keys must report in a fixed order.
LRESULT Add(HWND combo, const char16_t* text) { return ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

// CB_GETLBTEXT takes no buffer size, so items read through here must stay below 64 code units,
// terminator included. A refused index becomes the text "<err>", which lets callers compare
// failures like any other string.
std::u16string ItemText(HWND combo, int index) {
  char16_t buffer[64] = {};
  if (::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer)) == CB_ERR) return u"<err>";
  return buffer;
}

std::vector<std::u16string> Items(HWND combo) {
  std::vector<std::u16string> out;
  for (int i = 0; i < ::SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) out.push_back(ItemText(combo, i));
  return out;
}

// Keeps the five codes about the list, in the order they arrived, and drops the others, such as
// focus codes. A sequence can then be compared whole even when the click that opens the list also
// moves the focus.
std::vector<UINT> ListCodes(HWND parent, HWND combo) {
  std::vector<UINT> out;
  for (UINT code : Codes(parent, combo))
    if (code == CBN_DROPDOWN || code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_SELENDCANCEL ||
        code == CBN_CLOSEUP)
      out.push_back(code);
  return out;
}

}  // namespace

TEST(ComboBoxControl, SortedAddStringFoldsCaseAndInsertStringNeverSorts) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, {10, 10, 200, 200}, parent, 5);
  for (auto* t : {u"pear", u"Apple", u"\u00c4pfel", u"banana", u"apple"}) Add(combo, t);
  // Folded order by code unit: "apple" == "Apple" (the later one after), "äpfel" after the ASCII letters.
  EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"Apple", u"apple", u"banana", u"pear", u"\u00c4pfel"}));
  // The answer is the index used. "zzz" stays between "Apple" and "apple" although CBS_SORT is
  // set, so after such an insert the list is no longer in order.
  EXPECT_EQ(::SendMessageW(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"zzz")), 1);
  EXPECT_EQ(ItemText(combo, 1), u"zzz");

  HWND plain = MakeControl(u"ComboBox", CBS_DROPDOWNLIST, {10, 40, 200, 200}, parent, 6);
  Add(plain, u"hint");
  // Inserting at 1 each time pushes the earlier items down: hint, a; then hint, b, a; then hint,
  // c, b, a. The first item keeps its place.
  for (auto* t : {u"a", u"b", u"c"}) ::SendMessageW(plain, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(t));
  EXPECT_EQ(Items(plain), (std::vector<std::u16string>{u"hint", u"c", u"b", u"a"}));
  ::DestroyWindow(parent);
}

TEST(ComboBoxControl, FindsExactAndByPrefixWrapping) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWNLIST, {10, 10, 200, 200}, parent, 5);
  // The box is unsorted, so the indexes follow this order: "Steel" 0, "Aluminium" 1, "steel 2" 2
  // and "Öl" 3. The expected values in the table rest on it.
  for (auto* t : {u"Steel", u"Aluminium", u"steel 2", u"\u00d6l"}) Add(combo, t);
  struct Case {
    UINT msg;
    // The item before the first one searched, not the first one itself; -1 searches from the top.
    int start;
    const char16_t* text;
    LRESULT expected;
  };
  // A prefix search for "st" after 0 begins at 1, passes "Aluminium" and stops at 2. After 2 it
  // tries 3, wraps and stops at 0. A start of 99 lies past the end and still finds item 1. The
  // exact search refuses "stee", because a prefix is not enough for it.
  const Case cases[] = {
      {CB_FINDSTRINGEXACT, -1, u"STEEL", 0},     {CB_FINDSTRINGEXACT, 0, u"steel", 0},  // wraps to itself
      {CB_FINDSTRINGEXACT, -1, u"stee", CB_ERR}, {CB_FINDSTRINGEXACT, -1, u"\u00f6L", 3},
      {CB_FINDSTRING, -1, u"st", 0},             {CB_FINDSTRING, 0, u"st", 2},
      {CB_FINDSTRING, 2, u"st", 0},              {CB_FINDSTRING, 99, u"alu", 1},
      {CB_FINDSTRING, -1, u"x", CB_ERR},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(::SendMessageW(combo, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.expected)
        << "start " << c.start;
  }
  Recorder::Clear();
  // The search begins at item 1 because the start is 0, so it finds "steel 2" and not "Steel".
  // Unlike the find messages, this one also selects what it finds.
  EXPECT_EQ(::SendMessageW(combo, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(u"STE")), 2);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(combo), u"steel 2");
  EXPECT_EQ(::SendMessageW(combo, CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(u"zz")), CB_ERR);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);  // a failed search keeps the selection
  // Neither the successful nor the failed search may notify the parent, since both come from the
  // program and not from the user.
  EXPECT_TRUE(Codes(parent, combo).empty());
  ::DestroyWindow(parent);
}

TEST(ComboBoxControl, OutOfRangeIndexesAnswerCbErr) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWN, {10, 10, 200, 200}, parent, 5);
  // With a single item, 0 is the one valid index for the checks below.
  Add(combo, u"one");
  ::SendMessageW(combo, CB_SETITEMDATA, 0, static_cast<LPARAM>(0x7FFF12345678));
  EXPECT_EQ(::SendMessageW(combo, CB_GETITEMDATA, 0, 0), 0x7FFF12345678);  // pointer-sized
  EXPECT_EQ(::SendMessageW(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(combo), u"one");
  Recorder::Clear();
  // Clearing the selection answers CB_ERR although it succeeds, so the return value can't tell it
  // from a failure. The next checks therefore look at the selection and the text.
  EXPECT_EQ(::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Text(combo), u"");
  EXPECT_TRUE(Codes(parent, combo).empty());  // programmatic: no CBN_SELCHANGE, no CBN_EDITCHANGE
  // Three kinds of bad index: the all-ones value of -1, the count itself, which is just one past
  // the last item, and one far beyond the end.
  for (WPARAM bad : {static_cast<WPARAM>(-1), WPARAM{1}, WPARAM{1000}}) {
    EXPECT_EQ(::SendMessageW(combo, CB_GETITEMDATA, bad, 0), CB_ERR);
    EXPECT_EQ(::SendMessageW(combo, CB_SETITEMDATA, bad, 1), CB_ERR);
    EXPECT_EQ(::SendMessageW(combo, CB_GETLBTEXTLEN, bad, 0), CB_ERR);
    // The cast brings the all-ones value back to -1, and the helper's send widens it to all ones
    // again, so the control sees the same bad index as in the other messages.
    EXPECT_EQ(ItemText(combo, static_cast<int>(bad)), u"<err>");
    EXPECT_EQ(::SendMessageW(combo, CB_DELETESTRING, bad, 0), CB_ERR);
    EXPECT_EQ(::SendMessageW(combo, CB_SETCURSEL, bad, 0), CB_ERR);
  }
  // Position 5 in a list of one item is refused and not moved to the end; the count below confirms
  // that nothing was added.
  EXPECT_EQ(::SendMessageW(combo, CB_INSERTSTRING, 5, reinterpret_cast<LPARAM>(u"x")), CB_ERR);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 1);
  // A minimum of zero visible items is refused, while 30 is accepted although the list holds only
  // one item.
  EXPECT_FALSE(::SendMessageW(combo, CB_SETMINVISIBLE, 0, 0));
  EXPECT_TRUE(::SendMessageW(combo, CB_SETMINVISIBLE, 30, 0));
  // The dropped width may exceed the width of the box, which is 190 pixels here. The message
  // answers the width now in force.
  EXPECT_EQ(::SendMessageW(combo, CB_SETDROPPEDWIDTH, 400, 0), 400);
  EXPECT_EQ(::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 400);
  ::DestroyWindow(parent);
}

TEST(ComboBoxControl, UserOpensPicksAndClosesTheList) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 200, 200}, parent, 5);
  for (auto* t : {u"zero", u"one", u"two"}) Add(combo, t);
  RECT rc{};
  ::GetWindowRect(combo, &rc);
  // The rectangle asks for a height of 190. The window does not take it over, so layout code can't
  // rely on the height passed at creation.
  EXPECT_EQ(rc.bottom - rc.top, 23);  // a drop-down combo keeps only its selection field
  Recorder::Clear();
  TestInput::Click(combo);
  EXPECT_TRUE(::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  COMBOBOXINFO info{};
  // GetComboBoxInfo checks this size, so it has to be set before the call.
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  ASSERT_TRUE(info.hwndList);
  // A CBS_DROPDOWNLIST box has no edit child, so the item window is reported as the combo box
  // itself.
  EXPECT_EQ(info.hwndItem, combo);
  int itemHeight = static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // Two whole rows plus two pixels lands just inside the third row, which is index 2, "two".
  TestInput::Click(info.hwndList, POINT{20, itemHeight * 2 + 2});
  EXPECT_FALSE(::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Closing destroys the list window, so a handle obtained during one opening is useless for the
  // next.
  EXPECT_FALSE(::IsWindow(info.hwndList));
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  // The selection is reported before it is confirmed, and the close-up comes last. A parent that
  // acts on CBN_SELENDOK can already read the new selection.
  EXPECT_EQ(ListCodes(parent, combo), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // ListCodes hides the focus code, so the full record is checked here: the click moves the focus
  // to the box before anything is said about the list.
  EXPECT_EQ(Codes(parent, combo).front(), static_cast<UINT>(CBN_SETFOCUS));

  // Opened and dismissed by a click elsewhere: cancelled, the selection stays.
  Recorder::Clear();
  TestInput::Click(combo);
  TestInput::Click(parent, POINT{400, 300});
  // A dismissed list sends CBN_SELENDCANCEL in place of CBN_SELENDOK and no CBN_SELCHANGE, because
  // nothing was picked.
  EXPECT_EQ(ListCodes(parent, combo), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

  // Keys on the closed list move the selection and report it; F4 opens, Enter picks.
  Recorder::Clear();
  ::SetFocus(combo);
  // The selection starts at 2. This key moves it to 1 on the closed box, F4 opens the list, the
  // second Up moves it to 0 and Enter keeps it there.
  TestInput::Key(VK_UP);
  TestInput::Key(VK_F4);
  TestInput::Key(VK_UP);
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  // The first CBN_SELCHANGE stands alone, since a move on the closed box needs no confirmation.
  // Only the pick in the open list ends with CBN_SELENDOK and CBN_CLOSEUP.
  EXPECT_EQ(ListCodes(parent, combo), (std::vector<UINT>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
                                                         CBN_CLOSEUP}));
  // Programmatic opening reports the drop-down and the close-up, as on Windows.
  Recorder::Clear();
  ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  // Closing by message counts as neither a pick nor a cancel, so no CBN_SELENDOK or
  // CBN_SELENDCANCEL appears.
  EXPECT_EQ(ListCodes(parent, combo), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
  // Destroyed while open: the list goes with it.
  ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // The information is fetched again because the list window seen earlier has been destroyed.
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  HWND openList = info.hwndList;
  ::DestroyWindow(parent);
  EXPECT_FALSE(::IsWindow(openList));
  // Destroying the parent with the list open must not leave the mouse captured, or later input
  // would go to a window that is gone.
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(ComboBoxControl, EditableComboHasAnEditChild) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, {10, 10, 200, 200}, parent, 5);
  HWND edit = ::GetWindow(combo, GW_CHILD);
  ASSERT_TRUE(edit);
  char16_t cls[16] = {};
  ::GetClassNameW(edit, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"Edit");
  EXPECT_EQ(::GetDlgCtrlID(edit), 1001);
  Add(combo, u"alpha");
  Add(combo, u"beta");
  Recorder::Clear();
  ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(edit), u"beta");
  // Setting the selection rewrites the edit child's text, yet the parent hears no CBN_EDITCHANGE,
  // because the program made the change.
  EXPECT_TRUE(Codes(parent, combo).empty());

  ::SetFocus(combo);  // passes the focus to the edit child
  EXPECT_EQ(::GetFocus(), edit);
  ::SendMessageW(combo, CB_LIMITTEXT, 6, 0);
  ::SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(4, 4));
  TestInput::TypeText(u"xyz");
  // "beta" has four characters and the empty selection at 4 puts the caret behind them. With a
  // limit of 6, "x" and "y" fit and "z" is refused.
  EXPECT_EQ(Text(combo), u"betaxy");
  // Each accepted character sends an update and a change. There are two pairs and not three, since
  // the refused "z" reports nothing.
  EXPECT_EQ(Codes(parent, combo),
            (std::vector<UINT>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  Recorder::Clear();
  TestInput::Key(VK_UP);  // the edit passes list keys to the combo box
  // The edit text changes together with the selection, but only CBN_SELCHANGE is sent. A parent
  // that follows the text through CBN_EDITCHANGE alone would miss this change.
  EXPECT_EQ(Codes(parent, combo), (std::vector<UINT>{CBN_SELCHANGE}));
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(edit), u"alpha");
  ::SetFocus(parent);
  EXPECT_EQ(Codes(parent, combo).back(), static_cast<UINT>(CBN_KILLFOCUS));
  ::DestroyWindow(parent);
}

TEST(ComboBoxControl, DeletingItemsWithDataTellsTheParent) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWNLIST, {10, 10, 200, 200}, parent, 5);
  Add(combo, u"a");
  Add(combo, u"b");
  ::SendMessageW(combo, CB_SETITEMDATA, 1, 42);
  Recorder::Clear();
  std::vector<ULONG_PTR> deleted;
  // The handler only watches: it answers nullopt for every message, so normal handling goes on. It
  // holds a reference to a local vector and is removed below before that vector goes out of scope.
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_DELETEITEM) deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
    return std::nullopt;
  });
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  Recorder::SetHandler(parent, nullptr);
  // Two items are removed but only one message arrives, as the item whose data was left at zero is
  // not reported.
  EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{42}));
  EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  ::DestroyWindow(parent);
}

// A combo box made with WS_VSCROLL (as list cells make theirs) gives the bar to its list: the box's client
// area is the whole window, so the drop button sits at the window's right edge.
TEST(ComboBoxControl, ScrollBarStylesLeaveTheBoxItsWholeWidth) {
  HWND parent = MakeParent();
  // Both kinds are tried because one draws its own selection field and the other holds an edit
  // child.
  for (DWORD kind : {DWORD{CBS_DROPDOWNLIST}, DWORD{CBS_DROPDOWN}}) {
    HWND combo = MakeControl(u"ComboBox", kind | WS_VSCROLL | WS_HSCROLL, {10, 10, 150, 200}, parent, 5);
    RECT window{}, client{};
    ::GetWindowRect(combo, &window);
    ::GetClientRect(combo, &client);
    // A bar kept by the box itself would make the client area narrower than the window, and a
    // horizontal one would make it shorter.
    EXPECT_EQ(client.right, window.right - window.left) << "kind " << kind;
    EXPECT_EQ(client.bottom, window.bottom - window.top) << "kind " << kind;
    ::DestroyWindow(combo);
  }
  ::DestroyWindow(parent);
}

// A closed drop-down box shows only its selected item: filling it leaves the face valid, while a change of
// the selection, of the selected item's data or of the items' count under the selection repaints it.
TEST(ComboBoxControl, RepaintsTheFaceOnlyForWhatItShows) {
  HWND parent = MakeParent();
  HWND combo = MakeControl(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, {10, 10, 200, 200}, parent, 5);
  for (auto* t : {u"b", u"d"}) Add(combo, t);
  ::SendMessageW(combo, CB_SETCURSEL, 1, 0);  // "d"
  // The steps share one combo box and depend on their order, since each index refers to the list
  // left by the steps before it.
  struct Step {
    const char* what;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool repaints;
  } steps[] = {
      {"a sorted add before the selection", CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"), false},
      {"an insert", CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"c"), false},
      {"data of an item not shown", CB_SETITEMDATA, 0, 7, false},
      {"data of the selected item", CB_SETITEMDATA, 3, 7, true},
      {"a new selection", CB_SETCURSEL, 0, 0, true},
      {"deleting an item", CB_DELETESTRING, 2, 0, true},
      {"emptying the list", CB_RESETCONTENT, 0, 0, true},
  };
  // The list starts as b, d with "d" selected. The sorted add gives a, b, d and the insert gives
  // c, a, b, d, so "d" is now item 3, which the fourth step uses. Deleting item 2 then removes "b"
  // while "c" stays selected, and still repaints.
  for (const Step& step : steps) {
    ::ValidateRect(combo, nullptr);
    ::SendMessageW(combo, step.msg, step.wParam, step.lParam);
    // With a null rectangle the call only tells whether an update region exists. The face is
    // validated before each step, so a repaint left by one step can't count for the next.
    EXPECT_EQ(::GetUpdateRect(combo, nullptr, FALSE) != FALSE, step.repaints) << step.what;
  }
  EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  ::DestroyWindow(parent);
}
