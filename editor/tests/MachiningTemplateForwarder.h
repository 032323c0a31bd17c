// A machining template that hands every call to a real one: tests derive from it and replace the few
// calls whose answers or failures they need (a newer version, a save that fails, a spy on a call).
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "MachiningTemplateInterface.h"

// Inside the store interface's namespace, so that its record and reader names read as they are declared.
namespace Weldment::tests {

// Gives tests a working template on which only the calls of interest need new bodies. A call
// enters here, goes through the shared m_inner pointer to the method of the same name with the
// same arguments, and its result or exception comes back untouched. The pointer is the only state
// held here, so rows, undo history and the modified flag stay with the inner template. Only calls
// made through the forwarder can be intercepted: when the inner template calls one of its own
// methods, a derived override is not reached. Forwarders can be nested, because the inner one is
// seen only through the interface.
class ForwardingMachiningTemplate : public MachiningTemplateInterface {
 public:
  // Takes its share of ownership by value and moves it into the member, so a test can keep its own
  // pointer and look at the real template afterwards. The pointer must not be null, because
  // neither this constructor nor the methods below check it before use. With explicit, a bare
  // shared_ptr does not turn into a forwarder unasked.
  explicit ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface> inner) : m_inner(std::move(inner)) {}
  // Leads past the overrides of a derived class. If a derived Save throws, Save() on the forwarder
  // throws, while Inner().Save() runs the real one. The forwarder is itself an owner, so the
  // reference holds at least as long as the forwarder lives and keeps the same pointer.
  MachiningTemplateInterface& Inner() { return *m_inner; }

  // With override, the compiler rejects a method here whose signature no longer matches the
  // interface. A pure virtual call added to the interface must be added here as well, or this
  // class turns abstract and tests can no longer create their doubles. A new virtual call with a
  // default body would compile without a line here, but would run that default on the forwarder
  // instead of asking the inner template.
  int32_t GetTemplateType() override { return m_inner->GetTemplateType(); }
  // This is a different virtual call from GetAllCustomOperations further down, and each goes to
  // its own counterpart. A test that fakes the custom operations has to override the one the
  // tested code calls, or both.
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override { return m_inner->GetCustomOperations(); }
  // The unique_ptr passes ownership from the inner template to the caller. The forwarder does not
  // look inside, so a null result arrives as null, here and in the other lookups that return a
  // unique_ptr. An override that wants to alter the record must test for null before touching it.
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t id) override { return m_inner->GetCustomOperation(id); }
  bool IsValidDocType() override { return m_inner->IsValidDocType(); }
  bool IsProtectedCopy() override { return m_inner->IsProtectedCopy(); }
  bool GetShowDetailedCostingData() override { return m_inner->GetShowDetailedCostingData(); }
  // Returning the call is allowed in a void method because the called method is void too, which
  // lets the void forwards keep the same one-line shape as the others.
  void PushUndoPoint() override { return m_inner->PushUndoPoint(); }
  // The counts are those of the inner template's history. If a test replaces PushUndoPoint with an
  // empty body while the inner count is 2, the swallowed call leaves it at 2.
  int32_t GetUndoCount() override { return m_inner->GetUndoCount(); }
  int32_t GetRedoCount() override { return m_inner->GetRedoCount(); }
  void ClearUndoHistory() override { return m_inner->ClearUndoHistory(); }
  // The pointer is handed on as given, null included, so it is for the inner template to decide
  // what a null description means. An override that does not forward leaves the caller's SqlValue
  // as it was unless it writes to it itself.
  void Undo(SqlValue* description) override { return m_inner->Undo(description); }
  void Redo(SqlValue* description) override { return m_inner->Redo(description); }
  // This is a reference to an object of the inner template, not a copy, so it is good only as long
  // as that object lives. An override must return something that outlives the call, such as a
  // member; a reference to a local SqlValue would dangle as soon as the method returned. The redo
  // description below follows the same rule.
  const SqlValue& GetUndoDescription() override { return m_inner->GetUndoDescription(); }
  const SqlValue& GetRedoDescription() override { return m_inner->GetRedoDescription(); }
  // There is no try block, so an exception from the inner save reaches the caller. An override can
  // throw before calling the base version, which leaves the inner template unsaved, or after it,
  // which reports a failure although the inner save has run. The two cases test different recovery
  // paths.
  void Save() override { return m_inner->Save(); }
  // The returned template is the one the inner template supplied, not wrapped in a forwarder. Code
  // that carries on with the result leaves the overrides of the derived class behind; a test that
  // needs them there must override SaveAs and wrap the result itself. The two flags are both bool,
  // so swapping them would compile: true, false must arrive as a protected copy without the
  // detailed costing data, not the reverse.
  std::shared_ptr<MachiningTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override { return m_inner->SaveAs(path, asProtectedCopy, showDetailedCostingData); }
  int32_t GetAccessState() override { return m_inner->GetAccessState(); }
  // The answer depends on what reached the inner template. When a test swallows a Set or Delete
  // call, that call does not show up here, so a test that expects a modified template must
  // override this method too.
  bool IsModified() override { return m_inner->IsModified(); }
  void SetTemplateInfo(const mvmTemplateInfo& info) override { return m_inner->SetTemplateInfo(info); }
  void SetDefaultCutId(int32_t cutId) override { return m_inner->SetDefaultCutId(cutId); }
  void SetPlasticDefaultRunnerId(int32_t runnerId) override { return m_inner->SetPlasticDefaultRunnerId(runnerId); }
  // The record goes on by non-const reference without being copied, so whatever the inner template
  // writes into it lands in the caller's object. An override that replaces the call without
  // forwarding has to make such changes itself if the tested code reads the record afterwards. The
  // same holds for the other Set and Add calls whose parameter is not const.
  void SetSetupCost(SetupCostInfo& setupCost) override { return m_inner->SetSetupCost(setupCost); }
  void DeleteSetupCost(int32_t id) override { return m_inner->DeleteSetupCost(id); }
  void SetCustomOperation(CustomOperationInfo& operation) override { return m_inner->SetCustomOperation(operation); }
  void DeleteCustomOperation(int32_t id) override { return m_inner->DeleteCustomOperation(id); }
  void SetCutOperation(mvmCutMachineInfo& machine) override { return m_inner->SetCutOperation(machine); }
  void SetMachine(mvmMachineInfo& machine) override { return m_inner->SetMachine(machine); }
  // The const on the old record guards the order of the two arguments: swapping them in this call
  // would bind a const object to the non-const second parameter and fail to compile. The other
  // Update methods are protected in the same way.
  void UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo& oldMaterial, mvmAdditiveMfgFullMaterialInfo& newMaterial) override { return m_inner->UpdateAdditiveMfgMaterial(oldMaterial, newMaterial); }
  void AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo& material) override { return m_inner->AddAdditiveMfgMaterial(material); }
  void DeleteMachine(int32_t id) override { return m_inner->DeleteMachine(id); }
  void DeleteCutOperation(int32_t id) override { return m_inner->DeleteCutOperation(id); }
  void SetLibraryFeature(mvmLibraryFeatureNameInfo& feature) override { return m_inner->SetLibraryFeature(feature); }
  void DeleteLibraryFeature(int32_t id) override { return m_inner->DeleteLibraryFeature(id); }
  // The old key travels apart from the new cost record, and neither is checked against the other
  // here. An override that records the call should keep both, because the record alone does not
  // tell which key the caller passed.
  void SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo& cost, mvmLibraryFeatureCostId oldKey) override { return m_inner->SetLibraryFeatureCost(cost, oldKey); }
  void DeleteLibraryFeatureCost(mvmLibraryFeatureCostId key) override { return m_inner->DeleteLibraryFeatureCost(key); }
  // The old id and the kind are neighbouring int32_t values, so the compiler would accept them in
  // either order. Old id 7 with kind 2 must reach the inner template as 7, 2; as 2, 7 it would
  // name another material and another kind.
  void SetMaterial(mvmMaterialFullInfo& material, int32_t oldMaterialId, int32_t kind) override { return m_inner->SetMaterial(material, oldMaterialId, kind); }
  void DeleteMaterial(int32_t id) override { return m_inner->DeleteMaterial(id); }
  void SetMillOperationCost(mvmMillMachineCostInfo& cost) override { return m_inner->SetMillOperationCost(cost); }
  // The cost setters take different record types, so a setter forwarded to another operation's
  // setter would normally not compile. The delete calls take only an int32_t id and lack that
  // protection: sending a mill id to the drill version would compile and delete by the same number
  // in the other list.
  void DeleteMillOperationCost(int32_t id) override { return m_inner->DeleteMillOperationCost(id); }
  void SetDrillOperationCost(mvmDrillMachineCostInfo& cost) override { return m_inner->SetDrillOperationCost(cost); }
  void DeleteDrillOperationCost(int32_t id) override { return m_inner->DeleteDrillOperationCost(id); }
  void SetTurnOperationCost(mvmTurnMachineCostInfo& cost) override { return m_inner->SetTurnOperationCost(cost); }
  void DeleteTurnOperationCost(int32_t id) override { return m_inner->DeleteTurnOperationCost(id); }
  void SetCutOperationCost(mvmCutMachineCostInfo& cost) override { return m_inner->SetCutOperationCost(cost); }
  void DeleteCutOperationCost(int32_t id) override { return m_inner->DeleteCutOperationCost(id); }
  // Takes an old and a new record, as the Update methods do, although its name says Set. AddPlate
  // is a separate call, so an override meant to see both new and changed plates has to cover the
  // two.
  void SetPlate(const mvmPlateFullInfo& oldPlate, mvmPlateFullInfo& newPlate) override { return m_inner->SetPlate(oldPlate, newPlate); }
  // The key is a reference to the caller's object. A spy that wants to compare it after the call
  // has returned must store a copy, not the reference or its address.
  void DeletePlate(const mvmPlateKey& key) override { return m_inner->DeletePlate(key); }
  void UpdatePlasticMaterial(const mvmPlasticMaterialInfo& oldMaterial, mvmPlasticMaterialInfo& newMaterial) override { return m_inner->UpdatePlasticMaterial(oldMaterial, newMaterial); }
  void AddPlasticMaterial(mvmPlasticMaterialInfo& material) override { return m_inner->AddPlasticMaterial(material); }
  void UpdateCastingMaterial(const mvmCastingMaterialInfo& oldMaterial, mvmCastingMaterialInfo& newMaterial) override { return m_inner->UpdateCastingMaterial(oldMaterial, newMaterial); }
  void AddCastingMaterial(mvmCastingMaterialInfo& material) override { return m_inner->AddCastingMaterial(material); }
  void UpdateBlock(const mvmBlockFullInfo& oldBlock, mvmBlockFullInfo& newBlock) override { return m_inner->UpdateBlock(oldBlock, newBlock); }
  void AddBlock(mvmBlockFullInfo& block) override { return m_inner->AddBlock(block); }
  void AddPlate(mvmPlateFullInfo& plate) override { return m_inner->AddPlate(plate); }
  void AddThickness(mvmThicknessInfo& thickness) override { return m_inner->AddThickness(thickness); }
  void AddCylinder(mvmCylinderFullInfo& cylinder) override { return m_inner->AddCylinder(cylinder); }
  void DeleteBlock(const mvmStockKey& key) override { return m_inner->DeleteBlock(key); }
  void UpdateCylinder(const mvmCylinderFullInfo& oldCylinder, mvmCylinderFullInfo& newCylinder) override { return m_inner->UpdateCylinder(oldCylinder, newCylinder); }
  void DeleteCylinder(const mvmStockKey& key) override { return m_inner->DeleteCylinder(key); }
  void UpdateBar(const mvmBarFullInfo& oldBar, mvmBarFullInfo& newBar) override { return m_inner->UpdateBar(oldBar, newBar); }
  void AddBar(mvmBarFullInfo& bar) override { return m_inner->AddBar(bar); }
  // This plural call is keyed by mvmStockKey, while DeleteBar further down takes an mvmBarKey.
  // They are forwarded separately, so a test that counts bar deletions must override both.
  void DeleteBars(const mvmStockKey& key) override { return m_inner->DeleteBars(key); }
  // AddThickness takes the same record type, so the compiler cannot tell the two calls apart by
  // their argument; only the method name keeps adding and setting distinct.
  void SetThickness(mvmThicknessInfo& thickness) override { return m_inner->SetThickness(thickness); }
  // The three stock data setters take const records, so nothing comes back through the argument.
  // What was stored has to be read through the matching getters further down.
  void SetPlasticStockData(const mvmPlasticStockData& data) override { return m_inner->SetPlasticStockData(data); }
  void SetCastingStockData(const mvmCastingStockData& data) override { return m_inner->SetCastingStockData(data); }
  void SetAdditiveStockData(const mvmAdditiveStockData& data) override { return m_inner->SetAdditiveStockData(data); }
  // This lookup, the additive and structural ones and GetRuleStructure all map one int32_t to
  // another. They are interchangeable to the compiler, so the name on the right must be the name
  // on the left when a line is edited or copied.
  int32_t GetStockTypeId(int32_t stockType) override { return m_inner->GetStockTypeId(stockType); }
  // The double is handed on exactly, without rounding or unit conversion. Any tolerance in
  // matching a stored thickness is the inner template's, so an override that compares with == is
  // stricter than a lookup that allows one.
  int32_t GetThicknessId(double thickness) override { return m_inner->GetThicknessId(thickness); }
  int32_t GetDiameterId(double diameter) override { return m_inner->GetDiameterId(diameter); }
  int32_t GetAdditiveStockTypeId(int32_t stockType) override { return m_inner->GetAdditiveStockTypeId(stockType); }
  int32_t GetStructuralStockTypeId(int32_t stockType) override { return m_inner->GetStructuralStockTypeId(stockType); }
  int32_t GetRuleStructure(int32_t ruleId) override { return m_inner->GetRuleStructure(ruleId); }
  // The forwarder does not advance the reader, so the caller starts where the inner template left
  // it. To change the rows a caller sees, an override has to return a reader of its own with the
  // same row type.
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t classId, int32_t specificId) override { return m_inner->GetBlocks(classId, specificId); }
  mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t classId, int32_t specificId) override { return m_inner->GetCylinders(classId, specificId); }
  mvmReader<mvmPlateFullInfo> GetPlates(int32_t classId, int32_t specificId) override { return m_inner->GetPlates(classId, specificId); }
  // Four CString arguments stand in a row, so their order is not checked by the compiler:
  // standard, shape, size, unit length. The unit length is text in this call, while
  // GetNextBarUnitLength and GetBarStockMaterial handle lengths as double; an override that serves
  // both forms has to convert between them.
  mvmReader<mvmBarFullInfo> GetBars(int32_t classId, int32_t specificId, const CString& standard, const CString& shape, const CString& size, const CString& unitLength, int32_t structuralStockType) override { return m_inner->GetBars(classId, specificId, standard, shape, size, unitLength, structuralStockType); }
  mvmReader<mvmPlasticMaterialInfo> GetPlasticMaterials(int32_t classId, int32_t specificId) override { return m_inner->GetPlasticMaterials(classId, specificId); }
  // The singular call looks up by class name and specific name, in that order, while the plural
  // GetPlasticMaterials takes two ids. A faked material must be supplied in both if the tested
  // code uses both ways in.
  std::unique_ptr<mvmPlasticMaterialInfo> GetPlasticMaterial(const CString& className, const CString& specificName) override { return m_inner->GetPlasticMaterial(className, specificName); }
  std::unique_ptr<mvmCastingMaterialInfo> GetCastingMaterial(const CString& className, const CString& specificName) override { return m_inner->GetCastingMaterial(className, specificName); }
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterial(const CString& className, const CString& specificName) override { return m_inner->GetAdditiveMfgMaterial(className, specificName); }
  std::unique_ptr<mvmBarFullInfo> GetBarMaterial(const CString& className, const CString& specificName) override { return m_inner->GetBarMaterial(className, specificName); }
  mvmReader<mvmCastingMaterialInfo> GetCastingMaterials(int32_t classId, int32_t specificId) override { return m_inner->GetCastingMaterials(classId, specificId); }
  mvmReader<mvmStockTypeInfo> GetStockTypes() override { return m_inner->GetStockTypes(); }
  mvmReader<mvmAdditiveStockTypeInfo> GetAdditiveStockTypes() override { return m_inner->GetAdditiveStockTypes(); }
  mvmReader<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterials(int32_t classId, int32_t specificId) override { return m_inner->GetAdditiveMfgMaterials(classId, specificId); }
  mvmReader<mvmThicknessInfo> GetPlateThicknesses(int32_t classId, int32_t materialId) override { return m_inner->GetPlateThicknesses(classId, materialId); }
  mvmReader<mvmThicknessInfo> GetThicknesses() override { return m_inner->GetThicknesses(); }
  mvmReader<mvmStructuralStockTypeInfo> GetStructuralStockTypes() override { return m_inner->GetStructuralStockTypes(); }
  // The three bar lists narrow step by step: this one needs only the specific id, GetBarShapes
  // adds a standard, and GetBarSizes adds a shape. A test that fakes one level should keep the
  // others in line with it, since a value read at one level serves as an argument at the next.
  mvmReader<mvmStructuralStandardInfo> GetBarStandards(int32_t specificId) override { return m_inner->GetBarStandards(specificId); }
  mvmReader<mvmStructuralProfileInfo> GetBarShapes(int32_t specificId, const CString& standard) override { return m_inner->GetBarShapes(specificId, standard); }
  mvmReader<mvmStructuralSizeInfo> GetBarSizes(int32_t specificId, const CString& standard, const CString& shape) override { return m_inner->GetBarSizes(specificId, standard, shape); }
  mvmReader<mvmStockMaterialFullInfo> GetStockMaterials() override { return m_inner->GetStockMaterials(); }
  // The cost table calls share the order class, material, machine and then differ: cut adds a
  // thickness id, drill a tool type, mill and turn a tool type and a surface finish. All are
  // int32_t, so only their position carries the meaning. A mill call with 1, 20, 3, 4, 5 asks for
  // class 1, material 20, machine 3, tool type 4 and surface finish 5.
  mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t thicknessId) override { return m_inner->GetCutOperationCostTable(classId, materialId, machineId, thicknessId); }
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish) override { return m_inner->GetMillOperationCostTable(classId, materialId, machineId, toolType, surfaceFinish); }
  mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType) override { return m_inner->GetDrillOperationCostTable(classId, materialId, machineId, toolType); }
  mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish) override { return m_inner->GetTurnOperationCostTable(classId, materialId, machineId, toolType, surfaceFinish); }
  mvmReader<mvmLibraryFeatureCostInfo> GetLibraryFeatureCostTable(int32_t classId, int32_t materialId, int32_t featureId) override { return m_inner->GetLibraryFeatureCostTable(classId, materialId, featureId); }
  // Adds a price limit to the three ids of GetLibraryFeatureCostTable and hands it on unrounded.
  // Whether a row priced exactly at the limit counts is settled by the inner template, so a fake
  // has to settle it in the same way.
  mvmReader<mvmLibraryFeatureCostInfo> GetPricedLibraryFeatureCosts(int32_t classId, int32_t materialId, int32_t featureId, double pricedAbove) override { return m_inner->GetPricedLibraryFeatureCosts(classId, materialId, featureId, pricedAbove); }
  bool LibraryFeatureCostExists(mvmLibraryFeatureCostId key) override { return m_inner->LibraryFeatureCostExists(key); }
  bool StockMaterialExists(const mvmStockMaterialFullInfo& stock) override { return m_inner->StockMaterialExists(stock); }
  bool MaterialClassHasBlockOrPlate(int32_t classId) override { return m_inner->MaterialClassHasBlockOrPlate(classId); }
  bool MaterialHasStock(int32_t materialId) override { return m_inner->MaterialHasStock(materialId); }
  // An existence answer is not derived from the lists. If a test makes this return true, GetBlocks
  // and MaterialHasBlocks still report what the inner template holds, and the tested code may see
  // answers that disagree.
  bool BlockExists(const mvmStockKey& key) override { return m_inner->BlockExists(key); }
  bool CylinderExists(const mvmStockKey& key) override { return m_inner->CylinderExists(key); }
  bool PlateExists(const mvmPlateKey& key) override { return m_inner->PlateExists(key); }
  // The key is a bare tuple of three int32_t without field names, so the meaning of each position
  // is an agreement between the caller and the inner template. An override that unpacks it must
  // follow the same order, because the compiler cannot notice a mix-up.
  bool BarOfStructuralStockTypeExists(const std::tuple<int32_t, int32_t, int32_t>& key) override { return m_inner->BarOfStructuralStockTypeExists(key); }
  bool BarExists(const mvmBarKey& key) override { return m_inner->BarExists(key); }
  bool AdditiveMfgMaterialExists(const mvmStockKey& key) override { return m_inner->AdditiveMfgMaterialExists(key); }
  int32_t GetLibraryFeatureIdOfMaterial(int32_t materialId, const CString& featureName) override { return m_inner->GetLibraryFeatureIdOfMaterial(materialId, featureName); }
  std::unique_ptr<mvmLibraryFeatureNameInfo> GetLibraryFeature(int32_t id) override { return m_inner->GetLibraryFeature(id); }
  // The rows are plain pairs of an int32_t and a double, not mvmThicknessInfo as in
  // GetPlateThicknesses. The stock type comes before the material id here, so arguments copied
  // from a call that starts with a class or material need care.
  mvmReader<std::pair<int32_t, double>> GetPlateThicknessesOfStockType(int32_t stockType, int32_t materialId) override { return m_inner->GetPlateThicknessesOfStockType(stockType, materialId); }
  std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() override { return m_inner->GetTemplateInfo(); }
  int32_t GetUnits() override { return m_inner->GetUnits(); }
  CString GetTemplatePath() override { return m_inner->GetTemplatePath(); }
  int32_t GetDefaultCutId() override { return m_inner->GetDefaultCutId(); }
  // The pair sits behind a pointer, so no answer at all (null) can be told from a pair that holds
  // 0 and 0.0. Callers of an override depend on that difference as well.
  std::unique_ptr<std::pair<int32_t, double>> GetPlateThickness(int32_t materialId, double thickness) override { return m_inner->GetPlateThickness(materialId, thickness); }
  // The next and the nearest lookup have identical parameters, so one forwarded to the other would
  // compile. A test that fixes one of them leaves the other on the inner template's data.
  double GetNextBarUnitLength(int32_t specificId, const CString& standard, const CString& shape, const CString& size, double length) override { return m_inner->GetNextBarUnitLength(specificId, standard, shape, size, length); }
  double GetNearestBarUnitLength(int32_t specificId, const CString& standard, const CString& shape, const CString& size, double length) override { return m_inner->GetNearestBarUnitLength(specificId, standard, shape, size, length); }
  mvmReader<mvmStockTypeEnum> GetStockTypesOfMaterial(int32_t materialId) override { return m_inner->GetStockTypesOfMaterial(materialId); }
  // An int32_t is followed by a double, and C++ converts between the two, so a swap would still
  // compile. Structural stock type 1 with unit length 2.5, passed in reverse, would arrive as type
  // 2 and length 1.0.
  std::unique_ptr<mvmStockMaterialInfo> GetBarStockMaterial(int32_t specificId, const CString& standard, const CString& shape, const CString& size, int32_t structuralStockType, double unitLength) override { return m_inner->GetBarStockMaterial(specificId, standard, shape, size, structuralStockType, unitLength); }
  std::unique_ptr<mvmStockMaterialInfo> GetPlateStockMaterial(int32_t materialId, int32_t thicknessId) override { return m_inner->GetPlateStockMaterial(materialId, thicknessId); }
  std::unique_ptr<mvmStockMaterialInfo> GetAdditiveStockMaterial(int32_t specificId) override { return m_inner->GetAdditiveStockMaterial(specificId); }
  std::unique_ptr<mvmStockMaterialInfo> GetStockMaterialOfType(int32_t id, int32_t stockType, int32_t kind) override { return m_inner->GetStockMaterialOfType(id, stockType, kind); }
  mvmReader<mvmStructuralStockMaterialInfo> GetBarStockMaterials(int32_t specificId, const CString& standard, const CString& shape, const CString& size, int32_t structuralStockType) override { return m_inner->GetBarStockMaterials(specificId, standard, shape, size, structuralStockType); }
  // Filters by kind, while GetMaterialClasses below takes no argument and the block, plate,
  // cylinder and bar versions carry the filter in their names. They all return mvmIdNameReader, so
  // a mix-up among the versions without parameters would not be caught by the compiler.
  mvmIdNameReader GetMaterialClassesOfType(int32_t kind) override { return m_inner->GetMaterialClassesOfType(kind); }
  mvmIdNameReader GetMaterialClasses() override { return m_inner->GetMaterialClasses(); }
  mvmIdNameReader GetBlockMaterialClasses() override { return m_inner->GetBlockMaterialClasses(); }
  mvmIdNameReader GetPlateMaterialClasses() override { return m_inner->GetPlateMaterialClasses(); }
  mvmIdNameReader GetCylinderMaterialClasses() override { return m_inner->GetCylinderMaterialClasses(); }
  mvmIdNameReader GetBarMaterialClasses() override { return m_inner->GetBarMaterialClasses(); }
  mvmIdNameReader GetBlockMaterialsOfClass(int32_t classId) override { return m_inner->GetBlockMaterialsOfClass(classId); }
  mvmIdNameReader GetPlateMaterialsOfClass(int32_t classId) override { return m_inner->GetPlateMaterialsOfClass(classId); }
  mvmIdNameReader GetCylinderMaterialsOfClass(int32_t classId) override { return m_inner->GetCylinderMaterialsOfClass(classId); }
  mvmIdNameReader GetBarMaterialsOfClass(int32_t classId) override { return m_inner->GetBarMaterialsOfClass(classId); }
  mvmIdNameReader GetMaterialsOfClassAndType(int32_t classId, int32_t kind) override { return m_inner->GetMaterialsOfClassAndType(classId, kind); }
  // Materials and specifics are asked for through separate calls with the same signature. The
  // interface also names the two ids apart in its parameters, for example materialId in
  // MaterialHasPlates and specificId in MaterialHasBars, so an id from one list should not be
  // assumed to fit the other.
  mvmIdNameReader GetSpecificsOfClassAndType(int32_t classId, int32_t kind) override { return m_inner->GetSpecificsOfClassAndType(classId, kind); }
  mvmReader<std::tuple<int32_t, int32_t, CString>> GetSpecificsOfType(int32_t kind) override { return m_inner->GetSpecificsOfType(kind); }
  // Begin and end belong together on the inner template. An override that answers this call
  // without forwarding should take over EndReadSnapshot as well, or the inner template receives an
  // end for a snapshot it was not asked to begin.
  bool BeginReadSnapshot() override { return m_inner->BeginReadSnapshot(); }
  // The plain statement has the same effect as the return form of the other void methods, since
  // there is no value to pass back. An exception from the inner call leaves this method in the
  // same way.
  void EndReadSnapshot() override { m_inner->EndReadSnapshot(); }
  // An empty optional is passed on as empty, which differs from a stamp that is present but holds
  // zeros. Overriding this call alone lets a test report another stamp while the rows read through
  // the other methods stay the same.
  std::optional<TemplateContentStamp> GetContentStamp() override { return m_inner->GetContentStamp(); }
  mvmIdNameReader GetSpecificsOfClass(int32_t classId) override { return m_inner->GetSpecificsOfClass(classId); }
  std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) override { return m_inner->GetMaterial(id); }
  // The same material can be read through GetMaterial, which returns MaterialInfo, and through the
  // two Full lookups, which return mvmMaterialFullInfo, here with a kind as well. A fake material
  // has to agree across those the tested code uses.
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFullOfType(int32_t id, int32_t kind) override { return m_inner->GetMaterialFullOfType(id, kind); }
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFull(int32_t id) override { return m_inner->GetMaterialFull(id); }
  double GetMaterialDensity(int32_t id) override { return m_inner->GetMaterialDensity(id); }
  std::unique_ptr<std::pair<CString, CString>> GetMaterialClassAndDatabase(int32_t classId) override { return m_inner->GetMaterialClassAndDatabase(classId); }
  // The database name comes first here, before class and specific name, whereas GetPlasticMaterial
  // and its siblings start with the class name. All are CString, so a misplaced name compiles and
  // simply searches for the wrong text. A null result stays distinct from a pair of zeros.
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIdsOfType(int32_t kind, const CString& databaseName, const CString& className, const CString& specificName) override { return m_inner->GetMaterialIdsOfType(kind, databaseName, className, specificName); }
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& databaseName, const CString& className, const CString& specificName) override { return m_inner->GetMaterialIds(databaseName, className, specificName); }
  int32_t GetMaterialId(const mvmMaterialFullInfo& material) override { return m_inner->GetMaterialId(material); }
  int32_t GetSpecificId(const mvmMaterialFullInfo& material) override { return m_inner->GetSpecificId(material); }
  int32_t GetMaterialClassId(const CString& className) override { return m_inner->GetMaterialClassId(className); }
  int32_t GetMaterialClassIdInDatabase(const CString& databaseName, const CString& className) override { return m_inner->GetMaterialClassIdInDatabase(databaseName, className); }
  mvmReader<SetupCostInfo> GetSetupCosts() override { return m_inner->GetSetupCosts(); }
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override { return m_inner->GetSetupCost(id); }
  mvmReader<mvmLibraryFeatureNameInfo> GetLibraryFeatures() override { return m_inner->GetLibraryFeatures(); }
  mvmReader<mvmCutMachineInfo> GetCutOperations() override { return m_inner->GetCutOperations(); }
  // The number goes on as it is, with no shift or mask applied. A call with 4 reaches the inner
  // template as 4, and whether that is a bit value or a bit position is for the inner template to
  // interpret.
  mvmReader<mvmMachineInfo> GetMachinesOfType(int32_t bit) override { return m_inner->GetMachinesOfType(bit); }
  mvmReader<mvmMachineInfo> GetMachines() override { return m_inner->GetMachines(); }
  std::unique_ptr<mvmCutMachineInfo> GetCutOperation(int32_t id) override { return m_inner->GetCutOperation(id); }
  std::unique_ptr<mvmMachineInfo> GetMachine(int32_t id) override { return m_inner->GetMachine(id); }
  // The flag must travel with the id, since one method serves both of its values. Because int32_t
  // and bool convert into each other, reversed arguments would compile: id 5 with plastic false
  // would arrive as id 0 with plastic true. The other mold calls that take an id and this flag
  // need the same care.
  std::unique_ptr<MoldMachineInfo> GetMoldMachine(int32_t id, bool plastic) override { return m_inner->GetMoldMachine(id, plastic); }
  std::unique_ptr<mvmCutMachineCostInfo> FindCutOperationCostNearestThickness(int32_t materialId, double thickness) override { return m_inner->FindCutOperationCostNearestThickness(materialId, thickness); }
  // Takes a material id as well as the cost id, although the name mentions only the id. For mill,
  // drill and turn the same pair of arguments belongs to the ByIdAndMaterial calls, and their ById
  // calls take the cost id alone. The cost id comes first in each of them.
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCostById(int32_t costId, int32_t materialId) override { return m_inner->GetCutOperationCostById(costId, materialId); }
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCost(int32_t materialId, int32_t machineId, int32_t thicknessId) override { return m_inner->GetCutOperationCost(materialId, machineId, thicknessId); }
  // The bounds are not compared or swapped here. A caller that passes 5 as the lowest and 2 as the
  // highest sends exactly that range to the inner template.
  mvmReader<mvmMillMachineCostInfo> GetMillCostsInDiameterRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double lowestD, double highestD) override { return m_inner->GetMillCostsInDiameterRange(materialId, toolType, surfaceFinish, lowestD, highestD); }
  // The machine list is taken by value, so this method owns it and can move it on instead of
  // copying it again. After the move its content must not be relied on: an override that wants to
  // inspect or record the machines has to do so before passing the list to the base version.
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostSmallestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines) override { return m_inner->FindMillCostSmallestDiameter(materialId, toolType, surfaceFinish, D, std::move(machines)); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCost(int32_t materialId, int32_t toolType, int32_t surfaceFinish) override { return m_inner->FindMillCost(materialId, toolType, surfaceFinish); }
  // The list is named only once in the argument list, so moving it cannot disturb another
  // argument, whatever order they are evaluated in. The flag follows the list here, unlike in the
  // other searches that take machines, which end with the list.
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostInDiameterRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines, bool withoutLowerBound) override { return m_inner->FindMillCostInDiameterRange(materialId, toolType, surfaceFinish, D, std::move(machines), withoutLowerBound); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostNearestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, bool nearest) override { return m_inner->FindMillCostNearestDiameter(materialId, toolType, surfaceFinish, D, nearest); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostLargestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines) override { return m_inner->FindMillCostLargestDiameter(materialId, toolType, surfaceFinish, D, std::move(machines)); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCost(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_inner->FindTurnCost(materialId, toolType, surfaceFinish, H, std::move(machines)); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostOfMaterial(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H) override { return m_inner->FindTurnCostOfMaterial(materialId, toolType, surfaceFinish, H); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_inner->FindTurnCostLargestH(materialId, toolType, surfaceFinish, H, std::move(machines)); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostSmallestH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_inner->FindTurnCostSmallestH(materialId, toolType, surfaceFinish, H, std::move(machines)); }
  // The two flags are independent, so four combinations can reach the inner template, including
  // both true and both false; none is filtered out here. Their order decides the side of the
  // search: true, false must arrive as below set and above not set.
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostAdjacentH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, bool below, bool above) override { return m_inner->FindTurnCostAdjacentH(materialId, toolType, surfaceFinish, H, below, above); }
  mvmReader<mvmTurnMachineCostInfo> GetTurnCostsInRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double lowestH, double highestH) override { return m_inner->GetTurnCostsInRange(materialId, toolType, surfaceFinish, lowestH, highestH); }
  // The drill searches have no surface finish, so D follows the tool type directly. A line copied
  // from the mill or turn searches has to lose that argument, otherwise the count no longer
  // matches.
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostInDiameterRange(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override { return m_inner->FindDrillCostInDiameterRange(materialId, toolType, D, std::move(machines)); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostNearestDiameter(int32_t materialId, int32_t toolType, double D) override { return m_inner->FindDrillCostNearestDiameter(materialId, toolType, D); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostSecondInDiameterRange(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override { return m_inner->FindDrillCostSecondInDiameterRange(materialId, toolType, D, std::move(machines)); }
  // FindDrillCostBelowDiameter has the same parameters, down to the flag, so only the name tells
  // which side of D is searched. The flag is passed on unread in both.
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostAboveDiameter(int32_t materialId, int32_t toolType, double D, bool smallest) override { return m_inner->FindDrillCostAboveDiameter(materialId, toolType, D, smallest); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostLargestDiameter(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override { return m_inner->FindDrillCostLargestDiameter(materialId, toolType, D, std::move(machines)); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostAdjacentDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, bool below, bool above) override { return m_inner->FindMillCostAdjacentDiameter(materialId, toolType, surfaceFinish, D, below, above); }
  mvmReader<mvmDrillMachineCostInfo> GetDrillCostsInDiameterRange(int32_t materialId, int32_t toolType, double lowestD, double highestD) override { return m_inner->GetDrillCostsInDiameterRange(materialId, toolType, lowestD, highestD); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostBelowDiameter(int32_t materialId, int32_t toolType, double D, bool smallest) override { return m_inner->FindDrillCostBelowDiameter(materialId, toolType, D, smallest); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostNextDepth(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_inner->FindTurnCostNextDepth(materialId, toolType, surfaceFinish, H, std::move(machines)); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestDepthAbove(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_inner->FindTurnCostLargestDepthAbove(materialId, toolType, surfaceFinish, H, std::move(machines)); }
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostByIdAndMaterial(int32_t costId, int32_t materialId) override { return m_inner->GetMillCostByIdAndMaterial(costId, materialId); }
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostById(int32_t costId) override { return m_inner->GetMillCostById(costId); }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostByIdAndMaterial(int32_t costId, int32_t materialId) override { return m_inner->GetDrillCostByIdAndMaterial(costId, materialId); }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostById(int32_t costId) override { return m_inner->GetDrillCostById(costId); }
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t costId, int32_t materialId) override { return m_inner->GetTurnCostByIdAndMaterial(costId, materialId); }
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostById(int32_t costId) override { return m_inner->GetTurnCostById(costId); }
  mvmIdNameReader GetMillMachinesOfMaterial(int32_t materialId) override { return m_inner->GetMillMachinesOfMaterial(materialId); }
  mvmIdNameReader GetTurnMachinesOfMaterial(int32_t materialId) override { return m_inner->GetTurnMachinesOfMaterial(materialId); }
  mvmIdNameReader GetDrillMachinesOfMaterial(int32_t materialId) override { return m_inner->GetDrillMachinesOfMaterial(materialId); }
  // Asks the opposite question to LibraryFeatureCostExists, and by three ids instead of a key. A
  // test double that answers false everywhere would therefore say that a cost does not exist and
  // also that it is not missing.
  bool LibraryFeatureCostMissing(int32_t classId, int32_t materialId, int32_t featureId) override { return m_inner->LibraryFeatureCostMissing(classId, materialId, featureId); }
  mvmIdNameReader GetClassesWithOpenLibraryFeatureCost(int32_t materialId, int32_t featureId) override { return m_inner->GetClassesWithOpenLibraryFeatureCost(materialId, featureId); }
  bool CutOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t thicknessId) override { return m_inner->CutOperationCostRowExists(classId, materialId, machineId, thicknessId); }
  // Five int32_t values are followed by five doubles, the same parameter types as
  // TurnOperationCostRowExists has, though here the first double is D and the last the tool
  // engagement ratio. The doubles are handed on exactly, so any tolerance in comparing them
  // belongs to the inner template.
  bool MillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double D, double Fr, double S, double depth, double toolEngagementRatio) override { return m_inner->MillOperationCostRowExists(classId, materialId, machineId, toolType, surfaceFinish, D, Fr, S, depth, toolEngagementRatio); }
  // Differs from the version above by r, which stands between depth and the ratio and not at the
  // end. With 2.0, 0.5, 0.6 as the last three values, depth is 2.0, r is 0.5 and the ratio is 0.6;
  // appending r last would exchange the latter two without a compile error.
  bool MillOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double D, double Fr, double S, double depth, double r, double toolEngagementRatio) override { return m_inner->MillOperationCostRowExists2(classId, materialId, machineId, toolType, surfaceFinish, D, Fr, S, depth, r, toolEngagementRatio); }
  bool DrillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, double D, double Fr, double S) override { return m_inner->DrillOperationCostRowExists(classId, materialId, machineId, toolType, D, Fr, S); }
  bool TurnOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S, double depth, double r) override { return m_inner->TurnOperationCostRowExists(classId, materialId, machineId, toolType, surfaceFinish, H, Fr, S, depth, r); }
  // This version leaves out H, so the first double is Fr. TurnOperationCostRowExists4 further down
  // has exactly the same parameter types but reads its doubles as H, Fr, S, r. The values 0.2,
  // 150, 1.5, 0.4 mean Fr, S, depth, r here and would be taken for H, Fr, S, r there.
  bool TurnOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double Fr, double S, double depth, double r) override { return m_inner->TurnOperationCostRowExists2(classId, materialId, machineId, toolType, surfaceFinish, Fr, S, depth, r); }
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByClassName(const CString& className) override { return m_inner->GetStockMaterialByClassName(className); }
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByNames(const CString& className, const CString& materialName) override { return m_inner->GetStockMaterialByNames(className, materialName); }
  mvmIdNameReader GetPlateStockMaterials() override { return m_inner->GetPlateStockMaterials(); }
  bool MaterialHasCutOperationCosts(int32_t materialId) override { return m_inner->MaterialHasCutOperationCosts(materialId); }
  bool MaterialHasMillOperationCosts(int32_t materialId) override { return m_inner->MaterialHasMillOperationCosts(materialId); }
  bool MaterialHasDrillOperationCosts(int32_t materialId) override { return m_inner->MaterialHasDrillOperationCosts(materialId); }
  bool MaterialHasLibraryFeatureCosts(int32_t materialId) override { return m_inner->MaterialHasLibraryFeatureCosts(materialId); }
  bool MaterialHasTurnOperationCosts(int32_t materialId) override { return m_inner->MaterialHasTurnOperationCosts(materialId); }
  // This answer is not put together from the separate cut, mill, drill, turn and library feature
  // questions; the inner template is asked directly. Overriding MaterialHasMillOperationCosts to
  // return true leaves this result as it was, so a consistent fake overrides both.
  bool MaterialHasAnyOperationCosts(int32_t materialId) override { return m_inner->MaterialHasAnyOperationCosts(materialId); }
  bool MaterialHasBlocks(int32_t materialId) override { return m_inner->MaterialHasBlocks(materialId); }
  bool MaterialHasPlates(int32_t materialId) override { return m_inner->MaterialHasPlates(materialId); }
  bool MaterialHasCylinders(int32_t materialId) override { return m_inner->MaterialHasCylinders(materialId); }
  // Takes a specific id, while the block, plate and cylinder questions above take a material id.
  // Both are int32_t, so passing the other id compiles and asks about whatever carries that
  // number.
  bool MaterialHasBars(int32_t specificId) override { return m_inner->MaterialHasBars(specificId); }
  bool MoldMaterialExists(const mvmStockKey& key, bool plastic) override { return m_inner->MoldMaterialExists(key, plastic); }
  bool MaterialOfTypeExists(int32_t id, int32_t kind) override { return m_inner->MaterialOfTypeExists(id, kind); }
  bool MaterialNameExists(const CString& materialName) override { return m_inner->MaterialNameExists(materialName); }
  bool CustomMaterialOfTypeExists(int32_t id, const CString& customMaterial, int32_t kind) override { return m_inner->CustomMaterialOfTypeExists(id, customMaterial, kind); }
  // The name checks are split by list, and several take just one CString. One forwarded to a
  // neighbour would compile and report whether the name is taken in another list.
  bool CustomOperationNameExists(const CString& name) override { return m_inner->CustomOperationNameExists(name); }
  bool SetupCostNameExists(const CString& name) override { return m_inner->SetupCostNameExists(name); }
  bool CutOperationNameExists(const CString& name) override { return m_inner->CutOperationNameExists(name); }
  bool MachineNameExists(const CString& name) override { return m_inner->MachineNameExists(name); }
  bool LibraryFeatureNameExists(const CString& name) override { return m_inner->LibraryFeatureNameExists(name); }
  bool MachineHasDrillCosts(int32_t machineId) override { return m_inner->MachineHasDrillCosts(machineId); }
  bool MachineHasMillCosts(int32_t machineId) override { return m_inner->MachineHasMillCosts(machineId); }
  bool MachineHasTurnCosts(int32_t machineId) override { return m_inner->MachineHasTurnCosts(machineId); }
  // Stops at S, without depth or r; the next version adds r but still no depth. The digit in the
  // name is therefore no count of parameters, and overriding one version does not affect the
  // others.
  bool TurnOperationCostRowExists3(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S) override { return m_inner->TurnOperationCostRowExists3(classId, materialId, machineId, toolType, surfaceFinish, H, Fr, S); }
  bool TurnOperationCostRowExists4(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S, double r) override { return m_inner->TurnOperationCostRowExists4(classId, materialId, machineId, toolType, surfaceFinish, H, Fr, S, r); }
  // The inner template works on the caller's own vector. Whether bytes already in it are replaced
  // or kept is settled there, so an override that fills the buffer should not assume that it
  // arrives empty.
  void ExportUsedDataToBuffer(const MachiningUsedData& used, std::vector<unsigned char>& buffer) override { return m_inner->ExportUsedDataToBuffer(used, buffer); }
  mvmReader<CustomOperationInfo> GetAllCustomOperations() override { return m_inner->GetAllCustomOperations(); }
  // The result comes back through the second parameter, not as a return value. An override that
  // does not forward must assign it, or the caller goes on with whatever text the string held
  // before.
  void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) override { return m_inner->GetCustomOperationMaterialClass(name, materialClass); }
  double GetThicknessValue(int32_t thicknessId) override { return m_inner->GetThicknessValue(thicknessId); }
  int32_t GetMaterialIdByName(const CString& className, const CString& materialName) override { return m_inner->GetMaterialIdByName(className, materialName); }
  // A spy that records this call without forwarding leaves GetOriginalPath on the old value.
  // GetTemplatePath is a separate call and is not changed by the forwarder when this one is made.
  void SetOriginalPath(const CString& path) override { return m_inner->SetOriginalPath(path); }
  CString GetOriginalPath() override { return m_inner->GetOriginalPath(); }
  int32_t GetPlasticDefaultRunnerId() override { return m_inner->GetPlasticDefaultRunnerId(); }
  double GetMoldWallThickness(int32_t moldStyleId) override { return m_inner->GetMoldWallThickness(moldStyleId); }
  double GetMoldCost(int32_t moldStyleId) override { return m_inner->GetMoldCost(moldStyleId); }
  double GetMoldScrapRate(int32_t moldStyleId) override { return m_inner->GetMoldScrapRate(moldStyleId); }
  bool MoldMachineNameExists(const CString& name, bool plastic) override { return m_inner->MoldMachineNameExists(name, plastic); }
  bool AdditiveMfgMachineNameExists(const CString& name) override { return m_inner->AdditiveMfgMachineNameExists(name); }
  void DeleteMoldMachine(int32_t id, bool plastic) override { return m_inner->DeleteMoldMachine(id, plastic); }
  void DeleteAdditiveMfgMachine(int32_t id) override { return m_inner->DeleteAdditiveMfgMachine(id); }
  void SetMoldMachine(MoldMachineInfo& machine, bool plastic) override { return m_inner->SetMoldMachine(machine, plastic); }
  void SetAdditiveMfgMachine(AdditiveMachineInfo& machine) override { return m_inner->SetAdditiveMfgMachine(machine); }
  int32_t GetMoldDefaultMachineId(bool plastic) override { return m_inner->GetMoldDefaultMachineId(plastic); }
  int32_t GetAdditiveDefaultMachineId() override { return m_inner->GetAdditiveDefaultMachineId(); }
  // The id is not checked against GetMoldMachines here, and the forwarder takes no extra step on
  // the default when DeleteMoldMachine is called. Any tie between a deleted machine and the
  // default lies in the inner template, so a fake of one call may need to cover the other.
  void SetMoldDefaultMachineId(int32_t id, bool plastic) override { return m_inner->SetMoldDefaultMachineId(id, plastic); }
  void SetAdditiveDefaultMachineId(int32_t id) override { return m_inner->SetAdditiveDefaultMachineId(id); }
  mvmReader<MoldMachineInfo> GetMoldMachines(bool plastic) override { return m_inner->GetMoldMachines(plastic); }
  mvmReader<mvmPlasticStockData> GetPlasticStockData() override { return m_inner->GetPlasticStockData(); }
  mvmReader<mvmCastingStockData> GetCastingStockData() override { return m_inner->GetCastingStockData(); }
  // Hands over a single record, while the plastic and casting calls above return readers. A fake
  // must supply an object or null here, not a sequence of rows.
  std::unique_ptr<mvmAdditiveStockData> GetAdditiveStockData() override { return m_inner->GetAdditiveStockData(); }
  double GetAdditiveWallThickness() override { return m_inner->GetAdditiveWallThickness(); }
  double GetAdditiveStructuralMaterialCost() override { return m_inner->GetAdditiveStructuralMaterialCost(); }
  double GetAdditivePercentInfill() override { return m_inner->GetAdditivePercentInfill(); }
  mvmReader<mvmAdditiveStockMaterialInfo> GetAdditiveMfgMaterialCost(int32_t specificId) override { return m_inner->GetAdditiveMfgMaterialCost(specificId); }
  mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() override { return m_inner->GetAdditiveMfgMachines(); }
  std::unique_ptr<AdditiveMachineInfo> GetAdditiveMfgMachine(int32_t id) override { return m_inner->GetAdditiveMfgMachine(id); }
  // The key, the custom material name and the flag go on together. An empty name is forwarded as
  // an empty string and is not treated as absent here.
  void DeleteMoldMaterial(const mvmStockKey& key, const CString& customMaterial, bool plastic) override { return m_inner->DeleteMoldMaterial(key, customMaterial, plastic); }
  void DeleteAdditiveMfgMaterial(const mvmStockKey& key, const CString& customMaterial) override { return m_inner->DeleteAdditiveMfgMaterial(key, customMaterial); }
  void DeleteBar(const mvmBarKey& key) override { return m_inner->DeleteBar(key); }
  double GetMarkupDiscount() override { return m_inner->GetMarkupDiscount(); }
  // The value, its type and its show setting are written by three separate calls. If an override
  // makes the second one throw, the first has already reached the inner template, which is a way
  // to test a change that is only partly applied.
  void SetMarkupDiscount(double value) override { return m_inner->SetMarkupDiscount(value); }
  int32_t GetMarkupDiscountType() override { return m_inner->GetMarkupDiscountType(); }
  void SetMarkupDiscountType(int32_t type) override { return m_inner->SetMarkupDiscountType(type); }
  int32_t GetMarkupDiscountShow() override { return m_inner->GetMarkupDiscountShow(); }
  void SetMarkupDiscountShow(int32_t show) override { return m_inner->SetMarkupDiscountShow(show); }
  void SetEndCutOperationCost(mvmEndCutOperationCostFullInfo& cost) override { return m_inner->SetEndCutOperationCost(cost); }
  void DeleteEndCutOperationCost(int32_t id) override { return m_inner->DeleteEndCutOperationCost(id); }
  // Uses the same mvmCutMachineInfo record as SetCutOperation, so the compiler would accept one
  // call in place of the other. Only the method name keeps end cut machines apart from cut
  // operations.
  void SetEndCutMachine(mvmCutMachineInfo& machine) override { return m_inner->SetEndCutMachine(machine); }
  // The machine id comes first here, while the two existence checks below take the specific id
  // first. For machine 4 and specific 9, this call is 4, 9 but EndCutOperationCostExists is 9, 4;
  // both compile in either order.
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCost(int32_t machineId, int32_t specificId) override { return m_inner->GetEndCutOperationCost(machineId, specificId); }
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCostOfMaterial(int32_t specificId) override { return m_inner->GetEndCutOperationCostOfMaterial(specificId); }
  std::unique_ptr<mvmCutMachineInfo> GetEndCutMachine(int32_t id) override { return m_inner->GetEndCutMachine(id); }
  mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t classId, int32_t specificId, int32_t machineId) override { return m_inner->GetEndCutOperationCostTable(classId, specificId, machineId); }
  // Returns the full record type, the same one that SetEndCutOperationCost accepts and the table
  // call lists. The two shorter lookups above return a different type, so a test that fakes end
  // cut costs may have to fill both forms.
  std::unique_ptr<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostFull(int32_t id) override { return m_inner->GetEndCutOperationCostFull(id); }
  bool EndCutOperationCostRowExists(int32_t specificId, int32_t machineId, double surfaceSpeed) override { return m_inner->EndCutOperationCostRowExists(specificId, machineId, surfaceSpeed); }
  bool EndCutOperationCostExists(int32_t specificId, int32_t machineId) override { return m_inner->EndCutOperationCostExists(specificId, machineId); }
  mvmReader<mvmCutMachineInfo> GetEndCutMachines() override { return m_inner->GetEndCutMachines(); }
  int32_t GetEndCutDefaultMachineId() override { return m_inner->GetEndCutDefaultMachineId(); }
  void SetEndCutDefaultMachineId(int32_t id) override { return m_inner->SetEndCutDefaultMachineId(id); }
  void DeleteEndCutMachine(int32_t id) override { return m_inner->DeleteEndCutMachine(id); }
  bool EndCutMachineNameExists(const CString& name) override { return m_inner->EndCutMachineNameExists(name); }
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterialOfIds(int32_t classId, int32_t specificId) override { return m_inner->GetAdditiveMfgMaterialOfIds(classId, specificId); }
  mvmIdNameReader GetEndCutMaterialClasses() override { return m_inner->GetEndCutMaterialClasses(); }
  mvmIdNameReader GetEndCutSpecificsOfClass(int32_t classId) override { return m_inner->GetEndCutSpecificsOfClass(classId); }
  void SetRule(mvcRuleStructureInfo& rule) override { return m_inner->SetRule(rule); }
  mvmReader<mvcRuleStructureInfo> GetRules() override { return m_inner->GetRules(); }
  // Passes the whole rule record, while RuleNameExists below asks by name only. The forwarder does
  // not derive one from the other, so a fake rule may need both answers as well as an id from
  // GetRuleId.
  bool RuleExists(const mvcRuleStructureInfo& rule) override { return m_inner->RuleExists(rule); }
  int32_t GetRuleId(const mvcRuleStructureInfo& rule) override { return m_inner->GetRuleId(rule); }
  mvmReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) override { return m_inner->GetRulesOfStructure(structure); }
  void DeleteRule(int32_t id) override { return m_inner->DeleteRule(id); }
  bool RuleNameExists(const CString& name) override { return m_inner->RuleNameExists(name); }
  // Returns a finished vector instead of a reader, so the caller owns all the names at once and an
  // override can build the list from plain strings. An empty vector is passed on as it is.
  std::vector<CString> GetRuleNamesOfStem(const CString& stem) override { return m_inner->GetRuleNamesOfStem(stem); }
  bool AllRulesHaveParameters() override { return m_inner->AllRulesHaveParameters(); }
  mvmReader<int32_t> GetRuleIdsOfStructure(int32_t structure) override { return m_inner->GetRuleIdsOfStructure(structure); }
  int32_t GetCustomOperationId(const CString& name) override { return m_inner->GetCustomOperationId(name); }
  CString GetRuleName(int32_t ruleId) override { return m_inner->GetRuleName(ruleId); }
  int32_t GetDelimiter() override { return m_inner->GetDelimiter(); }
  // Rules and their parameters have separate delete calls, and forwarding one does not trigger the
  // other here. What DeleteRule does with the parameters of a rule is up to the inner template.
  void DeleteRuleParameters(int32_t ruleId) override { return m_inner->DeleteRuleParameters(ruleId); }
  void SetRuleParameter(const mvcRuleParametersInfo& parameter) override { return m_inner->SetRuleParameter(parameter); }
  std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) override { return m_inner->GetRuleParameters(ruleId); }
  mvmReader<mvcRuleParametersInfo> GetAllRuleParameters() override { return m_inner->GetAllRuleParameters(); }


 protected:
  // Protected so that an override can call the inner template directly or go through the base
  // version. Shared ownership keeps the inner template alive after the test has released its own
  // pointer. The pointer is read anew on each call, so a derived class that replaces it redirects
  // later calls at once; it must stay non-null.
  std::shared_ptr<MachiningTemplateInterface> m_inner;
};

}  // namespace Weldment::tests
