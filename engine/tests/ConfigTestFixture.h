// The setting of the configuration tests: a stand-in host with distinct proxies, an add-in over it, a
// bridge whose template manager hands out the tests' multibody templates and which records its message
// boxes, the engine project, the test body kind, and recording setups, custom operations and weld features
// registered in their factories.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ConfigTestBodies.h"
#include "ConfigTestTemplates.h"
#include "CostingDefaultsInterface.h"
#include "CustomOperationInterface.h"
#include "CustomSetupCost.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "WeldFeatureInterface.h"
#include "WeldFeatureSetup.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"

#include "base/TempFiles.h"

namespace configtest {

class TemplateBridge : public FakeBridge {
 public:
  std::shared_ptr<FakeTemplateManager> manager = std::make_shared<FakeTemplateManager>();
  std::vector<CString> messages;
  std::list<CString> templateFolders;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  void GetTemplateFolders(std::list<CString>& folders) override { folders = templateFolders; }
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return 1;
  }
};

// ---- recording objects of the families the configuration makes through factories ----
// Every setup operation answers neutrally except those the configuration reads. Base is the setup class
// the recorder stands for; its constructor arguments follow kind and name.
template <class Base>
struct SetupRecorder : Base {
  int32_t kind;
  CString name;
  double cost = 0;
  int updated = 0;
  template <class... BaseArgs>
  SetupRecorder(int32_t kind, CString name, BaseArgs&... baseArgs)
      : Base(baseArgs...), kind(kind), name(std::move(name)) {}
  mvcSetupCostTypeEnum GetType() const override { return static_cast<mvcSetupCostTypeEnum>(kind); }
  mvuVec3d GetDirection() const override { return {}; }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool, bool) override {}
  bool Update() override {
    ++updated;
    return cost > 0;
  }
  void SetName(const CString& value) override { name = value; }
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return CString(); }
  void SetGroupName(const CString&) override {}
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};
using RecordingSetup = SetupRecorder<mvcSetupCostInterface>;
// A custom operation's setup: the configuration asks its cost at other quantities.
using RecordingCustomSetup = SetupRecorder<CustomSetupCost>;
// A weld feature's setup: likewise.
using RecordingWeldSetup = SetupRecorder<WeldFeatureSetup>;

// Every operation answers neutrally except those the configuration reads.
struct NeutralOperation : GeometryBasedCustomOperationInterface {
  void ReadDefinition(mvuStreamReader&, bool) override {}
  CostEntityInterface* GetOwner() const override { return nullptr; }
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return {}; }
  void SetRate(double) override {}
  double GetRate() const override { return 0; }
  bool IsUserDefined() const override { return false; }
  void SetUserDefined() override {}
  void SetName(const CString& value) override { name = value; }
  const CString& GetName() const override { return name; }
  void SetCostOverride(double) override {}
  bool IsCostOverridden() const override { return false; }
  double GetSetupCostValue() const override { return -1; }
  void SetSetupCostValue(double) override {}
  int32_t GetSetupDistribution() const override { return -1; }
  void SetSetupDistribution(int32_t) override {}
  int32_t GetTemplateOperationId() const override { return 0; }
  void SetTemplateOperationId(int32_t) override {}
  void SetDescription(const CString&) override {}
  const CString& GetDescription() const override { return name; }
  CString GetCostText() override { return CString(); }
  double GetCost() override { return 0; }
  void ShowSelection(bool) override {}
  void UpdateSetupCosts() override {}
  bool ResolveSelection() override { return true; }
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool IsAlwaysIncluded() const override { return false; }
  void SetAlwaysIncluded(bool) override {}
  bool IsRuleApplied() const override { return false; }
  void SetRuleApplied(bool) override {}
  void SetRuleId(int32_t) override {}
  int32_t GetRuleId() const override { return 0; }
  void SetUnitType(int32_t) override {}
  int32_t GetUnitType() const override { return -1; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  CString name;
};

struct RecordingOperation : NeutralOperation {
  int32_t kind;
  CostEntityInterface* owner;
  double cost = 0;
  std::list<mvcSetupCostInterface*> setups;  // not owned
  int setupsUpdated = 0;
  int resolved = 0;
  RecordingOperation(int32_t kind, CostEntityInterface* owner) : kind(kind), owner(owner) {}
  int32_t GetKind() const override { return kind; }
  double GetCost() override { return cost; }
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return setups; }
  CostEntityInterface* GetOwner() const override { return owner; }
  void UpdateSetupCosts() override { ++setupsUpdated; }
  bool ResolveSelection() override {
    ++resolved;
    return true;
  }
};

struct RecordingWeld : WeldFeatureInterface {
  int32_t kind;
  long hostId;
  double cost = 0;
  std::vector<CString> names;
  std::unique_ptr<mvcSetupCostInterface> setup;
  bool stillValid = true;
  RecordingWeld(int32_t kind, long hostId) : kind(kind), hostId(hostId) {}
  int32_t GetKind() override { return kind; }
  long GetHostFeatureId() override { return hostId; }
  double GetCost() override { return cost; }
  bool Refresh() override { return stillValid; }
  std::vector<CString> GetEntityNames() override { return names; }
  mvcSetupCostInterface* GetSetupCost() override { return setup.get(); }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

// What the factories were asked: "create <family>", "copy <family>", "destroy <family>".
std::vector<std::string>& FactoryLog();
// Registers the recording families (template setup 10, local setup 7, custom operation 5, weld 1) once.
void RegisterRecordingFamilies();

// Blocks named "A", "B", ... side by side.
inline host::TestModelBuilder Blocks(int count) {
  host::TestModelBuilder b;
  for (int i = 0; i < count; ++i) {
    const double x = 0.2 * i;
    b.Block(std::string(1, static_cast<char>('A' + i)), {x, 0, 0}, {x + 0.1, 0.06, 0.02});
  }
  return b;
}

// The n-th body of the configuration, as the test body it is.
inline ConfigTestBody* NthBody(Weldment::ConfigurationData& configuration, int n) {
  auto it = configuration.GetBodies().begin();
  std::advance(it, n);
  return dynamic_cast<ConfigTestBody*>(*it);
}

class ConfigTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A part of the given bodies in the stand-in host, and its document wrapper.
  void OpenPart(const host::TestModelBuilder& builder);
  HostBodyList HostBodies(const std::vector<const char16_t*>& names);
  ConfigTestBody* AsTest(BodyInterface* body) { return dynamic_cast<ConfigTestBody*>(body); }
  // A file that exists, for template paths.
  CString TouchFile(const std::string& name);
  CostingDefaultsInterface* Defaults() { return project->GetCostingDefaults(); }

  std::unique_ptr<FakeEngineAddin> addin;
  TemplateBridge bridge;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<ConfigTestPart> part;
  std::string folder;
};

}  // namespace configtest
