// Bars (structural stock) and priced stock choices of the machining template, through the interface the
// other deliverables use.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTestSupport.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"

namespace Weldment {
namespace {

using machiningtest::Int;
using machiningtest::ReadAll;

// Leaves the ids unset for AddBar to fill in. A structural type of 2 is a bar priced per stock
// length, and 1 is one priced by length. The fixed stock_type 4 matters to the delete tests,
// because DeleteBar acts only on rows with that stock type id.
mvmBarFullInfo Bar(const char16_t* cls, const char16_t* specific, const char16_t* standard, const char16_t* shape,
                   const char16_t* size, int32_t structural, double unitLength, double cost) {
  mvmBarFullInfo bar;
  bar.material_db_name = u"Library";
  bar.general_name = cls;
  bar.specific_name = specific;
  bar.name = u"custom";
  bar.mv_id = 3;
  bar.density = 7.85;
  bar.stock_type = 4;
  bar.standard = standard;
  bar.shape = shape;
  bar.size = size;
  bar.structural_stock_type = structural;
  bar.unitlength = unitLength;
  bar.cost = cost;
  return bar;
}

// Serves both block and plate records, which share these field names. T cannot be deduced from the
// arguments, so callers must name it. The stock type id and its code get the same number, and the
// class is "Steels" whatever the specific name, "AlMg3" included.
template <class T>
T BarStock(const char16_t* specific, const char16_t* name, int32_t stockType, double cost) {
  T stock;
  stock.material_db_name = u"Library";
  stock.general_name = u"Steels";
  stock.specific_name = specific;
  stock.name = name;
  stock.mv_id = 7;
  stock.density = 7.85;
  stock.stock_type_id = stockType;
  stock.stock_type = stockType;
  stock.cost = cost;
  return stock;
}

// Call this after AddBar, because id_material is taken from the specific_id that AddBar fills in.
// The key leaves out the stock type and the cost, so two bars that differ only in those have the
// same key.
mvmBarKey KeyOf(const mvmBarFullInfo& bar) {
  mvmBarKey key;
  key.id_material = bar.specific_id;
  key.structural_stock_type = bar.structural_stock_type;
  key.standard = bar.standard;
  key.shape = bar.shape;
  key.size = bar.size;
  key.unitlength = bar.unitlength;
  return key;
}

class MachiningBars : public machiningtest::NewTemplate {
 protected:
  // BarStock lengths 3000, 6000 and 12000 of one profile, one bar priced per length, and a second standard.
  void AddStockLengths() {
    // The lengths are out of order on purpose, so a list in the order added (6000, 3000, 12000)
    // can be told from one sorted by length. The cost is a hundredth of the length, 30 for 3000,
    // which ties a price to its row.
    for (double length : {6000.0, 3000.0, 12000.0}) {
      mvmBarFullInfo bar = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 2, length, length / 100);
      t.AddBar(bar);
      specific = bar.specific_id;
    }
    // At 20000 this bar is longer than the stock lengths, so a length lookup that forgot to filter
    // on the structural type would return it.
    mvmBarFullInfo perLength = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 1, 20000.0, 9.5);
    t.AddBar(perLength);
    // This profile has no bar priced per stock length at all, which gives the lookups a case with
    // nothing to find.
    mvmBarFullInfo other = Bar(u"Steels", u"S235", u"DIN", u"HEA", u"200", 1, 0.0, 12.0);
    t.AddBar(other);
  }

  // The library material shared by the five bars. It is 0 until AddStockLengths has run.
  int32_t specific = 0;
};

TEST_F(MachiningBars, AddBarImportsTheLibraryMaterialAndListsTheRow) {
  mvmBarFullInfo bar = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 2, 6000.0, 42.5);
  t.AddBar(bar);
  ASSERT_NE(bar.specific_id, 0);
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 1);
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Material;"), 0);  // bars name the library material directly

  // Zero ids and empty strings mean no filter, so this lists the whole table.
  auto rows = ReadAll(*t.GetBars(0, 0, u"", u"", u"", u"", 0));
  ASSERT_EQ(rows.size(), 1u);
  const mvmBarFullInfo& r = rows[0];
  // The three ids are the same number, since a bar row is tied straight to its library material.
  EXPECT_EQ(r.id, bar.specific_id);
  EXPECT_EQ(r.bar_material_id, bar.specific_id);
  EXPECT_EQ(r.specific_id, bar.specific_id);
  EXPECT_NE(r.general_id, 0);
  EXPECT_EQ(r.name, CString(u"custom"));
  EXPECT_EQ(r.specific_name, CString(u"S235"));
  EXPECT_EQ(r.general_name, CString(u"Steels"));
  EXPECT_EQ(r.material_db_name, CString(u"Library"));
  EXPECT_EQ(r.mv_id, 3);
  EXPECT_DOUBLE_EQ(r.density, 7.85);
  EXPECT_EQ(r.stock_type, 4);
  EXPECT_EQ(r.standard, CString(u"EN"));
  EXPECT_EQ(r.shape, CString(u"IPE"));
  EXPECT_EQ(r.size, CString(u"100"));
  EXPECT_EQ(r.structural_stock_type_id, 2);
  EXPECT_EQ(r.structural_stock_type, 2);
  EXPECT_DOUBLE_EQ(r.unitlength, 6000.0);
  EXPECT_DOUBLE_EQ(r.cost, 42.5);

  // The lookup goes by class and specific name, and returns null when no bar has that material, as
  // for S355 below.
  auto found = t.GetBarMaterial(u"Steels", u"S235");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, bar.specific_id);
  EXPECT_EQ(found->name, CString(u"custom"));
  EXPECT_DOUBLE_EQ(found->cost, 42.5);
  EXPECT_TRUE(found->standard.IsEmpty());  // fields without a column keep a new record's values
  EXPECT_EQ(found->structural_stock_type_id, -1);
  EXPECT_EQ(t.GetBarMaterial(u"Steels", u"S355"), nullptr);

  auto classes = ReadAll(*t.GetBarMaterialClasses());
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].second, CString(u"Steels"));
}

// The second bar differs only in cost, and cost is not part of what identifies a bar, so it counts
// as the same one.
TEST_F(MachiningBars, AddingAnExistingBarThrowsAndKeepsTheStoredRow) {
  mvmBarFullInfo bar = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 2, 6000.0, 42.5);
  t.AddBar(bar);
  mvmBarFullInfo again = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 2, 6000.0, 99.0);
  EXPECT_THROW(t.AddBar(again), TemplateErrorException);
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 1);
  // The stored 42.5 reads as 42 when taken as an integer. A replaced row would give 99.
  EXPECT_EQ(Int(db, "SELECT cost FROM Bar;"), 42);
}

// Puts quotes into the class, material, standard, shape and size, then runs the lookups, the key
// test and the delete on them.
TEST_F(MachiningBars, NamesWithQuotesAreComparedNotExecuted) {
  mvmBarFullInfo bar = Bar(u"Steel's", u"O'Neil", u"BS 'x'", u"L'", u"50'5", 2, 6000.0, 5.0);
  t.AddBar(bar);
  // A second bar of the same library material without quotes gives the filters a row to leave out,
  // and the delete a row to spare.
  mvmBarFullInfo plain = Bar(u"Steel's", u"O'Neil", u"BS", u"L", u"50", 2, 6000.0, 6.0);
  t.AddBar(plain);

  EXPECT_EQ(ReadAll(*t.GetBars(0, 0, u"BS 'x'", u"L'", u"50'5", u"", 0)).size(), 1u);
  // As a plain value this matches no standard. Inside the SQL text it would list both bars.
  EXPECT_EQ(ReadAll(*t.GetBars(0, 0, u"x' OR '1'='1", u"", u"", u"", 0)).size(), 0u);
  auto shapes = ReadAll(*t.GetBarShapes(bar.specific_id, u"BS 'x'"));
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].shape, CString(u"L'"));
  auto sizes = ReadAll(*t.GetBarSizes(bar.specific_id, u"BS 'x'", u"L'"));
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].size, CString(u"50'5"));
  EXPECT_EQ(ReadAll(*t.GetBarStandards(bar.specific_id)).size(), 2u);
  EXPECT_TRUE(t.BarExists(KeyOf(bar)));
  EXPECT_DOUBLE_EQ(t.GetNextBarUnitLength(bar.specific_id, u"BS 'x'", u"L'", u"50'5", 10.0), 6000.0);
  auto material = t.GetBarMaterial(u"Steel's", u"O'Neil");
  ASSERT_NE(material, nullptr);
  t.DeleteBar(KeyOf(bar));
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 1);
}

// The five rows are three EN bars of type 2, one EN bar of type 1 and one DIN bar of type 1. The
// expected counts below follow from these.
TEST_F(MachiningBars, GetBarsFilters) {
  AddStockLengths();
  struct Case {
    const char16_t* standard;
    const char16_t* shape;
    const char16_t* size;
    const char16_t* unitLength;
    int32_t structural;
    size_t rows;
  };
  // Filters combine: EN gives 4 rows and type 1 gives 2, while both together give 1. The unit
  // length arrives as text but is compared as a number, so "6000" and "6000.0" find the same bar.
  for (const Case& c : {Case{u"", u"", u"", u"", 0, 5}, Case{u"EN", u"", u"", u"", 0, 4},
                        Case{u"", u"HEA", u"", u"", 0, 1}, Case{u"", u"", u"100", u"", 0, 4},
                        Case{u"", u"", u"", u"6000", 0, 1}, Case{u"", u"", u"", u"6000.0", 0, 1},
                        Case{u"", u"", u"", u"", 2, 3}, Case{u"EN", u"", u"", u"", 1, 1},
                        Case{u"EN", u"HEA", u"", u"", 0, 0}}) {
    EXPECT_EQ(ReadAll(*t.GetBars(0, 0, c.standard, c.shape, c.size, c.unitLength, c.structural)).size(), c.rows)
        << CString(c.standard).ToUtf8() << "/" << CString(c.shape).ToUtf8() << "/" << CString(c.unitLength).ToUtf8();
  }
  // Rows come in the order they were added.
  auto rows = ReadAll(*t.GetBars(0, specific, u"EN", u"IPE", u"100", u"", 2));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].unitlength, 6000.0);
  EXPECT_DOUBLE_EQ(rows[1].unitlength, 3000.0);
  // The next id up has no bars, which shows that the material filter is applied and not skipped.
  EXPECT_EQ(ReadAll(*t.GetBars(0, specific + 1, u"", u"", u"", u"", 0)).size(), 0u);
  EXPECT_EQ(ReadAll(*t.GetBars(rows[0].general_id, 0, u"", u"", u"", u"", 0)).size(), 5u);

  // An empty standard lists the shapes of every standard of the library material.
  EXPECT_EQ(ReadAll(*t.GetBarShapes(specific, u"")).size(), 2u);
  // Sizes are listed once however many bars have them: four bars of size 100 and one of 200 give
  // two entries.
  EXPECT_EQ(ReadAll(*t.GetBarSizes(specific, u"", u"")).size(), 2u);
  EXPECT_EQ(ReadAll(*t.GetBarSizes(specific, u"DIN", u"")).size(), 1u);
}

// Both lookups first look for a strictly longer stock length. They differ only when there is none:
// the next length is then 0, and the nearest falls back to the longest in stock.
TEST_F(MachiningBars, StockLengthLookupsTakeOnlyBarsPricedPerStockLength) {
  AddStockLengths();
  struct Case {
    double wanted;
    double next;
    double nearest;
  };
  // Asked for 3000, both give 6000, because an equal length is not taken. Asked for 12000 or
  // 15000, nothing longer is in stock, so the next is 0 and the nearest 12000. The 0 means no bar,
  // so callers must check it before using it as a length.
  for (const Case& c : {Case{4000.0, 6000.0, 6000.0}, Case{3000.0, 6000.0, 6000.0}, Case{12000.0, 0.0, 12000.0},
                        Case{15000.0, 0.0, 12000.0}, Case{100.0, 3000.0, 3000.0}}) {
    EXPECT_DOUBLE_EQ(t.GetNextBarUnitLength(specific, u"EN", u"IPE", u"100", c.wanted), c.next) << c.wanted;
    EXPECT_DOUBLE_EQ(t.GetNearestBarUnitLength(specific, u"EN", u"IPE", u"100", c.wanted), c.nearest) << c.wanted;
  }
  // The per-length bar of 20000 never answers.
  EXPECT_DOUBLE_EQ(t.GetNearestBarUnitLength(specific, u"DIN", u"HEA", u"200", 100.0), 0.0);
  // An unknown size gives 0 in the same way as a wanted length beyond the stock.
  EXPECT_DOUBLE_EQ(t.GetNextBarUnitLength(specific, u"EN", u"IPE", u"200", 100.0), 0.0);
}

TEST_F(MachiningBars, BarStockMaterialsAreOrderedByLengthForStockLengthsOnly) {
  AddStockLengths();
  auto stockLengths = ReadAll(*t.GetBarStockMaterials(specific, u"EN", u"IPE", u"100", 2));
  // Sorted by length, 3000 comes first although 6000 was added first. GetBars, by contrast, keeps
  // the order of adding.
  ASSERT_EQ(stockLengths.size(), 3u);
  EXPECT_DOUBLE_EQ(stockLengths[0].unitlength, 3000.0);
  EXPECT_DOUBLE_EQ(stockLengths[1].unitlength, 6000.0);
  EXPECT_DOUBLE_EQ(stockLengths[2].unitlength, 12000.0);
  EXPECT_EQ(stockLengths[0].specific_id, specific);
  EXPECT_EQ(stockLengths[0].id_stock_type, 4);
  EXPECT_EQ(stockLengths[0].structural_stock_type, 2);
  EXPECT_DOUBLE_EQ(stockLengths[0].cost, 30.0);
  // A structural type of 0 takes both types: the three stock lengths and the bar priced by length.
  EXPECT_EQ(ReadAll(*t.GetBarStockMaterials(specific, u"EN", u"IPE", u"100", 0)).size(), 4u);
  EXPECT_EQ(ReadAll(*t.GetBarStockMaterials(specific, u"EN", u"IPE", u"100", 1)).size(), 1u);
}

// An update looks for the old bar by its key and rewrites that row, key columns included. If no
// row has the old key, it inserts the new values instead of failing.
TEST_F(MachiningBars, UpdateMovesTheRowOrAddsOneWhenTheOldIsGone) {
  mvmBarFullInfo oldBar = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 2, 6000.0, 42.5);
  t.AddBar(oldBar);
  // Copied after AddBar, so the new record already carries the library material's id.
  mvmBarFullInfo newBar = oldBar;
  newBar.size = u"120";
  newBar.cost = 50.0;
  t.UpdateBar(oldBar, newBar);
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 1);
  EXPECT_EQ(Int(db, "SELECT cost FROM Bar WHERE size = '120';"), 50);

  // The old row no longer exists: the new values are inserted.
  mvmBarFullInfo third = oldBar;
  third.size = u"140";
  t.UpdateBar(oldBar, third);
  // The two rows are the moved bar of size 120 and the inserted one of size 140. The size 100 is
  // gone since the first update.
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 2);
}

TEST_F(MachiningBars, DeletesAndTests) {
  mvmBarFullInfo bar = Bar(u"Steels", u"S235", u"EN", u"IPE", u"100", 2, 6000.0, 42.5);
  t.AddBar(bar);
  mvmBarFullInfo otherType = bar;  // another length under stock type id 3
  otherType.stock_type = 3;
  otherType.unitlength = 3000.0;
  t.AddBar(otherType);

  EXPECT_TRUE(t.MaterialHasBars(bar.specific_id));
  EXPECT_FALSE(t.MaterialHasBars(bar.specific_id + 1));
  // The middle value 999 does not affect the answer: the material and the structural type, the
  // last value, decide. The bars here have type 2, so asking for type 1 finds none.
  EXPECT_TRUE(t.BarOfStructuralStockTypeExists({bar.specific_id, 999, 2}));
  EXPECT_FALSE(t.BarOfStructuralStockTypeExists({bar.specific_id, 2, 1}));
  mvmBarKey key = KeyOf(bar);
  EXPECT_TRUE(t.BarExists(key));
  // The unit length is part of the key, so a length that is not stored makes the bar unknown
  // although the rest matches.
  key.unitlength = 4000.0;
  EXPECT_FALSE(t.BarExists(key));

  t.DeleteBar(KeyOf(otherType));  // its stock type id is not 4
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 2);
  t.DeleteBar(KeyOf(bar));
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 1);
  EXPECT_EQ(Int(db, "SELECT id_stock_type FROM Bar;"), 3);
  // DeleteBars takes the material and a stock type id in place of a full key, so it can remove the
  // row of type id 3 that DeleteBar left.
  t.DeleteBars({bar.specific_id, 3});
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM Bar;"), 0);
  EXPECT_FALSE(t.MaterialHasBars(bar.specific_id));
}

// --- priced stock choices ---

class MachiningStockMaterials : public MachiningBars {
 protected:
  // Materials 1 and 2 under library material "S235", material 3 under "AlMg3"; a bar of "AlMg3".
  void SetUp() override {
    // Adding a block fills in block.id, which is the id of its template material. The order of
    // adding gives the ids 1, 2 and 3, and later tests use those numbers directly.
    for (const char16_t* name : {u"A", u"B"}) {
      auto block = BarStock<mvmBlockFullInfo>(u"S235", name, 1, 10.0);
      t.AddBlock(block);
      materials.push_back(block.id);
    }
    auto alu = BarStock<mvmBlockFullInfo>(u"AlMg3", u"C", 1, 30.0);
    t.AddBlock(alu);
    materials.push_back(alu.id);
    for (double thickness : {3.0, 8.0}) {
      // The price is twice the thickness, 6 for 3 and 16 for 8, so a test can tell from the cost
      // alone which plate it was given.
      mvmPlateFullInfo plate = BarStock<mvmPlateFullInfo>(u"S235", u"A", 2, thickness * 2);
      // Setting both ids to the first material puts the plates under the material of block A
      // instead of a new one.
      plate.id = materials[0];
      plate.stock_material_id = materials[0];
      plate.thickness = thickness;
      t.AddPlate(plate);
    }
    // A bar belongs to a library material and not to a template material, so this adds nothing to
    // `materials`. Material 3 reaches it only through the shared "AlMg3".
    mvmBarFullInfo bar = Bar(u"Steels", u"AlMg3", u"EN", u"IPE", u"100", 2, 6000.0, 77.0);
    t.AddBar(bar);
    aluSpecific = bar.specific_id;
  }

  // Template material ids in the order added: A, B and C.
  std::vector<int32_t> materials;
  // The library material id of "AlMg3", from a different id range than the entries of `materials`.
  int32_t aluSpecific = 0;
};

// The kind decides what the id refers to: with kind 1 it is a template material, with kind 3 a
// library material. The code then picks the stock table.
TEST_F(MachiningStockMaterials, StockMaterialOfTypeByKindAndCode) {
  ASSERT_EQ(materials, (std::vector<int32_t>{1, 2, 3}));
  // If the two ids were equal, the cases for kind 1 and kind 3 could pass with the wrong sort of
  // id.
  ASSERT_NE(aluSpecific, materials[2]);
  struct Case {
    int32_t id;
    int32_t code;
    int32_t kind;
    bool found;
    double cost;
  };
  // Material 3 with code 4 finds the 77.0 bar by way of its library material, while material 2 is
  // S235, which has no bars, and gives null. With kind 3 the library id finds the same bar
  // directly. Kinds 2 and 7 find nothing even for an id and code that work with kind 1.
  for (const Case& c : {Case{1, 1, 1, true, 10.0}, Case{1, 5, 1, true, 10.0}, Case{3, 4, 1, true, 77.0},
                        Case{2, 4, 1, false, 0}, Case{1, 3, 1, false, 0}, Case{aluSpecific, 4, 3, true, 77.0},
                        Case{aluSpecific, 1, 3, false, 0}, Case{1, 1, 2, false, 0}, Case{1, 1, 7, false, 0}}) {
    auto stock = t.GetStockMaterialOfType(c.id, c.code, c.kind);
    ASSERT_EQ(stock != nullptr, c.found) << c.id << " " << c.code << " " << c.kind;
    if (stock) {
      EXPECT_EQ(stock->stock_material_id, 0);
      // The record carries the id that was asked for, also when the price came from a bar stored
      // under the library material.
      EXPECT_EQ(stock->material_id, c.id);
      EXPECT_DOUBLE_EQ(stock->cost, c.cost);
    }
  }
  auto plate = t.GetStockMaterialOfType(1, 2, 1);
  ASSERT_NE(plate, nullptr);
  // Material 1 has two plates and the lookup does not name a thickness, so either one is accepted.
  EXPECT_TRUE(plate->thickness == 3.0 || plate->thickness == 8.0);
}

// A stock row the template holds without a price keeps the record's "no price" (-1): it is not read as a
// price of 0, which a row may hold on purpose.
TEST_F(MachiningStockMaterials, ARowWithoutAPriceReadsAsNoPrice) {
  // Both values are written by SQL to have a row with no price next to one priced at 0. Code that
  // uses the cost must treat -1 as missing, and 0 as a real price.
  machiningtest::Exec(db, "UPDATE Block SET cost = NULL WHERE id_material = 1;");
  machiningtest::Exec(db, "UPDATE Block SET cost = 0 WHERE id_material = 2;");
  auto unpriced = t.GetStockMaterialOfType(1, 1, 1);
  ASSERT_NE(unpriced, nullptr) << "the row is there";
  EXPECT_DOUBLE_EQ(unpriced->cost, -1.0);
  auto free = t.GetStockMaterialOfType(2, 1, 1);
  ASSERT_NE(free, nullptr);
  EXPECT_DOUBLE_EQ(free->cost, 0.0);
}

TEST_F(MachiningStockMaterials, PlateAndBarChoices) {
  // A plate is chosen by thickness id, not by thickness, so the 8.0 is turned into its id first.
  // The cost of 16 confirms the right plate.
  auto plate = t.GetPlateStockMaterial(materials[0], t.GetThicknessId(8.0));
  ASSERT_NE(plate, nullptr);
  EXPECT_DOUBLE_EQ(plate->thickness, 8.0);
  EXPECT_DOUBLE_EQ(plate->cost, 16.0);
  EXPECT_EQ(plate->stock_type, 2);
  // The thickness is known to the template, but material B has no plate of it, so the result is
  // null.
  EXPECT_EQ(t.GetPlateStockMaterial(materials[1], t.GetThicknessId(8.0)), nullptr);

  auto bar = t.GetBarStockMaterial(aluSpecific, u"EN", u"IPE", u"100", 2, 6000.0);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->material_id, aluSpecific);
  EXPECT_EQ(bar->stock_type, 4);
  EXPECT_DOUBLE_EQ(bar->cost, 77.0);
  // For a bar priced per stock length the length must match the stored one: 6000 finds it and
  // 6000.5 does not.
  EXPECT_EQ(t.GetBarStockMaterial(aluSpecific, u"EN", u"IPE", u"100", 2, 6000.5), nullptr);
  mvmBarFullInfo perLength = Bar(u"Steels", u"AlMg3", u"EN", u"IPE", u"100", 1, 0.0, 3.0);
  t.AddBar(perLength);
  // For a bar priced by length the asked length is not compared: the row stores 0, yet 12345 finds
  // it at 3.0.
  auto byLength = t.GetBarStockMaterial(aluSpecific, u"EN", u"IPE", u"100", 1, 12345.0);
  ASSERT_NE(byLength, nullptr);
  EXPECT_DOUBLE_EQ(byLength->cost, 3.0);
}

TEST_F(MachiningStockMaterials, ListAndNameLookups) {
  auto all = ReadAll(*t.GetStockMaterials());
  ASSERT_EQ(all.size(), 5u);  // three blocks, two plates; no bars
  int plates = 0;
  for (const mvmStockMaterialFullInfo& s : all) {
    EXPECT_EQ(s.stock_material_id, 0);
    EXPECT_EQ(s.mv_id, 7);
    if (s.stock_type == 2) {
      ++plates;
      // The price matches its own row's thickness, so a join that paired the two plates wrongly
      // would fail here.
      EXPECT_DOUBLE_EQ(s.cost, s.thickness * 2);
    } else {
      EXPECT_DOUBLE_EQ(s.thickness, 0.0);
    }
  }
  EXPECT_EQ(plates, 2);

  // The second name is the template material's own name, "C", not the specific name "AlMg3".
  auto byNames = t.GetStockMaterialByNames(u"Steels", u"C");
  ASSERT_NE(byNames, nullptr);
  EXPECT_EQ(byNames->material_id, materials[2]);
  EXPECT_DOUBLE_EQ(byNames->cost, 30.0);
  // The lookup by names leaves the name and density at their defaults, although the material was
  // stored with 7.85. Callers should take only the ids, type and price from it.
  EXPECT_TRUE(byNames->material_name.IsEmpty());
  EXPECT_DOUBLE_EQ(byNames->density, 0.0);
  EXPECT_EQ(t.GetStockMaterialByNames(u"Steels", u"Z"), nullptr);
  EXPECT_EQ(t.GetStockMaterialByNames(u"Steels' OR '1'='1", u"A"), nullptr);
  // Several rows belong to "Steels", and one of them is returned, here a block. A class without
  // stock gives null.
  auto byClass = t.GetStockMaterialByClassName(u"Steels");
  ASSERT_NE(byClass, nullptr);
  EXPECT_EQ(byClass->stock_type, 1);
  EXPECT_EQ(t.GetStockMaterialByClassName(u"Woods"), nullptr);
}

// The record needs no ids, as the match is made on the class, specific and material names, the
// stock type and, for plates, the thickness.
TEST_F(MachiningStockMaterials, StockMaterialExistsComparesTrimmedStoredNames) {
  // The padding is written into the table by SQL. The lookup trims the stored name but not the one
  // passed in, so "B" matches and the padded form does not, although it equals the stored text.
  machiningtest::Exec(db, "UPDATE Material SET name = '  B  ' WHERE id = 2;");
  mvmStockMaterialFullInfo stock;
  stock.stock_type = 1;
  stock.general_name = u"Steels";
  stock.specific_name = u"S235";
  stock.material_name = u"B";
  EXPECT_TRUE(t.StockMaterialExists(stock));
  stock.material_name = u"  B  ";
  EXPECT_FALSE(t.StockMaterialExists(stock));

  stock.material_name = u"A";
  stock.stock_type = 2;
  // Material A has plates of 3 and 8, so 8 is found and 5 is not, even though the names match both
  // times.
  stock.thickness = 8.0;
  EXPECT_TRUE(t.StockMaterialExists(stock));
  stock.thickness = 5.0;
  EXPECT_FALSE(t.StockMaterialExists(stock));
  // Nothing is stored for S235 under codes 3 and 4. The fixture's only bar belongs to AlMg3, so it
  // does not count for this record.
  for (int32_t code : {3, 4}) {
    stock.stock_type = code;
    EXPECT_FALSE(t.StockMaterialExists(stock)) << code;
  }
}

}  // namespace
}  // namespace Weldment
