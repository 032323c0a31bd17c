// Costing the holes of a machined body: N recognised holes (plain and tapped, 4 to 15.5 mm) on a stand-in
// block, priced by their drilling, counter-drilling and tapping steps and their setups from a template
// file of 5 machines and 525 drill rows. The limit (ratio_to_bare_select, best round against best round)
// is the bare indexed SELECT by id, prepared once per table on a connection to the same file, of every row
// the costing's queries returned, in the same order, each column read once; ratio_to_memory_select is the
// same against a copy of the file in memory, which takes no file lock per statement. queries_per_hole counts the SELECT statements the costing
// starts per hole; rows_per_hole the rows they return. Formula texts are rendered without a unit system.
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
#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "NeutralMachiningBody.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmStockMaterial.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

using Weldment::MachiningTemplateInterface;

// ---- the body and the template ----

using HoleCostingBenchBody = NeutralMachiningBody;

// A millimetre template of 5 machines with drill rows of tool types 1, 2 and 5 from 3 to 20 mm on each,
// saved to `path` and opened from there.
std::shared_ptr<MachiningTemplateInterface> MakeTemplateFile(TemplateManagerInterface& manager, const std::string& path,
                                                             HoleCostingBenchBody& body) {
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
  std::shared_ptr<MachiningTemplateInterface> scratch = benchmachining::NewTemplate(manager, 1, material);
  if (!scratch) return nullptr;
  body.stockMaterial.SetMaterial(material.id, u"C45");
  for (int m = 0; m < 5; ++m) {
    Weldment::mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = CString::FromUtf8("Drill press " + std::to_string(m + 1));
    machine.machine_cost = 40.0 + m;
    machine.labor_cost = 20.0;
    machine.orientation_time = 2.0;
    machine.max_rpm = 6000.0;
    scratch->SetMachine(machine);
    body.machineIds.push_back(machine.id);
    benchmachining::AddDrillRows(*scratch, material.id, machine.id);
  }
  return benchmachining::SaveAndReopen(manager, std::move(scratch), path);
}

Weldment::MachiningBody* EngineBody() {
  static char body;
  return reinterpret_cast<Weldment::MachiningBody*>(&body);
}

struct HoleDeleter {
  void operator()(Weldment::mvmHoleFeature* hole) const {
    Weldment::mvmHoleFactory::Instance().Destroy(static_cast<Weldment::mvmHoleInterface*>(hole));
  }
};

void BM_HoleCosting(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "hole-costing-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/holes.mrvctm";
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&benchrows::TraceEveryConnection));
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  HoleCostingBenchBody body;
  body.machiningTemplate = MakeTemplateFile(*manager, path, body);
  sqlite3_reset_auto_extension();
  if (!body.machiningTemplate) {
    state.SkipWithError("the store made no template file");
    return;
  }

  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 0.05});
  for (int i = 0; i < count; ++i) {
    const double d = 0.004 + 0.0005 * (i % 24);
    if (i % 5 == 4)
      builder.TappedHole(d, 0.02, d + 0.001);
    else
      builder.Hole(d, 0.02);
  }
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComPtr<Morvhost::IBody> hostBody = benchparthost::FirstBody(model);
  {
    Weldment::mvmGeometricWrapper wrapper;
    wrapper.SelectBody(EngineBody());
    wrapper.RunRecognition(model, hostBody, false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0, nullptr);
    std::vector<std::unique_ptr<Weldment::mvmHoleFeature, HoleDeleter>> holes;
    const Weldment::mvmGeometricWrapper::IdSet pending = wrapper.GetPendingHoles();
    for (long id : pending) {
      auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(
          Weldment::mvmHoleFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::Hole, &body, &wrapper, id, nullptr));
      if (!hole) continue;
      holes.emplace_back(hole);
      hole->RebindHostFeature();
    }
    auto costAll = [&holes] {
      double total = 0.0;
      for (auto& hole : holes) {
        hole->Recalculate();
        total += hole->GetCost();
      }
      return total;
    };
    costAll();  // the first run makes the setups; every later one keeps them in step
    benchrows::SelectTrace& trace = benchrows::Trace();
    static bool printed = false;
    if (!printed && !holes.empty()) {
      // The statements one plain hole's costing starts, once.
      std::printf("-- the SELECTs of one hole's costing\n");
      trace.on = trace.print = true;
      holes.front()->Recalculate();
      std::fflush(stdout);
      printed = true;
    }
    trace = benchrows::SelectTrace();
    trace.on = true;
    const double total = costAll();
    trace.on = false;
    const std::vector<std::pair<std::string, sqlite3_int64>> rows = trace.rows;
    const long selects = trace.selects;

    benchrows::BareRowSelects bare(path, false);
    benchrows::BareRowSelects memory(path, true);
    double best = 1e9, bestBare = 1e9, bestMemory = 1e9, sum = 0, sumBare = 0;
    size_t found = 0;
    for (auto _ : state) {
      auto start = Clock::now();
      benchmark::DoNotOptimize(costAll());
      const double costing = Seconds(start);
      start = Clock::now();
      found = bare.Run(rows);
      const double limit = Seconds(start);
      start = Clock::now();
      found = std::min(found, memory.Run(rows));
      bestMemory = std::min(bestMemory, Seconds(start));
      best = std::min(best, costing);
      bestBare = std::min(bestBare, limit);
      sum += costing;
      sumBare += limit;
    }
    const double n = static_cast<double>(holes.size());
    state.counters["holes"] = n;
    state.counters["ratio_to_bare_select"] = bestBare > 0 ? best / bestBare : 0;
    state.counters["mean_ratio_to_bare_select"] = sumBare > 0 ? sum / sumBare : 0;
    state.counters["queries_per_hole"] = n > 0 ? selects / n : 0;
    state.counters["rows_per_hole"] = n > 0 ? rows.size() / n : 0;
    state.counters["ms_per_costing"] = best * 1e3;
    state.counters["ms_bare"] = bestBare * 1e3;
    state.counters["ratio_to_memory_select"] = bestMemory > 0 ? best / bestMemory : 0;
    if (found != rows.size()) state.SkipWithError("a row the costing read is not in the file");
    benchmark::DoNotOptimize(total);
  }
  body.machiningTemplate.reset();
  manager.reset();
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_HoleCosting)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
