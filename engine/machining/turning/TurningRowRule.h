// The template's rules that choose a turning pass's cost row by the feature's size: structure 5 for
// roughing passes, 6 for semi-finishing and finishing ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mvmTurnMachineCostInfo.h"

namespace Weldment {

class mvmTurningOperationBase;

// True, with the chosen row in `row`, when a rule of the pass's structure picked a row for a feature of
// `size` (template units) among `machines`; false, row untouched, otherwise.
bool ApplyTurningRowRule(mvmTurningOperationBase& operation, double size, const std::vector<int32_t>& machines,
                         std::unique_ptr<mvmTurnMachineCostInfo>& row);

}  // namespace Weldment
