// The machine main grids: columns, headers, combo cells, rows, entry row, clipboard offers and command
// routing of the drill, mill and end-cut grids.
#include "machining/mteMachineMainGrids.h"

#include <algorithm>

#include "controls/mteGridEdit.h"
#include "grid/CGXFont.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "machining/mteOperationRowEditing.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "sheetmetal/mteGridComboDropDown.h"
#include "ui/ctl/CMenu.h"

namespace Weldment {

namespace {

// These ids name string resources of the language module and reach the screen through Text(),
// which loads each one once per grid. The header ids go into row 0, the three key ids become the
// hint texts of the class, machine and material combos.
constexpr UINT kMainGridClassHeader = 4018;
constexpr UINT kMainGridUserNameHeader = 4046;
constexpr UINT kMainGridMaterialHeader = 4044;
constexpr UINT kTextMachineHeader = 4145;
constexpr UINT kTextToolTypeHeader = 4146;
constexpr UINT kTextFinishHeader = 4147;
constexpr UINT kTextDHeader = 4148;
constexpr UINT kTextFrHeader = 4149;
constexpr UINT kTextSHeader = 4150;
constexpr UINT kTextDepthHeader = 4151;
constexpr UINT kTextRHeader = 4152;
constexpr UINT kTextRatioHeader = 33067;
constexpr UINT kTextHHeader = 4365;
constexpr UINT kTextCommentsHeader = 32898;
constexpr UINT kTextSpeedHeader = 32988;
constexpr UINT kTextSpeedMetricHeader = 32989;
constexpr UINT kTextClassKey = 4171;
constexpr UINT kTextMachineKey = 4173;
constexpr UINT kTextMaterialKey = 4174;
// Quantity kinds of the unit system.
constexpr int kKindLength = 0;
// One kind gives a plain unit suffix, a pair gives a rate suffix: the Fr headers combine
// kKindLength with kKindRevolution, the S headers a length kind with kKindTime.
constexpr int kKindRevolution = 8;
constexpr int kKindTime = 9;
constexpr int kKindLongLength = 14;
constexpr int kKindRatio = 31;

// Field order is total, keys, first number, last number, comments, modes. The rest of the code
// relies on firstNumber being keyColumns + 1 and, where there are comments, on columnTotal being
// lastNumber + 1. The mill, for instance, has keys in 1 to 5, numbers in 6 to 11 and comments in
// 12. Changing one value means changing its neighbours and the fixed column numbers in the header
// and colour methods.
constexpr mteMachineMainGridLayout kDrillLayout{8, 4, 5, 7, true, true};
constexpr mteMachineMainGridLayout kMillLayout{12, 5, 6, 11, true, true};
constexpr mteMachineMainGridLayout kTurnLayout{11, 5, 6, 10, true, true};
constexpr mteMachineMainGridLayout kEndCutLayout{4, 3, 4, 4, false, false};

}  // namespace

mteMachineMainGrid::mteMachineMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs, int modify,
                                       const mteMachineMainGridLayout& layout)
    : mteFiltersGrid(hLanguageResources, hImageResources),
      m_layout(layout),
      m_copyAs(copyAs),
      m_modify(modify),
      m_hImageResources(hImageResources) {}

// WM_DESTROY normally withdraws the handlers earlier, and this second call then finds nothing left
// to remove and leaves the combos alone. It is still needed when the window outlives this
// destructor, because a base destructor no longer dispatches to this class's WindowProc.
mteMachineMainGrid::~mteMachineMainGrid() { WithdrawForwarding(); }

// Loads the string on first use and answers later calls from m_texts. Callers may keep the
// returned reference while they ask for other ids, since adding to a std::map does not move the
// strings it already holds.
const CString& mteMachineMainGrid::Text(UINT id) const {
  auto found = m_texts.find(id);
  if (found == m_texts.end()) found = m_texts.emplace(id, mvuLoadString(m_languageModule, id)).first;
  return found->second;
}

// The comments column is not a number column, and in the key dialogs no column is, so paste checks
// built on this refuse everything there.
bool mteMachineMainGrid::IsNumberColumn(ROWCOL column) const {
  return !ShowsKeysOnly() && column >= m_layout.firstNumber && column <= m_layout.lastNumber;
}

// The place in m_keyCombos is the column minus one, so column 4 reads entry 3. The lower bound has
// to be tested before the subtraction. Until SetupGrid has filled the list, the answer is 0 for
// every column.
WORD mteMachineMainGrid::KeyControl(ROWCOL column) const {
  return column >= 1 && column <= m_keyCombos.size() ? m_keyCombos[column - 1].first : 0;
}

mteGridCmb* mteMachineMainGrid::ComboOfColumn(ROWCOL column) const {
  return column >= 1 && column <= m_keyCombos.size() ? m_keyCombos[column - 1].second : nullptr;
}

// --- Set-up ---

mteGridCmb* mteMachineMainGrid::MakeListCombo(WORD id, UINT keyText, ComboEvent& event) {
  auto* combo = new mteGridCmb(this, m_languageModule, m_hImageResources, 1);
  // A keyText of 0 leaves the combo without a hint text, as the tool-type and surface-finish
  // combos are made.
  if (keyText) combo->SetKeyText(Text(keyText));
  // A copy of the handlers subscribed so far: later subscribers of the grid's event are not called.
  auto forward = std::make_unique<ComboEvent>(event);
  // The combo is given the address of the forwarding delegate, so that object must stay where it
  // is for as long as it is subscribed. Moving the unique_ptr into m_listForwards below changes
  // its owner but not its address.
  combo->GetChangeEvent() += std::make_pair(forward.get(), &ComboEvent::operator());
  m_listForwards.emplace_back(combo, std::move(forward));
  combo->Create(materialgrid::kComboStyle, id);
  RegisterControl(id, combo, FALSE, TRUE);
  return combo;
}

void mteMachineMainGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  // The class combo doubles as the mark that set-up has run. A second call returns here, so
  // controls are not registered twice and m_keyCombos does not grow past the key columns.
  if (m_pClassCombo) return;
  m_pClassCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_hImageResources);
  m_classForward = std::make_unique<ComboEvent>(ClassListNeeded);
  m_pClassCombo->ListOpening += std::make_pair(m_classForward.get(), &ComboEvent::operator());
  m_pClassCombo->Create(materialgrid::kComboStyle, mteMaterialGeneralCmbId);
  m_pClassCombo->SetKeyText(Text(kTextClassKey));
  RegisterControl(mteMaterialGeneralCmbId, m_pClassCombo, FALSE, TRUE);
  // The order in which m_keyCombos is filled decides the columns: class 1, material 2, machine 3,
  // then whatever CreateExtraCombos adds. KeyControl and ComboOfColumn look up by position alone,
  // so inserting a combo in between shifts all later columns.
  m_keyCombos.emplace_back(mteMaterialGeneralCmbId, m_pClassCombo);

  // The end cut registers its material combo as 111; the window is the user-name combo's in every grid.
  const WORD materialControl = m_layout.hasModes ? mteMaterialUserNameCmbId : mteMaterialSpecificCmbId;
  m_pMaterialCombo = new mteMaterialUserNameGridCmb(this, m_languageModule, m_hImageResources);
  m_pMaterialCombo->SetSource(m_pClassCombo);
  m_materialForward = std::make_unique<PairEvent>(MaterialListNeeded);
  m_pMaterialCombo->ListOpening += std::make_pair(m_materialForward.get(), &PairEvent::operator());
  m_pMaterialCombo->Create(materialgrid::kComboStyle, mteMaterialUserNameCmbId);
  m_pMaterialCombo->SetKeyText(Text(kTextMaterialKey));
  // Cells must name the id registered here, not the id the window was created with. The end cut
  // has two different ones, which is why the same id also goes into m_keyCombos and cell code asks
  // KeyControl for it.
  RegisterControl(materialControl, m_pMaterialCombo, FALSE, TRUE);
  m_keyCombos.emplace_back(materialControl, m_pMaterialCombo);

  m_pMachineCombo = MakeListCombo(mteMachineOperationCmbId, kTextMachineKey, MachineListNeeded);
  // In the end-cut grid the machine combo carries the material combo as user data, since its list
  // event hands over the machine combo alone.
  if (!m_layout.hasModes) m_pMachineCombo->SetUserData(m_pMaterialCombo);
  m_keyCombos.emplace_back(mteMachineOperationCmbId, m_pMachineCombo);
  // Has to run after the machine combo is listed, so that the tool type lands in column 4 and the
  // surface finish in column 5. The end cut keeps the empty base version and ends with three key
  // combos.
  CreateExtraCombos();
  // The comments cells are edit cells (165): without the control registered they cannot be typed into.
  RegisterControl(kCtrlEdit, new mteGridEdit(this, kCtrlEdit, m_languageModule, m_hImageResources), FALSE, TRUE);
  // The numbers in these base-class members match the columns the combos serve. The fourth is set
  // by CreateExtraCombos in the grids that have a tool type.
  m_pComboControl2 = m_pMaterialCombo;
  m_pComboControl3 = m_pMachineCombo;
}

// Each handler is removed with the same address and method pair it was added with, and only then
// are the forwarding delegates destroyed. The other order would leave the combos holding addresses
// of deleted objects. The null checks and the emptied list make a repeated call do nothing.
void mteMachineMainGrid::WithdrawForwarding() {
  if (m_pClassCombo && m_classForward)
    m_pClassCombo->ListOpening -= std::make_pair(m_classForward.get(), &ComboEvent::operator());
  if (m_pMaterialCombo && m_materialForward)
    m_pMaterialCombo->ListOpening -= std::make_pair(m_materialForward.get(), &PairEvent::operator());
  for (auto& [combo, forward] : m_listForwards)
    combo->GetChangeEvent() -= std::make_pair(forward.get(), &ComboEvent::operator());
  m_classForward.reset();
  m_materialForward.reset();
  m_listForwards.clear();
}

// The handlers are withdrawn before the base class sees the message, so nothing the base does
// while the window is torn down can reach them through a combo.
LRESULT mteMachineMainGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The combos go with the window: they must not reach the page's handlers any more.
  if (message == WM_DESTROY) WithdrawForwarding();
  return mteFiltersGrid::WindowProc(message, wParam, lParam);
}

void mteMachineMainGrid::ApplyGridSettings() {
  // The emptied grid is drawn once, when next painted: the column count would otherwise draw the whole
  // window at once, still holding every row of the last load.
  const BOOL locked = LockUpdate(TRUE);
  mteFiltersGrid::ApplyGridSettings();
  SetColCount(ShownColumnCount());
  // Leaves just the rows above the first data row: if data began at row 2, the count would become
  // 1. The entry row goes too and has to be added again with AppendEntryRow.
  SetRowCount(GetFirstDataRow() - 1);
  WriteHeaders();
  // Puts back the lock state found on entry instead of simply unlocking, so a caller that had
  // already locked the grid keeps its lock.
  LockUpdate(locked);
  Redraw();
}

void mteMachineMainGrid::WriteHeaders() {
  SetGreyCellText(0, 1, Text(kMainGridClassHeader));
  SetGreyCellText(0, 2, Text(m_layout.hasModes ? kMainGridUserNameHeader : kMainGridMaterialHeader));
  SetGreyCellText(0, 3, Text(kTextMachineHeader));
  // The key count selects the headers: the end cut with three keys gets neither of these two, the
  // drill with four gets the tool type, mill and turn with five get both.
  if (m_layout.keyColumns >= 4) SetGreyCellText(0, 4, Text(kTextToolTypeHeader));
  if (m_layout.keyColumns >= 5) SetGreyCellText(0, 5, Text(kTextFinishHeader));
  // In the key dialogs the grid has been cut down to its key columns, so the number and comments
  // headers would have no column to go into.
  if (ShowsKeysOnly()) return;
  WriteNumberHeaders();
  if (m_layout.hasComments) SetGreyCellText(0, m_layout.columnTotal, Text(kTextCommentsHeader));
}

// The combos are hidden while their cells still exist, and the rows are cleared afterwards. Before
// SetupGrid the list is empty and only the clearing happens.
void mteMachineMainGrid::ResetContents() {
  for (auto& [control, combo] : m_keyCombos) combo->Hide();
  ClearRows();
}

// Returns the base grid's code for the column. Traced for the mill: column 0 gives 1, columns 1 to
// 5 give 3, 6 to 10 give 11, and 11 and 12 give 0. For the end cut, 1 to 3 give 8 and 4 gives 4.
// Columns beyond those shown in the current mode give 0.
int mteMachineMainGrid::GetColumnKind(ROWCOL column) {
  if (column == 0) return 1;
  if (column > ShownColumnCount()) return 0;
  if (!m_layout.hasModes) return column <= m_layout.keyColumns ? 8 : 4;
  if (column <= m_layout.keyColumns) return 3;
  // A total of 12 singles out the mill, whose last number column is treated like its comments
  // column instead of like the other numbers.
  if (column == 11 && m_layout.columnTotal == 12) return 0;
  return column <= m_layout.lastNumber ? 11 : 0;
}

// --- Rows ---

ROWCOL mteMachineMainGrid::InsertNumberedRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  return row;
}

void mteMachineMainGrid::AppendEntryRow() {
  // The entry row goes below the last row and moves none of the others: only its own place is drawn.
  // Inserting it and setting its height would each draw the whole grid again, at every committed row.
  const ROWCOL topRow = GetTopRow(), leftCol = GetLeftCol();
  const BOOL locked = LockUpdate(TRUE);
  const ROWCOL row = InsertNumberedRow();
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
  LockUpdate(locked);
  // When the caller already holds the lock, drawing is left to the caller. Otherwise the
  // scrollbars are brought up to date first, because that may scroll the grid. The new row alone
  // is drawn only if the top row and left column stayed put; a scrolled view needs a full redraw.
  if (!locked) {
    UpdateScrollbars();
    if (GetTopRow() == topRow && GetLeftCol() == leftCol) RedrawRowCol(row, 0, row, GetColCount());
    else Redraw();
  }
  SetCellItemData(row, 0, nullptr);
  // The class cell starts with the combo's hint text and the TRUE flag, the other key cells start
  // empty with FALSE. The same flag marks the multiple-values text in WriteKeyCells: a text that
  // stands in for a choice and is not one itself.
  SetControlCell(row, 1, mteMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), TRUE);
  if (m_pClassCombo) {
    // Init ties the combo to the new row's class cell, then the notification makes it ask for its
    // list. The binding comes first so that a handler finds the combo on the right cell.
    m_pClassCombo->Init(row, 1);
    m_pClassCombo->NotifySelectionChanged();
  }
  for (ROWCOL col = 2; col <= m_layout.keyColumns; ++col) SetControlCell(row, col, KeyControl(col), CString(), FALSE);
  // The end cut alone gets its empty number cell here. For the other grids the number and comments
  // cells of the entry row are not written by this method.
  if (!m_layout.hasModes) SetNumberCell(row, m_layout.firstNumber, CString(), 4);
  // Raised only after the row has its number, height and key cells, so a handler can take the last
  // row as a complete entry row and write further into it.
  EntryRowAdded();
  RelayoutParent();
}

// Writes one cell per text, starting at column 1, so the keys must come in column order. The
// multiple-values text turns into a static cell only when asked for; otherwise it is written to a
// combo cell like any other text.
void mteMachineMainGrid::WriteKeyCells(ROWCOL row, const std::vector<CString>& keys, bool staticMultiple) {
  const CString& multiple = Text(kTextMultipleValues);
  for (ROWCOL col = 1; col <= keys.size(); ++col) {
    const CString& text = keys[col - 1];
    // Only the exact text: one differing in case is an ordinary choice.
    if (staticMultiple && !multiple.IsEmpty() && text == multiple) SetControlCell(row, col, kCtrlStatic, text, TRUE);
    else SetControlCell(row, col, KeyControl(col), text, FALSE);
  }
}

// Works on the last row, which is the entry row by convention, and does nothing when the grid has
// no data rows. Only column 0 and the key columns are rewritten. Unlike AppendEntryRow it does not
// make the class combo ask for its list again and does not raise EntryRowAdded.
void mteMachineMainGrid::ResetEntryRow() {
  const ROWCOL row = GetRowCount();
  if (row < GetFirstDataRow()) return;
  SetRowNumber(row);
  SetCellItemData(row, 0, nullptr);
  SetControlCell(row, 1, mteMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), TRUE);
  if (m_pClassCombo) m_pClassCombo->Init(row, 1);
  for (ROWCOL col = 2; col <= m_layout.keyColumns; ++col) SetControlCell(row, col, KeyControl(col), CString(), FALSE);
}

void mteMachineMainGrid::RestoreEntryRowColumns(int mask) {
  const ROWCOL row = GetRowCount();
  if (row < GetFirstDataRow()) return;
  for (ROWCOL col = 1; col <= m_layout.keyColumns; ++col) {
    // The bit of a column depends on the number of keys, so one mask means different columns in
    // different grids. Mask 6 is 4 + 2: with the drill's four keys that is columns 2 and 3, with
    // the mill's five it is columns 3 and 4.
    const int bit = 1 << (m_layout.keyColumns - col);
    if ((mask & bit) == 0) continue;
    if (col == 1) {
      SetControlCell(row, 1, mteMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), TRUE);
      if (m_pClassCombo) m_pClassCombo->Init(row, 1);
      SetCellControl(row, 1, mteMaterialGeneralCmbId);
    } else {
      SetCellControl(row, col, KeyControl(col));
      SetControlCell(row, col, KeyControl(col), CString(), FALSE);
      // The filter preset made it read-only.
      CGXStyle editable;
      editable.SetReadOnly(FALSE);
      WriteCellStyle(row, col, editable);
    }
  }
}

// The page commits the entry row itself; leaving it only ends the row's edit here.
BOOL mteMachineMainGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  // The edited row is cleared before the base handler runs, so the base no longer finds the entry
  // row in edit and has no reason to append another. Moving between cells of the same row keeps
  // the edit going.
  if (GetEditedRow() != 0 && IsLastRow(GetEditedRow()) && row == GetEditedRow() && newRow != row) SetEditedRow(0);
  return mteFiltersGrid::OnLeftCell(row, col, newRow, newCol);
}

// --- Colours ---

void mteMachineMainGrid::PaintRow(ROWCOL row, COLORREF keys, COLORREF others) {
  // Column 0 is left out, so the row number keeps its look. The style carries an interior and
  // nothing else.
  for (ROWCOL col = 1; col <= GetColCount(); ++col) {
    CGXStyle style;
    style.SetInterior(col <= m_layout.keyColumns ? keys : others);
    WriteCellStyle(row, col, style);
  }
}

// The count is the number of selected rows and not the length of a range: a list of 3, 5, 6 gives
// firstRow 3 and count 3, although row 4 is not selected. Callers that need each row must walk the
// list. With no selection the result is false, firstRow 0 and count 0.
bool mteMachineMainGrid::SelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const {
  CRowColArray selected;
  GetRowsWithSelectedCells(selected);
  rows.assign(selected.begin(), selected.end());
  count = static_cast<ROWCOL>(rows.size());
  firstRow = rows.empty() ? 0 : rows.front();
  return !rows.empty();
}

// --- Commands ---

BOOL mteMachineMainGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The commands handled here raise CommandReceived themselves because they never get to the base
  // class, which raises it for the rest. A zero high word means a menu command; accelerators and
  // control notifications carry other values and go to the base.
  const UINT command = LOWORD(wParam);
  if (HIWORD(wParam) == 0 && m_layout.hasModes && (command == kCmdCopyRows || command == kCmdMoveRows)) {
    CommandReceived(wParam, lParam);
    // A handler of CommandReceived can turn the command down by clearing the accepted flag. The
    // flag is set again at once, otherwise the refusal would also stop the next command.
    if (!IsCommandAccepted()) {
      SetCommandAccepted(TRUE);
      return FALSE;
    }
    RouteModeCommand(wParam);
    return TRUE;
  }
  if (HIWORD(wParam) == 0 && lParam == 0 && command == kGridCmdPaste && !ShowsKeysOnly()) {
    CommandReceived(wParam, lParam);
    if (!IsCommandAccepted()) {
      SetCommandAccepted(TRUE);
      return FALSE;
    }
    // Runs ahead of the paste and writes no cells, so it can only add a message. The paste command
    // follows in either case.
    ExplainRefusedPaste();
    OnPasteCommand();
    return TRUE;
  }
  return mteFiltersGrid::OnCommand(wParam, lParam);
}

BOOL mteMachineMainGrid::LoadContextMenu(CMenu& menu) {
  if (!m_layout.hasModes) return mteFiltersGrid::LoadContextMenu(menu);
  // The scope object lives until the method returns, so LoadMenu runs while the language module is
  // selected.
  mvuResourceScope scope(m_languageModule);
  return menu.LoadMenu(kContextMenuWithCopyAs);
}

void mteMachineMainGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// --- Clipboard: the number columns only; the page writes the cells ---

BOOL mteMachineMainGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (ShowsKeysOnly() || !GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  // The last row is the entry row and cannot be copied. With data from row 2 and a row count of 5,
  // rows 2 to 4 qualify. If the entry row is the only data row, the first test stops here, before
  // a range of 2 to 1 could be formed.
  if (GetRowCount() <= GetFirstDataRow() ||
      !IsSelectionWithin(m_layout.firstNumber, GetFirstDataRow(), m_layout.lastNumber, GetRowCount() - 1))
    return FALSE;
  formats.push_back(mteClipboardFormatCSV);
  return TRUE;
}

BOOL mteMachineMainGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (ShowsKeysOnly() || !GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  // Unlike copying, pasting may include the last row, so numbers can be pasted into the entry row.
  if (!IsSelectionWithin(m_layout.firstNumber, GetFirstDataRow(), m_layout.lastNumber, GetRowCount())) return FALSE;
  formats[1] = mteClipboardFormatCSV;
  return TRUE;
}

// Only digits and the template's one separator: "1.5" under "," , a sign, an exponent, other digits, a
// word or a missing cell refuse the whole block.
BOOL mteMachineMainGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (block.IsEmpty() || !GetSelection(rows, columns) || !block.IsNumericBlock()) return FALSE;
  if (!mteOperationRowEditing::IsNumberBlock(block, m_decimalSeparator)) return FALSE;
  // Every selected column is tested, so one key or comments column in the selection refuses the
  // block. An empty list would pass all_of, which is why the selection is checked first.
  return std::all_of(columns.begin(), columns.end(), [this](ROWCOL col) { return IsNumberColumn(col); });
}

// A paste the number columns would take but whose block is refused says why; nothing is written.
void mteMachineMainGrid::ExplainRefusedPaste() {
  std::map<int, mteClipboardFormatsEnum> formats;
  // A selection outside the number columns ends here without a message, as the fault then lies in
  // the target and not in the clipboard content.
  if (!GetPasteFormats(formats)) return;
  for (const auto& [order, format] : formats) {
    mteCellArrayClipboardData block;
    if (!GetClipboard().Read(format, block) || block.IsEmpty()) continue;
    // One acceptable format is enough to stay silent, since the paste then has something to work
    // with.
    if (OnPasteCells(block, format)) return;
  }
  mteCellArrayClipboardData block;
  // The loop also ends when nothing could be read. Reading once more tells the two cases apart:
  // the message appears for a block that is there but refused, not for an empty clipboard or one
  // without cells.
  if (GetClipboard().Read(mteClipboardFormatCSV, block) && !block.IsEmpty()) ShowGridMessage(kTextPasteNotNumbers);
}

void mteMachineMainGrid::PasteBlock(const mteCellArrayClipboardData& block) { BlockPasted(block); }

void mteMachineMainGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  ValuePasted(block, format);
}

// --- Drill ---

DrillMainGrid::DrillMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs, int modify)
    : mteMachineMainGrid(hLanguageResources, hImageResources, copyAs, modify, kDrillLayout) {
  // One character per column up to the last number column, here 1 to 7. The comments column 8 has
  // none. The other grids follow the same pattern with 11, 10 and 4 characters.
  SetRequiredColumns("1111111");
}

void DrillMainGrid::CreateExtraCombos() {
  m_pToolTypeCombo = MakeListCombo(mteToolTypeCmbId, 0, ToolTypeListNeeded);
  m_keyCombos.emplace_back(mteToolTypeCmbId, m_pToolTypeCombo);
  m_pComboControl4 = m_pToolTypeCombo;
}

void DrillMainGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 5, AppendUnitSuffix(Text(kTextDHeader), kKindLength));
  SetGreyCellText(0, 6, AppendRateUnitSuffix(Text(kTextFrHeader), kKindLength, kKindRevolution));
  // The length part of the S unit changes with the number format: flag 1 takes kKindLongLength,
  // any other value kKindLength. Mill and turn do the same, and the end cut picks its metric
  // header by the same flag.
  SetGreyCellText(0, 7, AppendRateUnitSuffix(Text(kTextSHeader), GetNumberFormatFlag() == 1 ? kKindLongLength : kKindLength,
                                             kKindTime));
}

bool DrillMainGrid::RouteModeCommand(WPARAM wParam) {
  // RouteModeCommand is reached only for kCmdCopyRows and kCmdMoveRows, so everything that is not
  // the copy command means modify. A third command let through by OnCommand would land here as
  // well.
  if (LOWORD(wParam) == kCmdCopyRows) CopyAsRequested();
  else ModifyRequested();
  return true;
}

void DrillMainGrid::AddDataRow(const CString& className, const CString& material, const CString& machine,
                               const CString& toolType, const CString& D, const CString& Fr, const CString& S,
                               const CString& comments) {
  const ROWCOL row = InsertNumberedRow();
  // The drill turns the multiple-values text into a static cell in every mode, whereas AddToolRow
  // does so only in the key dialogs.
  WriteKeyCells(row, {className, material, machine, toolType}, true);
  if (!ShowsKeysOnly()) {
    SetNumberCell(row, 5, D, 4);
    SetNumberCell(row, 6, Fr, 4);
    SetNumberCell(row, 7, S, 4);
    SetEditCell(row, 8, comments);
  }
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
}

// The page's load: the numbers come as shown (a negative one, which may be a "-0.0000" that shows as zero,
// is displayed again) and the ids ride in the cells' own writes.
void DrillMainGrid::AddShownRow(std::vector<CString>&& texts, int32_t rowId,
                                const std::array<std::optional<int32_t>, 4>& keyIds) {
  // There is no test for the key dialogs here, so the caller has to ask TakesShownNumbers first.
  // The texts are moved out one by one and must not be used by the caller afterwards.
  constexpr ROWCOL kKeys = 4, kComments = 8;
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  // Number and id are written in one go, which is why the row is inserted directly and not through
  // InsertNumberedRow.
  SetRowNumberWithDBId(row, mteAttGridIdDB, rowId);
  const CString& multiple = Text(kTextMultipleValues);
  for (ROWCOL col = 1; col <= kKeys && col <= texts.size(); ++col) {
    // The comparison has to come before the move below, because the text may be empty once it has
    // been handed to the style.
    CString& text = texts[col - 1];
    // Only the exact text: one differing in case is an ordinary choice.
    const bool isMultiple = !multiple.IsEmpty() && text == multiple;
    CGXStyle style = ControlCellStyle(isMultiple ? kCtrlStatic : KeyControl(col), std::move(text), isMultiple ? TRUE : FALSE);
    if (const std::optional<int32_t>& id = keyIds[col - 1]) style.SetUserAttributePtr(mteAttGridIdDB, new mteGridIdDBAttribute(*id));
    WriteCellStyle(row, col, std::move(style));
  }
  for (ROWCOL col = kKeys + 1; col < kComments && col <= texts.size(); ++col) {
    CString& text = texts[col - 1];
    if (text.Left(1) == u"-") SetNumberCell(row, col, text, 4);
    else WriteShownNumber(row, col, std::move(text), std::nullopt);
  }
  // With fewer than eight texts the loops stop early and the comments cell is not written.
  if (texts.size() >= kComments) SetEditCell(row, kComments, texts[kComments - 1]);
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
}

void DrillMainGrid::ResetRowColors(ROWCOL row) {
  for (ROWCOL col = 1; col <= GetColCount(); ++col) {
    CGXStyle style;
    // The machine column 3 stays white among the grey keys. Mill greys all five keys and turn
    // leaves out the machine again, so each grid has its own version.
    style.SetInterior(col == 1 || col == 2 || col == 4 ? kKeyInterior : kWhite);
    WriteCellStyle(row, col, style);
  }
}

void DrillMainGrid::ActivateMaterialCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pMaterialCombo, row, 2); }
void DrillMainGrid::ActivateMachineCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pMachineCombo, row, 3); }

void DrillMainGrid::FillToolTypeCombo(ROWCOL row) {
  if (!m_pToolTypeCombo) return;
  m_pToolTypeCombo->Init(row, 4);
  m_pToolTypeCombo->NotifySelectionChanged();
}

// --- Tools with a surface finish ---

mteFinishToolMainGrid::mteFinishToolMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs,
                                             int modify, const mteMachineMainGridLayout& layout,
                                             UINT fixedFinishToolType)
    : mteMachineMainGrid(hLanguageResources, hImageResources, copyAs, modify, layout),
      m_fixedFinishToolType(fixedFinishToolType) {}

// Tool type first, surface finish second: this order gives them columns 4 and 5 in m_keyCombos.
void mteFinishToolMainGrid::CreateExtraCombos() {
  m_pToolTypeCombo = MakeListCombo(mteToolTypeCmbId, 0, ToolTypeListNeeded);
  m_keyCombos.emplace_back(mteToolTypeCmbId, m_pToolTypeCombo);
  m_pSurfaceFinishCombo = MakeListCombo(mteSurfaceFinishingCmbId, 0, SurfaceFinishListNeeded);
  m_keyCombos.emplace_back(mteSurfaceFinishingCmbId, m_pSurfaceFinishCombo);
  m_pComboControl4 = m_pToolTypeCombo;
}

bool mteFinishToolMainGrid::RouteModeCommand(WPARAM wParam) {
  if (LOWORD(wParam) == kCmdCopyRows) CopyAsRequested();
  else ModifyRequested();
  return true;
}

void mteFinishToolMainGrid::AddToolRow(const std::vector<CString>& keys,
                                       const std::vector<std::pair<CString, int>>& numbers, const CString& comments) {
  const ROWCOL row = InsertNumberedRow();
  const bool dialog = ShowsKeysOnly();
  WriteKeyCells(row, keys, dialog);
  if (dialog) {
    const CString& toolType = keys[3];
    // Overwrites the combo cell WriteKeyCells has just made in column 5, so the finish of this
    // tool type can be read but not chosen. It needs all five keys, as keys[3] and keys[4] are
    // read without a size check.
    if (toolType != Text(kTextMultipleValues) && toolType == Text(m_fixedFinishToolType))
      SetControlCell(row, 5, kCtrlStatic, keys[4], FALSE);
  } else {
    // Numbers start right after the keys and the comments take the next free column. With five
    // keys the mill's six numbers fill 6 to 11 and put the comments in 12; the turn's five numbers
    // fill 6 to 10 and put them in 11. The list must therefore match the layout exactly.
    ROWCOL col = static_cast<ROWCOL>(keys.size()) + 1;
    for (const auto& [text, decimals] : numbers) SetNumberCell(row, col++, text, decimals);
    SetEditCell(row, col, comments);
  }
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
}

// The page's load: a shown number displayed again is the same text, so the numbers are written as they
// come (a page shows tens of thousands, each once parsed and printed again); only a negative one, which may
// be a "-0.0000" that shows as zero, is displayed again.
void mteFinishToolMainGrid::AddShownRow(std::vector<CString>&& texts) {
  const auto keys = static_cast<ROWCOL>(m_layout.keyColumns);
  const ROWCOL row = InsertNumberedRow();
  for (ROWCOL col = 1; col <= keys && col <= texts.size(); ++col)
    SetControlCell(row, col, KeyControl(col), std::move(texts[col - 1]), FALSE);
  // The last text is taken as the comments, whatever the count, so this loop stops one short of
  // it. For a full mill row of 12 texts it covers columns 6 to 11. The caller must pass one text
  // per column and only outside the key dialogs.
  for (ROWCOL col = keys + 1; col < texts.size(); ++col) {
    CString& text = texts[col - 1];
    if (text.Left(1) == u"-") SetNumberCell(row, col, text, 4);
    else WriteShownNumber(row, col, std::move(text), std::nullopt);
  }
  // If only the keys were passed, the last text is a key that has already been moved away, and no
  // comments cell is written.
  if (texts.size() > keys) SetEditCell(row, static_cast<ROWCOL>(texts.size()), texts.back());
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
}

// --- Mill ---

MillMainGrid::MillMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs, int modify)
    : mteFinishToolMainGrid(hLanguageResources, hImageResources, copyAs, modify, kMillLayout,
                            kTextFixedFinishToolType) {
  SetRequiredColumns("11111111111");
}

void MillMainGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 6, AppendUnitSuffix(Text(kTextDHeader), kKindLength));
  SetGreyCellText(0, 7, AppendRateUnitSuffix(Text(kTextFrHeader), kKindLength, kKindRevolution));
  SetGreyCellText(0, 8, AppendRateUnitSuffix(Text(kTextSHeader), GetNumberFormatFlag() == 1 ? kKindLongLength : kKindLength,
                                             kKindTime));
  SetGreyCellText(0, 9, AppendUnitSuffix(Text(kTextDepthHeader), kKindLength));
  SetGreyCellText(0, 10, AppendUnitSuffix(Text(kTextRHeader), kKindLength));
  SetGreyCellText(0, 11, AppendUnitSuffix(Text(kTextRatioHeader), kKindRatio));
}

void MillMainGrid::AddDataRow(const CString& className, const CString& material, const CString& machine,
                              const CString& toolType, const CString& surfaceFinish, const CString& D,
                              const CString& Fr, const CString& S, const CString& depth, const CString& r,
                              const CString& ratio, const CString& comments) {
  // The ratio is shown with two decimals and the other numbers with four, in step with
  // NumberDecimals, which returns 2 for column 11.
  AddToolRow({className, material, machine, toolType, surfaceFinish},
                   {{D, 4}, {Fr, 4}, {S, 4}, {depth, 4}, {r, 4}, {ratio, 2}},
                   comments);
}

void MillMainGrid::ResetRowColors(ROWCOL row) {
  for (ROWCOL col = 1; col <= GetColCount(); ++col) {
    CGXStyle style;
    style.SetInterior(col <= 5 ? kKeyInterior : kWhite);
    WriteCellStyle(row, col, style);
  }
}

// --- Turn ---

TurnMainGrid::TurnMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs, int modify)
    : mteFinishToolMainGrid(hLanguageResources, hImageResources, copyAs, modify, kTurnLayout,
                            kTextFixedFinishToolType) {
  SetRequiredColumns("1111111111");
}

int TurnMainGrid::GetColumnKind(ROWCOL column) {
  if (column == 0) return 1;
  if (column > ShownColumnCount()) return 0;
  // H sits with the key columns in width; Fr to the comments are narrow.
  return column <= 6 ? 3 : 11;
}

void TurnMainGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 6, AppendUnitSuffix(Text(kTextHHeader), kKindLength));
  SetGreyCellText(0, 7, AppendRateUnitSuffix(Text(kTextFrHeader), kKindLength, kKindRevolution));
  SetGreyCellText(0, 8, AppendRateUnitSuffix(Text(kTextSHeader), GetNumberFormatFlag() == 1 ? kKindLongLength : kKindLength,
                                             kKindTime));
  SetGreyCellText(0, 9, AppendUnitSuffix(Text(kTextDepthHeader), kKindLength));
  SetGreyCellText(0, 10, AppendUnitSuffix(Text(kTextRHeader), kKindLength));
}

void TurnMainGrid::AddDataRow(const CString& className, const CString& material, const CString& machine,
                              const CString& toolType, const CString& surfaceFinish, const CString& H,
                              const CString& Fr, const CString& S, const CString& depth, const CString& r,
                              const CString& comments) {
  AddToolRow({className, material, machine, toolType, surfaceFinish}, {{H, 4}, {Fr, 4}, {S, 4}, {depth, 4}, {r, 4}},
                   comments);
}

void TurnMainGrid::ResetRowColors(ROWCOL row) {
  for (ROWCOL col = 1; col <= GetColCount(); ++col) {
    CGXStyle style;
    style.SetInterior(col == 1 || col == 2 || col == 4 || col == 5 ? kKeyInterior : kWhite);
    WriteCellStyle(row, col, style);
  }
}

// --- End cut ---

EndCutMainGrid::EndCutMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources)
    : mteMachineMainGrid(hLanguageResources, hImageResources, 0, 0, kEndCutLayout) {
  // The constructor passes 0 for both modes, so ShowsKeysOnly is false for this grid and all four
  // columns are shown.
  SetRequiredColumns("1111");
}

void EndCutMainGrid::WriteNumberHeaders() {
  // The flag selects a whole header text here; no unit suffix is appended as in the other grids.
  SetGreyCellText(0, 4, Text(GetNumberFormatFlag() == 1 ? kTextSpeedMetricHeader : kTextSpeedHeader));
}

void EndCutMainGrid::AddDataRow(const CString& className, const CString& material, const CString& machine,
                                const CString& surfaceSpeed) {
  const ROWCOL row = InsertNumberedRow();
  // Passing false keeps the multiple-values text an ordinary combo entry. The number cell needs no
  // mode check, as this grid has no key dialog.
  WriteKeyCells(row, {className, material, machine}, false);
  SetNumberCell(row, 4, surfaceSpeed, 4);
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
}

void EndCutMainGrid::ActivateMaterialCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pMaterialCombo, row, 2); }
void EndCutMainGrid::ActivateMachineCombo(ROWCOL row) { mteDropDownGridCombo(*this, m_pMachineCombo, row, 3); }

}  // namespace Weldment
