// The entries of the menu for several mill features, mill passes or added finishing passes: move the
// features to a setup, hand features made from holes back to hole costing, cost slots as volume features,
// choose one tool row for all passes, remove added passes. One recalculation per picked entry.
#pragma once

#include <cstdint>

#include "MultiSelectionMenu.h"

namespace Weldment::Machining {

class MultiMillFeatureMenuManager : public MultiSelectionMenuBase {
 public:
  using MultiSelectionMenuBase::MultiSelectionMenuBase;

  void AppendMillFeatureEntries(mvcEventMenu& menu, Selection selection);
  void AppendMillOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendMillAdditionalOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendDeleteAdditionalOperationCommand(mvcEventMenu& menu, Selection selection);

  void OnSetSetupGroup(CString name, Selection selection);
  void OnBackToHoles(Selection selection);
  void OnMakeVolumeFeatures(Selection selection);
  void OnSetMillTool(int32_t rowId, Selection selection);
  void OnSetAdditionalOperationTool(int32_t rowId, Selection selection);
  void OnDeleteAdditionalOperation(Selection selection);

 private:
  // The tool sub-menus for the passes of one (finish, tool type) over every machine; the common row checked.
  void AppendToolMenus(mvcEventMenu& menu, const Selection& selection, int32_t finish, int32_t toolType,
                       int32_t commonRow, void (MultiMillFeatureMenuManager::*handler)(int32_t, Selection));
};

}  // namespace Weldment::Machining
