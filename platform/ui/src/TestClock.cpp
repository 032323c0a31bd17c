// The message clock: real milliseconds for programs, a manual clock for tests.
#include "ui/TestClock.h"

#include <atomic>
#include <chrono>

#include "UiState.h"

namespace mrv::ui {

namespace {

// Supplies ClockNow, which reads either a steady clock or a manually advanced counter. Changing
// the mode or advancing the counter wakes all waiting queues, so that waits measured against the
// old time are looked at again.
std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualNow{0};

uint64_t RealNow() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void WakeAllQueues() {
  UiState& s = State();
  {
    std::lock_guard<std::mutex> lk(s.lock);
    for (auto& [id, q] : s.queues) q->wake.notify_all();
  }
  NotifyKernelWaiters();
}

}  // namespace

uint64_t ClockNow() { return g_manual ? g_manualNow.load() : RealNow(); }

void TestClock::SetManual(bool manual, DWORD startMs) {
  // Stored before the mode flag, so a thread that sees manual mode on also sees the new start
  // time.
  g_manualNow = startMs;
  g_manual = manual;
  WakeAllQueues();
}

bool TestClock::IsManual() { return g_manual; }

void TestClock::Advance(DWORD ms) {
  g_manualNow += ms;
  WakeAllQueues();
}

DWORD TestClock::Now() { return static_cast<DWORD>(ClockNow()); }

}  // namespace mrv::ui
