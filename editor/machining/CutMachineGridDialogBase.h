// What the cutting and end-cut machine boxes share: the cut-plate machine grid, one machine marked as the
// table's default, and the store calls of either table (the box's table picks them).
#pragma once

#include <vector>

#include "DefaultMachineTableDialog.h"
#include "mvmCutMachineInfo.h"
#include "process/mteMachiningCutPlateOperationGrid.h"

namespace Weldment::Machining {

// The template table a box edits.
enum class CutMachineTable { Cutting, EndCut };

class CutMachineGridDialogBase
    : public DefaultMachineTableDialog<mvmCutMachineInfo, mteMachiningCutPlateOperationGrid> {
  DECLARE_DYNAMIC(CutMachineGridDialogBase)

 public:
  CutMachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent, CutMachineTable table);
  ~CutMachineGridDialogBase() override;

  mteMachiningCutPlateOperationGrid& GetCutGrid() { return m_grid; }
  // The load/unload time is not needed to call the row complete; the entry row waits for it to be typed.
  void CheckRowComplete(ROWCOL row) override;

 protected:
  const std::vector<MachineNumberColumn<mvmCutMachineInfo>>& NumberColumns() const override;
  void OnNumberAccepted(ROWCOL row, ROWCOL col) override;
  UINT GetCaptionId() const override;
  UINT GetGridControlId() const override;
  bool NameExists(const CString& name) override;
  std::vector<mvmCutMachineInfo> ReadAll() override;
  void StoreMachine(mvmCutMachineInfo& machine) override;
  void DeleteMachine(int32_t id) override;
  int32_t GetDefaultId() override;
  void SetDefaultId(int32_t id) override;
  int CountCostRows(int32_t machineId) override;

 private:
  bool Cutting() const { return m_table == CutMachineTable::Cutting; }

  const CutMachineTable m_table;
};

}  // namespace Weldment::Machining
