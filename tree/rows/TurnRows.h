// The rows of a turned body's end profiles and grooves: a feature row with one row per standard pass (by
// finish) and one per pass the user added (by key). The feature row moves the feature between setup groups
// and lathes, adds passes and, by a drop, zeroes or clears its passes' costs; the pass rows choose the
// turning row and edit cost, time and finishing offset. End profiles and grooves differ only in their tool
// texts, node kinds and images.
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

class EndProfileFeatureInterface;
class GrooveFeatureInterface;
class MachiningBodyInterface;
class mvmFeatureInterface;
class mvmTurnedRowsInterface;

namespace Machining {

class NCAFolder;

class TurnFeatureItem : public TreeViewNode {
 public:
  uintptr_t GetKey() override;
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool HidesValueWhenExpanded() override { return true; }
  void SelectInModel() override;
  void GetName(CString& out) override;
  // The label always shows the feature's name, which the rows cannot change: no editor.
  bool CanRename() override { return false; }
  double GetValue() override;
  bool IsValueEditable() override { return false; }
  // The feature's time, so that a collapsed row and the folders summing it count it.
  void GetTime(double& minutes) override;
  bool CanDropOn(TreeViewNode* target) override;
  // No recalculation: the tree recalculates after a drop that answered true.
  bool DropOn(TreeViewNode* target) override;
  void SetOperationId(int machineId) override;
  std::vector<std::pair<int, CString>> GetChoices() override;

  void MoveToSetup(CString name);
  // MoveToSetup without the recalculation, for a menu acting on several features.
  void AssignSetup(const CString& name);
  void AddFinish(int32_t finish);
  void ChooseMachine(int32_t machineId);

  mvmFeatureInterface* GetFeature() const { return m_feature; }
  mvmTurnedRowsInterface* GetRows() const { return m_rows; }

  // Whether the feature belongs in the no-cost folder; raises the folder's warning when a counted pass
  // has no price.
  static bool IsNoCostCandidate(mvmTurnedRowsInterface* rows, mvmFeatureInterface* feature, NCAFolder* folder);

 protected:
  TurnFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFeatureInterface* feature, mvmTurnedRowsInterface* rows,
                  HMODULE resourceModule);

  template <class Operation, class Additional, class Feature>
  void InsertPassRows(mvcTreeView* tree, Feature* feature, int32_t toolType);
  MachiningBodyInterface* Body() const;
  // Entry 3245 is offered.
  virtual bool OffersSeparateSetup() { return false; }
  virtual void SeparateSetup() {}

  HMODULE m_resourceModule;
  mvmFeatureInterface* m_feature;
  mvmTurnedRowsInterface* m_rows;

 private:
  void OnSeparateSetup() { SeparateSetup(); }
};

class EndProfileFeatureItem : public TurnFeatureItem {
 public:
  EndProfileFeatureItem(mvcTreeView* tree, TreeViewNode* parent, EndProfileFeatureInterface* feature,
                        HMODULE resourceModule);

  int GetNodeKind() override;
  CString GetImageName() override;
  int GetOperationId() override;

  EndProfileFeatureInterface* GetEndProfile() const { return m_profile; }
  // Own setup separated, then one recalculation with 0.
  void SeparateSetup() override;

 protected:
  bool OffersSeparateSetup() override;

 private:
  EndProfileFeatureInterface* m_profile;
};

class GrooveFeatureItem : public TurnFeatureItem {
 public:
  GrooveFeatureItem(mvcTreeView* tree, TreeViewNode* parent, GrooveFeatureInterface* feature, HMODULE resourceModule);

  int GetNodeKind() override;
  CString GetImageName() override;

  GrooveFeatureInterface* GetGroove() const { return m_groove; }

 private:
  GrooveFeatureInterface* m_groove;
};

// What every turning pass row shares: the turning tool submenus, the cost and time menus and the name.
class TurnPassItem : public MachiningPassItem {
 public:
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;

  mvmTurnedRowsInterface* GetRows() const { return m_rows; }
  mvmFeatureInterface* GetFeature() const { return m_feature; }

  virtual int32_t ToolType() = 0;
  // The text of a tool type of the feature's kind; 0 none.
  virtual unsigned ToolText(int32_t toolType) const = 0;

 protected:
  TurnPassItem(mvmFeatureInterface* feature, mvmTurnedRowsInterface* rows, HMODULE resourceModule);

  MachiningBodyInterface* PassBody() const override;
  bool OffersOffset() override { return Finish() > 1; }
  // The tool submenus are offered for the pass's tool type.
  virtual bool OffersToolMenus() { return true; }
  virtual bool OffersZeroTime() = 0;

  void AddToolMenus(mvcEventMenu& menu);

  mvmFeatureInterface* m_feature;
  mvmTurnedRowsInterface* m_rows;

 private:
  void RemoveAdded();
};

class TurnOperationItem : public TurnPassItem {
 public:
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
  bool ShowsNameItalic() override { return OffsetOverridden(); }
  void ClearChildren() override {}

  int32_t Finish() override { return m_finish; }
  int32_t ToolType() override { return m_toolType; }
  int32_t CurrentRow() override;
  bool IsAdditional() const override { return false; }

 protected:
  TurnOperationItem(int32_t finish, mvmFeatureInterface* feature, mvmTurnedRowsInterface* rows, int32_t toolType,
                    HMODULE resourceModule);

  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersZeroTime() override;

 private:
  int32_t m_finish;
  int32_t m_toolType;
};

class EndProfileOperationItem : public TurnOperationItem {
 public:
  EndProfileOperationItem(int32_t finish, EndProfileFeatureInterface* feature, int32_t toolType,
                          HMODULE resourceModule);
  int GetNodeKind() override;
  unsigned ToolText(int32_t toolType) const override;

 protected:
  bool OffersToolMenus() override { return ToolType() == 1 || ToolType() == 2; }
};

class GrooveOperationItem : public TurnOperationItem {
 public:
  GrooveOperationItem(int32_t finish, GrooveFeatureInterface* feature, int32_t toolType, HMODULE resourceModule);
  int GetNodeKind() override;
  unsigned ToolText(int32_t toolType) const override;
};

class TurnAdditionalOperationItem : public TurnPassItem {
 public:
  CString GetToolTip(int part) override;
  double GetValue() override;
  bool IsTimeEditable() override { return true; }
  void GetTime(double& minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override { return OffsetOverridden(); }

  int32_t Finish() override;
  int32_t ToolType() override;
  int32_t CurrentRow() override { return m_key; }
  bool IsAdditional() const override { return true; }
  int32_t GetOperationKey() const { return m_key; }

  void Remove();

 protected:
  TurnAdditionalOperationItem(int32_t key, mvmFeatureInterface* feature, mvmTurnedRowsInterface* rows,
                              HMODULE resourceModule);

  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersZeroTime() override;

 private:
  int32_t m_key;
};

class EndProfileAdditionalOperation : public TurnAdditionalOperationItem {
 public:
  EndProfileAdditionalOperation(int32_t key, EndProfileFeatureInterface* feature, HMODULE resourceModule);
  int GetNodeKind() override;
  unsigned ToolText(int32_t toolType) const override;
};

// The texts of the turning tool types 1-6 (outside turning, boring, facing, outside, inside and face
// grooving); 0 for any other type. End-profile rows name types 1-2 only, groove rows 4-6 only.
unsigned TurnToolText(int32_t toolType);
unsigned EndProfileToolText(int32_t toolType);
unsigned GrooveToolText(int32_t toolType);

}  // namespace Machining

// The part's costing data keeps no added operation of a groove, so the row says it is not saved.
class GrooveAdditionalOperation : public Machining::TurnAdditionalOperationItem {
 public:
  GrooveAdditionalOperation(int32_t key, GrooveFeatureInterface* feature, HMODULE resourceModule);
  int GetNodeKind() override;
  void GetName(CString& out) override;
  CString GetToolTip(int part) override;
  unsigned ToolText(int32_t toolType) const override;
};

}  // namespace Weldment
