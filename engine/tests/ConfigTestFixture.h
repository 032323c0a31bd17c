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
#include "ConfigTestNeutrals.h"
#include "ConfigTestTemplates.h"
#include "CostingDefaultsInterface.h"
#include "CustomOperationInterface.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "WeldFeatureInterface.h"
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
  int refreshes = 0;
  // The weld method row its setup is priced from, and the configuration whose template holds it.
  CostEntityInterface* owner = nullptr;
  int32_t rowId = 0;
  RecordingWeld(int32_t kind, long hostId) : kind(kind), hostId(hostId) {}
  CostEntityInterface* GetOwner() override { return owner; }
  int32_t GetRowId() override { return rowId; }
  int32_t GetKind() override { return kind; }
  long GetHostFeatureId() override { return hostId; }
  double GetCost() override { return cost; }
  bool Refresh() override {
    ++refreshes;
    return stillValid;
  }
  std::vector<CString> GetEntityNames() override { return names; }
  mvcSetupCostInterface* GetSetupCost() override { return setup.get(); }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

// What the factories were asked: "create <family>", "copy <family>", "destroy <family>".
std::vector<std::string>& FactoryLog();
// Registers the recording families (template setup 10, local setup 7, custom operation 5, weld 1); the
// two setups stand in for the engine's own until RestoreRecordingFamilies.
void RegisterRecordingFamilies();
void RestoreRecordingFamilies();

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
