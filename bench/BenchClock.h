// The timing helpers the benchmarks time their phases with (one definition each: benchmarks compiled in one
// batch share them).
#pragma once

#include <chrono>
#include <ctime>

namespace mrv::bench {
inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time the process has used so far: unlike Seconds, it leaves out what other programs on the
// machine take.
inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}  // namespace mrv::bench
