// The assembly's workbook report on small fixture sheets: the rows a placeholder takes with it when its
// list or its side is empty and where the scan goes on, removals that would reach above the first row,
// the caption rule in parentheses, and the table writers' columns and totals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyExcelReport.h"
#include "AssemblyReportTags.h"
#include "EngineTestSupport.h"
#include "AssemblyTestSupport.h"
#include "ModelInterface.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"

#include "office/ExcelApplication.h"

#include "OfficeTestSupport.h"

namespace assemblyexcelreporttest {

using Weldment::AssemblyExcelReport;
using Weldment::ReportValues;

struct AerOwner : assemblytest::FakeComponentPart {
  AerOwner() : FakeComponentPart(u"Gearbox") {}
};

struct AerNoProgram {
  AerNoProgram() { Quit(); }
  ~AerNoProgram() { Quit(); }
  static void Quit() {
    if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  }
};

// A sheet whose column A holds the texts given, one a row from row 1 (an empty text leaves the row empty).
void AerWriteSheet(const officetest::TempFolder& folder, const std::vector<std::string>& column) {
  std::string xml = "<sheetData>";
  std::vector<std::string> strings;
  for (size_t i = 0; i < column.size(); ++i) {
    if (column[i].empty()) continue;
    const std::string row = std::to_string(i + 1);
    xml += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + std::to_string(strings.size()) + "</v></c></row>";
    std::string escaped;
    for (char ch : column[i]) escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    strings.push_back(escaped);
  }
  officetest::MakeWorkbook(xml + "</sheetData>", strings).Write(folder.Path("fixture.xlsx"));
}

std::vector<std::string> AerColumn(mvuExcelWorkbook& book, int rows) {
  std::vector<std::string> texts;
  for (int row = 1; row <= rows; ++row) texts.push_back(book.GetCellText(row, 1).ToUtf8());
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  return texts;
}

class AssemblyExcelReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Weldment::InitAssemblyReportTags(tags, enginetest::EngineResources(), &owner);
    report.Init(nullptr, enginetest::EngineResources(), tags.currentIdsByTag, tags.baseIdsByTag);
  }
  // The baseline scan of a sheet without baseline; column A afterwards.
  std::vector<std::string> ScanWithoutBaseline(const std::vector<std::string>& column) {
    const AerNoProgram clean;
    const officetest::TempFolder folder;
    AerWriteSheet(folder, column);
    mvuExcelWorkbook book(folder.Path("fixture.xlsx"), 1);
    EXPECT_TRUE(book.Connect());
    EXPECT_TRUE(book.OpenWorkbook(folder.Path("fixture.xlsx")));
    ReportValues values;
    report.AddBaselineValues(nullptr, values);
    report.FillBaselineSide(nullptr, book, values, report.baseTagIds);
    std::vector<std::string> left = AerColumn(book, static_cast<int>(column.size()) + 2);
    book.CloseWorkbookWithoutSaving();
    book.Quit();
    return left;
  }

  AerOwner owner;
  Weldment::CostReportBase tags;
  AssemblyExcelReport report;
};

TEST_F(AssemblyExcelReportTest, WithoutBaselineEachPlaceholderTakesItsRowsAndTheScanResumesAboveThem) {
  const struct {
    const char* what;
    std::vector<std::string> sheet;
    std::vector<std::string> left;
  } cases[] = {
      // Five rows: three above, the placeholder's and the one below; the scan resumes in the row that took
      // their place after the placeholder's column, so the lot size there is not scanned.
      {"top ten", {"a", "b", "c", "d", "<base_TopTenTbl/>", "e", "<base_lotSize/>", "f"}, {"a", "<base_lotSize/>", "f"}},
      {"calculated parts", {"a", "b", "c", "<base_CalculatedPartsCostTbl/>", "d", "e"}, {"a", "e"}},
      {"sub-assemblies", {"a", "b", "<base_CalculatedAssemblyCostTbl/>", "c", "d"}, {"a", "d"}},
      {"names, ending at the placeholder", {"a", "b", "c", "<base_NoCostTbl/>", "d"}, {"a", "d"}},
      {"date, with four rows above", {"a", "b", "c", "d", "e", "<base_DateTime/>", "f"}, {"a", "f"}},
      {"cost per assembly, with two rows above", {"a", "b", "c", "<base_costpp/>", "d"}, {"a", "d"}},
      {"a value of one space, its row only", {"a", "<base_Weight/>", "b"}, {"a", "b"}},
      // Rows above the first are not there to remove.
      {"top ten in row 1", {"<base_TopTenTbl/>", "x", "y"}, {"y"}},
      {"date in row 2", {"a", "<base_DateTime/>", "b"}, {"b"}},
      // Placeholders match whole and by case only.
      {"another case", {"<Base_costpp/>", "<assembly_costpp/>"}, {"<Base_costpp/>", "<assembly_costpp/>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanWithoutBaseline(c.sheet), c.left) << c.what;
}

TEST_F(AssemblyExcelReportTest, APlaceholderInParenthesesTakesItsValueInPlace) {
  ReportValues values;
  report.AddBaselineValues(nullptr, values);
  const std::string unit = values.at(75).ToUtf8();
  ASSERT_FALSE(unit.empty());
  EXPECT_EQ(ScanWithoutBaseline({"Cost (<base_currency/>) each", "Cost <base_currency/>", "Cost (<base_currency/>",
                                 "(<base_unknown/>)"}),
            (std::vector<std::string>{"Cost (" + unit + ") each", "Cost <base_currency/>", "Cost (<base_currency/>",
                                      "(<base_unknown/>)"}));
}

TEST_F(AssemblyExcelReportTest, TableWritersColumnsRowsAndTotals) {
  const AerNoProgram clean;
  const officetest::TempFolder folder;
  AerWriteSheet(folder, {"<tbl/>", "next"});
  mvuExcelWorkbook book(folder.Path("fixture.xlsx"), 1);
  ASSERT_TRUE(book.Connect());
  ASSERT_TRUE(book.OpenWorkbook(folder.Path("fixture.xlsx")));
  ReportValues values;
  const CString none = mvuLoadString(enginetest::EngineResources(), 3272);

  // Top ten without mold costs: string 3272 in the mold column and its total; one row inserted between two.
  std::vector<Weldment::TopPartRow> top = {{u"Block", u"Default", 40.0, 10.0, 30.0, 0.0},
                                           {u"Shaft", u"Long", 20.0, 5.0, 15.0, 0.0}};
  EXPECT_EQ(report.WriteTopCostTable(book, top, 1, 1, values), 3);
  EXPECT_EQ(book.GetCellText(2, 1), u"Shaft");
  EXPECT_EQ(book.GetCellText(3, 1), u"next");
  EXPECT_EQ(book.GetCellText(1, 5), none);
  EXPECT_EQ(values.at(95), none);
  EXPECT_EQ(values.at(94), u"60.00");

  // Fillet beads from the placeholder's own column.
  ReportValues beads;
  std::vector<Weldment::BaselineWeldBeadItem> fillets = {{u"F1", u"Fillet Bead", 2.5, 4.0}};
  EXPECT_EQ(Weldment::WriteFilletBeadTable(book, fillets, 3, 2, beads), 4);
  EXPECT_EQ(book.GetCellText(3, 2), u"F1");
  EXPECT_EQ(book.GetCellText(3, 4), u"2.5");  // the sheet shows a number cell's shortest text
  EXPECT_EQ(beads.at(52), u"4.00");

  // Custom operations: only the table's kind; time as hours, minutes and seconds.
  ReportValues custom;
  std::vector<Weldment::NamedCostRecord> operations = {{u"Paint", 3.0, 2, 4, -1.0}, {u"Check", 5.0, 5, -1, 90.5},
                                                       {u"Pack", 1.0, 5, -1, 30.0}};
  const int row = 10;
  EXPECT_EQ(Weldment::WriteCustomOperationTable(book, operations, row, 1, custom, 5), row + 2);
  EXPECT_EQ(book.GetCellText(row, 2), u"01:30:30");
  EXPECT_EQ(custom.at(63), u"02:00:30");
  EXPECT_EQ(custom.at(71), u"6.00");
  EXPECT_EQ(Weldment::WriteCustomOperationTable(book, operations, 20, 1, custom, 3), 20);

  // Method captions of calculated parts.
  ReportValues parts;
  std::vector<Weldment::ComponentCostRow> calculated(3);
  calculated[0].name = u"Plate", calculated[0].kind = 0, calculated[0].processText = u"Machining";
  calculated[1].name = u"Sheet", calculated[1].kind = 0;
  calculated[2].name = u"Frame", calculated[2].kind = -1;
  EXPECT_EQ(Weldment::WriteComponentTable(book, calculated, 30, 1, parts, 0, enginetest::EngineResources()), 33);
  EXPECT_EQ(book.GetCellText(30, 2), mvuLoadString(enginetest::EngineResources(), 3329));
  EXPECT_EQ(book.GetCellText(31, 2), mvuLoadString(enginetest::EngineResources(), 3320));
  EXPECT_EQ(book.GetCellText(32, 2), u"Multibody");
  book.CloseWorkbookWithoutSaving();
  book.Quit();
}

}  // namespace assemblyexcelreporttest
