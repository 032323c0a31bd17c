// A sheet-metal body for the tests of its features, cut paths and setups: a template, the template
// information, the quantities, the costing options, a material and thickness, a setup-to-feature link
// and a log of recalculation requests. Everything else answers neutrally.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcMaterialDataInterface.h"

namespace sheetmetaltest {

// Material and thickness ids; the rest is never asked by the features.
class FakeMaterialData : public Weldment::mvcMaterialDataInterface {
 public:
  // Write and Read hand the stream back untouched, so this material adds no bytes to a record and
  // consumes none on reading.
  mvuStreamWriter& Write(mvuStreamWriter& w) override { return w; }
  mvuStreamReader& Read(mvuStreamReader& r) override { return r; }
  // The name getters return a reference, so they share the member text instead of building a
  // temporary that would be gone after the return. The name setters discard their argument, which
  // leaves direct assignment to text as the way to change it.
  const CString& GetMaterialDatabaseName() const override { return text; }
  int32_t GetMaterialClassId() const override { return 0; }
  int32_t GetMaterialId() const override { return materialId; }
  void SetMaterialClassId(int32_t) override {}
  void SetMaterialId(int32_t id) override { materialId = id; }
  void SetUserMaterialCost(double) override {}
  void SetThicknessId(int32_t id) override { thicknessId = id; }
  int32_t GetThicknessId() const override { return thicknessId; }
  bool HasUserMaterialCost() const override { return false; }
  // The fixed -1.0 goes with HasUserMaterialCost answering false. SetUserMaterialCost drops its
  // argument, so a cost set by a feature cannot be read back here.
  double GetUserMaterialCost() const override { return -1.0; }
  void Reset() override {}
  double GetMaterialCost() const override { return 0.0; }
  // Leaves thicknessId as it was, so a test that needs another thickness has to set the id itself.
  void SelectNearestThickness(double) override {}
  void GetMaterialNames(CString&, CString&, CString&) override {}
  bool HasMissingData() const override { return false; }
  bool IsMaterialClassMissing() const override { return false; }
  bool IsMaterialMissing() const override { return false; }
  bool IsThicknessMissing() const override { return false; }
  double GetDensity() const override { return 0.0; }
  double GetThickness() const override { return 0.0; }
  const CString& GetMaterialClassName() const override { return text; }
  const CString& GetMaterialName() const override { return text; }
  void SetMaterialClassName(const CString&) override {}
  void SetMaterialName(const CString&) override {}
  double GetMetricThickness() const override { return 0.0; }
  double GetGaugeThickness() const override { return 0.0; }
  const CString& GetGaugeName() const override { return text; }
  void SetMetricThickness(double) override {}
  void SetGaugeThickness(double) override {}
  void SetGaugeName(const CString&) override {}
  void UpdateFromTemplate() override {}

  int32_t materialId = 0;
  int32_t thicknessId = 0;
  CString text;
};

// The public fields serve both directions: a test fills in the template, pointers and quantities,
// and the code under test leaves its traces in tracked and recalculations. The raw pointers
// options, setupFeature and model are not deleted here, so the test must keep their objects alive
// while the body is in use.
class FakeSheetMetalBody : public Weldment::SheetMetalBodyInterface {
 public:
  // ---- what the tests set ----
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
  Weldment::mvcTemplateInfo info;
  Weldment::CostingOptionsInterface* options = nullptr;
  FakeMaterialData material;
  // Both quantities change by direct assignment alone; SetLotSize and SetTotalQuantity discard
  // what they are given.
  int32_t lotSize = 1;
  int32_t totalQuantity = 1;
  Weldment::mvcFeatureInterface* setupFeature = nullptr;
  Weldment::ModelInterface* model = nullptr;
  // One entry per Recalculate call, in call order, holding its force flag: Recalculate(true) and
  // then Recalculate(false) leave {true, false}. Nothing is computed.
  std::vector<bool> recalculations;
  std::vector<mvuPersistentID> tracked;
  Weldment::SheetMetalFeatureList features;
  double weight = 0.0;

  // ---- SheetMetalBodyInterface ----
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  Weldment::mvcTemplateInfo& GetTemplateInfo() override { return info; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  // The setup passed in is not looked at, so several setups on one body all get the same feature.
  Weldment::mvcFeatureInterface* GetSetupFeature(const Weldment::mvcSetupCostInterface*) override {
    return setupFeature;
  }
  // Ids are appended without a check for duplicates, so a test can see when the same entity is
  // tracked twice.
  bool AddTrackedEntity(const mvuPersistentID& id) override {
    tracked.push_back(id);
    return true;
  }
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  // Treats template lengths as millimetres, so 250 becomes 0.25. ToTemplateLength and
  // FromTemplateLength below return their argument unchanged, so they are not the inverse of this
  // one.
  double TemplateLengthToMetres(double value) override { return value / 1000.0; }

  // ---- CostEntityInterface ----
  bool IsReadyForCosting(IUnknown*) override { return true; }
  double GetTotalCost(bool, CString*) override { return 0; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetMarkUpCost() override { return 0; }
  double GetMarkUpPercent() override { return 0; }
  int32_t GetTotalQuantity() override { return totalQuantity; }
  int32_t GetLotSize() override { return lotSize; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool force) override { recalculations.push_back(force); }
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  // Returns the caller's own pointer without writing to the string, so earlier content stays in
  // it.
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return model; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  // Ignores the flag and does not write through the pointer; a caller that reads that value must
  // have initialised it.
  double GetStockWeight(bool, double*) override { return weight; }
  Weldment::SheetMetalFeatureList& GetFeatures() override { return features; }
  // Shares ownership of the same object as GetSheetMetalTemplate, so both are null until a test
  // sets costing.
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  double ToTemplateLength(double x) override { return x; }
  double ToTemplateArea(double x) override { return x; }
  double FromTemplateLength(double x) override { return x; }
  double ToTemplateVolume(double x) override { return x; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return 0; }
};

}  // namespace sheetmetaltest
