// The machining stock material grid: six columns, the stock type combo, its entry row, filters and colours.
#include "mteMachiningStockMaterialGrid.h"

#include "grid/CGXFont.h"
#include "mteCellAttributes.h"
#include "mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment {

using namespace materialgrid;

namespace {
// Extends the shared material grid to six columns by putting a stock type combo into column 4 and
// moving cost to column 6, behind the thickness. SetupGrid creates the combos and has to run
// before an entry row is appended, or column 4 gets its style but no combo is placed on it. The
// entry row is built by the base for columns 1 to 3 and completed here. Filters and colour resets
// follow the same split: what concerns column 4 is handled here and the rest goes to the base.
constexpr WORD kStockTypeCombo = 137;
}  // namespace

// Columns 5 and 6 are listed as number columns with four decimals, which is what makes the base
// check typed text and refuse pasted words there.
mteMachiningStockMaterialGrid::mteMachiningStockMaterialGrid(HINSTANCE hLanguageResources,
                                                             HINSTANCE hLibraryResources)
    : mteMaterialFamilyGrid(hLanguageResources, hLibraryResources,
                          {6, mteAttStockMaterialUIData, mteAttStockMaterialUserNameId, "111111", 6, 1, 0x10, 0x08,
                           {{5, 4}, {6, 4}}, 6, 5}) {}

mteMachiningStockMaterialGrid::~mteMachiningStockMaterialGrid() {
  StockTypeComboChanged.Clear();
  StandardComboChanged.Clear();
  ShapeComboChanged.Clear();
  SizeComboChanged.Clear();
}

CGXAbstractUserAttribute* mteMachiningStockMaterialGrid::CreateUserNameIdAtt(int32_t id) const {
  return new mteStockMaterialIserNameIdAtt(id);
}

void mteMachiningStockMaterialGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 4, mvuLoadString(m_languageModule, kTextStockTypeHeader));
  SetGreyCellText(0, 5, AppendUnitSuffix(mvuLoadString(m_languageModule, kTextThicknessHeader), 0));
  SetGreyCellText(0, 6, AppendCostRateSuffix(mvuLoadString(m_languageModule, kTextPlainCostHeader), 1));
}

// The combo is wired to a copy of the grid's event taken at this moment, so page handlers have to
// be attached before SetupGrid runs. The combo gets a raw pointer to that copy, which is why the
// copy is kept in a member of the grid.
mteGridCmb* mteMachiningStockMaterialGrid::CreateCombo(WORD id, int notifyOnOpen, ComboEvent& gridEvent,
                                                       std::unique_ptr<ComboEvent>& copy) {
  auto* combo = new mteGridCmb(this, m_languageModule, m_libraryModule, notifyOnOpen);
  copy = std::make_unique<ComboEvent>(gridEvent);
  combo->GetChangeEvent() += std::make_pair(copy.get(), &ComboEvent::operator());
  combo->Create(kComboStyle, id);
  RegisterControl(id, combo, FALSE, TRUE);
  return combo;
}

// The standard, shape and size combos are made and registered, but no cell of this grid shows them.
void mteMachiningStockMaterialGrid::SetupGrid() {
  mteMaterialFamilyGrid::SetupGrid();
  // The stock type combo stands for all four: once it exists, a repeated set-up creates and
  // registers nothing again.
  if (m_pStockTypeCombo) return;
  m_pStockTypeCombo = CreateCombo(kStockTypeCombo, 0, StockTypeComboChanged, m_stockTypeCopy);
  m_pStandardCombo = CreateCombo(kStockStandardCmbId, 1, StandardComboChanged, m_standardCopy);
  m_pShapeCombo = CreateCombo(kStockShapeCmbId, 1, ShapeComboChanged, m_shapeCopy);
  m_pSizeCombo = CreateCombo(kStockSizeCmbId, 1, SizeComboChanged, m_sizeCopy);
}

void mteMachiningStockMaterialGrid::ResetContents() {
  // The two casts give the list one element type. A combo is null until SetupGrid has run, hence
  // the test; hiding comes before the rows go, so no combo window is left over a cell that no
  // longer exists.
  for (mteGridCmb* combo : {static_cast<mteGridCmb*>(m_pGeneralCombo), static_cast<mteGridCmb*>(m_pSpecificCombo),
                            m_pStockTypeCombo, m_pStandardCombo, m_pShapeCombo, m_pSizeCombo})
    if (combo) combo->Hide();
  ClearRows();
}

// --- Cells ---

void mteMachiningStockMaterialGrid::SetComboCell(ROWCOL row, ROWCOL column, WORD control) {
  CGXStyle style;
  // Black and non-italic are set explicitly because ApplyFilterChoice may have left this cell in
  // the italic hint look.
  style.SetControl(control).SetInterior(kMaterialComboInterior).SetTextColor(kBlack).SetValue(CString());
  style.SetFont(CGXFont().SetItalic(FALSE));
  SetTextCellLook(style);
  WriteCellStyle(row, column, style);
}

void mteMachiningStockMaterialGrid::MakeUserNameStatic(ROWCOL row) {
  CGXStyle style;
  // The style names neither a value nor the id attribute, which is how both survive the write.
  style.SetControl(kCtrlStatic).SetReadOnly(TRUE).SetInterior(kGreyInterior);
  WriteCellStyle(row, 3, style);
}

void mteMachiningStockMaterialGrid::MakeUserNameEditable(ROWCOL row) {
  CGXStyle style;
  style.SetControl(kCtrlEdit).SetReadOnly(FALSE).SetInterior(kWhite).SetHorizontalAlignment(DT_LEFT);
  WriteCellStyle(row, 3, style);
}

// A light-green cost keeps the colour the caller gives; only a light-blue row is restored first.
void mteMachiningStockMaterialGrid::SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals,
                                                         COLORREF color) {
  if (GetCellInterior(row, column) == kHighlightInterior) ResetRowColors(row);
  mteMaterialFamilyGrid::SetNumberCellColored(row, column, text, decimals, color);
}

COLORREF mteMachiningStockMaterialGrid::GetRestoredInterior(ROWCOL column) const {
  // Grey marks the columns chosen from a combo (class, material, stock type); the typed columns 3,
  // 5 and 6 go back to white.
  return column == 1 || column == 2 || column == 4 ? kMaterialComboInterior : kWhite;
}

void mteMachiningStockMaterialGrid::RestoreAllRowColors() {
  const ROWCOL rows = GetRowCount();
  const ROWCOL first = GetFirstDataRow();
  // The last row is the entry row, so with 5 rows and a first data row of 1, rows 1 to 4 are
  // repainted. When the entry row is the only one, there is nothing to restore.
  if (rows <= first) return;
  const BOOL wasLocked = UnlockReadOnly();
  const BOOL previous = LockUpdate(TRUE);
  for (ROWCOL column = 1; column <= 6; ++column)
    SetStyleRange(CGXRange(first, column, rows - 1, column), CGXStyle().SetInterior(GetRestoredInterior(column)));
  LockUpdate(previous);
  if (wasLocked) LockReadOnly();
  Redraw();
}

// --- The entry row ---

void mteMachiningStockMaterialGrid::AppendEntryRow() {
  // The count is taken before the insertion: with 4 rows the new entry row is 5, and
  // FinishEntryRow needs the 4 to redraw the row that was last until now.
  const ROWCOL n = GetRowCount();
  const ROWCOL row = InsertEntryRowHead();
  SetComboCell(row, 4, kStockTypeCombo);
  PlaceCombo(m_pStockTypeCombo, row, 4);
  FinishEntryRow(n);
}

void mteMachiningStockMaterialGrid::BlankEntryRow() {
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  SetRowNumber(n);
  SetEmptyEditCell(n, 3);
  SetClassHintCell(n, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
  SetMaterialCell(n, 2, CString(), nullptr);
  // The change is announced only after the class hint and the empty material are in place, so
  // handlers do not meet the old material beside a reset class.
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  // A stock type filter may have made this cell static, so read-only protection is lifted while
  // the cell is cleared and put back only if it was on.
  const BOOL wasLocked = UnlockReadOnly();
  ClearCells(CGXRange(n, 4), TRUE);
  if (wasLocked) LockReadOnly();
  SetComboCell(n, 4, kStockTypeCombo);
  if (m_pStockTypeCombo) m_pStockTypeCombo->Init(n, 4);
  SetNumberCellColored(n, 5, CString(), 4, kWhite);
  SetNumberCell4(n, 6, CString());
  if (n > 1) RedrawRowCol(n - 1, 1, n - 1, 6);
  EntryRowAdded();
  RelayoutParent();
}

void mteMachiningStockMaterialGrid::ResetEntryRowCells(int bits) {
  mteMaterialFamilyGrid::ResetEntryRowForFilters(bits);
  const ROWCOL n = GetRowCount();
  // The base has already dealt with the class and material bits. With bits 0x14 it resets the
  // class and material cells, and the 0x04 part then empties the stock type here.
  if (n == 0 || !(bits & 0x04)) return;
  SetComboCell(n, 4, kStockTypeCombo);
  if (m_pStockTypeCombo) {
    m_pStockTypeCombo->Init(n, 4);
    m_pStockTypeCombo->NotifySelectionChanged();
  }
  SetCellControl(n, 4, kStockTypeCombo);
}

void mteMachiningStockMaterialGrid::ResetEntryRowTextColors(int bits, ROWCOL row) {
  if (bits & 0x10) ResetCellTextColor(row, 1);
  if (bits & 0x08) ResetCellTextColor(row, 2);
  if (bits & 0x04) ResetCellTextColor(row, 4);
}

void mteMachiningStockMaterialGrid::ApplyFilterChoice(int kind, const CString& text) {
  // Kind 4 is the stock type, which the base does not know; the class and material kinds are
  // passed on.
  if (kind != 4) {
    mteMaterialFamilyGrid::ApplyFilterChoice(kind, text);
    return;
  }
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  CGXStyle style;
  style.SetValue(text);
  // An empty choice is written without the hint look, but the cell becomes static either way and
  // stays so until the entry row is reset.
  if (!text.IsEmpty()) style.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
  WriteCellStyle(n, 4, style);
  MakeCellStatic(n, 4);
}

}  // namespace Weldment
