// The report's arrow and bars pictures against checked-in references (a run with MRV_WRITE_REFERENCES=1
// rewrites them: look at them before checking them in), with pixel probes for what the references show:
// bar lengths, colours, the track and where the files go.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "EngineAccessors.h"
#include "ReportPictures.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/CodePage.h"
#include "base/Path.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

#include "EngineTestSupport.h"
#include "RecordingUnitSystem.h"

namespace fs = std::filesystem;


namespace {

class ReportCurrencyUnits : public enginetest::RecordingUnitSystem {
 public:
  CString Format(int32_t, double value, int32_t decimals) const override {
    return u"$" + mvuFormatDouble(value, decimals, false, -1e12, 1e12);
  }
};

// GDI+ with the JPEG codec, the shipped arrow images and a unit system that writes currency, for one test.
class ReportPictureScope {
 public:
  ReportPictureScope() {
    if (s_gdiplus == 0) {
      Gdiplus::GdiplusStartupInput input;
      Gdiplus::GdiplusStartup(&s_gdiplus, &input, nullptr);
    }
    mvuGdiplusJpegCodec::InstallForThisLibrary();
    const char* source = std::getenv("MRV_SOURCE_DIR");
    Weldment::SetReportImageFolder(CString::FromUtf8(std::string(source ? source : ".") + "/resources/addin"));
    Weldment::SetProcessUnitSystem(std::make_shared<ReportCurrencyUnits>());
  }
  ~ReportPictureScope() {
    Weldment::SetReportImageFolder(CString());
    Weldment::SetProcessUnitSystem(nullptr);
  }
  ReportPictureScope(const ReportPictureScope&) = delete;
  ReportPictureScope& operator=(const ReportPictureScope&) = delete;

  // The picture as PNG against engine/tests/data/reports/<name>.png; the JPEG is removed.
  static void CheckReference(const CString& jpeg, const std::string& name) {
    const char* data = std::getenv("MRV_TEST_DATA");
    const fs::path reference = fs::path(data ? data : ".") / "reports" / (name + ".png");
    const fs::path actual = fs::temp_directory_path() / ("report_" + std::to_string(getpid()) + "_" + name + ".png");
    {
      std::unique_ptr<Gdiplus::Bitmap> bitmap(mvuLoadBitmapCopy(jpeg));
      ASSERT_NE(bitmap, nullptr) << jpeg.ToUtf8();
      CLSID png{};
      ASSERT_GE(mvuGetEncoderClsid(u"image/png", &png), 0);
      ASSERT_EQ(bitmap->Save(mrv::Utf8ToUtf16(actual.string()).c_str(), &png, nullptr), Gdiplus::Ok);
    }
    mvuDeleteFile(jpeg);
    const char* write = std::getenv("MRV_WRITE_REFERENCES");
    if (write && std::string(write) == "1") {
      fs::create_directories(reference.parent_path());
      fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
    EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
    if (!::testing::Test::HasFailure()) fs::remove(actual);
  }

  // Whether the pixel is within 60 of the colour in every channel (JPEG blurs the edges).
  static bool Near(Gdiplus::Bitmap& bitmap, int x, int y, Gdiplus::ARGB colour) {
    Gdiplus::Color pixel;
    bitmap.GetPixel(x, y, &pixel);
    const Gdiplus::Color want(colour);
    return std::abs(pixel.GetR() - want.GetR()) <= 60 && std::abs(pixel.GetG() - want.GetG()) <= 60 &&
           std::abs(pixel.GetB() - want.GetB()) <= 60;
  }

  static inline ULONG_PTR s_gdiplus = 0;
};

constexpr Gdiplus::ARGB kBarRed = 0xFFFF0000, kBarGreen = 0xFF008000, kBarBlack = 0xFF000000, kBarGrey = 0xFF808080,
               kBarTrack = 0xFFC1CCD9, kBarWhite = 0xFFFFFFFF;

}  // namespace

TEST(BuildBarsPicture, LengthsColoursAndTrack) {
  const ReportPictureScope scope;
  const struct {
    const char* name;
    double cost, comparison;
    bool baseline;
    int currentEnd, baselineEnd;  // last pixel column of each bar (99: no bar)
    Gdiplus::ARGB current, base;
  } cases[] = {
      {"bars-150-125-red", 150, 125, true, 249, 224, kBarRed, kBarBlack},
      {"bars-125-150-green", 125, 150, true, 224, 249, kBarGreen, kBarBlack},
      {"bars-reference", 120, 100, false, 249, 224, kBarRed, kBarGrey},
      {"bars-no-baseline", 80, 0, false, 249, -1, kBarRed, 0},  // dearer than nothing: red
      {"bars-both-zero", 0, 0, true, 99, 99, kBarGreen, kBarBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CString path;
    ASSERT_TRUE(Weldment::BuildBarsPicture(path, c.cost, c.comparison, c.baseline, enginetest::EngineResources()));
    ASSERT_TRUE(mvuFileExists(path));
    EXPECT_EQ(mrv::path::GetFolder(path) + u"/", mvuGetTempFolder());
    std::unique_ptr<Gdiplus::Bitmap> bitmap(mvuLoadBitmapCopy(path));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->GetWidth(), 250u);
    ASSERT_EQ(bitmap->GetHeight(), 50u);
    // Probes on the bars' bottom rows, clear of the value texts, a few pixels from each end.
    if (c.currentEnd > 105) {
      EXPECT_TRUE(ReportPictureScope::Near(*bitmap, c.currentEnd - 4, 23, c.current));
    } else {
      EXPECT_TRUE(ReportPictureScope::Near(*bitmap, 104, 23, kBarTrack));
    }
    if (c.currentEnd < 245) {
      EXPECT_TRUE(ReportPictureScope::Near(*bitmap, c.currentEnd + 5, 23, kBarTrack));
    }
    if (c.baselineEnd < 0) {
      EXPECT_TRUE(ReportPictureScope::Near(*bitmap, 240, 45, kBarWhite));  // no baseline row: the track covers the upper half only
    } else if (c.baselineEnd > 105) {
      EXPECT_TRUE(ReportPictureScope::Near(*bitmap, c.baselineEnd - 4, 48, c.base));
      if (c.baselineEnd < 245) {
        EXPECT_TRUE(ReportPictureScope::Near(*bitmap, c.baselineEnd + 5, 48, kBarTrack));
      }
    } else {
      EXPECT_TRUE(ReportPictureScope::Near(*bitmap, 240, 48, kBarTrack));
    }
    bitmap.reset();
    ReportPictureScope::CheckReference(path, c.name);
  }
}

TEST(BuildArrowPicture, PercentLabelAndArrowDirection) {
  const ReportPictureScope scope;
  const struct {
    const char* name;
    double cost, comparison;
    Gdiplus::ARGB arrow;
  } cases[] = {
      {"arrow-up-100", 50, 0, 0xFFCC0000},     // no comparison cost: 100 % and up
      {"arrow-down-0", 100, 100, kBarGreen},      // no change: the down arrow
      {"arrow-down-20", 80, 100, kBarGreen},      // -20 %
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CString path;
    ASSERT_TRUE(Weldment::BuildArrowPicture(path, c.cost, c.comparison));
    std::unique_ptr<Gdiplus::Bitmap> bitmap(mvuLoadBitmapCopy(path));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 50u);
    EXPECT_TRUE(ReportPictureScope::Near(*bitmap, 25, 40, c.arrow));  // the shaft
    EXPECT_TRUE(ReportPictureScope::Near(*bitmap, 3, 45, kBarWhite));
    bitmap.reset();
    ReportPictureScope::CheckReference(path, c.name);
  }
  // Two pictures never share a file.
  CString first, second;
  ASSERT_TRUE(Weldment::BuildArrowPicture(first, 1, 2));
  ASSERT_TRUE(Weldment::BuildArrowPicture(second, 1, 2));
  EXPECT_NE(first, second);
  mvuDeleteFile(first);
  mvuDeleteFile(second);
}
