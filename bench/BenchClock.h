// The elapsed-time helper the benchmarks time their phases with (one definition: benchmarks compiled in one
// batch share it).
#pragma once

#include <chrono>

namespace mrv::bench {
inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace mrv::bench
