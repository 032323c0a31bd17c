// StockChoice of the machining template: stock-type codes, plate thicknesses and the block, plate and cylinder
// rows, through the interface the other deliverables use.
#include <memory>
#include <set>
#include <string>
#include <utility>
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

// Exercises the stock rows of a machining template (thicknesses, plates, blocks and cylinders) by
// writing through the interface t and then checking either through its readers or with SQL on db.
// StockChoice builds a record from names, type code and cost and leaves its ids at their defaults,
// so the write under test has to find or create the material and put the ids back into the record.
// Plate instead hangs a plate on a material that is already stored. Later steps of a test use the
// ids returned by earlier ones, so the order of calls within a test matters. The undo tests mark
// the end of an action with PushUndoPoint before they call Undo.
template <class T>
T StockChoice(const char16_t* library, const char16_t* cls, const char16_t* specific, const char16_t* name,
        int32_t stockTypeId, double cost) {
  T stock;
  stock.material_db_name = library;
  stock.general_name = cls;
  stock.specific_name = specific;
  stock.name = name;
  stock.mv_id = 7;
  stock.density = 7.85;
  // The type code doubles as the type id. That holds because a new template maps codes 1 to 4 onto
  // ids 1 to 4, which the first test checks.
  stock.stock_type_id = stockTypeId;
  stock.stock_type = stockTypeId;
  stock.cost = cost;
  return stock;
}

// The material must have been stored before, since its id becomes the plate's stock_material_id.
// thickness_id is not set here: AddPlate works it out from the thickness value and writes it back
// into the record.
mvmPlateFullInfo Plate(const mvmMaterialFullInfo& material, double thickness, double cost) {
  mvmPlateFullInfo plate;
  // The cast to the base class assigns only the material part of the record, so the stock fields
  // have to be filled in one by one below.
  static_cast<mvmMaterialFullInfo&>(plate) = material;
  plate.stock_material_id = material.id;
  plate.stock_type_id = 2;
  plate.stock_type = 2;
  plate.thickness = thickness;
  plate.cost = cost;
  return plate;
}

// gtest builds a new fixture object for each test, and the tests rely on starting without stock:
// several count whole tables or read a column without a WHERE clause.
class MachiningStock : public machiningtest::NewTemplate {};

TEST_F(MachiningStock, StockTypeAndThicknessLookupsOfANewTemplate) {
  struct Case {
    int32_t code;
    int32_t stockTypeId;
    int32_t structuralId;
  };
  // Codes 3 and 4 are stock types but not structural ones, so their second lookup answers 0. Code
  // 5 is unknown and answers 0 in both.
  for (const Case& c : {Case{1, 1, 1}, Case{2, 2, 2}, Case{3, 3, 0}, Case{4, 4, 0}, Case{5, 0, 0}}) {
    EXPECT_EQ(t.GetStockTypeId(c.code), c.stockTypeId) << c.code;
    EXPECT_EQ(t.GetStructuralStockTypeId(c.code), c.structuralId) << c.code;
  }
  EXPECT_EQ(ReadAll(*t.GetStockTypes()).size(), 4u);
  auto structural = ReadAll(*t.GetStructuralStockTypes());
  ASSERT_EQ(structural.size(), 2u);
  EXPECT_EQ(structural[1].stock_type, 2);
  // The lookups have different answers for "not found": -1.0 when an id has no thickness value, 0
  // when a value has no id. A caller has to test for the right one.
  EXPECT_DOUBLE_EQ(t.GetThicknessValue(99), -1.0);
  EXPECT_EQ(t.GetThicknessId(1.5), 0);
  EXPECT_EQ(t.GetDiameterId(10.0), 0);
}

TEST_F(MachiningStock, ThicknessWritesKeepOneRowPerValue) {
  mvmThicknessInfo first{0, 2.5};
  // With id 0 the value decides. An unknown value gets a new row, a known one gets the id of the
  // row that holds it, and either way the id is written back into the record.
  t.AddThickness(first);
  ASSERT_NE(first.id, 0);
  mvmThicknessInfo again{0, 2.5};
  t.AddThickness(again);
  EXPECT_EQ(again.id, first.id);

  mvmThicknessInfo viaSet{0, 4.0};
  t.SetThickness(viaSet);
  ASSERT_NE(viaSet.id, 0);
  mvmThicknessInfo viaSetAgain{0, 4.0};
  // SetThickness with id 0 reuses a row in the same way as AddThickness.
  t.SetThickness(viaSetAgain);
  EXPECT_EQ(viaSetAgain.id, viaSet.id);
  // Four writes of two distinct values leave two rows.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Thickness;"), 2);

  // A value another row holds is ignored; a free one renames the row.
  mvmThicknessInfo clash{first.id, 4.0};
  // The clash raises no exception and the record keeps its id, so a caller learns that 4.0 was not
  // stored only by reading the value back.
  t.SetThickness(clash);
  EXPECT_EQ(clash.id, first.id);
  EXPECT_DOUBLE_EQ(t.GetThicknessValue(first.id), 2.5);
  mvmThicknessInfo rename{first.id, 3.0};
  t.SetThickness(rename);
  EXPECT_DOUBLE_EQ(t.GetThicknessValue(first.id), 3.0);
  EXPECT_EQ(t.GetThicknessId(3.0), first.id);

  auto all = ReadAll(*t.GetThicknesses());
  ASSERT_EQ(all.size(), 2u);
  // After the rename the rows hold 3.0 and 4.0, so an order by id and an order by value would look
  // the same here.
  EXPECT_EQ(all[0].id, first.id);
  EXPECT_EQ(all[1].id, viaSet.id);
}

TEST_F(MachiningStock, PlatesAndTheirThicknesses) {
  // Names with quotes go in as bound values.
  auto block = StockChoice<mvmBlockFullInfo>(u"Lib'1", u"Steel 'A'", u"O'Neil 1020", u"O'Neil plate", 1, 3.0);
  t.AddBlock(block);
  ASSERT_NE(block.id, 0);
  // For a block the material's id appears twice in the record, as id and as stock_material_id, and
  // AddBlock fills both.
  EXPECT_EQ(block.stock_material_id, block.id);
  const int32_t a = block.id;

  auto p3 = Plate(block, 3.0, 10.0);
  t.AddPlate(p3);
  auto p8 = Plate(block, 8.0, 20.0);
  t.AddPlate(p8);
  EXPECT_NE(p3.thickness_id, 0);
  // AddPlate created the Thickness row for 8.0 itself; no AddThickness call is needed beforehand.
  EXPECT_EQ(p8.thickness_id, t.GetThicknessId(8.0));

  auto other = StockChoice<mvmPlateFullInfo>(u"Lib'1", u"Steel 'A'", u"Other", u"Other plate", 2, 5.0);
  other.thickness = 3.0;
  t.AddPlate(other);
  // Plates of different materials share one Thickness row per value. This sharing is why the
  // delete at the end of the test has to check for remaining users.
  EXPECT_EQ(other.thickness_id, p3.thickness_id);
  auto noPlate = StockChoice<mvmBlockFullInfo>(u"Lib'1", u"Steel 'A'", u"Bare", u"Bare block", 1, 1.0);
  // This material has a block but no plate, which gives the thickness search below a case with
  // nothing to find.
  t.AddBlock(noPlate);

  struct Case {
    int32_t material;
    double wanted;
    double found;  // -1: no pair
  };
  // The nearest stored thickness wins. With 3.0 and 8.0 in stock, 5.0 is 2 away from 3.0 and 3
  // away from 8.0, so it gives 3.0; 6.0 is 3 and 2 away and gives 8.0. A wish beyond the range,
  // such as 100.0, gives the end of the range.
  for (const Case& c : {Case{a, 5.0, 3.0}, Case{a, 6.0, 8.0}, Case{a, 100.0, 8.0}, Case{noPlate.id, 5.0, -1.0}}) {
    auto pair = t.GetPlateThickness(c.material, c.wanted);
    if (c.found < 0) {
      EXPECT_EQ(pair, nullptr) << c.wanted;
    } else {
      ASSERT_NE(pair, nullptr) << c.wanted;
      EXPECT_DOUBLE_EQ(pair->second, c.found) << c.wanted;
    }
  }

  // Zero for class and material means no filter. Three plates yield two rows because 3.0 is listed
  // once although two materials use it.
  auto used = ReadAll(*t.GetPlateThicknesses(0, 0));
  ASSERT_EQ(used.size(), 2u);
  EXPECT_DOUBLE_EQ(used[0].value, 3.0);
  EXPECT_DOUBLE_EQ(used[1].value, 8.0);
  EXPECT_EQ(ReadAll(*t.GetPlateThicknesses(0, other.id)).size(), 1u);
  EXPECT_EQ(ReadAll(*t.GetPlateThicknesses(t.GetMaterialClassId(u"Steel 'A'"), a)).size(), 2u);
  EXPECT_EQ(ReadAll(*t.GetPlateThicknessesOfStockType(2, a)).size(), 2u);
  // Material a does have stock of type 1, its block, but a block has no thickness to list.
  EXPECT_EQ(ReadAll(*t.GetPlateThicknessesOfStockType(1, a)).size(), 0u);

  std::set<int32_t> codes;
  // Collecting into a set checks which codes occur, not how often or in which order: the block
  // brings 1 and the two plates bring 2.
  for (mvmStockTypeEnum code : ReadAll(*t.GetStockTypesOfMaterial(a))) codes.insert(code);
  EXPECT_EQ(codes, (std::set<int32_t>{1, 2}));

  // One pair per plate row: material a twice.
  auto stockMaterials = ReadAll(*t.GetPlateStockMaterials());
  ASSERT_EQ(stockMaterials.size(), 3u);
  EXPECT_EQ(stockMaterials[0].first, a);
  EXPECT_EQ(stockMaterials[1].first, a);
  EXPECT_EQ(stockMaterials[0].second, u"O'Neil plate");

  auto plates = ReadAll(*t.GetPlates(0, 0));
  ASSERT_EQ(plates.size(), 3u);
  // The rows come back as 3.0 and 8.0 of material a, followed by the plate of the other material;
  // the indexes below depend on that order.
  EXPECT_DOUBLE_EQ(plates[0].thickness, 3.0);
  EXPECT_DOUBLE_EQ(plates[1].cost, 20.0);
  EXPECT_EQ(plates[1].specific_name, u"O'Neil 1020");
  EXPECT_EQ(plates[1].general_name, u"Steel 'A'");
  EXPECT_EQ(plates[1].material_db_name, u"Lib'1");
  EXPECT_EQ(plates[1].stock_material_id, a);
  EXPECT_EQ(plates[2].name, u"Other plate");
  // The second filter of GetPlates is the id of the library material (specific_id), whereas
  // GetPlateThicknesses above takes the id of the stock material.
  EXPECT_EQ(ReadAll(*t.GetPlates(0, plates[2].specific_id)).size(), 1u);

  // The last plate of 8.0 takes its thickness with it.
  t.DeletePlate({a, 2, p8.thickness_id});
  EXPECT_FALSE(t.PlateExists({a, 2, p8.thickness_id}));
  EXPECT_EQ(t.GetThicknessId(8.0), 0);
  EXPECT_EQ(ReadAll(*t.GetThicknesses()).size(), 1u);
}

TEST_F(MachiningStock, SetPlateAddsAThicknessAndRejectsATakenKey) {
  auto plate = StockChoice<mvmPlateFullInfo>(u"Lib", u"Steel", u"1020", u"1020 plate", 2, 4.0);
  plate.thickness = 3.0;
  mvmPlateFullInfo none;
  // A default-constructed old record stands for "no stored row", so SetPlate inserts. It also
  // creates the material from the names and writes the ids into plate.
  t.SetPlate(none, plate);
  ASSERT_NE(plate.stock_material_id, 0);
  ASSERT_TRUE(t.PlateExists({plate.stock_material_id, 2, plate.thickness_id}));

  // A new thickness value that no plate used: a new Thickness row, the plate keyed to it.
  mvmPlateFullInfo thicker = plate;
  // The copy carries the id of the 3.0 row; setting it to 0 leaves SetPlate to find or create the
  // row from the value 12.0.
  thicker.thickness_id = 0;
  thicker.thickness = 12.0;
  thicker.cost = 9.0;
  t.SetPlate(plate, thicker);
  EXPECT_NE(thicker.thickness_id, 0);
  EXPECT_EQ(t.GetThicknessId(12.0), thicker.thickness_id);
  EXPECT_TRUE(t.PlateExists({thicker.stock_material_id, 2, thicker.thickness_id}));
  // The old key is gone, so a changed thickness moves the plate to a new key and does not leave a
  // second row behind.
  EXPECT_FALSE(t.PlateExists({plate.stock_material_id, 2, plate.thickness_id}));

  // Adding again where the row is taken fails and keeps the stored row.
  mvmPlateFullInfo duplicate = thicker;
  duplicate.cost = 1.0;
  // The duplicate has the same material, type and thickness id as the stored plate, and the empty
  // old record asks for an insert, so the key is already taken.
  EXPECT_THROW(t.SetPlate(none, duplicate), TemplateErrorException);
  // The query has no WHERE clause and relies on there being exactly one plate. The cost is still
  // 9.0, so the refused write changed nothing.
  EXPECT_DOUBLE_EQ(Real(db, "SELECT cost FROM Plate;"), 9.0);
  EXPECT_THROW(t.AddPlate(duplicate), TemplateErrorException);
}

TEST_F(MachiningStock, BlockAndCylinderWrites) {
  auto block = StockChoice<mvmBlockFullInfo>(u"Lib", u"Steel", u"1020", u"1020 block", 1, 5.0);
  t.AddBlock(block);
  // A block's key has just two parts, material and stock type, so one material can hold one block
  // per type.
  const mvmStockKey key{block.stock_material_id, 1};
  ASSERT_TRUE(t.BlockExists(key));
  // This milling cost refers to the block's key. It is there to show below that a move takes such
  // rows along and a delete removes them.
  Exec(db, "INSERT INTO MillOperationCost (id_material, id_stock_type, tool_type, surface_finish, D) VALUES (" +
               std::to_string(key.id_material) + ", 1, 1, 1, 6.0);");

  // A taken key: the insert fails, the update from a record without a stored row fails too.
  mvmBlockFullInfo duplicate = block;
  EXPECT_THROW(t.AddBlock(duplicate), TemplateErrorException);
  mvmBlockFullInfo noOld;
  mvmBlockFullInfo taken = block;
  taken.cost = 99.0;
  EXPECT_THROW(t.UpdateBlock(noOld, taken), TemplateErrorException);
  EXPECT_DOUBLE_EQ(Real(db, "SELECT cost FROM Block;"), 5.0);

  // Moving the block to another material takes its milling costs along.
  auto moved = StockChoice<mvmBlockFullInfo>(u"Lib", u"Steel", u"1045", u"1045 block", 1, 6.5);
  // The material named in moved is not stored yet, so UpdateBlock has to create it before it can
  // re-key the block; its id comes back in moved.
  t.UpdateBlock(block, moved);
  ASSERT_NE(moved.stock_material_id, 0);
  ASSERT_NE(moved.stock_material_id, key.id_material);
  EXPECT_FALSE(t.BlockExists(key));
  EXPECT_TRUE(t.BlockExists({moved.stock_material_id, 1}));
  // The cost row is re-keyed to the new material and not dropped, so the single row now carries
  // the new id.
  EXPECT_EQ(Int(db, "SELECT id_material FROM MillOperationCost;"), moved.stock_material_id);
  auto blocks = ReadAll(*t.GetBlocks(0, 0));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_DOUBLE_EQ(blocks[0].cost, 6.5);
  EXPECT_EQ(blocks[0].specific_name, u"1045");

  auto cylinder = StockChoice<mvmCylinderFullInfo>(u"Lib", u"Steel", u"1020", u"1020 bar", 3, 2.0);
  t.AddCylinder(cylinder);
  EXPECT_TRUE(t.CylinderExists({cylinder.stock_material_id, 3}));
  mvmCylinderFullInfo dearer = cylinder;
  dearer.cost = 2.5;
  // Old and new record share the key here, so the row is updated in place and one cylinder
  // remains.
  t.UpdateCylinder(cylinder, dearer);
  auto cylinders = ReadAll(*t.GetCylinders(0, 0));
  ASSERT_EQ(cylinders.size(), 1u);
  EXPECT_DOUBLE_EQ(cylinders[0].cost, 2.5);
  EXPECT_EQ(cylinders[0].stock_type, 3);
  t.DeleteCylinder({cylinder.stock_material_id, 3});
  EXPECT_FALSE(t.CylinderExists({cylinder.stock_material_id, 3}));
  // Deleting the block under its new key also removes the milling cost that followed it there.
  t.DeleteBlock({moved.stock_material_id, 1});
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Block;"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM MillOperationCost;"), 0);
}

// A row written back onto its own stock material: a new cost alone leaves the material as it is, a new
// name of the material is stored with the cost; undo takes either back.
TEST_F(MachiningStock, UpdateBlockOnItsOwnMaterial) {
  // The first pass repeats the stored name, so just the cost changes; the second pass renames the
  // material as well. Both start from the same block.
  for (const char16_t* name : {u"1020 block", u"1020 block, sawn"}) {
    SCOPED_TRACE(CString(name).ToUtf8());
    auto block = StockChoice<mvmBlockFullInfo>(u"Lib", u"Steel", u"1020", u"1020 block", 1, 5.0);
    t.AddBlock(block);
    t.PushUndoPoint();
    mvmBlockFullInfo changed = block;
    changed.name = name;
    changed.cost = 7.5;
    t.UpdateBlock(block, changed);
    EXPECT_EQ(changed.stock_material_id, block.stock_material_id);
    EXPECT_EQ(Int(db, "SELECT count(*) FROM Material;"), 1);
    EXPECT_EQ(Text(db, "SELECT name FROM Material;"), CString(name).ToUtf8());
    EXPECT_DOUBLE_EQ(Real(db, "SELECT cost FROM Block;"), 7.5);
    // This point closes the update as an action of its own, so the Undo that follows takes back
    // the update and leaves the block that was added before.
    t.PushUndoPoint();
    t.Undo();
    EXPECT_EQ(Text(db, "SELECT name FROM Material;"), "1020 block");
    EXPECT_DOUBLE_EQ(Real(db, "SELECT cost FROM Block;"), 5.0);
    // Each pass expects exactly one Material row, so the block and its material have to go before
    // the next one starts.
    t.DeleteBlock({block.stock_material_id, 1});
    t.DeleteMaterial(block.id);
  }
}

TEST_F(MachiningStock, SetPlateKeepsToTheNamedMaterial) {
  // Two materials of one library material; the first is named like the library material.
  auto first = StockChoice<mvmBlockFullInfo>(u"Lib", u"Steel", u"1020", u"1020", 1, 1.0);
  t.AddBlock(first);
  auto second = StockChoice<mvmPlateFullInfo>(u"Lib", u"Steel", u"1020", u"1020 cut", 2, 1.0);
  second.thickness = 6.0;
  // The copy takes just the material part. The id that SetMaterial returns lands in
  // secondMaterial, so second still has no id and SetPlate must find the material by its names.
  mvmMaterialFullInfo secondMaterial = second;
  t.SetMaterial(secondMaterial, 0, 1);
  ASSERT_NE(secondMaterial.id, first.id);

  mvmPlateFullInfo none;
  t.SetPlate(none, second);
  // Both materials share library, class and specific name, so only the name "1020 cut" tells them
  // apart. A match on the library material alone could attach the plate to the first one.
  EXPECT_EQ(second.stock_material_id, secondMaterial.id);
  EXPECT_TRUE(t.PlateExists({secondMaterial.id, 2, second.thickness_id}));
  EXPECT_FALSE(t.MaterialHasPlates(first.id));
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Material;"), 2);
}

TEST_F(MachiningStock, StockWritesAreUndone) {
  auto block = StockChoice<mvmBlockFullInfo>(u"Lib", u"Steel", u"1020", u"1020 block", 1, 5.0);
  t.AddBlock(block);
  t.PushUndoPoint();
  auto plate = Plate(block, 3.0, 1.0);
  t.AddPlate(plate);
  t.PushUndoPoint();
  t.Undo();
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Plate;"), 0);
  // The Thickness row was created by AddPlate within the same action, so one Undo removes it
  // together with the plate.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Thickness;"), 0);
  EXPECT_TRUE(t.BlockExists({block.stock_material_id, 1}));
  t.Redo();
  // plate still holds the thickness id from the first run, so this also checks that Redo restores
  // the row under the same id.
  EXPECT_TRUE(t.PlateExists({block.stock_material_id, 2, plate.thickness_id}));
}

TEST_F(MachiningStock, StockTestsAndClassLists) {
  // Id 0 means no particular material or class, and the answer is true even while the template
  // holds no stock at all.
  EXPECT_TRUE(t.MaterialHasStock(0));
  EXPECT_TRUE(t.MaterialClassHasBlockOrPlate(0));

  // Libraries 1, 2 and 3 in that order of creation.
  auto b1 = StockChoice<mvmBlockFullInfo>(u"First", u"Class1", u"M1", u"m1", 1, 1.0);
  t.AddBlock(b1);
  auto b2 = StockChoice<mvmBlockFullInfo>(u"Second", u"Class2", u"M2", u"m2", 1, 1.0);
  t.AddBlock(b2);
  auto b3 = StockChoice<mvmBlockFullInfo>(u"Third", u"Class3", u"M3", u"m3", 1, 1.0);
  t.AddBlock(b3);
  std::vector<CString> classes;
  for (const auto& row : ReadAll(*t.GetBlockMaterialClasses())) classes.push_back(row.second);
  // The class of the second library comes last, so the order is that of libraries 1, 3, 2 and
  // neither the order of creation nor that of the names.
  EXPECT_EQ(classes, (std::vector<CString>{u"Class1", u"Class3", u"Class2"}));
  EXPECT_TRUE(ReadAll(*t.GetPlateMaterialClasses()).empty());
  EXPECT_TRUE(ReadAll(*t.GetCylinderMaterialClasses()).empty());

  const int32_t class1 = t.GetMaterialClassId(u"Class1");
  auto ofClass = ReadAll(*t.GetBlockMaterialsOfClass(class1));
  ASSERT_EQ(ofClass.size(), 1u);
  EXPECT_EQ(ofClass[0].first, b1.id);
  EXPECT_EQ(ofClass[0].second, u"m1");
  EXPECT_TRUE(ReadAll(*t.GetPlateMaterialsOfClass(class1)).empty());
  EXPECT_EQ(ReadAll(*t.GetBlocks(class1, 0)).size(), 1u);

  struct Case {
    const char* what;
    bool (MachiningTemplateInterface::*test)(int32_t);
    bool expected;
  };
  // A block alone is stock, although the template holds no plate and no cylinder row yet.
  for (const Case& c : {Case{"blocks", &MachiningTemplateInterface::MaterialHasBlocks, true},
                        Case{"plates", &MachiningTemplateInterface::MaterialHasPlates, false},
                        Case{"cylinders", &MachiningTemplateInterface::MaterialHasCylinders, false},
                        Case{"stock", &MachiningTemplateInterface::MaterialHasStock, true}}) {
    // The table holds pointers to members of the interface, so each test function is called on t
    // through its own entry.
    EXPECT_EQ((t.*c.test)(b1.id), c.expected) << c.what;
  }
  EXPECT_TRUE(t.MaterialClassHasBlockOrPlate(class1));
  mvmMaterialFullInfo bare;
  bare.material_db_name = u"First";
  bare.general_name = u"Empty class";
  bare.specific_name = u"Unused";
  bare.name = u"unused";
  bare.mv_id = 1;
  bare.density = 1.0;
  // An old id of 0 inserts the material. Nothing is put in stock for it, so both the material and
  // its class must answer false.
  t.SetMaterial(bare, 0, 1);
  EXPECT_FALSE(t.MaterialHasStock(bare.id));
  EXPECT_FALSE(t.MaterialClassHasBlockOrPlate(t.GetMaterialClassId(u"Empty class")));

  auto plate = Plate(b2, 2.0, 1.0);
  t.AddPlate(plate);
  auto cylinder = StockChoice<mvmCylinderFullInfo>(u"Third", u"Class3", u"M3", u"m3", 3, 1.0);
  // Setting the ids beforehand attaches the cylinder to the stored material of b3, and the check
  // after the write makes sure that no other material was used.
  cylinder.id = b3.id;
  cylinder.stock_material_id = b3.id;
  t.AddCylinder(cylinder);
  EXPECT_EQ(cylinder.stock_material_id, b3.id);
  // The same question as before for a material with a block only, asked again now that the plate
  // and cylinder tables are no longer empty.
  EXPECT_TRUE(t.MaterialHasStock(b1.id));
  EXPECT_TRUE(t.MaterialClassHasBlockOrPlate(class1));
  EXPECT_TRUE(t.MaterialHasCylinders(b3.id));
  EXPECT_EQ(ReadAll(*t.GetCylinderMaterialsOfClass(t.GetMaterialClassId(u"Class3"))).size(), 1u);
}

}  // namespace
}  // namespace Weldment
