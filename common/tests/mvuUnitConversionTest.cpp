// Unit conversion of lengths, areas, volumes, per-volume values, masses and densities.
#include <gtest/gtest.h>

#include "mvuUnitConversion.h"

// Runs worked values through the conversion functions, plus codes without a factor through all but
// the volume one. An unknown code on either side must hand the value back untouched, so those
// cases compare exactly while the computed ones leave room for rounding.
TEST(mvuConvertLength, KnownAndUnknownCodes) {
  EXPECT_DOUBLE_EQ(mvuConvertLength(2, 0, 1.0), 1000.0);
  EXPECT_NEAR(mvuConvertLength(0, 3, 1000.0), 39.3701, 1e-12);
  EXPECT_NEAR(mvuConvertLength(11, 2, 1.0936), 1.0, 1e-12);
  EXPECT_EQ(mvuConvertLength(5, 0, 3.5), 3.5);
  EXPECT_EQ(mvuConvertLength(0, 5, 3.5), 3.5);
  EXPECT_EQ(mvuConvertLength(7, 7, 3.5), 3.5);
}

TEST(mvuConvertArea, SquareFootToSquareMetre) {
  EXPECT_NEAR(mvuConvertArea(4, 2, 1.0), 0.0929053, 1e-7);
  EXPECT_EQ(mvuConvertArea(4, 10, 2.0), 2.0);
}

TEST(mvuConvertVolume, CubicMetreToCubicCentimetre) {
  EXPECT_NEAR(mvuConvertVolume(2, 1, 1.0), 1e6, 1e-6);
}

TEST(mvuConvertPerVolume, CostPerCubicMillimetre) {
  // A per-volume value scales inversely to a volume: 1e9 cubic millimetres fill a cubic metre, so
  // 1 per cubic millimetre becomes 1e9.
  EXPECT_NEAR(mvuConvertPerVolume(0, 2, 1.0), 1e9, 1e-3);
  EXPECT_EQ(mvuConvertPerVolume(0, 6, 1.0), 1.0);
}

TEST(mvuConvertMass, KnownAndUnknownCodes) {
  EXPECT_DOUBLE_EQ(mvuConvertMass(2, 1, 2.0), 2000.0);
  EXPECT_NEAR(mvuConvertMass(3, 2, 2.2046), 1.0, 1e-12);
  EXPECT_EQ(mvuConvertMass(4, 2, 5.0), 5.0);
}

TEST(mvuConvertDensity, SteelToGramsPerCubicCentimetre) {
  // Mass grows by 1000 and volume by 1e6, so 7850 * 1000 / 1e6 = 7.85.
  EXPECT_NEAR(mvuConvertDensity(2, 2, 1, 1, 7850.0), 7.85, 1e-12);
  EXPECT_EQ(mvuConvertDensity(2, 2, 2, 2, 7850.0), 7850.0);
  EXPECT_EQ(mvuConvertDensity(5, 2, 1, 1, 7850.0), 7850.0);
  EXPECT_EQ(mvuConvertDensity(2, 9, 1, 1, 7850.0), 7850.0);
}
