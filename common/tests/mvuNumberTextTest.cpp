// The display form of grid numbers.
#include <gtest/gtest.h>

#include "mvuNumberText.h"

TEST(mvuNumberText, FormatTable) {
  struct Case {
    const char16_t* text;
    const char16_t* separator;
    int precision;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"", u",", 4, u""},
      {u"1,5", u",", 4, u"1,5000"},
      {u"2.25", u",", 2, u"2,25"},
      {u"2.25", u".", 1, u"2.2"},
      {u"abc", u",", 4, u"0,0000"},
      {u"0.000000001", u",", 4, u"0,0000"},
      // Negative values print in fixed notation like positive ones.
      {u"-3", u",", 2, u"-3,00"},
  };
  for (const Case& c : cases) {
    mvuNumberText number(c.text, c.separator, CString(), c.precision);
    EXPECT_EQ(number.Format().m_text, CString(c.expected)) << CString(c.text).ToUtf8();
  }
}
