// The machining template (".mrvctm") as the other deliverables see it: every query and change of its
// content. Records and readers handed out are new objects that the caller owns; a reader must be
// destroyed before its template. Failures are reported with TemplateErrorException.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "AdditiveMachineInfo.h"
#include "CustomOperationInfo.h"
#include "MachiningUsedData.h"
#include "MaterialInfo.h"
#include "MoldMachineInfo.h"
#include "SetupCostInfo.h"
#include "SqlValue.h"
#include "TemplateInterface.h"
#include "TemplateReaderInterface.h"
#include "mrvExport.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmAdditiveMfgFullMaterialInfo.h"
#include "mvmAdditiveStockData.h"
#include "mvmAdditiveStockMaterialInfo.h"
#include "mvmAdditiveStockTypeInfo.h"
#include "mvmBarFullInfo.h"
#include "mvmBarKey.h"
#include "mvmBlockFullInfo.h"
#include "mvmCastingMaterialInfo.h"
#include "mvmCastingStockData.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmCylinderFullInfo.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmEndCutOperationCostFullInfo.h"
#include "mvmEndCutOperationCostInfo.h"
#include "mvmLibraryFeatureCostId.h"
#include "mvmLibraryFeatureCostInfo.h"
#include "mvmLibraryFeatureNameInfo.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmPlasticMaterialInfo.h"
#include "mvmPlasticStockData.h"
#include "mvmPlateFullInfo.h"
#include "mvmPlateKey.h"
#include "mvmStockKey.h"
#include "mvmStockMaterialFullInfo.h"
#include "mvmStockMaterialInfo.h"
#include "mvmStockTypeEnum.h"
#include "mvmStockTypeInfo.h"
#include "mvmStructuralProfileInfo.h"
#include "mvmStructuralSizeInfo.h"
#include "mvmStructuralStandardInfo.h"
#include "mvmStructuralStockMaterialInfo.h"
#include "mvmStructuralStockTypeInfo.h"
#include "mvmTemplateInfo.h"
#include "mvmThicknessInfo.h"
#include "mvmTurnMachineCostInfo.h"

#include "base/CString.h"

namespace Weldment {

// Gives callers one abstract way to read and change a machining template without seeing how its
// rows are stored. Lists come back as owning readers and single rows as owning pointers, while
// edits go through void calls. A costing typically turns names and thickness values into ids,
// passes the ids to a cost finder and reads the row it gets. Edits have an undo history, and the
// snapshot calls and content stamp serve long runs of reads. Other deliverables make these virtual
// calls, so moving or inserting one changes the slot layout they were built with.
template <class T>
using mvmReader = std::unique_ptr<TemplateReaderInterface<T>>;
using mvmIdNameReader = mvmReader<std::pair<int32_t, CString>>;
// Machine ids in the order they are tried; the first machine with a matching row decides.
using mvmMachineList = std::vector<int32_t>;

// Material kinds (the `kind` arguments): 1 machining stock (Material), 3 bar, 4 plastic, 5 casting,
// 6 additive; the last four are keyed by the library material (Specific) id.
class MRV_EXPORT_CLASS MachiningTemplateInterface : public TemplateInterface {
 public:
  // Undo, redo and save of edits.
  virtual void PushUndoPoint() = 0;
  virtual int32_t GetUndoCount() = 0;
  virtual int32_t GetRedoCount() = 0;
  virtual void ClearUndoHistory() = 0;
  // Null is the default, so an implementation has to test the pointer before it writes a
  // description through it. Default arguments are bound by the static type at the call, so an
  // override that declares another default would not affect calls made through this interface.
  virtual void Undo(SqlValue* description = nullptr) = 0;
  virtual void Redo(SqlValue* description = nullptr) = 0;
  // Returned by reference, unlike the records, which are new objects. The value stays with the
  // template, so copy it if it must outlast a later change to the history.
  virtual const SqlValue& GetUndoDescription() = 0;
  virtual const SqlValue& GetRedoDescription() = 0;
  virtual void Save() = 0;
  // A new editable template on the path, or none (always none for a protected copy).
  virtual std::shared_ptr<MachiningTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy,
                                                             bool showDetailedCostingData) = 0;
  virtual int32_t GetAccessState() = 0;
  virtual bool IsModified() = 0;

  // Writes. A record with id 0 is inserted and receives the new row's id.
  virtual void SetTemplateInfo(const mvmTemplateInfo& info) = 0;
  virtual void SetDefaultCutId(int32_t cutId) = 0;
  virtual void SetPlasticDefaultRunnerId(int32_t runnerId) = 0;
  // The record is a non-const reference because an insert writes the new id into it. If a record
  // with id 0 comes back with id 14, passing it again addresses row 14, but a copy taken before
  // the call still holds 0 and would insert a second row.
  virtual void SetSetupCost(SetupCostInfo& setupCost) = 0;
  virtual void DeleteSetupCost(int32_t id) = 0;
  virtual void SetCustomOperation(CustomOperationInfo& operation) = 0;
  virtual void DeleteCustomOperation(int32_t id) = 0;
  virtual void SetCutOperation(mvmCutMachineInfo& machine) = 0;
  virtual void SetMachine(mvmMachineInfo& machine) = 0;
  // The old record is const and says what is to be replaced; the new one is writable. Read the new
  // record again after the call instead of relying on the values that were passed in.
  virtual void UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo& oldMaterial,
                                         mvmAdditiveMfgFullMaterialInfo& newMaterial) = 0;
  virtual void AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo& material) = 0;
  virtual void DeleteMachine(int32_t id) = 0;
  virtual void DeleteCutOperation(int32_t id) = 0;
  virtual void SetLibraryFeature(mvmLibraryFeatureNameInfo& feature) = 0;
  virtual void DeleteLibraryFeature(int32_t id) = 0;
  // The old key travels beside the record so that the row can still be found when the edit has
  // changed the key itself. The record is const, so nothing is handed back to the caller.
  virtual void SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo& cost, mvmLibraryFeatureCostId oldKey) = 0;
  virtual void DeleteLibraryFeatureCost(mvmLibraryFeatureCostId key) = 0;
  // The kind decides what oldMaterialId means: a Material id for kind 1, a Specific id for kinds 3
  // to 6. Both arguments are int32_t, so exchanging them compiles.
  virtual void SetMaterial(mvmMaterialFullInfo& material, int32_t oldMaterialId, int32_t kind) = 0;
  // Takes no kind, so there is no way to mark the id as a Specific id. Moulded and additive
  // materials have deletes of their own, DeleteMoldMaterial and DeleteAdditiveMfgMaterial, which
  // take a stock key and the custom material.
  virtual void DeleteMaterial(int32_t id) = 0;
  // Mill, drill, turn and cut costs are deleted by a plain row id, and their setters take just the
  // record. Library feature costs are addressed by a key instead, which is why their setter needs
  // the old key as well.
  virtual void SetMillOperationCost(mvmMillMachineCostInfo& cost) = 0;
  virtual void DeleteMillOperationCost(int32_t id) = 0;
  virtual void SetDrillOperationCost(mvmDrillMachineCostInfo& cost) = 0;
  virtual void DeleteDrillOperationCost(int32_t id) = 0;
  virtual void SetTurnOperationCost(mvmTurnMachineCostInfo& cost) = 0;
  virtual void DeleteTurnOperationCost(int32_t id) = 0;
  virtual void SetCutOperationCost(mvmCutMachineCostInfo& cost) = 0;
  virtual void DeleteCutOperationCost(int32_t id) = 0;
  // Despite its name this needs the earlier plate too, as UpdateBlock and UpdateCylinder do. A
  // plate with no earlier version goes to AddPlate.
  virtual void SetPlate(const mvmPlateFullInfo& oldPlate, mvmPlateFullInfo& newPlate) = 0;
  virtual void DeletePlate(const mvmPlateKey& key) = 0;
  virtual void UpdatePlasticMaterial(const mvmPlasticMaterialInfo& oldMaterial, mvmPlasticMaterialInfo& newMaterial) = 0;
  virtual void AddPlasticMaterial(mvmPlasticMaterialInfo& material) = 0;
  virtual void UpdateCastingMaterial(const mvmCastingMaterialInfo& oldMaterial, mvmCastingMaterialInfo& newMaterial) = 0;
  virtual void AddCastingMaterial(mvmCastingMaterialInfo& material) = 0;
  virtual void UpdateBlock(const mvmBlockFullInfo& oldBlock, mvmBlockFullInfo& newBlock) = 0;
  virtual void AddBlock(mvmBlockFullInfo& block) = 0;
  virtual void AddPlate(mvmPlateFullInfo& plate) = 0;
  virtual void AddThickness(mvmThicknessInfo& thickness) = 0;
  virtual void AddCylinder(mvmCylinderFullInfo& cylinder) = 0;
  virtual void DeleteBlock(const mvmStockKey& key) = 0;
  virtual void UpdateCylinder(const mvmCylinderFullInfo& oldCylinder, mvmCylinderFullInfo& newCylinder) = 0;
  virtual void DeleteCylinder(const mvmStockKey& key) = 0;
  virtual void UpdateBar(const mvmBarFullInfo& oldBar, mvmBarFullInfo& newBar) = 0;
  virtual void AddBar(mvmBarFullInfo& bar) = 0;
  // Addressed by the same key type as blocks and cylinders, while DeleteBar takes the more
  // specific bar key. Use DeleteBar when one particular bar is to go.
  virtual void DeleteBars(const mvmStockKey& key) = 0;
  virtual void SetThickness(mvmThicknessInfo& thickness) = 0;
  // The plastic, casting and additive stock data setters take const records, so no id or other
  // value comes back, unlike the setters for machines and operation costs.
  virtual void SetPlasticStockData(const mvmPlasticStockData& data) = 0;
  virtual void SetCastingStockData(const mvmCastingStockData& data) = 0;
  virtual void SetAdditiveStockData(const mvmAdditiveStockData& data) = 0;

  // Stock types, thicknesses and stock.
  virtual int32_t GetStockTypeId(int32_t stockType) = 0;
  // Turns a thickness value into the id that the cut cost calls and GetPlateStockMaterial take.
  // GetThicknessValue goes the other way, from id to value.
  virtual int32_t GetThicknessId(double thickness) = 0;
  virtual int32_t GetDiameterId(double diameter) = 0;
  // Additive and structural stock types have lookups separate from GetStockTypeId. All three
  // return plain integers, so nothing but the caller's care keeps an id from one lookup out of a
  // call that expects another.
  virtual int32_t GetAdditiveStockTypeId(int32_t stockType) = 0;
  virtual int32_t GetStructuralStockTypeId(int32_t stockType) = 0;
  // Leads from one rule to its structure, which can then be given to GetRulesOfStructure or
  // GetRuleIdsOfStructure to reach the rules that share it.
  virtual int32_t GetRuleStructure(int32_t ruleId) = 0;
  // Filters by class and Specific id, not by Material id, as do the cylinder, plate and bar lists
  // below. Both kinds of id are int32_t, so passing a Material id compiles and asks about the
  // wrong material.
  virtual mvmReader<mvmBlockFullInfo> GetBlocks(int32_t classId, int32_t specificId) = 0;
  virtual mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t classId, int32_t specificId) = 0;
  virtual mvmReader<mvmPlateFullInfo> GetPlates(int32_t classId, int32_t specificId) = 0;
  // The unit length is text here and comes before structuralStockType. GetBarStockMaterial takes
  // it as a double and after structuralStockType, so the argument lists cannot be copied from one
  // call to the other.
  virtual mvmReader<mvmBarFullInfo> GetBars(int32_t classId, int32_t specificId, const CString& standard,
                                            const CString& shape, const CString& size, const CString& unitLength,
                                            int32_t structuralStockType) = 0;
  virtual mvmReader<mvmPlasticMaterialInfo> GetPlasticMaterials(int32_t classId, int32_t specificId) = 0;
  // Looks up one record by names, class first and specific second. Both are CString, so exchanged
  // arguments compile and search for the wrong pair. The result is a pointer that can be empty, so
  // test it before reading.
  virtual std::unique_ptr<mvmPlasticMaterialInfo> GetPlasticMaterial(const CString& className,
                                                                     const CString& specificName) = 0;
  virtual std::unique_ptr<mvmCastingMaterialInfo> GetCastingMaterial(const CString& className,
                                                                     const CString& specificName) = 0;
  virtual std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterial(const CString& className,
                                                                                 const CString& specificName) = 0;
  virtual std::unique_ptr<mvmBarFullInfo> GetBarMaterial(const CString& className, const CString& specificName) = 0;
  virtual mvmReader<mvmCastingMaterialInfo> GetCastingMaterials(int32_t classId, int32_t specificId) = 0;
  virtual mvmReader<mvmStockTypeInfo> GetStockTypes() = 0;
  virtual mvmReader<mvmAdditiveStockTypeInfo> GetAdditiveStockTypes() = 0;
  virtual mvmReader<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterials(int32_t classId, int32_t specificId) = 0;
  // The second filter is a Material id, whereas GetPlates filters by Specific id. GetThicknesses
  // takes no filter at all.
  virtual mvmReader<mvmThicknessInfo> GetPlateThicknesses(int32_t classId, int32_t materialId) = 0;
  virtual mvmReader<mvmThicknessInfo> GetThicknesses() = 0;
  virtual mvmReader<mvmStructuralStockTypeInfo> GetStructuralStockTypes() = 0;
  // First step in narrowing down a bar: the chosen standard goes to GetBarShapes, standard and
  // shape go to GetBarSizes, and all three go to the unit length and stock material calls. When an
  // earlier choice changes, the later lists must be read again.
  virtual mvmReader<mvmStructuralStandardInfo> GetBarStandards(int32_t specificId) = 0;
  virtual mvmReader<mvmStructuralProfileInfo> GetBarShapes(int32_t specificId, const CString& standard) = 0;
  virtual mvmReader<mvmStructuralSizeInfo> GetBarSizes(int32_t specificId, const CString& standard,
                                                       const CString& shape) = 0;
  virtual mvmReader<mvmStockMaterialFullInfo> GetStockMaterials() = 0;

  // Cost tables, existence tests and single rows.
  virtual mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t classId, int32_t materialId,
                                                                    int32_t machineId, int32_t thicknessId) = 0;
  // The mill and turn tables share this order of five int32_t filters, while the drill table stops
  // at toolType. Exchanging toolType and surfaceFinish compiles, so check the order at each call.
  virtual mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId,
                                                                      int32_t machineId, int32_t toolType,
                                                                      int32_t surfaceFinish) = 0;
  virtual mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t classId, int32_t materialId,
                                                                        int32_t machineId, int32_t toolType) = 0;
  virtual mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t classId, int32_t materialId,
                                                                      int32_t machineId, int32_t toolType,
                                                                      int32_t surfaceFinish) = 0;
  // Built from every material and feature pair, so it can be much longer than the set of stored
  // costs. Callers that want just the costed rows should use GetPricedLibraryFeatureCosts.
  virtual mvmReader<mvmLibraryFeatureCostInfo> GetLibraryFeatureCostTable(int32_t classId, int32_t materialId,
                                                                          int32_t featureId) = 0;
  // The rows of GetLibraryFeatureCostTable whose cost is above `pricedAbove`, read from the stored costs
  // alone (not from every material and feature pair), in class and material name order, then by material
  // and feature id.
  virtual mvmReader<mvmLibraryFeatureCostInfo> GetPricedLibraryFeatureCosts(int32_t classId, int32_t materialId,
                                                                            int32_t featureId,
                                                                            double pricedAbove) = 0;
  virtual bool LibraryFeatureCostExists(mvmLibraryFeatureCostId key) = 0;
  virtual bool StockMaterialExists(const mvmStockMaterialFullInfo& stock) = 0;
  virtual bool MaterialClassHasBlockOrPlate(int32_t classId) = 0;
  virtual bool MaterialHasStock(int32_t materialId) = 0;
  virtual bool BlockExists(const mvmStockKey& key) = 0;
  virtual bool CylinderExists(const mvmStockKey& key) = 0;
  virtual bool PlateExists(const mvmPlateKey& key) = 0;
  // (library material id, not used, structural stock type id)
  virtual bool BarOfStructuralStockTypeExists(const std::tuple<int32_t, int32_t, int32_t>& key) = 0;
  virtual bool BarExists(const mvmBarKey& key) = 0;
  virtual bool AdditiveMfgMaterialExists(const mvmStockKey& key) = 0;
  virtual int32_t GetLibraryFeatureIdOfMaterial(int32_t materialId, const CString& featureName) = 0;
  virtual std::unique_ptr<mvmLibraryFeatureNameInfo> GetLibraryFeature(int32_t id) = 0;
  virtual mvmReader<std::pair<int32_t, double>> GetPlateThicknessesOfStockType(int32_t stockType,
                                                                             int32_t materialId) = 0;

  // Settings.
  virtual std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() = 0;
  // Fetches the whole settings record through the virtual GetTemplateInfo, takes the version out
  // and frees the record on return. A record with version 3 gives 3, and no record gives -1, so
  // callers must treat -1 as no version. An implementation that supplies GetTemplateInfo needs no
  // code of its own here.
  int32_t GetTemplateVersion() override {
    const std::unique_ptr<mvmTemplateInfo> info = GetTemplateInfo();
    // The test has to come first because reading version through an empty pointer would be
    // undefined behaviour.
    return info ? info->version : -1;
  }
  virtual int32_t GetUnits() = 0;
  virtual CString GetTemplatePath() = 0;
  virtual int32_t GetDefaultCutId() = 0;

  // Asks by thickness value, while GetPlateStockMaterial asks by thickness id. The result is a
  // pointer to a pair, so test the pointer before using either member.
  virtual std::unique_ptr<std::pair<int32_t, double>> GetPlateThickness(int32_t materialId, double thickness) = 0;
  // This and GetNearestBarUnitLength take the same arguments, and the bar must already be narrowed
  // to a standard, shape and size. The answer is a bare double with no found flag beside it.
  virtual double GetNextBarUnitLength(int32_t specificId, const CString& standard, const CString& shape,
                                      const CString& size, double length) = 0;
  virtual double GetNearestBarUnitLength(int32_t specificId, const CString& standard, const CString& shape,
                                         const CString& size, double length) = 0;
  virtual mvmReader<mvmStockTypeEnum> GetStockTypesOfMaterial(int32_t materialId) = 0;
  virtual std::unique_ptr<mvmStockMaterialInfo> GetBarStockMaterial(int32_t specificId, const CString& standard,
                                                                     const CString& shape, const CString& size,
                                                                     int32_t structuralStockType,
                                                                     double unitLength) = 0;
  virtual std::unique_ptr<mvmStockMaterialInfo> GetPlateStockMaterial(int32_t materialId, int32_t thicknessId) = 0;
  virtual std::unique_ptr<mvmStockMaterialInfo> GetAdditiveStockMaterial(int32_t specificId) = 0;
  // Three int32_t arguments stand in a row: id, stock type, kind. The last one says how to read
  // the first, as a Material id for kind 1 or as a Specific id for kinds 3 to 6.
  virtual std::unique_ptr<mvmStockMaterialInfo> GetStockMaterialOfType(int32_t id, int32_t stockType,
                                                                       int32_t kind) = 0;
  // Takes the filters of GetBarStockMaterial without the unit length, and so returns a reader over
  // rows where that call returns one record.
  virtual mvmReader<mvmStructuralStockMaterialInfo> GetBarStockMaterials(int32_t specificId, const CString& standard,
                                                                         const CString& shape, const CString& size,
                                                                         int32_t structuralStockType) = 0;

  // Materials: (id, name) lists of classes, materials and library materials.
  virtual mvmIdNameReader GetMaterialClassesOfType(int32_t kind) = 0;
  virtual mvmIdNameReader GetMaterialClasses() = 0;
  // The block, plate, cylinder and bar class lists go with the material lists of the same stock
  // form below. Pass a class id from here to GetBlockMaterialsOfClass; a class listed for one form
  // need not have materials in another.
  virtual mvmIdNameReader GetBlockMaterialClasses() = 0;
  virtual mvmIdNameReader GetPlateMaterialClasses() = 0;
  virtual mvmIdNameReader GetCylinderMaterialClasses() = 0;
  virtual mvmIdNameReader GetBarMaterialClasses() = 0;
  virtual mvmIdNameReader GetBlockMaterialsOfClass(int32_t classId) = 0;
  virtual mvmIdNameReader GetPlateMaterialsOfClass(int32_t classId) = 0;
  virtual mvmIdNameReader GetCylinderMaterialsOfClass(int32_t classId) = 0;
  virtual mvmIdNameReader GetBarMaterialsOfClass(int32_t classId) = 0;
  // GetSpecificsOfClassAndType takes the same arguments and also gives (id, name) pairs, so
  // nothing in the result tells a Material id from a Specific id. Note which call a list came from
  // before passing its ids on.
  virtual mvmIdNameReader GetMaterialsOfClassAndType(int32_t classId, int32_t kind) = 0;
  virtual mvmIdNameReader GetSpecificsOfClassAndType(int32_t classId, int32_t kind) = 0;
  virtual mvmIdNameReader GetSpecificsOfClass(int32_t classId) = 0;
  virtual std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) = 0;
  // With kind 1 the id is a Material id, with kinds 3 to 6 a Specific id. GetMaterialFull has no
  // kind argument, so it cannot make that distinction.
  virtual std::unique_ptr<mvmMaterialFullInfo> GetMaterialFullOfType(int32_t id, int32_t kind) = 0;
  virtual std::unique_ptr<mvmMaterialFullInfo> GetMaterialFull(int32_t id) = 0;
  virtual double GetMaterialDensity(int32_t id) = 0;
  // (class name, library name)
  virtual std::unique_ptr<std::pair<CString, CString>> GetMaterialClassAndDatabase(int32_t classId) = 0;
  // (class id, material id); (0, 0) when there is none.
  virtual std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIdsOfType(int32_t kind, const CString& databaseName,
                                                                            const CString& className,
                                                                            const CString& specificName) = 0;
  // The library name comes first and the class name second, the reverse of the pair from
  // GetMaterialClassAndDatabase. A pair of ("Steel", "Main") is therefore passed here as "Main",
  // "Steel"; the unswapped order also compiles.
  virtual std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& databaseName,
                                                                      const CString& className,
                                                                      const CString& specificName) = 0;
  // The Material id from here is what the mill, drill, turn and cut cost calls take. The Specific
  // id that GetSpecificId gives for the same record belongs to the bar, end-cut and additive
  // calls. The two are not interchangeable.
  virtual int32_t GetMaterialId(const mvmMaterialFullInfo& material) = 0;
  virtual int32_t GetSpecificId(const mvmMaterialFullInfo& material) = 0;
  // Searches by class name alone. Where two libraries may hold a class of the same name, use
  // GetMaterialClassIdInDatabase, which takes the library name as well.
  virtual int32_t GetMaterialClassId(const CString& className) = 0;
  virtual int32_t GetMaterialClassIdInDatabase(const CString& databaseName, const CString& className) = 0;

  virtual mvmReader<SetupCostInfo> GetSetupCosts() = 0;
  virtual std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) = 0;
  virtual mvmReader<mvmLibraryFeatureNameInfo> GetLibraryFeatures() = 0;

  // Machines and the cost finders.
  virtual mvmReader<mvmCutMachineInfo> GetCutOperations() = 0;
  // bit: 0 drill, 1 mill, 2 turn
  virtual mvmReader<mvmMachineInfo> GetMachinesOfType(int32_t bit) = 0;
  virtual mvmReader<mvmMachineInfo> GetMachines() = 0;
  virtual std::unique_ptr<mvmCutMachineInfo> GetCutOperation(int32_t id) = 0;
  virtual std::unique_ptr<mvmMachineInfo> GetMachine(int32_t id) = 0;
  // The flag is part of the address and not a mere filter: id 2 with true is looked up in the
  // plastic tables, id 2 with false in the casting tables, and the two can be different machines.
  virtual std::unique_ptr<MoldMachineInfo> GetMoldMachine(int32_t id, bool plastic) = 0;
  // Takes the thickness as a value and needs no machine, so it also serves a thickness that has no
  // id. GetCutOperationCost needs both a machine id and a thickness id.
  virtual std::unique_ptr<mvmCutMachineCostInfo> FindCutOperationCostNearestThickness(int32_t materialId,
                                                                                      double thickness) = 0;
  // The material is required beside the cost id. Mill, drill and turn costs also have a form that
  // takes the cost id alone.
  virtual std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCostById(int32_t costId, int32_t materialId) = 0;
  virtual std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCost(int32_t materialId, int32_t machineId,
                                                                     int32_t thicknessId) = 0;
  // Gives a reader over the rows between the two limits and leaves the choice to the caller, while
  // the Find calls return one chosen row. The lower limit comes first.
  virtual mvmReader<mvmMillMachineCostInfo> GetMillCostsInDiameterRange(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish, double lowestD,
                                                                        double highestD) = 0;
  // The order of the machine list outranks the fit of the row. With {7, 3}, a matching row on
  // machine 7 is returned even if machine 3 has a smaller D. The list is passed by value, so the
  // caller's own list stays as it was.
  virtual std::unique_ptr<mvmMillMachineCostInfo> FindMillCostSmallestDiameter(int32_t materialId, int32_t toolType,
                                                                               int32_t surfaceFinish, double D,
                                                                               mvmMachineList machines) = 0;
  virtual std::unique_ptr<mvmMillMachineCostInfo> FindMillCost(int32_t materialId, int32_t toolType,
                                                               int32_t surfaceFinish) = 0;
  // The flag concerns the lower end of the range, so pass false to keep a range that is bounded on
  // both sides. It follows the machine list and has no default, so each call has to state it.
  virtual std::unique_ptr<mvmMillMachineCostInfo> FindMillCostInDiameterRange(int32_t materialId, int32_t toolType,
                                                                              int32_t surfaceFinish, double D,
                                                                              mvmMachineList machines,
                                                                              bool withoutLowerBound) = 0;
  virtual std::unique_ptr<mvmMillMachineCostInfo> FindMillCostNearestDiameter(int32_t materialId, int32_t toolType,
                                                                              int32_t surfaceFinish, double D,
                                                                              bool nearest) = 0;
  virtual std::unique_ptr<mvmMillMachineCostInfo> FindMillCostLargestDiameter(int32_t materialId, int32_t toolType,
                                                                              int32_t surfaceFinish, double D,
                                                                              mvmMachineList machines) = 0;
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCost(int32_t materialId, int32_t toolType,
                                                               int32_t surfaceFinish, double H,
                                                               mvmMachineList machines) = 0;
  // Takes the arguments of FindTurnCost without the machine list, for callers that have no order
  // of preference among machines.
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostOfMaterial(int32_t materialId, int32_t toolType,
                                                                         int32_t surfaceFinish, double H) = 0;
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestH(int32_t materialId, int32_t toolType,
                                                                       int32_t surfaceFinish, double H,
                                                                       mvmMachineList machines) = 0;
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostSmallestH(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish, double H,
                                                                        mvmMachineList machines) = 0;
  // The flags name the two sides of H, below first: (true, false) asks for the neighbour below.
  // Both are bool, so exchanging them compiles and asks for the opposite side.
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostAdjacentH(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish, double H, bool below,
                                                                        bool above) = 0;
  virtual mvmReader<mvmTurnMachineCostInfo> GetTurnCostsInRange(int32_t materialId, int32_t toolType,
                                                                int32_t surfaceFinish, double lowestH,
                                                                double highestH) = 0;
  virtual std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostInDiameterRange(int32_t materialId, int32_t toolType,
                                                                                double D, mvmMachineList machines) = 0;
  // Drill finders have no surfaceFinish, so D follows toolType directly. Because an int converts
  // silently to double, the three arguments of a FindMillCost call would compile here with the
  // finish taken as D.
  virtual std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostNearestDiameter(int32_t materialId, int32_t toolType,
                                                                                double D) = 0;
  virtual std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostSecondInDiameterRange(int32_t materialId,
                                                                                      int32_t toolType, double D,
                                                                                      mvmMachineList machines) = 0;
  // The last flag says which of the rows above D is wanted. With rows at 6, 8 and 10 and D at 7,
  // the rows above are 8 and 10, and true asks for 8.
  virtual std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostAboveDiameter(int32_t materialId, int32_t toolType,
                                                                              double D, bool smallest) = 0;
  virtual std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostLargestDiameter(int32_t materialId, int32_t toolType,
                                                                                double D, mvmMachineList machines) = 0;
  // The mill counterpart of FindTurnCostAdjacentH, with the same flag order, below and then above.
  virtual std::unique_ptr<mvmMillMachineCostInfo> FindMillCostAdjacentDiameter(int32_t materialId, int32_t toolType,
                                                                               int32_t surfaceFinish, double D,
                                                                               bool below, bool above) = 0;
  virtual mvmReader<mvmDrillMachineCostInfo> GetDrillCostsInDiameterRange(int32_t materialId, int32_t toolType,
                                                                          double lowestD, double highestD) = 0;
  virtual std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostBelowDiameter(int32_t materialId, int32_t toolType,
                                                                              double D, bool smallest) = 0;
  // Per machine of the list, the turn row with the smallest H above the given H (the next larger row), or
  // with the largest H above 0; the first machine with a row decides.
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostNextDepth(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish, double H,
                                                                        mvmMachineList machines) = 0;
  // Covers the second case described above. If the first machine has rows with H 1, 2 and 5, this
  // gives 5, while FindTurnCostNextDepth asked with 1.5 gives 2. A later machine is tried just
  // when the earlier one has no row.
  virtual std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestDepthAbove(int32_t materialId, int32_t toolType,
                                                                                int32_t surfaceFinish, double H,
                                                                                mvmMachineList machines) = 0;
  virtual std::unique_ptr<mvmMillMachineCostInfo> GetMillCostByIdAndMaterial(int32_t costId, int32_t materialId) = 0;
  virtual std::unique_ptr<mvmMillMachineCostInfo> GetMillCostById(int32_t costId) = 0;
  virtual std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostByIdAndMaterial(int32_t costId, int32_t materialId) = 0;
  virtual std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostById(int32_t costId) = 0;
  virtual std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t costId, int32_t materialId) = 0;
  virtual std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostById(int32_t costId) = 0;
  // The ids from these three lists can fill an mvmMachineList, but there the order expresses
  // preference. Put them in the wanted order before passing them to a finder.
  virtual mvmIdNameReader GetMillMachinesOfMaterial(int32_t materialId) = 0;
  virtual mvmIdNameReader GetTurnMachinesOfMaterial(int32_t materialId) = 0;
  virtual mvmIdNameReader GetDrillMachinesOfMaterial(int32_t materialId) = 0;
  virtual bool LibraryFeatureCostMissing(int32_t classId, int32_t materialId, int32_t featureId) = 0;
  // The classes having a stock material with no cost for a library feature; 0 leaves a key open.
  virtual mvmIdNameReader GetClassesWithOpenLibraryFeatureCost(int32_t materialId, int32_t featureId) = 0;
  // Takes the class id first, in the order of GetCutOperationCostTable. GetCutOperationCost starts
  // with the material id, so copying its arguments leaves the class out.
  virtual bool CutOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId,
                                         int32_t thicknessId) = 0;
  // The ten arguments have the same types as those of TurnOperationCostRowExists, five int32_t and
  // five double, but the last double is a tool engagement ratio here and r there. The compiler
  // cannot tell a mixed-up call.
  virtual bool MillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                          int32_t surfaceFinish, double D, double Fr, double S, double depth,
                                          double toolEngagementRatio) = 0;
  // Adds r before toolEngagementRatio, not after it. When a call is changed from the shorter form,
  // the ratio has to move from tenth to eleventh place.
  virtual bool MillOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                           int32_t surfaceFinish, double D, double Fr, double S, double depth,
                                           double r, double toolEngagementRatio) = 0;
  virtual bool DrillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                           double D, double Fr, double S) = 0;
  // The fullest of the four turn row tests. The others leave out one or more of H, depth and r,
  // and a test with fewer values can be true for a row that differs in the ones left out.
  virtual bool TurnOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                          int32_t surfaceFinish, double H, double Fr, double S, double depth,
                                          double r) = 0;
  // Leaves out H, so Fr is the first double. TurnOperationCostRowExists4 also takes five int32_t
  // and four double but starts its doubles with H. With identical parameter types the two could
  // not be overloads of one name.
  virtual bool TurnOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                           int32_t surfaceFinish, double Fr, double S, double depth, double r) = 0;
  // Identifies the stock material by class name alone, yet returns a single record. Use
  // GetStockMaterialByNames when a particular material of the class is meant.
  virtual std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByClassName(const CString& className) = 0;
  virtual std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByNames(const CString& className,
                                                                            const CString& materialName) = 0;
  virtual mvmIdNameReader GetPlateStockMaterials() = 0;
  virtual bool MaterialHasCutOperationCosts(int32_t materialId) = 0;
  virtual bool MaterialHasMillOperationCosts(int32_t materialId) = 0;
  virtual bool MaterialHasDrillOperationCosts(int32_t materialId) = 0;
  virtual bool MaterialHasLibraryFeatureCosts(int32_t materialId) = 0;
  virtual bool MaterialHasTurnOperationCosts(int32_t materialId) = 0;
  // Whether a mill, drill, turn, cut or library-feature cost names the material (a costed material is fixed on
  // the stock page); a store answers in one query.
  virtual bool MaterialHasAnyOperationCosts(int32_t materialId) {
    // Evaluation stops at the first true: a material with a mill cost takes one lookup, a material
    // without costs takes all five. End-cut costs are not asked about, since those go by Specific
    // id. An override that answers in one query must cover the same five tables.
    return MaterialHasMillOperationCosts(materialId) || MaterialHasDrillOperationCosts(materialId) ||
           MaterialHasTurnOperationCosts(materialId) || MaterialHasCutOperationCosts(materialId) ||
           MaterialHasLibraryFeatureCosts(materialId);
  }
  virtual bool MaterialHasBlocks(int32_t materialId) = 0;
  virtual bool MaterialHasPlates(int32_t materialId) = 0;
  virtual bool MaterialHasCylinders(int32_t materialId) = 0;
  // Takes a Specific id, whereas the block, plate and cylinder tests just above take a Material
  // id. One id therefore cannot be run through all four.
  virtual bool MaterialHasBars(int32_t specificId) = 0;
  virtual bool MoldMaterialExists(const mvmStockKey& key, bool plastic) = 0;
  // The same number means different things by kind: (12, 1) asks for Material 12 and (12, 4) for
  // the plastic with Specific id 12.
  virtual bool MaterialOfTypeExists(int32_t id, int32_t kind) = 0;
  virtual bool MaterialNameExists(const CString& materialName) = 0;
  virtual bool CustomMaterialOfTypeExists(int32_t id, const CString& customMaterial, int32_t kind) = 0;
  // The name tests from here on ask about one sort of record each, so a free name among custom
  // operations says nothing about setup costs or machines. Moulding, additive and end-cut machines
  // have name tests further down.
  virtual bool CustomOperationNameExists(const CString& name) = 0;
  virtual bool SetupCostNameExists(const CString& name) = 0;
  virtual bool CutOperationNameExists(const CString& name) = 0;
  virtual bool MachineNameExists(const CString& name) = 0;
  virtual bool LibraryFeatureNameExists(const CString& name) = 0;
  // Drill, mill and turn costs are tested separately. To learn whether a machine is named by any
  // of them, all three calls are needed.
  virtual bool MachineHasDrillCosts(int32_t machineId) = 0;
  virtual bool MachineHasMillCosts(int32_t machineId) = 0;
  virtual bool MachineHasTurnCosts(int32_t machineId) = 0;
  // Leaves out both depth and r, so two rows that differ in nothing else cannot be told apart by
  // this test.
  virtual bool TurnOperationCostRowExists3(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                           int32_t surfaceFinish, double H, double Fr, double S) = 0;
  // Leaves out depth, so r directly follows S. In TurnOperationCostRowExists2 that place belongs
  // to depth, and since the parameter types are the same, only the method name shows which is
  // meant.
  virtual bool TurnOperationCostRowExists4(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                           int32_t surfaceFinish, double H, double Fr, double S, double r) = 0;
  // The template reduced to the used rows, as the bytes of a database file; empty when no copy could be made.
  virtual void ExportUsedDataToBuffer(const MachiningUsedData& used, std::vector<unsigned char>& buffer) = 0;
  virtual mvmReader<CustomOperationInfo> GetAllCustomOperations() = 0;
  // Leaves materialClass unchanged when there is no such operation.
  virtual void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) = 0;
  virtual double GetThicknessValue(int32_t thicknessId) = 0;
  virtual int32_t GetMaterialIdByName(const CString& className, const CString& materialName) = 0;
  virtual void SetOriginalPath(const CString& path) = 0;
  virtual CString GetOriginalPath() = 0;

  // Moulded and additive data (plastic true: plastic tables, false: casting tables).
  virtual int32_t GetPlasticDefaultRunnerId() = 0;
  // Wall thickness, cost and scrap rate are all read by a mold style id, not by a machine id, and
  // take no plastic flag.
  virtual double GetMoldWallThickness(int32_t moldStyleId) = 0;
  virtual double GetMoldCost(int32_t moldStyleId) = 0;
  virtual double GetMoldScrapRate(int32_t moldStyleId) = 0;
  virtual bool MoldMachineNameExists(const CString& name, bool plastic) = 0;
  virtual bool AdditiveMfgMachineNameExists(const CString& name) = 0;
  // The flag must match the one the machine was read with. An id from GetMoldMachines(true) passed
  // here with false would address the casting tables.
  virtual void DeleteMoldMachine(int32_t id, bool plastic) = 0;
  virtual void DeleteAdditiveMfgMachine(int32_t id) = 0;
  virtual void SetMoldMachine(MoldMachineInfo& machine, bool plastic) = 0;
  virtual void SetAdditiveMfgMachine(AdditiveMachineInfo& machine) = 0;
  virtual int32_t GetMoldDefaultMachineId(bool plastic) = 0;
  virtual int32_t GetAdditiveDefaultMachineId() = 0;
  // The id comes before the flag, and C++ converts silently between bool and int32_t. Exchanged
  // arguments (true, 5) would compile and mean id 1 with plastic true.
  virtual void SetMoldDefaultMachineId(int32_t id, bool plastic) = 0;
  virtual void SetAdditiveDefaultMachineId(int32_t id) = 0;
  virtual mvmReader<MoldMachineInfo> GetMoldMachines(bool plastic) = 0;
  virtual mvmReader<mvmPlasticStockData> GetPlasticStockData() = 0;
  virtual mvmReader<mvmCastingStockData> GetCastingStockData() = 0;
  // Additive stock data is one record behind a pointer, while the plastic and casting forms give
  // readers, so the three cannot share the same reading loop.
  virtual std::unique_ptr<mvmAdditiveStockData> GetAdditiveStockData() = 0;
  virtual double GetAdditiveWallThickness() = 0;
  virtual double GetAdditiveStructuralMaterialCost() = 0;
  virtual double GetAdditivePercentInfill() = 0;
  virtual mvmReader<mvmAdditiveStockMaterialInfo> GetAdditiveMfgMaterialCost(int32_t specificId) = 0;
  virtual mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() = 0;
  virtual std::unique_ptr<AdditiveMachineInfo> GetAdditiveMfgMachine(int32_t id) = 0;
  virtual void DeleteMoldMaterial(const mvmStockKey& key, const CString& customMaterial, bool plastic) = 0;
  virtual void DeleteAdditiveMfgMaterial(const mvmStockKey& key, const CString& customMaterial) = 0;
  virtual void DeleteBar(const mvmBarKey& key) = 0;

  virtual double GetMarkupDiscount() = 0;
  // Value, type and show setting are stored by three separate calls. Between them a reader can see
  // a new value with the old type, so finish all three before the figures are used.
  virtual void SetMarkupDiscount(double value) = 0;
  virtual int32_t GetMarkupDiscountType() = 0;
  virtual void SetMarkupDiscountType(int32_t type) = 0;
  virtual int32_t GetMarkupDiscountShow() = 0;
  virtual void SetMarkupDiscountShow(int32_t show) = 0;

  // End cuts.
  virtual void SetEndCutOperationCost(mvmEndCutOperationCostFullInfo& cost) = 0;
  virtual void DeleteEndCutOperationCost(int32_t id) = 0;
  // Uses the same record type as SetCutOperation, so the compiler accepts a cut machine here. Keep
  // the two groups apart: ids of end-cut machines go to the end-cut calls, not to
  // GetCutOperationCost.
  virtual void SetEndCutMachine(mvmCutMachineInfo& machine) = 0;
  // The machine id comes first here, but EndCutOperationCostExists and
  // EndCutOperationCostRowExists take the Specific id first. Machine 4 and specific 9 are (4, 9)
  // here and (9, 4) there, and the wrong order compiles.
  virtual std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCost(int32_t machineId, int32_t specificId) = 0;
  virtual std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCostOfMaterial(int32_t specificId) = 0;
  virtual std::unique_ptr<mvmCutMachineInfo> GetEndCutMachine(int32_t id) = 0;
  virtual mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t classId, int32_t specificId,
                                                                                int32_t machineId) = 0;
  virtual std::unique_ptr<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostFull(int32_t id) = 0;
  // Narrower than EndCutOperationCostExists, as the surface speed is part of the question. With a
  // single row at speed 30, asking for 40 finds no row here although the pair has a cost.
  virtual bool EndCutOperationCostRowExists(int32_t specificId, int32_t machineId, double surfaceSpeed) = 0;
  virtual bool EndCutOperationCostExists(int32_t specificId, int32_t machineId) = 0;
  virtual mvmReader<mvmCutMachineInfo> GetEndCutMachines() = 0;
  virtual int32_t GetEndCutDefaultMachineId() = 0;
  virtual void SetEndCutDefaultMachineId(int32_t id) = 0;
  virtual void DeleteEndCutMachine(int32_t id) = 0;
  virtual bool EndCutMachineNameExists(const CString& name) = 0;
  // The id form of GetAdditiveMfgMaterial, which takes names. It needs the class id as well as the
  // Specific id, in that order.
  virtual std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterialOfIds(int32_t classId,
                                                                                      int32_t specificId) = 0;
  virtual mvmIdNameReader GetEndCutMaterialClasses() = 0;
  virtual mvmIdNameReader GetEndCutSpecificsOfClass(int32_t classId) = 0;

  // Rules.
  virtual void SetRule(mvcRuleStructureInfo& rule) = 0;
  virtual mvmReader<mvcRuleStructureInfo> GetRules() = 0;
  virtual bool RuleExists(const mvcRuleStructureInfo& rule) = 0;
  virtual int32_t GetRuleId(const mvcRuleStructureInfo& rule) = 0;
  virtual mvmReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) = 0;
  // Takes the rule's own id. Parameter rows are addressed through a separate call,
  // DeleteRuleParameters, which takes the same id.
  virtual void DeleteRule(int32_t id) = 0;
  virtual bool RuleNameExists(const CString& name) = 0;
  // The rule names that begin with the stem and a space, as numbered copies of a pasted rule are named.
  virtual std::vector<CString> GetRuleNamesOfStem(const CString& stem) = 0;
  virtual bool AllRulesHaveParameters() = 0;
  // Gives bare ids where GetRulesOfStructure gives whole records, for callers that go on to ask by
  // id, as with GetRuleParameters.
  virtual mvmReader<int32_t> GetRuleIdsOfStructure(int32_t structure) = 0;
  // Looks up a custom operation and not a rule, although it stands among the rule calls. Its
  // result must not be passed on as a rule id.
  virtual int32_t GetCustomOperationId(const CString& name) = 0;
  virtual CString GetRuleName(int32_t ruleId) = 0;
  virtual int32_t GetDelimiter() = 0;
  virtual void DeleteRuleParameters(int32_t ruleId) = 0;
  // The record is const, so no id comes back. For a new rule call SetRule first: its record
  // receives the id under which the parameters are later read and deleted.
  virtual void SetRuleParameter(const mvcRuleParametersInfo& parameter) = 0;
  // Returns one record even if the rule has several parameter rows: with rows 8 and 12 it is the
  // one from row 8. Use GetAllRuleParameters to see the others.
  virtual std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) = 0;
  // Every rule's parameter rows in one read, by row id: the order in which GetRuleParameters finds a rule's
  // first row. A rule pass needs the values of every rule.
  virtual mvmReader<mvcRuleParametersInfo> GetAllRuleParameters() = 0;
  // Every class's specifics of a casting, plastic, additive or stock kind as (class id, specific id, name), in
  // each class the order GetSpecificsOfClassAndType gives; null for a kind it does not cover.
  virtual mvmReader<std::tuple<int32_t, int32_t, CString>> GetSpecificsOfType(int32_t kind) = 0;
  // A template read in place takes the file's shared lock for each statement; between these two calls it
  // takes it once, for every statement of one costing. A template read from its working copy, and a second
  // begin before the end, change nothing. True when this call began the snapshot: its caller ends it, and a
  // begin that found one held leaves the end to the snapshot's holder.
  virtual bool BeginReadSnapshot() = 0;
  // Call this only if the matching begin answered true. If an outer begin got true and an inner
  // one false, an end from the inner caller would take the lock from the outer one's remaining
  // statements. Failures are thrown, so the call belongs in a guard object or handler that also
  // runs when a statement between the two throws.
  virtual void EndReadSnapshot() = 0;
  // Differs from every earlier answer once the template's rows may have changed (its own writes, undo and
  // redo, another program's commits to a file read in place), so that a reader may keep what it found.
  // Nothing when the template cannot tell: a reader then keeps nothing.
  virtual std::optional<TemplateContentStamp> GetContentStamp() = 0;
};

}  // namespace Weldment
