// The sheet-metal punch page against its limit, measured in the same run: refilling the shown page (tool
// grid, cost grid, editability of every row, entry row) on a template of 50 materials x 40 thicknesses x 20
// punch tools with 500, 1,500 and 5,000 punch cost rows, next to the bare SELECT of those priced rows prepared
// once. Reports the ratio (refill time / SELECT time), best round against best round, the number of
// statements the store runs per refill, and the growth of the refill over the sizes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "PunchTab.h"
#include "grid/GridDefs.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kPunchPageClasses = 5;
constexpr int kPunchPageMaterials = 50;
constexpr int kPunchPageThicknesses = 40;
constexpr int kTools = 20;

std::unique_ptr<Weldment::SheetMetalTemplate> PunchPageMakeTemplate(int costRows) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  auto t = std::make_unique<Weldment::SheetMetalTemplate>(nullptr);
  Weldment::SheetMetalTemplateInterface& store = *t;
  Weldment::mvcTemplateInfo info;
  store.GetTemplateInfo(info);
  info.units = 1;
  info.delimiter = 0;
  store.SetTemplateInfo(info);
  std::vector<int32_t> materials, thicknesses, tools;
  for (int i = 0; i < kPunchPageMaterials; ++i) {
    Weldment::mvcMaterialFullInfo material;
    material.name = CString::FromUtf8("Material " + std::to_string(i));
    material.specific_name = material.name;
    material.general_name = CString::FromUtf8("Class " + std::to_string(i % kPunchPageClasses));
    material.material_db_name = u"morvane materials";
    store.SetMaterial(material, 0);
    materials.push_back(material.id);
  }
  for (int i = 0; i < kPunchPageThicknesses; ++i) {
    Weldment::ThicknessTuple thickness{0, 0.5 + 0.25 * i};
    store.SetMetricThickness(thickness);
  }
  for (auto reader = store.GetThicknesses(); auto row = reader->GetNext();) thicknesses.push_back(std::get<0>(*row));
  for (int i = 0; i < kTools; ++i) {
    Weldment::mvcOperationInfo tool;
    tool.name = CString::FromUtf8("Punch " + std::to_string(i));
    tool.type = 16;
    tool.setup_cost = 1.5;
    tool.setup_distribution = i % 3;
    store.SetSetupOperation(tool);
    tools.push_back(tool.id);
  }
  for (int32_t material : materials)
    for (int32_t thickness : thicknesses) {
      Weldment::mvcMaterialCostKey key{material, thickness, 0.0, 0.0};
      store.SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
    }
  // The first `costRows` of the 40,000 combinations, tool fastest.
  for (int n = 0; n < costRows; ++n) {
    const int32_t tool = tools[static_cast<size_t>(n % kTools)];
    const int32_t thickness = thicknesses[static_cast<size_t>((n / kTools) % kPunchPageThicknesses)];
    const int32_t material = materials[static_cast<size_t>(n / (kTools * kPunchPageThicknesses))];
    Weldment::OperationCostRow row{Weldment::mvcOperationCostKey{material, thickness, tool}, 0, u"", u"", u"", u"",
                                   0.5 + n % 7, 0.0, 16, 0, 0};
    store.SetOperationCost(row, Weldment::mvcOperationCostKey{});
  }
  store.PushUndoPoint();
  return t;
}

int PunchPageCountStatement(unsigned, void* count, void*, void*) {
  ++*static_cast<int*>(count);
  return 0;
}

void BM_PunchPageRefill(benchmark::State& state) {
  GXInit();
  const auto costRows = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::SheetMetalTemplate> t = PunchPageMakeTemplate(costRows);
  sqlite3* db = t->Frame().Working();
  CDialog host;
  benchpage::CreateHostWindow(host, 900, 700);
  Weldment::SheetMetal::PunchTab page(nullptr, u"Punches", t.get(), benchpage::EnglishEditorTexts(), nullptr);
  page.Create(Weldment::SheetMetal::PunchTab::kDialogId, &host);
  page.MoveWindow(0, 0, 880, 680);
  Weldment::mvcTemplateInfo info;
  static_cast<Weldment::SheetMetalTemplateInterface&>(*t).GetTemplateInfo(info);
  page.ApplyGeneralSettings(info);
  page.ShowWindow(SW_SHOW);

  // The bare SELECT of the priced punch rows, as the page's reader asks for them.
  sqlite3_stmt* bare = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT Material.id, Thickness.id, Operation.id, General.id, General.name, Material.name, "
                     "Thickness.value, Operation.name, OperationCost.value, OperationCost.extra_cost, Operation.type, "
                     "OperationCost.Unit FROM Material JOIN Thickness JOIN Operation JOIN OperationCost ON Material.id "
                     "= OperationCost.material_id AND Thickness.id = OperationCost.thickness_id AND Operation.id = "
                     "OperationCost.operation_id, Specific, General WHERE Material.specific_id = Specific.id AND "
                     "Specific.general_id = General.id AND Operation.type = 16 ORDER BY General.name, Material.name;",
                     -1, &bare, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  int selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    selected = static_cast<int>(benchpage::ReadEveryRow(bare, 12, [](int c) { return (c == 4 || c == 5 || c == 7); }));
    sqlite3_reset(bare);
    bestBare = std::min(bestBare, Seconds(start));
    start = Clock::now();
    page.FillGrids();
    bestPage = std::min(bestPage, Seconds(start));
  }
  // The page's one question per refill (is any combination left open?) and its one read of the rows.
  auto probe = Clock::now();
  const bool open =
      static_cast<Weldment::SheetMetalTemplateInterface&>(*t).GetMissingOperationCosts(0, 0, 0, 0, 16)->GetNext() !=
      nullptr;
  state.counters["open_question_ms"] = 1000 * Seconds(probe);
  probe = Clock::now();
  int read = 0;
  for (auto reader = static_cast<Weldment::SheetMetalTemplateInterface&>(*t).GetOperationCostTable(0, 0, 0, 0, 16);
       reader->GetNext();)
    ++read;
  state.counters["store_read_ms"] = 1000 * Seconds(probe);
  benchmark::DoNotOptimize(open);
  int statements = 0;
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &PunchPageCountStatement, &statements);
  page.FillGrids();
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  const ROWCOL rows = page.GetCostGrid().GetRowCount();
  sqlite3_finalize(bare);
  host.DestroyWindow();
  if (selected != costRows || rows != static_cast<ROWCOL>(costRows + 1))
    state.SkipWithError("the cost grid does not hold the priced rows");
  state.counters["cost_rows"] = selected;
  state.counters["refill_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["queries_per_refill"] = statements;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

}  // namespace

// Five runs of each size in random order, the median read: run in turn, one run a size read n^0.82 to
// n^1.22 between runs of one build as a slow spell took the smaller sizes or spared them.
BENCHMARK(BM_PunchPageRefill)
    ->Apply(mrvbench::GrowthSizes<5000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
