// The row of one costed body of a multibody part: the body's name, its cost (for the identical bodies it
// stands for, or the user's value), its machining time, a tooltip that says why a cost is missing, and a
// menu to enter or reset the cost, exclude or include the body and refresh it. The body rows derive from it.
// The row never owns its body; the tree is rebuilt after a command that changes the bodies.
#pragma once

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;

namespace Weldment {

class BodyInterface;

class BaseBodyItem : public TreeViewNode {
 public:
  BaseBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  ~BaseBodyItem() override;

  // Makes the body the costed one of its part.
  void Activate() override;
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return false; }
  bool IsValueEditable() override { return true; }
  void GetTime(double& minutes) override;
  // Only a machining-type body keeps a time the user enters.
  bool IsTimeEditable() override;
  void SetTime(double minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  // Exclusion of the body (the tree's include and exclude commands on several rows).
  void SetNoCost(bool excluded) override;
  bool IsNoCost() override;
  // The body's part is marked as needing an update.
  void SetConfigurationNoCost() override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ApplyExcluded(bool excluded);
  void RefreshBody();

  BodyInterface* GetBody() const { return m_body; }

 protected:
  // The show-value flag from the body's template: clear for a protected copy.
  void ShowValueFromTemplate();
  void AddExcludeEntry(mvcEventMenu& menu);
  void AddRefreshEntry(mvcEventMenu& menu);
  // No cost, or no cost that the user set: the row warns.
  bool LacksCost();
  // The drop rule of the structural, machined, sheet-metal and custom-cost rows: onto the no-cost folder
  // the body gets a user cost of 0; onto its own folder or anything else nothing happens.
  bool DropBodyOn(TreeViewNode* target);
  void MarkUpdatePending();

  BodyInterface* m_body;
  HMODULE m_resourceModule;
};

}  // namespace Weldment
