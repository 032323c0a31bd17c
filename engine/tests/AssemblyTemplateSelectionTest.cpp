// An assembly configuration choosing its multibody template among real template files (the template
// store writes them into a private folder with a template folder and a data folder): the fall-backs of a
// missing, refused, invalid or too new file, the rates that follow a change of units, the referenced
// templates, the number format, the template handed down and the defaults of a new configuration; and the
// template copies offered for missing templates, answered through the modal runner.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyConfigurationData.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyDoc.h"
#include "AssemblyInterface.h"
#include "AssemblyTemplateCopies.h"
#include "AssemblyTestSupport.h"
#include "ConfigTestTemplates.h"
#include "CostingDefaultsInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationTestSupport.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "MachiningTemplateInterface.h"
#include "PartInterface.h"
#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "RecordingUnitSystem.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/mfc/ModalRunner.h"

namespace assembly_template_selection_test {

namespace fs = std::filesystem;
using Weldment::AssemblyConfigurationData;
using Weldment::CustomOperationInterface;
using Weldment::ModelInterface;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalKind;
using mrv::mfc::ModalRunner;

using ChoiceUnits = enginetest::RecordingUnitSystem;

// The bridge's boxes as the user sees them: every one goes through the modal runner; a question (two
// buttons) answers 1 for yes and 2 for no.
class ChoiceBridge : public FakeBridge {
 public:
  // Made and destroyed by the store's own pair of functions. Being a shared pointer, it can be
  // replaced by a test that needs a manager with other answers.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::list<CString> templateFolders;
  CString dataFolder;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  void GetTemplateFolders(std::list<CString>& folders) override { folders = templateFolders; }
  CString GetDataFolder() override { return dataFolder; }
  // A button value of 6 makes a yes/no question; other values make a plain OK box, which returns 1
  // for OK and 0 otherwise. The box goes through MessageBoxW, so a test has to queue its answer
  // beforehand.
  int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t buttons, int32_t,
                         const CString&) override {
    // Text and message become one string with a line break between them, and that joined string is
    // what Shown returns and the tests compare.
    const CString shown = message.IsEmpty() ? text : text + u"\n" + message;
    const int answer = ::MessageBoxW(nullptr, shown.GetString(), nullptr, buttons == 6 ? MB_YESNO : MB_OK);
    if (buttons != 6) return answer == IDOK ? 1 : 0;
    // A question closed with neither yes nor no gives 0, which is distinct from 2 for no.
    return answer == IDYES ? 1 : answer == IDNO ? 2 : 0;
  }
};

// The assembly document as its configuration reaches it: its definitions, its costing mode and the
// components of a sub-assembly.
class ChoiceAssembly : public assemblytest::QuietAssembly {
 public:
  bool IsSaved() override { return saved; }
  int32_t GetCostingMode() override { return mode; }
  // Passes the request on to the configuration in use. Without one, or with one of another type,
  // the cast gives null and both lists stay as they were.
  void CollectComponentDocuments(Weldment::ComponentDocumentList& parts, Weldment::SubAssemblyList* subs) override {
    if (auto* data = dynamic_cast<AssemblyConfigurationData*>(configuration)) data->CollectComponentsOfEveryLevel(parts, subs);
  }
  // The definitions live in a real manager, so a conversion of rates works on the same data that
  // the tests add and read back through the document.
  std::vector<Weldment::CustomOperationInfo> GetCustomOperations() override { return definitions.GetDefinitions(); }
  bool AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double second,
                                    int32_t distribution, int32_t unitType) override {
    return definitions.AddOperation(name, value, kind, second, distribution, unitType);
  }
  bool UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value, int32_t kind,
                                       double second, int32_t distribution, int32_t unitType) override {
    ++definitionUpdates;
    return definitions.EditOperation(oldName, newName, value, kind, second, distribution, unitType);
  }
  CustomOperationInterface* CreateCustomOperation(int32_t kind, Weldment::CostEntityInterface* owner) override {
    return Weldment::CreateDocumentCustomOperation(kind, owner, true);
  }

  // When false, the document counts as new and its configuration takes the costing defaults. It
  // has to be set before the configuration is made.
  bool saved = true;
  // The tests set 2 for a document priced from its saved data, which a template handed down must
  // leave alone.
  int32_t mode = 0;
  int definitionUpdates = 0;
  Weldment::CustomOperationsManager definitions;
};

// A component part as the copies see it: its templates and what it was asked to do.
class ChoicePart : public Weldment::PartInterface {
 public:
  // Updating and recalculating do nothing here, because the tests look at which calls a part
  // receives and not at its cost.
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 1; }
  bool GetAssemblyMark() override { return repeated; }
  int32_t GetCostingMode() override { return mode; }
  bool IsTemplateMissing() override { return missing; }
  // Fills the caller's string and returns a reference to that same string; the next method does
  // likewise.
  CString& GetMiniTemplatePath(CString& path) override { return path = mini; }
  CString& GetConfigurationTemplatePath(CString& path) override { return path = requested; }
  // Notes the call as one line: the path, then the word keep and the word recalculate for the
  // flags that are set. A call with keepValues true and recalculate false is noted as the path
  // followed by keep. No file is opened, and the result is always false.
  bool ApplyTemplate(const CString& path, bool keepValues, bool recalculate) override {
    applied.push_back(path.ToUtf8() + (keepValues ? " keep" : "") + (recalculate ? " recalculate" : ""));
    return false;
  }
  bool ExportTemplates(const CString& folder) override {
    exported.push_back(folder);
    return true;
  }

  // The missing flag alone tells the configuration whether the part's template is there. The
  // requested path need not exist on disk.
  bool repeated = false, missing = false;
  int32_t mode = 0;
  // mini is the path of the template copy that travels with the part, and requested is the path
  // the part asks for, whose last component names a copy made from mini.
  CString mini, requested;
  std::vector<std::string> applied;
  std::vector<CString> exported;
};

// Reads in binary, so that two files can be compared byte for byte. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a private folder tree, a bridge, an add-in, a project and a configuration made
// on first use. The aliases further down give this one fixture several suite names, so the tests
// are grouped by subject while sharing the same setup.
class TemplateChoiceTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    // The runner's queue and history are shared by the whole process, so anything an earlier test
    // left there has to go first.
    ModalRunner::Reset();
    // Turns a complaint of the runner into a failure of the running test.
    ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.ToUtf8(); });
    // The process id keeps test programs running at the same time out of each other's folders; the
    // removal that follows clears what an earlier process with the same id may have left.
    root = fs::path(testing::TempDir()) / ("i46c-templates-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // templates is the one template folder and data is the data folder. elsewhere lies outside
    // both, and chosen is the folder picked for copies, also used for the sample documents.
    for (const char* folder : {"templates", "data/Costing templates", "elsewhere", "chosen"})
      fs::create_directories(root / folder);
    bridge.templateFolders = {Path("templates")};
    bridge.dataFolder = Path("data");
    bridge.engineResources = enginetest::EngineResources();
    // The bridge and the fixture share one unit system, so a test can read what the configuration
    // has set on it.
    bridge.unitSystem = units;
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    addin->majorVersion = enginetest::FreshHostMajorVersion();
    // The project gets plain pointers to the bridge and the add-in, so both have to outlive it;
    // the teardown keeps to that order.
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  // Takes things down in reverse order of dependence: the configuration, then the project, then
  // the add-in, whose process-wide pointer is cleared before the object goes.
  void TearDown() override {
    configuration.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    // An answer still queued means that a box or picker the test counted on never appeared, so
    // that counts as a failure too.
    EXPECT_EQ(ModalRunner::Pending(), 0u) << "answers left unused";
    ModalRunner::Reset();
    ModalRunner::SetFailureHandler(nullptr);
    std::error_code ignored;
    // Gives back the rights that the read-only test takes away. The error code overload matters
    // because the other tests have no such file and the call would otherwise throw.
    fs::permissions(root / "templates" / "locked.mrvctc", fs::perms::owner_all, ignored);
    fs::remove_all(root, ignored);
    HostModelTest::TearDown();
  }

  // Turns a path relative to the private folder into a full one; it neither creates nor checks the
  // file.
  CString Path(const std::string& relative) { return CString::FromUtf8((root / relative).string()); }

  // A multibody template file written by the store; the info changes are applied before it is saved.
  CString Multibody(const std::string& relative, int32_t units = 1, int32_t version = 0,
                    const std::function<void(Weldment::WeldmentTemplateInfo&)>& change = nullptr) {
    // The store is asked for a kind by number: 2 gives a multibody template here, 1 a machining
    // and 0 a sheet metal one in the two helpers below. The cast confirms that the right kind came
    // back.
    std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(2);
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    EXPECT_TRUE(multibody);
    // The fatal assertions need a function that returns void, so a failed cast is recorded above
    // and left here with an empty path.
    if (!multibody) return CString();
    std::unique_ptr<Weldment::WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    info->units = units;
    info->currency_code = u"EUR";
    // A version of 0 leaves the number the store gave the new template.
    if (version) info->version = version;
    // Runs after the defaults above, so a test can override units and currency as well.
    if (change) change(*info);
    // The info was fetched as an object of its own, so the changes have to be handed back before
    // saving.
    multibody->SetTemplateInfo(*info);
    const CString path = Path(relative);
    EXPECT_TRUE(multibody->SaveAs(path, false, true)) << relative;
    return path;
  }
  // Does the same for a machining template with its default info. The path may carry any
  // extension, which lets a test put this kind under a multibody name.
  CString Machining(const std::string& relative) {
    std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(1);
    auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(created.get());
    const CString path = Path(relative);
    // The check on the pointer comes first, so a failed cast is reported without being used.
    EXPECT_TRUE(machining && machining->SaveAs(path, false, true)) << relative;
    return path;
  }
  CString SheetMetal(const std::string& relative) {
    std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(0);
    auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(created.get());
    const CString path = Path(relative);
    EXPECT_TRUE(sheetMetal && sheetMetal->SaveAs(path, false, true)) << relative;
    return path;
  }

  // Makes the configuration at the first call, so a test can set up the bridge, the files and the
  // saved flag beforehand. After a reset the next call makes a new one, and references or parts
  // taken from the old one must not be used any more.
  AssemblyConfigurationData& Configuration() {
    if (!configuration) {
      configuration = std::make_unique<AssemblyConfigurationData>(0, &assembly);
      assembly.configuration = configuration.get();
    }
    return *configuration;
  }
  // Adds a part to the current configuration, making that first if need be. The part is handed
  // over as a raw pointer that the fixture does not delete, so after a configuration reset a test
  // has to add its parts again.
  ChoicePart* AddPart(bool missing, const CString& mini = CString(), const CString& requested = CString()) {
    auto* part = new ChoicePart;
    part->missing = missing;
    part->mini = mini;
    part->requested = requested;
    Configuration().GetPartWrappers().push_back(part);
    return part;
  }
  // Texts of the boxes shown so far, in order.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    // Folder pickers are in the history too but are left out, so the counts in the tests cover
    // message boxes alone.
    for (const mrv::mfc::ModalRecord& record : ModalRunner::History())
      if (record.kind == ModalKind::MessageBox) texts.push_back(record.text.ToUtf8());
    return texts;
  }
  // Queues the answer to the next modal. Answers are used in the order they were queued and have
  // to be in place before the call that shows the box, because that call does not return until the
  // box is closed.
  static void Answer(int result) {
    ModalRunner::Expect([result](ModalContext& context) { context.End(result); });
  }
  static void PickFolder(const CString& folder) {
    ModalRunner::Expect([folder](ModalContext& context) {
      // The check makes a wrong order visible: if a message box came where the picker was
      // expected, the test would fail here.
      EXPECT_EQ(context.Kind(), ModalKind::FolderPicker);
      context.AnswerPath(folder);
    });
  }

  fs::path root;
  std::shared_ptr<ChoiceUnits> units = std::make_shared<ChoiceUnits>();
  ChoiceBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  // Declared before the configuration, which keeps its address, so the configuration would be
  // destroyed first even without the reset in the teardown.
  ChoiceAssembly assembly;
  std::unique_ptr<AssemblyConfigurationData> configuration;
};

using SetCostingTemplate = TemplateChoiceTest;

// Runs through the outcomes of a request with a new configuration for each case. After the call,
// the path in use, the loaded template, the path asked for, the accepted flag and the boxes are
// compared together, since a refusal may change some of them and leave others.
TEST_F(SetCostingTemplate, FindsFallsBackAndRefusesAsTheFileDeserves) {
  const CString inUse = Multibody("templates/in-use.mrvctc");
  const CString listed = Multibody("templates/listed.mrvctc");
  // Lies in the Costing templates folder below the data folder. The request names a folder that
  // does not exist, so just the file name can lead here.
  const CString found = Multibody("data/Costing templates/travelled.mrvctc");
  const CString damaged = Path("templates/damaged.mrvctc");
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // file is used.
  std::ofstream(damaged.ToUtf8()) << "not a template";
  const CString outside = Multibody("elsewhere/outside.mrvctc");
  // A proper store file of the machining kind under a multibody extension: it can be opened, and
  // the refusal has to come from the check of its kind.
  const CString wrongKind = Machining("templates/wrong-kind.mrvctc");
  // The refused file stands first in the list on purpose, so the fall-back has to pass over it to
  // reach the valid one.
  bridge.templateFiles = {wrongKind, listed};

  struct Case {
    const char* what;
    CString start;  // the template in use before, none when empty
    CString requested;
    CString inUseAfter;
    bool accepted;
    std::vector<std::string> shown;  // the start of each box's text
  } cases[] = {
      {"a missing path finds its name in Costing templates", CString(), Path("gone/travelled.mrvctc"), found, true, {}},
      {"outside the template folders the file is not opened", CString(), outside, CString(), true, {}},
      {"an invalid file falls back to the path in use", inUse, wrongKind, inUse, true, {"The chosen file is not"}},
      {"without a path in use, the first valid listed template", CString(), wrongKind, listed, true,
       {"The chosen file is not"}},
      {"a file the store cannot open keeps the one in use", inUse, damaged, inUse, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    configuration.reset();
    // Clears the history, so that Shown holds the boxes of this case alone.
    ModalRunner::Reset();
    ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.ToUtf8(); });
    if (!c.start.IsEmpty()) {
      Configuration().SetCostingTemplate(c.start, true);
      // Fatal, because a case about keeping the template in use proves nothing if that template
      // was not taken up.
      ASSERT_EQ(Configuration().GetCostingTemplatePath(), c.start);
    }
    // Queues one OK for each expected box. One box too few leaves an answer over, one too many
    // finds none.
    for (size_t i = 0; i < c.shown.size(); ++i) Answer(IDOK);
    Configuration().SetCostingTemplate(c.requested, false);
    EXPECT_EQ(Configuration().GetCostingTemplatePath(), c.inUseAfter);
    EXPECT_EQ(Configuration().HasCostingTemplate(), !c.inUseAfter.IsEmpty());
    if (Configuration().HasCostingTemplate()) {
      // The path and the loaded template are read separately and have to agree, also after a
      // fall-back.
      EXPECT_EQ(Configuration().GetCostingTemplate()->GetTemplatePath(), c.inUseAfter);
    }
    EXPECT_EQ(Configuration().GetRequestedTemplatePath(), c.requested) << "kept as asked for";
    EXPECT_EQ(Configuration().IsTemplateAccepted(), c.accepted);
    const std::vector<std::string> shown = Shown();
    // Fatal, because the loop below indexes both lists up to this size.
    ASSERT_EQ(shown.size(), c.shown.size());
    // Searching backwards from position 0 can match at the start alone, so this tests for a prefix
    // and leaves the rest of the text open.
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].rfind(c.shown[i], 0), 0u) << shown[i];
  }
}

// Version 4 is taken and version 5 refused, once with a template in use and once without. In both
// runs the call returns false, the accepted flag drops and the earlier state stays, be it a
// template or none.
TEST_F(SetCostingTemplate, ATooNewTemplateGivesTheMessageAndKeepsTheOneInUse) {
  // The store refuses to open a newer template at all; a manager that opens it shows the check itself.
  auto manager = std::make_shared<configtest::FakeTemplateManager>();
  bridge.manager = manager;
  for (auto [name, version] : {std::pair{"in-use.mrvctc", 4}, {"too-new.mrvctc", 5}}) {
    configtest::TemplateSpec spec;
    spec.path = Path(std::string("templates/") + name);
    // The file has to be on disk as well, although its content is meaningless: the info comes from
    // the fake manager's map, which is keyed by the same path.
    std::ofstream(spec.path.ToUtf8()) << "x";
    spec.info.version = version;
    spec.info.units = 1;
    manager->templates[spec.path] = spec;
  }
  const CString inUse = Path("templates/in-use.mrvctc"), tooNew = Path("templates/too-new.mrvctc");
  for (bool withOneInUse : {true, false}) {
    SCOPED_TRACE(withOneInUse ? "with a template in use" : "with none in use");
    configuration.reset();
    ModalRunner::Reset();
    ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.ToUtf8(); });
    if (withOneInUse) Configuration().SetCostingTemplate(inUse, true);
    // Queued after the first template is set, so the one answer is meant for the refusal of the
    // newer file.
    Answer(IDOK);
    EXPECT_FALSE(Configuration().SetCostingTemplate(tooNew, false));
    EXPECT_FALSE(Configuration().IsTemplateAccepted());
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The costing template was made by a newer version of the program. It cannot be used: " +
                            tooNew.ToUtf8());
    const CString expected = withOneInUse ? inUse : CString();
    EXPECT_EQ(Configuration().GetCostingTemplatePath(), expected);
    EXPECT_EQ(Configuration().HasCostingTemplate(), withOneInUse);
  }
  configuration.reset();
}

// The result tells whether the set of referenced templates changed, not whether the template was
// accepted. Callers that want to know the latter have to ask IsTemplateAccepted.
TEST_F(SetCostingTemplate, IsTrueOnlyWhenTheReferencedTemplatesChange) {
  const CString sheetMetal = SheetMetal("templates/frame-sheet.mrvcts");
  const CString machining = Machining("templates/frame-mill.mrvctm");
  // Named by file name only, as a read-only template shipped with its sub-templates does.
  const CString framed = Multibody("templates/framed.mrvctc", 1, 0, [](Weldment::WeldmentTemplateInfo& info) {
    info.sheetmetal_template = u"frame-sheet.mrvcts";
    info.machining_template = u"frame-mill.mrvctm";
  });
  const CString plain = Multibody("templates/plain.mrvctc");
  AssemblyConfigurationData& data = Configuration();

  EXPECT_TRUE(data.SetCostingTemplate(framed, true));
  // The order is fixed: the multibody template, then machining, then sheet metal. The bare names
  // have become full paths in the folder of the template that names them.
  EXPECT_EQ(data.GetTemplatePaths(), (std::list<CString>{framed, machining, sheetMetal}));
  EXPECT_FALSE(data.SetCostingTemplate(framed, true)) << "the same template again";
  EXPECT_FALSE(data.SetCostingTemplate(plain, true)) << "a new path without referenced templates";
  // The path did change although the call returned false.
  EXPECT_EQ(data.GetCostingTemplatePath(), plain);
  EXPECT_TRUE(data.SetCostingTemplate(framed, true)) << "the path changed and it names templates";
}

// The template is marked read-only in its own info and on disk. Resolving the bare name must
// happen in memory, so bytes and rights have to be the same afterwards.
TEST_F(SetCostingTemplate, AReadOnlyTemplateIsResolvedWithoutBeingWritten) {
  SheetMetal("templates/locked-sheet.mrvcts");
  const CString locked = Multibody("templates/locked.mrvctc", 1, 0, [](Weldment::WeldmentTemplateInfo& info) {
    info.sheetmetal_template = u"locked-sheet.mrvcts";
    info.read_only = true;
  });
  const fs::path file = root / "templates" / "locked.mrvctc";
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<uint8_t> before = FileBytes(file);

  EXPECT_TRUE(Configuration().SetCostingTemplate(locked, true));
  // The template itself and its sheet metal one. No machining template is named, so it takes no
  // place in the list.
  EXPECT_EQ(Configuration().GetTemplatePaths().size(), 2u);
  EXPECT_EQ(Configuration().GetTemplatePaths().back(), Path("templates/locked-sheet.mrvcts"))
      << "the bare name found beside the template";
  // Dropping the configuration before the comparison makes sure that a write during its
  // destruction would be noticed too.
  configuration.reset();
  EXPECT_EQ(FileBytes(file), before);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  // The mask covers the write bits of owner, group and others, so not one of the three may have
  // come back.
  EXPECT_EQ(status.st_mode & 0222, 0u) << "still read-only";
}

// Switches between metric and inch templates and watches the rates of operations in the
// configuration and of definitions in the document. Both have to be converted once per change of
// units, and switching back has to restore them.
TEST_F(SetCostingTemplate, RatesFollowAChangeOfUnitsOnce) {
  // Has to outlive the operations made below, which is why the configuration is reset by hand at
  // the end of the test.
  customoptest::CustomOperationScope realOperations;
  const CString metric = Multibody("templates/metric.mrvctc", 1);
  const CString imperial = Multibody("templates/imperial.mrvctc", 0);
  const CString imperialToo = Multibody("templates/imperial-too.mrvctc", 0);
  AssemblyConfigurationData& data = Configuration();
  // False is the good result here: the template names no others, so the referenced templates have
  // not changed.
  ASSERT_FALSE(data.SetCostingTemplate(metric, true));

  struct Made {
    int32_t kind, unitType;
    CustomOperationInterface* operation;
  };
  std::vector<Made> made;
  // Per mm and per kg (of a volume) convert; per component and the assembly operation's hourly rate do not.
  for (auto [kind, unitType, rate] : {std::tuple{3, 0, 2.0}, {7, 1, 10.0}, {8, 29, 7.0}}) {
    CustomOperationInterface* operation = Weldment::CreateCustomOperation(kind, &data);
    auto* geometric = dynamic_cast<Weldment::GeometryBasedCustomOperationInterface*>(operation);
    ASSERT_TRUE(geometric);
    // Set before the rate, since the unit type decides what the rate is counted per and so whether
    // it converts.
    geometric->SetUnitType(unitType);
    operation->SetRate(rate);
    operation->SetUserDefined();
    ASSERT_TRUE(data.AddCustomOperation(operation));
    made.push_back({kind, unitType, operation});
  }
  // The first number of a definition is not a rate for each kind. Deburr, of kind 3, gives back
  // 2.0 as its cost, while Fit, of kind 10, gives back 1800 as its time and the second number, 60,
  // as its cost.
  assembly.AddCustomOperationDefinition(u"Deburr", 2.0, 3, 5.0, 1, 0);
  assembly.AddCustomOperationDefinition(u"Fit", 1800.0, 10, 60.0, 1, 29);
  assembly.AddCustomOperationDefinition(u"Count", 7.0, 8, 0.0, 1, 29);

  // Collects the figures of both places into one list, so a single comparison covers them.
  auto rates = [&] {
    std::vector<double> values;
    for (const Made& m : made) values.push_back(m.operation->GetRate());
    for (const Weldment::CustomOperationInfo& definition : assembly.GetCustomOperations()) values.push_back(definition.cost);
    return values;  // operations in order, then the definitions Count, Deburr, Fit
  };
  const std::vector<double> start = rates();

  data.SetCostingTemplate(imperial, true);
  std::vector<double> converted = rates();
  // A rate of 2.0 per mm becomes 2.0 x 25.4 = 50.8 per inch, and 10.0 per kg becomes 10.0 x
  // 0.45359 = 4.536 per pound. The 7.0 per component and the hourly 60.0 stay. The tolerance of
  // 0.001 allows for the rounded 4.536.
  const std::vector<double> expected = {50.8, 4.536, 7.0, 7.0, 50.8, 60.0};
  ASSERT_EQ(converted.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(converted[i], expected[i], 1e-3) << i;
  // The last definition is Fit; its time must not be taken for a rate and converted.
  EXPECT_EQ(assembly.GetCustomOperations().back().time, 1800.0);

  data.SetCostingTemplate(imperial, true);
  data.SetCostingTemplate(imperialToo, true);
  // Compared exactly and not within a tolerance: with equal units no arithmetic may touch the
  // rates, neither for the same file nor for another one.
  EXPECT_EQ(rates(), converted) << "no second conversion between templates of the same units";

  data.SetCostingTemplate(metric, true);
  const std::vector<double> back = rates();
  // A much finer tolerance than before, because the way back has to undo the conversion from the
  // full value and not from a rounded one.
  for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(back[i], start[i], 1e-9) << i;
  configuration.reset();  // its operations go while their kinds are registered
}

// Delimiter 1 gives a comma and 0 a point; 7 stands for a value that is neither and gives an empty
// separator.
TEST_F(SetCostingTemplate, TheDelimiterSetsTheSeparator) {
  struct Case {
    int32_t delimiter;
    const char16_t* separator;
  } cases[] = {{1, u","}, {0, u"."}, {7, u""}};
  for (const Case& c : cases) {
    // The delimiter is part of the file name, so each round has a path of its own and the template
    // is really changed on the same configuration.
    const CString path = Multibody("templates/delimiter-" + std::to_string(c.delimiter) + ".mrvctc", 0, 0,
                                   [&](Weldment::WeldmentTemplateInfo& info) { info.delimiter = c.delimiter; });
    Configuration().SetCostingTemplate(path, true);
    EXPECT_EQ(units->separator, CString(c.separator)) << c.delimiter;
    // The units and the currency of the template reach the unit system along with the separator: 0
    // was passed to Multibody, which also writes the EUR code.
    EXPECT_EQ(units->system, 0);
    EXPECT_EQ(units->currency, CString(u"EUR"));
  }
}

using PropagateCostingTemplate = TemplateChoiceTest;

// Hands a template to two parts and two sub-assemblies, one of each in mode 2. Those in mode 2
// must not be reached, while the other sub-assembly takes the template itself and passes it on to
// its own part.
TEST_F(PropagateCostingTemplate, SkipsComponentsPricedFromSavedData) {
  const CString path = Multibody("templates/handed-down.mrvctc");
  ChoicePart* costed = AddPart(false);
  ChoicePart* saved = AddPart(false);
  saved->mode = 2;
  ChoiceAssembly subDocument, savedSubDocument;
  savedSubDocument.mode = 2;
  AssemblyConfigurationData sub(0, &subDocument), savedSub(0, &savedSubDocument);
  // Document and configuration have to know each other, as the walk goes from the sub-assembly's
  // document to its configuration.
  subDocument.configuration = &sub;
  savedSubDocument.configuration = &savedSub;
  auto* nested = new ChoicePart;
  sub.GetPartWrappers().push_back(nested);
  Configuration().GetSubAssemblies() = {&subDocument, &savedSubDocument};

  Configuration().PropagateCostingTemplate(path, true);
  // The sub-assemblies are local objects and the fixture's configuration outlives them, so they
  // are taken off its list before they go.
  Configuration().GetSubAssemblies().clear();
  // The true given to the call arrives as keepValues, and no recalculation is asked of the part.
  EXPECT_EQ(costed->applied, std::vector<std::string>{path.ToUtf8() + " keep"});
  EXPECT_TRUE(saved->applied.empty());
  EXPECT_EQ(nested->applied, std::vector<std::string>{path.ToUtf8() + " keep"});
  EXPECT_EQ(sub.GetRequestedTemplatePath(), path);
  // The sub-assembly has loaded the template and not just noted its path.
  EXPECT_EQ(sub.GetCostingTemplate()->GetTemplatePath(), path);
  // Still empty, which shows that the request never got as far as this configuration.
  EXPECT_TRUE(savedSub.GetRequestedTemplatePath().IsEmpty());
}

// What the task pane's template boxes reach through the configuration's interface.
using AssemblyTemplateForPane = TemplateChoiceTest;

// Makes its calls through the interface type, as the pane would. It separates two things that are
// easily confused: the template in use and whether the last request was valid.
TEST_F(AssemblyTemplateForPane, TheTemplateInUseItsValidityAndTheComponentsFollowTheInterface) {
  const CString path = Multibody("templates/pane.mrvctc");
  const CString damaged = Path("templates/damaged.mrvctc");
  std::ofstream(damaged.ToUtf8()) << "not a template";
  ChoicePart* costed = AddPart(false);
  ChoicePart* saved = AddPart(false);
  saved->mode = 2;
  // The local reference hides the fixture's pointer of the same name for the rest of the test.
  Weldment::AssemblyConfigInterface& configuration = Configuration();
  EXPECT_EQ(configuration.GetTemplatePointer(), nullptr);
  EXPECT_FALSE(configuration.IsAssemblyTemplateValid());
  configuration.ApplyTemplate(path, true);
  ASSERT_NE(configuration.GetTemplatePointer(), nullptr);
  EXPECT_EQ(configuration.GetTemplatePointer()->GetTemplatePath(), path);
  EXPECT_TRUE(configuration.IsAssemblyTemplateValid());
  // Drops what the first call may have passed to the part, so the check below sees the direct call
  // alone.
  costed->applied.clear();
  configuration.ApplyTemplateToComponents(path, false);
  // The path stands without the word keep, because false was given for keeping the values.
  EXPECT_EQ(costed->applied, std::vector<std::string>{path.ToUtf8()});
  EXPECT_TRUE(saved->applied.empty()) << "a component priced from its saved data keeps it";
  configuration.ApplyTemplate(damaged, true);
  EXPECT_FALSE(configuration.IsAssemblyTemplateValid()) << "the store refused the file";
  // After a refusal the pointer still leads to the earlier template, so a non-null pointer does
  // not mean that the last request was accepted.
  EXPECT_EQ(configuration.GetTemplatePointer()->GetTemplatePath(), path) << "the one in use stays";
}

using ApplyCostingDefaults = TemplateChoiceTest;

// No test step sets a template here: the configuration has to take template, total quantity and
// lot size from the project's defaults while it is being made.
TEST_F(ApplyCostingDefaults, ANewConfigurationGetsTheDefaultTemplateAndQuantities) {
  const CString chosen = Multibody("templates/default.mrvctc");
  const CString listed = Multibody("templates/listed.mrvctc");
  bridge.templateFiles = {listed};
  Weldment::CostingDefaultsInterface* defaults = project->GetCostingDefaults();
  ASSERT_TRUE(defaults);
  defaults->SetTotalNumberOfAssemblies(40);
  defaults->SetLotSizeForAssembly(8);
  // Set before the first Configuration call, because the defaults are applied during construction.
  assembly.saved = false;
  struct Case {
    CString defaultTemplate, expected;
  } cases[] = {{chosen, chosen}, {Path("templates/gone.mrvctc"), listed}};
  for (const Case& c : cases) {
    defaults->SetAssemblyTemplate(c.defaultTemplate);
    configuration.reset();
    EXPECT_EQ(Configuration().GetCostingTemplatePath(), c.expected);
    EXPECT_EQ(Configuration().GetTotalQuantity(), 40);
    EXPECT_EQ(Configuration().GetLotSize(), 8);
  }
  assembly.saved = true;
  configuration.reset();
  EXPECT_TRUE(Configuration().GetCostingTemplatePath().IsEmpty()) << "a saved document keeps what it stored";
  // 1 instead of the 40 from the defaults shows that the quantities were left alone as well as the
  // template.
  EXPECT_EQ(Configuration().GetTotalQuantity(), 1);
}

// ---- the copies ----

TEST(TemplateCopyTarget, OnlyTheLastComponentLandsInsideTheFolder) {
  const fs::path folder = fs::path(testing::TempDir()) / ("i46c-copy-target-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "inner");
  // The name itself would be acceptable, but a link of that name already stands in the folder and
  // leads out of it, so the target has to be refused.
  fs::create_symlink("/tmp", folder / "escape.mrvctc");
  const CString base = CString::FromUtf8(folder.string());
  // The refused names fail for different reasons: an empty last component, as in sub/, a single or
  // double dot, a control character, and the link made above.
  struct Case {
    const char16_t* stored;
    const char16_t* name;  // empty: refused
  } cases[] = {
      {u"../x.mrvctc", u"x.mrvctc"},       {u"a\\b.mrvctc", u"b.mrvctc"},  {u"C:\\Templates\\c.mrvctc", u"c.mrvctc"},
      {u"/etc/d.mrvctc", u"d.mrvctc"},     {u"", u""},                    {u"sub/", u""},
      {u"..", u""},                        {u"a\\..", u""},               {u".", u""},
      {u"bad\tname.mrvctc", u""},          {u"escape.mrvctc", u""},
  };
  for (const Case& c : cases) {
    const CString target = Weldment::TemplateCopyTarget(base, c.stored);
    // An accepted name is joined to the folder with one slash, so ../x.mrvctc ends up directly
    // inside it and not one level higher.
    const CString expected = CString(c.name).IsEmpty() ? CString() : base + u"/" + c.name;
    EXPECT_EQ(target, expected) << CString(c.stored).ToUtf8();
  }
  // Just the last extension is cut, so frame.v2 keeps its inner dot; the Windows folder goes
  // although the test runs with POSIX paths.
  EXPECT_EQ(Weldment::FileTitleWithoutExtension(u"C:\\Templates\\frame.v2.mrvctc"), CString(u"frame.v2"));
  EXPECT_EQ(Weldment::FileTitleWithoutExtension(u"plain"), CString(u"plain"));
  // Removes the link itself and does not follow it into the folder it points to.
  fs::remove_all(folder);
}

using AssemblyTemplateCopies = TemplateChoiceTest;

// No answer is queued, so a question would fail the test. The part's template counts as present
// because its missing flag is false, although no such file was written.
TEST_F(AssemblyTemplateCopies, NothingIsAskedWhenEveryTemplateIsThere) {
  const CString path = Multibody("templates/there.mrvctc");
  ChoicePart* part = AddPart(false, CString(), Path("templates/part.mrvctc"));
  ChoicePart* repeated = AddPart(false);
  repeated->repeated = true;
  Configuration().SetCostingTemplate(path, true);
  EXPECT_TRUE(Shown().empty());
  // The word keep is absent: the part applies its own template afresh and recalculates.
  EXPECT_EQ(part->applied, std::vector<std::string>{Path("templates/part.mrvctc").ToUtf8() + " recalculate"})
      << "a part whose template is there re-applies its own";
  EXPECT_TRUE(repeated->applied.empty());
}

// Each case has one part whose template is missing but which carries a copy. The answer to the
// question and the result of the picker decide whether that copy is written, a listed template is
// used instead, or the part is left alone.
TEST_F(AssemblyTemplateCopies, TheAnswersDecideWhatIsCopied) {
  // Lies outside the template folders, so the copy cannot be found as a known template before it
  // has been copied.
  const CString mini = Multibody("elsewhere/carried.mrvctc");
  const CString listed = Multibody("templates/first-listed.mrvctc");
  bridge.templateFiles = {listed};
  struct Case {
    const char* what;
    bool hostFlag;
    // Also steers the queue below: 0 queues nothing, so a question asked despite the host flag
    // would be reported.
    int answer;       // to the question; 0: not asked
    bool pickFolder;  // the picker confirms, else it is cancelled
    std::string applied;
    size_t filesCopied;
  } cases[] = {
      {"yes and a folder: copied and used", false, IDYES, true, "recalculate", 1},
      {"yes, picker cancelled: nothing copied", false, IDYES, false, "", 0},
      {"the second button: the first listed template", false, IDNO, false, "first-listed", 0},
      {"the host's command flag: nothing asked, nothing copied", true, 0, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    configuration.reset();
    // Emptied for each case, so the count of files further down belongs to this case alone.
    fs::remove_all(root / "chosen");
    fs::create_directories(root / "chosen");
    ModalRunner::Reset();
    ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.ToUtf8(); });
    app->SetExtendedState(c.hostFlag, false);
    // The requested path is a Windows one, from which the copy takes its name
    // part-template.mrvctc, not the name of the carried file.
    ChoicePart* part = AddPart(true, mini, u"C:\\Shop\\part-template.mrvctc");
    // The question comes before the picker, and the answers have to be queued in that order.
    if (c.answer) Answer(c.answer);
    if (c.answer == IDYES) {
      if (c.pickFolder) PickFolder(Path("chosen"));
      else ModalRunner::Expect([](ModalContext& context) { context.Cancel(); });
    }
    // The empty path leaves the assembly itself without a new template; the call still goes
    // through the components and deals with their missing templates.
    Configuration().SetCostingTemplate(CString(), true);
    EXPECT_EQ(Shown().size(), c.answer ? 1u : 0u);
    // Counts the entries of the folder by walking to the end iterator, so an unexpected extra file
    // would be noticed as well as a missing one.
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(root / "chosen"), {})), c.filesCopied);
    if (c.applied.empty()) {
      EXPECT_TRUE(part->applied.empty());
    } else {
      ASSERT_EQ(part->applied.size(), 1u);
      // A search within the noted call, since the full path differs from run to run.
      EXPECT_NE(part->applied[0].find(c.applied), std::string::npos) << part->applied[0];
    }
    if (c.filesCopied) {
      EXPECT_EQ(part->applied[0], Path("chosen/part-template.mrvctc").ToUtf8() + " recalculate");
      std::list<CString> files;
      project->GetTemplateFiles(u"mrvctc", files);
      // The project adds the new file at the end of its list, so later requests can find it.
      EXPECT_EQ(files.back(), Path("chosen/part-template.mrvctc")) << "the copy is a known template now";
    }
  }
  // The last case leaves the host's flag set, so it is put back here.
  app->SetExtendedState(false, false);
}

// Five parts with missing templates share one question and one picker. Their stored names lead to
// two plain copies, two clashes with files already there, and one name that cannot be used.
TEST_F(AssemblyTemplateCopies, CopiesOnlyNamesInsideTheFolderAndAsksBeforeReplacing) {
  // Different units make the carried and the other template differ in content, so the byte
  // comparisons at the end can tell which of them stands in the folder.
  const CString mini = Multibody("elsewhere/carried.mrvctc", 0);
  Multibody("elsewhere/other.mrvctc", 1);
  fs::copy_file(root / "elsewhere" / "other.mrvctc", root / "chosen" / "kept.mrvctc");
  fs::copy_file(root / "elsewhere" / "other.mrvctc", root / "chosen" / "replaced.mrvctc");
  const std::vector<uint8_t> otherBytes = FileBytes(root / "elsewhere" / "other.mrvctc");
  const std::vector<uint8_t> carriedBytes = FileBytes(root / "elsewhere" / "carried.mrvctc");
  ChoicePart* climbing = AddPart(true, mini, u"../x.mrvctc");
  ChoicePart* windows = AddPart(true, mini, u"a\\b.mrvctc");
  ChoicePart* unnamed = AddPart(true, mini, u"..");
  ChoicePart* kept = AddPart(true, mini, u"kept.mrvctc");
  ChoicePart* replaced = AddPart(true, mini, u"replaced.mrvctc");
  // The queue follows the order of the modals: the question, the picker, one question per clash in
  // the order of the parts, and the report last.
  Answer(IDYES);
  PickFolder(Path("chosen"));
  Answer(IDNO);   // kept.mrvctc stays as it is
  Answer(IDYES);  // replaced.mrvctc takes the carried copy
  Answer(IDOK);   // the report of the one that could not be copied

  Configuration().SetCostingTemplate(CString(), true);

  const std::vector<std::string> shown = Shown();
  // Four boxes for five queued answers, because the picker is not a message box.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[1].find("kept.mrvctc already exists"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("replaced.mrvctc already exists"), std::string::npos) << shown[2];
  // The report names the template as it was stored, here just the two dots.
  EXPECT_EQ(shown[3], "These templates could not be copied into the chosen folder:\n..");
  // This is where the stored name would have led if its leading dots had been followed from the
  // chosen folder.
  EXPECT_FALSE(fs::exists(root / "x.mrvctc"));
  EXPECT_EQ(climbing->applied, std::vector<std::string>{Path("chosen/x.mrvctc").ToUtf8() + " recalculate"});
  EXPECT_EQ(windows->applied, std::vector<std::string>{Path("chosen/b.mrvctc").ToUtf8() + " recalculate"});
  EXPECT_TRUE(unnamed->applied.empty());
  // Declining the replacement protects the file and does not leave the part without a template: it
  // goes on to use the one that is there.
  EXPECT_EQ(kept->applied, std::vector<std::string>{Path("chosen/kept.mrvctc").ToUtf8() + " recalculate"});
  EXPECT_EQ(replaced->applied.size(), 1u);
  EXPECT_EQ(FileBytes(root / "chosen" / "kept.mrvctc"), otherBytes);
  // Yes has to replace the content completely, so the file equals the carried template byte for
  // byte.
  EXPECT_EQ(FileBytes(root / "chosen" / "replaced.mrvctc"), carriedBytes);
  EXPECT_EQ(FileBytes(root / "chosen" / "x.mrvctc"), carriedBytes);
}

// ---- end to end on the host stand-in ----

// A component part of the sample with nothing to cost: the assembly's own operations are what counts.
class SamplePart : public ChoicePart {
 public:
  // Takes the host component by value and moves it in, so the part holds its own reference for as
  // long as it lives.
  SamplePart(ModelDocInterface* sink, CComPtr<Morvhost::IComponent> host) : sink(sink), component(std::move(host)) {}
  // The name is the component key, so it is empty until SetComponentKey has been called.
  CString& GetName(CString& text) override { return text = key; }
  void SetComponentKey(const CString& value) override { key = value; }
  // Returns a plain pointer with a reference added for the caller, who has to release it, as is
  // usual in COM. Without a component it returns null and adds nothing.
  Morvhost::IComponent* GetHostComponent() override {
    if (component) component.p->AddRef();
    return component;
  }
  ModelDocInterface* sink;
  CComPtr<Morvhost::IComponent> component;
  CString key;
};

// Takes a sample assembly through a full round: open, cost with metric rates, switch to inches,
// save, close and reopen. The rates and the total of the second opening have to match those of the
// first, so the conversion must have been saved along with the new template.
TEST_F(SetCostingTemplate, TheGearboxSwitchedToAnInchTemplateConvertsOnceAndKeepsItsFiguresWhenReopened) {
  customoptest::CustomOperationScope realOperations;
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(source);
  // Works on copies, because the test saves the assembly. The parts are copied beside it so that
  // they can be found when it opens.
  for (const char* file : {"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt",
                           "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"})
    fs::copy_file(fs::path(source) / "resources/samples" / file, root / "chosen" / file);
  const CString path = Path("chosen/gearbox-assembly.mrvasm");
  const CString metric = Multibody("templates/shop-metric.mrvctc", 1);
  const CString inch = Multibody("templates/shop-inch.mrvctc", 0);
  // The order matters: a new configuration takes the first entry, and the test needs to start from
  // the metric one.
  bridge.templateFiles = {metric, inch};

  // Setting a null factory returns the one in place, which is kept so that it can be put back at
  // the end.
  Weldment::AssemblyConfigFactory libraryMaker = Weldment::AssemblyConfigurationManager::SetConfigurationFactory(nullptr);
  Weldment::RegisterAssemblyConfigurationData();
  // Makes the configuration build its parts as SamplePart, so they add no cost and the total comes
  // from the assembly's operations.
  Weldment::AssemblyConfigurationData::SetPartWrapperFactory(
      [](ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component) -> Weldment::PartInterface* {
        return new SamplePart(sink, component);
      });
  // Kept outside the lambda, since the rest of the test uses both and the second opening replaces
  // them.
  parttest::TestAssemblySink* sink = nullptr;
  Weldment::AssemblyDoc* wrapper = nullptr;
  // Used for both openings. A fatal assertion inside leaves just the lambda, which is why the
  // calls are wrapped in a check for fatal failures.
  auto open = [&] {
    std::string error;
    document = app->OpenDocument(path, error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    sink = addin->AddAssembly(model);
    bridge.documents[model.p] = sink;
    wrapper = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    // Opening the assembly also opens its parts. Each of them gets a sink and an entry in the
    // bridge, before the load at the end needs to find them.
    for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents())
      if (opened.p != document.p) bridge.documents[static_cast<Morvhost::IModelDocument*>(opened.p)] =
                                      addin->AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
    addin->active = model;
    project->AddDocument(sink, wrapper);
    // The wrapper is registered and made current before Load runs, so that the loading takes place
    // inside a project that already knows the document.
    project->SetCurrentDocument(wrapper);
    wrapper->Load();
  };
  // Fetched at each use and not stored, because the wrapper and its configuration are different
  // objects after the reopening.
  auto current = [&] { return dynamic_cast<AssemblyConfigurationData*>(wrapper->GetCurrentConfiguration()); };
  // Per mm of edge and per kg (of a volume); the assembly operation's hourly rate has no unit to follow.
  auto rates = [&] {
    std::vector<double> values;
    for (CustomOperationInterface* operation : current()->GetCustomOperations()) values.push_back(operation->GetRate());
    return values;
  };

  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(wrapper->SelectActiveConfiguration(), 1);
  AssemblyConfigurationData* top = current();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->GetCostingTemplatePath(), metric) << "a new configuration takes the first listed template";
  top->CreateComponents(wrapper->GetPartRecords(), wrapper->GetSubAssemblyRecords());
  // Fatal, so that the costing below does not go on with an incomplete list of components.
  ASSERT_EQ(top->GetPartWrappers().size(), 5u);
  for (auto [kind, unitType, rate] : {std::tuple{3, 0, 2.0}, {7, 1, 10.0}, {10, 29, 60.0}}) {
    CustomOperationInterface* operation = wrapper->CreateCustomOperation(kind, top);
    ASSERT_TRUE(operation);
    // The cast is null for an operation that is not based on geometry, and the unit type of its
    // row is then left unused.
    if (auto* geometric = dynamic_cast<Weldment::GeometryBasedCustomOperationInterface*>(operation))
      geometric->SetUnitType(unitType);
    operation->SetRate(rate);
    operation->SetUserDefined();
    ASSERT_TRUE(top->AddCustomOperation(operation));
  }

  top->SetCostingTemplate(inch, false);
  const std::vector<double> converted = rates();
  ASSERT_EQ(converted.size(), 3u);
  // The same factors as in the test of the rates: 2.0 x 25.4 = 50.8 and 10.0 x 0.45359 = 4.536.
  // The hourly 60.0 is compared exactly because nothing may touch it.
  EXPECT_NEAR(converted[0], 50.8, 1e-3);
  EXPECT_NEAR(converted[1], 4.536, 1e-3);
  EXPECT_EQ(converted[2], 60.0);
  // The lists are refreshed before the recalculation, and the same pair of calls follows the
  // reopening, so both totals are reached in the same way.
  top->RefreshComponentLists(wrapper);
  top->Recalculate(1);
  const double total = top->GetTotalCost();

  document->Raise(9);
  std::string error;
  ASSERT_TRUE(document->SaveTo(path, error)) << error;
  // Closes in order: the project lets go of the document, the bridge forgets the sinks, the
  // fixture releases its references, and then the host closes its documents. The next opening
  // therefore reads the saved file and not objects still in memory.
  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  bridge.documents.clear();
  model.Release();
  document.Release();
  app->CloseAll();

  ASSERT_NO_FATAL_FAILURE(open());
  AssemblyConfigurationData* reopened = current();
  ASSERT_TRUE(reopened);
  // The switch to inches was stored: falling back to the first listed template would have given
  // the metric one.
  EXPECT_EQ(reopened->GetCostingTemplatePath(), inch);
  EXPECT_EQ(rates(), converted) << "reopening converts nothing again";
  reopened->RefreshComponentLists(wrapper);
  reopened->Recalculate(1);
  // Allows a difference of 0.01 in the total, while the rates above have to be exactly equal.
  EXPECT_NEAR(reopened->GetTotalCost(), total, 0.01);
  EXPECT_TRUE(Shown().empty());

  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  // Both factories are static and would otherwise carry over into later tests, so the part factory
  // is cleared and the earlier configuration factory put back.
  Weldment::AssemblyConfigurationData::SetPartWrapperFactory(nullptr);
  Weldment::AssemblyConfigurationManager::SetConfigurationFactory(libraryMaker);
}

}  // namespace assembly_template_selection_test
