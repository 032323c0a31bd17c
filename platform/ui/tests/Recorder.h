// Test fixture: a window class whose procedure logs every message (with its nesting depth) and lets a
// test add behaviour per window before the default processing.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "ui/WinUser.h"

namespace uitest {

struct Entry {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  int depth;
  DWORD threadId;
  bool operator==(const Entry&) const = default;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Recorder {
 public:
  // Registers the classes "Recorder" and "RecorderDbl" (CS_DBLCLKS) once.
  static void RegisterClasses();
  static void Clear();
  static std::vector<Entry> Log();
  // The messages of one window, optionally only those in `only`.
  static std::vector<UINT> Messages(HWND hwnd, std::vector<UINT> only = {});
  static std::vector<Entry> Entries(HWND hwnd, UINT msg);
  static void SetHandler(HWND hwnd, Handler handler);
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  static HWND Create(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, int id = 0,
                     const char16_t* cls = u"Recorder");
};

}  // namespace uitest
