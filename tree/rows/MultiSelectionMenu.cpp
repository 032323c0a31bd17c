// What the menus for several selected machining rows share.
#include "MultiSelectionMenu.h"

#include <algorithm>
#include <list>
#include <memory>
#include <set>

#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "RowSupport.h"
#include "mvmFeatureInterface.h"

namespace Weldment::Machining {

// Tells folder rows from feature and operation rows by kind number alone; ClassifySelection uses
// it to withhold a menu from mixed selections. The ranges are inclusive, so 51 is a folder and 52,
// the volume feature, is not. A new row kind numbered inside 14-19 or 44-51 would count as a
// folder here without further change.
bool IsFolderKind(int kind) {
  return kind == 0 || kind == 1 || kind == 7 || (kind >= 14 && kind <= 19) || (kind >= 44 && kind <= 51) ||
         kind == 68;
}

namespace {

// One bit per group, so the kinds of a whole selection can be OR-ed into one number. A selection
// within one group leaves a single bit, which the switch in ClassifySelection can match directly;
// two groups leave a sum that matches no case, except for the two hole groups.
enum Group : unsigned {
  kChamfers = 1u << 0,
  kFaceAdditionalOps = 1u << 1,
  kFaceFeatures = 1u << 2,
  kFaceOps = 1u << 3,
  kMillFeatures = 1u << 4,
  kMillAdditionalOps = 1u << 5,
  kMillOps = 1u << 6,
  kPatternedHoles = 1u << 7,
  kSetupFeatures = 1u << 8,
  kSetupOps = 1u << 9,
  kCustomOps = 1u << 10,
  kCutPaths = 1u << 11,
  kHoleFeatures = 1u << 12,
  kHoleOps = 1u << 13,
  kVolumeFeatures = 1u << 14,
  kVolumeOps = 1u << 15,
  kLibraryFeatures = 1u << 16,
  kEndCuts = 1u << 17,
};

// Kinds that share a menu share a bit: the four hole operations, and the two setup cost
// operations. Kinds without a group give 0 and so leave the flags unchanged. The end-profile and
// groove kinds are among them and are sorted out later by SingleKindCode or the turning test.
unsigned GroupOf(int kind) {
  switch (kind) {
    case kChamferFeatureKind: return kChamfers;
    case kFaceAdditionalOperationKind: return kFaceAdditionalOps;
    case kFaceFeatureKind: return kFaceFeatures;
    case kFaceOperationKind: return kFaceOps;
    case kMillFeatureKind: return kMillFeatures;
    case kMillAdditionalOperationKind: return kMillAdditionalOps;
    case kMillOperationKind: return kMillOps;
    case kPatternedHoleSubFeatureKind: return kPatternedHoles;
    case kSetupCostFeatureKind: return kSetupFeatures;
    case kSetupCostOperationKind:
    case kCustomSetupCostOperationKind: return kSetupOps;
    case kCustomOperationKind: return kCustomOps;
    case kCutPathFeatureKind: return kCutPaths;
    case kHoleFeatureKind: return kHoleFeatures;
    case kHoleDrillOperationKind:
    case kHoleCDrillOperationKind:
    case kHoleTappingOperationKind:
    case kHoleAdditionalOperationKind: return kHoleOps;
    case kVolumeFeatureKind: return kVolumeFeatures;
    case kVolumeOperationKind: return kVolumeOps;
    case kLibraryFeatureKind: return kLibraryFeatures;
    case kEndCutFeatureKind: return kEndCuts;
    default: return 0;
  }
}

// Reached only when no group matched and the selection holds one kind. Every group bit has its own
// case in ClassifySelection, so what arrives here is an ungrouped kind.
SelectionMenuCode SingleKindCode(int kind) {
  switch (kind) {
    case kEndProfileFeatureKind: return SelectionMenuCode::kEndProfileFeature;
    case kGrooveFeatureKind: return SelectionMenuCode::kGrooveFeature;
    case kEndProfileOperationKind: return SelectionMenuCode::kEndProfileOperations;
    case kEndProfileAdditionalOperationKind: return SelectionMenuCode::kEndProfileAdditionalOperations;
    case kGrooveOperationKind: return SelectionMenuCode::kGrooveOperations;
    case kGrooveAdditionalOperationKind: return SelectionMenuCode::kGrooveAdditionalOperations;
    default: return SelectionMenuCode::kNone;
  }
}

}  // namespace

// Tries three tests in turn: the group bits, then a single ungrouped kind, then a mix of end
// profiles and grooves. For example, kinds 27, 27, 31 give flags 8 | 64 = 72, which is no case;
// two kinds remain and they are not turning features, so the result is kNone. An empty selection
// also falls through to kNone.
SelectionMenuCode ClassifySelection(std::span<const SelectedNode> selection) {
  unsigned flags = 0;
  bool allCuttable = true;
  std::vector<int> kinds;
  kinds.reserve(selection.size());
  for (const SelectedNode& node : selection) {
    flags |= GroupOf(node.kind);
    // One hole that cannot be cut is enough to clear the flag for the whole selection. Other kinds
    // leave it alone, so it means something only where the flags hold hole bits.
    if ((node.kind == kHoleFeatureKind || node.kind == kPatternedHoleSubFeatureKind) && !node.cuttableHole) {
      allCuttable = false;
    }
    // Only neighbouring repeats are dropped: 28, 28, 56, 28 becomes 28, 56, 28. That is enough for
    // the tests below, since a size of 1 still means one kind throughout and a size of 2 or more
    // means at least two distinct kinds.
    if (kinds.empty() || kinds.back() != node.kind) kinds.push_back(node.kind);
  }
  const size_t n = kinds.size();
  const bool folderInSelection = n >= 2 && std::any_of(kinds.begin(), kinds.end(), IsFolderKind);

  // The value -1 means that no group matched and the later tests should go on. It must stay
  // distinct from kNone, which is a final answer, given below for holes that fit no common menu.
  auto group = [&]() -> SelectionMenuCode {
    using C = SelectionMenuCode;
    switch (flags) {
      case kChamfers: return C::kChamfers;
      case kFaceFeatures: return C::kFaceFeatures;
      case kMillFeatures: return C::kMillFeatures;
      case kSetupFeatures: return C::kSetupFeatures;
      case kCustomOps: return C::kCustomOperations;
      case kMillOps: return C::kMillOperations;
      case kMillAdditionalOps: return C::kMillAdditionalOperations;
      case kHoleOps: return C::kHoleOperations;
      case kFaceOps: return C::kFaceOperations;
      case kSetupOps: return C::kSetupOperations;
      case kVolumeFeatures: return C::kVolumeFeatures;
      case kVolumeOps: return C::kVolumeOperations;
      case kLibraryFeatures: return C::kLibraryFeatures;
      case kCutPaths: return C::kCutPaths;
      case kEndCuts: return C::kEndCuts;
      case kFaceAdditionalOps: return C::kFaceAdditionalOperations;
      // The only groups that may mix. Kinds 40 and 33 together give 4096 | 128 = 4224. If every
      // one is cuttable they get the cut-by-path menu; otherwise plain holes alone keep the hole
      // menu, and any patterned hole among them leaves no menu.
      case kHoleFeatures:
      case kPatternedHoles:
      case kHoleFeatures | kPatternedHoles:
        if (allCuttable) return C::kHolesCuttableByPath;
        return (flags & kPatternedHoles) != 0 ? C::kNone : C::kHoleFeatures;
      default: return static_cast<C>(-1);
    }
  }();
  // The folder test comes after the match because folders set no bit: a mill feature beside folder
  // 48 still matches the mill group and is turned into kNone only here.
  if (group != static_cast<SelectionMenuCode>(-1)) return folderInSelection ? SelectionMenuCode::kNone : group;

  if (n == 1) return SingleKindCode(kinds.front());
  // Two end profiles never get this far, as they collapse to one kind and are answered above. Only
  // a true mix of 56 and 57 becomes kTurningFeatures.
  if (n >= 2 && std::all_of(kinds.begin(), kinds.end(),
                            [](int kind) { return kind == kEndProfileFeatureKind || kind == kGrooveFeatureKind; })) {
    return SelectionMenuCode::kTurningFeatures;
  }
  return SelectionMenuCode::kNone;
}

SelectionMenuCode ClassifySelection(const std::vector<TreeViewNode*>& selection,
                                    const std::function<bool(TreeViewNode&)>& isCuttableHole) {
  std::vector<SelectedNode> nodes;
  nodes.reserve(selection.size());
  for (TreeViewNode* node : selection) {
    // Null rows are left out entirely, so they neither set a bit nor separate two equal kinds.
    if (node == nullptr) continue;
    SelectedNode entry{node->GetNodeKind(), false};
    // Without a callback the holes keep cuttableHole false, so plain holes end up with the hole
    // menu and patterned ones with none.
    if ((entry.kind == kHoleFeatureKind || entry.kind == kPatternedHoleSubFeatureKind) && isCuttableHole) {
      entry.cuttableHole = isCuttableHole(*node);
    }
    nodes.push_back(entry);
  }
  return ClassifySelection(std::span<const SelectedNode>(nodes));
}

// The plans are filled by position: steps, needsBody, valueCommandsAfter. Swapping the two
// booleans would still compile. The order of the steps is the order of the menu.
SelectionMenuPlan PlanSelectionMenu(SelectionMenuCode code) {
  using C = SelectionMenuCode;
  using S = MenuStep;
  switch (code) {
    case C::kFaceFeatures:
      return {{S::kFaceFeatureSetupMenu, S::kSeparator, S::kFaceFeatureCommand, S::kSeparator,
               S::kFaceFeatureMachineMenu},
              false,
              false};
    case C::kMillFeatures: return {{S::kMillFeatureEntries}, true, false};
    case C::kHoleFeatures: return {{S::kHoleFeatureEntries}, true, false};
    case C::kMillOperations: return {{S::kMillOperationEntries}, false, true};
    case C::kMillAdditionalOperations:
      return {{S::kMillAdditionalOperationEntries, S::kMillAdditionalOperationDelete}, false, true};
    // The hole-operation commands add the value commands themselves.
    case C::kHoleOperations: return {{S::kHoleOperationCommands}, false, false};
    case C::kFaceOperations: return {{S::kFaceOperationEntries}, false, true};
    // These rows have no entries of their own; an empty step list with the last flag set gives
    // them the value commands alone.
    case C::kSetupOperations:
    case C::kLibraryFeatures: return {{}, false, true};
    case C::kVolumeFeatures:
      return {{S::kVolumeFeatureMenuA, S::kVolumeFeatureMenuB, S::kSeparator, S::kVolumeFeatureMenuC,
               S::kVolumeFeatureMenuD, S::kVolumeFeatureMenuE, S::kVolumeFeatureMenuF, S::kSeparator,
               S::kVolumeFeatureMenuG, S::kVolumeFeatureMenuH},
              true,
              false};
    case C::kVolumeOperations: return {{S::kVolumeOperationEntries}, true, true};
    case C::kCutPaths: return {{S::kCutPathEntries}, true, true};
    case C::kHolesCuttableByPath: return {{S::kCutByPathCommand}, false, false};
    case C::kEndCuts: return {{S::kEndCutSetupMenu, S::kEndCutCommand}, false, true};
    case C::kFaceAdditionalOperations: return {{S::kFaceAdditionalOperationEntries}, false, false};
    case C::kTurningFeatures:
    case C::kEndProfileFeature:
    case C::kGrooveFeature: return {{S::kTurnFeatureEntries}, false, false};
    case C::kEndProfileOperations: return {{S::kEndProfileOperationEntries}, false, true};
    case C::kEndProfileAdditionalOperations: return {{S::kEndProfileAdditionalOperationEntries}, false, true};
    case C::kGrooveOperations: return {{S::kGrooveOperationEntries}, false, true};
    case C::kGrooveAdditionalOperations: return {{S::kGrooveAdditionalOperationEntries}, false, true};
    case C::kChamfers:
    case C::kSetupFeatures:
    case C::kCustomOperations:
    case C::kNone: break;
  }
  return {};
}

// Moves the rows out into a vector and keeps no hold on the reader, so a caller may pass a pointer
// that is valid only for the duration of the call.
std::vector<std::pair<int32_t, CString>> ReadIdNameRows(TemplateReaderInterface<std::pair<int32_t, CString>>* reader) {
  std::vector<std::pair<int32_t, CString>> rows;
  if (reader == nullptr) return rows;
  while (auto row = reader->GetNext()) rows.push_back(std::move(*row));
  return rows;
}

MultiSelectionMenuBase::SetupChoices MultiSelectionMenuBase::CollectSetupChoices(const Selection& selection,
                                                                                 const FeatureOf& featureOf) const {
  if (m_body == nullptr) return {};
  std::set<CString> inUse;
  for (TreeViewNode* node : selection) {
    mvmFeatureInterface* feature = featureOf(node);
    if (feature == nullptr) continue;
    std::list<mvcSetupCostInterface*> setups;
    feature->GetSetups(setups);
    // A feature without any setup withholds the whole sub-menu, not merely the check mark.
    if (setups.empty()) return {};
    // A feature spread over several setups has no single group to check. Emptying the set and
    // ending the walk leaves the names on offer with none checked.
    if (setups.size() > 1) {
      inUse.clear();
      break;
    }
    inUse.insert(m_body->GetSetupGroupNameOf(setups.front()));
  }
  std::list<CString> names;
  m_body->CollectSetupGroupNames(names, false, false);
  if (names.empty()) return {};
  SetupChoices choices;
  choices.names.assign(names.begin(), names.end());
  // Two features both in group A leave one name, which is checked; one in A and one in B leave
  // two, and none is checked.
  if (inUse.size() == 1) choices.checked = *inUse.begin();
  return choices;
}

// Keeps the ids found in every feature's list, then marks them in the list the query returns.
// Features using {3, 5, 8} and {5, 8, 9} leave {5, 8} checked. An id the query does not return is
// not shown, even if all features share it.
std::vector<MultiSelectionMenuBase::MachineChoice> MultiSelectionMenuBase::CollectMachineChoices(
    const Selection& selection, const MachineIdsOf& machineIdsOf, const MachineQuery& machines) const {
  if (m_body == nullptr) return {};
  std::vector<int32_t> common;
  // Separates "no feature read yet" from "nothing in common". Testing for an empty list instead
  // would let a later feature refill an intersection that had already run out.
  bool first = true;
  for (TreeViewNode* node : selection) {
    std::vector<int32_t> ids;
    // False means that the row does not take part; true with an empty list means a feature without
    // machines, which clears the checks.
    if (!machineIdsOf(node, ids)) continue;
    if (first) {
      common = std::move(ids);
      first = false;
      continue;
    }
    if (ids.empty()) {
      common.clear();
      break;
    }
    std::erase_if(common, [&](int32_t id) { return std::find(ids.begin(), ids.end(), id) == ids.end(); });
  }
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = m_body->GetMachiningTemplate();
  const int32_t materialId = m_body->GetMaterialId();
  if (machiningTemplate == nullptr || materialId == 0) return {};
  std::vector<MachineChoice> choices;
  for (auto& [id, name] : machines(*machiningTemplate, materialId)) {
    const bool checked = std::find(common.begin(), common.end(), id) != common.end();
    choices.push_back({id, name, checked});
  }
  return choices;
}

CString MultiSelectionMenuBase::Text(unsigned id) const { return mrv::tree::rows::LoadText(m_resourceModule, id); }

void MultiSelectionMenuBase::Recalculate(bool flag) const {
  if (m_body != nullptr) mrv::tree::rows::RecalculateAndTell(m_body, flag);
}

}  // namespace Weldment::Machining
