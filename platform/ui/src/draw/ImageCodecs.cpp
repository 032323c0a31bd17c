// Picture codecs. Decoders check every size against the bytes they were given: a damaged file is a
// status, never a read past the end.
#include "ImageCodecs.h"

#include "GdiObjects.h"

#include <png.h>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace mrv::ui::draw {

namespace {

// Works in two steps: the first call reads only the header, the second decodes into a buffer of
// the size found there. The result is written to `out` only at the end, so a failure leaves it
// untouched.
Gdiplus::Status DecodePng(const uint8_t* data, size_t size, PixelImage& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return Gdiplus::InvalidParameter;
  // Comes before the pixel buffer is allocated, since the header alone decides how large that
  // would be.
  if (Gdiplus::Status s = CheckPictureSize(img.width, img.height, size); s != Gdiplus::Ok) {
    png_image_free(&img);
    return s;
  }
  // Must be read before the next line replaces the file's format with the one wanted. Pictures
  // without alpha are still decoded to four bytes, with alpha 255.
  bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(size_t(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, pixels.data(), static_cast<png_int_32>(img.width * 4), nullptr)) {
    png_image_free(&img);
    return Gdiplus::InvalidParameter;
  }
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  out.argb = std::move(pixels);  // BGRA bytes are 0xAARRGGBB words on this little-endian target
  return Gdiplus::Ok;
}

// `mgr` has to stay the first member: libjpeg hands the handlers a pointer to it, and they cast
// that back to JpegError to find `jump`.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that this handler does not return; its default one ends the process.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// The default handler prints to stderr.
void JpegQuiet(j_common_ptr) {}
// Corrupt or truncated data only warns in libjpeg; here it fails the picture as GDI+ callers expect.
void JpegWarningFails(j_common_ptr info, int level) {
  // Warnings come with level -1, trace messages with 0 or more, and those are ignored.
  if (level < 0) std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Every C++ object lives outside the setjmp frame, so a jump back skips no destructor.
Gdiplus::Status DecodeJpegInto(const uint8_t* data, size_t size, PixelImage& out) {
  jpeg_decompress_struct info;
  JpegError err;
  // Fills in all the default handlers, so the replacements must come after it, and all of them
  // before the first call that can fail.
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.output_message = JpegQuiet;
  err.mgr.emit_message = JpegWarningFails;
  // Returns 0 when first passed and 1 when a handler jumps back. From then on a failure in any
  // library call below lands here, and the destroy call releases what the library had allocated.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return Gdiplus::InvalidParameter;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return Gdiplus::InvalidParameter;
  }
  if (Gdiplus::Status s = CheckPictureSize(info.image_width, info.image_height, size); s != Gdiplus::Ok) {
    jpeg_destroy_decompress(&info);
    return s;
  }
  // Has to stand between reading the header, which sets a default here, and starting the
  // decompression, which uses it.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.format = PixelFormat24bppRGB;
  // Each row is decoded in its place, opaque as it is (the library sets the alpha byte of BGRA to 0xFF): a
  // zeroed picture, a copy of every row and a last pass setting the alpha of the whole (its loads waiting
  // on memory) made the decode of a 1024 x 768 JPEG half as long again as the library's own. The pixels
  // come from the pool of given-back pictures, as a bitmap's do.
  const size_t width = size_t(out.width);
  // The buffer's contents are not cleared, so each pixel must be written before this function may
  // report Ok.
  out.argb = TakeUnfilledPixels(width * size_t(out.height));
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline itself, so the row's address is worked out afresh on
    // each turn.
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(out.argb.data() + size_t(info.output_scanline) * width)};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
  }
  // Rows a short read left are opaque black.
  const size_t done = size_t(info.output_scanline) * width;
  FillPixels(out.argb.data() + done, out.argb.size() - done, 0xFF000000u);
  // Reads on to the end marker, so a file cut off just before it still fails through the warning
  // handler.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return Gdiplus::Ok;
}

// Built byte by byte, so `p` needs no alignment. The last byte is widened first because shifting a
// value of 128 or more by 24 would overflow an int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

Gdiplus::Status DecodeBmp(const uint8_t* data, size_t size, PixelImage& out) {
  // 14 bytes of file header and 40 of info header: the fixed fields read below all lie within
  // them.
  if (size < 54) return Gdiplus::InvalidParameter;
  uint32_t offset = Read32(data + 10);
  uint32_t header = Read32(data + 14);
  // Added in 64 bits, so a huge header length cannot wrap round and pass.
  if (header < 40 || 14 + uint64_t(header) > size) return Gdiplus::InvalidParameter;
  int32_t width = static_cast<int32_t>(Read32(data + 18));
  int32_t height = static_cast<int32_t>(Read32(data + 22));
  uint16_t bits = Read16(data + 28);
  uint32_t compression = Read32(data + 30);
  // INT32_MIN has no positive counterpart, and the height is negated below.
  if (width <= 0 || height == 0 || height == INT32_MIN) return Gdiplus::InvalidParameter;
  // A negative height marks rows stored from the top; otherwise the bottom row comes first.
  bool topDown = height < 0;
  uint32_t h = static_cast<uint32_t>(topDown ? -height : height);
  if (width > kMaxSide || h > uint32_t(kMaxSide) || uint64_t(width) * h > kMaxPixels) return Gdiplus::OutOfMemory;
  if (bits != 8 && bits != 24 && bits != 32) return Gdiplus::UnknownImageFormat;
  if (compression != 0 && !(compression == 3 && bits == 32)) return Gdiplus::UnknownImageFormat;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take (120 + 31) / 32 * 4 = 16
  // bytes, not 15.
  uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  // The first test keeps the subtraction from wrapping; together they place every row inside the
  // input, so the pixel loop needs no checks.
  if (offset > size || stride * h > size - offset) return Gdiplus::InvalidParameter;
  // Always 256 entries, so any pixel byte is a valid index even when the file lists fewer colours.
  uint32_t palette[256] = {};
  if (bits == 8) {
    uint32_t colours = Read32(data + 46);
    if (colours == 0 || colours > 256) colours = 256;
    uint64_t at = 14 + uint64_t(header);
    // The palette must end before the pixels begin, and `offset` is already known to lie within
    // the input. With a 40-byte header and 256 colours it ends at 14 + 40 + 1024 = 1078.
    if (at + colours * 4ull > offset) return Gdiplus::InvalidParameter;
    // The fourth byte of an entry is not an alpha, so it is overwritten with opaque.
    for (uint32_t i = 0; i < colours; ++i) palette[i] = Read32(data + at + i * 4) | 0xFF000000u;
  }
  bool alpha = false;
  // The alpha mask sits 52 bytes into the info header, so only a header of 56 bytes or more has
  // one. Without it the fourth byte of each pixel is ignored and the picture is opaque.
  if (bits == 32 && compression == 3 && header >= 56) alpha = Read32(data + 14 + 52) != 0;
  out.width = width;
  out.height = static_cast<int>(h);
  out.format = bits == 24 || bits == 8 ? PixelFormat24bppRGB : (alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB);
  out.argb.assign(size_t(width) * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    // With h = 4 and rows stored bottom-up, y = 0 reads stored row 3.
    const uint8_t* row = data + offset + stride * (topDown ? y : h - 1 - y);
    uint32_t* dst = &out.argb[size_t(y) * width];
    for (int32_t x = 0; x < width; ++x) {
      if (bits == 8) dst[x] = palette[row[x]];
      else if (bits == 24) dst[x] = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
      else dst[x] = alpha ? Read32(row + x * 4) : (Read32(row + x * 4) | 0xFF000000u);
    }
  }
  return Gdiplus::Ok;
}

// Starts as null and 0, which makes jpeg_mem_dest allocate the buffer itself. It belongs to
// EncodeJpeg, outside the setjmp frame, and so does the row vector.
struct JpegDest {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool EncodeJpegInto(const PixelImage& image, int quality, JpegDest& dest, std::vector<uint8_t>& row) {
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.output_message = JpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &dest.buffer, &dest.size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 4;
  // Four bytes per pixel with the fourth ignored: alpha is dropped, not blended.
  info.in_color_space = JCS_EXT_BGRX;
  // Picks its defaults from in_color_space, so that must be set already; the quality comes after,
  // or this would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  row.resize(size_t(image.width) * 4);
  while (info.next_scanline < info.image_height) {
    // The library takes rows through a non-const pointer, while the image is const, so each row
    // goes through a copy.
    std::memcpy(row.data(), &image.argb[size_t(info.next_scanline) * image.width], row.size());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Writes out what is still buffered and sets the final pointer and size in `dest`, which must
  // not be read before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Low byte first, as BMP wants and Read32 reads back: 54 becomes 36 00 00 00 in hex.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

}  // namespace

// Shared by the PNG and JPEG decoders; DecodeBmp compares its uncompressed rows with the input
// directly. The 64-bit parameters take unsigned 32-bit sizes without turning them negative.
Gdiplus::Status CheckPictureSize(int64_t width, int64_t height, size_t inputSize) {
  if (width <= 0 || height <= 0) return Gdiplus::InvalidParameter;
  if (width > kMaxSide || height > kMaxSide || uint64_t(width) * uint64_t(height) > kMaxPixels) return Gdiplus::OutOfMemory;
  // Refuses a few bytes that claim a vast picture, before memory is taken for it.
  if (uint64_t(width) * uint64_t(height) > uint64_t(inputSize) * kMaxPixelsPerByte) return Gdiplus::InvalidParameter;
  return Gdiplus::Ok;
}

// The format is told from the leading bytes alone, never from a file name.
Gdiplus::Status DecodeImage(const uint8_t* data, size_t size, PixelImage& out) {
  if (!data || size < 4) return Gdiplus::UnknownImageFormat;
  if (size >= 8 && png_sig_cmp(data, 0, 8) == 0) return DecodePng(data, size, out);
  if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    // DecodeJpegInto sets size and pixels before decoding can still fail, so it works on a
    // temporary and the caller's picture changes only on success. The other two decoders write to
    // `out` after their last check.
    PixelImage tmp;
    Gdiplus::Status s = DecodeJpegInto(data, size, tmp);
    if (s == Gdiplus::Ok) out = std::move(tmp);
    return s;
  }
  if (data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, out);
  return Gdiplus::UnknownImageFormat;
}

bool EncodePng(const PixelImage& image, std::vector<uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  // Formats without the alpha flag, 32bppRGB among them, are saved as three bytes per pixel,
  // repacked below. With alpha, the words are passed as they are.
  bool alpha = image.format & PixelFormatAlpha;
  img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  img.flags = PNG_IMAGE_FLAG_FAST;
  std::vector<uint8_t> bytes;
  const void* buffer = image.argb.data();
  png_int_32 stride = image.width * 4;
  if (!alpha) {
    bytes.resize(size_t(image.width) * image.height * 3);
    for (size_t i = 0; i < image.argb.size(); ++i) {
      bytes[i * 3] = static_cast<uint8_t>(image.argb[i]);
      bytes[i * 3 + 1] = static_cast<uint8_t>(image.argb[i] >> 8);
      bytes[i * 3 + 2] = static_cast<uint8_t>(image.argb[i] >> 16);
    }
    buffer = bytes.data();
    stride = image.width * 3;
  }
  // Asking for the size first compresses the whole image once more: a buffer of the bound takes one pass,
  // and a write that did not fit says the size it needs.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
  out.resize(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, buffer, stride, nullptr)) {
    // The library raises `size` only when the buffer was too small; any other failure is final.
    if (size <= out.size()) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, buffer, stride, nullptr)) return false;
  }
  // `size` now holds the bytes actually written, often far below the bound, so the rest is given
  // back.
  out.resize(size);
  out.shrink_to_fit();
  return true;
}

bool EncodeJpeg(const PixelImage& image, int quality, std::vector<uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0) return false;
  JpegDest dest;
  std::vector<uint8_t> row;
  bool ok = EncodeJpegInto(image, std::clamp(quality, 0, 100), dest, row);
  if (ok) out.assign(dest.buffer, dest.buffer + dest.size);
  // libjpeg got this buffer from malloc, so it is released with free; the bytes were copied out
  // above.
  std::free(dest.buffer);
  return ok;
}

bool EncodeBmp(const PixelImage& image, std::vector<uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0) return false;
  // Only 24bppRGB gets three bytes per pixel; every other format is written with its fourth byte.
  int bits = image.format == PixelFormat24bppRGB ? 24 : 32;
  // Three pixels of 24 bits give (72 + 31) / 32 * 4 = 12 bytes: 9 of colour and 3 of padding.
  uint32_t stride = ((uint32_t(image.width) * bits + 31) / 32) * 4;
  uint32_t dataSize = stride * image.height;
  out.clear();
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + dataSize);
  Put32(out, 0);
  // Where the pixels start: straight after the two headers, with no palette.
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.width));
  Put32(out, static_cast<uint32_t>(image.height));  // bottom-up, as most readers expect
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bits));
  Put32(out, 0);
  Put32(out, dataSize);
  Put32(out, 3780);  // 96 DPI in pixels per metre
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    // Marks the row's first byte, from which the padding loop below measures how far it is to the
    // stride.
    size_t start = out.size();
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.argb[size_t(y) * image.width + x];
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      if (bits == 32) out.push_back(static_cast<uint8_t>(p >> 24));
    }
    while (out.size() - start < stride) out.push_back(0);
  }
  return true;
}

}  // namespace mrv::ui::draw
