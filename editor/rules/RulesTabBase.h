// The common base of the sheet-metal and machining rule pages: the rule grid between two heading strips,
// the selected rule as a two-line sentence whose values are link labels, the structure catalogue, the
// offered structures and the current rule. The base lays the page out and reacts to the grid in the ways
// both pages share; everything that touches the template is the pages'.
#pragma once

#include <memory>
#include <vector>

#include "RulesGrid.h"
#include "mteRuleCatalogue.h"
#include "mteRuleHeadingDialog.h"
#include "mteRuleRecord.h"
#include "mvcStaticTextControl.h"
#include "pages/mteTabBase.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/CFont.h"

class TemplateInterface;

namespace Weldment {

class RulesTabBase : public mteTabBase, public mteRuleCatalogue {
  DECLARE_DYNAMIC(RulesTabBase)

 public:
  static constexpr UINT kDialogId = 4406;
  // Controls of dialog 4406.
  static constexpr UINT kFrameId = 4410;
  static constexpr UINT kUpperHeadingId = 4412;
  static constexpr UINT kLowerHeadingId = 4428;
  static constexpr UINT kConditionBeforeId = 4434;
  static constexpr UINT kConditionValueId = 4435;
  static constexpr UINT kConditionAfterId = 4436;
  static constexpr UINT kActionBeforeId = 4437;
  static constexpr UINT kActionValueId = 4438;
  static constexpr UINT kActionAfterId = 4464;
  static constexpr UINT kSecondActionValueId = 4465;
  static constexpr UINT kSecondActionAfterId = 4439;
  static constexpr UINT kSpareValueId = 4539;
  // Layout in 96-DPI pixels.
  static constexpr int kMargin = 3;
  static constexpr int kGridTop = 28;
  static constexpr int kGridBottom = 350;
  static constexpr int kUpperHeadingHeight = 28;
  static constexpr int kLowerHeadingHeight = 30;
  static constexpr int kFrameOverlap = 5;
  static constexpr int kFrameHeight = 80;
  static constexpr int kSentenceTop = 20;
  static constexpr int kSentenceLineGap = 25;
  static constexpr int kLabelHeight = 15;
  static constexpr int kLabelGap = 5;
  // Texts.
  static constexpr UINT kTextWeightUnit0 = 33047;
  static constexpr UINT kTextWeightUnit1 = 33048;

  RulesTabBase(CWnd* pParent, const CString& title, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~RulesTabBase() override;

  UINT GetDialogId() override { return kDialogId; }
  // A new template: the grid set up again and filled, grid and page laid out anew.
  void OnTemplateCreated() override;
  void RebuildFilterLists(int flag) override;

  // --- Hooks of the pages ---
  virtual void FillCustomOperationNames(std::vector<CString>& names) { (void)names; }

  // --- Grid handlers (subscribed in OnInitDialog) ---
  void OnRuleRowChanged(ROWCOL row);
  void OnStructureCellLeft(ROWCOL row, ROWCOL column);
  void FillCategoryCombo(mteGridCmb* combo);

  // --- The sentence ---
  static UINT GetSentenceTextId(int32_t structure);
  void ResetSentence();
  void RenderCustomOperationRule(int32_t structure, const std::vector<CString>& operationNames);
  void RenderCostValueRule(int32_t structure);
  void RenderCostRule(int32_t structure);
  void RenderPercentageRule(int32_t structure);
  void RenderMaterialCondition(const CString& line);
  void RenderWeightCondition(const CString& line);
  void RenderLengthCondition(const CString& line);
  void RenderCustomOperationAction(const CString& line, const std::vector<CString>& operationNames);
  void RenderCostValueAction(const CString& line);
  void RenderCostAction(const CString& line);
  void RenderPercentageAction(const CString& line);
  void LayoutSentence();
  void ShowSentence();
  void RelayoutSentence();
  // "." shown as "," under a decimal comma; the stored value keeps its point.
  CString FormatNumberText(const CString& text) const;

  // --- Layout ---
  void LayoutControls();

  // --- State the pages set and read ---
  RulesGrid& GetRulesGrid() { return m_grid; }
  void SetTemplate(TemplateInterface* pTemplate) { m_pTemplate = pTemplate; }
  TemplateInterface* GetTemplate() const { return m_pTemplate; }
  void SetWeightUnitChoice(int choice) { m_weightUnitChoice = choice; }
  int GetWeightUnitChoice() const { return m_weightUnitChoice; }
  void SetSentenceRow(ROWCOL row) { m_sentenceRow = static_cast<int32_t>(row); }
  int32_t GetSentenceRow() const { return m_sentenceRow; }
  int IsSentenceHidden() const { return m_hiddenMark; }
  mteRuleRecord& GetFirstRuleCopy() { return m_firstRuleCopy; }
  mteRuleRecord& GetSecondRuleCopy() { return m_secondRuleCopy; }
  mteRuleHeadingDialog* GetUpperHeading() const { return m_pUpperHeading.get(); }
  mteRuleHeadingDialog* GetLowerHeading() const { return m_pLowerHeading.get(); }
  mvcStaticTextControl& GetConditionValueLabel() { return m_conditionValue; }
  mvcStaticTextControl& GetSpareValueLabel() { return m_spareValue; }
  mvcStaticTextControl& GetActionValueLabel() { return m_actionValue; }
  mvcStaticTextControl& GetSecondActionValueLabel() { return m_secondActionValue; }
  // The sentence label of a control id (text or link), null for another id.
  CStatic* GetSentenceLabel(UINT id);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void OnPaint();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
  // The message map leaves the section private: what follows is the pages' to use.
 protected:

  CString RuleText(UINT id) const;

  // The offered structures, the catalogue and the current rule are mteRuleCatalogue's.
  RulesGrid m_grid;
  mvcStaticTextControl m_conditionValue;
  mvcStaticTextControl m_spareValue;
  mvcStaticTextControl m_actionValue;
  mvcStaticTextControl m_secondActionValue;
  int32_t m_sentenceRow = 0;
  CStatic m_conditionBefore;
  CStatic m_actionBefore;
  CStatic m_conditionAfter;
  CStatic m_frame;
  CStatic m_upperHeadingPlaceholder;
  CStatic m_lowerHeadingPlaceholder;
  CStatic m_actionAfter;
  CStatic m_secondActionAfter;
  mteRuleRecord m_firstRuleCopy;
  mteRuleRecord m_secondRuleCopy;
  int m_weightUnitChoice = 0;
  std::unique_ptr<mteRuleHeadingDialog> m_pUpperHeading;
  std::unique_ptr<mteRuleHeadingDialog> m_pLowerHeading;
  int m_hiddenMark = 1;
  TemplateInterface* m_pTemplate = nullptr;
  CFont m_labelFonts[2];

 private:
  // A line with one placeholder: the value label gets its fonts, link kind and text (or the placeholder's
  // text), the words before and after it go to the text labels around it.
  bool RenderOnePlaceholder(const CString& line, UINT placeholderId, mvcStaticTextControl& value, int linkKind,
                            const CString& valueText, CStatic* before, CStatic* after);
  void SetLink(mvcStaticTextControl& label, int linkKind, const CString& text);
  const CString& Value(int slot) const;
  int Type(int slot) const;
  void ShowLabel(CWnd& label);
  // Loads the structure's sentence and hands its two lines over; false when it has not exactly two.
  bool SplitSentence(int32_t structure, CString& first, CString& second) const;
  void RenderCondition(int32_t structure, const CString& line);
  void FinishSentence(std::initializer_list<CWnd*> secondLineLabels);
};

}  // namespace Weldment
