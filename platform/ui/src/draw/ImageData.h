// The pixel store behind a GDI+ image, and the state of a LockBits in progress.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ImageCodecs.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusTypes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

struct ImageData {
  ImageData() = default;
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  ~ImageData();
  mrv::ui::draw::PixelImage px;
  // Called after every change to px: drops the premultiplied copy.
  void Changed() {
    premultipliedValid_ = false;
    uniform_ = false;
  }
  // Every pixel of px is `value` (a new picture's fill), until a change or a paint: the premultiplied copy
  // is then filled, not converted.
  void Uniform(uint32_t value) {
    uniform_ = true;
    uniformValue_ = value;
  }
  // A paint changed pixels of px (it keeps the premultiplied copy equal to them itself).
  void Painted() { uniform_ = false; }
  // The pixels premultiplied in a Cairo surface, made on first use and kept until they change: each paint
  // of an image would otherwise premultiply all of it. A new reference; null when the canvas cannot hold
  // the image (a side over 32767, no memory). Whoever draws on it brings it back to equal the pixels.
  cairo_surface_t* Premultiplied();
  bool locked = false;
  Rect lockRect;
  UINT lockFlags = 0;
  PixelFormat lockFormat = 0;
  std::vector<uint8_t> lockBuffer;

 private:
  cairo_surface_t* premultiplied_ = nullptr;
  bool premultipliedValid_ = false;
  bool uniform_ = false;
  uint32_t uniformValue_ = 0;
};

}  // namespace Gdiplus

namespace mrv::ui::draw {
// ARGB with the colour channels scaled by alpha, and back (rounded to nearest).
inline uint32_t Premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  // Opaque and fully transparent pixels, nearly all of a painted buffer, need no arithmetic.
  if (a == 255) return p;
  if (a == 0) return 0;
  auto m = [&](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}

inline uint32_t Unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto u = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (u((p >> 16) & 0xFF) << 16) | (u((p >> 8) & 0xFF) << 8) | u(p & 0xFF);
}

// A row of `n` pixels premultiplied into `out` (Premultiply of each), and the changes a paint made to a
// premultiplied row (`row`, against its copy before the paint, `kept`) taken back into the straight row
// `out`: Unpremultiply of each changed pixel, opaque when `opaque`, and the premultiplied row made equal to
// it again. Opaque and fully transparent pixels, nearly all of a painted picture, go in whole runs.
void PremultiplyRow(const uint32_t* in, uint32_t* out, int n);
void TakePaintedRow(uint32_t* row, const uint32_t* kept, uint32_t* out, int n, bool opaque);

// Reads a whole stream from its current position.
bool ReadStream(IStream* stream, std::vector<uint8_t>& bytes);
Gdiplus::Status LoadPicture(const std::vector<uint8_t>& bytes, Gdiplus::ImageData& data);
}  // namespace mrv::ui::draw
