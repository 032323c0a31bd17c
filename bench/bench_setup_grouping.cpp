// Grouping the setups of a machined body: N one-sided setups on 5 machines and 6 directions each go to the
// first setup group that fits them by machine, cut flag and direction, or to a new automatic group (30
// groups at most), as the body does before every cost run. The limit (ratio_to_sort, best round against
// best round) is sorting the same setups by (machine, direction) with std::sort, which also brings every
// setup of a clamping together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <tuple>
#include <vector>

#include "BenchRounds.h"
#include "NeutralSetupCost.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupGroup.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// A hole setup with a unit cost and time, which a regrouping keeps up to date.
class BenchSetup : public NeutralSetupCost {
 public:
  BenchSetup(int32_t machine, const mvuVec3d& dir) {
    machineId = machine;
    direction = dir;
  }
  double GetCost() const override { return 1.0; }
  bool Update() override { return true; }
  double GetTime() const override { return 1.0; }
};

std::vector<std::unique_ptr<BenchSetup>> MakeSetups(int count) {
  const mvuVec3d directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<std::unique_ptr<BenchSetup>> setups;
  for (int i = 0; i < count; ++i)
    setups.push_back(std::make_unique<BenchSetup>(1 + (i * 7) % 5, directions[(i * 11) % 6]));
  return setups;
}

size_t Group(const std::vector<std::unique_ptr<BenchSetup>>& setups) {
  std::vector<std::unique_ptr<Weldment::mvmSetupGroup>> groups;
  for (const auto& setup : setups) {
    const mvuVec3d direction = setup->GetDirection();
    const int32_t machine = setup->GetMachineId();
    Weldment::mvmSetupGroup* target = nullptr;
    for (const auto& group : groups) {
      if (group->Contains(setup.get())) break;
      if (group->Fits(direction, machine, false, false)) {
        target = group.get();
        break;
      }
    }
    if (!target) {
      groups.push_back(std::make_unique<Weldment::mvmSetupGroup>(u"Setup", direction, machine, nullptr, true));
      target = groups.back().get();
    }
    target->AddSetup(setup.get(), false);
  }
  return groups.size();
}

size_t Sort(const std::vector<std::unique_ptr<BenchSetup>>& setups) {
  typedef std::tuple<int32_t, double, double, double, const BenchSetup*> Keyed;
  std::vector<Keyed> keyed;
  keyed.reserve(setups.size());
  for (const auto& setup : setups) {
    const mvuVec3d d = setup->GetDirection();
    keyed.emplace_back(setup->GetMachineId(), d.X(), d.Y(), d.Z(), setup.get());
  }
  std::sort(keyed.begin(), keyed.end());
  size_t runs = keyed.empty() ? 0 : 1;
  for (size_t i = 1; i < keyed.size(); ++i)
    if (std::get<0>(keyed[i]) != std::get<0>(keyed[i - 1]) || std::get<1>(keyed[i]) != std::get<1>(keyed[i - 1]) ||
        std::get<2>(keyed[i]) != std::get<2>(keyed[i - 1]) || std::get<3>(keyed[i]) != std::get<3>(keyed[i - 1]))
      ++runs;
  return runs;
}

void BM_SetupGrouping(benchmark::State& state) {
  const auto setups = MakeSetups(static_cast<int>(state.range(0)));
  double bestGroup = 1e9, bestSort = 1e9;
  size_t groups = 0, runs = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    groups = Group(setups);
    bestGroup = std::min(bestGroup, Seconds(start));
    start = Clock::now();
    runs = Sort(setups);
    bestSort = std::min(bestSort, Seconds(start));
  }
  if (groups != runs) state.SkipWithError("the grouping and the sort found different clampings");
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["grouping_us"] = bestGroup * 1e6;
  state.counters["sort_us"] = bestSort * 1e6;
  state.counters["ratio_to_sort"] = bestSort > 0 ? bestGroup / bestSort : 0;
}

}  // namespace

BENCHMARK(BM_SetupGrouping)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(mrvbench::Rounds(200))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
