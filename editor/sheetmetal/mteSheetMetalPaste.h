// Checks the sheet-metal grids share for pasted blocks: whether a text is a value above the resolution of 4
// decimals, why a block of numbers is refused, and the message that tells the user why a paste command took
// nothing. A block larger than the selection is no refusal: its cells beyond the selection are dropped.
#pragma once

#include <functional>

#include "grid/mteGridBase.h"

namespace Weldment {

// A number ("." or "," as separator) above the resolution of 4 decimals.
bool mteIsPositiveValueText(const CString& text, const CString& decimalSeparator);
// Why a CSV block is refused for what it holds: a cell that is not a number, or, when the grid checks its
// numbers, one within the selection that is not above the resolution (4099 both); 0 when it is taken.
UINT mteCsvBlockRefusal(mteGridBase& grid, const mteCellArrayClipboardData& block, bool checkNumbers);
// After a paste command the grid did not take, while the clipboard holds cells: the selection takes no
// pasted value there (4104), or the message `refusal` gives for the block of a format the selection takes.
void mteExplainRefusedPaste(
    mteGridBase& grid, const std::function<UINT(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)>& refusal);

}  // namespace Weldment
