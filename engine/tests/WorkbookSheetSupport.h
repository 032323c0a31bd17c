// Small sheets for the report workbook tests: a sheet's XML from rows of texts, and a workbook's cells read
// back row by row.
#pragma once

#include <string>
#include <vector>

#include "mvuExcelWorkbook.h"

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

}  // namespace workbooktest
