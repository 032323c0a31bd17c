// The rows of a sheet-metal part's costing tree: a feature (bend, hem, punch, or a feature the template does
// not price), a cut path, a custom operation and a setup cost. A feature and a cut path offer the template's
// operations priced for the body's material and thickness; every row keeps its costs hidden and fixed while
// the body (or, for setups, any body of the part) is cost-locked. Features and cut paths move between their
// folder and "no cost assigned" by dragging, which zeroes or clears their user cost.
#pragma once

#include <vector>

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {

class CustomOperationInterface;
class SheetMetalBodyInterface;
class mvcCutPathInterface;
class mvcFeatureInterface;
class mvcSetupCostInterface;

// True while any body of the project's current part is cost-locked; false without a current part.
bool IsCurrentPartCostLocked();

namespace SheetMetal {

// A template operation offered on a feature's or cut path's menu: its id (0 with the options' cost), the
// entry's text (with the price unless hidden) and whether it is the current one.
struct OperationEntry {
  int32_t id = 0;
  bool useOptions = false;
  CString text;
  bool checked = false;
};

// A feature the dialog lists under the custom operations folder: not priced by the template, with a user
// cost, and none of bend, hem and cut path.
bool IsListedAsCustomCost(mvcFeatureInterface* feature);

class FeatureItem : public TreeViewNode {
 public:
  FeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvcFeatureInterface* feature, HMODULE resourceModule);
  ~FeatureItem() override;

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
  bool CanRename() override { return m_feature && !IsLocked(); }
  bool IsValueEditable() override { return m_feature && !IsLocked(); }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;
  int GetOperationId() override;

  // The options entry and the template's operations priced above 0, as the menu offers them.
  std::vector<OperationEntry> CollectOperationEntries();
  void ApplyOperation(int32_t id, bool useOptions);
  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();
  void QueueForRebuild();
  bool IsLocked() const;
  mvcFeatureInterface* GetFeature() const { return m_feature; }

 private:
  mvcFeatureInterface* m_feature;
  HMODULE m_resourceModule;
};

class CutPathItem : public TreeViewNode {
 public:
  CutPathItem(mvcTreeView* tree, TreeViewNode* parent, mvcCutPathInterface* cutPath, HMODULE resourceModule);
  ~CutPathItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  // A value below 1e-8 also clears the cutting time.
  void SetValue(double value) override;
  double GetValue() override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  void GetTime(double& minutes) override;
  bool CanRename() override { return m_cutPath && !IsLocked(); }
  bool IsValueEditable() override { return m_cutPath && !IsLocked(); }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;
  void SetOperationId(int operationId) override;
  int GetOperationId() override;

  std::vector<OperationEntry> CollectOperationEntries();
  void ApplyOperation(int32_t id);
  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();
  bool IsLocked() const;

 private:
  mvcCutPathInterface* m_cutPath;
  HMODULE m_resourceModule;
};

class CustomOperationItem : public TreeViewNode {
 public:
  CustomOperationItem(mvcTreeView* tree, TreeViewNode* parent, CustomOperationInterface* operation,
                      HMODULE resourceModule);
  ~CustomOperationItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return m_operation && !IsLocked(); }
  bool IsValueEditable() override { return m_operation && !IsLocked(); }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  // Allowed onto "no cost assigned" and the custom operations folder; the drop itself changes nothing.
  bool CanDropOn(TreeViewNode* target) override;
  CString GetImageName() override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void OpenOperationPage();
  void RemoveFromBody();
  bool IsLocked() const;

 private:
  HMODULE m_resourceModule;
  CustomOperationInterface* m_operation;
};

class SetupCostItem : public TreeViewNode {
 public:
  SetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* setup, HMODULE resourceModule);
  ~SetupCostItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // A sheet-metal setup has no entities of its own in the model.
  void SelectInModel() override {}
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  void GetTime(double& minutes) override;
  bool CanRename() override;
  bool IsValueEditable() override { return m_setup && !IsCurrentPartCostLocked(); }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override { return u"SetupCostItem"; }

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();
  void RemoveSetup();

  mvcSetupCostInterface* GetSetup() const { return m_setup; }

 private:
  int32_t Kind() const;

  mvcSetupCostInterface* m_setup;
  HMODULE m_resourceModule;
};

}  // namespace SheetMetal
}  // namespace Weldment
