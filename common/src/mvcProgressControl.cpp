// The progress bar with text: the bar paints itself, then the text goes over it with a transparent
// background so it stays readable over the filled part.
#include "mvcProgressControl.h"

#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

IMPLEMENT_DYNAMIC(mvcProgressControl, CProgressCtrl)

BEGIN_MESSAGE_MAP(mvcProgressControl, CProgressCtrl)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &mvcProgressControl::OnPrintClient)
END_MESSAGE_MAP()

mvcProgressControl::mvcProgressControl() : m_rectText(0, 0, 0, 0) {}

void mvcProgressControl::SetText(const CString& text, const CRect& rect) {
  m_strText = text;
  m_rectText = rect;
}

void mvcProgressControl::OnPaint() {
  Default();
  if (HDC dc = ::GetDC(m_hWnd)) {
    iDrawText(dc);
    ::ReleaseDC(m_hWnd, dc);
  }
}

// Printing the client area (snapshots, tests) shows the text as the screen does.
LRESULT mvcProgressControl::OnPrintClient(WPARAM wParam, LPARAM) {
  LRESULT result = Default();
  if (wParam) iDrawText(reinterpret_cast<HDC>(wParam));
  return result;
}

void mvcProgressControl::iDrawText(HDC hdc) {
  if (m_strText.IsEmpty()) return;
  ::SetBkMode(hdc, TRANSPARENT);
  RECT rect = m_rectText;
  ::DrawTextW(hdc, m_strText, m_strText.GetLength(), &rect, 0);
}
