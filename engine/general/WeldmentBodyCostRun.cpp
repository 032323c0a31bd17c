// The weldment body's update and cost runs: setups of the features gathered into groups by machine and
// direction and merged, the groups, features, custom operations and template setups priced, the bar
// stock as material, markup and totals; the cancel path, the template rows in use and the setup-group
// operations of the tree and the pane.
#include <algorithm>
#include <vector>

#include "ConfigInterface.h"
#include "CostCustomOperation.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "EngineAccessors.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "MachiningUsedData.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "SetupCostInfo.h"
#include "TemplateErrorException.h"
#include "UnitSystemInterface.h"
#include "WeldmentBody.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmEndCutOperationCostInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmPatternedHoleInterface.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateSetupCost.h"
#include "mvmTemplateInfo.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Setup groups and the groups in weldmentCustomGroups both take their names from this text, while
// the general custom groups use the one below it.
constexpr uint32_t kWeldmentGroupText = 3092;
constexpr uint32_t kWeldmentGeneralGroupText = 3277;

// Machine operation types in order of preference, per machining category 1 to 7.
const std::vector<int32_t>& WeldmentMachineOrder(int32_t category) {
  // The index is the category from GetMachiningCategory, so slot 0 is a filler. Category 3, holes
  // with milling, reads orders[3] and prefers operation type 3, then 7, 2, 1, 6 and 5. A type
  // missing from a row is not selected for that category.
  static const std::vector<std::vector<int32_t>> orders = {
      {},
      {1, 3, 5, 7},
      {2, 3, 6, 7},
      {3, 7, 2, 1, 6, 5},
      {4, 6, 5, 7},
      {5, 7, 4, 1, 3, 6},
      {6, 7, 2, 3, 4, 5},
      {7, 3, 6, 5, 2, 1, 4},
  };
  static const std::vector<int32_t> none;
  // The range check matters because a body with no machinable features reports category 8, one
  // past the table; it gets the empty list and so no machines.
  return category >= 1 && category <= 7 ? orders[static_cast<size_t>(category)] : none;
}

template <class List>
double WeldmentSumCosts(const List& list) {
  double total = 0.0;
  for (auto* feature : list) total += feature->GetCost();
  return total;
}

template <class List>
double WeldmentSumTimes(const List& list) {
  double total = 0.0;
  for (auto* feature : list) total += feature->GetTime();
  return total;
}

template <class List>
void WeldmentRefreshAll(List& list) {
  for (auto* feature : list) feature->RefreshFromTemplate();
}

std::list<mvcSetupCostInterface*> WeldmentSetupsOf(const mvmFeatureInterface* feature) {
  std::list<mvcSetupCostInterface*> setups;
  feature->GetSetups(setups);
  return setups;
}

bool WeldmentIsCutSetup(const mvcSetupCostInterface* setup) {
  const auto type = static_cast<int32_t>(setup->GetType());
  return type == 6 || type == 18;
}

// std::unique drops only neighbouring duplicates, so the sort has to come first: {7, 3, 7} becomes
// {3, 7, 7} and then {3, 7}.
void WeldmentSortUnique(std::vector<int32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

// ---- Update run ----

void WeldmentBody::Recalculate(bool collectFeatures) {
  PartDoc* part = GetPartDoc();
  if (part) part->RecalculationStarted();
  if (collectFeatures) CollectFeatures();
  // A cancel is checked before any pricing starts. The early return skips the closing
  // CostsChanged, because EnterCancelPath decides for itself whether the part is notified.
  if (IsCancelled()) {
    EnterCancelPath();
    return;
  }
  CheckHoleLimit();
  CalculateCosts(true, true);
  RevalidateRules();
  ApplyRules();
  if (GetMachiningTemplate()) {
    // The template rules' fixed costs are charged after the totals, once each.
    double manufacturing = GetManufacturingCost();
    for (CostCustomOperation* item : GetFixedCostOperations()) manufacturing += item->GetCost();
    SetManufacturingCost(manufacturing);
    SetTotalCost(TotalWithMarkUp(manufacturing, GetMaterialCost()));
  }
  // The configuration is recalculated once this body's totals stand, and the part is told of the
  // change last.
  if (ConfigInterface* owner = GetConfiguration()) owner->Recalculate(false);
  if (part) part->CostsChanged();
}

// CalculateCosts and the fixed-cost step of Recalculate both get their total here, so the two
// results follow the same formula.
double WeldmentBody::TotalWithMarkUp(double manufacturing, double material) {
  return ComputeTotalCost(manufacturing, material, 0.0);
}

// Builds a bit mask: 1 for holes, 2 for milling, 4 for volume features with method 2. Volume
// features with method 1 or 0 count as holes or milling. A patterned hole beside a method 2 volume
// feature gives 1 + 4 = 5. An empty mask is returned as 8, for which WeldmentMachineOrder has no
// types.
int32_t WeldmentBody::GetMachiningCategory() {
  bool holes = !holeFeatures.empty() || !patternedHoles.empty();
  bool milling = !millingFeatures.empty();
  bool third = false;
  for (VolumeFeatureInterface* feature : volumeFeatures) {
    const int32_t kind = feature->GetMachiningMethod();
    holes = holes || kind == 1;
    milling = milling || kind == 0;
    third = third || kind == 2;
  }
  const int32_t category = (holes ? 1 : 0) + (milling ? 2 : 0) + (third ? 4 : 0);
  return category == 0 ? 8 : category;
}

// Rewrites the selected ids in order of preference. For category 1 the types are 1, 3, 5, 7, so
// template machines 10 (type 3), 11 (type 1), 12 (type 3) and 13 (type 2) give 11, 10, 12, and 13
// is left out. The template is used without a null check, so callers must have one, as
// CalculateCosts does.
void WeldmentBody::SelectMachines() {
  std::vector<int32_t>& ids = SelectedIds();
  ids.clear();
  const std::vector<int32_t>& order = WeldmentMachineOrder(GetMachiningCategory());
  if (order.empty()) return;
  std::vector<std::pair<int32_t, int32_t>> machines;  // id, operation type, in the template's order
  try {
    auto reader = GetMachiningTemplate()->GetMachines();
    while (reader) {
      std::unique_ptr<mvmMachineInfo> machine = reader->GetNext();
      if (!machine) break;
      machines.emplace_back(machine->id, machine->operation_type);
    }
  } catch (const TemplateErrorException&) {
    // The ids were cleared above and are filled only after the whole read, so a failing template
    // leaves the selection empty, not half filled.
    return;
  }
  // The type loop is the outer one so that preference decides first; machines of the same type
  // keep the template's order.
  for (int32_t type : order)
    for (const auto& [id, machineType] : machines)
      if (machineType == type) ids.push_back(id);
}

std::vector<int32_t>& WeldmentBody::GetRequiredMachines(std::vector<int32_t>& out, bool) {
  return GetSelectedIds(out, true);
}

// ---- Cost run ----

void WeldmentBody::CalculateCosts(bool refreshFromTemplate, bool regroupSetups) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  // Features drop and remake their setups as they recalculate: the groups let go of them all first and
  // take them again below.
  if (refreshFromTemplate || regroupSetups) {
    for (mvmSetupGroup* group : GetSetupGroupList()) group->ClearMembers();
    for (mvmCustomSetupGroup* group : weldmentCustomGroups) group->ClearMembers();
  }
  // The general part: custom operations, their setups and the general custom setup groups.
  GeneralBody::CalculateCosts(refreshFromTemplate);
  try {
    if (std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo())
      SetTemplateShopRate(info->shop_rate, info->override_shop_rate);
  } catch (const TemplateErrorException&) {
    // The shop rate of the last run stays.
  }
  GetStockMaterial()->Refresh();
  SelectMachines();
  // The refresh has to come before the grouping and the totals, since the features remake their
  // setups here and the groups must take the new ones.
  if (refreshFromTemplate) {
    WeldmentRefreshAll(libraryFeatures);
    WeldmentRefreshAll(millingFeatures);
    WeldmentRefreshAll(holeFeatures);
    for (mvmPatternedHoleInterface* pattern : patternedHoles) pattern->Recalculate();
    WeldmentRefreshAll(chamfers);
    WeldmentRefreshAll(fillets);
    WeldmentRefreshAll(volumeFeatures);
    WeldmentRefreshAll(otherFeatures);
    WeldmentRefreshAll(endCuts);
    // A row no longer always included takes its setup away.
    for (auto it = weldmentTemplateSetups.begin(); it != weldmentTemplateSetups.end();) {
      auto* templateSetup = dynamic_cast<mvmTemplateSetupCost*>(*it);
      // Template setups are updated with true, any other kind through the plain Update. A false
      // result means the setup has to go, and the iterator then moves on through erase.
      if (templateSetup ? templateSetup->Update(true) : (*it)->Update()) {
        ++it;
        continue;
      }
      // The groups hold plain pointers to setups, so the setup is taken out of them before the
      // factory destroys it.
      for (mvmCustomSetupGroup* group : weldmentCustomGroups) group->RemoveSetup(*it);
      mvmTemplateSetupFactory::Instance().Destroy(*it);
      it = weldmentTemplateSetups.erase(it);
    }
  }
  if (regroupSetups) {
    // Groups emptied at the start of the run are still in the list, so a setup can return to a
    // group that fits it and the group keeps its name. The merge comes second because it needs the
    // final members to see which groups stayed empty.
    AssignSetupsToGroups();
    MergeSetupGroups();
  }
  SyncStockUnits();
  const double material = stock.GetMaterialCost(GetStockMaterial()->GetCost());
  const double manufacturing = ManufacturingTotal();
  SetManufacturingCost(manufacturing);
  const double total = TotalWithMarkUp(manufacturing, material);
  const double carried = TakeCarriedTotalCost();
  // This must run before SetTotalCost, or the old total would be lost. A carried total above zero
  // is preferred. With nothing carried, a stored total of 120 and a new one of 135, the previous
  // total becomes 120.
  SetPreviousTotal(carried > 0.0 ? carried : GetTotalCost(false, nullptr));
  SetTotalCost(total);
  SetSetupTime(SetupTimeSum());
}

// A setup on machine 0 has no machine and joins no group. One that already carries a group name
// goes back to the group of that name; the rest are placed by machine and the feature's direction.
void WeldmentBody::GroupFeatureSetups(mvmFeatureInterface* feature) {
  for (mvcSetupCostInterface* setup : WeldmentSetupsOf(feature)) {
    if (!setup || setup->GetMachineId() == 0) continue;
    if (!setup->GetGroupName().IsEmpty()) {
      AddToSetupGroup(setup->GetGroupName(), setup, true);
    } else {
      GroupByMachineAndDirection(setup, feature->GetDirection());
    }
  }
}

// Setups of library and other features are not handled here; they reach the custom groups later,
// through FillCustomSetupGroups. The order of the loops matters, because the first setup placed in
// a new group fixes its machine and direction for those that follow.
void WeldmentBody::AssignSetupsToGroups() {
  for (auto* feature : millingFeatures) GroupFeatureSetups(feature);
  for (auto* feature : holeFeatures) GroupFeatureSetups(feature);
  std::vector<mvmHoleInterface*> members;
  for (mvmPatternedHoleInterface* pattern : patternedHoles) {
    pattern->GetHoles(members);
    for (mvmHoleInterface* hole : members) GroupFeatureSetups(hole);
  }
  for (auto* feature : chamfers) GroupFeatureSetups(feature);
  for (auto* feature : fillets) GroupFeatureSetups(feature);
  // Volume features without a group name share one multi-machine group and are not split by
  // machine and direction.
  for (auto* feature : volumeFeatures) {
    for (mvcSetupCostInterface* setup : WeldmentSetupsOf(feature)) {
      if (!setup || setup->GetMachineId() == 0) continue;
      if (!setup->GetGroupName().IsEmpty()) {
        AddToSetupGroup(setup->GetGroupName(), setup, true);
      } else {
        GroupInMultiMachine(setup);
      }
    }
  }
  for (auto* feature : endCuts) GroupFeatureSetups(feature);
}

void WeldmentBody::GroupByMachineAndDirection(mvcSetupCostInterface* setup, const mvuVec3d& direction) {
  SetupGroupList& groups = GetSetupGroupList();
  // A setup that some group already holds is left there, so grouping it again does not charge it
  // twice.
  if (std::any_of(groups.begin(), groups.end(), [&](mvmSetupGroup* g) { return g->Contains(setup); })) return;
  const bool cut = WeldmentIsCutSetup(setup);
  const int32_t machine = setup->GetMachineId();
  // The first group that fits wins. If none does, a new group takes its machine, direction, cut
  // state and two-sidedness from this setup, and later setups are tested against those values.
  for (mvmSetupGroup* group : groups) {
    if (group->Fits(direction, machine, setup->IsTwoSided(), cut)) {
      group->AddSetup(setup, false);
      return;
    }
  }
  auto* group = new mvmSetupGroup(NameGenerator().NextName(LoadEngineText(kWeldmentGroupText)), direction, machine,
                                  this, true, false, cut, setup->IsTwoSided());
  groups.push_back(group);
  group->AddSetup(setup, false);
}

void WeldmentBody::GroupInMultiMachine(mvcSetupCostInterface* setup) {
  SetupGroupList& groups = GetSetupGroupList();
  if (std::any_of(groups.begin(), groups.end(), [&](mvmSetupGroup* g) { return g->Contains(setup); })) return;
  for (mvmSetupGroup* group : groups) {
    if (group->IsMultiMachine()) {
      group->AddSetup(setup, false);
      return;
    }
  }
  // The shared group has no machine or direction of its own, hence -1 and the zero vector; later
  // setups find it through IsMultiMachine.
  auto* group = new mvmSetupGroup(NameGenerator().NextName(LoadEngineText(kWeldmentGroupText)),
                                  mvuVec3d(0.0, 0.0, 0.0), -1, this, true, true, false, false);
  groups.push_back(group);
  group->AddSetup(setup, false);
}

void WeldmentBody::MergeSetupGroups() {
  SetupGroupList& groups = GetSetupGroupList();
  // Automatic groups that received nothing in this run are deleted. An empty group that is not
  // automatic stays.
  for (auto it = groups.begin(); it != groups.end();) {
    if ((*it)->IsEmpty() && (*it)->IsAutomatic()) {
      delete *it;
      it = groups.erase(it);
    } else {
      ++it;
    }
  }
  // Setups returned by mode 1 pin their group: it may take in the members of another group but is
  // not dissolved itself.
  const auto hasNamed = [](const mvmSetupGroup* group) {
    std::list<mvcSetupCostInterface*> named;
    group->CollectSetups(named, 1);
    return !named.empty();
  };
  // Collecting into a separate list first keeps the loop independent of changes made by AddSetup.
  // The source still lists the moved setups afterwards, so both callers delete it straight away.
  const auto moveAll = [](mvmSetupGroup* from, mvmSetupGroup* to) {
    std::list<mvcSetupCostInterface*> setups;
    from->CollectSetups(setups, 0);
    for (mvcSetupCostInterface* setup : setups) to->AddSetup(setup, false);
  };
  for (auto g = groups.begin(); g != groups.end();) {
    mvmSetupGroup* group = *g;
    const bool fixed = group->IsMultiMachine() && group->IsTurning() && group->IsCutGroup() && !group->IsAutomatic();
    bool groupGone = false;
    if (!fixed && !group->IsMultiMachine()) {
      // Each group is compared only with those after it, so no pair is looked at twice.
      // Multi-machine groups do not start a comparison.
      for (auto h = std::next(g); h != groups.end();) {
        mvmSetupGroup* other = *h;
        const bool partner = !other->IsTurning() && !other->IsCutGroup() && other->IsAutomatic() &&
                             other->Fits(group->GetDirection(), group->GetMachineId(), group->IsDirectionFree(), false);
        // The earlier group is dissolved into the later one where possible; only if the earlier is
        // pinned does the later one give way. Three matching groups A, B, C without pinned setups
        // end as C alone: A moves into B, then B into C. If both of a pair are pinned, they stay
        // apart.
        if (partner && !hasNamed(group)) {
          moveAll(group, other);
          groupGone = true;
          break;
        }
        if (partner && !hasNamed(other)) {
          moveAll(other, group);
          delete other;
          h = groups.erase(h);
          continue;
        }
        ++h;
      }
    }
    if (groupGone) {
      // The group is deleted only after the inner loop has ended, since that loop reads its
      // direction and machine for each candidate.
      delete group;
      g = groups.erase(g);
    } else {
      ++g;
    }
  }
  // The name text is given up only when no group is left in any of the three lists, since setup
  // groups and weldment custom groups draw names from it together.
  if (groups.empty() && GetCustomSetupGroupList().empty() && weldmentCustomGroups.empty())
    NameGenerator().Remove(LoadEngineText(kWeldmentGroupText));
}

// ---- Custom setup groups ----

void WeldmentBody::AddToCustomGroupByKey(mvcSetupCostInterface* setup, const CString& key, bool weldmentList) {
  // Setups with the same key share a group: two with key A and one with key B give two groups. The
  // check for a setup already placed covers only the chosen list.
  CustomSetupGroupList& list = weldmentList ? weldmentCustomGroups : GetCustomSetupGroupList();
  if (std::any_of(list.begin(), list.end(), [&](mvmCustomSetupGroup* g) { return g->Contains(setup); })) return;
  for (mvmCustomSetupGroup* group : list) {
    if (group->MatchesKey(key)) {
      group->AddSetup(setup, false);
      return;
    }
  }
  const CString name =
      NameGenerator().NextName(LoadEngineText(weldmentList ? kWeldmentGroupText : kWeldmentGeneralGroupText));
  auto* group = new mvmCustomSetupGroup(name, key, this);
  list.push_back(group);
  group->AddSetup(setup, false);
}

// Weldment custom groups are searched before setup groups, so they win if both have the name.
// Unlike AddToSetupGroup, an unknown name creates a custom group, so the setup does not go
// ungrouped.
void WeldmentBody::AddToCustomGroupByName(const CString& groupName, mvcSetupCostInterface* setup, const CString& key) {
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) {
    if (group->GetName() == groupName) {
      group->AddSetup(setup, true);
      return;
    }
  }
  for (mvmSetupGroup* group : GetSetupGroupList()) {
    if (group->GetName() == groupName) {
      group->AddSetup(setup, true);
      return;
    }
  }
  auto* group = new mvmCustomSetupGroup(groupName, key, this);
  weldmentCustomGroups.push_back(group);
  group->AddSetup(setup, true);
}

// The source name serves as key, so setups from the same source are gathered together.
// ManufacturingTotal calls this in each cost run, after the groups were emptied.
void WeldmentBody::FillCustomSetupGroups() {
  const auto weldmentSetups = [this](mvmFeatureInterface* feature) {
    for (mvcSetupCostInterface* setup : WeldmentSetupsOf(feature)) {
      if (!setup) continue;
      if (!setup->GetGroupName().IsEmpty()) {
        AddToCustomGroupByName(setup->GetGroupName(), setup, setup->GetSourceName());
      } else {
        AddToCustomGroupByKey(setup, setup->GetSourceName(), true);
      }
    }
  };
  for (auto* feature : otherFeatures) weldmentSetups(feature);
  for (auto* feature : libraryFeatures) weldmentSetups(feature);
  for (auto* feature : fillets) weldmentSetups(feature);
  // The template's always-included setups are charged through these groups too; left out of every
  // group they counted in the setup time but never in the cost.
  for (mvcSetupCostInterface* setup : weldmentTemplateSetups) {
    if (!setup->GetGroupName().IsEmpty()) {
      AddToCustomGroupByName(setup->GetGroupName(), setup, setup->GetSourceName());
    } else {
      AddToCustomGroupByKey(setup, setup->GetSourceName(), true);
    }
  }
}

// ---- Totals ----

double WeldmentBody::ManufacturingTotal() {
  double total = 0.0;
  for (CustomOperationInterface* operation : GetCustomOperations()) total += operation->GetCost();
  for (mvmSetupGroup* group : GetSetupGroupList()) {
    // Update comes before the cost getters, so the sums reflect the members assigned in this run.
    group->Update(0);
    total += group->GetSetupCost() + group->GetHandlingCost();
  }
  // The weldment custom groups must be filled before the loop below, which deletes those without
  // members.
  FillCustomSetupGroups();
  // The general custom groups were filled and priced by the general part of the run.
  for (mvmCustomSetupGroup* group : GetCustomSetupGroupList()) total += group->GetSetupCost() + group->GetHandlingCost();
  for (auto it = weldmentCustomGroups.begin(); it != weldmentCustomGroups.end();) {
    std::list<mvcSetupCostInterface*> members;
    (*it)->CollectSetups(members, 0);
    // A group left empty since the start of the run is dropped here, as MergeSetupGroups does for
    // automatic setup groups.
    if (members.empty()) {
      delete *it;
      it = weldmentCustomGroups.erase(it);
      continue;
    }
    (*it)->Update();
    total += (*it)->GetSetupCost() + (*it)->GetHandlingCost();
    ++it;
  }
  total += WeldmentSumCosts(patternedHoles) + WeldmentSumCosts(holeFeatures) + WeldmentSumCosts(millingFeatures) + WeldmentSumCosts(libraryFeatures) +
           WeldmentSumCosts(chamfers) + WeldmentSumCosts(fillets) + WeldmentSumCosts(volumeFeatures) +
           WeldmentSumCosts(endCuts);
  return total;
}

double WeldmentBody::SetupTimeSum() {
  double minutes = WeldmentSumTimes(holeFeatures) + WeldmentSumTimes(chamfers) + WeldmentSumTimes(millingFeatures) +
                   WeldmentSumTimes(patternedHoles);
  for (mvmSetupGroup* group : GetSetupGroupList()) minutes += group->GetSetupTime() + group->GetHandlingTime();
  // Custom groups add only their handling time. The template setups they hold are added one by one
  // below, so adding the groups' setup time as well would count those twice.
  for (mvmCustomSetupGroup* group : GetCustomSetupGroupList()) minutes += group->GetHandlingTime();
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) minutes += group->GetHandlingTime();
  for (mvcSetupCostInterface* setup : GetTemplateSetupList()) minutes += setup->GetTime();
  for (mvcSetupCostInterface* setup : weldmentTemplateSetups) minutes += setup->GetTime();
  for (mvcSetupCostInterface* setup : GetLocalSetupList()) minutes += setup->GetTime();
  minutes += WeldmentSumTimes(volumeFeatures) + WeldmentSumTimes(fillets) + WeldmentSumTimes(endCuts);
  return minutes;
}

// ---- Reset, host update, cancel ----

void WeldmentBody::ResetToTemplateDefaults(int32_t flags) {
  GeneralBody::ResetToTemplateDefaults(flags);
  for (auto* f : libraryFeatures) f->Reset(flags);
  for (auto* f : holeFeatures) f->Reset(flags);
  for (auto* f : patternedHoles) f->Reset(flags);
  for (auto* f : chamfers) f->Reset(flags);
  for (auto* f : millingFeatures) f->Reset(flags);
  for (auto* f : fillets) f->Reset(flags);
  for (auto* f : otherFeatures) f->Reset(flags);
  for (auto* f : endCuts) f->Reset(flags);
  if (featureManager) {
    featureManager->Clear();
    featureManager->SetCurrentEntry(nullptr);
  }
  RevertAllConvertedHoles();
  appliedHoleLimit = 0.0;
}

// Can be called repeatedly: a row whose id matches the source id of a held setup is skipped. With
// rows 4 and 9 always included and 4 already held, only 9 is created.
void WeldmentBody::AddAlwaysIncludedTemplateSetups() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  try {
    auto rows = machiningTemplate->GetSetupCosts();
    while (rows) {
      std::unique_ptr<SetupCostInfo> row = rows->GetNext();
      if (!row) break;
      if (!row->always_include) continue;
      const bool held = std::any_of(weldmentTemplateSetups.begin(), weldmentTemplateSetups.end(),
                                    [&](mvcSetupCostInterface* setup) { return setup->GetSourceId() == row->id; });
      if (held) continue;
      // The factory may return null for a row; nothing is added then, which keeps null pointers
      // out of the list.
      if (mvcSetupCostInterface* setup =
              mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, row->id, this))
        weldmentTemplateSetups.push_back(setup);
    }
  } catch (const TemplateErrorException&) {
    // The setups made so far stay.
  }
  ApplyTemplateNumberFormat();
}

// Returns false only when there is no host body after the general update. A cancelled update still
// returns true, after its groups and features have been cleared away.
bool WeldmentBody::UpdateFromHost(bool mergeTemplateOperations) {
  PartDoc* part = GetPartDoc();
  if (part && part->IsComponentPart() && !IsReadyForCosting()) ApplyCostingDefaults();
  GeneralBody::UpdateFromHost(mergeTemplateOperations);
  if (!GetHostBody()) return false;
  if (mergeTemplateOperations) AddAlwaysIncludedTemplateSetups();
  ChooseTemplateOnLoad(mergeTemplateOperations);
  if (IsCancelled()) {
    EnterCancelPath();
    return true;
  }
  Recalculate(true);
  return true;
}

void WeldmentBody::ChooseTemplateOnLoad(bool fromHost) {
  GetHostBody();
  const CString stored = GetTemplatePath();
  // An empty path or a template that cannot be set leads to the fallback, the first file the
  // project lists. With no project or no files, the current template stays as it is.
  if (!stored.IsEmpty() && SetTemplate(stored, false)) {
    if (!IsMaterialValid()) ApplyDefaultMaterial();
  } else {
    std::list<CString> files;
    if (WeldmentPrj* project = PeekWeldmentPrj()) project->GetTemplateFiles(u"mrvctm", files);
    if (!files.empty()) SetTemplate(files.front(), false);
  }
  const bool changed = RefreshHostBodyStamp();
  // An unchanged body outside a host update gets the light refresh. A host update forces the full
  // one even when the body is unchanged, but the raw stock is rebuilt only on a real change.
  if (!changed && !fromHost) {
    RefreshStructure(false);
    return;
  }
  // The member's raw stock follows a changed body.
  if (changed) preview.GetManager().BuildBody();
  RefreshStructure(true);
}

// Tears down in order of dependence: groups first, since they point at setups, then the template
// setups through their factory, then the features. Each list is cleared right after its items are
// deleted, so no dangling pointers stay behind.
void WeldmentBody::EnterCancelPath() {
  PartDoc* part = GetPartDoc();
  if (part) part->GetGeometricWrapper().ForgetBody(this);
  for (mvmSetupGroup* group : GetSetupGroupList()) delete group;
  GetSetupGroupList().clear();
  for (mvmCustomSetupGroup* group : GetCustomSetupGroupList()) delete group;
  GetCustomSetupGroupList().clear();
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) delete group;
  weldmentCustomGroups.clear();
  for (mvcSetupCostInterface* setup : GetTemplateSetupList()) mvmTemplateSetupFactory::Instance().Destroy(setup);
  GetTemplateSetupList().clear();
  for (mvcSetupCostInterface* setup : weldmentTemplateSetups) mvmTemplateSetupFactory::Instance().Destroy(setup);
  weldmentTemplateSetups.clear();
  DestroyAllFeatures();
  if (featureManager) featureManager->SetCurrentEntry(nullptr);
  // A component part is not notified from here. For other parts, the project's data is marked as
  // not loaded if no configuration cost exists, and then the change is announced.
  if (!part || part->IsComponentPart()) return;
  if (!part->HasConfigurationCost()) {
    if (WeldmentPrj* project = PeekWeldmentPrj()) project->SetDataLoaded(false);
  }
  part->CostsChanged();
}

// ---- Template rows in use ----

void WeldmentBody::FillUsedTemplateRows(MachiningUsedData& usage) {
  // The general part fills the record first; the lists below are then cleared and rebuilt from
  // this body's own features, so its entries in them do not survive.
  GeneralBody::FillUsedTemplateRows(usage);
  usage.material_id = GetStockMaterial()->GetMaterialId();
  // An end cut's row is the one of its machine for the body's material; without it the reduced copy
  // would lose the end-cut machines.
  usage.end_cut_operation_cost_ids.clear();
  if (std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate()) {
    for (mvmEndCutFeatureInterface* cut : endCuts) {
      const int32_t machine = cut->GetEndCutMachineId();
      // Machine 0 means the cut has no machine, so there is no row to ask for.
      if (machine == 0) continue;
      // The try block sits inside the loop, so one failing row does not stop the remaining cuts
      // from being recorded.
      try {
        if (std::unique_ptr<mvmEndCutOperationCostInfo> row =
                machiningTemplate->GetEndCutOperationCost(machine, usage.material_id))
          usage.end_cut_operation_cost_ids.push_back(row->id);
      } catch (const TemplateErrorException&) {
        // A row the template cannot answer for is not kept.
      }
    }
  }
  WeldmentSortUnique(usage.end_cut_operation_cost_ids);
  usage.mill_operation_cost_ids.clear();
  for (mvmMillingFeatInterface* feature : millingFeatures) feature->GetTemplateRowIds(usage.mill_operation_cost_ids);
  for (mvmChamferInterface* chamfer : chamfers)
    if (const int32_t id = chamfer->GetMillCostRowId(); id != 0) usage.mill_operation_cost_ids.push_back(id);
  for (mvmFilletInterface* fillet : fillets) fillet->GetTemplateRowIds(usage.mill_operation_cost_ids);
  WeldmentSortUnique(usage.mill_operation_cost_ids);
  usage.drill_operation_cost_ids.clear();
  for (mvmHoleInterface* item : holeFeatures) {
    auto* hole = dynamic_cast<mvmHoleFeature*>(item);
    // Row ids are read through mvmHoleFeature, so a hole of another type adds none. Id 0 stands
    // for no row and is left out for the drill and counter rows.
    if (!hole) continue;
    int32_t drill = 0, counter = 0;
    hole->GetDrillRowId(drill);
    hole->GetCounterRowId(counter);
    for (int32_t id : {drill, counter}) {
      if (id != 0) usage.drill_operation_cost_ids.push_back(id);
    }
    std::vector<int32_t> further;
    hole->GetAdditionalRowIds(further);
    usage.drill_operation_cost_ids.insert(usage.drill_operation_cost_ids.end(), further.begin(), further.end());
  }
  WeldmentSortUnique(usage.drill_operation_cost_ids);
  usage.setup_ids.clear();
  // Both setup lists feed the same id list; a row used in both is kept once by the sort below.
  for (const SetupCostList* list : {&weldmentTemplateSetups, &GetTemplateSetupList()})
    for (mvcSetupCostInterface* setup : *list)
      if (setup->GetSourceId() != 0) usage.setup_ids.push_back(setup->GetSourceId());
  WeldmentSortUnique(usage.setup_ids);
  usage.library_feature_ids.clear();
  for (mvmLibFeatInterface* feature : libraryFeatures)
    if (const int32_t id = feature->GetTemplateRowId(); id != 0) usage.library_feature_ids.push_back(id);
  WeldmentSortUnique(usage.library_feature_ids);
}

// ---- Setup groups of the tree and the pane ----

mvmSetupGroup* WeldmentBody::CreateSetupGroup(int32_t machineId, const mvuVec3d& direction, bool cutGroup) {
  auto* group = new mvmSetupGroup(NameGenerator().NextName(LoadEngineText(kWeldmentGroupText)), direction, machineId,
                                  this, machineId != 0, false, cutGroup, false);
  GetSetupGroupList().push_back(group);
  return group;
}

// Setup groups are searched first, then weldment custom groups. An unknown name changes nothing
// and creates no group.
void WeldmentBody::AddToSetupGroup(const CString& groupName, mvcSetupCostInterface* setup, bool byUser) {
  if (!setup) return;
  for (mvmSetupGroup* group : GetSetupGroupList()) {
    if (group->GetName() == groupName) {
      group->AddSetup(setup, byUser);
      return;
    }
  }
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) {
    if (group->GetName() == groupName) {
      group->AddSetup(setup, byUser);
      return;
    }
  }
}

// Names are appended to what the list already holds. The general custom groups are not included.
void WeldmentBody::CollectSetupGroupNames(std::list<CString>& names) {
  for (mvmSetupGroup* group : GetSetupGroupList()) names.push_back(group->GetName());
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) names.push_back(group->GetName());
}

void WeldmentBody::GetOtherGroupNames(const mvcSetupCostInterface* setup, std::list<CString>& names) {
  CString own;
  for (mvmSetupGroup* group : GetSetupGroupList())
    if (group->Contains(setup)) own = group->GetName();
  for (mvmCustomSetupGroup* group : weldmentCustomGroups)
    if (group->Contains(setup)) own = group->GetName();
  // A setup in none of these groups leaves the list as it came, without the names of the existing
  // groups.
  if (own.IsEmpty()) return;
  CollectSetupGroupNames(names);
  auto found = std::find(names.begin(), names.end(), own);
  if (found != names.end()) names.erase(found);
}

void WeldmentBody::MoveToNewSetupGroup(mvcSetupCostInterface* setup) {
  if (!setup) return;
  mvmSetupGroup* group = CreateSetupGroup(-1, mvuVec3d(0.0, 0.0, 0.0), static_cast<int32_t>(setup->GetType()) == 18);
  // The setup must leave its old setup group before it is added to the new one. The new group is
  // already in this list, so removing afterwards would take the setup out of it again.
  for (mvmSetupGroup* other : GetSetupGroupList()) other->RemoveSetup(setup);
  AddToSetupGroup(group->GetName(), setup, true);
}

}  // namespace Weldment
