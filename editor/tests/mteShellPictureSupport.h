// Pictures of the editor shell's windows: saved as PNG, checked for legibility, compared with the
// references under editor/tests/reference (MRV_WRITE_REFERENCES=1 writes them; look at each before
// checking it in).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace mtetest {

struct GdiplusScope {
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  ~GdiplusScope() { Gdiplus::GdiplusShutdown(token); }
  ULONG_PTR token = 0;
};

// The scaling helper reads the screen's DPI once, so it is made again on each change.
struct DpiScope {
  explicit DpiScope(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~DpiScope() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

inline std::filesystem::path ReferencePath(const std::string& name) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::filesystem::path folder =
      root ? std::filesystem::path(root) / "editor/tests/reference"
           : std::filesystem::path(__FILE__).parent_path() / "reference";
  return folder / (name + ".png");
}

// Compares a picture file with its reference (written first when asked to).
inline void ComparePicture(const std::filesystem::path& actual, const std::string& name) {
  const std::filesystem::path reference = ReferencePath(name);
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(std::filesystem::exists(reference)) << "no reference; MRV_WRITE_REFERENCES=1 writes " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) std::filesystem::remove(actual);
}

inline std::filesystem::path PicturePath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png");
}

// A window's picture compared with its reference, after the legibility check of its top-level window
// (every control and grid cell readable and inside the window).
inline void CheckWindowPicture(HWND window, const std::string& name) {
  const HWND top = ::GetAncestor(window, GA_ROOT);
  const std::filesystem::path whole = PicturePath(name + "_whole");
  ASSERT_TRUE(SaveWindowImage(top, mrv::Utf8ToUtf16(whole.string()).c_str()));
  RECT client{};
  const std::vector<mrv::ui::LegibilityItem> items = gridtestkit::LegibilityItemsOf(top, &client);
  EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(whole, client, items), "") << "picture kept at " << whole;
  if (!::testing::Test::HasFailure()) std::filesystem::remove(whole);
  const std::filesystem::path actual = PicturePath(name);
  ASSERT_TRUE(SaveWindowImage(window, mrv::Utf8ToUtf16(actual.string()).c_str()));
  ComparePicture(actual, name);
}

}  // namespace mtetest
