// Every kind of file the stand-in writes, made the way the reports make them from our own templates: each
// passes the structural check, reads back through the stand-in unchanged, and (where an office suite is
// installed) converts to PDF.
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/Process.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorksheet.h"
#include "office/WordApplication.h"
#include "ui/draw/GdiplusImage.h"

#include "OfficeTestSupport.h"

using namespace mrv::office;
using officetest::TempFolder;

namespace {

CComVariant ReportArgMissing() { return MissingArgument(); }
CComVariant ReportInt(int n) { return CComVariant(n, VT_INT); }

// The shipped templates, and the fixtures of this test that have the few placeholders it fills.
std::string TemplateFolder(const char* name) {
  // Without MRV_SOURCE_DIR the paths are relative, so the test must then run from the top folder
  // of the sources.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string root = source != nullptr ? source : ".";
  if (std::string(name) == "ReportFixture.dot" || std::string(name) == "ReportFixture.xlt")
    return root + "/platform/office/tests/data/" + name;
  return root + "/resources/reports/" + name;
}

// Our template zipped under its own name into `folder`, as the build does.
void PlaceTemplate(const TempFolder& folder, const char* name) {
  Package::FromFolder(CString::FromUtf8(TemplateFolder(name))).Write(folder.Path(name));
}

// Draws a colour ramp, with red running from 40 at the left to 159 at x = 119, and saves it as
// PNG. When no encoder reports image/png nothing is written.
void MakePng(const CString& path, int width, int height) {
  Gdiplus::Bitmap bitmap(width, height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) bitmap.SetPixel(x, y, Gdiplus::Color(255, 40 + x % 200, 90, 160));
  }
  UINT count = 0, size = 0;
  // The size is in bytes, not entries, so the buffer is made of bytes and viewed as ImageCodecInfo
  // entries; it has to outlive the use of codecs.
  Gdiplus::GetImageEncodersSize(&count, &size);
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (CString(codecs[i].MimeType) == CString(u"image/png")) bitmap.Save(path.GetString(), &codecs[i].Clsid);
  }
}

// Each hit is deleted before the next search; since the search wraps round, a placeholder left in
// place would be found again without end. The deletion leaves an insertion point, where the
// numbered bookmark goes: two hits of cost_unit give cost_unit0 and cost_unit1.
void ReportMarkTags(WordDocument& document, const CString& text, const CString& tag) {
  for (int counter = 0; document.Selection().Find().Execute(text, false, 1); ++counter) {
    document.Selection().Delete(ReportArgMissing(), ReportArgMissing());
    CString name;
    name.Format(u"%s%d", tag.GetString(), counter);
    document.Bookmarks().Add(name);
  }
}

// False leaves the selection where it was, which lets callers use this both as a check and as the
// end of a loop over numbered bookmarks.
bool ReportGoTo(WordDocument& document, const CString& bookmark) {
  if (!document.Bookmarks().Exists(bookmark)) return false;
  document.Selection().GoTo(ReportInt(kWdGoToBookmark), ReportArgMissing(), ReportArgMissing(), CComVariant(bookmark));
  return true;
}

// Fills a Word report from one of our templates: texts at every bookmark of a key, a picture, table rows
// and a numbered list with a lettered second level.
CString FillWordReport(const TempFolder& folder, const char* templateName, const char* reportName) {
  PlaceTemplate(folder, templateName);
  MakePng(folder.Path("ScreenShot.png"), 120, 80);
  auto application = WordApplication::Start();
  application->PutVisible(false);
  application->ChangeFileOpenDirectory(folder.Path(""));
  auto document = application->Documents().Add(CComVariant(CString::FromUtf8(templateName)));
  const char16_t* keys[] = {u"file_name", u"part_DateTime", u"ScreenShot", u"part_costMat", u"cost_unit",
                            u"cost_table", u"operations_list", u"contact_block"};
  // All placeholders become bookmarks before any text is filled in, so inserted text is not
  // searched for tags. A key missing from the template just yields no bookmark.
  for (const char16_t* key : keys) ReportMarkTags(*document, CString(u"<") + key + u"/>", key);
  const std::pair<const char16_t*, const char16_t*> texts[] = {
      {u"file_name", u"bracket.mrvprt"}, {u"part_DateTime", u"2026-12-14 02:50"}, {u"part_costMat", u"12.50"},
      {u"cost_unit", u"EUR"}, {u"contact_block", u"Shop floor\rMain street 1"}};
  for (const auto& [key, text] : texts) {
    // The suffix is a single digit, so a key may occur up to ten times: i = 0 gives file_name0, i
    // = 9 gives file_name9.
    for (int i = 0; ReportGoTo(*document, CString(key) + CString(std::u16string(1, u'0' + i))); ++i) {
      document->Selection().MoveRight(ReportInt(kWdWord), ReportArgMissing(), ReportInt(kWdExtend));
      // A selection of one character may hold nothing but a paragraph mark. Moving left without
      // extending collapses it to its start, so that the text goes in before that character
      // instead of replacing it.
      if (document->Selection().CharactersCount() == 1) {
        document->Selection().MoveLeft(ReportArgMissing(), ReportArgMissing(), ReportArgMissing());
      }
      document->Selection().TypeText(text);
    }
  }
  EXPECT_TRUE(ReportGoTo(*document, u"ScreenShot0"));
  // The two flags are link to file (0, no) and save with document (-1, the COM true), so the
  // picture is embedded.
  document->Selection().InlineShapes().AddPicture(folder.Path("ScreenShot.png"), CComVariant(static_cast<short>(0), VT_I2),
                                                  CComVariant(static_cast<short>(-1), VT_I2));
  EXPECT_TRUE(ReportGoTo(*document, u"cost_table0"));
  WordSelection& selection = document->Selection();
  selection.MoveDown(ReportInt(kWdLine), ReportArgMissing(), ReportArgMissing());  // the header row
  selection.MoveDown(ReportInt(kWdLine), ReportArgMissing(), ReportArgMissing());  // the first empty row
  const std::pair<const char16_t*, const char16_t*> rows[] = {{u"Material", u"12.50"}, {u"Laser cutting", u"4.10"},
                                                              {u"Bending", u"2.75"}};
  // After the cost, a cell move leads to the first cell of the next row. Three rows make six
  // moves, so the last one leaves the selection in a fourth row, which the deletion below takes
  // out.
  for (const auto& [item, cost] : rows) {
    selection.PutText(item);
    selection.MoveRight(ReportInt(kWdCell), ReportArgMissing(), ReportArgMissing());
    selection.PutText(cost);
    selection.MoveRight(ReportInt(kWdCell), ReportArgMissing(), ReportArgMissing());
  }
  selection.Rows().Delete();  // the row opened past the last cell
  EXPECT_TRUE(ReportGoTo(*document, u"operations_list0"));
  // Writes one item at the selection and opens the next paragraph, which takes over the numbering.
  // ListIndent and ListOutdent are therefore called between items: they act on the empty paragraph
  // that the next item will fill.
  const auto listItem = [&](const CString& text, int style) {
    WordRange range = application->Selection().Range();
    range.PutText(text);
    range.Font().PutSize(12.0);
    WordListTemplate listTemplate = application->ListGalleries(2).ListTemplates(ReportInt(1));
    WordListLevel level = listTemplate.ListLevels(1);
    level.PutNumberStyle(style == 1 ? 4 : 0);
    level.PutNumberFormat(u"%1.");
    level.PutTextPosition(application->InchesToPoints(0.25f));
    level.Font().PutSize(12.0);
    range.ListFormat().ApplyListTemplate(listTemplate, CComVariant(static_cast<short>(-1), VT_I2), ReportInt(1), ReportInt(2));
    application->Selection().EndKey(ReportInt(kWdLine), ReportArgMissing());
    application->Selection().TypeParagraph();
  };
  listItem(u"Cutting", 0);
  application->Selection().Range().ListFormat().ListIndent();
  listItem(u"Laser", 1);
  listItem(u"Plasma", 1);
  application->Selection().Range().ListFormat().ListOutdent();
  listItem(u"Bending", 0);
  // The last item has opened one more numbered paragraph; its number goes, otherwise the list
  // would end in an empty entry.
  application->Selection().Range().ListFormat().RemoveNumbers(ReportArgMissing());
  selection.HomeKey(ReportInt(kWdStory), ReportArgMissing());
  const CString path = folder.Path(reportName);
  document->SaveAs(CComVariant(path), ReportInt(16));
  document->Close(ReportArgMissing(), ReportArgMissing(), ReportArgMissing());
  application->Quit();
  return path;
}

// Gives counts, not positions, so a caller looping from row 1 and column 1 relies on the used
// range starting at A1.
std::pair<long, long> UsedSize(ExcelWorksheet& sheet) {
  const ExcelRange used = sheet.UsedRange();
  return {used.Rows().Count(), used.Rows().Columns().Count()};
}

// Fills the spreadsheet report the way the report writers do: save the template as the report, reopen
// it, replace placeholders cell by cell, insert and delete rows, align and save.
CString FillExcelReport(const TempFolder& folder) {
  PlaceTemplate(folder, "ReportFixture.xlt");
  auto application = ExcelApplication::Start();
  const CString path = folder.Path("report.xlsx");
  auto workbook = application->Workbooks().Open(folder.Path("ReportFixture.xlt"));
  application->PutDisplayAlerts(false);
  workbook->CallByName(u"RefreshAll");
  workbook->SaveAs(CComVariant(path), ReportArgMissing(), ReportInt(2));
  // Nothing is lost by closing without saving, as SaveAs has just written the file. From here on
  // the edits go to the report, not to the template.
  workbook->Close(CComVariant(false), CComVariant(u"costingreport_machining1"), CComVariant(workbook->Routed()));
  workbook = application->Workbooks().Open(path);
  auto sheet = workbook->Sheet(1);
  const std::pair<const char16_t*, const char16_t*> values[] = {
      {u"<file_name/>", u"bracket.mrvprt"}, {u"<part_DateTime/>", u"2026-12-14"}, {u"<part_costMat/>", u"12.5"},
      {u"<cost_unit/>", u"EUR"}, {u"<total_cost/>", u"19.35"}};
  const auto [rows, columns] = UsedSize(*sheet);
  for (long r = 1; r <= rows; ++r) {
    for (long c = 1; c <= columns; ++c) {
      const CString text(sheet->Cells(r, c).Text().bstrVal);
      for (const auto& [placeholder, value] : values) {
        // A placeholder is replaced when it is the whole text of a cell; with other text around it
        // the cell stays as it is.
        if (text == CString(placeholder)) sheet->Cells(r, c).PutValue(CComVariant(value));
      }
    }
  }
  // Three body rows where the template has one: two blank rows inserted below it, then all filled.
  sheet->Range(u"A9").EntireRow().Insert(CComVariant(static_cast<int>(kShiftDown)));
  // Each insertion pushes row 9 and all below it down by one, so the total row moves from 9 to 11
  // and rows 8 to 10 are free for the bodies.
  sheet->Range(u"A9").EntireRow().Insert(CComVariant(static_cast<int>(kShiftDown)));
  // The name with a leading equals sign must stay text and not turn into a formula; the check on
  // A7 shows it.
  const std::pair<const char16_t*, double> bodies[] = {{u"=Plate", 12.5}, {u"Rib", 4.1}, {u"Gusset", 2.75}};
  long row = 8;
  for (const auto& [name, cost] : bodies) {
    sheet->Cells(row, 1).PutValue(CComVariant(name));
    sheet->Cells(row, 2).PutValue(CComVariant(cost));
    ++row;
  }
  // Done after the body is filled, because it shifts the fixed row numbers used above: the bodies
  // end up in rows 7 to 9 and the total in row 10, as the checks expect.
  sheet->Range(u"A3").EntireRow().Delete(CComVariant(static_cast<int>(kShiftUp)));  // the report drops the file row
  application->Goto(sheet->Range(u"A1"), true);
  sheet->Rows().AutoFit();
  sheet->Columns().AutoFit();
  sheet->Columns().PutHorizontalAlignment(kAlignLeft);
  workbook->Save();
  EXPECT_EQ(CString(sheet->Range(u"A7").Text().bstrVal), CString(u"=Plate"));
  EXPECT_EQ(CString(sheet->Range(u"A10").Text().bstrVal), CString(u"Total"));
  application->Quit();
  return path;
}

CString WriteNewWorkbook(const TempFolder& folder) {
  auto application = ExcelApplication::Start();
  auto workbook = application->Workbooks().Add();
  const char16_t* names[] = {u"Materials", u"Stock", u"Thicknesses"};
  // Sheets count from 1 and the names from 0. The loop adds no sheet, so it relies on a new
  // workbook having three.
  for (long i = 1; i <= 3; ++i) {
    auto sheet = workbook->Sheet(i);
    sheet->PutName(names[i - 1]);
    sheet->Cells(1, 1).PutValue(CComVariant(u"Name"));
    sheet->Cells(1, 1).Font().PutName(u"DejaVu Sans");
    sheet->Cells(1, 1).Font().PutSize(11);
    sheet->Cells(1, 1).Font().PutBold(true);
    sheet->Cells(1, 1).Font().PutItalic(false);
    sheet->Cells(2, 1).PutValue(CComVariant(u"S235"));
    sheet->Cells(2, 2).PutValue(CComVariant(7.85));
  }
  const CString path = folder.Path("materials.xlsx");
  workbook->SaveAs(CComVariant(path), CComVariant(u"56"), ReportInt(2));  // the old binary format asked for
  application->Quit();
  return path;
}

std::vector<CString> WriteEveryKind(const TempFolder& folder) {
  // The multibody and machining templates are the part and general reports' now, filled by the engine's
  // report tests.
  return {FillWordReport(folder, "ReportFixture.dot", "sheetmetal.docx"), FillExcelReport(folder),
          WriteNewWorkbook(folder)};
}

std::string FindOfficeSuite() {
  // A configured path is taken without testing it; the usual places are tried in turn and must be
  // executable. An empty result means no suite was found.
  if (const char* configured = std::getenv("MRV_SOFFICE"); configured != nullptr && *configured != '\0') return configured;
  for (const char* candidate : {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice", "/usr/local/bin/soffice"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return std::string();
}

}  // namespace

TEST(Package, EveryFileWrittenIsSoundAndReadsBackUnchanged) {
  TempFolder folder;
  for (const CString& path : WriteEveryKind(folder)) {
    SCOPED_TRACE(path.ToUtf8());
    const Package written = Package::Read(path);
    EXPECT_EQ(written.CheckStructure(), "");
    const bool isWord = written.MainPart() == "word/document.xml";
    // Reading and writing back without an edit must give the same part names and the same bytes in
    // each part. The names are compared first, as the loop below would not notice an extra part.
    const Package rewritten = isWord ? WordDocument::FromPackage(written, path)->BuildPackage()
                                     : ExcelWorkbook::FromPackage(written, path, true)->BuildPackage();
    EXPECT_EQ(rewritten.PartNames(), written.PartNames());
    for (const std::string& part : written.PartNames()) EXPECT_EQ(rewritten.Get(part), written.Get(part)) << part;
  }
}

TEST(Package, WrittenFilesOpenInAnOfficeSuite) {
  // Converting takes about twenty seconds a file, so it runs when asked for, as the check script does.
  const std::string soffice = FindOfficeSuite();
  if (soffice.empty() || std::getenv("MRV_CHECK_OFFICE_FILES") == nullptr) {
    GTEST_SKIP() << (soffice.empty() ? "soffice not found: " : "not asked for: ")
                 << "platform/office/tools/check-office-files installs LibreOffice and runs this test";
  }
  TempFolder folder;
  const std::vector<CString> files = WriteEveryKind(folder);
  const char* keep = std::getenv("MRV_OFFICE_PDF_DIR");
  const std::string outdir = keep != nullptr ? keep : folder.SystemPath("pdf");
  std::filesystem::create_directories(outdir);
  for (const CString& file : files) {
    SCOPED_TRACE(file.ToUtf8());
    // A profile of its own keeps the conversion apart from a suite the user may have running,
    // which would otherwise take over the request.
    const std::vector<CString> arguments = {
        u"-env:UserInstallation=file://" + folder.Path("profile"), u"--headless", u"--norestore", u"--convert-to", u"pdf",
        u"--outdir", CString::FromUtf8(outdir), file};
    const mrv::ProcessStartResult started = mrv::StartProcess(CString::FromUtf8(soffice), arguments, false);
    ASSERT_TRUE(started.started);
    DWORD exitCode = 0;
    // 180000 ms are three minutes a file. On a timeout the process is killed and waited for again,
    // so that it has ended before the test leaves.
    if (!mrv::WaitForProcess(started.processId, 180000, &exitCode)) {
      kill(started.processId, SIGKILL);
      mrv::WaitForProcess(started.processId, INFINITE, &exitCode);
      FAIL() << "soffice took longer than 3 minutes";
    }
    EXPECT_EQ(exitCode, 0u);
    const std::string title = std::filesystem::path(file.ToUtf8()).stem();
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(outdir + "/" + title + ".pdf", error), 0u) << error.message();
  }
}
