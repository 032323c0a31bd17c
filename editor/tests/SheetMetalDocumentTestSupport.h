// Shared by the sheet-metal document and page tests: a bridge with the real template store, a unit system
// and material manager that record what they are told, the document made by the editor's document strip
// in a top-level window, a folder for template files, and the sqlite3 command line to read files back.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MaterialTab.h"
#include "RatebookStore.h"
#include "SheetMetalDocument.h"
#include "SheetMetalGeneralTab.h"
#include "SheetMetalTemplateInterface.h"
#include "mteTemplateEditorTestSupport.h"
#include "mteViewsTestSupport.h"
#include "shell/TabControl.h"
#include "shell/mteTemplateEditor.h"

namespace mtetest {

inline HINSTANCE SheetMetalModule() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/SheetMetalDocumentResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The shipped English module, for the pictures: the pages as the program shows them.
inline HINSTANCE SheetMetalEnglishModule() {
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

inline CString SmText(UINT id) { return CString::FromUtf8("#" + std::to_string(id)); }

// Formats quantities with two decimals and the separator it was last given; remembers every setting.
class SheetMetalRecordingUnitSystem : public FakeUnitSystem {
 public:
  CString separator = u".";
  CString currency;
  int calls = 0;
  void SetUnitSystem(int32_t s, const CString& decimalSeparator, const CString& currencySymbol) override {
    system = s;
    separator = decimalSeparator;
    currency = currencySymbol;
    ++calls;
  }
  CString Format(int32_t, double value, int32_t decimals) const override {
    CString text;
    text.Format(u"%.*f", decimals, value);
    if (separator == u",") text.Replace(u".", u",");
    return text;
  }
};

class RecordingMaterialManager : public FakeMaterialManager {
 public:
  std::vector<Weldment::MaterialEntry> entries;
  void AddMaterialEntry(const Weldment::MaterialEntry& entry) override { entries.push_back(entry); }
};

// sqlite3's output for one statement on the file (rows on lines, columns joined by "|").
inline std::string SqliteQuery(const std::string& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + file + "' \"" + sql + "\" 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    ::pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

inline std::string FileBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sheet-metal document in the editor's document strip, on a bridge with the real template store. The
// language module is the tests' "#<id>" one unless a picture asks for the English one.
struct SheetMetalScope {
  explicit SheetMetalScope(HINSTANCE languageModule = SheetMetalModule()) : module(languageModule) {
    bridge.templateManager.reset(RatebookStore_Create(), RatebookStore_Destroy);
    tabs.SetParentWindow(&top.window);
    tabs.LayoutChanged += std::make_pair(this, &SheetMetalScope::OnLayoutChanged);
    tabs.CommandStateChanged += std::make_pair(this, &SheetMetalScope::OnCommandState);
    tabs.SetArea(RECT{0, 0, 690, 480});
    tabs.AddDocument(std::make_unique<Weldment::SheetMetal::SheetMetalDocument>(module, nullptr));
    tabs.SetVisible(true);
    document = dynamic_cast<Weldment::SheetMetal::SheetMetalDocument*>(tabs.GetSelectedDocument());
    layoutChanges = 0;
  }
  ~SheetMetalScope() {
    tabs.CloseAllDocuments();
    tabs.LayoutChanged -= std::make_pair(this, &SheetMetalScope::OnLayoutChanged);
    tabs.CommandStateChanged -= std::make_pair(this, &SheetMetalScope::OnCommandState);
  }
  void OnLayoutChanged() { ++layoutChanges; }
  void OnCommandState(int command, int) { commandStates.push_back(command); }

  std::string Path(const std::string& name) const { return shell.folder + "/" + name; }
  // A new sheet-metal template saved at the path by the store itself.
  void MakeTemplateFile(const std::string& path) {
    std::unique_ptr<TemplateInterface> made = bridge.templateManager->CreateTemplate(0);
    auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
    ASSERT_NE(sheetMetal, nullptr);
    ASSERT_TRUE(sheetMetal->SaveAs(CString::FromUtf8(path), false, true));
  }
  Weldment::SheetMetalTemplateInterface* Template() const { return document ? document->GetTemplate() : nullptr; }
  Weldment::SheetMetal::SheetMetalGeneralTab* General() const { return document->GetGeneralTab(); }

  HINSTANCE module;
  ShellScope shell;
  FakeBridge bridge;
  Weldment::mteTemplateEditor editor{&bridge};
  std::shared_ptr<SheetMetalRecordingUnitSystem> units = std::make_shared<SheetMetalRecordingUnitSystem>();
  std::shared_ptr<RecordingMaterialManager> materials = std::make_shared<RecordingMaterialManager>();
  ServicesScope services{{nullptr, materials, units, module}};
  TopWindow top;
  Weldment::TabControl tabs{module, nullptr};
  Weldment::SheetMetal::SheetMetalDocument* document = nullptr;
  int layoutChanges = 0;
  std::vector<int> commandStates;
};

}  // namespace mtetest
