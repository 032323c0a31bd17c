// The cutting machine table: columns, the entry row, the default machine and the distribution close-up.
#include "mteMachiningCutPlateOperationGrid.h"

#include "controls/mteGridCmb.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
// The values are positional and must follow the field order of mteProcessOperationLayout. The same
// column numbers stand as literals in ApplyGridSettings, GetColumnTotal and AppendEntryRow, so a
// column added or moved has to change in all of them together.
constexpr mteProcessOperationLayout kCutMachineLayout{7, "1111110", 2, 3, 6, 3, 4, 3, 4, 7, 3, 4, 1};
}  // namespace

mteMachiningCutPlateOperationGrid::mteMachiningCutPlateOperationGrid(HINSTANCE languageModule,
                                                                     HINSTANCE libraryModule)
    : mteProcessOperationGrid(languageModule, libraryModule, kCutMachineLayout) {}

mteMachiningCutPlateOperationGrid::~mteMachiningCutPlateOperationGrid() {
  DistributionListClosed.Clear();
  ListChosen.Clear();
}

void mteMachiningCutPlateOperationGrid::ApplyGridSettings() {
  mteProcessOperationGrid::ApplyGridSettings();
  SetColCount(7);
  SetRowCount(0);
  auto text = [this](UINT id) { return mvuLoadString(m_languageModule, id); };
  SetGreyCellText(0, 1, text(4088));
  SetGreyCellText(0, 2, text(4154));
  SetGreyCellText(0, kMachineCostColumn, AppendCostRateSuffix(text(4155), 10));
  SetGreyCellText(0, kLaborCostColumn, AppendCostRateSuffix(text(4156), 10));
  SetGreyCellText(0, kLoadUnloadTimeColumn, AppendUnitSuffix(text(32900), 9));
  SetGreyCellText(0, kSetupTimeColumn, AppendUnitSuffix(text(32899), 9));
  SetGreyCellText(0, 7, text(4034));
}

int mteMachiningCutPlateOperationGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 1: return 2;
    case 3:
    case 4: return 6;
    default: return 0;
  }
}

// Adds the blank row in which the next machine is typed. It goes in at GetRowCount() + 1, so a
// table of three rows gets row 4, and that row then counts as the last one in the base's entry-row
// tests.
void mteMachiningCutPlateOperationGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetStaticCellText(row, 1, CString());
  SetHintCell(row, 2);
  for (ROWCOL column = 3; column <= 6; ++column) SetNumberCellColored(row, column, CString(), 4, kWhite);
  // Asks the page for the distribution list as well, so the handler runs while updates are still
  // locked.
  InitDistributionComboOn(row);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  LockUpdate(previous);
  Redraw();
}

// The edited row is set before ListChosen because CommitRowEdit works on it. The pending flag is
// raised before the page is called, so the end of editing that follows the close-up is swallowed
// by OnEndEditing and cannot commit the row a second time.
void mteMachiningCutPlateOperationGrid::OnDistributionListClosed(ROWCOL row) {
  DistributionListClosed(m_pDistributionCombo);
  SetEditedRow(row);
  m_listClosedPending = 1;
  ListChosen(row);
  if (IsNewRowValid() == 1) CommitRowEdit();
}

}  // namespace Weldment
