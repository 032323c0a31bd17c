// Text widths of a window in its own font, for the text-fitting helpers.
#include "mvuWindowTextMeasure.h"

#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

int mvuWindowTextMeasure::GetTextWidth(const CString& text) const {
  HDC screen = ::GetDC(m_hwnd);
  if (!screen) return 0;
  HDC dc = ::CreateCompatibleDC(screen);
  // A null answer means the window uses the system font; the new memory DC then keeps its default
  // font.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hwnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
  // The window owns its font, so it is taken out of the DC before that is deleted, and is not
  // deleted itself.
  if (old) ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(m_hwnd, screen);
  return size.cx;
}

CRect mvuWindowTextMeasure::GetWindowRect() const {
  RECT rect{0, 0, 0, 0};
  ::GetWindowRect(m_hwnd, &rect);
  return CRect(rect);
}
