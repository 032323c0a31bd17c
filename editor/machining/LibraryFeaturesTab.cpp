// The library features page: windows and layout, the filter bar, loading both grids, and which cells of
// the cost table may be edited. What the user changes in the grids is in LibraryFeaturesTabEditing.cpp.
#include "LibraryFeaturesTab.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mteOperationRowEditing.h"
#include "mvcDPIScaling.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"

namespace Weldment::Machining {

namespace {

// Runs a page with two grids: the library features with their setup costs above, and below them
// the costs per material and feature, narrowed by a filter bar of class, material and feature.
// OnInitDialog only attaches and arranges the windows; the rows are read when WM_SHOWWINDOW leads
// to RebuildFilterLists and ReloadAll. LoadLibraryFeatureRows and LoadRows fill the grids from the
// template and keep the loaded values in m_loadedFeatures and m_loadedCosts. The features must be
// loaded before the costs, because ApplyFilters looks at the upper grid to decide whether the
// lower entry row is shown.
constexpr UINT kLibraryPageTextAll = 4078;
constexpr int kLibraryPageRowHeight = 20;

}  // namespace

IMPLEMENT_DYNAMIC(LibraryFeaturesTab, mteMachiningTab)

BEGIN_MESSAGE_MAP(LibraryFeaturesTab, mteMachiningTab)
END_MESSAGE_MAP()

LibraryFeaturesTab::LibraryFeaturesTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_lowerGrid(hLanguageResources, hLibraryResources),
      m_upperGrid(hLanguageResources, hLibraryResources),
      m_filterBar(nullptr, nullptr, nullptr) {}

// Does nothing if WM_DESTROY has already unsubscribed the page.
LibraryFeaturesTab::~LibraryFeaturesTab() { Subscribe(false); }

// --- Key attribute ---

uint64_t LibraryFeaturesTab::PackKey(const mvmLibraryFeatureCostId& key) {
  // The material takes the low 32 bits and the operation the high ones: material 5 with operation
  // 2 gives 0x0000000200000005. The step through uint32_t matters for negative ids, since widening
  // -1 directly would set the upper half too and destroy the operation.
  return static_cast<uint64_t>(static_cast<uint32_t>(key.id_material)) |
         (static_cast<uint64_t>(static_cast<uint32_t>(key.id_operation)) << 32);
}

// Exact reverse of PackKey: 0x0000000200000005 gives material 5 and operation 2 again, and
// negative ids survive the round trip.
mvmLibraryFeatureCostId LibraryFeaturesTab::UnpackKey(uint64_t data) {
  mvmLibraryFeatureCostId key;
  key.id_material = static_cast<int32_t>(static_cast<uint32_t>(data & 0xFFFFFFFFu));
  key.id_operation = static_cast<int32_t>(static_cast<uint32_t>(data >> 32));
  return key;
}

void LibraryFeaturesTab::SetCellKeyAttribute(mteGridBase& grid, ROWCOL row, ROWCOL column, WORD attributeId,
                                             const mvmLibraryFeatureCostId& key, int32_t classId) {
  // The attribute carries the packed key as its data and the class as its identifier, since the
  // class is not part of the key. It is allocated here and handed to the grid, so callers have
  // nothing to delete.
  grid.SetCellAttribute(row, column, attributeId, new mteLibFeatureMaingGridKeyAtt(PackKey(key), classId));
}

// Reads back what SetCellKeyAttribute stored, but only under mteAttLibFeatureMainGridKey; a key
// set with another attribute id is not found. On false, key and classId keep their former values.
bool LibraryFeaturesTab::GetCellKeyAttribute(mteGridBase& grid, ROWCOL row, ROWCOL column,
                                             mvmLibraryFeatureCostId& key, int32_t& classId) {
  CGXStyle style;
  if (!grid.GetStyleRowCol(row, column, style)) return false;
  const auto* attribute = mteFindAttribute<mteLibFeatureMaingGridKeyAtt>(style, mteAttLibFeatureMainGridKey);
  if (!attribute) return false;
  key = UnpackKey(attribute->GetData());
  classId = attribute->GetIdentifier();
  return true;
}

// --- Windows ---

std::optional<mrv::res::DialogLayout> LibraryFeaturesTab::LoadLayout() const {
  return LayoutOrGridItems({kUpperGridId, kLowerGridId}, 500, 300);
}

void LibraryFeaturesTab::Subscribe(bool on) {
  // Makes repeated calls harmless: without it a second Subscribe(true) would bind the handlers
  // twice. Both WM_DESTROY and the destructor rely on it when they unsubscribe.
  if (on == m_subscribed) return;
  auto& u = m_upperGrid;
  auto& g = m_lowerGrid;
  mteBindEvent(on, u.RowChanged, this, &LibraryFeaturesTab::StoreLibraryFeatureRow);
  mteBindEvent(on, u.ValidateCell, this, &LibraryFeaturesTab::OnLibraryFeatureValidateCell);
  mteBindEvent(on, u.RowRemoving, this, &LibraryFeaturesTab::OnLibraryFeatureRemoved);
  mteBindEvent(on, u.RowsDeleted, this, &LibraryFeaturesTab::OnLibraryFeaturesDeleted);
  mteBindEvent(on, u.UndoRequested, this, &LibraryFeaturesTab::OnLibraryFeatureUndo);
  mteBindEvent(on, u.DistributionComboChanged, this, &LibraryFeaturesTab::FillDistributionList);
  mteBindEvent(on, u.PasteWritten, this, &LibraryFeaturesTab::OnFeaturePasteWritten);
  mteBindEvent(on, g.GeneralComboChanged, this, &LibraryFeaturesTab::FillClassComboList);
  mteBindEvent(on, g.UserNameComboChanged, this, &LibraryFeaturesTab::FillMaterialComboList);
  mteBindEvent(on, g.FeatureComboChanged, this, &LibraryFeaturesTab::FillFeatureComboList);
  mteBindEvent(on, g.CommandReceived, this, &LibraryFeaturesTab::OnGridCommand);
  mteBindEvent(on, g.ValidateCell, this, &LibraryFeaturesTab::OnValidateCell);
  mteBindEvent(on, g.EndEditing, this, &LibraryFeaturesTab::OnEndEditing);
  mteBindEvent(on, g.RowRemoving, this, &LibraryFeaturesTab::OnRowRemoved);
  mteBindEvent(on, g.RowsDeleted, this, &LibraryFeaturesTab::OnRowsDeleted);
  mteBindEvent(on, g.UndoRequested, this, &LibraryFeaturesTab::OnUndo);
  mteBindEvent(on, g.PasteBlockRequested, this, &LibraryFeaturesTab::OnPasteBlock);
  mteBindEvent(on, g.PasteValueRequested, this, &LibraryFeaturesTab::OnPasteValue);
  mteBindEvent(on, m_filterBar.FilterChanged, this, &LibraryFeaturesTab::OnFilterChanged);
  m_subscribed = on;
}

BOOL LibraryFeaturesTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  InitCostBasisTexts();
  InitCostBasisIds();
  // A grid whose control is not in the dialog is left out of the later steps and of m_grids, and
  // the page still opens.
  const bool lower = m_lowerGrid.SubclassDlgItem(kLowerGridId, this);
  if (lower) m_lowerGrid.Initialize();
  const bool upper = m_upperGrid.SubclassDlgItem(kUpperGridId, this);
  if (upper) m_upperGrid.Initialize();
  // The combos keep copies of the grids' events taken in SetupGrid: subscribe first.
  Subscribe(true);
  if (upper) {
    m_upperGrid.ApplyGridSettings();
    m_upperGrid.SetupGrid();
  }
  if (lower) {
    m_lowerGrid.ApplyGridSettings();
    m_lowerGrid.SetupGrid();
    m_lowerGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_lowerGrid);
  }
  if (upper) m_grids.push_back(&m_upperGrid);
  // The bar gets its grid and template before its window is created. If creation fails, the page
  // works without filters and FilterData returns 0 for each of them.
  m_filterBar.SetGrid(&m_lowerGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) {
    CreateFilterCombos();
    m_filterBar.ShowWindow(SW_SHOW);
  }
  PlaceUpperGrid();
  PlaceFilterBarAndLowerGrid();
  return TRUE;
}

void LibraryFeaturesTab::CreateFilterCombos() {
  // A window created in code does not take over the dialog's font, so it is fetched here and set
  // on each combo.
  const LRESULT font = SendMessage(WM_GETFONT, 0, 0);
  for (int id : {kClassFilter, kMaterialFilter, kFeatureFilter}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    // A combo that cannot be created is deleted here, as nobody else has taken it yet, and the
    // remaining filters are still tried. One that succeeds is handed to the filter bar.
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), &m_filterBar, 0)) {
      delete combo;
      continue;
    }
    combo->SendMessage(WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

LRESULT LibraryFeaturesTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The handlers are released before the base sees the message. At this point the child windows
  // still exist, so no grid event can reach the page while they are torn down afterwards.
  if (message == WM_DESTROY) {
    Subscribe(false);
    return mteMachiningTab::WindowProc(message, wParam, lParam);
  }
  const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) {
    PlaceUpperGrid();
    PlaceFilterBarAndLowerGrid();
  } else if (message == WM_SHOWWINDOW && m_lowerGrid.m_hWnd && m_upperGrid.m_hWnd) {
    // Showing the page reads the template again, so changes made elsewhere while it was hidden
    // appear. Hiding it resets both grids and releases their update locks. The argument 0 keeps
    // the user's filter choices.
    if (wParam) {
      RunGuarded(0, [this] { RebuildFilterLists(0); });
    } else {
      ResetGrid(&m_lowerGrid);
      m_lowerGrid.LockUpdate(FALSE);
      ResetGrid(&m_upperGrid);
      m_upperGrid.LockUpdate(FALSE);
    }
  }
  return result;
}

// The upper grid gets a third of the height after three margins. With no scaling and a client
// height of 609 that is (609 - 9) / 3 = 200, so the grid runs from 3 to 203. The filter bar and
// the lower grid are placed from its bottom edge, so a change here moves them too.
void LibraryFeaturesTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int margin = mvcScaleX(3);
  const int third = (client.Height() - 3 * margin) / 3;
  rect = CRect(client.left + margin, client.top + margin, client.right - margin, client.top + margin + third);
}

void LibraryFeaturesTab::GetFilterBarRect(CRect& rect) {
  CRect upper;
  GetUpperGridRect(upper);
  CRect client;
  GetClientRect(&client);
  const int top = upper.bottom + mvcScaleX(3);
  // Continuing the example of 609, a bar of height 30 runs from 206 to 236. Unlike the grids it
  // reaches the right edge without a margin.
  rect = CRect(client.left + mvcScaleX(3), top, client.right, top + mvcScaleX(m_filterBar.GetHeight()));
}

void LibraryFeaturesTab::GetLowerGridRect(CRect& rect) {
  CRect bar;
  GetFilterBarRect(bar);
  CRect client;
  GetClientRect(&client);
  // Takes whatever the bar leaves, 236 to 606 in the example, and so also absorbs the pixels lost
  // in the division by three.
  rect = CRect(client.left + mvcScaleX(3), bar.bottom, client.right - mvcScaleX(3), client.bottom - mvcScaleX(3));
}

void LibraryFeaturesTab::PlaceUpperGrid() {
  // Nothing is placed until both grids have windows, so a WM_SIZE that arrives before OnInitDialog
  // has attached them does no harm.
  if (!m_upperGrid.m_hWnd || !m_lowerGrid.m_hWnd) return;
  CRect rect;
  GetUpperGridRect(rect);
  m_upperGrid.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
  m_upperGrid.FitColumnWidths();
  m_upperGrid.StretchColumns();
}

void LibraryFeaturesTab::PlaceFilterBarAndLowerGrid() {
  if (!m_upperGrid.m_hWnd || !m_lowerGrid.m_hWnd) return;
  CRect bar;
  GetFilterBarRect(bar);
  if (m_filterBar.m_hWnd) m_filterBar.MoveWindow(bar.left, bar.top, bar.Width(), bar.Height());
  CRect lower;
  GetLowerGridRect(lower);
  m_lowerGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_lowerGrid.FitColumnWidths();
  m_lowerGrid.StretchColumns();
}

// --- Filters ---

int LibraryFeaturesTab::FilterData(int filterId) const {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  // No selection counts as "all".
  if (!combo || !combo->m_hWnd || combo->GetCurSel() < 0) return 0;
  return static_cast<int>(GetComboSelectedData(combo));
}

void LibraryFeaturesTab::RefreshFilterList(int filterId) {
  switch (filterId) {
    case kClassFilter: RefreshClassFilter(); break;
    case kMaterialFilter: RefreshMaterialFilter(); break;
    case kFeatureFilter: RefreshFeatureFilter(); break;
    default: break;
  }
}

// Rebuilds the class list. A chosen material overrides the remembered class: with material 12
// selected and found in class 3, the class filter moves to 3, so the two filters cannot contradict
// each other.
void LibraryFeaturesTab::RefreshClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  const int material = FilterData(kMaterialFilter);
  int chosen = static_cast<int>(combo->GetRememberedData());
  FillMaterialClassCombo(combo);
  if (material != 0) {
    // Starts at 1 to leave out the "all" entry at the top. The search does not stop at a hit, so
    // the last class that lists the material wins.
    for (int i = 1; i < combo->GetCount(); ++i) {
      const auto classId = static_cast<int32_t>(combo->GetItemData(i));
      for (const auto& [id, name] : StockMaterialsOf(classId))
        if (id == material) chosen = classId;
    }
  }
  combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
  if (!combo->SelectRememberedData()) combo->SetCurSel(0);
  // With no class chosen the material list has to cover all classes again. RefreshMaterialFilter
  // does not call back here, so the two cannot loop.
  if (chosen == 0) RefreshMaterialFilter();
}

void LibraryFeaturesTab::RefreshMaterialFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kMaterialFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  FillMaterialComboFor(combo, GetFilterCombo(kClassFilter));
  if (!combo->SelectRememberedData()) combo->SetCurSel(0);
}

void LibraryFeaturesTab::RefreshFeatureFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kFeatureFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->AddString(LoadText(kLibraryPageTextAll));
  combo->SetItemData(0, 0);
  auto reader = m_pTemplate->GetLibraryFeatures();
  mvmLibraryFeatureNameInfo feature;
  while (reader && reader->ReadNext(feature)) {
    const int index = combo->AddString(feature.name);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(feature.id));
  }
  // A remembered feature that no longer exists falls back to "all".
  if (!combo->SelectRememberedData()) combo->SetCurSel(0);
}

void LibraryFeaturesTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo || !combo->m_hWnd) return;
  // Taken before the lists are rebuilt, because RefreshClassFilter overwrites remembered data.
  const bool changed = combo->GetRememberedData() != combo->GetAppliedData();
  RunGuarded(0, [&] {
    if (filterId == kClassFilter) {
      if (!changed) return;
      RefreshMaterialFilter();
      if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter); materials && materials->m_hWnd) {
        // A new class makes the old material choice meaningless, so the filter goes back to "all".
        // The remembered value is cleared too, or the next RefreshMaterialFilter would try to
        // select the old material again.
        materials->SetCurSel(0);
        materials->SetItemData(0, 0);
        materials->SetRememberedData(0);
      }
      LoadRows();
      return;
    }
    if (changed) {
      // Choosing a material can move the class filter, and this has to happen before LoadRows
      // reads both.
      if (filterId == kMaterialFilter) RefreshClassFilter();
      LoadRows();
    }
    // Also runs when the choice did not change, which puts the filter values back into the entry
    // row.
    ApplyFilters();
  });
}

void LibraryFeaturesTab::RebuildFilterLists(int resetFilters) {
  if (!m_upperGrid.m_hWnd || !m_lowerGrid.m_hWnd) return;
  m_upperGrid.ApplyGridSettings();
  m_upperGrid.SetAutoColumnWidths(TRUE);
  m_lowerGrid.ApplyGridSettings();
  m_lowerGrid.SetAutoColumnWidths(TRUE);
  // Only the value 1 resets the choices.
  if (resetFilters == 1)
    ResetFilterCombos({GetFilterCombo(kClassFilter), GetFilterCombo(kMaterialFilter), GetFilterCombo(kFeatureFilter)});
  ReloadAll();
  m_upperGrid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  m_lowerGrid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  // The page's own handler measures the client area itself, so the zero size sent here does not
  // matter; the message just makes it place the windows again.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void LibraryFeaturesTab::ReloadAll() {
  // The order counts: ApplyFilters, called within LoadRows, checks the number of feature rows, and
  // LoadRows queries with the filter choices that the loop below may still correct.
  LoadLibraryFeatureRows();
  for (int id : {kClassFilter, kMaterialFilter, kFeatureFilter}) RefreshFilterList(id);
  LoadRows();
}

// --- Rows ---

void LibraryFeaturesTab::FillGrids() {
  // Reloads the rows alone. Unlike ReloadAll it leaves the filter lists as they are.
  RunGuarded(0, [this] {
    if (m_upperGrid.m_hWnd) LoadLibraryFeatureRows();
    if (m_lowerGrid.m_hWnd) LoadRows();
  });
}

void LibraryFeaturesTab::LoadLibraryFeatureRows() {
  if (!m_upperGrid.m_hWnd) return;
  m_upperGrid.SetRowCount(0);
  // The former lock state is kept and restored at the end, so a caller that already holds the lock
  // does not lose it here.
  const BOOL locked = m_upperGrid.LockUpdate(TRUE);
  m_upperGrid.ClearFilledColumns();
  m_upperGrid.SetEditedRow(0);
  m_loadedFeatures.clear();
  if (m_pTemplate) {
    auto reader = m_pTemplate->GetLibraryFeatures();
    mvmLibraryFeatureNameInfo record;
    while (reader && reader->ReadNext(record)) AddLibraryFeatureRow(record);
  }
  m_upperGrid.CommitEntryRow();
  m_upperGrid.LockUpdate(locked);
  m_upperGrid.Redraw();
}

void LibraryFeaturesTab::AddLibraryFeatureRow(const mvmLibraryFeatureNameInfo& record) {
  const ROWCOL row = m_upperGrid.GetRowCount() + 1;
  m_upperGrid.InsertRows(row, 1);
  m_upperGrid.SetEditCell(row, 1, record.name);
  m_upperGrid.SetNumberCell4(
      row, 2, mteOperationRowEditing::ShowNumber(record.setup_cost, GetDecimalSeparator()));
  m_upperGrid.SetControlCell(row, 3, mteSetupDistributionCmbId, LookupCostBasisText(record.setup_distribution), FALSE);
  // The feature id sits on column 0, apart from the visible cells, so it stays with the row when
  // the name is edited.
  m_upperGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_upperGrid.SetRowHeight(row, row, mvcScaleX(kLibraryPageRowHeight));
  m_loadedFeatures[record.id] = record;
}

void LibraryFeaturesTab::LoadRows() {
  if (!m_lowerGrid.m_hWnd) return;
  // Keeps the rows above the first data row: if data starts at row 2, one row remains.
  m_lowerGrid.SetRowCount(m_lowerGrid.GetFirstDataRow() - 1);
  const BOOL locked = m_lowerGrid.LockUpdate(TRUE);
  m_lowerGrid.ClearFilledColumns();
  m_lowerGrid.SetEditedRow(0);
  m_loadedCosts.clear();
  const CString separator = GetDecimalSeparator();
  if (m_pTemplate) {
    auto reader = m_pTemplate->GetPricedLibraryFeatureCosts(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                            FilterData(kFeatureFilter), kPricedAbove);
    mvmLibraryFeatureCostInfo record;
    while (reader && reader->ReadNext(record)) {
      // The names are bound by position, so they depend on the member order of
      // mvmLibraryFeatureCostInfo. They refer into record and change with the next read.
      const auto& [key, classId, className, materialName, featureName, cost] = record;
      m_lowerGrid.AddFeatureCostRow(GetMaterialClassDisplayName(className), GetMaterialDisplayName(materialName),
                                    featureName, mteOperationRowEditing::ShowNumber(cost, separator));
      // AddFeatureCostRow appends, so the last row is the one just added. The entry row does not
      // exist yet at this point.
      const ROWCOL row = m_lowerGrid.GetRowCount();
      m_lowerGrid.SetCellDBId(row, 1, mteAttGridIdDB, classId);
      m_lowerGrid.SetCellDBId(row, 2, mteAttGridIdDB, key.id_material);
      m_lowerGrid.SetCellDBId(row, 3, mteAttGridIdDB, key.id_operation);
      SetCellKeyAttribute(m_lowerGrid, row, 0, mteAttLibFeatureMainGridKey, key, classId);
      // Keeps the exact cost, since the cell holds only its display text.
      m_loadedCosts[PackKey(key)] = cost;
    }
  }
  // Must come before ApplyFilters, which takes the last row for the entry row and would otherwise
  // hide or overwrite the last stored cost.
  m_lowerGrid.CommitEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_lowerGrid.LockUpdate(locked);
  m_lowerGrid.Redraw();
}

bool LibraryFeaturesTab::IsEntryRowShown() const {
  const ROWCOL entry = m_lowerGrid.GetRowCount();
  return entry >= m_lowerGrid.GetFirstDataRow() && !m_lowerGrid.IsRowHidden(entry);
}

void LibraryFeaturesTab::ApplyFilters() {
  if (!m_lowerGrid.m_hWnd) return;
  const ROWCOL entry = m_lowerGrid.GetRowCount();
  if (entry < m_lowerGrid.GetFirstDataRow()) return;
  const int c = FilterData(kClassFilter), m = FilterData(kMaterialFilter), f = FilterData(kFeatureFilter);
  const bool open = HasOpenStockPair(c, m, f);
  // The upper grid has an entry row of its own, so a count of 1 means that there is no feature to
  // choose.
  const bool noFeature = m_upperGrid.GetRowCount() <= 1;
  // The entry row is hidden when there is no feature, when all three filters are set, or when
  // HasOpenStockPair finds nothing for the current choices.
  const bool hide = noFeature || (c != 0 && m != 0 && f != 0) || !open;
  m_lowerGrid.HideRows(entry, entry, hide ? TRUE : FALSE);
  if (hide) return;
  int bits = 0;
  std::map<ROWCOL, mteFilterCombobox*> filters;
  for (ROWCOL column = 1; column <= 3; ++column) {
    // Filter ids double as column numbers. An unset filter adds its column's bit, 4 for class, 2
    // for material and 1 for feature; a set one is noted for copying. With only the class filter
    // set, bits is 2 + 1 = 3 and filters holds column 1.
    if (FilterData(static_cast<int>(column)) == 0) bits |= 1 << (3 - column);
    else filters[column] = GetFilterCombo(static_cast<int>(column));
  }
  // Resets only the cells without a filter; the others get their filter's value in the next call.
  ResetEntryKeyCells(bits);
  m_lowerGrid.CopyFiltersToEntryRow(filters);
}

// A stored row keeps its pair: only its cost can change.
void LibraryFeaturesTab::UpdateRowEditability(ROWCOL row) {
  if (!m_lowerGrid.m_hWnd || row == 0 || IsEntryRow(row)) return;
  // The ids serve only as a test: if one of the three cells has none, the row is left as it was,
  // before any cell is made static.
  int ids[3] = {0, 0, 0};
  for (ROWCOL column = 1; column <= 3; ++column)
    if (!m_lowerGrid.GetCellDBId(row, column, ids[column - 1])) return;
  for (ROWCOL column = 1; column <= 3; ++column) m_lowerGrid.MakeCellStatic(row, column);
  m_lowerGrid.ResetEntryRowTextColors(7, row);
}

}  // namespace Weldment::Machining
