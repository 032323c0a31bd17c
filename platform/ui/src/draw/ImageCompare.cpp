// Pixel comparison of two image files, for the picture tests.
#include "ui/draw/ImageCompare.h"

#include <cstdlib>

#include "base/CodePage.h"
#include "ui/draw/Gdiplus.h"

namespace mrv::ui {

std::string ImageCompare::Compare(const std::filesystem::path& actual, const std::filesystem::path& expected,
                                  int tolerance) {
  const std::u16string actualName = Utf8ToUtf16(actual.string()), expectedName = Utf8ToUtf16(expected.string());
  Gdiplus::Bitmap a(actualName.c_str()), e(expectedName.c_str());
  if (a.GetLastStatus() != Gdiplus::Ok) return "cannot read " + actual.string();
  if (e.GetLastStatus() != Gdiplus::Ok) return "cannot read " + expected.string();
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
      if (std::abs(ca.GetR() - ce.GetR()) > tolerance || std::abs(ca.GetG() - ce.GetG()) > tolerance ||
          std::abs(ca.GetB() - ce.GetB()) > tolerance) {
        if (!bad++) first = "first at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  return bad ? std::to_string(bad) + " pixels differ, " + first : "";
}

}  // namespace mrv::ui
