// A block of grid cells as it travels between a grid and the clipboard: rows of cells, each a text and the
// kind the text was classified as when the cell was made. Rows may differ in length; the first row's
// length is the block's column count.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

struct ClipboardCell {
  enum Type : int { Empty = 1, Number = 2, Text = 3 };

  ClipboardCell() = default;
  // Classifies the text: empty, a number with "." or "," as separator, or any other text.
  explicit ClipboardCell(const CString& text);

  CString text;
  int type = Empty;
};

class mteCellArrayClipboardData {
 public:
  using Row = std::vector<ClipboardCell>;

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  // The number of cells of the first row; 0 for an empty block.
  int GetColumnCount() const;
  // Empty when the row or the column does not exist.
  CString GetCell(int row, int column) const;
  // The same, read in place (a shared empty text when the cell does not exist).
  const CString& CellText(int row, int column) const;
  int GetCellType(int row, int column) const;
  CString GetFirstCell() const { return GetCell(0, 0); }
  // Appends a cell made from the text to row `row` when it exists, else a new row at the end.
  void AddCell(int row, const CString& text);
  void AppendCell(int row, const CString& text) { AddCell(row, text); }

  // Fills the block from clipboard text: format 2 through the CSV reader, format 3 as one cell of row 0;
  // any other format leaves the block as it is. False when the CSV reader refuses the text.
  bool ReadText(const CString& text, int format);
  // Format 2 as CSV, format 3 as the single cell's text (empty for any other block); else empty.
  CString WriteText(int format) const;
  void AddRow(const Row& row) { m_rows.push_back(row); }
  void Clear() { m_rows.clear(); }
  const Row& GetRow(int row) const { return m_rows[static_cast<size_t>(row)]; }

  bool IsEmpty() const { return m_rows.empty(); }
  bool IsSingleCell() const { return m_rows.size() == 1 && m_rows[0].size() == 1; }
  bool IsRectangular() const;
  bool IsRowComplete(int row) const;
  bool AreRowsComplete() const;
  bool AllCellsNumeric() const;
  bool AreAllCellsNumeric() const { return AllCellsNumeric(); }
  bool IsNumericBlock() const;

 private:
  std::vector<Row> m_rows;
};

}  // namespace Weldment
