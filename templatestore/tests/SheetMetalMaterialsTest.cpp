// Materials, thicknesses and prices of sheet-metal templates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "SheetMetalTestSupport.h"
#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;
using sheetmetaltest::Exec;
using sheetmetaltest::QueryInt;
using sheetmetaltest::ReadAll;

namespace {

// The id is not set here. SetMaterial takes the info by reference and writes the stored id into
// it, and the tests go on with that id.
mvcMaterialFullInfo SheetMaterial(const char16_t* name, const char16_t* specific, const char16_t* general,
                             const char16_t* library, int32_t mvId = 1, double density = 7.85) {
  mvcMaterialFullInfo info;
  info.name = name;
  info.specific_name = specific;
  info.general_name = general;
  info.material_db_name = library;
  info.mv_id = mvId;
  info.density = density;
  return info;
}

// The table name is joined into the SQL because SQLite cannot bind a name as a parameter.
int CountSheetMaterialRows(sqlite3* db, const char* table) {
  return QueryInt(db, (std::string("SELECT COUNT(*) FROM ") + table).c_str());
}

// Two materials of class Steel, one of class Alu, thicknesses 1, 2 and 3; a price for each material at
// thicknesses 1 and 2 (Alu only at 2).
struct PricedTemplate {
  SheetMetalTemplate t{nullptr};
  mvcMaterialFullInfo steel = SheetMaterial(u"Steel sheet", u"S235", u"Steel", u"Lib");
  mvcMaterialFullInfo steel2 = SheetMaterial(u"Steel plate", u"S355", u"Steel", u"Lib");
  mvcMaterialFullInfo alu = SheetMaterial(u"Alu sheet", u"AlMg3", u"Alu", u"Lib", 2, 2.7);
  ThicknessTuple t1{0, 1.0}, t2{0, 2.0}, t3{0, 3.0};

  // The order is needed: SetMaterial and SetMetricThickness fill in the ids that the prices then
  // refer to. The 0 passed with each material stands for no earlier one, so a new row is made.
  PricedTemplate() {
    for (auto* m : {&steel, &steel2, &alu}) t.SetMaterial(*m, 0);
    for (auto* th : {&t1, &t2, &t3}) t.SetMetricThickness(*th);
    Price(steel.id, std::get<0>(t1), 10.0);
    Price(steel.id, std::get<0>(t2), 20.0);
    Price(steel2.id, std::get<0>(t1), 30.0);
    Price(alu.id, std::get<0>(t2), 40.0);
  }
  // The empty second key says that no earlier price is replaced. A key that already has a price is
  // then refused with TemplateBusyException, so a second price for the same material and thickness
  // needs another size. The names in the row stay blank, as the ids identify the price.
  void Price(int32_t material, int32_t thickness, double cost, double x = 0.0, double y = 0.0, int32_t stock = 1) {
    t.SetMaterialCost(MaterialCostRow{{material, thickness, x, y}, 0, u"", u"", u"", stock, cost}, {});
  }
};

}  // namespace

TEST(SheetMetalTemplate, NewMaterialCreatesLibraryClassAndLibraryMaterial) {
  SheetMetalTemplate t(nullptr);
  // The number 42 and density 7.85 are told apart later from the 99 and 1.0 of a second material
  // that names the same library material.
  auto steel = SheetMaterial(u"Steel sheet", u"S235", u"Steel", u"Lib", 42, 7.85);
  t.SetMaterial(steel, 0);
  ASSERT_NE(steel.id, 0);
  sqlite3* db = t.Frame().Working();
  EXPECT_EQ(CountSheetMaterialRows(db, "MaterialDb"), 1);
  EXPECT_EQ(CountSheetMaterialRows(db, "General"), 1);
  EXPECT_EQ(CountSheetMaterialRows(db, "Specific"), 1);
  EXPECT_EQ(CountSheetMaterialRows(db, "Material"), 1);

  auto full = t.GetMaterialFull(steel.id);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->name, u"Steel sheet");
  EXPECT_EQ(full->specific_name, u"S235");
  EXPECT_EQ(full->mv_id, 42);
  EXPECT_EQ(full->density, 7.85);
  EXPECT_EQ(full->general_name, u"Steel");
  EXPECT_EQ(full->material_db_name, u"Lib");
  EXPECT_EQ(t.GetMaterial(steel.id)->specific_id, QueryInt(db, "SELECT id FROM Specific;"));
  EXPECT_EQ(t.GetMaterialDensity(steel.id), 7.85);
  EXPECT_EQ(t.GetMaterialId(steel), steel.id);
  const int32_t classId = t.GetMaterialClassId(u"Steel");
  EXPECT_EQ(t.GetMaterialClassIdInDatabase(u"Lib", u"Steel"), classId);
  EXPECT_EQ(*t.GetMaterialIds(u"Lib", u"Steel", u"S235"), std::make_pair(classId, steel.id));
  // An unknown library material gives a pair of zeros and not an empty optional. The class id is 0
  // as well, although the class Steel exists, so callers have to test the ids and not just the
  // optional.
  EXPECT_EQ(*t.GetMaterialIds(u"Lib", u"Steel", u"nothing"), std::make_pair(0, 0));
  EXPECT_EQ(t.GetMaterialClassAndDatabase(classId)->second, u"Lib");
  EXPECT_EQ(t.GetMaterialClassOfMaterial(steel.id)->second, u"Steel");
  EXPECT_EQ(t.GetMaterialFullByName(u"Steel", u"Steel sheet")->id, steel.id);

  // The same library material again is used as it is, with its stored number and density.
  auto again = SheetMaterial(u"Steel strip", u"S235", u"Steel", u"Lib", 99, 1.0);
  // The values 99 and 1.0 are ignored, because S235 of this library and class is already stored.
  // Both sheet materials share that row, so a change to it would show in both.
  t.SetMaterial(again, 0);
  EXPECT_EQ(CountSheetMaterialRows(db, "Specific"), 1);
  EXPECT_EQ(t.GetMaterialFull(again.id)->mv_id, 42);

  t.RenameMaterial(again.id, u"Steel band");
  EXPECT_EQ(t.GetMaterial(again.id)->name, u"Steel band");
}

TEST(SheetMetalTemplate, MovingAMaterialRemovesWhatItLeavesEmpty) {
  SheetMetalTemplate t(nullptr);
  sqlite3* db = t.Frame().Working();
  // Libraries 1 and 2 are inserted by hand to fix their ids, as the rules tested here depend on
  // the id and not on the name. The library named Other gets its row when material B is stored.
  ASSERT_EQ(Exec(db, "INSERT INTO MaterialDb VALUES ( 1, 'First' ), ( 2, 'Last' );"), SQLITE_OK);
  auto a = SheetMaterial(u"A", u"S1", u"C1", u"First");
  auto b = SheetMaterial(u"B", u"S2", u"C2", u"Other");
  t.SetMaterial(a, 0);
  t.SetMaterial(b, 0);
  EXPECT_EQ(CountSheetMaterialRows(db, "MaterialDb"), 3);

  // Moving B into library 1 removes its old library material, class and library.
  auto moved = SheetMaterial(u"B", u"S3", u"C1", u"First");
  // Giving the old id changes the material in place, so it keeps its id, which is written back
  // into moved. S2, C2 and Other lose their last user and go, which leaves two libraries, the
  // class C1, and the library materials S1 and S3.
  t.SetMaterial(moved, b.id);
  EXPECT_EQ(moved.id, b.id);
  EXPECT_EQ(t.GetMaterialFull(b.id)->specific_name, u"S3");
  EXPECT_EQ(CountSheetMaterialRows(db, "MaterialDb"), 2);
  EXPECT_EQ(CountSheetMaterialRows(db, "General"), 1);
  EXPECT_EQ(CountSheetMaterialRows(db, "Specific"), 2);

  // Moving both out of library 1 empties it, but library 1 stays.
  auto a2 = SheetMaterial(u"A", u"S9", u"C9", u"Last");
  t.SetMaterial(a2, a.id);
  // Both materials now share S9 in class C9, so one library material is left. C1, S1 and S3 are
  // gone with their last user.
  auto b2 = SheetMaterial(u"B", u"S9", u"C9", u"Last");
  t.SetMaterial(b2, b.id);
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM General WHERE material_db_id = 1;"), 0);
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM MaterialDb WHERE id = 1;"), 1);
  EXPECT_EQ(CountSheetMaterialRows(db, "Specific"), 1);

  // After the first delete S9 is still used by B; the second takes S9 and its class C9. Libraries
  // 1 and 2 stay even when empty, so the count remains 2.
  t.DeleteMaterial(a.id);
  t.DeleteMaterial(b.id);
  EXPECT_EQ(CountSheetMaterialRows(db, "Specific"), 0);
  EXPECT_EQ(CountSheetMaterialRows(db, "General"), 0);
  EXPECT_EQ(CountSheetMaterialRows(db, "MaterialDb"), 2);
}

TEST(SheetMetalTemplate, ClassesListLibraryOneFirstAndLibraryTwoLast) {
  SheetMetalTemplate t(nullptr);
  ASSERT_EQ(Exec(t.Frame().Working(),
                 "INSERT INTO MaterialDb VALUES ( 2, 'Two' ), ( 5, 'Five' ), ( 1, 'One' );"
                 "INSERT INTO General VALUES ( 1, 'In two', 2 ), ( 2, 'In five', 5 ), ( 3, 'In one', 1 );"),
            SQLITE_OK);
  // Neither insertion order, library id nor class name would give the expected list: by library
  // id, for one, class "In two" would come before "In five".
  std::vector<CString> names;
  for (const IdNamePair& c : ReadAll(t.GetMaterialClasses())) names.push_back(c.second);
  EXPECT_EQ(names, (std::vector<CString>{u"In one", u"In five", u"In two"}));
}

TEST(SheetMetalTemplate, MaterialLookupsByName) {
  SheetMetalTemplate t(nullptr);
  // The stray blanks are deliberate: one leads the material name, the other trails the library
  // material's name.
  auto m = SheetMaterial(u" Steel sheet", u"S235 ", u"Steel", u"Lib");
  auto other = SheetMaterial(u"Plate", u"S355", u"Other class", u"Lib");
  t.SetMaterial(m, 0);
  t.SetMaterial(other, 0);
  // The stored names have outer blanks, the names asked for have none, and they match. The other
  // way round fails below: stored "Plain" is not found as " Plain". Blanks are thus passed over on
  // the stored side, and callers have to trim what they ask for.
  EXPECT_TRUE(t.MaterialNameExists(SheetMaterial(u"Steel sheet", u"S235", u"Steel", u"")));
  auto plain = SheetMaterial(u"Plain", u"S1", u"C", u"Lib");
  t.SetMaterial(plain, 0);
  EXPECT_FALSE(t.MaterialNameExists(SheetMaterial(u" Plain", u"S1", u"C", u"")));
  EXPECT_EQ(t.GetMaterialIdByName(u"Other class", u"Plate"), other.id);
  // Plate exists, but in another class. A name counts within its class, and 0 means not found.
  EXPECT_EQ(t.GetMaterialIdByName(u"Steel", u"Plate"), 0);
  EXPECT_EQ(ReadAll(t.GetMaterialsOfClass(t.GetMaterialClassId(u"Steel"))).size(), 1u);
  // Class 0 puts no limit on the class, so all three materials come back.
  EXPECT_EQ(ReadAll(t.GetMaterialsFull(0)).size(), 3u);
  EXPECT_EQ(ReadAll(t.GetMaterialsFull(t.GetMaterialClassId(u"C"))).size(), 1u);
}

TEST(SheetMetalTemplate, GaugesAreTextsOfStoredNumbers) {
  SheetMetalTemplate t(nullptr);
  GaugeTuple gauge{0, u"16"};
  t.SetEnglishThickness(gauge);
  ASSERT_NE(std::get<0>(gauge), 0);
  auto gauges = ReadAll(t.GetGauges());
  ASSERT_EQ(gauges.size(), 1u);
  EXPECT_EQ(std::get<1>(gauges[0]), u"16");
  auto numbers = ReadAll(t.GetThicknesses());
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(std::get<1>(numbers[0]), 16.0);
  // The text is compared by its number, so "16" and "16.0" find the same thickness.
  EXPECT_EQ(t.GetThicknessId(u"16"), std::get<0>(gauge));
  EXPECT_EQ(t.GetThicknessId(u"16.0"), std::get<0>(gauge));
  EXPECT_EQ(t.GetThicknessCount(), 1);

  auto m = SheetMaterial(u"Steel", u"S", u"C", u"L");
  t.SetMaterial(m, 0);
  t.SetMaterialCostWithActualThickness(
      MaterialCostRowWithActualThickness{{m.id, std::get<0>(gauge), 0.0, 0.0}, 0, u"", u"", 0.0, 1.52, 1, 9.0}, {});
  auto materialGauges = ReadAll(t.GetMaterialGauges(m.id));
  ASSERT_EQ(materialGauges.size(), 1u);
  EXPECT_EQ(materialGauges[0].value, u"16");
  EXPECT_EQ(materialGauges[0].actual_thickness, 1.52);
  // The single lookup gives the stored number as "16.0", while the list above gives "16". Texts
  // from the two must not be compared with each other as they are.
  EXPECT_EQ(t.GetMaterialGauge(m.id, std::get<0>(gauge))->value, u"16.0");

  // The tuple still carries its id, so this changes the stored thickness instead of adding one,
  // and what refers to the id follows to 18.
  std::get<1>(gauge) = u"18";
  t.SetEnglishThickness(gauge);
  EXPECT_EQ(t.GetThicknessValue(std::get<0>(gauge)), 18.0);
}

TEST(SheetMetalTemplate, DeletingAThicknessKeepsItsPricesAndDropsItsOperationCosts) {
  PricedTemplate p;
  mvcMachineInfo laser;
  laser.name = u"Laser";
  laser.type = 1;
  p.t.SetOperation(laser);
  p.t.SetOperationCost(
      OperationCostRow{{p.steel.id, std::get<0>(p.t1), laser.id}, 0, u"", u"", u"", u"", 1.0, 0.0, 1, 1, 0}, {});
  ASSERT_TRUE(p.t.OperationCostByIdsExists(p.steel.id, std::get<0>(p.t1), laser.id));
  // The price row outlives the delete, and its key goes on naming the deleted thickness. Code that
  // wants the prices gone has to delete them itself.
  p.t.DeleteThickness(std::get<0>(p.t1));
  EXPECT_FALSE(p.t.OperationCostByIdsExists(p.steel.id, std::get<0>(p.t1), laser.id));
  EXPECT_TRUE(p.t.MaterialCostExists({p.steel.id, std::get<0>(p.t1), 0.0, 0.0}));
}

// The editor lists the priced rows through their own reader: the same rows, in the same order, as the full
// table keeps of its stored prices, under every filter.
TEST(SheetMetalTemplate, PricedTableIsTheFullTablesStoredRowsInItsOrder) {
  PricedTemplate p;
  // Prices stored out of thickness order, and a second price of one pairing.
  p.Price(p.steel.id, std::get<0>(p.t3), 5.0);
  p.Price(p.steel.id, std::get<0>(p.t1), 15.0, 1000.0, 2000.0, 2);
  // This price is 0.0 but stored. The priced table has to list it, so it cannot tell priced rows
  // by a cost above zero.
  p.Price(p.alu.id, std::get<0>(p.t1), 0.0, 0.0, 0.0, 2);
  const int32_t steelClass = p.t.GetMaterialClassId(u"Steel");
  // A 0 leaves that filter open. The sets cover no filter, the material alone, class with
  // thickness, the stock type alone, and all four together.
  const struct {
    int32_t classId, materialId, thicknessId, stock;
  } filters[] = {{0, 0, 0, 0}, {0, p.steel.id, 0, 0}, {steelClass, 0, std::get<0>(p.t1), 0}, {0, 0, 0, 2},
                 {steelClass, p.steel.id, std::get<0>(p.t1), 1}};
  for (const auto& f : filters) {
    // The key has no equality of its own.
    using Flat = std::tuple<int32_t, int32_t, double, double, int32_t, CString, CString, int32_t, double>;
    // The thickness text, element 4 of the row, is left out of the comparison; the thickness id in
    // the key stands for it.
    auto flat = [](const MaterialCostRow& r) {
      const mvcMaterialCostKey& k = std::get<0>(r);
      return Flat{k.material_id, k.thickness_id, k.x_dimension, k.y_dimension, std::get<1>(r),
                  std::get<2>(r),    std::get<3>(r),  std::get<5>(r), std::get<6>(r)};
    };
    // The full table also lists pairings without a price. Keeping the rows whose key is stored, in
    // the order read, gives the list that the priced reader has to match.
    std::vector<Flat> stored, priced;
    for (const MaterialCostRow& row : ReadAll(p.t.GetMaterialCostTableFor(f.classId, f.materialId, f.thicknessId, f.stock)))
      if (p.t.MaterialCostExists(std::get<0>(row))) stored.push_back(flat(row));
    for (const MaterialCostRow& row : ReadAll(p.t.GetPricedMaterialCostTableFor(f.classId, f.materialId, f.thicknessId, f.stock)))
      priced.push_back(flat(row));
    EXPECT_EQ(priced, stored) << "filter " << f.classId << " " << f.materialId << " " << f.thicknessId << " " << f.stock;
    EXPECT_EQ(ReadAll(p.t.GetPricedMaterialCostTableWithActualThicknessFor(f.classId, f.materialId, f.thicknessId,
                                                                          f.stock)).size(),
              stored.size());
  }
  // Four prices come from PricedTemplate and three were added above. The fixed number also rules
  // out that the lists were equal because both were empty.
  EXPECT_EQ(ReadAll(p.t.GetPricedMaterialCostTableFor(0, 0, 0, 0)).size(), 7u);
}

TEST(SheetMetalTemplate, PriceTableHasEveryMaterialAtEveryThickness) {
  PricedTemplate p;
  p.Price(p.steel.id, std::get<0>(p.t1), 15.0, 1000.0, 2000.0, 2);
  // 3 materials x 3 thicknesses, and one more row for the second price of steel at thickness 1.
  auto rows = ReadAll(p.t.GetMaterialCostTableFor(0, 0, 0, 0));
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(std::get<2>(rows.front()), u"Alu");
  EXPECT_EQ(std::get<2>(rows.back()), u"Steel");
  // A row without a price shows as stock type 0 with cost 0. Four of the nine pairings are priced
  // by the constructor, which leaves five; the tenth row is the second price and does not count.
  int unpriced = 0;
  for (const MaterialCostRow& row : rows) unpriced += std::get<5>(row) == 0 && std::get<6>(row) == 0.0;
  EXPECT_EQ(unpriced, 5);
  // Steel has its three thicknesses, with thickness 1 twice because of its two prices.
  EXPECT_EQ(ReadAll(p.t.GetMaterialCostTableWithActualThicknessFor(0, p.steel.id, 0, 0)).size(), 4u);
  EXPECT_EQ(ReadAll(p.t.GetMaterialCostTableFor(0, 0, 0, 2)).size(), 1u);
  const int32_t steelClass = p.t.GetMaterialClassId(u"Steel");
  // Neither steel material has a price at thickness 3, and both rows still come back: these
  // filters do not drop unpriced pairings.
  EXPECT_EQ(ReadAll(p.t.GetMaterialCostTableFor(steelClass, 0, std::get<0>(p.t3), 0)).size(), 2u);

  auto one = ReadAll(p.t.GetMaterialCostTable({p.steel.id, std::get<0>(p.t1), 1000.0, 2000.0}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(std::get<6>(one[0]), 15.0);
  // This table gives the thickness as text, "1.0"; the one with actual thicknesses gives it as the
  // number 2.0. The cost sits at index 6 here and at index 7 there.
  EXPECT_EQ(std::get<4>(one[0]), u"1.0");
  auto withActual = ReadAll(p.t.GetMaterialCostTableWithActualThickness({p.steel.id, std::get<0>(p.t2), 0.0, 0.0}));
  ASSERT_EQ(withActual.size(), 1u);
  EXPECT_EQ(std::get<7>(withActual[0]), 20.0);
  EXPECT_EQ(std::get<4>(withActual[0]), 2.0);

  EXPECT_EQ(ReadAll(p.t.GetStockTypes()).size(), 2u);
  // Five rows come back for three materials, as many as there are prices. Materials repeat in this
  // list, unlike in the list by class below.
  EXPECT_EQ(ReadAll(p.t.GetPricedMaterials()).size(), 5u);
  EXPECT_EQ(ReadAll(p.t.GetMaterialClassesWithCosts()).size(), 2u);
  EXPECT_EQ(ReadAll(p.t.GetMaterialsWithCostsOfClass(steelClass)).size(), 2u);
  // Steel has three prices but two priced thicknesses: the two prices at thickness 1 count once.
  EXPECT_EQ(ReadAll(p.t.GetMaterialThicknesses(p.steel.id)).size(), 2u);
  EXPECT_EQ(p.t.GetMaterialThickness(p.alu.id, std::get<0>(p.t2))->value, 2.0);
  // Thickness 1 exists, but Alu has no price there, so the answer is empty.
  EXPECT_FALSE(p.t.GetMaterialThickness(p.alu.id, std::get<0>(p.t1)));
  EXPECT_TRUE(p.t.ClassHasMaterialCosts(steelClass));
  EXPECT_TRUE(p.t.MaterialHasCosts(p.alu.id));
}

TEST(SheetMetalTemplate, PricesBySize) {
  PricedTemplate p;
  const int32_t th = std::get<0>(p.t3);
  // The two prices share material and thickness and have swapped sizes, 1000 x 2000 and 2000 x
  // 1000. A lookup that confused x and y would return the wrong one.
  p.Price(p.alu.id, th, 100.0, 1000.0, 2000.0, 1);
  p.Price(p.alu.id, th, 200.0, 2000.0, 1000.0, 2);
  EXPECT_EQ(p.t.GetMaterialCostOfSize(1000.0, 2000.0, p.alu.id, th), 100.0);
  // A size without a price of its own answers 0.0; no neighbouring size is taken instead. Callers
  // cannot tell this from a stored price of zero.
  EXPECT_EQ(p.t.GetMaterialCostOfSize(1500.0, 2000.0, p.alu.id, th), 0.0);
  EXPECT_EQ(ReadAll(p.t.GetMaterialCostSizes(p.alu.id, th)).size(), 2u);
  // Steel is priced at thickness 1 with the dimensions 0 x 0, which is not listed as a size.
  EXPECT_EQ(ReadAll(p.t.GetMaterialCostSizes(p.steel.id, std::get<0>(p.t1))).size(), 0u);
  auto key = p.t.GetMaterialCostKey(p.alu.id, th, 2000.0, 1000.0);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->x_dimension, 2000.0);

  // Stock type 2 compares the size either way round; other stock types ignore it.
  EXPECT_TRUE(p.t.MaterialCostByNamesExists(u"Alu", u"Alu sheet", 3.0, 2, 2000.0, 1000.0));
  EXPECT_TRUE(p.t.MaterialCostByNamesExists(u"Alu", u"Alu sheet", 3.0, 2, 1000.0, 2000.0));
  EXPECT_FALSE(p.t.MaterialCostByNamesExists(u"Alu", u"Alu sheet", 3.0, 2, 1000.0, 1000.0));
  EXPECT_TRUE(p.t.MaterialCostByNamesExists(u"Alu", u"Alu sheet", 3.0, 1, 5.0, 5.0));
  EXPECT_FALSE(p.t.MaterialCostByNamesExists(u"Alu", u"Alu sheet", 2.5, 1, 0.0, 0.0));
  EXPECT_TRUE(p.t.MaterialCostOfStockTypeExists(p.alu.id, th, 2));

  // The key finds the 1000 x 2000 price, the one of stock type 1 at this thickness. Once it is
  // turned into type 2, none of type 1 is left.
  p.t.SetMaterialCostStockType({p.alu.id, th, 1000.0, 2000.0}, 2);
  EXPECT_FALSE(p.t.MaterialCostOfStockTypeExists(p.alu.id, th, 1));
}

TEST(SheetMetalTemplate, SettingPrices) {
  PricedTemplate p;
  sqlite3* db = p.t.Frame().Working();
  const int32_t th1 = std::get<0>(p.t1);
  // An existing old key updates the row in place and keeps its actual thickness.
  ASSERT_EQ(Exec(db, "UPDATE MaterialCost SET actual_thickness = 0.98;"), SQLITE_OK);
  // The second argument is the key the row had before. The size is part of the key, so the price
  // moves from 0 x 0 to 1250 x 2500 and the old key no longer exists. This row type carries no
  // actual thickness, which is why the stored 0.98 has to survive.
  p.t.SetMaterialCost(MaterialCostRow{{p.steel.id, th1, 1250.0, 2500.0}, 0, u"", u"", u"", 2, 11.0},
                      {p.steel.id, th1, 0.0, 0.0});
  EXPECT_EQ(p.t.GetMaterialCostOfSize(1250.0, 2500.0, p.steel.id, th1), 11.0);
  EXPECT_FALSE(p.t.MaterialCostExists({p.steel.id, th1, 0.0, 0.0}));
  EXPECT_EQ(sheetmetaltest::QueryDouble(db, "SELECT actual_thickness FROM MaterialCost WHERE x_dimension = 1250;"),
            0.98);

  // A new row has no actual thickness and so is no gauge of the material.
  const int32_t th3 = std::get<0>(p.t3);
  p.Price(p.steel.id, th3, 33.0);
  EXPECT_EQ(QueryInt(db, "SELECT actual_thickness IS NULL FROM MaterialCost WHERE cost = 33;"), 1);
  EXPECT_FALSE(p.t.GetMaterialGauge(p.steel.id, th3));

  // A price whose key is already priced is refused; nothing changes and nothing is recorded.
  p.t.PushUndoPoint();
  EXPECT_THROW(p.Price(p.steel.id, th3, 44.0), TemplateBusyException);
  EXPECT_EQ(p.t.GetMaterialCostValue(p.steel.id, th3), 33.0);
  // The count still shows the one point pushed before the refused write.
  EXPECT_EQ(p.t.GetUndoCount(), 1);
  p.t.PushUndoPoint();
  // The price of 33 was set before the first undo point, so this undo has to leave it standing.
  p.t.Undo();
  EXPECT_EQ(p.t.GetMaterialCostValue(p.steel.id, th3), 33.0);

  // The setter with actual thickness follows the same rule: an empty old key together with a key
  // already priced is refused.
  EXPECT_THROW(p.t.SetMaterialCostWithActualThickness(
                   MaterialCostRowWithActualThickness{{p.steel.id, th3, 0.0, 0.0}, 0, u"", u"", 0.0, 3.1, 1, 1.0}, {}),
               TemplateBusyException);

  // A NULL price does not count as the material's cost at the thickness.
  ASSERT_EQ(Exec(db, "UPDATE MaterialCost SET cost = NULL WHERE cost = 40;"), SQLITE_OK);
  EXPECT_EQ(p.t.GetMaterialCostValue(p.alu.id, std::get<0>(p.t2)), 0.0);

  // The last price of a thickness takes the thickness with it.
  p.t.DeleteMaterialCost({p.steel.id, th3, 0.0, 0.0});
  EXPECT_EQ(p.t.GetThicknessValue(th3), 0.0);
  EXPECT_EQ(p.t.GetThicknessCount(), 2);
}
