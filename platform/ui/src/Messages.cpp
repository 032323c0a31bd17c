// Sending, posting and retrieving messages with Win32's rules: a send to a window of the calling thread
// calls its procedure at once; a send to another thread's window waits in that thread's queue until the
// thread reads messages, and the sender handles messages sent to it meanwhile. Retrieval order is: sent
// messages (handled in place), posted, input, WM_QUIT, WM_PAINT, WM_TIMER.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "KeyboardLayout.h"
#include "UiState.h"
#include "base/LastError.h"
#include "ui/TestClock.h"
#include "ui/WindowSystem.h"

using namespace mrv::ui;

namespace {

bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter) {
    return false;
  }
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

// Handles the first message another thread sent to this one; the lock is held on entry and on return.
void HandleOneSent(std::unique_lock<std::mutex>& lk, ThreadQueue& q) {
  auto sm = q.sent.front();
  q.sent.pop_front();
  q.receiving.push_back(sm);
  WNDPROC proc = nullptr;
  bool live = false;
  if (Window* w = FindWindowLocked(sm->hwnd); w && w->threadId == q.threadId) {
    proc = w->proc;
    live = true;
  }
  lk.unlock();
  LRESULT result = live ? CallWindowWithHooks(sm->hwnd, proc, sm->message, sm->wParam, sm->lParam, false) : 0;
  lk.lock();
  std::erase(q.receiving, sm);
  if (!sm->done) {
    sm->result = result;
    sm->done = true;
    if (sm->sender) sm->sender->wake.notify_all();
  }
}

void HandleSentMessages(std::unique_lock<std::mutex>& lk, ThreadQueue& q) {
  while (!q.sent.empty()) HandleOneSent(lk, q);
}

void UpdateKeyStateLocked(ThreadQueue& q, const MSG& m) {
  auto press = [&](int vk, bool down) {
    if (down) {
      if (!(q.keyState[vk] & 0x80)) q.keyState[vk] ^= 0x01;  // toggles on each press
      q.keyState[vk] |= 0x80;
    } else {
      q.keyState[vk] &= static_cast<BYTE>(~0x80);
    }
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(static_cast<int>(m.wParam & 0xFF), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: press(static_cast<int>(m.wParam & 0xFF), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: press(VK_MBUTTON, false); break;
    default: break;
  }
}

bool PaintFilterAllows(HWND filter, UINT min, UINT max, HWND hwnd) {
  MSG m{hwnd, WM_PAINT, 0, 0, 0, {}};
  return Matches(m, filter, min, max);
}

// Finds the next message for the thread (handling sent ones on the way); lock held on entry and return.
bool RetrieveLocked(std::unique_lock<std::mutex>& lk, ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max,
                    UINT flags) {
  UiState& s = State();
  HandleSentMessages(lk, q);
  const bool remove = (flags & PM_REMOVE) != 0;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (Matches(*it, filter, min, max)) {
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  }
  for (auto it = q.input.begin(); it != q.input.end(); ++it) {
    // A key goes to the focus of the moment it is taken, as on Windows: keys typed ahead of a Tab or of a
    // dialog that opens follow the focus there.
    if (it->message >= WM_KEYFIRST && it->message <= WM_KEYLAST && q.focus && FindWindowLocked(q.focus))
      it->hwnd = q.focus;
    if (Matches(*it, filter, min, max)) {
      *out = *it;
      if (remove) {
        UpdateKeyStateLocked(q, *it);
        q.input.erase(it);
      }
      return true;
    }
  }
  if (q.quitPending) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(ClockNow()), s.cursor};
    if (remove) q.quitPending = false;
    return true;
  }
  for (HWND h : s.paintPending) {
    Window* w = FindWindowLocked(h);
    if (w && w->threadId == q.threadId && PaintFilterAllows(filter, min, max, h)) {
      *out = MSG{h, WM_PAINT, 0, 0, static_cast<DWORD>(ClockNow()), s.cursor};
      return true;  // stays pending until the window is painted
    }
  }
  return TakeDueTimerLocked(q, filter, min, max, remove, out);
}

void AfterRetrieve(ThreadQueue& q, MSG* msg, UINT flags) {
  if (State().hookCount[WH_GETMESSAGE + 1] > 0)
    CallHookChain(WH_GETMESSAGE, HC_ACTION, flags & PM_REMOVE, reinterpret_cast<LPARAM>(msg));
  std::lock_guard<std::mutex> lk(State().lock);
  q.lastMessageTime = msg->time;
  q.lastMessagePos = msg->pt;
}

bool HasAnythingLocked(ThreadQueue& q, UINT mask) {
  UiState& s = State();
  if ((mask & QS_SENDMESSAGE) && !q.sent.empty()) return true;
  if ((mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && (!q.posted.empty() || q.quitPending)) return true;
  if (mask & QS_INPUT) {
    for (const MSG& m : q.input) {
      bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
      if (key ? (mask & QS_KEY) : (mask & QS_MOUSE)) return true;
    }
  }
  if (mask & QS_PAINT)
    for (HWND h : s.paintPending)
      if (Window* w = FindWindowLocked(h); w && w->threadId == q.threadId) return true;
  if ((mask & QS_TIMER) && MillisecondsToNextTimerLocked(q.threadId) == 0) return true;
  return false;
}

// Waits on the queue's condition for at most the time to the next timer (real-time clock) or `limitMs`.
void WaitOnQueue(std::unique_lock<std::mutex>& lk, ThreadQueue& q, DWORD limitMs) {
  DWORD ms = MillisecondsToNextTimerLocked(q.threadId);
  if (TestClock::IsManual()) ms = INFINITE;
  if (limitMs < ms) ms = limitMs;
  if (ms == INFINITE)
    q.wake.wait(lk);
  else
    q.wake.wait_for(lk, std::chrono::milliseconds(ms));
}

std::shared_ptr<SentMessage> QueueSend(const std::shared_ptr<ThreadQueue>& self, ThreadQueue& target, HWND hwnd,
                                       UINT msg, WPARAM wParam, LPARAM lParam, bool notifyOnly) {
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->message = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->notifyOnly = notifyOnly;
  if (!notifyOnly) sm->sender = self;
  target.sent.push_back(sm);
  target.wake.notify_all();
  return sm;
}

// Waits for the answer to a cross-thread send, handling messages sent to this thread meanwhile.
bool AwaitReply(std::unique_lock<std::mutex>& lk, ThreadQueue& self, SentMessage& sm, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!sm.done) {
    if (!self.sent.empty()) {
      HandleOneSent(lk, self);
      continue;
    }
    if (timeoutMs == INFINITE) {
      self.wake.wait(lk);
    } else if (self.wake.wait_until(lk, deadline) == std::cv_status::timeout && !sm.done && self.sent.empty()) {
      return false;
    }
  }
  return true;
}

enum class SendKind { Same, Other, Invalid };

SendKind Resolve(HWND hwnd, ThreadQueue& self, WNDPROC* proc, std::shared_ptr<ThreadQueue>* target) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) return SendKind::Invalid;
  if (w->threadId == self.threadId) {
    *proc = w->proc;
    return SendKind::Same;
  }
  *target = QueueOfLocked(w->threadId);
  return *target && (*target)->alive ? SendKind::Other : SendKind::Invalid;
}

// The procedures of the windows this thread last sent to, with the window generation they were read at:
// while the generation stays the same none of those windows has gone or been subclassed, so a send to
// them needs neither the UI lock nor the window table.
struct SameThreadProcs {
  static constexpr size_t kSlots = 8;
  struct Slot {
    HWND hwnd = nullptr;
    WNDPROC proc = nullptr;
    uint64_t generation = 0;
  } slots[kSlots];

  static size_t SlotOf(HWND hwnd) { return (reinterpret_cast<uintptr_t>(hwnd) >> 2) % kSlots; }

  UiState* state = nullptr;  // set with the first slot
};

// Initial-exec: the layer is loaded with the program, and the general model put a __tls_get_addr call into
// every send.
[[gnu::tls_model("initial-exec")]] thread_local SameThreadProcs t_sameThreadProcs;

// Resolves a send under the UI lock, which stays held only when the window belongs to another thread.
// A send to no window sets ERROR_INVALID_WINDOW_HANDLE.
SendKind Route(std::unique_lock<std::mutex>& lk, HWND hwnd, ThreadQueue& self, WNDPROC* proc,
               std::shared_ptr<ThreadQueue>* target) {
  lk.lock();
  const SendKind kind = Resolve(hwnd, self, proc, target);
  if (kind == SendKind::Other) return kind;
  lk.unlock();
  if (kind == SendKind::Invalid) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return kind;
}

// Hands a send to another thread's queue and lets go of the UI lock.
std::shared_ptr<SentMessage> SendAcross(std::unique_lock<std::mutex>& lk, const std::shared_ptr<ThreadQueue>& self,
                                        ThreadQueue& target, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        bool notifyOnly) {
  auto sm = QueueSend(self, target, hwnd, msg, wParam, lParam, notifyOnly);
  lk.unlock();
  mrv::NotifyKernelWaiters();
  return sm;
}

}  // namespace

namespace mrv::ui {

LRESULT CallWindowWithHooks(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam, bool fromSameThread) {
  UiState& s = State();
  if (s.hookCount[WH_CALLWNDPROC + 1] > 0) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    CallHookChain(WH_CALLWNDPROC, HC_ACTION, fromSameThread, reinterpret_cast<LPARAM>(&cwp));
  }
  LRESULT result = proc ? proc(hwnd, msg, wParam, lParam) : 0;
  if (s.hookCount[WH_CALLWNDPROCRET + 1] > 0) {
    CWPRETSTRUCT ret{result, lParam, wParam, msg, hwnd};
    CallHookChain(WH_CALLWNDPROCRET, HC_ACTION, fromSameThread, reinterpret_cast<LPARAM>(&ret));
  }
  return result;
}

}  // namespace mrv::ui

namespace {

// Every send but the same-thread one to a remembered window without hooks.
[[gnu::noinline]] LRESULT SendMessageRouted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SameThreadProcs& procs = t_sameThreadProcs;
  SameThreadProcs::Slot& slot = procs.slots[SameThreadProcs::SlotOf(hwnd)];
  if (hwnd && slot.hwnd == hwnd &&
      slot.generation == procs.state->windowsGeneration.load(std::memory_order_acquire))
    return CallWindowWithHooks(hwnd, slot.proc, msg, wParam, lParam, true);
  UiState& s = State();
  ThreadQueue& self = CurrentQueue();
  WNDPROC proc = nullptr;
  std::shared_ptr<ThreadQueue> target;
  std::unique_lock<std::mutex> lk(s.lock, std::defer_lock);
  uint64_t generation = 0;
  lk.lock();
  const SendKind kind = Resolve(hwnd, self, &proc, &target);
  if (kind != SendKind::Other) {
    // Read under the lock, which every change of the generation holds.
    generation = s.windowsGeneration.load(std::memory_order_relaxed);
    lk.unlock();
  }
  switch (kind) {
    case SendKind::Invalid:
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    case SendKind::Same:
      slot = {hwnd, proc, generation};
      procs.state = &s;
      return CallWindowWithHooks(hwnd, proc, msg, wParam, lParam, true);
    case SendKind::Other: break;
  }
  // The queue exists already (CurrentQueue above), so this takes no lock.
  auto sm = SendAcross(lk, CurrentQueuePtr(), *target, hwnd, msg, wParam, lParam, false);
  lk.lock();
  const DWORD limit = CrossThreadSendLimit();
  if (!AwaitReply(lk, self, *sm, limit ? limit : INFINITE)) {
    std::fprintf(stderr,
                 "SendMessageW: window %p did not answer message 0x%04X within %u ms; its thread is not reading "
                 "messages (this send would hang on Windows)\n",
                 static_cast<void*>(hwnd), msg, limit);
    std::abort();
  }
  return sm->result;
}

}  // namespace

// The remembered same-thread case stays apart from the routing, so that it needs no stack frame of its own
// and ends in a jump to the procedure.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const SameThreadProcs& procs = t_sameThreadProcs;
  const SameThreadProcs::Slot& slot = procs.slots[SameThreadProcs::SlotOf(hwnd)];
  if (hwnd && slot.hwnd == hwnd && slot.proc &&
      slot.generation == procs.state->windowsGeneration.load(std::memory_order_acquire) &&
      procs.state->hookCount[WH_CALLWNDPROC + 1].load(std::memory_order_relaxed) == 0 &&
      procs.state->hookCount[WH_CALLWNDPROCRET + 1].load(std::memory_order_relaxed) == 0)
    return slot.proc(hwnd, msg, wParam, lParam);
  return SendMessageRouted(hwnd, msg, wParam, lParam);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            PDWORD_PTR result) {
  std::shared_ptr<ThreadQueue> selfPtr = CurrentQueuePtr();
  ThreadQueue& self = *selfPtr;
  WNDPROC proc = nullptr;
  std::shared_ptr<ThreadQueue> target;
  std::unique_lock<std::mutex> lk(State().lock, std::defer_lock);
  switch (Route(lk, hwnd, self, &proc, &target)) {
    case SendKind::Invalid: return 0;
    case SendKind::Same: {
      LRESULT r = CallWindowWithHooks(hwnd, proc, msg, wParam, lParam, true);
      if (result) *result = static_cast<DWORD_PTR>(r);
      return 1;
    }
    case SendKind::Other: break;
  }
  auto sm = SendAcross(lk, selfPtr, *target, hwnd, msg, wParam, lParam, false);
  lk.lock();
  if (!AwaitReply(lk, self, *sm, timeoutMs)) {
    // The receiver still handles the message later; its answer is dropped.
    sm->sender.reset();
    lk.unlock();
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(sm->result);
  return 1;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> selfPtr = CurrentQueuePtr();
  ThreadQueue& self = *selfPtr;
  WNDPROC proc = nullptr;
  std::shared_ptr<ThreadQueue> target;
  std::unique_lock<std::mutex> lk(State().lock, std::defer_lock);
  switch (Route(lk, hwnd, self, &proc, &target)) {
    case SendKind::Invalid: return FALSE;
    case SendKind::Same:
      CallWindowWithHooks(hwnd, proc, msg, wParam, lParam, true);
      return TRUE;
    case SendKind::Other: break;
  }
  SendAcross(lk, selfPtr, *target, hwnd, msg, wParam, lParam, true);
  return TRUE;
}

namespace {

BOOL PostTo(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  q.posted.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(ClockNow()), State().cursor});
  q.wake.notify_all();
  return TRUE;
}

}  // namespace

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) {
    ThreadQueue& q = CurrentQueue();
    {
      std::lock_guard<std::mutex> lk(State().lock);
      PostTo(q, nullptr, msg, wParam, lParam);
    }
    mrv::NotifyKernelWaiters();
    return TRUE;
  }
  {
    std::lock_guard<std::mutex> lk(State().lock);
    Window* w = FindWindowLocked(hwnd);
    auto q = w ? QueueOfLocked(w->threadId) : nullptr;
    if (!w || !q || !q->alive) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    PostTo(*q, hwnd, msg, wParam, lParam);
  }
  mrv::NotifyKernelWaiters();
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lk(State().lock);
    auto q = QueueOfLocked(threadId);
    if (!q || !q->alive) {
      // A thread gets a queue only once it reads or posts messages (PeekMessage creates it).
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    PostTo(*q, nullptr, msg, wParam, lParam);
  }
  mrv::NotifyKernelWaiters();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  q.quitPending = true;
  q.quitCode = exitCode;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  ThreadQueue& q = CurrentQueue();
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::unique_lock<std::mutex> lk(State().lock);
    if (!RetrieveLocked(lk, q, msg, hwnd, filterMin, filterMax, removeFlags)) return FALSE;
  }
  AfterRetrieve(q, msg, removeFlags);
  return TRUE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  ThreadQueue& q = CurrentQueue();
  if (!msg || (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd))) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  {
    std::unique_lock<std::mutex> lk(State().lock);
    while (!RetrieveLocked(lk, q, msg, hwnd, filterMin, filterMax, PM_REMOVE)) WaitOnQueue(lk, q, INFINITE);
  }
  AfterRetrieve(q, msg, PM_REMOVE);
  return msg->message != WM_QUIT;
}

BOOL WaitMessage() {
  ThreadQueue& q = CurrentQueue();
  std::unique_lock<std::mutex> lk(State().lock);
  for (;;) {
    HandleSentMessages(lk, q);
    if (HasAnythingLocked(q, QS_ALLINPUT)) return TRUE;
    WaitOnQueue(lk, q, INFINITE);
  }
}

DWORD GetQueueStatus(UINT flags) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  DWORD present = 0;
  for (UINT bit : {QS_KEY, QS_MOUSEMOVE, QS_MOUSEBUTTON, QS_POSTMESSAGE, QS_TIMER, QS_PAINT, QS_SENDMESSAGE,
                   QS_ALLPOSTMESSAGE}) {
    if ((flags & bit) && HasAnythingLocked(q, bit == QS_MOUSEMOVE || bit == QS_MOUSEBUTTON ? QS_MOUSE : bit))
      present |= bit;
  }
  return MAKELONG(present, present);
}

BOOL InSendMessage() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  return !q.receiving.empty();
}

DWORD InSendMessageEx(LPVOID) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  if (q.receiving.empty()) return ISMEX_NOSEND;
  const auto& sm = q.receiving.back();
  return (sm->notifyOnly ? ISMEX_NOTIFY : ISMEX_SEND) | (sm->done ? ISMEX_REPLIED : 0);
}

BOOL ReplyMessage(LRESULT result) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  if (q.receiving.empty() || q.receiving.back()->done) return FALSE;
  auto& sm = q.receiving.back();
  sm->result = result;
  sm->done = true;
  if (sm->sender) sm->sender->wake.notify_all();
  return TRUE;
}

LONG GetMessageTime() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  return static_cast<LONG>(q.lastMessageTime);
}

DWORD GetMessagePos() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  return static_cast<DWORD>(MAKELONG(q.lastMessagePos.x, q.lastMessagePos.y));
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      BYTE keys[256];
      {
        ThreadQueue& q = CurrentQueue();
        std::lock_guard<std::mutex> lk(State().lock);
        std::copy(std::begin(q.keyState), std::end(q.keyState), keys);
      }
      char16_t ch = CharacterForKey(static_cast<UINT>(msg->wParam), msg->lParam, keys);
      if (ch) {
        // Posted, so the character comes before the key-up still waiting in the input queue.
        PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch,
                     msg->lParam & 0xFFFFFFFF);
      }
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
  }
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  ThreadQueue& q = CurrentQueue();
  UiState& s = State();
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure a live timer of this thread was set with is called: a posted WM_TIMER cannot make
    // the dispatcher jump to an arbitrary address.
    TIMERPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      for (const Timer& t : s.timers)
        if (t.threadId == q.threadId && t.hwnd == msg->hwnd && t.id == msg->wParam &&
            reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          proc = t.proc;
    }
    if (proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(ClockNow()));
      return 0;
    }
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowLocked(msg->hwnd);
    if (!w || w->threadId != q.threadId) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  LRESULT r = proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
  // A window procedure that leaves the paint pending would otherwise get WM_PAINT forever.
  if (msg->message == WM_PAINT) mrv::ui::WindowSystem::SetPaintPending(msg->hwnd, false);
  return r;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask,
                                  DWORD flags) {
  ThreadQueue& q = CurrentQueue();
  UiState& s = State();
  const bool waitAll = (flags & MWMO_WAITALL) != 0;
  const auto start = std::chrono::steady_clock::now();
  auto remaining = [&]() -> DWORD {
    if (timeoutMs == INFINITE) return INFINITE;
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return spent.count() >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent.count());
  };
  for (;;) {
    {
      std::unique_lock<std::mutex> lk(s.lock);
      if (!q.sent.empty()) {
        HandleSentMessages(lk, q);
        if (wakeMask & QS_SENDMESSAGE) return WAIT_OBJECT_0 + count;
      }
      if (HasAnythingLocked(q, wakeMask)) return WAIT_OBJECT_0 + count;
      if (count == 0) {
        DWORD left = remaining();
        if (left == 0) return WAIT_TIMEOUT;
        WaitOnQueue(lk, q, left);
        continue;
      }
    }
    DWORD limit = remaining();
    {
      std::lock_guard<std::mutex> lk(s.lock);
      DWORD next = TestClock::IsManual() ? INFINITE : MillisecondsToNextTimerLocked(q.threadId);
      if ((wakeMask & QS_TIMER) && next < limit) limit = next;
    }
    DWORD r = mrv::WaitForKernelObjects(count, handles, waitAll, limit, [&]() {
      std::lock_guard<std::mutex> lk(s.lock);
      return !q.sent.empty() || HasAnythingLocked(q, wakeMask);
    });
    if (r == WAIT_OBJECT_0 + count) continue;  // handled above on the next turn
    if (r == WAIT_TIMEOUT && remaining() != 0) continue;
    return r;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, timeoutMs, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
