// What the process grids (custom operations, cut-plate, library features) share: the texts of their
// refusals, the fit and number tests of a pasted block, the writer that reports every pasted cell, the
// paste of one text into a name cell, and the message a refused paste command shows.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>

#include "grid/mteGridBase.h"

namespace Weldment {

class mteGridCmb;

// A pasted or typed value that is not a number the column takes (language module).
constexpr UINT kTextProcessNotANumber = 4099;
// A pasted block that is ragged or larger than the selection.
constexpr UINT kTextProcessBlockDoesNotFit = 4104;
// A name that is empty or holds ";" (names end up in ";"-joined rule values).
constexpr UINT kTextProcessBadName = 4107;
// The key text a cut-plate key cell shows as a static cell.
constexpr UINT kTextAnyKey = 33064;
constexpr COLORREF kProcessComboInterior = 0xF0F0F0;
constexpr COLORREF kProcessGreenInterior = 0x90EE90;
constexpr int kProcessRowHeight = 20;

namespace processgrid {

// Whether every column of the list is one of `allowed`.
bool ColumnsWithin(const CRowColArray& columns, std::initializer_list<ROWCOL> allowed);
// The block fits the selection: rectangular and no larger than the selected rows and columns.
bool FitsSelection(const mteCellArrayClipboardData& block, const CRowColArray& rows, const CRowColArray& columns);
// Numeric (one number cell, or a rectangular block of numbers without blanks) and fitting the selection;
// with `aboveResolution` every value must also exceed 0.00001 (read with the separator at 4 decimals).
bool IsAcceptableNumberBlock(mteGridBase& grid, const mteCellArrayClipboardData& block, bool aboveResolution);
// Writes a one-cell block into every selected cell, a larger block cell (i, j) into the i-th selected row
// and j-th selected column, as 4-decimal numbers on white; `written` is told the row of each written cell.
void WriteNumbersIntoSelection(mteGridBase& grid, const mteCellArrayClipboardData& block,
                               const std::function<void(ROWCOL)>& written);
// Puts the text into the first selected cell's editor, validates it like a typed text and stores it when
// it passes.
void PasteTextIntoFirstCell(mteGridBase& grid, const CString& text);
// Whether the text is empty after trimming.
bool IsBlank(CString text);
// Whether a name may be stored: not blank and free of ";".
bool IsStorableName(const CString& name);
// The paste command found nothing it may paste: when the clipboard holds cells, tells the user why they
// were refused (they do not fit where the selection lies, or are not what the column takes). Answers
// whether a message was shown.
bool ExplainRefusedPaste(mteGridBase& grid);
// The current cell's column of the entry row was left blank: an empty white text cell again.
void WriteEmptyWhiteCell(mteGridBase& grid, ROWCOL row, ROWCOL column);
// The plain edit look of a name cell being typed into (the hint goes).
void WritePlainEditCell(mteGridBase& grid, ROWCOL row, ROWCOL column);
// The look of a combo cell: black and upright, or, with `hint`, grey italics (no value).
void ComboCellLook(CGXStyle& style, WORD control, bool hint, COLORREF interior);
// A combo cell: `text` black and upright, or, with `hint`, grey italics.
void WriteComboCell(mteGridBase& grid, ROWCOL row, ROWCOL column, WORD control, const CString& text, bool hint,
                    COLORREF interior = kProcessComboInterior);
// The current cell's control shows the stored value again (after the program restyled the cell).
void ShowStoredValue(mteGridBase& grid, ROWCOL row, ROWCOL column);
// Hides a combo's window when it exists.
void HideCombo(mteGridCmb* combo);

}  // namespace processgrid
}  // namespace Weldment
