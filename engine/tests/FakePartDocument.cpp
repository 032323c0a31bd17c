// The configuration tests' environment and fake part document.
#include "FakePartDocument.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "RatebookStore.h"
#include "TemplateInterface.h"
#include "WeldmentTemplateInterface.h"

#include "base/Registry.h"

namespace recordtest {

namespace {
int g_folderNumber = 0;
}

StoreBridge::StoreBridge()
    : manager(RatebookStore_Create(), [](TemplateManagerInterface* made) { RatebookStore_Destroy(made); }) {}

ConfigEnvironment::ConfigEnvironment() {
  namespace fs = std::filesystem;
  m_folder = (fs::temp_directory_path() /
              ("mrv-config-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_folderNumber)))
                 .string();
  fs::remove_all(m_folder);
  fs::create_directories(m_folder + "/run");
  fs::permissions(m_folder + "/run", fs::perms::owner_all, fs::perm_options::replace);
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"XDG_RUNTIME_DIR", m_folder + "/run"},
                                    {"MRV_REGISTRY_DIR", m_folder + "/reg"}}) {
    const char* old = std::getenv(name.c_str());
    m_savedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  mrv::RegistryDropCachesForTesting();
  Weldment::SetProcessBridge(&bridge);
}

ConfigEnvironment::~ConfigEnvironment() {
  Weldment::SetProcessBridge(nullptr);
  for (const auto& [name, value] : m_savedEnvironment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  mrv::RegistryDropCachesForTesting();
  std::error_code error;
  std::filesystem::remove_all(m_folder, error);
}

CString ConfigEnvironment::File(const char* name) const { return CString::FromUtf8(m_folder + "/" + name); }

std::vector<std::string> ConfigEnvironment::TemporaryFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder + "/run", error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  return names;
}

void ConfigEnvironment::MakeMultibodyTemplate(const CString& path, const std::vector<int32_t>& operationIds) {
  std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(2);
  auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
  if (!multibody) throw std::runtime_error("no multibody template");
  for (int32_t id : operationIds) {
    Weldment::CustomOperationInfo row;
    row.id = id;
    row.name.Format(u"Operation %d", id);
    row.type = 0;
    row.cost = id * 1.5;
    multibody->SetCustomOperation(row);
  }
  if (!multibody->SaveAs(path, false, true)) throw std::runtime_error("template not saved");
}

std::vector<uint8_t> ConfigEnvironment::ReducedCopy(const CString& path, const std::vector<int32_t>& operationIds) {
  std::unique_ptr<TemplateInterface> opened = bridge.manager->OpenTemplate(2, path);
  auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(opened.get());
  if (!multibody) throw std::runtime_error("no multibody template");
  Weldment::WeldmentUsedData used;
  used.custom_operation_ids = operationIds;
  return multibody->ExportUsedDataToBuffer(used);
}

FakePartDocument::FakePartDocument(Morvhost::IModelDocument* document) : document(document) {
  for (int notification : {30, 34, 58, 65}) suppressor.Register(notification);
  CostsChanged += std::make_pair(this, &FakePartDocument::OnCostsChanged);
}

FakePartDocument::~FakePartDocument() { CostsChanged -= std::make_pair(this, &FakePartDocument::OnCostsChanged); }

void FakePartDocument::GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) {
  object = ::GetObjectByPersistentID(id, document);
}

void FakePartDocument::GetPersistentID(mvuPersistentID& id, IUnknown* object) {
  id = ::GetPersistentID(document, object);
}

CComPtr<Morvhost::IBody> FakePartDocument::GetHostBodyByPersistentId(const mvuPersistentID& id) {
  CComQIPtr<Morvhost::IBody> body(::GetObjectByPersistentID(id, document));
  return CComPtr<Morvhost::IBody>(body.p);
}

mvuPersistentID FakePartDocument::GetPersistentIdOfHostBody(Morvhost::IBody* body) {
  return ::GetPersistentID(document, body);
}

}  // namespace recordtest
