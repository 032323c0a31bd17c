// The assembly's rows of parts with a purchased cost (property, listed or entered) and of parts without a
// cost (excluded, or costed from a template without a result). The part is never owned.
#pragma once

#include "PartItem.h"

namespace Weldment {

class CustomPartItem : public TreeViewNode {
 public:
  CustomPartItem(TreeViewNode* parent, PartInterface* part, HMODULE resourceModule);

  void GetName(CString& out) override;
  double GetValue() override;
  // The typed value is the cost of all instances; the part keeps the cost of one as its entered cost.
  void SetValue(double value) override;
  bool IsValueOverridden() override;
  CString GetToolTip(int part) override;
  CString GetImageName() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  bool CanRename() override { return false; }
  void GetEditText(CString& out) override;
  int GetNodeKind() override;

  void EditCost(mvcTreeView* tree, CPoint point);
  void ResetEnteredCost();
  void ApplyExcluded(bool excluded);
  void SetCostSource(CostSourceTypeEnum source);
  void EnterPurchasedCost(mvcTreeView* tree, CPoint point);
  void ShowInTaskpane();

  PartInterface* GetPart() const { return m_part; }

 private:
  PartInterface* m_part;
  HMODULE m_resourceModule;
};

class NoCostPartItem : public TreeViewNode {
 public:
  NoCostPartItem(TreeViewNode* parent, PartInterface* part, HMODULE resourceModule);

  CString GetImageName() override;
  bool IsValueEditable() override;
  void SelectInModel() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool CanRename() override { return false; }
  int GetNodeKind() override;

  // Including a part without a configuration cost recosts it first, so that it can leave this folder.
  void ApplyExcluded(bool excluded);
  void ShowInTaskpane();

 private:
  PartInterface* m_part;
  HMODULE m_resourceModule;
};

}  // namespace Weldment
