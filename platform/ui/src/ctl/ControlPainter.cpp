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

// The flat look of the system's push buttons: a light grey face a shade darker than the dialog, a 1-pixel
// grey outline; the default button's outline is the accent blue, two pixels wide.
void DrawFace(HDC dc, RECT rect, bool pressed, bool thickFrame) {
  FillColor(dc, rect, pressed ? RGB(204, 228, 247) : RGB(225, 225, 225));
  HBRUSH outline = ::CreateSolidBrush(thickFrame || pressed ? RGB(0, 120, 215) : RGB(173, 173, 173));
  ::FrameRect(dc, &rect, outline);
  if (thickFrame) {
    RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    ::FrameRect(dc, &inner, outline);
  }
  ::DeleteObject(outline);
}

// A filled triangle built from 1-pixel rows (or columns), so that up and down (left and right) are exact
// mirror images whatever the rounding of a polygon edge would do.
void DrawArrow(HDC dc, RECT rect, Arrow direction) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int rows = std::max(2, std::min(w, h) / 4 + 1);  // the triangle is rows x (2 rows - 1)
  const int cx = rect.left + (w - 1) / 2, cy = rect.top + (h - rows) / 2;
  const int cy2 = rect.top + (h - 1) / 2, cx2 = rect.left + (w - rows) / 2;
  HBRUSH brush = ::GetSysColorBrush(COLOR_BTNTEXT);
  for (int k = 0; k < rows; ++k) {
    const int half = (direction == Arrow::Up || direction == Arrow::Left) ? k : rows - 1 - k;
    RECT line{};
    if (direction == Arrow::Up || direction == Arrow::Down)
      line = RECT{cx - half, cy + k, cx + half + 1, cy + k + 1};
    else
      line = RECT{cx2 + k, cy2 - half, cx2 + k + 1, cy2 + half + 1};
    ::FillRect(dc, &line, brush);
  }
}

std::u16string WindowText(HWND hwnd) {
  int length = ::GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

HGDIOBJ SelectControlFont(HWND hwnd, HDC dc) {
  if (!dc) return nullptr;
  // A control never given a font draws in the regular dialog font, as the dialogs around it do; the DC's
  // own default (the bold system font) made such labels stand out.
  HGDIOBJ font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  return ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
}

void RestoreFont(HDC dc, HGDIOBJ previous) {
  if (previous && dc) ::SelectObject(dc, previous);
}

}  // namespace mrv::ui::ctl
