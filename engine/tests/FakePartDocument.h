// What the configuration record and manager tests run in: a scratch folder that is also the private temporary folder, a
// bridge whose template manager is the real store, multibody templates made in it, and a small part
// document over a real stand-in host document.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFakes.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "WeldmentPrj.h"
#include "PartInterface.h"
#include "mvuEventSuppressor.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace recordtest {

// A bridge that hands out the real template manager and lists the folders it is told.
class StoreBridge : public FakeBridge {
 public:
  StoreBridge();
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  void GetTemplateFolders(std::list<CString>& folders) override {
    folders.insert(folders.end(), templateFolders.begin(), templateFolders.end());
  }
  CString GetDataFolder() override { return dataFolder; }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::vector<CString> templateFolders;
  CString dataFolder;
};

// One test's scratch folder ("<tmp>/mrv-config-test-...") with its "run" subfolder as XDG_RUNTIME_DIR, so
// that the private temporary folder is the test's own; the bridge is the process bridge meanwhile.
class ConfigEnvironment {
 public:
  ConfigEnvironment();
  ~ConfigEnvironment();
  ConfigEnvironment(const ConfigEnvironment&) = delete;
  ConfigEnvironment& operator=(const ConfigEnvironment&) = delete;

  CString File(const char* name) const;
  // The private temporary folder's entries (names only).
  std::vector<std::string> TemporaryFiles() const;
  // A multibody template saved at the path, with custom operation rows of the ids given.
  void MakeMultibodyTemplate(const CString& path, const std::vector<int32_t>& operationIds = {});
  // The reduced copy of the template at the path keeping the custom operations given.
  std::vector<uint8_t> ReducedCopy(const CString& path, const std::vector<int32_t>& operationIds = {});

  StoreBridge bridge;

 private:
  std::string m_folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};

// A part document wrapper over a real stand-in host document: host objects by persistent id through
// the host's own references, the notifications a costing step suppresses (30, 34, 58, 65), the rule on
// costing now, and counts of the events the configurations raise.
class FakePartDocument : public Weldment::PartInterface {
 public:
  explicit FakePartDocument(Morvhost::IModelDocument* document = nullptr);
  ~FakePartDocument() override;

  // ---- switches ----
  CComPtr<Morvhost::IModelDocument> document;
  bool hasCostingData = false;
  bool component = false;
  bool costNow = true;
  mvuEventSuppressor suppressor;
  // ---- what happened ----
  int costsChanged = 0;
  int recalculations = 0;

  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return hasCostingData; }
  void Recalculate(bool) override { ++recalculations; }
  void Update() override {}
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override;
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override;
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = document; }
  bool IsComponentPart() override { return component; }
  bool HasCostingData() override { return hasCostingData; }
  void SetHasCostingData(bool has) override { hasCostingData = has; }
  bool ShouldCostNow() override { return costNow; }
  CComPtr<Morvhost::IBody> GetHostBodyByPersistentId(const mvuPersistentID& id) override;
  mvuPersistentID GetPersistentIdOfHostBody(Morvhost::IBody* body) override;

 private:
  void OnCostsChanged() { ++costsChanged; }
};

// ---- stored records written from the format, field by field, for any stream version ----

struct StoredBody {
  int classKind = 1;
  int costingKind = 1;
  CString name;
  double total = 0.0;
};

struct StoredConfiguration {
  int id = 0;
  std::vector<StoredBody> bodies;
  double total = 0.0, material = 0.0, manufacturing = 0.0, markup = 0.0;
  int quantity = 100, lotSize = 100;
  double markup0 = 0.0, markup1 = 0.0;
  bool markupApplied = false;
  int markupType = 0;
  CString templatePath;
  std::vector<uint8_t> templateBytes;
  double figures[6] = {0, 0, 0, 0, -1, -1};  // operations, mold, override, kind-3 override, total, component
  CString storedTemplatePath;
  // This many custom operations of kind 2 (Face), and when not -1 one weld feature of this kind; the
  // recording stand-ins refuse their records.
  int customOperations = 0;
  int weldKind = -1;
  // When not -1, the embedded template's byte count written in place of the bytes' size.
  int templateCount = -1;
};

struct StoredPart {
  int version = 15;
  CString saveDate = u"1-2-2020 3:4:5";
  std::vector<StoredConfiguration> configurations;
  int currentId = 0;
  bool showDetails = true;
  // Before version 14: an old baseline, a full configuration record under this id.
  const StoredConfiguration* oldBaseline = nullptr;
};

// The stream of a part's costing data: the version, then the manager record.
std::vector<uint8_t> WriteStoredPart(const StoredPart& part);
// The configuration record alone, as a configuration's Read takes it (no version in front).
void WriteStoredConfiguration(mvuStreamWriter& writer, int version, const StoredConfiguration& configuration);

// ---- the setting of the record and manager tests ----

// A stand-in host with a part of two blocks ("Body A", "Body B"), the environment above with the engine
// project over its bridge, the configuration class's test bodies and recording objects registered, and the
// fake part document.
class RecordTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A reader over bytes that begin with the stream version (read here).
  static mvuStreamReader Reader(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> Bytes(const std::function<void(mvuStreamWriter&)>& write);
  mvuPersistentID IdOf(const char16_t* bodyName);

  std::unique_ptr<ConfigEnvironment> env;
  std::unique_ptr<FakeEngineAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<FakePartDocument> part;
};

}  // namespace recordtest
