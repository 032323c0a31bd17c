// The box of the cutting machines (template table CutOperation) on the machine page.
#pragma once

#include "CutMachineGridDialogBase.h"

namespace Weldment::Machining {

class CuttingGridDialog : public CutMachineGridDialogBase {
  DECLARE_DYNAMIC(CuttingGridDialog)

 public:
  static constexpr UINT kDialogTemplate = 4061;
  static constexpr UINT kCaption = 32956;
  static constexpr UINT kGridControlId = 4164;

  CuttingGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);

 protected:
  UINT GetCaptionId() const override { return kCaption; }
  UINT GetGridControlId() const override { return kGridControlId; }
  bool NameExists(const CString& name) override { return m_pTemplate->CutOperationNameExists(name); }
  std::vector<mvmCutMachineInfo> ReadAll() override;
  void StoreMachine(mvmCutMachineInfo& machine) override { m_pTemplate->SetCutOperation(machine); }
  void DeleteMachine(int32_t id) override { m_pTemplate->DeleteCutOperation(id); }
  int32_t GetDefaultId() override { return m_pTemplate->GetDefaultCutId(); }
  void SetDefaultId(int32_t id) override { m_pTemplate->SetDefaultCutId(id); }
  int CountCostRows(int32_t machineId) override;
};

}  // namespace Weldment::Machining
