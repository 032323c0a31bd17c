// The part document's report, baseline and costing entry points against a recording report builder and a
// recording report options dialog: the folder the dialog proposes, the names and flags handed to the
// builder (every path cut down to one component inside its folder), the report events, the baseline's
// events, and what reaches the pane.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFakes.h"
#include "MachiningBodyServicesTestSupport.h"
#include "MachiningBodyReportWriter.h"
#include "MultiBodyBaseline.h"
#include "SheetMetalBodyBaseline.h"
#include "SheetMetalPreviewData.h"
#include "SheetMetalReportWriter.h"
#include "PartCostReport.h"
#include "ReportBuilders.h"
#include "ReportFormat.h"
#include "mvuExcelWorkbook.h"

#include "office/Package.h"
#include "OfficeTestSupport.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "base/Path.h"
#include "base/TempFiles.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "AssemblyDoc.h"
#include "ReportOptionsDialog.h"
#include "ui/mfc/ModalRunner.h"
#include "ReportOptionsDialogInterface.h"

namespace part_doc_reports_test {

// The logs are UTF-8 strings, so that expected lines can be written as plain literals.
std::string Text(const CString& text) { return text.ToUtf8(); }

// Every call with its arguments, as one line each.
class RecordingPartReport : public Weldment::PartCostReport {
 public:
  // Builders are made by the factory and handed to the part, so the log lives in the fixture and
  // is still there when a builder is gone.
  explicit RecordingPartReport(std::vector<std::string>& log) : m_log(log) {}
  void InitPartReportTags(HMODULE resources, Weldment::PartInterface* part) override {
    // Pointers are logged as a word when they are set, since their values change from run to run.
    m_log.push_back(std::string("init") + (resources ? " resources" : "") + (part ? " part" : ""));
  }
  bool CreateReport(const CString& templatePath, const CString& outputPath, double value, bool quiet, bool word,
                    bool showDetailed) override {
    // std::to_string prints six decimals, so a value of 2.5 is expected as "2.500000". The last
    // two words always appear in one of two forms, which makes a flag that was not set visible
    // too.
    m_log.push_back("create " + Text(templatePath) + " | " + Text(outputPath) + " | " + std::to_string(value) +
                    (quiet ? " quiet" : "") + (word ? " word" : " excel") + (showDetailed ? " detailed" : " hidden"));
    // Success is reported although no file is written, so tests with this builder can check paths
    // but not the output.
    return true;
  }
  bool UpdateMultiBodyReport(const CString& templatePath, const CString& reportPath, double value) override {
    m_log.push_back("update " + Text(templatePath) + " | " + Text(reportPath) + " | " + std::to_string(value));
    return true;
  }
  bool GetReportData() override {
    m_log.push_back("data");
    return true;
  }
  bool SendReport() override {
    m_log.push_back("send");
    return true;
  }

 private:
  std::vector<std::string>& m_log;
};

class RecordingDialog : public Weldment::ReportOptionsDialogInterface {
 public:
  RecordingDialog(std::vector<std::string>& log, bool answer) : m_log(log), m_answer(answer) {}
  void SetDocument(const CString& documentPath, const CString& outputName) override {
    m_log.push_back("document " + Text(documentPath) + " | " + Text(outputName));
  }
  void SetDocumentKind(const CString& kind, bool sheetMetal) override {
    m_log.push_back("kind " + Text(kind) + (sheetMetal ? " sheet metal" : ""));
  }
  bool Run() override {
    // The options are left alone, so what a test finds in them after an OK is what the part
    // proposed before running the dialog.
    m_log.push_back("run");
    return m_answer;
  }

 private:
  std::vector<std::string>& m_log;
  bool m_answer;
};

// Records what the part asks of the pane, with the page it names.
class RecordingPane : public FakePane {
 public:
  std::vector<std::string> calls;
  // One answer for all five calls; a test sets it to false to see whether the pane's refusal
  // reaches the caller.
  bool answer = true;
  bool ApplyCostingTemplate(const CString& path, int page) override {
    calls.push_back("template " + Text(path) + " page " + std::to_string(page));
    return answer;
  }
  bool ApplyTotalQuantity(int count, int page) override {
    calls.push_back("quantity " + std::to_string(count) + " page " + std::to_string(page));
    return answer;
  }
  bool ApplyLotSize(int count, int page) override {
    calls.push_back("lot " + std::to_string(count) + " page " + std::to_string(page));
    return answer;
  }
  bool ApplyMarkUpType(int type, int page) override {
    calls.push_back("markup type " + std::to_string(type) + " page " + std::to_string(page));
    return answer;
  }
  bool ApplyMarkUpPercent(double value, int page) override {
    calls.push_back("markup " + std::to_string(value) + " page " + std::to_string(page));
    return answer;
  }
};

// The part with the template's show-detailed answer within a test's reach.
class ReportPart : public Weldment::PartDoc {
 public:
  using Weldment::PartDoc::PartDoc;
  // Empty leaves the part's own answer; a value replaces it.
  std::optional<bool> detailed;
  void GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool* showDetails) override {
    // The base runs first because it also fills the currency and units; only the details flag is
    // then replaced, and only when the caller asked for it by passing a pointer.
    PartDoc::GetTemplateCurrencyInfo(currency, units, showDetails);
    if (detailed && showDetails) *showDetails = *detailed;
  }
};

class PartDocReports : public machining_services_test::Fixture {
 protected:
  void SetUp() override {
    // The base fixture comes first: the folder and the bridge used below are its own.
    Fixture::SetUp();
    Weldment::PartDoc::SetReportBuilderFactory(
        [this] { return std::make_unique<RecordingPartReport>(builderLog); });
    // The answer is read when a dialog is made, not when the factory is installed, so a test can
    // change dialogAnswer between two calls.
    Weldment::PartDoc::SetReportOptionsDialogFactory([this](Weldment::ReportOptions&, HMODULE) {
      return std::make_unique<RecordingDialog>(dialogLog, dialogAnswer);
    });
    reports = CString::FromUtf8(folder + "/reports");
    std::filesystem::create_directories(folder + "/reports");
    // The bridge supplies the folder in which templates are looked up. It has no trailing
    // separator here, so expected paths also show that the part adds one.
    bridge.reportFolder = reports;
  }
  void TearDown() override {
    // Some tests never open a part, hence the check. The handlers come off before the base
    // teardown, while the part is still there and before this fixture, which they point to, is
    // gone.
    if (reportPart) {
      reportPart->ReportStarting -= std::make_pair(this, &PartDocReports::Started);
      reportPart->ReportFinished -= std::make_pair(this, &PartDocReports::Finished);
      reportPart->BaselineSetting -= std::make_pair(this, &PartDocReports::BaselineStarted);
      reportPart->BaselineSet -= std::make_pair(this, &PartDocReports::BaselineDone);
    }
    // The factories are static and capture this fixture, so they must not stay behind for the next
    // test.
    Weldment::PartDoc::SetReportBuilderFactory(nullptr);
    Weldment::PartDoc::SetReportOptionsDialogFactory(nullptr);
    // What RegisterReportBuilders installs for the process goes too, so that the tests after this one, in
    // whatever order they run, find none of it.
    Weldment::MultiBodySnapshotSource::Install(nullptr);
    Weldment::AssemblyDoc::SetCostReportFactory(nullptr);
    Weldment::SheetMetalBodyBaseline::InstallMaker(nullptr);
    Weldment::SetSheetMetalPreviewDataCreator({});
    Weldment::MachiningBodyReportWriter::SetCurrent(nullptr);
    Weldment::SheetMetalReportWriter::SetCurrent(nullptr);
    Weldment::SetGeneralCostReportFactory({});
    Fixture::TearDown();
  }

  // The part of the builder's bodies, saved as `name` in the test folder when a name is given; loaded
  // only when asked.
  ReportPart* OpenReportPart(const host::TestModelBuilder& builder, const char* name, bool load = true) {
    Open(builder.Part());
    // Saved before the part is created, so that the part finds its path from the start. The
    // proposed folder and the report name, such as "bracket_Report", are taken from it.
    if (name) {
      std::string error;
      EXPECT_TRUE(document->SaveTo(CString::FromUtf8(folder + "/" + name), error)) << error;
    }
    sink = addin->AddPart(model);
    project->SetDataLoaded(true);
    reportPart = new ReportPart(sink, nullptr);
    // The same object under two types: the base fixture works with part, while the tests and the
    // teardown here need the derived one.
    part = reportPart;
    project->AddDocument(sink, part);
    // Without this step the part has no current configuration, which is the state the baseline
    // test begins with.
    if (load) {
      part->Load();
      part->ReactivateConfiguration();
    }
    // Subscribed after loading, so the events list starts empty and holds what the test itself
    // sets off.
    reportPart->ReportStarting += std::make_pair(this, &PartDocReports::Started);
    reportPart->ReportFinished += std::make_pair(this, &PartDocReports::Finished);
    reportPart->BaselineSetting += std::make_pair(this, &PartDocReports::BaselineStarted);
    reportPart->BaselineSet += std::make_pair(this, &PartDocReports::BaselineDone);
    return reportPart;
  }
  // An empty name gives the test folder with its trailing slash, the form in which the part stores
  // an output folder.
  CString InFolder(const std::string& name) const { return CString::FromUtf8(folder + "/" + name); }

  void Started(Weldment::ModelInterface*) { events.push_back("started"); }
  void Finished(Weldment::ModelInterface*) { events.push_back("finished"); }
  void BaselineStarted(Weldment::PartInterface*) { events.push_back("baseline setting"); }
  void BaselineDone(Weldment::PartInterface*) { events.push_back("baseline set"); }

  std::vector<std::string> builderLog;
  std::vector<std::string> dialogLog;
  std::vector<std::string> events;
  bool dialogAnswer = true;
  CString reports;
  ReportPart* reportPart = nullptr;
};

// The order counts in comparisons: a report has to announce its start before its end, and each of
// them once.
const std::vector<std::string> kBothReportEvents = {"started", "finished"};

}  // namespace part_doc_reports_test

using part_doc_reports_test::kBothReportEvents;
using part_doc_reports_test::PartDocReports;
using part_doc_reports_test::ReportPart;

// Every report command proposes its folder so: the folder the user chose while it is there, else the
// document's own, always absolute (a document opened by a relative path is reported beside it).
TEST_F(PartDocReports, TheProposedFolderIsTheChosenOneWhileItExistsElseTheDocumentsFolder) {
  const CString chosen = InFolder("chosen");
  std::filesystem::create_directories(folder + "/chosen");
  // Relative documents are resolved against the current directory, so the expected folder is built
  // from it instead of being written out.
  const CString here = mrv::path::AddTrailingSeparator(mrv::path::FromSystem(std::filesystem::current_path().string()));
  struct Case {
    const char* what;
    CString chosen;
    CString document;
    CString expected;
  };
  // The chosen folder counts only if it is absolute and exists. "C:\Reports\" fails here and the
  // document's "/docs/" is proposed. "D:\work\bracket.mrvprt" gets forward slashes and, not being
  // absolute here, is placed under the current directory as "D:/work/". A document without any
  // path gives "/".
  const Case cases[] = {
      {"an existing folder the user chose", chosen, u"/docs/bracket.mrvprt", chosen + u"/"},
      {"a folder that has gone", InFolder("gone/"), u"/docs/bracket.mrvprt", u"/docs/"},
      {"a folder kept from another system", u"C:\\Reports\\", u"/docs/bracket.mrvprt", u"/docs/"},
      {"a relative folder", u"chosen", u"/docs/bracket.mrvprt", u"/docs/"},
      {"no folder yet", u"", u"/docs/bracket.mrvprt", u"/docs/"},
      {"a document stored with backslashes", u"", u"D:\\work\\bracket.mrvprt", here + u"D:/work/"},
      {"a document at the root", u"", u"/bracket.mrvprt", u"/"},
      {"a document opened by a relative path", u"", u"rel/bracket.mrvprt", here + u"rel/"},
      {"a document without a folder", u"", u"bracket.mrvprt", here},
      {"a document never saved", u"", u"", u"/"},
  };
  for (const Case& c : cases) EXPECT_EQ(Weldment::ProposeReportFolder(c.chosen, c.document), c.expected) << c.what;
}

TEST_F(PartDocReports, TheOptionsDialogProposesTheNamesAndItsOkPublishesThePartReport) {
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(2), "bracket.mrvprt");
  ASSERT_EQ(doc->GetActiveBody(), nullptr);
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  options.TemplateName = u"PartReport.dot";
  // Format 1 is the workbook and gives ".xlsx"; format 0 further down gives ".docx".
  options.ReportFormat = 1;
  // Not showing the report afterwards is what reaches the builder as "quiet".
  options.showReportOnPublish = 0;

  doc->ShowReportOptions(2.5);
  EXPECT_EQ(options.OutputFolder, InFolder(""));
  // The options keep the name without an extension, while the dialog is given the name with the
  // one that fits the format.
  EXPECT_EQ(options.OutputFileName, CString(u"bracket_Report"));
  EXPECT_EQ(dialogLog, (std::vector<std::string>{"document " + folder + "/bracket.mrvprt | bracket_Report.xlsx",
                                                 "kind multibody", "run"}));
  // The builder is initialised before it creates, and the 2.5 passed to the command arrives
  // unchanged.
  EXPECT_EQ(builderLog, (std::vector<std::string>{
                            "init resources part",
                            "create " + folder + "/reports/PartReport.dot | " + folder +
                                "/bracket_Report.xlsx | 2.500000 quiet excel detailed"}));
  EXPECT_EQ(events, kBothReportEvents);

  // A folder the user chose and that is there stays; a cancelled dialog publishes nothing.
  std::filesystem::create_directories(folder + "/quotes");
  // Given without a trailing separator; the check below expects it to come back with one, and not
  // to be replaced by the document's folder.
  options.OutputFolder = InFolder("quotes");
  options.ReportFormat = 0;
  dialogAnswer = false;
  dialogLog.clear();
  builderLog.clear();
  events.clear();
  doc->ShowReportOptions(2.5);
  EXPECT_EQ(options.OutputFolder, InFolder("quotes/"));
  // The proposal is made before the dialog runs, so its first line is logged even though the
  // answer is a cancel.
  EXPECT_EQ(dialogLog.front(), "document " + folder + "/bracket.mrvprt | bracket_Report.docx");
  EXPECT_TRUE(builderLog.empty());
  EXPECT_TRUE(events.empty());
}

// The dashboard's first report: no dialog to ask, no folder chosen yet.
TEST_F(PartDocReports, WithoutADialogTheProposedFolderAndNameMakeTheReport) {
  // Undoes what SetUp installed, so the part has nobody to ask and must go on with its own
  // proposal.
  Weldment::PartDoc::SetReportOptionsDialogFactory(nullptr);
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(2), "bracket.mrvprt");
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  // Both are emptied so that the path checked below can come from the proposal alone.
  options.OutputFolder = u"";
  options.OutputFileName = u"";
  options.TemplateName = u"PartReport.dot";
  options.ReportFormat = 0;
  // With the report to be shown, the expected line has no "quiet", unlike in the test before.
  options.showReportOnPublish = 1;
  doc->ShowReportOptions(2.5);
  std::vector<std::string> creates;
  // Keeps the create lines and leaves out the others, such as the initialisation.
  for (const std::string& line : builderLog)
    if (line.rfind("create", 0) == 0) creates.push_back(line);
  EXPECT_EQ(creates, std::vector<std::string>{"create " + folder + "/reports/PartReport.dot | " + folder +
                                              "/bracket_Report.docx | 2.500000 word detailed"});
  EXPECT_TRUE(bridge.messages.empty());
}

// Without a dialog the template it would offer first stands too: the first of the report folder's files of
// the format whose name holds the document's kind; a template of the part's own that is still there is kept.
TEST_F(PartDocReports, WithoutADialogTheTemplateTheDialogOffersFirstMakesTheReport) {
  Weldment::PartDoc::SetReportOptionsDialogFactory(nullptr);
  // The content does not matter to the recording builder; what counts is the name and the
  // extension. The copy sorts after the original, so taking the wrong one of the two would be
  // noticed.
  for (const char* name : {"CostingReport_Machining.dot", "CostingReport_MultiBody.dot", "CostingReport_MultiBody.xlt",
                           "CostingReport_MultiBodyCopy.dot", "Other.dot"})
    std::ofstream(folder + "/reports/" + name) << "template";
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(2), "frame.mrvprt");
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  // With no name, format 0 passes over the machining file and takes the first multibody ".dot",
  // and format 1 takes the ".xlt". A name whose file is missing is treated like no name.
  // "Other.dot" does not hold the kind, but it exists and therefore stays.
  struct Case {
    const char* templateName;
    int format;
    const char* used;
  } cases[] = {
      {"", 0, "CostingReport_MultiBody.dot"},
      {"Missing.dot", 0, "CostingReport_MultiBody.dot"},
      {"", 1, "CostingReport_MultiBody.xlt"},
      {"Other.dot", 0, "Other.dot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    builderLog.clear();
    options.TemplateName = CString::FromUtf8(c.templateName);
    options.ReportFormat = c.format;
    doc->ShowReportOptions(1.0);
    // Stops before back() is called on an empty log.
    ASSERT_FALSE(builderLog.empty());
    // Compares the beginning of the line up to the separator after the template. Because of that
    // separator "CostingReport_MultiBodyCopy.dot" would not pass for
    // "CostingReport_MultiBody.dot".
    EXPECT_EQ(builderLog.back().rfind("create " + folder + "/reports/" + c.used + " | ", 0), 0u) << builderLog.back();
  }
  EXPECT_TRUE(bridge.messages.empty());
}

TEST_F(PartDocReports, AReportThatCannotBeWrittenIsSaid) {
  ReportPart* doc = OpenReportPart(configtest::Blocks(1), "bracket.mrvprt");
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  // In each row exactly one of the four fields is empty, so the message can be put down to that
  // field.
  struct Case {
    const char* what;
    CString reportFolder, outputFolder, fileName, templateName;
  };
  const CString out = InFolder("out/");
  const Case cases[] = {
      {"no report folder", u"", out, u"bracket_Report", u"Part.dot"},
      {"no output folder yet", reports, u"", u"bracket_Report", u"Part.dot"},
      {"no file name", reports, out, u"", u"Part.dot"},
      {"no template", reports, out, u"bracket_Report", u""},
  };
  for (const Case& c : cases) {
    bridge.reportFolder = c.reportFolder;
    // All the options are written again for each row, since the same object keeps the values of
    // the row before.
    options.OutputFolder = c.outputFolder;
    options.OutputFileName = c.fileName;
    options.TemplateName = c.templateName;
    builderLog.clear();
    bridge.messages.clear();
    doc->PublishReport(1.0, false);
    // Exactly one message: the user is told, and not twice for one report. The builder may have
    // been initialised, but it must not have been asked to create.
    EXPECT_EQ(bridge.messages.size(), 1u) << c.what;
    for (const std::string& line : builderLog) EXPECT_NE(line.rfind("create", 0), 0u) << c.what;
  }
}

// A multibody part is reported by the part report, whichever of its bodies is active.
TEST_F(PartDocReports, AMultibodyPartGetsThePartReportWhicheverBodyIsActive) {
  Weldment::PartDoc* frame = OpenReportPart(configtest::Blocks(2), "frame.mrvprt");
  Weldment::ConfigurationData* configuration = frame->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  // One of the two bodies is made active, which for a part of a single body would lead to that
  // body's own report.
  configuration->SetActiveBody(configtest::NthBody(*configuration, 0));
  frame->GetReportOptions()->TemplateName = u"PartReport.dot";
  frame->ShowReportOptions(1.0);
  // The three lines are document, kind and run, in this order; checking the count first makes the
  // access by index valid.
  ASSERT_EQ(dialogLog.size(), 3u);
  EXPECT_EQ(dialogLog[1], "kind multibody");
  ASSERT_FALSE(builderLog.empty()) << "the part's builder writes the report";
  EXPECT_EQ(builderLog.back().rfind("create", 0), 0u) << builderLog.back();
}

// A part costed as one body reports as that body, of its kind.
TEST_F(PartDocReports, TheDialogIsToldTheKindOfTheOneBody) {
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(1), "bracket.mrvprt");
  Weldment::ConfigurationData* configuration = doc->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  // Makes sure of the precondition, since a part that did not count as a single body would be
  // reported as "multibody".
  ASSERT_TRUE(doc->IsSingleBody());
  configtest::ConfigTestBody* body = configtest::NthBody(*configuration, 0);
  ASSERT_TRUE(body);
  configuration->SetActiveBody(body);
  // Category and type together decide what the dialog hears. Category 1 gives "machining";
  // category 0 gives "sheetmetal", and there the type alone decides the flag, logged as " sheet
  // metal", which is set for 1 and not for 0.
  struct Case {
    int32_t category;
    int32_t type;
    const char* kind;
  };
  for (const Case& c : {Case{1, 1, "kind machining"}, Case{0, 1, "kind sheetmetal sheet metal"},
                        Case{0, 0, "kind sheetmetal"}}) {
    // The body is changed in place and not costed again, so the kind has to be read from it each
    // time the dialog is prepared.
    body->category = c.category;
    body->costingKind = c.type;
    dialogLog.clear();
    builderLog.clear();
    doc->ShowReportOptions(1.0);
    ASSERT_EQ(dialogLog.size(), 3u);
    EXPECT_EQ(dialogLog[1], c.kind);
    // The body publishes its own report: the part's builder is not asked.
    EXPECT_TRUE(builderLog.empty()) << c.kind;
  }
}

TEST_F(PartDocReports, PublishingHandsTheBuilderOneNameInsideTheOutputFolderAndTheTemplatesFlags) {
  ReportPart* doc = OpenReportPart(configtest::Blocks(1), "bracket.mrvprt");
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  // This folder is never created here; the recording builder writes nothing, so only the path
  // handed to it is tested.
  const std::string out = folder + "/out";
  const std::string tmpl = folder + "/reports/";
  struct Case {
    const char* what;
    CString reportFolder;
    CString outputFolder;
    CString fileName;
    CString templateName;
    int format;
    // Empty means the template's own answer, which these rows expect as "detailed"; false is put
    // in its place by the part's override.
    std::optional<bool> detailed;
    std::string expected;  // "" when nothing is made
  };
  const CString outFolder = CString::FromUtf8(out + "/");
  // Slashes in a name become underscores and leading dots go, so "../../etc/passwd" ends as
  // "_.._etc_passwd" in the output folder. Of ".." nothing is left, and no report is made. From
  // "quote.v2.docx" just the last extension is replaced, giving "quote.v2.xlsx". A relative output
  // folder is refused.
  const Case cases[] = {
      {"Word", reports, outFolder, u"bracket_Report", u"Part.dot", 0, {},
       "create " + tmpl + "Part.dot | " + out + "/bracket_Report.docx | 1.000000 word detailed"},
      {"Excel, the name's extension replaced", reports, outFolder, u"quote.v2.docx", u"Part.xlt", 1, {},
       "create " + tmpl + "Part.xlt | " + out + "/quote.v2.xlsx | 1.000000 excel detailed"},
      {"another format gets no extension", reports, outFolder, u"bracket", u"Part.dot", 2, {},
       "create " + tmpl + "Part.dot | " + out + "/bracket | 1.000000 excel detailed"},
      {"details hidden by the template", reports, outFolder, u"bracket", u"Part.dot", 0, false,
       "create " + tmpl + "Part.dot | " + out + "/bracket.docx | 1.000000 word hidden"},
      {"a name climbing out of the folder", reports, outFolder, u"../../etc/passwd", u"Part.dot", 0, {},
       "create " + tmpl + "Part.dot | " + out + "/_.._etc_passwd.docx | 1.000000 word detailed"},
      {"a template name climbing out of the report folder", reports, outFolder, u"bracket", u"../../x.dot", 0, {},
       "create " + tmpl + "_.._x.dot | " + out + "/bracket.docx | 1.000000 word detailed"},
      {"no report folder", u"", outFolder, u"bracket", u"Part.dot", 0, {}, ""},
      {"no file name", reports, outFolder, u"", u"Part.dot", 0, {}, ""},
      {"a file name of parent folders only", reports, outFolder, u"..", u"Part.dot", 0, {}, ""},
      {"a relative output folder", reports, u"out/", u"bracket", u"Part.dot", 0, {}, ""},
  };
  for (const Case& c : cases) {
    bridge.reportFolder = c.reportFolder;
    options.OutputFolder = c.outputFolder;
    options.OutputFileName = c.fileName;
    options.TemplateName = c.templateName;
    options.ReportFormat = c.format;
    // Set for each row, so that the false of one row does not reach the next.
    doc->detailed = c.detailed;
    builderLog.clear();
    events.clear();
    doc->PublishReport(1.0, false);
    // Both events come even when nothing is made, so a listener that reacts to the start can count
    // on the end.
    EXPECT_EQ(events, kBothReportEvents) << c.what;
    std::vector<std::string> creates;
    for (const std::string& line : builderLog)
      if (line.rfind("create", 0) == 0) creates.push_back(line);
    // An empty expectation means that no create line may exist; otherwise there must be exactly
    // one, equal to the expected text.
    if (c.expected.empty())
      EXPECT_TRUE(creates.empty()) << c.what;
    else
      EXPECT_EQ(creates, std::vector<std::string>{c.expected}) << c.what;
  }
}

// The refresh and mail commands work on the report the options name, the file the generate command wrote.
TEST_F(PartDocReports, TheMultibodyReportIsTheOneTheReportOptionsName) {
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(2), "gear box.mrvprt");
  // Starts with a text so that the check can tell a name that was cleared from one that was never
  // touched.
  CString name = u"stale";
  doc->GetMultibodyReportName(name);
  EXPECT_TRUE(name.IsEmpty()) << "no report named yet";
  // With no report named, the builder is not even initialised, yet both events are raised and the
  // user gets one message.
  doc->PublishMultibodyReport(3.0);
  EXPECT_TRUE(builderLog.empty()) << "nothing to refresh";
  EXPECT_EQ(events, kBothReportEvents);
  EXPECT_EQ(bridge.messages.size(), 1u) << "the user is told";

  doc->GetReportOptions()->OutputFolder = InFolder("");
  // The name holds a space and a number and must come through whole, with just the extension
  // added.
  doc->GetReportOptions()->OutputFileName = u"gear box_Report 1";
  doc->GetMultibodyReportName(name);
  EXPECT_EQ(name, InFolder("gear box_Report 1.docx"));
  EXPECT_EQ(doc->GetMultibodyReportPath(), name);
  // The path is known at this point but the file is not there; having a report depends on the
  // file, not on the options.
  EXPECT_FALSE(doc->HasReport());
  std::ofstream(name.ToUtf8()) << "report";
  EXPECT_TRUE(doc->HasReport());
  events.clear();
  doc->UpdateReport(3.0);
  // The log was still empty before this call, so asking for the name, the path and the report's
  // existence used no builder. The template is the multibody one in the report folder, although
  // the options were given no template name here.
  EXPECT_EQ(builderLog, (std::vector<std::string>{"init resources part",
                                                  "update " + folder + "/reports/CostingReport_MultiBody.dot | " +
                                                      folder + "/gear box_Report 1.docx | 3.000000"}));
  EXPECT_EQ(events, kBothReportEvents);
  EXPECT_TRUE(doc->GetReportData());
  EXPECT_EQ(builderLog.back(), "data");
}

TEST_F(PartDocReports, OnlyAMultibodyTemplateStartsCosting) {
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(1), "bracket.mrvprt");
  auto pane = std::make_shared<part_doc_reports_test::RecordingPane>();
  // The fixture's pane is replaced by the recording one, which the part reaches through the
  // project.
  project->SetPane(pane);
  struct Case {
    const char16_t* path;
    bool started;
  };
  // The extension decides: ".mrvctc" is passed on, while the other two template extensions and a
  // path without one are refused before the pane is asked.
  for (const Case& c : {Case{u"/t/multi.mrvctc", true}, Case{u"/t/machining.mrvctm", false},
                        Case{u"/t/sheet.mrvcts", false}, Case{u"/t/multi", false}}) {
    pane->calls.clear();
    EXPECT_EQ(doc->StartCosting(c.path), c.started) << CString(c.path).ToUtf8();
    EXPECT_EQ(pane->calls.size(), c.started ? 1u : 0u) << CString(c.path).ToUtf8();
  }
  pane->calls.clear();
  // The pane's part page shows the project's current part: another part's values are dropped.
  project->SetCurrentDocument(nullptr);
  EXPECT_FALSE(doc->ApplyTotalQuantity(40));
  EXPECT_FALSE(doc->ApplyLotSize(8));
  EXPECT_FALSE(doc->ApplyMarkUpType(1));
  EXPECT_FALSE(doc->ApplyMarkUpPercent(0.25));
  EXPECT_TRUE(pane->calls.empty());
  project->SetCurrentDocument(doc);
  EXPECT_TRUE(doc->StartCosting(u"/t/multi.mrvctc"));
  EXPECT_TRUE(doc->ApplyTotalQuantity(40));
  EXPECT_TRUE(doc->ApplyLotSize(8));
  EXPECT_TRUE(doc->ApplyMarkUpType(1));
  EXPECT_TRUE(doc->ApplyMarkUpPercent(0.25));
  // All five calls name page 2, the pane's page for the part, and arrive in the order they were
  // made.
  EXPECT_EQ(pane->calls, (std::vector<std::string>{"template /t/multi.mrvctc page 2", "quantity 40 page 2",
                                                   "lot 8 page 2", "markup type 1 page 2", "markup 0.250000 page 2"}));
  // The pane's refusal is the part's answer; without a pane nothing is taken.
  pane->answer = false;
  EXPECT_FALSE(doc->StartCosting(u"/t/multi.mrvctc"));
  project->SetPane(nullptr);
  EXPECT_FALSE(doc->StartCosting(u"/t/multi.mrvctc"));
  EXPECT_FALSE(doc->ApplyMarkUpPercent(0.25));
}

TEST_F(PartDocReports, SettingTheBaselineRaisesBothEventsWithOrWithoutAConfigurationAndGivesItsTotal) {
  // Opened without loading, so there is no configuration to take a baseline from.
  Weldment::PartDoc* doc = OpenReportPart(configtest::Blocks(1), "bracket.mrvprt", false);
  ASSERT_EQ(doc->GetCurrentConfiguration(), nullptr);
  doc->SetBaseline();
  // Both events come although no baseline is created, so a listener sees a complete pair in this
  // case as well.
  EXPECT_EQ(events, (std::vector<std::string>{"baseline setting", "baseline set"}));
  EXPECT_EQ(bridge.usage, (std::vector<CString>{u"Set baseline clicked"}));
  EXPECT_EQ(doc->GetBaseline(), nullptr);
  // A value no total could have by chance: it shows that a failed query leaves the caller's
  // variable as it was.
  double total = -7.0;
  EXPECT_FALSE(doc->GetBaselineTotal(total));
  EXPECT_EQ(total, -7.0);

  doc->Load();
  doc->ReactivateConfiguration();
  ASSERT_TRUE(doc->GetCurrentConfiguration());
  events.clear();
  doc->SetBaseline();
  EXPECT_EQ(events, (std::vector<std::string>{"baseline setting", "baseline set"}));
  ASSERT_NE(doc->GetBaseline(), nullptr);
  EXPECT_TRUE(doc->GetBaselineTotal(total));
  // The total handed out is the baseline's own stored one, compared without a tolerance because
  // nothing is computed in between.
  EXPECT_EQ(total, doc->GetBaseline()->GetTotalCost());
  // Deleting returns the part to the state before: no total to give and no baseline object.
  doc->DeleteBaseline();
  EXPECT_FALSE(doc->GetBaselineTotal(total));
  EXPECT_EQ(doc->GetBaseline(), nullptr);
}

namespace part_doc_reports_test {

// The document's text with paragraph, cell and row marks as " | ".
std::string DocumentText(const CString& path) {
  auto document =
      mrv::office::WordDocument::FromPackage(mrv::office::Package::Read(path), mrv::path::GetFileName(path));
  std::string text = document->DebugText().ToUtf8();
  // Each mark becomes a single "|" with no spaces around it. Expected texts such as "Lot size|1|"
  // depend on that.
  for (char& ch : text)
    if (ch == '\r' || ch == '\a' || ch == '\b') ch = '|';
  return text;
}

// Every cell text of the first sheet, row by row.
std::vector<std::string> WorkbookCells(const CString& path) {
  mvuExcelWorkbook book(path, 0);
  std::vector<std::string> cells;
  // A workbook that cannot be opened gives an empty list, which the caller has to check, since a
  // loop over no cells would pass.
  if (!book.ConnectAndOpen()) return cells;
  long rows = 0, columns = 0;
  book.GetUsedRangeSize(rows, columns);
  // Rows and columns are counted from 1, as in Excel, so both ends of the range are included.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) cells.push_back(book.GetCellText(r, c).ToUtf8());
  book.Quit();
  return cells;
}

// The pictures in the private temporary folder, by name.
std::vector<std::string> PrivatePictures() {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that does not exist yet yields no entries instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(mrv::GetPrivateTempFolder().ToUtf8(), error))
    if (entry.path().extension() == ".jpg") names.push_back(entry.path().filename().string());
  // Directory order is not defined, and the lists are compared as a whole.
  std::sort(names.begin(), names.end());
  return names;
}

void PlaceShippedTemplate(const CString& reports, const char* name) {
  // The source tree is found through the environment variable, or else is taken to be the current
  // directory.
  const char* root = std::getenv("MRV_SOURCE_DIR");
  // A template is kept in the source tree as a folder of its parts; here it is packed into one
  // file of the same name in the report folder.
  mrv::office::Package::FromFolder(CString::FromUtf8(std::string(root ? root : ".") + "/resources/reports/" + name))
      .Write(mrv::path::Combine(reports, CString::FromUtf8(name)));
}

}  // namespace part_doc_reports_test

TEST_F(PartDocReports, TheShippedBuilderWritesTheCostedPartsWordAndWorkbookReports) {
  using part_doc_reports_test::DocumentText;
  using part_doc_reports_test::WorkbookCells;
  // Installs the real builders in place of the recording one from SetUp; TearDown removes them
  // again.
  ASSERT_TRUE(Weldment::RegisterReportBuilders());
  ReportPart* doc = OpenReportPart(configtest::Blocks(2), "bracket.mrvprt");
  Weldment::ConfigurationData* configuration = doc->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  configtest::ConfigTestBody* first = configtest::NthBody(*configuration, 0);
  configtest::ConfigTestBody* second = configtest::NthBody(*configuration, 1);
  ASSERT_TRUE(first && second);
  first->material = 10;
  first->manufacturing = 5;
  second->material = 4;
  second->manufacturing = 1;
  configuration->Recalculate(true);
  // The baseline is taken with the first body's material at 10, which is then raised to 30.
  // Baseline and current total therefore differ, and a report that printed the wrong one would not
  // show the expected price.
  doc->SetBaseline();
  ASSERT_NE(doc->GetBaseline(), nullptr);
  first->material = 30;
  configuration->Recalculate(true);
  const double total = configuration->GetTotalCost(false, nullptr);
  ASSERT_GT(total, doc->GetBaseline()->GetTotalCost());

  for (const char* name : {"CostingReport_Part.dot", "CostingReport_Simple_Estimate.dot", "CostingReport_Part.xlt"})
    part_doc_reports_test::PlaceShippedTemplate(reports, name);
  // The workbook template stays byte for byte as it was placed.
  const std::string shippedWorkbook =
      officetest::ReadFile(mrv::path::Combine(reports, u"CostingReport_Part.xlt").ToUtf8());
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  std::filesystem::create_directories(folder + "/out");
  options.OutputFolder = InFolder("out/");
  options.company = u"Acme Frames";
  // Each text has a switch of its own beside it; it is set here so that the text may appear in the
  // report.
  options.publishCompany = 1;
  options.quoteText[0] = u"Q-17";
  options.publishQuote[0] = 1;
  options.quantity[0] = u"25 pcs";
  options.publishQuantity[0] = 1;
  options.quantity[1] = u"many";
  options.publishQuantity[1] = 1;

  struct Case {
    const char* what;
    const char* templateName;
    int format;
    int quote;
    const char* file;
  };
  const Case cases[] = {{"detailed", "CostingReport_Part.dot", 0, 0, "detailed.docx"},
                        {"quote", "CostingReport_Simple_Estimate.dot", 0, 1, "quote.docx"},
                        {"workbook", "CostingReport_Part.xlt", 1, 0, "book.xlsx"}};
  // Formatted by the reports' own function, so the search does not depend on how numbers are
  // written here.
  const std::string price = Weldment::FormatReportNumber(total).ToUtf8();
  // The pictures a report puts into its document go once it is written, not when the session ends.
  const std::vector<std::string> pictures = part_doc_reports_test::PrivatePictures();
  for (const Case& c : cases) {
    options.TemplateName = CString::FromUtf8(c.templateName);
    options.ReportFormat = c.format;
    // The same part and options serve all rows, so every field that differs between them is set
    // anew.
    options.quoteReport = c.quote;
    options.OutputFileName = CString::FromUtf8(c.file);
    doc->PublishReport(0.0, true);
    const CString written = InFolder(std::string("out/") + c.file);
    // A missing file ends the test here, since the readers below need one to open.
    ASSERT_TRUE(std::filesystem::exists(written.ToUtf8())) << c.what;
    EXPECT_EQ(part_doc_reports_test::PrivatePictures(), pictures) << c.what;
    if (c.format == 0) {
      const std::string text = DocumentText(written);
      // No remains of a tag may stand in the finished text.
      EXPECT_EQ(text.find("/>"), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find("Acme Frames"), std::string::npos) << c.what;
      EXPECT_NE(text.find("Q-17"), std::string::npos) << c.what;
      EXPECT_NE(text.find("bracket"), std::string::npos) << c.what;
      EXPECT_NE(text.find(price), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find("25 pcs"), std::string::npos) << c.what;
      EXPECT_NE(text.find("N/A"), std::string::npos) << c.what;
    } else {
      const std::vector<std::string> cells = WorkbookCells(written);
      ASSERT_FALSE(cells.empty());
      // The same check for the workbook, cell by cell, so a failure names the cell.
      for (const std::string& cell : cells) EXPECT_EQ(cell.find("/>"), std::string::npos) << cell;
      EXPECT_NE(std::find(cells.begin(), cells.end(), "Acme Frames"), cells.end());
      EXPECT_NE(std::find(cells.begin(), cells.end(), "N/A"), cells.end());
      EXPECT_NE(std::find(cells.begin(), cells.end(), "25 pcs"), cells.end());
    }
  }
  EXPECT_EQ(officetest::ReadFile(mrv::path::Combine(reports, u"CostingReport_Part.xlt").ToUtf8()), shippedWorkbook);
}

// A figure printed beside another is of the same costing: a part costed as one body prints that body's
// quantity and lot size (its price is worked out for them, not for the configuration's multibody
// defaults), and a breakdown whose markup is the one the price holds, the body's own, so that material,
// manufacturing and markup make the price.
TEST_F(PartDocReports, EachFigureIsOfTheCostingThePriceStandsOn) {
  using part_doc_reports_test::DocumentText;
  ASSERT_TRUE(Weldment::RegisterReportBuilders());
  part_doc_reports_test::PlaceShippedTemplate(reports, "CostingReport_Part.dot");
  ReportPart* doc = OpenReportPart(configtest::Blocks(1), "bracket.mrvprt");
  Weldment::ConfigurationData* configuration = doc->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  ASSERT_TRUE(doc->IsSingleBody());
  // The configuration keeps the multibody defaults; the body (quantity 1) is what is priced.
  configuration->SetTotalQuantity(100);
  configuration->SetLotSize(50);
  configuration->SetMarkUpApplied(false);
  configtest::ConfigTestBody* body = configtest::NthBody(*configuration, 0);
  ASSERT_TRUE(body);
  body->material = 10.0;
  body->manufacturing = 5.0;
  // An amount, not a percentage: material 10, manufacturing 5 and markup 1.5 make the 16.5 checked
  // below.
  body->markup = 1.5;
  body->markupApplied = true;
  configuration->Recalculate(true);
  // Confirms that the price contains the body's markup before the report's figures are compared
  // with it.
  ASSERT_NEAR(configuration->GetTotalCost(false, nullptr), 16.5, 1e-9);
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  options.TemplateName = u"CostingReport_Part.dot";
  options.ReportFormat = 0;
  options.quoteReport = 0;
  options.OutputFolder = InFolder("");
  options.OutputFileName = u"figures";
  doc->PublishReport(0.0, true);
  // The shares searched for are parts of 16.5: 10 is 60.6 percent and printed as 61, 5 is 30.3 and
  // printed as 30, and 1.5 is 9.1 and printed as 9. Together they make 100, which holds only if
  // the markup in the breakdown is the one in the price.
  const std::string text = DocumentText(InFolder("figures.docx"));
  // (The fixture's unit system has no currency symbol.)
  for (const char* shown : {"Total quantity|1|", "Lot size|1|", "Cost per part|16.50 |", "Material|10.00 |61%",
                            "Manufacturing|5.00 |30%", "Markup|1.50|9%"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in " << text;
}

// A multibody report written before the part had a baseline lost its baseline section; the refresh brings the
// section back from the template and fills both sides, and every heading of the report stays.
TEST_F(PartDocReports, RefreshingAMultibodyReportWrittenWithoutABaselineKeepsEverySection) {
  using part_doc_reports_test::DocumentText;
  ASSERT_TRUE(Weldment::RegisterReportBuilders());
  ReportPart* doc = OpenReportPart(configtest::Blocks(2), "frame.mrvprt");
  Weldment::ConfigurationData* configuration = doc->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  configtest::ConfigTestBody* first = configtest::NthBody(*configuration, 0);
  ASSERT_TRUE(first);
  // Only the first body is given costs, 10 and 5, so the part costs 15 when the baseline is taken.
  // The later rise of the material to 30 makes it 35.
  first->material = 10;
  first->manufacturing = 5;
  configuration->Recalculate(true);
  part_doc_reports_test::PlaceShippedTemplate(reports, "CostingReport_MultiBody.dot");
  // The first report has to be written without a baseline, or no section would be missing for the
  // refresh to bring back.
  ASSERT_EQ(doc->GetBaseline(), nullptr);
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  options.TemplateName = u"CostingReport_MultiBody.dot";
  options.ReportFormat = 0;
  options.quoteReport = 0;
  options.OutputFolder = InFolder("");
  options.OutputFileName = u"frame_Report 1";
  // The path comes from the options and must name the very file that publishing writes, because
  // the refresh opens the report by this path.
  const CString report = doc->GetMultibodyReportPath();
  ASSERT_EQ(report, InFolder("frame_Report 1.docx"));
  doc->PublishReport(0.0, true);
  ASSERT_TRUE(std::filesystem::exists(report.ToUtf8()));
  const std::string unrefreshed = DocumentText(report);
  EXPECT_EQ(unrefreshed.find("Baseline"), std::string::npos) << unrefreshed;
  EXPECT_NE(unrefreshed.find("Bodies without cost"), std::string::npos) << unrefreshed;

  doc->SetBaseline();
  ASSERT_NE(doc->GetBaseline(), nullptr);
  first->material = 30;
  configuration->Recalculate(true);
  // Counts the occurrences of a text, moving on by one character after each find.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // Run twice: the first refresh has to bring the section back, the second finds it already there
  // and must not add another.
  for (int run = 0; run < 2; ++run) {
    doc->PublishMultibodyReport(0.0);
    const std::string text = DocumentText(report);
    EXPECT_EQ(text.find("/>"), std::string::npos) << run << ": " << text;
    // The heading divides the text: what stands before it belongs to the current costing, what
    // follows to the baseline.
    size_t baseline = text.find("Baseline");
    ASSERT_NE(baseline, std::string::npos) << run << ": " << text;
    EXPECT_EQ(text.find("Baseline", baseline + 1), std::string::npos) << run << ": one baseline section";
    EXPECT_NE(text.find("Bodies without cost"), std::string::npos) << run << ": " << text;
    EXPECT_NE(text.find("Bodies without cost", baseline), std::string::npos) << run << ": " << text;
    EXPECT_NE(text.find("Cost breakdown", baseline), std::string::npos) << run << ": " << text;
    // Each side has each of its tables once, and its own figures.
    EXPECT_EQ(count(text, "Machined, cast"), 2u) << run << ": " << text;
    EXPECT_EQ(count(text, "Bodies without cost"), 2u) << run << ": " << text;
    // The current side must show 35.00 and the baseline side 15.00; searching each half separately
    // would reveal figures that were swapped or copied over.
    EXPECT_NE(text.substr(0, baseline).find("Cost per part|35.00"), std::string::npos) << run << ": " << text;
    EXPECT_NE(text.find("Cost per part|15.00", baseline), std::string::npos) << run << ": " << text;
  }
  // The refresh may leave a Word application running in the process; it is closed so that later
  // tests do not meet it. There may be none, hence the check.
  if (auto running = mrv::office::WordApplication::GetRunning()) running->Quit();
}

TEST_F(PartDocReports, TheShippedDialogProposesAnUnusedNameAndItsOkPublishesThePartReport) {
  using mrv::mfc::ModalContext;
  using mrv::mfc::ModalRunner;
  // Puts the real dialog in place of the recording one, while the builder stays the recording one
  // from SetUp.
  ASSERT_TRUE(Weldment::RegisterReportOptionsDialog());
  ReportPart* doc = OpenReportPart(configtest::Blocks(2), "bracket.mrvprt");
  // Gives the dialog's template list a file of the part's kind to offer.
  std::ofstream(folder + "/reports/CostingReport_MultiBody.dot") << "template";
  // Takes the number 1, so the first unused name is "bracket_Report 2".
  std::ofstream(folder + "/bracket_Report 1.docx") << "an earlier report";
  Weldment::ReportOptions& options = *doc->GetReportOptions();
  options.showReportOnPublish = 0;

  ModalRunner::Reset();
  CString proposed, offered;
  // Expected before the command is called, because the command does not return until the dialog is
  // closed. The texts are read first, as they can no longer be asked for after the click.
  ModalRunner::Expect([&](ModalContext& modal) {
    proposed = modal.ItemText(Weldment::ReportOptionsDialog::kFileNameEdit);
    offered = modal.ItemText(Weldment::ReportOptionsDialog::kTemplateList);
    modal.Click(IDOK);
  });
  doc->ShowReportOptions(2.5);
  EXPECT_EQ(proposed, CString(u"bracket_Report 2"));
  EXPECT_EQ(offered, CString(u"CostingReport_MultiBody.dot"));
  // On OK the name shown in the dialog is stored in the options, and the builder gets the same
  // name with the extension added.
  EXPECT_EQ(options.OutputFileName, CString(u"bracket_Report 2"));
  EXPECT_EQ(builderLog, (std::vector<std::string>{
                            "init resources part",
                            "create " + folder + "/reports/CostingReport_MultiBody.dot | " + folder +
                                "/bracket_Report 2.docx | 2.500000 quiet word detailed"}));

  // Cancelled: nothing is published and the options keep what the last OK gave them.
  builderLog.clear();
  options.company = u"Kept Ltd";
  // Something is typed before the cancel, so the test would notice a dialog that writes to the
  // options while it is still open.
  ModalRunner::Expect([&](ModalContext& modal) {
    modal.SetItemText(Weldment::ReportOptionsDialog::kCompanyEdit, u"Typed Ltd");
    modal.Cancel();
  });
  doc->ShowReportOptions(2.5);
  EXPECT_TRUE(builderLog.empty());
  EXPECT_EQ(options.company, CString(u"Kept Ltd"));
  // Also counts dialogs that did not go as expected, which the checks on the log could miss.
  EXPECT_EQ(ModalRunner::Failures(), 0);
  // TearDown resets the part's dialog factory but not this one of the assembly, so it is cleared
  // here.
  Weldment::AssemblyDoc::SetReportOptionsAsker(nullptr);
  CWnd::DeleteTempMap();  // the host's idle frees the dialog's temporary window objects
}
