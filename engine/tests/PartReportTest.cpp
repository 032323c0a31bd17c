// The part's report builder: its field table (registration order, irregular entries, the company
// placeholders from the resource texts), the shipped part templates against that table, the workbook scan
// (values, " " deletions and where the scan resumes, the parenthesis rule, deletions clamped at row 1),
// the workbook report's refused save that leaves the template alone, and the mail of the report.
#include <filesystem>
#include <memory>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PartExcelReport.h"
#include "PartInterface.h"
#include "PartReport.h"
#include "ReportMailer.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"

#include "office/ExcelApplication.h"
#include "office/WordApplication.h"
#include "ui/mfc/ModalRunner.h"

#include "EngineTestSupport.h"
#include "OfficeTestSupport.h"
#include "RecordingExcelWorkbook.h"

namespace part_report_test {

using Weldment::PartExcelReport;
using Weldment::PartReport;

// A part the table can be registered for; nothing else is asked of it.
class TablePart : public Weldment::PartInterface {
 public:
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 1; }
};

// Reads relative to the folder in MRV_SOURCE_DIR, or to the working folder when that is not set. A
// file that cannot be opened gives an empty text instead of an error, so callers have to check
// that they got something.
std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The placeholders ("<key/>", the phone pattern) an XML part of a template holds.
std::set<std::string> PlaceholdersOf(const std::string& xml) {
  std::set<std::string> found;
  // In the XML the angle brackets are escaped, so the pattern looks for "&lt;key/&gt;". It matches
  // only a placeholder written in one piece; one that markup splits would not be found.
  const std::regex placeholder("&lt;[A-Za-z0-9_]+/&gt;");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), placeholder); it != std::sregex_iterator(); ++it) {
    std::string text = it->str();
    // Cuts 4 characters of "&lt;" in front and 5 of "/&gt;" behind, 9 in all: "&lt;file_name/&gt;"
    // has 18 characters, so 9 are kept from position 4, which is "file_name". The result is
    // spelled like the keys of the tag tables.
    found.insert("<" + text.substr(4, text.size() - 9) + "/>");
  }
  // The phone placeholder has no brackets and no key, so the pattern above cannot match it and it
  // is looked up literally.
  if (xml.find("(###) ###-####") != std::string::npos) found.insert("(###) ###-####");
  return found;
}

// A sheet of texts, row by row from A1; "" leaves a cell empty.
std::string Sheet(const std::vector<std::vector<std::string>>& rows, std::vector<std::string>& strings) {
  std::string xml = "<sheetData>";
  for (size_t r = 0; r < rows.size(); ++r) {
    xml += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // The cell is left out of the XML altogether, but the column letter comes from the index, so
      // the cells after it keep their place.
      if (rows[r][c].empty()) continue;
      std::string escaped;
      for (char ch : rows[r][c]) escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
      // Each cell appends its own entry, even for a text already present, so the index written
      // into the cell is the last one, size - 1. The caller has to hand the same vector on to
      // MakeWorkbook, or the indexes point at the wrong texts.
      strings.push_back(escaped);
      xml += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1) + "\" t=\"s\"><v>" +
             std::to_string(strings.size() - 1) + "</v></c>";
    }
    xml += "</row>";
  }
  return xml + "</sheetData>";
}

// Reads down to the last row of the used range, so the length of the result also shows how many
// rows a scan deleted. The workbook must still be open.
std::vector<std::string> ColumnA(mvuExcelWorkbook& book) {
  long rows = 0, columns = 0;
  book.GetUsedRangeSize(rows, columns);
  std::vector<std::string> texts;
  for (int r = 1; r <= rows; ++r) texts.push_back(book.GetCellText(r, 1).ToUtf8());
  return texts;
}

// Quits a spreadsheet program that is still running when the test's scope ends, also when an
// ASSERT leaves the test early. Declare it before the workbook or report that uses the program:
// locals are destroyed in reverse order, so the quit then comes last.
class RunningExcel {
 public:
  ~RunningExcel() {
    if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  }
};

// One filled table shared by the tests. The statics are initialized on the first call only, and
// the comma expression exists to run the registration within that one-time initialization. The
// part is declared before the report that points to it, so it is destroyed after it.
PartReport& PartTags() {
  static TablePart part;
  static PartReport report;
  static const bool filled = (report.InitPartReportTags(enginetest::EngineResources(), &part), true);
  (void)filled;
  return report;
}

}  // namespace part_report_test

using part_report_test::ColumnA;
using part_report_test::PlaceholdersOf;
using part_report_test::RunningExcel;
using part_report_test::Sheet;
using part_report_test::SourceFile;
using part_report_test::PartTags;
using part_report_test::TablePart;
using Weldment::PartExcelReport;
using Weldment::PartReport;

TEST(InitPartReportTags, RegistersTheFieldTableWithItsIrregularEntries) {
  const PartReport& report = PartTags();
  struct ById {
    int id;
    const char* key;
    const char* baseKey;  // null: a single field
  };
  // A null base key marks a field without a baseline counterpart, looked up in singleIds. An empty
  // one marks a pair whose baseline key is registered but empty, as for 1 and 97; those are looked
  // up in currentIds and baseIds.
  const ById byId[] = {
      {0, "file_name", nullptr},          {4, "baseline_section_start", nullptr},
      {1, "model_nameTag", ""},           {9, "part_StockWeight", "base_stockWeight"},
      {53, "part_costTtlWelds", "base_tTlCutlistCost"}, {100, "part_imgIsoWStock", "base_imgIsoStock"},
      {97, "alternate_QuantitiesTbl", ""}, {75, "company_name", nullptr},
      {81, "person_email", nullptr},      {82, "person_phone", nullptr},
      {89, "quote_date", nullptr},        {112, "part_OperationTime", "base_OperationTime"},
  };
  for (const ById& c : byId) {
    if (!c.baseKey) {
      EXPECT_EQ(report.singleIds.at(c.id), CString::FromUtf8(c.key)) << c.id;
    } else {
      EXPECT_EQ(report.currentIds.at(c.id), CString::FromUtf8(c.key)) << c.id;
      EXPECT_EQ(report.baseIds.at(c.id), CString::FromUtf8(c.baseKey)) << c.id;
    }
  }
  struct ByPlaceholder {
    const char* placeholder;
    int id;
    bool base;
  };
  // The prefix of a placeholder does not tell its side: "<base_cost_unit/>" is a current tag with
  // id 96, while "<baseline_cost_unit/>" is a baseline tag with id 91. Where a base key serves two
  // ids, the tag leads to one of them: "base_tTlCutlistCost" is also the base key of 53, yet its
  // tag answers 46, and the empty tag answers 1 although 97 has an empty base key too.
  const ByPlaceholder byPlaceholder[] = {
      {"<part_DateTime/>", 7, false},      {"<part_costpp/>", 12, false},   {"<part_imgIsometric/>", 14, false},
      {"<part_currency/>", 70, false},     {"<base_tTlCutlistCost/>", 46, true}, {"<base_StockWeight/>", 9, true},
      {"<company_name/>", 75, false},      {"<person_email/>", 81, false},  {"(###) ###-####", 82, false},
      {"<input_01/>", 83, false},          {"<input_07/>", 89, false},      {"<weight_unit/>", 90, false},
      {"<base_weight_unit/>", 90, true},   {"<baseline_cost_unit/>", 91, true}, {"<base_cost_unit/>", 96, false},
      {"<base_baseline_cost_unit/>", 96, true}, {"", 1, true},
  };
  for (const ByPlaceholder& c : byPlaceholder) {
    // The current and the baseline tags are separate tables because one id stands for both sides
    // of a pair: 90 is reached by "<weight_unit/>" in one and by "<base_weight_unit/>" in the
    // other.
    const auto& table = c.base ? report.baseIdsByTag : report.currentIdsByTag;
    const auto found = table.find(CString::FromUtf8(c.placeholder));
    ASSERT_NE(found, table.end()) << c.placeholder;
    EXPECT_EQ(found->second, c.id) << c.placeholder;
  }
  // Single: 0, 2-4 and 75-89; pairs: 1, 5-74 and 97-112; 90-96 only in the workbook tables.
  EXPECT_EQ(report.singleIds.size(), 4u + 15u);
  // Id 1, the 70 ids from 5 to 74 and the 16 from 97 to 112 make 87 pairs. A new field in the
  // registration changes these sums, so they have to be adapted with it.
  EXPECT_EQ(report.currentIds.size(), 1u + 70u + 16u);
  EXPECT_EQ(report.baseKeys.count(u""), 1u);
  // The placeholder and its key differ in case, "StockWeight" against "stockWeight", so the key
  // cannot be derived by stripping the brackets from the tag.
  EXPECT_EQ(report.baseKeys.at(u"<base_StockWeight/>"), CString(u"base_stockWeight"));
  EXPECT_EQ(report.currentKeys.count(u"<part_StockWeight/>"), 1u);
  EXPECT_EQ(report.part, report.owner);

  // Without a part the call registers nothing and leaves the part null, even though the resources
  // are given.
  PartReport unowned;
  unowned.InitPartReportTags(enginetest::EngineResources(), nullptr);
  EXPECT_TRUE(unowned.singleIds.empty());
  EXPECT_EQ(unowned.part, nullptr);
}

TEST(InitPartReportTags, EveryPlaceholderOfTheShippedPartTemplatesIsInTheTable) {
  const PartReport& report = PartTags();
  // Two sets, because the documents and the workbook are filled from different tables: ids 90 to
  // 96 are known to the workbook tables only, so a unit placeholder in a document has to fail
  // here.
  std::set<CString> word, workbook;
  for (const auto* table : {&report.singleKeys, &report.currentKeys, &report.baseKeys})
    for (const auto& entry : *table) word.insert(entry.first);
  for (const auto* table : {&report.currentIdsByTag, &report.baseIdsByTag})
    for (const auto& entry : *table) workbook.insert(entry.first);
  const char* documents[] = {"CostingReport_Part.dot", "CostingReport_Simple_Estimate.dot", "CostingReport_MultiBody.dot"};
  for (const char* name : documents) {
    const std::set<std::string> found =
        PlaceholdersOf(SourceFile(std::string("resources/reports/") + name + "/word/document.xml"));
    // A template that could not be read gives an empty set, for which the loop below would pass
    // without checking anything; the lower bound turns that into a failure.
    EXPECT_GT(found.size(), 20u) << name;
    // The check runs one way: a placeholder of the template must be in the table, but a table
    // entry that no template uses is no failure.
    for (const std::string& placeholder : found) EXPECT_TRUE(word.count(CString::FromUtf8(placeholder))) << name << " " << placeholder;
  }
  // The texts of the workbook's cells are held in its shared strings part, not in the sheets, so
  // that is the part to search.
  const std::set<std::string> cells = PlaceholdersOf(SourceFile("resources/reports/CostingReport_Part.xlt/xl/sharedStrings.xml"));
  EXPECT_GT(cells.size(), 100u);
  for (const std::string& placeholder : cells) EXPECT_TRUE(workbook.count(CString::FromUtf8(placeholder))) << placeholder;
}

TEST(PartExcelReport, TheScanFillsDeletesAndResumesAtTheRowThatMovedUp) {
  officetest::TempFolder folder;
  std::vector<std::string> strings;
  // Column A is what the test reads back; B holds a second placeholder where a row must be scanned whole.
  const std::string sheet = Sheet({{"<base_DateTime/>"},                       // row 1: 5 rows above clamp at row 1
                                   {"keep 1"},
                                   {"head"},
                                   {"sub"},
                                   {"<base_numParts/>"},                      // 3 rows go
                                   {"<base_Weight/>", "<base_lotSize/>"},     // 1 row goes, the next moves up
                                   {"<base_lotSize/>"},
                                   {"keep 2", "<base_weight_unit/>"},
                                   {"Cost (<base_baseline_cost/>) or (<base_baseline_cost/>)"},
                                   {"<base_costMat/>"},                       // no value: stays
                                   {"<part_costMat/>"},                       // the other side's: stays
                                   {"table"},
                                   {"columns"},
                                   {"<base_BodyCostTbl/>"},                   // 3 rows go
                                   {"keep 3"},
                                   {"t"},
                                   {""},
                                   {"c"},
                                   {"<base_StructuralCutListTbl/>"},          // 5 rows go
                                   {"totals"},
                                   {"keep 4"}},
                                  strings);
  officetest::MakeWorkbook(sheet, strings).Write(folder.Path("scan.xlsx"));
  RunningExcel excel;
  mvuExcelWorkbook book(folder.Path("scan.xlsx"), 1);
  ASSERT_TRUE(book.Connect());
  ASSERT_TRUE(book.OpenWorkbook(folder.Path("scan.xlsx")));

  PartExcelReport report;
  report.SetData(nullptr, nullptr, PartTags().currentIdsByTag, PartTags().baseIdsByTag);
  // A value of exactly one space asks for the deletion of rows. The two table placeholders get no
  // value here, and their rows are expected to go all the same.
  for (int id : {7, 10, 8, 11}) report.baseValues[id] = u" ";
  // Four spaces are not the deletion mark: they are written into the cell as text, and the row
  // stays.
  report.baseValues[90] = u"    ";
  report.baseValues[93] = u"12.5";
  // An empty value neither fills nor deletes, so the placeholder itself remains in the cell.
  report.baseValues[15] = u"";
  EXPECT_TRUE(report.FillBaselineSide(nullptr, book));
  // Of the 21 rows 14 go: row 1, rows 3 to 5, row 6, row 7, rows 12 to 14 and rows 16 to 20, the
  // last block reaching one row below its placeholder to take "totals". Seven remain. Row 7 goes
  // only if the scan looks again at the place where row 6 was deleted. In the "Cost" row just the
  // first parenthesis is filled.
  EXPECT_EQ(ColumnA(book), (std::vector<std::string>{"keep 1", "keep 2", "Cost (12.5) or (<base_baseline_cost/>)",
                                                     "<base_costMat/>", "<part_costMat/>", "keep 3", "keep 4"}));
  // "keep 2" has moved from row 8 to row 2, and the cell beside it holds the four spaces.
  EXPECT_EQ(book.GetCellText(2, 2).ToUtf8(), "    ");
  book.Quit();
}

TEST(PartExcelReport, ARefusedSaveAsLeavesTheTemplateUnchangedAndFails) {
  mrv::mfc::ModalRunner::Reset();
  officetest::TempFolder folder;
  std::vector<std::string> strings;
  officetest::MakeWorkbook(Sheet({{"<part_costpp/>"}}, strings), strings, true).Write(folder.Path("part.xlt"));
  const std::string before = officetest::ReadFile(folder.SystemPath("part.xlt"));
  std::vector<CString> shown;
  // Answers the one message box the report is expected to open and keeps its lines for the checks
  // below. Without the End call the modal box would not be closed.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    if (auto* message = dynamic_cast<mvcMessageBox*>(box.Dialog())) shown = message->GetBodyLines();
    box.End(0);
  });
  RunningExcel excel;
  PartExcelReport report;
  report.SetData(enginetest::EngineResources(), nullptr, PartTags().currentIdsByTag, PartTags().baseIdsByTag);
  // The folder "missing" does not exist, so the save under the new name is refused while the
  // template itself opens normally.
  EXPECT_FALSE(report.Generate(folder.Path("part.xlt"), folder.Path("missing/report.xlsx"), 0.0, true, 1));
  // Nothing pending means that the expected box was really shown; otherwise the handler would
  // still be waiting.
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  CString joined;
  for (const CString& line : shown) joined += line;
  EXPECT_NE(joined.Find(mvuLoadString(enginetest::EngineResources(), 3056)), -1) << joined.ToUtf8();
  // Compares the whole file byte by byte, so even a save of the template with the same cell
  // contents would be noticed if it changed the file.
  EXPECT_EQ(officetest::ReadFile(folder.SystemPath("part.xlt")), before);
  EXPECT_FALSE(std::filesystem::exists(folder.SystemPath("missing/report.xlsx")));
  mrv::mfc::ModalRunner::Reset();
}

TEST(PartReport, SendReportWithoutTheReportFileShowsItsMessage) {
  mrv::mfc::ModalRunner::Reset();
  int boxes = 0;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    ++boxes;
    box.End(0);
  });
  TablePart part;  // its multibody report path is empty
  PartReport report;
  report.InitPartReportTags(enginetest::EngineResources(), &part);
  EXPECT_FALSE(report.SendReport());
  EXPECT_EQ(boxes, 1);
  mrv::mfc::ModalRunner::Reset();
}

TEST(ReportMailer, TheMailLinkSubjectIsEncodedWhole) {
  // Characters such as "&" and "?" have a meaning in a link and would end the subject early if
  // left as they are. The slash and the line break are encoded too, as %2F and %0A, while the dot
  // stays.
  EXPECT_EQ(Weldment::ReportMailer::PercentEncodeMailText(u"Cost report /r/a&b?c%d\ne.docx"),
            "Cost%20report%20%2Fr%2Fa%26b%3Fc%25d%0Ae.docx");
}

TEST(PartWordReport, AFailedRequestShowsItsMessageAndAnswersFalse) {
  officetest::TempFolder folder;
  officetest::MakeDocument("<w:p><w:r><w:t>&lt;file_name/&gt;</w:t></w:r></w:p>").Write(folder.Path("part.dotx"));
  struct Case {
    const char* what;
    CString templatePath;
    CString outputPath;
    int message;  // 0: none
    CString detail;
  };
  const Case cases[] = {
      {"no output path", folder.Path("part.dotx"), CString(), 3044, CString()},
      {"a template that cannot be opened", folder.Path("none.dotx"), folder.Path("r.docx"), 3108,
       folder.Path("none.dotx")},
      {"a part with neither costing nor baseline", folder.Path("part.dotx"), folder.Path("r.docx"), 0, CString()},
  };
  for (const Case& c : cases) {
    // A case without a message leaves its handler unused, so the expectations are cleared before
    // each case; otherwise the next box could be answered by the handler of an earlier one.
    mrv::mfc::ModalRunner::Reset();
    std::vector<CString> shown;
    int boxes = 0;
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
      ++boxes;
      if (auto* message = dynamic_cast<mvcMessageBox*>(box.Dialog())) shown = message->GetBodyLines();
      box.End(0);
    });
    Weldment::PartWordReport writer;
    // Each case gets a new writer, so no document or state is carried over from the case before.
    writer.TakeTags(PartTags());
    EXPECT_FALSE(writer.CreateFromTemplate(c.templatePath, c.outputPath, 0.0, true, true)) << c.what;
    CString joined;
    for (const CString& line : shown) joined += line;
    if (c.message == 0) {
      EXPECT_EQ(boxes, 0) << c.what;
      EXPECT_EQ(writer.word.Document(), nullptr) << c.what;  // the new document is closed
    } else {
      EXPECT_EQ(boxes, 1) << c.what;
      CString text = mvuLoadString(enginetest::EngineResources(), c.message);
      // The resource text may have blanks or line breaks at its ends, which need not appear in the
      // lines of the box.
      text.Trim();
      EXPECT_NE(joined.Find(text), -1) << c.what << ": " << joined.ToUtf8();
      EXPECT_NE(joined.Find(c.detail), -1) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.SystemPath("r.docx"))) << c.what;
  }
  mrv::mfc::ModalRunner::Reset();
  // Quits the program once after all the cases, since a case may leave it running with its
  // document closed.
  if (auto running = mrv::office::WordApplication::GetRunning()) running->Quit();
}

namespace part_report_test {

// The report on a recording workbook helper; the steps it took land in `steps`.
class RecordedPartExcelReport : public PartExcelReport {
 public:
  // The step list is held by reference and belongs to the test, so it must outlive the report. The
  // set of failing steps is the report's own.
  RecordedPartExcelReport(std::vector<std::string>& steps, std::set<std::string> failing)
      : m_steps(steps), m_failing(std::move(failing)) {}

 protected:
  // Generate gets its workbook helper from here, so replacing it is enough to record the steps. A
  // step named in the failing set, written as it appears in the record, is made to fail.
  std::unique_ptr<mvuExcelWorkbook> MakeWorkbook(const CString& templatePath) override {
    return std::make_unique<enginetest::RecordingExcelWorkbook>(templatePath, m_steps, m_failing);
  }

 private:
  std::vector<std::string>& m_steps;
  std::set<std::string> m_failing;
};

}  // namespace part_report_test

TEST(PartExcelReport, GenerateTakesTheWorkbookStepsInOrderAndNeverWritesTheTemplate) {
  using Steps = std::vector<std::string>;
  // The template is saved under the report's name before any cell is touched, then closed without
  // saving, and the copy is opened for the filling. The alerts are off only around the save-as and
  // come back on even when it is refused.
  const Steps opened = {"Connect", "OpenWorkbook part.xlt", "SetDisplayAlerts false", "RefreshAndSaveAs report.xlsx",
                        "SetDisplayAlerts true", "CloseWorkbookWithoutSaving", "OpenWorkbook report.xlsx"};
  const auto then = [&](Steps more) {
    Steps all = opened;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // Save comes before the workbook is closed, and the number of open workbooks is asked for before
  // the program is quit.
  const Steps closing = {"GoToFirstCell", "SetAlignment 0", "SetVisible false", "Save", "SetUserControl false",
                         "CloseWorkbook", "GetWorkbookCount", "Quit"};
  struct Case {
    const char* what;
    bool closeWhenDone;
    std::set<std::string> failing;
    Steps steps;
    bool result;
    int message;  // 0: none
  };
  // The full run has 16 steps: 7 to open the copy, "cells" for the filling and 8 to close. A
  // failed scan or a failed save goes through the same 16 and differs only in the result and the
  // message, whereas a failure before the filling cuts the list short.
  Steps filledClosed = then({"cells"});
  filledClosed.insert(filledClosed.end(), closing.begin(), closing.end());
  const Case cases[] = {
      {"closed when done", true, {}, filledClosed, true, 0},
      {"left open for the user", false, {},
       then({"cells", "GoToFirstCell", "SetAlignment 0", "SetVisible true", "Save", "SetUserControl true"}), true, 0},
      {"no spreadsheet program", true, {"Connect"}, {"Connect"}, false, 3037},
      {"a template that cannot be opened", true, {"OpenWorkbook part.xlt"},
       {"Connect", "OpenWorkbook part.xlt", "Quit"}, false, 3108},
      {"a refused save-as", true, {"RefreshAndSaveAs report.xlsx"},
       {"Connect", "OpenWorkbook part.xlt", "SetDisplayAlerts false", "RefreshAndSaveAs report.xlsx",
        "SetDisplayAlerts true", "CloseWorkbookWithoutSaving", "Quit"},
       false, 3056},
      {"the saved copy cannot be opened", true, {"OpenWorkbook report.xlsx"}, then({"Quit"}), false, 3108},
      {"a failed scan", true, {"cells"}, filledClosed, false, 0},
      {"a failed save", true, {"Save"}, filledClosed, false, 3056},
  };
  const HMODULE resources = enginetest::EngineResources();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mrv::mfc::ModalRunner::Reset();
    CString shown;
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
      if (auto* message = dynamic_cast<mvcMessageBox*>(box.Dialog()))
        for (const CString& line : message->GetBodyLines()) shown += line;
      box.End(0);
    });
    officetest::TempFolder folder;
    std::vector<std::string> strings;
    officetest::MakeWorkbook(Sheet({{"<part_costpp/>"}, {"<base_costpp/>"}}, strings), strings, true)
        .Write(folder.Path("part.xlt"));
    const std::string before = officetest::ReadFile(folder.SystemPath("part.xlt"));
    // The order of the locals matters: the report is destroyed first, then the program is quit,
    // then the folder is removed, so no open workbook is left in it.
    RunningExcel excel;
    std::vector<std::string> steps;
    part_report_test::RecordedPartExcelReport report(steps, c.failing);
    report.SetData(resources, nullptr, PartTags().currentIdsByTag, PartTags().baseIdsByTag);
    EXPECT_EQ(report.Generate(folder.Path("part.xlt"), folder.Path("report.xlsx"), 0.0, c.closeWhenDone, 1), c.result);
    EXPECT_EQ(steps, c.steps);
    if (c.message == 0) {
      // The handler still waiting shows that no box was opened, neither on success nor for the
      // failed scan, which only answers false.
      EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 1u) << shown.ToUtf8();
    } else {
      EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
      // The box wraps the message into lines at its spaces.
      CString expected = mvuLoadString(resources, c.message);
      // Blanks and line breaks are taken out of both texts, because a wrap may have replaced a
      // space: "cannot be" split over two lines joins as "cannotbe".
      for (char16_t blank : {u' ', u'\r', u'\n'}) {
        expected.Remove(blank);
        shown.Remove(blank);
      }
      EXPECT_NE(shown.Find(expected), -1) << shown.ToUtf8();
    }
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath("part.xlt")), before);
    if (c.closeWhenDone) {
      // Checked while the guard above is still alive, so it is the report's own closing that must
      // have ended the program, in the failed cases as well. The case left open for the user is
      // ended by the guard.
      EXPECT_EQ(mrv::office::ExcelApplication::GetRunning(), nullptr);
    }
  }
  mrv::mfc::ModalRunner::Reset();
}
