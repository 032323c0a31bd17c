// The grid kit's bulk work against the plain containers it stands on, measured in the same run:
// - filling 2,000, 6,000 and 20,000 rows x 8 columns (a value and a style per cell, inside LockUpdate) next
//   to filling a std::vector with the same texts, and the growth of the grid's own fill;
// - sorting 2,000, 6,000 and 20,000 of those rows by a text column next to std::stable_sort of the same keys,
//   and the growth of the grid's own sort, read from cold rounds after the warm ones (cold_grid_ms, the bare
//   sort's cold_stable_sort_ms beside it): the user sorts by a click on the header. Warm, the loop measures
//   the cache's size: the key cells of 2,000 rows stay in the last-level cache between rounds and those of
//   20,000 (a block of cells for each row) do not, with the instructions of a row the same at every size.
// Each reports the ratio (grid time / baseline time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "grid/CGXGridCore.h"
#include "BenchClock.h"

namespace {

constexpr ROWCOL kRows = 20000;
constexpr ROWCOL kCols = 8;
// The cold rounds of each size's sort, after its warm ones: two cache sweeps a round.
constexpr int kColdRounds = 11;

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// Deterministic cell texts of `rows` rows, made once per size; column 1 holds names in random order, the
// sort key.
std::map<int64_t, std::vector<CString>> g_texts;
const std::vector<CString>& Texts(ROWCOL rows) {
  return mrvbench::OfSize(g_texts, rows, [](int64_t size) {
    const ROWCOL rowCount = static_cast<ROWCOL>(size);
    std::vector<CString> t;
    t.reserve(rowCount * kCols);
    unsigned seed = 12345;
    for (ROWCOL r = 0; r < rowCount; ++r) {
      for (ROWCOL c = 0; c < kCols; ++c) {
        CString s;
        if (c == 0) {
          seed = seed * 1103515245u + 12345u;
          s.Format(u"Material %c%c%05u", char16_t(u'A' + (seed >> 16) % 26), char16_t(u'a' + (seed >> 8) % 26),
                   (seed >> 4) % 100000);
        } else {
          s.Format(u"%u.%04u", r, c * 7);
        }
        t.push_back(s);
      }
    }
    return t;
  });
}

void FillGrid(CGXGridCore& grid, ROWCOL rows) {
  const auto& texts = Texts(rows);
  const BOOL previous = grid.LockUpdate(TRUE);
  CGXStyle style;
  style.SetHorizontalAlignment(DT_RIGHT).SetInterior(0xF0EEEE).SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
  for (ROWCOL r = 1; r <= rows; ++r) {
    for (ROWCOL c = 1; c <= kCols; ++c) {
      style.SetValue(texts[(r - 1) * kCols + (c - 1)]);
      grid.SetStyleRange(CGXRange(r, c), style);
    }
  }
  grid.LockUpdate(previous);
}

void BM_GridFill(benchmark::State& state) {
  const auto rows = static_cast<ROWCOL>(state.range(0));
  const std::vector<CString>& texts = Texts(rows);  // made before the clock runs
  double gridSeconds = 0, vectorSeconds = 0;
  for (auto _ : state) {
    {
      auto start = Clock::now();
      std::vector<CString> plain;
      plain.reserve(rows * kCols);
      for (const CString& t : texts) plain.push_back(t);
      benchmark::DoNotOptimize(plain.data());
      vectorSeconds += Seconds(start);
    }
    auto start = Clock::now();
    CGXGridCore grid;
    grid.SetColCount(kCols);
    grid.SetRowCount(rows);
    FillGrid(grid, rows);
    benchmark::DoNotOptimize(&grid);
    gridSeconds += Seconds(start);
  }
  state.counters["grid_ms"] = 1000 * gridSeconds / static_cast<double>(state.iterations());
  state.counters["vector_ms"] = 1000 * vectorSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_vector_fill"] = gridSeconds / vectorSeconds;
}

void BM_GridSortByText(benchmark::State& state) {
  const auto rows = static_cast<ROWCOL>(state.range(0));
  CGXGridCore grid;
  grid.SetColCount(kCols);
  grid.SetRowCount(rows);
  FillGrid(grid, rows);
  // Column 8 holds the row's first position, so each round can put the rows back before it sorts.
  for (ROWCOL r = 1; r <= rows; ++r) {
    CString order;
    order.Format(u"%u", r);
    grid.SetValueRange(CGXRange(r, kCols), order);
  }
  // The baseline sorts the bare keys by code units: the limit any text sort works against.
  std::vector<std::u16string> keys;
  const std::vector<CString>& texts = Texts(rows);
  for (ROWCOL r = 0; r < rows; ++r) keys.emplace_back(texts[r * kCols].view());
  CGXSortInfoArray byName(1), byOrder(1);
  byName[0].nRC = 1;
  byName[0].sortType = CGXSortInfo::autoSelect;
  byOrder[0].nRC = kCols;
  double gridSeconds = 0, stdSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::u16string> copy = keys;
    state.ResumeTiming();
    auto start = Clock::now();
    std::stable_sort(copy.begin(), copy.end());
    stdSeconds += Seconds(start);
    benchmark::DoNotOptimize(copy.data());

    start = Clock::now();
    grid.SortRows(CGXRange().SetRows(1, rows), byName);
    gridSeconds += Seconds(start);
    state.PauseTiming();
    grid.SortRows(CGXRange().SetRows(1, rows), byOrder);
    state.ResumeTiming();
  }
  // The sort as the user meets it, after a click on the column's header, and the bare sort beside it: each
  // after the caches were written over.
  std::vector<double> coldGrid, coldStd;
  for (int round = 0; round < mrvbench::Rounds(kColdRounds); ++round) {
    std::vector<std::u16string> copy = keys;
    mrvbench::EmptyCaches();
    auto start = Clock::now();
    std::stable_sort(copy.begin(), copy.end());
    coldStd.push_back(Seconds(start));
    benchmark::DoNotOptimize(copy.data());
    mrvbench::EmptyCaches();
    start = Clock::now();
    grid.SortRows(CGXRange().SetRows(1, rows), byName);
    coldGrid.push_back(Seconds(start));
    grid.SortRows(CGXRange().SetRows(1, rows), byOrder);
  }
  state.counters["grid_ms"] = 1000 * gridSeconds / static_cast<double>(state.iterations());
  state.counters["stable_sort_ms"] = 1000 * stdSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_stable_sort"] = gridSeconds / stdSeconds;
  // The medians of the cold rounds: the sort's growth is judged on these, the bare sort's is beside it.
  state.counters["cold_grid_ms"] = 1000 * mrvbench::Median(coldGrid);
  state.counters["cold_stable_sort_ms"] = 1000 * mrvbench::Median(coldStd);
}

}  // namespace

// The growth lines compare sizes measured seconds apart on a shared machine, where a slow spell nearly
// doubled one size's time: each size runs as five repetitions in turn with the others' (its two seconds
// split among them) and the table reads their median.
BENCHMARK(BM_GridFill)
    ->Apply(mrvbench::GrowthSizes<kRows>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.4))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_GridSortByText)
    ->Apply(mrvbench::GrowthSizes<kRows>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.4))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
