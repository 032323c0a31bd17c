// Test helpers for the standard controls: a recording parent window, control creation and the
// notification codes a parent received from one control.
#pragma once

#include <string>
#include <vector>

#include "../Recorder.h"
#include "ui/TestInput.h"
#include "ui/ctl/CommCtrl.h"

namespace ctltest {

inline HWND MakeParent() {
  uitest::Recorder::RegisterClasses();
  HWND parent = uitest::Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400);
  ::SetForegroundWindow(parent);
  ::SetActiveWindow(parent);
  return parent;
}

inline HWND MakeControl(const char16_t* cls, DWORD style, RECT r, HWND parent, int id, const char16_t* text = u"") {
  return ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
}

// HIWORD(wParam) of each WM_COMMAND the parent received from `control`, in order.
inline std::vector<UINT> Codes(HWND parent, HWND control) {
  std::vector<UINT> codes;
  for (const auto& e : uitest::Recorder::Entries(parent, WM_COMMAND))
    if (reinterpret_cast<HWND>(e.lParam) == control) codes.push_back(HIWORD(e.wParam));
  return codes;
}

inline std::u16string Text(HWND hwnd) {
  char16_t buffer[512] = {};
  ::GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

}  // namespace ctltest
