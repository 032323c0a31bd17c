// Fixtures of the rule page tests: the rule texts and layouts (tests/data/RulesTabBaseResU.mrvres), a unit
// system with a decimal-comma switch, fixed 7-pixel text, clean clipboard, menu and modal scripts, and a
// test rule page over RulesTabBase that builds the shared catalogue, fills its grid from a real template,
// renders the selected rule and records what the grid and the links tell it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SheetMetalTemplateInterface.h"
#include "controls/mteEditorServices.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "rules/RulesTabBase.h"
#include "rules/mteRuleInputDlg.h"
#include "ui/TestInput.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalRunner.h"
#include "mvcDPIScaling.h"

namespace rulestest {

using Weldment::RulesGrid;
using Weldment::RulesTabBase;

inline HINSTANCE Texts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/RulesTabBaseResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The same texts with malformed sentence texts.
inline HINSTANCE OddTexts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/RulesTabBaseOddResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

inline CString Text(UINT id) { return mvuLoadString(Texts(), id); }

// Unit symbols "u<kind>" and a decimal comma that a test can switch on; numbers read with either
// separator and written with the chosen one.
class CommaUnits : public mtetest::FakeUnitSystem {
 public:
  bool comma = false;
  bool UsesDecimalComma() const override { return comma; }
  double ParseNumber(const CString& text) const override {
    std::string narrow = text.ToUtf8();
    for (char& c : narrow)
      if (c == ',') c = '.';
    return std::strtod(narrow.c_str(), nullptr);
  }
  CString Format(int32_t, double value, int32_t decimals) const override {
    CString pattern;
    pattern.Format(u"%%.%df", decimals);
    CString text;
    text.Format(pattern.GetString(), value);
    if (comma) text.Replace(u'.', u',');
    return text;
  }
};

struct Environment {
  Environment()
      : units(std::make_shared<CommaUnits>()),
        services({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), units, Texts()}) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::PopupMenuScript::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::ClipboardState::SetHeldByOtherProgram(false);
    mrv::ui::TestInput::Reset();
  }
  ~Environment() {
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u) << "a scripted menu was never shown";
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::PopupMenuScript::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  std::shared_ptr<CommaUnits> units;
  mtetest::ServicesScope services;
};

// A rule page as the real pages build one: the shared catalogue (entry 0 and the twelve shared
// structures), the category combo filled by the base, the structure combo by the chosen category; rules
// listed from a sheet-metal template; a selected rule rendered as its sentence. Everything the grid
// raises is logged in order.
class TestRulePage : public RulesTabBase {
 public:
  explicit TestRulePage(CWnd* parent, HINSTANCE texts = Texts())
      : RulesTabBase(parent, u"Rules", texts, nullptr), m_texts(texts) {
    GetCatalogue().clear();
    GetCatalogue().push_back(MakeNoStructureEntry());
    AddCustomOperationStructures(GetCatalogue());
    AddCostValueStructures(GetCatalogue());
    AddCostStructures(GetCatalogue());
    AddPercentageStructures(GetCatalogue());
    SortByStructure(GetCatalogue());
    GetOfferedStructures() = GetCatalogue();
    RulesGrid& g = GetRulesGrid();
    // Before set-up: the combos take copies of these lists there.
    g.CategoryCombo += std::make_pair(this, &TestRulePage::OnCategoryList);
    g.CategoryChosen += std::make_pair(this, &TestRulePage::OnCategoryChosen);
    g.StructureChosen += std::make_pair(this, &TestRulePage::OnStructureChosen);
    g.RuleRowChanged += std::make_pair(this, &TestRulePage::LogRowChanged);
    g.RowEdited += std::make_pair(this, &TestRulePage::OnRowEdited);
    g.RulePasted += std::make_pair(this, &TestRulePage::OnRulePasted);
    g.PastedName += std::make_pair(this, &TestRulePage::OnPastedName);
    g.CopyQuery += std::make_pair(this, &TestRulePage::OnCopyQuery);
    g.EntryStarted += std::make_pair(this, &TestRulePage::OnEntryStarted);
    g.EntryRowReady += std::make_pair(this, &TestRulePage::OnEntryRowReady);
    g.ValidateCell += std::make_pair(this, &TestRulePage::OnValidate);
    g.StructureCellLeft += std::make_pair(this, &TestRulePage::OnStructureLeft);
  }

  BOOL CreatePage() {
    mvuResourceScope scope(m_texts);
    return Create(GetDialogId(), m_parentWindow);
  }
  void SetParentWindow(CWnd* parent) { m_parentWindow = parent; }

  // Lists the template's rules and the entry row.
  void FillFrom(Weldment::SheetMetalTemplateInterface& t) {
    templateRules = &t;
    RulesGrid& g = GetRulesGrid();
    g.ResetContents();
    ruleIds.clear();
    for (auto reader = t.GetRules(); auto rule = reader->GetNext();) {
      g.AddRuleRow(rule->name, GetCategoryText(rule->category), GetStructureText(rule->structure));
      g.SetCellDBId(g.GetRowCount(), 0, 141, rule->id);
      ruleIds.push_back(rule->id);
      BlockExclusiveStructures(rule->structure);
    }
    g.CommitEntryRow();
    log.clear();
  }

  // The sentence of a listed rule, as the pages show it when its row is chosen.
  void ShowRule(ROWCOL row) {
    const int32_t id = ruleIds.at(row - 1);
    Weldment::mteRuleRecord entry = GetStructureEntry(templateRules->GetRuleStructure(id));
    SetCurrentRuleHeader(entry);
    GetCurrentRule().ResetParameters();
    CopyParametersToCurrentRule(entry);
    if (auto stored = templateRules->GetRuleParameters(id)) GetCurrentRule().DecodeParameters(*stored);
    Render(row);
  }

  // The current rule of a structure with the given values (slot by slot), then its sentence.
  void ShowValues(int32_t structure, const std::vector<CString>& values, ROWCOL row = 1) {
    Weldment::mteRuleRecord entry = GetStructureEntry(structure);
    SetCurrentRuleHeader(entry);
    GetCurrentRule().ResetParameters();
    CopyParametersToCurrentRule(entry);
    for (size_t i = 0; i < values.size() && i < GetCurrentRule().parameterValues.size(); ++i)
      GetCurrentRule().parameterValues[i] = values[i];
    Render(row);
  }

  void Render(ROWCOL row) {
    ResetSentence();
    GetConditionValueLabel().SetLinkId(0);
    GetActionValueLabel().SetLinkId(0);
    GetSecondActionValueLabel().SetLinkId(0);
    SetSentenceRow(row);
    const int32_t s = GetCurrentRule().structure;
    if (s == 1 || s == 14 || s == 18) RenderCustomOperationRule(s, operationNames);
    if (s == 2 || s == 15 || s == 19) RenderCostValueRule(s);
    if (s == 12 || s == 16 || s == 20) RenderCostRule(s);
    if (s == 13 || s == 17 || s == 21) RenderPercentageRule(s);
  }

  std::vector<std::string> log;
  std::vector<int32_t> ruleIds;
  std::vector<CString> operationNames{u"Deburr", u"Paint"};
  std::vector<int> clickedLinks;
  // When set, a link click opens the rule value dialog in the link's mode, from this module.
  HINSTANCE dialogTexts = nullptr;

  // What the value dialog hands the page: the cost value (kind 6) and the cost base (kind 4) of a
  // cost-value rule go to slots 2 and 3.
  void StoreInputValues(int32_t kind, const CString& value, const CString&) override {
    log.push_back("store " + std::to_string(kind) + " [" + value.ToUtf8() + "]");
    const int slot = kind == 6 ? 2 : kind == 4 ? 3 : -1;
    if (slot >= 0 && slot < GetCurrentRule().parameterCount) GetCurrentRule().parameterValues[slot] = value;
  }
  CString GetInputValueText(int32_t kind) override {
    const int slot = kind == 6 ? 2 : kind == 4 ? 3 : -1;
    return slot >= 0 && slot < GetCurrentRule().parameterCount ? GetCurrentRule().parameterValues[slot] : CString();
  }
  void SaveCurrentRule() override {
    log.push_back("save");
    if (!templateRules || GetSentenceRow() < 1) return;
    Weldment::mvcRuleParametersInfo row;
    GetCurrentRule().EncodeParameters(row, ruleIds.at(GetSentenceRow() - 1));
    templateRules->SetRuleParameter(row);  // an update of the rule's parameter row
    Render(GetSentenceRow());
  }
  CString pastedNameChange;  // appended to a pasted name when set
  int copyAnswer = 1;
  Weldment::SheetMetalTemplateInterface* templateRules = nullptr;

 protected:
  // A click on a link label (message 1133): the label under the last message's position says which value
  // to edit.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_USER + 109) return RulesTabBase::WindowProc(message, wParam, lParam);
    mvcStaticTextControl* links[] = {&GetConditionValueLabel(), &GetActionValueLabel(), &GetSecondActionValueLabel()};
    int kind = -1;
    for (mvcStaticTextControl* link : links)
      if (link->m_hWnd && link->IsWindowVisible() && link->IsCursorOverText()) kind = link->GetLinkId();
    if (kind < 0) return 0;
    clickedLinks.push_back(kind);
    if (dialogTexts) {
      Weldment::mteRuleInputDlg dialog(this, dialogTexts, nullptr);
      dialog.SetMode(kind);
      dialog.SetValueText(GetInputValueText(kind));
      dialog.DoModal();
    }
    return 0;
  }

 private:
  void OnCategoryList(Weldment::mteGridCmb* combo) {
    log.push_back("category list");
    FillCategoryCombo(combo);
  }
  void OnCategoryChosen() {
    log.push_back("category chosen");
    Weldment::mteGridCmb* combo = GetRulesGrid().GetCategoryCombo();
    const int category = combo->GetCurSel();
    FillStructureCombo(*GetRulesGrid().GetStructureCombo(), category);
  }
  void OnStructureChosen(ROWCOL row) { log.push_back("structure chosen(" + std::to_string(row) + ")"); }
  void LogRowChanged(ROWCOL row) { log.push_back("row changed(" + std::to_string(row) + ")"); }
  void OnRowEdited(ROWCOL row, int flag) {
    log.push_back("row edited(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  void OnRulePasted(ROWCOL row) { log.push_back("rule pasted(" + std::to_string(row) + ")"); }
  void OnPastedName(ROWCOL row, CString& name) {
    log.push_back("pasted name(" + std::to_string(row) + "," + name.ToUtf8() + ")");
    name += pastedNameChange;
  }
  void OnCopyQuery(ROWCOL, int& answer, int) { answer = copyAnswer; }
  void OnEntryStarted() { log.push_back("entry started"); }
  void OnEntryRowReady() { log.push_back("entry row ready"); }
  void OnValidate(ROWCOL, ROWCOL) { GetRulesGrid().SetCellAccepted(TRUE); }
  void OnStructureLeft(ROWCOL row, ROWCOL) { log.push_back("structure left(" + std::to_string(row) + ")"); }

  CWnd* m_parentWindow = nullptr;
  HINSTANCE m_texts;
};

// A page inside a top-level window, 560 x 460 pixels at 96 DPI.
struct PageHost {
  explicit PageHost(HINSTANCE texts = Texts()) : page(&top.window, texts) {
    GXInit();
    top.window.MoveWindow(10, 10, mvcScaleX(600), mvcScaleX(500));
    page.SetParentWindow(&top.window);
    created = page.CreatePage();
    page.MoveWindow(0, 0, mvcScaleX(560), mvcScaleX(460));
    page.ShowWindow(SW_SHOW);
  }
  ~PageHost() {
    if (page.m_hWnd) page.DestroyWindow();
  }
  POINT CellPoint(ROWCOL r, ROWCOL c) {
    const CRect rect = page.GetRulesGrid().CalcRectFromRowCol(r, c);
    return mrv::ui::TestInput::ScreenPoint(page.GetRulesGrid().m_hWnd,
                                           POINT{rect.left + 5, (rect.top + rect.bottom) / 2});
  }
  mtetest::TopWindow top;
  TestRulePage page;
  BOOL created = FALSE;
};

}  // namespace rulestest
