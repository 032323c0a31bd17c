// A sheet-metal body's analyses over a body of the test's own, its blank and material records held as
// plain values and its template one of the samples' (millimetres, or changed to inches by SQL): the
// conventions of the sheet-metal analysis and the custom sheet size, the members gated by the blank size
// type, the units crossing in metres, square metres and kilograms, the puts handed to the body's pane
// entries, and neutral answers once the body is gone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AutomationFakes.h"
#include "RatebookStore.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "SheetMetalTemplateInterface.h"
#include "auAnalysisCreators.h"
#include "auCommonSMCostAnalysis.h"
#include "auCostInterfaces.h"
#include "auCostingPart.h"
#include "auCustomBlankArea.h"
#include "auSheetMetalInterfaces.h"
#include "auSheetmetalCostAnalysis.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"

#include "base/TempFiles.h"
#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace sheetmetaltest {

namespace fs = std::filesystem;
using namespace Weldment;
using autotest::Call;
using autotest::FakePart;

// ---- the body's records and template ----

class FakeBlank : public mvcSurfaceAreaDataInterface {
 public:
  // Streaming passes straight through: the record is neither saved nor loaded, and its values are
  // the plain fields below.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  // The setters store what they get without checks or conversion. Puts from the analysis do not
  // come this way; they go to the body's Apply entries, which log them.
  void SetBlankSizeType(int32_t value) override { type = value; }
  int32_t GetBlankSizeType() const override { return type; }
  double GetBoundingBoxArea() const override { return boxArea; }
  void SetBoundingBoxArea(double value) override { boxArea = value; }
  double GetBoundingBoxOffset() const override { return boxOffset; }
  void SetBoundingBoxOffset(double value) override { boxOffset = value; }
  double GetFlatPatternArea() const override { return flatArea; }
  void SetFlatPatternArea(double value) override { flatArea = value; }
  double GetFlatPatternOffset() const override { return flatOffset; }
  void SetFlatPatternOffset(double value) override { flatOffset = value; }
  double GetCustomBlankLength() const override { return length; }
  void SetCustomBlankLength(double value) override { length = value; }
  double GetCustomBlankWidth() const override { return width; }
  void SetCustomBlankWidth(double value) override { width = value; }
  double GetCustomBlankArea() const override { return area; }
  void SetCustomBlankArea(double value) override { area = value; }
  // Picks the base area by blank size type, then adds the allowance as a percentage. With type 0
  // and 10 percent, 20000 becomes 22000 square millimetres, which a script reads as 0.022.
  double GetBlankArea() const override {
    const double base = type == 0 ? boxArea : type == 1 ? flatArea : type == 2 ? length * width : area;
    return base * (1.0 + allowance / 100.0);
  }
  // Does nothing, so the stored numbers never change with the unit system; the body's own
  // conversion functions give them their unit.
  void ConvertUnits(int32_t, int32_t) override {}
  void SetAreaAllowancePercent(double value) override { allowance = value; }
  double GetAreaAllowancePercent() const override { return allowance; }
  void SetBlankExtents(const mvuVec3d& value) override { extents = value; }
  mvuVec3d& GetBlankExtents() override { return extents; }

  // 0 takes the bounding box, 1 the flat pattern, 2 the custom length and width, and anything else
  // the custom area.
  int32_t type = 0;
  // Each type has its own area and offset, so reading the wrong pair gives a different number,
  // such as 0.015 instead of 0.02 square metres.
  double boxArea = 20000.0, boxOffset = 5.0, flatArea = 15000.0, flatOffset = 2.0;
  double length = 1000.0, width = 500.0, area = 40000.0, allowance = 10.0;
  mvuVec3d extents;
};

// A material record held in plain fields, with no template behind it. A negative userCost means
// that the user set no cost; zero is a real cost. The thickness setters and UpdateFromTemplate do
// nothing, so tests steer the record by its fields.
class FakeMaterialRecord : public mvcMaterialDataInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  const CString& GetMaterialDatabaseName() const override { return database; }
  int32_t GetMaterialClassId() const override { return 1; }
  int32_t GetMaterialId() const override { return materialId; }
  void SetMaterialClassId(int32_t) override {}
  void SetMaterialId(int32_t value) override { materialId = value; }
  void SetUserMaterialCost(double value) override { userCost = value; }
  void SetThicknessId(int32_t value) override { thicknessId = value; }
  int32_t GetThicknessId() const override { return thicknessId; }
  // The limit includes zero: a user who makes the material free still has a cost of his own, which
  // must win over the template's.
  bool HasUserMaterialCost() const override { return userCost >= 0.0; }
  double GetUserMaterialCost() const override { return userCost; }
  void Reset() override {}
  // The cost in use: the user's if one is set, otherwise the stored template cost. It therefore
  // stops showing the template's cost once userCost is 0 or more.
  double GetMaterialCost() const override { return userCost >= 0.0 ? userCost : templateCost; }
  void SelectNearestThickness(double) override {}
  // Fills the three out parameters in the order class, material, database, the same strings that
  // the single getters return.
  void GetMaterialNames(CString& className, CString& materialName, CString& databaseName) override {
    className = classText;
    materialName = materialText;
    databaseName = database;
  }
  bool HasMissingData() const override { return false; }
  bool IsMaterialClassMissing() const override { return false; }
  bool IsMaterialMissing() const override { return false; }
  bool IsThicknessMissing() const override { return false; }
  double GetDensity() const override { return 7850.0; }
  // Fixed at 2.0 whatever the thickness id. The analysis still has to answer -1 for an id without
  // a priced row, so its current thickness cannot come from here.
  double GetThickness() const override { return 2.0; }
  const CString& GetMaterialClassName() const override { return classText; }
  const CString& GetMaterialName() const override { return materialText; }
  void SetMaterialClassName(const CString& value) override { classText = value; }
  void SetMaterialName(const CString& value) override { materialText = value; }
  double GetMetricThickness() const override { return 2.0; }
  double GetGaugeThickness() const override { return -1.0; }
  const CString& GetGaugeName() const override { return database; }
  void SetMetricThickness(double) override {}
  void SetGaugeThickness(double) override {}
  void SetGaugeName(const CString&) override {}
  void UpdateFromTemplate() override {}

  // The class and material names must match those in the sample template, since the list tests
  // look up "Steel" and "Galvanised steel" there.
  CString database = u"Samples", classText = u"Steel", materialText = u"Galvanised steel";
  // Thickness id 1 has a priced row in the sample template; a test sets 99 to get one that has
  // none.
  int32_t materialId = 1, thicknessId = 1;
  // templateCost matches the 3.0 that the sample template gives for this material, so the record
  // and the template agree until a user cost is set.
  double templateCost = 3.0, userCost = -1.0;
};

// The samples' sheet-metal template, written once for the run; each case opens a copy of its own.
class SheetTemplates {
 public:
  // The static local is built at the first call, so the template is written only if some test
  // needs it, and destroyed at program exit, which removes the folder.
  static SheetTemplates& Get() {
    static SheetTemplates templates;
    return templates;
  }
  ~SheetTemplates() {
    // Passing an error code makes remove_all report a failure instead of throwing, which must not
    // happen in a destructor.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  // A copy with `sql` run on it, opened.
  std::shared_ptr<SheetMetalTemplateInterface> Open(const std::string& sql = "") {
    // The rising number gives every call its own file, so SQL run for one test cannot reach
    // another test's template or the master sheet.mrvcts.
    const std::string copy = m_folder + "/copy" + std::to_string(++m_copies) + ".mrvcts";
    fs::copy_file(m_folder + "/sheet.mrvcts", copy);
    // The SQL runs, and its connection is closed, before the manager opens the copy, so the
    // template is loaded with the changed rows already in place.
    if (!sql.empty()) {
      sqlite3* db = nullptr;
      EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // The manager returns the general template interface. The cast shares ownership with it and
    // gives null if the file did not open as a sheet-metal template.
    std::shared_ptr<TemplateInterface> opened = m_manager->OpenTemplate(0, CString::FromUtf8(copy));
    return std::dynamic_pointer_cast<SheetMetalTemplateInterface>(opened);
  }

 private:
  // The store's own destroy function is the deleter, so the manager goes back to the library that
  // created it rather than through a plain delete.
  SheetTemplates() : m_manager(RatebookStore_Create(), RatebookStore_Destroy) {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and the
    // pattern afterwards holds the real folder name.
    std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "sheet-analysis-XXXXXX";
    if (mkdtemp(pattern.data())) m_folder = pattern;
    sheetmetalsample::WriteSampleTemplate(*m_manager, CString::FromUtf8(m_folder + "/sheet.mrvcts"));
  }
  std::shared_ptr<TemplateManagerInterface> m_manager;
  std::string m_folder;
  int m_copies = 0;
};

// The samples' template in inches: the 2 mm row read as gauge 16 of 0.0625 in.
const char* const kInchTemplate =
    "UPDATE Template SET units = 0, delimiter = 1; UPDATE Thickness SET value = '16';"
    "UPDATE MaterialCost SET actual_thickness = 0.0625;";

// Metres in one inch. Area conversions use it squared: one square inch is 0.00064516 square
// metres.
constexpr double kInch = 0.0254;

// A sheet-metal body whose getters read plain fields and whose Apply entries write a line to a
// log. It does not own the log, which must outlive it, and it changes no state on a put. The
// numbers in its records count as being in template units.
class FakeSheetBody : public rowtest::NeutralBodyOf<SheetMetalBodyInterface> {
 public:
  explicit FakeSheetBody(std::vector<std::string>* sharedLog) : log(sharedLog) {
    // The counter gives each body of the run an id of its own ("sheet1", "sheet2" and so on), so
    // an id left from an earlier test cannot match a later body.
    static int next = 0;
    const std::string key = "sheet" + std::to_string(++next);
    id = mvuPersistentID(key.data(), static_cast<int>(key.size()));
    // The unit system is held in three places: here, in the field units that drives the
    // conversions, and in the template file. An inch test has to set those that its members read.
    info.units = 1;
    info.currency_code = u"USD";
    info.currency_name = u"US dollar";
    info.delimiter = 0;
  }
  const CString& GetName() override { return name; }
  int32_t GetClassKind() override { return 0; }
  int32_t GetBodyType() override { return 0; }
  int32_t GetBodyCategory() override { return 0; }
  const mvuPersistentID& GetPersistentId() override { return id; }
  // Hands out a shared pointer, so a test can replace or clear costing between calls, and null
  // stands for a body without a template.
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  mvcTemplateInfo& GetTemplateInfo() override { return info; }
  // Points into the body, which keeps ownership; a test changes the blank's fields and the
  // analysis sees them at its next call.
  mvcSurfaceAreaDataInterface* GetSurfaceAreaData() override { return &blank; }
  mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  // Already in template units: 0.0625 inch or 2 millimetres, close to each other but not the same
  // thickness.
  double GetModelThickness() override { return units == 0 ? 0.0625 : 2.0; }
  bool IsPreviewShown() override { return preview; }

  // The template's units: inch and pound (0), millimetre (1).
  double TemplateLengthToMetres(double value) override { return units == 0 ? value * kInch : value / 1000.0; }
  double MetresToTemplateLength(double value) override { return units == 0 ? value / kInch : value * 1000.0; }
  // Areas need the length factor squared. In millimetres 20000 / 1e6 gives 0.02 square metres;
  // dividing by 1000, as for a length, would give 20.
  double TemplateAreaToSquareMetres(double value) override {
    return units == 0 ? value * kInch * kInch : value / 1e6;
  }
  double SquareMetresToTemplateArea(double value) override {
    return units == 0 ? value / (kInch * kInch) : value * 1e6;
  }
  // An inch template weighs in pounds, so 0.5 becomes about 0.2268 kg. In a millimetre template
  // the mass is in kilograms already and passes unchanged.
  double TemplateMassToKilograms(double value) override { return units == 0 ? value / 2.2046 : value; }
  // Ignores both arguments and does not write through the pointer; the weight comes back as the
  // result alone, in the template's mass unit.
  double GetStockWeight(bool, double*) override { return weight; }

  // The total includes the markup below, so the cost to manufacture is 11 - 1 = 10.
  double GetTotalCost(bool, CString*) override { return 11.0; }
  double GetMaterialCost() override { return 4.0; }
  double GetManufacturingCost() override { return 5.0; }
  double GetSetupCostShare() override { return 1.5; }
  double GetMarkUpCost() override { return 1.0; }
  // A fraction, not a percentage: the script is expected to read 10.0 for this 0.1.
  double GetMarkUpPercent() override { return 0.1; }
  int32_t GetTotalQuantity() override { return 100; }
  int32_t GetLotSize() override { return 50; }
  int32_t GetMarkUpType() override { return 0; }
  // While this is false the script reads markup type 2 instead of the stored 0, and a put of the
  // percentage is dropped.
  bool IsMarkUpApplied() override { return markUpApplied; }

  // These three entries return nothing, unlike the ones below, so the analysis cannot learn from
  // them whether the value was taken.
  void ApplyTotalQuantity(int32_t value) override { Note("TotalQuantity " + std::to_string(value)); }
  void ApplyLotSize(int32_t value) override { Note("LotSize " + std::to_string(value)); }
  void ApplyMarkUpType(int32_t value) override { Note("MarkUpType " + std::to_string(value)); }
  bool ApplyMarkUpPercent(double value) override { return Note("MarkUpPercent " + Text(value)); }
  bool ApplyBlankSizeType(int32_t value) override { return Note("BlankSizeType " + std::to_string(value)); }
  bool ApplyCustomBlankWidth(double value) override { return Note("CustomBlankWidth " + Text(value)); }
  bool ApplyCustomBlankLength(double value) override { return Note("CustomBlankLength " + Text(value)); }
  bool ApplyCustomBlankArea(double value) override { return Note("CustomBlankArea " + Text(value)); }
  bool ApplyBlankOffset(double value) override { return Note("BlankOffset " + Text(value)); }
  bool ApplyMaterialClass(const CString& value) override { return Note("MaterialClass " + value.ToUtf8()); }
  bool ApplyMaterial(const CString& value) override { return Note("Material " + value.ToUtf8()); }
  bool ApplySheetThickness(double value) override { return Note("SheetThickness " + Text(value)); }
  bool ApplyMaterialCost(double value) override { return Note("MaterialCost " + Text(value)); }
  bool ApplyPreviewShown(bool value) override { return Note(value ? "PreviewShown 1" : "PreviewShown 0"); }

  // Six significant digits hide conversion rounding, so 0.03 square metres is logged as "30000".
  // From a million upwards the text turns to exponent form, as in "1e+06", and an expected entry
  // has to be written that way.
  static std::string Text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  // Accepts every value, so a missing log entry means that the analysis stopped the put before it
  // came here. A null log is allowed and records nothing.
  bool Note(const std::string& entry) {
    if (log) log->push_back(entry);
    return true;
  }

  CString name = u"Bracket";
  mvuPersistentID id;
  // Borrowed from the creator; in the fixture it is the engine part's log.
  std::vector<std::string>* log;
  mvcTemplateInfo info;
  std::shared_ptr<SheetMetalTemplateInterface> costing;
  FakeBlank blank;
  FakeMaterialRecord material;
  // Steers the conversions and the model thickness. It is separate from info.units, so a test that
  // switches to inches has to consider both.
  int32_t units = 1;
  double weight = 0.5;
  bool preview = false;
  bool markUpApplied = true;
};

DISPID IdOf(IDispatch* target, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // Stays at DISPID_UNKNOWN unless the lookup finds the name, so callers can compare the result
  // without looking at the HRESULT.
  DISPID id = DISPID_UNKNOWN;
  target->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  return id;
}

// Returns a reference of its own, so the object outlives the temporary variant passed in. Any
// variant that holds no object gives null, which lets the calls be chained and tested at the end.
CComPtr<IDispatch> Object(const CComVariant& value) {
  return value.vt == VT_DISPATCH ? CComPtr<IDispatch>(value.pdispVal) : CComPtr<IDispatch>();
}

// Passes the HRESULT on, because some tests need to tell a type mismatch from a put that succeeds
// but changes nothing.
HRESULT Put(IDispatch* target, const char16_t* name, const VARIANT& value) {
  return com::DispatchInvoke(target, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

// A part of one sheet-metal body, the active one, with the sheet-metal makers in the library's table.
class SheetMetalTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    // Only the sheet-metal makers; the table the library installed comes back for the tests after.
    installed = auGetAnalysisCreators();
    // The accessor gives a reference to the shared table, so this assignment empties it for the
    // whole process until TearDown puts the copy back. Install then adds the sheet-metal makers,
    // and no other kind of analysis can be created meanwhile.
    auGetAnalysisCreators() = auAnalysisCreators();
    auSheetmetalCostAnalysis::Install(auGetAnalysisCreators());
    body = std::make_unique<FakeSheetBody>(&engine.log);
    // Each test gets its own copy of the template file, in millimetres.
    body->costing = SheetTemplates::Get().Open();
    engine.configuration->bodies.push_back(body.get());
    engine.configuration->active = body.get();
  }
  void TearDown() override {
    // The part is dropped before the base TearDown runs; as a member it would otherwise be
    // released only when the fixture is destroyed.
    part.Release();
    auGetAnalysisCreators() = installed;
    LeakCheckedTest::TearDown();
  }
  // A copy, not a reference: it has to keep the original makers while the shared table holds the
  // test's.
  auAnalysisCreators installed;
  // The body's cost analysis as a script reaches it.
  CComPtr<IDispatch> Analysis() {
    // The part is created at the first call and kept, so analyses fetched later in a test come
    // from the same part. Attach takes over the reference that the creator returns.
    if (!part) part.Attach(mrvCreateCostingPart(&engine));
    return Object(Call(Object(Call(part, u"ActiveBody")), u"GetCostAnalysis"));
  }
  CComPtr<IDispatch> Specific() { return Object(Call(Analysis(), u"GetSpecificAnalysis")); }
  // The body leaves the configuration, as when its costing method changed.
  void RemoveBody() {
    // Only the configuration forgets the body. The object stays alive in the fixture, so tests can
    // still change its fields or pass its address after this.
    engine.configuration->bodies.clear();
    engine.configuration->active = nullptr;
  }

  // Declared before the body, so it is destroyed after it; the body's log pointer leads into this
  // object.
  FakePart engine;
  std::unique_ptr<FakeSheetBody> body;
  CComPtr<IDispatch> part;
};

// Calls vtable slot `position` (1 = the first after IUnknown and IDispatch).
template <class I, class... A>
HRESULT Slot(I* object, int position, A... args) {
  using Fn = HRESULT (*)(I*, A...);
  // The first pointer-sized word of a COM object is the address of its function table.
  void** table = *reinterpret_cast<void***>(object);
  // IUnknown has three entries and IDispatch four, so position 1 is index 7 and position 31 is
  // index 37. The argument types are taken from the call as written, without conversion, so they
  // must match the real method exactly: a double must be passed as 0.003, not as an integer.
  return reinterpret_cast<Fn>(table[7 + position - 1])(object, args...);
}

// ---- auSheetmetalCostAnalysis ----

class auSheetmetalCostAnalysisTest : public SheetMetalTest {};

TEST_F(auSheetmetalCostAnalysisTest, DispatchMapVtableOrderAndReadOnlyMembers) {
  CComPtr<IDispatch> specific = Specific();
  ASSERT_NE(specific, nullptr);
  const char16_t* names[] = {u"blanksizetype", u"CustomBlankSize", u"CUSTOMBLANKAREA", u"BlankOffset",
                             u"CurrentMaterialClass", u"currentmaterial", u"CurrentThickness",
                             u"MaterialCostFromTemplate", u"MaterialCost", u"GetMaterialClassesCount",
                             u"GetMaterialClasses", u"getmaterialcount", u"GetMaterials", u"GetThicknessesCount",
                             u"GetThicknesses", u"GetModelThickness", u"PreviewShown", u"WEIGHT",
                             u"BlankAreaFromModel", u"FinalAreaFromModel"};
  // The ids follow the order of this list from 1, so Weight must be 18. The odd capitals show that
  // the lookup ignores case.
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(IdOf(specific, names[i]), static_cast<DISPID>(i + 1)) << i;
  EXPECT_EQ(IdOf(specific, u"GetMaterialClassesArray"), DISPID_UNKNOWN);  // vtable only
  for (const char16_t* name : {u"MaterialCostFromTemplate", u"Weight", u"BlankAreaFromModel", u"FinalAreaFromModel"})
    EXPECT_TRUE(FAILED(Put(specific, name, CComVariant(1.0)))) << CString(name).ToUtf8();
  // A number is no custom size, and a size is no type.
  body->blank.type = 2;
  EXPECT_EQ(Put(specific, u"CustomBlankSize", CComVariant(2.0)), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Put(specific, u"BlankSizeType", CComVariant(specific.p)), DISP_E_TYPEMISMATCH);
  body->blank.type = 0;
  EXPECT_TRUE(engine.log.empty());

  // In the vtable the final area comes before the blank area (the other way round in the map). With a 10 %
  // allowance on the 20000 mm2 box: 0.022 and 0.02 m2.
  CComQIPtr<ICostAnalysisSheetMetal> vtable(specific);
  ASSERT_NE(vtable, nullptr);
  double area = 0.0;
  // A pure order check: both slots have the same signature, so a swap would still run and would
  // show only in the numbers, 0.022 against 0.02.
  EXPECT_EQ(Slot(vtable.p, 31, &area), S_OK);
  EXPECT_NEAR(area, 0.022, 1e-12);
  EXPECT_EQ(Slot(vtable.p, 32, &area), S_OK);
  EXPECT_NEAR(area, 0.02, 1e-12);
  long type = -1;
  EXPECT_EQ(Slot(vtable.p, 1, &type), S_OK);
  EXPECT_EQ(type, 0);
  double thickness = 0.0;
  // Slots 13 and 14 are the get and put of the current thickness. The read gives the template's 2
  // mm as 0.002 m, and the put of 0.003 m arrives as 3.
  EXPECT_EQ(Slot(vtable.p, 13, &thickness), S_OK);
  EXPECT_NEAR(thickness, 0.002, 1e-12);
  EXPECT_EQ(Slot(vtable.p, 14, 0.003), S_OK);
  EXPECT_EQ(engine.log.back(), "SheetThickness 3");
  // Not the blank type: -1.0 with S_FALSE.
  double custom = 0.0;
  EXPECT_EQ(vtable->get_CustomBlankArea(&custom), S_FALSE);
  EXPECT_EQ(custom, -1.0);
  // A marker address that is never followed. It shows that a refused call leaves the caller's
  // pointer as it was, unlike the custom area above, which is set to -1.0.
  ICostBlankSize* untouched = reinterpret_cast<ICostBlankSize*>(0x1);
  EXPECT_EQ(vtable->get_CustomBlankSize(&untouched), S_FALSE);
  EXPECT_EQ(untouched, reinterpret_cast<ICostBlankSize*>(0x1));
  // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so reading 0 afterwards proves that the call
  // wrote the flag.
  VARIANT_BOOL shown = 7;
  EXPECT_EQ(vtable->get_PreviewShown(&shown), S_OK);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(vtable->put_PreviewShown(VARIANT_TRUE), S_OK);
  EXPECT_EQ(engine.log.back(), "PreviewShown 1");
}

TEST_F(auSheetmetalCostAnalysisTest, BlankMembersFollowTheBlankSizeType) {
  // Per type: offset read (m), custom area read (m2), the model's blank area (m2), whether a custom size
  // is handed out, and which puts reach the body.
  const struct {
    // For the fields below, -1.0 means that the type has no such value. The model area differs: it
    // is 0.0 for types 2 and 3, whose blank does not come from the model.
    int32_t type;
    double offset, customArea, modelArea;
    bool size;
    std::vector<std::string> puts;
  } cases[] = {
      {0, 0.005, -1.0, 0.02, false, {"BlankOffset 7"}},
      {1, 0.002, -1.0, 0.015, false, {"BlankOffset 7"}},
      {2, -1.0, -1.0, 0.0, true, {"CustomBlankLength 1000", "CustomBlankWidth 500"}},
      {3, -1.0, 0.04, 0.0, false, {"CustomBlankArea 30000"}},
  };
  for (const auto& each : cases) {
    body->blank.type = each.type;
    engine.log.clear();
    // Fetched anew for each type, after the type is set.
    CComPtr<IDispatch> specific = Specific();
    EXPECT_EQ(Call(specific, u"BlankSizeType").lVal, each.type);
    EXPECT_NEAR(Call(specific, u"BlankOffset").dblVal, each.offset, 1e-12) << each.type;
    EXPECT_NEAR(Call(specific, u"CustomBlankArea").dblVal, each.customArea, 1e-12) << each.type;
    EXPECT_NEAR(Call(specific, u"BlankAreaFromModel").dblVal, each.modelArea, 1e-12) << each.type;
    // Takes the expected value from the record itself, allowance included: type 2 gives 1000 x 500
    // x 1.1 = 550000 square millimetres, or 0.55 square metres.
    EXPECT_NEAR(Call(specific, u"FinalAreaFromModel").dblVal, body->blank.GetBlankArea() / 1e6, 1e-12) << each.type;
    CComPtr<IDispatch> size = Object(Call(specific, u"CustomBlankSize"));
    EXPECT_EQ(size != nullptr, each.size) << each.type;
    // Every put; only those the type allows reach the body.
    Put(specific, u"BlankOffset", CComVariant(0.007));
    Put(specific, u"CustomBlankArea", CComVariant(0.03));
    CComPtr<IDispatch> given;
    // FALSE asks for the interface without an added reference, so Attach takes over the one the
    // object was created with and its release destroys the object.
    given.Attach((new auCustomBlankArea(1.0, 0.5))->GetIDispatch(FALSE));
    // The size is split into two body calls, length first: 1.0 m by 0.5 m arrives as 1000 and 500.
    // For the other types the put leaves no entry at all.
    Put(specific, u"CustomBlankSize", CComVariant(given.p));
    EXPECT_EQ(engine.log, each.puts) << each.type;
  }
}

TEST_F(auSheetmetalCostAnalysisTest, ACustomSizeReadAndWrittenBackChangesNothing) {
  body->blank.type = 2;
  CComPtr<IDispatch> specific = Specific();
  CComPtr<IDispatch> size = Object(Call(specific, u"CustomBlankSize"));
  ASSERT_NE(size, nullptr);
  EXPECT_DOUBLE_EQ(Call(size, u"Length").dblVal, 1.0);
  EXPECT_DOUBLE_EQ(Call(size, u"Width").dblVal, 0.5);
  // The object is a value: changing it reaches nothing until it is written back.
  Put(size, u"Length", CComVariant(1.2));
  EXPECT_TRUE(engine.log.empty());
  // Puts the original length back before the object is written, so the body receives the 1000 and
  // 500 that its blank already holds.
  Put(size, u"Length", CComVariant(1.0));
  EXPECT_EQ(Put(specific, u"CustomBlankSize", CComVariant(size.p)), S_OK);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"CustomBlankLength 1000", "CustomBlankWidth 500"}));
  // An object without the custom size interface is ignored.
  engine.log.clear();
  CComQIPtr<ICostAnalysisSheetMetal> vtable(specific);
  // The analysis itself serves as the wrong kind of object: it passes the check for an object, so
  // the put answers S_OK where a number gave a type mismatch, yet the body gets nothing.
  EXPECT_EQ(Put(specific, u"CustomBlankSize", CComVariant(specific.p)), S_OK);
  EXPECT_EQ(vtable->put_CustomBlankSize(nullptr), S_OK);
  EXPECT_TRUE(engine.log.empty());
  // Early bound: one reference on the new object.
  CComPtr<ICostBlankSize> early;
  EXPECT_EQ(vtable->get_CustomBlankSize(&early), S_OK);
  ASSERT_NE(early, nullptr);
  // AddRef returns the new count, so 2 means that the getter handed over exactly one reference.
  // The Release below takes back this extra one.
  EXPECT_EQ(early.p->AddRef(), 2u);
  early.p->Release();
}

TEST_F(auSheetmetalCostAnalysisTest, ThicknessAndWeightInMillimetreAndInchTemplates) {
  const struct {
    const char* what;
    const char* sql;
    int32_t units;
    int32_t thicknessId;
    bool withTemplate;
    double thickness, weight;
  } cases[] = {
      {"millimetres", "", 1, 1, true, 0.002, 0.5},
      // The gauge's actual thickness in inches, the weight in pounds.
      {"inches", kInchTemplate, 0, 1, true, 0.0625 / 39.3701, 0.5 / 2.2046},
      {"no priced row", "", 1, 99, true, -1.0, 0.5},
      {"no template", "", 1, 1, false, -1.0, 0.5},
  };
  for (const auto& each : cases) {
    // Swapping the template beneath the body is enough; the thickness is looked up in whichever
    // template the body returns at the time of the call.
    body->costing = each.withTemplate ? SheetTemplates::Get().Open(each.sql) : nullptr;
    body->units = each.units;
    body->info.units = each.units;
    body->material.thicknessId = each.thicknessId;
    CComPtr<IDispatch> specific = Specific();
    // The tolerance covers two conversion factors that differ slightly, 1 / 39.3701 and 0.0254.
    // For 0.0625 inch both give about 0.0015875 m.
    EXPECT_NEAR(Call(specific, u"CurrentThickness").dblVal, each.thickness, 1e-7) << each.what;
    EXPECT_NEAR(Call(specific, u"Weight").dblVal, each.weight, 1e-9) << each.what;
    CComQIPtr<ICostAnalysisSheetMetal> vtable(specific);
    double thickness = 0.0;
    EXPECT_EQ(vtable->get_CurrentThickness(&thickness), each.thickness < 0 ? S_FALSE : S_OK) << each.what;
  }
  // The model's thickness, and a put in metres reaching the pane in template units.
  CComPtr<IDispatch> specific = Specific();
  // The last case left the body without a template. The model's thickness and the put below still
  // work, since they need nothing but the body's own conversions.
  body->units = 0;
  EXPECT_NEAR(Call(specific, u"GetModelThickness").dblVal, 0.0625 * kInch, 1e-12);
  // 0.0254 m is exactly one inch, hence the logged 1.
  Put(specific, u"CurrentThickness", CComVariant(0.0254));
  EXPECT_EQ(engine.log.back(), "SheetThickness 1");
}

TEST_F(auSheetmetalCostAnalysisTest, MaterialCostIsTheUsersOnceSetElseTheTemplates) {
  CComPtr<IDispatch> specific = Specific();
  EXPECT_EQ(Call(specific, u"MaterialCost").dblVal, 3.0);
  EXPECT_EQ(Call(specific, u"MaterialCostFromTemplate").dblVal, 3.0);
  // The record's cost in use becomes the user's; the template's is read from the template.
  body->material.userCost = 0.0;
  // A user cost of zero is reported as it is, while the template's 3.0 stays readable beside it.
  EXPECT_EQ(Call(specific, u"MaterialCost").dblVal, 0.0);
  EXPECT_EQ(Call(specific, u"MaterialCostFromTemplate").dblVal, 3.0);
  // The cost goes to the body unconverted, unlike the lengths and areas. The body logs the three
  // puts without storing them, so the material name read below is still the record's.
  Put(specific, u"MaterialCost", CComVariant(4.5));
  Put(specific, u"CurrentMaterialClass", CComVariant(u"Steel"));
  Put(specific, u"CurrentMaterial", CComVariant(u"Galvanised steel"));
  EXPECT_EQ(engine.log, (std::vector<std::string>{"MaterialCost 4.5", "MaterialClass Steel", "Material Galvanised steel"}));
  CComVariant name = Call(specific, u"CurrentMaterial");
  ASSERT_EQ(name.vt, VT_BSTR);
  EXPECT_EQ(CString(name.bstrVal), CString(u"Galvanised steel"));
}

TEST_F(auSheetmetalCostAnalysisTest, ListsComeFromTheBodysTemplateAndArraysStayInTheirCount) {
  CComPtr<IDispatch> specific = Specific();
  EXPECT_EQ(Call(specific, u"GetMaterialClassesCount").lVal, 1);
  EXPECT_EQ(Call(specific, u"GetMaterialCount", CComVariant(u"Steel")).lVal, 1);
  EXPECT_EQ(Call(specific, u"GetThicknessesCount", CComVariant(u"Steel"), CComVariant(u"Galvanised steel")).lVal, 1);
  CComVariant thicknesses = Call(specific, u"GetThicknesses", CComVariant(u"Steel"), CComVariant(u"Galvanised steel"));
  // Must stop the test on failure: without an array in the variant there is no valid parray to
  // read below.
  ASSERT_EQ(thicknesses.vt, VT_ARRAY | VT_R8);
  LONG first = 0;
  double value = 0.0;
  SafeArrayGetElement(thicknesses.parray, &first, &value);
  EXPECT_NEAR(value, 0.002, 1e-12);

  CComQIPtr<ICostAnalysisSheetMetal> vtable(specific);
  // Cleared first so that an entry the call does not fill can be recognised as null afterwards.
  BSTR names[2] = {nullptr, nullptr};
  EXPECT_EQ(vtable->GetMaterialClassesArray(0, names), S_FALSE);  // no room for the one class
  EXPECT_EQ(names[0], nullptr);
  // More room than needed is fine: the one material fills the first entry and the second stays
  // null. Too little room, as with 0 above, fails without writing.
  EXPECT_EQ(vtable->GetMaterialsArray(CComBSTR(u"Steel"), 2, names), S_OK);
  EXPECT_EQ(CString(names[0]), CString(u"Galvanised steel"));
  EXPECT_EQ(names[1], nullptr);
  // The strings put into the caller's array belong to the caller, so the test has to free them.
  SysFreeString(names[0]);
  double values[1] = {};
  EXPECT_EQ(vtable->GetThicknessesArray(CComBSTR(u"Steel"), CComBSTR(u"Galvanised steel"), 1, values), S_OK);
  EXPECT_NEAR(values[0], 0.002, 1e-12);

  // A body without a template lists nothing; without a body the counts are -1.
  body->costing = nullptr;
  // 0 means that there is a body with nothing to list, while -1, after the body is removed below,
  // means that there is no body to ask.
  EXPECT_EQ(Call(specific, u"GetMaterialClassesCount").lVal, 0);
  EXPECT_EQ(Call(specific, u"GetMaterialClasses").vt, VT_EMPTY);
  RemoveBody();
  EXPECT_EQ(Call(specific, u"GetMaterialClassesCount").lVal, -1);
  long count = 0;
  EXPECT_EQ(vtable->GetMaterialClassesCount(&count), S_FALSE);
  EXPECT_EQ(vtable->GetMaterialClassesArray(2, names), S_FALSE);
}

TEST_F(auSheetmetalCostAnalysisTest, AnswersNeutrallyOnceTheBodyIsGone) {
  // With this type the custom size would be handed out while the body is there, so the null
  // expected below is due to its absence.
  body->blank.type = 2;
  CComPtr<IDispatch> specific = Specific();
  // Both analyses must be fetched before the body is removed, since they are reached through the
  // part's active body.
  CComPtr<IDispatch> analysis = Analysis();
  RemoveBody();
  const std::pair<const char16_t*, double> numbers[] = {
      {u"CustomBlankArea", -1.0}, {u"BlankOffset", -1.0},        {u"CurrentThickness", -1.0},
      {u"MaterialCostFromTemplate", -1.0}, {u"MaterialCost", -1.0}, {u"GetModelThickness", -1.0},
      {u"Weight", -1.0},          {u"BlankAreaFromModel", 0.0},  {u"FinalAreaFromModel", -1.0}};
  // BlankAreaFromModel is the exception to the neutral -1.0: it answers 0.0, just as it does for
  // blank types that have no model area.
  for (const auto& [name, neutral] : numbers) EXPECT_EQ(Call(specific, name).dblVal, neutral) << CString(name).ToUtf8();
  EXPECT_EQ(Call(specific, u"BlankSizeType").lVal, -1);
  EXPECT_EQ(Object(Call(specific, u"CustomBlankSize")), nullptr);
  EXPECT_EQ(Call(specific, u"CurrentMaterial").bstrVal, nullptr);
  EXPECT_EQ(Call(specific, u"PreviewShown").boolVal, VARIANT_FALSE);
  for (const char16_t* name : {u"BlankSizeType", u"BlankOffset", u"CurrentThickness", u"MaterialCost", u"PreviewShown"})
    Put(specific, name, CComVariant(1.0));
  // The general cost analysis has to stop its puts as well, not just the sheet-metal one.
  Put(analysis, u"TotalQuantity", CComVariant(3));
  EXPECT_TRUE(engine.log.empty());
  EXPECT_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, -1.0);
}

// ---- auCommonSMCostAnalysis ----

class auCommonSMCostAnalysisTest : public SheetMetalTest {};

TEST_F(auCommonSMCostAnalysisTest, TheBodysNumbersThroughItsCostAnalysis) {
  CComPtr<IDispatch> analysis = Analysis();
  EXPECT_EQ(Call(analysis, u"CostingType").lVal, 1);
  // The total holds the markup: 11 charged, 10 to manufacture, of which 4 material and 5 manufacturing; the
  // setups' share of the manufacturing is the setup cost.
  EXPECT_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, 11.0);
  // Worked out as the total less the markup, 11 - 1; the setup share of 1.5 lies within the
  // manufacturing cost and is not added again.
  EXPECT_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, 10.0);
  EXPECT_EQ(Call(analysis, u"GetSetupCost").dblVal, 1.5);
  EXPECT_EQ(Call(analysis, u"TotalQuantity").lVal, 100);
  EXPECT_EQ(Call(analysis, u"LotSize").lVal, 50);
  // The body keeps 0.1 and the script reads 10. The put further down is not scaled back: 12.5
  // reaches the body as 12.5.
  EXPECT_DOUBLE_EQ(Call(analysis, u"MarkUpPercent").dblVal, 10.0);
  EXPECT_EQ(CString(Call(analysis, u"CurrencyCode").bstrVal), CString(u"USD"));
  EXPECT_EQ(CString(Call(analysis, u"CurrencySeparator").bstrVal), CString(u"."));
  // The script's code runs opposite to the template's: units 1 (millimetres) reads as 0, and units
  // 0 (inches) as 1.
  EXPECT_EQ(Call(analysis, u"UnitSystem").lVal, 0);
  EXPECT_EQ(CString(Call(analysis, u"CostingTemplateName").bstrVal), body->costing->GetTemplatePath());
  Put(analysis, u"TotalQuantity", CComVariant(7));
  Put(analysis, u"MarkUpPercent", CComVariant(12.5));
  // With the markup off, the put of 20 is dropped and the type reads 2, although the body still
  // returns 0 for it.
  body->markUpApplied = false;
  Put(analysis, u"MarkUpPercent", CComVariant(20.0));
  EXPECT_EQ(Call(analysis, u"MarkUpType").lVal, 2);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"TotalQuantity 7", "MarkUpPercent 12.5"}));
}

TEST_F(auCommonSMCostAnalysisTest, CurrencyAndUnitsFollowTheTemplate) {
  // The currency the body keeps answers without a template; the units need one.
  const struct {
    const char* what;
    const char* sql;
    bool withTemplate;
    int32_t delimiter;
    const char16_t* separator;
    bool unitsAnswered;
    long unitCode;
  } cases[] = {{"millimetres", "", true, 0, u".", true, 0},
               {"inches", kInchTemplate, true, 1, u",", true, 1},
               {"no template", "", false, 1, u",", false, 0}};
  for (const auto& each : cases) {
    body->costing = each.withTemplate ? SheetTemplates::Get().Open(each.sql) : nullptr;
    // The separator comes from this record on the body, not from the template, so it still answers
    // when there is none: 0 gives a point and 1 a comma.
    body->info.delimiter = each.delimiter;
    // Built directly on a reference to the part and body, without going through a script object,
    // to reach the bool results that tell "no answer" from a neutral value.
    auCommonSMCostAnalysis common(auBodyRef(auPartRef(&engine), body.get()));
    BSTR text = nullptr;
    ASSERT_TRUE(common.get_CurrencySeparator(text)) << each.what;
    EXPECT_EQ(CString(text), CString(each.separator)) << each.what;
    SysFreeString(text);
    text = nullptr;
    EXPECT_TRUE(common.get_CurrencyName(text));
    EXPECT_EQ(CString(text), CString(u"US dollar"));
    SysFreeString(text);
    // A number that is no unit code, so an unanswered call can be seen to leave it alone.
    long code = -7;
    // The inch case changes the template file but not the body's info.units or units, so the code
    // 1 it expects can come from nowhere but the template.
    EXPECT_EQ(common.get_MassUnit(code), each.unitsAnswered) << each.what;
    EXPECT_EQ(code, each.unitsAnswered ? each.unitCode : -7) << each.what;
    text = nullptr;
    EXPECT_EQ(common.GetCostingTemplateStr(text), each.withTemplate) << each.what;
    // Frees the text whether or not the call succeeded; SysFreeString accepts null.
    SysFreeString(text);
  }
  // Without a body: no quantity (set to 0), an empty template text, no tree row.
  RemoveBody();
  // The body's address is still valid, but the configuration no longer lists it, so the reference
  // must find no body.
  auCommonSMCostAnalysis gone(auBodyRef(auPartRef(&engine), body.get()));
  long quantity = 9;
  EXPECT_FALSE(gone.get_TotalQuantity(quantity));
  EXPECT_EQ(quantity, 0);
  // On failure the path becomes an allocated empty string, not null, so the caller has to free it
  // in that case too.
  BSTR path = nullptr;
  EXPECT_FALSE(gone.GetCostingTemplateStr(path));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(SysStringLen(path), 0u);
  SysFreeString(path);
  void* node = nullptr;
  HWND tree = nullptr;
  EXPECT_FALSE(gone.GetFirstCostFeature(node, tree));
}

// ---- auCustomBlankArea ----

class auCustomBlankAreaTest : public com::LeakCheckedTest {};

TEST_F(auCustomBlankAreaTest, StoresAnyValueAndAnswersItsResultCodes) {
  CComPtr<IDispatch> size;
  // Negative and zero sizes are taken as they are: the object is a plain holder of two numbers and
  // leaves the checking to whoever receives it.
  size.Attach((new auCustomBlankArea(-1.0, 0.0))->GetIDispatch(FALSE));
  EXPECT_EQ(IdOf(size, u"length"), 1);
  EXPECT_EQ(IdOf(size, u"WIDTH"), 2);
  EXPECT_EQ(Call(size, u"Length").dblVal, -1.0);
  EXPECT_EQ(Call(size, u"Width").dblVal, 0.0);
  CComQIPtr<ICostBlankSize> vtable(size);
  ASSERT_NE(vtable, nullptr);
  // Each call reads or stores its value; only get Width answers S_OK.
  EXPECT_EQ(vtable->put_Length(-2.5), S_FALSE);
  EXPECT_EQ(vtable->put_Width(0.0), S_FALSE);
  double value = 0.0;
  // S_FALSE does not mean failure here: the value is written all the same, so a caller of this
  // interface cannot judge success by the code.
  EXPECT_EQ(vtable->get_Length(&value), S_FALSE);
  EXPECT_EQ(value, -2.5);
  EXPECT_EQ(vtable->get_Width(&value), S_OK);
  EXPECT_EQ(value, 0.0);
  // Through IDispatch the same kind of put answers S_OK, although the direct put_Width gave
  // S_FALSE, so a script sees no sign of that code.
  EXPECT_EQ(Put(size, u"Width", CComVariant(0.75)), S_OK);
  // The third slot reads the width just stored, which fixes its place after the two length
  // methods.
  EXPECT_EQ((Slot(vtable.p, 3, &value)), S_OK);
  EXPECT_EQ(value, 0.75);
}

}  // namespace sheetmetaltest
