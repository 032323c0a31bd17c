// A turning pass row's context menu on template files of 20 machines with 6 tool types x 20, 60 and 200
// turning rows each: the machines and the rows of the pass's tool type on every machine read, one submenu
// per machine, one entry per row. Next to it the bare indexed SELECTs by id of the same rows (the limit of
// reading them): goal ratio_to_bare_select 2 or less. Also reports the SELECTs one menu starts; the menu's
// best round (ms_per_menu) grows no faster than linearly in the rows it reads.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMachiningTemplate.h"
#include "BenchRounds.h"
#include "BenchRowSelects.h"
#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "RowNeutralEngine.h"
#include "TreeTestSupport.h"
#include "TurnRows.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvmTurnMachineCostInfo.h"

#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// Hands the menu code the template and the ids of the material and its class; what it does not
// override here comes from the neutral body. TurnMenuMakeTemplateFile fills the three fields, so
// GetMachiningTemplate returns null until that has run.
class TurnMenuBody : public rowtest::NeutralMachiningBody {
 public:
  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return costing; }
  int32_t GetMaterialId() override { return materialId; }
  int32_t GetMaterialClassId() override { return classId; }
  std::shared_ptr<Weldment::MachiningTemplateInterface> costing;
  int32_t materialId = 0, classId = 0;
};

// An outside end profile whose roughing pass uses its 101st row.
class MenuProfile : public Weldment::EndProfileFeatureInterface {
 public:
  // Keeps a plain pointer, so the body must outlive the profile.
  explicit MenuProfile(Weldment::MachiningBodyInterface* body) : body(body) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return Weldment::mvmFeatureTypeEnum::EndProfile; }
  Weldment::MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 1.0; }
  double GetTime() const override { return 1.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  double GetPassVolume(int32_t, int32_t&) override { return 0.0; }
  double GetTurningRadius() override { return 0.02; }
  // Answers with the same turning row whatever the arguments, so the pass counts as using the row
  // that the benchmark stores in `row`.
  int32_t GetOperationToolId(int32_t, int32_t) const override { return row; }

  Weldment::MachiningBodyInterface* body;
  CString name = u"Profile";
  mvuVec3d direction;
  int32_t row = 0;
};

constexpr int kTurnMachines = 20;
// Rows of one tool type over all machines at the largest size: 20 machines x 200 rows = 4,000.
constexpr int kTurnRowsRead = 4000;

// 20 machines of 6 x `perTool` turning rows on a millimetre template saved to `path` and opened from there.
bool TurnMenuMakeTemplateFile(TemplateManagerInterface& manager, const std::string& path, TurnMenuBody& body,
                              int perTool, int32_t& chosen) {
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
  std::shared_ptr<Weldment::MachiningTemplateInterface> scratch = benchmachining::NewTemplate(manager, 1, material);
  if (!scratch) return false;
  // The body reports the same ids that each row below is stored under, so the rows belong to the
  // material the menu is asked about.
  body.materialId = material.id;
  body.classId = material.general_id;
  for (int m = 0; m < kTurnMachines; ++m) {
    Weldment::mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = CString::FromUtf8("Lathe " + std::to_string(m + 1));
    machine.machine_cost = 40.0 + m;
    machine.labor_cost = 20.0;
    // Must come before the rows: they take machine.id as it stands after this call.
    scratch->SetMachine(machine);
    for (int tool = 1; tool <= 6; ++tool) {
      for (int i = 0; i < perTool; ++i) {
        Weldment::mvmTurnMachineCostInfo row;
        row.general_id = material.general_id;
        row.material_id = material.id;
        row.stock_type_id = 1;
        row.machine_id = machine.id;
        row.tool_type = tool;
        row.surface_finish = 1;
        // Sets the rows of one tool type apart: H runs from 1.0 at i = 0 to 10.95 at i = 199.
        row.H = 1.0 + 0.05 * i;
        row.Fr = 0.2;
        row.S = 180.0;
        row.depth = 2.0;
        row.r = 0.4;
        // Every third row carries a long comment, the others an empty one: 7 of 20 rows (i = 0, 3,
        // ... 18).
        row.comments = i % 3 == 0 ? CString(u"CNMG insert, coated, for steels up to 1000 N/mm2") : CString();
        scratch->SetTurnOperationCost(row);
        // Picks the middle row of tool type 1 on the first machine: i = 100 of 200, or i = 10 of
        // 20. The id is read after the row is stored.
        if (m == 0 && tool == 1 && i == perTool / 2) chosen = row.id;
      }
    }
  }
  // Gives up the scratch template and keeps the one opened from `path`, so the menu and the bare
  // SELECTs work on the same file.
  body.costing = benchmachining::SaveAndReopen(manager, std::move(scratch), path);
  return body.costing != nullptr;
}

void BM_TurnRowMenu(benchmark::State& state) {
  // The size counts the rows of one tool type over all machines, so each machine gets a twentieth
  // per type: 400 gives 20, 4,000 gives 200.
  const int rowsRead = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "turn-menu-XXXXXX").string();
  // Replaces the X's in the string's own buffer, so `path` can only be built after this call.
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/menu.mrvctm";
  // SQLite calls the registered function on each connection opened from here on, so this has to
  // stand before the store opens the template.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&benchrows::TraceEveryConnection));
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  TurnMenuBody body;
  int32_t chosen = 0;
  const bool made = TurnMenuMakeTemplateFile(*manager, path, body, rowsRead / kTurnMachines, chosen);
  // Ends the registration once the template is open: connections opened later do not get the hook,
  // while those already open keep what it set up.
  sqlite3_reset_auto_extension();
  if (!made) {
    state.SkipWithError("the store made no template file");
    return;
  }
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  {
    // The inner block destroys the row, the profile and the services before the template and the
    // resource module they use are let go.
    treetest::ServicesScope services(bridge);
    treetest::TreeFrame owner(200, 100);
    MenuProfile profile(&body);
    profile.row = chosen;
    Weldment::Machining::EndProfileOperationItem row(1, &profile, 1, bridge.treeResources);
    CPoint point(5, 5);
    size_t submenus = 0;
    auto menu = [&] {
      // Set anew for each showing. The handler receives the finished menu and returns 0, not an
      // entry's id.
      mrv::ui::PopupMenuScript::Expect([&](HMENU root, const mrv::ui::PopupMenuRecord&) -> UINT {
        // Starts from zero each time, so the count is that of the last menu and not a sum over the
        // rounds.
        submenus = 0;
        for (int i = 0; i < ::GetMenuItemCount(root); ++i)
          if (::GetSubMenu(root, i)) ++submenus;
        return 0;
      });
      row.ShowContextMenu(owner.tree, &point);
    };
    // A first menu outside the trace and the timing, so that one-time work does not count in
    // either.
    menu();
    benchrows::SelectTrace& trace = benchrows::Trace();
    // Clears what was recorded before. The flag is set after this assignment, which would
    // otherwise overwrite it.
    trace = benchrows::SelectTrace();
    trace.on = true;
    menu();
    trace.on = false;
    // Copied with recording already off: the trace is shared, and the bare side replays this list
    // in every round.
    const std::vector<std::pair<std::string, sqlite3_int64>> rows = trace.rows;
    const long selects = trace.selects;
    benchrows::BareRowSelects bare(path, false);
    // Starts far above any real round, so the first one replaces it. The smallest time is kept
    // because other load on the machine can only lengthen a round.
    double best = 1e9, bestBare = 1e9;
    size_t found = 0;
    for (auto _ : state) {
      // Menu and bare SELECTs alternate within each iteration, so both meet similar conditions.
      auto start = Clock::now();
      menu();
      best = std::min(best, Seconds(start));
      start = Clock::now();
      found = bare.Run(rows);
      bestBare = std::min(bestBare, Seconds(start));
    }
    // Guards the division when the clock shows no time for the bare side. A best menu of 3 ms over
    // 2 ms of SELECTs gives 1.5.
    state.counters["ratio_to_bare_select"] = bestBare > 0 ? best / bestBare : 0;
    state.counters["selects_per_menu"] = static_cast<double>(selects);
    state.counters["rows_per_menu"] = static_cast<double>(rows.size());
    state.counters["ms_per_menu"] = best * 1e3;
    state.counters["submenus"] = static_cast<double>(submenus);
    // The ratio means something only if both sides read the same rows: the bare side must find
    // each traced row, and the trace must hold at least the tool type's rows. More is accepted, as
    // the menu reads the machines too.
    if (found != rows.size() || rows.size() < static_cast<size_t>(rowsRead)) state.SkipWithError("the menu did not read the rows of its tool type");
    if (submenus != kTurnMachines) state.SkipWithError("not one submenu per machine");
  }
  // Lets go of the template before its folder is deleted, and while the manager that made it still
  // exists.
  body.costing.reset();
  mrv::res::FreeResourceModule(bridge.treeResources);
  // With an error code the removal reports failure instead of throwing, so a leftover folder does
  // not end the run.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// A fifth of a second of rounds a size: the three sizes take about the time one took at half a second.
BENCHMARK(BM_TurnRowMenu)
    ->Apply(mrvbench::GrowthSizes<kTurnRowsRead>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.2));
BENCHMARK_MAIN();
