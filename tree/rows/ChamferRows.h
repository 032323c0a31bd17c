// The rows of a machined body's chamfers (a feature row with its one milling pass) and fillets. Dragged
// between the mill operations (or library features) folder and "no cost assigned", a chamfer or fillet is
// costed again or costs nothing; a drop on the folder it already stands in changes nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class mvmChamferInterface;
class mvmFilletInterface;

namespace Machining {

class ChamferFeatureItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` and its pass row under itself.
  ChamferFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmChamferInterface* chamfer, HMODULE resourceModule);

  uintptr_t GetKey() override;
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool HidesValueWhenExpanded() override { return true; }
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  double GetValue() override;
  bool IsValueEditable() override { return false; }
  void GetTime(double& minutes) override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;
  // No machine choice: a chamfer's machine follows its cost row and takes no other, so a folder offers it
  // none for the chamfer's sake and its choice leaves the chamfer as it is.

  // Moves every setup member standing in another group (any case) to `name`, then recalculates.
  void MoveToSetup(CString name);

 private:
  mvmChamferInterface* m_chamfer;
  HMODULE m_resourceModule;
};

class ChamferOperationItem : public TreeViewNode {
 public:
  ChamferOperationItem(mvmChamferInterface* chamfer, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return false; }
  bool IsTimeEditable() override;
  void GetTime(double& minutes) override;
  void SetTime(double minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override { return u"RoutingOperation"; }

  void PickRow(int32_t rowId);
  void EditValue(mvcTreeView* tree, CPoint screenPoint);
  void EditTime(mvcTreeView* tree, CPoint screenPoint);
  void SetCostAndRecalculate(double cost);
  void SetTimeAndRecalculate(double minutes);

 private:
  void Recalculate();

  mvmChamferInterface* m_chamfer;
  HMODULE m_resourceModule;
};

class FilletFeatureItem : public TreeViewNode {
 public:
  FilletFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFilletInterface* fillet, HMODULE resourceModule);

  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;

  void EditValue(mvcTreeView* tree, CPoint screenPoint);
  void SetCostAndRecalculate(double cost);

 private:
  mvmFilletInterface* m_fillet;
  HMODULE m_resourceModule;
};

}  // namespace Machining
}  // namespace Weldment
