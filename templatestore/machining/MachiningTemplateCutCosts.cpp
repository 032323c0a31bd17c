// Machining template: Cut operation costs.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

void MachiningTemplate::SetCutOperationCost(mvmCutMachineCostInfo&) { NotBuilt("SetCutOperationCost"); }
void MachiningTemplate::DeleteCutOperationCost(int32_t) { NotBuilt("DeleteCutOperationCost"); }
mvmReader<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCostTable(int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetCutOperationCostTable"); }
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::FindCutOperationCostNearestThickness(int32_t, double) { NotBuilt("FindCutOperationCostNearestThickness"); }
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCostById(int32_t, int32_t) { NotBuilt("GetCutOperationCostById"); }
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCost(int32_t, int32_t, int32_t) { NotBuilt("GetCutOperationCost"); }
bool MachiningTemplate::CutOperationCostRowExists(int32_t, int32_t, int32_t, int32_t) { NotBuilt("CutOperationCostRowExists"); }
bool MachiningTemplate::MaterialHasCutOperationCosts(int32_t) { NotBuilt("MaterialHasCutOperationCosts"); }

}  // namespace Weldment
