// What the baseline tests share: the bytes a write leaves in a stream, the picture library and its JPEG
// codec started for a suite, and a picture comparison loose enough for the JPEG a stored picture goes
// through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "mvuGdiplusJpegCodec.h"
#include "mvuImageHelpers.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

namespace baselinetest {

// The bytes of a stream holding the version number 15 and what `write` put after it.
inline std::vector<uint8_t> WrittenAfterVersion15(const std::function<void(mvuStreamWriter&)>& write) {
  CComPtr<MemoryStream> memory = MemoryStream::Create();
  {
    mvuStreamWriter writer(memory);
    writer << 15;
    write(writer);
    writer.Flush();
  }
  return memory->Bytes();
}

class BaselinePictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&s_gdiplus, &input, nullptr);
    mvuGdiplusJpegCodec::InstallForThisLibrary();
  }
  static inline ULONG_PTR s_gdiplus = 0;
};

// Empty when both pictures are missing or look alike, else what differs. `stem` names the temporary files.
inline std::string SameBaselinePicture(Gdiplus::Bitmap* actual, Gdiplus::Bitmap* expected, const std::string& stem) {
  if (!actual || !expected) return actual == expected ? "" : "one picture is missing";
  CLSID png;
  mvuGetEncoderClsid(u"image/png", &png);
  const auto folder = std::filesystem::temp_directory_path();
  const auto a = folder / (stem + "-actual-" + std::to_string(::getpid()) + ".png");
  const auto e = folder / (stem + "-expected-" + std::to_string(::getpid()) + ".png");
  actual->Save(CString::FromUtf8(a.string()).GetString(), &png);
  expected->Save(CString::FromUtf8(e.string()).GetString(), &png);
  // JPEG moves a few pixels at the quadrant edges on each save; a wrong or missing picture is far off.
  std::string result = mrv::ui::ImageCompare::Compare(a, e, 48);
  std::filesystem::remove(a);
  std::filesystem::remove(e);
  return result;
}

}  // namespace baselinetest
