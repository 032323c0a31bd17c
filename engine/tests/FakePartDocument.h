// What the configuration record and manager tests run in: a scratch folder that is also the private temporary folder, a
// bridge whose template manager is the real store, multibody templates made in it, and a small part
// document over a real stand-in host document.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakeBridge.h"
#include "PartInterface.h"
#include "mvuEventSuppressor.h"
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

}  // namespace recordtest
