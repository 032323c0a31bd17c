// The "ListBox" control: user selection in the three modes, notifications, owner-drawn measuring and the
// LB_ERR answers.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/TestClock.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/ListBoxReplace.h"

using namespace ctltest;
using uitest::Recorder;
using mrv::ui::TestInput;

namespace {

// Checks the list box in single, multiple and extended selection, with owner-drawn measuring,
// sorted adds, and the message that rebuilds the list in one go. The helpers fill a list with
// numbered items, turn a row number into a click point and read the selection back. Tests that
// click more than once put the message clock under manual control and move it forward between
// clicks, because two clicks close together would count as a double click; they hand the clock
// back at the end. State is set and read with messages, and what the parent was told comes from
// the recorder.
HWND MakeList(HWND parent, DWORD style, int items) {
  HWND list = MakeControl(u"ListBox", style, {10, 10, 210, 170}, parent, 8);  // 10 rows of 16
  for (int i = 0; i < items; ++i) {
    // Makes one digit from the index, so at most ten items get proper names.
    std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'0' + i));
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  return list;
}

// Client point inside a row, for 16-pixel rows and a list that is not scrolled: row 3 gives y 52,
// within 48 to 63.
POINT Row(int row) { return POINT{20, row * 16 + 4}; }

std::vector<int> Selected(HWND list) {
  // A single-selection list answers LB_ERR, which is negative; it is turned into an empty result
  // instead of a huge vector size.
  int n = static_cast<int>(::SendMessageW(list, LB_GETSELCOUNT, 0, 0));
  std::vector<int> items(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) ::SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

}  // namespace

TEST(ListBoxControl, SingleSelectionNotifiesUserChangesOnly) {
  mrv::ui::TestClock::SetManual(true, 1000);
  HWND parent = MakeParent();
  HWND list = MakeList(parent, LBS_NOTIFY, 5);
  HWND quiet = MakeControl(u"ListBox", 0, {300, 10, 400, 100}, parent, 9);
  ::SendMessageW(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
  Recorder::Clear();
  EXPECT_EQ(::SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // clears, answers LB_ERR
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(Codes(parent, list).empty());
  TestInput::Click(list, Row(3));
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  mrv::ui::TestClock::Advance(1000);
  TestInput::Click(list, Row(3));  // unchanged: nothing to report
  // Moves from row 3 to row 4, a user change that is reported like a click.
  TestInput::Key(VK_DOWN);
  mrv::ui::TestClock::Advance(1000);
  TestInput::DoubleClick(list, Row(0));
  // The click on row 3 gives the focus and the first change, the repeated click nothing, Down the
  // second change. The double click selects row 0 on its first press, the third change, and then
  // reports itself.
  EXPECT_EQ(Codes(parent, list), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
  TestInput::Click(quiet, POINT{5, 5});
  // The list without LBS_NOTIFY still selects the clicked item; only the reports are missing.
  EXPECT_EQ(::SendMessageW(quiet, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Codes(parent, quiet).empty());  // no LBS_NOTIFY, no notifications
  mrv::ui::TestClock::SetManual(false);
  ::DestroyWindow(parent);
}

TEST(ListBoxControl, ExtendedAndMultipleSelection) {
  mrv::ui::TestClock::SetManual(true, 1000);
  HWND parent = MakeParent();
  HWND ext = MakeList(parent, LBS_NOTIFY | LBS_EXTENDEDSEL, 6);
  TestInput::Click(ext, Row(1));
  mrv::ui::TestClock::Advance(1000);
  TestInput::KeyDown(VK_SHIFT);
  // The plain click on row 1 set the anchor, so Shift selects everything from 1 to 3.
  TestInput::Click(ext, Row(3));
  TestInput::KeyUp(VK_SHIFT);
  EXPECT_EQ(Selected(ext), (std::vector<int>{1, 2, 3}));
  mrv::ui::TestClock::Advance(1000);
  TestInput::KeyDown(VK_CONTROL);
  // Control toggles row 2 alone and keeps the others, where a plain click would have left only row
  // 2 selected.
  TestInput::Click(ext, Row(2));
  TestInput::KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(ext), (std::vector<int>{1, 3}));
  // Index -1 addresses the whole list, so all six items become selected.
  EXPECT_EQ(::SendMessageW(ext, LB_SETSEL, TRUE, -1), LB_OKAY);
  EXPECT_EQ(::SendMessageW(ext, LB_GETSELCOUNT, 0, 0), 6);
  EXPECT_EQ(::SendMessageW(ext, LB_SETCURSEL, 0, 0), LB_ERR);  // single-selection call on a multiple list

  // In this mode a plain click toggles its row without disturbing the others, so no Control key is
  // needed.
  HWND multi = MakeControl(u"ListBox", LBS_MULTIPLESEL, {300, 10, 400, 170}, parent, 9);
  for (auto* t : {u"a", u"b", u"c"}) ::SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  mrv::ui::TestClock::Advance(1000);
  TestInput::Click(multi, Row(0));
  mrv::ui::TestClock::Advance(1000);
  TestInput::Click(multi, Row(2));
  mrv::ui::TestClock::Advance(1000);
  TestInput::Click(multi, Row(0));  // toggles off
  EXPECT_EQ(Selected(multi), (std::vector<int>{2}));

  HWND single = MakeList(parent, 0, 2);
  // Counting and setting by item belong to the multiple-selection modes, so a single-selection
  // list refuses both.
  EXPECT_EQ(::SendMessageW(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(::SendMessageW(single, LB_SETSEL, TRUE, -1), LB_ERR);
  mrv::ui::TestClock::SetManual(false);
  ::DestroyWindow(parent);
}

TEST(ListBoxControl, OwnerDrawnFixedIsMeasuredOnceAndGeometryFollows) {
  HWND parent = MakeParent();
  int measured = 0;
  // Must be installed before the list is created, because a fixed-height owner-drawn list asks for
  // its item height during creation.
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg != WM_MEASUREITEM) return std::nullopt;
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_LISTBOX));
    ++measured;
    mis->itemHeight = 20;
    return TRUE;
  });
  HWND list = MakeControl(u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {10, 10, 210, 110}, parent, 8);
  // The measurement is done, so the handler, which refers to this test's locals, is taken out.
  Recorder::SetHandler(parent, nullptr);
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 20);
  for (int i = 0; i < 8; ++i) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
  EXPECT_EQ(::SendMessageW(list, LB_SETTOPINDEX, 2, 0), LB_OKAY);
  EXPECT_EQ(::SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
  EXPECT_EQ(::SendMessageW(list, LB_SETTOPINDEX, 7, 0), LB_OKAY);
  // The list is 100 pixels high and shows five 20-pixel rows, so with 8 items the last page starts
  // at 8 - 5 = 3.
  EXPECT_EQ(::SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);  // scrolled only as far as the last page
  // Index 8 is not an item, and is refused rather than clamped as 7 was.
  EXPECT_EQ(::SendMessageW(list, LB_SETTOPINDEX, 8, 0), LB_ERR);
  RECT r{};
  EXPECT_EQ(::SendMessageW(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
  // Rectangles are relative to the scrolled view: item 4 is the second row below top item 3, so it
  // spans 20 to 40.
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_EQ(::SendMessageW(list, LB_GETITEMRECT, 8, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // y 25 falls in the second visible row, item 3 + 1 = 4. The high word is 0 inside the client
  // area; at x 500 below it becomes 1, while the nearest item is still given.
  EXPECT_EQ(::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 25)), MAKELONG(4, 0));
  EXPECT_EQ(::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(500, 25)), MAKELONG(4, 1));
  // A row height may not exceed 255, so 300 fails and the height stays 20 until the next call.
  EXPECT_EQ(::SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
  EXPECT_EQ(::SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(24, 0)), LB_OKAY);
  EXPECT_EQ(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 24);
  ::SendMessageW(list, LB_SETHORIZONTALEXTENT, 640, 0);
  EXPECT_EQ(::SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 640);
  ::DestroyWindow(parent);
}

TEST(ListBoxControl, ItemsTextDataAndOutOfRange) {
  HWND parent = MakeParent();
  HWND list = MakeList(parent, LBS_SORT, 0);
  for (auto* t : {u"b", u"C", u"a"}) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  char16_t buffer[16] = {};
  // Sorting ignores case, which gives a, b, C. The answer is the length without the terminator.
  EXPECT_EQ(::SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 1);
  EXPECT_EQ(std::u16string(buffer), u"C");
  // Starting after -1 searches from the first item, and the match ignores case.
  EXPECT_EQ(::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"c")), 2);
  ::SendMessageW(list, LB_SETCURSEL, 2, 0);
  ::SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"z"));
  // LB_INSERTSTRING puts "z" at 0 without sorting, which pushes the selected "C" from 2 to 3.
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 3);  // the selection follows its item
  ::SendMessageW(list, LB_SETITEMDATA, 3, static_cast<LPARAM>(-2));
  // The value -2 is used because -1 could not be told from LB_ERR.
  EXPECT_EQ(::SendMessageW(list, LB_GETITEMDATA, 3, 0), -2);
  // The list has four items, so these are the indexes just before the first and just after the
  // last.
  for (WPARAM bad : {static_cast<WPARAM>(-1), WPARAM{4}}) {
    EXPECT_EQ(::SendMessageW(list, LB_GETTEXT, bad, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
    EXPECT_EQ(::SendMessageW(list, LB_GETTEXTLEN, bad, 0), LB_ERR);
    EXPECT_EQ(::SendMessageW(list, LB_GETITEMDATA, bad, 0), LB_ERR);
    EXPECT_EQ(::SendMessageW(list, LB_DELETESTRING, bad, 0), LB_ERR);
    EXPECT_EQ(::SendMessageW(list, LB_GETSEL, bad, 0), LB_ERR);
  }
  // Answers the number of items left. The deleted item was the selected one, so no selection
  // remains.
  EXPECT_EQ(::SendMessageW(list, LB_DELETESTRING, 3, 0), 3);
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  ::DestroyWindow(parent);
}

// A sorted add goes after the last item that does not fold greater: among equal items after them, and in a
// list an insertion put out of order before the first item that folds greater, wherever that stands.
TEST(ListBoxControl, SortedAddFollowsTheFoldedOrderAndAListPutOutOfOrder) {
  HWND parent = MakeParent();
  HWND list = MakeList(parent, LBS_SORT, 0);
  const auto add = [&](const char16_t* text) {
    return ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  };
  // Adds twenty "D" and twenty "m" alternately, so the sort has to separate them.
  for (int i = 0; i < 40; ++i) add(i % 2 ? u"m" : u"D");
  EXPECT_EQ(add(u"d"), 20);  // after the twenty "D"s
  // 41 items are present, so index 41 is the end.
  EXPECT_EQ(add(u"M"), 41);  // at the end, after the "m"s
  EXPECT_EQ(add(u"a"), 0);
  // a, D x 20, d, m x 20, M with "0" put in the middle: out of order.
  ::SendMessageW(list, LB_INSERTSTRING, 22, reinterpret_cast<LPARAM>(u"0"));
  // A plain bisection of the 44 items would probe "0" at 22, turn right and answer 23; the
  // expected place is found only by looking from the front.
  EXPECT_EQ(add(u"1"), 0);   // before "a", the first item that folds greater
  EXPECT_EQ(add(u"zz"), 45);  // nothing folds greater: at the end
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const char16_t* text : {u"c", u"a", u"b"}) add(text);
  EXPECT_EQ(add(u"bb"), 2);  // emptied, the list is in order again
  ::DestroyWindow(parent);
}

// One message rebuilds the list: kept items keep their selection and take their new data, new items come
// unselected, the others are deleted with a notice for those with data; a bad entry changes nothing.
TEST(ListBoxControl, ReplaceItemsKeepsSelectedItemsAndDeletesTheRest) {
  HWND parent = MakeParent();
  HWND list = MakeList(parent, LBS_EXTENDEDSEL, 4);  // item 0 .. item 3
  for (int i = 0; i < 4; ++i) ::SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 10 + i);
  ::SendMessageW(list, LB_SETSEL, TRUE, 1);
  ::SendMessageW(list, LB_SETSEL, TRUE, 2);
  std::vector<ULONG_PTR> deleted;
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_DELETEITEM) deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
    return std::nullopt;
  });
  // An entry holds a text, its data and the index of an old item to keep, with -1 for a new item.
  // This one names item 1 twice; the next names index 4, past the last item 3.
  const LBREPLACEITEM twice[] = {{nullptr, 0, 1}, {nullptr, 0, 1}};
  const LBREPLACEITEM outside[] = {{nullptr, 0, 4}};
  EXPECT_EQ(::SendMessageW(list, LB_MRV_REPLACEITEMS, 2, reinterpret_cast<LPARAM>(twice)), LB_ERR);
  EXPECT_EQ(::SendMessageW(list, LB_MRV_REPLACEITEMS, 1, reinterpret_cast<LPARAM>(outside)), LB_ERR);
  EXPECT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
  EXPECT_TRUE(deleted.empty());

  // New order: a new item, then old item 2, then old item 1, with fresh data. Items 0 and 3 are
  // not named, so they are deleted.
  const LBREPLACEITEM entries[] = {{u"new", 7, -1}, {nullptr, 22, 2}, {nullptr, 11, 1}};
  EXPECT_EQ(::SendMessageW(list, LB_MRV_REPLACEITEMS, 3, reinterpret_cast<LPARAM>(entries)), 3);
  Recorder::SetHandler(parent, nullptr);
  // The notices carry the old data of items 0 and 3, 10 and 13, in list order.
  EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{10, 13}));
  char16_t buffer[16] = {};
  const std::u16string texts[] = {u"new", u"item 2", u"item 1"};
  const LRESULT datas[] = {7, 22, 11};
  for (int i = 0; i < 3; ++i) {
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), texts[i]);
    EXPECT_EQ(::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), datas[i]);
  }
  // The kept items were both selected and now stand at 1 and 2; the new item at 0 is not selected.
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
  ::DestroyWindow(parent);
}
