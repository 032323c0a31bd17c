// Per-pixel drawing with clip and raster operations.
#include "Painter.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace mrv::ui::draw {

// Applies GDI raster operations straight to a bitmap's 32-bit pixels, limited to what the device
// context may touch. A Painter works out its clip once, when constructed: as a plain rectangle
// where it can, otherwise as a region of bands. It flushes the bitmap before taking the pixel
// pointer and marks it dirty when destroyed, so direct writes belong within its lifetime. Fills,
// plots and shapes cut their coordinates to that clip before they index a row, as Row itself
// checks nothing.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst) {
  // R2 codes are 1 + a truth table over (pen, destination).
  unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
  // Each set bit adds one pen/destination combination. R2_XORPEN is 7, so t is 6 (0110), giving
  // (pen & ~dst) | (~pen & dst), which is XOR.
  uint32_t r = 0;
  if (t & 8) r |= pen & dst;
  if (t & 4) r |= pen & ~dst;
  if (t & 2) r |= ~pen & dst;
  if (t & 1) r |= ~pen & ~dst;
  // The inverted terms also flip the alpha byte, so the destination's own alpha is put back.
  return (r & 0x00FFFFFFu) | (dst & 0xFF000000u);
}

uint32_t ApplyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dst) {
  // The ternary code's third byte is a truth table over (pattern, source, destination).
  unsigned t = (rop >> 16) & 0xFF;
  // For SRCCOPY the byte is 0xCC, with bits 2, 3, 6 and 7 set: exactly the indices where the
  // source bit (i & 2) is on, so the result is the source.
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(t & (1u << i))) continue;
    uint32_t p = (i & 4) ? pattern : ~pattern;
    uint32_t s = (i & 2) ? source : ~source;
    uint32_t d = (i & 1) ? dst : ~dst;
    r |= p & s & d;
  }
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

bool InDrawableArea(const DeviceContext& dc, const BitmapObject& bitmap, int x, int y, bool withReach) {
  return x >= 0 && y >= 0 && x < bitmap.width && y < bitmap.height && (!dc.s.clip || dc.s.clip->Contains(x, y)) &&
         (!withReach || !dc.reach || dc.reach->Contains(x, y));
}

// Region counterpart of InDrawableArea with reach: an absent clip or reach sets no limit, while a
// present but empty one leaves nothing.
RegionData DrawableArea(const DeviceContext& dc, const BitmapObject& bitmap) {
  RegionData area = RegionData::FromRect(0, 0, bitmap.width, bitmap.height);
  if (dc.s.clip) area = RegionData::Combine(*dc.s.clip, area, RegionData::Op::And);
  if (dc.reach) area = RegionData::Combine(*dc.reach, area, RegionData::Op::And);
  return area;
}

namespace {

// Solid spans go through the C library's wide fill, which is vectorised (wchar_t is 32 bits here).
void FillSpan(uint32_t* from, uint32_t* to, uint32_t pixel) {
  // With a 16-bit wchar_t, wmemset would store half of each pixel and cover half the span, so the
  // build stops instead.
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  if (to - from >= 16)
    std::wmemset(reinterpret_cast<wchar_t*>(from), static_cast<wchar_t>(pixel), static_cast<size_t>(to - from));
  else
    std::fill(from, to, pixel);
}

}  // namespace

namespace {

// A region that is one rectangle (or none) narrows `box` to it; false for any other shape.
bool NarrowToRect(const std::optional<RegionData>& region, RECT& box) {
  if (!region) return true;
  const auto& bands = region->Bands();
  if (bands.empty()) {
    // The zero box stays empty through a later narrowing, since left can only grow and right only
    // shrink.
    box = RECT{0, 0, 0, 0};
    return true;
  }
  if (bands.size() != 1 || bands[0].spans.size() != 1) return false;
  box.left = std::max<LONG>(box.left, bands[0].spans[0].first);
  box.top = std::max<LONG>(box.top, bands[0].top);
  box.right = std::min<LONG>(box.right, bands[0].spans[0].second);
  box.bottom = std::min<LONG>(box.bottom, bands[0].bottom);
  return true;
}

}  // namespace

bool DrawableRect(const DeviceContext& dc, const BitmapObject& bitmap, RECT& box) {
  RECT area{0, 0, bitmap.width, bitmap.height};
  // Narrowing works on a local copy, so `box` is untouched when the answer is false.
  if (!NarrowToRect(dc.s.clip, area) || !NarrowToRect(dc.reach, area)) return false;
  // Rectangles that don't meet leave crossed edges, for example left 50 and right 20; these become
  // the all-zero empty box.
  if (area.left >= area.right || area.top >= area.bottom) area = RECT{0, 0, 0, 0};
  box = area;
  return true;
}

Painter::Painter(DeviceContext& dc) : bitmap_(DCBitmap(dc)) {
  // The clip of a memory DC or a plain window DC is a rectangle: it is found without combining regions.
  clipIsRect_ = DrawableRect(dc, *bitmap_, clipBox_);
  if (!clipIsRect_) {
    clip_ = DrawableArea(dc, *bitmap_);
    clipBuilt_ = true;
  }
  bitmap_->Flush();
  pixels_ = bitmap_->Pixels();
  stride_ = bitmap_->StridePixels();
}

Painter::~Painter() { bitmap_->MarkDirty(); }

// For a rectangular clip the region is built on the first call and kept; an all-zero box gives a
// region without bands.
const RegionData& Painter::Clip() const {
  if (!clipBuilt_) {
    clip_ = RegionData::FromRect(clipBox_.left, clipBox_.top, clipBox_.right, clipBox_.bottom);
    clipBuilt_ = true;
  }
  return clip_;
}

void Painter::FillRegion(const RegionData& area, uint32_t pixel, int rop2) {
  RegionData r = RegionData::Combine(area, Clip(), RegionData::Op::And);
  for (auto& band : r.Bands())
    for (int y = band.top; y < band.bottom; ++y) {
      uint32_t* row = Row(y);
      for (auto& s : band.spans) {
        // Plain copy writes the whole pixel, alpha included, while the other modes keep the
        // destination's alpha.
        if (rop2 == R2_COPYPEN) {
          FillSpan(row + s.first, row + s.second, pixel);
        } else {
          for (int x = s.first; x < s.second; ++x) row[x] = ApplyRop2(rop2, pixel, row[x]);
        }
      }
    }
}

void Painter::FillRect(int left, int top, int right, int bottom, uint32_t pixel, int rop2) {
  // RegionData::FromRect swaps reversed edges, so without this test a reversed rectangle would be
  // filled under a complex clip.
  if (left >= right || top >= bottom) return;
  if (clipIsRect_) {
    // Most DCs clip to one rectangle: fill the overlap row by row without building a region.
    left = std::max<int>(left, clipBox_.left);
    top = std::max<int>(top, clipBox_.top);
    right = std::min<int>(right, clipBox_.right);
    bottom = std::min<int>(bottom, clipBox_.bottom);
    // Clipping can push left past right; the extra test keeps FillSpan from getting a reversed
    // range.
    for (int y = top; y < bottom && left < right; ++y) {
      uint32_t* row = Row(y);
      if (rop2 == R2_COPYPEN) {
        FillSpan(row + left, row + right, pixel);
      } else {
        for (int x = left; x < right; ++x) row[x] = ApplyRop2(rop2, pixel, row[x]);
      }
    }
    return;
  }
  FillRegion(RegionData::FromRect(left, top, right, bottom), pixel, rop2);
}

void Painter::Plot(int x, int y, uint32_t pixel, int rop2) {
  if (clipIsRect_ ? x < clipBox_.left || x >= clipBox_.right || y < clipBox_.top || y >= clipBox_.bottom
                  : !Clip().Contains(x, y))
    return;
  uint32_t& p = Row(y)[x];
  p = rop2 == R2_COPYPEN ? pixel : ApplyRop2(rop2, pixel, p);
}

// Bresenham stepping in which `err` decides whether x, y or both advance. From (0,0) to (3,1) it
// plots (0,0), (1,0) and (2,1), leaving the end for the next segment, so joined XOR lines don't
// hit the joint twice. A line of no length draws nothing and leaves `phase` alone.
void Painter::Line(int x0, int y0, int x1, int y1, uint32_t pixel, int rop2, const std::vector<int>& pattern,
                   int& phase) {
  int period = 0;
  for (int n : pattern) period += n;
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    bool on = true;
    if (period > 0) {
      // Even entries are drawn and odd ones are gaps: with {18, 6}, phase 20 lies in the gap and
      // phase 24 starts the next dash.
      int pos = phase % period, acc = 0;
      for (size_t i = 0; i < pattern.size(); ++i) {
        acc += pattern[i];
        if (pos < acc) { on = (i % 2) == 0; break; }
      }
    }
    // Advances for gaps and clipped pixels too, so clipping doesn't shift the dashes.
    ++phase;
    if (on) Plot(x, y, pixel, rop2);
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

// Cairo only decides which pixels are covered; the colour is then applied once per covered pixel,
// so a self-crossing stroke doesn't XOR itself away. `bounds` must include the stroke's width, as
// anything outside it is cut off.
void Painter::Shape(const RECT& bounds, const std::function<void(cairo_t*)>& path, bool stroke, double lineWidth,
                    bool evenOdd, uint32_t pixel, int rop2) {
  RECT box = Clip().Box();
  RECT b{std::max(bounds.left, box.left), std::max(bounds.top, box.top), std::min(bounds.right, box.right),
         std::min(bounds.bottom, box.bottom)};
  if (b.left >= b.right || b.top >= b.bottom) return;
  int w = b.right - b.left, h = b.bottom - b.top;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Puts device pixel (b.left, b.top) at the mask's origin, so `path` can keep using device
  // coordinates.
  cairo_translate(cr, -b.left, -b.top);
  path(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (stroke) {
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const uint8_t* m = cairo_image_surface_get_data(mask);
  int ms = cairo_image_surface_get_stride(mask);
  // The mask spans only the clip's bounding box; this restores the holes and steps of a complex
  // clip.
  RegionData area = RegionData::Combine(Clip(), RegionData::FromRect(b.left, b.top, b.right, b.bottom),
                                        RegionData::Op::And);
  for (auto& band : area.Bands())
    for (int y = band.top; y < band.bottom; ++y) {
      uint32_t* row = Row(y);
      const uint8_t* mrow = m + size_t(y - b.top) * ms;
      for (auto& s : band.spans)
        for (int x = s.first; x < s.second; ++x)
          if (mrow[x - b.left] >= 128) row[x] = rop2 == R2_COPYPEN ? pixel : ApplyRop2(rop2, pixel, row[x]);
    }
  cairo_surface_destroy(mask);
}

// Run lengths alternate on and off and come in pairs, so a repeat starts with a dash again. Other
// styles return an empty list, which Line draws solid.
std::vector<int> PenPattern(const PenObject& pen) {
  switch (pen.Kind()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
  }
}

}  // namespace mrv::ui::draw
