// A stand-in for the drawing layer's JPEG codec in the archive tests. Pictures are FakePicture objects
// handed around as Gdiplus::Bitmap pointers (never dereferenced as such); their "JPEG file" is the
// start-of-image marker, the pixel bytes and the end-of-image marker.
#pragma once

#include <memory>
#include <vector>

#include "mvuPictureCodecInterface.h"

struct FakePicture {
  std::vector<BYTE> pixels;
};

inline Gdiplus::Bitmap* AsBitmap(FakePicture& picture) { return reinterpret_cast<Gdiplus::Bitmap*>(&picture); }
inline FakePicture* AsPicture(Gdiplus::Bitmap* bitmap) { return reinterpret_cast<FakePicture*>(bitmap); }

class FakeJpegCodec : public mvuPictureCodecInterface {
 public:
  bool failEncode = false;
  std::vector<std::unique_ptr<FakePicture>> decoded;  // the codec keeps what it hands out

  bool EncodeJpeg(Gdiplus::Bitmap& picture, std::vector<BYTE>& jpeg) override {
    if (failEncode) return false;
    const FakePicture& fake = *AsPicture(&picture);
    jpeg = {0xFF, 0xD8};
    jpeg.insert(jpeg.end(), fake.pixels.begin(), fake.pixels.end());
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return true;
  }

  Gdiplus::Bitmap* DecodeJpeg(const BYTE* jpeg, size_t size) override {
    if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[size - 2] != 0xFF || jpeg[size - 1] != 0xD9)
      return nullptr;
    decoded.push_back(std::make_unique<FakePicture>());
    decoded.back()->pixels.assign(jpeg + 2, jpeg + size - 2);
    return AsBitmap(*decoded.back());
  }
};

// Installs a codec for the life of a test.
class ScopedCodec {
 public:
  explicit ScopedCodec(mvuPictureCodecInterface* codec) : m_previous(mvuPictureCodecInterface::Installed()) {
    mvuPictureCodecInterface::Install(codec);
  }
  ~ScopedCodec() { mvuPictureCodecInterface::Install(m_previous); }

 private:
  mvuPictureCodecInterface* m_previous;
};
