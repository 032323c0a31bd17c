// The display and point forms of the grids' number texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "base/WideCrt.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

TEST(mvuDecimalText, DisplayAndPointForms) {
  struct Case {
    const char* what;
    const char16_t* text;
    const char16_t* separator;
    int decimals;
    const char16_t* display;
    const char16_t* point;
  };
  const Case cases[] = {
      {"empty stays empty", u"", u",", 4, u"", u""},
      {"decimal comma read as a point", u"12,5", u",", 4, u"12,5000", u"12.5"},
      {"decimal comma shown as a point", u"12,5", u".", 4, u"12.5000", u"12.5"},
      {"point kept, commas not touched", u"1,234.5", u".", 2, u"1.00", u"1,234.5"},
      {"second point ends the number", u"1.2.3", u",", 4, u"1,2000", u"1.2.3"},
      {"negative in fixed notation", u"-1", u",", 4, u"-1,0000", u"-1"},
      {"negative with a comma", u"-2,5", u".", 2, u"-2.50", u"-2.5"},
      {"below 1e-8 is zero", u"0.000000001", u",", 4, u"0,0000", u"0.000000001"},
      {"negative below 1e-8 is zero", u"-0.000000001", u".", 4, u"0.0000", u"-0.000000001"},
      {"no decimals", u"7.6", u",", 0, u"8", u"7.6"},
      {"no number reads as zero", u"abc", u",", 4, u"0,0000", u"abc"},
      {"large value stays fixed", u"123456789", u".", 1, u"123456789.0", u"123456789"},
  };
  for (const Case& c : cases) {
    mvuDecimalText display(c.text, c.separator, CString(), c.decimals);
    EXPECT_EQ(display.ToDisplayText(), CString(c.display)) << c.what;
    EXPECT_EQ(display.GetText(), CString(c.display)) << c.what << ": the record keeps its display form";
    mvuDecimalText point(c.text, c.separator, CString(), c.decimals);
    EXPECT_EQ(point.ToPointText(), CString(c.point)) << c.what;
  }
}

// Plain decimal texts are read without the scanner: the display form must be the one the "%lf" read and
// the printf route give, for those texts and for the ones that still go to the scanner.
TEST(mvuDecimalText, DisplayReadsEveryTextAsTheScannerDoes) {
  const char16_t* texts[] = {u"0", u"-0", u"12.5", u"-12.5", u"0012.3400", u"0.000000005", u"-0.00000001",
                             u"2.675", u"1.005", u"0.125", u"123456789012345678901234567890.5",
                             u"0.30000000000000004441", u"9999999999999999999999.999999999",
                             u"5.", u".5", u"-.5", u"+3", u" 12", u"12 ", u"1e5", u"1E-3", u"-", u"1.2.3", u"12a",
                             u"inf", u"nan", u"0x1p3",
                             u"1234567890123456789012345678901234567890123456789012345678901234567890.5"};
  for (const char16_t* text : texts) {
    for (int decimals : {0, 2, 4}) {
      double value = 0.0;
      if (swscanf(text, u"%lf", &value) != 1) value = 0.0;
      const double largest = std::numeric_limits<double>::max();
      CString expected = mvuFormatDouble(value, decimals, false, -largest, largest);
      if (expected.Find(u'.', 1) > 0) expected.Replace(u".", u",");
      EXPECT_EQ(mvuDecimalText::Display(text, u",", decimals), expected)
          << CString(text) << " with " << decimals << " decimals";
    }
  }
}

// Short plain texts are rounded on their digits: every one must show what the scanner's double printed
// by the general printer shows, ties (decided on the binary value) and texts next to zero included.
TEST(mvuDecimalText, DisplayRoundsShortTextsAsTheirDoubles) {
  auto printed = [](const std::u16string& text, const char16_t* separator, int decimals) {
    double value = 0.0;
    if (swscanf(text.c_str(), u"%lf", &value) != 1) value = 0.0;
    char digits[400];
    char* end = digits;
    if (std::fabs(value) < 1e-8) value = 0.0;
    if (std::signbit(value)) *end++ = '-';
    end = std::to_chars(end, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, decimals).ptr;
    std::u16string shown;
    for (const char* c = digits; c != end; ++c) shown += *c == '.' ? std::u16string(separator) : std::u16string(1, *c);
    return CString(shown.c_str());
  };
  std::mt19937_64 random(139);
  const char16_t* separators[] = {u",", u".", u"", u" dec "};
  for (int i = 0; i < 60000; ++i) {
    const int decimals = static_cast<int>(random() % 10);
    std::string text = i % 3 == 0 ? "-" : "";
    text += std::to_string(random() % (i % 2 ? 1000000 : 100));
    const int fraction = static_cast<int>(random() % 10);
    if (fraction > 0) {
      text += '.';
      for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + random() % 10);
      // Every fourth text a tie on the shown decimals, every eighth one next to zero.
      if (i % 4 == 1 && fraction > decimals) text.replace(text.size() - (fraction - decimals), std::string::npos,
                                                         "5" + std::string(fraction - decimals - 1, '0'));
      if (i % 8 == 3) text = (i % 16 == 3 ? "-0." : "0.") + std::string(7 + i % 3, '0') + "1";
    }
    const std::u16string text16(text.begin(), text.end());
    const char16_t* separator = separators[i % 4];
    ASSERT_EQ(mvuDecimalText::Display(CString(text16.c_str()), separator, decimals),
              printed(text16, separator, decimals))
        << text << " with " << decimals << " decimals";
  }
}
