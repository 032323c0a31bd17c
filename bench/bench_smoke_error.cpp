// A case that stops itself with an error beside one that runs: the smoke test of this program is expected to
// fail (see smoke_error.cmake), which shows a benchmark's own error reaches the tests.
#include <benchmark/benchmark.h>

namespace {
void BM_SmokeRuns(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_SmokeRuns);

void BM_SmokeReportsError(benchmark::State& state) {
  state.SkipWithError("the result differs from the floor's");
  for (auto _ : state) {
  }
}
BENCHMARK(BM_SmokeReportsError);
}  // namespace

BENCHMARK_MAIN();
