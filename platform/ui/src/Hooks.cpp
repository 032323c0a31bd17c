// Message hooks, per thread or for every thread, run newest first. CallNextHookEx follows the chain from
// the hook being run on the calling thread (the handle argument is only a fallback, as modern Windows
// ignores it), so a hook that does not call it ends the chain.
#include <vector>

#include "UiState.h"
#include "base/LastError.h"
#include "base/Threads.h"

using namespace mrv::ui;

namespace {

// Index in State().hooks of the hook running on this thread, innermost last.
thread_local std::vector<size_t> t_running;

bool Applies(const Hook& h, int type, DWORD threadId) {
  return !h.removed && h.type == type && (h.threadId == 0 || h.threadId == threadId);
}

// Calls the newest applicable hook older than `before` (all when before is hooks.size()).
LRESULT CallFrom(size_t before, int type, int code, WPARAM wParam, LPARAM lParam) {
  UiState& s = State();
  const DWORD self = GetCurrentThreadId();
  HOOKPROC proc = nullptr;
  size_t index = 0;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    for (size_t i = std::min(before, s.hooks.size()); i-- > 0;) {
      if (Applies(s.hooks[i], type, self)) {
        proc = s.hooks[i].proc;
        index = i;
        break;
      }
    }
  }
  if (!proc) return 0;
  t_running.push_back(index);
  struct Pop {
    ~Pop() { t_running.pop_back(); }
  } pop;
  return proc(code, wParam, lParam);
}

}  // namespace

namespace mrv::ui {

LRESULT CallHookChain(int type, int code, WPARAM wParam, LPARAM lParam) {
  return CallFrom(SIZE_MAX, type, code, wParam, lParam);
}

}  // namespace mrv::ui

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC && idHook != WH_CALLWNDPROCRET && idHook != WH_CBT) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  s.nextHandle += 4;
  HHOOK handle = reinterpret_cast<HHOOK>(s.nextHandle);
  s.hooks.push_back(Hook{handle, idHook, proc, threadId});
  s.hookCount[idHook + 1]++;
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  for (Hook& h : s.hooks) {
    if (h.handle == hook && !h.removed) {
      h.removed = true;
      s.hookCount[h.type + 1]--;
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  UiState& s = State();
  size_t position = SIZE_MAX;
  int type = 0;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (!t_running.empty()) {
      position = t_running.back();
    } else {
      for (size_t i = 0; i < s.hooks.size(); ++i)
        if (s.hooks[i].handle == hook) position = i;
    }
    if (position == SIZE_MAX) return 0;
    type = s.hooks[position].type;
  }
  return CallFrom(position, type, code, wParam, lParam);
}
