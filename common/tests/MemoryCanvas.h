// A memory DC with its own 32-bit bitmap selected: what the control tests draw a control into.
#pragma once

#include "ui/draw/WinGdi.h"

struct MemoryCanvas {
  MemoryCanvas(int width, int height)
      : dc(::CreateCompatibleDC(nullptr)),
        bitmap(::CreateBitmap(width, height, 1, 32, nullptr)),
        old(::SelectObject(dc, bitmap)) {}
  ~MemoryCanvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};
