// Key pre-translation of the editor's text cell.
#include "controls/mteGridEdit.h"

#include "grid/mteGridBase.h"
#include "ui/WinUser.h"
#include "ui/res/ResourceDefs.h"

namespace Weldment {

IMPLEMENT_DYNAMIC(mteGridEdit, CGXEditControl)

mteGridEdit::mteGridEdit(CGXGridCore* pGrid, UINT nID, HINSTANCE hLanguageResources,
                         HINSTANCE /*hLibraryResources*/)
    : CGXEditControl(pGrid, nID), m_hLanguageResources(hLanguageResources) {
  if (m_hLanguageResources)
    m_hAccelerators = ::LoadAcceleratorsW(m_hLanguageResources, MAKEINTRESOURCEW(kAcceleratorTable));
}

mteGridEdit::~mteGridEdit() {
  if (m_hAccelerators) ::DestroyAcceleratorTable(m_hAccelerators);
}

BOOL mteGridEdit::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
    return CGXEditControl::PreTranslateMessage(pMsg);
  // Delete must reach the edit itself (and the grid's row deletion must never see it from here). Code 46
  // is also the character ".", which then goes the default way too.
  if (pMsg->wParam == VK_DELETE) return CGXEditControl::PreTranslateMessage(pMsg);
  if (pMsg->message == WM_KEYDOWN) {
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (ctrl && pMsg->wParam == 'C') ::SendMessageW(m_hWnd, WM_COPY, 0, 0);
    else if (ctrl && pMsg->wParam == 'V') ::SendMessageW(m_hWnd, WM_PASTE, 0, 0);
    else if (ctrl && pMsg->wParam == VK_INSERT) ::SendMessageW(m_hWnd, WM_COPY, 0, 0);
    else if (shift && pMsg->wParam == VK_INSERT) ::SendMessageW(m_hWnd, WM_PASTE, 0, 0);
  }
  return ::TranslateAcceleratorW(m_hWnd, m_hAccelerators, pMsg);
}

// The table's main-window commands go to the grid, which stores the typed text and hands them on.
BOOL mteGridEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0 && IsMainWindowCommand(LOWORD(wParam)) && m_pGrid && m_pGrid->GridWnd()) {
    m_pGrid->GridWnd()->SendMessage(WM_COMMAND, wParam, 0);
    return TRUE;
  }
  return CGXEditControl::OnCommand(wParam, lParam);
}

}  // namespace Weldment
