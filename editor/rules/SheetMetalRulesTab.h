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
  void OnTemplateCreated() override;
  void OnTemplateOpened() override;
  void RebuildFilterLists(int flag) override;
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
  // The stored parameters of the rule with `id` into the current rule; false when there is none.
  bool LoadParametersOfRule(int32_t id);
  int32_t CurrentRuleId();
  void SubscribeGridHandlers();
  void UnsubscribeGridHandlers();

  SheetMetalTemplateInterface* m_pSheetMetalTemplate = nullptr;
  int m_refused = 0;
  bool m_subscribed = false;
  bool m_reloading = false;
};

}  // namespace SheetMetal
}  // namespace Weldment
