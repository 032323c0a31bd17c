// The boxes of the plastic and of the casting mold machines on the machine page: one class, the plastic
// flag choosing the table every store call works on.
#pragma once

#include <vector>

#include "DefaultMachineTableDialog.h"
#include "MachineTableGrid.h"
#include "MoldMachineInfo.h"

namespace Weldment::Machining {

// Binds the mold and additive machine tables to one table dialog: each class names its record and
// grid types and forwards reading, storing, deleting and the default machine to the matching
// template calls. The mold class hands m_plastic to those calls, so one class serves two tables.
// The additive class has a single table and needs no such flag.
class MoldGridDialog : public DefaultMachineTableDialog<MoldMachineInfo, MoldMachineGrid> {
  DECLARE_DYNAMIC(MoldGridDialog)

 public:
  static constexpr UINT kDialogTemplate = 4062;
  static constexpr UINT kCaption = 32957;
  // Set by OnFilled over kCaption when the box shows casting machines.
  static constexpr UINT kCastingCaption = 32958;
  static constexpr UINT kGridControlId = 4165;

  MoldGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);

  // Stores the two values and does not refill the grid. Call it before filling: after a later
  // change of the flag, the rows on screen would come from one table while stores and deletes go
  // to the other.
  void SetMachineKind(int kind, bool plastic) {
    m_machineKind = kind;
    m_plastic = plastic;
  }
  bool IsPlastic() const { return m_plastic; }
  int GetMachineKind() const { return m_machineKind; }
  MoldMachineGrid& GetMoldGrid() { return m_grid; }

 protected:
  UINT GetCaptionId() const override { return kCaption; }
  UINT GetGridControlId() const override { return kGridControlId; }
  void OnFilled() override;
  bool NameExists(const CString& name) override { return m_pTemplate->MoldMachineNameExists(name, m_plastic); }
  const std::vector<MachineNumberColumn<MoldMachineInfo>>& NumberColumns() const override;
  std::vector<MoldMachineInfo> ReadAll() override;
  // The record comes by non-const reference, so the template call may write into it; read the
  // record after the call rather than keeping an earlier copy.
  void StoreMachine(MoldMachineInfo& machine) override { m_pTemplate->SetMoldMachine(machine, m_plastic); }
  void DeleteMachine(int32_t id) override { m_pTemplate->DeleteMoldMachine(id, m_plastic); }
  // The default machine is asked for and set with the same flag as the rows, so the id must be
  // read as one of that table.
  int32_t GetDefaultId() override { return m_pTemplate->GetMoldDefaultMachineId(m_plastic); }
  void SetDefaultId(int32_t id) override { m_pTemplate->SetMoldDefaultMachineId(id, m_plastic); }

  // A dialog that is never given a kind works on the plastic table, which is also what kCaption
  // names.
  bool m_plastic = true;
  // Does not take part in choosing the table in this class; only m_plastic does.
  int m_machineKind = 0;
};

// The box of the additive manufacturing machines on the machine page.
class AdditiveMfgGridDialog : public DefaultMachineTableDialog<AdditiveMachineInfo, AdditiveMfgGrid> {
  DECLARE_DYNAMIC(AdditiveMfgGridDialog)

 public:
  static constexpr UINT kDialogTemplate = 4063;
  static constexpr UINT kCaption = 32934;
  static constexpr UINT kGridControlId = 4166;

  AdditiveMfgGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);
  AdditiveMfgGrid& GetAdditiveGrid() { return m_grid; }

 protected:
  UINT GetCaptionId() const override { return kCaption; }
  UINT GetGridControlId() const override { return kGridControlId; }
  bool NameExists(const CString& name) override { return m_pTemplate->AdditiveMfgMachineNameExists(name); }
  const std::vector<MachineNumberColumn<AdditiveMachineInfo>>& NumberColumns() const override;
  std::vector<AdditiveMachineInfo> ReadAll() override;
  void StoreMachine(AdditiveMachineInfo& machine) override { m_pTemplate->SetAdditiveMfgMachine(machine); }
  void DeleteMachine(int32_t id) override { m_pTemplate->DeleteAdditiveMfgMachine(id); }
  int32_t GetDefaultId() override { return m_pTemplate->GetAdditiveDefaultMachineId(); }
  void SetDefaultId(int32_t id) override { m_pTemplate->SetAdditiveDefaultMachineId(id); }
};

}  // namespace Weldment::Machining
