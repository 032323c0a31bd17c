// The editor's spreadsheet helper over the Office stand-in: addresses, sheets, numbers in the editor's
// separator, saving rules, and imports that never write the user's file and refuse damaged ones.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "mvuExcelWorkbook.h"
#include "base/Path.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"

#include "OfficeTestSupport.h"

using mrv::office::ExcelApplication;
using officetest::TempFolder;

namespace {

void QuitRunning() {
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
}

// A test starts without a running spreadsheet program and leaves none behind.
struct NoProgramRunning {
  NoProgramRunning() { QuitRunning(); }
  ~NoProgramRunning() { QuitRunning(); }
};

// Exports a small material list the way the material pages do, under `name`.
CString Export(const TempFolder& folder, const char* name, const CString& separator = u".") {
  mvuExcelWorkbook out(folder.Path(name), 1);
  out.SetDecimalSeparator(separator);
  EXPECT_TRUE(out.ConnectAndOpen());
  out.SetCellText(1, 1, u"Material");
  out.SetCellText(1, 2, u"Density");
  EXPECT_TRUE(out.SetCellFont(1, 1, u"Arial", 11, true, false));
  EXPECT_TRUE(out.SetCellFont(1, 2, u"Arial", 11, true, true));
  out.SetCellText(2, 1, u"Steel 1.0037");
  out.SetCellText(2, 2, separator == u"," ? u"7,85" : u"7.85");
  out.SetAlignment(0);
  out.SetVisible(true);
  EXPECT_TRUE(out.Save()) << out.GetLastMessage().ToUtf8();
  out.SetUserControl(true);
  return out.GetFullName();
}

std::string Bytes(const CString& path) { return officetest::ReadFile(mrv::path::ToSystem(path)); }

}  // namespace

TEST(mvuExcelWorkbook, GetCellAddress) {
  const struct {
    int row, column;
    const char16_t* address;
  } cases[] = {{1, 1, u"A1"}, {3, 1, u"A3"}, {9, 26, u"Z9"}, {1, 27, u"AA1"}, {1, 52, u"AZ1"},
               {1, 53, u"BA1"}, {12, 702, u"ZZ12"}, {1048576, 2, u"B1048576"}};
  for (const auto& c : cases) EXPECT_EQ(mvuExcelWorkbook::GetCellAddress(c.row, c.column), c.address) << c.column;
}

TEST(mvuExcelWorkbook, ExportThenImportRoundTripsTextsAndHeaderFonts) {
  const NoProgramRunning clean;
  const TempFolder folder;
  const CString path = Export(folder, "materials.xlsx");
  // The header fonts went into the file: bold Arial 11, the second one italic.
  const std::string styles = officetest::PartOf(mrv::path::ToSystem(path), "xl/styles.xml");
  EXPECT_NE(styles.find("Arial"), std::string::npos);
  EXPECT_NE(styles.find("<i"), std::string::npos);
  EXPECT_NE(styles.find("<b"), std::string::npos);
  QuitRunning();

  mvuExcelWorkbook in(path, 0);
  ASSERT_TRUE(in.ConnectAndOpen()) << in.GetLastMessage().ToUtf8();
  EXPECT_EQ(in.GetCellText(1, 1), u"Material");
  EXPECT_EQ(in.GetCellText(1, 2), u"Density");
  EXPECT_EQ(in.GetCellText(2, 1), u"Steel 1.0037");
  EXPECT_EQ(in.GetCellText(2, 2), u"7.85");
  EXPECT_EQ(in.GetCellText(3, 1), u"");
}

TEST(mvuExcelWorkbook, SheetNamesLeaveTheLastSheetCurrentAndSelectSheetStopsAtTheCount) {
  const NoProgramRunning clean;
  const TempFolder folder;
  mvuExcelWorkbook book(u"", 0);  // an empty path creates a new workbook whatever the mode
  ASSERT_TRUE(book.ConnectAndOpen());
  std::vector<CString> names;
  book.GetSheetNames(names);
  ASSERT_EQ(names, (std::vector<CString>{u"Sheet1", u"Sheet2", u"Sheet3"}));
  book.SetCellText(1, 1, u"on three");
  EXPECT_TRUE(book.SelectSheet(1));
  EXPECT_EQ(book.GetCellText(1, 1), u"");
  EXPECT_FALSE(book.SelectSheet(4));  // every sheet made current in turn: the last stays
  EXPECT_EQ(book.GetCellText(1, 1), u"on three");
  EXPECT_TRUE(book.SelectSheet(2));
  EXPECT_EQ(book.GetWorkbookCount(), 1);
}

TEST(mvuExcelWorkbook, FileKindsSeparatorsAndNumberLikeTexts) {
  const NoProgramRunning clean;
  const TempFolder folder;
  // Refused inputs name the file.
  officetest::WriteFile(folder.SystemPath("old.xls"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
  officetest::WriteFile(folder.SystemPath("list.csv"), "Material;Density\nSteel;7.85\n");
  for (const char* name : {"old.xls", "list.csv"}) {
    mvuExcelWorkbook in(folder.Path(name), 0);
    EXPECT_FALSE(in.ConnectAndOpen()) << name;
    EXPECT_NE(in.GetLastMessage().Find(folder.Path(name)), -1) << in.GetLastMessage().ToUtf8();
  }

  // Format "56" under a ".xls" name writes an .xlsx package, and the full name says where.
  const CString saved = Export(folder, "export.xls");
  EXPECT_EQ(saved, folder.Path("export.xlsx"));
  EXPECT_EQ(Bytes(saved).substr(0, 2), "PK");
  EXPECT_EQ(ExcelApplication::GetRunning()->Workbooks().Item(CComVariant(static_cast<int>(1)))->FullName(), saved);

  // Texts written: numbers in the editor's separator become number cells, anything else stays text.
  const struct {
    const char16_t* separator;
    const char16_t* written;
    const char16_t* stored;  // the stand-in's own reading ("." numbers)
    const char16_t* read;    // what the helper reads back
  } cases[] = {
      {u".", u"-5", u"-5", u"-5"},           {u".", u"=A1", u"=A1", u"=A1"},
      {u".", u"0.10", u"0.1", u"0.1"},       {u".", u"1,5", u"1,5", u"1,5"},
      {u",", u"2,5", u"2.5", u"2,5"},        {u",", u"1.5", u"1.5", u"1,5"},
      {u",", u"1.234,5", u"1.234,5", u"1.234,5"}, {u".", u"+7", u"+7", u"+7"},
      {u".", u" 7", u" 7", u" 7"},           {u".", u"1e3", u"1000", u"1000"},
      {u".", u"-", u"-", u"-"},             {u".", u"1e", u"1e", u"1e"},
      {u".", u"7\u00A0", u"7\u00A0", u"7\u00A0"},  {u".", u"\uFF17", u"\uFF17", u"\uFF17"},
      {u".", u"\u0137.5", u"\u0137.5", u"\u0137.5"}, {u",", u"-2,5e1", u"-25", u"-25"},
  };
  for (const auto& c : cases) {
    mvuExcelWorkbook book(u"", 1);
    book.SetDecimalSeparator(c.separator);
    ASSERT_TRUE(book.ConnectAndOpen());
    book.SetCellText(1, 1, c.written);
    EXPECT_EQ(CString(book.GetCellRange(1, 1).Text().bstrVal), c.stored) << CString(c.written).ToUtf8();
    EXPECT_EQ(book.GetCellText(1, 1), c.read) << CString(c.written).ToUtf8();
    // A scan's step reads the same text, whatever its buffer held before.
    int row = 1, column = 1;
    CString scanned = u"a longer text left from the cell before";
    ASSERT_TRUE(book.NextCellText(row, column, scanned));
    EXPECT_EQ(scanned, c.read) << CString(c.written).ToUtf8();
    book.Quit();
  }
}

TEST(mvuExcelWorkbook, NextCellTextWalksAsNextCellThenGetCellText) {
  const NoProgramRunning clean;
  mvuExcelWorkbook book(u"", 1);
  ASSERT_TRUE(book.ConnectAndOpen());
  // Long and short, ASCII and not, texts and numbers, across rows with gaps and out to ZZ.
  const CString longText = CString::FromUtf8(std::string(300, 'x'));
  book.SetCellText(1, 1, u"Label");
  book.SetCellText(1, 5, longText);
  book.SetCellText(1, 6, u"(cost)");
  book.SetCellText(3, 2, u"0.10");
  book.SetCellText(3, 3, CString::FromUtf8(std::string(300, 'y')) + u"\u00E9");
  book.SetCellText(7, 702, u"stray");
  using Step = std::tuple<int, int, std::string>;
  std::vector<Step> expected, scanned;
  for (int r = 1, c = 1; book.NextCell(r, c); ++c) expected.emplace_back(r, c, book.GetCellText(r, c).ToUtf8());
  CString text;
  for (int r = 1, c = 1; book.NextCellText(r, c, text); ++c) scanned.emplace_back(r, c, text.ToUtf8());
  EXPECT_EQ(expected.size(), 6u);
  EXPECT_EQ(scanned, expected);
  book.Quit();
}

TEST(mvuExcelWorkbook, AnImportNeverWritesTheUserWorkbookAndQuitSparesOtherWorkbooks) {
  const NoProgramRunning clean;
  const TempFolder folder;
  const CString path = Export(folder, "materials.xlsx");
  QuitRunning();
  const std::string before = Bytes(path);

  // The user has a workbook of their own open in the running program.
  auto running = ExcelApplication::Start();
  auto own = running->Workbooks().Add();

  mvuExcelWorkbook in(path, 0);
  ASSERT_TRUE(in.ConnectAndOpen());
  EXPECT_EQ(in.GetCellText(2, 2), u"7.85");
  in.SetAlignment(0);
  in.SetVisible(false);
  EXPECT_FALSE(in.Save());
  in.CloseWorkbook();
  in.Quit();
  EXPECT_EQ(Bytes(path), before);
  EXPECT_TRUE(own->IsOpen());
  EXPECT_EQ(running->Workbooks().Count(), 1);
}

TEST(mvuExcelWorkbook, DamagedWorkbooksAreRefusedNamingTheFileAndNothingIsRead) {
  const NoProgramRunning clean;
  const TempFolder folder;
  const struct {
    const char* name;
    std::string sheet;
    std::vector<std::string> strings;
    const char* problem;  // a piece of the message
  } cases[] = {
      {"rows.xlsx", "<sheetData><row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row></sheetData>", {}, "1048577"},
      {"strings.xlsx", "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData>", {"one"}, "string"},
  };
  for (const auto& c : cases) {
    officetest::MakeWorkbook(c.sheet, c.strings).Write(folder.Path(c.name));
    mvuExcelWorkbook in(folder.Path(c.name), 0);
    EXPECT_FALSE(in.ConnectAndOpen()) << c.name;
    EXPECT_NE(in.GetLastMessage().Find(folder.Path(c.name)), -1) << in.GetLastMessage().ToUtf8();
    EXPECT_NE(in.GetLastMessage().ToUtf8().find(c.problem), std::string::npos) << in.GetLastMessage().ToUtf8();
    EXPECT_EQ(in.GetCellText(1, 1), u"");
  }
  officetest::WriteFile(folder.SystemPath("text.xlsx"), "Material,Density\n");
  mvuExcelWorkbook notZip(folder.Path("text.xlsx"), 0);
  EXPECT_FALSE(notZip.ConnectAndOpen());
  EXPECT_NE(notZip.GetLastMessage().Find(folder.Path("text.xlsx")), -1) << notZip.GetLastMessage().ToUtf8();

  // A formula reads as its cached value; the helper never computes one.
  officetest::MakeWorkbook("<sheetData><row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>"
                           "<c r=\"B1\"><f>1+1</f></c></row></sheetData>")
      .Write(folder.Path("formula.xlsx"));
  mvuExcelWorkbook formula(folder.Path("formula.xlsx"), 0);
  formula.SetDecimalSeparator(u",");
  ASSERT_TRUE(formula.ConnectAndOpen());
  EXPECT_EQ(formula.GetCellText(1, 1), u"2");
  EXPECT_EQ(formula.GetCellText(1, 2), u"");
}
