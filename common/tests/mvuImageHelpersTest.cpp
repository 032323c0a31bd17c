// Encoder lookup by MIME type and detached, opaque image copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "base/TempFiles.h"
#include "mvuImageHelpers.h"

// The PNG and JPEG encoders are looked up by MIME type, and the PNG one then saves a small bitmap
// that is loaded back as a copy. A look-up returns an index of at least 0, or -1 with the CLSID
// left as it was. The half-transparent pixel comes back with alpha 255.
TEST(mvuGetEncoderClsid, FindsByExactMimeType) {
  CLSID jpeg{}, png{};
  const int j = mvuGetEncoderClsid(u"image/jpeg", &jpeg);
  const int p = mvuGetEncoderClsid(u"image/png", &png);
  EXPECT_GE(j, 0);
  EXPECT_GE(p, 0);
  EXPECT_NE(j, p);
  EXPECT_NE(jpeg, png);
  CLSID untouched{};
  EXPECT_EQ(mvuGetEncoderClsid(u"IMAGE/JPEG", &untouched), -1);
  EXPECT_EQ(mvuGetEncoderClsid(u"image/unknown", &untouched), -1);
  EXPECT_EQ(untouched, CLSID{});
}

TEST(mvuLoadBitmapCopy, CopiesPixelsOpaqueAndReleasesTheFile) {
  const CString path = mrv::CreateUniqueTempFile(u".png", u"img");
  ASSERT_FALSE(path.IsEmpty());
  {
    Gdiplus::Bitmap picture(3, 2, PixelFormat32bppARGB);
    picture.SetPixel(0, 0, Gdiplus::Color(255, 10, 20, 30));
    picture.SetPixel(2, 1, Gdiplus::Color(128, 200, 100, 50));
    CLSID png{};
    ASSERT_GE(mvuGetEncoderClsid(u"image/png", &png), 0);
    ASSERT_EQ(picture.Save(path.GetString(), &png, nullptr), Gdiplus::Ok);
  }
  std::unique_ptr<Gdiplus::Bitmap> copy(mvuLoadBitmapCopy(path));
  ASSERT_TRUE(copy);
  // The file is free at once: it can be removed while the copy lives on.
  EXPECT_EQ(std::remove(path.ToUtf8().c_str()), 0);
  EXPECT_EQ(copy->GetWidth(), 3u);
  EXPECT_EQ(copy->GetHeight(), 2u);
  Gdiplus::Color c;
  copy->GetPixel(0, 0, &c);
  // Alpha 255, red 10, green 20 and blue 30 are the bytes FF 0A 14 1E.
  EXPECT_EQ(c.GetValue(), 0xFF0A141Eu);
  copy->GetPixel(2, 1, &c);
  EXPECT_EQ(c.GetA(), 255);
  // The file was removed above, so this is the case of a missing file.
  EXPECT_EQ(mvuLoadBitmapCopy(path), nullptr);
}
