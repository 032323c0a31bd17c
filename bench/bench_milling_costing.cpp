// Costing the pockets of a machined body: 10, 30 or 100 recognised pockets (floor radius 1 mm, so both tool
// types have volume) on a stand-in block, each priced at pass level 3 - six passes, every one stale at the
// start of a recalculation - from a millimetre template of one mill with rows for every stage and tool type.
// Counters per recalculation of the whole body: stale_passes, offset_calls (offset layers the pockets ask the
// recogniser for) and calls_per_stale_pass (goal: at most 1). The limit (ratio_to_offset_calls, best round
// against best round) is the recogniser answering, called directly, one offset layer per stale pass: what the
// host is asked for at most. Texts and the unit system come from the engine tests' bridge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "BenchMachiningTemplate.h"
#include "FakeMachiningBody.h"
#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "RecognitionCalls.h"
#include "TemplateManagerInterface.h"
#include "mvmGeometricWrapper.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillingFeature.h"
#include "mvmStockMaterial.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

typedef std::chrono::steady_clock MillingClock;
double MillingSeconds(MillingClock::time_point start) {
  return std::chrono::duration<double>(MillingClock::now() - start).count();
}

using Weldment::MachiningTemplateInterface;

class MillingBenchBody : public Weldment::machiningtest::FakeMachiningBody {
 public:
  std::vector<int32_t> machines;
  Weldment::mvmStockMaterial material;

  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool) override {
    out = machines;
    return out;
  }
  Weldment::mvmStockMaterial* GetStockMaterial() override { return &material; }
};

// A scratch millimetre template: one mill, rows of D 2 to 12 mm for every stage and both tool types.
std::shared_ptr<MachiningTemplateInterface> MakeMillingTemplate(TemplateManagerInterface& manager,
                                                                MillingBenchBody& body) {
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
  std::shared_ptr<MachiningTemplateInterface> machining = benchmachining::NewTemplate(manager, 1, material);
  if (!machining) return nullptr;
  body.material.SetMaterial(material.id, u"C45");
  Weldment::mvmMachineInfo machine;
  machine.operation_type = 7;
  machine.name = u"Mill";
  machine.machine_cost = 45.0;
  machine.labor_cost = 20.0;
  machine.orientation_time = 3.0;
  machine.max_rpm = 12000.0;
  machining->SetMachine(machine);
  body.machines.push_back(machine.id);
  benchmachining::AddMillRows(*machining, material.id, machine.id);
  return machining;
}

Weldment::MachiningBody* MillingBenchEngineBody() {
  static char engineBody;
  return reinterpret_cast<Weldment::MachiningBody*>(&engineBody);
}

struct MillingBenchDeleter {
  void operator()(Weldment::mvmMillingFeature* feature) const {
    Weldment::mvmMillFeatFactory::Instance().Destroy(static_cast<Weldment::mvmMillingFeatInterface*>(feature));
  }
};

void BM_MillingRecalculation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  setenv("MRV_SOURCE_DIR", MRV_BENCH_SOURCE_DIR, 0);
  const Weldment::machiningtest::MachiningTextsScope texts;
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  MillingBenchBody body;
  body.machiningTemplate = MakeMillingTemplate(*manager, body);
  if (!body.machiningTemplate) {
    state.SkipWithError("the store made no template");
    return;
  }
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 0.05});
  for (int i = 0; i < count; ++i) builder.Pocket(0.004 + 0.0001 * (i % 20), 0.02, 0.03, 0.003 + 0.0001 * (i % 10));
  host::HostGeometry geometry = builder.Build();
  for (host::RecognisedMilling& pocket : geometry.bodies[0].recognised.milling) pocket.floorRadius = 0.001;
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(host::TestModelBuilder().Body(geometry.bodies[0]).Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> hostBody;
  ULONG fetched = 0;
  bodies->Next(1, &hostBody, &fetched);
  {
    Weldment::mvmGeometricWrapper wrapper;
    wrapper.SelectBody(MillingBenchEngineBody());
    wrapper.RunRecognition(model, hostBody, false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0, nullptr);
    std::vector<std::unique_ptr<Weldment::mvmMillingFeature, MillingBenchDeleter>> pockets;
    std::vector<long> ids;
    const Weldment::mvmGeometricWrapper::IdSet pending = wrapper.GetPendingMilling();
    for (long id : pending) {
      auto* pocket = dynamic_cast<Weldment::mvmMillingFeature*>(Weldment::mvmMillFeatFactory::Instance().Create(
          Weldment::mvmFeatureTypeEnum::Milling, &body, &wrapper, id));
      if (!pocket) continue;
      pockets.emplace_back(pocket);
      ids.push_back(id);
      pocket->Refresh();
      pocket->SetPassLevel(3);
    }
    auto costAll = [&pockets] {
      double total = 0.0;
      for (auto& pocket : pockets) {
        pocket->Recalculate();
        total += pocket->GetCost();
      }
      return total;
    };
    auto queries = [&pockets] {
      size_t total = 0;
      for (auto& pocket : pockets) total += pocket->GetOffsetQueryCount();
      return total;
    };
    costAll();  // the first run makes the setups
    const size_t before = queries();
    const double total = costAll();
    const size_t calls = queries() - before;
    // Every pass of the three stages is stale when a recalculation starts; each asks for its volume once.
    size_t stale = 0;
    for (auto& pocket : pockets) stale += 2 * static_cast<size_t>(pocket->GetPassLevel()) + pocket->GetExtraPassCount();

    // The limit: one offset layer per stale pass, asked of the recogniser directly.
    auto direct = [&wrapper, &ids, stale] {
      double sum = 0.0;
      for (size_t i = 0; i < stale; ++i) {
        const std::optional<Weldment::OffsetLayerVolume> layer =
            Weldment::GetFeatureOffsetVolume(&wrapper, ids[i % ids.size()], 0, 0.0002 * (1 + i % 3));
        if (layer) sum += layer->volume;
      }
      return sum;
    };
    double best = 1e9, bestDirect = 1e9, sum = 0, sumDirect = 0;
    for (auto _ : state) {
      auto start = MillingClock::now();
      benchmark::DoNotOptimize(costAll());
      const double costing = MillingSeconds(start);
      start = MillingClock::now();
      benchmark::DoNotOptimize(direct());
      const double limit = MillingSeconds(start);
      best = std::min(best, costing);
      bestDirect = std::min(bestDirect, limit);
      sum += costing;
      sumDirect += limit;
    }
    state.counters["pockets"] = static_cast<double>(pockets.size());
    state.counters["stale_passes"] = static_cast<double>(stale);
    state.counters["offset_calls"] = static_cast<double>(calls);
    state.counters["calls_per_stale_pass"] = stale ? static_cast<double>(calls) / stale : 0;
    state.counters["ms_per_recalculation"] = best * 1e3;
    state.counters["ratio_to_offset_calls"] = bestDirect > 0 ? best / bestDirect : 0;
    state.counters["mean_ratio_to_offset_calls"] = sumDirect > 0 ? sum / sumDirect : 0;
    state.counters["total_cost"] = total;
  }
  body.machiningTemplate.reset();
  document = nullptr;
  app->CloseAll();
}

}  // namespace

BENCHMARK(BM_MillingRecalculation)->Apply(mrvbench::GrowthSizes<100>)->Iterations(mrvbench::Rounds(15))->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
