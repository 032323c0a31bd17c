// Test support for picture checks: two image files compared pixel by pixel within a per-channel tolerance,
// and a legibility check that needs no reference: it catches a picture that is wrong on its face (text a
// user cannot read, a control drawn as a block of paint, a control cut off by its window).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/WinTypes.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace mrv::ui {

// One thing a picture shows, in picture pixels (the window's top-left corner is 0, 0).
struct PLATFORM_API LegibilityItem {
  std::string name;          // named in the findings ("Button 'Calculate'")
  RECT control{};            // where it lies; empty for a text outside the client area (a caption)
  std::vector<RECT> texts;   // where it shows text; each must hold ink readable against its background
  bool flatMeant = false;    // a plain block of colour is what it shows (a filled bar, a swatch)
  int minTextHeight = 0;     // when above 0: the readable ink of each text region spans at least this many rows
};

class PLATFORM_API ImageCompare {
 public:
  // Empty when the two files match; otherwise what differs (unreadable file, size, or the count of pixels
  // off by more than `tolerance` in a colour channel and where the first one is). GDI+ must be started.
  static std::string Compare(const std::filesystem::path& actual, const std::filesystem::path& expected,
                             int tolerance);

  // Empty when the picture passes; otherwise one line per finding. Rules: every text region holds a pixel
  // whose contrast against the region's own background (its most common colour) is at least 4.5:1; no item
  // that is not `flatMeant` is 40 % or more one colour that stands out from the pixels around the item
  // (contrast 3:1 or more); every item lies inside `window` (the client area, in picture pixels); an item
  // with a `minTextHeight` has readable ink over at least that many pixel rows of each text region (a text
  // cut off or drawn too small fails).
  // GDI+ must be started.
  static std::string CheckLegibility(const std::filesystem::path& picture, const RECT& window,
                                     const std::vector<LegibilityItem>& items);

  // What a live top-level window's picture shows: each visible descendant window as an item (its window
  // text, inside its border, as text region for enabled windows without children), and the caption bar's
  // title.
  // `window` receives the client area in picture pixels.
  static std::vector<LegibilityItem> ItemsOf(HWND topLevel, RECT* window);

  // The contrast ratio of two colours, from their relative luminance (1 to 21).
  static double ContrastRatio(COLORREF a, COLORREF b);
};

}  // namespace mrv::ui
