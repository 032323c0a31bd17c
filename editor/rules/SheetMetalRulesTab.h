// The rules page of a sheet-metal template: the rule grid with the thirteen sheet-metal structures, the
// handlers that store, check, copy, delete and undo rules in the template, and the sentence links whose
// dialogs fill a rule's values.
#pragma once

#include <vector>

#include "RulesTabBase.h"
#include "SheetMetalTemplateInterface.h"

namespace Weldment {

class mteGridCmb;

namespace SheetMetal {

class RulesTab : public RulesTabBase {
  DECLARE_DYNAMIC(RulesTab)

 public:
  // Messages and texts of the page (language module).
  static constexpr UINT kDuplicateRuleMessage = 4284;
  static constexpr UINT kEmptyRuleNameMessage = 4525;
  static constexpr UINT kNewRuleNameHint = 4097;
  static constexpr UINT kBendSentenceText = 4535;
  static constexpr UINT kWeightRangePlaceholder = 4544;
  static constexpr UINT kBendOperationPlaceholder = 4538;
  static constexpr UINT kLinkClickedMessage = WM_USER + 109;

  RulesTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
           HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~RulesTab() override;

  // The document hands the page its template after every new, open and save as.
  void SetTemplate(SheetMetalTemplateInterface* pTemplate);
  SheetMetalTemplateInterface* GetSheetMetalTemplate() const { return m_pSheetMetalTemplate; }

  // --- Page operations ---
  void FillGrids() override;
  void OnTemplateOpened() override;
  void SaveCurrentRule() override;
  void StoreInputValues(int32_t linkKind, const CString& value, const CString& secondValue) override;
  CString GetInputValueText(int32_t linkKind) override;

  // --- Catalogue ---
  void BuildCatalogue();
  void BuildOfferedStructures();
  int32_t StructureOfText(const CString& text) const;
  static void ClearParameterValues(mteRuleRecord& record);

  // --- Grid handlers ---
  bool ReadRowIntoCurrentRule(ROWCOL row, int& flag, bool keepEdited);
  void StoreRowRule(ROWCOL row, int useEdited);
  void LoadCurrentRuleParameters();
  void ShowRowRule(ROWCOL row);
  bool ShowEntryRowRule(ROWCOL row, int clearValues);
  void RestoreOfferedStructure(int32_t structure);
  void OnRuleCopied(ROWCOL row);
  void OnRowsDeleted();
  void OnRowDeleted(ROWCOL row, BOOL flag);
  void OnCopyQuery(ROWCOL row, int& answer, int keepEdited);
  void FillSheetMetalCategories(mteGridCmb* combo);
  void OnCategoryChosen(mteGridCmb* combo);
  void OnCategoryChosenInGrid();
  void OnStructureChosen(ROWCOL row);
  void OnRowEdited(ROWCOL row, int flag);
  void OnRowSelected(ROWCOL row, int flag);
  void OnCellEdited(ROWCOL row, ROWCOL column);
  void MakeUniqueRuleName(ROWCOL row, CString& name);
  void OnUndo();
  void ReadTemplateUnits();
  void CollectCustomOperationNames(std::vector<CString>& names);
  void CollectBendOperationNames(std::vector<CString>& names);

  // --- Sentence and links ---
  void ShowRuleSentence(const mteRuleRecord& record, ROWCOL row);
  void RenderBendOperationRule();
  LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
  void EditLinkValue(mvcStaticTextControl& label);

  int GetRefusalFlag() const { return m_refused; }

 protected:
  void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()

 private:
  // Runs one handler step; a template failure shows one message naming the template and the step, sets
  // the refusal flag and reloads the page from the template. False when the step failed.
  template <class Step>
  bool Guarded(UINT stepTextId, Step&& step);
  void ReportFailure(UINT stepTextId, const CString& detail);
  void ReloadAfterFailure();
  void ShowPageMessage(const CString& text);
  // A text of the language module, or the page's English text when the module lacks it.
  CString PageText(UINT id) const;
  // The stored parameters of the rule with `id` into the current rule; false when there is none.
  bool LoadParametersOfRule(int32_t id);
  int32_t CurrentRuleId();
  mteRuleRecord MakeEntry(int32_t structure) const;
  // The catalogue entry of the row's structure as the current rule, with the row's name.
  void ShowRowRuleInto(ROWCOL row);
  // Message 4284 and what follows it: an existing rule reloads, a pasted one stays, a new one goes.
  void RefuseDuplicate(int32_t id, int32_t parameterRowId);
  void OnEntryRowReady();
  void SubscribeGridHandlers();
  void UnsubscribeGridHandlers();
  // The shown rule (nothing fills it on this page) and the rule the grid copies.
  mteRuleRecord& GetShownRule() { return m_secondRuleCopy; }
  mteRuleRecord& GetEditedRule() { return m_firstRuleCopy; }
  CString WeightUnitText() const;

  SheetMetalTemplateInterface* m_pSheetMetalTemplate = nullptr;
  int m_refused = 0;
  bool m_subscribed = false;
  bool m_reloading = false;
  int m_guardDepth = 0;
  // The rule the last entry-row store inserted and the undo count right after it: a refusal takes that
  // insert back when nothing was marked since.
  int32_t m_insertedRuleId = 0;
  int32_t m_undoCountAfterInsert = 0;
  // A pasted rule whose copied values are not saved yet.
  int32_t m_pastedRuleId = 0;
};

}  // namespace SheetMetal
}  // namespace Weldment
