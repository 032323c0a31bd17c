// Reads of recognised features and the recogniser's geometry service on a stand-in part: the values a
// feature's interface gives, and "no value" for the wrong interface, a failed call or no recogniser.
#include <vector>

#include <gtest/gtest.h>

#include "HostModelTestFixture.h"
#include "RecognitionCalls.h"
#include "mvmGeometricWrapper.h"

namespace geometric_wrapper_calls_test {

using Weldment::GetFacesOffsetVolume;
using Weldment::GetFeatureOffsetVolume;
using Weldment::GetHoleVolume;
using Weldment::MachiningBody;
using Weldment::mvmGeometricWrapper;
using Weldment::ReadFeatureFaces;
using Weldment::ReadFeatureValue;
using Weldment::ReadFeatureVector;
using Weldment::ReadSubHoles;
using Weldment::RemovePatternInstance;
using MVInternalLib::IMachiningFeatureHole;
using MVInternalLib::IMachiningMillingFeature;

// Opens a block with two holes, a pattern of both and a pocket, and runs the recognition on it
// before each test. The tests address the features by the numbers noted beside the builder calls,
// so a feature added in between would shift them.
class RecognitionCallsTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    Open(host::TestModelBuilder()
             .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
             .Hole(0.008, 0.02)                // 1
             .Hole(0.010, 0.01)                // 2
             .HolePattern({1, 2})              // 3
             .Pocket(0.01, 0.02, 0.03, 0.002)  // 4
             .Part());
    // Made after Open, because the recognition below needs the open model and its "Block" body.
    wrapper = std::make_unique<mvmGeometricWrapper>();
    wrapper->SelectBody(reinterpret_cast<MachiningBody*>(this));
    wrapper->RunRecognition(model, Body(u"Block"), false, false, 0, mvuVec3d(), mvuVec3d(), 0, nullptr);
  }
  void TearDown() override {
    // The wrapper goes first, while the host whose model it worked on is still up.
    wrapper.reset();
    HostModelTest::TearDown();
  }
  std::unique_ptr<mvmGeometricWrapper> wrapper;
};

using ReadFeatureValue_ = RecognitionCallsTest;
using GetFeatureOffsetVolume_ = RecognitionCallsTest;

// The suite name is an alias of the shared fixture, so the report names the function under test
// without a second fixture class.
TEST_F(ReadFeatureValue_, ValuesOfTheKindsInterfaceAndNoValueOtherwise) {
  CComPtr<IDispatch> hole = wrapper->GetFeatureObject(1);
  CComPtr<IDispatch> pocket = wrapper->GetFeatureObject(4);
  ASSERT_NE(hole, nullptr);
  ASSERT_NE(pocket, nullptr);
  // value_or(-1) turns a missing value into a number no case expects, so a failed read shows up as
  // a plain mismatch.
  EXPECT_DOUBLE_EQ(ReadFeatureValue(hole, &IMachiningFeatureHole::GetDiameter).value_or(-1), 0.008);
  EXPECT_EQ(ReadFeatureValue(hole, &IMachiningFeatureHole::GetHoleType).value_or(-1), 0);
  EXPECT_EQ(ReadFeatureValue(pocket, &IMachiningMillingFeature::GetMillingType).value_or(-1), 1);
  EXPECT_FALSE(ReadFeatureValue(pocket, &IMachiningFeatureHole::GetDiameter));  // not a hole
  EXPECT_FALSE(ReadFeatureValue(static_cast<IDispatch*>(nullptr), &IMachiningFeatureHole::GetDiameter));
  const auto axis = ReadFeatureVector(hole, &IMachiningFeatureHole::GetAxis);
  ASSERT_TRUE(axis);
  // The hole runs down into the block, so its axis points along negative Z.
  EXPECT_DOUBLE_EQ(axis->Z(), -1);
  EXPECT_FALSE(ReadFeatureVector(pocket, &IMachiningFeatureHole::GetAxis));
  EXPECT_FALSE(ReadFeatureFaces(hole).empty());
  EXPECT_FALSE(ReadFeatureFaces(pocket).empty());
  EXPECT_TRUE(ReadSubHoles(hole).empty());
  EXPECT_TRUE(ReadSubHoles(pocket).empty());
}

TEST_F(GetFeatureOffsetVolume_, GeometryServiceAnswersOrGivesNoValue) {
  CComPtr<IDispatch> pocket = wrapper->GetFeatureObject(4);
  // Adds up the face areas straight from the host, as a measure independent of the geometry
  // service. Each area starts at zero, so a face that gives none adds nothing.
  double area = 0;
  for (const auto& face : ReadFeatureFaces(pocket)) {
    double a = 0;
    face->GetArea(&a);
    area += a;
  }
  const auto layer = GetFeatureOffsetVolume(wrapper.get(), 4, 0, 0.001);
  ASSERT_TRUE(layer);
  // A thin layer's volume is the summed area times the offset of 0.001.
  EXPECT_NEAR(layer->volume, area * 0.001, 1e-15);
  EXPECT_FALSE(GetFeatureOffsetVolume(wrapper.get(), 4, 0, -0.001));  // refused by the host
  // The part has features 1 to 4, so 77 names none.
  EXPECT_FALSE(GetFeatureOffsetVolume(wrapper.get(), 77, 0, 0.001));
  EXPECT_FALSE(GetFeatureOffsetVolume(nullptr, 4, 0, 0.001));

  const auto hole = GetHoleVolume(wrapper.get(), 1, 0);
  ASSERT_TRUE(hole);
  EXPECT_GT(hole->volume, 0);
  // The value beside the hole's volume is its depth, the 0.02 given to the builder for hole 1.
  EXPECT_DOUBLE_EQ(hole->value, 0.02);
  // Feature 4 is the pocket, so there is no hole to measure.
  EXPECT_FALSE(GetHoleVolume(wrapper.get(), 4, 0));

  const auto faces = GetFacesOffsetVolume(wrapper.get(), ReadFeatureFaces(pocket), 0.002);
  ASSERT_TRUE(faces);
  // Twice the offset gives twice the volume of the layer above, and the value returned here is the
  // summed area itself.
  EXPECT_NEAR(faces->volume, area * 0.002, 1e-15);
  EXPECT_NEAR(faces->value, area, 1e-15);

  // This changes the pattern, so the order matters: the same call answers true once and false
  // after that.
  EXPECT_TRUE(RemovePatternInstance(wrapper.get(), 3, 2, 0));
  EXPECT_FALSE(RemovePatternInstance(wrapper.get(), 3, 2, 0));  // already out
  // Instance 1 is still in the pattern, so it is the null wrapper that makes this fail.
  EXPECT_FALSE(RemovePatternInstance(nullptr, 3, 1, 0));
}

}  // namespace geometric_wrapper_calls_test
