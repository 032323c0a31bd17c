// The purchased components grid.
#include "PurchasedComponentGrid.h"

#include <algorithm>

#include "controls/mteCellControlIds.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXControl.h"
#include "grid/mteCellArrayClipboardData.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment {

namespace {

// Runs a three-column grid whose last row is the entry row for a new component. An edit goes from
// OnStartEditing through validation by the owner to OnEndEditing, which stores the text, adds a
// fresh entry row when the old one is complete, and raises RowCommitted. Block pastes pass the
// owner's check cell by cell, while a text paste is driven through the edit control. The edited
// row and the filled-column flags are shared with the owner, which sets them while validating.
constexpr COLORREF kComponentUpdated = 0x90EE90;
constexpr COLORREF kComponentAdded = 0xFACE87;
constexpr COLORREF kComponentPlain = 0xFFFFFF;
constexpr UINT kComponentConfigText = 4088;
constexpr int kComponentRowHeight = 20;

bool ComponentBlank(CString text) {
  text.Trim();
  return text.IsEmpty();
}

}  // namespace

PurchasedComponentGrid::PurchasedComponentGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : mteOperationGrid(languageModule, libraryModule) {
  SetRequiredColumns("111");
}

PurchasedComponentGrid::~PurchasedComponentGrid() {
  RowCommitted.Clear();
  RowRemoved.Clear();
}

void PurchasedComponentGrid::ApplyGridSettings() {
  mteOperationGrid::ApplyGridSettings();
  SetColCount(3);
  // Leaves no data rows: with the first data row at 1, the count becomes 0.
  SetRowCount(GetFirstDataRow() - 1);
  auto text = [this](UINT id) { return mvuLoadString(m_languageModule, id); };
  SetGreyCellText(0, kNameColumn, text(4393));
  SetGreyCellText(0, kConfigColumn, text(4394));
  SetGreyCellText(0, kCostColumn, AppendCostRateSuffix(text(4022), 2));
}

void PurchasedComponentGrid::SetupGrid() {
  mteOperationGrid::SetupGrid();
  // The edit control is created and registered once, even if setup runs again.
  if (m_pEdit) return;
  m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
  RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
}

void PurchasedComponentGrid::ResetContents() { ClearRows(); }

int PurchasedComponentGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case kNameColumn:
    case kConfigColumn: return 3;
    case kCostColumn: return 6;
    default: return 0;
  }
}

// Adds the row below the current last one with no item data, which makes it the new entry row. The
// hint in the name cell is a placeholder, not a name, and the configuration starts with its
// default text.
void PurchasedComponentGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetHintCell(row, kNameColumn);
  SetGreyCellText(row, kConfigColumn, mvuLoadString(m_languageModule, kComponentConfigText));
  SetRowHeight(row, row, mvcScaleX(kComponentRowHeight));
  // Restores the earlier lock state instead of unlocking, because a caller may already hold the
  // lock, as the page does while it fills the grid.
  LockUpdate(previous);
  Redraw();
}

// --- Clipboard ---

BOOL PurchasedComponentGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow(), last = GetRowCount();
  // The last row is the entry row, so when first equals last there is no stored row to copy.
  if (last <= first) return FALSE;
  // One name or configuration cell is copied as text. A single cost cell falls through to the
  // block test, which ends at last - 1 to keep the entry row out.
  if (rows.size() == 1 && columns.size() == 1 && columns[0] >= kNameColumn && columns[0] <= kConfigColumn &&
      rows[0] >= first && rows[0] < last)
    formats.push_back(mteClipboardFormatText);
  else if (IsSelectionWithin(kConfigColumn, first, kCostColumn, last - 1) && AreSelectedCellsFilled())
    formats.push_back(mteClipboardFormatCSV);
  return !formats.empty();
}

BOOL PurchasedComponentGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow(), last = GetRowCount();
  // Unlike copying, pasting lets the entry row through at this stage, so a grid with that row
  // alone still passes.
  if (last < first) return FALSE;
  if (rows.size() == 1 && columns.size() == 1 && columns[0] >= kNameColumn && columns[0] <= kConfigColumn &&
      rows[0] >= first && rows[0] <= last)
    formats[2] = mteClipboardFormatText;
  else if (IsSelectionWithin(kConfigColumn, first, kCostColumn, last))
    formats[1] = mteClipboardFormatCSV;
  return !formats.empty();
}

BOOL PurchasedComponentGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (block.IsEmpty() || !GetSelection(rows, columns)) return FALSE;
  // Text goes into the configuration column only; a name cell that passed GetPasteFormats is
  // turned down here.
  if (format == mteClipboardFormatText) return block.IsSingleCell() && columns.front() == kConfigColumn;
  if (format != mteClipboardFormatCSV || !block.IsNumericBlock()) return FALSE;
  for (ROWCOL column : columns)
    if (column != kConfigColumn && column != kCostColumn) return FALSE;
  return TRUE;
}

// Each pasted cell is checked as a typed value would be; a refused one keeps what the cell holds.
void PurchasedComponentGrid::iWriteNumbers(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  // The smaller of selection and block decides: three copied rows on two selected ones write two.
  // The column count is taken anew for each row, since block rows may differ in length.
  const size_t rowCount = std::min(rows.size(), static_cast<size_t>(block.GetRowCount()));
  for (size_t i = 0; i < rowCount; ++i) {
    const size_t columnCount = std::min(columns.size(), static_cast<size_t>(block.GetRow(static_cast<int>(i)).size()));
    for (size_t j = 0; j < columnCount; ++j) {
      const ROWCOL row = rows[i], column = columns[j];
      CString value = block.GetCell(static_cast<int>(i), static_cast<int>(j));
      value.Trim();
      if (acceptPastedCell && !acceptPastedCell(row, column, value)) continue;
      if (column == kCostColumn) SetNumberCell4(row, column, value);
      else SetEditCell(row, column, value);
      // Raised after each accepted cell, not once a row: a 2 by 2 block with no refusals raises it
      // four times.
      RowCommitted(row, 0);
    }
  }
}

void PurchasedComponentGrid::PasteBlock(const mteCellArrayClipboardData& block) { iWriteNumbers(block); }

void PurchasedComponentGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  if (format != mteClipboardFormatText) {
    iWriteNumbers(block);
    return;
  }
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  const ROWCOL row = rows.front(), column = columns.front();
  // The text is put through the edit control so that it is validated like a typed one. If the cell
  // cannot become current or start editing, nothing is pasted.
  if (!IsCurrentCell(row, column)) SetCurrentCell(row, column);
  if (!IsCurrentCell(row, column) || !StartEditingCurrentCell()) return;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return;
  control->SetCurrentText(block.GetFirstCell());
  RedrawRowCol(row, column);
  if (OnValidateCell(row, column)) TransferCurrentCell(TRUE);
}

// --- Editing ---

void PurchasedComponentGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoved(row, userRemoval); }

BOOL PurchasedComponentGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  if (IsLastRow(row) && col == kNameColumn) {
    // The text is emptied only while it is still the hint, so a name typed earlier survives a
    // second edit. The normal edit style has to be in place before the base class opens the
    // editor.
    if (GetValueRowCol(row, col) == mvuLoadString(m_languageModule, 4097)) SetValueRange(CGXRange(row, col), CString());
    CGXStyle style;
    SetEditCellStyle(style);
    WriteCellStyle(row, col, style);
  }
  return mteOperationGrid::OnStartEditing(row, col);
}

BOOL PurchasedComponentGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (!mteOperationGrid::OnEndEditing(row, col)) return FALSE;
  // Zero means that validation has not armed a row, so there is nothing to commit.
  const ROWCOL edited = GetEditedRow();
  if (edited == 0) return TRUE;
  // The page reads the row when it hears of it: the typed text is stored first.
  TransferCurrentCell(TRUE);
  if (IsLastRow(edited)) {
    if (AreRequiredColumnsFilled()) {
      // The new entry row comes first, so the finished row is already an ordinary one when
      // listeners hear of it. The filled flags are cleared last, ready for the next component.
      AppendEntryRow();
      RowCommitted(edited, 1);
      ClearFilledColumns();
    }
  } else {
    RowCommitted(edited, 1);
  }
  // Without this reset, the next edit to end would commit the same row again.
  SetEditedRow(0);
  // Armed again rather than cleared: a cleared flag would refuse the next value the user types.
  SetCellAccepted(TRUE);
  return TRUE;
}

BOOL PurchasedComponentGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  // Header rows and rows that no longer exist are passed over.
  if (row >= GetFirstDataRow() && row <= GetRowCount()) {
    const CString value = GetValueRowCol(row, col);
    // A name or configuration left blank in the entry row closes the editor, drops any spaces and
    // withdraws the filled flag. Column 1 belongs to flag 0, column 2 to flag 1.
    if (IsLastRow(row) && (col == kNameColumn || col == kConfigColumn) && ComponentBlank(value)) {
      if (m_pEdit && m_pEdit->m_hWnd) {
        m_pEdit->SetActive(FALSE);
        m_pEdit->Hide();
      }
      SetValueRange(CGXRange(row, col), CString());
      if (col == kNameColumn) SetHintCell(row, kNameColumn);
      if (col - 1 < m_filledColumns.size()) m_filledColumns[col - 1] = false;
    } else if (!IsLastRow(row) && col == kCostColumn && ComponentBlank(value)) {
      SetNumberCell4(row, kCostColumn, u"0.00");
      if (m_filledColumns.size() > 2) m_filledColumns[2] = false;
    }
  }
  return mteOperationGrid::OnLeftCell(row, col, newRow, newCol);
}

BOOL PurchasedComponentGrid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) ResetEntryRowHint();
  return mteOperationGrid::PreTranslateMessage(pMsg);
}

// --- Colours ---

void PurchasedComponentGrid::iPaint(ROWCOL row, ROWCOL column, COLORREF color) {
  // Colours must also reach read-only cells, so the protection is lifted for the write and put
  // back only if it was on.
  const BOOL wasLocked = UnlockReadOnly();
  WriteCellStyle(row, column, CGXStyle().SetInterior(color));
  if (wasLocked) LockReadOnly();
}

// An update from a workbook changes the cost alone, so just that cell is coloured.
void PurchasedComponentGrid::MarkRowUpdated(ROWCOL row) { iPaint(row, kCostColumn, kComponentUpdated); }

void PurchasedComponentGrid::MarkRowAdded(ROWCOL row) {
  for (ROWCOL column = kNameColumn; column <= kCostColumn; ++column) iPaint(row, column, kComponentAdded);
}

void PurchasedComponentGrid::ClearUpdateHighlights() {
  const BOOL previous = LockUpdate(TRUE);
  // Stops before the last row so that the entry row keeps its own look. Column 0 is repainted too,
  // which ClearRowHighlight does not do.
  for (ROWCOL row = 1; row < GetRowCount(); ++row)
    for (ROWCOL column = 0; column <= kCostColumn; ++column) iPaint(row, column, kComponentPlain);
  LockUpdate(previous);
  Redraw();
}

void PurchasedComponentGrid::ClearRowHighlight(ROWCOL row) {
  for (ROWCOL column = 1; column <= GetColCount(); ++column) iPaint(row, column, kComponentPlain);
}

}  // namespace Weldment
