// Number display, typed-number checks, splitting, prefix replacement and resource strings.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mvuTextHelpers.h"
#include "ui/res/ModuleState.h"

namespace {

// Pins the exact text that number display, typed-text checks, splitting, prefix replacement and
// string loading produce. Tables hold most cases, and the fixed-form number tests compute their
// expected text with CString::Format, so display may take a faster path but not print differently.
// The string loading tests swap the process-wide loader and must put it back, which LoaderScope
// does when it leaves scope.
struct FormatCase {
  double value;
  int precision;
  // Drops the leading zeros of the exponent, as in E+05 to E+5; it leaves the fixed form alone.
  bool strip;
  // A value outside lower to upper is shown with an exponent: 0.0005 under a lower bound of 0.001
  // gives 5.00E-4. Values next to zero are the exception and stay 0 in fixed form, even below a
  // lower bound of 1e-8.
  double lower;
  double upper;
  const char16_t* expected;
};

const double kMax = std::numeric_limits<double>::max();

}  // namespace

TEST(mvuFormatDouble, Table) {
  const FormatCase cases[] = {
      {1e-9, 2, false, 1e-8, kMax, u"0.00"},
      {-1e-9, 2, false, 1e-8, kMax, u"0.00"},
      {0.0, 0, false, 1e-8, kMax, u"0"},
      {150000.0, 2, true, 0.001, 100000.0, u"1.50E+5"},
      {150000.0, 2, false, 0.001, 100000.0, u"1.50E+05"},
      {0.0005, 2, true, 0.001, 100000.0, u"5.00E-4"},
      {-2.5, 3, true, -100000.0, 100000.0, u"-2.500"},
      {1.0, 2, true, -100000.0, 100000.0, u"1.00"},  // exponent of only zeros never arises in range
      {12.345678, 4, false, 1e-8, kMax, u"12.3457"},
      {2.5, 0, false, 1e-8, kMax, u"2"},  // round half to even, as the C library does
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(mvuFormatDouble(c.value, c.precision, c.strip, c.lower, c.upper), CString(c.expected))
        << "value " << c.value << " precision " << c.precision;
  }
}

// In range, the number is written straight from its digits; it must read as "%.<precision>f" did, also
// where that form is too long for the short path (1e300) or not a number.
TEST(mvuFormatDouble, FixedFormIsThePrintfForm) {
  const double values[] = {0.0, -0.0, 1e-9, 2e-8, -2e-8, 0.5, -3.25, 1234.56789, 1e15 + 0.3, -1e300, 1e300,
                           std::numeric_limits<double>::quiet_NaN(), 0.125, 2.675};
  for (double value : values) {
    for (int precision : {0, 2, 4, 9}) {
      CString format, expected;
      // The doubled percent sign survives the first Format, so precision 2 builds "%.2f" for the
      // second.
      format.Format(u"%%.%df", precision);
      // Magnitudes under 1e-8 count as plain zero, so -1e-9 shows no minus sign, while -2e-8 keeps
      // its sign. NaN fails the comparison and goes to Format unchanged.
      expected.Format(format, std::fabs(value) < 1e-8 ? 0.0 : value);
      EXPECT_EQ(mvuFormatDouble(value, precision, false, -kMax, kMax), expected)
          << "value " << value << " precision " << precision;
    }
  }
}

// The direct path must print exactly what Format prints, ties and signs included.
TEST(mvuFixedText, PrintsWhatFormatPrints) {
  // 0.125 and 2.5 are exact in binary and so are real ties, while 1.005 is stored slightly below
  // its decimal form. 9.999999999 at 6 decimals carries into a new leading digit.
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1.005, 2.675, 12.345678,
                           0.1, 1e-9, -1e-9, 123456789.987654321, 1e15 + 0.3, 9.999999999, -9.9999999995,
                           1e300, -1e300, 5e-324, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  const int decimals[] = {-1, 0, 1, 2, 3, 4, 6, 9, 17, 40, 41};
  for (double value : values) {
    for (int d : decimals) {
      CString format, expected;
      format.Format(u"%%.%df", d);
      // No snapping to zero here, unlike mvuFormatDouble: -1e-9 at 2 decimals must keep its sign
      // and print "-0.00".
      expected.Format(format, value);
      EXPECT_EQ(mvuFixedText(value, d), expected) << "value " << value << " decimals " << d;
    }
  }
}

TEST(mvuFormatDouble, StripRemovesAllZerosOfAZeroExponent) {
  // 1.0 outside the bounds: "1.0E+00" loses both exponent digits.
  EXPECT_EQ(mvuFormatDouble(1.0, 1, true, 2.0, 3.0), CString(u"1.0E+"));
}

// A digit must come before the decimal mark, there is at most one mark, and an exponent needs
// digits. Blanks are refused, and so is U+0661, a digit outside ASCII. This is stricter than
// mvuReadTypedNumber, which takes ".5" and surrounding blanks.
TEST(mvuIsNumber, AcceptsAndRejects) {
  for (const char16_t* text : {u"12", u"12,5", u"1.5e-3", u"-1.5", u"0", u"7.", u"3E+12", u"-12,", u"-12", u"1.e5", u"-5e3"}) {
    EXPECT_TRUE(mvuIsNumber(text)) << CString(text).ToUtf8();
  }
  // A minus must be followed by a digit: "-a", "--5" and "-," are not numbers.
  for (const char16_t* text : {u"-", u".5", u"1e", u"", u"-.5", u"1.5.2", u"abc", u" 12", u"12 ", u"-a", u"--5",
                               u"-,", u"1e+", u"1,2,3", u"1e5.0", u"\u0661"}) {
    EXPECT_FALSE(mvuIsNumber(text)) << CString(text).ToUtf8();
  }
}

TEST(mvuIsInteger, AcceptsAndRejects) {
  // A lone "-" is accepted so that typing a negative number can begin.
  for (const char16_t* text : {u"-", u"-5", u"-12", u"42", u"0"}) {
    EXPECT_TRUE(mvuIsInteger(text)) << CString(text).ToUtf8();
  }
  // A plus sign is refused here, although mvuReadTypedWholeNumber takes it.
  for (const char16_t* text : {u"4.0", u"", u"+5", u"a", u"--1", u"1-", u"\u0661"}) {
    EXPECT_FALSE(mvuIsInteger(text)) << CString(text).ToUtf8();
  }
}

TEST(mvuSplitString, SkipsEmptyTokensAndClears) {
  std::vector<CString> tokens = {u"stale"};
  mvuSplitString(u";a;;b;", u";", tokens);
  EXPECT_EQ(tokens, (std::vector<CString>{u"a", u"b"}));

  // The second argument is a set of separator characters, not one separator string. The comma and
  // the blank after x each end a token, and the empty one between them is skipped.
  mvuSplitString(u"x, y;z", u", ;", tokens);
  EXPECT_EQ(tokens, (std::vector<CString>{u"x", u"y", u"z"}));

  mvuSplitString(u";;", u";", tokens);
  EXPECT_TRUE(tokens.empty());
}

TEST(mvuSplitCommaList, AppendsWithoutClearing) {
  // Existing entries stay, so a caller reusing a vector must clear it first. Only the comma
  // splits, which is why "b c" keeps its blank.
  std::vector<CString> tokens = {u"first"};
  mvuSplitCommaList(u",a,,b c,", tokens);
  EXPECT_EQ(tokens, (std::vector<CString>{u"first", u"a", u"b c"}));
}

// The prefix matches without regard to case, but " - " must follow it directly, so "Sheets -
// Part1" and "Sheet-Part1" stay as they are.
TEST(mvuReplaceNamePrefix, ReplacesOnlyBeforeSeparator) {
  EXPECT_EQ(mvuReplaceNamePrefix(u"Sheet - Part1", u"sheet", u"Plate"), CString(u"Plate - Part1"));
  EXPECT_EQ(mvuReplaceNamePrefix(u"Sheet-Part1", u"sheet", u"Plate"), CString(u"Sheet-Part1"));
  EXPECT_EQ(mvuReplaceNamePrefix(u"Sheet", u"Sheet", u"Plate"), CString(u"Sheet"));
  EXPECT_EQ(mvuReplaceNamePrefix(u"Sheets - Part1", u"Sheet", u"Plate"), CString(u"Sheets - Part1"));
}

TEST(mvuCommaToPoint, OnlyWithoutPoint) {
  CString a = u"1,5";
  EXPECT_EQ(mvuCommaToPoint(a), CString(u"1.5"));
  // With a point already present the comma stays; replacing it would give "1.000.5", with two
  // points.
  CString b = u"1.000,5";
  EXPECT_EQ(mvuCommaToPoint(b), CString(u"1.000,5"));
  CString c;
  EXPECT_EQ(mvuCommaToPoint(c), CString());
}

namespace {

bool FakeLoader(UINT id, std::u16string& out) {
  static const std::map<UINT, std::u16string> table = {{3022, u"Editing is not allowed now."}};
  const auto it = table.find(id);
  // An unknown id reports failure and leaves out untouched; mvuLoadString must turn that into an
  // empty string.
  if (it == table.end()) return false;
  out = it->second;
  return true;
}

// Puts a loader in place for one test and gives the process its own loader back afterwards.
class LoaderScope {
 public:
  // The previous loader is read in the initializer list, before the body replaces it.
  explicit LoaderScope(CString::StringLoader loader) : m_previous(CString::GetStringLoader()) {
    CString::SetStringLoader(loader);
  }
  ~LoaderScope() { CString::SetStringLoader(m_previous); }
  // A copy would restore the loader a second time, possibly over one installed since.
  LoaderScope(const LoaderScope&) = delete;
  LoaderScope& operator=(const LoaderScope&) = delete;

 private:
  CString::StringLoader m_previous;
};

}  // namespace

TEST(mvuLoadString, ReadsEntryOrEmpty) {
  LoaderScope loader(&FakeLoader);
  EXPECT_EQ(mvuLoadString(nullptr, 3022), CString(u"Editing is not allowed now."));
  EXPECT_TRUE(mvuLoadString(nullptr, 9999).IsEmpty());
}

HINSTANCE g_moduleSeenByLoader = nullptr;
bool RecordingLoader(UINT, std::u16string& out) {
  // Records the resource module current during the call, the only moment at which the switch made
  // by mvuLoadString can be seen.
  g_moduleSeenByLoader = AfxGetResourceHandle();
  out.assign(1, u'x');
  return true;
}

TEST(mvuLoadString, LoadsFromTheGivenModuleAndRestoresTheCurrentOne) {
  const HINSTANCE before = AfxGetResourceHandle();
  // Only a handle value different from the current one is needed, so the address of a global
  // serves.
  const HINSTANCE language = reinterpret_cast<HINSTANCE>(&g_moduleSeenByLoader);
  {
    LoaderScope loader(&RecordingLoader);
    EXPECT_EQ(mvuLoadString(language, 1), CString(u"x"));
  }
  EXPECT_EQ(g_moduleSeenByLoader, language);
  EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST(mvuEmptyString, OneSharedEmptyString) {
  EXPECT_TRUE(mvuEmptyString().IsEmpty());
  EXPECT_EQ(&mvuEmptyString(), &mvuEmptyString());
}
