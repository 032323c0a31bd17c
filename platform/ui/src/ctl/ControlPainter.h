// Drawing helpers the controls paint with: the parent's WM_CTLCOLOR* choice of brush and text colour,
// labels, button faces and arrows. A control paints on WM_PAINT into a window DC and on WM_PRINTCLIENT into
// the DC it is given.
#pragma once

#include <string>

#include "ui/draw/WinGdi.h"
#include "ui/ctl/CommCtrl.h"

namespace mrv::ui::ctl {

// Fills the client area with the brush the parent answers to `ctlColorMessage` (the system colour
// `defaultColor` when it answers none); the parent may also set the DC's text colour there.
void FillBackground(HWND hwnd, HDC dc, UINT ctlColorMessage, int defaultColor);
// Text on a transparent background; grey when the control is disabled.
void DrawLabel(HWND hwnd, HDC dc, const std::u16string& text, RECT rect, UINT format);
void DrawFace(HDC dc, RECT rect, bool pressed, bool thickFrame);
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC dc, RECT rect, Arrow direction);
void FillColor(HDC dc, RECT rect, COLORREF color);
std::u16string WindowText(HWND hwnd);
// Selects the font the control was given with WM_SETFONT into `dc` (the regular dialog font when it has
// none); answers the object it replaced, for RestoreFont.
HGDIOBJ SelectControlFont(HWND hwnd, HDC dc);
void RestoreFont(HDC dc, HGDIOBJ previous);

// Runs `paint` for WM_PAINT (window DC) and WM_PRINTCLIENT; answers the message's result.
template <class Paint>
LRESULT PaintMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Paint paint) {
  if (msg == WM_PRINTCLIENT) {
    if (wParam) paint(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  if (HDC dc = ::GetDC(hwnd)) {
    paint(dc);
    ::ReleaseDC(hwnd, dc);
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace mrv::ui::ctl
