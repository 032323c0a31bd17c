// What the pictures over the engine share: the reference folder, a DPI for the test's span, a captioned
// frame of the design size and the picture check (legibility first, then the reference; MRV_WRITE_REFERENCES=1
// rewrites it, an illegible picture is never written).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PictureCheck.h"
#include "ui/draw/ImageCompare.h"
#include "ui/mfc/CWnd.h"

namespace enginepictures {

constexpr int kWidth = 300;

using picturetest::DpiScope;
using picturetest::MakeFrame;

// `painted`: windows that draw a picture rather than text (the bar diagram), left out of the legibility check
// with what lies in them; `backdrops`: windows flat by design (the notice's darkened strip) whose own area is
// left out but whose texts are checked. Windows cut off by their parents are not on the picture.
inline void CheckPicture(HWND window, const std::string& name, const std::vector<HWND>& painted = {},
                         const std::vector<HWND>& backdrops = {}) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const auto leaveOut = [&](std::vector<mrv::ui::LegibilityItem>& items, const RECT& client) {
    // Disabled controls draw their text greyed on purpose.
    std::function<void(HWND, const RECT&)> walk = [&](HWND parent, const RECT& clip) {
      for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        const RECT r = picturetest::RectOnPicture(window, child);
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
  };
  picturetest::CheckPicture(window, picturetest::SourceFolder("pane/tests/reference") / (name + ".png"), leaveOut);
}

}  // namespace enginepictures
