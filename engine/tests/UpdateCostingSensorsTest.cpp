/*
 * Builds a part with sensors of several types and states, runs UpdateCostingSensors on it and
 * compares the host's call log with the expected updates in tree order.
 */
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"

using namespace Morvhost;

using UpdateCostingSensors_ = enginetest::HostModelTest;

TEST_F(UpdateCostingSensors_, OnlyUsableSensorsOfType7Update) {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1});
  b.Feature("Mass", "Sensor").SensorType(7);
  b.Feature("Frozen", "Sensor").SensorType(7).FeatureProperty("frozen", "1");
  // Types 6 and 8 sit on either side of 7, so a range check in place of an exact match would show
  // up.
  b.Feature("Gap", "Sensor").SensorType(6);
  b.Feature("Volume", "Sensor").SensorType(8);
  b.Feature("Extrude", "Extrusion");
  b.Feature("Nested", "Extrusion").SubFeature("Inner mass", "Sensor").SensorType(7);
  b.Feature("Second mass", "Sensor").SensorType(7);
  Open(b.Part());
  UpdateCostingSensors(model);
  // Sub-features are listed too; each update is followed by a tree refresh.
  EXPECT_EQ(document->Modes().calls,
            std::vector<std::string>({"UpdateSensor Mass", "UpdateFeatureTree", "UpdateSensor Inner mass", "UpdateFeatureTree",
                                      "UpdateSensor Second mass", "UpdateFeatureTree"}));
  // Feature 0 is the block, so 1 is Mass, 2 is Frozen and 5 is Extrude.
  EXPECT_TRUE(IsSensorFeature(Feature(1)));
  EXPECT_FALSE(IsSensorFeature(Feature(2)));
  EXPECT_FALSE(IsSensorFeature(Feature(5)));
  EXPECT_FALSE(IsSensorFeature(nullptr));
  UpdateCostingSensors(nullptr);
}
