// Machining template: Casting and plastic data, mould machines and mould costs.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

void MachiningTemplate::SetPlasticDefaultRunnerId(int32_t) { NotBuilt("SetPlasticDefaultRunnerId"); }
void MachiningTemplate::UpdatePlasticMaterial(const mvmPlasticMaterialInfo&, mvmPlasticMaterialInfo&) { NotBuilt("UpdatePlasticMaterial"); }
void MachiningTemplate::AddPlasticMaterial(mvmPlasticMaterialInfo&) { NotBuilt("AddPlasticMaterial"); }
void MachiningTemplate::UpdateCastingMaterial(const mvmCastingMaterialInfo&, mvmCastingMaterialInfo&) { NotBuilt("UpdateCastingMaterial"); }
void MachiningTemplate::AddCastingMaterial(mvmCastingMaterialInfo&) { NotBuilt("AddCastingMaterial"); }
void MachiningTemplate::SetPlasticStockData(const mvmPlasticStockData&) { NotBuilt("SetPlasticStockData"); }
void MachiningTemplate::SetCastingStockData(const mvmCastingStockData&) { NotBuilt("SetCastingStockData"); }
mvmReader<mvmPlasticMaterialInfo> MachiningTemplate::GetPlasticMaterials(int32_t, int32_t) { NotBuilt("GetPlasticMaterials"); }
std::unique_ptr<mvmPlasticMaterialInfo> MachiningTemplate::GetPlasticMaterial(const CString&, const CString&) { NotBuilt("GetPlasticMaterial"); }
std::unique_ptr<mvmCastingMaterialInfo> MachiningTemplate::GetCastingMaterial(const CString&, const CString&) { NotBuilt("GetCastingMaterial"); }
mvmReader<mvmCastingMaterialInfo> MachiningTemplate::GetCastingMaterials(int32_t, int32_t) { NotBuilt("GetCastingMaterials"); }
std::unique_ptr<MoldMachineInfo> MachiningTemplate::GetMoldMachine(int32_t, bool) { NotBuilt("GetMoldMachine"); }
bool MachiningTemplate::MoldMaterialExists(const mvmStockKey&, bool) { NotBuilt("MoldMaterialExists"); }
int32_t MachiningTemplate::GetPlasticDefaultRunnerId() { NotBuilt("GetPlasticDefaultRunnerId"); }
double MachiningTemplate::GetMoldWallThickness(int32_t) { NotBuilt("GetMoldWallThickness"); }
double MachiningTemplate::GetMoldCost(int32_t) { NotBuilt("GetMoldCost"); }
double MachiningTemplate::GetMoldScrapRate(int32_t) { NotBuilt("GetMoldScrapRate"); }
bool MachiningTemplate::MoldMachineNameExists(const CString&, bool) { NotBuilt("MoldMachineNameExists"); }
void MachiningTemplate::DeleteMoldMachine(int32_t, bool) { NotBuilt("DeleteMoldMachine"); }
void MachiningTemplate::SetMoldMachine(MoldMachineInfo&, bool) { NotBuilt("SetMoldMachine"); }
int32_t MachiningTemplate::GetMoldDefaultMachineId(bool) { NotBuilt("GetMoldDefaultMachineId"); }
void MachiningTemplate::SetMoldDefaultMachineId(int32_t, bool) { NotBuilt("SetMoldDefaultMachineId"); }
mvmReader<MoldMachineInfo> MachiningTemplate::GetMoldMachines(bool) { NotBuilt("GetMoldMachines"); }
mvmReader<mvmPlasticStockData> MachiningTemplate::GetPlasticStockData() { NotBuilt("GetPlasticStockData"); }
mvmReader<mvmCastingStockData> MachiningTemplate::GetCastingStockData() { NotBuilt("GetCastingStockData"); }
void MachiningTemplate::DeleteMoldMaterial(const mvmStockKey&, const CString&, bool) { NotBuilt("DeleteMoldMaterial"); }

}  // namespace Weldment
