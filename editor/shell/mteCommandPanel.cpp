#include "mteCommandPanel.h"

#include "mvcDPIScaling.h"

#include "ui/WinUser.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

mteCommandPanel::mteCommandPanel(CWnd* parent, HINSTANCE /*languageModule*/, HINSTANCE /*secondModule*/)
    : CDialog(kDialogId, parent) {}

std::optional<mrv::res::DialogLayout> mteCommandPanel::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  // Without the language module's layout the panel is the strip alone: the buttons and what they say
  // come with the language module.
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_CLIPCHILDREN;
  layout.cx = 600;
  layout.cy = 16;
  return layout;
}

void mteCommandPanel::iLayout() {
  HWND last = ::GetDlgItem(m_hWnd, kLastButton);
  if (!last) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  RECT rect{};
  ::GetWindowRect(last, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int top = client.top + height / 2;
  int left = client.right - mvcScaleX(10) - width;
  ::MoveWindow(last, left, top, width, height, TRUE);
  for (UINT id = kLastButton - 1; id >= kFirstButton; --id) {
    left -= width + mvcScaleX(10);
    if (HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::MoveWindow(button, left, top, width, height, TRUE);
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
}

void mteCommandPanel::iPaint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  Gdiplus::Graphics graphics(dc);
  Gdiplus::LinearGradientBrush brush(Gdiplus::Rect(0, 0, width, height + 1), Gdiplus::Color(0xFFEBEDFA),
                                     Gdiplus::Color(0xFFB3B9CC), Gdiplus::LinearGradientModeVertical);
  graphics.FillRectangle(&brush, 0, 0, width, height);
}

LRESULT mteCommandPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      iPaint(dc);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: iPaint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
      const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      iLayout();
      return result;
    }
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

}  // namespace Weldment
