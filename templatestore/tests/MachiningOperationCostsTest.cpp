// Drill, mill and turn cost rows of the machining template: the records, writes read back by id, the
// parent stock rows the triggers create, the editor's cost tables and the tolerance tests.
#include <memory>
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
using machiningtest::Text;

// Two classes of library 1: Steel (materials 1 "S1020" and 3 "A block") and Aluminium (material 2).
constexpr const char* kMaterials =
    "INSERT INTO MaterialDb VALUES ( 1, 'Library' );"
    "INSERT INTO General VALUES ( 1, 'Steel', 1 );"
    "INSERT INTO General VALUES ( 2, 'Aluminium', 1 );"
    "INSERT INTO Specific VALUES ( 1, 1, 'Steel 1020', 5, 7.85 );"
    "INSERT INTO Specific VALUES ( 2, 2, 'Al 6061', 6, 2.7 );"
    "INSERT INTO Material VALUES ( 1, 1, 'S1020' );"
    "INSERT INTO Material VALUES ( 2, 2, 'Al block' );"
    "INSERT INTO Material VALUES ( 3, 1, 'A block' );";

// The fixture works on a new template through t, the object under test, and through db, which
// seeds rows and checks tables in plain SQL. Each test starts with three materials, two machines
// and no cost or stock rows, and the row counts expected in the tests rely on that.
class MachiningOperationCosts : public machiningtest::NewTemplate {
 protected:
  // Materials go in by SQL with fixed ids, so the tests can name them by number. Machines go in
  // through the template, which hands out their ids, so those are kept in members.
  void SetUp() override {
    Exec(db, kMaterials);
    millA = AddMachine(u"Mill A", 7);
    millB = AddMachine(u"Mill B", 7);
  }

  // SetMachine writes the new id back into the record it is given, so the record must be a named
  // variable and its id is read after the call.
  int32_t AddMachine(const char16_t* name, int32_t operationType) {
    mvmMachineInfo machine;
    machine.name = name;
    machine.operation_type = operationType;
    t.SetMachine(machine);
    return machine.id;
  }

  // Builds a record in memory and writes nothing. The id is left unset, so the first
  // SetMillOperationCost inserts a row. Stock type 1 makes the parent a Block row. The tolerance
  // tests repeat 0.15, 120, 2.0, 0.5 and 100 as literals, so a value changed here has to be
  // changed there too.
  static mvmMillMachineCostInfo Mill(int32_t materialId, int32_t machineId, int32_t toolType, int32_t finish,
                                     double D) {
    mvmMillMachineCostInfo cost;
    cost.material_id = materialId;
    cost.stock_type_id = 1;
    cost.machine_id = machineId;
    cost.tool_type = toolType;
    cost.surface_finish = finish;
    cost.D = D;
    cost.Fr = 0.15;
    cost.S = 120.0;
    cost.depth = 2.0;
    cost.r = 0.5;
    cost.tool_engagement_ratio = 100.0;
    return cost;
  }

  // Uses stock type 1 like Mill, so a mill and a drill cost of one material hang on the same Block
  // row. Fr 0.1 and S 80 are repeated as literals in the drill tolerance test.
  static mvmDrillMachineCostInfo Drill(int32_t materialId, int32_t machineId, double D) {
    mvmDrillMachineCostInfo cost;
    cost.material_id = materialId;
    cost.stock_type_id = 1;
    cost.machine_id = machineId;
    cost.tool_type = 1;
    cost.D = D;
    cost.Fr = 0.1;
    cost.S = 80.0;
    return cost;
  }

  // Stock type 3 puts the parent row in Cylinder instead of Block. H and r are arguments, so a
  // test can give them clearly different values and notice when the two are mixed up.
  static mvmTurnMachineCostInfo Turn(int32_t materialId, int32_t machineId, double H, double r) {
    mvmTurnMachineCostInfo cost;
    cost.material_id = materialId;
    cost.stock_type_id = 3;
    cost.machine_id = machineId;
    cost.tool_type = 1;
    cost.surface_finish = 1;
    cost.H = H;
    cost.Fr = 0.2;
    cost.S = 150.0;
    cost.depth = 1.5;
    cost.r = r;
    return cost;
  }

  // Zero until SetUp fills them. In the cost tables and row tests a machine argument of 0 means
  // any machine, so an unfilled id would switch a filter off instead of failing.
  int32_t millA = 0;
  int32_t millB = 0;
};

// Mill records start with -1 for tool type and finish, drill and turn records with 0, so no single
// value marks an unset field in all three kinds.
TEST(mvmMillMachineCostInfo, StartingValuesAndCopies) {
  const mvmMillMachineCostInfo mill;
  EXPECT_EQ(mill.tool_type, -1);
  EXPECT_EQ(mill.surface_finish, -1);
  EXPECT_DOUBLE_EQ(mill.tool_engagement_ratio, 100.0);
  EXPECT_EQ(mvmDrillMachineCostInfo{}.tool_type, 0);
  EXPECT_EQ(mvmTurnMachineCostInfo{}.tool_type, 0);
  EXPECT_EQ(mvmTurnMachineCostInfo{}.surface_finish, 0);

  // The fields are moved away from their starting values before the copy, so a member that the
  // copy leaves out would show up as a difference.
  mvmMillMachineCostInfo original;
  original.id = 4;
  original.machine_name = u"Mill";
  original.comments = u"keep";
  original.extra_value = 99;
  const mvmMillMachineCostInfo copy = original;
  EXPECT_EQ(copy.id, 4);
  EXPECT_EQ(copy.machine_name, u"Mill");
  EXPECT_EQ(copy.GetComments(), u"keep");
  EXPECT_EQ(copy.extra_value, 99);
  // The records are polymorphic through their base.
  std::unique_ptr<mvmCostInfoBase> base = std::make_unique<mvmTurnMachineCostInfo>();
  EXPECT_NE(dynamic_cast<mvmTurnMachineCostInfo*>(base.get()), nullptr);
}

// Takes one row through insert, read with its joined names, update in place, and the lookups that
// must find nothing.
TEST_F(MachiningOperationCosts, MillCostIsWrittenThenReadById) {
  mvmMillMachineCostInfo cost = Mill(1, millA, 2, 3, 10.0);
  // The text holds both kinds of quote. A single quote ends an SQL text literal, so the comment
  // must be bound or escaped on its way in and come back unchanged.
  cost.comments = u"O'Hara's \"finish\" pass";
  t.SetMillOperationCost(cost);
  ASSERT_NE(cost.id, 0);
  // The block the row hangs on is created with no cost, once.
  EXPECT_EQ(Text(db, "SELECT id_material || ':' || id_stock_type || ':' || quote(cost) FROM Block;"), "1:1:NULL");
  // Same material and stock type, other machine and diameter: this is a new cost row, but the
  // Block it needs is already there, so the trigger must neither add one nor fail on a duplicate.
  mvmMillMachineCostInfo second = Mill(1, millB, 2, 3, 12.0);
  t.SetMillOperationCost(second);
  EXPECT_NE(second.id, cost.id);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Block;"), 1);

  auto read = t.GetMillCostById(cost.id);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->id, cost.id);
  // Mill sets no class and no names. The read finds them from the material and machine ids:
  // material 1 lies in class 1, which is Steel.
  EXPECT_EQ(read->general_id, 1);
  EXPECT_EQ(read->material_id, 1);
  EXPECT_EQ(read->stock_type_id, 1);
  EXPECT_EQ(read->machine_id, millA);
  EXPECT_EQ(read->general_name, u"Steel");
  EXPECT_EQ(read->material_name, u"S1020");
  EXPECT_EQ(read->machine_name, u"Mill A");
  EXPECT_EQ(read->tool_type, 2);
  EXPECT_EQ(read->surface_finish, 3);
  EXPECT_DOUBLE_EQ(read->D, 10.0);
  EXPECT_DOUBLE_EQ(read->Fr, 0.15);
  EXPECT_DOUBLE_EQ(read->S, 120.0);
  EXPECT_DOUBLE_EQ(read->depth, 2.0);
  EXPECT_DOUBLE_EQ(read->r, 0.5);
  EXPECT_DOUBLE_EQ(read->tool_engagement_ratio, 100.0);
  EXPECT_EQ(read->GetComments(), cost.comments);

  // The record now carries a non-zero id, so the same setter updates its row instead of inserting.
  // The count of 2 further down is still the two rows written above.
  read->D = 11.0;
  read->tool_engagement_ratio = 60.0;
  read->comments = u"";
  t.SetMillOperationCost(*read);
  auto updated = t.GetMillCostByIdAndMaterial(cost.id, 1);
  ASSERT_NE(updated, nullptr);
  EXPECT_DOUBLE_EQ(updated->D, 11.0);
  EXPECT_DOUBLE_EQ(updated->tool_engagement_ratio, 60.0);
  EXPECT_TRUE(updated->comments.IsEmpty());
  EXPECT_EQ(updated->machine_name, u"Mill A");
  EXPECT_EQ(Int(db, "SELECT count(*) FROM MillOperationCost;"), 2);

  // The row exists, but for material 1. A mismatch of id and material gives a null pointer, the
  // same answer as an unknown id, so callers have to test the pointer.
  EXPECT_EQ(t.GetMillCostByIdAndMaterial(cost.id, 2), nullptr);
  EXPECT_EQ(t.GetMillCostById(999), nullptr);
}

// Material 3 and the second machine are used, so a read that fell back to the first material or
// machine would be caught.
TEST_F(MachiningOperationCosts, DrillCostIsWrittenThenReadById) {
  mvmDrillMachineCostInfo cost = Drill(3, millB, 6.5);
  cost.comments = u"pilot";
  t.SetDrillOperationCost(cost);
  ASSERT_NE(cost.id, 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Block WHERE id_material = 3 AND id_stock_type = 1;"), 1);

  // Both ways of reading must give the same record, comments included, unlike the two turn reads.
  // The pointers can be moved but not copied, so they are pushed one by one instead of listed in
  // braces.
  std::vector<std::unique_ptr<mvmDrillMachineCostInfo>> reads;
  reads.push_back(t.GetDrillCostById(cost.id));
  reads.push_back(t.GetDrillCostByIdAndMaterial(cost.id, 3));
  for (const auto& read : reads) {
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->general_id, 1);
    EXPECT_EQ(read->material_id, 3);
    EXPECT_EQ(read->machine_id, millB);
    EXPECT_EQ(read->material_name, u"A block");
    EXPECT_EQ(read->machine_name, u"Mill B");
    EXPECT_EQ(read->tool_type, 1);
    EXPECT_DOUBLE_EQ(read->D, 6.5);
    EXPECT_DOUBLE_EQ(read->Fr, 0.1);
    EXPECT_DOUBLE_EQ(read->S, 80.0);
    EXPECT_EQ(read->comments, u"pilot");
  }
  EXPECT_EQ(t.GetDrillCostByIdAndMaterial(cost.id, 1), nullptr);

  // The record still holds the id from the first write, so this is an update. Both reads ran
  // before the edit and are repeated after it, to show that neither answers with the old S of 80.
  cost.S = 90.0;
  t.SetDrillOperationCost(cost);
  EXPECT_DOUBLE_EQ(t.GetDrillCostById(cost.id)->S, 90.0);
  const auto again = t.GetDrillCostByIdAndMaterial(cost.id, 3);
  ASSERT_NE(again, nullptr) << "a read after an edit";
  EXPECT_DOUBLE_EQ(again->S, 90.0);
}

// The stock type picks the parent table: 3 leads to a Cylinder row with a null cost, while Block
// stays empty.
TEST_F(MachiningOperationCosts, TurnCostCreatesItsCylinderAndOnlyTheFullReadCarriesComments) {
  mvmTurnMachineCostInfo cost = Turn(2, millA, 5.0, 0.4);
  cost.comments = u"roughing";
  t.SetTurnOperationCost(cost);
  ASSERT_NE(cost.id, 0);
  EXPECT_EQ(Text(db, "SELECT id_material || ':' || id_stock_type || ':' || quote(cost) FROM Cylinder;"), "2:3:NULL");
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Block;"), 0);

  auto full = t.GetTurnCostById(cost.id);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->general_name, u"Aluminium");
  EXPECT_EQ(full->stock_type_id, 3);
  EXPECT_EQ(full->surface_finish, 1);
  EXPECT_DOUBLE_EQ(full->H, 5.0);
  EXPECT_DOUBLE_EQ(full->depth, 1.5);
  EXPECT_DOUBLE_EQ(full->r, 0.4);
  EXPECT_EQ(full->comments, u"roughing");

  // This read fills the figures but leaves the comments empty although the row holds some. A
  // record from it that is edited and written back would carry the empty text, so an edit should
  // start from GetTurnCostById.
  auto ofMaterial = t.GetTurnCostByIdAndMaterial(cost.id, 2);
  ASSERT_NE(ofMaterial, nullptr);
  EXPECT_DOUBLE_EQ(ofMaterial->r, 0.4);
  EXPECT_TRUE(ofMaterial->comments.IsEmpty());
  EXPECT_EQ(t.GetTurnCostByIdAndMaterial(cost.id, 1), nullptr);
}

TEST_F(MachiningOperationCosts, NullCommentsAndMissingMachinesRead) {
  // Row 50 has a real machine and NULL comments. Row 51 has comments but names machine 999, which
  // does not exist; the insert is accepted all the same, so the reads have to cope with it.
  Exec(db, "INSERT INTO MillOperationCost VALUES ( 50, 1, 1, " + std::to_string(millA) +
               ", 1, 1, 10.0, 0.1, 20.0, 1.0, 0.0, 100.0, NULL );"
               "INSERT INTO MillOperationCost VALUES ( 51, 1, 1, 999, 1, 1, 10.0, 0.1, 20.0, 1.0, 0.0, 100.0, 'x' );");
  auto read = t.GetMillCostById(50);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->comments.IsEmpty());
  // A row whose machine is gone is never listed.
  EXPECT_EQ(t.GetMillCostById(51), nullptr);
  // Zero in every argument means no filter, so both rows qualify by their values and the missing
  // machine alone keeps row 51 out.
  EXPECT_EQ(ReadAll(*t.GetMillOperationCostTable(0, 0, 0, 0, 0)).size(), 1u);
}

// A non-zero id selects the update path. No row matches, so nothing is inserted, the id stays 123,
// and no Block appears because a row trigger does not fire without a row.
TEST_F(MachiningOperationCosts, UpdateOfARowThatIsGoneChangesNothing) {
  mvmMillMachineCostInfo cost = Mill(1, millA, 1, 1, 10.0);
  cost.id = 123;
  EXPECT_NO_THROW(t.SetMillOperationCost(cost));
  EXPECT_EQ(cost.id, 123);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM MillOperationCost;"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Block;"), 0);
}

TEST_F(MachiningOperationCosts, FailedWritesRaiseAndKeepIdZero) {
  // TEMP triggers belong to the connection, not to the template's own schema. Each one aborts the
  // insert before it happens, which gives a real database error for the setters to report.
  Exec(db,
       "CREATE TEMP TRIGGER RefuseMill BEFORE INSERT ON main.MillOperationCost BEGIN SELECT RAISE(ABORT, 'no'); END;"
       "CREATE TEMP TRIGGER RefuseDrill BEFORE INSERT ON main.DrillOperationCost BEGIN SELECT RAISE(ABORT, 'no'); END;"
       "CREATE TEMP TRIGGER RefuseTurn BEFORE INSERT ON main.TurnOperationCost BEGIN SELECT RAISE(ABORT, 'no'); END;");
  mvmMillMachineCostInfo mill = Mill(1, millA, 1, 1, 10.0);
  EXPECT_THROW(t.SetMillOperationCost(mill), TemplateErrorException);
  // A failed insert must leave the id at 0. With any other value a second try would take the
  // update path, match no row and drop the cost without an error.
  EXPECT_EQ(mill.id, 0);
  mvmDrillMachineCostInfo drill = Drill(1, millA, 5.0);
  EXPECT_THROW(t.SetDrillOperationCost(drill), TemplateErrorException);
  EXPECT_EQ(drill.id, 0);
  mvmTurnMachineCostInfo turn = Turn(1, millA, 5.0, 0.4);
  EXPECT_THROW(t.SetTurnOperationCost(turn), TemplateErrorException);
  EXPECT_EQ(turn.id, 0);
}

// The stock page's one question covers each cost kind alone (cut and library-feature costs beside their own tests).
TEST_F(MachiningOperationCosts, MaterialHasAnyOperationCostsAnswersForEachKindAlone) {
  // Each kind is written, asked about and deleted before the next one, so a true answer can come
  // from that kind alone.
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(1));
  mvmMillMachineCostInfo mill = Mill(1, millA, 1, 1, 10.0);
  t.SetMillOperationCost(mill);
  EXPECT_TRUE(t.MaterialHasAnyOperationCosts(1));
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(2));
  t.DeleteMillOperationCost(mill.id);
  // The Block created for the mill cost is still there, as the delete test below shows, so stock
  // without costs must answer false.
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(1));
  mvmDrillMachineCostInfo drill = Drill(1, millA, 5.0);
  t.SetDrillOperationCost(drill);
  EXPECT_TRUE(t.MaterialHasAnyOperationCosts(1));
  t.DeleteDrillOperationCost(drill.id);
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(1));
  mvmTurnMachineCostInfo turn = Turn(1, millA, 5.0, 0.4);
  t.SetTurnOperationCost(turn);
  EXPECT_TRUE(t.MaterialHasAnyOperationCosts(1));
  t.DeleteTurnOperationCost(turn.id);
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(1));
}

TEST_F(MachiningOperationCosts, DeletesRemoveTheRowAndKeepTheStock) {
  mvmMillMachineCostInfo mill = Mill(1, millA, 1, 1, 10.0);
  t.SetMillOperationCost(mill);
  mvmDrillMachineCostInfo drill = Drill(1, millA, 5.0);
  t.SetDrillOperationCost(drill);
  mvmTurnMachineCostInfo turn = Turn(1, millA, 5.0, 0.4);
  t.SetTurnOperationCost(turn);
  EXPECT_TRUE(t.MaterialHasMillOperationCosts(1));
  EXPECT_TRUE(t.MaterialHasDrillOperationCosts(1));
  EXPECT_TRUE(t.MaterialHasTurnOperationCosts(1));
  EXPECT_FALSE(t.MaterialHasMillOperationCosts(2));

  t.DeleteMillOperationCost(mill.id);
  t.DeleteDrillOperationCost(drill.id);
  t.DeleteTurnOperationCost(turn.id);
  EXPECT_FALSE(t.MaterialHasMillOperationCosts(1));
  EXPECT_FALSE(t.MaterialHasDrillOperationCosts(1));
  EXPECT_FALSE(t.MaterialHasTurnOperationCosts(1));
  // The mill and drill costs shared the Block of material 1, so one Block and one Cylinder existed
  // before the deletes. Both remain: removing stock removes costs, not the other way round.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Block;"), 1);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Cylinder;"), 1);
}

TEST_F(MachiningOperationCosts, CostTablesFilterByEachArgument) {
  // Each record is taken by value, because the setter writes the new id into it and the elements
  // of a braced list are const.
  for (auto cost : {Mill(1, millA, 1, 1, 10.0), Mill(1, millB, 2, 1, 12.0), Mill(2, millA, 1, 2, 8.0)}) {
    t.SetMillOperationCost(cost);
  }
  for (auto cost : {Turn(1, millA, 5.0, 0.4), Turn(2, millB, 6.0, 0.4)}) t.SetTurnOperationCost(cost);

  // A 0 in a filter field means any value; mills and turns are the row counts expected from the
  // two tables for the same arguments.
  struct Case {
    int32_t classId, materialId, machine, toolType, finish;
    size_t mills, turns;
  };
  // Filters that are set must hold together. Tool type 1 finds two mills and both turns. Finish 2
  // finds the third mill and no turn, since Turn sets finish 1. Class 2 with material 1 finds
  // nothing, because material 1 is in class 1.
  for (const Case& c : {Case{0, 0, 0, 0, 0, 3, 2}, Case{1, 0, 0, 0, 0, 2, 1}, Case{0, 2, 0, 0, 0, 1, 1},
                        Case{0, 0, millB, 0, 0, 1, 1}, Case{0, 0, 0, 1, 0, 2, 2}, Case{0, 0, 0, 0, 2, 1, 0},
                        Case{2, 1, 0, 0, 0, 0, 0}}) {
    EXPECT_EQ(ReadAll(*t.GetMillOperationCostTable(c.classId, c.materialId, c.machine, c.toolType, c.finish)).size(),
              c.mills)
        << c.classId << "/" << c.materialId << "/" << c.machine << "/" << c.toolType << "/" << c.finish;
    EXPECT_EQ(ReadAll(*t.GetTurnOperationCostTable(c.classId, c.materialId, c.machine, c.toolType, c.finish)).size(),
              c.turns)
        << c.classId << "/" << c.materialId << "/" << c.machine << "/" << c.toolType << "/" << c.finish;
  }
}

TEST_F(MachiningOperationCosts, DrillTableIsOrderedByClassThenMaterialName) {
  // Written in another order than the names sort.
  for (auto cost : {Drill(1, millA, 5.0), Drill(2, millA, 6.0), Drill(3, millA, 7.0), Drill(1, millB, 8.0)}) {
    t.SetDrillOperationCost(cost);
  }
  // The class decides first: by material name alone "A block" would come before "Al block", yet
  // the aluminium row leads. Material 1 has drill rows on both machines, so its name appears
  // twice.
  std::vector<std::u16string> order;
  for (const auto& row : ReadAll(*t.GetDrillOperationCostTable(0, 0, 0, 0))) {
    order.push_back(std::u16string(row.general_name.GetString()) + u"/" + row.material_name.GetString());
  }
  EXPECT_EQ(order, (std::vector<std::u16string>{u"Aluminium/Al block", u"Steel/A block", u"Steel/S1020",
                                                u"Steel/S1020"}));
  // Class 1 on the second machine leaves the 8.0 drill; material 1 with tool type 1 leaves the 5.0
  // and 8.0 drills; no row has tool type 2.
  EXPECT_EQ(ReadAll(*t.GetDrillOperationCostTable(1, 0, millB, 0)).size(), 1u);
  EXPECT_EQ(ReadAll(*t.GetDrillOperationCostTable(0, 1, 0, 1)).size(), 2u);
  EXPECT_EQ(ReadAll(*t.GetDrillOperationCostTable(0, 0, 0, 2)).size(), 0u);
}

TEST_F(MachiningOperationCosts, MillAndDrillTestsMatchWithinTheirTolerances) {
  mvmMillMachineCostInfo mill = Mill(1, millA, 2, 3, 10.0);
  t.SetMillOperationCost(mill);
  mvmDrillMachineCostInfo drill = Drill(1, millA, 10.0);
  t.SetDrillOperationCost(drill);

  // D and ratio vary from case to case, while Fr, S, depth and r are passed as stored, so each
  // answer depends on the fields listed here.
  struct Case {
    int32_t classId, materialId, machine, toolType, finish;
    double D, ratio;
    bool found;
  };
  // D matches up to and including 0.0001 either way: 10.0001 is found, 10.0002 and 9.99989 are
  // not. The ratio has a wider margin: 100.005 is found, 100.02 is not. The later cases keep exact
  // figures and change one id, tool type or finish at a time.
  for (const Case& c : {Case{0, 0, 0, 0, 0, 10.0, 100.0, true}, Case{0, 0, 0, 0, 0, 10.00005, 100.0, true},
                        Case{0, 0, 0, 0, 0, 9.99995, 100.0, true}, Case{0, 0, 0, 0, 0, 10.0002, 100.0, false},
                        Case{0, 0, 0, 0, 0, 10.0001, 100.0, true}, Case{1, 1, millA, 2, 3, 9.99989, 100.0, false},
                        Case{0, 0, 0, 0, 0, 10.0, 100.005, true}, Case{0, 0, 0, 0, 0, 10.0, 100.02, false},
                        Case{1, 1, millA, 2, 3, 10.0, 100.0, true}, Case{2, 0, 0, 0, 0, 10.0, 100.0, false},
                        Case{0, 3, 0, 0, 0, 10.0, 100.0, false}, Case{0, 0, millB, 0, 0, 10.0, 100.0, false},
                        Case{0, 0, 0, 1, 0, 10.0, 100.0, false}, Case{0, 0, 0, 0, 1, 10.0, 100.0, false}}) {
    const std::string where = std::to_string(c.classId) + "/" + std::to_string(c.materialId) + "/" +
                              std::to_string(c.machine) + "/" + std::to_string(c.toolType) + "/" +
                              std::to_string(c.finish) + " D " + std::to_string(c.D) + " ratio " +
                              std::to_string(c.ratio);
    EXPECT_EQ(t.MillOperationCostRowExists(c.classId, c.materialId, c.machine, c.toolType, c.finish, c.D, 0.15, 120.0,
                                           2.0, c.ratio),
              c.found)
        << where;
    // Takes r as well, between the depth and the ratio. With the stored 0.5 it must agree with the
    // shorter form in every case.
    EXPECT_EQ(t.MillOperationCostRowExists2(c.classId, c.materialId, c.machine, c.toolType, c.finish, c.D, 0.15,
                                            120.0, 2.0, 0.5, c.ratio),
              c.found)
        << where;
  }
  // The r of 0.6 against the stored 0.5 is outside the tolerance, and so is the depth of 2.1
  // against 2.0 in the form without r.
  EXPECT_FALSE(t.MillOperationCostRowExists2(0, 0, 0, 0, 0, 10.0, 0.15, 120.0, 2.0, 0.6, 100.0));
  EXPECT_FALSE(t.MillOperationCostRowExists(0, 0, 0, 0, 0, 10.0, 0.15, 120.0, 2.1, 100.0));

  // The drill tool type is 1; a surface finish does not exist for drilling.
  struct DrillCase {
    int32_t classId, materialId, machine, toolType;
    double D;
    bool found;
  };
  // The edges of the tolerance on either side, with the tool type given and not: the search seeks by D.
  for (const DrillCase& c : {DrillCase{0, 0, 0, 0, 10.00005, true}, DrillCase{0, 0, 0, 0, 10.0002, false},
                             DrillCase{0, 0, 0, 0, 10.0001, true}, DrillCase{0, 0, 0, 1, 9.9999, true},
                             DrillCase{0, 0, 0, 1, 10.00011, false}, DrillCase{0, 0, 0, 0, 9.99989, false},
                             DrillCase{1, 1, millA, 1, 10.0, true}, DrillCase{0, 0, 0, 2, 10.0, false},
                             DrillCase{0, 2, 0, 0, 10.0, false}}) {
    // Fr and S are the values set by Drill, so the diameter and the filters alone decide the
    // answer.
    EXPECT_EQ(t.DrillOperationCostRowExists(c.classId, c.materialId, c.machine, c.toolType, c.D, 0.1, 80.0), c.found)
        << c.classId << "/" << c.materialId << "/" << c.machine << "/" << c.toolType << " D " << c.D;
  }
}

TEST_F(MachiningOperationCosts, TurnTestsCompareEachValueWithItsOwnColumn) {
  mvmTurnMachineCostInfo turn = Turn(1, millA, 5.0, 0.4);
  t.SetTurnOperationCost(turn);
  // Fr 0.2, S 150, depth 1.5 as stored.
  EXPECT_TRUE(t.TurnOperationCostRowExists(0, 0, 0, 0, 0, 5.0, 0.2, 150.0, 1.5, 0.4));
  // H and r are swapped. Both numbers occur in the row, so this would be found if either were
  // compared with the wrong column.
  EXPECT_FALSE(t.TurnOperationCostRowExists(0, 0, 0, 0, 0, 0.4, 0.2, 150.0, 1.5, 5.0));
  // The stored H is 5.0: 5.00009 is within 0.0001 and matches, 5.00011 is not, and 4.99989 misses
  // by the same amount on the lower side.
  EXPECT_TRUE(t.TurnOperationCostRowExists(1, 1, millA, 1, 1, 5.00009, 0.2, 150.0, 1.5, 0.4));
  EXPECT_FALSE(t.TurnOperationCostRowExists(1, 1, millA, 1, 1, 5.00011, 0.2, 150.0, 1.5, 0.4));
  EXPECT_FALSE(t.TurnOperationCostRowExists3(0, 0, millA, 0, 0, 4.99989, 0.2, 150.0));
  EXPECT_FALSE(t.TurnOperationCostRowExists(0, 0, 0, 0, 2, 5.0, 0.2, 150.0, 1.5, 0.4));
  // This form takes no H: the figures are Fr, S, depth and r. The next call fails on the depth,
  // 1.7 against 1.5.
  EXPECT_TRUE(t.TurnOperationCostRowExists2(0, 1, 0, 0, 0, 0.2, 150.0, 1.5, 0.4));
  EXPECT_FALSE(t.TurnOperationCostRowExists2(0, 0, 0, 0, 0, 0.2, 150.0, 1.7, 0.4));
  // Here the figures are H, Fr and S, so neither depth nor r can rule a row out.
  EXPECT_TRUE(t.TurnOperationCostRowExists3(0, 0, millA, 0, 0, 5.0, 0.2, 150.0));
  EXPECT_FALSE(t.TurnOperationCostRowExists3(0, 0, millB, 0, 0, 5.0, 0.2, 150.0));
  // Here the figures are H, Fr, S and r, without the depth. An r of 0.41 against 0.4 is already
  // too far off.
  EXPECT_TRUE(t.TurnOperationCostRowExists4(0, 0, 0, 1, 0, 5.0, 0.2, 150.0, 0.4));
  EXPECT_FALSE(t.TurnOperationCostRowExists4(0, 0, 0, 0, 0, 5.0, 0.2, 150.0, 0.41));
}

}  // namespace
}  // namespace Weldment
