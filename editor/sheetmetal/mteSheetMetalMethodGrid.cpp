// The bend and hem method grids: columns, entry row, the distribution combo's close-up, the commit of a
// stored row by column, the name rule of inserted rows and Enter.
#include "mteSheetMetalMethodGrid.h"

#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "pages/mteTabBase.h"

namespace Weldment {

mteSheetMetalMethodGrid::mteSheetMetalMethodGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                                 UINT nameHeader, bool clearsFilledColumnsAfterDataRow)
    : mteSheetMetalOperationGrid(hLanguageResources, hLibraryResources,
                                 {4, 5, "1110", {1, 2, 3, 6, 9}, 3, 3, {3}, {3}, true}),
      m_nameHeader(nameHeader),
      m_clearsFilledColumns(clearsFilledColumnsAfterDataRow) {}

mteSheetMetalMethodGrid::~mteSheetMetalMethodGrid() {
  DistributionComboChanged.Clear();
  DistributionListClosed.Clear();
  NameCommitted.Clear();
  ValueCommitted.Clear();
  RowEditFinished.Clear();
}

void mteSheetMetalMethodGrid::SetupGrid() {
  mteSheetMetalOperationGrid::SetupGrid();
  CreateEditControl();
  if (!m_pCombo) m_pCombo = CreateCombo(kSetupDistributionCmbId, DistributionComboChanged, FALSE);
}

void mteSheetMetalMethodGrid::ApplyGridSettings() {
  mteSheetMetalOperationGrid::ApplyGridSettings();
  SetColCount(4);
  SetRowCount(GetFirstDataRow() - 1);
  WriteHeaders({{1, Text(kTextDefaultHeader)},
                {2, Text(m_nameHeader)},
                {3, AppendCostRateSuffix(Text(kTextSetupCostHeader), 6)},
                {4, Text(kTextDistributionHeader)}});
}

void mteSheetMetalMethodGrid::ResetContents() {
  if (m_pCombo) m_pCombo->Hide();
}

void mteSheetMetalMethodGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
  SetStaticCell(row, 1, CString());
  SetHintCell(row, 2);
  SetControlCell(row, 4, kSetupDistributionCmbId, CString(), FALSE);
  InitComboOn(m_pCombo, row, 4);
  LockUpdate(previous);
  Redraw();
}

void mteSheetMetalMethodGrid::OnListClosed(WPARAM, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  if (!m_pCombo || !::IsWindow(m_pCombo->m_hWnd) || reinterpret_cast<HWND>(lParam) != m_pCombo->m_hWnd ||
      !GetCurrentCell(row, col) || GetCellText(row, col).IsEmpty())
    return;
  DistributionListClosed(m_pCombo);
  SetEditedRow(row);
  m_closeUp = 1;
  if (col == 4) MarkColumnFilled(3);
  CommitPick(row, col);
}

// A stored row tells the page which column changed; a row inserted by command and not stored yet is
// reported whole.
void mteSheetMetalMethodGrid::CommitDataRow(ROWCOL edited, ROWCOL col) {
  if (!HasRecordKey(edited)) {
    RowCommitted(edited);
  } else if (col == 2) {
    NameCommitted(edited);
  } else if (col == 3) {
    ValueCommitted(edited);
  } else if (col == 4) {
    RowCommitted(edited);
  }
  if (m_clearsFilledColumns) ClearFilledColumns();
}

// An inserted row whose name was emptied goes when it is left. A stored row never does: leaving it would
// be announced as the user's deletion and the page would delete the stored method; the base puts its
// stored name back instead.
void mteSheetMetalMethodGrid::OnNameEmptied(ROWCOL row) {
  if (GetValueRowCol(row, 3).IsEmpty() || HasRecordKey(row)) return;
  mteOperationGrid::SetNewRowValid(1);
}

bool mteSheetMetalMethodGrid::OnEnterKey(ROWCOL row, ROWCOL col) {
  if (col == 2) {
    SetCurrentCell(row + 1, 2);
    return true;
  }
  if (col == 3) {
    SetCurrentCell(row + 1 < GetRowCount() ? row + 1 : row, 2);
    return true;
  }
  return false;
}

void mteSheetMetalMethodGrid::PrepareInsertedRow(ROWCOL row) {
  SetNumberCell4(row, 3, CString());
  SetControlCell(row, 4, kSetupDistributionCmbId, CString(), FALSE);
}

void mteSheetMetalMethodGrid::CommitInsertedRow() {
  auto* page = dynamic_cast<mteTabBase*>(GetParent());
  if (!page || !page->IsActive()) return;
  RowEditFinished();
  SetEditedRow(0);
}

}  // namespace Weldment
