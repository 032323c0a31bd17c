// The custom operations grid: columns by template kind, the entry row, combo close-ups that finish a row,
// the name and cost checks, copy and paste, and the context menu.
#include "mteCustomOpsGrid.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXControl.h"
#include "grid/mteFiltersGrid.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/CMenu.h"

namespace Weldment {

namespace {

// Type texts whose unit the user cannot choose; AddRow writes the unit of such a row as static
// text in place of a combo.
constexpr UINT kCustomOpsFixedUnitTexts[] = {4079, 4083, 4080, 4170, 4379};

// Headers by column; column 7 is the material class (33068) except in the multibody layout.
constexpr UINT kCustomOpsHeaders[] = {0, 4071, 4072, 4073, 4074, 4098, 4034, 33068, 4075};

}  // namespace

// The combos and the edit control are not made here but in SetupGrid; until then their pointers
// must be tested before use.
mteCustomOpsGrid::mteCustomOpsGrid(HINSTANCE languageModule, HINSTANCE libraryModule, int kind)
    : mteGridBase(languageModule, libraryModule), m_kind(kind) {
  SetRequiredColumns("11111111");
}

mteCustomOpsGrid::~mteCustomOpsGrid() {
  // Each combo's change event holds a raw pointer to the event copy owned by its link. It is taken
  // out here, while the combos must still be alive, because the copies die with m_links after this
  // body.
  for (ComboLink& link : m_links)
    link.combo->GetChangeEvent() -= std::make_pair(link.copy.get(), &ComboEvent::operator());
  RowsDeleted.Clear();
  PasteWritten.Clear();
  TypeComboChanged.Clear();
  DistributionComboChanged.Clear();
  AlwaysIncludedComboChanged.Clear();
  UnitComboChanged.Clear();
  MaterialClassComboChanged.Clear();
  RowCommitted.Clear();
  TypeListClosed.Clear();
  DistributionListClosed.Clear();
  AlwaysIncludedListClosed.Clear();
  UnitListClosed.Clear();
  MaterialClassSelected.Clear();
  RowRemoving.Clear();
  ListChosen.Clear();
}

// --- Set-up ---

void mteCustomOpsGrid::ApplyGridSettings() {
  mteGridBase::ApplyGridSettings();
  SetColCount(ColumnCount());
  SetRowCount(0);
  for (ROWCOL column = 1; column <= ColumnCount(); ++column) {
    // The always included column is asked for first, because its position depends on the layout:
    // where it takes column 7, the table would give the material class header. The table ends at
    // column 8, so ColumnCount must not exceed that.
    const UINT id = column == AlwaysIncludedColumn() ? 4075 : kCustomOpsHeaders[column];
    SetGreyCellText(0, column, mvuLoadString(m_languageModule, id));
  }
}

// Creates a combo, registers it under its id and routes its change event to a copy of listRequest.
// The combo stores only the copy's address, so the copy lives on the heap: moving the link into
// m_links, or the vector growing, does not move it. The destructor undoes the connection.
mteGridCmb* mteCustomOpsGrid::MakeCombo(WORD id, int notifyOnOpen, ComboEvent& listRequest) {
  auto* combo = new mteGridCmb(this, m_languageModule, m_libraryModule, notifyOnOpen);
  ComboLink link{combo, std::make_unique<ComboEvent>(listRequest)};
  combo->GetChangeEvent() += std::make_pair(link.copy.get(), &ComboEvent::operator());
  m_links.push_back(std::move(link));
  combo->Create(mteComboCellStyle, id);
  RegisterControl(id, combo, FALSE, TRUE);
  return combo;
}

void mteCustomOpsGrid::SetupGrid() {
  mteGridBase::SetupGrid();
  // The controls are made once; a repeated set-up stops here, otherwise each call would register a
  // second set under the same ids.
  if (m_pTypeCombo) return;
  m_pTypeCombo = MakeCombo(mteSelectionTypeCmbId, 0, TypeComboChanged);
  m_pDistributionCombo = MakeCombo(mteSetupDistributionCmbId, 0, DistributionComboChanged);
  m_pAlwaysIncludedCombo = MakeCombo(mteAlwaysIncludedCmbId, 1, AlwaysIncludedComboChanged);
  m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
  RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
  m_pUnitCombo = MakeCombo(mteUnitsCmbId, 0, UnitComboChanged);
  // The multibody layout has no material class column, so it gets no such combo; InitComboOn and
  // the sender test in OnCommand both accept a null combo.
  if (m_kind != kMultibodyKind) m_pMaterialClassCombo = MakeCombo(mteMaterialClassCmbId, 0, MaterialClassComboChanged);
}

void mteCustomOpsGrid::ResetContents() {
  if (m_pTypeCombo && m_pAlwaysIncludedCombo && m_pDistributionCombo && m_pUnitCombo) {
    // Open combos are hidden before the rows go, so none is left standing over a cell that no
    // longer exists.
    for (mteGridCmb* combo : {m_pTypeCombo, m_pAlwaysIncludedCombo, m_pDistributionCombo, m_pUnitCombo})
      processgrid::HideCombo(combo);
  }
  ClearRows();
}

// Cost and setup cost (3 and 5) share one kind; the name column and those past 7 get the default
// 0.
int mteCustomOpsGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 2: return 8;
    case 3:
    case 5: return 6;
    case 4: return 4;
    case 6: return 9;
    case 7: return 7;
    default: return 0;
  }
}

// Compares the shown type text with the fixed-unit texts of the current language, ignoring case. A
// text that cannot be loaded is passed over, so an empty type never counts as having a fixed unit.
BOOL mteCustomOpsGrid::IsFixedUnitType(const CString& typeText) const {
  for (UINT id : kCustomOpsFixedUnitTexts) {
    const CString text = mvuLoadString(m_languageModule, id);
    if (!text.IsEmpty() && typeText.CompareNoCase(text) == 0) return TRUE;
  }
  return FALSE;
}

// --- Rows ---

void mteCustomOpsGrid::AddRow(const CString& name, const CString& type, const CString& cost,
                              const CString& setupCost, const CString& distribution,
                              const CString& alwaysIncluded, const CString& unit, const CString* materialClass) {
  // Appends one filled row below the last. It does not look for an entry row, so stored rows have
  // to be added before AppendEntryRow puts the entry row at the end.
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetEditCell(row, 1, name);
  processgrid::WriteComboCell(*this, row, 2, mteSelectionTypeCmbId, type, false);
  SetNumberCellColored(row, 3, cost, 4, kWhite);
  SetNumberCellColored(row, 5, setupCost, 4, kWhite);
  processgrid::WriteComboCell(*this, row, 6, mteSetupDistributionCmbId, distribution, false);
  // A null materialClass means the row has no such value; column 7 is then left alone here, which
  // matters where the always included combo occupies it.
  if (materialClass) processgrid::WriteComboCell(*this, row, 7, mteMaterialClassCmbId, *materialClass, false);
  processgrid::WriteComboCell(*this, row, AlwaysIncludedColumn(), mteAlwaysIncludedCmbId, alwaysIncluded, false);
  // The unit cell depends on the type: plain text for a type with a fixed unit, a combo for the
  // others.
  if (IsFixedUnitType(type)) {
    SetStaticCellText(row, 4, unit);
  } else {
    processgrid::WriteComboCell(*this, row, 4, mteUnitsCmbId, unit, false);
  }
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
}

void mteCustomOpsGrid::AddOperationRow(const CString& name, const CString& type, const CString& cost,
                                       const CString& setupCost, const CString& distribution,
                                       const CString& alwaysIncluded, const CString& unit,
                                       const CString& materialClass) {
  // The multibody layout drops the class text, since it has no column to show it in.
  AddRow(name, type, cost, setupCost, distribution, alwaysIncluded, unit,
         m_kind == kMultibodyKind ? nullptr : &materialClass);
}

void mteCustomOpsGrid::AddOperationRow(const CString& name, const CString& type, const CString& cost,
                                       const CString& setupCost, const CString& distribution,
                                       const CString& alwaysIncluded, const CString& unit) {
  AddRow(name, type, cost, setupCost, distribution, alwaysIncluded, unit, nullptr);
}

// Binds a combo to a cell of the new row and lets it announce its selection; a combo that was not
// made or has no window is passed over.
void mteCustomOpsGrid::InitComboOn(mteGridCmb* combo, ROWCOL row, ROWCOL column) {
  if (!combo || !combo->m_hWnd) return;
  combo->Init(row, column);
  combo->NotifySelectionChanged();
}

// Adds the empty row in which the user enters the next operation. The grid recognises it only by
// being last, so the former last row counts as stored from this moment. Each combo cell is written
// before its combo is bound to it.
void mteCustomOpsGrid::AppendEntryRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  processgrid::WriteComboCell(*this, row, 2, mteSelectionTypeCmbId, CString(), false);
  InitComboOn(m_pTypeCombo, row, 2);
  processgrid::WriteEmptyWhiteCell(*this, row, 3);
  processgrid::WriteEmptyWhiteCell(*this, row, 5);
  // No type is chosen yet, so there is no unit to offer: the cell starts as empty static text.
  SetStaticCellText(row, 4, CString());
  processgrid::WriteComboCell(*this, row, 6, mteSetupDistributionCmbId, CString(), false);
  InitComboOn(m_pDistributionCombo, row, 6);
  if (m_kind != kMultibodyKind) {
    processgrid::WriteComboCell(*this, row, 7, mteMaterialClassCmbId, CString(), false);
    InitComboOn(m_pMaterialClassCombo, row, 7);
  }
  processgrid::WriteComboCell(*this, row, AlwaysIncludedColumn(), mteAlwaysIncludedCmbId, CString(), false);
  InitComboOn(m_pAlwaysIncludedCombo, row, AlwaysIncludedColumn());
  SetHintCell(row, 1);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  CRect client;
  GetClientRect(&client);
  // The window's size has not changed, so Windows would send no WM_SIZE; sending one with the
  // present client size makes the grid lay itself out again for the added row. The parent follows
  // afterwards.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  RelayoutParent();
}

// Brings back the hint in the name cell. An active edit control on that cell is closed first,
// since it would cover the hint, and the name then counts as not filled. Flags are indexed by
// column - 1, so column 1 is entry 0.
void mteCustomOpsGrid::RestoreHint(ROWCOL row) {
  if (m_pEdit && IsCurrentCell(row, 1) && m_pEdit->IsActive()) {
    m_pEdit->SetActive(FALSE);
    m_pEdit->Hide();
  }
  SetHintCell(row, 1);
  if (m_filledColumns.size() > 0) m_filledColumns[0] = false;
}

// Empties a typed value of the entry row only: the name gets its hint back, a cost becomes a blank
// white cell, and other columns are ignored.
void mteCustomOpsGrid::ClearValueCell(ROWCOL column) {
  const ROWCOL last = GetRowCount();
  if (last == 0) return;
  if (column == 1) {
    SetHintCell(last, 1);
  } else if (column == 3 || column == 5) {
    processgrid::WriteEmptyWhiteCell(*this, last, column);
  }
}

void mteCustomOpsGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

void mteCustomOpsGrid::DeleteSelectedRows() {
  mteGridBase::DeleteSelectedRows();
  // Raised after the base has done the deletion, so the listeners find the grid with the remaining
  // rows.
  RowsDeleted();
}

// --- Editing ---

BOOL mteCustomOpsGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  // Only the entry row needs preparing. Its name cell may still show the hint, which has to give
  // way to a plain edit cell before the base starts editing, or the user would be editing the hint
  // text.
  if (IsLastRow(row)) {
    if (col == 1) {
      processgrid::WritePlainEditCell(*this, row, 1);
      processgrid::ShowStoredValue(*this, row, col);
    } else if (col == 3 || col == 5) {
      processgrid::WriteEmptyWhiteCell(*this, row, col);
      processgrid::ShowStoredValue(*this, row, col);
    }
  }
  return mteGridBase::OnStartEditing(row, col);
}

// Reports the edited row to the page. A stored row is reported at once, the entry row only when
// all its required columns are filled; until then it just stays the entry row.
void mteCustomOpsGrid::FinishRowEdit() {
  const ROWCOL edited = GetEditedRow();
  if (edited != 0) {
    if (IsLastRow(edited)) {
      if (AreRequiredColumnsFilled()) {
        // The new entry row comes first, so the finished row already counts as stored when the
        // page hears of it. With row 5 as entry row, row 6 is appended and RowCommitted gets 5,
        // whose number is unchanged because the insertion is below it. The filled flags then start
        // over for row 6.
        AppendEntryRow();
        RowCommitted(edited);
        ClearFilledColumns();
      }
    } else {
      RowCommitted(edited);
    }
  }
  SetEditedRow(0);
  // The flag is armed again, not cleared: a cleared flag would refuse the next value the user types.
  SetCellAccepted(TRUE);
}

// The end of editing that follows a list close-up is the close-up's own: it is swallowed once, so the row
// it finished is not reported a second time.
BOOL mteCustomOpsGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (m_comboChoicePending) {
    m_comboChoicePending = 0;
    return TRUE;
  }
  if (!mteGridBase::OnEndEditing(row, col)) return FALSE;
  // An edited row of 0 means there is nothing to report, so merely passing through a cell does not
  // commit the row.
  if (GetEditedRow() != 0) {
    // The page reads the row when it hears of it: the typed text is stored first.
    TransferCurrentCell(TRUE);
    FinishRowEdit();
  }
  return TRUE;
}

// After the page: a name must not be empty on a stored row nor hold ";", a cost must be a number; a
// refused text is put back to the stored value with a message, nothing else of the row changes.
BOOL mteCustomOpsGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (!mteGridBase::OnValidateCell(row, col)) return FALSE;
  // The checks read the text in the live control, which belongs to the current cell; for another
  // cell there is nothing to check.
  if (!IsCurrentCell(row, col)) return TRUE;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return TRUE;
  CString text = control->GetCurrentText();
  BOOL handled = FALSE;
  if (col == 1) {
    // A blank name passes in the entry row, as that row is not stored yet; OnLeftCell puts the
    // hint back there.
    if (processgrid::IsStorableName(text) || (IsLastRow(row) && processgrid::IsBlank(text))) return TRUE;
    EndEditWithMessage(TRUE, &handled, kTextProcessBadName);
    // A refusal is carried out by EndEditWithMessage, so the answer stays TRUE; only the base
    // check above makes this method return FALSE.
    return TRUE;
  }
  if (col != 3 && col != 5) return TRUE;
  text.Trim();
  // An empty cost is let through; it is not treated as a wrong number.
  if (text.IsEmpty()) return TRUE;
  if (ClipboardCell(text).type == ClipboardCell::Number) {
    // The accepted number is rewritten in the grid's own display form, with its decimal separator,
    // before it is stored.
    control->SetCurrentText(mvuDecimalText::Display(text, m_decimalSeparator, 4));
    return TRUE;
  }
  EndEditWithMessage(TRUE, &handled, kTextProcessNotANumber);
  return TRUE;
}

// Tidies the entry row when the user moves on. A cost left blank is made an empty white cell again
// and its filled flag is taken back (column 3 is flag 2, column 5 is flag 4), so that the row
// cannot be committed without it. A name left blank, or still showing the hint, goes through
// RestoreHint.
BOOL mteCustomOpsGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  if (IsLastRow(row) && row >= 1) {
    const bool blank = processgrid::IsBlank(GetValueRowCol(row, col));
    if ((col == 3 || col == 5) && blank) {
      processgrid::WriteEmptyWhiteCell(*this, row, col);
      if (col - 1 < m_filledColumns.size()) m_filledColumns[col - 1] = false;
    } else if (col == 1 && (blank || IsHintText(GetValueRowCol(row, col)))) {
      RestoreHint(row);
    }
  }
  // The cell being entered gets the same treatment when it is a blank cost cell of the entry row.
  if (IsLastRow(newRow) && newRow >= 1 && (newCol == 3 || newCol == 5) && processgrid::IsBlank(GetValueRowCol(newRow, newCol)))
    processgrid::WriteEmptyWhiteCell(*this, newRow, newCol);
  return mteGridBase::OnLeftCell(row, col, newRow, newCol);
}

BOOL mteCustomOpsGrid::PreTranslateMessage(MSG* pMsg) {
  // Character 26 is what Ctrl+Z produces; it is swallowed so that it does not reach the edit
  // control as typed text. The key-down message of the same stroke still passes.
  if (pMsg->message == WM_CHAR && pMsg->wParam == 26) return TRUE;
  const ROWCOL last = GetRowCount();
  // Escape gives up the name being typed in the entry row, so that column no longer counts as
  // filled. The key itself still goes on to the base.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && last > 0 && IsCurrentCell(last, 1) &&
      !m_filledColumns.empty())
    m_filledColumns[0] = false;
  return mteGridBase::PreTranslateMessage(pMsg);
}

// --- Combos ---

void mteCustomOpsGrid::ListClosed(mteGridCmb* combo, ComboEvent& closedEvent, ROWCOL row) {
  m_comboChoicePending = 1;
  closedEvent(combo);
  SetEditedRow(row);
  ListChosen(row);
  if (m_newRowValid == 1) FinishRowEdit();
}

BOOL mteCustomOpsGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  const UINT code = HIWORD(wParam);
  ROWCOL row = 0, col = 0;
  const BOOL hasCurrent = GetCurrentCell(row, col);
  // A control notification carries the sender's window in lParam; comparing windows tells the
  // combos apart without relying on the column.
  auto sentBy = [from](mteGridCmb* combo) { return combo && combo->m_hWnd && combo->m_hWnd == from; };
  if (from && hasCurrent) {
    if (code == CBN_CLOSEUP) {
      // Type and distribution count as chosen only if the cell shows a text, the unit only if it
      // stores a value; closing their lists on an empty cell reports nothing. The always included
      // combo has no such condition.
      const bool textShown = !GetCellText(row, col).IsEmpty();
      if (sentBy(m_pTypeCombo) && textShown) {
        ListClosed(m_pTypeCombo, TypeListClosed, row);
      } else if (sentBy(m_pUnitCombo) && !GetValueRowCol(row, col).IsEmpty()) {
        ListClosed(m_pUnitCombo, UnitListClosed, row);
      } else if (sentBy(m_pDistributionCombo) && textShown) {
        ListClosed(m_pDistributionCombo, DistributionListClosed, row);
      } else if (sentBy(m_pAlwaysIncludedCombo)) {
        ListClosed(m_pAlwaysIncludedCombo, AlwaysIncludedListClosed, row);
      }
    } else if (col == 4 && code == CBN_DROPDOWN && sentBy(m_pUnitCombo)) {
      UnitComboChanged(m_pUnitCombo);
    } else if (col == 7 && code == CBN_SELCHANGE && sentBy(m_pMaterialClassCombo)) {
      ListClosed(m_pMaterialClassCombo, MaterialClassSelected, row);
    }
  }
  // A zero lParam marks a menu or accelerator command. A paste that would be refused is explained
  // to the user and ends here; an acceptable one continues to the base.
  if (lParam == 0 && LOWORD(wParam) == kGridCmdPaste) {
    std::map<int, mteClipboardFormatsEnum> formats;
    if (!CanPaste(formats)) {
      processgrid::ExplainRefusedPaste(*this);
      return TRUE;
    }
  }
  return mteGridBase::OnCommand(wParam, lParam);
}

// --- Clipboard ---

BOOL mteCustomOpsGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow();
  const ROWCOL last = GetRowCount();
  if (last <= first) return FALSE;
  if (IsSelectionWithin(3, first, 3, last - 1) || IsSelectionWithin(5, first, 5, last - 1)) {
    formats.push_back(mteClipboardFormatCSV);
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == 1 && rows[0] >= first && rows[0] < last) {
    formats.push_back(mteClipboardFormatText);
  }
  return !formats.empty();
}

// Follows the copy rules with one difference: a name may also be pasted into the entry row (up to
// last), while costs are still limited to the stored rows (up to last - 1).
BOOL mteCustomOpsGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow();
  const ROWCOL last = GetRowCount();
  if (last == 0) return FALSE;
  if (IsSelectionWithin(3, first, 3, last - 1) || IsSelectionWithin(5, first, 5, last - 1)) {
    formats[1] = mteClipboardFormatCSV;
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == 1 && rows[0] >= first && rows[0] <= last) {
    formats[1] = mteClipboardFormatText;
  }
  return !formats.empty();
}

// Only judges the clipboard block and writes nothing; PasteValue and PasteBlock do the writing.
// Text must be one storable name for column 1, CSV must consist of acceptable numbers for the cost
// columns.
BOOL mteCustomOpsGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (block.IsEmpty() || !GetSelection(rows, columns)) return FALSE;
  if (format == mteClipboardFormatText)
    return block.IsSingleCell() && columns.front() == 1 && processgrid::IsStorableName(block.GetFirstCell());
  if (format != mteClipboardFormatCSV || !processgrid::ColumnsWithin(columns, {3, 5})) return FALSE;
  // Costs must exceed the resolution; a setup cost may be zero.
  return processgrid::IsAcceptableNumberBlock(*this, block, columns.front() == 3) ? TRUE : FALSE;
}

// Each written row is reported through RowCommitted while m_pasting is set. PasteWritten follows
// once, after the flag is cleared, so its listeners see a finished paste.
void mteCustomOpsGrid::PasteBlock(const mteCellArrayClipboardData& block) {
  m_pasting = TRUE;
  processgrid::WriteNumbersIntoSelection(*this, block, [this](ROWCOL row) { RowCommitted(row); });
  m_pasting = FALSE;
  PasteWritten();
}

void mteCustomOpsGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  // A pasted name goes straight into the first selected cell, without the pasting flag and without
  // PasteWritten; numbers take the same path as PasteBlock.
  if (format == mteClipboardFormatText) {
    processgrid::PasteTextIntoFirstCell(*this, block.GetFirstCell());
  } else {
    m_pasting = TRUE;
    processgrid::WriteNumbersIntoSelection(*this, block, [this](ROWCOL row) { RowCommitted(row); });
    m_pasting = FALSE;
    PasteWritten();
  }
}

// --- Context menu ---

BOOL mteCustomOpsGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) {
  CRowColArray rows, columns;
  // The menu opens only if both the clicked row and the first selected row are data rows, so a
  // click on the header shows none. The selection must be tested first, as rows.front() needs a
  // non-empty array. The base gets the click in either case.
  if (GetSelection(rows, columns) && row >= GetFirstDataRow() && rows.front() >= GetFirstDataRow())
    ShowContextMenu(point);
  return mteGridBase::OnRButtonClickedRowCol(row, col, flags, point);
}

void mteCustomOpsGrid::ShowContextMenu(CPoint point) {
  CMenu menu;
  {
    // The language module is the resource source only inside this block, just long enough to load
    // the menu; the former source is back before the menu is shown.
    mvuResourceScope scope(m_languageModule);
    if (!menu.LoadMenu(kContextMenu)) return;
  }
  // The popup belongs to the loaded menu, so menu has to stay in scope until tracking is over.
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  // Undo is never offered here (CanUndo answers no); it stays reachable by its key.
  if (mteDisableGridCommands(*this, *sub) == 0xF) return;
  mteTrackGridMenu(*this, sub, point);
}

}  // namespace Weldment
