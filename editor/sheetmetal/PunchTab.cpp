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
#include "pages/mteMessageIds.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"

namespace Weldment::SheetMetal {

namespace msg = mteMessageIds;

namespace {

// Distribution texts by value.
constexpr std::pair<int32_t, UINT> kDistributions[] = {{0, 4031}, {1, 4032}, {2, 4033}};
// A cost must lie above this.
constexpr double kSmallestCost = 0.0001;
// Unscaled height; FillToolGrid passes it through mvcScaleX before setting it on a row.
constexpr int kEntryRowHeight = 20;

// Punch costs are asked of every class and thickness, and a material needs no cost of its own to be offered.
mteSheetMetalCostPageRules PunchRules() {
  mteSheetMetalCostPageRules rules;
  rules.units = 0;
  rules.materialsWithCosts = false;
  rules.everyThickness = true;
  rules.refillsMethodsAfterDeletion = false;
  return rules;
}

}  // namespace

IMPLEMENT_DYNAMIC(PunchTab, mteSheetMetalCostTab)

PunchTab::PunchTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteSheetMetalCostTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, PunchRules()),
      m_mainGrid(hLanguageResources, hLibraryResources),
      m_toolGrid(hLanguageResources, hLibraryResources) {
  m_toolGrid.LeaveValuesToPage();
}

// The events are bound to this page's member functions, so they are unbound here, while the grid
// members still exist.
PunchTab::~PunchTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> PunchTab::LoadLayout() const {
  return LayoutOrGridItems({kToolGridId, kCostGridId}, 400, 260);
}

void PunchTab::Subscribe(bool on) {
  // Calling with the state already in force does nothing, so a handler is not bound twice and the
  // destructor may call this on a page that never subscribed.
  if (on == m_subscribed) return;
  auto& t = m_toolGrid;
  SubscribeCostGrid(on, true);
  SubscribeMethodGrid(on, t);
  mteBindEvent(on, t.DistributionComboChanged, this, &PunchTab::FillDistributionList);
  mteBindEvent(on, t.RowChanged, this, &PunchTab::StoreToolRow);
  mteBindEvent(on, t.RowRemoving, this, &PunchTab::OnToolRowRemoved);
  mteBindEvent(on, t.ValidateCell, this, &PunchTab::OnValidateToolCell);
  m_subscribed = on;
}

BOOL PunchTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  // Fills both directions from one table: DistributionText looks up the text of a value,
  // StoreToolRow the value of a chosen text.
  LoadTextMap(kDistributions, m_distributionTexts, m_distributionValues);
  if (!AttachCostGrid(kCostGridId)) return TRUE;
  CreateFilterBar();
  // Until this succeeds the tool grid has no window, and both FillToolGrid and RebuildFilterLists
  // return at once. Either early return also leaves the two grids out of m_grids.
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

void PunchTab::RebuildFilterLists(int reset) {
  // The filter bar is created before the tool grid is attached, so a rebuild asked for in between
  // is skipped until both grids have windows.
  if (!m_toolGrid.m_hWnd) return;
  mteSheetMetalCostTab::RebuildFilterLists(reset);
}

CString PunchTab::DistributionText(int32_t value) const {
  auto it = m_distributionTexts.find(value);
  return it == m_distributionTexts.end() ? CString() : it->second;
}

// Reads all punch tools into a vector first, then rebuilds the grid from it. m_loadedTools is
// renewed alongside as the copy that validation and StoreToolRow compare the cells with.
void PunchTab::FillToolGrid() {
  if (!m_toolGrid.m_hWnd) return;
  std::vector<mvcOperationInfo> tools;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetOperations(kPunchType))
      while (auto tool = reader->GetNext()) tools.push_back(*tool);
  m_loadedTools.clear();
  m_toolGrid.LockUpdate(TRUE);
  // Drops every data row, the entry row included; AppendEntryRow puts that one back last. Other
  // methods rely on this order when they take row GetRowCount() for the entry row.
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
    // The id sits on the row header cell, column 0. It is how an edited or removed row finds its
    // tool again, since names can change.
    m_toolGrid.SetCellDBId(row, 0, mteAttGridIdDB, tool.id);
    m_loadedTools[tool.id] = tool;
  }
  m_toolGrid.AppendEntryRow();
  m_toolGrid.LockUpdate(FALSE);
  m_toolGrid.Redraw();
}

bool PunchTab::AppendCostRow(const OperationCostRow& r, const CString& classText, const CString& materialText) {
  CString cost;
  // A cost of 1e-8 or less leaves the cell empty instead of showing zeros: 0 gives an empty text,
  // 0.25 gives "0.250000000".
  if (std::get<6>(r) > 1e-8) cost.Format(u"%.9f", std::get<6>(r));
  m_mainGrid.AddFormingCostRow(classText, materialText, FormatThickness(std::get<4>(r)), std::get<5>(r), cost);
  return true;
}

// --- Filters ---

void PunchTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = StartThicknessFilter();
  if (!combo) return;
  AppendThicknessEntries(*combo, *m_pTemplate, m_units == 0,
                         [this](double value) { return FormatCostValue(value, 4, m_separator); });
  combo->SelectRememberedData();
}

// Every thickness of the template stays on offer whatever the material.
void PunchTab::OnMaterialFilterMoved() {}

// --- Editability ---

bool PunchTab::IsOpen(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t toolId) {
  return HasOpenCombination(classId, materialId, thicknessId, toolId, {kPunchType});
}

// Needs an id in the class cell. For the remaining parts a set filter wins over the row's own
// cell, and 0 means not decided. With class 3, a thickness filter of 7 and nothing else chosen,
// this asks IsOpen(3, 0, 7, 0).
bool PunchTab::CanChooseMaterial(ROWCOL row) {
  if (!KeyCellHasId(row, 1)) return false;
  auto pick = [&](int filter, ROWCOL col) { return FilterData(filter) ? FilterData(filter) : KeyCellId(row, col); };
  return IsOpen(KeyCellId(row, 1), pick(kMaterialFilter, 2), pick(kThicknessFilter, 3), pick(kToolFilter, 4));
}

// Goes one step further along the key than CanChooseMaterial: class and material come from the row
// itself, and only thickness and tool may come from the filters.
bool PunchTab::CanChooseThickness(ROWCOL row) {
  if (!KeyCellHasId(row, 1) || !KeyCellHasId(row, 2)) return false;
  auto pick = [&](int filter, ROWCOL col) { return FilterData(filter) ? FilterData(filter) : KeyCellId(row, col); };
  return IsOpen(KeyCellId(row, 1), KeyCellId(row, 2), pick(kThicknessFilter, 3), pick(kToolFilter, 4));
}

// The last step of the key: class, material and thickness must all be in the row, and only the
// tool may come from its filter.
bool PunchTab::CanChooseTool(ROWCOL row) {
  if (!KeyCellHasId(row, 1) || !KeyCellHasId(row, 2) || !KeyCellHasId(row, 3)) return false;
  const int32_t tool = FilterData(kToolFilter) ? FilterData(kToolFilter) : KeyCellId(row, 4);
  return IsOpen(KeyCellId(row, 1), KeyCellId(row, 2), KeyCellId(row, 3), tool);
}

// A stored row keeps its key: only its cost is edited. A new row's key part is a choice while the template
// leaves a combination open for it.
void PunchTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  // A row with a key cell that has no id at all is left untouched. An id of 0 is different: it is
  // a part still to be chosen, which the tests below look for.
  for (ROWCOL col = 1; col <= 4; ++col)
    if (!KeyCellHasId(row, col)) return;
  if (GetCostRowKey(row)) {
    for (ROWCOL col = 1; col <= 4; ++col) m_mainGrid.MakeCellStatic(row, col);
    // The bits stand for the key columns from left to right, 8 for the class down to 1 for the
    // tool, so all four are passed for a row that is entirely static.
    m_mainGrid.ResetRowTextColors(8 | 4 | 2 | 1, row);
    return;
  }
  auto effective = [&](int filter, ROWCOL col) { return FilterData(filter) ? FilterData(filter) : KeyCellId(row, col); };
  // A column becomes a choice only when neither its filter nor its cell has decided it and the
  // template still has an open combination for it. The class has no part before it, so it asks
  // IsOpen directly with class 0.
  const bool choices[4] = {
      effective(kClassFilter, 1) == 0 &&
          IsOpen(0, effective(kMaterialFilter, 2), effective(kThicknessFilter, 3), effective(kToolFilter, 4)),
      effective(kMaterialFilter, 2) == 0 && CanChooseMaterial(row),
      effective(kThicknessFilter, 3) == 0 && CanChooseThickness(row),
      effective(kToolFilter, 4) == 0 && CanChooseTool(row)};
  const WORD controls[4] = {kMaterialGeneralCmbId, kMaterialUserNameCmbId, kThicknessCmbId, kPunchCmbId};
  int mask = 0;
  for (ROWCOL col = 1; col <= 4; ++col) {
    if (choices[col - 1]) {
      m_mainGrid.SetCellControl(row, col, controls[col - 1]);
    } else {
      m_mainGrid.MakeCellStatic(row, col);
      // Collects the static columns: 8 >> (col - 1) gives 8, 4, 2, 1 for columns 1 to 4. If only
      // material and tool are static, the mask is 4 | 1 = 5.
      mask |= 8 >> (col - 1);
    }
  }
  m_mainGrid.ResetRowTextColors(mask, row);
}

void PunchTab::UpdateAllRowsEditability() {
  if (!m_mainGrid.m_hWnd) return;
  const ROWCOL last = m_mainGrid.GetRowCount();
  // Stops before the last row, so a caller that needs that row brought up to date must call
  // UpdateRowEditability for it, as AfterCostRowStored does.
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < last; ++row) UpdateRowEditability(row);
}

void PunchTab::ApplyFilters() {
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const int32_t filters[4] = {FilterData(kClassFilter), FilterData(kMaterialFilter), FilterData(kThicknessFilter),
                              FilterData(kToolFilter)};
  int mask = 0;
  for (int i = 0; i < 4; ++i)
    if (filters[i] == 0) mask |= 8 >> i;
  // The entry row is offered only when at least one punch tool exists and the filters leave a
  // combination open.
  ShowEntryRow(!m_loadedTools.empty() && IsOpen(filters[0], filters[1], filters[2], filters[3]), mask, 4);
}

// --- Cost grid ---

double PunchTab::SmallestValue(ROWCOL) const { return kSmallestCost; }

// A stored cost uses up a combination, which can close choices in other rows and the entry row, so
// they are all worked out again. The stored row is updated by itself first because the loop over
// all rows skips the last one.
void PunchTab::AfterCostRowStored(ROWCOL row) {
  UpdateRowEditability(row);
  UpdateAllRowsEditability();
  ApplyFilters();
}

void PunchTab::AfterCostRowsDeleted() {
  // Comes first because the two calls after it read the tool filter's data.
  RefillOperationFilter();
  UpdateAllRowsEditability();
  ApplyFilters();
}

// --- Tool grid ---

void PunchTab::PutHintBack(ROWCOL row) {
  // Only the last row is the entry row; a stored tool's row has no hint to restore.
  if (row == m_toolGrid.GetRowCount()) m_toolGrid.ResetEntryRowHint();
}

// Compares the value kept in the grid with the text now in the cell. Each path ends by accepting
// or refusing the cell; a refused name on the entry row also gets its hint back.
void PunchTab::OnValidateToolCell(ROWCOL row, ROWCOL col) {
  // The distribution is picked from a list, so column 3 is accepted without a check.
  if (row == 0 || col == 3) {
    m_toolGrid.SetCellAccepted(TRUE);
    return;
  }
  const CString hint = LoadText(msg::kEntryHint);
  CString stored = mvuTrimmed(m_toolGrid.GetValueRowCol(row, col));
  // The entry hint is a prompt, not a name, so a cell that holds only the hint counts as empty.
  if (!hint.IsEmpty() && stored == hint) stored.Empty();
  const CString live = mvuTrimmed(m_toolGrid.GetCellText(row, col));
  if (stored.IsEmpty() && live.IsEmpty()) {
    ShowCellMessage(m_toolGrid, col == 2 ? msg::kValueMissing : 0);
    if (col == 1) PutHintBack(row);
    m_toolGrid.SetCellAccepted(FALSE);
    return;
  }
  // The cell had a value and was cleared. A tool must keep a name, so that is refused; a cleared
  // cost is accepted, without marking the row as edited.
  if (live.IsEmpty()) {
    if (col == 1) {
      ShowCellMessage(m_toolGrid, msg::kNameEmpty);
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
    // For a loaded tool named "Hole", typing "HOLE" counts as its own name and the template is not
    // asked. StoreToolRow compares with case, so the new spelling is still written.
    const bool own = loaded != m_loadedTools.end() && loaded->second.name.CompareNoCase(live) == 0;
    bool exists = false;
    Guarded(row, [&] { exists = !own && m_pTemplate && m_pTemplate->OperationNameExists(live, kPunchType); });
    if (exists) {
      ShowCellMessage(m_toolGrid, msg::kNameTaken);
      PutHintBack(row);
      m_toolGrid.SetCellAccepted(FALSE);
      return;
    }
  } else if (col == 2) {
    if (!ParseCostText(live, m_separator)) {
      ShowCellMessage(m_toolGrid, msg::kNotANumber);
      m_toolGrid.SetCellAccepted(FALSE);
      return;
    }
    WriteCheckedNumber(m_toolGrid, row, col, live);
  }
  // Columns are counted from 0 here: the name is 0 and the cost is 1.
  if (row == m_toolGrid.GetRowCount()) m_toolGrid.MarkColumnFilled(col - 1);
  m_toolGrid.SetEditedRow(row);
  m_toolGrid.SetCellAccepted(TRUE);
}

// Builds the record from the loaded tool plus the changed cells, writes it with one undo point,
// then brings the row id and m_loadedTools into line. An id not found in m_loadedTools is treated
// as a new tool.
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
  if (name.IsEmpty() || name == LoadText(msg::kEntryHint)) return;
  record.name = name;
  const CString cost = mvuTrimmed(m_toolGrid.GetCellText(row, 2));
  // Rebuilds the text the loaded cost is displayed as, to tell an edit from rounding. If 0.123456
  // is shown as 0.1235 and the cell still reads 0.1235, the record keeps 0.123456.
  CString shownCost;
  if (loaded != m_loadedTools.end()) {
    shownCost.Format(u"%.9f", loaded->second.setup_cost);
    shownCost = mvuDecimalText::Display(shownCost, m_separator, 4);
  }
  if (loaded == m_loadedTools.end() || cost != shownCost) {
    CString point = cost;
    // std::atof in the default C locale stops at a comma, so "2,5" would be read as 2 without
    // this.
    if (m_separator == u",") point.Replace(u",", u".");
    record.setup_cost = std::atof(point.ToUtf8().c_str());
  }
  auto value = m_distributionValues.find(m_toolGrid.GetCellText(row, 3));
  // A text that matches no known distribution leaves a loaded tool's value as it was; a new tool
  // gets 0.
  if (value != m_distributionValues.end()) record.setup_distribution = value->second;
  else if (loaded == m_loadedTools.end()) record.setup_distribution = 0;
  // An unchanged loaded tool is not written, so leaving a row without an edit adds no undo step.
  // Exact comparison of the costs works because an untouched cost is a copy of the loaded one.
  if (loaded != m_loadedTools.end() && record.name == loaded->second.name &&
      record.setup_cost == loaded->second.setup_cost &&
      record.setup_distribution == loaded->second.setup_distribution)
    return;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    m_pTemplate->SetSetupOperation(record);
    // Reached only if the write did not throw, so a failed write leaves no undo point.
    m_pTemplate->PushUndoPoint();
  });
  if (failure) {
    // The grid keeps what was typed; the user sees why it was not stored.
    ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
    return;
  }
  // With the id on the row and the record in m_loadedTools, the next edit of this row is compared
  // with what was just stored.
  m_toolGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_loadedTools[record.id] = record;
  // Only refresh 1 rebuilds the tool filter and the cost grid, which show the tools by name; other
  // values leave both as they are.
  if (refresh != 1) return;
  Guarded(row, [this] {
    RefillOperationFilter();
    FillMainGrid();
  });
}

void PunchTab::OnToolRowRemoved(ROWCOL row, BOOL byUser) {
  // Rows taken out by code rather than by the user do not delete the tool from the template.
  if (!byUser || !m_pTemplate) return;
  int id = 0;
  // A row without a positive id was never stored, so there is nothing to delete.
  if (!m_toolGrid.GetCellDBId(row, 0, id) || id <= 0) return;
  // The template goes first: if DeleteOperation throws, the tool stays in m_loadedTools and is not
  // counted as removed.
  RemoveRecord([&] {
    m_pTemplate->DeleteOperation(id);
    m_loadedTools.erase(id);
    ++m_removedMethods;
  });
}

}  // namespace Weldment::SheetMetal
