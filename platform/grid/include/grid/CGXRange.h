// A rectangle of cells: one cell, a block, whole rows, whole columns or the whole table. Whole rows and
// columns are kept as such, so a range of rows follows the grid when columns are added.
#pragma once

#include <vector>

#include "grid/GridDefs.h"

class PLATFORM_API CGXRange {
 public:
  enum Type { Cells = 0, Rows = 1, Cols = 2, Table = 3 };

  CGXRange() = default;
  CGXRange(ROWCOL row, ROWCOL col) { SetCells(row, col); }
  CGXRange(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) { SetCells(top, left, bottom, right); }

  CGXRange& SetCells(ROWCOL row, ROWCOL col) { return SetCells(row, col, row, col); }
  // The corners may come in any order.
  CGXRange& SetCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
  CGXRange& SetRows(ROWCOL top, ROWCOL bottom);
  CGXRange& SetRows(ROWCOL row) { return SetRows(row, row); }
  CGXRange& SetCols(ROWCOL left, ROWCOL right);
  CGXRange& SetCols(ROWCOL col) { return SetCols(col, col); }
  CGXRange& SetTable();

  bool IsValid() const { return m_bValid; }
  Type GetType() const { return m_type; }
  bool IsCells() const { return m_bValid && m_type == Cells; }
  bool IsRows() const { return m_bValid && m_type == Rows; }
  bool IsCols() const { return m_bValid && m_type == Cols; }
  bool IsTable() const { return m_bValid && m_type == Table; }

  // The cells the range covers in a grid of that many rows and columns (headers included).
  CGXRange GetCells(ROWCOL rowCount, ROWCOL colCount) const;
  bool IsCellInRange(ROWCOL row, ROWCOL col) const;
  ROWCOL GetHeight() const { return m_bValid ? bottom - top + 1 : 0; }
  ROWCOL GetWidth() const { return m_bValid ? right - left + 1 : 0; }

  bool operator==(const CGXRange& o) const;

  // For Rows the columns span everything, for Cols the rows; Table spans both.
  ROWCOL top = 0, left = 0, bottom = 0, right = 0;

 private:
  Type m_type = Cells;
  bool m_bValid = false;
};

// The selection: ranges in the order they were made.
class PLATFORM_API CGXRangeList {
 public:
  int GetCount() const { return static_cast<int>(m_ranges.size()); }
  bool IsEmpty() const { return m_ranges.empty(); }
  const CGXRange& GetAt(int i) const { return m_ranges[static_cast<size_t>(i)]; }
  CGXRange& GetAt(int i) { return m_ranges[static_cast<size_t>(i)]; }
  void AddTail(const CGXRange& range) { m_ranges.push_back(range); }
  void DeleteAll() { m_ranges.clear(); }
  bool IsCellInList(ROWCOL row, ROWCOL col) const;
  auto begin() const { return m_ranges.begin(); }
  auto end() const { return m_ranges.end(); }

 private:
  std::vector<CGXRange> m_ranges;
};
