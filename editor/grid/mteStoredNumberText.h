// The text a stored number shows in a grid cell.
#pragma once

#include "base/CString.h"

namespace Weldment {

// A stored value as the grids show it: its "%.9f" print shown by mvuDecimalText::Display with `decimals`
// and the separator, without the texts in between (a page of rows shows tens of thousands).
CString mteStoredNumberText(double value, const CString& decimalSeparator, int decimals);

}  // namespace Weldment
