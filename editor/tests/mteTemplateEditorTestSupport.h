// Shared by the editor shell's tests: a bridge that answers from fields, fake documents of each kind that
// record every slot call, and a private registry for the test's life.
#pragma once

#include <map>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "mteViewsTestSupport.h"
#include "shell/mteCostingDocument.h"
#include "shell/TabControl.h"

#include "CostingAppBridgeInterface.h"
#include "NeutralBridge.h"
#include "TemplateErrorException.h"
#include "base/Registry.h"
#include "ui/mfc/ModalRunner.h"

namespace mtetest {

// The shell's language module: numbered texts read "#<id>".
inline HINSTANCE ShellModule() {
  // Loaded on first use and kept for the whole process. A failed load is kept as well: it is
  // reported in the test that asked first, and later callers get the same null handle.
  static HINSTANCE module = [] {
    // Without MRV_TEST_DATA the resource file is looked for in the current directory.
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/mteTemplateEditorTestResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The getters read the fields at the moment of the call, so a test may change them between two
// actions. The list and map getters replace the caller's content instead of adding to it.
class FakeBridge : public NeutralBridge {
 public:
  std::list<CString> templateFolders;
  std::list<CString> languages;
  CString dataFolder = u"/data";
  std::map<CString, std::vector<CString>> weldBeadTypes;  // the host's weld bead catalogue
  std::vector<UINT> helpTopics;
  int refreshCount = 0;

  // Null unless a test supplies a store, as the relink test does.
  std::shared_ptr<TemplateManagerInterface> templateManager;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return templateManager; }
  void GetTemplateFolders(std::list<CString>& folders) override { folders = templateFolders; }
  void GetLanguages(std::list<CString>& list) override { list = languages; }
  HMODULE GetEditorResourceModule() override { return ShellModule(); }
  HMODULE GetBridgeResourceModule() override { return ShellModule(); }
  CString GetDataFolder() override { return dataFolder; }
  void ShowHelp(uint32_t topic) override { helpTopics.push_back(topic); }
  void GetWeldBeadTypes(std::map<CString, std::vector<CString>>& types) override { types = weldBeadTypes; }
  void RefreshHostSettings(VARIANT*, VARIANT) override { ++refreshCount; }
};

// What a fake document answers, and the log of its slot calls ("<kind>:<call>").
struct FakeDocumentSetup {
  // The tests use 0 for unsaved changes, 1 for nothing to save and 3 for read-only.
  int saveState = 1;
  bool saveInPlace = true;
  bool saveTemplate = true;
  bool openTemplate = true;
  bool openThrows = false;
  bool newThrows = false;
  int accessLevel = 1;
  int origin = 0;
  CString fileName;
  CString copyName = u"<temporary>";
};

struct DocumentLog {
  std::vector<std::string> calls;
  // Puts one space between calls and none at the ends, so an empty log gives "" and two calls read
  // "2:SetMainWindow 2:CreatePages".
  std::string Joined() const {
    std::string all;
    for (const auto& c : calls) all += (all.empty() ? "" : " ") + c;
    return all;
  }
};

// Works on its own copy of the setup, which its slots update as a real document's state would
// change. The log is not owned and must outlive the document.
class FakeDocument : public Weldment::mteCostingDocument {
 public:
  FakeDocument(int kind, FakeDocumentSetup setup, DocumentLog* log, HINSTANCE language, HINSTANCE library)
      : mteCostingDocument(language, library), m_kind(kind), m_setup(std::move(setup)), m_log(log) {}

  void CreatePages() override { Log("CreatePages"); }
  void SetMainWindow(Weldment::TabControl* tabs, HINSTANCE a, HINSTANCE b) override {
    // The base class still has to handle the call; the fake only adds the log entry.
    mteCostingDocument::SetMainWindow(tabs, a, b);
    Log("SetMainWindow");
  }
  void NewTemplate() override {
    // Logged before the throw, so a failed attempt shows up in the log too; OpenTemplate does the
    // same.
    Log("NewTemplate");
    if (m_setup.newThrows) throw TemplateErrorException("bad");
    m_templateOrigin = 1;
    if (m_tabs) m_tabs->SetMainKind(m_kind);
  }
  bool OpenTemplate(const CString& path) override {
    Log("OpenTemplate(" + path.ToUtf8() + ")");
    if (m_setup.openThrows) throw TemplateErrorException("bad");
    if (m_setup.openTemplate) {
      // Reached only on success: after a refusal or a throw the origin, the file name and the main
      // kind stay as they were. Origin 2 marks an opened template, 1 a new one.
      m_templateOrigin = 2;
      m_setup.fileName = path;
      if (m_tabs) m_tabs->SetMainKind(m_kind);
    }
    return m_setup.openTemplate;
  }
  bool SaveTemplate(const CString& path, bool limited, bool withCost) override {
    Log("SaveTemplate(" + path.ToUtf8() + "," + std::to_string(limited) + "," + std::to_string(withCost) + ")");
    // A limited copy leaves the template's own changes unsaved: from state 0 a normal save leads
    // to 1, a limited one stays at 0.
    if (m_setup.saveTemplate && !limited) m_setup.saveState = 1;
    return m_setup.saveTemplate;
  }
  bool SaveAndRefresh() override { Log("SaveAndRefresh"); return false; }
  int GetSaveState() override { return m_setup.saveState; }
  bool SaveInPlace() override {
    Log("SaveInPlace");
    // A refused save keeps the state, so the document still counts as changed.
    if (m_setup.saveInPlace) m_setup.saveState = 1;
    return m_setup.saveInPlace;
  }
  int GetTemplateKind() override { return m_kind; }
  CString GetCopyFileName(bool, bool) override { return m_setup.copyName; }
  CString GetFileName() override { return m_setup.fileName; }
  CString GetTemplatePath() override { return m_setup.fileName; }
  int GetAccessLevel() override { return m_setup.accessLevel; }
  void SetOrigin(int origin) { m_templateOrigin = origin; }

  FakeDocumentSetup& Setup() { return m_setup; }

 private:
  void Log(const std::string& call) {
    if (m_log) m_log->calls.push_back(std::to_string(m_kind) + ":" + call);
  }
  int m_kind;
  FakeDocumentSetup m_setup;
  DocumentLog* m_log;
};

// Registers fake constructors for the three kinds for a test's life; each new document takes the
// setup of its kind.
struct FakeDocumentKinds {
  FakeDocumentKinds() {
    for (int kind = 1; kind <= 3; ++kind)
      Weldment::RegisterDocumentConstructor(kind, [this, kind](HINSTANCE language, HINSTANCE library) {
        ++created[kind];
        return std::make_unique<FakeDocument>(kind, setups[kind], &log, language, library);
      });
  }
  ~FakeDocumentKinds() {
    // Unregisters the constructors, which would otherwise keep a pointer to this destroyed object
    // for the next test.
    for (int kind = 1; kind <= 3; ++kind) Weldment::RegisterDocumentConstructor(kind, nullptr);
  }
  // Four entries let the kinds 1 to 3 be used as indexes directly; entry 0 stands for no kind.
  FakeDocumentSetup setups[4];
  int created[4] = {0, 0, 0, 0};
  DocumentLog log;
};

// A private registry and a clean modal runner for the test's life.
struct ShellScope {
  ShellScope() {
    // Process id and counter make the folder unique per scope, so a test that builds a fixture for
    // each case starts each one with an empty registry.
    folder = (std::filesystem::temp_directory_path() /
              ("mteshell-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter())))
                 .string();
    std::filesystem::create_directories(folder);
    // The variable has to be set before the caches are dropped, so that the next registry access
    // loads from the new folder.
    setenv("MRV_REGISTRY_DIR", folder.c_str(), 1);
    mrv::RegistryDropCachesForTesting();
    mrv::mfc::ModalRunner::Reset();
  }
  ~ShellScope() {
    // A script still pending means that an expected box or dialog never opened. This check is what
    // lets the tests prove that a question was asked.
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    // Clears the runner after the checks, so a failure here does not carry over into the next
    // test.
    mrv::mfc::ModalRunner::Reset();
    std::filesystem::remove_all(folder);
    // Drops the cached values along with the folder, or a later test could read entries whose
    // files are gone.
    mrv::RegistryDropCachesForTesting();
  }
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  std::string folder;
};

}  // namespace mtetest
