// The general report's workbook scan on small sheets (values, " " deletions and where the scan resumes,
// table blocks, tables written row by row with their totals, hidden costs), a refused copy that leaves the
// template untouched, the shipped templates against the tag table, and the mail of a report never written.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneralReport.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"

#include "office/ExcelApplication.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "ui/mfc/ModalRunner.h"

#include "EngineTestSupport.h"
#include "OfficeTestSupport.h"
#include "WorkbookSheetSupport.h"

namespace general_report_test {

using workbooktest::Cells;
using workbooktest::Sheet;

// Quits an Excel instance that still runs when the scope ends, so a failed assertion cannot leave
// one behind for the next test. In the refused-copy test it is declared after the temporary
// folder. Locals die in reverse order, so Excel quits before the folder object is destroyed.
class RunningExcel {
 public:
  ~RunningExcel() {
    // Asks for a running instance and quits it if there is one; a null answer means there is
    // nothing to close.
    if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  }
};

// One report shared by the tests of this program, filled on the first call and kept until exit.
// The reference is not const, so a test that changed its tables would change them for the tests
// after it.
Weldment::GeneralBodyReport& GeneralTags() {
  static Weldment::GeneralBodyReport report;
  // The comma expression drops the result of Init and yields true. The static's initialiser
  // therefore runs Init exactly once, however often the function is called.
  static const bool filled = (report.Init(enginetest::EngineResources(), nullptr), true);
  (void)filled;
  return report;
}

// The general report's workbook over a sheet of the given rows.
struct GeneralScanFixture : workbooktest::ScanWorkbook {
  // Hands the workbook the two id-by-tag tables that FillWorkbookSide looks placeholders up in.
  // The first two arguments stay null here, while the refused-copy test passes the engine's
  // resources first.
  explicit GeneralScanFixture(const workbooktest::Rows& rows) : ScanWorkbook(rows) {
    report.AdoptTagMaps(nullptr, nullptr, GeneralTags().currentIdsByTag, GeneralTags().baseIdsByTag);
  }
  Weldment::CostReportWorkbook report;
};

}  // namespace general_report_test

using general_report_test::Cells;
using general_report_test::GeneralScanFixture;
using general_report_test::GeneralTags;
using Rows = std::vector<std::vector<std::string>>;

TEST(CostReportWorkbook, AMissingBaselineRemovesTheRowsItsValuesMarkAndEveryTableBlock) {
  // Eighteen rows go in and five come out: row 1 goes alone, rows 3 to 5 together, row 6 alone,
  // the table block of rows 9 to 13, and rows 15 to 17. That row 6 takes nothing with it shows in
  // "keep 1", which lies right above it once rows 3 to 5 are gone and still survives.
  GeneralScanFixture fixture({{"<base_DateTime/>"},  // row 1: the four rows above it are clamped at row 1
                              {"keep 1"},
                              {"heading"},
                              {""},
                              {"<base_numParts/>"},  // it and the two rows above go
                              {"<base_Weight/>", "<base_lotSize/>"},
                              {"keep 2", "<base_weight_unit/>", "<base_StockTypeLabel/>"},
                              {"Cost (<base_cost_unit/>) (<base_cost_unit/>)", "(no placeholder)"},
                              {""},
                              {"Setups"},
                              {"Setup", "Time"},
                              {"<base_SetupCostTbl/>", "x"},  // a five-row block
                              {"Total", "<base_timeTtlSetupOp/>"},
                              {"keep 3", "<base_Material/>"},
                              {"gone 1"},
                              {"gone 2"},
                              {"<base_costMat/>"},  // it and the two rows above go
                              {"keep 4"}});
  ASSERT_TRUE(fixture.opened);
  // A value of exactly one blank is the mark that deletes rows. The four blanks under 116 are
  // ordinary text and end up in the cell beside "keep 2".
  fixture.report.baseValues = {{7, u" "}, {19, u" "}, {10, u" "}, {20, u" "}, {116, u"    "}, {120, u"EUR"},
                               {9, u""}, {23, u" "}};
  // The null column stands for the missing baseline. With no column to take rows from, the setup
  // table's whole block goes: the blank row, the heading, the column heads, the placeholder row
  // and the total.
  EXPECT_TRUE(Weldment::FillWorkbookSide(fixture.report, nullptr, *fixture.book, fixture.report.baseValues,
                                         fixture.report.basePlaceholderIds, false));
  // Where a cell holds the same placeholder twice, the first is filled and the second stays as
  // text, as the cost unit shows. The label and material placeholders also stay in their cells.
  EXPECT_EQ(Cells(*fixture.book), (Rows{{"keep 1"},
                                        {"keep 2", "    ", "<base_StockTypeLabel/>"},
                                        {"Cost (EUR) (<base_cost_unit/>)", "(no placeholder)"},
                                        {"keep 3", "<base_Material/>"},
                                        {"keep 4"}}));
}

TEST(CostReportWorkbook, APresentColumnFillsValuesAndTablesWithTotalsUnderThem) {
  // Runs the same sheet with and without details. The rows that remain are the same both times;
  // without details a dash takes the place of each time and cost.
  for (bool detailed : {true, false}) {
    SCOPED_TRACE(detailed);
    GeneralScanFixture fixture({{"Date", "<part_DateTime/>", "<part_Material/>"},
                                {"Setup time", "<part_SetupTime/>"},
                                {"Operation time", "<part_OperationTime/>"},
                                {"Per part", "<part_timepp/>"},
                                {""},
                                {"Setups"},
                                {"Setup", "Time", "Cost"},
                                {"<part_SetupCostTbl/>"},
                                {"Total", "<part_timeTtlSetupOp/>", "<part_costTtlSetupOp/>"},
                                {""},
                                {"Milling"},
                                {"Feature"},
                                {"<part_MillTbl/>"},  // no rows: its five rows go
                                {"Total", "<part_timeTtlMillOp/>"},
                                {"Features without cost"},
                                {"Feature"},
                                {"<part_NoCostTbl/>"},
                                {"end"}});
    ASSERT_TRUE(fixture.opened);
    Weldment::GeneralReportColumn column;
    column.present = true;
    column.detailed = detailed;
    Weldment::BaselineCostItem first;
    first.name = u"Vice";
    first.cost = 12.5;
    // Times are in minutes: 90.5 is shown as 01:30:30, and the 30.0 of the second setup as
    // 00:30:00.
    first.time = 90.5;
    Weldment::BaselineCostItem second = first;
    second.name = u"Fixture";
    second.time = 30.0;
    second.cost = 2.25;
    // Two setups turn one placeholder row into two rows, and so do the two names without cost.
    // With the five milling rows gone, the 18 rows become 18 - 5 + 1 + 1 = 15.
    column.setups = {first, second};
    column.noCostNames = {u"Fillet 1", u"Fillet 2"};
    // Only the date comes from the value map. The times and costs expected below are worked out
    // from the column.
    fixture.report.partValues = {{7, u"today"}};
    EXPECT_TRUE(Weldment::FillWorkbookSide(fixture.report, &column, *fixture.book, fixture.report.partValues,
                                           fixture.report.partPlaceholderIds, true));
    const std::string dash = "-";
    const auto shown = [&](const char* text) { return detailed ? std::string(text) : dash; };
    // The setup total is 90.5 + 30.0 = 120.5 minutes, shown as 02:00:30, and the cost total is
    // 12.5 + 2.25 = 14.75. There are no operations, so the operation time is zero and the time per
    // part equals the setup time. The names without cost appear in both modes.
    EXPECT_EQ(Cells(*fixture.book),
              (Rows{{"Date", "today"},  // no value: the cell is emptied
                    {"Setup time", shown("02:00:30")},
                    {"Operation time", shown("00:00:00")},
                    {"Per part", shown("02:00:30")},
                    {},
                    {"Setups"},
                    {"Setup", "Time", "Cost"},
                    {"Vice", shown("01:30:30"), shown("12.5")},  // a number cell reads back as its shortest text
                    {"Fixture", shown("00:30:00"), shown("2.25")},
                    {"Total", shown("02:00:30"), shown("14.75")},
                    {"Features without cost"},
                    {"Feature"},
                    {"Fillet 1"},
                    {"Fillet 2"},
                    {"end"}}));
  }
}

TEST(WriteGeneralReportWorkbook, ARefusedCopyFailsAndLeavesTheTemplateUnchanged) {
  // The queue of expected dialogs is shared by the whole program, so it is emptied before the test
  // and again at its end.
  mrv::mfc::ModalRunner::Reset();
  officetest::TempFolder folder;
  std::vector<std::string> strings;
  officetest::MakeWorkbook(general_report_test::Sheet({{"<part_costpp/>"}}, strings), strings, true)
      .Write(folder.Path("machining.xlt"));
  // The template's content is read before the first run, so that the comparison at the end covers
  // both runs.
  const std::string before = officetest::ReadFile(folder.SystemPath("machining.xlt"));
  std::vector<CString> shown;
  // Queues one answer for each of the two runs below. Each handler collects the lines of a message
  // box and ends the dialog, so that the modal call returns and the run can go on.
  for (int run = 0; run < 2; ++run)
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
      if (auto* message = dynamic_cast<mvcMessageBox*>(box.Dialog()))
        for (const CString& line : message->GetBodyLines()) shown.push_back(line);
      box.End(0);
    });
  general_report_test::RunningExcel excel;
  for (bool close : {true, false}) {
    Weldment::CostReportWorkbook report;
    report.AdoptTagMaps(enginetest::EngineResources(), nullptr, GeneralTags().currentIdsByTag,
                        GeneralTags().baseIdsByTag);
    // The folder "missing" is never created, so the copy has nowhere to go and the write must
    // answer false for both values of close.
    EXPECT_FALSE(Weldment::WriteGeneralReportWorkbook(report, folder.Path("machining.xlt"),
                                                      folder.Path("missing/report.xlsx"), 0.0, close, true));
  }
  // An answer that was not used would still be pending, so zero shows that both queued dialogs
  // were shown.
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  CString joined;
  // Joining the lines with blanks finds the phrase whichever line holds it, even if it is broken
  // across two.
  for (const CString& line : shown) joined += line + u" ";
  // Both runs said why: the report could not be saved.
  EXPECT_NE(joined.Find(u"could not be"), -1) << joined.ToUtf8();
  EXPECT_EQ(officetest::ReadFile(folder.SystemPath("machining.xlt")), before);
  EXPECT_FALSE(std::filesystem::exists(folder.SystemPath("missing/report.xlsx")));
  mrv::mfc::ModalRunner::Reset();
}

// Every placeholder of the shipped machining templates is one the tag table registers.
TEST(InitGeneralReportTags, TheShippedMachiningTemplatesHoldOnlyRegisteredPlaceholders) {
  // getenv gives null when the variable is unset, and a string must not be built from null. The
  // fallback "." then expects the test to be started in the source root.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string shipped = std::string(source ? source : ".") + "/resources/reports/";
  // Gathers the placeholders of five tables, three of keys and two of ids, since a template may
  // use a tag from any of them.
  std::set<std::string> known;
  const Weldment::GeneralBodyReport& report = GeneralTags();
  for (const auto* table : {&report.singleKeys, &report.currentKeys, &report.baseKeys})
    for (const auto& [placeholder, key] : *table) known.insert(placeholder.ToUtf8());
  for (const auto* table : {&report.currentIdsByTag, &report.baseIdsByTag})
    for (const auto& [placeholder, id] : *table) known.insert(placeholder.ToUtf8());
  // The XML holds the angle brackets escaped, so the pattern looks for &lt; and &gt;. It also
  // takes one following blank, because some registered tags may end in one.
  const std::regex placeholder("&lt;[A-Za-z0-9_]+/&gt; ?");
  for (const auto& [package, part] : {std::pair{"CostingReport_Machining.dot", "word/document.xml"},
                                      std::pair{"CostingReport_Machining.xlt", "xl/sharedStrings.xml"}}) {
    const std::string xml =
        mrv::office::Package::FromFolder(CString::FromUtf8(shipped + package)).Get(part);
    // Stops here if the part cannot be read; an empty text would otherwise run through the loop
    // without a single check.
    ASSERT_FALSE(xml.empty()) << package;
    size_t count = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), placeholder); it != std::sregex_iterator(); ++it) {
      // Turns the escaped form back into the table's spelling, so that &lt;part_costpp/&gt; is
      // looked up as <part_costpp/>.
      std::string text = std::regex_replace(it->str(), std::regex("&lt;"), "<");
      text = std::regex_replace(text, std::regex("&gt;"), ">");
      // A trailing blank belongs to the placeholder only where the table spells it so.
      if (!known.count(text) && text.back() == ' ') text.pop_back();
      // An expectation rather than an assertion, so one run lists each unknown placeholder of the
      // template.
      EXPECT_TRUE(known.count(text)) << package << ": " << text;
      ++count;
    }
    // Guards against a pattern that no longer matches the template's text, which would make the
    // check above pass without looking at anything.
    EXPECT_GT(count, 100u) << package;
  }
}

TEST(EmailGeneralReport, AReportNeverWrittenShowsItsMessageAndAnswersFalse) {
  mrv::mfc::ModalRunner::Reset();
  int boxes = 0;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    ++boxes;
    box.End(0);
  });
  // This report gets its tags from Init but is never written, which is the state the mail must
  // refuse.
  Weldment::GeneralBodyReport report;
  report.Init(enginetest::EngineResources(), nullptr);
  EXPECT_FALSE(Weldment::EmailGeneralReport(report));
  EXPECT_EQ(boxes, 1);
  mrv::mfc::ModalRunner::Reset();
}

// A run that cannot start writes nothing and says why: no output path, a template that is no document.
TEST(GeneralReportDocument, ARunThatCannotStartAnswersFalseWithItsMessage) {
  mrv::mfc::ModalRunner::Reset();
  officetest::TempFolder folder;
  std::vector<CString> shown;
  // Each of the three handlers adds one joined text per message box, so the position in shown
  // matches the position in cases. The final loop relies on that.
  for (int run = 0; run < 3; ++run)
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
      if (auto* message = dynamic_cast<mvcMessageBox*>(box.Dialog())) {
        CString joined;
        for (const CString& line : message->GetBodyLines()) joined += line + u" ";
        shown.push_back(joined);
      }
      box.End(0);
    });
  // The unnamed stream is destroyed at the end of this statement, which closes the file before a
  // case tries to open it.
  std::ofstream(folder.SystemPath("not-a-template.dot")) << "plain text";
  struct Case {
    CString templatePath;
    CString outputPath;
    const char16_t* said;
  } cases[] = {{folder.Path("not-a-template.dot"), CString(), u"No report template"},
               {folder.Path("missing.dot"), folder.Path("report.docx"), u"cannot be opened"},
               {folder.Path("not-a-template.dot"), folder.Path("report.docx"), u"cannot be opened"}};
  for (const Case& c : cases) {
    // A new document for each case, so nothing from a failed run carries over to the next.
    Weldment::GeneralReportDocument document(CString{});
    const Weldment::GeneralBodyReport& tags = GeneralTags();
    document.AdoptTagMaps(enginetest::EngineResources(), nullptr, tags.singleKeys, tags.currentKeys, tags.baseKeys,
                          tags.singleIds, tags.currentIds, tags.baseIds);
    EXPECT_FALSE(document.GenerateFromTemplate(c.templatePath, c.outputPath, 0.0, true, true)) << CString(c.said).ToUtf8();
  }
  // Must stop the test when it fails, because the next line indexes shown up to 2.
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(shown[i].Find(cases[i].said), -1) << shown[i].ToUtf8();
  EXPECT_FALSE(std::filesystem::exists(folder.SystemPath("report.docx")));
  if (auto running = mrv::office::WordApplication::GetRunning()) running->Quit();
  mrv::mfc::ModalRunner::Reset();
}
