// Machining template: Machines and cutting machines.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

void MachiningTemplate::SetCutOperation(mvmCutMachineInfo&) { NotBuilt("SetCutOperation"); }
void MachiningTemplate::SetMachine(mvmMachineInfo&) { NotBuilt("SetMachine"); }
void MachiningTemplate::DeleteMachine(int32_t) { NotBuilt("DeleteMachine"); }
void MachiningTemplate::DeleteCutOperation(int32_t) { NotBuilt("DeleteCutOperation"); }
mvmReader<mvmCutMachineInfo> MachiningTemplate::GetCutOperations() { NotBuilt("GetCutOperations"); }
mvmReader<mvmMachineInfo> MachiningTemplate::GetMachinesOfType(int32_t) { NotBuilt("GetMachinesOfType"); }
mvmReader<mvmMachineInfo> MachiningTemplate::GetMachines() { NotBuilt("GetMachines"); }
std::unique_ptr<mvmCutMachineInfo> MachiningTemplate::GetCutOperation(int32_t) { NotBuilt("GetCutOperation"); }
std::unique_ptr<mvmMachineInfo> MachiningTemplate::GetMachine(int32_t) { NotBuilt("GetMachine"); }
mvmIdNameReader MachiningTemplate::GetMillMachinesOfMaterial(int32_t) { NotBuilt("GetMillMachinesOfMaterial"); }
mvmIdNameReader MachiningTemplate::GetTurnMachinesOfMaterial(int32_t) { NotBuilt("GetTurnMachinesOfMaterial"); }
mvmIdNameReader MachiningTemplate::GetDrillMachinesOfMaterial(int32_t) { NotBuilt("GetDrillMachinesOfMaterial"); }
bool MachiningTemplate::CutOperationNameExists(const CString&) { NotBuilt("CutOperationNameExists"); }
bool MachiningTemplate::MachineNameExists(const CString&) { NotBuilt("MachineNameExists"); }
bool MachiningTemplate::MachineHasDrillCosts(int32_t) { NotBuilt("MachineHasDrillCosts"); }
bool MachiningTemplate::MachineHasMillCosts(int32_t) { NotBuilt("MachineHasMillCosts"); }
bool MachiningTemplate::MachineHasTurnCosts(int32_t) { NotBuilt("MachineHasTurnCosts"); }

}  // namespace Weldment
