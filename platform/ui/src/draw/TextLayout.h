// Line layout shared by DrawText and GDI+ DrawString: prefix characters, tab expansion, line breaks,
// word wrapping and the end ellipsis, measured by the text engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/draw/WinGdi.h"

namespace mrv::ui::draw {

struct TextLine {
  std::u16string text;
  int width = 0;
  int underline = -1;  // index of the unit a prefix "&" underlines, or -1
};

struct TextBlock {
  std::vector<TextLine> lines;
  int width = 0;       // widest line
  int lineHeight = 0;
  int Height() const { return static_cast<int>(lines.size()) * lineHeight; }
};

// `format` takes the DT_ flags; maxWidth < 0 means no limit (no wrapping, no ellipsis).
TextBlock LayoutText(std::u16string_view text, UINT format, int maxWidth, const LOGFONTW& font);
// The text with "&" prefixes resolved ("&&" is one "&"); *underline gets the index after the last
// single "&", or -1.
std::u16string StripPrefixes(std::u16string_view text, int* underline);
// Cuts a line so that it fits with "..." appended; never splits a surrogate pair. A width too small for
// the ellipsis itself keeps the ellipsis alone.
std::u16string FitWithEllipsis(std::u16string_view line, int maxWidth, const LOGFONTW& font);

}  // namespace mrv::ui::draw
