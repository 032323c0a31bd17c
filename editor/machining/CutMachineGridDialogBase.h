// What the cutting and end-cut machine boxes share: the cut-plate machine grid, one machine marked as the
// table's default, and the store calls of either table.
#pragma once

#include <vector>

#include "DefaultMachineTableDialog.h"
#include "mvmCutMachineInfo.h"
#include "process/mteMachiningCutPlateOperationGrid.h"

namespace Weldment::Machining {

class CutMachineGridDialogBase
    : public DefaultMachineTableDialog<mvmCutMachineInfo, mteMachiningCutPlateOperationGrid> {
  DECLARE_DYNAMIC(CutMachineGridDialogBase)

 public:
  CutMachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);
  ~CutMachineGridDialogBase() override;

  mteMachiningCutPlateOperationGrid& GetCutGrid() { return m_grid; }
  // The load/unload time is not needed to call the row complete; the entry row waits for it to be typed.
  void CheckRowComplete(ROWCOL row) override;

 protected:
  const std::vector<MachineNumberColumn<mvmCutMachineInfo>>& NumberColumns() const override;
  void OnNumberAccepted(ROWCOL row, ROWCOL col) override;
};

}  // namespace Weldment::Machining
