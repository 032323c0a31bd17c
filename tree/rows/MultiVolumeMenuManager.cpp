// The entries of the menu for several removal volumes or several of their operations.
#include "MultiVolumeMenuManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "MillRows.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TurnRows.h"
#include "VolumeRows.h"
#include "mvcEventMenu.h"
#include "mvmFeatureInterface.h"

#include "base/PointerSlotTable.h"

namespace Weldment::Machining {

namespace multivolume {

using NodeValue = std::function<std::optional<int32_t>(TreeViewNode*)>;

// The one value the nodes give (dropping each repeat of the value before it), else the fallback.
int32_t CommonValue(const MultiSelectionMenuBase::Selection& selection, const NodeValue& valueOf, int32_t fallback) {
  // Comparing with the last stored value is enough, since one change already leaves two entries:
  // 0, 0, 0 is stored as one value and returned, while 0, 1, 0 is stored as three and gives the
  // fallback. Nodes without a value are skipped, and a selection that yields none gives the
  // fallback as well.
  std::vector<int32_t> values;
  for (TreeViewNode* node : selection)
    if (std::optional<int32_t> value = valueOf(node))
      if (values.empty() || values.back() != *value) values.push_back(*value);
  return values.size() == 1 ? values.front() : fallback;
}

VolumeFeatureInterface* FeatureRowVolume(TreeViewNode* node) {
  auto* row = dynamic_cast<VolumeFeatureItem*>(node);
  return row ? row->GetFeature() : nullptr;
}

VolumeFeatureInterface* OperationRowVolume(TreeViewNode* node) {
  auto* row = dynamic_cast<VolumeOperationItem*>(node);
  return row ? row->GetFeature() : nullptr;
}

// The volume of a volume's row or of one of its operations' rows.
VolumeFeatureInterface* RowVolume(TreeViewNode* node) {
  // Tries the volume's own row first and turns to the operation row only if that gives no volume,
  // so the cost-per-volume dialog can work from either kind of selection.
  auto* row = dynamic_cast<VolumeFeatureItem*>(node);
  if (VolumeFeatureInterface* feature = row ? row->GetFeature() : nullptr) return feature;
  return OperationRowVolume(node);
}

// Costing per volume wins over whatever tool type is stored. Without it, tool type 7 counts as
// nothing chosen (-1) and any other type as a tool (0).
int32_t CostPerVolumeState(VolumeFeatureInterface* feature) {
  if (feature->IsCostPerVolume()) return 1;
  return feature->GetToolType() == 7 ? -1 : 0;
}

// Milling tool types 0-2 are the tool classes 1-3; any other is 5.
int32_t ToolClass(VolumeFeatureInterface* feature) {
  // Types outside 0 to 2 all fall into one class, so comparing classes can't tell them apart:
  // types 4 and 6 both give 5.
  const int32_t toolType = feature->GetToolType();
  return toolType >= 0 && toolType <= 2 ? toolType + 1 : 5;
}

}  // namespace multivolume
using namespace multivolume;

// The fallback 3 lies outside the three families, so callers can test for it and leave. Rows
// without a volume don't count: a milling volume beside such a row still gives 0.
int32_t MultiVolumeMenuManager::CommonFeatureCalculationType(const Selection& selection) {
  return CommonValue(
      selection,
      [](TreeViewNode* node) -> std::optional<int32_t> {
        VolumeFeatureInterface* feature = FeatureRowVolume(node);
        return feature ? std::optional<int32_t>(feature->GetCalculationType()) : std::nullopt;
      },
      3);
}

// Reads operation rows only; a volume's own row in the selection gives no value and is ignored.
int32_t MultiVolumeMenuManager::CommonOperationCalculationType(const Selection& selection) {
  return CommonValue(
      selection,
      [](TreeViewNode* node) -> std::optional<int32_t> {
        VolumeFeatureInterface* feature = OperationRowVolume(node);
        return feature ? std::optional<int32_t>(feature->GetCalculationType()) : std::nullopt;
      },
      3);
}

// The fallback -1 is also a state a single volume can have, so a mixed selection and one where
// nothing is chosen look the same to the caller.
int32_t MultiVolumeMenuManager::CommonFeatureCostPerVolumeState(const Selection& selection) {
  return CommonValue(
      selection,
      [](TreeViewNode* node) -> std::optional<int32_t> {
        VolumeFeatureInterface* feature = FeatureRowVolume(node);
        return feature ? std::optional<int32_t>(CostPerVolumeState(feature)) : std::nullopt;
      },
      -1);
}

int32_t MultiVolumeMenuManager::CommonOperationCostPerVolumeState(const Selection& selection) {
  return CommonValue(
      selection,
      [](TreeViewNode* node) -> std::optional<int32_t> {
        VolumeFeatureInterface* feature = OperationRowVolume(node);
        return feature ? std::optional<int32_t>(CostPerVolumeState(feature)) : std::nullopt;
      },
      -1);
}

// Hides the base method of the same name, so the base call has to be qualified; the shorter form
// would look up this class's own overloads.
void MultiVolumeMenuManager::AppendSetupMenu(mvcEventMenu& menu, Selection selection) {
  MultiSelectionMenuBase::AppendSetupMenu(
      menu, selection, [](TreeViewNode* node) -> mvmFeatureInterface* { return FeatureRowVolume(node); }, this,
      &MultiVolumeMenuManager::OnSetSetupGroup);
}

void MultiVolumeMenuManager::AppendMachineMenu(mvcEventMenu& menu, Selection selection) {
  const int32_t calculation = CommonFeatureCalculationType(selection);
  // The machine list is read for one family, so a selection that mixes milling, hole-making and
  // turning gets no machine menu.
  if (calculation == 3) return;
  MultiSelectionMenuBase::AppendMachineMenu(
      menu, selection,
      [](TreeViewNode* node, std::vector<int32_t>& ids) {
        VolumeFeatureInterface* feature = FeatureRowVolume(node);
        // A row without a volume reports false instead of an empty machine list.
        if (!feature) return false;
        feature->GetMachineIds(ids);
        return true;
      },
      [calculation](MachiningTemplateInterface& costing, int32_t materialId) {
        // Type 1 reads the drilling machines and 2 the lathes; what remains is read as milling,
        // since 3 has already left the method.
        mvmIdNameReader reader = calculation == 1   ? costing.GetDrillMachinesOfMaterial(materialId)
                                 : calculation == 2 ? costing.GetTurnMachinesOfMaterial(materialId)
                                                    : costing.GetMillMachinesOfMaterial(materialId);
        return ReadIdNameRows(reader.get());
      },
      this, &MultiVolumeMenuManager::OnSetMachine);
}

// Builds a submenu with two ways to cost: a nested list of the family's tool types, and the
// cost-per-volume command. Check marks show which way is in use and, within the nested list, which
// type the volumes share.
void MultiVolumeMenuManager::AppendCostMethodMenu(mvcEventMenu& menu, Selection selection) {
  const int32_t calculation = CommonFeatureCalculationType(selection);
  if (calculation == 3) return;
  // The dialog command carries no selection of its own. OnEditCostPerVolume and ApplyCostPerVolume
  // read this member, so it has to be set before the command can be picked.
  m_remembered = selection;
  HMENU tools = menu.AppendSubMenu(Text(texts::kVolumeToolMenuText));
  HMENU current = menu.AppendNestedSubMenu(tools, Text(texts::kVolumeToolTypesText));
  const uintptr_t perVolume =
      menu.AppendItem(Text(mrv::tree::rows::texts::kCostPerVolumeText), this, &MultiVolumeMenuManager::OnEditCostPerVolume, tools);
  const int32_t state = CommonFeatureCostPerVolumeState(selection);
  if (state == 1) menu.CheckItem(tools, perVolume);
  else if (state == 0) menu.CheckItem(tools, reinterpret_cast<uintptr_t>(current));
  // 7 stands for no tool type in common. A volume costed per volume, or one not using its feature
  // tool type, gives 7 itself: types 1 and 1 yield 1, whereas type 1 beside a per-volume one gives
  // two values and so the fallback 7.
  const int32_t common = CommonValue(
      selection,
      [](TreeViewNode* node) -> std::optional<int32_t> {
        VolumeFeatureInterface* feature = FeatureRowVolume(node);
        if (!feature) return std::nullopt;
        return !feature->IsCostPerVolume() && feature->UsesFeatureToolType() ? feature->GetToolType() : 7;
      },
      7);
  for (int32_t toolType : VolumeToolTypesOf(calculation)) {
    const uintptr_t id = menu.AppendItem(Text(VolumeToolText(toolType)), this, &MultiVolumeMenuManager::OnSetToolType,
                                         toolType, selection, current);
    if (toolType == common) menu.CheckItem(current, id);
  }
}

// Lists the tool types of the family it is given, whatever family the volumes are in now, and
// checks none of them. Picking one goes through OnSetToolType, as in the cost method menu.
void MultiVolumeMenuManager::AppendFamilyMenu(mvcEventMenu& menu, const Selection& selection, unsigned caption,
                                              int32_t calculationType) {
  HMENU sub = menu.AppendSubMenu(Text(caption));
  for (int32_t toolType : VolumeToolTypesOf(calculationType))
    menu.AppendItem(Text(VolumeToolText(toolType)), this, &MultiVolumeMenuManager::OnSetToolType, toolType, selection,
                    sub);
}

void MultiVolumeMenuManager::AppendMillToolTypeMenu(mvcEventMenu& menu, Selection selection) {
  AppendFamilyMenu(menu, selection, texts::kToMillingToolsText, 0);
}

void MultiVolumeMenuManager::AppendDrillToolTypeMenu(mvcEventMenu& menu, Selection selection) {
  AppendFamilyMenu(menu, selection, texts::kToHoleToolsText, 1);
}

void MultiVolumeMenuManager::AppendTurnToolTypeMenu(mvcEventMenu& menu, Selection selection) {
  AppendFamilyMenu(menu, selection, texts::kToTurningToolsText, 2);
}

void MultiVolumeMenuManager::AppendSaveVolumesCommand(mvcEventMenu& menu) {
  menu.AppendItem(Text(texts::kSaveVolumesText), this, &MultiVolumeMenuManager::OnSaveVolumesAsPart);
}

void MultiVolumeMenuManager::AppendUnlinkCommand(mvcEventMenu& menu, Selection selection) {
  // One volume with another link kind than 2 withholds the command. Rows without a volume have no
  // say.
  for (TreeViewNode* node : selection)
    if (VolumeFeatureInterface* feature = FeatureRowVolume(node))
      if (feature->GetLinkKind() != 2) return;
  menu.AppendSeparator();
  AppendCommand(menu, texts::kUnlinkVolumeText, this, &MultiVolumeMenuManager::OnUnlinkVolumes, selection);
}

// Offers tool rows only when they can apply to all the selected operations: one family and,
// outside hole-making, one finish and one tool class. Anything else returns before an entry is
// added. Volumes that are all costed per volume get the dialog command instead of tool rows.
void MultiVolumeMenuManager::AppendOperationEntries(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  const int32_t calculation = CommonOperationCalculationType(selection);
  if (!body || calculation == 3) return;
  if (CommonOperationCostPerVolumeState(selection) == 1) {
    m_remembered = selection;
    menu.AppendItem(Text(mrv::tree::rows::texts::kCostPerVolumeText), this, &MultiVolumeMenuManager::OnEditCostPerVolume);
    return;
  }
  int32_t finish = 0, toolClass = 0;
  bool first = true;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<VolumeOperationItem*>(node);
    if (!row || !row->GetFeature()) continue;
    if (first) {
      // The first operation with a volume sets the finish and tool class that the others are
      // measured against.
      finish = row->Finish(), toolClass = ToolClass(row->GetFeature());
      first = false;
    } else if (calculation != 1 && (row->Finish() != finish || ToolClass(row->GetFeature()) != toolClass)) {
      return;
    }
  }
  // An operation row that has lost its volume counts as row 0, so beside a row that uses 31 it
  // makes the values differ. Nodes of other classes are left out.
  const int32_t record = CommonValue(
      selection,
      [](TreeViewNode* node) -> std::optional<int32_t> {
        auto* row = dynamic_cast<VolumeOperationItem*>(node);
        if (!row) return std::nullopt;
        return row->GetFeature() ? row->CurrentRow() : 0;
      },
      0);
  // Turns 0 into no value, so that no tool row is checked. Rows 31 and 31 check 31; rows 31 and 40
  // have nothing in common and check none.
  const std::optional<int32_t> checked = record != 0 ? std::optional<int32_t>(record) : std::nullopt;
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  const int32_t classId = body->GetMaterialClassId(), materialId = body->GetMaterialId();
  const std::vector<int32_t> toolTypes =
      calculation == 0 ? std::vector<int32_t>{1, 2, 3}
      : calculation == 1 ? std::vector<int32_t>{1, 2} : std::vector<int32_t>{1, 2, 3, 4, 5, 6};
  int added = 0;
  for (int32_t toolType : toolTypes) {
    const std::vector<ToolMenuMachine> machines =
        calculation == 0   ? MillToolMachines(costing.get(), classId, materialId, toolType, finish)
        : calculation == 1 ? DrillToolMachines(costing.get(), classId, materialId, toolType)
                           : TurnToolMachines(costing.get(), classId, materialId, toolType, finish);
    // The query and the caption table number the tools differently. Milling 1 to 3 becomes 0 to 2,
    // the reverse of ToolClass, and hole-making 1 and 2 become 3 and 4. Turning types have a
    // caption function of their own and aren't shifted.
    const unsigned text = calculation == 0 ? VolumeToolText(toolType - 1)
                          : calculation == 1 ? VolumeToolText(toolType + 2) : TurnToolText(toolType);
    added += AppendToolSubMenus(menu, Text(text), machines, checked,
                                BindToolRow(this, &MultiVolumeMenuManager::OnSetOperationTool, selection));
  }
  if (added > 0) menu.AppendSeparator();
}

void MultiVolumeMenuManager::OnSetSetupGroup(CString name, Selection selection) {
  ApplyToEach<VolumeFeatureItem>(selection, [&](VolumeFeatureItem& row) { row.AssignSetup(name); }, true);
}

void MultiVolumeMenuManager::OnSetMachine(int32_t machineId, Selection selection) {
  ApplyToEach<VolumeFeatureItem>(selection, [&](VolumeFeatureItem& row) { row.SetOperationId(machineId); }, true);
}

// Setting the type alone would not be enough: while the per-volume flag is on, CostPerVolumeState
// still reports 1 and the menu would go on showing that method. The flag is therefore cleared in
// the same step.
void MultiVolumeMenuManager::OnSetToolType(int32_t toolType, Selection selection) {
  ApplyToEach<VolumeFeatureItem>(
      selection,
      [&](VolumeFeatureItem& row) {
        if (VolumeFeatureInterface* feature = row.GetFeature()) {
          feature->SetToolType(toolType);
          feature->SetUseCostPerVolume(false);
        }
      },
      true);
}

void MultiVolumeMenuManager::OnUnlinkVolumes(Selection selection) {
  MachiningBodyInterface* body = GetBody();
  ApplyToEach<VolumeFeatureItem>(
      selection,
      [&](VolumeFeatureItem& row) {
        VolumeFeatureInterface* feature = row.GetFeature();
        // Checks the link kind again for each row, so a volume of another kind is left alone
        // whatever the selection holds.
        if (!feature || feature->GetLinkKind() != 2) return;
        // The row and its operation rows let go first: the body destroys the volume.
        row.ForgetFeature();
        body->RevertVolumeFeature(feature);
      },
      true);
}

// The tool is stored under the row's own finish, so the volume's operations of other finishes keep
// their tools.
void MultiVolumeMenuManager::OnSetOperationTool(int32_t rowId, Selection selection) {
  ApplyToEach<VolumeOperationItem>(
      selection,
      [&](VolumeOperationItem& row) {
        if (VolumeFeatureInterface* feature = row.GetFeature()) feature->SetOperationTool(row.Finish(), rowId);
      },
      true);
}

void MultiVolumeMenuManager::OnSaveVolumesAsPart() { SaveRemovalVolumes(GetBody(), GetResourceModule()); }

// Shows the values of the first remembered row only, though what is entered goes to all the
// remembered volumes through ApplyCostPerVolume. If that row has no volume, the three fields start
// at -1.0.
void MultiVolumeMenuManager::OnEditCostPerVolume() {
  if (m_remembered.empty()) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  const HMODULE module = bridge->GetTreeViewResourceModule();
  // Stays alive until the method returns and so covers the whole run of the modal dialog.
  mrv::tree::rows::ResourceModuleScope scope(module);
  std::array<double, 3> initial{-1.0, -1.0, -1.0};
  TreeViewNode* first = m_remembered.front();
  VolumeFeatureInterface* feature = RowVolume(first);
  // Cost kinds count from 1 and the array from 0, so kind 3 fills slot 2.
  if (feature)
    for (int32_t kind = 1; kind <= 3; ++kind) initial[static_cast<size_t>(kind - 1)] = feature->GetCostPerVolume(kind);
  mvmCostPerVolumeDialog dialog(this, 0, module, initial);
  dialog.DoModal();
}

void MultiVolumeMenuManager::ApplyCostPerVolume(int32_t kind, double value) {
  // Each volume once, met through one open table: a hash set's node for every volume, made and freed at
  // each of the dialog's three costs, made the allocator's work a volume grow with the selection.
  mrv::PointerSlotTable<VolumeFeatureInterface, char> done(m_remembered.size());
  for (TreeViewNode* node : m_remembered) {
    VolumeFeatureInterface* feature = RowVolume(node);
    // Several operation rows can lead to the same volume. With three rows of one volume, TryAdd
    // reports a new entry for the first only and the other two are skipped.
    if (!feature || !done.TryAdd(feature).second) continue;
    feature->SetCostPerVolume(kind, value);
    // Entering a cost also switches the volume to costing per volume; OnSetToolType is the way
    // back.
    feature->SetUseCostPerVolume(true);
  }
}

}  // namespace Weldment::Machining
