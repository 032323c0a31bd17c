// The pixel store behind a GDI+ image, and the state of a LockBits in progress.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ImageCodecs.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

struct ImageData {
  mrv::ui::draw::PixelImage px;
  bool locked = false;
  Rect lockRect;
  UINT lockFlags = 0;
  PixelFormat lockFormat = 0;
  std::vector<uint8_t> lockBuffer;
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

// Reads a whole stream from its current position.
bool ReadStream(IStream* stream, std::vector<uint8_t>& bytes);
Gdiplus::Status LoadPicture(const std::vector<uint8_t>& bytes, Gdiplus::ImageData& data);
}  // namespace mrv::ui::draw
