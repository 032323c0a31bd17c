// Pictures from outside: a GDI+ bitmap from a stream drawn onto a small canvas, and a CImage loaded from
// a file. Contracts: a picture the canvas cannot hold is a failed status, never a crash; and nothing is
// allocated for pixels the input could not hold (at most 16384 pixels a byte, 8 bytes each with libjpeg's
// coefficient buffers).
#include <cstdint>

#include "FuzzSupport.h"

#include "base/CString.h"
#include "com/Stream.h"
#include "ui/draw/CImage.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/draw/GdiplusGraphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 16384 * 8, 16u << 20);
  IStream* stream = nullptr;
  fuzz::Require(CreateMemoryStream(data, size, &stream) == S_OK, "a memory stream over the input");
  Gdiplus::Bitmap* picture = Gdiplus::Bitmap::FromStream(stream);
  if (picture && picture->GetLastStatus() == Gdiplus::Ok) {
    Gdiplus::Bitmap canvas(32, 32, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&canvas);
    graphics.DrawImage(picture, 0, 0, 32, 32);
    graphics.DrawImage(picture, 0.0f, 0.0f, float(picture->GetWidth()), float(picture->GetHeight()));
  }
  delete picture;
  stream->Release();

  const std::string file = fuzz::WriteFile(fuzz::Scratch() + "/picture", data, size);
  CImage image;
  if (SUCCEEDED(image.Load(CString::FromUtf8(file).GetString())))
    fuzz::Require(image.GetWidth() > 0 && image.GetHeight() > 0, "a loaded image has a size");
  image.Destroy();
  return 0;
}
