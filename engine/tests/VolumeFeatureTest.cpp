// Removal volumes on a millimetre template made by the store: the tool-kind table, the drilling run, the
// staged run's allowances, pricing by cost per volume, the slot link, the copy for another body and the
// record with its version gates and a damaged face list.
#include <cmath>
#include <cstring>
#include <list>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "EmbeddedTemplate.h"
#include "FakeMachiningBody.h"
#include "HoleTestSupport.h"
#include "VolumeFeature.h"
#include "mvmMillMachineCostInfo.h"

namespace Weldment::machiningtest {

namespace {

// A fake body that owns real costing options, which the tests change between runs to steer a
// volume's defaults.
struct VolumeFeatureBody : FakeMachiningBody {
  CostingOptions options;
  int32_t costPerVolumeDefault = 0;
  std::vector<std::pair<CString, CString>> renames;
  CostingOptionsInterface* GetCostingOptions() override { return &options; }
  int32_t GetCostPerVolumeValue() override { return costPerVolumeDefault; }
  void RenameVolumeBody(const CString& newName, const CString& oldName) override {
    renames.emplace_back(newName, oldName);
  }
};

// A milling feature whose slot state, volume and refresh count are plain fields, so a test can set
// what a linked volume reads and see what it writes.
struct SlotMilling : FakeMilling {
  using FakeMilling::FakeMilling;
  bool slot = true;
  double volume = 3e-6;
  // Starts false, so the true expected after unlinking has to be written by the volume.
  bool included = false;
  int refreshes = 0;
  bool IsSlot() const override { return slot; }
  int Refresh() override {
    ++refreshes;
    return 1;
  }
  double GetRemovalVolume() const override { return volume; }
  void SetIncluded(bool value) override { included = value; }
};

// Sets up one material, one machine and a template that the store and the body share. Rows a test
// adds through the store later therefore reach the body's volumes at their next Recalculate.
class VolumeFeatureFixture : public ::testing::Test {
 protected:
  VolumeFeatureFixture() {
    store.SetUnits(1);
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    // The cost rows carry this same material id, which ties them to the body's stock.
    body.stockMaterial.SetMaterial(material, u"M1");
    body.options.SetUnitSystem(1);
    // The allowance test raises this to 2, because it needs a semi-finishing pass as well.
    body.options.SetDefaultFinishingOperation(1);
    mill = store.AddMachine(40.0, 20.0, 5.0, 1e6);
  }
  int AddMill(int toolType, int finish, double D, double r = 0.0) {
    mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    row.machine_id = mill;
    row.tool_type = toolType;
    row.surface_finish = finish;
    row.D = D;
    row.Fr = 0.1;
    row.S = 100.0;
    row.depth = 2.0;
    row.r = r;
    store.Get()->SetMillOperationCost(row);
    // Read after the row has been handed over, so an id assigned by the template is the one
    // returned.
    return row.id;
  }

  MachiningTextsScope texts;
  // Declared before body, which keeps the template taken from it, so the store is destroyed after
  // the body.
  TemplateFixture store;
  VolumeFeatureBody body;
  int material = 0;
  int mill = 0;
};

using VolumeFeatureTest = VolumeFeatureFixture;

}  // namespace

TEST(VolumeFeature, ToolKindsMapToFamiliesAndToolTypes) {
  struct Case {
    int32_t kind, family, turningType;
  };
  // Kinds 5 to 11 are the turning family, and their types run on without a gap although kind 7 is
  // left out: 6 gives 2 and 8 gives 3. Kind 7 is resolved from the options and has its own test.
  // Type 0 is shared by several kinds, so the way back is checked just for the others.
  const Case cases[] = {{0, 0, 0},  {1, 0, 0},  {2, 0, 0}, {3, 1, 0}, {4, 1, 0},  {5, 2, 1},
                        {6, 2, 2},  {8, 2, 3},  {9, 2, 4}, {10, 2, 5}, {11, 2, 6}, {12, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(VolumeFeature::ToolFamilyOf(c.kind), c.family);
    EXPECT_EQ(VolumeFeature::TurningToolTypeOf(c.kind), c.turningType);
    if (c.turningType) {
      EXPECT_EQ(VolumeFeature::TurnToolTypeToKind(c.turningType), c.kind);
    }
  }
  // Type 9 lies outside 1 to 6 and falls back to kind 7.
  EXPECT_EQ(VolumeFeature::TurnToolTypeToKind(9), 7);
}

TEST_F(VolumeFeatureTest, KindSevenFollowsTheOptionsDefaultOperation) {
  // No kind is set on the volume, so it reports the options' tool: 5, which the table above places
  // in family 2 with turning type 1.
  body.options.SetDefaultMachiningOperationTool(5);
  VolumeFeature volume(&body, nullptr);
  EXPECT_EQ(volume.GetToolKind(), 5);
  EXPECT_EQ(volume.GetToolFamily(), 2);
  EXPECT_EQ(volume.GetTurningToolType(), 1);
  volume.SetToolKind(1);
  EXPECT_TRUE(volume.IsToolChanged());
  EXPECT_EQ(volume.GetToolFamily(), 0);
}

TEST_F(VolumeFeatureTest, ADrillingRunPricesOnlyTheDrillingPassWithTheWholeVolume) {
  const int row = AddDrillRow(store, material, mill, 1, 6.0);
  // A milling row that would also fit the material; the run must pass it over, because kind 3
  // belongs to the drilling family.
  AddMill(1, 1, 10.0);
  VolumeFeature volume(&body, nullptr);
  volume.SetRemovalVolume(2e-6);
  volume.SetToolKind(3);
  volume.Recalculate();
  VolumeOperation* drilling = volume.GetPass(1);
  ASSERT_NE(drilling, nullptr);
  EXPECT_EQ(drilling, volume.GetPass(3)) << "every stage is the drilling pass";
  EXPECT_EQ(drilling->costRowId, row);
  EXPECT_GT(volume.GetCost(), 0.0);
  EXPECT_DOUBLE_EQ(volume.GetCost(), drilling->GetEffectiveCost());
  int32_t status = 0;
  // All three types resolve to the one drilling operation, so each reports the full 2e-6 and not a
  // share of it.
  for (int32_t type : {1, 2, 3}) EXPECT_EQ(volume.GetPassVolume(type, status), 2e-6);
  std::list<int32_t> addable;
  volume.GetAddablePassTypes(addable);
  EXPECT_TRUE(addable.empty());
  EXPECT_FALSE(volume.IsToolChanged()) << "the run takes the new kind";
  std::vector<int32_t> machines;
  volume.GetSetupMachineIds(machines);
  // The operation stands for three stages, but its machine is listed once.
  EXPECT_EQ(machines, std::vector<int32_t>{mill});
  // The machines offered are those with drilling rows for the material.
  std::vector<std::pair<int32_t, CString>> offered;
  volume.GetMachines(offered);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].first, mill);
}

TEST_F(VolumeFeatureTest, AllowancesTakeTheUsersOnlyAboveZero) {
  AddMill(1, 1, 10.0, 0.5);
  // The last argument is the row's allowance in template millimetres, so the semi-finishing row's
  // 0.25 is expected as 0.25e-3 metres.
  AddMill(1, 2, 10.0, 0.25);
  body.options.SetDefaultFinishingOperation(2);
  VolumeFeature volume(&body, nullptr);
  volume.SetRemovalVolume(4e-6);
  volume.Recalculate();
  // This pointer is used throughout the loop, so Recalculate has to keep the pass object and the
  // allowance the user set on it.
  VolumeOperation* semi = volume.GetPass(2);
  ASSERT_NE(semi, nullptr);
  struct Case {
    const char* what;
    double user;
    bool offsetBased;
    int32_t perVolumeChoice;
    double expected;
  };
  const Case cases[] = {
      {"the template's allowance", 0.0, false, 0, 0.25e-3},
      {"a user allowance of 0 is none", 0.0, false, 0, 0.25e-3},
      {"a user allowance above 0", 0.4, false, 0, 0.4e-3},
      {"the options' offset", 0.0, true, 0, 0.1e-3},
      {"priced by volume: no template allowance", 0.0, false, 1, 0.0},
      {"priced by volume: the user's still counts", 0.4, false, 1, 0.4e-3},
  };
  // Stays set for all cases but counts only where offset-based finishing is on: the first case
  // still expects 0.25e-3, the fourth 0.1e-3.
  body.options.SetFinishingOffset(0.1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    semi->userFinishingOffset = c.user;
    body.options.SetUseOffsetBasedFinishing(c.offsetBased ? 1 : 0);
    // Passing false is a choice too, so a case cannot inherit volume pricing from the one before
    // it.
    volume.SetCostPerVolumeMode(c.perVolumeChoice == 1);
    volume.Recalculate();
    EXPECT_NEAR(volume.GetPassAllowance(2), c.expected, 1e-12);
    EXPECT_EQ(volume.HasCustomOffset(2), c.user > 0.0) << "the rows mark only an allowance the user set";
  }
  // Without geometry no offset layer is measured: roughing is left nothing once an allowance applies, and
  // semi-finishing falls back to the whole volume.
  volume.SetCostPerVolumeMode(false);
  semi->userFinishingOffset = 0.0;
  body.options.SetUseOffsetBasedFinishing(0);
  volume.Recalculate();
  int32_t status = 0;
  EXPECT_EQ(volume.GetPassVolume(1, status), 0.0);
  // Reset so that the 1 checked below comes from the second call and not from the first.
  status = 0;
  EXPECT_EQ(volume.GetPassVolume(2, status), 4e-6);
  EXPECT_EQ(status, 1);
}

TEST_F(VolumeFeatureTest, FeedRulesScaleTheMilledPassesFeedOnceAChoice) {
  AddMill(1, 1, 10.0);
  VolumeFeature volume(&body, nullptr);
  volume.SetRemovalVolume(4e-6);
  volume.Recalculate();
  VolumeOperation* rough = volume.GetPass(1);
  ASSERT_NE(rough, nullptr);
  ASSERT_EQ(rough->status, 0);
  // Taken before the rule exists, as the unscaled values that both later runs are compared with.
  const double plainTime = rough->GetEffectiveTime();
  const double plainFeed = rough->Fr;
  // The 50 acts as a percentage: the feed is halved, so the pass takes twice as long.
  AddRule(store, 22, u"rough", u"Roughing;50");
  // Recosted twice: the factor applies to the row's feed each time, never to the last run's.
  for (int run = 0; run < 2; ++run) {
    // Scaling the previous result would pass in the first run and give 0.25 of the plain feed in
    // the second.
    SCOPED_TRACE(run);
    volume.Recalculate();
    EXPECT_NEAR(rough->Fr, 0.5 * plainFeed, plainFeed * 1e-12);
    EXPECT_NEAR(rough->GetEffectiveTime(), 2.0 * plainTime, plainTime * 1e-9);
  }
}

TEST_F(VolumeFeatureTest, CostPerVolumeModeClearsSetupsAndMachines) {
  AddMill(1, 1, 10.0);
  // The rate alone does not switch the pricing; the first run still goes by machining until the
  // calculation type is set below.
  body.options.SetCostPerVolume(0.002, 1);
  VolumeFeature volume(&body, nullptr);
  volume.SetRemovalVolume(1e-6);
  volume.Recalculate();
  std::list<mvcSetupCostInterface*> setups;
  volume.GetSetups(setups);
  EXPECT_EQ(setups.size(), 1u) << "priced by machining: one setup for the mill";

  body.options.SetVolumeFeatureCalculationType(1);
  volume.Recalculate();
  // The volume is in cubic metres and the rate per cubic millimetre: 1e-6 is 1000 cubic
  // millimetres, times 0.002 gives 2.0.
  EXPECT_NEAR(volume.GetCost(), 2.0, 1e-9);
  EXPECT_EQ(volume.GetTime(), 0.0);
  // Emptied by the test, so a setup left from the first run cannot be mistaken for a new one.
  setups.clear();
  volume.GetSetups(setups);
  EXPECT_TRUE(setups.empty());
  // Seeded with a made-up id to show that the call empties the list and does not just add nothing.
  std::vector<int32_t> machines{99};
  volume.GetSetupMachineIds(machines);
  EXPECT_TRUE(machines.empty());
  EXPECT_FALSE(volume.IsCostMissing());

  // The user's choice outranks the options.
  volume.SetCostPerVolumeMode(false);
  volume.Recalculate();
  // The options still ask for volume pricing here, so the 0 comes from the volume's own setting.
  EXPECT_EQ(volume.GetCostPerVolumeMode(), 0);
}

// A body that takes what its volumes hand on.
struct ReceivingBody : VolumeFeatureBody, VolumeBodyReceiver {
  // Keeps the pairs in the order they arrive, so a doubled hand-over would show in the size.
  std::vector<std::pair<CString, double>> received;
  void PassToBody(const CString& text, double value) override { received.emplace_back(text, value); }
};

TEST(VolumeFeature, PassToBodyHandsTheTextAndValueOnAndKeepsNothing) {
  MachiningTextsScope texts;
  ReceivingBody receiving;
  VolumeFeature volume(&receiving, nullptr);
  volume.SetRemovalVolume(2e-6);
  volume.PassToBody(u"Finish", 0.25);
  ASSERT_EQ(receiving.received.size(), 1u);
  EXPECT_EQ(receiving.received[0].first, CString(u"Finish"));
  EXPECT_EQ(receiving.received[0].second, 0.25);
  // The value handed over is neither added to the volume nor booked as its cost.
  EXPECT_EQ(volume.GetRemovalVolume(), 2e-6);
  EXPECT_EQ(volume.GetCost(), 0.0);
  // A body without the operation: the hand-over reaches nobody.
  VolumeFeatureBody plain;
  VolumeFeature other(&plain, nullptr);
  // The body lacks the VolumeBodyReceiver interface, so the call has to return quietly with the
  // cost unchanged.
  other.PassToBody(u"Finish", 0.25);
  EXPECT_EQ(other.GetCost(), 0.0);
}

TEST_F(VolumeFeatureTest, ASlotLinkPricesTheSlotsVolumeAndUnlinkingGivesItBack) {
  body.options.SetSlotFeatureRecognitionType(1);
  SlotMilling slot(&body, mvmFeatureTypeEnum::Milling);
  slot.name = u"Slot 1";
  VolumeFeature volume(&body, nullptr);
  // Runs before the link is made; the refresh count of 1 further down shows that this call left
  // the slot alone.
  EXPECT_EQ(volume.RefreshLinked(), 1) << "an own volume needs no refresh";
  volume.LinkMillingFeature(&slot);
  EXPECT_EQ(volume.GetLinkMode(), 2);
  EXPECT_EQ(volume.RefreshLinked(), 1);
  EXPECT_EQ(slot.refreshes, 1);
  // The linked volume takes over the slot's 3e-6 in place of one of its own.
  EXPECT_EQ(volume.GetRemovalVolume(), 3e-6);
  // With slot recognition off, the refresh reports 0 although the link is still in place.
  body.options.SetSlotFeatureRecognitionType(0);
  EXPECT_EQ(volume.RefreshLinked(), 0);

  // Unlinking clears the pointer, sets the mode back from 2 to 1 and includes the slot in costing
  // again.
  volume.UnlinkMillingFeature();
  EXPECT_EQ(volume.GetLinkMode(), 1);
  EXPECT_FALSE(volume.IsLinked());
  EXPECT_EQ(volume.GetLinkedMillingFeature(), nullptr);
  EXPECT_TRUE(slot.included);
}

TEST_F(VolumeFeatureTest, ACopyKeepsPassesKindAndLinkByNameButNoFaces) {
  body.options.SetDefaultFinishingOperation(1);
  SlotMilling slot(&body, mvmFeatureTypeEnum::Milling);
  slot.name = u"Slot 1";
  VolumeFeature source(&body, nullptr);
  source.SetName(u"Volume 1");
  source.SetToolKind(2);
  source.LinkMillingFeature(&slot);
  // The first pass exists without a Recalculate, so a user cost can be set on a new volume.
  source.GetPass(1)->userCost = 7.0;
  source.AddPass(2);

  VolumeFeatureBody other;
  other.machiningTemplate = store.Get();
  SlotMilling otherSlot(&other, mvmFeatureTypeEnum::Milling);
  otherSlot.name = u"Slot 1";
  // The copy looks for its link by name in this list, so the slot must be listed before the copy
  // is made.
  other.millFeatures.push_back(&otherSlot);
  VolumeFeature copy(source, &other, nullptr);
  EXPECT_EQ(copy.GetName(), CString(u"Volume 1"));
  EXPECT_EQ(copy.GetToolKind(), 2);
  EXPECT_EQ(copy.GetPass(1)->userCost, 7.0);
  // The pass is rebound to the copy; a pointer to the source would dangle once the source is gone.
  EXPECT_EQ(copy.GetPass(1)->GetVolumeFeature(), &copy);
  EXPECT_EQ(copy.GetLinkMode(), 2);
  EXPECT_EQ(copy.GetLinkedMillingFeature(), &otherSlot) << "the new body's slot, not the source's";
  EXPECT_EQ(copy.GetPass(2), nullptr) << "extra passes stay behind";
  EXPECT_EQ(copy.GetFaceCount(), 0u);

  // No slot of that name in the new body: no link left pointing into the source body.
  VolumeFeatureBody bare;
  VolumeFeature orphan(source, &bare, nullptr);
  EXPECT_EQ(orphan.GetLinkedMillingFeature(), nullptr);
}

TEST_F(VolumeFeatureTest, TheRecordRoundTripsAndGatesItsLaterFieldsAtVersion7) {
  SlotMilling slot(&body, mvmFeatureTypeEnum::Milling);
  slot.name = u"Slot 2";
  // Reading finds the link among the body's milling features, so the slot has to be registered
  // with the body that reads.
  body.millFeatures.push_back(&slot);
  VolumeFeature source(&body, nullptr);
  source.SetName(u"Volume 3");
  source.SetRemovalVolume(5e-6);
  source.SetToolKind(9);
  source.SetBodyFlag(true);
  source.SetCostPerVolumeMode(true);
  source.LinkMillingFeature(&slot);
  source.AddPass(3);
  source.GetPass(1)->userTime = 2.5;
  source.SetIncluded(false);

  MemoryArchive archive(7);
  source.Write(archive.Writer());
  VolumeFeature read(&body, nullptr);
  read.Read(archive.Reader());
  EXPECT_EQ(read.GetName(), CString(u"Volume 3"));
  EXPECT_EQ(read.GetRemovalVolume(), 5e-6);
  EXPECT_EQ(read.GetToolKind(), 9);
  EXPECT_TRUE(read.GetBodyFlag());
  EXPECT_EQ(read.GetLinkedMillingFeature(), &slot);
  EXPECT_FALSE(read.IsIncluded());
  EXPECT_EQ(read.GetPass(1)->userTime, 2.5);
  // Unlike copying, the record carries the added pass as well.
  EXPECT_NE(read.GetPass(3), nullptr);

  // Version 6: the record ends after the body flag; drilling pass, link and choices keep their defaults.
  MemoryArchive old(6);
  mvuStreamWriter& w = old.Writer();
  // Written field by field, because the order is what is being tested: 1.5 comes back as the cost
  // and the closing 4 as the stored number.
  w << int32_t{0} << int32_t{0} << 1.5 << 2.5 << 6e-6 << CString(u"Volume 9") << int32_t{4};
  mvuVec3d().Write(w);
  w << int32_t{0} << int32_t{3};
  // Four tag bytes followed by a 4-byte size; a size of 0 means that no body data follows.
  const uint8_t emptyBody[8] = {'M', 'R', 'V', 'B', 0, 0, 0, 0};
  w.WriteBytes(8, emptyBody);
  VolumeFeature passes(&body, nullptr);
  // Each pass gets its own type as user cost, so a pass read into the wrong place would not show
  // 3.0 for type 3.
  for (int32_t type = 1; type <= 3; ++type) {
    VolumeOperation pass(&passes, 0, type);
    pass.userCost = type;
    w << pass.cost << pass.userCost << pass.time << pass.userTime << pass.costRowId << pass.userCostRowId
      << pass.formulaText << pass.surfaceFinish << pass.machineId;
  }
  // The closing true is the body flag, the last value a version 6 record holds.
  w << int32_t{0} << true;
  VolumeFeature six(&body, nullptr);
  six.Read(old.Reader());
  EXPECT_EQ(six.GetName(), CString(u"Volume 9"));
  EXPECT_EQ(six.GetStoredNumber(), 4);
  EXPECT_EQ(six.GetCost(), 1.5);
  ASSERT_NE(six.GetPass(3), nullptr);
  EXPECT_EQ(six.GetPass(3)->userCost, 3.0);
  EXPECT_TRUE(six.GetBodyFlag());
  // Reading on for the later fields would run past the end of this record, so these values must be
  // the defaults of a new volume.
  EXPECT_EQ(six.GetLinkMode(), 1);
  EXPECT_EQ(six.GetToolKind(), 0);
  EXPECT_TRUE(six.IsIncluded());
}

TEST_F(VolumeFeatureTest, AFaceListOrBodyRunningPastTheStreamEndsTheReadAndKeepsTheFeature) {
  struct Case {
    const char* what;
    int32_t faceCount;
    uint32_t bodySize;
  };
  // Each case breaks one length and leaves the other at 0, so the error can be traced to a single
  // field. The second announces 4096 bytes of body data with none behind the header.
  const Case cases[] = {
      {"face references that are not there", 1000000, 0},
      {"a host body longer than the stream", 0, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryArchive archive(7);
    mvuStreamWriter& w = archive.Writer();
    w << int32_t{0} << int32_t{0} << 1.0 << 2.0 << 3.0 << CString(u"Broken") << int32_t{1};
    mvuVec3d().Write(w);
    w << c.faceCount << int32_t{1};
    uint8_t header[8] = {'M', 'R', 'V', 'B', 0, 0, 0, 0};
    // The size goes in behind the four tag bytes, and memcpy writes it without assuming that the
    // byte array is aligned for an integer.
    std::memcpy(header + 4, &c.bodySize, 4);
    w.WriteBytes(8, header);
    VolumeFeature volume(&body, nullptr);
    volume.SetName(u"Kept");
    volume.SetRemovalVolume(8e-6);
    EXPECT_THROW(volume.Read(archive.Reader()), mvuStreamReader::mvuReadError);
    EXPECT_FALSE(CostingReadProblem::Take().IsEmpty()) << "one message names the problem";
    // The name "Broken" lies ahead of the damage in the stream, so finding the old name and volume
    // shows that the failed read changed neither.
    EXPECT_EQ(volume.GetName(), CString(u"Kept"));
    EXPECT_EQ(volume.GetRemovalVolume(), 8e-6);
  }
}

}  // namespace Weldment::machiningtest
