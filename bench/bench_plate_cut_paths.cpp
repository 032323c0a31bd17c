// One analysis of a machined plate on stand-in plates with 10, 100 and 500 through-holes: on plate stock
// (recognition, the outline laid as a trimmed sheet, one cut path per loop and each hole bound to its loop
// by touching faces) against the same analysis on block stock, where nothing is cut (recognition alone).
// Counters per round: plate_ms and recognition_ms, the recogniser's calls and the host's edge, curve and
// face queries of each, the cut paths and the bound holes, and ratio_to_recognition (plate time over block
// time, both measured in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchRounds.h"
#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "MachiningBody.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"

#include "host/GeometryObjects.h"
#include "host/TestModelBuilder.h"

namespace {

typedef std::chrono::steady_clock PlateClock;
double PlateSeconds(PlateClock::time_point start) {
  return std::chrono::duration<double>(PlateClock::now() - start).count();
}

class PlateBenchBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void SetStock(int32_t type) { stockType = type; }
  size_t BoundHoles() const { return cutPathHoles.size(); }
};

void BM_PlateCutPaths(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench-plate");
  host::TestModelBuilder builder;
  builder.Block("Plate", {0, 0, 0}, {2, 2, 0.01});
  for (int i = 0; i < holes; ++i) builder.Hole(0.002, 0.01);
  benchparthost::BenchPart opened(builder);

  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&opened.addin);
  double plate = 0, recognition = 0;
  uint64_t plateCalls = 0, recognitionCalls = 0, plateQueries = 0, recognitionQueries = 0;
  size_t cutPaths = 0, bound = 0;
  {
    Weldment::WeldmentPrj project(&bridge, &opened.addin);
    Weldment::PartDoc part(&opened.sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    const mvuPersistentID id = part.GetPersistentIdOfHostBody(opened.hostBody);
    for (auto _ : state) {
      {
        PlateBenchBody body(&configuration, id);
        body.SetStock(2);
        const uint64_t calls = host::RecognizerCallCount();
        const uint64_t queries = host::GeometryQueryCallCount();
        const auto start = PlateClock::now();
        body.AnalyseBody(true);
        plate += PlateSeconds(start);
        plateCalls += host::RecognizerCallCount() - calls;
        plateQueries += host::GeometryQueryCallCount() - queries;
        cutPaths = body.GetCutPathFeatures().size();
        bound = body.BoundHoles();
      }
      {
        PlateBenchBody body(&configuration, id);
        body.SetStock(1);
        const uint64_t calls = host::RecognizerCallCount();
        const uint64_t queries = host::GeometryQueryCallCount();
        const auto start = PlateClock::now();
        body.AnalyseBody(true);
        recognition += PlateSeconds(start);
        recognitionCalls += host::RecognizerCallCount() - calls;
        recognitionQueries += host::GeometryQueryCallCount() - queries;
      }
    }
  }
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);

  const double rounds = static_cast<double>(state.iterations());
  state.counters["plate_ms"] = plate / rounds * 1e3;
  state.counters["recognition_ms"] = recognition / rounds * 1e3;
  state.counters["plate_recogniser_calls"] = static_cast<double>(plateCalls) / rounds;
  state.counters["recognition_recogniser_calls"] = static_cast<double>(recognitionCalls) / rounds;
  state.counters["plate_geometry_queries"] = static_cast<double>(plateQueries) / rounds;
  state.counters["recognition_geometry_queries"] = static_cast<double>(recognitionQueries) / rounds;
  state.counters["cut_paths"] = static_cast<double>(cutPaths);
  state.counters["bound_holes"] = static_cast<double>(bound);
  state.counters["ratio_to_recognition"] = recognition > 0 ? plate / recognition : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * holes);
}

}  // namespace

BENCHMARK(BM_PlateCutPaths)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
