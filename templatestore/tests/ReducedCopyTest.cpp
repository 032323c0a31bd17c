// The reduced template copies a costed part keeps in its host document: the rows each kind keeps, the
// three kinds through the manager from creation to the copy opened again as a template, and failures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "ScopedEnvironment.h"
#include "StoreTestSupport.h"
#include "TemplateManager.h"
#include "WeldmentTemplateInterface.h"
#include "machining/MachiningTemplate.h"
#include "multibody/WeldmentTemplate.h"
#include "sheetmetal/SheetMetalTemplate.h"

#include "base/Registry.h"

using namespace Weldment;
using storetest::QueryInt;

namespace {

using Value = std::variant<int, double, std::string, std::nullptr_t>;
using Row = std::vector<Value>;

// Seeds rows with bound values, one statement per table.
void InsertRows(sqlite3* db, const std::string& table, const std::vector<Row>& rows) {
  // The first row sets the number of placeholders, so the rows of one call must all have the same
  // width. An ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_FALSE(rows.empty());
  // A row of three values gives "INSERT INTO T VALUES ( ?, ?, ? );". No columns are named, so a
  // row must fill every column of the table in its declared order.
  std::string sql = "INSERT INTO " + table + " VALUES ( ?";
  for (size_t i = 1; i < rows.front().size(); ++i) sql += ", ?";
  sql += " );";
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << sql;
  for (const Row& row : rows) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
    // comes before the binds of each row. It does nothing on the first pass.
    sqlite3_reset(statement);
    for (size_t i = 0; i < row.size(); ++i) {
      // SQLite counts parameters from 1, the row's values from 0.
      const int index = static_cast<int>(i + 1);
      // A variant holds one alternative at a time, so exactly one of these four tests binds the
      // value. The literal in the seed decides which: 1 goes in as an integer, 1.0 as a real.
      if (auto* n = std::get_if<int>(&row[i])) sqlite3_bind_int(statement, index, *n);
      if (auto* d = std::get_if<double>(&row[i])) sqlite3_bind_double(statement, index, *d);
      if (auto* s = std::get_if<std::string>(&row[i])) sqlite3_bind_text(statement, index, s->c_str(), -1, SQLITE_TRANSIENT);
      if (std::holds_alternative<std::nullptr_t>(row[i])) sqlite3_bind_null(statement, index);
    }
    // EXPECT rather than ASSERT: a refused row is reported, the rows after it are still tried and
    // the statement is still finalized.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db) << " in " << table;
  }
  sqlite3_finalize(statement);
}

// The values of a column, in order, as one text ("1,2,5").
std::string Ids(sqlite3* db, const std::string& table, const std::string& column = "id") {
  sqlite3_stmt* statement = nullptr;
  std::string ids;
  // ORDER BY 1 sorts by the selected column, so the text does not depend on how the rows are
  // stored. Duplicates stay: two rows of material 9 give "9,9".
  if (sqlite3_prepare_v2(db, ("SELECT " + column + " FROM " + table + " ORDER BY 1;").c_str(), -1, &statement,
                         nullptr) != SQLITE_OK) {
    // A missing table must not look like an empty one, which gives "". This text equals no list a
    // test expects, so the comparison fails and names the table.
    return "no table " + table;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    if (!ids.empty()) ids += ",";
    ids += std::to_string(sqlite3_column_int(statement, 0));
  }
  sqlite3_finalize(statement);
  return ids;
}

// The bytes of a reduced copy opened as a database of their own.
class ReducedCopyDb {
 public:
  // SQLite takes over the image through FREEONCLOSE and frees it itself, even when deserializing
  // fails. That is why the bytes are first copied into memory from sqlite3_malloc64 and not handed
  // over from the vector.
  explicit ReducedCopyDb(const std::vector<uint8_t>& bytes) {
    sqlite3_open(":memory:", &m_db);
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), image);
    m_ok = sqlite3_deserialize(m_db, "main", image, bytes.size(), bytes.size(),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK &&
           QueryInt(m_db, "PRAGMA integrity_check;") != -999;
  }
  // Closing also frees the image, so a handle taken from db() must not be used after this object
  // is gone.
  ~ReducedCopyDb() { sqlite3_close(m_db); }
  bool ok() const { return m_ok; }
  sqlite3* db() const { return m_db; }
  int Count(const std::string& table) const { return QueryInt(m_db, "SELECT COUNT(*) FROM " + table); }
  // The member hides the free function of the same name; without the leading :: the call would
  // look for a member taking a database.
  std::string Ids(const std::string& table, const std::string& column = "id") const { return ::Ids(m_db, table, column); }

 private:
  sqlite3* m_db = nullptr;
  bool m_ok = false;
};

// Every row of every table, to show that a database was not changed.
std::string Dump(sqlite3* db) {
  // A table gives its name and a colon, then its rows with "|" after each value, as in
  // "Block:1|1|10.0|". Rows come in the order SQLite reads them, which is enough to compare one
  // database with itself before and after a call.
  std::string all;
  sqlite3_stmt* tables = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;", -1, &tables, nullptr);
  while (sqlite3_step(tables) == SQLITE_ROW) {
    // The text SQLite returns lasts only until the next step of the statement, so the name is
    // copied into a string.
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\";").c_str(), -1, &rows, nullptr);
    all += name + ":";
    while (sqlite3_step(rows) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(rows); ++c) {
        // SQL NULL comes back as a null pointer, which must not be appended to a string; it is
        // written out as NULL instead.
        const unsigned char* text = sqlite3_column_text(rows, c);
        all += text ? reinterpret_cast<const char*>(text) : "NULL";
        all += "|";
      }
      all += "\n";
    }
    sqlite3_finalize(rows);
  }
  sqlite3_finalize(tables);
  return all;
}

// Makes the preparing of statements that begin with the prefix fail while the guard lives. The
// destructor clears the setting even when an ASSERT leaves the test early, so the fault does not
// reach later tests. The setting is one shared value: of two guards alive at once, the first to go
// would clear it for both.
struct CopyFaultGuard {
  explicit CopyFaultGuard(const char16_t* prefix) { storetest::CurrentFaults().failPrepareOf = prefix; }
  ~CopyFaultGuard() { storetest::CurrentFaults().failPrepareOf.clear(); }
};

// A machining template with rows of every table the reduction touches. Material 1 is the part's; the
// library material 9 is a plastic with two price rows; machines: 1 and 2 drill, 3 drills and mills, 4
// mills, 5 and 6 turn.
void SeedMachining(sqlite3* db) {
  InsertRows(db, "MaterialDb", {{1, "Library"}});
  InsertRows(db, "General", {{1, "Steel", 1}, {2, "Plastics", 1}});
  InsertRows(db, "Specific", {{1, 1, "S235", 101, 7.85}, {2, 1, "C45", 102, 7.8}, {9, 2, "ABS", 109, 1.05},
                          {10, 2, "PA6", 110, 1.14}});
  // These ids are not those of Specific. A part names its material by a Material id and its stock
  // by a Specific id, as in material_id 1 with stock_material_id 9.
  InsertRows(db, "Material", {{1, 1, "S235 stock"}, {2, 2, "C45 stock"}});
  InsertRows(db, "Thickness", {{1, 3.0}});
  // Block, Plate and Cylinder each get one row for material 1 and one for material 2, so the
  // reduction has a row to keep and a row to drop in each.
  InsertRows(db, "Block", {{1, 1, 10.0}, {2, 1, 12.0}});
  InsertRows(db, "Plate", {{1, 2, 1, 7.0}, {2, 2, 1, 8.0}});
  InsertRows(db, "Cylinder", {{1, 3, 5.0}, {2, 3, 6.0}});
  // The second column tells what a machine can do: 1 drills, 2 mills, 3 does both and 4 turns.
  InsertRows(db, "Machine", {{1, 1, "Drill A", 1.0, 1.0, 1000.0, 1.0, 1.0, 0},
                         {2, 1, "Drill B", 1.0, 1.0, 1000.0, 1.0, 1.0, 0},
                         {3, 3, "Combo", 1.0, 1.0, 1000.0, 1.0, 1.0, 0},
                         {4, 2, "Mill", 1.0, 1.0, 1000.0, 1.0, 1.0, 0},
                         {5, 4, "Lathe A", 1.0, 1.0, 1000.0, 1.0, 1.0, 0},
                         {6, 4, "Lathe B", 1.0, 1.0, 1000.0, 1.0, 1.0, 0}});
  // The fourth column of the drill, mill and turn costs is the machine. Drill cost 1 runs on
  // machine 1, mill cost 1 on machine 4 and mill cost 2 on machine 3, so the cost rows kept decide
  // which machines are in use.
  InsertRows(db, "DrillOperationCost", {{1, 1, 1, 1, 1, 5.0, 0.1, 800.0, ""},
                                    {2, 1, 1, 2, 1, 6.0, 0.1, 800.0, ""},
                                    {3, 1, 1, 3, 1, 7.0, 0.1, 800.0, ""}});
  InsertRows(db, "MillOperationCost", {{1, 1, 1, 4, 1, 1, 10.0, 0.2, 700.0, 2.0, 0.5, 0.5, ""},
                                   {2, 1, 1, 3, 1, 1, 12.0, 0.2, 700.0, 2.0, 0.5, 0.5, ""}});
  InsertRows(db, "TurnOperationCost", {{1, 1, 3, 5, 1, 1, 10.0, 0.2, 700.0, 2.0, 0.5, ""},
                                   {2, 1, 3, 6, 1, 1, 12.0, 0.2, 700.0, 2.0, 0.5, ""}});
  InsertRows(db, "CutOperation", {{1, "Laser", 90.0, 30.0, 1.0, 1.0, 0}, {2, "Plasma", 80.0, 30.0, 1.0, 1.0, 0}});
  InsertRows(db, "CutOperationCost", {{1, 1, 2, 1, 1, 0.25}, {2, 1, 2, 1, 2, 0.5}});
  InsertRows(db, "EndCutMachine", {{1, "Saw", 1.0, 1.0, 1.0, 1.0, 0}, {2, "Band saw", 1.0, 1.0, 1.0, 1.0, 0}});
  // The third column is the machine: keeping cost 2 must keep the band saw and drop the saw.
  InsertRows(db, "EndCutOperationCost", {{1, 1, 1, 10.0}, {2, 1, 2, 20.0}});
  InsertRows(db, "LibraryFeature", {{1, "Slot", 5.0, 2}, {2, "Pocket", 6.0, 2}});
  InsertRows(db, "LibraryFeatureCost", {{1, 1, 7.5}, {1, 2, 8.5}});
  // Material 10 also has rows in AdditiveMfgMaterial and Bar. The same stock material can
  // therefore be tried with several stock kinds, and only the kind can decide which table keeps
  // it.
  InsertRows(db, "PlasticMaterial", {{9, "", 1.0}, {9, "black", 1.5}, {10, "", 2.0}});
  InsertRows(db, "CastingMaterial", {{1, "", 3.0}});
  InsertRows(db, "AdditiveMfgMaterial", {{10, "", 1.0, 4.0}});
  InsertRows(db, "Bar", {{10, "", 4, "EN", "Round", "20", 1, 6000.0, 12.0}});
  InsertRows(db, "PlasticMachine", {{1, "Press A", 1.0, 1.0, 100.0, 1.0, 1.0, 0}, {2, "Press B", 1.0, 1.0, 200.0, 1.0, 1.0, 0}});
  InsertRows(db, "CastingMachine", {{1, "Die", 1.0, 1.0, 100.0, 1.0, 1.0, 0}});
  InsertRows(db, "AdditiveMfgMachine", {{1, "Printer", 1.0, 1.0, 1.0, 1.0, 0.1, 1.0, 1.0, 1.0, 1.0, 0}});
  // Setups share this table with the operations: 5 and 6 have 0 in the third column and no values
  // in the last two. A part lists them in setup_ids, not in custom_operation_ids.
  InsertRows(db, "CustomOperation", {{1, "Deburr", 1, 1.0, 0.0, 0, 0, 0, 0}, {2, "Paint", 1, 2.0, 0.0, 0, 0, 0, 0},
                                 {3, "Polish", 1, 3.0, 0.0, 0, 0, 0, 0}, {5, "Fixture", 0, 0.0, 9.0, 0, 0, nullptr, nullptr},
                                 {6, "Jig", 0, 0.0, 9.0, 0, 0, nullptr, nullptr}});
  // The flag is set so that the tests can tell a copy that clears it from one that keeps it.
  sqlite3_exec(db, "UPDATE Template SET read_only = 1;", nullptr, nullptr, nullptr);
}

// A part of plastic stock, kind 4. Its machine_id 2 is a row of PlasticMachine, not of Machine.
// Mill cost 1 is listed twice and must still give one row; turn costs are left out, so none may
// stay.
MachiningUsedData PlasticPartUses() {
  MachiningUsedData used;
  used.material_id = 1;
  used.stock_kind = 4;
  used.stock_material_id = 9;
  used.machine_id = 2;
  used.drill_operation_cost_ids = {1};
  used.mill_operation_cost_ids = {1, 1};
  used.cut_operation_cost_ids = {1};
  used.end_cut_operation_cost_ids = {2};
  used.library_feature_ids = {2};
  used.custom_operation_ids = {1, 2};
  used.setup_ids = {5};
  return used;
}

// A multibody template with three custom operations, weld beads, fillet bead costs and other rows.
void SeedMultibody(sqlite3* db) {
  // This table and PurchasedComponent have no list in the tests' usage data; their rows are there
  // to show that the reduction leaves them alone.
  InsertRows(db, "WeldmentSetUpCost", {{1, "MIG", 1.0, 1.0, 1.0, 0}, {2, "TIG", 1.0, 1.0, 1.0, 0}});
  InsertRows(db, "Weldment", {{1, "Fillet", "Convex", 1, 3.0, 1.0}, {2, "Fillet", "Convex", 1, 5.0, 2.0},
                          {3, "Groove", "V", 2, 8.0, 3.0}});
  InsertRows(db, "FilletBeadCost", {{1, "Flat", 1.0, 1.0, 1.0, 1.0, 0}, {2, "Round", 2.0, 1.0, 1.0, 1.0, 0}});
  // Custom operations have eight columns here and nine in the machining template, so seed rows
  // cannot be moved from one to the other.
  InsertRows(db, "CustomOperation", {{1, "Grind", 1, 1.0, 0.0, 0, 0, 0}, {2, "Paint", 1, 2.0, 0.0, 0, 0, 0},
                                 {3, "Pack", 1, 3.0, 0.0, 0, 0, 0}});
  InsertRows(db, "PurchasedComponent", {{1, "Bolt", "M8", 0.2}});
  sqlite3_exec(db, "UPDATE Template SET read_only = 1;", nullptr, nullptr, nullptr);
}

}  // namespace

TEST(MachiningTemplate, ExportUsedDataToBufferKeepsTheRowsOfThePart) {
  MachiningTemplate t(nullptr);
  SeedMachining(t.Frame().Working());
  // Compared again at the end: the reduction must cut rows from a copy and not from the template's
  // working database.
  const std::string before = Dump(t.Frame().Working());

  // The buffer starts with other bytes to show that the export replaces its content; an image
  // appended to them would not open as a database.
  std::vector<unsigned char> buffer = {1, 2, 3};
  t.ExportUsedDataToBuffer(PlasticPartUses(), buffer);
  ReducedCopyDb copy(buffer);
  ASSERT_TRUE(copy.ok());

  // Stock of the part's material only; the plastic kind keeps the part's library material and machine.
  EXPECT_EQ(copy.Ids("Block", "id_material"), "1");
  EXPECT_EQ(copy.Ids("Plate", "id_material"), "1");
  EXPECT_EQ(copy.Ids("Cylinder", "id_material"), "1");
  EXPECT_EQ(copy.Ids("Material"), "1");
  EXPECT_EQ(copy.Ids("PlasticMaterial", "id_material"), "9,9");
  EXPECT_EQ(copy.Count("CastingMaterial"), 0);
  EXPECT_EQ(copy.Count("AdditiveMfgMaterial"), 0);
  EXPECT_EQ(copy.Count("Bar"), 0);
  EXPECT_EQ(copy.Ids("PlasticMachine"), "2");
  EXPECT_EQ(copy.Count("CastingMachine"), 0);
  EXPECT_EQ(copy.Count("AdditiveMfgMachine"), 0);
  // Machines: the unused drill-only 2 and the lathes go; the drilling and milling 3 stays though unused.
  EXPECT_EQ(copy.Ids("DrillOperationCost"), "1");
  EXPECT_EQ(copy.Ids("MillOperationCost"), "1");
  EXPECT_EQ(copy.Count("TurnOperationCost"), 0);
  // Drill cost 1 keeps machine 1 and mill cost 1 keeps machine 4. Machine 2 goes although the
  // part's machine_id is 2, since for plastic stock that id points into PlasticMachine.
  EXPECT_EQ(copy.Ids("Machine"), "1,3,4");
  EXPECT_EQ(copy.Ids("CutOperation"), "1");
  EXPECT_EQ(copy.Ids("CutOperationCost"), "1");
  EXPECT_EQ(copy.Ids("EndCutMachine"), "2");
  EXPECT_EQ(copy.Ids("EndCutOperationCost"), "2");
  EXPECT_EQ(copy.Ids("LibraryFeature"), "2");
  EXPECT_EQ(copy.Ids("LibraryFeatureCost", "id_operation"), "2");
  // Operations 1 and 2 come from custom_operation_ids and 5 from setup_ids; 3 and 6 are in neither
  // list.
  EXPECT_EQ(copy.Ids("CustomOperation"), "1,2,5");
  EXPECT_EQ(QueryInt(copy.db(), "SELECT read_only FROM Template;"), 0);
  // No table or other schema entry whose name ends in ToLeave may remain in the copy.
  EXPECT_EQ(QueryInt(copy.db(), "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%ToLeave';"), 0);
  // The seed adds nothing to StockType: these four rows come with a new template and must all
  // stay.
  EXPECT_EQ(copy.Count("StockType"), 4);

  EXPECT_EQ(Dump(t.Frame().Working()), before);
}

// Runs one part through five stock kinds. Kind 3 keeps a Bar row, 4 plastic, 5 casting and 6
// additive rows, while kind 1 keeps none of these tables.
TEST(MachiningTemplate, ExportUsedDataToBufferKeepsOnlyTheStockKindOfThePart) {
  MachiningTemplate t(nullptr);
  SeedMachining(t.Frame().Working());
  struct Case {
    // The texts are the id lists expected from each table, where "" means that the table exists
    // and is empty.
    int32_t kind, stockMaterial, machine;
    const char *plastic, *casting, *additive, *bar, *plasticMachine, *castingMachine, *additiveMachine;
  };
  // Material 9 has plastic rows, yet kind 1 keeps none of them, as the kind decides and not the
  // material. In the last case machine 7 is not in PlasticMachine: the material row stays and the
  // machine table ends up empty.
  const Case cases[] = {
      {1, 9, 1, "", "", "", "", "", "", ""},
      {3, 10, 1, "", "", "", "10", "", "", ""},
      {5, 1, 1, "", "1", "", "", "", "1", ""},
      {6, 10, 1, "", "", "10", "", "", "", "1"},
      {4, 10, 7, "10", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // All cases share the same lines, so a failure needs the kind to tell which case it came from.
    SCOPED_TRACE(c.kind);
    MachiningUsedData used;
    used.material_id = 1;
    used.stock_kind = c.kind;
    used.stock_material_id = c.stockMaterial;
    used.machine_id = c.machine;
    std::vector<unsigned char> buffer;
    t.ExportUsedDataToBuffer(used, buffer);
    ReducedCopyDb copy(buffer);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy.Ids("PlasticMaterial", "id_material"), c.plastic);
    EXPECT_EQ(copy.Ids("CastingMaterial", "id_material"), c.casting);
    EXPECT_EQ(copy.Ids("AdditiveMfgMaterial", "id_material"), c.additive);
    EXPECT_EQ(copy.Ids("Bar", "id_material"), c.bar);
    EXPECT_EQ(copy.Ids("PlasticMachine"), c.plasticMachine);
    EXPECT_EQ(copy.Ids("CastingMachine"), c.castingMachine);
    EXPECT_EQ(copy.Ids("AdditiveMfgMachine"), c.additiveMachine);
    // Empty lists keep no cost rows and no single-purpose machine.
    EXPECT_EQ(copy.Ids("Machine"), "3");
    // Without setup_ids the setup rows 5 and 6 go too, as they are in the same table.
    EXPECT_EQ(copy.Count("CustomOperation"), 0);
  }
}

TEST(MachiningTemplate, ExportUsedDataToBufferThatFailsGivesNoCopy) {
  MachiningTemplate t(nullptr);
  SeedMachining(t.Frame().Working());
  // Content no other test exports: a copy made before of the same content would be given again.
  InsertRows(t.Frame().Working(), "Thickness", {{2, 4.5}});
  const std::string before = Dump(t.Frame().Working());
  // The three prefixes break the reduction at different statements, two deletes and the clearing
  // of the read-only flag; each must give the same empty result.
  for (const char16_t* failing : {u"DELETE FROM EndCutMachine", u"DELETE FROM Machine", u"UPDATE Template SET read_only=0"}) {
    CopyFaultGuard fault(failing);
    std::vector<unsigned char> buffer = {1, 2, 3};
    // The buffer holds three bytes beforehand, so an empty one afterwards shows that the failed
    // export cleared it and did not just leave it alone.
    t.ExportUsedDataToBuffer(PlasticPartUses(), buffer);
    EXPECT_TRUE(buffer.empty());
  }
  EXPECT_EQ(Dump(t.Frame().Working()), before);
}

// A copy made before is given again only for the same content and usage: another template of the same rows
// gets the same bytes, an edit of the source or another usage gets a copy of its own.
TEST(MachiningTemplate, ExportUsedDataToBufferGivesAKeptCopyOnlyForTheSameContentAndUsage) {
  // Two templates, so that equal bytes must follow from equal rows and not from asking the same
  // object twice.
  MachiningTemplate first(nullptr), second(nullptr);
  for (MachiningTemplate* t : {&first, &second}) {
    SeedMachining(t->Frame().Working());
    // This row makes the content differ from that of the other tests, so a copy kept from one of
    // them cannot be given here.
    InsertRows(t->Frame().Working(), "Thickness", {{3, 7.25}});
  }
  std::vector<unsigned char> made, again, other;
  first.ExportUsedDataToBuffer(PlasticPartUses(), made);
  ASSERT_FALSE(made.empty());
  second.ExportUsedDataToBuffer(PlasticPartUses(), again);
  EXPECT_EQ(again, made);

  // The edit goes straight to the database and past the template's own methods, so the export has
  // to notice it from the content.
  ASSERT_EQ(sqlite3_exec(second.Frame().Working(), "UPDATE Block SET cost = 99.5 WHERE id_material = 1;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  second.ExportUsedDataToBuffer(PlasticPartUses(), other);
  EXPECT_NE(other, made);
  ReducedCopyDb edited(other);
  ASSERT_TRUE(edited.ok());
  EXPECT_EQ(QueryInt(edited.db(), "SELECT COUNT(*) FROM Block WHERE cost = 99.5;"), 1);

  // One id less is a different usage of the same rows. Operation 2 goes, and 5 stays because
  // setup_ids is unchanged.
  MachiningUsedData fewer = PlasticPartUses();
  fewer.custom_operation_ids = {1};
  first.ExportUsedDataToBuffer(fewer, other);
  ReducedCopyDb reduced(other);
  ASSERT_TRUE(reduced.ok());
  EXPECT_EQ(reduced.Ids("CustomOperation"), "1,5");
  // Asking for the first usage again, after a copy for another one was made, must still give the
  // first bytes.
  first.ExportUsedDataToBuffer(PlasticPartUses(), again);
  EXPECT_EQ(again, made);
}

// The copy made last is given again only while the rows are as they were: a commit of another program to a
// file read in place makes the next export read them anew.
TEST(MachiningTemplate, ExportUsedDataToBufferOfAFileReadInPlaceSeesAnotherProgramsCommit) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"read.mrvctm");
  {
    // The inner block ends this template before the file is opened below, so the reader starts
    // from a finished file.
    MachiningTemplate made(nullptr);
    SeedMachining(made.Frame().Working());
    ASSERT_NE(made.SaveAs(path, false, true), nullptr);
  }
  MachiningTemplate opened(nullptr, path, OpenRead);
  std::vector<unsigned char> before, same, after;
  opened.ExportUsedDataToBuffer(PlasticPartUses(), before);
  ASSERT_FALSE(before.empty());
  // Nothing has changed in between, so the same bytes must come back; this is the case the commit
  // below is set against.
  opened.ExportUsedDataToBuffer(PlasticPartUses(), same);
  EXPECT_EQ(same, before);

  sqlite3* editor = nullptr;
  // A second connection to the same file plays the other program. Outside a transaction the update
  // commits by itself, so it is in the file before the next export.
  ASSERT_EQ(sqlite3_open_v2(path.ToUtf8().c_str(), &editor, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(editor, "UPDATE Block SET cost = 77.25 WHERE id_material = 1;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(editor);
  // The template was neither reopened nor told of the change; it has to find the new cost by
  // itself.
  opened.ExportUsedDataToBuffer(PlasticPartUses(), after);
  ReducedCopyDb edited(after);
  ASSERT_TRUE(edited.ok());
  EXPECT_EQ(QueryInt(edited.db(), "SELECT COUNT(*) FROM Block WHERE cost = 77.25;"), 1);
}

TEST(WeldmentTemplate, ReduceToUsedDataKeepsTheListedRowsAndTheRest) {
  WeldmentTemplate t(nullptr);
  SeedMultibody(t.Frame().Working());
  const std::string before = Dump(t.Frame().Working());
  {
    // Empty lists empty the three tables they stand for, while tables without a list keep all
    // their rows. The four WeldBeadType rows are not from the seed but come with a new template.
    ReducedCopyDb copy(t.ReduceToUsedData(WeldmentUsedData{}));
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy.Count("CustomOperation"), 0);
    EXPECT_EQ(copy.Count("Weldment"), 0);
    EXPECT_EQ(copy.Count("FilletBeadCost"), 0);
    EXPECT_EQ(copy.Count("WeldmentSetUpCost"), 2);
    EXPECT_EQ(copy.Count("PurchasedComponent"), 1);
    EXPECT_EQ(copy.Count("WeldBeadType"), 4);
    // The multibody copy keeps the template's flag.
    EXPECT_EQ(QueryInt(copy.db(), "SELECT read_only FROM Template;"), 1);
  }
  WeldmentUsedData used;
  // The ids are unsorted and 3 is listed twice; the copy must hold each of the two rows once.
  used.custom_operation_ids = {3, 1, 3};
  // Operation 2 is named here and not in custom_operation_ids, and that does not keep its row: the
  // copy has only 1 and 3.
  used.other_ids = {2};
  used.weld_bead_ids = {2};
  // There is no fillet bead cost 7. An id without a row is passed over and does not make the
  // reduction fail.
  used.fillet_bead_cost_ids = {1, 7};
  ReducedCopyDb copy(t.ReduceToUsedData(used));
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy.Ids("CustomOperation"), "1,3");
  EXPECT_EQ(copy.Ids("Weldment"), "2");
  EXPECT_EQ(copy.Ids("FilletBeadCost"), "1");
  EXPECT_EQ(QueryInt(copy.db(), "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%ToLeave';"), 0);
  // The copy is not compacted, yet a row cut from it leaves no trace in its bytes.
  const std::vector<uint8_t> bytes = t.ReduceToUsedData(used);
  const std::string image(bytes.begin(), bytes.end());
  // Texts are searched in UTF-8 and UTF-16 alike, whichever the database keeps.
  auto holds = [&image](std::u16string_view text) {
    // Each character becomes one byte for UTF-8 and two for UTF-16, low byte first: "G" gives 47
    // and 47 00 in hex. This holds for ASCII only, so the searched texts must stay within it.
    std::string utf8, utf16;
    for (char16_t c : text) {
      utf8 += static_cast<char>(c);
      utf16 += static_cast<char>(c & 0xFF);
      utf16 += static_cast<char>(c >> 8);
    }
    return image.find(utf8) != std::string::npos || image.find(utf16) != std::string::npos;
  };
  // The kept operation has to be found first; otherwise the check for the dropped one would also
  // pass with a search that finds nothing at all.
  EXPECT_TRUE(holds(u"Grind"));
  // SQLite can leave the bytes of a deleted row in the free space of its pages, where a query does
  // not show them, so the raw image is searched.
  EXPECT_FALSE(holds(u"Paint"));

  // The guard lives to the end of the test, so the last comparison also covers the reduction that
  // failed.
  CopyFaultGuard fault(u"DELETE FROM Weldment");
  EXPECT_TRUE(t.ReduceToUsedData(used).empty());
  EXPECT_EQ(Dump(t.Frame().Working()), before);
}

// The multibody export gives the kept copy only for the same content and usage, and it is the reduction's
// own bytes; a failed reduction is not kept.
TEST(WeldmentTemplate, ExportUsedDataToBufferGivesAKeptCopyOnlyForTheSameContentAndUsage) {
  WeldmentTemplate t(nullptr);
  SeedMultibody(t.Frame().Working());
  // Operation 41 gives this test content of its own, so the first export cannot be answered with a
  // copy made by another test.
  InsertRows(t.Frame().Working(), "CustomOperation", {{41, "Kept apart", 1, 4.5, 0.0, 0, 0, 0}});
  WeldmentUsedData used;
  used.custom_operation_ids = {1, 41};
  used.weld_bead_ids = {2};
  {
    // The failure comes before the first success on purpose: if its empty result were kept, the
    // same export below would come back empty too.
    CopyFaultGuard fault(u"DELETE FROM Weldment");
    EXPECT_TRUE(t.ExportUsedDataToBuffer(used).empty());
  }
  const std::vector<uint8_t> made = t.ExportUsedDataToBuffer(used);
  ASSERT_FALSE(made.empty());
  // ReduceToUsedData is the yardstick for the export, here and after the edit below: both must
  // give the same bytes for the same rows and usage.
  EXPECT_EQ(made, t.ReduceToUsedData(used));
  EXPECT_EQ(t.ExportUsedDataToBuffer(used), made);

  WeldmentUsedData other = used;
  other.custom_operation_ids = {1};
  ReducedCopyDb fewer(t.ExportUsedDataToBuffer(other));
  ASSERT_TRUE(fewer.ok());
  EXPECT_EQ(fewer.Ids("CustomOperation"), "1");

  // The edited row is one the usage keeps, so the change must show in the bytes of the copy.
  ASSERT_EQ(sqlite3_exec(t.Frame().Working(), "UPDATE CustomOperation SET cost = 7.25 WHERE id = 41;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const std::vector<uint8_t> edited = t.ExportUsedDataToBuffer(used);
  EXPECT_NE(edited, made);
  EXPECT_EQ(edited, t.ReduceToUsedData(used));
}

// The manager's private folders and settings in a scratch folder; the test entry points again afterwards
// (the last manager to go clears the binding).
class ExportUsedDataToBuffer : public ::testing::Test {
 protected:
  // The variables must point into the scratch folder before a test makes its manager, which is why
  // this is done here and not in the test body.
  void SetUp() override {
    m_env.Set("XDG_RUNTIME_DIR", m_folder.File(u"run").ToUtf8());
    m_env.Set("MRV_REGISTRY_DIR", m_folder.File(u"reg").ToUtf8());
    std::filesystem::create_directories(m_folder.File(u"run").ToUtf8());
    // The runtime folder must belong to its owner alone. Replacing the permissions sets exactly
    // that, whatever the process's umask left on the new folder.
    std::filesystem::permissions(m_folder.File(u"run").ToUtf8(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    mrv::RegistryDropCachesForTesting();
  }
  void TearDown() override {
    // The environment is restored before the registry caches are dropped, so that what is read
    // next comes from the restored folders and not from the scratch ones.
    m_env.Restore();
    mrv::RegistryDropCachesForTesting();
    storetest::BindFaultingEntryPoints();
  }

  storetest::ScratchFolder m_folder;

 private:
  storetest::ScopedEnvironment m_env;
};

// Each kind made through the manager, saved, closed, opened again, reduced to the custom operations one
// document uses, and the copy opened as a template of its kind; the template file never changes.
TEST_F(ExportUsedDataToBuffer, ThreeKindsThroughTheManagerReopenAsTemplates) {
  namespace fs = std::filesystem;
  storetest::ScratchFolder& folder = m_folder;
  // One manager serves all three kinds and outlives the templates made in the loop, which are
  // released within each pass.
  TemplateManager manager;
  struct Kind {
    int32_t code;
    const char16_t* file;
    const char16_t* copyFile;
  };
  for (const Kind& kind : {Kind{SheetMetalKind, u"shop.mrvcts", u"copy.mrvcts"},
                           Kind{MachiningKind, u"shop.mrvctm", u"copy.mrvctm"},
                           Kind{MultibodyKind, u"shop.mrvctc", u"copy.mrvctc"}}) {
    SCOPED_TRACE(kind.code);
    const CString path = folder.File(kind.file);
    {
      // The manager returns the common interface. The casts find the concrete class, which is
      // needed to reach the working database through Frame() and seed it.
      std::unique_ptr<TemplateInterface> created = manager.CreateTemplate(kind.code);
      ASSERT_NE(created, nullptr);
      // Stays false when no cast matches, so an object of an unexpected class fails the test
      // instead of passing unsaved.
      bool saved = false;
      if (auto* s = dynamic_cast<SheetMetalTemplate*>(created.get())) {
        InsertRows(s->Frame().Working(), "CustomOperation", {{1, "A", 1, 1.0, 0.0, 0, 0, 0, 0}, {2, "B", 1, 2.0, 0.0, 0, 0, 0, 0},
                                                         {3, "C", 1, 3.0, 0.0, 0, 0, 0, 0}});
        saved = s->SaveAs(path, false, true) != nullptr;
      } else if (auto* m = dynamic_cast<MachiningTemplate*>(created.get())) {
        SeedMachining(m->Frame().Working());
        saved = m->SaveAs(path, false, true) != nullptr;
      } else if (auto* w = dynamic_cast<WeldmentTemplate*>(created.get())) {
        SeedMultibody(w->Frame().Working());
        saved = w->SaveAs(path, false, true) != nullptr;
      }
      ASSERT_TRUE(saved);
    }
    // Read after the block has released the created template, so the bytes are those of the closed
    // file.
    const std::string fileBefore = storetest::ReadBytes(path);

    std::vector<uint8_t> bytes;
    {
      std::unique_ptr<TemplateInterface> reopened = manager.OpenTemplate(kind.code, path);
      ASSERT_NE(reopened, nullptr);
      // Unlike above, the casts go to the interfaces: the export is called the way a user of the
      // manager would call it. Machining fills a buffer passed in, the other two return theirs.
      if (auto* s = dynamic_cast<SheetMetalTemplateInterface*>(reopened.get())) {
        SheetMetalUsedData used;
        used.custom_operation_ids = {2};
        bytes = s->ExportUsedDataToBuffer(used);
      } else if (auto* m = dynamic_cast<MachiningTemplateInterface*>(reopened.get())) {
        MachiningUsedData used;
        used.custom_operation_ids = {2};
        m->ExportUsedDataToBuffer(used, bytes);
      } else if (auto* w = dynamic_cast<Weldment::WeldmentTemplateInterface*>(reopened.get())) {
        WeldmentUsedData used;
        used.custom_operation_ids = {2};
        bytes = w->ExportUsedDataToBuffer(used);
      }
    }
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(storetest::ReadBytes(path), fileBefore);

    const CString copyPath = folder.File(kind.copyFile);
    // The bytes are a whole database image, so written out unchanged they make a file that the
    // manager can open as a template.
    storetest::WriteBytes(copyPath, std::string(bytes.begin(), bytes.end()));
    std::unique_ptr<TemplateInterface> copy = manager.OpenTemplate(kind.code, copyPath);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsValidDocType());
    EXPECT_EQ(copy->GetTemplateType(), kind.code);
    auto operations = copy->GetCustomOperations();
    // The seed of each kind has an operation 2 next to others, so a list of just 2 shows that the
    // reduction took place and that the copy can be read as a template.
    std::vector<int32_t> ids;
    while (auto operation = operations->GetNext()) ids.push_back(operation->id);
    EXPECT_EQ(ids, std::vector<int32_t>{2});
    // The enumerator is released before the template it came from.
    operations.reset();
    copy.reset();
    EXPECT_TRUE(fs::is_regular_file(path.ToUtf8()));
  }
}
