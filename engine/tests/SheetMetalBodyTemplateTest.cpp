// The sheet-metal body's template: choice with its fallbacks and refusals, units and number format, the
// defaults of a new body, the document's template copy saved as a file, the template custom operations
// kept in step with the rows, and the entry points the pane and the other bodies call. Template files are
// written by the store itself; the host is the stand-in.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "CostingDefaultsInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "CustomOperationBase.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "FakeBridge.h"
#include "FakePartDocument.h"
#include "GeneralBodyTestSupport.h"
#include "MaterialManagerInterface.h"
#include "NeutralMaterialManager.h"
#include "SheetMetalTemplateDefaults.h"
#include "HostModelTestFixture.h"
#include "RatebookStore.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "TestPartAddin.h"
#include "RecordingUnitSystem.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

#include "host/TestModelBuilder.h"
#include "ui/mfc/ModalRunner.h"

namespace smtemplatetest {

namespace fs = std::filesystem;
using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;

// Two classes: Steel (Plain: Mild steel, Hard: Spring steel) and Copper (Soft: Annealed copper).
const char* kTemplateMaterials =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1), (2, 'Copper', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES "
    "(1, 1, 'Plain', 7, 7850), (2, 1, 'Hard', 8, 7850), (3, 2, 'Soft', 9, 8900);"
    "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel'), (2, 2, 'Spring steel'), "
    "(3, 3, 'Annealed copper');";

// The same names under other ids.
const char* kOtherTemplateMaterials =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (4, 'Steel', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (5, 4, 'Plain', 7, 7850);"
    "INSERT INTO Material (id, specific_id, name) VALUES (9, 5, 'Mild steel');";

// A bridge over the real store that records its messages and answers them with `answer`.
class RecordingBridge : public FakeBridge {
 public:
  // The deleter is the store's own destroy function, so an object made by RatebookStore_Create is
  // never passed to a plain delete. Bodies that open templates through the bridge share this one
  // manager.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::vector<CString> messages;
  // Returned for each message box, whatever it asks. The tests leave it at 1 for a user who goes
  // along and set 2 for one who declines.
  int32_t answer = 1;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  // Null until a test sets it, which is how the database lookup is tried without a material
  // manager.
  std::shared_ptr<Weldment::MaterialManagerInterface> materials;
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return materials; }
  // Keeps the text alone; caption, flags and the remaining arguments are dropped. Tests can
  // therefore check how many messages came, in what order and with what wording, but not how they
  // were presented.
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return answer;
  }
};

using RecordingUnits = enginetest::RecordingUnitSystem;

// Material databases of the host: only their classes and the databases' titles are read here.
class TitledDb : public Weldment::MaterialDBInterface {
 public:
  explicit TitledDb(const char16_t* title) : m_title(title) {}
  int32_t GetKind() const override { return Weldment::CustomMaterialDb; }
  std::vector<Weldment::MaterialClassInterface*>& GetClasses() override { return m_classes; }
  bool LookupMaterial(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  bool FindMaterial(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  bool FindMaterialById(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  Weldment::MaterialInterface* FindMaterialInClass(const CString&, const CString&) const override { return nullptr; }
  Weldment::MaterialClassInterface* FindClass(const CString&) const override { return nullptr; }
  CString GetMaterialName(const CString& name) const override { return name; }
  int32_t GetKindValue() const override { return Weldment::CustomMaterialDb; }
  // The path differs from the title by its extension, so a lookup that returned the path instead
  // of the title would fail the comparison with "custom" or "library".
  CString GetFilePath() const override { return m_title + u".mrvmat"; }
  CString GetLocalFilePath() const override { return GetFilePath(); }
  // Hands the title back as it was given, without lowering it. A test has to pass a lower-case
  // title if it wants the result to fit the method's name.
  CString GetFileTitleLower() const override { return m_title; }
  void Clear() override {}

 private:
  CString m_title;
  std::vector<Weldment::MaterialClassInterface*> m_classes;
};

// A material class with a name and a borrowed database pointer. The TitledDb has to outlive it,
// and the material list stays empty because only the name and the database matter to the lookup.
class NamedClass : public Weldment::MaterialClassInterface {
 public:
  NamedClass(const char16_t* name, TitledDb* db) : m_name(name), m_db(db) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<Weldment::MaterialInterface*>& GetMaterials() override { return m_materials; }
  Weldment::MaterialInterface* FindMaterial(const CString&) const override { return nullptr; }
  Weldment::MaterialDBInterface* GetDatabase() const override { return m_db; }
  CString GetDisplayName() const override { return m_name; }

 private:
  CString m_name;
  TitledDb* m_db;
  std::vector<Weldment::MaterialInterface*> m_materials;
};

class ClassListManager : public NeutralMaterialManager {
 public:
  std::vector<Weldment::MaterialClassInterface*> classes;
  // Replaces the caller's list rather than appending to it. The pointers are borrowed: the tests
  // put the addresses of local objects here.
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& out) override { out = classes; }
};

// Gives each test a project, an addin and a private data folder, and undoes the process-wide
// changes afterwards. Tests build template files with Template, pass their paths to a body, and
// read the outcome from the body, from the recorded messages and from the recording unit system.
class SheetMetalTemplateTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    // The bridge and the fixture share one recorder, so a test can read from `units` what a body
    // set through the bridge.
    bridge.unitSystem = units;
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    // The project gets raw pointers to the bridge and the addin. Both must outlive it, which fixes
    // the order in TearDown.
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
    // string; afterwards `pattern` holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "sm-template-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The value is copied into a string before setenv runs, because the pointer from getenv may
    // not survive a change of the environment. The separate flag tells an unset variable from one
    // set to nothing, so TearDown can restore either state.
    const char* old = std::getenv("XDG_DATA_HOME");
    hadDataHome = old != nullptr;
    savedDataHome = old ? old : "";
    // Moves the user's data folder under the temporary one. Templates saved as the user's then
    // land where UserFolder looks and never in the real home folder of whoever runs the tests.
    setenv("XDG_DATA_HOME", (folder + "/user").c_str(), 1);
    // The runner's state is static, so dialogs expected or recorded by an earlier test would
    // otherwise count in this one.
    mrv::mfc::ModalRunner::Reset();
    Weldment::CostingDefaultsInterface* defaults = project->GetCostingDefaults();
    // Nothing creates this file, so a body that asks for the default template cannot open it and
    // has to go on to the fallbacks. Tests that want a fallback to succeed fill
    // bridge.templateFiles.
    defaults->SetSheetMetalTemplate(CString::FromUtf8(folder + "/none.mrvcts"));
    defaults->SetSheetMetalMaterialClass(u"");
    defaults->SetSheetMetalMaterialName(u"");
  }
  // Users go before what they use: the held templates, then the project with its raw addin
  // pointer, then the process-wide pointer, and the addin last. Destroying the addin earlier would
  // leave that pointer dangling. The folder is removed once the objects that may have files in it
  // are gone.
  void TearDown() override {
    held.clear();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    if (hadDataHome)
      setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    HostModelTest::TearDown();
    fs::remove_all(folder);
    mrv::mfc::ModalRunner::Reset();
  }

  // A sheet-metal template file filled with `rows`; `header` then changes its Template row in the file.
  CString Template(int units, const std::string& rows, const std::string& header = "") {
    // Without a file there is no path to return, so the caller gets an empty string and its own
    // ASSERT on loading the template reports the failure.
    std::shared_ptr<Weldment::SheetMetalTemplateInterface> made = smbodytest::MakeTemplateFile(units, rows);
    if (!made) return CString();
    // Keeps the store object alive until TearDown. The newest is at the back, which MakeBody and
    // the archive test rely on when they take held.back().
    held.push_back(made);
    const CString path = made->GetTemplatePath();
    // The header goes in through a second connection after the store has written the file. This
    // gives headers such as version 7 or document kind 2 without asking the store to produce them.
    if (!header.empty()) Sql(path, header);
    return path;
  }
  // Runs one or more statements on the file over a connection of its own. The ASSERT leaves just
  // this helper, not the calling test. SQLite allocates the error text, so it is released with
  // sqlite3_free, which accepts null when nothing went wrong.
  static void Sql(const CString& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.ToUtf8().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  // Expected wording comes from the same resources the bridge serves, so tests name a message by
  // its id and stay valid when the text changes.
  CString Text(UINT id) const { return mvuLoadString(bridge.engineResources, id); }
  std::string UserFolder() const { return folder + "/user/mrv/Costing templates"; }

  RecordingBridge bridge;
  std::shared_ptr<RecordingUnits> units = std::make_shared<RecordingUnits>();
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::vector<std::shared_ptr<Weldment::SheetMetalTemplateInterface>> held;
  generalbodytest::RealCustomOperationKinds kinds;
  std::string folder;
  std::string savedDataHome;
  bool hadDataHome = false;
};

// ---- template choice ----

using SheetMetalBodyTemplate = SheetMetalTemplateTest;

TEST_F(SheetMetalBodyTemplate, TheSamePathInAnyCaseChangesNothingButTheMaterialFlag) {
  const CString path = Template(1, kTemplateMaterials);
  Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(path, false));
  const auto first = body.GetSheetMetalTemplate();
  // No default class: the template's first class and its first material.
  EXPECT_EQ(body.GetMaterialData()->GetMaterialId(), 1);
  // Material 2 and a cleared flag make the second call visible: a full reload would go back to
  // material 1, the template's first. The expected result is material 2 with the flag set again.
  body.GetMaterialData()->SetMaterialId(2);
  body.SetMaterialResolved(false);
  // On a case-sensitive file system this spelling opens no file. Success with the same template
  // object and no message therefore points to a comparison of the path texts before anything is
  // opened.
  CString upper = path;
  upper.MakeUpper();
  EXPECT_TRUE(body.SetTemplate(upper, false));
  EXPECT_EQ(body.GetSheetMetalTemplate(), first);
  // The stored path keeps the spelling of the first call, not the upper-case one.
  EXPECT_EQ(body.GetTemplatePath(), path);
  EXPECT_EQ(body.GetMaterialData()->GetMaterialId(), 2);
  EXPECT_TRUE(body.IsMaterialResolved());
  EXPECT_TRUE(bridge.messages.empty());
}

// Inches to millimetres: the blank's values and the user's per-area rate follow, and with keepMaterial
// the material is found again by its names under the new template's ids.
TEST_F(SheetMetalBodyTemplate, AnotherUnitSystemConvertsTheBlankAndTheOperationsAndFindsTheMaterialByName) {
  const CString inch = Template(0, kTemplateMaterials);
  const CString millimetre = Template(1, kOtherTemplateMaterials);
  Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(inch, false));
  // 0.0254 m is one inch, so the factor shows as 1 under the inch template and as 25.4 under the
  // millimetre one.
  EXPECT_NEAR(body.ToTemplateLength(0.0254), 1.0, 1e-6);
  // Areas grow with the conversion: 2 square inches times 645.16 is 1290.32 square millimetres.
  body.GetSurfaceAreaData()->SetCustomBlankArea(2.0);
  CustomOperationInterface* own = Weldment::CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Face, &body);
  ASSERT_NE(own, nullptr);
  own->SetUserDefined();
  Weldment::SetGeometryUnitType(own, 4);  // per square inch, then per square millimetre
  // A rate per area goes the other way from the area itself: 645.16 per square inch divided by
  // 645.16 square millimetres gives 1 per square millimetre. Area times rate, and so the cost,
  // stays the same.
  own->SetRate(645.16);
  body.AddCustomOperation(own);

  // With keepMaterial the names Steel and Mild steel are looked up again. In the new file they
  // stand under class 4 and material 9, while the old ids 1 and 1 do not exist there, so carrying
  // the ids over would fail.
  ASSERT_TRUE(body.SetTemplate(millimetre, true));
  EXPECT_NEAR(body.ToTemplateLength(0.0254), 25.4, 1e-4);
  EXPECT_NEAR(body.GetSurfaceAreaData()->GetCustomBlankArea(), 2.0 * 645.16, 1e-2);
  EXPECT_NEAR(own->GetRate(), 1.0, 1e-5);
  EXPECT_EQ(body.GetMaterialData()->GetMaterialClassId(), 4);
  EXPECT_EQ(body.GetMaterialData()->GetMaterialId(), 9);
  EXPECT_EQ(body.GetMaterialName(), CString(u"Mild steel"));
}

// A file of another kind is reported and the last accepted template comes back; a body that never had
// one takes the first usable template the project lists.
TEST_F(SheetMetalBodyTemplate, AFileOfAnotherKindShowsItsMessageAndWalksTheFallbacks) {
  const CString accepted = Template(1, kTemplateMaterials);
  const CString wrong = Template(1, kTemplateMaterials, "UPDATE Template SET doc_type = 2;");
  const CString listed = Template(0, kTemplateMaterials);
  {
    Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
    ASSERT_TRUE(body.SetTemplate(accepted, false));
    const auto first = body.GetSheetMetalTemplate();
    // True means that the body ends with a usable template, not that the requested file was taken.
    // Callers who need to know which one is in place have to read the path.
    EXPECT_TRUE(body.SetTemplate(wrong, false));
    EXPECT_EQ(body.GetSheetMetalTemplate(), first);
    EXPECT_EQ(body.GetTemplatePath(), accepted);
    ASSERT_EQ(bridge.messages.size(), 1u);
    EXPECT_EQ(bridge.messages[0], Text(3271));
  }
  bridge.messages.clear();
  // The refused file stands first in the list as well, so the walk has to pass over it to reach
  // the usable one. The single message expected below shows that meeting it again is not reported
  // a second time.
  bridge.templateFiles = {wrong, listed};
  Weldment::SheetMetalBody fresh(nullptr, mvuPersistentID());
  EXPECT_TRUE(fresh.SetTemplate(wrong, false));
  EXPECT_EQ(fresh.GetTemplatePath(), listed);
  EXPECT_EQ(fresh.GetInitialTemplatePath(), listed);
  // The listed file is the one made with unit system 0; the other two use 1. The value proves that
  // the header was read from the fallback and not from the refused file.
  EXPECT_EQ(fresh.GetTemplateInfo().units, 0);
  EXPECT_EQ(bridge.messages.size(), 1u);
}

// A template of a newer layout is refused with its message; the previous one stays, and a new body
// without an accepted template ends without one rather than on the refused file.
TEST_F(SheetMetalBodyTemplate, ANewerTemplateIsRefusedAndThePreviousOneKept) {
  const CString accepted = Template(1, kTemplateMaterials);
  const CString newer = Template(1, kTemplateMaterials, "UPDATE Template SET version = 7;");
  {
    Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
    ASSERT_TRUE(body.SetTemplate(accepted, false));
    const auto first = body.GetSheetMetalTemplate();
    EXPECT_TRUE(body.SetTemplate(newer, false));
    EXPECT_EQ(body.GetSheetMetalTemplate(), first);
    EXPECT_EQ(body.GetTemplatePath(), accepted);
    // The flag stays false after a refusal although a template is in place, so it must not be read
    // as "the body has a template".
    EXPECT_FALSE(body.HasTemplateBeenSet());
    ASSERT_EQ(bridge.messages.size(), 1u);
    // The message opens with text 3129, hence position 0. Text 3069 is a format that takes the
    // path of the refused file, and it follows later in the same message.
    EXPECT_EQ(bridge.messages[0].Find(Text(3129)), 0);
    CString detail;
    detail.Format(Text(3069).GetString(), newer.GetString());
    EXPECT_GT(bridge.messages[0].Find(detail), 0);
  }
  Weldment::SheetMetalBody fresh(nullptr, mvuPersistentID());
  // No fallback is left here: the body never accepted a template, the default file does not exist
  // and this test lists none for the project. That is the case in which SetTemplate returns false.
  EXPECT_FALSE(fresh.SetTemplate(newer, false));
  EXPECT_EQ(fresh.GetSheetMetalTemplate(), nullptr);
  EXPECT_TRUE(fresh.GetInitialTemplatePath().IsEmpty());
}

TEST_F(SheetMetalBodyTemplate, TheTemplatesDelimiterGivesTheDecimalSign) {
  struct Case {
    int delimiter;
    const char16_t* sign;
  } cases[] = {{0, u"."}, {1, u","}, {2, u""}};
  // All three cases write to the same recorder. Each expected sign differs from the one before it,
  // so a body that failed to set the sign would be caught by the value left over from the previous
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    const CString path = Template(1, kTemplateMaterials, "UPDATE Template SET delimiter = " + std::to_string(c.delimiter) + ";");
    Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
    ASSERT_TRUE(body.SetTemplate(path, false));
    // The unit system is that of the template, which was made with units 1, and it is set along
    // with the sign.
    EXPECT_EQ(units->system, 1);
    EXPECT_EQ(units->separator, CString(c.sign));
    EXPECT_EQ(units->currency, CString(u"USD"));
  }
}

// ---- defaults of a new body ----

using SheetMetalBodyDefaults = SheetMetalTemplateTest;

// The default template is missing: the project's first template is taken. The default material must be
// spelled as the template spells it; otherwise the template's first class and its first material.
TEST_F(SheetMetalBodyDefaults, ANewBodyTakesTheTemplateMaterialAndQuantitiesOfTheDefaults) {
  const CString listed = Template(1, kTemplateMaterials);
  bridge.templateFiles = {listed};
  Weldment::CostingDefaultsInterface* defaults = project->GetCostingDefaults();
  // The multibody numbers are ten times those for a single body, so a mix-up of the two kinds, or
  // of total and lot, gives a wrong value rather than an accidental match.
  defaults->SetTotalNumberOfPartsForSingleBody(40);
  defaults->SetLotSizeForSingleBody(20);
  defaults->SetTotalNumberOfPartsForMultibody(400);
  defaults->SetLotSizeForMultibody(200);
  struct Case {
    const char16_t* className;
    const char16_t* material;
    bool singleBody;
    int32_t classId, materialId;
  } cases[] = {
      {u"Steel", u"Hard", true, 1, 2},
      {u"Steel", u"hard", true, 1, 1},    // no match in another case
      {u"Brass", u"Hard", false, 1, 1},   // a class the template does not price
      {u"Copper", u"Soft", false, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.material).ToUtf8());
    defaults->SetSheetMetalMaterialClass(c.className);
    defaults->SetSheetMetalMaterialName(c.material);
    // The part comes before the configuration and the configuration before the body, because each
    // is handed to the next as a raw pointer and locals are destroyed in reverse order.
    smbodytest::TestPart part;
    part.singleBody = c.singleBody;
    Weldment::ConfigurationData configuration(1, &part);
    // No SetTemplate call follows: with a configuration the constructor itself picks the template,
    // the material and the quantities. The tests that pass null for the configuration choose their
    // template by hand.
    Weldment::SheetMetalBody body(&configuration, mvuPersistentID());
    EXPECT_EQ(body.GetTemplatePath(), listed);
    // The default names the second level, the material id belongs to the third. Steel and Hard
    // lead to class 1 and specific row 2, whose material is 2; "hard" matches nothing and falls
    // back to the first pair, 1 and 1.
    EXPECT_EQ(body.GetMaterialData()->GetMaterialClassId(), c.classId);
    EXPECT_EQ(body.GetMaterialData()->GetMaterialId(), c.materialId);
    // A material found by fallback counts as resolved too, so the flag does not tell whether the
    // default was honoured.
    EXPECT_TRUE(body.IsMaterialResolved());
    EXPECT_EQ(body.GetTotalQuantity(), c.singleBody ? 40 : 400);
    EXPECT_EQ(body.GetLotSize(), c.singleBody ? 20 : 200);
  }
}

// The database of a class among the host's materials: case ignored, the last class of the name wins.
TEST_F(SheetMetalBodyDefaults, TheDatabaseOfAClassIsThatOfItsLastEntry) {
  EXPECT_TRUE(Weldment::FindMaterialDatabaseOfClass(u"Steel").IsEmpty());  // no material manager
  TitledDb library(u"library"), custom(u"custom");
  NamedClass steel(u"Steel", &library), copper(u"Copper", &library), upper(u"STEEL", &custom);
  auto manager = std::make_shared<ClassListManager>();
  // Order decides the result: "steel" matches the first and the third entry, and the third belongs
  // to the custom database. With the entries swapped the answer would be "library".
  manager->classes = {&steel, &copper, &upper};
  bridge.materials = manager;
  EXPECT_EQ(Weldment::FindMaterialDatabaseOfClass(u"steel"), CString(u"custom"));
  EXPECT_EQ(Weldment::FindMaterialDatabaseOfClass(u"Copper"), CString(u"library"));
  EXPECT_TRUE(Weldment::FindMaterialDatabaseOfClass(u"Brass").IsEmpty());
  // The manager lists addresses of locals of this test, so the bridge drops it before they go out
  // of scope.
  bridge.materials.reset();
}

// The document's copy becomes a template of the user's when nothing else opens: by host command without a
// question, in the user's folder, never over another file; asked, only when the user agrees.
TEST_F(SheetMetalBodyDefaults, TheDocumentsCopyIsSavedAsATemplateOfTheUsers) {
  const CString embedded = Template(1, kTemplateMaterials);
  {
    Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
    body.SaveEmbeddedTemplateAs();  // no copy: nothing asked, nothing written
    EXPECT_TRUE(bridge.messages.empty());
    // The folder may be missing or present but empty; either way nothing was written.
    EXPECT_FALSE(fs::exists(UserFolder()) && !fs::is_empty(UserFolder()));
  }
  // The first flag puts the host in the state of running by command, in which the save asks
  // nothing. It is switched back before the part that expects a question.
  app->SetExtendedState(true, true);
  const std::string expected = UserFolder() + "/miniTemplate__.mrvcts";
  // Both rounds save the same copy. The first finds the plain name free; the second finds it taken
  // and must move on to " (2)" instead of replacing the first file.
  for (const std::string& name : {expected, UserFolder() + "/miniTemplate__ (2).mrvcts"}) {
    Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
    // This is what gives the body a document copy to save. It does not by itself make that copy
    // the body's template.
    body.SetWorkingTemplatePath(embedded);
    body.SaveEmbeddedTemplateAs();
    EXPECT_TRUE(bridge.messages.empty());
    // After the save the body works with the new file in the user's folder, not with the
    // document's copy it came from.
    EXPECT_EQ(body.GetTemplatePath(), CString::FromUtf8(name));
    EXPECT_NE(body.GetSheetMetalTemplate(), nullptr);
  }
  int files = 0;
  for (const auto& entry : fs::directory_iterator(UserFolder())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);  // nothing left under a private name
  app->SetExtendedState(false, true);

  bridge.answer = 2;
  Weldment::SheetMetalBody refused(nullptr, mvuPersistentID());
  refused.SetWorkingTemplatePath(embedded);
  refused.SaveEmbeddedTemplateAs();
  // One question and, as the empty history below shows, no dialog: the question comes first and a
  // refusal ends the save there.
  EXPECT_EQ(bridge.messages.size(), 1u);
  EXPECT_EQ(refused.GetSheetMetalTemplate(), nullptr);
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 0u);
}

// A dialog the user cancels changes nothing; the copy of a protected template never appears in the clear.
TEST_F(SheetMetalBodyDefaults, ACancelledDialogWritesNothingAndAProtectedCopyStaysProtected) {
  const CString embedded = Template(1, kTemplateMaterials);
  // The message box still answers 1, so the save gets past the question and reaches the dialog,
  // which this handler cancels. The history therefore has one entry, while the refused save above
  // has none.
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& modal) { modal.Cancel(); });
  Weldment::SheetMetalBody cancelled(nullptr, mvuPersistentID());
  cancelled.SetWorkingTemplatePath(embedded);
  cancelled.SaveEmbeddedTemplateAs();
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
  EXPECT_EQ(cancelled.GetSheetMetalTemplate(), nullptr);
  // The working path stays with the body, but a cancelled save must not turn it into the template
  // path.
  EXPECT_TRUE(cancelled.GetTemplatePath().IsEmpty());

  const CString guarded = Template(1, kTemplateMaterials, "UPDATE Template SET protected_copy = 1;");
  app->SetExtendedState(true, true);
  Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
  body.SetWorkingTemplatePath(guarded);
  body.SaveEmbeddedTemplateAs();
  app->SetExtendedState(false, true);
  const std::string copy = UserFolder() + "/miniTemplate__.mrvcts";
  // An unencrypted SQLite file begins with this 15-character text and a zero byte. The buffer
  // starts zeroed, so when no file was published the comparison below still holds, and the check
  // after it covers that case.
  char start[16] = {};
  if (fs::exists(copy)) {
    std::ifstream file(copy, std::ios::binary);
    file.read(start, 16);
  }
  // Either protected under its name, or, where the store cannot protect, not published at all.
  EXPECT_NE(std::string(start, 15), "SQLite format 3");
  if (!fs::exists(copy)) {
    EXPECT_EQ(body.GetSheetMetalTemplate(), nullptr);
  }
  // Searching backwards from position 0 tests for a prefix, here the private name a file carries
  // while it is being written. The iterator throws for a missing folder, so the save must have
  // created it even if it published nothing.
  for (const auto& entry : fs::directory_iterator(UserFolder()))
    EXPECT_EQ(entry.path().filename().string().rfind(".~", 0), std::string::npos) << entry.path();
}

// ---- template custom operations ----

class SheetMetalBodyTemplateOperations : public SheetMetalTemplateTest {
 protected:
  // Hands the store object straight to the body, so path checks, fallbacks and defaults play no
  // part. The rows hold no materials, which is why the class is set by its bare id. `path` is kept
  // for tests that change the file afterwards.
  std::unique_ptr<Weldment::SheetMetalBody> MakeBody(const std::string& rows, int32_t classId = 7) {
    path = Template(1, rows);
    auto body = std::make_unique<Weldment::SheetMetalBody>(nullptr, mvuPersistentID());
    body->SetCostingTemplate(held.back());
    body->GetMaterialData()->SetMaterialClassId(classId);
    return body;
  }
  // Compares the description, which is the row's name, and not GetName, which adds a number. The
  // pointers still belong to the body and may dangle after a sync that removes or replaces an
  // operation.
  static std::vector<CustomOperationInterface*> Named(Weldment::SheetMetalBody& body, const char16_t* name) {
    std::vector<CustomOperationInterface*> found;
    for (CustomOperationInterface* operation : body.GetCustomOperations())
      if (operation->GetDescription() == CString(name)) found.push_back(operation);
    return found;
  }
  CString path;
};

TEST_F(SheetMetalBodyTemplateOperations, AnAlwaysIncludedRowReachesTheBodiesOfItsClasses) {
  auto rows = [](const char* classes) {
    return std::string(
               "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, always_include, "
               "material_class) VALUES (1, 'Anneal', 0, 1, 0, 0, 1, '") +
           classes +
           "'), (2, 'Inspect', 0, 2, 0, 0, 1, ''), "
           "(3, 'Crate', 0, 3, 0, 0, 0, '');";
  };
  struct Case {
    const char* classes;
    int32_t classId;
    size_t anneal;
  } cases[] = {{"3,7", 7, 1}, {"3,7", 17, 0}, {"3,7", 3, 1}, {"3, 7", 7, 1}, {" 3 ,7", 3, 1}, {"3, 17", 7, 0}};
  // Class ids are compared as whole list entries with blanks trimmed: class 7 is not found in "3,
  // 17", nor 17 in "3,7". Inspect is expected for each class tried, and Crate for none because its
  // always_include is 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.classes) + " for class " + std::to_string(c.classId));
    auto body = MakeBody(rows(c.classes), c.classId);
    // Counted after the body is made and before the first sync. The growth must equal the number
    // of operations the body holds, so candidates created for comparison and then dropped have to
    // be destroyed.
    const int32_t live = Weldment::CountLiveCustomOperations();
    body->SyncTemplateCustomOperations();
    body->SyncTemplateCustomOperations();  // again: nothing more
    EXPECT_EQ(Named(*body, u"Anneal").size(), c.anneal);
    EXPECT_EQ(Named(*body, u"Inspect").size(), 1u);
    EXPECT_TRUE(Named(*body, u"Crate").empty());
    EXPECT_EQ(Weldment::CountLiveCustomOperations() - live, static_cast<int32_t>(body->GetCustomOperations().size()));
  }
}

TEST_F(SheetMetalBodyTemplateOperations, ChangedRowsReachTheOperationsAndNothingOutlivesTheSync) {
  struct Case {
    const char* shows;
    const char* change;
    size_t left;  // the row's operations the body holds afterwards, the user's aside
  } cases[] = {
      {"face to edge: an edge operation under the same name, value and flag", "UPDATE CustomOperation SET type = 3;", 1},
      {"no longer always included: the automatic operation goes", "UPDATE CustomOperation SET always_include = 0;", 0},
      {"the row deleted: its operation goes", "DELETE FROM CustomOperation;", 0},
      {"the class no longer allowed: the operation goes", "UPDATE CustomOperation SET material_class = '17';", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeBody(
        "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, unit_type, always_include) "
        "VALUES (5, 'Paint', 2, 2, 0, 0, 4, 1);");
    const int32_t live = Weldment::CountLiveCustomOperations();
    body->SyncTemplateCustomOperations();
    ASSERT_EQ(Named(*body, u"Paint").size(), 1u);
    // This pointer must not be used after the next sync, which may destroy the operation. The name
    // is therefore copied now, for comparison with its replacement.
    CustomOperationInterface* made = Named(*body, u"Paint").front();
    const CString shown = made->GetName();
    // The override stands for a value the user typed into an automatic operation. When the kind
    // changes, a new object takes over, and both the 12.0 and the override flag have to move to
    // it.
    made->SetCostOverride(12.0);
    // The user's own operation of that row is never the template's to change.
    CustomOperationInterface* own = Weldment::CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Face, body.get());
    // This operation has the row's name, its template id 5 and its kind, so the user-defined flag
    // is what keeps the sync from changing or removing it.
    own->SetDescription(u"Paint");
    own->SetTemplateOperationId(5);
    own->SetUserDefined();
    body->AddCustomOperation(own);

    // The file changes under the open store object, so the second sync has to read the rows afresh
    // to notice.
    Sql(path, c.change);
    body->SyncTemplateCustomOperations();
    std::vector<CustomOperationInterface*> left;
    for (CustomOperationInterface* operation : Named(*body, u"Paint"))
      if (!operation->IsUserDefined()) left.push_back(operation);
    ASSERT_EQ(left.size(), c.left);
    if (c.left == 1) {
      EXPECT_EQ(left.front()->GetKind(), 3);
      EXPECT_EQ(left.front()->GetName(), shown);
      EXPECT_TRUE(left.front()->IsCostOverridden());
      EXPECT_DOUBLE_EQ(left.front()->GetCost(), 12.0);
      EXPECT_TRUE(left.front()->IsAlwaysIncluded());
    }
    // Before the sync the automatic operation stood first. It is either gone or replaced by a new
    // one added at the end, so the user's operation moves to the front in all four cases.
    EXPECT_EQ(body->GetCustomOperations().front(), own);
    // Still a face operation, even in the case where its row has become an edge one.
    EXPECT_EQ(own->GetKind(), 2);
    EXPECT_EQ(Weldment::CountLiveCustomOperations() - live, static_cast<int32_t>(body->GetCustomOperations().size()));
  }
}

TEST_F(SheetMetalBodyTemplateOperations, ARowIsFoundByItsNameIgnoringCaseAndOuterBlanks) {
  auto body = MakeBody(
      "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, always_include) VALUES "
      "(1, 'Deburr', 0, 1, 0, 0, 1), (2, 'Weigh', 99, 1, 0, 0, 1);");
  body->SyncTemplateCustomOperations();
  ASSERT_EQ(body->GetCustomOperations().size(), 1u);  // the row of an unknown kind makes none
  // A hand-made row carries just the fields that the search compares here: name, type and the
  // always-included flag. A difference in type or flag is enough to find nothing, however well the
  // name fits.
  Weldment::CustomOperationInfo row;
  row.name = u"  dEBURR ";
  row.type = 0;
  row.always_include = true;
  EXPECT_EQ(body->FindTemplateCustomOperation(row), body->GetCustomOperations().front());
  row.always_include = false;  // the row's automatic operation is not one a plain row finds
  EXPECT_EQ(body->FindTemplateCustomOperation(row), nullptr);
  row.always_include = true;
  row.type = 1;
  EXPECT_EQ(body->FindTemplateCustomOperation(row), nullptr);
}

// Ten always-included rows: every candidate not taken goes back to the factory, and display names go on
// from the body's stored generator after a save (each candidate draws a number, so they skip).
TEST_F(SheetMetalBodyTemplateOperations, TenRowsLeaveNoSpareOperationsAndNamesGoOnAfterASave) {
  std::string rows = "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, always_include) "
                     "VALUES ";
  for (int i = 1; i <= 10; ++i)
    rows += (i > 1 ? ", (" : "(") + std::to_string(i) + ", 'Step " + std::to_string(i) + "', 0, 1, 0, 0, 1)";
  auto body = MakeBody(rows + ";");
  const int32_t live = Weldment::CountLiveCustomOperations();
  body->SyncTemplateCustomOperations();
  ASSERT_EQ(body->GetCustomOperations().size(), 10u);
  // Ten rows, ten live objects: each row tried a candidate first, and none of those may remain.
  EXPECT_EQ(Weldment::CountLiveCustomOperations() - live, 10);
  // The description must match in full, so "Step 1" does not pick up "Step 10".
  EXPECT_EQ(Named(*body, u"Step 1").front()->GetName(), CString(u"Step 1 2"));

  smbodytest::Archive archive(15);
  body->Write(archive.Writer());
  Weldment::SheetMetalBody read(nullptr, mvuPersistentID());
  read.Read(archive.Reader());
  // The body was made without a configuration, so it has to be given the template again before a
  // sync has rows to work from.
  read.SetCostingTemplate(held.back());
  read.GetMaterialData()->SetMaterialClassId(7);
  ASSERT_EQ(Named(read, u"Step 1").size(), 1u);
  // Removing the operation leaves its row without a match. The next sync must make it anew and
  // draw a number, which shows where the restored generator stands.
  read.RemoveCustomOperation(Named(read, u"Step 1").front());
  read.SyncTemplateCustomOperations();
  ASSERT_EQ(Named(read, u"Step 1").size(), 1u);
  // "Step 1" drew 1 and 2 before the save; after it, one candidate for each of the nine operations the
  // body holds draws 3 to 11, and the operation takes 12 (a generator not read back would give 11).
  EXPECT_EQ(Named(read, u"Step 1").front()->GetName(), CString(u"Step 1 12"));
  EXPECT_EQ(read.GetCustomOperations().size(), 10u);
}

// ---- entry points ----

class SheetMetalBodyEntryPoints : public SheetMetalTemplateTest {
 protected:
  void SetUp() override {
    SheetMetalTemplateTest::SetUp();
    host::TestModelBuilder builder;
    builder.Block("Bracket", {0, 0, 0}, {0.1, 0.05, 0.002}).SheetMetal(0.002, 0.001, 0.12, 0.05);
    // The second block starts at x 0.2 while the first ends at 0.1. The gap keeps them two
    // separate host bodies with ids of their own.
    builder.Block("Tab", {0.2, 0, 0}, {0.3, 0.05, 0.002}).SheetMetal(0.002, 0.001, 0.12, 0.05);
    Open(builder.Part());
    part = std::make_unique<recordtest::FakePartDocument>(model);
    part->hasCostingData = true;
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    project->SetPane(std::make_shared<FakePane>());
    // Setting up the configuration and the pane may log calls of its own; the tests compare the
    // log from an empty start.
    CallLog().clear();
  }
  void TearDown() override {
    // The active body was a local of the test and is gone by now, so the configuration drops its
    // pointer before anything else. The configuration then goes before the part it was built on.
    if (configuration) configuration->SetActiveBody(nullptr);
    configuration.reset();
    part.reset();
    SheetMetalTemplateTest::TearDown();
  }
  mvuPersistentID IdOf(const char16_t* name) { return part->GetPersistentIdOfHostBody(Body(name)); }
  std::unique_ptr<recordtest::FakePartDocument> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};

TEST_F(SheetMetalBodyEntryPoints, OnlyTheActiveBodyHandsItsValuesToThePane) {
  Weldment::SheetMetalBody bracket(configuration.get(), IdOf(u"Bracket"));
  Weldment::SheetMetalBody tab(configuration.get(), IdOf(u"Tab"));
  configuration->SetActiveBody(&bracket);
  // The configuration lets go of the body before the body goes.
  struct Deactivate {
    Weldment::ConfigurationData* configuration;
    // The guard is declared after both bodies, so it is destroyed before them, whichever way the
    // test is left.
    ~Deactivate() { configuration->SetActiveBody(nullptr); }
  } deactivate{configuration.get()};
  // Calls inside a braced list run from left to right, as the language guarantees. The order of
  // the log entries can therefore be compared exactly; as plain function arguments they could run
  // in another order.
  auto all = [](Weldment::SheetMetalBody& body) {
    return std::vector<bool>{body.ApplyCostingTemplate(u"/t/a.mrvcts"), body.ApplyBlankSizeType(1),
                             body.ApplyCustomBlankWidth(1.0), body.ApplyCustomBlankLength(1.0),
                             body.ApplyCustomBlankArea(1.0), body.ApplyBlankOffset(1.0),
                             body.ApplyMaterialClass(u"Steel"), body.ApplyMaterial(u"Mild steel"),
                             body.ApplySheetThickness(2.0), body.ApplyMaterialCost(3.0), body.ApplyPreviewShown(true)};
  };
  EXPECT_EQ(all(tab), std::vector<bool>(11, false));
  // These two are checked through the log alone: an inactive body must leave no trace in it.
  tab.ApplyTotalQuantity(5);
  tab.ApplyLotSize(5);
  EXPECT_TRUE(CallLog().empty());

  EXPECT_EQ(all(bracket), std::vector<bool>(11, true));
  bracket.ApplyTotalQuantity(5);
  bracket.ApplyMarkUpType(1);
  EXPECT_TRUE(bracket.ApplyMarkUpPercent(10.0));
  // Each value reaches the pane operation of its own name, with the sheet-metal page's kind.
  EXPECT_EQ(CallLog(), (std::vector<std::string>{
                           "pane:ApplyCostingTemplate 0", "pane:ApplyBlankSizeType", "pane:ApplyCustomBlankWidth",
                           "pane:ApplyCustomBlankLength", "pane:ApplyCustomBlankArea", "pane:ApplyBlankOffset 0",
                           "pane:ApplyMaterialClass 0", "pane:ApplyMaterial 0", "pane:ApplySheetThickness 0",
                           "pane:ApplyMaterialCost", "pane:ApplyPreviewShown 0", "pane:ApplyTotalQuantity 0",
                           "pane:ApplyMarkUpType 0", "pane:ApplyMarkUpPercent 0"}));
  // The log held 14 entries, 11 from the list and 3 from the calls after it. Cutting it to 12
  // gives a known size, so one more entry would show.
  CallLog().resize(12);
  // Even the active body turns down a template path with this extension, and the pane never hears
  // of it.
  EXPECT_FALSE(bracket.ApplyCostingTemplate(u"/t/a.mrvctm"));
  EXPECT_EQ(CallLog().size(), 12u);
}

TEST_F(SheetMetalBodyEntryPoints, TwoBodiesAreTheSameByTheirHostBody) {
  Weldment::SheetMetalBody bracket(configuration.get(), IdOf(u"Bracket"));
  Weldment::SheetMetalBody again(configuration.get(), IdOf(u"Bracket"));
  Weldment::SheetMetalBody tab(configuration.get(), IdOf(u"Tab"));
  // Two separate objects with the same persistent id count as one body; identity of the C++
  // objects plays no part, and null is simply not the same.
  EXPECT_TRUE(bracket.IsSameBody(&again));
  EXPECT_FALSE(bracket.IsSameBody(&tab));
  EXPECT_FALSE(bracket.IsSameBody(nullptr));
}

TEST_F(SheetMetalBodyEntryPoints, SettingsCopiedFromABodyWithoutMaterialTakeItsClassOnly) {
  Weldment::SheetMetalBody source(configuration.get(), IdOf(u"Bracket"));
  Weldment::SheetMetalBody target(configuration.get(), IdOf(u"Tab"));
  source.SetCustomCost(9.0, false);
  // A class without a material is the unusual state: the copy must pass the class on, leave the
  // material at 0 and mark it unresolved.
  source.GetMaterialData()->SetMaterialClassId(2);
  target.CopySettingsFrom(&source, false);
  EXPECT_EQ(target.GetCustomCost(), 9.0);
  EXPECT_EQ(target.GetMaterialData()->GetMaterialClassId(), 2);
  EXPECT_EQ(target.GetMaterialData()->GetMaterialId(), 0);
  EXPECT_FALSE(target.IsMaterialResolved());

  // With a material present the same call copies both ids and turns the flag back to true, so an
  // earlier incomplete copy leaves nothing behind.
  source.GetMaterialData()->SetMaterialId(3);
  target.CopySettingsFrom(&source, false);
  EXPECT_EQ(target.GetMaterialData()->GetMaterialId(), 3);
  EXPECT_TRUE(target.IsMaterialResolved());
}

// A part document with its costing options manager.
class OptionsPart : public recordtest::FakePartDocument {
 public:
  using FakePartDocument::FakePartDocument;
  // The manager is a member, so the pointer is valid as long as the part. The part must outlive
  // the configuration and the body that reach the options through it.
  Weldment::CostingOptionsManager* GetCostingOptionsManager() override { return &options; }
  Weldment::CostingOptionsManager options;
};

// The body's options exist only with a template, in its unit system; set ones are the body's own.
TEST_F(SheetMetalBodyEntryPoints, CostingOptionsAreTheBodysOwnInItsTemplatesUnits) {
  OptionsPart withOptions(model);
  withOptions.hasCostingData = true;
  Weldment::ConfigurationData owner(1, &withOptions);
  Weldment::SheetMetalBody body(&owner, withOptions.GetPersistentIdOfHostBody(Body(u"Bracket")));
  Weldment::CostingOptions chosen;
  chosen.SetUseCustomBendCost(1);
  // Set before there is a template, the options cannot be read back yet, but they are not lost:
  // the bend cost choice shows up once the template is loaded.
  body.SetCostingOptions(&chosen);
  EXPECT_EQ(body.GetCostingOptions(), nullptr);  // no template yet

  ASSERT_TRUE(body.LoadTemplate(Template(0, kTemplateMaterials)));
  Weldment::CostingOptionsInterface* options = body.GetCostingOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->GetUseCustomBendCost(), 1);
  // The template was made with unit system 0, and the options take theirs from it.
  EXPECT_EQ(options->GetUnitSystem(), 0);
  // The manager keeps options by body. The entry is removed while the body still exists, because
  // the body is destroyed before the part that owns the manager.
  withOptions.options.RemoveBodyOptions(&body);
}

}  // namespace smtemplatetest
