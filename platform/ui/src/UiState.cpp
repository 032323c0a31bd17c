// The process-wide tables of the window system and the per-thread queues, made on first use and
// retired when their thread ends.
#include "UiState.h"

#include "base/LastError.h"
#include "base/Threads.h"

namespace mrv::ui {

UiState& State() {
  static UiState* state = new UiState();
  return *state;
}

namespace {

// Ends a thread's queue with the thread: waiting senders get 0, its timers and hooks go.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    UiState& s = State();
    {
      std::lock_guard<std::mutex> lk(s.lock);
      queue->alive = false;
      for (auto& sm : queue->sent) {
        sm->done = true;
        if (sm->sender) sm->sender->wake.notify_all();
      }
      queue->sent.clear();
      queue->posted.clear();
      queue->input.clear();
      s.queues.erase(queue->threadId);
      std::erase_if(s.timers, [&](const Timer& t) { return t.threadId == queue->threadId; });
      for (auto& h : s.hooks) {
        if (!h.removed && h.threadId == queue->threadId) {
          h.removed = true;
          s.hookCount[h.type + 1]--;
        }
      }
    }
    NotifyKernelWaiters();
  }
};

thread_local QueueHolder t_queue;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueuePtr() {
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = GetCurrentThreadId();
    UiState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    s.queues[q->threadId] = q;
    t_queue.queue = q;
  }
  return t_queue.queue;
}

ThreadQueue& CurrentQueue() {
  if (!t_queue.queue) CurrentQueuePtr();
  return *t_queue.queue;
}

Window* FindWindowLocked(HWND hwnd) {
  const auto& slots = State().windowSlots;
  // Below the base the subtraction wraps to an index past the end.
  const uintptr_t offset = reinterpret_cast<uintptr_t>(hwnd) - kHandleBase;
  if (offset % 4 != 0 || offset / 4 >= slots.size()) return nullptr;
  return slots[offset / 4];
}

Window* FindWindowOrFailLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD threadId) {
  auto& queues = State().queues;
  auto it = queues.find(threadId);
  return it == queues.end() ? nullptr : it->second;
}

HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

void WakeQueueLocked(ThreadQueue& queue) { queue.wake.notify_all(); }

}  // namespace mrv::ui
