// JPEG pictures of the archive stream through GDI+ in memory streams.
#include "mvuGdiplusJpegCodec.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "com/Stream.h"
#include "ui/draw/Gdiplus.h"

namespace {

// Converts between GDI+ bitmaps and JPEG bytes, with an in-memory stream standing between the two.
// Encoding first looks up the JPEG encoder by MIME type, saves into the stream and then copies its
// bytes out; decoding loads from a stream over the given bytes and returns a separate bitmap.
// Failures come back as false or null.
bool iFindJpegEncoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The size is in bytes and exceeds count times the structure size, because the strings the
  // entries point to lie in the same block.
  std::vector<BYTE> storage(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType && std::u16string_view(encoders[i].MimeType) == u"image/jpeg") {
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

struct StreamRelease {
  void operator()(IStream* stream) const {
    if (stream) stream->Release();
  }
};
using StreamPtr = std::unique_ptr<IStream, StreamRelease>;

}  // namespace

bool mvuGdiplusJpegCodec::EncodeJpeg(Gdiplus::Bitmap& picture, std::vector<BYTE>& jpeg) {
  CLSID clsid{};
  if (!iFindJpegEncoder(clsid)) return false;
  IStream* raw = nullptr;
  if (FAILED(CreateMemoryStream(&raw)) || !raw) return false;
  StreamPtr stream(raw);
  if (picture.Save(stream.get(), &clsid) != Gdiplus::Ok) return false;
  std::vector<uint8_t> bytes;
  if (FAILED(GetMemoryStreamBytes(stream.get(), &bytes)) || bytes.empty()) return false;
  // The caller's vector is replaced only here, so a failed encoding leaves its former content in
  // place.
  jpeg.assign(bytes.begin(), bytes.end());
  return true;
}

Gdiplus::Bitmap* mvuGdiplusJpegCodec::DecodeJpeg(const BYTE* jpeg, size_t size) {
  if (!jpeg || size == 0) return nullptr;
  IStream* raw = nullptr;
  if (FAILED(CreateMemoryStream(jpeg, size, &raw)) || !raw) return nullptr;
  // Declared before the bitmap so that it is destroyed after it; GDI+ may read from the stream as
  // long as the loaded bitmap lives.
  StreamPtr stream(raw);
  std::unique_ptr<Gdiplus::Bitmap> loaded(Gdiplus::Bitmap::FromStream(stream.get()));
  if (!loaded || loaded->GetLastStatus() != Gdiplus::Ok || loaded->GetWidth() == 0 || loaded->GetHeight() == 0)
    return nullptr;
  // A copy of its own, so nothing refers to the stream or the bytes afterwards.
  Gdiplus::Bitmap* copy = loaded->Clone(0, 0, static_cast<INT>(loaded->GetWidth()),
                                        static_cast<INT>(loaded->GetHeight()), PixelFormat32bppARGB);
  if (copy && copy->GetLastStatus() != Gdiplus::Ok) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The codec is a function static, so the installed pointer outlives this call and repeated calls
// install the same object.
void mvuGdiplusJpegCodec::InstallForThisLibrary() {
  static mvuGdiplusJpegCodec codec;
  mvuPictureCodecInterface::Install(&codec);
}
