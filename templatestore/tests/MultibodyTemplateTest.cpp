// The multibody template's operations: settings, linked templates, weld methods, custom operations,
// weld beads, fillet beads, processes and purchased components.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "multibody/WeldmentTemplate.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;

namespace {

// Hands back the SQLite result code, so a test can assert SQLITE_OK on its own set-up SQL; the
// error text is not asked for. One string may hold several statements, and the first that fails
// stops the rest.
int MultibodyExec(sqlite3* db, const char* sql) { return ::sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Reads the first column of the first row. A statement that does not prepare or gives no row
// yields -999, so a broken query fails the comparison instead of passing for a real 0.
// sqlite3_finalize accepts a null statement, so the failed prepare needs no branch of its own.
int MultibodyInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  int value = -999;
  if (::sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && ::sqlite3_step(s) == SQLITE_ROW)
    value = ::sqlite3_column_int(s, 0);
  ::sqlite3_finalize(s);
  return value;
}

// Same fallback as MultibodyInt, with -999.0. It reads a column as it lies in the table, past the
// template's own mapping of columns to fields.
double MultibodyDouble(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  double value = -999.0;
  if (::sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && ::sqlite3_step(s) == SQLITE_ROW)
    value = ::sqlite3_column_double(s, 0);
  ::sqlite3_finalize(s);
  return value;
}

// Drains a reader by calling GetNext until it answers with nothing, copying each row. The reader
// is taken by value, so it is destroyed when this returns; a caller passes a fresh one or moves
// its own in and cannot read from it afterwards.
template <class T>
std::vector<T> All(std::unique_ptr<TemplateReaderInterface<T>> reader) {
  std::vector<T> rows;
  while (auto row = reader->GetNext()) rows.push_back(*row);
  return rows;
}

// The ids keep the order in which the reader gave them, so comparing the result with a vector
// checks the order of the rows as well as which rows came back.
std::vector<int32_t> BeadIds(std::unique_ptr<TemplateReaderInterface<WeldmentBeadInfo>> reader) {
  std::vector<int32_t> ids;
  for (const auto& bead : All(std::move(reader))) ids.push_back(bead.id);
  return ids;
}

// Points linked-template lookup at a scratch folder for one test.
class DataFolder {
 public:
  // The override is static and so shared by the whole process: leaving it set would send the
  // lookups of later tests to a deleted folder. m_folder is built before this body runs and
  // destroyed after the destructor's body, so the folder exists as long as the override points to
  // it.
  DataFolder() { WeldmentTemplate::OverrideDataFolder(Folder()); }
  ~DataFolder() { WeldmentTemplate::OverrideDataFolder(CString()); }
  // Derives the folder from the path of a one-letter file by cutting two characters, the separator
  // and the letter: "/tmp/s/x" becomes "/tmp/s". A longer probe name would need a larger cut.
  CString Folder() const {
    CString file = m_folder.File(u"x");
    return file.Left(file.GetLength() - 2);
  }
  CString File(const char16_t* name) const { return m_folder.File(name); }

 private:
  storetest::ScratchFolder m_folder;
};

}  // namespace

TEST(WeldmentTemplate, TemplateInfoRoundTripLeavesTheFlagsAlone) {
  WeldmentTemplate t(nullptr);
  sqlite3* db = t.Frame().Working();
  // Plain SQL gives the flags and the default method values that info below never assigns. Reading
  // back 1, 1, 0 and 9 after SetTemplateInfo then shows that it does not write those columns.
  ASSERT_EQ(MultibodyExec(db, "UPDATE Template SET read_only = 1, protected_copy = 1, show_detailed_costing_data = 0, "
                     "doc_type = 3, default_method_id = 9;"),
            SQLITE_OK);
  WeldmentTemplateInfo info;
  info.version = 4;
  info.units = 1;
  info.currency_name = u"Euro";
  info.currency_code = u"EUR";
  info.delimiter = 2;
  info.sheetmetal_template = u"sheet.mrvcts";
  info.machining_template = u"mill.mrvctm";
  // The single quotes would end an SQL string literal early if the value were pasted into the
  // statement as it is, so the value must come back with both of them.
  info.weldment_profile = u"profile 'quoted'";
  info.custom_property = u"prop";
  info.assembly_operation_cost = 12.5;
  t.SetTemplateInfo(info);

  auto back = t.GetTemplateInfo();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->units, 1);
  EXPECT_EQ(back->currency_name, u"Euro");
  EXPECT_EQ(back->currency_code, u"EUR");
  EXPECT_EQ(back->delimiter, 2);
  EXPECT_EQ(back->sheetmetal_template, u"sheet.mrvcts");
  EXPECT_EQ(back->machining_template, u"mill.mrvctm");
  EXPECT_EQ(back->weldment_profile, u"profile 'quoted'");
  EXPECT_EQ(back->custom_property, u"prop");
  EXPECT_DOUBLE_EQ(back->assembly_operation_cost, 12.5);
  EXPECT_TRUE(back->read_only);
  EXPECT_TRUE(back->protected_copy);
  EXPECT_FALSE(back->show_detailed_costing_data);
  EXPECT_EQ(t.GetDefaultMethodId(), 9);

  // Characters no file name may hold are dropped on reading.
  ASSERT_EQ(MultibodyExec(db, "UPDATE Template SET sheetmetal_template = 'a*b?<c>|\"d.mrvcts';"), SQLITE_OK);
  // The stored text goes in through SQL because the setter has checks of its own. Dropping * ? < >
  // | and the double quote from it leaves the letters a, b, c, d and the extension, hence
  // abcd.mrvcts.
  EXPECT_EQ(t.GetTemplateInfo()->sheetmetal_template, u"abcd.mrvcts");

  t.SetDefaultFilletBeadId(4);
  EXPECT_EQ(t.GetDefaultFilletBeadId(), 4);
  // Without its settings row a template still answers: no info object, and 0 for both default ids.
  // Callers have to test the info before using it.
  ASSERT_EQ(MultibodyExec(db, "DELETE FROM Template;"), SQLITE_OK);
  EXPECT_FALSE(t.GetTemplateInfo());
  EXPECT_EQ(t.GetDefaultMethodId(), 0);
  EXPECT_EQ(t.GetDefaultFilletBeadId(), 0);
}

TEST(WeldmentTemplate, LinkedTemplateNamesMustBeBareFileNames) {
  WeldmentTemplate t(nullptr);
  // Two good names are stored first, so that the refused calls below have something they could
  // damage.
  t.SetSheetMetalTemplate(u"sheet.mrvcts");
  t.SetMachiningTemplate(u"mill.mrvctm");
  // The names cover a step to the parent, a subfolder with either separator, an absolute path, a
  // drive path, and ".." alone, which has no separator to be caught by.
  for (const char16_t* name : {u"../sheet.mrvcts", u"sub/sheet.mrvcts", u"sub\\sheet.mrvcts", u"/tmp/sheet.mrvcts",
                               u"C:\\data\\sheet.mrvcts", u".."}) {
    EXPECT_THROW(t.SetSheetMetalTemplate(name), TemplateErrorException);
    EXPECT_THROW(t.SetMachiningTemplate(name), TemplateErrorException);
    // Only one link in this record is bad, yet the whole SetTemplateInfo call must throw; the bulk
    // setter applies the same name rule as the two single setters.
    WeldmentTemplateInfo info;
    info.machining_template = name;
    EXPECT_THROW(t.SetTemplateInfo(info), TemplateErrorException);
  }
  // Eighteen calls were refused above, three for each of six names. The two names stored at the
  // start must still be there, so a refused call leaves the links as they were.
  auto info = t.GetTemplateInfo();
  EXPECT_EQ(info->sheetmetal_template, u"sheet.mrvcts");
  EXPECT_EQ(info->machining_template, u"mill.mrvctm");
  EXPECT_EQ(info->currency_name, u"");

  // A file that names a path of its own is refused when the link is followed.
  ASSERT_EQ(MultibodyExec(t.Frame().Working(), "UPDATE Template SET sheetmetal_template = '../../etc/x.mrvcts';"), SQLITE_OK);
  // The path went in by SQL, past the setters, as it would in a file made elsewhere. The getter
  // therefore has to check the name again before it opens anything.
  EXPECT_THROW(t.GetSheetMetalTemplate(), TemplateErrorException);
}

TEST(WeldmentTemplate, LinkedSheetMetalTemplateOpensOnceItsFileExists) {
  // Declared before the template, so the lookup folder is in place for each link followed below
  // and is still there when the template is destroyed.
  DataFolder data;
  WeldmentTemplate t(nullptr);
  // With no link stored, and just below with a link whose file does not exist yet, the getter
  // answers with an empty pointer and does not throw. That differs from a name holding a path,
  // which throws.
  EXPECT_FALSE(t.GetSheetMetalTemplate());
  EXPECT_FALSE(t.GetMachiningTemplate());
  t.SetSheetMetalTemplate(u"sheet.mrvcts");
  EXPECT_FALSE(t.GetSheetMetalTemplate());

  SheetMetalTemplate source(nullptr);
  // The file is saved under the very name stored in the link and in the overridden folder; the
  // template joins the two when it follows the link.
  ASSERT_TRUE(source.SaveAs(data.File(u"sheet.mrvcts"), false, true));
  auto first = t.GetSheetMetalTemplate();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetTemplateType(), 0);
  // Every call opens the file again; a caller's pointer stays valid.
  auto second = t.GetSheetMetalTemplate();
  ASSERT_TRUE(second);
  // Both pointers are held at this moment, so different addresses prove two objects. Had the first
  // been released, the second could have been given the same address.
  EXPECT_NE(first.get(), second.get());

  // A file that no longer opens leaves the one opened before.
  storetest::WriteBytes(data.File(u"sheet.mrvcts"), "not a database at all, not even close to one......");
  EXPECT_EQ(t.GetSheetMetalTemplate().get(), second.get());
  // A folder of that name is no template.
  t.SetMachiningTemplate(u"folder.mrvctm");
  ASSERT_EQ(::mkdir(data.File(u"folder.mrvctm").ToUtf8().c_str(), 0700), 0);
  EXPECT_FALSE(t.GetMachiningTemplate());
}

TEST(WeldmentTemplate, WeldMethodsSaveFindAndName) {
  WeldmentTemplate t(nullptr);
  // An id of 0 marks a record that is not stored yet. Saving writes the new id back into the
  // struct, so the second save below, made with that id, updates the row and the count stays at 1.
  WeldmentSetUpCostInfo method{0, u"  MIG ", 40.0, 30.0, 0.5, 1};
  t.SetWeldmentSetUpCost(method);
  ASSERT_NE(method.id, 0);
  method.machine_cost = 45.0;
  t.SetWeldmentSetUpCost(method);
  EXPECT_EQ(MultibodyInt(t.Frame().Working(), "SELECT COUNT(*) FROM WeldmentSetUpCost;"), 1);
  auto back = t.GetWeldmentSetUpCost(method.id);
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->machine_cost, 45.0);
  EXPECT_DOUBLE_EQ(back->labor_cost, 30.0);
  EXPECT_DOUBLE_EQ(back->operation_setup_time, 0.5);
  EXPECT_EQ(back->setup_distribution, 1);
  EXPECT_FALSE(t.GetWeldmentSetUpCost(method.id + 1));
  EXPECT_EQ(All(t.GetWeldmentSetUpCosts()).size(), 1u);

  // The stored name is trimmed for the existence test, not for the id lookup.
  EXPECT_TRUE(t.WeldMethodExists(u"MIG"));
  EXPECT_FALSE(t.WeldMethodExists(u"TIG"));
  EXPECT_EQ(t.GetWeldMethodId(u"MIG"), 0);
  EXPECT_EQ(t.GetWeldMethodId(u"  MIG "), method.id);
  // A name that is not found gives id 0, and an id that is not found gives an empty name; neither
  // throws. Since a stored method has a nonzero id, 0 can serve as "no such method".
  EXPECT_EQ(t.GetWeldMethodId(u""), 0);
  EXPECT_EQ(t.GetWeldMethodName(method.id), u"  MIG ");
  EXPECT_EQ(t.GetWeldMethodName(0), u"");
  EXPECT_EQ(t.GetWeldMethodName(99), u"");
  // A name with a quote is only a value.
  EXPECT_FALSE(t.WeldMethodExists(u"x' OR '1'='1"));
}

TEST(WeldmentTemplate, CustomOperationsAndSetupOnlyCosts) {
  WeldmentTemplate t(nullptr);
  CustomOperationInfo setupOnly;
  setupOnly.name = u"Setup";
  setupOnly.type = 0;
  setupOnly.cost = 0.0;
  setupOnly.setup_cost = 5.0;
  setupOnly.setup_distribution = 1;
  setupOnly.always_include = true;
  setupOnly.unit_type = 3;
  t.SetCustomOperation(setupOnly);
  CustomOperationInfo costed = setupOnly;
  // The copy was taken after the first save and carries that row's id. Setting it to 0 makes the
  // next save insert a second row; otherwise it would overwrite "Setup".
  costed.id = 0;
  costed.name = u" Paint ";
  costed.cost = 0.5;
  t.SetCustomOperation(costed);
  ASSERT_NE(setupOnly.id, 0);
  ASSERT_NE(costed.id, setupOnly.id);

  // The two rows share a setup cost of 5.0 and differ in id, name and cost. The list holds the one
  // with cost 0.0 and leaves out " Paint " with its 0.5.
  auto setups = All(t.GetSetupCosts());
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].id, setupOnly.id);
  EXPECT_EQ(setups[0].name, u"Setup");
  EXPECT_DOUBLE_EQ(setups[0].setup_cost, 5.0);
  EXPECT_EQ(setups[0].setup_distribution, 1);
  EXPECT_TRUE(setups[0].always_include);
  // Looking up a setup cost by id does not apply the list's filter: the operation with a cost of
  // its own is found here although GetSetupCosts leaves it out.
  ASSERT_TRUE(t.GetSetupCost(costed.id));
  EXPECT_EQ(t.GetSetupCost(costed.id)->name, u" Paint ");

  auto back = t.GetCustomOperation(setupOnly.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->unit_type, 3);
  EXPECT_TRUE(t.CustomOperationNameExists(u"Paint"));
  // Saving under an existing id replaces that row.
  costed.name = u"Varnish";
  t.SetCustomOperation(costed);
  EXPECT_EQ(t.GetCustomOperation(costed.id)->name, u"Varnish");
  EXPECT_FALSE(t.CustomOperationNameExists(u"Paint"));
  t.DeleteCustomOperation(costed.id);
  EXPECT_FALSE(t.GetCustomOperation(costed.id));
  // GetCustomOperation and GetSetupCost are two views of the same row, so one delete must empty
  // both.
  EXPECT_FALSE(t.GetSetupCost(costed.id));
}

TEST(WeldmentTemplate, WeldBeadsAreFilteredAndFound) {
  WeldmentTemplate t(nullptr);
  std::vector<int32_t> ids;
  struct Row {
    const char16_t* category;
    const char16_t* type;
    int32_t method;
    double size;
  };
  // The checks below refer to these rows by index: 0 to 2 are fillets of 3, 5 and 8; 3 is a plain
  // groove of 6.35; 4 is the only row with type V and method 4; 5 has a quote in its category.
  for (const Row& r : {Row{u"Fillet", u"Plain", 3, 3.0}, Row{u"Fillet", u"Plain", 3, 5.0},
                       Row{u"Fillet", u"Plain", 3, 8.0}, Row{u"Groove", u"Plain", 3, 6.35},
                       Row{u"Groove", u"V", 4, 0.33333}, Row{u"It's", u"Plain", 3, 1.0}}) {
    WeldmentBeadInfo bead{0, r.category, r.type, r.method, r.size, 2.0};
    t.SetWeldBead(bead);
    ids.push_back(bead.id);
  }
  // An empty category, an empty type and a method of 0 each switch their filter off, so this call
  // returns the six rows in the order they were saved. "Plain" with method 3 then drops only index
  // 4.
  EXPECT_EQ(BeadIds(t.GetWeldBeads(u"", u"", 0)), ids);
  EXPECT_EQ(BeadIds(t.GetWeldBeads(u"", u"Plain", 3)), (std::vector<int32_t>{ids[0], ids[1], ids[2], ids[3], ids[5]}));
  EXPECT_EQ(BeadIds(t.GetWeldBeads(u"Groove", u"", 0)), (std::vector<int32_t>{ids[3], ids[4]}));
  EXPECT_EQ(BeadIds(t.GetWeldBeads(u"", u"", 4)), (std::vector<int32_t>{ids[4]}));
  EXPECT_EQ(BeadIds(t.GetWeldBeads(u"It's", u"", 0)), (std::vector<int32_t>{ids[5]}));
  EXPECT_EQ(BeadIds(t.GetWeldBeadsOfCategory(u"Fillet")), (std::vector<int32_t>{ids[0], ids[1], ids[2]}));

  struct Find {
    double size;
    bool nextLarger;
    int expected;  // index into ids, -1 none
  };
  // The next larger size is strictly larger: asking 5.0 gives the 8.0 bead at index 2, not the 5.0
  // bead itself, and asking 8.0 gives nothing. From 1.0 the nearest one up is 3.0 at index 0. An
  // exact search for 4.0 finds nothing and does not fall back to a neighbour.
  for (const Find& f : {Find{5.0, false, 1}, Find{5.0, true, 2}, Find{8.0, true, -1}, Find{4.0, false, -1},
                        Find{1.0, true, 0}}) {
    auto bead = t.FindWeldBead(u"Fillet", u"Plain", 3, f.size, f.nextLarger);
    if (f.expected < 0) {
      EXPECT_FALSE(bead) << f.size;
    } else {
      ASSERT_TRUE(bead) << f.size;
      EXPECT_EQ(bead->id, ids[f.expected]) << f.size;
    }
  }
  // Sizes are compared at four decimals.
  ASSERT_TRUE(t.FindWeldBead(u"Groove", u"Plain", 3, 6.35, false));
  // At four decimals 0.33333 becomes 0.3333, which no longer equals the stored number, so this
  // bead is not found even by its own size. 6.35 is unchanged by the rounding and is found.
  EXPECT_FALSE(t.FindWeldBead(u"Groove", u"V", 4, 0.33333, false));
  ASSERT_TRUE(t.FindWeldBeadOfType(u"Plain", 3, 6.0, true));
  // This search ignores the category. Above 6.0 the plain beads of method 3 are the groove at 6.35
  // and the fillet at 8.0, and the smaller one wins, index 3.
  EXPECT_EQ(t.FindWeldBeadOfType(u"Plain", 3, 6.0, true)->id, ids[3]);
  EXPECT_TRUE(t.FindWeldBead(u"It's", u"Plain", 3, 1.0, false));

  // The existence test compares the full value, unlike FindWeldBead: 0.33333 is there and 0.3333
  // is not. A bead can therefore exist and still not be found by an exact search.
  EXPECT_TRUE(t.WeldBeadExists(u"Groove", u"V", 4, 0.33333));
  EXPECT_FALSE(t.WeldBeadExists(u"Groove", u"V", 4, 0.3333));
  EXPECT_EQ(t.GetWeldBeadCategoryOfType(u"V"), u"Groove");
  // Method 3 has beads in three categories and the call returns just one, here that of the first
  // row saved. A method without beads gives an empty name.
  EXPECT_EQ(t.GetWeldBeadCategoryOfMethod(3), u"Fillet");
  EXPECT_EQ(t.GetWeldBeadCategoryOfMethod(7), u"");

  WeldmentBeadInfo changed = *t.GetWeldBead(ids[0]);
  changed.cost_per_length = 9.5;
  t.SetWeldBead(changed);
  EXPECT_DOUBLE_EQ(t.GetWeldBead(ids[0])->cost_per_length, 9.5);
  t.DeleteWeldBead(ids[0]);
  EXPECT_FALSE(t.GetWeldBead(ids[0]));
}

TEST(WeldmentTemplate, FilletBeadCosts) {
  WeldmentTemplate t(nullptr);
  FilletBeadOperationInfo fillet;
  fillet.weld_type = u" Convex ";
  fillet.cost_per_volume = 0.25;
  fillet.setup_distribution = 1;
  t.SetFilletBeadCost(fillet);
  ASSERT_NE(fillet.id, 0);
  // The struct now carries the id from the first save. Its volume cost of 0.25 goes along with the
  // changed labor cost, and both are read back from a single row.
  fillet.labor_cost = 33.0;
  t.SetFilletBeadCost(fillet);
  auto rows = All(t.GetFilletBeadCosts());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].labor_cost, 33.0);
  EXPECT_DOUBLE_EQ(rows[0].cost_per_volume, 0.25);
  EXPECT_TRUE(t.FilletBeadWeldTypeExists(u"Convex"));
  t.DeleteFilletBeadCost(fillet.id);
  EXPECT_FALSE(t.GetFilletBeadCost(fillet.id));
}

TEST(WeldmentTemplate, ProcessGapAndMassAreStoredCrossed) {
  WeldmentTemplate t(nullptr);
  ProcessInfo process{0, u" Galvanize ", u"Steel", 1, 0, 2.5, 2.0, 5.0, 7.0};
  t.SetProcess(process);
  ASSERT_NE(process.id, 0);
  sqlite3* db = t.Frame().Working();
  // The record holds gap 2.0 and mass 5.0, but the mass column receives 2.0 and the gap column
  // 5.0. GetProcess crosses them back, so callers see the right values. Changing only the write or
  // only the read would swap the two numbers in existing files.
  EXPECT_DOUBLE_EQ(MultibodyDouble(db, "SELECT mass FROM Process;"), 2.0);
  EXPECT_DOUBLE_EQ(MultibodyDouble(db, "SELECT gap FROM Process;"), 5.0);
  auto back = t.GetProcess(process.id);
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->gap, 2.0);
  EXPECT_DOUBLE_EQ(back->mass, 5.0);
  EXPECT_TRUE(t.ProcessNameExists(u"Galvanize"));
  process.cost = 8.0;
  t.SetProcess(process);
  auto rows = All(t.GetProcesses());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].cost, 8.0);
  t.DeleteProcess(process.id);
  EXPECT_FALSE(t.GetProcess(process.id));
}

TEST(WeldmentTemplate, PurchasedComponents) {
  WeldmentTemplate t(nullptr);
  PurchasedComponentInfo part{0, u"Bolt", u"M8", 0.4};
  t.SetPurchasedComponent(part);
  ASSERT_NE(part.id, 0);
  part.cost = 0.5;
  t.SetPurchasedComponent(part);
  auto rows = All(t.GetPurchasedComponents());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].cost, 0.5);
  EXPECT_TRUE(t.PurchasedComponentExists(u"Bolt", u"M8"));
  // Both parts must match exactly: an empty part is not a wildcard, and "Bolt " with a trailing
  // space is not trimmed to "Bolt", unlike the existence tests of the methods and operations.
  EXPECT_FALSE(t.PurchasedComponentExists(u"Bolt", u""));
  EXPECT_FALSE(t.PurchasedComponentExists(u"", u"M8"));
  EXPECT_FALSE(t.PurchasedComponentExists(u"Bolt ", u"M8"));
  // Id 0 belongs to no stored row, so deleting it does nothing and the one component stays.
  t.DeletePurchasedComponent(0);
  EXPECT_EQ(All(t.GetPurchasedComponents()).size(), 1u);
  t.DeletePurchasedComponent(part.id);
  EXPECT_TRUE(All(t.GetPurchasedComponents()).empty());
}

TEST(WeldmentTemplate, OriginalPathsAndExport) {
  WeldmentTemplate t(nullptr);
  // Two different values show that the two paths are kept apart. A template opened without a file
  // reports the word "temporary" as its path, and exporting with an empty set of used data still
  // gives a non-empty buffer.
  t.SetOriginalPath(u"first");
  t.SetSecondOriginalPath(u"second");
  EXPECT_EQ(t.GetOriginalPath(), u"first");
  EXPECT_EQ(t.GetSecondOriginalPath(), u"second");
  EXPECT_EQ(t.GetTemplatePath(), u"temporary");
  EXPECT_FALSE(t.ExportUsedDataToBuffer(WeldmentUsedData{}).empty());
}

TEST(WeldmentTemplate, SavedTemplateReopensWithItsRows) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"weld.mrvctc");
  WeldmentTemplate t(nullptr);
  WeldmentSetUpCostInfo method{0, u"MIG"};
  t.SetWeldmentSetUpCost(method);
  t.PushUndoPoint();
  auto saved = t.SaveAs(path, false, true);
  ASSERT_TRUE(saved);
  // A second object opened on the path has only the file to read from, so finding the method there
  // under its old id shows that both the row and its id were saved.
  WeldmentTemplate reopened(nullptr, path, OpenRead);
  EXPECT_EQ(reopened.GetWeldMethodName(method.id), u"MIG");
  EXPECT_TRUE(reopened.IsValidDocType());
  EXPECT_EQ(storetest::QueryInt(path, "SELECT version FROM Template;"), 4);
}

TEST(WeldmentTemplate, QueriesThatDoNotPrepareThrowExceptExistenceTests) {
  WeldmentTemplate t(nullptr);
  // The fault text is shared state that outlives the test. An ASSERT or an unexpected exception
  // leaves the function early, and only a destructor then still clears it; otherwise later tests
  // would meet the same failure.
  struct Guard {
    ~Guard() { storetest::CurrentFaults().failPrepareOf.clear(); }
  } guard;
  storetest::CurrentFaults().failPrepareOf = u"UPDATE Template SET sheetmetal_template";
  EXPECT_THROW(t.SetSheetMetalTemplate(u"sheet.mrvcts"), TemplateErrorException);
  storetest::CurrentFaults().failPrepareOf = u"SELECT * FROM WeldmentSetUpCost;";
  EXPECT_THROW(t.GetWeldmentSetUpCosts(), TemplateErrorException);
  storetest::CurrentFaults().failPrepareOf = u"SELECT EXISTS(SELECT 1 FROM Process";
  // An existence test that cannot prepare its query answers "not there", and the bead search below
  // likewise returns nothing. The setter and the list reader above throw instead.
  EXPECT_FALSE(t.ProcessNameExists(u"x"));
  // The space at the end closes the table name, so this text is not also the beginning of a query
  // on WeldmentSetUpCost.
  storetest::CurrentFaults().failPrepareOf = u"SELECT * FROM Weldment ";
  EXPECT_FALSE(t.FindWeldBead(u"a", u"b", 1, 1.0, false));
  storetest::CurrentFaults().failPrepareOf.clear();
  // The update that failed at the start must have left neither a stored name nor an undo step.
  EXPECT_EQ(t.GetTemplateInfo()->sheetmetal_template, u"");
  EXPECT_EQ(t.GetUndoCount(), 0);
}

// The weld operation row asks for a bead type's category, the method's id and the beads of that category,
// type and method with the names of the model's welds: a quote or a percent sign is part of the name.
TEST(WeldmentTemplate, WeldNamesWithAQuoteAndAPercentSignFindExactlyTheirRows) {
  WeldmentTemplate t(nullptr);
  WeldmentSetUpCostInfo method{0, u"O'Hara 100%", 40.0, 30.0, 0.5, 1};
  t.SetWeldmentSetUpCost(method);
  // This name differs from the first in its last character only. Taken as a LIKE pattern, "O'Hara
  // 100%" would match both, so asking for one must not bring back the other. The two bead types
  // below are paired in the same way.
  WeldmentSetUpCostInfo other{0, u"O'Hara 1000", 40.0, 30.0, 0.5, 1};
  t.SetWeldmentSetUpCost(other);
  for (const char16_t* type : {u"Fillet 50% 'wide'", u"Fillet 50x 'wide'"}) {
    WeldmentBeadInfo bead{0, u"Fillet's", type, method.id, 4.0, 1.5};
    t.SetWeldBead(bead);
  }
  EXPECT_EQ(t.GetWeldMethodId(u"O'Hara 100%"), method.id);
  // An underscore stands for one arbitrary character in a LIKE pattern and would match both
  // methods here; "Fillet 5%" further down would match both bead types. Compared as plain names,
  // neither finds anything.
  EXPECT_EQ(t.GetWeldMethodId(u"O'Hara 100_"), 0);
  EXPECT_EQ(t.GetWeldBeadCategoryOfType(u"Fillet 50% 'wide'"), u"Fillet's");
  EXPECT_EQ(t.GetWeldBeadCategoryOfType(u"Fillet 5%"), u"");
  const auto beads = All(t.GetWeldBeads(u"Fillet's", u"Fillet 50% 'wide'", method.id));
  ASSERT_EQ(beads.size(), 1u);
  EXPECT_EQ(beads[0].weld_bead_type, u"Fillet 50% 'wide'");
  EXPECT_TRUE(All(t.GetWeldBeads(u"Fillet's", u"x' OR '1'='1", method.id)).empty());
}

TEST(WeldmentTemplate, ContentStampMovesWithEveryChangeOfTheRows) {
  WeldmentTemplate t(nullptr);
  const TemplateContentStamp fresh = t.GetContentStamp();
  // Two calls with no write between them must agree, or a result kept under a stamp could never be
  // used again.
  EXPECT_EQ(t.GetContentStamp(), fresh);
  PurchasedComponentInfo part{0, u"Bolt", u"M8", 0.4};
  t.SetPurchasedComponent(part);
  const TemplateContentStamp written = t.GetContentStamp();
  EXPECT_NE(written, fresh);
  t.PushUndoPoint();
  // Taken after the undo point, so that the comparison below measures Undo alone and not a change
  // that setting the point might have made.
  const TemplateContentStamp marked = t.GetContentStamp();
  // Undo rolls the row back without counting a change: the stamp must still move.
  t.Undo();
  ASSERT_TRUE(All(t.GetPurchasedComponents()).empty());
  const TemplateContentStamp undone = t.GetContentStamp();
  EXPECT_NE(undone, marked);
  // The undone state must also differ from the stamp taken right after the write, or something
  // computed while the bolt was there would pass for current once it is gone.
  EXPECT_NE(undone, written);
  t.Redo();
  EXPECT_NE(t.GetContentStamp(), undone);
}

TEST(WeldmentTemplate, ContentStampOfAFileReadInPlaceMovesWithAnotherConnectionsWrite) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"priced.mrvctc");
  {
    WeldmentTemplate t(nullptr);
    PurchasedComponentInfo part{0, u"Bolt", u"M8", 0.4};
    t.SetPurchasedComponent(part);
    t.PushUndoPoint();
    ASSERT_TRUE(t.SaveAs(path, false, true));
  }
  WeldmentTemplate reader(nullptr, path, OpenRead);
  const TemplateContentStamp before = reader.GetContentStamp();
  // A separate connection makes the change. SQLite's change counters belong to one connection and
  // would not show it to the reader, so the stamp has to notice the commit in the file itself.
  sqlite3* other = nullptr;
  ASSERT_EQ(::sqlite3_open(path.ToUtf8().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(MultibodyExec(other, "UPDATE PurchasedComponent SET cost = 0.7;"), SQLITE_OK);
  ::sqlite3_close(other);
  EXPECT_NE(reader.GetContentStamp(), before);
  auto rows = All(reader.GetPurchasedComponents());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].cost, 0.7);
}

// The weld operation row's method and bead reads keep their statements: after each step the same reads
// answer what the template holds now, on whichever template is current: its own unsaved writes, their undo
// and redo, the working connection SaveAs puts in place, another template, and another connection's commit
// to a file read in place. A second reader of the beads while the first is out reads the same rows.
TEST(WeldmentTemplate, KeptBeadAndMethodReadsFollowWritesAndTemplates) {
  storetest::ScratchFolder folder;
  const CString original = folder.File(u"original.mrvctc");
  const CString copy = folder.File(u"copy.mrvctc");
  int32_t method = 0;
  {
    WeldmentTemplate created(nullptr);
    WeldmentSetUpCostInfo mig{0, u"MIG"};
    created.SetWeldmentSetUpCost(mig);
    // The id is stored in the row and so stays valid in the original file, in the copy made from
    // it and in each template opened below.
    method = mig.id;
    WeldmentBeadInfo bead{0, u"Fillet", u"A", method, 3.0, 1.0};
    created.SetWeldBead(bead);
    created.PushUndoPoint();
    ASSERT_TRUE(created.SaveAs(original, false, true));
  }
  WeldmentTemplate edited(nullptr, original, OpenEdit);
  std::unique_ptr<WeldmentTemplate> reader;
  // The checks go through this pointer, and a step switches templates by moving it. The reader is
  // declared outside the steps because it must live on after the step that creates it.
  WeldmentTemplate* current = &edited;

  // The bead types of the method's beads, "A B".
  const auto types = [&](WeldmentReader<WeldmentBeadInfo> beads) {
    std::string text;
    for (const auto& bead : All(std::move(beads))) text += (text.empty() ? "" : " ") + bead.weld_bead_type.ToUtf8();
    return text;
  };
  // Writes to edited even when current points elsewhere. Each bead gets an undo point of its own,
  // so one Undo takes back exactly one bead.
  const auto addBead = [&](const char16_t* type) {
    WeldmentBeadInfo bead{0, u"Fillet", type, method, 4.0, 1.0};
    edited.SetWeldBead(bead);
    edited.PushUndoPoint();
  };
  // Each step starts from the state the one before left, so the order matters. When edited holds A
  // B, SaveAs puts A B into the copy and returns edited to the original file's A. Adding C makes
  // that A C, while the copy still reads A B, and A D after the other connection's commit. Going
  // back to edited must show A C again.
  struct Step {
    const char* what;
    std::function<void()> take;
    const char* beads;
    const char16_t* methodName;
  } steps[] = {
      {"as opened", [] {}, "A", u"MIG"},
      {"a bead written, not saved", [&] { addBead(u"B"); }, "A B", u"MIG"},
      {"the method renamed",
       [&] {
         // The existing id makes this a rename of the stored row; with id 0 it would add a second
         // method and the lookup by id would still say MIG.
         WeldmentSetUpCostInfo renamed{method, u"MAG"};
         edited.SetWeldmentSetUpCost(renamed);
         edited.PushUndoPoint();
       },
       "A B", u"MAG"},
      {"the rename undone", [&] { edited.Undo(); }, "A B", u"MIG"},
      {"the bead undone", [&] { edited.Undo(); }, "A", u"MIG"},
      {"the bead redone", [&] { edited.Redo(); }, "A B", u"MIG"},
      {"saved elsewhere: back to the file's saved content",
       [&] { ASSERT_TRUE(edited.SaveAs(copy, false, true)); },
       "A", u"MIG"},
      {"a bead written on the new working connection", [&] { addBead(u"C"); }, "A C", u"MIG"},
      {"another template: the copy read in place",
       [&] {
         reader = std::make_unique<WeldmentTemplate>(nullptr, copy, OpenRead);
         current = reader.get();
       },
       "A B", u"MIG"},
      {"another connection's commit to the copy",
       [&] {
         ASSERT_EQ(storetest::Exec(copy, "UPDATE Weldment SET weld_bead_type = 'D' WHERE weld_bead_type = 'B'; "
                                         "UPDATE WeldmentSetUpCost SET weld_method = 'TIG';"),
                   SQLITE_OK);
       },
       "A D", u"TIG"},
      {"back to the first template", [&] { current = &edited; }, "A C", u"MIG"},
  };
  for (const Step& step : steps) {
    step.take();
    auto asked = current->GetWeldmentSetUpCost(method);
    ASSERT_TRUE(asked) << step.what;
    EXPECT_EQ(asked->weld_method, CString(step.methodName)) << step.what;
    // A miss straight after a hit: a kept statement must not hand back the row of the previous
    // call.
    EXPECT_FALSE(current->GetWeldmentSetUpCost(method + 100)) << step.what;
    EXPECT_EQ(types(current->GetWeldBeads(u"", u"", method)), step.beads) << step.what;
    // A reader still out while the same beads are read again.
    auto outer = current->GetWeldBeads(u"", u"", method);
    // One row is taken, the same beads are read in full by a second reader, and then the first
    // reader goes on. With A B the first row is A, the inner read gives A B and the rest is B. If
    // both shared one running statement, the inner read would move the outer one.
    auto first = outer->GetNext();
    ASSERT_TRUE(first) << step.what;
    EXPECT_EQ(types(current->GetWeldBeads(u"", u"", method)), step.beads) << step.what;
    std::string rest = types(std::move(outer));
    EXPECT_EQ(first->weld_bead_type.ToUtf8() + (rest.empty() ? "" : " " + rest), step.beads) << step.what;
  }
}
