// Operation grids: radio column, inserted rows and their context menu.
#include "grid/mteOperationGrid.h"

#include "controls/mteGridRadioBtn.h"
#include "controls/mteMouseWheelPlugInWnd.h"
#include "grid/mteFiltersGrid.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/CMenu.h"

namespace Weldment {

// Adds row insertion, commit and restore to the base grid, all steered by the edited row number
// and the completeness flag. InsertRowAt makes a new row the edited and current one, the derived
// grid reports through SetNewRowValid whether it is complete, and OnLeftCell then commits it,
// removes it or leaves it. Rows with a record key in column 0 count as stored: OnStartEditing
// keeps their values before the first edit, and OnLeftCell puts those back when such a row is left
// incomplete. The context menu is built afresh for each right click from the CanXxx queries.
mteOperationGrid::mteOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteGridBase(hLanguageResources, hLibraryResources) {}

mteOperationGrid::~mteOperationGrid() = default;

CGXMouseWheelPlugin* mteOperationGrid::CreateMouseWheelPlugin() { return new mteMouseWheelPlugInWnd; }

void mteOperationGrid::SetupGrid() {
  mteGridBase::SetupGrid();
  // HasBlankRadioRow recognises radio cells by comparing their control with this pointer, so the
  // object registered here and m_pRadio must stay the same.
  m_pRadio = new mteGridRadioBtn(this, 0);
  RegisterControl(kCtrlRadio, m_pRadio, FALSE, TRUE);
}

void mteOperationGrid::ApplyGridSettings() {
  // The base's settings go first, so that the ones below win where both set the same property.
  mteGridBase::ApplyGridSettings();
  CGXGridParam* param = GetParam();
  param->EnableUndo(FALSE);
  param->EnableMoveRows(FALSE);
  param->EnableMoveCols(FALSE);
  param->EnableSelection(25);
  param->EnableTrackColWidth(186);
  param->SetMinTrackColWidth(35);
  param->SetActivateCellFlags(2);
  param->GetProperties()->SetColor(4, kWhite);
  param->SetDrawingTechnique(gxDrawUsingMemDC);
}

BOOL mteOperationGrid::OnRadioClicked(ROWCOL row, ROWCOL col) { return OnClickedButtonRowCol(row, col); }

// Column 1 is the radio column: an unmarked row is not an incomplete one.
BOOL mteOperationGrid::IsRowIncomplete(ROWCOL row) {
  // A cell that still shows the entry hint counts as unfilled, whatever its case.
  const CString hint = mvuLoadString(m_languageModule, kTextEntryHint);
  for (ROWCOL col = 2; col <= GetColCount(); ++col) {
    const CString text = GetValueRowCol(row, col);
    if (text.IsEmpty() || (!hint.IsEmpty() && text.CompareNoCase(hint.GetString()) == 0)) return TRUE;
  }
  return FALSE;
}

void mteOperationGrid::DeleteSelectedRows() {
  mteGridBase::DeleteSelectedRows();
  RowsDeleted();
}

BOOL mteOperationGrid::LoadContextMenu(CMenu& menu) {
  // The scope lasts until the return, so the menu is loaded while the language module is the
  // current one.
  mvuResourceScope scope(m_languageModule);
  return menu.LoadMenu(kContextMenu);
}

void mteOperationGrid::ShowContextMenu(CPoint point) {
  CMenu menu;
  if (!LoadContextMenu(menu)) return;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  // One bit per unavailable command: 0 undo, 1 insert above, 2 insert below, 3 copy, 4 paste, 5
  // delete. Unavailable insert commands are taken out of the menu, the others are only greyed.
  unsigned removed = 0;
  if (!CanUndo()) {
    sub->EnableMenuItem(kGridCmdUndo, MF_BYCOMMAND | MF_GRAYED);
    removed |= 1u << 0;
  }
  if (!CanInsertRowAbove()) {
    sub->DeleteMenu(kCmdInsertAbove, MF_BYCOMMAND);
    removed |= 1u << 1;
  }
  if (!CanInsertRowBelow()) {
    sub->DeleteMenu(kCmdInsertBelow, MF_BYCOMMAND);
    removed |= 1u << 2;
  }
  std::vector<mteClipboardFormatsEnum> copyFormats;
  std::map<int, mteClipboardFormatsEnum> pasteFormats;
  if (!CanCopy(copyFormats)) {
    sub->EnableMenuItem(kGridCmdCopy, MF_BYCOMMAND | MF_GRAYED);
    removed |= 1u << 3;
  }
  if (!CanPaste(pasteFormats)) {
    sub->EnableMenuItem(kGridCmdPaste, MF_BYCOMMAND | MF_GRAYED);
    removed |= 1u << 4;
  }
  if (!CanDeleteSelectedRows()) {
    sub->EnableMenuItem(kGridCmdDelete, MF_BYCOMMAND | MF_GRAYED);
    removed |= 1u << 5;
  }
  // 0x3F is all six bits: nothing could be chosen, so no menu opens.
  if (removed == 0x3F) return;
  // The insert commands' separator goes with them.
  if ((removed & 0x6) && sub->GetMenuItemCount() >= 1) sub->DeleteMenu(1, MF_BYPOSITION);
  mteTrackGridMenu(*this, sub, point);
  ::DrawMenuBar(m_hWnd);
}

BOOL mteOperationGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) {
  CRowColArray rows, columns;
  // The menu needs a selection that holds no header row (row 0); the base gets the click either
  // way.
  if (GetSelection(rows, columns) && row >= 1) {
    bool belowHeaders = true;
    for (ROWCOL selected : rows) belowHeaders = belowHeaders && selected >= 1;
    if (belowHeaders) ShowContextMenu(point);
  }
  return mteGridBase::OnRButtonClickedRowCol(row, col, flags, point);
}

int mteOperationGrid::InsertRowAt(ROWCOL row) {
  if (!InsertRows(row, 1)) return 0;
  SetRowHeight(row, row, 20);
  SetCellItemData(row, 0, nullptr);
  // OnLeftCell acts only on the edited row, so without this the new row would be neither committed
  // nor removed when the user leaves it.
  SetEditedRow(row);
  SetCurrentCell(row, 1, GX_SCROLLINVIEW | GX_SMART);
  return 1;
}

int mteOperationGrid::InsertRowAbove() {
  ROWCOL row = 0, col = 0;
  // The new row takes the current row's number, and the current row moves down by one.
  if (!GetCurrentCell(row, col) || row < 1 || row > GetRowCount()) return 0;
  return InsertRowAt(row);
}

int mteOperationGrid::InsertRowBelow() {
  ROWCOL row = 0, col = 0;
  // With 5 rows, current rows 1 to 3 pass and the new row becomes 2 to 4, so it never lands behind
  // the last row. The test for fewer than 2 rows must come before the subtraction, because ROWCOL
  // is unsigned and 1 - 2 would wrap to a huge number.
  if (!GetCurrentCell(row, col) || row < 1 || GetRowCount() < 2 || row > GetRowCount() - 2) return 0;
  return InsertRowAt(row + 1);
}

int mteOperationGrid::HasBlankRadioRow() {
  for (ROWCOL row = 1; row < GetRowCount(); ++row) {
    // Before SetupGrid m_pRadio is null and would equal the null control of a plain cell; the
    // second test rules that out.
    if (GetControl(row, 1) != m_pRadio || !m_pRadio) continue;
    if (GetValueRowCol(row, 1).CompareNoCase(u" ") == 0) return 1;
  }
  return 0;
}

bool mteOperationGrid::GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const {
  CRowColArray selected;
  GetSelectedWholeRows(selected);
  rows.assign(selected.begin(), selected.end());
  count = static_cast<ROWCOL>(rows.size());
  firstRow = rows.empty() ? 0 : rows.front();
  return !rows.empty();
}

bool mteOperationGrid::HasRecordKey(ROWCOL row) const {
  const CGXStyle& style = OwnCellStyle(row, 0);
  const CGXUserAttributeMap* map = style.GetUserAttributeMap();
  // A cell without user attributes may have no map at all; with one, a single key attribute is
  // enough.
  if (!map) return false;
  for (WORD id : mteRecordKeyAttributes)
    if (map->HasAttribute(id)) return true;
  return false;
}

BOOL mteOperationGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  // A stored row's values are kept from its first edit on, so that leaving it incomplete can put them back.
  if (m_storedRow != row && row >= 1 && !IsLastRow(row) && HasRecordKey(row)) {
    // Later edits in the same row now skip this block, so the copy keeps the values from before
    // the first one. Column c is stored at index c - 1, which RestoreStoredRow relies on.
    m_storedRow = row;
    m_storedValues.clear();
    for (ROWCOL c = 1; c <= GetColCount(); ++c) m_storedValues.push_back(GetValueRowCol(row, c));
  }
  return mteGridBase::OnStartEditing(row, col);
}

void mteOperationGrid::CommitEditedRow(ROWCOL row) {
  // The grid row is gone before CommitInsertedRow runs, so an override cannot read the new values
  // from it. Clearing the flag and the edited row afterwards keeps the next OnLeftCell from
  // committing again.
  RemoveRows(row, row);
  CommitInsertedRow();
  m_insertedRowComplete = 0;
  SetEditedRow(0);
  ClearFilledColumns();
}

void mteOperationGrid::RestoreStoredRow(ROWCOL row) {
  if (m_storedRow != row) return;
  // Read-only cells would refuse the old values; the lock is set again only if there was one.
  const BOOL locked = UnlockReadOnly();
  for (ROWCOL c = 1; c <= GetColCount() && c <= m_storedValues.size(); ++c)
    SetValueRange(CGXRange(row, c), m_storedValues[c - 1]);
  if (locked) LockReadOnly();
  Redraw();
}

BOOL mteOperationGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  const ROWCOL edited = GetEditedRow();
  // Moving within the edited row commits it once it is complete and otherwise does nothing. Moving
  // to another row must settle it. The last row is exempt from both.
  if (edited != 0 && !IsLastRow(edited) && row == edited) {
    if (newRow == edited) {
      if (m_insertedRowComplete == 1) CommitEditedRow(edited);
    } else if (m_insertedRowComplete == 0) {
      // Only a new row goes. A stored row keeps its record: left incomplete it gets its values back; left
      // complete it stays as typed and the base reports it as a changed row.
      const bool stored = HasRecordKey(edited);
      if (!stored || IsRowIncomplete(edited)) {
        if (stored) RestoreStoredRow(edited);
        else RemoveRows(edited, edited);
        SetEditedRow(0);
        ClearFilledColumns();
      }
    } else if (m_insertedRowComplete == 1) {
      CommitEditedRow(edited);
    }
  }
  // This has to follow the restore above, which needs m_storedRow. Clearing it lets the next edit,
  // even in the same row later, take a fresh copy.
  if (newRow != row) m_storedRow = GX_INVALID;
  return mteGridBase::OnLeftCell(row, col, newRow, newCol);
}

}  // namespace Weldment
