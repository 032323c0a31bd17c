// Paste checks of the sheet-metal grids.
#include "mteSheetMetalPaste.h"

#include "mteCellArrayClipboardData.h"
#include "mteNumberText.h"
#include "mvuDecimalText.h"
#include "pages/mteMessageIds.h"

namespace Weldment {

// Decides whether text and blocks hold acceptable values, and picks the message for a refused
// paste. A value is judged as it would be displayed with 4 decimals, so 0.00004 fails although it
// is a number.
bool mteIsPositiveValueText(const CString& text, const CString& decimalSeparator) {
  if (ClipboardCell(text).type != ClipboardCell::Number) return false;
  const CString shown = mvuDecimalText::Display(text, decimalSeparator, 4);
  return !mteNumberText(shown, decimalSeparator).IsBelowResolution(4);
}

UINT mteCsvBlockRefusal(mteGridBase& grid, const mteCellArrayClipboardData& block, bool checkNumbers) {
  if (!block.IsNumericBlock()) return mteMessageIds::kNotANumber;
  if (!checkNumbers) return 0;
  // A single cell can fill a whole selection, so it has a check of its own.
  const BOOL taken = block.IsSingleCell() ? grid.CheckPasteValue(block) : grid.CheckPasteBlock(block);
  return taken ? 0 : mteMessageIds::kNotANumber;
}

void mteExplainRefusedPaste(
    mteGridBase& grid, const std::function<UINT(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)>& refusal) {
  std::map<int, mteClipboardFormatsEnum> formats;
  if (!grid.GetPasteFormats(formats)) {
    // Nothing may be pasted where the selection lies: said so when the clipboard holds cells.
    for (mteClipboardFormatsEnum format : {mteClipboardFormatCSV, mteClipboardFormatText}) {
      mteCellArrayClipboardData block;
      // A format that is unreadable or empty is skipped, so a clipboard without cells shows no
      // message.
      if (!grid.GetClipboard().Read(format, block) || block.IsEmpty()) continue;
      grid.ShowGridMessage(mteMessageIds::kCellsDoNotFit);
      return;
    }
    return;
  }
  // The map runs in ascending key order, and the first refusal ends the search, so at most one
  // message appears.
  for (const auto& [order, format] : formats) {
    mteCellArrayClipboardData block;
    if (!grid.GetClipboard().Read(format, block) || block.IsEmpty()) continue;
    if (const UINT why = refusal(block, format)) {
      grid.ShowGridMessage(why);
      return;
    }
  }
}

}  // namespace Weldment
