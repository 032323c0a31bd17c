// The link text. The area it last drew in decides where the hand cursor shows and what counts as a
// click on the text.
#include "mvcStaticTextControl.h"

#include "ui/WinUser.h"
#include "ui/ctl/Cursors.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/WinGdi.h"

// Paints the control's text in a link font and colour, and keeps the client rectangle of the
// latest drawing in m_rcText for the later mouse tests. WM_PAINT and WM_PRINTCLIENT share iDraw,
// so printing refreshes that rectangle too. The setters only store values, and a new colour shows
// at the next paint.
IMPLEMENT_DYNAMIC(mvcStaticTextControl, CStatic)

BEGIN_MESSAGE_MAP(mvcStaticTextControl, CStatic)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &mvcStaticTextControl::OnPrintClient)
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

mvcStaticTextControl::mvcStaticTextControl()
    : m_crText(0xFF0000), m_bOpaque(0), m_crBack(::GetSysColor(COLOR_WINDOW)), m_iLinkId(-1), m_rcText{0, 0, 0, 0} {}

void mvcStaticTextControl::iCopyWindowFont(CFont& font, bool underline) {
  // The CFont must be empty before CreateFontIndirect attaches a new handle. If GetObjectW fails
  // it stays empty, and iDraw falls back to the window's own font.
  font.DeleteObject();
  HFONT windowFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (!windowFont) windowFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW logFont{};
  if (!::GetObjectW(windowFont, sizeof(logFont), &logFont)) return;
  logFont.lfUnderline = underline ? TRUE : FALSE;
  font.CreateFontIndirect(&logFont);
}

void mvcStaticTextControl::CreateFonts() {
  iCopyWindowFont(m_fontPlain, false);
  iCopyWindowFont(m_fontLink, true);
}

// Rebuilds the link font rather than deleting it, because iDraw prefers m_fontLink whenever it
// exists.
void mvcStaticTextControl::RemoveUnderline() { iCopyWindowFont(m_fontLink, false); }

void mvcStaticTextControl::SetTextColor(COLORREF color) { m_crText = color; }

int mvcStaticTextControl::GetLinkId() const { return m_iLinkId; }

void mvcStaticTextControl::SetLinkId(int id) { m_iLinkId = id; }

bool mvcStaticTextControl::IsCursorOverText() const {
  // Before the first drawing this answers false, while OnSetCursor treats the same empty rectangle
  // as a hit.
  if (::IsRectEmpty(&m_rcText)) return false;
  DWORD pos = ::GetMessagePos();
  // Screen coordinates can be negative left of or above the primary monitor: a low word of 0xFFF6
  // must read as -10, not 65526.
  POINT point{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  ::ScreenToClient(m_hWnd, &point);
  return ::PtInRect(&m_rcText, point) != FALSE;
}

void mvcStaticTextControl::OnPaint() {
  CPaintDC dc(this);
  iDraw(dc.m_hDC);
}

// Printing the client area (snapshots, tests) draws as the screen does.
LRESULT mvcStaticTextControl::OnPrintClient(WPARAM wParam, LPARAM) {
  if (wParam) iDraw(reinterpret_cast<HDC>(wParam));
  return 0;
}

void mvcStaticTextControl::iDraw(HDC hdc) {
  // The DC may belong to the sender of WM_PRINTCLIENT, so its font, colours and background mode
  // are put back at the end.
  int saved = ::SaveDC(hdc);
  HGDIOBJ font = m_fontLink.m_hObject ? static_cast<HGDIOBJ>(m_fontLink.m_hObject)
                                      : reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  // Without fonts of its own or the window's, the regular dialog font (not the DC's bold system font).
  ::SelectObject(hdc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetTextColor(hdc, IsWindowEnabled() ? m_crText : RGB(0, 0, 0));
  if (m_bOpaque) {
    ::SetBkMode(hdc, OPAQUE);
    ::SetBkColor(hdc, m_crBack);
  } else {
    ::SetBkMode(hdc, TRANSPARENT);
  }
  ::GetClientRect(m_hWnd, &m_rcText);
  CString text;
  GetWindowText(text);
  RECT rect = m_rcText;
  ::DrawTextW(hdc, text, text.GetLength(), &rect, DT_WORDBREAK | DT_NOCLIP);
  ::RestoreDC(hdc, saved);
}

BOOL mvcStaticTextControl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  DWORD pos = ::GetMessagePos();
  POINT point{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  ::ScreenToClient(m_hWnd, &point);
  if (::IsRectEmpty(&m_rcText) || ::PtInRect(&m_rcText, point)) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
  }
  return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void mvcStaticTextControl::OnLButtonDown(UINT, CPoint point) {
  // Sends the press in this control's client coordinates, x in wParam and y in lParam, without a
  // test against m_rcText.
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_USER + 109, static_cast<WPARAM>(point.x), static_cast<LPARAM>(point.y));
}

void mvcStaticTextControl::OnShowWindow(BOOL, UINT) { Default(); }
