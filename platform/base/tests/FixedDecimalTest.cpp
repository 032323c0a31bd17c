// ScaledDecimal and WriteScaledDecimal against the general printer (std::to_chars, fixed, with a
// precision) they stand in for: random values over twenty decades, exact ties, the edges of the range.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/FixedDecimal.h"

namespace {

std::string General(double magnitude, int decimals) {
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

// The integer print of `value` where it answers one; where it refuses, the value must be out of its range.
void ExpectAsGeneral(double value, int decimals) {
  uint64_t scaled = 0;
  const double magnitude = std::fabs(value);
  if (!mrv::ScaledDecimal(value, decimals, scaled)) {
    EXPECT_GE(magnitude * std::pow(10.0, decimals), 0x1p62) << value << " with " << decimals;
    return;
  }
  char text[mrv::kScaledDecimalTextMax];
  const std::string got(text, mrv::WriteScaledDecimal(text, scaled, decimals));
  EXPECT_EQ(got, General(magnitude, decimals)) << value << " with " << decimals;
}

TEST(ScaledDecimal, PrintsAsTheGeneralPrinterOverRandomValues) {
  std::mt19937_64 random(139);
  std::uniform_real_distribution<double> decade(-12.0, 12.0);
  for (int i = 0; i < 40000; ++i) {
    const double value = std::pow(10.0, decade(random)) * (i % 2 ? -1 : 1);
    ExpectAsGeneral(value, i % (mrv::kScaledDecimalsMax + 1));
  }
  // Values read from texts with one digit more than shown, the 5 included: where rounding is closest.
  for (int i = 0; i < 20000; ++i) {
    const int decimals = i % 5;
    const std::string text = std::to_string(random() % 100000) + "." + std::to_string(random() % 100000) + "5";
    ExpectAsGeneral(std::stod(text), decimals);
  }
}

TEST(ScaledDecimal, RoundsExactTiesToEven) {
  // k / 2^m is exact in binary; with m decimals or fewer many of them end in an exact half.
  for (int m = 1; m <= 12; ++m)
    for (int k = 1; k < 4000; k += 3)
      for (int decimals = 0; decimals <= mrv::kScaledDecimalsMax; ++decimals)
        ExpectAsGeneral(std::ldexp(static_cast<double>(k), -m), decimals);
  uint64_t scaled = 0;
  ASSERT_TRUE(mrv::ScaledDecimal(2.5, 0, scaled));
  EXPECT_EQ(scaled, 2u);
  ASSERT_TRUE(mrv::ScaledDecimal(0.03125, 4, scaled));
  EXPECT_EQ(scaled, 312u);
  ASSERT_TRUE(mrv::ScaledDecimal(0.09375, 4, scaled));
  EXPECT_EQ(scaled, 938u);
}

TEST(ScaledDecimal, EdgesOfItsRange) {
  const double values[] = {0.0, -0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                           1e-300, 0.5, 1.0, 0x1p52, 0x1p53, 0x1p53 + 2, 9.2e9, 9.3e9, 9.2e18, 0x1p63, 1e300};
  for (double value : values)
    for (int decimals = 0; decimals <= mrv::kScaledDecimalsMax; ++decimals) ExpectAsGeneral(value, decimals);
  uint64_t scaled = 7;
  ASSERT_TRUE(mrv::ScaledDecimal(-0.0, 3, scaled));
  EXPECT_EQ(scaled, 0u);
  EXPECT_FALSE(mrv::ScaledDecimal(0x1p63, 0, scaled));
  EXPECT_FALSE(mrv::ScaledDecimal(1e10, 9, scaled));
  EXPECT_FALSE(mrv::ScaledDecimal(std::numeric_limits<double>::infinity(), 2, scaled));
  EXPECT_FALSE(mrv::ScaledDecimal(std::numeric_limits<double>::quiet_NaN(), 2, scaled));
  EXPECT_FALSE(mrv::ScaledDecimal(1.5, -1, scaled));
  EXPECT_FALSE(mrv::ScaledDecimal(1.5, mrv::kScaledDecimalsMax + 1, scaled));
}

}  // namespace
