// The weld-bead synchronisation of a part configuration after a model scan: N beads listed (100, 300 and
// 1,000), every one already a weld feature (the steady state of each scan), against the least the matching
// needs, the same ids looked up in a hash set built from the listing (ratio_to_hashed_match). The features
// answer their id and nothing costs in their refresh, so the time is the synchronisation's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <unordered_set>
#include <vector>

#include "BenchRounds.h"
#include "ConfigurationData.h"
#include "EngineFactories.h"
#include "WeldFeatureInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "BenchClock.h"

namespace {

using Weldment::ConfigurationData;
using Weldment::CostEntityInterface;
using Weldment::WeldFeatureFactory;
using Weldment::WeldFeatureInterface;
using Weldment::WeldFeatureTypeEnum;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

class PlainWeld : public WeldFeatureInterface {
 public:
  explicit PlainWeld(long id) : m_id(id) {}
  int32_t GetKind() override { return 0; }
  long GetHostFeatureId() override { return m_id; }
  bool Refresh() override { return true; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }

 private:
  long m_id;
};

WeldFeatureInterface* CreatePlainWeld(CostEntityInterface*, long id) { return new PlainWeld(id); }
WeldFeatureInterface* CopyPlainWeld(WeldFeatureInterface* source, CostEntityInterface*, long id) {
  return source ? new PlainWeld(id) : nullptr;
}
void DestroyPlainWeld(WeldFeatureInterface* feature) { delete feature; }

void BM_SynchroniseWeldFeatures(benchmark::State& state) {
  const long count = static_cast<long>(state.range(0));
  WeldFeatureFactory::Instance().Register(WeldFeatureTypeEnum::CosmeticWeld, &CreatePlainWeld, &DestroyPlainWeld,
                                          &CopyPlainWeld);
  std::vector<ConfigurationData::WeldRecord> records;
  for (long id = 1; id <= count; ++id) records.push_back({0, id * 7});
  ConfigurationData configuration(1, nullptr);
  configuration.SynchroniseWeldFeatures(records);

  double synchronise = 0, hashed = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    configuration.SynchroniseWeldFeatures(records);
    synchronise += Seconds(start);

    start = Clock::now();
    std::unordered_set<long> listed;
    for (const ConfigurationData::WeldRecord& record : records) listed.insert(record.hostFeatureId);
    long found = 0;
    for (WeldFeatureInterface* feature : configuration.GetWeldFeatures())
      found += static_cast<long>(listed.count(feature->GetHostFeatureId()));
    benchmark::DoNotOptimize(found);
    hashed += Seconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["synchronise_us"] = synchronise / rounds * 1e6;
  state.counters["features"] = static_cast<double>(configuration.GetWeldFeatures().size());
  state.counters["ratio_to_hashed_match"] = hashed > 0 ? synchronise / hashed : 0;
}

BENCHMARK(BM_SynchroniseWeldFeatures)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMicrosecond)->Iterations(mrvbench::Rounds(50));

}  // namespace

BENCHMARK_MAIN();
