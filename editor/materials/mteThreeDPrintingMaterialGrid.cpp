// The 3D-printing material grid: row attributes 187 and 186, five columns, its own entry row.
#include "mteThreeDPrintingMaterialGrid.h"

#include "mteMaterialUIData.h"
#include "mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

using namespace materialgrid;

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
  const ROWCOL n = GetRowCount();
  const ROWCOL row = n + 1;
  InsertRows(row, 1);
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
  SetRowNumber(row);
  SetEmptyEditCell(row, 3);
  SetNumberCellColored(row, 4, CString(), 4, kWhite);
  SetClassHintCell(row, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(row, 1);
  SetEmptyMaterialCell(row, 2);
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  SetCurrentCell(row, 3, GX_SCROLLINVIEW | GX_SMART);
  if (n != 0) RedrawRowCol(n, 1, n, 5);
  EntryRowAdded();
  RelayoutParent();
}

void mteThreeDPrintingMaterialGrid::ResetEntryRow() {
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  SetRowNumber(n);
  SetEditCellText(n, 3, CString());
  SetClassHintCell(n, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
  SetMaterialCell(n, 2, CString(), nullptr);
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  SetNumberCellColored(n, 4, CString(), 4, kWhite);
  SetNumberCell4(n, 5, CString());
  if (n > 1) RedrawRowCol(n - 1, 1, n - 1, 5);
  EntryRowAdded();
  RelayoutParent();
}

void mteThreeDPrintingMaterialGrid::SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text,
                                                         int decimals, COLORREF color) {
  if (GetCellInterior(row, column) == kHighlightInterior) ResetRowColors(row);
  mteMaterialFamilyGrid::SetNumberCellColored(row, column, text, decimals, color);
}

}  // namespace Weldment
