// The text cell's child Edit window: made when the control first becomes active, placed over the current
// cell, its navigation keys handed to the grid.
#include "grid/CGXEditControl.h"

#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"

// Edits a cell's text in a child Edit window that SetActive makes on first use and then keeps for
// later cells. While the control is active the window holds the text; otherwise m_text does, and
// the text crosses over at activation, deactivation and destruction. Keys reach the grid first and
// the Edit's own handling only when the grid declines them. FollowCell moves the window with its
// cell, hiding it without ending the edit when the cell leaves the view.
IMPLEMENT_DYNAMIC(CGXEditControl, CEdit)
IMPLEMENT_GX_CONTROL(CGXEditControl, CGXControl)

BEGIN_MESSAGE_MAP(CGXEditControl, CEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_DESTROY()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGXEditControl::CGXEditControl(CGXGridCore* pGrid, UINT nID) : CGXControl(pGrid), m_nID(nID) {}

void CGXEditControl::OnKillFocus(CWnd* newWnd) {
  Default();
  if (m_pGrid && m_bActive) m_pGrid->OnFocusLeft(newWnd ? newWnd->m_hWnd : nullptr);
}

CGXEditControl::~CGXEditControl() {
  if (m_hWnd) DestroyWindow();
}

CString CGXEditControl::Cut(const CString& text) const {
  if (text.GetLength() <= m_maxLength) return text;
  int n = m_maxLength;
  // Never keep half of a surrogate pair.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.Left(n);
}

void CGXEditControl::SetMaxLength(int units) {
  // Zero or a negative count means 32767 units. The limit in the window covers typing only, so the
  // text already held is cut again below.
  m_maxLength = units > 0 ? units : 32767;
  if (m_hWnd) SetLimitText(static_cast<UINT>(m_maxLength));
  SetCurrentText(GetCurrentText());
}

BOOL CGXEditControl::GetCurrentText(CString& text) const {
  if (m_hWnd && m_bActive)
    GetWindowText(text);
  else
    text = m_text;
  return TRUE;
}

void CGXEditControl::SetCurrentText(const CString& text) {
  m_text = Cut(text);
  if (m_hWnd && m_bActive) {
    SetWindowText(m_text);
    SetSel(m_text.GetLength(), m_text.GetLength());
  }
}

void CGXEditControl::SetActive(BOOL bActive) {
  if (!bActive) {
    // The text is fetched while the flag is still set, and the flag is cleared before Hide: hiding
    // moves the focus, and OnKillFocus would otherwise report it to the grid as the user leaving.
    if (m_bActive && m_hWnd) GetWindowText(m_text);
    m_bActive = FALSE;
    Hide();
    return;
  }
  CWnd* parent = m_pGrid ? m_pGrid->GridWnd() : nullptr;
  if (!parent || m_nRow == GX_INVALID) return;
  if (!m_hWnd) {
    // Made without WS_VISIBLE and one pixel large, so nothing shows before it has its place, font
    // and text.
    if (!Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), parent, m_nID)) return;
    SetLimitText(static_cast<UINT>(m_maxLength));
  }
  CRect cell = GetCellRect(m_nRow, m_nCol);
  cell.DeflateRect(2, 2);
  MoveWindow(cell.left, cell.top, cell.Width(), cell.Height());
  m_bActive = TRUE;
  ApplyCellFont(m_hWnd);
  SetWindowText(m_text);
  SetSel(m_text.GetLength(), m_text.GetLength());
  ShowWindow(SW_SHOW);
  SetFocus();
}

void CGXEditControl::FollowCell() {
  if (!m_hWnd || !m_bActive || !m_pGrid) return;
  CRect cell = GetCellRect(m_nRow, m_nCol);
  CRect shown;
  if (cell.IsRectEmpty() || !shown.IntersectRect(cell, m_pGrid->GetGridRect())) {
    ShowWindow(SW_HIDE);
    return;
  }
  cell.DeflateRect(2, 2);
  MoveWindow(cell.left, cell.top, cell.Width(), cell.Height());
  ShowWindow(SW_SHOW);
}

void CGXEditControl::Hide() {
  if (!m_hWnd) return;
  const bool hadFocus = ::GetFocus() == m_hWnd;
  ShowWindow(SW_HIDE);
  if (hadFocus && m_pGrid && m_pGrid->GridWnd()) m_pGrid->GridWnd()->SetFocus();
}

BOOL CGXEditControl::OnGridChar(UINT nChar, UINT, UINT) {
  // Typing a character replaces the text and starts editing.
  if (nChar < 0x20 || nChar == 0x7F || !m_pGrid) return FALSE;
  if (!m_pGrid->StartEditingCurrentCell()) return FALSE;
  const char16_t unit = static_cast<char16_t>(nChar);
  // This comes after the edit has started, because SetCurrentText reaches the window only while
  // the control is active. Any text that activation put there is replaced, with the caret after
  // the new character.
  SetCurrentText(CString(std::u16string_view(&unit, 1)));
  return TRUE;
}

BOOL CGXEditControl::LButtonUp(UINT, CPoint, UINT) {
  return m_pGrid && !m_bActive ? m_pGrid->StartEditingCurrentCell() : FALSE;
}

BOOL CGXEditControl::OnCommand(WPARAM, LPARAM) { return FALSE; }

void CGXEditControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pGrid && m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags)) return;
  if (m_pGrid && m_pGrid->OnControlKey(this, nChar)) return;
  Default();
}

void CGXEditControl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pGrid && m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags)) return;
  // Swallowed even when ProcessKeys declined them, so the Edit does not act on the characters that
  // follow Enter, Tab and Escape.
  if (nChar == '\r' || nChar == '\t' || nChar == 27) return;  // taken as keys by the grid
  Default();
}

void CGXEditControl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pGrid && m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, nChar, nRepCnt, nFlags)) return;
  Default();
}

// Asking for all keys keeps a dialog's keyboard handling from taking Tab, Enter, Escape and the
// arrows before OnKeyDown sees them.
UINT CGXEditControl::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }

void CGXEditControl::OnDestroy() {
  // The window can still be read here; afterwards GetCurrentText answers from m_text.
  if (m_bActive) GetWindowText(m_text);
  if (m_pGrid) m_pGrid->ControlWindowGone(this);
  m_bActive = FALSE;
  Default();
}
