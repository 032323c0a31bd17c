// How many rounds a benchmark runs and at which sizes. scripts/run measures with the rounds each benchmark
// asks for; the sanitize tests run every case once (MRV_BENCH_SMOKE set), so that a crash or a leak in the
// measured code fails the tests instead of the next main job.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numeric>
#include <vector>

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

// A user's save or keystroke follows other work: before a cold round the caches are written over with twice
// the last level's size. One store a line, each of its own value, so that the loop cannot become a memset:
// glibc's may write a buffer this large past the caches, leaving the measured code's memory in them.
inline void EmptyCaches() {
  static constexpr size_t kSweepBytes = size_t(64) << 20;
  static std::vector<uint64_t> sweep(kSweepBytes / sizeof(uint64_t));
  static uint64_t pass = 0;
  ++pass;
  for (size_t i = 0; i < sweep.size(); i += 64 / sizeof(uint64_t)) sweep[i] = i ^ pass;
  benchmark::DoNotOptimize(sweep.data());
  benchmark::ClobberMemory();
}

// The median of `values`, the upper one of an even count; 0 without values.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// For ->Apply(): the sizes of a growth line, three spanning 10x up to `Largest`; in a smoke run the smallest
// alone, as Size() gives it (the three would be one path run three times, at 100 each).
template <int64_t Largest, class Benchmark>
void GrowthSizes(Benchmark* benchmark) {
  if (SmokeRun()) {
    benchmark->Arg(Size(Largest / 10));
    return;
  }
  benchmark->Arg(Largest / 10)->Arg(Largest * 3 / 10)->Arg(Largest);
}

// The fixture of one size, made on first use and kept for the run in `made`.
template <class Fixture, class Make>
const Fixture& OfSize(std::map<int64_t, Fixture>& made, int64_t size, Make&& make) {
  auto it = made.find(size);
  if (it == made.end()) it = made.emplace(size, make(size)).first;
  return it->second;
}

// Each side's seconds, round by round.
struct RoundsInTurn {
  std::vector<double> measured, floor;
  double MeasuredTotal() const { return std::accumulate(measured.begin(), measured.end(), 0.0); }
  double FloorTotal() const { return std::accumulate(floor.begin(), floor.end(), 0.0); }
  // Mean against mean, as the rounds were taken; 0 without floor time.
  double Ratio() const {
    const double total = FloorTotal();
    return total > 0 ? MeasuredTotal() / total : 0;
  }
  double MeasuredMeanMs() const { return MeanMs(MeasuredTotal(), measured.size()); }
  double FloorMeanMs() const { return MeanMs(FloorTotal(), floor.size()); }
  static double MeanMs(double total, size_t rounds) { return rounds ? total / static_cast<double>(rounds) * 1e3 : 0; }
};

// The benchmark's rounds of `measured` with a round of `floor` beside each, the floor going first every other
// round, so that both sides meet the same machine; the floor's rounds are left out of the benchmark's own
// time. Each answers its own seconds (a side may leave a check of its result out of them).
template <class Measured, class Floor>
RoundsInTurn TimeInTurn(benchmark::State& state, Measured&& measured, Floor&& floor) {
  RoundsInTurn rounds;
  const auto floorRound = [&] {
    state.PauseTiming();
    rounds.floor.push_back(floor());
    state.ResumeTiming();
  };
  for (auto _ : state) {
    const bool floorFirst = rounds.measured.size() % 2 == 1;
    if (floorFirst) floorRound();
    rounds.measured.push_back(measured());
    if (!floorFirst) floorRound();
  }
  return rounds;
}

// The median of each round of `over` against the round of `under` beside it, which a round another process
// interrupted (the machine is shared) does not move; 0 without rounds.
inline double MedianRatio(const std::vector<double>& over, const std::vector<double>& under) {
  std::vector<double> pairs;
  for (size_t i = 0; i < over.size() && i < under.size(); ++i) pairs.push_back(over[i] / under[i]);
  if (pairs.empty()) return 0;
  std::nth_element(pairs.begin(), pairs.begin() + pairs.size() / 2, pairs.end());
  return pairs[pairs.size() / 2];
}

// A benchmark program's main that runs its benchmarks' repetitions in random order among each other, so that
// a busy machine's slow spell of a few hundred milliseconds falls on some runs of every size instead of on
// every run of one; the table reads the median of a benchmark's repetitions. An order given on the command
// line comes after this one and wins.
inline int MainInRandomOrder(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace mrvbench
