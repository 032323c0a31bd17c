// The cut operation time grid: its columns, its entry row with two combos and their close-up.
#include "mteCutOperationTimeGrid.h"

#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"

namespace Weldment {

// Lays out a seven-column operation grid and turns the closing of a combo list into a stored pick.
// SetupGrid makes the edit control and both combos, ApplyGridSettings writes the headers, and
// AppendEntryRow puts the combos on a new last row. When a list closes, OnListClosed raises the
// list events and commits only if a ListChosen handler has answered 1 through SetNewRowValid.
mteCutOperationTimeGrid::mteCutOperationTimeGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteSheetMetalOperationGrid(hLanguageResources, hLibraryResources,
                                 {kColumnCount, 8, "1111110", {1, 2, 3, 0, 6, 6, 0, 0}, kMachineRateColumn,
                                  kSetupTimeColumn, {kMachineRateColumn, kLabourRateColumn},
                                  {kMachineRateColumn, kLabourRateColumn}, false}) {}

mteCutOperationTimeGrid::~mteCutOperationTimeGrid() {
  CutMethodComboChanged.Clear();
  DistributionComboChanged.Clear();
  CutMethodListClosed.Clear();
  DistributionListClosed.Clear();
  ListChosen.Clear();
}

void mteCutOperationTimeGrid::SetupGrid() {
  mteSheetMetalOperationGrid::SetupGrid();
  CreateEditControl();
  // The null tests let SetupGrid run again without making a second pair of combos.
  if (!m_pMethodCombo) m_pMethodCombo = CreateCombo(kCutMethodCmbId, CutMethodComboChanged, FALSE);
  if (!m_pDistributionCombo)
    m_pDistributionCombo = CreateCombo(kSetupDistributionCmbId, DistributionComboChanged, FALSE);
}

void mteCutOperationTimeGrid::ApplyGridSettings() {
  mteSheetMetalOperationGrid::ApplyGridSettings();
  SetColCount(kColumnCount);
  // Keeps only the rows above the first data row: a first data row of 2 gives a row count of 1.
  SetRowCount(GetFirstDataRow() - 1);
  WriteHeaders({{1, Text(kTextDefaultHeader)},
                {2, Text(kTextNameHeader)},
                {3, Text(kTextCutMethodHeader)},
                {4, AppendCostRateSuffix(Text(kTextMachineRateHeader), 10)},
                {5, AppendCostRateSuffix(Text(kTextLabourRateHeader), 10)},
                {6, AppendUnitSuffix(Text(kTextSetupTimeHeader), 9)},
                {7, Text(kTextDistributionHeader)}});
}

void mteCutOperationTimeGrid::ResetContents() {
  if (m_pMethodCombo) m_pMethodCombo->Hide();
  if (m_pDistributionCombo) m_pDistributionCombo->Hide();
  ClearRows();
}

void mteCutOperationTimeGrid::AppendEntryRow() {
  // The earlier lock state is restored at the end, so a caller that already holds updates back
  // keeps doing so.
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetStaticCell(row, 1, CString());
  SetHintCell(row, 2);
  SetControlCell(row, 3, kCutMethodCmbId, CString(), FALSE);
  InitComboOn(m_pMethodCombo, row, 3);
  SetControlCell(row, kDistributionColumn, kSetupDistributionCmbId, CString(), FALSE);
  InitComboOn(m_pDistributionCombo, row, kDistributionColumn);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
  LockUpdate(previous);
  Redraw();
}

// Each value cell a paste writes in the rate columns is a change of its row.
void mteCutOperationTimeGrid::RaisePasted(ROWCOL row, ROWCOL col) {
  if (col == kMachineRateColumn || col == kLabourRateColumn) RowCommitted(row);
}

void mteCutOperationTimeGrid::OnListClosed(WPARAM, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  // The pick belongs to the current cell, so a close-up with the current cell outside the two
  // combo columns is ignored.
  if (!GetCurrentCell(row, col) || (col != 3 && col != kDistributionColumn)) return;
  const HWND from = reinterpret_cast<HWND>(lParam);
  // Read before any event is raised. An empty cell suppresses both list-closed events, but
  // ListChosen is still raised below.
  const bool chosen = !GetCellText(row, col).IsEmpty();
  if (m_pDistributionCombo && ::IsWindow(m_pDistributionCombo->m_hWnd) && from == m_pDistributionCombo->m_hWnd &&
      chosen)
    DistributionListClosed(m_pDistributionCombo);
  if (m_pMethodCombo && ::IsWindow(m_pMethodCombo->m_hWnd) && from == m_pMethodCombo->m_hWnd && chosen)
    CutMethodListClosed(m_pMethodCombo);
  SetEditedRow(row);
  m_closeUp = 1;
  // The handler must answer on each raise: the flag is a member that is not reset here, so a
  // previous answer would otherwise decide the commit.
  ListChosen(row);
  if (m_rowComplete == 1) CommitPick(row, col);
}

}  // namespace Weldment
