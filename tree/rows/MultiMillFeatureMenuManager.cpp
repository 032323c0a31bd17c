// The entries of the menu for several mill features, mill passes or added finishing passes.
#include "MultiMillFeatureMenuManager.h"

#include <memory>

#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "MillRows.h"
#include "RowSupport.h"
#include "mvmFeatureInterface.h"

namespace Weldment::Machining {

namespace multimill {
// Offers the menu entries for several mill features, mill passes or added passes, and applies the
// picked one to the selection. Feature entries depend on flags gathered over all selected
// features. Pass entries need one finish and tool type throughout; AppendToolMenus then builds the
// submenus for both pass classes, with the handler passed in as a member pointer. Standard passes
// are addressed in the feature by finish and tool type, added passes by their key, which is why
// each has its own handler.
constexpr int32_t kFromHoleMode = 2;
constexpr int32_t kWeldmentBodyType = 3;

// Gives AppendSetupMenu the feature behind a row, or null when the row is not a mill feature.
mvmFeatureInterface* MillFeatureOf(TreeViewNode* node) {
  auto* row = dynamic_cast<MillFeatureItem*>(node);
  return row ? row->GetFeature() : nullptr;
}
}  // namespace multimill

void MultiMillFeatureMenuManager::AppendMillFeatureEntries(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  if (!body) return;
  // The flags start true and can only fall, so a single feature that does not fit withdraws its
  // command for the whole selection.
  bool fromHoles = true, allCosted = true, convertible = true;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<MillFeatureItem*>(node);
    mvmMillingFeatInterface* feature = row ? row->GetFeature() : nullptr;
    if (!feature) continue;
    if (feature->GetCostingMode() != multimill::kFromHoleMode) fromHoles = false;
    const bool costed = feature->GetCost() > 0.0;
    if (!costed) allCosted = false;
    // Volume costing asks for a slot that has a cost and a positive removal volume. Once one
    // feature fails, the rest are no longer tested for it.
    if (convertible && (!costed || !feature->IsSlot() || feature->GetRemovalVolume() <= 0.0)) convertible = false;
  }
  if (allCosted) AppendSetupMenu(menu, selection, &multimill::MillFeatureOf, this, &MultiMillFeatureMenuManager::OnSetSetupGroup);
  if (fromHoles) AppendCommand(menu, texts::kCostAsHoleText, this, &MultiMillFeatureMenuManager::OnBackToHoles, selection);
  const int32_t costingKind = body->GetCostingKind();
  // The body has its say after the features: costing kinds 2 and 5 and the weldment body type rule
  // the command out however well the slots qualify.
  if (convertible && costingKind != 2 && costingKind != 5 && body->GetBodyType() != multimill::kWeldmentBodyType)
    AppendCommand(menu, texts::kCostAsVolumeText, this, &MultiMillFeatureMenuManager::OnMakeVolumeFeatures, selection);
}

void MultiMillFeatureMenuManager::AppendToolMenus(mvcEventMenu& menu, const Selection& selection, int32_t finish,
                                                  int32_t toolType, int32_t commonRow,
                                                  void (MultiMillFeatureMenuManager::*handler)(int32_t, Selection)) {
  MachiningBodyInterface* body = GetBody();
  // Mill tool types run from 1 to 4, but only 1 and 2 get submenus here; passes of the other types
  // leave the menu as it was.
  if (!body || (toolType != 1 && toolType != 2)) return;
  // The shared pointer keeps the template alive while MillToolMachines works with the raw pointer
  // taken from it.
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  if (!costing || body->GetMaterialId() == 0) return;
  const auto machines =
      MillToolMachines(costing.get(), body->GetMaterialClassId(), body->GetMaterialId(), toolType, finish);
  // Type 1 is labelled with its tool text, type 2 with the diameter sign alone.
  const CString toolText = toolType == 1 ? Text(MillToolText(1)) : CString(u"Ø");
  const int added = AppendToolSubMenus(menu, toolText, machines, commonRow, BindToolRow(this, handler, selection));
  if (added > 0) menu.AppendSeparator();
}

void MultiMillFeatureMenuManager::AppendMillOperationEntries(mvcEventMenu& menu, Selection selection) {
  if (!GetBody()) return;
  int32_t finish = 1, toolType = 1, commonRow = 0;
  bool first = true;
  // The first selected row sets the finish and tool type that the others are measured against.
  if (auto* lead = selection.empty() ? nullptr : dynamic_cast<MillOperationItem*>(selection.front())) {
    finish = lead->Finish();
    toolType = lead->ToolType();
  }
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<MillOperationItem*>(node);
    if (!row || !row->GetFeature()) continue;
    // Tool rows are listed for one finish and tool type, so a mixed selection, such as a roughing
    // and a finishing pass, gets no tool entries at all.
    if (row->Finish() != finish || row->ToolType() != toolType) return;
    const int32_t current = row->CurrentRow();
    // Zero stands for "no common row" and holds once reached: with rows 12, 15, 12 the 15 sets it
    // to 0, and the last 12 differs from 0 and leaves it there.
    if (first) commonRow = current;
    else if (current != commonRow) commonRow = 0;
    first = false;
  }
  AppendToolMenus(menu, selection, finish, toolType, commonRow, &MultiMillFeatureMenuManager::OnSetMillTool);
}

// Follows the same steps as AppendMillOperationEntries, but the row compared is the added pass's
// key, since CurrentRow of that class returns it.
void MultiMillFeatureMenuManager::AppendMillAdditionalOperationEntries(mvcEventMenu& menu, Selection selection) {
  if (!GetBody()) return;
  int32_t finish = 1, toolType = 1, commonRow = 0;
  bool first = true;
  if (auto* lead = selection.empty() ? nullptr : dynamic_cast<MillAdditionalOperationItem*>(selection.front())) {
    finish = lead->Finish();
    toolType = lead->ToolType();
  }
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<MillAdditionalOperationItem*>(node);
    if (!row || !row->GetFeature()) continue;
    if (row->Finish() != finish || row->ToolType() != toolType) return;
    if (first) commonRow = row->CurrentRow();
    else if (row->CurrentRow() != commonRow) commonRow = 0;
    first = false;
  }
  AppendToolMenus(menu, selection, finish, toolType, commonRow,
                  &MultiMillFeatureMenuManager::OnSetAdditionalOperationTool);
}

void MultiMillFeatureMenuManager::AppendDeleteAdditionalOperationCommand(mvcEventMenu& menu, Selection selection) {
  AppendCommand(menu, texts::kRemoveOperationText, this, &MultiMillFeatureMenuManager::OnDeleteAdditionalOperation,
                selection);
}

// Uses AssignSetup and not MoveToSetup, which would recalculate for every feature in the
// selection.
void MultiMillFeatureMenuManager::OnSetSetupGroup(CString name, Selection selection) {
  ApplyToEach<MillFeatureItem>(selection, [&](MillFeatureItem& row) { row.AssignSetup(name); }, true);
}

// Passes false to the conversion and to ApplyToEach, where the other handlers of this class pass
// true.
void MultiMillFeatureMenuManager::OnBackToHoles(Selection selection) {
  MachiningBodyInterface* body = GetBody();
  ApplyToEach<MillFeatureItem>(
      selection,
      [&](MillFeatureItem& row) {
        if (row.GetFeature()) body->RevertMillFeatureToHole(row.GetFeature(), false);
      },
      false);
}

void MultiMillFeatureMenuManager::OnMakeVolumeFeatures(Selection selection) {
  MachiningBodyInterface* body = GetBody();
  ApplyToEach<MillFeatureItem>(
      selection,
      [&](MillFeatureItem& row) {
        // The slot test is repeated for each row, so the conversion does not rely on the check
        // made when the menu was built.
        if (row.GetFeature() && row.GetFeature()->IsSlot()) body->ConvertMillToVolumeFeature(row.GetFeature());
      },
      true);
}

void MultiMillFeatureMenuManager::OnSetMillTool(int32_t rowId, Selection selection) {
  ApplyToEach<MillOperationItem>(
      selection,
      [&](MillOperationItem& row) {
        mvmMillingFeatInterface* feature = row.GetFeature();
        if (!feature) return;
        // Overwrites the pass's stored cost with -1.0 before the new row is selected, so a cost
        // entered for the earlier tool does not stay with the new one.
        feature->SetOperationCost(row.Finish(), row.ToolType(), -1.0);
        feature->SelectOperationRow(row.Finish(), row.ToolType(), rowId);
      },
      true);
}

// Does the same as OnSetMillTool for added passes. Finish and tool type are not enough to find
// one, as a feature may hold several alike, so both calls use the key kept in the row.
void MultiMillFeatureMenuManager::OnSetAdditionalOperationTool(int32_t rowId, Selection selection) {
  ApplyToEach<MillAdditionalOperationItem>(
      selection,
      [&](MillAdditionalOperationItem& row) {
        mvmMillingFeatInterface* feature = row.GetFeature();
        if (!feature) return;
        feature->SetAdditionalOperationCost(row.GetOperationKey(), -1.0);
        feature->SelectAdditionalOperationRow(row.GetOperationKey(), rowId);
      },
      true);
}

// Only added passes can be removed this way; standard passes in the selection are of another class
// and are not touched.
void MultiMillFeatureMenuManager::OnDeleteAdditionalOperation(Selection selection) {
  ApplyToEach<MillAdditionalOperationItem>(
      selection,
      [&](MillAdditionalOperationItem& row) {
        if (row.GetFeature()) row.GetFeature()->RemoveAdditionalOperation(row.GetOperationKey());
      },
      true);
}

}  // namespace Weldment::Machining
