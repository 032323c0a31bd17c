// Small pieces the picture and button controls share: a bitmap handle of a GDI+ picture, and passing a
// mouse move on to a tooltip.
#pragma once

#include <memory>

#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CWnd.h"

// A bitmap handle of a clone; transparent pixels lie on `background`. Null when the picture cannot be copied.
inline HBITMAP BitmapHandleOf(Gdiplus::Bitmap& bitmap, Gdiplus::ARGB background) {
  std::unique_ptr<Gdiplus::Image> copy(bitmap.Clone());
  auto* copyBitmap = dynamic_cast<Gdiplus::Bitmap*>(copy.get());
  HBITMAP handle = nullptr;
  if (copyBitmap) copyBitmap->GetHBITMAP(Gdiplus::Color(background), &handle);
  return handle;
}

// Shows the tooltip the mouse move `lParam` over `from`, when there is a tooltip window.
inline void RelayMouseMoveToToolTip(CWnd* toolTip, HWND from, LPARAM lParam) {
  if (!toolTip || !toolTip->m_hWnd) return;
  MSG msg{};
  msg.hwnd = from;
  msg.message = WM_MOUSEMOVE;
  msg.lParam = lParam;
  toolTip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// The frame an owner-drawn button gets when the pane has no owner-draw service: the 1-pixel grey outline of
// the system's push buttons, blue while pressed or hot, so the button still reads as a button.
inline void DrawPlainButtonFrame(HDC dc, const RECT& area, bool pressedOrHot) {
  HBRUSH frame = ::CreateSolidBrush(pressedOrHot ? RGB(0, 120, 215) : RGB(173, 173, 173));
  ::FrameRect(dc, &area, frame);
  ::DeleteObject(frame);
}
