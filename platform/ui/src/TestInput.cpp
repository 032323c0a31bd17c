// Simulated mouse and keyboard input. Mouse events are routed as Windows routes them: to the capture
// window, else to the window the point hits (hidden and disabled children skipped, HTTRANSPARENT passed
// through); a press first sends WM_MOUSEACTIVATE (activating the top-level window unless refused) and
// WM_SETCURSOR. Focus is not moved by a click: as on Windows, activation gives the top-level window the
// focus and controls take it themselves on WM_LBUTTONDOWN. Keys go to the foreground thread's focus.
#include "ui/TestInput.h"

#include <cstdlib>

#include "KeyboardLayout.h"
#include "UiState.h"
#include "ui/TestClock.h"

namespace mrv::ui {

namespace {

// Turns simulated mouse and keyboard actions into queued messages. The public calls go through
// MouseEvent or KeyEvent, which update the shared key state in UiState, pick a target window and
// pass a message to QueueInput; Pump then dispatches what waits in the calling thread's queue.
// Activation and cursor messages are sent directly, before the mouse message is queued. The state
// lock is released before messages are sent, since their handlers may need it.
TestInput::PumpStep& Step() {
  static TestInput::PumpStep* step = new TestInput::PumpStep();
  return *step;
}

UINT DownMessage(TestInput::Button b) {
  return b == TestInput::Left ? WM_LBUTTONDOWN : b == TestInput::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}

// The caller holds the state lock. Bit 0x80 of an asyncKeys entry means the key is down.
WPARAM MouseKeyFlagsLocked() {
  const BYTE* k = State().asyncKeys;
  WPARAM f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// A null window means the calling thread's own queue. If the window is gone or its queue is no
// longer alive, the input is dropped silently.
void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT pt) {
  UiState& s = State();
  std::shared_ptr<ThreadQueue> self = CurrentQueuePtr();  // made before the lock is taken
  {
    std::lock_guard<std::mutex> lk(s.lock);
    std::shared_ptr<ThreadQueue> q = self;
    if (hwnd) {
      Window* w = FindWindowLocked(hwnd);
      if (!w) return;
      q = QueueOfLocked(w->threadId);
    }
    if (!q || !q->alive) return;
    q->input.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(ClockNow()), pt});
    q->wake.notify_all();
  }
  NotifyKernelWaiters();
}

bool SameThread(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == CurrentQueue().threadId; }

}  // namespace

// kind: WM_MOUSEMOVE, a button-down or button-up message, or WM_MOUSEWHEEL.
void MouseEvent(POINT screen, UINT kind, int wheelDelta) {
  UiState& s = State();
  HWND capture;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // Cursor and button state change before routing, so handlers run by the sends below already
    // see them, and they stay changed even if no message is queued.
    s.cursor = screen;
    switch (kind) {
      case WM_LBUTTONDOWN: s.asyncKeys[VK_LBUTTON] |= 0x80; break;
      case WM_RBUTTONDOWN: s.asyncKeys[VK_RBUTTON] |= 0x80; break;
      case WM_MBUTTONDOWN: s.asyncKeys[VK_MBUTTON] |= 0x80; break;
      case WM_LBUTTONUP: s.asyncKeys[VK_LBUTTON] &= 0x7F; break;
      case WM_RBUTTONUP: s.asyncKeys[VK_RBUTTON] &= 0x7F; break;
      case WM_MBUTTONUP: s.asyncKeys[VK_MBUTTON] &= 0x7F; break;
      default: break;
    }
    // A capture window that no longer exists counts as no capture.
    capture = FindWindowLocked(s.capture) ? s.capture : nullptr;
  }
  // Stays HTCLIENT under capture, because no hit test is made then.
  int hit = HTCLIENT;
  HWND hwnd = capture;
  if (kind == WM_MOUSEWHEEL) {
    // The wheel goes to the focus window (the classic Windows rule); its default handling climbs to the parent.
    HWND focus = GetFocus();
    hwnd = focus ? focus : HitWindow(screen, &hit);
    if (!hwnd) return;
    WPARAM flags;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      flags = MouseKeyFlagsLocked();
    }
    // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88. The
    // position stays in screen coordinates, unlike that of the client mouse messages.
    QueueInput(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(static_cast<short>(wheelDelta))),
               MAKELPARAM(screen.x, screen.y), screen);
    return;
  }
  if (!hwnd) hwnd = HitWindow(screen, &hit);
  // Comes before the null test, so leaving a window for empty space is passed on too.
  CheckMouseLeave(hwnd, hit);
  if (!hwnd || hit == HTERROR || hit == HTNOWHERE) return;
  const bool down = kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN;
  // Under capture, or for a window of another thread, WM_MOUSEACTIVATE and WM_SETCURSOR are
  // skipped and just the queued message is delivered.
  if (!capture && SameThread(hwnd)) {
    if (down) {
      HWND top = GetAncestor(hwnd, GA_ROOT);
      LRESULT ma = SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, kind));
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && top != GetActiveWindow()) ActivateWindow(top, WA_CLICKACTIVE);
      // The two "eat" answers end the press here: no WM_SETCURSOR and no button message follow,
      // though the button still counts as down.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      // The activation handlers may have destroyed the window.
      if (!IsWindow(hwnd)) return;
    }
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, kind));
  }
  UINT msg = kind;
  if (down) {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowLocked(hwnd);
    const DWORD now = static_cast<DWORD>(ClockNow());
    // Outside the client area double clicks need no CS_DBLCLKS; inside it the class must ask for
    // them.
    const bool dblClass = w && (hit != HTCLIENT || (w->cls->style & CS_DBLCLKS));
    // The metrics give the full size of the area, so half is allowed to each side: a width of 4
    // accepts a second press up to 2 pixels left or right.
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The unsigned subtraction survives a wrap of the 32-bit time: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (dblClass && s.lastClickWindow == hwnd && s.lastClickMessage == kind &&
        now - s.lastClickTime <= GetDoubleClickTime() && std::abs(screen.x - s.lastClickPoint.x) <= cx &&
        std::abs(screen.y - s.lastClickPoint.y) <= cy) {
      msg = kind + 2;  // WM_xBUTTONDBLCLK
      // Forgetting the click makes a third quick press an ordinary one that can start a new pair.
      s.lastClickWindow = nullptr;
    } else {
      s.lastClickWindow = hwnd;
      s.lastClickMessage = kind;
      s.lastClickTime = now;
      s.lastClickPoint = screen;
    }
  }
  // Read only now because the handlers above may have changed the key state. A press includes its
  // own button in the flags, a release does not.
  WPARAM flags;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    flags = MouseKeyFlagsLocked();
  }
  // With capture the point may lie outside the window, so client coordinates can be negative.
  if (hit == HTCLIENT || capture) {
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    QueueInput(hwnd, msg, flags, MAKELPARAM(client.x, client.y), screen);
  } else {
    // Client and non-client messages run in the same order, so shifting the base converts them:
    // 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN. The hit code replaces the key flags.
    QueueInput(hwnd, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y),
               screen);
  }
}

namespace {

// The focus window of the foreground thread, else its active window (which then gets WM_SYSKEY*).
HWND KeyTarget(bool* toFocus) {
  UiState& s = State();
  std::shared_ptr<ThreadQueue> self = CurrentQueuePtr();
  std::lock_guard<std::mutex> lk(s.lock);
  std::shared_ptr<ThreadQueue> q;
  if (Window* fg = FindWindowLocked(s.foreground)) q = QueueOfLocked(fg->threadId);
  if (!q) q = self;
  *toFocus = q->focus != nullptr;
  // May be null when the thread has neither window; QueueInput then uses the calling thread's
  // queue.
  return q->focus ? q->focus : q->active;
}

}  // namespace

void KeyEvent(UINT vk, bool down, char16_t packet) {
  UiState& s = State();
  bool wasDown, alt, ctrl;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // Read before the update, since a press of a key already down must be marked as a repeat.
    wasDown = (s.asyncKeys[vk & 0xFF] & 0x80) != 0;
    if (down)
      s.asyncKeys[vk & 0xFF] |= 0x80;
    else
      s.asyncKeys[vk & 0xFF] &= 0x7F;
    alt = (s.asyncKeys[VK_MENU] & 0x80) != 0;
    ctrl = (s.asyncKeys[VK_CONTROL] & 0x80) != 0;
  }
  bool toFocus = false;
  HWND target = KeyTarget(&toFocus);
  // Alt's own release has already cleared the alt flag, hence the separate VK_MENU test. Ctrl with
  // Alt gives ordinary key messages, except for F10 or when there is no focus window.
  const bool sys = ((alt || vk == VK_MENU) && !ctrl) || vk == VK_F10 || !toFocus;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Bit 29 marks Alt, bit 30 a key that was down before, bit 31 a release. Without Alt, a first
  // press gives 1, a repeat 0x40000001 and a release 0xC0000001.
  uint64_t lp = 1;
  if (alt) lp |= 1u << 29;
  if (down ? wasDown : true) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  // The character of a VK_PACKET key sits above the usual 32 bits, so this relies on a 64-bit
  // LPARAM.
  lp |= static_cast<uint64_t>(packet) << 32;
  POINT cursor;
  GetCursorPos(&cursor);
  QueueInput(target, msg, vk, static_cast<LPARAM>(lp), cursor);
}

namespace {

void PumpIfOwn() { TestInput::Pump(); }

}  // namespace

void TestInput::MouseMoveAt(POINT screen) {
  MouseEvent(screen, WM_MOUSEMOVE);
  PumpIfOwn();
}

void TestInput::ButtonDownAt(POINT screen, Button button) {
  MouseEvent(screen, DownMessage(button));
  PumpIfOwn();
}

void TestInput::ButtonUpAt(POINT screen, Button button) {
  // Each button's up message is its down message plus 1.
  MouseEvent(screen, DownMessage(button) + 1);
  PumpIfOwn();
}

void TestInput::ClickAt(POINT screen, Button button) {
  MouseEvent(screen, DownMessage(button));
  // The press must be handled before the release is routed, because its handler may take the
  // capture and so change where the release goes.
  PumpIfOwn();
  MouseEvent(screen, DownMessage(button) + 1);
  PumpIfOwn();
}

void TestInput::DoubleClickAt(POINT screen) {
  ClickAt(screen, Left);
  {
    // The user's two presses are close together however long the first one's handling took (a loaded
    // machine, a sanitized build): the second press is stamped as if it came right after.
    UiState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.lastClickWindow) s.lastClickTime = static_cast<DWORD>(ClockNow());
  }
  ClickAt(screen, Left);
}

void TestInput::DragAt(POINT from, POINT to, Button button) {
  MouseEvent(from, DownMessage(button));
  PumpIfOwn();
  // The drag passes through the midpoint, so the window handles two moves: from (10,10) to (50,30)
  // it first sees (30,20).
  MouseEvent(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, WM_MOUSEMOVE);
  PumpIfOwn();
  MouseEvent(to, WM_MOUSEMOVE);
  PumpIfOwn();
  MouseEvent(to, DownMessage(button) + 1);
  PumpIfOwn();
}

void TestInput::WheelAt(POINT screen, int delta) {
  MouseEvent(screen, WM_MOUSEWHEEL, delta);
  PumpIfOwn();
}

POINT TestInput::ScreenPoint(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // A client rectangle starts at 0,0, so halving right and bottom gives its centre.
  return ScreenPoint(hwnd, POINT{rc.right / 2, rc.bottom / 2});
}

POINT TestInput::ScreenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

void TestInput::Click(HWND hwnd) { ClickAt(ScreenPoint(hwnd)); }

void TestInput::Click(HWND hwnd, POINT client, Button button) { ClickAt(ScreenPoint(hwnd, client), button); }

void TestInput::RightClick(HWND hwnd) { ClickAt(ScreenPoint(hwnd), Right); }

void TestInput::DoubleClick(HWND hwnd) { DoubleClickAt(ScreenPoint(hwnd)); }

void TestInput::DoubleClick(HWND hwnd, POINT client) { DoubleClickAt(ScreenPoint(hwnd, client)); }

void TestInput::KeyDown(UINT virtualKey) {
  KeyEvent(virtualKey, true);
  PumpIfOwn();
}

void TestInput::KeyUp(UINT virtualKey) {
  KeyEvent(virtualKey, false);
  PumpIfOwn();
}

void TestInput::Key(UINT virtualKey) {
  KeyEvent(virtualKey, true);
  // Both events are queued before pumping, so the asynchronous state already shows the key up when
  // its press is dispatched. KeyWith and TypeText work the same way.
  KeyEvent(virtualKey, false);
  PumpIfOwn();
}

void TestInput::KeyWith(UINT modifierKey, UINT virtualKey) {
  KeyEvent(modifierKey, true);
  KeyEvent(virtualKey, true);
  KeyEvent(virtualKey, false);
  KeyEvent(modifierKey, false);
  PumpIfOwn();
}

void TestInput::TypeText(std::u16string_view text) {
  for (char16_t ch : text) {
    UINT vk;
    bool shift;
    if (KeyForCharacter(ch, &vk, &shift)) {
      if (shift) KeyEvent(VK_SHIFT, true);
      KeyEvent(vk, true);
      KeyEvent(vk, false);
      if (shift) KeyEvent(VK_SHIFT, false);
    } else {
      // A character without a key in the layout is sent as VK_PACKET, carrying the character
      // itself.
      KeyEvent(VK_PACKET, true, ch);
      KeyEvent(VK_PACKET, false, ch);
    }
  }
  PumpIfOwn();
}

void TestInput::Pump() {
  MSG msg;
  // Bounded, so a window that never validates its paint cannot hang a test.
  for (int i = 0; i < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the program's own loop
      return;
    }
    if (Step()) {
      // An installed step replaces both translation and dispatch, so it must do these itself if
      // windows are to get the message.
      Step()(msg);
    } else {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void TestInput::SetPumpStep(PumpStep step) { Step() = std::move(step); }

// Clears key states and the remembered click, but not capture, focus, cursor position or messages
// already queued. Of the per-queue key states, just the calling thread's is cleared.
void TestInput::Reset() {
  UiState& s = State();
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(s.lock);
  std::fill(std::begin(s.asyncKeys), std::end(s.asyncKeys), 0);
  std::fill(std::begin(q.keyState), std::end(q.keyState), 0);
  s.lastClickWindow = nullptr;
}

}  // namespace mrv::ui
