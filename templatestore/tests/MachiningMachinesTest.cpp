// Machines and cutting machines of the machining template: round trips, kinds by bit, name tests, and
// what a delete takes with it.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTestSupport.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"

namespace Weldment {
namespace {

using machiningtest::Exec;
using machiningtest::Int;
using machiningtest::ReadAll;
using machiningtest::Real;

// Builds a record that is not stored yet: the id stays 0, so SetMachine inserts it. The setup time
// 30.0 and the orientation time 4.5 differ on purpose, so that swapped columns show up, and setup
// distribution 1 differs from the 2 a new record starts with.
mvmMachineInfo MachiningMachine(const char16_t* name, int32_t operationType) {
  mvmMachineInfo machine;
  machine.name = name;
  machine.operation_type = operationType;
  machine.machine_cost = 80.5;
  machine.labor_cost = 40.25;
  machine.max_rpm = 12000.0;
  machine.setup_time = 30.0;
  machine.orientation_time = 4.5;
  machine.setup_distribution = 1;
  return machine;
}

// Both times are arguments so that a test can give them different values and see a swap.
// Distribution 3 is neither the default 2 nor a zero left by an unread field.
mvmCutMachineInfo CutMachine(const char16_t* name, double setupTime, double loadUnloadTime) {
  mvmCutMachineInfo machine;
  machine.name = name;
  machine.machine_cost = 90.0;
  machine.labor_cost = 30.0;
  machine.setup_time = setupTime;
  machine.load_unload_time = loadUnloadTime;
  machine.setup_distribution = 3;
  return machine;
}

// The id is compared too, so expected must be the record after SetMachine has written its new id
// into it. EXPECT rather than ASSERT lets one run report every field that differs.
void ExpectSameMachineInfo(const mvmMachineInfo& actual, const mvmMachineInfo& expected) {
  EXPECT_EQ(actual.id, expected.id);
  EXPECT_EQ(actual.operation_type, expected.operation_type);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_DOUBLE_EQ(actual.machine_cost, expected.machine_cost);
  EXPECT_DOUBLE_EQ(actual.labor_cost, expected.labor_cost);
  EXPECT_DOUBLE_EQ(actual.max_rpm, expected.max_rpm);
  EXPECT_DOUBLE_EQ(actual.setup_time, expected.setup_time);
  EXPECT_DOUBLE_EQ(actual.orientation_time, expected.orientation_time);
  EXPECT_EQ(actual.setup_distribution, expected.setup_distribution);
}

// Tests write through t and look into the tables through db. A check through db does not depend on
// the read methods, so a mistake made alike in writing and reading cannot hide.
class MachiningMachines : public machiningtest::NewTemplate {};

TEST_F(MachiningMachines, NewRecordsStartWithSetupDistributionTwo) {
  EXPECT_EQ(mvmMachineInfo{}.setup_distribution, 2);
  EXPECT_EQ(mvmMachineInfo{}.id, 0);
  EXPECT_EQ(mvmCutMachineInfo{}.setup_distribution, 2);
}

// SetMachine serves for insert and update, and the id decides which: 0 inserts and puts the new id
// in the caller's record, anything else updates the row with that id.
TEST_F(MachiningMachines, MachineIsInsertedThenUpdatedInPlace) {
  mvmMachineInfo machine = MachiningMachine(u"O'Neil's \"big\" mill", 3);
  t.SetMachine(machine);
  ASSERT_NE(machine.id, 0);
  auto read = t.GetMachine(machine.id);
  ASSERT_NE(read, nullptr);
  ExpectSameMachineInfo(*read, machine);
  // Each time lands in its own column.
  EXPECT_DOUBLE_EQ(Real(db, "SELECT setup_time FROM Machine;"), 30.0);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT orientation_time FROM Machine;"), 4.5);

  // The second write carries the id from the first. One listed machine afterwards proves that the
  // row was changed and not added again.
  const int32_t id = machine.id;
  machine.name = u"Mill 2";
  machine.operation_type = 6;
  machine.setup_time = 11.0;
  t.SetMachine(machine);
  EXPECT_EQ(machine.id, id);
  auto all = ReadAll(*t.GetMachines());
  ASSERT_EQ(all.size(), 1u);
  ExpectSameMachineInfo(all[0], machine);
}

// Setup time 12.0 and load/unload time 3.0 are checked by column name as well as through the
// record, because a swap on write undone by a swap on read would pass a plain round trip.
TEST_F(MachiningMachines, CuttingMachineTimesStayInTheirNamedColumns) {
  mvmCutMachineInfo laser = CutMachine(u"Laser 'L1'", 12.0, 3.0);
  t.SetCutOperation(laser);
  ASSERT_NE(laser.id, 0);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT setup_time FROM CutOperation;"), 12.0);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT load_unload_time FROM CutOperation;"), 3.0);

  auto read = t.GetCutOperation(laser.id);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->name, laser.name);
  EXPECT_DOUBLE_EQ(read->machine_cost, 90.0);
  EXPECT_DOUBLE_EQ(read->labor_cost, 30.0);
  EXPECT_DOUBLE_EQ(read->setup_time, 12.0);
  EXPECT_DOUBLE_EQ(read->load_unload_time, 3.0);
  EXPECT_EQ(read->setup_distribution, 3);

  // A record read and written back unchanged keeps its times where they were.
  t.SetCutOperation(*read);
  // Only the setup time changes here. The load/unload time must still be 3.0 after two writes of
  // the same record, which fails if either write exchanges the two.
  read->setup_time = 20.0;
  t.SetCutOperation(*read);
  auto all = ReadAll(*t.GetCutOperations());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].id, laser.id);
  EXPECT_DOUBLE_EQ(all[0].setup_time, 20.0);
  EXPECT_DOUBLE_EQ(all[0].load_unload_time, 3.0);
}

// Types 1 to 7 are every non-empty mix of three bits, one machine each, so the operation type
// alone tells which machines a query returned.
TEST_F(MachiningMachines, MachinesOfAKindFollowTheBitMask) {
  for (int32_t type = 1; type <= 7; ++type) {
    mvmMachineInfo machine = MachiningMachine(u"M", type);
    t.SetMachine(machine);
  }
  struct Case {
    int32_t bit;
    std::set<int32_t> types;
  };
  // The argument is a bit position, not a mask. Bit 1 stands for the value 2, which is contained
  // in 2, 3, 6 and 7 but not in 1, 4 or 5.
  for (const Case& c : {Case{0, {1, 3, 5, 7}}, Case{1, {2, 3, 6, 7}}, Case{2, {4, 5, 6, 7}}}) {
    std::set<int32_t> types;
    for (const mvmMachineInfo& m : ReadAll(*t.GetMachinesOfType(c.bit))) {
      types.insert(m.operation_type);
      // Six columns only: the times and the distribution are not read.
      EXPECT_DOUBLE_EQ(m.setup_time, 0.0);
      EXPECT_DOUBLE_EQ(m.orientation_time, 0.0);
      // The value is 0 here, not the 2 of a new record. A record from this list is therefore
      // incomplete: handing it to SetMachine would write zeros over the stored times, so read it
      // again with GetMachine before editing.
      EXPECT_EQ(m.setup_distribution, 0);
      EXPECT_DOUBLE_EQ(m.max_rpm, 12000.0);
    }
    EXPECT_EQ(types, c.types) << "bit " << c.bit;
  }
}

// A single lookup answers null when there is no row, and id 0 counts as no row. The list calls
// still return a reader, which can be dereferenced and simply yields nothing.
TEST_F(MachiningMachines, MissingMachinesReadAsNone) {
  EXPECT_EQ(t.GetMachine(0), nullptr);
  EXPECT_EQ(t.GetMachine(42), nullptr);
  EXPECT_EQ(t.GetCutOperation(42), nullptr);
  EXPECT_TRUE(ReadAll(*t.GetMachines()).empty());
  EXPECT_TRUE(ReadAll(*t.GetCutOperations()).empty());
}

// An id other than 0 means update even if no row has it. The call neither inserts nor throws, and
// the record keeps id 77, so the caller gets no sign that nothing was stored.
TEST_F(MachiningMachines, UpdateOfAMachineThatIsGoneChangesNothing) {
  mvmMachineInfo machine = MachiningMachine(u"Ghost", 1);
  machine.id = 77;
  EXPECT_NO_THROW(t.SetMachine(machine));
  EXPECT_EQ(machine.id, 77);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Machine;"), 0);
}

TEST_F(MachiningMachines, FailedWritesRaiseAndLeaveTheRecordUnstored) {
  // Temporary triggers belong to the connection and leave the template's own schema as it is.
  // RAISE(ABORT) makes each insert fail inside SQLite, which the template has to turn into its own
  // exception.
  Exec(db,
       "CREATE TEMP TRIGGER RefuseMachine BEFORE INSERT ON main.Machine BEGIN SELECT RAISE(ABORT, 'refused'); END;"
       "CREATE TEMP TRIGGER RefuseCut BEFORE INSERT ON main.CutOperation BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  mvmMachineInfo machine = MachiningMachine(u"Refused", 1);
  EXPECT_THROW(t.SetMachine(machine), TemplateErrorException);
  // The id must stay 0 after a failed insert. With any other value the next SetMachine would be
  // taken as an update of a row that does not exist.
  EXPECT_EQ(machine.id, 0);
  mvmCutMachineInfo cut = CutMachine(u"Refused", 1.0, 2.0);
  EXPECT_THROW(t.SetCutOperation(cut), TemplateErrorException);
  EXPECT_EQ(cut.id, 0);
  // Nothing was recorded: replaying the action once the refusal is gone writes nothing.
  Exec(db, "DROP TRIGGER temp.RefuseMachine; DROP TRIGGER temp.RefuseCut;");
  t.PushUndoPoint();
  t.Undo();
  t.Redo();
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Machine;"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CutOperation;"), 0);
}

// Spaces around the stored name are ignored, while the asked name is compared as given, case
// included. Callers have to trim what the user typed before asking.
TEST_F(MachiningMachines, NameTestsTrimTheStoredNameOnly) {
  mvmMachineInfo machine = MachiningMachine(u"  Mill A  ", 2);
  t.SetMachine(machine);
  mvmMachineInfo quoted = MachiningMachine(u"O'Brien's", 2);
  t.SetMachine(quoted);
  mvmCutMachineInfo cut = CutMachine(u" Plasma ", 1.0, 1.0);
  t.SetCutOperation(cut);
  mvmCutMachineInfo quotedCut = CutMachine(u"Jet \"7\"", 1.0, 1.0);
  t.SetCutOperation(quotedCut);

  struct Case {
    const char16_t* name;
    bool machine;
    bool cut;
  };
  // Stored "  Mill A  " is found as "Mill A" but not under its own padded spelling. The last name
  // would match every row if it were pasted into the SQL text; false shows it is compared as a
  // plain value. Machines and cutting machines are separate name spaces.
  for (const Case& c : {Case{u"Mill A", true, false}, Case{u"  Mill A  ", false, false}, Case{u"O'Brien's", true, false},
                        Case{u"Plasma", false, true}, Case{u" Plasma ", false, false}, Case{u"Jet \"7\"", false, true},
                        Case{u"mill a", false, false}, Case{u"' OR 1=1 --", false, false}}) {
    EXPECT_EQ(t.MachineNameExists(c.name), c.machine) << CString(c.name).ToUtf8();
    EXPECT_EQ(t.CutOperationNameExists(c.name), c.cut) << CString(c.name).ToUtf8();
  }
}

// A machine, a block and a cylinder of one material, with one drill, mill and turn row each on the machine.
int32_t SeedCostsOn(sqlite3* db, int32_t machineId) {
  // The caller stores the machine first and passes its id. The library ids are fixed numbers, so
  // this can run only once per template. Material 2 gets no costs here, which leaves it free for
  // tests that need a second material.
  Exec(db,
       "INSERT INTO MaterialDb VALUES ( 1, 'Library' );"
       "INSERT INTO General VALUES ( 1, 'Steel', 1 );"
       "INSERT INTO Specific VALUES ( 1, 1, 'Steel 1020', 5, 7.85 );"
       "INSERT INTO Material VALUES ( 1, 1, 'S1020' );"
       "INSERT INTO Material VALUES ( 2, 1, 'S1020 bright' );");
  const std::string id = std::to_string(machineId);
  // The mill table gets two rows for the same machine and material. A list of machines that does
  // not fold its rows would name that machine twice.
  Exec(db, "INSERT INTO DrillOperationCost VALUES ( NULL, 1, 1, " + id + ", 1, 5.0, 0.1, 20.0, NULL );" +
               "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, " + id + ", 1, 1, 10.0, 0.1, 20.0, 1.0, 0.0, 100.0, NULL );" +
               "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, " + id + ", 2, 1, 12.0, 0.1, 20.0, 1.0, 0.0, 100.0, NULL );" +
               "INSERT INTO TurnOperationCost VALUES ( NULL, 1, 3, " + id + ", 1, 1, 5.0, 0.1, 20.0, 1.0, 0.4, NULL );");
  return machineId;
}

// All three kinds of cost are seeded whatever the machine's type is, so the test can see which
// ones the delete leaves behind.
TEST_F(MachiningMachines, DeletingAMachineClearsOnlyTheCostsOfItsKinds) {
  struct Case {
    int32_t operationType;
    bool drillLeft;
    bool millLeft;
    bool turnLeft;
  };
  // Type 2 clears the mill costs only. Type 5 is 4 + 1 and clears drill and turn costs but keeps
  // mill costs. Type 7 has all three bits and clears everything.
  for (const Case& c : {Case{2, true, false, true}, Case{5, false, true, false}, Case{7, false, false, false}}) {
    // Each case needs its own template, because the seeded library rows have fixed ids and costs
    // left by one case would spoil the next. The interface reference and the database handle are
    // valid only while this object lives.
    MachiningTemplate fresh(nullptr);
    MachiningTemplateInterface& f = fresh;
    sqlite3* fdb = fresh.Frame().Working();
    mvmMachineInfo machine = MachiningMachine(u"M", c.operationType);
    f.SetMachine(machine);
    SeedCostsOn(fdb, machine.id);
    EXPECT_TRUE(f.MachineHasDrillCosts(machine.id));
    EXPECT_TRUE(f.MachineHasMillCosts(machine.id));
    EXPECT_TRUE(f.MachineHasTurnCosts(machine.id));

    f.DeleteMachine(machine.id);
    EXPECT_EQ(f.GetMachine(machine.id), nullptr);
    // The cost queries look for the machine id in the cost tables, so they still answer true for
    // rows left behind after the machine itself is gone.
    EXPECT_EQ(f.MachineHasDrillCosts(machine.id), c.drillLeft) << c.operationType;
    EXPECT_EQ(f.MachineHasMillCosts(machine.id), c.millLeft) << c.operationType;
    EXPECT_EQ(f.MachineHasTurnCosts(machine.id), c.turnLeft) << c.operationType;
    // The stock rows the costs hung on stay.
    EXPECT_EQ(Int(fdb, "SELECT count(*) FROM Block;"), 1);
    EXPECT_EQ(Int(fdb, "SELECT count(*) FROM Cylinder;"), 1);
  }
}

TEST_F(MachiningMachines, DeletingTheDefaultCuttingMachineClearsTheDefault) {
  mvmCutMachineInfo laser = CutMachine(u"Laser", 1.0, 1.0);
  t.SetCutOperation(laser);
  mvmCutMachineInfo plasma = CutMachine(u"Plasma", 1.0, 1.0);
  t.SetCutOperation(plasma);
  Exec(db,
       "INSERT INTO Thickness VALUES ( 1, 5.0 );"
       "INSERT INTO CutOperationCost VALUES ( NULL, 1, 2, 1, " + std::to_string(laser.id) + ", 0.5 );" +
       "INSERT INTO CutOperationCost VALUES ( NULL, 1, 2, 1, " + std::to_string(plasma.id) + ", 0.7 );");
  t.SetDefaultCutId(laser.id);
  // Closes the setup as an action of its own. Without this point the Undo below would also take
  // back the machines and the default.
  t.PushUndoPoint();

  // Another machine goes: the default stays.
  t.DeleteCutOperation(plasma.id);
  t.PushUndoPoint();
  EXPECT_EQ(t.GetDefaultCutId(), laser.id);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CutOperationCost;"), 1);

  t.DeleteCutOperation(laser.id);
  t.PushUndoPoint();
  EXPECT_EQ(t.GetCutOperation(laser.id), nullptr);
  // 0 means that no default is set. The delete has to reset it, or the template would go on naming
  // a machine that no longer exists.
  EXPECT_EQ(t.GetDefaultCutId(), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CutOperationCost;"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Plate;"), 1);

  // One user action: undone together.
  t.Undo();
  EXPECT_NE(t.GetCutOperation(laser.id), nullptr);
  EXPECT_EQ(t.GetDefaultCutId(), laser.id);
  t.Redo();
  EXPECT_EQ(t.GetDefaultCutId(), 0);
}

TEST_F(MachiningMachines, MachinesOfAMaterialAreListedOncePerMachine) {
  mvmMachineInfo mill = MachiningMachine(u"Mill", 7);
  t.SetMachine(mill);
  mvmMachineInfo other = MachiningMachine(u"Other", 7);
  t.SetMachine(other);
  SeedCostsOn(db, mill.id);
  // The second machine works material 2 only.
  Exec(db, "INSERT INTO MillOperationCost VALUES ( NULL, 2, 1, " + std::to_string(other.id) +
               ", 1, 1, 8.0, 0.1, 20.0, 1.0, 0.0, 100.0, NULL );");

  // Sorting makes the comparison independent of the reader's order, yet repeated ids are kept, so
  // a machine listed twice fails the test.
  auto ids = [](mvmIdNameReader reader) {
    std::vector<int32_t> result;
    // ASSERT_NE cannot be used here: it leaves with a bare return, which does not compile in a
    // lambda that returns a vector. The check below does the early exit instead.
    EXPECT_NE(reader, nullptr);
    if (!reader) return result;
    for (const auto& row : ReadAll(*reader)) result.push_back(row.first);
    std::sort(result.begin(), result.end());
    return result;
  };
  EXPECT_EQ(ids(t.GetMillMachinesOfMaterial(1)), std::vector<int32_t>{mill.id});
  EXPECT_EQ(ids(t.GetMillMachinesOfMaterial(2)), std::vector<int32_t>{other.id});
  // Material 0 lifts the filter and lists the machines of all materials. The extra parentheses
  // keep the preprocessor from splitting the braced list at its comma.
  EXPECT_EQ(ids(t.GetMillMachinesOfMaterial(0)), (std::vector<int32_t>{mill.id, other.id}));
  EXPECT_EQ(ids(t.GetDrillMachinesOfMaterial(1)), std::vector<int32_t>{mill.id});
  EXPECT_EQ(ids(t.GetTurnMachinesOfMaterial(2)), std::vector<int32_t>{});
  auto named = ReadAll(*t.GetTurnMachinesOfMaterial(0));
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].second, u"Mill");
}

}  // namespace
}  // namespace Weldment
