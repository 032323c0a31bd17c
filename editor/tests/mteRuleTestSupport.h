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

// Services with the given separator, fixed text measuring and a clean modal runner for one test.
struct RuleEnvironment {
  explicit RuleEnvironment(bool comma = false, std::shared_ptr<Weldment::MaterialManagerInterface> materials = nullptr)
      : services({nullptr, materials ? materials : std::make_shared<mtetest::FakeMaterialManager>(),
                  std::make_shared<RuleUnits>(comma), nullptr}) {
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
