// The checks the multibody operation tables share.
#include "WeldmentOperationRows.h"

#include "grid/mteNumberText.h"
#include "grid/mteOperationGrid.h"

namespace Weldment {

namespace {

// Checks what a user types into an operation grid and reports the outcome through flags on the
// grid. ValidateCell handles one cell: blank input first, then a name already in use, then number
// syntax. A value that passes goes on to CheckRow, which judges the whole row and sets its
// row-complete flag. ValidateCell reads that flag straight afterwards, so the two steps must stay
// in this order. Neither function keeps state of its own.
CString OperationRowsTrimmed(CString text) {
  text.Trim();
  return text;
}

}  // namespace

void WeldmentOperationRows::CheckRow(mteOperationGrid& grid, ROWCOL row, const WeldmentOperationColumns& columns,
                                     const CString& hint) {
  for (ROWCOL column : {columns.name, columns.firstRate, columns.firstRate + 1, columns.setup}) {
    if (OperationRowsTrimmed(grid.GetCellText(row, column)).IsEmpty()) {
      grid.SetNewRowValid(0);
      return;
    }
  }
  if (grid.GetCellText(row, columns.distribution).IsEmpty()) {
    grid.SetNewRowValid(0);
    return;
  }
  // The entry row shows the hint in its name cell, so a name equal to the hint in any letter case
  // counts as not typed.
  const bool named = OperationRowsTrimmed(grid.GetCellText(row, columns.name)).CompareNoCase(hint.GetString()) != 0;
  grid.SetNewRowValid(named ? 1 : 0);
  // MarkColumnFilled takes an index one below the grid column, hence column - 1.
  if (named && grid.IsLastRow(row))
    for (ROWCOL column : {columns.name, columns.firstRate, columns.firstRate + 1, columns.setup, columns.distribution})
      grid.MarkColumnFilled(column - 1);
}

void WeldmentOperationRows::ValidateCell(mteOperationGrid& grid, ROWCOL row, ROWCOL column,
                                         const WeldmentOperationColumns& columns, const CString& hint,
                                         const CString& separator, bool showMessages,
                                         const std::function<std::optional<bool>(const CString&)>& nameTaken) {
  if (row == 0 || column < columns.name) return;
  const CString stored = OperationRowsTrimmed(grid.GetValueRowCol(row, column));
  const CString typed = OperationRowsTrimmed(grid.GetCellText(row, column));
  const bool last = grid.IsLastRow(row) != FALSE;
  const bool isRate = column == columns.firstRate || column == columns.firstRate + 1;
  BOOL shown = FALSE;
  // Nothing was there and nothing was typed. Rates and the setup time have a message for this,
  // while a blank cost column is refused without one.
  if ((stored.IsEmpty() || stored.CompareNoCase(hint.GetString()) == 0) && typed.IsEmpty()) {
    UINT message = 0;
    if (isRate) message = 4109;
    else if (column == columns.setup) message = 32901;
    if (message != 0 || column == columns.name) grid.EndEditWithMessage(message != 0 && showMessages, &shown, message);
    if (column == columns.name && last) grid.SetHintCell(row, columns.name);
    grid.SetCellAccepted(FALSE);
    return;
  }
  // An existing value was cleared: a name may not be blank, but other columns may, and CheckRow is
  // not run for them.
  if (typed.IsEmpty()) {
    if (column == columns.name) {
      grid.EndEditWithMessage(showMessages, &shown, 4101);
      if (last) grid.SetHintCell(row, columns.name);
      grid.SetCellAccepted(FALSE);
    } else {
      grid.EndEditWithMessage(FALSE, &shown, 0);
      grid.SetCellAccepted(TRUE);
    }
    return;
  }
  if (column == columns.name && nameTaken) {
    const std::optional<bool> taken = nameTaken(typed);
    if (!taken) {
      grid.EndEditWithMessage(FALSE, &shown, 0);
      grid.SetCellAccepted(FALSE);
      return;
    }
    if (*taken) {
      grid.EndEditWithMessage(showMessages, &shown, 4313);
      if (last) grid.SetHintCell(row, columns.name);
      grid.SetCellAccepted(TRUE);
      return;
    }
  }
  // Costs, rates and setup time are adjacent columns. With firstRate 6, column 5 is shown with 7
  // decimals and column 6 with 4.
  if (column >= columns.firstNumber && column <= columns.setup) {
    if (!mteNumberText(typed, separator).IsValidNumber()) {
      grid.EndEditWithMessage(showMessages, &shown, column == columns.setup ? 4162 : 4099);
      grid.SetCellAccepted(FALSE);
      return;
    }
    grid.SetNumberCell(row, column, typed, columns.Decimals(column));
  }
  if (last) {
    if (column == columns.name) {
      grid.MarkColumnFilled(0);
      grid.MarkColumnFilled(1);
    } else if (column >= columns.firstNumber && column <= columns.setup) {
      grid.MarkColumnFilled(column - 1);
    }
  }
  CheckRow(grid, row, columns, hint);
  // For an incomplete row the accepted flag is not set here.
  if (grid.IsNewRowValid() == 1) {
    grid.SetEditedRow(row);
    grid.SetCellAccepted(TRUE);
  }
}

}  // namespace Weldment
