// Blank area by blank size type with the allowance, unit conversion and the allowance's version gate.
#include <gtest/gtest.h>

#include "SheetMetalBodyTestSupport.h"
#include "SurfaceAreaData.h"

using Weldment::SurfaceAreaData;

// The expected areas follow base area times (1 + allowance / 100). Type 0 takes the body's
// bounding box, 100 × 1.10 = 110; type 1 its flat pattern, 50 × 1.10 = 55; type 2 multiplies
// custom length by width, so a zero width gives 0; type 3 uses the custom area, 20 × 1.50 = 30.
// Type 7 gives 0 although every custom input is filled.
TEST(SurfaceAreaData, BlankAreaByTypeWithAllowance) {
  smbodytest::TestBody body;
  body.boundingBoxArea = 100.0;
  body.flatPatternArea = 50.0;
  struct Case {
    int type;
    double length, width, area, allowance, expected;
  } cases[] = {
      {0, 0, 0, 0, 10, 110.0}, {1, 0, 0, 0, 10, 55.0}, {2, 10, 5, 0, 10, 55.0}, {2, 10, 0, 0, 10, 0.0},
      {3, 0, 0, 20, 0, 20.0},  {3, 0, 0, 20, 50, 30.0}, {7, 10, 5, 20, 10, 0.0},
  };
  for (const Case& c : cases) {
    SurfaceAreaData data(&body);
    data.SetBlankSizeType(c.type);
    data.SetCustomBlankLength(c.length);
    data.SetCustomBlankWidth(c.width);
    data.SetCustomBlankArea(c.area);
    data.SetAreaAllowancePercent(c.allowance);
    EXPECT_DOUBLE_EQ(data.GetBlankArea(), c.expected) << "type " << c.type;
  }
  // Type 0 reads its area from the body, so a null body has to yield 0 rather than be
  // dereferenced.
  SurfaceAreaData orphan(nullptr);
  orphan.SetBlankSizeType(0);
  EXPECT_EQ(orphan.GetBlankArea(), 0.0);
}

TEST(SurfaceAreaData, ConvertUnitsConvertsAreasAndLengthsOnly) {
  SurfaceAreaData data(nullptr);
  data.SetBlankSizeType(2);
  data.SetCustomBlankArea(645.16);
  data.SetBoundingBoxArea(1290.32);
  data.SetCustomBlankLength(25.4);
  data.SetFlatPatternOffset(50.8);
  data.SetAreaAllowancePercent(5.0);
  data.ConvertUnits(1, 2);  // not a unit system: nothing happens
  EXPECT_DOUBLE_EQ(data.GetCustomBlankLength(), 25.4);
  // Going from system 1 to 0 divides lengths by 25.4 and areas by its square, 645.16, so 1290.32
  // becomes 2. The percentage and the type code carry no unit and must come through unchanged.
  data.ConvertUnits(1, 0);
  EXPECT_NEAR(data.GetCustomBlankArea(), 1.0, 1e-5);
  EXPECT_NEAR(data.GetBoundingBoxArea(), 2.0, 1e-5);
  EXPECT_NEAR(data.GetCustomBlankLength(), 1.0, 1e-5);
  EXPECT_NEAR(data.GetFlatPatternOffset(), 2.0, 1e-5);
  EXPECT_DOUBLE_EQ(data.GetAreaAllowancePercent(), 5.0);
  EXPECT_EQ(data.GetBlankSizeType(), 2);
}

TEST(SurfaceAreaData, AllowanceIsReadFromVersionSeven) {
  for (int version : {6, 7}) {
    smbodytest::Archive archive(version);
    // Seven different values make a misplaced field visible; the custom blank area is the seventh.
    for (double value : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}) archive.Writer() << value;
    archive.Writer() << 3;
    if (version >= 7) archive.Writer() << 12.5;
    // The sentinel follows the record directly, so reading one value too many or too few would
    // show up here as something other than 4242.
    archive.Writer() << 4242;
    SurfaceAreaData read(nullptr);
    // Set before reading: a version 6 record holds no allowance, and Read must leave this 2.0 as
    // it is.
    read.SetAreaAllowancePercent(2.0);
    mvuStreamReader& reader = archive.Reader();
    read.Read(reader);
    int sentinel = 0;
    reader >> sentinel;
    EXPECT_EQ(sentinel, 4242);
    EXPECT_EQ(read.GetBlankSizeType(), 3);
    EXPECT_DOUBLE_EQ(read.GetCustomBlankArea(), 7.0);
    EXPECT_DOUBLE_EQ(read.GetAreaAllowancePercent(), version >= 7 ? 12.5 : 2.0);
  }
}
