// Facing passes on a real millimetre template: on a milled body the largest facing tool of the material
// and finish at the milling rate (its calculation text written also on a protected copy), on a turned
// body a lathe row whose finish the pass takes, the lathe rate with its spindle limit as decided (the
// surface speed the held spindle gives, so the rate does not jump), the refusals and the record gates.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "FacingTestSupport.h"
#include "mvmFaceOperation.h"

namespace face_operation_test {

using Weldment::mvmFaceOperation;

// The pass volumes of a facing feature by pass type, settable.
struct FacePassOwner : Weldment::machiningtest::FakeFeature<Weldment::mvmFaceFeatInterface> {
  using FakeFeature::FakeFeature;
  std::map<int32_t, double> volumes;
  bool IsIncluded() const override { return true; }
  double GetPassVolume(int32_t type, int32_t& status) override {
    status = 0;
    auto it = volumes.find(type);
    return it == volumes.end() ? 0.0 : it->second;
  }
};

class mvmFaceOperation_ : public facingtest::FacingTest {
 protected:
  void SetUp() override {
    FacingTest::SetUp();
    owner = std::make_unique<FacePassOwner>(&body, Weldment::mvmFeatureTypeEnum::Facing);
  }
  void Release() override { owner.reset(); }
  std::unique_ptr<FacePassOwner> owner;
};

TEST_F(mvmFaceOperation_, MilledBodyTakesTheLargestFacingToolAndAlwaysWritesItsText) {
  facingtest::AddFacingMillRow(Store(), material, mill, 1, 40.0, 0.1, 200.0, 2.0, 0.5);
  const int largest = facingtest::AddFacingMillRow(Store(), material, mill, 1, 50.0, 0.1, 200.0, 3.0, 0.5);
  facingtest::AddFacingMillRow(Store(), material, mill, 2, 63.0, 0.1, 200.0, 3.0, 0.5);
  owner->volumes[1] = 1e-5;
  // 1e-5 m3 at S / 3.1415 * Fr * depth = 200 / 3.1415 * 0.0001 * 0.003 m3/min; the mill costs 1 a minute.
  const double minutes = 1e-5 / (200.0 / 3.1415 * 0.0001 * 0.003);
  for (const bool withMachines : {true, false}) {
    SCOPED_TRACE(withMachines);
    body.machineIds = withMachines ? std::vector<int32_t>{mill} : std::vector<int32_t>{};
    mvmFaceOperation pass(owner.get(), 1);
    pass.SelectCostRow();
    ASSERT_TRUE(pass.valid);
    EXPECT_EQ(pass.costRowId, largest);
    EXPECT_EQ(pass.machineId, mill);
    EXPECT_DOUBLE_EQ(pass.GetFinishingOffset(), 0.0005);
    EXPECT_FALSE(pass.Calculate());
    EXPECT_TRUE(pass.computed);
    EXPECT_NEAR(pass.time, minutes, 1e-9);
    EXPECT_NEAR(pass.cost, minutes, 1e-9);
    EXPECT_FALSE(pass.formulaText.IsEmpty());
  }

  body.machiningTemplate = store->ProtectedCopy();
  ASSERT_TRUE(body.machiningTemplate);
  mvmFaceOperation pass(owner.get(), 1);
  pass.SelectCostRow();
  EXPECT_FALSE(pass.Calculate());
  EXPECT_NEAR(pass.cost, minutes, 1e-9);
  EXPECT_FALSE(pass.formulaText.IsEmpty());  // a milled face writes its text on a protected copy too
}

TEST_F(mvmFaceOperation_, TurnedBodyUsesALatheRowAndTakesItsFinish) {
  body.stockType = 3;
  body.machineIds = {lathe};
  body.cylinderDiameter = 40.0;
  facingtest::AddFacingTurnRow(Store(), material, lathe, 1, 0.0, 0.3, 120.0, 2.0, 0.4);
  const int semi = facingtest::AddFacingTurnRow(Store(), material, lathe, 2, 0.0, 0.2, 100.0, 1.0, 0.2);
  owner->volumes = {{1, 9e-5}, {2, 2e-5}};
  mvmFaceOperation pass(owner.get(), 1);
  pass.userCostRowId = semi;  // the user's row is a semi-finishing one
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, semi);
  EXPECT_EQ(pass.surfaceFinish, 2);  // the pass takes the row's finish, and that finish's volume
  EXPECT_DOUBLE_EQ(pass.GetFinishingOffset(), 0.0002);
  EXPECT_FALSE(pass.Calculate());
  // 2e-5 m3 at S * 0.5 * Fr * depth = 100 * 0.5 * 0.0002 * 0.001 = 1e-5 m3/min: 2 minutes at 1.5 a minute.
  EXPECT_NEAR(pass.time, 2.0, 1e-9);
  EXPECT_NEAR(pass.cost, 3.0, 1e-9);

  // A user cost derives the time at the lathe row's machine: 4.5 is 3 minutes.
  pass.userCost = 4.5;
  pass.UpdateUserTimeFromCost();
  EXPECT_NEAR(pass.userTime, 3.0, 1e-9);
}

TEST_F(mvmFaceOperation_, LatheSpindleLimitHoldsTheSurfaceSpeed) {
  // S 100 m/min on a 40 mm bar turns at 100 / (3.1415 * 0.04) = 795.8 rpm.
  const double S = 100.0, Fr = 0.0002, depth = 0.001, d = 0.04;
  const double free = S * 0.5 * Fr * depth;
  const double atLimit = S / (3.1415 * d);
  struct Case {
    const char* what;
    double maxRpm;
    double rate;
  };
  const Case cases[] = {
      {"well below the limit", 1e6, free},
      {"exactly at the limit: not limited", atLimit, free},
      {"held at 500 rpm", 500.0, 500.0 * 3.1415 * d * 0.5 * Fr * depth},
      {"no bar diameter: no rate", 1e6, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double diameter = c.rate == 0.0 ? 0.0 : d;
    EXPECT_NEAR(Weldment::LatheFaceRemovalRate(S, Fr, depth, diameter, c.maxRpm), c.rate, 1e-18);
  }
  // Just past the limit the rate is the free one, not another formula's.
  EXPECT_NEAR(Weldment::LatheFaceRemovalRate(S, Fr, depth, d, atLimit * (1 - 1e-12)), free, free * 1e-9);

  // Through a pass on a machine held at 500 rpm.
  body.stockType = 3;
  body.cylinderDiameter = 40.0;
  const int slow = store->AddMachine(60.0, 30.0, 0.0, 500.0);
  body.machineIds = {slow};
  facingtest::AddFacingTurnRow(Store(), material, slow, 1, 0.0, 0.2, 100.0, 1.0, 0.2);
  owner->volumes[1] = 1e-5;
  mvmFaceOperation pass(owner.get(), 1);
  pass.SelectCostRow();
  EXPECT_FALSE(pass.Calculate());
  EXPECT_NEAR(pass.time, 1e-5 / (500.0 * 3.1415 * d * 0.5 * Fr * depth), 1e-9);
}

TEST_F(mvmFaceOperation_, NothingToPriceLeavesThePassUnpriced) {
  struct Case {
    const char* what;
    bool withTemplate;
    bool withRow;
    int stockType;
  };
  const Case cases[] = {
      {"no template, milled", false, true, 1},
      {"no template, turned", false, true, 3},
      {"no row, milled", true, false, 1},
      {"no row, turned", true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.stockType = c.stockType;
    body.machiningTemplate = c.withTemplate ? store->Get() : nullptr;
    body.stockMaterial.SetMaterial(c.withRow ? material : 0, u"M1");
    mvmFaceOperation pass(owner.get(), 1);
    pass.SelectCostRow();
    EXPECT_FALSE(pass.valid);
    EXPECT_TRUE(pass.Calculate());
    EXPECT_FALSE(pass.computed);
    EXPECT_EQ(pass.cost, 0.0);
    EXPECT_EQ(pass.time, 0.0);
  }
}

TEST_F(mvmFaceOperation_, RecordsReadAtVersionGates3And7) {
  struct Case {
    int version;
    int32_t machineId;
    double depthOverride;
  };
  for (const Case& c : {Case{3, 0, -1.0}, Case{4, 9, -1.0}, Case{7, 9, 0.25}}) {
    SCOPED_TRACE(c.version);
    Weldment::machiningtest::MemoryArchive archive(c.version);
    mvuStreamWriter& w = archive.Writer();
    w << 1.5 << -1.0 << 2.5 << 3.0 << 11 << 12 << CString(u"text") << 2;
    if (c.version > 3) w << 9;
    if (c.version >= 7) w << 0.25;
    w << 4242;
    w.Flush();
    mvmFaceOperation pass(owner.get(), 1);
    mvuStreamReader& reader = archive.Reader();
    pass.Read(reader);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 4242);
    EXPECT_EQ(pass.cost, 1.5);
    EXPECT_EQ(pass.userTime, 3.0);
    EXPECT_EQ(pass.costRowId, 11);
    EXPECT_EQ(pass.userCostRowId, 12);
    EXPECT_EQ(pass.formulaText, CString(u"text"));
    EXPECT_EQ(pass.surfaceFinish, 2);
    EXPECT_EQ(pass.machineId, c.machineId);
    EXPECT_EQ(pass.userFinishingOffset, c.depthOverride);
  }

  mvmFaceOperation source(owner.get(), 3);
  source.machineId = 5;
  source.userFinishingOffset = 0.75;
  source.userCost = 2.0;
  Weldment::machiningtest::MemoryArchive archive(15);
  source.Write(archive.Writer());
  archive.Writer().Flush();
  mvmFaceOperation copy(owner.get(), 1);
  copy.Read(archive.Reader());
  EXPECT_EQ(copy.surfaceFinish, 3);
  EXPECT_EQ(copy.machineId, 5);
  EXPECT_EQ(copy.userFinishingOffset, 0.75);
  EXPECT_EQ(copy.userCost, 2.0);
}

}  // namespace face_operation_test
