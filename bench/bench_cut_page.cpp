// The sheet-metal cut page against its limit, measured in the same run: refilling the shown page (method
// grid, cost grid, editability of every row, entry row) on a template of 50 materials x 40 thicknesses x 20
// cut methods (half of each cut type) with 1,000, 3,000 and 10,000 cut cost rows, next to the bare SELECT of
// those priced rows prepared once. Reports the ratio (refill time / SELECT time), best round against best
// round, the number of statements the store runs per refill and the growth of the refill over the sizes; then the opening of the entry row's material list next to
// the bare SELECT of the same class's open combinations, which the list reads to offer each material that still has one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BenchRowSelects.h"
#include "CutTab.h"
#include "controls/mteGridCmb.h"
#include "grid/GridDefs.h"
#include "grid/mteAttributeIds.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kCutPageClasses = 5;
constexpr int kCutPageMaterials = 50;
constexpr int kCutPageThicknesses = 40;
constexpr int kMethods = 20;

HINSTANCE CutPageTexts() {
  static HINSTANCE module =
      mrv::res::LoadResourceModule(CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) +
                                                     "/resources/lang/english/RatebookEditorResU.mrvres"));
  return module;
}

std::unique_ptr<Weldment::SheetMetalTemplate> CutPageMakeTemplate(int costRows) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  auto t = std::make_unique<Weldment::SheetMetalTemplate>(nullptr);
  Weldment::SheetMetalTemplateInterface& store = *t;
  Weldment::mvcTemplateInfo info;
  store.GetTemplateInfo(info);
  info.units = 1;
  info.delimiter = 0;
  store.SetTemplateInfo(info);
  std::vector<int32_t> materials, thicknesses, methods;
  for (int i = 0; i < kCutPageMaterials; ++i) {
    Weldment::mvcMaterialFullInfo material;
    material.name = CString::FromUtf8("Material " + std::to_string(i));
    material.specific_name = material.name;
    material.general_name = CString::FromUtf8("Class " + std::to_string(i % kCutPageClasses));
    material.material_db_name = u"morvane materials";
    store.SetMaterial(material, 0);
    materials.push_back(material.id);
  }
  for (int i = 0; i < kCutPageThicknesses; ++i) {
    Weldment::ThicknessTuple thickness{0, 0.5 + 0.25 * i};
    store.SetMetricThickness(thickness);
  }
  for (auto reader = store.GetThicknesses(); auto row = reader->GetNext();) thicknesses.push_back(std::get<0>(*row));
  for (int i = 0; i < kMethods; ++i) {
    Weldment::mvcOperationInfo method;
    method.name = CString::FromUtf8("Cut " + std::to_string(i));
    method.type = 1 + i % 2;
    method.setup_cost = 1.5;
    method.setup_distribution = i % 3;
    store.SetSetupOperation(method);
    methods.push_back(method.id);
  }
  for (int32_t material : materials)
    for (int32_t thickness : thicknesses) {
      Weldment::mvcMaterialCostKey key{material, thickness, 0.0, 0.0};
      store.SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
    }
  // The first `costRows` of the 40,000 combinations, method fastest.
  for (int n = 0; n < costRows; ++n) {
    const int32_t method = methods[static_cast<size_t>(n % kMethods)];
    const int32_t thickness = thicknesses[static_cast<size_t>((n / kMethods) % kCutPageThicknesses)];
    const int32_t material = materials[static_cast<size_t>(n / (kMethods * kCutPageThicknesses))];
    Weldment::OperationCostRow row{Weldment::mvcOperationCostKey{material, thickness, method}, 0, u"", u"", u"", u"",
                                   0.5 + n % 7, 0.0, 1 + n % 2, 1 - n % 2, 0};
    store.SetOperationCost(row, Weldment::mvcOperationCostKey{});
  }
  store.PushUndoPoint();
  return t;
}

int CountStatement(unsigned, void* count, void*, void*) {
  ++*static_cast<int*>(count);
  return 0;
}

void BM_CutPageRefill(benchmark::State& state) {
  GXInit();
  const auto costRows = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::SheetMetalTemplate> t = CutPageMakeTemplate(costRows);
  sqlite3* db = t->Frame().Working();
  CDialog host;
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  layout.cx = 900;
  layout.cy = 700;
  host.CreateIndirect(layout);
  Weldment::SheetMetal::CutTab page(nullptr, u"Cuts", t.get(), CutPageTexts(), nullptr);
  page.Create(Weldment::SheetMetal::CutTab::kDialogId, &host);
  page.MoveWindow(0, 0, 880, 680);
  Weldment::mvcTemplateInfo info;
  static_cast<Weldment::SheetMetalTemplateInterface&>(*t).GetTemplateInfo(info);
  page.ApplyGeneralSettings(info);
  page.ShowWindow(SW_SHOW);

  // The bare SELECT of the priced cut rows, as the page's reader asks for them.
  sqlite3_stmt* bare = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT Material.id, Thickness.id, Operation.id, General.id, General.name, Material.name, "
                     "Thickness.value, Operation.name, OperationCost.value, OperationCost.extra_cost, Operation.type, "
                     "OperationCost.Unit FROM Material JOIN Thickness JOIN Operation JOIN OperationCost ON Material.id "
                     "= OperationCost.material_id AND Thickness.id = OperationCost.thickness_id AND Operation.id = "
                     "OperationCost.operation_id, Specific, General WHERE Material.specific_id = Specific.id AND "
                     "Specific.general_id = General.id AND Operation.type IN (1, 2) ORDER BY General.name, Material.name;",
                     -1, &bare, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  int selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    selected = 0;
    double sum = 0;
    while (sqlite3_step(bare) == SQLITE_ROW) {
      for (int c = 0; c < 12; ++c)
        sum += (c == 4 || c == 5 || c == 7) ? sqlite3_column_bytes16(bare, c) : sqlite3_column_double(bare, c);
      ++selected;
    }
    sqlite3_reset(bare);
    benchmark::DoNotOptimize(sum);
    bestBare = std::min(bestBare, Seconds(start));
    start = Clock::now();
    page.FillGrids();
    bestPage = std::min(bestPage, Seconds(start));
  }
  // The page's one question per refill (is any combination left open?) and its one read of the rows.
  auto probe = Clock::now();
  const bool open =
      static_cast<Weldment::SheetMetalTemplateInterface&>(*t).MissingOperationCostExists(0, 0, 0, 0, 3);
  state.counters["open_question_ms"] = 1000 * Seconds(probe);
  probe = Clock::now();
  int read = 0;
  for (auto reader = static_cast<Weldment::SheetMetalTemplateInterface&>(*t).GetOperationCostTable(0, 0, 0, 0, 3);
       reader->GetNext();)
    ++read;
  state.counters["store_read_ms"] = 1000 * Seconds(probe);
  benchmark::DoNotOptimize(open);
  int statements = 0;
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &CountStatement, &statements);
  page.FillGrids();
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  const ROWCOL rows = page.GetCostGrid().GetRowCount();
  // Opening the entry row's material list for the first class, best of three, next to one bare
  // MissingOperationCostExists for that class (the store's yes-or-no question).
  {
    auto& grid = page.GetCostGrid();
    auto& store = static_cast<Weldment::SheetMetalTemplateInterface&>(*t);
    int32_t classId = 0;
    if (auto reader = store.GetMaterialClassesWithCosts())
      if (auto first = reader->GetNext()) classId = first->first;
    const ROWCOL entry = grid.GetRowCount();
    grid.SetCellDBId(entry, 1, Weldment::mteAttGridIdDB, classId);
    Weldment::mteGridCmb* materials = grid.GetMaterialCombo();
    double bestCombo = 1e9;
    int offered = 0;
    if (materials) {
      materials->Init(entry, 2);
      for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        grid.UserNameComboChanged(materials, grid.GetClassCombo());
        bestCombo = std::min(bestCombo, Seconds(start));
      }
      offered = materials->GetCount();
    }
    const auto start = Clock::now();
    const bool exists = store.MissingOperationCostExists(classId, 0, 0, 0, 3);
    const double question = Seconds(start);
    benchmark::DoNotOptimize(exists);
    // The limit: the class's open combinations read bare, as the list must read them to know which
    // materials still have one (the yes-or-no question above stops at the first, so it is printed only).
    sqlite3_stmt* openRows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Material.id, Thickness.id, Operation.id, General.id, General.name, Material.name, "
                       "Thickness.value, Operation.name, OperationCost.value FROM Material JOIN Thickness JOIN "
                       "Operation LEFT JOIN OperationCost ON Material.id = OperationCost.material_id AND Thickness.id = "
                       "OperationCost.thickness_id AND Operation.id = OperationCost.operation_id, Specific, General "
                       "WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id AND "
                       "OperationCost.value IS NULL AND EXISTS ( SELECT 1 FROM MaterialCost WHERE Material.id = "
                       "MaterialCost.material_id ) AND General.id = ?1 AND ( Operation.type = 1 OR Operation.type = 2) "
                       "ORDER BY General.name, Material.name;",
                       -1, &openRows, nullptr);
    sqlite3_bind_int(openRows, 1, classId);
    double bestOpen = 1e9;
    size_t openCount = 0;
    for (int round = 0; round < 3; ++round) {
      const auto begin = Clock::now();
      openCount = benchrows::ReadAllRows(openRows);
      bestOpen = std::min(bestOpen, Seconds(begin));
    }
    sqlite3_finalize(openRows);
    if (openCount == 0 || offered < 2) state.SkipWithError("the class has no open combination to list");
    state.counters["material_list_ms"] = 1000 * bestCombo;
    state.counters["materials_offered"] = offered;
    state.counters["open_rows"] = static_cast<double>(openCount);
    state.counters["material_list_times_exists_question"] = bestCombo / question;
    state.counters["material_list_ratio_to_open_select"] = bestCombo / bestOpen;
  }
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

BENCHMARK(BM_CutPageRefill)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(3));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
