// The rows of a machined body's milled features: a pocket, slot or volume with one row per milling pass
// (finish x tool type) and one per added finishing pass. The feature row moves the feature between setups
// and machines, adds finishing passes, hands it to hole or volume costing, and by a drop clears or zeroes
// its passes' costs; the pass rows choose the tool row and edit cost, time and finishing offset.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "MachiningPassItem.h"
#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {

class MachiningBodyInterface;
class mvmMillingFeatInterface;

namespace Machining {

class NCAFolder;

class MillFeatureItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` and its pass rows under itself.
  MillFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmMillingFeatInterface* feature, HMODULE resourceModule);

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
  // No recalculation: the tree recalculates after a drop that answered true.
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;
  // The machine choice of the folder's "apply to all" menu.
  void SetOperationId(int machineId) override;
  int GetOperationId() override;
  std::vector<std::pair<int, CString>> GetChoices() override;

  void MoveToSetup(CString name);
  // MoveToSetup without the recalculation, for a menu acting on several features.
  void AssignSetup(const CString& name);
  void AddFinish(int32_t finish);
  void CostAsHole();
  void CostAsVolume();
  void ChooseMachine(int32_t machineId);

  mvmMillingFeatInterface* GetFeature() const { return m_feature; }

  // Whether the feature belongs in the no-cost folder; raises the folder's warning when it lacks cost data.
  static bool IsNoCostFeature(mvmMillingFeatInterface* feature, NCAFolder* folder);

 private:
  MachiningBodyInterface* Body() const;

  HMODULE m_resourceModule;
  mvmMillingFeatInterface* m_feature;
};

// What the standard and the added mill pass rows share: the tool sub-menus and their menus.
class MillPassItem : public MachiningPassItem {
 public:
  MillPassItem(mvmMillingFeatInterface* feature, HMODULE resourceModule);

  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;

  void Remove();

  mvmMillingFeatInterface* GetFeature() const { return m_feature; }

  virtual int32_t ToolType() = 0;

 protected:
  MachiningBodyInterface* PassBody() const override;
  // The zero-time command is offered (standard passes ask the whole feature's time).
  virtual bool OffersZeroTime() = 0;

  void AddToolMenus(mvcEventMenu& menu, bool separatorAfter);

  mvmMillingFeatInterface* m_feature;
};

class MillOperationItem : public MillPassItem {
 public:
  MillOperationItem(mvmMillingFeatInterface* feature, int32_t finish, int32_t toolType, HMODULE resourceModule);

  void AddChild(TreeViewNode*) override {}
  CString GetToolTip(int part) override;
  void GetChildren(std::list<TreeViewNode*>& out) override { out.clear(); }
  bool HasChildren() override { return false; }
  int GetChildCount() override { return 0; }
  double GetValue() override;
  bool IsTimeEditable() override;
  void GetTime(double& minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override;
  int GetNodeKind() override;
  void ClearChildren() override {}

  int32_t Finish() override { return m_finish; }
  int32_t ToolType() override { return m_toolType; }
  int32_t CurrentRow() override;
  bool IsAdditional() const override { return false; }

 protected:
  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersOffset() override { return m_finish > 1; }
  bool OffersZeroTime() override;

 private:
  int32_t m_finish;
  int32_t m_toolType;
};

class MillAdditionalOperationItem : public MillPassItem {
 public:
  MillAdditionalOperationItem(mvmMillingFeatInterface* feature, int32_t key, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  double GetValue() override;
  bool IsTimeEditable() override { return true; }
  void GetTime(double& minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override;
  int GetNodeKind() override;

  int32_t Finish() override;
  int32_t ToolType() override;
  int32_t CurrentRow() override { return m_key; }
  bool IsAdditional() const override { return true; }
  int32_t GetOperationKey() const { return m_key; }

 protected:
  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersOffset() override { return Finish() != 1; }
  bool OffersZeroTime() override;

 private:
  int32_t m_key;
};

// The texts of a finish (1 roughing, 2 semi-finishing, 3 finishing) and of a mill tool type (1-4); 0 none.
unsigned FinishText(int32_t finish);
unsigned MillToolText(int32_t toolType);

}  // namespace Machining
}  // namespace Weldment
