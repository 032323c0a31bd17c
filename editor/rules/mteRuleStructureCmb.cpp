// Structure combo of the rule grid: a click with no category chosen goes to the category combo instead.
#include "mteRuleStructureCmb.h"

#include "RulesGrid.h"
#include "mvuTextHelpers.h"

namespace Weldment {

IMPLEMENT_DYNAMIC(mteRuleStructureCmb, mteGridCmb)

mteRuleStructureCmb::mteRuleStructureCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources,
                                         HINSTANCE hLibraryResources)
    : mteGridCmb(pGrid, hLanguageResources, hLibraryResources, 1) {}

mteRuleStructureCmb::~mteRuleStructureCmb() {
  CellLeft.Clear();
  SecondComboList.Clear();
}

BOOL mteRuleStructureCmb::OnLeftCell(ROWCOL, ROWCOL) {
  CellLeft(m_nRow, m_nCol);
  return TRUE;
}

BOOL mteRuleStructureCmb::LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) {
  if (!m_pGrid || IsMultiCellSelection()) return FALSE;
  if (m_nCol >= 1) {
    const ROWCOL categoryColumn = m_nCol - 1;
    const CString category = m_pGrid->GetValueRowCol(m_nRow, categoryColumn);
    const CString noCategory = mvuLoadString(GetLanguageResources(), RulesGrid::kTextNoCategory);
    if (category.IsEmpty() || category.CompareNoCase(noCategory.GetString()) == 0) {
      m_pGrid->SetCurrentCell(m_nRow, categoryColumn, GX_SCROLLINVIEW | GX_SMART);
      auto* grid = dynamic_cast<RulesGrid*>(m_pGrid);
      mteGridCmb* categoryCombo = grid ? grid->GetCategoryCombo() : nullptr;
      if (categoryCombo && categoryCombo->m_hWnd) {
        categoryCombo->NotifySelectionChanged();
        categoryCombo->SetActive(TRUE);
        // The kit's refresh binds the combo to the cell's (empty) value again, so the first item is
        // selected after it.
        categoryCombo->Refresh();
        categoryCombo->SetCurSel(0);
      }
      return TRUE;
    }
  }
  return mteGridCmb::LButtonUp(nFlags, pt, nHitState);
}

}  // namespace Weldment
