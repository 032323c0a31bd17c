// Keyboard focus and activation per thread, mouse capture for the process, and the simulated key,
// button and cursor state read by GetKeyState, GetAsyncKeyState and GetCursorPos.
#include "UiState.h"
#include "base/LastError.h"

using namespace mrv::ui;

namespace {

// Climbs the parent links to the topmost window. Gives null when hwnd or a window on the way up is
// not in the table. The caller holds the UI lock.
HWND RootOfLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  while (w && w->parent) {
    hwnd = w->parent;
    w = FindWindowLocked(hwnd);
  }
  return w ? hwnd : nullptr;
}

// Climbs from hwnd towards the root, so a window counts as within itself. The caller holds the UI
// lock.
bool WithinLocked(HWND ancestor, HWND hwnd) {
  for (Window* w = FindWindowLocked(hwnd); w; w = w->parent ? FindWindowLocked(w->parent) : nullptr)
    if (w->hwnd == ancestor) return true;
  return false;
}

}  // namespace

namespace mrv::ui {

// Checks the window under the lock, asks the CBT hook without it, records the change under the
// lock again and only then sends messages. A null hwnd deactivates. The result is the previously
// active window; null can mean a failure, a hook's refusal or that nothing was active.
HWND ActivateWindow(HWND hwnd, WORD how) {
  ThreadQueue& q = CurrentQueue();
  UiState& s = State();
  HWND top = nullptr, old, lostFocus = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (hwnd) {
      Window* w = FindWindowLocked(hwnd);
      if (!w || w->threadId != q.threadId) {
        SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      top = RootOfLocked(hwnd);
    }
    old = q.active;
    if (old == top) return old;
  }
  // Hook types start at -1, hence the + 1 in the index. The hook is asked before any state
  // changes, so a nonzero answer leaves everything as it was; deactivation does not ask.
  if (top && s.hookCount[WH_CBT + 1] > 0) {
    CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
    if (CallHookChain(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&cbt)))
      return nullptr;
  }
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // Read again, because the hook ran without the lock and may itself have changed the active
    // window.
    old = q.active;
    if (old == top) return old;
    q.active = top;
    s.foreground = top;
    // The focus cannot stay in a window that is no longer part of the active one.
    if (q.focus && (!top || !WithinLocked(top, q.focus))) {
      lostFocus = q.focus;
      q.focus = nullptr;
    }
  }
  // The old window hears of the change before the new one. Each handler may destroy windows, hence
  // the IsWindow tests before sending to the old windows.
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(top));
  }
  // wParam is 0 because no window has taken over the focus yet.
  if (lostFocus && IsWindow(lostFocus)) SendMessageW(lostFocus, WM_KILLFOCUS, 0, 0);
  if (top) {
    SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

// Does nothing unless the focus is in `leaving` or one of its descendants. The lock is dropped
// before SetFocus, which takes it itself.
void MoveFocusAway(HWND leaving, HWND to) {
  ThreadQueue& q = CurrentQueue();
  bool inside;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    inside = q.focus && WithinLocked(leaving, q.focus);
  }
  if (inside) SetFocus(to);
}

}  // namespace mrv::ui

// Activates the window's root if needed, asks the CBT hook, swaps the focus under the lock and
// sends the messages outside it. Null clears the focus. The result is the focus window at entry;
// null also stands for a failure or a hook's refusal.
HWND SetFocus(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  UiState& s = State();
  HWND before, top = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    before = q.focus;
    if (hwnd) {
      Window* w = FindWindowOrFailLocked(hwnd);
      if (!w) return nullptr;
      if (w->threadId != q.threadId) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      if (before == hwnd) return before;
      top = RootOfLocked(hwnd);
    }
  }
  // Activation runs window procedures, which may destroy hwnd, so it is tested again afterwards.
  if (hwnd && top != GetActiveWindow()) {
    ActivateWindow(top, WA_ACTIVE);
    if (!IsWindow(hwnd)) return nullptr;
  }
  if (s.hookCount[WH_CBT + 1] > 0 &&
      CallHookChain(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(GetFocus())))
    return nullptr;
  HWND old;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // Not the same as `before`: default WM_ACTIVATE handling focuses the root first. Focusing a
    // field in an inactive dialog therefore makes the dialog the `old` that gets WM_KILLFOCUS
    // here.
    old = q.focus;
    if (old == hwnd) return before;
    // The focus moves before WM_KILLFOCUS goes out, so GetFocus in the handler names the new window.
    q.focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  bool still;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    still = q.focus == hwnd;
  }
  // A WM_KILLFOCUS handler that moved the focus elsewhere wins; the window then gets no WM_SETFOCUS.
  if (hwnd && still && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return before;
}

HWND GetFocus() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  return q.focus;
}

HWND SetActiveWindow(HWND hwnd) { return ActivateWindow(hwnd, WA_ACTIVE); }

HWND GetActiveWindow() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  return q.active;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> lk(State().lock);
  return State().foreground;
}

// A window of the calling thread is fully activated. For another thread's window only the
// foreground handle changes: no messages go out and that thread's active window stays as it is.
BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
  if (thread == CurrentQueue().threadId) {
    ActivateWindow(hwnd, WA_ACTIVE);
  } else {
    std::lock_guard<std::mutex> lk(State().lock);
    State().foreground = hwnd;
  }
  return TRUE;
}

// There is one capture window for all threads. An unknown handle leaves the present capture alone;
// null drops it.
HWND SetCapture(HWND hwnd) {
  UiState& s = State();
  HWND old;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (hwnd && !FindWindowLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = s.capture;
    s.capture = hwnd;
  }
  // Capturing the same window again sends no WM_CAPTURECHANGED.
  if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  UiState& s = State();
  HWND old;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    old = s.capture;
    s.capture = nullptr;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(State().capture);
  // A thread sees the capture only when the window is its own; others get null.
  return w && w->threadId == q.threadId ? w->hwnd : nullptr;
}

// Gives the state as of the input messages this thread has removed from its queue. The down bit
// moves to the sign bit and the toggle bit stays lowest: 0x81 becomes 0x8001, a negative SHORT.
SHORT GetKeyState(int virtualKey) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  BYTE k = q.keyState[virtualKey & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reads the shared key table, not the thread's queue, and reports only whether the key is down,
// without the toggle bit.
SHORT GetAsyncKeyState(int virtualKey) {
  std::lock_guard<std::mutex> lk(State().lock);
  return static_cast<SHORT>((State().asyncKeys[virtualKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lk(State().lock);
  *point = State().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lk(State().lock);
  State().cursor = POINT{x, y};
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

namespace mrv::ui {

void CheckMouseLeave(HWND over, int hitCode) {
  HWND tracked;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    tracked = State().mouseTracked;
    // Moving from the client area to the frame of the same window also counts as leaving.
    if (!tracked || (tracked == over && hitCode == HTCLIENT)) return;
    // Cleared before posting, so one request gives at most one WM_MOUSELEAVE; the window must ask
    // again for the next.
    State().mouseTracked = nullptr;
  }
  PostMessageW(tracked, WM_MOUSELEAVE, 0, 0);
}

}  // namespace mrv::ui

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (track->dwFlags & TME_QUERY) {
    std::lock_guard<std::mutex> lk(State().lock);
    track->dwFlags = State().mouseTracked ? TME_LEAVE : 0;
    track->hwndTrack = State().mouseTracked;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;  // hover tracking is not simulated
  if (track->dwFlags & TME_CANCEL) {
    std::lock_guard<std::mutex> lk(State().lock);
    // Only the tracked window's request is cancelled; one made since by another window stays.
    if (State().mouseTracked == track->hwndTrack) State().mouseTracked = nullptr;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Asked while the pointer is already elsewhere, the leave comes at once, as on Windows.
  POINT pt;
  GetCursorPos(&pt);
  int hit = HTNOWHERE;
  HWND over = HitWindow(pt, &hit);
  {
    std::lock_guard<std::mutex> lk(State().lock);
    // A new request replaces the earlier one, whichever window made it. The block releases the
    // lock before CheckMouseLeave takes it.
    State().mouseTracked = track->hwndTrack;
  }
  CheckMouseLeave(over, hit);
  return TRUE;
}
