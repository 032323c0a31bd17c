// The look every material grid shares.
#pragma once

#include "grid/GridDefs.h"
#include "ui/WinUser.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment::materialgrid {

// Scroll the cell into view and update at once (the kit's flags 8 and 2).
inline constexpr UINT kCurrentCellFlags = GX_SCROLLINVIEW | GX_SMART;
// Rows are 20 pixels high at 96 DPI.
inline constexpr int kEntryRowHeight = 20;
inline constexpr DWORD kComboStyle = WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST;

}  // namespace Weldment::materialgrid
