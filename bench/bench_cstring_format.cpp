// Formats 100,000 doubles with CString::Format ("%.5lf", "%f", "%.2E", "%g") and, in the same run,
// with snprintf into a char buffer, reporting the ratio of the two times (the target is under 3).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/CString.h"

namespace {

constexpr int kValues = 100000;

typedef std::chrono::steady_clock Clock;

// The list is built on the first call and kept. Both timed functions fetch it before they start
// their clock, so building it never counts as formatting time.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    v.reserve(kValues);
    double x = 0.123456789;
    for (int i = 0; i < kValues; ++i) {
      x = x * 1.61803398875 + 0.5;
      // Keeps x at or below 1e7: the first value past the limit, under about 1.62e7, drops to
      // between roughly 1,012 and 1,640 and grows again.
      if (x > 1e7) x /= 9876.5;
      // Even positions hold negatives (the first is about -0.69976 / 7 = -0.09997), so with the
      // formats taken by i % 4, "%.5lf" and "%.2E" get the negative values, "%f" and "%g" the
      // positive.
      v.push_back(i % 2 ? x : -x / 7);
    }
    return v;
  }();
  return values;
}

// Must stay in step with kNarrowFormats, entry by entry, or the two sides would format different
// text.
const char16_t* const kWideFormats[] = {u"%.5lf", u"%f", u"%.2E", u"%g"};
const char* const kNarrowFormats[] = {"%.5lf", "%f", "%.2E", "%g"};

double FormatSeconds() {
  const std::vector<double>& values = Values();
  CString text;
  size_t length = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kValues; ++i) {
    text.Format(kWideFormats[i % 4], values[static_cast<size_t>(i)]);
    length += static_cast<size_t>(text.GetLength());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Using the summed lengths keeps the formatting from being optimised away.
  benchmark::DoNotOptimize(length);
  return seconds;
}

double SnprintfSeconds() {
  const std::vector<double>& values = Values();
  char buffer[512];
  size_t length = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kValues; ++i) {
    length += static_cast<size_t>(std::snprintf(buffer, sizeof(buffer), kNarrowFormats[i % 4],
                                                values[static_cast<size_t>(i)]));
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  benchmark::DoNotOptimize(length);
  return seconds;
}

void BM_CStringFormatDouble(benchmark::State& state) {
  double format = 0, baseline = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    // Both sides run in every iteration, so a change in machine speed affects both totals.
    format += FormatSeconds();
    baseline += SnprintfSeconds();
    ++rounds;
  }
  // Seconds over all values, times 1e6: one round of 0.02 s gives 0.2 us per value.
  state.counters["format_us_per_value"] = rounds ? format / static_cast<double>(rounds * kValues) * 1e6 : 0;
  state.counters["snprintf_us_per_value"] = rounds ? baseline / static_cast<double>(rounds * kValues) * 1e6 : 0;
  state.counters["ratio_to_snprintf"] = baseline > 0 ? format / baseline : 0;
  state.SetItemsProcessed(rounds * kValues);
}

}  // namespace

BENCHMARK(BM_CStringFormatDouble)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
