// The weld-method table: columns, the entry row and the close-up that commits on the page's flag.
#include "mteWeldBeadsOperationGrid.h"

#include "controls/mteGridCmb.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
// The values are matched to the layout's fields by position, so reordering those fields shifts
// them silently. Here the name is column 2, numbers are 3 to 5, copies take 2 to 4, pastes write 3
// to 4, the distribution is 6, blanks read 0 in 3 to 4, and the radio is 1. Column 5 must thus be
// a number, yet is neither copied, pasted nor zeroed.
constexpr mteProcessOperationLayout kWeldMethodLayout{6, "0111111", 2, 3, 5, 2, 4, 3, 4, 6, 3, 4, 1};
}  // namespace

mteWeldBeadsOperationGrid::mteWeldBeadsOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : mteProcessOperationGrid(languageModule, libraryModule, kWeldMethodLayout) {}

mteWeldBeadsOperationGrid::mteWeldBeadsOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule,
                                                     const mteProcessOperationLayout& layout)
    : mteProcessOperationGrid(languageModule, libraryModule, layout) {}

mteWeldBeadsOperationGrid::~mteWeldBeadsOperationGrid() {
  DistributionListClosed.Clear();
  DistributionChosen.Clear();
}

void mteWeldBeadsOperationGrid::ApplyGridSettings() {
  mteProcessOperationGrid::ApplyGridSettings();
  SetColCount(6);
  SetRowCount(0);
  auto text = [this](UINT id) { return mvuLoadString(m_languageModule, id); };
  SetGreyCellText(0, 1, text(4088));
  SetGreyCellText(0, 2, text(32965));
  SetGreyCellText(0, 3, AppendCostRateSuffix(text(4155), 10));
  SetGreyCellText(0, 4, AppendCostRateSuffix(text(4156), 10));
  SetGreyCellText(0, 5, AppendUnitSuffix(text(32899), 9));
  SetGreyCellText(0, 6, text(4034));
}

int mteWeldBeadsOperationGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3:
    case 4: return 6;
    default: return 0;
  }
}

void mteWeldBeadsOperationGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetStaticCellText(row, 1, CString());
  SetHintCell(row, 2);
  // The number cells run up to the layout's distribution column, here 3 to 5, so a derived grid's
  // own layout moves the end.
  for (ROWCOL column = 3; column < m_layout.distributionColumn; ++column)
    SetNumberCellColored(row, column, CString(), GetDecimals(column), kWhite);
  InitDistributionComboOn(row);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  LockUpdate(previous);
  Redraw();
}

// The commit flag is read only after both events, so a handler can still set it for this very
// close-up. The edited row and the pending mark are set before DistributionChosen, whose handlers
// therefore find them in place.
void mteWeldBeadsOperationGrid::OnDistributionListClosed(ROWCOL row) {
  DistributionListClosed(m_pDistributionCombo);
  SetEditedRow(row);
  m_listClosedPending = 1;
  DistributionChosen(row);
  if (IsNewRowValid() == 1) CommitRowEdit();
}

}  // namespace Weldment
