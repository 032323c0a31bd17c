// The rows of an assembly configuration that both the assembly reports print and the assembly baseline
// keeps: its custom operations, its assembly operations, its setups and its weld and fillet beads. Each
// appends to the lists it is given.
#pragma once

#include <vector>

#include "BaselineRows.h"

namespace Weldment {

class AssemblyConfigInterface;

// Custom operations of kinds 0 to 9 costing more than 0, in list order: the count of faces, edges or
// strokes (1 for the kinds without one, -1 for weight and time), the weight or minutes as the amount
// (-1 where the kind has none).
void CollectAssemblyCustomOperationRows(AssemblyConfigInterface& configuration, std::vector<NamedCostRecord>& rows);
// Assembly operations (kind 10) costing more than 0: count 1, no amount.
void CollectAssemblyOperationRows(AssemblyConfigInterface& configuration, std::vector<NamedCostRecord>& rows);
// The setups of the custom operations, then the distinct weld setups, each once however many beads share
// it: name, cost and 0.
void CollectAssemblySetupCostRows(AssemblyConfigInterface& configuration, std::vector<BaselineValueItem>& rows);
// Weld beads (lengths) and fillet beads (volumes) in inches and cubic inches for inch-based templates,
// millimetres and cubic millimetres for metric ones; without template units the lengths are 0 and the
// volumes 0 too, so that no figure of another unit is shown under the template's unit.
void CollectAssemblyWeldBeadRows(AssemblyConfigInterface& configuration, std::vector<BaselineWeldBeadItem>& weldBeads,
                                 std::vector<BaselineWeldBeadItem>& filletBeads);

}  // namespace Weldment
