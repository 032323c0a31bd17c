// The file format of sheet-metal templates: what a new template holds, its cascade triggers, and the
// upgrade of older layouts to the current one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "SheetMetalTestSupport.h"
#include "StoreTestSupport.h"
#include "TemplateErrorException.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;
using sheetmetaltest::Exec;
using sheetmetaltest::QueryDouble;
using sheetmetaltest::QueryInt;
using sheetmetaltest::QueryText;

namespace {

// Pins down the stored layout of sheet-metal templates at version 6. New templates are checked for
// their tables, triggers, view and header row, both in the working database and in a saved file.
// The cascade test loads a fixed set of rows, runs one delete per case and compares the row counts
// of seven tables. The upgrade tests build files of older versions in a scratch folder, open them,
// and check that the working copy has reached version 6 while the file keeps its own. Plain SQL
// looks at the raw rows, and the template's methods show how the same rows read.
const char* const kAllTables[] = {"MaterialDb", "General",        "Specific",          "Material",        "Thickness",
                                  "Operation",  "OperationCost",  "MaterialCost",      "CustomOperation", "SetupCost",
                                  "Template",   "RuleParameters", "RuleStructureTable"};
// A new template must hold exactly these seven triggers. The new-template test also compares the
// total with 7, so a trigger added to the schema needs a change in both places.
const char* const kAllTriggers[] = {"OnInsertIntoMaterialView", "OnMaterialCostRemoved", "OnThicknessRemoved",
                                    "OnMaterialRemoved",        "OnSpecificRemoved",     "OnGeneralRemoved",
                                    "OnOperationRemoved"};

// SQLite cannot bind a table name as a parameter, so the name is joined into the statement. It
// must therefore be a plain identifier, as the names in this file are.
int CountSheetSchemaRows(sqlite3* db, const std::string& table) {
  return QueryInt(db, ("SELECT COUNT(*) FROM " + table + ";").c_str());
}

// The schema is looked up by kind as well as name, so a view would not pass for a table. The name
// must match the stored spelling, since this comparison is case-sensitive.
bool HasObject(sqlite3* db, const char* type, const char* name) {
  return QueryInt(db, (std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = '") + type + "' AND name = '" +
                       name + "';")
                          .c_str()) == 1;
}

// Returns only what the command writes to standard output. The result is empty both when the pipe
// cannot be opened and when nothing is printed, and a caller uses that to detect an absent tool.
std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    // fgets may deliver a long line in several pieces; appending each piece puts it together
    // again.
    char buffer[512];
    while (::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

// Libraries 1, 2, 5; classes Steel (1), Alu (2), Brass (5); four materials; three thicknesses; two
// operations; five price rows and six operation costs.
constexpr const char* kChainFixture = R"sql(
INSERT INTO MaterialDb VALUES ( 1, 'Lib1' ), ( 2, 'Lib2' ), ( 5, 'Mine' );
INSERT INTO General VALUES ( 1, 'Steel', 1 ), ( 2, 'Alu', 2 ), ( 3, 'Brass', 5 );
INSERT INTO Specific VALUES ( 1, 1, 'S235', 1, 7.85 ), ( 2, 2, 'AlMg3', 2, 2.7 ), ( 3, 3, 'CuZn', 3, 8.4 ),
  ( 4, 1, 'S355', 4, 7.85 );
INSERT INTO Material VALUES ( 1, 1, 'Steel sheet' ), ( 2, 2, 'Alu sheet' ), ( 3, 3, 'Brass sheet' ),
  ( 4, 4, 'Steel plate' );
INSERT INTO Thickness VALUES ( 1, 1.0 ), ( 2, 2.0 ), ( 3, 3.0 );
INSERT INTO MaterialCost ( material_id, thickness_id, cost ) VALUES ( 1, 1, 10 ), ( 1, 2, 20 ), ( 2, 2, 30 ),
  ( 3, 3, 40 ), ( 4, 1, 50 );
INSERT INTO Operation ( id, name, type ) VALUES ( 1, 'Laser', 1 ), ( 2, 'Bend', 4 );
INSERT INTO OperationCost VALUES ( 1, 1, 1, 1, 0, 1 ), ( 1, 1, 2, 1, 0, 0 ), ( 1, 2, 1, 1, 0, 1 ),
  ( 2, 2, 1, 1, 0, 1 ), ( 3, 3, 1, 1, 0, 1 ), ( 4, 1, 1, 1, 0, 1 );
)sql";

// The order of the fields matters: CountAll and the expected values in the case table fill them by
// position.
struct Counts {
  int libraries, classes, specifics, materials, thicknesses, prices, operationCosts;
};

// Must list the tables in the field order of Counts. A swapped pair would still compile, because
// every field is an int.
Counts CountAll(sqlite3* db) {
  return {CountSheetSchemaRows(db, "MaterialDb"), CountSheetSchemaRows(db, "General"),      CountSheetSchemaRows(db, "Specific"),     CountSheetSchemaRows(db, "Material"),
          CountSheetSchemaRows(db, "Thickness"),  CountSheetSchemaRows(db, "MaterialCost"), CountSheetSchemaRows(db, "OperationCost")};
}

// One delete statement and the counts it must leave behind, starting from 3, 3, 4, 4, 3, 5, 6 in
// the field order of Counts.
struct ChainCase {
  const char* what;
  const char* statement;
  Counts expected;
};

// Deleting material 1 shows how the counts come about. Its two prices go (5 to 3), its three
// operation costs go (6 to 3), and so does its library material S235 (4 to 3). Class Steel stays
// because S355 still belongs to it. Thickness 1 is still priced by material 4 and thickness 2 by
// material 2, so all three thicknesses stay. Deleting a thickness works differently: its operation
// costs go, but the price rows that name it remain.
const ChainCase kChainCases[] = {
    {"the last price row of a thickness takes the thickness and its costs",
     "DELETE FROM MaterialCost WHERE material_id = 3 AND thickness_id = 3;",
     {3, 3, 4, 4, 2, 4, 5}},
    {"a price row whose thickness another material prices keeps the thickness",
     "DELETE FROM MaterialCost WHERE material_id = 2 AND thickness_id = 2;",
     {3, 3, 4, 4, 3, 4, 5}},
    {"the only material of library 5 takes its library material, class and library",
     "DELETE FROM Material WHERE id = 3;",
     {2, 2, 3, 3, 2, 4, 5}},
    {"the only material of library 2 leaves library 2", "DELETE FROM Material WHERE id = 2;", {3, 2, 3, 3, 3, 4, 5}},
    {"a class with another library material stays", "DELETE FROM Material WHERE id = 1;", {3, 3, 3, 3, 3, 3, 3}},
    {"the last class of library 1 leaves library 1",
     "DELETE FROM Material WHERE id IN ( 1, 4 );",
     {3, 2, 2, 2, 2, 2, 2}},
    {"a thickness takes its operation costs and leaves its prices",
     "DELETE FROM Thickness WHERE id = 1;",
     {3, 3, 4, 4, 2, 5, 3}},
    {"an operation takes its costs", "DELETE FROM Operation WHERE id = 1;", {3, 3, 4, 4, 3, 5, 1}},
};

// Uses EXPECT and not ASSERT, so one run reports every table that differs, each with the label of
// its case.
void ExpectCounts(sqlite3* db, const Counts& expected, const char* what) {
  const Counts got = CountAll(db);
  EXPECT_EQ(got.libraries, expected.libraries) << what;
  EXPECT_EQ(got.classes, expected.classes) << what;
  EXPECT_EQ(got.specifics, expected.specifics) << what;
  EXPECT_EQ(got.materials, expected.materials) << what;
  EXPECT_EQ(got.thicknesses, expected.thicknesses) << what;
  EXPECT_EQ(got.prices, expected.prices) << what;
  EXPECT_EQ(got.operationCosts, expected.operationCosts) << what;
}

}  // namespace

TEST(SheetMetalTemplate, NewTemplateHasTheHeaderAndNoOtherRows) {
  SheetMetalTemplate t(nullptr);
  sqlite3* db = t.Frame().Working();
  EXPECT_EQ(t.GetTemplateType(), 0);
  for (const char* table : kAllTables) {
    EXPECT_TRUE(HasObject(db, "table", table)) << table;
    // Only Template starts with a row, the header; the other tables must be empty.
    EXPECT_EQ(CountSheetSchemaRows(db, table), std::string(table) == "Template" ? 1 : 0) << table;
  }
  for (const char* trigger : kAllTriggers) EXPECT_TRUE(HasObject(db, "trigger", trigger)) << trigger;
  EXPECT_TRUE(HasObject(db, "view", "MaterialView"));
  // The loop above finds absent triggers; the total also catches an extra one.
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger';"), 7);

  // Joining with || gives NULL as soon as one column is NULL, so this single comparison also
  // proves that each listed header column has a value. The 0.0 shows that markup_discount is held
  // as a real number, since an integer would print without the point.
  EXPECT_EQ(QueryText(db,
                      "SELECT version || ',' || units || ',' || input_method || ',[' || currency_name || '],[' || "
                      "currency_code || '],' || delimiter || ',' || default_cut || ',' || default_bend || ',' || "
                      "default_hem || ',' || read_only || ',' || doc_type || ',' || protected_copy || ',' || "
                      "markup_discount || ',' || markup_discount_type || ',' || markup_discount_show || ',' || "
                      "show_detailed_costing_data FROM Template;"),
            "6,0,0,[],[],0,0,0,0,0,1,0,0.0,0,0,1");
}

TEST(SheetMetalTemplate, SavedTemplateShowsTheFormatToTheCommandLineTool) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"new.mrvcts");
  SheetMetalTemplate t(nullptr);
  auto saved = t.SaveAs(path, false, true);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GetAccessState(), 2);
  // Lets go of the saved template before the file is read from outside.
  saved.reset();

  const std::string file = path.ToUtf8();
  // The single quotes keep the shell from splitting the path. Error output is dropped, so a
  // machine without the tool just gives an empty text and takes the branch below.
  const std::string tables = RunCommand("sqlite3 '" + file + "' '.tables' 2>/dev/null");
  if (tables.empty()) {
    // No command-line tool here: read the same from the file's schema.
    sqlite3* db = nullptr;
    ASSERT_EQ(::sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const char* table : kAllTables) EXPECT_TRUE(HasObject(db, "table", table)) << table;
    for (const char* trigger : kAllTriggers) EXPECT_TRUE(HasObject(db, "trigger", trigger)) << trigger;
    EXPECT_EQ(QueryInt(db, "SELECT version FROM Template;"), 6);
    ::sqlite3_close(db);
    // The checks after this block need the tool's output, so the test ends here without it.
    return;
  }
  for (const char* table : kAllTables) EXPECT_NE(tables.find(table), std::string::npos) << table;
  EXPECT_NE(tables.find("MaterialView"), std::string::npos);
  // This statement contains single quotes itself, so it is wrapped in escaped double quotes for
  // the shell.
  const std::string triggers =
      RunCommand("sqlite3 '" + file + "' \"SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name;\"");
  for (const char* trigger : kAllTriggers) EXPECT_NE(triggers.find(trigger), std::string::npos) << trigger;
  // In its default list output the tool puts "|" between columns and ends each row with a line
  // break.
  EXPECT_EQ(RunCommand("sqlite3 '" + file + "' 'SELECT version, doc_type FROM Template;'"), "6|1\n");
}

TEST(SheetMetalTemplate, CascadeTriggersOfANewTemplate) {
  for (const ChainCase& c : kChainCases) {
    // Each case needs a new template, because its delete changes the rows the next case would
    // count on.
    SheetMetalTemplate t(nullptr);
    sqlite3* db = t.Frame().Working();
    ASSERT_EQ(Exec(db, kChainFixture), SQLITE_OK);
    // Confirms the starting counts, so that a wrong result below can be put down to the delete and
    // not to the fixture.
    ExpectCounts(db, {3, 3, 4, 4, 3, 5, 6}, "fixture");
    ASSERT_EQ(Exec(db, c.statement), SQLITE_OK) << c.what;
    ExpectCounts(db, c.expected, c.what);
    // Libraries 1 and 2 outlive even their last material. Library 5 is the one that goes, which is
    // why only that case drops the library count from 3 to 2.
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM MaterialDb WHERE id IN ( 1, 2 );"), 2) << c.what;
  }
}

TEST(SheetMetalTemplate, ViewInsertIsIdempotent) {
  SheetMetalTemplate t(nullptr);
  sqlite3* db = t.Frame().Working();
  // SQLite accepts an insert into a view only through an INSTEAD OF trigger, which here spreads
  // the values over the library, class and library material tables.
  const char* insert = "INSERT INTO MaterialView VALUES ( NULL, 'S235', 7, 7.85, 'Steel', 'Lib' );";
  ASSERT_EQ(Exec(db, insert), SQLITE_OK);
  // The library name differs only in letter case, and 99 and 1.0 differ from the first insert.
  // None of this may add a row.
  ASSERT_EQ(Exec(db, "INSERT INTO MaterialView VALUES ( NULL, 'S235', 99, 1.0, 'Steel', 'LIB' );"), SQLITE_OK);
  EXPECT_EQ(CountSheetSchemaRows(db, "MaterialDb"), 1);
  EXPECT_EQ(CountSheetSchemaRows(db, "General"), 1);
  EXPECT_EQ(CountSheetSchemaRows(db, "Specific"), 1);
  // The first insert wins: 7 stays and the later 99 is dropped.
  EXPECT_EQ(QueryInt(db, "SELECT mv_id FROM Specific;"), 7);
}

TEST(SheetMetalTemplate, VersionZeroFileUpgradesToSixKeepingItsRows) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvcts");
  sheetmetaltest::MakeOldSheetMetalFile(path, 0);

  SheetMetalTemplate t(nullptr, path, OpenRead);
  sqlite3* db = t.Frame().Working();
  // The file itself is left as it was; only the working copy is upgraded.
  EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), 0);
  EXPECT_EQ(QueryInt(db, "SELECT version FROM Template;"), 6);
  // The upgraded layout has no SetupCost table, unlike a new template; its rows are found again
  // among the custom operations further down.
  EXPECT_FALSE(HasObject(db, "table", "SetupCost"));
  EXPECT_TRUE(HasObject(db, "table", "RuleParameters"));
  EXPECT_TRUE(HasObject(db, "table", "RuleStructureTable"));

  mvcTemplateInfo info;
  t.GetTemplateInfo(info);
  EXPECT_EQ(info.version, 6);
  EXPECT_EQ(info.units, 1);
  EXPECT_EQ(info.input_method, 0);
  EXPECT_EQ(info.currency_name, u"Euro");
  EXPECT_EQ(info.currency_code, u"EUR");
  EXPECT_EQ(info.delimiter, 1);
  EXPECT_EQ(info.default_cut, 1);
  EXPECT_EQ(info.default_bend, 2);
  EXPECT_EQ(info.default_hem, 4);
  EXPECT_FALSE(info.protected_copy);
  EXPECT_TRUE(info.show_detailed_costing_data);
  EXPECT_EQ(t.GetMarkupDiscount(), 0.0);

  // Library, class, material and thickness rows all survive.
  EXPECT_EQ(CountSheetSchemaRows(db, "MaterialDb"), 3);
  EXPECT_EQ(CountSheetSchemaRows(db, "General"), 2);
  EXPECT_EQ(CountSheetSchemaRows(db, "Specific"), 2);
  EXPECT_EQ(CountSheetSchemaRows(db, "Material"), 2);
  EXPECT_EQ(CountSheetSchemaRows(db, "Thickness"), 2);
  EXPECT_EQ(t.GetMaterialDensity(2), 2.7);

  // Setup costs become setup-only custom operations.
  EXPECT_EQ(CountSheetSchemaRows(db, "CustomOperation"), 4);
  // Looked up by name, because the setup cost now lives in another table and the test does not
  // rely on the id it got there.
  auto setup = t.GetSetupCost(t.GetCustomOperationId(u"Machine setup"));
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->setup_cost, 25.0);
  EXPECT_EQ(setup->setup_distribution, 1);
  EXPECT_TRUE(setup->always_include);
  // The same row read as a custom operation: type 0, no cost of its own and unit type -1 mark it
  // as setup only.
  auto asCustom = t.GetCustomOperation(setup->id);
  ASSERT_TRUE(asCustom);
  EXPECT_EQ(asCustom->type, 0);
  EXPECT_EQ(asCustom->cost, 0.0);
  EXPECT_EQ(asCustom->unit_type, -1);
  EXPECT_EQ(asCustom->material_class, u"0");
  EXPECT_EQ(t.GetCustomOperation(1)->unit_type, 4);   // type 2
  EXPECT_EQ(t.GetCustomOperation(2)->unit_type, 11);  // type 7

  // Operations: setup distribution 0 for punch, bend and hem; the machine columns exist and are empty.
  EXPECT_EQ(t.GetOperation(3)->setup_distribution, 0);
  EXPECT_EQ(t.GetOperation(2)->setup_distribution, 0);
  EXPECT_EQ(t.GetOperation(4)->setup_distribution, 0);
  EXPECT_EQ(t.GetOperation(1)->setup_cost, 10.0);
  // The new machine columns hold nothing for old operations, and an empty one reads as 0.0.
  EXPECT_EQ(t.GetOperationMachine(1)->machine_cost, 0.0);

  // Operation costs: value and extra cost kept; Unit 1 only on the cut operation's rows.
  EXPECT_EQ(CountSheetSchemaRows(db, "OperationCost"), 4);
  EXPECT_EQ(t.GetOperationCostValue(1, 2, 1), 0.7);
  EXPECT_EQ(t.GetOperationExtraCost(1, 1, 1), 0.0);
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM OperationCost WHERE Unit = 1;"), 2);
  // The other two of the four cost rows keep a NULL unit, which GetOperationCostUnit returns as 0
  // in the next check.
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM OperationCost WHERE Unit IS NULL;"), 2);
  EXPECT_EQ(t.GetOperationCostUnit(1, 1, 2), 0);

  // Prices: stock type 1, size 0 by 0, the actual thickness kept.
  EXPECT_EQ(CountSheetSchemaRows(db, "MaterialCost"), 3);
  // Size 0 by 0 is part of the price key after the upgrade, so old prices are found by asking for
  // exactly that size.
  EXPECT_EQ(t.GetMaterialCostOfSize(0.0, 0.0, 1, 2), 180.0);
  EXPECT_TRUE(t.MaterialCostOfStockTypeExists(2, 1, 1));
  auto gauge = t.GetMaterialGauge(2, 1);
  ASSERT_TRUE(gauge);
  EXPECT_EQ(gauge->actual_thickness, 1.52);
}

TEST(SheetMetalTemplate, UpgradedTemplateKeepsItsCascades) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvcts");
  sheetmetaltest::MakeOldSheetMetalFile(path, 0);
  // Opened for editing this time, since the deletes below have to change the template.
  SheetMetalTemplate t(nullptr, path, OpenEdit);
  sqlite3* db = t.Frame().Working();
  for (const char* trigger : kAllTriggers) EXPECT_TRUE(HasObject(db, "trigger", trigger)) << trigger;

  // Thickness 2 is priced only by material 1: its last price row takes the thickness and its costs.
  t.DeleteMaterialCost({1, 2, 0.0, 0.0});
  // A thickness that no longer exists reads as 0.0, so this shows that the row is gone.
  EXPECT_EQ(t.GetThicknessValue(2), 0.0);
  EXPECT_FALSE(t.OperationCostByIdsExists(1, 2, 1));
  // The operation trigger works on upgraded data too: the cost row of material 2 at thickness 1
  // goes with operation 3.
  t.DeleteOperation(3);
  EXPECT_FALSE(t.OperationCostByIdsExists(2, 1, 3));
}

TEST(SheetMetalTemplate, UpgradeKeepsUnitTypesStoredSinceVersionThree) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"v3.mrvcts");
  sheetmetaltest::MakeOldSheetMetalFile(path, 3);
  // 9 is chosen because it differs from the 4 that the upgrade from version 0 derives for this
  // operation. If the upgrade worked the unit type out again, the 9 would be lost.
  ASSERT_EQ(storetest::Exec(path, "UPDATE CustomOperation SET unit_type = 9 WHERE name = 'Deburr';"), SQLITE_OK);
  SheetMetalTemplate t(nullptr, path, OpenRead);
  EXPECT_EQ(t.GetCustomOperation(1)->unit_type, 9);
  // The row that was not touched still has 11, the same value as after an upgrade from version 0.
  EXPECT_EQ(t.GetCustomOperation(2)->unit_type, 11);
}

TEST(SheetMetalTemplate, EveryOlderVersionReachesSix) {
  // Runs through versions 0 to 5, each with a folder and file of its own, so no result depends on
  // an earlier round.
  for (int version = 0; version <= 5; ++version) {
    storetest::ScratchFolder folder;
    const CString path = folder.File(u"old.mrvcts");
    sheetmetaltest::MakeOldSheetMetalFile(path, version);
    // Both modes open the same file one after the other, so the second also shows that the first
    // left it fit to be upgraded again.
    for (int32_t mode : {OpenRead, OpenEdit}) {
      SheetMetalTemplate t(nullptr, path, mode);
      sqlite3* db = t.Frame().Working();
      EXPECT_EQ(QueryInt(db, "SELECT version FROM Template;"), 6) << version;
      EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM OperationCost WHERE Unit = 1;"), 2) << version;
      EXPECT_EQ(CountSheetSchemaRows(db, "CustomOperation"), 4) << version;
      EXPECT_EQ(CountSheetSchemaRows(db, "MaterialCost"), 3) << version;
      // The sum of fractional values may differ from 2.9 in the last bits, so it is compared with
      // a tolerance.
      EXPECT_DOUBLE_EQ(QueryDouble(db, "SELECT SUM(value) FROM OperationCost;"), 2.9) << version;
      // Every query of the interface runs on the upgraded layout.
      EXPECT_EQ(t.GetMarkupDiscountType(), 0);
      // Asking for the first row makes the query run against the upgraded tables; a column absent
      // from the layout would show up as an exception.
      EXPECT_NO_THROW(t.GetOperationCostTable(0, 0, 0, 0, 31)->GetNext());
      EXPECT_NO_THROW(t.GetMaterialCostTableWithActualThicknessFor(0, 0, 0, 0)->GetNext());
      EXPECT_NO_THROW(t.GetRules()->GetNext());
    }
    // Checked after both modes: opening, even for editing, does not write the upgrade back to the
    // file.
    EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), version);
  }
}

TEST(SheetMetalTemplate, FileWithoutAKindTableIsRefused) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"broken.mrvcts");
  sheetmetaltest::MakeOldSheetMetalFile(path, 5);
  // Marking the file as version 6 leaves no upgrade step to do, so the refusal comes from the
  // absent table and not from an upgrade that fails on it.
  ASSERT_EQ(storetest::Exec(path, "UPDATE Template SET version = 6; DROP TABLE Thickness;"), SQLITE_OK);
  // The constructor itself throws, so no caller ever gets hold of a template without its thickness
  // table.
  EXPECT_THROW(SheetMetalTemplate(nullptr, path, OpenRead), TemplateErrorException);
}
