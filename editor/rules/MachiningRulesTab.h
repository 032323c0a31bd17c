// The rules page of a machining template: the rule grid and sentence of the rule page base, with the
// machining structures (tool values, dimensions, tolerances, stock allowances) and how often each may be used.
// Every grid handler and link click is guarded: a template failure shows one message naming the template
// and the step, refuses what was asked and reloads the page from the template.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <vector>

#include "RulesTabBase.h"
#include "TemplateErrorException.h"

namespace Weldment {

class MachiningTemplateInterface;
class mteGridCmb;

namespace Machining {

class RulesTab : public RulesTabBase {
  DECLARE_DYNAMIC(RulesTab)

 public:
  // Message of a clicked sentence link.
  static constexpr UINT kLinkClickedMessage = WM_USER + 109;
  // Texts of the page (language module).
  static constexpr UINT kTextEntryHint = 4097;
  static constexpr UINT kTextNameTaken = 4284;
  static constexpr UINT kTextNameErased = 4525;
  static constexpr UINT kTextTemplateFailed = 4640;
  static constexpr UINT kTextToleranceOperations[3] = {4119, 4120, 4121};
  static constexpr UINT kTextLengthUnit0 = 4404;
  static constexpr UINT kTextLengthUnit1 = 4441;
  // The steps a failure message names.
  enum Step : UINT {
    kStepListRules = 4650,
    kStepReadRule = 4651,
    kStepStoreRule = 4652,
    kStepSaveValues = 4653,
    kStepDeleteRule = 4654,
    kStepNamePastedRule = 4655,
    kStepUndo = 4656,
    kStepCheckName = 4657,
    kStepReadOperations = 4658,
    kStepReadToleranceRules = 4659,
  };

  // `hResources` is the language module the texts and dialogs come from, `hLibraryModule` the editor
  // library's own module. The template is not owned and may be null.
  RulesTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
           HINSTANCE hLibraryModule);
  ~RulesTab() override;

  // The document hands the page another template (or null); the page keeps the pointer only.
  void SetTemplate(MachiningTemplateInterface* pTemplate);
  MachiningTemplateInterface* GetMachiningTemplate() const { return m_pMachiningTemplate; }

  BOOL IsMachiningRulePage() const override { return TRUE; }

  // --- Overrides of the page bases ---
  void FillGrids() override;
  void OnTemplateOpened() override;
  void SaveCurrentRule() override;
  void StoreInputValues(int32_t linkKind, const CString& value, const CString& secondValue) override;
  void FillCustomOperationNames(std::vector<CString>& names) override;

  // --- Catalogue ---
  void BuildCatalogue();
  void AddToolStructures(std::vector<mteRuleRecord>& list) const;
  void AddDimensionStructures(std::vector<mteRuleRecord>& list) const;
  void AddStockAllowanceStructures(std::vector<mteRuleRecord>& list) const;
  void AddToleranceRangeStructure(std::vector<mteRuleRecord>& list) const;

  // --- Rules and the template ---
  void ReadTemplateUnits();
  bool ReadRowIntoCurrentRule(ROWCOL row, int& isCategoryOneKind, bool keepEdited);
  void StoreRowRule(ROWCOL row, bool useEdited);
  void LoadCurrentRuleParameters();
  void ShowRowRule(ROWCOL row);
  bool ShowEntryRowRule(ROWCOL row, bool clearValues);
  void RestoreOfferedStructure(int32_t structure);
  void CollectFreeToleranceOperations(std::vector<CString>& operations);
  bool AreToleranceOperationsUsedUp();
  // The structure of a catalogue structure text; 0 when none has it.
  int32_t StructureOfText(const CString& text) const;
  mteRuleRecord& GetShownRule() { return m_firstRuleCopy; }
  mteRuleRecord& GetEditedRule() { return m_secondRuleCopy; }

  // --- Grid handlers ---
  void OnRuleCopied(ROWCOL row);
  void OnRowsDeleted();
  void OnRowDeleted(ROWCOL row, BOOL flag);
  void OnCopyQuery(ROWCOL row, int& answer, int flag);
  void OnCategoryChosen(mteGridCmb* combo);
  void OnCategoryChosenEvent();
  void OnStructureChosen(ROWCOL row);
  void OnRowEdited(ROWCOL row, int flag);
  void OnRowSelected(ROWCOL row, int flag);
  void OnCellEdited(ROWCOL row, ROWCOL column);
  void MakeUniqueRuleName(ROWCOL row, CString& name);
  void OnUndo();
  void OnEntryRowReady();

  // --- Sentence and value editors ---
  void ShowRuleSentence(const mteRuleRecord& record, ROWCOL row);
  LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
  CString GetLengthUnitText() const;

  // Whether the last guarded step failed (the page then showed its message and reloaded).
  bool WasRefused() const { return m_refused; }

 protected:
  void OnShowWindow(BOOL bShow, UINT nStatus);
  LRESULT OnReloadMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Runs a step; a template failure shows the message (once per outermost step), sets the refusal flag and,
  // when the outermost step ends, reloads the page. False when the step failed.
  template <class Step>
  bool Guard(UINT step, Step&& body);
  void ReportFailure(UINT step, const char* what);
  void ReloadAfterFailure();
  void SubscribeHandlers(bool subscribe);
  void ApplyOfferingRules(int32_t structure);
  int32_t RowRuleId(ROWCOL row) const;
  void WriteStructureCell(ROWCOL row, const CString& text);
  mvcRuleStructureInfo CurrentRuleKey() const;
  CString PageText(UINT id) const;
  const CString& SlotValue(int slot) const;
  int SlotType(int slot) const;

  // Renderers.
  void RenderToolRule(int32_t structure);
  void RenderDimensionRule(int32_t structure);
  void RenderBlockAllowanceRule();
  void RenderCylinderAllowanceRule();
  // The allowances of slots 0 on after their labels, "; " between them; empty while one is missing.
  CString AllowanceText(std::initializer_list<const char16_t*> labels);
  void RenderPlateThicknessRule();
  void RenderToleranceRule();
  void RenderToleranceRangeRule();
  // A stock-allowance style sentence: the link on the first line when it holds the placeholder, else on
  // the second.
  void RenderAllowanceSentence(UINT sentenceId, UINT placeholderId, int linkKind, const CString& firstLineText,
                               const CString& secondLineText);
  bool LoadSentence(UINT id, CString& first, CString& second) const;
  void SetLinkText(mvcStaticTextControl& link, int linkKind, const CString& text);
  void SetLabel(CWnd& label, const CString& text);
  void ShowAndRedraw(CWnd& label);
  CString RangeText() const;

  // Editors behind the links.
  void RunEditor(mvcStaticTextControl& link, UINT linkId);
  void EditMaterialLink();
  void EditCustomOperationLink();
  void EditChoiceLink(mvcStaticTextControl& link);
  void EditToolCaseLink();
  void EditPercentLink(mvcStaticTextControl& link);
  void EditToolValueLink();
  void EditNumberLink(mvcStaticTextControl& link);
  void EditAllowanceLink(mvcStaticTextControl& link, int mode);
  void EditPlateThicknessLink();
  void EditRangeLink();
  void EditToleranceOperationLink();
  void EditToleranceValueLink();
  void RelayoutLinks(std::initializer_list<CWnd*> links);

  MachiningTemplateInterface* m_pMachiningTemplate = nullptr;
  int m_guardDepth = 0;
  bool m_refused = false;
  bool m_failureShown = false;
  bool m_reloading = false;
};

// Both of the page's sources run guarded steps.
template <class Body>
bool RulesTab::Guard(UINT step, Body&& body) {
  if (m_guardDepth == 0) {
    m_refused = false;
    m_failureShown = false;
  }
  ++m_guardDepth;
  bool ok = true;
  try {
    body();
  } catch (const TemplateErrorException& error) {
    ok = false;
    ReportFailure(step, error.what());
  } catch (const std::exception& error) {
    ok = false;
    ReportFailure(step, error.what());
  }
  --m_guardDepth;
  return ok;
}

}  // namespace Machining
}  // namespace Weldment
