// What the cutting and end-cut machine boxes share: the cut-plate machine grid, one machine marked as the
// table's default, and the store calls of either table.
#pragma once

#include <map>
#include <vector>

#include "MachineGridDialogBase.h"
#include "mvmCutMachineInfo.h"
#include "process/mteMachiningCutPlateOperationGrid.h"

namespace Weldment::Machining {

class CutMachineGridDialogBase : public MachineGridDialogBase {
  DECLARE_DYNAMIC(CutMachineGridDialogBase)

 public:
  CutMachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);
  ~CutMachineGridDialogBase() override;

  void FillGrid() override;
  mteProcessOperationGrid& GetGrid() override { return m_grid; }
  mteMachiningCutPlateOperationGrid& GetCutGrid() { return m_grid; }
  // The default shown but not yet written (a table whose default was 0 when it was shown); 0 when none.
  int32_t GetPendingDefaultId() const { return m_pendingDefaultId; }

  // --- Grid handlers ---
  void OnDefaultMachineChosen(ROWCOL row);
  void OnRowCommitted(ROWCOL row, int flag);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndoRequested();
  void CheckRowComplete(ROWCOL row) override;

 protected:
  // --- The table's store calls ---
  virtual std::vector<mvmCutMachineInfo> ReadAll() = 0;
  virtual void StoreMachine(mvmCutMachineInfo& machine) = 0;
  virtual void DeleteMachine(int32_t id) = 0;
  virtual int32_t GetDefaultId() = 0;
  virtual void SetDefaultId(int32_t id) = 0;
  virtual int CountCostRows(int32_t machineId) = 0;

  void Subscribe() override;
  void Unsubscribe() override;
  bool IsUncheckedCell(ROWCOL row, ROWCOL col) const override { return row == 0 || col == 1; }
  ROWCOL GetNameColumn() const override { return 2; }
  UINT EmptyCellMessage(ROWCOL col) const override;
  UINT NotANumberMessage(ROWCOL col) const override;
  void OnNumberAccepted(ROWCOL row, ROWCOL col) override;
  bool IsRowCompleteFlag() override { return m_grid.IsNewRowValid() == 1; }
  // The default the table showed without writing it becomes the template's with the user's first change.
  void WritePendingDefault();
  void MarkDefaultRow(int32_t id);
  mvmCutMachineInfo RecordOfRow(ROWCOL row, int32_t id) const;

  mteMachiningCutPlateOperationGrid m_grid;
  std::map<int32_t, mvmCutMachineInfo> m_stored;
  int32_t m_pendingDefaultId = 0;
  int m_deletedRows = 0;
};

}  // namespace Weldment::Machining
