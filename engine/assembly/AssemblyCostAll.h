// What one assembly's costing of all its components shares between the user-interface thread, which costs
// the parts one after another, and the progress thread, whose dialog handlers may only set flags: the part
// being costed (so that a cancel or the skip link stops it at once), and the work those handlers hand back
// to the user-interface thread. Marking a part's instances and collecting the component lists change the
// assembly's data while it is being costed, so they never run on the progress thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "ui/WinUserTypes.h"

namespace Weldment {

class ModelInterface;

class AssemblyCostAll {
 public:
  AssemblyCostAll() = default;
  // On the thread that bound it: its window goes, and with it the work not run yet.
  ~AssemblyCostAll();
  AssemblyCostAll(const AssemblyCostAll&) = delete;
  AssemblyCostAll& operator=(const AssemblyCostAll&) = delete;

  // User-interface thread: posted work runs on the calling thread from now on (the first call decides).
  void BindToCurrentThread();
  // Any thread: queues the work and wakes the bound thread, whose message loop runs it; false, dropping
  // the work, when no thread is bound.
  bool Post(std::function<void()> work);
  // Bound thread: runs the queued work in order, including work queued meanwhile.
  void RunPosted();
  size_t PendingCount() const;

  // User-interface thread. A handler that has the part in hand finishes with it before this returns.
  void SetPartBeingCosted(ModelInterface* part);
  // Any thread: runs `act` with the part being costed, unless there is none.
  void WithPartBeingCosted(const std::function<void(ModelInterface&)>& act);

  // User-interface thread: a run posts its finish to the progress thread, whose handler posts the finish
  // work back. A run that starts before that work arrived does it first, and the late copy is dropped, so
  // it never lands in the middle of the next run.
  void FinishPosted() { ++m_finishesPosted; }
  // True when the finish of the last posted run is still owed; counts it as done.
  bool TakeOwedFinish();

 private:
  static LRESULT CALLBACK iWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  mutable std::mutex m_queueLock;
  std::deque<std::function<void()>> m_pending;
  HWND m_window = nullptr;
  std::mutex m_partLock;
  ModelInterface* m_partBeingCosted = nullptr;
  uint64_t m_finishesPosted = 0;
  uint64_t m_finishesDone = 0;
};

}  // namespace Weldment
