// The rows of a machined body's removal volumes: a feature row with one row per main operation (by finish)
// and one per added operation. The feature row adds operations, moves the volume between setup groups and
// machines, chooses its tool type (which leaves costing per volume) or a cost per volume, switches it to
// another tool family, saves the removal volumes as a part file and gives a volume made from a slot back to
// milling; a drop moves it to another family's folder or zeroes or clears its costs. The operation rows
// choose the tool row and edit cost, time and finishing offset.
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
class VolumeFeatureInterface;

namespace Machining {

// The text of a volume tool type (0-2 milling, 3-4 hole-making, 5, 6, 8-11 turning); 0 for 7 and others.
unsigned VolumeToolText(int32_t volumeToolType);
// The volume tool types of a calculation type (0 milling, 1 hole-making, 2 turning), in menu order.
std::vector<int32_t> VolumeToolTypesOf(int32_t calculationType);
// The proposed file name of the saved removal volumes: folder + the document's file title without its
// extension + "_" + middle + "_1" + extension.
CString ProposedVolumesFileName(const CString& folder, const CString& documentPath, const CString& middle,
                                const CString& extension);
// The save dialog for the removal volumes, its check box (3171) handed to the body's save. Nothing when
// cancelled or without a body; one message when the body cannot write the file.
void SaveRemovalVolumes(MachiningBodyInterface* body, HMODULE resourceModule);
// The cost-per-volume dialog for one volume (finish 0: all rows), run with the tree's language module.
void EditVolumeCostPerVolume(VolumeFeatureInterface* feature, int32_t finish);

class VolumeOperationItem;

class VolumeFeatureItem : public TreeViewNode {
 public:
  VolumeFeatureItem(mvcTreeView* tree, TreeViewNode* parent, VolumeFeatureInterface* feature, HMODULE resourceModule);

  uintptr_t GetKey() override;
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool HidesValueWhenExpanded() override { return true; }
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  double GetValue() override;
  void GetValueText(CString& out) override;
  bool IsValueEditable() override { return false; }
  bool IsTimeEditable() override { return false; }
  void GetTime(double& minutes) override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  // No recalculation: the tree recalculates after a drop that answered true.
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;
  void SetOperationId(int machineId) override;
  int GetOperationId() override;
  std::vector<std::pair<int, CString>> GetChoices() override;

  void AddFinish(int32_t finish);
  void MoveToSetup(CString name);
  // MoveToSetup without the recalculation, for a menu acting on several volumes.
  void AssignSetup(const CString& name);
  void ChooseMachine(int32_t machineId);
  void ChooseToolType(int32_t toolType);
  void EditCostPerVolume();
  void SaveVolumes();
  // The volume goes back to its slot: the engine destroys it, so this row and its operation rows let go
  // of it and answer neutral values until the tree is rebuilt.
  void Unlink();
  // Lets go of the destroyed feature, here and in the operation rows.
  void ForgetFeature();

  VolumeFeatureInterface* GetFeature() const { return m_feature; }

 private:
  MachiningBodyInterface* Body() const;
  void Recalculate(MachiningBodyInterface* body);
  // Sets every operation's cost override to `cost` (0 zeroes, -1 clears).
  void SetAllCosts(double cost);

  HMODULE m_resourceModule;
  VolumeFeatureInterface* m_feature;
};

class VolumeOperationItem : public MachiningPassItem {
 public:
  VolumeOperationItem(int32_t finish, VolumeFeatureInterface* feature, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void GetName(CString& out) override;
  double GetValue() override;
  void GetValueText(CString& out) override;
  bool IsTimeEditable() override;
  void GetTime(double& minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  bool ShowsNameItalic() override { return OffsetOverridden(); }
  int GetNodeKind() override;
  CString GetImageName() override;

  int32_t Finish() override { return m_finish; }
  int32_t CurrentRow() override;
  bool IsAdditional() const override { return false; }

  // The row's command: the tool row for this operation, the user's cost kept.
  void ChooseRow(int32_t rowId);
  void EditCostPerVolume();
  void ForgetFeature() { m_feature = nullptr; }
  VolumeFeatureInterface* GetFeature() const { return m_feature; }

 protected:
  MachiningBodyInterface* PassBody() const override;
  void StoreCost(double cost) override;
  void StoreTime(double minutes) override;
  void StoreRow(int32_t rowId) override;
  double ReadOffset() override;
  void StoreOffset(double offset) override;
  bool OffsetOverridden() override;
  bool OffersOffset() override { return m_finish > 1; }
  // The tool type the caption starts from.
  virtual int32_t CaptionToolType();
  // The tool submenus of the calculation type; answers how many were added.
  int AddToolMenus(mvcEventMenu& menu);
  bool CostPerVolume() const;

  VolumeFeatureInterface* m_feature;
  int32_t m_finish;
};

class VolumeAdditionalOperationItem : public VolumeOperationItem {
 public:
  // The operation is reached by its finish, which is unique among the added operations (keys repeat: 0
  // for every operation that found no row).
  VolumeAdditionalOperationItem(int32_t key, int32_t finish, VolumeFeatureInterface* feature, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool IsTimeEditable() override { return true; }
  int GetNodeKind() override;
  CString GetImageName() override;
  int32_t CurrentRow() override { return m_key; }
  bool IsAdditional() const override { return true; }
  int32_t GetOperationKey() const { return m_key; }

  void Remove();

 protected:
  int32_t CaptionToolType() override;

 private:
  int32_t m_key;
};

inline constexpr int kVolumeAdditionalOperationKind = 54;

}  // namespace Machining
}  // namespace Weldment
