// What the menus for several selected machining rows share: the node kinds of the machining tree, the one
// classification of a selection into the menu it gets (which manager entries, whether the value commands
// follow), and the base of the managers that build those entries: the body they act on, their texts, the
// command, setup and machine sub-menus and the rule every handler keeps (only nodes of its class, one
// recalculation, nothing without a body).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "MachiningRowTexts.h"
#include "TemplateReaderInterface.h"
#include "TreeViewNode.h"
#include "mvcEventMenu.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {
class MachiningBodyInterface;
class MachiningTemplateInterface;
class mvmFeatureInterface;
}  // namespace Weldment

namespace Weldment::Machining {

// GetNodeKind of the machining rows and folders.
enum MachiningNodeKind : int {
  kBendsFolderKind = 14,
  kChamferFeatureKind = 23,
  kChamferOperationKind = 24,
  kFaceAdditionalOperationKind = 25,
  kFaceFeatureKind = 26,
  kFaceOperationKind = 27,
  kMillFeatureKind = 28,
  kMillAdditionalOperationKind = 30,
  kMillOperationKind = 31,
  kPatternedHoleFeatureKind = 32,
  kPatternedHoleSubFeatureKind = 33,
  kSetupCostFeatureKind = 34,
  kSetupCostItemKind = 35,
  kSetupCostOperationKind = 36,
  kCustomSetupCostOperationKind = 37,
  kCustomOperationKind = 38,
  kCutPathFeatureKind = 39,
  kHoleFeatureKind = 40,
  kHoleDrillOperationKind = 41,
  kHoleCDrillOperationKind = 42,
  kHoleTappingOperationKind = 43,
  kCutPathesFolderKind = 44,
  kCustomOperationsFolderKind = 45,
  kHoleOperationsFolderKind = 46,
  kLibraryFeaturesFolderKind = 47,
  kMillOperationsFolderKind = 48,
  kTurnOperationsFolderKind = 49,
  kNCAFolderKind = 50,
  kSetupCostFolderKind = 51,
  kVolumeFeatureKind = 52,
  kVolumeOperationKind = 53,
  kLibraryFeatureKind = 55,
  kEndProfileFeatureKind = 56,
  kGrooveFeatureKind = 57,
  kFilletFeatureKind = 59,
  kGenericFeatureKind = 64,
  kEndCutFeaturesFolderKind = 68,
  kEndCutFeatureKind = 69,
  kHoleAdditionalOperationKind = 87,
  kEndProfileOperationKind = 88,
  kEndProfileAdditionalOperationKind = 89,
  kGrooveOperationKind = 90,
  kGrooveAdditionalOperationKind = 91,
};

// Folders of every costing tree and the plain node: 0, 1, 7, 14-19, 44-51, 68.
bool IsFolderKind(int kind);

// The menu a selection of two or more rows gets.
enum class SelectionMenuCode : int {
  kChamfers = 0,
  kFaceFeatures = 1,
  kMillFeatures = 2,
  kHoleFeatures = 3,
  kSetupFeatures = 4,
  kCustomOperations = 5,
  kMillOperations = 6,
  kMillAdditionalOperations = 7,
  kHoleOperations = 8,
  kFaceOperations = 9,
  kSetupOperations = 10,
  kNone = 13,
  kVolumeFeatures = 14,
  kVolumeOperations = 15,
  kLibraryFeatures = 16,
  kCutPaths = 17,
  kHolesCuttableByPath = 19,
  kEndCuts = 20,
  kFaceAdditionalOperations = 21,
  kTurningFeatures = 22,
  kEndProfileFeature = 23,
  kGrooveFeature = 24,
  kEndProfileOperations = 25,
  kEndProfileAdditionalOperations = 26,
  kGrooveOperations = 27,
  kGrooveAdditionalOperations = 28,
};

struct SelectedNode {
  int kind = 0;
  // Hole and patterned-hole rows only: the hole has a cut path and is not yet cut by it.
  bool cuttableHole = false;
};

// The selection in selection order -> its menu. Kinds outside the groups never prevent a group's match;
// a folder among two or more distinct kinds gives kNone.
SelectionMenuCode ClassifySelection(std::span<const SelectedNode> selection);
// The same over the rows; `isCuttableHole` is asked for hole and patterned-hole rows only (none when empty).
SelectionMenuCode ClassifySelection(const std::vector<TreeViewNode*>& selection,
                                    const std::function<bool(TreeViewNode&)>& isCuttableHole);

// One piece of a selection menu, in the order the dialog adds them.
enum class MenuStep : int {
  kSeparator,
  kFaceFeatureSetupMenu,
  kFaceFeatureCommand,
  kFaceFeatureMachineMenu,
  kMillFeatureEntries,
  kHoleFeatureEntries,
  kMillOperationEntries,
  kMillAdditionalOperationEntries,
  kMillAdditionalOperationDelete,
  kHoleOperationCommands,
  kFaceOperationEntries,
  kFaceAdditionalOperationEntries,
  kVolumeFeatureMenuA,
  kVolumeFeatureMenuB,
  kVolumeFeatureMenuC,
  kVolumeFeatureMenuD,
  kVolumeFeatureMenuE,
  kVolumeFeatureMenuF,
  kVolumeFeatureMenuG,
  kVolumeFeatureMenuH,
  kVolumeOperationEntries,
  kCutPathEntries,
  kCutByPathCommand,
  kEndCutSetupMenu,
  kEndCutCommand,
  kTurnFeatureEntries,
  kEndProfileOperationEntries,
  kEndProfileAdditionalOperationEntries,
  kGrooveOperationEntries,
  kGrooveAdditionalOperationEntries,
};

struct SelectionMenuPlan {
  std::vector<MenuStep> steps;
  // The manager steps are added only when the manager holds a body.
  bool needsBody = false;
  // The dialog's edit / set-to-zero / reset commands follow.
  bool valueCommandsAfter = false;
};

SelectionMenuPlan PlanSelectionMenu(SelectionMenuCode code);

// Every (id, name) row of a template reader; none for a null reader.
std::vector<std::pair<int32_t, CString>> ReadIdNameRows(TemplateReaderInterface<std::pair<int32_t, CString>>* reader);

// Base of the multi-selection menu managers. Handlers take their own copy of the selection; each walks it,
// acts on the nodes of its one class and recalculates the body once; without a body they do nothing.
class MultiSelectionMenuBase {
 public:
  using Selection = std::vector<TreeViewNode*>;

  static constexpr unsigned kSetupMenuText = texts::kMoveToSetupText;
  static constexpr unsigned kMachineMenuText = texts::kMachineSubMenuText;

  MultiSelectionMenuBase(HMODULE hostResourceModule, HMODULE resourceModule)
      : m_hostResourceModule(hostResourceModule), m_resourceModule(resourceModule) {}

  void SetBody(MachiningBodyInterface* body) { m_body = body; }
  MachiningBodyInterface* GetBody() const { return m_body; }
  HMODULE GetResourceModule() const { return m_resourceModule; }
  HMODULE GetHostResourceModule() const { return m_hostResourceModule; }

  // The feature of a node of the manager's feature class; null for other nodes and rows without one.
  using FeatureOf = std::function<mvmFeatureInterface*(TreeViewNode*)>;

  // The group names the setup sub-menu offers (empty: no sub-menu) and the one to check (empty: none).
  struct SetupChoices {
    std::vector<CString> names;
    CString checked;
  };
  SetupChoices CollectSetupChoices(const Selection& selection, const FeatureOf& featureOf) const;

  // Machines the sub-menu offers (id, name), the ids every selected feature uses, in the template's order.
  struct MachineChoice {
    int32_t id = 0;
    CString name;
    bool checked = false;
  };
  using MachineIdsOf = std::function<bool(TreeViewNode*, std::vector<int32_t>&)>;
  using MachineQuery = std::function<std::vector<std::pair<int32_t, CString>>(MachiningTemplateInterface&, int32_t)>;
  std::vector<MachineChoice> CollectMachineChoices(const Selection& selection, const MachineIdsOf& machineIdsOf,
                                                   const MachineQuery& machines) const;

 protected:
  CString Text(unsigned id) const;

  template <class M>
  uintptr_t AppendCommand(mvcEventMenu& menu, unsigned textId, M* manager, void (M::*handler)(Selection),
                          const Selection& selection) const {
    return menu.AppendItem(Text(textId), manager, handler, selection);
  }

  // Sub-menu 3074: the body's group names, the one every selected feature stands in checked.
  template <class M>
  void AppendSetupMenu(mvcEventMenu& menu, const Selection& selection, const FeatureOf& featureOf, M* manager,
                       void (M::*handler)(CString, Selection)) const {
    SetupChoices choices = CollectSetupChoices(selection, featureOf);
    if (choices.names.empty()) return;
    HMENU sub = menu.AppendSubMenu(Text(kSetupMenuText));
    for (const CString& name : choices.names) {
      uintptr_t id = menu.AppendItem(name, manager, handler, name, selection, sub);
      if (!choices.checked.IsEmpty() && choices.checked == name) menu.CheckItem(sub, id);
    }
  }

  // Sub-menu 3137: the material's machines, those every selected feature uses checked.
  template <class M>
  void AppendMachineMenu(mvcEventMenu& menu, const Selection& selection, const MachineIdsOf& machineIdsOf,
                         const MachineQuery& machines, M* manager, void (M::*handler)(int32_t, Selection)) const {
    std::vector<MachineChoice> choices = CollectMachineChoices(selection, machineIdsOf, machines);
    if (choices.empty()) return;
    HMENU sub = menu.AppendSubMenu(Text(kMachineMenuText));
    for (const MachineChoice& choice : choices) {
      uintptr_t id = menu.AppendItem(choice.name, manager, handler, choice.id, selection, sub);
      if (choice.checked) menu.CheckItem(sub, id);
    }
  }

  // `apply` on each node of class Node (it skips rows without an engine object), then one recalculation
  // with `flag`. Nothing without a body.
  template <class Node, class F>
  void ApplyToEach(const Selection& selection, F&& apply, bool flag) const {
    if (m_body == nullptr) return;
    for (TreeViewNode* node : selection) {
      if (auto* typed = dynamic_cast<Node*>(node)) apply(*typed);
    }
    Recalculate(flag);
  }

  void Recalculate(bool flag) const;

 private:
  MachiningBodyInterface* m_body = nullptr;
  HMODULE m_hostResourceModule = nullptr;
  HMODULE m_resourceModule = nullptr;
};

}  // namespace Weldment::Machining
