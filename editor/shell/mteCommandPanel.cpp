// The strip of five command buttons along the bottom of the editor's main window, on a vertical gradient.
#include "mteCommandPanel.h"

#include <algorithm>

#include "mvcDPIScaling.h"

#include "GetUiFaceName.h"

#include "ui/WinUser.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/WinGdi.h"
#include "ui/draw/Paint.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

// Paints a gradient strip, draws its owner-drawn buttons and turns their clicks into commands for
// the parent window. WindowProc routes painting to iPaint and iDrawButton, resizing to iLayout and
// clicks to the parent. CommandOfButton is the one mapping from button to command; enabling,
// drawing and clicking depend on it. The enabled state is not stored here: the button windows hold
// it.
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

// The table is indexed by the offset from kFirstButton, so its order must match the button ids:
// 4032 gives index 2 and thus 32873. A further button needs a new entry and a new kLastButton
// together.
UINT mteCommandPanel::CommandOfButton(UINT buttonId) {
  // New, Open, Save, Save As, Limited Access Copy: the main window's own command ids.
  static constexpr UINT kCommands[] = {32888, 32889, 32873, 32874, 32917};
  if (buttonId < kFirstButton || buttonId > kLastButton) return 0;
  return kCommands[buttonId - kFirstButton];
}

// Before the window exists the call is dropped, not remembered, so it has to be made after
// creation.
void mteCommandPanel::SetCommandEnabled(UINT command, bool enabled) {
  if (!m_hWnd) return;
  for (UINT id = kFirstButton; id <= kLastButton; ++id) {
    if (CommandOfButton(id) != command) continue;
    HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    // Acts only on a real change, so that repeated updates do not repaint the button.
    if (button && (::IsWindowEnabled(button) != FALSE) != enabled) {
      ::EnableWindow(button, enabled ? TRUE : FALSE);
      ::InvalidateRect(button, nullptr, FALSE);
    }
  }
}

void mteCommandPanel::iDrawButton(const DRAWITEMSTRUCT& item) {
  // Flat buttons that sit on the strip's gradient: a light face with a thin frame, darker while pressed.
  HDC dc = item.hDC;
  const RECT rect = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  HBRUSH face = ::CreateSolidBrush(pressed ? RGB(205, 212, 230) : RGB(246, 247, 251));
  ::FillRect(dc, &rect, face);
  ::DeleteObject(face);
  HBRUSH frame = ::CreateSolidBrush(RGB(150, 158, 182));
  ::FrameRect(dc, &rect, frame);
  ::DeleteObject(frame);
  WCHAR text[128] = {};
  ::GetWindowTextW(item.hwndItem, text, 128);
  // The strip is 16 pixels high and a button half of that below its top: the font fits a 10-pixel face.
  const int height = rect.bottom - rect.top;
  // The negative height asks for character height rather than cell height. A 12-pixel button gives
  // -10; a 7-pixel one would give 5 and is held at 6.
  HFONT font = ::CreateFontW(-std::max(height - 2, 6), 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName());
  HGDIOBJ previous = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, disabled ? RGB(105, 108, 118) : RGB(28, 38, 60));
  RECT textRect = rect;
  ::DrawTextW(dc, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, previous);
  ::DeleteObject(font);
}

// The last button's size is applied to the whole row, so without that button nothing is moved.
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
  // The position moves on even when a button is missing, so the others keep their places. With
  // buttons 100 wide and a scaled gap of 10 in a client 800 wide, the left edges are 690, 580,
  // 470, 360 and 250.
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
  // The brush is one row taller than the fill, so the last painted row stays inside the gradient
  // instead of on the edge where it starts to repeat.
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
    // iPaint covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlType == ODT_BUTTON && CommandOfButton(item->CtlID) != 0) {
        iDrawButton(*item);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND: {
      const UINT command = CommandOfButton(LOWORD(wParam));
      if (command != 0 && HIWORD(wParam) == BN_CLICKED) {
        // Sent rather than posted, so the parent has handled the command before this returns.
        if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return 0;
      }
      break;
    }
    case WM_SIZE: {
      const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      iLayout();
      return result;
    }
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace Weldment
