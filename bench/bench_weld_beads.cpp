// The weld features of an assembly configuration kept in step with the 100, 300 or 1,000 beads of its weld
// pass, timed against the least such a pass needs: a hash set of the beads' ids and one look-up per feature
// (ratio_to_hashed_match). The features are kept ones that bind at once, so what is timed is the matching
// and the list work; the beads come in another order than the features. A second run lets a tenth of the
// beads go and a tenth come new, as an edit of the frame does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <random>
#include <unordered_set>
#include <vector>

#include "AssemblyWeldBeads.h"
#include "BenchRounds.h"
#include "EngineFactories.h"
#include "WeldFeatureInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

class BoundWeldFeature : public Weldment::WeldFeatureInterface {
 public:
  BoundWeldFeature(int32_t kind, long id) : m_kind(kind), m_id(id) {}
  int32_t GetKind() override { return m_kind; }
  long GetHostFeatureId() override { return m_id; }
  bool Refresh() override { return true; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }

 private:
  int32_t m_kind;
  long m_id;
};

template <int Kind>
Weldment::WeldFeatureInterface* MakeBound(Weldment::CostEntityInterface*, long id) {
  return new BoundWeldFeature(Kind, id);
}
void DestroyBound(Weldment::WeldFeatureInterface* feature) { delete feature; }

class BoundFactoryScope {
 public:
  BoundFactoryScope() {
    using Kind = Weldment::WeldFeatureTypeEnum;
    for (Kind kind : {Kind::CosmeticWeld, Kind::FilletBead}) {
      Weldment::WeldFeatureFactory::Entry entry;
      entry.create = kind == Kind::CosmeticWeld ? &MakeBound<0> : &MakeBound<1>;
      entry.destroy = &DestroyBound;
      m_previous.emplace_back(kind, Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry));
    }
  }
  ~BoundFactoryScope() {
    for (auto& [kind, entry] : m_previous) Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry);
  }
  BoundFactoryScope(const BoundFactoryScope&) = delete;
  BoundFactoryScope& operator=(const BoundFactoryScope&) = delete;

 private:
  std::vector<std::pair<Weldment::WeldFeatureTypeEnum, Weldment::WeldFeatureFactory::Entry>> m_previous;
};

using Beads = std::vector<WeldFeatureManagerInterface::BeadListing>;

Beads ShuffledBeads(int count, long firstId, std::mt19937& random) {
  Beads beads;
  for (int i = 0; i < count; ++i) beads.push_back({i % 2, firstId + i});
  std::shuffle(beads.begin(), beads.end(), random);
  return beads;
}

// The limit: the ids of the beads hashed, every feature's id looked up once.
size_t HashedMatch(const Beads& beads, const std::vector<long>& featureIds) {
  std::unordered_set<long> ids;
  ids.reserve(beads.size());
  for (const auto& bead : beads) ids.insert(bead.hostFeatureId);
  size_t found = 0;
  for (long id : featureIds) found += ids.count(id);
  return found;
}

constexpr int kBeads = 1000;

void RunSynchronisation(benchmark::State& state, bool edited) {
  const int beadCount = static_cast<int>(state.range(0));
  const int changed = edited ? beadCount / 10 : 0;
  BoundFactoryScope bound;
  std::mt19937 random(46);
  const Beads start = ShuffledBeads(beadCount, 1, random);
  // A tenth gone and as many new, in another order.
  Beads editedBeads(start.begin() + changed, start.end());
  for (int i = 0; i < changed; ++i) editedBeads.push_back({0, 100000 + i});
  std::shuffle(editedBeads.begin(), editedBeads.end(), random);

  std::list<Weldment::WeldFeatureInterface*> features;
  Weldment::SynchronizeWeldFeatureList(features, start, nullptr);
  double ours = 0, hashed = 0;
  size_t matched = 0;
  bool toEdited = true;
  for (auto _ : state) {
    const Beads& beads = changed == 0 ? start : (toEdited ? editedBeads : start);
    std::vector<long> featureIds;
    featureIds.reserve(features.size());
    for (Weldment::WeldFeatureInterface* feature : features) featureIds.push_back(feature->GetHostFeatureId());
    auto begin = Clock::now();
    Weldment::SynchronizeWeldFeatureList(features, beads, nullptr);
    ours += Seconds(begin);
    begin = Clock::now();
    matched = HashedMatch(beads, featureIds);
    benchmark::DoNotOptimize(matched);
    hashed += Seconds(begin);
    toEdited = !toEdited;
  }
  state.counters["features"] = static_cast<double>(features.size());
  state.counters["synchronise_us"] = ours / static_cast<double>(state.iterations()) * 1e6;
  state.counters["us_per_bead"] = ours / static_cast<double>(state.iterations()) / beadCount * 1e6;
  state.counters["ratio_to_hashed_match"] = hashed > 0 ? ours / hashed : 0;
  for (Weldment::WeldFeatureInterface* feature : features) delete feature;
}

void BM_WeldBeadSynchronisation(benchmark::State& state) { RunSynchronisation(state, false); }
void BM_WeldBeadSynchronisationEdited(benchmark::State& state) { RunSynchronisation(state, true); }

}  // namespace

// Fifteen short runs of each size in random order, the table reading their median: one run a size in turn
// read the growth between n^0.74 and n^1.09 from one build to the next, and five runs of half a second still
// n^1.20 once, when a slow spell of the machine doubled the edited synchronisation of 1,000 beads (47 us, 80
// to 98 us in it) over three of the five.
BENCHMARK(BM_WeldBeadSynchronisation)
    ->Apply(mrvbench::GrowthSizes<kBeads>)
    ->MinTime(mrvbench::Seconds(0.05))
    ->Repetitions(mrvbench::Rounds(15));
BENCHMARK(BM_WeldBeadSynchronisationEdited)
    ->Apply(mrvbench::GrowthSizes<kBeads>)
    ->MinTime(mrvbench::Seconds(0.05))
    ->Repetitions(mrvbench::Rounds(15));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
