// The thickness page of a sheet-metal template: set-up, loading, filters, row checks and writing.
#include "ThicknessTab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "SheetMetalThicknessEntries.h"
#include "UnitSystemInterface.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"

namespace Weldment::SheetMetal {

namespace {

// Text resource for the entry that both the thickness filter and the stock-type filter insert at
// position 0 with item data 0.
constexpr UINT kThicknessTextAny = 4078;
// Threshold at or below which a number counts as zero. The fills hold a stored cost against it,
// and EnsureThicknessId refuses a metric thickness that does not exceed it.
constexpr double kThicknessAbsentValue = 1e-8;

// Letter case is ignored, so "Steel" and "STEEL" name the same entry; MaterialCostLookupKey lowers
// its texts for the same reason.
bool SameCostText(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

// Whether a cell already holds what one of the grid's restyling writes would put there, so that the
// editability walk after a fill leaves the thousands of cells the fill wrote so alone. Each mirrors its
// write: the interior is kept when absent or highlighted, else set to the write's colour.
bool KeepsInterior(const CGXStyle& style, COLORREF color) {
  return !style.GetIncludeInterior() || style.GetInterior() == kHighlightInterior || style.GetInterior() == color;
}

// MakeCellStatic (a current cell is always written: the write also hides its combo).
bool IsStaticAlready(const mteGridBase& grid, ROWCOL row, ROWCOL column) {
  // A null style answers false here and in the three checks below, so the caller then goes ahead
  // with its write.
  const CGXStyle* style = grid.PeekStyleRowCol(row, column);
  return style && !grid.IsCurrentCell(row, column) && style->GetIncludeControl() &&
         style->GetControl() == kCtrlStatic && style->GetIncludeReadOnly() && style->GetReadOnly() &&
         KeepsInterior(*style, kGreyInterior);
}

// MakeCellReadOnly.
bool IsReadOnlyAlready(const mteGridBase& grid, ROWCOL row, ROWCOL column) {
  const CGXStyle* style = grid.PeekStyleRowCol(row, column);
  return style && style->GetIncludeControl() && style->GetControl() == kCtrlStatic && style->GetIncludeReadOnly() &&
         style->GetReadOnly() && style->GetIncludeHorizontalAlignment() &&
         style->GetHorizontalAlignment() == DT_LEFT && KeepsInterior(*style, kGreyInterior);
}

// MakeCellEditable.
bool IsEditableAlready(const mteGridBase& grid, ROWCOL row, ROWCOL column) {
  const CGXStyle* style = grid.PeekStyleRowCol(row, column);
  return style && style->GetIncludeReadOnly() && !style->GetReadOnly() && style->GetIncludeHorizontalAlignment() &&
         style->GetHorizontalAlignment() == DT_RIGHT && KeepsInterior(*style, kWhite);
}

// ResetCellTextColor.
bool IsBlackAlready(const mteGridBase& grid, ROWCOL row, ROWCOL column) {
  const CGXStyle* style = grid.PeekStyleRowCol(row, column);
  return style && style->GetIncludeTextColor() && style->GetTextColor() == kBlack;
}

// Relative comparison of two metric thicknesses: the store keeps doubles that went through text.
bool SameThicknessValue(double a, double b) {
  // The tolerance grows with the larger of the two values: 1.5 and 1.50000001 differ by 1e-8,
  // within 1.5e-8, and are the same, while 1.5 and 1.5000001 are not. Two zeros compare equal
  // because the test is <= and not <.
  return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * 1e-8;
}

// The display texts of the class and material names a fill meets, each looked up once.
class ThicknessDisplayTexts {
 public:
  const CString& Class(const CString& name) { return Lookup(m_classes, name, &mteTabBase::GetMaterialClassDisplayName); }
  const CString& Material(const CString& name) { return Lookup(m_materials, name, &mteTabBase::GetMaterialDisplayName); }

 private:
  static const CString& Lookup(std::map<CString, CString>& texts, const CString& name,
                               CString (*display)(const CString&)) {
    // The subscript creates an empty text for a new name, and emptiness marks it as not looked up
    // yet. Map nodes do not move when later names are added, so the references handed out stay
    // valid as long as this object lives.
    CString& text = texts[name];
    if (text.IsEmpty()) text = display(name);
    return text;
  }
  // Classes and materials are kept apart because each has its own display function: a class and a
  // material with the same name may need different texts.
  std::map<CString, CString> m_classes, m_materials;
};

}  // namespace

// Two rows are the same material cost when texts, sizes and the thickness fields relevant to the
// unit system agree. The cost itself is not compared, so a row with only its price changed still
// matches. Numbers are compared exactly, without the tolerance of SameThicknessValue.
bool IsSameMaterialCost(const MaterialCostRow& a, const MaterialCostRow& b, int unitSystem) {
  if (!SameCostText(a.className, b.className) || !SameCostText(a.materialName, b.materialName) ||
      !SameCostText(a.stockType, b.stockType))
    return false;
  // A sheet may be given either way round: 2000 x 1000 matches 1000 x 2000.
  const bool sizes = (a.length == b.length && a.width == b.width) || (a.length == b.width && a.width == b.length);
  if (!sizes) return false;
  // With unit system 0 a gauge and its actual thickness must both agree; with 1 there is no gauge
  // to compare, and for other values neither field counts.
  if (unitSystem == 0) return a.gauge == b.gauge && a.thickness == b.thickness;
  if (unitSystem == 1) return a.thickness == b.thickness;
  return true;
}

bool operator==(const MaterialCostRow& a, const MaterialCostRow& b) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // Without a unit system, -1 is passed, which makes the comparison stop at texts and sizes.
  return IsSameMaterialCost(a, b, units ? units->GetUnitSystem() : -1);
}

// Builds a text key for looking rows up. Length and width are left out, so rows that differ only
// in size, or have it the other way round, share a key and still have to be told apart with
// IsSameMaterialCost.
std::string MaterialCostLookupKey(const MaterialCostRow& row, int unitSystem) {
  std::string key;
  for (const CString* text : {&row.className, &row.materialName, &row.stockType}) {
    CString lower = *text;
    lower.MakeLower();
    key += lower.ToUtf8();
    // The separator keeps neighbouring texts from running together: "ab" + "c" and "a" + "bc"
    // would otherwise give one key.
    key += '\x1f';
  }
  char numbers[64];
  // %a writes a double exactly in hexadecimal, so no rounding merges two close thicknesses. One
  // such number takes at most 24 characters, so the buffer holds both and the bar. The gauge goes
  // in as 0 outside unit system 0, where it is not compared.
  std::snprintf(numbers, sizeof numbers, "%a|%a", unitSystem == 0 ? row.gauge : 0.0, row.thickness);
  return key + numbers;
}

BOOL ThicknessGrid::OnValidateCell(ROWCOL row, ROWCOL col) { return mteFiltersGrid::OnValidateCell(row, col); }

IMPLEMENT_DYNAMIC(ThicknessTab, mteCostingTab)

ThicknessTab::ThicknessTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                           HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources) {}

// Does nothing when WM_DESTROY has already unsubscribed the page; it covers a page whose window
// never got that message.
ThicknessTab::~ThicknessTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> ThicknessTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 400, 260);
}

// The same list serves binding and unbinding, so an event added here is also released. Handlers
// are bound to this object, and they must be gone before it is.
void ThicknessTab::Subscribe(bool on) {
  // Makes repeated calls harmless: without this test a second call with true would bind each
  // handler twice, and one edit would run it twice.
  if (on == m_subscribed) return;
  auto& g = m_grid;
  mteBindEvent(on, g.GeneralComboChanged, this, &ThicknessTab::FillClassList);
  mteBindEvent(on, g.UserNameComboChanged, this, &ThicknessTab::FillMaterialList);
  mteBindEvent(on, g.StockTypeComboChanged, this, &ThicknessTab::FillStockTypeList);
  mteBindEvent(on, g.CommandReceived, this, &ThicknessTab::OnGridCommand);
  mteBindEvent(on, g.ValidateCell, this, &ThicknessTab::OnValidateCell);
  mteBindEvent(on, g.EndEditing, this, &ThicknessTab::OnEndEditing);
  mteBindEvent(on, g.RowRemoving, this, &ThicknessTab::OnRowRemoved);
  mteBindEvent(on, g.RowsDeleted, this, &ThicknessTab::OnRowsDeleted);
  mteBindEvent(on, g.UndoRequested, this, &ThicknessTab::OnUndo);
  mteBindEvent(on, g.EntryRowAdded, this, &ThicknessTab::ApplyFilters);
  mteBindEvent(on, g.PasteBlockRequested, this, &ThicknessTab::OnPasteBlock);
  mteBindEvent(on, g.PasteValueRequested, this, &ThicknessTab::OnPasteValue);
  mteBindEvent(on, m_filterBar.FilterChanged, this, &ThicknessTab::OnFilterChanged);
  m_subscribed = on;
}

BOOL ThicknessTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  m_materialBar = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, -1);
  if (m_materialBar->CreateStrip(this)) {
    m_materialBar->FirstButtonClicked += std::make_pair(this, &ThicknessTab::OnExportMaterials);
    m_materialBar->SecondButtonClicked += std::make_pair(this, &ThicknessTab::OnImportMaterials);
    m_materialBar->ShowWindow(SW_SHOW);
  }
  // Without its grid control the page stays up but has no subscriptions and no filters; the
  // loading and layout methods test m_grid.m_hWnd and return early.
  if (!m_grid.SubclassDlgItem(kGridId, this)) return TRUE;
  m_grid.Initialize();
  // The combos keep copies of the events taken in SetupGrid: subscribe first.
  Subscribe(true);
  // The template's settings come before the grid's set-up, in the order RebuildFilterLists also
  // keeps: read them, then apply them to the grid.
  ReadSettings();
  m_grid.ApplyGridSettings();
  m_grid.SetupGrid();
  m_grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_grids.push_back(&m_grid);
  m_filterBar.SetGrid(&m_grid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  // The bar's window has to exist before the combos, which are created as its children.
  if (m_filterBar.Create(this)) {
    CreateFilterCombos();
    m_filterBar.ShowWindow(SW_SHOW);
  }
  m_grid.LoadStockTypes();
  ModifyStyle(0, WS_CLIPCHILDREN);
  return TRUE;
}

void ThicknessTab::CreateFilterCombos() {
  for (int key : {kClassFilter, kMaterialFilter, kThicknessFilter, static_cast<int>(StockCol())}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, key);
    combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, mvcScaleX(80), mvcScaleX(21)),
                  &m_filterBar, 0);
    combo->SetFont(GetFont());
    m_filterBar.AddFilterCombo(static_cast<unsigned>(key), combo);
    // The stock-type filter is kept by itself: its key follows the layout's stock-type column, which the
    // grid renumbers when the units change, and a lookup by a stale key would find nothing.
    if (key > kThicknessFilter) m_stockFilter = combo;
  }
}

mteFilterCombobox* ThicknessTab::GetFilter(int key) const {
  if (key == kClassFilter || key == kMaterialFilter || key == kThicknessFilter)
    return m_filterBar.GetFilterCombo(static_cast<unsigned>(key));
  // Any key other than the three fixed ones leads to the stock-type filter, whether it is a
  // current column, an old one or the 0 that AllFiltersAny passes.
  return m_stockFilter;
}

LRESULT ThicknessTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // The parent gets WM_DESTROY while its child windows still exist, so the handlers are
      // released before the grid and the bars go away.
      Subscribe(false);
      if (m_materialBar) {
        m_materialBar->FirstButtonClicked -= std::make_pair(this, &ThicknessTab::OnExportMaterials);
        m_materialBar->SecondButtonClicked -= std::make_pair(this, &ThicknessTab::OnImportMaterials);
      }
      break;
    case WM_SHOWWINDOW: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      if (!m_grid.m_hWnd) return result;
      // The rows live only while the page is visible: each showing reads the template afresh, so
      // edits made on other pages appear here. The 0 keeps the filters as the user left them.
      if (wParam && m_pTemplate) {
        RebuildFilterLists(0);
      } else if (!wParam) {
        // Emptied while hidden; nothing is deleted (the rows go with flag 0).
        ResetGrid(&m_grid);
        m_grid.LockUpdate(FALSE);
      }
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      // The base class handles the message first; Layout then measures the client area itself
      // instead of using the size in lParam.
      Layout();
      return result;
    }
    default: break;
  }
  return mteCostingTab::WindowProc(message, wParam, lParam);
}

// The export and update bar across the top, the filter bar below it, the grid below both.
void ThicknessTab::Layout() {
  if (!m_grid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int bar = mvcScaleX(30);
  if (m_materialBar && m_materialBar->m_hWnd) m_materialBar->MoveWindow(client.left, client.top, client.Width(), bar);
  if (m_filterBar.m_hWnd) m_filterBar.MoveWindow(client.left, client.top + bar, client.Width(), bar);
  // The grid gets what the two bars leave: with bars of 30 and a client height of 400 it starts at
  // 60 and is 340 high. The lower bound of 0 prevents a negative height when the page is smaller
  // than the bars.
  m_grid.MoveWindow(client.left, client.top + 2 * bar, client.Width(), std::max(0, client.Height() - 2 * bar));
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
  // Comes last because the filters follow the columns, whose widths are settled only by the two
  // calls above.
  m_filterBar.LayoutCombos();
}

// The left half of the width and the top third of the height, with margins of 3. A client area of
// 606 x 309 gives a rectangle from (3, 3) to (303, 103).
void ThicknessTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  rect = CRect(client.left + 3, client.top + 3, client.left + 3 + (client.Width() - 6) / 2,
               client.top + 3 + (client.Height() - 9) / 3);
}

void ThicknessTab::GetLowerGridRect(CRect& rect) {
  GetClientRect(&rect);
  rect.DeflateRect(3, 3);
}

// Runs an edit so that a template failure ends in a message and a reload instead of leaving the
// caller by exception. It returns false after a failure, and by then the rows have been rebuilt,
// so a row number taken earlier may no longer fit. Exceptions that CatchTemplateFailure does not
// name still pass through.
bool ThicknessTab::Guarded(ROWCOL row, const std::function<void()>& edit) {
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(edit);
  if (!failure) return true;
  CString where = GetTitle();
  // Row 0 stands for work that concerns no single row, and the message then carries the title
  // alone; for row 7 it gets ", 7" appended.
  if (row != 0) where.AppendFormat(u", %u", static_cast<unsigned>(row));
  ShowTemplateError(this, m_hLanguageResources, m_pTemplate, where, *failure);
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] { Reload(); });
  return false;
}

// --- Loading ---

void ThicknessTab::ReadSettings() {
  // With units -1 Reload calls neither fill, so a page without a template shows just its entry
  // row.
  if (!m_pTemplate) {
    m_units = -1;
    return;
  }
  mvcTemplateInfo info;
  m_pTemplate->GetTemplateInfo(info);
  ApplyGeneralSettings(info);
  m_units = info.units;
  m_separator = GetDecimalSeparator();
}

void ThicknessTab::FillGrids() {
  if (m_grid.m_hWnd) Guarded(0, [this] { Reload(); });
  // The message goes through WindowProc to Layout. Its zero size does no harm there, because
  // Layout asks for the client rectangle.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

// Brings units, columns, filter lists and rows into step with the template. With reset 1 the four
// filters are cleared first; with another value the lists are refilled around the current choices.
void ThicknessTab::RebuildFilterLists(int reset) {
  if (!m_grid.m_hWnd) return;
  Guarded(0, [&] {
    // Has to run first: the units decide the column layout, and StockCol() below must already give
    // the column of the new one.
    ReadSettings();
    m_grid.ApplyGridSettings();
    m_grid.SetAutoColumnWidths(TRUE);
    // The stock-type filter sits above the stock-type column of the layout in force.
    if (m_stockFilter && m_filterBar.GetFilterCombo(static_cast<unsigned>(StockCol())) != m_stockFilter) {
      // The stock-type column is 4 or 5, so a combo not filed under the current column is looked
      // for under the other. If the column is now 5, that means key 4.
      const unsigned other = StockCol() == 4 ? 5u : 4u;
      if (m_filterBar.GetFilterCombo(other) == m_stockFilter) m_filterBar.RekeyFilterCombo(other);
      m_stockFilter->SetFilterId(static_cast<int>(StockCol()));
    }
    if (reset == 1)
      ResetFilterCombos({GetFilter(kClassFilter), GetFilter(kMaterialFilter), GetFilter(kThicknessFilter),
                         m_stockFilter});
    // The class list goes before the material list, which depends on it, and Reload follows them
    // all because its queries take their ids from the combos.
    for (int key : {kClassFilter, kMaterialFilter, kThicknessFilter, static_cast<int>(StockCol())})
      RefillFilterCombo(key);
    Reload();
  });
  // Stands outside the guarded part, so the button's state is also set after a failure. Updating
  // from the second button is offered only while no filter narrows the list.
  if (m_materialBar && m_materialBar->m_hWnd) m_materialBar->EnableSecondButton(AllFiltersAny());
  Layout();
}

// Rebuilds the rows from the template and drops whatever the grid showed, including text typed but
// not yet committed. It may throw template errors, so callers run it through Guarded or
// CatchTemplateFailure.
void ThicknessTab::Reload() {
  if (!m_grid.m_hWnd) return;
  ReadSettings();
  m_grid.LockUpdate(TRUE);
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  // This list runs parallel to the grid, with row r kept at index r - 1 as WriteRow expects, so it
  // has to be emptied together with the rows.
  m_gridRows.clear();
  try {
    if (m_units == 0) FillGaugeRows();
    if (m_units == 1) FillMetricRows();
  } catch (...) {
    // A failed read must still leave a usable grid: one with an entry row and with updating
    // switched on again. The error then goes on to the caller, which reports it.
    m_grid.AppendEntryRow();
    m_grid.LockUpdate(FALSE);
    throw;
  }
  // The entry row has to be the last one. The rest of the page takes GetRowCount() as its number
  // and stops its walks over the data rows just before it.
  m_grid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_grid.LockUpdate(FALSE);
  m_grid.Redraw();
  ScanRowAttributes();
}

// Stock type 1 is priced in a different unit from the others, so the text depends on the row and
// not on the page alone. It is empty when there is no unit system.
CString ThicknessTab::CostUnitText(int32_t stockType) const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetRateUnitSymbol(7, stockType == 1 ? 1 : 26) : CString();
}

// A stored material cost of cost 0 is listed too: hidden, it could be neither corrected nor deleted while
// it still counts as existing. Only stored rows are read: the full price table pairs every material with every
// thickness, most of them unpriced.
void ThicknessTab::FillGaugeRows() {
  if (!m_pTemplate) return;
  // The rows are read completely before the first goes into the grid, so an error during reading
  // does not leave half a table on show.
  std::vector<MaterialCostRowWithActualThickness> rows;
  // The filter ids go into the query, 0 where FilterData finds no choice. A row is dropped only
  // when it has neither a stock type nor a cost above the threshold; one with stock type 2 and
  // cost 0 stays.
  if (auto reader = m_pTemplate->GetPricedMaterialCostTableWithActualThicknessFor(
          FilterData(kClassFilter), FilterData(kMaterialFilter), FilterData(kThicknessFilter), StockFilterId()))
    while (auto row = reader->GetNext())
      if (std::get<6>(*row) != 0 || std::get<7>(*row) > kThicknessAbsentValue) rows.push_back(*row);
  ThicknessDisplayTexts texts;
  for (const auto& r : rows) {
    const mvcMaterialCostKey& key = std::get<0>(r);
    const CString& classText = texts.Class(std::get<2>(r));
    const CString& materialText = texts.Material(std::get<3>(r));
    const int32_t stockType = std::get<6>(r);
    // Stock type 1 has no sheet size, so its cells show 0. The key itself is stored with the sizes
    // it came with, because a later write must name the old record exactly.
    const bool sized = stockType != 1;
    m_grid.AddGaugeThicknessRow(classText, materialText, std::get<4>(r), std::get<5>(r), std::get<7>(r), stockType,
                                sized ? key.x_dimension : 0.0, sized ? key.y_dimension : 0.0);
    // The entry row is not there yet during a fill, so the last row is the one just added.
    const ROWCOL row = m_grid.GetRowCount();
    StoreRowKeys(row, key, std::get<1>(r), stockType, std::get<5>(r), std::get<7>(r));
    m_gridRows.push_back(MaterialCostRow{classText, materialText, std::get<4>(r), std::get<5>(r),
                                         m_grid.GetStockTypeName(stockType), key.x_dimension, key.y_dimension,
                                         std::get<7>(r), CostUnitText(stockType)});
  }
}

void ThicknessTab::FillMetricRows() {
  if (!m_pTemplate) return;
  // The qualified name is the template's row, a tuple. Plain MaterialCostRow in this namespace is
  // the page's own record with named fields, as pushed to m_gridRows below.
  std::vector<Weldment::MaterialCostRow> rows;
  if (auto reader = m_pTemplate->GetPricedMaterialCostTableFor(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                               FilterData(kThicknessFilter), StockFilterId()))
    while (auto row = reader->GetNext())
      if (std::get<5>(*row) != 0 || std::get<6>(*row) > kThicknessAbsentValue) rows.push_back(std::move(*row));
  ThicknessDisplayTexts texts;
  // Each row's cells written once with their keys (what StoreRowKeys writes after AddMetricThicknessRow).
  for (const auto& r : rows) {
    const mvcMaterialCostKey& key = std::get<0>(r);
    const CString& classText = texts.Class(std::get<2>(r));
    const CString& materialText = texts.Material(std::get<3>(r));
    const int32_t stockType = std::get<5>(r);
    // The metric table delivers the thickness as text, which is how WriteRow hands it over.
    const double thickness = ReadNumber(std::get<4>(r));
    const bool sized = stockType != 1;
    // These attributes must stay in step with StoreRowKeys. One missing here would leave loaded
    // metric rows without an id or stored value that the checks and WriteRow rely on.
    m_grid.AddStoredMetricRow(
        classText, materialText, thickness, stockType, sized ? key.x_dimension : 0.0, sized ? key.y_dimension : 0.0,
        std::get<6>(r),
        {{0, mteAttMaterialCostKey,
          new mteMaterialCostKeyAtt(mvcStockTypeInfo{key.thickness_id, key.x_dimension, key.y_dimension}, key.material_id)},
         {1, mteAttGridIdDB, new mteGridIdDBAttribute(std::get<1>(r))},
         {2, mteAttGridIdDB, new mteGridIdDBAttribute(key.material_id)},
         {3, mteAttGridIdDB, new mteGridIdDBAttribute(key.thickness_id)},
         {StockCol(), mteAttGridIdDB, new mteGridIdDBAttribute(stockType)},
         {LengthCol(), mteAttDoubleValue, new mteDoubleCellAtt(sized ? key.x_dimension : 0.0)},
         {WidthCol(), mteAttDoubleValue, new mteDoubleCellAtt(sized ? key.y_dimension : 0.0)},
         {CostCol(), mteAttDoubleValue, new mteDoubleCellAtt(std::get<6>(r))}});
    m_gridRows.push_back(MaterialCostRow{classText, materialText, 0.0, thickness, m_grid.GetStockTypeName(stockType),
                                         key.x_dimension, key.y_dimension, std::get<6>(r), CostUnitText(stockType)});
  }
}

// Puts the row's identity behind its visible text: the key in column 0, ids in the name columns
// and the numbers as loaded. IsCellValueChanged later compares the text with these numbers, and
// WriteRow takes ids and old key from here.
void ThicknessTab::StoreRowKeys(ROWCOL row, const mvcMaterialCostKey& key, int32_t classId, int32_t stockType,
                                double actual, double cost) {
  SetRowKey(row, key);
  m_grid.SetCellDBId(row, 1, mteAttGridIdDB, classId);
  m_grid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
  m_grid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
  m_grid.SetCellDBId(row, StockCol(), mteAttGridIdDB, stockType);
  // Column 4 holds the actual thickness only in the gauge layout; in the other one it must not
  // receive this value.
  if (IsGauge()) SetStoredValue(row, 4, actual);
  SetStoredValue(row, LengthCol(), stockType == 1 ? 0.0 : key.x_dimension);
  SetStoredValue(row, WidthCol(), stockType == 1 ? 0.0 : key.y_dimension);
  SetStoredValue(row, CostCol(), cost);
}

// --- Cells ---

std::optional<mvcMaterialCostKey> ThicknessTab::GetRowKey(ROWCOL row) const {
  // No key is the normal answer for a row that was never stored, such as a fresh entry row;
  // WriteRow then writes it as new.
  if (row == 0 || row > m_grid.GetRowCount()) return std::nullopt;
  // The style is kept in a local variable because the attribute pointer found in it is used until
  // the return.
  const CGXStyle style = m_grid.ReadCellStyle(row, 0);
  const auto* key = mteFindAttribute<mteMaterialCostKeyAtt>(style, mteAttMaterialCostKey);
  if (!key) return std::nullopt;
  // The key attribute holds the thickness and the size; the material rides as its identifier.
  return mvcMaterialCostKey{key->GetIdentifier(), key->GetData().thickness_id, key->GetData().x_dimension,
                            key->GetData().y_dimension};
}

void ThicknessTab::SetRowKey(ROWCOL row, const mvcMaterialCostKey& key) {
  m_grid.SetCellAttribute(
      row, 0, mteAttMaterialCostKey,
      new mteMaterialCostKeyAtt(mvcStockTypeInfo{key.thickness_id, key.x_dimension, key.y_dimension}, key.material_id));
}

int32_t ThicknessTab::CellId(ROWCOL row, ROWCOL col) const {
  // Callers take 0 as "no id", so the variable starts with it.
  int id = 0;
  m_grid.GetCellDBId(row, col, id);
  return id;
}

double ThicknessTab::ReadNumber(const CString& text) const {
  CString point = mvuTrimmed(text);
  // The separator is replaced only in a text that has no point, so with a comma as separator both
  // "1,5" and "1.5" give 1.5. Text that is not a number gives 0, as does an empty cell, so a
  // caller that must tell them apart asks IsCellEmpty first.
  if (point.Find(u'.') < 0) point.Replace(m_separator, u".");
  return std::atof(point.ToUtf8().c_str());
}

double ThicknessTab::CellValue(ROWCOL row, ROWCOL col) const { return ReadNumber(m_grid.GetValueRowCol(row, col)); }

bool ThicknessTab::IsCellEmpty(ROWCOL row, ROWCOL col) const {
  return mvuTrimmed(m_grid.GetValueRowCol(row, col)).IsEmpty();
}

std::optional<double> ThicknessTab::StoredValue(ROWCOL row, ROWCOL col) const {
  const CGXStyle style = m_grid.ReadCellStyle(row, col);
  const auto* value = mteFindAttribute<mteDoubleCellAtt>(style, mteAttDoubleValue);
  if (!value) return std::nullopt;
  return value->GetNumber();
}

void ThicknessTab::SetStoredValue(ROWCOL row, ROWCOL col, double value) {
  m_grid.SetCellAttribute(row, col, mteAttDoubleValue, new mteDoubleCellAtt(value));
}

bool ThicknessTab::IsCellValueChanged(ROWCOL row, ROWCOL col) const {
  const std::optional<double> stored = StoredValue(row, col);
  // A cell without a stored value counts as unchanged. With 12.5 stored, the text "12.50" is no
  // change, while "12.6" is one.
  return stored && std::fabs(CellValue(row, col) - *stored) >= 1e-8;
}

CString ThicknessTab::FormatNumber(double value, int decimals) const {
  CString text;
  text.Format(u"%.*f", decimals, value);
  return text;
}

// --- Filters ---

int32_t ThicknessTab::FilterData(int key) const {
  mteFilterCombobox* combo = GetFilter(key);
  // A missing filter counts as one that is not set, and 0 is the value for that.
  if (!combo || !::IsWindow(combo->m_hWnd)) return 0;
  return static_cast<int32_t>(GetComboSelectedData(combo));
}

// The filter's item data are list positions, so the stock type's id is found through the selected
// text.
int32_t ThicknessTab::StockFilterId() const {
  if (!m_stockFilter || !::IsWindow(m_stockFilter->m_hWnd)) return 0;
  const int selected = m_stockFilter->GetCurSel();
  // No selection gives -1, which differs from the 0 of a missing filter; ApplyFilters therefore
  // tests for > 0 before it writes the id into a cell.
  if (selected < 0) return -1;
  CString text;
  m_stockFilter->GetLBText(selected, text);
  return m_grid.GetStockTypeId(text);
}

bool ThicknessTab::AllFiltersAny() const {
  // The final 0 reaches the stock-type filter by way of GetFilter, whatever its column is at the
  // moment.
  for (int key : {kClassFilter, kMaterialFilter, kThicknessFilter, 0}) {
    mteFilterCombobox* combo = GetFilter(key);
    // Position 0 is the entry for no restriction, and a combo without a selection reports -1, so
    // only a position above 0 is a real choice.
    if (combo && ::IsWindow(combo->m_hWnd) && combo->GetCurSel() > 0) return false;
  }
  return true;
}

void ThicknessTab::RefillFilterCombo(int key) {
  switch (key) {
    case kClassFilter: RefillClassFilter(); break;
    case kMaterialFilter: RefillMaterialFilter(); break;
    case kThicknessFilter: RefillThicknessFilter(); break;
    default:
      // The stock-type column is not a constant and cannot be a case label. A key of an earlier
      // layout matches nothing and is ignored.
      if (key == static_cast<int>(StockCol())) RefillStockTypeFilter();
      break;
  }
}

// A chosen material keeps its class chosen in the class filter.
void ThicknessTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilter(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  // Read before the list is rebuilt, since the refill discards the selection. The value is then
  // handed back as remembered data.
  DWORD_PTR classId = GetComboSelectedData(combo);
  if (const int32_t material = FilterData(kMaterialFilter))
    if (auto owner = m_pTemplate->GetMaterialClassOfMaterial(material)) classId = static_cast<DWORD_PTR>(owner->first);
  combo->SetRememberedData(classId);
  FillMaterialClassCombo(combo);
  // The material list depends on the chosen class, so it is rebuilt when no class is in force.
  if (classId == 0) RefillMaterialFilter();
}

void ThicknessTab::RefillMaterialFilter() {
  mteFilterCombobox* combo = GetFilter(kMaterialFilter);
  if (!combo || !combo->m_hWnd) return;
  FillMaterialComboFor(combo, GetFilter(kClassFilter));
  combo->SelectRememberedData();
}

void ThicknessTab::RefillThicknessFilter() {
  mteFilterCombobox* combo = GetFilter(kThicknessFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  // Data 0 on the first entry is what makes FilterData report that no thickness is chosen.
  combo->SetItemData(combo->InsertString(0, LoadText(kThicknessTextAny).GetString()), 0);
  if (m_units == 0 || m_units == 1)
    AppendThicknessEntries(*combo, *m_pTemplate, m_units == 0, [this](double value) {
      // A thickness of 1.5 becomes "1.5000", and "1,5000" when the separator is a comma.
      CString text = FormatNumber(value, 4);
      text.Replace(u".", m_separator);
      return text;
    });
  // ResetContent dropped the selection, so the earlier choice is restored once the list is
  // complete.
  combo->SelectRememberedData();
}

void ThicknessTab::RefillStockTypeFilter() {
  if (!m_stockFilter || !m_stockFilter->m_hWnd || !m_pTemplate) return;
  m_stockFilter->ResetContent();
  m_stockFilter->SetItemData(m_stockFilter->InsertString(0, LoadText(kThicknessTextAny).GetString()), 0);
  std::vector<int32_t> types;
  if (auto reader = m_pTemplate->GetStockTypes())
    while (auto type = reader->GetNext()) types.push_back(std::get<0>(*type));
  // The combo has no sort style and AddString appends, so sorting the ids here fixes the order of
  // the list.
  std::sort(types.begin(), types.end());
  for (int32_t type : types) {
    const CString text = m_grid.GetStockTypeName(type);
    if (text.IsEmpty() || type == 0) continue;
    const int index = m_stockFilter->AddString(text.GetString());
    // The data is the position and not the stock type's id. Types 1 and 2, if both have names,
    // come after the first entry at positions 1 and 2; a skipped type would shift those after it,
    // so the position must not be used as an id.
    if (index >= 0) m_stockFilter->SetItemData(index, static_cast<DWORD_PTR>(index));
  }
  m_stockFilter->SelectRememberedData();
}

void ThicknessTab::OnFilterChanged(int key) {
  const bool keyed = key == kClassFilter || key == kMaterialFilter || key == kThicknessFilter;
  mteFilterCombobox* combo = keyed ? GetFilter(key) : m_stockFilter;
  if (!combo || !combo->m_hWnd) return;
  // Reloads only when the choice differs from the one already applied, so picking the same entry
  // again does not rebuild the grid.
  if (combo->GetRememberedData() != combo->GetAppliedData()) {
    Guarded(0, [&] {
      if (key == kClassFilter) {
        mteFilterCombobox* materials = GetFilter(kMaterialFilter);
        // A material of the previous class may not belong to the new one, so the choice is
        // forgotten before the list is refilled; otherwise the refill would try to select it
        // again.
        if (materials) materials->SetRememberedData(0);
        RefillMaterialFilter();
        if (materials && materials->m_hWnd) materials->SetCurSel(0);
      } else if (key == kMaterialFilter) {
        // The opposite direction: choosing a material moves the class filter to the class that
        // owns it.
        RefillClassFilter();
      }
      Reload();
    });
  }
  if (m_materialBar && m_materialBar->m_hWnd) m_materialBar->EnableSecondButton(AllFiltersAny());
  MarkImportedRows();
}

// Prepares the entry row from the filters: a column whose filter is set takes over its choice, and
// the others are reset. Data rows are not touched.
void ThicknessTab::ApplyFilters() {
  const ROWCOL entry = m_grid.GetRowCount();
  if (!m_grid.m_hWnd || entry < m_grid.GetFirstDataRow()) return;
  // One bit for each filter that is not set: 8 class, 4 material, 2 thickness, 1 stock type. With
  // class and stock type chosen the mask is 4 + 2 = 6, and preset holds column 1 and the
  // stock-type column.
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> preset;
  if (FilterData(kClassFilter)) preset[1] = GetFilter(kClassFilter); else mask |= 8;
  if (FilterData(kMaterialFilter)) preset[2] = GetFilter(kMaterialFilter); else mask |= 4;
  if (FilterData(kThicknessFilter)) preset[3] = GetFilter(kThicknessFilter); else mask |= 2;
  const int32_t stock = StockFilterId();
  int stockMask = 0;
  if (stock != 0) {
    preset[StockCol()] = m_stockFilter;
    // Stock type 2, the one with a sheet size, gets mask 3, and length and width become edit cells
    // below. Other choices get mask 4.
    stockMask = stock == 2 ? 3 : 4;
  } else {
    mask |= 1;
  }
  m_grid.ResetEntryRowCells(mask);
  m_grid.CopyFiltersToEntryRow(preset);
  // The stock-type filter carries list positions as data; the entry row carries the stock type's id.
  if (stock > 0) m_grid.SetCellDBId(entry, StockCol(), mteAttGridIdDB, stock);
  if (stockMask != 0) m_grid.ApplyStockTypeToRow(entry, stockMask);
  if (stockMask == 3)
    for (ROWCOL col : {LengthCol(), WidthCol()}) m_grid.SetCellControl(entry, col, GX_IDS_CTRL_EDIT);
}

// In data rows the class and material are never edited in place; the thickness and the stock type only
// while their filter is not set.
void ThicknessTab::UpdateRowEditability(ROWCOL row) {
  // Leaves out the header and the entry row, whose cells ApplyFilters prepares.
  if (!m_grid.m_hWnd || row == 0 || row >= m_grid.GetRowCount()) return;
  ApplyRowEditability(row, FilterData(kThicknessFilter) != 0, StockFilterId() != 0);
}

// Each write is preceded by a check for whether the cell is already in that state, since this runs
// for each row after a fill. The filter states come in as arguments so that a walk over many rows
// reads the combos once.
void ThicknessTab::ApplyRowEditability(ROWCOL row, bool thicknessFiltered, bool stockFiltered) {
  for (ROWCOL column : {ROWCOL(1), ROWCOL(2)})
    if (!IsStaticAlready(m_grid, row, column)) m_grid.MakeCellStatic(row, column);
  for (ROWCOL column : {ROWCOL(1), ROWCOL(2)})
    if (!IsBlackAlready(m_grid, row, column)) m_grid.ResetCellTextColor(row, column);
  if (thicknessFiltered) {
    if (!IsReadOnlyAlready(m_grid, row, 3)) m_grid.MakeCellReadOnly(row, 3);
    if (!IsBlackAlready(m_grid, row, 3)) m_grid.ResetCellTextColor(row, 3);
  } else if (!IsEditableAlready(m_grid, row, 3)) {
    m_grid.MakeCellEditable(row, 3);
  }
  if (stockFiltered) {
    if (!IsReadOnlyAlready(m_grid, row, StockCol())) m_grid.MakeCellReadOnly(row, StockCol());
    if (!IsBlackAlready(m_grid, row, CostUnitCol())) m_grid.ResetCellTextColor(row, CostUnitCol());
  }
}

// The filters cannot change during the walk: they are read once, not once per row.
void ThicknessTab::UpdateAllRowsEditability() {
  if (!m_grid.m_hWnd) return;
  const bool thicknessFiltered = FilterData(kThicknessFilter) != 0;
  const bool stockFiltered = StockFilterId() != 0;
  m_grid.LockUpdate(TRUE);
  const ROWCOL last = m_grid.GetRowCount();
  for (ROWCOL row = m_grid.GetFirstDataRow(); row < last; ++row)
    if (row != 0) ApplyRowEditability(row, thicknessFiltered, stockFiltered);
  m_grid.LockUpdate(FALSE);
  m_grid.Redraw();
}

void ThicknessTab::ScanRowAttributes() {
  int found = 0;
  // The result is dropped on purpose of the flow: if the template cannot be read, found stays 0
  // and the page counts as having no records, without another message.
  CatchTemplateFailure([&] { found = m_pTemplate && m_pTemplate->GetThicknessCount() > 0 ? 1 : 0; });
  SetHasRecords(found);
  ThicknessesChanged();
}

// --- Row checks ---

bool ThicknessTab::CheckClassAndMaterial(ROWCOL row) {
  const int32_t classId = CellId(row, 1);
  const int32_t materialId = CellId(row, 2);
  if (classId == 0 || materialId == 0 || !m_pTemplate) return false;
  // Both ids may be valid and still not belong together, so the template is asked whether the
  // material is in that class.
  if (auto reader = m_pTemplate->GetMaterialsOfClass(classId))
    while (auto material = reader->GetNext())
      if (material->first == materialId) return true;
  return false;
}

// The template names the material cost by its own class and material names, whatever the cells show.
bool ThicknessTab::IsDuplicateRow(ROWCOL row) {
  auto material = m_pTemplate ? m_pTemplate->GetMaterialFull(CellId(row, 2)) : nullptr;
  if (!material) return false;
  const int32_t stock = m_grid.GetStockTypeId(m_grid.GetValueRowCol(row, StockCol()));
  // Only stock type 2 is looked up with its sizes; the others use 0 x 0, the same sizes WriteRow
  // stores for them.
  const bool sized = stock == 2;
  return m_pTemplate->MaterialCostByNamesExists(material->general_name, material->name, CellValue(row, 3), stock,
                                                sized ? CellValue(row, LengthCol()) : 0.0,
                                                sized ? CellValue(row, WidthCol()) : 0.0);
}

// Checks the cells in column order and returns the code of the first problem. In the entry row
// each passed column is marked on the way, so the marks show how far the row is complete. Nothing
// is written to the template here.
int ThicknessTab::ValidateRow(ROWCOL row) {
  const bool entry = row == m_grid.GetRowCount();
  auto filled = [&](ROWCOL col) {
    // MarkColumnFilled counts from 0 and the grid's columns from 1.
    if (entry) m_grid.MarkColumnFilled(col - 1);
  };
  if (!CheckClassAndMaterial(row)) return kRowBadClassOrMaterial;
  filled(1);
  filled(2);
  if (IsCellEmpty(row, 3)) return kRowNoThickness;
  filled(3);
  // A stored row finds itself: it counts as a duplicate only while what it would write is unchanged.
  if (m_units == 1 && IsDuplicateRow(row) && !IsCellValueChanged(row, CostCol())) return kRowExists;
  // In the gauge layout the actual thickness is also part of what gets written, so changing it
  // alone is enough for a stored row to pass. A new row has no stored values, counts as unchanged
  // and is refused when the material cost exists.
  if (m_units == 0) {
    if (IsCellEmpty(row, 4)) return kRowNoThickness;
    filled(4);
    if (IsDuplicateRow(row) && !IsCellValueChanged(row, 4) && !IsCellValueChanged(row, CostCol())) return kRowExists;
  }
  if (IsCellEmpty(row, StockCol())) return kRowNoStockType;
  filled(StockCol());
  const int32_t stock = m_grid.GetStockTypeId(m_grid.GetValueRowCol(row, StockCol()));
  // Length and width are required for stock type 2 only. For type 1 they are marked as filled
  // without a look at the cells, and a text that gives neither type is refused even though the
  // cell is not empty.
  if (stock == 2) {
    if (IsCellEmpty(row, LengthCol())) return kRowNoLength;
    filled(LengthCol());
    if (IsCellEmpty(row, WidthCol())) return kRowNoWidth;
    filled(WidthCol());
  } else if (stock == 1) {
    filled(LengthCol());
    filled(WidthCol());
  } else {
    return kRowNoStockType;
  }
  // Only an empty cell is refused; a typed 0 is a valid cost.
  if (IsCellEmpty(row, CostCol())) return kRowNoCost;
  filled(CostCol());
  return kRowComplete;
}

// --- Writing ---

int32_t ThicknessTab::FindGaugeId(const CString& text) {
  if (!m_pTemplate) return 0;
  // Gauges are whole numbers: "12" and "12.0" name the same gauge.
  const double wanted = ReadNumber(text);
  // Refuses zero, negative and fractional input: 12.5 differs from its floor of 12 and yields 0,
  // meaning no gauge.
  if (wanted <= 0 || wanted != std::floor(wanted)) return 0;
  if (auto reader = m_pTemplate->GetGauges())
    while (auto gauge = reader->GetNext())
      if (ReadNumber(std::get<1>(*gauge)) == wanted) return std::get<0>(*gauge);
  return 0;
}

// Returns the id of the first thickness within the relative tolerance, or 0. The tolerance keeps
// EnsureThicknessId from creating a second entry for a value that differs only by rounding.
int32_t ThicknessTab::FindThicknessId(double value) {
  if (!m_pTemplate) return 0;
  if (auto reader = m_pTemplate->GetThicknesses())
    while (auto thickness = reader->GetNext())
      if (SameThicknessValue(std::get<1>(*thickness), value)) return std::get<0>(*thickness);
  return 0;
}

// The thickness the row's thickness cell names, created when the template has none. No undo point here:
// the commit closes the step, so a thickness made for a row and its material cost are undone together.
int32_t ThicknessTab::EnsureThicknessId(ROWCOL row) {
  const CString text = mvuTrimmed(m_grid.GetValueRowCol(row, 3));
  if (text.IsEmpty() || !m_pTemplate) return 0;
  int32_t id = 0;
  if (m_units == 1) {
    const double value = ReadNumber(text);
    if (value <= kThicknessAbsentValue) return 0;
    id = FindThicknessId(value);
    if (id == 0) {
      // The new thickness goes in with id 0, and the id it was given is read back from the same
      // tuple. If it is still 0, the row is not written.
      ThicknessTuple made{0, value};
      m_pTemplate->SetMetricThickness(made);
      id = std::get<0>(made);
    }
  } else if (m_units == 0) {
    const double gauge = ReadNumber(text);
    if (gauge < 1 || gauge != std::floor(gauge)) return 0;
    id = FindGaugeId(text);
    if (id == 0) {
      // The gauge is named from the number and not from the typed text, so "12.0" is stored as
      // "12".
      GaugeTuple made{0, FormatNumber(gauge, 0)};
      m_pTemplate->SetEnglishThickness(made);
      id = std::get<0>(made);
    }
  }
  if (id == 0) return 0;
  m_grid.SetCellDBId(row, 3, mteAttGridIdDB, id);
  PropagateThicknessId(row, id);
  return id;
}

// Other data rows showing the same thickness show it as this row does (never the entry row).
void ThicknessTab::PropagateThicknessId(ROWCOL row, int32_t id) {
  const double value = CellValue(row, 3);
  const ROWCOL last = m_grid.GetRowCount();
  for (ROWCOL other = m_grid.GetFirstDataRow(); other < last; ++other) {
    if (other == row || CellId(other, 3) != id) continue;
    // Rows can share an id and still show slightly different numbers, because ids are matched with
    // a tolerance: 100 and 100.0000005 are one thickness, yet differ by 5e-7 and are brought into
    // line here.
    if (std::fabs(CellValue(other, 3) - value) < 1e-8) continue;
    m_grid.SetNumberCellColored(other, 3, FormatNumber(value, 9), IsGauge() ? 0 : 4, RGB(255, 255, 255));
    m_grid.SetCellDBId(other, 3, mteAttGridIdDB, id);
  }
}

// Writes one row to the template, then renews the row's attributes and its record in m_gridRows.
// False means the row was refused and no cost was written; template errors leave as exceptions, so
// CommitRow calls it inside Guarded.
bool ThicknessTab::WriteRow(ROWCOL row) {
  if (!m_pTemplate || (m_units != 0 && m_units != 1)) return false;
  const std::optional<mvcMaterialCostKey> previous = GetRowKey(row);
  const int32_t materialId = CellId(row, 2);
  const int32_t classId = CellId(row, 1);
  if (materialId == 0 || classId == 0) return false;
  // The stock type is taken from the text the row shows; a text the page does not know is never written.
  const int32_t stock = m_grid.GetStockTypeId(m_grid.GetValueRowCol(row, StockCol()));
  if (stock != 1 && stock != 2) return false;
  // Stands after the other checks because it may create a thickness in the template, which a row
  // refused for its class, material or stock type must not do.
  const int32_t thicknessId = EnsureThicknessId(row);
  if (thicknessId == 0) return false;
  const bool sized = stock == 2;
  const double length = sized ? CellValue(row, LengthCol()) : 0.0;
  const double width = sized ? CellValue(row, WidthCol()) : 0.0;
  const double cost = CellValue(row, CostCol());
  // Column 3 holds the gauge number in the gauge layout and the thickness itself in the metric
  // one, so this variable carries either.
  const double gauge = CellValue(row, 3);
  const double actual = IsGauge() ? CellValue(row, 4) : 0.0;
  const mvcMaterialCostKey key{materialId, thicknessId, length, width};
  // The old key tells the template which record the row came from, which matters when the edit
  // changed the thickness or the size. A row without a key passes a default one.
  const mvcMaterialCostKey old = previous ? *previous : mvcMaterialCostKey{};
  if (IsGauge()) {
    m_pTemplate->SetMaterialCostWithActualThickness(
        MaterialCostRowWithActualThickness{key, classId, CString(), CString(), gauge, actual, stock, cost}, old);
  } else {
    // The metric thickness travels as text with nine decimals: 1.5 is passed as "1.500000000".
    m_pTemplate->SetMaterialCost(
        Weldment::MaterialCostRow{key, classId, CString(), CString(), FormatNumber(gauge, 9), stock, cost}, old);
  }
  // Reached only when the template took the write, since an error leaves by exception above. From
  // here on the new key is the row's old key for the next edit, and the stored values make its
  // cells count as unchanged.
  SetRowKey(row, key);
  m_grid.SetCellDBId(row, StockCol(), mteAttGridIdDB, stock);
  if (IsGauge()) SetStoredValue(row, 4, actual);
  SetStoredValue(row, LengthCol(), length);
  SetStoredValue(row, WidthCol(), width);
  SetStoredValue(row, CostCol(), cost);
  MaterialCostRow kept{m_grid.GetValueRowCol(row, 1), m_grid.GetValueRowCol(row, 2), IsGauge() ? gauge : 0.0,
                       IsGauge() ? actual : gauge, m_grid.GetValueRowCol(row, StockCol()), length, width, cost,
                       CostUnitText(stock)};
  // A row that was already listed keeps the class and material names it was loaded with. The
  // former entry row is appended: after five listed rows it is row 6 and lands at index 5.
  if (row >= 1 && row <= m_gridRows.size()) {
    kept.className = m_gridRows[row - 1].className;
    kept.materialName = m_gridRows[row - 1].materialName;
    m_gridRows[row - 1] = kept;
  } else {
    m_gridRows.push_back(kept);
  }
  return true;
}

// A commit may have added a thickness, so the filter lists are refilled. The walk over the rows
// and the reset of the entry row run only with refresh 1.
void ThicknessTab::AfterCommit(int refresh) {
  RefillThicknessFilter();
  RefillStockTypeFilter();
  if (refresh == 1) {
    UpdateAllRowsEditability();
    ApplyFilters();
  }
  ScanRowAttributes();
}

// One committed row is one undo step. A failed write is reported in both layouts and the page shows
// what the template holds: a row never looks stored when it is not.
void ThicknessTab::CommitRow(ROWCOL row, int refresh) {
  // Kept apart from ok because the two can differ: a row that WriteRow refuses raises no error, so
  // ok is true while nothing was stored and no undo point may be set.
  bool wrote = false;
  const bool ok = Guarded(row, [&] {
    wrote = WriteRow(row);
    if (wrote) m_pTemplate->PushUndoPoint();
  });
  // A separate guard: the row is already stored, so an error while refreshing is reported for the
  // page and not for the row. After a failed write this step is skipped, as Guarded has already
  // reloaded the page.
  if (ok && wrote) Guarded(0, [&] { AfterCommit(refresh); });
}

}  // namespace Weldment::SheetMetal
