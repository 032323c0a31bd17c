// Lines, shapes, fills, pixels and blits on a DC. Coordinates are logical (the viewport origin is added);
// shapes exclude their right and bottom edges, as GDI draws them.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GdiObjects.h"
#include "Painter.h"

using namespace mrv::ui::draw;

namespace {

// Logical and device units differ only by the viewport origin; there is no scaling, so widths and
// heights carry over unchanged.
POINT ToDevice(const DeviceContext& dc, int x, int y) { return POINT{x + dc.s.viewportOrg.x, y + dc.s.viewportOrg.y}; }

RECT ToDevice(const DeviceContext& dc, RECT r) {
  OffsetRect(&r, dc.s.viewportOrg.x, dc.s.viewportOrg.y);
  return r;
}

// Lets callers pass the corners in any order, so the code after it can rely on left <= right and
// top <= bottom.
RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

bool HasPen(const DeviceContext& dc) { return dc.s.pen && dc.s.pen->Kind() != PS_NULL; }
bool HasBrush(const DeviceContext& dc) { return dc.s.brush && dc.s.brush->style != BS_NULL; }

// CLR_INVALID stands for "no fill" in the colour and "no outline" in the background colour, which
// carries the pen's colour here.
void RecordShape(DeviceContext& dc, const char* op, RECT device) {
  if (!dc.recording) return;
  auto c = MakeCall(dc, op, device);
  c.color = HasBrush(dc) ? BrushColor(dc, *dc.s.brush) : CLR_INVALID;
  c.bkColor = HasPen(dc) ? PenColor(dc, *dc.s.pen) : CLR_INVALID;
  c.flags = dc.s.pen ? dc.s.pen->style : PS_NULL;
  Record(dc, std::move(c));
}

// The outline of a closed polygon in one-pixel pen lines.
void OutlinePoints(Painter& p, const DeviceContext& dc, const std::vector<POINT>& pts, bool closed) {
  // The pen is used without a check, so callers test HasPen first. One phase variable is passed to
  // all the segments instead of a new one for each.
  auto pattern = PenPattern(*dc.s.pen);
  uint32_t pixel = ToPixel(PenColor(dc, *dc.s.pen));
  int phase = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    p.Line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pixel, dc.s.rop2, pattern, phase);
  // Two points are not closed: the way back would cover the same pixels again, and an XOR pen
  // would erase the line it had just drawn.
  if (closed && pts.size() > 2)
    p.Line(pts.back().x, pts.back().y, pts[0].x, pts[0].y, pixel, dc.s.rop2, pattern, phase);
}

// Cairo centres a stroke on its path, so half the pen lies outside the figure. The bounds grow by
// the full width on each side to leave room for that and for corners that stick out further.
void WideStroke(Painter& p, const DeviceContext& dc, RECT bounds, const std::function<void(cairo_t*)>& path) {
  int w = dc.s.pen->width;
  InflateRect(&bounds, w, w);
  p.Shape(bounds, path, true, w, false, ToPixel(PenColor(dc, *dc.s.pen)), dc.s.rop2);
}

// Scales a unit circle to the box: 20 by 10 gives radii of 10 and 5. An empty box adds no path,
// since a zero scale would put the Cairo context into an error state. The scale is undone before
// the caller strokes, so the pen keeps an even width.
void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  double rx = (r - l) / 2, ry = (b - t) / 2;
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, l + rx, t + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// `cw` and `ch` are the full width and height of the corner ellipse, so the radii are half of
// them, capped at half the side. A 100 by 20 box with 40 by 40 corners gets radii of 20 and 10. If
// either radius is zero or less, the path is a plain rectangle.
void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double cw, double ch) {
  double rx = std::min(cw / 2, (r - l) / 2), ry = std::min(ch / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0, double a1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
  };
  // Without a new sub-path, Cairo would join any earlier current point to the first arc. Between
  // the arcs that joining is wanted: it draws the straight sides, so the corners must follow each
  // other round the figure, here from the top right clockwise.
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -M_PI / 2, 0);
  corner(r - rx, b - ry, 0, M_PI / 2);
  corner(l + rx, b - ry, M_PI / 2, M_PI);
  corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The points in device units, and the pixels they cover.
RECT DevicePoints(const DeviceContext& dc, const POINT* points, int count, std::vector<POINT>& pts) {
  // The bounds start inside out, so the first point sets all four sides. Right and bottom are
  // exclusive, hence the added 1: (2, 3) and (5, 3) give 2, 3, 6, 4. With no points they would
  // stay inside out, but callers refuse fewer than two. Points are appended, so `pts` should come
  // in empty.
  RECT bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int i = 0; i < count; ++i) {
    POINT d = ToDevice(dc, points[i].x, points[i].y);
    pts.push_back(d);
    bounds = RECT{std::min(bounds.left, d.x), std::min(bounds.top, d.y), std::max(bounds.right, d.x + 1),
                  std::max(bounds.bottom, d.y + 1)};
  }
  return bounds;
}

// Fills with the brush, then outlines with the pen; `path(cr, inset)` builds the figure in device pixels.
BOOL DrawFigure(HDC hdc, const char* op, int l, int t, int r, int b,
                const std::function<void(cairo_t*, double inset)>& path) {
  // Shared by Ellipse and RoundRect. The fill comes first so that the outline lies over its edge,
  // and the call is recorded even if the DC has neither pen nor brush to draw with.
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  RECT d = ToDevice(*dc, Normalized(l, t, r, b));
  RecordShape(*dc, op, d);
  Painter p(*dc);
  bool pen = HasPen(*dc);
  // Without a pen the figure is a pixel smaller, as GDI draws it.
  RECT fill = pen ? d : RECT{d.left, d.top, d.right - 1, d.bottom - 1};
  if (HasBrush(*dc))
    p.Shape(fill, [&](cairo_t* cr) { path(cr, 0); }, false, 0, false, ToPixel(BrushColor(*dc, *dc->s.brush)),
            dc->s.rop2);
  if (pen) {
    // The path is drawn in by half the pen width, so the centred stroke ends at the edge of the
    // box. In a box from 0 to 20, a pen of 4 follows a path from 2 to 18 and covers 0 to 20.
    double w = dc->s.pen->width;
    p.Shape(d, [&](cairo_t* cr) { path(cr, w / 2); }, true, w, false, ToPixel(PenColor(*dc, *dc->s.pen)),
            dc->s.rop2);
  }
  return TRUE;
}

}  // namespace

// The position is kept in logical units and gets the viewport origin only when a line is drawn, so
// moving the origin in between moves the start of the line too. `previous` may be null.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->s.position;
  dc->s.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) {
  auto dc = FindDC(hdc);
  if (!dc || !point) return FALSE;
  *point = dc->s.position;
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = FindDC(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  std::vector<POINT> pts;
  RECT bounds = DevicePoints(*dc, points, count, pts);
  if (dc->recording) {
    // The recorded rectangle holds the first and last points, not a bounding box, so its right may
    // be less than its left. Any two-point line is recorded as LineTo, whichever function was
    // called.
    auto c = MakeCall(*dc, count == 2 ? "LineTo" : "Polyline", RECT{pts[0].x, pts[0].y, pts.back().x, pts.back().y});
    c.color = dc->s.pen ? PenColor(*dc, *dc->s.pen) : 0;
    c.flags = dc->s.pen ? dc->s.pen->style : 0;
    Record(*dc, std::move(c));
  }
  // A null pen is a success that draws nothing; the call has been recorded already.
  if (!HasPen(*dc)) return TRUE;
  Painter p(*dc);
  if (dc->s.pen->width <= 1) {
    OutlinePoints(p, *dc, pts, false);
  } else {
    WideStroke(p, *dc, bounds, [&](cairo_t* cr) {
      // Cairo's whole coordinates lie between pixels, so half a pixel is added to run the stroke
      // through pixel centres.
      cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
      for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    });
  }
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  // Both points are logical: Polyline adds the origin, and adding it here as well would shift the
  // line twice.
  POINT pts[2] = {dc->s.position, POINT{x, y}};
  BOOL ok = Polyline(hdc, pts, 2);
  // The position moves on whatever Polyline returned, so a chain of LineTo calls continues from
  // here even with a null pen.
  dc->s.position = POINT{x, y};
  return ok;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  RECT d = ToDevice(*dc, Normalized(left, top, right, bottom));
  RecordShape(*dc, "Rectangle", d);
  Painter p(*dc);
  bool pen = HasPen(*dc);
  if (HasBrush(*dc)) {
    uint32_t fill = ToPixel(BrushColor(*dc, *dc->s.brush));
    // With a pen the fill leaves out the outermost ring, so a one-pixel outline and the fill share
    // no pixel, which matters when the DC's mode mixes with what is there. For 0, 0, 10, 10 the
    // outline runs on 0 and 9 and the fill covers 1 to 8. Without a pen, the last column and row
    // stay unpainted.
    if (pen)
      p.FillRect(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1, fill, dc->s.rop2);
    else
      p.FillRect(d.left, d.top, d.right - 1, d.bottom - 1, fill, dc->s.rop2);
  }
  if (pen && d.right > d.left && d.bottom > d.top) {
    if (dc->s.pen->width <= 1) {
      // Lines are drawn through pixels, so the far corners are the last pixels inside the box, one
      // less than its exclusive right and bottom.
      std::vector<POINT> pts = {{d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1},
                                {d.left, d.bottom - 1}};
      // In a box one pixel wide or high, opposite sides fall on the same pixels, and an XOR pen
      // would cancel itself out. A single fill touches each pixel once.
      if (d.right - d.left == 1 || d.bottom - d.top == 1) {
        p.FillRect(d.left, d.top, d.right, d.bottom, ToPixel(PenColor(*dc, *dc->s.pen)), dc->s.rop2);
      } else {
        OutlinePoints(p, *dc, pts, true);
      }
    } else {
      double w = dc->s.pen->width;
      // As in DrawFigure, the path is drawn in by half the width: a pen of 4 in a box from 0 to 10
      // follows 2 to 8.
      WideStroke(p, *dc, d, [&](cairo_t* cr) {
        cairo_rectangle(cr, d.left + w / 2, d.top + w / 2, d.right - d.left - w, d.bottom - d.top - w);
      });
    }
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return DrawFigure(hdc, "Ellipse", left, top, right, bottom, [&](cairo_t* cr, double inset) {
    // The look-up needs no null check, since DrawFigure has found the same DC before it runs this.
    auto dc = FindDC(hdc);
    RECT d = ToDevice(*dc, Normalized(left, top, right, bottom));
    EllipsePath(cr, d.left + inset, d.top + inset, d.right - inset, d.bottom - inset);
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return DrawFigure(hdc, "RoundRect", left, top, right, bottom, [&](cairo_t* cr, double inset) {
    auto dc = FindDC(hdc);
    RECT d = ToDevice(*dc, Normalized(left, top, right, bottom));
    // The corner size stays the same for the inset outline; RoundRectPath caps it to the smaller
    // box.
    RoundRectPath(cr, d.left + inset, d.top + inset, d.right - inset, d.bottom - inset, width, height);
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  auto dc = FindDC(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  std::vector<POINT> pts;
  RECT bounds = DevicePoints(*dc, points, count, pts);
  RecordShape(*dc, "Polygon", bounds);
  Painter p(*dc);
  if (HasBrush(*dc))
    p.Shape(bounds,
            [&](cairo_t* cr) {
              // The fill uses the points as they are, while the wide outline below adds half a
              // pixel to centre itself on them. The first point exists because fewer than two were
              // refused above.
              cairo_move_to(cr, pts[0].x, pts[0].y);
              for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
              cairo_close_path(cr);
            },
            false, 0, true, ToPixel(BrushColor(*dc, *dc->s.brush)), dc->s.rop2);
  if (HasPen(*dc)) {
    if (dc->s.pen->width <= 1) {
      OutlinePoints(p, *dc, pts, true);
    } else {
      WideStroke(p, *dc, bounds, [&](cairo_t* cr) {
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        // Closing the path makes Cairo join the last corner to the first; a line back to the start
        // would leave two open ends there.
        cairo_close_path(cr);
      });
    }
  }
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // The brush first: a system colour index makes its brushes once, which takes the lock on the way.
  auto b = ResolveBrush(brush);
  // Held already, the lock is only counted again by the DC's look-up (rows fill one rectangle each).
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto dc = FindDC(hdc);
  // The result is 0 for a failure and 1 for success, hollow brushes included. The rectangle's
  // edges are not swapped here, unlike in Rectangle.
  if (!dc || !rect || !b) return 0;
  RECT d = ToDevice(*dc, *rect);
  if (dc->recording) {
    auto c = MakeCall(*dc, "FillRect", d);
    c.color = b->style == BS_NULL ? CLR_INVALID : BrushColor(*dc, *b);
    Record(*dc, std::move(c));
  }
  if (b->style == BS_NULL) return 1;
  Painter p(*dc);
  // Brush fills through a handle copy the colour and ignore the DC's rop2, which applies to the
  // shapes drawn with the selected pen and brush.
  p.FillRect(d.left, d.top, d.right, d.bottom, ToPixel(BrushColor(*dc, *b)), R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDC(hdc);
  auto b = ResolveBrush(brush);
  if (!dc || !rect || !b) return 0;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  RECT d = ToDevice(*dc, *rect);
  if (dc->recording) {
    auto c = MakeCall(*dc, "FrameRect", d);
    c.color = BrushColor(*dc, *b);
    Record(*dc, std::move(c));
  }
  // An empty rectangle must stop here: the strips below are one pixel thick by construction, so a
  // zero-width one would still paint a column.
  if (b->style == BS_NULL || d.right <= d.left || d.bottom <= d.top) return 1;
  // The one-pixel ring as four strips (they may overlap: the colour is copied).
  Painter p(*dc);
  const uint32_t pixel = ToPixel(BrushColor(*dc, *b));
  // The ring lies inside the rectangle: for 0, 0, 10, 5 it covers rows 0 and 4 and columns 0 and
  // 9.
  p.FillRect(d.left, d.top, d.right, d.top + 1, pixel, R2_COPYPEN);
  p.FillRect(d.left, d.bottom - 1, d.right, d.bottom, pixel, R2_COPYPEN);
  p.FillRect(d.left, d.top, d.left + 1, d.bottom, pixel, R2_COPYPEN);
  p.FillRect(d.right - 1, d.top, d.right, d.bottom, pixel, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  RECT d = ToDevice(*dc, *rect);
  Record(*dc, MakeCall(*dc, "InvertRect", d));
  Painter p(*dc);
  // R2_NOT depends only on what is already there, so the pixel value passed has no say in the
  // colour. Inverting the same rectangle twice restores it.
  p.FillRect(d.left, d.top, d.right, d.bottom, 0xFF000000u, R2_NOT);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  RECT d = ToDevice(*dc, *rect);
  Record(*dc, MakeCall(*dc, "DrawFocusRect", d));
  // Below two pixels, opposite sides share a row or column, and the second XOR would wipe out the
  // first.
  if (d.right - d.left < 2 || d.bottom - d.top < 2) return TRUE;
  // A dotted XOR frame: drawing it again removes it.
  Painter p(*dc);
  // Dots are counted from the rectangle's own corner, not from the surface, so the same rectangle
  // gives the same dots each time and a second call can erase them.
  for (int x = d.left; x < d.right; ++x) {
    if ((x - d.left) % 2 == 0) {
      p.Plot(x, d.top, 0xFFFFFFFFu, R2_XORPEN);
      p.Plot(x, d.bottom - 1, 0xFFFFFFFFu, R2_XORPEN);
    }
  }
  // The corner rows belong to the loop above. Plotting them again would remove their dots, so the
  // sides start one row in and stop one short: 0, 0, 6, 5 gets dots at x 0, 2 and 4 on top and
  // bottom, and at y 2 on the sides.
  for (int y = d.top + 1; y < d.bottom - 1; ++y) {
    if ((y - d.top) % 2 == 0) {
      p.Plot(d.left, y, 0xFFFFFFFFu, R2_XORPEN);
      p.Plot(d.right - 1, y, 0xFFFFFFFFu, R2_XORPEN);
    }
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  POINT d = ToDevice(*dc, x, y);
  // One pixel: no clip region is built for it (dotted lines plot thousands).
  auto bmp = DCBitmap(*dc);
  // This also guards the direct indexing below, as it refuses pixels outside the bitmap along with
  // those outside the clip or the window reach.
  if (!InDrawableArea(*dc, *bmp, d.x, d.y)) return CLR_INVALID;
  // Cairo needs this order around direct pixel access: pending drawing is flushed before the
  // write, and the surface is marked dirty after it so that Cairo drops what it had cached.
  bmp->Flush();
  bmp->Pixels()[size_t(d.y) * bmp->StridePixels() + d.x] = ToPixel(color);
  bmp->MarkDirty();
  // The top byte is cleared, so a successful result can't equal CLR_INVALID. SetPixelV relies on
  // that to tell success from failure.
  return color & 0x00FFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  POINT d = ToDevice(*dc, x, y);
  // A window DC reads what its window shows, also where the window may not draw.
  auto bmp = DCBitmap(*dc);
  // The clip region still applies to reading; only the window reach is left out.
  if (!InDrawableArea(*dc, *bmp, d.x, d.y, false)) return CLR_INVALID;
  bmp->Flush();
  return FromPixel(bmp->Pixels()[size_t(d.y) * bmp->StridePixels() + d.x]);
}

namespace {

// Bits 16 to 23 of a raster operation are a truth table indexed by pattern (4), source (2) and
// destination (1). The source matters if the entries with it set differ from those without.
// SRCCOPY has 0xCC: 0x33 against 0x00, so it does. PATCOPY has 0xF0: 0x30 against 0x30, so it
// doesn't.
bool NeedsSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}

// Copies the source rectangle out first, so that a blit within one bitmap reads what was there before.
// A row of source pixels copied as opaque. A double-buffered paint copies every pixel it drew through here,
// four at a time where the processor has the vector unit.
void CopyOpaque(uint32_t* out, const uint32_t* in, int n) {
  // The unaligned loads and stores are needed because a span may start at any pixel. The last loop
  // takes what is left over: of 10 pixels, 8 go by vector and 2 singly. Without SSE2 it does the
  // whole row.
  int i = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(v, alpha));
  }
#endif
  for (; i < n; ++i) out[i] = in[i] | 0xFF000000u;
}

// Both rectangles are in device units of their own DC, and the caller holds the GDI lock. The
// destination must run left to right and top to bottom; the source may run backwards, which means
// mirroring. A null `src` is for operations that read no source.
BOOL Blit(DeviceContext& dst, RECT d, DeviceContext* src, RECT s, DWORD rop, const char* op) {
  if (dst.recording) {
    auto c = MakeCall(dst, op, d);
    c.rop = static_cast<int>(rop);
    if (dst.s.brush) c.color = BrushColor(dst, *dst.s.brush);
    Record(dst, std::move(c));
  }
  int w = d.right - d.left, h = d.bottom - d.top;
  if (w <= 0 || h <= 0) return TRUE;
  // The common case, an unscaled copy from another bitmap (double-buffered paints), goes row by row over
  // the clip: no copy of the source and no per-pixel lookup.
  if (src && rop == SRCCOPY && s.right - s.left == w && s.bottom - s.top == h) {
    auto sb = DCBitmap(*src);
    Painter p(dst);
    // Within one bitmap the rows may overlap, and copying in place could read pixels already
    // overwritten, so that case goes on to the buffered path below.
    if (sb.get() != &p.Bitmap()) {
      sb->Flush();
      const RegionData area = RegionData::Combine(
          p.Clip(), RegionData::FromRect(d.left, d.top, d.right, d.bottom), RegionData::Op::And);
      const uint32_t* sourcePixels = sb->Pixels();
      const size_t sourceStride = size_t(sb->StridePixels());
      for (auto& band : area.Bands())
        for (int y = band.top; y < band.bottom; ++y) {
          uint32_t* row = p.Row(y);
          const int sy = s.top + (y - d.top);
          const uint32_t* sourceRow = sy >= 0 && sy < sb->height ? sourcePixels + size_t(sy) * sourceStride : nullptr;
          for (auto& sp : band.spans) {
            // Black where the source has no pixel, a straight copy (vectorised) over the part it has.
            const int shift = s.left - d.left;
            // `shift` turns a destination x into a source x. For a span from 10 to 30 with a shift
            // of -15 and a source 12 wide, `from` is 15 and `to` is 27: 10 to 14 turn black, 15 to
            // 26 are copied and 27 to 29 turn black. With no source row both are the span's end,
            // so it is all black.
            const int from = sourceRow ? std::clamp(-shift, sp.first, sp.second) : sp.second;
            const int to = sourceRow ? std::clamp(sb->width - shift, from, sp.second) : sp.second;
            std::fill(row + sp.first, row + from, 0xFF000000u);
            if (to > from) CopyOpaque(row + from, sourceRow + (from + shift), to - from);
            std::fill(row + to, row + sp.second, 0xFF000000u);
          }
        }
      return TRUE;
    }
  }
  std::vector<uint32_t> copy;
  if (src) {
    auto sb = DCBitmap(*src);
    sb->Flush();
    int sw = s.right - s.left, sh = s.bottom - s.top;
    if (sw == 0 || sh == 0) return TRUE;
    // Sized and scaled to the destination, so the last loop needs no source arithmetic. Pixels
    // that fall outside the source keep this opaque black.
    copy.resize(size_t(w) * h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Nearest source pixel; a negative source extent mirrors.
        int sx = s.left + static_cast<int>((int64_t(x) * sw) / w) + (sw < 0 ? -1 : 0);
        // The 64-bit product keeps large extents from overflowing. A mirrored source starts at its
        // exclusive edge, hence the -1: from 10 to 0 over ten rows, y 0 reads row 9 and y 9 reads
        // row 0.
        int sy = s.top + static_cast<int>((int64_t(y) * sh) / h) + (sh < 0 ? -1 : 0);
        if (sx >= 0 && sy >= 0 && sx < sb->width && sy < sb->height)
          copy[size_t(y) * w + x] = sb->Pixels()[size_t(sy) * sb->StridePixels() + sx];
      }
  }
  // A missing or hollow brush counts as black in the pattern.
  uint32_t pattern = dst.s.brush && dst.s.brush->style != BS_NULL ? ToPixel(BrushColor(dst, *dst.s.brush)) : 0xFF000000u;
  Painter p(dst);
  RegionData area = RegionData::Combine(p.Clip(), RegionData::FromRect(d.left, d.top, d.right, d.bottom),
                                        RegionData::Op::And);
  for (auto& band : area.Bands())
    for (int y = band.top; y < band.bottom; ++y) {
      uint32_t* row = p.Row(y);
      for (auto& sp : band.spans)
        for (int x = sp.first; x < sp.second; ++x) {
          // The buffer starts at the destination's corner, not the clip's. The area was cut to
          // that rectangle, so the index stays in range. Without a source any value will do, as
          // both callers let only operations that ignore it come this far.
          uint32_t sv = src ? copy[size_t(y - d.top) * w + (x - d.left)] : 0;
          if (rop == SRCCOPY)
            row[x] = sv | 0xFF000000u;
          else
            row[x] = ApplyRop3(rop, pattern, sv, row[x]);
        }
    }
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = FindDC(hdc);
  if (!dc || NeedsSource(rop)) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // Negative sizes are turned round here: x 10 with width -4 covers 6 to 10. A brush pattern of
  // one colour has nothing to mirror.
  RECT d = ToDevice(*dc, Normalized(x, y, x + width, y + height));
  return Blit(*dc, d, nullptr, RECT{}, rop, "PatBlt");
}

BOOL StretchBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  std::shared_ptr<DeviceContext> src;
  // For operations that read no source, such as BLACKNESS, the source handle isn't looked at and
  // may be null.
  if (NeedsSource(rop)) {
    src = FindDC(source);
    if (!src) return FALSE;
  }
  // A negative destination extent mirrors too; fold it into the source.
  if (width < 0) { x += width; width = -width; sourceX += sourceWidth; sourceWidth = -sourceWidth; }
  // For example, y 30 with height -20 and source rows 0 to 20 become y 10, height 20, and a source
  // starting at 20 with height -20, which Blit reads upwards. If both heights are negative the two
  // flips cancel out, which is how a BitBlt with a negative size stays a plain copy.
  if (height < 0) { y += height; height = -height; sourceY += sourceHeight; sourceHeight = -sourceHeight; }
  RECT d = ToDevice(*dc, RECT{x, y, x + width, y + height});
  RECT s{};
  if (src) {
    // The source has its own viewport origin. Its edges are not put in order, since their
    // direction tells Blit to mirror.
    POINT o = ToDevice(*src, sourceX, sourceY);
    s = RECT{o.x, o.y, o.x + sourceWidth, o.y + sourceHeight};
  }
  // The name recorded follows the sizes after the folding above, not the function called: equal
  // extents give BitBlt, and a mirrored copy gives StretchBlt because the signs differ.
  return Blit(*dc, d, src.get(), s, rop, width == sourceWidth && height == sourceHeight ? "BitBlt" : "StretchBlt");
}

BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  // Passing the same extents for both sides makes this unscaled, so a SRCCOPY between two bitmaps
  // takes Blit's row-by-row path.
  return StretchBlt(hdc, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}
