// A drilling row's context menu on template files of 20 machines with 20, 60 and 200 drilling rows each (half
// of tool type 1, half of tool type 2): the machines and every row read, one submenu per machine and type,
// one entry per row. Next to it the bare indexed SELECTs by id of the same rows (the limit of reading them):
// goal ratio_to_bare_select 2 or less. Also reports the SELECTs one menu starts; the menu's best round
// (ms_per_menu) grows no faster than linearly in the rows.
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
#include "HoleOperationItems.h"
#include "MachiningTemplateInterface.h"
#include "BenchNeutralHole.h"
#include "RatebookStore.h"
#include "RowNeutralEngine.h"
#include "TreeTestSupport.h"
#include "mvmMachineInfo.h"
#include "mvmStockMaterial.h"

#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/res/Resources.h"

namespace {

class MenuBody : public rowtest::NeutralMachiningBody {
 public:
  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return costing; }
  Weldment::mvmStockMaterial* GetStockMaterial() override { return &material; }
  std::shared_ptr<Weldment::MachiningTemplateInterface> costing;
  Weldment::mvmStockMaterial material;
};

class MenuHole : public benchholes::NeutralCostedHole {
 public:
  using NeutralCostedHole::NeutralCostedHole;
  int GetDrillRowId(int32_t& value) const override { return value = row, 0; }

  int32_t row = 0;
};

constexpr int kDrillMachines = 20;
constexpr int kDrillRows = 4000;

// 20 machines of `rows` / 20 drilling rows each on a millimetre template saved to `path` and opened from
// there.
bool HoleMenuMakeTemplateFile(TemplateManagerInterface& manager, const std::string& path, MenuBody& body,
                              int rows) {
  const int perMachine = rows / kDrillMachines, perType = perMachine / 2;
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
  std::shared_ptr<Weldment::MachiningTemplateInterface> scratch = benchmachining::NewTemplate(manager, 1, material);
  if (!scratch) return false;
  body.material.SetMaterial(material.id, u"C45");
  for (int m = 0; m < kDrillMachines; ++m) {
    Weldment::mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = CString::FromUtf8("Drill press " + std::to_string(m + 1));
    machine.machine_cost = 40.0 + m;
    machine.labor_cost = 20.0;
    scratch->SetMachine(machine);
    for (int i = 0; i < perMachine; ++i) {
      Weldment::mvmDrillMachineCostInfo row;
      row.material_id = material.id;
      row.stock_type_id = 1;
      row.machine_id = machine.id;
      row.tool_type = i < perType ? 1 : 2;
      row.D = 2.0 + 0.1 * (i % perType);
      row.Fr = 0.1;
      row.S = 60.0;
      row.comments = i % 3 == 0 ? CString(u"carbide, coated, for steels up to 1000 N/mm2 of tensile strength") : CString();
      scratch->SetDrillOperationCost(row);
    }
  }
  body.costing = benchmachining::SaveAndReopen(manager, std::move(scratch), path);
  return body.costing != nullptr;
}

void BM_DrillRowMenu(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "hole-menu-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/menu.mrvctm";
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&benchrows::TraceEveryConnection));
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  MenuBody body;
  const bool made = HoleMenuMakeTemplateFile(*manager, path, body, rows);
  sqlite3_reset_auto_extension();
  if (!made) {
    state.SkipWithError("the store made no template file");
    return;
  }
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  {
    treetest::ServicesScope services(bridge);
    treetest::TreeFrame owner(200, 100);
    MenuHole hole(&body);
    Weldment::Machining::HoleDrillOperationItem row(&hole, bridge.treeResources);
    CPoint point(5, 5);
    size_t entries = 0;
    auto menu = [&] {
      mrv::ui::PopupMenuScript::Expect([&](HMENU root, const mrv::ui::PopupMenuRecord&) -> UINT {
        entries = static_cast<size_t>(::GetMenuItemCount(root));
        return 0;
      });
      row.ShowContextMenu(owner.tree, &point);
    };
    benchrows::MeasureAgainstBareSelects(state, path, menu);
    state.counters["root_entries"] = static_cast<double>(entries);
  }
  body.costing.reset();
  mrv::res::FreeResourceModule(bridge.treeResources);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// A fifth of a second of rounds a size: the three sizes take about the time one took at half a second.
BENCHMARK(BM_DrillRowMenu)
    ->Apply(mrvbench::GrowthSizes<kDrillRows>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.2));
BENCHMARK_MAIN();
