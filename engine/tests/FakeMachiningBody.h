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
#include "NeutralMachiningBody.h"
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

class FakeMachiningBody : public NeutralMachiningBody {
 public:
  double shopRate = 0.0;
  bool shopRateApplied = false;
  int32_t stockType = 1;
  int32_t totalQuantity = 1;
  int32_t lotSize = 1;
  // Setup group names by setup, as GetSetupGroupNameOf answers them.
  std::map<const Weldment::mvcSetupCostInterface*, CString> holders;
  std::vector<const Weldment::mvcSetupCostInterface*> removedFromGroups;
  std::vector<CString> selectedByName;

  double GetShopRate() override { return shopRate; }
  bool IsShopRateApplied() override { return shopRateApplied; }
  int32_t GetStockType() override { return stockType; }
  int32_t GetTotalQuantity() override { return totalQuantity; }
  int32_t GetLotSize() override { return lotSize; }
  void SetTotalQuantity(int32_t quantity) override { totalQuantity = quantity; }
  void SetLotSize(int32_t size) override { lotSize = size; }
  CString GetSetupGroupNameOf(const Weldment::mvcSetupCostInterface* setup) override {
    auto it = holders.find(setup);
    return it == holders.end() ? CString() : it->second;
  }
  void RemoveFeatureFromSetupGroups(const Weldment::mvcSetupCostInterface* setup) override {
    removedFromGroups.push_back(setup);
  }
  void SelectFeatureByName(const CString& name, bool) override { selectedByName.push_back(name); }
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
