// The punch page of a sheet-metal template.
#include "PunchTab.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "SheetMetalCostRows.h"
#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "SheetMetalThicknessEntries.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteNumberText.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kTextCostMissing = 4109;
constexpr UINT kTextNotANumber = 4099;
constexpr UINT kTextNameEmpty = 4101;
constexpr UINT kTextCostTooSmall = 4105;
constexpr UINT kTextToolExists = 4313;
constexpr UINT kTextEntryHint = 4097;
constexpr UINT kTextNoFilter = 4078;
// Distribution texts by value.
constexpr std::pair<int32_t, UINT> kDistributions[] = {{0, 4031}, {1, 4032}, {2, 4033}};
// A cost must lie above this.
constexpr double kSmallestCost = 0.0001;
constexpr int kEntryRowHeight = 20;

}  // namespace

BOOL PunchCostGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col == 5) return mteFiltersGrid::OnValidateCell(row, col);
  return mteFormingMainGrid::OnValidateCell(row, col);
}

BOOL PunchToolGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col != 2) return mteFormingOperationGrid::OnValidateCell(row, col);
  if (!mteOperationGrid::OnValidateCell(row, col)) return FALSE;
  if (row >= 1 && !m_closeUp) SetEditedRow(row);
  return TRUE;
}

IMPLEMENT_DYNAMIC(PunchTab, mteCostingTab)

PunchTab::PunchTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources),
      m_toolGrid(hLanguageResources, hLibraryResources) {}

PunchTab::~PunchTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> PunchTab::LoadLayout() const {
  return LayoutOrGridItems({kToolGridId, kCostGridId}, 400, 260);
}

void PunchTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& c = m_mainGrid;
  auto& t = m_toolGrid;
  if (on) {
    c.GeneralComboChanged += std::make_pair(this, &PunchTab::FillClassList);
    c.UserNameComboChanged += std::make_pair(this, &PunchTab::FillMaterialList);
    c.ThicknessComboChanged += std::make_pair(this, &PunchTab::FillThicknessList);
    c.OperationComboChanged += std::make_pair(this, &PunchTab::FillToolList);
    c.CommandReceived += std::make_pair(this, &PunchTab::OnGridCommand);
    c.RowRemoving += std::make_pair(this, &PunchTab::OnCostRowRemoved);
    c.RowChanged += std::make_pair(this, &PunchTab::OnCostRowChanged);
    c.UndoRequested += std::make_pair(this, &PunchTab::OnUndo);
    c.ValidateCell += std::make_pair(this, &PunchTab::OnValidateCostCell);
    c.EndEditing += std::make_pair(this, &PunchTab::OnEndEditing);
    c.PasteBlockRequested += std::make_pair(this, &PunchTab::OnPasteCsv);
    c.PasteValueRequested += std::make_pair(this, &PunchTab::OnPasteText);
    c.RowsDeleted += std::make_pair(this, &PunchTab::OnCostRowsDeleted);
    t.DistributionComboChanged += std::make_pair(this, &PunchTab::FillDistributionList);
    t.RowChanged += std::make_pair(this, &PunchTab::StoreToolRow);
    t.RowRemoving += std::make_pair(this, &PunchTab::OnToolRowRemoved);
    t.RowsDeleted += std::make_pair(this, &PunchTab::OnToolRowsDeleted);
    t.UndoRequested += std::make_pair(this, &PunchTab::OnUndo);
    t.ValidateCell += std::make_pair(this, &PunchTab::OnValidateToolCell);
    m_filterBar.FilterChanged += std::make_pair(this, &PunchTab::OnFilterChanged);
  } else {
    c.GeneralComboChanged -= std::make_pair(this, &PunchTab::FillClassList);
    c.UserNameComboChanged -= std::make_pair(this, &PunchTab::FillMaterialList);
    c.ThicknessComboChanged -= std::make_pair(this, &PunchTab::FillThicknessList);
    c.OperationComboChanged -= std::make_pair(this, &PunchTab::FillToolList);
    c.CommandReceived -= std::make_pair(this, &PunchTab::OnGridCommand);
    c.RowRemoving -= std::make_pair(this, &PunchTab::OnCostRowRemoved);
    c.RowChanged -= std::make_pair(this, &PunchTab::OnCostRowChanged);
    c.UndoRequested -= std::make_pair(this, &PunchTab::OnUndo);
    c.ValidateCell -= std::make_pair(this, &PunchTab::OnValidateCostCell);
    c.EndEditing -= std::make_pair(this, &PunchTab::OnEndEditing);
    c.PasteBlockRequested -= std::make_pair(this, &PunchTab::OnPasteCsv);
    c.PasteValueRequested -= std::make_pair(this, &PunchTab::OnPasteText);
    c.RowsDeleted -= std::make_pair(this, &PunchTab::OnCostRowsDeleted);
    t.DistributionComboChanged -= std::make_pair(this, &PunchTab::FillDistributionList);
    t.RowChanged -= std::make_pair(this, &PunchTab::StoreToolRow);
    t.RowRemoving -= std::make_pair(this, &PunchTab::OnToolRowRemoved);
    t.RowsDeleted -= std::make_pair(this, &PunchTab::OnToolRowsDeleted);
    t.UndoRequested -= std::make_pair(this, &PunchTab::OnUndo);
    t.ValidateCell -= std::make_pair(this, &PunchTab::OnValidateToolCell);
    m_filterBar.FilterChanged -= std::make_pair(this, &PunchTab::OnFilterChanged);
  }
  m_subscribed = on;
}

BOOL PunchTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  m_distributionTexts.clear();
  m_distributionValues.clear();
  for (const auto& [value, textId] : kDistributions) {
    const CString text = LoadText(textId);
    m_distributionTexts[value] = text;
    m_distributionValues[text] = value;
  }
  if (!m_mainGrid.SubclassDlgItem(kCostGridId, this)) return TRUE;
  m_mainGrid.Initialize();
  // The combos keep copies of the events taken in SetupGrid: subscribe first.
  Subscribe(true);
  m_filterBar.SetGrid(&m_mainGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) {
    m_filterBar.ShowWindow(SW_SHOW);
    CreateFilters();
  }
  if (!m_toolGrid.SubclassDlgItem(kToolGridId, this)) return TRUE;
  m_toolGrid.Initialize();
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetupGrid();
  m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_toolGrid.ApplyGridSettings();
  m_toolGrid.SetupGrid();
  m_grids.push_back(&m_mainGrid);
  m_grids.push_back(&m_toolGrid);
  return TRUE;
}

void PunchTab::CreateFilters() {
  for (int id : {kClassFilter, kMaterialFilter, kToolFilter, kThicknessFilter}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, mvcScaleX(80), mvcScaleX(21)),
                  &m_filterBar, 0);
    combo->SetFont(GetFont());
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

mteFilterCombobox* PunchTab::GetFilter(int filterId) const {
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

LRESULT PunchTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: Subscribe(false); break;
    case WM_SHOWWINDOW: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      if (wParam && m_pTemplate) {
        RebuildFilterLists(0);
      } else if (!wParam) {
        // Emptied while hidden; nothing is deleted (the rows go with flag 0).
        for (mteGridBase* grid : {static_cast<mteGridBase*>(&m_mainGrid), static_cast<mteGridBase*>(&m_toolGrid)}) {
          if (!grid->m_hWnd) continue;
          ResetGrid(grid);
          grid->LockUpdate(FALSE);
        }
      }
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    default: break;
  }
  return mteCostingTab::WindowProc(message, wParam, lParam);
}

// The tool grid takes the upper third, the filter bar and the cost grid the rest.
void PunchTab::Layout() {
  if (!m_mainGrid.m_hWnd || !m_toolGrid.m_hWnd) return;
  CRect upper, lower;
  GetUpperGridRect(upper);
  GetLowerGridRect(lower);
  m_toolGrid.MoveWindow(upper.left, upper.top, upper.Width(), upper.Height());
  m_toolGrid.FitColumnWidths();
  m_toolGrid.StretchColumns();
  if (m_filterBar.m_hWnd) {
    CRect client;
    GetClientRect(&client);
    m_filterBar.MoveWindow(client.left + 3, upper.bottom + 3, client.Width() - 3, lower.top - upper.bottom - 3);
  }
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

void PunchTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  rect = CRect(client.left + 3, client.top + 3, client.right - 3, (h - 9) / 3 + client.top + 3);
}

void PunchTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  const int bar = mvcScaleX(m_filterBar.GetHeight());
  rect = CRect(client.left + 3, (h - 9) / 3 + bar + client.top + 6, client.right - 3, client.bottom - 3);
}

// --- Errors ---

template <class Edit>
void PunchTab::Guarded(ROWCOL row, Edit edit) {
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(edit);
  if (!failure) return;
  CString where = GetTitle();
  if (row != 0) where.AppendFormat(u", %u", static_cast<unsigned>(row));
  ShowTemplateError(this, m_hLanguageResources, m_pTemplate, where, *failure);
  ReloadAfterError();
}

void PunchTab::ReloadAfterError() {
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] {
    FillToolGrid();
    FillMainGrid();
  });
}

// --- Loading ---

void PunchTab::ReadSettings() {
  if (!m_pTemplate) return;
  mvcTemplateInfo info;
  m_pTemplate->GetTemplateInfo(info);
  ApplyGeneralSettings(info);
  m_units = info.units;
  m_separator = GetDecimalSeparator();
}

void PunchTab::RebuildFilterLists(int reset) {
  if (!m_mainGrid.m_hWnd || !m_toolGrid.m_hWnd) return;
  Guarded(0, [&] {
    ReadSettings();
    m_mainGrid.ApplyGridSettings();
    m_mainGrid.SetAutoColumnWidths(TRUE);
    if (reset == 1)
      ResetFilterCombos({GetFilter(kClassFilter), GetFilter(kMaterialFilter), GetFilter(kThicknessFilter),
                         GetFilter(kToolFilter)});
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kToolFilter}) RefillFilter(id);
    // The tools first: whether the cost entry row shows depends on them.
    m_toolGrid.ApplyGridSettings();
    m_toolGrid.SetAutoColumnWidths(TRUE);
    FillToolGrid();
    FillMainGrid();
  });
  Layout();
}

void PunchTab::FillGrids() {
  Guarded(0, [this] {
    ReadSettings();
    if (m_toolGrid.m_hWnd) FillToolGrid();
    if (m_mainGrid.m_hWnd) FillMainGrid();
  });
}

CString PunchTab::FormatNumber(double value) const {
  if (value <= 1e-8) return CString();
  CString text;
  text.Format(u"%.9f", value);
  return mvuDecimalText::Display(text, m_separator, 4);
}

CString PunchTab::FormatThickness(const CString& storedValue) const {
  if (m_units == 0) return storedValue;
  return FormatNumber(std::atof(mvuDecimalText::Point(storedValue).ToUtf8().c_str()));
}

CString PunchTab::DistributionText(int32_t value) const {
  auto it = m_distributionTexts.find(value);
  return it == m_distributionTexts.end() ? CString() : it->second;
}

void PunchTab::FillToolGrid() {
  if (!m_toolGrid.m_hWnd) return;
  std::vector<mvcOperationInfo> tools;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetOperations(kPunchType))
      while (auto tool = reader->GetNext()) tools.push_back(*tool);
  m_loadedTools.clear();
  m_toolGrid.LockUpdate(TRUE);
  m_toolGrid.SetRowCount(m_toolGrid.GetFirstDataRow() - 1);
  for (const mvcOperationInfo& tool : tools) {
    const ROWCOL row = m_toolGrid.GetRowCount() + 1;
    m_toolGrid.SetRowCount(row);
    m_toolGrid.SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
    m_toolGrid.SetRowNumber(row);
    m_toolGrid.SetEditCell(row, 1, tool.name);
    CString cost;
    cost.Format(u"%.9f", tool.setup_cost);
    m_toolGrid.SetNumberCell4(row, 2, cost);
    m_toolGrid.SetControlCell(row, 3, kSetupDistributionCmbId, DistributionText(tool.setup_distribution), FALSE);
    m_toolGrid.SetCellDBId(row, 0, mteAttGridIdDB, tool.id);
    m_loadedTools[tool.id] = tool;
  }
  m_toolGrid.AppendEntryRow();
  m_toolGrid.LockUpdate(FALSE);
  m_toolGrid.Redraw();
}

void PunchTab::FillMainGrid() {
  if (!m_mainGrid.m_hWnd) return;
  m_typedCosts.clear();
  m_mainGrid.LockUpdate(TRUE);
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  LoadCostRows();
  m_mainGrid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(FALSE);
  m_mainGrid.Redraw();
}

void PunchTab::LoadCostRows() {
  m_loadedCosts.clear();
  if (!m_pTemplate) return;
  std::vector<OperationCostRow> rows;
  if (auto reader = m_pTemplate->GetOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                       FilterData(kThicknessFilter), FilterData(kToolFilter),
                                                       kPunchType))
    while (auto row = reader->GetNext()) rows.push_back(*row);
  // Class display names are looked up once per class, not once per row.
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
    m_mainGrid.AddFormingCostRow(classText, materialText, FormatThickness(std::get<4>(r)), std::get<5>(r), cost);
    const ROWCOL row = m_mainGrid.GetRowCount();
    SetCellOperationCostKey(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, classId);
    m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, classId);
    m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
    m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
    m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key.operation_id);
    m_loadedCosts[KeyOf(key)] = LoadedCost{std::get<6>(r), std::get<7>(r), std::get<9>(r)};
  }
}

// --- Filters ---

int32_t PunchTab::FilterData(int filterId) const {
  mteFilterCombobox* combo = GetFilter(filterId);
  if (!combo || !::IsWindow(combo->m_hWnd)) return 0;
  return static_cast<int32_t>(GetComboSelectedData(combo));
}

void PunchTab::RefillFilter(int filterId) {
  switch (filterId) {
    case kClassFilter: RefillClassFilter(); break;
    case kMaterialFilter: RefillMaterialFilter(); break;
    case kThicknessFilter: RefillThicknessFilter(); break;
    case kToolFilter: RefillToolFilter(); break;
    default: break;
  }
}

void PunchTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilter(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  DWORD_PTR select = combo->GetRememberedData();
  if (const int32_t material = FilterData(kMaterialFilter))
    if (auto owner = m_pTemplate->GetMaterialClassOfMaterial(material)) select = static_cast<DWORD_PTR>(owner->first);
  std::vector<IdNamePair> classes = mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesWithCosts());
  mtePageTexts::FillClassCombo(*combo, m_hLanguageResources, classes);
  combo->SetRememberedData(select);
  combo->SelectRememberedData();
  if (select == 0) RefillToolFilter();
}

void PunchTab::RefillMaterialFilter() {
  mteFilterCombobox* combo = GetFilter(kMaterialFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  FillMaterialFilterList(*combo, GetFilter(kClassFilter), FilterData(kClassFilter), *m_pTemplate,
                         LoadText(kTextNoFilter));
}

void PunchTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = GetFilter(kThicknessFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->SetItemData(combo->InsertString(0, LoadText(kTextNoFilter).GetString()), 0);
  AppendThicknessEntries(*combo, *m_pTemplate, m_units == 0, [this](double value) { return FormatNumber(value); });
  combo->SelectRememberedData();
}

void PunchTab::RefillToolFilter() {
  mteFilterCombobox* combo = GetFilter(kToolFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->SetItemData(combo->InsertString(0, LoadText(kTextNoFilter).GetString()), 0);
  if (auto reader = m_pTemplate->GetOperations(kPunchType))
    while (auto tool = reader->GetNext()) {
      const int index = combo->AddString(tool->name.GetString());
      if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(tool->id));
    }
  combo->SelectRememberedData();
}

void PunchTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilter(filterId);
  if (!combo) return;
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
          FillMainGrid();
        }
        ApplyFilters();
        break;
      case kThicknessFilter:
      case kToolFilter:
        if (changed) FillMainGrid();
        ApplyFilters();
        break;
      default: break;
    }
  });
}

// --- Editability ---

bool PunchTab::HasRowId(ROWCOL row, ROWCOL col) const {
  int id = 0;
  return m_mainGrid.GetCellDBId(row, col, id) != FALSE;
}

int32_t PunchTab::RowId(ROWCOL row, ROWCOL col) const {
  int id = 0;
  m_mainGrid.GetCellDBId(row, col, id);
  return id;
}

// The first row of the open combinations answers; the store's yes-or-no question joins every material cost
// row to every combination and takes seconds on a template of a few thousand costs.
bool PunchTab::IsOpen(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t toolId) {
  if (!m_pTemplate) return false;
  auto reader = m_pTemplate->GetMissingOperationCosts(classId, materialId, thicknessId, toolId, kPunchType);
  return reader && reader->GetNext() != nullptr;
}

bool PunchTab::CanChooseMaterial(ROWCOL row) {
  if (!HasRowId(row, 1)) return false;
  auto pick = [&](int filter, ROWCOL col) { return FilterData(filter) ? FilterData(filter) : RowId(row, col); };
  return IsOpen(RowId(row, 1), pick(kMaterialFilter, 2), pick(kThicknessFilter, 3), pick(kToolFilter, 4));
}

bool PunchTab::CanChooseThickness(ROWCOL row) {
  if (!HasRowId(row, 1) || !HasRowId(row, 2)) return false;
  auto pick = [&](int filter, ROWCOL col) { return FilterData(filter) ? FilterData(filter) : RowId(row, col); };
  return IsOpen(RowId(row, 1), RowId(row, 2), pick(kThicknessFilter, 3), pick(kToolFilter, 4));
}

bool PunchTab::CanChooseTool(ROWCOL row) {
  if (!HasRowId(row, 1) || !HasRowId(row, 2) || !HasRowId(row, 3)) return false;
  const int32_t tool = FilterData(kToolFilter) ? FilterData(kToolFilter) : RowId(row, 4);
  return IsOpen(RowId(row, 1), RowId(row, 2), RowId(row, 3), tool);
}

void PunchTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  for (ROWCOL col = 1; col <= 4; ++col)
    if (!HasRowId(row, col)) return;
  // A stored row keeps its key: only its cost is edited.
  if (GetCostRowKey(row)) {
    for (ROWCOL col = 1; col <= 4; ++col) m_mainGrid.MakeCellStatic(row, col);
    m_mainGrid.ResetRowTextColors(8 | 4 | 2 | 1, row);
    return;
  }
  auto effective = [&](int filter, ROWCOL col) { return FilterData(filter) ? FilterData(filter) : RowId(row, col); };
  int mask = 0;
  if (effective(kClassFilter, 1) == 0 &&
      IsOpen(0, effective(kMaterialFilter, 2), effective(kThicknessFilter, 3), effective(kToolFilter, 4)))
    m_mainGrid.SetCellControl(row, 1, kMaterialGeneralCmbId);
  else {
    m_mainGrid.MakeCellStatic(row, 1);
    mask |= 8;
  }
  if (effective(kMaterialFilter, 2) == 0 && CanChooseMaterial(row))
    m_mainGrid.SetCellControl(row, 2, kMaterialUserNameCmbId);
  else {
    m_mainGrid.MakeCellStatic(row, 2);
    mask |= 4;
  }
  if (effective(kThicknessFilter, 3) == 0 && CanChooseThickness(row))
    m_mainGrid.SetCellControl(row, 3, kThicknessCmbId);
  else {
    m_mainGrid.MakeCellStatic(row, 3);
    mask |= 2;
  }
  if (effective(kToolFilter, 4) == 0 && CanChooseTool(row))
    m_mainGrid.SetCellControl(row, 4, kPunchCmbId);
  else {
    m_mainGrid.MakeCellStatic(row, 4);
    mask |= 1;
  }
  m_mainGrid.ResetRowTextColors(mask, row);
}

void PunchTab::UpdateAllRowsEditability() {
  if (!m_mainGrid.m_hWnd) return;
  const ROWCOL last = m_mainGrid.GetRowCount();
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < last; ++row) UpdateRowEditability(row);
}

void PunchTab::ApplyFilters() {
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const int32_t filters[4] = {FilterData(kClassFilter), FilterData(kMaterialFilter), FilterData(kThicknessFilter),
                              FilterData(kToolFilter)};
  const ROWCOL entry = m_mainGrid.GetRowCount();
  const bool hasTools = !m_loadedTools.empty();
  if (hasTools && IsOpen(filters[0], filters[1], filters[2], filters[3])) {
    m_mainGrid.HideRows(entry, entry, FALSE);
    int mask = 0;
    for (int i = 0; i < 4; ++i)
      if (filters[i] == 0) mask |= 8 >> i;
    m_mainGrid.ResetFormingEntryRow(mask);
    if (mask & 8) {
      // The class placeholder reads as a hint, as on a fresh entry row.
      CGXStyle hint;
      hint.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
      m_mainGrid.SetStyleRange(CGXRange(entry, 1), hint, gxOverride);
    }
    m_mainGrid.CopyFiltersToEntryRow({{1, GetFilter(kClassFilter)},
                                      {2, GetFilter(kMaterialFilter)},
                                      {3, GetFilter(kThicknessFilter)},
                                      {4, GetFilter(kToolFilter)}});
  } else {
    m_mainGrid.HideRows(entry, entry, TRUE);
  }
}

std::optional<mvcOperationCostKey> PunchTab::GetCostRowKey(ROWCOL row) const {
  if (row == 0 || row > m_mainGrid.GetRowCount()) return std::nullopt;
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, 0, style)) return std::nullopt;
  const auto* key = mteFindAttribute<mteCostingOperationCostKeyAtt>(style, mteAttCostingOperationCostKey);
  if (!key) return std::nullopt;
  return key->GetKey();
}

// --- Cost grid: lists ---

void PunchTab::FillClassList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemData(0, 0);
  Guarded(0, [&] {
    if (!m_pTemplate) return;
    // The classes that still have an open combination under the filters, read in one pass.
    std::set<int32_t> open;
    if (auto reader = m_pTemplate->GetMissingOperationCosts(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                            FilterData(kThicknessFilter), FilterData(kToolFilter),
                                                            kPunchType))
      while (auto row = reader->GetNext()) open.insert(std::get<1>(*row));
    std::set<CString> listed;
    for (const IdNamePair& c : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClasses())) {
      if (!open.count(c.first)) continue;
      const CString text = GetMaterialClassDisplayName(c.second);
      if (!listed.insert(text).second) continue;
      const int index = pCombo->AddString(text);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(c.first));
    }
  });
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void PunchTab::FillMaterialList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemData(0, 0);
  const ROWCOL row = pCombo->GetRow();
  if (pClassCombo && m_pTemplate) {
    Guarded(row, [&] {
      std::vector<int32_t> classIds;
      const int32_t classId = RowId(row, 1);
      if (classId > 0) {
        classIds.push_back(classId);
      } else if (pClassCombo->m_hWnd) {
        for (int i = 1; i < pClassCombo->GetCount(); ++i)
          classIds.push_back(static_cast<int32_t>(pClassCombo->GetItemData(i)));
      }
      const int32_t thickness = FilterData(kThicknessFilter);
      const int32_t tool = FilterData(kToolFilter);
      for (int32_t cls : classIds) {
        // One read of the open combinations of the class instead of one question per material.
        std::set<int32_t> open;
        if (auto reader = m_pTemplate->GetMissingOperationCosts(cls, 0, thickness, tool, kPunchType))
          while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).material_id);
        for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(cls))) {
          if (!open.count(m.first)) continue;
          const int index = pCombo->AddString(GetMaterialDisplayName(m.second));
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(m.first));
        }
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void PunchTab::FillThicknessList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemData(0, 0);
  const ROWCOL row = pCombo->GetRow();
  if (m_pTemplate && HasRowId(row, 1) && HasRowId(row, 2)) {
    Guarded(row, [&] {
      std::set<int32_t> open;
      if (auto reader = m_pTemplate->GetMissingOperationCosts(RowId(row, 1), RowId(row, 2), 0,
                                                              FilterData(kToolFilter), kPunchType))
        while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).thickness_id);
      auto add = [&](const CString& text, int32_t id) {
        if (!open.count(id)) return;
        const int index = pCombo->AddString(text);
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
      };
      if (m_units == 0) {
        if (auto reader = m_pTemplate->GetGauges())
          while (auto gauge = reader->GetNext()) add(std::get<1>(*gauge), std::get<0>(*gauge));
      } else {
        if (auto reader = m_pTemplate->GetThicknesses())
          while (auto t = reader->GetNext()) add(FormatNumber(std::get<1>(*t)), std::get<0>(*t));
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void PunchTab::FillToolList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemData(0, 0);
  const ROWCOL row = pCombo->GetRow();
  if (m_pTemplate && HasRowId(row, 1) && HasRowId(row, 2) && HasRowId(row, 3)) {
    Guarded(row, [&] {
      std::set<int32_t> open;
      if (auto reader = m_pTemplate->GetMissingOperationCosts(RowId(row, 1), RowId(row, 2), RowId(row, 3), 0,
                                                              kPunchType))
        while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).operation_id);
      if (auto reader = m_pTemplate->GetOperations(kPunchType))
        while (auto tool = reader->GetNext()) {
          if (!open.count(tool->id)) continue;
          const int index = pCombo->AddString(tool->name);
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(tool->id));
        }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// --- Cost grid: choices ---

void PunchTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, col = 0;
  if (!m_mainGrid.GetCurrentCell(row, col) || col < 1 || col > 4) return;
  mteGridCmb* combos[4] = {m_mainGrid.GetClassCombo(), m_mainGrid.GetMaterialCombo(), m_mainGrid.GetThicknessCombo(),
                           m_mainGrid.GetOperationCombo()};
  mteGridCmb* combo = combos[col - 1];
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (!combo || (from && from != combo->m_hWnd)) return;
  if (KeyHintChosen(*combo)) {
    // The placeholder is no choice: the cell gets back what it had, and the list is offered again. The
    // refresh puts the cell's old text back into the combo's selection, so the hint is passed on as chosen.
    combo->SetActive(FALSE);
    combo->Refresh();
    RevertPlaceholderChoice(row, col, combo, true);
    combo->NotifySelectionChanged();
    return;
  }
  switch (col) {
    case 1: OnClassChosen(combo, row); return;
    case 2: OnMaterialChosen(combo, row); break;
    case 3: OnThicknessChosen(combo, row); break;
    default: OnToolChosen(combo, row); break;
  }
  m_mainGrid.SetEditedRow(row);
  if (IsEntryRowComplete(row)) CommitCostRow(row, col);
}

bool PunchTab::TakeChoice(mteGridCmb* pCombo, ROWCOL row, ROWCOL col) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString text;
  pCombo->GetLBText(selected, text);
  if (text.CompareNoCase(pCombo->GetKeyText()) == 0) return false;
  const int id = static_cast<int>(pCombo->GetItemData(selected));
  m_mainGrid.SetValueRange(CGXRange(row, col), text);
  m_mainGrid.SetCellDBId(row, col, mteAttGridIdDB, id);
  // Plain text once chosen (the entry row's class shows its placeholder in grey italics).
  CGXStyle plain;
  plain.SetTextColor(RGB(0, 0, 0)).SetFont(CGXFont().SetItalic(FALSE));
  m_mainGrid.SetStyleRange(CGXRange(row, col), plain, gxOverride);
  const int placeholder = pCombo->FindStringExact(-1, pCombo->GetKeyText());
  if (placeholder >= 0) pCombo->DeleteString(static_cast<UINT>(placeholder));
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  return true;
}

// A later key column that no longer fits the new choice is emptied, so no row keeps a stale combination.
void PunchTab::PrepareKeyCell(ROWCOL row, ROWCOL col) {
  if (GetCostRowKey(row)) return;
  for (ROWCOL later = col; later <= 4; ++later) {
    m_mainGrid.SetValueRange(CGXRange(row, later), CString());
    ClearCostCellId(m_mainGrid, row, later);
  }
}

void PunchTab::OnClassChosen(mteGridCmb* pCombo, ROWCOL row) {
  if (!TakeChoice(pCombo, row, 1)) return;
  Guarded(row, [&] {
    PrepareKeyCell(row, 2);
    m_mainGrid.OpenMaterialCombo(row);
  });
}

void PunchTab::OnMaterialChosen(mteGridCmb* pCombo, ROWCOL row) {
  if (!TakeChoice(pCombo, row, 2)) return;
  Guarded(row, [&] {
    PrepareKeyCell(row, 3);
    m_mainGrid.OpenThicknessCombo(row);
  });
}

void PunchTab::OnThicknessChosen(mteGridCmb* pCombo, ROWCOL row) {
  if (!TakeChoice(pCombo, row, 3)) return;
  Guarded(row, [&] {
    PrepareKeyCell(row, 4);
    m_mainGrid.OpenToolCombo(row);
  });
}

void PunchTab::OnToolChosen(mteGridCmb* pCombo, ROWCOL row) {
  if (!TakeChoice(pCombo, row, 4)) return;
  m_mainGrid.SetCurrentCell(row, 5);
}

void PunchTab::RevertPlaceholderChoice(ROWCOL row, ROWCOL col, mteGridCmb* pCombo, bool hintChosen) {
  if (!hintChosen && !KeyCellOnHint(pCombo, m_mainGrid.GetValueRowCol(row, col))) return;
  if (GetCostRowKey(row)) {
    RestoreCostRowCell(row, col);
  } else if (row == m_mainGrid.GetRowCount()) {
    // The column is empty again, its id gone too (a stale id would let the row count as complete), and so
    // are the later key parts chosen for it.
    ResetEntryRowColumn(col);
    if (col > 1) m_mainGrid.SetValueRange(CGXRange(row, col), CString());
    ClearCostCellId(m_mainGrid, row, col);
    if (col < 4) PrepareKeyCell(row, col + 1);
  } else {
    return;
  }
  // The open combo would write its old text back into the cell when the edit ends.
  SyncCurrentKeyCell(m_mainGrid, row, col);
}

void PunchTab::RestoreCostRowCell(ROWCOL row, ROWCOL col) {
  const std::optional<mvcOperationCostKey> key = GetCostRowKey(row);
  if (!key) return;
  Guarded(row, [&] {
    auto reader = m_pTemplate->GetOperationCostTable(RowId(row, 1), key->material_id, key->thickness_id,
                                                     key->operation_id, kPunchType);
    if (!reader) return;
    auto stored = reader->GetNext();
    if (!stored) return;
    const OperationCostRow& r = *stored;
    switch (col) {
      case 1:
        m_mainGrid.SetControlCell(row, 1, kMaterialGeneralCmbId, GetMaterialClassDisplayName(std::get<2>(r)), FALSE);
        m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(r));
        break;
      case 2:
        m_mainGrid.SetControlCell(row, 2, kMaterialUserNameCmbId, GetMaterialDisplayName(std::get<3>(r)), FALSE);
        m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key->material_id);
        m_mainGrid.SetControlCell(row, 1, kMaterialGeneralCmbId, GetMaterialClassDisplayName(std::get<2>(r)), FALSE);
        m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(r));
        break;
      case 3:
        m_mainGrid.SetControlCell(row, 3, kThicknessCmbId, FormatThickness(std::get<4>(r)), FALSE);
        m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key->thickness_id);
        break;
      case 4:
        m_mainGrid.SetControlCell(row, 4, kPunchCmbId, std::get<5>(r), FALSE);
        m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key->operation_id);
        break;
      default: return;
    }
    UpdateRowEditability(row);
  });
}

void PunchTab::ResetEntryRowColumn(ROWCOL col) {
  if (col < 1 || col > 4) return;
  m_mainGrid.ResetFormingEntryRow(8 >> (col - 1));
}

bool PunchTab::IsMaterialOfClass(ROWCOL row) {
  const int32_t classId = RowId(row, 1);
  const int32_t materialId = RowId(row, 2);
  if (classId <= 0 || materialId <= 0 || !m_pTemplate) return false;
  for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(classId)))
    if (m.first == materialId) return true;
  return false;
}

bool PunchTab::IsEntryRowComplete(ROWCOL row) {
  if (!IsMaterialOfClass(row)) return false;
  const bool entry = row == m_mainGrid.GetRowCount();
  if (entry) {
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  if (!HasRowId(row, 3) || RowId(row, 3) <= 0 || !HasRowId(row, 4) || RowId(row, 4) <= 0) return false;
  if (mvuTrimmed(m_mainGrid.GetCellText(row, 5)).IsEmpty()) return false;
  if (entry)
    for (size_t bit = 2; bit <= 4; ++bit) m_mainGrid.MarkColumnFilled(bit);
  return true;
}

// --- Cost grid: checks and writes ---

std::optional<double> PunchTab::ParseNumber(const CString& text) const {
  const CString trimmed = mvuTrimmed(text);
  if (trimmed.IsEmpty() || !mteNumberText(trimmed, m_separator).IsValidNumber()) return std::nullopt;
  CString point = trimmed;
  if (m_separator == u",") point.Replace(u",", u".");
  return std::atof(point.ToUtf8().c_str());
}

void PunchTab::WriteCheckedNumber(mteGridBase& grid, ROWCOL row, ROWCOL col, const CString& text) {
  grid.SetNumberCell4(row, col, text);
  const CString shown = grid.GetValueRowCol(row, col);
  if (grid.IsCurrentCell(row, col))
    if (CGXControl* control = grid.GetCurrentCellControl()) control->SetCurrentText(shown);
}

void PunchTab::ShowCellMessage(mteGridBase& grid, UINT messageId) {
  BOOL handled = FALSE;
  grid.EndEditWithMessage(IsActive(), &handled, messageId);
}

void PunchTab::OnValidateCostCell(ROWCOL row, ROWCOL col) {
  if (col != 5) {
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = mvuTrimmed(m_mainGrid.GetValueRowCol(row, col));
  const CString live = mvuTrimmed(m_mainGrid.GetCellText(row, col));
  if (live.IsEmpty()) {
    // Nothing to write: a stored cost stays as it is in the template and in the cell.
    ShowCellMessage(m_mainGrid, stored.IsEmpty() ? kTextCostMissing : 0);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  const std::optional<double> value = ParseNumber(live);
  if (!value) {
    ShowCellMessage(m_mainGrid, kTextNotANumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  if (*value <= kSmallestCost) {
    ShowCellMessage(m_mainGrid, kTextCostTooSmall);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  WriteCheckedNumber(m_mainGrid, row, col, live);
  m_typedCosts[row] = *value;
  if (IsEntryRowComplete(row) || GetCostRowKey(row)) m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

void PunchTab::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (!IsActive()) return;
  if (col >= 1 && col <= 4) {
    mteGridCmb* combos[4] = {m_mainGrid.GetClassCombo(), m_mainGrid.GetMaterialCombo(),
                             m_mainGrid.GetThicknessCombo(), m_mainGrid.GetOperationCombo()};
    RevertPlaceholderChoice(row, col, combos[col - 1]);
  }
  if (m_mainGrid.GetEditedRow() == 0) {
    m_mainGrid.SetEndEditAccepted(TRUE);
  } else if (col == 5) {
    CommitCostRow(row, 5);
  }
}

void PunchTab::CommitCostRow(ROWCOL row, ROWCOL) {
  const ROWCOL edited = m_mainGrid.GetEditedRow() ? m_mainGrid.GetEditedRow() : row;
  m_mainGrid.SetEditedRow(0);
  if (edited != m_mainGrid.GetRowCount()) {
    StoreCostRow(edited, 1);
    return;
  }
  if (!IsEntryRowComplete(edited)) return;
  m_mainGrid.ClearFilledColumns();
  m_mainGrid.AppendEntryRow();
  StoreCostRow(edited, 1);
}

// A grid that reports a left edited row (the page stores rows itself, so this only catches what slipped
// past the end of the edit).
void PunchTab::OnCostRowChanged(ROWCOL row, int refresh) {
  if (GetCostRowKey(row) || refresh == 1) StoreCostRow(row, 1);
}

bool PunchTab::WriteCostRow(ROWCOL row) {
  for (ROWCOL col = 1; col <= 4; ++col)
    if (!HasRowId(row, col) || RowId(row, col) <= 0) return false;
  const std::optional<mvcOperationCostKey> oldKey = GetCostRowKey(row);
  const mvcOperationCostKey key{RowId(row, 2), RowId(row, 3), RowId(row, 4)};
  const int32_t classId = RowId(row, 1);
  LoadedCost loaded;
  bool keyChanged = true;
  if (oldKey) {
    auto it = m_loadedCosts.find(KeyOf(*oldKey));
    if (it != m_loadedCosts.end()) loaded = it->second;
    keyChanged = KeyOf(*oldKey) != KeyOf(key);
  }
  // The value the user typed or pasted, never one read back from the rounded cell; without one, the
  // stored value stands.
  auto typed = m_typedCosts.find(row);
  double value = loaded.value;
  bool valueChanged = false;
  if (typed != m_typedCosts.end()) {
    valueChanged = !oldKey || typed->second != loaded.value;
    value = typed->second;
  } else if (!oldKey) {
    return false;
  }
  m_typedCosts.erase(row);
  if (!keyChanged && !valueChanged) return false;
  OperationCostRow record{key, classId, CString(), CString(), CString(), CString(), value,
                          loaded.extraCost, kPunchType, loaded.unit, 0};
  m_pTemplate->SetOperationCost(record, oldKey ? *oldKey : mvcOperationCostKey{});
  if (oldKey) m_loadedCosts.erase(KeyOf(*oldKey));
  m_loadedCosts[KeyOf(key)] = LoadedCost{value, loaded.extraCost, loaded.unit};
  SetCellOperationCostKey(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, classId);
  return true;
}

void PunchTab::StoreCostRow(ROWCOL row, int refresh) {
  if (!m_pTemplate) return;
  bool wrote = false;
  Guarded(row, [&] {
    wrote = WriteCostRow(row);
    if (wrote) m_pTemplate->PushUndoPoint();
  });
  if (!wrote || refresh != 1) return;
  UpdateRowEditability(row);
  UpdateAllRowsEditability();
  ApplyFilters();
}

void PunchTab::OnCostRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  const std::optional<mvcOperationCostKey> key = GetCostRowKey(row);
  if (!key) return;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    m_pTemplate->DeleteOperationCost(*key);
    m_loadedCosts.erase(KeyOf(*key));
    ++m_removedCosts;
  });
  if (!failure) return;
  if (!m_reloadPending) ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  m_reloadPending = true;
}

void PunchTab::OnCostRowsDeleted() {
  // The whole deletion is one undo step.
  Guarded(0, [this] {
    if (m_removedCosts > 0 && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  m_removedCosts = 0;
  if (m_reloadPending) {
    m_reloadPending = false;
    ReloadAfterError();
    return;
  }
  Guarded(0, [this] {
    RefillToolFilter();
    UpdateAllRowsEditability();
    ApplyFilters();
  });
}

void PunchTab::OnPasteCsv(const mteCellArrayClipboardData& block) {
  std::vector<std::vector<CString>> cells(static_cast<size_t>(block.GetRowCount()));
  for (int i = 0; i < block.GetRowCount(); ++i)
    for (int j = 0; j < block.GetColumnCount(); ++j) cells[static_cast<size_t>(i)].push_back(block.GetCell(i, j));
  PasteIntoSelection(cells);
}

void PunchTab::OnPasteText(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  // One text for every selected cell.
  PasteIntoSelection({{block.GetCell(0, 0)}});
}

// Every selected cost cell gets its value; each stored row is written once, and the paste is one undo step.
void PunchTab::PasteIntoSelection(const std::vector<std::vector<CString>>& cells) {
  if (cells.empty() || cells.front().empty()) return;
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) {
    ROWCOL row = 0, col = 0;
    if (!m_mainGrid.GetCurrentCell(row, col)) return;
    rows.Add(row);
    columns.Add(col);
  }
  const bool single = cells.size() == 1 && cells.front().size() == 1;
  std::vector<ROWCOL> touched;
  bool refused = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < columns.size(); ++j) {
      if (!single && (i >= cells.size() || j >= cells[i].size())) continue;
      const CString& text = single ? cells.front().front() : cells[i][j];
      const std::optional<double> value = ParseNumber(mvuDecimalText::Display(text, m_separator, 4));
      if (!value || *value <= kSmallestCost) {
        refused = true;
        continue;
      }
      m_mainGrid.SetNumberCellColored(rows[i], columns[j], text, 4, RGB(255, 255, 255));
      m_typedCosts[rows[i]] = *value;
      if (std::find(touched.begin(), touched.end(), rows[i]) == touched.end()) touched.push_back(rows[i]);
    }
  }
  // A value too small for a cost leaves its cell as it was; the user is told once.
  if (refused && IsActive()) m_mainGrid.ShowGridMessage(kTextCostTooSmall);
  bool wrote = false;
  Guarded(0, [&] {
    for (ROWCOL row : touched)
      if (GetCostRowKey(row)) wrote = WriteCostRow(row) || wrote;
    if (wrote) m_pTemplate->PushUndoPoint();
  });
  for (ROWCOL row : touched) {
    if (row != m_mainGrid.GetRowCount() || !IsEntryRowComplete(row)) continue;
    m_mainGrid.SetEditedRow(row);
    CommitCostRow(row, 5);
  }
}

// --- Tool grid ---

void PunchTab::FillDistributionList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  for (const auto& [value, text] : m_distributionTexts) {
    const int index = pCombo->AddString(text);
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(value));
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void PunchTab::PutHintBack(ROWCOL row) {
  if (row == m_toolGrid.GetRowCount()) m_toolGrid.ResetEntryRowHint();
}

void PunchTab::OnValidateToolCell(ROWCOL row, ROWCOL col) {
  if (row == 0 || col == 3) {
    m_toolGrid.SetCellAccepted(TRUE);
    return;
  }
  const CString hint = LoadText(kTextEntryHint);
  CString stored = mvuTrimmed(m_toolGrid.GetValueRowCol(row, col));
  if (!hint.IsEmpty() && stored == hint) stored.Empty();
  const CString live = mvuTrimmed(m_toolGrid.GetCellText(row, col));
  if (stored.IsEmpty() && live.IsEmpty()) {
    ShowCellMessage(m_toolGrid, col == 2 ? kTextCostMissing : 0);
    if (col == 1) PutHintBack(row);
    m_toolGrid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    if (col == 1) {
      ShowCellMessage(m_toolGrid, kTextNameEmpty);
      PutHintBack(row);
      m_toolGrid.SetCellAccepted(FALSE);
    } else {
      m_toolGrid.SetCellAccepted(TRUE);
    }
    return;
  }
  if (col == 1) {
    // A stored tool may keep its own name (also in other letter case); any other punch tool's name is taken.
    const int32_t id = [&] {
      int value = 0;
      m_toolGrid.GetCellDBId(row, 0, value);
      return value;
    }();
    auto loaded = m_loadedTools.find(id);
    const bool own = loaded != m_loadedTools.end() && loaded->second.name.CompareNoCase(live) == 0;
    bool exists = false;
    Guarded(row, [&] { exists = !own && m_pTemplate && m_pTemplate->OperationNameExists(live, kPunchType); });
    if (exists) {
      ShowCellMessage(m_toolGrid, kTextToolExists);
      PutHintBack(row);
      m_toolGrid.SetCellAccepted(FALSE);
      return;
    }
  } else if (col == 2) {
    if (!ParseNumber(live)) {
      ShowCellMessage(m_toolGrid, kTextNotANumber);
      m_toolGrid.SetCellAccepted(FALSE);
      return;
    }
    WriteCheckedNumber(m_toolGrid, row, col, live);
  }
  if (row == m_toolGrid.GetRowCount()) m_toolGrid.MarkColumnFilled(col - 1);
  m_toolGrid.SetEditedRow(row);
  m_toolGrid.SetCellAccepted(TRUE);
}

void PunchTab::StoreToolRow(ROWCOL row, int refresh) {
  if (!m_pTemplate || row == 0) return;
  int id = 0;
  m_toolGrid.GetCellDBId(row, 0, id);
  auto loaded = m_loadedTools.find(id);
  mvcOperationInfo record;
  if (loaded != m_loadedTools.end()) record = loaded->second;
  record.id = id;
  record.type = kPunchType;
  // Only what the user changed replaces the loaded values, never a value read back from a rounded cell.
  const CString name = mvuTrimmed(m_toolGrid.GetCellText(row, 1));
  if (name.IsEmpty() || name == LoadText(kTextEntryHint)) return;
  record.name = name;
  const CString cost = mvuTrimmed(m_toolGrid.GetCellText(row, 2));
  CString shownCost;
  if (loaded != m_loadedTools.end()) {
    shownCost.Format(u"%.9f", loaded->second.setup_cost);
    shownCost = mvuDecimalText::Display(shownCost, m_separator, 4);
  }
  if (loaded == m_loadedTools.end() || cost != shownCost) {
    CString point = cost;
    if (m_separator == u",") point.Replace(u",", u".");
    record.setup_cost = std::atof(point.ToUtf8().c_str());
  }
  auto value = m_distributionValues.find(m_toolGrid.GetCellText(row, 3));
  if (value != m_distributionValues.end()) record.setup_distribution = value->second;
  else if (loaded == m_loadedTools.end()) record.setup_distribution = 0;
  if (loaded != m_loadedTools.end() && record.name == loaded->second.name &&
      record.setup_cost == loaded->second.setup_cost &&
      record.setup_distribution == loaded->second.setup_distribution)
    return;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    m_pTemplate->SetSetupOperation(record);
    m_pTemplate->PushUndoPoint();
  });
  if (failure) {
    // The grid keeps what was typed; the user sees why it was not stored.
    ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
    return;
  }
  m_toolGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_loadedTools[record.id] = record;
  if (refresh != 1) return;
  Guarded(row, [this] {
    RefillToolFilter();
    FillMainGrid();
  });
}

void PunchTab::OnToolRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  int id = 0;
  if (!m_toolGrid.GetCellDBId(row, 0, id) || id <= 0) return;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    m_pTemplate->DeleteOperation(id);
    m_loadedTools.erase(id);
    ++m_removedTools;
  });
  if (!failure) return;
  if (!m_reloadPending) ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  m_reloadPending = true;
}

void PunchTab::OnToolRowsDeleted() {
  // Removing several tools is one undo step; their costs went with them, so the cost grid is read again.
  Guarded(0, [this] {
    if (m_removedTools > 0 && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  const bool removed = m_removedTools > 0;
  const bool failed = m_reloadPending;
  m_removedTools = 0;
  m_reloadPending = false;
  if (!removed && !failed) return;
  Guarded(0, [&] {
    RefillToolFilter();
    // A tool the template kept comes back into the grid.
    if (failed) FillToolGrid();
    FillMainGrid();
  });
}

void PunchTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kToolFilter}) RefillFilter(id);
    FillToolGrid();
    FillMainGrid();
  });
}

}  // namespace Weldment::SheetMetal
