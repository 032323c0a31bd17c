// The display and point forms of the grids' number texts.
#include <gtest/gtest.h>

#include "mvuDecimalText.h"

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
