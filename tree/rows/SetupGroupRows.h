// The setup-cost rows of a machined body's costing tree: the setup costs folder over its operation, custom
// and machine setup sub-folders; one row per setup group (cost and time, rename, delete while empty, user
// cost) and per member of a group (move it to another group, a new one, or back to its default); one row
// per custom setup-cost group. The commands change the body the row stands under (the one the tree shows).
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "BaseFolder.h"
#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {

class MachiningBodyInterface;
class mvcSetupCostInterface;
class mvmBaseSetupGroupInterface;
class mvmCustomSetupGroupInterface;
class mvmSetupGroupInterface;

namespace Machining {

inline constexpr int kMachineSetupsFolderKind = 60;
inline constexpr int kOperationSetupsFolderKind = 61;
inline constexpr int kCustomSetupsFolderKind = 62;

// "title (n)" with n the rows directly under its sub-folders; the title alone while there are none.
class SetupCostFolder : public BaseFolder {
 public:
  SetupCostFolder(const CString& caption, HMODULE resourceModule)
      : BaseFolder(caption, resourceModule), m_displayTitle(caption) {}
  int GetNodeKind() override;
  void GetDisplayName(CString& out) override;
  CString GetToolTip(int) override { return CString(); }
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;

 private:
  CString m_displayTitle;
};

// New setup group (on machining and weldment bodies), expand or collapse, reset.
class OperationSetupCostSubFolder : public BaseFolder {
 public:
  OperationSetupCostSubFolder(const CString& caption, HMODULE resourceModule, MachiningBodyInterface* body)
      : BaseFolder(caption, resourceModule), m_body(body) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void AddSetupGroup();

 private:
  MachiningBodyInterface* m_body;
};

// Adds a template setup cost (one entry per template row) or a user setup cost to the body; expand or collapse.
class CustomSetupCostSubFolder : public BaseFolder {
 public:
  CustomSetupCostSubFolder(const CString& caption, HMODULE resourceModule, MachiningBodyInterface* body)
      : BaseFolder(caption, resourceModule), m_body(body) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void AddTemplateSetupCost(int32_t rowId);
  void AddUserSetupCost();

 private:
  MachiningBodyInterface* m_body;
};

// What a setup group's row and a custom setup-cost group's row share: the group's cost and time (user
// values kept only beyond 1e-8), its menu (edit, reset, zero, delete while empty) and its own child list.
class SetupGroupItem : public TreeViewNode {
 public:
  SetupGroupItem(TreeViewNode* parent, mvmBaseSetupGroupInterface* group, HMODULE resourceModule);

  uintptr_t GetKey() override { return reinterpret_cast<uintptr_t>(m_group); }
  void AddChild(TreeViewNode* child) override { m_rows.push_back(child); }
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void GetChildren(std::list<TreeViewNode*>& out) override;
  bool HasChildren() override { return !m_rows.empty(); }
  bool HidesValueWhenExpanded() override { return false; }
  void SelectInModel() override;
  // A new name the body refuses (empty or taken) is reported once and the label goes back.
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double cost) override;
  double GetValue() override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  bool IsTimeEditable() override { return false; }
  void GetTime(double& minutes) override;
  void SetTime(double minutes) override;
  bool IsValueOverridden() override;
  CString GetImageName() override { return u"SetupCostOperation"; }
  void ClearChildren() override { m_rows.clear(); }

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();
  void DeleteGroup(CString name);

  mvmBaseSetupGroupInterface* GetGroup() const { return m_group; }
  MachiningBodyInterface* Body() const;

 protected:
  virtual bool RenameInBody(MachiningBodyInterface& body, const CString& oldName, const CString& newName) = 0;
  virtual bool DeleteInBody(MachiningBodyInterface& body, const CString& name) = 0;

  mvmBaseSetupGroupInterface* m_group;
  HMODULE m_resourceModule;
  std::vector<TreeViewNode*> m_rows;  // not owned: the tree deletes its rows
};

class SetupCostOperationItem : public SetupGroupItem {
 public:
  using SetupGroupItem::SetupGroupItem;
  CString GetToolTip(int part) override;
  // One per group with members: the folder above counts the groups.
  int GetChildCount() override { return m_rows.empty() ? 0 : 1; }
  int GetNodeKind() override;

 protected:
  bool RenameInBody(MachiningBodyInterface& body, const CString& oldName, const CString& newName) override;
  bool DeleteInBody(MachiningBodyInterface& body, const CString& name) override;
};

class CustomSetupCostOperationItem : public SetupGroupItem {
 public:
  CustomSetupCostOperationItem(TreeViewNode* parent, mvmCustomSetupGroupInterface* group, HMODULE resourceModule);
  CString GetToolTip(int part) override;
  int GetChildCount() override { return static_cast<int>(m_rows.size()); }
  int GetNodeKind() override;

 protected:
  bool RenameInBody(MachiningBodyInterface& body, const CString& oldName, const CString& newName) override;
  bool DeleteInBody(MachiningBodyInterface& body, const CString& name) override;

 private:
  mvmCustomSetupGroupInterface* m_custom;
};

// The machine a setup group is set up on, as the group rows' tooltips name it: the cut row's operation or
// the end-cut machine of a cutting group, else the machine by body type, each after text 3143; text 3144
// without a machine; `takesAll` for a group that takes the setups of every machine; empty when the
// template has no such machine (or the group no body or template).
CString SetupGroupMachineTip(mvmSetupGroupInterface& group, HMODULE resourceModule, const CString& takesAll);

// One member of a setup group, under the group's row: no value; moves between groups.
class SetupCostFeatureItem : public TreeViewNode {
 public:
  SetupCostFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* member, HMODULE resourceModule);

  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;
  double GetValue() override { return -1.0; }
  void GetValueText(CString& out) override { out.Empty(); }
  bool CanRename() override { return false; }
  bool IsValueEditable() override { return false; }
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  // No recalculation: the tree recalculates after a drop that answered true.
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override { return u"SetupCostItem"; }

  void MoveToGroup(CString name);
  void ReturnToDefault();
  void MoveToNewGroup();

 private:
  MachiningBodyInterface* Body() const;
  bool MayMoveToGroups() const;

  mvcSetupCostInterface* m_member;
  HMODULE m_resourceModule;
};

// One setup cost of a custom setup-cost group, under the group's row: its name only (italic while it has a
// user cost); moves to another such group by menu or drop, is deleted (template and user setup costs) or goes
// back to the group it stands in by default. Its commands change the body of the group row above it.
class SetupCostItem : public TreeViewNode {
 public:
  SetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* member, HMODULE resourceModule);

  CString GetToolTip(int) override { return CString(); }
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override { GetName(out); }
  void SetChanged(bool) override {}
  void SetValue(double cost) override;
  double GetValue() override;
  void GetEditText(CString& out) override { out.Empty(); }
  void GetValueText(CString& out) override { out.Empty(); }
  bool CanRename() override { return false; }
  bool IsValueEditable() override { return false; }
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override { return IsValueOverridden(); }
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  // No recalculation: the tree recalculates after a drop that answered true.
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override { return u"SetupCostItem"; }

  void DeleteSetupCost();
  void MoveToGroup(CString name);
  void ReturnToDefault();

  mvcSetupCostInterface* GetMember() const { return m_member; }

 private:
  MachiningBodyInterface* Body() const;
  CString GroupName() const;

  mvcSetupCostInterface* m_member;
  HMODULE m_resourceModule;
};

}  // namespace Machining
}  // namespace Weldment
