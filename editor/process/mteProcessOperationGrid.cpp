// The detail tables of the process pages: the name hint, blank numbers, the distribution close-up, the
// commit of a row edit, the checks of typed numbers and the clipboard.
#include "mteProcessOperationGrid.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXControl.h"
#include "mteProcessGridSupport.h"
#include "mvuDecimalText.h"
#include "ui/WinUser.h"

namespace Weldment {

// The layout is kept by value and steers all methods below, so that one class serves tables with
// different columns. Its required columns go to the base, which answers AreRequiredColumnsFilled
// in CommitRowEdit.
mteProcessOperationGrid::mteProcessOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule,
                                                 mteProcessOperationLayout layout)
    : mteOperationGrid(languageModule, libraryModule), m_layout(layout) {
  SetRequiredColumns(m_layout.requiredColumns);
}

// The distribution combo holds a raw pointer to m_distributionCopy, so it is unhooked before that
// member is freed.
mteProcessOperationGrid::~mteProcessOperationGrid() {
  if (m_pDistributionCombo)
    m_pDistributionCombo->GetChangeEvent() -= std::make_pair(m_distributionCopy.get(), &ComboEvent::operator());
  DistributionComboChanged.Clear();
  RowRemoving.Clear();
  PasteWritten.Clear();
  DefaultChosen.Clear();
}

// Runs its own part once, guarded by the distribution combo. The edit control is kept in m_pEdit
// because RestoreNameHint has to close it.
void mteProcessOperationGrid::SetupGrid() {
  mteOperationGrid::SetupGrid();
  if (m_pDistributionCombo) return;
  m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
  RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
  m_pDistributionCombo = new mteGridCmb(this, m_languageModule, m_libraryModule, 0);
  // Taken at this moment: a handler attached to DistributionComboChanged after SetupGrid is not in
  // the copy the combo calls.
  m_distributionCopy = std::make_unique<ComboEvent>(DistributionComboChanged);
  m_pDistributionCombo->GetChangeEvent() += std::make_pair(m_distributionCopy.get(), &ComboEvent::operator());
  m_pDistributionCombo->Create(mteComboCellStyle, mteSetupDistributionCmbId);
  RegisterControl(mteSetupDistributionCmbId, m_pDistributionCombo, FALSE, TRUE);
}

// The combo's window is hidden before the rows go, or it could stay on screen over a cell that no
// longer exists.
void mteProcessOperationGrid::ResetContents() {
  processgrid::HideCombo(m_pDistributionCombo);
  ClearRows();
}

// The cell gets its control and an empty text first, then the combo is bound to it, and the list
// is requested last, so the handler can write its choice into a finished cell. Without a combo
// window only the cell is prepared.
void mteProcessOperationGrid::InitDistributionComboOn(ROWCOL row) {
  processgrid::WriteComboCell(*this, row, m_layout.distributionColumn, mteSetupDistributionCmbId, CString(), false);
  if (!m_pDistributionCombo || !m_pDistributionCombo->m_hWnd) return;
  m_pDistributionCombo->Init(row, m_layout.distributionColumn);
  m_pDistributionCombo->NotifySelectionChanged();
}

void mteProcessOperationGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// An open editor is closed before the hint is written, or its old text would still cover the cell.
// The name then counts as not filled: columns start at 1 and m_filledColumns at 0, so name column
// 2 clears entry 1.
void mteProcessOperationGrid::RestoreNameHint(ROWCOL row) {
  if (m_pEdit && IsCurrentCell(row, m_layout.nameColumn) && m_pEdit->IsActive()) {
    m_pEdit->SetActive(FALSE);
    m_pEdit->Hide();
  }
  SetHintCell(row, m_layout.nameColumn);
  const size_t bit = m_layout.nameColumn - 1;
  if (bit < m_filledColumns.size()) m_filledColumns[bit] = false;
}

// --- Editing ---

BOOL mteProcessOperationGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  // Only the hint goes: a name typed earlier into the entry row stays when the cell is edited again.
  if (IsLastRow(row) && col == m_layout.nameColumn && IsHintText(GetValueRowCol(row, col))) {
    // The restyling empties the stored value, but the control may already have loaded the hint
    // text. ShowStoredValue makes it read the cell again before typing begins.
    processgrid::WritePlainEditCell(*this, row, col);
    processgrid::ShowStoredValue(*this, row, col);
  }
  return mteOperationGrid::OnStartEditing(row, col);
}

// Closes the edit of one row. An existing row is reported at once; the entry row only when its
// required columns are filled, and otherwise it stays the entry row without a report. In each case
// the edited row goes back to 0.
void mteProcessOperationGrid::CommitRowEdit() {
  const ROWCOL edited = GetEditedRow();
  if (edited != 0) {
    if (IsLastRow(edited)) {
      if (AreRequiredColumnsFilled()) {
        // The next entry row is added before the report. If row 5 was filled in, row 6 now exists,
        // and the handler of RowChanged(5, 1) sees row 5 as an ordinary row.
        AppendEntryRow();
        RowChanged(edited, 1);
        // The marks belonged to the row just completed; left standing, they would make the new
        // blank row look filled.
        ClearFilledColumns();
      }
    } else {
      RowChanged(edited, 1);
    }
  }
  SetEditedRow(0);
  // Armed again rather than cleared: a cleared flag would refuse the next value the user types.
  SetCellAccepted(TRUE);
}

// The end of editing that follows a list close-up belongs to the close-up and is swallowed once.
BOOL mteProcessOperationGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (m_listClosedPending) {
    m_listClosedPending = 0;
    return TRUE;
  }
  if (!mteOperationGrid::OnEndEditing(row, col)) return FALSE;
  // The radio column does not commit the row; its change is announced through DefaultChosen
  // instead.
  if (GetEditedRow() != 0 && col != m_layout.radioColumn) {
    // The page reads the row when it hears of it: the typed text is stored first.
    TransferCurrentCell(TRUE);
    CommitRowEdit();
  }
  return TRUE;
}

// After the page: a typed number is kept in the grid's format; any other text in a number column is put
// back to the stored value with a message.
BOOL mteProcessOperationGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (!mteOperationGrid::OnValidateCell(row, col)) return FALSE;
  // The tests below need the text in the open editor, so other columns and cells that are not
  // current are accepted as the base left them.
  if (col < m_layout.firstNumberColumn || col > m_layout.lastNumberColumn || !IsCurrentCell(row, col)) return TRUE;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return TRUE;
  CString text = control->GetCurrentText();
  text.Trim();
  // A blank passes here. OnLeftCell later turns it into a zero where the layout asks for one.
  if (text.IsEmpty()) return TRUE;
  if (ClipboardCell(text).type == ClipboardCell::Number) {
    control->SetCurrentText(mvuDecimalText::Display(text, m_decimalSeparator, GetDecimals(col)));
    return TRUE;
  }
  BOOL handled = FALSE;
  // The answer stays TRUE although the text was refused, because the message call has already
  // ended the edit.
  EndEditWithMessage(TRUE, &handled, kTextProcessNotANumber);
  return TRUE;
}

// Tidies up what a cell was left with. In the entry row a blank name gets its hint back, while
// blank numbers stay blank; in the other rows a blank number in the zeroed range becomes 0.00. The
// row test keeps out the header and a row that has been removed meanwhile.
BOOL mteProcessOperationGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  if (row >= 1 && row <= GetRowCount()) {
    const CString text = GetValueRowCol(row, col);
    if (IsLastRow(row) && col == m_layout.nameColumn && (processgrid::IsBlank(text) || IsHintText(text))) {
      RestoreNameHint(row);
    } else if (!IsLastRow(row) && col >= m_layout.firstZeroedColumn && col <= m_layout.lastZeroedColumn &&
               processgrid::IsBlank(text)) {
      SetNumberCellColored(row, col, u"0.00", GetDecimals(col), kWhite);
      // The zero was put in by the grid, not by the user, so the column does not count as filled.
      if (col - 1 < m_filledColumns.size()) m_filledColumns[col - 1] = false;
    }
  }
  return mteOperationGrid::OnLeftCell(row, col, newRow, newCol);
}

// Escape in the entry row's name puts the hint back (the base's reset looks at column 1 only).
BOOL mteProcessOperationGrid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_CHAR && pMsg->wParam == 26) return TRUE;
  const ROWCOL last = GetRowCount();
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && last > 0 && IsCurrentCell(last, m_layout.nameColumn)) {
    // The edit is dealt with first and the hint written after it; the other way round, the editor
    // could still change the cell once the hint stands there.
    TransferCurrentCell(FALSE);
    RestoreNameHint(last);
    return TRUE;
  }
  return mteOperationGrid::PreTranslateMessage(pMsg);
}

BOOL mteProcessOperationGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  ROWCOL row = 0, col = 0;
  // Several windows send this notification, so the sender is compared with the distribution
  // combo's own window. A list closed over an empty cell chose nothing and is not treated as a
  // choice.
  if (from && HIWORD(wParam) == CBN_CLOSEUP && m_pDistributionCombo && m_pDistributionCombo->m_hWnd == from &&
      GetCurrentCell(row, col) && !GetCellText(row, col).IsEmpty()) {
    // The command still goes on to the base afterwards, unlike a refused paste, which ends in this
    // method.
    OnDistributionListClosed(row);
  }
  if (lParam == 0 && LOWORD(wParam) == kGridCmdPaste) {
    std::map<int, mteClipboardFormatsEnum> formats;
    if (!CanPaste(formats)) {
      processgrid::ExplainRefusedPaste(*this);
      return TRUE;
    }
  }
  return mteOperationGrid::OnCommand(wParam, lParam);
}

// --- Default mark and colours ---

BOOL mteProcessOperationGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
  // A layout with radio column 0 has no default mark, and its clicks go straight to the base.
  if (m_layout.radioColumn == 0 || col != m_layout.radioColumn || row < 1)
    return mteOperationGrid::OnClickedButtonRowCol(row, col);
  // The entry row holds no finished record yet and cannot become the default.
  if (IsLastRow(row)) return FALSE;
  // Marks the clicked row and clears the others in one pass, so one mark remains. With four rows
  // and a click on row 2, rows 1 and 3 are emptied, row 2 gets the blank that stands for the mark,
  // and entry row 4 is not touched. DefaultChosen follows once all marks are right.
  for (ROWCOL r = 1; r < GetRowCount(); ++r) SetRadioCell(r, col, r == row ? u" " : u"");
  DefaultChosen(row);
  return mteOperationGrid::OnClickedButtonRowCol(row, col);
}

// Covers the columns named by the layout and leaves the row header alone; RestoreRowColors undoes
// it for one row and RestoreAllRowColors for the whole table.
void mteProcessOperationGrid::HighlightRow(ROWCOL row) {
  for (ROWCOL column = 1; column <= m_layout.columns; ++column)
    WriteCellStyle(row, column, CGXStyle().SetInterior(kHighlightInterior));
}

void mteProcessOperationGrid::RestoreRowColors(ROWCOL row) {
  for (ROWCOL column = 1; column <= GetColCount(); ++column)
    WriteCellStyle(row, column, CGXStyle().SetInterior(kWhite));
}

// One style range replaces a write per cell, with updates locked and a single redraw at the end.
// With six rows it whitens rows 1 to 5, header column included; the entry row keeps its colours,
// and a table holding only that row is skipped.
void mteProcessOperationGrid::RestoreAllRowColors() {
  const ROWCOL rows = GetRowCount();
  if (rows <= 1) return;
  const BOOL wasLocked = UnlockReadOnly();
  const BOOL previous = LockUpdate(TRUE);
  SetStyleRange(CGXRange(1, 0, rows - 1, m_layout.columns), CGXStyle().SetInterior(kWhite));
  LockUpdate(previous);
  if (wasLocked) LockReadOnly();
  Redraw();
}

// --- Clipboard ---

BOOL mteProcessOperationGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow();
  const ROWCOL last = GetRowCount();
  if (last <= first) return FALSE;
  // Every selected number has to be filled, so a range with a blank cell cannot be copied. The
  // entry row is left out here and in the name test below.
  if (IsSelectionWithin(m_layout.firstCopyColumn, first, m_layout.lastCopyColumn, last - 1) &&
      AreSelectedCellsFilled()) {
    formats.push_back(mteClipboardFormatCSV);
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == m_layout.nameColumn && rows[0] >= first &&
             rows[0] < last) {
    formats.push_back(mteClipboardFormatText);
  }
  return !formats.empty();
}

BOOL mteProcessOperationGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow();
  const ROWCOL last = GetRowCount();
  if (last == 0) return FALSE;
  // Numbers go only into rows above the entry row, but a single name may also go into the entry
  // row: with five rows and a first data row of 1, numbers reach rows 1 to 4 and a name rows 1 to
  // 5. The keys 1 and 2 set the order in which ExplainRefusedPaste tries the formats.
  if (last > first && IsSelectionWithin(m_layout.firstPasteColumn, first, m_layout.lastPasteColumn, last - 1)) {
    formats[1] = mteClipboardFormatCSV;
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == m_layout.nameColumn && rows[0] >= first &&
             rows[0] <= last) {
    formats[2] = mteClipboardFormatText;
  }
  return !formats.empty();
}

// A name needs one cell and the name column; its wording is judged later, when
// PasteTextIntoFirstCell validates it. Numbers must stay inside the paste columns and fit the
// selection, but have no lower limit, so zero is accepted.
BOOL mteProcessOperationGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (block.IsEmpty() || !GetSelection(rows, columns)) return FALSE;
  if (format == mteClipboardFormatText) return block.IsSingleCell() && columns.front() == m_layout.nameColumn;
  if (format != mteClipboardFormatCSV) return FALSE;
  for (ROWCOL column : columns)
    if (column < m_layout.firstPasteColumn || column > m_layout.lastPasteColumn) return FALSE;
  return processgrid::IsAcceptableNumberBlock(*this, block, false) ? TRUE : FALSE;
}

// RowChanged comes with 0 for each written cell, where CommitRowEdit passes 1, and PasteWritten
// follows once when the whole block is in place. Work that needs to be done once per paste belongs
// to the latter.
void mteProcessOperationGrid::PasteBlock(const mteCellArrayClipboardData& block) {
  processgrid::WriteNumbersIntoSelection(*this, block, [this](ROWCOL row) { RowChanged(row, 0); });
  PasteWritten();
}

// A name takes the editor's path with validation and raises no PasteWritten here. A single number
// is repeated over the whole selection and reported like a block.
void mteProcessOperationGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  if (format == mteClipboardFormatText) {
    processgrid::PasteTextIntoFirstCell(*this, block.GetFirstCell());
  } else {
    processgrid::WriteNumbersIntoSelection(*this, block, [this](ROWCOL row) { RowChanged(row, 0); });
    PasteWritten();
  }
}

}  // namespace Weldment
