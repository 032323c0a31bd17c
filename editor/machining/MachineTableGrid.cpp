// Mold and additive machine tables: headers with their units, column kinds, the entry row and the
// distribution close-up.
#include "MachineTableGrid.h"

#include "controls/mteGridCmb.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "process/mteProcessGridSupport.h"

namespace Weldment::Machining {

namespace machinetablegrid {
using H = MachineTableHeader;
// columns, required, name, numbers, CSV copy, CSV paste, distribution, no zeroed columns, radio
constexpr mteProcessOperationLayout kAdditiveLayout{12, "111111111110", 2, 3, 11, 8, 11, 8, 11, 12, 1, 0, 1};
// The flag string has one character per column, seven here. The number range 3 to 6 ends right
// before distribution column 7, because GetDecimals finds the time columns by counting back from
// the distribution.
constexpr mteProcessOperationLayout kMoldLayout{7, "1111110", 2, 3, 6, 3, 6, 3, 6, 7, 1, 0, 1};

std::vector<H> AdditiveHeaders() {
  return {{1, 4088, H::kNone, 0, 2},       {2, 4338, H::kNone, 0, 3},      {3, 32991, H::kUnit, 0, 4},
          {4, 32992, H::kUnit, 0, 4},      {5, 32993, H::kUnit, 0, 4},     {6, 32936, H::kLengthRate, 0, 3},
          {7, 32994, H::kUnit, 0, 4},      {8, 4155, H::kCostRate, 10, 3}, {9, 4156, H::kCostRate, 10, 3},
          {10, 32900, H::kUnit, 9, 3},     {11, 32899, H::kUnit, 9, 3},    {12, 4034, H::kNone, 0, 9}};
}

// Each entry gives column, text id, suffix, unit kind and column kind. The column numbers must
// agree with the layout: ApplyGridSettings writes to them as given and GetColumnKind searches by
// them.
std::vector<H> MoldHeaders() {
  return {{1, 4088, H::kNone, 0, 2},   {2, 4338, H::kNone, 0, 3},   {3, 4155, H::kCostRate, 10, 6},
          {4, 4156, H::kCostRate, 10, 6}, {5, 32900, H::kUnit, 9, 6}, {6, 32899, H::kUnit, 9, 6},
          {7, 4034, H::kNone, 0, 6}};
}
}  // namespace machinetablegrid

MachineTableGrid::MachineTableGrid(HINSTANCE languageModule, HINSTANCE libraryModule,
                                   mteProcessOperationLayout layout, std::vector<MachineTableHeader> headers,
                                   int timeDecimals)
    : mteProcessOperationGrid(languageModule, libraryModule, layout),
      m_headers(std::move(headers)),
      m_timeDecimals(timeDecimals) {}

MachineTableGrid::~MachineTableGrid() {
  DistributionListClosed.Clear();
  ListChosen.Clear();
}

AdditiveMfgGrid::AdditiveMfgGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : MachineTableGrid(languageModule, libraryModule, machinetablegrid::kAdditiveLayout,
                       machinetablegrid::AdditiveHeaders(), 4) {}

MoldMachineGrid::MoldMachineGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : MachineTableGrid(languageModule, libraryModule, machinetablegrid::kMoldLayout, machinetablegrid::MoldHeaders(),
                       2) {}

void MachineTableGrid::ApplyGridSettings() {
  mteProcessOperationGrid::ApplyGridSettings();
  SetColCount(m_layout.columns);
  // With no data rows only header row 0 is left, which the loop fills; AppendEntryRow then adds
  // rows from 1 on.
  SetRowCount(0);
  for (const MachineTableHeader& header : m_headers) {
    CString text = mvuLoadString(m_languageModule, header.textId);
    switch (header.suffix) {
      case MachineTableHeader::kUnit: text = AppendUnitSuffix(text, header.unitKind); break;
      case MachineTableHeader::kCostRate: text = AppendCostRateSuffix(text, header.unitKind); break;
      // This suffix takes fixed arguments, so the entry's unitKind has no effect here.
      case MachineTableHeader::kLengthRate: text = AppendRateUnitSuffix(text, 0, 12); break;
      case MachineTableHeader::kNone: break;
    }
    SetGreyCellText(0, header.column, text);
  }
}

// Column 0, the row header, has no entry in m_headers and gets kind 1; a column that no entry
// lists gets 0.
int MachineTableGrid::GetColumnKind(ROWCOL column) {
  if (column == 0) return 1;
  for (const MachineTableHeader& header : m_headers)
    if (header.column == column) return header.minimumKind;
  return 0;
}

// Only the two columns before the distribution take m_timeDecimals. For the mold table
// (distribution 7, 2 decimals) columns 5 and 6 give 2, while 4 (4 + 2 < 7) and 7 itself give 4.
int MachineTableGrid::GetDecimals(ROWCOL column) const {
  const ROWCOL distribution = m_layout.distributionColumn;
  return column + 2 >= distribution && column < distribution ? m_timeDecimals : 4;
}

void MachineTableGrid::WriteEntryNumberCell(ROWCOL row, ROWCOL column) {
  SetNumberCellColored(row, column, CString(), 4, kWhite);
}

void MoldMachineGrid::WriteEntryNumberCell(ROWCOL row, ROWCOL column) {
  SetCellTextAndColor(row, column, CString(), kWhite);
}

// Adds an empty row below the last one. The number cells go through the virtual
// WriteEntryNumberCell, so the mold table gets its own kind of cell.
void MachineTableGrid::AppendEntryRow() {
  const BOOL previous = LockUpdate(TRUE);
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellItemData(row, 0, nullptr);
  SetStaticCellText(row, m_layout.radioColumn, CString());
  SetHintCell(row, m_layout.nameColumn);
  for (ROWCOL column = m_layout.firstNumberColumn; column <= m_layout.lastNumberColumn; ++column)
    WriteEntryNumberCell(row, column);
  InitDistributionComboOn(row);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  // Restoring the earlier lock state, not plain FALSE, keeps the grid locked for a caller that had
  // locked it already.
  LockUpdate(previous);
  Redraw();
}

void MachineTableGrid::OnDistributionListClosed(ROWCOL row) {
  DistributionListClosed(m_pDistributionCombo);
  SetEditedRow(row);
  m_listClosedPending = 1;
  // The handler answers through SetRowComplete, so this call has to come before IsNewRowValid is
  // read; the row edit is committed only when that answer is 1.
  ListChosen(row);
  if (IsNewRowValid() == 1) CommitRowEdit();
}

}  // namespace Weldment::Machining
