// The bodies of the keyed cost-row page skeleton; included by the pages that instantiate it.
#pragma once

#include "mteKeyedCostRowTab.h"

#include <algorithm>
#include <set>
#include <utility>

#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXRange.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "mteOperationRowEditing.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"
#include "ui/mfc/CRuntimeClass.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment::Machining {

// Texts the keyed cost-row pages share.
namespace mteKeyedCostTexts {
// Caption of item 0 in each filter list. That item carries data 0, which the code below reads as
// "no restriction".
inline constexpr UINT kAll = 4078;
// Shown both for text that does not read as a number and for a number that NumberFits refuses.
inline constexpr UINT kNotNumber = 4162;
// Shown by ShowRowError for a row and by PasteCells for a whole paste.
inline constexpr UINT kDuplicateRow = 4284;
// Stands in the material cell after a class change in the dialog, where it is also compared with
// the cell to decide whether OK is enabled.
inline constexpr UINT kChooseMaterial = 4174;
}  // namespace mteKeyedCostTexts

// No window exists yet when this ends: the grid is attached and the filter combos are made in
// OnInitDialog. Arguments after the page layout go unchanged to the grid's constructor, so each
// page can hand its grid type what it needs.
template <class Grid, class Record>
template <class... GridArgs>
mteKeyedCostRowTab<Grid, Record>::mteKeyedCostRowTab(CWnd* pParent, const CString& title,
                                                     MachiningTemplateInterface* pTemplate,
                                                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                                     int copyAs, int modify, mteKeyedCostPageLayout page,
                                                     GridArgs&&... gridArgs)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_page(std::move(page)),
      m_mainGrid(hLanguageResources, hLibraryResources, std::forward<GridArgs>(gridArgs)...),
      m_filterBar(nullptr, nullptr, nullptr),
      m_copyAs(copyAs),
      m_modify(modify) {}

// --- Windows ---

template <class Grid, class Record>
std::optional<mrv::res::DialogLayout> mteKeyedCostRowTab<Grid, Record>::LoadLayout() const {
  // Style 0 means the page has none of its own, and the call below then leaves the style argument
  // out.
  if (m_page.gridStyle != 0) return LayoutOrGridItems({m_page.gridId}, 500, 300, m_page.gridStyle);
  return LayoutOrGridItems({m_page.gridId}, 500, 300);
}

template <class Grid, class Record>
LRESULT mteKeyedCostRowTab<Grid, Record>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class handles the new size first, and Layout then places the page's windows on top of
  // that result.
  if (message == WM_SIZE) {
    const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
    Layout();
    return result;
  }
  // Handlers come off before the grid window goes, so events raised while it is torn down no
  // longer reach the page. The base class sees the message last, through the common return below.
  if (message == WM_DESTROY) {
    Subscribe(false);
    if (m_mainGrid.m_hWnd) m_mainGrid.DestroyWindow();
    OnDestroyWindows();
  }
  return mteMachiningTab::WindowProc(message, wParam, lParam);
}

// Connects or disconnects all handlers with one flag, so each binding made with true is undone by
// the same line with false.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::Subscribe(bool on) {
  // Makes repeated calls harmless: without it a second Subscribe(true) would bind each handler
  // twice, and WM_DESTROY could unbind what was never bound.
  if (on == m_subscribed) return;
  using Self = mteKeyedCostRowTab<Grid, Record>;
  auto& g = m_mainGrid;
  Bind(on, this, g.ValidateCell, &Self::OnValidateCell);
  Bind(on, this, g.EndEditing, &Self::OnEndEditing);
  Bind(on, this, g.EntryRowAdded, &Self::ApplyFilters);
  Bind(on, this, g.RowRemoving, &Self::OnRowRemoved);
  Bind(on, this, g.RowsDeleted, &Self::OnRowsDeleted);
  Bind(on, this, g.UndoRequested, &Self::OnUndo);
  Bind(on, this, m_filterBar.FilterChanged, &Self::OnFilterChanged);
  // The page's own handlers follow the same switch, so they are covered by the guard and by the
  // teardown too.
  BindPageEvents(on);
  m_subscribed = on;
}

template <class Grid, class Record>
BOOL mteKeyedCostRowTab<Grid, Record>::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  // The grid comes before the filter bar, because the bar is given the grid in CreateFilterBar.
  AttachMainGrid();
  CreateFilterBar();
  return TRUE;
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::PlaceMainGrid() {
  CRect lower;
  GetLowerGridRect(lower);
  // Move first, then fit and stretch: the columns are fitted to the size the window has just been
  // given.
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::AttachMainGrid() {
  // Without the control in the dialog the grid has no window. The methods below that may run in
  // that state test m_hWnd and return.
  if (!m_mainGrid.SubclassDlgItem(m_page.gridId, this)) return;
  m_mainGrid.Initialize();
  // The combos keep copies of the grid's events taken in SetupGrid: subscribe first.
  Subscribe(true);
  m_mainGrid.SetupGrid();
  OnGridSetUp();
  m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // The list receives the address of a member, so its entry is valid only as long as this page and
  // must not be deleted through the list.
  m_grids.push_back(&m_mainGrid);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::CreateFilterBar() {
  // Grid and context are set before Create, so they are in place when the bar's window comes up.
  m_filterBar.SetGrid(&m_mainGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  // The combos are children of the bar, so they are made only once its window exists.
  if (m_filterBar.Create(this)) {
    CreateFilterCombos();
    m_filterBar.ShowWindow(SW_SHOW);
  }
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::CreateFilterCombos() {
  // The page's own font is read once and given to each combo, as a new control does not take over
  // its parent's font.
  const LRESULT font = SendMessage(WM_GETFONT, 0, 0);
  for (int id : m_page.filterIds) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    // Created with an empty rectangle, so the combo has no size of its own until it is laid out.
    // One that gets no window is deleted here and its filter id skipped, while the remaining
    // filters are still made.
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), &m_filterBar, 0)) {
      delete combo;
      continue;
    }
    combo->SendMessage(WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

// --- Filters ---

template <class Grid, class Record>
int mteKeyedCostRowTab<Grid, Record>::FilterData(int filterId) const {
  // No selection counts as "all".
  return static_cast<int>(GetComboSelectedData(GetFilterCombo(filterId)));
}

// Rebuilds the class filter and works out its selection again. A chosen material pulls the class
// along: with class 0 and material 7, classes 2 {5, 6} and 3 {7} make chosen 3, and the list ends
// on class 3. The two callables supply the classes and the materials of one class.
template <class Grid, class Record>
template <class ClassReader, class MaterialsOf>
void mteKeyedCostRowTab<Grid, Record>::RefreshClassFilterFrom(ClassReader classes, MaterialsOf materialsOf) {
  mteFilterCombobox* combo = GetFilterCombo(1);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  // Both choices are read before ResetContent, which would drop the class combo's selection and
  // make it read as 0.
  const int material = FilterData(2);
  int chosen = FilterData(1);
  combo->ResetContent();
  // Read whole before the list is written: a failing template leaves the list empty.
  std::vector<std::pair<int32_t, CString>> listed;
  for (const auto& [classId, name] : mteOperationRowEditing::ReadIdNames(classes())) {
    const auto materials = mteOperationRowEditing::ReadIdNames(materialsOf(classId));
    // A class without materials is left out of the filter, as no material could be picked under
    // it.
    if (materials.empty()) continue;
    // The walk does not stop at a match, so if several classes hold the material the last one read
    // becomes the choice.
    if (material != 0)
      for (const auto& entry : materials)
        if (entry.first == material) chosen = classId;
    listed.emplace_back(classId, name);
  }
  // Added even when no class was read, so the list always has an entry that lifts the restriction.
  combo->AddString(LoadText(mteKeyedCostTexts::kAll));
  combo->SetItemData(0, 0);
  for (const auto& [classId, name] : listed) {
    const CString text = GetMaterialClassDisplayName(name);
    // Classes are told apart by display name here: of two that show the same text only the first
    // gets an entry, and the filter then carries the first one's id.
    if (combo->FindStringExact(-1, text) >= 0) continue;
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(classId));
  }
  // The choice is stored as remembered data first, because SelectRememberedData takes the entry to
  // select from there.
  combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
  combo->SelectRememberedData();
  // With no class chosen the material list spans all listed classes, so it has to be rebuilt from
  // the class list just written.
  if (chosen == 0) RefreshFilterList(2);
}

// Rebuilds the material filter from the class filter's present state, so the class combo must be
// filled before this runs. With one class chosen only its materials are listed, otherwise those of
// each class in the combo.
template <class Grid, class Record>
template <class MaterialsOf>
void mteKeyedCostRowTab<Grid, Record>::RefreshMaterialFilterFrom(MaterialsOf materialsOf) {
  mteFilterCombobox* combo = GetFilterCombo(2);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  mteFilterCombobox* classes = GetFilterCombo(1);
  combo->ResetContent();
  combo->AddString(LoadText(mteKeyedCostTexts::kAll));
  combo->SetItemData(0, 0);
  // Without a class combo, or with nothing selected in it, there is no class to read materials
  // for: the list keeps its single first entry.
  if (!classes || !classes->m_hWnd || classes->GetCurSel() < 0) {
    combo->SetCurSel(0);
    return;
  }
  std::vector<int32_t> classIds;
  if (const int chosen = FilterData(1); chosen != 0) {
    classIds.push_back(chosen);
  } else {
    // The class ids come from the combo's items rather than from the template. The test id > 0
    // skips item 0, whose data is 0.
    for (int i = 0; i < classes->GetCount(); ++i)
      if (const auto id = static_cast<int32_t>(classes->GetItemData(i)); id > 0) classIds.push_back(id);
  }
  for (int32_t classId : classIds)
    for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(materialsOf(classId))) {
      const CString text = GetMaterialDisplayName(name);
      // A material name found in several classes is listed once, with the id from the first class
      // read.
      if (combo->FindStringExact(-1, text) >= 0) continue;
      const int index = combo->AddString(text);
      if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
    }
  // Puts back the earlier choice, since ResetContent removed the selection along with the entries.
  combo->SelectRememberedData();
}

// Fills a machine combo inside the grid. Machine needs a name and an id, and the callable returns
// a reader whose ReadNext fills one Machine at a time until it returns false.
template <class Grid, class Record>
template <class Machine, class MachineReader>
void mteKeyedCostRowTab<Grid, Record>::FillMachineComboFrom(mteGridCmb* pCombo, MachineReader machines) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    pCombo->ResetContent();
    const int hint = pCombo->AddString(pCombo->GetKeyText());
    // Data 0 marks the hint as no machine. AddString returns a negative value on failure, and then
    // there is no item to tag.
    if (hint >= 0) pCombo->SetItemData(hint, 0);
    auto reader = machines();
    Machine machine;
    // A null reader counts as an empty list, which leaves just the hint.
    while (reader && reader->ReadNext(machine)) {
      const int index = pCombo->AddString(machine.name);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(machine.id));
    }
    // When no entry could be selected for the cell's value, the first item is shown instead of an
    // empty combo.
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

// Unlike the grid's machine combo this list starts with the "all" entry and goes back to the
// remembered choice, not to a cell's value.
template <class Grid, class Record>
template <class Machine, class MachineReader>
void mteKeyedCostRowTab<Grid, Record>::RefreshMachineFilterFrom(MachineReader machines) {
  mteFilterCombobox* combo = GetFilterCombo(kMachineFilterId);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->AddString(LoadText(mteKeyedCostTexts::kAll));
  combo->SetItemData(0, 0);
  auto reader = machines();
  Machine machine;
  while (reader && reader->ReadNext(machine)) {
    const int index = combo->AddString(machine.name);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(machine.id));
  }
  combo->SelectRememberedData();
}

// Keeps class and material filters consistent, then reloads the rows. A new class rebuilds the
// material list and sets it to "all"; a new material rebuilds the class list, which may move the
// class. Other filters go to the page through OnFilterTaken.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo) return;
  // Choosing the entry already applied changes nothing.
  if (combo->GetRememberedData() == combo->GetAppliedData()) return;
  RunGuarded(0, [&] {
    if (filterId == 1) {
      RefreshFilterList(2);
      // The old material may not belong to the new class. Its remembered data is cleared as well,
      // or the next refresh of the list would select it again.
      if (mteFilterCombobox* materials = GetFilterCombo(2)) {
        materials->SetCurSel(0);
        materials->SetItemData(0, 0);
        materials->SetRememberedData(0);
      }
      OnKeyFiltersMoved();
    } else if (filterId == 2) {
      // Refreshing the class list is what moves the class filter to the one holding the chosen
      // material, so the page hook is called after it.
      RefreshFilterList(1);
      OnKeyFiltersMoved();
    } else {
      OnFilterTaken(filterId);
    }
    // Loaded last, because LoadRows reads the filter selections for the entry row and for the
    // read-only cells.
    LoadRows();
  });
}

// Full refresh of the page: grid settings, filter lists, rows and layout. The filters are reset
// only for the value 1; any other value keeps the remembered choices.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::RebuildFilterLists(int resetFilters) {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  if (resetFilters == 1) {
    // Combos are gathered in the order of filterIds. An id whose combo could not be made is passed
    // along as whatever GetFilterCombo answers for it.
    std::vector<mteFilterCombobox*> combos;
    for (int id : m_page.filterIds) combos.push_back(GetFilterCombo(id));
    ResetFilterCombos(combos);
    OnFiltersReset();
  }
  RunGuarded(0, [this] {
    // Lists are refreshed in the order of filterIds, which matters because the material list is
    // read from the class combo. The rows follow once the selections stand.
    for (int id : m_page.filterIds) RefreshFilterList(id);
    LoadRows();
  });
  m_mainGrid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  OnFilterListsRebuilt();
  // Goes through WindowProc above and so ends in Layout. The size in lParam is 0, which is no
  // problem there, as Layout is called without it.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

// Rebuilds the grid from the template: empties it, adds one row for each record the page shows,
// appends the entry row and then applies the filters. Unsaved text in the grid is lost, so callers
// also use it to bring back the template's values after a failed write.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::LoadRows() {
  if (!m_mainGrid.m_hWnd) return;
  // Cuts the grid to its header rows. With the first data row at 2, for example, the count becomes
  // 1.
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  // The former lock state is kept and put back at the end, so a caller that had already locked the
  // grid finds it still locked.
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  // Cleared together with the rows, so no id from the earlier load can be found again. This also
  // ends the life of any pointer LoadedRecord gave out.
  m_loadedRecords.clear();
  OnRowsLoading();
  m_mainGrid.ClearFilledColumns();
  m_mainGrid.SetEditedRow(0);
  if (m_pTemplate)
    ReadShownRecords([this](Record& record) {
      // A record for which no row was added is not remembered either, so m_loadedRecords matches
      // the rows in the grid.
      if (!AddLoadedRecordRow(record)) return;
      m_loadedRecords.insert_or_assign(record.id, record);
      OnRecordShown(record);
    });
  // Without a template this still gives the grid its entry row. It has to come before
  // ApplyFilters, which works on that row.
  m_mainGrid.CommitEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
}

template <class Grid, class Record>
bool mteKeyedCostRowTab<Grid, Record>::AddLoadedRecordRow(Record& record) {
  if (!AddRecordRow(record)) return false;
  // AddRecordRow appends, so the new row is the last one.
  const ROWCOL row = m_mainGrid.GetRowCount();
  // Columns without an id of their own return nothing from KeyIdOf and get no attribute. The
  // record's id goes to column 0 instead, where RowId looks for it.
  for (ROWCOL column = 1; column <= m_page.lastKeyColumn; ++column)
    if (const std::optional<int32_t> id = KeyIdOf(record, column)) m_mainGrid.SetCellDBId(row, column, mteAttGridIdDB, *id);
  SetRowId(row, record.id);
  return true;
}

// Filters preset the entry row's key cells; the others are open for a choice.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::ApplyFilters() {
  // Nothing to preset while the grid has no window or no row below its header, or when the page
  // cannot prepare an entry row.
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow() || !PrepareEntryRow()) return;
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> filters;
  for (ROWCOL column = 1; column <= m_page.lastKeyColumn; ++column) {
    // Column 1 takes the highest bit of the mask. With three key columns and a filter set on
    // column 2 only, columns 1 and 3 give 4 | 1 = 5, and the map holds just column 2.
    if (FilterData(static_cast<int>(column)) == 0) mask |= 1 << (m_page.lastKeyColumn - column);
    else filters[column] = GetFilterCombo(static_cast<int>(column));
  }
  // Grid types differ in which of the two methods they offer; the choice is made at compile time
  // and both take the same mask.
  if constexpr (requires { m_mainGrid.RestoreEntryRowColumns(mask); }) m_mainGrid.RestoreEntryRowColumns(mask);
  else m_mainGrid.ResetEntryRowCells(mask);
  // Copied after the reset, so the filter values are written onto cells already put back to their
  // entry state.
  m_mainGrid.CopyFiltersToEntryRow(filters);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  // One filter value per key column, in column order: ApplyRowEditability reads column c at index
  // c - 1.
  std::vector<int> filters;
  for (ROWCOL column = 1; column <= m_page.lastKeyColumn; ++column) filters.push_back(FilterData(static_cast<int>(column)));
  ApplyRowEditability(row, filters);
}

// The filters cannot change during the walk: each combo is asked once, not once per row.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::UpdateAllRowsEditability() {
  // This one may be reached when the handle is set but the window is gone, so the window itself is
  // asked for.
  if (!::IsWindow(m_mainGrid.m_hWnd)) return;
  std::vector<int> filters;
  for (ROWCOL column = 1; column <= m_page.lastKeyColumn; ++column) filters.push_back(FilterData(static_cast<int>(column)));
  WalkDataRows([&](ROWCOL row) { ApplyRowEditability(row, filters); });
}

// A key part a filter fixes is read-only; the others keep their combos.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::ApplyRowEditability(ROWCOL row, const std::vector<int>& filters) {
  // This mask counts down from 8 whatever the number of key columns: column 1 gives 8, column 2
  // gives 4. It is not interchangeable with the entry-row mask in ApplyFilters, where column 1 of
  // three gives 4.
  int mask = 0;
  for (ROWCOL column = 1; column <= m_page.lastKeyColumn; ++column) {
    if (filters[column - 1] != 0) {
      m_mainGrid.MakeCellStatic(row, column);
      mask |= 8 >> (column - 1);
    } else if (KeyColumnEditable(column)) {
      // Rows just loaded have their combos already: only a cell that lost its combo is written.
      const WORD control = m_mainGrid.KeyControl(column);
      const CGXStyle* style = m_mainGrid.PeekStyleRowCol(row, column);
      if (!style || !style->GetIncludeControl() || style->GetControl() != control)
        m_mainGrid.SetCellControl(row, column, control);
    }
  }
  // Skipped when no filter is set, as no cell was made static.
  if (mask != 0) m_mainGrid.ResetRowTextColors(mask, row);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::FillGrids() {
  if (m_mainGrid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

// --- Cells ---

template <class Grid, class Record>
int mteKeyedCostRowTab<Grid, Record>::RowId(ROWCOL row) const {
  int id = 0;
  // 0 stands for a row without a stored record, so callers use it to tell unsaved rows from stored
  // ones.
  return m_mainGrid.GetCellDBId(row, 0, id) ? id : 0;
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::SetRowId(ROWCOL row, int id) {
  m_mainGrid.SetCellDBId(row, 0, mteAttGridIdDB, id);
}

// Returns the record as last loaded or stored, or null for a row without an id. The pointer leads
// into m_loadedRecords and must not be kept across LoadRows or the deletion of that row.
template <class Grid, class Record>
const Record* mteKeyedCostRowTab<Grid, Record>::LoadedRecord(ROWCOL row) const {
  const int id = RowId(row);
  auto it = m_loadedRecords.find(id);
  return id == 0 || it == m_loadedRecords.end() ? nullptr : &it->second;
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::WriteNumberText(ROWCOL row, ROWCOL column, const CString& text) {
  m_mainGrid.SetNumberCellColored(row, column, text, DecimalsOf(column), 0xFFFFFF);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::DropPendingEdit(ROWCOL row, ROWCOL column) {
  mteOperationRowEditing::DropPendingEdit(m_mainGrid, row, column);
}

// --- Key lists ---

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::FillClassComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  // The list is filled by reading the template, so a failure there is handled by RunGuarded like
  // other template errors, with 0 in place of a grid row.
  RunGuarded(0, [&] {
    mteOperationRowEditing::FillClassChoices(*pCombo, KeyClasses(),
                                             [this](int32_t classId) { return KeyMaterialsOfClass(classId); });
  });
}

// The materials on offer depend on the class, so the class combo is handed on along with the grid.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    mteOperationRowEditing::FillMaterialChoices(m_mainGrid, *pCombo, pClassCombo,
                                                [this](int32_t classId) { return KeyMaterialsOfClass(classId); });
  });
}

// Takes a choice from a key combo when its list closes. Outside the dialog a completed choice may
// store the row at once; in the dialog the row is only marked as edited and OK is updated. Either
// way the next key combo is opened, unless the choice was refused.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  // Waits for the list to close, so moving through the entries with the list open commits nothing.
  // The message also comes when the list closes without a new choice.
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_mainGrid.GetCurrentCell(row, column)) return;
  mteGridCmb* combo = KeyCombo(column);
  // Only the combo of the current cell's column speaks for the current cell.
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  RunGuarded(row, [&] {
    // Read before TakeKeyChoice, which overwrites the cell.
    const CString previous = m_mainGrid.GetValueRowCol(row, column);
    const std::optional<CString> chosen = TakeKeyChoice(combo, row, column);
    if (!chosen) {
      if (column == 1) {
        // The class hint is no choice: in the dialog the combo shows the row's class again.
        if (InDialog()) combo->SelectString(-1, previous);
        return;
      }
      // For the other keys, picking the hint brings back the stored value or resets the entry
      // row's cell, and the combo is then told to follow.
      RevertComboCell(row, column, combo);
      combo->NotifySelectionChanged();
      return;
    }
    OnKeyTaken(row, column, previous);
    if (InDialog()) {
      const bool changed = *chosen != previous;
      OnKeyChosenInDialog(row, column, changed);
      // A class on its own does not mark the row as edited, because it still needs a material.
      if (column != 1) m_mainGrid.SetEditedRow(row);
      if (column != 1 || changed) OpenNextKeyCombo(row, column);
      return;
    }
    // A class alone changes no row: its material comes next.
    if (column != 1 && !CheckAndCommit(row)) return;
    // Reached for a row that is stored, unchanged or still incomplete; only a duplicate stops
    // before this.
    OpenNextKeyCombo(row, column);
  });
}

// Writes the combo's selection into the cell and returns its text. Returns nothing, with the cell
// untouched, when there is no selection or the hint itself was picked.
template <class Grid, class Record>
std::optional<CString> mteKeyedCostRowTab<Grid, Record>::TakeKeyChoice(mteGridCmb* pCombo, ROWCOL row, ROWCOL column) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return std::nullopt;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  const CString hint = pCombo->GetKeyText();
  // A combo without a hint text accepts any entry. The comparison ignores case.
  if (!hint.IsEmpty() && chosen.CompareNoCase(hint.GetString()) == 0) return std::nullopt;
  CGXStyle style;
  if (m_mainGrid.GetStyleRowCol(row, column, style) && style.GetIncludeInterior() &&
      (style.GetInterior() == kRowNewColour || style.GetInterior() == kRowModifiedColour)) {
    // Clears the row's new or modified colour through whichever of the two methods the grid type
    // has; a grid with neither is left as it is.
    if constexpr (requires { m_mainGrid.ResetRowColors(row); }) m_mainGrid.ResetRowColors(row);
    else if constexpr (requires { m_mainGrid.RestoreRowColors(row); }) m_mainGrid.RestoreRowColors(row);
  }
  m_mainGrid.SetControlCell(row, column, m_mainGrid.KeyControl(column), chosen, FALSE);
  // The id must be read before the hint is deleted below: removing item 0 shifts the rest, so an
  // entry selected at index 3 would then be at index 2.
  if (KeyColumnKeepsId(column))
    m_mainGrid.SetCellDBId(row, column, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  // The hint is removed once a real value is chosen, but only if it stands at the top, so no real
  // entry is deleted.
  if (!hint.IsEmpty() && pCombo->FindStringExact(-1, hint) == 0) pCombo->DeleteString(0);
  pCombo->SetActive(FALSE);
  // The combo shows what the cell holds now.
  pCombo->Refresh();
  return chosen;
}

// Returns false only for a duplicate row, after it has been reported and put back. An unchanged or
// incomplete row returns true without being stored, so the user can go on to the next key.
template <class Grid, class Record>
bool mteKeyedCostRowTab<Grid, Record>::CheckAndCommit(ROWCOL row) {
  m_mainGrid.SetEditedRow(row);
  const int code = ValidateRow(row, 0);
  if (!RowDiffersFromTemplate(row)) return true;
  if (code == m_page.duplicateCode) {
    ShowRowError(code, row);
    return false;
  }
  if (code == kRowComplete) CommitEditedRow(row);
  return true;
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnKeyChosenInDialog(ROWCOL row, ROWCOL column, bool changed) {
  // Choosing the same entry again leaves the material and the OK button as they were.
  if (!changed) return;
  if (column != 1) {
    EnableDialogOk(true);
    return;
  }
  // Another class wants a material of its own before OK.
  const CString hint = LoadText(mteKeyedCostTexts::kChooseMaterial);
  m_mainGrid.SetControlCell(row, 2, m_mainGrid.KeyControl(2), hint, TRUE);
  // The check reads row 1, column 2. When that cell has just received the hint, the texts are
  // equal and OK is disabled; choosing a different material enables it again through
  // EnableDialogOk.
  if (CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr)
    ok->EnableWindow(m_mainGrid.GetValueRowCol(1, 2) != hint);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::EnableDialogOk(bool focus) {
  CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr;
  if (!ok) return;
  ok->EnableWindow(TRUE);
  if (focus) ok->SetFocus();
}

// Undoes a key cell left on its hint. It acts when either the cell or the combo's selection is the
// hint, and leaves a cell with a real value alone.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString hint = pCombo->GetKeyText();
  if (hint.IsEmpty()) return;
  CString chosen;
  if (const int selected = pCombo->GetCurSel(); selected >= 0) pCombo->GetLBText(selected, chosen);
  const CString cell = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  if (cell.CompareNoCase(hint.GetString()) != 0 && chosen.CompareNoCase(hint.GetString()) != 0) return;
  // In the copy-as dialog the common record's value comes back.
  if (RowId(row) != 0 || InDialog()) RestoreCellValue(row, column);
  else if (IsEntryRow(row)) ResetEntryRowColumn(column);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::ResetEntryRowColumn(ROWCOL column) {
  // Outside the key columns the shift below would have no matching bit.
  if (column < 1 || column > m_page.lastKeyColumn) return;
  // Same bit order as in ApplyFilters: with three key columns, column 1 gives 4 and column 3 gives
  // 1.
  const int bit = 1 << (m_page.lastKeyColumn - column);
  if constexpr (requires { m_mainGrid.RestoreEntryRowColumns(bit); }) m_mainGrid.RestoreEntryRowColumns(bit);
  else m_mainGrid.ResetEntryRowCells(bit);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::WriteKeyCell(ROWCOL row, ROWCOL column, const Record& record) {
  const std::optional<KeyCellText> cell = KeyCellOf(record, column);
  // A column for which the page gives no text is left as it stands.
  if (!cell) return;
  m_mainGrid.SetControlCell(row, column, cell->control, cell->text, FALSE);
  if (const std::optional<int32_t> id = KeyIdOf(record, column)) m_mainGrid.SetCellDBId(row, column, mteAttGridIdDB, *id);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::RestoreCellValue(ROWCOL row, ROWCOL column) {
  if (!m_pTemplate) return;
  const std::unique_ptr<Record> stored = StoredRecord(RowId(row));
  if (!stored) return;
  std::vector<ROWCOL> columns{column};
  // A material is restored together with its class, because the class in the row may have been
  // changed meanwhile and the two must match.
  if (column == 2) columns = {1, 2};
  for (ROWCOL c : columns) WriteKeyCell(row, c, *stored);
  // WriteKeyCell has set the cell's control again, so key parts fixed by a filter must be made
  // read-only once more.
  UpdateRowEditability(row);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::RestoreRow(ROWCOL row) {
  // A row without an id has nothing stored to go back to; ShowRowError sends the entry row to
  // ResetRefusedEntryRow instead.
  if (!m_pTemplate || RowId(row) == 0) return;
  const std::unique_ptr<Record> stored = StoredRecord(RowId(row));
  if (!stored) return;
  for (ROWCOL column = 1; column <= m_page.lastKeyColumn; ++column) WriteKeyCell(row, column, *stored);
  // Numbers too: an edited number that made the row a duplicate goes back with the key.
  WriteRowNumbers(row, *stored);
  // The remembered copy is renewed too, so LoadedRecord agrees with the cells just written.
  m_loadedRecords[stored->id] = *stored;
  UpdateRowEditability(row);
}

// --- Editing ---

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnValidateCell(ROWCOL row, ROWCOL column) {
  if (!IsNumberColumn(column) || row == 0) {
    if (m_page.commentsColumn != 0 && column == m_page.commentsColumn) {
      // The row is stored before the grid keeps the typed text: the cell holds it already.
      m_mainGrid.SetValueRange(CGXRange(row, column), m_mainGrid.GetCellText(row, column));
      m_mainGrid.SetEditedRow(row);
    }
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  // The value the grid holds and the text still in the edit control are read separately, because
  // clearing a cell and leaving an empty one empty are treated differently below.
  const CString stored = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  const CString live = mvuTrimmed(m_mainGrid.GetCellText(row, column));
  BOOL shown = FALSE;
  if (stored.IsEmpty() && live.IsEmpty()) {
    // A page with text id 0 gives no message, but the empty cell is refused all the same.
    if (m_page.emptyNumberText != 0) m_mainGrid.EndEditWithMessage(IsActive(), &shown, m_page.emptyNumberText);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    // Clearing a stored value keeps it (where a page refuses the emptied cell, it shows the value again).
    m_mainGrid.EndEditWithMessage(FALSE, &shown, 0);
    m_mainGrid.SetCellAccepted(m_page.keepsClearedNumber ? TRUE : FALSE);
    return;
  }
  double value = 0.0;
  // A number's range holds on every row, not only on the entry row.
  if (mteOperationRowEditing::ReadNumber(live, GetDecimalSeparator(), value) !=
          mteOperationRowEditing::NumberText::Valid ||
      !NumberFits(column, value)) {
    m_mainGrid.EndEditWithMessage(IsActive(), &shown, mteKeyedCostTexts::kNotNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  WriteNumberText(row, column, live);
  // The cell holds the number in the page's form now; the edit control must not store the typed text
  // over it.
  DropPendingEdit(row, column);
  // Without this mark OnEndEditing would normally return early and the new number would not be
  // stored.
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnEndEditing(ROWCOL row, ROWCOL column) {
  // A key cell left while its combo still shows the hint gets its former value back before
  // anything is checked.
  if (IsActive() && column >= 1 && column <= m_page.lastKeyColumn) RevertComboCell(row, column, KeyCombo(column));
  if (m_mainGrid.GetEditedRow() == 0 && !ChecksWithoutEditedRow(column)) {
    if (m_page.acceptsUneditedEndEdit) m_mainGrid.SetEndEditAccepted(TRUE);
    return;
  }
  const bool comments = m_page.commentsColumn != 0 && column == m_page.commentsColumn;
  // Key columns are stored by OnGridCommand when their list closes, so only numbers and comments
  // are stored from here.
  if ((!IsNumberColumn(column) && !comments) || row == 0 || !StoresOnEndEdit()) return;
  RunGuarded(row, [&] {
    // Every commit is checked for an equal row, also an edit of a stored row.
    const int code = ValidateRow(row, 0);
    // A comment is stored even if the comparison with the template finds no difference. An
    // incomplete row is neither stored nor reported, since ShowRowError reacts to the duplicate
    // code alone.
    if (RowDiffersFromTemplate(row) || comments) {
      if (code != kRowComplete) ShowRowError(code, row);
      else CommitEditedRow(row);
    }
  });
}

// Stores an edited row: the entry row as a new record, any other as a change to its own. The
// edited-row mark is cleared in either case, so a later end of editing does not store the same row
// again.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::CommitEditedRow(ROWCOL row) {
  if (IsEntryRow(row)) {
    // Stored first: a row the template refused stays the entry row, unsaved, with nothing appended.
    if (EntryRowComplete() && StoreRow(row, 0)) {
      m_mainGrid.ClearFilledColumns();
      m_mainGrid.CommitEntryRow();
      // Comes after CommitEntryRow, once the stored row is an ordinary data row and a new entry
      // row follows it.
      UpdateAllRowsEditability();
      UpdateRowEditability(row);
    }
  } else {
    // Passes 1 so that StoreRow updates the editability itself; the entry row passes 0 because
    // that must wait until the new entry row is there.
    StoreRow(row, 1);
  }
  m_mainGrid.SetEditedRow(0);
}

// Reads the row into a record, writes it as one undo step and ties the row to the stored id.
// Returns false when there is no template, the row cannot be read or the write fails; id and
// remembered record are then not updated here.
template <class Grid, class Record>
bool mteKeyedCostRowTab<Grid, Record>::StoreRow(ROWCOL row, int refresh) {
  if (!m_pTemplate) return false;
  Record record;
  if (!ReadRowRecord(row, record)) return false;
  const bool stored = RunGuarded(row, [&] {
    // Compiled only for record types with this field. A stock kind of 0, or a stock type id of 0,
    // leaves the value that ReadRowRecord gave.
    if constexpr (requires { record.stock_type_id; }) {
      if (m_page.stockKind != 0)
        if (const int32_t stockType = m_pTemplate->GetStockTypeId(m_page.stockKind); stockType != 0)
          record.stock_type_id = stockType;
    }
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] { WriteRecord(record); });
  });
  if (!stored) {
    // The template is as before; a stored row shows what it holds again.
    if (!IsEntryRow(row)) RunGuarded(0, [this] { LoadRows(); });
    return false;
  }
  // The id is taken from the record after the write, so WriteRecord has to leave the id of a new
  // record in it.
  SetRowId(row, record.id);
  m_loadedRecords[record.id] = record;
  OnRowStored();
  if (refresh == 1) {
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
  }
  return true;
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::ShowRowError(int code, ROWCOL row) {
  // Only a duplicate is reported, and only on the active page; otherwise neither the cells nor the
  // edited-row mark change.
  if (!IsActive() || code != m_page.duplicateCode) return;
  mvcShowInformation(GetBridgeResourceHandle(), LoadText(mteKeyedCostTexts::kDuplicateRow), GetParent(), CString());
  if (IsEntryRow(row)) ResetRefusedEntryRow();
  else RestoreRow(row);
  ROWCOL currentRow = 0, currentColumn = 0;
  // An open edit control in this row still holds the refused text and would write it over the
  // restored cell.
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row)
    DropPendingEdit(currentRow, currentColumn);
  m_mainGrid.SetEditedRow(0);
}

// --- Paste ---

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) return;
  std::vector<std::tuple<ROWCOL, ROWCOL, CString>> cells;
  // Only the overlap of selection and block is pasted: three selected rows and a block of two rows
  // by one column give two cells.
  for (int i = 0; i < static_cast<int>(rows.size()) && i < block.GetRowCount(); ++i)
    for (int j = 0; j < static_cast<int>(columns.size()) && j < block.GetColumnCount(); ++j)
      cells.emplace_back(rows[static_cast<size_t>(i)], columns[static_cast<size_t>(j)], block.GetCell(i, j));
  PasteCells(cells);
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || block.IsEmpty()) return;
  std::vector<std::tuple<ROWCOL, ROWCOL, CString>> cells;
  // The first copied cell goes into each selected cell, so a selection of two rows by two columns
  // gives four.
  for (ROWCOL row : rows)
    for (ROWCOL column : columns) cells.emplace_back(row, column, block.GetFirstCell());
  PasteCells(cells);
}

// Pastes numbers in stages: check all texts, write all cells, store the data rows together, then
// treat the entry row separately. Both paste commands end here.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::PasteCells(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells) {
  if (cells.empty() || !m_pTemplate || !TakesPaste()) return;
  const CString separator = GetDecimalSeparator();
  // The whole paste is checked before anything changes: one bad text refuses it all.
  for (const auto& [row, column, text] : cells) {
    double value = 0.0;
    // One selected column that is not a number column is enough to refuse the paste.
    if (!IsNumberColumn(column) ||
        mteOperationRowEditing::ReadNumber(text, separator, value) != mteOperationRowEditing::NumberText::Valid ||
        !NumberFits(column, value)) {
      if (IsActive())
        mvcShowInformation(GetBridgeResourceHandle(), LoadText(mteKeyedCostTexts::kNotNumber), GetParent(), CString());
      return;
    }
  }
  // Cells are written before the records are read, because ReadRowRecord takes its values from the
  // grid.
  for (const auto& [row, column, text] : cells) WriteNumberText(row, column, mvuTrimmed(text));
  // A set, so a row with several pasted cells is written once: cells in rows 3, 3 and 5 give two
  // records.
  std::set<ROWCOL> dataRows;
  bool entryTouched = false;
  for (const auto& cell : cells) {
    if (IsEntryRow(std::get<0>(cell))) entryTouched = true;
    else dataRows.insert(std::get<0>(cell));
  }
  // Every changed data row (checked for an equal row where the page asks it) written as one undo step.
  std::vector<std::pair<ROWCOL, Record>> records;
  bool refused = false;
  const bool ran = RunGuarded(dataRows.empty() ? 0 : *dataRows.begin(), [&] {
    int32_t stockType = 0;
    if (m_page.pasteTakesStockType) stockType = m_pTemplate->GetStockTypeId(m_page.stockKind);
    for (ROWCOL row : dataRows) {
      Record record;
      if (!ReadRowRecord(row, record)) continue;
      if (m_page.pasteChecksDuplicates && ValidateRow(row, 0) == m_page.duplicateCode) {
        refused = true;
        // Leaves before the undo step begins, so a single duplicate keeps all the rows from being
        // written.
        return;
      }
      if constexpr (requires { record.stock_type_id; }) {
        if (stockType != 0) record.stock_type_id = stockType;
      }
      records.emplace_back(row, record);
    }
    // Avoids opening an undo step with nothing in it.
    if (records.empty()) return;
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      // Taken by reference, so an id set by WriteRecord is still in the list when the rows are
      // updated below.
      for (auto& [row, record] : records) WriteRecord(record);
    });
  });
  // Shown after the guarded run and before the reload, while the refused numbers are still in the
  // grid.
  if (refused && IsActive())
    mvcShowInformation(GetBridgeResourceHandle(), LoadText(mteKeyedCostTexts::kDuplicateRow), GetParent(), CString());
  if (!ran || refused) {
    // Nothing was written: the cells show the template again.
    RunGuarded(0, [this] { LoadRows(); });
    return;
  }
  for (const auto& [row, record] : records) {
    SetRowId(row, record.id);
    m_loadedRecords[record.id] = record;
  }
  if (!records.empty()) UpdateAllRowsEditability();
  if (entryTouched) {
    // The entry row is the last row. It is stored through CommitEditedRow and so forms an undo
    // step of its own, apart from the data rows.
    const ROWCOL entry = m_mainGrid.GetRowCount();
    RunGuarded(entry, [&] {
      // An incomplete entry row keeps the pasted numbers and waits for its missing parts.
      if (ValidateRow(entry, 0) == kRowComplete) {
        m_mainGrid.SetEditedRow(entry);
        CommitEditedRow(entry);
      }
    });
  }
}

// --- Delete and undo ---

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnRowRemoved(ROWCOL row, BOOL byUser) {
  // Rows the grid removes without the user asking must not delete records from the template.
  if (!byUser || !m_pTemplate) return;
  const int id = RowId(row);
  // The first failure stops the rest: if records 4, 5 and 6 are removed and 5 fails, one is
  // deleted, one failure is counted and 6 is not tried.
  if (id == 0 || m_deleteFailures > 0) return;
  try {
    DeleteRecord(id);
    ++m_deletedRows;
    m_loadedRecords.erase(id);
  } catch (const TemplateErrorException& error) {
    ++m_deleteFailures;
    ReportTemplateError(error, row);
  }
}

// Closes a deletion once all its rows have been reported, handing over the two counters that
// OnRowRemoved kept. The first callable reloads the grid from the template, the second only brings
// filters and editability up to date.
template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnRowsDeleted() {
  mteOperationRowEditing::EndRowDeletion(
      *this, m_deletedRows, m_deleteFailures, [this] { LoadRows(); },
      [this] {
        RefreshFilterList(kMachineFilterId);
        UpdateAllRowsEditability();
        ApplyFilters();
      });
}

template <class Grid, class Record>
void mteKeyedCostRowTab<Grid, Record>::OnUndo() {
  mteOperationRowEditing::UndoLastStep(*this, [this] {
    // The machine list is refreshed before the rows, because LoadRows presets the entry row from
    // the filter selections.
    RefreshFilterList(kMachineFilterId);
    LoadRows();
  });
}

}  // namespace Weldment::Machining

// The class record and message map of a keyed cost-row page that answers show itself, in the page's source
// (inside Weldment::Machining).
#define MTE_KEYED_COST_PAGE(Page)          \
  IMPLEMENT_DYNAMIC(Page, mteMachiningTab) \
  BEGIN_MESSAGE_MAP(Page, mteMachiningTab) \
  ON_WM_SHOWWINDOW()                       \
  END_MESSAGE_MAP()
