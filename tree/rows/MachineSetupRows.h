// The machine setup rows of a machined body's costing tree: one row per setup group showing what clamping
// the group on its machine costs (the group's handling pair: the machine's setup time at its rates), with a
// user value that can be entered, removed or zeroed, and the plain sub-folder that holds them.
#pragma once

#include <cstdint>

#include "BaseFolder.h"
#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class MachiningBodyInterface;
class mvmBaseSetupGroupInterface;

namespace Machining {

inline constexpr int kMachineSetupCostKind = 63;

// Only expands or collapses.
class MachineSetupCostSubFolder : public BaseFolder {
 public:
  using BaseFolder::BaseFolder;
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
};

class MachineSetupCostItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` in `tree`.
  MachineSetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvmBaseSetupGroupInterface* group,
                       HMODULE resourceModule);

  uintptr_t GetKey() override { return reinterpret_cast<uintptr_t>(m_group); }
  // The machine the group is set up on; the time in time mode; nothing for a custom setup group.
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;
  void SetValue(double cost) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return false; }
  bool IsValueEditable() override { return m_group != nullptr; }
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  int GetNodeKind() override { return kMachineSetupCostKind; }
  CString GetImageName() override { return u"SetupCostItem"; }

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();

  mvmBaseSetupGroupInterface* GetGroup() const { return m_group; }

 private:
  // The body the row shows: the group's.
  MachiningBodyInterface* Body() const;

  mvmBaseSetupGroupInterface* m_group;
  HMODULE m_resourceModule;
};

}  // namespace Machining
}  // namespace Weldment
