// The pane's combo box.
#include "mvcBaseComboBox.h"

#include "mvcGuard.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

IMPLEMENT_DYNAMIC(mvcBaseComboBox, CComboBox)

BEGIN_MESSAGE_MAP(mvcBaseComboBox, CComboBox)
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_MESSAGE(WM_LBUTTONDOWN, &mvcBaseComboBox::OnGuardedButton)
ON_MESSAGE(WM_LBUTTONDBLCLK, &mvcBaseComboBox::OnGuardedButton)
ON_MESSAGE(WM_SIZE, &mvcBaseComboBox::OnSizeMsg)
ON_MESSAGE(WM_USER + 100, &mvcBaseComboBox::OnEditCommitted)
END_MESSAGE_MAP()

mvcBaseComboBox::mvcBaseComboBox() : m_brushList(RGB(255, 255, 255)) {}

HBRUSH mvcBaseComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    return m_brushList;
  }
  // The edit child exists only once the window does, so it is taken over when it first asks for colours.
  if (nCtlColor == CTLCOLOR_EDIT && !m_edit.m_hWnd && pWnd && pWnd->m_hWnd) m_edit.SubclassWindow(pWnd->m_hWnd);
  return brush;
}

void mvcBaseComboBox::OnDestroy() {
  if (m_edit.m_hWnd) m_edit.UnsubclassWindow();
  Default();
}

LRESULT mvcBaseComboBox::OnGuardedButton(WPARAM, LPARAM) {
  if (!mvcGuardPermitsInput()) return 0;
  return Default();
}

LRESULT mvcBaseComboBox::OnSizeMsg(WPARAM, LPARAM) { return Default(); }

LRESULT mvcBaseComboBox::OnEditCommitted(WPARAM, LPARAM lParam) {
  // The edit names itself by its window handle, and so does the combo box to its own parent.
  if (m_edit.m_hWnd && lParam == reinterpret_cast<LPARAM>(m_edit.m_hWnd)) {
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_USER + 100, 0, reinterpret_cast<LPARAM>(m_hWnd));
  }
  return 0;
}
