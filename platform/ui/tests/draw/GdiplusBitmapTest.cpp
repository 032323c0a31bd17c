// GDI+ bitmaps: codecs and round trips, locked bits, GDI bitmaps of a picture, failure statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "com/Stream.h"
#include "ui/draw/CImage.h"
#include "ui/draw/Gdiplus.h"

using namespace Gdiplus;

namespace {

// The index of the encoder for a MIME type, -1 when there is none; as the product code looks it up.
int EncoderClsid(const char16_t* mime, CLSID* clsid) {
  UINT num = 0, size = 0;
  if (GetImageEncodersSize(&num, &size) != Ok || size == 0) return -1;
  std::vector<uint8_t> buffer(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GetImageEncoders(num, size, info) != Ok) return -1;
  for (UINT i = 0; i < num; ++i) {
    if (std::u16string(info[i].MimeType) == mime) {
      *clsid = info[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A known picture: a gradient with a sharp-edged block, opaque.
Bitmap* KnownPicture(PixelFormat format = PixelFormat32bppARGB) {
  auto* bmp = new Bitmap(64, 48, format);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) bmp->SetPixel(x, y, Color(255, BYTE(x * 4), BYTE(y * 5), 128));
  for (int y = 10; y < 30; ++y)
    for (int x = 20; x < 40; ++x) bmp->SetPixel(x, y, Color(255, 250, 20, 20));
  return bmp;
}

std::filesystem::path TempFolder() {
  auto dir = std::filesystem::temp_directory_path() / ("draw-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::u16string Wide(const std::filesystem::path& p) {
  std::string s = p.string();
  return std::u16string(s.begin(), s.end());
}

// The worst channel difference; JPEG is compared away from the block's edges, where chroma subsampling
// smears colour by design.
int MaxChannelError(Bitmap& a, Bitmap& b, bool awayFromEdges = false) {
  int worst = 0;
  for (UINT y = 0; y < a.GetHeight(); ++y)
    for (UINT x = 0; x < a.GetWidth(); ++x) {
      // The 16 x 16 blocks that hold the red square's edge share its chroma.
      bool edgeBlock = x >= 16 && x < 48 && y < 32 && !(x >= 24 && x < 36 && y >= 14 && y < 26);
      if (awayFromEdges && edgeBlock) continue;
      Color ca, cb;
      a.GetPixel(x, y, &ca);
      b.GetPixel(x, y, &cb);
      worst = std::max({worst, std::abs(ca.GetR() - cb.GetR()), std::abs(ca.GetG() - cb.GetG()),
                        std::abs(ca.GetB() - cb.GetB())});
    }
  return worst;
}

}  // namespace

TEST(GetImageEncoders, FindsEncodersByMimeType) {
  CLSID png{}, jpeg{}, bmp{}, none{};
  EXPECT_GE(EncoderClsid(u"image/png", &png), 0);
  EXPECT_GE(EncoderClsid(u"image/jpeg", &jpeg), 0);
  EXPECT_GE(EncoderClsid(u"image/bmp", &bmp), 0);
  EXPECT_EQ(EncoderClsid(u"image/x-unknown", &none), -1);
  EXPECT_FALSE(png == jpeg);
  UINT num = 0, size = 0;
  GetImageEncodersSize(&num, &size);
  std::vector<uint8_t> small(size - 1);
  EXPECT_EQ(GetImageEncoders(num, size - 1, reinterpret_cast<ImageCodecInfo*>(small.data())), InvalidParameter);
}

TEST(Bitmap, PngAndJpegRoundTripsThroughFilesAndStreams) {
  std::unique_ptr<Bitmap> original(KnownPicture());
  auto dir = TempFolder();
  struct Case {
    const char16_t* mime;
    const char* file;
    int tolerance;
    PixelFormat loaded;
  } cases[] = {
      {u"image/png", "known.png", 0, PixelFormat32bppARGB},
      {u"image/jpeg", "known.jpg", 24, PixelFormat24bppRGB},  // default quality 75
      {u"image/bmp", "known.bmp", 0, PixelFormat32bppRGB},
  };
  for (const auto& c : cases) {
    CLSID clsid{};
    ASSERT_GE(EncoderClsid(c.mime, &clsid), 0);
    std::u16string path = Wide(dir / c.file);
    ASSERT_EQ(original->Save(path.c_str(), &clsid, nullptr), Ok) << c.file;
    Bitmap fromFile(path.c_str());
    ASSERT_EQ(fromFile.GetLastStatus(), Ok) << c.file;
    EXPECT_EQ(fromFile.GetWidth(), 64u);
    EXPECT_EQ(fromFile.GetHeight(), 48u);
    EXPECT_EQ(fromFile.GetPixelFormat(), c.loaded) << c.file;
    EXPECT_LE(MaxChannelError(*original, fromFile, c.tolerance > 0), c.tolerance) << c.file;

    IStream* stream = nullptr;
    ASSERT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)));
    ASSERT_EQ(original->Save(stream, &clsid, nullptr), Ok);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<Bitmap> fromStream(Bitmap::FromStream(stream));
    stream->Release();
    ASSERT_EQ(fromStream->GetLastStatus(), Ok) << c.file;
    EXPECT_LE(MaxChannelError(*original, *fromStream, c.tolerance > 0), c.tolerance) << c.file;
  }
  // A better JPEG quality when asked for.
  CLSID jpeg{};
  EncoderClsid(u"image/jpeg", &jpeg);
  ULONG quality = 100;
  EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
  std::u16string best = Wide(dir / "best.jpg");
  ASSERT_EQ(original->Save(best.c_str(), &jpeg, &params), Ok);
  Bitmap reread(best.c_str());
  EXPECT_LE(MaxChannelError(*original, reread, true), 4);
  std::filesystem::remove_all(dir);
}

// A file read in more than one piece (a screenshot is megabytes) comes back whole: every row, the last one too.
TEST(Bitmap, APictureFileLargerThanOneReadComesBackWhole) {
  Bitmap original(300, 120, PixelFormat32bppARGB);  // 144,054 bytes as BMP
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x) original.SetPixel(x, y, Color(255, BYTE(x), BYTE(y * 2), BYTE(x + y)));
  auto dir = TempFolder();
  const std::u16string path = Wide(dir / "large.bmp");
  CLSID bmp{};
  ASSERT_GE(EncoderClsid(u"image/bmp", &bmp), 0);
  ASSERT_EQ(original.Save(path.c_str(), &bmp, nullptr), Ok);
  ASSERT_GT(std::filesystem::file_size(dir / "large.bmp"), 2u * 65536);
  Bitmap reread(path.c_str());
  ASSERT_EQ(reread.GetLastStatus(), Ok);
  ASSERT_EQ(reread.GetWidth(), 300u);
  ASSERT_EQ(reread.GetHeight(), 120u);
  int worst = 0;
  for (UINT y = 0; y < 120; ++y)
    for (UINT x = 0; x < 300; ++x) {
      Color a, b;
      original.GetPixel(x, y, &a);
      reread.GetPixel(x, y, &b);
      worst = std::max({worst, std::abs(a.GetR() - b.GetR()), std::abs(a.GetG() - b.GetG()), std::abs(a.GetB() - b.GetB())});
    }
  EXPECT_EQ(worst, 0);
  std::filesystem::remove_all(dir);
}

// A JPEG is decoded into the pixels of a picture given back before it (the pool of large pictures): every
// pixel is the JPEG's and opaque, none left from the transparent picture that had them.
TEST(Bitmap, AJpegDecodedIntoAGivenBackPictureIsOpaqueThroughout) {
  constexpr int kSide = 256;  // 256 KB of pixels: large enough to be pooled
  Bitmap original(kSide, kSide, PixelFormat32bppRGB);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) original.SetPixel(x, y, Color(255, BYTE(64 + x / 4), BYTE(64 + y / 4), 160));
  CLSID jpeg{};
  ASSERT_GE(EncoderClsid(u"image/jpeg", &jpeg), 0);
  IStream* stream = nullptr;
  ASSERT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)));
  ASSERT_EQ(original.Save(stream, &jpeg, nullptr), Ok);
  delete new Bitmap(kSide, kSide, PixelFormat32bppARGB);  // transparent black, given back
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  std::unique_ptr<Bitmap> decoded(Bitmap::FromStream(stream));
  stream->Release();
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  int notOpaque = 0, worst = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      Color a, b;
      original.GetPixel(x, y, &a);
      decoded->GetPixel(x, y, &b);
      notOpaque += b.GetA() != 255;
      worst = std::max({worst, std::abs(a.GetR() - b.GetR()), std::abs(a.GetG() - b.GetG()), std::abs(a.GetB() - b.GetB())});
    }
  EXPECT_EQ(notOpaque, 0);
  EXPECT_LE(worst, 8);  // a pixel left from the transparent picture would be off by 64 or more
}

TEST(Bitmap, DamagedOrMissingPicturesGiveAStatusNotACrash) {
  std::unique_ptr<Bitmap> original(KnownPicture());
  auto dir = TempFolder();
  for (const char16_t* mime : {u"image/png", u"image/jpeg"}) {
    CLSID clsid{};
    EncoderClsid(mime, &clsid);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    original->Save(stream, &clsid, nullptr);
    std::vector<uint8_t> bytes;
    GetMemoryStreamBytes(stream, &bytes);
    stream->Release();
    // Cut in half, and with the middle overwritten.
    std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2),
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)};
    auto scrambled = bytes;
    for (size_t i = 30; i < scrambled.size() - 4; i += 3) scrambled[i] ^= 0x5A;
    damaged.push_back(scrambled);
    for (const auto& d : damaged) {
      IStream* s = nullptr;
      CreateMemoryStream(d.data(), d.size(), &s);
      std::unique_ptr<Bitmap> b(Bitmap::FromStream(s));
      s->Release();
      EXPECT_NE(b->GetLastStatus(), Ok) << "damaged, " << d.size() << " bytes";
      EXPECT_EQ(b->GetWidth(), 0u);
      Color c;
      EXPECT_EQ(b->GetPixel(0, 0, &c), InvalidParameter);
    }
  }
  std::u16string missing = Wide(dir / "missing.png");
  Bitmap none(missing.c_str());
  EXPECT_EQ(none.GetLastStatus(), FileNotFound);
  EXPECT_EQ(none.GetWidth(), 0u);
  std::ofstream(dir / "text.png") << "not a picture";
  std::u16string text = Wide(dir / "text.png");
  std::unique_ptr<Image> image(Image::FromFile(text.c_str()));
  EXPECT_EQ(image->GetLastStatus(), UnknownImageFormat);
  // Saving never replaces a file with a half-written one, and a bad encoder leaves it alone.
  CLSID unknown{};
  EXPECT_NE(original->Save(text.c_str(), &unknown, nullptr), Ok);
  std::ifstream in(dir / "text.png");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "not a picture");
  std::filesystem::remove_all(dir);
}

TEST(Bitmap, LockBitsEditsPixelsInTheGdiplusLayout) {
  std::unique_ptr<Bitmap> bmp(KnownPicture());
  Rect r(1, 2, 5, 3);  // 5 x 3 bytes of 24-bit rows pad to 16
  BitmapData data;
  ASSERT_EQ(bmp->LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
  EXPECT_EQ(data.Stride, 16);
  EXPECT_EQ(data.Width, 5u);
  auto* bytes = static_cast<uint8_t*>(data.Scan0);
  // Blue, green, red of pixel (1, 2).
  EXPECT_EQ(bytes[0], 128);
  EXPECT_EQ(bytes[1], 10);
  EXPECT_EQ(bytes[2], 4);
  BitmapData second;
  EXPECT_EQ(bmp->LockBits(&r, ImageLockModeRead, PixelFormat24bppRGB, &second), WrongState);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = bytes + y * data.Stride + x * 3;
      p[0] = 1;
      p[1] = 2;
      p[2] = 3;
    }
  ASSERT_EQ(bmp->UnlockBits(&data), Ok);
  Color c;
  bmp->GetPixel(5, 4, &c);
  EXPECT_EQ(c.GetValue(), 0xFF030201u);
  bmp->GetPixel(6, 4, &c);
  EXPECT_NE(c.GetValue(), 0xFF030201u) << "outside the locked rectangle";

  // 32-bit ARGB: B, G, R, A bytes, alpha kept.
  Bitmap alpha(3, 1, PixelFormat32bppARGB);
  alpha.SetPixel(0, 0, Color(0x7D, 10, 20, 30));
  ASSERT_EQ(alpha.LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  bytes = static_cast<uint8_t*>(data.Scan0);
  EXPECT_EQ(data.Stride, 12);
  EXPECT_EQ(bytes[0], 30);
  EXPECT_EQ(bytes[3], 0x7D);
  bytes[4 + 3] = 0xC8;
  bytes[4 + 2] = 200;
  ASSERT_EQ(alpha.UnlockBits(&data), Ok);
  alpha.GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xC8C80000u);
  alpha.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0x7D0A141Eu) << "straight alpha kept exactly";
}

TEST(Bitmap, GetHBITMAPCompositesOverTheBackground) {
  Bitmap bmp(2, 1, PixelFormat32bppARGB);
  bmp.SetPixel(0, 0, Color(0, 255, 255, 255));  // transparent
  bmp.SetPixel(1, 0, Color(128, 255, 0, 0));    // half red
  for (ARGB background : {ARGB(0xFF000000), ARGB(0xFFF7F7F7)}) {
    HBITMAP hbm = nullptr;
    ASSERT_EQ(bmp.GetHBITMAP(Color(background), &hbm), Ok);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hbm);
    BYTE bg = BYTE(background & 0xFF);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(bg, bg, bg));
    COLORREF half = GetPixel(dc, 1, 0);
    EXPECT_EQ(GetRValue(half), (255 * 128 + bg * 127 + 127) / 255);
    EXPECT_EQ(GetGValue(half), (bg * 127 + 127) / 255);
    SelectObject(dc, old);
    DeleteDC(dc);
    // And back: a GDI bitmap gives an opaque 32bppRGB picture.
    Bitmap copy(hbm, nullptr);
    EXPECT_EQ(copy.GetPixelFormat(), PixelFormat32bppRGB);
    Color c;
    copy.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u | (bg << 16) | (bg << 8) | bg);
    DeleteObject(hbm);
  }
}

TEST(Bitmap, CloneCopiesAndConvertsAndRejectsBadRectangles) {
  std::unique_ptr<Bitmap> bmp(KnownPicture());
  std::unique_ptr<Bitmap> part(bmp->Clone(20, 10, 4, 4, PixelFormat24bppRGB));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetWidth(), 4u);
  EXPECT_EQ(part->GetPixelFormat(), PixelFormat24bppRGB);
  Color c;
  part->GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFA1414u);
  EXPECT_EQ(bmp->Clone(60, 40, 10, 10, PixelFormat32bppARGB), nullptr);
  EXPECT_EQ(bmp->GetLastStatus(), InvalidParameter);
  EXPECT_EQ(bmp->GetLastStatus(), Ok) << "the status is read once";
  Bitmap bad(0, 5, PixelFormat32bppARGB);
  EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
}

TEST(CImage, ReadsSizesOfDecodedAndHeaderOnlyFormats) {
  auto dir = TempFolder();
  std::unique_ptr<Bitmap> logo(KnownPicture());
  CLSID png{};
  EncoderClsid(u"image/png", &png);
  std::u16string pngPath = Wide(dir / "logo.png");
  logo->Save(pngPath.c_str(), &png, nullptr);
  // GIF: logical screen 320 x 200; TIFF (little-endian): width 400, height 120 as SHORT tags.
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xC8, 0x00, 0, 0, 0};
  const uint8_t tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,
                          0x00, 0x01, 3, 0, 1, 0, 0, 0, 0x90, 0x01, 0, 0,
                          0x01, 0x01, 3, 0, 1, 0, 0, 0, 120, 0, 0, 0};
  std::ofstream(dir / "logo.gif", std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
  std::ofstream(dir / "logo.tif", std::ios::binary).write(reinterpret_cast<const char*>(tiff), sizeof tiff);
  struct Case {
    const char* file;
    int width;
    int height;
  } cases[] = {{"logo.png", 64, 48}, {"logo.gif", 320, 200}, {"logo.tif", 400, 120}};
  for (const auto& c : cases) {
    CImage image;
    std::u16string path = Wide(dir / c.file);
    ASSERT_EQ(image.Load(path.c_str()), S_OK) << c.file;
    EXPECT_EQ(image.GetWidth(), c.width) << c.file;
    EXPECT_EQ(image.GetHeight(), c.height) << c.file;
  }
  CImage missing;
  std::u16string none = Wide(dir / "none.png");
  EXPECT_EQ(missing.Load(none.c_str()), E_FAIL);
  EXPECT_TRUE(missing.IsNull());
  EXPECT_EQ(missing.GetWidth(), 0);
  std::filesystem::remove_all(dir);
}

// Pictures that once crashed (a side over the canvas's 32767) or allocated a gigabyte from their header
// alone: each is refused with a status, by GDI+ and by CImage. The inputs are the fuzz corpus's own.
TEST(Bitmap, PicturesTheCanvasOrTheirBytesCannotHoldAreRefused) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path corpus = std::filesystem::path(root) / "fuzz/corpus/image_decoding";
  struct Case {
    const char* file;
    Status fromStream;
  } cases[] = {
      {"fault1-gif-65353x127.gif", UnknownImageFormat},          // CImage reads GIF headers only
      {"fault1-bmp-32768x1.bmp", OutOfMemory},                   // wider than the canvas
      {"fault1-jpeg-40000x1.jpg", OutOfMemory},                  // wider than the canvas
      {"fault6-png-header-16384x16384.png", InvalidParameter},   // 57 bytes cannot hold 2^28 pixels
      {"fault6-jpeg-header-16384x16384.jpg", InvalidParameter},  // nor can 638
      {"fault6-tiff-header-16384x16384.tif", UnknownImageFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(corpus / c.file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    IStream* stream = nullptr;
    CreateMemoryStream(bytes.data(), bytes.size(), &stream);
    std::unique_ptr<Bitmap> picture(Bitmap::FromStream(stream));
    stream->Release();
    EXPECT_EQ(picture->GetLastStatus(), c.fromStream);
    EXPECT_EQ(picture->GetWidth(), 0u);
    CImage image;
    const std::u16string path = Wide(corpus / c.file);
    EXPECT_EQ(image.Load(path.c_str()), E_FAIL);
    EXPECT_TRUE(image.IsNull());
  }
}

// A picture made in memory may be wider than any canvas; drawing it, or onto it, fails with GDI+'s status
// and GDI refuses such a bitmap, where each once wrote through a null surface.
TEST(Bitmap, DrawingWhatTheCanvasCannotHoldFailsWithAStatus) {
  Bitmap wide(40000, 1, PixelFormat32bppARGB);
  ASSERT_EQ(wide.GetLastStatus(), Ok);
  Bitmap canvas(8, 8, PixelFormat32bppARGB);
  Graphics onCanvas(&canvas);
  EXPECT_EQ(onCanvas.DrawImage(&wide, 0, 0, 8, 8), OutOfMemory);
  EXPECT_EQ(onCanvas.DrawImage(&wide, Rect(0, 0, 8, 8), 0, 0, 40000, 1, UnitPixel, nullptr), OutOfMemory);
  Graphics onWide(&wide);
  SolidBrush red(Color(255, 255, 0, 0));
  EXPECT_EQ(onWide.FillRectangle(&red, 0, 0, 4, 1), OutOfMemory);
  EXPECT_EQ(CreateBitmap(40000, 1, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(1, 32768, 1, 32, nullptr), nullptr);
  HBITMAP fits = CreateBitmap(32767, 1, 1, 32, nullptr);
  EXPECT_NE(fits, nullptr);
  DeleteObject(fits);
}
