// The assembly wrapper's report and pack-and-go commands against a recording report builder: the default
// report name, the names and folders handed to the builder, the output folder rule of the report options,
// the templates and stock files collected over every assembly level, and the sample gearbox packed on the
// host stand-in into a zip listed through the zip library.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyBaseline.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "AssemblyTestSupport.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "PackAndGoDialog.h"
#include "PartDoc.h"
#include "RecordingCostReport.h"
#include "ReportOptions.h"
#include "ReportOptionsDialog.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/mfc/ModalRunner.h"
#include "zip/PasswordZip.h"

namespace assemblyreportstest {

using assemblytest::FakeAssemblyConfiguration;
using assemblytest::FakeComponentPart;
using assemblytest::RecordingCostReport;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::PackAndGoDialog;
using Weldment::ReportOptions;

// Both ways the wrapper reaches the user are caught here. The report folder is whatever the test
// stored, and each message is kept as text, so a test can tell a refusal that was announced from
// one that was silent.
class ArtBridge : public FakeBridge {
 public:
  CString reportFolder;
  std::vector<CString> messages;
  CString GetReportFolder() override { return reportFolder; }
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    // Every box gets the same answer at once, so a message never blocks the test.
    return 1;
  }
};

// A component part using the given templates and stock files.
struct ArtPart : FakeComponentPart {
  // The costing mode goes into the base's field. The packing test depends on it: of its parts with
  // modes 0, 1 and 2, only the one with mode 1 has its stock file left out.
  ArtPart(const char16_t* name, std::list<CString> usedTemplates, std::list<CString> usedStock, int32_t costingMode = 0)
      : FakeComponentPart(name), templates(std::move(usedTemplates)), stock(std::move(usedStock)) {
    mode = costingMode;
  }
  // Names are appended to the caller's list, which is also the one returned, so calls over several
  // parts add up. Order and duplicates are passed on as they are; sorting and dropping repeats is
  // up to the collecting side.
  std::list<CString>& GetTemplateNames(std::list<CString>& names) override {
    names.insert(names.end(), templates.begin(), templates.end());
    return names;
  }
  std::list<CString>& GetStockModelFiles(std::list<CString>& files) override {
    files.insert(files.end(), stock.begin(), stock.end());
    return files;
  }
  std::list<CString> templates;
  std::list<CString> stock;
};

struct ArtConfiguration : FakeAssemblyConfiguration {
  // The id 1 matches the SetCurrent(1) in ArtAdopt. Another id here would leave the adopted
  // configuration unselected.
  ArtConfiguration() : FakeAssemblyConfiguration(1) {}
  // Returned by value, so what the collector does to its list leaves the test's own list
  // unchanged.
  std::list<CString> GetTemplatePaths() override { return templates; }
  std::list<CString> templates;
};

// Describes the smallest assembly model the tests need. Its one configuration carries the name
// given as active, and its id 1 is the number the tests give the configurations they adopt. The
// path serves for titles and folders, and the tests use ones under /virtual without creating a
// file.
Morvhost::ModelDescription ArtAssembly(const CString& path) {
  Morvhost::ModelDescription description;
  description.type = 2;
  description.path = path;
  description.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  description.configurations.push_back(std::move(configuration));
  return description;
}

ArtConfiguration* ArtAdopt(Weldment::AssemblyDoc& assembly) {
  auto owned = std::make_unique<ArtConfiguration>();
  // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
  // manager owns the configuration from then on; the caller may fill it but must not delete it.
  ArtConfiguration* configuration = owned.get();
  assembly.GetConfigurationManager().Adopt(std::move(owned));
  assembly.GetConfigurationManager().SetCurrent(1);
  return configuration;
}

// Builds the bridge, add-in and project chain around the host document, and replaces the report
// builder by one recorder shared by every wrapper. A test opens a model first, then makes the
// wrapper, because MakeAssembly reads the model the base fixture holds.
class AssemblyDocReports : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    ModalRunner::Reset();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    addin->majorVersion = enginetest::FreshHostMajorVersion();
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    report = std::make_shared<RecordingCostReport>();
    // Every request gets the same recorder, so builds pile up across calls and a loop must clear
    // them between cases. The lambda reads the fixture's member, which is why TearDown removes the
    // factory.
    Weldment::AssemblyDoc::SetCostReportFactory([this] { return report; });
    folder = enginetest::MakeFolderRemovedAtExit("assembly-reports");
  }
  // The order matters. The static hooks go first, since they capture the fixture or locals of a
  // test. The project goes before the add-in whose pointer it was given, and the process-wide
  // pointer is cleared before the add-in is destroyed.
  void TearDown() override {
    Weldment::AssemblyDoc::SetCostReportFactory(nullptr);
    Weldment::AssemblyDoc::SetReportOptionsAsker(nullptr);
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    ModalRunner::Reset();
    HostModelTest::TearDown();
  }
  // A top-level wrapper of the document, owned by the project.
  Weldment::AssemblyDoc* MakeAssembly() {
    sink = addin->AddAssembly(model);
    // The plain new is handed to the project in the next statement, so a test must not delete the
    // wrapper it gets back.
    auto* assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink, assembly);
    return assembly;
  }
  // The wrapper with a price: a report of an assembly never costed is refused.
  Weldment::AssemblyDoc* MakeCostedAssembly() {
    Weldment::AssemblyDoc* assembly = MakeAssembly();
    auto owned = std::make_unique<assemblytest::FakeAssemblyConfiguration>(1);
    // The amount itself is not compared in the tests below. It matters only that the configuration
    // has a price, so that publishing goes ahead.
    owned->totalCost = 50.6;
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    assembly->GetConfigurationManager().SetCurrent(1);
    return assembly;
  }
  // The file holds its own name as text. The temporary stream closes at the end of its statement,
  // so the content is on disk before the path is returned. Writing the same name twice gives the
  // same path and content again.
  CString Write(const std::string& name) {
    std::ofstream(folder + "/" + name) << name;
    return CString::FromUtf8(folder + "/" + name);
  }

  ArtBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::shared_ptr<RecordingCostReport> report;
  // Null until MakeAssembly runs. It is kept because the project takes a document out by its sink.
  parttest::TestAssemblySink* sink = nullptr;
  std::string folder;
};

// ---- reports ----

TEST_F(AssemblyDocReports, DefaultReportNameIsTheDocumentsTitleWithAssemblyDocx) {
  // The title has a second dot on purpose: only the last extension may go, so "gear box.v2.mrvasm"
  // gives "gear box.v2" and not "gear box".
  Open(ArtAssembly(u"/virtual/gear box.v2.mrvasm"));
  EXPECT_EQ(MakeAssembly()->GetDefaultReportName(), u"gear box.v2_Assembly.docx");
  // Without a sink there is no document to take a title from, and the answer is an empty name, not
  // a bare "_Assembly.docx".
  Weldment::AssemblyDoc detached(nullptr, CComPtr<Morvhost::IComponent>());
  EXPECT_EQ(detached.GetDefaultReportName(), u"");
}

TEST_F(AssemblyDocReports, PublishBuildsFromTheReportFolderIntoOneFileOfTheOutputFolder) {
  Open(ArtAssembly(u"/virtual/box.mrvasm"));
  Weldment::AssemblyDoc* assembly = MakeCostedAssembly();
  struct Events {
    std::vector<std::string> seen;
    void Starting(Weldment::ModelInterface*) { seen.push_back("starting"); }
    void Finished(Weldment::ModelInterface*) { seen.push_back("finished"); }
  } events;
  assembly->ReportStarting += std::make_pair(&events, &Events::Starting);
  assembly->ReportFinished += std::make_pair(&events, &Events::Finished);
  // The format decides the output extension and the Word flag, while the template keeps its own
  // extension: "A.dotx" with format 1 still gives an .xlsx. In the "../../etc/cron" case the
  // slashes become underscores and the leading dots go, giving "_.._etc_cron"; the dots left
  // inside have no separator beside them, so they no longer climb a folder.
  struct Case {
    const char* what;
    const char16_t* reportFolder;
    const char16_t* fileName;
    const char16_t* templateName;
    int format;
    const char16_t* templatePath;  // null: nothing built
    const char16_t* outputPath;
  } cases[] = {
      {"Word", u"/reports", u"box_Report", u"Assembly.dotx", 0, u"/reports/Assembly.dotx", u"/out/box_Report.docx"},
      {"Excel", u"/reports/", u"box_Report", u"Assembly.xltx", 1, u"/reports/Assembly.xltx", u"/out/box_Report.xlsx"},
      {"the extension typed is replaced", u"/reports", u"box_Report.docx", u"A.dotx", 1, u"/reports/A.dotx",
       u"/out/box_Report.xlsx"},
      {"names stay inside their folders", u"/reports", u"../../etc/cron", u"../../x.dotx", 0, u"/reports/_.._x.dotx",
       u"/out/_.._etc_cron.docx"},
      {"no report folder", u"", u"box_Report", u"A.dotx", 0, nullptr, nullptr},
      {"no file name", u"/reports", u"", u"A.dotx", 0, nullptr, nullptr},
      {"no template", u"/reports", u"box_Report", u"", 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    report->builds.clear();
    events.seen.clear();
    bridge.reportFolder = c.reportFolder;
    // The options belong to the wrapper and live on from case to case, so each pass sets every
    // field it depends on.
    ReportOptions* options = assembly->GetReportOptions();
    options->OutputFolder = u"/out";
    options->OutputFileName = c.fileName;
    options->TemplateName = c.templateName;
    options->ReportFormat = c.format;
    bridge.messages.clear();
    assembly->PublishReport(3.0, true);
    // Both events are expected in the refused cases too, so a listener that began something on the
    // first can count on the second to end it.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"starting", "finished"})) << c.what;
    // Nothing written is said, never passed over in silence.
    EXPECT_EQ(bridge.messages.size(), c.templatePath ? 0u : 1u) << c.what;
    if (!c.templatePath) {
      EXPECT_TRUE(report->builds.empty()) << c.what;
      continue;
    }
    // An assert, because the reference to the first build below needs one to exist.
    ASSERT_EQ(report->builds.size(), 1u) << c.what;
    const RecordingCostReport::Build& build = report->builds[0];
    EXPECT_EQ(build.templatePath, c.templatePath) << c.what;
    EXPECT_EQ(build.outputPath, c.outputPath) << c.what;
    EXPECT_EQ(build.word, c.format == 0) << c.what;
    EXPECT_EQ(build.quantity, 3.0) << c.what;
    EXPECT_TRUE(build.hidden) << c.what;
  }
  EXPECT_EQ(report->owner, assembly);
  EXPECT_EQ(report->resources, bridge.engineResources);
  // The subscriptions hold the address of a local object, while the wrapper lives until TearDown.
  // They are removed with the same object and method pairs before that local goes away.
  assembly->ReportStarting -= std::make_pair(&events, &Events::Starting);
  assembly->ReportFinished -= std::make_pair(&events, &Events::Finished);
}

// A report of an assembly never costed would print every figure as 0.00: it is refused with a message.
TEST_F(AssemblyDocReports, AnAssemblyNeverCostedIsNotReportedAndTheUserIsTold) {
  Open(ArtAssembly(u"/virtual/box.mrvasm"));
  // No configuration is adopted here, while folder, file name and template are all filled in
  // below. The missing price is then the one reason left for a refusal.
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  bridge.reportFolder = u"/reports";
  ReportOptions* options = assembly->GetReportOptions();
  options->OutputFolder = u"/out";
  options->OutputFileName = u"box_Report";
  options->TemplateName = u"CostingReport_Assembly.dot";
  assembly->PublishReport(0.0, true);
  EXPECT_TRUE(report->builds.empty());
  const CString text = mvuLoadString(bridge.engineResources, 3764);
  // Without this check a string that failed to load would be compared with an equally empty
  // message, and the test would pass without proving anything.
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_EQ(bridge.messages, (std::vector<CString>{text}));
}

TEST_F(AssemblyDocReports, ReportOptionsKeepAnExistingFolderAndPublishWhatTheDialogAccepts) {
  Open(ArtAssembly(u"/virtual/box.mrvasm"));
  Weldment::AssemblyDoc* assembly = MakeCostedAssembly();
  bridge.reportFolder = u"/reports";
  struct Asked {
    CString fileName, documentPath, kind;
  };
  std::vector<Asked> asked;
  // Captured by reference below, so the loop changes the asker's answer for each case without
  // installing it again.
  bool accept = true;
  // Stands in for the dialog: it notes what it was offered and returns true for accepted or false
  // for cancelled. It refers to locals of this test, and TearDown removes it.
  Weldment::AssemblyDoc::SetReportOptionsAsker(
      [&](ReportOptions&, const CString& fileName, const CString& documentPath, const CString& kind) {
        asked.push_back({fileName, documentPath, kind});
        return accept;
      });
  const CString existing = CString::FromUtf8(folder);
  // An existing folder is kept and gains a trailing separator; a missing or empty one gives way to
  // the folder of the document, so "/virtual/box.mrvasm" yields "/virtual/". The offered name
  // carries the extension of the format, .docx for 0 and .xlsx for 1.
  struct Case {
    const char* what;
    CString folder;
    int format;
    int showOnPublish;
    bool accept;
    CString expectedFolder;
    const char16_t* offered;
  } cases[] = {
      {"an existing folder is kept", existing, 0, 1, true, existing + u"/", u"box_Report.docx"},
      {"a folder that is gone", u"/no/such/folder", 1, 0, true, u"/virtual/", u"box_Report.xlsx"},
      {"no folder yet", u"", 0, 1, true, u"/virtual/", u"box_Report.docx"},
      {"cancelled", existing, 0, 1, false, existing + u"/", u"box_Report.docx"},
  };
  for (const Case& c : cases) {
    asked.clear();
    report->builds.clear();
    accept = c.accept;
    ReportOptions* options = assembly->GetReportOptions();
    options->OutputFolder = c.folder;
    // A leftover name that must not survive: the expected "box_Report" comes from the document,
    // and it is stored without the extension that the dialog is shown.
    options->OutputFileName = u"old";
    options->TemplateName = u"CostingReport_Assembly.dot";
    options->ReportFormat = c.format;
    options->showReportOnPublish = c.showOnPublish;
    options->quoteText[0] = u"Q-1";  // keeps the stored options out of it
    assembly->ShowReportOptions(5.0);
    // Checked for the cancelled case as well. The corrected folder and the proposed name stay in
    // the options even when the user backs out; only the build is skipped.
    EXPECT_EQ(options->OutputFolder, c.expectedFolder) << c.what;
    EXPECT_EQ(options->OutputFileName, u"box_Report") << c.what;
    ASSERT_EQ(asked.size(), 1u) << c.what;
    EXPECT_EQ(asked[0].fileName, c.offered) << c.what;
    EXPECT_EQ(asked[0].documentPath, u"/virtual/box.mrvasm") << c.what;
    EXPECT_EQ(asked[0].kind, u"assembly") << c.what;
    ASSERT_EQ(report->builds.size(), c.accept ? 1u : 0u) << c.what;
    if (!c.accept) continue;
    // Both sides are brought to the form with a trailing separator, so the comparison does not
    // depend on whether GetFolder leaves one.
    EXPECT_EQ(mrv::path::AddTrailingSeparator(mrv::path::GetFolder(report->builds[0].outputPath)), c.expectedFolder)
        << c.what;
    // The flag is turned round on its way to the builder: showReportOnPublish 0 gives a hidden
    // report, 1 a visible one.
    EXPECT_EQ(report->builds[0].hidden, c.showOnPublish == 0) << c.what;
    EXPECT_EQ(report->builds[0].quantity, 5.0) << c.what;
  }
}

TEST_F(AssemblyDocReports, WithoutADialogTheProposedFolderAndNameMakeTheReport) {
  Open(ArtAssembly(u"/virtual/box.mrvasm"));
  Weldment::AssemblyDoc* assembly = MakeCostedAssembly();
  bridge.reportFolder = u"/reports";
  ReportOptions* options = assembly->GetReportOptions();
  // Folder and name are both empty, so each part of the expected path is a proposal: "/virtual/"
  // from the document's path and "box_Report" from its title. The format is left alone, and its
  // default gives the .docx.
  options->OutputFolder = u"";
  options->OutputFileName = u"";
  options->TemplateName = u"CostingReport_Assembly.dot";
  options->quoteText[0] = u"Q-1";
  assembly->ShowReportOptions(5.0);
  ASSERT_EQ(report->builds.size(), 1u);
  EXPECT_EQ(report->builds[0].outputPath, u"/virtual/box_Report.docx");
  EXPECT_TRUE(bridge.messages.empty());
}

// ---- the baseline ----

TEST_F(AssemblyDocReports, SetBaselineKeepsTheConfigurationsFiguresAndTheRowsOfTheWrappersReport) {
  // Installs the static factory through which the manager makes its baseline, so it has to come
  // before SetBaseline. The last line of the test takes it out again for the tests that follow.
  Weldment::RegisterAssemblyBaseline();
  Open(ArtAssembly(u"/virtual/box.mrvasm"));
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  auto owned = std::make_unique<Weldment::AssemblyConfigurationData>(1, assembly);
  // Total and lot size differ, so a baseline that mixed up the two would be noticed.
  owned->SetTotalQuantity(40);
  owned->SetLotSize(8);
  owned->SetMarkUpApplied(false);
  assembly->GetConfigurationManager().Adopt(std::move(owned));
  assembly->GetConfigurationManager().SetCurrent(1);
  // Planted before SetBaseline, which reads the rows from the report while it runs. The same list
  // is compared with the baseline's purchased parts below.
  report->partRows[1] = {Weldment::ComponentCostRow{u"Bolt [M8]", 0, 0.5, 4.0, u"", u"", 8, 1, 1}};
  assembly->SetBaseline();
  // The cast gives null for a missing baseline or one of another type, and the assert stops the
  // test before it is used.
  auto* baseline = dynamic_cast<Weldment::AssemblyBaseline*>(assembly->GetConfigurationManager().GetBaseline());
  ASSERT_TRUE(baseline);
  EXPECT_EQ(baseline->GetTotalQuantity(), 40);
  EXPECT_EQ(baseline->GetLotSize(), 8);
  EXPECT_FALSE(baseline->IsMarkUpApplied());
  EXPECT_EQ(baseline->GetPurchasedPartRows(), report->partRows[1]);
  EXPECT_EQ(report->owner, assembly);
  // The report must be initialised before anything else is asked of it, so the first recorded call
  // is checked.
  EXPECT_EQ(report->calls.front(), "Initialize");
  Weldment::AssemblyConfigurationManager::SetBaselineFactory(nullptr);
}

// ---- pack and go ----

TEST_F(AssemblyDocReports, PackAndGoFilesAreCollectedOverEveryLevelSortedAndOnce) {
  // The parts outlive the wrappers that list them.
  ArtPart block(u"block", {u"/t/shop.mrvctm"}, {u"/s/bar.mrvprt"});
  ArtPart bracket(u"bracket", {u"/t/sheet.mrvcts", u"/t/shop.mrvctm"}, {u"/s/plate.mrvprt"}, 2);
  // Mode 1 marks the part whose template is collected but whose stock file is not.
  ArtPart bolt(u"bolt", {u"/t/bought.mrvctm"}, {u"/s/bought.mrvprt"}, 1);
  ArtPart rotor(u"rotor", {u"/t/shop.mrvctm", u"/t/rotor.mrvctm"}, {u"/s/bar.mrvprt"});
  // Declared before the top assembly, so it is destroyed after it: the top level's configuration
  // keeps a plain pointer to it.
  Weldment::AssemblyDoc sub(nullptr, CComPtr<Morvhost::IComponent>());
  Weldment::AssemblyDoc top(nullptr, CComPtr<Morvhost::IComponent>());
  ArtConfiguration* topConfiguration = ArtAdopt(top);
  ArtConfiguration* subConfiguration = ArtAdopt(sub);
  // The empty path must vanish from the result and not be packed as a file without a name.
  topConfiguration->templates = {u"/t/gearbox.mrvctc", u""};
  subConfiguration->templates = {u"/t/motor.mrvctc"};
  topConfiguration->partWrappers = {&block, &bracket, &bolt};
  topConfiguration->subAssemblies = {&sub};
  subConfiguration->partWrappers = {&rotor};
  // The top level's list of distinct parts spans both levels, so the rotor of the subassembly is
  // in it.
  topConfiguration->distinctParts = {&block, &bracket, &bolt, &rotor};

  // Nine template entries go in: six from the parts, two from the top level and one from the
  // subassembly. "shop.mrvctm" comes from three parts and counts once, and the empty path is
  // dropped, which leaves the six expected.
  EXPECT_EQ(top.CollectPackTemplateFiles(),
            (std::list<CString>{u"/t/bought.mrvctm", u"/t/gearbox.mrvctc", u"/t/motor.mrvctc", u"/t/rotor.mrvctm",
                                u"/t/sheet.mrvcts", u"/t/shop.mrvctm"}));
  // A bought part's stock is none of the supplier's business.
  EXPECT_EQ(top.CollectStockModelFiles(), (std::list<CString>{u"/s/bar.mrvprt", u"/s/plate.mrvprt"}));

  // An assembly without any configuration gives empty lists and does not fail.
  Weldment::AssemblyDoc empty(nullptr, CComPtr<Morvhost::IComponent>());
  EXPECT_TRUE(empty.CollectPackTemplateFiles().empty());
  EXPECT_TRUE(empty.CollectStockModelFiles().empty());
}

TEST_F(AssemblyDocReports, PackAndGoOfTheGearboxSampleZipsItsDocumentsTemplatesReportAndStockFiles) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  // Needed before the path is built, since a std::string must not be made from a null pointer.
  ASSERT_TRUE(source);
  std::string error;
  document = app->OpenDocument(
      CString::FromUtf8(std::string(source) + "/resources/samples/gearbox-assembly.mrvasm"), error);
  ASSERT_TRUE(document) << error;
  // MakeAssembly attaches the wrapper to this member, so it has to point to the opened sample
  // before that call.
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  addin->active = model;
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  project->SetCurrentDocument(assembly);

  // Not saved yet: a warning and nothing else.
  CString warning;
  // The answer is queued before the call that opens the box, because a modal call does not return
  // until it has been answered.
  ModalRunner::Expect([&](ModalContext& box) {
    warning = box.Record().text;
    box.Answer(IDOK);
  });
  assembly->PackAndGo();
  EXPECT_EQ(warning, mvuLoadString(enginetest::EngineResources(), 3615));

  ArtConfiguration* configuration = ArtAdopt(*assembly);
  // These files are really written, since the archive has to read them. The shop template is
  // written for both parts under one name and must end up in the zip once.
  configuration->templates = {Write("gearbox.mrvctc")};
  ArtPart block(u"Block-1", {Write("shop.mrvctm")}, {Write("bar-stock.mrvprt")});
  ArtPart bracket(u"Bracket-1", {Write("sheet.mrvcts"), Write("shop.mrvctm")}, {}, 1);
  configuration->partWrappers = {&block, &bracket};
  configuration->distinctParts = {&block, &bracket};
  // The wrapper learns of the save through the document's event. Had it not, the next PackAndGo
  // would only warn again, so the assert stops the test here.
  document->Raise(9);
  ASSERT_TRUE(assembly->IsSaved());
  ReportOptions* options = assembly->GetReportOptions();
  options->OutputFolder = CString::FromUtf8(folder);
  options->OutputFileName = u"gearbox_Report";
  // The report has to lie exactly where the options point, as folder, name and .docx together form
  // the extra file that the dialog proposes.
  Write("gearbox_Report.docx");

  const std::string out = folder + "/out";
  std::filesystem::create_directories(out);
  CString proposed, proposedExtra;
  ModalRunner::Expect([&](ModalContext& dialog) {
    // The proposals are read before the fields are overwritten, and the OK click comes last
    // because it ends the dialog.
    proposed = dialog.ItemText(PackAndGoDialog::kNameEdit);
    proposedExtra = dialog.ItemText(PackAndGoDialog::kExtraFileEdit);
    dialog.SetItemText(PackAndGoDialog::kFolderEdit, CString::FromUtf8(out));
    dialog.SetItemText(PackAndGoDialog::kNameEdit, u"supplier");
    dialog.Click(PackAndGoDialog::kExtraFileCheck);
    dialog.Click(PackAndGoDialog::kOkButton);
  });
  assembly->PackAndGo();
  // The proposal is the document's title alone, which the dialog's own check accepts.
  EXPECT_EQ(proposed, u"gearbox-assembly.zip");
  EXPECT_EQ(proposedExtra, CString::FromUtf8(folder + "/gearbox_Report.docx"));
  std::vector<CString> entries;
  ASSERT_TRUE(mrv::PasswordZip().ListEntries(CString::FromUtf8(out + "/supplier.zip"), entries));
  // Sorted because the order inside the archive is not what is tested. The ten names are the
  // assembly, its four part documents, the four template and stock files written above and the
  // report, all without folders.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<CString>{u"bar-stock.mrvprt", u"gearbox-assembly.mrvasm", u"gearbox.mrvctc",
                                           u"gearbox_Report.docx", u"machined-block.mrvprt", u"plastic-cover.mrvprt",
                                           u"sheet-metal-bracket.mrvprt", u"sheet.mrvcts", u"shop.mrvctm",
                                           u"turned-shaft.mrvprt"}));

  // An archive that cannot be written: the failure is told and nothing is left in the folder.
  std::filesystem::create_directories(out + "/taken.zip");
  CString failure;
  // A folder already bears the archive's name, so the zip cannot be created there. Two answers are
  // queued in the order in which the windows open, first the dialog and then the failure message.
  ModalRunner::Expect([&](ModalContext& dialog) {
    dialog.SetItemText(PackAndGoDialog::kFolderEdit, CString::FromUtf8(out));
    dialog.SetItemText(PackAndGoDialog::kNameEdit, u"taken");
    dialog.Click(PackAndGoDialog::kOkButton);
  });
  ModalRunner::Expect([&](ModalContext& box) {
    failure = box.Record().text;
    box.Answer(IDOK);
  });
  assembly->PackAndGo();
  EXPECT_EQ(failure, mvuLoadString(enginetest::EngineResources(), 3616));
  std::vector<std::string> left;
  // A partly written or temporary file from the failed attempt would show up as a third name. The
  // "taken.zip" in the list is the folder made above.
  for (const auto& entry : std::filesystem::directory_iterator(out)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"supplier.zip", "taken.zip"}));
  EXPECT_EQ(ModalRunner::Failures(), 0);
  // The configuration points to the two parts, which are locals of this test, so the document is
  // taken out of the project while they still exist.
  project->RemoveDocument(sink);
}


TEST_F(AssemblyDocReports, TheShippedDialogAskedForTheGearboxSampleListsItsTemplatesAndPublishes) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(source);
  std::string error;
  document = app->OpenDocument(
      CString::FromUtf8(std::string(source) + "/resources/samples/gearbox-assembly.mrvasm"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  addin->active = model;
  Weldment::AssemblyDoc* assembly = MakeCostedAssembly();
  ASSERT_TRUE(Weldment::RegisterReportOptionsDialog());
  std::filesystem::create_directories(folder + "/templates");
  // Three templates of which just one may be offered: the second has another prefix and the third
  // is for parts. The names alone tell them apart, as the contents are the same.
  for (const char* name : {"CostingReport_Assembly.dot", "EcoTrace_Assembly.dot", "CostingReport_Part.dot"})
    std::ofstream(folder + "/templates/" + name) << "template";
  bridge.reportFolder = CString::FromUtf8(folder + "/templates");
  ReportOptions* options = assembly->GetReportOptions();
  options->OutputFolder = CString::FromUtf8(folder);
  options->quoteText[0] = u"Q-1";  // keeps the stored options out of it
  // This number is taken, so the dialog must propose "Report 2" and the existing file is not
  // overwritten.
  Write("gearbox-assembly_Report 1.docx");

  std::vector<CString> offered;
  CString proposed;
  ModalRunner::Expect([&](ModalContext& modal) {
    // The list is read inside the callback because its window exists only while the dialog is
    // open.
    HWND list = modal.Item(Weldment::ReportOptionsDialog::kTemplateList);
    const int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT is not told the size of the buffer, so the names in the list have to stay
      // below 256 characters with their terminator.
      char16_t text[256] = {};
      ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      offered.emplace_back(text);
    }
    proposed = modal.ItemText(Weldment::ReportOptionsDialog::kFileNameEdit);
    // Accepted without choosing a template, so the path checked below also shows that the only
    // entry in the list was already selected.
    modal.Click(IDOK);
  });
  assembly->ShowReportOptions(3.0);
  EXPECT_EQ(offered, std::vector<CString>{u"CostingReport_Assembly.dot"});
  EXPECT_EQ(proposed, CString(u"gearbox-assembly_Report 2"));
  ASSERT_EQ(report->builds.size(), 1u);
  EXPECT_EQ(report->builds[0].templatePath, CString::FromUtf8(folder + "/templates/CostingReport_Assembly.dot"));
  EXPECT_EQ(report->builds[0].outputPath, CString::FromUtf8(folder + "/gearbox-assembly_Report 2.docx"));
  EXPECT_EQ(ModalRunner::Failures(), 0);
  CWnd::DeleteTempMap();  // the host's idle frees the dialog's temporary window objects
  // The factory is static and would otherwise bring up the real dialog in later tests that expect
  // none.
  Weldment::PartDoc::SetReportOptionsDialogFactory(nullptr);
}

}  // namespace assemblyreportstest
