// The template lists on the samples' own templates (machining, molding and sheet metal), changed by SQL where
// a case needs rows the samples lack: what each kind of template offers per body kind, the stock type and
// thickness codes and units, the array forms bounded by their count, and a damaged template answering as a
// missing one in every operation.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MachinedSampleTemplate.h"
#include "MachiningTemplateInterface.h"
#include "MoldingSampleTemplate.h"
#include "RatebookStore.h"
#include "SheetMetalSampleTemplate.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "auTemplateLists.h"

#include "base/TempFiles.h"
#include "com/Variant.h"

namespace {

namespace fs = std::filesystem;
using Weldment::MachiningTemplateInterface;
using Weldment::SheetMetalTemplateInterface;

// The samples' templates, written once for the run; each test reads a copy of its own.
class SampleTemplates {
 public:
  // The function-local static is built by the first test that asks for it, so the three sample
  // files are written once and later calls reuse them. Its destructor runs at normal program exit
  // and takes the folder with every copy in it.
  static SampleTemplates& Get() {
    static SampleTemplates templates;
    return templates;
  }
  ~SampleTemplates() {
    // The overload taking an error code reports a failed removal through it instead of throwing,
    // which matters in a destructor, where an escaping exception would end the process.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  TemplateManagerInterface& Manager() { return *m_manager; }
  // A copy of the sample ("machined", "molding", "sheet") with `sql` run on it.
  std::string Copy(const std::string& sample, const std::string& sql = "") {
    // The extension goes with the kind of template, and the sample name plus extension must give
    // exactly the file names that the constructor writes.
    const std::string extension = sample == "sheet" ? ".mrvcts" : ".mrvctm";
    // The counter moves on before each use, giving copy1, copy2 and so on. The names must not
    // repeat, because copy_file without options fails when the target exists. It also keeps one
    // test's SQL out of another test's template.
    const std::string copy = m_folder + "/copy" + std::to_string(++m_copies) + extension;
    fs::copy_file(m_folder + "/" + sample + extension, copy);
    // The SQL runs before the path is handed out, so the template is opened only after its rows
    // have changed and Run has closed its own connection.
    if (!sql.empty()) Run(copy, sql);
    return copy;
  }
  // ASSERT_EQ needs a function returning void and leaves only that function, which is why this
  // step is apart from Copy. One call may carry several statements separated by semicolons;
  // execution stops at the first that fails, and SQLite's message then goes into the test output.
  // Without an error the message pointer stays null, which sqlite3_free accepts.
  static void Run(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    char* error = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

 private:
  // The store's destroy function is the deleter of the shared pointer, so the manager ends through
  // the counterpart of the function that created it.
  SampleTemplates() : m_manager(RatebookStore_Create(), RatebookStore_Destroy) {
    std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "template-lists-XXXXXX";
    // mkdtemp replaces the trailing X characters inside the buffer it is given, so it needs the
    // writable data of the string, and the string holds the real folder name afterwards.
    if (mkdtemp(pattern.data())) m_folder = pattern;
    machinedsample::WriteSampleTemplate(*m_manager, CString::FromUtf8(m_folder + "/machined.mrvctm"));
    moldingsample::WriteSampleTemplate(*m_manager, CString::FromUtf8(m_folder + "/molding.mrvctm"));
    sheetmetalsample::WriteSampleTemplate(*m_manager, CString::FromUtf8(m_folder + "/sheet.mrvcts"));
  }
  std::shared_ptr<TemplateManagerInterface> m_manager;
  std::string m_folder;
  int m_copies = 0;
};

// Serves the machined and the molding samples alike, which are both opened with 1, where sheet
// metal is opened with 0. The cast yields a null pointer if the opened object is not of the
// machining interface.
std::shared_ptr<MachiningTemplateInterface> OpenMachining(const std::string& path) {
  std::shared_ptr<TemplateInterface> opened = SampleTemplates::Get().Manager().OpenTemplate(1, CString::FromUtf8(path));
  return std::dynamic_pointer_cast<MachiningTemplateInterface>(opened);
}

std::shared_ptr<SheetMetalTemplateInterface> OpenSheetMetal(const std::string& path) {
  std::shared_ptr<TemplateInterface> opened = SampleTemplates::Get().Manager().OpenTemplate(0, CString::FromUtf8(path));
  return std::dynamic_pointer_cast<SheetMetalTemplateInterface>(opened);
}

// Checks the type with EXPECT_EQ, since a function that returns a value cannot use ASSERT_EQ, and
// then leaves early so that a wrong variant is never read as an array. An array of no elements has
// the upper bound -1, so the loop does not run and the result is empty.
std::vector<std::string> Names(const VARIANT& value) {
  EXPECT_EQ(value.vt, VT_ARRAY | VT_BSTR);
  std::vector<std::string> names;
  if (value.vt != (VT_ARRAY | VT_BSTR)) return names;
  LONG upper = -1;
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    BSTR name = nullptr;
    SafeArrayGetElement(value.parray, &i, &name);
    // SafeArrayGetElement hands out a copy of the string, which the caller owns and frees here. A
    // null BSTR counts as an empty string and is read as one.
    names.push_back(CString(name ? name : u"").ToUtf8());
    SysFreeString(name);
  }
  return names;
}

// T must match the element type in size, because SafeArrayGetElement writes the raw element into
// it: LONG goes with VT_I4 and double with VT_R8.
template <class T>
std::vector<T> Numbers(const VARIANT& value, VARTYPE type) {
  EXPECT_EQ(value.vt, VT_ARRAY | type);
  std::vector<T> numbers;
  if (value.vt != (VT_ARRAY | type)) return numbers;
  LONG upper = -1;
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    T number{};
    SafeArrayGetElement(value.parray, &i, &number);
    numbers.push_back(number);
  }
  return numbers;
}

// A VARIANT that frees what it holds.
struct Held {
  VARIANT v{};
  Held() { VariantInit(&v); }
  // Clearing a variant whose tag was merely set to VT_I4 releases nothing, so tests may plant that
  // tag by hand to see whether a call touches the variant.
  ~Held() { VariantClear(&v); }
};

// On machining templates the kind selects the classes, and a kind without classes gives a
// successful empty list. On sheet metal the same class comes back for 1, 4 and even 0, so the kind
// has no influence there.
TEST(auTemplateLists, MaterialClassesFollowTheBodyKindOnMachiningAndAreTheSameForEveryKindOnSheetMetal) {
  struct Case {
    const char* sample;
    long kind;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {"machined", 1, {"Steel"}}, {"machined", 4, {}},         {"machined", 5, {}},
      {"molding", 4, {"Plastic"}}, {"molding", 5, {"Aluminium"}}, {"molding", 1, {}},
      {"sheet", 1, {"Steel"}},    {"sheet", 4, {"Steel"}},    {"sheet", 0, {"Steel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " kind " + std::to_string(c.kind));
    const std::string path = SampleTemplates::Get().Copy(c.sample);
    // The pointer type returned by the opening helper picks the constructor, so both kinds of
    // template go through the same checks below.
    std::unique_ptr<auTemplateLists> lists =
        std::string(c.sample) == "sheet" ? std::make_unique<auTemplateLists>(OpenSheetMetal(path))
                                         : std::make_unique<auTemplateLists>(OpenMachining(path));
    // No real count is negative, so a call that left the variable alone would show up even in the
    // cases that expect zero.
    long count = -5;
    EXPECT_FALSE(lists->GetMaterialClassCount(&count, c.kind));  // callers read the count only
    EXPECT_EQ(count, static_cast<long>(c.classes.size()));
    Held names;
    EXPECT_TRUE(lists->GetMaterialClasses(&names.v, c.kind));
    EXPECT_EQ(Names(names.v), c.classes);
  }
}

TEST(auTemplateLists, MaterialsOfAClassAndOfAnUnknownClass) {
  auTemplateLists machined(OpenMachining(SampleTemplates::Get().Copy("machined")));
  long count = 0;
  machined.GetMaterialCount(u"Steel", &count, 1);
  EXPECT_EQ(count, 3);
  Held names;
  ASSERT_TRUE(machined.GetMaterials(u"Steel", &names.v, 1));
  std::vector<std::string> got = Names(names.v);
  // Sorting keeps the check independent of the order in which the template returns the materials.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"AISI 1020", "AISI 4140", "S235"}));

  auTemplateLists sheet(OpenSheetMetal(SampleTemplates::Get().Copy("sheet")));
  Held sheetNames;
  // Kind 6 is passed on purpose with no special meaning for the result: sheet metal offers its
  // material for this kind too.
  ASSERT_TRUE(sheet.GetMaterials(u"Steel", &sheetNames.v, 6));
  EXPECT_EQ(Names(sheetNames.v), std::vector<std::string>{"Galvanised steel"});

  // A class the template does not know: no rows, an array of no elements.
  for (auTemplateLists* lists : {&machined, &sheet}) {
    // Starting from 9 proves that the zero is written by the call and was not there before.
    count = 9;
    lists->GetMaterialCount(u"Brass", &count, 1);
    EXPECT_EQ(count, 0);
    Held none;
    EXPECT_TRUE(lists->GetMaterials(u"Brass", &none.v, 1));
    EXPECT_TRUE(Names(none.v).empty());
  }
}

TEST(auTemplateLists, StockTypesReadAStoredMinusOneAsZeroAndAreNotOfferedBySheetMetal) {
  // The samples' steels come as block (1) and cylinder (3).
  auTemplateLists plain(OpenMachining(SampleTemplates::Get().Copy("machined")));
  long count = 0;
  EXPECT_TRUE(plain.GetStockTypeCount(u"Steel", u"AISI 1020", &count));
  EXPECT_EQ(count, 2);
  Held codes;
  ASSERT_TRUE(plain.GetStockTypes(u"Steel", u"AISI 4140", &codes.v));
  EXPECT_EQ(Numbers<LONG>(codes.v, VT_I4), (std::vector<LONG>{1, 3}));

  // The store's own schema refuses a code below 1: the copy's stock type table is made again without
  // that check, as an older or foreign template may have it, to hold "none" (-1).
  auTemplateLists none(OpenMachining(SampleTemplates::Get().Copy(
      "machined", "PRAGMA foreign_keys = OFF; CREATE TABLE Kept AS SELECT * FROM StockType; DROP TABLE StockType;"
                  "ALTER TABLE Kept RENAME TO StockType; UPDATE StockType SET stock_type = -1 WHERE stock_type = 1;")));
  // CREATE TABLE AS copies the rows but none of the constraints, and with foreign keys off
  // dropping the old table does not disturb rows that refer to it. The stored codes 1 and 3 are
  // now -1 and 3, which must be read as 0 and 3.
  Held read;
  ASSERT_TRUE(none.GetStockTypes(u"Steel", u"AISI 1020", &read.v));
  EXPECT_EQ(Numbers<LONG>(read.v, VT_I4), (std::vector<LONG>{0, 3}));
  // Three slots for two rows: the call fills 0 and 3, reports 2 and leaves the last 7 in place.
  // With room for one it writes one code and answers S_FALSE, because a row was left out.
  long array[3] = {7, 7, 7};
  long written = -1;
  EXPECT_EQ(none.GetStockTypesArray(u"Steel", u"AISI 1020", 3, array, &written), S_OK);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(array[0], 0);
  EXPECT_EQ(array[2], 7);
  EXPECT_EQ(none.GetStockTypesArray(u"Steel", u"AISI 1020", 1, array, &written), S_FALSE);
  EXPECT_EQ(written, 1);

  auTemplateLists sheet(OpenSheetMetal(SampleTemplates::Get().Copy("sheet")));
  // An operation that the kind of template does not offer leaves the count at 42 and the variant's
  // tag as it was. That differs from a missing template, which sets the count to 0 and the variant
  // to empty. The array form still reports 0 written.
  count = 42;
  EXPECT_FALSE(sheet.GetStockTypeCount(u"Steel", u"Galvanised steel", &count));
  EXPECT_EQ(count, 42);
  Held untouched;
  untouched.v.vt = VT_I4;
  EXPECT_FALSE(sheet.GetStockTypes(u"Steel", u"Galvanised steel", &untouched.v));
  EXPECT_EQ(untouched.v.vt, VT_I4);
  EXPECT_EQ(sheet.GetStockTypesArray(u"Steel", u"Galvanised steel", 2, array, &written), S_FALSE);
  EXPECT_EQ(written, 0);
}

TEST(auTemplateLists, ThicknessesComeInMetresFromMillimetreRowsAndFromInchGauges) {
  auTemplateLists metric(OpenSheetMetal(SampleTemplates::Get().Copy("sheet")));
  Held values;
  ASSERT_TRUE(metric.GetThicknesses(u"Steel", u"Galvanised steel", &values.v));
  std::vector<double> got = Numbers<double>(values.v, VT_R8);
  // Stops the test here on a wrong size, so that the element access below stays within the vector.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0], 0.002, 1e-12);

  auTemplateLists inch(OpenSheetMetal(SampleTemplates::Get().Copy(
      "sheet", "UPDATE Template SET units = 0; UPDATE Thickness SET value = '16';"
               "UPDATE MaterialCost SET actual_thickness = 0.0625;")));
  // With units set to 0 the thickness row holds the gauge name 16, and the length comes from
  // actual_thickness: 0.0625 inch times 0.0254 gives 0.0015875 m. The gauge number itself must not
  // appear as a length.
  long count = 0;
  inch.GetThicknessCount(u"Steel", u"Galvanised steel", &count);
  EXPECT_EQ(count, 1);
  Held gauges;
  ASSERT_TRUE(inch.GetThicknesses(u"Steel", u"Galvanised steel", &gauges.v));
  got = Numbers<double>(gauges.v, VT_R8);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0], 0.0015875, 1e-9);
  double array[1] = {};
  long written = 0;
  EXPECT_EQ(inch.GetThicknessesArray(u"Steel", u"Galvanised steel", 1, array, &written), S_OK);
  EXPECT_EQ(written, 1);
  EXPECT_NEAR(array[0], 0.0015875, 1e-9);

  // A machining template has no thicknesses to offer here.
  auTemplateLists machined(OpenMachining(SampleTemplates::Get().Copy("machined")));
  count = 42;
  EXPECT_FALSE(machined.GetThicknessCount(u"Steel", u"S235", &count));
  EXPECT_EQ(count, 42);
  EXPECT_EQ(machined.GetThicknessesArray(u"Steel", u"S235", 1, array, &written), S_FALSE);
}

TEST(auTemplateLists, ArrayFormsWriteAtMostTheirCountAndSayWhenRowsWereLeftOut) {
  // Five classes in the sheet-metal template.
  auTemplateLists sheet(OpenSheetMetal(SampleTemplates::Get().Copy(
      "sheet", "INSERT INTO General (id, name, material_db_id) VALUES (2, 'B', 1), (3, 'C', 1), (4, 'D', 1), "
               "(5, 'E', 1);")));
  struct Case {
    long count;
    HRESULT answer;
    long written;
  };
  // With five rows, room for 2 gives S_FALSE and two names, room for exactly 5 gives S_OK, room
  // for 8 gives S_OK with five names, and room for 0 gives S_FALSE with nothing written.
  for (const Case& c : {Case{2, S_FALSE, 2}, Case{5, S_OK, 5}, Case{8, S_OK, 5}, Case{0, S_FALSE, 0}}) {
    SCOPED_TRACE(c.count);
    BSTR names[8] = {};
    const BSTR guard = SysAllocString(u"guard");
    // All slots share one guard string, so comparing pointers tells a written slot from an
    // untouched one. Written slots hold strings of their own and are freed one by one; the guard
    // is freed once, after the loop over the slots.
    for (BSTR& slot : names) slot = guard;
    long written = -1;
    EXPECT_EQ(sheet.GetMaterialClassesArray(c.count, names, 1, &written), c.answer);
    EXPECT_EQ(written, c.written);
    for (long i = 0; i < 8; ++i) {
      if (i < c.written) {
        EXPECT_NE(names[i], guard);
        SysFreeString(names[i]);
      } else {
        EXPECT_EQ(names[i], guard) << "slot " << i << " beyond what was written";
      }
    }
    SysFreeString(guard);
  }
  // The materials' form as well.
  auTemplateLists machined(OpenMachining(SampleTemplates::Get().Copy("machined")));
  BSTR two[2] = {};
  long written = 0;
  // The machined sample has three steels, so room for two leaves one out.
  EXPECT_EQ(machined.GetMaterialsArray(u"Steel", 2, two, 1, &written), S_FALSE);
  EXPECT_EQ(written, 2);
  for (BSTR name : two) {
    EXPECT_NE(name, nullptr);
    SysFreeString(name);
  }
}

TEST(auTemplateLists, WithoutATemplateCountsAreZeroListsEmptyAndNothingIsWritten) {
  // An empty pointer of each interface type goes through its own constructor. Here stock types and
  // thicknesses answer alike for both, without the difference between the kinds that an opened
  // template shows.
  for (auTemplateLists* lists : {new auTemplateLists(std::shared_ptr<MachiningTemplateInterface>()),
                                 new auTemplateLists(std::shared_ptr<SheetMetalTemplateInterface>())}) {
    long count = 42;
    EXPECT_FALSE(lists->GetMaterialClassCount(&count, 1));
    EXPECT_EQ(count, 0);
    count = 42;
    EXPECT_FALSE(lists->GetMaterialCount(u"Steel", &count, 1));
    EXPECT_EQ(count, 0);
    count = 42;
    EXPECT_FALSE(lists->GetStockTypeCount(u"Steel", u"S235", &count));
    EXPECT_EQ(count, 0);
    count = 42;
    EXPECT_FALSE(lists->GetThicknessCount(u"Steel", u"S235", &count));
    EXPECT_EQ(count, 0);
    Held names;
    // The planted tag must turn into VT_EMPTY, which shows that the call resets the variant even
    // though it returns false.
    names.v.vt = VT_I4;
    EXPECT_FALSE(lists->GetMaterialClasses(&names.v, 1));
    EXPECT_EQ(names.v.vt, VT_EMPTY);
    EXPECT_FALSE(lists->GetMaterials(u"Steel", &names.v, 1));
    EXPECT_FALSE(lists->GetStockTypes(u"Steel", u"S235", &names.v));
    EXPECT_FALSE(lists->GetThicknesses(u"Steel", u"S235", &names.v));
    EXPECT_EQ(names.v.vt, VT_EMPTY);
    BSTR slot = nullptr;
    // These values mark the outputs: the element buffers must keep theirs, while the number
    // written must be set to 0.
    long code = 7, written = 9;
    double value = 7.0;
    EXPECT_EQ(lists->GetMaterialClassesArray(1, &slot, 1, &written), S_FALSE);
    EXPECT_EQ(lists->GetMaterialsArray(u"Steel", 1, &slot, 1, &written), S_FALSE);
    EXPECT_EQ(lists->GetStockTypesArray(u"Steel", u"S235", 1, &code, &written), S_FALSE);
    EXPECT_EQ(lists->GetThicknessesArray(u"Steel", u"S235", 1, &value, &written), S_FALSE);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(written, 0);
    delete lists;
  }
}

// The store raises its failure from every query of a template whose tables are gone: each operation
// answers as for a missing template and no exception leaves it.
TEST(auTemplateLists, ADamagedTemplateAnswersAsAMissingOneInEveryOperation) {
  // The copies' tables of classes, materials and stock types lose the columns the queries read; the tables
  // stay, so the copies open.
  const char* damage =
      "PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON;"
      "CREATE TABLE G AS SELECT id, material_db_id FROM General; DROP TABLE General; ALTER TABLE G RENAME TO General;"
      "CREATE TABLE M AS SELECT id FROM Material; DROP TABLE Material; ALTER TABLE M RENAME TO Material;";
  // The rebuilt General keeps its ids but has no name column, and Material and StockType keep
  // nothing but ids. The legacy rename setting keeps SQLite from rewriting mentions of the tables
  // elsewhere in the schema, such as in views.
  std::shared_ptr<MachiningTemplateInterface> machinedTemplate = OpenMachining(SampleTemplates::Get().Copy(
      "machined", std::string(damage) + "CREATE TABLE S AS SELECT id FROM StockType; DROP TABLE StockType;"
                                        "ALTER TABLE S RENAME TO StockType;"));
  std::shared_ptr<SheetMetalTemplateInterface> sheetTemplate = OpenSheetMetal(SampleTemplates::Get().Copy("sheet", damage));
  // Both copies must really open. A null pointer would satisfy the expectations below as a missing
  // template and prove nothing about damage.
  ASSERT_TRUE(machinedTemplate && sheetTemplate);
  // Asking the templates directly proves that the queries do throw, so the quiet answers further
  // down come from the lists handling the exception.
  EXPECT_THROW(machinedTemplate->GetMaterialClassesOfType(1), TemplateErrorException);
  EXPECT_THROW(machinedTemplate->GetMaterialIdByName(u"Steel", u"AISI 1020"), TemplateErrorException);
  EXPECT_THROW(sheetTemplate->GetMaterialClasses(), TemplateErrorException);
  EXPECT_THROW(sheetTemplate->GetMaterialIdByName(u"Steel", u"Galvanised steel"), TemplateErrorException);

  auTemplateLists machined(machinedTemplate);
  auTemplateLists sheet(sheetTemplate);
  // Classes and materials are offered by both kinds, so they share this loop. Stock types and
  // thicknesses follow separately, each on the one kind that offers it, since the other kind would
  // leave the count untouched.
  for (auTemplateLists* lists : {&machined, &sheet}) {
    SCOPED_TRACE(lists == &machined ? "machining" : "sheet metal");
    long count = 42;
    EXPECT_FALSE(lists->GetMaterialClassCount(&count, 1));
    EXPECT_EQ(count, 0);
    count = 42;
    EXPECT_FALSE(lists->GetMaterialCount(u"Steel", &count, 1));
    EXPECT_EQ(count, 0);
    Held list;
    EXPECT_FALSE(lists->GetMaterialClasses(&list.v, 1));
    EXPECT_EQ(list.v.vt, VT_EMPTY);
    EXPECT_FALSE(lists->GetMaterials(u"Steel", &list.v, 1));
    EXPECT_EQ(list.v.vt, VT_EMPTY);
    BSTR names[2] = {};
    long written = 9;
    EXPECT_EQ(lists->GetMaterialClassesArray(2, names, 1, &written), S_FALSE);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(lists->GetMaterialsArray(u"Steel", 2, names, 1, &written), S_FALSE);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(names[0], nullptr);
  }
  long count = 42;
  EXPECT_FALSE(machined.GetStockTypeCount(u"Steel", u"AISI 1020", &count));
  EXPECT_EQ(count, 0);
  Held codes;
  EXPECT_FALSE(machined.GetStockTypes(u"Steel", u"AISI 1020", &codes.v));
  EXPECT_EQ(codes.v.vt, VT_EMPTY);
  long code = 7, written = 9;
  EXPECT_EQ(machined.GetStockTypesArray(u"Steel", u"AISI 1020", 1, &code, &written), S_FALSE);
  EXPECT_EQ(written, 0);
  // The SQL leaves the Thickness table alone; what is damaged on this path are the class and
  // material tables. The count must still become 0, not stay at 42 as it does for an operation
  // that is not offered.
  count = 42;
  EXPECT_FALSE(sheet.GetThicknessCount(u"Steel", u"Galvanised steel", &count));
  EXPECT_EQ(count, 0);
  Held values;
  EXPECT_FALSE(sheet.GetThicknesses(u"Steel", u"Galvanised steel", &values.v));
  EXPECT_EQ(values.v.vt, VT_EMPTY);
  double value = 7.0;
  EXPECT_EQ(sheet.GetThicknessesArray(u"Steel", u"Galvanised steel", 1, &value, &written), S_FALSE);
  EXPECT_EQ(written, 0);
}

}  // namespace
