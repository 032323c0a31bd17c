// The cost run of a machined body with 10, 100 and 500 recognised features, holes and pockets in turn, on a
// block priced from a template file made with the store (one machine, drill rows of tool types 1, 2 and 5,
// mill rows of three finishes and two tool types): every feature recalculated, the setup groups rebuilt,
// material, manufacturing, markup, total and time. The limit (ratio_to_bare_select, best round against best
// round) is the bare indexed SELECT by id, prepared once per table on a connection of its own to the same
// file, of every row the run's queries returned, in the same order, each column read once.
// queries_per_feature counts the SELECT statements one run starts per feature, rows_per_feature the rows
// they return.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchRounds.h"
#include "BenchMachiningTemplate.h"
#include "BenchPartHost.h"
#include "BenchRowSelects.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrj.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

typedef std::chrono::steady_clock RunClock;
double RunSeconds(RunClock::time_point start) {
  return std::chrono::duration<double>(RunClock::now() - start).count();
}

using Weldment::MachiningTemplateInterface;

// ---- the body and the template ----

class RunBenchBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void Prepare(std::shared_ptr<MachiningTemplateInterface> chosen, int32_t materialId) {
    machiningTemplate = std::move(chosen);
    stockType = 1;
    stockMaterial.SetMaterial(materialId, u"C45");
  }
};

// A millimetre template of one machine with drill and mill rows, saved to `path` and opened from there.
std::shared_ptr<MachiningTemplateInterface> MakeRunTemplate(TemplateManagerInterface& manager, const std::string& path,
                                                            int32_t& materialId) {
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
  material.density = 7.85e-6;
  std::shared_ptr<MachiningTemplateInterface> scratch = benchmachining::NewTemplate(manager, 1, material);
  if (!scratch) return nullptr;
  materialId = material.id;
  Weldment::mvmMachineInfo machine = benchmachining::MachiningCentre();
  scratch->SetMachine(machine);
  benchmachining::AddDrillRows(*scratch, material.id, machine.id);
  benchmachining::AddMillRows(*scratch, material.id, machine.id);
  return benchmachining::SaveAndReopen(manager, std::move(scratch), path);
}

void BM_CostRun(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "cost-run-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/block.mrvctm";
  benchparthost::UsePrivateRegistry("bench-cost-run");
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&benchrows::TraceEveryConnection));
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  int32_t materialId = 0;
  std::shared_ptr<MachiningTemplateInterface> chosen = MakeRunTemplate(*manager, path, materialId);
  sqlite3_reset_auto_extension();
  if (!chosen) {
    state.SkipWithError("the store made no template file");
    return;
  }

  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 0.05});
  for (int i = 0; i < count; ++i) {
    if (i % 2 == 0)
      builder.Hole(0.004 + 0.0005 * (i % 24), 0.02);
    else
      builder.Pocket(0.004 + 0.0001 * (i % 20), 0.02, 0.03, 0.003 + 0.0001 * (i % 10));
  }
  benchparthost::BenchPart opened(builder);

  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&opened.addin);
  {
    Weldment::WeldmentPrj project(&bridge, &opened.addin);
    Weldment::PartDoc part(&opened.sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    RunBenchBody body(&configuration, part.GetPersistentIdOfHostBody(opened.hostBody));
    body.Prepare(chosen, materialId);
    body.RecognizeFeatures();
    const size_t features = body.GetHoleFeatures().size() + body.GetMillFeatures().size();
    body.RunCostPass(true, true);  // the first run makes the setups; every later one keeps them in step

    benchrows::SelectTrace& trace = benchrows::Trace();
    trace = benchrows::SelectTrace();
    trace.on = true;
    body.RunCostPass(true, true);
    trace.on = false;
    const std::vector<std::pair<std::string, sqlite3_int64>> rows = trace.rows;
    const long selects = trace.selects;

    benchrows::BareRowSelects bare(path);
    double best = 1e9, bestBare = 1e9;
    size_t found = 0;
    for (auto _ : state) {
      auto start = RunClock::now();
      body.RunCostPass(true, true);
      best = std::min(best, RunSeconds(start));
      start = RunClock::now();
      found = bare.Run(rows);
      bestBare = std::min(bestBare, RunSeconds(start));
    }
    const double n = static_cast<double>(features);
    state.counters["features"] = n;
    state.counters["total_cost"] = body.GetTotalCost(true, nullptr);
    state.counters["ratio_to_bare_select"] = bestBare > 0 ? best / bestBare : 0;
    state.counters["queries_per_feature"] = n > 0 ? selects / n : 0;
    state.counters["rows_per_feature"] = n > 0 ? rows.size() / n : 0;
    state.counters["ms_per_run"] = best * 1e3;
    state.counters["ms_bare"] = bestBare * 1e3;
    if (found != rows.size()) state.SkipWithError("a row the run read is not in the file");
    if (features != static_cast<size_t>(count)) state.SkipWithError("the recognition made another number of features");
  }
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);
  chosen.reset();
  manager.reset();
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_CostRun)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(10))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
