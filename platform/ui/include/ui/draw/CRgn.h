// MFC's region wrapper.
#pragma once

#include "ui/draw/CGdiObject.h"

// Wraps a region used for clipping, hit tests and fills. The Create methods attach a new handle,
// whereas CombineRgn, CopyRgn and SetRectRgn rewrite the region already held, so one of the Create
// methods has to come first, even if only for an empty rectangle.
class PLATFORM_API CRgn : public CGdiObject {
 public:
  CRgn() = default;
  static CRgn* FromHandle(HRGN region) { return FromHandleAs<CRgn>(region); }
  // Right and bottom lie outside: a region of 0, 0, 10, 10 contains (9, 9) but not (10, 10).
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  // This region may also be one of the sources. RGN_COPY reads only the first, so the second may
  // then be null.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  int CopyRgn(const CRgn* source) { return ::CombineRgn(*this, source ? static_cast<HRGN>(*source) : nullptr, nullptr, RGN_COPY); }
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  void SetRectRgn(LPCRECT rect) { ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT point) { return ::OffsetRgn(*this, point.x, point.y); }
  // The other region is dereferenced and must not be null.
  BOOL EqualRgn(const CRgn* other) const { return ::EqualRgn(*this, *other); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT point) const { return ::PtInRegion(*this, point.x, point.y); }
  BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
  int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
