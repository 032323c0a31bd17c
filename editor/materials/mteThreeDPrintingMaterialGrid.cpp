// The 3D-printing material grid: row attributes 187 and 186, five columns, its own entry row.
#include "mteThreeDPrintingMaterialGrid.h"

#include "mteMaterialUIData.h"
#include "mteMaterialGridLook.h"
#include "mvuTextHelpers.h"

namespace Weldment {

using namespace materialgrid;

// Fits the family grid to five columns by handing the layout to the base constructor and
// overriding the headers of columns 4 and 5, the entry row and the coloured number cells. Both
// entry-row methods let the base class handle the head of the row first, then write their own
// number cells, and leave the shared finishing calls to the end.
mteThreeDPrintingMaterialGrid::mteThreeDPrintingMaterialGrid(HINSTANCE hLanguageResources,
                                                             HINSTANCE hLibraryResources)
    : mteMaterialFamilyGrid(hLanguageResources, hLibraryResources,
                          {5, mteAttThreeDPrintingMaterialUI, mteAttThreeDPrintingUserNameId, "11111", 5, 1, 4, 2,
                           {{4, 2}, {5, 4}}, 5}) {}

CGXAbstractUserAttribute* mteThreeDPrintingMaterialGrid::CreateUserNameIdAtt(int32_t id) const {
  return new mteThreeDPrintingMaterialIserNameIdAtt(id);
}

void mteThreeDPrintingMaterialGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 4, mvuLoadString(m_languageModule, kTextCoolingTimeHeader));
  SetGreyCellText(0, 5, AppendCostRateSuffix(mvuLoadString(m_languageModule, kTextPlainCostHeader), 1));
}

void mteThreeDPrintingMaterialGrid::AppendEntryRow() {
  // Taken before the row is inserted, because FinishEntryRow expects the earlier count.
  const ROWCOL n = GetRowCount();
  const ROWCOL row = InsertEntryRowHead();
  SetNumberCellColored(row, 4, CString(), 4, kWhite);
  SetCurrentCell(row, 3, GX_SCROLLINVIEW | GX_SMART);
  FinishEntryRow(n);
}

void mteThreeDPrintingMaterialGrid::ResetEntryRow() {
  const ROWCOL n = ResetEntryRowHead();
  // Zero means there is no entry row to reset.
  if (n == 0) return;
  SetNumberCellColored(n, 4, CString(), 4, kWhite);
  SetNumberCell4(n, 5, CString());
  if (n > 1) RedrawRowCol(n - 1, 1, n - 1, 5);
  EntryRowAdded();
  RelayoutParent();
}

void mteThreeDPrintingMaterialGrid::SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text,
                                                         int decimals, COLORREF color) {
  // The highlight is removed from the whole row first, so that the colour passed in is the last
  // one applied to this cell.
  if (GetCellInterior(row, column) == kHighlightInterior) ResetRowColors(row);
  mteMaterialFamilyGrid::SetNumberCellColored(row, column, text, decimals, color);
}

}  // namespace Weldment
