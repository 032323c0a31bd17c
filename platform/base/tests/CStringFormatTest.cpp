// CString::Format: the printf dialect table, run in the "C" locale and again under a decimal-comma
// locale, plus the C varargs form and the argument mismatches that must not crash.
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CString.h"

namespace {

// Formats through the variadic template, where argument types are known to the compiler, and
// returns UTF-8 so that rows can be compared with ordinary narrow literals and printed on failure.
template <class... Args>
std::string Fmt(const char16_t* format, const Args&... args) {
  CString s;
  s.Format(format, args...);
  return s.ToUtf8();
}

// Holds the finished text, not the format and arguments, because each row has different argument
// types and could not share one struct otherwise.
struct Row {
  std::string got;
  const char* want;
  int line;
};
// This has to be a macro: __LINE__ expands where the row is written, so a failure message points
// at the row rather than at the loop that checks it.
#define ROW(want, ...) Row{Fmt(__VA_ARGS__), want, __LINE__}

// Formatting happens while the vector is being built. Each call therefore formats again under the
// locale in force at that moment, and caching the result would defeat the locale test.
std::vector<Row> FormatTable() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Some rows rest on arithmetic. "%hd" keeps 16 bits, so 70000 gives 70000 - 65536 = 4464 and
  // 65535 gives -1. A negative "*" width means left alignment, so -5 pads 42 on the right. Ties go
  // to the even digit, so 2.5 gives 2 and 3.5 gives 4, while 2.675 is stored slightly below its
  // decimal text and gives 2.67. A double passed to "%d" is cut toward zero: 2.9 gives 2 and -3.7
  // gives -3.
  return {
      // integers
      ROW("42", u"%d", 42),
      ROW("-7", u"%i", -7),
      ROW("4294967295", u"%u", -1),
      ROW("ff|FF|0xff|0XFF", u"%x|%X|%#x|%#X", 255, 255, 255, 255),
      ROW("10|010|0", u"%o|%#o|%#x", 8, 8, 0),
      ROW("ffffffff", u"%x", -1),
      ROW("-1", u"%d", 0xFFFFFFFFu),
      ROW("   42|42   |-0042|+5| 5|007", u"%5d|%-5d|%05d|%+d|% d|%.3d", 42, 42, -42, 5, 5, 7),
      ROW("", u"%.d", 0),
      ROW("|5|   ", u"|%.d|%.0d%3.d", 5, 0, 0),
      ROW("123456789|4000000000", u"%ld|%lu", 123456789L, 4000000000UL),
      ROW("-9223372036854775808", u"%lld", std::numeric_limits<long long>::min()),
      ROW("1099511627776|18446744073709551615", u"%I64d|%I64u", 1LL << 40, ~0ULL),
      ROW("ffffffffffffffff", u"%I64x", -1LL),
      ROW("17|18|1.500000|07", u"%I32i|%I32d|%I32f|%02ld", 17, 18, 1.5, 7L),
      ROW("4464|-1", u"%hd|%hd", 70000, 65535),
      ROW("   42|42   |42   ", u"%*d|%-*d|%*d", 5, 42, 5, 42, -5, 42),
      // fixed
      ROW("1.500000|3.000000", u"%f|%lf", 1.5, 3.0),
      ROW("0.10000|0.6667|0.333333333", u"%.5lf|%0.4f|%.9f", 0.1, 2.0 / 3, 1.0 / 3),
      ROW("2|4|0|-2", u"%.0f|%.0f|%.0f|%.0f", 2.5, 3.5, 0.5, -2.5),
      ROW("2.67|1.00|0.12", u"%.2f|%.2f|%.2f", 2.675, 1.005, 0.125),
      ROW("3.14|3.1416", u"%.*f|%.*lf", 2, 3.14159, 4, 3.14159),
      ROW("  -3.142|-003.142|+2.0|2.|-3.142  ", u"%8.3f|%08.3f|%+.1f|%#.0f|%-8.3f", -3.14159, -3.14159, 2.0,
          2.0, -3.14159),
      ROW("0.000000001|-0.000000", u"%.9f|%f", 1e-9, -0.0),
      ROW("100000000000000000000.000000", u"%f", 1e20),
      ROW("2.000000|7.000000", u"%f|%f", 2, 7u),
      ROW("0.500000", u"%f", 0.5f),
      // exponent forms: never fewer than two exponent digits
      ROW("1.234560e+05|1.500000E+05|1.50E+05", u"%e|%E|%.2E", 123456.0, 150000.0, 150000.0),
      ROW("1.000000E-09|1.234560E+05|0.000e+00|1.000000e+100", u"%E|%E|%.3e|%e", 1e-9, 123456.0, 0.0, 1e100),
      ROW("2.e+00|1.5000E+00", u"%#.0e|%.*E", 2.0, 4, 1.5),
      ROW("0.0001|1e-05|123456|1.23457e+06|1E-10|100|3.14|0", u"%g|%g|%g|%g|%G|%g|%.3g|%g", 0.0001, 0.00001,
          123456.0, 1234567.0, 1e-10, 100.0, 3.14159, 0.0),
      ROW("1.00000|1e+100|0.1", u"%#g|%g|%.0g", 1.0, 1e100, 0.1),
      ROW("1.00000e+06|1.00000", u"%#g|%#g", 999999.5, 1.0),  // glibc prints "1.e+06" here
      ROW("inf|INF|INF|nan| -inf|  inf|-inf", u"%f|%F|%E|%f|%5.1f|%05f|%g", inf, inf, inf, nan, -inf, inf, -inf),
      // text
      ROW("abc|   ab|ab   |ab", u"%s|%5s|%-5s|%.2s", u"abc", u"ab", u"ab", u"abcdef"),
      ROW("\xC3\x84rger|x", u"%s|%S", "\xC3\x84rger", u"x"),
      ROW("(null)", u"%s", static_cast<const char16_t*>(nullptr)),
      ROW("Part (1/2)", u"%s (%i/%i)", CString(u"Part"), 1, 2),
      ROW("[abc*] x [y]", u"[%s*] %s [%s]", std::u16string(u"abc"), u"x", u"y"),
      ROW("2024-1-5 9:3:0", u"%d-%d-%d %d:%d:%d", 2024, 1, 5, 9, 3, 0),
      ROW("A|  x|\xC3\x98", u"%c|%3c|%c", u'A', 'x', u'\u00D8'),
      ROW("0000000000001234", u"%p", reinterpret_cast<const void*>(0x1234)),
      ROW("100%|%.3f|%.2E", u"100%%|%%.%df|%%.%dE", 3, 2),
      // a surrogate pair is two units wide
      ROW("   \xF0\x9D\x84\x9E", u"%5s", u"\U0001D11E"),
      // mismatches and missing arguments: never a crash, nothing invented
      ROW("5 ", u"%d %d", 5),
      ROW("|", u"%s|%d", 42, u"x"),
      ROW("2|-3", u"%d|%i", 2.9, -3.7),
      ROW("%y %k", u"%y %k"),
      ROW("tail %", u"tail %"),
      ROW("", u"%n", 0),
      ROW("plain", u"plain"),
  };
}

void CheckTable() {
  // The check is non-fatal, so one bad row does not hide the others, and callers always get
  // control back to restore their state.
  for (const Row& row : FormatTable()) EXPECT_EQ(row.got, row.want) << "table row at line " << row.line;
}

}  // namespace

TEST(CStringFormat, TableOfSpecifiersAndValues) { CheckTable(); }

TEST(CStringFormat, SameTextUnderDecimalCommaLocale) {
  // A null name queries the locale without changing it. The result is copied into a std::string
  // because a later setlocale call may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  const char* used = nullptr;
  // The spelling of a locale name differs between systems. setlocale returns null for one that is
  // not installed and leaves the current locale alone, so trying names in turn is harmless.
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name)) {
      used = name;
      break;
    }
  }
  // Nothing was changed if no name was accepted, so skipping here needs no restore.
  if (!used) GTEST_SKIP() << "no decimal-comma locale installed";
  CheckTable();
  EXPECT_EQ(Fmt(u"%.2f", 1.5), "1.50");
  // The locale belongs to the whole process; left in place, it would change what snprintf prints
  // in the comparison with the C library below.
  std::setlocale(LC_ALL, before.c_str());
}

TEST(CStringFormat, SurrogatePairCountsTwoUnits) {
  CString s;
  s.Format(u"%5s", u"\U0001D11E");
  // The pair takes two of the five units, so three spaces are added: 3 + 2 = 5. In the
  // left-aligned case it is 2 units, 1 space and the bar, which makes 4.
  EXPECT_EQ(s.GetLength(), 5);
  s.Format(u"%-3s|", u"\U0001D11E");
  EXPECT_EQ(s.GetLength(), 4);
}

TEST(CStringFormat, TwoStageFormat) {
  CString pattern;
  // The first stage turns "%%" into "%" and "%d" into 3, which builds a precision at run time. The
  // second stage uses the result as its format and rounds 3.14159 to 3.142.
  pattern.Format(u"%%.%df", 3);
  EXPECT_EQ(pattern, u"%.3f");
  CString value;
  value.Format(pattern, 3.14159);
  EXPECT_EQ(value, u"3.142");
}

TEST(CStringFormat, ArgumentMayBeTheStringItself) {
  CString s(u"abc");
  // Both arguments refer to the text being replaced, one by raw pointer and one by object. The new
  // text must be complete before the old storage is overwritten or released.
  s.Format(u"%s-%s", s.GetString(), s);
  EXPECT_EQ(s, u"abc-abc");
  s.AppendFormat(u" %d", 7);
  EXPECT_EQ(s, u"abc-abc 7");
}

namespace {
// A C varargs function carries no type information, so FormatV must fetch each argument by the
// type its specifier implies. va_end may come only after FormatV has finished with the list.
CString FormatC(const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  CString s;
  s.FormatV(format, ap);
  va_end(ap);
  return s;
}
}  // namespace

TEST(CStringFormat, FormatVReadsArgumentsByTheirSpecifiers) {
  // A specifier read at the wrong size could upset the arguments after it, so the mix is
  // deliberate: "%lld" takes 64 bits, "%c" takes a char promoted to int, "%*d" takes two arguments
  // (4 and 9 give "   9"), and "%%" takes none.
  EXPECT_EQ(FormatC(u"%d|%s|%.2f|%lld|%S|%c|%*d|%%|%u", 5, u"txt", 2.5, 1LL << 40, "n", 'z', 4, 9, 3u).ToUtf8(),
            "5|txt|2.50|1099511627776|n|z|   9|%|3");
  EXPECT_EQ(FormatC(u"%I64d %I32i %ld %hs", -(1LL << 33), 12, 7L, "h").ToUtf8(), "-8589934592 12 7 h");
  EXPECT_EQ(FormatC(u"%.d|%E", 0, 150000.0).ToUtf8(), "|1.500000E+05");
}

TEST(CStringFormat, NullFormatGivesEmpty) {
  CString s(u"old");
  // A null format replaces the old text with nothing; it does not leave "old" standing.
  s.Format(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringFormat, DoublesMatchTheCLibraryInTheCLocale) {
  // The C library rounds the exact binary value too; in the "C" locale both texts must agree.
  const char* formats[] = {"%f",   "%.0f",  "%.3f", "%.17f", "%e",   "%.0e", "%.2E",  "%g",
                           "%.0g", "%.10g", "%G",    "%+08.2f", "% -12.4e", "%#.0f", "%.20g"};
  // A fixed, nonzero seed makes each run test the same values. The state must not be zero, because
  // shifts and exclusive-ors of zero would yield zero for good.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // Hand-picked borders: both zeros, exact ties such as 0.5 and 2.5, the smallest subnormal, the
  // largest finite double, and values whose rounding carries into a new digit, such as 999999.5.
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 1e-300, 5e-324, 1.7976931348623157e308,
                                999999.5, 9.9999995, 0.00001, 123456789.0};
  for (int i = 0; i < 400; ++i) {
    double v;
    const uint64_t bits = next();
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can form an infinity or a NaN. Such a round is dropped whole, including the
    // small value below, so the list may hold fewer than 800 random entries.
    if (!std::isfinite(v)) continue;
    values.push_back(v);
    // Random bits give mostly extreme exponents, so this adds everyday sizes from -1000 to 1000 in
    // steps of 0.001. A remainder of 1234567, for example, becomes 234567 / 1000 = 234.567.
    values.push_back(static_cast<double>(static_cast<int64_t>(next() % 2000001) - 1000000) / 1000.0);
  }
  // "%#g" is not among these formats. The table above notes that glibc prints 999999.5 differently
  // there, and that value is in the list, so adding it would fail with that library.
  for (const char* format : formats) {
    const CString wide = CString::FromUtf8(format);
    for (double v : values) {
      // The longest text is the largest double under "%.17f", with 309 digits, a point and 17
      // decimals, well within 4096. snprintf returns the length without the terminator, and the
      // resize cuts to it.
      std::string expected(4096, '\0');
      expected.resize(static_cast<size_t>(std::snprintf(expected.data(), expected.size(), format, v)));
      CString got;
      got.Format(wide, v);
      // Fatal on purpose in effect: the first mismatch ends the test instead of repeating a
      // similar message for hundreds of values.
      ASSERT_EQ(got.ToUtf8(), expected) << format << " of " << v;
    }
  }
}
