// Shared by the machining document and general page tests: a real template store in a private folder,
// a manager that can put a test's wrapper around what it opens, a unit system that records what it is
// told, the sqlite3 command line to prepare and read template files, and message boxes answered by script.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningDocument.h"
#include "MachiningTemplateForwarder.h"
#include "mteShellPictureSupport.h"
#include "mteTemplateEditorTestSupport.h"
#include "mteViewsTestSupport.h"
#include "shell/TabControl.h"
#include "shell/mteTemplateEditor.h"

#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvuTextHelpers.h"

namespace mtetest {

// Every numbered text "#<id>"; the placeholders of 32895, 33201 and 33202 kept.
inline HINSTANCE MachiningModule() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/MachiningDocumentTestResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The shipped English module (for the pictures).
inline HINSTANCE EnglishModule() {
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : "../..") + "/resources/lang/english/RatebookEditorResU.mrvres"),
        &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// Numbers with the separator last set; unit texts "u<kind>"; every SetUnitSystem recorded.
class RecordingUnitSystem : public UnitSystemInterface {
 public:
  struct Call {
    int32_t system;
    CString separator;
    CString currency;
  };
  std::vector<Call> calls;
  CString separator = u".";

  void SetUnitSystem(int32_t system, const CString& sep, const CString& currency) override {
    calls.push_back({system, sep, currency});
    separator = sep.IsEmpty() ? CString(u".") : sep;
  }
  void SetCurrencySymbol(const CString&) override {}
  void SetDecimalSeparator(const CString& sep) override { separator = sep; }
  double ParseNumber(const CString&) const override { return 0.0; }
  CString Format(int32_t, double value, int32_t decimals) const override {
    CString text = mvuFormatDouble(value, decimals, false, -1e15, 1e15);
    text.Replace(u".", separator.GetString());
    return text;
  }
  CString GetUnitSymbol(int32_t kind) const override { return CString::FromUtf8("u" + std::to_string(kind)); }
  CString GetRateUnitSymbol(int32_t a, int32_t b) const override { return GetUnitSymbol(a) + u"/" + GetUnitSymbol(b); }
  bool UsesDecimalComma() const override { return separator == u","; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return calls.empty() ? -1 : calls.back().system; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

// The store's manager; a test may wrap each machining template it opens or creates.
class WrappingManager : public TemplateManagerInterface {
 public:
  using Wrap = std::function<std::shared_ptr<Weldment::MachiningTemplateInterface>(
      std::shared_ptr<Weldment::MachiningTemplateInterface>)>;
  WrappingManager() : m_store(RatebookStore_Create(), RatebookStore_Destroy) {}
  Wrap wrap;
  TemplateManagerInterface& Store() { return *m_store; }

  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) override {
    return iWrapped(m_store->OpenTemplate(kind, path));
  }
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) override {
    return iWrapped(m_store->OpenTemplateIfExists(kind, path));
  }
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t kind) override {
    return iWrapped(m_store->CreateTemplate(kind));
  }
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override {
    return m_store->GetProtectedTemplateManager();
  }

 private:
  // A wrapper holding the real template, handed out as the one owned object the interface promises.
  class Holder : public Weldment::tests::ForwardingMachiningTemplate {
   public:
    using ForwardingMachiningTemplate::ForwardingMachiningTemplate;
  };
  std::unique_ptr<TemplateInterface> iWrapped(std::unique_ptr<TemplateInterface> opened) {
    auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
    if (!wrap || !machining) return opened;
    opened.release();
    std::shared_ptr<Weldment::MachiningTemplateInterface> wrapped =
        wrap(std::shared_ptr<Weldment::MachiningTemplateInterface>(machining));
    return std::make_unique<Holder>(wrapped);
  }
  std::shared_ptr<TemplateManagerInterface> m_store;
};

// Runs the sqlite3 command line on a template file; answers what it printed.
inline std::string Sqlite(const std::filesystem::path& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A clean modal runner for a test's life; every script must have been used.
struct ModalScope {
  ModalScope() { mrv::mfc::ModalRunner::Reset(); }
  ~ModalScope() {
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    mrv::mfc::ModalRunner::Reset();
  }
};

// Everything a machining document test needs: the editor object on a fake bridge (so the document finds
// the store), the editor services, a tab strip in a top window, a private folder, and a clean modal runner.
struct MachiningScope {
  explicit MachiningScope(HINSTANCE language = MachiningModule()) : module(language), tabs(language, nullptr) {
    manager = std::make_shared<WrappingManager>();
    bridge.templateManager = manager;
    editor = std::make_unique<Weldment::mteTemplateEditor>(&bridge);
    services = std::make_unique<ServicesScope>(
        Weldment::mteEditorServices{nullptr, std::make_shared<FakeMaterialManager>(), units, language});
    mrv::mfc::ModalRunner::SetFailureHandler([](const CString& m) { ADD_FAILURE() << m.ToUtf8(); });
    tabs.SetParentWindow(&top.window);
    folder = std::filesystem::temp_directory_path() /
             ("mtemachining-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    std::filesystem::create_directories(folder);
  }
  ~MachiningScope() {
    tabs.CloseAllDocuments();
    editor.reset();
    std::filesystem::remove_all(folder);
  }
  static int& Counter() {
    static int counter = 0;
    return counter;
  }

  Weldment::Machining::MachiningDocument* NewDocument() {
    tabs.AddDocument(std::make_unique<Weldment::Machining::MachiningDocument>(module, nullptr));
    auto* document = dynamic_cast<Weldment::Machining::MachiningDocument*>(tabs.GetDocumentOfKind(2));
    if (document) {
      document->MoveWindow(0, 0, 680, 480);
      document->ShowWindow(SW_SHOW);
    }
    return document;
  }

  CString Path(const std::string& name) const { return CString::FromUtf8((folder / name).string()); }

  // A template file of a store kind (0 sheet metal, 1 machining, 2 multibody) saved under the name.
  CString MakeTemplate(int32_t kind, const std::string& name) {
    const CString path = Path(name);
    std::unique_ptr<TemplateInterface> created = manager->Store().CreateTemplate(kind);
    if (auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(created.get()))
      sheetMetal->SaveAs(path, false, true);
    else if (auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(created.get()))
      machining->SaveAs(path, false, true);
    else if (auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get()))
      multibody->SaveAs(path, false, true);
    return path;
  }

  HINSTANCE module;
  GdiplusScope gdiplus;  // the message boxes draw with it
  ModalScope modals;
  FakeBridge bridge;
  std::shared_ptr<WrappingManager> manager;
  std::shared_ptr<RecordingUnitSystem> units = std::make_shared<RecordingUnitSystem>();
  std::unique_ptr<Weldment::mteTemplateEditor> editor;
  std::unique_ptr<ServicesScope> services;
  TopWindow top;
  Weldment::TabControl tabs;
  std::filesystem::path folder;
};

// Answers the next `count` message boxes with `answer`, keeping their texts.
inline void AnswerBoxes(std::vector<std::string>& texts, int count, int answer = IDOK) {
  for (int i = 0; i < count; ++i)
    mrv::mfc::ModalRunner::Expect([&texts, answer](mrv::mfc::ModalContext& ctx) {
      texts.push_back(BoxBody(ctx).ToUtf8());
      ctx.Answer(answer);
    });
}

}  // namespace mtetest
