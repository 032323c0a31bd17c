// The machined body's report commands against a recording report builder: the report file beside the
// document (one name component whatever the body is called), the refresh from the machining report
// template with its events, the report as the options ask for it, and the mail: a missing report, the
// mail program, and the mail link handed to a recording handler (or to none).
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "FakeMachiningBody.h"
#include "GeneralCostReport.h"
#include "MachiningBodyReportWriter.h"
#include "MachiningBodyServicesTestSupport.h"
#include "ReportOptions.h"
#include "mvuTextHelpers.h"

namespace machining_body_reports_test {

using machining_services_test::ServicesBody;

// Runs a machined body's report commands while everything around the body records instead of
// acting. The fixture installs a factory, so a general report the body asks for is a recording
// builder that logs into the fixture, and the part's start and finish events land in a second
// list. A test opens a saved part, builds a body on its configuration, names the report in the
// options, runs one command and compares logs, messages and files. The options-driven report goes
// through a separate writer set as current, and the mail link through a shell script named in an
// environment variable.
std::string Text(const CString& text) { return text.ToUtf8(); }

// Logs into a list owned by the fixture, because the factory hands the builder over by unique_ptr
// and a log kept inside it would be gone once the command drops it.
class RecordingBodyReport : public Weldment::GeneralCostReport {
 public:
  // `mailTaken` is read at each mail: whether the mail program takes the report.
  RecordingBodyReport(std::vector<std::string>& log, const bool& mailTaken) : m_log(log), m_mailTaken(mailTaken) {}
  void Init(HMODULE resources, Weldment::BodyInterface* body) override {
    // Notes only whether each pointer was given, so the entry has no addresses and can be compared
    // as text.
    m_log.push_back(std::string("init") + (resources ? " resources" : "") + (body ? " body" : ""));
  }
  bool WriteReport(const CString& templatePath, const CString& reportPath, double value) override {
    // std::to_string prints six decimals, so a value of 1.5 is logged as "1.500000", the form the
    // refresh test expects.
    m_log.push_back("write " + Text(templatePath) + " | " + Text(reportPath) + " | " + std::to_string(value));
    return true;
  }
  bool MailWithAttachment(const CString& reportPath) override {
    m_log.push_back("mail " + Text(reportPath));
    return m_mailTaken;
  }

 private:
  std::vector<std::string>& m_log;
  const bool& m_mailTaken;
};

// The options-driven writer, with the detail flag it is handed.
class DetailWriter : public Weldment::MachiningBodyReportWriter {
 public:
  // One entry per call, in call order, so a comparison with the whole vector checks the number of
  // reports as well as their flags.
  std::vector<bool> detailed;
  bool WriteBodyReport(Weldment::BodyInterface*, const CString&, const CString&, double, bool, bool,
                       bool flag2) override {
    detailed.push_back(flag2);
    return true;
  }
};

class MachiningBodyReports : public machining_services_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The lambda captures the fixture, so TearDown has to clear the factory before the fixture
    // goes away.
    Weldment::SetGeneralCostReportFactory(
        [this] { return std::make_unique<RecordingBodyReport>(builderLog, mailTaken); });
    reports = CString::FromUtf8(folder + "/reports");
    std::filesystem::create_directories(folder + "/reports");
    bridge.reportFolder = reports;
    // The variable belongs to the whole process. An empty optional means it was not set at all,
    // which differs from being set to an empty text.
    if (const char* handler = std::getenv("MRV_MAIL_HANDLER")) savedHandler = handler;
  }
  void TearDown() override {
    // Puts back the earlier value, or removes the variable if there was none, so a script in this
    // test's folder is not picked up by the next test.
    if (savedHandler)
      setenv("MRV_MAIL_HANDLER", savedHandler->c_str(), 1);
    else
      unsetenv("MRV_MAIL_HANDLER");
    // The part is null when a test opened none. The handlers point at this fixture, so they come
    // off while the part can still be reached, before the base class tears down.
    if (part) {
      part->ReportStarting -= std::make_pair(this, &MachiningBodyReports::Started);
      part->ReportFinished -= std::make_pair(this, &MachiningBodyReports::Finished);
    }
    Weldment::SetGeneralCostReportFactory(nullptr);
    Fixture::TearDown();
  }

  // The part, saved as `name` in the test folder when a name is given.
  void OpenSavedPart(const host::TestModelBuilder& builder, const char* name) {
    Open(builder.Part());
    if (name) {
      std::string error;
      EXPECT_TRUE(document->SaveTo(CString::FromUtf8(folder + "/" + name), error)) << error;
    }
    sink = addin->AddPart(model);
    project->SetDataLoaded(true);
    part = new Weldment::PartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    part->Load();
    part->ReactivateConfiguration();
    // Attached after loading and activation, so the list holds only what the report commands raise
    // later.
    part->ReportStarting += std::make_pair(this, &MachiningBodyReports::Started);
    part->ReportFinished += std::make_pair(this, &MachiningBodyReports::Finished);
  }
  CString InFolder(const std::string& name) const { return CString::FromUtf8(folder + "/" + name); }
  // The report options name the report as the options dialog does: the test folder and a name.
  void NameReport(const std::string& name) {
    // The folder carries its trailing separator. The name may come with or without an extension:
    // both "bracket_Report 1" and "bracket_Report 1.docx" lead to the same .docx path.
    part->GetReportOptions()->OutputFolder = CString::FromUtf8(folder + "/");
    part->GetReportOptions()->OutputFileName = CString::FromUtf8(name);
  }
  // A mail handler that writes the arguments it gets into a file; answers that file.
  std::string InstallRecordingHandler() {
    const std::string script = folder + "/mailer.sh";
    const std::string out = folder + "/mail-args.txt";
    // printf puts each argument on a line of its own, so newlines count arguments. The text goes
    // to a ".part" file that is then renamed, so a reader waiting for the final name cannot find
    // it half written.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << ".part'\nmv '" << out << ".part' '"
                          << out << "'\n";
    ::chmod(script.c_str(), 0700);
    setenv("MRV_MAIL_HANDLER", script.c_str(), 1);
    return out;
  }
  // The handler is a separate process and may finish after the command has returned, so this polls
  // 100 times at 50 ms, about 5 seconds. If the file never appears the result is an empty text,
  // and the caller's checks fail instead of hanging.
  static std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Started(Weldment::ModelInterface*) { events.push_back("started"); }
  void Finished(Weldment::ModelInterface*) { events.push_back("finished"); }

  std::vector<std::string> builderLog;
  std::vector<std::string> events;
  bool mailTaken = false;
  CString reports;
  std::optional<std::string> savedHandler;
};

}  // namespace machining_body_reports_test

using machining_body_reports_test::MachiningBodyReports;
using machining_body_reports_test::ServicesBody;

// The update and mail commands work on the report the options name: the file the generate command wrote.
TEST_F(MachiningBodyReports, TheReportIsTheFileTheReportOptionsName) {
  OpenSavedPart(configtest::Blocks(1), "bracket.mrvprt");
  ServicesBody body(Configuration(), IdOf(u"A"));
  EXPECT_TRUE(body.GetReportPath().IsEmpty()) << "the options name no report yet";
  NameReport("bracket_Report 1.docx");
  EXPECT_EQ(body.GetReportPath(), InFolder("bracket_Report 1.docx"));
  EXPECT_FALSE(body.ReportExists());
  // The temporary stream is closed at the end of the statement, so the file is on disk when the
  // next line looks for it.
  std::ofstream(folder + "/bracket_Report 1.docx") << "report";
  EXPECT_TRUE(body.ReportExists());
  // A name never takes the report out of the options' folder.
  NameReport("../up");
  // "../up" has to come out as "_up.docx": one name component inside the folder, with the
  // extension added.
  EXPECT_EQ(body.GetReportPath(), InFolder("_up.docx"));
}

TEST_F(MachiningBodyReports, RefreshingWritesFromTheMachiningTemplateAndAlwaysRaisesBothEvents) {
  OpenSavedPart(configtest::Blocks(1), "bracket.mrvprt");
  ServicesBody body(Configuration(), IdOf(u"A"));
  NameReport("bracket_Report 1");
  // The template is looked up in the bridge's report folder, and exactly one separator is expected
  // whether or not that folder ends with one.
  const std::string written = "write " + folder + "/reports/CostingReport_Machining.dot | " + folder +
                              "/bracket_Report 1.docx | 1.500000";
  struct Case {
    const char* what;
    CString reportFolder;
    bool reportWritten;
    bool writes;
    bool told;
  };
  // The order matters: the report file made for the second case stays on disk, so the case without
  // a report has to come first. The last case shows that a missing report folder writes nothing
  // and gives no message.
  const Case cases[] = {
      {"the report not written yet", reports, false, false, true},
      {"a report folder", reports, true, true, false},
      {"a report folder with its separator", reports + u"/", true, true, false},
      {"no report folder", u"", true, false, false},
  };
  for (const Case& c : cases) {
    bridge.reportFolder = c.reportFolder;
    if (c.reportWritten) std::ofstream(folder + "/bracket_Report 1.docx") << "report";
    // The same body serves all cases, so the recorders are emptied before each run.
    builderLog.clear();
    events.clear();
    bridge.usage.clear();
    bridge.messages.clear();
    body.GenerateReport(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "finished"})) << c.what;
    EXPECT_EQ(bridge.usage, (std::vector<CString>{u"Update Report Clicked"})) << c.what;
    // Compares the last entry only, since the builder may log its init before the write.
    if (c.writes)
      EXPECT_EQ(builderLog.back(), written) << c.what;
    else
      EXPECT_TRUE(builderLog.empty()) << c.what;
    EXPECT_EQ(bridge.messages.size(), c.told ? 1u : 0u) << c.what;
  }
}

TEST_F(MachiningBodyReports, TheOptionsReportShowsDetailsUnlessTheTemplateHidesThem) {
  OpenSavedPart(configtest::Blocks(1), "bracket.mrvprt");
  ServicesBody body(Configuration(), IdOf(u"A"));
  machining_body_reports_test::DetailWriter writer;
  Weldment::MachiningBodyReportWriter::SetCurrent(&writer);
  addin->reportFolder = reports;
  NameReport("bracket");
  body.GenerateReportWithOptions(1.0, false);
  Weldment::machiningtest::TemplateFixture fixture;
  const CString path = InFolder("hiding.mrvctm");
  // The saved template is an SQLite file, so the flag can be switched off with plain SQL.
  fixture.Get()->SaveAs(path, false, true);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.ToUtf8().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE Template SET show_detailed_costing_data = 0;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Opened only after the update is done and the connection closed, so the template is loaded with
  // the changed row.
  std::shared_ptr<TemplateInterface> opened = bridge.manager->OpenTemplate(1, path);
  auto hiding = std::dynamic_pointer_cast<Weldment::MachiningTemplateInterface>(opened);
  ASSERT_TRUE(hiding);
  body.UseTemplate(hiding);
  body.GenerateReportWithOptions(1.0, false);
  body.UseTemplate(nullptr);
  Weldment::MachiningBodyReportWriter::SetCurrent(nullptr);
  // The first run used the body's own template and shows details; the second used the hiding one
  // and does not.
  EXPECT_EQ(writer.detailed, (std::vector<bool>{true, false}));
}

TEST_F(MachiningBodyReports, MailOfAReportNeverWrittenShowsTheMessageAndAnswersFalse) {
  OpenSavedPart(configtest::Blocks(1), "bracket.mrvprt");
  ServicesBody body(Configuration(), IdOf(u"A"));
  const std::string args = InstallRecordingHandler();
  EXPECT_FALSE(body.EmailReport());
  // The expected text is loaded from the same resources the body uses. The check that it is not
  // empty keeps a missing resource from passing as a match.
  const CString message = mvuLoadString(bridge.GetEngineResourceModule(), 3107);
  ASSERT_FALSE(message.IsEmpty());
  EXPECT_EQ(bridge.messages, (std::vector<std::string>{message.ToUtf8()}));
  EXPECT_TRUE(builderLog.empty());
  EXPECT_FALSE(std::filesystem::exists(args));
}

TEST_F(MachiningBodyReports, MailGoesToTheMailProgramElseToAnEncodedMailLink) {
  OpenSavedPart(configtest::Blocks(1), "R&D #1.mrvprt");
  ServicesBody body(Configuration(), IdOf(u"A"));
  // The name holds an ampersand, a hash, an equals sign and spaces, which would each break or
  // split a mail link if left as they are.
  NameReport("R&D #1 = A");
  const CString report = body.GetReportPath();
  ASSERT_EQ(report, InFolder("R&D #1 = A.docx"));
  std::ofstream(report.ToUtf8()) << "report";
  const std::string args = InstallRecordingHandler();

  // The mail program took the report: no link.
  mailTaken = true;
  EXPECT_TRUE(body.EmailReport());
  EXPECT_EQ(builderLog.back(), "mail " + report.ToUtf8());
  EXPECT_FALSE(std::filesystem::exists(args));

  // It did not: the handler gets one argument, the link with the subject encoded.
  mailTaken = false;
  EXPECT_TRUE(body.EmailReport());
  // The resource text needs its <1> placeholder; without it the report's name could not show up in
  // the subject.
  ASSERT_NE(mvuLoadString(bridge.GetEngineResourceModule(), 3051).Find(u"<1>"), -1);
  const std::string link = WaitForFile(args);
  ASSERT_EQ(link.rfind("mailto:?subject=", 0), 0u) << link;
  // "mailto:?subject=" has 16 characters, and the script adds one newline after the argument, so
  // 17 characters are taken off the length.
  const std::string subject = link.substr(16, link.size() - 17);
  // Traced by character: & becomes %26, a space %20, # %23 and = %3D.
  EXPECT_NE(subject.find("R%26D%20%231%20%3D%20A.docx"), std::string::npos) << link;
  // Nothing of the path can add or replace a field of the link.
  EXPECT_EQ(subject.find_first_of("&#?= /"), std::string::npos) << link;
  EXPECT_EQ(std::count(link.begin(), link.end(), '\n'), 1) << "one argument: " << link;
}

TEST_F(MachiningBodyReports, MailAnswersFalseWhenNoHandlerCanBeStarted) {
  OpenSavedPart(configtest::Blocks(1), "bracket.mrvprt");
  ServicesBody body(Configuration(), IdOf(u"A"));
  NameReport("bracket_Report 1");
  // The report exists, so the false answer below can come only from the handler that cannot be
  // started, not from a missing file.
  std::ofstream(body.GetReportPath().ToUtf8()) << "report";
  setenv("MRV_MAIL_HANDLER", (folder + "/no-such-handler").c_str(), 1);
  EXPECT_FALSE(body.EmailReport());
  // Unlike a report that was never written, a handler that fails to start is reported by the
  // return value alone.
  EXPECT_TRUE(bridge.messages.empty());
}
