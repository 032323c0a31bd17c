// The entries of the menu for several end profiles and grooves, or for several turning passes of one class.
#include "MultiTurnMenuManager.h"

#include <memory>

#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "TurnRows.h"
#include "mvcEventMenu.h"
#include "mvmFeatureInterface.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment::Machining {

namespace multiturn {

// Gives null unless the node is a turning feature row that holds both its feature and its rows
// object, so callers may use GetFeature() and GetRows() without checking again. A null node also
// ends as null, because dynamic_cast passes null through.
TurnFeatureItem* TurnFeatureOf(TreeViewNode* node) {
  auto* row = dynamic_cast<TurnFeatureItem*>(node);
  return row && row->GetFeature() && row->GetRows() ? row : nullptr;
}

}  // namespace multiturn
using namespace multiturn;

// One pass over the selection settles which entries fit all of it: the flags start true and a row
// can only clear them. Two costed end profiles that each have a setup cost get the setup submenu
// and the separate command; add a costed groove and the separate command goes, while the setup
// submenu stays.
void MultiTurnMenuManager::AppendFeatureEntries(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  bool allCosted = true, allSeparable = true, allFeatures = true;
  for (TreeViewNode* node : selection) {
    const int kind = node ? node->GetNodeKind() : 0;
    TurnFeatureItem* row = TurnFeatureOf(node);
    if (!row) allFeatures = false;
    if (kind == kEndProfileFeatureKind && row) {
      if (!row->GetRows()->GetSetupCost()) allSeparable = false;
      // An uncosted end profile or groove (cost 0 or less) withholds the setup submenu and its
      // separator from the whole selection.
      if (row->GetFeature()->GetCost() <= 0.0) allCosted = false;
    } else if (kind == kGrooveFeatureKind) {
      allSeparable = false;
      if (row && row->GetFeature()->GetCost() <= 0.0) allCosted = false;
    }
  }
  if (allCosted) {
    // A node without setups (any node that is no turning feature) leaves out the whole submenu.
    if (allFeatures)
      AppendSetupMenu(
          menu, selection, [](TreeViewNode* node) -> mvmFeatureInterface* {
            TurnFeatureItem* row = TurnFeatureOf(node);
            return row ? row->GetFeature() : nullptr;
          },
          this, &MultiTurnMenuManager::OnSetSetupGroup);
    menu.AppendSeparator();
  }
  if (body) {
    AppendMachineMenu(
        menu, selection,
        [](TreeViewNode* node, std::vector<int32_t>& ids) {
          // A node that is no usable turning feature still returns true, but with an empty machine
          // list.
          ids.clear();
          if (TurnFeatureItem* row = TurnFeatureOf(node)) row->GetRows()->GetMachineIds(ids);
          return true;
        },
        [](MachiningTemplateInterface& costing, int32_t materialId) {
          return ReadIdNameRows(costing.GetTurnMachinesOfMaterial(materialId).get());
        },
        this, &MultiTurnMenuManager::OnSetMachine);
  }
  if (allSeparable)
    AppendCommand(menu, texts::kSeparateSetupText, this, &MultiTurnMenuManager::OnSeparateEndProfileSetup, selection);
}

// Works in two steps: first it checks that the passes of class Node agree on finish and tool type,
// then it queries the tool rows for that one pair. Nodes of another class are skipped. Passes with
// (1, 2), (1, 2) and (1, 3) stop at the third, and nothing has been added to the menu by then.
template <class Node>
void MultiTurnMenuManager::AppendPassToolMenus(mvcEventMenu& menu, const Selection& selection,
                                               void (MultiTurnMenuManager::*handler)(int32_t, Selection)) {
  MachiningBodyInterface* body = GetBody();
  if (!body) return;
  bool first = true;
  int32_t finish = 0, toolType = 0, current = 0;
  for (TreeViewNode* node : selection) {
    auto* pass = dynamic_cast<Node*>(node);
    if (!pass) continue;
    if (first) {
      finish = pass->Finish(), toolType = pass->ToolType();
      first = false;
    } else if (pass->Finish() != finish || pass->ToolType() != toolType) {
      return;
    }
    // Overwritten by each matching pass: rows 14 and then 22 leave 22 as the checked one.
    current = pass->CurrentRow();
  }
  // Still true when no node was of class Node; finish and tool type are then only their starting
  // zeros and must not reach the query.
  if (first) return;
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  const std::vector<ToolMenuMachine> machines =
      TurnToolMachines(costing.get(), body->GetMaterialClassId(), body->GetMaterialId(), toolType, finish);
  const int added = AppendToolSubMenus(menu, Text(TurnToolText(toolType)), machines, current,
                                       BindToolRow(this, handler, selection));
  if (added > 0) menu.AppendSeparator();
}

// This and the next three methods differ only in the row class and the handler. The pair must
// match, because the handler casts to a row class again when it applies the picked row.
void MultiTurnMenuManager::AppendEndProfileOperationEntries(mvcEventMenu& menu, Selection selection) {
  AppendPassToolMenus<EndProfileOperationItem>(menu, selection, &MultiTurnMenuManager::OnSetEndProfileTool);
}

void MultiTurnMenuManager::AppendGrooveOperationEntries(mvcEventMenu& menu, Selection selection) {
  AppendPassToolMenus<GrooveOperationItem>(menu, selection, &MultiTurnMenuManager::OnSetGrooveTool);
}

void MultiTurnMenuManager::AppendEndProfileAdditionalOperationEntries(mvcEventMenu& menu, Selection selection) {
  AppendPassToolMenus<EndProfileAdditionalOperation>(menu, selection,
                                                     &MultiTurnMenuManager::OnSetEndProfileAdditionalTool);
}

void MultiTurnMenuManager::AppendGrooveAdditionalOperationEntries(mvcEventMenu& menu, Selection selection) {
  AppendPassToolMenus<GrooveAdditionalOperation>(menu, selection, &MultiTurnMenuManager::OnSetGrooveAdditionalTool);
}

// Appends without clearing, so a caller that reuses its vector must empty it first. Without a body
// or a costing template the vector stays as it was.
void MultiTurnMenuManager::GetTurnToolRecords(int32_t toolType, int32_t surfaceFinish, int32_t machineId,
                                              std::vector<mvmTurnMachineCostInfo>& records) const {
  MachiningBodyInterface* body = GetBody();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (!costing) return;
  mvmReader<mvmTurnMachineCostInfo> reader = costing->GetTurnOperationCostTable(
      body->GetMaterialClassId(), body->GetMaterialId(), machineId, toolType, surfaceFinish);
  // One record is refilled by each read and copied into the vector, so the stored entries don't
  // share it.
  mvmTurnMachineCostInfo record;
  while (reader && reader->ReadNext(record)) records.push_back(record);
}

void MultiTurnMenuManager::OnSetSetupGroup(CString name, Selection selection) {
  ApplyToEach<TurnFeatureItem>(selection, [&](TurnFeatureItem& row) { row.AssignSetup(name); }, true);
}

void MultiTurnMenuManager::OnSetMachine(int32_t machineId, Selection selection) {
  ApplyToEach<TurnFeatureItem>(selection, [&](TurnFeatureItem& row) { row.SetOperationId(machineId); }, true);
}

void MultiTurnMenuManager::OnSeparateEndProfileSetup(Selection selection) {
  MachiningBodyInterface* body = GetBody();
  ApplyToEach<EndProfileFeatureItem>(
      selection,
      [&](EndProfileFeatureItem& row) {
        // End profile rows without an end profile object are passed over.
        if (row.GetEndProfile()) body->SeparateEndProfileSetup(row.GetEndProfile());
      },
      false);
}

// Replaces a cost override on the pass with -1.0 before storing the new row, so a price entered
// for the old tool doesn't stay with the new one. Finish and tool type together address the
// standard pass within its rows object.
template <class Node>
void MultiTurnMenuManager::SetStandardTool(int32_t rowId, const Selection& selection) {
  ApplyToEach<Node>(
      selection,
      [&](Node& pass) {
        if (mvmTurnedRowsInterface* rows = pass.GetRows()) {
          rows->SetOperationCostOverride(pass.Finish(), pass.ToolType(), -1.0);
          rows->SetOperationTool(pass.Finish(), pass.ToolType(), rowId);
        }
      },
      true);
}

// The counterpart of SetStandardTool for added passes. These are addressed by their own operation
// key instead of finish and tool type, so the right pass is changed even when two share that pair.
template <class Node>
void MultiTurnMenuManager::SetAdditionalTool(int32_t rowId, const Selection& selection) {
  ApplyToEach<Node>(
      selection,
      [&](Node& pass) {
        if (mvmTurnedRowsInterface* rows = pass.GetRows()) {
          rows->SetAdditionalOperationCostOverride(pass.GetOperationKey(), -1.0);
          rows->SetAdditionalOperationCostRowId(pass.GetOperationKey(), rowId);
        }
      },
      true);
}

void MultiTurnMenuManager::OnSetEndProfileTool(int32_t rowId, Selection selection) {
  SetStandardTool<EndProfileOperationItem>(rowId, selection);
}

void MultiTurnMenuManager::OnSetGrooveTool(int32_t rowId, Selection selection) {
  SetStandardTool<GrooveOperationItem>(rowId, selection);
}

void MultiTurnMenuManager::OnSetEndProfileAdditionalTool(int32_t rowId, Selection selection) {
  SetAdditionalTool<EndProfileAdditionalOperation>(rowId, selection);
}

void MultiTurnMenuManager::OnSetGrooveAdditionalTool(int32_t rowId, Selection selection) {
  SetAdditionalTool<GrooveAdditionalOperation>(rowId, selection);
}

}  // namespace Weldment::Machining
