// What the configuration tests run in: a scratch folder that is also the private temporary folder, a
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
#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace configtest {

// A bridge that hands out the real template manager and lists the folders it is told.
class TemplateBridge : public FakeBridge {
 public:
  TemplateBridge();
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

  TemplateBridge bridge;

 private:
  std::string m_folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};

}  // namespace configtest
