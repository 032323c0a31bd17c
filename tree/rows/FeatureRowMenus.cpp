// The sub-menus every machined feature row offers the same way.
#include "FeatureRowMenus.h"

#include "RowSupport.h"

namespace Weldment::Machining {

// Regroups setups between a body's setup groups and shapes machine lists for the row menus; a
// feature's move gathers its setups, passes them to the group move and recalculates the body at
// most once, after the last setup.
void MoveSetupsToGroup(MachiningBodyInterface* body, const std::list<mvcSetupCostInterface*>& setups,
                       const CString& name) {
  if (!body) return;
  for (mvcSetupCostInterface* setup : setups) {
    if (body->GetSetupGroupNameOf(setup).CompareNoCase(name) == 0) continue;
    body->RemoveFeatureFromSetupGroups(setup);
    body->AddFeatureToSetupGroup(name, setup, true);
  }
}

std::vector<std::pair<int, CString>> MachineChoices(const std::vector<std::pair<int32_t, CString>>& machines) {
  return {machines.begin(), machines.end()};
}

int32_t SingleMachineId(const std::vector<int32_t>& ids) { return ids.size() == 1 ? ids.front() : 0; }

void MoveFeatureToSetupGroup(mvmFeatureInterface* feature, const CString& name, bool recalculate) {
  MachiningBodyInterface* body = feature ? feature->GetBody() : nullptr;
  if (!body) return;
  std::list<mvcSetupCostInterface*> members;
  feature->GetSetups(members);
  MoveSetupsToGroup(body, members, name);
  // A feature without setups skips this, while one whose setups already stand in the group is
  // still recalculated.
  if (recalculate && !members.empty()) mrv::tree::rows::RecalculateAndTell(body, true);
}

}  // namespace Weldment::Machining
