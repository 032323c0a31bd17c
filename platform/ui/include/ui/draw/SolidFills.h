// Solid fills in a row on one DC: each rectangle filled in its colour exactly as ExtTextOut with
// ETO_OPAQUE and no text fills it, with the DC and its clip found once for the lot. A grid's paint makes
// three dozen small fills (cell interiors, grid lines, the current cell's frame) between two texts.
#pragma once

#include <cstddef>

#include "base/Platform.h"
#include "ui/draw/WinGdi.h"

namespace mrv::ui::draw {

struct SolidFill {
  RECT rect;  // logical coordinates, as ExtTextOut takes its rectangle
  COLORREF color;
};

// Fills in the order given; a recording DC records one FillSolidRect each. The DC's background colour is
// left as it was. FALSE for an unknown DC.
PLATFORM_API BOOL FillSolidRects(HDC hdc, const SolidFill* fills, size_t count);

}  // namespace mrv::ui::draw
