// The machined features', operations' and setups' view of a body, for their tests: a real machining
// template made by the template store (seeded through its own writes), settable answers for everything
// else, and a record of what the setups asked of the body. Also the fake features the setups bind to,
// and the unit system and engine texts the setups render with.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NeutralHoleRows.h"
#include "FakeBridge.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmStockMaterial.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

class UnitSystem;

namespace Weldment::machiningtest {

// A new machining template of the store, kept with its manager (templates go before their manager).
class TemplateFixture {
 public:
  TemplateFixture();
  ~TemplateFixture();
  TemplateFixture(const TemplateFixture&) = delete;
  TemplateFixture& operator=(const TemplateFixture&) = delete;

  std::shared_ptr<Weldment::MachiningTemplateInterface> Get() const { return m_template; }

  // Template units: 0 inch, 1 millimetre.
  void SetUnits(int units);
  // A protected copy of the template as it is now, saved beside the others; null when the store refuses.
  std::shared_ptr<Weldment::MachiningTemplateInterface> ProtectedCopy();

  int AddMaterial(const char16_t* name);
  int AddMachine(double machineCost, double laborCost, double orientationTime = 0.0, double maxRpm = 0.0);
  int AddMillRow(int materialId, int machineId, double D, double Fr, double S, double depth);
  int AddLibraryFeature(const char16_t* name, double setupCost, int distribution);
  int AddCutOperation(double machineCost, double laborCost, double loadUnloadTime, int distribution);
  int AddCutRow(int materialId, int cutOperationId);
  int AddEndCutMachine(double machineCost, double laborCost, double setupTime, int distribution);
  int AddEndCutRow(int materialId, int endCutMachineId);

  // A plain copy of the template as it is now, saved beside the others; `change` may alter the file
  // (its path given) before the copy is opened for reading as a document opens it. Null when the store
  // refuses the file.
  std::shared_ptr<Weldment::MachiningTemplateInterface> SavedCopy(
      const std::function<void(const std::string& path)>& change = {});

 private:
  std::shared_ptr<TemplateManagerInterface> m_manager;
  std::shared_ptr<Weldment::MachiningTemplateInterface> m_template;
  std::vector<std::shared_ptr<Weldment::MachiningTemplateInterface>> m_copies;
  std::map<int, CString> m_materialNames;
  std::map<int, int> m_plateThickness;
  std::string m_folder;
  int m_savedCopies = 0;
};

class FakeMachiningBody : public Weldment::MachiningBodyInterface {
 public:
  std::shared_ptr<Weldment::MachiningTemplateInterface> machiningTemplate;
  double shopRate = 0.0;
  bool shopRateApplied = false;
  int32_t stockType = 1;
  std::vector<int32_t> machineIds;
  Weldment::mvmStockMaterial stockMaterial;
  int32_t totalQuantity = 1;
  int32_t lotSize = 1;
  // Setup group names by setup, as GetSetupGroupNameOf answers them.
  std::map<const Weldment::mvcSetupCostInterface*, CString> holders;
  std::vector<const Weldment::mvcSetupCostInterface*> removedFromGroups;
  std::vector<CString> selectedByName;
  // The body's lists; the fake owns nothing in them.
  Weldment::LibraryFeatureList libraryFeatures;
  Weldment::MillingFeatureList millFeatures;
  Weldment::HoleFeatureList holeFeatures;
  Weldment::FaceFeatureList faceFeatures;
  Weldment::ChamferFeatureList chamferFeatures;
  Weldment::PatternedHoleList patternedHoles;
  Weldment::CutPathFeatureList cutPathFeatures;
  Weldment::FilletFeatureList filletFeatures;
  Weldment::OtherFeatureList otherFeatures;
  Weldment::GrooveFeatureList grooveFeatures;
  Weldment::EndProfileFeatureList endProfileFeatures;
  Weldment::VolumeFeatureList volumeFeatures;
  Weldment::EndCutFeatureList endCutFeatures;
  Weldment::FixedCostOperationList fixedCostOperations;

  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return machiningTemplate; }
  double GetShopRate() override { return shopRate; }
  bool IsShopRateApplied() override { return shopRateApplied; }
  int32_t GetStockType() override { return stockType; }
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool) override {
    out = machineIds;
    return out;
  }
  Weldment::mvmStockMaterial* GetStockMaterial() override { return &stockMaterial; }
  int32_t GetTotalQuantity() override { return totalQuantity; }
  int32_t GetLotSize() override { return lotSize; }
  int32_t GetBodyType() override { return static_cast<int32_t>(Weldment::BodyTypeEnum::MachiningBody); }
  double TemplateLengthToMetres(double templateLength) override { return templateLength / 1000.0; }
  CString GetSetupGroupNameOf(const Weldment::mvcSetupCostInterface* setup) override {
    auto it = holders.find(setup);
    return it == holders.end() ? CString() : it->second;
  }
  void RemoveFeatureFromSetupGroups(const Weldment::mvcSetupCostInterface* setup) override {
    removedFromGroups.push_back(setup);
  }
  void SelectFeatureByName(const CString& name, bool) override { selectedByName.push_back(name); }
  Weldment::LibraryFeatureList& GetLibraryFeatures() override { return libraryFeatures; }
  Weldment::MillingFeatureList& GetMillFeatures() override { return millFeatures; }
  Weldment::HoleFeatureList& GetHoleFeatures() override { return holeFeatures; }
  Weldment::FaceFeatureList& GetFaceFeatures() override { return faceFeatures; }
  Weldment::ChamferFeatureList& GetChamferFeatures() override { return chamferFeatures; }
  Weldment::PatternedHoleList& GetPatternedHoles() override { return patternedHoles; }
  Weldment::CutPathFeatureList& GetCutPathFeatures() override { return cutPathFeatures; }
  Weldment::FilletFeatureList& GetFilletFeatures() override { return filletFeatures; }
  Weldment::OtherFeatureList& GetOtherFeatures() override { return otherFeatures; }
  Weldment::GrooveFeatureList& GetGrooveFeatures() override { return grooveFeatures; }
  Weldment::EndProfileFeatureList& GetEndProfileFeatures() override { return endProfileFeatures; }
  Weldment::VolumeFeatureList& GetVolumeFeatures() override { return volumeFeatures; }
  Weldment::EndCutFeatureList& GetEndCutFeatures() override { return endCutFeatures; }
  Weldment::FixedCostOperationList& GetFixedCostOperations() override { return fixedCostOperations; }

  // The cost entity's answers, neutral.
  bool IsReadyForCosting(IUnknown*) override { return true; }
  double GetTotalCost(bool, CString*) override { return 0.0; }
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetMarkUpPercent() override { return 0.0; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t quantity) override { totalQuantity = quantity; }
  void SetLotSize(int32_t size) override { lotSize = size; }
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override {}
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return nullptr; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool, double*) override { return 0.0; }
  std::shared_ptr<::TemplateInterface> GetTemplate() override { return machiningTemplate; }
  double ToTemplateLength(double metres) override { return metres; }
  double ToTemplateArea(double squareMetres) override { return squareMetres; }
  double FromTemplateLength(double value) override { return value; }
  double ToTemplateVolume(double cubicMetres) override { return cubicMetres; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return 0.0; }
};

// Answers of every machined feature, settable; Select calls are counted.
template <class Interface>
class FakeFeature : public Interface {
 public:
  explicit FakeFeature(FakeMachiningBody* owner, Weldment::mvmFeatureTypeEnum kind = Weldment::mvmFeatureTypeEnum::Hole)
      : body(owner), type(kind) {}

  FakeMachiningBody* body;
  Weldment::mvmFeatureTypeEnum type;
  CString name = u"Feature 1";
  mvuVec3d direction{0.0, 0.0, 1.0};
  double cost = 0.0;
  double time = 0.0;
  std::vector<int32_t> setupMachineIds;
  int selects = 0;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return type; }
  Weldment::MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return cost; }
  double GetTime() const override { return time; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override { ids = setupMachineIds; }
  void Select(bool, bool) override { ++selects; }
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
};

struct FakeHole : FakeFeature<NeutralHoleRowsOf<Weldment::mvmHoleInterface>> {
  using FakeFeature::FakeFeature;
  bool bothEnds = false;
  double GetDiameter() const override { return 0.01; }
  bool CanMachineFromBothEnds() const override { return bothEnds; }
};

template <class Interface>
struct FakePassFeature : FakeFeature<Interface> {
  using FakeFeature<Interface>::FakeFeature;
  double GetPassVolume(int32_t, int32_t& status) override {
    status = 0;
    return 0.0;
  }
};

struct FakeMilling : FakePassFeature<Weldment::mvmMillingFeatInterface> {
  using FakePassFeature::FakePassFeature;
  bool bothSides = false;
  double GetRadiusForToolType1() override { return 0.0; }
  double GetRadiusForToolType2() override { return 0.0; }
  void SetMachine(int32_t) override {}
  bool CanMachineFromBothSides() const override { return bothSides; }
  double GetRoughingVolume(int32_t, int32_t&) override { return 0.0; }
  double GetSemiFinishingVolume(int32_t, int32_t&) override { return 0.0; }
  double GetFinishingVolume(int32_t, int32_t&) override { return 0.0; }
};

struct FakeEndProfile : FakePassFeature<Weldment::EndProfileFeatureInterface> {
  using FakePassFeature::FakePassFeature;
  double GetTurningRadius() override { return 0.0; }
};

struct FakeGroove : FakePassFeature<Weldment::GrooveFeatureInterface> {
  using FakePassFeature::FakePassFeature;
  double GetDiameter() const override { return 0.0; }
};

struct FakeFace : FakePassFeature<Weldment::mvmFaceFeatInterface> {
  using FakePassFeature::FakePassFeature;
  bool included = true;
  bool IsIncluded() const override { return included; }
};

struct FakeVolume : FakePassFeature<Weldment::VolumeFeatureInterface> {
  using FakePassFeature::FakePassFeature;
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0.0; }
  double GetVolume() override { return 0.0; }
};

struct FakeChamfer : FakeFeature<Weldment::mvmChamferInterface> {
  using FakeFeature::FakeFeature;
  int32_t millRowId = 0;
  int32_t GetMillCostRowId() const override { return millRowId; }
};

struct FakeFillet : FakeFeature<Weldment::mvmFilletInterface> {
  using FakeFeature::FakeFeature;
  bool IsMachined() const override { return true; }
};

struct FakeEndCut : FakeFeature<Weldment::mvmEndCutFeatureInterface> {
  using FakeFeature::FakeFeature;
  int32_t endCutMachineId = 0;
  int32_t GetEndCutMachineId() const override { return endCutMachineId; }
};

struct FakeCutPath : FakeFeature<Weldment::mvmCutPathFeatInterface> {
  using FakeFeature::FakeFeature;
  int32_t cutRowId = 0;
  int32_t GetCutOperationCostRowId() const override { return cutRowId; }
};

struct FakeLibraryFeature : FakeFeature<Weldment::mvmLibFeatInterface> {
  using FakeFeature::FakeFeature;
  int32_t rowId = 0;
  bool fromDefaults = false;
  int32_t GetTemplateRowId() const override { return rowId; }
  bool IsPricedFromDefaults() const override { return fromDefaults; }
};

// The bridge's unit system in millimetres with currency "EUR" and the engine's English texts, made the
// process's for the life of the object.
class MachiningTextsScope {
 public:
  explicit MachiningTextsScope(const char16_t* decimalSeparator = u".");
  ~MachiningTextsScope();
  MachiningTextsScope(const MachiningTextsScope&) = delete;
  MachiningTextsScope& operator=(const MachiningTextsScope&) = delete;

 private:
  std::unique_ptr<FakeBridge> m_bridge;
  std::shared_ptr<UnitSystem> m_units;
};

// An archive in memory that starts with its format version: write the record with Writer(), then read
// it back from the start with Reader().
class MemoryArchive {
 public:
  explicit MemoryArchive(int version);
  ~MemoryArchive();
  mvuStreamWriter& Writer() { return *m_writer; }
  mvuStreamReader& Reader();

 private:
  CComPtr<MemoryStream> m_stream;
  std::unique_ptr<mvuStreamWriter> m_writer;
  std::unique_ptr<mvuStreamReader> m_reader;
};

}  // namespace Weldment::machiningtest
