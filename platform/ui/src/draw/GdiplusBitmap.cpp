// GDI+ Bitmap: pixel access, locked bits in the GDI+ layouts, clones and the GDI bitmap of a picture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "GdiObjects.h"
#include "ImageData.h"
#include "ui/draw/GdiplusImage.h"

namespace Gdiplus {

namespace {

// Keeps a picture as one 32-bit ARGB value per pixel, with colour not premultiplied, whatever
// pixel format it claims. The format decides whether alpha is kept or forced to opaque when pixels
// are stored. LockBits copies a rectangle out into a buffer in the layout asked for, and
// UnlockBits converts it back if the lock was for writing; between the two, single pixel access
// and GetHBITMAP answer WrongState. Pictures can also be made from GDI bitmaps and turned into GDI
// bitmaps or icons, each time by copying pixels.
bool Supported(PixelFormat f) {
  return f == PixelFormat24bppRGB || f == PixelFormat32bppRGB || f == PixelFormat32bppARGB ||
         f == PixelFormat32bppPARGB;
}

using mrv::ui::draw::Premultiply;
using mrv::ui::draw::Unpremultiply;

// What storing a colour in a format keeps of it.
uint32_t Conform(uint32_t p, PixelFormat f) {
  // Only the top byte changes: 0x80FF0000 stored in a format without alpha becomes 0xFFFF0000.
  return (f & PixelFormatAlpha) ? p : (p | 0xFF000000u);
}

}  // namespace

Bitmap::Bitmap(const WCHAR* filename, BOOL useIcm) : Image(filename, useIcm) {}
Bitmap::Bitmap(IStream* stream, BOOL useIcm) : Image(stream, useIcm) {}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  // The product is taken in 64 bits so that it can't overflow before the check. The limit is 2^28
  // pixels, so 16384 by 16384 just passes.
  if (width <= 0 || height <= 0 || !(Supported(format) || format == PixelFormat64bppARGB) ||
      int64_t(width) * height > (int64_t(1) << 28)) {
    lastStatus_ = InvalidParameter;
    return;
  }
  data_->px.width = width;
  data_->px.height = height;
  data_->px.format = format;
  // New pixels are transparent black in formats with alpha, black otherwise.
  const uint32_t fill = (format & PixelFormatAlpha) ? 0u : 0xFF000000u;
  data_->px.argb = mrv::ui::draw::TakePixels(size_t(width) * height, fill);
  data_->Uniform(fill);
}

// Copies the pixels, so later drawing on the GDI bitmap doesn't show here. The palette is ignored.
Bitmap::Bitmap(HBITMAP hbm, HPALETTE) {
  using namespace mrv::ui::draw;
  auto b = ObjectTable::FindAs<BitmapObject>(hbm, OBJ_BITMAP);
  if (!b) {
    lastStatus_ = InvalidParameter;
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // Must come before the pixels are read, so that drawing still pending on the bitmap is included.
  b->Flush();
  data_->px.width = b->width;
  data_->px.height = b->height;
  data_->px.format = PixelFormat32bppRGB;
  data_->px.argb.resize(size_t(b->width) * b->height);
  // Source rows are StridePixels() apart, which may differ from the width, while the copy is
  // packed. The top byte is forced to opaque because the result is declared as 32bppRGB.
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x)
      data_->px.argb[size_t(y) * b->width + x] = b->Pixels()[size_t(y) * b->StridePixels() + x] | 0xFF000000u;
}

// The From functions return an object even when loading fails, with the caller owning it. Failure
// shows in its status, not as a null pointer.
Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useIcm) { return new Bitmap(filename, useIcm); }
Bitmap* Bitmap::FromStream(IStream* stream, BOOL useIcm) { return new Bitmap(stream, useIcm); }
Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }

Image* Bitmap::Clone() { return Clone(0, 0, data_->px.width, data_->px.height, data_->px.format); }
Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) { return Clone(r.X, r.Y, r.Width, r.Height, format); }
Bitmap* Bitmap::Clone(const RectF& r, PixelFormat format) {
  // Each value is rounded on its own, halves away from zero. X 0.5 and width 9.5 become 1 and 10,
  // which no longer fits a picture 10 wide and gives null.
  return Clone(INT(std::lround(r.X)), INT(std::lround(r.Y)), INT(std::lround(r.Width)), INT(std::lround(r.Height)),
               format);
}

// Returns a new bitmap that the caller owns, or null with InvalidParameter set on this one. The
// rectangle must lie wholly inside the picture; it is not cut to fit.
Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) {
  const auto& px = data_->px;
  if (format == PixelFormatDontCare) format = px.format;
  if (px.width <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > px.width ||
      y + height > px.height || !(Supported(format) || format == PixelFormat64bppARGB)) {
    SetStatus(InvalidParameter);
    return nullptr;
  }
  auto* copy = new Bitmap();
  copy->data_->px.width = width;
  copy->data_->px.height = height;
  copy->data_->px.format = format;
  copy->data_->px.argb.resize(size_t(width) * height);
  for (INT row = 0; row < height; ++row)
    for (INT col = 0; col < width; ++col)
      copy->data_->px.argb[size_t(row) * width + col] = Conform(px.argb[size_t(y + row) * px.width + x + col], format);
  return copy;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) {
  const auto& px = data_->px;
  if (!color || x < 0 || y < 0 || x >= px.width || y >= px.height) return SetStatus(InvalidParameter);
  // While locked, the caller may hold newer pixels in the lock buffer, so single pixel access
  // waits for UnlockBits.
  if (data_->locked) return SetStatus(WrongState);
  color->SetValue(px.argb[size_t(y) * px.width + x]);
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  auto& px = data_->px;
  if (x < 0 || y < 0 || x >= px.width || y >= px.height) return SetStatus(InvalidParameter);
  if (data_->locked) return SetStatus(WrongState);
  px.argb[size_t(y) * px.width + x] = Conform(color.GetValue(), px.format);
  data_->Changed();
  return Ok;
}

// The checks come before any change to the lock state, so a refused call leaves the bitmap
// unlocked and `out` as it was. Only one lock can be held at a time.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* out) {
  auto& px = data_->px;
  if (!out || px.width <= 0 || !Supported(format) || !(flags & (ImageLockModeRead | ImageLockModeWrite)))
    return SetStatus(InvalidParameter);
  if (data_->locked) return SetStatus(WrongState);
  Rect r = rect ? *rect : Rect(0, 0, px.width, px.height);
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > px.width || r.Y + r.Height > px.height)
    return SetStatus(InvalidParameter);
  int bpp = format == PixelFormat24bppRGB ? 3 : 4;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get a stride
  // of 16.
  int stride = ((r.Width * bpp) + 3) & ~3;
  bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
  // A caller's buffer keeps its own stride, which must hold at least one row of pixels. Negative
  // strides fail this test.
  if (userBuffer && (!out->Scan0 || out->Stride < r.Width * bpp)) return SetStatus(InvalidParameter);
  if (userBuffer) stride = out->Stride;
  uint8_t* base;
  if (userBuffer) {
    base = static_cast<uint8_t*>(out->Scan0);
  } else {
    // A write-only lock starts from zeros, not from the picture. UnlockBits stores the whole
    // rectangle, so the caller must fill every pixel of it.
    data_->lockBuffer.assign(size_t(stride) * r.Height, 0);
    base = data_->lockBuffer.data();
  }
  if (flags & ImageLockModeRead) {
    for (INT y = 0; y < r.Height; ++y) {
      uint8_t* row = base + size_t(y) * stride;
      for (INT x = 0; x < r.Width; ++x) {
        uint32_t p = px.argb[size_t(r.Y + y) * px.width + r.X + x];
        if (format == PixelFormat32bppPARGB) p = Premultiply(p);
        if (format == PixelFormat32bppRGB) p |= 0xFF000000u;
        if (bpp == 3) {
          // 24-bit pixels lie in memory as blue, green, red.
          row[x * 3] = uint8_t(p);
          row[x * 3 + 1] = uint8_t(p >> 8);
          row[x * 3 + 2] = uint8_t(p >> 16);
        } else {
          std::memcpy(row + x * 4, &p, 4);
        }
      }
    }
  }
  data_->locked = true;
  // UnlockBits relies on this rectangle, format and flags, not on what the caller's BitmapData
  // says about them.
  data_->lockRect = r;
  data_->lockFlags = flags;
  data_->lockFormat = format;
  out->Width = static_cast<UINT>(r.Width);
  out->Height = static_cast<UINT>(r.Height);
  out->Stride = stride;
  out->PixelFormat = format;
  out->Scan0 = base;
  out->Reserved = 0;
  return Ok;
}

// Reads the pixels through the caller's Scan0 and Stride, so it needs the BitmapData that LockBits
// filled in.
Status Bitmap::UnlockBits(BitmapData* locked) {
  if (!locked || !data_->locked) return SetStatus(locked ? WrongState : InvalidParameter);
  auto& px = data_->px;
  if (data_->lockFlags & ImageLockModeWrite) {
    const Rect& r = data_->lockRect;
    PixelFormat format = data_->lockFormat;
    int bpp = format == PixelFormat24bppRGB ? 3 : 4;
    const uint8_t* base = static_cast<const uint8_t*>(locked->Scan0);
    for (INT y = 0; y < r.Height; ++y) {
      const uint8_t* row = base + size_t(y) * locked->Stride;
      for (INT x = 0; x < r.Width; ++x) {
        uint32_t p;
        if (bpp == 3) {
          p = 0xFF000000u | (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
        } else {
          std::memcpy(&p, row + x * 4, 4);
          if (format == PixelFormat32bppPARGB) p = Unpremultiply(p);
          if (format == PixelFormat32bppRGB) p |= 0xFF000000u;
        }
        // The lock format and the picture's own format may differ, so the pixel is conformed
        // again: alpha written through a 32bppARGB lock is dropped in an RGB picture.
        px.argb[size_t(r.Y + y) * px.width + r.X + x] = Conform(p, px.format);
      }
    }
    data_->Changed();
  }
  data_->locked = false;
  // Clearing alone would keep the memory. A Scan0 that pointed into this buffer is invalid from
  // here on.
  data_->lockBuffer.clear();
  data_->lockBuffer.shrink_to_fit();
  return Ok;
}

// Blends the picture over the background colour and returns an opaque bitmap. The background's own
// alpha plays no part.
Status Bitmap::GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) {
  const auto& px = data_->px;
  if (!hbmReturn || px.width <= 0) return SetStatus(InvalidParameter);
  if (data_->locked) return SetStatus(WrongState);
  uint32_t bg = colorBackground.GetValue();
  std::vector<uint32_t> out(px.argb.size());
  for (size_t i = 0; i < px.argb.size(); ++i) {
    uint32_t p = px.argb[i], a = p >> 24;
    uint32_t v = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t s = (p >> shift) & 0xFF, d = (bg >> shift) & 0xFF;
      // Adding 127 rounds to the nearest value: 200 at alpha 128 over 100 is (25600 + 12700 + 127)
      // / 255 = 150.
      v |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    out[i] = v;
  }
  *hbmReturn = mrv::ui::draw::CreateBitmapFromArgb(px.width, px.height, out.data());
  return *hbmReturn ? Ok : SetStatus(OutOfMemory);
}

Status Bitmap::GetHICON(HICON* hicon) {
  using namespace mrv::ui::draw;
  const auto& px = data_->px;
  if (!hicon || px.width <= 0) return SetStatus(InvalidParameter);
  auto icon = std::make_shared<IconObject>();
  icon->width = px.width;
  icon->height = px.height;
  // The icon gets its own copy with alpha, so changing or deleting this picture doesn't affect it.
  icon->argb = px.argb;
  *hicon = static_cast<HICON>(ObjectTable::Insert(icon));
  return Ok;
}

}  // namespace Gdiplus
