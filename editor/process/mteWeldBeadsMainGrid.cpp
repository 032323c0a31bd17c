// The weld-bead cost table: columns, key combos, the entry row and row colours.
#include "mteWeldBeadsMainGrid.h"

#include <bit>

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteStoredNumberText.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
// The three values are string resource ids for mvuLoadString, not control ids; SetupGrid loads
// them as the combos' key texts, and AppendEntryRow loads the class one again.
constexpr UINT kWeldBeadClassKey = 32960;
constexpr UINT kWeldBeadMaterialKey = 32961;
constexpr UINT kWeldBeadMethodKey = 32962;
}  // namespace

mteWeldBeadsMainGrid::mteWeldBeadsMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : mteFiltersGrid(languageModule, libraryModule) {
  SetRequiredColumns("011111");
}

// The subscriptions come off here because the copies are members, destroyed only after this body;
// a combo left subscribed would hold a pointer to a freed delegate. Each pair must name the same
// copy and operator that SetupGrid added. The combos are still null if SetupGrid did not run,
// hence the tests.
mteWeldBeadsMainGrid::~mteWeldBeadsMainGrid() {
  if (m_pClassCombo) m_pClassCombo->ListOpening -= std::make_pair(m_classCopy.get(), &ComboEvent::operator());
  if (m_pMaterialCombo) m_pMaterialCombo->ListOpening -= std::make_pair(m_materialCopy.get(), &ComboEvent::operator());
  if (m_pWeldMethodCombo)
    m_pWeldMethodCombo->GetChangeEvent() -= std::make_pair(m_weldMethodCopy.get(), &ComboEvent::operator());
  GeneralComboChanged.Clear();
  SpecificComboChanged.Clear();
  WeldMethodComboChanged.Clear();
  EntryRowAdded.Clear();
  RowRemoving.Clear();
}

void mteWeldBeadsMainGrid::ApplyGridSettings() {
  mteFiltersGrid::ApplyGridSettings();
  SetColCount(5);
  SetRowCount(0);
  auto text = [this](UINT id) { return mvuLoadString(m_languageModule, id); };
  SetGreyCellText(0, 1, text(32963));
  SetGreyCellText(0, 2, text(32964));
  SetGreyCellText(0, 3, text(32965));
  SetGreyCellText(0, 4, AppendUnitSuffix(text(32966), 0));
  SetGreyCellText(0, 5, AppendCostRateSuffix(text(32967), 0));
  mteFiltersGrid::ApplyGridSettings();
}

void mteWeldBeadsMainGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  // The class combo is the first one made and stands for all three, so a second call neither
  // creates the controls again nor subscribes twice.
  if (m_pClassCombo) return;
  m_pClassCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_libraryModule);
  // The combo calls the heap copy, not the public event itself, so the copy has to stay at this
  // address until the destructor unhooks it.
  m_classCopy = std::make_unique<ComboEvent>(GeneralComboChanged);
  m_pClassCombo->ListOpening += std::make_pair(m_classCopy.get(), &ComboEvent::operator());
  m_pClassCombo->Create(mteComboCellStyle, mteMaterialGeneralCmbId);
  m_pClassCombo->SetKeyText(mvuLoadString(m_languageModule, kWeldBeadClassKey));
  RegisterControl(mteMaterialGeneralCmbId, m_pClassCombo, FALSE, TRUE);

  m_pMaterialCombo = new mteMaterialSpecificGridCmb(this, m_languageModule, m_libraryModule);
  m_materialCopy = std::make_unique<ComboEvent>(SpecificComboChanged);
  m_pMaterialCombo->ListOpening += std::make_pair(m_materialCopy.get(), &ComboEvent::operator());
  m_pMaterialCombo->Create(mteComboCellStyle, mteMaterialSpecificCmbId);
  m_pMaterialCombo->SetKeyText(mvuLoadString(m_languageModule, kWeldBeadMaterialKey));
  RegisterControl(mteMaterialSpecificCmbId, m_pMaterialCombo, FALSE, TRUE);

  m_pWeldMethodCombo = new mteGridCmb(this, m_languageModule, m_libraryModule, 0);
  m_weldMethodCopy = std::make_unique<ComboEvent>(WeldMethodComboChanged);
  // Unlike the other two combos, which are heard when their list opens, this one is heard through
  // its change event. Despite the similar event names, the page gets the class and material calls
  // before a choice is made.
  m_pWeldMethodCombo->GetChangeEvent() += std::make_pair(m_weldMethodCopy.get(), &ComboEvent::operator());
  m_pWeldMethodCombo->Create(mteComboCellStyle, mteWeldBeadsMethodsCmbId);
  m_pWeldMethodCombo->SetKeyText(mvuLoadString(m_languageModule, kWeldBeadMethodKey));
  RegisterControl(mteWeldBeadsMethodsCmbId, m_pWeldMethodCombo, FALSE, TRUE);
  m_pComboControl2 = m_pMaterialCombo;
  m_pComboControl3 = m_pWeldMethodCombo;
}

void mteWeldBeadsMainGrid::ResetContents() {
  // The combos are hidden only when all three exist, which is not so before SetupGrid; the rows
  // are cleared in either case.
  if (m_pClassCombo && m_pMaterialCombo && m_pWeldMethodCombo) {
    processgrid::HideCombo(m_pClassCombo);
    processgrid::HideCombo(m_pMaterialCombo);
    processgrid::HideCombo(m_pWeldMethodCombo);
  }
  ClearRows();
}

int mteWeldBeadsMainGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 4:
    case 5: return 4;
    default: return 3;
  }
}

void mteWeldBeadsMainGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

void mteWeldBeadsMainGrid::AddWeldBeadRow(const CString& classText, const CString& material,
                                          const CString& weldMethod, double size, double cost, WORD idAttribute,
                                          int32_t id) {
  // The temporary writer does the whole job in one statement: its constructor inserts the row, Add
  // fills it, and its destructor at the semicolon sets the height.
  StoredRowWriter(*this, idAttribute, 1).Add(classText, material, weldMethod, size, cost, id);
}

// m_end is one past the last inserted row: with 3 rows present and a count of 2, m_first is 4,
// m_end is 6, and rows 4 and 5 are inserted. These positions are fixed here, so no other code may
// insert or remove rows above them while the writer lives.
mteWeldBeadsMainGrid::StoredRowWriter::StoredRowWriter(mteWeldBeadsMainGrid& grid, WORD idAttribute, ROWCOL count)
    : m_grid(grid), m_first(grid.GetRowCount() + 1), m_next(m_first), m_end(m_first + count) {
  if (count != 0) m_grid.InsertRows(m_first, count);
  // Grey as the page's editability walk leaves a stored row's combos, so that the walk finds them done.
  const WORD controls[] = {mteMaterialGeneralCmbId, mteMaterialSpecificCmbId, mteWeldBeadsMethodsCmbId};
  for (int i = 0; i < 3; ++i) processgrid::ComboCellLook(m_combos[i], controls[i], false, kGreyInterior);
  mteGridBase::ShownNumberLook(m_shownNumber, kWhite);
  // With idAttribute 0 no id object is made, and the id later given to Add is ignored.
  if (idAttribute != 0) {
    // The style owns the id; each row's number cell keeps a clone.
    m_rowId = new mteGridIdDBAttribute(0);
    m_number.SetUserAttributePtr(idAttribute, m_rowId);
  }
}

// With 5 rows reserved from row 4 and 3 written, m_next is 7: rows 7 and 8 are removed and rows 4
// to 6 get their height in one call. If nothing was written, m_next equals m_first and the height
// call is skipped, as its range would end before it starts.
mteWeldBeadsMainGrid::StoredRowWriter::~StoredRowWriter() {
  // Rows inserted and never written go again; they hold no record to announce.
  if (m_next < m_end) m_grid.CGXGridCore::RemoveRows(m_next, m_end - 1);
  if (m_next > m_first) m_grid.SetRowHeight(m_first, m_next - 1, mvcScaleX(kProcessRowHeight));
}

void mteWeldBeadsMainGrid::StoredRowWriter::Add(const CString& classText, const CString& material,
                                                const CString& weldMethod, double size, double cost, int32_t id) {
  // More beads than the announced count are allowed; each extra one inserts its own row, which
  // also makes a count of 0 usable.
  if (m_next == m_end) {
    m_grid.InsertRows(m_end, 1);
    ++m_end;
  }
  const ROWCOL row = m_next++;
  m_number.SetValue(static_cast<int>(row));
  // The id has to be set before the cell is written, because the cell's clone is taken then; a
  // later SetId would reach only the following rows.
  if (m_rowId) m_rowId->SetId(id);
  m_grid.WriteCellStyle(row, 0, m_number);
  const CString* texts[] = {&classText, &material, &weldMethod};
  for (int i = 0; i < 3; ++i) {
    m_combos[i].SetValue(*texts[i]);
    m_grid.WriteCellStyle(row, static_cast<ROWCOL>(i + 1), m_combos[i]);
  }
  m_shownNumber.SetValue(ShownText(size));
  m_grid.WriteCellStyle(row, 4, m_shownNumber);
  m_shownNumber.SetValue(ShownText(cost));
  m_grid.WriteCellStyle(row, 5, m_shownNumber);
}

// The key is the number's bit pattern, so a NaN finds its own entry again, which comparing doubles
// would not allow, while 0.0 and -0.0 get separate entries. The returned reference lasts only
// until a later call clears the map, so Add uses each text before asking for the next.
const CString& mteWeldBeadsMainGrid::StoredRowWriter::ShownText(double value) {
  // Bounded: a table of ever new numbers makes each text as it comes once the memory is full.
  constexpr size_t kKeptTexts = 4096;
  const auto bits = std::bit_cast<uint64_t>(value);
  if (const auto found = m_shownTexts.find(bits); found != m_shownTexts.end()) return found->second;
  CString text = mteStoredNumberText(value, m_grid.GetDecimalSeparator(), 4);
  // Clearing comes before the insertion, so the text being returned survives and the map holds at
  // most 4096 entries.
  if (m_shownTexts.size() >= kKeptTexts) m_shownTexts.clear();
  return m_shownTexts.emplace(bits, std::move(text)).first->second;
}

// Each cell is written before its combo is initialised on it, and a combo without a window is
// passed over. EntryRowAdded is raised once all cells and the height are set, so its handlers meet
// a finished row.
void mteWeldBeadsMainGrid::AppendEntryRow() {
  const ROWCOL n = GetRowCount();
  const ROWCOL row = n + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  SetCellItemData(row, 0, nullptr);
  processgrid::WriteComboCell(*this, row, 1, mteMaterialGeneralCmbId, CString(), false);
  if (m_pClassCombo && m_pClassCombo->m_hWnd) {
    m_pClassCombo->Init(row, 1);
    m_pClassCombo->NotifySelectionChanged();
    m_pClassCombo->SetKeyText(mvuLoadString(m_languageModule, kWeldBeadClassKey));
  }
  processgrid::WriteComboCell(*this, row, 2, mteMaterialSpecificCmbId, CString(), false);
  if (m_pMaterialCombo && m_pMaterialCombo->m_hWnd) m_pMaterialCombo->Init(row, 2);
  processgrid::WriteComboCell(*this, row, 3, mteWeldBeadsMethodsCmbId, CString(), false);
  if (m_pWeldMethodCombo && m_pWeldMethodCombo->m_hWnd) {
    m_pWeldMethodCombo->Init(row, 3);
    m_pWeldMethodCombo->NotifySelectionChanged();
  }
  SetNumberCellColored(row, 4, CString(), 4, kWhite);
  SetNumberCellColored(row, 5, CString(), 4, kWhite);
  if (n != 0) RedrawRowCol(row, 1, row, 5);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  EntryRowAdded();
  RelayoutParent();
}

void mteWeldBeadsMainGrid::WriteClassKeyCell(ROWCOL row) {
  processgrid::WriteComboCell(*this, row, 1, mteMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), true);
  if (m_pClassCombo && m_pClassCombo->m_hWnd) m_pClassCombo->Init(row, 1);
}

// The last row is taken to be the entry row, so this must not run while a stored row is last. Size
// and cost in columns 4 and 5 keep what was typed.
void mteWeldBeadsMainGrid::ResetWeldBeadEntryRow() {
  const ROWCOL row = GetRowCount();
  if (row == 0) return;
  SetRowNumber(row);
  SetCellItemData(row, 0, nullptr);
  WriteClassKeyCell(row);
  processgrid::WriteComboCell(*this, row, 2, mteMaterialSpecificCmbId, CString(), false);
  processgrid::WriteComboCell(*this, row, 3, mteWeldBeadsMethodsCmbId, CString(), false);
}

// The bits combine: 3 resets material and weld method and leaves the class alone. Row number and
// item data stay as they are, unlike in ResetWeldBeadEntryRow.
void mteWeldBeadsMainGrid::ResetWeldBeadEntryCells(int mask) {
  const ROWCOL row = GetRowCount();
  if (row == 0) return;
  if (mask & 4) WriteClassKeyCell(row);
  if (mask & 2) processgrid::WriteComboCell(*this, row, 2, mteMaterialSpecificCmbId, CString(), false);
  if (mask & 1) processgrid::WriteComboCell(*this, row, 3, mteWeldBeadsMethodsCmbId, CString(), false);
}

void mteWeldBeadsMainGrid::RefillMaterialCombo(ROWCOL row) {
  if (!m_pMaterialCombo || !m_pMaterialCombo->m_hWnd) return;
  m_pMaterialCombo->Init(row, 2);
  m_pMaterialCombo->NotifySelectionChanged();
}

void mteWeldBeadsMainGrid::MarkCostCell(ROWCOL row) {
  WriteCellStyle(row, 5, CGXStyle().SetInterior(kProcessGreenInterior));
}

void mteWeldBeadsMainGrid::HighlightRow(ROWCOL row) {
  for (ROWCOL column = 1; column <= 5; ++column) WriteCellStyle(row, column, CGXStyle().SetInterior(kHighlightInterior));
}

// The white also replaces the green that MarkCostCell puts on column 5.
void mteWeldBeadsMainGrid::RestoreRowColors(ROWCOL row) {
  for (ROWCOL column = 1; column <= GetColCount(); ++column) WriteCellStyle(row, column, CGXStyle().SetInterior(kWhite));
}

// The last row, the entry row, is left out: with 4 rows, rows 1 to 3 turn white, and with one row
// there is nothing to do. Read-only is lifted for the write and put back only if it was on; the
// final redraw shows what the update lock held back.
void mteWeldBeadsMainGrid::RestoreAllRowColors() {
  const ROWCOL rows = GetRowCount();
  if (rows <= 1) return;
  const BOOL wasLocked = UnlockReadOnly();
  const BOOL previous = LockUpdate(TRUE);
  SetStyleRange(CGXRange(1, 0, rows - 1, 5), CGXStyle().SetInterior(kWhite));
  LockUpdate(previous);
  if (wasLocked) LockReadOnly();
  Redraw();
}

// The selected rows need not be adjacent, so firstRow and count do not describe a range; use rows
// for that. With no selection firstRow is 0, the header row, and the result is FALSE.
BOOL mteWeldBeadsMainGrid::GetSelectedRowNumbers(ROWCOL& firstRow, ROWCOL& count, CRowColArray& rows) const {
  rows.clear();
  GetRowsWithSelectedCells(rows);
  firstRow = rows.empty() ? 0 : rows.front();
  count = static_cast<ROWCOL>(rows.size());
  return !rows.empty();
}

}  // namespace Weldment
