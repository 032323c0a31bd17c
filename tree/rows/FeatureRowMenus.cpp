#include "FeatureRowMenus.h"

namespace Weldment::Machining {

void MoveSetupsToGroup(MachiningBodyInterface* body, const std::list<mvcSetupCostInterface*>& setups,
                       const CString& name) {
  if (!body) return;
  for (mvcSetupCostInterface* setup : setups) {
    if (body->GetSetupGroupNameOf(setup).CompareNoCase(name) == 0) continue;
    body->RemoveFeatureFromSetupGroups(setup);
    body->AddFeatureToSetupGroup(name, setup, true);
  }
}

}  // namespace Weldment::Machining
