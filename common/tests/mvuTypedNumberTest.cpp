// The one reading of typed numbers: which texts are numbers of a field, and what the refusal says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mvuTypedNumber.h"

namespace {

// Pins how typed text, or a double handed over directly, becomes a value with a verdict. Text of
// the wrong form is kNotANumber, a well-formed number outside the given range is kOutOfRange, and
// both leave the value at 0.0. The range is passed in by the caller, so the same text can pass in
// one field and fail in another: a negative number suits this signed range but not
// kTypedAmountRange. The refusal messages are built from the same range, so they quote the limits
// that were applied.
constexpr mvuNumberRange kPercent{-100.0, 100.0};

}  // namespace

TEST(mvuReadTypedNumber, TypedTextsAgainstTheReading) {
  using P = mvuNumberProblem;
  struct Case {
    const char* what;
    const char16_t* text;
    mvuNumberRange range;
    P problem;
    double value;
  };
  // Comma and point are both decimal marks and only one may occur, so "1,000.50" is refused and
  // not read as a thousand. "1e400" is well formed but too large for a double, which makes it out
  // of range instead of not a number.
  const Case cases[] = {
      {"plain number", u"12.5", kTypedAmountRange, P::kNone, 12.5},
      {"decimal comma", u"12,5", kTypedAmountRange, P::kNone, 12.5},
      {"blanks around it", u"  7,25\t", kTypedAmountRange, P::kNone, 7.25},
      {"leading mark", u".5", kTypedAmountRange, P::kNone, 0.5},
      {"trailing mark", u"3.", kTypedAmountRange, P::kNone, 3.0},
      {"plus sign", u"+4", kTypedAmountRange, P::kNone, 4.0},
      {"exponent", u"1.5e-3", kTypedAmountRange, P::kNone, 0.0015},
      {"zero", u"0", kTypedAmountRange, P::kNone, 0.0},
      {"minus zero is zero", u"-0", kTypedAmountRange, P::kNone, 0.0},
      {"largest allowed", u"1000000000", kTypedAmountRange, P::kNone, kMaxTypedAmount},
      {"negative in a signed field", u"-15", kPercent, P::kNone, -15.0},
      {"smallest of a signed field", u"-100", kPercent, P::kNone, -100.0},
      {"trailing letters", u"12abc", kTypedAmountRange, P::kNotANumber, 0.0},
      {"letters only", u"abc", kTypedAmountRange, P::kNotANumber, 0.0},
      {"lone minus", u"-", kTypedAmountRange, P::kNotANumber, 0.0},
      {"lone plus", u"+", kTypedAmountRange, P::kNotANumber, 0.0},
      {"lone point", u".", kTypedAmountRange, P::kNotANumber, 0.0},
      {"lone comma", u",", kTypedAmountRange, P::kNotANumber, 0.0},
      {"empty", u"", kTypedAmountRange, P::kNotANumber, 0.0},
      {"blanks", u"   ", kTypedAmountRange, P::kNotANumber, 0.0},
      {"thousands separator", u"1,000.50", kTypedAmountRange, P::kNotANumber, 0.0},
      {"two points", u"1.2.3", kTypedAmountRange, P::kNotANumber, 0.0},
      {"blank inside", u"1 000", kTypedAmountRange, P::kNotANumber, 0.0},
      {"exponent without digits", u"1e", kTypedAmountRange, P::kNotANumber, 0.0},
      {"two signs", u"--5", kTypedAmountRange, P::kNotANumber, 0.0},
      {"no number words", u"nan", kTypedAmountRange, P::kNotANumber, 0.0},
      {"infinity word", u"inf", kTypedAmountRange, P::kNotANumber, 0.0},
      {"a unit after it", u"5 mm", kTypedAmountRange, P::kNotANumber, 0.0},
      {"infinite", u"1e400", kTypedAmountRange, P::kOutOfRange, 0.0},
      {"negative cost", u"-5", kTypedAmountRange, P::kOutOfRange, 0.0},
      {"just above the largest", u"1000000000.01", kTypedAmountRange, P::kOutOfRange, 0.0},
      {"below the smallest", u"-100.5", kPercent, P::kOutOfRange, 0.0},
  };
  for (const Case& c : cases) {
    const mvuTypedNumber read = mvuReadTypedNumber(c.text, c.range);
    EXPECT_EQ(read.problem, c.problem) << c.what;
    // The conversion to bool is the test for success. The value alone cannot tell, since a typed
    // "0" and a refused text both give 0.0.
    EXPECT_EQ(static_cast<bool>(read), c.problem == P::kNone) << c.what;
    EXPECT_DOUBLE_EQ(read.value, c.value) << c.what;
  }
  // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(mvuReadTypedNumber(u"-0", kTypedAmountRange).value)) << "-0 is stored as 0";
}

TEST(mvuReadTypedWholeNumber, TypedCountsAgainstTheReading) {
  using P = mvuNumberProblem;
  // Form is judged by the characters, not the value: "12.0" and "1e3" are whole in value but
  // refused. The limits are 1 and 2147483647, so "2147483648" is one too many. The twenty-digit
  // text exceeds even 64-bit integers and must be reported as out of range, not wrap into it.
  const struct {
    const char16_t* text;
    P problem;
    double value;
  } cases[] = {
      {u"12", P::kNone, 12.0},          {u" +7\t", P::kNone, 7.0},         {u"2147483647", P::kNone, 2147483647.0},
      {u"1", P::kNone, 1.0},            {u"12a", P::kNotANumber, 0.0},     {u"12abc", P::kNotANumber, 0.0},
      {u"12.5", P::kNotANumber, 0.0},   {u"12.0", P::kNotANumber, 0.0},    {u"12,", P::kNotANumber, 0.0},
      {u"1e3", P::kNotANumber, 0.0},    {u"1,000", P::kNotANumber, 0.0},   {u"", P::kNotANumber, 0.0},
      {u"  ", P::kNotANumber, 0.0},     {u"-", P::kNotANumber, 0.0},       {u"x12", P::kNotANumber, 0.0},
      {u"0", P::kOutOfRange, 0.0},      {u"-3", P::kOutOfRange, 0.0},      {u"2147483648", P::kOutOfRange, 0.0},
      {u"99999999999999999999", P::kOutOfRange, 0.0},
  };
  for (const auto& c : cases) {
    const mvuTypedNumber read = mvuReadTypedWholeNumber(c.text, kTypedCountRange);
    EXPECT_EQ(read.problem, c.problem) << CString(c.text).ToUtf8();
    EXPECT_EQ(read.value, c.value) << CString(c.text).ToUtf8();
  }
  // The placeholders are filled in order with field name, sample number, lower limit and upper
  // limit; a translated format must keep that order.
  EXPECT_EQ(mvuTypedWholeNumberMessage(u"%s: type a whole number such as %s, from %s to %s.", u"Quantity",
                                       kTypedCountRange),
            CString(u"Quantity: type a whole number such as 12, from 1 to 2147483647."));
}

TEST(mvuCheckTypedNumber, DoublesHandedOverAreFiniteAndInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN compares false with both limits, so a check that only looks for values below or above the
  // range would let it through. It is reported as out of range, since there is no text whose form
  // could be wrong.
  for (const double refused : {nan, inf, -inf, -0.01, kMaxTypedAmount * 2})
    EXPECT_EQ(mvuCheckTypedNumber(refused, kTypedAmountRange).problem, mvuNumberProblem::kOutOfRange) << refused;
  // Both ends of the range belong to it.
  for (const double taken : {0.0, 2.5, kMaxTypedAmount}) {
    const mvuTypedNumber checked = mvuCheckTypedNumber(taken, kTypedAmountRange);
    EXPECT_TRUE(checked) << taken;
    EXPECT_EQ(checked.value, taken);
  }
}

TEST(mvuTypedNumberMessage, NamesTheFieldTheFormAndTheRangeInTheUsersSeparator) {
  const CString format = u"%s: type a number such as %s, from %s to %s.";
  EXPECT_EQ(mvuTypedNumberMessage(format, u"Shop rate", false, kTypedAmountRange),
            CString(u"Shop rate: type a number such as 12.50, from 0 to 1000000000."));
  // The flag selects the decimal comma for the sample and the limits alike: 12,50 and -2,5. Limits
  // are written without padding zeros, so 100.0 appears as 100.
  EXPECT_EQ(mvuTypedNumberMessage(format, u"Markup", true, {-2.5, 100.0}),
            CString(u"Markup: type a number such as 12,50, from -2,5 to 100."));
}
