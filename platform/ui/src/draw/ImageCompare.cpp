// Pixel comparison of two image files, and the legibility check every picture test runs before it compares
// a picture or writes it as a reference.
#include "ui/draw/ImageCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "PaintSurface.h"
#include "base/CodePage.h"
#include "ui/draw/Gdiplus.h"

namespace mrv::ui {

namespace legibility {

// Compares two picture files pixel by pixel, and checks a window's picture for text too faint or
// too small, controls outside the window and controls filled with a foreign colour. ItemsOf walks
// the live windows and turns them into items; CheckLegibility loads the picture and measures each
// item against its pixels. The two meet only in coordinates: rectangles count from the top left of
// the window's frame, so the picture must show the whole window, frame included. Compare and
// CheckLegibility answer in text, and an empty string means nothing was found.
constexpr double kTextContrast = 4.5;    // the usual floor for body text
constexpr double kForeignContrast = 3.0;  // a block this far from its surroundings is not background
// Share of a control's pixels that its most common colour must reach before the control counts as
// one flat block.
constexpr double kFlatShare = 0.4;
constexpr int kTextInset = 2;            // a control's own frame line is not its text

// The picture's pixels as 0x00RRGGBB, row by row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> rgb;

  bool Load(const std::filesystem::path& file) {
    const std::u16string name = Utf8ToUtf16(file.string());
    Gdiplus::Bitmap image(name.c_str());
    if (image.GetLastStatus() != Gdiplus::Ok) return false;
    width = static_cast<int>(image.GetWidth());
    height = static_cast<int>(image.GetHeight());
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Gdiplus::Color c;
        image.GetPixel(x, y, &c);
        // RGB puts red in the low byte, and GetRValue and its fellows read it back the same way.
        // Alpha is dropped here, so the checks see colour only.
        rgb[static_cast<size_t>(y) * width + x] = RGB(c.GetR(), c.GetG(), c.GetB());
      }
    return true;
  }
  // No bounds check: x and y must lie inside the picture, so callers walk rectangles that went
  // through Clip.
  COLORREF At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  // A rectangle wholly off the picture comes back inverted, not zeroed: in a picture 100 wide, 120
  // to 150 becomes 120 to 100. Loops over it do nothing, and CheckLegibility tests for right <=
  // left.
  RECT Clip(RECT r) const {
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
                std::min<LONG>(r.bottom, height)};
  }
};

// Relative luminance as WCAG defines it: each channel is made linear, then weighted. The weights
// add up to 1, so black gives 0 and white 1.
double Luminance(COLORREF c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The most common colour in `r` and the share of the pixels it covers (0 for an empty rectangle).
std::pair<COLORREF, double> Dominant(const Pixels& p, RECT r) {
  r = p.Clip(r);
  std::unordered_map<COLORREF, int> counts;
  int total = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x, ++total) ++counts[p.At(x, y)];
  std::pair<COLORREF, int> best{0, 0};
  // A tie goes to the smaller colour value, so the answer does not depend on the map's iteration
  // order.
  for (const auto& [color, n] : counts)
    if (n > best.second || (n == best.second && color < best.first)) best = {color, n};
  return {best.first, total ? double(best.second) / total : 0.0};
}

// The most common colour in the band `width` pixels wide around `r`, outside it; false when the band is
// off the picture (false then).
bool Surroundings(const Pixels& p, const RECT& r, int width, COLORREF& color) {
  std::unordered_map<COLORREF, int> counts;
  const RECT outer = p.Clip(RECT{r.left - width, r.top - width, r.right + width, r.bottom + width});
  for (int y = outer.top; y < outer.bottom; ++y)
    for (int x = outer.left; x < outer.right; ++x)
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) ++counts[p.At(x, y)];
  if (counts.empty()) return false;
  auto best = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    // Same tie rule as in Dominant: of two equal counts the smaller colour value ranks as the
    // larger element.
    return a.second < b.second || (a.second == b.second && a.first > b.first);
  });
  color = best->first;
  return true;
}

std::string Text(const RECT& r) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%ld,%ld)-(%ld,%ld)", long(r.left), long(r.top), long(r.right),
                long(r.bottom));
  return buffer;
}

// Rounded to two places for display only: 4.496 fails the 4.5 floor and is still printed as
// 4.50:1.
std::string Ratio(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f:1", v);
  return buffer;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace legibility

using namespace legibility;

std::string ImageCompare::Compare(const std::filesystem::path& actual, const std::filesystem::path& expected,
                                  int tolerance) {
  const std::u16string actualName = Utf8ToUtf16(actual.string()), expectedName = Utf8ToUtf16(expected.string());
  Gdiplus::Bitmap a(actualName.c_str()), e(expectedName.c_str());
  if (a.GetLastStatus() != Gdiplus::Ok) return "cannot read " + actual.string();
  if (e.GetLastStatus() != Gdiplus::Ok) return "cannot read " + expected.string();
  // The loop below reads both pictures with the size of the first, so unequal sizes must end here.
  if (a.GetWidth() != e.GetWidth() || a.GetHeight() != e.GetHeight())
    return "size " + std::to_string(a.GetWidth()) + "x" + std::to_string(a.GetHeight()) + ", reference " +
           std::to_string(e.GetWidth()) + "x" + std::to_string(e.GetHeight());
  int bad = 0;
  std::string first;
  for (INT y = 0; y < INT(a.GetHeight()); ++y)
    for (INT x = 0; x < INT(a.GetWidth()); ++x) {
      Gdiplus::Color ca, ce;
      a.GetPixel(x, y, &ca);
      e.GetPixel(x, y, &ce);
      // A difference equal to the tolerance passes: with 2, channel values 100 and 102 match, 100
      // and 103 do not. Alpha is not compared.
      if (std::abs(ca.GetR() - ce.GetR()) > tolerance || std::abs(ca.GetG() - ce.GetG()) > tolerance ||
          std::abs(ca.GetB() - ce.GetB()) > tolerance) {
        // The old count is tested, so only the first bad pixel in row order is kept.
        if (!bad++) first = "first at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  return bad ? std::to_string(bad) + " pixels differ, " + first : "";
}

// Runs from 1 for equal colours to 21 for black and white (1.05 / 0.05); the order of the
// arguments does not matter.
double ImageCompare::ContrastRatio(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ImageCompare::CheckLegibility(const std::filesystem::path& picture, const RECT& window,
                                          const std::vector<LegibilityItem>& items) {
  Pixels p;
  if (!p.Load(picture)) return "cannot read " + picture.string();
  std::string findings;
  auto add = [&findings](const std::string& line) { findings += line + "\n"; };
  for (const LegibilityItem& item : items) {
    // An item with an empty control rectangle skips the window and flat colour checks; its texts
    // are still measured.
    const bool placed = !::IsRectEmpty(&item.control);
    if (placed && !Inside(item.control, window))
      add(item.name + ": " + Text(item.control) + " is not inside the window " + Text(window));
    for (const RECT& text : item.texts) {
      const RECT r = p.Clip(text);
      if (r.right <= r.left || r.bottom <= r.top) {
        add(item.name + ": text region " + Text(text) + " is off the picture");
        continue;
      }
      // The most common colour is taken as the background, which holds as long as the letters
      // cover fewer pixels than what lies behind them.
      const COLORREF back = Dominant(p, r).first;
      const double backLight = Luminance(back);
      // A text region holds few colours: each one's contrast is worked out once.
      std::unordered_map<COLORREF, double> contrasts;
      // 1.0 is the contrast of a colour with itself, so a region of a single colour, with no text
      // drawn, is reported as 1.00:1.
      double best = 1.0;
      int firstInk = -1, lastInk = -1;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const COLORREF color = p.At(x, y);
          auto known = contrasts.find(color);
          if (known == contrasts.end()) {
            const double light = Luminance(color);
            known = contrasts.emplace(color, (std::max(light, backLight) + 0.05) / (std::min(light, backLight) + 0.05)).first;
          }
          const double contrast = known->second;
          best = std::max(best, contrast);
          // Only pixels at full text contrast count as ink, so faint smoothed edges add nothing to
          // the height. Ink from row 10 to row 18 makes 9 pixels.
          if (contrast >= kTextContrast) {
            if (firstInk < 0) firstInk = y;
            lastInk = y;
          }
        }
      // At most one finding a region: the height is looked at only once the contrast passes, and
      // then firstInk and lastInk are both set.
      if (best < kTextContrast)
        add(item.name + ": text in " + Text(text) + " has contrast " + Ratio(best) + " against its background");
      else if (item.minTextHeight > 0 && lastInk - firstInk + 1 < item.minTextHeight)
        add(item.name + ": text in " + Text(text) + " is " + std::to_string(lastInk - firstInk + 1) +
            " pixels high, below " + std::to_string(item.minTextHeight));
    }
    if (item.flatMeant || !placed) continue;
    const auto [color, share] = Dominant(p, item.control);
    COLORREF around = 0;
    // Surroundings must succeed before `around` is read; it fails for a control that fills the
    // whole picture, which then has nothing to stand out from.
    if (share >= kFlatShare && Surroundings(p, item.control, 2, around) &&
        ContrastRatio(color, around) >= kForeignContrast) {
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, ": %d %% of it is the flat colour #%02X%02X%02X", int(share * 100),
                    GetRValue(color), GetGValue(color), GetBValue(color));
      add(item.name + buffer);
    }
  }
  return findings;
}

// `window`, if given, receives the client area, not the frame: controls are later required to lie
// inside it.
std::vector<LegibilityItem> ImageCompare::ItemsOf(HWND topLevel, RECT* window) {
  std::vector<LegibilityItem> items;
  RECT frame{};
  ::GetWindowRect(topLevel, &frame);
  // Moves a box from the window's client coordinates into the picture: with the frame at screen x
  // 100 and the client origin at 108, it shifts right by 8.
  auto toPicture = [&frame](HWND hwnd, RECT box) {
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    ::OffsetRect(&box, origin.x - frame.left, origin.y - frame.top);
    return box;
  };
  const RECT client = toPicture(topLevel, draw::paint::ClientBox(topLevel));
  if (window) *window = client;
  // Texts longer than 255 characters are cut.
  auto textOf = [](HWND hwnd) {
    char16_t buffer[256] = {};
    const int n = ::GetWindowTextW(hwnd, buffer, 256);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
  };
  const LONG_PTR style = ::GetWindowLongPtrW(topLevel, GWL_STYLE);
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a nonzero test
  // would take a merely bordered window for a captioned one.
  if ((style & WS_CAPTION) == WS_CAPTION && !textOf(topLevel).empty() && client.top > 0) {
    LegibilityItem caption;
    caption.name = "caption '" + Utf16ToUtf8(textOf(topLevel)) + "'";
    caption.texts.push_back(RECT{client.left, kTextInset, client.right, client.top - kTextInset});
    items.push_back(caption);
  }
  // Depth first, in z-order; only what is shown.
  std::vector<HWND> pending;
  for (HWND child = ::GetWindow(topLevel, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    pending.push_back(child);
  while (!pending.empty()) {
    HWND hwnd = pending.front();
    pending.erase(pending.begin());
    // Its children have not been queued yet, so a hidden window takes its whole subtree out.
    if (!::IsWindowVisible(hwnd)) continue;
    bool parent = false;
    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      // Added at the back while windows are taken from the front, so one level is finished before
      // its children come up.
      pending.push_back(child);
      // One visible child is enough to leave out the window's own text region, which would
      // otherwise measure the child's pixels as well.
      parent = parent || ::IsWindowVisible(child);
    }
    char16_t className[64] = {};
    ::GetClassNameW(hwnd, className, 64);
    LegibilityItem item;
    const std::u16string text = textOf(hwnd);
    item.name = Utf16ToUtf8(className) + (text.empty() ? "" : " '" + Utf16ToUtf8(text) + "'");
    RECT box{};
    ::GetWindowRect(hwnd, &box);
    ::OffsetRect(&box, -frame.left, -frame.top);
    item.control = box;
    // A disabled control's text is meant to be dim: its place is still checked, its contrast not.
    if (!text.empty() && !parent && ::IsWindowEnabled(hwnd)) {
      RECT inner = toPicture(hwnd, draw::paint::ClientBox(hwnd));
      // The inset is applied only where it leaves something: a side of 4 pixels or less keeps the
      // box whole.
      if (inner.right - inner.left > 2 * kTextInset && inner.bottom - inner.top > 2 * kTextInset)
        ::InflateRect(&inner, -kTextInset, -kTextInset);
      item.texts.push_back(inner);
    }
    // Windows without a text region are added too, for the place and flat colour checks.
    items.push_back(item);
  }
  return items;
}

}  // namespace mrv::ui
