// Automatic nesting of blanks on a 3.0 x 1.5 sheet, for footprints giving about 10, 1,000 and 10,000
// parts a sheet and a few awkward aspect ratios. Counters: the parts placed as a ratio to the area bound,
// the recursion count, and the layout's time as a ratio to the floor of a two-kind layout
// (ratio_to_two_way_split): the body's values read as the layout reads them (sheet, margins, blank, lot),
// the sheet's free length split best into footprints laid lengthwise and turned (SheetMetalBestSplit, the
// least a mixed layout works out), the better split's parts counted across the sheet, and the sheets for
// the lot stored in the body's result. The layout goes further: it recurses into the room each block leaves
// (up to 6 rooms, each split both ways) and keeps its blocks. The closed-form count of a plain grid in both
// orientations is printed beside it (times_plain_grid, 2.7 ns: about one clock read, no floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <utility>

#include "BenchRounds.h"
#include "FakeBridge.h"
#include "FakeSheetMetalBody.h"
#include "SheetMetalNesting.h"
#include "SurfaceAreaData.h"
#include "WeldmentPrj.h"

namespace {

typedef std::chrono::steady_clock NestingClock;

class BenchNestingBody : public sheetmetaltest::FakeSheetMetalBody {
 public:
  Weldment::SurfaceAreaData blank{this};
  Weldment::SheetMetalNestingResult result;
  Weldment::mvcSurfaceAreaDataInterface* GetSurfaceAreaData() override { return &blank; }
  int32_t GetSheetStock(double& x, double& y) override {
    x = 3.0;
    y = 1.5;
    return 2;
  }
  int32_t GetNestingOrientation() override { return 2; }
  void SetNestingResult(const Weldment::SheetMetalNestingResult& r) override { result = r; }
  Weldment::SheetMetalNestingResult GetNestingResult() override { return result; }
};

int64_t PlainGrid(double along, double across, double length, double width) {
  const int64_t lengthwise = static_cast<int64_t>(along / length) * static_cast<int64_t>(across / width);
  const int64_t turned = static_cast<int64_t>(along / width) * static_cast<int64_t>(across / length);
  return std::max(lengthwise, turned);
}

// The floor: a two-kind layout of the body's blank on its sheet, stored in the body's result.
int64_t TwoWaySplit(BenchNestingBody& body) {
  double sizeX = 0.0, sizeY = 0.0, marginX = 0.0, marginY = 0.0;
  body.GetSheetStock(sizeX, sizeY);
  body.GetSheetMargins(marginX, marginY);
  const double across = std::min(sizeX, sizeY) - marginX, along = std::max(sizeX, sizeY) - marginY;
  const mvuVec3d& e = body.GetSurfaceAreaData()->GetBlankExtents();
  double extents[3] = {e.X(), e.Y(), e.Z()};
  std::sort(std::begin(extents), std::end(extents));
  const double length = extents[2], width = extents[1];
  int64_t best = 0;
  for (const auto& [c, d] : {std::pair{length, width}, std::pair{width, length}}) {
    const auto [first, second] = Weldment::SheetMetalBestSplit(along, across, c, d);
    best = std::max(best, static_cast<int64_t>(first) * Weldment::SheetMetalFitCount(across, d) +
                              static_cast<int64_t>(second) * Weldment::SheetMetalFitCount(across, c));
  }
  Weldment::SheetMetalNestingResult result = body.GetNestingResult();
  const int64_t lot = std::max(body.GetLotSize(), 0);
  result.partsPerSheet = static_cast<int32_t>(best);
  result.sheetsPerLot = best > 0 ? static_cast<int32_t>((lot + best - 1) / best) : -1;
  body.SetNestingResult(result);
  return best;
}

void BM_SheetMetalNesting(benchmark::State& state) {
  const double length = static_cast<double>(state.range(0)) / 10000.0;
  const double width = static_cast<double>(state.range(1)) / 10000.0;
  FakeBridge bridge;
  Weldment::WeldmentPrj project(&bridge, nullptr);
  BenchNestingBody body;
  body.lotSize = 1000;
  body.blank.SetBlankExtents(mvuVec3d(length, width, 0.002));
  double bestRun = 1e30, bestGrid = 1e30, bestSplit = 1e30;
  int32_t parts = 0, limit = 0;
  int64_t recursions = 0, grid = 0, split = 0;
  for (auto _ : state) {
    const auto start = NestingClock::now();
    Weldment::SheetMetalNesting nesting(&body);
    nesting.Layout(0.0);
    bestRun = std::min(bestRun, std::chrono::duration<double>(NestingClock::now() - start).count());
    parts = nesting.TotalParts();
    limit = nesting.PartLimit();
    recursions = nesting.Recursions();
    const auto gridStart = NestingClock::now();
    for (int i = 0; i < 1000; ++i) {
      grid = PlainGrid(3.0 + i * 1e-12, 1.5, length, width);
      benchmark::DoNotOptimize(grid);
    }
    bestGrid = std::min(bestGrid, std::chrono::duration<double>(NestingClock::now() - gridStart).count() / 1000);
    const auto splitStart = NestingClock::now();
    for (int i = 0; i < 100; ++i) {
      split = TwoWaySplit(body);
      benchmark::DoNotOptimize(split);
    }
    bestSplit = std::min(bestSplit, std::chrono::duration<double>(NestingClock::now() - splitStart).count() / 100);
  }
  state.counters["parts"] = parts;
  state.counters["plain_grid_parts"] = static_cast<double>(grid);
  state.counters["ratio_to_area_bound"] = limit > 0 ? static_cast<double>(parts) / limit : 0;
  state.counters["recursions"] = static_cast<double>(recursions);
  state.counters["times_plain_grid"] = bestGrid > 0 ? bestRun / bestGrid : 0;
  state.counters["two_way_split_parts"] = static_cast<double>(split);
  state.counters["ratio_to_two_way_split"] = bestSplit > 0 ? bestRun / bestSplit : 0;
}

// Footprints in tenths of a millimetre: about 10, 1,000 and 10,000 parts, then awkward ratios.
BENCHMARK(BM_SheetMetalNesting)
    ->Args({7000, 6000})
    ->Args({700, 600})
    ->Args({210, 200})
    ->Args({3100, 700})
    ->Args({9900, 4100})
    ->Args({1300, 1100})
    ->Iterations(mrvbench::Rounds(20));

}  // namespace

BENCHMARK_MAIN();
