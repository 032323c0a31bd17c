// The machined body's setup groups, its setup lists and its cut-path maps: which group a setup joins
// (machine, direction, reversibility, cutting), the user-defined groups by key and by name, the pruning,
// completing and merging of the automatic groups before a cost run, the lookups the tree and the pane
// make by group name, the template and local setup lists, the cut-path maps, the machines of an operation
// type and the cost per part at another quantity.
//
// Groups hold setups only; a setup stays its feature's. A group, setup or cut path the body lets go of is
// destroyed there and then (setups and cut paths through their factories), after it left every group,
// so that no list keeps an object that is gone and none is left behind unowned.
#include "MachiningBody.h"

#include <algorithm>
#include <iterator>

#include "CustomOperationInterface.h"
#include "CustomSetupCost.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "TemplateErrorException.h"
#include "mvmMachineInfo.h"
#include "mvmCustomSetupGroup.h"
#include "mvmFeatureSetupBase.h"
#include "mvmHoleFeature.h"
#include "mvmPatternedHole.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"

namespace Weldment {

namespace {

// Engine texts of new names: automatic groups and groups of the second user-defined list, groups of the
// first user-defined list, local setups.
constexpr uint32_t kSetupGroupsAutomaticText = 3092;
constexpr uint32_t kSetupGroupsCustomText = 3277;
constexpr uint32_t kSetupGroupsLocalSetupText = 3093;

// Cut-path (6) and end-cut (18) setups are priced from their cut machine, never matched by direction.
bool SetupGroupsIsCutting(const mvcSetupCostInterface* setup) {
  const auto kind = setup->GetType();
  return kind == mvcSetupCostTypeEnum::CutPathSetup || kind == mvcSetupCostTypeEnum::EndCutSetup;
}

// Groups keep a machine id of 0 as -1; a setup's 0 is matched the same way.
int32_t SetupGroupsMachineKey(int32_t machineId) { return machineId == 0 ? -1 : machineId; }

// Compares with ==, so the case of letters counts here, while FindSetupGroupByName and
// FindCustomSetupGroupByName ignore it. With a group "Setup 1", a search for "SETUP 1" finds
// nothing here but succeeds there. When names repeat, the first in list order is returned. It also
// serves the cut paths, since it needs no more than GetName() on the list's elements.
template <class List>
typename List::iterator SetupGroupsFindNamed(List& list, const CString& name) {
  return std::find_if(list.begin(), list.end(), [&](auto* group) { return group->GetName() == name; });
}

template <class List>
bool SetupGroupsHasName(List& list, const CString& name) {
  return SetupGroupsFindNamed(list, name) != list.end();
}

}  // namespace

// ---- Owned groups ----

// The group classes have no factory: the body that made or read a group deletes it.
void MachiningBody::Free(mvmSetupGroup* group) { delete group; }

void MachiningBody::Free(mvmCustomSetupGroup* group) { delete group; }

// ---- The lists as the tree and the pane read them ----

void MachiningBody::GetSetupGroups(SetupGroupList& out) { out.assign(setupGroups.begin(), setupGroups.end()); }

// Hands out the second user-defined list, customSetupGroups2, whereas GetFeatureSetupGroups hands
// out the first one, customSetupGroups. The caller gets a copy of the pointers, so the groups
// remain the body's and a pointer is good only until the body frees that group.
void MachiningBody::GetCustomSetupGroups(CustomSetupGroupList& out) {
  out.assign(customSetupGroups2.begin(), customSetupGroups2.end());
}

void MachiningBody::GetFeatureSetupGroups(CustomSetupGroupList& out) {
  out.assign(customSetupGroups.begin(), customSetupGroups.end());
}

// The second argument receives the second user-defined list and the third receives the first one,
// so the order of the parameters is not the order of the members' numbering. Former contents of
// the three lists are replaced.
void MachiningBody::GetSetupGroupLists(std::list<mvmBaseSetupGroupInterface*>& setupGroupsOut,
                                       std::list<mvmBaseSetupGroupInterface*>& otherGroups,
                                       std::list<mvmCustomSetupGroupInterface*>& customGroups) {
  setupGroupsOut.assign(setupGroups.begin(), setupGroups.end());
  otherGroups.assign(customSetupGroups2.begin(), customSetupGroups2.end());
  customGroups.assign(customSetupGroups.begin(), customSetupGroups.end());
}

// Looks at the automatic groups alone. A setup that sits in a user-defined group gives an empty
// name, which the callers read as "in no automatic group".
CString MachiningBody::GetSetupGroupNameOf(const mvcSetupCostInterface* setup) {
  for (mvmSetupGroup* group : setupGroups)
    if (group->Contains(setup)) return group->GetName();
  return CString();
}

// Searches the first user-defined list only; a setup held by a group of the second list gives
// null.
mvmCustomSetupGroup* MachiningBody::FindFeatureSetupGroupOf(const mvcSetupCostInterface* setup) {
  for (mvmCustomSetupGroup* group : customSetupGroups)
    if (group->Contains(setup)) return group;
  return nullptr;
}

// Leaves out untouched when no automatic group holds the setup. ApplySetupGroupDirection relies on
// this: it fills the vector with the setup's own direction first and lets this call replace it.
void MachiningBody::GetSetupGroupDirection(const mvcSetupCostInterface* setup, mvuVec3d& out) {
  const CString name = GetSetupGroupNameOf(setup);
  if (name.IsEmpty()) return;
  auto found = SetupGroupsFindNamed(setupGroups, name);
  if (found != setupGroups.end()) out = (*found)->GetDirection();
}

// ---- Groups made, filled, renamed and deleted by the user ----

mvmSetupGroup* MachiningBody::AddSetupGroup(int32_t setupId, mvuVec3d direction, bool kindFlag) {
  // Drawing the name from setupGroupNames keeps one numbering for automatic groups, whether the
  // user or AssignSetupToGroup makes them. The setupId goes into the constructor place that takes
  // the machine key there, and the fifth argument is false only for a setupId of 0;
  // MoveFeatureToNewSetupGroup passes -1 and so gets true.
  const CString name = setupGroupNames.NextName(LoadEngineText(kSetupGroupsAutomaticText));
  auto* group = new mvmSetupGroup(name, direction, setupId, this, setupId != 0, false, kindFlag, false);
  setupGroups.push_back(group);
  return group;
}

// The tree and the pane name a group exactly as it is shown.
void MachiningBody::AddFeatureToSetupGroup(const CString& group, mvcSetupCostInterface* setup, bool flag) {
  if (!setup) return;
  // The automatic groups are tried first and end the search, so a name present in both lists means
  // the automatic group. A name found in neither list changes nothing.
  auto automatic = SetupGroupsFindNamed(setupGroups, group);
  if (automatic != setupGroups.end()) {
    (*automatic)->AddSetup(setup, flag);
    return;
  }
  auto custom = SetupGroupsFindNamed(customSetupGroups2, group);
  if (custom != customSetupGroups2.end()) (*custom)->AddSetup(setup, flag);
}

// Goes through the lookup that ignores case, unlike AddFeatureToSetupGroup, which wants the name
// exactly as shown.
void MachiningBody::AddSetupToGroupByName(mvcSetupCostInterface* setup, const CString& groupName, bool flag) {
  AddToSetupGroupByName(groupName, setup, flag);
}

// A setup about to go leaves the user-defined groups too: library, fillet and formed-feature setups are
// kept there, and a group must not keep a member that is gone.
void MachiningBody::RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) {
  // A group compares its members by address only.
  auto* member = const_cast<mvcSetupCostInterface*>(setup);
  // All three lists are walked to the end instead of stopping at the first hit, because adding a
  // setup to a group by name does not take it out of the group it was in, so it may be a member of
  // more than one.
  for (mvmSetupGroup* group : setupGroups) group->RemoveSetup(member);
  for (mvmCustomSetupGroup* group : customSetupGroups) group->RemoveSetup(member);
  for (mvmCustomSetupGroup* group : customSetupGroups2) group->RemoveSetup(member);
}

// Appends to out without clearing it, automatic groups before those of the second user-defined
// list. The first user-defined list has names of its own and is not part of this.
void MachiningBody::CollectSetupGroupNames(std::list<CString>& out, bool, bool) {
  AppendSetupGroupNames(setupGroups.begin(), setupGroups.end(), out);
  AppendCustomSetupGroupNames(customSetupGroups2.begin(), customSetupGroups2.end(), out);
}

// Groups are found by name ignoring case: a new name another group has in other letters is taken too.
bool MachiningBody::RenameSetupGroup(const CString& oldName, const CString& newName) {
  // The old name must match exactly, while the new name is compared without case further down.
  // Both lists are searched because they share one set of names as far as lookups by name are
  // concerned.
  auto automatic = SetupGroupsFindNamed(setupGroups, oldName);
  auto custom = SetupGroupsFindNamed(customSetupGroups2, oldName);
  // The two group classes are different types, so the group being renamed is remembered as a plain
  // address that can be compared with the members of either list. An automatic group wins over a
  // user-defined one of the same name.
  const void* renamed = automatic != setupGroups.end() ? static_cast<const void*>(*automatic)
                        : custom != customSetupGroups2.end() ? static_cast<const void*>(*custom)
                                                             : nullptr;
  if (!renamed) return false;
  // The renamed group itself is left out of the check, so changing only the case works: "Setup 1"
  // may become "SETUP 1", but not if a second group is already called "setup 1".
  const auto takes = [&](const auto* group) { return group != renamed && group->GetName().CompareNoCase(newName) == 0; };
  if (std::any_of(setupGroups.begin(), setupGroups.end(), takes) ||
      std::any_of(customSetupGroups2.begin(), customSetupGroups2.end(), takes))
    return false;
  // The check for a taken name is finished before anything is written, so a refused rename leaves
  // group and references as they were. The references need the old name to be found, which is why
  // both names are passed on.
  if (automatic != setupGroups.end()) {
    (*automatic)->RenameGroupReferences(oldName, newName);
    (*automatic)->SetName(newName);
    return true;
  }
  (*custom)->RenameGroupReferences(oldName, newName);
  (*custom)->SetName(newName);
  return true;
}

bool MachiningBody::RenameFeatureSetupGroup(const CString& oldName, const CString& newName) {
  // Only the first user-defined list is searched and checked. A group in one of the other two
  // lists may carry the same name, since lookups for this list never look there.
  auto found = SetupGroupsFindNamed(customSetupGroups, oldName);
  if (found == customSetupGroups.end()) return false;
  const auto takes = [&](const mvmCustomSetupGroup* group) { return group->GetName().CompareNoCase(newName) == 0; };
  if (std::any_of(customSetupGroups.begin(), customSetupGroups.end(), takes)) return false;
  (*found)->RenameGroupReferences(oldName, newName);
  (*found)->SetName(newName);
  return true;
}

void MachiningBody::GetOtherFeatureSetupGroupNames(const CString& name, std::list<CString>& out) {
  for (mvmCustomSetupGroup* group : customSetupGroups)
    if (group->GetName() != name) out.push_back(group->GetName());
}

void MachiningBody::SetFeatureSetupGroupValue(const CString& group, int32_t value, bool flag) {
  auto found = SetupGroupsFindNamed(customSetupGroups, group);
  if (found != customSetupGroups.end()) (*found)->SetUserValueEntered(value, flag);
}

void MachiningBody::GetSetupGroupChoices(const mvcSetupCostInterface* setup, std::list<CString>& out, bool filterA,
                                         bool filterB) {
  // The setup's group may be an automatic one or one of the second user-defined list.
  CString own = GetSetupGroupNameOf(setup);
  // Once own is filled, the remaining groups are passed over, so an automatic group takes
  // precedence and after it the first user-defined group that holds the setup.
  for (mvmCustomSetupGroup* group : customSetupGroups2)
    if (own.IsEmpty() && group->Contains(setup)) own = group->GetName();
  // A setup in none of these groups gets no choices at all; out stays as it came.
  if (own.IsEmpty()) return;
  // The names are gathered in a list of their own so that removing the setup's present group
  // cannot touch entries the caller already had in out. With groups A, B and C and the setup in B,
  // A and C are appended.
  std::list<CString> names;
  CollectSetupGroupNames(names, filterA, filterB);
  auto self = std::find(names.begin(), names.end(), own);
  if (self != names.end()) names.erase(self);
  // Splicing moves the nodes over without copying the strings and leaves names empty.
  out.splice(out.end(), names);
}

void MachiningBody::MoveFeatureToNewSetupGroup(mvcSetupCostInterface* setup) {
  if (!setup) return;
  // The new group starts with a zero direction and -1 in place of a machine, so it is not tied to
  // the direction or machine of the setup that moves in.
  mvmSetupGroup* group = AddSetupGroup(-1, mvuVec3d(0.0, 0.0, 0.0), SetupGroupsIsCutting(setup));
  // The setup has to leave its former groups before it is added, because this call clears it from
  // all groups, the new one included. A group left empty by the move is not deleted here;
  // RebuildSetupGroups prunes the automatic ones.
  RemoveFeatureFromSetupGroups(setup);
  // True marks the setup as put there by the user. RebuildSetupGroups keeps two groups apart when
  // both hold such setups, so without the mark the separated setup could be merged straight back.
  group->AddSetup(setup, true);
}

void MachiningBody::SeparateEndProfileSetup(EndProfileFeatureInterface* profile) {
  if (!profile) return;
  if (mvcSetupCostInterface* setup = profile->GetSetupCost()) MoveFeatureToNewSetupGroup(setup);
}

// A group is deleted only when it is empty, so no setup loses its group this way. Both lists are
// tried, and the result is true if either one gave up a group of that name.
bool MachiningBody::DeleteSetupGroup(const CString& name) {
  bool deleted = false;
  auto automatic = SetupGroupsFindNamed(setupGroups, name);
  if (automatic != setupGroups.end() && (*automatic)->IsEmpty()) {
    // The pointer is saved because erasing makes the iterator invalid. The group leaves the list
    // before it is freed, so the list never holds a dead address.
    mvmSetupGroup* group = *automatic;
    setupGroups.erase(automatic);
    Free(group);
    deleted = true;
  }
  auto custom = SetupGroupsFindNamed(customSetupGroups2, name);
  if (custom != customSetupGroups2.end() && (*custom)->IsEmpty()) {
    mvmCustomSetupGroup* group = *custom;
    customSetupGroups2.erase(custom);
    Free(group);
    deleted = true;
  }
  return deleted;
}

bool MachiningBody::DeleteFeatureSetupGroup(const CString& name) {
  auto found = SetupGroupsFindNamed(customSetupGroups, name);
  // False means either that no group has this name or that it still has members; the caller cannot
  // tell the two apart from the result.
  if (found == customSetupGroups.end() || !(*found)->IsEmpty()) return false;
  mvmCustomSetupGroup* group = *found;
  customSetupGroups.erase(found);
  Free(group);
  return true;
}

void MachiningBody::AddToFeatureSetupGroup(const CString& name, mvcSetupCostInterface* setup, bool byUser) {
  auto found = FindCustomSetupGroupByName(customSetupGroups.begin(), customSetupGroups.end(), name);
  // Tested before any removal below, so an unknown name or a null setup leaves the present
  // memberships alone. The name is matched without regard to case.
  if (!setup || found == customSetupGroups.end()) return;
  // A setup cost stands in one such group: the group it leaves must not charge it until the next run.
  for (mvmCustomSetupGroup* group : customSetupGroups)
    if (group != *found) group->RemoveSetup(setup);
  (*found)->AddSetup(setup, byUser);
}

// Answers whether the setup may stand in the named group; nothing is moved or changed. Only
// automatic groups are known here, and any other name gives false.
bool MachiningBody::ApplySetupGroupDirection(const CString& groupName, mvcSetupCostInterface* setup) {
  auto found = SetupGroupsFindNamed(setupGroups, groupName);
  if (found == setupGroups.end() || !setup) return false;
  mvmSetupGroup* group = *found;
  // A turning setup belongs to its turning group whatever the direction; no other setup does.
  if (setup->IsTurning() && group->IsTurning()) return true;
  if (group->IsTurning()) return false;
  // The setup's own direction is the fallback. If an automatic group already holds the setup, that
  // group's direction takes its place, so the comparison is between group and group.
  mvuVec3d current = setup->GetDirection();
  GetSetupGroupDirection(setup, current);
  // A two-sided setup or a direction-free group needs only a parallel direction; otherwise the two
  // directions must be equal.
  if (setup->IsTwoSided() || group->IsDirectionFree()) return current.IsParallel(group->GetDirection());
  return current == group->GetDirection();
}

// ---- Template and local setups ----

void MachiningBody::AddTemplateSetup(int32_t setupId) {
  // The factory may return null, and then nothing is stored, so this path puts no null entry in
  // the list.
  if (mvcSetupCostInterface* setup =
          mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, setupId, this))
    templateSetupCosts.push_back(setup);
}

// Handles both template lists itself and passes anything else to RemoveLocalSetup. For a template
// setup the order is list, groups, factory: the groups are searched by address and must let go of
// it before it is destroyed.
void MachiningBody::RemoveSetup(mvcSetupCostInterface* setup) {
  if (!setup) return;
  for (SetupCostList* list : {&templateSetupCosts, &templateSetupCosts2}) {
    auto it = std::find(list->begin(), list->end(), setup);
    if (it == list->end()) continue;
    list->erase(it);
    // Template and local setups do not leave their groups by themselves.
    RemoveFeatureFromSetupGroups(setup);
    mvmTemplateSetupFactory::Instance().Destroy(setup);
    // The setup no longer exists at this point, so neither the second list nor the local setups
    // may be searched for it.
    return;
  }
  // Only a setup known to be local is taken out of the groups here; a pointer found in none of the
  // lists is passed on with its memberships untouched.
  if (std::find(localSetupCosts.begin(), localSetupCosts.end(), setup) != localSetupCosts.end())
    RemoveFeatureFromSetupGroups(setup);
  RemoveLocalSetup(setup);
}

void MachiningBody::SetTemplateSetups(const SetupCostList& setups) {
  if (&setups != &templateSetupCosts) templateSetupCosts = setups;
}

void MachiningBody::SetCustomSetups(const SetupCostList& setups) {
  if (&setups != &templateSetupCosts2) templateSetupCosts2 = setups;
}

void MachiningBody::SetLocalSetups(const SetupCostList& setups) {
  if (&setups != &localSetupCosts) localSetupCosts = setups;
}

mvcSetupCostInterface* MachiningBody::AddLocalSetup() {
  // Local setups draw from the same name source as the groups but under a text of their own.
  const CString name = setupGroupNames.NextName(LoadEngineText(kSetupGroupsLocalSetupText));
  mvcSetupCostInterface* setup = mvmLocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, name);
  if (setup) localSetupCosts.push_back(setup);
  return setup;
}

// ---- Patterns and cut paths ----

void MachiningBody::MoveHoleOutOfPattern(mvmPatternedHoleInterface*& pattern, mvmHoleInterface* hole) {
  // Both casts give null for null input as well, so one test covers missing arguments, other
  // implementations of the interfaces and a hole the pattern refuses to release.
  auto* concrete = dynamic_cast<mvmPatternedHole*>(pattern);
  auto* member = dynamic_cast<mvmHoleFeature*>(hole);
  if (!concrete || !member || !concrete->RemoveHole(member, 0)) return;
  // The hole joins the body's own list only after the pattern has released it, so it is not listed
  // in both places.
  holes.push_back(hole);
  // A pattern lives as long as it has holes. With two holes, moving the first out leaves a count
  // of 1 and the pattern stays; moving the second leaves 0 and the pattern is taken from the list
  // and destroyed. The caller's pointer is then set to null, which is why it is passed by
  // reference.
  if (concrete->GetHoleCount() != 0) return;
  patternedHoles.remove(pattern);
  mvmPatternedHoleFactory::Instance().Destroy(pattern);
  pattern = nullptr;
}

// Updates the hole and the milling that refer to the cut path, in their own stored name and in the
// map key; the cut path's own name is not changed here. A map key cannot be altered in place, so
// the entry is saved, erased and inserted again. An entry already stored under the new name is
// replaced.
void MachiningBody::RenameCutPath(const CString& oldName, const CString& newName) {
  if (auto hole = cutPathHoles.find(oldName); hole != cutPathHoles.end()) {
    mvmHoleInterface* entry = hole->second;
    entry->SetCutPathName(newName);
    cutPathHoles.erase(hole);
    cutPathHoles[newName] = entry;
  }
  if (auto milling = cutPathMillings.find(oldName); milling != cutPathMillings.end()) {
    mvmMillingFeatInterface* entry = milling->second;
    entry->SetCutPathName(newName);
    cutPathMillings.erase(milling);
    cutPathMillings[newName] = entry;
  }
}

void MachiningBody::SetCutPathUsed(const CString& name) {
  auto found = SetupGroupsFindNamed(cutPaths, name);
  if (found != cutPaths.end()) (*found)->SetUsed(true);
}

void MachiningBody::RemoveCutPath(const CString& name) {
  // The outer profile's cut path is the first and always stays.
  if (!cutPaths.empty() && cutPaths.front()->GetName() == name) return;
  auto found = SetupGroupsFindNamed(cutPaths, name);
  if (found == cutPaths.end()) return;
  // The pointer is kept because the iterator dies with the erase. The two maps lose only their
  // entry for this name; the hole or milling behind it is not destroyed.
  mvmCutPathFeatInterface* cutPath = *found;
  cutPaths.erase(found);
  cutPathHoles.erase(name);
  cutPathMillings.erase(name);
  // The setups have to leave their groups while the cut path still exists; after Destroy the
  // groups would hold addresses of setups that are gone.
  ForgetGroupedSetups(cutPath);
  mvmCutPathFactory::Instance().Destroy(cutPath);
}

// ---- Assignment of the setups to groups ----

void MachiningBody::AssignSetupGroups() {
  // The order of the feature kinds matters: an automatic group is made when the first setup that
  // fits nowhere arrives, and later setups join the first group that accepts them. Changing the
  // order can change the groups' numbers and their place in the list.
  AssignFeatureSetupsToGroups(millingFeatures);
  for (GrooveFeatureInterface* groove : grooves) GroupGrooveSetups(groove);
  for (EndProfileFeatureInterface* profile : endProfiles) GroupEndProfileSetups(profile);
  AssignFeatureSetupsToGroups(holes);
  for (mvmPatternedHoleInterface* pattern : patternedHoles) {
    // A split pattern's members are in the hole list and were grouped with it.
    if (pattern->IsCounted()) PlacePatternMembers(pattern);
  }
  AssignFeatureSetupsToGroups(faces);
  AssignFeatureSetupsToGroups(chamfers);
  AssignFeatureSetupsToGroups(fillets);
  AssignFeatureSetupsToGroups(cutPaths);
  for (VolumeFeatureInterface* volume : volumeFeatures) {
    // Setups of volume features without a group name are assigned with keepSeparate set, so they
    // gather in a multi-machine group instead of being matched by machine and direction.
    std::list<mvcSetupCostInterface*> setups;
    volume->GetSetups(setups);
    for (mvcSetupCostInterface* setup : setups) {
      const CString group = setup->GetGroupName();
      if (!group.IsEmpty())
        AddToSetupGroupByName(group, setup, true);
      else
        AssignSetupToGroup(setup, volume->GetDirection(), setup->GetMachineId(), true);
    }
  }
  AssignFeatureSetupsToGroups(endCuts);
}

// Puts setups back into the automatic groups whose names they carry as their stored holder. The
// groups must already be in setupGroups with those names, and the comparison is exact.
void MachiningBody::RestoreStoredSetupGroupMembers() {
  const auto restore = [this](auto* feature) {
    if (!feature) return;
    std::list<mvcSetupCostInterface*> setups;
    feature->GetSetups(setups);
    for (mvcSetupCostInterface* setup : setups) {
      auto* stored = dynamic_cast<mvmStoredSetupHolder*>(setup);
      // Skips setups that cannot carry a holder name and those whose name was already used, which
      // makes a second visit or a second call harmless.
      if (!stored || stored->GetStoredHolder().IsEmpty()) continue;
      for (mvmSetupGroup* group : setupGroups) {
        if (group->GetName() != stored->GetStoredHolder()) continue;
        group->RestoreMember(setup);
        break;
      }
      // The name is dropped even if no group matched, so a later call cannot place the setup by an
      // outdated name.
      stored->ForgetStoredHolder();
    }
  };
  const auto restoreAll = [&](const auto& features) {
    for (auto* feature : features) restore(feature);
  };
  restoreAll(millingFeatures);
  restoreAll(grooves);
  restoreAll(endProfiles);
  restoreAll(holes);
  // Holes inside a pattern are reached through the pattern. Those of a split pattern are in the
  // hole list too and come up twice, but their holder name is already forgotten the second time.
  for (mvmPatternedHoleInterface* pattern : patternedHoles) {
    std::vector<mvmHoleInterface*> members;
    pattern->GetHoles(members);
    restoreAll(members);
  }
  restoreAll(faces);
  restoreAll(chamfers);
  restoreAll(fillets);
  restoreAll(cutPaths);
  restoreAll(volumeFeatures);
  restoreAll(endCuts);
  restoreAll(libraryFeatures);
}

// The result says whether the feature has setups, not whether one was placed: a feature whose only
// setup has machine id 0 gives true although AssignFeatureSetups skips that setup. Without
// regroup, a setup already in an automatic group stays there unless it names a group.
bool MachiningBody::PlaceFeatureInSetupGroups(mvmFeatureInterface* feature, bool regroup) {
  if (!feature) return false;
  std::list<mvcSetupCostInterface*> setups;
  feature->GetSetups(setups);
  // A moved feature leaves the groups it was in before it is placed again.
  if (regroup)
    for (mvcSetupCostInterface* setup : setups) RemoveFeatureFromSetupGroups(setup);
  AssignFeatureSetups(feature);
  return !setups.empty();
}

void MachiningBody::PlaceHoleInSetupGroups(mvmHoleInterface* hole, bool regroup) {
  // A hole left out of costing sits in no group.
  if (hole && !hole->IsIncluded()) return;
  PlaceFeatureInSetupGroups(hole, regroup);
}

void MachiningBody::PlacePatternMembers(mvmPatternedHoleInterface* pattern) {
  if (!pattern) return;
  std::vector<mvmHoleInterface*> members;
  pattern->GetHoles(members);
  // Each hole is placed by its own direction and its setups' own machines, so members of one
  // pattern can end up in different groups.
  for (mvmHoleInterface* hole : members) {
    if (!hole->IsIncluded()) continue;
    std::list<mvcSetupCostInterface*> setups;
    hole->GetSetups(setups);
    for (mvcSetupCostInterface* setup : setups) {
      const CString group = setup->GetGroupName();
      if (!group.IsEmpty())
        AddToSetupGroupByName(group, setup, true);
      else
        AssignSetupToGroup(setup, hole->GetDirection(), setup->GetMachineId(), false);
    }
  }
}

bool MachiningBody::IsCutPathResetSet() { return cutPathResetSet; }

void MachiningBody::AssignFeatureSetups(mvmFeatureInterface* feature) {
  if (!feature) return;
  const mvuVec3d direction = feature->GetDirection();
  std::list<mvcSetupCostInterface*> setups;
  feature->GetSetups(setups);
  for (mvcSetupCostInterface* setup : setups) {
    const int32_t machineId = setup->GetMachineId();
    // A machine id of 0 is skipped before the group name is looked at, so such a setup is not
    // placed even if it names a group.
    if (machineId == 0) continue;
    const CString group = setup->GetGroupName();
    if (!group.IsEmpty())
      AddToSetupGroupByName(group, setup, true);
    else
      AssignSetupToGroup(setup, direction, machineId, false);
  }
}

// Works on the second user-defined list by source name. A setup that names a group gets that group
// created if it does not exist, whereas AssignSetupCostsToGroups leaves such a setup out.
void MachiningBody::AssignOwnedSetups(const std::list<mvcSetupCostInterface*>& setups) {
  for (mvcSetupCostInterface* setup : setups) {
    if (!setup) continue;
    const CString group = setup->GetGroupName();
    if (!group.IsEmpty())
      AddToNamedGroupOrCreate(group, setup->GetSourceName(), setup);
    else
      AddToCustomGroupByKey(setup, setup->GetSourceName(), true);
  }
}

void MachiningBody::AssignCustomOperationSetups(const CustomOperationList& operations) {
  for (CustomOperationInterface* operation : operations)
    if (operation) AssignSetupCostsToGroups(operation->GetSetupCosts());
}

void MachiningBody::AssignSetupCostsToGroups(const SetupCostList& setups) {
  for (mvcSetupCostInterface* setup : setups) {
    if (!setup) continue;
    const CString group = setup->GetGroupName();
    // Without a group name the source name is the key, and a group of the first user-defined list
    // is found or made for it.
    if (group.IsEmpty()) {
      AddToCustomGroupByKey(setup, setup->GetSourceName(), false);
      continue;
    }
    // A named group must already exist in the first user-defined list; if it does not, the setup
    // is left ungrouped and no group is made.
    auto found = FindCustomSetupGroupByName(customSetupGroups.begin(), customSetupGroups.end(), group);
    if (found != customSetupGroups.end()) (*found)->AddSetup(setup, true);
  }
}

void MachiningBody::AssignSetupToGroup(mvcSetupCostInterface* setup, const mvuVec3d& direction, int32_t machineId,
                                       bool keepSeparate) {
  if (!setup) return;
  const bool cutting = SetupGroupsIsCutting(setup);
  // A setup that already has an automatic group keeps it, so running the assignment again neither
  // moves it nor adds it twice.
  for (mvmSetupGroup* group : setupGroups)
    if (group->Contains(setup)) return;
  const int32_t machine = SetupGroupsMachineKey(machineId);
  // The first group that accepts the setup wins. With keepSeparate, machine and direction are not
  // looked at: of two such setups on machines 5 and 8, the first opens a multi-machine group if
  // there is none and the second joins it.
  for (mvmSetupGroup* group : setupGroups) {
    const bool accepts =
        keepSeparate ? group->IsMultiMachine() : group->Fits(direction, machine, setup->IsTwoSided(), cutting);
    if (accepts) {
      group->AddSetup(setup, false);
      return;
    }
  }
  // A number is drawn only after every group has refused, so setups that join an existing group
  // leave no gaps in the numbering.
  const CString name = setupGroupNames.NextName(LoadEngineText(kSetupGroupsAutomaticText));
  mvmSetupGroup* group = keepSeparate
                             ? new mvmSetupGroup(name, mvuVec3d(0.0, 0.0, 0.0), -1, this, true, true, false, false)
                             : new mvmSetupGroup(name, direction, machine, this, true, false, cutting, setup->IsTwoSided());
  setupGroups.push_back(group);
  // False marks the setup as placed by rule, which lets the merge in RebuildSetupGroups move it to
  // another group.
  group->AddSetup(setup, false);
}

// ---- Groups by name and by key ----

void MachiningBody::AddToSetupGroupByName(const CString& name, mvcSetupCostInterface* setup, bool byUser) {
  if (!setup) return;
  // Automatic groups come before the second user-defined list, and case is ignored. If neither has
  // the name, the setup stays where it is; no group is created.
  auto automatic = FindSetupGroupByName(setupGroups.begin(), setupGroups.end(), name);
  if (automatic != setupGroups.end()) {
    (*automatic)->AddSetup(setup, byUser);
    return;
  }
  auto custom = FindCustomSetupGroupByName(customSetupGroups2.begin(), customSetupGroups2.end(), name);
  if (custom != customSetupGroups2.end()) (*custom)->AddSetup(setup, byUser);
}

void MachiningBody::AddToCustomGroupByName(const CString& name, mvcSetupCostInterface* setup, bool byUser) {
  if (!setup) return;
  auto found = FindCustomSetupGroupByName(customSetupGroups.begin(), customSetupGroups.end(), name);
  if (found != customSetupGroups.end()) (*found)->AddSetup(setup, byUser);
}

void MachiningBody::AddToNamedGroupOrCreate(const CString& name, const CString& key, mvcSetupCostInterface* setup) {
  if (!setup) return;
  // Here the user-defined groups are tried before the automatic ones, the reverse of
  // AddToSetupGroupByName.
  auto custom = FindCustomSetupGroupByName(customSetupGroups2.begin(), customSetupGroups2.end(), name);
  if (custom != customSetupGroups2.end()) {
    (*custom)->AddSetup(setup, true);
    return;
  }
  auto automatic = FindSetupGroupByName(setupGroups.begin(), setupGroups.end(), name);
  if (automatic != setupGroups.end()) {
    (*automatic)->AddSetup(setup, true);
    return;
  }
  // The key is stored with the new group so that later setups of the same source find it through
  // AddToCustomGroupByKey.
  auto* group = new mvmCustomSetupGroup(name, key, this);
  customSetupGroups2.push_back(group);
  group->AddSetup(setup, true);
}

void MachiningBody::AddToCustomGroupByKey(mvcSetupCostInterface* setup, const CString& key, bool secondList) {
  if (!setup) return;
  // Membership and key are checked in the chosen list only, so a setup held by a group of the
  // other list can still be added here.
  CustomSetupGroupList& list = secondList ? customSetupGroups2 : customSetupGroups;
  for (mvmCustomSetupGroup* group : list)
    if (group->Contains(setup)) return;
  for (mvmCustomSetupGroup* group : list) {
    if (group->MatchesKey(key)) {
      group->AddSetup(setup, false);
      return;
    }
  }
  // Groups of the second list take the same text as the automatic groups because both are looked
  // up together by name; one shared numbering keeps their new names distinct.
  const CString name =
      setupGroupNames.NextName(LoadEngineText(secondList ? kSetupGroupsAutomaticText : kSetupGroupsCustomText));
  auto* group = new mvmCustomSetupGroup(name, key, this);
  list.push_back(group);
  group->AddSetup(setup, false);
}

// Appends the copies to target, which is not cleared. Each clone is made for this body, which then
// has to free it; a clone that comes back null is left out.
void MachiningBody::CopySetupGroups(const SetupGroupList& source, SetupGroupList& target) {
  for (mvmSetupGroup* group : source)
    if (mvmSetupGroup* copy = group->Clone(this)) target.push_back(copy);
}

void MachiningBody::CopySetupGroups(const CustomSetupGroupList& source, CustomSetupGroupList& target) {
  for (mvmCustomSetupGroup* group : source)
    if (mvmCustomSetupGroup* copy = group->Clone(this)) target.push_back(copy);
}

// ---- Prune, complete and merge ----

void MachiningBody::RebuildSetupGroups() {
  // 1. Empty automatic groups go, except a turning side the user put a cost on.
  for (auto it = setupGroups.begin(); it != setupGroups.end();) {
    mvmSetupGroup* group = *it;
    if (group->IsEmpty() && group->IsAutomatic() && (!group->IsTurning() || !group->HasUserSetupCost())) {
      it = setupGroups.erase(it);
      Free(group);
    } else {
      ++it;
    }
  }

  // 2. Turned stock: each of the two sides has a group.
  bool lastOfSideEmpty[2] = {true, true};
  // The flags start as true, so a side without any group counts as ending empty. For other stock
  // they stay true, and an empty turning group spared in step 1 for its user cost also survives
  // step 3.
  if (stockType == 3) {
    bool sidePresent[2] = {false, false};
    // Each group of a side overwrites the flag, so the last one in the list decides. Side 0 with
    // an empty group followed by a filled one gives false, and step 3 drops the empty one; filled
    // followed by empty gives true, and step 3 keeps it.
    for (mvmSetupGroup* group : setupGroups) {
      const int32_t side = group->GetTurnSide();
      if (side != 0 && side != 1) continue;
      sidePresent[side] = true;
      lastOfSideEmpty[side] = group->IsEmpty();
    }
    // A missing side gets a new empty group at the end of the list. Its flag is still true from
    // the start, so step 3 does not remove it again.
    for (int32_t side = 0; side < 2; ++side) {
      if (sidePresent[side]) continue;
      const CString name = setupGroupNames.NextName(LoadEngineText(kSetupGroupsAutomaticText));
      auto* group = new mvmSetupGroup(name, mvuVec3d(0.0, 0.0, 0.0), -1, this, true, false, false, false);
      group->SetTurning(true);
      group->SetTurnSide(side);
      setupGroups.push_back(group);
    }
  }

  // 3. Of the empty groups only the first empty group of a side that ends empty stays, and user groups.
  bool sideKept[2] = {false, false};
  for (auto it = setupGroups.begin(); it != setupGroups.end();) {
    mvmSetupGroup* group = *it;
    bool keep = true;
    if (group->IsEmpty()) {
      // An empty turning group with a side other than 0 or 1 meets neither branch below and is
      // kept.
      const int32_t side = group->GetTurnSide();
      if (group->IsTurning() && (side == 0 || side == 1)) {
        keep = !sideKept[side] && lastOfSideEmpty[side];
        if (keep) {
          sideKept[side] = true;
          // The side that stays empty is set up on no machine: its setup is not charged.
          group->SetMachineId(0);
        }
      } else if (!group->IsTurning()) {
        keep = !group->IsAutomatic();
      }
    }
    if (keep) {
      ++it;
    } else {
      it = setupGroups.erase(it);
      Free(group);
    }
  }

  // 4. Merge. What the user put into a group by name keeps it apart: a group without such setups moves
  // into a later automatic group of its machine and direction, or takes in such a group.
  const auto hasUserSetups = [](const mvmSetupGroup* group) {
    // Asking for 1 collects the setups the user placed; a single one is enough to hold the group
    // in place.
    std::list<mvcSetupCostInterface*> named;
    group->CollectSetups(named, 1);
    return !named.empty();
  };
  const auto moveRuleSetups = [](mvmSetupGroup* from, mvmSetupGroup* to) {
    // The members are copied to a separate list first, so adding them to the other group does not
    // disturb a list being walked. ClearMembers then empties the old group before it is freed, and
    // the setups themselves live on.
    std::list<mvcSetupCostInterface*> setups;
    from->CollectSetups(setups, -1);
    for (mvcSetupCostInterface* setup : setups) to->AddSetup(setup, false);
    from->ClearMembers();
  };
  for (auto s = setupGroups.begin(); s != setupGroups.end();) {
    mvmSetupGroup* source = *s;
    const bool fixedInPlace =
        source->IsMultiMachine() && source->IsTurning() && source->IsCutGroup() && !source->IsAutomatic();
    bool sourceGone = false;
    if (!fixedInPlace && !source->IsMultiMachine()) {
      // Only later groups are looked at, since each earlier one has already been compared with
      // this one in its own turn.
      for (auto f = std::next(s); f != setupGroups.end();) {
        mvmSetupGroup* partner = *f;
        // If either group is direction-free, parallel directions are enough; otherwise they must
        // be equal.
        const bool agree = source->IsDirectionFree() || partner->IsDirectionFree()
                               ? source->GetDirection().IsParallel(partner->GetDirection())
                               : source->GetDirection() == partner->GetDirection();
        const bool isPartner = !partner->IsTurning() && !partner->IsCutGroup() && partner->IsAutomatic() &&
                               partner->GetMachineId() == source->GetMachineId() && agree;
        // Take A, B and C, automatic, neither turning nor cut groups and alike in machine and
        // direction, where only B holds a user's setup. A moves into B and is deleted. B then
        // stays as source and takes in C, because C has no user setup. If C had one too, B and C
        // would both remain.
        if (isPartner && !hasUserSetups(source)) {
          moveRuleSetups(source, partner);
          sourceGone = true;
          break;
        }
        if (isPartner && !hasUserSetups(partner)) {
          moveRuleSetups(partner, source);
          // The erased partner lies behind the source, so s stays valid and the search goes on
          // with the group after the partner. The source can take in several groups in one pass.
          f = setupGroups.erase(f);
          Free(partner);
          continue;
        }
        ++f;
      }
    }
    if (sourceGone) {
      // The source is erased only here, after the inner loop, so that the outer loop receives the
      // next valid position.
      s = setupGroups.erase(s);
      Free(source);
    } else {
      ++s;
    }
  }

  // 5. With every group gone, numbering starts again at 1.
  const bool anyAutomatic = std::any_of(setupGroups.begin(), setupGroups.end(),
                                        [](mvmSetupGroup* group) { return group->IsAutomatic(); });
  if (!anyAutomatic && customSetupGroups.empty() && customSetupGroups2.empty())
    setupGroupNames.Remove(LoadEngineText(kSetupGroupsAutomaticText));
}

// ---- Lookups by name ----

SetupGroupList::iterator MachiningBody::FindSetupGroupByName(SetupGroupList::iterator first,
                                                             SetupGroupList::iterator last, const CString& name) {
  // Ignores case and returns the given end position when nothing matches, so callers must compare
  // the result with the end of the same list.
  return std::find_if(first, last, [&](mvmSetupGroup* group) { return group->GetName().CompareNoCase(name) == 0; });
}

CustomSetupGroupList::iterator MachiningBody::FindCustomSetupGroupByName(CustomSetupGroupList::iterator first,
                                                                         CustomSetupGroupList::iterator last,
                                                                         const CString& name) {
  return std::find_if(first, last,
                      [&](mvmCustomSetupGroup* group) { return group->GetName().CompareNoCase(name) == 0; });
}

// Counts matches without regard to case, like the lookup by name, so "Setup 1" and "SETUP 1" count
// as two groups of one name.
size_t MachiningBody::CountSetupGroupsNamed(SetupGroupList::const_iterator first, SetupGroupList::const_iterator last,
                                            const CString& name) {
  return static_cast<size_t>(std::count_if(
      first, last, [&](const mvmSetupGroup* group) { return group->GetName().CompareNoCase(name) == 0; }));
}

size_t MachiningBody::CountCustomSetupGroupsNamed(CustomSetupGroupList::const_iterator first,
                                                  CustomSetupGroupList::const_iterator last, const CString& name) {
  return static_cast<size_t>(std::count_if(
      first, last, [&](const mvmCustomSetupGroup* group) { return group->GetName().CompareNoCase(name) == 0; }));
}

void MachiningBody::AppendSetupGroupNames(SetupGroupList::const_iterator first, SetupGroupList::const_iterator last,
                                          std::list<CString>& out) {
  for (; first != last; ++first) out.push_back((*first)->GetName());
}

void MachiningBody::AppendCustomSetupGroupNames(CustomSetupGroupList::const_iterator first,
                                                CustomSetupGroupList::const_iterator last, std::list<CString>& out) {
  for (; first != last; ++first) out.push_back((*first)->GetName());
}

// ---- Machines and the cost at another quantity ----

void MachiningBody::GetMachineIdsForOperationType(std::vector<int32_t>& out, const int32_t* types, size_t count) {
  if (!machiningTemplate || !types) return;
  // Machines are gathered here first and handed on only after reading has finished. If the
  // template throws halfway, out is left exactly as the caller passed it.
  std::vector<std::pair<int32_t, int32_t>> machines;  // id, operation type
  try {
    auto reader = machiningTemplate->GetMachines();
    while (reader) {
      // A null machine marks the end of the reader. A null reader skips the loop, and no ids are
      // added.
      std::unique_ptr<mvmMachineInfo> machine = reader->GetNext();
      if (!machine) break;
      machines.emplace_back(machine->id, machine->operation_type);
    }
  } catch (const TemplateErrorException&) {
    return;
  }
  // The ids follow the order of the requested types, then that of the template. Machines 4, 7 and
  // 9 of types 1, 2 and 1 with the request {2, 1} give 7, 4, 9. A type listed twice adds its
  // machines twice.
  for (size_t i = 0; i < count; ++i)
    for (const auto& [id, type] : machines)
      if (type == types[i]) out.push_back(id);
}

// Replaces the part of the cost that depends on quantity and keeps the rest. This needs the
// manufacturing cost to contain the group and custom setup costs summed below, because they are
// subtracted from it.
double MachiningBody::CostAtQuantity(int32_t quantity) {
  const double manufacturing = GetManufacturingCost();
  const double material = GetMaterialCost();
  double current = 0.0, atQuantity = 0.0;
  for (mvmSetupGroup* group : setupGroups) {
    current += group->GetSetupCost();
    atQuantity += group->GetCostForQuantity(quantity);
  }
  for (CustomOperationInterface* operation : customOperations) {
    if (!operation) continue;
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts()) {
      auto* custom = dynamic_cast<CustomSetupCost*>(setup);
      // A setup of another class enters neither sum, so its cost stays in the unchanged remainder.
      if (!custom) continue;
      current += custom->GetCost();
      atQuantity += custom->GetCostForQuantity(quantity);
    }
  }
  // With manufacturing 100, current setup costs 30, setup costs 12 at the new quantity and
  // material 20, the total is 12 + 70 + 20 = 102.
  const double total = atQuantity + (manufacturing - current) + material;
  if (!IsMarkUpApplied()) return total;
  const double percent = GetMarkUpPercent();
  // Type 0 puts the mark-up on the whole total, type 1 on the material alone, and other types add
  // none. For the total of 102 with material 20 and a returned value of 0.1, type 0 gives 112.2
  // and type 1 gives 104.
  switch (GetMarkUpType()) {
    case 0: return total + percent * total;
    case 1: return total + percent * material;
    default: return total;
  }
}

}  // namespace Weldment
