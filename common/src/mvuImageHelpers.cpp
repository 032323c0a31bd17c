// Encoder lookup and detached image copies over the GDI+ stand-in.
#include "mvuImageHelpers.h"

#include <cstring>
#include <memory>
#include <vector>

// Finds an image encoder by MIME type and loads pictures as bitmaps independent of their file. The
// lookup returns the encoder's index, or -1 if there is none, and fills the class identifier only
// on success and when a target is given. The two functions don't depend on each other.
int mvuGetEncoderClsid(const CString& mimeType, CLSID* clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return -1;
  std::vector<unsigned char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType && mimeType == encoders[i].MimeType) {
      if (clsid) *clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// GDI+ keeps a file locked while its bitmap exists, so the pixels move to a new bitmap and the
// source is destroyed on return. The caller owns the result; null means failure.
Gdiplus::Bitmap* mvuLoadBitmapCopy(const CString& path) {
  std::unique_ptr<Gdiplus::Bitmap> source(Gdiplus::Bitmap::FromFile(path.GetString()));
  if (!source || source->GetLastStatus() != Gdiplus::Ok) return nullptr;
  const UINT width = source->GetWidth(), height = source->GetHeight();
  auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                                PixelFormat32bppARGB);
  if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
  const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData from, to;
  if (source->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &from) != Gdiplus::Ok) return nullptr;
  if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &to) != Gdiplus::Ok) {
    source->UnlockBits(&from);
    return nullptr;
  }
  // 24-bit rows on both sides: the copy comes out opaque, as the alpha of the source is not kept.
  for (UINT row = 0; row < height; ++row) {
    // Each side steps by its own stride, since rows may be padded: at width 5 a row has 15 pixel
    // bytes but usually takes 16.
    std::memcpy(static_cast<unsigned char*>(to.Scan0) + static_cast<ptrdiff_t>(row) * to.Stride,
                static_cast<const unsigned char*>(from.Scan0) + static_cast<ptrdiff_t>(row) * from.Stride,
                static_cast<size_t>(width) * 3);
  }
  // Unlocking converts the 24-bit rows into the copy's 32-bit format, so it has to happen before
  // the bitmap is handed out.
  copy->UnlockBits(&to);
  source->UnlockBits(&from);
  return copy.release();
}
