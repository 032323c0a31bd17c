// A machining template answering every operation neutrally (false, 0, empty, no reader): the row tests'
// templates derive from it and answer only the machines and rows a test shows.
#pragma once

#include <memory>
#include <optional>

#include "MachiningTemplateInterface.h"

namespace Weldment::tests {

// Keeps no data in the object: setters drop their arguments and getters answer from constants, so
// a set followed by a get shows nothing of what was set. No method calls another either, so
// overriding one leaves its relatives neutral; a test that serves rows through one lookup must
// also override every other lookup its code path uses, with matching ids. The override keyword on
// each method turns a changed interface signature into a compile error here instead of a silently
// separate function.
class NeutralMachiningTemplate : public MachiningTemplateInterface {
 public:
  // The empty braces value-initialize whatever the return type is: 0 for integers, 0.0 for
  // doubles, false for bool, a null pointer for unique_ptr and shared_ptr, an empty CString. The
  // zero is therefore the type's default, not a chosen enumerator or a known id.
  int32_t GetTemplateType() override { return {}; }
  // The result is a null unique_ptr, not a reader over zero rows, so the caller has to test the
  // pointer before it reads.
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override { return {}; }
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t) override { return {}; }
  // Code that checks this before doing its work stops at false; a test of what lies behind such a
  // check has to override it to return true.
  bool IsValidDocType() override { return {}; }
  bool IsProtectedCopy() override { return {}; }
  bool GetShowDetailedCostingData() override { return {}; }
  // Records nothing, so the undo and redo counts stay 0 after any number of pushes.
  void PushUndoPoint() override {}
  int32_t GetUndoCount() override { return {}; }
  int32_t GetRedoCount() override { return {}; }
  void ClearUndoHistory() override {}
  // The pointer is not dereferenced, so null is accepted, and a value the caller passes in keeps
  // its old content.
  void Undo(SqlValue*) override {}
  void Redo(SqlValue*) override {}
  // The return type is a reference, so empty braces would bind it to a temporary that is gone when
  // the caller reads it. The function-local static is built on the first call and lives until the
  // program ends, and being const it can be shared by all instances.
  const SqlValue& GetUndoDescription() override { static const SqlValue none; return none; }
  // Has its own static, so the undo and redo descriptions are two distinct objects with equal
  // default content.
  const SqlValue& GetRedoDescription() override { static const SqlValue none; return none; }
  void Save() override {}
  // Gives a null shared_ptr and makes no copy. Code that goes on working with the saved template
  // needs an override that returns a real object.
  std::shared_ptr<MachiningTemplateInterface> SaveAs(const CString&, bool, bool) override { return {}; }
  int32_t GetAccessState() override { return {}; }
  // Stays false even after setter calls, because none of them marks a change. A test of a save
  // prompt or a save-if-modified path has to supply true itself.
  bool IsModified() override { return {}; }
  // The info is dropped, so GetTemplateInfo still returns null afterwards.
  void SetTemplateInfo(const mvmTemplateInfo&) override {}
  void SetDefaultCutId(int32_t) override {}
  void SetPlasticDefaultRunnerId(int32_t) override {}
  // The parameter is a non-const reference, so an implementation can write back through it, but
  // here the record returns exactly as passed. A caller that hands in a row with id 0 and then
  // reads the id still finds 0.
  void SetSetupCost(SetupCostInfo&) override {}
  // Any id is accepted, including one that matches nothing, with no error and no effect. A test
  // that must prove a deletion took place has to override this and record the id.
  void DeleteSetupCost(int32_t) override {}
  void SetCustomOperation(CustomOperationInfo&) override {}
  void DeleteCustomOperation(int32_t) override {}
  void SetCutOperation(mvmCutMachineInfo&) override {}
  void SetMachine(mvmMachineInfo&) override {}
  // The first record is input and the second can carry a result. The second is not filled from the
  // first, so the caller sees whatever it had put there before the call.
  void UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo&, mvmAdditiveMfgFullMaterialInfo&) override {}
  void AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo&) override {}
  void DeleteMachine(int32_t) override {}
  void DeleteCutOperation(int32_t) override {}
  void SetLibraryFeature(mvmLibraryFeatureNameInfo&) override {}
  void DeleteLibraryFeature(int32_t) override {}
  // Both the const record and the id passed by value are one-way, so this call has no path for
  // returning a new id to the caller.
  void SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo&, mvmLibraryFeatureCostId) override {}
  void DeleteLibraryFeatureCost(mvmLibraryFeatureCostId) override {}
  void SetMaterial(mvmMaterialFullInfo&, int32_t, int32_t) override {}
  void DeleteMaterial(int32_t) override {}
  void SetMillOperationCost(mvmMillMachineCostInfo&) override {}
  void DeleteMillOperationCost(int32_t) override {}
  void SetDrillOperationCost(mvmDrillMachineCostInfo&) override {}
  void DeleteDrillOperationCost(int32_t) override {}
  void SetTurnOperationCost(mvmTurnMachineCostInfo&) override {}
  void DeleteTurnOperationCost(int32_t) override {}
  void SetCutOperationCost(mvmCutMachineCostInfo&) override {}
  void DeleteCutOperationCost(int32_t) override {}
  // Like the two-record updates, this leaves the second plate as the caller built it, with no copy
  // of the first.
  void SetPlate(const mvmPlateFullInfo&, mvmPlateFullInfo&) override {}
  void DeletePlate(const mvmPlateKey&) override {}
  void UpdatePlasticMaterial(const mvmPlasticMaterialInfo&, mvmPlasticMaterialInfo&) override {}
  void AddPlasticMaterial(mvmPlasticMaterialInfo&) override {}
  void UpdateCastingMaterial(const mvmCastingMaterialInfo&, mvmCastingMaterialInfo&) override {}
  void AddCastingMaterial(mvmCastingMaterialInfo&) override {}
  void UpdateBlock(const mvmBlockFullInfo&, mvmBlockFullInfo&) override {}
  // No duplicate check takes place: adding the same block twice passes without a sign, and
  // BlockExists answers false before and after.
  void AddBlock(mvmBlockFullInfo&) override {}
  void AddPlate(mvmPlateFullInfo&) override {}
  void AddThickness(mvmThicknessInfo&) override {}
  void AddCylinder(mvmCylinderFullInfo&) override {}
  void DeleteBlock(const mvmStockKey&) override {}
  void UpdateCylinder(const mvmCylinderFullInfo&, mvmCylinderFullInfo&) override {}
  void DeleteCylinder(const mvmStockKey&) override {}
  void UpdateBar(const mvmBarFullInfo&, mvmBarFullInfo&) override {}
  void AddBar(mvmBarFullInfo&) override {}
  void DeleteBars(const mvmStockKey&) override {}
  // The thickness gets no id, and GetThicknesses and GetThicknessId do not learn of it.
  void SetThickness(mvmThicknessInfo&) override {}
  void SetPlasticStockData(const mvmPlasticStockData&) override {}
  void SetCastingStockData(const mvmCastingStockData&) override {}
  void SetAdditiveStockData(const mvmAdditiveStockData&) override {}
  int32_t GetStockTypeId(int32_t) override { return {}; }
  // Different inputs collapse to one id: 3.0 and 6.0 both give 0. A test that tells thicknesses
  // apart needs a real mapping here and the reverse one in GetThicknessValue.
  int32_t GetThicknessId(double) override { return {}; }
  int32_t GetDiameterId(double) override { return {}; }
  int32_t GetAdditiveStockTypeId(int32_t) override { return {}; }
  int32_t GetStructuralStockTypeId(int32_t) override { return {}; }
  int32_t GetRuleStructure(int32_t) override { return {}; }
  // The filter parameters are unnamed because they are not read, which also avoids
  // unused-parameter warnings. An override has to name them and do its own filtering, since no
  // base code narrows the rows afterwards.
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t, int32_t) override { return {}; }
  mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t, int32_t) override { return {}; }
  mvmReader<mvmPlateFullInfo> GetPlates(int32_t, int32_t) override { return {}; }
  // The four strings and the ids share types with their neighbours, so swapped arguments would
  // still compile; an override should match them against the interface's order.
  mvmReader<mvmBarFullInfo> GetBars(int32_t, int32_t, const CString&, const CString&, const CString&, const CString&, int32_t) override { return {}; }
  mvmReader<mvmPlasticMaterialInfo> GetPlasticMaterials(int32_t, int32_t) override { return {}; }
  // Null stands for no matching row. The two strings are not looked at, so empty names get the
  // same answer as real ones.
  std::unique_ptr<mvmPlasticMaterialInfo> GetPlasticMaterial(const CString&, const CString&) override { return {}; }
  std::unique_ptr<mvmCastingMaterialInfo> GetCastingMaterial(const CString&, const CString&) override { return {}; }
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterial(const CString&, const CString&) override { return {}; }
  std::unique_ptr<mvmBarFullInfo> GetBarMaterial(const CString&, const CString&) override { return {}; }
  mvmReader<mvmCastingMaterialInfo> GetCastingMaterials(int32_t, int32_t) override { return {}; }
  mvmReader<mvmStockTypeInfo> GetStockTypes() override { return {}; }
  mvmReader<mvmAdditiveStockTypeInfo> GetAdditiveStockTypes() override { return {}; }
  mvmReader<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterials(int32_t, int32_t) override { return {}; }
  mvmReader<mvmThicknessInfo> GetPlateThicknesses(int32_t, int32_t) override { return {}; }
  mvmReader<mvmThicknessInfo> GetThicknesses() override { return {}; }
  mvmReader<mvmStructuralStockTypeInfo> GetStructuralStockTypes() override { return {}; }
  mvmReader<mvmStructuralStandardInfo> GetBarStandards(int32_t) override { return {}; }
  mvmReader<mvmStructuralProfileInfo> GetBarShapes(int32_t, const CString&) override { return {}; }
  mvmReader<mvmStructuralSizeInfo> GetBarSizes(int32_t, const CString&, const CString&) override { return {}; }
  mvmReader<mvmStockMaterialFullInfo> GetStockMaterials() override { return {}; }
  // The four cost tables for cutting, milling, drilling and turning are independent of the
  // single-row finders further down. Serving a row here does not make those finders return it.
  mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t, int32_t, int32_t, int32_t) override { return {}; }
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t, int32_t, int32_t, int32_t, int32_t) override { return {}; }
  mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t, int32_t, int32_t, int32_t) override { return {}; }
  mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t, int32_t, int32_t, int32_t, int32_t) override { return {}; }
  mvmReader<mvmLibraryFeatureCostInfo> GetLibraryFeatureCostTable(int32_t, int32_t, int32_t) override { return {}; }
  mvmReader<mvmLibraryFeatureCostInfo> GetPricedLibraryFeatureCosts(int32_t, int32_t, int32_t, double) override { return {}; }
  // A caller that inserts only when the row is missing sees false each time, so it inserts again
  // on every pass, even straight after SetLibraryFeatureCost.
  bool LibraryFeatureCostExists(mvmLibraryFeatureCostId) override { return {}; }
  bool StockMaterialExists(const mvmStockMaterialFullInfo&) override { return {}; }
  // False for any class, also when a derived template serves blocks or plates through its readers;
  // the two answers have to be kept in step by the test.
  bool MaterialClassHasBlockOrPlate(int32_t) override { return {}; }
  bool MaterialHasStock(int32_t) override { return {}; }
  bool BlockExists(const mvmStockKey&) override { return {}; }
  bool CylinderExists(const mvmStockKey&) override { return {}; }
  bool PlateExists(const mvmPlateKey&) override { return {}; }
  // The key is three plain integers, so the compiler cannot catch a wrong order in an override or
  // a call.
  bool BarOfStructuralStockTypeExists(const std::tuple<int32_t, int32_t, int32_t>&) override { return {}; }
  bool BarExists(const mvmBarKey&) override { return {}; }
  bool AdditiveMfgMaterialExists(const mvmStockKey&) override { return {}; }
  int32_t GetLibraryFeatureIdOfMaterial(int32_t, const CString&) override { return {}; }
  std::unique_ptr<mvmLibraryFeatureNameInfo> GetLibraryFeature(int32_t) override { return {}; }
  mvmReader<std::pair<int32_t, double>> GetPlateThicknessesOfStockType(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() override { return {}; }
  int32_t GetUnits() override { return {}; }
  CString GetTemplatePath() override { return {}; }
  int32_t GetDefaultCutId() override { return {}; }
  // A null pointer differs from a pair holding 0 and 0.0: reading first or second without a check
  // dereferences null.
  std::unique_ptr<std::pair<int32_t, double>> GetPlateThickness(int32_t, double) override { return {}; }
  // Returns 0.0 whatever length is passed. A caller that starts from 6.0 and expects a longer bar
  // gets a shorter one, and a loop that steps from length to length makes no progress, so such
  // code needs an override.
  double GetNextBarUnitLength(int32_t, const CString&, const CString&, const CString&, double) override { return {}; }
  double GetNearestBarUnitLength(int32_t, const CString&, const CString&, const CString&, double) override { return {}; }
  mvmReader<mvmStockTypeEnum> GetStockTypesOfMaterial(int32_t) override { return {}; }
  std::unique_ptr<mvmStockMaterialInfo> GetBarStockMaterial(int32_t, const CString&, const CString&, const CString&, int32_t, double) override { return {}; }
  std::unique_ptr<mvmStockMaterialInfo> GetPlateStockMaterial(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmStockMaterialInfo> GetAdditiveStockMaterial(int32_t) override { return {}; }
  std::unique_ptr<mvmStockMaterialInfo> GetStockMaterialOfType(int32_t, int32_t, int32_t) override { return {}; }
  mvmReader<mvmStructuralStockMaterialInfo> GetBarStockMaterials(int32_t, const CString&, const CString&, const CString&, int32_t) override { return {}; }
  // The class and specific lists answer separately from GetMaterial and the id lookups. A material
  // shown in a list still resolves to null or 0 until those are overridden too.
  mvmIdNameReader GetMaterialClassesOfType(int32_t) override { return {}; }
  mvmIdNameReader GetMaterialClasses() override { return {}; }
  mvmIdNameReader GetBlockMaterialClasses() override { return {}; }
  mvmIdNameReader GetPlateMaterialClasses() override { return {}; }
  mvmIdNameReader GetCylinderMaterialClasses() override { return {}; }
  mvmIdNameReader GetBarMaterialClasses() override { return {}; }
  mvmIdNameReader GetBlockMaterialsOfClass(int32_t) override { return {}; }
  mvmIdNameReader GetPlateMaterialsOfClass(int32_t) override { return {}; }
  mvmIdNameReader GetCylinderMaterialsOfClass(int32_t) override { return {}; }
  mvmIdNameReader GetBarMaterialsOfClass(int32_t) override { return {}; }
  mvmIdNameReader GetMaterialsOfClassAndType(int32_t, int32_t) override { return {}; }
  mvmIdNameReader GetSpecificsOfClassAndType(int32_t, int32_t) override { return {}; }
  mvmReader<std::tuple<int32_t, int32_t, CString>> GetSpecificsOfType(int32_t) override { return {}; }
  // False reports that no snapshot was begun. A derived template that returns true should also
  // override EndReadSnapshot if its test counts matching begin and end calls.
  bool BeginReadSnapshot() override { return false; }
  void EndReadSnapshot() override {}
  // An empty optional means there is no stamp to compare. Two empty optionals compare equal, so
  // code that compares stamps without first checking for a value would take the content as
  // unchanged; a test of change detection has to return real stamps.
  std::optional<TemplateContentStamp> GetContentStamp() override { return std::nullopt; }
  mvmIdNameReader GetSpecificsOfClass(int32_t) override { return {}; }
  std::unique_ptr<MaterialInfo> GetMaterial(int32_t) override { return {}; }
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFullOfType(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFull(int32_t) override { return {}; }
  // With density 0.0 a mass worked out from it is 0 for any volume: 250.0 * 0.0 gives 0.0. Costs
  // by weight then vanish without an error, so a test of them needs a real density.
  double GetMaterialDensity(int32_t) override { return {}; }
  std::unique_ptr<std::pair<CString, CString>> GetMaterialClassAndDatabase(int32_t) override { return {}; }
  // Null means the names matched nothing, while the plain id lookups below express the same
  // outcome as 0. Callers need a pointer check here and a value check there.
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIdsOfType(int32_t, const CString&, const CString&, const CString&) override { return {}; }
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString&, const CString&, const CString&) override { return {}; }
  int32_t GetMaterialId(const mvmMaterialFullInfo&) override { return {}; }
  int32_t GetSpecificId(const mvmMaterialFullInfo&) override { return {}; }
  int32_t GetMaterialClassId(const CString&) override { return {}; }
  int32_t GetMaterialClassIdInDatabase(const CString&, const CString&) override { return {}; }
  mvmReader<SetupCostInfo> GetSetupCosts() override { return {}; }
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t) override { return {}; }
  mvmReader<mvmLibraryFeatureNameInfo> GetLibraryFeatures() override { return {}; }
  mvmReader<mvmCutMachineInfo> GetCutOperations() override { return {}; }
  // GetMachinesOfType, GetMachines and GetMachine do not consult each other. A test that lists a
  // machine with id 5 must also return it from GetMachine(5) if the code looks it up again.
  mvmReader<mvmMachineInfo> GetMachinesOfType(int32_t) override { return {}; }
  mvmReader<mvmMachineInfo> GetMachines() override { return {}; }
  std::unique_ptr<mvmCutMachineInfo> GetCutOperation(int32_t) override { return {}; }
  std::unique_ptr<mvmMachineInfo> GetMachine(int32_t) override { return {}; }
  // The flag is ignored, so both of its values give null; an override that serves one kind has to
  // test the flag itself.
  std::unique_ptr<MoldMachineInfo> GetMoldMachine(int32_t, bool) override { return {}; }
  // Even a nearest-value search returns null here, the outcome of an empty table, so callers
  // cannot rely on getting some row back.
  std::unique_ptr<mvmCutMachineCostInfo> FindCutOperationCostNearestThickness(int32_t, double) override { return {}; }
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCostById(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCost(int32_t, int32_t, int32_t) override { return {}; }
  // The two doubles are not compared, so a reversed range such as 10.0 to 2.0 raises no error and
  // gives the same result as a proper one.
  mvmReader<mvmMillMachineCostInfo> GetMillCostsInDiameterRange(int32_t, int32_t, int32_t, double, double) override { return {}; }
  // The machine list has no influence on the result. An override that honours it has to filter by
  // it as well as by diameter.
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostSmallestDiameter(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCost(int32_t, int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostInDiameterRange(int32_t, int32_t, int32_t, double, mvmMachineList, bool) override { return {}; }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostNearestDiameter(int32_t, int32_t, int32_t, double, bool) override { return {}; }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostLargestDiameter(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCost(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostOfMaterial(int32_t, int32_t, int32_t, double) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestH(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostSmallestH(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  // Null for all four combinations of the two flags, so a walk from one row to its neighbour ends
  // at the first step. An override should also return null at the end of its rows, or such a walk
  // would not stop.
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostAdjacentH(int32_t, int32_t, int32_t, double, bool, bool) override { return {}; }
  mvmReader<mvmTurnMachineCostInfo> GetTurnCostsInRange(int32_t, int32_t, int32_t, double, double) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostInDiameterRange(int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostNearestDiameter(int32_t, int32_t, double) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostSecondInDiameterRange(int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostAboveDiameter(int32_t, int32_t, double, bool) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostLargestDiameter(int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostAdjacentDiameter(int32_t, int32_t, int32_t, double, bool, bool) override { return {}; }
  mvmReader<mvmDrillMachineCostInfo> GetDrillCostsInDiameterRange(int32_t, int32_t, double, double) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostBelowDiameter(int32_t, int32_t, double, bool) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostNextDepth(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestDepthAbove(int32_t, int32_t, int32_t, double, mvmMachineList) override { return {}; }
  // The lookup by id and material and the lookup by id alone are separate answers. An override of
  // one should agree with the other about the same id.
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostByIdAndMaterial(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostById(int32_t) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostByIdAndMaterial(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostById(int32_t) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostById(int32_t) override { return {}; }
  mvmIdNameReader GetMillMachinesOfMaterial(int32_t) override { return {}; }
  mvmIdNameReader GetTurnMachinesOfMaterial(int32_t) override { return {}; }
  mvmIdNameReader GetDrillMachinesOfMaterial(int32_t) override { return {}; }
  // False here reads as "not missing", while LibraryFeatureCostExists also answers false. The two
  // defaults contradict each other for the same row, so code that asks both needs at least one
  // overridden.
  bool LibraryFeatureCostMissing(int32_t, int32_t, int32_t) override { return {}; }
  mvmIdNameReader GetClassesWithOpenLibraryFeatureCost(int32_t, int32_t) override { return {}; }
  // The row-exists checks find no duplicate for any combination of keys and values, so a path that
  // rejects duplicates is reached only through an override.
  bool CutOperationCostRowExists(int32_t, int32_t, int32_t, int32_t) override { return {}; }
  bool MillOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double) override { return {}; }
  bool MillOperationCostRowExists2(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double, double) override { return {}; }
  bool DrillOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, double, double, double) override { return {}; }
  bool TurnOperationCostRowExists(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double, double) override { return {}; }
  bool TurnOperationCostRowExists2(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double) override { return {}; }
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByClassName(const CString&) override { return {}; }
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByNames(const CString&, const CString&) override { return {}; }
  mvmIdNameReader GetPlateStockMaterials() override { return {}; }
  // The MaterialHas checks do not look at the cost tables or stock readers. Code that asks here
  // first skips a material whose rows the test does serve, unless the matching check is overridden
  // as well.
  bool MaterialHasCutOperationCosts(int32_t) override { return {}; }
  bool MaterialHasMillOperationCosts(int32_t) override { return {}; }
  bool MaterialHasDrillOperationCosts(int32_t) override { return {}; }
  bool MaterialHasLibraryFeatureCosts(int32_t) override { return {}; }
  bool MaterialHasTurnOperationCosts(int32_t) override { return {}; }
  bool MaterialHasBlocks(int32_t) override { return {}; }
  bool MaterialHasPlates(int32_t) override { return {}; }
  bool MaterialHasCylinders(int32_t) override { return {}; }
  bool MaterialHasBars(int32_t) override { return {}; }
  bool MoldMaterialExists(const mvmStockKey&, bool) override { return {}; }
  bool MaterialOfTypeExists(int32_t, int32_t) override { return {}; }
  bool MaterialNameExists(const CString&) override { return {}; }
  bool CustomMaterialOfTypeExists(int32_t, const CString&, int32_t) override { return {}; }
  // With false from the name checks, the first candidate name counts as free. A test of numbering
  // after a clash has to return true for the taken names.
  bool CustomOperationNameExists(const CString&) override { return {}; }
  bool SetupCostNameExists(const CString&) override { return {}; }
  bool CutOperationNameExists(const CString&) override { return {}; }
  bool MachineNameExists(const CString&) override { return {}; }
  bool LibraryFeatureNameExists(const CString&) override { return {}; }
  // A test that gives a machine cost rows should answer true here too, since these flags are not
  // derived from the rows.
  bool MachineHasDrillCosts(int32_t) override { return {}; }
  bool MachineHasMillCosts(int32_t) override { return {}; }
  bool MachineHasTurnCosts(int32_t) override { return {}; }
  bool TurnOperationCostRowExists3(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double) override { return {}; }
  bool TurnOperationCostRowExists4(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double) override { return {}; }
  // The buffer is neither filled nor cleared: one that arrives with 10 bytes still holds the same
  // 10. A caller cannot take a non-empty buffer as proof of an export.
  void ExportUsedDataToBuffer(const MachiningUsedData&, std::vector<unsigned char>&) override {}
  mvmReader<CustomOperationInfo> GetAllCustomOperations() override { return {}; }
  // The second string is the output and stays as passed in, so text from an earlier call survives
  // and can look like an answer.
  void GetCustomOperationMaterialClass(const CString&, CString&) override {}
  // Not the inverse of GetThicknessId: 3.0 becomes id 0, and id 0 becomes 0.0.
  double GetThicknessValue(int32_t) override { return {}; }
  int32_t GetMaterialIdByName(const CString&, const CString&) override { return {}; }
  // The path is not kept, so GetOriginalPath stays empty after this call.
  void SetOriginalPath(const CString&) override {}
  CString GetOriginalPath() override { return {}; }
  int32_t GetPlasticDefaultRunnerId() override { return {}; }
  double GetMoldWallThickness(int32_t) override { return {}; }
  double GetMoldCost(int32_t) override { return {}; }
  double GetMoldScrapRate(int32_t) override { return {}; }
  bool MoldMachineNameExists(const CString&, bool) override { return {}; }
  bool AdditiveMfgMachineNameExists(const CString&) override { return {}; }
  void DeleteMoldMachine(int32_t, bool) override {}
  void DeleteAdditiveMfgMachine(int32_t) override {}
  void SetMoldMachine(MoldMachineInfo&, bool) override {}
  void SetAdditiveMfgMachine(AdditiveMachineInfo&) override {}
  int32_t GetMoldDefaultMachineId(bool) override { return {}; }
  int32_t GetAdditiveDefaultMachineId() override { return {}; }
  // Setting 7 as the default leaves GetMoldDefaultMachineId at 0, for either value of the flag.
  void SetMoldDefaultMachineId(int32_t, bool) override {}
  void SetAdditiveDefaultMachineId(int32_t) override {}
  mvmReader<MoldMachineInfo> GetMoldMachines(bool) override { return {}; }
  mvmReader<mvmPlasticStockData> GetPlasticStockData() override { return {}; }
  mvmReader<mvmCastingStockData> GetCastingStockData() override { return {}; }
  // Additive stock data comes as one nullable record, whereas the plastic and casting data above
  // come through readers, so this one needs a plain null check and not a loop over rows.
  std::unique_ptr<mvmAdditiveStockData> GetAdditiveStockData() override { return {}; }
  double GetAdditiveWallThickness() override { return {}; }
  double GetAdditiveStructuralMaterialCost() override { return {}; }
  double GetAdditivePercentInfill() override { return {}; }
  mvmReader<mvmAdditiveStockMaterialInfo> GetAdditiveMfgMaterialCost(int32_t) override { return {}; }
  mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() override { return {}; }
  std::unique_ptr<AdditiveMachineInfo> GetAdditiveMfgMachine(int32_t) override { return {}; }
  void DeleteMoldMaterial(const mvmStockKey&, const CString&, bool) override {}
  void DeleteAdditiveMfgMaterial(const mvmStockKey&, const CString&) override {}
  void DeleteBar(const mvmBarKey&) override {}
  // As an added amount or a percentage 0.0 leaves a price alone, but used directly as a factor it
  // would turn the price into 0.
  double GetMarkupDiscount() override { return {}; }
  void SetMarkupDiscount(double) override {}
  int32_t GetMarkupDiscountType() override { return {}; }
  void SetMarkupDiscountType(int32_t) override {}
  int32_t GetMarkupDiscountShow() override { return {}; }
  void SetMarkupDiscountShow(int32_t) override {}
  // End-cut costs have their own setters, machines and lookups. Overriding the ordinary cut
  // methods does not affect them, and the reverse holds too.
  void SetEndCutOperationCost(mvmEndCutOperationCostFullInfo&) override {}
  void DeleteEndCutOperationCost(int32_t) override {}
  void SetEndCutMachine(mvmCutMachineInfo&) override {}
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCost(int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCostOfMaterial(int32_t) override { return {}; }
  std::unique_ptr<mvmCutMachineInfo> GetEndCutMachine(int32_t) override { return {}; }
  mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t, int32_t, int32_t) override { return {}; }
  std::unique_ptr<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostFull(int32_t) override { return {}; }
  // The double takes part in no comparison here. An override that matches it has to decide on
  // exact equality or a tolerance.
  bool EndCutOperationCostRowExists(int32_t, int32_t, double) override { return {}; }
  bool EndCutOperationCostExists(int32_t, int32_t) override { return {}; }
  mvmReader<mvmCutMachineInfo> GetEndCutMachines() override { return {}; }
  int32_t GetEndCutDefaultMachineId() override { return {}; }
  void SetEndCutDefaultMachineId(int32_t) override {}
  void DeleteEndCutMachine(int32_t) override {}
  bool EndCutMachineNameExists(const CString&) override { return {}; }
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterialOfIds(int32_t, int32_t) override { return {}; }
  mvmIdNameReader GetEndCutMaterialClasses() override { return {}; }
  mvmIdNameReader GetEndCutSpecificsOfClass(int32_t) override { return {}; }
  // The rule returns without a new id, and GetRuleId answers 0 for it afterwards, the same as for
  // a rule that was not passed in.
  void SetRule(mvcRuleStructureInfo&) override {}
  mvmReader<mvcRuleStructureInfo> GetRules() override { return {}; }
  bool RuleExists(const mvcRuleStructureInfo&) override { return {}; }
  int32_t GetRuleId(const mvcRuleStructureInfo&) override { return {}; }
  mvmReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t) override { return {}; }
  void DeleteRule(int32_t) override {}
  bool RuleNameExists(const CString&) override { return {}; }
  // Returned by value as an empty vector, so a range-based loop runs zero times with no null
  // check, unlike the methods that return pointers.
  std::vector<CString> GetRuleNamesOfStem(const CString&) override { return {}; }
  // False although the template has no rules, where an "all" test over an empty set would normally
  // give true. Code that requires parameters on every rule takes the failing branch unless this is
  // overridden.
  bool AllRulesHaveParameters() override { return {}; }
  mvmReader<int32_t> GetRuleIdsOfStructure(int32_t) override { return {}; }
  int32_t GetCustomOperationId(const CString&) override { return {}; }
  CString GetRuleName(int32_t) override { return {}; }
  // Used as a character, 0 is the string terminator, so a test that joins or splits text with the
  // delimiter should supply a printable one.
  int32_t GetDelimiter() override { return {}; }
  void DeleteRuleParameters(int32_t) override {}
  // The parameters are dropped, and GetRuleParameters keeps returning null for every rule id.
  void SetRuleParameter(const mvcRuleParametersInfo&) override {}
  std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t) override { return {}; }
  // A pure virtual method added to the interface needs a neutral answer in this class too; without
  // one the class becomes abstract, and each derived template would have to add the method itself.
  mvmReader<mvcRuleParametersInfo> GetAllRuleParameters() override { return {}; }
};

}  // namespace Weldment::tests
