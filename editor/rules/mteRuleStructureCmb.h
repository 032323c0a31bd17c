// The structure combo cell of the rule grid (control 199). Its list opens only after a category is
// chosen in the cell to its left; leaving its cell is reported so that the page can restore the entry
// row's look.
#pragma once

#include "controls/mteGridCmb.h"
#include "costingDelegateDefine.h"

namespace Weldment {

class mteRuleStructureCmb : public mteGridCmb {
  DECLARE_DYNAMIC(mteRuleStructureCmb)

 public:
  typedef costingDelegateDefine::delegate<void(ROWCOL, ROWCOL)> CellLeftEvent;

  mteRuleStructureCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteRuleStructureCmb() override;

  // Raised when the current cell leaves a structure cell (row, column).
  CellLeftEvent CellLeft;
  // Carries the handlers of the grid's structure-combo event; nothing raises it.
  ChangeEvent SecondComboList;

  BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) override;
  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;
};

}  // namespace Weldment
