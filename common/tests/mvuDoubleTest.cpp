// Tolerant comparisons of grid values.
#include <gtest/gtest.h>

#include "mvuDouble.h"

TEST(mvuDouble, TolerantComparisons) {
  EXPECT_TRUE(mvuDouble(1.0) == mvuDouble(1.0 + 5e-9));
  EXPECT_TRUE(mvuDouble(1.0) != mvuDouble(1.0 + 2e-8));
  EXPECT_FALSE(mvuDouble(1e9 + 1e-3) > mvuDouble(1e9));  // within 1e-8 of the larger magnitude
  EXPECT_TRUE(mvuDouble(1.0) > mvuDouble(0.5));
  EXPECT_FALSE(mvuDouble(0.5) > mvuDouble(1.0));
  EXPECT_TRUE(mvuDouble() == mvuDouble(0.0));
}
