// The assembly reports' failures: the message each shows (or none), the answer false, the template left
// byte for byte as it was and no word processor or spreadsheet program left running by the run.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyCostReport.h"
#include "AssemblyExcelReport.h"
#include "AssemblyReportTags.h"
#include "AssemblyTestSupport.h"
#include "EngineTestSupport.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "office/ExcelApplication.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "ui/mfc/ModalRunner.h"

#include "OfficeTestSupport.h"
#include "RecordingExcelWorkbook.h"

namespace assemblyreportfailurestest {

using mrv::mfc::ModalRunner;

// Quits the programs at both ends of a case, so one left by an earlier test is not counted against
// this one. The destructor also drops a box expectation that was never met, which would otherwise
// answer a box in the next case.
struct ArfNoPrograms {
  ArfNoPrograms() { Quit(); }
  ~ArfNoPrograms() {
    Quit();
    ModalRunner::Reset();
  }
  static void Quit() {
    if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
    if (auto running = mrv::office::WordApplication::GetRunning()) running->Quit();
  }
};

// The text of the report box the next run shows, if it shows one.
struct ArfShown {
  // Queues an answer for exactly one box after clearing older ones. Pending() is therefore 1 after
  // a run that showed nothing and 0 after one that showed its box. The handler keeps this object's
  // address, so the object must stay in place until the run is over.
  ArfShown() {
    ModalRunner::Reset();
    ModalRunner::Expect([this](mrv::mfc::ModalContext& box) {
      // A dialog of another type is ended too, so the run does not wait on it, but the text stays
      // empty and the message check then fails.
      if (auto* shown = dynamic_cast<mvcMessageBox*>(box.Dialog()))
        for (const CString& line : shown->GetBodyLines()) text += line;
      box.End(0);
    });
  }
  CString text;
};

struct ArfCase {
  const char* what;
  // True runs the Word report, false the workbook report.
  bool word;
  const char* templateName;  // null: an empty path; a name not written: a missing file
  const char* outputName;    // null: an empty path
  UINT message;              // 0: none
};

// The cases fail one stage after the other: an empty path, then a template that does not exist,
// then a good template with no assembly behind the report. The last stage answers false without a
// box.
TEST(AssemblyExcelReport, FailuresShowTheirMessageAnswerFalseAndLeaveNothingRunning) {
  const ArfCase cases[] = {
      {"no template path", false, nullptr, "report.xlsx", 3044},
      {"no such template", false, "missing.xltx", "report.xlsx", 3108},
      {"no assembly to report", false, "assembly.xltx", "report.xlsx", 0},
      {"no output path", true, "assembly.dotx", nullptr, 3044},
      {"no such Word template", true, "missing.dotx", "report.docx", 3108},
      {"no assembly to report in Word", true, "assembly.dotx", "report.docx", 0},
  };
  const HMODULE resources = enginetest::EngineResources();
  for (const ArfCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ArfNoPrograms clean;
    const officetest::TempFolder folder;
    officetest::MakeWorkbook("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>",
                             {"&lt;file_name/&gt;"}, true)
        .Write(folder.Path("assembly.xltx"));
    // Both templates are written in every case, whichever report runs, so the comparison at the
    // end covers the one in use and the other.
    officetest::MakeDocument("<w:p><w:r><w:t>&lt;file_name/&gt;</w:t></w:r></w:p>").Write(folder.Path("assembly.dotx"));
    const std::string workbookBefore = officetest::ReadFile(folder.SystemPath("assembly.xltx"));
    const std::string documentBefore = officetest::ReadFile(folder.SystemPath("assembly.dotx"));
    const CString templatePath = c.templateName ? folder.Path(c.templateName) : CString();
    const CString outputPath = c.outputName ? folder.Path(c.outputName) : CString();

    ArfShown shown;
    bool result = true;
    if (c.word) {
      Weldment::AssemblyCostReport report;
      report.resourceModule = resources;
      result = report.CreateFromTemplate(templatePath, outputPath, 0.0, 1);
    } else {
      Weldment::AssemblyExcelReport report;
      // Empty tag tables are enough, because without an assembly the run ends before a
      // placeholder's value is needed.
      report.Init(nullptr, resources, {}, {});
      result = report.Generate(templatePath, outputPath, 0.0, true);
    }
    EXPECT_FALSE(result);
    // The expectation still waiting means that no box came up.
    if (c.message == 0) {
      EXPECT_EQ(ModalRunner::Pending(), 1u) << "no message";
    } else {
      EXPECT_EQ(ModalRunner::Pending(), 0u);
      // The resource text is trimmed before the search, as blanks at its ends need not survive in
      // the box's lines.
      CString expected = mvuLoadString(resources, c.message);
      EXPECT_NE(shown.text.Find(expected.Trim()), -1) << shown.text.ToUtf8();
      // A template that cannot be opened must also be named by its path, so the user knows which
      // file is meant.
      if (c.message == 3108) {
        EXPECT_NE(shown.text.Find(templatePath), -1) << shown.text.ToUtf8();
      }
    }
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath("assembly.xltx")), workbookBefore);
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath("assembly.dotx")), documentBefore);
    EXPECT_EQ(mrv::office::ExcelApplication::GetRunning(), nullptr);
    // Word is held to less than the spreadsheet program: it may still be running, but with no
    // document open.
    if (auto word = mrv::office::WordApplication::GetRunning()) {
      EXPECT_EQ(word->Documents().Count(), 0);
    }
  }
}

}  // namespace assemblyreportfailurestest

namespace assemblyreportfailurestest {

struct ArfAssembly : assemblytest::QuietAssembly {
  CString& GetName(CString& name) override { return name = u"Gearbox"; }
};

// A text without its spaces and line breaks: the box wraps a message into lines at its spaces.
CString ArfSquashed(CString text) {
  // Both sides of a comparison have to be squashed. A message "not saved" broken after "not" is
  // collected as "notsaved", which matches only once the expected text has lost its space as well.
  for (char16_t blank : {u' ', u'\r', u'\n'}) text.Remove(blank);
  return text;
}

// Replaces just the workbook that Generate works on. The recording workbook notes the steps it is
// asked for and fails those named in the set, while the order under test is still decided by the
// real report.
class ArfRecordedReport : public Weldment::AssemblyExcelReport {
 public:
  // The step list is held by reference so the test can read it after the run; it must outlive the
  // report.
  ArfRecordedReport(std::vector<std::string>& steps, std::set<std::string> failing)
      : m_steps(steps), m_failing(std::move(failing)) {}

 protected:
  std::unique_ptr<mvuExcelWorkbook> MakeWorkbook(const CString& templatePath) override {
    return std::make_unique<enginetest::RecordingExcelWorkbook>(templatePath, m_steps, m_failing);
  }

 private:
  std::vector<std::string>& m_steps;
  std::set<std::string> m_failing;
};

TEST(AssemblyExcelReport, GenerateTakesTheWorkbookStepsInOrderAndNeverWritesTheTemplate) {
  using Steps = std::vector<std::string>;
  // The template is saved under the report's name and closed unsaved before the report is opened,
  // so the later Save can only reach the report. Alerts are off just for the save-as.
  const Steps opened = {"Connect", "OpenWorkbook assembly.xltx", "SetDisplayAlerts false",
                        "RefreshAndSaveAs report.xlsx", "SetDisplayAlerts true", "CloseWorkbookWithoutSaving",
                        "OpenWorkbook report.xlsx"};
  // Works on a copy of the common beginning, so the cases can each add their own ending to it.
  const auto then = [&](Steps more) {
    Steps all = opened;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The ending of a run that closes its workbook: the first cell is selected and the file saved
  // before it is closed, and the program is asked for its workbook count before it is quit.
  const Steps filledClosed = then({"cells", "GoToFirstCell", "SetAlignment 0", "SetVisible false", "Save",
                                   "SetUserControl false", "CloseWorkbook", "GetWorkbookCount", "Quit"});
  struct Case {
    const char* what;
    bool closeWhenDone;
    bool configuration;
    // A failing step is still recorded: with Connect refused the list is Connect alone, and no
    // Quit follows since no program was reached.
    std::set<std::string> failing;
    Steps steps;
    bool result;
    UINT message;  // 0: none
  };
  // Each failure after Connect still closes the workbook and quits. A refused save-as also turns
  // the alerts back on first. A failed Save takes the same steps as a success and differs only in
  // the answer and the message. The run left open ends with the program visible and under the
  // user's control, with no close or quit.
  const Case cases[] = {
      {"closed when done", true, true, {}, filledClosed, true, 0},
      {"left open for the user", false, true, {},
       then({"cells", "GoToFirstCell", "SetAlignment 0", "SetVisible true", "Save", "SetUserControl true"}), true, 0},
      {"no spreadsheet program", true, true, {"Connect"}, {"Connect"}, false, 3037},
      {"a refused save-as", true, true, {"RefreshAndSaveAs report.xlsx"},
       {"Connect", "OpenWorkbook assembly.xltx", "SetDisplayAlerts false", "RefreshAndSaveAs report.xlsx",
        "SetDisplayAlerts true", "CloseWorkbookWithoutSaving", "Quit"},
       false, 3056},
      {"no current configuration", true, false, {}, then({"CloseWorkbookWithoutSaving", "Quit"}), false, 0},
      {"an exception mid-scan", true, true, {"cells"}, then({"cells", "CloseWorkbookWithoutSaving", "Quit"}), false,
       0},
      {"a failed save", true, true, {"Save"}, filledClosed, false, 3056},
  };
  const HMODULE resources = enginetest::EngineResources();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArfNoPrograms clean;
    const officetest::TempFolder folder;
    officetest::MakeWorkbook("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>",
                             {"&lt;assembly_costpp/&gt;"}, true)
        .Write(folder.Path("assembly.xltx"));
    const std::string before = officetest::ReadFile(folder.SystemPath("assembly.xltx"));
    ArfAssembly assembly;
    assemblytest::FakeAssemblyConfiguration configuration(1);
    // Without this the assembly has no current configuration; that case ends after the report was
    // opened but before a cell is scanned.
    if (c.configuration) assembly.configuration = &configuration;
    Weldment::CostReportBase tags;
    // The tag tables are filled first because Init takes the two id maps from them.
    Weldment::InitAssemblyReportTags(tags, resources, &assembly);
    std::vector<std::string> steps;
    // Declared after the step list it refers to, and so destroyed before it.
    ArfRecordedReport report(steps, c.failing);
    report.Init(&assembly, resources, tags.currentIdsByTag, tags.baseIdsByTag);
    ArfShown shown;
    EXPECT_EQ(report.Generate(folder.Path("assembly.xltx"), folder.Path("report.xlsx"), 0.0, c.closeWhenDone),
              c.result);
    EXPECT_EQ(steps, c.steps);
    if (c.message == 0) {
      EXPECT_EQ(ModalRunner::Pending(), 1u) << shown.text.ToUtf8();
    } else {
      EXPECT_EQ(ModalRunner::Pending(), 0u);
      EXPECT_NE(ArfSquashed(shown.text).Find(ArfSquashed(mvuLoadString(resources, c.message))), -1) << shown.text.ToUtf8();
    }
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath("assembly.xltx")), before);
    // A workbook left for the user keeps its program running on purpose; the guard at the top of
    // the loop quits it when the case ends.
    if (c.closeWhenDone) {
      EXPECT_EQ(mrv::office::ExcelApplication::GetRunning(), nullptr);
    }
  }
}

// A template damaged where the writers never look (a part the report does not use, a content type, a
// relationship's target) is refused on opening with the package check's message, and no report is written:
// written whole, it would be a file office suites refuse.
TEST(AssemblyExcelReport, DamagedTemplatesAreRefusedWithTheCheckMessageAndWriteNothing) {
  struct Damage {
    const char* what;
    const char* shown;  // what the message names
    // A plain function pointer, so the damages capture nothing. The styles part is passed in
    // because its path differs between the two formats.
    void (*apply)(mrv::office::Package&, const std::string& styles);
  };
  // The texts pair the part with the check's complaint, except the last, which asks only for the
  // part's name.
  const Damage damages[] = {
      {"a styles part cut short", "styles.xml: malformed XML",
       [](mrv::office::Package& p, const std::string& styles) {
         // Half of the text leaves elements open, so the part is no longer well-formed XML.
         p.Set(styles, p.Get(styles).substr(0, p.Get(styles).size() / 2));
       }},
      {"an unused malformed part", "customXml/item1.xml: malformed XML",
       [](mrv::office::Package& p, const std::string&) { p.Set("customXml/item1.xml", "<a><b></a>"); }},
      {"no content type for relationships", "_rels/.rels: no content type",
       [](mrv::office::Package& p, const std::string&) { p.SetDefault("rels", ""); }},
      {"the styles part removed", "styles.xml", [](mrv::office::Package& p, const std::string& styles) { p.Remove(styles); }},
  };
  const HMODULE resources = enginetest::EngineResources();
  // The four damages run against both formats, eight runs in all.
  for (const bool word : {false, true}) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(std::string(damage.what) + (word ? " (Word)" : " (Excel)"));
      const ArfNoPrograms clean;
      const officetest::TempFolder folder;
      mrv::office::Package package =
          word ? officetest::MakeDocument("<w:p><w:r><w:t>&lt;file_name/&gt;</w:t></w:r></w:p>")
               : officetest::MakeWorkbook("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>",
                                          {"&lt;file_name/&gt;"}, true);
      damage.apply(package, word ? "word/styles.xml" : "xl/styles.xml");
      const char* templateName = word ? "assembly.dotx" : "assembly.xltx";
      const char* outputName = word ? "report.docx" : "report.xlsx";
      // Written as it is: the package's own Write refuses what fails the check.
      EXPECT_THROW(package.Write(folder.Path(templateName)), mrv::office::OfficeError);
      // WriteBytes hands out the package without the check that made Write throw, so the damaged
      // template does reach the disk.
      mrv::office::WriteFileAtomically(folder.Path(templateName), package.WriteBytes());
      const std::string before = officetest::ReadFile(folder.SystemPath(templateName));
      ArfShown shown;
      bool result = true;
      if (word) {
        Weldment::AssemblyCostReport report;
        report.resourceModule = resources;
        result = report.CreateFromTemplate(folder.Path(templateName), folder.Path(outputName), 0.0, 1);
      } else {
        Weldment::AssemblyExcelReport report;
        // There is no assembly here either, so the run would answer false even if the damage went
        // unnoticed, but without a box. It is the message checks below that prove the refusal came
        // from opening the template.
        report.Init(nullptr, resources, {}, {});
        result = report.Generate(folder.Path(templateName), folder.Path(outputName), 0.0, true);
      }
      EXPECT_FALSE(result);
      // The same message as for a missing template; the text that follows it tells the damage
      // apart.
      EXPECT_NE(ArfSquashed(shown.text).Find(ArfSquashed(mvuLoadString(resources, 3108))), -1) << shown.text.ToUtf8();
      EXPECT_NE(ArfSquashed(shown.text).Find(ArfSquashed(CString::FromUtf8(damage.shown))), -1) << shown.text.ToUtf8();
      EXPECT_EQ(officetest::ReadFile(folder.SystemPath(templateName)), before);
      // The refusal must come before the save-as, so not even an empty or partial report may
      // exist.
      EXPECT_FALSE(std::filesystem::exists(folder.SystemPath(outputName)));
      EXPECT_EQ(mrv::office::ExcelApplication::GetRunning(), nullptr);
    }
  }
}

}  // namespace assemblyreportfailurestest
