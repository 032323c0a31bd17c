// Typed numbers of the custom-operation pages: separators, refused texts and the summary layout.
#include <gtest/gtest.h>

#include "PageNumberText.h"

#include "CustomOperationPageTestSupport.h"

namespace {

using Weldment::NormaliseNumberText;
using Weldment::ReadTypedAmount;
using Weldment::ReadTypedCount;

// Checks how typed text becomes a number. NormaliseNumberText rewrites the text in place for
// display, while ReadTypedAmount and ReadTypedCount hand back a value or nothing when they refuse.
// ParseCountText is lenient and gives a number even for text without digits.
TEST(NormaliseNumberText, FollowsTheSeparatorAndPrefixesABareOne) {
  struct Case {
    const char16_t* typed;
    bool comma;
    const char16_t* shown;
  } cases[] = {
      {u".", false, u"0."}, {u".5", false, u"0.5"}, {u"1,5", false, u"1.5"}, {u"1.5", true, u"1,5"},
      {u",", true, u"0,"},  {u"", false, u""},      {u"12", false, u"12"},
  };
  for (const Case& c : cases) {
    CString text = c.typed;
    NormaliseNumberText(text, c.comma);
    EXPECT_EQ(text, CString(c.shown)) << CString(c.typed).ToUtf8();
  }
}

TEST(ReadTypedAmount, RefusesWhatIsNoUsableAmount) {
  pagetest::PageEnvironment environment;
  EXPECT_DOUBLE_EQ(*ReadTypedAmount(u"12.5", environment.units.get()), 12.5);
  EXPECT_DOUBLE_EQ(*ReadTypedAmount(u"0", environment.units.get()), 0.0);
  // Three hundred ones still fit a double, so this text is refused for something other than its
  // range, unlike 1e400, which overflows.
  const CString longText(std::u16string(300, u'1').c_str());
  for (const CString& refused : {CString(u"abc"), CString(u"-5"), CString(u"-"), CString(u"-a"), CString(u"1e400"),
                                 CString(u""), longText})
    EXPECT_FALSE(ReadTypedAmount(refused, environment.units.get())) << refused.ToUtf8();
}

TEST(ReadTypedCount, TakesDigitsOnly) {
  EXPECT_EQ(*ReadTypedCount(u"12"), 12);
  // The last text is all digits but too large for a 32-bit int.
  for (const char16_t* refused : {u"-", u"-5", u"-9", u"1.5", u"12a", u"", u"99999999999"})
    EXPECT_FALSE(ReadTypedCount(refused)) << CString(refused).ToUtf8();
}

TEST(ParseCountText, ReadsAsTheRunTimeDoes) {
  // Leading blanks are skipped and reading stops at the first character that is no digit, as atoi
  // does.
  EXPECT_EQ(Weldment::ParseCountText(u"  42x"), 42);
  EXPECT_EQ(Weldment::ParseCountText(u"-3"), -3);
  EXPECT_EQ(Weldment::ParseCountText(u"abc"), 0);
}

TEST(GetSetupDistributionCount, ZeroCountsSpreadOverOne) {
  pagetest::PageTestBody body;
  body.totalQuantity = 0;
  body.lotSize = 5;
  // Selector 0 meets a total quantity of 0 and still gives 1, selector 1 gives the lot size, and
  // selector 2 or a null body gives 1.
  EXPECT_EQ(Weldment::GetSetupDistributionCount(&body, 0), 1);
  EXPECT_EQ(Weldment::GetSetupDistributionCount(&body, 1), 5);
  EXPECT_EQ(Weldment::GetSetupDistributionCount(&body, 2), 1);
  EXPECT_EQ(Weldment::GetSetupDistributionCount(nullptr, 1), 1);
}

}  // namespace
