// Removal volumes on the host stand-in's modeller. BM_RemovalVolumeRematch: R removal bodies (boxes of
// one volume class, each its own shape) matched against the R volume features an earlier pass made; the
// limit (ratio_to_bare_booleans) is the same number of bare IBody::Operations2 cuts the rematch made, and
// boolean_calls is reported next to r_times_v. BM_ResidualVolumeBooleans: one residual run that cuts N
// blades from a slab of stock, each blade splitting the lumps it meets; booleans_per_lump is the number of
// host Booleans over the number of lumps that come out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "FakeMachiningBody.h"
#include "RemovalVolumeMatcher.h"
#include "ResidualRemovalVolume.h"
#include "StockBooleans.h"

#include "host/HostApplication.h"

namespace {

typedef std::chrono::steady_clock RemovalClock;
double RemovalSeconds(RemovalClock::time_point start) {
  return std::chrono::duration<double>(RemovalClock::now() - start).count();
}

using Weldment::HostBodyList;
using Weldment::VolumeFeature;

class RemovalBenchOwner final : public Weldment::RemovalVolumeOwner {
 public:
  explicit RemovalBenchOwner(Weldment::machiningtest::FakeMachiningBody* body) : m_body(body) {}
  ~RemovalBenchOwner() override {
    for (auto* feature : volumes) delete feature;
  }
  Weldment::VolumeFeatureList& GetVolumeFeatures() override { return volumes; }
  Weldment::VolumeBodyMap& GetVolumeBodyMap() override { return bodies; }
  bool IsCancelRequested() override { return false; }
  bool HasBodyGeometryChanged() override { return false; }
  CString NextVolumeName(bool restart) override {
    if (restart) counter = 0;
    return CString(u"Volume ") + CString::FromUtf8(std::to_string(++counter));
  }
  VolumeFeature* MakeVolumeFeature() override { return new VolumeFeature(m_body, nullptr); }
  void DestroyVolumeFeature(Weldment::VolumeFeatureInterface* feature) override { delete feature; }
  void GetPartFaces(Weldment::HostFaceList&) override {}
  bool IsSameFace(Morvhost::IFace2* a, Morvhost::IFace2* b) override { return a == b; }
  bool FacesCoincide(Morvhost::IFace2*, Morvhost::IFace2*) override { return false; }

  Weldment::VolumeFeatureList volumes;
  Weldment::VolumeBodyMap bodies;
  int counter = 0;

 private:
  Weldment::machiningtest::FakeMachiningBody* m_body;
};

CComPtr<Morvhost::IBody> RemovalBox(Morvhost::IModeller* modeller, double x, double width, double length,
                                    double height) {
  CComPtr<Morvhost::IBody> box;
  const double values[9] = {x + width / 2, length / 2, 0.0, 0, 0, 1, width, length, height};
  modeller->CreateBodyFromBox(values, &box);
  return box;
}

void BM_RemovalVolumeRematch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::IModeller> modeller;
  app->GetModeller(&modeller);
  Weldment::machiningtest::FakeMachiningBody body;
  RemovalBenchOwner owner(&body);
  // Boxes of nearly one volume (all within the host's volume tolerance), each of its own proportions.
  HostBodyList removals;
  for (int i = 0; i < count; ++i) {
    const double width = 0.01 * (1.0 + 0.001 * i);
    removals.push_back(RemovalBox(modeller, 0.05 * i, width, 0.01, 1e-6 / (width * 0.01)));
  }
  Weldment::RemovalVolumeMatcher matcher(owner);
  matcher.CreateVolumeFeatures(removals, false, 0.0);
  double best = 1e30, bestBare = 1e30;
  long calls = 0;
  for (auto _ : state) {
    const long before = matcher.GetBooleanCalls();
    const auto start = RemovalClock::now();
    benchmark::DoNotOptimize(matcher.MatchRemovalVolumes(removals, false, 0.0));
    best = std::min(best, RemovalSeconds(start));
    calls = matcher.GetBooleanCalls() - before;
    // The limit: the same number of bare cuts of one box by another on the modeller.
    const auto bareStart = RemovalClock::now();
    for (long i = 0; i < calls; ++i) {
      long error = 0;
      CComPtr<Morvhost::IEnumBodies> results;
      removals[static_cast<size_t>(i) % removals.size()]->Operations2(
          Morvhost::swBodyCut, removals[static_cast<size_t>(i + 1) % removals.size()], &error, &results);
      benchmark::DoNotOptimize(results.p);
    }
    bestBare = std::min(bestBare, RemovalSeconds(bareStart));
  }
  state.counters["boolean_calls"] = static_cast<double>(calls);
  state.counters["r_times_v"] = static_cast<double>(count) * count;
  state.counters["ratio_to_bare_booleans"] = bestBare > 0.0 ? best / bestBare : 0.0;
  removals.clear();
  owner.bodies.Clear();
  app->CloseAll();
}
BENCHMARK(BM_RemovalVolumeRematch)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(mrvbench::Rounds(3))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(mrvbench::Rounds(5));

class ResidualBenchBody final : public Weldment::ResidualVolumeBody {
 public:
  int32_t GetCostingKind() override { return 1; }
  CComPtr<Morvhost::IModeller> GetModeller() override { return modeller; }
  bool GetBlockStockCorners(mvuVec3d& minimum, mvuVec3d& maximum) override {
    minimum = mvuVec3d(0, 0, 0);
    maximum = mvuVec3d(1, 0.1, 0.1);
    return true;
  }
  bool GetCylinderStock(Weldment::CylinderStockGeometry&) override { return false; }
  CComPtr<Morvhost::IBody> GetCustomStockBody() override { return nullptr; }
  bool IsSimpleCosting() override { return false; }
  bool CountsRadialMargin() override { return false; }
  bool HasHostApplication() override { return true; }
  CComPtr<Morvhost::IBody> GetPartBody() override { return part; }
  void GetSimplifiedFaces(bool, Weldment::HostFaceList& out) override { out.clear(); }
  void FileSlotToolBodies(Weldment::FeatureToolBodyMap&) override {}
  void FileFeatureToolBodies(int32_t, Weldment::FeatureToolBodyMap& map) override {
    for (size_t i = 0; i < blades.size(); ++i)
      Weldment::FileToolBody(map, CString::FromUtf8("Slot " + std::to_string(i + 1)), 5, blades[i]);
  }
  void MarkFeatureNotMachined(const CString&, int32_t) override {}
  void ClearMachinedFeatures() override {}
  void GetFillets(std::vector<std::pair<CString, Weldment::HostFaceList>>& out) override { out.clear(); }

  CComPtr<Morvhost::IModeller> modeller;
  CComPtr<Morvhost::IBody> part;
  HostBodyList blades;
};

void BM_ResidualVolumeBooleans(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  ResidualBenchBody body;
  app->GetModeller(&body.modeller);
  // The part fills the lower half of the stock; each blade crosses the upper slab.
  const double partValues[9] = {0.5, 0.05, 0.0, 0, 0, 1, 1.0, 0.1, 0.05};
  body.modeller->CreateBodyFromBox(partValues, &body.part);
  for (int i = 0; i < count; ++i)
    body.blades.push_back(RemovalBox(body.modeller, (i + 0.5) / (count + 1), 0.0005, 0.3, 0.3));
  double perLump = 0.0;
  for (auto _ : state) {
    HostBodyList lumps;
    const long before = Weldment::StockBooleans::BooleanCallCount();
    Weldment::ResidualRemovalVolume::CollectResidualRemovalVolumes(body, lumps);
    const long calls = Weldment::StockBooleans::BooleanCallCount() - before;
    perLump = lumps.empty() ? 0.0 : static_cast<double>(calls) / static_cast<double>(lumps.size());
    state.counters["lumps"] = static_cast<double>(lumps.size());
  }
  state.counters["booleans_per_lump"] = perLump;
  // The table reads ratio counters: the Booleans of the run against the least it needs, one per lump.
  state.counters["ratio_to_lumps"] = perLump;
  body.blades.clear();
  body.part = nullptr;
  body.modeller = nullptr;
  app->CloseAll();
}
BENCHMARK(BM_ResidualVolumeBooleans)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(mrvbench::Rounds(3))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) {
  setenv("MRV_SOURCE_DIR", MRV_BENCH_SOURCE_DIR, 0);
  return mrvbench::MainInRandomOrder(argc, argv);
}
