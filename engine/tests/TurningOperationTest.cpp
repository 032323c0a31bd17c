// Turning passes of end profiles and grooves on a millimetre template made by the store: row choice by
// material, tool type and finish, the stored row that has gone, the removal rates, the failure convention
// for rows that cannot time a pass, and the record with its version gates.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "HoleTestSupport.h"
#include "TurningRowRule.h"
#include "mvmTurnMachineCostInfo.h"
#include "mvmTurningOperations.h"

namespace Weldment::machiningtest {

namespace {

struct TurnedProfile : FakePassFeature<EndProfileFeatureInterface> {
  using FakePassFeature::FakePassFeature;
  double radius = 0.02;
  double volumes[4] = {0.0, 1.2e-4, 6e-5, 3e-5};
  std::vector<int32_t> asked;
  double GetTurningRadius() override { return radius; }
  double GetPassVolume(int32_t finish, int32_t& status) override {
    asked.push_back(finish);
    status = 0;
    return finish >= 1 && finish <= 3 ? volumes[finish] : 0.0;
  }
};

struct TurnedGroove : FakePassFeature<GrooveFeatureInterface> {
  using FakePassFeature::FakePassFeature;
  double diameter = 30.0;
  double GetDiameter() const override { return diameter; }
  double GetPassVolume(int32_t, int32_t& status) override {
    status = 0;
    return 1e-5;
  }
};

// Filled by position and led by the machine id, which AddRow copies into the row; lengths are in
// millimetres.
struct TurnRow {
  int machine;
  int tool;
  int finish;
  double H, Fr, S, depth, r;
};

// Shared set-up under four fixture names. The store must exist before the body takes its template,
// and the body before the two features take its address, so the order of the members matters.
class TurningOperationFixture : public ::testing::Test {
 protected:
  TurningOperationFixture() {
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    // Rates of 40 and 20 add up to 60 an hour, so a pass costs as many units as it takes minutes;
    // the other lathe comes to 120.
    lathe = store.AddMachine(40.0, 20.0);
    otherLathe = store.AddMachine(100.0, 20.0);
  }
  int AddRow(const TurnRow& values) {
    mvmTurnMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 3;
    row.machine_id = values.machine;
    row.tool_type = values.tool;
    row.surface_finish = values.finish;
    row.H = values.H;
    row.Fr = values.Fr;
    row.S = values.S;
    row.depth = values.depth;
    row.r = values.r;
    store.Get()->SetTurnOperationCost(row);
    // Read after the store call, which assigns the id; the tests compare it with a pass's
    // costRowId.
    return row.id;
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  FakeMachiningBody body;
  TurnedProfile profile{&body, mvmFeatureTypeEnum::EndProfile};
  TurnedGroove groove{&body, mvmFeatureTypeEnum::Groove};
  int material = 0;
  int lathe = 0;
  int otherLathe = 0;
};

using EndProfileOperation = TurningOperationFixture;
using GrooveOperation = TurningOperationFixture;
using mvmTurningOperationBase = TurningOperationFixture;
using ApplyTurningRowRule = TurningOperationFixture;

}  // namespace

TEST_F(EndProfileOperation, PricesThePassFromTheRowOfItsFinish) {
  // Comes first in the store but is for finish 2, so the pass must choose by finish and not by
  // position.
  AddRow({lathe, 1, 2, 50.0, 0.1, 200.0, 1.0, 0.4});
  const int roughing = AddRow({lathe, 1, 1, 50.0, 0.2, 150.0, 2.0, 0.5});
  // Qualified, because the unqualified name is the fixture alias in this namespace.
  Weldment::EndProfileOperation pass(&profile, 1, 1);
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, roughing);
  EXPECT_EQ(pass.machineId, lathe);
  // Lengths in metres, S as the template holds it.
  EXPECT_DOUBLE_EQ(pass.Fr, 0.0002);
  EXPECT_DOUBLE_EQ(pass.depth, 0.002);
  EXPECT_DOUBLE_EQ(pass.r, 0.0005);
  EXPECT_DOUBLE_EQ(pass.S, 150.0);
  ASSERT_EQ(pass.CalculateTime(), 0);
  // 1.2e-4 m3 / (0.0002 m x 150 m/min x 0.002 m) = 2 min at 60 per hour.
  EXPECT_NEAR(pass.time, 2.0, 1e-9);
  EXPECT_NEAR(pass.cost, 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(pass.machineCostRate, 40.0);
  EXPECT_DOUBLE_EQ(pass.laborCostRate, 20.0);
  EXPECT_FALSE(pass.formulaText.IsEmpty());
  // The volume is cached until the feature marks it stale.
  pass.CalculateTime();
  EXPECT_EQ(profile.asked, std::vector<int32_t>{1});
}

TEST_F(GrooveOperation, RemovesHalfTheSpeedTimesTheHeight) {
  // H is 4 mm and the depth 9 mm: if the depth were used in place of the height, the time would be
  // 0.222 minutes instead of 0.5.
  AddRow({lathe, 4, 1, 4.0, 0.1, 100.0, 9.0, 0.0});
  Weldment::GrooveOperation pass(&groove, 4, 1);
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  ASSERT_EQ(pass.CalculateTime(), 0);
  // 1e-5 m3 / (0.0001 x 0.5 x 100 x 0.004) = 0.5 min; the depth plays no part.
  EXPECT_NEAR(pass.time, 0.5, 1e-9);
  EXPECT_NEAR(pass.cost, 0.5, 1e-9);
}

// A zero factor in the removal rate would mean a division by zero, so CalculateTime must return 1
// and leave time and cost at 0. The row itself is still selected, and valid stays true.
TEST_F(mvmTurningOperationBase, RowsThatCannotTimeThePassLeaveItUnpriced) {
  struct Case {
    const char* what;
    TurnRow row;
    bool groove;
  };
  const Case cases[] = {
      {"zero speed", {0, 1, 1, 5.0, 0.2, 0.0, 2.0, 0.0}, false},
      {"zero feed", {0, 1, 1, 5.0, 0.0, 150.0, 2.0, 0.0}, false},
      {"zero depth", {0, 1, 1, 5.0, 0.2, 150.0, 0.0, 0.0}, false},
      {"groove of zero height", {0, 4, 1, 0.0, 0.2, 150.0, 2.0, 0.0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TurnRow values = c.row;
    values.machine = lathe;
    const int id = AddRow(values);
    std::unique_ptr<Weldment::mvmTurningOperationBase> pass;
    if (c.groove)
      pass = std::make_unique<Weldment::GrooveOperation>(&groove, 4, 1);
    else
      pass = std::make_unique<Weldment::EndProfileOperation>(&profile, 1, 1);
    pass->userCostRowId = id;
    if (c.groove)
      static_cast<Weldment::GrooveOperation&>(*pass).SelectCostRow();
    else
      static_cast<Weldment::EndProfileOperation&>(*pass).SelectCostRow();
    ASSERT_TRUE(pass->valid);
    EXPECT_EQ(pass->CalculateTime(), 1);
    EXPECT_EQ(pass->time, 0.0);
    EXPECT_EQ(pass->cost, 0.0);
    // Removes the row so that the next case is not offered a leftover.
    store.Get()->DeleteTurnOperationCost(id);
  }
}

// Takes away one thing at a time: the row, the template, then the machine. The first two already
// fail in selection and leave valid false; a lost machine shows up later, in CalculateTime,
// because the row is still there.
TEST_F(mvmTurningOperationBase, NoTemplateNoRowOrNoMachineIsNotPriced) {
  Weldment::EndProfileOperation pass(&profile, 1, 1);
  pass.SelectCostRow();  // no rows at all
  EXPECT_FALSE(pass.valid);
  EXPECT_EQ(pass.CalculateTime(), 1);

  AddRow({lathe, 1, 1, 5.0, 0.2, 150.0, 2.0, 0.0});
  body.machiningTemplate = nullptr;
  pass.SelectCostRow();
  EXPECT_FALSE(pass.valid);

  body.machiningTemplate = store.Get();
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  store.Get()->DeleteMachine(lathe);
  EXPECT_EQ(pass.CalculateTime(), 1);
  EXPECT_EQ(pass.cost, 0.0);
}

TEST_F(mvmTurningOperationBase, AVanishedStoredRow) {
  // The user's row is gone. The end profile searches on its candidates and keeps the user's row id; the
  // groove forgets both ids and takes the material's row without candidates.
  const int other = AddRow({otherLathe, 1, 1, 5.0, 0.2, 150.0, 2.0, 0.0});
  // Stored after the row on the other lathe, so an unfiltered search would find that one first;
  // the candidate list set below leaves this row as the match.
  const int onLathe = AddRow({lathe, 1, 1, 5.0, 0.2, 150.0, 2.0, 0.0});
  const int grooveOther = AddRow({otherLathe, 4, 1, 5.0, 0.2, 150.0, 2.0, 0.0});
  AddRow({lathe, 4, 1, 5.0, 0.2, 150.0, 2.0, 0.0});
  body.machineIds = {lathe};

  Weldment::EndProfileOperation profilePass(&profile, 1, 1);
  profilePass.userCostRowId = 999;
  profilePass.SelectCostRow();
  ASSERT_TRUE(profilePass.valid);
  EXPECT_EQ(profilePass.costRowId, onLathe);
  EXPECT_EQ(profilePass.userCostRowId, 999);
  EXPECT_NE(profilePass.costRowId, other);

  Weldment::GrooveOperation groovePass(&groove, 4, 1);
  groovePass.userCostRowId = 999;
  groovePass.SelectCostRow();
  ASSERT_TRUE(groovePass.valid);
  EXPECT_EQ(groovePass.costRowId, grooveOther);  // first row of the material, machines ignored
  EXPECT_EQ(groovePass.userCostRowId, 0);
}

// The user's row overrides the tool type and finish given to the constructor, while machineId
// keeps the lathe. Finish 3 has 3e-5 m3, and 0.0001 x 200 x 0.0005 = 1e-5 m3 a minute makes 3
// minutes, charged at the rates of the row's machine.
TEST_F(EndProfileOperation, AUserRowSetsToolTypeAndFinishButNotTheMachine) {
  const int finishing = AddRow({otherLathe, 2, 3, 5.0, 0.1, 200.0, 0.5, 0.2});
  Weldment::EndProfileOperation pass(&profile, 1, 1);
  pass.machineId = lathe;
  pass.userCostRowId = finishing;
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.toolType, 2);
  EXPECT_EQ(pass.surfaceFinish, 3);
  EXPECT_EQ(pass.machineId, lathe);
  // The time is priced on the row's machine.
  ASSERT_EQ(pass.CalculateTime(), 0);
  EXPECT_DOUBLE_EQ(pass.machineCostRate, 100.0);
}

TEST_F(EndProfileOperation, AMachineJustChosenOverridesTheUserRow) {
  const int onOther = AddRow({otherLathe, 1, 1, 5.0, 0.1, 200.0, 0.5, 0.2});
  const int onLathe = AddRow({lathe, 1, 1, 5.0, 0.1, 200.0, 0.5, 0.2});
  Weldment::EndProfileOperation pass(&profile, 1, 1);
  pass.userCostRowId = onLathe;
  pass.machineId = otherLathe;
  // With this flag set the machine wins over the user's row, and SelectCostRow looks for a row on
  // that machine. It clears the flag, so the choice takes effect once.
  pass.machineChanged = true;
  pass.SelectCostRow();
  EXPECT_EQ(pass.costRowId, onOther);
  EXPECT_FALSE(pass.machineChanged);
}

// Finish 4 has a row, so selection succeeds, but the pass takes the volume as 0 without asking the
// feature. That counts as a timed pass of 0 minutes, not as a failure.
TEST_F(EndProfileOperation, AFinishOutsideOneToThreeRemovesNothing) {
  AddRow({lathe, 1, 4, 5.0, 0.2, 150.0, 2.0, 0.0});
  Weldment::EndProfileOperation pass(&profile, 1, 4);
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.CalculateTime(), 0);
  EXPECT_EQ(pass.removedVolume, 0.0);
  EXPECT_EQ(pass.time, 0.0);
  EXPECT_TRUE(profile.asked.empty());
}

// The shop rate replaces the sum of machine and labour rate in the cost, yet the pass still
// reports the machine's own 40 and 20.
TEST_F(EndProfileOperation, ShopRatePricesButTheMachineRatesAreKept) {
  AddRow({lathe, 1, 1, 5.0, 0.2, 150.0, 2.0, 0.0});
  body.shopRateApplied = true;
  body.shopRate = 120.0;
  Weldment::EndProfileOperation pass(&profile, 1, 1);
  pass.SelectCostRow();
  ASSERT_EQ(pass.CalculateTime(), 0);
  EXPECT_NEAR(pass.cost, 4.0, 1e-9);  // 2 min at 120 per hour
  EXPECT_DOUBLE_EQ(pass.machineCostRate, 40.0);
  EXPECT_DOUBLE_EQ(pass.laborCostRate, 20.0);
}

// Writes the same pass at versions on both sides of the gates at 4 and 7. Fields that a version
// lacks must come back as 0 for the rates and machine and as -1.0 for the offset.
TEST_F(mvmTurningOperationBase, RecordKeepsItsFieldsByVersion) {
  struct Case {
    int version;
    bool machineValues;
    bool offset;
  };
  const Case cases[] = {{3, false, false}, {4, true, false}, {6, true, false}, {7, true, true}, {15, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Weldment::GrooveOperation written(&groove, 4, 2);
    written.cost = 1.5;
    written.userCost = 2.5;
    written.time = 3.5;
    written.userTime = 4.5;
    written.costRowId = 7;
    written.userCostRowId = 8;
    written.formulaText = u"text";
    written.machineCostRate = 40.0;
    written.laborCostRate = 20.0;
    written.machineId = 9;
    written.userFinishingOffset = 0.25;
    MemoryArchive archive(c.version);
    written.Write(archive.Writer());
    // Made with another tool type and finish than the written pass, so the values 4 and 2 must
    // come from the record.
    Weldment::GrooveOperation read(&groove, 1, 1);
    read.Read(archive.Reader());
    EXPECT_EQ(read.cost, 1.5);
    EXPECT_EQ(read.userCost, 2.5);
    EXPECT_EQ(read.time, 3.5);
    EXPECT_EQ(read.userTime, 4.5);
    EXPECT_EQ(read.costRowId, 7);
    EXPECT_EQ(read.userCostRowId, 8);
    EXPECT_EQ(read.formulaText, CString(u"text"));
    EXPECT_EQ(read.toolType, 4);
    EXPECT_EQ(read.surfaceFinish, 2);
    EXPECT_EQ(read.machineCostRate, c.machineValues ? 40.0 : 0.0);
    EXPECT_EQ(read.laborCostRate, c.machineValues ? 20.0 : 0.0);
    EXPECT_EQ(read.machineId, c.machineValues ? 9 : 0);
    EXPECT_EQ(read.userFinishingOffset, c.offset ? 0.25 : -1.0);
    // The record holds row ids but not the selection, so a row has to be selected again after
    // reading.
    EXPECT_FALSE(read.valid);
  }
}

TEST_F(ApplyTurningRowRule, PicksTheRowAtTheSizeElseTheNeighbourByMode) {
  // Roughing rows on one lathe at H 12, 19.8, 20, 26, 30; a finishing row at 21. Sizes in millimetres.
  for (double h : {12.0, 19.8, 20.0, 26.0, 30.0}) AddRow({lathe, 1, 1, h, 0.2, 150.0, 2.0, 0.0});
  for (double h : {21.0, 40.0}) AddRow({lathe, 1, 3, h, 0.2, 150.0, 2.0, 0.0});
  body.machineIds = {lathe};
  struct Case {
    const char* what;
    int structure;
    // A tolerance in millimetres and a mode, split by a semicolon. With 0.5 and size 19.9 the rows
    // at 19.8 and 20 are in range, and 19.8 is taken. At size 23 nothing lies between 22.5 and
    // 23.5, so the mode decides: 20 for next below, 26 for next above.
    const char16_t* values;
    int finish;
    double size;
    double takenH;  // -1: no rule applies
  };
  const Case cases[] = {
      {"exact H wins over an earlier row in range", 5, u"0.5;Next below", 1, 20.0, 20.0},
      {"in range, none exact: the row below, whatever the mode", 5, u"0.5;Next above", 1, 19.9, 19.8},
      {"3544 next below", 5, u"0.5;Next below", 1, 23.0, 20.0},
      {"3543 next above", 5, u"0.5;next ABOVE", 1, 23.0, 26.0},
      {"3542 next row above on the machines", 5, u"0.5;Smallest below", 1, 23.0, 26.0},
      {"3541 largest row", 5, u"0.5;Largest above", 1, 23.0, 30.0},
      {"an unknown mode with nothing in range", 5, u"0.5;Nearest", 1, 23.0, -1.0},
      {"a single value", 5, u"0.5", 1, 20.0, -1.0},
      {"an empty value", 5, u";Next below", 1, 20.0, -1.0},
      {"structure 5 is not read for finishing", 5, u"0.5;Next above", 3, 20.0, -1.0},
      {"structure 6 for finishing", 6, u"0.5;Next above", 3, 20.0, 21.0},
      {"structure 6 is not read for roughing", 6, u"0.5;Next above", 1, 23.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int rule = AddRule(store, c.structure, u"rule", c.values);
    Weldment::EndProfileOperation pass(&profile, 1, c.finish);
    std::unique_ptr<mvmTurnMachineCostInfo> row;
    const bool applied = Weldment::ApplyTurningRowRule(pass, c.size, body.machineIds, row);
    EXPECT_EQ(applied, c.takenH >= 0.0);
    if (applied) {
      ASSERT_TRUE(row);
      EXPECT_DOUBLE_EQ(row->H, c.takenH);
      EXPECT_EQ(pass.machineId, lathe);
    }
    // Two rules of one structure cancel each other, so a rule left behind would spoil the next
    // case.
    store.Get()->DeleteRule(rule);
  }
}

// A size of 20 would match the row exactly under either rule; with two of them the choice is
// ambiguous, so none is applied and the row pointer stays null.
TEST_F(ApplyTurningRowRule, TwoRulesOfTheStructureApplyNone) {
  AddRow({lathe, 1, 1, 20.0, 0.2, 150.0, 2.0, 0.0});
  AddRule(store, 5, u"one", u"0.5;Next below");
  AddRule(store, 5, u"two", u"0.5;Next below");
  Weldment::EndProfileOperation pass(&profile, 1, 1);
  std::unique_ptr<mvmTurnMachineCostInfo> row;
  EXPECT_FALSE(Weldment::ApplyTurningRowRule(pass, 20.0, {}, row));
  EXPECT_FALSE(row);
}

TEST_F(ApplyTurningRowRule, TheOperationsTakeTheRuleRowOverTheirSearch) {
  // The search would take the first row; the rule takes the one at the feature's size: twice the end
  // profile's radius, the groove's own diameter.
  AddRow({lathe, 1, 1, 10.0, 0.2, 150.0, 2.0, 0.0});
  const int atProfile = AddRow({lathe, 1, 1, 40.0, 0.2, 150.0, 2.0, 0.0});
  AddRow({lathe, 4, 1, 10.0, 0.2, 150.0, 2.0, 0.0});
  const int atGroove = AddRow({lathe, 4, 1, 20.0, 0.2, 150.0, 2.0, 0.0});
  AddRule(store, 5, u"rough", u"0.5;Next below");
  // Twice 0.02 m is 40 mm, which matches the second profile row, while the groove's 0.02 m is 20
  // mm and matches the second groove row.
  profile.radius = 0.02;
  groove.diameter = 0.02;
  Weldment::EndProfileOperation profilePass(&profile, 1, 1);
  profilePass.SelectCostRow();
  ASSERT_TRUE(profilePass.valid);
  EXPECT_EQ(profilePass.costRowId, atProfile);
  Weldment::GrooveOperation groovePass(&groove, 4, 1);
  groovePass.SelectCostRow();
  ASSERT_TRUE(groovePass.valid);
  EXPECT_EQ(groovePass.costRowId, atGroove);
  EXPECT_EQ(groovePass.machineId, lathe);
}

}  // namespace Weldment::machiningtest
