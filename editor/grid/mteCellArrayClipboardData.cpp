// The cell block of the clipboard and the classification of its cells.
#include "mteCellArrayClipboardData.h"

#include "mteClipboardFormats.h"
#include "mteCsvText.h"
#include "mteNumberText.h"

namespace Weldment {

// Gives each cell its kind once, when it is built from text, so the block's numeric checks compare
// stored types and do not parse again. Rows grow through AddCell and AddRow, and the cell getters
// answer a position outside them with an empty text or type.
ClipboardCell::ClipboardCell(const CString& value) : text(value) {
  if (value.IsEmpty()) {
    type = Empty;
  } else if (mteNumberText(value, u".").IsValidNumber() || mteNumberText(value, u",").IsValidNumber()) {
    type = Number;
  } else {
    type = Text;
  }
}

int mteCellArrayClipboardData::GetColumnCount() const {
  return m_rows.empty() ? 0 : static_cast<int>(m_rows[0].size());
}

CString mteCellArrayClipboardData::GetCell(int row, int column) const { return CellText(row, column); }

const CString& mteCellArrayClipboardData::CellText(int row, int column) const {
  // Static because the caller receives a reference that must outlive this call.
  static const CString none;
  if (row < 0 || column < 0 || row >= GetRowCount()) return none;
  const Row& cells = m_rows[static_cast<size_t>(row)];
  // Rows may differ in length, so the column is checked against this row, not GetColumnCount.
  if (column >= static_cast<int>(cells.size())) return none;
  return cells[static_cast<size_t>(column)].text;
}

int mteCellArrayClipboardData::GetCellType(int row, int column) const {
  if (row < 0 || column < 0 || row >= GetRowCount()) return ClipboardCell::Empty;
  const Row& cells = m_rows[static_cast<size_t>(row)];
  if (column >= static_cast<int>(cells.size())) return ClipboardCell::Empty;
  return cells[static_cast<size_t>(column)].type;
}

// An index past the end is not padded up to: with two rows, row 7 becomes row 2.
void mteCellArrayClipboardData::AddCell(int row, const CString& text) {
  if (row >= 0 && row < GetRowCount()) {
    m_rows[static_cast<size_t>(row)].emplace_back(text);
  } else {
    m_rows.push_back(Row{ClipboardCell(text)});
  }
}

bool mteCellArrayClipboardData::ReadText(const CString& text, int format) {
  if (format == mteClipboardFormatCSV) return mteCsvToBlock(text, *this);
  if (format == mteClipboardFormatText) AddCell(0, text);
  return true;
}

CString mteCellArrayClipboardData::WriteText(int format) const {
  if (format == mteClipboardFormatCSV) return mteBlockToCsv(*this);
  if (format == mteClipboardFormatText) return mteBlockToText(*this);
  return CString();
}

bool mteCellArrayClipboardData::IsRectangular() const {
  if (m_rows.size() <= 1) return true;
  for (const Row& row : m_rows)
    if (row.size() != m_rows[0].size()) return false;
  return true;
}

// Judged over the first row's width: if that is 3, a row of 2 cells fails because GetCell returns
// empty for the third, while a fourth cell is not looked at. Text of blanks alone counts as
// missing.
bool mteCellArrayClipboardData::IsRowComplete(int row) const {
  if (IsSingleCell()) return true;
  for (int column = 0; column < GetColumnCount(); ++column) {
    CString text = GetCell(row, column);
    text.Trim();
    if (text.IsEmpty()) return false;
  }
  return true;
}

bool mteCellArrayClipboardData::AreRowsComplete() const {
  if (IsSingleCell() || IsEmpty()) return true;
  for (int row = 0; row < GetRowCount(); ++row)
    if (!IsRowComplete(row)) return false;
  return true;
}

bool mteCellArrayClipboardData::AllCellsNumeric() const {
  for (const Row& row : m_rows)
    for (const ClipboardCell& cell : row)
      if (cell.type != ClipboardCell::Number) return false;
  return true;
}

// Emptiness is tested first because the three checks in the last line all hold for a block without
// rows.
bool mteCellArrayClipboardData::IsNumericBlock() const {
  if (IsEmpty()) return false;
  if (IsSingleCell()) return m_rows[0][0].type == ClipboardCell::Number;
  return IsRectangular() && AreRowsComplete() && AllCellsNumeric();
}

}  // namespace Weldment
