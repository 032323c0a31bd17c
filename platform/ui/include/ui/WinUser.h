// The Win32 window-system calls: classes, windows, the window tree, geometry, messages and queues, hooks,
// timers, focus, activation, capture, input state and system metrics. Windows live headless in one
// process-wide table; each thread that touches messages gets its own queue.
#pragma once

#include "base/Handle.h"
#include "base/WinTypes.h"
#include "ui/WinUserDefs.h"
#include "ui/WinUserTypes.h"

// --- Window classes ---
PLATFORM_API ATOM RegisterClassExW(const WNDCLASSEXW* wc);
PLATFORM_API ATOM RegisterClassW(const WNDCLASSW* wc);
// Fails while a window of the class still exists, so the windows have to be destroyed before their
// class is removed.
PLATFORM_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
PLATFORM_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
// The count includes the terminator: with maxCount 4, "Button" arrives as "But" and the result is
// 3.
PLATFORM_API int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount);
PLATFORM_API ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
// The same name gives the same number to every caller. The number is known only at run time, so it
// has to be compared with if rather than used as a case label.
PLATFORM_API UINT RegisterWindowMessageW(LPCWSTR name);

// --- Creating and destroying ---
PLATFORM_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                  int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                  LPVOID param);
PLATFORM_API HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                                int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Must be called on the thread that created the window. Child windows go with it.
PLATFORM_API BOOL DestroyWindow(HWND hwnd);
PLATFORM_API BOOL IsWindow(HWND hwnd);
PLATFORM_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// --- Window data ---
PLATFORM_API LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
// Answers the previous value, so 0 can mean either failure or an old value of 0; clearing the last
// error beforehand tells them apart.
PLATFORM_API LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
PLATFORM_API LONG GetWindowLongW(HWND hwnd, int index);
PLATFORM_API LONG SetWindowLongW(HWND hwnd, int index, LONG value);
// A subclass procedure passes unhandled messages to the procedure it replaced through here,
// because the saved value may be a handle rather than a callable address.
PLATFORM_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
PLATFORM_API int GetWindowTextLengthW(HWND hwnd);
PLATFORM_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);

// --- The window tree ---
PLATFORM_API HWND GetParent(HWND hwnd);
// Leaves WS_CHILD and WS_POPUP as they were, so a caller turning a top-level window into a child,
// or back, changes the style itself.
PLATFORM_API HWND SetParent(HWND child, HWND newParent);
PLATFORM_API HWND GetWindow(HWND hwnd, UINT cmd);
PLATFORM_API HWND GetTopWindow(HWND hwnd);
PLATFORM_API HWND GetAncestor(HWND hwnd, UINT flags);
PLATFORM_API HWND GetDesktopWindow();
PLATFORM_API BOOL IsChild(HWND parent, HWND hwnd);
PLATFORM_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
PLATFORM_API int GetDlgCtrlID(HWND hwnd);
// Looks at direct children only, starting after childAfter. Passing the last result back in walks
// through all the matches.
PLATFORM_API HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);

// --- Geometry ---
PLATFORM_API BOOL GetWindowRect(HWND hwnd, RECT* rect);
PLATFORM_API BOOL GetClientRect(HWND hwnd, RECT* rect);
PLATFORM_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
PLATFORM_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
PLATFORM_API BOOL BringWindowToTop(HWND hwnd);
PLATFORM_API BOOL ScreenToClient(HWND hwnd, POINT* point);
PLATFORM_API BOOL ClientToScreen(HWND hwnd, POINT* point);
// The result packs the shift applied, x in the low word and y in the high word. From a client area
// whose origin is at screen (100, 50) to the screen, each point gains 100 and 50 and the result is
// 0x00320064.
PLATFORM_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Takes the wanted client rectangle and grows it to the window rectangle. Left and top can become
// negative, so the size to create is right - left by bottom - top.
PLATFORM_API BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
PLATFORM_API BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
PLATFORM_API HWND WindowFromPoint(POINT point);
PLATFORM_API HWND ChildWindowFromPoint(HWND parent, POINT point);
PLATFORM_API HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// --- Show and enable ---
PLATFORM_API BOOL ShowWindow(HWND hwnd, int cmdShow);
// True only when the window and all its ancestors have WS_VISIBLE; a shown child of a hidden
// parent answers FALSE.
PLATFORM_API BOOL IsWindowVisible(HWND hwnd);
// Answers whether the window was disabled before the call, not whether the call succeeded.
PLATFORM_API BOOL EnableWindow(HWND hwnd, BOOL enable);
PLATFORM_API BOOL IsWindowEnabled(HWND hwnd);
PLATFORM_API BOOL IsIconic(HWND hwnd);
PLATFORM_API BOOL IsZoomed(HWND hwnd);

// --- Messages ---
PLATFORM_API LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The window's answer comes back through result; the return value is 0 on timeout or failure.
PLATFORM_API LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags,
                                         UINT timeoutMs, PDWORD_PTR result);
PLATFORM_API BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The message carries a null hwnd, so DispatchMessageW has no window to give it to; the thread's
// own loop or a message hook must handle it.
PLATFORM_API BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API void PostQuitMessage(int exitCode);
// Answers 0 for WM_QUIT but -1 on error, so a loop should test for a result above 0.
PLATFORM_API BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
PLATFORM_API BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
PLATFORM_API BOOL TranslateMessage(const MSG* msg);
PLATFORM_API LRESULT DispatchMessageW(const MSG* msg);
PLATFORM_API BOOL WaitMessage();
PLATFORM_API DWORD GetQueueStatus(UINT flags);
PLATFORM_API BOOL InSendMessage();
PLATFORM_API DWORD InSendMessageEx(LPVOID reserved);
PLATFORM_API BOOL ReplyMessage(LRESULT result);
// Differences between two times should be taken as DWORD, which stays right when the millisecond
// count wraps after about 49.7 days.
PLATFORM_API LONG GetMessageTime();
PLATFORM_API DWORD GetMessagePos();
// New input answers WAIT_OBJECT_0 + count: with 2 handles, 0 and 1 name a handle and 2 means
// messages are waiting.
PLATFORM_API DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs,
                                               DWORD wakeMask, DWORD flags);
PLATFORM_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                             DWORD timeoutMs, DWORD wakeMask);

// --- Hooks ---
PLATFORM_API HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// --- Timers ---
PLATFORM_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
PLATFORM_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Focus, activation, capture ---
PLATFORM_API HWND SetFocus(HWND hwnd);
PLATFORM_API HWND GetFocus();
PLATFORM_API HWND SetActiveWindow(HWND hwnd);
PLATFORM_API HWND GetActiveWindow();
PLATFORM_API HWND GetForegroundWindow();
PLATFORM_API BOOL SetForegroundWindow(HWND hwnd);
PLATFORM_API HWND SetCapture(HWND hwnd);
PLATFORM_API BOOL ReleaseCapture();
PLATFORM_API HWND GetCapture();

// --- Input state ---
PLATFORM_API SHORT GetKeyState(int virtualKey);
// Reads the key as it is now, while GetKeyState follows the messages the thread has taken. A held
// key sets the top bit, making the SHORT negative.
PLATFORM_API SHORT GetAsyncKeyState(int virtualKey);
PLATFORM_API BOOL GetCursorPos(POINT* point);
PLATFORM_API BOOL SetCursorPos(int x, int y);
PLATFORM_API UINT GetDoubleClickTime();
// A leave or hover request is used up once its message is made, so it must be asked for again when
// the mouse returns.
PLATFORM_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

// --- System information ---
PLATFORM_API int GetSystemMetrics(int index);
PLATFORM_API BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
