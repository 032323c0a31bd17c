// The entries the costing tree's menu offers when several hole rows or several hole operation rows are selected.
#include "MultiHoleMenuManager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "CostingOptionsInterface.h"
#include "HoleFeatureItems.h"
#include "HoleOperationItems.h"
#include "MachiningRowTexts.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "mvcEventMenu.h"
#include "mvmFeatureInterface.h"
#include "mvmStockMaterial.h"

namespace Weldment::Machining {

namespace {
using namespace texts;

// Builds the menu entries for a selection of hole rows or hole operation rows and carries out the
// one picked. The Append methods first scan the selection to see which commands apply and which
// tool row the operations share, then bind the selection to an On handler. The handlers pass it to
// ApplyToEach with a lambda written for one row class. Tool lists come from HoleToolRows, which
// needs a body with a stock material, and the body is asked for anew through GetBody when it is
// needed.
mvmFeatureInterface* HoleOfRow(TreeViewNode* node) {
  auto* row = dynamic_cast<HoleFeatureItem*>(node);
  return row ? row->GetHole() : nullptr;
}

// The row every selected operation of class Row uses; none when they differ or it is 0.
template <class Row>
std::optional<int32_t> CommonRow(const MultiSelectionMenuBase::Selection& selection) {
  // Empty means "no shared row". The separate first flag is needed because an empty value can also
  // mean that two rows already differed: with ids 7, 9, 7 the 9 empties it, and the last 7 must
  // not fill it again.
  std::optional<int32_t> common;
  bool first = true;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<Row*>(node);
    if (!row) continue;
    const int32_t id = row->GetCurrentRowId();
    if (first) {
      common = id;
      first = false;
    } else if (common && *common != id) {
      common.reset();
    }
  }
  // Id 0 counts as no row chosen, so operations that all report 0 share nothing and callers see an
  // empty result.
  if (common && *common == 0) common.reset();
  return common;
}

std::vector<ToolMenuMachine> HoleToolRows(MachiningBodyInterface* body, int32_t toolType) {
  mvmStockMaterialInterface* material = body ? body->GetStockMaterial() : nullptr;
  // Without a body, a material or a material id there is nothing to look tools up by. The empty
  // list lets callers go on without a check of their own.
  if (!material || material->GetMaterialId() == 0) return {};
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  return DrillToolMachines(costing.get(), material->GetClassId(), material->GetMaterialId(), toolType);
}

}  // namespace

// The whole selection is checked before the first append, so the early return for a plate-cut hole
// leaves the menu untouched, even when that hole comes last.
void MultiHoleMenuManager::AppendHoleFeatureEntries(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  if (!body) return;
  bool allCosted = true;
  for (TreeViewNode* node : selection) {
    mvmHoleInterface* hole = static_cast<mvmHoleInterface*>(HoleOfRow(node));
    if (!hole) continue;
    if (hole->IsCutWithPlate()) return;
    // One hole with a cost of zero or less is enough to withhold the setup submenu; the milling
    // and machine entries do not depend on this flag.
    allCosted = allCosted && hole->GetCost() > 0.0;
  }
  if (allCosted) AppendSetupMenu(menu, selection, HoleOfRow, this, &MultiHoleMenuManager::OnSetSetupGroup);
  CostingOptionsInterface* options = body->GetCostingOptions();
  // A body without costing options is treated as allowing hole milling; only an option value of 0
  // hides the command.
  if (!options || options->GetHoleMillingOption() != 0)
    AppendCommand(menu, kCostAsMillText, this, &MultiHoleMenuManager::OnMillHoles, selection);
  // The first callback reads the machine ids of one row and answers false for a row that has no
  // hole; the second lists the machines for a material as id and name pairs.
  AppendMachineMenu(
      menu, selection,
      [](TreeViewNode* node, std::vector<int32_t>& ids) {
        auto* row = dynamic_cast<HoleFeatureItem*>(node);
        if (!row || !row->GetHole()) return false;
        ids = row->GetHole()->GetMachineIds();
        return true;
      },
      [](MachiningTemplateInterface& costing, int32_t materialId) {
        // A failed lookup gives an empty machine list, so the exception does not escape and cost
        // the user the rest of the menu.
        try {
          return ReadIdNameRows(costing.GetDrillMachinesOfMaterial(materialId).get());
        } catch (const std::exception&) {
          return std::vector<std::pair<int32_t, CString>>();
        }
      },
      this, &MultiHoleMenuManager::OnSetMachine);
}

void MultiHoleMenuManager::AppendDrillOperationEntries(mvcEventMenu& menu, Selection selection, int kind) {
  int added = 0;
  if (kind == kHoleDrillOperationKind) {
    // One common row serves both tool types, since a drilling operation has a single current row
    // whichever of the two lists holds it.
    const std::optional<int32_t> common = CommonRow<HoleDrillOperationItem>(selection);
    added += AppendToolSubMenus(menu, Text(kDrillToolType1Label), HoleToolRows(GetBody(), 1), common,
                                BindToolRow(this, &MultiHoleMenuManager::OnSetDrillTool, selection));
    added += AppendToolSubMenus(menu, Text(kDrillToolType2Label), HoleToolRows(GetBody(), 2), common,
                                BindToolRow(this, &MultiHoleMenuManager::OnSetDrillTool, selection));
  } else if (kind == kHoleCDrillOperationKind) {
    added += AppendToolSubMenus(menu, Text(kDrillToolType1Label), HoleToolRows(GetBody(), 1),
                                CommonRow<HoleCDrillOperationItem>(selection),
                                BindToolRow(this, &MultiHoleMenuManager::OnSetCenterDrillTool, selection));
  }
  // The count covers both drill tool types, so two filled groups still get one separator, and an
  // empty result leaves no stray line in the menu.
  if (added > 0) menu.AppendSeparator();
}

void MultiHoleMenuManager::AppendTappingOperationEntries(mvcEventMenu& menu, Selection selection) {
  const std::optional<int32_t> common = CommonRow<HoleTappingOperationItem>(selection);
  // Takes the largest of the holes' smallest tap sizes, because one tool row must suit them all.
  // With holes needing at least 6.0 and 8.0 the limit is 8.0: of rows sized 6.0, 8.0 and 10.0, the
  // last two stay, and the first stays only if it is the row all operations already use.
  double smallest = 0.0;
  for (TreeViewNode* node : selection)
    if (auto* row = dynamic_cast<HoleTappingOperationItem*>(node)) smallest = std::max(smallest, row->SmallestTapSize());
  std::vector<ToolMenuMachine> machines = HoleToolRows(GetBody(), 5);
  for (ToolMenuMachine& machine : machines)
    std::erase_if(machine.rows,
                  [&](const ToolMenuRow& row) { return row.size < smallest && (!common || row.id != *common); });
  if (AppendToolSubMenus(menu, Text(kTappingName), machines, common,
                         BindToolRow(this, &MultiHoleMenuManager::OnSetTapTool, selection)) > 0)
    menu.AppendSeparator();
}

void MultiHoleMenuManager::AppendDeleteAdditionalOperationCommand(mvcEventMenu& menu, Selection selection) {
  AppendCommand(menu, kRemoveOperationText, this, &MultiHoleMenuManager::OnDeleteAdditionalOperation, selection);
}

void MultiHoleMenuManager::OnSetSetupGroup(CString name, Selection selection) {
  ApplyToEach<HoleFeatureItem>(selection, [&](HoleFeatureItem& row) { row.AssignSetup(name); }, true);
}

// Unlike the other handlers, this one passes false both to the conversion and to ApplyToEach. It
// replaces the way the hole is costed instead of changing a setting on its row.
void MultiHoleMenuManager::OnMillHoles(Selection selection) {
  ApplyToEach<HoleFeatureItem>(
      selection,
      [&](HoleFeatureItem& row) {
        if (row.GetHole()) GetBody()->ConvertHoleToMillFeature(row.GetHole(), false);
      },
      false);
}

// SetOperationId takes the machine id here, despite its name.
void MultiHoleMenuManager::OnSetMachine(int32_t machineId, Selection selection) {
  ApplyToEach<HoleFeatureItem>(selection, [&](HoleFeatureItem& row) { row.SetOperationId(machineId); }, true);
}

// Serves the submenus of both drill tool types: the row id alone is handed on, without the tool
// type it was listed under.
void MultiHoleMenuManager::OnSetDrillTool(int32_t rowId, Selection selection) {
  ApplyToEach<HoleDrillOperationItem>(
      selection,
      [&](HoleDrillOperationItem& row) {
        if (row.GetHole()) row.ApplyRow(rowId);
      },
      true);
}

// Kept apart from OnSetDrillTool because the cast inside the lambda's row type decides which
// operations change; centre-drilling rows are a class of their own.
void MultiHoleMenuManager::OnSetCenterDrillTool(int32_t rowId, Selection selection) {
  ApplyToEach<HoleCDrillOperationItem>(
      selection,
      [&](HoleCDrillOperationItem& row) {
        if (row.GetHole()) row.ApplyRow(rowId);
      },
      true);
}

void MultiHoleMenuManager::OnSetTapTool(int32_t rowId, Selection selection) {
  ApplyToEach<HoleTappingOperationItem>(
      selection,
      [&](HoleTappingOperationItem& row) {
        if (row.GetHole()) row.ApplyRow(rowId);
      },
      true);
}

void MultiHoleMenuManager::OnDeleteAdditionalOperation(Selection selection) {
  ApplyToEach<HoleAdditionalOperationItem>(
      selection,
      [](HoleAdditionalOperationItem& row) {
        // The row's key tells the hole which of its additional operations to remove.
        if (row.GetHole()) row.GetHole()->RemoveAdditionalOperation(row.GetKeyValue());
      },
      true);
}

}  // namespace Weldment::Machining
