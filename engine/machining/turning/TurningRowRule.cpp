// Turning row rules of a template.
#include "TurningRowRule.h"

#include "mvmTurningOperations.h"

namespace Weldment {

bool ApplyTurningRowRule(mvmTurningOperationBase& /*operation*/, double /*size*/,
                         const std::vector<int32_t>& /*machines*/, std::unique_ptr<mvmTurnMachineCostInfo>& /*row*/) {
  return false;
}

}  // namespace Weldment
