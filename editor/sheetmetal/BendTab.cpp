// The bend page: set-up, layout, loading, filters, the editability of key cells and the key choices of new
// cost rows.
#include "BendTab.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kBendTextNoFilter = 4078;
constexpr int kBendMethodRowHeight = 20;
constexpr std::pair<int32_t, UINT> kBendDistributions[] = {{1, 32995}, {0, 32996}};
constexpr std::pair<int32_t, UINT> kHemDistributions[] = {{1, 32997}, {0, 32998}};

}  // namespace

BOOL BendCostGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col == 5) return mteFiltersGrid::OnValidateCell(row, col);
  return mteBendsMainGrid::OnValidateCell(row, col);
}

IMPLEMENT_DYNAMIC(BendTab, mteCostingTab)

BendTab::BendTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources, copyAs, modify),
      m_bendMethodGrid(hLanguageResources, hLibraryResources),
      m_hemMethodGrid(hLanguageResources, hLibraryResources),
      m_isCopyAs(copyAs),
      m_isModify(modify) {}

BendTab::~BendTab() {
  SubscribeMainGrid(false);
  SubscribeMethodGrids(false);
}

std::optional<mrv::res::DialogLayout> BendTab::LoadLayout() const {
  return LayoutOrGridItems({kBendGridId, kHemGridId, kMainGridId}, 400, 260);
}

void BendTab::SubscribeMainGrid(bool on) {
  if (on == m_mainSubscribed) return;
  auto& c = m_mainGrid;
  auto apply = [on](auto& event, auto handler) {
    if (on)
      event += handler;
    else
      event -= handler;
  };
  apply(c.GeneralComboChanged, std::make_pair(this, &BendTab::FillClassChoices));
  apply(c.UserNameComboChanged, std::make_pair(this, &BendTab::FillMaterialChoices));
  apply(c.ThicknessComboChanged, std::make_pair(this, &BendTab::FillThicknessChoices));
  apply(c.OperationComboChanged, std::make_pair(this, &BendTab::FillOperationChoices));
  apply(c.CommandReceived, std::make_pair(this, &BendTab::OnMainGridCommand));
  apply(c.EndEditing, std::make_pair(this, &BendTab::OnMainCellEndEdit));
  if (!IsCopyPage()) {
    // The copy page writes nothing while the user edits its row.
    apply(c.ValidateCell, std::make_pair(this, &BendTab::ValidateMainCell));
    apply(c.RowChanged, std::make_pair(this, &BendTab::OnMainRowChanged));
    apply(c.RowRemoving, std::make_pair(this, &BendTab::OnMainRowDeleting));
    apply(c.RowsDeleted, std::make_pair(this, &BendTab::OnMainRowsDeleted));
    apply(c.UndoRequested, std::make_pair(this, &BendTab::OnUndo));
    apply(c.PasteBlockRequested, std::make_pair(this, &BendTab::OnCellBlockPasted));
    apply(c.PasteValueRequested, std::make_pair(this, &BendTab::OnValueBlockPasted));
    apply(c.CopyAsRequested, std::make_pair(this, &BendTab::OnCopyAsCommand));
    apply(c.ModifyRequested, std::make_pair(this, &BendTab::OnModifyCommand));
  }
  m_mainSubscribed = on;
}

void BendTab::SubscribeMethodGrids(bool on) {
  if (on == m_methodsSubscribed) return;
  auto apply = [on](auto& event, auto handler) {
    if (on)
      event += handler;
    else
      event -= handler;
  };
  auto& b = m_bendMethodGrid;
  auto& h = m_hemMethodGrid;
  apply(b.RowCommitted, std::make_pair(this, &BendTab::StoreBendMethodRow));
  apply(h.RowCommitted, std::make_pair(this, &BendTab::StoreHemMethodRow));
  apply(b.NameCommitted, std::make_pair(this, &BendTab::OnBendMethodNameChanged));
  apply(h.NameCommitted, std::make_pair(this, &BendTab::OnHemMethodNameChanged));
  apply(b.ValueCommitted, std::make_pair(this, &BendTab::OnBendSetupCostChanged));
  apply(h.ValueCommitted, std::make_pair(this, &BendTab::OnHemSetupCostChanged));
  apply(b.RowRemoving, std::make_pair(this, &BendTab::OnBendMethodRowDeleting));
  apply(h.RowRemoving, std::make_pair(this, &BendTab::OnHemMethodRowDeleting));
  apply(b.RowsDeleted, std::make_pair(this, &BendTab::OnMethodRowsDeleted));
  apply(h.RowsDeleted, std::make_pair(this, &BendTab::OnMethodRowsDeleted));
  apply(b.DefaultChosen, std::make_pair(this, &BendTab::OnDefaultBendChosen));
  apply(h.DefaultChosen, std::make_pair(this, &BendTab::OnDefaultHemChosen));
  apply(b.UndoRequested, std::make_pair(this, &BendTab::OnUndo));
  apply(h.UndoRequested, std::make_pair(this, &BendTab::OnUndo));
  apply(b.ValidateCell, std::make_pair(this, &BendTab::ValidateBendMethodCell));
  apply(h.ValidateCell, std::make_pair(this, &BendTab::ValidateHemMethodCell));
  apply(b.DistributionComboChanged, std::make_pair(this, &BendTab::FillBendDistributionChoices));
  apply(h.DistributionComboChanged, std::make_pair(this, &BendTab::FillHemDistributionChoices));
  apply(b.PasteStarted, std::make_pair(this, &BendTab::OnMethodPasteStarted));
  apply(h.PasteStarted, std::make_pair(this, &BendTab::OnMethodPasteStarted));
  apply(b.PasteFinished, std::make_pair(this, &BendTab::OnMethodPasteFinished));
  apply(h.PasteFinished, std::make_pair(this, &BendTab::OnMethodPasteFinished));
  apply(m_filterBar.FilterChanged, std::make_pair(this, &BendTab::OnFilterChanged));
  m_methodsSubscribed = on;
}

BOOL BendTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  auto fill = [this](const auto& entries, std::map<int32_t, CString>& texts, std::map<CString, int32_t>& ids) {
    texts.clear();
    ids.clear();
    for (const auto& [value, textId] : entries) {
      texts[value] = LoadText(textId);
      ids[texts[value]] = value;
    }
  };
  fill(kBendDistributions, m_bendDistributionTexts, m_bendDistributionIds);
  fill(kHemDistributions, m_hemDistributionTexts, m_hemDistributionIds);
  if (!m_mainGrid.SubclassDlgItem(kMainGridId, this)) return TRUE;
  m_mainGrid.Initialize();
  // The combos keep copies of the events taken in SetupGrid: subscribe first.
  SubscribeMainGrid(true);
  SubscribeMethodGrids(true);
  for (mteSheetMetalMethodGrid* grid : {static_cast<mteSheetMetalMethodGrid*>(&m_bendMethodGrid),
                                        static_cast<mteSheetMetalMethodGrid*>(&m_hemMethodGrid)}) {
    if (!grid->SubclassDlgItem(grid == &m_bendMethodGrid ? kBendGridId : kHemGridId, this)) continue;
    grid->Initialize();
    grid->ApplyGridSettings();
    grid->SetupGrid();
  }
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetupGrid();
  m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_grids.push_back(&m_mainGrid);
  m_grids.push_back(&m_bendMethodGrid);
  m_grids.push_back(&m_hemMethodGrid);
  m_filterBar.SetGrid(&m_mainGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) {
    m_filterBar.ShowWindow(SW_SHOW);
    CreateFilterCombos();
  }
  LayoutGrids();
  return TRUE;
}

void BendTab::CreateFilterCombos() {
  for (int id : {kClassFilter, kMaterialFilter, kOperationFilter, kThicknessFilter}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, mvcScaleX(80), mvcScaleX(21)),
                  &m_filterBar, 0);
    combo->SetFont(GetFont());
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

mteFilterCombobox* BendTab::GetFilter(int filterId) const {
  if (IsCopyPage()) return nullptr;
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

LRESULT BendTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      SubscribeMainGrid(false);
      SubscribeMethodGrids(false);
      break;
    case WM_SHOWWINDOW: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      if (wParam && m_pTemplate) {
        RebuildFilterLists(0);
      } else if (!wParam) {
        // Emptied while hidden; nothing is deleted (the rows go with flag 0).
        for (mteGridBase* grid : {static_cast<mteGridBase*>(&m_mainGrid), static_cast<mteGridBase*>(&m_bendMethodGrid),
                                  static_cast<mteGridBase*>(&m_hemMethodGrid)}) {
          if (!grid->m_hWnd) continue;
          ResetGrid(grid);
          grid->LockUpdate(FALSE);
        }
      }
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      LayoutGrids();
      return result;
    }
    default: break;
  }
  return mteCostingTab::WindowProc(message, wParam, lParam);
}

void BendTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int q = (client.Height() - 9) / 3;
  rect = CRect(client.left + 3, client.top + 3, client.left + (client.Width() - 6) / 2, client.top + 3 + q);
}

void BendTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int q = (client.Height() - 9) / 3;
  const int bar = mvcScaleX(m_filterBar.GetHeight());
  rect = CRect(client.left + 3, client.top + 6 + q + bar, client.right - 3, client.bottom - 3);
}

void BendTab::LayoutGrids() {
  if (!m_mainGrid.m_hWnd) return;
  CRect client, upper, lower;
  GetClientRect(&client);
  GetUpperGridRect(upper);
  GetLowerGridRect(lower);
  if (m_bendMethodGrid.m_hWnd && m_hemMethodGrid.m_hWnd) {
    const int w = upper.Width();
    m_bendMethodGrid.MoveWindow(upper.left, upper.top, w, upper.Height());
    m_hemMethodGrid.MoveWindow(client.right - 3 - w, upper.top, w, upper.Height());
    for (mteGridBase* grid : {static_cast<mteGridBase*>(&m_bendMethodGrid), static_cast<mteGridBase*>(&m_hemMethodGrid)}) {
      grid->FitColumnWidths();
      grid->StretchColumns();
    }
  }
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + 3, upper.bottom + 3, client.right - (client.left + 3), lower.top - upper.bottom - 3);
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

// --- Errors ---


void BendTab::ReloadAfterError() {
  // The copy page's one row is the user's choice, not the template's: it stays as it is.
  if (IsCopyPage()) return;
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] {
    FillBendMethodGrid();
    FillHemMethodGrid();
    FillMainGrid();
  });
}

// --- Loading ---

void BendTab::ReadSettings() {
  if (!m_pTemplate) return;
  mvcTemplateInfo info;
  m_pTemplate->GetTemplateInfo(info);
  ApplyGeneralSettings(info);
  m_units = info.units;
  m_separator = GetDecimalSeparator();
}

void BendTab::RebuildFilterLists(int reset) {
  if (!m_mainGrid.m_hWnd) return;
  Guarded(0, [&] {
    ReadSettings();
    m_mainGrid.ApplyGridSettings();
    m_mainGrid.SetAutoColumnWidths(TRUE);
    if (reset == 1)
      ResetFilterCombos({GetFilter(kClassFilter), GetFilter(kMaterialFilter), GetFilter(kThicknessFilter),
                         GetFilter(kOperationFilter)});
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter}) RefillFilterCombo(id);
    // The methods first: whether the cost entry row shows depends on them.
    for (mteGridBase* grid : {static_cast<mteGridBase*>(&m_bendMethodGrid), static_cast<mteGridBase*>(&m_hemMethodGrid)}) {
      if (!grid->m_hWnd) continue;
      grid->ApplyGridSettings();
      grid->SetAutoColumnWidths(TRUE);
    }
    FillBendMethodGrid();
    FillHemMethodGrid();
    FillMainGrid();
  });
  LayoutGrids();
}

void BendTab::FillGrids() {
  Guarded(0, [this] {
    ReadSettings();
    FillBendMethodGrid();
    FillHemMethodGrid();
    FillMainGrid();
  });
}

CString BendTab::GetBendDistributionText(int32_t value) const {
  auto it = m_bendDistributionTexts.find(value);
  return it == m_bendDistributionTexts.end() ? CString() : it->second;
}

CString BendTab::GetHemDistributionText(int32_t value) const {
  auto it = m_hemDistributionTexts.find(value);
  return it == m_hemDistributionTexts.end() ? CString() : it->second;
}

CString BendTab::FormatThickness(const CString& stored) const {
  if (m_units != 1) return stored;
  return FormatValue(std::atof(mvuDecimalText::Point(stored).ToUtf8().c_str()));
}


template <class Grid>
void BendTab::FillMethodGrid(Grid& g, int32_t type) {
  if (!g.m_hWnd || !m_pTemplate) return;
  g.ForgetCloseUp();
  std::set<int32_t> defaults;
  for (int32_t kind : {1, 8, 4})
    if (const int32_t id = m_pTemplate->GetDefaultOperation(kind)) defaults.insert(id);
  std::vector<mvcOperationInfo> methods;
  if (auto reader = m_pTemplate->GetOperations(type))
    while (auto method = reader->GetNext()) methods.push_back(*method);
  g.LockUpdate(TRUE);
  g.SetRowCount(g.GetFirstDataRow() - 1);
  for (const mvcOperationInfo& method : methods) {
    const ROWCOL row = g.GetRowCount() + 1;
    g.SetRowCount(row);
    g.SetRowHeight(row, row, mvcScaleX(kBendMethodRowHeight));
    g.SetCellDBId(row, 0, mteAttGridIdDB, method.id);
    g.SetRadioCell(row, 1, defaults.count(method.id) ? CString(u" ") : CString());
    g.SetEditCell(row, 2, method.name);
    CString cost;
    cost.Format(u"%.9f", method.setup_cost);
    g.SetNumberCell4(row, 3, cost);
    const CString distribution =
        type == kBendType ? GetBendDistributionText(method.setup_distribution) : GetHemDistributionText(method.setup_distribution);
    g.SetControlCell(row, 4, kSetupDistributionCmbId, distribution, FALSE);
  }
  g.AppendEntryRow();
  g.LockUpdate(FALSE);
  g.Redraw();
}

void BendTab::FillBendMethodGrid() { FillMethodGrid(m_bendMethodGrid, kBendType); }

void BendTab::FillHemMethodGrid() { FillMethodGrid(m_hemMethodGrid, kHemType); }

void BendTab::FillMainGrid() {
  if (!m_mainGrid.m_hWnd) return;
  m_typedCosts.clear();
  m_mainGrid.LockUpdate(TRUE);
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  m_costRows.clear();
  if (const int32_t operation = FilterData(kOperationFilter)) {
    AddMainGridRows(GetOperationType(operation));
  } else {
    AddMainGridRows(kBendType);
    AddMainGridRows(kHemType);
  }
  m_mainGrid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(FALSE);
  m_mainGrid.Redraw();
}

void BendTab::AddMainGridRows(int32_t types) {
  if (!m_pTemplate || types == 0) return;
  std::vector<OperationCostRow> rows;
  if (auto reader = m_pTemplate->GetOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                       FilterData(kThicknessFilter), FilterData(kOperationFilter), types))
    while (auto row = reader->GetNext()) rows.push_back(*row);
  std::map<CString, CString> classTexts, materialTexts;
  auto cached = [](std::map<CString, CString>& cache, const CString& name, CString (*lookup)(const CString&)) {
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, lookup(name)).first;
    return it->second;
  };
  for (const OperationCostRow& r : rows) {
    const mvcOperationCostKey& key = std::get<0>(r);
    const int32_t classId = std::get<1>(r);
    const CString classText = cached(classTexts, std::get<2>(r), &mteTabBase::GetMaterialClassDisplayName);
    const CString materialText = cached(materialTexts, std::get<3>(r), &mteTabBase::GetMaterialDisplayName);
    CString cost;
    if (std::get<6>(r) > 1e-8) cost.Format(u"%.9f", std::get<6>(r));
    if (m_units == 0) {
      m_mainGrid.AppendRowFromTexts(classText, materialText, std::get<4>(r), std::get<5>(r), cost);
    } else if (m_units == 1) {
      const double thickness = std::atof(mvuDecimalText::Point(std::get<4>(r)).ToUtf8().c_str());
      m_mainGrid.AppendRowFromValues(classText, materialText, thickness, std::get<5>(r), cost);
    } else {
      continue;
    }
    const ROWCOL row = m_mainGrid.GetRowCount();
    SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, classId);
    m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, classId);
    m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
    m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
    m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key.operation_id);
    m_costRows.push_back(r);
  }
}

// --- Filters ---

int32_t BendTab::FilterData(int filterId) const {
  mteFilterCombobox* combo = GetFilter(filterId);
  if (!combo || !::IsWindow(combo->m_hWnd)) return 0;
  return static_cast<int32_t>(GetComboSelectedData(combo));
}

int32_t BendTab::GetOperationType(int32_t operationId) {
  if (!m_pTemplate || operationId == 0) return 0;
  auto method = m_pTemplate->GetOperation(operationId);
  return method ? method->type : 0;
}

std::vector<int32_t> BendTab::OfferedTypes() {
  if (const int32_t operation = FilterData(kOperationFilter)) return {GetOperationType(operation)};
  return {kBendType, kHemType};
}

void BendTab::RefillFilterCombo(int filterId) {
  switch (filterId) {
    case kClassFilter: RefillClassFilter(); break;
    case kMaterialFilter: RefillMaterialFilter(); break;
    case kThicknessFilter: RefillThicknessFilter(); break;
    case kOperationFilter: RefillOperationFilter(); break;
    default: break;
  }
}

void BendTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilter(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  DWORD_PTR select = combo->GetRememberedData();
  if (const int32_t material = FilterData(kMaterialFilter))
    if (auto owner = m_pTemplate->GetMaterialClassOfMaterial(material)) select = static_cast<DWORD_PTR>(owner->first);
  mtePageTexts::FillClassCombo(*combo, m_hLanguageResources,
                               mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesWithCosts()));
  combo->SetRememberedData(select);
  combo->SelectRememberedData();
  if (select == 0) RefillMaterialFilter();
}

void BendTab::RefillMaterialFilter() {
  mteFilterCombobox* combo = GetFilter(kMaterialFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  FillMaterialFilterList(*combo, GetFilter(kClassFilter), FilterData(kClassFilter), *m_pTemplate,
                         LoadText(kBendTextNoFilter));
}

void BendTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = GetFilter(kThicknessFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->SetItemData(combo->InsertString(0, LoadText(kBendTextNoFilter).GetString()), 0);
  std::set<int32_t> added;
  auto add = [&](const CString& text, int32_t id) {
    if (!added.insert(id).second) return;
    const int index = combo->AddString(text.GetString());
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  };
  mteFilterCombobox* materials = GetFilter(kMaterialFilter);
  if (!materials || !materials->m_hWnd || materials->GetCurSel() < 0) {
    combo->SetCurSel(0);
    return;
  }
  const int32_t material = FilterData(kMaterialFilter);
  if (material == 0) {
    if (m_units == 0) {
      if (auto reader = m_pTemplate->GetGauges())
        while (auto gauge = reader->GetNext()) add(std::get<1>(*gauge), std::get<0>(*gauge));
    } else {
      if (auto reader = m_pTemplate->GetThicknesses())
        while (auto t = reader->GetNext()) add(FormatValue(std::get<1>(*t)), std::get<0>(*t));
    }
  } else {
    // One operation: its priced thicknesses; otherwise those of the bends, then those of the hems not yet
    // listed, each group ascending.
    const int32_t operation = FilterData(kOperationFilter);
    for (int32_t type : OfferedTypes()) {
      if (m_units == 0) {
        if (auto reader = m_pTemplate->GetOperationGauges(material, type, operation))
          while (auto gauge = reader->GetNext()) add(gauge->value, gauge->id);
      } else {
        if (auto reader = m_pTemplate->GetOperationThicknesses(material, type, operation))
          while (auto t = reader->GetNext()) add(FormatValue(t->value), t->id);
      }
    }
  }
  combo->SelectRememberedData();
}

void BendTab::RefillOperationFilter() {
  mteFilterCombobox* combo = GetFilter(kOperationFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->SetItemData(combo->InsertString(0, LoadText(kBendTextNoFilter).GetString()), 0);
  for (int32_t type : {kBendType, kHemType})
    if (auto reader = m_pTemplate->GetOperations(type))
      while (auto method = reader->GetNext()) {
        const int index = combo->AddString(method->name.GetString());
        if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(method->id));
      }
  combo->SelectRememberedData();
}

void BendTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilter(filterId);
  if (!combo || !combo->m_hWnd) return;
  const bool changed = combo->GetRememberedData() != combo->GetAppliedData();
  Guarded(0, [&] {
    switch (filterId) {
      case kClassFilter:
        if (!changed) return;
        if (mteFilterCombobox* materials = GetFilter(kMaterialFilter)) materials->SetRememberedData(0);
        RefillMaterialFilter();
        FillMainGrid();
        break;
      case kMaterialFilter:
        if (changed) {
          RefillClassFilter();
          if (mteFilterCombobox* thicknesses = GetFilter(kThicknessFilter)) thicknesses->SetRememberedData(0);
          RefillThicknessFilter();
          FillMainGrid();
        }
        ApplyFilters();
        break;
      case kThicknessFilter:
        if (changed) {
          FillBendMethodGrid();
          FillHemMethodGrid();
          FillMainGrid();
        }
        ApplyFilters();
        break;
      case kOperationFilter:
        if (changed) FillMainGrid();
        ApplyFilters();
        break;
      default: break;
    }
  });
}

// --- Editability ---

// Key parts a filter fixes cannot be edited; the others keep their combos, also on stored rows.
void BendTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0 || row > m_mainGrid.GetRowCount()) return;
  const int32_t filters[4] = {FilterData(kClassFilter), FilterData(kMaterialFilter), FilterData(kThicknessFilter),
                              FilterData(kOperationFilter)};
  const WORD controls[4] = {kMaterialGeneralCmbId, kMaterialUserNameCmbId, kThicknessCmbId, kBendCmbId};
  int mask = 0;
  for (ROWCOL col = 1; col <= 4; ++col) {
    if (filters[col - 1] != 0) {
      m_mainGrid.MakeCellStatic(row, col);
      mask |= 8 >> (col - 1);
    } else {
      m_mainGrid.SetCellControl(row, col, controls[col - 1]);
    }
  }
  m_mainGrid.ResetRowTextColors(mask, row);
}

void BendTab::UpdateAllRowsEditability() {
  if (!m_mainGrid.m_hWnd) return;
  const ROWCOL last = m_mainGrid.GetRowCount();
  const BOOL previous = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < last; ++row) UpdateRowEditability(row);
  m_mainGrid.LockUpdate(previous);
}

bool BendTab::MethodGridHasRows(mteSheetMetalMethodGrid& grid) const {
  return grid.m_hWnd && grid.GetRowCount() > grid.GetFirstDataRow();
}

void BendTab::ApplyFilters() {
  if (IsCopyPage() || !m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const int32_t classId = FilterData(kClassFilter);
  const int32_t materialId = FilterData(kMaterialFilter);
  const int32_t thicknessId = FilterData(kThicknessFilter);
  const int32_t operationId = FilterData(kOperationFilter);
  const ROWCOL entry = m_mainGrid.GetRowCount();
  const bool hasMethods = MethodGridHasRows(m_bendMethodGrid) || MethodGridHasRows(m_hemMethodGrid);
  // The first row of the unpriced combinations answers: the store's yes-or-no question joins every material
  // cost to every combination and is slow on large templates.
  bool free = false;
  if (hasMethods && m_pTemplate)
    for (int32_t type : OfferedTypes()) {
      if (auto reader = m_pTemplate->GetMissingOperationCosts(classId, materialId, thicknessId, operationId, type))
        free = reader->GetNext() != nullptr;
      if (free) break;
    }
  if (!free) {
    m_mainGrid.HideRows(entry, entry, TRUE);
    return;
  }
  m_mainGrid.HideRows(entry, entry, FALSE);
  int mask = 0;
  if (classId == 0) mask |= 8;
  if (materialId == 0) mask |= 4;
  if (thicknessId == 0) mask |= 2;
  if (operationId == 0) mask |= 1;
  m_mainGrid.ResetEntryRowKeys(mask);
  if (mask & 8) {
    // The class placeholder reads as a hint, as on a fresh entry row.
    CGXStyle hint;
    hint.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
    m_mainGrid.SetStyleRange(CGXRange(entry, 1), hint, gxOverride);
  }
  m_mainGrid.CopyFiltersToEntryRow({{1, GetFilter(kClassFilter)},
                                    {2, GetFilter(kMaterialFilter)},
                                    {3, GetFilter(kThicknessFilter)},
                                    {4, GetFilter(kOperationFilter)}});
}

// --- Key cells ---

int BendTab::GetChangedKeyParts(ROWCOL row) const {
  if (row == m_mainGrid.GetRowCount()) return 7;
  const std::optional<mvcOperationCostKey> key = CostRowStoredKey(m_mainGrid, row);
  if (!key) return 0;
  int mask = 0;
  if (CostCellId(m_mainGrid, row, 2) != key->material_id) mask |= 1;
  if (CostCellId(m_mainGrid, row, 3) != key->thickness_id) mask |= 2;
  if (CostCellId(m_mainGrid, row, 4) != key->operation_id) mask |= 4;
  return mask;
}

void BendTab::RestoreKeyCell(ROWCOL row, ROWCOL col) {
  const std::optional<mvcOperationCostKey> key = CostRowStoredKey(m_mainGrid, row);
  if (!key || !m_pTemplate || col < 1 || col > 4) return;
  const int32_t classId = CostRowStoredClassId(m_mainGrid, row);
  Guarded(row, [&] {
    auto reader = m_pTemplate->GetOperationCostTable(classId, key->material_id, key->thickness_id, key->operation_id,
                                                     GetOperationType(key->operation_id));
    if (!reader) return;
    auto stored = reader->GetNext();
    if (!stored) return;
    const OperationCostRow& r = *stored;
    auto put = [&](ROWCOL c) {
      switch (c) {
        case 1:
          m_mainGrid.SetControlCell(row, 1, kMaterialGeneralCmbId, std::get<2>(r), FALSE);
          m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(r));
          break;
        case 2:
          m_mainGrid.SetControlCell(row, 2, kMaterialUserNameCmbId, std::get<3>(r), FALSE);
          m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key->material_id);
          break;
        case 3:
          m_mainGrid.SetControlCell(row, 3, kThicknessCmbId, FormatThickness(std::get<4>(r)), FALSE);
          m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key->thickness_id);
          break;
        default:
          m_mainGrid.SetControlCell(row, 4, kBendCmbId, std::get<5>(r), FALSE);
          m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key->operation_id);
          break;
      }
    };
    put(col);
    if (col == 2) put(1);
    UpdateRowEditability(row);
  });
}

void BendTab::ResetEntryRowColumn(ROWCOL col) {
  if (col < 1 || col > 4) return;
  m_mainGrid.ResetEntryRowKeys(8 >> (col - 1));
}

bool BendTab::RowCostExists(ROWCOL row) {
  if (row == m_mainGrid.GetRowCount() || !m_pTemplate) return false;
  return m_pTemplate->OperationCostByIdsExists(CostCellId(m_mainGrid, row, 2), CostCellId(m_mainGrid, row, 3),
                                                CostCellId(m_mainGrid, row, 4));
}

bool BendTab::IsMaterialOfClass(ROWCOL row) {
  const int32_t classId = CostCellId(m_mainGrid, row, 1);
  const int32_t materialId = CostCellId(m_mainGrid, row, 2);
  if (classId <= 0 || materialId <= 0 || !m_pTemplate) return false;
  for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(classId)))
    if (m.first == materialId) return true;
  return false;
}

bool BendTab::IsMainRowComplete(ROWCOL row) {
  bool ofClass = false;
  // Asked from the grid's edit handlers: a template error is shown here and the row counts as incomplete.
  Guarded(row, [&] { ofClass = IsMaterialOfClass(row); });
  if (!ofClass) return false;
  const bool entry = row == m_mainGrid.GetRowCount();
  if (entry) {
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  if (CostCellId(m_mainGrid, row, 3) <= 0 || CostCellId(m_mainGrid, row, 4) <= 0) return false;
  if (mvuTrimmed(m_mainGrid.GetCellText(row, 5)).IsEmpty()) return false;
  if (entry)
    for (size_t bit = 2; bit <= 4; ++bit) m_mainGrid.MarkColumnFilled(bit);
  return true;
}

// --- Cost grid: choice lists ---

void BendTab::FillClassChoices(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  Guarded(0, [&] {
    if (!m_pTemplate) return;
    std::set<int32_t> open;
    for (int32_t type : OfferedTypes())
      if (auto reader = m_pTemplate->GetMissingOperationCosts(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                              FilterData(kThicknessFilter),
                                                              FilterData(kOperationFilter), type))
        while (auto row = reader->GetNext()) open.insert(std::get<1>(*row));
    std::set<CString> listed;
    for (const IdNamePair& c : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesWithCosts())) {
      if (!open.count(c.first)) continue;
      const CString text = GetMaterialClassDisplayName(c.second);
      if (!listed.insert(text).second) continue;
      const int index = pCombo->AddString(text);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(c.first));
    }
  });
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void BendTab::FillMaterialChoices(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  if (pClassCombo && m_pTemplate && CostCellHasId(m_mainGrid, row, 1)) {
    Guarded(row, [&] {
      std::vector<int32_t> classIds;
      const int32_t classId = CostCellId(m_mainGrid, row, 1);
      if (classId > 0) {
        classIds.push_back(classId);
      } else if (pClassCombo->m_hWnd) {
        for (int i = 1; i < pClassCombo->GetCount(); ++i)
          classIds.push_back(static_cast<int32_t>(pClassCombo->GetItemData(i)));
      }
      std::set<CString> listed;
      for (int32_t cls : classIds) {
        // One read of the open combinations of the class instead of one question per material.
        std::set<int32_t> open;
        for (int32_t type : OfferedTypes())
          if (auto reader = m_pTemplate->GetMissingOperationCosts(cls, 0, FilterData(kThicknessFilter),
                                                                  FilterData(kOperationFilter), type))
            while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).material_id);
        for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsWithCostsOfClass(cls))) {
          if (!open.count(m.first)) continue;
          const CString text = GetMaterialDisplayName(m.second);
          if (!listed.insert(text).second) continue;
          const int index = pCombo->AddString(text);
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(m.first));
        }
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void BendTab::FillThicknessChoices(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  if (m_pTemplate && CostCellId(m_mainGrid, row, 1) > 0 && CostCellId(m_mainGrid, row, 2) > 0) {
    Guarded(row, [&] {
      const int32_t material = CostCellId(m_mainGrid, row, 2);
      std::set<int32_t> open;
      for (int32_t type : OfferedTypes())
        if (auto reader = m_pTemplate->GetMissingOperationCosts(CostCellId(m_mainGrid, row, 1), material, 0,
                                                                FilterData(kOperationFilter), type))
          while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).thickness_id);
      std::set<CString> listed;
      auto add = [&](const CString& text, int32_t id) {
        if (!open.count(id) || !listed.insert(text).second) return;
        const int index = pCombo->AddString(text);
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
      };
      if (m_units == 0) {
        if (auto reader = m_pTemplate->GetMaterialGauges(material))
          while (auto gauge = reader->GetNext()) add(gauge->value, gauge->id);
      } else {
        if (auto reader = m_pTemplate->GetMaterialThicknesses(material))
          while (auto t = reader->GetNext()) add(FormatValue(t->value), t->id);
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// Every bend, then every hem, that the row's class, material and thickness leave unpriced; the operation
// filter does not restrict this list.
void BendTab::FillOperationChoices(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const ROWCOL row = pCombo->GetRow();
  StartKeyChoiceList(pCombo);
  if (m_pTemplate && CostCellId(m_mainGrid, row, 1) > 0 && CostCellId(m_mainGrid, row, 2) > 0 &&
      CostCellId(m_mainGrid, row, 3) > 0) {
    Guarded(row, [&] {
      for (int32_t type : {kBendType, kHemType}) {
        std::set<int32_t> open;
        if (auto reader = m_pTemplate->GetMissingOperationCosts(CostCellId(m_mainGrid, row, 1), CostCellId(m_mainGrid, row, 2),
                                                                CostCellId(m_mainGrid, row, 3), 0, type))
          while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).operation_id);
        if (auto reader = m_pTemplate->GetOperations(type))
          while (auto method = reader->GetNext()) {
            if (!open.count(method->id)) continue;
            const int index = pCombo->AddString(method->name);
            if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(method->id));
          }
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

}  // namespace Weldment::SheetMetal
