// The bridge's owner-draw service: the host's three drawing operations and the host theme's colours,
// shared by the controls of the pane, the trees and the editor.
#pragma once

#include <cstdint>

#include "base/WinTypes.h"
#include "com/Variant.h"
#include "ui/draw/WinGdi.h"

class mvcDrawItemInterface {
 public:
  virtual ~mvcDrawItemInterface() = default;
  // The host's first drawing operation; the controls draw their themed button frames with it: the
  // disabled state as the flag, then pressed, hover, checked and further flags as the first four values.
  virtual void DrawItem(HDC hdc, const RECT& rect, short flag, short value1, short value2, short value3,
                        long value4, short value5, short value6, short value7) = 0;
  virtual void DrawItem2(HDC hdc, const RECT& rect, short value1, short value2) = 0;
  virtual void DrawItem3(HDC hdc, const RECT& rect, short value1, short value2) = 0;
  // 32-bit ARGB colours of the host theme: entry 3 the background, entry 1 the text.
  virtual uint32_t GetHostColor3() = 0;
  virtual void RefreshHostSettings(VARIANT* colours, VARIANT hostArgument) = 0;
  virtual uint32_t GetHostColor1() = 0;
};

// The host's colours are ARGB; GDI wants the red and blue bytes the other way round.
inline COLORREF mvcColorRefFromArgb(DWORD argb) {
  return static_cast<COLORREF>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
}
