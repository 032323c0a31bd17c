// The row of one setup cost a part or assembly configuration carries besides its bodies: from the template,
// added by the user, of a custom operation, or of a weld. It shows the setup's name and cost, its formula
// as tooltip, and a menu to enter, reset or zero the cost and to remove template and user setups.
// Removing destroys the setup: the row forgets it at once, so that nothing reaches it until the rebuild.
#pragma once

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class mvcSetupCostInterface;

class SetupCostItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` in `tree`.
  SetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* setup, HMODULE resourceModule);
  ~SetupCostItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  void GetValueText(CString& out) override;
  bool CanRename() override;
  bool IsValueEditable() override { return m_setup != nullptr; }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();
  void RemoveSetup();

  mvcSetupCostInterface* GetSetup() const { return m_setup; }
  // The row is in an assembly's tree: its changes recost the assembly even while a part is the current one,
  // and its setups (the assembly's operations' and welds') are zeroed, never removed from a part.
  void SetOfAssembly() { m_ofAssembly = true; }

 private:
  int32_t Kind() const;
  void Recalculate();

  mvcSetupCostInterface* m_setup;
  HMODULE m_resourceModule;
  bool m_ofAssembly = false;
};

// Recalculates (flag 1) the current part's configuration, else the project assembly's; nothing without.
void RecalculateCurrentConfiguration();

}  // namespace Weldment
