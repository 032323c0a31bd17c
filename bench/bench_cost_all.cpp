// Costing all components of an assembly of 500 distinct parts whose bodies cost nothing, with the real
// progress thread and its dialog, timed on the user-interface thread. The floor (ratio_to_bare_run) does the
// run's own work bare: each part's name read and lower-cased, the names stable-sorted, the step texts handed
// over, the three calls that cost a part, one progress step a part pushed to a queue another thread drains,
// and one pass summing each part's figures for the roll-up. What remains above it is the run's bookkeeping
// (the component lists, flags, wait cursor and the hand-over of work posted back). The plain loop of the three
// calls alone (times_plain_loop) is printed for reference and is no floor: a run must also sort, show and
// roll up. The progress thread's finish is waited for outside the timing, as the host's loop would serve it.
// At 50, 160 and 500 parts, so that the table shows how the run grows (ms_per_run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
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
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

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

// The floor's progress steps: pushed under a lock, drained by a thread of its own, as the dialog's thread
// takes the run's steps.
class BareSteps {
 public:
  BareSteps() : drainer([this] { Drain(); }) {}
  ~BareSteps() {
    {
      std::lock_guard<std::mutex> guard(lock);
      stop = true;
    }
    ready.notify_one();
    drainer.join();
  }
  void Post(int step) {
    {
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back(step);
    }
    ready.notify_one();
  }
  void SetTexts(std::vector<CString> texts) {
    std::lock_guard<std::mutex> guard(lock);
    stepTexts = std::move(texts);
  }

 private:
  void Drain() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      ready.wait(guard, [this] { return stop || !queue.empty(); });
      if (stop) return;
      drained += queue.size();
      queue.clear();
    }
  }
  std::mutex lock;
  std::condition_variable ready;
  std::deque<int> queue;
  std::vector<CString> stepTexts;
  size_t drained = 0;
  bool stop = false;
  std::thread drainer;
};

// The run's own work, bare (see the top of the file).
void BareRun(const std::vector<EmptyPart*>& parts, BareSteps& steps) {
  std::vector<std::pair<CString, Weldment::PartInterface*>> named(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    named[i].second = parts[i];
    named[i].second->GetName(named[i].first).MakeLower();
  }
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CString> texts;
  texts.reserve(named.size());
  for (auto& [key, part] : named) {
    CString name;
    texts.push_back(part->GetName(name));
  }
  steps.SetTexts(std::move(texts));
  double total = 0;
  for (auto& [key, part] : named) {
    part->SetCancelRequested(false);
    part->SetGeometryCancel(false);
    part->ReactivateConfiguration();
    steps.Post(1);
  }
  for (auto& [key, part] : named) {
    Weldment::ConfigurationData* figures = part->GetCurrentConfiguration();
    total += figures->GetMaterialCost() + figures->GetManufacturingCost() + figures->GetMarkUpCost() +
             figures->GetOperationsCost();
  }
  benchmark::DoNotOptimize(total);
}

void BM_CostAllComponents(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  CostAllAssembly fixture(parts);
  BareSteps steps;
  double ours = 0, plain = 0, bare = 0;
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
    start = Clock::now();
    BareRun(fixture.plain, steps);
    bare += Seconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  long costings = 0;
  for (EmptyPart* part : fixture.plain) costings += part->costings;
  state.counters["costings_per_part"] = static_cast<double>(costings) / rounds / 3 / parts;
  state.counters["us_per_part"] = ours / rounds / parts * 1e6;
  state.counters["ms_per_run"] = ours / rounds * 1e3;
  state.counters["times_plain_loop"] = plain > 0 ? ours / plain : 0;
  state.counters["ratio_to_bare_run"] = bare > 0 ? ours / bare : 0;
}

// Each size five times in random order among the others; the table reads the median. A run of 50 parts is a
// quarter of a millisecond, most of it the hand-overs between the threads: with one run of each size, the
// sizes in turn, the size of 160 read 2.2x to 4.1x its floor and the growth n^0.94 to n^1.15 between tables
// of one build, as the wake-ups of the other thread met a busy or an idle machine.
BENCHMARK(BM_CostAllComponents)
    ->Arg(50)
    ->Arg(160)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

// The runs in random order (see BM_CostAllComponents's sizes).
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
