// CFrameWnd: creation as a top-level window and self-deletion after the last message.
#include "ui/mfc/CFrameWnd.h"

#include "ui/mfc/CWinThread.h"

// Creates a frame as a top-level window, and the first one made on a thread without a main window
// becomes that thread's main window. The object deletes itself in PostNcDestroy, so it must be
// allocated with new and must not be used once its window is destroyed.
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCWSTR, DWORD dwExStyle, void*) {
  int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  if (rect.left == CW_USEDEFAULT) {
    x = y = CW_USEDEFAULT;
    cx = cy = CW_USEDEFAULT;
  }
  // WS_CHILD is masked out, so pParentWnd acts as the owner of a top-level window.
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle & ~WS_CHILD, x, y, cx, cy,
                SafeHandleOf(pParentWnd), nullptr, nullptr))
    return FALSE;
  CWinThread* pThread = AfxGetThread();
  if (pThread && !pThread->m_pMainWnd) pThread->m_pMainWnd = this;
  return TRUE;
}

// A command of -1 means the plain SW_SHOW.
void CFrameWnd::ActivateFrame(int nCmdShow) {
  ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
  BringWindowToTop();
}

void CFrameWnd::PostNcDestroy() { delete this; }
