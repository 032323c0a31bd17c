// The char16_t wide run-time: parsing in the "C" locale, swscanf, checked copies, searches, the
// swprintf buffer conventions and _wsplitpath_s.
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "base/WideCrt.h"

namespace {
// Turns the wide text into UTF-8 so that a failed check names its table row in readable form.
std::string U8(const char16_t* s) { return CString(s).ToUtf8(); }
}  // namespace

TEST(swscanf, ReadsTheLeadingNumberAndLeavesTheTargetWhenThereIsNone) {
  struct Case {
    const char16_t* text;
    // 1 means a number was stored, 0 that the text does not start with one, and -1 that the input
    // ended before anything could be converted.
    int result;
    double value;  // 99 = untouched
  } cases[] = {
      {u"  12,5x", 1, 12.0}, {u"", -1, 99},      {u"   ", -1, 99},    {u"-7abc", 1, -7.0},
      {u"1e3", 1, 1000.0},   {u"1,5", 1, 1.0},   {u"abc", 0, 99},     {u".5", 1, 0.5},
      {u"+2.25", 1, 2.25},   {u"1e", 1, 1.0},    {u"\t-0.125", 1, -0.125},
  };
  for (const Case& c : cases) {
    double value = 99;
    // Parsing stops at the first character that cannot continue the number: "1,5" gives 1, and
    // "1e" gives 1 because the exponent has no digits. The reset to 99 before each row exposes a
    // write where there was no number.
    EXPECT_EQ(swscanf(c.text, u"%lf", &value), c.result) << U8(c.text);
    EXPECT_EQ(value, c.value) << U8(c.text);
  }
}

TEST(swscanf, ConversionsSizesAndLiterals) {
  int a = 0, b = 0;
  EXPECT_EQ(swscanf(u"3, 4", u"%d,%d", &a, &b), 2);
  EXPECT_EQ(a + b, 7);
  // The comma in the format does not match the semicolon, so scanning stops after the first
  // number.
  EXPECT_EQ(swscanf(u"3;4", u"%d,%d", &a, &b), 1);

  char16_t word[8] = {};
  int n = 0;
  // The width 7 leaves room for the terminator in the eight-character buffer.
  EXPECT_EQ(swscanf(u"  abc 5", u"%7s %d", word, &n), 2);
  EXPECT_EQ(std::u16string(word), u"abc");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(swscanf(u"abcdefghij", u"%3s", word), 1);
  EXPECT_EQ(std::u16string(word), u"abc");

  char16_t part[8] = {};
  // Unlike %s, a set in brackets accepts spaces, so "ab c" is read whole, up to the semicolon.
  EXPECT_EQ(swscanf(u"ab c;5", u"%7[^;];%d", part, &n), 2);
  EXPECT_EQ(std::u16string(part), u"ab c");
  EXPECT_EQ(n, 5);

  long long big = 0;
  unsigned u = 0;
  short s = 0;
  float f = 0;
  int hex = 0, consumed = 0;
  // %n stores the number of characters read so far, here all 26, but is not counted in the result,
  // which stays at 5. The first number is 2 to the power 40, so %lld has to write more than 32
  // bits.
  EXPECT_EQ(swscanf(u"1099511627776 42 -3 2.5 ff", u"%lld %u %hd %f %x%n", &big, &u, &s, &f, &hex, &consumed), 5);
  EXPECT_EQ(big, 1LL << 40);
  EXPECT_EQ(u, 42u);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(hex, 255);
  EXPECT_EQ(consumed, 26);

  // The star reads a number without storing or counting it, so the single target receives the 2.
  EXPECT_EQ(swscanf(u"1 2", u"%*d %d", &a), 1);
  EXPECT_EQ(a, 2);
  char16_t ch = 0;
  // %c does not skip white space, so it takes the leading blank.
  EXPECT_EQ(swscanf(u" x", u"%c", &ch), 1);
  EXPECT_EQ(ch, u' ');
  char narrow[8] = {};
  // %S stores narrow text in UTF-8: the first letter takes two bytes, so two characters fill three
  // bytes plus the terminator.
  EXPECT_EQ(swscanf(u"\u00D8l", u"%7S", narrow), 1);
  EXPECT_STREQ(narrow, "\xC3\x98l");
  EXPECT_EQ(swscanf(u"100%", u"%d%%", &a), 1);
}

TEST(_wtoi, LeadingIntegerTable) {
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {
      {u" 42abc", 42}, {u"-7", -7},           {u"+3", 3},           {u"abc", 0},
      {u"", 0},        {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN}, {u"\t\n 12", 12},
      {u"1.9", 1},     {u"- 5", 0},           {u"0x10", 0},
  };
  // Values out of range stop at INT_MAX or INT_MIN. "- 5" gives 0 because a digit must follow the
  // sign directly, and "0x10" gives 0 because decimal parsing ends at the x.
  for (const Case& c : cases) EXPECT_EQ(_wtoi(c.text), c.value) << U8(c.text);
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(_wtol(u"-2147483648"), INT_MIN);
}

TEST(wcstol, BasesAndEnd) {
  struct Case {
    const char16_t* text;
    int base;
    long value;
    // Counted from the start of the text, with leading blanks included: "  -5" uses 4. Without a
    // number it is 0.
    int used;
  } cases[] = {
      {u"0x1A", 16, 26, 4}, {u"1A", 16, 26, 2}, {u"077", 0, 63, 3},   {u"0x", 16, 0, 1},
      {u"12abc", 10, 12, 2}, {u"  -5", 10, -5, 4}, {u"z", 36, 35, 1}, {u"abc", 10, 0, 0},
      {u"11", 1, 0, 0},     {u"4294967296", 10, INT_MAX, 10},
  };
  for (const Case& c : cases) {
    char16_t* end = nullptr;
    // Base 0 takes the base from the prefix, so "077" is octal, 7 * 8 + 7 = 63. "0x" without
    // digits yields only its 0, and base 1 is invalid and reads nothing. 4294967296 stops at
    // INT_MAX, as long is 32 bits on Windows, yet all ten digits are consumed.
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << U8(c.text);
    EXPECT_EQ(end - c.text, c.used) << U8(c.text);
  }
}

TEST(wcstod, LongestNumberInTheCLocale) {
  struct Case {
    const char16_t* text;
    double value;
    int used;
  } cases[] = {
      {u"3.5kg", 3.5, 3}, {u"abc", 0.0, 0},  {u"  -1e-2", -0.01, 7}, {u"1e", 1.0, 1},
      {u"12,5", 12.0, 2}, {u"0x10", 16.0, 4}, {u"", 0.0, 0},        {u"\u00D85", 0.0, 0},
  };
  for (const Case& c : cases) {
    char16_t* end = nullptr;
    EXPECT_DOUBLE_EQ(wcstod(c.text, &end), c.value) << U8(c.text);
    // The end pointer shows how far parsing got: "12,5" stops after 2 characters, at the comma,
    // while "0x10" is read whole as hexadecimal 16.
    EXPECT_EQ(end - c.text, c.used) << U8(c.text);
  }
  EXPECT_TRUE(std::isinf(wcstod(u"1e999", nullptr)));
  EXPECT_DOUBLE_EQ(_wtof(u" 2.5 m"), 2.5);
}

TEST(wcscpy_s, CheckedCopies) {
  char16_t small[4] = u"old";
  EXPECT_EQ(wcscpy_s(small, 4, u"abc"), 0);
  EXPECT_EQ(std::u16string(small), u"abc");
  // "abcd" needs five places with its terminator and there are four. On this error the target
  // becomes empty instead of holding a cut text.
  EXPECT_EQ(wcscpy_s(small, 4, u"abcd"), ERANGE);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(wcscpy_s(small, 4, nullptr), EINVAL);
  EXPECT_EQ(wcscpy_s(nullptr, 4, u"a"), EINVAL);

  EXPECT_EQ(wcsncpy_s(small, 4, u"abcdef", 2), 0);
  EXPECT_EQ(std::u16string(small), u"ab");
  // _TRUNCATE asks for as much as fits: three characters and the terminator, reported as
  // STRUNCATE. A plain count of 5, as below, is an error that empties the target.
  EXPECT_EQ(wcsncpy_s(small, 4, u"abcdef", _TRUNCATE), STRUNCATE);
  EXPECT_EQ(std::u16string(small), u"abc");
  EXPECT_EQ(wcsncpy_s(small, 4, u"abcdef", 5), ERANGE);
  EXPECT_EQ(small[0], 0);

  char16_t buffer[6] = u"ab";
  EXPECT_EQ(wcscat_s(buffer, 6, u"cd"), 0);
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  // "abcd" and "ef" with a terminator need 7 places of 6. The error also discards the text that
  // was there before.
  EXPECT_EQ(wcscat_s(buffer, 6, u"ef"), ERANGE);
  EXPECT_EQ(buffer[0], 0);
}

TEST(wcschr, SearchesAndComparisons) {
  const char16_t* text = u"a\\b\\c.d";
  EXPECT_EQ(wcschr(text, u'\\') - text, 1);
  EXPECT_EQ(wcsrchr(text, u'\\') - text, 3);
  EXPECT_EQ(wcschr(text, u'x'), nullptr);
  // Searching for 0 finds the terminator, so the offset equals the length, 7.
  EXPECT_EQ(wcschr(text, 0) - text, 7);
  EXPECT_EQ(wcsstr(text, u"c.") - text, 4);
  EXPECT_EQ(wcsstr(text, u""), text);
  EXPECT_EQ(wcsstr(text, u"zz"), nullptr);
  EXPECT_EQ(wcslen(text), 7u);
  EXPECT_LT(wcscmp(u"B", u"a"), 0);
  EXPECT_EQ(wcsncmp(u"abX", u"abY", 2), 0);
  EXPECT_EQ(_wcsicmp(u"\u00C4BC", u"\u00E4bc"), 0);
  // Ignoring case puts b after a, whereas wcscmp above puts the capital B before a, by code value.
  EXPECT_GT(_wcsicmp(u"B", u"a"), 0);
  EXPECT_EQ(towlower(u'\u00D8'), u'\u00F8');
  EXPECT_EQ(towupper(u'a'), u'A');
}

TEST(swprintf, BufferConventions) {
  char16_t buffer[6];
  EXPECT_EQ(swprintf(buffer, 6, u"%d-%s", 12, u"ab"), 5);
  EXPECT_EQ(std::u16string(buffer), u"12-ab");
  // "123.46" needs seven places with its terminator. The result is -1, and the first five
  // characters remain.
  EXPECT_EQ(swprintf(buffer, 6, u"%.2f", 123.456), -1);
  EXPECT_EQ(std::u16string(buffer), u"123.4");  // cut, terminated

  char16_t exact[4] = {u'x', u'x', u'x', u'x'};
  // The count is 3 although the array has 4 places, so the untouched last x shows that nothing was
  // written past the count.
  EXPECT_EQ(_snwprintf(exact, 3, u"%d", 123), 3);  // fills the buffer: no terminator, as on Windows
  EXPECT_EQ(exact[3], u'x');
  EXPECT_EQ(_snwprintf(exact, 3, u"%d", 12345), -1);
  EXPECT_EQ(_snwprintf(exact, 4, u"ab"), 2);
  EXPECT_EQ(std::u16string(exact), u"ab");
}

TEST(_wsplitpath_s, Parts) {
  struct Case {
    const char16_t* path;
    const char16_t *drive, *dir, *name, *ext;
  } cases[] = {
      {u"C:\\x\\y.z", u"C:", u"\\x\\", u"y", u".z"},
      {u"a.b\\c", u"", u"a.b\\", u"c", u""},
      {u"/home/u/f.tar.gz", u"", u"/home/u/", u"f.tar", u".gz"},
      {u"name", u"", u"", u"name", u""},
      {u"dir/", u"", u"dir/", u"", u""},
      {u"..\\x", u"", u"..\\", u"x", u""},
      {u"Book.XLSX", u"", u"", u"Book", u".XLSX"},
  };
  for (const Case& c : cases) {
    char16_t drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    // The directory ends at the last separator of either kind, and the extension starts at the
    // last dot after it. So "a.b\\c" has no extension, and "f.tar.gz" splits into "f.tar" and
    // ".gz".
    ASSERT_EQ(_wsplitpath_s(c.path, drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT), 0);
    EXPECT_EQ(std::u16string(drive), c.drive) << U8(c.path);
    EXPECT_EQ(std::u16string(dir), c.dir) << U8(c.path);
    EXPECT_EQ(std::u16string(name), c.name) << U8(c.path);
    EXPECT_EQ(std::u16string(ext), c.ext) << U8(c.path);
  }
  char16_t ext[8];
  // A null buffer with size 0 skips that part; a null buffer with a nonzero size, as in the last
  // call, is invalid.
  EXPECT_EQ(_wsplitpath_s(u"a/b.xlsx", nullptr, 0, nullptr, 0, nullptr, 0, ext, 8), 0);
  EXPECT_EQ(std::u16string(ext), u".xlsx");
  char16_t tiny[3];
  // ".xlsx" needs six places with its terminator and there are three, so the call fails and leaves
  // the buffer empty.
  EXPECT_EQ(_wsplitpath_s(u"a/b.xlsx", nullptr, 0, nullptr, 0, nullptr, 0, tiny, 3), ERANGE);
  EXPECT_EQ(tiny[0], 0);
  EXPECT_EQ(_wsplitpath_s(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, tiny, 3), EINVAL);
  EXPECT_EQ(_wsplitpath_s(u"a", nullptr, 5, nullptr, 0, nullptr, 0, tiny, 3), EINVAL);
}

TEST(swscanf, SameNumbersUnderDecimalCommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text this pointer leads
  // to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* used = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name)) {
      used = name;
      break;
    }
  }
  // Skipping here needs no restore, since a failed setlocale leaves the locale as it was.
  if (!used) GTEST_SKIP() << "no decimal-comma locale installed";
  double value = 0;
  // The checks from here on use EXPECT, which carries on after a failure, so the restore at the
  // end is always reached.
  EXPECT_EQ(swscanf(u"1.5", u"%lf", &value), 1);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(swscanf(u"2,5", u"%lf", &value), 1);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(wcstod(u"0.25", nullptr), 0.25);
  EXPECT_EQ(_wtof(u"7,5"), 7.0);
  std::setlocale(LC_ALL, before.c_str());
}

TEST(swscanf_s, BufferSizesFollowTextTargets) {
  double value = 99;
  EXPECT_EQ(swscanf_s(u" 12,5", u"%lf", &value), 1);
  EXPECT_EQ(value, 12.0);
  char16_t word[4];
  int n = 0;
  // Each text target is followed by its size in characters, passed as an unsigned value; number
  // targets take none.
  EXPECT_EQ(swscanf_s(u"abc 7", u"%s %d", word, 4u, &n), 2);
  EXPECT_EQ(std::u16string(word), u"abc");
  EXPECT_EQ(n, 7);
  // "abcd" does not fit in four places with its terminator, so the conversion fails, nothing is
  // counted and the buffer is emptied.
  EXPECT_EQ(swscanf_s(u"abcd 7", u"%s %d", word, 4u, &n), 0);
  EXPECT_EQ(word[0], 0);
  char16_t ch = 0;
  EXPECT_EQ(swscanf_s(u"x", u"%c", &ch, 1u), 1);
  EXPECT_EQ(ch, u'x');
}
