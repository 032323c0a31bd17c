// Drawing helpers shared by the controls.
#include "ControlPainter.h"

#include <algorithm>

namespace mrv::ui::ctl {

void FillBackground(HWND hwnd, HDC dc, UINT ctlColorMessage, int defaultColor) {
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, ::GetSysColor(defaultColor));
  HBRUSH brush = nullptr;
  if (HWND parent = ::GetParent(hwnd))
    brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!brush) brush = ::GetSysColorBrush(defaultColor);
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  ::FillRect(dc, &rc, brush);
}

void DrawLabel(HWND hwnd, HDC dc, const std::u16string& text, RECT rect, UINT format) {
  if (text.empty()) return;
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = 0;
  bool grey = !::IsWindowEnabled(hwnd);
  if (grey) oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  if (grey) ::SetTextColor(dc, oldColor);
  ::SetBkMode(dc, oldMode);
}

void FillColor(HDC dc, RECT rect, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

void DrawFace(HDC dc, RECT rect, bool pressed, bool thickFrame) {
  ::FillRect(dc, &rect, ::GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
  ::FrameRect(dc, &rect, ::GetSysColorBrush(thickFrame ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
  if (thickFrame) {
    RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    ::FrameRect(dc, &inner, ::GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void DrawArrow(HDC dc, RECT rect, Arrow direction) {
  int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  int r = std::max(1, static_cast<int>(std::min(rect.right - rect.left, rect.bottom - rect.top)) / 4);
  POINT p[3];
  switch (direction) {
    case Arrow::Up: p[0] = {cx - r, cy + r / 2}; p[1] = {cx + r, cy + r / 2}; p[2] = {cx, cy - r / 2}; break;
    case Arrow::Down: p[0] = {cx - r, cy - r / 2}; p[1] = {cx + r, cy - r / 2}; p[2] = {cx, cy + r / 2}; break;
    case Arrow::Left: p[0] = {cx + r / 2, cy - r}; p[1] = {cx + r / 2, cy + r}; p[2] = {cx - r / 2, cy}; break;
    case Arrow::Right: p[0] = {cx - r / 2, cy - r}; p[1] = {cx - r / 2, cy + r}; p[2] = {cx + r / 2, cy}; break;
  }
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(COLOR_BTNTEXT));
  ::Polygon(dc, p, 3);
  ::SelectObject(dc, oldBrush);
}

std::u16string WindowText(HWND hwnd) {
  int length = ::GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

HGDIOBJ SelectControlFont(HWND hwnd, HDC dc) {
  auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  return font && dc ? ::SelectObject(dc, font) : nullptr;
}

void RestoreFont(HDC dc, HGDIOBJ previous) {
  if (previous && dc) ::SelectObject(dc, previous);
}

}  // namespace mrv::ui::ctl
