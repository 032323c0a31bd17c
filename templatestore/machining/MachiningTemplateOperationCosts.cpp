// Machining template: Mill, drill and turn cost rows.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

void MachiningTemplate::SetMillOperationCost(mvmMillMachineCostInfo&) { NotBuilt("SetMillOperationCost"); }
void MachiningTemplate::DeleteMillOperationCost(int32_t) { NotBuilt("DeleteMillOperationCost"); }
void MachiningTemplate::SetDrillOperationCost(mvmDrillMachineCostInfo&) { NotBuilt("SetDrillOperationCost"); }
void MachiningTemplate::DeleteDrillOperationCost(int32_t) { NotBuilt("DeleteDrillOperationCost"); }
void MachiningTemplate::SetTurnOperationCost(mvmTurnMachineCostInfo&) { NotBuilt("SetTurnOperationCost"); }
void MachiningTemplate::DeleteTurnOperationCost(int32_t) { NotBuilt("DeleteTurnOperationCost"); }
mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillOperationCostTable(int32_t, int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetMillOperationCostTable"); }
mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillOperationCostTable(int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetDrillOperationCostTable"); }
mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnOperationCostTable(int32_t, int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetTurnOperationCostTable"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostByIdAndMaterial(int32_t, int32_t) { NotBuilt("GetMillCostByIdAndMaterial"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostById(int32_t) { NotBuilt("GetMillCostById"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostByIdAndMaterial(int32_t, int32_t) { NotBuilt("GetDrillCostByIdAndMaterial"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostById(int32_t) { NotBuilt("GetDrillCostById"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostByIdAndMaterial(int32_t, int32_t) { NotBuilt("GetTurnCostByIdAndMaterial"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostById(int32_t) { NotBuilt("GetTurnCostById"); }
bool MachiningTemplate::MillOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double) { NotBuilt("MillOperationCostRowExists"); }
bool MachiningTemplate::MillOperationCostRowExists2(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double, double) { NotBuilt("MillOperationCostRowExists2"); }
bool MachiningTemplate::DrillOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, double, double, double) { NotBuilt("DrillOperationCostRowExists"); }
bool MachiningTemplate::TurnOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double) { NotBuilt("TurnOperationCostRowExists"); }
bool MachiningTemplate::TurnOperationCostRowExists2(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double) { NotBuilt("TurnOperationCostRowExists2"); }
bool MachiningTemplate::MaterialHasMillOperationCosts(int32_t) { NotBuilt("MaterialHasMillOperationCosts"); }
bool MachiningTemplate::MaterialHasDrillOperationCosts(int32_t) { NotBuilt("MaterialHasDrillOperationCosts"); }
bool MachiningTemplate::MaterialHasTurnOperationCosts(int32_t) { NotBuilt("MaterialHasTurnOperationCosts"); }
bool MachiningTemplate::TurnOperationCostRowExists3(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double) { NotBuilt("TurnOperationCostRowExists3"); }
bool MachiningTemplate::TurnOperationCostRowExists4(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double) { NotBuilt("TurnOperationCostRowExists4"); }

}  // namespace Weldment
