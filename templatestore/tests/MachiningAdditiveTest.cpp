// Additive manufacturing data of the machining template: materials, machines, the template-wide figures,
// the stock types and the default machine, through the interface the other deliverables use.
#include <memory>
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
using machiningtest::Text;

// Leaves the record's ids unset, since adding the material is what fills in specific_id. The fixed
// library name "Lib", mv_id 42 and density 1.24 are compared by the listing test, so a change here
// has to be made there too.
mvmAdditiveMfgFullMaterialInfo Additive(const char16_t* cls, const char16_t* specific, const char16_t* name,
                                        double cooling, double cost) {
  mvmAdditiveMfgFullMaterialInfo material;
  material.material_db_name = u"Lib";
  material.general_name = cls;
  material.specific_name = specific;
  material.name = name;
  material.mv_id = 42;
  material.density = 1.24;
  material.cooling_time_per_layer = cooling;
  material.cost = cost;
  return material;
}

// Gives the figures values that differ from one another, so two columns swapped in a read or a
// write make the field comparison fail. The id is left for SetAdditiveMfgMachine to fill in.
AdditiveMachineInfo Printer(const char16_t* name) {
  AdditiveMachineInfo machine;
  machine.name = name;
  machine.machine_cost = 11.0;
  machine.labor_cost = 12.0;
  machine.operation_setup_time = 1.5;
  machine.load_unload_time = 20.0;
  machine.setup_distribution = 1;
  machine.feed_rate = 60.0;
  machine.layer_height = 0.2;
  machine.boundingbox_x = 250.0;
  machine.boundingbox_y = 210.0;
  machine.boundingbox_z = 200.0;
  return machine;
}

// Compares the id along with the figures, so `b` should be a record that has already been through
// SetAdditiveMfgMachine. The id assigned there then has to be the one the row is read back with.
void ExpectSameAdditiveMachine(const AdditiveMachineInfo& a, const AdditiveMachineInfo& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.name, b.name);
  EXPECT_DOUBLE_EQ(a.machine_cost, b.machine_cost);
  EXPECT_DOUBLE_EQ(a.labor_cost, b.labor_cost);
  EXPECT_DOUBLE_EQ(a.operation_setup_time, b.operation_setup_time);
  EXPECT_DOUBLE_EQ(a.load_unload_time, b.load_unload_time);
  EXPECT_EQ(a.setup_distribution, b.setup_distribution);
  EXPECT_DOUBLE_EQ(a.feed_rate, b.feed_rate);
  EXPECT_DOUBLE_EQ(a.layer_height, b.layer_height);
  EXPECT_DOUBLE_EQ(a.boundingbox_x, b.boundingbox_x);
  EXPECT_DOUBLE_EQ(a.boundingbox_y, b.boundingbox_y);
  EXPECT_DOUBLE_EQ(a.boundingbox_z, b.boundingbox_z);
}

// Adds nothing to the base fixture but gives the suite its own name. Tests here count whole
// tables, so they depend on starting from a new template.
class MachiningAdditive : public machiningtest::NewTemplate {};

// A new template holds figures of 0 and a default machine id of 0, which stands for no default.
// The next test shows how this differs from a missing figures row, which reads as -1.
TEST_F(MachiningAdditive, FiguresStockTypesAndDefaultOfANewTemplate) {
  EXPECT_EQ(t.GetAdditiveWallThickness(), 0.0);
  EXPECT_EQ(t.GetAdditiveStructuralMaterialCost(), 0.0);
  EXPECT_EQ(t.GetAdditivePercentInfill(), 0.0);
  EXPECT_EQ(t.GetAdditiveDefaultMachineId(), 0);
  // Codes 1 and 2 have a stock type row. Codes 3 and 0 have none and give id 0 instead of an
  // error.
  for (auto [code, id] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 0}, std::pair{0, 0}}) {
    EXPECT_EQ(t.GetAdditiveStockTypeId(code), id) << code;
  }
  auto types = ReadAll(*t.GetAdditiveStockTypes());
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[1].id, 2);
  EXPECT_EQ(types[1].stock_type, 2);

  // The figures row exists from the start, so the record is present even though its values are 0.
  auto data = t.GetAdditiveStockData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->structural_material_cost, 0.0);
  EXPECT_EQ(data->wall_thickness, 0.0);
}

// The record getter and the three single getters read the same stored figures but report a missing
// row differently: the record getter gives null, the single getters give -1.
TEST_F(MachiningAdditive, StockDataIsWrittenAndMissingDataReadsAsNotSet) {
  // The braces fill the record in member order: structural material cost 3.5, percent infill 20,
  // wall thickness 1.2. Reordering the members would swap the figures without a compile error.
  t.SetAdditiveStockData({3.5, 20.0, 1.2});
  auto data = t.GetAdditiveStockData();
  ASSERT_TRUE(data);
  EXPECT_DOUBLE_EQ(data->structural_material_cost, 3.5);
  EXPECT_DOUBLE_EQ(data->percent_infill, 20.0);
  EXPECT_DOUBLE_EQ(data->wall_thickness, 1.2);
  EXPECT_DOUBLE_EQ(t.GetAdditiveStructuralMaterialCost(), 3.5);
  EXPECT_DOUBLE_EQ(t.GetAdditivePercentInfill(), 20.0);
  EXPECT_DOUBLE_EQ(t.GetAdditiveWallThickness(), 1.2);

  // The row is removed by SQL to reach the missing state. A result of -1 lets a caller tell it
  // from a stored 0, which is what a new template has.
  Exec(db, "DELETE FROM AdditiveStockData;");
  EXPECT_FALSE(t.GetAdditiveStockData());
  EXPECT_EQ(t.GetAdditiveWallThickness(), -1.0);
  EXPECT_EQ(t.GetAdditiveStructuralMaterialCost(), -1.0);
  EXPECT_EQ(t.GetAdditivePercentInfill(), -1.0);
}

// Checks the stored columns as well as the records. A unit conversion made on writing and undone
// on reading would pass a record comparison alone, yet still change what the file holds.
TEST_F(MachiningAdditive, MachineTimesKeepTheirMeaningThroughEveryRoundTrip) {
  AdditiveMachineInfo machine = Printer(u"Printer 'A' \"XL\"");
  t.SetAdditiveMfgMachine(machine);
  ASSERT_NE(machine.id, 0);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT Operation_setup_time FROM AdditiveMfgMachine;"), 1.5);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT Load_unload_time FROM AdditiveMfgMachine;"), 20.0);

  // Read and written back unchanged, twice: nothing moves.
  for (int round = 0; round < 2; ++round) {
    // The record read from the template is written back itself, so a time scaled in one direction
    // only would drift with each round. Its id is already set, which makes the write an update of
    // the same row.
    auto read = t.GetAdditiveMfgMachine(machine.id);
    ASSERT_TRUE(read);
    ExpectSameAdditiveMachine(*read, machine);
    t.SetAdditiveMfgMachine(*read);
    EXPECT_EQ(read->id, machine.id);
  }
  EXPECT_DOUBLE_EQ(Real(db, "SELECT Operation_setup_time FROM AdditiveMfgMachine;"), 1.5);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT Load_unload_time FROM AdditiveMfgMachine;"), 20.0);
  // The machine has been written three times by now, once new and twice from a read, and there is
  // still one row.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM AdditiveMfgMachine;"), 1);

  // Only the name and the load time change. Comparing the whole record afterwards shows that the
  // update takes these over and leaves the other columns as they were.
  machine.name = u"Printer B";
  machine.load_unload_time = 4.0;
  t.SetAdditiveMfgMachine(machine);
  auto updated = t.GetAdditiveMfgMachine(machine.id);
  ASSERT_TRUE(updated);
  ExpectSameAdditiveMachine(*updated, machine);
}

// The name lookup answers to the trimmed form of the name only. It does not trim its argument, so
// a caller holding a padded name must trim it first.
TEST_F(MachiningAdditive, MachineListsLookupsAndNames) {
  AdditiveMachineInfo first = Printer(u"  O'Neil printer ");
  AdditiveMachineInfo second = Printer(u"Resin");
  t.SetAdditiveMfgMachine(first);
  t.SetAdditiveMfgMachine(second);
  EXPECT_NE(first.id, second.id);

  auto all = ReadAll(*t.GetAdditiveMfgMachines());
  ASSERT_EQ(all.size(), 2u);
  // The list comes in the order the machines were added, and tests that index into it depend on
  // that.
  ExpectSameAdditiveMachine(all[0], first);
  ExpectSameAdditiveMachine(all[1], second);

  // Neither id 0, used for no machine, nor an id without a row is an error: both give null.
  EXPECT_FALSE(t.GetAdditiveMfgMachine(0));
  EXPECT_FALSE(t.GetAdditiveMfgMachine(999));
  EXPECT_TRUE(t.AdditiveMfgMachineNameExists(u"O'Neil printer"));
  EXPECT_FALSE(t.AdditiveMfgMachineNameExists(u"  O'Neil printer "));
  // The quotes must be compared as part of the name. Put into the SQL text, the OR would hold for
  // any row and the result would be true.
  EXPECT_FALSE(t.AdditiveMfgMachineNameExists(u"x' OR '1'='1"));
}

// The default machine is kept as an id, so deleting that machine has to reset it, or the template
// would point at a row that is gone.
TEST_F(MachiningAdditive, DeletingTheDefaultMachineClearsTheDefault) {
  AdditiveMachineInfo first = Printer(u"One");
  AdditiveMachineInfo second = Printer(u"Two");
  t.SetAdditiveMfgMachine(first);
  t.SetAdditiveMfgMachine(second);

  t.SetAdditiveDefaultMachineId(first.id);
  EXPECT_EQ(t.GetAdditiveDefaultMachineId(), first.id);
  // Deleting a machine that is not the default must leave the default alone.
  t.DeleteAdditiveMfgMachine(second.id);
  EXPECT_EQ(t.GetAdditiveDefaultMachineId(), first.id);

  // One undo point is set before the delete and one after it, so a single Undo steps back over
  // exactly this delete. The row and the default id must return together, and Redo must clear both
  // again.
  t.PushUndoPoint();
  t.DeleteAdditiveMfgMachine(first.id);
  EXPECT_FALSE(t.GetAdditiveMfgMachine(first.id));
  EXPECT_EQ(t.GetAdditiveDefaultMachineId(), 0);
  t.PushUndoPoint();

  t.Undo();
  EXPECT_TRUE(t.GetAdditiveMfgMachine(first.id));
  EXPECT_EQ(t.GetAdditiveDefaultMachineId(), first.id);
  t.Redo();
  EXPECT_FALSE(t.GetAdditiveMfgMachine(first.id));
  EXPECT_EQ(t.GetAdditiveDefaultMachineId(), 0);
}

// Two materials share the class "Polymers" and one is in "Metals", so the class filter, the
// material filter and both together give different results.
TEST_F(MachiningAdditive, MaterialsAreAddedListedAndFound) {
  auto pla = Additive(u"Polymers", u"PLA", u"PLA 'natural'", 2.0, 25.0);
  auto petg = Additive(u"Polymers", u"PETG \"clear\"", u"PETG", 3.0, 30.0);
  auto ti = Additive(u"Metals", u"Ti64", u"Ti powder", 9.0, 400.0);
  // The loop goes over pointers because adding writes specific_id into the caller's record. A list
  // of the records themselves would hold copies, and the originals would keep their unset ids.
  for (auto* m : {&pla, &petg, &ti}) t.AddAdditiveMfgMaterial(*m);
  ASSERT_NE(pla.specific_id, 0);
  EXPECT_NE(pla.specific_id, petg.specific_id);

  // A filter of 0 means any, so two zeros list the whole table.
  auto all = ReadAll(*t.GetAdditiveMfgMaterials(0, 0));
  ASSERT_EQ(all.size(), 3u);
  const auto& row = all[0];
  // An additive row has no separate id of its own: id, material_id and specific_id all carry the
  // id of the library material.
  EXPECT_EQ(row.id, pla.specific_id);
  EXPECT_EQ(row.material_id, pla.specific_id);
  EXPECT_EQ(row.specific_id, pla.specific_id);
  EXPECT_EQ(row.name, CString(u"PLA 'natural'"));
  EXPECT_EQ(row.specific_name, CString(u"PLA"));
  EXPECT_EQ(row.general_name, CString(u"Polymers"));
  EXPECT_EQ(row.material_db_name, CString(u"Lib"));
  EXPECT_EQ(row.mv_id, 42);
  EXPECT_DOUBLE_EQ(row.density, 1.24);
  EXPECT_DOUBLE_EQ(row.cooling_time_per_layer, 2.0);
  EXPECT_DOUBLE_EQ(row.cost, 25.0);
  EXPECT_EQ(all[1].specific_name, CString(u"PETG \"clear\""));
  EXPECT_EQ(all[2].specific_name, CString(u"Ti64"));

  const int32_t polymers = row.general_id;
  EXPECT_EQ(ReadAll(*t.GetAdditiveMfgMaterials(polymers, 0)).size(), 2u);
  auto one = ReadAll(*t.GetAdditiveMfgMaterials(polymers, petg.specific_id));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, CString(u"PETG"));
  // Both filters must hold at once. The titanium material exists, but not in the polymers class,
  // so the result is empty.
  EXPECT_TRUE(ReadAll(*t.GetAdditiveMfgMaterials(polymers, ti.specific_id)).empty());

  auto byNames = t.GetAdditiveMfgMaterial(u"Polymers", u"PETG \"clear\"");
  ASSERT_TRUE(byNames);
  EXPECT_EQ(byNames->specific_id, petg.specific_id);
  EXPECT_DOUBLE_EQ(byNames->cost, 30.0);
  EXPECT_FALSE(t.GetAdditiveMfgMaterial(u"Metals", u"PLA"));
  auto byIds = t.GetAdditiveMfgMaterialOfIds(polymers, pla.specific_id);
  ASSERT_TRUE(byIds);
  EXPECT_EQ(byIds->name, CString(u"PLA 'natural'"));
  EXPECT_FALSE(t.GetAdditiveMfgMaterialOfIds(polymers, ti.specific_id));

  EXPECT_TRUE(t.AdditiveMfgMaterialExists({ti.specific_id, 0}));
  EXPECT_FALSE(t.AdditiveMfgMaterialExists({999, 0}));
}

// Additive materials also answer the general stock lookups, through a record in which only the
// material id and the cost come from the row.
TEST_F(MachiningAdditive, StockMaterialAndCostLookups) {
  auto pla = Additive(u"Polymers", u"PLA", u"PLA", 2.0, 25.0);
  t.AddAdditiveMfgMaterial(pla);

  auto stock = t.GetAdditiveStockMaterial(pla.specific_id);
  // Asked with kind 6, the general lookup gives the same record as the additive one. The code 1
  // passed in does not come back: stock_type stays -1.
  auto ofType = t.GetStockMaterialOfType(pla.specific_id, 1, 6);
  for (const auto* s : {stock.get(), ofType.get()}) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->stock_material_id, 0);
    EXPECT_EQ(s->material_id, pla.specific_id);
    EXPECT_EQ(s->stock_type, -1);
    EXPECT_EQ(s->thickness, 0.0);
    EXPECT_DOUBLE_EQ(s->cost, 25.0);
  }
  EXPECT_FALSE(t.GetAdditiveStockMaterial(0));
  EXPECT_FALSE(t.GetStockMaterialOfType(0, 1, 6));
  EXPECT_FALSE(t.GetAdditiveStockMaterial(999));

  auto costs = ReadAll(*t.GetAdditiveMfgMaterialCost(pla.specific_id));
  ASSERT_EQ(costs.size(), 1u);
  EXPECT_EQ(costs[0].extra_value, 0);
  EXPECT_EQ(costs[0].material_id, pla.specific_id);
  EXPECT_DOUBLE_EQ(costs[0].cooling_time_per_layer, 2.0);
  EXPECT_DOUBLE_EQ(costs[0].cost, 25.0);
  // An unknown material gives a reader without rows, not a null reader, so callers can read from
  // it directly.
  EXPECT_TRUE(ReadAll(*t.GetAdditiveMfgMaterialCost(999)).empty());
}

// Follows one row through a change in place, a move to another library material, an update that
// turns into an insert, and a delete.
TEST_F(MachiningAdditive, MaterialsAreUpdatedAndDeleted) {
  auto pla = Additive(u"Polymers", u"PLA", u"PLA", 2.0, 25.0);
  t.AddAdditiveMfgMaterial(pla);

  auto changed = pla;
  changed.name = u"PLA 'matte'";
  changed.cooling_time_per_layer = 2.5;
  changed.cost = 27.0;
  t.UpdateAdditiveMfgMaterial(pla, changed);
  auto rows = ReadAll(*t.GetAdditiveMfgMaterials(0, 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, CString(u"PLA 'matte'"));
  EXPECT_DOUBLE_EQ(rows[0].cooling_time_per_layer, 2.5);
  EXPECT_DOUBLE_EQ(rows[0].cost, 27.0);

  // Moved to another library material: the row follows it.
  auto abs = Additive(u"Polymers", u"ABS", u"ABS", 4.0, 22.0);
  // The new library material has not been added before, so the update itself has to bring it in.
  // The count stays at 1 and the old id no longer has a row.
  t.UpdateAdditiveMfgMaterial(changed, abs);
  rows = ReadAll(*t.GetAdditiveMfgMaterials(0, 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].specific_name, CString(u"ABS"));
  EXPECT_FALSE(t.AdditiveMfgMaterialExists({pla.specific_id, 0}));

  // An old record of no stored row adds the new one.
  auto nylon = Additive(u"Polymers", u"PA12", u"Nylon", 5.0, 60.0);
  t.UpdateAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo{}, nylon);
  EXPECT_EQ(ReadAll(*t.GetAdditiveMfgMaterials(0, 0)).size(), 2u);

  // `rows` was read before the nylon row was added, so rows[0] is still the ABS row. A delete
  // needs both the id and the name to match: with the wrong name both rows stay, with "ABS" one
  // goes.
  t.DeleteAdditiveMfgMaterial({rows[0].specific_id, 0}, u"not its name");
  EXPECT_EQ(ReadAll(*t.GetAdditiveMfgMaterials(0, 0)).size(), 2u);
  t.DeleteAdditiveMfgMaterial({rows[0].specific_id, 0}, u"ABS");
  rows = ReadAll(*t.GetAdditiveMfgMaterials(0, 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, CString(u"Nylon"));
}

// One library material may have several rows as long as their names differ, which is why both
// records get the same specific_id.
TEST_F(MachiningAdditive, AnUpdateThatClashesOnTheKeyThrowsAndKeepsBothRows) {
  auto first = Additive(u"Polymers", u"PLA", u"PLA white", 2.0, 25.0);
  auto second = Additive(u"Polymers", u"PLA", u"PLA black", 2.0, 26.0);
  t.AddAdditiveMfgMaterial(first);
  t.AddAdditiveMfgMaterial(second);
  ASSERT_EQ(first.specific_id, second.specific_id);

  auto changed = first;
  changed.cost = 30.0;
  // `changed` has the id and name of `first`. Applied to both rows of the library material it
  // would give them the same name, so the update must fail as a whole: the costs stay 25 and 26,
  // not 30.
  EXPECT_THROW(t.UpdateAdditiveMfgMaterial(first, changed), TemplateErrorException);
  auto rows = ReadAll(*t.GetAdditiveMfgMaterials(0, 0));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, CString(u"PLA white"));
  EXPECT_DOUBLE_EQ(rows[0].cost, 25.0);
  EXPECT_EQ(rows[1].name, CString(u"PLA black"));
  EXPECT_DOUBLE_EQ(rows[1].cost, 26.0);

  // The same name twice for one library material is refused too.
  EXPECT_THROW(t.AddAdditiveMfgMaterial(second), TemplateErrorException);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM AdditiveMfgMaterial;"), 2);
  // The lowest rowid is the row added first, so its unchanged name shows that the refused add did
  // not replace it.
  EXPECT_EQ(Text(db, "SELECT custom_material FROM AdditiveMfgMaterial ORDER BY rowid LIMIT 1;"), "PLA white");
}

}  // namespace
}  // namespace Weldment
