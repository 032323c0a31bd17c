// The inside of the window system: the process-wide tables of classes, windows, queues, timers and hooks,
// all guarded by one lock. Window procedures, hooks and timer procedures are always called with the lock
// released, so they may re-enter any call.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/WinUser.h"
#include "ui/WindowSystem.h"

namespace mrv::ui {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCWSTR menuName = nullptr;  // kept as given (an integer resource id or the caller's text)
  std::vector<BYTE> extra;
  int windows = 0;
};

struct Window {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;  // child id, or the menu handle of a top-level window
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
  bool messageOnly = false;
  std::vector<HWND> children;  // z-order, topmost first: also the tab order
  RECT rcWindow{};             // in the parent's client coordinates (screen for top-level windows)
  RECT rcClient{};             // same coordinates
  RECT rcRestore{};            // the normal rectangle while minimised or maximised
  std::u16string text;
  HFONT font = nullptr;
  HICON icon = nullptr;       // WM_SETICON: big
  HICON iconSmall = nullptr;  // and small
  std::vector<BYTE> extra;
  bool destroying = false;
  bool paintPending = false;
};

struct SentMessage;
struct ThreadQueue;

struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  bool notifyOnly = false;  // SendNotifyMessage: nobody waits
  std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
  DWORD threadId = 0;
  bool alive = true;
  std::condition_variable wake;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quitPending = false;
  int quitCode = 0;
  std::vector<std::shared_ptr<SentMessage>> receiving;  // sent messages being handled, innermost last
  HWND focus = nullptr;
  HWND active = nullptr;
  BYTE keyState[256] = {};
  DWORD lastMessageTime = 0;
  POINT lastMessagePos{};
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  DWORD threadId;
  uint64_t due;
};

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD threadId;  // 0: every thread
  bool removed = false;
};

// Window and hook handles are kHandleBase plus a multiple of four, counted up as they are made.
inline constexpr uintptr_t kHandleBase = 0x10040;

struct UiState {
  std::mutex lock;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  // The same windows by handle number, for FindWindowLocked: a message's handling looks windows up some
  // hundreds of times, and handles count up from one start by four (a slot is null where a hook's handle
  // or a gone window is).
  std::vector<Window*> windowSlots;
  std::vector<HWND> topLevel;  // z-order, topmost first
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::unordered_map<std::u16string, UINT> registeredMessages;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::vector<Timer> timers;
  std::vector<Hook> hooks;  // oldest first
  std::atomic<int> hookCount[16] = {};  // live hooks per type + 1, to skip chains cheaply
  // Moves on (under the lock) whenever a window goes or its procedure changes, so that a thread may
  // keep the procedures of its own windows without the lock while it stays the same.
  std::atomic<uint64_t> windowsGeneration{0};
  std::set<HWND> paintPending;  // ordered by handle, so by creation: WM_PAINT comes in that order
  uintptr_t nextHandle = kHandleBase;
  ATOM nextAtom = 0xC000;
  UINT_PTR nextThreadTimerId = 0x7FF0;
  HWND capture = nullptr;
  HWND foreground = nullptr;
  HWND mouseTracked = nullptr;  // TrackMouseEvent(TME_LEAVE): gets one WM_MOUSELEAVE
  POINT cursor{};
  BYTE asyncKeys[256] = {};
  // Double-click memory: the last button press.
  HWND lastClickWindow = nullptr;
  UINT lastClickMessage = 0;
  DWORD lastClickTime = 0;
  POINT lastClickPoint{};
};

// The one instance; never destroyed, so threads ending late still find it.
UiState& State();

// The calling thread's queue, made on first use.
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueuePtr();

// Lookups, with the lock held.
Window* FindWindowLocked(HWND hwnd);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is no such window.
Window* FindWindowOrFailLocked(HWND hwnd);
std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD threadId);

// A registered class by name (ignoring case) or atom; lock held.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom);

// The desktop's pseudo handle: the parent of every top-level window.
HWND DesktopHandle();

// Wakes one queue's waiters (lock held) and, after the lock is released, kernel waits.
void WakeQueueLocked(ThreadQueue& queue);

// Calls a window procedure for a message sent on the calling thread, with the WH_CALLWNDPROC(RET) hooks.
LRESULT CallWindowWithHooks(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam, bool fromSameThread);
LRESULT CallHookChain(int type, int code, WPARAM wParam, LPARAM lParam);

// Screen coordinates of a window's client origin; lock held.
POINT ClientOriginLocked(const Window& w);
RECT WindowRectScreenLocked(const Window& w);

// The frame a style gives: how far the client area lies inside the window rectangle.
RECT FrameInsets(DWORD style, DWORD exStyle, bool withScrollBars, bool menu);

// Timers of a window or thread end with it.
void KillTimersOfWindowLocked(HWND hwnd);
// The earliest due timer of a thread matching a filter, turned into a WM_TIMER message.
bool TakeDueTimerLocked(ThreadQueue& queue, HWND filter, UINT min, UINT max, bool remove, MSG* out);
// Milliseconds until the thread's next timer is due (INFINITE when none).
DWORD MillisecondsToNextTimerLocked(DWORD threadId);
uint64_t ClockNow();

// Activates a top-level window of the calling thread (null: none); `how` is WA_ACTIVE or WA_CLICKACTIVE.
HWND ActivateWindow(HWND hwnd, WORD how);

// Focus bookkeeping when a window hides or is destroyed: the focus moves to `to`.
void MoveFocusAway(HWND leaving, HWND to);

// Ends mouse tracking when the mouse is no longer over the tracked window's client area.
void CheckMouseLeave(HWND over, int hitCode);

// Mouse: the window a screen point hits, as the mouse sees it (visible, enabled, HTTRANSPARENT skipped).
HWND HitWindow(POINT screen, int* hitCode);

// The one input path for simulated input and the live display: the event is routed and queued as the
// mouse or keyboard would deliver it. kind: WM_MOUSEMOVE, WM_xBUTTONDOWN/UP or WM_MOUSEWHEEL.
void MouseEvent(POINT screen, UINT kind, int wheelDelta = 0);
void KeyEvent(UINT vk, bool down, char16_t packet = 0);

// The limit set with WindowSystem::SetCrossThreadSendLimit (0: none).
DWORD CrossThreadSendLimit();

// The drawing layer's paint handler, if one is set.
WindowSystem::PaintHandler CurrentPaintHandler();
// The live display's hook for a changed top-level surface, if one is set.
WindowSystem::SurfaceHandler CurrentSurfaceHandler();

}  // namespace mrv::ui
