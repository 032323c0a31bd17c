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
#include "mteEventBinding.h"

namespace Weldment::SheetMetal {

namespace {

constexpr int kBendMethodRowHeight = 20;
// Pairs of a stored setup distribution value and the id of its text. LoadTextMap fills a map in
// either direction from them.
constexpr std::pair<int32_t, UINT> kBendDistributions[] = {{1, 32995}, {0, 32996}};
constexpr std::pair<int32_t, UINT> kHemDistributions[] = {{1, 32997}, {0, 32998}};

// Bends and hems are asked of the classes with costs; each choice text is listed once.
mteSheetMetalCostPageRules BendRules() {
  mteSheetMetalCostPageRules rules;
  rules.classesWithCosts = true;
  rules.uniqueTexts = true;
  rules.positiveKeyIds = true;
  rules.reloadsAfterMethodPaste = false;
  return rules;
}

}  // namespace

IMPLEMENT_DYNAMIC(BendTab, mteSheetMetalCostTab)

BendTab::BendTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteSheetMetalCostTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, BendRules()),
      m_mainGrid(hLanguageResources, hLibraryResources, copyAs, modify),
      m_bendMethodGrid(hLanguageResources, hLibraryResources),
      m_hemMethodGrid(hLanguageResources, hLibraryResources),
      m_isCopyAs(copyAs),
      m_isModify(modify) {}

// Handlers are unbound while the grids and the page still exist, as the members are destroyed
// after this body. The flags make the calls do nothing where no handlers were bound.
BendTab::~BendTab() {
  SubscribeMainGrid(false);
  SubscribeMethodGrids(false);
}

std::optional<mrv::res::DialogLayout> BendTab::LoadLayout() const {
  return LayoutOrGridItems({kBendGridId, kHemGridId, kMainGridId}, 400, 260);
}

void BendTab::SubscribeMainGrid(bool on) {
  // Keeps a repeated call from binding the handlers twice or unbinding what is not bound.
  if (on == m_mainSubscribed) return;
  auto& c = m_mainGrid;
  // The copy page writes nothing while the user edits its row.
  SubscribeCostGrid(on, !IsCopyPage());
  // The copy page leaves these two commands unbound, so it cannot open a further copy or modify
  // dialog from its own row.
  if (!IsCopyPage()) {
    mteBindEvent(on, c.CopyAsRequested, this, &BendTab::OnCopyAsCommand);
    mteBindEvent(on, c.ModifyRequested, this, &BendTab::OnModifyCommand);
  }
  m_mainSubscribed = on;
}

void BendTab::SubscribeMethodGrids(bool on) {
  if (on == m_methodsSubscribed) return;
  // The bend and hem grids bind the same events, each to its own twin of the handlers.
  auto bindMethods = [&](auto& grid, auto store, auto rename, auto setupCost, auto removing, auto chosen,
                         auto validate, auto distributions) {
    SubscribeMethodGrid(on, grid);
    mteBindEvent(on, grid.RowCommitted, this, store);
    mteBindEvent(on, grid.NameCommitted, this, rename);
    mteBindEvent(on, grid.ValueCommitted, this, setupCost);
    mteBindEvent(on, grid.RowRemoving, this, removing);
    mteBindEvent(on, grid.DefaultChosen, this, chosen);
    mteBindEvent(on, grid.ValidateCell, this, validate);
    mteBindEvent(on, grid.DistributionComboChanged, this, distributions);
  };
  // The order of the handlers must match the parameters of bindMethods. Store, rename, setup cost
  // and default handlers share one signature, so a swapped pair would still compile.
  bindMethods(m_bendMethodGrid, &BendTab::StoreBendMethodRow, &BendTab::OnBendMethodNameChanged,
              &BendTab::OnBendSetupCostChanged, &BendTab::OnBendMethodRowDeleting, &BendTab::OnDefaultBendChosen,
              &BendTab::ValidateBendMethodCell, &BendTab::FillBendDistributionChoices);
  bindMethods(m_hemMethodGrid, &BendTab::StoreHemMethodRow, &BendTab::OnHemMethodNameChanged,
              &BendTab::OnHemSetupCostChanged, &BendTab::OnHemMethodRowDeleting, &BendTab::OnDefaultHemChosen,
              &BendTab::ValidateHemMethodCell, &BendTab::FillHemDistributionChoices);
  m_methodsSubscribed = on;
}

BOOL BendTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  // The texts are loaded before any method row is filled, because FillMethodGrid looks them up by
  // value.
  LoadTextMap(kBendDistributions, m_bendDistributionTexts, m_bendDistributionIds);
  LoadTextMap(kHemDistributions, m_hemDistributionTexts, m_hemDistributionIds);
  // Without the cost grid the page stays bare: no method grids, filter bar or layout.
  if (!AttachCostGrid(kMainGridId)) return TRUE;
  for (mteSheetMetalMethodGrid* grid : {static_cast<mteSheetMetalMethodGrid*>(&m_bendMethodGrid),
                                        static_cast<mteSheetMetalMethodGrid*>(&m_hemMethodGrid)}) {
    // A method grid whose control is not in the dialog is passed over. Its m_hWnd stays null,
    // which filling and layout check for.
    if (!grid->SubclassDlgItem(grid == &m_bendMethodGrid ? kBendGridId : kHemGridId, this)) continue;
    grid->Initialize();
    grid->ApplyGridSettings();
    grid->SetupGrid();
  }
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetupGrid();
  // Keeps the grid from painting over neighbouring controls and over the child windows inside it.
  m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_grids.push_back(&m_mainGrid);
  m_grids.push_back(&m_bendMethodGrid);
  m_grids.push_back(&m_hemMethodGrid);
  CreateFilterBar();
  // Runs last, when the grids and the filter bar to be placed exist.
  Layout();
  return TRUE;
}

// The method grids take a third of the height less margins, and the rectangle is that of the left
// one. A client area of 606 by 309 gives a height of 100 and the rectangle 3, 3, 300, 103.
void BendTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int q = (client.Height() - 9) / 3;
  rect = CRect(client.left + 3, client.top + 3, client.left + (client.Width() - 6) / 2, client.top + 3 + q);
}

// The hem grid mirrors the bend grid at the right margin with the same width. For a client width
// of 606 and a grid width of 297 it runs from 306 to 603, leaving a gap of 6. On the copy page
// neither grid has a window, so nothing is moved.
void BendTab::LayoutMethodGrids(const CRect& client, const CRect& upper) {
  if (!m_bendMethodGrid.m_hWnd || !m_hemMethodGrid.m_hWnd) return;
  const int w = upper.Width();
  m_bendMethodGrid.MoveWindow(upper.left, upper.top, w, upper.Height());
  m_hemMethodGrid.MoveWindow(client.right - 3 - w, upper.top, w, upper.Height());
  for (mteGridBase* grid : {static_cast<mteGridBase*>(&m_bendMethodGrid), static_cast<mteGridBase*>(&m_hemMethodGrid)}) {
    grid->FitColumnWidths();
    grid->StretchColumns();
  }
}

// --- Errors ---


void BendTab::ReloadAfterError() {
  // The copy page's one row is the user's choice, not the template's: it stays as it is.
  if (!IsCopyPage()) mteSheetMetalCostTab::ReloadAfterError();
}

// --- Loading ---

CString BendTab::GetBendDistributionText(int32_t value) const {
  // A value without a text gives an empty string, so the cell stays blank.
  auto it = m_bendDistributionTexts.find(value);
  return it == m_bendDistributionTexts.end() ? CString() : it->second;
}

CString BendTab::GetHemDistributionText(int32_t value) const {
  auto it = m_hemDistributionTexts.find(value);
  return it == m_hemDistributionTexts.end() ? CString() : it->second;
}

// In unit setting 1 the stored text is read as a number and formatted again; otherwise it is
// returned unchanged. Text that does not start with a number is read by atof as 0.
CString BendTab::FormatThickness(const CString& stored) const {
  if (m_units != 1) return stored;
  return FormatValue(std::atof(mvuDecimalText::Point(stored).ToUtf8().c_str()));
}


// Rebuilds a method grid from the template: old rows go, one row per operation of the type comes
// in, and the entry row follows at the end.
template <class Grid>
void BendTab::FillMethodGrid(Grid& g, int32_t type) {
  if (!g.m_hWnd || !m_pTemplate) return;
  g.ForgetCloseUp();
  std::set<int32_t> defaults;
  // An id of 0 means that the kind has no default and is left out. The set holds the defaults of
  // the three kinds together, and a method is marked if its id is among them.
  for (int32_t kind : {1, 8, 4})
    if (const int32_t id = m_pTemplate->GetDefaultOperation(kind)) defaults.insert(id);
  // The operations are read out completely before the grid is locked and emptied.
  std::vector<mvcOperationInfo> methods;
  if (auto reader = m_pTemplate->GetOperations(type))
    while (auto method = reader->GetNext()) methods.push_back(*method);
  g.LockUpdate(TRUE);
  // Drops the former methods and the entry row but keeps the rows above the data. If data starts
  // at row 2, the count becomes 1 and the first method lands in row 2.
  g.SetRowCount(g.GetFirstDataRow() - 1);
  for (const mvcOperationInfo& method : methods) {
    const ROWCOL row = g.GetRowCount() + 1;
    g.SetRowCount(row);
    g.SetRowHeight(row, row, mvcScaleX(kBendMethodRowHeight));
    g.SetCellDBId(row, 0, mteAttGridIdDB, method.id);
    // A single blank marks the default's radio button; an empty text leaves it unmarked.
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

// The pairs are operation id, then type, the reverse of those in RefillThicknessFilter. Operation
// 0 stands for all operations of the type.
std::vector<std::pair<int32_t, int32_t>> BendTab::CostRowQueries() {
  if (const int32_t operation = FilterData(kOperationFilter)) return {{operation, GetOperationType(operation)}};
  return {{0, kBendType}, {0, kHemType}};
}

bool BendTab::AppendCostRow(const OperationCostRow& r, const CString& classText, const CString& materialText) {
  CString cost;
  // A cost of 1e-8 or less is shown as an empty cell; 0.5 becomes 0.500000000.
  if (std::get<6>(r) > 1e-8) cost.Format(u"%.9f", std::get<6>(r));
  // Setting 0 shows the thickness as the stored text, setting 1 as a number. For another setting
  // no row is added and the caller gets false.
  if (m_units == 0) {
    m_mainGrid.AppendRowFromTexts(classText, materialText, std::get<4>(r), std::get<5>(r), cost);
  } else if (m_units == 1) {
    const double thickness = std::atof(mvuDecimalText::Point(std::get<4>(r)).ToUtf8().c_str());
    m_mainGrid.AppendRowFromValues(classText, materialText, thickness, std::get<5>(r), cost);
  } else {
    return false;
  }
  return true;
}

// --- Filters ---

std::vector<int32_t> BendTab::OpenCostTypes() {
  if (const int32_t operation = FilterData(kOperationFilter)) return {GetOperationType(operation)};
  return {kBendType, kHemType};
}

void BendTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = StartThicknessFilter();
  if (!combo) return;
  mteFilterCombobox* materials = GetFilter(kMaterialFilter);
  // With no material selected there is nothing to look thicknesses up by, so the first entry is
  // chosen.
  if (!materials || !materials->m_hWnd || materials->GetCurSel() < 0) {
    combo->SetCurSel(0);
    return;
  }
  const int32_t material = FilterData(kMaterialFilter);
  // One operation: its priced thicknesses; otherwise those of the bends, then those of the hems not yet
  // listed, each group ascending.
  std::vector<std::pair<int32_t, int32_t>> queries;
  // Material 0 names no single material: the query list stays empty. Otherwise the pairs are type,
  // then operation, where operation 0 leaves the operation open.
  if (material != 0)
    for (int32_t type : OpenCostTypes()) queries.emplace_back(type, FilterData(kOperationFilter));
  AppendFilterThicknesses(*combo, material, queries);
  // Has to follow the filling, as the remembered thickness can be found only once it is listed.
  combo->SelectRememberedData();
}

void BendTab::OnOtherFilterChanged(int filterId, bool changed, mteFilterCombobox& combo) {
  if (filterId == kThicknessFilter && changed) FillMethodGrids();
  mteSheetMetalCostTab::OnOtherFilterChanged(filterId, changed, combo);
}

// --- Editability ---

bool BendTab::MethodGridHasRows(mteSheetMetalMethodGrid& grid) const {
  // The entry row takes the first data row when there are no methods, hence the strict comparison.
  // With data from row 2, a count of 2 means no method and 3 means one.
  return grid.m_hWnd && grid.GetRowCount() > grid.GetFirstDataRow();
}

// Decides whether the cost grid offers its entry row and which key columns the filters leave open.
// The copy page has no filters and keeps its row.
void BendTab::ApplyFilters() {
  if (IsCopyPage() || !m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const int32_t classId = FilterData(kClassFilter);
  const int32_t materialId = FilterData(kMaterialFilter);
  const int32_t thicknessId = FilterData(kThicknessFilter);
  const int32_t operationId = FilterData(kOperationFilter);
  const bool hasMethods = MethodGridHasRows(m_bendMethodGrid) || MethodGridHasRows(m_hemMethodGrid);
  // A bit is set where the filter does not fix that key part. With class and thickness filtered,
  // material and operation stay open: 4 + 1 = 5.
  int mask = 0;
  if (classId == 0) mask |= 8;
  if (materialId == 0) mask |= 4;
  if (thicknessId == 0) mask |= 2;
  if (operationId == 0) mask |= 1;
  // A new cost row needs a method to name, so without one the search for a combination that is
  // still open is not made.
  ShowEntryRow(hasMethods && HasOpenCombination(classId, materialId, thicknessId, operationId, OpenCostTypes()), mask,
               4);
}

// --- Key cells ---

void BendTab::RestoreKeyCell(ROWCOL row, ROWCOL col) {
  // Column 0 is the row header and holds no key part to restore.
  if (col < 1) return;
  // The class is taken from the stored row, not from the cell, which may show an unfinished
  // choice.
  RestoreStoredKeyCells(row, col, CostRowStoredClassId(m_mainGrid, row), false);
}

}  // namespace Weldment::SheetMetal
