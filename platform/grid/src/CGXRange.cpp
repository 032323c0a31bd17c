// Ranges of cells and the selection's range list.
#include "grid/CGXRange.h"

#include <algorithm>

// Keeps a range as ordered, inclusive bounds plus a type, and tests cells against it. Each setter
// replaces the bounds and marks the range valid. Row, column and table ranges start at 0 and end
// at GX_MAXROWS or GX_MAXCOLS on their open sides, which GetCells swaps for the counts it is
// given.
CGXRange& CGXRange::SetCells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) {
  top = std::min(t, b);
  bottom = std::max(t, b);
  left = std::min(l, r);
  right = std::max(l, r);
  m_type = Cells;
  m_bValid = true;
  return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL t, ROWCOL b) {
  top = std::min(t, b);
  bottom = std::max(t, b);
  left = 0;
  right = GX_MAXCOLS;
  m_type = Rows;
  m_bValid = true;
  return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL l, ROWCOL r) {
  left = std::min(l, r);
  right = std::max(l, r);
  top = 0;
  bottom = GX_MAXROWS;
  m_type = Cols;
  m_bValid = true;
  return *this;
}

CGXRange& CGXRange::SetTable() {
  top = left = 0;
  bottom = GX_MAXROWS;
  right = GX_MAXCOLS;
  m_type = Table;
  m_bValid = true;
  return *this;
}

CGXRange CGXRange::GetCells(ROWCOL rowCount, ROWCOL colCount) const {
  CGXRange r;
  if (!m_bValid) return r;
  switch (m_type) {
    case Cells: return *this;
    // Rows 2 to 4 with a colCount of 10 become cells (2, 0) to (4, 10).
    case Rows: return r.SetCells(top, 0, bottom, colCount);
    case Cols: return r.SetCells(0, left, rowCount, right);
    case Table: return r.SetCells(0, 0, rowCount, colCount);
  }
  return r;
}

bool CGXRange::IsCellInRange(ROWCOL row, ROWCOL col) const {
  return m_bValid && row >= top && row <= bottom && col >= left && col <= right;
}

// The type counts too, so a Rows range never equals a Cells range with the same bounds.
bool CGXRange::operator==(const CGXRange& o) const {
  return m_bValid == o.m_bValid && m_type == o.m_type && top == o.top && left == o.left && bottom == o.bottom &&
         right == o.right;
}

bool CGXRangeList::IsCellInList(ROWCOL row, ROWCOL col) const {
  return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const CGXRange& r) { return r.IsCellInRange(row, col); });
}
