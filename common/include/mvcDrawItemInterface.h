// The bridge's owner-draw service: the host theme's colours and its themed button frames.
#pragma once

#include "base/WinTypes.h"
#include "ui/draw/WinGdi.h"

class mvcDrawItemInterface {
 public:
  virtual ~mvcDrawItemInterface() = default;
  // Draws the themed frame of a button in the host's style.
  virtual void DrawButtonFrame(HDC hdc, const RECT& rect, bool disabled, bool pressed, bool hover, bool checked,
                               int flags) = 0;
  // 32-bit ARGB colours of the host theme.
  virtual DWORD GetBackColor() = 0;
  virtual void RefreshColors() = 0;
  virtual DWORD GetTextColor() = 0;
};

// The host's colours are ARGB; GDI wants the red and blue bytes the other way round.
inline COLORREF mvcColorRefFromArgb(DWORD argb) {
  return static_cast<COLORREF>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
}
