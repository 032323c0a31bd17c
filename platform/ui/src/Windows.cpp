// Creating and destroying windows, their data (styles, procedure, ids, extra bytes, text) and the window
// tree, in the order Win32 sends the creation and destruction messages.
#include <algorithm>
#include <cstring>

#include "UiState.h"
#include "base/CaseFold.h"
#include "base/LastError.h"
#include "base/Threads.h"

using namespace mrv::ui;

namespace {

// Climbs the parent links and ignores owners. A window is not its own descendant. The caller holds
// the state lock, as for the other functions here whose names end in Locked.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
  for (Window* w = FindWindowLocked(hwnd); w && w->parent; w = FindWindowLocked(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

// Returns the window itself if it has no parent, and null if the handle or a link on the way up is
// unknown.
HWND RootLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  while (w && w->parent) {
    hwnd = w->parent;
    w = FindWindowLocked(hwnd);
  }
  return w ? hwnd : nullptr;
}

// Finds the list that holds the window in z-order: its parent's children or the top-level list. A
// message-only window is in neither and gets null. The pointer leads into live state, so it is
// good only while the lock is held.
std::vector<HWND>* SiblingsLocked(Window& w) {
  if (w.parent) {
    Window* p = FindWindowLocked(w.parent);
    return p ? &p->children : nullptr;
  }
  return w.messageOnly ? nullptr : &State().topLevel;
}

// Sends WM_DESTROY to a window, then to each of its children, parents first.
void SendDestroyMessages(HWND hwnd) {
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // Read after the message, since the handler may have added or removed children, and copied
  // because sending to them runs window procedures without the lock.
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    if (Window* w = FindWindowLocked(hwnd)) children = w->children;
  }
  for (HWND c : children) SendDestroyMessages(c);
}

// Takes a window out of every table; its pending posted messages go with it.
void RemoveWindow(HWND hwnd) {
  // Sends no messages, so it also serves to undo a creation that a hook refused. Everything
  // happens under one lock, so other threads holding it see the window either in all tables or in
  // none.
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return;
  Window& w = *it->second;
  if (auto* siblings = SiblingsLocked(w)) std::erase(*siblings, hwnd);
  // Windows still owned by this one live on without an owner rather than keep a dead handle.
  for (auto& [id, other] : s.windows)
    if (other->owner == hwnd) other->owner = nullptr;
  KillTimersOfWindowLocked(hwnd);
  if (auto q = QueueOfLocked(w.threadId)) {
    std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    // Waiting input stays, addressed to no window, so the thread's key and button state still follows it
    // (a key released after its window closed must not stay down).
    for (MSG& m : q->input)
      if (m.hwnd == hwnd) m.hwnd = nullptr;
    // The thread and global handles below are cleared silently; DestroyWindow has already sent the
    // focus, activation and capture changes where they were due.
    if (q->focus == hwnd) q->focus = nullptr;
    if (q->active == hwnd) q->active = nullptr;
  }
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.foreground == hwnd) s.foreground = nullptr;
  if (s.lastClickWindow == hwnd) s.lastClickWindow = nullptr;
  if (s.mouseTracked == hwnd) s.mouseTracked = nullptr;
  // Balances the increment in CreateWindowExW.
  w.cls->windows--;
  s.paintPending.erase(hwnd);
  s.windows.erase(it);
  auto& slots = s.windowSlots;
  // Slots hold raw pointers to windows the map owns, so the entry must be cleared along with the
  // map's. Empty slots at the end are then cut off, while a gap in the middle stays null so that
  // later handles keep their index.
  slots[(reinterpret_cast<uintptr_t>(hwnd) - kHandleBase) / 4] = nullptr;
  while (!slots.empty() && !slots.back()) slots.pop_back();
  // Also raised when GWLP_WNDPROC is set, so a changed number tells that a window has gone or a
  // procedure was replaced.
  s.windowsGeneration.fetch_add(1, std::memory_order_release);
}

// Sends WM_NCDESTROY children first, as Windows frees them, and removes each window after its message.
void FreeWindows(HWND hwnd) {
  // A copy, because each RemoveWindow below erases a child from the parent's own list.
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    if (Window* w = FindWindowLocked(hwnd)) children = w->children;
  }
  for (HWND c : children) FreeWindows(c);
  // The window is still registered while it handles its last message, so the handler can read its
  // data.
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  RemoveWindow(hwnd);
}

// Flags the whole subtree. A WM_DESTROY handler that calls DestroyWindow on one of its children
// then gets TRUE at once, and the child is not freed twice.
void MarkDestroyingLocked(HWND hwnd) {
  if (Window* w = FindWindowLocked(hwnd)) {
    w->destroying = true;
    for (HWND c : w->children) MarkDestroyingLocked(c);
  }
}

}  // namespace

// Registers the window under the lock first, then sends the creation messages without it, since
// their handlers may call back into any function here. A handler may also destroy the window, so
// after the messages it is looked up again by handle instead of through a kept pointer.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  ThreadQueue& q = CurrentQueue();
  UiState& s = State();
  HWND hwnd;
  // CREATESTRUCTW reports the parent as the caller passed it, even HWND_MESSAGE or the desktop,
  // which are turned into null below.
  HWND parentArg = parent;
  const bool child = (style & WS_CHILD) != 0;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    auto cls = FindClassLocked(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    const bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly || parent == DesktopHandle()) parent = nullptr;
    if (parent && !FindWindowLocked(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // This also refuses a child of HWND_MESSAGE or of the desktop, as both have become null by
    // now.
    if (child && !parent) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    auto w = std::make_shared<Window>();
    // Handles go up in steps of 4, which is what makes the slot index below dense: kHandleBase +
    // 12 is slot 3.
    s.nextHandle += 4;
    hwnd = reinterpret_cast<HWND>(s.nextHandle);
    w->hwnd = hwnd;
    w->threadId = q.threadId;
    w->cls = cls;
    // The window gets its own copy of the procedure, so subclassing it leaves the class alone.
    w->proc = cls->proc;
    // An overlapped window always has a caption and clips its siblings, as on Windows.
    if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // The local style keeps WS_VISIBLE, both for CREATESTRUCTW and for the test at the end.
    w->style = style & ~WS_VISIBLE;  // made visible by ShowWindow after WM_CREATE
    w->exStyle = exStyle;
    w->instance = instance;
    w->messageOnly = messageOnly;
    // The menu argument doubles as the control id of a child, which GetDlgItem searches for.
    w->id = reinterpret_cast<LONG_PTR>(menu);
    if (child) {
      w->parent = parent;
    } else if (parent) {
      // Owners are top-level windows: a popup created with a button as its parent is owned by the
      // window the button sits in.
      w->owner = RootLocked(parent);
    }
    // A default x decides y as well, whatever y the caller gave; a default width does the same for
    // the height.
    if (x == CW_USEDEFAULT) {
      x = child ? 0 : 32;
      y = child ? 0 : 32;
    }
    if (width == CW_USEDEFAULT) {
      width = child ? 0 : 800;
      height = child ? 0 : 600;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rcWindow = RECT{x, y, x + width, y + height};
    RECT insets = FrameInsets(w->style, exStyle, true, !child && menu != nullptr);
    // A provisional client area until WM_NCCALCSIZE is answered. It never turns inside out: at x =
    // 100 with a width of 4 and insets of 8, left is 108 and right is max(108, 96) = 108, an empty
    // area.
    w->rcClient = RECT{x + insets.left, y + insets.top, std::max(x + insets.left, x + width - insets.right),
                       std::max(y + insets.top, y + height - insets.bottom)};
    // Extra bytes start as zero, so a procedure can tell that it has not stored its pointer yet.
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    cls->windows++;
    s.windows.emplace(hwnd, w);
    const size_t slot = (reinterpret_cast<uintptr_t>(hwnd) - kHandleBase) / 4;
    if (s.windowSlots.size() <= slot) s.windowSlots.resize(slot + 1, nullptr);
    s.windowSlots[slot] = w.get();
    // Children go to the bottom of the z-order (so creation order is tab order), top-level windows on top.
    if (child)
      FindWindowLocked(parent)->children.push_back(hwnd);
    else if (!messageOnly)
      s.topLevel.insert(s.topLevel.begin(), hwnd);
  }

  // Carries the resolved position and size, not CW_USEDEFAULT. The window name travels only here;
  // it is not stored as the window's text at this point.
  CREATESTRUCTW cs{param, instance, menu, parentArg, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // Hook ids start at -1 (WH_MSGFILTER), hence the + 1 in the index. Without a CBT hook the
  // structure is not even built.
  if (s.hookCount[WH_CBT + 1] > 0) {
    // The framework's chance to subclass the window before its first message; a refusal ends it silently.
    CBT_CREATEWNDW cbt{&cs, child ? HWND_BOTTOM : HWND_TOP};
    if (CallHookChain(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
      // No message has reached the window yet, so it goes without any destruction message.
      RemoveWindow(hwnd);
      return nullptr;
    }
  }
  // Asked before WM_NCCREATE, so for a top-level window this is the first message its procedure
  // sees. With the default metrics it offers a maximum of 1936 x 1056 and tracking limits of 136 x
  // 39 and 1948 x 1108.
  if (!child) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A refused WM_NCCREATE is followed by WM_NCDESTROY but no WM_DESTROY. The check covers a
    // handler that destroyed the window itself.
    if (IsWindow(hwnd)) FreeWindows(hwnd);
    return nullptr;
  }
  // Read again because WM_NCCREATE may have moved the window.
  RECT rc{};
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (Window* w = FindWindowLocked(hwnd)) rc = w->rcWindow;
  }
  // With FALSE the message takes one rectangle: the window's goes in and the client area comes
  // back in its place.
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
  RECT client{};
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return nullptr;
    w->rcClient = rc;
    client = rc;
  }
  // By now the window counts as created, so a refusal runs the full DestroyWindow sequence,
  // WM_DESTROY included.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  // WM_MOVE reports the client area's corner, not the window's.
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(reinterpret_cast<UINT_PTR>(menu))),
                 reinterpret_cast<LPARAM>(hwnd));
  // Shown last, once WM_CREATE has had its chance to build the content.
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  // Showing sends messages too, so the window may be gone by now, and a dead handle must not be
  // returned.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                   HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// Works in stages: checks and the hook's veto, owned windows, hiding, giving up focus, activation
// and capture, then the two message passes. What later stages need is read up front, since each
// stage runs code that may change the window.
BOOL DestroyWindow(HWND hwnd) {
  UiState& s = State();
  ThreadQueue& q = CurrentQueue();
  std::vector<HWND> owned;
  HWND parent = nullptr;
  bool child = false, notifyParent = false, visible = false;
  WPARAM notifyW = 0;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowOrFailLocked(hwnd);
    if (!w) return FALSE;
    // Only the thread that created a window may destroy it.
    if (w->threadId != q.threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A second call during destruction, for instance from a WM_DESTROY handler, reports success
    // and does nothing, which stops endless recursion.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Only collected here: destroying them takes this lock again and erases from the map being
    // walked.
    for (auto& [h, other] : s.windows)
      if (other->owner == hwnd) owned.push_back(h);
    parent = w->parent;
    child = (w->style & WS_CHILD) && parent;
    notifyParent = child && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
    notifyW = MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id));
    visible = (w->style & WS_VISIBLE) != 0;
  }
  if (s.hookCount[WH_CBT + 1] > 0 && CallHookChain(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) {
    std::lock_guard<std::mutex> lk(s.lock);
    // The hook's veto leaves the window alive, so the flag is taken back; otherwise every later
    // DestroyWindow would return TRUE without acting.
    if (Window* w = FindWindowLocked(hwnd)) w->destroying = false;
    return FALSE;
  }
  // Owned windows go first. One that belongs to another thread is refused and survives;
  // RemoveWindow later clears its owner.
  for (HWND o : owned) DestroyWindow(o);
  // The parent is told while the child still exists and can be queried.
  if (notifyParent) SendMessageW(parent, WM_PARENTNOTIFY, notifyW, reinterpret_cast<LPARAM>(hwnd));
  if (visible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (child ? SWP_NOACTIVATE : 0));
  MoveFocusAway(hwnd, child ? parent : nullptr);
  HWND owner = nullptr;
  bool wasActive = false, hadCapture = false;
  {
    // Looked up afresh, as hiding the window and moving the focus may have changed all of this.
    // Capture held anywhere in the subtree counts, since those windows are about to go too.
    std::lock_guard<std::mutex> lk(s.lock);
    if (Window* w = FindWindowLocked(hwnd)) owner = w->owner;
    wasActive = q.active == hwnd;
    HWND c = s.capture;
    hadCapture = c && (c == hwnd || IsDescendantLocked(hwnd, c));
    // Must come before the messages below, so that their handlers cannot start a second
    // destruction of a child.
    MarkDestroyingLocked(hwnd);
  }
  if (wasActive) SetActiveWindow(owner);
  if (hadCapture) ReleaseCapture();
  // For a window A with a child B the order is WM_DESTROY to A and B, then WM_NCDESTROY to B and
  // A. Every window thus still exists throughout the first pass.
  SendDestroyMessages(hwnd);
  FreeWindows(hwnd);
  return TRUE;
}

// Takes the state lock, so it must not be called with that lock held. The answer can be out of
// date at once if another thread owns the window.
BOOL IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  std::lock_guard<std::mutex> lk(State().lock);
  return FindWindowLocked(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return 0;
  // All windows here live in this process, so the id is the same for each of them.
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

// --- Window data ---

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, index 8 is the last
    // one accepted and 9 fails.
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR v;
    // Copied bytewise because the index need not be aligned.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // One index serves both relations: the parent if there is one, otherwise the owner.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // The cast through LONG extends the sign, so a style with WS_POPUP (0x80000000) comes back
    // negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  UiState& s = State();
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // WM_STYLECHANGING may still change the new style; WM_STYLECHANGED reports what was set.
    STYLESTRUCT ss{};
    {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowOrFailLocked(hwnd);
      if (!w) return 0;
      ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
      ss.styleNew = static_cast<DWORD>(value);
    }
    // Sent without the lock, hence the second lookup below. A window destroyed by the handler
    // makes the call return 0.
    SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return 0;
      (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
    }
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
  }
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      // Subclassing another thread's window is refused, as on Windows.
      if (w->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      // Readers that compare the generation learn that the procedure has changed.
      State().windowsGeneration.fetch_add(1, std::memory_order_release);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // Changes the owner of a top-level window.
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // A window with a parent keeps its owner; its place in the tree is changed by SetParent
      // instead.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// Keeps the low 32 bits. That is enough for styles and ids, but a pointer on a 64-bit build needs
// GetWindowLongPtrW.
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Within the window's own thread the text comes from WM_GETTEXT, so a control that keeps its text
// elsewhere can answer for itself.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  DWORD threadId;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      buffer[0] = 0;
      return 0;
    }
    threadId = w->threadId;
    // Another thread's window: Windows reads the stored text without sending WM_GETTEXT.
    if (threadId != GetCurrentThreadId()) {
      // One place is kept for the terminator: "Hello" with maxCount 4 copies "Hel" and returns 3.
      int n = std::min<int>(static_cast<int>(w->text.size()), maxCount - 1);
      std::memcpy(buffer, w->text.data(), static_cast<size_t>(n) * sizeof(char16_t));
      buffer[n] = 0;
      return n;
    }
  }
  return static_cast<int>(
      SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

// Takes the same two routes as GetWindowTextW, so length and text come from the same source.
int GetWindowTextLengthW(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lk(State().lock);
    Window* w = FindWindowOrFailLocked(hwnd);
    if (!w) return 0;
    if (w->threadId != GetCurrentThreadId()) return static_cast<int>(w->text.size());
  }
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Unlike reading, setting sends the message to a window of any thread, and the result is whatever
// its procedure answers.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

// --- The window tree ---

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return nullptr;
  // An overlapped window answers null even when it has an owner; only a popup reports its owner
  // here.
  if ((w->style & WS_CHILD) && w->parent) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

// A null or desktop parent makes the window top-level. The style bits are left as they are, so the
// caller changes WS_CHILD or WS_POPUP separately.
HWND SetParent(HWND child, HWND newParent) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = FindWindowOrFailLocked(child);
  if (!w) return nullptr;
  if (newParent == DesktopHandle()) newParent = nullptr;
  if (newParent && !FindWindowLocked(newParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Refuses a cycle. With one in the tree, loops that climb the parents, such as RootLocked, would
  // not end.
  if (newParent == child || (newParent && IsDescendantLocked(child, newParent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A top-level window reports the desktop as its old parent, since null means failure.
  HWND old = w->parent ? w->parent : DesktopHandle();
  // Has to happen before the parent changes, because SiblingsLocked finds the list through it.
  if (auto* siblings = SiblingsLocked(*w)) std::erase(*siblings, child);
  w->parent = newParent;
  // Also ensures that the lookup below finds a list: a message-only window would get null, and it
  // is used unchecked.
  w->messageOnly = false;
  // The window keeps its coordinates, now relative to the new parent's client area, and comes on top.
  auto* siblings = SiblingsLocked(*w);
  siblings->insert(siblings->begin(), child);
  return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // The desktop is a bare handle without a Window record, so it is answered before the lookup.
  if (hwnd == DesktopHandle()) {
    if (cmd == GW_CHILD) return s.topLevel.empty() ? nullptr : s.topLevel.front();
    return nullptr;
  }
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  auto* siblings = SiblingsLocked(*w);
  // Message-only windows have no siblings to walk.
  if (!siblings || siblings->empty()) return nullptr;
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    // Lists run from top to bottom: with children A, B, C the next of B is C, the previous is A,
    // and C has no next.
    case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Null means the desktop, so the answer is then the topmost top-level window.
HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : DesktopHandle(), GW_CHILD); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : DesktopHandle();
    case GA_ROOT: return RootLocked(hwnd);
    case GA_ROOTOWNER: {
      HWND root = RootLocked(hwnd);
      // Follows owners upwards: a message box owned by a dialog owned by a main window leads to
      // the main window.
      for (Window* r = FindWindowLocked(root); r && r->owner; r = FindWindowLocked(root)) root = r->owner;
      return root;
    }
    default: return nullptr;
  }
}

HWND GetDesktopWindow() { return DesktopHandle(); }

// Each step up needs WS_CHILD as well as a parent, so a window moved by SetParent without that
// style does not count. A window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  for (Window* w = FindWindowLocked(hwnd); w && (w->style & WS_CHILD) && w->parent; w = FindWindowLocked(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

namespace {

// Lists each window before its own children: A, A1, B for a parent of A and B where A holds A1.
// The caller holds the state lock.
void CollectDescendants(HWND hwnd, std::vector<HWND>& out) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) return;
  for (HWND c : w->children) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // A snapshot, so the callback runs without the lock and may create or destroy windows. Those
  // created on the way are not visited.
  std::vector<HWND> all;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    if (!parent || parent == DesktopHandle()) {
      all = State().topLevel;  // as EnumWindows: the top-level windows only
    } else {
      CollectDescendants(parent, all);
    }
  }
  // Windows destroyed by the callback on the way are skipped.
  for (HWND h : all) {
    if (!IsWindow(h)) continue;
    // A callback that returns FALSE ends the walk, but the function still returns TRUE.
    if (!proc(h, lParam)) break;
  }
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(dialog);
  if (!w) return nullptr;
  // Searches direct children only, from the top of the z-order; if two share an id, the first is
  // returned.
  for (HWND c : w->children)
    if (Window* cw = FindWindowLocked(c); cw && static_cast<int>(cw->id) == id) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return 0;
  return static_cast<int>(w->id);
}

// Looks at one level only. Passing the last result as childAfter continues the search behind it,
// so repeated calls walk through all matches.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  const std::vector<HWND>* list = &s.topLevel;
  if (parent && parent != DesktopHandle()) {
    Window* p = FindWindowOrFailLocked(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  auto cls = className ? FindClassLocked(className) : nullptr;
  // A class that is not registered cannot have windows.
  if (className && !cls) return nullptr;
  auto it = list->begin();
  if (childAfter) {
    it = std::find(list->begin(), list->end(), childAfter);
    // A window from another list is no valid starting point, so nothing is found.
    if (it == list->end()) return nullptr;
    ++it;
  }
  for (; it != list->end(); ++it) {
    Window* w = FindWindowLocked(*it);
    if (!w) continue;
    if (cls && w->cls != cls) continue;
    // Compares the stored text exactly, case included, and sends no WM_GETTEXT, as the lock is
    // held. A null name matches any text.
    if (windowName && w->text != std::u16string_view(windowName)) continue;
    return *it;
  }
  return nullptr;
}
