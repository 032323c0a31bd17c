// What the report benchmarks share: a wall-clock timer, the shipped templates packed into a temporary
// file, the bare work on the Office stand-in the reports are measured against (a workbook's cells written
// into the template and saved; a document template's placeholders marked, one table row typed per entry,
// the baseline section deleted and the document saved), and configuration figures that cost nothing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ConfigurationData.h"
#include "mvuExcelWorkbook.h"

#include "base/TempFiles.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"

namespace benchreports {

template <typename Run>
double Seconds(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A configuration whose costs are all 0.
class ZeroCostFigures : public Weldment::ConfigurationData {
 public:
  ZeroCostFigures() : ConfigurationData(1, nullptr) {}
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetOperationsCost() override { return 0.0; }
};

// A template of resources/reports packed into a temporary file with the extension given.
inline CString ShippedTemplate(const char* name, const char* extension) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const CString path = mrv::CreateUniqueTempFile(CString::FromUtf8(extension), u"bch");
  mrv::office::Package::FromFolder(CString::FromUtf8(std::string(root ? root : ".") + "/resources/reports/" + name))
      .Write(path);
  return path;
}

struct Cell {
  int row, column;
  CString text;
};

// Every non-empty cell of a workbook's first sheet.
inline std::vector<Cell> CellsOf(const CString& path) {
  std::vector<Cell> cells;
  mvuExcelWorkbook book(path, 0);
  if (!book.ConnectAndOpen()) return cells;
  long rows = 0, columns = 0;
  book.GetUsedRangeSize(rows, columns);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      CString text = book.GetCellText(r, c);
      if (!text.IsEmpty()) cells.push_back({r, c, std::move(text)});
    }
  book.Quit();
  return cells;
}

inline void WriteCellsBare(const CString& templatePath, const std::vector<Cell>& cells, const CString& output) {
  using namespace mrv::office;
  auto application = ExcelApplication::Start();
  auto workbook = application->Workbooks().Open(templatePath);
  auto sheet = workbook->Sheet(1);
  for (const Cell& cell : cells)
    sheet->Range(mvuExcelWorkbook::GetCellAddress(cell.row, cell.column)).PutValue(CComVariant(cell.text));
  workbook->SaveAs(CComVariant(output), MissingArgument(), MissingArgument());
  workbook->Close(CComVariant(false), MissingArgument(), MissingArgument());
}

// The placeholders "<key/>" of a document template, each once.
inline std::vector<CString> PlaceholdersOf(const CString& templatePath) {
  const std::string xml = mrv::office::Package::Read(templatePath).Get("word/document.xml");
  std::set<std::string> found;
  const std::regex placeholder("&lt;[A-Za-z0-9_]+/&gt;");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), placeholder); it != std::sregex_iterator(); ++it) {
    const std::string text = it->str();
    found.insert("<" + text.substr(4, text.size() - 9) + "/>");
  }
  std::vector<CString> texts;
  for (const std::string& text : found) texts.push_back(CString::FromUtf8(text));
  return texts;
}

// A document made from the template, every placeholder turned into a bookmark of its own; `rows` rows of
// `cellTexts` typed into the table below `tablePlaceholder`; everything from the baseline section's
// placeholder to the end deleted; saved under `output` and closed.
inline void EditDocumentBare(const CString& templatePath, const std::vector<CString>& placeholders,
                             const char16_t* tablePlaceholder, const std::vector<const char16_t*>& cellTexts, int rows,
                             const CString& output) {
  using namespace mrv::office;
  const CComVariant missing = MissingArgument();
  const auto number = [](int value) { return CComVariant(value, VT_INT); };
  auto application = WordApplication::Start();
  const int slash = templatePath.ReverseFind(u'/');
  application->ChangeFileOpenDirectory(templatePath.Left(slash + 1));
  auto document = application->Documents().Add(CComVariant(templatePath.Mid(slash + 1)));
  WordSelection& selection = document->Selection();
  int tag = 0;
  for (const CString& text : placeholders) {
    for (int counter = 0; selection.Find().Execute(text, false, 1); ++counter) {
      selection.Delete(missing, missing);
      CString name;
      name.Format(u"t%d_%d", tag, counter);
      document->Bookmarks().Add(name);
    }
    ++tag;
  }
  const auto tagOf = [&](const char16_t* placeholder) {
    const auto at = std::find(placeholders.begin(), placeholders.end(), CString(placeholder));
    CString name;
    name.Format(u"t%d_0", static_cast<int>(at - placeholders.begin()));
    return name;
  };
  selection.GoTo(number(kWdGoToBookmark), missing, missing, CComVariant(tagOf(tablePlaceholder)));
  selection.MoveDown(number(kWdLine), missing, missing);
  for (int row = 0; row < rows; ++row) {
    for (const char16_t* text : cellTexts) {
      selection.PutText(text);
      selection.MoveRight(number(kWdCell), missing, missing);
    }
  }
  selection.GoTo(number(kWdGoToBookmark), missing, missing, CComVariant(tagOf(u"<baseline_section_start/>")));
  selection.EndKey(number(kWdStory), number(kWdExtend));
  selection.Delete(missing, missing);
  document->SaveAs(CComVariant(output), CComVariant(static_cast<int>(kWdFormatDocumentDefault)));
  document->Close(missing, missing, missing);
}

}  // namespace benchreports
