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

// What a decoded picture may be. A side is at most what a Cairo surface holds, the whole at most 2^28
// pixels (1 GiB of ARGB), and no more than kMaxPixelsPerByte pixels per byte of input: above the best
// any format we read can pack (deflate 1032:1 at one bit a pixel is about 8256, a JPEG's DC scan at
// least a bit per 8x8 block 512, GIF's LZW about 2730), so only a header that lies is refused, before
// its pixels are allocated.
constexpr int kMaxSide = 32767;
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
constexpr uint64_t kMaxPixelsPerByte = 16384;

// Ok, OutOfMemory when the canvas cannot hold the picture, InvalidParameter when `inputSize` bytes cannot
// hold that many pixels (or a side is not positive).
Gdiplus::Status CheckPictureSize(int64_t width, int64_t height, size_t inputSize);

// Ok, or UnknownImageFormat (not a picture we read), InvalidParameter (damaged), OutOfMemory (too big).
Gdiplus::Status DecodeImage(const uint8_t* data, size_t size, PixelImage& out);
bool EncodePng(const PixelImage& image, std::vector<uint8_t>& out);
bool EncodeJpeg(const PixelImage& image, int quality, std::vector<uint8_t>& out);
bool EncodeBmp(const PixelImage& image, std::vector<uint8_t>& out);

}  // namespace mrv::ui::draw
