// The rows of a machined body's faced sides: one row per face feature (faced on a lathe when the body is
// turned, on a mill otherwise) with one row per standard pass (finish 1 up to the feature's level) and one
// per pass the user added. The feature row moves the face between setups and machines, adds finer passes
// and hands the face to end-cut costing; a drop on the no-cost folder zeroes its passes and one on the
// mill operations folder gives them back their computed costs. The pass rows choose the facing tool row
// and edit cost, time and finishing offset.
#pragma once

#include <cstdint>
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
class mvmFaceFeatInterface;

namespace Machining {

class FaceFeatureItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` and its pass rows under itself.
  FaceFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFaceFeatInterface* feature, HMODULE resourceModule);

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
  // MoveToSetup without the recalculation, for a menu acting on several faces.
  void AssignSetup(const CString& name);
  void AddFinish(int32_t finish);
  void CostAsEndCut();
  void ChooseMachine(int32_t machineId);

  mvmFaceFeatInterface* GetFeature() const { return m_feature; }

 private:
  MachiningBodyInterface* Body() const;

  HMODULE m_resourceModule;
  mvmFaceFeatInterface* m_feature;
};

// What the standard and the added face pass rows share: the facing tool sub-menus and their menus.
class FacePassItem : public MachiningPassItem {
 public:
  FacePassItem(mvmFaceFeatInterface* feature, HMODULE resourceModule);

  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;

  mvmFaceFeatInterface* GetFeature() const { return m_feature; }

 protected:
  MachiningBodyInterface* PassBody() const override;
  bool OffersOffset() override { return Finish() > 1; }
  // The time-entry command is offered while the time is the computed one.
  virtual bool OffersTimeEntry() = 0;

  void AddToolMenus(mvcEventMenu& menu);
  void Remove();

  mvmFaceFeatInterface* m_feature;
};

class FaceOperationItem : public FacePassItem {
 public:
  FaceOperationItem(mvmFaceFeatInterface* feature, int32_t finish, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  double GetValue() override;
  bool IsTimeEditable() override;
  void GetTime(double& minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override { return OffsetOverridden(); }
  int GetNodeKind() override;

  int32_t Finish() override { return m_finish; }
  int32_t CurrentRow() override;
  bool IsAdditional() const override { return false; }

 protected:
  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersTimeEntry() override;

 private:
  int32_t m_finish;
};

class FaceAdditionalOperationItem : public FacePassItem {
 public:
  FaceAdditionalOperationItem(mvmFaceFeatInterface* feature, int32_t key, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  double GetValue() override;
  bool IsTimeEditable() override { return true; }
  void GetTime(double& minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override { return OffsetOverridden(); }
  int GetNodeKind() override;

  // Taken once, at construction: 0 when the feature does not know the key.
  int32_t Finish() override { return m_finish; }
  int32_t CurrentRow() override { return m_key; }
  bool IsAdditional() const override { return true; }
  int32_t GetOperationKey() const { return m_key; }
  void RemoveOperation() { Remove(); }

 protected:
  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersTimeEntry() override { return true; }

 private:
  int32_t m_finish;
  int32_t m_key;
};

// The facing tools' label: the lathe's on a turned body (costing kind 3), the mill's otherwise.
unsigned FaceToolText(int32_t costingKind);

}  // namespace Machining
}  // namespace Weldment
