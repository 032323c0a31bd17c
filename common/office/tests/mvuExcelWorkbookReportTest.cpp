// The spreadsheet helper driven the report writers' way: connect, open the template, save it under the
// report's name, reopen that, write cells and rows, save and close, without ever closing or hiding what
// the user had open, and refusing cells past ZZ and damaged templates with a message naming the file.
#include <gtest/gtest.h>

#include "mvuExcelWorkbook.h"
#include "base/Path.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/OfficeError.h"
#include "office/Package.h"

#include "OfficeTestSupport.h"

using mrv::office::ExcelApplication;
using mrv::office::OfficeError;
using officetest::TempFolder;

namespace {

void QuitReportProgram() {
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
}

struct NoReportProgram {
  NoReportProgram() { QuitReportProgram(); }
  ~NoReportProgram() {
    QuitReportProgram();
    ExcelApplication::SetVersionForTesting(u"16.0");
  }
};

// A template: a text placeholder in A1, a number in B1, a row of texts in row 2 and row 3.
void WriteReportTemplate(const TempFolder& folder, const char* name) {
  officetest::MakeWorkbook(
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>12.5</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c></row></sheetData>",
      {"&lt;part_name/&gt;", "second", "third"}, true)
      .Write(folder.Path(name));
}

}  // namespace

TEST(mvuExcelWorkbook, AddressesStopAtColumnZZ) {
  const struct {
    int column;
    const char16_t* address;
  } cases[] = {{1, u"A7"}, {26, u"Z7"}, {27, u"AA7"}, {52, u"AZ7"}, {53, u"BA7"}, {702, u"ZZ7"}, {703, u""}, {0, u""}};
  for (const auto& c : cases) EXPECT_EQ(mvuExcelWorkbook::GetCellAddress(7, c.column), c.address) << c.column;
}

TEST(mvuExcelWorkbook, ReportRunFromTemplateToSavedReport) {
  const NoReportProgram clean;
  const TempFolder folder;
  WriteReportTemplate(folder, "report.xltx");
  const std::string templateBefore = officetest::ReadFile(folder.SystemPath("report.xltx"));

  mvuExcelWorkbook book(folder.Path("report.xltx"), 1);
  ASSERT_TRUE(book.Connect());
  ASSERT_TRUE(book.OpenWorkbook(folder.Path("report.xltx"))) << book.GetLastMessage().ToUtf8();
  EXPECT_EQ(book.GetCellText(1, 1), u"<part_name/>");
  EXPECT_EQ(book.GetCellText(1, 2), u"12.5");  // a number as displayed
  EXPECT_EQ(book.GetCellText(9, 9), u"");
  long rows = 0, columns = 0;
  book.GetUsedRangeSize(rows, columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 2);

  // Alerts off for the run, and back afterwards.
  EXPECT_TRUE(book.SetDisplayAlerts(false));
  EXPECT_FALSE(book.SetDisplayAlerts(false));
  ASSERT_TRUE(book.RefreshAndSaveAs(folder.Path("report.xlsx")));
  EXPECT_TRUE(book.SetDisplayAlerts(true));
  book.CloseWorkbookWithoutSaving();
  ASSERT_TRUE(book.OpenWorkbook(folder.Path("report.xlsx")));

  book.SetCellText(1, 1, u"Frame");
  book.InsertRow(1, 0);  // a new row 2; "second" moves to row 3
  book.SetCellText(2, 1, u"inserted");
  book.DeleteRow(4, 1);  // "third" goes
  EXPECT_EQ(book.GetCellText(2, 1), u"inserted");
  EXPECT_EQ(book.GetCellText(3, 1), u"second");
  EXPECT_EQ(book.GetCellText(4, 1), u"");
  // Two rows at once below row 2, as two single inserts there would leave them.
  book.InsertRows(2, 0, 2);
  EXPECT_EQ(book.GetCellText(2, 1), u"inserted");
  EXPECT_EQ(book.GetCellText(3, 1), u"");
  EXPECT_EQ(book.GetCellText(4, 1), u"");
  EXPECT_EQ(book.GetCellText(5, 1), u"second");
  book.DeleteRow(4, 1);
  book.DeleteRow(3, 1);
  EXPECT_THROW(book.SetCellText(1, 703, u"x"), OfficeError);
  EXPECT_EQ(book.GetCellText(1, 703), u"");
  EXPECT_NE(book.GetLastMessage().Find(u"report.xlsx"), -1) << book.GetLastMessage().ToUtf8();
  book.GoToFirstCell();
  book.SetAlignment(0);
  book.SetVisible(false);

  auto running = ExcelApplication::GetRunning();
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->DisplayAlerts());
  EXPECT_TRUE(book.Save());
  EXPECT_TRUE(running->DisplayAlerts());  // the save put them back
  book.CloseWorkbook();
  book.Quit();
  EXPECT_EQ(ExcelApplication::GetRunning(), nullptr);  // started here and left empty: quit

  EXPECT_EQ(officetest::ReadFile(folder.SystemPath("report.xltx")), templateBefore);
  EXPECT_EQ(mrv::office::Package::Read(folder.Path("report.xlsx")).CheckStructure(), "");
  mvuExcelWorkbook check(folder.Path("report.xlsx"), 0);
  ASSERT_TRUE(check.ConnectAndOpen());
  EXPECT_EQ(check.GetCellText(1, 1), u"Frame");
  EXPECT_EQ(check.GetCellText(3, 1), u"second");
  check.Quit();
}

TEST(mvuExcelWorkbook, SaveFormatFollowsVersionAndExtension) {
  // Version 12 and ".xls": the old binary format is asked for and an .xlsx package written; ".XLSX" in
  // any case and version 11 save as they are. Each reads back.
  const struct {
    const char* version;
    const char* name;
    const char* written;
  } cases[] = {{"12.0", "old.xls", "old.xlsx"}, {"12.0", "upper.XLSX", "upper.XLSX"}, {"11.0", "eleven.xlsx", "eleven.xlsx"}};
  for (const auto& c : cases) {
    const NoReportProgram clean;
    const TempFolder folder;
    ExcelApplication::SetVersionForTesting(CString::FromUtf8(c.version));
    mvuExcelWorkbook book(folder.Path(c.name), 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    book.SetCellText(1, 1, u"saved");
    EXPECT_TRUE(book.Save()) << c.version << " " << c.name << ": " << book.GetLastMessage().ToUtf8();
    book.SetCellText(1, 2, u"again");
    EXPECT_TRUE(book.Save()) << c.name;  // the second save goes to the same file
    book.Quit();
    EXPECT_EQ(folder.Files(), std::vector<std::string>{c.written});
    mvuExcelWorkbook check(folder.Path(c.written), 0);
    ASSERT_TRUE(check.ConnectAndOpen()) << check.GetLastMessage().ToUtf8();
    EXPECT_EQ(check.GetCellText(1, 2), u"again") << c.name;
    check.Quit();
  }
}

TEST(mvuExcelWorkbook, OldVersionsAndBadTemplatesLeaveTheUsersProgramAsItWas) {
  const NoReportProgram clean;
  const TempFolder folder;
  ExcelApplication::SetVersionForTesting(u"7.0");
  {
    mvuExcelWorkbook started(u"", 1);
    EXPECT_FALSE(started.Connect());
    EXPECT_EQ(ExcelApplication::GetRunning(), nullptr);  // the instance it started is quit again
  }
  auto running = ExcelApplication::Start();
  auto own = running->Workbooks().Add();
  {
    mvuExcelWorkbook attached(u"", 1);
    EXPECT_FALSE(attached.Connect());
    EXPECT_EQ(ExcelApplication::GetRunning(), running);  // the user's instance stays
  }
  running->Quit();
  ExcelApplication::SetVersionForTesting(u"16.0");

  running = ExcelApplication::Start();
  running->PutVisible(true);
  own = running->Workbooks().Add();
  officetest::WriteFile(folder.SystemPath("binary.xlt"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "old");
  officetest::WriteFile(folder.SystemPath("broken.xltx"), "PK not really");
  for (const char* name : {"binary.xlt", "broken.xltx", "missing.xltx"}) {
    const std::string before = officetest::ReadFile(folder.SystemPath(name));
    mvuExcelWorkbook book(folder.Path(name), 1);
    ASSERT_TRUE(book.Connect());
    EXPECT_FALSE(book.OpenWorkbook(folder.Path(name))) << name;
    EXPECT_NE(book.GetLastMessage().Find(CString::FromUtf8(name)), -1) << book.GetLastMessage().ToUtf8();
    EXPECT_EQ(officetest::ReadFile(folder.SystemPath(name)), before);
  }
  EXPECT_EQ(ExcelApplication::GetRunning(), running);
  EXPECT_TRUE(running->Visible());
  EXPECT_TRUE(own->IsOpen());

  // A report run and its Quit close only the report: the user's workbook stays open.
  WriteReportTemplate(folder, "report.xltx");
  mvuExcelWorkbook book(folder.Path("report.xltx"), 1);
  ASSERT_TRUE(book.Connect());
  ASSERT_TRUE(book.OpenWorkbook(folder.Path("report.xltx")));
  EXPECT_EQ(book.GetWorkbookCount(), 2);
  book.Quit();
  EXPECT_TRUE(own->IsOpen());
  EXPECT_EQ(running->Workbooks().Count(), 1);
}
