// Paste checks of the sheet-metal grids.
#include "mteSheetMetalPaste.h"

#include <algorithm>

#include "mteCellArrayClipboardData.h"
#include "mteNumberText.h"
#include "mvuDecimalText.h"

namespace Weldment {

bool mteBlockFitsSelection(const mteGridBase& grid, const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!grid.GetSelection(rows, columns) || !block.IsRectangular()) return false;
  return block.GetRowCount() <= static_cast<int>(rows.size()) &&
         block.GetColumnCount() <= static_cast<int>(columns.size());
}

bool mteIsPositiveValueText(const CString& text, const CString& decimalSeparator) {
  if (ClipboardCell(text).type != ClipboardCell::Number) return false;
  const CString shown = mvuDecimalText::Display(text, decimalSeparator, 4);
  return !mteNumberText(shown, decimalSeparator).IsBelowResolution(4);
}

void mteExplainRefusedCsvPaste(mteGridBase& grid, const std::vector<ROWCOL>& valueColumns) {
  mteCellArrayClipboardData block;
  CRowColArray rows, columns;
  if (!grid.GetClipboard().Read(mteClipboardFormatCSV, block) || block.IsEmpty() || !grid.GetSelection(rows, columns))
    return;
  for (ROWCOL col : columns)
    if (std::find(valueColumns.begin(), valueColumns.end(), col) == valueColumns.end()) return;
  if (rows.front() < grid.GetFirstDataRow() || rows.back() >= grid.GetRowCount()) return;
  if (!mteBlockFitsSelection(grid, block)) {
    grid.ShowGridMessage(kTextPasteDoesNotFit);
    return;
  }
  // Only the values themselves are explained; a block refused for the rows it would go to is not.
  for (int i = 0; i < block.GetRowCount(); ++i)
    for (int j = 0; j < block.GetColumnCount(); ++j)
      if (!mteIsPositiveValueText(block.GetCell(i, j), grid.GetDecimalSeparator())) {
        grid.ShowGridMessage(kTextPasteNotAValue);
        return;
      }
}

}  // namespace Weldment
