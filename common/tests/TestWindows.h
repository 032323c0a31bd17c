// Windows of the tests' own classes: the parents and owners the controls under test are made in.
#pragma once

#include <set>
#include <string>

#include "ui/WinUser.h"

// Registers the class once per process (a failed registration is tried again next time).
inline void RegisterTestClass(const char16_t* className, WNDPROC proc) {
  static std::set<std::u16string> registered;
  if (registered.count(className)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  if (::RegisterClassW(&wc) != 0) registered.insert(className);
}

// A top-level window of the class at (0, 0), registering the class first where needed.
inline HWND CreateTestWindow(const char16_t* className, WNDPROC proc, int width, int height,
                             DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
  RegisterTestClass(className, proc);
  return ::CreateWindowExW(0, className, u"", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}
