// Fixtures of the machine page tests: their language module (tests/data/MachineTabResU.mrvres), a real
// machining template of the store behind a spy that logs the machine calls in order, and the page in a
// top-level host window, driven through the window layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CuttingGridDialog.h"
#include "EndCutMachineGridDialog.h"
#include "MachineTab.h"
#include "MachiningGridDialog.h"
#include "MachiningTemplateInterface.h"
#include "ProcessGridFixture.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment::machinetabtest {

inline HINSTANCE Texts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/MachineTabResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The radio images of the process grid tests and check-box images: a square, ticked when checked.
inline std::shared_ptr<mtetest::FakeResourceManager> GridImages() {
  auto manager = processgridtest::RadioImages();
  for (bool checked : {true, false}) {
    const CString name = checked ? CString(u"CheckBoxChecked") : CString(u"CheckBoxUnchecked");
    manager->Add(name, 13, 13);
    auto* image = dynamic_cast<ResourceImageInterface*>(manager->GetResource(name).get());
    std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        const bool border = x == 0 || y == 0 || x == 12 || y == 12;
        const bool tick = checked && x >= 3 && x <= 9 && (y == 10 - (x >= 6 ? x - 6 + 3 : 9 - x + 0) || y == 9 - (x >= 6 ? x - 6 + 3 : 9 - x));
        if (border) bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
        else if (tick) bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
      }
  }
  return manager;
}

// The process grids' environment with the check-box images added.
struct Environment : processgridtest::Environment {
  Environment() : images({GridImages(), nullptr, std::make_shared<mtetest::FakeUnitSystem>(), processgridtest::Texts()}) {}
  mtetest::ServicesScope images;
};

// Forwards every call to the real template and logs the calls of the machine tables by name.
class SpyTemplate : public MachiningTemplateInterface {
 public:
  explicit SpyTemplate(MachiningTemplateInterface* real) : m_real(real) {}
  std::vector<std::string> calls;
  // Every logged call throws TemplateErrorException while set.
  bool failLogged = false;
  std::string Calls() const {
    std::string out;
    for (const std::string& call : calls) out += (out.empty() ? "" : " ") + call;
    return out;
  }

  int32_t GetTemplateType() override { return m_real->GetTemplateType(); }
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override { return m_real->GetCustomOperations(); }
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t id) override { return m_real->GetCustomOperation(id); }
  bool IsValidDocType() override { return m_real->IsValidDocType(); }
  bool IsProtectedCopy() override { return m_real->IsProtectedCopy(); }
  bool GetShowDetailedCostingData() override { return m_real->GetShowDetailedCostingData(); }
  void PushUndoPoint() override { Log(u"PushUndoPoint"); m_real->PushUndoPoint(); }
  int32_t GetUndoCount() override { Log(u"GetUndoCount"); return m_real->GetUndoCount(); }
  int32_t GetRedoCount() override { return m_real->GetRedoCount(); }
  void ClearUndoHistory() override { m_real->ClearUndoHistory(); }
  void Undo(SqlValue* description) override { Log(u"Undo"); m_real->Undo(description); }
  void Redo(SqlValue* description) override { m_real->Redo(description); }
  const SqlValue& GetUndoDescription() override { return m_real->GetUndoDescription(); }
  const SqlValue& GetRedoDescription() override { return m_real->GetRedoDescription(); }
  void Save() override { m_real->Save(); }
  std::shared_ptr<MachiningTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override { return m_real->SaveAs(path, asProtectedCopy, showDetailedCostingData); }
  int32_t GetAccessState() override { return m_real->GetAccessState(); }
  bool IsModified() override { return m_real->IsModified(); }
  void SetTemplateInfo(const mvmTemplateInfo& info) override { m_real->SetTemplateInfo(info); }
  void SetDefaultCutId(int32_t cutId) override { Log(u"SetDefaultCutId"); m_real->SetDefaultCutId(cutId); }
  void SetPlasticDefaultRunnerId(int32_t runnerId) override { m_real->SetPlasticDefaultRunnerId(runnerId); }
  void SetSetupCost(SetupCostInfo& setupCost) override { m_real->SetSetupCost(setupCost); }
  void DeleteSetupCost(int32_t id) override { m_real->DeleteSetupCost(id); }
  void SetCustomOperation(CustomOperationInfo& operation) override { m_real->SetCustomOperation(operation); }
  void DeleteCustomOperation(int32_t id) override { m_real->DeleteCustomOperation(id); }
  void SetCutOperation(mvmCutMachineInfo& machine) override { Log(u"SetCutOperation"); m_real->SetCutOperation(machine); }
  void SetMachine(mvmMachineInfo& machine) override { Log(u"SetMachine"); m_real->SetMachine(machine); }
  void UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo& oldMaterial, mvmAdditiveMfgFullMaterialInfo& newMaterial) override { m_real->UpdateAdditiveMfgMaterial(oldMaterial, newMaterial); }
  void AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo& material) override { m_real->AddAdditiveMfgMaterial(material); }
  void DeleteMachine(int32_t id) override { Log(u"DeleteMachine"); m_real->DeleteMachine(id); }
  void DeleteCutOperation(int32_t id) override { Log(u"DeleteCutOperation"); m_real->DeleteCutOperation(id); }
  void SetLibraryFeature(mvmLibraryFeatureNameInfo& feature) override { m_real->SetLibraryFeature(feature); }
  void DeleteLibraryFeature(int32_t id) override { m_real->DeleteLibraryFeature(id); }
  void SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo& cost, mvmLibraryFeatureCostId oldKey) override { m_real->SetLibraryFeatureCost(cost, oldKey); }
  void DeleteLibraryFeatureCost(mvmLibraryFeatureCostId key) override { m_real->DeleteLibraryFeatureCost(key); }
  void SetMaterial(mvmMaterialFullInfo& material, int32_t oldMaterialId, int32_t kind) override { m_real->SetMaterial(material, oldMaterialId, kind); }
  void DeleteMaterial(int32_t id) override { m_real->DeleteMaterial(id); }
  void SetMillOperationCost(mvmMillMachineCostInfo& cost) override { m_real->SetMillOperationCost(cost); }
  void DeleteMillOperationCost(int32_t id) override { m_real->DeleteMillOperationCost(id); }
  void SetDrillOperationCost(mvmDrillMachineCostInfo& cost) override { m_real->SetDrillOperationCost(cost); }
  void DeleteDrillOperationCost(int32_t id) override { m_real->DeleteDrillOperationCost(id); }
  void SetTurnOperationCost(mvmTurnMachineCostInfo& cost) override { m_real->SetTurnOperationCost(cost); }
  void DeleteTurnOperationCost(int32_t id) override { m_real->DeleteTurnOperationCost(id); }
  void SetCutOperationCost(mvmCutMachineCostInfo& cost) override { m_real->SetCutOperationCost(cost); }
  void DeleteCutOperationCost(int32_t id) override { m_real->DeleteCutOperationCost(id); }
  void SetPlate(const mvmPlateFullInfo& oldPlate, mvmPlateFullInfo& newPlate) override { m_real->SetPlate(oldPlate, newPlate); }
  void DeletePlate(const mvmPlateKey& key) override { m_real->DeletePlate(key); }
  void UpdatePlasticMaterial(const mvmPlasticMaterialInfo& oldMaterial, mvmPlasticMaterialInfo& newMaterial) override { m_real->UpdatePlasticMaterial(oldMaterial, newMaterial); }
  void AddPlasticMaterial(mvmPlasticMaterialInfo& material) override { m_real->AddPlasticMaterial(material); }
  void UpdateCastingMaterial(const mvmCastingMaterialInfo& oldMaterial, mvmCastingMaterialInfo& newMaterial) override { m_real->UpdateCastingMaterial(oldMaterial, newMaterial); }
  void AddCastingMaterial(mvmCastingMaterialInfo& material) override { m_real->AddCastingMaterial(material); }
  void UpdateBlock(const mvmBlockFullInfo& oldBlock, mvmBlockFullInfo& newBlock) override { m_real->UpdateBlock(oldBlock, newBlock); }
  void AddBlock(mvmBlockFullInfo& block) override { m_real->AddBlock(block); }
  void AddPlate(mvmPlateFullInfo& plate) override { m_real->AddPlate(plate); }
  void AddThickness(mvmThicknessInfo& thickness) override { m_real->AddThickness(thickness); }
  void AddCylinder(mvmCylinderFullInfo& cylinder) override { m_real->AddCylinder(cylinder); }
  void DeleteBlock(const mvmStockKey& key) override { m_real->DeleteBlock(key); }
  void UpdateCylinder(const mvmCylinderFullInfo& oldCylinder, mvmCylinderFullInfo& newCylinder) override { m_real->UpdateCylinder(oldCylinder, newCylinder); }
  void DeleteCylinder(const mvmStockKey& key) override { m_real->DeleteCylinder(key); }
  void UpdateBar(const mvmBarFullInfo& oldBar, mvmBarFullInfo& newBar) override { m_real->UpdateBar(oldBar, newBar); }
  void AddBar(mvmBarFullInfo& bar) override { m_real->AddBar(bar); }
  void DeleteBars(const mvmStockKey& key) override { m_real->DeleteBars(key); }
  void SetThickness(mvmThicknessInfo& thickness) override { m_real->SetThickness(thickness); }
  void SetPlasticStockData(const mvmPlasticStockData& data) override { m_real->SetPlasticStockData(data); }
  void SetCastingStockData(const mvmCastingStockData& data) override { m_real->SetCastingStockData(data); }
  void SetAdditiveStockData(const mvmAdditiveStockData& data) override { m_real->SetAdditiveStockData(data); }
  int32_t GetStockTypeId(int32_t stockType) override { return m_real->GetStockTypeId(stockType); }
  int32_t GetThicknessId(double thickness) override { return m_real->GetThicknessId(thickness); }
  int32_t GetDiameterId(double diameter) override { return m_real->GetDiameterId(diameter); }
  int32_t GetAdditiveStockTypeId(int32_t stockType) override { return m_real->GetAdditiveStockTypeId(stockType); }
  int32_t GetStructuralStockTypeId(int32_t stockType) override { return m_real->GetStructuralStockTypeId(stockType); }
  int32_t GetRuleStructure(int32_t ruleId) override { return m_real->GetRuleStructure(ruleId); }
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t classId, int32_t specificId) override { return m_real->GetBlocks(classId, specificId); }
  mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t classId, int32_t specificId) override { return m_real->GetCylinders(classId, specificId); }
  mvmReader<mvmPlateFullInfo> GetPlates(int32_t classId, int32_t specificId) override { return m_real->GetPlates(classId, specificId); }
  mvmReader<mvmBarFullInfo> GetBars(int32_t classId, int32_t specificId, const CString& standard, const CString& shape, const CString& size, const CString& unitLength, int32_t structuralStockType) override { return m_real->GetBars(classId, specificId, standard, shape, size, unitLength, structuralStockType); }
  mvmReader<mvmPlasticMaterialInfo> GetPlasticMaterials(int32_t classId, int32_t specificId) override { return m_real->GetPlasticMaterials(classId, specificId); }
  std::unique_ptr<mvmPlasticMaterialInfo> GetPlasticMaterial(const CString& className, const CString& specificName) override { return m_real->GetPlasticMaterial(className, specificName); }
  std::unique_ptr<mvmCastingMaterialInfo> GetCastingMaterial(const CString& className, const CString& specificName) override { return m_real->GetCastingMaterial(className, specificName); }
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterial(const CString& className, const CString& specificName) override { return m_real->GetAdditiveMfgMaterial(className, specificName); }
  std::unique_ptr<mvmBarFullInfo> GetBarMaterial(const CString& className, const CString& specificName) override { return m_real->GetBarMaterial(className, specificName); }
  mvmReader<mvmCastingMaterialInfo> GetCastingMaterials(int32_t classId, int32_t specificId) override { return m_real->GetCastingMaterials(classId, specificId); }
  mvmReader<mvmStockTypeInfo> GetStockTypes() override { return m_real->GetStockTypes(); }
  mvmReader<mvmAdditiveStockTypeInfo> GetAdditiveStockTypes() override { return m_real->GetAdditiveStockTypes(); }
  mvmReader<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterials(int32_t classId, int32_t specificId) override { return m_real->GetAdditiveMfgMaterials(classId, specificId); }
  mvmReader<mvmThicknessInfo> GetPlateThicknesses(int32_t classId, int32_t materialId) override { return m_real->GetPlateThicknesses(classId, materialId); }
  mvmReader<mvmThicknessInfo> GetThicknesses() override { return m_real->GetThicknesses(); }
  mvmReader<mvmStructuralStockTypeInfo> GetStructuralStockTypes() override { return m_real->GetStructuralStockTypes(); }
  mvmReader<mvmStructuralStandardInfo> GetBarStandards(int32_t specificId) override { return m_real->GetBarStandards(specificId); }
  mvmReader<mvmStructuralProfileInfo> GetBarShapes(int32_t specificId, const CString& standard) override { return m_real->GetBarShapes(specificId, standard); }
  mvmReader<mvmStructuralSizeInfo> GetBarSizes(int32_t specificId, const CString& standard, const CString& shape) override { return m_real->GetBarSizes(specificId, standard, shape); }
  mvmReader<mvmStockMaterialFullInfo> GetStockMaterials() override { return m_real->GetStockMaterials(); }
  mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t thicknessId) override { return m_real->GetCutOperationCostTable(classId, materialId, machineId, thicknessId); }
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish) override { return m_real->GetMillOperationCostTable(classId, materialId, machineId, toolType, surfaceFinish); }
  mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType) override { return m_real->GetDrillOperationCostTable(classId, materialId, machineId, toolType); }
  mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish) override { return m_real->GetTurnOperationCostTable(classId, materialId, machineId, toolType, surfaceFinish); }
  mvmReader<mvmLibraryFeatureCostInfo> GetLibraryFeatureCostTable(int32_t classId, int32_t materialId, int32_t featureId) override { return m_real->GetLibraryFeatureCostTable(classId, materialId, featureId); }
  bool LibraryFeatureCostExists(mvmLibraryFeatureCostId key) override { return m_real->LibraryFeatureCostExists(key); }
  bool StockMaterialExists(const mvmStockMaterialFullInfo& stock) override { return m_real->StockMaterialExists(stock); }
  bool MaterialClassHasBlockOrPlate(int32_t classId) override { return m_real->MaterialClassHasBlockOrPlate(classId); }
  bool MaterialHasStock(int32_t materialId) override { return m_real->MaterialHasStock(materialId); }
  bool BlockExists(const mvmStockKey& key) override { return m_real->BlockExists(key); }
  bool CylinderExists(const mvmStockKey& key) override { return m_real->CylinderExists(key); }
  bool PlateExists(const mvmPlateKey& key) override { return m_real->PlateExists(key); }
  bool BarOfStructuralStockTypeExists(const std::tuple<int32_t, int32_t, int32_t>& key) override { return m_real->BarOfStructuralStockTypeExists(key); }
  bool BarExists(const mvmBarKey& key) override { return m_real->BarExists(key); }
  bool AdditiveMfgMaterialExists(const mvmStockKey& key) override { return m_real->AdditiveMfgMaterialExists(key); }
  int32_t GetLibraryFeatureIdOfMaterial(int32_t materialId, const CString& featureName) override { return m_real->GetLibraryFeatureIdOfMaterial(materialId, featureName); }
  std::unique_ptr<mvmLibraryFeatureNameInfo> GetLibraryFeature(int32_t id) override { return m_real->GetLibraryFeature(id); }
  mvmReader<std::pair<int32_t, double>> GetPlateThicknessesOfStockType(int32_t stockType, int32_t materialId) override { return m_real->GetPlateThicknessesOfStockType(stockType, materialId); }
  std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() override { return m_real->GetTemplateInfo(); }
  int32_t GetUnits() override { return m_real->GetUnits(); }
  CString GetTemplatePath() override { return m_real->GetTemplatePath(); }
  int32_t GetDefaultCutId() override { Log(u"GetDefaultCutId"); return m_real->GetDefaultCutId(); }
  std::unique_ptr<std::pair<int32_t, double>> GetPlateThickness(int32_t materialId, double thickness) override { return m_real->GetPlateThickness(materialId, thickness); }
  double GetNextBarUnitLength(int32_t specificId, const CString& standard, const CString& shape, const CString& size, double length) override { return m_real->GetNextBarUnitLength(specificId, standard, shape, size, length); }
  double GetNearestBarUnitLength(int32_t specificId, const CString& standard, const CString& shape, const CString& size, double length) override { return m_real->GetNearestBarUnitLength(specificId, standard, shape, size, length); }
  mvmReader<mvmStockTypeEnum> GetStockTypesOfMaterial(int32_t materialId) override { return m_real->GetStockTypesOfMaterial(materialId); }
  std::unique_ptr<mvmStockMaterialInfo> GetBarStockMaterial(int32_t specificId, const CString& standard, const CString& shape, const CString& size, int32_t structuralStockType, double unitLength) override { return m_real->GetBarStockMaterial(specificId, standard, shape, size, structuralStockType, unitLength); }
  std::unique_ptr<mvmStockMaterialInfo> GetPlateStockMaterial(int32_t materialId, int32_t thicknessId) override { return m_real->GetPlateStockMaterial(materialId, thicknessId); }
  std::unique_ptr<mvmStockMaterialInfo> GetAdditiveStockMaterial(int32_t specificId) override { return m_real->GetAdditiveStockMaterial(specificId); }
  std::unique_ptr<mvmStockMaterialInfo> GetStockMaterialOfType(int32_t id, int32_t stockType, int32_t kind) override { return m_real->GetStockMaterialOfType(id, stockType, kind); }
  mvmReader<mvmStructuralStockMaterialInfo> GetBarStockMaterials(int32_t specificId, const CString& standard, const CString& shape, const CString& size, int32_t structuralStockType) override { return m_real->GetBarStockMaterials(specificId, standard, shape, size, structuralStockType); }
  mvmIdNameReader GetMaterialClassesOfType(int32_t kind) override { return m_real->GetMaterialClassesOfType(kind); }
  mvmIdNameReader GetMaterialClasses() override { return m_real->GetMaterialClasses(); }
  mvmIdNameReader GetBlockMaterialClasses() override { return m_real->GetBlockMaterialClasses(); }
  mvmIdNameReader GetPlateMaterialClasses() override { return m_real->GetPlateMaterialClasses(); }
  mvmIdNameReader GetCylinderMaterialClasses() override { return m_real->GetCylinderMaterialClasses(); }
  mvmIdNameReader GetBarMaterialClasses() override { return m_real->GetBarMaterialClasses(); }
  mvmIdNameReader GetBlockMaterialsOfClass(int32_t classId) override { return m_real->GetBlockMaterialsOfClass(classId); }
  mvmIdNameReader GetPlateMaterialsOfClass(int32_t classId) override { return m_real->GetPlateMaterialsOfClass(classId); }
  mvmIdNameReader GetCylinderMaterialsOfClass(int32_t classId) override { return m_real->GetCylinderMaterialsOfClass(classId); }
  mvmIdNameReader GetBarMaterialsOfClass(int32_t classId) override { return m_real->GetBarMaterialsOfClass(classId); }
  mvmIdNameReader GetMaterialsOfClassAndType(int32_t classId, int32_t kind) override { return m_real->GetMaterialsOfClassAndType(classId, kind); }
  mvmIdNameReader GetSpecificsOfClassAndType(int32_t classId, int32_t kind) override { return m_real->GetSpecificsOfClassAndType(classId, kind); }
  mvmIdNameReader GetSpecificsOfClass(int32_t classId) override { return m_real->GetSpecificsOfClass(classId); }
  std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) override { return m_real->GetMaterial(id); }
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFullOfType(int32_t id, int32_t kind) override { return m_real->GetMaterialFullOfType(id, kind); }
  std::unique_ptr<mvmMaterialFullInfo> GetMaterialFull(int32_t id) override { return m_real->GetMaterialFull(id); }
  double GetMaterialDensity(int32_t id) override { return m_real->GetMaterialDensity(id); }
  std::unique_ptr<std::pair<CString, CString>> GetMaterialClassAndDatabase(int32_t classId) override { return m_real->GetMaterialClassAndDatabase(classId); }
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIdsOfType(int32_t kind, const CString& databaseName, const CString& className, const CString& specificName) override { return m_real->GetMaterialIdsOfType(kind, databaseName, className, specificName); }
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& databaseName, const CString& className, const CString& specificName) override { return m_real->GetMaterialIds(databaseName, className, specificName); }
  int32_t GetMaterialId(const mvmMaterialFullInfo& material) override { return m_real->GetMaterialId(material); }
  int32_t GetSpecificId(const mvmMaterialFullInfo& material) override { return m_real->GetSpecificId(material); }
  int32_t GetMaterialClassId(const CString& className) override { return m_real->GetMaterialClassId(className); }
  int32_t GetMaterialClassIdInDatabase(const CString& databaseName, const CString& className) override { return m_real->GetMaterialClassIdInDatabase(databaseName, className); }
  mvmReader<SetupCostInfo> GetSetupCosts() override { return m_real->GetSetupCosts(); }
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override { return m_real->GetSetupCost(id); }
  mvmReader<mvmLibraryFeatureNameInfo> GetLibraryFeatures() override { return m_real->GetLibraryFeatures(); }
  mvmReader<mvmCutMachineInfo> GetCutOperations() override { Log(u"GetCutOperations"); return m_real->GetCutOperations(); }
  mvmReader<mvmMachineInfo> GetMachinesOfType(int32_t bit) override { return m_real->GetMachinesOfType(bit); }
  mvmReader<mvmMachineInfo> GetMachines() override { Log(u"GetMachines"); return m_real->GetMachines(); }
  std::unique_ptr<mvmCutMachineInfo> GetCutOperation(int32_t id) override { return m_real->GetCutOperation(id); }
  std::unique_ptr<mvmMachineInfo> GetMachine(int32_t id) override { return m_real->GetMachine(id); }
  std::unique_ptr<MoldMachineInfo> GetMoldMachine(int32_t id, bool plastic) override { return m_real->GetMoldMachine(id, plastic); }
  std::unique_ptr<mvmCutMachineCostInfo> FindCutOperationCostNearestThickness(int32_t materialId, double thickness) override { return m_real->FindCutOperationCostNearestThickness(materialId, thickness); }
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCostById(int32_t costId, int32_t materialId) override { return m_real->GetCutOperationCostById(costId, materialId); }
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCost(int32_t materialId, int32_t machineId, int32_t thicknessId) override { return m_real->GetCutOperationCost(materialId, machineId, thicknessId); }
  mvmReader<mvmMillMachineCostInfo> GetMillCostsInDiameterRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double lowestD, double highestD) override { return m_real->GetMillCostsInDiameterRange(materialId, toolType, surfaceFinish, lowestD, highestD); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostSmallestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines) override { return m_real->FindMillCostSmallestDiameter(materialId, toolType, surfaceFinish, D, machines); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCost(int32_t materialId, int32_t toolType, int32_t surfaceFinish) override { return m_real->FindMillCost(materialId, toolType, surfaceFinish); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostInDiameterRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines, bool withoutLowerBound) override { return m_real->FindMillCostInDiameterRange(materialId, toolType, surfaceFinish, D, machines, withoutLowerBound); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostNearestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, bool nearest) override { return m_real->FindMillCostNearestDiameter(materialId, toolType, surfaceFinish, D, nearest); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostLargestDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, mvmMachineList machines) override { return m_real->FindMillCostLargestDiameter(materialId, toolType, surfaceFinish, D, machines); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCost(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_real->FindTurnCost(materialId, toolType, surfaceFinish, H, machines); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostOfMaterial(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H) override { return m_real->FindTurnCostOfMaterial(materialId, toolType, surfaceFinish, H); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_real->FindTurnCostLargestH(materialId, toolType, surfaceFinish, H, machines); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostSmallestH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_real->FindTurnCostSmallestH(materialId, toolType, surfaceFinish, H, machines); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostAdjacentH(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, bool below, bool above) override { return m_real->FindTurnCostAdjacentH(materialId, toolType, surfaceFinish, H, below, above); }
  mvmReader<mvmTurnMachineCostInfo> GetTurnCostsInRange(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double lowestH, double highestH) override { return m_real->GetTurnCostsInRange(materialId, toolType, surfaceFinish, lowestH, highestH); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostInDiameterRange(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override { return m_real->FindDrillCostInDiameterRange(materialId, toolType, D, machines); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostNearestDiameter(int32_t materialId, int32_t toolType, double D) override { return m_real->FindDrillCostNearestDiameter(materialId, toolType, D); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostSecondInDiameterRange(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override { return m_real->FindDrillCostSecondInDiameterRange(materialId, toolType, D, machines); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostAboveDiameter(int32_t materialId, int32_t toolType, double D, bool smallest) override { return m_real->FindDrillCostAboveDiameter(materialId, toolType, D, smallest); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostLargestDiameter(int32_t materialId, int32_t toolType, double D, mvmMachineList machines) override { return m_real->FindDrillCostLargestDiameter(materialId, toolType, D, machines); }
  std::unique_ptr<mvmMillMachineCostInfo> FindMillCostAdjacentDiameter(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double D, bool below, bool above) override { return m_real->FindMillCostAdjacentDiameter(materialId, toolType, surfaceFinish, D, below, above); }
  mvmReader<mvmDrillMachineCostInfo> GetDrillCostsInDiameterRange(int32_t materialId, int32_t toolType, double lowestD, double highestD) override { return m_real->GetDrillCostsInDiameterRange(materialId, toolType, lowestD, highestD); }
  std::unique_ptr<mvmDrillMachineCostInfo> FindDrillCostBelowDiameter(int32_t materialId, int32_t toolType, double D, bool smallest) override { return m_real->FindDrillCostBelowDiameter(materialId, toolType, D, smallest); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostNextDepth(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_real->FindTurnCostNextDepth(materialId, toolType, surfaceFinish, H, machines); }
  std::unique_ptr<mvmTurnMachineCostInfo> FindTurnCostLargestDepthAbove(int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) override { return m_real->FindTurnCostLargestDepthAbove(materialId, toolType, surfaceFinish, H, machines); }
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostByIdAndMaterial(int32_t costId, int32_t materialId) override { return m_real->GetMillCostByIdAndMaterial(costId, materialId); }
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostById(int32_t costId) override { return m_real->GetMillCostById(costId); }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostByIdAndMaterial(int32_t costId, int32_t materialId) override { return m_real->GetDrillCostByIdAndMaterial(costId, materialId); }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostById(int32_t costId) override { return m_real->GetDrillCostById(costId); }
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t costId, int32_t materialId) override { return m_real->GetTurnCostByIdAndMaterial(costId, materialId); }
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostById(int32_t costId) override { return m_real->GetTurnCostById(costId); }
  mvmIdNameReader GetMillMachinesOfMaterial(int32_t materialId) override { return m_real->GetMillMachinesOfMaterial(materialId); }
  mvmIdNameReader GetTurnMachinesOfMaterial(int32_t materialId) override { return m_real->GetTurnMachinesOfMaterial(materialId); }
  mvmIdNameReader GetDrillMachinesOfMaterial(int32_t materialId) override { return m_real->GetDrillMachinesOfMaterial(materialId); }
  bool LibraryFeatureCostMissing(int32_t classId, int32_t materialId, int32_t featureId) override { return m_real->LibraryFeatureCostMissing(classId, materialId, featureId); }
  bool CutOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t thicknessId) override { return m_real->CutOperationCostRowExists(classId, materialId, machineId, thicknessId); }
  bool MillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double D, double Fr, double S, double depth, double toolEngagementRatio) override { return m_real->MillOperationCostRowExists(classId, materialId, machineId, toolType, surfaceFinish, D, Fr, S, depth, toolEngagementRatio); }
  bool MillOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double D, double Fr, double S, double depth, double r, double toolEngagementRatio) override { return m_real->MillOperationCostRowExists2(classId, materialId, machineId, toolType, surfaceFinish, D, Fr, S, depth, r, toolEngagementRatio); }
  bool DrillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, double D, double Fr, double S) override { return m_real->DrillOperationCostRowExists(classId, materialId, machineId, toolType, D, Fr, S); }
  bool TurnOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S, double depth, double r) override { return m_real->TurnOperationCostRowExists(classId, materialId, machineId, toolType, surfaceFinish, H, Fr, S, depth, r); }
  bool TurnOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double Fr, double S, double depth, double r) override { return m_real->TurnOperationCostRowExists2(classId, materialId, machineId, toolType, surfaceFinish, Fr, S, depth, r); }
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByClassName(const CString& className) override { return m_real->GetStockMaterialByClassName(className); }
  std::unique_ptr<mvmStockMaterialFullInfo> GetStockMaterialByNames(const CString& className, const CString& materialName) override { return m_real->GetStockMaterialByNames(className, materialName); }
  mvmIdNameReader GetPlateStockMaterials() override { return m_real->GetPlateStockMaterials(); }
  bool MaterialHasCutOperationCosts(int32_t materialId) override { return m_real->MaterialHasCutOperationCosts(materialId); }
  bool MaterialHasMillOperationCosts(int32_t materialId) override { return m_real->MaterialHasMillOperationCosts(materialId); }
  bool MaterialHasDrillOperationCosts(int32_t materialId) override { return m_real->MaterialHasDrillOperationCosts(materialId); }
  bool MaterialHasLibraryFeatureCosts(int32_t materialId) override { return m_real->MaterialHasLibraryFeatureCosts(materialId); }
  bool MaterialHasTurnOperationCosts(int32_t materialId) override { return m_real->MaterialHasTurnOperationCosts(materialId); }
  bool MaterialHasBlocks(int32_t materialId) override { return m_real->MaterialHasBlocks(materialId); }
  bool MaterialHasPlates(int32_t materialId) override { return m_real->MaterialHasPlates(materialId); }
  bool MaterialHasCylinders(int32_t materialId) override { return m_real->MaterialHasCylinders(materialId); }
  bool MaterialHasBars(int32_t specificId) override { return m_real->MaterialHasBars(specificId); }
  bool MoldMaterialExists(const mvmStockKey& key, bool plastic) override { return m_real->MoldMaterialExists(key, plastic); }
  bool MaterialOfTypeExists(int32_t id, int32_t kind) override { return m_real->MaterialOfTypeExists(id, kind); }
  bool MaterialNameExists(const CString& materialName) override { return m_real->MaterialNameExists(materialName); }
  bool CustomMaterialOfTypeExists(int32_t id, const CString& customMaterial, int32_t kind) override { return m_real->CustomMaterialOfTypeExists(id, customMaterial, kind); }
  bool CustomOperationNameExists(const CString& name) override { return m_real->CustomOperationNameExists(name); }
  bool SetupCostNameExists(const CString& name) override { return m_real->SetupCostNameExists(name); }
  bool CutOperationNameExists(const CString& name) override { Log(u"CutOperationNameExists"); return m_real->CutOperationNameExists(name); }
  bool MachineNameExists(const CString& name) override { Log(u"MachineNameExists"); return m_real->MachineNameExists(name); }
  bool LibraryFeatureNameExists(const CString& name) override { return m_real->LibraryFeatureNameExists(name); }
  bool MachineHasDrillCosts(int32_t machineId) override { Log(u"MachineHasDrillCosts"); return m_real->MachineHasDrillCosts(machineId); }
  bool MachineHasMillCosts(int32_t machineId) override { Log(u"MachineHasMillCosts"); return m_real->MachineHasMillCosts(machineId); }
  bool MachineHasTurnCosts(int32_t machineId) override { Log(u"MachineHasTurnCosts"); return m_real->MachineHasTurnCosts(machineId); }
  bool TurnOperationCostRowExists3(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S) override { return m_real->TurnOperationCostRowExists3(classId, materialId, machineId, toolType, surfaceFinish, H, Fr, S); }
  bool TurnOperationCostRowExists4(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, int32_t surfaceFinish, double H, double Fr, double S, double r) override { return m_real->TurnOperationCostRowExists4(classId, materialId, machineId, toolType, surfaceFinish, H, Fr, S, r); }
  void ExportUsedDataToBuffer(const MachiningUsedData& used, std::vector<unsigned char>& buffer) override { m_real->ExportUsedDataToBuffer(used, buffer); }
  mvmReader<CustomOperationInfo> GetAllCustomOperations() override { return m_real->GetAllCustomOperations(); }
  void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) override { m_real->GetCustomOperationMaterialClass(name, materialClass); }
  double GetThicknessValue(int32_t thicknessId) override { return m_real->GetThicknessValue(thicknessId); }
  int32_t GetMaterialIdByName(const CString& className, const CString& materialName) override { return m_real->GetMaterialIdByName(className, materialName); }
  void SetOriginalPath(const CString& path) override { m_real->SetOriginalPath(path); }
  CString GetOriginalPath() override { return m_real->GetOriginalPath(); }
  int32_t GetPlasticDefaultRunnerId() override { return m_real->GetPlasticDefaultRunnerId(); }
  double GetMoldWallThickness(int32_t moldStyleId) override { return m_real->GetMoldWallThickness(moldStyleId); }
  double GetMoldCost(int32_t moldStyleId) override { return m_real->GetMoldCost(moldStyleId); }
  double GetMoldScrapRate(int32_t moldStyleId) override { return m_real->GetMoldScrapRate(moldStyleId); }
  bool MoldMachineNameExists(const CString& name, bool plastic) override { return m_real->MoldMachineNameExists(name, plastic); }
  bool AdditiveMfgMachineNameExists(const CString& name) override { return m_real->AdditiveMfgMachineNameExists(name); }
  void DeleteMoldMachine(int32_t id, bool plastic) override { m_real->DeleteMoldMachine(id, plastic); }
  void DeleteAdditiveMfgMachine(int32_t id) override { m_real->DeleteAdditiveMfgMachine(id); }
  void SetMoldMachine(MoldMachineInfo& machine, bool plastic) override { m_real->SetMoldMachine(machine, plastic); }
  void SetAdditiveMfgMachine(AdditiveMachineInfo& machine) override { m_real->SetAdditiveMfgMachine(machine); }
  int32_t GetMoldDefaultMachineId(bool plastic) override { return m_real->GetMoldDefaultMachineId(plastic); }
  int32_t GetAdditiveDefaultMachineId() override { return m_real->GetAdditiveDefaultMachineId(); }
  void SetMoldDefaultMachineId(int32_t id, bool plastic) override { m_real->SetMoldDefaultMachineId(id, plastic); }
  void SetAdditiveDefaultMachineId(int32_t id) override { m_real->SetAdditiveDefaultMachineId(id); }
  mvmReader<MoldMachineInfo> GetMoldMachines(bool plastic) override { return m_real->GetMoldMachines(plastic); }
  mvmReader<mvmPlasticStockData> GetPlasticStockData() override { return m_real->GetPlasticStockData(); }
  mvmReader<mvmCastingStockData> GetCastingStockData() override { return m_real->GetCastingStockData(); }
  std::unique_ptr<mvmAdditiveStockData> GetAdditiveStockData() override { return m_real->GetAdditiveStockData(); }
  double GetAdditiveWallThickness() override { return m_real->GetAdditiveWallThickness(); }
  double GetAdditiveStructuralMaterialCost() override { return m_real->GetAdditiveStructuralMaterialCost(); }
  double GetAdditivePercentInfill() override { return m_real->GetAdditivePercentInfill(); }
  mvmReader<mvmAdditiveStockMaterialInfo> GetAdditiveMfgMaterialCost(int32_t specificId) override { return m_real->GetAdditiveMfgMaterialCost(specificId); }
  mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() override { return m_real->GetAdditiveMfgMachines(); }
  std::unique_ptr<AdditiveMachineInfo> GetAdditiveMfgMachine(int32_t id) override { return m_real->GetAdditiveMfgMachine(id); }
  void DeleteMoldMaterial(const mvmStockKey& key, const CString& customMaterial, bool plastic) override { m_real->DeleteMoldMaterial(key, customMaterial, plastic); }
  void DeleteAdditiveMfgMaterial(const mvmStockKey& key, const CString& customMaterial) override { m_real->DeleteAdditiveMfgMaterial(key, customMaterial); }
  void DeleteBar(const mvmBarKey& key) override { m_real->DeleteBar(key); }
  double GetMarkupDiscount() override { return m_real->GetMarkupDiscount(); }
  void SetMarkupDiscount(double value) override { m_real->SetMarkupDiscount(value); }
  int32_t GetMarkupDiscountType() override { return m_real->GetMarkupDiscountType(); }
  void SetMarkupDiscountType(int32_t type) override { m_real->SetMarkupDiscountType(type); }
  int32_t GetMarkupDiscountShow() override { return m_real->GetMarkupDiscountShow(); }
  void SetMarkupDiscountShow(int32_t show) override { m_real->SetMarkupDiscountShow(show); }
  void SetEndCutOperationCost(mvmEndCutOperationCostFullInfo& cost) override { m_real->SetEndCutOperationCost(cost); }
  void DeleteEndCutOperationCost(int32_t id) override { m_real->DeleteEndCutOperationCost(id); }
  void SetEndCutMachine(mvmCutMachineInfo& machine) override { Log(u"SetEndCutMachine"); m_real->SetEndCutMachine(machine); }
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCost(int32_t machineId, int32_t specificId) override { return m_real->GetEndCutOperationCost(machineId, specificId); }
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCostOfMaterial(int32_t specificId) override { return m_real->GetEndCutOperationCostOfMaterial(specificId); }
  std::unique_ptr<mvmCutMachineInfo> GetEndCutMachine(int32_t id) override { return m_real->GetEndCutMachine(id); }
  mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t classId, int32_t specificId, int32_t machineId) override { return m_real->GetEndCutOperationCostTable(classId, specificId, machineId); }
  std::unique_ptr<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostFull(int32_t id) override { return m_real->GetEndCutOperationCostFull(id); }
  bool EndCutOperationCostRowExists(int32_t specificId, int32_t machineId, double surfaceSpeed) override { return m_real->EndCutOperationCostRowExists(specificId, machineId, surfaceSpeed); }
  bool EndCutOperationCostExists(int32_t specificId, int32_t machineId) override { return m_real->EndCutOperationCostExists(specificId, machineId); }
  mvmReader<mvmCutMachineInfo> GetEndCutMachines() override { Log(u"GetEndCutMachines"); return m_real->GetEndCutMachines(); }
  int32_t GetEndCutDefaultMachineId() override { Log(u"GetEndCutDefaultMachineId"); return m_real->GetEndCutDefaultMachineId(); }
  void SetEndCutDefaultMachineId(int32_t id) override { Log(u"SetEndCutDefaultMachineId"); m_real->SetEndCutDefaultMachineId(id); }
  void DeleteEndCutMachine(int32_t id) override { Log(u"DeleteEndCutMachine"); m_real->DeleteEndCutMachine(id); }
  bool EndCutMachineNameExists(const CString& name) override { Log(u"EndCutMachineNameExists"); return m_real->EndCutMachineNameExists(name); }
  std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> GetAdditiveMfgMaterialOfIds(int32_t classId, int32_t specificId) override { return m_real->GetAdditiveMfgMaterialOfIds(classId, specificId); }
  mvmIdNameReader GetEndCutMaterialClasses() override { return m_real->GetEndCutMaterialClasses(); }
  mvmIdNameReader GetEndCutSpecificsOfClass(int32_t classId) override { return m_real->GetEndCutSpecificsOfClass(classId); }
  void SetRule(mvcRuleStructureInfo& rule) override { m_real->SetRule(rule); }
  mvmReader<mvcRuleStructureInfo> GetRules() override { return m_real->GetRules(); }
  bool RuleExists(const mvcRuleStructureInfo& rule) override { return m_real->RuleExists(rule); }
  int32_t GetRuleId(const mvcRuleStructureInfo& rule) override { return m_real->GetRuleId(rule); }
  mvmReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) override { return m_real->GetRulesOfStructure(structure); }
  void DeleteRule(int32_t id) override { m_real->DeleteRule(id); }
  bool RuleNameExists(const CString& name) override { return m_real->RuleNameExists(name); }
  bool AllRulesHaveParameters() override { return m_real->AllRulesHaveParameters(); }
  mvmReader<int32_t> GetRuleIdsOfStructure(int32_t structure) override { return m_real->GetRuleIdsOfStructure(structure); }
  int32_t GetCustomOperationId(const CString& name) override { return m_real->GetCustomOperationId(name); }
  CString GetRuleName(int32_t ruleId) override { return m_real->GetRuleName(ruleId); }
  int32_t GetDelimiter() override { return m_real->GetDelimiter(); }
  void DeleteRuleParameters(int32_t ruleId) override { m_real->DeleteRuleParameters(ruleId); }
  void SetRuleParameter(const mvcRuleParametersInfo& parameter) override { m_real->SetRuleParameter(parameter); }
  std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) override { return m_real->GetRuleParameters(ruleId); }

 private:
  void Log(const char16_t* name) {
    calls.push_back(CString(name).ToUtf8());
    if (failLogged) throw TemplateErrorException("spy failure");
  }
  MachiningTemplateInterface* m_real;
};

// A new machining template of the store, seen through the spy.
struct SpiedTemplate {
  SpiedTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    real = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(real, nullptr);
    spy = std::make_unique<SpyTemplate>(real);
  }
  int32_t AddMachine(const char16_t* name, int32_t kinds, double setupTime = 1.5) {
    mvmMachineInfo machine;
    machine.name = name;
    machine.operation_type = kinds;
    machine.machine_cost = 50;
    machine.labor_cost = 30;
    machine.max_rpm = 8000;
    machine.setup_time = setupTime;
    machine.orientation_time = 0.25;
    machine.setup_distribution = 1;
    real->SetMachine(machine);
    return machine.id;
  }
  int32_t AddCutMachine(const char16_t* name, bool endCut) {
    mvmCutMachineInfo machine;
    machine.name = name;
    machine.machine_cost = 40;
    machine.labor_cost = 20;
    machine.load_unload_time = 0.5;
    machine.setup_time = 2;
    machine.setup_distribution = 0;
    if (endCut) real->SetEndCutMachine(machine);
    else real->SetCutOperation(machine);
    return machine.id;
  }
  // A stock block of class Steel; the id of its material.
  int32_t AddSteelBlock() {
    mvmBlockFullInfo block;
    block.material_db_name = u"Lib";
    block.general_name = u"Steel";
    block.specific_name = u"Steel 1";
    block.name = u"Steel block";
    block.stock_type_id = 1;
    block.cost = 1.0;
    real->AddBlock(block);
    auto reader = real->GetBlockMaterialsOfClass(real->GetMaterialClassId(u"Steel"));
    auto first = reader ? reader->GetNext() : nullptr;
    return first ? first->first : 0;
  }
  void AddDrillCosts(int32_t machineId, int32_t materialId, int rows) {
    for (int i = 0; i < rows; ++i) {
      mvmDrillMachineCostInfo cost;
      cost.material_id = materialId;
      cost.stock_type_id = 1;
      cost.machine_id = machineId;
      cost.tool_type = 1;
      cost.D = 5.0 + i;
      cost.Fr = 0.1;
      cost.S = 80.0;
      real->SetDrillOperationCost(cost);
    }
  }
  // The rows added so far become the template's base: nothing of them can be undone.
  void Settle() {
    real->PushUndoPoint();
    real->ClearUndoHistory();
  }
  int DrillRows(int32_t machineId) {
    int count = 0;
    auto reader = real->GetDrillOperationCostTable(0, 0, machineId, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  std::vector<mvmMachineInfo> Machines() {
    std::vector<mvmMachineInfo> out;
    auto reader = real->GetMachines();
    mvmMachineInfo m;
    while (reader && reader->ReadNext(m)) out.push_back(m);
    return out;
  }
  std::vector<mvmCutMachineInfo> CutMachines(bool endCut) {
    std::vector<mvmCutMachineInfo> out;
    auto reader = endCut ? real->GetEndCutMachines() : real->GetCutOperations();
    mvmCutMachineInfo m;
    while (reader && reader->ReadNext(m)) out.push_back(m);
    return out;
  }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* real = nullptr;
  std::unique_ptr<SpyTemplate> spy;
};

// The machine page in a top-level host, made as the document makes it, with the template and settings.
struct PageHost {
  explicit PageHost(MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1100, int height = 500)
      : page(nullptr, u"Machines", nullptr, Texts(), Texts()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    mvuResourceScope scope(Texts());
    page.Create(Machining::MachineTab::kDialogId, &host);
    page.MoveWindow(0, 0, width, height);
    page.ShowWindow(SW_HIDE);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    mrv::ui::TestInput::Reset();
  }
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  void Show() { page.ShowWindow(SW_SHOW); }
  Machining::MachiningGridDialog& Machining() { return *page.GetMachiningDialog(); }
  Machining::CuttingGridDialog& Cutting() { return *page.GetCuttingDialog(); }
  Machining::EndCutMachineGridDialog& EndCut() { return *page.GetEndCutDialog(); }
  Machining::MachineGrid& MachineGrid() { return Machining().GetMachineGrid(); }

  CDialog host;
  Machining::MachineTab page;
};

// The centre of a cell in screen coordinates.
inline POINT CellPoint(const CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  const CRect rect = grid.CalcRectFromRowCol(r, c);
  return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

inline void ClickCell(CGXGridWnd& grid, ROWCOL r, ROWCOL c) { mrv::ui::TestInput::ClickAt(CellPoint(grid, r, c)); }

// Types into a cell through the keyboard and moves on with Tab (which ends the edit).
inline void TypeAndTab(CGXGridWnd& grid, ROWCOL r, ROWCOL c, const char16_t* text) {
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_TAB);
}

}  // namespace Weldment::machinetabtest
