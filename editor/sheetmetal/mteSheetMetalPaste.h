// Checks the sheet-metal grids share for pasted blocks: whether a block fits the selection whole, whether
// a text is a value above the resolution of 4 decimals, and the message that tells the user why a paste
// command found nothing it could take.
#pragma once

#include <vector>

#include "grid/mteGridBase.h"

namespace Weldment {

// Rectangular and no larger than the selection in either direction (cells beyond it would be lost).
bool mteBlockFitsSelection(const mteGridBase& grid, const mteCellArrayClipboardData& block);
// A number ("." or "," as separator) above the resolution of 4 decimals.
bool mteIsPositiveValueText(const CString& text, const CString& decimalSeparator);
// After a refused paste command: when the clipboard holds a CSV block and the selection lies in the
// given columns of data rows, shows 4104 (the block does not fit) or 4099 (a cell is not a value above
// zero); a block refused for other reasons is not explained.
void mteExplainRefusedCsvPaste(mteGridBase& grid, const std::vector<ROWCOL>& valueColumns);

constexpr UINT kTextPasteNotAValue = 4099;
constexpr UINT kTextPasteDoesNotFit = 4104;

}  // namespace Weldment
