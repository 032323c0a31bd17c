// Settings and extension points of the headless window system that have no Win32 call of their own: the
// virtual screen, the DPI the drawing layer reads, system metrics, and the paint hook the drawing layer fills.
#pragma once

#include <functional>

#include "ui/WinUserTypes.h"

namespace mrv::ui {

class PLATFORM_API WindowSystem {
 public:
  // The virtual screen (1920 x 1080 by default) and its work area (the screen less a 40-pixel task bar).
  static void SetScreenSize(int width, int height);
  static void SetWorkArea(const RECT& area);
  static RECT WorkArea();

  // Logical pixels per inch, 96 unless a test sets another.
  static int Dpi();
  static void SetDpi(int dpi);

  // Overrides one GetSystemMetrics value; ResetSystemMetrics restores the built-in table.
  static void SetSystemMetric(int index, int value);
  static void ResetSystemMetrics();

  // A cross-thread SendMessageW into a thread that never reads its queue hangs forever on Windows. With a
  // limit set (tests), a send still unanswered after `ms` milliseconds ends the process with a message
  // naming the window and message, so the fault fails fast. 0 (the default) waits forever.
  static void SetCrossThreadSendLimit(DWORD ms);

  // Painting: a window with a pending paint gets WM_PAINT when its queue is otherwise empty.
  // DefWindowProcW(WM_PAINT) calls the paint handler when one is set, else it just validates.
  using PaintHandler = std::function<void(HWND)>;
  static void SetPaintHandler(PaintHandler handler);
  static void SetPaintPending(HWND hwnd, bool pending);
  static bool IsPaintPending(HWND hwnd);
};

}  // namespace mrv::ui
