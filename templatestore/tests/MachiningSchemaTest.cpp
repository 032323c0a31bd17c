// The machining template file format: the layout of a new template, the triggers that keep its tables
// consistent, and the upgrades of older layouts to version 5.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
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
using machiningtest::Real;
using machiningtest::Text;

// The 35 tables that new and upgraded templates have in common. SetupCost is left out because a
// new template has it and one upgraded from version 0 does not. A table added to the layout
// belongs here, and in the list of filled tables below if the script puts rows into it.
const char* const kTables[] = {
    "Template", "MaterialDb", "General", "Specific", "Material", "Machine", "StockType", "AdditiveStockType",
    "StructuralStockType", "Thickness", "Block", "Plate", "PlasticMaterial", "PlasticStockData", "CastingMaterial",
    "CastingStockData", "AdditiveMfgMaterial", "AdditiveStockData", "Cylinder", "CutOperation", "CutOperationCost",
    "DrillOperationCost", "MillOperationCost", "TurnOperationCost", "LibraryFeature", "LibraryFeatureCost",
    "CustomOperation", "Bar", "CastingMachine", "PlasticMachine", "AdditiveMfgMachine", "EndCutMachine",
    "EndCutOperationCost", "RuleStructureTable", "RuleParameters"};

// The strings must equal the names in the file character for character, OnOpdateOfPlate included.
// The list has 26 entries, and the schema check compares the total number of triggers with 26, so
// both change together.
const char* const kTriggers[] = {
    "OnMaterialRemoved", "OnUpdateOfMaterial", "OnGeneralRemoved", "OnSpecificRemoved", "OnUpdateOfSpecificMaterial",
    "OnMachineRemoved", "OnDeleteFromBlock", "OnUpdateOfBlock", "OnDeleteFromCylinder", "OnUpdateOfCylinder",
    "OnDeleteFromPlate", "OnOpdateOfPlate", "OnInsertIntoDrillOperationCost", "OnUpdateOfDrillOperationCost",
    "OnInsertIntoMillOperationCost", "OnUpdateOfMillOperationCost", "OnInsertIntoTurnOperationCost",
    "OnUpdateOfTurnOperationCost", "OnCutOperationRemoved", "OnInsertIntoCutOperationCost",
    "OnUpdateOfCutOperationCost", "OnRemoveLibraryFeature", "OnInsertIntoMaterialView", "OnDeleteFromBar",
    "OnEndCutMachineRemoved", "OnRuleStructureRemoved"};

// Gives 1 when the object exists and 0 when it does not. The name is compared with case and pasted
// into the SQL as it is, so it must not contain a quote.
int CountOf(sqlite3* db, const std::string& type, const std::string& name) {
  return Int(db, "SELECT count(*) FROM sqlite_master WHERE type = '" + type + "' AND name = '" + name + "';");
}

// The schema every version-5 template has, new or upgraded.
void ExpectVersion5Schema(sqlite3* db) {
  // The name is streamed into the message because the loop goes on after a failure; one run then
  // lists every table that is absent.
  for (const char* table : kTables) EXPECT_EQ(CountOf(db, "table", table), 1) << table;
  for (const char* trigger : kTriggers) EXPECT_EQ(CountOf(db, "trigger", trigger), 1) << trigger;
  // The loop above finds missing triggers. This total also finds extra ones, such as a trigger of
  // an older layout that an upgrade did not drop.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger';"), 26);
  EXPECT_EQ(CountOf(db, "view", "MaterialView"), 1);
  EXPECT_EQ(Int(db, "SELECT version FROM Template;"), 5);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM pragma_table_info('Template');"), 21);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM pragma_table_info('MillOperationCost');"), 13);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM pragma_table_info('CustomOperation');"), 9);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM pragma_table_info('Bar');"), 9);
}

// Checks the shared layout first, then the rows that creation writes, and last that all other
// tables are empty.
TEST(MachiningTemplate, NewTemplateHoldsTheVersion5LayoutAndOnlyTheScriptRows) {
  MachiningTemplate tmpl(nullptr);
  sqlite3* db = tmpl.Frame().Working();
  ExpectVersion5Schema(db);
  // The 35 tables of kTables and SetupCost make 36, so an unexpected table fails here.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table';"), 36);  // SetupCost too
  EXPECT_EQ(CountOf(db, "table", "SetupCost"), 1);

  EXPECT_EQ(Int(db, "SELECT count(*) FROM Template;"), 1);
  EXPECT_EQ(Int(db, "SELECT doc_type FROM Template;"), 2);
  EXPECT_EQ(Text(db, "SELECT calculation_cost_method FROM Template;"), "Material Removal Rate (MRR)");
  // Six values joined without separators: the three default machines are 0, then the runner, the
  // end-cut machine and the detail flag are 1. A NULL in any of them would make the whole text
  // NULL, so this also shows that all six are set.
  EXPECT_EQ(Text(db, "SELECT plastic_default_machine_id || casting_default_machine_id || additive_default_machine_id"
                     " || plastic_default_runner_id || endcut_default_machine_id || show_detailed_costing_data"
                     " FROM Template;"),
            "000111");
  EXPECT_EQ(Text(db, "SELECT group_concat(id || ':' || stock_type) FROM StockType;"), "1:1,2:2,3:3,4:4");
  EXPECT_EQ(Text(db, "SELECT group_concat(id || ':' || stock_type) FROM AdditiveStockType;"), "1:1,2:2");
  EXPECT_EQ(Text(db, "SELECT group_concat(id || ':' || stock_type) FROM StructuralStockType;"), "1:1,2:2");
  // typeof shows that the mold style is stored as text and not as a number.
  EXPECT_EQ(Text(db, "SELECT group_concat(mold_style_id || ':' || mold_style || ':' || typeof(mold_style)) FROM "
                     "PlasticStockData;"),
            "1:Hot Runner:text,2:Cold Runner:text");
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CastingStockData WHERE mold_cost = 0 AND scrap_rate = 0;"), 1);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM AdditiveStockData WHERE percent_infill = 0;"), 1);
  // The tables that creation fills. The loop below skips them and expects no rows in the rest, so
  // a row added to the creation script needs its table listed here.
  const std::vector<std::string> filled = {"Template",         "StockType",        "AdditiveStockType",
                                           "StructuralStockType", "PlasticStockData", "CastingStockData",
                                           "AdditiveStockData"};
  for (const char* table : kTables) {
    if (std::find(filled.begin(), filled.end(), table) != filled.end()) continue;
    EXPECT_EQ(Int(db, std::string("SELECT count(*) FROM ") + table + ";"), 0) << table;
  }
}

// A saved new template, as another program sees the file.
TEST(MachiningTemplate, SavedNewTemplateShowsItsSchemaToOtherPrograms) {
  // The folder is declared before the template and the connection, so it is destroyed after them,
  // when neither uses the file any longer.
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"new.mrvctm");
  MachiningTemplate tmpl(nullptr);
  // The checks below open the saved file, so the test stops here if the save gives null.
  ASSERT_NE(tmpl.SaveAs(path, false, true), nullptr);

  // A second connection reads the file itself. It cannot see the template's working copy, so a
  // schema that was not saved would be missed here.
  machiningtest::Connection file(path);
  ExpectVersion5Schema(file.get());

  // The sqlite3 command-line program, when installed, reads the same file.
  const std::string command = "sqlite3 '" + path.ToUtf8() +
                              "' \"SELECT count(*) FROM sqlite_master WHERE type='trigger'; SELECT version FROM "
                              "Template;\" 2>/dev/null";
  // Without the sqlite3 program the shell still starts but ends with a non-zero status, so the
  // comparison below is skipped and the test does not fail. The error text goes to /dev/null.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pclose(pipe) == 0) {
      // The two queries print one line each: 26 triggers, then version 5.
      EXPECT_EQ(output, "26\n5\n");
    }
  }
}

// --- triggers ---

// Two libraries besides 1 and 2, a class and library material in each, machining materials with stock.
const char* kPriced = R"sql(
INSERT INTO MaterialDb VALUES ( 1, 'Library 1' );
INSERT INTO MaterialDb VALUES ( 2, 'Library 2' );
INSERT INTO MaterialView VALUES ( NULL, 'Steel 1020', 101, 7.85, 'Steel', 'Library 1' );
INSERT INTO MaterialView VALUES ( NULL, 'ABS', 201, 1.05, 'Plastics', 'Library 2' );
INSERT INTO MaterialView VALUES ( NULL, 'Brass', 301, 8.5, 'Copper alloys', 'Library 3' );
INSERT INTO Material VALUES ( 1, 1, 'Steel block' );
INSERT INTO Material VALUES ( 2, 3, 'Brass bar stock' );
INSERT INTO Machine VALUES ( 7, 2, 'Mill only', 50, 20, 8000, 5, 1, 2 );
INSERT INTO Thickness VALUES ( 1, 3.0 );
INSERT INTO Thickness VALUES ( 2, 6.0 );
)sql";

// One trigger rule as data: the action runs on a fresh template that already holds the kPriced
// rows, then the check is compared with the expected number.
struct TriggerCase {
  const char* name;
  // May hold several statements. Those before the last usually build the rows whose removal or
  // change the last one tests.
  const char* action;
  const char* check;  // a query answering one integer
  // Some checks pack several counts into one number. For the view row whose names all exist, three
  // libraries, three classes and one row with mv_id 101 give 3 * 100 + 3 * 10 + 1 = 331.
  int expected;
};

// The cases lean on ids that kPriced produces. Its MaterialView inserts create the libraries,
// classes and library materials, numbered 1 to 3 in order. Material 1 hangs on library material 1,
// material 2 on library material 3, and machine 7 has operation type 2, so deleting it takes mill
// costs but leaves drill and turn rows. A new row in kPriced can shift the totals expected here.
const TriggerCase kTriggerCases[] = {
    {"a mill cost creates its block with no cost",
     "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, 7, 1, 1, 10, 0.2, 700, 2, 0.5, 100, NULL );",
     "SELECT count(*) FROM Block WHERE id_material = 1 AND id_stock_type = 1 AND cost IS NULL;", 1},
    {"a second mill cost of the same block creates nothing more",
     "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, 7, 1, 1, 10, 0.2, 700, 2, 0.5, 100, NULL );"
     "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, 7, 2, 1, 12, 0.2, 700, 2, 0.5, 100, NULL );",
     "SELECT count(*) FROM Block;", 1},
    {"a turn cost creates its cylinder", "INSERT INTO TurnOperationCost VALUES ( NULL, 1, 3, 7, 1, 1, 5, 0.2, 700, 2, 0.4, NULL );",
     "SELECT count(*) FROM Cylinder WHERE id_material = 1 AND id_stock_type = 3;", 1},
    {"a cut cost creates its plate", "INSERT INTO CutOperationCost VALUES ( NULL, 1, 2, 1, 9, 0.25 );",
     "SELECT count(*) FROM Plate WHERE id_material = 1 AND id_thickness = 1 AND cost IS NULL;", 1},
    {"deleting the only plate of a thickness removes the thickness",
     "INSERT INTO Plate VALUES ( 1, 2, 1, 10 ); INSERT INTO Plate VALUES ( 1, 2, 2, 20 );"
     "INSERT INTO Plate VALUES ( 2, 2, 2, 30 ); DELETE FROM Plate WHERE id_material = 1 AND id_thickness = 1;",
     "SELECT group_concat(id) FROM Thickness;", 2},
    {"a thickness still used by another plate stays",
     "INSERT INTO Plate VALUES ( 1, 2, 2, 20 ); INSERT INTO Plate VALUES ( 2, 2, 2, 30 );"
     "DELETE FROM Plate WHERE id_material = 1;",
     "SELECT count(*) FROM Thickness WHERE id = 2;", 1},
    {"deleting a plate removes its cut costs",
     "INSERT INTO Plate VALUES ( 1, 2, 1, 10 ); INSERT INTO Block VALUES ( 1, 1, 5 );"
     "INSERT INTO CutOperationCost VALUES ( NULL, 1, 2, 1, 9, 0.25 ); DELETE FROM Plate;",
     "SELECT count(*) FROM CutOperationCost;", 0},
    {"deleting a mill-only machine removes its mill costs",
     "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, 7, 1, 1, 10, 0.2, 700, 2, 0.5, 100, NULL );"
     "DELETE FROM Machine WHERE id = 7;",
     "SELECT count(*) FROM MillOperationCost;", 0},
    {"deleting a mill-only machine keeps its drill and turn rows",
     "INSERT INTO DrillOperationCost VALUES ( NULL, 1, 1, 7, 1, 8, 0.1, 900, NULL );"
     "INSERT INTO TurnOperationCost VALUES ( NULL, 1, 3, 7, 1, 1, 5, 0.2, 700, 2, 0.4, NULL );"
     "DELETE FROM Machine WHERE id = 7;",
     "SELECT (SELECT count(*) FROM DrillOperationCost) + (SELECT count(*) FROM TurnOperationCost);", 2},
    {"the last stock row of a material takes the material, library material, class and library",
     "INSERT INTO Block VALUES ( 2, 1, 5 ); DELETE FROM Block WHERE id_material = 2;",
     "SELECT (SELECT count(*) FROM Material WHERE id = 2) + (SELECT count(*) FROM Specific WHERE id = 3) + "
     "(SELECT count(*) FROM General WHERE name = 'Copper alloys') + (SELECT count(*) FROM MaterialDb WHERE id = 3);",
     0},
    {"a material with another stock row stays",
     "INSERT INTO Block VALUES ( 2, 1, 5 ); INSERT INTO Cylinder VALUES ( 2, 3, 7 ); DELETE FROM Block;",
     "SELECT count(*) FROM Material WHERE id = 2;", 1},
    {"a library material still used by a plastic row stays with its class and the row",
     "INSERT INTO PlasticMaterial VALUES ( 1, 'Steel (moulded)', 4.5 ); DELETE FROM Material WHERE id = 1;",
     "SELECT (SELECT count(*) FROM Specific WHERE id = 1) + (SELECT count(*) FROM General WHERE name = 'Steel') + "
     "(SELECT count(*) FROM PlasticMaterial);",
     3},
    {"deleting a material removes its library-feature costs",
     "INSERT INTO LibraryFeature VALUES ( 1, 'Slot', 5, 2 ); INSERT INTO LibraryFeatureCost VALUES ( 1, 1, 7.5 );"
     "DELETE FROM Material WHERE id = 1;",
     "SELECT count(*) FROM LibraryFeatureCost;", 0},
    {"deleting a library feature removes its costs",
     "INSERT INTO LibraryFeature VALUES ( 1, 'Slot', 5, 2 ); INSERT INTO LibraryFeatureCost VALUES ( 1, 1, 7.5 );"
     "DELETE FROM LibraryFeature;",
     "SELECT count(*) FROM LibraryFeatureCost;", 0},
    {"the last class of library 1 keeps the library", "DELETE FROM General WHERE name = 'Steel';",
     "SELECT count(*) FROM MaterialDb WHERE id = 1;", 1},
    {"the last class of library 2 keeps the library", "DELETE FROM General WHERE name = 'Plastics';",
     "SELECT count(*) FROM MaterialDb WHERE id = 2;", 1},
    {"the last class of another library takes the library", "DELETE FROM General WHERE name = 'Copper alloys';",
     "SELECT count(*) FROM MaterialDb WHERE id = 3;", 0},
    {"deleting a class removes none of its library materials", "DELETE FROM General WHERE name = 'Steel';",
     "SELECT count(*) FROM Specific WHERE id = 1;", 1},
    {"a view row whose names all exist changes nothing",
     "INSERT INTO MaterialView VALUES ( NULL, 'Steel 1020', 999, 1.0, 'Steel', 'Library 1' );",
     "SELECT (SELECT count(*) FROM MaterialDb) * 100 + (SELECT count(*) FROM General) * 10 + "
     "(SELECT count(*) FROM Specific WHERE mv_id = 101);",
     331},
    {"a library name differing only in case is the same library",
     "INSERT INTO MaterialView VALUES ( NULL, 'Tin', 401, 7.3, 'Others', 'LIBRARY 3' );",
     "SELECT count(*) FROM MaterialDb;", 3},
    {"moving a block moves its mill costs",
     "INSERT INTO MillOperationCost VALUES ( NULL, 1, 1, 7, 1, 1, 10, 0.2, 700, 2, 0.5, 100, NULL );"
     "UPDATE Block SET id_material = 2 WHERE id_material = 1;",
     "SELECT count(*) FROM MillOperationCost WHERE id_material = 2;", 1},
    {"deleting a library material removes its bars",
     "INSERT INTO Bar VALUES ( 3, 'Brass', 4, 'DIN', 'Round', '20', 2, 3000, 12 ); DELETE FROM Specific WHERE id = 3;",
     "SELECT count(*) FROM Bar;", 0},
    {"deleting an end-cut machine removes its costs and keeps the default",
     "INSERT INTO EndCutMachine VALUES ( 1, 'Saw', 10, 20, 5, 1, 2 ); INSERT INTO EndCutOperationCost VALUES ( NULL, "
     "1, 1, 120 ); DELETE FROM EndCutMachine;",
     "SELECT (SELECT count(*) FROM EndCutOperationCost) * 10 + (SELECT endcut_default_machine_id FROM Template);", 1},
    // A bar's material id is a library material id: a machining material that shares the number stays.
    {"deleting a bar keeps a stockless machining material of the same id",
     "INSERT INTO Material VALUES ( 3, 1, 'No stock yet' );"
     "INSERT INTO Bar VALUES ( 3, 'Brass', 4, 'DIN', 'Round', '20', 2, 3000, 12 ); DELETE FROM Bar;",
     "SELECT count(*) FROM Material WHERE id = 3;", 1},
    {"deleting a rule removes its parameters",
     "INSERT INTO RuleStructureTable VALUES ( 1, 'Rule', 1, 1 ); INSERT INTO RuleParameters VALUES ( NULL, 1, 'a', 1, "
     "'x', 1 ); INSERT INTO RuleParameters VALUES ( NULL, 2, 'b', 1, 'y', 1 ); DELETE FROM RuleStructureTable;",
     "SELECT count(*) FROM RuleParameters;", 0},
};

TEST(MachiningTemplate, TriggersKeepTheTablesConsistent) {
  for (const TriggerCase& c : kTriggerCases) {
    // Adds the case name to any failure inside the loop, including one raised in a helper.
    SCOPED_TRACE(c.name);
    // A new template for each case keeps the rows of one case out of the next, so the fixed ids
    // and totals hold in any order.
    MachiningTemplate tmpl(nullptr);
    sqlite3* db = tmpl.Frame().Working();
    Exec(db, kPriced);
    Exec(db, c.action);
    EXPECT_EQ(Int(db, c.check), c.expected);
  }
}

// --- upgrades ---

class MachiningTemplateUpgrade : public ::testing::Test {
 protected:
  // The file at `version` with `extra` run on it, opened for editing (upgraded in its working copy).
  std::unique_ptr<MachiningTemplate> Open(int version, const std::string& extra = "") {
    // The name is fixed, and each test has its own fixture object and so its own folder member.
    const CString path = m_folder.File(u"old.mrvctm");
    // The extra SQL runs on the file in its old layout, so its INSERTs must match the columns of
    // that version, not those of version 5.
    machiningtest::MakeFile(path, version, extra);
    // Opening for editing runs the upgrade inside the constructor, so the caller gets a template
    // whose working copy is already at version 5. A failed upgrade would throw from here.
    return std::make_unique<MachiningTemplate>(nullptr, path, OpenEdit);
  }
  // Lives as long as the fixture. The tests keep the opened template in a local variable, so it is
  // gone before the folder is removed.
  storetest::ScratchFolder m_folder;
};

// Covers the longest upgrade path. The stock, cut, machine, library-feature and setup rows of the
// oldest layout must all turn up in their new tables with their figures unchanged.
TEST_F(MachiningTemplateUpgrade, Version0KeepsItsStockCostsAndOperations) {
  auto tmpl = Open(0);
  sqlite3* db = tmpl->Frame().Working();
  ExpectVersion5Schema(db);
  // Both tables belong to the old layout. Their rows move on, setup costs into CustomOperation and
  // stock into Block and Plate, as the checks below show.
  EXPECT_EQ(CountOf(db, "table", "SetupCost"), 0);
  EXPECT_EQ(CountOf(db, "table", "StockMaterial"), 0);
  EXPECT_EQ(Text(db, "SELECT units || currency_name || delimiter || shop_rate || default_cut_id || override_shop_rate"
                     " FROM Template;"),
            "1Euro255.541");
  // The upgrade sets the three default machines to 1, where a new template has 0.
  EXPECT_EQ(Text(db, "SELECT plastic_default_machine_id || casting_default_machine_id || additive_default_machine_id"
                     " || show_detailed_costing_data FROM Template;"),
            "1111");
  // Stock: the block, and the plates keyed by thickness rows.
  EXPECT_EQ(Text(db, "SELECT group_concat(id_material || ':' || id_stock_type || ':' || cost) FROM Block;"), "1:1:12.5");
  // The plate is matched by the value of its thickness, not by its id, because the upgrade numbers
  // the Thickness rows itself.
  EXPECT_EQ(Text(db, "SELECT group_concat(T.value || ':' || P.cost) FROM Plate AS P JOIN Thickness AS T ON T.id = "
                     "P.id_thickness ORDER BY T.value;"),
            "3.0:20.0,6.0:35.0");
  // Cut costs have to point to the same Thickness rows as the plates: the cost for 6.0 is found
  // through the join and keeps its 0.25.
  EXPECT_EQ(Real(db, "SELECT C.time_per_cut_length FROM CutOperationCost AS C JOIN Thickness AS T ON T.id = "
                     "C.id_thickness WHERE T.value = 6.0 AND C.id_operation = 4;"),
            0.25);
  // Machines: a milling operation named like a drilling one joins it; every cost row ends on the machine
  // of its own operation.
  EXPECT_EQ(Text(db, "SELECT group_concat(name || ':' || operation_type, ',') FROM (SELECT * FROM Machine ORDER BY "
                     "id);"),
            "Bench drill:1,Haas:3,Router:2,Fanuc:2");
  // Drill cost 1 ends on Haas, the machine of type 3 that serves both drilling and milling; mill
  // cost 2 below ends on the same one. The inner ORDER BY fixes the order in which the rows are
  // joined into text.
  EXPECT_EQ(Text(db, "SELECT group_concat(row) FROM (SELECT C.id || ':' || M.name AS row FROM DrillOperationCost AS C "
                     "JOIN Machine AS M ON M.id = C.id_operation ORDER BY C.id);"),
            "1:Haas,2:Bench drill");
  // Old mill rows have no engagement ratio, so each one gets 100, which is also the starting value
  // of a mill record.
  EXPECT_EQ(Text(db, "SELECT group_concat(row) FROM (SELECT C.id || ':' || M.name || ':' || C.tool_engagement_ratio "
                     "AS row FROM MillOperationCost AS C JOIN Machine AS M ON M.id = C.id_operation ORDER BY C.id);"),
            "1:Router:100.0,2:Haas:100.0,3:Fanuc:100.0");
  // The drill cost of a material without a block has nowhere to go.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM DrillOperationCost WHERE id = 3;"), 0);
  EXPECT_EQ(Real(db, "SELECT cost FROM LibraryFeatureCost WHERE id_material = 1 AND id_operation = 1;"), 7.5);
  // Setup costs became custom operations of type 0.
  EXPECT_EQ(Text(db, "SELECT name || ':' || type || ':' || cost || ':' || setup_cost || ':' || setup_distribution || "
                     "':' || always_include FROM CustomOperation WHERE type = 0;"),
            "Fixture:0:0.0:25.0:1:1");
  // The old operations have no unit type either, and the upgrade fills it in. The version 4 test
  // below shows that a later choice by the user is left alone.
  EXPECT_EQ(Int(db, "SELECT unit_type FROM CustomOperation WHERE name = 'Deburr';"), 11);

  // The upgraded triggers act: the combined machine takes its drill and mill rows with it.
  Exec(db, "DELETE FROM Machine WHERE name = 'Haas';");
  // A machine of type 3 takes the drill and the mill rows with it, whereas deleting the mill-only
  // machine in the trigger cases keeps its drill rows.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM DrillOperationCost WHERE id = 1;"), 0);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM MillOperationCost WHERE id = 2;"), 0);
}

// Version 1 holds one setup time for the whole template. The upgrade copies it to each machine and
// to the cut operation, so no single setting is left to change them together.
TEST_F(MachiningTemplateUpgrade, Version1SetupTimeMovesOntoEveryMachine) {
  auto tmpl = Open(1, "UPDATE Template SET setup_time = 12.5;");
  sqlite3* db = tmpl->Frame().Working();
  // The total is checked first: the 4 in the next line then means all machines and not just some
  // of them.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Machine;"), 4);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Machine WHERE orientation_time = 12.5 AND setup_distribution = 2;"), 4);
  // The cut operation gets the same 12.5 and the distribution 2 as the machines, and a load time
  // of 0.
  EXPECT_EQ(Text(db, "SELECT setup_time || ':' || setup_distribution || ':' || load_unload_time FROM CutOperation;"),
            "12.5:2:0.0");
}

TEST_F(MachiningTemplateUpgrade, Version2LosesItsBarsAndGainsTheMouldedAndEndCutTables) {
  // The bar has the six columns of the old layout, while the new table has nine. The upgrade does
  // not carry bars over, so the table must end up empty.
  auto tmpl = Open(2,
                   "INSERT INTO Bar VALUES ( 1, 4, 'DIN', 'Round', '20', 9.5 );"
                   "INSERT INTO CustomOperation VALUES ( NULL, 'Paint', 5, 1.0, 0.0, 2, 0 );"
                   "INSERT INTO CustomOperation VALUES ( NULL, 'Weigh', 2, 1.0, 0.0, 2, 0 );");
  sqlite3* db = tmpl->Frame().Working();
  ExpectVersion5Schema(db);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM Bar;"), 0);
  EXPECT_EQ(Int(db, "SELECT unit_type FROM CustomOperation WHERE name = 'Deburr';"), 11);
  // The upgrade derives the unit type from the operation's old type: Paint, written with type 5,
  // gets -1, and Weigh, written with type 2, gets 4.
  EXPECT_EQ(Int(db, "SELECT unit_type FROM CustomOperation WHERE name = 'Paint';"), -1);
  EXPECT_EQ(Int(db, "SELECT unit_type FROM CustomOperation WHERE name = 'Weigh';"), 4);
  // The new stock data tables need the same starting rows as a new template: two mold styles, one
  // casting row and one additive row.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM PlasticStockData;"), 2);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM CastingStockData;"), 1);
  EXPECT_EQ(Int(db, "SELECT count(*) FROM AdditiveStockData;"), 1);
  // These tables must exist but hold nothing. A table that was not created would make the query
  // itself fail.
  for (const char* table : {"PlasticMaterial", "CastingMaterial", "AdditiveMfgMaterial", "PlasticMachine",
                            "CastingMachine", "AdditiveMfgMachine", "EndCutMachine", "EndCutOperationCost"}) {
    EXPECT_EQ(Int(db, std::string("SELECT count(*) FROM ") + table + ";"), 0) << table;
  }
}

// The upgrade has to loosen the key of AdditiveMfgMaterial and still keep the rows already in it.
TEST_F(MachiningTemplateUpgrade, Version3GainsRulesAndSeveralNamesPerAdditiveMaterial) {
  auto tmpl = Open(3, "INSERT INTO AdditiveMfgMaterial VALUES ( 1, 'PLA', 2.0, 30.0 );");
  sqlite3* db = tmpl->Frame().Working();
  ExpectVersion5Schema(db);
  // Material id 1 is in the table already under the name PLA. The second name is accepted only if
  // the name is part of the key.
  Exec(db, "INSERT INTO AdditiveMfgMaterial VALUES ( 1, 'PLA+', 2.0, 35.0 );");
  EXPECT_EQ(Int(db, "SELECT count(*) FROM AdditiveMfgMaterial;"), 2);
  // Deleting the rule must remove its parameter, which shows that the upgrade added the trigger
  // along with the two rule tables.
  Exec(db, "INSERT INTO RuleStructureTable VALUES ( 1, 'R', 1, 1 ); INSERT INTO RuleParameters VALUES ( 1, 1, 'a', 1, "
           "'x', 1 ); DELETE FROM RuleStructureTable;");
  EXPECT_EQ(Int(db, "SELECT count(*) FROM RuleParameters;"), 0);
}

// Each value is first set to something that differs from a new template, so an upgrade that
// rebuilds a table and falls back to starting values would be noticed.
TEST_F(MachiningTemplateUpgrade, Version4KeepsItsSettingsCommentsAndEditedUnitTypes) {
  auto tmpl = Open(4,
                   "UPDATE Template SET markup_discount = 7.5, markup_discount_type = 1, markup_discount_show = 1, "
                   "plastic_default_runner_id = 2, casting_default_machine_id = 3, endcut_default_machine_id = 4;"
                   "UPDATE MillOperationCost SET Comments = 'coolant' WHERE id = 1;"
                   "UPDATE CustomOperation SET unit_type = 9 WHERE name = 'Deburr';");
  sqlite3* db = tmpl->Frame().Working();
  ExpectVersion5Schema(db);
  // The separators keep neighbouring values apart. The last figure is the detail flag, which the
  // update above does not set; it comes out as 1.
  EXPECT_EQ(Text(db, "SELECT markup_discount || ':' || markup_discount_type || ':' || markup_discount_show || ':' || "
                     "plastic_default_runner_id || ':' || casting_default_machine_id || ':' || endcut_default_machine_id"
                     " || ':' || show_detailed_costing_data FROM Template;"),
            "7.5:1:1:2:3:4:1");
  EXPECT_EQ(Text(db, "SELECT Comments || ':' || tool_engagement_ratio FROM MillOperationCost WHERE id = 1;"),
            "coolant:100.0");
  // The comment was put on one row, but all three mill rows must come through the upgrade.
  EXPECT_EQ(Int(db, "SELECT count(*) FROM MillOperationCost;"), 3);
  // The unit type a user chose after the upgrade to version 3 survives the upgrade to 5.
  EXPECT_EQ(Int(db, "SELECT unit_type FROM CustomOperation WHERE name = 'Deburr';"), 9);
  // The material class was not set above and reads as 0 after the upgrade.
  EXPECT_EQ(Int(db, "SELECT material_class FROM CustomOperation WHERE name = 'Deburr';"), 0);
}

TEST_F(MachiningTemplateUpgrade, UpgradeRunsOnTheWorkingCopyOnly) {
  const CString path = m_folder.File(u"old.mrvctm");
  machiningtest::MakeFile(path, 2);
  {
    // The inner block ends the template's life before the last check, so that check reads a file
    // nobody has open.
    MachiningTemplate tmpl(nullptr, path, OpenEdit);
    EXPECT_EQ(Int(tmpl.Frame().Working(), "SELECT version FROM Template;"), 5);
    // Read from the file while the template is open: the working copy is at 5 and the file still
    // at 2. A user who closes without saving keeps a file in the old version.
    EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), 2);
    tmpl.Save();
  }
  EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), 5);
}

// A version-5 file written without the indexes (by another program, or before the script held them) gets
// them when opened for editing; saved, it keeps the layout a version-5 reader expects.
TEST_F(MachiningTemplateUpgrade, ACurrentFileGetsTheIndexesWhenOpenedForEditing) {
  // Six names, so 6 means all indexes are there and 0 means none. The same query serves the file
  // and the working copy.
  const char* const count =
      "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ( 'SpecificByClass', 'MaterialBySpecific', "
      "'CastingMaterialByMaterial', 'PlasticMaterialByMaterial', 'RuleParametersByRule', "
      "'CutOperationCostByMaterial' );";
  const CString path = m_folder.File(u"current.mrvctm");
  machiningtest::MakeFile(path, 5);
  // The test proves something only if the file starts without the indexes, so it stops here
  // otherwise.
  ASSERT_EQ(storetest::QueryInt(path, count), 0);
  {
    // Opening for reading must accept the file as it is. The count of 0 taken after the next block
    // covers this open as well.
    MachiningTemplate read(nullptr, path, OpenRead);
    EXPECT_TRUE(read.IsValidDocType());
  }
  {
    // The indexes appear in the working copy as soon as the file is open for editing. This
    // template is dropped without a save, so the file must still have none afterwards.
    MachiningTemplate unsaved(nullptr, path, OpenEdit);
    EXPECT_EQ(Int(unsaved.Frame().Working(), count), 6);
  }
  EXPECT_EQ(storetest::QueryInt(path, count), 0);
  {
    MachiningTemplate tmpl(nullptr, path, OpenEdit);
    // Below the first undo point: undoing an edit keeps them.
    tmpl.DeleteCutOperationCost(12345);
    // The undo goes back to an earlier state of the working copy. Had the indexes been added as
    // part of an edit, they would be lost here.
    tmpl.PushUndoPoint();
    tmpl.Undo(nullptr);
    EXPECT_EQ(Int(tmpl.Frame().Working(), count), 6);
    tmpl.Save();
  }
  machiningtest::Connection file(path);
  // Indexes count neither as tables nor as triggers, so the version number and all schema totals
  // stay the same.
  ExpectVersion5Schema(file.get());
  EXPECT_EQ(Int(file.get(), count), 6);
  // The saved file now has the indexes. Opening it again must accept them as they are and not fail
  // on creating them twice.
  MachiningTemplate again(nullptr, path, OpenEdit);
  EXPECT_EQ(Int(again.Frame().Working(), count), 6);
}

TEST_F(MachiningTemplateUpgrade, AVersion0StockTypeThatCannotBeKeyedFailsAndLeavesTheFile) {
  const CString path = m_folder.File(u"old.mrvctm");
  // The added row gives stock type 3 with a thickness of 0, which the upgrade cannot turn into a
  // stock row. It has to stop with an error and not drop the row.
  machiningtest::MakeFile(path, 0, "INSERT INTO StockMaterial VALUES ( 1, 3, 0, 4.0 );");
  // The exception leaves the constructor, so no half-upgraded template object exists for a caller
  // to save.
  EXPECT_THROW(MachiningTemplate(nullptr, path, OpenEdit), TemplateErrorException);
  // The failed upgrade worked on a copy. The file still has version 0 and its old stock table,
  // whose 4 rows include the one added above.
  EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), 0);
  EXPECT_EQ(storetest::QueryInt(path, "SELECT count(*) FROM StockMaterial;"), 4);
}

}  // namespace
}  // namespace Weldment
