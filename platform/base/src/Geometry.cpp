// The Win32 rectangle functions and MulDiv behind the MFC geometry wrappers.
#include "base/Geometry.h"

#include <algorithm>
#include <climits>
#include <utility>

// Integer rectangle arithmetic plus a multiply-then-divide that keeps its product in 64 bits. A
// rectangle holds its left and top edges but not its right and bottom ones, so one whose right is
// not beyond its left, or bottom not beyond its top, is empty. The functions that combine
// rectangles rest on that test, and they finish reading their sources before writing the result,
// so the destination may be one of the sources.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
  // The sign is set aside and the division done on magnitudes: -7 * 1 / 2 becomes (7 + 1) / 2 = 4,
  // then -4.
  const bool negative = (product < 0) != (nDenominator < 0);
  const uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t divisor = nDenominator < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(nDenominator))
                                            : static_cast<uint64_t>(nDenominator);
  // Adding half the divisor before dividing rounds halves away from zero.
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (negative) {
    // The negative side reaches one further, to INT_MIN. The -1 returned on overflow or a zero
    // divisor can also be a genuine result.
    if (quotient > static_cast<uint64_t>(INT_MAX) + 1) return -1;
    return static_cast<int>(0 - static_cast<int64_t>(quotient));
  }
  if (quotient > static_cast<uint64_t>(INT_MAX)) return -1;
  return static_cast<int>(quotient);
}

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  lprc->left = xLeft;
  lprc->top = yTop;
  lprc->right = xRight;
  lprc->bottom = yBottom;
  return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left -= dx;
  lprc->right += dx;
  lprc->top -= dy;
  lprc->bottom += dy;
  return TRUE;
}

// A null pointer counts as empty, which lets UnionRect take a null source as one that adds
// nothing.
BOOL IsRectEmpty(const RECT* lprc) {
  return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst) return FALSE;
  if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch end here: spans 0 to 5 and 5 to 10 give left = right = 5.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst) return FALSE;
  const bool aEmpty = IsRectEmpty(a);
  const bool bEmpty = IsRectEmpty(b);
  if (aEmpty && bEmpty) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  if (aEmpty) {
    *lprcDst = *b;
    return TRUE;
  }
  if (bEmpty) {
    *lprcDst = *a;
    return TRUE;
  }
  RECT r{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
         std::max(a->bottom, b->bottom)};
  *lprcDst = r;
  return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst || !a) return FALSE;
  RECT r = *a;
  RECT cut;
  // Only a cut that spans the whole width or height of the first rectangle can shrink it.
  if (b && IntersectRect(&cut, a, b)) {
    // Taking (0,0,10,4) from (0,0,10,10) moves the top to 4. A full-width strip touching neither
    // top nor bottom changes nothing, since the remainder would be two pieces. A cut covering
    // everything moves top to bottom, leaving an empty result and FALSE.
    if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    } else if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    }
  }
  *lprcDst = r;
  return !IsRectEmpty(lprcDst);
}

// Swapping reversed edges matters before the emptiness and hit tests, which treat a reversed
// rectangle as empty.
void CRect::NormalizeRect() noexcept {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}
