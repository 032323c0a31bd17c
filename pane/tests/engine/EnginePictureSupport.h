// What the pictures over the engine share: the reference folder, a DPI for the test's span, a captioned
// frame of the design size and the picture check (legibility first, then the reference; MRV_WRITE_REFERENCES=1
// rewrites it, an illegible picture is never written).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CWnd.h"

namespace enginepictures {


constexpr int kTolerance = 24;
constexpr int kWidth = 300;

inline std::filesystem::path ReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? std::filesystem::path(root) / "pane/tests/reference" : std::filesystem::path(__FILE__).parent_path().parent_path() / "reference";
}

inline bool RewriteReferences() {
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  return write && std::string(write) == "1";
}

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

// A captioned top-level frame of the design size at the DPI.
inline std::unique_ptr<CWnd> MakeFrame(int dpi, int width, int height) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = u"PaneEnginePicturesFrame";
    return ::RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  CRect r(20, 20, 20 + MulDiv(width, dpi, 96), 20 + MulDiv(height, dpi, 96));
  ::AdjustWindowRectEx(&r, style, FALSE, 0);
  auto frame = std::make_unique<CWnd>();
  frame->CreateEx(0, u"PaneEnginePicturesFrame", u"Pane", style, r, nullptr, 0);
  return frame;
}

// `painted`: windows that draw a picture rather than text (the bar diagram), left out of the legibility check
// with what lies in them; `backdrops`: windows flat by design (the notice's darkened strip) whose own area is
// left out but whose texts are checked. Windows cut off by their parents are not on the picture.
inline void CheckPicture(HWND window, const std::string& name, const std::vector<HWND>& painted = {},
                  const std::vector<HWND>& backdrops = {}) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::filesystem::path actual = std::filesystem::temp_directory_path() / ("paneengine_" + std::to_string(getpid()) + "_" + name + ".png");
  const std::filesystem::path reference = ReferenceFolder() / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(window, mrv::Utf8ToUtf16(actual.string()).c_str()));
  RECT client{};
  std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(window, &client);
  // Disabled controls draw their text greyed on purpose.
  RECT frame{};
  ::GetWindowRect(window, &frame);
  std::function<void(HWND, const RECT&)> walk = [&](HWND parent, const RECT& clip) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      RECT r{};
      ::GetWindowRect(child, &r);
      ::OffsetRect(&r, -frame.left, -frame.top);
      RECT shown{};
      const bool cut = !::IntersectRect(&shown, &r, &clip) || !::EqualRect(&shown, &r);
      const bool leftOut = std::find(painted.begin(), painted.end(), child) != painted.end();
      const bool backdrop = std::find(backdrops.begin(), backdrops.end(), child) != backdrops.end();
      if (!::IsWindowEnabled(child) || leftOut || cut || backdrop) {
        // A left-out window takes the items inside it along.
        std::erase_if(items, [&](const mrv::ui::LegibilityItem& item) {
          RECT inside{};
          return ::EqualRect(&item.control, &r) || (leftOut && ::IntersectRect(&inside, &item.control, &r) &&
                                                    ::EqualRect(&inside, &item.control));
        });
      }
      walk(child, shown);
    }
  };
  walk(window, client);
  const std::string findings = mrv::ui::ImageCompare::CheckLegibility(actual, client, items);
  ASSERT_EQ(findings, "") << "picture kept at " << actual;
  if (RewriteReferences()) {
    std::filesystem::create_directories(reference.parent_path());
    std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
  }
  if (!std::filesystem::exists(reference)) {
    ADD_FAILURE() << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
    return;
  }
  const std::string diff = mrv::ui::ImageCompare::Compare(actual, reference, kTolerance);
  EXPECT_EQ(diff, "") << "picture kept at " << actual;
  if (diff.empty()) std::filesystem::remove(actual);
}

}  // namespace enginepictures
