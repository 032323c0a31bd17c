// Operations of the machining template that come with the stock, machine, cost-finder, moulding,
// additive and reduced-copy work: they report TemplateErrorException until they are built.
#include "machining/MachiningTemplate.h"

namespace Weldment {

// Keeps a set of the machining template's operations callable before their real bodies are
// written. Each definition leaves its parameters unnamed and hands its own name to NotBuilt, which
// ends the call with a TemplateErrorException, so the caller learns which operation it asked for.
// None of the bodies reads its arguments, touches the database or changes a member itself. The
// definitions share no state and can be called in any order, and each can be given a real body
// without regard to the others.
void MachiningTemplate::SetPlasticDefaultRunnerId(int32_t) { NotBuilt("SetPlasticDefaultRunnerId"); }
// The record comes in by non-const reference, so the signature lets a built body write back into
// it. Here it keeps the values it came with, and a caller that catches the exception still holds
// its own data unchanged.
void MachiningTemplate::SetCutOperation(mvmCutMachineInfo&) { NotBuilt("SetCutOperation"); }
void MachiningTemplate::SetMachine(mvmMachineInfo&) { NotBuilt("SetMachine"); }
// Two records of one type follow each other, the first const and the second writable. A writable
// record also binds to a const reference, so a caller that swaps two of them gets no compile
// error.
void MachiningTemplate::UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo&, mvmAdditiveMfgFullMaterialInfo&) { NotBuilt("UpdateAdditiveMfgMaterial"); }
void MachiningTemplate::AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo&) { NotBuilt("AddAdditiveMfgMaterial"); }
// The id is not checked: zero, a negative number and an id that no row has all end in the same
// exception.
void MachiningTemplate::DeleteMachine(int32_t) { NotBuilt("DeleteMachine"); }
void MachiningTemplate::DeleteCutOperation(int32_t) { NotBuilt("DeleteCutOperation"); }
void MachiningTemplate::SetMillOperationCost(mvmMillMachineCostInfo&) { NotBuilt("SetMillOperationCost"); }
void MachiningTemplate::DeleteMillOperationCost(int32_t) { NotBuilt("DeleteMillOperationCost"); }
void MachiningTemplate::SetDrillOperationCost(mvmDrillMachineCostInfo&) { NotBuilt("SetDrillOperationCost"); }
void MachiningTemplate::DeleteDrillOperationCost(int32_t) { NotBuilt("DeleteDrillOperationCost"); }
void MachiningTemplate::SetTurnOperationCost(mvmTurnMachineCostInfo&) { NotBuilt("SetTurnOperationCost"); }
void MachiningTemplate::DeleteTurnOperationCost(int32_t) { NotBuilt("DeleteTurnOperationCost"); }
// With no result to return, the exception is the only sign the caller gets that nothing was
// stored.
void MachiningTemplate::SetCutOperationCost(mvmCutMachineCostInfo&) { NotBuilt("SetCutOperationCost"); }
void MachiningTemplate::DeleteCutOperationCost(int32_t) { NotBuilt("DeleteCutOperationCost"); }
void MachiningTemplate::UpdatePlasticMaterial(const mvmPlasticMaterialInfo&, mvmPlasticMaterialInfo&) { NotBuilt("UpdatePlasticMaterial"); }
void MachiningTemplate::AddPlasticMaterial(mvmPlasticMaterialInfo&) { NotBuilt("AddPlasticMaterial"); }
void MachiningTemplate::UpdateCastingMaterial(const mvmCastingMaterialInfo&, mvmCastingMaterialInfo&) { NotBuilt("UpdateCastingMaterial"); }
// The text given to NotBuilt repeats the method's name by hand. The compiler does not compare the
// two, so a rename has to change both, or the report names an operation that can no longer be
// found.
void MachiningTemplate::AddCastingMaterial(mvmCastingMaterialInfo&) { NotBuilt("AddCastingMaterial"); }
// The stock data setters take const references, unlike the material calls above, whose last record
// is writable: nothing can come back to the caller through this argument, not even once the body
// is built.
void MachiningTemplate::SetPlasticStockData(const mvmPlasticStockData&) { NotBuilt("SetPlasticStockData"); }
void MachiningTemplate::SetCastingStockData(const mvmCastingStockData&) { NotBuilt("SetCastingStockData"); }
void MachiningTemplate::SetAdditiveStockData(const mvmAdditiveStockData&) { NotBuilt("SetAdditiveStockData"); }
// There is no return statement although an int32_t is promised. This holds only as long as
// NotBuilt does not come back, because running off the end of a value-returning function is
// undefined behaviour in C++. The same condition applies to every non-void definition below.
int32_t MachiningTemplate::GetAdditiveStockTypeId(int32_t) { NotBuilt("GetAdditiveStockTypeId"); }
// The exception leaves before any reader exists, so it comes from this call and not from the first
// row asked for. A try block has to enclose the call itself, not just the loop over the rows.
mvmReader<mvmPlasticMaterialInfo> MachiningTemplate::GetPlasticMaterials(int32_t, int32_t) { NotBuilt("GetPlasticMaterials"); }
// The caller does not get an empty pointer here, and a null test after the call is not reached.
// Code that takes null to mean an absent material has to handle the exception apart from that.
std::unique_ptr<mvmPlasticMaterialInfo> MachiningTemplate::GetPlasticMaterial(const CString&, const CString&) { NotBuilt("GetPlasticMaterial"); }
std::unique_ptr<mvmCastingMaterialInfo> MachiningTemplate::GetCastingMaterial(const CString&, const CString&) { NotBuilt("GetCastingMaterial"); }
std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterial(const CString&, const CString&) { NotBuilt("GetAdditiveMfgMaterial"); }
mvmReader<mvmCastingMaterialInfo> MachiningTemplate::GetCastingMaterials(int32_t, int32_t) { NotBuilt("GetCastingMaterials"); }
mvmReader<mvmAdditiveStockTypeInfo> MachiningTemplate::GetAdditiveStockTypes() { NotBuilt("GetAdditiveStockTypes"); }
mvmReader<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterials(int32_t, int32_t) { NotBuilt("GetAdditiveMfgMaterials"); }
// The four numbers have one type and no names here, so the compiler accepts them in any order.
// Whoever writes the body has to take their order from the header and the callers.
mvmReader<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCostTable(int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetCutOperationCostTable"); }
mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillOperationCostTable(int32_t, int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetMillOperationCostTable"); }
mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillOperationCostTable(int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetDrillOperationCostTable"); }
mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnOperationCostTable(int32_t, int32_t, int32_t, int32_t, int32_t) { NotBuilt("GetTurnOperationCostTable"); }
// The question is left unanswered, neither true nor false. A caller that asks before adding a
// material must not take the exception for "absent", since no lookup was made.
bool MachiningTemplate::AdditiveMfgMaterialExists(const mvmStockKey&) { NotBuilt("AdditiveMfgMaterialExists"); }
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetAdditiveStockMaterial(int32_t) { NotBuilt("GetAdditiveStockMaterial"); }
// An empty reader would say that there are no rows. The exception keeps that answer apart from
// "not looked up", so a page cannot show an empty list by mistake.
mvmReader<mvmCutMachineInfo> MachiningTemplate::GetCutOperations() { NotBuilt("GetCutOperations"); }
mvmReader<mvmMachineInfo> MachiningTemplate::GetMachinesOfType(int32_t) { NotBuilt("GetMachinesOfType"); }
mvmReader<mvmMachineInfo> MachiningTemplate::GetMachines() { NotBuilt("GetMachines"); }
std::unique_ptr<mvmCutMachineInfo> MachiningTemplate::GetCutOperation(int32_t) { NotBuilt("GetCutOperation"); }
std::unique_ptr<mvmMachineInfo> MachiningTemplate::GetMachine(int32_t) { NotBuilt("GetMachine"); }
// int32_t and bool convert to each other silently, so swapped arguments still compile:
// GetMoldMachine(true, 5) would arrive as 1 and true.
std::unique_ptr<MoldMachineInfo> MachiningTemplate::GetMoldMachine(int32_t, bool) { NotBuilt("GetMoldMachine"); }
// The id and the double must stay in this order. A whole thickness such as 3 arrives as 3.0 with
// no loss, but a 3.7 passed in the place of the id would be cut to 3.
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::FindCutOperationCostNearestThickness(int32_t, double) { NotBuilt("FindCutOperationCostNearestThickness"); }
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCostById(int32_t, int32_t) { NotBuilt("GetCutOperationCostById"); }
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCost(int32_t, int32_t, int32_t) { NotBuilt("GetCutOperationCost"); }
mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostsInDiameterRange(int32_t, int32_t, int32_t, double, double) { NotBuilt("GetMillCostsInDiameterRange"); }
// The machine list is taken by value, so the parameter is made from the caller's argument before
// the body runs, even though the body does nothing with it.
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostSmallestDiameter(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindMillCostSmallestDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCost(int32_t, int32_t, int32_t) { NotBuilt("FindMillCost"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostInDiameterRange(int32_t, int32_t, int32_t, double, mvmMachineList, bool) { NotBuilt("FindMillCostInDiameterRange"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostNearestDiameter(int32_t, int32_t, int32_t, double, bool) { NotBuilt("FindMillCostNearestDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostLargestDiameter(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindMillCostLargestDiameter"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCost(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindTurnCost"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostOfMaterial(int32_t, int32_t, int32_t, double) { NotBuilt("FindTurnCostOfMaterial"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostLargestH(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindTurnCostLargestH"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostSmallestH(int32_t, int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindTurnCostSmallestH"); }
// Two bools stand side by side after the double. Calls ending in 12.5, true, false and in 12.5,
// false, true both compile, so the order has to be checked by eye at each call.
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostAdjacentH(int32_t, int32_t, int32_t, double, bool, bool) { NotBuilt("FindTurnCostAdjacentH"); }
// The two doubles are not compared with each other: 8.0, 2.0 ends the same way as 2.0, 8.0. A
// built body has to settle what a reversed pair gives.
mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostsInRange(int32_t, int32_t, int32_t, double, double) { NotBuilt("GetTurnCostsInRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostInDiameterRange(int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindDrillCostInDiameterRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostNearestDiameter(int32_t, int32_t, double) { NotBuilt("FindDrillCostNearestDiameter"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostSecondInDiameterRange(int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindDrillCostSecondInDiameterRange"); }
// FindDrillCostBelowDiameter has the same parameter types and the same result type, so only the
// name tells the two apart and a mix-up between them compiles.
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostAboveDiameter(int32_t, int32_t, double, bool) { NotBuilt("FindDrillCostAboveDiameter"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostLargestDiameter(int32_t, int32_t, double, mvmMachineList) { NotBuilt("FindDrillCostLargestDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostAdjacentDiameter(int32_t, int32_t, int32_t, double, bool, bool) { NotBuilt("FindMillCostAdjacentDiameter"); }
mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostsInDiameterRange(int32_t, int32_t, double, double) { NotBuilt("GetDrillCostsInDiameterRange"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostBelowDiameter(int32_t, int32_t, double, bool) { NotBuilt("FindDrillCostBelowDiameter"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostByIdAndMaterial(int32_t, int32_t) { NotBuilt("GetMillCostByIdAndMaterial"); }
std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostById(int32_t) { NotBuilt("GetMillCostById"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostByIdAndMaterial(int32_t, int32_t) { NotBuilt("GetDrillCostByIdAndMaterial"); }
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostById(int32_t) { NotBuilt("GetDrillCostById"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostByIdAndMaterial(int32_t, int32_t) { NotBuilt("GetTurnCostByIdAndMaterial"); }
std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostById(int32_t) { NotBuilt("GetTurnCostById"); }
mvmIdNameReader MachiningTemplate::GetMillMachinesOfMaterial(int32_t) { NotBuilt("GetMillMachinesOfMaterial"); }
mvmIdNameReader MachiningTemplate::GetTurnMachinesOfMaterial(int32_t) { NotBuilt("GetTurnMachinesOfMaterial"); }
mvmIdNameReader MachiningTemplate::GetDrillMachinesOfMaterial(int32_t) { NotBuilt("GetDrillMachinesOfMaterial"); }
bool MachiningTemplate::CutOperationCostRowExists(int32_t, int32_t, int32_t, int32_t) { NotBuilt("CutOperationCostRowExists"); }
bool MachiningTemplate::MillOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double) { NotBuilt("MillOperationCostRowExists"); }
bool MachiningTemplate::MillOperationCostRowExists2(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double, double) { NotBuilt("MillOperationCostRowExists2"); }
bool MachiningTemplate::DrillOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, double, double, double) { NotBuilt("DrillOperationCostRowExists"); }
bool MachiningTemplate::TurnOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double) { NotBuilt("TurnOperationCostRowExists"); }
bool MachiningTemplate::TurnOperationCostRowExists2(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double) { NotBuilt("TurnOperationCostRowExists2"); }
bool MachiningTemplate::MaterialHasCutOperationCosts(int32_t) { NotBuilt("MaterialHasCutOperationCosts"); }
bool MachiningTemplate::MaterialHasMillOperationCosts(int32_t) { NotBuilt("MaterialHasMillOperationCosts"); }
bool MachiningTemplate::MaterialHasDrillOperationCosts(int32_t) { NotBuilt("MaterialHasDrillOperationCosts"); }
bool MachiningTemplate::MaterialHasTurnOperationCosts(int32_t) { NotBuilt("MaterialHasTurnOperationCosts"); }
bool MachiningTemplate::MoldMaterialExists(const mvmStockKey&, bool) { NotBuilt("MoldMaterialExists"); }
// The text is not looked at, so an empty name gets the same exception as any other.
bool MachiningTemplate::CutOperationNameExists(const CString&) { NotBuilt("CutOperationNameExists"); }
bool MachiningTemplate::MachineNameExists(const CString&) { NotBuilt("MachineNameExists"); }
bool MachiningTemplate::MachineHasDrillCosts(int32_t) { NotBuilt("MachineHasDrillCosts"); }
bool MachiningTemplate::MachineHasMillCosts(int32_t) { NotBuilt("MachineHasMillCosts"); }
bool MachiningTemplate::MachineHasTurnCosts(int32_t) { NotBuilt("MachineHasTurnCosts"); }
bool MachiningTemplate::TurnOperationCostRowExists3(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double) { NotBuilt("TurnOperationCostRowExists3"); }
bool MachiningTemplate::TurnOperationCostRowExists4(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double) { NotBuilt("TurnOperationCostRowExists4"); }
// The vector is neither cleared nor filled. If it held 16 bytes before the call, it still holds
// those 16 after the exception, so its size is no sign that an export took place.
void MachiningTemplate::ExportUsedDataToBuffer(const MachiningUsedData&, std::vector<unsigned char>&) { NotBuilt("ExportUsedDataToBuffer"); }
int32_t MachiningTemplate::GetPlasticDefaultRunnerId() { NotBuilt("GetPlasticDefaultRunnerId"); }
// A default of 0.0 would look like a real figure and pass unnoticed into a sum. The exception
// stops the calculation instead.
double MachiningTemplate::GetMoldWallThickness(int32_t) { NotBuilt("GetMoldWallThickness"); }
double MachiningTemplate::GetMoldCost(int32_t) { NotBuilt("GetMoldCost"); }
double MachiningTemplate::GetMoldScrapRate(int32_t) { NotBuilt("GetMoldScrapRate"); }
bool MachiningTemplate::MoldMachineNameExists(const CString&, bool) { NotBuilt("MoldMachineNameExists"); }
bool MachiningTemplate::AdditiveMfgMachineNameExists(const CString&) { NotBuilt("AdditiveMfgMachineNameExists"); }
void MachiningTemplate::DeleteMoldMachine(int32_t, bool) { NotBuilt("DeleteMoldMachine"); }
void MachiningTemplate::DeleteAdditiveMfgMachine(int32_t) { NotBuilt("DeleteAdditiveMfgMachine"); }
void MachiningTemplate::SetMoldMachine(MoldMachineInfo&, bool) { NotBuilt("SetMoldMachine"); }
void MachiningTemplate::SetAdditiveMfgMachine(AdditiveMachineInfo&) { NotBuilt("SetAdditiveMfgMachine"); }
// The only argument is a bool, and any non-zero number converts to true: a machine id of 4 passed
// here by mistake arrives as true and compiles.
int32_t MachiningTemplate::GetMoldDefaultMachineId(bool) { NotBuilt("GetMoldDefaultMachineId"); }
int32_t MachiningTemplate::GetAdditiveDefaultMachineId() { NotBuilt("GetAdditiveDefaultMachineId"); }
void MachiningTemplate::SetMoldDefaultMachineId(int32_t, bool) { NotBuilt("SetMoldDefaultMachineId"); }
void MachiningTemplate::SetAdditiveDefaultMachineId(int32_t) { NotBuilt("SetAdditiveDefaultMachineId"); }
mvmReader<MoldMachineInfo> MachiningTemplate::GetMoldMachines(bool) { NotBuilt("GetMoldMachines"); }
mvmReader<mvmPlasticStockData> MachiningTemplate::GetPlasticStockData() { NotBuilt("GetPlasticStockData"); }
mvmReader<mvmCastingStockData> MachiningTemplate::GetCastingStockData() { NotBuilt("GetCastingStockData"); }
// This gives a single record, where the plastic and casting calls above give readers, so callers
// cannot share one loop over all three.
std::unique_ptr<mvmAdditiveStockData> MachiningTemplate::GetAdditiveStockData() { NotBuilt("GetAdditiveStockData"); }
double MachiningTemplate::GetAdditiveWallThickness() { NotBuilt("GetAdditiveWallThickness"); }
double MachiningTemplate::GetAdditiveStructuralMaterialCost() { NotBuilt("GetAdditiveStructuralMaterialCost"); }
double MachiningTemplate::GetAdditivePercentInfill() { NotBuilt("GetAdditivePercentInfill"); }
mvmReader<mvmAdditiveStockMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterialCost(int32_t) { NotBuilt("GetAdditiveMfgMaterialCost"); }
mvmReader<AdditiveMachineInfo> MachiningTemplate::GetAdditiveMfgMachines() { NotBuilt("GetAdditiveMfgMachines"); }
std::unique_ptr<AdditiveMachineInfo> MachiningTemplate::GetAdditiveMfgMachine(int32_t) { NotBuilt("GetAdditiveMfgMachine"); }
void MachiningTemplate::DeleteMoldMaterial(const mvmStockKey&, const CString&, bool) { NotBuilt("DeleteMoldMaterial"); }
void MachiningTemplate::DeleteAdditiveMfgMaterial(const mvmStockKey&, const CString&) { NotBuilt("DeleteAdditiveMfgMaterial"); }
// Two numbers take the place of the two strings that GetAdditiveMfgMaterial expects. As the names
// differ, the compiler does not choose between them by argument type, and each call has to name
// the one it means.
std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterialOfIds(int32_t, int32_t) { NotBuilt("GetAdditiveMfgMaterialOfIds"); }

}  // namespace Weldment
