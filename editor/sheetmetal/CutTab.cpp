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
#include "mteEventBinding.h"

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
// Loaded into two maps, type to text for filling cells and text to type for reading them back.
constexpr std::pair<int32_t, UINT> kCutTypeNames[] = {{1, kCutTextTypeOne}, {2, kCutTextTypeTwo}};
// The length kinds of cost units 1, 2 and 3 (the rate is currency, kind 7, over them).
constexpr int kCutUnitLengthKinds[] = {0, 20, 23};

}  // namespace

IMPLEMENT_DYNAMIC(CutTab, mteSheetMetalCostTab)

CutTab::CutTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
               HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteSheetMetalCostTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, {}),
      m_mainGrid(hLanguageResources, hLibraryResources),
      m_cutMethodGrid(hLanguageResources, hLibraryResources),
      m_cutMethodTimeGrid(hLanguageResources, hLibraryResources) {
  m_cutMethodGrid.LeaveValuesToPage();
  m_cutMethodTimeGrid.LeaveValuesToPage();
}

// The handlers are unbound while the grids still exist. If Subscribe(true) never ran, the call
// does nothing.
CutTab::~CutTab() {
  Subscribe(false);
  CutOperationsChanged.Clear();
}

std::optional<mrv::res::DialogLayout> CutTab::LoadLayout() const {
  return LayoutOrGridItems({kMethodGridId, kCostGridId}, 400, 260);
}

// The flag makes repeated calls harmless, so no handler is bound twice. Both method grids are
// bound at once although one of them at most has a window; OnShown can therefore exchange them
// without touching the bindings.
void CutTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& c = m_mainGrid;
  auto& m = m_cutMethodGrid;
  auto& t = m_cutMethodTimeGrid;
  SubscribeCostGrid(on, true);
  mteBindEvent(on, c.UnitComboChanged, this, &CutTab::FillUnitList);
  mteBindEvent(on, c.CopyAsRequested, this, &CutTab::OnCopyAsRequested);
  mteBindEvent(on, c.ModifyRequested, this, &CutTab::OnModifyRequested);
  SubscribeMethodGrid(on, m);
  SubscribeMethodGrid(on, t);
  mteBindEvent(on, m.CutMethodComboChanged, this, &CutTab::FillCutTypeList);
  mteBindEvent(on, m.CutMethodChosen, this, &CutTab::CheckCutMethodEntryRow);
  mteBindEvent(on, m.RowCommitted, this, &CutTab::StoreCutMethodRow);
  // A paste into this grid is stored by the same method as a committed row, so StoreCutMethodRow
  // must cope with both.
  mteBindEvent(on, m.ValuesPasted, this, &CutTab::StoreCutMethodRow);
  mteBindEvent(on, m.DefaultChosen, this, &CutTab::OnDefaultMethodChosen);
  mteBindEvent(on, m.RowRemoving, this, &CutTab::OnMethodRowRemoved);
  mteBindEvent(on, m.ValidateCell, this, &CutTab::OnValidateMethodCell);
  mteBindEvent(on, t.CutMethodComboChanged, this, &CutTab::FillCutTypeList);
  mteBindEvent(on, t.DistributionComboChanged, this, &CutTab::FillDistributionList);
  // This grid has two lists, cut type and distribution, and a choice in either goes through the
  // one check of the entry row.
  mteBindEvent(on, t.ListChosen, this, &CutTab::CheckCutMethodTimeEntryRow);
  mteBindEvent(on, t.RowCommitted, this, &CutTab::StoreCutMethodTimeRow);
  mteBindEvent(on, t.DefaultChosen, this, &CutTab::OnDefaultMethodChosen);
  mteBindEvent(on, t.RowRemoving, this, &CutTab::OnMethodRowRemoved);
  mteBindEvent(on, t.ValidateCell, this, &CutTab::OnValidateMethodTimeCell);
  m_subscribed = on;
}

BOOL CutTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  // The maps come before any filling of the method grids, whose type and distribution cells take
  // their texts from them.
  LoadTextMap(kCutTypeNames, m_cutTypeTexts, m_cutTypeIds);
  LoadTextMap(kCutDistributions, m_distributionTexts, m_distributionValues);
  // Without the cost grid the rest of the set-up has nothing to work on. TRUE still leaves the
  // initial focus to the dialog.
  if (!AttachCostGrid(kCostGridId)) return TRUE;
  CreateFilterBar();
  // The grid for input method 0 takes the dialog item first, whatever the template uses; OnShown
  // exchanges it once the settings are read.
  if (m_cutMethodGrid.SubclassDlgItem(kMethodGridId, this)) {
    m_cutMethodGrid.Initialize();
    m_cutMethodGrid.ApplyGridSettings();
    m_cutMethodGrid.SetupGrid();
  }
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetupGrid();
  m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // All three grids are listed, including the time grid, which has no window until OnShown
  // attaches it.
  m_grids.push_back(&m_mainGrid);
  m_grids.push_back(&m_cutMethodGrid);
  m_grids.push_back(&m_cutMethodTimeGrid);
  Layout();
  return TRUE;
}

// Returns null when the input method is neither 0 nor 1 or its grid has no window yet, so callers
// must test the result.
mteSheetMetalOperationGrid* CutTab::ShownMethodGrid() {
  if (m_inputMethod == 0 && m_cutMethodGrid.m_hWnd) return &m_cutMethodGrid;
  if (m_inputMethod == 1 && m_cutMethodTimeGrid.m_hWnd) return &m_cutMethodTimeGrid;
  return nullptr;
}

// The input method may have changed while the page was hidden (only while the template had no cut method):
// the method grid of the current one goes onto the dialog item.
void CutTab::OnShown() {
  // If the settings cannot be read, the input method keeps its last value and the matching grid
  // stays on the item.
  Guarded(0, [this] { ReadSettings(); });
  if (m_inputMethod == 0) {
    // Both grids share one dialog item, and a window can be attached to one grid object at a time.
    // The outgoing grid has to let go before the other subclasses the item.
    if (m_cutMethodTimeGrid.m_hWnd) m_cutMethodTimeGrid.UnsubclassWindow();
    // A grid already on the item is not initialised again each time the page is shown.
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
  // The argument 0 keeps the chosen filters, where 1 would put them back to "all".
  RebuildFilterLists(0);
}

// --- Loading ---

void CutTab::ReadSettings() {
  mteSheetMetalCostTab::ReadSettings();
  // Without a template the input method stays as it was.
  if (m_pTemplate) m_inputMethod = GetGeneralSettings().input_method;
}

// The three fields change together because OnOtherFilterChanged compares both the applied id and
// the types to decide whether a choice is new.
void CutTab::OnFiltersReset() {
  m_filterOperationId = 0;
  m_filterOperationTypes = kCutTypes;
  m_appliedOperationId = 0;
}

void CutTab::ScanRowAttributes() {
  int hasMethods = 0;
  // A template that cannot answer keeps the flag as it was.
  if (CatchTemplateFailure([&] { hasMethods = m_pTemplate && m_pTemplate->GetCutOperationCount() > 0 ? 1 : 0; }))
    return;
  // The flag tells whether the template has cut methods, not whether it has cost rows. Listeners
  // are told on each successful count, even when the flag has not changed.
  SetHasRecords(hasMethods);
  CutOperationsChanged();
}

// A value outside the map gives an empty text, so the cell stays blank instead of showing a wrong
// distribution.
CString CutTab::DistributionText(int32_t value) const {
  auto it = m_distributionTexts.find(value);
  return it == m_distributionTexts.end() ? CString() : it->second;
}

CString CutTab::GetCutTypeText(int32_t type) const {
  auto it = m_cutTypeTexts.find(type);
  return it == m_cutTypeTexts.end() ? CString() : it->second;
}

// The text must match a loaded type text exactly; 0 means that no type is named.
int32_t CutTab::GetCutTypeId(const CString& text) const {
  auto it = m_cutTypeIds.find(text);
  return it == m_cutTypeIds.end() ? 0 : it->second;
}

void CutTab::FillMethodGrid() {
  if (m_inputMethod == 0)
    FillCutMethodGrid();
  else if (m_inputMethod == 1)
    FillCutMethodTimeGrid();
  // Runs for any input method, so the flag and its listeners are kept up to date even if neither
  // grid was filled.
  ScanRowAttributes();
}

// Either cut method grid afresh: a row per method with its id, default mark, name and cut type; `cells` writes
// the row's other cells.
template <class Grid, class Record, class TypeText, class Cells>
void FillCutMethodRows(Grid& g, const std::vector<Record>& methods, int32_t defaultCut,
                       std::map<int32_t, Record>& loaded, TypeText typeText, Cells cells) {
  loaded.clear();
  g.ForgetCloseUp();
  g.LockUpdate(TRUE);
  // Drops the method rows and the entry row but keeps the headings. With a first data row of 2 the
  // count falls to 1, and the first method then lands in row 2.
  g.SetRowCount(g.GetFirstDataRow() - 1);
  for (const Record& method : methods) {
    const ROWCOL row = g.GetRowCount() + 1;
    g.SetRowCount(row);
    g.SetRowHeight(row, row, mvcScaleX(kCutEntryRowHeight));
    g.SetCellDBId(row, 0, mteAttGridIdDB, method.id);
    // A blank in the radio cell marks the default and an empty text leaves it unmarked. Default id
    // 0 means that there is none, so the second test keeps a record with id 0 from being marked.
    g.SetRadioCell(row, 1, method.id == defaultCut && defaultCut != 0 ? CString(u" ") : CString());
    g.SetEditCell(row, 2, method.name);
    g.SetControlCell(row, 3, kCutMethodCmbId, typeText(method.type), FALSE);
    cells(row, method);
    loaded[method.id] = method;
  }
  // The entry row always comes last, even with no methods. ApplyFilters relies on this when it
  // tells from the row count whether there is a method.
  g.AppendEntryRow();
  g.LockUpdate(FALSE);
  g.Redraw();
}

void CutTab::FillCutMethodGrid() {
  if (!m_cutMethodGrid.m_hWnd) return;
  // All methods and the default are read before the grid is touched, so a template failure on the
  // way leaves the rows shown as they were.
  std::vector<mvcOperationInfo> methods;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetOperations(kCutTypes))
      while (auto method = reader->GetNext()) methods.push_back(*method);
  const int32_t defaultCut = m_pTemplate ? m_pTemplate->GetDefaultOperation(kDefaultCut) : 0;
  auto& g = m_cutMethodGrid;
  FillCutMethodRows(g, methods, defaultCut, m_loadedMethods, [this](int32_t type) { return GetCutTypeText(type); },
                    [&](ROWCOL row, const mvcOperationInfo& method) {
                      CString cost;
                      cost.Format(u"%.9f", method.setup_cost);
                      g.SetNumberCell4(row, 4, cost);
                    });
}

void CutTab::FillCutMethodTimeGrid() {
  if (!m_cutMethodTimeGrid.m_hWnd) return;
  // As in FillCutMethodGrid, reading is finished before the grid is cleared. The records come from
  // the machine reader because this grid shows costs and times that mvcOperationInfo is not used
  // for here.
  std::vector<mvcMachineInfo> methods;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetOperationMachines(kCutTypes))
      while (auto method = reader->GetNext()) methods.push_back(*method);
  const int32_t defaultCut = m_pTemplate ? m_pTemplate->GetDefaultOperation(kDefaultCut) : 0;
  auto& g = m_cutMethodTimeGrid;
  FillCutMethodRows(g, methods, defaultCut, m_loadedMachines, [this](int32_t type) { return GetCutTypeText(type); },
                    [&](ROWCOL row, const mvcMachineInfo& method) {
                      // The order must match the columns: 4 is machine cost, 5 labor cost and 6
                      // setup time, picked by col - 4.
                      const double values[] = {method.machine_cost, method.labor_cost, method.setup_time};
                      for (ROWCOL col = 4; col <= 6; ++col) {
                        CString text;
                        text.Format(u"%.9f", values[col - 4]);
                        g.SetNumberCellColored(row, col, mvuDecimalText::Display(text, m_separator, 4), 4,
                                               RGB(255, 255, 255));
                      }
                      g.SetControlCell(row, 7, kSetupDistributionCmbId, DistributionText(method.setup_distribution),
                                       FALSE);
                    });
}

// Adds one row in the form that the unit setting asks for. Setting 0 shows the stored thickness
// text, setting 1 passes the thickness as a number, and any other setting adds nothing and returns
// false.
bool CutTab::AppendCostRow(const OperationCostRow& r, const CString& classText, const CString& materialText) {
  const int32_t unit = std::get<9>(r);
  CString value, extra;
  value.Format(u"%.9f", std::get<6>(r));
  extra.Format(u"%.9f", std::get<7>(r));
  if (m_units == 0) {
    m_mainGrid.AppendRowFromTexts(classText, materialText, std::get<4>(r), std::get<5>(r), value, extra, unit);
  } else if (m_units == 1) {
    // atof reads up to the first character it cannot use, so a decimal comma has to become a point
    // first: "1,5" would otherwise count as 1. A text that is no number gives 0.
    const double thickness = std::atof(mvuDecimalText::Point(std::get<4>(r)).ToUtf8().c_str());
    m_mainGrid.AppendRowFromValues(classText, materialText, thickness, std::get<5>(r), value, extra,
                                   m_inputMethod != 0, unit);
  } else {
    return false;
  }
  // The new row is taken to be the last one, so the unit id has to be set before anything else is
  // appended.
  m_mainGrid.SetCellDBId(m_mainGrid.GetRowCount(), 6, mteAttGridIdDB, unit);
  return true;
}

// Picks the heading by input method and type filter. With one method chosen, the filter holds that
// method's own type, so the heading follows it: input method 1 with a type-2 method takes the
// entry with kinds 12 and 3. If no entry matches, the heading stays as it is.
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

void CutTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = StartThicknessFilter();
  if (!combo) return;
  const int32_t material = FilterData(kMaterialFilter);
  // One method: its costed thicknesses; otherwise those of type 1, then those of type 2 not yet listed.
  std::vector<std::pair<int32_t, int32_t>> queries;
  // Each query is a type and a method id, with 0 for any method of that type. Material 7 with
  // method 5 of type 2 asks for {2, 5} alone; without a method it asks for {1, 0} and {2, 0}. With
  // no material chosen, the list of queries stays empty.
  if (material != 0 && m_filterOperationId != 0)
    queries.emplace_back(GetOperationType(m_filterOperationId), m_filterOperationId);
  else if (material != 0)
    queries = {{1, 0}, {2, 0}};
  AppendFilterThicknesses(*combo, material, queries);
  combo->SelectRememberedData();
}

void CutTab::RefillOperationFilter() {
  mteFilterCombobox* combo = GetFilter(kOperationFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  // The item data of the combo are indexes into this list, not list positions, so a choice is
  // still resolved correctly if the combo places a name elsewhere. The first three pairs have
  // method id 0 and differ in their types.
  m_operationFilterPairs = {{0, kCutTypes}, {0, 1}, {0, 2}};
  const UINT texts[] = {kCutTextNoFilter, kCutTextTypeOneOnly, kCutTextTypeTwoOnly};
  // ApplyFilters takes a position above 2 for a single method, so these three entries have to stay
  // in front.
  for (int i = 0; i < 3; ++i) combo->SetItemData(combo->InsertString(i, LoadText(texts[i]).GetString()), i);
  if (auto reader = m_pTemplate->GetOperations(kCutTypes))
    while (auto method = reader->GetNext()) {
      const int index = combo->AddString(method->name.GetString());
      if (index < 0) continue;
      // The size before the append is the index the new pair is about to get. A name the combo
      // refused is passed over above, which keeps the list free of pairs without an item.
      combo->SetItemData(index, static_cast<DWORD_PTR>(m_operationFilterPairs.size()));
      m_operationFilterPairs.emplace_back(method->id, method->type);
    }
  int select = 0;
  for (int i = 0; i < combo->GetCount(); ++i) {
    const auto& pair = m_operationFilterPairs[static_cast<size_t>(combo->GetItemData(i))];
    // A chosen method is looked up by its id, otherwise one of the three general entries by its
    // types: types 2 without a method finds the pair {0, 2}.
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

void CutTab::OnOtherFilterChanged(int filterId, bool changed, mteFilterCombobox& combo) {
  if (filterId != kOperationFilter) {
    mteSheetMetalCostTab::OnOtherFilterChanged(filterId, changed, combo);
    return;
  }
  const int selected = combo.GetCurSel();
  if (selected < 0) return;
  const size_t index = static_cast<size_t>(combo.GetItemData(selected));
  if (index >= m_operationFilterPairs.size()) return;
  const auto [id, types] = m_operationFilterPairs[index];
  // Choosing the current entry again does not reload the grid. The id alone would not do, since
  // the three general entries all have id 0.
  if (id == m_appliedOperationId && types == m_filterOperationTypes) return;
  m_filterOperationId = id;
  m_filterOperationTypes = types;
  m_appliedOperationId = id;
  FillMainGrid();
}

// --- Editability ---

void CutTab::ApplyFilters() {
  // Without an entry row there is nothing to prepare, and the row count below could not be taken
  // for its row.
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const int32_t classId = FilterData(kClassFilter);
  const int32_t materialId = FilterData(kMaterialFilter);
  const int32_t thicknessId = FilterData(kThicknessFilter);
  const ROWCOL entry = m_mainGrid.GetRowCount();
  mteSheetMetalOperationGrid* methods = ShownMethodGrid();
  // The entry row takes up one row itself, so a method exists only when the count goes past the
  // first data row.
  const bool hasMethods = methods && methods->GetRowCount() > methods->GetFirstDataRow();
  // The entry row is offered only if some combination within the current filters is still open,
  // and not at all without a method to price.
  const bool free = hasMethods && HasOpenCombination(classId, materialId, thicknessId, m_filterOperationId,
                                                     {m_filterOperationTypes});
  // Each bit stands for a cell that the filters leave to the user: 8 class, 4 material, 2
  // thickness, 1 method. With class and material chosen, any thickness and the type-1 filter, the
  // mask is 2 + 1 = 3.
  int mask = 0;
  if (classId == 0) mask |= 8;
  if (materialId == 0) mask |= 4;
  if (thicknessId == 0) mask |= 2;
  // Filter 4 on "any" leaves the method cell as it is; on one cut type it is emptied for a choice.
  if (m_filterOperationId == 0 && (m_filterOperationTypes == 1 || m_filterOperationTypes == 2)) mask |= 1;
  ShowEntryRow(free, mask, 3);
  // One method chosen: the entry row is priced for it only.
  mteFilterCombobox* operations = GetFilter(kOperationFilter);
  if (free && m_filterOperationId != 0 && operations && operations->m_hWnd && operations->GetCurSel() > 2) {
    CString text;
    operations->GetLBText(operations->GetCurSel(), text);
    m_mainGrid.SetValueRange(CGXRange(entry, 4), text);
    // The text does not carry the method, so its id is written to the cell as well.
    m_mainGrid.SetCellDBId(entry, 4, mteAttGridIdDB, m_filterOperationId);
    CGXStyle locked;
    locked.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(RGB(0x59, 0x59, 0x59));
    m_mainGrid.SetStyleRange(CGXRange(entry, 4), locked, gxOverride);
    // The method is fixed by the filter, so the cell is made static; the grey italics show that it
    // is not a choice.
    m_mainGrid.MakeCellStatic(entry, 4);
  }
}

// Reads the unit back from the text of the cell, ignoring case, so it also works on a text the
// user has just entered. A match with the second symbol returns 2. An empty cell, an unknown text
// or a missing unit system returns 0.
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

void CutTab::FillUnitList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  if (auto units = GetUnitSystem())
    for (int i = 0; i < 3; ++i) {
      const int index = pCombo->AddString(units->GetRateUnitSymbol(7, kCutUnitLengthKinds[i]));
      // The item data are the units 1 to 3 in the order that GetRowCostUnit tests the symbols, so
      // both must go through the same array.
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(i + 1));
    }
  // A cell whose text is not in the list starts on the first unit.
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

}  // namespace Weldment::SheetMetal
