// The registered cell controls, the current cell and its edit: the order of the notifications around an
// edit (validate, end of editing, store, left cell), keys for the current cell, the current combo's
// notifications and the kit's clipboard commands. Handlers may move the current cell, refill the grid or
// destroy the current control's window from inside a notification: nothing here holds a row, a cell or a
// control pointer across a callback without reading it again.
#include <algorithm>

#include "GridSupport.h"
#include "grid/CGXControl.h"
#include "grid/CGXEditControl.h"
#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/GlobalMemory.h"
#include "ui/mfc/CWnd.h"

namespace {

// Sets a flag for a scope and gives the previous state back on every way out.
class ValidationMessageScope {
 public:
  ValidationMessageScope(CGXGridCore& grid, BOOL value)
      : m_grid(grid), m_previous(grid.EnableValidationMessage(value)) {}
  ~ValidationMessageScope() { m_grid.EnableValidationMessage(m_previous); }
  ValidationMessageScope(const ValidationMessageScope&) = delete;
  ValidationMessageScope& operator=(const ValidationMessageScope&) = delete;

 private:
  CGXGridCore& m_grid;
  BOOL m_previous;
};

bool PutClipboardText(HWND owner, const CString& text) {
  if (!::OpenClipboard(owner)) return false;
  ::EmptyClipboard();
  const SIZE_T bytes = (static_cast<SIZE_T>(text.GetLength()) + 1) * sizeof(char16_t);
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool ok = false;
  if (auto* p = mem ? static_cast<char16_t*>(::GlobalLock(mem)) : nullptr) {
    std::copy(text.GetString(), text.GetString() + text.GetLength(), p);
    p[text.GetLength()] = 0;
    ::GlobalUnlock(mem);
    ok = ::SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
  }
  if (!ok && mem) ::GlobalFree(mem);
  ::CloseClipboard();
  return ok;
}

bool TakeClipboardText(HWND owner, CString* text) {
  if (!::OpenClipboard(owner)) return false;
  bool ok = false;
  HANDLE mem = ::GetClipboardData(CF_UNICODETEXT);
  if (auto* p = mem ? static_cast<const char16_t*>(::GlobalLock(mem)) : nullptr) {
    *text = CString(p);
    ::GlobalUnlock(mem);
    ok = true;
  }
  ::CloseClipboard();
  return ok;
}

}  // namespace

// --- Registration ---

void CGXGridCore::RegisterControl(WORD id, CGXControl* control, BOOL bDefault, BOOL bAutoDelete) {
  if (!control) return;
  auto it = m_controls.find(id);
  if (it != m_controls.end() && it->second.control != control) {
    CGXControl* old = it->second.control;
    const bool freeIt = it->second.autoDelete;
    if (old == m_currentControl) ReleaseCurrentControl(true);
    if (old == m_defaultControl) m_defaultControl = nullptr;
    m_controls.erase(it);
    bool stillRegistered = false;
    for (const auto& [otherId, entry] : m_controls) stillRegistered |= entry.control == old;
    if (freeIt && !stillRegistered) delete old;
  }
  Registered& entry = m_controls[id];
  entry.control = control;
  entry.autoDelete = entry.autoDelete || bAutoDelete;
  if (bDefault) m_defaultControl = control;
}

CGXControl* CGXGridCore::GetRegisteredControl(WORD id) const {
  auto it = m_controls.find(id);
  if (it != m_controls.end()) return it->second.control;
  switch (id) {
    case GX_IDS_CTRL_STATIC: return m_kitStatic.get();
    case GX_IDS_CTRL_HEADER: return m_kitHeader.get();
    case GX_IDS_CTRL_EDIT: return m_kitEdit.get();
    default: return nullptr;
  }
}

CGXControl* CGXGridCore::GetControl(ROWCOL row, ROWCOL col) {
  if (row == 0 || col == 0) return m_kitHeader.get();
  CGXStyle style;
  ComposeStyleRowCol(row, col, &style);
  const WORD id = style.GetIncludeControl() ? style.GetControl() : GX_IDS_CTRL_EDIT;
  auto it = m_controls.find(id);
  if (it != m_controls.end()) return it->second.control;
  if (id == GX_IDS_CTRL_EDIT) return m_defaultControl ? m_defaultControl : m_kitEdit.get();
  if (id == GX_IDS_CTRL_HEADER) return m_kitHeader.get();
  return m_kitStatic.get();  // unregistered ids show as static text
}

CGXControl* CGXGridCore::GetCurrentCellControl() {
  if (m_curRow == GX_INVALID) return nullptr;
  if (!m_currentControl) RebindCurrentControl();
  return m_currentControl;
}

BOOL CGXGridCore::IsActiveCurrentCell() const { return m_currentControl && m_currentControl->IsActive(); }

void CGXGridCore::RebindCurrentControl() {
  m_currentControl = nullptr;
  if (m_curRow == GX_INVALID) return;
  CGXControl* control = GetControl(m_curRow, m_curCol);
  m_currentControl = control;
  control->Init(m_curRow, m_curCol);  // a combo may ask for its list here, and the handler may move on
}

void CGXGridCore::ReleaseCurrentControl(bool reset) {
  CGXControl* control = m_currentControl;
  if (!control) return;
  m_currentControl = nullptr;
  if (reset) control->Reset();
  if (control->IsActive()) control->SetActive(FALSE);
  control->Hide();
}

void CGXGridCore::ControlWindowGone(CGXControl* control) {
  if (control == m_currentControl && control->IsActive()) control->m_bActive = FALSE;
}

// --- Current cell ---

BOOL CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags) {
  if (row == 0 || col == 0 || !IsValidCell(row, col)) return FALSE;
  if (IsCurrentCell(row, col)) {
    if (flags & GX_SCROLLINVIEW) ScrollCellInView(row, col);
    return TRUE;
  }
  const unsigned moves = m_moveCount;
  if (m_curRow != GX_INVALID) {
    const ROWCOL oldRow = m_curRow, oldCol = m_curCol;
    if (!FinishEdit()) return FALSE;
    if (moves != m_moveCount) return IsCurrentCell(row, col);  // a handler moved the current cell
    if (m_curRow == oldRow && m_curCol == oldCol) {
      if (!OnLeftCell(oldRow, oldCol, row, col)) return FALSE;
      if (moves != m_moveCount) return IsCurrentCell(row, col);
    }
    // A handler may have refilled the grid meanwhile.
    if (row == 0 || col == 0 || !IsValidCell(row, col)) return FALSE;
    ReleaseCurrentControl(false);
    if (m_curRow != GX_INVALID) RedrawRowCol(m_curRow, m_curCol, GX_INVALIDATE);
  }
  ++m_moveCount;
  m_curRow = row;
  m_curCol = col;
  // Invalidated before the scroll, the new cell moves with the pixels and is painted by the scroll's own
  // update, together with the rows coming in: one paint a key, not two.
  RedrawRowCol(row, col, GX_INVALIDATE);
  if (flags & GX_SCROLLINVIEW) ScrollCellInView(row, col);
  RebindCurrentControl();
  return IsCurrentCell(row, col);
}

bool CGXGridCore::FinishEdit() {
  CGXControl* control = m_currentControl;
  if (!control || m_curRow == GX_INVALID) return true;
  struct Finishing {
    bool& flag;
    bool previous;
    ~Finishing() { flag = previous; }
  } finishing{m_finishingEdit, m_finishingEdit};
  m_finishingEdit = true;
  const ROWCOL row = m_curRow, col = m_curCol;
  const unsigned moves = m_moveCount;
  // A handler that throws leaves no half-finished edit behind: the edit is dropped and the stored value kept.
  struct DropOnThrow {
    CGXGridCore& grid;
    bool armed = true;
    ~DropOnThrow() {
      if (armed) grid.ReleaseCurrentControl(true);
    }
  } guard{*this};
  auto stillHere = [&] { return m_moveCount == moves && m_currentControl == control && IsCurrentCell(row, col); };
  if (control->GetModify()) {
    ValidationMessageScope typed(*this, FALSE);
    if (!OnValidateCell(row, col)) {
      guard.armed = false;
      return false;
    }
    if (!stillHere()) {
      guard.armed = false;
      return m_moveCount != moves;  // moved on by the handler: nothing of this edit is left to finish
    }
  }
  if (control->IsActive()) {
    if (!OnEndEditing(row, col)) {
      guard.armed = false;
      return false;
    }
    if (!stillHere()) {
      guard.armed = false;
      return m_moveCount != moves;
    }
  }
  if (control->GetModify()) {
    mrv::grid::UpdateLockScope lock(*this);
    control->Store();
    lock.Release();
    RedrawRowCol(row, col, GX_INVALIDATE);
  }
  if (control->IsActive()) control->SetActive(FALSE);
  guard.armed = false;
  return true;
}

BOOL CGXGridCore::EndEditingCurrentCell() { return FinishEdit() ? TRUE : FALSE; }

void CGXGridCore::OnFocusLeft(HWND newFocus) {
  const HWND grid = Hwnd();
  if (!grid || !newFocus || m_gridGoing || m_endingOnFocusLoss || m_finishingEdit || !IsActiveCurrentCell()) return;
  // A grid that is being hidden or destroyed loses the focus as a consequence, not by the user's move.
  if (!::IsWindowVisible(grid)) return;
  for (HWND w = newFocus; w; w = ::GetWindow(w, GW_OWNER))
    if (w == grid || ::IsChild(grid, w)) return;
  // Only a move to another window of the same top-level window (another page, the filter bar) ends the
  // edit; a message box or a dialog over it is part of the work on the cell.
  if (::GetAncestor(newFocus, GA_ROOT) != ::GetAncestor(grid, GA_ROOT)) return;
  // A validation message box takes the focus too: that loss is part of this end, not another one.
  m_endingOnFocusLoss = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_endingOnFocusLoss};
  FinishEdit();
}

BOOL CGXGridCore::StartEditingCurrentCell() {
  CGXControl* control = GetCurrentCellControl();
  if (!control) return FALSE;
  if (control->IsActive()) return TRUE;
  CGXStyle style;
  ComposeStyleRowCol(m_curRow, m_curCol, &style);
  if (style.GetReadOnly() || !style.GetEnabled()) return FALSE;
  const ROWCOL row = m_curRow, col = m_curCol;
  const unsigned moves = m_moveCount;
  if (!OnStartEditing(row, col)) return FALSE;
  if (moves != m_moveCount || !IsCurrentCell(row, col)) return FALSE;
  control = GetCurrentCellControl();  // the handler may have restyled the cell
  if (!control) return FALSE;
  control->SetActive(TRUE);
  return control->IsActive();
}

BOOL CGXGridCore::TransferCurrentCell(BOOL bSaveAndValidate, UINT flags) {
  CGXControl* control = m_currentControl;
  if (!control || m_curRow == GX_INVALID) return TRUE;
  if (!bSaveAndValidate) {
    ReleaseCurrentControl(true);
    m_currentControl = control;  // still the current cell's control, now showing the stored value
    RedrawRowCol(m_curRow, m_curCol, flags == GX_UPDATENOW ? GX_INVALIDATE : flags);
    return TRUE;
  }
  if (!control->GetModify()) return TRUE;
  if (!control->Store()) return FALSE;
  RedrawRowCol(m_curRow, m_curCol, GX_INVALIDATE);
  return TRUE;
}

BOOL CGXGridCore::EnableValidationMessage(BOOL enable) {
  const BOOL previous = m_validationMessage;
  m_validationMessage = enable;
  return previous;
}

// --- Notifications: the kit's own answers ---

BOOL CGXGridCore::OnValidateCell(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnStartEditing(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnEndEditing(ROWCOL, ROWCOL) { return TRUE; }

BOOL CGXGridCore::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  CGXControl* control = m_currentControl && IsCurrentCell(row, col) ? m_currentControl : nullptr;
  return control ? control->OnLeftCell(newRow, newCol) : TRUE;
}

BOOL CGXGridCore::OnClickedButtonRowCol(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::ProcessKeys(CWnd*, UINT, UINT, UINT, UINT) { return FALSE; }

BOOL CGXGridCore::OnCommand(WPARAM wParam, LPARAM lParam) {
  CGXControl* control = m_currentControl;
  HWND from = reinterpret_cast<HWND>(lParam);
  if (!control || !from || control->GetControlWindow() != from) return FALSE;
  const BOOL handled = control->OnCommand(wParam, lParam);
  if (HIWORD(wParam) == CBN_CLOSEUP && m_currentControl == control && control->IsActive()) {
    // The pick ends the edit of the cell, which stays current.
    FinishEdit();
    return TRUE;
  }
  return handled;
}

BOOL CGXGridCore::CanCopy() { return m_curRow != GX_INVALID; }
BOOL CGXGridCore::CanPaste() { return m_curRow != GX_INVALID && ::IsClipboardFormatAvailable(CF_UNICODETEXT); }
BOOL CGXGridCore::CanCut() { return CanCopy(); }

BOOL CGXGridCore::Copy() {
  if (!CanCopy()) return FALSE;
  CGXControl* control = GetCurrentCellControl();
  const CString text = control && control->IsActive() ? control->GetCurrentText() : GetValueRowCol(m_curRow, m_curCol);
  return PutClipboardText(Hwnd(), text) ? TRUE : FALSE;
}

BOOL CGXGridCore::Cut() {
  if (!CanCut() || !Copy()) return FALSE;
  CGXControl* control = GetCurrentCellControl();
  if (!control || !StartEditingCurrentCell()) return FALSE;
  control = GetCurrentCellControl();
  if (!control) return FALSE;
  control->SetCurrentText(CString());
  return TRUE;
}

BOOL CGXGridCore::Paste() {
  if (!CanPaste()) return FALSE;
  CString text;
  if (!TakeClipboardText(Hwnd(), &text)) return FALSE;
  if (!StartEditingCurrentCell()) return FALSE;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return FALSE;
  control->SetCurrentText(text);
  return TRUE;
}

// --- Keys ---

BOOL CGXGridCore::OnGridChar(UINT nChar, UINT repeat, UINT flags) {
  if (ProcessKeys(m_pGridWnd, WM_CHAR, nChar, repeat, flags)) return TRUE;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return FALSE;
  // Characters typed ahead of the focus change belong to the edit that the first of them started.
  HWND window = control->GetControlWindow();
  if (nChar >= 0x20 && control->IsActive() && window && ::IsWindow(window)) {
    ::SendMessageW(window, WM_CHAR, nChar, MAKELPARAM(repeat, flags));
    return TRUE;
  }
  return control->OnGridChar(nChar, repeat, flags);
}

BOOL CGXGridCore::OnGridSysKeyDown(UINT nChar, UINT repeat, UINT flags) {
  if (ProcessKeys(m_pGridWnd, WM_SYSKEYDOWN, nChar, repeat, flags)) return TRUE;
  CGXControl* control = GetCurrentCellControl();
  return control ? control->OnGridSysKeyDown(nChar, repeat, flags) : FALSE;
}

BOOL CGXGridCore::OnControlKey(CGXControl* control, UINT nChar) {
  if (control != m_currentControl || m_curRow == GX_INVALID) return FALSE;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  switch (nChar) {
    case VK_RETURN:
      if (m_curRow < GetRowCount())
        MoveCurrentCell(1, 0, false);
      else
        FinishEdit();
      return TRUE;
    case VK_TAB: MoveCurrentCell(0, shift ? -1 : 1, false); return TRUE;
    case VK_UP: MoveCurrentCell(-1, 0, false); return TRUE;
    case VK_DOWN: MoveCurrentCell(1, 0, false); return TRUE;
    case VK_ESCAPE:
      // The stored value comes back; the cell stays current.
      control->Reset();
      if (control->IsActive()) control->SetActive(FALSE);
      RedrawRowCol(m_curRow, m_curCol, GX_INVALIDATE);
      return TRUE;
    default: return FALSE;
  }
}
