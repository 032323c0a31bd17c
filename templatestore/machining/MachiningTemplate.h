// The machining template (".mrvctm"): the common frame with the machining schema (create script 112,
// version 5, upgrade scripts 115 to 145) and every query and change of a machining template's content.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "MachiningTemplateInterface.h"
#include "FramedTemplate.h"
#include "TemplateFrame.h"
#include "TemplateErrorException.h"
#include "TemplateKindInfo.h"
#include "machining/FinderStatements.h"
#include "sqlite/Query.h"
#include "sqlite/Statement.h"

#include "base/CString.h"

// Runs the queries and changes of one machining template as SQL statements over the frame that its
// base holds. A read steps a statement and maps its row into a record, or hands the rows out
// through a reader; kept statements are only lent for this, so two readers do not disturb each
// other. Writes are prepared with recording, stepped to completion and then joined to the current
// change, so a write has to go through the private helpers or WriteKeptOrThrow to be part of that
// change. The last exported copy is cached beside the statements, with a content stamp to tell
// when its rows have changed and a mutex around it.
class TemplateManagerInterface;

namespace Weldment {

// A write through the frame's kept statements, like the members' own writes: recorded, stepped to
// completion, then joined to the current change; TemplateErrorException naming the statement and the
// template unless it completes. An import or a paste writes hundreds of rows in a row.
void WriteKeptOrThrow(TemplateFrame& frame, const char16_t* sql, const TemplateFrame::Binder& bind);

// The std::mutex member makes the object neither copyable nor movable, so it is built in place and
// handed round by pointer, as the shared_ptr of SaveAs shows. The public methods override virtual
// ones, so a changed signature has to be changed in the base as well, or the override no longer
// compiles.
class MachiningTemplate : public FramedTemplate<MachiningTemplateInterface> {
 public:
  // Kind 1, doc_type 2, latest version 5.
  static const TemplateKindInfo& Kind();

  // A template file opened for reading (mode 0) or editing (mode 1); TemplateErrorException when it
  // cannot be opened.
  MachiningTemplate(TemplateManagerInterface* manager, const CString& path, int32_t openMode);
  // A new template.
  explicit MachiningTemplate(TemplateManagerInterface* manager);

  bool IsProtectedCopy() override;
  bool GetShowDetailedCostingData() override;

  // The two flags stand side by side and have the same type, so swapping them compiles without a
  // warning. The result is typed as the interface, so the caller reaches only what
  // MachiningTemplateInterface declares.
  std::shared_ptr<MachiningTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override;
  void SetTemplateInfo(const mvmTemplateInfo& info) override;
  void SetDefaultCutId(int32_t cutId) override;
  void SetPlasticDefaultRunnerId(int32_t runnerId) override;
  // The record is taken by non-const reference, as in most of the Set and Add methods here, so the
  // method can write into the caller's object. Pass a named record rather than a temporary, and
  // read its id again after the call instead of relying on the earlier value.
  void SetSetupCost(SetupCostInfo& setupCost) override;
  void DeleteSetupCost(int32_t id) override;
  void SetCustomOperation(CustomOperationInfo& operation) override;
  void DeleteCustomOperation(int32_t id) override;
  void SetCutOperation(mvmCutMachineInfo& machine) override;
  void SetMachine(mvmMachineInfo& machine) override;
  // The old record is const and comes first; the new one can be written to and comes second. Both
  // have the same type, so two non-const records passed in the wrong order still compile. The
  // Update methods for plastic, casting, blocks, cylinders and bars keep the same order, and so
  // does SetPlate.
  void UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo& oldMaterial, mvmAdditiveMfgFullMaterialInfo& newMaterial) override;
  void AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo& material) override;
  void DeleteMachine(int32_t id) override;
  void DeleteCutOperation(int32_t id) override;
  void SetLibraryFeature(mvmLibraryFeatureNameInfo& feature) override;
  void DeleteLibraryFeature(int32_t id) override;
  // The order is the reverse of the Update methods: the new values come first and the key of the
  // row being replaced comes last. The old key is a separate argument because cost may carry a
  // changed key, which could not find the existing row.
  void SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo& cost, mvmLibraryFeatureCostId oldKey) override;
  void DeleteLibraryFeatureCost(mvmLibraryFeatureCostId key) override;
  // oldMaterialId and kind are both plain integers, so the compiler does not catch a swap. The old
  // id travels separately from the record, which leaves material free to hold the new values.
  void SetMaterial(mvmMaterialFullInfo& material, int32_t oldMaterialId, int32_t kind) override;
  void DeleteMaterial(int32_t id) override;
  void SetMillOperationCost(mvmMillMachineCostInfo& cost) override;
  void DeleteMillOperationCost(int32_t id) override;
  void SetDrillOperationCost(mvmDrillMachineCostInfo& cost) override;
  void DeleteDrillOperationCost(int32_t id) override;
  void SetTurnOperationCost(mvmTurnMachineCostInfo& cost) override;
  void DeleteTurnOperationCost(int32_t id) override;
  void SetCutOperationCost(mvmCutMachineCostInfo& cost) override;
  void DeleteCutOperationCost(int32_t id) override;
  // Takes an old and a new plate like the Update methods, despite the Set name. The neighbouring
  // Set methods for costs take one record only, so the pattern of a call cannot be carried over
  // from them.
  void SetPlate(const mvmPlateFullInfo& oldPlate, mvmPlateFullInfo& newPlate) override;
  void DeletePlate(const mvmPlateKey& key) override;
  void UpdatePlasticMaterial(const mvmPlasticMaterialInfo& oldMaterial, mvmPlasticMaterialInfo& newMaterial) override;
  void AddPlasticMaterial(mvmPlasticMaterialInfo& material) override;
  void UpdateCastingMaterial(const mvmCastingMaterialInfo& oldMaterial, mvmCastingMaterialInfo& newMaterial) override;
  void AddCastingMaterial(mvmCastingMaterialInfo& material) override;
  void UpdateBlock(const mvmBlockFullInfo& oldBlock, mvmBlockFullInfo& newBlock) override;
  void AddBlock(mvmBlockFullInfo& block) override;
  void AddPlate(mvmPlateFullInfo& plate) override;
  void AddThickness(mvmThicknessInfo& thickness) override;
  void AddCylinder(mvmCylinderFullInfo& cylinder) override;
  void DeleteBlock(const mvmStockKey& key) override;
  void UpdateCylinder(const mvmCylinderFullInfo& oldCylinder, mvmCylinderFullInfo& newCylinder) override;
  void DeleteCylinder(const mvmStockKey& key) override;
  void UpdateBar(const mvmBarFullInfo& oldBar, mvmBarFullInfo& newBar) override;
  void AddBar(mvmBarFullInfo& bar) override;
  // The key type decides how much is addressed. mvmStockKey names a material and a stock type,
  // which several bars can share, whereas DeleteBar takes an mvmBarKey. Choose between the two by
  // the key, not by the similar names.
  void DeleteBars(const mvmStockKey& key) override;
  void SetThickness(mvmThicknessInfo& thickness) override;
  void SetPlasticStockData(const mvmPlasticStockData& data) override;
  void SetCastingStockData(const mvmCastingStockData& data) override;
  void SetAdditiveStockData(const mvmAdditiveStockData& data) override;
  int32_t GetStockTypeId(int32_t stockType) override;
  // Takes the measured value and returns an id; GetThicknessValue takes an id and returns the
  // value. An integer converts to double silently, so passing thickness id 3 here compiles and
  // asks for a thickness of 3.0.
  int32_t GetThicknessId(double thickness) override;
  int32_t GetDiameterId(double diameter) override;
  int32_t GetAdditiveStockTypeId(int32_t stockType) override;
  int32_t GetStructuralStockTypeId(int32_t stockType) override;
  int32_t GetRuleStructure(int32_t ruleId) override;
  // Rows come through a reader instead of a filled list. A reader may still be on its rows when
  // another query with the same text starts, which is why statements are lent out through LendKept
  // and not simply taken from the store.
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t classId, int32_t specificId) override;
  mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t classId, int32_t specificId) override;
  mvmReader<mvmPlateFullInfo> GetPlates(int32_t classId, int32_t specificId) override;
  // Four strings of one type stand in a row: standard, shape, size, unitLength. Keep that order,
  // since a swap compiles and simply matches other rows. Here unitLength is text, while
  // GetBarStockMaterial takes unitLength as a double and puts it after the structural stock type.
  mvmReader<mvmBarFullInfo> GetBars(int32_t classId, int32_t specificId, const CString& standard, const CString& shape, const CString& size, const CString& unitLength, int32_t structuralStockType) override;
  mvmReader<mvmPlasticMaterialInfo> GetPlasticMaterials(int32_t classId, int32_t specificId) override;
  // A unique_ptr result lets a lookup answer with no record at all, which is how KeptRecord
  // reports that no row matched. Test the pointer before using it, here and in the other lookups
  // that return one record.
  std::unique_ptr<mvmPlasticMaterialInfo> GetPlasticMaterial(const CString& className, const CString& specificName) override;
  std::unique_ptr<mvmCastingMaterialInfo> GetCastingMaterial(const CString& className, const CString& specificName) override;
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterial(const CString& className, const CString& specificName) override;
  std::unique_ptr<mvmBarFullInfo> GetBarMaterial(const CString& className, const CString& specificName) override;
  mvmReader<mvmCastingMaterialInfo> GetCastingMaterials(int32_t classId, int32_t specificId) override;
  mvmReader<mvmStockTypeInfo> GetStockTypes() override;
  mvmReader<mvmAdditiveStockTypeInfo> GetAdditiveStockTypes() override;
  mvmReader<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterials(int32_t classId, int32_t specificId) override;
  mvmReader<mvmThicknessInfo> GetPlateThicknesses(int32_t classId, int32_t materialId) override;
  mvmReader<mvmThicknessInfo> GetThicknesses() override;
  mvmReader<mvmStructuralStockTypeInfo> GetStructuralStockTypes() override;
  mvmReader<mvmStructuralStandardInfo> GetBarStandards(int32_t specificId) override;
  mvmReader<mvmStructuralProfileInfo> GetBarShapes(int32_t specificId, const CString& standard) override;
  mvmReader<mvmStructuralSizeInfo> GetBarSizes(int32_t specificId, const CString& standard, const CString& shape) override;
  mvmReader<mvmStockMaterialFullInfo> GetStockMaterials() override;
  mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t thicknessId) override;
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish) override;
  mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType) override;
  mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish) override;
  mvmReader<mvmLibraryFeatureCostInfo> GetLibraryFeatureCostTable(int32_t classId, int32_t materialId, int32_t featureId) override;
  mvmReader<mvmLibraryFeatureCostInfo> GetPricedLibraryFeatureCosts(int32_t classId, int32_t materialId, int32_t featureId,
                                                                    double pricedAbove) override;
  bool LibraryFeatureCostExists(mvmLibraryFeatureCostId key) override;
  bool StockMaterialExists(const mvmStockMaterialFullInfo& stock) override;
  bool MaterialClassHasBlockOrPlate(int32_t classId) override;
  bool MaterialHasStock(int32_t materialId) override;
  bool BlockExists(const mvmStockKey& key) override;
  bool CylinderExists(const mvmStockKey& key) override;
  bool PlateExists(const mvmPlateKey& key) override;
  // The key is a bare tuple of three integers, so only position tells its parts apart. BarExists
  // takes a named key type instead, and the two are not interchangeable.
  bool BarOfStructuralStockTypeExists(const std::tuple<int32_t, int32_t, int32_t>& key) override;
  bool BarExists(const mvmBarKey& key) override;
  bool AdditiveMfgMaterialExists(const mvmStockKey& key) override;
  int32_t GetLibraryFeatureIdOfMaterial(int32_t materialId, const CString& featureName) override;
  std::unique_ptr<mvmLibraryFeatureNameInfo> GetLibraryFeature(int32_t id) override;
  mvmReader<std::pair<int32_t, double>> GetPlateThicknessesOfStockType(int32_t stockType, int32_t materialId) override;
  std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() override;
  int32_t GetUnits() override;
  CString GetTemplatePath() override;
  int32_t GetDefaultCutId() override;
  // Gives an id together with a thickness value in one pair, the id first. The value is returned
  // even though the caller passed a thickness, so take the one from the pair where the stored
  // figure matters.
  std::unique_ptr<std::pair<int32_t, double>> GetPlateThickness(int32_t materialId, double thickness) override;
  double GetNextBarUnitLength(int32_t specificId, const CString& standard, const CString& shape, const CString& size, double length) override;
  double GetNearestBarUnitLength(int32_t specificId, const CString& standard, const CString& shape, const CString& size, double length) override;
  mvmReader<mvmStockTypeEnum> GetStockTypesOfMaterial(int32_t materialId) override;
  // The id here is a specificId, while GetPlateStockMaterial next to it takes a materialId. Both
  // are int32_t, so one passed for the other compiles and looks up a different row or none.
  std::unique_ptr<mvmStockMaterialInfo> GetBarStockMaterial(int32_t specificId, const CString& standard, const CString& shape, const CString& size, int32_t structuralStockType, double unitLength) override;
  std::unique_ptr<mvmStockMaterialInfo> GetPlateStockMaterial(int32_t materialId, int32_t thicknessId) override;
  std::unique_ptr<mvmStockMaterialInfo> GetAdditiveStockMaterial(int32_t specificId) override;
  std::unique_ptr<mvmStockMaterialInfo> GetStockMaterialOfType(int32_t id, int32_t stockType, int32_t kind) override;
  mvmReader<mvmStructuralStockMaterialInfo> GetBarStockMaterials(int32_t specificId, const CString& standard, const CString& shape, const CString& size, int32_t structuralStockType) override;
  mvmIdNameReader GetMaterialClassesOfType(int32_t kind) override;
  mvmIdNameReader GetMaterialClasses() override;
  mvmIdNameReader GetBlockMaterialClasses() override;
  mvmIdNameReader GetPlateMaterialClasses() override;
  mvmIdNameReader GetCylinderMaterialClasses() override;
  mvmIdNameReader GetBarMaterialClasses() override;
  mvmIdNameReader GetBlockMaterialsOfClass(int32_t classId) override;
  mvmIdNameReader GetPlateMaterialsOfClass(int32_t classId) override;
  mvmIdNameReader GetCylinderMaterialsOfClass(int32_t classId) override;
  mvmIdNameReader GetBarMaterialsOfClass(int32_t classId) override;
  mvmIdNameReader GetMaterialsOfClassAndType(int32_t classId, int32_t kind) override;
  mvmIdNameReader GetSpecificsOfClassAndType(int32_t classId, int32_t kind) override;
  mvmReader<std::tuple<int32_t, int32_t, CString>> GetSpecificsOfType(int32_t kind) override;
  mvmIdNameReader GetSpecificsOfClass(int32_t classId) override;
  std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) override;
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFullOfType(int32_t id, int32_t kind) override;
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFull(int32_t id) override;
  double GetMaterialDensity(int32_t id) override;
  std::unique_ptr<std::pair<CString, CString>> GetMaterialClassAndDatabase(int32_t classId) override;
  // The result is two integers of one type, so first and second have to be used in the order the
  // method fills them. The kind comes first among the arguments; GetMaterialIds takes the same
  // three names without it.
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIdsOfType(int32_t kind, const CString& databaseName, const CString& className, const CString& specificName) override;
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& databaseName, const CString& className, const CString& specificName) override;
  int32_t GetMaterialId(const mvmMaterialFullInfo& material) override;
  int32_t GetSpecificId(const mvmMaterialFullInfo& material) override;
  int32_t GetMaterialClassId(const CString& className) override;
  int32_t GetMaterialClassIdInDatabase(const CString& databaseName, const CString& className) override;
  mvmReader<SetupCostInfo> GetSetupCosts() override;
  // Returns the reader behind a unique_ptr to its interface, unlike the neighbouring queries and
  // GetAllCustomOperations, which return an mvmReader by value. The caller owns the object and
  // reads through the pointer.
  std::unique_ptr<TemplateReaderInterface<CustomOperationInfo>> GetCustomOperations() override;
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override;
  mvmReader<mvmLibraryFeatureNameInfo> GetLibraryFeatures() override;
  mvmReader<mvmCutMachineInfo> GetCutOperations() override;
  mvmReader<mvmMachineInfo> GetMachinesOfType(int32_t bit) override;
  mvmReader<mvmMachineInfo> GetMachines() override;
  std::unique_ptr<mvmCutMachineInfo> GetCutOperation(int32_t id) override;
  std::unique_ptr<mvmMachineInfo> GetMachine(int32_t id) override;
  std::unique_ptr<MoldMachineInfo> GetMoldMachine(int32_t id, bool plastic) override;
  // Goes by a thickness value, while GetCutOperationCost below goes by a thicknessId. An id passed
  // here would be converted to a double and compared as a measurement, so keep the two kinds of
  // number apart.
  std::unique_ptr<mvmCutMachineCostInfo> FindCutOperationCostNearestThickness(int32_t materialId, double thickness) override;
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCostById(int32_t costId, int32_t materialId) override;
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCost(int32_t materialId, int32_t machineId, int32_t thicknessId) override;
  mvmReader<mvmMillMachineCostInfo> GetMillCostsInDiameterRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double lowestD, double highestD) override;
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostSmallestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines) override;
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCost(int32_t materialId, int32_t toolType, int32_t surfaceFinish) override;
  // withoutLowerBound is a further condition on the same search that the other arguments describe.
  // Since pointers and integers convert to bool, a misplaced last argument may still compile.
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostInDiameterRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines, bool withoutLowerBound) override;
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostNearestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, bool nearest) override;
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostLargestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines) override;
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCost(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override;
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostOfMaterial(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H) override;
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override;
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostSmallestH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override;
  // Two flags choose the side or sides of H to look on, and they stand in the order below, above.
  // Swapping them compiles and turns the search to the other side. FindMillCostAdjacentDiameter
  // uses the same order for D.
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostAdjacentH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, bool below, bool above) override;
  mvmReader<mvmTurnMachineCostInfo> GetTurnCostsInRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double lowestH, double highestH) override;
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostInDiameterRange(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override;
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostNearestDiameter(int32_t materialId, int32_t toolType, double D) override;
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostSecondInDiameterRange(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override;
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostAboveDiameter(int32_t materialId, int32_t toolType, double D, bool smallest) override;
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostLargestDiameter(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override;
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostAdjacentDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, bool below, bool above) override;
  mvmReader<mvmDrillMachineCostInfo> GetDrillCostsInDiameterRange(int32_t materialId, int32_t toolType, double lowestD, double highestD) override;
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostBelowDiameter(int32_t materialId, int32_t toolType, double D, bool smallest) override;
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostNextDepth(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override;
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestDepthAbove(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override;
  // Takes the material as well as the cost id, in that order; both are int32_t, so a swap is not
  // caught. GetMillCostById asks by the cost id alone. The drill and turn lookups below come in
  // the same pairs.
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostByIdAndMaterial(int32_t costId, int32_t materialId) override;
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostById(int32_t costId) override;
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostByIdAndMaterial(int32_t costId, int32_t materialId) override;
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostById(int32_t costId) override;
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t costId, int32_t materialId) override;
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostById(int32_t costId) override;
  mvmIdNameReader GetMillMachinesOfMaterial(int32_t materialId) override;
  mvmIdNameReader GetTurnMachinesOfMaterial(int32_t materialId) override;
  mvmIdNameReader GetDrillMachinesOfMaterial(int32_t materialId) override;
  bool LibraryFeatureCostMissing(int32_t classId, int32_t materialId, int32_t featureId) override;
  mvmIdNameReader GetClassesWithOpenLibraryFeatureCost(int32_t materialId, int32_t featureId) override;
  bool CutOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t thicknessId) override;
  bool MillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double D, double Fr, double S, double depth, double toolEngagementRatio) override;
  // Differs from MillOperationCostRowExists by r, which goes in before toolEngagementRatio and not
  // at the end. A call moved from one to the other has to insert the value in second to last
  // place, because all five or six trailing arguments are doubles.
  bool MillOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double D, double Fr, double S, double depth, double r, double toolEngagementRatio) override;
  bool DrillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, double D, double Fr, double S) override;
  bool TurnOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S, double depth, double r) override;
  // Leaves H out, so its four doubles are Fr, S, depth, r. TurnOperationCostRowExists4 has exactly
  // the same parameter types, but its four doubles are H, Fr, S, r. Changing only the method name
  // in a call therefore compiles while three of the four values land in the wrong place.
  bool TurnOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double Fr, double S, double depth, double r) override;
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByClassName(const CString& className) override;
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByNames(const CString& className, const CString& materialName) override;
  mvmIdNameReader GetPlateStockMaterials() override;
  bool MaterialHasCutOperationCosts(int32_t materialId) override;
  bool MaterialHasMillOperationCosts(int32_t materialId) override;
  bool MaterialHasDrillOperationCosts(int32_t materialId) override;
  bool MaterialHasLibraryFeatureCosts(int32_t materialId) override;
  bool MaterialHasTurnOperationCosts(int32_t materialId) override;
  bool MaterialHasAnyOperationCosts(int32_t materialId) override;
  bool MaterialHasBlocks(int32_t materialId) override;
  bool MaterialHasPlates(int32_t materialId) override;
  bool MaterialHasCylinders(int32_t materialId) override;
  // Takes a specificId, where the checks for blocks, plates and cylinders above take a materialId.
  // Code that runs all four checks for one material needs both ids.
  bool MaterialHasBars(int32_t specificId) override;
  bool MoldMaterialExists(const mvmStockKey& key, bool plastic) override;
  bool MaterialOfTypeExists(int32_t id, int32_t kind) override;
  bool MaterialNameExists(const CString& materialName) override;
  bool CustomMaterialOfTypeExists(int32_t id, const CString& customMaterial, int32_t kind) override;
  bool CustomOperationNameExists(const CString& name) override;
  bool SetupCostNameExists(const CString& name) override;
  bool CutOperationNameExists(const CString& name) override;
  bool MachineNameExists(const CString& name) override;
  bool LibraryFeatureNameExists(const CString& name) override;
  bool MachineHasDrillCosts(int32_t machineId) override;
  bool MachineHasMillCosts(int32_t machineId) override;
  bool MachineHasTurnCosts(int32_t machineId) override;
  // Compares H, Fr and S but neither depth nor r, so a row that differs only in those two still
  // counts as existing. The full comparison with all five values is TurnOperationCostRowExists.
  bool TurnOperationCostRowExists3(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S) override;
  bool TurnOperationCostRowExists4(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S, double r) override;
  // The result goes into the caller's buffer. Its cache is m_lastExport: a remembered copy fits
  // only when both the content stamp and the usage are the same, so anything new in
  // MachiningUsedData that affects the exported rows also has to enter LastExport::usage.
  void ExportUsedDataToBuffer(const MachiningUsedData& used, std::vector<unsigned char>& buffer) override;
  mvmReader<CustomOperationInfo> GetAllCustomOperations() override;
  // Returns nothing; the answer is written to materialClass. A caller that has to recognise a name
  // without a match should set the string to a known value before the call.
  void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) override;
  double GetThicknessValue(int32_t thicknessId) override;
  int32_t GetMaterialIdByName(const CString& className, const CString& materialName) override;
  int32_t GetPlasticDefaultRunnerId() override;
  double GetMoldWallThickness(int32_t moldStyleId) override;
  double GetMoldCost(int32_t moldStyleId) override;
  double GetMoldScrapRate(int32_t moldStyleId) override;
  bool MoldMachineNameExists(const CString& name, bool plastic) override;
  bool AdditiveMfgMachineNameExists(const CString& name) override;
  void DeleteMoldMachine(int32_t id, bool plastic) override;
  void DeleteAdditiveMfgMachine(int32_t id) override;
  void SetMoldMachine(MoldMachineInfo& machine, bool plastic) override;
  void SetAdditiveMfgMachine(AdditiveMachineInfo& machine) override;
  int32_t GetMoldDefaultMachineId(bool plastic) override;
  int32_t GetAdditiveDefaultMachineId() override;
  void SetMoldDefaultMachineId(int32_t id, bool plastic) override;
  void SetAdditiveDefaultMachineId(int32_t id) override;
  mvmReader<MoldMachineInfo> GetMoldMachines(bool plastic) override;
  mvmReader<mvmPlasticStockData> GetPlasticStockData() override;
  mvmReader<mvmCastingStockData> GetCastingStockData() override;
  std::unique_ptr<mvmAdditiveStockData> GetAdditiveStockData() override;
  double GetAdditiveWallThickness() override;
  double GetAdditiveStructuralMaterialCost() override;
  double GetAdditivePercentInfill() override;
  mvmReader<mvmAdditiveStockMaterialInfo> GetAdditiveMfgMaterialCost(int32_t specificId) override;
  mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() override;
  std::unique_ptr<AdditiveMachineInfo> GetAdditiveMfgMachine(int32_t id) override;
  // Takes customMaterial in addition to the stock key, while MoldMaterialExists goes by the key
  // and the plastic flag alone. A true answer from that check therefore says nothing about which
  // customMaterial to pass here.
  void DeleteMoldMaterial(const mvmStockKey& key, const CString& customMaterial, bool plastic) override;
  void DeleteAdditiveMfgMaterial(const mvmStockKey& key, const CString& customMaterial) override;
  void DeleteBar(const mvmBarKey& key) override;
  double GetMarkupDiscount() override;
  void SetMarkupDiscount(double value) override;
  int32_t GetMarkupDiscountType() override;
  void SetMarkupDiscountType(int32_t type) override;
  int32_t GetMarkupDiscountShow() override;
  void SetMarkupDiscountShow(int32_t show) override;
  void SetEndCutOperationCost(mvmEndCutOperationCostFullInfo& cost) override;
  void DeleteEndCutOperationCost(int32_t id) override;
  void SetEndCutMachine(mvmCutMachineInfo& machine) override;
  // The machine comes first here, but EndCutOperationCostExists and EndCutOperationCostRowExists
  // take the specific id first. For machine 2 and specific id 7 the calls are (2, 7) here and (7,
  // 2) there, and the compiler accepts either order.
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCost(int32_t machineId, int32_t specificId) override;
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCostOfMaterial(int32_t specificId) override;
  std::unique_ptr<mvmCutMachineInfo> GetEndCutMachine(int32_t id) override;
  mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t classId, int32_t specificId, int32_t machineId) override;
  std::unique_ptr<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostFull(int32_t id) override;
  bool EndCutOperationCostRowExists(int32_t specificId, int32_t machineId, double surfaceSpeed) override;
  bool EndCutOperationCostExists(int32_t specificId, int32_t machineId) override;
  mvmReader<mvmCutMachineInfo> GetEndCutMachines() override;
  int32_t GetEndCutDefaultMachineId() override;
  void SetEndCutDefaultMachineId(int32_t id) override;
  void DeleteEndCutMachine(int32_t id) override;
  bool EndCutMachineNameExists(const CString& name) override;
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterialOfIds(int32_t classId, int32_t specificId) override;
  mvmIdNameReader GetEndCutMaterialClasses() override;
  mvmIdNameReader GetEndCutSpecificsOfClass(int32_t classId) override;
  void SetRule(mvcRuleStructureInfo& rule) override;
  mvmReader<mvcRuleStructureInfo> GetRules() override;
  bool RuleExists(const mvcRuleStructureInfo& rule) override;
  int32_t GetRuleId(const mvcRuleStructureInfo& rule) override;
  mvmReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) override;
  void DeleteRule(int32_t id) override;
  bool RuleNameExists(const CString& name) override;
  // Returns a vector that owns its strings, not a reader, so the caller can keep the names, or
  // change the rules, without a statement still being open on the rows.
  std::vector<CString> GetRuleNamesOfStem(const CString& stem) override;
  bool AllRulesHaveParameters() override;
  mvmReader<int32_t> GetRuleIdsOfStructure(int32_t structure) override;
  int32_t GetCustomOperationId(const CString& name) override;
  CString GetRuleName(int32_t ruleId) override;
  int32_t GetDelimiter() override;
  void DeleteRuleParameters(int32_t ruleId) override;
  void SetRuleParameter(const mvcRuleParametersInfo& parameter) override;
  std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) override;
  mvmReader<mvcRuleParametersInfo> GetAllRuleParameters() override;
  // Passes straight to the frame and returns its answer. This class keeps no count or flag of its
  // own, so whatever rules hold for pairing or nesting the calls are those of the frame.
  bool BeginReadSnapshot() override { return m_frame.BeginReadSnapshot(); }
  void EndReadSnapshot() override { m_frame.EndReadSnapshot(); }
  // The stamp is optional, so a caller has to allow for none. LastExport stores a plain stamp,
  // which means that an export can be remembered only when there is one to store with it.
  std::optional<TemplateContentStamp> GetContentStamp() override;

 private:
  // A statement of this template's working connection; TemplateErrorException naming the template when
  // it does not prepare. Writes are prepared with recording.
  void Prepare(MvcSQLite::Statement& statement, const CString& sql, bool record = false);
  // Steps a recorded write; TemplateErrorException unless it completes, in which case it joins the
  // current change.
  void StepWrite(MvcSQLite::Statement& statement);
  // SQLite keeps the last inserted row id per connection, so read it straight after the insert
  // completes and before another insert runs on the same connection. Row ids in SQLite are 64-bit;
  // the int32_t result holds them up to 2147483647.
  int32_t LastInsertId() const;
  // One step of an EXISTS query: true when a row comes and its first column is 1.
  static bool StepExists(MvcSQLite::Query& query);
  // The first column of the first row as an integer or a double, or the default without a row.
  static int32_t StepInt(MvcSQLite::Query& query, int32_t none);
  // The caller chooses what a missing row looks like. With none set to -1, no row gives -1, and a
  // stored -1 gives the same, so pick a value that the column cannot hold when the difference
  // matters.
  static double StepDouble(MvcSQLite::Query& query, double none);
  // Runs a recorded write whose values are written into its text ("%I32i", "%f").
  void RunFormattedWrite(const CString& sql);
  // The first column of the first row as an integer or a double; 0 without a row. The statement is kept:
  // the text must be a static one (kept statements are known by the text's address): a temporary is refused.
  int32_t ReadInt(const CString& sql);
  // Without this overload a temporary CString would bind to the const reference above. Its address
  // could later belong to another text, and the lookup by address would then find the wrong kept
  // statement. A named local string still compiles, so the rule about static texts remains the
  // caller's to keep.
  int32_t ReadInt(CString&& sql) = delete;
  double ReadDouble(const CString& sql);
  // Refuses a temporary text for the same reason as the ReadInt overload: the address has to stay
  // tied to one text for as long as the statement is kept.
  double ReadDouble(CString&& sql) = delete;
  // Prepares the insert (its @id NULL, so the database numbers the row) when id is 0, else the update of
  // row id; both recorded.
  void PrepareNewOrChanged(MvcSQLite::Statement& write, int32_t id, const char16_t* insertSql,
                           const char16_t* updateSql);
  // Recorded deletes by @id, and by @id_material and @id_stock_type.
  void DeleteById(const char16_t* sql, int32_t id);
  // The text picks the table and the key supplies two values, so one helper serves each table that
  // has this pair of columns. Every row the text matches goes, which can be several for one
  // material and stock type.
  void DeleteOfStockKey(const char16_t* sql, const mvmStockKey& key);
  // An EXISTS query over @id_material and @id_stock_type; false also when it does not prepare.
  bool StockKeyExists(const char16_t* sql, const mvmStockKey& key);
  // The insert of a new row (id 0, which then takes the new row's id) or the update of a cut-machine row.
  void WriteCutMachine(mvmCutMachineInfo& machine, const char16_t* insertSql, const char16_t* updateSql);
  // Its first four parameters are those of FindDrillCostInDiameterRange and
  // FindDrillCostSecondInDiameterRange. skipFirst is what separates the first match from the
  // second, so a change to the range or the ordering here has to suit both uses.
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostInRange(int32_t materialId, int32_t toolType, double D,
                                                                mvmMachineList machines, bool skipFirst);
  // No diameter is among the arguments, so the row is chosen by material, tool type and machines
  // only. The machine list is taken by const reference, while the public finders take theirs by
  // value.
  std::unique_ptr<mvmDrillMachineCostInfo> NearestDrillRowOfMachines(int32_t materialId, int32_t toolType,
                                                                     const mvmMachineList& machines);
  // The casting (kind 5) and plastic (kind 4) branches of GetStockMaterialOfType: the moulded row of a
  // library material priced as a stock choice; none for id 0 or without a row.
  std::unique_ptr<mvmStockMaterialInfo> GetCastingStockMaterial(int32_t specificId);
  // The plastic counterpart of GetCastingStockMaterial, with the same signature. Both return none
  // in the same cases, so GetStockMaterialOfType can treat the two branches alike.
  std::unique_ptr<mvmStockMaterialInfo> GetPlasticStockMaterial(int32_t specificId);

  // The first row of a statement kept between calls as the finders keep theirs, bound by `bind` and mapped
  // by Map; none without a row. Throws TemplateErrorException when it does not prepare, as a reader of its
  // own does.
  template <class T, class Map, class Bind>
  std::unique_ptr<T> KeptRecord(const CString& sql, const Bind& bind);
  // The kept statement of the text, lent to a reader; TemplateErrorException when it does not prepare.
  std::shared_ptr<KeptStatement> LendKept(const CString& sql);

  // The frame belongs to the base: the statements are finalized before it closes their connection.
  FinderStatements m_finders;
  // The last reduced copy exported, for the rows as they were and the usage it was cut down to: a part
  // saved again, and the bodies of a part on one template, export it again while the rows stay the same.
  struct LastExport {
    // The state of the rows when the copy was made. A different stamp means that bytes no longer
    // matches the template, whatever the usage says.
    TemplateContentStamp stamp;
    // The usage flattened to integers, so that one vector comparison decides whether it is the
    // same. Vectors compare element by element, so {1, 2} and {2, 1} count as different: the usage
    // has to be written out in one fixed order.
    std::vector<int64_t> usage;
    // The finished copy, valid only together with the stamp and the usage above. Replace the three
    // as a unit; new bytes beside an old stamp would be served for the wrong rows.
    std::vector<unsigned char> bytes;
  };
  // Guards m_lastExport, whose stamp, usage and bytes have to be read and replaced together. It
  // covers the remembered export only and gives no protection to the statements or the frame.
  std::mutex m_exportLock;
  // Empty until an export has been remembered. There is room for one copy, so exports that
  // alternate between usage A and usage B replace each other and gain nothing, while A followed by
  // A can reuse the bytes.
  std::optional<LastExport> m_lastExport;
};

// Defined in the header because each T, Map and Bind used needs its body at the point of use. T
// has to be default constructible, Map needs a static Fill taking the query and the record, and
// bind is called once with the query.
template <class T, class Map, class Bind>
std::unique_ptr<T> MachiningTemplate::KeptRecord(const CString& sql, const Bind& bind) {
  // Lent, not merely taken: a reader of the same text may still be reading its rows.
  std::shared_ptr<KeptStatement> k = LendKept(sql);
  // Set up before bind, so the guard is already in place if bind, the allocation or Fill throws.
  // It is declared after k and therefore destroyed before it, while k still holds the statement
  // that the guard refers to.
  GiveBack back(*k);
  bind(k->query);
  std::unique_ptr<T> record;
  if (k->query.Step() == SQLITE_ROW) {
    // The record is made only once a row has come, so any other step result leaves the pointer
    // null. One step is enough: further rows are not read, and a text that can match several has
    // to put the wanted one first.
    record = std::make_unique<T>();
    Map::Fill(k->query, *record);
  }
  // The guard ends as the function returns, so the record must not lean on the statement any more.
  // SQLite's column text pointers last only until the next step or reset, which is why Fill has to
  // copy text into the record.
  return record;
}

}  // namespace Weldment
