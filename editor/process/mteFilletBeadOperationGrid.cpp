// The fillet-bead cost table: its columns, cost marks and the page's column marks.
#include "mteFilletBeadOperationGrid.h"

#include <algorithm>

#include "mteProcessGridSupport.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
// Sets up a seven-column cost table on top of the weld-bead grid, which receives this column
// layout through the constructor. ApplyGridSettings empties the table and writes the headings, so
// rows must be added after it. Cost marks are painted straight into cells, while column marks are
// flags kept for the page.
constexpr mteProcessOperationLayout kFilletBeadLayout{7, "1111111", 2, 3, 6, 2, 5, 4, 5, 7, 3, 5, 1};
}  // namespace

mteFilletBeadOperationGrid::mteFilletBeadOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : mteWeldBeadsOperationGrid(languageModule, libraryModule, kFilletBeadLayout) {}

void mteFilletBeadOperationGrid::ApplyGridSettings() {
  // Calls the settings of mteProcessOperationGrid directly, passing over any that
  // mteWeldBeadsOperationGrid defines.
  mteProcessOperationGrid::ApplyGridSettings();
  SetColCount(7);
  SetRowCount(0);
  auto text = [this](UINT id) { return mvuLoadString(m_languageModule, id); };
  SetGreyCellText(0, 1, text(4088));
  SetGreyCellText(0, 2, text(4389));
  SetGreyCellText(0, 3, AppendCostRateSuffix(text(4390), 17));
  SetGreyCellText(0, 4, AppendCostRateSuffix(text(4155), 10));
  SetGreyCellText(0, 5, AppendCostRateSuffix(text(4156), 10));
  SetGreyCellText(0, 6, AppendUnitSuffix(text(32899), 9));
  SetGreyCellText(0, 7, text(4034));
}

void mteFilletBeadOperationGrid::MarkCostCells(ROWCOL row, unsigned mask) {
  // Bit numbers equal column numbers: mask 0x28 has bits 3 and 5 set, so column 4 keeps its
  // colour.
  for (ROWCOL column = 3; column <= 5; ++column)
    if (mask & (1u << column)) WriteCellStyle(row, column, CGXStyle().SetInterior(kProcessGreenInterior));
}

void mteFilletBeadOperationGrid::SetColumnMark(size_t position) {
  if (position < m_columnMarks.size()) m_columnMarks[position] = true;
}

void mteFilletBeadOperationGrid::ClearColumnMarks() { std::fill(m_columnMarks.begin(), m_columnMarks.end(), false); }

}  // namespace Weldment
