// The value and name editor: Enter or losing the focus commits once, Escape cancels without a message.
#include "mvcTreeViewEdit.h"

#include "ui/WinUser.h"

BEGIN_MESSAGE_MAP(mvcTreeViewEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void mvcTreeViewEdit::Begin(HTREEITEM item, int mode) {
  m_item = item;
  m_mode = mode;
  m_committed = false;
  SetFocus();
}

UINT mvcTreeViewEdit::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void mvcTreeViewEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    if (!m_committed) Commit();
    return;
  }
  if (nChar == VK_ESCAPE) {
    // Cleared before hiding: hiding moves the focus away, and that focus loss must commit nothing.
    m_mode = -1;
    m_item = nullptr;
    ShowWindow(SW_HIDE);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void mvcTreeViewEdit::OnKillFocus(CWnd* pNewWnd) {
  if (m_committed) return;
  CEdit::OnKillFocus(pNewWnd);
  Commit();
}

void mvcTreeViewEdit::Commit() {
  m_committed = true;
  CWnd* parent = GetParent();
  if (!parent) return;
  if (m_mode == 0 || m_mode == 1)
    parent->SendMessage(m_mode == 0 ? kTreeValueCommitMessage : kTreeNameCommitMessage,
                        reinterpret_cast<WPARAM>(m_item), 0);
  ShowWindow(SW_HIDE);
}
