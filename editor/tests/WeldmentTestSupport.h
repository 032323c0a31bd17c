// Shared by the multibody document and page tests: the machining tests' store, bridge and tab strip with
// the multibody test texts, a data folder whose "Costing templates" folder holds the referenced
// templates, and a multibody document in the strip.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "GeneralTab.h"
#include "MachiningDocumentTestSupport.h"
#include "WeldmentDocument.h"
#include "WeldmentTemplateForwarder.h"

namespace mtetest {

inline HINSTANCE WeldmentModule() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/WeldmentDocumentTestResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The machining tests' manager; a test may wrap each multibody template it opens or creates.
class WeldmentWrappingManager : public TemplateManagerInterface {
 public:
  using Wrap = std::function<std::shared_ptr<Weldment::WeldmentTemplateInterface>(
      std::shared_ptr<Weldment::WeldmentTemplateInterface>)>;
  explicit WeldmentWrappingManager(std::shared_ptr<TemplateManagerInterface> inner) : m_inner(std::move(inner)) {}
  Wrap wrap;

  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) override {
    return iWrapped(m_inner->OpenTemplate(kind, path));
  }
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) override {
    return iWrapped(m_inner->OpenTemplateIfExists(kind, path));
  }
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t kind) override {
    return iWrapped(m_inner->CreateTemplate(kind));
  }
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override {
    return m_inner->GetProtectedTemplateManager();
  }

 private:
  class Holder : public Weldment::tests::ForwardingWeldmentTemplate {
   public:
    using ForwardingWeldmentTemplate::ForwardingWeldmentTemplate;
  };
  std::unique_ptr<TemplateInterface> iWrapped(std::unique_ptr<TemplateInterface> opened) {
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(opened.get());
    if (!wrap || !multibody) return opened;
    opened.release();
    return std::make_unique<Holder>(wrap(std::shared_ptr<Weldment::WeldmentTemplateInterface>(multibody)));
  }
  std::shared_ptr<TemplateManagerInterface> m_inner;
};

struct WeldmentScope : MachiningScope {
  explicit WeldmentScope(HINSTANCE language = WeldmentModule()) : MachiningScope(language) {
    weldmentManager = std::make_shared<WeldmentWrappingManager>(manager);
    bridge.templateManager = weldmentManager;
    bridge.dataFolder = CString::FromUtf8(folder.string());
    std::filesystem::create_directories(TemplatesFolder());
  }
  std::filesystem::path TemplatesFolder() const { return folder / "Costing templates"; }
  // A template of a store kind in the templates folder.
  CString MakeReferenced(int32_t kind, const std::string& name) { return MakeTemplate(kind, "Costing templates/" + name); }

  Weldment::WeldmentDocument* AddWeldmentDocument() {
    tabs.AddDocument(std::make_unique<Weldment::WeldmentDocument>(module, nullptr));
    auto* document = dynamic_cast<Weldment::WeldmentDocument*>(tabs.GetDocumentOfKind(3));
    if (document) {
      document->MoveWindow(0, 0, 680, 480);
      document->ShowWindow(SW_SHOW);
    }
    return document;
  }
  // A multibody file whose Template row gets the SQL assignments given (e.g. "version = 5").
  CString MakeWeldment(const std::string& name, const std::string& assignments = std::string()) {
    const CString path = MakeTemplate(2, name);
    if (!assignments.empty()) Sqlite(path.ToUtf8(), "UPDATE Template SET " + assignments + ";");
    return path;
  }

  std::shared_ptr<WeldmentWrappingManager> weldmentManager;
};

}  // namespace mtetest
