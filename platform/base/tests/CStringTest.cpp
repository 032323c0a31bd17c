// CString: lengths in UTF-16 units, search, editing, trimming, tokenizing, buffers, resources and
// the UTF-8 borders.
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CString.h"

TEST(CString, LengthCountsUtf16Units) {
  EXPECT_EQ(CString().GetLength(), 0);
  // The cast picks the pointer constructor; a null pointer counts as empty text.
  EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)).GetLength(), 0);
  // The clef lies outside the 16-bit range and takes a surrogate pair, so the units are 1 + 2 + 1
  // = 4 and the "b" sits at index 3, not 2.
  const CString clef(u"a\U0001D11Eb");
  EXPECT_EQ(clef.GetLength(), 4);
  EXPECT_EQ(clef.Find(u'b'), 3);
  EXPECT_EQ(CString(u'x', 3), u"xxx");
  EXPECT_EQ(CString(u"abcdef", 3), u"abc");
  EXPECT_THROW(CString(u"abc", -1), std::invalid_argument);
}

TEST(CString, SearchTable) {
  // Useful positions: backslashes at 2 and 9, dots at 6 and 14, "name" at 10 and the bar at 18.
  const CString s(u"C:\\dir.v2\\name.ext|x");
  EXPECT_EQ(s.Find(u'\\'), 2);
  EXPECT_EQ(s.Find(u'\\', 3), 9);
  // A start outside the text, past the end or negative, finds nothing; it is not clamped to the
  // nearest valid position.
  EXPECT_EQ(s.Find(u'\\', 100), -1);
  EXPECT_EQ(s.Find(u'\\', -1), -1);
  EXPECT_EQ(s.Find(u"name"), 10);
  EXPECT_EQ(s.Find(u"name", 11), -1);
  EXPECT_EQ(s.Find(u""), 0);
  EXPECT_EQ(s.ReverseFind(u'\\'), 9);
  EXPECT_EQ(s.ReverseFind(u'.'), 14);
  EXPECT_EQ(s.ReverseFind(u'#'), -1);
  // The result is the earliest position in the text of any listed character. The dot at 6 wins
  // over the bar at 18 although the bar is listed first.
  EXPECT_EQ(s.FindOneOf(u"|."), 6);
  EXPECT_EQ(s.FindOneOf(u""), -1);
}

TEST(CString, SubstringsClampToTheText) {
  const CString s(u"abcdef");
  EXPECT_EQ(s.Left(2), u"ab");
  EXPECT_EQ(s.Left(-1), u"");
  EXPECT_EQ(s.Left(99), u"abcdef");
  EXPECT_EQ(s.Mid(4), u"ef");
  // A negative start is moved to 0 but the count stays 2, giving "ab"; the count is not reduced by
  // the part that lay before the text.
  EXPECT_EQ(s.Mid(-2, 2), u"ab");
  EXPECT_EQ(s.Mid(2, 99), u"cdef");
  EXPECT_EQ(s.Mid(9), u"");
  EXPECT_EQ(s.Right(2), u"ef");
  EXPECT_EQ(s.Right(99), u"abcdef");
  // The argument is a set, so its order does not matter. Both span calls stop at "d", one because
  // it is missing from the set and the other because it is in it.
  EXPECT_EQ(s.SpanIncluding(u"bca"), u"abc");
  EXPECT_EQ(s.SpanExcluding(u"dx"), u"abc");
}

TEST(CString, Editing) {
  CString s(u"0123456");
  // Delete and Insert return the new length, not the number of units changed. "23456" loses
  // everything from index 3 and returns 3; a start past the end changes nothing and also returns
  // 3.
  EXPECT_EQ(s.Delete(0, 2), 5);
  EXPECT_EQ(s, u"23456");
  EXPECT_EQ(s.Delete(3, 99), 3);
  EXPECT_EQ(s.Delete(7), 3);
  EXPECT_EQ(s.Insert(0, u"0"), 4);
  // An insert position past the end is clamped, so the character is appended.
  EXPECT_EQ(s.Insert(99, u'!'), 5);
  EXPECT_EQ(s, u"0234!");

  CString q(u"\"C:\\a\\b\"");
  // Unlike Delete, Remove and Replace return how many matches they handled.
  EXPECT_EQ(q.Remove(u'"'), 2);
  EXPECT_EQ(q.Replace(u'\\', u'/'), 2);
  EXPECT_EQ(q, u"C:/a/b");

  CString number(u"1.5;2.5");
  EXPECT_EQ(number.Replace(u".", u","), 2);
  EXPECT_EQ(number, u"1,5;2,5");
  CString tpl(u"<1>x<1>");
  EXPECT_EQ(tpl.Replace(u"<1>", u"/path/<1>"), 2);  // replacement text is not searched again
  EXPECT_EQ(tpl, u"/path/<1>x/path/<1>");
  // An empty search text matches nothing, while a null replacement counts as empty text and so
  // deletes each match.
  EXPECT_EQ(tpl.Replace(u"", u"z"), 0);
  EXPECT_EQ(tpl.Replace(u"x", nullptr), 1);

  // Built up step by step: "a" after the cut, then "Z", "!", "?", and the first two units of
  // "12345", six units in all.
  CString t(u"abc");
  t.Truncate(1);
  t += u"Z";
  t += u'!';
  t.AppendChar(u'?');
  t.Append(u"12345", 2);
  EXPECT_EQ(t, u"aZ!?12");
  EXPECT_EQ(CString(u"abc").MakeReverse(), u"cba");
  t.SetAt(0, u'A');
  EXPECT_EQ(t.GetAt(0), u'A');
  // Index 6 equals the length, so it is already out of range; the terminator cannot be reached
  // through GetAt.
  EXPECT_THROW(t.GetAt(6), std::out_of_range);
  EXPECT_THROW(t.SetAt(-1, u'x'), std::out_of_range);
}

TEST(CString, TrimUsesTheWhitespaceSet) {
  CString s(u" \t\f\v\n\r x y \r\n");
  // Trimming changes the object it is called on, so each line works on a temporary copy and s
  // keeps its whitespace for the next one.
  EXPECT_EQ(CString(s).Trim(), u"x y");
  EXPECT_EQ(CString(s).TrimLeft(), u"x y \r\n");
  EXPECT_EQ(CString(s).TrimRight(), u" \t\f\v\n\r x y");
  EXPECT_EQ(CString(u"\u00A0x").Trim(), u"\u00A0x");  // no-break space is not in the set
  EXPECT_EQ(CString(u"--x--").Trim(u'-'), u"x");
  // The argument is a set of characters rather than a prefix, so "ab" is cut from the left and
  // "ba" from the right.
  EXPECT_EQ(CString(u"ab0xba").Trim(u"ab"), u"0x");
  EXPECT_EQ(CString(u"   ").Trim(), u"");
}

TEST(CString, TokenizeSkipsDelimiterRuns) {
  struct Case {
    const char16_t* text;
    const char16_t* delimiters;
    std::vector<std::u16string> tokens;
  } cases[] = {
      {u"5;;7", u";", {u"5", u"7"}},
      {u";;a;b c;;", u"; ", {u"a", u"b", u"c"}},
      {u"", u";", {}},
      {u";;;", u";", {}},
      {u"one", u";", {u"one"}},
      {u"whole text", u"", {u"whole text"}},
  };
  for (const Case& c : cases) {
    const CString s(c.text);
    std::vector<std::u16string> got;
    // All progress is kept in pos, which Tokenize moves forward. It becomes -1 on the call that
    // finds no further token, not on the one that returns the last, so the loop must test pos and
    // not the token.
    int pos = 0;
    for (CString token = s.Tokenize(c.delimiters, pos); pos != -1; token = s.Tokenize(c.delimiters, pos)) {
      got.push_back(token.str());
      // A Tokenize that stopped advancing pos would loop forever; the cap turns that into a
      // failure.
      ASSERT_LE(got.size(), 10u) << "tokenizing never ends";
    }
    EXPECT_EQ(got, c.tokens) << s.ToUtf8();
  }
  // A negative start is treated as already finished: an empty token comes back and pos is set to
  // -1.
  int pos = -5;
  EXPECT_EQ(CString(u"a").Tokenize(u";", pos), u"");
  EXPECT_EQ(pos, -1);
}

TEST(CString, CaseChanges) {
  EXPECT_EQ(CString(u"\u00C4BC \u00D8 \u0394").MakeLower(), u"\u00E4bc \u00F8 \u03B4");
  // The sharp s has no one-unit capital in the usual case mapping, so it stays as it is and the
  // length does not change.
  EXPECT_EQ(CString(u"\u00E4bc \u00DF \u00F8").MakeUpper(), u"\u00C4BC \u00DF \u00D8");
  EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
  // Plain comparison goes by unit value, where "B" (0x42) is below "a" (0x61). Ignoring case
  // reverses the result.
  EXPECT_LT(CString(u"B").Compare(u"a"), 0);
  EXPECT_GT(CString(u"B").CompareNoCase(u"a"), 0);

  // The map sorts with the string's own ordering. The keys come out by unit value, with capital
  // "B" before "a" and the accented letter last, not in dictionary order.
  std::map<CString, int> ordered{{u"b", 1}, {u"B", 2}, {u"a", 3}, {u"\u00C4", 4}};
  std::vector<std::u16string> keys;
  for (const auto& [k, v] : ordered) keys.push_back(k.str());
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"B", u"a", u"b", u"\u00C4"}));
}

TEST(CString, BufferRoundTrip) {
  CString s(u"ab");
  char16_t* buffer = s.GetBuffer(10);
  buffer[2] = u'c';
  // ReleaseBuffer(-1) finds the length by looking for the terminator, so it must be written by
  // hand after the third unit.
  buffer[3] = 0;
  s.ReleaseBuffer(-1);
  EXPECT_EQ(s, u"abc");

  buffer = s.GetBuffer(4);
  buffer[0] = u'x';
  // An explicit length needs no terminator: the buffer holds "xbc" and the text is cut to its
  // first two units.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"xb");

  // Here the length is set to 3 before writing, so the new last unit already belongs to the text
  // and only has to be filled in.
  buffer = s.GetBufferSetLength(3);
  buffer[2] = u'z';
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"xbz");

  // Asking for less room than the text uses does not shorten it, so all three units are still
  // there after the release.
  s.GetBuffer(2);
  s.ReleaseBuffer(99);  // never beyond what was handed out
  EXPECT_EQ(s, u"xbz");
}

// Assigning a view reuses the text's storage, so a view of the text itself must survive the copy.
TEST(CString, AssignsAViewOfItself) {
  CString s(u"a longer text than fits inline");
  // The view points into the storage about to be written, and its source starts two units after
  // the destination, so the ranges overlap.
  s = s.view().substr(2, 6);
  EXPECT_EQ(s, u"longer");
  s = s.view().substr(0, 6);
  EXPECT_EQ(s, u"longer");
  s = std::u16string_view(u"grown well beyond the old length");
  EXPECT_EQ(s, u"grown well beyond the old length");
  // A default view has a null data pointer as well as zero length, and assigning it must simply
  // empty the text.
  s = std::u16string_view();
  EXPECT_TRUE(s.IsEmpty());
}

// Units taken from a byte block (the archive reader's): whatever the text held before, shorter or longer,
// inline or on the heap, it ends up exactly the units given; an odd address is no obstacle.
TEST(CString, AssignUnitsReplacesTheText) {
  const std::u16string longText(40, u'w');
  // Room for the longest case of 40 units plus one spare byte for the shifted copy. The alignment
  // guarantees that offset 0 is even and offset 1 is odd, so both kinds of address are tested.
  alignas(2) unsigned char block[2 * 40 + 1] = {};
  struct Case {
    const char16_t* before;
    int reserved;
    std::u16string_view after;
  } cases[] = {
      {u"", 0, u"Cut"},                            // grows within the inline storage
      {u"Cut", 0, u"Weld bead and more"},          // grows beyond it
      {u"Weld bead and more", 0, u"Bend 12"},      // shrinks in the storage it has
      {u"Hole 3", 0, u"Plate4"},                   // the same length
      {u"Bend 12", 20, u"Bend 12 and more"},       // grows within the storage it has
      {u"Plate", 0, u""},                          // empty
      {u"Plate", 0, longText},                     // long: copied by the library
  };
  for (const Case& c : cases) {
    for (size_t offset : {0, 1}) {
      // The bytes are copied with memcpy because storing char16_t values directly at an odd
      // address would be undefined behaviour.
      std::memcpy(block + offset, c.after.data(), c.after.size() * sizeof(char16_t));
      CString text(c.before);
      text.Preallocate(c.reserved);
      // The count is in units, not bytes, while the source is a plain byte address.
      text.AssignUnits(block + offset, static_cast<int>(c.after.size()));
      EXPECT_EQ(text.view(), c.after) << "offset " << offset;
      // Comparing views does not look past the length, so the terminator is checked separately;
      // code that reads GetString() as C text depends on it.
      EXPECT_EQ(text.GetString()[text.GetLength()], u'\0');
    }
  }
}

TEST(CString, Concatenation) {
  const CString a(u"a");
  EXPECT_EQ(a + u"b" + u'c', u"abc");
  EXPECT_EQ(u"x" + a, u"xa");
  EXPECT_EQ(u'y' + a, u"ya");
  EXPECT_TRUE(u"a" == a);
  EXPECT_TRUE(a != u"b");
  EXPECT_TRUE(a == static_cast<const char16_t*>(u"a"));
  // In comparisons a null pointer stands for empty text: it differs from "a" and equals an empty
  // CString.
  EXPECT_FALSE(a == static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(CString() == static_cast<const char16_t*>(nullptr));
}

namespace {
// Knows a single id and leaves out untouched for others, so the caller must go by the return
// value.
bool TestLoader(UINT id, std::u16string& out) {
  if (id != 101) return false;
  out = u"Cost";
  return true;
}
}  // namespace

TEST(CString, LoadStringThroughTheInstalledLoader) {
  CString s(u"old");
  // The loader is static and shared by all strings, so the installed one is saved here and put
  // back at the end for the tests that follow.
  const CString::StringLoader installed = CString::GetStringLoader();
  CString::SetStringLoader(nullptr);
  // With no loader installed the call fails and also empties the text, so the "old" value cannot
  // be mistaken for a loaded one.
  EXPECT_FALSE(s.LoadString(101));
  EXPECT_TRUE(s.IsEmpty());
  CString::SetStringLoader(&TestLoader);
  EXPECT_TRUE(s.LoadString(101));
  EXPECT_EQ(s, u"Cost");
  EXPECT_FALSE(s.LoadString(102));
  CString::SetStringLoader(installed);
}

TEST(CString, Utf8Borders) {
  EXPECT_EQ(CString::FromUtf8("\xC3\x98l \xF0\x9D\x84\x9E"), u"\u00D8l \U0001D11E");
  EXPECT_EQ(CString(u"\u00D8l \U0001D11E").ToUtf8(), "\xC3\x98l \xF0\x9D\x84\x9E");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape. The invalid byte becomes one replacement character and the text after it survives.
  EXPECT_EQ(CString::FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  // A high surrogate without its partner has no UTF-8 form, so it is written as the three bytes of
  // the replacement character.
  EXPECT_EQ(CString(u"a\xD800").ToUtf8(), "a\xEF\xBF\xBD");
  // The view carries its own length, so the zero byte in the middle counts as a character and does
  // not end the text.
  EXPECT_EQ(CString::FromUtf8(std::string_view("a\0b", 3)).GetLength(), 3);
}
