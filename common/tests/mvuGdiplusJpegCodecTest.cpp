// Pictures through the archive stream with the real JPEG codec: a known bitmap comes back near-equal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "com/Stream.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "ui/draw/Gdiplus.h"

namespace {

// A 32 by 32 bitmap goes through the archive stream writer and reader with the JPEG codec
// installed, and sampled pixels are compared with a tolerance because JPEG is lossy. Expected
// supplies the colours both for painting the source and for checking the result. The installed
// codec is shared state, so the round trip remembers the previous one and installs it again at the
// end.
Gdiplus::Color Expected(int x, int y) {
  // Four flat quadrants: JPEG keeps flat areas close.
  if (y < 16) return x < 16 ? Gdiplus::Color(200, 30, 30) : Gdiplus::Color(30, 200, 30);
  return x < 16 ? Gdiplus::Color(30, 30, 200) : Gdiplus::Color(240, 240, 240);
}

// A COM stream is reference counted, so the smart pointer must call Release instead of delete.
struct StreamRelease {
  void operator()(IStream* s) const { s->Release(); }
};

}  // namespace

TEST(mvuGdiplusJpegCodec, APictureRoundTripsThroughTheArchiveStream) {
  mvuPictureCodecInterface* previous = mvuPictureCodecInterface::Installed();
  mvuGdiplusJpegCodec::InstallForThisLibrary();
  ASSERT_NE(mvuPictureCodecInterface::Installed(), nullptr);

  Gdiplus::Bitmap picture(32, 32, PixelFormat32bppARGB);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) picture.SetPixel(x, y, Expected(x, y));

  IStream* raw = nullptr;
  ASSERT_EQ(CreateMemoryStream(&raw), S_OK);
  std::unique_ptr<IStream, StreamRelease> out(raw);
  {
    mvuStreamWriter writer(out.get());
    writer.WritePicture(&picture);
  }
  std::vector<uint8_t> bytes;
  ASSERT_EQ(GetMemoryStreamBytes(out.get(), &bytes), S_OK);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[4], 0xFF);  // after the byte count, a JPEG file
  EXPECT_EQ(bytes[5], 0xD8);

  ASSERT_EQ(CreateMemoryStream(bytes.data(), bytes.size(), &raw), S_OK);
  std::unique_ptr<IStream, StreamRelease> in(raw);
  Gdiplus::Bitmap* read = nullptr;
  mvuStreamReader reader(in.get());
  reader.ReadPicture(read);
  // Ownership is taken before the assertions, so a failing one still frees the picture.
  std::unique_ptr<Gdiplus::Bitmap> owned(read);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetWidth(), 32u);
  ASSERT_EQ(read->GetHeight(), 32u);
  // Samples lie at 2, 6, 10, 14, 18 and so on up to 30, which keeps them off the colour border
  // between 15 and 16.
  for (int y = 2; y < 32; y += 4) {
    for (int x = 2; x < 32; x += 4) {
      Gdiplus::Color got, want = Expected(x, y);
      read->GetPixel(x, y, &got);
      EXPECT_EQ(got.GetA(), 255);
      EXPECT_NEAR(got.GetR(), want.GetR(), 24) << x << "," << y;
      EXPECT_NEAR(got.GetG(), want.GetG(), 24) << x << "," << y;
      EXPECT_NEAR(got.GetB(), want.GetB(), 24) << x << "," << y;
    }
  }
  mvuPictureCodecInterface::Install(previous);
}

TEST(mvuGdiplusJpegCodec, BytesThatAreNoJpegGiveNoPicture) {
  mvuGdiplusJpegCodec codec;
  // The bytes begin with the JPEG marker FF D8, so looking at the first two bytes is not enough to
  // reject them.
  const BYTE garbage[] = {0xFF, 0xD8, 0x00, 0x01, 0x02, 0x03};
  EXPECT_EQ(codec.DecodeJpeg(garbage, sizeof garbage), nullptr);
  EXPECT_EQ(codec.DecodeJpeg(nullptr, 0), nullptr);
}
