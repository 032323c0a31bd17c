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
