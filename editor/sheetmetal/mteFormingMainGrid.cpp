// The forming main grid: its operation combo, cost header, rows and key combos.
#include "mteFormingMainGrid.h"

#include "materials/mteMaterialGridLook.h"
#include "mteGridComboDropDown.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"

namespace Weldment {

namespace {

// Fills a five-column grid with four keys and one cost per row, leaving the key cells, numbering
// and combos to the base. A row with a numeric thickness is first turned into text and then takes
// the same path as a text row. The drop-down methods share one helper and differ only in combo and
// column. Copy and move commands go around the direct base class.
constexpr UINT kFormingGridTextOperationKey = 4289;
constexpr UINT kFormingGridTextOperationHeader = 4095;
constexpr UINT kFormingGridTextCostHeader = 4022;

}  // namespace

// The two zeros stand where the cuts main grid passes copyAs and modify, so both are off for this
// grid.
mteFormingMainGrid::mteFormingMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteSheetMetalCostMainGrid(hLanguageResources, hLibraryResources, 0, 0,
                                {5, kPunchCmbId, kFormingGridTextOperationKey, kFormingGridTextOperationHeader, {5}}) {}

void mteFormingMainGrid::SetupGrid() {
  mteSheetMetalCostMainGrid::SetupGrid();
  // A second pointer to the material combo, not another control. It is taken after the base's
  // set-up because nothing in this class creates that combo.
  m_pComboControlForming = m_pMaterialCombo;
}

void mteFormingMainGrid::ResetContents() {
  if (m_pClassCombo) m_pClassCombo->Hide();
  if (m_pMaterialCombo) m_pMaterialCombo->Hide();
  if (m_pThicknessCombo) m_pThicknessCombo->Hide();
  if (m_pOperationCombo) m_pOperationCombo->Hide();
}

// The main-grid menu of every filtered grid.
BOOL mteFormingMainGrid::LoadContextMenu(CMenu& menu) { return mteFiltersGrid::LoadContextMenu(menu); }

// No copy-as or modify of forming costs: those commands take the base's way.
BOOL mteFormingMainGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  // An lParam of 0 means a menu or accelerator command rather than a notification from a control.
  // Only these two commands skip mteSheetMetalCostMainGrid; the others still pass through it.
  if (lParam == 0 && (command == mteFiltersGrid::kCmdCopyRows || command == mteFiltersGrid::kCmdMoveRows))
    return mteFiltersGrid::OnCommand(wParam, lParam);
  return mteSheetMetalCostMainGrid::OnCommand(wParam, lParam);
}

void mteFormingMainGrid::WriteValueHeaders() {
  SetGreyCellText(0, 5, AppendCostRateSuffix(Text(kFormingGridTextCostHeader), 13));
}

void mteFormingMainGrid::AddFormingCostRow(const CString& className, const CString& material, const CString& thickness,
                                           const CString& operation, const CString& cost) {
  const ROWCOL row = InsertNumberedRow();
  const CString keys[4] = {className, material, thickness, operation};
  WriteKeyCells(row, keys, false);
  SetNumberCell4(row, 5, cost);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteFormingMainGrid::AddFormingCostRowValue(const CString& className, const CString& material, double thickness,
                                                const CString& operation, const CString& cost) {
  CString text;
  // A thickness of 2.5 becomes 2.500000000 before Display limits it to 4 decimals; a thickness of
  // 0 leaves the key text empty.
  if (thickness > 1e-8) {
    text.Format(u"%.9f", thickness);
    text = mvuDecimalText::Display(text, m_decimalSeparator, 4);
  }
  AddFormingCostRow(className, material, text, operation, cost);
}

// The column number must match the combo's key column: 2 material, 3 thickness, 4 operation. The
// helper's answer is dropped, so a caller does not learn that an empty list stayed closed.
void mteFormingMainGrid::DropDownMaterialCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pMaterialCombo, row, 2); }
void mteFormingMainGrid::DropDownThicknessCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pThicknessCombo, row, 3); }
void mteFormingMainGrid::DropDownOperationCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pOperationCombo, row, 4); }

}  // namespace Weldment
