// Pixel work on a DC's bitmap: spans, masks and lines with the clip region and the binary raster
// operations applied per pixel. Cairo has no bitwise operators (its XOR is an alpha operator), so every
// R2_/ROP3 mode other than plain copy goes through here; an XOR drawn twice restores every pixel.
#pragma once

#include <functional>

#include "GdiObjects.h"

typedef struct _cairo cairo_t;

namespace mrv::ui::draw {

// 0x00BBGGRR -> the surface's opaque 0xFFRRGGBB.
inline uint32_t ToPixel(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t ApplyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dst);
// The drawable area (as DrawableArea) when it is one rectangle, the common case: true with `box` set to it
// (empty as all zeros), false for any other shape.
bool DrawableRect(const DeviceContext& dc, const BitmapObject& bitmap, RECT& box);

class Painter {
 public:
  explicit Painter(DeviceContext& dc);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // The clip in device pixels, limited to the bitmap.
  const RegionData& Clip() const;
  void FillRegion(const RegionData& area, uint32_t pixel, int rop2);
  void FillRect(int left, int top, int right, int bottom, uint32_t pixel, int rop2);
  void Plot(int x, int y, uint32_t pixel, int rop2);
  // A one-pixel line without its last point, dashed by `pattern` (on/off run lengths, empty: solid);
  // `phase` carries the pattern across the segments of one figure.
  void Line(int x0, int y0, int x1, int y1, uint32_t pixel, int rop2, const std::vector<int>& pattern, int& phase);
  // Renders a path (built in device pixels) into a coverage mask and applies the colour where it covers.
  void Shape(const RECT& bounds, const std::function<void(cairo_t*)>& path, bool stroke, double lineWidth,
             bool evenOdd, uint32_t pixel, int rop2);
  uint32_t* Row(int y) { return pixels_ + size_t(y) * stride_; }
  int Width() const { return bitmap_->width; }
  int Height() const { return bitmap_->height; }
  BitmapObject& Bitmap() { return *bitmap_; }

 private:
  std::shared_ptr<BitmapObject> bitmap_;
  // Built on first use when the clip is the one rectangle clipBox_ (most DCs): a fill then makes no region.
  mutable RegionData clip_;
  mutable bool clipBuilt_ = false;
  bool clipIsRect_ = false;  // the clip is the one rectangle clipBox_ (maybe empty): fills and plots skip the bands
  RECT clipBox_{};
  uint32_t* pixels_;
  int stride_;
};

// The on/off pattern of a pen style for one-pixel lines.
std::vector<int> PenPattern(const PenObject& pen);

}  // namespace mrv::ui::draw
