// The pane's stand-ins for the bridge's services: a unit system that writes millimetres and euros, an engine
// that records notifications and a bridge handing them out. Shared by the tests and the benchmarks.
#pragma once

#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "NeutralEngine.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "base/CString.h"
#include "base/Geometry.h"

namespace panetest {

// Millimetres, kilograms, seconds and euros; kind 12 is a plain number.
class PaneUnitSystem : public UnitSystemInterface {
 public:
  int32_t system = 1;
  CString currency = u"EUR";
  void SetUnitSystem(int32_t s, const CString&, const CString& c) override {
    system = s;
    currency = c;
  }
  void SetCurrencySymbol(const CString& c) override { currency = c; }
  void SetDecimalSeparator(const CString&) override {}
  double ParseNumber(const CString& text) const override {
    CString number = text;
    number.Replace(u",", u".");
    return std::strtod(number.ToUtf8().c_str(), nullptr);
  }
  CString Format(int32_t kind, double value, int32_t decimals) const override {
    CString text;
    text.Format(u"%.*f", decimals, value);
    const CString unit = kind == 12 ? CString() : GetUnitSymbol(kind == 13 ? 13 : kind);
    return unit.IsEmpty() ? text : text + u" " + unit;
  }
  CString GetUnitSymbol(int32_t kind) const override {
    switch (kind) {
      case 0: return system == 0 ? CString(u"in") : CString(u"mm");
      case 1: return u"kg";
      case 7: return currency;
      case 12: return u"s";
      case 13: return u"mm³";
      case 19: return u"h";
      case 20: return u"ft";
      case 23: return u"m";
      default: return CString();
    }
  }
  CString GetRateUnitSymbol(int32_t a, int32_t b) const override { return GetUnitSymbol(a) + u"/" + GetUnitSymbol(b); }
  bool UsesDecimalComma() const override { return false; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return system; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

struct Notification {
  POINT point;
  CString text;
  CString second;
  int kind;
  int mode;
};

class RecordingEngine : public NeutralEngine {
 public:
  std::vector<Notification> notifications;
  void ShowNotification(int32_t x, int32_t y, const CString& text, const CString& second, int32_t kind, int32_t mode,
                        const CString&) override {
    notifications.push_back({POINT{x, y}, text, second, kind, mode});
  }
};

// Names translated by appending " (en)", so that a test sees the translation happen.
class PaneBridge : public CostingAppBridgeInterface {
 public:
  std::shared_ptr<PaneUnitSystem> units = std::make_shared<PaneUnitSystem>();
  std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
  std::shared_ptr<ResourceManagerInterface> resources;
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return engine; }
  void CloseTaskpane() override {}
  void SendUsageText(CString) override {}
  void LaunchTemplateEditor(const CString& path) override { launchedEditors.push_back(path); }
  std::vector<CString> launchedEditors;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return nullptr; }
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return nullptr; }
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override { return units; }
  std::shared_ptr<ResourceManagerInterface> GetResourceManager() override { return resources; }
  void GetTemplateFiles(const CString&, std::list<CString>&) override {}
  CString GetReportFolder() override { return CString(); }
  void GetTemplateFolders(std::list<CString>&) override {}
  CString GetLanguageFolder() override { return CString(); }
  CString GetLanguageFolderById(int16_t) override { return CString(); }
  void GetLanguages(std::list<CString>&) override {}
  void GetWeldmentProfileFolders(std::vector<CString>&) override {}
  HMODULE GetEditorResourceModule() override { return nullptr; }
  HMODULE GetBridgeResourceModule() override { return nullptr; }
  HMODULE GetEngineResourceModule() override { return nullptr; }
  HMODULE GetTreeViewResourceModule() override { return nullptr; }
  HMODULE GetTaskpaneResourceModule() override { return taskpaneModule; }
  HMODULE taskpaneModule = nullptr;
  void TranslateName(CString& name, bool direction) override {
    if (!direction) name += u" (en)";
  }
  CString GetDataFolder() override { return CString(); }
  int32_t ShowMessageBox(const CString&, const CString&, uint32_t, int32_t, const CString&) override { return 0; }
  void ShowHelp(uint32_t) override {}
  void ShowWhatsNew(uint32_t) override {}
  bool GetDocCostingState(ModelDocInterface*) override { return false; }
  void GetWeldBeadTypes(std::map<CString, std::vector<CString>>&) override {}
  const AddinInterface::DocumentMap& GetPartDocs() override { return documents; }
  const AddinInterface::DocumentMap& GetAssemblyDocs() override { return documents; }
  void ClearCommandStates() override {}
  bool GetCommandState(int32_t) override { return false; }
  std::shared_ptr<mvcDrawItemInterface> GetDrawItem() override { return nullptr; }
  void ListOnlineTemplateFolders(std::list<CString>&) override {}
  void RefreshHostSettings(VARIANT*, VARIANT) override {}
  uint32_t GetHostColor3() override { return 0; }
  uint32_t GetHostColor1() override { return 0; }

 private:
  AddinInterface::DocumentMap documents;
};

}  // namespace panetest
