// Cut cost rows of the machining template: writes with their plates, the editor's table and the
// costing's lookups.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTestSupport.h"
#include "StoreTestSupport.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"

#include <sqlite3.h>

namespace Weldment {
namespace {

using machiningtest::Exec;
using machiningtest::Insert;
using machiningtest::Int;
using machiningtest::SeedMaterials;

// Checks how cut cost rows are stored, changed, undone, listed and looked up in a new template
// that the fixture seeds first, since the rows name materials, machines and thicknesses by id. Cut
// builds a record that is not stored yet, of stock type 2 throughout. SetCutOperationCost takes it
// by reference and writes the new row's id back; a second call with that id changes the same row.
// The tests then read through the template's lookups, or count rows directly on db.
mvmCutMachineCostInfo Cut(int material, int machine, int thickness, double time) {
  mvmCutMachineCostInfo cost;
  cost.material_id = material;
  cost.machine_id = machine;
  cost.thickness_id = thickness;
  cost.stock_type_id = 2;
  cost.time_per_cut_length = time;
  return cost;
}

// Classes "Steel" (materials 1 "M1" and 2 "B2") and "Alu" (material 3 "A1"); cutting machines 4 and 6;
// thicknesses 1 (5.0), 2 (8.0) and 3 (6.0).
class MachiningCutCosts : public machiningtest::NewTemplate {
 protected:
  MachiningCutCosts() {
    SeedMaterials(db, "B2");
    Insert(db, "INSERT INTO CutOperation VALUES ( ?, ?, 90.0, 30.0, 1.0, 2.0, 2 );", {4, std::string("Laser")});
    Insert(db, "INSERT INTO CutOperation VALUES ( ?, ?, 70.0, 30.0, 1.0, 2.0, 2 );", {6, std::string("Plasma")});
    // The sizes do not follow the ids: id 3 is 6.0, between ids 1 and 2, so an id cannot pass for
    // a size or a rank.
    for (const auto& [id, value] : std::vector<std::pair<int, double>>{{1, 5.0}, {2, 8.0}, {3, 6.0}}) {
      Insert(db, "INSERT INTO Thickness VALUES ( ?, ? );", {id, value});
    }
  }
};

TEST_F(MachiningCutCosts, StoringACostCreatesItsPlateAndDeletingItKeepsThePlate) {
  mvmCutMachineCostInfo cost = Cut(1, 4, 2, 0.25);
  t.SetCutOperationCost(cost);
  ASSERT_NE(cost.id, 0);
  // One plate must match the cost's material, stock type and thickness id, and it has no price
  // yet: its cost is NULL, not 0.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Plate WHERE id_material = 1 AND id_stock_type = 2 AND id_thickness = 2 "
                    "AND cost IS NULL;"),
            1);
  const int id = cost.id;
  // The record now carries its id, so the next call is a change and not an insert. Material, stock
  // type and thickness stay the same, which is why one plate is still the right count at the end.
  cost.time_per_cut_length = 0.5;
  cost.machine_id = 6;
  t.SetCutOperationCost(cost);
  EXPECT_EQ(cost.id, id);
  auto stored = t.GetCutOperationCostById(id, 0);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->machine_id, 6);
  EXPECT_DOUBLE_EQ(stored->time_per_cut_length, 0.5);
  EXPECT_EQ(Int(db, "SELECT typeof(id_thickness) = 'integer' FROM CutOperationCost;"), 1);

  t.DeleteCutOperationCost(id);
  EXPECT_FALSE(t.GetCutOperationCostById(id, 0));
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Plate;"), 1);
  EXPECT_FALSE(t.MaterialHasCutOperationCosts(1));
}

TEST_F(MachiningCutCosts, WritesJoinTheUndoHistoryAndAFailedInsertKeepsIdZero) {
  mvmCutMachineCostInfo cost = Cut(1, 4, 1, 0.25);
  t.SetCutOperationCost(cost);
  t.PushUndoPoint();
  t.Undo(nullptr);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CutOperationCost;"), 0);
  t.Redo(nullptr);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CutOperationCost;"), 1);

  // The destructor clears the setting even when an expectation throws, so later tests can prepare
  // this statement again.
  struct Guard {
    Guard() { storetest::CurrentFaults().failPrepareOf = u"INSERT INTO CutOperationCost"; }
    ~Guard() { storetest::CurrentFaults().failPrepareOf.clear(); }
  } guard;
  mvmCutMachineCostInfo failed = Cut(2, 4, 1, 0.25);
  EXPECT_THROW(t.SetCutOperationCost(failed), TemplateErrorException);
  EXPECT_EQ(failed.id, 0);
}

TEST_F(MachiningCutCosts, TableAndLookups) {
  std::vector<mvmCutMachineCostInfo> costs = {Cut(3, 4, 1, 0.1), Cut(2, 6, 2, 0.2), Cut(1, 4, 2, 0.3),
                                              Cut(1, 4, 1, 0.4)};
  // Taken by reference, because the ids written back here are used below as costs[1].id.
  for (mvmCutMachineCostInfo& cost : costs) t.SetCutOperationCost(cost);
  // A cost whose cutting machine does not exist is not listed.
  Insert(db, "INSERT INTO CutOperationCost VALUES ( NULL, 1, 2, 3, 99, 0.9 );", {});

  auto names = [](mvmReader<mvmCutMachineCostInfo> reader) {
    std::vector<std::u16string> rows;
    mvmCutMachineCostInfo row;
    while (reader->ReadNext(row)) rows.push_back(std::u16string(row.general_name.GetString()) + u"/" +
                                                 row.material_name.GetString());
    return rows;
  };
  // A 0 leaves that filter out. Five rows are stored by now, and four are listed.
  EXPECT_EQ(names(t.GetCutOperationCostTable(0, 0, 0, 0)),
            (std::vector<std::u16string>{u"Alu/A1", u"Steel/B2", u"Steel/M1", u"Steel/M1"}));
  // Class 1, material 1, machine 4, thickness 2: the material has two rows on machine 4, and the
  // thickness leaves only the one stored with 0.3.
  EXPECT_EQ(names(t.GetCutOperationCostTable(1, 1, 4, 2)), std::vector<std::u16string>{u"Steel/M1"});
  EXPECT_EQ(names(t.GetCutOperationCostTable(0, 0, 6, 0)), std::vector<std::u16string>{u"Steel/B2"});

  // The record takes the machine id from column 5 and the stock type id from column 3.
  auto byId = t.GetCutOperationCostById(costs[1].id, 0);
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->machine_id, 6);
  EXPECT_EQ(byId->stock_type_id, 2);
  EXPECT_EQ(byId->thickness_id, 2);
  EXPECT_DOUBLE_EQ(byId->thickness, 8.0);
  EXPECT_EQ(byId->specific_name, u"S1020");
  EXPECT_EQ(byId->machine_name, u"Plasma");
  // The second argument narrows the lookup by id: 1 turns this row away, 2 lets it through, and 0
  // in the first test did not narrow at all.
  EXPECT_FALSE(t.GetCutOperationCostById(costs[1].id, 1));
  EXPECT_TRUE(t.GetCutOperationCostById(costs[1].id, 2));

  auto exact = t.GetCutOperationCost(1, 4, 2);
  ASSERT_TRUE(exact);
  EXPECT_DOUBLE_EQ(exact->time_per_cut_length, 0.3);
  // Material 1 has no row on machine 6; the exact lookup does not fall back to machine 4.
  EXPECT_FALSE(t.GetCutOperationCost(1, 6, 2));

  // Thickness 7: plates of 5 and 8 give the 8 row.
  auto nearest = t.FindCutOperationCostNearestThickness(1, 7.0);
  ASSERT_TRUE(nearest);
  // 8.0 is 1 away from 7 and 5.0 is 2 away. Material 2 below has only its 8.0 row, and material 99
  // has none to offer.
  EXPECT_DOUBLE_EQ(nearest->thickness, 8.0);
  EXPECT_TRUE(t.FindCutOperationCostNearestThickness(2, 7.0));
  EXPECT_FALSE(t.FindCutOperationCostNearestThickness(99, 7.0));

  EXPECT_TRUE(t.MaterialHasCutOperationCosts(3));
  EXPECT_FALSE(t.MaterialHasCutOperationCosts(99));
  EXPECT_TRUE(t.MaterialHasAnyOperationCosts(3));
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(99));
}

TEST_F(MachiningCutCosts, RowExists) {
  EXPECT_FALSE(t.CutOperationCostRowExists(0, 0, 0, 0));
  mvmCutMachineCostInfo cost = Cut(2, 6, 3, 0.2);
  t.SetCutOperationCost(cost);
  struct Case {
    int32_t classId, materialId, machineId, thicknessId;
    bool exists;
  };
  // The stored row is class 1, material 2, machine 6, thickness 3. Each failing case sets one
  // filter to another value and leaves the rest at 0, so a filter that is ignored shows up by
  // itself.
  for (const Case& c : {Case{0, 0, 0, 0, true}, Case{1, 2, 6, 3, true}, Case{2, 0, 0, 0, false},
                        Case{0, 1, 0, 0, false}, Case{0, 0, 4, 0, false}, Case{0, 0, 0, 2, false}}) {
    EXPECT_EQ(t.CutOperationCostRowExists(c.classId, c.materialId, c.machineId, c.thicknessId), c.exists)
        << c.classId << " " << c.materialId << " " << c.machineId << " " << c.thicknessId;
  }
  // A row whose cutting machine is gone no longer counts.
  Exec(db, "DELETE FROM CutOperation WHERE id = 6;");
  EXPECT_FALSE(t.CutOperationCostRowExists(0, 0, 0, 0));
}

}  // namespace
}  // namespace Weldment
