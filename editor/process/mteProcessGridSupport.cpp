// The shared pieces of the process grids: paste tests and writers, name checks and cell looks.
#include "mteProcessGridSupport.h"

#include <algorithm>
#include <utility>

#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXFont.h"
#include "mteNumberText.h"
#include "mvuDecimalText.h"

namespace Weldment::processgrid {

// An empty column list answers false, so a caller never takes "nothing selected" for "only allowed
// columns selected".
bool ColumnsWithin(const CRowColArray& columns, std::initializer_list<ROWCOL> allowed) {
  if (columns.empty()) return false;
  for (ROWCOL column : columns)
    if (std::find(allowed.begin(), allowed.end(), column) == allowed.end()) return false;
  return true;
}

// A single cell fits every selection because the writer repeats it in each selected cell. A larger
// block is compared by size only: 2 x 3 cells fit a 3 x 3 selection and leave its third row
// untouched, while 4 x 1 cells do not.
bool FitsSelection(const mteCellArrayClipboardData& block, const CRowColArray& rows, const CRowColArray& columns) {
  if (block.IsEmpty()) return false;
  if (block.IsSingleCell()) return true;
  return block.IsRectangular() && block.GetRowCount() <= static_cast<int>(rows.size()) &&
         block.GetColumnCount() <= static_cast<int>(columns.size());
}

// Tests the block against the selection of this moment and writes nothing. The single value and
// the larger block go through different checks of the grid, and both are skipped when the column
// has no lower limit.
bool IsAcceptableNumberBlock(mteGridBase& grid, const mteCellArrayClipboardData& block, bool aboveResolution) {
  CRowColArray rows, columns;
  if (!grid.GetSelection(rows, columns)) return false;
  if (!block.IsNumericBlock() || !FitsSelection(block, rows, columns)) return false;
  if (!aboveResolution) return true;
  return block.IsSingleCell() ? grid.CheckPasteValue(block) != FALSE : grid.CheckPasteBlock(block) != FALSE;
}

// The callback runs after each cell, not once per row: a block three columns wide reports the same
// row three times, so `written` has to bear repeated calls.
void WriteNumbersIntoSelection(mteGridBase& grid, const mteCellArrayClipboardData& block,
                               const std::function<void(ROWCOL)>& written) {
  CRowColArray rows, columns;
  if (!grid.GetSelection(rows, columns)) return;
  if (block.IsSingleCell()) {
    const CString value = block.GetFirstCell();
    for (ROWCOL row : rows)
      for (ROWCOL column : columns) {
        grid.SetNumberCellColored(row, column, value, 4, kWhite);
        written(row);
      }
    return;
  }
  // The smaller of block and selection bounds both loops, so neither the block nor the row and
  // column lists are read past their end, even if the caller did not test the fit.
  const int height = std::min<int>(block.GetRowCount(), static_cast<int>(rows.size()));
  const int width = std::min<int>(block.GetColumnCount(), static_cast<int>(columns.size()));
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j) {
      grid.SetNumberCellColored(rows[i], columns[j], block.GetCell(i, j), 4, kWhite);
      written(rows[i]);
    }
}

// Goes through the cell's editor instead of writing the style, so the pasted name passes the same
// OnValidateCell as a typed one. Every early return leaves the stored text as it was.
void PasteTextIntoFirstCell(mteGridBase& grid, const CString& text) {
  CRowColArray rows, columns;
  if (!grid.GetSelection(rows, columns)) return;
  const ROWCOL row = rows.front(), column = columns.front();
  if (!grid.IsCurrentCell(row, column)) grid.SetCurrentCell(row, column);
  // The move to the cell can fail, so the position is tested again before editing starts;
  // otherwise the text would land in another cell's editor.
  if (!grid.IsCurrentCell(row, column) || !grid.StartEditingCurrentCell()) return;
  CGXControl* control = grid.GetCurrentCellControl();
  if (!control) return;
  control->SetCurrentText(text);
  grid.RedrawRowCol(row, column);
  // Validation comes before the transfer, so a refused text is not stored by this call.
  if (grid.OnValidateCell(row, column)) grid.TransferCurrentCell(TRUE);
}

bool IsBlank(CString text) {
  text.Trim();
  return text.IsEmpty();
}

// Trimming serves the blank test only. The name itself is not changed, and a name such as " A "
// passes with its spaces.
bool IsStorableName(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  return !trimmed.IsEmpty() && name.Find(u';') < 0;
}

// Meant for the case where CanPaste found no format. GetPasteFormats tells whether the selection
// takes anything at all, and the clipboard is then read again to choose the message. Without a
// selection, or with no cells on the clipboard, nothing is shown and the answer is false.
bool ExplainRefusedPaste(mteGridBase& grid) {
  std::map<int, mteClipboardFormatsEnum> formats;
  CRowColArray rows, columns;
  if (!grid.GetSelection(rows, columns)) return false;
  if (!grid.GetPasteFormats(formats)) {
    // Nothing may be pasted where the selection lies: said so when the clipboard holds cells.
    for (mteClipboardFormatsEnum format : {mteClipboardFormatCSV, mteClipboardFormatText}) {
      mteCellArrayClipboardData block;
      if (!grid.GetClipboard().Read(format, block) || block.IsEmpty()) continue;
      grid.ShowGridMessage(kTextProcessBlockDoesNotFit);
      return true;
    }
    return false;
  }
  // The map runs in key order, and the first format that yields cells decides the message. The fit
  // is judged before the content: three rows of words over two selected rows are reported as not
  // fitting, not as bad numbers.
  for (const auto& [order, format] : formats) {
    mteCellArrayClipboardData block;
    if (!grid.GetClipboard().Read(format, block) || block.IsEmpty()) continue;
    const bool fits = FitsSelection(block, rows, columns);
    grid.ShowGridMessage(fits ? (format == mteClipboardFormatText ? kTextProcessBadName : kTextProcessNotANumber)
                              : kTextProcessBlockDoesNotFit);
    return true;
  }
  return false;
}

void WriteEmptyWhiteCell(mteGridBase& grid, ROWCOL row, ROWCOL column) {
  grid.SetCellTextAndColor(row, column, CString(), kWhite);
}

void WritePlainEditCell(mteGridBase& grid, ROWCOL row, ROWCOL column) {
  CGXStyle style;
  mteGridBase::SetEditCellStyle(style);
  style.SetValue(CString()).SetFont(CGXFont().SetItalic(FALSE));
  // The read-only lock goes back only if it was on before, so a caller that had already unlocked
  // the grid keeps it unlocked.
  const BOOL wasLocked = grid.UnlockReadOnly();
  grid.SetStyleRange(CGXRange(row, column), style);
  if (wasLocked) grid.LockReadOnly();
  grid.RedrawRowCol(row, column);
}

// Also sets the cell's item data pointer to null, so data that has to stay with the cell must be
// attached after this call.
void ComboCellLook(CGXStyle& style, WORD control, bool hint, COLORREF interior) {
  style.SetControl(control).SetInterior(interior).SetItemDataPtr(nullptr);
  style.SetTextColor(hint ? kHintTextColor : kBlack).SetFont(CGXFont().SetItalic(hint ? TRUE : FALSE));
  style.SetWrapText(FALSE).SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
}

// Value and look go into one style and are written in a single step, so the cell is not left with
// the new text in the old look.
void WriteComboCell(mteGridBase& grid, ROWCOL row, ROWCOL column, WORD control, const CString& text, bool hint,
                    COLORREF interior) {
  CGXStyle style;
  style.SetValue(text);
  ComboCellLook(style, control, hint, interior);
  const BOOL wasLocked = grid.UnlockReadOnly();
  grid.SetStyleRange(CGXRange(row, column), std::move(style));
  if (wasLocked) grid.LockReadOnly();
  grid.RedrawRowCol(row, column);
}

// Other cells need nothing here: only the current one has a control whose displayed text can
// differ from what is stored.
void ShowStoredValue(mteGridBase& grid, ROWCOL row, ROWCOL column) {
  if (!grid.IsCurrentCell(row, column)) return;
  if (CGXControl* control = grid.GetCurrentCellControl()) control->Init(row, column);
}

// Accepts a null combo and one whose window has not been created, so it can be called before the
// grid is set up.
void HideCombo(mteGridCmb* combo) {
  if (combo && combo->m_hWnd) combo->Hide();
}

}  // namespace Weldment::processgrid
