// Costing all components of an assembly of 500 distinct parts whose bodies cost nothing, with the real
// progress thread and its dialog, timed on the user-interface thread against a plain loop that costs the
// same parts (ratio_to_plain_loop): the engine's own work per part (sorting, the step texts and one
// progress step a part, the run's flags and the roll-up of the configuration). The progress thread's
// finish is waited for outside the timing, as the host's loop would serve it. At 50 and 500 parts, so that
// the table shows how the run grows (ms_per_run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchRounds.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "BenchAssemblyHost.h"
#include "BenchPartHost.h"
#include "BenchReports.h"
#include "ConfigurationData.h"
#include "PartInterface.h"
#include "ProgressThread.h"
#include "WeldmentPrj.h"
#include "../engine/tests/FakeBridge.h"

#include "ui/WinUser.h"
#include "ui/res/Resources.h"

namespace {

typedef std::chrono::steady_clock Clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A part whose costing finds no body to cost.
class EmptyPart : public Weldment::PartInterface {
 public:
  explicit EmptyPart(CString key) : key(std::move(key)) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  CString& GetName(CString& text) override { return text = key; }
  bool IsComponentPart() override { return true; }
  void ReactivateConfiguration() override { ++costings; }
  void SetGeometryCancel(bool value) override { geometryCancel = value; }
  void SetCancelRequested(bool value) override { cancelRequested = value; }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return &figures; }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override { return index == -1 ? &figures : nullptr; }
  double GetCost(int32_t, bool) override { return 0.0; }
  bool HasConfigurationCost() override { return true; }

  CString key;
  benchreports::ZeroCostFigures figures;
  long costings = 0;
  bool geometryCancel = false, cancelRequested = false;
};

struct CostAllAssembly : benchparthost::BenchAssembly<FakeBridge> {
  explicit CostAllAssembly(int parts) {
    benchparthost::UsePrivateRegistry("bench_cost_all");
    const char* root = std::getenv("MRV_SOURCE_DIR");
    bridge.engineResources = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/EstimatorCoreResU.mrvres"));
    Open(u"/virtual/bench-cost-all.mrvasm", 1);
    // Named in reverse, so that the run sorts them.
    for (int i = parts; i > 0; --i) {
      auto* part = new EmptyPart(CString::FromUtf8("part-" + std::to_string(i) + " [Default]"));
      configuration->GetPartWrappers().push_back(part);
      plain.push_back(part);
    }
    configuration->RefreshComponentLists(assembly);
  }
  ~CostAllAssembly() { Close(); }
  // The progress thread's finish comes back to this thread, as the host's loop serves it.
  void ServeFinish() {
    Weldment::ProgressThread* thread = assembly->GetProgressThread();
    while (thread && !thread->IsFinished()) std::this_thread::yield();
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }

  std::vector<EmptyPart*> plain;
};

void BM_CostAllComponents(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  CostAllAssembly fixture(parts);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    fixture.assembly->CostAllComponents();
    ours += Seconds(start);
    fixture.ServeFinish();
    start = Clock::now();
    for (EmptyPart* part : fixture.plain) {
      Weldment::PartInterface* costed = part;
      benchmark::DoNotOptimize(costed);
      costed->SetCancelRequested(false);
      costed->SetGeometryCancel(false);
      costed->ReactivateConfiguration();
    }
    plain += Seconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  long costings = 0;
  for (EmptyPart* part : fixture.plain) costings += part->costings;
  state.counters["costings_per_part"] = static_cast<double>(costings) / rounds / 2 / parts;
  state.counters["us_per_part"] = ours / rounds / parts * 1e6;
  state.counters["ms_per_run"] = ours / rounds * 1e3;
  state.counters["ratio_to_plain_loop"] = plain > 0 ? ours / plain : 0;
}

BENCHMARK(BM_CostAllComponents)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(20));

}  // namespace

BENCHMARK_MAIN();
