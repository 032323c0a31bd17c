// The structural member grid: ten columns, the bar combos, its entry row, filters and colours.
#include "mteStructuralMaterialGrid.h"

#include "grid/CGXFont.h"
#include "mteMaterialUIData.h"
#include "mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment {

using namespace materialgrid;

namespace {


// Runs a ten-column grid of bar stock on top of mteMaterialFamilyGrid, adding four combo columns,
// 4 to 7. SetupGrid creates the combos and registers them under control ids; the cell writers put
// the same ids into cell styles, which ties a cell to its combo. The last row is the entry row:
// AppendEntryRow builds it, ResetEntryRow blanks it and the two filter methods preset or clear
// single cells in it. Combo events reach subscribers through copies taken in SetupGrid, so
// handlers have to be attached to the grid's events before that call.
struct BarColumn {
  ROWCOL column;
  WORD control;
};
// The order counts: ResetEntryRowForFilters pairs these entries by index with its own list of
// filter bits, so moving one here means moving its bit there.
constexpr BarColumn kBarColumns[] = {{4, kStandardCmbId}, {5, kProfileCmbId}, {6, kProfileSizeCmbId}};

}  // namespace

mteStructuralMaterialGrid::mteStructuralMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMaterialFamilyGrid(hLanguageResources, hLibraryResources,
                          {10,
                           mteAttStructuralMaterialUI,
                           mteAttStructuralUserNameId,
                           "0111111111",
                           9,
                           1,
                           0x80,
                           0x40,
                           {{8, 4}, {9, 4}},
                           9}) {}

// Drops the subscribers held in the grid's own events. The copies made by CreateCombo are separate
// objects and go with their unique_ptr members after this body.
mteStructuralMaterialGrid::~mteStructuralMaterialGrid() {
  StockTypeComboChanged.Clear();
  StandardComboChanged.Clear();
  ProfileComboChanged.Clear();
  SizeComboChanged.Clear();
}

CGXAbstractUserAttribute* mteStructuralMaterialGrid::CreateUserNameIdAtt(int32_t id) const {
  return new mteStructuralMaterialIserNameIdAtt(id);
}

// Column 8 shows the length unit of the template's unit setting; another setting shows none.
void mteStructuralMaterialGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 4, mvuLoadString(m_languageModule, kTextStandardHeader));
  SetGreyCellText(0, 5, mvuLoadString(m_languageModule, kTextProfileHeader));
  SetGreyCellText(0, 6, mvuLoadString(m_languageModule, kTextSizeHeader));
  SetGreyCellText(0, 7, mvuLoadString(m_languageModule, kTextStockTypeHeader));
  const CString length = mvuLoadString(m_languageModule, kTextUnitLengthHeader);
  const int units = GetNumberFormatFlag();
  SetGreyCellText(0, 8, units == 0 ? AppendUnitSuffix(length, 20) : units == 1 ? AppendUnitSuffix(length, 23) : length);
  SetGreyCellText(0, 9, mvuLoadString(m_languageModule, kTextPlainCostHeader));
  SetGreyCellText(0, 10, mvuLoadString(m_languageModule, kTextCostUnitHeader));
}

// The combo's change event is bound to the heap copy by raw pointer, so the unique_ptr must keep
// that copy alive for as long as the combo can raise the event. The copy holds the handlers
// attached to gridEvent at this moment; one attached later is not called through it.
mteGridCmb* mteStructuralMaterialGrid::CreateCombo(WORD id, ComboEvent& gridEvent, std::unique_ptr<ComboEvent>& copy) {
  auto* combo = new mteGridCmb(this, m_languageModule, m_libraryModule, 0);
  copy = std::make_unique<ComboEvent>(gridEvent);
  combo->GetChangeEvent() += std::make_pair(copy.get(), &ComboEvent::operator());
  combo->Create(kComboStyle, id);
  return combo;
}

void mteStructuralMaterialGrid::SetupGrid() {
  mteMaterialFamilyGrid::SetupGrid();
  // Makes a repeated call harmless. Without it four more combos would be created, and replacing
  // the event copies would leave the earlier combos bound to freed objects.
  if (m_pStockTypeCombo) return;
  m_pStockTypeCombo = CreateCombo(kStockTypeCmbId, StockTypeComboChanged, m_stockTypeCopy);
  m_pStandardCombo = CreateCombo(kStandardCmbId, StandardComboChanged, m_standardCopy);
  m_pProfileCombo = CreateCombo(kProfileCmbId, ProfileComboChanged, m_profileCopy);
  m_pSizeCombo = CreateCombo(kProfileSizeCmbId, SizeComboChanged, m_sizeCopy);
  RegisterControl(kStockTypeCmbId, m_pStockTypeCombo, FALSE, TRUE);
  RegisterControl(kStandardCmbId, m_pStandardCombo, FALSE, TRUE);
  RegisterControl(kProfileCmbId, m_pProfileCombo, FALSE, TRUE);
  RegisterControl(kProfileSizeCmbId, m_pSizeCombo, FALSE, TRUE);
}

void mteStructuralMaterialGrid::ResetContents() {
  // The combos are hidden only once all six exist, which is not so before SetupGrid; the rows are
  // cleared in either case.
  if (m_pGeneralCombo && m_pSpecificCombo && m_pStockTypeCombo && m_pStandardCombo && m_pProfileCombo && m_pSizeCombo) {
    // The casts give the two inherited pointers the same type as the other four, as a braced list
    // in a range-for needs one element type.
    for (mteGridCmb* combo : {static_cast<mteGridCmb*>(m_pGeneralCombo), static_cast<mteGridCmb*>(m_pSpecificCombo),
                              m_pStockTypeCombo, m_pStandardCombo, m_pProfileCombo, m_pSizeCombo})
      combo->Hide();
  }
  ClearRows();
}

// Each column other than 4 and 5 yields the size combo, so callers must pass 4, 5 or 6. The result
// is null until SetupGrid has run.
mteGridCmb* mteStructuralMaterialGrid::BarCombo(ROWCOL column) const {
  return column == 4 ? m_pStandardCombo : column == 5 ? m_pProfileCombo : m_pSizeCombo;
}

// --- Cell writers ---

void mteStructuralMaterialGrid::SetComboCell(ROWCOL row, ROWCOL column, WORD control, const CString& text) {
  CGXStyle style;
  // The value is set even when the text is empty, so passing CString() blanks the cell.
  // SetControlCell leaves the value out of its style for the opposite effect.
  style.SetControl(control).SetInterior(kMaterialComboInterior).SetTextColor(kBlack).SetValue(text);
  SetTextCellLook(style);
  WriteCellStyle(row, column, style);
}

void mteStructuralMaterialGrid::SetControlCell(ROWCOL row, ROWCOL column, WORD control) {
  CGXStyle style;
  style.SetControl(control).SetInterior(kMaterialComboInterior).SetTextColor(kBlack);
  SetTextCellLook(style);
  WriteCellStyle(row, column, style);
}

// Bit 0x10 once named column 4 like 0x20, so the size column kept a filter's grey text.
void mteStructuralMaterialGrid::ResetCellTextColors(int bits, ROWCOL row) {
  // These bits are not the filter bits of ResetEntryRowForFilters: 0x20 means column 4 here but
  // the stock type in column 7 there. For example, bits 0x60 blacken the text of columns 5 and 4.
  const struct {
    int bit;
    ROWCOL column;
  } columns[] = {{0x40, 5}, {0x20, 4}, {0x10, 6}, {0x02, 1}, {0x04, 2}, {0x08, 7}};
  for (const auto& c : columns)
    if (bits & c.bit) ResetCellTextColor(row, c.column);
}

void mteStructuralMaterialGrid::SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals,
                                                     COLORREF color) {
  // A highlighted row gets its normal colours back before the number is written. The order
  // matters: the base call sets this cell's own colour, which a later reset of the row could paint
  // over.
  if (GetCellInterior(row, column) == kHighlightInterior) ResetRowColors(row);
  mteMaterialFamilyGrid::SetNumberCellColored(row, column, text, decimals, color);
}

// One rule for a single row and for all rows: the look a data row is filled with (the user name and the
// two numbers white, the combo and static cells grey). ResetRowColors once painted columns 8 and 10 the
// other way round.
COLORREF mteStructuralMaterialGrid::GetRestoredInterior(ROWCOL column) const {
  return column == 3 || column == 8 || column == 9 ? kWhite : kMaterialComboInterior;
}

// --- The entry row ---

void mteStructuralMaterialGrid::AppendEntryRow() {
  // Read before the new row goes in, because FinishEntryRow is given the old row count and not the
  // number of the new row.
  const ROWCOL n = GetRowCount();
  const ROWCOL row = InsertEntryRowHead();
  SetControlCell(row, 7, kStockTypeCmbId);
  PlaceCombo(m_pStockTypeCombo, row, 7);
  // Standard, profile and size wait for the stock type: they start as read-only static cells.
  for (const BarColumn& bar : kBarColumns) {
    SetComboCell(row, bar.column, bar.control, CString());
    PlaceCombo(BarCombo(bar.column), row, bar.column);
    // Comes last for the cell, since SetComboCell would put the combo control back over the static
    // one.
    MakeCellStatic(row, bar.column);
  }
  SetStaticCell(row, 10, CString());
  SetCurrentCell(row, 3, kCurrentCellFlags);
  FinishEntryRow(n);
}

void mteStructuralMaterialGrid::ResetEntryRow() {
  const ROWCOL n = ResetEntryRowHead();
  if (n == 0) return;
  // Clearing needs the read-only lock lifted. The lock is put back only if it was on, so the grid
  // leaves with the state it came with; the loop below does the same around its own clearing.
  const BOOL wasLocked = UnlockReadOnly();
  ClearCells(CGXRange(n, 7), TRUE);
  if (wasLocked) LockReadOnly();
  SetControlCell(n, 7, kStockTypeCmbId);
  if (m_pStockTypeCombo) m_pStockTypeCombo->Init(n, 7);
  for (const BarColumn& bar : kBarColumns) {
    const BOOL locked = UnlockReadOnly();
    ClearCells(CGXRange(n, bar.column), TRUE);
    if (locked) LockReadOnly();
    SetComboCell(n, bar.column, bar.control, CString());
    if (mteGridCmb* combo = BarCombo(bar.column)) combo->Init(n, bar.column);
  }
  SetNumberCellColored(n, 8, CString(), 4, kWhite);
  SetNumberCell4(n, 9, CString());
  SetStaticCell(n, 10, CString());
  // A reset row starts at column 1, while a newly appended one starts at column 3.
  SetCurrentCell(n, 1, kCurrentCellFlags);
  // Repaints the data row above the entry row. With n at 1 the row above would be header row 0,
  // hence the test.
  if (n > 1) RedrawRowCol(n - 1, 1, n - 1, 10);
  EntryRowAdded();
  RelayoutParent();
}

// --- Filters ---

void mteStructuralMaterialGrid::ResetEntryRowForFilters(int bits) {
  mteMaterialFamilyGrid::ResetEntryRowForFilters(bits);
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  if ((bits & 0x20) && m_pStockTypeCombo) {
    m_pStockTypeCombo->Init(n, 7);
    SetControlCell(n, 7, kStockTypeCmbId);
    m_pStockTypeCombo->NotifySelectionChanged();
    // Writes the control id once more after the notification, so the cell ends as a combo cell
    // whatever the handlers did to it. The bar columns below follow the same order.
    mteGridBase::SetCellControl(n, 7, kStockTypeCmbId);
  }
  // Matched by index with kBarColumns: 0x10 is column 4, 0x08 column 5 and 0x04 column 6. Bits
  // 0x18 therefore reset standard and profile and leave the size alone.
  const int barBits[] = {0x10, 0x08, 0x04};
  for (size_t i = 0; i < 3; ++i) {
    const BarColumn& bar = kBarColumns[i];
    mteGridCmb* combo = BarCombo(bar.column);
    if (!(bits & barBits[i]) || !combo) continue;
    combo->Init(n, bar.column);
    SetComboCell(n, bar.column, bar.control, CString());
    combo->NotifySelectionChanged();
    mteGridBase::SetCellControl(n, bar.column, bar.control);
  }
}

void mteStructuralMaterialGrid::ApplyFilterChoice(int kind, const CString& text) {
  // For 4 to 7 the filter kind is also the column number, which the cast below relies on; other
  // kinds belong to the base class.
  if (kind < 4 || kind > 7) {
    mteMaterialFamilyGrid::ApplyFilterChoice(kind, text);
    return;
  }
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  const ROWCOL column = static_cast<ROWCOL>(kind);
  CGXStyle style;
  style.SetValue(text);
  // A chosen filter text shows in italic hint colour. An empty text sets just the value and leaves
  // font and colour as they are.
  if (!text.IsEmpty()) style.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
  WriteCellStyle(n, column, style);
  MakeCellStatic(n, column);
  const CString withoutLength = mvuLoadString(m_languageModule, kTextStockTypeWithoutLength);
  // The emptiness test matters when the resource string cannot be loaded: two empty strings
  // compare equal, and clearing the stock type filter would then lock the length cell.
  if (kind == 7 && !withoutLength.IsEmpty() && text.CompareNoCase(withoutLength.GetString()) == 0)
    MakeCellReadOnly(n, 8);
}

}  // namespace Weldment
