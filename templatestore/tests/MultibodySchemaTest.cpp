// The file format of multibody templates: what a new template holds, its weld-method trigger, and the
// upgrade of older layouts to the current one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "multibody/WeldmentTemplate.h"
#include "sqlite/SQLiteConnection.h"

using namespace Weldment;

namespace {

// Returns -999 when the SQL does not prepare or gives no row, so a missing table or column shows
// up as a failed comparison and not as an exception. A NULL column reads as 0.
int MultibodySchemaInt(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  int value = -999;
  if (::sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && ::sqlite3_step(s) == SQLITE_ROW)
    value = ::sqlite3_column_int(s, 0);
  ::sqlite3_finalize(s);
  return value;
}

std::string MultibodySchemaText(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  std::string value = "<none>";
  if (::sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && ::sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* text = ::sqlite3_column_text(s, 0);
    // The text belongs to the statement, so it is copied into the string before the finalize.
    value = text ? reinterpret_cast<const char*>(text) : "<null>";
  }
  ::sqlite3_finalize(s);
  return value;
}

// "name type notnull pk" of every column, in order: the positional format of a table.
std::string Layout(sqlite3* db, const std::string& table) {
  // A table that does not exist yields no rows and so an empty layout. Default values are not part
  // of the text, so two tables that differ in those alone compare equal.
  sqlite3_stmt* s = nullptr;
  std::string layout;
  ::sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ");").c_str(), -1, &s, nullptr);
  while (::sqlite3_step(s) == SQLITE_ROW) {
    layout += reinterpret_cast<const char*>(::sqlite3_column_text(s, 1));
    layout += " ";
    layout += reinterpret_cast<const char*>(::sqlite3_column_text(s, 2));
    layout += ::sqlite3_column_int(s, 3) ? " nn" : "";
    // The value is the column's position within the primary key, counted from 1, and 0 outside it.
    // The mark shows membership but not the order in a key of several columns.
    layout += ::sqlite3_column_int(s, 5) ? " pk" : "";
    layout += "; ";
  }
  ::sqlite3_finalize(s);
  return layout;
}

// A missing table gives -999, which differs from the 0 of an empty one.
int CountMultibodyRows(sqlite3* db, const std::string& table) { return MultibodySchemaInt(db, "SELECT COUNT(*) FROM " + table + ";"); }

// The version-0 layout: a ten-column header, custom operations without unit types, and processes.
constexpr const char* kVersionZero = R"sql(
CREATE TABLE Template ( version INTEGER NOT NULL, units INTEGER NOT NULL, currency_name TEXT NOT NULL,
  currency_code TEXT NOT NULL, delimiter INTEGER NOT NULL, sheetmetal_template TEXT, machining_template TEXT,
  weldment_profile TEXT, read_only INTEGER NOT NULL, doc_type INTEGER );
CREATE TABLE CustomOperation ( id INTEGER PRIMARY KEY NULL, name TEXT NOT NULL, type INTEGER NOT NULL,
  cost REAL NOT NULL, setup_cost REAL NOT NULL, setup_distribution INTEGER NOT NULL, always_include INTEGER NOT NULL );
CREATE TABLE Process ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, material_name TEXT NOT NULL,
  type INTEGER NOT NULL, units INTEGER NOT NULL, size REAL NOT NULL, mass REAL, gap REAL, cost REAL NOT NULL );
INSERT INTO Template VALUES ( 0, 1, 'Euro', 'EUR', 1, 'sheet.mrvcts', 'mill.mrvctm', 'profile', 0, 3 );
INSERT INTO CustomOperation VALUES ( 1, 'Paint', 2, 1.5, 0.0, 0, 0 ), ( 2, 'Pack', 3, 2.0, 0.0, 0, 1 ),
  ( 3, 'Coat', 7, 3.0, 0.0, 0, 0 ), ( 4, 'Setup', 0, 0.0, 9.0, 1, 0 );
INSERT INTO Process VALUES ( 1, 'Zinc', 'Steel', 1, 0, 2.5, 0.1, 0.2, 7.0 );
)sql";

// Entry i is the script that takes a file from version i to i + 1, so the four entries lead from
// version 0 to 4.
const int kSteps[] = {131, 138, 139, 143};

// A file of the given layout version, built from version 0 with the store's own steps, and `extra` run last.
void MakeOldFile(const CString& path, int version, const char* extra = "") {
  // The path must be new, because the layout creates its tables unconditionally. ASSERT_ macros
  // return from this function only; the calling test goes on after a failure here.
  ASSERT_EQ(storetest::Exec(path, kVersionZero), SQLITE_OK);
  sqlite3* db = nullptr;
  ASSERT_EQ(::sqlite3_open(path.ToUtf8().c_str(), &db), SQLITE_OK);
  // A file of version 2 runs entries 0 and 1, scripts 131 and 138; version 0 runs none.
  for (int step = 0; step < version; ++step) {
    CString script;
    ASSERT_TRUE(MvcSQLite::LoadScriptResource(&MvcSQLite::StoreScripts(), u"TXT", kSteps[step], script));
    ASSERT_EQ(MvcSQLite::RunScript(db, script.GetString()), SQLITE_OK) << kSteps[step];
  }
  // Stamps the header with the version the layout now has, because the layout itself inserted 0.
  ASSERT_EQ(::sqlite3_exec(db, ("UPDATE Template SET version = " + std::to_string(version) + ";").c_str(), nullptr,
                           nullptr, nullptr),
            SQLITE_OK);
  // Comes after the stamp, so `extra` can use the columns and tables that the steps added.
  ASSERT_EQ(::sqlite3_exec(db, extra, nullptr, nullptr, nullptr), SQLITE_OK);
  ::sqlite3_close(db);
}

}  // namespace

TEST(WeldmentTemplate, NewTemplateHoldsTheHeaderAndTheLookupRowsOnly) {
  WeldmentTemplate t(nullptr);
  sqlite3* db = t.Frame().Working();
  // Ordering by rowid of sqlite_master gives the tables in the order they were created, so the
  // test fixes that order as well as the names.
  EXPECT_EQ(MultibodySchemaText(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                          "ORDER BY rowid);"),
            "Template,CustomOperation,Process,Weldment,WeldmentSetUpCost,FilletBeadCost,WeldBeadCategory,"
            "WeldBeadType,PurchasedComponent");
  EXPECT_EQ(MultibodySchemaInt(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'OnWeldMethodRemoved';"),
            1);
  EXPECT_EQ(CountMultibodyRows(db, "Template"), 1);
  // The two lookup tables are the ones a new template fills, with the values 1 to 4 each; the
  // tables in the loop below start empty.
  EXPECT_EQ(MultibodySchemaText(db, "SELECT group_concat(weld_category) FROM WeldBeadCategory;"), "1,2,3,4");
  EXPECT_EQ(MultibodySchemaText(db, "SELECT group_concat(weld_type) FROM WeldBeadType;"), "1,2,3,4");
  for (const char* table : {"CustomOperation", "Process", "Weldment", "WeldmentSetUpCost", "FilletBeadCost",
                            "PurchasedComponent"})
    EXPECT_EQ(CountMultibodyRows(db, table), 0) << table;
  // Joining with || yields NULL as soon as one operand is NULL, and the helper would then return
  // "<null>". One comparison therefore also proves that none of these columns is NULL. The
  // expected text starts with version 4 and units 0 and ends with an assembly cost of -1.0 and the
  // detail flag 1.
  EXPECT_EQ(MultibodySchemaText(db, "SELECT version || '|' || units || '|' || currency_name || '|' || delimiter || '|' || "
                          "sheetmetal_template || '|' || read_only || '|' || doc_type || '|' || protected_copy || '|' "
                          "|| default_method_id || '|' || default_fillet_bead_id || '|' || assembly_operation_cost || "
                          "'|' || show_detailed_costing_data FROM Template;"),
            "4|0||0||0|3|0|0|0|-1.0|1");
  // This number is separate from the doc_type column, which holds 3 in the check above.
  EXPECT_EQ(t.GetTemplateType(), 2);
  EXPECT_FALSE(t.IsProtectedCopy());
  EXPECT_TRUE(t.GetShowDetailedCostingData());
}

TEST(WeldmentTemplate, DeletingAWeldMethodDeletesItsBeadsOnly) {
  WeldmentTemplate t(nullptr);
  // Both start with id 0, and the setter calls below fill in the real ids. They have to run before
  // the beads are made, as each bead stores the id of its method.
  WeldmentSetUpCostInfo mig{0, u"MIG"}, tig{0, u"TIG"};
  t.SetWeldmentSetUpCost(mig);
  t.SetWeldmentSetUpCost(tig);
  // Two beads go to MIG and one to TIG, so deleting MIG must leave exactly one row, the one of
  // TIG.
  for (int32_t method : {mig.id, mig.id, tig.id}) {
    WeldmentBeadInfo bead{0, u"Fillet", u"Plain", method, 3.0, 1.0};
    t.SetWeldBead(bead);
  }
  t.SetDefaultMethodId(mig.id);
  t.DeleteWeldmentSetUpCost(mig.id);
  sqlite3* db = t.Frame().Working();
  EXPECT_EQ(CountMultibodyRows(db, "Weldment"), 1);
  EXPECT_EQ(MultibodySchemaInt(db, "SELECT id_weld_method FROM Weldment;"), tig.id);
  // The default is left naming the removed method.
  EXPECT_EQ(t.GetDefaultMethodId(), mig.id);
  t.PushUndoPoint();
  t.Undo();
  // No undo point was set between the edits, so the single Undo takes back the beads along with
  // the deletion and the table is empty again.
  EXPECT_EQ(CountMultibodyRows(db, "Weldment"), 0);
}

TEST(WeldmentTemplate, VersionZeroFileUpgradesToFour) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvctc");
  MakeOldFile(path, 0);

  // A new template supplies the expected layout, so the comparison follows the current schema
  // without a second copy of it here.
  WeldmentTemplate fresh(nullptr);
  // Both open modes must give the same upgraded working copy. The template of the first pass is
  // destroyed before the second opens the same file.
  for (int32_t mode : {OpenRead, OpenEdit}) {
    WeldmentTemplate t(nullptr, path, mode);
    sqlite3* db = t.Frame().Working();
    EXPECT_EQ(MultibodySchemaInt(db, "SELECT version FROM Template;"), 4);
    for (const char* table : {"Template", "CustomOperation", "Process", "Weldment", "WeldmentSetUpCost",
                              "FilletBeadCost", "WeldBeadCategory", "WeldBeadType"})
      EXPECT_EQ(Layout(db, table), Layout(fresh.Frame().Working(), table)) << table;
    // Only the id declaration of the purchased components differs from a new file.
    EXPECT_EQ(Layout(db, "PurchasedComponent"),
              "id INTEGER pk; component_name TEXT; config_name TEXT; cost REAL nn; ");
    EXPECT_EQ(MultibodySchemaInt(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'OnWeldMethodRemoved';"), 1);
    // Here an upgraded file differs from a new one, whose WeldBeadType holds the values 1 to 4.
    EXPECT_EQ(CountMultibodyRows(db, "WeldBeadType"), 0);
    // The upgrade derives the unit type from the type of the operation. The four old rows have
    // types 2, 3, 7 and 0, which become 4, 0, 11 and -1 in that order.
    EXPECT_EQ(MultibodySchemaText(db, "SELECT group_concat(unit_type) FROM CustomOperation;"), "4,0,11,-1");

    auto info = t.GetTemplateInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->units, 1);
    EXPECT_EQ(info->currency_code, u"EUR");
    EXPECT_EQ(info->sheetmetal_template, u"sheet.mrvcts");
    EXPECT_EQ(info->machining_template, u"mill.mrvctm");
    EXPECT_EQ(info->weldment_profile, u"profile");
    EXPECT_FALSE(info->protected_copy);
    EXPECT_EQ(info->custom_property, u"");
    // Version 0 has no such column, so this value comes from the upgrade; it equals the one in a
    // new template.
    EXPECT_DOUBLE_EQ(info->assembly_operation_cost, -1.0);
    EXPECT_TRUE(info->show_detailed_costing_data);
    EXPECT_EQ(t.GetDefaultMethodId(), 0);
    EXPECT_EQ(t.GetDefaultFilletBeadId(), 0);
    auto process = t.GetProcess(1);
    ASSERT_TRUE(process);
    EXPECT_DOUBLE_EQ(process->gap, 0.1);
    EXPECT_DOUBLE_EQ(process->mass, 0.2);
  }
  // The file itself is left at its version; the working copy was upgraded.
  EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), 0);
}

TEST(WeldmentTemplate, UpgradeKeepsWhatEachOlderVersionStored) {
  // `extra` writes into the old file at the given version, and `check` is run on the upgraded
  // working copy and must give `expected`. The version must be one whose layout already has the
  // columns that `extra` sets.
  struct Case {
    int version;
    const char* extra;
    const char* check;
    int expected;
  };
  // Where a case covers two columns, the check packs them into one number: 5 * 10 + 6 = 56 and 1 *
  // 10 + 7 = 17. Swapped or lost values would give a different result. The text case compares
  // inside SQL, which yields 1 for equal.
  const Case cases[] = {
      {1, "UPDATE Template SET protected_copy = 1;", "SELECT protected_copy FROM Template;", 1},
      {2, "UPDATE Template SET default_method_id = 5, default_fillet_bead_id = 6;",
       "SELECT default_method_id * 10 + default_fillet_bead_id FROM Template;", 56},
      {3, "UPDATE Template SET custom_property = 'kept';", "SELECT custom_property = 'kept' FROM Template;", 1},
      {3, "UPDATE Template SET protected_copy = 1, default_method_id = 7;",
       "SELECT protected_copy * 10 + default_method_id FROM Template;", 17},
  };
  for (const Case& c : cases) {
    // Each case gets a folder of its own, so the same file name can be used again without meeting
    // the tables of the case before.
    storetest::ScratchFolder folder;
    const CString path = folder.File(u"old.mrvctc");
    MakeOldFile(path, c.version, c.extra);
    WeldmentTemplate t(nullptr, path, OpenRead);
    // Shows that the remaining steps really ran, so the value checked next has passed through
    // them.
    EXPECT_EQ(MultibodySchemaInt(t.Frame().Working(), "SELECT version FROM Template;"), 4) << c.version;
    EXPECT_EQ(MultibodySchemaInt(t.Frame().Working(), c.check), c.expected) << c.check;
  }
}

TEST(WeldmentTemplate, FailedUpgradeStepLeavesTheFileAsItWas) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvctc");
  // A stray table makes the second step fail after the first one ran.
  MakeOldFile(path, 0, "CREATE TABLE Weldment ( x );");
  // Taken after MakeOldFile has closed its connection, so the bytes are those of the finished
  // file, including the stray table.
  const std::string before = storetest::ReadBytes(path);
  for (int32_t mode : {OpenRead, OpenEdit}) EXPECT_THROW(WeldmentTemplate(nullptr, path, mode), TemplateErrorException);
  // Compares the whole file byte for byte after both attempts, so even a partial write by the step
  // that succeeded would show.
  EXPECT_EQ(storetest::ReadBytes(path), before);
}
