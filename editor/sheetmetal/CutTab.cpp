// The cut page of a sheet-metal template: set-up, loading, filters and the key choices of new cost rows.
#include "CutTab.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "SheetMetalCostRows.h"
#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "UnitSystemInterface.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteNumberText.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kCutTextNoFilter = 4078;
constexpr UINT kCutTextTypeOneOnly = 4087;
constexpr UINT kCutTextTypeTwoOnly = 4086;
constexpr UINT kCutTextTypeOne = 4370;
constexpr UINT kCutTextTypeTwo = 4083;
constexpr UINT kCutTextCostHeader = 4022;
constexpr UINT kCutTextSpeedHeaderTypeOne = 4168;
constexpr UINT kCutTextSpeedHeader = 4529;
constexpr int kCutEntryRowHeight = 20;
// Distribution texts by value.
constexpr std::pair<int32_t, UINT> kCutDistributions[] = {{0, 4031}, {1, 4032}, {2, 4033}};
// The length kinds of cost units 1, 2 and 3 (the rate is currency, kind 7, over them).
constexpr int kCutUnitLengthKinds[] = {0, 20, 23};

}  // namespace

BOOL CutCostGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col == 5 || col == 7) return mteFiltersGrid::OnValidateCell(row, col);
  return mteCutsMainGrid::OnValidateCell(row, col);
}

BOOL CutMethodGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col != 4) return mteCutOperationGrid::OnValidateCell(row, col);
  if (!mteOperationGrid::OnValidateCell(row, col)) return FALSE;
  if (row >= 1 && !m_closeUp) SetEditedRow(row);
  return TRUE;
}

BOOL CutMethodTimeGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col < kMachineRateColumn || col > kSetupTimeColumn) return mteCutOperationTimeGrid::OnValidateCell(row, col);
  if (!mteOperationGrid::OnValidateCell(row, col)) return FALSE;
  if (row >= 1 && !m_closeUp) SetEditedRow(row);
  return TRUE;
}

IMPLEMENT_DYNAMIC(CutTab, mteCostingTab)

CutTab::CutTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
               HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources),
      m_cutMethodGrid(hLanguageResources, hLibraryResources),
      m_cutMethodTimeGrid(hLanguageResources, hLibraryResources) {}

CutTab::~CutTab() {
  Subscribe(false);
  CutOperationsChanged.Clear();
}

std::optional<mrv::res::DialogLayout> CutTab::LoadLayout() const {
  return LayoutOrGridItems({kMethodGridId, kCostGridId}, 400, 260);
}

void CutTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& c = m_mainGrid;
  auto& m = m_cutMethodGrid;
  auto& t = m_cutMethodTimeGrid;
  auto apply = [on](auto& event, auto handler) {
    if (on)
      event += handler;
    else
      event -= handler;
  };
  apply(c.GeneralComboChanged, std::make_pair(this, &CutTab::FillClassList));
  apply(c.UserNameComboChanged, std::make_pair(this, &CutTab::FillMaterialList));
  apply(c.ThicknessComboChanged, std::make_pair(this, &CutTab::FillThicknessList));
  apply(c.OperationComboChanged, std::make_pair(this, &CutTab::FillOperationList));
  apply(c.UnitComboChanged, std::make_pair(this, &CutTab::FillUnitList));
  apply(c.CommandReceived, std::make_pair(this, &CutTab::OnGridCommand));
  apply(c.RowRemoving, std::make_pair(this, &CutTab::OnCostRowRemoved));
  apply(c.RowChanged, std::make_pair(this, &CutTab::OnCostRowChanged));
  apply(c.UndoRequested, std::make_pair(this, &CutTab::OnUndo));
  apply(c.ValidateCell, std::make_pair(this, &CutTab::OnValidateCostCell));
  apply(c.EndEditing, std::make_pair(this, &CutTab::OnEndEditing));
  apply(c.PasteBlockRequested, std::make_pair(this, &CutTab::OnPasteCsv));
  apply(c.PasteValueRequested, std::make_pair(this, &CutTab::OnPasteText));
  apply(c.RowsDeleted, std::make_pair(this, &CutTab::OnCostRowsDeleted));
  apply(c.CopyAsRequested, std::make_pair(this, &CutTab::OnCopyAsRequested));
  apply(c.ModifyRequested, std::make_pair(this, &CutTab::OnModifyRequested));
  apply(m.CutMethodComboChanged, std::make_pair(this, &CutTab::FillCutTypeList));
  apply(m.CutMethodChosen, std::make_pair(this, &CutTab::CheckCutMethodEntryRow));
  apply(m.RowCommitted, std::make_pair(this, &CutTab::StoreCutMethodRow));
  apply(m.ValuesPasted, std::make_pair(this, &CutTab::StoreCutMethodRow));
  apply(m.DefaultChosen, std::make_pair(this, &CutTab::OnDefaultMethodChosen));
  apply(m.RowRemoving, std::make_pair(this, &CutTab::OnMethodRowRemoved));
  apply(m.RowsDeleted, std::make_pair(this, &CutTab::OnMethodRowsDeleted));
  apply(m.UndoRequested, std::make_pair(this, &CutTab::OnUndo));
  apply(m.ValidateCell, std::make_pair(this, &CutTab::OnValidateMethodCell));
  apply(m.PasteStarted, std::make_pair(this, &CutTab::OnMethodPasteStarted));
  apply(m.PasteFinished, std::make_pair(this, &CutTab::OnMethodPasteFinished));
  apply(t.PasteStarted, std::make_pair(this, &CutTab::OnMethodPasteStarted));
  apply(t.PasteFinished, std::make_pair(this, &CutTab::OnMethodPasteFinished));
  apply(t.CutMethodComboChanged, std::make_pair(this, &CutTab::FillCutTypeList));
  apply(t.DistributionComboChanged, std::make_pair(this, &CutTab::FillDistributionList));
  apply(t.ListChosen, std::make_pair(this, &CutTab::CheckCutMethodTimeEntryRow));
  apply(t.RowCommitted, std::make_pair(this, &CutTab::StoreCutMethodTimeRow));
  apply(t.DefaultChosen, std::make_pair(this, &CutTab::OnDefaultMethodChosen));
  apply(t.RowRemoving, std::make_pair(this, &CutTab::OnMethodRowRemoved));
  apply(t.RowsDeleted, std::make_pair(this, &CutTab::OnMethodRowsDeleted));
  apply(t.UndoRequested, std::make_pair(this, &CutTab::OnUndo));
  apply(t.ValidateCell, std::make_pair(this, &CutTab::OnValidateMethodTimeCell));
  apply(m_filterBar.FilterChanged, std::make_pair(this, &CutTab::OnFilterChanged));
  m_subscribed = on;
}

BOOL CutTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  m_cutTypeTexts = {{1, LoadText(kCutTextTypeOne)}, {2, LoadText(kCutTextTypeTwo)}};
  m_cutTypeIds.clear();
  for (const auto& [type, text] : m_cutTypeTexts) m_cutTypeIds[text] = type;
  m_distributionTexts.clear();
  m_distributionValues.clear();
  for (const auto& [value, textId] : kCutDistributions) {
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
  if (m_cutMethodGrid.SubclassDlgItem(kMethodGridId, this)) {
    m_cutMethodGrid.Initialize();
    m_cutMethodGrid.ApplyGridSettings();
    m_cutMethodGrid.SetupGrid();
  }
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetupGrid();
  m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_grids.push_back(&m_mainGrid);
  m_grids.push_back(&m_cutMethodGrid);
  m_grids.push_back(&m_cutMethodTimeGrid);
  Layout();
  return TRUE;
}

void CutTab::CreateFilters() {
  for (int id : {kClassFilter, kMaterialFilter, kOperationFilter, kThicknessFilter}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, mvcScaleX(80), mvcScaleX(21)),
                  &m_filterBar, 0);
    combo->SetFont(GetFont());
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

mteFilterCombobox* CutTab::GetFilter(int filterId) const {
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

mteSheetMetalOperationGrid* CutTab::ShownMethodGrid() {
  if (m_inputMethod == 0 && m_cutMethodGrid.m_hWnd) return &m_cutMethodGrid;
  if (m_inputMethod == 1 && m_cutMethodTimeGrid.m_hWnd) return &m_cutMethodTimeGrid;
  return nullptr;
}

LRESULT CutTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: Subscribe(false); break;
    case WM_SHOWWINDOW: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      if (wParam && m_pTemplate) {
        OnShown();
      } else if (!wParam) {
        // Emptied while hidden; nothing is deleted (the rows go with flag 0).
        for (mteGridBase* grid : {static_cast<mteGridBase*>(&m_mainGrid), static_cast<mteGridBase*>(ShownMethodGrid())}) {
          if (!grid || !grid->m_hWnd) continue;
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

// The input method may have changed while the page was hidden (only while the template had no cut method):
// the method grid of the current one goes onto the dialog item.
void CutTab::OnShown() {
  Guarded(0, [this] { ReadSettings(); });
  if (m_inputMethod == 0) {
    if (m_cutMethodTimeGrid.m_hWnd) m_cutMethodTimeGrid.UnsubclassWindow();
    if (!m_cutMethodGrid.m_hWnd && m_cutMethodGrid.SubclassDlgItem(kMethodGridId, this)) {
      m_cutMethodGrid.Initialize();
      m_cutMethodGrid.ApplyGridSettings();
      m_cutMethodGrid.SetupGrid();
    }
  } else if (m_inputMethod == 1) {
    if (m_cutMethodGrid.m_hWnd) m_cutMethodGrid.UnsubclassWindow();
    if (!m_cutMethodTimeGrid.m_hWnd && m_cutMethodTimeGrid.SubclassDlgItem(kMethodGridId, this)) {
      m_cutMethodTimeGrid.Initialize();
      m_cutMethodTimeGrid.ApplyGridSettings();
      // Set up once: its combos and their events outlive an exchange of the grids.
      if (!m_timeGridReady) m_cutMethodTimeGrid.SetupGrid();
      m_timeGridReady = true;
    }
  }
  RebuildFilterLists(0);
}

void CutTab::Layout() {
  if (!m_mainGrid.m_hWnd) return;
  CRect upper, lower;
  GetUpperGridRect(upper);
  GetLowerGridRect(lower);
  if (mteSheetMetalOperationGrid* methods = ShownMethodGrid()) {
    methods->MoveWindow(upper.left, upper.top, upper.Width(), upper.Height());
    methods->FitColumnWidths();
    methods->StretchColumns();
  }
  if (m_filterBar.m_hWnd) {
    CRect client;
    GetClientRect(&client);
    m_filterBar.MoveWindow(client.left + 3, upper.bottom + 3, client.Width() - 3, lower.top - upper.bottom - 3);
  }
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

void CutTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  rect = CRect(client.left + 3, client.top + 3, client.right - 3, (h - 9) / 3 + client.top + 3);
}

void CutTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  const int bar = mvcScaleX(m_filterBar.GetHeight());
  rect = CRect(client.left + 3, (h - 9) / 3 + bar + client.top + 6, client.right - 3, client.bottom - 3);
}

// --- Errors ---


void CutTab::ReloadAfterError() {
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] {
    FillMethodGrid();
    FillMainGrid();
  });
}

// --- Loading ---

void CutTab::ReadSettings() {
  if (!m_pTemplate) return;
  mvcTemplateInfo info;
  m_pTemplate->GetTemplateInfo(info);
  ApplyGeneralSettings(info);
  m_units = info.units;
  m_inputMethod = info.input_method;
  m_separator = GetDecimalSeparator();
}

void CutTab::RebuildFilterLists(int reset) {
  if (!m_mainGrid.m_hWnd) return;
  Guarded(0, [&] {
    ReadSettings();
    m_mainGrid.ApplyGridSettings();
    m_mainGrid.SetAutoColumnWidths(TRUE);
    if (reset == 1) {
      m_filterOperationId = 0;
      m_filterOperationTypes = kCutTypes;
      m_appliedOperationId = 0;
      ResetFilterCombos({GetFilter(kClassFilter), GetFilter(kMaterialFilter), GetFilter(kThicknessFilter),
                         GetFilter(kOperationFilter)});
    }
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter}) RefillFilter(id);
    // The methods first: whether the cost entry row shows depends on them.
    if (mteSheetMetalOperationGrid* methods = ShownMethodGrid()) {
      methods->ApplyGridSettings();
      methods->SetAutoColumnWidths(TRUE);
    }
    FillMethodGrid();
    FillMainGrid();
  });
  Layout();
}

void CutTab::FillGrids() {
  Guarded(0, [this] {
    ReadSettings();
    FillMethodGrid();
    FillMainGrid();
  });
}

void CutTab::ScanRowAttributes() {
  int hasMethods = 0;
  // A template that cannot answer keeps the flag as it was.
  if (CatchTemplateFailure([&] { hasMethods = m_pTemplate && m_pTemplate->GetCutOperationCount() > 0 ? 1 : 0; }))
    return;
  SetHasRecords(hasMethods);
  CutOperationsChanged();
}

CString CutTab::FormatNumber(double value, int decimals) const {
  return FormatCostValue(value, decimals, m_separator);
}

CString CutTab::FormatThickness(const CString& storedValue) const {
  if (m_units == 0) return storedValue;
  return FormatNumber(std::atof(mvuDecimalText::Point(storedValue).ToUtf8().c_str()), 4);
}

CString CutTab::DistributionText(int32_t value) const {
  auto it = m_distributionTexts.find(value);
  return it == m_distributionTexts.end() ? CString() : it->second;
}

CString CutTab::GetCutTypeText(int32_t type) const {
  auto it = m_cutTypeTexts.find(type);
  return it == m_cutTypeTexts.end() ? CString() : it->second;
}

int32_t CutTab::GetCutTypeId(const CString& text) const {
  auto it = m_cutTypeIds.find(text);
  return it == m_cutTypeIds.end() ? 0 : it->second;
}

void CutTab::FillMethodGrid() {
  if (m_inputMethod == 0)
    FillCutMethodGrid();
  else if (m_inputMethod == 1)
    FillCutMethodTimeGrid();
  ScanRowAttributes();
}

void CutTab::FillCutMethodGrid() {
  if (!m_cutMethodGrid.m_hWnd) return;
  std::vector<mvcOperationInfo> methods;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetOperations(kCutTypes))
      while (auto method = reader->GetNext()) methods.push_back(*method);
  const int32_t defaultCut = m_pTemplate ? m_pTemplate->GetDefaultOperation(kDefaultCut) : 0;
  m_loadedMethods.clear();
  auto& g = m_cutMethodGrid;
  g.ForgetCloseUp();
  g.LockUpdate(TRUE);
  g.SetRowCount(g.GetFirstDataRow() - 1);
  for (const mvcOperationInfo& method : methods) {
    const ROWCOL row = g.GetRowCount() + 1;
    g.SetRowCount(row);
    g.SetRowHeight(row, row, mvcScaleX(kCutEntryRowHeight));
    g.SetCellDBId(row, 0, mteAttGridIdDB, method.id);
    g.SetRadioCell(row, 1, method.id == defaultCut && defaultCut != 0 ? CString(u" ") : CString());
    g.SetEditCell(row, 2, method.name);
    g.SetControlCell(row, 3, kCutMethodCmbId, GetCutTypeText(method.type), FALSE);
    CString cost;
    cost.Format(u"%.9f", method.setup_cost);
    g.SetNumberCell4(row, 4, cost);
    m_loadedMethods[method.id] = method;
  }
  g.AppendEntryRow();
  g.LockUpdate(FALSE);
  g.Redraw();
}

void CutTab::FillCutMethodTimeGrid() {
  if (!m_cutMethodTimeGrid.m_hWnd) return;
  std::vector<mvcMachineInfo> methods;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetOperationMachines(kCutTypes))
      while (auto method = reader->GetNext()) methods.push_back(*method);
  const int32_t defaultCut = m_pTemplate ? m_pTemplate->GetDefaultOperation(kDefaultCut) : 0;
  m_loadedMachines.clear();
  auto& g = m_cutMethodTimeGrid;
  g.ForgetCloseUp();
  g.LockUpdate(TRUE);
  g.SetRowCount(g.GetFirstDataRow() - 1);
  for (const mvcMachineInfo& method : methods) {
    const ROWCOL row = g.GetRowCount() + 1;
    g.SetRowCount(row);
    g.SetRowHeight(row, row, mvcScaleX(kCutEntryRowHeight));
    g.SetCellDBId(row, 0, mteAttGridIdDB, method.id);
    g.SetRadioCell(row, 1, method.id == defaultCut && defaultCut != 0 ? CString(u" ") : CString());
    g.SetEditCell(row, 2, method.name);
    g.SetControlCell(row, 3, kCutMethodCmbId, GetCutTypeText(method.type), FALSE);
    const double values[] = {method.machine_cost, method.labor_cost, method.setup_time};
    for (ROWCOL col = 4; col <= 6; ++col) {
      CString text;
      text.Format(u"%.9f", values[col - 4]);
      g.SetNumberCellColored(row, col, mvuDecimalText::Display(text, m_separator, 4), 4, RGB(255, 255, 255));
    }
    g.SetControlCell(row, 7, kSetupDistributionCmbId, DistributionText(method.setup_distribution), FALSE);
    m_loadedMachines[method.id] = method;
  }
  g.AppendEntryRow();
  g.LockUpdate(FALSE);
  g.Redraw();
}

void CutTab::FillMainGrid() {
  if (!m_mainGrid.m_hWnd) return;
  m_typedCosts.clear();
  m_mainGrid.LockUpdate(TRUE);
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  LoadCostRows();
  UpdateCostColumnHeader();
  m_mainGrid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(FALSE);
  m_mainGrid.Redraw();
}

void CutTab::LoadCostRows() {
  m_loadedCosts.clear();
  if (!m_pTemplate) return;
  std::vector<OperationCostRow> rows;
  if (auto reader = m_pTemplate->GetOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                       FilterData(kThicknessFilter), m_filterOperationId,
                                                       m_filterOperationTypes))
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
    const int32_t unit = std::get<9>(r);
    const CString classText = cached(classTexts, std::get<2>(r), &mteTabBase::GetMaterialClassDisplayName);
    const CString materialText = cached(materialTexts, std::get<3>(r), &mteTabBase::GetMaterialDisplayName);
    CString value, extra;
    value.Format(u"%.9f", std::get<6>(r));
    extra.Format(u"%.9f", std::get<7>(r));
    if (m_units == 0) {
      m_mainGrid.AppendRowFromTexts(classText, materialText, std::get<4>(r), std::get<5>(r), value, extra, unit);
    } else if (m_units == 1) {
      const double thickness = std::atof(mvuDecimalText::Point(std::get<4>(r)).ToUtf8().c_str());
      m_mainGrid.AppendRowFromValues(classText, materialText, thickness, std::get<5>(r), value, extra,
                                     m_inputMethod != 0, unit);
    } else {
      continue;
    }
    const ROWCOL row = m_mainGrid.GetRowCount();
    SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, classId);
    m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, classId);
    m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
    m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
    m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key.operation_id);
    m_mainGrid.SetCellDBId(row, 6, mteAttGridIdDB, unit);
    m_loadedCosts[KeyOf(key)] = LoadedCost{std::get<6>(r), std::get<7>(r), unit, std::get<8>(r)};
  }
}

void CutTab::UpdateCostColumnHeader() {
  struct Header {
    int inputMethod;
    int32_t types;
    UINT text;
    int kindA;
    int kindB;
  };
  static constexpr Header kHeaders[] = {
      {0, 1, kCutTextCostHeader, 0, -1},         {0, 2, kCutTextCostHeader, 3, -1},
      {0, 3, kCutTextCostHeader, 7, 28},         {1, 1, kCutTextSpeedHeaderTypeOne, 12, 0},
      {1, 2, kCutTextSpeedHeader, 12, 3},        {1, 3, kCutTextSpeedHeader, 12, 28},
  };
  for (const Header& h : kHeaders) {
    if (h.inputMethod != m_inputMethod || h.types != m_filterOperationTypes) continue;
    if (m_inputMethod == 0)
      m_mainGrid.SetCostHeader(LoadText(h.text), h.kindA, h.kindB);
    else
      m_mainGrid.SetSpeedHeader(LoadText(h.text), h.kindA, h.kindB);
    return;
  }
}

// --- Filters ---

int32_t CutTab::FilterData(int filterId) const {
  mteFilterCombobox* combo = GetFilter(filterId);
  if (!combo || !::IsWindow(combo->m_hWnd)) return 0;
  return static_cast<int32_t>(GetComboSelectedData(combo));
}

void CutTab::RefillFilter(int filterId) {
  switch (filterId) {
    case kClassFilter: RefillClassFilter(); break;
    case kMaterialFilter: RefillMaterialFilter(); break;
    case kThicknessFilter: RefillThicknessFilter(); break;
    case kOperationFilter: RefillOperationFilter(); break;
    default: break;
  }
}

void CutTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilter(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  DWORD_PTR select = combo->GetRememberedData();
  if (const int32_t material = FilterData(kMaterialFilter))
    if (auto owner = m_pTemplate->GetMaterialClassOfMaterial(material)) select = static_cast<DWORD_PTR>(owner->first);
  std::vector<IdNamePair> classes = mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesWithCosts());
  mtePageTexts::FillClassCombo(*combo, m_hLanguageResources, classes);
  combo->SetRememberedData(select);
  combo->SelectRememberedData();
  if (select == 0) RefillOperationFilter();
}

void CutTab::RefillMaterialFilter() {
  mteFilterCombobox* combo = GetFilter(kMaterialFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  FillMaterialFilterList(*combo, GetFilter(kClassFilter), FilterData(kClassFilter), *m_pTemplate,
                         LoadText(kCutTextNoFilter));
}

void CutTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = GetFilter(kThicknessFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->SetItemData(combo->InsertString(0, LoadText(kCutTextNoFilter).GetString()), 0);
  std::set<int32_t> added;
  auto add = [&](const CString& text, int32_t id) {
    if (!added.insert(id).second) return;
    const int index = combo->AddString(text.GetString());
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  };
  const int32_t material = FilterData(kMaterialFilter);
  if (material == 0) {
    if (m_units == 0) {
      if (auto reader = m_pTemplate->GetGauges())
        while (auto gauge = reader->GetNext()) add(std::get<1>(*gauge), std::get<0>(*gauge));
    } else {
      if (auto reader = m_pTemplate->GetThicknesses())
        while (auto t = reader->GetNext()) add(FormatNumber(std::get<1>(*t), 4), std::get<0>(*t));
    }
  } else {
    // One method: its costed thicknesses; otherwise those of type 1, then those of type 2 not yet listed.
    std::vector<std::pair<int32_t, int32_t>> queries;
    if (m_filterOperationId != 0)
      queries.emplace_back(GetOperationType(m_filterOperationId), m_filterOperationId);
    else
      queries = {{1, 0}, {2, 0}};
    for (const auto& [type, operation] : queries) {
      if (m_units == 0) {
        if (auto reader = m_pTemplate->GetOperationGauges(material, type, operation))
          while (auto gauge = reader->GetNext()) add(gauge->value, gauge->id);
      } else {
        if (auto reader = m_pTemplate->GetOperationThicknesses(material, type, operation))
          while (auto t = reader->GetNext()) add(FormatNumber(t->value, 4), t->id);
      }
    }
  }
  combo->SelectRememberedData();
}

void CutTab::RefillOperationFilter() {
  mteFilterCombobox* combo = GetFilter(kOperationFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  m_operationFilterPairs = {{0, kCutTypes}, {0, 1}, {0, 2}};
  const UINT texts[] = {kCutTextNoFilter, kCutTextTypeOneOnly, kCutTextTypeTwoOnly};
  for (int i = 0; i < 3; ++i) combo->SetItemData(combo->InsertString(i, LoadText(texts[i]).GetString()), i);
  if (auto reader = m_pTemplate->GetOperations(kCutTypes))
    while (auto method = reader->GetNext()) {
      const int index = combo->AddString(method->name.GetString());
      if (index < 0) continue;
      combo->SetItemData(index, static_cast<DWORD_PTR>(m_operationFilterPairs.size()));
      m_operationFilterPairs.emplace_back(method->id, method->type);
    }
  int select = 0;
  for (int i = 0; i < combo->GetCount(); ++i) {
    const auto& pair = m_operationFilterPairs[static_cast<size_t>(combo->GetItemData(i))];
    const bool match = m_filterOperationId != 0 ? pair.first == m_filterOperationId
                                                : pair.first == 0 && pair.second == m_filterOperationTypes;
    if (match) {
      select = i;
      break;
    }
  }
  // A chosen method that is gone leaves the filter on every method.
  if (select == 0 && m_filterOperationId != 0) {
    m_filterOperationId = 0;
    m_filterOperationTypes = kCutTypes;
    m_appliedOperationId = 0;
  }
  combo->SetCurSel(select);
  combo->SetRememberedData(static_cast<DWORD_PTR>(select));
}

void CutTab::OnFilterChanged(int filterId) {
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
        if (changed) FillMainGrid();
        ApplyFilters();
        break;
      case kOperationFilter: {
        const int selected = combo->GetCurSel();
        if (selected < 0) return;
        const size_t index = static_cast<size_t>(combo->GetItemData(selected));
        if (index >= m_operationFilterPairs.size()) return;
        const auto [id, types] = m_operationFilterPairs[index];
        if (id == m_appliedOperationId && types == m_filterOperationTypes) return;
        m_filterOperationId = id;
        m_filterOperationTypes = types;
        m_appliedOperationId = id;
        FillMainGrid();
        break;
      }
      default: break;
    }
  });
}

// --- Editability ---

bool CutTab::HasRowId(ROWCOL row, ROWCOL col) const { return CostCellHasId(m_mainGrid, row, col); }

int32_t CutTab::RowId(ROWCOL row, ROWCOL col) const { return CostCellId(m_mainGrid, row, col); }

int32_t CutTab::GetOperationType(int32_t operationId) {
  if (!m_pTemplate || operationId == 0) return 0;
  auto method = m_pTemplate->GetOperation(operationId);
  return method ? method->type : 0;
}

// Key parts a filter fixes cannot be edited; the others keep their combos, also on stored rows.
void CutTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0 || row > m_mainGrid.GetRowCount()) return;
  const int32_t filters[4] = {FilterData(kClassFilter), FilterData(kMaterialFilter), FilterData(kThicknessFilter),
                              m_filterOperationId};
  const WORD controls[4] = {kMaterialGeneralCmbId, kMaterialUserNameCmbId, kThicknessCmbId, kCutCmbId};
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

void CutTab::UpdateAllRowsEditability() {
  if (!m_mainGrid.m_hWnd) return;
  const ROWCOL last = m_mainGrid.GetRowCount();
  const BOOL previous = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < last; ++row) UpdateRowEditability(row);
  m_mainGrid.LockUpdate(previous);
}

void CutTab::ApplyFilters() {
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const int32_t classId = FilterData(kClassFilter);
  const int32_t materialId = FilterData(kMaterialFilter);
  const int32_t thicknessId = FilterData(kThicknessFilter);
  const ROWCOL entry = m_mainGrid.GetRowCount();
  mteSheetMetalOperationGrid* methods = ShownMethodGrid();
  const bool hasMethods = methods && methods->GetRowCount() > methods->GetFirstDataRow();
  // The first row of the unpriced combinations answers: the store's yes-or-no question joins every material
  // cost to every combination and takes seconds on a template of some thousand costs.
  bool free = false;
  if (hasMethods && m_pTemplate)
    if (auto reader = m_pTemplate->GetMissingOperationCosts(classId, materialId, thicknessId, m_filterOperationId,
                                                            m_filterOperationTypes))
      free = reader->GetNext() != nullptr;
  if (!free) {
    m_mainGrid.HideRows(entry, entry, TRUE);
    return;
  }
  m_mainGrid.HideRows(entry, entry, FALSE);
  int mask = 0;
  if (classId == 0) mask |= 8;
  if (materialId == 0) mask |= 4;
  if (thicknessId == 0) mask |= 2;
  // Filter 4 on "any" leaves the method cell as it is; on one cut type it is emptied for a choice.
  if (m_filterOperationId == 0 && (m_filterOperationTypes == 1 || m_filterOperationTypes == 2)) mask |= 1;
  m_mainGrid.ResetEntryRowKeys(mask);
  if (mask & 8) {
    // The class placeholder reads as a hint, as on a fresh entry row.
    CGXStyle hint;
    hint.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
    m_mainGrid.SetStyleRange(CGXRange(entry, 1), hint, gxOverride);
  }
  m_mainGrid.CopyFiltersToEntryRow(
      {{1, GetFilter(kClassFilter)}, {2, GetFilter(kMaterialFilter)}, {3, GetFilter(kThicknessFilter)}});
  // One method chosen: the entry row is priced for it only.
  mteFilterCombobox* operations = GetFilter(kOperationFilter);
  if (m_filterOperationId != 0 && operations && operations->m_hWnd && operations->GetCurSel() > 2) {
    CString text;
    operations->GetLBText(operations->GetCurSel(), text);
    m_mainGrid.SetValueRange(CGXRange(entry, 4), text);
    m_mainGrid.SetCellDBId(entry, 4, mteAttGridIdDB, m_filterOperationId);
    CGXStyle locked;
    locked.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(RGB(0x59, 0x59, 0x59));
    m_mainGrid.SetStyleRange(CGXRange(entry, 4), locked, gxOverride);
    m_mainGrid.MakeCellStatic(entry, 4);
  }
}

std::optional<mvcOperationCostKey> CutTab::GetCostRowKey(ROWCOL row) const {
  return CostRowStoredKey(m_mainGrid, row);
}

bool CutTab::IsMaterialOfClass(ROWCOL row) {
  const int32_t classId = RowId(row, 1);
  const int32_t materialId = RowId(row, 2);
  if (classId <= 0 || materialId <= 0 || !m_pTemplate) return false;
  // Asked from the grid's edit handlers: a template error is shown here and the row counts as incomplete.
  bool found = false;
  Guarded(row, [&] {
    for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(classId)))
      if (m.first == materialId) found = true;
  });
  return found;
}

bool CutTab::IsMainRowComplete(ROWCOL row) {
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

int32_t CutTab::GetRowCostUnit(ROWCOL row) const {
  const CString text = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 6));
  if (text.IsEmpty()) return 0;
  auto units = GetUnitSystem();
  if (!units) return 0;
  for (int i = 0; i < 3; ++i)
    if (text.CompareNoCase(units->GetRateUnitSymbol(7, kCutUnitLengthKinds[i])) == 0) return i + 1;
  return 0;
}

// --- Cost grid: lists ---

void CutTab::FillClassList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  Guarded(0, [&] {
    if (!m_pTemplate) return;
    std::set<int32_t> open;
    if (auto reader = m_pTemplate->GetMissingOperationCosts(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                            FilterData(kThicknessFilter), m_filterOperationId,
                                                            m_filterOperationTypes))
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

void CutTab::FillMaterialList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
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
      for (int32_t cls : classIds) {
        // One read of the open combinations of the class instead of one question per material.
        std::set<int32_t> open;
        if (auto reader = m_pTemplate->GetMissingOperationCosts(cls, 0, thickness, m_filterOperationId,
                                                                m_filterOperationTypes))
          while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).material_id);
        for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsWithCostsOfClass(cls))) {
          if (!open.count(m.first)) continue;
          const int index = pCombo->AddString(GetMaterialDisplayName(m.second));
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(m.first));
        }
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void CutTab::FillThicknessList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  if (m_pTemplate && HasRowId(row, 1) && HasRowId(row, 2)) {
    Guarded(row, [&] {
      std::set<int32_t> open;
      if (auto reader = m_pTemplate->GetMissingOperationCosts(RowId(row, 1), RowId(row, 2), 0, m_filterOperationId,
                                                              m_filterOperationTypes))
        while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).thickness_id);
      auto add = [&](const CString& text, int32_t id) {
        if (!open.count(id)) return;
        const int index = pCombo->AddString(text);
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
      };
      if (m_units == 0) {
        if (auto reader = m_pTemplate->GetMaterialGauges(RowId(row, 2)))
          while (auto gauge = reader->GetNext()) add(gauge->value, gauge->id);
      } else {
        if (auto reader = m_pTemplate->GetMaterialThicknesses(RowId(row, 2)))
          while (auto t = reader->GetNext()) add(FormatNumber(t->value, 4), t->id);
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void CutTab::FillOperationList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  if (m_pTemplate && HasRowId(row, 1) && HasRowId(row, 2) && HasRowId(row, 3)) {
    Guarded(row, [&] {
      std::set<int32_t> open;
      if (auto reader = m_pTemplate->GetMissingOperationCosts(RowId(row, 1), RowId(row, 2), RowId(row, 3), 0,
                                                              m_filterOperationTypes))
        while (auto r = reader->GetNext()) open.insert(std::get<0>(*r).operation_id);
      if (auto reader = m_pTemplate->GetOperations(m_filterOperationTypes))
        while (auto method = reader->GetNext()) {
          if (!open.count(method->id)) continue;
          const int index = pCombo->AddString(method->name);
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(method->id));
        }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void CutTab::FillUnitList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  if (auto units = GetUnitSystem())
    for (int i = 0; i < 3; ++i) {
      const int index = pCombo->AddString(units->GetRateUnitSymbol(7, kCutUnitLengthKinds[i]));
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(i + 1));
    }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

}  // namespace Weldment::SheetMetal
