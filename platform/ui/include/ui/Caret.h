// The system caret: one per process here (its windows live on one thread), owned by the window that made
// it, hidden until shown as often as it was hidden, placed in its owner's client coordinates. As on the
// desktop it is no part of a window's picture: the live display draws it over the window's pixels.
#pragma once

#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

PLATFORM_API BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
PLATFORM_API BOOL DestroyCaret();
PLATFORM_API BOOL ShowCaret(HWND hwnd);
PLATFORM_API BOOL HideCaret(HWND hwnd);
PLATFORM_API BOOL SetCaretPos(int x, int y);
PLATFORM_API BOOL GetCaretPos(LPPOINT point);

namespace mrv::ui {

// Where the caret shows, when it does: the top-level window it is drawn on and its rectangle in that
// window's coordinates (inside its owner's client area).
struct CaretPlace {
  HWND top = nullptr;
  RECT rect{};
};
PLATFORM_API bool ShownCaret(CaretPlace* place);

}  // namespace mrv::ui
