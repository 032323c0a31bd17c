// Opening a key combo of a grid row for the user: the combo is put on the cell, the page refills its list
// through the combo's event, and only a list with entries is opened (the cell becomes current). The
// forming, thickness and end-cut main grids open their key combos this one way.
#pragma once

#include "grid/CGXGridCore.h"

namespace Weldment {

class mteGridCmb;

// Answers whether the list was opened.
bool mteDropDownGridCombo(CGXGridCore& grid, mteGridCmb* combo, ROWCOL row, ROWCOL col);

}  // namespace Weldment
