// MFC's pen wrapper.
#pragma once

#include "ui/draw/CGdiObject.h"

// Creates cosmetic or geometric pens and hands each new handle to Attach, which makes the wrapper
// its owner. The constructors drop the result of CreatePen, so test GetSafeHandle where failure
// matters.
class PLATFORM_API CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
    CreatePen(style, width, brush, styleCount, styles);
  }
  static CPen* FromHandle(HPEN pen) { return FromHandleAs<CPen>(pen); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  // The styles array holds dash and gap lengths and goes with PS_USERSTYLE; for other styles leave
  // the count 0 and the pointer null.
  BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
    return Attach(::ExtCreatePen(style, width, brush, styleCount, styles));
  }
  BOOL CreatePenIndirect(LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
  int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};
