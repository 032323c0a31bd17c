// The rows of the nested assembly tree: a part inside a sub-assembly, costed through the top-level
// assembly's model of the same part (its representative), and a sub-assembly, costed from its components or
// bought as a whole. A bought or excluded sub-assembly covers everything below it: those rows are greyed and
// have no menu.
#pragma once

#include "PartItem.h"

namespace Weldment {

class NestedPartItem : public PartItem {
 public:
  NestedPartItem(AssemblyInterface* parentAssembly, TreeViewNode* parent, PartInterface* part, HMODULE resourceModule);

  // The representative: the project assembly's model of the part's name with a current configuration,
  // else the part itself.
  PartInterface* Representative();

  int GetInstanceCount() override;
  int GetConfigurationId() override;
  void ResetCost() override;
  void ApplyExcluded(bool excluded) override;
  void AddShowInTaskpaneCommand(mvcEventMenu& menu) override;
  void CompareTemplateWithAssembly(bool* sameCurrency, bool* sameUnits) override;
  void AddCostSourceMenu(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) override;
  // The purchased cost's entries (the row's own menu offers the cost source instead).
  void AddCostCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) override;
  void SetCostSource(CostSourceTypeEnum source) override;
  void EnterPurchasedCost(mvcTreeView* tree, CPoint point) override;

  double GetValue() override;
  void SetValue(double value) override;
  bool IsValueEditable() override { return false; }
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  void GetValueText(CString& out) override;
  CString GetToolTip(int part) override;
  CString GetImageName() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  int GetNodeKind() override;

  // Clears both user values on every part of this name, then recalculates.
  void ClearUserValues();

 private:
  AssemblyInterface* m_parentAssembly;
};

class NestedAssemblyItem : public TreeViewNode {
 public:
  NestedAssemblyItem(AssemblyInterface* parentAssembly, AssemblyInterface* assembly, HMODULE resourceModule);

  // Marks every part and sub-assembly below `assembly`, at every level, as covered (or not).
  static void MarkCovered(AssemblyInterface* assembly, bool covered);

  uintptr_t GetKey() override { return reinterpret_cast<uintptr_t>(m_assembly); }
  void GetName(CString& out) override;
  double GetValue() override;
  // The typed value is the cost of all instances of the sub-assembly; it keeps the cost of one.
  void SetValue(double value) override;
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  CString GetToolTip(int part) override;
  CString GetImageName() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  // Exclusion of the sub-assembly (drawn in italics).
  void SetMarked(bool excluded) override;
  bool IsMarked() override;
  bool CanRename() override { return false; }
  void GetEditText(CString& out) override;
  int GetNodeKind() override;

  void OpenAssembly();
  void ApplyExcluded(bool excluded);
  void ShowInTaskpane();
  void UseComponentCosts();
  void UsePurchasedCost();
  void EnterPurchasedCost();
  // Stores the cost of one sub-assembly as entered on it and every sub-assembly of its name, and covers
  // what they hold.
  void StoreEnteredCost(double perInstance);

  AssemblyInterface* GetAssembly() const { return m_assembly; }
  // How many times the parent assembly holds the sub-assembly.
  int InstanceCount();

 private:
  bool IsExcluded();
  // The project assembly's sub-assemblies (every level) of this sub-assembly's name.
  std::list<AssemblyInterface*> SameNamed();

  AssemblyInterface* m_parentAssembly;
  AssemblyInterface* m_assembly;
  HMODULE m_resourceModule;
};

}  // namespace Weldment
