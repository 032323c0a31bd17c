// The one way the main grids open a key combo for the user.
#include "mteGridComboDropDown.h"

#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridLook.h"

namespace Weldment {

bool mteDropDownGridCombo(CGXGridCore& grid, mteGridCmb* combo, ROWCOL row, ROWCOL col) {
  if (!combo) return false;
  combo->Init(row, col);
  combo->NotifySelectionChanged();
  if (!::IsWindow(combo->m_hWnd) || combo->GetCount() < 1) return false;
  grid.SetCurrentCell(row, col, materialgrid::kCurrentCellFlags);
  combo->SetActive(TRUE);
  combo->ShowDropDown(TRUE);
  return true;
}

}  // namespace Weldment
