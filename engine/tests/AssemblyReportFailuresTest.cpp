// The assembly reports' failures: the message each shows (or none), the answer false, the template left
// byte for byte as it was and no word processor or spreadsheet program left running by the run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyCostReport.h"
#include "AssemblyExcelReport.h"
#include "EngineTestSupport.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "office/ExcelApplication.h"
#include "office/WordApplication.h"
#include "ui/mfc/ModalRunner.h"

#include "OfficeTestSupport.h"

namespace assemblyreportfailurestest {

using mrv::mfc::ModalRunner;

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
  ArfShown() {
    ModalRunner::Reset();
    ModalRunner::Expect([this](mrv::mfc::ModalContext& box) {
      if (auto* shown = dynamic_cast<mvcMessageBox*>(box.Dialog()))
        for (const CString& line : shown->GetBodyLines()) text += line;
      box.End(0);
    });
  }
  CString text;
};

struct ArfCase {
  const char* what;
  bool word;
  const char* templateName;  // null: an empty path; a name not written: a missing file
  const char* outputName;    // null: an empty path
  UINT message;              // 0: none
};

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
      report.Init(nullptr, resources, {}, {});
      result = report.Generate(templatePath, outputPath, 0.0, true);
    }
    EXPECT_FALSE(result);
    if (c.message == 0) {
      EXPECT_EQ(ModalRunner::Pending(), 1u) << "no message";
    } else {
      EXPECT_EQ(ModalRunner::Pending(), 0u);
      CString expected = mvuLoadString(resources, c.message);
      EXPECT_NE(shown.text.Find(expected.Trim()), -1) << shown.text.ToUtf8();
      if (c.message == 3108) {
        EXPECT_NE(shown.text.Find(templatePath), -1) << shown.text.ToUtf8();
      }
    }
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath("assembly.xltx")), workbookBefore);
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath("assembly.dotx")), documentBefore);
    EXPECT_EQ(mrv::office::ExcelApplication::GetRunning(), nullptr);
    if (auto word = mrv::office::WordApplication::GetRunning()) {
      EXPECT_EQ(word->Documents().Count(), 0);
    }
  }
}

}  // namespace assemblyreportfailurestest
