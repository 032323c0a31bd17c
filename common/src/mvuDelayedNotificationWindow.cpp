// The hidden window that carries directory change records to the thread that set up the first watch.
#include "mvuDelayedNotificationWindow.h"

#include <atomic>
#include <mutex>

#include "base/Module.h"
#include "mvuDelayedDirectoryChangeHandler.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace {

// Shares one hidden window among all instances and passes each record posted to it to
// DeliverNotification. Delivery happens on the thread that created the window, so that thread must
// keep dispatching messages. The instance count decides when the window is destroyed, and g_lock
// covers its creation, lookup and removal.
std::mutex g_lock;  // guards the shared window across constructing threads
HWND g_hWnd = nullptr;
bool g_classRegistered = false;
std::atomic<int> g_instances{0};

LRESULT CALLBACK iDelayedWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == mvuDelayedNotifier::kNotificationMessage) {
    mvuDelayedDirectoryChangeHandler::DeliverNotification(reinterpret_cast<mvuDirChangeNotification*>(lParam));
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

mvuDelayedNotificationWindow::mvuDelayedNotificationWindow() {
  std::lock_guard<std::mutex> lock(g_lock);
  ++g_instances;
  // A window dies with its creating thread, leaving a stale handle; the next instance then makes a
  // new one on its own thread.
  if (g_hWnd && ::IsWindow(g_hWnd)) return;
  if (!g_classRegistered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = iDelayedWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"Delayed_Message_Sender";
    // Stays set after the window is gone, since the class remains registered; a failed
    // registration is tried again by the next instance.
    g_classRegistered = ::RegisterClassW(&wc) != 0;
  }
  g_hWnd = ::CreateWindowExW(0, u"Delayed_Message_Sender", u"DelayedWnd", 0, 0, 0, 0, 0, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

mvuDelayedNotificationWindow::~mvuDelayedNotificationWindow() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (--g_instances == 0 && g_hWnd) {
    ::DestroyWindow(g_hWnd);
    g_hWnd = nullptr;
  }
}

// Takes ownership either way: delivery frees a posted record, and a failed post deletes it here.
bool mvuDelayedNotificationWindow::PostNotification(mvuDirChangeNotification* notification) {
  HWND hwnd = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    hwnd = g_hWnd;
  }
  if (hwnd && ::PostMessageW(hwnd, kNotificationMessage, 0, reinterpret_cast<LPARAM>(notification))) return true;
  delete notification;
  return false;
}

HWND mvuDelayedNotificationWindow::SharedWindow() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_hWnd;
}
