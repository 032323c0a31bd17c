// Main grids under a filter bar.
#include "grid/mteFiltersGrid.h"

#include "controls/mteFilterCombobox.h"
#include "controls/mteMouseWheelPlugInWnd.h"
#include "grid/CGXFont.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/CMenu.h"
#include "ui/mfc/AfxDefs.h"

namespace Weldment {

namespace {
// Extends the grid base for tables that sit under a filter bar. Whatever may shift columns, be it
// stretching, tracking, fitting or scrolling, ends in ColumnsLaidOut, which the bar answers by
// moving its combos. A right click passes IsMenuClick, then ShowContextMenu grays what cannot run
// and tracks the menu, whose commands return to the grid. Deletion goes through the base, then
// renumbers column 0 and raises RowsDeleted. The active filters' values can be preset in the last
// row, the entry row.
constexpr COLORREF kFilterTextColor = 0x595959;
}  // namespace

unsigned mteDisableGridCommands(mteGridBase& grid, CMenu& menu) {
  std::vector<mteClipboardFormatsEnum> copyFormats;
  std::map<int, mteClipboardFormatsEnum> pasteFormats;
  // The order of this table is the bit order of the result: undo and paste unavailable give 1 + 4
  // = 5. The conditions run while the table is built, and CanPaste reads the clipboard when the
  // grid offers paste formats. The format lists are only needed for the calls.
  const struct {
    UINT command;
    bool enabled;
  } states[] = {
      {kGridCmdUndo, grid.CanUndo() != FALSE},
      {kGridCmdCopy, grid.CanCopy(copyFormats) != FALSE},
      {kGridCmdPaste, grid.CanPaste(pasteFormats) != FALSE},
      {kGridCmdDelete, grid.CanDeleteSelectedRows() != FALSE},
  };
  unsigned disabled = 0;
  for (size_t bit = 0; bit < std::size(states); ++bit) {
    if (states[bit].enabled) continue;
    menu.EnableMenuItem(states[bit].command, MF_BYCOMMAND | MF_GRAYED);
    disabled |= 1u << bit;
  }
  return disabled;
}

void mteTrackGridMenu(mteGridBase& grid, CMenu* pSubMenu, CPoint point) {
  if (!pSubMenu) return;
  // The point arrives in the grid's client coordinates, while TrackPopupMenu wants screen
  // coordinates.
  grid.ClientToScreen(&point);
  pSubMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, &grid);
}

mteFiltersGrid::mteFiltersGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteGridBase(hLanguageResources, hLibraryResources) {
  // Rows below this number are refused by CanDeleteSelectedRows here and by the base's
  // MayRemoveRow; with 1, that is only the column header, row 0.
  m_firstDataRow = 1;
}

mteFiltersGrid::~mteFiltersGrid() = default;

// The base takes ownership: it unplugs and deletes the plug-in when the window goes, or at the
// latest in its destructor.
CGXMouseWheelPlugin* mteFiltersGrid::CreateMouseWheelPlugin() { return new mteMouseWheelPlugInWnd; }

void mteFiltersGrid::ApplyGridSettings() {
  // The base goes first, so the values set here win where both set the same parameter.
  mteGridBase::ApplyGridSettings();
  CGXGridParam* param = GetParam();
  param->SetSortRowsOnDblClk(TRUE);
  param->EnableMoveRows(FALSE);
  param->EnableMoveCols(FALSE);
  param->EnableUndo(FALSE);
  param->EnableSelection(25);
  param->EnableTrackColWidth(186);
  param->SetMinTrackColWidth(35);
  param->EnableTrackRowHeight(0);
  param->SetNumberedRowHeaders(FALSE);
  param->SetActivateCellFlags(2);
  param->GetProperties()->SetColor(4, kWhite);
  param->SetDrawingTechnique(gxDrawUsingMemDC);
  SetRowHeight(1, 1, 23);
  SetRowHeight(2, 2, 5);
  SetRowHeight(3, 3, 20);
}

void mteFiltersGrid::StretchColumns() {
  mteGridBase::StretchColumns();
  // Raised after the base has set the widths, because the listeners measure the columns at once.
  ColumnsLaidOut();
}

BOOL mteFiltersGrid::DoLButtonDblClk(UINT flags, CPoint point) {
  const BOOL handled = mteGridBase::DoLButtonDblClk(flags, point);
  ColumnsLaidOut();
  return handled;
}

void mteFiltersGrid::OnEndTracking(ROWCOL row, ROWCOL col, int trackingMode, CSize& size) {
  mteGridBase::OnEndTracking(row, col, trackingMode, size);
  ColumnsLaidOut();
}

void mteFiltersGrid::OnLeftColChanged() {
  ColumnsLaidOut();
  mteGridBase::OnLeftColChanged();
}

BOOL mteFiltersGrid::CanDeleteSelectedRows() {
  if (!mteGridBase::CanDeleteSelectedRows()) return FALSE;
  CRowColArray rows;
  GetSelectedRows(rows, FALSE, TRUE);
  // One deletable row is enough. With the first data row at 4, a selection of rows 2 and 3 is
  // refused, while 3 and 5 passes; row 3 then stays, because the deletion checks each row again.
  for (ROWCOL row : rows)
    if (row >= m_firstDataRow) return TRUE;
  return FALSE;
}

void mteFiltersGrid::DeleteSelectedRows() {
  mteGridBase::DeleteSelectedRows();
  // Numbers are put right before the event, so its listeners read column 0 without gaps.
  RenumberRows();
  RowsDeleted();
}

BOOL mteFiltersGrid::PreTranslateMessage(MSG* pMsg) {
  // Alt alone would put the keyboard into the main window's menu bar in the middle of an edit.
  if (pMsg && pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_MENU) return TRUE;
  return mteGridBase::PreTranslateMessage(pMsg);
}

BOOL mteFiltersGrid::LoadContextMenu(CMenu& menu) {
  mvuResourceScope scope(m_languageModule);
  return menu.LoadMenu(kContextMenu);
}

void mteFiltersGrid::ShowContextMenu(CPoint point) {
  CMenu menu;
  if (!LoadContextMenu(menu)) return;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  const unsigned disabled = mteDisableGridCommands(*this, *sub);
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  if (rows.empty()) {
    sub->EnableMenuItem(kCmdCopyRows, MF_BYCOMMAND | MF_GRAYED);
    sub->EnableMenuItem(kCmdMoveRows, MF_BYCOMMAND | MF_GRAYED);
  }
  // 0xF means undo, copy, paste and delete are all grayed. No menu opens then, even if the two row
  // commands could run.
  if (disabled == 0xF) return;
  mteTrackGridMenu(*this, sub, point);
}

BOOL mteFiltersGrid::IsMenuClick(ROWCOL row) const {
  CRowColArray rows, columns;
  // The clicked row need not be in the selection. With 3 header rows, a click on row 5 passes for
  // selected rows 4 to 5 but not for 3 to 5.
  if (!GetSelection(rows, columns) || row <= m_headerRows) return FALSE;
  for (ROWCOL selected : rows)
    if (selected <= m_headerRows) return FALSE;
  return TRUE;
}

BOOL mteFiltersGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) {
  if (IsMenuClick(row)) ShowContextMenu(point);
  return mteGridBase::OnRButtonClickedRowCol(row, col, flags, point);
}

void mteFiltersGrid::RenumberRows() {
  for (ROWCOL row = 1; row <= GetRowCount(); ++row) {
    // The lock is restored only if it was on, so a caller that had already unlocked the grid finds
    // it still unlocked.
    const BOOL locked = UnlockReadOnly();
    SetValueRange(CGXRange(row, 0), static_cast<int>(row));
    if (locked) LockReadOnly();
  }
}

void mteFiltersGrid::CopyFilterToEntryRow(ROWCOL column, mteFilterCombobox* pCombo) {
  if (!pCombo || !::IsWindow(pCombo->m_hWnd) || GetRowCount() == 0) return;
  const int sel = pCombo->GetCurSel();
  // Index 0 is the no-filter entry and -1 means nothing is selected; both leave the cell as it is.
  if (sel <= 0) return;
  const ROWCOL row = GetRowCount();
  CString text;
  pCombo->GetLBText(sel, text);
  CGXStyle style;
  style.SetValue(text).SetTextColor(kFilterTextColor).SetFont(CGXFont().SetItalic(TRUE));
  WriteCellStyle(row, column, style);
  // The text is only for show; the item data stored here is the id that identifies the chosen
  // filter value.
  SetCellDBId(row, column, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(sel)));
  MakeCellStatic(row, column);
}

void mteFiltersGrid::CopyFiltersToEntryRow(const std::map<ROWCOL, mteFilterCombobox*>& filters) {
  // The map's key is the column to write. Null combos and those without a window are skipped by
  // the call itself.
  for (const auto& [column, combo] : filters) CopyFilterToEntryRow(column, combo);
}

}  // namespace Weldment
