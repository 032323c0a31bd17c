// Sheet-metal page base.
#include "pages/mteCostingTab.h"

#include "controls/mteFilterCombobox.h"
#include "grid/mteGridBase.h"
#include "grid/mteNumberText.h"
#include "mvuTextHelpers.h"
#include "sheetmetal/CutTab.h"

namespace Weldment {

namespace {
// Gives the sheet-metal pages their conversions between ids and resource texts, their material
// filter lists and the checks run on name and number cells. The two tables here feed the Init
// methods, which fill the maps the Lookup methods read, so an Init call has to come before its
// lookups. ApplyGeneralSettings stores the general record, and the decimal separator taken from it
// then governs both the grids' number format and the parsing in ValidateNumberCell. The template
// pointer may be null, and the methods that use it test it first.
const std::vector<std::pair<int, UINT>> kSheetMetalOperationTypes = {{0, 4079}, {1, 4080}, {2, 4081},
                                                           {3, 4082}, {4, 4083}, {7, 32939}};
const std::vector<std::pair<int, UINT>> kSheetMetalCostBases = {{0, 4031}, {1, 4032}, {2, 4033}};

}  // namespace

IMPLEMENT_DYNAMIC(mteCostingTab, mteTabBase)

mteCostingTab::mteCostingTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                             HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteTabBase(pParent, title, hLanguageResources, hLibraryResources), m_pTemplate(pTemplate) {}

mteCostingTab::~mteCostingTab() = default;

int mteCostingTab::ValidateCellText(mteGridBase* pGrid, ROWCOL row, ROWCOL col) {
  CString stored = pGrid->GetValueRowCol(row, col);
  CString current = pGrid->GetCellText(row, col);
  stored.Trim();
  current.Trim();
  if (stored.IsEmpty() && current.IsEmpty()) {
    BOOL handled = FALSE;
    pGrid->EndEditWithMessage(FALSE, &handled, 0);
    return 1;
  }
  if (!current.IsEmpty()) {
    // Only an empty number cell is filled, so retyping the name in a row whose number is 12.50
    // keeps that number.
    if (pGrid->GetValueRowCol(row, col + 1).IsEmpty()) pGrid->SetNumberCell4(row, col + 1, u"0.00");
    return 0;
  }
  return 2;
}

int mteCostingTab::ValidateNumberCell(mteGridBase* pGrid, ROWCOL row, ROWCOL col) {
  BOOL handled = FALSE;
  // The key sits one column to the left and is checked before the number, so even a well-formed
  // number is refused while the row has none. Text 4097 counts as no key, whatever its case.
  const CString key = pGrid->GetCellText(row, col - 1);
  if (key.IsEmpty() || key.CompareNoCase(LoadText(4097).GetString()) == 0) {
    pGrid->EndEditWithMessage(pGrid->IsValidationMessageEnabled(), &handled, 4100);
    pGrid->SetCurrentCell(row, col - 1, GX_SCROLLINVIEW | GX_SMART);
    return 3;
  }
  const CString text = pGrid->GetCellText(row, col);
  // An emptied number cell is accepted and stays empty; nothing is written back, not even a zero.
  if (text.IsEmpty()) return 0;
  if (mteNumberText(text, GetDecimalSeparator()).IsValidNumber()) {
    pGrid->SetNumberCell4(row, col, text);
    return 0;
  }
  pGrid->EndEditWithMessage(pGrid->IsValidationMessageEnabled(), &handled, 4099);
  return 4;
}

void mteCostingTab::ApplyGeneralSettings(const mvcTemplateInfo& info) {
  // Copied before the loop because GetDecimalSeparator reads m_info; the other way round the grids
  // would get the previous record's separator.
  m_info = info;
  for (mteGridBase* grid : m_grids)
    if (grid) grid->SetNumberFormat(GetDecimalSeparator(), m_info.currency_code, m_info.units != 0);
}

CString mteCostingTab::GetDecimalSeparator() const { return m_info.delimiter == 1 ? u"," : u"."; }

int mteCostingTab::GetUnits() {
  if (!m_pTemplate) return 0;
  mvcTemplateInfo info;
  m_pTemplate->GetTemplateInfo(info);
  return info.units;
}

void mteCostingTab::GetDefaultOperationIds(std::set<int>& ids) {
  ids.clear();
  if (!m_pTemplate) return;
  // The set merges equal ids: if two of these kinds share operation 12, the result has two entries
  // at most, not three.
  for (int kind : {1, 8, 4}) ids.insert(m_pTemplate->GetDefaultOperation(kind));
}

void mteCostingTab::InitOperationTypeTexts() {
  mtePageTexts::FillTexts(m_hLanguageResources, kSheetMetalOperationTypes, m_operationTypeTexts);
}
void mteCostingTab::InitOperationTypeIds() {
  mtePageTexts::FillIds(m_hLanguageResources, kSheetMetalOperationTypes, m_operationTypeIds);
}
void mteCostingTab::InitCostBasisTexts() { mtePageTexts::FillTexts(m_hLanguageResources, kSheetMetalCostBases, m_costBasisTexts); }
void mteCostingTab::InitCostBasisIds() { mtePageTexts::FillIds(m_hLanguageResources, kSheetMetalCostBases, m_costBasisIds); }
CString mteCostingTab::LookupTextById(int id) const { return mtePageTexts::TextOf(m_operationTypeTexts, id); }
int mteCostingTab::LookupIdByText(const CString& text) const { return mtePageTexts::IdOf(m_operationTypeIds, text); }
CString mteCostingTab::LookupCostBasisText(int id) const { return mtePageTexts::TextOf(m_costBasisTexts, id); }
int mteCostingTab::LookupCostBasisId(const CString& text) const { return mtePageTexts::IdOf(m_costBasisIds, text); }

CString mteCostingTab::GetCustomOperationFlagText(int flag) const { return LoadText(flag == 1 ? 4076 : 4077); }

// Reverses GetCustomOperationFlagText by comparing with the set text alone, so a text that matches
// neither flag text reads as not set.
BOOL mteCostingTab::IsFlagSetText(const CString& text) const {
  return text.CompareNoCase(LoadText(4076).GetString()) == 0;
}

CString mteCostingTab::GetOperationTypeUnitText(int operationType) const {
  return mtePageTexts::OperationTypeUnitText(operationType, false);
}

void mteCostingTab::FillMaterialClassCombo(mteFilterCombobox* pCombo) {
  if (!pCombo) return;
  // Without a template the helper is still called, with an empty list, whereas FillMaterialCombo
  // leaves its box untouched in that case.
  mtePageTexts::FillClassCombo(*pCombo, m_hLanguageResources,
                               m_pTemplate ? mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClasses())
                                           : std::vector<std::pair<int32_t, CString>>());
  pCombo->SelectRememberedData();
}

void mteCostingTab::FillMaterialCombo(int classId, mteFilterCombobox* pCombo) {
  if (!pCombo || !m_pTemplate) return;
  mtePageTexts::AppendMaterials(*pCombo, mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(classId)));
}

void mteCostingTab::FillMaterialComboFor(mteFilterCombobox* pCombo, mteFilterCombobox* pClassCombo) {
  if (!pCombo) return;
  mtePageTexts::FillMaterialComboFor(*pCombo, pClassCombo, m_hLanguageResources, [this](int classId) {
    return m_pTemplate ? mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(classId))
                       : std::vector<std::pair<int32_t, CString>>();
  });
}

DWORD_PTR mteCostingTab::GetComboSelectedData(mteFilterCombobox* pCombo) { return mtePageTexts::SelectedData(pCombo); }

SheetMetal::CutTab* mteCostingTab::GetParentCutTab(const CWnd* pGrid) {
  if (!pGrid || !pGrid->m_hWnd) return nullptr;
  // FromHandlePermanent finds only windows already attached to a lasting MFC object and creates no
  // temporary wrapper; a parent unknown to it, or of another class, ends as null through the cast.
  return dynamic_cast<SheetMetal::CutTab*>(CWnd::FromHandlePermanent(::GetParent(pGrid->m_hWnd)));
}

}  // namespace Weldment
