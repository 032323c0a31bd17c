// BM_MachiningBaseline/N: taking the baseline of a machined body holding N features (fillets, chamfers,
// grooves and end cuts, a quarter each), against walking the same lists once and reading each feature's
// cost and name (ratio_to_walk; walk_ms beside it). The snapshot is linear in the features, so the ratio
// should stay flat as N grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "FakeMachiningBody.h"
#include "MachiningBaseline.h"
#include "BenchRounds.h"

namespace {

using namespace Weldment;
using namespace Weldment::machiningtest;
typedef std::chrono::steady_clock Clock;
double BaselineSeconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct BaselineBenchBody {
  explicit BaselineBenchBody(int features) {
    for (int i = 0; i < features; ++i) {
      const double cost = (i % 3 == 0) ? 0.0 : 1.5;
      switch (i % 4) {
        case 0:
          fillets.push_back(std::make_unique<FakeFillet>(&body));
          fillets.back()->cost = cost;
          body.filletFeatures.push_back(fillets.back().get());
          break;
        case 1:
          chamfers.push_back(std::make_unique<FakeChamfer>(&body));
          chamfers.back()->cost = cost;
          body.chamferFeatures.push_back(chamfers.back().get());
          break;
        case 2:
          grooves.push_back(std::make_unique<FakeGroove>(&body));
          grooves.back()->cost = cost;
          body.grooveFeatures.push_back(grooves.back().get());
          break;
        default:
          endCuts.push_back(std::make_unique<FakeEndCut>(&body));
          endCuts.back()->cost = cost;
          body.endCutFeatures.push_back(endCuts.back().get());
          break;
      }
    }
  }
  FakeMachiningBody body;
  std::vector<std::unique_ptr<FakeFillet>> fillets;
  std::vector<std::unique_ptr<FakeChamfer>> chamfers;
  std::vector<std::unique_ptr<FakeGroove>> grooves;
  std::vector<std::unique_ptr<FakeEndCut>> endCuts;
};

// The limit: every list once, each feature's cost and name read.
template <class List>
double WalkBaselineList(List& features, size_t& names) {
  double total = 0.0;
  for (auto* feature : features) {
    total += feature->GetCost();
    names += static_cast<size_t>(feature->GetName().GetLength());
  }
  return total;
}

void BM_MachiningBaseline(benchmark::State& state) {
  BaselineBenchBody fixture(static_cast<int>(state.range(0)));
  FakeMachiningBody& body = fixture.body;
  double taking = 0.0, walking = 0.0;
  int64_t rounds = 0;
  size_t rows = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    MachiningBaseline baseline(body);
    taking += BaselineSeconds(start);
    rows = baseline.GetCustomOperationRows().size() + baseline.GetNoCostFeatureNames().size();
    benchmark::DoNotOptimize(rows);

    start = Clock::now();
    size_t names = 0;
    double total = WalkBaselineList(body.filletFeatures, names) + WalkBaselineList(body.chamferFeatures, names) +
                   WalkBaselineList(body.grooveFeatures, names) + WalkBaselineList(body.endCutFeatures, names) +
                   WalkBaselineList(body.millFeatures, names) + WalkBaselineList(body.holeFeatures, names);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(names);
    walking += BaselineSeconds(start);
    ++rounds;
  }
  state.counters["baseline_ms"] = taking / rounds * 1e3;
  state.counters["walk_ms"] = walking / rounds * 1e3;
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["ratio_to_walk"] = walking > 0 ? taking / walking : 0;
}
// Three sizes spanning 10x for the growth line.
BENCHMARK(BM_MachiningBaseline)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
