// What every picture test shares: the screen scale and the real glyphs for a picture, a captioned test frame,
// and the check of a window's picture (legible on its face first, then alike to its reference in the source
// tree; MRV_WRITE_REFERENCES=1 rewrites the reference, an illegible picture is never written). Only programs
// that link the window stand-ins and the shared controls include it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CWnd.h"

namespace picturetest {

constexpr int kTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

// A folder of the source tree, e.g. "pane/tests/data": under MRV_SOURCE_DIR, else beside this header.
inline std::filesystem::path SourceFolder(const std::string& relative) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return (root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path()) /
         relative;
}

inline bool RewriteReferences() {
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  return write && std::string(write) == "1";
}

// The scaling helper reads the screen's DPI once, so it is made again on each change.
class DpiScope {
 public:
  explicit DpiScope(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~DpiScope() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  DpiScope(const DpiScope&) = delete;
  DpiScope& operator=(const DpiScope&) = delete;
};

// Real glyphs for the pictures; whatever mode the process had comes back afterwards.
class RealFonts {
 public:
  RealFonts()
      : m_fixed(mrv::ui::TextMeasure::IsFixedAdvance()),
        m_advance(mrv::ui::TextMeasure::FixedAdvance()),
        m_line(mrv::ui::TextMeasure::FixedLineHeight()) {
    mrv::ui::TextMeasure::SetRealFonts();
  }
  ~RealFonts() {
    if (m_fixed) mrv::ui::TextMeasure::SetFixedAdvance(m_advance, m_line);
  }
  RealFonts(const RealFonts&) = delete;
  RealFonts& operator=(const RealFonts&) = delete;

 private:
  bool m_fixed;
  int m_advance, m_line;
};

class GdiplusScope {
 public:
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
  }
  ~GdiplusScope() { Gdiplus::GdiplusShutdown(m_token); }
  GdiplusScope(const GdiplusScope&) = delete;
  GdiplusScope& operator=(const GdiplusScope&) = delete;

 private:
  ULONG_PTR m_token = 0;
};

// Real glyphs and the drawing library, for a test that paints.
struct PictureScope {
  RealFonts fonts;
  GdiplusScope gdiplus;
};

// A captioned top-level frame of `width` x `height` design pixels at the DPI, for a box at its left top corner.
inline std::unique_ptr<CWnd> MakeFrame(int dpi, int width, int height, const char16_t* caption = u"Pane") {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = u"PictureTestFrame";
    return ::RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  CRect r(20, 20, 20 + MulDiv(width, dpi, 96), 20 + MulDiv(height, dpi, 96));
  ::AdjustWindowRectEx(&r, style, FALSE, 0);
  auto frame = std::make_unique<CWnd>();
  frame->CreateEx(0, u"PictureTestFrame", caption, style, r, nullptr, 0);
  return frame;
}

// Where `control` lies on the picture of `window` (its whole window, frame included).
inline RECT RectOnPicture(HWND window, HWND control) {
  RECT r{}, frame{};
  ::GetWindowRect(control, &r);
  ::GetWindowRect(window, &frame);
  ::OffsetRect(&r, -frame.left, -frame.top);
  return r;
}

// Disabled controls draw their text greyed on purpose: their items leave the legibility check.
inline void LeaveOutDisabled(HWND window, std::vector<mrv::ui::LegibilityItem>& items) {
  std::function<void(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      if (!::IsWindowEnabled(child)) {
        const RECT r = RectOnPicture(window, child);
        std::erase_if(items, [&](const mrv::ui::LegibilityItem& item) { return ::EqualRect(&item.control, &r); });
      }
      walk(child);
    }
  };
  walk(window);
}

// `flat` windows are a plain block of colour by design (a swatch, a darkened band).
inline void MarkFlat(HWND window, const std::vector<HWND>& flat, std::vector<mrv::ui::LegibilityItem>& items) {
  for (HWND control : flat) {
    const RECT r = RectOnPicture(window, control);
    for (mrv::ui::LegibilityItem& item : items)
      if (::EqualRect(&item.control, &r)) item.flatMeant = true;
  }
}

// What a test changes in the legibility items of its picture before they are checked (`client` is the
// window's client area on the picture).
using AdjustItems = std::function<void(std::vector<mrv::ui::LegibilityItem>& items, const RECT& client)>;

// Saves the window's picture, checks that it is legible on its face, then compares it with `reference` (or
// rewrites it). A picture that fails is kept in the temporary folder and named in the failure.
inline void CheckPicture(HWND window, const std::filesystem::path& reference, const AdjustItems& adjust = {}) {
  namespace fs = std::filesystem;
  const fs::path actual =
      fs::temp_directory_path() / ("pic_" + std::to_string(getpid()) + "_" + reference.filename().string());
  ASSERT_TRUE(SaveWindowImage(window, mrv::Utf8ToUtf16(actual.string()).c_str()));
  RECT client{};
  std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(window, &client);
  if (adjust) adjust(items, client);
  const std::string findings = mrv::ui::ImageCompare::CheckLegibility(actual, client, items);
  ASSERT_EQ(findings, "") << "picture kept at " << actual;
  if (RewriteReferences()) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  if (!fs::exists(reference)) {
    ADD_FAILURE() << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
    return;
  }
  const std::string diff = mrv::ui::ImageCompare::Compare(actual, reference, kTolerance);
  EXPECT_EQ(diff, "") << "picture kept at " << actual;
  if (diff.empty()) fs::remove(actual);
}

}  // namespace picturetest
