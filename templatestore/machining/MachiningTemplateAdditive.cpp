// Machining template: Additive manufacturing data.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

void MachiningTemplate::UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo&, mvmAdditiveMfgFullMaterialInfo&) { NotBuilt("UpdateAdditiveMfgMaterial"); }
void MachiningTemplate::AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo&) { NotBuilt("AddAdditiveMfgMaterial"); }
void MachiningTemplate::SetAdditiveStockData(const mvmAdditiveStockData&) { NotBuilt("SetAdditiveStockData"); }
int32_t MachiningTemplate::GetAdditiveStockTypeId(int32_t) { NotBuilt("GetAdditiveStockTypeId"); }
std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterial(const CString&, const CString&) { NotBuilt("GetAdditiveMfgMaterial"); }
mvmReader<mvmAdditiveStockTypeInfo> MachiningTemplate::GetAdditiveStockTypes() { NotBuilt("GetAdditiveStockTypes"); }
mvmReader<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterials(int32_t, int32_t) { NotBuilt("GetAdditiveMfgMaterials"); }
bool MachiningTemplate::AdditiveMfgMaterialExists(const mvmStockKey&) { NotBuilt("AdditiveMfgMaterialExists"); }
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetAdditiveStockMaterial(int32_t) { NotBuilt("GetAdditiveStockMaterial"); }
bool MachiningTemplate::AdditiveMfgMachineNameExists(const CString&) { NotBuilt("AdditiveMfgMachineNameExists"); }
void MachiningTemplate::DeleteAdditiveMfgMachine(int32_t) { NotBuilt("DeleteAdditiveMfgMachine"); }
void MachiningTemplate::SetAdditiveMfgMachine(AdditiveMachineInfo&) { NotBuilt("SetAdditiveMfgMachine"); }
int32_t MachiningTemplate::GetAdditiveDefaultMachineId() { NotBuilt("GetAdditiveDefaultMachineId"); }
void MachiningTemplate::SetAdditiveDefaultMachineId(int32_t) { NotBuilt("SetAdditiveDefaultMachineId"); }
std::unique_ptr<mvmAdditiveStockData> MachiningTemplate::GetAdditiveStockData() { NotBuilt("GetAdditiveStockData"); }
double MachiningTemplate::GetAdditiveWallThickness() { NotBuilt("GetAdditiveWallThickness"); }
double MachiningTemplate::GetAdditiveStructuralMaterialCost() { NotBuilt("GetAdditiveStructuralMaterialCost"); }
double MachiningTemplate::GetAdditivePercentInfill() { NotBuilt("GetAdditivePercentInfill"); }
mvmReader<mvmAdditiveStockMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterialCost(int32_t) { NotBuilt("GetAdditiveMfgMaterialCost"); }
mvmReader<AdditiveMachineInfo> MachiningTemplate::GetAdditiveMfgMachines() { NotBuilt("GetAdditiveMfgMachines"); }
std::unique_ptr<AdditiveMachineInfo> MachiningTemplate::GetAdditiveMfgMachine(int32_t) { NotBuilt("GetAdditiveMfgMachine"); }
void MachiningTemplate::DeleteAdditiveMfgMaterial(const mvmStockKey&, const CString&) { NotBuilt("DeleteAdditiveMfgMaterial"); }
std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterialOfIds(int32_t, int32_t) { NotBuilt("GetAdditiveMfgMaterialOfIds"); }

}  // namespace Weldment
