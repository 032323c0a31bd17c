// Points, sizes and rectangles in the Win32 layout (POINT, SIZE, RECT) with the MFC wrappers CPoint,
// CSize and CRect, the Win32 rectangle functions, and MulDiv, which the DPI scaling rounds through.
#pragma once

#include "base/WinTypes.h"

// x grows to the right and y downwards in the usual window coordinates. As a plain struct it is
// uninitialised when declared as a local; CPoint() zeroes both fields.
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

// Edges, not a position and a size: the width is right - left. The right and bottom edges lie just
// outside, so {0, 0, 10, 5} covers x 0 to 9 and y 0 to 4.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

// (a * b) / c with a 64-bit product, rounded to the nearest integer, halves away from zero;
// -1 when c is 0 or the result does not fit in an int.
PLATFORM_API int MulDiv(int nNumber, int nNumerator, int nDenominator);

// Takes four edges, so a caller holding a width must pass xLeft + width as xRight.
PLATFORM_API BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
PLATFORM_API BOOL SetRectEmpty(LPRECT lprc);
PLATFORM_API BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
PLATFORM_API BOOL OffsetRect(LPRECT lprc, int dx, int dy);
// By the Win32 rule dx is applied to both vertical edges and dy to both horizontal ones, so the
// width grows by 2 * dx: {10, 10, 20, 20} with 2, 3 becomes {8, 7, 22, 23}. Negative amounts
// shrink.
PLATFORM_API BOOL InflateRect(LPRECT lprc, int dx, int dy);
// FALSE (and an empty destination) when the two do not overlap.
PLATFORM_API BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// An empty source does not widen the union.
PLATFORM_API BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// By the Win32 rule the second rectangle is cut off only when what remains is still one rectangle,
// that is, when it spans the first completely in one direction. Otherwise the result is the first
// rectangle unchanged.
PLATFORM_API BOOL SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// Left and top edges are inside, right and bottom outside.
PLATFORM_API BOOL PtInRect(const RECT* lprc, POINT pt);
// Empty when the width or the height is zero or negative.
PLATFORM_API BOOL IsRectEmpty(const RECT* lprc);
PLATFORM_API BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);

// Adds no data and no virtual functions to SIZE, so a CSize can be passed wherever a SIZE or a
// pointer to one is expected.
class PLATFORM_API CSize : public tagSIZE {
 public:
  CSize() noexcept { cx = 0; cy = 0; }
  CSize(int initCX, int initCY) noexcept { cx = initCX; cy = initCY; }
  CSize(SIZE initSize) noexcept { cx = initSize.cx; cy = initSize.cy; }
  CSize(POINT initPt) noexcept { cx = initPt.x; cy = initPt.y; }

  bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const noexcept { return !(*this == size); }
  void operator+=(SIZE size) noexcept { cx += size.cx; cy += size.cy; }
  void operator-=(SIZE size) noexcept { cx -= size.cx; cy -= size.cy; }
  void SetSize(int CX, int CY) noexcept { cx = CX; cy = CY; }
  CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
};

class PLATFORM_API CPoint : public tagPOINT {
 public:
  CPoint() noexcept { x = 0; y = 0; }
  CPoint(int initX, int initY) noexcept { x = initX; y = initY; }
  CPoint(POINT initPt) noexcept { x = initPt.x; y = initPt.y; }
  CPoint(SIZE initSize) noexcept { x = initSize.cx; y = initSize.cy; }

  // Plain signed addition with no range check; the other Offset overloads and the compound
  // operators all end here.
  void Offset(int xOffset, int yOffset) noexcept { x += xOffset; y += yOffset; }
  void Offset(POINT point) noexcept { Offset(point.x, point.y); }
  void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
  void SetPoint(int X, int Y) noexcept { x = X; y = Y; }

  bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const noexcept { return !(*this == point); }
  void operator+=(SIZE size) noexcept { Offset(size); }
  void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) noexcept { Offset(point); }
  void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }
  CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
  // The difference of two points is a size, as in MFC.
  CSize operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }
};

// Holds nothing beyond the four RECT edges, so `this` is passed directly as an LPRECT. Edges are
// stored as given, even when left > right; NormalizeRect is a separate step. Members that share a
// name with a Win32 function need the leading "::", because the member would otherwise hide the
// global one.
class PLATFORM_API CRect : public tagRECT {
 public:
  CRect() noexcept { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) noexcept { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& srcRect) noexcept { ::CopyRect(this, &srcRect); }
  CRect(LPCRECT lpSrcRect) noexcept { ::CopyRect(this, lpSrcRect); }
  // The second argument's type picks the constructor: a SIZE is added to the corner, a POINT is
  // taken as the opposite corner. Point (5, 5) with size (10, 20) gives {5, 5, 15, 25}.
  CRect(POINT point, SIZE size) noexcept {
    left = point.x; top = point.y; right = point.x + size.cx; bottom = point.y + size.cy;
  }
  CRect(POINT topLeft, POINT bottomRight) noexcept {
    left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y;
  }

  // Negative when the edges are swapped; Size() passes such values on.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  // Returned by value, where MFC gives a reference into the rectangle: changing the result does
  // not move the corner.
  CPoint TopLeft() const noexcept { return CPoint(left, top); }
  CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
  // Halves truncate toward zero, as MFC's integer division does.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

  // Lets a CRect be passed straight to functions taking a RECT pointer. The pointer refers to this
  // object, so it is valid only as long as the object is.
  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
  // Stricter than IsRectEmpty: {5, 5, 5, 9} is empty, having no width, but not null.
  BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }
  BOOL EqualRect(LPCRECT lpRect) const noexcept { return ::EqualRect(this, lpRect); }

  void SetRect(int x1, int y1, int x2, int y2) noexcept { ::SetRect(this, x1, y1, x2, y2); }
  void SetRect(POINT topLeft, POINT bottomRight) noexcept {
    ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
  void CopyRect(LPCRECT lpSrcRect) noexcept { ::CopyRect(this, lpSrcRect); }

  void InflateRect(int x, int y) noexcept { ::InflateRect(this, x, y); }
  void InflateRect(SIZE size) noexcept { ::InflateRect(this, size.cx, size.cy); }
  // lpRect holds an amount for each edge, not a position: {10, 10, 20, 20} with {1, 2, 3, 4}
  // becomes {9, 8, 23, 24}.
  void InflateRect(LPCRECT lpRect) noexcept {
    left -= lpRect->left; top -= lpRect->top; right += lpRect->right; bottom += lpRect->bottom;
  }
  void InflateRect(int l, int t, int r, int b) noexcept { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int x, int y) noexcept { ::InflateRect(this, -x, -y); }
  void DeflateRect(SIZE size) noexcept { ::InflateRect(this, -size.cx, -size.cy); }
  void DeflateRect(LPCRECT lpRect) noexcept {
    left += lpRect->left; top += lpRect->top; right -= lpRect->right; bottom -= lpRect->bottom;
  }
  // Nothing stops the edges from crossing: {0, 0, 10, 10} deflated by 6, 0, 6, 0 becomes {6, 0, 4,
  // 10}, whose width is -2 and which counts as empty.
  void DeflateRect(int l, int t, int r, int b) noexcept { left += l; top += t; right -= r; bottom -= b; }

  void OffsetRect(int x, int y) noexcept { ::OffsetRect(this, x, y); }
  void OffsetRect(POINT point) noexcept { ::OffsetRect(this, point.x, point.y); }
  void OffsetRect(SIZE size) noexcept { ::OffsetRect(this, size.cx, size.cy); }
  // The right edge must be set first, because Width() reads the old left. {10, 0, 30, 5} moved to
  // 100 gives right 120, then left 100; in the other order the width would come out as -70.
  void MoveToX(int x) noexcept { right = Width() + x; left = x; }
  void MoveToY(int y) noexcept { bottom = Height() + y; top = y; }
  void MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
  void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }

  BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept { return ::IntersectRect(this, lpRect1, lpRect2); }
  BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept { return ::UnionRect(this, lpRect1, lpRect2); }
  BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) noexcept {
    return ::SubtractRect(this, lpRectSrc1, lpRectSrc2);
  }
  // Swaps edges so that left <= right and top <= bottom.
  void NormalizeRect() noexcept;

  void operator=(const RECT& srcRect) noexcept { ::CopyRect(this, &srcRect); }
  // Compares edges, not area, so two empty rectangles at different places are unequal.
  bool operator==(const RECT& rect) const noexcept { return ::EqualRect(this, &rect) != FALSE; }
  bool operator!=(const RECT& rect) const noexcept { return !(*this == rect); }
  void operator+=(POINT point) noexcept { OffsetRect(point); }
  void operator+=(SIZE size) noexcept { OffsetRect(size); }
  // With a rectangle operand, + and += grow the edges outwards and - and -= pull them in, whereas
  // a POINT or SIZE operand moves the whole rectangle.
  void operator+=(LPCRECT lpRect) noexcept { InflateRect(lpRect); }
  void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
  void operator-=(LPCRECT lpRect) noexcept { DeflateRect(lpRect); }
  // This rectangle is both destination and first source, so the call relies on ::IntersectRect
  // reading its sources before it overwrites them. The same holds for |= and ::UnionRect.
  void operator&=(const RECT& rect) noexcept { ::IntersectRect(this, this, &rect); }
  void operator|=(const RECT& rect) noexcept { ::UnionRect(this, this, &rect); }
  CRect operator+(POINT pt) const noexcept { CRect r(*this); r.OffsetRect(pt); return r; }
  CRect operator-(POINT pt) const noexcept { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
  CRect operator+(SIZE size) const noexcept { CRect r(*this); r.OffsetRect(size); return r; }
  CRect operator-(SIZE size) const noexcept { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
  CRect operator+(LPCRECT lpRect) const noexcept { CRect r(*this); r.InflateRect(lpRect); return r; }
  CRect operator-(LPCRECT lpRect) const noexcept { CRect r(*this); r.DeflateRect(lpRect); return r; }
  // Works on a separate result, leaving both operands unchanged; without an overlap the result is
  // an empty rectangle.
  CRect operator&(const RECT& rect2) const noexcept { CRect r; ::IntersectRect(&r, this, &rect2); return r; }
  CRect operator|(const RECT& rect2) const noexcept { CRect r; ::UnionRect(&r, this, &rect2); return r; }
};
