// The box of the machining machines (template table Machine) on the machine page.
#pragma once

#include <map>

#include "MachineGrid.h"
#include "MachineGridDialogBase.h"
#include "mvmMachineInfo.h"

namespace Weldment::Machining {

class MachiningGridDialog : public MachineGridDialogBase {
  DECLARE_DYNAMIC(MachiningGridDialog)

 public:
  static constexpr UINT kDialogTemplate = 4054;
  static constexpr UINT kCaption = 4316;
  static constexpr UINT kGridControlId = 4149;

  MachiningGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);
  ~MachiningGridDialog() override;

  void FillGrid() override;
  mteProcessOperationGrid& GetGrid() override { return m_grid; }
  MachineGrid& GetMachineGrid() { return m_grid; }

  // --- Grid handlers ---
  void OnRowCommitted(ROWCOL row, int flag);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndoRequested();
  void OnCheckCellClicked(ROWCOL row, ROWCOL col);
  void CheckRowComplete(ROWCOL row) override;
  // Cost rows of the three operation tables that name the machine.
  int CountCostRows(int32_t machineId);

 protected:
  UINT GetCaptionId() const override { return kCaption; }
  UINT GetGridControlId() const override { return kGridControlId; }
  void Subscribe() override;
  void Unsubscribe() override;
  bool IsUncheckedCell(ROWCOL, ROWCOL col) const override;
  ROWCOL GetNameColumn() const override { return MachineGrid::kNameColumn; }
  UINT EmptyCellMessage(ROWCOL col) const override;
  UINT NotANumberMessage(ROWCOL col) const override;
  bool NameExists(const CString& name) override { return m_pTemplate->MachineNameExists(name); }
  // A maximum rpm of 0 would make every machining time on the machine infinite.
  bool IsRefusedNumber(ROWCOL col, const CString& text) const override {
    return col == MachineGrid::kMaxRpmColumn && TextToValue(text) <= 0.0;
  }
  bool IsRowCompleteFlag() override { return m_grid.IsRowComplete() == 1; }
  // The record to store: the stored record of the row with the cells whose text no longer shows it.
  mvmMachineInfo RecordOfRow(ROWCOL row, int32_t id) const;

  MachineGrid m_grid;
  // The records as the template holds them, by id (read at filling, kept after every store).
  std::map<int32_t, mvmMachineInfo> m_stored;
  int m_deletedRows = 0;
};

}  // namespace Weldment::Machining
