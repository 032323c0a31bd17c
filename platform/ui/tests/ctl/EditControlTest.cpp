// The "Edit" control: typed input against styles and limits, notifications, selection, undo and lines.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/ctl/EditControl.h"

using namespace ctltest;
using uitest::Recorder;
using mrv::ui::TestInput;

namespace {

// Exercises the edit control with simulated typing and with direct messages, and checks the text,
// the notification codes its parent recorded, and the balloon tip. The first test runs a table of
// rows like this one, which pair a style and limit with the typed text and the expected outcome;
// the others are single scenarios whose steps build on the text, caret and selection left by the
// step before. The recorder is cleared just before the action of interest, so that creation and
// set-up do not show up in the codes.
struct TypedCase {
  const char* name;
  DWORD style;
  UINT limit;  // 0: none set
  std::u16string typed;
  std::u16string expected;
  // How many EN_MAXTEXT codes are expected, one for each character the limit refuses.
  int maxTextCount;
  // Whether the control's own balloon tip is showing after the typing, as it is when ES_NUMBER
  // rejects a letter.
  bool balloon;
};

}  // namespace

TEST(EditControl, TypedInputFollowsStyleAndLimit) {
  const TypedCase cases[] = {
      {"plain", 0, 0, u"abc", u"abc", 0, false},
      {"limit 3", 0, 3, u"abcde", u"abc", 2, false},
      {"number", ES_NUMBER, 0, u"12a", u"12", 0, true},
      {"upper case", ES_UPPERCASE, 0, u"abC\u00e4", u"ABC\u00c4", 0, false},
      {"read only", ES_READONLY, 0, u"abc", u"", 0, false},
      {"password", ES_PASSWORD, 0, u"pw", u"pw", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New windows for each row keep a limit, style or balloon from reaching the next one.
    HWND parent = MakeParent();
    HWND edit = MakeControl(u"Edit", c.style | ES_AUTOHSCROLL, {10, 10, 200, 34}, parent, 100);
    if (c.limit) ::SendMessageW(edit, EM_LIMITTEXT, c.limit, 0);
    ::SetFocus(edit);
    Recorder::Clear();
    TestInput::TypeText(c.typed);
    EXPECT_EQ(Text(edit), c.expected);
    auto codes = Codes(parent, edit);
    // With limit 3, "abcde" fills up at "c"; "d" and "e" are refused one by one, which gives 2.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), c.maxTextCount);
    // The field starts empty and each accepted character reports one change, so the count equals
    // the length of the result: 2 for "12a" in a number field, 0 when read only.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_CHANGE)),
              static_cast<long>(c.expected.size()));
    mrv::ui::EditBalloonTip tip;
    // Succeeds for an edit control even when no tip is up; the shown member tells the difference.
    ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &tip));
    EXPECT_EQ(tip.shown, c.balloon);
    ::DestroyWindow(parent);
  }
}

TEST(EditControl, NotificationsInWin32Order) {
  HWND parent = MakeParent();
  HWND edit = MakeControl(u"Edit", ES_AUTOHSCROLL, {10, 10, 200, 34}, parent, 100);
  Recorder::Clear();
  ::SetWindowTextW(edit, u"abc");  // programmatic, yet Windows reports it
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_LIMITTEXT, 10, 0);
  // Only the new text is reported; setting the selection and the limit adds no codes. The
  // selection of the whole text stays for the typing below.
  EXPECT_EQ(Codes(parent, edit), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));

  Recorder::Clear();
  ::SetFocus(edit);
  TestInput::TypeText(u"x");
  ::SetFocus(parent);
  EXPECT_EQ(Codes(parent, edit), (std::vector<UINT>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
  EXPECT_EQ(Text(edit), u"x");  // typing replaced the whole selection
  ::DestroyWindow(parent);
}

TEST(EditControl, SelectionReplaceAndUndo) {
  HWND parent = MakeParent();
  HWND edit = MakeControl(u"Edit", ES_AUTOHSCROLL, {10, 10, 200, 34}, parent, 100, u"hello world");
  ::SendMessageW(edit, EM_SETSEL, 0, 5);
  ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"HELLO"));
  EXPECT_EQ(Text(edit), u"HELLO world");
  DWORD start = 0, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Replacing 0 to 5 with five units leaves an empty selection behind the inserted text, at 5.
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 5u);
  EXPECT_TRUE(::SendMessageW(edit, EM_GETMODIFY, 0, 0));
  // The TRUE passed with EM_REPLACESEL is what makes the replacement undoable.
  EXPECT_TRUE(::SendMessageW(edit, EM_CANUNDO, 0, 0));
  ::SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), u"hello world");

  // Keyboard: End, Shift+Left twice selects the last two units; Delete removes them.
  ::SetFocus(edit);
  TestInput::Key(VK_END);
  TestInput::KeyDown(VK_SHIFT);
  TestInput::Key(VK_LEFT);
  TestInput::Key(VK_LEFT);
  // Shift must be up before Delete, since Shift+Delete is the cut shortcut and would touch the
  // clipboard. The caret went from 11 to 9, so "ld" is selected.
  TestInput::KeyUp(VK_SHIFT);
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(Text(edit), u"hello wor");

  // Read-only blocks the user, not the program.
  ::SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
  TestInput::TypeText(u"zz");
  EXPECT_EQ(Text(edit), u"hello wor");
  ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"!"));
  EXPECT_EQ(Text(edit), u"hello wor!");
  ::DestroyWindow(parent);
}

TEST(EditControl, MultilineLinesAndBalloonTip) {
  HWND parent = MakeParent();
  // Line breaks count as two units: "a" is at 0, "bc" at 3 and 4, "def" at 7 to 9. The line
  // indexes below rest on these offsets.
  HWND edit = MakeControl(u"Edit", ES_MULTILINE | ES_WANTRETURN, {10, 10, 200, 50}, parent, 100, u"a\r\nbc\r\ndef");
  EXPECT_EQ(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(::SendMessageW(edit, EM_LINEINDEX, 2, 0), 7);
  EXPECT_EQ(::SendMessageW(edit, EM_LINEINDEX, 3, 0), -1);
  // This message takes a character index, not a line number: 7 lies in "def", whose length is 3.
  EXPECT_EQ(::SendMessageW(edit, EM_LINELENGTH, 7, 0), 3);
  EXPECT_EQ(::SendMessageW(edit, EM_LINEFROMCHAR, 4, 0), 1);
  // EM_GETLINE reads the buffer's first element as its capacity, here 8. It does not terminate the
  // copy, so the text is built from the returned length 2.
  char16_t line[8] = {8};
  EXPECT_EQ(::SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 2);
  EXPECT_EQ(std::u16string(line, 2), u"bc");
  EXPECT_EQ(::SendMessageW(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(line)), 0);
  ::SendMessageW(edit, EM_SETSEL, 11, 11);
  ::SetFocus(edit);
  // The text has 10 units, so the requested selection at 11 ends up at the end, and Return appends
  // a line break there.
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(Text(edit), u"a\r\nbc\r\ndef\r\n");
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);  // two of the four lines fit in 40 pixels

  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), u"", u"Value too large", TTI_NONE};
  EXPECT_TRUE(::SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)));
  mrv::ui::EditBalloonTip shown;
  ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &shown));
  EXPECT_TRUE(shown.shown);
  EXPECT_EQ(shown.text, CString(u"Value too large"));
  EXPECT_EQ(shown.icon, TTI_NONE);
  // The structure's size member is 0, which the control refuses.
  EDITBALLOONTIP bad{0, u"", u"x", TTI_NONE};
  EXPECT_FALSE(::SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&bad)));
  // The parent is not an edit control, so there is no tip state to return.
  EXPECT_FALSE(mrv::ui::GetEditBalloonTip(parent, &shown));
  ::DestroyWindow(parent);
}

TEST(EditControl, CopyCutAndPasteThroughTheClipboard) {
  HWND parent = MakeParent();
  HWND from = MakeControl(u"Edit", ES_AUTOHSCROLL, {10, 10, 200, 34}, parent, 100, u"alpha beta");
  HWND to = MakeControl(u"Edit", ES_AUTOHSCROLL, {10, 40, 200, 64}, parent, 101, u"[]");
  HWND secret = MakeControl(u"Edit", ES_PASSWORD, {10, 70, 200, 94}, parent, 102, u"hidden");
  ::SendMessageW(from, EM_SETSEL, 6, 10);
  ::SendMessageW(from, WM_CUT, 0, 0);
  EXPECT_EQ(Text(from), u"alpha ");
  ::SendMessageW(secret, EM_SETSEL, 0, -1);
  ::SendMessageW(secret, WM_COPY, 0, 0);  // refused: the clipboard still holds "beta"
  ::SendMessageW(to, EM_SETSEL, 1, 1);
  Recorder::Clear();
  ::SendMessageW(to, WM_PASTE, 0, 0);
  // The caret stood at 1, between the brackets. Getting "beta" also shows that the copy from the
  // password field left the clipboard alone.
  EXPECT_EQ(Text(to), u"[beta]");
  EXPECT_EQ(Codes(parent, to), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  ::SendMessageW(to, EM_SETREADONLY, TRUE, 0);
  ::SendMessageW(to, WM_PASTE, 0, 0);
  // Unlike EM_REPLACESEL, WM_PASTE counts as user input and is refused by a read-only field.
  EXPECT_EQ(Text(to), u"[beta]");
  ::DestroyWindow(parent);
}
