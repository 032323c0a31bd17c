// The kernel object behind a thread handle: signalled once the thread has ended. Threads not started
// through CreateThread (the main thread, library threads) get one on first use, ended when they exit.
#pragma once

#include <memory>

#include "base/Handle.h"

namespace mrv {

class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(DWORD id) : m_id(id) {}
  bool IsSignalled() const override { return m_finished; }

  // All fields below are guarded by KernelLock().
  const DWORD m_id;
  bool m_finished = false;
  bool m_started = false;
  DWORD m_exitCode = 0;
  DWORD m_suspendCount = 0;
  int m_priority = 0;
};

// The calling thread's object (never null).
std::shared_ptr<ThreadObject> CurrentThreadObject();

}  // namespace mrv
