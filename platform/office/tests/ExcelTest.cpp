// The spreadsheet stand-in: addresses, values and displayed texts, row moves, saving rules, templates and
// damaged workbooks.
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"

#include "OfficeTestSupport.h"
#include "SheetData.h"

using namespace mrv::office;
using officetest::TempFolder;

namespace {

// Writes the fixture to disk first and reads it back through Package, so the workbook has a real
// path and a save in place has a file to hit. That file also shows up in folder.Files(). The
// strings are XML markup, so callers escape them ("&lt;total/&gt;"), and a cell with t="s" picks
// one by its index from 0.
std::shared_ptr<ExcelWorkbook> OpenFixture(const TempFolder& folder, const std::string& sheetXml,
                                           const std::vector<std::string>& strings = {}, bool templateType = false,
                                           const char* name = "fixture.xlsx") {
  officetest::MakeWorkbook(sheetXml, strings, templateType).Write(folder.Path(name));
  return ExcelWorkbook::FromPackage(Package::Read(folder.Path(name)), folder.Path(name), false);
}

// Text() answers a variant by value. The CString is built from its bstrVal within the same
// expression, while that temporary still owns the string.
CString TextAt(ExcelWorksheet& sheet, const char16_t* address) {
  return CString(sheet.Range(address).Text().bstrVal);
}

// Automation marks an omitted optional argument as VT_ERROR holding DISP_E_PARAMNOTFOUND. A
// default CComVariant is VT_EMPTY, an argument that is given but empty, so it can't stand in for
// this one.
CComVariant NoArgument() {
  CComVariant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  return missing;
}

}  // namespace

// Column letters count in base 26 with A as 1 and no zero digit: AZ is 1*26 + 26 = 52, BA is 2*26
// + 1 = 53 and ZZ is 26*26 + 26 = 702. The cases sit on both sides of each change of length or
// first letter.
TEST(ExcelWorksheet, AddressesRunFromAToZZ) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  const struct {
    long column;
    const char16_t* letters;
  } cases[] = {{1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"}, {53, u"BA"}, {702, u"ZZ"}};
  for (const auto& c : cases) {
    // Row 7 is the same for each case, so a parser that mixes up letters and digits fails on the
    // row as well as on the column.
    CString address(c.letters);
    address += u"7";
    const ExcelRange range = sheet->Range(address);
    EXPECT_EQ(range.Column(), c.column) << address.ToUtf8();
    EXPECT_EQ(range.Row(), 7);
  }
  // Column 703 has no address: neither its letters nor its number reach a cell.
  EXPECT_THROW(sheet->Range(u"AAA1"), OfficeError);
  EXPECT_THROW(sheet->Cells(1, 703), OfficeError);
  // Rows count from 1, so row 0 is refused rather than taken as the first row.
  EXPECT_THROW(sheet->Range(u"A0"), OfficeError);
  // Both corners belong to the range: rows 2, 3 and 4 make three, columns B and C make two.
  EXPECT_EQ(sheet->Range(u"B2:C4").Rows().Count(), 3);
  EXPECT_EQ(sheet->Range(u"B2:C4").Columns().Count(), 2);
}

// The shown text of a number must give back the same double. 0.1 + 0.2 is not the double nearest
// 0.3, so it needs 17 significant digits and shows as 0.30000000000000004, while 3.5 stays short.
TEST(ExcelRange, DisplayedTextOfEachKindOfValue) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  const struct {
    CComVariant value;
    const char16_t* shown;
  } cases[] = {
      {CComVariant(3.5), u"3.5"},
      {CComVariant(0.1 + 0.2), u"0.30000000000000004"},
      {CComVariant(1e20), u"1E+20"},
      {CComVariant(-42), u"-42"},
      {CComVariant(u"Steel S235"), u"Steel S235"},
      // A cell holds 16 bytes of text in place, a longer one apart; each overwrites the one before.
      {CComVariant(u"Sixteen bytes ok"), u"Sixteen bytes ok"},
      {CComVariant(u"Seventeen bytes!!"), u"Seventeen bytes!!"},
      {CComVariant(u"A text longer than a cell holds in place"), u"A text longer than a cell holds in place"},
      {CComVariant(u""), u""},
      // Past ASCII: accented, a dash, a character outside the basic plane.
      {CComVariant(u"St\u00e4hle \u00d8 20 \u2013 \U0001D70B"), u"St\u00e4hle \u00d8 20 \u2013 \U0001D70B"},
      {CComVariant(true), u"TRUE"},
      {CComVariant(), u""},
  };
  // One cell takes the values in turn, so each step also checks that the kind before it is fully
  // replaced: number by text, short text by long, long by empty, text by boolean. Reordering the
  // cases changes which replacements are covered.
  for (const auto& c : cases) {
    sheet->Range(u"C3").PutValue(c.value);
    EXPECT_EQ(TextAt(*sheet, u"C3"), CString(c.shown));
  }
  EXPECT_EQ(TextAt(*sheet, u"D9"), CString(u""));  // never written
  // C3 was last given an empty variant, and its text is still a VT_BSTR. TextAt relies on this,
  // since it reads bstrVal without looking at the type.
  EXPECT_EQ(sheet->Range(u"C3").Text().vt, VT_BSTR);
}

// Rows and cells out of order, a row given twice (its later cells over its earlier ones): read as the
// spreadsheet reads them, walked and written in order; a value written over a formula drops it.
TEST(ExcelWorkbook, RowsAndCellsOutOfOrderReadInOrder) {
  TempFolder folder;
  // Row 1 comes twice and after row 3. Its second A1 replaces the first, formula and value alike,
  // and B1 joins the same row. Row 2 has a height but no cells, so a walk passes over it while a
  // save must keep it.
  auto workbook = OpenFixture(folder,
                              "<sheetData>"
                              "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c><c r=\"A3\"><v>3</v></c></row>"
                              "<row r=\"1\"><c r=\"A1\"><f>A3*2</f><v>6</v></c></row>"
                              "<row r=\"2\" ht=\"20\" customHeight=\"1\"/>"
                              "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"A1\" t=\"str\"><f>B3</f><v>later</v></c></row>"
                              "</sheetData>",
                              {"three", "one"});
  auto sheet = workbook->Sheet(1);
  std::string walked;
  CString text;
  // NextStoredCell moves row and column to the cell it finds, at or after the given place. The
  // ++column then starts the next search just behind that cell. Without it the loop would find the
  // same cell for ever.
  for (long row = 1, column = 1; sheet->NextStoredCell(row, column, text); ++column) {
    walked += std::to_string(row) + "," + std::to_string(column) + "=" + text.ToUtf8() + " ";
  }
  EXPECT_EQ(walked, "1,1=later 1,2=one 3,1=3 3,2=three ");

  // A1 holds the formula B3 with the text "later" at this point. After the number is put, the
  // saved cell must have neither the <f> element nor the string type.
  sheet->Range(u"A1").PutValue(CComVariant(7));
  const CString path = folder.Path("ordered.xlsx");
  workbook->SaveAs(CComVariant(path), NoArgument(), NoArgument());
  const std::string xml = officetest::PartOf(path.ToUtf8(), "xl/worksheets/sheet1.xml");
  const size_t from = xml.find("<sheetData>"), to = xml.find("</sheetData>");
  // A missing end tag would leave `to` at npos and make the length below meaningless, so the test
  // stops here and prints the part.
  ASSERT_NE(to, std::string::npos) << xml;
  // The 12 is the length of "</sheetData>", so the end tag is part of the comparison. Shared
  // strings are numbered anew in the order the cells are written: "one" was index 1 and becomes 0
  // for B1, "three" was 0 and becomes 1 for B3.
  EXPECT_EQ(xml.substr(from, to + 12 - from),
            "<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
            "<row r=\"2\" ht=\"20\" customHeight=\"1\"/>"
            "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\" t=\"s\"><v>1</v></c></row></sheetData>");
}

// Text that starts with =, +, - or @ must not turn into a formula on its way through PutValue, the
// saved markup and a second read.
TEST(ExcelRange, FormulaLikeTextStaysText) {
  TempFolder folder;
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  const char16_t* names[] = {u"=1+2", u"+A1", u"-5 mm", u"@SUM(A1:A3)", u"=HYPERLINK(\"http://x\")"};
  long row = 1;
  for (const char16_t* name : names) sheet->Cells(row++, 1).PutValue(CComVariant(name));
  const CString path = folder.Path("export.xlsx");
  workbook->SaveAs(CComVariant(path), NoArgument(), CComVariant(2));

  const std::string sheetXml = officetest::PartOf(path.ToUtf8(), "xl/worksheets/sheet1.xml");
  // The markup is checked apart from the reread below, because a formula with a stored value could
  // still show the expected text.
  EXPECT_EQ(sheetXml.find("<f>"), std::string::npos);
  auto reread = ExcelWorkbook::FromPackage(Package::Read(path), path, true);
  // The counter goes back to the first row so that the second walk meets the names in the order
  // they were written.
  row = 1;
  for (const char16_t* name : names) {
    EXPECT_EQ(CString(reread->Sheet(1)->Cells(row++, 1).Text().bstrVal), CString(name));
  }
}

// One row is inserted and another deleted above the same content, so rows 2 to 4 end with their
// old numbers. What is checked is that cells, row styles and merges all made both moves: A4:B5
// goes to A5:B6 and back.
TEST(ExcelRange, RowInsertAndDeleteMoveRowsWithStylesAndMerges) {
  TempFolder folder;
  // Row 1 plain, row 2 bold with B2:C2 merged, row 3 with a formula, row 4 a merged block over rows 4-5.
  auto workbook = OpenFixture(folder,
                              "<sheetData>"
                              "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                              "<row r=\"2\" s=\"1\" customFormat=\"1\"><c r=\"A2\" s=\"1\" t=\"s\"><v>1</v></c></row>"
                              "<row r=\"3\"><c r=\"A3\"><f>A1*2</f><v>4</v></c></row>"
                              "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c></row>"
                              "</sheetData><mergeCells count=\"2\"><mergeCell ref=\"B2:C2\"/><mergeCell ref=\"A4:B5\"/></mergeCells>",
                              {"head", "bold", "tail"});
  auto sheet = workbook->Sheet(1);
  const CComVariant down(static_cast<int>(kShiftDown)), up(static_cast<int>(kShiftUp));
  sheet->Range(u"A2").EntireRow().Insert(down);  // a blank row 2; rows 2-4 become 3-5
  EXPECT_EQ(TextAt(*sheet, u"A2"), CString(u""));
  EXPECT_EQ(TextAt(*sheet, u"A3"), CString(u"bold"));
  // The 4 is the value stored beside the formula in the fixture. It can't have been calculated,
  // since A1 holds the text "head".
  EXPECT_EQ(TextAt(*sheet, u"A4"), CString(u"4"));
  EXPECT_EQ(TextAt(*sheet, u"A5"), CString(u"tail"));

  sheet->Range(u"A1").EntireRow().Delete(up);  // the first row goes; everything moves up one
  // The blank row made by the insert has moved up to row 1, in place of "head".
  EXPECT_EQ(TextAt(*sheet, u"A1"), CString(u""));
  EXPECT_EQ(TextAt(*sheet, u"A2"), CString(u"bold"));
  EXPECT_EQ(TextAt(*sheet, u"A4"), CString(u"tail"));

  const CString path = folder.Path("moved.xlsx");
  workbook->SaveAs(CComVariant(path), NoArgument(), NoArgument());
  const std::string xml = officetest::PartOf(path.ToUtf8(), "xl/worksheets/sheet1.xml");
  // Row 2 must carry its style both on the row element and on its cell. Losing either in the moves
  // would drop part of the format.
  EXPECT_NE(xml.find("<row r=\"2\" s=\"1\" customFormat=\"1\"><c r=\"A2\" s=\"1\" t=\"s\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"A3\"><f>A1*2</f><v>4</v></c>"), std::string::npos) << xml;  // kept as written
  // A merge that missed one of the two moves would stand one row off, for example B3:C3 instead of
  // B2:C2.
  EXPECT_NE(xml.find("<mergeCell ref=\"B2:C2\"/><mergeCell ref=\"A4:B5\"/>"), std::string::npos) << xml;
  // The inserted blank row took the plain format of row 1 (none): no row element of its own remains.
  EXPECT_EQ(xml.find("<row r=\"1\""), std::string::npos) << xml;
}

TEST(ExcelRange, InsertedRowTakesFormatOfRowAboveAndMergesGrow) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  sheet->Range(u"A1").PutValue(CComVariant(u"x"));
  sheet->Range(u"A1").Font().PutBold(true);
  // Each insert pushes "x" down one row, from A1 to A3 after both. The bold format goes with it
  // and must not leak into the new rows above.
  sheet->Range(u"A1").EntireRow().Insert(CComVariant(static_cast<int>(kShiftDown)));
  sheet->Range(u"A1").EntireRow().Insert(CComVariant(static_cast<int>(kShiftDown)));
  EXPECT_EQ(TextAt(*sheet, u"A3"), CString(u"x"));
  // Rows inserted at the top have no row above: they stay plain.
  EXPECT_EQ(sheet->Data().rows.count(1), 0u);
  // Row 4 is inserted right under the bold cell now in A3, so this time there is a row above to
  // take the format from.
  sheet->Range(u"A4").EntireRow().Insert(CComVariant(static_cast<int>(kShiftDown)));
  // An assertion rather than an expectation, because the at(4) in the next line would throw if the
  // row were not stored.
  ASSERT_EQ(sheet->Data().rows.count(4), 1u);
  // Rows and cells are keyed by their numbers from 1, so cells.at(1) is column A. Equal style
  // numbers mean that both cells share one format.
  EXPECT_EQ(sheet->Data().rows.at(4).cells.at(1).style, sheet->Data().rows.at(3).cells.at(1).style);
  EXPECT_EQ(TextAt(*sheet, u"A4"), CString(u""));
}

// A row of several formatted cells keeps them in a block of their own: rows inserted under it take a copy
// of each format, and a value written into a copy leaves the row above alone.
TEST(ExcelRange, InsertedRowsCopyEveryFormattedCellOfTheRowAbove) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  // A single value put to a range goes into each of its cells, here A1, B1 and C1.
  sheet->Range(u"A1:C1").PutValue(CComVariant(u"head"));
  sheet->Range(u"A1:C1").Font().PutBold(true);
  // E1 has a value but no format. It is the cell that the inserted rows must not copy, which is
  // why they hold three cells and not four.
  sheet->Range(u"E1").PutValue(CComVariant(u"plain"));
  // Two rows go in with one call, and both take their format from row 1, the row above the
  // insertion.
  sheet->Range(u"2:3").Insert(CComVariant(static_cast<int>(kShiftDown)));
  // Writing into the second copy would show up in B1 if the inserted row still shared its cells
  // with the row above.
  sheet->Range(u"B3").PutValue(CComVariant(u"typed"));
  const int bold = sheet->Data().rows.at(1).cells.at(1).style;
  for (int r : {2, 3}) {
    const auto& cells = sheet->Data().rows.at(r).cells;
    EXPECT_EQ(cells.size(), 3u) << r;
    for (int c : {1, 2, 3}) EXPECT_EQ(cells.at(c).style, bold) << r << "," << c;
  }
  // The copies take the format without the text: the cell is stored, yet it shows nothing.
  EXPECT_EQ(TextAt(*sheet, u"A2"), u"");
  EXPECT_EQ(TextAt(*sheet, u"B3"), u"typed");
  EXPECT_EQ(TextAt(*sheet, u"B1"), u"head");
  EXPECT_EQ(TextAt(*sheet, u"E1"), u"plain");
}

// A range over rows some of which are stored: the missing rows are made among the stored ones, which keep
// their cells.
TEST(ExcelRange, ValuesAndFormatsOverRowsPartlyStored) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  sheet->Range(u"A2").PutValue(CComVariant(u"x"));
  sheet->Range(u"A5").PutValue(CComVariant(u"x"));
  // Rows 2 and 5 are stored already while 1, 3, 4 and 6 are not, so the range alternates between
  // making a row and adding to one that exists.
  sheet->Range(u"B1:B6").PutValue(CComVariant(u"y"));
  sheet->Range(u"1:7").Font().PutBold(true);
  std::string walked;
  CString text;
  // The walk shows the order of the stored cells as well as their texts, so a row made in the
  // wrong place would fail here.
  for (long row = 1, column = 1; sheet->NextStoredCell(row, column, text); ++column) {
    walked += std::to_string(row) + "," + std::to_string(column) + "=" + text.ToUtf8() + " ";
  }
  EXPECT_EQ(walked, "1,2=y 2,1=x 2,2=y 3,2=y 4,2=y 5,1=x 5,2=y 6,2=y ");
  EXPECT_EQ(sheet->UsedRange().Rows().Count(), 7);  // the formatted row 7 counts
}

// Three formats with four endings give 12 saves. Whatever the pair, the file must be a sound
// package with the plain workbook content type, under exactly the name that was given.
TEST(ExcelWorkbook, SaveAsAlwaysWritesAWorkbookAtTheGivenPath) {
  TempFolder folder;
  const CComVariant formats[] = {NoArgument(), CComVariant(51), CComVariant(u"56")};
  const char* extensions[] = {".xlsx", ".XLSX", ".xls", ""};
  int made = 0;
  for (const CComVariant& format : formats) {
    for (const char* extension : extensions) {
      // The running number keeps the names apart even where the file system ignores case:
      // book0.xlsx and book1.XLSX are two files.
      const std::string name = "book" + std::to_string(made++) + extension;
      // Names the failing combination in the messages, since the checks below are the same for
      // each of the 12 rounds.
      SCOPED_TRACE(name);
      auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
      workbook->Sheet(1)->Range(u"B2").PutValue(CComVariant(u"kept"));
      const CString path = folder.Path(name.c_str());
      workbook->SaveAs(CComVariant(path), format, CComVariant(2));
      EXPECT_TRUE(workbook->Saved());
      // The workbook takes the file's name, ending included, in place of Book1.
      EXPECT_EQ(workbook->Name(), CString::FromUtf8(name));
      const Package written = Package::Read(path);
      EXPECT_EQ(written.CheckStructure(), "");
      EXPECT_EQ(written.ContentType("xl/workbook.xml"),
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
      auto reread = ExcelWorkbook::FromPackage(written, path, true);
      EXPECT_EQ(CString(reread->Sheet(1)->Range(u"B2").Text().bstrVal), CString(u"kept"));
    }
  }
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  EXPECT_THROW(workbook->SaveAs(CComVariant(folder.Path("g.xlsm")), CComVariant(52), NoArgument()), OfficeError);
  // Twelve files are the 3 * 4 saves above. The refused g.xlsm must not have left a thirteenth.
  EXPECT_EQ(folder.Files().size(), 12u);
}

TEST(ExcelWorkbook, TemplateIsNeverWrittenInPlace) {
  TempFolder folder;
  auto workbook = OpenFixture(folder, "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>",
                              {"&lt;total/&gt;"}, true, "report.xltx");
  // Keeps the template's bytes so that the end of the test can show that none of the three refused
  // writes touched the file.
  const std::string before = officetest::ReadFile(folder.SystemPath("report.xltx"));
  EXPECT_TRUE(workbook->IsTemplate());
  workbook->Sheet(1)->Range(u"A1").PutValue(CComVariant(u"filled"));
  // Caught by hand rather than with EXPECT_THROW, because both the result code and the file name
  // in the message matter to the caller.
  try {
    workbook->Save();
    FAIL() << "a template was saved over";
  } catch (const OfficeError& e) {
    EXPECT_EQ(e.Result(), kAccessDenied);
    EXPECT_NE(std::string(e.what()).find("report.xltx"), std::string::npos);
  }
  // A save as onto the template's own path is the same write in place.
  EXPECT_THROW(workbook->SaveAs(CComVariant(folder.Path("report.xltx")), NoArgument(), NoArgument()), OfficeError);
  // A close that saves reports the refused save and closes all the same.
  EXPECT_THROW(workbook->Close(CComVariant(true), CComVariant(u"report.xltx"), CComVariant(false)), OfficeError);
  // The workbook must be closed although Close threw. Otherwise a refused save would leave the
  // caller with a workbook it can't get rid of.
  EXPECT_FALSE(workbook->IsOpen());
  EXPECT_EQ(officetest::ReadFile(folder.SystemPath("report.xltx")), before);
  // The template is the sole file, so the refused saves left neither a copy nor a temporary file
  // beside it.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"report.xltx"});
}

TEST(ExcelWorkbook, TemplateSavedAsReportBecomesAWorkbookThatSavesInPlace) {
  TempFolder folder;
  auto workbook = OpenFixture(folder, "<sheetData/>", {}, true, "report.xltx");
  const CString report = folder.Path("report1.xlsx");
  // After this the workbook belongs to report1.xlsx and is no longer a template. That is what lets
  // the plain Save below succeed, where it would be refused on report.xltx.
  workbook->SaveAs(CComVariant(report), NoArgument(), CComVariant(2));
  workbook->Sheet(1)->Range(u"A1").PutValue(CComVariant(7.25));
  // SaveAs left the workbook saved; putting a value must clear that state again, since Close uses
  // it to decide whether to write.
  EXPECT_FALSE(workbook->Saved());
  workbook->Save();
  EXPECT_TRUE(workbook->Saved());
  // 7.25 was put after the SaveAs, so finding it in report1.xlsx shows that Save wrote to the new
  // path.
  auto reread = ExcelWorkbook::FromPackage(Package::Read(report), report, true);
  EXPECT_FALSE(reread->IsTemplate());
  EXPECT_EQ(CString(reread->Sheet(1)->Range(u"A1").Text().bstrVal), CString(u"7.25"));
}

TEST(ExcelWorkbook, CloseSavingWritesOnlyAWorkbookChangedSinceItsLastSave) {
  TempFolder folder;
  auto workbook = OpenFixture(folder, "<sheetData/>", {}, true, "report.xltx");
  const CString report = folder.Path("report1.xlsx");
  workbook->SaveAs(CComVariant(report), NoArgument(), CComVariant(2));
  // Deleting the file turns it into a detector: if the close below wrote the unchanged workbook,
  // the file would be back.
  std::filesystem::remove(folder.SystemPath("report1.xlsx"));
  workbook->Close(CComVariant(true), NoArgument(), NoArgument());
  EXPECT_FALSE(std::filesystem::exists(folder.SystemPath("report1.xlsx")));

  // The opposite case: a value put after the SaveAs makes the workbook changed, so the same close,
  // with no file name given, must write it to the path of the last save.
  auto changed = OpenFixture(folder, "<sheetData/>", {}, true, "other.xltx");
  changed->SaveAs(CComVariant(folder.Path("other1.xlsx")), NoArgument(), CComVariant(2));
  changed->Sheet(1)->Range(u"A1").PutValue(CComVariant(u"late"));
  changed->Close(CComVariant(true), NoArgument(), NoArgument());
  auto reread = ExcelWorkbook::FromPackage(Package::Read(folder.Path("other1.xlsx")), folder.Path("other1.xlsx"), true);
  EXPECT_EQ(CString(reread->Sheet(1)->Range(u"A1").Text().bstrVal), CString(u"late"));
}

TEST(ExcelWorkbook, WriteAndReadBackRoundTrip) {
  TempFolder folder;
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 3);
  const char16_t* names[] = {u"Materials", u"Stock", u"Thicknesses"};
  // Sheets count from 1 and the array from 0, hence i - 1.
  for (long i = 1; i <= 3; ++i) workbook->Sheet(i)->PutName(names[i - 1]);
  auto sheet = workbook->Sheet(2);
  sheet->Range(u"A1").PutValue(CComVariant(u"Name"));
  sheet->Range(u"A1").Font().PutName(u"Arial");
  sheet->Range(u"A1").Font().PutSize(11);
  sheet->Range(u"A1").Font().PutBold(true);
  // Spaces at the ends are easily lost in XML unless the writer marks them to be kept.
  sheet->Range(u"B1").PutValue(CComVariant(u"  leading and trailing  "));
  sheet->Range(u"A2").PutValue(CComVariant(u"Ø 12 <Stahl> & \"Co\""));
  sheet->Range(u"B2").PutValue(CComVariant(1234.5));
  // The last column that has an address. It stretches the used range to 40 rows and 702 columns,
  // though only a few cells are stored.
  sheet->Range(u"ZZ40").PutValue(CComVariant(u"far"));
  sheet->Columns().AutoFit();
  sheet->Columns().PutHorizontalAlignment(kAlignCenter);
  const CString path = folder.Path("round.xlsx");
  workbook->SaveAs(CComVariant(path), CComVariant(51), CComVariant(2));
  const Package written = Package::Read(path);
  EXPECT_EQ(written.CheckStructure(), "");

  auto reread = ExcelWorkbook::FromPackage(written, path, true);
  ASSERT_EQ(reread->SheetCount(), 3);
  for (long i = 1; i <= 3; ++i) EXPECT_EQ(reread->Sheet(i)->Name(), CString(names[i - 1]));
  auto back = reread->Sheet(2L);
  EXPECT_EQ(TextAt(*back, u"A1"), CString(u"Name"));
  EXPECT_EQ(TextAt(*back, u"B1"), CString(u"  leading and trailing  "));
  EXPECT_EQ(TextAt(*back, u"A2"), CString(u"Ø 12 <Stahl> & \"Co\""));
  EXPECT_EQ(TextAt(*back, u"B2"), CString(u"1234.5"));
  EXPECT_EQ(TextAt(*back, u"ZZ40"), CString(u"far"));
  const ExcelRange used = back->UsedRange();
  EXPECT_EQ(used.Rows().Count(), 40);
  EXPECT_EQ(used.Rows().Columns().Count(), 702);
  // B2 never had an alignment of its own. The centring comes from the call on all columns, and it
  // must survive as the cell's style after the reread.
  EXPECT_EQ(reread->StyleAlignment(back->Data().rows.at(2).cells.at(2).style), kAlignCenter);
  // Written again unchanged, the parts are the same bytes.
  const CString again = folder.Path("again.xlsx");
  reread->SaveAs(CComVariant(again), NoArgument(), NoArgument());
  const Package second = Package::Read(again);
  // Comparing part by part names the one that differs. Equal bytes require the writer to keep a
  // fixed order for strings, styles and attributes, whether the workbook was built by calls or
  // read from a file.
  for (const std::string& part : written.PartNames()) EXPECT_EQ(second.Get(part), written.Get(part)) << part;
}

// Each step as a scan takes it: the next stored cell from (row, column), then its text by address.
std::string NextWithText(ExcelWorksheet& sheet, long row, long column) {
  // The row and column are this function's own copies, which the call moves to the cell found. The
  // text is then read by that address, so the scan and the read by address are checked against
  // each other.
  if (!sheet.NextStoredCell(row, column)) return "none";
  return std::to_string(row) + "," + std::to_string(column) + "=" +
         CString(sheet.Cells(row, column).Text().bstrVal).ToUtf8();
}

TEST(ExcelWorksheet, NextStoredCellFindsTheSameCellsWhereverAWalkLeftOffAndAcrossEdits) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  // Each cell holds its own address as text, so a result shows at once which cell was really read,
  // even after rows have moved.
  for (const char16_t* address : {u"A1", u"C1", u"E1", u"B3", u"ZZ5", u"A7"}) {
    sheet->Range(address).PutValue(CComVariant(CString(address)));
  }
  sheet->Range(u"D1").Font().PutBold(true);             // a format alone: stored, but nothing to find
  sheet->Range(u"A7").PutValue(CComVariant());           // cleared: no longer found
  const struct {
    long row, column;
    const char* found;
  } steps[] = {
      {1, 1, "1,1=A1"}, {1, 2, "1,3=C1"}, {1, 4, "1,5=E1"},  // the next node, then past a formatted cell
      {1, 1, "1,1=A1"}, {1, 4, "1,5=E1"},                    // back before the walk, then past the next node
      {1, 6, "3,2=B3"}, {3, 3, "5,702=ZZ5"}, {5, 703, "none"}, {2, 9, "3,2=B3"}, {0, 0, "1,1=A1"},
  };
  // The steps run on one sheet in this order, since each starts from where the one before left the
  // walk. (1,6) lies past the last cell of row 1 and goes on to B3. (5,703) lies past the last
  // column and finds nothing, because A7 was cleared. (0,0) lies before the first cell and finds
  // A1.
  for (const auto& step : steps) EXPECT_EQ(NextWithText(*sheet, step.row, step.column), step.found) << step.row << "," << step.column;

  // Edits between steps: a value changed or added beside the walked cell, and rows moved under it.
  EXPECT_EQ(NextWithText(*sheet, 1, 3), "1,3=C1");
  sheet->Range(u"C1").PutValue(CComVariant(CString(u"changed")));
  // D1 had only a format until now and was passed over. With a text it must be found by the next
  // step, just after the cell where the walk stands.
  sheet->Range(u"D1").PutValue(CComVariant(CString(u"D1")));
  EXPECT_EQ(TextAt(*sheet, u"C1"), u"changed");
  EXPECT_EQ(NextWithText(*sheet, 1, 4), "1,4=D1");
  sheet->Range(u"1:1").EntireRow().Insert(CComVariant());  // the walked row moves to row 2
  // Row 1 is now the inserted one and has nothing to find, so the search goes on to the old first
  // row. Its cell still says "A1" but stands in row 2.
  EXPECT_EQ(NextWithText(*sheet, 1, 5), "2,1=A1");
  EXPECT_EQ(NextWithText(*sheet, 2, 5), "2,5=E1");
  // This undoes the shift for the rows below: B3 and ZZ5 are back at their own addresses, while
  // the texts of the old first row are gone.
  sheet->Range(u"2:2").EntireRow().Delete(CComVariant());  // the walked row goes
  EXPECT_EQ(TextAt(*sheet, u"E2"), u"");
  EXPECT_EQ(NextWithText(*sheet, 2, 5), "3,2=B3");
  EXPECT_EQ(NextWithText(*sheet, 3, 3), "5,702=ZZ5");
}

// Reads by address move the walk too: along a row, on to the next stored row, back, and mixed with
// scans and row edits, each read still finds its own cell.
TEST(ExcelWorksheet, TextReadsFindTheirCellsWhereverTheWalkStands) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  for (const char16_t* address : {u"A1", u"C1", u"E1", u"B3", u"A4", u"ZZ5"}) {
    sheet->Range(address).PutValue(CComVariant(CString(address)));
  }
  const struct {
    const char16_t* address;
    const char16_t* text;
  } reads[] = {
      {u"A1", u"A1"}, {u"C1", u"C1"}, {u"B1", u""},    {u"B2", u""},   {u"B3", u"B3"},  {u"A4", u"A4"},
      {u"B4", u""},   {u"A5", u""},   {u"ZZ5", u"ZZ5"}, {u"E1", u"E1"}, {u"A3", u""},    {u"B3", u"B3"},
      {u"ZZ4", u""},  {u"A6", u""},   {u"A1", u"A1"},
  };
  // The order matters, as each read starts from where the last one left the walk. B1 falls between
  // two stored cells, B2 in a row that isn't stored, E1 goes back from row 5, and A6 lies after
  // the last row.
  for (const auto& read : reads) EXPECT_EQ(TextAt(*sheet, read.address), read.text) << CString(read.address).ToUtf8();

  EXPECT_EQ(TextAt(*sheet, u"E1"), u"E1");  // a scan from before where the read left the walk
  EXPECT_EQ(NextWithText(*sheet, 1, 2), "1,3=C1");
  EXPECT_EQ(TextAt(*sheet, u"A1"), u"A1");
  EXPECT_EQ(NextWithText(*sheet, 1, 2), "1,3=C1");
  // Adding a cell to the row just walked may shift or move its cells, so the reads of D1 and E1
  // must not use a place remembered from before.
  sheet->Range(u"D1").PutValue(CComVariant(CString(u"D1")));  // a cell added beside the walked one
  EXPECT_EQ(TextAt(*sheet, u"D1"), u"D1");
  EXPECT_EQ(TextAt(*sheet, u"E1"), u"E1");
  sheet->Range(u"1:1").EntireRow().Insert(CComVariant());  // the walked row moves to row 2
  EXPECT_EQ(TextAt(*sheet, u"E1"), u"");
  EXPECT_EQ(TextAt(*sheet, u"E2"), u"E1");
  // The insert moved the rest of the sheet too, so the text "B3" is now read at B4.
  EXPECT_EQ(TextAt(*sheet, u"B4"), u"B3");
  // Row 4 holds the old row 3 here. Once it is gone, A4 and ZZ5 return to their first addresses,
  // and the old first row stays in row 2.
  sheet->Range(u"4:4").EntireRow().Delete(CComVariant());  // the walked row goes
  EXPECT_EQ(TextAt(*sheet, u"B4"), u"");
  EXPECT_EQ(TextAt(*sheet, u"A4"), u"A4");
  EXPECT_EQ(TextAt(*sheet, u"ZZ5"), u"ZZ5");
}

TEST(ExcelWorksheet, SheetNamesAreCheckedAndUsedRangeCountsFromA1) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 2);
  // A new workbook's sheets already have names, the first being Sheet1, so the second can't take
  // the same name in another case.
  EXPECT_THROW(workbook->Sheet(2)->PutName(u"sheet1"), OfficeError);  // taken, ignoring case
  EXPECT_THROW(workbook->Sheet(2)->PutName(u"a/b"), OfficeError);
  // CString(u'x', 32) is 32 times the letter x, one more than the 31 characters Excel allows in a
  // sheet name.
  EXPECT_THROW(workbook->Sheet(2)->PutName(CString(u'x', 32)), OfficeError);
  EXPECT_THROW(workbook->Sheet(3), OfficeError);
  auto sheet = workbook->Sheet(1);
  // An empty sheet still answers one row, not zero.
  EXPECT_EQ(sheet->UsedRange().Rows().Count(), 1);
  sheet->Range(u"C5").PutValue(CComVariant(u"x"));
  // C5 is the one cell stored, but the used range starts at A1: five rows, and three columns
  // below.
  EXPECT_EQ(sheet->UsedRange().Rows().Count(), 5);
  EXPECT_EQ(sheet->UsedRange().Rows().Columns().Count(), 3);
}

TEST(ExcelWorkbook, DamagedOrActiveWorkbooksAreRefusedNamingFileAndPart) {
  TempFolder folder;
  const std::string goodSheet = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>";
  struct Case {
    const char* what;
    // A function rather than the bytes themselves, so a package is built when its turn comes and
    // not before. The lambdas refer to `build` and `goodSheet`, which have to outlive the loop
    // over the cases.
    std::function<std::string()> bytes;
    const char* part;
  };
  // Starts from a workbook with nothing wrong in it and applies a single change, so a refusal can
  // be put down to that change.
  const auto build = [&](const std::function<void(Package&)>& change) {
    Package package = officetest::MakeWorkbook(goodSheet, {"x"});
    change(package);
    return package.WriteBytes();
  };
  const Case cases[] = {
      {"not a zip", [] { return std::string("PK\x03\x04 this is no zip at all"); }, ""},
      {"missing sheet part", [&] { return build([](Package& p) { p.Remove("xl/worksheets/sheet1.xml"); }); },
       "xl/worksheets/sheet1.xml"},
      {"malformed XML", [&] { return build([](Package& p) { p.Set("xl/worksheets/sheet1.xml", "<worksheet><sheetData>"); }); },
       "xl/worksheets/sheet1.xml"},
      {"entity declarations",
       [&] {
         return build([](Package& p) {
           // A document type declaration is refused as such, before the entity in it could be
           // expanded into the text.
           p.Set("xl/sharedStrings.xml", "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaa\">]><sst><si><t>&a;</t></si></sst>");
         });
       },
       "xl/sharedStrings.xml"},
      {"shared-string index out of range",
       [&] {
         // There is one shared string, index 0, and the cell asks for index 5. The message names
         // the string part, not the sheet that holds the cell.
         Package p = officetest::MakeWorkbook("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData>", {"x"});
         return p.WriteBytes();
       },
       "xl/sharedStrings.xml"},
      {"a million columns",
       [&] {
         // AAAA is column 18279, far past ZZ at 702. No cell stands there: the dimension alone is
         // enough to refuse the sheet, before anything is sized by it.
         return officetest::MakeWorkbook("<dimension ref=\"A1:AAAA1\"/>" + goodSheet, {"x"}).WriteBytes();
       },
       "xl/worksheets/sheet1.xml"},
      {"cell beyond ZZ",
       [&] {
         // XFD is column 16384, the last one in Excel itself but past this model's limit of 702.
         return officetest::MakeWorkbook("<sheetData><row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row></sheetData>").WriteBytes();
       },
       "xl/worksheets/sheet1.xml"},
      {"macro part",
       [&] {
         return build([](Package& p) {
           p.Set("xl/vbaProject.bin", "macro");
           p.SetOverride("xl/vbaProject.bin", "application/vnd.ms-office.vbaProject");
         });
       },
       "xl/vbaProject.bin"},
      {"external link part",
       [&] {
         return build([](Package& p) {
           p.Set("xl/externalLinks/externalLink1.xml", "<externalLink/>");
           p.SetOverride("xl/externalLinks/externalLink1.xml",
                         "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml");
         });
       },
       "xl/externalLinks/externalLink1.xml"},
      {"data connection part",
       [&] {
         return build([](Package& p) {
           p.Set("xl/connections.xml", "<connections/>");
           p.SetOverride("xl/connections.xml",
                         "application/vnd.openxmlformats-officedocument.spreadsheetml.connections+xml");
         });
       },
       "xl/connections.xml"},
      {"part name climbing out", [&] { return build([](Package& p) { p.Set("../evil.xml", "<x/>"); }); }, "../evil.xml"},
  };
  // Each case overwrites the same bad.xlsx and uses an application of its own, so nothing carries
  // over from one case to the next.
  for (const Case& c : cases) {
    const std::string path = folder.SystemPath("bad.xlsx");
    officetest::WriteFile(path, c.bytes());
    auto application = ExcelApplication::Start();
    try {
      application->Workbooks().Open(CString::FromUtf8(path));
      // ADD_FAILURE records the failure and goes on, where FAIL would leave the test, skip the
      // other cases and leave the application running.
      ADD_FAILURE() << c.what << ": opened";
    } catch (const OfficeError& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("bad.xlsx"), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find(c.part), std::string::npos) << c.what << ": " << text;
    }
    // A workbook that was refused must not stay in the list of open ones.
    EXPECT_EQ(application->Workbooks().Count(), 0) << c.what;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bad.xlsx"}) << c.what;
    // Start answers the running instance if there is one, so without this the next case, and the
    // later test that expects no running instance, would meet this one.
    application->Quit();
  }
}

TEST(Package, EntryClaimingGigabytesIsRefusedBeforeAllocating) {
  Package package = officetest::MakeWorkbook("<sheetData/>");
  std::string bytes = package.WriteBytes();
  // Patch the uncompressed size of every entry in the central directory and local headers to ~4 GB.
  for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
    // The entries are found by their signatures. In a central directory record the uncompressed
    // size stands at offset 24, in a local header at 22. The bytes F0 FF FF FF are little-endian
    // for 4294967280. Both copies are changed so that they agree with each other.
    if (std::memcmp(bytes.data() + at, "PK\x01\x02", 4) == 0) std::memcpy(bytes.data() + at + 24, "\xF0\xFF\xFF\xFF", 4);
    if (std::memcmp(bytes.data() + at, "PK\x03\x04", 4) == 0) std::memcpy(bytes.data() + at + 22, "\xF0\xFF\xFF\xFF", 4);
  }
  try {
    Package::ReadBytes(bytes.data(), bytes.size(), u"huge.xlsx");
    FAIL() << "read";
  } catch (const OfficeError& e) {
    // The refusal must name the archive and the entry, here the content types part.
    EXPECT_NE(std::string(e.what()).find("huge.xlsx: [Content_Types].xml"), std::string::npos) << e.what();
  }
  PackageLimits few;
  few.maxEntries = 3;
  // `package` was never patched, only the bytes taken from it, so this refusal comes from the
  // limit of three entries. The temporaries live until the call is over, which keeps the pointer
  // valid.
  EXPECT_THROW(Package::ReadBytes(package.WriteBytes().data(), package.WriteBytes().size(), u"many.xlsx", few), OfficeError);
}

TEST(Package, WriteLeavesTheOldFileWhenItFails) {
  TempFolder folder;
  const std::string path = folder.SystemPath("kept.xlsx");
  officetest::WriteFile(path, "old");
  Package package = officetest::MakeWorkbook("<sheetData/>");
  // The target folder doesn't exist, so the write can't create its file there and must report that
  // instead of returning quietly.
  EXPECT_THROW(package.Write(CString::FromUtf8(folder.SystemPath("missing-folder/x.xlsx"))), OfficeError);
  package.Write(CString::FromUtf8(path));
  EXPECT_NE(officetest::ReadFile(path), "old");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"kept.xlsx"});  // no temporary file left behind
}

TEST(ExcelApplication, WorkbooksOfTheRunningInstance) {
  // Holds only if earlier tests in the same process have quit their application, as the running
  // instance is shared by the whole process.
  EXPECT_EQ(ExcelApplication::GetRunning(), nullptr);
  auto application = ExcelApplication::Start();
  EXPECT_EQ(ExcelApplication::GetRunning(), application);
  // A second Start joins the running instance instead of making another, so whoever calls Quit
  // ends it for all holders.
  EXPECT_EQ(ExcelApplication::Start(), application);
  EXPECT_EQ(application->Version(), CString(u"16.0"));
  EXPECT_TRUE(application->DisplayAlerts());
  application->PutDisplayAlerts(false);
  EXPECT_FALSE(application->DisplayAlerts());
  auto book1 = application->Workbooks().Add();
  auto book2 = application->Workbooks().Add();
  EXPECT_EQ(book1->Name(), CString(u"Book1"));
  EXPECT_EQ(book1->SheetCount(), 3);
  EXPECT_EQ(application->Workbooks().Count(), 2);
  // Items count from 1, so 2 is the workbook added second.
  EXPECT_EQ(application->Workbooks().Item(CComVariant(2)), book2);
  book1->CallByName(u"RefreshAll");
  EXPECT_THROW(book1->CallByName(u"RunMacro"), OfficeError);
  book2->Close(CComVariant(false), CComVariant(u"costingreport_machining1"), CComVariant(false));
  EXPECT_EQ(application->Workbooks().Count(), 1);
  application->Quit();
  // Quit closes the workbooks still open. The test's own pointer keeps the object alive, so it can
  // still be asked.
  EXPECT_FALSE(book1->IsOpen());
  EXPECT_EQ(ExcelApplication::GetRunning(), nullptr);
  // The application object outlives Quit as well, but is of no more use: asking for its workbooks
  // throws.
  EXPECT_THROW(application->Workbooks(), OfficeError);
}

// Every kind of cell and row as the sheet's markup: shared and formula texts escaped, numbers, a boolean,
// an error, formulas, a hidden row of its own height, a formatted row without cells, a styled empty cell.
TEST(ExcelWorkbook, WritesEachKindOfCellAndRowAsSheetMarkup) {
  TempFolder folder;
  auto workbook = OpenFixture(
      folder,
      "<dimension ref=\"A1:C4\"/><sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>2.5</v></c><c r=\"C1\" t=\"b\"><v>1</v></c></row>"
      "<row r=\"2\" ht=\"12.75\" customHeight=\"1\" hidden=\"1\"><c r=\"A2\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"B2\"><f>B1*2&gt;1</f><v>1</v></c><c r=\"C2\" t=\"str\"><f>A1&amp;\"x\"</f><v>a&lt;b&gt; &amp; x&#13;</v></c></row>"
      "<row r=\"3\" s=\"1\" customFormat=\"1\"/><row r=\"5\"><c r=\"A5\" s=\"1\"/><c r=\"B5\"><f>B1</f></c></row>"
      "</sheetData>",
      {"a&lt;b&gt; &amp; tab\t end"});
  // Row 4 is not in the fixture, so it has to be made between rows 3 and 5. Its text becomes the
  // second shared string, index 1.
  workbook->Sheet(1)->Range(u"C4").PutValue(CComVariant(u"\"quoted\" 'x'"));
  const CString path = folder.Path("kinds.xlsx");
  workbook->SaveAs(CComVariant(path), NoArgument(), NoArgument());
  const std::string sheet = officetest::PartOf(path.ToUtf8(), "xl/worksheets/sheet1.xml");
  const size_t from = sheet.find("<sheetData>"), to = sheet.find("</sheetData>");
  ASSERT_NE(to, std::string::npos) << sheet;
  // The text result of the formula in C2 stays in the cell as t="str" and takes no place among the
  // shared strings. B5 has a formula without a value and must come out without a <v>, and the
  // styled empty A5 must not be dropped.
  EXPECT_EQ(sheet.substr(from, to + 12 - from),
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>2.5</v></c>"
            "<c r=\"C1\" t=\"b\"><v>1</v></c></row><row r=\"2\" ht=\"12.75\" customHeight=\"1\" hidden=\"1\">"
            "<c r=\"A2\" t=\"e\"><v>#N/A</v></c><c r=\"B2\"><f>B1*2&gt;1</f><v>1</v></c>"
            "<c r=\"C2\" t=\"str\"><f>A1&amp;\"x\"</f><v>a&lt;b&gt; &amp; x\r</v></c></row>"
            "<row r=\"3\" s=\"1\" customFormat=\"1\"/><row r=\"4\"><c r=\"C4\" t=\"s\"><v>1</v></c></row>"
            "<row r=\"5\"><c r=\"A5\" s=\"1\"/><c r=\"B5\"><f>B1</f></c></row></sheetData>");
  // The text is escaped again on writing, and the tab inside it is kept as it is.
  EXPECT_NE(officetest::PartOf(path.ToUtf8(), "xl/sharedStrings.xml").find("<t>a&lt;b&gt; &amp; tab\t end</t>"),
            std::string::npos);
}
