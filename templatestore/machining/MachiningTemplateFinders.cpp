// Machining template: Operation cost finders.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostsInDiameterRange(int32_t, int32_t, int32_t, double, double) { NotBuilt("GetMillCostsInDiameterRange"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostSmallestDiameter(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindMillCostSmallestDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCost(int32_t, int32_t, int32_t) { NotBuilt("FindMillCost"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostInDiameterRange(int32_t, int32_t, int32_t, double, mvmMachineList, bool) { NotBuilt("FindMillCostInDiameterRange"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostNearestDiameter(int32_t, int32_t, int32_t, double, bool) { NotBuilt("FindMillCostNearestDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostLargestDiameter(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindMillCostLargestDiameter"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCost(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindTurnCost"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostOfMaterial(int32_t, int32_t, int32_t, double) { NotBuilt("FindTurnCostOfMaterial"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostLargestH(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindTurnCostLargestH"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostSmallestH(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindTurnCostSmallestH"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostAdjacentH(int32_t, int32_t, int32_t, double, bool, bool) { NotBuilt("FindTurnCostAdjacentH"); }
mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostsInRange(int32_t, int32_t, int32_t, double, double) { NotBuilt("GetTurnCostsInRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostInDiameterRange(int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindDrillCostInDiameterRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostNearestDiameter(int32_t, int32_t, double) { NotBuilt("FindDrillCostNearestDiameter"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostSecondInDiameterRange(int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindDrillCostSecondInDiameterRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostAboveDiameter(int32_t, int32_t, double, bool) { NotBuilt("FindDrillCostAboveDiameter"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostLargestDiameter(int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindDrillCostLargestDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostAdjacentDiameter(int32_t, int32_t, int32_t, double, bool, bool) { NotBuilt("FindMillCostAdjacentDiameter"); }
mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostsInDiameterRange(int32_t, int32_t, double, double) { NotBuilt("GetDrillCostsInDiameterRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostBelowDiameter(int32_t, int32_t, double, bool) { NotBuilt("FindDrillCostBelowDiameter"); }

}  // namespace Weldment
