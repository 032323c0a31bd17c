// The row of a cast, plastic or printed body's process: its name, cost (the user's marked), the formula as
// tooltip, an image by body kind with the printing warnings, and a menu that picks the casting, moulding or
// printing machine from the template and enters, edits or removes the user's cost.
#pragma once

#include <cstdint>

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcTreeView;

namespace Weldment {

class GeneralBodyInterface;
class ProcessFeatureInterface;

namespace Machining {

inline constexpr int kAdditiveFeatureKind = 65;

class AdditiveFeatureItem : public TreeViewNode {
 public:
  AdditiveFeatureItem(TreeViewNode* parent, ProcessFeatureInterface* feature, HMODULE resourceModule);
  ~AdditiveFeatureItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString&) override { return false; }
  bool CanRename() override { return false; }
  void GetName(CString& out) override;
  // Stored as the user's cost even when equal to the current one; the tree recalculates after the edit.
  void SetValue(double cost) override;
  double GetValue() override;
  void GetEditText(CString& out) override;
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  int GetNodeKind() override { return kAdditiveFeatureKind; }
  CString GetImageName() override;

  void ChooseMachine(int32_t machineId);
  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();

  ProcessFeatureInterface* GetFeature() const { return m_feature; }

 private:
  GeneralBodyInterface* Body() const;
  // The template lists at least one printing machine.
  bool HasPrintingMachines() const;

  ProcessFeatureInterface* m_feature;
  HMODULE m_resourceModule;
};

}  // namespace Machining
}  // namespace Weldment
