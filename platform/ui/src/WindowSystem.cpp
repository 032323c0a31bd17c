// The virtual screen, DPI, system metrics and the paint hook: fixed values a headless run answers with,
// those of a 96-DPI desktop at 1920 x 1080 unless a test changes them.
#include "ui/WindowSystem.h"

#include <atomic>
#include <map>

#include "UiState.h"

using namespace mrv::ui;

namespace {

// One record for the whole process, reached through Config(). Every member except dpi is guarded
// by ConfigLock(), and a handler is copied out under that lock before it is called.
struct Settings {
  int screenWidth = 1920;
  int screenHeight = 1080;
  // The full width, and 40 pixels less than the screen height: the same strip SetScreenSize leaves
  // free.
  RECT workArea{0, 0, 1920, 1040};
  // Read on every row height and font a paint computes: no lock for it.
  std::atomic<int> dpi{96};
  // Values set by SetSystemMetric, keyed by the SM_ index.
  std::map<int, int> overrides;
  WindowSystem::PaintHandler paint;
  WindowSystem::SurfaceHandler surfaceChanged;
  std::function<void()> clipboardOpening, clipboardChanged;
};

// Allocated on first use and never freed, so it can still be read while other statics are
// destroyed at exit.
Settings& Config() {
  static Settings* settings = new Settings();
  return *settings;
}

// Gives the value before DPI scaling, which GetSystemMetrics applies. The caller holds
// ConfigLock(), so the work area is read straight from the settings: calling WorkArea() here would
// lock the same non-recursive mutex twice.
int BuiltInMetric(int index) {
  const Settings& c = Config();
  const int frame = 4 + 4;  // SM_CXSIZEFRAME + SM_CXPADDEDBORDER
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN: return c.screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return c.screenHeight;
    // With the defaults 1040 - 0 - 23 = 1017: the work area less one caption.
    case SM_CYFULLSCREEN: return c.workArea.bottom - c.workArea.top - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return 3;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
    case SM_CXPADDEDBORDER: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 22;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 19;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    // A maximized window hangs its frame over each edge of the work area: with the defaults 1920 +
    // 16 = 1936 wide and 1040 + 16 = 1056 high.
    case SM_CXMAXIMIZED: return c.workArea.right - c.workArea.left + 2 * frame;
    case SM_CYMAXIMIZED: return c.workArea.bottom - c.workArea.top + 2 * frame;
    case SM_CXMAXTRACK: return c.screenWidth + 2 * frame + 12;
    case SM_CYMAXTRACK: return c.screenHeight + 2 * frame + 12;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CMONITORS: return 1;
    // An unknown index answers 0 and sets no error.
    default: return 0;
  }
}

std::atomic<DWORD> g_sendLimit{0};

std::mutex& ConfigLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

// The metrics that follow the DPI, as a per-monitor-aware program gets them on Windows: bars, buttons,
// icons and check marks grow with the text. Frame and border lines stay as thin as at 96 DPI, and screen
// sizes and counts are what they are.
bool FollowsDpi(int index) {
  switch (index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
    case SM_CYCAPTION: case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: case SM_CYMENU:
    case SM_CXMIN: case SM_CXMINTRACK: case SM_CYMIN: case SM_CYMINTRACK: case SM_CXSIZE: case SM_CYSIZE:
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: case SM_CXICONSPACING:
    case SM_CYICONSPACING: case SM_CXSMICON: case SM_CYSMICON: case SM_CYSMCAPTION: case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: case SM_CXMENUCHECK: case SM_CYMENUCHECK: return true;
    default: return false;
  }
}

}  // namespace

// An override is returned exactly as set, even for a metric that follows the DPI. Other values
// come from the built-in table, scaled if FollowsDpi says so: at 144 DPI a menu bar is 20 * 144 /
// 96 = 30, while a border stays 1.
int GetSystemMetrics(int index) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  auto it = Config().overrides.find(index);
  if (it != Config().overrides.end()) return it->second;
  const int value = BuiltInMetric(index);
  return FollowsDpi(index) ? ::MulDiv(value, Config().dpi.load(std::memory_order_relaxed), 96) : value;
}

// The work area is the one query answered; any other action returns FALSE and leaves the caller's
// buffer untouched. No lock is taken here because WorkArea() takes it.
BOOL SystemParametersInfoW(UINT action, UINT, LPVOID pvParam, UINT) {
  if (action == SPI_GETWORKAREA && pvParam) {
    *static_cast<RECT*>(pvParam) = WindowSystem::WorkArea();
    return TRUE;
  }
  return FALSE;
}

namespace mrv::ui {

// Hands out a copy made under the lock, so the caller can run the handler with the lock released
// and the handler may ask for metrics itself.
WindowSystem::PaintHandler CurrentPaintHandler() {
  std::lock_guard<std::mutex> lk(ConfigLock());
  return Config().paint;
}

WindowSystem::SurfaceHandler CurrentSurfaceHandler() {
  std::lock_guard<std::mutex> lk(ConfigLock());
  return Config().surfaceChanged;
}

void WindowSystem::SetSurfaceChangedHandler(SurfaceHandler handler) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().surfaceChanged = std::move(handler);
}

// Replaces both handlers under one lock. An empty function switches that notification off.
void WindowSystem::SetClipboardHandlers(std::function<void()> opening, std::function<void()> changed) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().clipboardOpening = std::move(opening);
  Config().clipboardChanged = std::move(changed);
}

// The handler is copied under the lock and run after it is released. It may therefore call back
// into this class, even to replace itself, without deadlocking, and the copy stays alive until it
// returns.
void WindowSystem::ClipboardOpening() {
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lk(ConfigLock());
    handler = Config().clipboardOpening;
  }
  if (handler) handler();
}

void WindowSystem::ClipboardChanged() {
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lk(ConfigLock());
    handler = Config().clipboardChanged;
  }
  if (handler) handler();
}

// Also resets the work area, so a special one must be set after this call, not before. A height of
// 720 gives a work area 680 high; at 40 or less nothing is taken off, which keeps the area from
// becoming empty or negative.
void WindowSystem::SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().screenWidth = width;
  Config().screenHeight = height;
  Config().workArea = RECT{0, 0, width, height > 40 ? height - 40 : height};
}

void WindowSystem::SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().workArea = area;
}

RECT WindowSystem::WorkArea() {
  std::lock_guard<std::mutex> lk(ConfigLock());
  return Config().workArea;
}

// Relaxed order is enough because no other data is published through this number.
int WindowSystem::Dpi() { return Config().dpi.load(std::memory_order_relaxed); }

// Zero or a negative value falls back to 96, so scaled metrics cannot collapse to zero or turn
// negative.
void WindowSystem::SetDpi(int dpi) { Config().dpi.store(dpi > 0 ? dpi : 96, std::memory_order_relaxed); }

void WindowSystem::SetSystemMetric(int index, int value) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().overrides[index] = value;
}

// Drops the overrides alone; screen size, work area and DPI keep what a test gave them.
void WindowSystem::ResetSystemMetrics() {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().overrides.clear();
}

// Kept in its own atomic outside Settings, so neither setting nor reading it needs ConfigLock().
void WindowSystem::SetCrossThreadSendLimit(DWORD ms) { g_sendLimit = ms; }

DWORD CrossThreadSendLimit() { return g_sendLimit; }

void WindowSystem::SetPaintHandler(PaintHandler handler) {
  std::lock_guard<std::mutex> lk(ConfigLock());
  Config().paint = std::move(handler);
}

// Keeps the window's flag and the set of waiting windows in step under the state lock, which is a
// different lock from ConfigLock(). An unknown window or an unchanged flag returns early, so
// repeated requests wake nobody.
void WindowSystem::SetPaintPending(HWND hwnd, bool pending) {
  UiState& s = State();
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->paintPending == pending) return;
    w->paintPending = pending;
    if (pending)
      s.paintPending.insert(hwnd);
    else
      s.paintPending.erase(hwnd);
    q = QueueOfLocked(w->threadId);
    // Only new work wakes the owning thread; clearing the flag gives it nothing to do.
    if (q && pending) q->wake.notify_all();
  }
  // Called after the state lock is released, and again only when there is something new to paint.
  if (pending) NotifyKernelWaiters();
}

bool WindowSystem::IsPaintPending(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(hwnd);
  return w && w->paintPending;
}

}  // namespace mrv::ui
