// The sheet-metal rule page.
#include "SheetMetalRulesTab.h"

#include "ui/mfc/MessageMap.h"

namespace Weldment::SheetMetal {

IMPLEMENT_DYNAMIC(RulesTab, RulesTabBase)

BEGIN_MESSAGE_MAP(RulesTab, RulesTabBase)
END_MESSAGE_MAP()

RulesTab::RulesTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : RulesTabBase(pParent, title, hLanguageResources, hLibraryResources), m_pSheetMetalTemplate(pTemplate) {
  RulesTabBase::SetTemplate(pTemplate);
}

RulesTab::~RulesTab() = default;

void RulesTab::SetTemplate(SheetMetalTemplateInterface* pTemplate) {
  m_pSheetMetalTemplate = pTemplate;
  RulesTabBase::SetTemplate(pTemplate);
}

void RulesTab::FillGrids() {}
void RulesTab::OnTemplateCreated() {}
void RulesTab::OnTemplateOpened() {}
void RulesTab::RebuildFilterLists(int) {}
void RulesTab::SaveCurrentRule() {}
void RulesTab::StoreInputValues(int32_t, const CString&, const CString&) {}
CString RulesTab::GetInputValueText(int32_t) { return CString(); }
void RulesTab::BuildCatalogue() {}
void RulesTab::BuildOfferedStructures() {}
int32_t RulesTab::StructureOfText(const CString&) const { return 0; }
void RulesTab::ClearParameterValues(mteRuleRecord&) {}
bool RulesTab::ReadRowIntoCurrentRule(ROWCOL, int&, bool) { return false; }
void RulesTab::StoreRowRule(ROWCOL, int) {}
void RulesTab::LoadCurrentRuleParameters() {}
void RulesTab::ShowRowRule(ROWCOL) {}
bool RulesTab::ShowEntryRowRule(ROWCOL, int) { return false; }
void RulesTab::RestoreOfferedStructure(int32_t) {}
void RulesTab::OnRuleCopied(ROWCOL) {}
void RulesTab::OnRowsDeleted() {}
void RulesTab::OnRowDeleted(ROWCOL, BOOL) {}
void RulesTab::OnCopyQuery(ROWCOL, int&, int) {}
void RulesTab::FillSheetMetalCategories(mteGridCmb*) {}
void RulesTab::OnCategoryChosen(mteGridCmb*) {}
void RulesTab::OnCategoryChosenInGrid() {}
void RulesTab::OnStructureChosen(ROWCOL) {}
void RulesTab::OnRowEdited(ROWCOL, int) {}
void RulesTab::OnRowSelected(ROWCOL, int) {}
void RulesTab::OnCellEdited(ROWCOL, ROWCOL) {}
void RulesTab::MakeUniqueRuleName(ROWCOL, CString&) {}
void RulesTab::OnUndo() {}
void RulesTab::ReadTemplateUnits() {}
void RulesTab::CollectCustomOperationNames(std::vector<CString>&) {}
void RulesTab::CollectBendOperationNames(std::vector<CString>&) {}
void RulesTab::ShowRuleSentence(const mteRuleRecord&, ROWCOL) {}
void RulesTab::RenderBendOperationRule() {}
LRESULT RulesTab::OnLinkClicked(WPARAM, LPARAM) { return 1; }
void RulesTab::EditLinkValue(mvcStaticTextControl&) {}
void RulesTab::OnShowWindow(BOOL, UINT) {}

}  // namespace Weldment::SheetMetal
