// The drill page against its limit, measured in the same run: showing the page of a machining template with
// 2,000, 6,000 and 20,000 drilling cost rows (every row read, filtered by block stock and written into the
// grid), next to the bare SELECT of the same rows, in the same order, on a raw SQLite connection to the same
// file. Reports the ratio (page time / SELECT time) and, over the sizes, the growth of the page's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "DrillTab.h"
#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "grid/GridDefs.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

namespace {

constexpr int kDrillPageClasses = 5;
constexpr int kDrillPageMaterialsPerClass = 10;
constexpr int kDrillPageMachines = 4;

// The template file of `rows` drilling rows, written once per run.
std::map<int64_t, std::string> g_drillPageFiles;
const std::string& DrillPageTemplateFile(int64_t size) {
  return mrvbench::OfSize(g_drillPageFiles, size, [](int64_t rows) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_drill_page_" + std::to_string(getpid()) + "_" + std::to_string(rows) + ".mrvctm"))
                                 .string();
    std::filesystem::remove(path);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    const int32_t blockType = store.GetStockTypeId(1);
    std::vector<int32_t> materials;
    for (int c = 0; c < kDrillPageClasses; ++c)
      for (int m = 0; m < kDrillPageMaterialsPerClass; ++m) {
        Weldment::mvmBlockFullInfo block;
        block.material_db_name = u"Bench";
        block.general_name = CString::FromUtf8("Class " + std::to_string(c));
        block.specific_name = CString::FromUtf8("Material " + std::to_string(c) + "." + std::to_string(m));
        block.name = block.specific_name;
        block.stock_type_id = blockType;
        block.cost = 1.0;
        store.AddBlock(block);
      }
    for (int c = 0; c < kDrillPageClasses; ++c) {
      auto reader = store.GetBlockMaterialsOfClass(store.GetMaterialClassId(CString::FromUtf8("Class " + std::to_string(c))));
      while (auto row = reader ? reader->GetNext() : nullptr) materials.push_back(row->first);
    }
    std::vector<int32_t> machines;
    for (int i = 0; i < kDrillPageMachines; ++i) {
      Weldment::mvmMachineInfo machine;
      machine.name = CString::FromUtf8("Drill " + std::to_string(i));
      machine.operation_type = 1;
      store.SetMachine(machine);
      machines.push_back(machine.id);
    }
    for (int i = 0; i < rows; ++i) {
      Weldment::mvmDrillMachineCostInfo cost;
      cost.material_id = materials[static_cast<size_t>(i) % materials.size()];
      cost.stock_type_id = blockType;
      cost.machine_id = machines[static_cast<size_t>(i) % machines.size()];
      cost.tool_type = 1 + i % 5;
      cost.D = 1.0 + 0.001 * i;
      cost.Fr = 0.05 + 0.0001 * (i % 100);
      cost.S = 50 + i % 70;
      cost.comments = CString::FromUtf8(i % 10 == 0 ? "checked" : "");
      store.SetDrillOperationCost(cost);
    }
    store.SaveAs(CString::FromUtf8(path), false, true);
    return path;
  });
}

void BM_DrillPageShow(benchmark::State& state) {
  const std::string& file = DrillPageTemplateFile(state.range(0));
  GXInit();
  Weldment::MachiningTemplate t(nullptr, CString::FromUtf8(file), 1);
  Weldment::MachiningTemplateInterface& store = t;
  CDialog host;
  benchpage::CreateHostWindow(host, 700, 500);
  Weldment::Machining::DrillTab page(nullptr, u"Drilling", nullptr, nullptr, nullptr);
  page.Create(Weldment::Machining::DrillTab::kDialogId, &host);
  page.MoveWindow(0, 0, 1000, 600);
  page.ShowWindow(SW_HIDE);
  page.SetTemplate(&store);
  if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);

  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  benchpage::ShowAgainstSelect(
      state, page, static_cast<size_t>(state.range(0)),
      [raw] { return benchpage::ReadDrillPageRows(raw); },
      [&page] { return static_cast<size_t>(page.GetGrid().GetRowCount()); });
  sqlite3_close(raw);
  host.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_DrillPageShow)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, file] : g_drillPageFiles) std::filesystem::remove(file);
  return status;
}
