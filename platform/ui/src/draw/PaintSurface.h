// Shared by the painting files: window DCs over the per-top-level surface, and the region of a window
// its drawing may reach.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "RegionData.h"
#include "ui/draw/Paint.h"

namespace mrv::ui::draw::paint {

// A DC over the window's client area (or the whole window); `limit`, in the DC's own coordinates, narrows
// what reaches the surface (the update region during BeginPaint).
HDC OpenWindowDC(HWND hwnd, bool wholeWindow, const std::optional<RegionData>& limit);

// The client rectangle (0, 0, width, height) of a window.
RECT ClientBox(HWND hwnd);

// What the window's client area may draw on (see OpenWindowDC), in client coordinates.
RegionData ClientReach(HWND hwnd);

// Moves the pixels of the window's client area that land in `moved` (client coordinates) by (dx, dy) on
// its top-level window's surface: each pixel of `moved` takes the one dx, dy before it.
void MovePixels(HWND hwnd, const RegionData& moved, int dx, int dy);

// Lends the pixels of a top-level window's surface (ARGB, `stride` pixels a row) to `read`, under the
// drawing lock; false for no window.
bool ReadSurface(HWND top, const std::function<void(const uint32_t* pixels, int stride, int width, int height)>& read);

}  // namespace mrv::ui::draw::paint
