// Settings and extension points of the headless window system that have no Win32 call of their own: the
// virtual screen, the DPI the drawing layer reads, system metrics, and the paint hook the drawing layer fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

  // The live display. Headless is the default; a program that wants its windows on the screen calls
  // UseLiveDisplay once at start, on the thread that runs its windows: it connects to the X11 display
  // (`displayName`, else $DISPLAY), takes the screen's size and DPI, and from then on each visible
  // top-level window appears on the screen and takes the person's input, served by the thread that owns
  // it (a window of another UI thread lives while the display thread is busy). False, with the reason,
  // when there is no display to connect to. StopLiveDisplay returns to headless.
  static bool UseLiveDisplay(const char* displayName = nullptr, std::string* error = nullptr);
  static bool HasLiveDisplay();
  // Whether the calling thread's windows are on the live display (every thread's are while it is in use).
  static bool IsLiveDisplayThread();
  static void StopLiveDisplay();
  // Copies every changed surface to the screen now, without waiting for the end of the frame, and
  // returns once the X server has the pixels: those of the calling thread's windows.
  static void PresentLiveDisplay();
  // The X window showing a top-level window (0: none), for tests and tools that talk to the X server.
  static uint32_t LiveWindowId(HWND hwnd);

  // Set by the live display: the drawing layer calls it after pixels of a top-level window's surface
  // changed; `changed` is in window coordinates (the window rectangle's top left is 0, 0).
  using SurfaceHandler = std::function<void(HWND top, const RECT& changed)>;
  static void SetSurfaceChangedHandler(SurfaceHandler handler);
  // Set by the live display: `opening` runs before OpenClipboard (the display brings in another
  // program's text), `changed` after a CloseClipboard that follows an EmptyClipboard (the display offers
  // the new text to other programs).
  static void SetClipboardHandlers(std::function<void()> opening, std::function<void()> changed);
  static void ClipboardOpening();
  static void ClipboardChanged();
};

}  // namespace mrv::ui
