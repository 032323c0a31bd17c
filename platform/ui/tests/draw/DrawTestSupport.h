// Small helpers shared by the drawing tests: a memory DC with a bitmap, and a scoped text mode.
#pragma once

#include "ui/draw/TextMeasure.h"
#include "ui/draw/WinGdi.h"

namespace drawtest {

// A memory DC with a width x height bitmap selected, cleaned up on scope exit.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  ~MemoryCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

class FixedAdvance {
 public:
  FixedAdvance() { mrv::ui::TextMeasure::SetFixedAdvance(7, 14); }
  ~FixedAdvance() { mrv::ui::TextMeasure::SetRealFonts(); }
};

}  // namespace drawtest
