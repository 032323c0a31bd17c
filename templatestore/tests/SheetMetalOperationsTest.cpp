// Operations and operation costs of sheet-metal templates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <vector>

#include "SheetMetalTestSupport.h"
#include "StoreTestSupport.h"
#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;
using sheetmetaltest::Exec;
using sheetmetaltest::QueryInt;
using sheetmetaltest::ReadAll;

namespace {

// Exercises how a sheet-metal template stores, filters, renames, prices and deletes operations.
// Each test starts from a fresh OperationsTemplate, whose constructor fills the material,
// thickness and operation ids that the later calls use as keys. Operation types are single bits,
// so a filter of 3 asks for types 1 and 2 together, and 31 covers the bits 1 to 16. Costs are
// keyed by material, thickness and operation, and the missing-cost queries list the keys that
// still have no row. Some tests go to the database with plain SQL, to tell a stored value from one
// produced while reading.
mvcMachineInfo SheetMachine(const char16_t* name, int32_t type) {
  mvcMachineInfo info;
  info.name = name;
  info.type = type;
  info.machine_cost = 60.0;
  info.labor_cost = 40.0;
  info.setup_time = 0.25;
  info.setup_distribution = 1;
  return info;
}

// Puts the key first, the value in slot 6, the extra cost in slot 7 and the unit in slot 9. The
// extra cost is fixed at 0.5, which the cost test expects back. Slots 4, 5 and 8 are left blank
// here because a read fills them with thickness text, operation name and operation type.
OperationCostRow Cost(int32_t material, int32_t thickness, int32_t operation, double value, int32_t unit = 1) {
  return OperationCostRow{{material, thickness, operation}, 0, u"", u"", u"", u"", value, 0.5, 0, unit, 0};
}

// One priced material, two thicknesses (priced at the first only), a laser (1), a plasma cutter (2), a
// press brake (4) and a hem (8).
struct OperationsTemplate {
  SheetMetalTemplate t{nullptr};
  // Zero until the constructor has stored the rows; the tests pass these ids on as keys and
  // filters.
  int32_t material = 0, other = 0, th1 = 0, th2 = 0;
  mvcMachineInfo laser = SheetMachine(u"Laser", 1), plasma = SheetMachine(u"Plasma", 2), bend = SheetMachine(u"Press brake", 4),
                 hem = SheetMachine(u"Hem", 8);

  OperationsTemplate() {
    mvcMaterialFullInfo m;
    m.name = u"Steel sheet";
    m.specific_name = u"S235";
    m.general_name = u"Steel";
    m.material_db_name = u"Lib";
    t.SetMaterial(m, 0);
    material = m.id;
    // The first SetMaterial left its new id in this record. The reset keeps the second material
    // from being passed in under the id of the first.
    m.id = 0;
    m.name = u"Unpriced";
    t.SetMaterial(m, 0);
    other = m.id;
    // The first element is the id, 0 until SetMetricThickness fills it in, and the second is the
    // thickness. Both tuples are named variables so that the ids can be read back below.
    ThicknessTuple a{0, 1.0}, b{0, 2.0};
    t.SetMetricThickness(a);
    t.SetMetricThickness(b);
    th1 = std::get<0>(a);
    th2 = std::get<0>(b);
    // This single price row is what makes the first material count as priced. The other material
    // never gets one, so the missing-cost queries must leave it out, although both share the class
    // Steel.
    t.SetMaterialCost(MaterialCostRow{{material, th1, 0.0, 0.0}, 0, u"", u"", u"", 1, 10.0}, {});
    // Loops over pointers so that the id given by SetOperation lands in the field itself; a loop
    // over copies would leave the ids of laser, plasma, bend and hem unset.
    for (auto* op : {&laser, &plasma, &bend, &hem}) t.SetOperation(*op);
  }
};

}  // namespace

TEST(SheetMetalTemplate, OperationsByTypeSet) {
  OperationsTemplate o;
  // 3 is 1 | 2, so the laser and the plasma cutter match.
  EXPECT_EQ(ReadAll(o.t.GetOperations(3)).size(), 2u);
  EXPECT_EQ(ReadAll(o.t.GetOperations(4 | 8)).size(), 2u);
  // 31 is 1 | 2 | 4 | 8 | 16. Only four machines come back because the fixture has none of type
  // 16.
  EXPECT_EQ(ReadAll(o.t.GetOperationMachines(31)).size(), 4u);
  EXPECT_EQ(ReadAll(o.t.GetType4Operations()).size(), 1u);
  EXPECT_EQ(o.t.GetCutOperationCount(), 2);
  // 32 and 64 lie outside the bits of 31, so like 0 they select no known type. The two list calls
  // throw at once, before a row is read, while the existence check just answers false.
  for (int32_t empty : {0, 32, 64}) {
    EXPECT_THROW(o.t.GetOperations(empty), TemplateErrorException) << empty;
    EXPECT_THROW(o.t.GetOperationCostTable(0, 0, 0, 0, empty), TemplateErrorException) << empty;
    EXPECT_FALSE(o.t.MissingOperationCostExists(0, 0, 0, 0, empty)) << empty;
  }
}

TEST(SheetMetalTemplate, OperationRecords) {
  OperationsTemplate o;
  // Inserted with machine data, an operation has no setup cost; it reads as 0.0.
  auto op = o.t.GetOperation(o.laser.id);
  ASSERT_TRUE(op);
  EXPECT_EQ(op->setup_cost, 0.0);
  EXPECT_EQ(op->setup_distribution, 1);
  // All four stored setup costs are NULL, so the 0.0 seen above comes from reading and not from a
  // stored zero.
  EXPECT_EQ(QueryInt(o.t.Frame().Working(), "SELECT COUNT(*) FROM Operation WHERE setup_cost IS NULL;"), 4);
  auto machine = o.t.GetOperationMachine(o.laser.id);
  ASSERT_TRUE(machine);
  EXPECT_EQ(machine->machine_cost, 60.0);
  EXPECT_EQ(machine->labor_cost, 40.0);
  EXPECT_EQ(machine->setup_time, 0.25);

  // Setup data changes name, type, setup cost and distribution, and leaves the machine data.
  mvcOperationInfo setup{o.laser.id, u"Fibre laser", 2, 12.0, 0};
  o.t.SetSetupOperation(setup);
  machine = o.t.GetOperationMachine(o.laser.id);
  EXPECT_EQ(machine->name, u"Fibre laser");
  EXPECT_EQ(machine->type, 2);
  EXPECT_EQ(machine->machine_cost, 60.0);
  EXPECT_EQ(o.t.GetOperation(o.laser.id)->setup_cost, 12.0);
  EXPECT_EQ(o.t.GetOperation(o.laser.id)->setup_distribution, 0);

  // Machine data changes name and rates, and leaves type and distribution.
  mvcMachineInfo rates = *machine;
  rates.name = u"Laser 2";
  // Type 16 and distribution 5 differ from the stored 2 and 0 on purpose: if the update wrote
  // them, the checks below would fail.
  rates.type = 16;
  rates.setup_distribution = 5;
  rates.machine_cost = 70.0;
  o.t.UpdateOperationMachine(rates);
  machine = o.t.GetOperationMachine(o.laser.id);
  EXPECT_EQ(machine->name, u"Laser 2");
  EXPECT_EQ(machine->type, 2);
  EXPECT_EQ(machine->setup_distribution, 0);
  EXPECT_EQ(machine->machine_cost, 70.0);

  o.t.SetOperationSetupCost(0, o.laser.id, 3.5);
  EXPECT_EQ(o.t.GetOperation(o.laser.id)->setup_cost, 3.5);

  // Id 0 asks for a new operation. SetSetupOperation writes the new id back into the record,
  // whereas the laser's non-zero id above changed the existing row.
  mvcOperationInfo added{0, u"Punch", 16, 2.0, 0};
  o.t.SetSetupOperation(added);
  EXPECT_NE(added.id, 0);
  EXPECT_EQ(o.t.GetOperation(added.id)->name, u"Punch");
}

TEST(SheetMetalTemplate, OperationNames) {
  OperationsTemplate o;
  o.t.SetOperationName(4, o.bend.id, u"Brake");
  EXPECT_EQ(o.t.GetOperation(o.bend.id)->name, u"Brake");
  // No operation has id 77 yet, so naming it creates one under exactly that id, with the type
  // passed first and setup distribution 0. For the press brake above, the same call only renamed
  // the row.
  o.t.SetOperationName(8, 77, u"Roll hem");
  auto added = o.t.GetOperation(77);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->type, 8);
  EXPECT_EQ(added->setup_distribution, 0);

  // The check is per type: the name is taken among type 4 operations and still free among type 1.
  EXPECT_TRUE(o.t.OperationNameExists(u"Brake", 4));
  EXPECT_FALSE(o.t.OperationNameExists(u"Brake", 1));

  // Names are found by equality, blind to letter case; "%" and "_" are plain characters.
  mvcMachineInfo percent = SheetMachine(u"Cut 50%", 1);
  o.t.SetOperation(percent);
  EXPECT_EQ(o.t.GetOperationIdByName(u"laser"), o.laser.id);
  EXPECT_EQ(o.t.GetOperationIdByName(u"Cut 50%"), percent.id);
  // Used as LIKE patterns, "La%" and "L_ser" would both hit "Laser". The 0 shows that no operation
  // was found.
  EXPECT_EQ(o.t.GetOperationIdByName(u"La%"), 0);
  EXPECT_EQ(o.t.GetOperationIdByName(u"L_ser"), 0);
  EXPECT_EQ(o.t.GetOperationIdByName(u"Nothing"), 0);
}

TEST(SheetMetalTemplate, OperationCosts) {
  OperationsTemplate o;
  // The second argument is the old key of the row; an empty one means that a new row is added.
  o.t.SetOperationCost(Cost(o.material, o.th1, o.laser.id, 1.25), {});
  EXPECT_EQ(o.t.GetOperationCostValue(o.material, o.th1, o.laser.id), 1.25);
  EXPECT_EQ(o.t.GetOperationExtraCost(o.material, o.th1, o.laser.id), 0.5);
  EXPECT_EQ(o.t.GetOperationCostUnit(o.material, o.th1, o.laser.id), 1);
  EXPECT_TRUE(o.t.OperationCostExists({o.material, o.th1, o.laser.id}));

  // An existing old key is rewritten in place, also to another key.
  o.t.SetOperationCost(Cost(o.material, o.th2, o.laser.id, 2.5, 2), {o.material, o.th1, o.laser.id});
  // The row has moved from the first thickness to the second, so its old key no longer exists.
  EXPECT_FALSE(o.t.OperationCostExists({o.material, o.th1, o.laser.id}));
  EXPECT_EQ(o.t.GetOperationCostUnit(o.material, o.th2, o.laser.id), 2);
  // The key at the second thickness is now taken. With an empty old key this is an insert, so it
  // raises an exception and does not overwrite the row.
  EXPECT_THROW(o.t.SetOperationCost(Cost(o.material, o.th2, o.laser.id, 9.0), {}), TemplateBusyException);

  o.t.SetOperationCostValue({o.material, o.th2, o.laser.id}, 3.0);
  EXPECT_EQ(o.t.GetOperationCostValue(o.material, o.th2, o.laser.id), 3.0);
  // A key without a cost row stays without one, and nothing is raised.
  o.t.SetOperationCostValue({o.material, o.th1, o.bend.id}, 4.0);
  EXPECT_FALSE(o.t.OperationCostExists({o.material, o.th1, o.bend.id}));
  // A negative stored value is changed like any other.
  ASSERT_EQ(Exec(o.t.Frame().Working(), "UPDATE OperationCost SET value = -1;"), SQLITE_OK);
  o.t.SetOperationCostValue({o.material, o.th2, o.laser.id}, 5.0);
  EXPECT_EQ(o.t.GetOperationCostValue(o.material, o.th2, o.laser.id), 5.0);

  // (A NULL Unit, as upgrades leave on bend costs, reading 0 is shown with the upgrade.)
  o.t.SetOperationCost(Cost(o.material, o.th1, o.bend.id, 1.0, 0), {});
  EXPECT_EQ(o.t.GetOperationCostUnit(o.material, o.th1, o.bend.id), 0);

  auto table = ReadAll(o.t.GetOperationCostTable(0, 0, 0, 0, 31));
  // The rows left are the laser at the second thickness and the press brake at the first.
  ASSERT_EQ(table.size(), 2u);
  // With an operation id given, a type set of 0 is accepted; without one, 0 throws.
  EXPECT_EQ(ReadAll(o.t.GetOperationCostTable(0, 0, 0, o.bend.id, 0)).size(), 1u);
  EXPECT_EQ(ReadAll(o.t.GetOperationCostTable(0, o.other, 0, 0, 31)).size(), 0u);
  const OperationCostRow bendRow = ReadAll(o.t.GetOperationCostTable(0, 0, o.th1, 0, 4)).at(0);
  // Name, thickness text and type were left blank by Cost(), so these values come from the tables
  // the row refers to.
  EXPECT_EQ(std::get<5>(bendRow), u"Press brake");
  EXPECT_EQ(std::get<4>(bendRow), u"1.0");
  EXPECT_EQ(std::get<8>(bendRow), 4);
  EXPECT_EQ(std::get<10>(bendRow), 0);

  EXPECT_EQ(ReadAll(o.t.GetOperationThicknesses(0, 1, 0)).size(), 1u);
  EXPECT_EQ(ReadAll(o.t.GetOperationThicknesses(o.material, 0, o.bend.id)).size(), 1u);
  // The laser is priced at one thickness and the brake at the other, which gives two gauges. The
  // thinner comes first, and its value reads "1", not "1.0" as in the cost table.
  auto gauges = ReadAll(o.t.GetOperationGauges(o.material, 1 | 4, 0));
  ASSERT_EQ(gauges.size(), 2u);
  EXPECT_EQ(gauges[0].value, u"1");
  EXPECT_EQ(gauges[0].actual_thickness, 0.0);
  EXPECT_EQ(ReadAll(o.t.GetOperationGauges(o.material, 0, o.laser.id)).size(), 1u);

  o.t.DeleteOperationCost({o.material, o.th1, o.bend.id});
  EXPECT_FALSE(o.t.OperationCostByIdsExists(o.material, o.th1, o.bend.id));
  // Deleting the operation also removes its cost row at the second thickness, which was not
  // deleted by itself.
  o.t.DeleteOperation(o.laser.id);
  EXPECT_FALSE(o.t.OperationCostByIdsExists(o.material, o.th2, o.laser.id));
  EXPECT_FALSE(o.t.GetOperation(o.laser.id));
}

// A menu priced row by row holds a template read in place in one read: the file's shared lock is taken once
// (an editor's save waits) and given back at the end; only the first begin ends it.
TEST(SheetMetalTemplate, ReadSnapshotHoldsAFileReadInPlaceUntilItsBeginnerEndsIt) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"sheet.mrvcts");
  int32_t material = 0, thickness = 0;
  {
    // The block ends the life of the writing template before the file is opened again. The ids are
    // copied out first because they stay valid in the saved file.
    OperationsTemplate o;
    o.t.SetOperationCost(Cost(o.material, o.th1, o.laser.id, 1.25), {});
    ASSERT_NE(o.t.SaveAs(path, false, true), nullptr);
    material = o.material;
    thickness = o.th1;
  }
  SheetMetalTemplate opened(nullptr, path, OpenRead);
  sqlite3* editor = nullptr;
  // A plain SQLite connection plays the other program that wants to write to the file.
  ASSERT_EQ(sqlite3_open_v2(path.ToUtf8().c_str(), &editor, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Each successful save adds exactly 1, so the value read later tells how many saves went
  // through.
  auto save = [&] { return Exec(editor, "UPDATE OperationCost SET value = value + 1;"); };

  EXPECT_TRUE(opened.BeginReadSnapshot());
  EXPECT_FALSE(opened.BeginReadSnapshot()) << "the second begin leaves the end to the first";
  // Autocommit is off while a transaction is open, which shows that the snapshot is a transaction
  // on the template's own connection.
  EXPECT_FALSE(sqlite3_get_autocommit(opened.Frame().Working()));
  const auto operations = ReadAll(opened.GetOperations(1));
  ASSERT_EQ(operations.size(), 1u);
  EXPECT_EQ(opened.GetOperationCostValue(material, thickness, operations[0].id), 1.25);
  // The read transaction still holds its shared lock, so the editor cannot commit its change.
  EXPECT_EQ(save(), SQLITE_BUSY);
  // One end is enough after two begins, because the second begin returned false and owes no end.
  opened.EndReadSnapshot();
  EXPECT_TRUE(sqlite3_get_autocommit(opened.Frame().Working()));
  EXPECT_EQ(save(), SQLITE_OK);
  // 1.25 + 1 = 2.25: the refused save left nothing behind, and the reader sees the new value once
  // its snapshot is over.
  EXPECT_EQ(opened.GetOperationCostValue(material, thickness, operations[0].id), 2.25);
  sqlite3_close(editor);
}

TEST(SheetMetalTemplate, MissingOperationCosts) {
  OperationsTemplate o;
  // Only the priced material counts, at every thickness of the template.
  auto missing = ReadAll(o.t.GetMissingOperationCosts(0, 0, 0, o.bend.id, 0));
  // One priced material at two thicknesses for one operation gives two rows. Each cost stored
  // below takes one away.
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(std::get<0>(missing[0]).material_id, o.material);
  EXPECT_EQ(std::get<6>(missing[0]), 0.0);
  EXPECT_EQ(std::get<8>(missing[0]), 0);
  EXPECT_TRUE(o.t.MissingOperationCostExists(0, 0, 0, o.bend.id, 0));
  o.t.SetOperationCost(Cost(o.material, o.th1, o.bend.id, 1.0), {});
  EXPECT_EQ(ReadAll(o.t.GetMissingOperationCosts(0, 0, 0, o.bend.id, 0)).size(), 1u);
  o.t.SetOperationCost(Cost(o.material, o.th2, o.bend.id, 1.0), {});
  EXPECT_EQ(ReadAll(o.t.GetMissingOperationCosts(0, 0, 0, o.bend.id, 0)).size(), 0u);
  EXPECT_FALSE(o.t.MissingOperationCostExists(0, 0, 0, o.bend.id, 0));
  EXPECT_FALSE(o.t.MissingOperationCostExists(0, 0, 0, 0, 4));
  EXPECT_TRUE(o.t.MissingOperationCostExists(0, o.material, o.th1, 0, 3));
  // Two thicknesses times two cutting operations, laser and plasma, leave four gaps.
  EXPECT_EQ(ReadAll(o.t.GetMissingOperationCosts(0, 0, 0, 0, 3)).size(), 4u);
  const int32_t steel = o.t.GetMaterialClassId(u"Steel");
  // At the second thickness the laser, the plasma cutter and the hem are open. The brake is priced
  // there, and its bit 4 is not in the set.
  EXPECT_EQ(ReadAll(o.t.GetMissingOperationCosts(steel, o.material, o.th2, 0, 1 | 2 | 8)).size(), 3u);
}

// The class list of the entry row asks per class; it must name the classes of the missing rows, no more.
TEST(SheetMetalTemplate, ClassIdsOfMissingOperationCostsAreThoseOfTheMissingRows) {
  OperationsTemplate o;
  mvcMaterialFullInfo alu;
  alu.name = u"Alu sheet";
  alu.specific_name = u"AW5754";
  alu.general_name = u"Alu";
  alu.material_db_name = u"Lib";
  o.t.SetMaterial(alu, 0);
  // Alu is priced at the second thickness only; the first belongs to steel. The checks near the
  // end depend on this difference.
  o.t.SetMaterialCost(MaterialCostRow{{alu.id, o.th2, 0.0, 0.0}, 0, u"", u"", u"", 1, 12.0}, {});
  const int32_t steel = o.t.GetMaterialClassId(u"Steel"), aluClass = o.t.GetMaterialClassId(u"Alu");
  struct Filter {
    // The fields stand in the argument order of both queries. A 0 leaves that filter open, except
    // that types may be 0 only beside an operation id.
    int32_t classId, materialId, thicknessId, operationId, types;
  } const filters[] = {{0, 0, 0, 0, 4},          {0, 0, 0, 0, 1 | 2},      {steel, 0, 0, 0, 31},
                       {aluClass, 0, 0, 0, 31}, {0, o.material, 0, 0, 31}, {0, 0, o.th2, 0, 31},
                       {0, 0, 0, o.bend.id, 0}, {0, o.other, 0, 0, 31}};
  // Takes the expected classes from slot 1 of the missing rows themselves, so it holds in any
  // pricing state. The last filter names the unpriced material, for which both queries must come
  // back empty.
  auto expectSameClasses = [&](const char* state) {
    for (const Filter& f : filters) {
      std::set<int32_t> ofRows;
      for (const auto& row : ReadAll(o.t.GetMissingOperationCosts(f.classId, f.materialId, f.thicknessId,
                                                                   f.operationId, f.types)))
        ofRows.insert(std::get<1>(row));
      const auto ids = ReadAll(o.t.GetClassIdsOfMissingOperationCosts(f.classId, f.materialId, f.thicknessId,
                                                                     f.operationId, f.types));
      EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), ofRows)
          << state << ": " << f.classId << " " << f.materialId << " " << f.thicknessId << " " << f.operationId << " "
          << f.types;
      // The set comparison above hides repeated ids, so the length is compared as well.
      EXPECT_EQ(ids.size(), ofRows.size()) << "each class once";
    }
  };
  expectSameClasses("nothing priced");
  for (int32_t thickness : {o.th1, o.th2}) o.t.SetOperationCost(Cost(o.material, thickness, o.bend.id, 1.0), {});
  expectSameClasses("steel bends priced");
  // Steel drops out although its second material has no bend costs, because that material has no
  // price.
  EXPECT_EQ(ReadAll(o.t.GetClassIdsOfMissingOperationCosts(0, 0, 0, o.bend.id, 0)), std::vector<int32_t>{aluClass});
  // A priced material is open at every thickness of the template.
  o.t.SetOperationCost(Cost(alu.id, o.th2, o.bend.id, 1.0), {});
  EXPECT_EQ(ReadAll(o.t.GetClassIdsOfMissingOperationCosts(0, 0, 0, 0, 4)), std::vector<int32_t>{aluClass});
  o.t.SetOperationCost(Cost(alu.id, o.th1, o.bend.id, 1.0), {});
  expectSameClasses("every bend priced");
  EXPECT_TRUE(ReadAll(o.t.GetClassIdsOfMissingOperationCosts(0, 0, 0, 0, 4)).empty());
}

TEST(SheetMetalTemplate, OperationWritesUndoAsOneAction) {
  OperationsTemplate o;
  // Forgets the steps of the fixture, so that the undo below concerns only the two writes that
  // follow.
  o.t.ClearUndoHistory();
  o.t.SetOperationCost(Cost(o.material, o.th1, o.laser.id, 1.0), {});
  mvcMachineInfo punch = SheetMachine(u"Punch", 16);
  o.t.SetOperation(punch);
  // Closes both writes into one step, so that a single Undo takes back the cost and the punch
  // together.
  o.t.PushUndoPoint();
  o.t.Undo();
  EXPECT_FALSE(o.t.GetOperation(punch.id));
  EXPECT_FALSE(o.t.OperationCostExists({o.material, o.th1, o.laser.id}));
  o.t.Redo();
  // Redo brings the operation back under the id it had before, so ids held by callers remain
  // usable.
  EXPECT_TRUE(o.t.GetOperation(punch.id));
  EXPECT_TRUE(o.t.OperationCostExists({o.material, o.th1, o.laser.id}));
}
