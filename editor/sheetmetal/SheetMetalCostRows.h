// What the cut, bend and punch pages share about the rows of their cost grids: the stored key a row was
// loaded or last written with, the ids its key cells show, taking a key choice from a combo, the common row
// of a selection for the copy-as dialog, marking the rows a copy or a modification wrote, reading a typed
// cost in the template's decimal separator, and the material filter's list.
#pragma once

#include <optional>
#include <vector>

#include "SheetMetalTemplateInterface.h"
#include "base/CString.h"
#include "grid/GridDefs.h"
#include "mvcOperationCostKey.h"

class CGXGridCore;
class CWnd;

namespace Weldment {
class mteFilterCombobox;
class mteGridBase;
class mteGridCmb;
}  // namespace Weldment

namespace Weldment::SheetMetal {

// Sets the operation-cost key (key and class id) of a cell under the attribute, in place of the one stored.
void SetCellCostKeyAttribute(CWnd* page, ROWCOL row, ROWCOL column, WORD attributeId, CGXGridCore* grid,
                             const mvcOperationCostKey& key, int32_t classId);

// The stored key of a cost row (none for the entry row and rows not yet stored) and its class id.
std::optional<mvcOperationCostKey> CostRowStoredKey(const mteGridBase& grid, ROWCOL row);
int32_t CostRowStoredClassId(const mteGridBase& grid, ROWCOL row);
bool CostCellHasId(const mteGridBase& grid, ROWCOL row, ROWCOL col);
int32_t CostCellId(const mteGridBase& grid, ROWCOL row, ROWCOL col);

// Drops the id of a key cell (an emptied key cell must not keep the id of what it showed).
void ClearCostCellId(mteGridBase& grid, ROWCOL row, ROWCOL col);

// Empties a key combo's list and puts its hint text first (item data 0).
void StartKeyChoiceList(mteGridCmb* pCombo);

// Whether the closed combo's choice is its hint, or nothing: no key part was chosen.
bool KeyHintChosen(mteGridCmb& combo);
// Whether a key cell stands on its combo's hint: the cell or the combo's choice shows it, or the cell is
// empty. False for a combo without a hint.
bool KeyCellOnHint(mteGridCmb* pCombo, const CString& cellText);
// An open combo of the cell would write its old text back when the edit ends: it takes the cell's text.
void SyncCurrentKeyCell(mteGridBase& grid, ROWCOL row, ROWCOL col);

// The combo's chosen entry becomes the cell's text and id; the hint leaves the list. False when nothing but
// the hint is chosen.
bool TakeKeyChoice(mteGridBase& grid, mteGridCmb* pCombo, ROWCOL row, ROWCOL col);

// Colours every row above the entry row whose stored key is one of `keys`; the first such row, -1 when none
// matched, 0 for no keys.
int HighlightCostRows(mteGridBase& grid, const std::vector<mvcOperationCostKey>& keys, COLORREF colour);

// The common row of the selected rows: each key text the rows share, else `multiple`. Where the rows
// differ, the id is 0 when `clearDifferingIds`, else the first row's.
OperationCostRow SummarizeCostRows(const std::vector<OperationCostRow>& rows, const CString& multiple,
                                   bool clearDifferingIds);

// A cost typed in the template's separator: digits and at most one separator, no sign, no blanks inside.
std::optional<double> ParseCostText(const CString& text, const CString& separator);

// A value with `decimals` decimals in the separator; empty when it is not above 1e-8.
CString FormatCostValue(double value, int decimals, const CString& separator);

// The material filter's list: "no filter" (data 0), then the materials with costs of the chosen class, or of
// every class `classes` lists when none is chosen. The remembered choice is shown unless the class filter
// shows nothing.
void FillMaterialFilterList(mteFilterCombobox& combo, mteFilterCombobox* classes, int32_t classId,
                            SheetMetalTemplateInterface& sheetTemplate, const CString& noFilterText);

}  // namespace Weldment::SheetMetal
