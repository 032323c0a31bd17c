// Small sheets for the report workbook tests: a sheet's XML from rows of texts, and a workbook's cells read
// back row by row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvuExcelWorkbook.h"
#include "office/ExcelApplication.h"

#include "OfficeTestSupport.h"

namespace workbooktest {

using Rows = std::vector<std::vector<std::string>>;

inline std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char ch : text) escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
  return escaped;
}

// A sheet of texts, row by row from A1; "" leaves a cell empty.
inline std::string Sheet(const Rows& rows, std::vector<std::string>& strings) {
  std::string xml = "<sheetData>";
  for (size_t r = 0; r < rows.size(); ++r) {
    xml += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].empty()) continue;
      strings.push_back(Escaped(rows[r][c]));
      xml += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1) + "\" t=\"s\"><v>" +
             std::to_string(strings.size() - 1) + "</v></c>";
    }
    xml += "</row>";
  }
  return xml + "</sheetData>";
}

inline Rows Cells(mvuExcelWorkbook& book) {
  long rows = 0, columns = 0;
  book.GetUsedRangeSize(rows, columns);
  Rows cells;
  for (int r = 1; r <= rows; ++r) {
    std::vector<std::string> row;
    for (int c = 1; c <= columns; ++c) row.push_back(book.GetCellText(r, c).ToUtf8());
    while (!row.empty() && row.back().empty()) row.pop_back();
    cells.push_back(row);
  }
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// A workbook of the given rows in a scratch folder, opened for a report's scan; the workbook and the
// spreadsheet application it started close with it, so that the next test starts one of its own.
struct ScanWorkbook {
  explicit ScanWorkbook(const Rows& rows) {
    std::vector<std::string> strings;
    officetest::MakeWorkbook(Sheet(rows, strings), strings).Write(folder.Path("scan.xlsx"));
    book = std::make_unique<mvuExcelWorkbook>(folder.Path("scan.xlsx"), 1);
    opened = book->Connect() && book->OpenWorkbook(folder.Path("scan.xlsx"));
  }
  ~ScanWorkbook() {
    book->Quit();
    if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  }
  officetest::TempFolder folder;
  std::unique_ptr<mvuExcelWorkbook> book;
  bool opened = false;
};

}  // namespace workbooktest
