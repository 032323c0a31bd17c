// The system caret. A change of its place or visibility tells the live display which pixels to present
// again, where it was and where it is.
#include "ui/Caret.h"

#include <algorithm>
#include <mutex>

#include "UiState.h"
#include "base/Geometry.h"
#include "base/LastError.h"
#include "ui/WinUser.h"

namespace {

struct Caret {
  HWND owner = nullptr;
  int width = 0, height = 0;
  POINT at{};
  int hidden = 1;  // made hidden: ShowCaret as often as HideCaret shows it
};

std::mutex& CaretLock() {
  static std::mutex lock;
  return lock;
}

Caret& TheCaret() {
  static Caret caret;
  return caret;
}

bool PlaceOf(const Caret& caret, mrv::ui::CaretPlace* place) {
  if (!caret.owner || caret.hidden > 0 || !IsWindow(caret.owner) || !IsWindowVisible(caret.owner)) return false;
  HWND top = GetAncestor(caret.owner, GA_ROOT);
  if (!top) top = caret.owner;
  RECT client{};
  GetClientRect(caret.owner, &client);
  RECT rect{caret.at.x, caret.at.y, caret.at.x + std::max(caret.width, 1), caret.at.y + std::max(caret.height, 1)};
  if (!IntersectRect(&rect, &rect, &client)) return false;
  POINT origin{0, 0};
  ClientToScreen(caret.owner, &origin);
  RECT frame{};
  GetWindowRect(top, &frame);
  OffsetRect(&rect, origin.x - frame.left, origin.y - frame.top);
  place->top = top;
  place->rect = rect;
  return true;
}

// Runs a change of the caret and has the pixels it left and the ones it covers now presented again.
template <class Change>
BOOL ChangeCaret(Change change) {
  mrv::ui::CaretPlace before, after;
  bool wasShown = false, isShown = false;
  BOOL done = FALSE;
  {
    std::lock_guard<std::mutex> lock(CaretLock());
    wasShown = PlaceOf(TheCaret(), &before);
    done = change(TheCaret());
    isShown = PlaceOf(TheCaret(), &after);
  }
  if (auto handler = mrv::ui::CurrentSurfaceHandler()) {
    if (wasShown) handler(before.top, before.rect);
    if (isShown && (!wasShown || before.top != after.top || !EqualRect(&before.rect, &after.rect)))
      handler(after.top, after.rect);
  }
  return done;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return ChangeCaret([&](Caret& caret) {
    // A new caret replaces the one there was, wherever it was.
    caret = Caret{hwnd, width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : GetSystemMetrics(SM_CYBORDER),
                  POINT{0, 0}, 1};
    return TRUE;
  });
}

BOOL DestroyCaret() {
  return ChangeCaret([](Caret& caret) {
    if (!caret.owner) return FALSE;
    caret = Caret{};
    return TRUE;
  });
}

BOOL ShowCaret(HWND hwnd) {
  return ChangeCaret([&](Caret& caret) {
    if (!caret.owner || (hwnd && hwnd != caret.owner) || caret.hidden == 0) return FALSE;
    --caret.hidden;
    return TRUE;
  });
}

BOOL HideCaret(HWND hwnd) {
  return ChangeCaret([&](Caret& caret) {
    if (!caret.owner || (hwnd && hwnd != caret.owner)) return FALSE;
    ++caret.hidden;
    return TRUE;
  });
}

BOOL SetCaretPos(int x, int y) {
  return ChangeCaret([&](Caret& caret) {
    if (!caret.owner) return FALSE;
    caret.at = POINT{x, y};
    return TRUE;
  });
}

BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(CaretLock());
  *point = TheCaret().at;
  return TheCaret().owner != nullptr;
}

namespace mrv::ui {

bool ShownCaret(CaretPlace* place) {
  if (!place) return false;
  std::lock_guard<std::mutex> lock(CaretLock());
  return PlaceOf(TheCaret(), place);
}

}  // namespace mrv::ui
