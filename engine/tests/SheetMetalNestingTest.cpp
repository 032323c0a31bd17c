#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "FakeBridge.h"
#include "FakeSheetMetalBody.h"
#include "SheetMetalNesting.h"
#include "SurfaceAreaData.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"

#include "ui/draw/Gdiplus.h"

namespace {

// Metric: sheets in metres, margins in millimetres.
class NestingMetricUnits : public UnitSystemInterface {
 public:
  void SetUnitSystem(int32_t, const CString&, const CString&) override {}
  void SetCurrencySymbol(const CString&) override {}
  void SetDecimalSeparator(const CString&) override {}
  double ParseNumber(const CString&) const override { return 0.0; }
  CString Format(int32_t, double, int32_t) const override { return CString(); }
  CString GetUnitSymbol(int32_t) const override { return CString(); }
  CString GetRateUnitSymbol(int32_t, int32_t) const override { return CString(); }
  bool UsesDecimalComma() const override { return false; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return 1; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

class NestingBody : public sheetmetaltest::FakeSheetMetalBody {
 public:
  Weldment::SurfaceAreaData blank{this};
  double sizeX = 1.0, sizeY = 0.5, marginWidth = 0.0, marginLength = 0.0, partArea = 0.0;
  int32_t orientation = 0;
  Weldment::SheetMetalNestingResult result;

  Weldment::mvcSurfaceAreaDataInterface* GetSurfaceAreaData() override { return &blank; }
  int32_t GetSheetStock(double& x, double& y) override {
    x = sizeX;
    y = sizeY;
    return 2;
  }
  void GetSheetMargins(double& width, double& length) override {
    width = marginWidth;
    length = marginLength;
  }
  int32_t GetNestingOrientation() override { return orientation; }
  double GetPreviewBlankArea() override { return partArea; }
  void SetNestingResult(const Weldment::SheetMetalNestingResult& r) override { result = r; }
  Weldment::SheetMetalNestingResult GetNestingResult() override { return result; }
};

class SheetMetalNesting : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge.unitSystem = std::make_shared<NestingMetricUnits>();
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, nullptr);
  }
  void TearDown() override { project.reset(); }

  FakeBridge bridge;
  std::unique_ptr<Weldment::WeldmentPrj> project;
};

TEST_F(SheetMetalNesting, LayoutCountsPartsSheetsAndTheLastSheet) {
  struct Case {
    const char* what;
    mvuVec3d extents;
    double sizeX, sizeY, marginWidth, marginLength;
    int32_t mode, lot;
    int32_t columns, rows;  // of the first block; 0 when none
    int32_t perSheet, sheets, last;
  };
  const Case cases[] = {
      {"lengthwise", {0.1, 0.05, 0.002}, 1.0, 0.5, 0, 0, 0, 250, 10, 10, 100, 3, 50},
      {"extents in any order", {0.002, 0.1, 0.05}, 0.5, 1.0, 0, 0, 0, 250, 10, 10, 100, 3, 50},
      {"turned", {0.1, 0.05, 0.002}, 1.0, 0.5, 0, 0, 1, 100, 20, 5, 100, 1, 0},
      {"automatic", {0.1, 0.05, 0.002}, 1.0, 0.5, 0, 0, 2, 200, 10, 10, 100, 2, 0},
      {"margins in mm", {0.1, 0.05, 0.002}, 1.0, 0.5, 50, 100, 0, 100, 9, 9, 81, 2, 19},
      {"lot 0", {0.1, 0.05, 0.002}, 1.0, 0.5, 0, 0, 0, 0, 10, 10, 100, 0, 0},
      {"too big", {1.2, 0.6, 0.002}, 1.0, 0.5, 0, 0, 2, 10, 0, 0, -1, -1, -1},
      {"no sheet", {0.1, 0.05, 0.002}, 0.0, -1.0, 0, 0, 2, 10, 0, 0, -1, -1, -1},
      {"no blank", {0.0, 0.0, 0.0}, 1.0, 0.5, 0, 0, 2, 10, 0, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NestingBody body;
    body.blank.SetBlankExtents(c.extents);
    body.sizeX = c.sizeX;
    body.sizeY = c.sizeY;
    body.marginWidth = c.marginWidth;
    body.marginLength = c.marginLength;
    body.orientation = c.mode;
    body.lotSize = c.lot;
    body.result.picturePath = u"old.jpg";
    Weldment::SheetMetalNesting nesting(&body);
    nesting.Layout(0.0);
    EXPECT_EQ(body.result.partsPerSheet, c.perSheet);
    EXPECT_EQ(body.result.sheetsPerLot, c.sheets);
    EXPECT_EQ(body.result.partsOnLastSheet, c.last);
    if (c.columns == 0) {
      EXPECT_TRUE(nesting.Blocks().empty());
      EXPECT_EQ(body.result.scrapPercent, 0.0);
      EXPECT_TRUE(body.result.picturePath.IsEmpty());
      continue;
    }
    ASSERT_EQ(body.result.blocks.size(), 1u);
    EXPECT_EQ(body.result.blocks.front().columns, c.columns);
    EXPECT_EQ(body.result.blocks.front().rows, c.rows);
    EXPECT_FALSE(body.result.needsRecompute);
  }
}

// 250 blanks of 0.1 x 0.05 (area 0.005) on sheets of 0.5 m2: two full sheets without scrap and a last
// sheet half used, so a sixth of the sheets bought is scrap.
TEST_F(SheetMetalNesting, ScrapCountsTheLastSheetsRest) {
  NestingBody body;
  body.blank.SetBlankExtents({0.1, 0.05, 0.002});
  body.partArea = 0.005;
  body.lotSize = 250;
  Weldment::SheetMetalNesting(&body).Layout(0.0);
  EXPECT_NEAR(body.result.scrapPercent, 100.0 / 6.0, 1e-9);

  body.lotSize = 50;  // one sheet, half of it left
  Weldment::SheetMetalNesting(&body).Layout(0.0);
  EXPECT_NEAR(body.result.scrapPercent, 50.0, 1e-9);
}

// Spacing widens the footprint on both sides: 0.1 + 2 x 0.0125 leaves 8 along 1.0 and 6 across 0.5.
TEST_F(SheetMetalNesting, SpacingWidensTheFootprint) {
  NestingBody body;
  body.blank.SetBlankExtents({0.1, 0.05, 0.002});
  body.lotSize = 1;
  Weldment::SheetMetalNesting nesting(&body);
  nesting.Layout(0.0125);
  EXPECT_DOUBLE_EQ(nesting.PartLength(), 0.125);
  EXPECT_DOUBLE_EQ(nesting.PartWidth(), 0.075);
  EXPECT_EQ(body.result.partsPerSheet, 8 * 6);
}

// 0.3 x 0.2 on 1.0 x 0.5: a plain grid takes 3 x 2 (or 5 x 1 turned); the automatic layout fills the rest
// and reaches the area bound of 8.
TEST_F(SheetMetalNesting, AutomaticLayoutFillsTheRestOfTheSheet) {
  NestingBody body;
  body.blank.SetBlankExtents({0.3, 0.2, 0.002});
  body.orientation = 2;
  body.lotSize = 8;
  Weldment::SheetMetalNesting nesting(&body);
  nesting.Layout(0.0);
  EXPECT_EQ(nesting.PartLimit(), 8);
  EXPECT_EQ(body.result.partsPerSheet, 8);
  EXPECT_GT(body.result.blocks.size(), 1u);
}

// 0.075 x 0.055 on 1.0 x 0.5: in a free rest where both orientations fit, the turned block places fewer
// parts in as many blocks; keeping the lengthwise one gives 119 parts (keeping the turned one, 114).
TEST_F(SheetMetalNesting, BothOrientationsKeepTheOneThatPlacesMoreParts) {
  NestingBody body;
  body.blank.SetBlankExtents({0.075, 0.055, 0.002});
  body.orientation = 2;
  body.lotSize = 1;
  Weldment::SheetMetalNesting nesting(&body);
  nesting.Layout(0.0);
  EXPECT_EQ(nesting.PartLimit(), 121);
  EXPECT_EQ(body.result.partsPerSheet, 119);
}

// Dark pixels of a picture file: what was drawn on its white ground.
int NestingDarkPixels(const CString& path, int& width, int& height) {
  std::unique_ptr<Gdiplus::Bitmap> picture(mvuLoadBitmapCopy(path));
  width = height = 0;
  if (!picture) return -1;
  width = static_cast<int>(picture->GetWidth());
  height = static_cast<int>(picture->GetHeight());
  int dark = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Gdiplus::Color color;
      picture->GetPixel(x, y, &color);
      if (color.GetR() < 128 && color.GetG() < 128 && color.GetB() < 128) ++dark;
    }
  return dark;
}

// The stored layout (10 x 10 blanks a sheet) drawn into a 300 x 200 frame: a full sheet and, when the lot
// leaves the last sheet part-filled, that sheet with fewer parts, each a new JPEG file of the frame's size;
// a lot that fills whole sheets draws no second picture. A second drawing writes new files.
TEST_F(SheetMetalNesting, PreviewDrawsTheFullAndTheLastSheet) {
  struct Case {
    const char* what;
    int32_t lot;
    bool lastSheet;
  };
  const Case cases[] = {{"250 parts", 250, true}, {"100 parts", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NestingBody body;
    body.blank.SetBlankExtents({0.1, 0.05, 0.002});
    body.lotSize = c.lot;
    Weldment::SheetMetalNesting(&body).Layout(0.0);
    ASSERT_EQ(body.result.partsPerSheet, 100);
    const RECT frame{10, 20, 310, 220};
    Weldment::SheetMetalNesting(&body).DrawPreview(frame, 0.0);
    const CString full = body.result.picturePath, last = body.result.lastSheetPicturePath;
    int width = 0, height = 0;
    const int fullDark = NestingDarkPixels(full, width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_GT(fullDark, 1000);
    EXPECT_EQ(!last.IsEmpty(), c.lastSheet);
    if (c.lastSheet) {
      const int lastDark = NestingDarkPixels(last, width, height);
      EXPECT_EQ(width, 300);
      EXPECT_GT(lastDark, 500);
      EXPECT_LT(lastDark, fullDark);
    }
    Weldment::SheetMetalNesting(&body).DrawPreview(frame, 0.0);
    EXPECT_NE(body.result.picturePath, full);
    for (const CString& file : project->GetTemporaryFiles()) mvuDeleteFile(file);
  }
}

TEST(SheetMetalFitCount, AnExactFitCounts) {
  EXPECT_EQ(Weldment::SheetMetalFitCount(0.5, 0.05), 10);
  EXPECT_EQ(Weldment::SheetMetalFitCount(0.3, 0.1), 3);  // 2.9999999999999996 as a plain quotient
  EXPECT_EQ(Weldment::SheetMetalFitCount(0.29, 0.1), 2);
  EXPECT_EQ(Weldment::SheetMetalFitCount(1.0, 0.0), 0);
  EXPECT_EQ(Weldment::SheetMetalFitCount(-1.0, 0.1), 0);
  EXPECT_EQ(Weldment::SheetMetalFitCount(2147483646.5, 1.0), 2147483646);
  EXPECT_EQ(Weldment::SheetMetalFitCount(3.0, 1e-12), 2147483647);
}

// The split as defined: every count k from 1 to e tried, the strictly smallest leftover winning, so the
// earliest of equal ones.
std::pair<int32_t, int32_t> WalkEveryCount(double a, double b, double c, double d) {
  const int32_t e = Weldment::SheetMetalFitCount(a, c);
  const double f = a - e * c;
  if (f <= 1e-9 * a || b <= d || !(d > 0.0)) return {e, 0};
  double smallest = f;
  int32_t bestK = 0, bestM = 0;
  for (int32_t k = 1; k <= e; ++k) {
    const int32_t m = Weldment::SheetMetalFitCount(a - (e - k) * c, d);
    const double leftover = a - (m * d + (e - k) * c);
    if (leftover < smallest) {
      smallest = leftover;
      bestK = k;
      bestM = m;
    }
  }
  return bestK == 0 ? std::make_pair(e, 0) : std::make_pair(e - bestK, bestM);
}

// Rooms of sheets and of the rests a layout leaves, against footprints from 1 mm to 0.7 m: exact
// multiples, pieces a whole number of times the other, pieces a hair apart and counts past a thousand.
TEST(SheetMetalBestSplit, AnswersAsTheWalkOverEveryCount) {
  const double rooms[] = {3.0, 1.5, 2.9876, 1.0, 0.7, 2.99};
  const double sizes[] = {0.001, 0.0021, 0.002, 0.007, 0.006, 0.011, 0.013, 0.021, 0.02, 0.031, 0.041,
                          0.06, 0.07, 0.099, 0.11, 0.13, 0.25, 0.3, 1.0 / 3.0, 0.5, 0.7, 0.0210000001,
                          0.0069999999, 0.0140000000001, 0.075, 0.15};
  for (double a : rooms)
    for (double c : sizes)
      for (double d : sizes)
        EXPECT_EQ(Weldment::SheetMetalBestSplit(a, 10.0, c, d), WalkEveryCount(a, 10.0, c, d))
            << a << " " << c << " " << d;
  // And rooms and footprints of any length, rounded to the micrometre as a blank's extents come.
  uint64_t seed = 12345;
  const auto next = [&seed](double low, double high) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return std::round((low + (high - low) * static_cast<double>(seed >> 11) / 9007199254740992.0) * 1e6) / 1e6;
  };
  for (int i = 0; i < 3000; ++i) {
    const double a = next(0.2, 3.0), c = next(0.001, 0.2), d = next(0.001, 0.2);
    EXPECT_EQ(Weldment::SheetMetalBestSplit(a, 10.0, c, d), WalkEveryCount(a, 10.0, c, d)) << a << " " << c << " " << d;
  }
}

}  // namespace
