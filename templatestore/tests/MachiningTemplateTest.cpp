// The operations of the machining template on its settings, materials, custom operations and rules, end
// cuts and library features, through the interface the other deliverables use.
#include <map>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTestSupport.h"
#include "StoreTestSupport.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"

namespace Weldment {
namespace {

using machiningtest::Exec;
using machiningtest::Int;
using machiningtest::ReadAll;
using machiningtest::Real;
using machiningtest::Text;

// Checks the parts of a machining template other than its stock: settings, materials, custom
// operations, rules, end cuts and library features. Tests build their own template, usually call
// it through the reference t and look at the stored rows with SQL on Frame().Working(), the
// template's working database. LibraryMaterial supplies records that differ in their names, and
// NamesOf reduces a reader of id and name pairs to its names. The write calls put new ids into the
// records passed to them, and later steps of a test depend on those ids. Two tests also save to a
// scratch folder and open the file again.
mvmMaterialFullInfo LibraryMaterial(const char16_t* library, const char16_t* cls, const char16_t* specific,
                                    const char16_t* name = u"") {
  mvmMaterialFullInfo material;
  material.material_db_name = library;
  material.general_name = cls;
  material.specific_name = specific;
  // mv_id and density are the same for each record built here, so lookups have just the names to
  // tell two materials apart.
  material.mv_id = 100;
  material.density = 7.85;
  material.name = name;
  return material;
}

// Reads the reader to its end and drops the ids. The names stay in the reader's order, so
// comparing with a vector also checks the sorting.
std::vector<CString> NamesOf(TemplateReaderInterface<std::pair<int32_t, CString>>& reader) {
  std::vector<CString> names;
  for (const auto& row : ReadAll(reader)) names.push_back(row.second);
  return names;
}

// --- settings ---

TEST(MachiningTemplate, SettingsWriteOnlyTheirColumns) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  t.SetDefaultCutId(3);
  // The value has seven decimals on purpose: it is stored with six, so 12.3456789 reads back as
  // 12.345679.
  t.SetMarkupDiscount(12.3456789);
  t.SetMarkupDiscountType(2);
  t.SetMarkupDiscountShow(1);
  EXPECT_EQ(t.GetDefaultCutId(), 3);
  EXPECT_DOUBLE_EQ(t.GetMarkupDiscount(), 12.345679);  // written with six decimals
  EXPECT_EQ(t.GetMarkupDiscountType(), 2);
  EXPECT_EQ(t.GetMarkupDiscountShow(), 1);

  mvmTemplateInfo info;
  info.version = 5;
  info.units = 1;
  info.currency_name = u"Euro";
  info.currency_code = u"EUR";
  info.delimiter = 2;
  info.shop_rate = 42.5;
  info.override_shop_rate = true;
  t.SetTemplateInfo(info);
  // The first two values come from the single setters above, although info was never given them.
  // The last two are what a new template starts with. SetTemplateInfo must leave these four
  // columns alone.
  EXPECT_EQ(Text(db, "SELECT default_cut_id || ':' || markup_discount_type || ':' || plastic_default_runner_id || ':'"
                     " || endcut_default_machine_id FROM Template;"),
            "3:2:1:1");
  auto read = t.GetTemplateInfo();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->units, 1);
  EXPECT_EQ(read->currency_name, u"Euro");
  EXPECT_EQ(read->currency_code, u"EUR");
  EXPECT_EQ(read->delimiter, 2);
  EXPECT_DOUBLE_EQ(read->shop_rate, 42.5);
  EXPECT_TRUE(read->override_shop_rate);
  EXPECT_EQ(read->default_cut_id, 3);
  // Nothing in this test sets the costing method or the detail flag; both come from the header row
  // of a new template.
  EXPECT_EQ(read->calculation_cost_method, u"Material Removal Rate (MRR)");
  EXPECT_TRUE(read->show_detailed_costing_data);
  EXPECT_EQ(t.GetUnits(), 1);
  EXPECT_EQ(t.GetDelimiter(), 2);

  // doc_type is not read: the record always says machining.
  Exec(db, "UPDATE Template SET doc_type = 3;");
  // The UPDATE above stored 3, so the 2 can't come from the column.
  EXPECT_EQ(t.GetTemplateInfo()->doc_type, 2);
  EXPECT_FALSE(t.IsProtectedCopy());
  // This number is separate from doc_type: the same template is 1 here and 2 in its record.
  EXPECT_EQ(t.GetTemplateType(), 1);

  // Without the header row the single-value reads answer their defaults.
  Exec(db, "DELETE FROM Template;");
  // The whole record is null when the row is missing, so a caller has to test it before use, while
  // the single getters answer zero.
  EXPECT_EQ(t.GetTemplateInfo(), nullptr);
  EXPECT_EQ(t.GetDelimiter(), 0);
  EXPECT_EQ(t.GetDefaultCutId(), 0);
  EXPECT_EQ(t.GetMarkupDiscount(), 0.0);
}

// PushUndoPoint closes the changes made since the last point into one step. The first step sets
// cut 3 and machine 9, the second sets cut 5.
TEST(MachiningTemplate, SettingWritesAreUndoneAndRedone) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  t.SetDefaultCutId(3);
  t.SetEndCutDefaultMachineId(9);
  t.PushUndoPoint();
  t.SetDefaultCutId(5);
  t.PushUndoPoint();
  t.Undo();
  EXPECT_EQ(t.GetDefaultCutId(), 3);
  t.Undo();
  // The second Undo takes back both settings of the first step at once and returns to the values
  // of a new template, 0 and 1.
  EXPECT_EQ(t.GetDefaultCutId(), 0);
  EXPECT_EQ(t.GetEndCutDefaultMachineId(), 1);
  t.Redo();
  t.Redo();
  EXPECT_EQ(t.GetDefaultCutId(), 5);
  EXPECT_EQ(t.GetEndCutDefaultMachineId(), 9);
  // Two Undos and two Redos cancel out, so both steps can be undone again.
  EXPECT_EQ(t.GetUndoCount(), 2);
}

TEST(MachiningTemplate, TemplatePathIsCleanedOfInvalidFileNameCharacters) {
  MachiningTemplate created(nullptr);
  // A template that has never been saved has no file and answers with this fixed word.
  EXPECT_EQ(created.GetTemplatePath(), u"temporary");

  // The folder is declared before opened, so opened is destroyed first and the folder object
  // outlives it.
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"shop rates.mrvctm");
  ASSERT_NE(created.SaveAs(path, false, true), nullptr);
  MachiningTemplate opened(nullptr, path, OpenRead);
  // The file name contains a space and the path contains separators; both must come back
  // unchanged.
  EXPECT_EQ(opened.GetTemplatePath(), path);
  EXPECT_TRUE(opened.IsValidDocType());
}

// --- materials ---

TEST(MachiningTemplate, SetMaterialInsertsThenUpdatesAMachiningMaterial) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  mvmMaterialFullInfo material = LibraryMaterial(u"Library", u"Steel", u"Steel 1020", u"S1020 block");
  // The second argument is the id of the row to replace, where 0 inserts. The third is the kind of
  // material, where 1 stands for one with a row in Material.
  t.SetMaterial(material, 0, 1);
  ASSERT_NE(material.id, 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Material;"), 1);
  material.name = u"S1020 bright";
  // Passing the stored id turns the same call into an update, so the row count stays at one and
  // the id stays the same.
  t.SetMaterial(material, material.id, 1);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Material;"), 1);

  auto full = t.GetMaterialFull(material.id);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->name, u"S1020 bright");
  EXPECT_EQ(full->specific_name, u"Steel 1020");
  EXPECT_EQ(full->general_name, u"Steel");
  EXPECT_EQ(full->material_db_name, u"Library");
  EXPECT_EQ(full->mv_id, 100);
  EXPECT_DOUBLE_EQ(t.GetMaterialDensity(material.id), 7.85);
  EXPECT_EQ(t.GetMaterialId(material), material.id);
  // The specific id belongs to the library material, which is a row of its own apart from the
  // Material row.
  EXPECT_EQ(t.GetSpecificId(material), Int(db, "SELECT specific_id FROM Material;"));
  // The class can be found within a named library or by its name alone; with one library both give
  // the same id.
  const int32_t classId = t.GetMaterialClassIdInDatabase(u"Library", u"Steel");
  EXPECT_NE(classId, 0);
  EXPECT_EQ(t.GetMaterialClassId(u"Steel"), classId);
  EXPECT_EQ(t.GetMaterialIdByName(u"Steel", u"S1020 bright"), material.id);
  auto ids = t.GetMaterialIds(u"Library", u"Steel", u"Steel 1020");
  EXPECT_EQ(*ids, std::make_pair(classId, material.id));
  // The pair holds the class id and the material id. A name without a match gives two zeros and
  // not a null pointer.
  EXPECT_EQ(*t.GetMaterialIds(u"Library", u"Steel", u"Nothing"), std::make_pair(0, 0));
  EXPECT_EQ(*t.GetMaterialClassAndDatabase(classId), std::make_pair(CString(u"Steel"), CString(u"Library")));
  EXPECT_TRUE(t.MaterialNameExists(u"S1020 bright"));
  // After the update only the new name counts as taken.
  EXPECT_FALSE(t.MaterialNameExists(u"S1020 block"));
  auto row = t.GetMaterial(material.id);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name, u"S1020 bright");
  EXPECT_EQ(t.GetMaterial(999), nullptr);

  // Names from outside are values, never SQL.
  mvmMaterialFullInfo odd = LibraryMaterial(u"Lib'; DROP TABLE Material; --", u"Cl\"ass", u"50% _off'");
  t.SetMaterial(odd, 0, 1);
  // Quotes and the semicolon would break a statement built from text, and % and _ would act as
  // wildcards in a LIKE comparison. The exact row is still found.
  EXPECT_EQ(t.GetMaterialIds(u"Lib'; DROP TABLE Material; --", u"Cl\"ass", u"50% _off'")->second, odd.id);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Material;"), 2);
}

TEST(MachiningTemplate, RepointingAMaterialCleansUpItsOldLibraryMaterial) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  // These rows occupy library ids 1 and 2, so the libraries that SetMaterial creates below get
  // other ids.
  Exec(db, "INSERT INTO MaterialDb VALUES ( 1, 'Library 1' ); INSERT INTO MaterialDb VALUES ( 2, 'Library 2' );");
  mvmMaterialFullInfo material = LibraryMaterial(u"Library 9", u"Brass", u"CuZn37", u"Brass block");
  t.SetMaterial(material, 0, 1);
  const std::string oldSpecific = std::to_string(Int(db, "SELECT specific_id FROM Material;"));
  // The casting row gives the old library material a second user besides the Material row that is
  // about to leave it.
  Exec(db, "INSERT INTO CastingMaterial VALUES ( " + oldSpecific + ", 'cast brass', 1 );");

  // D still has a casting row: it stays.
  mvmMaterialFullInfo moved = material;
  moved.specific_name = u"CuZn39";
  // Changing the specific name points the Material row at another library material. The old one is
  // kept only because the casting row still refers to it.
  t.SetMaterial(moved, material.id, 1);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Specific WHERE id = " + oldSpecific + ";"), 1);

  // Without any other user the old library material goes, and its class and library once empty.
  mvmMaterialFullInfo alone = LibraryMaterial(u"Library 11", u"Bronze", u"CuSn8", u"Bronze block");
  t.SetMaterial(alone, 0, 1);
  // The largest specific_id belongs to the material inserted last: CuZn37, CuZn39 and CuSn8 were
  // created in that order.
  const std::string aloneSpecific = std::to_string(Int(db, "SELECT max(specific_id) FROM Material;"));
  mvmMaterialFullInfo elsewhere = alone;
  elsewhere.material_db_name = u"Library 12";
  elsewhere.general_name = u"Tin bronze";
  // Library and class change while the specific name stays CuSn8. The same name under another
  // class is a different library material, so the old one loses its last user.
  t.SetMaterial(elsewhere, alone.id, 1);
  EXPECT_EQ(elsewhere.id, alone.id);
  // The clean-up works its way upwards: the library material first, then its class because nothing
  // else is in it, then the library for the same reason.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Specific WHERE id = " + aloneSpecific + ";"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM General WHERE name = 'Bronze';"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM MaterialDb WHERE name = 'Library 11';"), 0);
  // The join follows the Material row up through library material and class to the library, which
  // shows that the kept id now hangs under the new one.
  EXPECT_EQ(Text(db, "SELECT D.name FROM Material AS M JOIN Specific AS S ON S.id = M.specific_id JOIN General AS G "
                     "ON G.id = S.general_id JOIN MaterialDb AS D ON D.id = G.material_db_id WHERE M.id = " +
                         std::to_string(alone.id) + ";"),
            "Library 12");
}

// The import through the view and the material row are both recorded, so an action undoes and redoes whole.
TEST(MachiningTemplate, NewMaterialIsUndoneAndRedoneWithItsLibraryMaterial) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  mvmMaterialFullInfo material = LibraryMaterial(u"Library", u"Steel", u"Steel 1020", u"S1020 block");
  t.SetMaterial(material, 0, 1);
  // The point closes the insert as a step, so the Undo covers the library, class, library material
  // and Material row together.
  t.PushUndoPoint();
  t.Undo();
  // Counts can't be negative, so a sum of zero proves that all four tables are empty.
  EXPECT_EQ(Int(db, "SELECT (SELECT count(*) FROM Material) + (SELECT count(*) FROM Specific) + "
                    "(SELECT count(*) FROM General) + (SELECT count(*) FROM MaterialDb);"),
            0);
  t.Redo();
  // material.id was assigned before the Undo, so Redo has to bring the row back under the same id.
  EXPECT_EQ(t.GetMaterialId(material), material.id);
  EXPECT_EQ(t.GetMaterialFull(material.id)->name, u"S1020 block");
}

TEST(MachiningTemplate, SetMaterialOfADirectKindWritesNoMaterialRow) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  mvmMaterialFullInfo plastic = LibraryMaterial(u"Library", u"Plastics", u"ABS");
  // Kind 4 refers to the library material directly. The call still stores library, class and
  // specific, but the result comes back in specific_id while id stays 0.
  t.SetMaterial(plastic, 0, 4);
  EXPECT_EQ(plastic.id, 0);
  EXPECT_EQ(plastic.specific_id, Int(db, "SELECT id FROM Specific WHERE name = 'ABS';"));
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Material;"), 0);
}

TEST(MachiningTemplate, MaterialListsAndTestsByKind) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  // The inserts through the view create the library materials in this order: Brass 1, Steel 1020
  // 2, ABS 3. The rows after them use those ids: two Material rows share the steel, the plastic
  // row uses ABS and the bar uses Brass.
  Exec(db,
       "INSERT INTO MaterialDb VALUES ( 1, 'Library 1' ); INSERT INTO MaterialDb VALUES ( 2, 'Library 2' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'Brass', 301, 8.5, 'Copper', 'Library 3' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'Steel 1020', 101, 7.85, 'Steel', 'Library 1' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'ABS', 201, 1.05, 'Plastics', 'Library 2' );"
       "INSERT INTO Material VALUES ( 1, 2, 'Steel plate' ); INSERT INTO Material VALUES ( 2, 2, 'Steel bright' );"
       "INSERT INTO Plate VALUES ( 1, 2, 1, 10 ); INSERT INTO Thickness VALUES ( 1, 3.0 );"
       "INSERT INTO Block VALUES ( 2, 1, 5 );"
       "INSERT INTO PlasticMaterial VALUES ( 3, 'ABS natural', 4.0 );"
       "INSERT INTO Bar VALUES ( 1, 'Brass hex', 4, 'DIN', 'Hex', '17', 2, 3000, 9 );");
  auto classes = t.GetMaterialClasses();
  // The class from the second library comes last, although its id is lower than that of the third
  // library.
  EXPECT_EQ(NamesOf(*classes), (std::vector<CString>{u"Steel", u"Copper", u"Plastics"}));

  EXPECT_TRUE(t.MaterialOfTypeExists(1, 1));  // only a plate
  // What an id means depends on the kind. For kind 1 it is a Material id, and there is no Material
  // 3. For kinds 3 and 4 it is a library material id, so the same 3 is found as ABS just below.
  EXPECT_FALSE(t.MaterialOfTypeExists(3, 1));
  EXPECT_TRUE(t.MaterialOfTypeExists(3, 4));
  EXPECT_TRUE(t.MaterialOfTypeExists(1, 3));
  EXPECT_TRUE(t.CustomMaterialOfTypeExists(3, u"ABS natural", 4));
  // The comparison uses the plastic's own name, "ABS natural", so the name of its library material
  // does not match. Kind 1 finds nothing either, because the name belongs to a plastic row.
  EXPECT_FALSE(t.CustomMaterialOfTypeExists(3, u"ABS", 4));
  EXPECT_FALSE(t.CustomMaterialOfTypeExists(3, u"ABS natural", 1));

  const int steel = t.GetMaterialClassId(u"Steel");
  EXPECT_EQ(NamesOf(*t.GetMaterialClassesOfType(1)), std::vector<CString>{u"Steel"});
  auto ofClass = NamesOf(*t.GetMaterialsOfClassAndType(steel, 1));
  // The order within the class is not part of this check, so the names are sorted before they are
  // compared.
  std::sort(ofClass.begin(), ofClass.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  EXPECT_EQ(ofClass, (std::vector<CString>{u"Steel bright", u"Steel plate"}));
  // A library material once per machining material that uses it.
  EXPECT_EQ(NamesOf(*t.GetSpecificsOfClassAndType(steel, 1)), (std::vector<CString>{u"Steel 1020", u"Steel 1020"}));
  EXPECT_EQ(NamesOf(*t.GetMaterialClassesOfType(4)), std::vector<CString>{u"Plastics"});
  // For kind 4 the list shows the plastic row's own name. For kind 3, below, it shows the library
  // material's name "Brass" and not the bar's "Brass hex".
  EXPECT_EQ(NamesOf(*t.GetMaterialsOfClassAndType(t.GetMaterialClassId(u"Plastics"), 4)),
            std::vector<CString>{u"ABS natural"});
  EXPECT_EQ(NamesOf(*t.GetMaterialClassesOfType(3)), std::vector<CString>{u"Copper"});
  EXPECT_EQ(NamesOf(*t.GetMaterialsOfClassAndType(t.GetMaterialClassId(u"Copper"), 3)), std::vector<CString>{u"Brass"});
  // Without a kind the library material is listed once, however many machining materials use it.
  EXPECT_EQ(NamesOf(*t.GetSpecificsOfClass(steel)), std::vector<CString>{u"Steel 1020"});

  auto plastic = t.GetMaterialFullOfType(3, 4);
  ASSERT_NE(plastic, nullptr);
  EXPECT_EQ(plastic->name, u"ABS natural");
  EXPECT_EQ(plastic->general_name, u"Plastics");
  EXPECT_EQ(t.GetMaterialFullOfType(1, 1)->name, u"Steel plate");
  // For kind 4 the second id of the pair is that of the library material, 3 for ABS, because there
  // is no Material row behind it.
  EXPECT_EQ(*t.GetMaterialIdsOfType(4, u"Library 2", u"Plastics", u"ABS"), std::make_pair(t.GetMaterialClassId(u"Plastics"), 3));

  // Code 2 and other codes are no material kind.
  for (int kind : {2, 7, 0}) {
    SCOPED_TRACE(kind);
    // For these codes the call returns a null reader, not an empty one, so callers have to test
    // the pointer before reading.
    EXPECT_EQ(t.GetMaterialClassesOfType(kind), nullptr);
    EXPECT_EQ(t.GetMaterialsOfClassAndType(steel, kind), nullptr);
    EXPECT_EQ(t.GetSpecificsOfClassAndType(steel, kind), nullptr);
    EXPECT_EQ(t.GetMaterialFullOfType(1, kind), nullptr);
    EXPECT_FALSE(t.MaterialOfTypeExists(1, kind));
    // Unlike the readers, this call still returns a pair for an unknown kind, with both ids zero.
    EXPECT_EQ(*t.GetMaterialIdsOfType(kind, u"Library 1", u"Steel", u"Steel 1020"), std::make_pair(0, 0));
  }
  EXPECT_EQ(t.GetMaterialFullOfType(0, 1), nullptr);

  // Deleting the material also removes the plate that was made of it.
  t.DeleteMaterial(1);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Plate;"), 0);
}

// A page listing every class reads the kind's specifics once: per class they must come as the class's own
// query gives them, whatever order the rows were stored in.
TEST(MachiningTemplate, SpecificsOfTypeAreEachClasssSpecificsInItsOrder) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  // The rows are mixed up on purpose: iron and aluminium alternate, the casting rows are stored in
  // the order 3, 2, 1, 4, 1, and Grey iron has two of them. A query that merely returned the order
  // of storage would show up as a difference.
  Exec(db,
       "INSERT INTO MaterialDb VALUES ( 1, 'Library 1' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'Grey iron', 101, 7.2, 'Iron', 'Library 1' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'AlSi10', 201, 2.7, 'Aluminium', 'Library 1' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'Ductile iron', 102, 7.1, 'Iron', 'Library 1' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'AlSi12', 202, 2.65, 'Aluminium', 'Library 1' );"
       "INSERT INTO CastingMaterial VALUES ( 3, 'Ductile', 2.0 ); INSERT INTO CastingMaterial VALUES ( 2, 'Si10', 3.0 );"
       "INSERT INTO CastingMaterial VALUES ( 1, 'Grey', 1.0 ); INSERT INTO CastingMaterial VALUES ( 4, 'Si12', 3.5 );"
       "INSERT INTO CastingMaterial VALUES ( 1, 'Grey fine', 1.2 ); INSERT INTO PlasticMaterial VALUES ( 2, 'x', 1.0 );"
       "INSERT INTO Material VALUES ( 1, 4, 'Plate Si12' ); INSERT INTO Material VALUES ( 2, 1, 'Block grey' );");
  for (int kind : {1, 4, 5, 6}) {
    SCOPED_TRACE(kind);
    // Rows are grouped by their first field, the class id. Within a class they keep the order in
    // which the reader gave them, which is what the comparison below is about.
    std::map<int32_t, std::vector<std::pair<int32_t, CString>>> byClass;
    auto all = t.GetSpecificsOfType(kind);
    ASSERT_NE(all, nullptr);
    while (auto row = all->GetNext()) byClass[std::get<0>(*row)].emplace_back(std::get<1>(*row), std::get<2>(*row));
    for (const CString& name : {CString(u"Iron"), CString(u"Aluminium")}) {
      const int32_t classId = t.GetMaterialClassId(name);
      std::vector<std::pair<int32_t, CString>> own;
      // The expected list is the per-class query itself and not a written-out one, so the two
      // calls can't drift apart unnoticed.
      for (auto reader = t.GetSpecificsOfClassAndType(classId, kind); auto row = reader->GetNext();) own.push_back(*row);
      // Looking up a class without rows creates an empty list. For kind 4 the single plastic row
      // is an aluminium alloy, so Iron compares empty with empty.
      EXPECT_EQ(byClass[classId], own) << name;
    }
  }
  // Kind 3 has a class list in GetMaterialClassesOfType but no list here, and answers null just
  // like the unknown kind 2.
  EXPECT_EQ(t.GetSpecificsOfType(3), nullptr);
  EXPECT_EQ(t.GetSpecificsOfType(2), nullptr);
}

// --- custom operations, setup costs and rules ---

TEST(MachiningTemplate, CustomOperationsAreInsertedReplacedAndFoundByName) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  CustomOperationInfo op;
  // The trailing space is deliberate; it separates the exact name lookups from the trimmed ones
  // further down.
  op.name = u"Deburr ";
  op.type = 7;
  op.cost = 3.5;
  op.setup_cost = 1.0;
  op.setup_distribution = 2;
  op.always_include = true;
  op.unit_type = 11;
  op.material_class = u"12";
  t.SetCustomOperation(op);
  ASSERT_NE(op.id, 0);
  op.cost = 4.0;
  // op carries the id from the first call, so this replaces the row and does not add a second one.
  t.SetCustomOperation(op);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CustomOperation;"), 1);
  auto read = t.GetCustomOperation(op.id);
  ASSERT_NE(read, nullptr);
  EXPECT_DOUBLE_EQ(read->cost, 4.0);
  EXPECT_EQ(read->unit_type, 11);
  EXPECT_EQ(read->setup_distribution, 2);
  EXPECT_TRUE(read->always_include);
  EXPECT_EQ(read->material_class, u"12");
  // The record holds the class as text, but the column stores a number, so "12" goes in as an
  // integer and is turned back into text when read.
  EXPECT_EQ(Text(db, "SELECT typeof(material_class) FROM CustomOperation;"), "integer");
  CString materialClass = u"unchanged";
  // When no operation has the name, the output argument is left as it was. Callers that pass a
  // variable in keep their own starting value.
  t.GetCustomOperationMaterialClass(u"Nothing", materialClass);
  EXPECT_EQ(materialClass, u"unchanged");
  t.GetCustomOperationMaterialClass(u"Deburr ", materialClass);
  EXPECT_EQ(materialClass, u"12");
  EXPECT_EQ(t.GetCustomOperationId(u"Deburr "), op.id);
  // This lookup compares the full stored name including its space, so "Deburr" is not found here
  // although CustomOperationNameExists accepts it below.
  EXPECT_EQ(t.GetCustomOperationId(u"Deburr"), 0);

  // The stored name is trimmed, the given one is not.
  EXPECT_TRUE(t.CustomOperationNameExists(u"Deburr"));
  EXPECT_FALSE(t.CustomOperationNameExists(u" Deburr"));
  // Setup costs and operations share one table, so the name of an operation of type 7 counts as
  // taken for a setup cost too.
  EXPECT_TRUE(t.SetupCostNameExists(u"Deburr"));

  CustomOperationInfo missing;  // a NULL name breaks NOT NULL: nothing written, nothing recorded
  missing.type = 1;
  // The savepoint lets the test see the effect of the delete and then put the row back underneath
  // the template.
  Exec(db, "SAVEPOINT probe;");
  const int32_t before = static_cast<int32_t>(ReadAll(*t.GetAllCustomOperations()).size());
  t.DeleteCustomOperation(op.id);
  EXPECT_EQ(ReadAll(*t.GetAllCustomOperations()).size(), static_cast<size_t>(before - 1));
  // ROLLBACK TO undoes the work but leaves the savepoint open in SQLite, hence the RELEASE after
  // it.
  Exec(db, "ROLLBACK TO probe; RELEASE probe;");
}

TEST(MachiningTemplate, SetupCostsAreCustomOperationsOfTypeZero) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  SetupCostInfo setup;
  setup.name = u"Fixture";
  setup.setup_cost = 25.0;
  setup.setup_distribution = 1;
  setup.always_include = true;
  t.SetSetupCost(setup);
  ASSERT_NE(setup.id, 0);
  // A setup cost is stored with type 0, cost 0.0 and no unit. ifnull is needed because joining
  // text with NULL would make the whole result NULL.
  EXPECT_EQ(Text(db, "SELECT type || ':' || cost || ':' || ifnull(unit_type, 'null') FROM CustomOperation;"),
            "0:0.0:null");
  CustomOperationInfo plain;
  plain.name = u"Paint";
  plain.type = 2;
  plain.cost = 0.0;
  t.SetCustomOperation(plain);
  CustomOperationInfo withdrawn;
  withdrawn.name = u"Old";
  withdrawn.type = 2;
  // The negative cost keeps this operation out of the list of setup costs below.
  withdrawn.cost = -1.0;
  t.SetCustomOperation(withdrawn);

  // Every operation whose cost is not negative, the ordinary ones with a zero setup cost included.
  auto setups = ReadAll(*t.GetSetupCosts());
  // Of the three stored operations, Fixture and Paint both have cost 0.0 and are listed; Old with
  // -1.0 is not.
  ASSERT_EQ(setups.size(), 2u);
  EXPECT_EQ(setups[0].name, u"Fixture");
  EXPECT_DOUBLE_EQ(setups[0].setup_cost, 25.0);
  EXPECT_EQ(setups[0].setup_distribution, 1);
  EXPECT_TRUE(setups[0].always_include);
  EXPECT_EQ(setups[1].name, u"Paint");
  EXPECT_EQ(t.GetSetupCost(setup.id)->name, u"Fixture");
  EXPECT_EQ(t.GetSetupCost(999), nullptr);
  t.DeleteSetupCost(setup.id);
  EXPECT_EQ(t.GetSetupCost(setup.id), nullptr);
}

// The costing reads the settings row, machines and rules of a structure on every run through statements
// the template keeps: each call sees its own values and the rows as they are now, not what an earlier call
// bound or read, also while an earlier reader of the same statement is still open.
TEST(MachiningTemplate, KeptReadsAnswerEachCallAfresh) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  // The last value of each record is the structure that the queries filter on: 3 for the first
  // rule, 4 for the second.
  mvcRuleStructureInfo a{0, u"Thin walls", 1, 3};
  mvcRuleStructureInfo b{0, u"Deep pockets", 2, 4};
  t.SetRule(a);
  t.SetRule(b);

  // Structure 4 is asked for before 3, so a value left over from the first call would return the
  // wrong rule in the second.
  EXPECT_EQ(ReadAll(*t.GetRuleIdsOfStructure(4)), std::vector<int32_t>{b.id});
  EXPECT_EQ(ReadAll(*t.GetRuleIdsOfStructure(3)), std::vector<int32_t>{a.id});
  // Structure 0 means all rules for the id list but matches nothing for the full rows below. The
  // two calls must not be treated alike.
  EXPECT_EQ(ReadAll(*t.GetRuleIdsOfStructure(0)).size(), 2u);
  ASSERT_EQ(ReadAll(*t.GetRulesOfStructure(3)).size(), 1u);
  EXPECT_TRUE(ReadAll(*t.GetRulesOfStructure(0)).empty());  // not structure 3 bound before
  {
    mvmReader<mvcRuleStructureInfo> open = t.GetRulesOfStructure(3);
    // The first reader has delivered its one row and stays open while the same query runs for
    // structure 4.
    ASSERT_TRUE(open->GetNext());
    auto other = ReadAll(*t.GetRulesOfStructure(4));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].name, u"Deep pockets");
    // The open reader ends after its own single row. It neither starts again nor continues with
    // the row of the other structure.
    EXPECT_FALSE(open->GetNext());
  }
  mvcRuleStructureInfo c{0, u"Long reach", 3, 4};
  t.SetRule(c);
  // The same read returned only the second rule before, so it must not answer from an earlier
  // result.
  EXPECT_EQ(ReadAll(*t.GetRuleIdsOfStructure(4)), (std::vector<int32_t>{b.id, c.id}));

  mvmMachineInfo machine;
  machine.operation_type = 7;
  machine.name = u"Drill press";
  t.SetMachine(machine);
  ASSERT_NE(machine.id, 0);
  EXPECT_EQ(t.GetMachine(machine.id)->name, u"Drill press");
  EXPECT_EQ(t.GetMachine(machine.id + 100), nullptr);
  machine.name = u"Column drill";
  // The id is set, so this renames the stored machine. The read after it must show the new name
  // although the same id was read just before.
  t.SetMachine(machine);
  EXPECT_EQ(t.GetMachine(machine.id)->name, u"Column drill");

  std::unique_ptr<mvmTemplateInfo> info = t.GetTemplateInfo();
  ASSERT_TRUE(info);
  mvmTemplateInfo changed = *info;
  // Flipping the units makes sure that the value written differs from the stored one, whatever a
  // new template starts with.
  changed.units = info->units == 1 ? 0 : 1;
  t.SetTemplateInfo(changed);
  EXPECT_EQ(t.GetTemplateInfo()->units, changed.units);
}

// A costing holds a template read in place in one read: the file's shared lock is taken once, and released at
// the end so that an editor can save. An edited template's working copy keeps its own transaction.
TEST(MachiningTemplate, ReadSnapshotHoldsAFileReadInPlaceUntilItEnds) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"rates.mrvctm");
  {
    // The inner block ends the creating template before the file is opened again, so none of its
    // connections is left to affect the locks checked below.
    MachiningTemplate created(nullptr);
    mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = u"Drill press";
    created.SetMachine(machine);
    ASSERT_NE(created.SaveAs(path, false, true), nullptr);
  }
  MachiningTemplate opened(nullptr, path, OpenRead);
  sqlite3* reading = opened.Frame().Working();
  sqlite3* editor = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.ToUtf8().c_str(), &editor, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The editor is a separate connection to the same file. Each save that succeeds adds one plus
  // sign to the machine name, so the name later shows how many went through.
  auto save = [&] { return sqlite3_exec(editor, "UPDATE Machine SET name = name || '+';", nullptr, nullptr, nullptr); };

  EXPECT_TRUE(opened.BeginReadSnapshot());
  // The return value says whether this call started the snapshot. A nested caller gets false and
  // must not end it, so one EndReadSnapshot is enough below.
  EXPECT_FALSE(opened.BeginReadSnapshot()) << "the second begin leaves the end to the first";
  // SQLite switches autocommit off while a transaction is open, so this shows that the snapshot is
  // one.
  EXPECT_FALSE(sqlite3_get_autocommit(reading));
  // A deferred SQLite transaction takes its shared lock with its first read, so reading here makes
  // sure the lock is held before the editor tries to save.
  ASSERT_EQ(ReadAll(*opened.GetMachines()).size(), 1u);
  // The editor has no busy timeout, so SQLite reports the conflict at once and does not wait.
  EXPECT_EQ(save(), SQLITE_BUSY);
  opened.EndReadSnapshot();
  EXPECT_TRUE(sqlite3_get_autocommit(reading));
  EXPECT_EQ(save(), SQLITE_OK);
  // There is one plus sign and not two: the refused save left no trace. The reader also sees the
  // new name, so it is no longer held to the old state.
  EXPECT_EQ(ReadAll(*opened.GetMachines()).front().name, u"Drill press+");
  sqlite3_close(editor);

  MachiningTemplate edited(nullptr, path, OpenEdit);
  mvmMachineInfo added;
  added.operation_type = 7;
  added.name = u"Mill";
  edited.PushUndoPoint();
  edited.SetMachine(added);
  EXPECT_FALSE(edited.BeginReadSnapshot()) << "a working copy is inside its savepoint already";
  // This edited template never started a snapshot, so ending one must not close the transaction
  // that its undo steps depend on.
  edited.EndReadSnapshot();
  EXPECT_FALSE(sqlite3_get_autocommit(edited.Frame().Working()));
  // Undo also takes back a change that no later undo point has closed, so just the machine from
  // the file is left.
  edited.Undo();
  EXPECT_EQ(ReadAll(*edited.GetMachines()).size(), 1u);
}

TEST(MachiningTemplate, RulesAndTheirParameters) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  // With no rules there is none without parameters, so the answer is true.
  EXPECT_TRUE(t.AllRulesHaveParameters());  // no rules at all

  mvcRuleStructureInfo a{0, u"Thin walls", 1, 3};
  mvcRuleStructureInfo b{0, u"Deep pockets", 2, 4};
  t.SetRule(a);
  t.SetRule(b);
  ASSERT_NE(a.id, 0);
  ASSERT_NE(b.id, a.id);
  EXPECT_FALSE(t.AllRulesHaveParameters());
  mvcRuleStructureInfo duplicate{0, u"Thin walls", 9, 9};
  // The structure differs, so the name alone causes the refusal. The record's id stays 0, and a
  // caller can't mistake it for a stored rule.
  EXPECT_THROW(t.SetRule(duplicate), TemplateErrorException);
  EXPECT_EQ(duplicate.id, 0);

  EXPECT_EQ(ReadAll(*t.GetRuleIdsOfStructure(0)).size(), 2u);
  EXPECT_EQ(ReadAll(*t.GetRuleIdsOfStructure(4)), std::vector<int32_t>{b.id});
  EXPECT_TRUE(ReadAll(*t.GetRulesOfStructure(0)).empty());
  auto ofStructure = ReadAll(*t.GetRulesOfStructure(3));
  ASSERT_EQ(ofStructure.size(), 1u);
  EXPECT_EQ(ofStructure[0].name, u"Thin walls");
  EXPECT_EQ(ReadAll(*t.GetRules()).size(), 2u);
  EXPECT_EQ(t.GetRuleId(b), b.id);
  EXPECT_EQ(t.GetRuleName(b.id), u"Deep pockets");
  // An unknown rule has an empty name here and structure 0 below, and neither call throws.
  EXPECT_EQ(t.GetRuleName(999), u"");
  EXPECT_EQ(t.GetRuleStructure(a.id), 3);
  EXPECT_EQ(t.GetRuleStructure(0), 0);
  EXPECT_TRUE(t.RuleExists(a));
  EXPECT_TRUE(t.RuleNameExists(u"Deep pockets"));
  // Rule names are compared with regard to upper and lower case.
  EXPECT_FALSE(t.RuleNameExists(u"deep pockets"));

  mvcRuleParametersInfo p;
  // A parameter belongs to its rule through RuleID, so the rule has to be stored first to have an
  // id.
  p.RuleID = a.id;
  p.ParameterNumber = 1;
  p.ParameterNames = u"thickness";
  p.ParameterType = 2;
  p.ParameterValues = u"1.5";
  t.SetRuleParameter(p);
  t.SetRuleParameter(mvcRuleParametersInfo{0, b.id, 1, u"depth", 2, u"30"});
  // One parameter for each of the two rules is enough to turn the answer from false to true.
  EXPECT_TRUE(t.AllRulesHaveParameters());
  auto read = t.GetRuleParameters(a.id);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->RuleID, a.id);
  EXPECT_EQ(read->ParameterNames, u"thickness");
  EXPECT_EQ(read->ParameterValues, u"1.5");
  read->ParameterValues = u"2.0";
  // The record that was read carries its own id, so writing it back updates the parameter and does
  // not add another.
  t.SetRuleParameter(*read);
  EXPECT_EQ(t.GetRuleParameters(a.id)->ParameterValues, u"2.0");
  // The read's statement is kept between calls: no value of the call before answers for rule 0.
  EXPECT_EQ(t.GetRuleParameters(0), nullptr);
  EXPECT_EQ(t.GetRuleParameters(b.id)->ParameterNames, u"depth");

  t.DeleteRule(a.id);
  EXPECT_EQ(t.GetRuleParameters(a.id), nullptr);
  // Deleting the rule takes its parameter along; the one left belongs to the second rule.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM RuleParameters;"), 1);
  // This removes the parameters alone. The rule itself stays, and its name "Deep pockets" is still
  // stored when the names are listed below.
  t.DeleteRuleParameters(b.id);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM RuleParameters;"), 0);

  for (const char16_t* name : {u"Deep pockets 2", u"Deep pockets!", u"deep pockets 1", u"Deep pockets 1"}) {
    mvcRuleStructureInfo copy{0, name, 2, 4};
    t.SetRule(copy);
  }
  // Names count when they are the stem, a space and a number, with matching case. That leaves out
  // "Deep pockets" itself, "Deep pockets!" and "deep pockets 1". The rule ending in 2 was stored
  // before the one ending in 1, so the result is sorted.
  EXPECT_EQ(t.GetRuleNamesOfStem(u"Deep pockets"), (std::vector<CString>{u"Deep pockets 1", u"Deep pockets 2"}));
}

// --- end cuts ---

TEST(MachiningTemplate, EndCutMachinesAndCosts) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  Exec(db,
       "INSERT INTO MaterialView VALUES ( NULL, 'Steel 1020', 101, 7.85, 'Steel', 'Library' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'Brass', 301, 8.5, 'Copper', 'Library' );"
       "INSERT INTO MaterialView VALUES ( NULL, 'Alu 6061', 401, 2.7, 'Aluminium', 'Library' );");
  const int steel = Int(db, "SELECT id FROM Specific WHERE name = 'Steel 1020';");
  const int brass = Int(db, "SELECT id FROM Specific WHERE name = 'Brass';");
  const int alu = Int(db, "SELECT id FROM Specific WHERE name = 'Alu 6061';");

  mvmCutMachineInfo saw;
  // The spaces around the name are kept in the row, as the cost table shows later, while the test
  // for a taken name ignores them.
  saw.name = u" Band saw ";
  saw.machine_cost = 30;
  saw.labor_cost = 25;
  saw.setup_time = 10;
  saw.load_unload_time = 2;
  t.SetEndCutMachine(saw);
  ASSERT_NE(saw.id, 0);
  // Both times were given as whole numbers and are stored as real ones, hence the decimals.
  EXPECT_EQ(Text(db, "SELECT setup_time || ':' || load_unload_time FROM EndCutMachine;"), "10.0:2.0");
  auto readSaw = t.GetEndCutMachine(saw.id);
  ASSERT_NE(readSaw, nullptr);
  EXPECT_DOUBLE_EQ(readSaw->setup_time, 10);
  EXPECT_DOUBLE_EQ(readSaw->load_unload_time, 2);
  // saw never sets this field, so 2 is the value a machine has when nothing else is given.
  EXPECT_EQ(readSaw->setup_distribution, 2);
  EXPECT_TRUE(t.EndCutMachineNameExists(u"Band saw"));
  mvmCutMachineInfo cold;
  cold.name = u"Cold saw";
  t.SetEndCutMachine(cold);
  EXPECT_EQ(ReadAll(*t.GetEndCutMachines()).size(), 2u);

  // Stores one cost row and returns the id that the write put into the record.
  auto cost = [&](int specific, int machine, double speed) {
    mvmEndCutOperationCostFullInfo row;
    row.specific_id = specific;
    row.machine_id = machine;
    row.surface_speed = speed;
    t.SetEndCutOperationCost(row);
    return row.id;
  };
  const int32_t steelSaw = cost(steel, saw.id, 120.0);
  cost(brass, saw.id, 200.0);
  cost(alu, cold.id, 400.0);
  // This row is the fourth one stored, so its id is steelSaw + 3, which the checks below use to
  // reach it.
  cost(steel, 77, 90.0);  // a machine that does not exist

  // Every listed row joins its machine; sorted by class, then library material.
  auto table = ReadAll(*t.GetEndCutOperationCostTable(0, 0, 0));
  // Four rows are stored, but the one with machine 77 finds no machine to join and is left out.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].general_name, u"Aluminium");
  EXPECT_EQ(table[1].general_name, u"Copper");
  EXPECT_EQ(table[2].specific_name, u"Steel 1020");
  EXPECT_EQ(table[2].machine_name, u" Band saw ");
  EXPECT_EQ(table[2].specific_id, steel);
  EXPECT_EQ(table[2].machine_id, saw.id);
  EXPECT_DOUBLE_EQ(table[2].surface_speed, 120.0);
  // The filters are class, library material and machine, where 0 means any. The saw is used for
  // steel and brass, which gives two rows.
  EXPECT_EQ(ReadAll(*t.GetEndCutOperationCostTable(0, 0, saw.id)).size(), 2u);
  EXPECT_EQ(ReadAll(*t.GetEndCutOperationCostTable(0, brass, 0)).size(), 1u);

  auto full = t.GetEndCutOperationCostFull(steelSaw);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->machine_name, u" Band saw ");
  EXPECT_EQ(t.GetEndCutOperationCostFull(steelSaw + 3), nullptr);  // its machine is missing
  // This call takes the machine first and the library material second, whereas
  // EndCutOperationCostExists and EndCutOperationCostRowExists take them the other way round. Both
  // are plain integers, so a swap would compile.
  auto plain = t.GetEndCutOperationCost(saw.id, steel);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->id, steelSaw);
  EXPECT_EQ(t.GetEndCutOperationCostOfMaterial(alu)->id_machine, cold.id);
  EXPECT_EQ(t.GetEndCutOperationCost(cold.id, steel), nullptr);

  // Speeds are compared with a tolerance: a difference of 0.00005 still matches the stored 120.0,
  // a difference of 0.0002 does not.
  EXPECT_TRUE(t.EndCutOperationCostRowExists(steel, saw.id, 120.00005));
  EXPECT_FALSE(t.EndCutOperationCostRowExists(steel, saw.id, 120.0002));
  // Zeros match any material and any machine, so the brass row answers for 200.0.
  EXPECT_TRUE(t.EndCutOperationCostRowExists(0, 0, 200.0));
  EXPECT_TRUE(t.EndCutOperationCostExists(steel, 0));
  EXPECT_FALSE(t.EndCutOperationCostExists(alu, saw.id));

  EXPECT_EQ(NamesOf(*t.GetEndCutMaterialClasses()).size(), 3u);
  // Steel 1020 has two cost rows, one of them on the machine that does not exist. The list has one
  // entry per row, so the name appears twice.
  EXPECT_EQ(NamesOf(*t.GetEndCutSpecificsOfClass(t.GetMaterialClassId(u"Steel"))),
            (std::vector<CString>{u"Steel 1020", u"Steel 1020"}));

  t.SetEndCutDefaultMachineId(saw.id);
  t.DeleteEndCutMachine(saw.id);
  // Deleting the machine also removes the costs that were entered for it, here those of steel and
  // brass.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM EndCutOperationCost WHERE id_machine = " + std::to_string(saw.id) + ";"), 0);
  // The default is left as it was, so the id it holds may belong to a machine that is no longer
  // stored.
  EXPECT_EQ(t.GetEndCutDefaultMachineId(), saw.id);
  t.DeleteEndCutOperationCost(steelSaw + 3);
  // Of the four rows two went with the saw and one was deleted by its id; the aluminium row on the
  // cold saw remains.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM EndCutOperationCost;"), 1);
}

// --- library features ---

TEST(MachiningTemplate, LibraryFeaturesAndTheirCostTable) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
  // A cost is missing when a pair of material and feature has none. Without materials and features
  // there are no pairs.
  EXPECT_FALSE(t.LibraryFeatureCostMissing(0, 0, 0));  // no materials, no features

  mvmMaterialFullInfo a = LibraryMaterial(u"Library", u"Steel", u"Steel 1020", u"B steel");
  mvmMaterialFullInfo b = LibraryMaterial(u"Library", u"Aluminium", u"Alu 6061", u"A alu");
  t.SetMaterial(a, 0, 1);
  t.SetMaterial(b, 0, 1);
  std::vector<mvmLibraryFeatureNameInfo> features(3);
  // The last name ends in a space, which the name test further down depends on.
  const char16_t* names[] = {u"Slot", u"Pocket", u"Thread "};
  for (int i = 0; i < 3; ++i) {
    features[i].name = names[i];
    features[i].setup_cost = 5.0 * (i + 1);
    features[i].setup_distribution = 2;
    t.SetLibraryFeature(features[i]);
    ASSERT_NE(features[i].id, 0);
  }
  features[1].setup_cost = 12.0;
  // The record has its id by now, so this changes the setup cost of Pocket from 10.0 to 12.0 and
  // the number of features stays at three.
  t.SetLibraryFeature(features[1]);
  EXPECT_EQ(ReadAll(*t.GetLibraryFeatures()).size(), 3u);
  auto pocket = t.GetLibraryFeature(features[1].id);
  ASSERT_NE(pocket, nullptr);
  EXPECT_DOUBLE_EQ(pocket->setup_cost, 12.0);
  EXPECT_EQ(pocket->setup_distribution, 2);
  EXPECT_EQ(Text(db, "SELECT typeof(setup_distribution) FROM LibraryFeature LIMIT 1;"), "integer");
  EXPECT_TRUE(t.LibraryFeatureNameExists(u"Thread"));
  // As with custom operations, the stored name is trimmed for the comparison and the given one is
  // not.
  EXPECT_FALSE(t.LibraryFeatureNameExists(u"Thread "));

  const mvmLibraryFeatureCostId key{a.id, features[0].id};
  // The second argument is the key of the row to replace; a default key asks for an insert. For
  // the write the key and the cost count, while the class and names in between are filled in when
  // the table is read.
  t.SetLibraryFeatureCost(mvmLibraryFeatureCostInfo{key, 0, u"", u"", u"", 7.5}, mvmLibraryFeatureCostId{});
  EXPECT_TRUE(t.LibraryFeatureCostExists(key));
  EXPECT_TRUE(t.MaterialHasLibraryFeatureCosts(a.id));
  EXPECT_FALSE(t.MaterialHasLibraryFeatureCosts(b.id));
  // A library feature cost alone is enough for a material to count as having operation costs.
  EXPECT_TRUE(t.MaterialHasAnyOperationCosts(a.id));
  EXPECT_FALSE(t.MaterialHasAnyOperationCosts(b.id));
  EXPECT_EQ(t.GetLibraryFeatureIdOfMaterial(a.id, u"Slot"), features[0].id);
  EXPECT_EQ(t.GetLibraryFeatureIdOfMaterial(b.id, u"Slot"), 0);

  // Every pair of material and feature, priced or not, by class name then material name.
  auto table = ReadAll(*t.GetLibraryFeatureCostTable(0, 0, 0));
  // Two materials and three features make six rows. Pairs without a stored cost appear with 0.0,
  // so a caller can't tell them from a stored zero by the cost.
  ASSERT_EQ(table.size(), 6u);
  int priced = 0;
  // The comparison adds 1 for each row with a cost, which makes this a count.
  for (const auto& row : table) priced += std::get<5>(row) != 0.0;
  EXPECT_EQ(priced, 1);
  EXPECT_EQ(std::get<2>(table[0]), u"Aluminium");
  EXPECT_EQ(std::get<3>(table[5]), u"B steel");
  EXPECT_EQ(ReadAll(*t.GetLibraryFeatureCostTable(0, a.id, features[0].id)).size(), 1u);
  // Five of the six pairs have no cost yet. With the filter set to the one stored pair, below,
  // nothing is missing.
  EXPECT_TRUE(t.LibraryFeatureCostMissing(0, 0, 0));
  EXPECT_FALSE(t.LibraryFeatureCostMissing(0, a.id, features[0].id));

  // An old key with no row inserts; an existing old key is updated in place; an insert of a stored key fails.
  const mvmLibraryFeatureCostId other{b.id, features[2].id};
  t.SetLibraryFeatureCost(mvmLibraryFeatureCostInfo{other, 0, u"", u"", u"", 3.0}, mvmLibraryFeatureCostId{99, 98});
  EXPECT_EQ(Int(db, "SELECT count(*) FROM LibraryFeatureCost;"), 2);
  const mvmLibraryFeatureCostId moved{a.id, features[1].id};
  // The old key names a stored row, so that row moves from Slot to Pocket and its cost changes
  // from 7.5 to 9.0 in one step.
  t.SetLibraryFeatureCost(mvmLibraryFeatureCostInfo{moved, 0, u"", u"", u"", 9.0}, key);
  EXPECT_FALSE(t.LibraryFeatureCostExists(key));
  // The query names only the material, so it depends on the row having been moved and not copied.
  EXPECT_DOUBLE_EQ(Real(db, "SELECT cost FROM LibraryFeatureCost WHERE id_material = " + std::to_string(a.id) + ";"),
                   9.0);
  // The default old key asks for an insert, and the pair is already stored. The count after it
  // shows that the refused write added nothing.
  EXPECT_THROW(
      t.SetLibraryFeatureCost(mvmLibraryFeatureCostInfo{moved, 0, u"", u"", u"", 1.0}, mvmLibraryFeatureCostId{}),
      TemplateErrorException);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM LibraryFeatureCost;"), 2);

  t.DeleteLibraryFeature(features[1].id);
  // The cost of the deleted feature goes with it; the one left belongs to the other material and
  // the third feature.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM LibraryFeatureCost;"), 1);
  t.SetLibraryFeatureCost(mvmLibraryFeatureCostInfo{key, 0, u"", u"", u"", 7.5}, mvmLibraryFeatureCostId{});
  t.DeleteLibraryFeatureCost(key);
  EXPECT_FALSE(t.LibraryFeatureCostExists(key));
}

// The editor's priced reader against the full cost table it replaces there: the same rows, fields and order
// for every filter, with same-named materials in one class and in two, and costs at and below the limit.
TEST(MachiningTemplate, PricedLibraryFeatureCostsAreThePricedRowsOfTheCostTableInItsOrder) {
  MachiningTemplate tmpl(nullptr);
  MachiningTemplateInterface& t = tmpl;
  // Three materials share the name "Same", two of them in one class. Sorting by class and material
  // name leaves these tied, so both readers must settle the tie in the same way.
  mvmMaterialFullInfo materials[] = {
      LibraryMaterial(u"Library", u"Steel", u"Steel 1045", u"Same"),
      LibraryMaterial(u"Library", u"Aluminium", u"Alu 5083", u"Same"),
      LibraryMaterial(u"Library", u"Steel", u"Steel 1020", u"Same"),
      LibraryMaterial(u"Library", u"Aluminium", u"Alu 6061", u"A alu"),
      LibraryMaterial(u"Library", u"Steel", u"Steel 4140", u"Z steel"),
  };
  for (auto& m : materials) t.SetMaterial(m, 0, 1);
  std::vector<mvmLibraryFeatureNameInfo> features(4);
  const char16_t* names[] = {u"Thread", u"Slot", u"Pocket", u"Bore"};
  for (int i = 0; i < 4; ++i) {
    features[i].name = names[i];
    t.SetLibraryFeature(features[i]);
  }
  // With the limit at 1e-8, three of the six costs count as priced: 2.5, 7.0 and 3.0. The value
  // equal to the limit, 1e-8, does not.
  const double costs[] = {2.5, 0.0, 1e-9, 7.0, 1e-8, 3.0};
  int n = 0;
  for (const auto& m : materials)
    for (const auto& f : features) {
      // n moves on before the skip below, so a skipped pair still uses up its cost.
      const double cost = costs[n++ % 6];
      // n runs from 1 to 20 here, so the pairs with n = 7 and n = 14 get no row.
      if (n % 7 == 0) continue;  // some pairs have no row at all
      t.SetLibraryFeatureCost(mvmLibraryFeatureCostInfo{{m.id, f.id}, 0, u"", u"", u"", cost}, mvmLibraryFeatureCostId{});
    }
  const auto all = ReadAll(*t.GetLibraryFeatureCostTable(0, 0, 0));
  // Five materials and four features give 20 rows, including the two pairs for which nothing was
  // stored.
  ASSERT_EQ(all.size(), 20u);
  // The table is sorted by class name, so its first row belongs to Aluminium and its last to
  // Steel. Together with 0 for any class this covers all the filters.
  const int32_t classIds[] = {0, std::get<1>(all.front()), std::get<1>(all.back())};
  const int32_t materialIds[] = {0, materials[0].id, materials[3].id};
  const int32_t featureIds[] = {0, features[1].id, features[3].id};
  size_t pricedSeen = 0;
  for (int32_t c : classIds)
    for (int32_t m : materialIds)
      for (int32_t f : featureIds) {
        SCOPED_TRACE(testing::Message() << "class " << c << " material " << m << " feature " << f);
        auto expected = ReadAll(*t.GetLibraryFeatureCostTable(c, m, f));
        // Dropping the rows from the full table leaves the others in their order, so comparing by
        // index below checks the order as well. The condition drops a cost that is exactly 1e-8.
        std::erase_if(expected, [](const mvmLibraryFeatureCostInfo& row) { return !(std::get<5>(row) > 1e-8); });
        const auto priced = ReadAll(*t.GetPricedLibraryFeatureCosts(c, m, f, 1e-8));
        // The sizes have to agree before the loop, which uses one index for both lists.
        ASSERT_EQ(priced.size(), expected.size());
        for (size_t i = 0; i < priced.size(); ++i) {
          EXPECT_EQ(std::get<0>(priced[i]).id_material, std::get<0>(expected[i]).id_material) << "row " << i;
          EXPECT_EQ(std::get<0>(priced[i]).id_operation, std::get<0>(expected[i]).id_operation) << "row " << i;
          EXPECT_EQ(std::get<1>(priced[i]), std::get<1>(expected[i]));
          EXPECT_EQ(std::get<2>(priced[i]), std::get<2>(expected[i]));
          EXPECT_EQ(std::get<3>(priced[i]), std::get<3>(expected[i]));
          EXPECT_EQ(std::get<4>(priced[i]), std::get<4>(expected[i]));
          EXPECT_EQ(std::get<5>(priced[i]), std::get<5>(expected[i]));
        }
        // Keeps the count of the run without any filter for the check after the loops.
        if (c == 0 && m == 0 && f == 0) pricedSeen = priced.size();
      }
  // Guards against both lists being empty. Of the 20 pairs ten are due a cost above the limit, at
  // positions 0, 3, 5, 6, 9, 11, 12, 15, 17 and 18. Position 6 is the pair skipped at n = 7, which
  // leaves nine; the one skipped at n = 14 would have had cost 0.0.
  EXPECT_EQ(pricedSeen, 9u);
}

}  // namespace
}  // namespace Weldment
