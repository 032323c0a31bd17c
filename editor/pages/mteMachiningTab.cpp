// Machining page base.
#include "pages/mteMachiningTab.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "MaterialManagerInterface.h"

#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteFilterBar.h"
#include "grid/mteFiltersGrid.h"
#include "grid/mteGridBase.h"
#include "machining/MachiningDocumentPages.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "base/WideCrt.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
// Holds what the machining pages share: id and text tables, filter lists, grid attachment, number
// format and the check on custom material names. AttachGridAndFilterBar puts a page's grid in
// m_grids, the list through which ApplyGeneralSettings hands out the number format. Showing the
// page, or creating or opening a template, rebuilds the filter lists through RunGuarded. The class
// filter has to be filled before the custom material filter, which reads its class ids from the
// class box. The lookups read maps that the matching Init methods fill first.
const std::vector<std::pair<int, UINT>> kMachiningOperationTypes = {{0, 4079}, {1, 4080}, {2, 4081}, {3, 4082},
                                                           {4, 4083}, {5, 4170}, {7, 32939}};
const std::vector<std::pair<int, UINT>> kMachiningCostBases = {{0, 4031}, {1, 4032}, {2, 4033}};
// The text ids do not rise with the kinds, so neither can be computed from the other by an offset.
const std::vector<std::pair<int, UINT>> kKinds = {{0, 4078}, {1, 4121}, {2, 4120}, {3, 4119}};
constexpr int32_t kStockBodyKind = 1;

}  // namespace

IMPLEMENT_DYNAMIC(mteMachiningTab, mteTabBase)

mteMachiningTab::mteMachiningTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteTabBase(pParent, title, hLanguageResources, hLibraryResources), m_pTemplate(pTemplate) {}

mteMachiningTab::~mteMachiningTab() = default;

BOOL mteMachiningTab::OnInitDialog() {
  // The kind tables are filled before the base's initialisation, so the lookups and
  // RefreshSurfaceFinishFilter have their texts by the time it runs.
  InitKindTexts();
  InitKindIds();
  return mteTabBase::OnInitDialog();
}

void mteMachiningTab::SetTemplate(MachiningTemplateInterface* pTemplate) {
  m_pTemplate = pTemplate;
  // The pointer is stored first, so a hook that reads m_pTemplate already finds the new template.
  OnTemplateSet(pTemplate);
}

void mteMachiningTab::ApplyGeneralSettings(const mvmTemplateInfo& info) {
  m_info = info;
  OnGeneralSettingsApplied(m_info);
  for (mteGridBase* grid : m_grids)
    if (grid) grid->SetNumberFormat(GetDecimalSeparator(), m_info.currency_code, m_info.units != 0);
}

// --- Bodies shared by the operation pages ---

void mteMachiningTab::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  if (bShow) {
    RunGuarded(0, [this] { RebuildFilterLists(0); });
  } else if (mteFiltersGrid* grid = GetMainGrid()) {
    // Hiding resets the grid and then lifts its update lock, so the grid is not left locked while
    // the page is away.
    ResetGrid(grid);
    grid->LockUpdate(FALSE);
  }
}

void mteMachiningTab::OnTemplateCreated() {
  RunGuarded(0, [this] { RebuildFilterLists(1); });
}

void mteMachiningTab::OnTemplateOpened() {
  RunGuarded(0, [this] { RebuildFilterLists(1); });
}

void mteMachiningTab::UpdateAllRowsEditability() {
  mteFiltersGrid* grid = GetMainGrid();
  if (!grid || !::IsWindow(grid->m_hWnd)) return;
  // LockUpdate returns the earlier state, which is put back after the loop; a caller that had
  // locked the grid itself keeps its lock.
  const BOOL locked = grid->LockUpdate(TRUE);
  const ROWCOL rows = grid->GetRowCount();
  for (ROWCOL row = grid->GetFirstDataRow(); row < rows; ++row) UpdateRowEditability(row);
  grid->LockUpdate(locked);
  grid->Redraw();
}

void mteMachiningTab::RefreshSurfaceFinishFilter(mteFilterCombobox* pCombo) {
  if (!pCombo || !::IsWindow(pCombo->m_hWnd)) return;
  pCombo->ResetContent();
  for (const auto& [id, text] : m_kindTexts) {
    const int at = pCombo->AddString(text.GetString());
    // The id travels as item data because a sorted box may place the text anywhere; AddString
    // returns that place, or a negative value on failure.
    if (at >= 0) pCombo->SetItemData(at, static_cast<DWORD_PTR>(id));
  }
  pCombo->SelectRememberedData();
}

void mteMachiningTab::FillSetupDistributionCombo(CComboBox* pCombo) {
  if (!pCombo || !::IsWindow(pCombo->m_hWnd)) return;
  // The table is built only while it is empty. No selection is made after the refill, so the
  // caller has to choose an entry.
  if (m_costBasisTexts.empty()) InitCostBasisTexts();
  pCombo->ResetContent();
  for (const auto& [code, text] : m_costBasisTexts) {
    const int at = pCombo->AddString(text.GetString());
    if (at >= 0) pCombo->SetItemData(at, static_cast<DWORD_PTR>(code));
  }
}

void mteMachiningTab::ReportTemplateError(const TemplateErrorException&, ROWCOL row) {
  const CString name = m_pTemplate ? m_pTemplate->GetTemplatePath() : CString();
  CString rowText;
  if (row != 0) rowText.Format(u"%u", static_cast<unsigned>(row));
  const CString text = Machining::FillTextPlaceholders(LoadText(kTextTemplateRowError), {name, rowText});
  mvcShowWarning(GetBridgeResourceHandle(), text, nullptr, false);
}

CString mteMachiningTab::GetDecimalSeparator() const { return m_info.delimiter == 1 ? u"," : u"."; }

bool mteMachiningTab::TextEqualsValue(const CString& text, double number) const {
  const CString shown = mvuDecimalText::Point(mvuDecimalText::Display(text, GetDecimalSeparator(), 4));
  // Stays 0 when the scan reads no number, so a text without one equals 0 and differs from 1.5.
  double value = 0.0;
  swscanf(shown.GetString(), u"%lf", &value);
  // The tolerance absorbs binary rounding yet is far below the last of four decimals: 2.5 and
  // 2.5001 differ by 0.0001 and count as unequal.
  return std::fabs(value - number) < 1e-8;
}

void mteMachiningTab::InitOperationTypeTexts() {
  mtePageTexts::FillTexts(m_hLanguageResources, kMachiningOperationTypes, m_operationTypeTexts);
}
void mteMachiningTab::InitOperationTypeIds() {
  mtePageTexts::FillIds(m_hLanguageResources, kMachiningOperationTypes, m_operationTypeIds);
}
void mteMachiningTab::InitCostBasisTexts() { mtePageTexts::FillTexts(m_hLanguageResources, kMachiningCostBases, m_costBasisTexts); }
void mteMachiningTab::InitCostBasisIds() { mtePageTexts::FillIds(m_hLanguageResources, kMachiningCostBases, m_costBasisIds); }
void mteMachiningTab::InitKindTexts() { mtePageTexts::FillTexts(m_hLanguageResources, kKinds, m_kindTexts); }
void mteMachiningTab::InitKindIds() { mtePageTexts::FillIds(m_hLanguageResources, kKinds, m_kindIds); }
CString mteMachiningTab::LookupTextById(int id) const { return mtePageTexts::TextOf(m_operationTypeTexts, id); }
int mteMachiningTab::LookupIdByText(const CString& text) const { return mtePageTexts::IdOf(m_operationTypeIds, text); }
CString mteMachiningTab::LookupCostBasisText(int id) const { return mtePageTexts::TextOf(m_costBasisTexts, id); }
int mteMachiningTab::LookupCostBasisId(const CString& text) const { return mtePageTexts::IdOf(m_costBasisIds, text); }
CString mteMachiningTab::GetKindText(int id) const { return mtePageTexts::TextOf(m_kindTexts, id); }
int mteMachiningTab::LookupIdByName(const CString& text) const { return mtePageTexts::IdOf(m_kindIds, text); }

CString mteMachiningTab::GetCustomOperationFlagText(int flag) const { return LoadText(flag == 1 ? 4076 : 4077); }

BOOL mteMachiningTab::IsFlagSetText(const CString& text) const {
  return text.CompareNoCase(LoadText(4076).GetString()) == 0;
}

CString mteMachiningTab::GetOperationTypeUnitText(int operationType) const {
  return mtePageTexts::OperationTypeUnitText(operationType, true);
}

std::vector<std::pair<int32_t, CString>> mteMachiningTab::StockMaterialsOf(int classId) {
  if (!m_pTemplate) return {};
  return mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClassAndType(classId, kStockBodyKind));
}

void mteMachiningTab::FillMaterialClassCombo(mteFilterCombobox* pCombo) {
  if (!pCombo) return;
  mtePageTexts::FillClassCombo(*pCombo, m_hLanguageResources,
                               m_pTemplate ? mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClasses())
                                           : std::vector<std::pair<int32_t, CString>>());
  // With a single entry there is nothing to restore, so it is selected outright; from two entries
  // on the remembered choice is looked up again.
  if (pCombo->GetCount() < 2) pCombo->SetCurSel(0);
  else pCombo->SelectRememberedData();
}

void mteMachiningTab::FillMaterialCombo(int classId, mteFilterCombobox* pCombo) {
  if (pCombo) mtePageTexts::AppendMaterials(*pCombo, StockMaterialsOf(classId));
}

void mteMachiningTab::FillMaterialComboFor(mteFilterCombobox* pCombo, mteFilterCombobox* pClassCombo) {
  if (!pCombo) return;
  mtePageTexts::FillMaterialComboFor(*pCombo, pClassCombo, m_hLanguageResources,
                                     [this](int classId) { return StockMaterialsOf(classId); });
}

DWORD_PTR mteMachiningTab::GetComboSelectedData(mteFilterCombobox* pCombo) { return mtePageTexts::SelectedData(pCombo); }

bool mteMachiningTab::AcceptCustomMaterialName(mteGridBase& grid, ROWCOL row, const CString& name, bool ownName,
                                               mteFilterCombobox* materialFilter, int32_t bodyKind,
                                               bool keepsRowEdited) {
  constexpr UINT kTextCustomNameTaken = 4312;
  BOOL shown = FALSE;
  bool taken = false;
  // An own name, or a page without a template, skips the lookup and is accepted. When the guarded
  // lookup fails, it is unknown whether the name is taken, so it is refused, with no message from
  // here.
  if (!ownName && m_pTemplate && !RunGuarded(row, [&] {
        const auto materialId = static_cast<int32_t>(GetComboSelectedData(materialFilter));
        taken = m_pTemplate->CustomMaterialOfTypeExists(materialId, name, bodyKind);
      })) {
    grid.EndEditWithMessage(FALSE, &shown, 0);
    grid.SetCellAccepted(FALSE);
    return false;
  }
  if (!taken) return true;
  // The message depends on the page being active, but the refusal holds either way.
  grid.EndEditWithMessage(IsActive(), &shown, kTextCustomNameTaken);
  if (keepsRowEdited) grid.SetEditedRow(row);
  grid.SetCellAccepted(FALSE);
  return false;
}

void mteMachiningTab::AttachGridAndFilterBar(mteFiltersGrid& grid, UINT itemId, mteFilterBar& bar,
                                             const std::function<void()>& subscribe,
                                             const std::function<void()>& subscribeFilters) {
  // The window has to be attached before the calls below can work on it, and the handlers are
  // subscribed before settings and setup so that events raised there can reach them. Only an
  // attached grid joins m_grids, which keeps a plain pointer, so the grid has to outlive its use
  // through that list.
  if (grid.SubclassDlgItem(itemId, this)) {
    grid.Initialize();
    subscribe();
    grid.ApplyGridSettings();
    grid.SetupGrid();
    grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&grid);
  }
  // Grid and context are set before Create so the bar has them while its window is being made; its
  // filters are subscribed only once that window exists.
  bar.SetGrid(&grid);
  bar.SetContext(m_pTemplate, m_hLanguageResources);
  if (bar.Create(this)) {
    subscribeFilters();
    bar.ShowWindow(SW_SHOW);
  }
}

void mteMachiningTab::FillCustomClassFilter(mteFilterCombobox* combo, int32_t bodyKind, const CString& noFilterText) {
  if (!combo || !m_pTemplate) return;
  combo->ResetContent();
  combo->InsertString(0, noFilterText);
  // Data 0 marks the no-filter entry; FillCustomMaterialFilter takes 0 as no class chosen and
  // starts its walk over the classes at index 1.
  combo->SetItemData(0, 0);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // The texts listed, folded as the combo box compares them (as the material filter keeps them).
  m_listedClasses.Clear();
  m_listedClasses.Insert(noFilterText);
  for (const auto& [id, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesOfType(bodyKind))) {
    CString text = name;
    if (MaterialClassInterface* found = manager ? manager->FindClass(name) : nullptr) text = found->GetDisplayName();
    // Duplicates are judged by the shown text, not the id: if classes 4 and 9 both display as
    // Steel, only the one read first is listed.
    if (!m_listedClasses.Insert(text)) continue;
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  combo->SelectRememberedData();
}

void mteMachiningTab::FillCustomMaterialFilter(mteFilterCombobox* combo, mteFilterCombobox* classes, int32_t bodyKind,
                                               const CString& noFilterText) {
  if (!combo) return;
  combo->ResetContent();
  combo->InsertString(0, noFilterText);
  combo->SetItemData(0, 0);
  std::vector<int> classIds;
  // A chosen class narrows the list to itself; otherwise the classes in the box are all taken,
  // without the entry at index 0. A box holding no-filter, 4 and 9 gives {4, 9}, or {9} when 9 is
  // chosen.
  if (const auto classId = static_cast<int>(GetComboSelectedData(classes)); classId != 0) classIds.push_back(classId);
  else if (classes)
    for (int i = 1; i < classes->GetCount(); ++i) classIds.push_back(static_cast<int>(classes->GetItemData(i)));
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // The texts listed, folded as the combo box compares them: asking the box for each of thousands of
  // materials made the fill quadratic.
  m_listedMaterials.Clear();
  m_listedMaterials.Insert(noFilterText);
  auto add = [&](int32_t id, const CString& name) {
    CString text = name;
    if (MaterialInterface* found = manager ? manager->FindMaterialByName(name) : nullptr) text = found->GetLocalName();
    // The set is asked after the name is replaced, so two materials with one local name give one
    // entry, carrying the id added first.
    if (!m_listedMaterials.Insert(text)) return;
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  };
  if (m_pTemplate) {
    // Every class listed: one read of the kind's specifics, given out class by class in the list's order.
    auto all = classIds.size() > 1 ? m_pTemplate->GetSpecificsOfType(bodyKind) : nullptr;
    // A single class, or a null reader, goes to the reads per class below.
    if (all) {
      std::unordered_map<int32_t, std::vector<std::pair<int32_t, CString>>> byClass;
      while (auto row = all->GetNext()) byClass[std::get<0>(*row)].emplace_back(std::get<1>(*row), std::get<2>(*row));
      // Walking classIds rather than the map keeps the list's order, which decides whose id
      // survives among equal names: with {4, 9}, class 4's materials are added first even if class
      // 9's rows were read first. Rows of classes not in classIds are dropped.
      for (int classId : classIds)
        if (auto found = byClass.find(classId); found != byClass.end())
          for (const auto& [id, name] : found->second) add(id, name);
    } else {
      for (int classId : classIds)
        for (const auto& [id, name] :
             mtePageTexts::ReadIdNames(m_pTemplate->GetSpecificsOfClassAndType(classId, bodyKind)))
          add(id, name);
    }
  }
  combo->SelectRememberedData();
}

}  // namespace Weldment
