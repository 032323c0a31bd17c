// The entries of the menu for several face features, face passes, end cuts or cut paths: move faces or end
// cuts to a setup, choose the faces' machine, hand faces to end-cut costing and end cuts made from faces
// back, choose one facing tool row for all passes, choose one cut operation for all cut paths (priced for
// their common length) and cost the holes the cut paths make as holes again. One recalculation per entry.
#pragma once

#include <cstdint>

#include "MultiSelectionMenu.h"

namespace Weldment::Machining {

class MultiSelectionMenuManager : public MultiSelectionMenuBase {
 public:
  using MultiSelectionMenuBase::MultiSelectionMenuBase;

  void AppendFaceSetupMenu(mvcEventMenu& menu, Selection selection);
  void AppendEndCutCommand(mvcEventMenu& menu, Selection selection);
  void AppendFaceMachineMenu(mvcEventMenu& menu, Selection selection);
  void AppendFaceOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendFaceAdditionalOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendEndCutSetupMenu(mvcEventMenu& menu, Selection selection);
  void AppendBackToFacesCommand(mvcEventMenu& menu, Selection selection);
  void AppendCutPathEntries(mvcEventMenu& menu, Selection selection);
  void AppendCostAsHolesCommand(mvcEventMenu& menu, Selection selection);

  // The row every selected pass uses, or 0 when they differ (added passes: the row each one's key names).
  static int32_t GetCommonFaceRowId(const Selection& selection);
  static int32_t GetCommonFaceAdditionalRowId(const Selection& selection);
  // The cut row every selected cut path uses, or 0.
  static int32_t CollectCutCostRowIds(const Selection& selection);
  // The cut length (metres) every selected cut path has, exactly; false when they differ or there is none.
  static bool CollectCutLengths(const Selection& selection, double& length);

  void OnSetFaceSetupGroup(CString name, Selection selection);
  void OnMakeEndCuts(Selection selection);
  void OnSetFaceMachine(int32_t machineId, Selection selection);
  void OnSetFaceTool(int32_t rowId, Selection selection);
  void OnSetFaceAdditionalTool(int32_t rowId, Selection selection);
  void OnSetEndCutSetupGroup(CString name, Selection selection);
  void OnBackToFaces(Selection selection);
  void OnSetCutOperation(int32_t rowId, Selection selection);
  void OnCostAsHoles(Selection selection);

 private:
  // The facing tool sub-menus of one finish over the material's lathes or mills; the common row checked.
  void AppendFaceToolMenus(mvcEventMenu& menu, const Selection& selection, int32_t finish, int32_t commonRow,
                           void (MultiSelectionMenuManager::*handler)(int32_t, Selection));
};

}  // namespace Weldment::Machining
