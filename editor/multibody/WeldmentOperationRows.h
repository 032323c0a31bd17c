// What the multibody pages' operation tables share (fillet beads, weld methods): a name with its hint in
// the entry row, optional cost columns, two rates, a setup time and a setup distribution. The checks of a
// typed value and of a complete row are the same on both; only the columns differ.
#pragma once

#include <functional>
#include <optional>

#include "base/CString.h"
#include "grid/GridDefs.h"

namespace Weldment {

class mteOperationGrid;

struct WeldmentOperationColumns {
  ROWCOL name;
  ROWCOL firstNumber;   // the first cost column
  ROWCOL firstRate;     // machine rate; labor rate follows
  ROWCOL setup;         // setup time
  ROWCOL distribution;  // setup distribution
  // The decimals a number column shows: the costs before the rates 7, the others 4.
  int Decimals(ROWCOL column) const { return column < firstRate ? 7 : 4; }
};

class WeldmentOperationRows {
 public:
  // Sets the grid's row-complete flag: name (not the hint), rates and setup time typed, a distribution
  // chosen; a complete entry row gets its columns marked filled.
  static void CheckRow(mteOperationGrid& grid, ROWCOL row, const WeldmentOperationColumns& columns, const CString& hint);

  // Answers the grid's cell validation through its cell-accepted flag. `nameTaken` answers whether the
  // template holds the name already (none: the template could not say, the edit is refused).
  static void ValidateCell(mteOperationGrid& grid, ROWCOL row, ROWCOL column, const WeldmentOperationColumns& columns,
                           const CString& hint, const CString& separator, bool showMessages,
                           const std::function<std::optional<bool>(const CString&)>& nameTaken);
};

}  // namespace Weldment
