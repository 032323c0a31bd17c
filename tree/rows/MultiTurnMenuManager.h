// The entries of the menu for several end profiles and grooves, or for several turning passes of one
// class: move the features to a setup group or a lathe, separate the end profiles' own setups, choose one
// turning row for all passes of one finish and tool type. One recalculation per picked entry.
#pragma once

#include <cstdint>
#include <vector>

#include "MultiSelectionMenu.h"

namespace Weldment {
class mvmTurnMachineCostInfo;
}

namespace Weldment::Machining {

class TurnPassItem;

class MultiTurnMenuManager : public MultiSelectionMenuBase {
 public:
  using MultiSelectionMenuBase::MultiSelectionMenuBase;

  void AppendFeatureEntries(mvcEventMenu& menu, Selection selection);
  void AppendEndProfileOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendGrooveOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendEndProfileAdditionalOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendGrooveAdditionalOperationEntries(mvcEventMenu& menu, Selection selection);

  // The template's turning rows of the body's material for the tool type, finish and machine (0 does not
  // filter), appended in query order.
  void GetTurnToolRecords(int32_t toolType, int32_t surfaceFinish, int32_t machineId,
                          std::vector<mvmTurnMachineCostInfo>& records) const;

  void OnSetSetupGroup(CString name, Selection selection);
  void OnSetMachine(int32_t machineId, Selection selection);
  void OnSeparateEndProfileSetup(Selection selection);
  void OnSetEndProfileTool(int32_t rowId, Selection selection);
  void OnSetGrooveTool(int32_t rowId, Selection selection);
  void OnSetEndProfileAdditionalTool(int32_t rowId, Selection selection);
  void OnSetGrooveAdditionalTool(int32_t rowId, Selection selection);

 private:
  // The tool submenus for passes of class Node that share (finish, tool type); the last pass's row checked.
  template <class Node>
  void AppendPassToolMenus(mvcEventMenu& menu, const Selection& selection,
                           void (MultiTurnMenuManager::*handler)(int32_t, Selection));
  template <class Node>
  void SetStandardTool(int32_t rowId, const Selection& selection);
  template <class Node>
  void SetAdditionalTool(int32_t rowId, const Selection& selection);
};

}  // namespace Weldment::Machining
