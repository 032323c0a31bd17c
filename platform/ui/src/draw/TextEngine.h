// Measuring and drawing text for GDI and GDI+: the bundled sans face through Pango and Cairo, or the
// fixed-advance test mode. Every face name maps to the one bundled face; the font object keeps the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/draw/WinGdi.h"

typedef struct _cairo cairo_t;
typedef union pixman_image pixman_image_t;

namespace mrv::ui::draw {

struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

class TextEngine {
 public:
  static FontMetrics Metrics(const LOGFONTW& font);
  // Width in pixels of one line (no line breaks are interpreted).
  static int Width(const LOGFONTW& font, std::u16string_view text);
  // Draws one line with its cell's top-left at (x, y) in the context's current clip.
  static void Draw(cairo_t* cr, const LOGFONTW& font, double x, double y, std::u16string_view text,
                   double r, double g, double b, double a);
  // Draws one line in an opaque colour (0xFFRRGGBB) with its cell's top-left at (x, y), limited to `clip`, from
  // the line's coverage kept since it was last drawn; false (nothing drawn) when the line has none kept yet or
  // cannot have one, and Draw must paint it. The pixels are those Draw gives.
  static bool DrawKept(pixman_image_t* target, const RECT* clip, size_t clipCount, const LOGFONTW& font, int x,
                       int y, std::u16string_view text, uint32_t pixel);
  // The pixel em size a LOGFONT height asks for (negative: character height; positive: cell height).
  static double EmPixels(const LOGFONTW& font);
};

}  // namespace mrv::ui::draw
