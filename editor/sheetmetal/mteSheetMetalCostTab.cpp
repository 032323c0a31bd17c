// The skeleton of the sheet-metal cost-row pages (cut, punch, bend).
#include "mteSheetMetalCostTab.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "pages/mteMessageIds.h"

#include "ui/WinUser.h"
#include "mteEventBinding.h"

namespace Weldment::SheetMetal {

namespace msg = mteMessageIds;

// Keeps a grid of operation costs in step with the template. Loading reads the records under the
// current filters and gives each shown row its stored key; the key cells carry the ids chosen now,
// so comparing the two shows a pending change. Typed numbers wait by row number until WriteCostRow
// joins them with the record as loaded, checks for a clash and writes it, and the callers then set
// the undo point. The last grid row is treated as the entry row and becomes a stored row once its
// key and cost are complete. Settings and filters must be read before the grids are filled.
IMPLEMENT_DYNAMIC(mteSheetMetalCostTab, mteCostingTab)

mteSheetMetalCostTab::mteSheetMetalCostTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                                           HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                           mteSheetMetalCostPageRules rules)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_rules(rules),
      m_units(rules.units) {}

// --- Windows ---

void mteSheetMetalCostTab::CreateFilterBar() {
  m_filterBar.SetGrid(&CostGrid());
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  // Without a window the bar cannot be the parent of the combos, so none are created.
  if (!m_filterBar.Create(this)) return;
  m_filterBar.ShowWindow(SW_SHOW);
  for (int id : {kClassFilter, kMaterialFilter, kOperationFilter, kThicknessFilter}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, mvcScaleX(80), mvcScaleX(21)),
                  &m_filterBar, 0);
    combo->SetFont(GetFont());
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

void mteSheetMetalCostTab::SubscribeCostGrid(bool on, bool edits) {
  // The same list binds and unbinds. The call that switches off must pass the same value for edits
  // as the one that switched on, or the handlers below the early return stay bound.
  mteSheetMetalCostMainGrid& c = CostGrid();
  mteBindEvent(on, c.GeneralComboChanged, this, &mteSheetMetalCostTab::FillClassList);
  mteBindEvent(on, c.UserNameComboChanged, this, &mteSheetMetalCostTab::FillMaterialList);
  mteBindEvent(on, c.ThicknessComboChanged, this, &mteSheetMetalCostTab::FillThicknessList);
  mteBindEvent(on, c.OperationComboChanged, this, &mteSheetMetalCostTab::FillOperationList);
  mteBindEvent(on, c.EndEditing, this, &mteSheetMetalCostTab::OnEndEditing);
  mteBindEvent(on, c.CommandReceived, this, &mteSheetMetalCostTab::OnCostGridCommand);
  // The handlers above are enough for a page that only lets key parts be chosen. Those below write
  // to the template or follow the filter bar.
  if (!edits) return;
  mteBindEvent(on, c.ValidateCell, this, &mteSheetMetalCostTab::OnValidateCostCell);
  mteBindEvent(on, c.RowChanged, this, &mteSheetMetalCostTab::OnCostRowChanged);
  mteBindEvent(on, c.RowRemoving, this, &mteSheetMetalCostTab::OnCostRowRemoved);
  mteBindEvent(on, c.RowsDeleted, this, &mteSheetMetalCostTab::OnCostRowsDeleted);
  mteBindEvent(on, c.UndoRequested, this, &mteSheetMetalCostTab::OnUndo);
  mteBindEvent(on, c.PasteBlockRequested, this, &mteSheetMetalCostTab::OnPasteCsv);
  mteBindEvent(on, c.PasteValueRequested, this, &mteSheetMetalCostTab::OnPasteText);
  mteBindEvent(on, m_filterBar.FilterChanged, this, &mteSheetMetalCostTab::OnFilterChanged);
}

bool mteSheetMetalCostTab::AttachCostGrid(UINT itemId) {
  // Turns off the grid's own number check, so that OnValidateCostCell decides and can name the
  // reason for a refusal.
  CostGrid().LeaveValuesToPage();
  if (!CostGrid().SubclassDlgItem(itemId, this)) return false;
  CostGrid().Initialize();
  // The handlers must be in place before the grid's SetupGrid runs, because that call copies the
  // combo events as they stand at that moment.
  Subscribe(true);
  return true;
}

mteFilterCombobox* mteSheetMetalCostTab::GetFilter(int filterId) const {
  // Callers treat null as a filter that is not set, so a page without a filter bar goes through
  // the same code.
  if (!HasFilters()) return nullptr;
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

LRESULT mteSheetMetalCostTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The handlers are taken off while the grids' windows are still there; the message then goes
    // on to the base class.
    case WM_DESTROY: Subscribe(false); break;
    case WM_SHOWWINDOW: {
      // The base class handles the message first, and only then is the page filled or emptied.
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      if (wParam && m_pTemplate) {
        OnShown();
      } else if (!wParam) {
        // Emptied while hidden; nothing is deleted (the rows go with flag 0).
        std::vector<mteGridBase*> grids{&CostGrid()};
        for (mteSheetMetalOperationGrid* grid : MethodGrids()) grids.push_back(grid);
        for (mteGridBase* grid : grids) {
          if (!grid || !grid->m_hWnd) continue;
          ResetGrid(grid);
          grid->LockUpdate(FALSE);
        }
      }
      return result;
    }
    case WM_SIZE: {
      // Layout reads the client rectangle, so it runs after the base class has dealt with the new
      // size.
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    default: break;
  }
  return mteCostingTab::WindowProc(message, wParam, lParam);
}

// The method grids take the upper third, the filter bar and the cost grid the rest.
void mteSheetMetalCostTab::Layout() {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  // Size messages can arrive before the grid has its window, and then there is nothing to place.
  if (!grid.m_hWnd) return;
  CRect client, upper, lower;
  GetClientRect(&client);
  GetUpperGridRect(upper);
  GetLowerGridRect(lower);
  LayoutMethodGrids(client, upper);
  // The bar fills the gap between the two rectangles, 3 pixels below the upper one. With an upper
  // bottom of 103 and a lower top of 130 it starts at 106 and is 24 high.
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + 3, upper.bottom + 3, client.Width() - 3, lower.top - upper.bottom - 3);
  grid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  grid.FitColumnWidths();
  grid.StretchColumns();
}

void mteSheetMetalCostTab::LayoutMethodGrids(const CRect&, const CRect& upper) {
  for (mteSheetMetalOperationGrid* grid : MethodGrids()) {
    if (!grid || !grid->m_hWnd) continue;
    // Each method grid gets the whole upper rectangle, so several of them lie on top of one
    // another here.
    grid->MoveWindow(upper.left, upper.top, upper.Width(), upper.Height());
    grid->FitColumnWidths();
    grid->StretchColumns();
  }
}

void mteSheetMetalCostTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  // The 9 pixels are three margins of 3. With a client height of 309 and a top of 0, a third of
  // the remaining 300 is 100, so the rectangle runs from 3 to 103.
  rect = CRect(client.left + 3, client.top + 3, client.right - 3, (h - 9) / 3 + client.top + 3);
}

void mteSheetMetalCostTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  const int bar = mvcScaleX(m_filterBar.GetHeight());
  // Uses the same third as GetUpperGridRect, and the two must change together. With a height of
  // 309 and a scaled bar of 24 the top is 100 + 24 + 6 = 130, which leaves the bar exactly its own
  // height.
  rect = CRect(client.left + 3, (h - 9) / 3 + bar + client.top + 6, client.right - 3, client.bottom - 3);
}

void mteSheetMetalCostTab::FillTextList(mteGridCmb* pCombo, const std::map<int32_t, CString>& texts) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  for (const auto& [value, text] : texts) {
    const int index = pCombo->AddString(text);
    // AddString returns the entry's real position or a negative error, so a failed insertion does
    // not put the id on another entry.
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(value));
  }
  // When the cell's present value is not in the list, the first entry is selected.
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// --- Loading ---

void mteSheetMetalCostTab::InitCopyAsCostGrid(UINT gridId, const std::function<void()>& subscribe,
                                              const std::function<void()>& afterSettings) {
  // The order matters here. The handlers are bound before SetupGrid copies the events, and the
  // settings are read before the headers are written. A template failure while reading does not
  // stop the grid from being set up.
  mteCostingTab::OnInitDialog();
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.SubclassDlgItem(gridId, this)) return;
  grid.Initialize();
  subscribe();
  CatchTemplateFailure([this] { ReadSettings(); });
  if (afterSettings) afterSettings();
  grid.ApplyGridSettings();
  grid.SetupGrid();
  grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_grids.push_back(&grid);
}

void mteSheetMetalCostTab::FitCopyAsCostGrid(int growX, int growY) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Positive amounts make the grid larger than the page's client area by that many pixels.
  grid.MoveWindow(client.left, client.top, client.Width() + growX, client.Height() + growY);
  grid.FitColumnWidths();
  grid.StretchColumns();
}

void mteSheetMetalCostTab::ReadSettings() {
  if (!m_pTemplate) return;
  mvcTemplateInfo info;
  m_pTemplate->GetTemplateInfo(info);
  ApplyGeneralSettings(info);
  // Units of 0 make the thickness column show gauge texts as they are stored. Other values make it
  // show thicknesses as numbers formatted with 4 decimals.
  m_units = info.units;
  m_separator = GetDecimalSeparator();
}

CString mteSheetMetalCostTab::FormatThickness(const CString& storedValue) const {
  // A gauge is a text and is passed on unchanged. A thickness is brought to a decimal point first,
  // because atof would stop at a comma: "1,5" becomes "1.5", is read as 1.5 and is then written
  // with the template's separator.
  if (m_units == 0) return storedValue;
  return FormatCostValue(std::atof(mvuDecimalText::Point(storedValue).ToUtf8().c_str()), 4, m_separator);
}

void mteSheetMetalCostTab::ReloadAfterError() {
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] {
    FillMethodGrids();
    FillMainGrid();
  });
}

void mteSheetMetalCostTab::FillGrids() {
  Guarded(0, [this] {
    // Both fills use the units and the separator, so the settings are read before them.
    ReadSettings();
    FillMethodGrids();
    FillMainGrid();
  });
}

void mteSheetMetalCostTab::RebuildFilterLists(int reset) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.m_hWnd) return;
  Guarded(0, [&] {
    ReadSettings();
    grid.ApplyGridSettings();
    grid.SetAutoColumnWidths(TRUE);
    // A reset clears the filters before the lists are refilled, so that no list is narrowed by a
    // choice that is about to go.
    if (reset == 1) {
      OnFiltersReset();
      ResetFilterCombos({GetFilter(kClassFilter), GetFilter(kMaterialFilter), GetFilter(kThicknessFilter),
                         GetFilter(kOperationFilter)});
    }
    // The class refill looks at the chosen material and the material refill at the chosen class,
    // so these two come before the thickness and operation lists.
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter}) RefillFilter(id);
    // The methods first: whether the cost entry row shows depends on them.
    for (mteSheetMetalOperationGrid* methods : MethodGrids()) {
      if (!methods || !methods->m_hWnd) continue;
      methods->ApplyGridSettings();
      methods->SetAutoColumnWidths(TRUE);
    }
    FillMethodGrids();
    FillMainGrid();
  });
  // Stands outside the guarded part, so the windows are placed even when the template could not be
  // read.
  Layout();
}

void mteSheetMetalCostTab::FillMainGrid() {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.m_hWnd) return;
  // Typed values are filed under row numbers, and after the refill a number can belong to another
  // cost. Values typed but not yet stored are therefore dropped here.
  m_typedCosts.clear();
  m_loadedCosts.clear();
  grid.LockUpdate(TRUE);
  grid.SetRowCount(grid.GetFirstDataRow() - 1);
  // Each entry is an operation id with the cost types to read for it, and the rows are appended in
  // the order of these queries.
  for (const auto& [operationId, types] : CostRowQueries()) AppendCostRows(operationId, types);
  OnCostRowsLoaded();
  grid.AppendEntryRow();
  // Comes after the entry row has been appended because its loop stops one row before the last.
  // Run earlier, it would miss the last stored cost.
  UpdateAllRowsEditability();
  ApplyFilters();
  grid.LockUpdate(FALSE);
  grid.Redraw();
}

void mteSheetMetalCostTab::AppendCostRows(int32_t operationId, int32_t types) {
  if (!m_pTemplate || types == 0) return;
  // The record's slots as this page uses them: 0 the key, 1 the class id, 2 and 3 the class and
  // material names, 4 the thickness text, 5 the operation name, 6 the cost, 7 the extra cost, 8
  // the operation type, 9 the unit and 10 the grid row when rows are collected for a dialog.
  std::vector<OperationCostRow> rows;
  if (auto reader = m_pTemplate->GetOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                       FilterData(kThicknessFilter), operationId, types))
    while (auto row = reader->GetNext()) rows.push_back(std::move(*row));
  m_loadedCosts.reserve(m_loadedCosts.size() + rows.size());
  // Display names are looked up once per class and material, not once per row.
  std::map<CString, CString> classTexts, materialTexts;
  auto cached = [](std::map<CString, CString>& cache, const CString& name, CString (*lookup)(const CString&)) {
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, lookup(name)).first;
    return it->second;
  };
  mteSheetMetalCostMainGrid& grid = CostGrid();
  for (OperationCostRow& r : rows) {
    const CString classText = cached(classTexts, std::get<2>(r), &mteTabBase::GetMaterialClassDisplayName);
    const CString materialText = cached(materialTexts, std::get<3>(r), &mteTabBase::GetMaterialDisplayName);
    // A record the page does not want to show gets no row, no key and no place among the loaded
    // costs.
    if (!AppendCostRow(r, classText, materialText)) continue;
    const mvcOperationCostKey& key = std::get<0>(r);
    const ROWCOL row = grid.GetRowCount();
    // The key on column 0 belongs to the cost as stored. The ids on columns 1 to 4 start out equal
    // to it and change with the user's choices.
    SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &grid, key, std::get<1>(r));
    // The class id comes from the record, since the key holds only material, thickness and
    // operation.
    grid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(r));
    grid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
    grid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
    grid.SetCellDBId(row, 4, mteAttGridIdDB, key.operation_id);
    // This must stay the last use of the record, which is moved away here while key still refers
    // into it. A key that turns up twice keeps the later record.
    m_loadedCosts.insert_or_assign(KeyOf(key), std::move(r));
  }
}

std::vector<OperationCostRow> mteSheetMetalCostTab::CollectSelectedRows() {
  std::vector<OperationCostRow> rows;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  CRowColArray selected;
  grid.GetRowsWithSelectedCells(selected);
  for (ROWCOL row : selected) {
    // The entry row has no stored cost, so it is left out even when it lies inside the selection.
    if (grid.IsLastRow(row)) continue;
    const std::optional<mvcOperationCostKey> key = StoredKey(row);
    if (!key) continue;
    auto loaded = m_loadedCosts.find(KeyOf(*key));
    if (loaded == m_loadedCosts.end()) continue;
    // The values as loaded: the dialog writes the row's own numbers, never the rounded cells.
    OperationCostRow r = loaded->second;
    // The class id and the four key texts are taken from the cells as they are shown now, while
    // the costs stay those of the loaded record.
    std::get<1>(r) = KeyCellId(row, 1);
    std::get<2>(r) = mvuTrimmed(grid.GetValueRowCol(row, 1));
    std::get<3>(r) = mvuTrimmed(grid.GetValueRowCol(row, 2));
    std::get<4>(r) = mvuTrimmed(grid.GetValueRowCol(row, 3));
    std::get<5>(r) = mvuTrimmed(grid.GetValueRowCol(row, 4));
    // Carries the grid row along, so that the collected record can be traced back to its place.
    std::get<10>(r) = static_cast<int32_t>(row);
    rows.push_back(r);
  }
  return rows;
}

// --- Filters ---

int32_t mteSheetMetalCostTab::FilterData(int filterId) const {
  mteFilterCombobox* combo = GetFilter(filterId);
  // A filter without a window answers 0, the same value the no-filter entry carries, so callers
  // need only one test.
  if (!combo || !::IsWindow(combo->m_hWnd)) return 0;
  return static_cast<int32_t>(GetComboSelectedData(combo));
}

int32_t mteSheetMetalCostTab::GetOperationType(int32_t operationId) {
  // An operation id of 0 is not looked up, and an operation the template does not find also gives
  // type 0.
  if (!m_pTemplate || operationId == 0) return 0;
  auto method = m_pTemplate->GetOperation(operationId);
  return method ? method->type : 0;
}

void mteSheetMetalCostTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilter(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  DWORD_PTR select = combo->GetRememberedData();
  // A chosen material overrides the remembered class, so the two filters cannot contradict each
  // other: if material 12 belongs to class 3, the class filter moves to 3.
  if (const int32_t material = FilterData(kMaterialFilter))
    if (auto owner = m_pTemplate->GetMaterialClassOfMaterial(material)) select = static_cast<DWORD_PTR>(owner->first);
  mtePageTexts::FillClassCombo(*combo, m_hLanguageResources,
                               mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesWithCosts()));
  // Refilling the combo replaces its entries, so the wanted class is remembered first and then
  // looked up in the new list.
  combo->SetRememberedData(select);
  combo->SelectRememberedData();
  if (select == 0) AfterClassFilterCleared();
}

void mteSheetMetalCostTab::RefillMaterialFilter() {
  mteFilterCombobox* combo = GetFilter(kMaterialFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  FillMaterialFilterList(*combo, GetFilter(kClassFilter), FilterData(kClassFilter), *m_pTemplate,
                         LoadText(msg::kNoFilter));
}

void mteSheetMetalCostTab::RefillFilter(int filterId) {
  switch (filterId) {
    case kClassFilter: RefillClassFilter(); break;
    case kMaterialFilter: RefillMaterialFilter(); break;
    case kThicknessFilter: RefillThicknessFilter(); break;
    case kOperationFilter: RefillOperationFilter(); break;
    default: break;
  }
}

void mteSheetMetalCostTab::FillOperationFilter(const std::vector<int32_t>& types) {
  mteFilterCombobox* combo = GetFilter(kOperationFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  // The first entry carries 0, which FilterData passes on as no restriction.
  combo->SetItemData(combo->InsertString(0, LoadText(msg::kNoFilter).GetString()), 0);
  for (int32_t type : types)
    if (auto reader = m_pTemplate->GetOperations(type))
      while (auto method = reader->GetNext()) {
        const int index = combo->AddString(method->name.GetString());
        if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(method->id));
      }
  // Selects the operation chosen before the refill, so rebuilding the list does not by itself
  // change the filter.
  combo->SelectRememberedData();
}

// Leaves just the no-filter entry, with 0 as its data, ready for AppendFilterThicknesses. Null
// means there is no combo window or no template, and nothing may be appended.
mteFilterCombobox* mteSheetMetalCostTab::StartThicknessFilter() {
  mteFilterCombobox* combo = GetFilter(kThicknessFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return nullptr;
  combo->ResetContent();
  combo->SetItemData(combo->InsertString(0, LoadText(msg::kNoFilter).GetString()), 0);
  return combo;
}

void mteSheetMetalCostTab::AppendFilterThicknesses(mteFilterCombobox& combo, int32_t material,
                                                   const std::vector<std::pair<int32_t, int32_t>>& queries) {
  // Several queries can return the same thickness. If id 7 is found under two operations, the
  // second insertion fails and the filter lists it once.
  std::set<int32_t> added;
  auto add = [&](const CString& text, int32_t id) {
    if (!added.insert(id).second) return;
    const int index = combo.AddString(text.GetString());
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(id));
  };
  // Without a material the queries are not used, and all gauges or thicknesses of the template are
  // offered.
  if (material == 0) {
    if (m_units == 0) {
      if (auto reader = m_pTemplate->GetGauges())
        while (auto gauge = reader->GetNext()) add(std::get<1>(*gauge), std::get<0>(*gauge));
    } else {
      if (auto reader = m_pTemplate->GetThicknesses())
        while (auto t = reader->GetNext()) add(FormatCostValue(std::get<1>(*t), 4, m_separator), std::get<0>(*t));
    }
    return;
  }
  for (const auto& [type, operation] : queries) {
    if (m_units == 0) {
      if (auto reader = m_pTemplate->GetOperationGauges(material, type, operation))
        while (auto gauge = reader->GetNext()) add(gauge->value, gauge->id);
    } else {
      if (auto reader = m_pTemplate->GetOperationThicknesses(material, type, operation))
        while (auto t = reader->GetNext()) add(FormatCostValue(t->value, 4, m_separator), t->id);
    }
  }
}

void mteSheetMetalCostTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilter(filterId);
  if (!combo || !combo->m_hWnd) return;
  // Compares the choice now remembered with the one last applied, so picking the same entry again
  // does not count as a change.
  const bool changed = combo->GetRememberedData() != combo->GetAppliedData();
  Guarded(0, [&] {
    switch (filterId) {
      case kClassFilter:
        if (!changed) return;
        // The remembered material belonged to the previous class. It is forgotten before the
        // refill, which could otherwise bring it back.
        if (mteFilterCombobox* materials = GetFilter(kMaterialFilter)) materials->SetRememberedData(0);
        RefillMaterialFilter();
        FillMainGrid();
        break;
      case kMaterialFilter:
        if (changed) {
          // The new material can belong to another class, and refilling the class filter moves it
          // there before the rows are read.
          RefillClassFilter();
          OnMaterialFilterMoved();
          FillMainGrid();
        }
        ApplyFilters();
        break;
      default: OnOtherFilterChanged(filterId, changed, *combo); break;
    }
  });
}

void mteSheetMetalCostTab::OnMaterialFilterMoved() {
  // The thicknesses follow the material.
  if (mteFilterCombobox* thicknesses = GetFilter(kThicknessFilter)) thicknesses->SetRememberedData(0);
  RefillFilter(kThicknessFilter);
}

void mteSheetMetalCostTab::OnOtherFilterChanged(int, bool changed, mteFilterCombobox&) {
  if (changed) FillMainGrid();
  ApplyFilters();
}

// --- Open combinations ---

// The first row of the unpriced combinations answers: the store's yes-or-no question joins every material
// cost to every combination and takes seconds on a template of some thousand costs.
bool mteSheetMetalCostTab::HasOpenCombination(int32_t classId, int32_t materialId, int32_t thicknessId,
                                              int32_t operationId, const std::vector<int32_t>& types) {
  if (!m_pTemplate) return false;
  // The class reader stops at the first open combination; the rows' reader sorts them all first.
  for (int32_t type : types)
    if (auto reader =
            m_pTemplate->GetClassIdsOfMissingOperationCosts(classId, materialId, thicknessId, operationId, type))
      if (reader->GetNext() != nullptr) return true;
  return false;
}

std::set<int32_t> mteSheetMetalCostTab::OpenKeyIds(ROWCOL part, int32_t classId, int32_t materialId,
                                                   int32_t thicknessId, int32_t operationId,
                                                   const std::vector<int32_t>& types) {
  // The part number is the grid column: 1 class, 2 material, 3 thickness, 4 operation. Callers
  // pass 0 for the part they ask about. If the open combinations have materials 5, 5 and 8, part 2
  // gives the set of 5 and 8. The template must be present, as it is not tested here.
  std::set<int32_t> open;
  for (int32_t type : types)
    if (auto reader = m_pTemplate->GetMissingOperationCosts(classId, materialId, thicknessId, operationId, type))
      while (auto r = reader->GetNext()) {
        const mvcOperationCostKey& key = std::get<0>(*r);
        switch (part) {
          case 1: open.insert(std::get<1>(*r)); break;
          case 2: open.insert(key.material_id); break;
          case 3: open.insert(key.thickness_id); break;
          default: open.insert(key.operation_id); break;
        }
      }
  return open;
}

void mteSheetMetalCostTab::ShowEntryRow(bool open, int mask, ROWCOL filterColumns) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  const ROWCOL entry = grid.GetRowCount();
  if (!open) {
    // A hidden entry row still counts as the last row, so comparisons with the row count keep
    // working.
    grid.HideRows(entry, entry, TRUE);
    return;
  }
  grid.HideRows(entry, entry, FALSE);
  grid.ResetEntryRowKeys(mask);
  if (mask & 8) {
    // The class placeholder reads as a hint, as on a fresh entry row.
    CGXStyle hint;
    hint.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
    grid.SetStyleRange(CGXRange(entry, 1), hint, gxOverride);
  }
  std::map<ROWCOL, mteFilterCombobox*> filters;
  // The filter id is taken to be the column number, so filterColumns must not reach beyond the
  // columns for which that holds.
  for (ROWCOL col = 1; col <= filterColumns; ++col) filters[col] = GetFilter(static_cast<int>(col));
  grid.CopyFiltersToEntryRow(filters);
}

// --- Editability ---

// Key parts a filter fixes cannot be edited; the others keep their combos, also on stored rows.
void mteSheetMetalCostTab::UpdateRowEditability(ROWCOL row) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.m_hWnd || row == 0 || row > grid.GetRowCount()) return;
  const int32_t filters[4] = {FilterData(kClassFilter), FilterData(kMaterialFilter),
                              FilterData(kThicknessFilter), OperationFilterId()};
  const WORD controls[4] = {kMaterialGeneralCmbId, kMaterialUserNameCmbId, kThicknessCmbId,
                            grid.GetOperationComboId()};
  int mask = 0;
  for (ROWCOL col = 1; col <= 4; ++col) {
    if (filters[col - 1] != 0) {
      grid.MakeCellStatic(row, col);
      // The bits match the entry row mask: column 1 gives 8, column 2 gives 4, column 3 gives 2
      // and column 4 gives 1. With a class and a thickness filter the mask is 8 + 2 = 10.
      mask |= 8 >> (col - 1);
    } else {
      grid.SetCellControl(row, col, controls[col - 1]);
    }
  }
  grid.ResetRowTextColors(mask, row);
}

void mteSheetMetalCostTab::UpdateAllRowsEditability() {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.m_hWnd) return;
  const ROWCOL last = grid.GetRowCount();
  const BOOL previous = grid.LockUpdate(TRUE);
  // Stops before the last row, because the entry row is prepared by ShowEntryRow.
  for (ROWCOL row = grid.GetFirstDataRow(); row < last; ++row) UpdateRowEditability(row);
  // Restores the lock state found on entry. Unlocking outright would end the lock FillMainGrid
  // holds while it is still building the grid.
  grid.LockUpdate(previous);
}

// --- Cost rows ---

bool mteSheetMetalCostTab::IsMaterialOfClass(ROWCOL row) {
  const int32_t classId = KeyCellId(row, 1);
  const int32_t materialId = KeyCellId(row, 2);
  // Both ids must be set. A material id alone proves nothing, since after a new class is chosen on
  // a stored row the old material is still in its cell.
  if (classId <= 0 || materialId <= 0 || !m_pTemplate) return false;
  for (const IdNamePair& m : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialsOfClass(classId)))
    if (m.first == materialId) return true;
  return false;
}

bool mteSheetMetalCostTab::IsMainRowComplete(ROWCOL row) {
  bool ofClass = false;
  // Asked from the grid's edit handlers: a template error is shown here and the row counts as incomplete.
  Guarded(row, [&] { ofClass = IsMaterialOfClass(row); });
  if (!ofClass) return false;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  const bool entry = row == grid.GetRowCount();
  // On the entry row class and material are marked as filled once they match, even when the rest
  // is still missing. The bit is the column number less one, so thickness, operation and cost are
  // bits 2 to 4 and are marked only when all three are there.
  if (entry) {
    grid.MarkColumnFilled(0);
    grid.MarkColumnFilled(1);
  }
  if (KeyCellId(row, 3) <= 0 || KeyCellId(row, 4) <= 0) return false;
  // Reads the live text, so a cost still being typed counts before it has reached the cell.
  if (mvuTrimmed(grid.GetCellText(row, 5)).IsEmpty()) return false;
  if (entry)
    for (size_t bit = 2; bit <= 4; ++bit) grid.MarkColumnFilled(bit);
  return true;
}

void mteSheetMetalCostTab::RestoreStoredKeyCells(ROWCOL row, ROWCOL col, int32_t classId, bool displayNames) {
  const std::optional<mvcOperationCostKey> key = StoredKey(row);
  // Only a row with a stored key can be restored; on a new row the call changes nothing. Column 0
  // asks for all four key cells.
  if (!key || !m_pTemplate || col > 4) return;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  Guarded(row, [&] {
    auto reader = m_pTemplate->GetOperationCostTable(classId, key->material_id, key->thickness_id, key->operation_id,
                                                     StoredRowTypes(*key));
    auto stored = reader ? reader->GetNext() : nullptr;
    // If the template no longer has the cost, the cells stay as they are.
    if (!stored) return;
    const OperationCostRow& r = *stored;
    const CString classText = displayNames ? GetMaterialClassDisplayName(std::get<2>(r)) : std::get<2>(r);
    const CString materialText = displayNames ? GetMaterialDisplayName(std::get<3>(r)) : std::get<3>(r);
    auto put = [&](ROWCOL c) {
      switch (c) {
        case 1:
          grid.SetControlCell(row, 1, kMaterialGeneralCmbId, classText, FALSE);
          grid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(r));
          break;
        case 2:
          grid.SetControlCell(row, 2, kMaterialUserNameCmbId, materialText, FALSE);
          grid.SetCellDBId(row, 2, mteAttGridIdDB, key->material_id);
          break;
        case 3:
          grid.SetControlCell(row, 3, kThicknessCmbId, FormatThickness(std::get<4>(r)), FALSE);
          grid.SetCellDBId(row, 3, mteAttGridIdDB, key->thickness_id);
          break;
        default:
          grid.SetControlCell(row, 4, grid.GetOperationComboId(), std::get<5>(r), FALSE);
          grid.SetCellDBId(row, 4, mteAttGridIdDB, key->operation_id);
          break;
      }
    };
    if (col == 0) {
      for (ROWCOL c = 1; c <= 4; ++c) put(c);
    } else {
      put(col);
      // A stored material is valid only with its own class, so putting it back brings the class
      // back too.
      if (col == 2) put(1);
    }
    // The cells have just been written as combos, and those a filter fixes must become static
    // again.
    UpdateRowEditability(row);
  });
}

// --- Key choices ---

void mteSheetMetalCostTab::FillClassList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  Guarded(0, [&] {
    if (!m_pTemplate) return;
    // The classes that still have an open combination under the filters, one statement per cost type.
    std::set<int32_t> open;
    for (int32_t type : OpenCostTypes())
      if (auto reader = m_pTemplate->GetClassIdsOfMissingOperationCosts(
              FilterData(kClassFilter), FilterData(kMaterialFilter), FilterData(kThicknessFilter),
              OperationFilterId(), type)) {
        int32_t id = 0;
        while (reader->ReadNext(id)) open.insert(id);
      }
    // Classes that share a display name are listed once, with the id of the first that has an open
    // combination.
    std::set<CString> listed;
    auto classes = m_rules.classesWithCosts ? m_pTemplate->GetMaterialClassesWithCosts()
                                                  : m_pTemplate->GetMaterialClasses();
    for (const IdNamePair& c : mtePageTexts::ReadIdNames(std::move(classes))) {
      if (!open.count(c.first)) continue;
      const CString text = GetMaterialClassDisplayName(c.second);
      if (!listed.insert(text).second) continue;
      const int index = pCombo->AddString(text);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(c.first));
    }
  });
  // Runs even after a template error, so the combo is left with a selection. Entry 0 is the
  // placeholder.
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void mteSheetMetalCostTab::FillMaterialList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  // With the positiveKeyIds rule the list stays at its placeholder until the class cell has an id.
  // Without it, a row with no class can still be offered materials from all the classes listed.
  if (pClassCombo && m_pTemplate && (!m_rules.positiveKeyIds || KeyCellHasId(row, 1))) {
    Guarded(row, [&] {
      std::vector<int32_t> classIds;
      const int32_t classId = KeyCellId(row, 1);
      if (classId > 0) {
        classIds.push_back(classId);
      } else if (pClassCombo->m_hWnd) {
        // Starts at 1 because entry 0 of the class list is the placeholder and stands for no
        // class.
        for (int i = 1; i < pClassCombo->GetCount(); ++i)
          classIds.push_back(static_cast<int32_t>(pClassCombo->GetItemData(i)));
      }
      std::set<CString> listed;
      for (int32_t cls : classIds) {
        // One read of the open combinations of the class instead of one question per material.
        const std::set<int32_t> open =
            OpenKeyIds(2, cls, 0, FilterData(kThicknessFilter), OperationFilterId(), OpenCostTypes());
        auto materials = m_rules.materialsWithCosts ? m_pTemplate->GetMaterialsWithCostsOfClass(cls)
                                                          : m_pTemplate->GetMaterialsOfClass(cls);
        for (const IdNamePair& m : mtePageTexts::ReadIdNames(std::move(materials))) {
          if (!open.count(m.first)) continue;
          const CString text = GetMaterialDisplayName(m.second);
          // With uniqueTexts a display name is offered once, so of two materials shown alike only
          // the first can be chosen. Without that rule both appear.
          if (m_rules.uniqueTexts && !listed.insert(text).second) continue;
          const int index = pCombo->AddString(text);
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(m.first));
        }
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void mteSheetMetalCostTab::FillThicknessList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  // With positiveKeyIds class and material need ids above 0; otherwise it is enough that the cells
  // carry an id.
  const bool chosen = m_rules.positiveKeyIds ? KeyCellId(row, 1) > 0 && KeyCellId(row, 2) > 0
                                             : KeyCellHasId(row, 1) && KeyCellHasId(row, 2);
  if (m_pTemplate && chosen) {
    Guarded(row, [&] {
      const int32_t material = KeyCellId(row, 2);
      // Thickness is the part being asked for, so 0 is passed for it. The operation filter still
      // applies and can narrow the choices.
      const std::set<int32_t> open =
          OpenKeyIds(3, KeyCellId(row, 1), material, 0, OperationFilterId(), OpenCostTypes());
      std::set<CString> listed;
      auto add = [&](const CString& text, int32_t id) {
        // The id is tested before the text is noted. A thickness without an open combination
        // therefore cannot use up a text that an open one needs.
        if (!open.count(id) || (m_rules.uniqueTexts && !listed.insert(text).second)) return;
        const int index = pCombo->AddString(text);
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
      };
      if (m_units == 0) {
        // The rule decides between all gauges or thicknesses of the template and only those kept
        // for the chosen material. Both are still reduced to the open ones.
        if (m_rules.everyThickness) {
          if (auto reader = m_pTemplate->GetGauges())
            while (auto gauge = reader->GetNext()) add(std::get<1>(*gauge), std::get<0>(*gauge));
        } else if (auto reader = m_pTemplate->GetMaterialGauges(material)) {
          while (auto gauge = reader->GetNext()) add(gauge->value, gauge->id);
        }
      } else {
        if (m_rules.everyThickness) {
          if (auto reader = m_pTemplate->GetThicknesses())
            while (auto t = reader->GetNext()) add(FormatCostValue(std::get<1>(*t), 4, m_separator), std::get<0>(*t));
        } else if (auto reader = m_pTemplate->GetMaterialThicknesses(material)) {
          while (auto t = reader->GetNext()) add(FormatCostValue(t->value, 4, m_separator), t->id);
        }
      }
    });
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void mteSheetMetalCostTab::FillOperationList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  StartKeyChoiceList(pCombo);
  const ROWCOL row = pCombo->GetRow();
  bool chosen = m_pTemplate != nullptr;
  // All three parts to the left must be chosen, since an operation is open or taken only for a
  // whole combination of class, material and thickness.
  for (ROWCOL col = 1; col <= 3; ++col)
    chosen = chosen && (m_rules.positiveKeyIds ? KeyCellId(row, col) > 0 : KeyCellHasId(row, col));
  if (chosen) {
    Guarded(row, [&] {
      for (int32_t type : ChoiceOperationTypes()) {
        // Asks for one type at a time, so the operations of a type are compared with the open
        // combinations of that same type.
        const std::set<int32_t> open =
            OpenKeyIds(4, KeyCellId(row, 1), KeyCellId(row, 2), KeyCellId(row, 3), 0, {type});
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

mteGridCmb* mteSheetMetalCostTab::ClosedKeyCombo(WPARAM wParam, LPARAM lParam, ROWCOL& row, ROWCOL& col) {
  // Combo notifications carry their code in the high word of wParam, and only the closing of a
  // list counts as a choice. Null means there is nothing to act on; the row and column are meant
  // for use only with a returned combo.
  if (HIWORD(wParam) != CBN_CLOSEUP) return nullptr;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (!grid.GetCurrentCell(row, col) || col < 1 || col > 4) return nullptr;
  mteGridCmb* combo = grid.GetKeyCombo(col);
  const HWND from = reinterpret_cast<HWND>(lParam);
  // A notification without a window handle is taken to come from the current key cell, while one
  // from another window is ignored.
  if (!combo || (from && from != combo->m_hWnd)) return nullptr;
  if (!KeyHintChosen(*combo)) return combo;
  // The placeholder is no choice: the cell gets back what it had, and the list is offered again. The
  // refresh puts the cell's old text back into the combo's selection, so the hint is passed on as chosen.
  combo->SetActive(FALSE);
  combo->Refresh();
  RevertPlaceholderChoice(row, col, combo, true);
  // Has the list filled again for the value the cell now holds.
  combo->NotifySelectionChanged();
  return nullptr;
}

void mteSheetMetalCostTab::RevertPlaceholderChoice(ROWCOL row, ROWCOL col, mteGridCmb* pCombo, bool chosen) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  // When the caller does not already know that the placeholder was chosen, the combo and the
  // cell's value decide. Any real value leaves the cell untouched.
  if (!chosen && !KeyCellOnHint(pCombo, grid.GetValueRowCol(row, col))) return;
  if (StoredKey(row)) {
    RestoreKeyCell(row, col);
  } else if (row == grid.GetRowCount()) {
    // The column is empty again, its id gone too (a stale id would let the row count as complete), and so
    // are the later key parts chosen for it.
    ResetEntryRowColumn(col);
    // Column 1 keeps the class hint that the reset has just written; the other columns are blank
    // when nothing is chosen.
    if (col > 1) grid.SetValueRange(CGXRange(row, col), CString());
    ClearCostCellId(grid, row, col);
    // Everything to the right was chosen for the part that is now gone. After column 4 there are
    // no further key parts.
    if (col < 4) PrepareKeyCell(row, col + 1);
  } else {
    return;
  }
  // The open combo would write its old text back into the cell when the edit ends.
  SyncCurrentKeyCell(grid, row, col);
}

void mteSheetMetalCostTab::ResetEntryRowColumn(ROWCOL col) {
  if (col < 1 || col > 4) return;
  // Turns the column into its bit for the entry row mask, so column 3 gives 8 >> 2 = 2.
  CostGrid().ResetEntryRowKeys(8 >> (col - 1));
}

// On a new row a later key column that no longer fits the new choice is emptied, so no row keeps a stale
// combination; a part a filter presets stays, and a stored row keeps its other key parts.
void mteSheetMetalCostTab::PrepareKeyCell(ROWCOL row, ROWCOL col) {
  if (StoredKey(row)) return;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  for (ROWCOL later = col; later <= 4; ++later) {
    // For the first three columns the filter id equals the column number; the operation filter has
    // its own function. After a new class the loop runs over columns 2 to 4, and with a thickness
    // filter set only 2 and 4 are emptied.
    if ((later < 4 ? FilterData(static_cast<int>(later)) : OperationFilterId()) != 0) continue;
    grid.SetValueRange(CGXRange(row, later), CString());
    ClearCostCellId(grid, row, later);
  }
}

void mteSheetMetalCostTab::RestoreKeyCell(ROWCOL row, ROWCOL col) {
  if (col < 1) return;
  // Passes the class stored with the row, because the class cell may already hold the user's new
  // choice.
  RestoreStoredKeyCells(row, col, CostRowStoredClassId(CostGrid(), row), true);
}

void mteSheetMetalCostTab::GoToNextKeyPart(ROWCOL row, ROWCOL col) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  Guarded(row, [&] {
    if (col < 4) {
      // The next cell is emptied before its list opens, so the refill does not meet the value
      // chosen for the old combination.
      PrepareKeyCell(row, col + 1);
      grid.OpenKeyComboAt(row, col + 1);
    } else {
      grid.SetCurrentCell(row, 5);
    }
  });
  // After a class the row is not yet marked as edited. From the material on it is, and it is
  // stored as soon as nothing is missing, for example when the cost was typed before the operation
  // was chosen.
  if (col == 1) return;
  grid.SetEditedRow(row);
  if (IsMainRowComplete(row)) CommitCostRow(row);
}

void mteSheetMetalCostTab::OnCostGridCommand(WPARAM wParam, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  // This also hears commands that have nothing to do with key cells; ClosedKeyCombo lets through
  // only a real choice in a key column.
  mteGridCmb* combo = ClosedKeyCombo(wParam, lParam, row, col);
  if (!combo) return;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  // A choice in a row that a copy or a modify marked takes the mark off.
  CGXStyle style;
  if (grid.GetStyleRowCol(row, col, style) && style.GetIncludeInterior() &&
      (style.GetInterior() == kRowBlue || style.GetInterior() == kRowGreen))
    grid.ResetRowColors(row);
  if (!TakeKeyChoice(grid, combo, row, col)) return;
  // On a copy page a choice is handed to OnCopyKeyChosen and nothing is stored.
  if (IsCopyPage()) {
    OnCopyKeyChosen(col);
    return;
  }
  // A row that already has a cost changes its key in one go, while a new row is led on to its next
  // empty part.
  if (StoredKey(row)) {
    ChangeStoredKey(row, col);
    return;
  }
  GoToNextKeyPart(row, col);
}

void mteSheetMetalCostTab::ChangeStoredKey(ROWCOL row, ROWCOL col) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (col == 1) {
    // A new class needs a material of it before the row can change.
    Guarded(row, [&] { grid.OpenKeyComboAt(row, 2); });
    return;
  }
  grid.SetEditedRow(row);
  // Choosing the value that was already there needs neither a check nor a write.
  if (!IsRowKeyChanged(row)) return;
  UINT refusal = 0;
  // Completeness is tested first, because asking whether the cost exists only makes sense with a
  // full set of ids. If the template fails here, the function leaves without a refusal message of
  // its own.
  if (!Guarded(row, [&] { refusal = !IsMainRowComplete(row) ? msg::kKeyIncomplete
                                    : RowCostExists(row)     ? msg::kEntryExists
                                                             : 0; }))
    return;
  if (refusal) {
    // Clears the mark first, so that ending the edit does not store the refused key.
    grid.SetEditedRow(0);
    grid.ShowGridMessage(refusal);
    // Column 0 puts back all four key cells, since an earlier class change may have altered more
    // than the current one.
    RestoreStoredKeyCells(row, 0, CostRowStoredClassId(grid, row), true);
    return;
  }
  CommitCostRow(row);
}

int mteSheetMetalCostTab::GetChangedKeyParts(ROWCOL row) const {
  const mteSheetMetalCostMainGrid& grid = CostGrid();
  // Bit 1 stands for the material, 2 for the thickness and 4 for the operation. The entry row
  // reports all of them, 7; a stored row with a new material and a new operation gives 1 + 4 = 5.
  // A row without a key gives 0, and a changed class is not reported.
  if (row == grid.GetRowCount()) return 7;
  const std::optional<mvcOperationCostKey> key = StoredKey(row);
  if (!key) return 0;
  int mask = 0;
  if (KeyCellId(row, 2) != key->material_id) mask |= 1;
  if (KeyCellId(row, 3) != key->thickness_id) mask |= 2;
  if (KeyCellId(row, 4) != key->operation_id) mask |= 4;
  return mask;
}

bool mteSheetMetalCostTab::RowCostExists(ROWCOL row) {
  // The entry row is not judged here; a clash on a new row is caught in WriteCostRow. The class is
  // not asked for, as a cost is identified by material, thickness and operation alone.
  if (row == CostGrid().GetRowCount() || !m_pTemplate) return false;
  return m_pTemplate->OperationCostByIdsExists(KeyCellId(row, 2), KeyCellId(row, 3), KeyCellId(row, 4));
}

// --- Edits ---

std::optional<double> mteSheetMetalCostTab::TypedCostValue(ROWCOL row, ROWCOL col, double smallest) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  // The stored value is what the cell held before the edit, and the live text is what the user has
  // typed so far.
  const CString stored = mvuTrimmed(grid.GetValueRowCol(row, col));
  const CString live = mvuTrimmed(grid.GetCellText(row, col));
  UINT refusal = 0;
  std::optional<double> value;
  if (live.IsEmpty()) {
    // Nothing to write: a stored value stays as it is in the template and in the cell.
    refusal = stored.IsEmpty() && col == 5 ? msg::kValueMissing : 0;
  } else if (!(value = ParseCostText(live, m_separator))) {
    refusal = msg::kNotANumber;
  } else if (*value <= smallest) {
    refusal = msg::kBelowResolution;
    value.reset();
  }
  if (value) return value;
  // Reached for a refused text and for an emptied cell alike. Either way the cell is not accepted
  // and the caller gets no value to store.
  ShowCellMessage(grid, refusal);
  grid.SetCellAccepted(FALSE);
  return std::nullopt;
}

void mteSheetMetalCostTab::OnValidateCostCell(ROWCOL row, ROWCOL col) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  // A value column other than the cost may stay empty on a new row.
  if (!IsTypedValueColumn(col) ||
      (col != 5 && mvuTrimmed(grid.GetCellText(row, col)).IsEmpty() &&
       mvuTrimmed(grid.GetValueRowCol(row, col)).IsEmpty())) {
    grid.SetCellAccepted(TRUE);
    return;
  }
  const std::optional<double> value = TypedCostValue(row, col, SmallestValue(col));
  // TypedCostValue has already shown the message and refused the cell.
  if (!value) return;
  // The cell shows the number rounded to the column's decimals, while the value kept below is the
  // one typed. With 2 decimals, 1.239 is shown shortened but stored as 1.239.
  WriteCheckedNumber(grid, row, col, mvuTrimmed(grid.GetCellText(row, col)), ValueDecimals(col));
  if (col == 5)
    m_typedCosts[row].value = *value;
  else
    m_typedCosts[row].extraCost = *value;
  // The row is marked for storing only when it has a stored cost or is complete. A half-filled
  // entry row keeps its typed value and waits.
  if (IsMainRowComplete(row) || StoredKey(row)) grid.SetEditedRow(row);
  grid.SetCellAccepted(TRUE);
}

void mteSheetMetalCostTab::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (!IsActive()) return;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  if (col >= 1 && col <= 4) RevertPlaceholderChoice(row, col, grid.GetKeyCombo(col));
  // No marked row means there is nothing to store, so the edit may simply end. Otherwise only
  // leaving a value column stores the row here, as key choices are stored when their list closes.
  if (grid.GetEditedRow() == 0)
    grid.SetEndEditAccepted(TRUE);
  else if (IsTypedValueColumn(col))
    CommitCostRow(row);
}

void mteSheetMetalCostTab::CommitCostRow(ROWCOL row) {
  if (IsCopyPage()) return;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  // The row marked as edited takes precedence over the one passed in, because the current cell may
  // have moved on by now.
  const ROWCOL edited = grid.GetEditedRow() ? grid.GetEditedRow() : row;
  // Cleared before anything is stored, so that an edit ending during the store finds no row left
  // to commit.
  grid.SetEditedRow(0);
  if (edited != grid.GetRowCount()) {
    StoreCostRow(edited, 1);
    return;
  }
  if (!IsMainRowComplete(edited)) return;
  grid.ClearFilledColumns();
  // The new entry row goes in before the store. The edited row keeps its number but is no longer
  // the last one, so code that compares with the row count already treats it as an ordinary row.
  grid.AppendEntryRow();
  StoreCostRow(edited, 1);
}

// A grid that reports a left edited row (the page stores rows itself, so this only catches what slipped
// past the end of the edit).
void mteSheetMetalCostTab::OnCostRowChanged(ROWCOL row, int refresh) {
  if (StoredKey(row) || refresh == 1) StoreCostRow(row, 1);
}

void mteSheetMetalCostTab::StoreCostRow(ROWCOL row, int refresh) {
  if (!m_pTemplate || IsCopyPage()) return;
  bool wrote = false;
  const bool ok = Guarded(row, [&] {
    wrote = WriteCostRow(row);
    // The undo point is set only when the write succeeded and something changed, so an edit
    // without effect leaves no empty undo step.
    if (wrote) m_pTemplate->PushUndoPoint();
  });
  if (!ok || !wrote || refresh != 1) return;
  // Guarded separately, since the cost is already stored at this point and a failure while
  // updating the page is a matter of its own.
  Guarded(row, [&] { AfterCostRowStored(row); });
}

bool mteSheetMetalCostTab::WriteCostRow(ROWCOL row) {
  // Any missing key id ends the attempt before the typed values are taken, so they are still there
  // when the row is completed later.
  for (ROWCOL col = 1; col <= 4; ++col)
    if (KeyCellId(row, col) <= 0) return false;
  const std::optional<mvcOperationCostKey> oldKey = StoredKey(row);
  const mvcOperationCostKey key{KeyCellId(row, 2), KeyCellId(row, 3), KeyCellId(row, 4)};
  const int32_t classId = KeyCellId(row, 1);
  const OperationCostRow* loaded = nullptr;
  if (oldKey)
    if (auto it = m_loadedCosts.find(KeyOf(*oldKey)); it != m_loadedCosts.end()) loaded = &it->second;
  // The typed values are copied and then removed from the map. A later store of the same row
  // starts from the record as written and does not repeat old input.
  const TypedCost typed = m_typedCosts.count(row) ? m_typedCosts[row] : TypedCost{};
  m_typedCosts.erase(row);
  // Without a typed or a loaded value there is nothing to write.
  if (!typed.value && !loaded) return false;
  // Works on a copy, because the loaded record is erased further down before the new one is filed.
  OperationCostRow record = loaded ? *loaded : OperationCostRow{};
  // What was not typed comes from the loaded record: with a loaded cost of 2 and extra cost of 1,
  // typing 3.5 as the cost writes 3.5 and 1. The exact loaded numbers are used, not the rounded
  // cells.
  const double value = typed.value.value_or(std::get<6>(record));
  const double extraCost = typed.extraCost.value_or(std::get<7>(record));
  const int32_t type = GetOperationType(key.operation_id);
  const int32_t unit = CostRowUnit(row, type, std::get<9>(record));
  // A row without a stored key counts as changed, so a new cost is always checked for a clash
  // below.
  const bool keyChanged = !oldKey || KeyOf(*oldKey) != KeyOf(key);
  if (!keyChanged && value == std::get<6>(record) && extraCost == std::get<7>(record) && unit == std::get<9>(record))
    return false;
  // Asked only for a changed key; with an unchanged one the question would find the row's own
  // cost.
  if (keyChanged && m_pTemplate->OperationCostByIdsExists(key.material_id, key.thickness_id, key.operation_id)) {
    // Another row prices that key: the row keeps its own.
    CostGrid().ShowGridMessage(msg::kEntryExists);
    RestoreStoredKeyCells(row, 0, CostRowStoredClassId(CostGrid(), row), true);
    return false;
  }
  std::get<0>(record) = key;
  std::get<1>(record) = classId;
  std::get<6>(record) = value;
  std::get<7>(record) = extraCost;
  std::get<8>(record) = type;
  std::get<9>(record) = unit;
  // The old key goes along so that the template can tell which cost is being replaced. A new row
  // passes an empty key.
  m_pTemplate->SetOperationCost(record, oldKey ? *oldKey : mvcOperationCostKey{});
  // Only a written row takes its new key: after a failed write it stays under the old one, so that a later
  // store updates the row instead of adding a second one.
  if (oldKey) m_loadedCosts.erase(KeyOf(*oldKey));
  // Files the written record under its new key, so that the next edit compares with what the
  // template now holds.
  m_loadedCosts[KeyOf(key)] = record;
  SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &CostGrid(), key, classId);
  OnCostRowWritten(row, unit);
  return true;
}

void mteSheetMetalCostTab::OnCostRowRemoved(ROWCOL row, BOOL byUser) {
  // Rows also go when the grid is reset or the page is hidden, and then the template's costs must
  // stay.
  if (!byUser || !m_pTemplate) return;
  const std::optional<mvcOperationCostKey> key = StoredKey(row);
  if (!key) return;
  RemoveRecord([&] {
    m_pTemplate->DeleteOperationCost(*key);
    // The record is dropped and counted only after the template has deleted the cost, so a failed
    // deletion is not counted towards the undo point.
    m_loadedCosts.erase(KeyOf(*key));
    ++m_removedCosts;
  });
}

void mteSheetMetalCostTab::OnCostRowsDeleted() {
  // The whole deletion is one undo step.
  Guarded(0, [this] {
    if (m_removedCosts > 0 && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  // Reset even when the undo point failed, so the next deletion counts from zero.
  m_removedCosts = 0;
  // After a failed removal the grid may no longer match the template, so everything is read again
  // instead of the usual follow-up.
  if (m_reloadPending) {
    m_reloadPending = false;
    ReloadAfterError();
    return;
  }
  Guarded(0, [this] { AfterCostRowsDeleted(); });
}

void mteSheetMetalCostTab::OnMethodRowsDeleted() {
  // Removing several methods is one undo step; their costs went with them, so the cost grid is read again.
  Guarded(0, [this] {
    if (m_removedMethods > 0 && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  // The results are kept in locals and the members cleared before the early return, so that
  // nothing carries over into the next deletion.
  const bool removed = m_removedMethods > 0;
  const bool failed = m_reloadPending;
  m_removedMethods = 0;
  m_reloadPending = false;
  if (!removed && !failed) return;
  Guarded(0, [&] {
    RefillFilter(kOperationFilter);
    // A method the template kept comes back into the grid.
    if (failed || m_rules.refillsMethodsAfterDeletion) FillMethodGrids();
    FillMainGrid();
  });
}

void mteSheetMetalCostTab::OnPasteCsv(const mteCellArrayClipboardData& block) {
  // Turns the block into rows of texts, so that both kinds of paste share the same checks and
  // writes.
  std::vector<std::vector<CString>> cells(static_cast<size_t>(block.GetRowCount()));
  for (int i = 0; i < block.GetRowCount(); ++i)
    for (int j = 0; j < block.GetColumnCount(); ++j) cells[static_cast<size_t>(i)].push_back(block.GetCell(i, j));
  PasteIntoSelection(cells);
}

void mteSheetMetalCostTab::OnPasteText(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  // One text for every selected cell.
  PasteIntoSelection({{block.GetCell(0, 0)}});
}

void mteSheetMetalCostTab::VisitPastedCells(const std::vector<std::vector<CString>>& cells,
                                            const std::function<bool(ROWCOL, ROWCOL, const CString&)>& visit) {
  if (cells.empty() || cells.front().empty()) return;
  mteSheetMetalCostMainGrid& grid = CostGrid();
  CRowColArray rows, columns;
  // Without a selection the current cell is the only target; without that either, nothing is
  // visited.
  if (!grid.GetSelection(rows, columns)) {
    ROWCOL row = 0, col = 0;
    if (!grid.GetCurrentCell(row, col)) return;
    rows.Add(row);
    columns.Add(col);
  }
  const bool single = cells.size() == 1 && cells.front().size() == 1;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < columns.size(); ++j) {
      // Cells the block does not reach are skipped: a block of two rows over four selected ones
      // changes the first two. A single text has no such limit and goes into each selected cell.
      if (!single && (i >= cells.size() || j >= cells[i].size())) continue;
      if (!visit(rows[i], columns[j], single ? cells.front().front() : cells[i][j])) return;
    }
}

void mteSheetMetalCostTab::PasteIntoSelection(const std::vector<std::vector<CString>>& cells) {
  mteSheetMetalCostMainGrid& grid = CostGrid();
  struct Pasted {
    ROWCOL row;
    ROWCOL col;
    CString text;
    double value;
  };
  // The paste is gathered in full before anything is written, so one bad text leaves the grid and
  // the typed values as they were.
  std::vector<Pasted> pasted;
  UINT refusal = 0;
  VisitPastedCells(cells, [&](ROWCOL row, ROWCOL col, const CString& text) {
    // The clipboard's numbers take "." or ",", whatever the template's separator.
    const std::optional<double> value = ParseCostText(mvuDecimalText::Point(mvuTrimmed(text)), u".");
    // The first reason that applies is the one shown: wrong column, then no number, then too
    // small. Returning false ends the visit at that cell.
    refusal = !IsTypedValueColumn(col)          ? msg::kCellsDoNotFit
              : !value                          ? msg::kNotANumber
              : *value <= SmallestValue(col)    ? msg::kBelowResolution
                                                : 0;
    if (refusal) return false;
    pasted.push_back({row, col, mvuTrimmed(text), *value});
    return true;
  });
  if (refusal) {
    if (IsActive()) grid.ShowGridMessage(refusal);
    return;
  }
  std::vector<ROWCOL> touched;
  for (const Pasted& p : pasted) {
    grid.SetNumberCellColored(p.row, p.col, p.text, ValueDecimals(p.col), kWhite);
    if (p.col == 5)
      m_typedCosts[p.row].value = p.value;
    else
      m_typedCosts[p.row].extraCost = p.value;
    // A row can receive both a cost and an extra cost and must still be written only once.
    if (std::find(touched.begin(), touched.end(), p.row) == touched.end()) touched.push_back(p.row);
  }
  const ROWCOL entry = grid.GetRowCount();
  bool wrote = false;
  if (!Guarded(0, [&] {
        // WriteCostRow stands on the left of the "or" on purpose: the other way round, the rows
        // after the first successful write would be skipped. The entry row is left for later, and
        // the rows written here share one undo point.
        for (ROWCOL row : touched)
          if (row != entry) wrote = WriteCostRow(row) || wrote;
        if (wrote) m_pTemplate->PushUndoPoint();
      }))
    return;
  // The entry row is stored only if its key is complete as well. Otherwise the pasted number waits
  // in the typed values.
  if (std::find(touched.begin(), touched.end(), entry) == touched.end() || !IsMainRowComplete(entry)) return;
  // Goes through CommitCostRow because storing this row also needs a new entry row below it. It
  // gets an undo point of its own.
  grid.SetEditedRow(entry);
  CommitCostRow(entry);
}

void mteSheetMetalCostTab::OnMethodPasteStarted() {
  m_methodPaste = true;
  m_methodPasteWrote = false;
}

void mteSheetMetalCostTab::OnMethodPasteFinished() {
  m_methodPaste = false;
  // A paste that wrote nothing needs neither an undo point nor a reload.
  if (!m_methodPasteWrote || !m_pTemplate) return;
  m_methodPasteWrote = false;
  Guarded(0, [this] {
    m_pTemplate->PushUndoPoint();
    // Leaves only the guarded function; the undo point has been set by then.
    if (!m_rules.reloadsAfterMethodPaste) return;
    RefillFilter(kOperationFilter);
    FillMethodGrids();
    FillMainGrid();
  });
}

void mteSheetMetalCostTab::ReloadMethodsAndCosts() {
  Guarded(0, [this] {
    RefillFilter(kOperationFilter);
    FillMethodGrids();
    FillMainGrid();
  });
}

void mteSheetMetalCostTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    // With nothing to undo, the grids and the filters are not touched.
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    // The undone step may have removed or brought back what the filters offer, so the lists are
    // renewed before the grids are read through them.
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter}) RefillFilter(id);
    FillMethodGrids();
    FillMainGrid();
  });
}

// --- Helpers ---

void mteSheetMetalCostTab::ShowCellMessage(mteGridBase& grid, UINT messageId) {
  BOOL handled = FALSE;
  // The message is shown only while the page is active, and what the grid reports back in handled
  // is not used.
  grid.EndEditWithMessage(IsActive(), &handled, messageId);
}

void mteSheetMetalCostTab::WriteCheckedNumber(mteGridBase& grid, ROWCOL row, ROWCOL col, const CString& text,
                                              int decimals) {
  grid.SetNumberCell(row, col, text, decimals);
  const CString shown = grid.GetValueRowCol(row, col);
  // An open control still holds the typed text, which could go back into the cell when the edit
  // ends. It is given the formatted text, read back from the cell after the write.
  if (grid.IsCurrentCell(row, col))
    if (CGXControl* control = grid.GetCurrentCellControl()) control->SetCurrentText(shown);
}

}  // namespace Weldment::SheetMetal
