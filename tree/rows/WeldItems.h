// The rows of a weldment's welds: one per weld feature, with its cost, a user cost and the choice of the
// template row that prices it (the fillet bead type of a fillet weld, the weld method of a cosmetic weld),
// and one per weld operation below it, which warns about a bead that does not fit the weld's size and, for
// a cosmetic weld with a method, offers the method's bead sizes.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "TreeViewNode.h"

#include "WeldmentTemplateInterface.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class WeldFeatureInterface;
class WeldmentTemplateInterface;

class WeldFeatureItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` in `tree`, then a row per operation of the weld under itself.
  WeldFeatureItem(mvcTreeView* tree, TreeViewNode* parent, WeldFeatureInterface* weld, HMODULE resourceModule);
  ~WeldFeatureItem() override;

  uintptr_t GetKey() override;
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double value) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return false; }
  bool IsValueEditable() override { return true; }
  bool IsTimeEditable() override { return false; }
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ApplyWeldChoice(int rowId);

  // The template rows a weld of its kind can be priced by, as (id, caption): fillet bead types for a
  // fillet weld, weld methods for a cosmetic weld; empty without template.
  std::vector<std::pair<int, CString>> CollectWeldChoices(bool& methods);

 private:
  WeldFeatureInterface* m_weld;
  HMODULE m_resourceModule;
};

class WeldOperationItem : public TreeViewNode {
 public:
  WeldOperationItem(WeldFeatureInterface* weld, const CString& name, HMODULE resourceModule);
  ~WeldOperationItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override {}
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double) override {}
  void SetTime(double) override {}
  double GetValue() override { return -1.0; }
  void GetEditText(CString& out) override;
  void GetTime(double&) override {}
  bool CanRename() override { return false; }
  // What is typed would be dropped: the operation keeps no cost of its own, so no editor opens.
  bool IsValueEditable() override { return false; }
  bool IsTimeEditable() override { return false; }
  int GetNodeKind() override;
  CString GetImageName() override;

  void ApplyBeadSize(int rowId);
  // The bead rows of the weld's method, one list per operation of the weld that has any, in the weld's
  // order; empty unless the weld is cosmetic with a method and its template has the method.
  std::vector<std::vector<WeldmentBeadInfo>> CollectBeadSizes();

 private:
  WeldFeatureInterface* m_weld;
  CString m_name;
  HMODULE m_resourceModule;
};

// The weldment template that prices the weld: its owner's part configuration's, else the project assembly
// configuration's; null without.
std::shared_ptr<WeldmentTemplateInterface> WeldTemplateOf(WeldFeatureInterface* weld);

}  // namespace Weldment
