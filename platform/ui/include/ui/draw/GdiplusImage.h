// GDI+ images: Image (any picture loaded or made) and Bitmap (pixels). Pixels are kept as straight
// 0xAARRGGBB whatever the format; the format decides what LockBits hands out and what Save writes.
// PNG, JPEG and BMP load from files and streams; a damaged or unknown file gives an image of size 0 whose
// GetLastStatus tells why, never a crash.
#pragma once

#include <memory>

#include "com/Stream.h"
#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

struct ImageData;

class PLATFORM_API Image {
 public:
  Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

  virtual Image* Clone();
  UINT GetWidth();
  UINT GetHeight();
  PixelFormat GetPixelFormat();
  ImageType GetType();
  REAL GetHorizontalResolution();
  REAL GetVerticalResolution();
  // Writes the picture with the encoder of that class id (see GetImageEncoders). JPEG quality is 75 (as Windows)
  // unless an EncoderQuality parameter says otherwise. A file is written whole or not at all.
  Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
  Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
  Status GetLastStatus() const;

  // For the drawing layer: the pixel store behind the image.
  ImageData* Data() const { return data_.get(); }

 protected:
  Image();
  Status SetStatus(Status status) const;
  std::unique_ptr<ImageData> data_;
  mutable Status lastStatus_ = Ok;
};

class PLATFORM_API Bitmap : public Image {
 public:
  Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
  Bitmap(IStream* stream, BOOL useIcm = FALSE);
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // A copy of a GDI bitmap's pixels, opaque (PixelFormat32bppRGB).
  Bitmap(HBITMAP hbm, HPALETTE hpal);

  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);

  Image* Clone() override;
  Bitmap* Clone(const Rect& rect, PixelFormat format);
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format);
  Bitmap* Clone(const RectF& rect, PixelFormat format);

  Status GetPixel(INT x, INT y, Color* color);
  Status SetPixel(INT x, INT y, const Color& color);
  // 24bppRGB (B, G, R bytes), 32bppRGB / 32bppARGB (B, G, R, A) and 32bppPARGB; rows padded to 4 bytes.
  // One lock at a time; a write lock's changes land at UnlockBits.
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
  Status UnlockBits(BitmapData* lockedBitmapData);
  // A GDI bitmap of the picture composited over the background colour.
  Status GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn);
  Status GetHICON(HICON* hicon);

 private:
  Bitmap() = default;
  friend class Image;
};

// The flat call behind Image::Save, for code that saves through it.
typedef Image GpImage;
namespace DllExports {
PLATFORM_API Status GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                                        const EncoderParameters* encoderParams);
}  // namespace DllExports

}  // namespace Gdiplus
