// The cut operation grid: its columns, its entry row and the method combo's close-up.
#include "mteCutOperationGrid.h"

#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "pages/mteTabBase.h"

namespace Weldment {

mteCutOperationGrid::mteCutOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteSheetMetalOperationGrid(hLanguageResources, hLibraryResources,
                                 {4, 4, "1111", {1, 3, 8, 6, 0}, 4, 4, {4}, {4}, true}) {}

mteCutOperationGrid::~mteCutOperationGrid() {
  CutMethodComboChanged.Clear();
  CutMethodListClosed.Clear();
  CutMethodChosen.Clear();
  ValuesPasted.Clear();
  RowEditFinished.Clear();
}

void mteCutOperationGrid::SetupGrid() {
  mteSheetMetalOperationGrid::SetupGrid();
  CreateEditControl();
  // Registered as a non-default control: the default control serves every cell without a control of its
  // own, and the cost cells are edited as text.
  if (!m_pCombo) m_pCombo = CreateCombo(kCutMethodCmbId, CutMethodComboChanged, FALSE);
}

void mteCutOperationGrid::ApplyGridSettings() {
  mteSheetMetalOperationGrid::ApplyGridSettings();
  SetColCount(4);
  SetRowCount(GetFirstDataRow() - 1);
  WriteHeaders({{1, Text(kTextDefaultHeader)},
                {2, Text(kTextNameHeader)},
                {3, Text(kTextCutMethodHeader)},
                {4, AppendCostRateSuffix(Text(kTextSetupCostHeader), 6)}});
}

void mteCutOperationGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetStaticCell(row, 1, CString());
  SetHintCell(row, 2);
  SetControlCell(row, 3, kCutMethodCmbId, m_pCombo ? m_pCombo->GetKeyText() : CString(), FALSE);
  InitComboOn(m_pCombo, row, 3);
  SetNumberCell4(row, 4, CString());
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
  LockUpdate(previous);
  Redraw();
}

void mteCutOperationGrid::OnListClosed(WPARAM, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  if (!m_pCombo || !::IsWindow(m_pCombo->m_hWnd) || reinterpret_cast<HWND>(lParam) != m_pCombo->m_hWnd ||
      !GetCurrentCell(row, col) || GetCellText(row, col).IsEmpty())
    return;
  CutMethodListClosed(m_pCombo);
  SetEditedRow(row);
  m_closeUp = 1;
  CutMethodChosen(row);
  if (m_rowComplete == 1) CommitPick(row, col);
}

void mteCutOperationGrid::PrepareInsertedRow(ROWCOL row) {
  SetControlCell(row, 3, kCutMethodCmbId, CString(), FALSE);
  SetNumberCell4(row, 4, CString());
}

// The inserted row was left complete and stored: the cut page takes it from here, while it is shown.
void mteCutOperationGrid::CommitInsertedRow() {
  auto* page = dynamic_cast<mteTabBase*>(GetParent());
  if (!page || !page->IsActive()) return;
  RowEditFinished();
  SetEditedRow(0);
}

}  // namespace Weldment
