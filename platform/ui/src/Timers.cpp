// Window and thread timers. A timer never queues more than one WM_TIMER: the message is made when the
// queue is read and the timer is due, and the next due time skips the periods that passed meanwhile.
#include <algorithm>

#include "UiState.h"
#include "base/LastError.h"

using namespace mrv::ui;

namespace {

// Keeps window and thread timers in one list in UiState, guarded by its lock. SetTimer adds or
// restarts an entry, TakeDueTimerLocked turns a due one into a WM_TIMER message, and
// MillisecondsToNextTimerLocked tells how long a thread may wait. Functions ending in Locked need
// the caller to hold that lock.
constexpr UINT kMinimumElapse = 10;  // USER_TIMER_MINIMUM
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

bool TimerMatches(const Timer& t, HWND filter, UINT min, UINT max) {
  // A filter of -1 selects timers without a window; a null filter accepts both kinds.
  if (filter == reinterpret_cast<HWND>(-1)) {
    if (t.hwnd) return false;
  } else if (filter && t.hwnd != filter) {
    return false;
  }
  return (min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max);
}

}  // namespace

namespace mrv::ui {

void KillTimersOfWindowLocked(HWND hwnd) {
  std::erase_if(State().timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool TakeDueTimerLocked(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out) {
  UiState& s = State();
  const uint64_t now = ClockNow();
  Timer* best = nullptr;
  // The longest overdue match wins, so a fast timer cannot starve a slower one; on a tie the
  // earlier list entry does.
  for (Timer& t : s.timers)
    if (t.threadId == q.threadId && t.due <= now && TimerMatches(t, filter, min, max) && (!best || t.due < best->due))
      best = &t;
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), s.cursor};
  // A peek without removal leaves the timer due, so it is found again.
  if (remove) {
    best->due += best->elapse;
    // Keeps to the original rhythm: due 100, period 30, now 175 gives 130, then adds 2 periods for
    // 190.
    if (best->due <= now) best->due += ((now - best->due) / best->elapse + 1) * best->elapse;
  }
  return true;
}

DWORD MillisecondsToNextTimerLocked(DWORD threadId) {
  const uint64_t now = ClockNow();
  uint64_t next = UINT64_MAX;
  for (const Timer& t : State().timers)
    if (t.threadId == threadId) next = std::min(next, t.due);
  if (next == UINT64_MAX) return INFINITE;
  // Capped below INFINITE, which means that the thread has no timers.
  return next <= now ? 0 : static_cast<DWORD>(std::min<uint64_t>(next - now, INFINITE - 1));
}

}  // namespace mrv::ui

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  ThreadQueue& q = CurrentQueue();
  UiState& s = State();
  elapseMs = std::clamp(elapseMs, kMinimumElapse, kMaximumElapse);
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (hwnd) {
      Window* w = FindWindowOrFailLocked(hwnd);
      if (!w) return 0;
      if (w->threadId != q.threadId) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
      }
    }
    const uint64_t due = ClockNow() + elapseMs;
    for (Timer& t : s.timers) {
      // A thread timer with id 0 never matches, so such a call makes a new timer.
      if (t.hwnd == hwnd && t.id == id && t.threadId == q.threadId && (hwnd || id)) {
        t.elapse = elapseMs;
        t.proc = proc;
        t.due = due;
        return hwnd ? (id ? id : 1) : id;
      }
    }
    // Thread timers get a generated id; the one passed in is ignored unless it matched above.
    if (!hwnd) id = s.nextThreadTimerId++;
    s.timers.push_back(Timer{hwnd, id, elapseMs, proc, q.threadId, due});
  }
  q.wake.notify_all();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lk(State().lock);
  auto& timers = State().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) {
    // A window's timer is found from whichever thread calls, a thread timer only from its own.
    return t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == q.threadId);
  });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
