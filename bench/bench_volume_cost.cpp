// A cost per volume typed once for 100, 300 or 1,000 selected removal volumes: what the cost-per-volume
// dialog's OK does through the volume menu (each of the three finishes stored in every remembered volume,
// each volume switched to costing per volume) and the one recalculation of the body after it, next to that
// recalculation alone: goal ratio_to_recalculate 2 or less (storing adds at most as much as the recalculation
// takes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "MultiVolumeMenuManager.h"
#include "RowNeutralEngine.h"
#include "SheetMetalNeutralEngine.h"
#include "VolumeFeature.h"
#include "VolumeRows.h"
#include "mvcEventMenu.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// Millimetre options: roughing, semi-finishing and finishing by the tool type the body picks.
class VolumeOptions : public rowtest::NeutralCostingOptions {
 public:
  int GetUnitSystem() const override { return 1; }
  int GetDefaultFinishingOperation() const override { return 3; }
  double GetCostPerVolume(int kind) const override { return 0.001 * kind; }
};

// A body whose recalculation prices its volumes again.
class VolumeBody : public rowtest::NeutralMachiningBody {
 public:
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return &options; }
  void Recalculate(bool) override {
    for (Weldment::VolumeFeature* volume : volumes) volume->Recalculate();
  }
  VolumeOptions options;
  std::vector<Weldment::VolumeFeature*> volumes;
};

void BM_CostPerVolumeOfSelectedVolumes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  VolumeBody body;
  std::vector<std::unique_ptr<Weldment::VolumeFeature>> volumes;
  std::vector<std::unique_ptr<Weldment::Machining::VolumeFeatureItem>> rows;
  Weldment::Machining::MultiVolumeMenuManager::Selection selection;
  for (int i = 0; i < count; ++i) {
    volumes.push_back(std::make_unique<Weldment::VolumeFeature>(&body, nullptr));
    volumes.back()->SetRemovalVolume(1e-6 * (1 + i % 50));
    body.volumes.push_back(volumes.back().get());
    rows.push_back(std::make_unique<Weldment::Machining::VolumeFeatureItem>(nullptr, nullptr, volumes.back().get(), nullptr));
    selection.push_back(rows.back().get());
  }
  Weldment::Machining::MultiVolumeMenuManager menus(nullptr, nullptr);
  menus.SetBody(&body);
  {
    // The menu that offers the cost per volume remembers the selection for the dialog.
    mvcEventMenu menu;
    menus.AppendCostMethodMenu(menu, selection);
  }
  body.Recalculate(true);
  double best = 1e9, bestRecalculate = 1e9;
  double value = 1000.0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int32_t kind = 1; kind <= 3; ++kind) menus.ApplyCostPerVolume(kind, value * kind);
    body.Recalculate(true);
    best = std::min(best, Seconds(start));
    start = Clock::now();
    body.Recalculate(true);
    bestRecalculate = std::min(bestRecalculate, Seconds(start));
    value += 1.0;
  }
  double total = 0.0;
  for (Weldment::VolumeFeature* volume : body.volumes) total += volume->GetCost();
  state.counters["volumes"] = static_cast<double>(menus.GetRememberedSelection().size());
  state.counters["ratio_to_recalculate"] = bestRecalculate > 0 ? best / bestRecalculate : 0;
  state.counters["ms_per_apply"] = best * 1e3;
  if (menus.GetRememberedSelection().size() != static_cast<size_t>(count)) state.SkipWithError("the selection was not remembered");
  if (!(total > 0.0) || !volumes.front()->IsCostPerVolume()) state.SkipWithError("the volumes are not costed per volume");
}

}  // namespace

// Five runs of each size in random order, the table reading their median, each the best of 20 rounds: one
// run a size in turn, the best of 10 rounds of 0.1 ms at 100 volumes, read 0.085 ms in one run and 0.149 ms
// in the next, and a slow spell of a busy machine fell on one size whole (the growth between n^0.79 and
// n^1.22). The recalculation beside it is timed in the same rounds.
BENCHMARK(BM_CostPerVolumeOfSelectedVolumes)
    ->Apply(mrvbench::GrowthSizes<1000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
