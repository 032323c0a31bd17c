// The root folders of a machined body's costing tree that hold no features of their own kind (custom
// operations, library features, cut paths, mill operations, "no cost assigned"), a machined body's custom
// operation row and the row of a bend or hem left without cost.
#pragma once

#include "BaseFolder.h"
#include "CustomOperationItems.h"
#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class MachiningBodyInterface;
class mvmFormedFeatureInterface;

namespace Machining {

// Add a custom operation (3009), then the reset entry; no expand or choice entries.
class CustomOperationsFolder : public BaseFolder {
 public:
  CustomOperationsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void AddCustomOperation();
};

class LibraryFeaturesFolder : public BaseFolder {
 public:
  LibraryFeaturesFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

class MillOperationsFolder : public BaseFolder {
 public:
  MillOperationsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

// Only expand or collapse, and only with a body and rows.
class CutPathesFolder : public BaseFolder {
 public:
  CutPathesFolder(const CString& caption, HMODULE resourceModule, MachiningBodyInterface* body)
      : BaseFolder(caption, resourceModule), m_body(body) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;

 private:
  MachiningBodyInterface* m_body;
};

// The costed bends and hems of a machined body, and costed formed features of other kinds.
class BendsFolder : public BaseFolder {
 public:
  BendsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

// Counts its rows in the caption, shows no cost (its summed time in time mode) and a warning image while a
// feature in it lacks cost data.
class NCAFolder : public BaseFolder {
 public:
  NCAFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void GetDisplayName(CString& out) override;
  double GetValue() override { return -1.0; }
  void GetValueHitText(CString& out) override { out.Empty(); }
  void GetEditText(CString& out) override { out.Empty(); }
  CString GetToolTip(int) override { return CString(); }
  CString GetImageName() override;

  void SetWarning(bool warning) { m_hasWarning = warning; }
  bool HasWarning() const { return m_hasWarning; }

 private:
  bool m_hasWarning = false;
};

// A custom operation of a machined body: its kind after the name, only kinds 0-5 and 7 have an image;
// operations the template or its rules added can be neither edited nor deleted here; deleting removes the
// operation from the body that owns it.
class CustomOperationItem : public Weldment::CustomOperationItem {
 public:
  using Weldment::CustomOperationItem::CustomOperationItem;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void GetDisplayName(CString& out) override;
  CString GetImageName() override;
  void RemoveFromBody();
};

// A bend or hem without cost, in the no-cost folder; dropped on the bends folder it is costed again.
class FeatureItem : public TreeViewNode {
 public:
  FeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFormedFeatureInterface* feature, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  // An entry within 1e-8 of the shown cost stores nothing.
  void SetValue(double value) override;
  double GetValue() override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();

 private:
  void StoreCost(double cost);

  mvmFormedFeatureInterface* m_feature;
  HMODULE m_resourceModule;
};

}  // namespace Machining
}  // namespace Weldment
