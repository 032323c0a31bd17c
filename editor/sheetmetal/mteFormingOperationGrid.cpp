// The forming operation grid: columns, entry row, the distribution combo's close-up and its keys.
#include "mteFormingOperationGrid.h"

#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

mteFormingOperationGrid::mteFormingOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteSheetMetalOperationGrid(hLanguageResources, hLibraryResources,
                                 {3, 4, "111", {1, 3, 3, 9}, 2, 2, {2}, {2}, true, 1, false}) {}

mteFormingOperationGrid::~mteFormingOperationGrid() { DistributionComboChanged.Clear(); }

void mteFormingOperationGrid::SetupGrid() {
  mteSheetMetalOperationGrid::SetupGrid();
  if (!m_pCombo) m_pCombo = CreateCombo(kSetupDistributionCmbId, DistributionComboChanged, FALSE);
  CreateEditControl();
}

void mteFormingOperationGrid::ApplyGridSettings() {
  mteSheetMetalOperationGrid::ApplyGridSettings();
  SetColCount(3);
  SetRowCount(GetFirstDataRow() - 1);
  WriteHeaders({{1, Text(kTextNameHeader)},
                {2, AppendCostRateSuffix(Text(kTextSetupCostHeader), 6)},
                {3, Text(kTextDistributionHeader)}});
}

void mteFormingOperationGrid::AppendEntryRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetControlCell(row, 3, kSetupDistributionCmbId, CString(), FALSE);
  InitComboOn(m_pCombo, row, 3);
  SetHintCell(row, 1);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

// Every column counts here: the name is column 1.
BOOL mteFormingOperationGrid::IsRowIncomplete(ROWCOL row) {
  const CString hint = mvuLoadString(m_languageModule, kTextEntryHint);
  for (ROWCOL col = 1; col <= GetColCount(); ++col) {
    const CString text = GetValueRowCol(row, col);
    if (text.IsEmpty() || (!hint.IsEmpty() && text.CompareNoCase(hint.GetString()) == 0)) return TRUE;
  }
  return FALSE;
}

// The pick is stored at once and the row committed when it is complete; the end of editing that follows
// is swallowed.
void mteFormingOperationGrid::OnListClosed(WPARAM, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  if (!m_pCombo || !::IsWindow(m_pCombo->m_hWnd) || reinterpret_cast<HWND>(lParam) != m_pCombo->m_hWnd ||
      !GetCurrentCell(row, col) || GetCellText(row, col).IsEmpty())
    return;
  m_closeUp = 1;
  SetEditedRow(row);
  if (IsLastRow(row)) MarkColumnFilled(2);
  CommitPick(row, col);
}

// Ctrl+Z typed into a cell is not text.
BOOL mteFormingOperationGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  if (nMessage == WM_CHAR && nChar == 26) return TRUE;
  return mteSheetMetalOperationGrid::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

}  // namespace Weldment
