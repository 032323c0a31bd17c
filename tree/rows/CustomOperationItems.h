// The rows of custom operations: one of a part or assembly configuration (priced per part, weight, face,
// edge, stroke, time, body, volume, component or assembly, or an assembly operation), with its kind in the
// caption, an image by kind, a user cost and the host page that edits it; and one of a body's fixed-cost
// operations, with a user cost that a cost-locked body keeps from being changed.
// Removing destroys the operation: the row forgets it at once, so that nothing reaches it until the rebuild.
#pragma once

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class CostCustomOperationInterface;
class CustomOperationInterface;

// The image and the text id of the kind appended to a custom operation's caption (0: none).
CString CustomOperationImage(int32_t kind);
unsigned CustomOperationKindText(int32_t kind);

class CustomOperationItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` in `tree`.
  CustomOperationItem(mvcTreeView* tree, TreeViewNode* parent, CustomOperationInterface* operation,
                      HMODULE resourceModule);
  ~CustomOperationItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  // "name - <kind text>"; an assembly operation's caption is its name alone.
  void GetDisplayName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  // An assembly operation's time, per selected component when it is priced per component; 0 otherwise.
  void GetTime(double& minutes) override;
  bool CanRename() override { return m_operation != nullptr; }
  bool IsValueEditable() override { return m_operation != nullptr; }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void OpenOperationPage();
  void RemoveFromConfiguration();

  CustomOperationInterface* GetOperation() const { return m_operation; }
  // The row is in an assembly's tree: its operation is the assembly configuration's, whatever part is current.
  void SetOfAssembly() { m_ofAssembly = true; }

 protected:
  HMODULE GetResourceModule() const { return m_resourceModule; }
  // Before whatever destroys the operation: nothing reaches it until the rebuild.
  void ForgetOperation() { m_operation = nullptr; }

 private:
  int32_t Kind() const;

  HMODULE m_resourceModule;
  CustomOperationInterface* m_operation;
  bool m_ofAssembly = false;
};

class CostCustomOperationItem : public TreeViewNode {
 public:
  CostCustomOperationItem(mvcTreeView* tree, TreeViewNode* parent, CostCustomOperationInterface* operation,
                          HMODULE resourceModule);
  ~CostCustomOperationItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return !IsLocked(); }
  bool IsValueEditable() override { return !IsLocked(); }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override { return u"PartCustomOperation"; }
  // Allowed onto a sheet-metal custom operations folder, where the drop changes nothing.
  bool CanDropOn(TreeViewNode* target) override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  // The owner is a body whose costs are locked (a template that keeps its prices to itself).
  bool IsLocked() const;

 private:
  HMODULE m_resourceModule;
  CostCustomOperationInterface* m_operation;
};

}  // namespace Weldment
