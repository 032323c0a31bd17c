// The behaviour of the grid base: set-up, rows and the entry row, sorting, deletion with confirmation,
// keys, the vetoable edit events, copy and paste.
#include "mteGridBase.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "TemplateErrorException.h"
#include "grid/CGXControl.h"
#include "grid/CGXMouseWheelPlugin.h"
#include "grid/CGXSortInfo.h"
#include "mteCellAttributes.h"
#include "mteGridServices.h"
#include "mteNumberText.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/Accelerators.h"
#include "ui/ctl/Clipboard.h"

namespace Weldment {

namespace {

// Process-wide: ticking "do not ask again" in the delete confirmation clears it for the process.
BOOL s_confirmDelete = TRUE;
// Process-wide direction of the last sort: 1 descending.
int s_sortDescending = 0;

constexpr UINT kHintTextIds[] = {4171, 4172, 4173, 4174, 4097, 4178};

// Restores a grid's drawing lock on every way out of a bulk change, also when a handler throws.
class DrawingLock {
 public:
  explicit DrawingLock(CGXGridCore& grid) : m_grid(grid), m_previous(grid.LockUpdate(TRUE)) {}
  ~DrawingLock() { m_grid.LockUpdate(m_previous); }
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

 private:
  CGXGridCore& m_grid;
  BOOL m_previous;
};

// The bridge's resource module is current while one of the grid's boxes is up.
class BridgeResources {
 public:
  BridgeResources() {
    if (HINSTANCE module = mteGridServices::GetBridgeResourceModule()) m_scope.emplace(module);
  }

 private:
  std::optional<mvuResourceScope> m_scope;
};

LPARAM ClientSize(const CWnd& wnd) {
  CRect client;
  wnd.GetClientRect(&client);
  return MAKELPARAM(client.Width(), client.Height());
}

}  // namespace

mteGridBase::mteGridBase(HINSTANCE languageModule, HINSTANCE libraryModule)
    : m_languageModule(languageModule),
      m_libraryModule(libraryModule),
      m_filledColumns(12, false),
      m_requiredColumns(12, false),
      m_clipboard(libraryModule) {}

mteGridBase::~mteGridBase() {
  if (m_wheelPlugin) {
    m_wheelPlugin->UnPlug();
    delete m_wheelPlugin;
    m_wheelPlugin = nullptr;
  }
  if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
}

// --- Set-up ---

void mteGridBase::ApplyGridSettings() {
  CGXGridParam* param = GetParam();
  param->EnableUndo(FALSE);
  param->SetSortRowsOnDblClk(TRUE);
  param->EnableMoveRows(FALSE);
  param->EnableMoveCols(FALSE);
  param->SetActivateCellFlags(2);
  param->EnableTrackRowHeight(0);
  param->EnableSelection(25);
  param->SetMinTrackColWidth(35);
  param->GetProperties()->SetColor(4, kWhite);
  param->SetDrawingTechnique(gxDrawUsingMemDC);
}

void mteGridBase::ClearRows() { SetRowCount(0); }

void mteGridBase::SetupGrid() {
  if (!m_accelerators && m_languageModule)
    m_accelerators = ::LoadAcceleratorsW(m_languageModule, MAKEINTRESOURCEW(kGridAccelerators));
  m_clipboard.Attach(this);
  for (UINT id : kHintTextIds) {
    const CString text = mvuLoadString(m_languageModule, id);
    if (!text.IsEmpty()) m_hintTexts[id] = text;
  }
}

CGXMouseWheelPlugin* mteGridBase::CreateMouseWheelPlugin() { return new CGXMouseWheelPlugin; }

void mteGridBase::OnInitialUpdate() {
  if (!m_wheelPlugin) {
    m_wheelPlugin = CreateMouseWheelPlugin();
    if (m_wheelPlugin) m_wheelPlugin->PlugIn(this);
  }
  CGXGridWnd::OnInitialUpdate();
  CGXStyle standard;
  standard.SetFont(CGXFont().SetFaceName(mteGridServices::GetUiFaceName()).SetSize(8));
  ChangeStandardStyle(standard, gxOverride);
}

void mteGridBase::PostNcDestroy() {
  if (m_wheelPlugin) {
    m_wheelPlugin->UnPlug();
    delete m_wheelPlugin;
    m_wheelPlugin = nullptr;
  }
  CGXGridWnd::PostNcDestroy();
}

int mteGridBase::GetColumnKind(ROWCOL) { return 0; }

// --- Rows ---

BOOL mteGridBase::SetRowCount(ROWCOL nRows, UINT flags) {
  struct Resetting {
    mteGridBase& grid;
    explicit Resetting(mteGridBase& g) : grid(g) {
      grid.m_resettingRowCount = TRUE;
      grid.m_userRemoval = FALSE;
    }
    ~Resetting() {
      grid.m_userRemoval = TRUE;
      grid.m_resettingRowCount = FALSE;
    }
  } resetting(*this);
  BOOL result = FALSE;
  {
    DrawingLock lock(*this);
    result = CGXGridWnd::SetRowCount(nRows, flags);
  }
  Redraw();
  return result;
}

BOOL mteGridBase::RemoveRows(ROWCOL fromRow, ROWCOL toRow, UINT flags) {
  if (fromRow == 0 || toRow == 0) return FALSE;
  if (fromRow > toRow) std::swap(fromRow, toRow);
  if (toRow > GetRowCount()) return FALSE;
  // Every row is checked before any is announced: a refused range deletes no record behind it.
  for (ROWCOL row = fromRow; row <= toRow; ++row)
    if (!MayRemoveRow(row)) return FALSE;
  for (ROWCOL row = fromRow; row <= toRow && row <= GetRowCount(); ++row) AnnounceRemoval(row);
  return CGXGridWnd::RemoveRows(fromRow, toRow, flags);
}

bool mteGridBase::MayRemoveRow(ROWCOL row) {
  if (row < m_firstDataRow) return false;
  return !(IsLastRow(row) && !m_resettingRowCount && IsRowIncomplete(row));
}

void mteGridBase::AnnounceRemoval(ROWCOL row) {
  const CGXStyle& style = OwnCellStyle(row, 0);
  const CGXUserAttributeMap* map = style.GetUserAttributeMap();
  if (!map) return;
  for (WORD id : mteRecordKeyAttributes) {
    if (map->HasAttribute(id)) {
      OnRowRemoving(row, m_userRemoval);
      return;
    }
  }
}

void mteGridBase::OnRowRemoving(ROWCOL, BOOL) {}

BOOL mteGridBase::IsRowIncomplete(ROWCOL row) {
  for (ROWCOL column = 1; column <= GetColCount(); ++column) {
    const CString text = GetValueRowCol(row, column);
    if (text.IsEmpty() || IsHintText(text)) return TRUE;
  }
  return FALSE;
}

BOOL mteGridBase::IsHintText(const CString& text) const {
  for (const auto& [id, hint] : m_hintTexts)
    if (text.CompareNoCase(hint) == 0) return TRUE;
  return FALSE;
}

CGXRange mteGridBase::GetDataRowRange() {
  const ROWCOL rows = GetRowCount();
  if (rows <= m_firstDataRow) return CGXRange();
  return CGXRange().SetRows(m_firstDataRow, rows - 1);
}

void mteGridBase::SizeFilledSets() {
  const size_t size = std::max<size_t>(12, static_cast<size_t>(GetColCount()) + 1);
  if (m_filledColumns.size() < size) m_filledColumns.resize(size, false);
  if (m_requiredColumns.size() < size) m_requiredColumns.resize(size, false);
}

// The set once held 12 positions and a grid with more entry columns ended the program with an
// out-of-range error thrown from a message handler; it now grows with the grid's columns.
void mteGridBase::MarkColumnFilled(size_t position) {
  SizeFilledSets();
  if (position < m_filledColumns.size()) m_filledColumns[position] = true;
}

void mteGridBase::ClearFilledColumns() { std::fill(m_filledColumns.begin(), m_filledColumns.end(), false); }

BOOL mteGridBase::IsColumnFilled(size_t position) const {
  return position < m_filledColumns.size() && m_filledColumns[position];
}

BOOL mteGridBase::AreRequiredColumnsFilled() const {
  const size_t size = std::max(m_filledColumns.size(), m_requiredColumns.size());
  for (size_t i = 0; i < size; ++i) {
    const bool filled = i < m_filledColumns.size() && m_filledColumns[i];
    const bool required = i < m_requiredColumns.size() && m_requiredColumns[i];
    if (filled != required) return FALSE;
  }
  return TRUE;
}

void mteGridBase::SetRequiredColumns(const char* bits) {
  std::fill(m_requiredColumns.begin(), m_requiredColumns.end(), false);
  const size_t length = std::char_traits<char>::length(bits);
  for (size_t i = 0; i < length; ++i)
    if (bits[length - 1 - i] == '1') SetRequiredColumn(i);
}

void mteGridBase::SetRequiredColumn(size_t position) {
  if (m_requiredColumns.size() <= position) m_requiredColumns.resize(position + 1, false);
  if (m_filledColumns.size() <= position) m_filledColumns.resize(position + 1, false);
  m_requiredColumns[position] = true;
}

// --- Sorting ---

BOOL mteGridBase::SortByColumn(ROWCOL column) {
  if (GetRowCount() == 0) return TRUE;
  const bool descending = column == m_sortedColumn && s_sortDescending == 0;
  s_sortDescending = descending ? 1 : 0;
  m_sortedColumn = column;
  const CGXRange rows = GetDataRowRange();
  if (rows.IsValid()) {
    CGXSortInfoArray keys(1);
    keys[0].nRC = column;
    keys[0].sortType = CGXSortInfo::autoSelect;
    keys[0].sortOrder = descending ? CGXSortInfo::descending : CGXSortInfo::ascending;
    keys[0].bCase = FALSE;
    DrawingLock lock(*this);
    SortRows(rows, keys);
  }
  Redraw();
  return TRUE;
}

BOOL mteGridBase::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) {
  if (row == 0 && col >= 1) SortByColumn(col);
  return CGXGridWnd::OnLButtonClickedRowCol(row, col, flags, point);
}

BOOL mteGridBase::OnLButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

BOOL mteGridBase::DoLButtonDblClk(UINT flags, CPoint point) {
  ROWCOL row = 0, col = 0;
  if (flags == MK_LBUTTON && HitTest(point, &row, &col) == GX_HEADERHIT && row == 0 && col >= 1) {
    if (GetRowCount() >= 1) ResizeColWidthsToFit(CGXRange(1, col, GetRowCount(), col));
    return TRUE;
  }
  return CGXGridWnd::DoLButtonDblClk(flags, point);
}

// --- The edit protocol ---

BOOL mteGridBase::OnValidateCell(ROWCOL row, ROWCOL col) {
  ValidateCell(row, col);
  if (!m_cellAccepted) {
    m_cellAccepted = TRUE;
    return FALSE;
  }
  return CGXGridWnd::OnValidateCell(row, col);
}

BOOL mteGridBase::OnEndEditing(ROWCOL row, ROWCOL col) {
  EndEditing(row, col);
  if (!m_endEditAccepted) {
    m_endEditAccepted = TRUE;
    return FALSE;
  }
  if (!CGXGridWnd::OnEndEditing(row, col)) return FALSE;
  CString text = GetCellText(row, col);
  text.Trim();
  if (!text.IsEmpty() && !IsHintText(text)) {
    m_editedRow = row;
    m_rowModified = TRUE;
    if (IsLastRow(row) && col >= 1) MarkColumnFilled(col - 1);
  } else if (IsLastRow(row) && col >= 1 && col - 1 < m_filledColumns.size()) {
    // A cleared entry-row cell no longer counts as filled.
    m_filledColumns[col - 1] = false;
  }
  return TRUE;
}

BOOL mteGridBase::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  if (m_editedRow != 0 && row == m_editedRow && newRow != row) {
    const ROWCOL edited = m_editedRow;
    m_editedRow = 0;
    if (IsLastRow(edited)) {
      // The entry row: complete, it becomes a record under a fresh entry row; incomplete, the typed
      // values wait in it.
      if (AreRequiredColumnsFilled()) {
        ClearFilledColumns();
        AppendEntryRow();
        RowChanged(edited, 1);
      }
    } else {
      RowChanged(edited, 0);
    }
  }
  CellLeft(row, col);
  return CGXGridWnd::OnLeftCell(row, col, newRow, newCol);
}

CString mteGridBase::GetCellText(ROWCOL row, ROWCOL column) {
  if (IsCurrentCell(row, column) && IsActiveCurrentCell()) {
    if (CGXControl* control = GetCurrentCellControl()) return control->GetCurrentText();
  }
  return GetValueRowCol(row, column);
}

void mteGridBase::SetNumberFormat(const CString& decimalSeparator, const CString& currency, int unitsFlag) {
  m_decimalSeparator = decimalSeparator;
  m_currency = currency;
  m_unitsFlag = unitsFlag;
}

// --- Selection ---

BOOL mteGridBase::HasSelectedRows(CRowColArray& rows) const {
  GetSelectedWholeRows(rows);
  return !rows.empty();
}

BOOL mteGridBase::GetSelection(CRowColArray& rows, CRowColArray& columns) const {
  GetSelectedRows(rows, FALSE, TRUE);
  GetSelectedCols(columns, FALSE, TRUE);
  return !rows.empty() && !columns.empty();
}

BOOL mteGridBase::IsContiguous(const CRowColArray& list) {
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i] != list[i - 1] && list[i] != list[i - 1] + 1) return FALSE;
  return TRUE;
}

BOOL mteGridBase::IsSelectionWithin(ROWCOL firstColumn, ROWCOL firstRow, ROWCOL lastColumn, ROWCOL lastRow) const {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return FALSE;
  return rows.front() >= firstRow && rows.back() <= lastRow && columns.front() >= firstColumn &&
         columns.back() <= lastColumn;
}

BOOL mteGridBase::AreSelectedCellsFilled() {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return FALSE;
  for (ROWCOL row : rows) {
    for (ROWCOL column : columns) {
      if (!GetValueRowCol(row, column).IsEmpty()) continue;
      CString text = GetCellText(row, column);
      text.Trim();
      if (text.IsEmpty()) return FALSE;
    }
  }
  return TRUE;
}

BOOL mteGridBase::CanDeleteSelectedRows() {
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  if (rows.empty()) return FALSE;
  return !(rows.size() == 1 && IsLastRow(rows[0]));
}

// --- Locks and messages ---

BOOL mteGridBase::UnlockReadOnly() {
  const BOOL previous = GetParam()->IsLockReadOnly();
  if (previous) GetParam()->SetLockReadOnly(FALSE);
  return previous;
}

BOOL mteGridBase::LockReadOnly() {
  const BOOL previous = GetParam()->IsLockReadOnly();
  if (!previous) GetParam()->SetLockReadOnly(TRUE);
  return previous;
}

void mteGridBase::EndEditWithMessage(BOOL show, BOOL* handled, UINT messageId) {
  if (show && messageId != 0 && !m_resettingRowCount) {
    ShowGridMessage(messageId);
    if (handled) *handled = TRUE;
  }
  TransferCurrentCell(FALSE);
}

void mteGridBase::ShowGridMessage(UINT messageId) {
  const CString caption = mvuLoadString(m_languageModule, kTextCaption);
  const CString message = mvuLoadString(m_languageModule, messageId);
  BridgeResources resources;
  mvcMessageBox box(this);
  box.SetContent(caption, CString(), message, 1, 0);
  box.AddStandardButton(0, 0);
  box.DoModal();
}

void mteGridBase::RelayoutParent() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_SIZE, SIZE_RESTORED, ClientSize(*parent));
}

BOOL mteGridBase::GetConfirmDelete() { return s_confirmDelete; }
void mteGridBase::SetConfirmDelete(BOOL confirm) { s_confirmDelete = confirm; }

// --- Deletion ---

BOOL mteGridBase::ConfirmDelete(size_t rowCount) {
  if (s_confirmDelete != 1) return TRUE;
  const CString caption = mvuLoadString(m_languageModule, kTextCaption);
  const CString message = mvuLoadString(m_languageModule, rowCount == 1 ? kTextDeleteOneRow : kTextDeleteRows);
  const CString checkText = mvuLoadString(m_languageModule, kTextDoNotAskAgain);
  BridgeResources resources;
  mvcMessageBox box(this);
  box.SetContent(caption, CString(), message, 2, 0);
  box.AddStandardButton(0, 0);
  box.AddStandardButton(5, 1);
  box.SetCheckBoxText(checkText);
  const INT_PTR answer = box.DoModal();
  if (box.IsChecked()) s_confirmDelete = FALSE;
  return answer == 0;
}

void mteGridBase::DeleteSelectedRows() {
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  if (rows.empty() || (rows.size() == 1 && IsLastRow(rows[0]))) return;
  DeleteRowsOf(rows);
}

// Each row is checked and announced on its own, from the last up, as a removal of that row alone would do
// it: a refused row stays, and a page that fails at a row leaves the rows below it removed and the others
// kept. The rows that follow one another leave the grid in one removal: one at a time, the rows under a
// selected block moved up once for every row of it, and a deletion of a tenth of a grid's rows grew with the
// square of the rows.
void mteGridBase::DeleteRowsOf(const CRowColArray& rows) {
  {
    DrawingLock lock(*this);
    // Announced and not yet removed: rows top to bottom, none while top is 0.
    ROWCOL top = 0, bottom = 0;
    const auto removeAnnounced = [&] {
      if (top != 0) CGXGridWnd::RemoveRows(top, bottom);
      top = bottom = 0;
    };
    try {
      for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const ROWCOL row = *it;
        // A row joins only the rows right under it, and is checked as the last row when it would be one.
        if (top != 0 && (row + 1 != top || bottom == GetRowCount())) removeAnnounced();
        if (row == 0 || row > GetRowCount() || !MayRemoveRow(row)) {
          removeAnnounced();
          continue;
        }
        AnnounceRemoval(row);
        if (top == 0) bottom = row;
        top = row;
      }
    } catch (...) {
      removeAnnounced();
      throw;
    }
    removeAnnounced();
  }
  Redraw();
  SendMessage(WM_SIZE, SIZE_RESTORED, ClientSize(*this));
  RelayoutParent();
}

BOOL mteGridBase::OnDeleteKey(const MSG*) {
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  if (rows.empty() || (rows.size() == 1 && IsLastRow(rows[0]))) return FALSE;
  if (ConfirmDelete(rows.size())) {
    try {
      DeleteSelectedRows();
    } catch (const TemplateErrorException&) {
      // The page could not delete a record: the rows before it are gone, the rest stay, and the grid
      // is drawn again (its drawing lock is already released).
      Redraw();
    }
  }
  return TRUE;
}

// --- Keys and commands ---

bool mteGridBase::IsDeleteKey(const MSG& msg) const {
  return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_DELETE;
}

BOOL mteGridBase::PreTranslateMessage(MSG* pMsg) {
  const UINT message = pMsg->message;
  if (message < WM_KEYFIRST || message > WM_KEYLAST) return CGXGridWnd::PreTranslateMessage(pMsg);
  const WPARAM key = pMsg->wParam;
  if (message == WM_KEYDOWN && key == VK_F2) return TRUE;
  // The Delete key acts on key-down only: offering the key-up as well asked and deleted twice per press.
  if (IsDeleteKey(*pMsg)) return OnDeleteKey(pMsg) ? TRUE : CGXGridWnd::PreTranslateMessage(pMsg);
  if ((message == WM_KEYUP || message == WM_SYSKEYUP) && key == VK_DELETE) return CGXGridWnd::PreTranslateMessage(pMsg);
  if (message == WM_KEYDOWN && key == VK_ESCAPE && GetRowCount() > 0 && IsCurrentCell(GetRowCount(), 1)) {
    ResetEntryRowHint();
    return TRUE;
  }
  // Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+Shift+S are the main window's: the table gives their commands to the
  // grid, which hands them on (OnCommand).
  if (m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, pMsg)) return TRUE;
  return CGXGridWnd::PreTranslateMessage(pMsg);
}

BOOL mteGridBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  CommandReceived(wParam, lParam);
  if (!m_commandAccepted) {
    m_commandAccepted = TRUE;
    return FALSE;
  }
  if (lParam == 0) {
    switch (LOWORD(wParam)) {
      case kGridCmdDelete:
        if (OnDeleteKey(nullptr)) return TRUE;
        break;
      case kGridCmdCopy:
        OnCopyCommand();
        return TRUE;
      case kGridCmdPaste:
        OnPasteCommand();
        return TRUE;
      case kGridCmdUndo:
        UndoRequested();
        return TRUE;
      default:
        if (IsMainWindowCommand(LOWORD(wParam)) && HandToMainWindow(LOWORD(wParam))) return TRUE;
        break;
    }
  }
  return CGXGridWnd::OnCommand(wParam, lParam);
}

// The document window that holds the page ignores the main window's commands: they go to the top-level
// window. A cell being typed into is stored first, as a click on the main window's buttons would store it.
bool mteGridBase::HandToMainWindow(UINT command) {
  CWnd* parent = GetParent();
  CWnd* grandparent = parent ? parent->GetParent() : nullptr;
  if (!grandparent) return false;
  if (IsActiveCurrentCell()) TransferCurrentCell(TRUE);
  CWnd* target = GetTopLevelParent();
  if (!target) target = grandparent;
  target->SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return true;
}

LRESULT mteGridBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDERFORMAT:
      m_clipboard.Render(static_cast<UINT>(wParam));
      return 0;
    case WM_RENDERALLFORMATS: {
      const LRESULT result = CGXGridWnd::WindowProc(message, wParam, lParam);
      // Both formats the grid announced stay available after it goes (only the CSV one once did).
      m_clipboard.Render(m_clipboard.GetFormatId(mteClipboardFormatCSV));
      m_clipboard.Render(m_clipboard.GetFormatId(mteClipboardFormatText));
      return result;
    }
    case WM_DESTROYCLIPBOARD: {
      const LRESULT result = CGXGridWnd::WindowProc(message, wParam, lParam);
      m_clipboard.FreeBuffers();
      return result;
    }
    default:
      return CGXGridWnd::WindowProc(message, wParam, lParam);
  }
}

void mteGridBase::ResetEntryRowHint() {
  const ROWCOL last = GetRowCount();
  if (last == 0 || !IsCurrentCell(last, 1)) return;
  TransferCurrentCell(FALSE);
  SetHintCell(last, 1);
}

BOOL mteGridBase::MoveToNextRow(ROWCOL row, ROWCOL column) {
  if (row >= GetRowCount()) return FALSE;
  SetCurrentCell(row + 1, column);
  return IsCurrentCell(row + 1, column);
}

BOOL mteGridBase::LoadContextMenu(CMenu&) { return FALSE; }
void mteGridBase::ShowContextMenu(CPoint) {}

// --- Copy ---

BOOL mteGridBase::GetCopyFormats(std::vector<mteClipboardFormatsEnum>&) { return FALSE; }

BOOL mteGridBase::CanCopy(std::vector<mteClipboardFormatsEnum>& formats) { return GetCopyFormats(formats); }

// The cell being edited gives its live text (the stored value was once copied, so a copy taken while
// typing lost what was typed).
BOOL mteGridBase::CopySelection(mteCellArrayClipboardData& block) {
  block.Clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return FALSE;
  for (size_t i = 0; i < rows.size(); ++i)
    for (ROWCOL column : columns) block.AddCell(static_cast<int>(i), GetCellText(rows[i], column));
  return !block.IsEmpty();
}

void mteGridBase::OnCopyCommand() {
  std::vector<mteClipboardFormatsEnum> formats;
  if (!CanCopy(formats)) return;
  std::vector<std::pair<mteClipboardFormatsEnum, mteCellArrayClipboardData>> blocks;
  for (mteClipboardFormatsEnum format : formats) {
    mteCellArrayClipboardData block;
    if (CopySelection(block)) blocks.emplace_back(format, std::move(block));
  }
  if (!blocks.empty()) m_clipboard.WriteFormats(blocks);
}

// --- Paste ---

BOOL mteGridBase::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>&) { return FALSE; }

BOOL mteGridBase::OnPasteCells(const mteCellArrayClipboardData&, mteClipboardFormatsEnum) { return FALSE; }

BOOL mteGridBase::CanPaste(std::map<int, mteClipboardFormatsEnum>& formats) {
  if (!GetPasteFormats(formats)) return FALSE;
  for (const auto& [order, format] : formats) {
    mteCellArrayClipboardData scratch;
    const mteCellArrayClipboardData* block = ReadPasteBlock(format, scratch);
    if (block && !block->IsEmpty() && OnPasteCells(*block, format)) return TRUE;
  }
  return FALSE;
}

// What one paste learns once: each format's block as the clipboard holds it, and each cell's display form
// and verdict in the block of those last checked, by its place (a block of 10,000 cells is checked once or
// twice, then written). `written` is the cell being written into the grid, if it comes from that block.
// Blocks a page reads itself are not remembered: another could later take the same place in memory.
struct mteGridBase::PasteNumbers {
  struct Number {
    std::optional<CString> shown;
    std::optional<bool> pastable;
  };
  std::map<mteClipboardFormatsEnum, std::optional<mteCellArrayClipboardData>> blocks;
  const mteCellArrayClipboardData* checked = nullptr;
  std::vector<Number> numbers;
  const CString* written = nullptr;
  Number* writtenNumber = nullptr;

  bool Holds(const mteCellArrayClipboardData& block) const {
    for (const auto& [format, held] : blocks)
      if (held && &*held == &block) return true;
    return false;
  }
  Number& At(const mteCellArrayClipboardData& block, int row, int column) {
    const auto width = static_cast<size_t>(block.GetColumnCount());
    if (checked != &block) {
      checked = &block;
      numbers.assign(static_cast<size_t>(block.GetRowCount()) * width, Number());
    }
    return numbers[static_cast<size_t>(row) * width + static_cast<size_t>(column)];
  }
};

const mteCellArrayClipboardData* mteGridBase::ReadPasteBlock(mteClipboardFormatsEnum format,
                                                             mteCellArrayClipboardData& scratch) {
  if (!m_pasteNumbers) return m_clipboard.Read(format, scratch) ? &scratch : nullptr;
  auto [it, added] = m_pasteNumbers->blocks.try_emplace(format);
  if (added && m_clipboard.Read(format, scratch)) it->second = std::move(scratch);
  return it->second ? &*it->second : nullptr;
}

void mteGridBase::OnPasteCommand() {
  // The memory lasts for this paste only: the separator and the clipboard may change before the next.
  m_pasteNumbers = std::make_shared<PasteNumbers>();
  struct Forget {
    std::shared_ptr<PasteNumbers>& numbers;
    ~Forget() { numbers.reset(); }
  } forget{m_pasteNumbers};
  std::map<int, mteClipboardFormatsEnum> formats;
  if (!CanPaste(formats)) return;
  for (const auto& [order, format] : formats) {
    mteCellArrayClipboardData scratch;
    const mteCellArrayClipboardData* block = ReadPasteBlock(format, scratch);
    if (!block || block->IsEmpty() || !OnPasteCells(*block, format)) continue;
    TransferCurrentCell(TRUE);
    if (block->IsSingleCell()) {
      PasteValue(*block, format);
    } else {
      PasteBlock(*block);
    }
    return;
  }
}

void mteGridBase::PasteBlock(const mteCellArrayClipboardData&) {
  CRowColArray rows, columns;
  GetSelection(rows, columns);
}

void mteGridBase::PasteValue(const mteCellArrayClipboardData&, mteClipboardFormatsEnum) {}

namespace {

// A pasted value passes when it is a number (digits and one separator) above the resolution of 4 decimals.
// Read in place: a shown text of 8 characters or more is a heap copy.
bool IsPastableNumber(const CString& shown, const CString& separator) {
  return !mteNumberText::IsBelowResolution(shown.view(), separator.view(), 4);
}

}  // namespace

CString mteGridBase::PastedNumberText(const CString& text) {
  if (m_pasteNumbers && m_pasteNumbers->written == &text) {
    // The cell takes the text found when the block was checked; a later read of it finds it again.
    std::optional<CString>& shown = m_pasteNumbers->writtenNumber->shown;
    if (!shown) return mvuDecimalText::Display(text, m_decimalSeparator, 4);
    CString taken = std::move(*shown);
    shown.reset();
    return taken;
  }
  return mvuDecimalText::Display(text, m_decimalSeparator, 4);
}

bool mteGridBase::IsPastableCell(const mteCellArrayClipboardData& block, int row, int column) {
  if (block.GetCellType(row, column) != ClipboardCell::Number) return false;
  const CString& text = block.CellText(row, column);
  if (!m_pasteNumbers || !m_pasteNumbers->Holds(block))
    return IsPastableNumber(PastedNumberText(text), m_decimalSeparator);
  PasteNumbers::Number& number = m_pasteNumbers->At(block, row, column);
  if (number.pastable) return *number.pastable;
  if (!number.shown) number.shown = mvuDecimalText::Display(text, m_decimalSeparator, 4);
  number.pastable = IsPastableNumber(*number.shown, m_decimalSeparator);
  return *number.pastable;
}

// Only cells that hold digits and at most one separator pass: "1,234.5", "-1" and "1e5" once read as 1,
// a negative number and 1 and were pasted as such.
BOOL mteGridBase::CheckPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return FALSE;
  const int height = std::min<int>(block.GetRowCount(), static_cast<int>(rows.size()));
  const int width = std::min<int>(block.GetColumnCount(), static_cast<int>(columns.size()));
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j)
      if (!IsPastableCell(block, i, j)) return FALSE;
  return TRUE;
}

BOOL mteGridBase::CheckPasteValue(const mteCellArrayClipboardData& block) {
  return IsPastableCell(block, 0, 0) ? TRUE : FALSE;
}

void mteGridBase::WriteBlockIntoSelection(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  const int height = std::min<int>(block.GetRowCount(), static_cast<int>(rows.size()));
  const int width = std::min<int>(block.GetColumnCount(), static_cast<int>(columns.size()));
  for (int i = 0; i < height; ++i) {
    for (int j = 0; j < width; ++j) {
      const CString& text = block.CellText(i, j);
      // The cell's display form, found when the block was checked, is shown as it was found.
      if (m_pasteNumbers && m_pasteNumbers->checked == &block) {
        m_pasteNumbers->written = &text;
        m_pasteNumbers->writtenNumber = &m_pasteNumbers->At(block, i, j);
      }
      SetNumberCell4(rows[i], columns[j], text);
      if (m_pasteNumbers) m_pasteNumbers->written = nullptr;
    }
    if (width > 0) RowChanged(rows[i], 0);
  }
}

void mteGridBase::WriteValueIntoSelection(const CString& value) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  for (ROWCOL row : rows) {
    for (ROWCOL column : columns) SetNumberCell4(row, column, value);
    RowChanged(row, 0);
  }
}

}  // namespace Weldment
