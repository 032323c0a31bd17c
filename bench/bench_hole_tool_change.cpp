// The drilling row chosen for 100, 300 or 1,000 selected drilling rows at once (the multi-selection handler:
// each row's user cost cleared and row chosen, then one recalculation of the body) next to one recalculation
// of the same body's holes: goal ratio_to_recalculate 1.2 or less (the handler adds at most 20%).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMachiningTemplate.h"
#include "BenchPartHost.h"
#include "BenchRounds.h"
#include "HoleOperationItems.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MultiHoleMenuManager.h"
#include "RatebookStore.h"
#include "RowNeutralEngine.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmStockMaterial.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// A body whose recalculation costs its holes again.
class ToolBody : public rowtest::NeutralMachiningBody {
 public:
  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return costing; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  Weldment::mvmStockMaterial* GetStockMaterial() override { return &material; }
  int32_t GetStockType() override { return 1; }
  // Replaces whatever the caller's vector held with the ids gathered by MakeTemplate and returns
  // that same vector.
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool) override { return out = machines; }
  // Divides by 1,000, so a template length of 25 becomes 0.025 metres.
  double TemplateLengthToMetres(double value) override { return value / 1000.0; }
  // Ignores the flag and recalculates the holes one after another, so the work grows with their
  // number. The timed loop also calls it directly as the floor.
  void Recalculate(bool) override {
    for (Weldment::mvmHoleFeature* hole : holes) hole->Recalculate();
  }
  // Null until MakeTemplate succeeds; both template getters hand out this one object.
  std::shared_ptr<Weldment::MachiningTemplateInterface> costing;
  Weldment::mvmStockMaterial material;
  std::vector<int32_t> machines;
  // Plain pointers without ownership: the holes come from mvmHoleFactory and have to be given back
  // to it.
  std::vector<Weldment::mvmHoleFeature*> holes;
};

// No MachiningBody lives behind this pointer. It is only a distinct, non-null address, so it may
// be passed on but not read through.
Weldment::MachiningBody* EngineBody() {
  static char body;
  return reinterpret_cast<Weldment::MachiningBody*>(&body);
}

// Fills a scratch template with five drilling machines, then has it saved to path and reopened,
// and the reopened one becomes body.costing. Returns false if either template could not be had.
bool MakeTemplate(TemplateManagerInterface& manager, const std::string& path, ToolBody& body) {
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
  std::shared_ptr<Weldment::MachiningTemplateInterface> scratch = benchmachining::NewTemplate(manager, 1, material);
  if (!scratch) return false;
  body.material.SetMaterial(material.id, u"C45");
  for (int m = 0; m < 5; ++m) {
    Weldment::mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = CString::FromUtf8("Drill press " + std::to_string(m + 1));
    // The machine costs run from 40 to 44, so no two machines cost the same.
    machine.machine_cost = 40.0 + m;
    machine.labor_cost = 20.0;
    machine.orientation_time = 2.0;
    machine.max_rpm = 6000.0;
    scratch->SetMachine(machine);
    // The loop never sets the id itself, so it is read only after SetMachine has been given the
    // machine; the drill rows below need it too.
    body.machines.push_back(machine.id);
    benchmachining::AddDrillRows(*scratch, material.id, machine.id);
  }
  body.costing = benchmachining::SaveAndReopen(manager, std::move(scratch), path);
  return body.costing != nullptr;
}

// Builds the template and a block with the requested holes, has them recognised and costed, and
// wraps each in a row item. Only then does it time the handler and the plain recalculation in turn
// on those same holes.
void BM_HoleToolChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "hole-tool-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so folder holds the real path from here
  // on.
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  ToolBody body;
  if (!MakeTemplate(*manager, folder + "/tools.mrvctm", body)) {
    state.SkipWithError("the store made no template file");
    return;
  }
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 0.05});
  // The first argument cycles through 24 values, 0.004 to 0.0155: hole 23 gets 0.0155 and hole 24
  // starts again at 0.004.
  for (int i = 0; i < count; ++i) builder.Hole(0.004 + 0.0005 * (i % 24), 0.02);
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComPtr<Morvhost::IBody> hostBody = benchparthost::FirstBody(model);
  {
    Weldment::mvmGeometricWrapper wrapper;
    wrapper.SelectBody(EngineBody());
    wrapper.RunRecognition(model, hostBody, false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0, nullptr);
    // A copy: making a hole takes it off the wrapper's pending set.
    const Weldment::mvmGeometricWrapper::IdSet pending = wrapper.GetPendingHoles();
    for (long id : pending) {
      auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(
          Weldment::mvmHoleFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::Hole, &body, &wrapper, id, nullptr));
      // An id that yields no mvmHoleFeature is skipped here and shows up later in the count check.
      if (!hole) continue;
      hole->RebindHostFeature();
      body.holes.push_back(hole);
    }
    // Costs the holes once outside the timing, before the rows are made and the front hole's drill
    // row is read.
    body.Recalculate(true);
    std::vector<std::unique_ptr<Weldment::Machining::HoleDrillOperationItem>> rows;
    Weldment::Machining::MultiHoleMenuManager::Selection selection;
    for (Weldment::mvmHoleFeature* hole : body.holes) {
      rows.push_back(std::make_unique<Weldment::Machining::HoleDrillOperationItem>(hole, nullptr));
      // The selection borrows the items that rows owns; each is allocated on its own, so its
      // address stays valid when rows grows.
      selection.push_back(rows.back().get());
    }
    Weldment::Machining::MultiHoleMenuManager menus(nullptr, nullptr);
    menus.SetBody(&body);
    int32_t first = 0, second = 0;
    body.holes.front()->GetDrillRowId(first);
    second = first + 1;
    double best = 1e9, bestRecalculate = 1e9;
    bool flip = false;
    for (auto _ : state) {
      auto start = Clock::now();
      // The ids alternate, second in the first iteration and first in the next, so no iteration
      // repeats the choice of the one before.
      menus.OnSetDrillTool((flip = !flip) ? second : first, selection);
      // Keeps the fastest iteration, which leaves out rounds slowed by other programs; the floor
      // below is treated alike.
      best = std::min(best, Seconds(start));
      start = Clock::now();
      body.Recalculate(true);
      bestRecalculate = std::min(bestRecalculate, Seconds(start));
    }
    state.counters["holes"] = static_cast<double>(body.holes.size());
    // With 2.4 ms for the best change and 2.0 ms for the best recalculation this reads 1.2.
    state.counters["ratio_to_recalculate"] = bestRecalculate > 0 ? best / bestRecalculate : 0;
    state.counters["ms_per_change"] = best * 1e3;
    if (body.holes.size() != static_cast<size_t>(count)) state.SkipWithError("not every hole was recognised");
    for (Weldment::mvmHoleFeature* hole : body.holes)
      Weldment::mvmHoleFactory::Instance().Destroy(static_cast<Weldment::mvmHoleInterface*>(hole));
    body.holes.clear();
  }
  // The template is let go before the manager that opened it, and the folder with its file is
  // removed last.
  body.costing.reset();
  manager.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// The fixed iteration count spares the library its trial runs, each of which would repeat the
// whole set-up.
BENCHMARK(BM_HoleToolChange)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(10));
BENCHMARK_MAIN();
