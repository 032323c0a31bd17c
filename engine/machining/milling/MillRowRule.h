// The template's rules that choose a milling pass's cost row by the feature's tool diameter: structure 4
// for roughing passes, 6 for semi-finishing and finishing ones. A rule that finds no row leaves the
// ordinary search to the pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Weldment {

class MachiningTemplateInterface;
class mvmMillOperation;

// True when the single rule of the pass's structure chose a row; the pass then holds it (row, values,
// costRowId, valid) and the feature has been given the row's machine. `machiningTemplate` is the pass's
// (its body's), `machines` the candidates of the pass's search.
bool ApplyMillRule(mvmMillOperation& operation, const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                   const std::vector<int32_t>& machines);

}  // namespace Weldment
