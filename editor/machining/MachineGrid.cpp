// Machining machine table: columns, check cells of the operation kinds, the entry row and its commit.
#include "MachineGrid.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCheckBox.h"
#include "controls/mteGridCmb.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "process/mteProcessGridSupport.h"

namespace Weldment::Machining {

namespace machinegrid {
// Ten columns; entry row complete when columns 1, 5 to 10 are filled (the rightmost character is column 1);
// numbers in 5 to 9; CSV copy and paste in 5 to 7; no blank number is zeroed; no radio column.
constexpr mteProcessOperationLayout kLayout{10, "1111110001", 1, 5, 9, 5, 7, 5, 7, 10, 1, 0, 0};
}  // namespace machinegrid

MachineGrid::MachineGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : mteProcessOperationGrid(languageModule, libraryModule, machinegrid::kLayout) {}

MachineGrid::~MachineGrid() {
  CheckCellClicked.Clear();
  DistributionListClosed.Clear();
  ListChosen.Clear();
}

void MachineGrid::SetupGrid() {
  const bool first = m_pCheck == nullptr;
  mteProcessOperationGrid::SetupGrid();
  if (!first) return;
  m_pCheck = new mteGridCheckBox(this, 0);
  RegisterControl(kCtrlCheck, m_pCheck, FALSE, TRUE);
}

void MachineGrid::ApplyGridSettings() {
  mteProcessOperationGrid::ApplyGridSettings();
  SetColCount(10);
  SetRowCount(0);
  auto text = [this](UINT id) { return mvuLoadString(m_languageModule, id); };
  SetGreyCellText(0, kNameColumn, text(4338));
  SetGreyCellText(0, kMillColumn, text(4340));
  SetGreyCellText(0, kTurnColumn, text(4341));
  SetGreyCellText(0, kDrillColumn, text(4339));
  SetGreyCellText(0, kMachineCostColumn, AppendCostRateSuffix(text(4155), 10));
  SetGreyCellText(0, kLaborCostColumn, AppendCostRateSuffix(text(4156), 10));
  SetGreyCellText(0, kMaxRpmColumn, AppendRateUnitSuffix(text(4157), 8, 9));
  // 32900 is the load time of the cutting tables: the setup time takes 32899 and the orientation time a
  // text of its own, so that no column shows another's name.
  SetGreyCellText(0, kSetupTimeColumn, AppendUnitSuffix(text(32899), 9));
  SetGreyCellText(0, kOrientationTimeColumn, AppendUnitSuffix(text(kTextOrientationTime), 9));
  SetGreyCellText(0, kDistributionColumn, text(4034));
}

int MachineGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case kNameColumn: return 3;
    case kMillColumn:
    case kTurnColumn:
    case kDrillColumn: return 12;
    case kMachineCostColumn:
    case kLaborCostColumn:
    case kMaxRpmColumn: return 4;
    default: return 0;
  }
}

int MachineGrid::GetDecimals(ROWCOL column) const {
  return column == kSetupTimeColumn || column == kOrientationTimeColumn ? 2 : 4;
}

void MachineGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  // A committed entry row keeps its kinds as check cells.
  const ROWCOL last = GetRowCount();
  if (last > 0 && CellStyleControl(last, kMillColumn) != kCtrlCheck) SetEntryRowChecksEnabled(1);
  const ROWCOL row = last + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetHintCell(row, kNameColumn);
  for (ROWCOL column = kMillColumn; column <= kDrillColumn; ++column) SetStaticCellText(row, column, CString());
  for (ROWCOL column = kMachineCostColumn; column <= kOrientationTimeColumn; ++column)
    SetCellTextAndColor(row, column, CString(), kWhite);
  InitDistributionComboOn(row);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  LockUpdate(previous);
  Redraw();
}

WORD MachineGrid::CellStyleControl(ROWCOL row, ROWCOL column) const {
  CGXStyle style;
  GetStyleRowCol(row, column, style);
  return style.GetIncludeControl() ? style.GetControl() : 0;
}

void MachineGrid::AddMachineRow(const CString& name, bool mill, bool turn, bool drill, const CString& machineCost,
                                const CString& laborCost, const CString& maxRpm, const CString& orientationTime,
                                const CString& setupTime, const CString& distribution) {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetEditCell(row, kNameColumn, name);
  const BOOL wasLocked = UnlockReadOnly();
  const bool kinds[] = {mill, turn, drill};
  for (ROWCOL column = kMillColumn; column <= kDrillColumn; ++column)
    SetCheckCell(row, column, kinds[column - kMillColumn] ? kCheckStateChecked : kCheckStateUnchecked);
  if (wasLocked) LockReadOnly();
  SetNumberCellColored(row, kMachineCostColumn, machineCost, 4, kWhite);
  SetNumberCellColored(row, kLaborCostColumn, laborCost, 4, kWhite);
  SetNumberCellColored(row, kMaxRpmColumn, maxRpm, 4, kWhite);
  SetNumberCellColored(row, kOrientationTimeColumn, orientationTime, 2, kWhite);
  SetNumberCellColored(row, kSetupTimeColumn, setupTime, 2, kWhite);
  processgrid::WriteComboCell(*this, row, kDistributionColumn, mteSetupDistributionCmbId, distribution, false);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
}

void MachineGrid::SetEntryRowChecksEnabled(int enabled) {
  const ROWCOL last = GetRowCount();
  if (last < GetFirstDataRow()) return;
  const BOOL wasLocked = UnlockReadOnly();
  for (ROWCOL column = kMillColumn; column <= kDrillColumn; ++column) {
    if (enabled) {
      SetCheckCell(last, column, kCheckStateUnchecked);
      MakeCellEditable(last, column);
    } else {
      SetStaticCellText(last, column, CString());
    }
  }
  if (wasLocked) LockReadOnly();
}

BOOL MachineGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
  if (!IsCheckColumn(col) || row < GetFirstDataRow() || row > GetRowCount())
    return mteProcessOperationGrid::OnClickedButtonRowCol(row, col);
  CheckCellClicked(row, col);
  if (m_checkToggleAllowed == 0) {
    m_checkToggleAllowed = 1;
    return FALSE;
  }
  const bool checked = GetValueRowCol(row, col).CompareNoCase(u"1") == 0;
  SetCheckCell(row, col, checked ? kCheckStateUnchecked : kCheckStateChecked);
  // A stored machine's kinds are stored at once; the entry row keeps them until the row is committed.
  if (!IsLastRow(row)) RowChanged(row, 1);
  // The cell is toggled already: the kit must not toggle it back.
  return FALSE;
}

BOOL MachineGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  const BOOL result = mteProcessOperationGrid::OnLeftCell(row, col, newRow, newCol);
  if (col == kNameColumn && row >= GetFirstDataRow() && IsLastRow(row)) {
    const CString name = GetValueRowCol(row, col);
    SetEntryRowChecksEnabled(processgrid::IsBlank(name) || IsHintText(name) ? 0 : 1);
  }
  return result;
}

void MachineGrid::OnDistributionListClosed(ROWCOL row) {
  DistributionListClosed(m_pDistributionCombo);
  SetEditedRow(row);
  m_listClosedPending = 1;
  ListChosen(row);
  if (IsNewRowValid() == 1) CommitRowEdit();
}

}  // namespace Weldment::Machining
