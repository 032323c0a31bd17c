// The library feature table: columns, the entry row and the commit on the distribution close-up.
#include "mteLibraryFeaturesOperationGrid.h"

#include "controls/mteGridCmb.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
constexpr mteProcessOperationLayout kLibraryFeatureLayout{3, "111", 1, 2, 2, 2, 2, 2, 2, 3, 2, 2, 0};
}  // namespace

mteLibraryFeaturesOperationGrid::mteLibraryFeaturesOperationGrid(HINSTANCE languageModule,
                                                                 HINSTANCE libraryModule)
    : mteProcessOperationGrid(languageModule, libraryModule, kLibraryFeatureLayout) {}

void mteLibraryFeaturesOperationGrid::ApplyGridSettings() {
  mteProcessOperationGrid::ApplyGridSettings();
  SetColCount(3);
  SetRowCount(0);
  SetGreyCellText(0, 1, mvuLoadString(m_languageModule, 4138));
  SetGreyCellText(0, 2, AppendUnitSuffix(mvuLoadString(m_languageModule, 4098), 7));
  SetGreyCellText(0, 3, mvuLoadString(m_languageModule, 4139));
}

int mteLibraryFeaturesOperationGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 3: return 9;
    default: return 0;
  }
}

void mteLibraryFeaturesOperationGrid::AppendEntryRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  InitDistributionComboOn(row);
  SetHintCell(row, 1);
  SetNumberCellColored(row, 2, CString(), 4, kWhite);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
}

void mteLibraryFeaturesOperationGrid::ResetContents() { processgrid::HideCombo(m_pDistributionCombo); }

BOOL mteLibraryFeaturesOperationGrid::HasIncompleteRow() {
  for (ROWCOL row = 1; row <= GetRowCount(); ++row)
    if (IsRowIncomplete(row)) return TRUE;
  return FALSE;
}

// The pick is written at once and the row finished without asking the page; the entry row's other
// columns count only when the page has marked them.
void mteLibraryFeaturesOperationGrid::OnDistributionListClosed(ROWCOL row) {
  m_listClosedPending = 1;
  const CString text = GetCellText(row, 3);
  const BOOL wasLocked = UnlockReadOnly();
  SetValueRange(CGXRange(row, 3), text);
  if (wasLocked) LockReadOnly();
  RedrawRowCol(row, 3);
  SetEditedRow(row);
  if (IsLastRow(row)) MarkColumnFilled(2);
  CommitRowEdit();
}

}  // namespace Weldment
