// The cut and bend cost main grids' shared behaviour: chained key combos, the entry row, the rows the
// page appends, colours, commands, keys and the value column's clipboard.
#include "mteSheetMetalCostMainGrid.h"

#include <algorithm>
#include <utility>

#include "controls/mteEditorServices.h"
#include "grid/CGXFont.h"
#include "materials/mteMaterialGridLook.h"
#include "mteCellAttributes.h"
#include "mteSheetMetalPaste.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "pages/mteMessageIds.h"
#include "ui/ctl/CMenu.h"

namespace Weldment {

namespace {

// Shows cost rows keyed by four chained combo columns and passes what the user does to the page as
// events. Set-up creates the four combos and gives them copies of the grid's events, so the page
// must subscribe first. Rows then name those combos by control id, and opening a key cell binds
// the combo to it, asks the page to refill the list and shows it if it has entries. The last row
// is the entry row, and appending a new one turns the old one into an ordinary row. Commands and
// pastes are checked here first and then handed on.
constexpr UINT kCostGridTextClassKey = 4171;
constexpr UINT kCostGridTextMaterialKey = 4174;
constexpr UINT kCostGridTextThicknessKey = 4287;
constexpr UINT kCostGridTextClassHeader = 4018;
constexpr UINT kCostGridTextMaterialHeader = 4046;
constexpr UINT kCostGridTextGaugeHeader = 4021;
constexpr UINT kCostGridTextThicknessHeader = 4063;
constexpr UINT kCostGridCmdCopyAs = 33054;
constexpr UINT kCostGridCmdModify = 33055;

}  // namespace

mteSheetMetalCostMainGrid::mteSheetMetalCostMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                                     int copyAs, int modify, mteSheetMetalCostLayout layout)
    : mteFiltersGrid(hLanguageResources, hLibraryResources),
      m_layout(std::move(layout)),
      m_copyAs(copyAs),
      m_modify(modify) {
  SetRequiredColumns("11111");
}

// The combos go with the grid after this: they must not call the lists any more.
mteSheetMetalCostMainGrid::~mteSheetMetalCostMainGrid() {
  // Each removal repeats the pair that SetupGrid added. The event copies are members and are
  // destroyed right after this body, so a combo that still held a pair would call a destroyed
  // object. The pointers are null when SetupGrid has not run.
  if (m_pClassCombo && m_classCopy) m_pClassCombo->ListOpening -= std::make_pair(m_classCopy, &ComboEvent::operator());
  if (m_pMaterialCombo && m_userNameCopy)
    m_pMaterialCombo->ListOpening -= std::make_pair(m_userNameCopy.get(), &PairEvent::operator());
  // The list holds the thickness and operation combos and stays empty until SetupGrid has run, so
  // it needs no null test.
  for (auto& [combo, copy] : m_chained) combo->GetChangeEvent() -= std::make_pair(copy, &ComboEvent::operator());
  GeneralComboChanged.Clear();
  UserNameComboChanged.Clear();
  ThicknessComboChanged.Clear();
  OperationComboChanged.Clear();
  CopyAsRequested.Clear();
  ModifyRequested.Clear();
  PasteBlockRequested.Clear();
  PasteValueRequested.Clear();
  RowRemoving.Clear();
}

CString mteSheetMetalCostMainGrid::Text(UINT id) const { return mvuLoadString(m_languageModule, id); }

// The cost is in column 5 in both layouts. Column 7 counts only in the seven-column layout, where
// column 6 between them holds the unit combo. With keys only there are just four columns, so the
// answer is false for any column.
bool mteSheetMetalCostMainGrid::IsValueColumn(ROWCOL col) const {
  return !ShowsKeysOnly() && (col == 5 || (col == 7 && m_layout.columnTotal == 7));
}

// --- Set-up ---

void mteSheetMetalCostMainGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  // A second call leaves the combos as they are. They go on calling the event copies made the
  // first time, so a handler added to the grid's events after that does not reach them.
  if (m_pClassCombo) return;
  m_pClassCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_libraryModule);
  // The copy sits on the heap so that its address stays the same when m_comboCopies grows:
  // m_classCopy, m_chained and the combos' own subscriptions keep plain pointers to these copies.
  m_comboCopies.push_back(std::make_unique<ComboEvent>(GeneralComboChanged));
  m_classCopy = m_comboCopies.back().get();
  m_pClassCombo->ListOpening += std::make_pair(m_classCopy, &ComboEvent::operator());
  m_pClassCombo->Create(materialgrid::kComboStyle, kMaterialGeneralCmbId);
  m_pClassCombo->SetKeyText(Text(kCostGridTextClassKey));
  RegisterControl(kMaterialGeneralCmbId, m_pClassCombo, FALSE, TRUE);

  m_pMaterialCombo = new mteMaterialUserNameGridCmb(this, m_languageModule, m_libraryModule);
  // The material choices depend on the class, which is why this event carries two combos: the page
  // falls back on the class combo's list when the row has no class id yet.
  m_pMaterialCombo->SetSource(m_pClassCombo);
  m_userNameCopy = std::make_unique<PairEvent>(UserNameComboChanged);
  m_pMaterialCombo->ListOpening += std::make_pair(m_userNameCopy.get(), &PairEvent::operator());
  m_pMaterialCombo->Create(materialgrid::kComboStyle, kMaterialUserNameCmbId);
  m_pMaterialCombo->SetKeyText(Text(kCostGridTextMaterialKey));
  RegisterControl(kMaterialUserNameCmbId, m_pMaterialCombo, FALSE, TRUE);

  // Makes one plain chained combo. The combo to its left goes in as user data, the event is copied
  // like the class event, and a key text id of 0 gives an empty key text. The pair kept in
  // m_chained is what the destructor needs to unsubscribe.
  auto chained = [this](WORD id, UINT keyText, mteGridCmb* left, ComboEvent& event) {
    auto* combo = new mteGridCmb(this, m_languageModule, m_libraryModule, 1);
    combo->SetKeyText(keyText ? Text(keyText) : CString());
    combo->SetUserData(left);
    m_comboCopies.push_back(std::make_unique<ComboEvent>(event));
    combo->GetChangeEvent() += std::make_pair(m_comboCopies.back().get(), &ComboEvent::operator());
    m_chained.emplace_back(combo, m_comboCopies.back().get());
    combo->Create(materialgrid::kComboStyle, id);
    RegisterControl(id, combo, FALSE, TRUE);
    return combo;
  };
  // Thickness has to come before operation, which takes the thickness combo as its left neighbour
  // and would otherwise be given null.
  m_pThicknessCombo = chained(kThicknessCmbId, kCostGridTextThicknessKey, m_pMaterialCombo, ThicknessComboChanged);
  m_pOperationCombo = chained(m_layout.operationCombo, m_layout.operationKeyText, m_pThicknessCombo,
                              OperationComboChanged);
  m_pComboControl2 = m_pMaterialCombo;
  m_pComboControl3 = m_pThicknessCombo;
  m_pComboControl4 = m_pOperationCombo;
}

void mteSheetMetalCostMainGrid::ApplyGridSettings() {
  mteFiltersGrid::ApplyGridSettings();
  SetColCount(ShowsKeysOnly() ? 4 : static_cast<ROWCOL>(m_layout.columnTotal));
  // Cuts the grid back to its header rows, so applying the settings drops the data rows and the
  // entry row too. The caller has to fill the grid again afterwards.
  SetRowCount(GetFirstDataRow() - 1);
  SetGreyCellText(0, 1, Text(kCostGridTextClassHeader));
  SetGreyCellText(0, 2, Text(kCostGridTextMaterialHeader));
  // The same number format flag decides the column's kind in GetColumnKind, so header and cell
  // content change together.
  SetGreyCellText(0, 3, Text(GetNumberFormatFlag() == 1 ? kCostGridTextThicknessHeader : kCostGridTextGaugeHeader));
  SetGreyCellText(0, 4, Text(m_layout.operationHeader));
  if (!ShowsKeysOnly()) WriteValueHeaders();
}

void mteSheetMetalCostMainGrid::ResetContents() {
  // SetupGrid sets all four pointers together, so the test only covers a reset before set-up. The
  // combos are hidden before the rows go, so that none stays open over a cell that no longer
  // exists.
  if (m_pClassCombo && m_pMaterialCombo && m_pThicknessCombo && m_pOperationCombo) {
    m_pClassCombo->Hide();
    m_pMaterialCombo->Hide();
    m_pThicknessCombo->Hide();
    m_pOperationCombo->Hide();
  }
  ClearRows();
}

// Column 3 follows the number format flag: 5 for flag 0, 4 for flag 1 and 0 otherwise. Column 6
// has a kind of its own only in the seven-column layout.
int mteSheetMetalCostMainGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 1:
    case 2:
    case 4:
      return 3;
    case 3:
      return GetNumberFormatFlag() == 0 ? 5 : GetNumberFormatFlag() == 1 ? 4 : 0;
    case 5:
      return 6;
    case 6:
      return m_layout.columnTotal == 7 ? 6 : 0;
    default:
      return 0;
  }
}

// Returns null for a column outside 1 to 4 and, before SetupGrid, for the key columns as well, so
// callers test the result.
mteGridCmb* mteSheetMetalCostMainGrid::KeyCombo(ROWCOL col) const {
  switch (col) {
    case 1:
      return m_pClassCombo;
    case 2:
      return m_pMaterialCombo;
    case 3:
      return m_pThicknessCombo;
    case 4:
      return m_pOperationCombo;
    default:
      return nullptr;
  }
}

// --- Rows ---

ROWCOL mteSheetMetalCostMainGrid::InsertNumberedRow() {
  // The row goes below the present last row. Existing row numbers do not move, and the page relies
  // on this when it appends a new entry row before storing the old one.
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  return row;
}

// Only the class cell starts with a text, the combo's key text in italic hint style. The other key
// cells start empty because their choices depend on the parts to their left.
void mteSheetMetalCostMainGrid::AppendEntryRow() {
  const ROWCOL row = InsertNumberedRow();
  SetControlCell(row, 1, kMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), FALSE);
  CGXStyle hint;
  hint.SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
  WriteCellStyle(row, 1, hint);
  if (m_pClassCombo) {
    // The combo is bound to the new cell before the page is asked to fill it, since the fill ends
    // by selecting the value of the combo's own cell.
    m_pClassCombo->Init(row, 1);
    m_pClassCombo->NotifySelectionChanged();
  }
  SetControlCell(row, 2, kMaterialUserNameCmbId, CString(), FALSE);
  SetControlCell(row, 3, kThicknessCmbId, CString(), FALSE);
  SetControlCell(row, 4, m_layout.operationCombo, CString(), FALSE);
  if (!ShowsKeysOnly() && m_layout.columnTotal == 7) SetControlCell(row, 6, kUnitsCmbId, CString(), FALSE);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteSheetMetalCostMainGrid::WriteKeyCells(ROWCOL row, const CString (&keys)[4], bool checkStatic) {
  const CString staticKey = checkStatic ? Text(kTextStaticKey) : CString();
  for (ROWCOL col = 1; col <= 4; ++col) {
    const CString& text = keys[col - 1];
    // The test for an empty static text matters: if text 33064 could not be loaded, each blank key
    // would compare equal to it and lose its combo.
    if (checkStatic && !staticKey.IsEmpty() && text == staticKey) {
      SetControlCell(row, col, kCtrlStatic, text, TRUE);
    } else {
      const WORD control = col == 1   ? kMaterialGeneralCmbId
                           : col == 2 ? kMaterialUserNameCmbId
                           : col == 3 ? kThicknessCmbId
                                      : m_layout.operationCombo;
      SetControlCell(row, col, control, text, FALSE);
    }
  }
}

// The bits run from the left column down, and several can be combined: mask 5 is 4 + 1 and
// rebuilds columns 2 and 4. Column 1 gets the class key text back, while the others become blank.
void mteSheetMetalCostMainGrid::ResetEntryRowKeys(int mask) {
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  if (mask & 8) {
    SetControlCell(n, 1, kMaterialGeneralCmbId, m_pClassCombo ? m_pClassCombo->GetKeyText() : CString(), TRUE);
    if (m_pClassCombo) m_pClassCombo->Init(n, 1);
    SetCellControl(n, 1, kMaterialGeneralCmbId);
  }
  const struct {
    int bit;
    ROWCOL col;
    WORD control;
  } keys[] = {{4, 2, kMaterialUserNameCmbId}, {2, 3, kThicknessCmbId}, {1, 4, m_layout.operationCombo}};
  for (const auto& key : keys) {
    if ((mask & key.bit) == 0) continue;
    SetControlCell(n, key.col, key.control, CString(), FALSE);
    SetCellControl(n, key.col, key.control);
  }
}

void mteSheetMetalCostMainGrid::OpenKeyCombo(ROWCOL row, ROWCOL col) {
  mteGridCmb* combo = KeyCombo(col);
  if (!combo) return;
  // The combo must know its cell before the notification, because the page reads the row from the
  // combo to find the key parts already chosen.
  combo->Init(row, col);
  combo->NotifySelectionChanged();
  // A list the page left empty is not offered, and the current cell stays where it was.
  if (!::IsWindow(combo->m_hWnd) || combo->GetCount() < 1) return;
  SetCurrentCell(row, col, materialgrid::kCurrentCellFlags);
  combo->SetActive(TRUE);
  combo->Refresh();
}

bool mteSheetMetalCostMainGrid::GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const {
  CRowColArray selected;
  GetRowsWithSelectedCells(selected);
  rows.assign(selected.begin(), selected.end());
  count = static_cast<ROWCOL>(rows.size());
  // With nothing selected the first row is 0, the count is 0 and the result is false.
  firstRow = rows.empty() ? 0 : rows.front();
  return !rows.empty();
}

// --- Colours ---

void mteSheetMetalCostMainGrid::PaintRow(ROWCOL row, COLORREF keys, COLORREF values) {
  // Starts at column 1, so the row header keeps its look. Columns 1 to 4 take the key colour and
  // the rest the value colour.
  for (ROWCOL col = 1; col <= GetColCount(); ++col) {
    CGXStyle style;
    style.SetInterior(col <= 4 ? keys : values);
    WriteCellStyle(row, col, style);
  }
}

void mteSheetMetalCostMainGrid::HighlightRowBlue(ROWCOL row) { PaintRow(row, kRowBlue, kRowBlue); }
void mteSheetMetalCostMainGrid::HighlightRowGreen(ROWCOL row) { PaintRow(row, kRowGreen, kRowGreen); }
// The page recognises a marked row by comparing a cell's interior with the blue and the green, so
// the normal colours must differ from both.
void mteSheetMetalCostMainGrid::ResetRowColors(ROWCOL row) { PaintRow(row, kKeyCellInterior, kWhite); }

// --- Commands, edits and keys ---

BOOL mteSheetMetalCostMainGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  // A zero lParam means the command came from a menu or an accelerator and not from a control's
  // notification.
  if (lParam == 0 && (command == kCostGridCmdCopyAs || command == kCostGridCmdModify)) {
    CommandReceived(wParam, lParam);
    // A subscriber can refuse the command while it is announced. The flag is set back at once, so
    // the refusal holds for this one command only.
    if (!IsCommandAccepted()) {
      SetCommandAccepted(TRUE);
      return FALSE;
    }
    if (command == kCostGridCmdCopyAs) {
      CopyAsRequested();
    } else {
      ModifyRequested();
    }
    return FALSE;
  }
  if (lParam == 0 && command == kGridCmdPaste && !ShowsKeysOnly()) {
    std::map<int, mteClipboardFormatsEnum> formats;
    // The user is told here why the paste is refused, and the command still goes on to the base
    // class below.
    if (!CanPaste(formats))
      mteExplainRefusedPaste(*this, [this](const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
        return PasteRefusal(block, format);
      });
  }
  return mteFiltersGrid::OnCommand(wParam, lParam);
}

// Costs and extra costs take only numbers above the resolution of 4 decimals: any other text is put back
// before the page hears of it (with a message only while a pasted text is validated).
BOOL mteSheetMetalCostMainGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  // The check is off once the page has called LeaveValuesToPage, and it covers only the cell being
  // edited. An empty text passes on to the base: "abc" in column 5 is stopped here, a blank is
  // not.
  if (!m_pageChecksValues && IsValueColumn(col) && IsCurrentCell(row, col)) {
    CString text = GetCellText(row, col);
    text.Trim();
    if (!text.IsEmpty() && !mteIsPositiveValueText(text, m_decimalSeparator)) {
      BOOL handled = FALSE;
      EndEditWithMessage(IsValidationMessageEnabled(), &handled, mteMessageIds::kNotANumber);
      return TRUE;
    }
  }
  return mteFiltersGrid::OnValidateCell(row, col);
}

BOOL mteSheetMetalCostMainGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  ROWCOL row = 0, col = 0;
  // The order of the tests counts, as GetCurrentCell fills in the column that the search then
  // uses. If no next row can be reached, Enter goes to the base class like other keys.
  if (nMessage == WM_KEYDOWN && nChar == VK_RETURN && GetCurrentCell(row, col) &&
      std::find(m_layout.enterColumns.begin(), m_layout.enterColumns.end(), col) != m_layout.enterColumns.end() &&
      MoveToNextRow(row, col))
    return TRUE;
  return mteFiltersGrid::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

BOOL mteSheetMetalCostMainGrid::LoadContextMenu(CMenu& menu) {
  // The language module is the resource source only until this function returns.
  mvuResourceScope scope(m_languageModule);
  return menu.LoadMenu(kCostMainGridMenu);
}

void mteSheetMetalCostMainGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// --- Clipboard: the value column 5 only; the page writes the cells ---

BOOL mteSheetMetalCostMainGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (ShowsKeysOnly() || !GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  // The range ends one row above the entry row, which has no stored cost to copy. Pasting allows
  // the entry row: with data from row 1 and six rows, rows 1 to 5 can be copied and rows 1 to 6
  // pasted into.
  if (GetRowCount() < 2 || !IsSelectionWithin(5, GetFirstDataRow(), 5, GetRowCount() - 1)) return FALSE;
  formats.push_back(mteClipboardFormatCSV);
  return TRUE;
}

BOOL mteSheetMetalCostMainGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (ShowsKeysOnly() || !GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  if (!IsSelectionWithin(5, GetFirstDataRow(), 5, GetRowCount())) return FALSE;
  formats[1] = mteClipboardFormatCSV;
  return TRUE;
}

BOOL mteSheetMetalCostMainGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  // OnCommand explains a refusal with the same function, so the message and the decision cannot
  // disagree.
  return PasteRefusal(block, format) == 0 ? TRUE : FALSE;
}

// Numbers into the value column; a block larger than the selection leaves its other cells out.
UINT mteSheetMetalCostMainGrid::PasteRefusal(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (format != mteClipboardFormatCSV || block.IsEmpty() || !GetSelection(rows, columns))
    return mteMessageIds::kCellsDoNotFit;
  // One selected column other than 5 refuses the whole block. The content of the cells is checked
  // only after the place fits.
  for (ROWCOL col : columns)
    if (col != 5) return mteMessageIds::kCellsDoNotFit;
  return mteCsvBlockRefusal(*this, block, true);
}

void mteSheetMetalCostMainGrid::PasteBlock(const mteCellArrayClipboardData& block) { PasteBlockRequested(block); }

void mteSheetMetalCostMainGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  PasteValueRequested(block, format);
}

// --- The row key ---

void SetCellOperationCostKey(CWnd*, ROWCOL row, ROWCOL column, WORD attributeId, CGXGridCore* grid,
                             const mvcOperationCostKey& key, int32_t classId) {
  if (!grid) return;
  CGXStyle style;
  // The whole style is read, given the new attribute and stored again, so the cell's other
  // settings survive. If the style cannot be read, nothing is stored.
  if (!grid->GetStyleRowCol(row, column, style, gxCopy)) return;
  style.SetUserAttributePtr(attributeId, new mteCostingOperationCostKeyAtt(key, classId));
  grid->StoreStyleRowCol(row, column, &style, gxOverride);
}

}  // namespace Weldment
