// Shared by the rule record, catalogue and rule dialog tests: the editor's and the engine's English
// language modules, a unit system whose decimal separator can be switched, and a rule page that records
// what a rule dialog hands it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mteViewsTestSupport.h"
#include "rules/mteRuleCatalogue.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

namespace mteruletest {

inline HINSTANCE LoadModuleOrFail(const std::string& relative) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  CString error;
  HINSTANCE h = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(root ? root : ".") + "/" + relative), &error);
  EXPECT_NE(h, nullptr) << relative << ": " << error.ToUtf8();
  return h;
}

// The English language module of the editor, as shipped.
inline HINSTANCE EditorTexts() {
  static HINSTANCE module = LoadModuleOrFail("resources/lang/english/RatebookEditorResU.mrvres");
  return module;
}

inline HINSTANCE EngineTexts() {
  static HINSTANCE module = LoadModuleOrFail("resources/lang/english/EstimatorCoreResU.mrvres");
  return module;
}

// A test language module of another language (the rule dialog's layout and a few translated texts).
inline HINSTANCE OtherLanguageTexts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/mteRuleInputDlgOtherResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// Numbers read with either separator; written with the chosen one, lengths (kind 0) followed by " mm".
class RuleUnits : public mtetest::FakeUnitSystem {
 public:
  explicit RuleUnits(bool comma) : m_comma(comma) {}
  double ParseNumber(const CString& text) const override {
    std::string narrow = text.ToUtf8();
    for (char& c : narrow) if (c == ',') c = '.';
    return std::strtod(narrow.c_str(), nullptr);
  }
  CString Format(int32_t kind, double value, int32_t decimals) const override {
    CString pattern;
    pattern.Format(u"%%.%df", decimals);
    CString text;
    text.Format(pattern.GetString(), value);
    if (m_comma) text.Replace(u'.', u',');
    if (kind == 0) text += u" mm";
    return text;
  }
  bool UsesDecimalComma() const override { return m_comma; }

 private:
  bool m_comma;
};

// A rule page: a dialog window with the catalogue side, logging StoreInputValues and SaveCurrentRule.
class RulePage : public CDialog, public Weldment::mteRuleCatalogue {
 public:
  explicit RulePage(bool machining = false) : m_machining(machining) {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 400;
    layout.cy = 300;
    CreateIndirect(layout);
    MoveWindow(10, 10, 600, 450);
  }
  ~RulePage() override {
    if (m_hWnd) DestroyWindow();
  }
  void StoreInputValues(int32_t kind, const CString& value, const CString& second) override {
    log.push_back("store " + std::to_string(kind) + " [" + value.ToUtf8() + "] [" + second.ToUtf8() + "]");
  }
  void SaveCurrentRule() override { log.push_back("save"); }
  BOOL IsMachiningRulePage() const override { return m_machining ? TRUE : FALSE; }

  std::vector<std::string> log;

 private:
  bool m_machining;
};

// A material of the material manager below: a name and nothing else.
class RuleMaterial : public Weldment::MaterialInterface {
 public:
  explicit RuleMaterial(const CString& name) : m_name(name) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString&) override {}
  CString GetId() const override { return CString(); }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const Weldment::MaterialProperty&) override {}
  bool GetProperty(const CString&, Weldment::MaterialProperty&) const override { return false; }
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return 0; }
  void GetDatabaseTitle(CString&) const override {}
  CString GetDatabasePath() const override { return CString(); }
  CString GetClassName() const override { return CString(); }
  Weldment::MaterialDBInterface* GetDatabase() const override { return nullptr; }
  Weldment::MaterialClassInterface* GetClass() const override { return nullptr; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return m_name; }
  void SetLocalClassName(const CString&) override {}
  CString GetLocalClassName() const override { return CString(); }

 private:
  CString m_name;
};

class RuleMaterialClass : public Weldment::MaterialClassInterface {
 public:
  RuleMaterialClass(const CString& name, std::vector<CString> materials) : m_name(name) {
    for (const CString& material : materials) m_owned.push_back(std::make_unique<RuleMaterial>(material));
    for (auto& material : m_owned) m_materials.push_back(material.get());
  }
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<Weldment::MaterialInterface*>& GetMaterials() override { return m_materials; }
  Weldment::MaterialInterface* FindMaterial(const CString&) const override { return nullptr; }
  Weldment::MaterialDBInterface* GetDatabase() const override { return nullptr; }
  CString GetDisplayName() const override { return m_name; }

 private:
  CString m_name;
  std::vector<std::unique_ptr<RuleMaterial>> m_owned;
  std::vector<Weldment::MaterialInterface*> m_materials;
};

// A material manager listing the classes "Steel" (S235, S355) and "Alu; cast" (AlSi10).
class RuleMaterials : public mtetest::FakeMaterialManager {
 public:
  RuleMaterials() {
    m_classes.push_back(std::make_unique<RuleMaterialClass>(u"Steel", std::vector<CString>{u"S235", u"S355"}));
    m_classes.push_back(std::make_unique<RuleMaterialClass>(u"Alu; cast", std::vector<CString>{u"AlSi10"}));
  }
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& classes) override {
    for (auto& c : m_classes) classes.push_back(c.get());
  }

 private:
  std::vector<std::unique_ptr<RuleMaterialClass>> m_classes;
};

// Services with the given separator (message boxes from the views test module), fixed text measuring and a clean modal runner for one test.
struct RuleEnvironment {
  explicit RuleEnvironment(bool comma = false, std::shared_ptr<Weldment::MaterialManagerInterface> materials = nullptr)
      : services({nullptr, materials ? materials : std::make_shared<mtetest::FakeMaterialManager>(),
                  std::make_shared<RuleUnits>(comma), mtetest::LanguageModule()}) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    mrv::mfc::ModalRunner::Reset();
  }
  ~RuleEnvironment() {
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  mtetest::ServicesScope services;
};

}  // namespace mteruletest
