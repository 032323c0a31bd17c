// Decoding and encoding pictures for GDI+: PNG (libpng), JPEG (libjpeg) and BMP (our own reader and
// writer). Pixels are straight 0xAARRGGBB, rows top-down, no padding.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/draw/GdiplusTypes.h"

namespace mrv::ui::draw {

struct PixelImage {
  int width = 0;
  int height = 0;
  Gdiplus::PixelFormat format = PixelFormat32bppARGB;
  std::vector<uint32_t> argb;
};

enum class ImageFormat { Unknown, Png, Jpeg, Bmp };

// Ok, or UnknownImageFormat (not a picture we read), InvalidParameter (damaged), OutOfMemory (too big).
Gdiplus::Status DecodeImage(const uint8_t* data, size_t size, PixelImage& out);
bool EncodePng(const PixelImage& image, std::vector<uint8_t>& out);
bool EncodeJpeg(const PixelImage& image, int quality, std::vector<uint8_t>& out);
bool EncodeBmp(const PixelImage& image, std::vector<uint8_t>& out);

}  // namespace mrv::ui::draw
