// The box of the end-cut machines (template table EndCutMachine) on the machine page.
#pragma once

#include "CutMachineGridDialogBase.h"

namespace Weldment::Machining {

class EndCutMachineGridDialog : public CutMachineGridDialogBase {
  DECLARE_DYNAMIC(EndCutMachineGridDialog)

 public:
  static constexpr UINT kDialogTemplate = 4066;
  static constexpr UINT kCaption = 32990;
  static constexpr UINT kGridControlId = 4170;

  EndCutMachineGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);

 protected:
  UINT GetCaptionId() const override { return kCaption; }
  UINT GetGridControlId() const override { return kGridControlId; }
  bool NameExists(const CString& name) override { return m_pTemplate->EndCutMachineNameExists(name); }
  std::vector<mvmCutMachineInfo> ReadAll() override;
  void StoreMachine(mvmCutMachineInfo& machine) override { m_pTemplate->SetEndCutMachine(machine); }
  void DeleteMachine(int32_t id) override { m_pTemplate->DeleteEndCutMachine(id); }
  int32_t GetDefaultId() override { return m_pTemplate->GetEndCutDefaultMachineId(); }
  void SetDefaultId(int32_t id) override { m_pTemplate->SetEndCutDefaultMachineId(id); }
  int CountCostRows(int32_t machineId) override;
};

}  // namespace Weldment::Machining
