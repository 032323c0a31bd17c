// Simulated user input for tests. Every event goes through the target thread's input queue as Windows
// delivers it (hit test, WM_MOUSEACTIVATE, WM_SETCURSOR, then the queued message), so message hooks,
// TranslateMessage and GetKeyState see it. Each call then pumps the calling thread's queue (Pump), so a
// test on the windows' own thread sees the whole effect when the call returns.
#pragma once

#include <functional>
#include <string_view>

#include "ui/WinUserTypes.h"

namespace mrv::ui {

class PLATFORM_API TestInput {
 public:
  enum Button { Left, Right, Middle };

  // Mouse at a screen point: routed to the capture window, else to the window the point hits.
  static void MouseMoveAt(POINT screen);
  static void ButtonDownAt(POINT screen, Button button = Left);
  static void ButtonUpAt(POINT screen, Button button = Left);
  static void ClickAt(POINT screen, Button button = Left);
  static void DoubleClickAt(POINT screen);
  static void DragAt(POINT from, POINT to, Button button = Left);
  static void WheelAt(POINT screen, int delta);
  // The same at a point in a window's client area (its centre when no point is given).
  static POINT ScreenPoint(HWND hwnd);
  static POINT ScreenPoint(HWND hwnd, POINT client);
  static void Click(HWND hwnd);
  static void Click(HWND hwnd, POINT client, Button button = Left);
  static void RightClick(HWND hwnd);
  static void DoubleClick(HWND hwnd);
  static void DoubleClick(HWND hwnd, POINT client);

  // Keys go to the focus window of the foreground thread (else its active window).
  static void KeyDown(UINT virtualKey);
  static void KeyUp(UINT virtualKey);
  static void Key(UINT virtualKey);                       // down and up
  static void KeyWith(UINT modifierKey, UINT virtualKey);  // e.g. Ctrl+A
  // Each unit as the key that types it on a US layout (Shift as needed), others as VK_PACKET.
  static void TypeText(std::u16string_view text);

  // Takes and dispatches every message the calling thread has waiting, through the pump step
  // (TranslateMessage + DispatchMessageW unless a framework sets its own).
  static void Pump();
  using PumpStep = std::function<void(MSG&)>;
  static void SetPumpStep(PumpStep step);

  // Clears the simulated key and button state and the double-click memory.
  static void Reset();
};

}  // namespace mrv::ui
