// Recognition bookkeeping: one recognition run of a body with 1,000, 3,000 and 10,000 recognised features
// (half of them holes, a quarter chamfers, a quarter fillets) through the geometric wrapper, which sorts the
// ids into pending sets and claims them, against inserting the same ids into a plain ordered set
// (ratio_to_set). The bare host calls the run cannot avoid (counts, items, ids, the chamfer flag) are timed
// apart, so that the wrapper's own share shows as bookkeeping_ratio_to_set; the run's own time (run_ms) grows
// no faster than linearly in the features.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <vector>

#include "BenchRounds.h"
#include "mvmGeometricWrapper.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

constexpr int kIds = 10000;

// The host's share: the items of the passes that have any, each asked for its id (and chamfer flag).
size_t BareHostCalls(MVInternalLib::IMachiningFeatureRecognizer* recognizer) {
  size_t seen = 0;
  auto pass = [&](HRESULT (MVInternalLib::IMachiningFeatureRecognizer::*count)(long*),
                  HRESULT (MVInternalLib::IMachiningFeatureRecognizer::*items)(long, MVInternalLib::IRecognizedItem**),
                  bool askChamfer) {
    long n = 0;
    (recognizer->*count)(&n);
    std::vector<MVInternalLib::IRecognizedItem*> list(static_cast<size_t>(n), nullptr);
    (recognizer->*items)(n, list.data());
    for (auto* item : list) {
      long id = -1;
      item->GetId(&id);
      if (askChamfer) {
        VARIANT_BOOL chamfer = VARIANT_FALSE;
        item->IsChamfer(&chamfer);
      }
      seen += static_cast<size_t>(id >= 0);
      item->Release();
    }
  };
  using R = MVInternalLib::IMachiningFeatureRecognizer;
  pass(&R::GetHoleCount, &R::GetHoleItems, false);
  pass(&R::GetChamferCount, &R::GetChamferItems, true);  // the chamfer pass
  pass(&R::GetChamferCount, &R::GetChamferItems, true);  // the fillet pass
  return seen;
}

void BM_RecognitionBookkeeping(benchmark::State& state) {
  const int features = static_cast<int>(state.range(0));
  const int holes = features / 2, chamfers = features / 4, fillets = features - holes - chamfers;
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {2, 2, 2});
  for (int i = 0; i < holes; ++i) builder.Hole(0.001, 0.001);
  for (int i = 0; i < chamfers; ++i) builder.Chamfer(1e-9);
  for (int i = 0; i < fillets; ++i) builder.Chamfer(1e-9, false);
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> body;
  ULONG fetched = 0;
  bodies->Next(1, &body, &fetched);

  std::vector<long> ids;
  for (long id = 1; id <= features; ++id) ids.push_back(id);

  double run = 0, host = 0, plain = 0;
  size_t pending = 0;
  char engineBody = 0;
  for (auto _ : state) {
    Weldment::mvmGeometricWrapper wrapper;
    wrapper.SelectBody(reinterpret_cast<Weldment::MachiningBody*>(&engineBody));
    auto start = Clock::now();
    wrapper.RunRecognition(model, body, false, false, 0, mvuVec3d(), mvuVec3d(), 0, nullptr);
    run += Seconds(start);
    pending = wrapper.GetPendingHoles().size() + wrapper.GetPendingChamfers().size() +
              wrapper.GetPendingFillets().size();

    start = Clock::now();
    benchmark::DoNotOptimize(BareHostCalls(wrapper.GetRecognizer()));
    host += Seconds(start);

    start = Clock::now();
    std::set<long> plainSet;
    for (long id : ids) plainSet.insert(id);
    benchmark::DoNotOptimize(plainSet.size());
    plain += Seconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["run_ms"] = run / rounds * 1e3;
  state.counters["host_calls_ms"] = host / rounds * 1e3;
  state.counters["plain_set_ms"] = plain / rounds * 1e3;
  state.counters["pending_ids"] = static_cast<double>(pending);
  state.counters["ratio_to_set"] = plain > 0 ? run / plain : 0;
  state.counters["bookkeeping_ratio_to_set"] = plain > 0 ? (run - host) / plain : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * features);
}

}  // namespace

BENCHMARK(BM_RecognitionBookkeeping)
    ->Apply(mrvbench::GrowthSizes<kIds>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20));

BENCHMARK_MAIN();
