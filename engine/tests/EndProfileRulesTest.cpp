// End profile rules: tool types from the host turning types, the removed volume split between the finish
// levels by their allowances (inwards for tool type 2), and when the profile's cost counts as missing.
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "EndProfileRules.h"

namespace Weldment::endprofiletest {

namespace {

// Layers of a 100 cm3 profile (volumes in cm3 for readability): 30 at 0.7 mm, 25 at 0.5 mm, 10 at 0.2 mm,
// with 2 passes each; any other thickness measures nothing. The offsets asked are noted.
struct Layers {
  // Gains one entry per call, in call order. The tests hand the object over through std::ref, so
  // the entries land here and not in a copy.
  std::vector<double> asked;
  bool measures = true;
  // The pass count is set before anything is measured, so a thickness that yields 0.0 still
  // reports 2 passes. The table case where roughing finds no layer relies on this: volume 0.0 but
  // 2 passes.
  double operator()(double offset, int32_t& passCount) {
    asked.push_back(offset);
    passCount = 2;
    if (!measures) return 0.0;
    // The sign is dropped so that an inward offset (-0.0007) finds the same 30 as an outward one.
    // Whether the sign was right is checked separately, from the noted offsets.
    const double thickness = std::fabs(offset);
    // Thicknesses may arrive as sums such as 0.0005 + 0.0002, which need not equal the literal
    // 0.0007 bit for bit, hence the tolerance instead of a map lookup.
    for (auto [at, volume] : std::map<double, double>{{0.0007, 30.0}, {0.0005, 25.0}, {0.0002, 10.0}})
      if (std::fabs(thickness - at) < 1e-12) return volume;
    return 0.0;
  }
};

}  // namespace

TEST(ToolTypeOfTurningType, MapsTheHostTurningTypes) {
  const struct {
    int32_t hostType;
    int32_t current;
    // In the first six rows the current type differs from the expected one, so an answer that
    // merely echoed it would fail. Host types 1, 5 and 6 give 1, and 2, 7 and 8 give 2. The last
    // five rows are unmapped host types, which keep the current tool type.
    int32_t expected;
  } cases[] = {{1, 2, 1}, {5, 2, 1}, {6, 2, 1}, {2, 1, 2}, {7, 1, 2}, {8, 1, 2},
               {3, 2, 2}, {3, 1, 1}, {0, 2, 2}, {4, 1, 1}, {-1, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostType);
    EXPECT_EQ(ToolTypeOfTurningType(c.hostType, c.current), c.expected);
  }
}

TEST(SplitEndProfileVolume, SharesTheVolumeByFinishLevel) {
  struct Case {
    const char* what;
    int32_t level;
    int32_t highestLevel;
    int32_t toolType;
    double semiAllowance, finishAllowance;  // metres
    bool measures;
    double volume;
    int32_t passCount;  // -1: left as it was
  };
  // With both allowances the two layers lie at 0.0005 + 0.0002 = 0.0007 (30) and 0.0002 (10).
  // Roughing gets 100 - 30 = 70, semi-finishing 30 - 10 = 20 and finishing 10. When semi-finishing
  // is the highest level the only layer is 0.0005 (25), so roughing gets 75. When nothing is
  // measured the finish level takes the whole 100, so the sum still holds.
  const Case cases[] = {
      {"roughing alone takes everything", 1, 1, 1, 0.0005, 0.0002, true, 100.0, 1},
      {"roughing outside the later layers", 1, 3, 1, 0.0005, 0.0002, true, 70.0, 2},
      {"semi-finishing between the layers", 2, 3, 1, 0.0005, 0.0002, true, 20.0, -1},
      {"finishing its own layer", 3, 3, 1, 0.0005, 0.0002, true, 10.0, 2},
      {"semi-finishing last: its layer", 2, 2, 1, 0.0005, 0.0002, true, 25.0, 2},
      {"roughing before semi-finishing", 1, 2, 1, 0.0005, 0.0002, true, 75.0, 2},
      {"tool type 2 measures inwards alike", 1, 3, 2, 0.0005, 0.0002, true, 70.0, 2},
      {"no allowances: roughing takes all", 1, 3, 1, 0.0, 0.0, true, 100.0, -1},
      {"no allowances: semi-finishing nothing", 2, 3, 1, 0.0, 0.0, true, 0.0, -1},
      {"no allowances: finishing nothing", 3, 3, 1, 0.0, 0.0, true, 0.0, -1},
      {"no layer measured: finishing takes all in one pass", 3, 3, 1, 0.0005, 0.0002, false, 100.0, 1},
      {"no layer measured: roughing nothing", 1, 3, 1, 0.0005, 0.0002, false, 0.0, 2},
      {"no layer measured: semi-finishing below finishing", 2, 3, 1, 0.0005, 0.0002, false, 0.0, -1},
      {"another level removes nothing", 4, 3, 1, 0.0005, 0.0002, true, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layers layers;
    layers.measures = c.measures;
    // Only levels 2 and 3 have an allowance; asking for another level gives 0.0.
    auto allowance = [&](int32_t level) {
      return level == 2 ? c.semiAllowance : level == 3 ? c.finishAllowance : 0.0;
    };
    // The start value is one that the split does not produce in this table, so an expected -1
    // proves the argument was not written, while the expected 0 of the unknown level proves that
    // it was.
    int32_t passCount = -1;
    const double volume =
        SplitEndProfileVolume(c.level, c.highestLevel, c.toolType, 100.0, allowance, std::ref(layers), passCount);
    EXPECT_NEAR(volume, c.volume, 1e-9);
    EXPECT_EQ(passCount, c.passCount);
    // Each offset asked must be negative for tool type 2 and must not be negative for tool type 1.
    // A case that asks for no offset passes this loop without a check.
    for (double offset : layers.asked) EXPECT_EQ(offset < 0.0, c.toolType == 2) << offset;
  }
}

TEST(SplitEndProfileVolume, TheLevelsAddUpToTheRemovedVolume) {
  for (int32_t toolType : {1, 2}) {
    Layers layers;
    auto allowance = [](int32_t level) { return level == 2 ? 0.0005 : level == 3 ? 0.0002 : 0.0; };
    double sum = 0.0;
    // The shares are 70, 20 and 10 for either tool type. The highest level stays 3 throughout,
    // since each share depends on which levels follow it.
    for (int32_t level = 1; level <= 3; ++level) {
      int32_t passCount = 0;
      sum += SplitEndProfileVolume(level, 3, toolType, 100.0, allowance, std::ref(layers), passCount);
    }
    EXPECT_NEAR(sum, 100.0, 1e-9);
  }
}

TEST(IsEndProfileCostMissing, ByTheLastLevelAndTheEarlierOnes) {
  // Level 1 needs the roughing flag, whatever the others say. Level 2 is content with roughing or
  // semi, but finishing alone does not count. Level 3 is content with any one of the three. Levels
  // 0 and 4 count as missing even with all flags set.
  const struct {
    int32_t finishingLevel;
    bool roughing, semi, finishing;
    bool missing;
  } cases[] = {
      {1, false, true, true, true},    {1, true, false, false, false},  {2, false, true, false, false},
      {2, true, false, false, false},  {2, false, false, true, true},   {3, false, false, true, false},
      {3, true, false, false, false},  {3, false, true, false, false},  {3, false, false, false, true},
      {0, true, true, true, true},     {4, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finishingLevel << c.roughing << c.semi << c.finishing);
    EXPECT_EQ(IsEndProfileCostMissing(c.finishingLevel, c.roughing, c.semi, c.finishing), c.missing);
  }
}

}  // namespace Weldment::endprofiletest
