// How many rounds a benchmark runs. scripts/run measures with the rounds each benchmark asks for; the
// sanitize tests run every case once (MRV_BENCH_SMOKE set), so that a crash or a leak in the measured
// code fails the tests instead of the next main job.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace mrvbench {

inline bool SmokeRun() {
  static const bool smoke = std::getenv("MRV_BENCH_SMOKE") != nullptr;
  return smoke;
}

// For ->Iterations(): one round in a smoke run.
inline int64_t Rounds(int64_t rounds) { return SmokeRun() ? 1 : rounds; }

// For ->Arg() of a size: a small one in a smoke run, where only the code path matters.
inline int64_t Size(int64_t size) { return SmokeRun() && size > 100 ? 100 : size; }

// For ->MinTime(): as short as one round takes in a smoke run.
inline double Seconds(double seconds) { return SmokeRun() ? 1e-9 : seconds; }

// The best of `rounds` timed runs of `work`, in seconds.
template <class F>
double BestSeconds(int rounds, F&& work) {
  double best = 0.0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (round == 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace mrvbench
