// What the costing tree's row benchmarks share: the bare control's side reads its rows' texts back before it
// goes, and both benchmarks report their rounds taken in turn in one form.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "BenchRounds.h"

#include "ui/ctl/CTreeCtrl.h"

namespace mrvbench {

inline void ReadTextsAndDestroy(CTreeCtrl& bare, const std::vector<HTREEITEM>& items) {
  size_t length = 0;
  for (HTREEITEM item : items) length += static_cast<size_t>(bare.GetItemText(item).GetLength());
  benchmark::DoNotOptimize(length);
  bare.DestroyWindow();
}

// Each side's mean, the mean against the mean, and the median of each tree round against the floor's beside it.
inline void ReportTreeRounds(benchmark::State& state, const RoundsInTurn& timed) {
  state.counters["tree_ms"] = timed.MeasuredMeanMs();
  state.counters["bare_ms"] = timed.FloorMeanMs();
  state.counters["mean_ratio_to_bare_tree"] = timed.Ratio();
  state.counters["ratio_to_bare_tree"] = MedianRatio(timed.measured, timed.floor);
}

}  // namespace mrvbench
