// The message-recording test window.
#include "Recorder.h"

#include <algorithm>

#include "base/Threads.h"

namespace uitest {

namespace {

// Guards the log and the handler map, since windows on several threads report to them.
std::mutex g_lock;
std::vector<Entry> g_log;
std::map<HWND, Handler> g_handlers;
// Kept per thread, so a message sent from another thread starts from the receiver's own depth.
thread_local int t_depth = 0;

}  // namespace

// The initialiser of a local static runs once, even when several threads create their first window
// together.
void Recorder::RegisterClasses() {
  static bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Recorder::Proc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = u"Recorder";
    RegisterClassExW(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = u"RecorderDbl";
    RegisterClassExW(&wc);
    return true;
  }();
  (void)done;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> lk(g_lock);
  g_log.clear();
}

// Returns a copy, so callers can walk it without the lock.
std::vector<Entry> Recorder::Log() {
  std::lock_guard<std::mutex> lk(g_lock);
  return g_log;
}

// A null hwnd matches every window, and an empty list matches every message.
std::vector<UINT> Recorder::Messages(HWND hwnd, std::vector<UINT> only) {
  std::vector<UINT> out;
  for (const Entry& e : Log())
    if ((!hwnd || e.hwnd == hwnd) && (only.empty() || std::find(only.begin(), only.end(), e.msg) != only.end()))
      out.push_back(e.msg);
  return out;
}

std::vector<Entry> Recorder::Entries(HWND hwnd, UINT msg) {
  std::vector<Entry> out;
  for (const Entry& e : Log())
    if (e.hwnd == hwnd && e.msg == msg) out.push_back(e);
  return out;
}

void Recorder::SetHandler(HWND hwnd, Handler handler) {
  std::lock_guard<std::mutex> lk(g_lock);
  g_handlers[hwnd] = std::move(handler);
}

LRESULT Recorder::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The handler is copied under the lock and called after its release: it may send messages that
  // enter Proc again, and the mutex is not recursive.
  Handler handler;
  {
    std::lock_guard<std::mutex> lk(g_lock);
    g_log.push_back(Entry{hwnd, msg, wParam, lParam, t_depth + 1, GetCurrentThreadId()});
    auto it = g_handlers.find(hwnd);
    if (it != g_handlers.end()) handler = it->second;
  }
  ++t_depth;
  // Lowers the depth on both return paths.
  struct Leave {
    ~Leave() { --t_depth; }
  } leave;
  if (handler) {
    // nullopt passes the message on to default handling.
    if (auto r = handler(hwnd, msg, wParam, lParam)) return *r;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND Recorder::Create(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, const char16_t* cls) {
  RegisterClasses();
  return CreateWindowExW(0, cls, u"", style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

}  // namespace uitest
