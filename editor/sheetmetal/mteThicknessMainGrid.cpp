// The thickness grid: its two layouts, the rows the page adds, the entry row, stock types, colours, keys
// and the clipboard rules by stock type.
#include "mteThicknessMainGrid.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "UnitSystemInterface.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteEditorServices.h"
#include "grid/CGXFont.h"
#include "grid/mteStoredNumberText.h"
#include "materials/mteMaterialGridLook.h"
#include "mteGridComboDropDown.h"
#include "mteSheetMetalPaste.h"
#include "pages/mteMessageIds.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

namespace {

// Shows and edits sheet thicknesses by class, material and stock type, in a gauge layout or a
// metric one. ApplyGridSettings picks the layout in m_gauge, and the columns from the thickness
// onwards depend on it, so it has to run before rows are added. LoadStockTypes must also come
// first, because the rows show type names from m_stockTypes. Data rows are appended one by one and
// the entry row last; much of the code takes the last row to be the entry row. Pasted blocks are
// checked here but handed to the page through events.
constexpr UINT kThicknessGridTextClassKey = 4171;
constexpr UINT kThicknessGridTextMaterialKey = 4174;
constexpr UINT kThicknessGridTextClassHeader = 4018;
constexpr UINT kThicknessGridTextMaterialHeader = 4046;
constexpr UINT kThicknessGridTextGaugeHeader = 4021;
constexpr UINT kThicknessGridTextActualThicknessHeader = 4066;
constexpr UINT kThicknessGridTextThicknessHeader = 4063;
constexpr UINT kThicknessGridTextStockTypeHeader = 4122;
constexpr UINT kThicknessGridTextWidthHeader = 4398;
constexpr UINT kThicknessGridTextLengthHeader = 4399;
constexpr UINT kThicknessGridTextCostHeader = 4022;
constexpr UINT kThicknessGridTextCostUnitHeader = 4357;
constexpr UINT kThicknessGridTextStockTypeZero = 4078;
constexpr UINT kThicknessGridTextStockTypeOne = 4400;
constexpr UINT kThicknessGridTextStockTypeTwo = 4401;
constexpr COLORREF kThicknessGridGrey = 0xF0F0F0;
constexpr COLORREF kThicknessGridGreen = 0x90EE90;
constexpr COLORREF kThicknessGridBlue = 0xFACE87;
// A value at or below this counts as absent, so a stored 0 appears as an empty cell and not as a
// number.
constexpr double kThicknessAbsent = 1e-8;

CString ThicknessNumberText(double value) {
  CString text;
  // Nine decimals keep a value just above kThicknessAbsent visible in the text: 0.00000002 prints
  // as 0.000000020.
  text.Format(u"%.9f", value);
  return text;
}

}  // namespace

mteThicknessMainGrid::mteThicknessMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteFiltersGrid(hLanguageResources, hLibraryResources) {}

mteThicknessMainGrid::~mteThicknessMainGrid() {
  // The combos' events hold raw pointers to the copies owned here, so each pair is removed with
  // the pointer it was added with before the copy is destroyed. The null tests cover a grid that
  // was never set up.
  if (m_pClassCombo && m_classCopy) m_pClassCombo->ListOpening -= std::make_pair(m_classCopy.get(), &ComboEvent::operator());
  if (m_pMaterialCombo && m_materialCopy)
    m_pMaterialCombo->ListOpening -= std::make_pair(m_materialCopy.get(), &PairEvent::operator());
  if (m_pStockCombo && m_stockCopy) m_pStockCombo->GetChangeEvent() -= std::make_pair(m_stockCopy.get(), &ComboEvent::operator());
  m_stockTypes.clear();
  GeneralComboChanged.Clear();
  UserNameComboChanged.Clear();
  StockTypeComboChanged.Clear();
  EntryRowAdded.Clear();
  RowRemoving.Clear();
  PasteBlockRequested.Clear();
  PasteValueRequested.Clear();
  LeftCell.Clear();
}

CString mteThicknessMainGrid::Text(UINT id) const { return mvuLoadString(m_languageModule, id); }

// --- Set-up ---

void mteThicknessMainGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  // The class combo stands for all three: once it exists, a repeated set-up creates nothing.
  if (m_pClassCombo) return;
  m_pClassCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_libraryModule);
  // The copy is taken now, so the page has to subscribe to the grid's combo events before set-up;
  // handlers added later do not reach the combos.
  m_classCopy = std::make_unique<ComboEvent>(GeneralComboChanged);
  m_pClassCombo->ListOpening += std::make_pair(m_classCopy.get(), &ComboEvent::operator());
  m_pClassCombo->Create(materialgrid::kComboStyle, kMaterialGeneralCmbId);
  m_pClassCombo->SetKeyText(Text(kThicknessGridTextClassKey));
  RegisterControl(kMaterialGeneralCmbId, m_pClassCombo, FALSE, TRUE);

  m_pMaterialCombo = new mteMaterialUserNameGridCmb(this, m_languageModule, m_libraryModule);
  // The material combo takes the class combo as its source, which is why the class combo is
  // created first.
  m_pMaterialCombo->SetSource(m_pClassCombo);
  m_materialCopy = std::make_unique<PairEvent>(UserNameComboChanged);
  m_pMaterialCombo->ListOpening += std::make_pair(m_materialCopy.get(), &PairEvent::operator());
  m_pMaterialCombo->Create(materialgrid::kComboStyle, kMaterialUserNameCmbId);
  m_pMaterialCombo->SetKeyText(Text(kThicknessGridTextMaterialKey));
  RegisterControl(kMaterialUserNameCmbId, m_pMaterialCombo, FALSE, TRUE);

  // Not sorted: the stock types are listed in id order.
  m_pStockCombo = new mteGridCmb(this, m_languageModule, m_libraryModule, 1);
  m_stockCopy = std::make_unique<ComboEvent>(StockTypeComboChanged);
  // The class and material combos report the opening of their lists; this one reports through its
  // change event instead.
  m_pStockCombo->GetChangeEvent() += std::make_pair(m_stockCopy.get(), &ComboEvent::operator());
  m_pStockCombo->Create(WS_VSCROLL | CBS_DROPDOWNLIST, mteStockTypeCmbId);
  RegisterControl(mteStockTypeCmbId, m_pStockCombo, FALSE, TRUE);
  m_pComboControl2 = m_pMaterialCombo;
}

void mteThicknessMainGrid::ApplyGridSettings() {
  mteFiltersGrid::ApplyGridSettings();
  // Must be set before the column helpers and ColumnCount() are used below, since the gauge layout
  // has one column more.
  m_gauge = GetNumberFormatFlag() == 0;
  // One digit for each column up to the cost: eight with a gauge column, seven without. The cost
  // unit is filled in by the grid and is not required.
  SetRequiredColumns(m_gauge ? "11111111" : "1111111");
  SetColCount(ColumnCount());
  SetRowCount(GetFirstDataRow() - 1);
  const int lengthKind = m_gauge ? 20 : 23;
  SetGreyCellText(0, 1, Text(kThicknessGridTextClassHeader));
  SetGreyCellText(0, 2, Text(kThicknessGridTextMaterialHeader));
  if (m_gauge) {
    SetGreyCellText(0, 3, Text(kThicknessGridTextGaugeHeader));
    SetGreyCellText(0, 4, Text(kThicknessGridTextActualThicknessHeader));
  } else {
    SetGreyCellText(0, 3, Text(kThicknessGridTextThicknessHeader));
  }
  SetGreyCellText(0, StockTypeColumn(), Text(kThicknessGridTextStockTypeHeader));
  SetGreyCellText(0, WidthColumn(), AppendUnitSuffix(Text(kThicknessGridTextWidthHeader), lengthKind));
  SetGreyCellText(0, LengthColumn(), AppendUnitSuffix(Text(kThicknessGridTextLengthHeader), lengthKind));
  SetGreyCellText(0, CostColumn(), Text(kThicknessGridTextCostHeader));
  SetGreyCellText(0, CostUnitColumn(), Text(kThicknessGridTextCostUnitHeader));
  mteFiltersGrid::ApplyGridSettings();
}

void mteThicknessMainGrid::ResetContents() {
  if (m_pClassCombo && m_pMaterialCombo) {
    m_pClassCombo->Hide();
    m_pMaterialCombo->Hide();
  }
  ClearRows();
}

int mteThicknessMainGrid::GetColumnKind(ROWCOL column) {
  // Column 3 is the gauge (kind 5) in one layout and the thickness (kind 4) in the other, where
  // the gauge layout has its thickness in column 4. The cost unit and column 0 fall through to 0.
  if (column == 1 || column == 2) return 3;
  if (column == 3) return m_gauge ? 5 : 4;
  if (m_gauge && column == 4) return 4;
  if (column == StockTypeColumn()) return 3;
  if (column == WidthColumn() || column == LengthColumn()) return 4;
  if (column == CostColumn()) return 6;
  return 0;
}

// --- Stock types ---

void mteThicknessMainGrid::LoadStockTypes() {
  // The keys are the stock type ids, and the map keeps them ascending, which gives the combo its
  // order.
  m_stockTypes.clear();
  m_stockTypes[0] = Text(kThicknessGridTextStockTypeZero);
  m_stockTypes[1] = Text(kThicknessGridTextStockTypeOne);
  m_stockTypes[2] = Text(kThicknessGridTextStockTypeTwo);
}

int mteThicknessMainGrid::GetStockTypeId(const CString& name) const {
  // Letter case is ignored. A name not in the map gives -1, as does any name before LoadStockTypes
  // has run.
  for (const auto& [id, text] : m_stockTypes)
    if (text.CompareNoCase(name.GetString()) == 0) return id;
  return -1;
}

CString mteThicknessMainGrid::GetStockTypeName(int id) const {
  auto it = m_stockTypes.find(id);
  // An unknown id gives an empty name, and PasteRefusal treats a row with an empty type cell as
  // having no stock type.
  return it == m_stockTypes.end() ? CString() : it->second;
}

void mteThicknessMainGrid::FillStockTypeCombo(mteGridCmb* combo) {
  if (!combo || !::IsWindow(combo->m_hWnd)) return;
  combo->ResetContent();
  const CString zero = Text(kThicknessGridTextStockTypeZero);
  for (const auto& [id, name] : m_stockTypes) {
    // Type 0 is not offered for choice, although a row added by the page can show its name.
    if (name.CompareNoCase(zero.GetString()) == 0) continue;
    const int index = combo->AddString(name);
    // The item data is the list position and not the stock type id: with type 0 left out, type 1
    // sits at position 0. The id has to be found from the text through GetStockTypeId.
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(index));
  }
  ROWCOL row = 0, col = 0;
  const CString current = GetCurrentCell(row, col) ? GetCellText(row, col) : CString();
  // An empty cell or a name that is not listed, such as that of type 0, selects the first entry.
  const int found = current.IsEmpty() ? CB_ERR : combo->FindStringExact(-1, current);
  combo->SetCurSel(found == CB_ERR ? 0 : found);
}

bool mteThicknessMainGrid::IsTypeOneRow(ROWCOL row) const {
  // The cell holds the type's name and not its id, so the test compares texts.
  return GetValueRowCol(row, StockTypeColumn()).CompareNoCase(Text(kThicknessGridTextStockTypeOne).GetString()) == 0;
}

// --- Rows ---

ROWCOL mteThicknessMainGrid::InsertNumberedRow() {
  // Rows are always appended at the bottom, so data rows have to be added before the entry row;
  // one added later would lie below it and be taken for the entry row.
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  return row;
}

void mteThicknessMainGrid::WriteKeyAndTypeCells(ROWCOL row, const CString& className, const CString& material,
                                                int stockType) {
  SetControlCell(row, 1, kMaterialGeneralCmbId, className, FALSE);
  SetControlCell(row, 2, kMaterialUserNameCmbId, material, FALSE);
  SetControlCell(row, StockTypeColumn(), mteStockTypeCmbId, GetStockTypeName(stockType), FALSE);
}

void mteThicknessMainGrid::WriteDimension(ROWCOL row, ROWCOL col, double value, bool yellowWhenMissing) {
  // An absent value either writes an empty cell in the missing-value colour or, without
  // yellowWhenMissing, writes nothing and leaves the cell as it is.
  if (value > kThicknessAbsent) {
    SetNumberCellColored(row, col, ThicknessNumberText(value), 4, kWhite);
  } else if (yellowWhenMissing) {
    SetNumberCellColored(row, col, CString(), 4, kMissingValueInterior);
  }
}

void mteThicknessMainGrid::WriteCostUnit(ROWCOL row, int stockType) {
  auto units = GetUnitSystem();
  // Type 1 is priced in a different rate unit from the other types. Without a unit system the cell
  // is left empty.
  const CString rate = units ? units->GetRateUnitSymbol(7, stockType == 1 ? 1 : 26) : CString();
  SetStaticCellText(row, CostUnitColumn(), rate);
}

void mteThicknessMainGrid::AddGaugeThicknessRow(const CString& className, const CString& material, double gauge,
                                                double thickness, double cost, int stockType, double width,
                                                double length) {
  const ROWCOL row = InsertNumberedRow();
  WriteKeyAndTypeCells(row, className, material, stockType);
  // A gauge is shown without decimals, so 16 appears as 16; an absent one gives an empty cell in
  // the missing-value colour.
  if (gauge > kThicknessAbsent) {
    SetNumberCellColored(row, 3, ThicknessNumberText(gauge), 0, kWhite);
  } else {
    SetNumberCellColored(row, 3, CString(), 0, kMissingValueInterior);
  }
  WriteDimension(row, 4, thickness, true);
  // A type 1 row has no sheet dimensions, so its width and length become static cells instead of
  // number cells.
  if (stockType == 1) {
    SetStaticCell(row, WidthColumn(), CString());
    SetStaticCell(row, LengthColumn(), CString());
  } else {
    // Unlike in the metric rows, an absent width or length is not highlighted here.
    WriteDimension(row, WidthColumn(), width, false);
    WriteDimension(row, LengthColumn(), length, false);
  }
  // An absent cost is left empty without a highlight colour.
  SetNumberCell4(row, CostColumn(), cost > kThicknessAbsent ? ThicknessNumberText(cost) : CString());
  WriteCostUnit(row, stockType);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteThicknessMainGrid::AddMetricThicknessRow(const CString& className, const CString& material,
                                                 const CString& thickness, int stockType, double width, double length,
                                                 double cost) {
  const ROWCOL row = InsertNumberedRow();
  WriteKeyAndTypeCells(row, className, material, stockType);
  // The thickness comes as text and is written as given, without the test for an absent value that
  // width, length and cost get.
  SetNumberCellColored(row, 3, thickness, 4, kWhite);
  if (stockType == 1) {
    SetStaticCell(row, WidthColumn(), CString());
    SetStaticCell(row, LengthColumn(), CString());
  } else {
    WriteDimension(row, WidthColumn(), width, true);
    WriteDimension(row, LengthColumn(), length, true);
  }
  SetNumberCell4(row, CostColumn(), cost > kThicknessAbsent ? ThicknessNumberText(cost) : CString());
  WriteCostUnit(row, stockType);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

// The numbers shown straight from the stored values (mteStoredNumberText is the Display of their print); a
// new row has none of the highlight colours the number setters look for first.
void mteThicknessMainGrid::AddStoredMetricRow(CString className, CString material, double thickness, int stockType,
                                              double width, double length, double cost,
                                              std::initializer_list<CellAttribute> attributes) {
  // Counts before the insert, so that with 4 rows the new one is row 5.
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  const CString& separator = GetDecimalSeparator();
  // Picks text and colour together: a present value gets `interior`, an absent one an empty text
  // with `missing`. The cost passes no colour for either case.
  auto number = [&](double value, std::optional<COLORREF> interior, std::optional<COLORREF> missing) {
    return value > kThicknessAbsent ? ShownNumberStyle(mteStoredNumberText(value, separator, 4), interior)
                                    : ShownNumberStyle(mvuDecimalText::Display(CString(), separator, 4), missing);
  };
  std::array<CGXStyle, 10> cells;  // columns 0 to the cost unit's, in either layout
  cells[0].SetValue(static_cast<int>(row));
  // The class and material names are taken by value and moved into their cells, so neither may be
  // read after this.
  cells[1] = ControlCellStyle(kMaterialGeneralCmbId, std::move(className), FALSE);
  cells[2] = ControlCellStyle(kMaterialUserNameCmbId, std::move(material), FALSE);
  cells[StockTypeColumn()] = ControlCellStyle(mteStockTypeCmbId, GetStockTypeName(stockType), FALSE);
  cells[3] = ShownNumberStyle(mteStoredNumberText(thickness, separator, 4), kWhite);
  if (stockType == 1) {
    cells[WidthColumn()] = StaticCellStyle(CString(), false);
    cells[LengthColumn()] = StaticCellStyle(CString(), false);
  } else {
    cells[WidthColumn()] = number(width, kWhite, kMissingValueInterior);
    cells[LengthColumn()] = number(length, kWhite, kMissingValueInterior);
  }
  cells[CostColumn()] = number(cost, std::nullopt, std::nullopt);
  auto units = GetUnitSystem();
  cells[CostUnitColumn()] =
      StaticCellStyle(units ? units->GetRateUnitSymbol(7, stockType == 1 ? 1 : 26) : CString(), true);
  for (const CellAttribute& a : attributes) {
    // Attributes of the prepared columns join the style before it is written. A column beyond the
    // cost unit has no entry in `cells`, so its attribute goes straight to the grid.
    if (a.column <= CostUnitColumn()) cells[a.column].SetUserAttributePtr(a.id, a.attribute);
    else SetCellAttribute(row, a.column, a.id, a.attribute);
  }
  // Each cell is written once with its finished style, where the other Add methods go through the
  // setters cell by cell.
  for (ROWCOL column = 0; column <= CostUnitColumn(); ++column) WriteCellStyle(row, column, std::move(cells[column]));
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteThicknessMainGrid::BuildEntryRow(ROWCOL row) {
  SetControlCell(row, 1, kMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), TRUE);
  if (m_pClassCombo) {
    // The combo is bound to the new row before the notification, so that handlers work on this row
    // and not on the one it was bound to before.
    m_pClassCombo->Init(row, 1);
    m_pClassCombo->NotifySelectionChanged();
  }
  SetControlCell(row, 2, kMaterialUserNameCmbId, CString(), FALSE);
  SetControlCell(row, StockTypeColumn(), mteStockTypeCmbId, CString(), FALSE);
  if (m_pStockCombo && ::IsWindow(m_pStockCombo->m_hWnd)) {
    m_pStockCombo->Init(row, StockTypeColumn());
    m_pStockCombo->NotifySelectionChanged();
  }
  // Width, length and cost unit stay static until a stock type is known; ApplyStockTypeToRow then
  // makes number cells of the dimensions for a type that has them.
  SetStaticCell(row, WidthColumn(), CString());
  SetStaticCell(row, LengthColumn(), CString());
  SetStaticCell(row, CostUnitColumn(), CString());
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteThicknessMainGrid::AppendEntryRow() {
  BuildEntryRow(InsertNumberedRow());
  // Raised after the cells are built, so that a handler finds a complete entry row.
  EntryRowAdded();
}

void mteThicknessMainGrid::ResetEntryRow() {
  // The last row is taken to be the entry row. Called while the grid holds data rows only, this
  // would overwrite the last of them.
  const ROWCOL row = GetRowCount();
  if (row == 0) return;
  SetRowNumber(row);
  BuildEntryRow(row);
  if (row != 1) RedrawRowCol(row, 1, row, ColumnCount());
  EntryRowAdded();
}

void mteThicknessMainGrid::ResetEntryRowCells(int mask) {
  const ROWCOL row = GetRowCount();
  if (row == 0) return;
  // The bits choose cells: 8 the class, 4 the material, 2 column 3 and 1 the stock type, so a mask
  // of 6 resets material and column 3. Cost, width, length, cost unit and the gauge layout's
  // thickness are reset whatever the mask, because they depend on the choices before them.
  if (mask & 8)
    SetControlCell(row, 1, kMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), TRUE);
  if (mask & 4) SetControlCell(row, 2, kMaterialUserNameCmbId, CString(), FALSE);
  if (mask & 2) SetNumberCellColored(row, 3, CString(), m_gauge ? 0 : 4, kWhite);
  if (mask & 1) SetControlCell(row, StockTypeColumn(), mteStockTypeCmbId, CString(), FALSE);
  SetNumberCellColored(row, CostColumn(), CString(), 4, kWhite);
  SetStaticCell(row, WidthColumn(), CString());
  SetStaticCell(row, LengthColumn(), CString());
  SetStaticCell(row, CostUnitColumn(), CString());
  if (m_gauge) SetNumberCellColored(row, 4, CString(), 4, kWhite);
}

void mteThicknessMainGrid::ResetEntryRowTextColors(int mask) {
  const ROWCOL row = GetRowCount();
  if (row == 0) return;
  if (mask & 8) ResetCellTextColor(row, 1);
  if (mask & 4) ResetCellTextColor(row, 2);
  if (mask & 2) ResetCellTextColor(row, 3);
  if (mask & 1) ResetCellTextColor(row, CostUnitColumn());
}

void mteThicknessMainGrid::ApplyStockTypeToRow(ROWCOL row, int flags) {
  auto units = GetUnitSystem();
  // Both low bits are needed: 3 opens width and length for input and writes the sheet rate, while
  // 1 or 2 alone does nothing. 4 writes only the type 1 rate, and 7 takes the first branch.
  if ((flags & 3) == 3) {
    SetNumberCellColored(row, WidthColumn(), CString(), 4, kWhite);
    SetNumberCellColored(row, LengthColumn(), CString(), 4, kWhite);
    SetStaticCellText(row, CostUnitColumn(), units ? units->GetRateUnitSymbol(7, 26) : CString());
  } else if (flags & 4) {
    SetStaticCellText(row, CostUnitColumn(), units ? units->GetRateUnitSymbol(7, 1) : CString());
  }
}

void mteThicknessMainGrid::DropDownMaterialCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pMaterialCombo, row, 2); }

bool mteThicknessMainGrid::GetSelectedRowNumbers(ROWCOL& first, ROWCOL& count, std::vector<ROWCOL>& rows) const {
  CRowColArray selected;
  GetRowsWithSelectedCells(selected);
  rows.assign(selected.begin(), selected.end());
  count = static_cast<ROWCOL>(rows.size());
  // When the list holds rows 2 and 5, first is 2 and count is 2, so the row numbers have to come
  // from `rows` and not from first plus count. With nothing selected both are 0 and the answer is
  // false.
  first = rows.empty() ? 0 : rows.front();
  return !rows.empty();
}

// --- Colours ---

void mteThicknessMainGrid::Paint(ROWCOL row, ROWCOL col, COLORREF color) {
  CGXStyle style;
  style.SetInterior(color);
  WriteCellStyle(row, col, style);
}

// The green also serves as a mark: SetNumberCell4 restores the row's colours when it writes over
// it, while SetNumberCellColored reacts to the blue only.
void mteThicknessMainGrid::MarkCostCell(ROWCOL row) { Paint(row, CostColumn(), kThicknessGridGreen); }

void mteThicknessMainGrid::HighlightRow(ROWCOL row, BOOL) {
  // Covers every column, so the colours underneath are lost; RestoreRowColors works them out anew
  // instead of remembering them.
  for (ROWCOL col = 1; col <= ColumnCount(); ++col) Paint(row, col, kThicknessGridBlue);
}

// Stock type 1 is recognised by its name in any letter case.
void mteThicknessMainGrid::RestoreRowColors(ROWCOL row) {
  const bool typeOne = IsTypeOneRow(row);
  for (ROWCOL col = 1; col <= ColumnCount(); ++col) {
    // The colour follows from the column and the stock type, not from what the cell had before. A
    // cell in the missing-value colour therefore turns white, and width and length turn grey only
    // on a type 1 row.
    const bool grey = col <= 2 || col == StockTypeColumn() || col == CostUnitColumn() ||
                      (typeOne && (col == WidthColumn() || col == LengthColumn()));
    Paint(row, col, grey ? kThicknessGridGrey : kWhite);
  }
}

void mteThicknessMainGrid::RestoreAllRowColors() {
  // Stops before the last row, so the entry row keeps its colours.
  for (ROWCOL row = 1; row < GetRowCount(); ++row) RestoreRowColors(row);
}

void mteThicknessMainGrid::SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals,
                                                COLORREF color) {
  // Writing into a highlighted row first ends the highlight of the whole row; otherwise a single
  // cell would change colour in a blue row. The row is restored before the write, so that `color`
  // wins for this cell.
  if (row >= 1 && ReadCellStyle(row, column).GetIncludeInterior() && ReadCellStyle(row, column).GetInterior() == kThicknessGridBlue)
    RestoreRowColors(row);
  mteFiltersGrid::SetNumberCellColored(row, column, text, decimals, color);
}

void mteThicknessMainGrid::SetNumberCell4(ROWCOL row, ROWCOL column, const CString& text) {
  const CGXStyle old = ReadCellStyle(row, column);
  // A green cell, as left by MarkCostCell, restores the row here as well as a blue one. No colour
  // is passed on, so the one just restored stays.
  if (row >= 1 && old.GetIncludeInterior() && (old.GetInterior() == kThicknessGridBlue || old.GetInterior() == kThicknessGridGreen))
    RestoreRowColors(row);
  mteFiltersGrid::SetNumberCell(row, column, text, 4);
}

// --- Edits, keys and commands ---

bool mteThicknessMainGrid::IsNumberColumn(ROWCOL col) const {
  // Column 3 is named on its own because in the gauge layout it holds the gauge, beside the
  // thickness in column 4.
  return col == 3 || col == ThicknessColumn() || col == WidthColumn() || col == LengthColumn() || col == CostColumn();
}

// Sizes and costs take only numbers above the resolution of 4 decimals: any other text is put back before
// the page hears of it (with a message only while a pasted text is validated).
BOOL mteThicknessMainGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (IsNumberColumn(col) && IsCurrentCell(row, col)) {
    CString text = GetCellText(row, col);
    text.Trim();
    // An emptied cell is not refused here; it goes on to the base.
    if (!text.IsEmpty() && !mteIsPositiveValueText(text, m_decimalSeparator)) {
      BOOL handled = FALSE;
      EndEditWithMessage(IsValidationMessageEnabled(), &handled, mteMessageIds::kNotANumber);
      // The edit has already ended with the old value back, so the base does not get to validate
      // the refused text.
      return TRUE;
    }
  }
  return mteFiltersGrid::OnValidateCell(row, col);
}

BOOL mteThicknessMainGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  // The page hears of the move before the base acts on it.
  LeftCell(row, col, newRow, newCol);
  return mteFiltersGrid::OnLeftCell(row, col, newRow, newCol);
}

// Enter moves down from the thickness and the cost columns (in both layouts).
BOOL mteThicknessMainGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  ROWCOL row = 0, col = 0;
  // The order of the tests matters: GetCurrentCell fills row and col for those after it, and
  // MoveToNextRow runs only when the others hold. If it cannot move, the base gets the key.
  if (nMessage == WM_KEYDOWN && nChar == VK_RETURN && GetCurrentCell(row, col) &&
      (col == ThicknessColumn() || col == CostColumn()) && MoveToNextRow(row, col))
    return TRUE;
  return mteFiltersGrid::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

BOOL mteThicknessMainGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0 && LOWORD(wParam) == kGridCmdPaste) {
    std::map<int, mteClipboardFormatsEnum> formats;
    // Only tells the user why nothing will be pasted; the base gets the command in either case.
    if (!CanPaste(formats))
      mteExplainRefusedPaste(*this, [this](const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
        return PasteRefusal(block, format);
      });
  }
  return mteFiltersGrid::OnCommand(wParam, lParam);
}

void mteThicknessMainGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// --- Clipboard ---

bool mteThicknessMainGrid::SelectionTakesValues(ROWCOL lastRow) const {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns) || lastRow < 1) return false;
  ROWCOL row = 0, col = 0;
  // Looks at the current cell's row only; PasteRefusal checks every selected row once a block is
  // known.
  if (GetCurrentCell(row, col) && (col == WidthColumn() || col == LengthColumn()) && IsTypeOneRow(row)) return false;
  // The selection must lie wholly in the thickness column or wholly between width and cost. One
  // reaching from the thickness to the width would cross the stock type, which takes no numbers.
  return IsSelectionWithin(ThicknessColumn(), GetFirstDataRow(), ThicknessColumn(), lastRow) ||
         IsSelectionWithin(WidthColumn(), GetFirstDataRow(), CostColumn(), lastRow);
}

BOOL mteThicknessMainGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  // Copying needs at least one data row above the entry row and leaves the entry row out: with 5
  // rows, 1 to 4 can be copied.
  if (GetRowCount() < 2 || !SelectionTakesValues(GetRowCount() - 1)) return FALSE;
  formats.push_back(mteClipboardFormatCSV);
  return TRUE;
}

BOOL mteThicknessMainGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  // Unlike copying, pasting may reach the entry row, so the last row counts here.
  if (!SelectionTakesValues(GetRowCount())) return FALSE;
  formats[1] = mteClipboardFormatCSV;
  return TRUE;
}

// Width and length take no value on a row without sheet dimensions (stock type 1) or without a stock
// type; a type-1 row takes only its thickness and its cost.
BOOL mteThicknessMainGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  return PasteRefusal(block, format) == 0 ? TRUE : FALSE;
}

UINT mteThicknessMainGrid::PasteRefusal(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (block.IsEmpty() || !GetSelection(rows, columns)) return mteMessageIds::kCellsDoNotFit;
  // One unfit cell refuses the whole block: with the width column selected in rows 2 and 3 and row
  // 3 of type 1, nothing is pasted into row 2 either. The test covers the selected cells, also
  // those the block would not fill.
  for (ROWCOL row : rows) {
    const bool typeOne = IsTypeOneRow(row);
    const bool noType = GetValueRowCol(row, StockTypeColumn()).IsEmpty();
    for (ROWCOL col : columns) {
      const bool dimension = col == WidthColumn() || col == LengthColumn();
      if ((typeOne || noType) && dimension) return mteMessageIds::kCellsDoNotFit;
      if (typeOne && col != ThicknessColumn() && col != CostColumn()) return mteMessageIds::kCellsDoNotFit;
    }
  }
  // Only after the cells fit are the numbers checked, so a misplaced block is reported as not
  // fitting even when it also holds text.
  return mteCsvBlockRefusal(*this, block, true);
}

// The grid writes no cell itself; the subscriber has to write the values, so without one a paste
// changes nothing.
void mteThicknessMainGrid::PasteBlock(const mteCellArrayClipboardData& block) { PasteBlockRequested(block); }

void mteThicknessMainGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  // The format is passed along with the block, so that the page can decide how to write the value.
  PasteValueRequested(block, format);
}

}  // namespace Weldment
