// The sheet-metal detail grids' shared behaviour: entry row and commit routine, close-up handling, the
// radio default column, leave defaults, typed numbers, insert commands and the value-column clipboard.
#include "mteSheetMetalOperationGrid.h"

#include <algorithm>
#include <utility>

#include "controls/mteGridCmb.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXFont.h"
#include "mteCellArrayClipboardData.h"
#include "mteSheetMetalPaste.h"
#include "pages/mteMessageIds.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

namespace {

// Turns edits, combo picks, clicks, keys and clipboard blocks into events from which a page can
// store the operations. m_layout supplies the columns that differ between the grids, and virtual
// hooks supply the other differences. A typed change passes OnValidateCell, which makes its row
// the edited row, and then OnEndEditing, which hands that row to CommitEditedRow. A pick arrives
// through OnCommand and OnListClosed, and a set m_closeUp makes the next end of editing do
// nothing. The last row is the entry row, so data rows run from 1 to GetRowCount() - 1.
constexpr DWORD kOperationGridComboStyle = WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST;

}  // namespace

mteSheetMetalOperationGrid::mteSheetMetalOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                                       mteSheetMetalOperationLayout layout)
    : mteOperationGrid(hLanguageResources, hLibraryResources), m_layout(std::move(layout)) {
  // Reads m_layout and not the parameter, which was moved from in the initialiser list.
  SetRequiredColumns(m_layout.requiredColumns);
}

mteSheetMetalOperationGrid::~mteSheetMetalOperationGrid() {
  // Each combo's event holds a raw pointer to a copy owned by m_comboEventCopies, which is
  // destroyed with this object. The pairs are detached first, so that no later change calls a
  // freed handler; the combos must still exist here.
  for (auto& [combo, copy] : m_chainedCombos) combo->GetChangeEvent() -= std::make_pair(copy, &ComboEvent::operator());
  RowCommitted.Clear();
  DefaultChosen.Clear();
  RowRemoving.Clear();
  PasteStarted.Clear();
  PasteFinished.Clear();
}

// --- Set-up helpers ---

CString mteSheetMetalOperationGrid::Text(UINT id) const { return mvuLoadString(m_languageModule, id); }

void mteSheetMetalOperationGrid::CreateEditControl() {
  // A repeated set-up keeps the first control instead of registering a second one under the same
  // id.
  if (m_pEdit) return;
  m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
  RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
}

// Handlers added to `changed` after this call do not reach the combo, so a page has to subscribe
// before the grid is set up.
mteGridCmb* mteSheetMetalOperationGrid::CreateCombo(WORD id, ComboEvent& changed, BOOL bDefault) {
  auto* combo = new mteGridCmb(this, m_languageModule, m_libraryModule, 0);
  combo->Create(kOperationGridComboStyle, id);
  // Held by unique_ptr so that the copy keeps its address when the vector grows; the combo's event
  // stores that address.
  m_comboEventCopies.push_back(std::make_unique<ComboEvent>(changed));
  ComboEvent* copy = m_comboEventCopies.back().get();
  combo->GetChangeEvent() += std::make_pair(copy, &ComboEvent::operator());
  m_chainedCombos.emplace_back(combo, copy);
  RegisterControl(id, combo, bDefault, TRUE);
  return combo;
}

void mteSheetMetalOperationGrid::InitComboOn(mteGridCmb* combo, ROWCOL row, ROWCOL col) {
  if (!combo || !::IsWindow(combo->m_hWnd)) return;
  // Binding comes before the notification, so that a handler refilling the list finds the combo
  // already on its new cell.
  combo->Init(row, col);
  combo->NotifySelectionChanged();
}

void mteSheetMetalOperationGrid::WriteHeaders(const std::vector<std::pair<ROWCOL, CString>>& headers) {
  for (const auto& [col, text] : headers) SetGreyCellText(0, col, text);
}

int mteSheetMetalOperationGrid::GetColumnKind(ROWCOL column) {
  // A column beyond the list has kind 0: with the kinds {1, 2, 3, 6, 9}, column 3 gives 6 and
  // column 5 gives 0.
  return column < m_layout.kinds.size() ? m_layout.kinds[column] : 0;
}

bool mteSheetMetalOperationGrid::IsValueColumn(ROWCOL col) const {
  // Both ends count: with first and last value column 3, column 3 alone qualifies.
  return col >= m_layout.firstValueColumn && col <= m_layout.lastValueColumn;
}

BOOL mteSheetMetalOperationGrid::HasIncompleteRow() {
  // Runs through the last row as well, so an entry row that IsRowIncomplete reports counts too.
  for (ROWCOL row = 1; row <= GetRowCount(); ++row)
    if (IsRowIncomplete(row)) return TRUE;
  return FALSE;
}

void mteSheetMetalOperationGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// --- Editing ---

BOOL mteSheetMetalOperationGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  if (col == m_layout.nameColumn && row != 0 && IsLastRow(row)) {
    // The hint goes as soon as the user starts typing a name.
    CGXStyle style;
    style.SetValue(CString()).SetFont(CGXFont().SetItalic(FALSE));
    // The empty upright style goes to the cell being edited and to the stored cell, so that the
    // hint stays in neither.
    SetEditCellStyle(style);
    WriteCellStyle(row, col, style);
  }
  return mteOperationGrid::OnStartEditing(row, col);
}

// A value cell takes only a number above the resolution of 4 decimals: any other text is put back to the
// stored value before the page hears of it (with a message only while a pasted text is validated).
BOOL mteSheetMetalOperationGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (!m_pageChecksValues && IsValueColumn(col) && IsCurrentCell(row, col)) {
    CString text = GetCellText(row, col);
    text.Trim();
    // An emptied cell passes this check; OnLeftCell decides later what it shows.
    if (!text.IsEmpty() && !mteIsPositiveValueText(text, m_decimalSeparator)) {
      BOOL handled = FALSE;
      EndEditWithMessage(IsValidationMessageEnabled(), &handled, mteMessageIds::kNotANumber);
      // Returns before SetEditedRow, so a refused text does not make its row the edited row and
      // does not cause a commit.
      return TRUE;
    }
  }
  if (!mteOperationGrid::OnValidateCell(row, col)) return FALSE;
  // A typed change makes its row the edited row, so that the end of the edit commits it (a pick was
  // handled at the close-up already).
  if (row >= 1 && !m_closeUp) SetEditedRow(row);
  return TRUE;
}

// The end of editing that follows a combo's close-up belongs to the choice already handled there: exactly
// that one is swallowed, also when the choice committed the row at once.
BOOL mteSheetMetalOperationGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (m_closeUp) {
    m_closeUp = 0;
    return TRUE;
  }
  // The edited row is 0 when no change was validated since the last commit, so passing through a
  // cell raises no event. CommitsOnEndEditing lets a grid wait, for instance until its required
  // columns are filled.
  if (GetEditedRow() != 0 && CommitsOnEndEditing(col)) CommitEditedRow(row, col);
  return CGXGridWnd::OnEndEditing(row, col);
}

void mteSheetMetalOperationGrid::CommitEditedRow(ROWCOL row, ROWCOL col) {
  const ROWCOL edited = GetEditedRow();
  if (edited != 0 && IsLastRow(edited)) {
    // An incomplete entry row raises nothing and stays the entry row. The edited row is still
    // reset below, and the next validated change sets it again.
    if (AreRequiredColumnsFilled()) {
      if (MarksRadioOnCommit()) SetRadioCell(row, 1, CString());
      // The fresh entry row is added before the event, so that handlers already find `row` to be a
      // data row: entry row 5 becomes one once row 6 exists.
      AppendEntryRow();
      RaiseEntryRowCommitted(row);
      // The flags described the row just completed; kept, they would make the empty entry row look
      // complete.
      ClearFilledColumns();
    }
  } else if (edited != 0) {
    CommitDataRow(edited, col);
  }
  SetEditedRow(0);
  SetCellAccepted(FALSE);
}

void mteSheetMetalOperationGrid::CommitPick(ROWCOL row, ROWCOL col) {
  TransferCurrentCell(TRUE);
  CommitEditedRow(row, col);
}

// The first matching case wins: an empty or still hinted name in the entry row gets its hint back,
// an emptied cell of a zeroOnLeave column shows zero, and an emptied name in a data row goes to
// OnNameEmptied. The base handles the leave afterwards in each case.
BOOL mteSheetMetalOperationGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  CString text = GetCellText(row, col);
  text.Trim();
  const ROWCOL name = m_layout.nameColumn;
  if (col == name && row != 0 && IsLastRow(row) && (text.IsEmpty() || IsHintText(text))) {
    // The edit control is put away before the hint is written, so that its window does not cover
    // the cell.
    if (m_pEdit && ::IsWindow(m_pEdit->GetControlWindow()) && IsCurrentCell(row, col)) {
      m_pEdit->SetActive(FALSE);
      m_pEdit->Hide();
    }
    SetHintCell(row, col);
    // The flags count from 0 and the columns from 1, so name column 2 has index 1. Clearing it
    // keeps the hint from counting as a name.
    if (col - 1 < m_filledColumns.size()) m_filledColumns[col - 1] = false;
  } else if (IsDataRow(row) && text.IsEmpty() &&
             std::find(m_layout.zeroOnLeave.begin(), m_layout.zeroOnLeave.end(), col) != m_layout.zeroOnLeave.end()) {
    SetNumberCell4(row, col, u"0.00");
    if (col - 1 < m_filledColumns.size()) m_filledColumns[col - 1] = false;
  } else if (col == name && IsDataRow(row) && text.IsEmpty()) {
    OnNameEmptied(row);
  }
  return mteOperationGrid::OnLeftCell(row, col, newRow, newCol);
}

// One body for the family: a click on the radio of a data row marks that row alone and tells the page,
// also when the row was the default already; the entry row's static cell changes nothing.
BOOL mteSheetMetalOperationGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
  if (m_layout.radioColumn && col == 1 && IsDataRow(row)) {
    // A space marks the set radio and an empty text a clear one. With 4 rows and a click on row 2,
    // row 2 gets the space, rows 1 and 3 are cleared and entry row 4 is left alone.
    for (ROWCOL r = 1; r < GetRowCount(); ++r) SetRadioCell(r, 1, r == row ? CString(u" ") : CString());
    DefaultChosen(row);
  }
  return mteOperationGrid::OnClickedButtonRowCol(row, col);
}

void mteSheetMetalOperationGrid::ResetEntryRowHint() {
  if (!ResetsNameHint()) {
    mteOperationGrid::ResetEntryRowHint();
    return;
  }
  const ROWCOL last = GetRowCount();
  // Escape resets the hint only while the entry row's name cell is the current cell.
  if (last == 0 || !IsCurrentCell(last, m_layout.nameColumn)) return;
  // The current cell is closed out first, so that the hint is the last thing written to it.
  TransferCurrentCell(FALSE);
  SetHintCell(last, m_layout.nameColumn);
}

BOOL mteSheetMetalOperationGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  if (nMessage == WM_KEYDOWN && nChar == VK_ESCAPE) {
    // The key still goes on to the base after the hint is back.
    ResetEntryRowHint();
  } else if (nMessage == WM_KEYDOWN && nChar == VK_RETURN) {
    ROWCOL row = 0, col = 0;
    // The entry row fails IsDataRow, so its Enter goes to the base, as does an Enter that
    // OnEnterKey does not take.
    if (GetCurrentCell(row, col) && IsDataRow(row) && OnEnterKey(row, col)) return TRUE;
  }
  return mteOperationGrid::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

// --- Commands ---

BOOL mteSheetMetalOperationGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == CBN_CLOSEUP && lParam != 0) OnListClosed(wParam, lParam);
  // In Win32 a menu or accelerator command has lParam 0 and a high word of 0 or 1, while a
  // control's notification carries its window handle.
  if (lParam == 0 && HIWORD(wParam) <= 1) {
    const UINT command = LOWORD(wParam);
    if (TakesInsertCommands() && (command == kCmdInsertAbove || command == kCmdInsertBelow))
      return InsertRowCommand(command);
    if (command == kGridCmdPaste && IsCommandAccepted()) {
      // This only explains a refusal; the base receives the paste command either way.
      std::map<int, mteClipboardFormatsEnum> formats;
      if (!CanPaste(formats)) ExplainRefusedPaste();
    }
  }
  return mteOperationGrid::OnCommand(wParam, lParam);
}

BOOL mteSheetMetalOperationGrid::InsertRowCommand(UINT command) {
  const int inserted = command == kCmdInsertAbove ? InsertRowAbove() : InsertRowBelow();
  // The command counts as handled even when no row was inserted.
  if (!inserted) return TRUE;
  ROWCOL row = 0, col = 0;
  // The row to prepare is the current cell's row, so this relies on the insert having moved the
  // current cell into the new row.
  if (!GetCurrentCell(row, col)) return TRUE;
  SetRadioCell(row, 1, CString());
  PrepareInsertedRow(row);
  return TRUE;
}

// --- Clipboard ---

BOOL mteSheetMetalOperationGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  // Leaves out the entry row: of 5 rows, 1 to 4 can be copied. The test for 0 keeps the unsigned
  // row count from wrapping round.
  const ROWCOL lastData = GetRowCount() == 0 ? 0 : GetRowCount() - 1;
  if (lastData >= 1 && IsSelectionWithin(m_layout.firstValueColumn, 1, m_layout.lastValueColumn, lastData) &&
      AreSelectedCellsFilled()) {
    formats.push_back(mteClipboardFormatCSV);
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == m_layout.nameColumn && rows[0] >= 1 &&
             rows[0] <= lastData) {
    formats.push_back(mteClipboardFormatText);
  }
  return !formats.empty();
}

BOOL mteSheetMetalOperationGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL last = GetRowCount();
  // Numbers go into data rows only, while a name may also go into the entry row: with 5 rows,
  // numbers reach rows 1 to 4 and a name rows 1 to 5.
  if (last >= 2 && IsSelectionWithin(m_layout.firstValueColumn, 1, m_layout.lastValueColumn, last - 1)) {
    formats[1] = mteClipboardFormatCSV;
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == m_layout.nameColumn && rows[0] >= 1 &&
             rows[0] <= last) {
    formats[2] = mteClipboardFormatText;
  }
  return !formats.empty();
}

BOOL mteSheetMetalOperationGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  return PasteRefusal(block, format) == 0 ? TRUE : FALSE;
}

// Numbers into the value columns, as far as the selection reaches; one name into the name cell.
UINT mteSheetMetalOperationGrid::PasteRefusal(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (block.IsEmpty() || !GetSelection(rows, columns)) return mteMessageIds::kCellsDoNotFit;
  if (format == mteClipboardFormatCSV) {
    // csvColumns can be narrower than the range GetPasteFormats offers, so each selected column is
    // checked again.
    for (ROWCOL col : columns)
      if (std::find(m_layout.csvColumns.begin(), m_layout.csvColumns.end(), col) == m_layout.csvColumns.end())
        return mteMessageIds::kCellsDoNotFit;
    return mteCsvBlockRefusal(*this, block, m_layout.checkPastedNumbers);
  }
  if (format == mteClipboardFormatText && block.IsSingleCell() && columns.front() == m_layout.nameColumn) return 0;
  return mteMessageIds::kCellsDoNotFit;
}

void mteSheetMetalOperationGrid::PasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  // The smaller of block and selection wins: a block of 3 rows writes two cells into 2 selected
  // rows and three into 5.
  const size_t height = std::min<size_t>(static_cast<size_t>(block.GetRowCount()), rows.size());
  const size_t width = std::min<size_t>(static_cast<size_t>(block.GetColumnCount()), columns.size());
  // Raised only once the selection is known, so that each start is followed by its PasteFinished.
  PasteStarted();
  for (size_t i = 0; i < height; ++i)
    for (size_t j = 0; j < width; ++j) {
      SetNumberCellColored(rows[i], columns[j], block.GetCell(static_cast<int>(i), static_cast<int>(j)), 4, kWhite);
      RaisePasted(rows[i], columns[j]);
    }
  PasteFinished();
}

void mteSheetMetalOperationGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  PasteStarted();
  if (format == mteClipboardFormatCSV) {
    // One number fills the whole selection: 2.5 over 4 rows of one column is written and reported
    // four times.
    for (ROWCOL row : rows)
      for (ROWCOL col : columns) {
        SetNumberCellColored(row, col, block.GetFirstCell(), 4, kWhite);
        RaisePasted(row, col);
      }
  } else {
    // A text goes into the first selected cell only and is not reported through RaisePasted;
    // PasteText validates it like typing.
    PasteText(rows.front(), columns.front(), block.GetFirstCell());
  }
  PasteFinished();
}

// Plain text goes into the cell as if typed there.
void mteSheetMetalOperationGrid::PasteText(ROWCOL row, ROWCOL col, const CString& text) {
  // Nothing is written when the cell cannot become current or does not open for editing.
  if (!IsCurrentCell(row, col) && !SetCurrentCell(row, col)) return;
  if (!StartEditingCurrentCell()) return;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return;
  control->SetCurrentText(text);
  RedrawRowCol(row, col);
  // Messages are on for this one validation only; restoring the old setting keeps refused typing
  // silent.
  const BOOL previous = EnableValidationMessage(TRUE);
  const BOOL valid = OnValidateCell(row, col);
  EnableValidationMessage(previous);
  if (valid) TransferCurrentCell(TRUE);
}

void mteSheetMetalOperationGrid::ExplainRefusedPaste() {
  // Uses the same rule as OnPasteCells, so the message shown agrees with the reason for the
  // refusal.
  mteExplainRefusedPaste(*this, [this](const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
    return PasteRefusal(block, format);
  });
}

}  // namespace Weldment
