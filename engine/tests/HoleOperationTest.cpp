// The steps of a hole on a real template: the drill row choice by tool type, diameter and candidate
// machines, the user's machine and row, the exact-tool test, the spindle limit, the volumes of each step,
// the predrill of an enlarged hole, reset, the record and its version gates, and rows that cannot price.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "HoleTestSupport.h"
#include "mvmMachineInfo.h"

namespace Weldment::machiningtest {

namespace {

// Volumes are worked out by hand as length times kPi times d squared over 4, so the expected
// figures don't lean on the engine's own geometry.
constexpr double kPi = std::numbers::pi;

// Gives each test a new template with one material and one machine but no drill rows, so a test
// decides by its AddDrillRow calls what can be chosen. Members are destroyed in reverse order:
// hole goes before the body it points to, and body lets go of the template before store is
// destroyed. Keep store declared ahead of body and body ahead of hole.
class HoleStepTest : public ::testing::Test {
 protected:
  HoleStepTest() {
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    // The last argument is the spindle limit. At 1e6 it stays far above the 6000 that a 10 mm
    // drill at 60 m/min needs, so tests on this machine run at the row's own speed.
    machine = store.AddMachine(50.0, 10.0, 0.0, 1e6);
  }
  double RowDiameter(int32_t rowId) {
    auto row = store.Get()->GetDrillCostById(rowId);
    return row ? row->D : -1.0;
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  FakeMachiningBody body;
  FakeStepHole hole{&body};
  int material = 0;
  int machine = 0;
};

// These empty fixtures only give the suites their names. They hide the engine classes of the same
// name in this namespace, which is why the tests below spell out Weldment::mvmDrillOperation.
class mvmBaseHoleOperation : public HoleStepTest {};
class mvmDrillOperation : public HoleStepTest {};
class mvmCDrillOperation : public HoleStepTest {};
class mvmAdditionalOperation : public HoleStepTest {};

}  // namespace

// For a 10 mm hole the window starts at 9.0 mm, so 8.5 is too small, 10.5 too large and 9.2 wins.
// Type 2 is tried only when type 1 gives nothing. Without candidate machines the window is dropped
// and the nearest D counts: for 10.4 mm, 10.5 is 0.1 away and 9.2 is 1.2 away.
TEST_F(mvmBaseHoleOperation, RowChoiceByToolTypeDiameterAndMachines) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> rows;  // tool type, D (mm)
    bool withMachine;
    double holeMm;
    double wantD;  // -1: nothing found
  };
  const Case cases[] = {
      {"largest D within 90 % of the hole", {{1, 8.5}, {1, 9.2}, {1, 10.5}}, true, 10.0, 9.2},
      {"nothing of type 1 in the window: type 2", {{1, 8.5}, {1, 10.5}, {2, 9.6}}, true, 10.0, 9.6},
      {"nothing of either type", {{1, 8.5}, {1, 10.5}}, true, 10.0, -1.0},
      {"no candidates: the nearest D, also above", {{1, 8.5}, {1, 9.2}, {1, 10.5}}, false, 10.4, 10.5},
      {"no candidates and no type 1: type 2", {{2, 7.0}}, false, 10.0, 7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a template of its own, since rows left by an earlier case would join the
    // search.
    TemplateFixture local;
    body.machiningTemplate = local.Get();
    const int m = local.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(m, u"M1");
    const int mc = local.AddMachine(50.0, 10.0, 0.0, 1e6);
    for (const auto& [toolType, D] : c.rows) AddDrillRow(local, m, mc, toolType, D);
    body.machineIds = c.withMachine ? std::vector<int32_t>{mc} : std::vector<int32_t>{};
    // Row diameters are stored in millimetres, the hole's diameter in metres.
    hole.diameter = c.holeMm / 1000.0;
    Weldment::mvmDrillOperation drill(&hole);
    drill.SelectCostRow(1, hole.diameter);
    if (c.wantD < 0) {
      // A row id of 0 means that no row was chosen.
      EXPECT_EQ(drill.costRowId, 0);
      // The early continue ends the life of local, so the body has to drop its template here as
      // well.
      body.machiningTemplate = nullptr;
      continue;
    }
    auto row = local.Get()->GetDrillCostById(drill.costRowId);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->D, c.wantD);
    EXPECT_EQ(drill.machineId, mc);
    body.machiningTemplate = nullptr;  // a template goes before its store
  }
  // The loop leaves the body without a template; this gives it the fixture's own again.
  body.machiningTemplate = store.Get();
}

// Covers the three things that steer the choice: a row kept by the user, a machine just set by the
// user, and the machine restriction that stays afterwards. The machine change takes precedence
// over the kept row for a single selection.
TEST_F(mvmBaseHoleOperation, UserMachineIsConsumedOnceAndFixedMachineRestricts) {
  const int other = store.AddMachine(40.0, 0.0, 0.0, 1e6);
  const int userRow = AddDrillRow(store, material, machine, 1, 9.2);
  const int otherRow = AddDrillRow(store, material, other, 1, 9.5);
  body.machineIds = {machine, other};
  Weldment::mvmDrillOperation drill(&hole);
  drill.SetUserCostRowId(userRow);
  drill.SetMachineId(other);
  // Setting an id other than the current one marks the change as pending; the next selection uses
  // it up.
  ASSERT_TRUE(drill.machineChanged);

  drill.SelectCostRow(1, hole.diameter);  // the user's machine wins over the kept row once
  EXPECT_EQ(drill.costRowId, otherRow);
  EXPECT_FALSE(drill.machineChanged);
  EXPECT_TRUE(drill.machineFixed);

  drill.SelectCostRow(1, hole.diameter);  // then the kept row again
  EXPECT_EQ(drill.costRowId, userRow);

  // Without a kept row, the fixed machine keeps restricting the search after the first choice.
  Weldment::mvmDrillOperation fixed(&hole);
  // No row is kept on this operation, so each run has to search, and both must end on a row of the
  // set machine.
  fixed.SetMachineId(other);
  // The first run uses up the pending change; the second covers the state in which only the fixed
  // machine is left.
  for (int run = 0; run < 2; ++run) {
    fixed.SelectCostRow(1, hole.diameter);
    EXPECT_EQ(fixed.costRowId, otherRow);
  }

  const bool changedBefore = drill.machineChanged;
  drill.SetMachineId(drill.machineId);  // the same id changes nothing
  EXPECT_EQ(drill.machineChanged, changedBefore);
}

// The missing id must not stop the pricing: the search supplies a row and a cost, while
// IsUserRowMissing still reports that the user's choice could not be met.
TEST_F(mvmBaseHoleOperation, AUserRowGoneFromTheTemplateFallsBackToTheSearch) {
  const int row = AddDrillRow(store, material, machine, 1, 9.2);
  body.machineIds = {machine};
  Weldment::mvmDrillOperation drill(&hole);
  drill.SetUserCostRowId(row + 100);
  // Calculate answers false when the step was priced and true when it could not be.
  EXPECT_FALSE(drill.Calculate());
  EXPECT_EQ(drill.costRowId, row);
  EXPECT_TRUE(drill.IsUserRowMissing());
  EXPECT_GT(drill.GetCost(), 0.0);
}

// Bit 2 keeps the user's cost and bit 4 the user's time, so 6 keeps both and 0 neither. Row ids,
// machine, computed values and formula text are cleared whatever the flags are.
TEST_F(mvmBaseHoleOperation, ResetKeepsTheOverridesItsFlagsName) {
  for (int flags : {0, 2, 4, 6}) {
    SCOPED_TRACE(flags);
    Weldment::mvmDrillOperation drill(&hole);
    // Every member starts away from its reset value, as otherwise a member that Reset passes over
    // would go unnoticed.
    drill.costRowId = drill.userCostRowId = 3;
    drill.machineId = 4;
    drill.machineChanged = drill.machineFixed = true;
    drill.time = drill.cost = 1.0;
    drill.userCost = 5.0;
    drill.userTime = 7.0;
    drill.removedVolume = 0.5;
    drill.formulaText = u"x";
    drill.Reset(flags);
    EXPECT_EQ(drill.costRowId + drill.userCostRowId + drill.machineId, 0);
    EXPECT_FALSE(drill.machineChanged || drill.machineFixed);
    EXPECT_EQ(drill.time + drill.cost, 0.0);
    EXPECT_TRUE(drill.GetFormulaText().IsEmpty());
    // An override of -1 means that the user has set none.
    EXPECT_EQ(drill.userCost, (flags & 2) ? 5.0 : -1.0);
    EXPECT_EQ(drill.userTime, (flags & 4) ? 7.0 : -1.0);
    // The removed volume is outside what Reset clears, whichever flags are given.
    EXPECT_EQ(drill.removedVolume, 0.5);
  }
}

// The record has no length of its own, so reader and writer must agree on the fields for each
// archive version. One field too many or too few would shift everything stored after it.
TEST_F(mvmBaseHoleOperation, RecordRoundTripsAndOlderVersionsStopEarly) {
  // Each field gets a different value, so two fields swapped between Write and Read would show.
  Weldment::mvmDrillOperation written(&hole);
  written.costRowId = 11;
  written.userCostRowId = 12;
  written.time = 1.5;
  written.userTime = -1.0;
  written.cost = 2.5;
  written.userCost = 3.0;
  written.removedVolume = 4e-6;
  written.formulaText = u"2.5 EUR";
  written.machineId = 13;
  written.operationKey = 14;
  {
    // Version 15 is past both gates, so the machine and the key are part of the record.
    MemoryArchive archive(15);
    written.Write(archive.Writer());
    archive.Writer().Flush();
    Weldment::mvmDrillOperation read(&hole);
    read.Read(archive.Reader());
    EXPECT_EQ(read.costRowId, 11);
    EXPECT_EQ(read.userCostRowId, 12);
    EXPECT_EQ(read.time, 1.5);
    EXPECT_EQ(read.cost, 2.5);
    EXPECT_EQ(read.userCost, 3.0);
    EXPECT_EQ(read.removedVolume, 4e-6);
    EXPECT_EQ(read.GetFormulaText(), CString(u"2.5 EUR"));
    EXPECT_EQ(read.machineId, 13);
    EXPECT_EQ(read.operationKey, 14);
  }
  // Older records end earlier: the machine from version 4, the key from version 14.
  for (int version : {3, 13}) {
    SCOPED_TRACE(version);
    MemoryArchive archive(version);
    // Writes the old record by hand in its field order: row, user row, time, user time, cost, user
    // cost, removed volume, text. The literals' types matter, because an int and a double are
    // written by different overloads.
    archive.Writer() << 11 << 12 << 1.5 << -1.0 << 2.5 << 3.0 << 4e-6 << CString(u"t");
    // Version 13 has the machine but not yet the key; version 3 has neither.
    if (version > 3) archive.Writer() << 13;
    archive.Writer() << 99;  // what follows the record
    archive.Writer().Flush();
    Weldment::mvmDrillOperation read(&hole);
    mvuStreamReader& reader = archive.Reader();
    read.Read(reader);
    // Fields that the version lacks keep the 0 of a new operation.
    EXPECT_EQ(read.machineId, version > 3 ? 13 : 0);
    EXPECT_EQ(read.operationKey, 0);
    // Reading 99 here proves that Read stopped exactly at the record's end. Had it taken an extra
    // field, the marker would already be gone.
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 99);
  }
}

TEST_F(mvmDrillOperation, PricesTheHoleFromTheRowByHand) {
  // Row D 9.2 mm, Fr 0.2 mm, S 60 m/min; machine 50 + 10 per hour; hole 10 mm x 20 mm.
  AddDrillRow(store, material, machine, 1, 9.2, 0.2, 60.0);
  body.machineIds = {machine};
  Weldment::mvmDrillOperation drill(&hole);
  ASSERT_FALSE(drill.Calculate());
  // The volume follows the hole's 10 mm, not the drill's 9.2 mm: about 1.571e-6 cubic metres.
  const double volume = 0.020 * kPi * 0.010 * 0.010 / 4.0;
  // Removal rate in cubic metres per minute, S times Fr times D over 4 with Fr and D in metres:
  // 2.76e-5. The hole therefore takes about 0.0569 minutes.
  const double rate = 60.0 * 0.0002 * 0.0092 / 4.0;
  EXPECT_NEAR(drill.GetVolume(), volume, 1e-12);
  EXPECT_NEAR(drill.GetTime(), volume / rate, 1e-9);
  // The first 60 turns minutes into hours and the second is the machine's hourly rate of 50 + 10,
  // so the cost has the same figure as the time.
  EXPECT_NEAR(drill.GetCost(), volume / rate / 60.0 * 60.0, 0.01);
  EXPECT_TRUE(drill.IsComputed());
  EXPECT_FALSE(drill.IsToolMatchingHole());
  EXPECT_FALSE(drill.GetFormulaText().IsEmpty());
  EXPECT_EQ(drill.GetCostRow().D, 9.2);
}

// One 10 mm row serves all four holes, so only the gap between tool and hole varies. At 9.95 mm
// the gap is 0.05 mm and counts as exact; at 9.8 and 10.2 mm it is 0.2 mm and doesn't.
TEST_F(mvmDrillOperation, ExactToolWithinATenthOfAMillimetre) {
  AddDrillRow(store, material, machine, 1, 10.0);
  for (const auto& [holeMetres, exact] : std::vector<std::pair<double, bool>>{
           {0.010, true}, {0.00995, true}, {0.0098, false}, {0.0102, false}}) {
    SCOPED_TRACE(holeMetres);
    hole.diameter = holeMetres;
    Weldment::mvmDrillOperation drill(&hole);
    ASSERT_FALSE(drill.Calculate());
    EXPECT_EQ(drill.IsToolMatchingHole(), exact);
  }
}

TEST_F(mvmDrillOperation, SpindleLimitIncludingEquality) {
  // D 10 mm at S 60 m/min turns at S / D = 6000.
  struct Case {
    double maxRpm;
    // Whether the machine's limit, and not the row's speed, sets the removal rate.
    bool limited;
  };
  for (const Case& c : {Case{7000.0, false}, Case{6000.0, false}, Case{5000.0, true}}) {
    SCOPED_TRACE(c.maxRpm);
    TemplateFixture local;
    body.machiningTemplate = local.Get();
    const int m = local.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(m, u"M1");
    const int mc = local.AddMachine(60.0, 0.0, 0.0, c.maxRpm);
    AddDrillRow(local, m, mc, 1, 10.0, 0.2, 60.0);
    Weldment::mvmDrillOperation drill(&hole);
    ASSERT_FALSE(drill.Calculate());
    const double D = 0.010, Fr = 0.0002;
    // Under the limit, maxRpm times D takes the place of S: 5000 times 0.010 is 50 instead of 60,
    // so the rate drops from 3e-5 to 2.5e-5 and drilling takes 1.2 times as long. At 6000 both
    // formulas give the same rate.
    const double rate = c.limited ? c.maxRpm * D * Fr * D / 4.0 : 60.0 * Fr * D / 4.0;
    EXPECT_NEAR(drill.GetTime(), drill.GetVolume() / rate, 1e-9);
    body.machiningTemplate = nullptr;
  }
  body.machiningTemplate = store.Get();
}

// Each case spoils one factor of the removal rate and leaves the others usable. A rate of zero or
// below can't be divided by, so the step reports failure and keeps time and cost at 0.
TEST_F(mvmDrillOperation, RowsThatCannotTimeTheHoleLeaveItUnpriced) {
  struct Case {
    const char* what;
    double D, Fr, S, maxRpm;
  };
  const Case cases[] = {
      {"zero speed", 10.0, 0.2, 0.0, 1e6},   {"zero feed", 10.0, 0.0, 60.0, 1e6},
      {"zero diameter", 0.0, 0.2, 60.0, 1e6}, {"no spindle speed", 10.0, 0.2, 60.0, 0.0},
      {"negative feed", 10.0, -0.2, 60.0, 1e6}, {"negative speed", 10.0, 0.2, -60.0, 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateFixture local;
    body.machiningTemplate = local.Get();
    const int m = local.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(m, u"M1");
    const int mc = local.AddMachine(60.0, 0.0, 0.0, c.maxRpm);
    AddDrillRow(local, m, mc, 1, c.D, c.Fr, c.S);
    Weldment::mvmDrillOperation drill(&hole);
    EXPECT_TRUE(drill.Calculate());
    EXPECT_FALSE(drill.IsComputed());
    EXPECT_EQ(drill.GetTime(), 0.0);
    EXPECT_EQ(drill.GetCost(), 0.0);
    // Dividing the volume by a zero rate would leave infinity in the field, which later sums would
    // carry on.
    EXPECT_TRUE(std::isfinite(drill.time));
    body.machiningTemplate = nullptr;
  }
  body.machiningTemplate = store.Get();
}

TEST_F(mvmDrillOperation, NoTemplateOrNoRowIsNotPriced) {
  Weldment::mvmDrillOperation drill(&hole);
  EXPECT_TRUE(drill.Calculate());  // the template has no drill rows
  body.machiningTemplate = nullptr;
  EXPECT_TRUE(drill.Calculate());
  EXPECT_EQ(drill.costRowId, 0);
}

// The removal volume reported by the hole replaces the one from diameter and depth: 3e-6 over a
// rate of 3e-5 gives 0.1 minutes.
TEST_F(mvmDrillOperation, AHoleWithoutDiameterOrWithSubHolesPricesTheRemovalVolume) {
  AddDrillRow(store, material, machine, 1, 10.0, 0.2, 60.0);
  hole.subHoles = true;
  hole.removalVolume = 3e-6;
  Weldment::mvmDrillOperation drill(&hole);
  ASSERT_FALSE(drill.Calculate());
  EXPECT_NEAR(drill.GetTime(), 3e-6 / (60.0 * 0.0002 * 0.010 / 4.0), 1e-9);
}

// Rows of 10.0, 9.5 and 9.2 mm all lie in the window of the 10 mm hole. Normally the largest would
// win, but a hole that is enlarged later steps down to the next one, 9.5 mm, and the drilled
// volume follows that tool, about 1418 cubic millimetres.
TEST_F(mvmDrillOperation, AnEnlargedHoleIsPredrilledWithTheNextSmallerDrill) {
  const int first = AddDrillRow(store, material, machine, 1, 10.0);
  const int second = AddDrillRow(store, material, machine, 1, 9.5);
  const int third = AddDrillRow(store, material, machine, 1, 9.2);
  // Tool type 4 keeps this row out of the drilling search; the widening step below uses it.
  const int enlarging = AddDrillRow(store, material, machine, 4, 12.0);
  body.machineIds = {machine};
  hole.enlarged = true;
  Weldment::mvmDrillOperation drill(&hole);
  ASSERT_FALSE(drill.Calculate());
  EXPECT_EQ(drill.costRowId, second);
  EXPECT_NEAR(drill.GetVolume(), 0.020 * kPi * 0.0095 * 0.0095 / 4.0, 1e-12);

  // The enlarging step removes the ring from the predrill up to its own tool.
  hole.drillRow = drill.GetCostRow();
  // The widening step asks the hole for the drill used before it, so the drilling must be
  // calculated and its row stored in the hole first.
  Weldment::mvmAdditionalOperation widen(&hole);
  widen.toolKind = 4;
  widen.SetUserCostRowId(enlarging);
  ASSERT_FALSE(widen.Calculate());
  EXPECT_EQ(widen.costRowId, enlarging);
  // The ring between 9.5 and 12 mm over 20 mm depth is about 844 cubic millimetres. Using the full
  // 12 mm circle would count the predrilled core twice.
  EXPECT_NEAR(widen.GetVolume(), 0.020 * kPi * (0.012 * 0.012 - 0.0095 * 0.0095) / 4.0, 1e-12);
  EXPECT_GT(widen.GetTime(), 0.0);

  // The user's drill is kept, its volume following it.
  Weldment::mvmDrillOperation user(&hole);
  user.SetUserCostRowId(first);
  ASSERT_FALSE(user.Calculate());
  EXPECT_EQ(user.costRowId, first);
  EXPECT_NEAR(user.GetVolume(), 0.020 * kPi * 0.010 * 0.010 / 4.0, 1e-12);

  // With a single row in the window the drilling keeps it.
  store.Get()->DeleteDrillOperationCost(second);
  // Only the 10 mm row of type 1 is left, so there is no smaller drill to step down to.
  store.Get()->DeleteDrillOperationCost(third);
  Weldment::mvmDrillOperation kept(&hole);
  ASSERT_FALSE(kept.Calculate());
  EXPECT_EQ(kept.costRowId, first);
}

// Type 2 is a cone frustum between hole and counter diameter, type 1 a full cylinder of the
// counter diameter, and type 0 removes nothing. For 10 and 20 mm at 5 mm depth the frustum is 5 pi
// (100 + 200 + 400) / 12.
TEST_F(mvmCDrillOperation, VolumeByHoleType) {
  hole.diameter = 0.010;
  hole.counterDiameter = 0.020;
  hole.counterDepth = 0.005;
  struct Case {
    int32_t type;
    double mm3;
  };
  for (const Case& c : {Case{2, 5.0 * kPi * (100.0 + 200.0 + 400.0) / 12.0}, Case{1, 5.0 * kPi * 400.0 / 4.0},
                        Case{0, 0.0}}) {
    SCOPED_TRACE(c.type);
    hole.holeType = c.type;
    Weldment::mvmCDrillOperation counter(&hole);
    EXPECT_NEAR(counter.GetRemovedVolume() * 1e9, c.mm3, 1e-6);
  }
  hole.holeType = 2;
  // A plain figure backs up the formula above, so an error shared by test and engine would still
  // show.
  EXPECT_NEAR(Weldment::mvmCDrillOperation(&hole).GetRemovedVolume() * 1e9, 916.3, 0.05);
}

// The template has rows of type 1 and 5 only, so a step of kind 3 must be priced without a row of
// its own type. It removes the full 10 mm hole, unlike kind 4, which removes a ring.
TEST_F(mvmAdditionalOperation, StepsOfOtherKindsDrillTheFullHoleAndTappingUsesType5) {
  AddDrillRow(store, material, machine, 1, 10.0);
  const int tap = AddDrillRow(store, material, machine, 5, 8.0);
  Weldment::mvmAdditionalOperation extra(&hole);
  extra.toolKind = 3;
  ASSERT_FALSE(extra.Calculate());
  EXPECT_NEAR(extra.GetVolume(), 0.020 * kPi * 0.0001 / 4.0, 1e-12);

  // Tapping takes its volume from the thread diameter, 8 mm here, and not from the 10 mm hole.
  hole.threadDiameter = 0.008;
  Weldment::mvmTappingOperation tapping(&hole);
  ASSERT_FALSE(tapping.Calculate());
  EXPECT_EQ(tapping.costRowId, tap);
  EXPECT_NEAR(tapping.GetVolume(), 0.020 * kPi * 0.008 * 0.008 / 4.0, 1e-12);
}

}  // namespace Weldment::machiningtest
