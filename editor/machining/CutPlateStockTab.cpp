// The cut-plate stock page: windows and layout, the filter bar, loading the rows and which cells may be
// edited. What the user changes in the grid is in CutPlateStockTabEditing.cpp.
#include "CutPlateStockTab.h"

#include "mteKeyedCostRowTabImpl.h"

#include <algorithm>
#include <cmath>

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

namespace Weldment::Machining {

// Builds the page around the shared keyed cost row base, whose members are instantiated here for
// this grid and record. CutPlatePageLayout tells that base which columns are keys and which hold
// numbers, and the overrides supply the template readers, the row texts and the record lists.
// Filter selections drive both the lists and the table read. RefreshThicknessFilter also records
// the value behind each entry, and ReadShownRecords needs that map to filter by value, so the list
// has to be filled before the rows are read.
template class mteKeyedCostRowTab<mteMachiningCutPlateMainGrid, mvmCutMachineCostInfo>;

namespace {

constexpr UINT kCutPlatePageTextAll = 4078;
// Thicknesses are doubles, so two of them count as equal when they differ by less than this, both
// when the filter list is thinned out and when rows are matched to it.
constexpr double kCutPlateSameThickness = 1e-8;

mteKeyedCostPageLayout CutPlatePageLayout() {
  mteKeyedCostPageLayout page;
  page.gridId = CutPlateStockTab::kGridId;
  page.filterIds = {CutPlateStockTab::kClassFilter, CutPlateStockTab::kMaterialFilter, CutPlateStockTab::kMachineFilter,
                    CutPlateStockTab::kThicknessFilter};
  // Thickness in column 4 closes the keys. The time is the only number, hence 5 as both first and
  // last number column.
  page.lastKeyColumn = 4;
  page.firstNumberColumn = 5;
  page.lastNumberColumn = 5;
  page.numberDecimals = CutPlateStockTab::kTimeDecimals;
  page.stockKind = 2;  // plate stock
  page.pasteTakesStockType = true;
  // An empty time is refused once without a message; the next attempt passes.
  page.emptyNumberText = 0;
  page.acceptsUneditedEndEdit = false;
  page.duplicateCode = CutPlateStockTab::kDuplicateRow;
  return page;
}

}  // namespace

MTE_KEYED_COST_PAGE(CutPlateStockTab)

CutPlateStockTab::CutPlateStockTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteKeyedCostRowTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, copyAs, modify,
                         CutPlatePageLayout(), copyAs, modify) {}

// Done here rather than left to a base destructor: virtual calls still reach this class, and its
// members still exist while the handlers are released.
CutPlateStockTab::~CutPlateStockTab() { Subscribe(false); }

// --- Windows ---

void CutPlateStockTab::BindPageEvents(bool on) {
  // One list serves both binding and unbinding through `on`, so a handler added here is also
  // released. One bound elsewhere would need its own release before the page goes away.
  auto& g = m_mainGrid;
  Bind(on, this, g.GeneralComboChanged, &CutPlateStockTab::FillClassComboList);
  Bind(on, this, g.UserNameComboChanged, &CutPlateStockTab::FillMaterialComboList);
  Bind(on, this, g.OperationComboChanged, &CutPlateStockTab::FillCutComboList);
  Bind(on, this, g.ThicknessComboChanged, &CutPlateStockTab::FillThicknessComboList);
  Bind(on, this, g.CommandReceived, &CutPlateStockTab::OnGridCommand);
  Bind(on, this, g.PasteBlockRequested, &CutPlateStockTab::OnPasteBlock);
  Bind(on, this, g.PasteValueRequested, &CutPlateStockTab::OnPasteValue);
  Bind(on, this, g.CopyAsRequested, &CutPlateStockTab::OnCopyAsRequested);
  Bind(on, this, g.ModifyRequested, &CutPlateStockTab::OnModifyRequested);
}

BOOL CutPlateStockTab::OnInitDialog() {
  // The base comes first because the grid and the filter bar need the dialog window to exist.
  mteMachiningTab::OnInitDialog();
  AttachMainGrid();
  CreateFilterBar();
  return TRUE;
}

void CutPlateStockTab::Layout() {
  // Sizing can be asked for before the grid has a window. The filter bar is tested separately,
  // since a page may have a grid and no bar.
  if (!m_mainGrid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top, client.right - (client.left + mvcScaleX(3)),
                           mvcScaleX(m_filterBar.GetHeight()));
  CRect lower;
  GetLowerGridRect(lower);
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  // Columns are first fitted and then stretched, after the move, because both steps depend on the
  // grid's new width.
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

void CutPlateStockTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  rect = CRect(client.left + mvcScaleX(3), client.top, client.right - mvcScaleX(3), client.bottom - mvcScaleX(3));
  // Room for the bar is taken off only if the bar exists. With a client of 600 by 400, no scaling
  // and a bar 30 high, the grid gets left 3, top 30, right 597, bottom 397.
  if (m_filterBar.m_hWnd) rect.top += mvcScaleX(m_filterBar.GetHeight());
}

// --- Filters ---

CString CutPlateStockTab::ThicknessText(double value) const {
  return mteOperationRowEditing::ShowNumber(value, GetDecimalSeparator(), kThicknessDecimals);
}

void CutPlateStockTab::RefreshFilterList(int filterId) {
  switch (filterId) {
    case kClassFilter:
      RefreshClassFilterFrom([this] { return m_pTemplate->GetPlateMaterialClasses(); },
                             [this](int32_t classId) { return m_pTemplate->GetPlateMaterialsOfClass(classId); });
      break;
    case kMaterialFilter:
      RefreshMaterialFilterFrom([this](int32_t classId) { return m_pTemplate->GetPlateMaterialsOfClass(classId); });
      break;
    case kMachineFilter:
      RefreshMachineFilterFrom<mvmCutMachineInfo>([this] { return m_pTemplate->GetCutOperations(); });
      break;
    case kThicknessFilter: RefreshThicknessFilter(); break;
    default: break;
  }
}

std::vector<mvmThicknessInfo> CutPlateStockTab::SortedThicknesses(int classId, int materialId, bool distinct) {
  std::vector<mvmThicknessInfo> all;
  mvmThicknessInfo info;
  auto reader = m_pTemplate->GetPlateThicknesses(classId, materialId);
  while (reader && reader->ReadNext(info)) all.push_back(info);
  // A stable sort keeps equal values in the order they were read, which decides whose id survives
  // below.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.value < b.value; });
  if (!distinct) return all;
  std::vector<mvmThicknessInfo> once;
  // Sorting has put equal values side by side, so comparing with the last kept one is enough.
  // Reading (id 7, 2.0), (id 3, 1.5), (id 9, 2.0) leaves 1.5 with id 3 and 2.0 with id 7.
  for (const auto& item : all)
    if (once.empty() || std::fabs(once.back().value - item.value) >= kCutPlateSameThickness) once.push_back(item);
  return once;
}

void CutPlateStockTab::RefreshThicknessFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kThicknessFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->AddString(LoadText(kCutPlatePageTextAll));
  // Item data 0 marks the entry for all thicknesses; ReadShownRecords takes 0 as no thickness
  // filter.
  combo->SetItemData(0, 0);
  m_thicknessFilterValues.clear();
  for (const mvmThicknessInfo& thickness :
       SortedThicknesses(FilterData(kClassFilter), FilterData(kMaterialFilter), true)) {
    const int index = combo->AddString(ThicknessText(thickness.value));
    // The data goes to the index AddString returned, not to a running count; a negative index
    // means the entry was not added.
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(thickness.id));
    m_thicknessFilterValues[thickness.id] = thickness.value;
  }
  // ResetContent dropped the selection, so it is set again last, once the entries and their item
  // data are in place.
  combo->SelectRememberedData();
}

// --- Rows ---

void CutPlateStockTab::ReadShownRecords(const std::function<void(mvmCutMachineCostInfo&)>& show) {
  // The thickness filter stands for a value: every Thickness row of that value, not only the first id.
  const int thicknessId = FilterData(kThicknessFilter);
  auto value = m_thicknessFilterValues.find(thicknessId);
  // An id missing from the map has no value to compare, so it is passed to the reader as an id
  // instead.
  const bool byValue = thicknessId != 0 && value != m_thicknessFilterValues.end();
  // When filtering by value the table is read for all thicknesses and narrowed below. If 2.0
  // exists under ids 7 and 9, the list holds only 7; asking for 7 would lose the rows of 9, while
  // asking for 0 and comparing values shows both.
  auto reader = m_pTemplate->GetCutOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                      FilterData(kMachineFilter), byValue ? 0 : thicknessId);
  mvmCutMachineCostInfo record;
  while (reader && reader->ReadNext(record))
    if (!byValue || std::fabs(record.thickness - value->second) < kCutPlateSameThickness) show(record);
}

bool CutPlateStockTab::AddRecordRow(mvmCutMachineCostInfo& record) {
  // Stored in the record as well as shown, so the record carries the same thickness text as its
  // cell.
  record.extra_text = ThicknessText(record.thickness);
  m_mainGrid.AddCostRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.material_name),
                        record.machine_name, record.extra_text,
                        mteOperationRowEditing::ShowNumber(record.time_per_cut_length, GetDecimalSeparator(),
                                                           kTimeDecimals));
  return true;
}

void CutPlateStockTab::OnRowsLoading() {
  // Both lists are emptied because OnRecordShown fills only one of them, depending on m_modify;
  // rows of an earlier load would otherwise stay behind.
  m_shownRecords.clear();
  m_modifyRecords.clear();
}

void CutPlateStockTab::OnRecordShown(const mvmCutMachineCostInfo& record) {
  (m_modify == 1 ? m_modifyRecords : m_shownRecords).push_back(record);
}

void CutPlateStockTab::UpdateEntryRowVisibility() {
  const ROWCOL entry = m_mainGrid.GetRowCount();
  // The entry row is the last row. There is nothing to hide when the grid has no data row, and the
  // dialog's single row must stay visible.
  if (entry < m_mainGrid.GetFirstDataRow() || InDialog()) return;
  // Without a plate thickness no cost row can be typed.
  mteFilterCombobox* thickness = GetFilterCombo(kThicknessFilter);
  // The entry for all thicknesses is always in the list, so a real thickness exists only from a
  // count of 2. The list follows the class and material filters, so refresh it before calling
  // this; a stale list would show or hide the row wrongly.
  const bool anyPlate = thickness && thickness->m_hWnd && thickness->GetCount() > 1;
  m_mainGrid.HideRows(entry, entry, anyPlate ? FALSE : TRUE);
}

bool CutPlateStockTab::IsEntryRowShown() const {
  const ROWCOL entry = m_mainGrid.GetRowCount();
  return entry >= m_mainGrid.GetFirstDataRow() && !m_mainGrid.IsRowHidden(entry);
}

bool CutPlateStockTab::PrepareEntryRow() {
  // Visibility is updated first, so the answer reflects the current thickness list and not the
  // state left by the previous load.
  UpdateEntryRowVisibility();
  return IsEntryRowShown();
}

}  // namespace Weldment::Machining
