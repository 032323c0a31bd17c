// The drop-down list cell's child ComboBox window, shown over the current cell while it is bound there.
#include "grid/CGXComboBoxWnd.h"

#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"

// Runs the drop-down cell's child window from hidden creation to destruction. Init binds it to a
// cell and selects the stored text, SetActive shows it over that cell, and FollowCell moves or
// hides it as the grid changes. A pick comes back through OnCommand into m_text, from where the
// base class stores it. Focus loss is reported to the grid only while the control is active.
IMPLEMENT_DYNAMIC(CGXComboBoxWnd, CComboBox)
IMPLEMENT_GX_CONTROL(CGXComboBoxWnd, CGXControl)

BEGIN_MESSAGE_MAP(CGXComboBoxWnd, CComboBox)
ON_WM_DESTROY()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGXComboBoxWnd::CGXComboBoxWnd(CGXGridCore* pGrid) : CGXControl(pGrid) {}

CGXComboBoxWnd::~CGXComboBoxWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL CGXComboBoxWnd::Create(DWORD dwStyle, UINT nID) {
  CWnd* parent = m_pGrid ? m_pGrid->GridWnd() : nullptr;
  if (!parent || m_hWnd) return FALSE;
  // Hidden until the current cell binds it.
  return CComboBox::Create((dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 100, 20), parent, nID);
}

void CGXComboBoxWnd::Init(ROWCOL nRow, ROWCOL nCol) {
  CGXControl::Init(nRow, nCol);
  // The search starts before the first item; a text that is not in the list gives -1, which clears
  // the selection.
  if (m_hWnd) SetCurSel(FindStringExact(-1, m_text.GetString()));
}

void CGXComboBoxWnd::SetActive(BOOL bActive) {
  m_bActive = bActive;
  if (!m_hWnd) return;
  if (!bActive) {
    Hide();
    return;
  }
  CRect cell = GetCellRect(m_nRow, m_nCol);
  ApplyCellFont(m_hWnd);
  MoveWindow(cell.left, cell.top, cell.Width(), cell.Height());
  ShowWindow(SW_SHOW);
  SetFocus();
}

void CGXComboBoxWnd::FollowCell() {
  if (!m_hWnd || !m_bActive || !m_pGrid) return;
  const CRect cell = GetCellRect(m_nRow, m_nCol);
  CRect shown;
  if (cell.IsRectEmpty() || !shown.IntersectRect(cell, m_pGrid->GetGridRect())) {
    if (GetDroppedState()) ShowDropDown(FALSE);
    ShowWindow(SW_HIDE);
    return;
  }
  MoveWindow(cell.left, cell.top, cell.Width(), cell.Height());
  ShowWindow(SW_SHOW);
}

void CGXComboBoxWnd::Hide() {
  if (!m_hWnd) return;
  if (GetDroppedState()) ShowDropDown(FALSE);
  // The focus is read before hiding, since a hidden window may no longer hold it; the grid takes
  // it over only if the list had it.
  const bool hadFocus = ::GetFocus() == m_hWnd;
  ShowWindow(SW_HIDE);
  if (hadFocus && m_pGrid && m_pGrid->GridWnd()) m_pGrid->GridWnd()->SetFocus();
}

BOOL CGXComboBoxWnd::LButtonUp(UINT, CPoint, UINT) {
  if (!m_pGrid || !m_hWnd) return FALSE;
  if (!m_bActive && !m_pGrid->StartEditingCurrentCell()) return FALSE;
  // Starting the edit may have activated this control, so the flag is read again before the list
  // drops.
  if (!m_bActive) return FALSE;
  ShowDropDown(TRUE);
  return TRUE;
}

BOOL CGXComboBoxWnd::OnGridChar(UINT, UINT, UINT) { return FALSE; }

BOOL CGXComboBoxWnd::OnCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
    case CBN_CLOSEUP: {
      const int sel = GetCurSel();
      if (sel >= 0) GetLBText(sel, m_text);
      return FALSE;  // the grid goes on with its own handling
    }
    default: return FALSE;
  }
}

void CGXComboBoxWnd::OnDestroy() {
  if (m_pGrid) m_pGrid->ControlWindowGone(this);
  m_bActive = FALSE;
  Default();
}

void CGXComboBoxWnd::OnKillFocus(CWnd* newWnd) {
  Default();
  if (m_pGrid && m_bActive) m_pGrid->OnFocusLeft(newWnd ? newWnd->m_hWnd : nullptr);
}
