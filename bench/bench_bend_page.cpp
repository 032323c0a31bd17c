// The sheet-metal bend page against its limits, measured in the same run: refilling the shown page (both
// method grids, the cost grid, editability of every row, entry row) on a template of 50 materials x 40
// thicknesses x 20 operations (10 bends, 10 hems) with 10,000 cost rows (and 5 and 15 materials, 1,000 and
// 3,000 rows, for the growth of the refill), next to the bare SELECT of those priced rows prepared once; and
// the copy page's copy of one thickness's rows to a new thickness (1,000 rows, and 100 and 300 on the smaller
// templates, for the growth of the copy), next to the same rows written by one INSERT prepared once. Each
// reports its ratio, best round against best round.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BendCopyAsTab.h"
#include "BendTab.h"
#include "grid/GridDefs.h"
#include "grid/mteAttributeIds.h"
#include "mvuTextHelpers.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kClasses = 5;
constexpr int kMaterials = 50;
constexpr int kThicknesses = 40;
constexpr int kOperations = 20;
// The priced rows: every material and operation at the first 10 thicknesses.
constexpr int kPricedThicknesses = 10;
constexpr int kCostRows = kMaterials * kOperations * kPricedThicknesses;

HINSTANCE Texts() {
  static HINSTANCE module =
      mrv::res::LoadResourceModule(CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) +
                                                     "/resources/lang/english/RatebookEditorResU.mrvres"));
  return module;
}

struct BendTemplate {
  std::unique_ptr<Weldment::SheetMetalTemplate> t;
  std::vector<int32_t> materials, thicknesses, operations;
  Weldment::SheetMetalTemplateInterface& Store() { return *t; }
};

// The materials for about `costRows` cost rows: the template grows by its materials, each priced as densely.
int MaterialsFor(int64_t costRows) {
  return std::max<int>(1, static_cast<int>(costRows / (kOperations * kPricedThicknesses)));
}

BendTemplate MakeTemplate(int materials = kMaterials) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  BendTemplate b;
  b.t = std::make_unique<Weldment::SheetMetalTemplate>(nullptr);
  Weldment::SheetMetalTemplateInterface& store = b.Store();
  Weldment::mvcTemplateInfo info;
  store.GetTemplateInfo(info);
  info.units = 1;
  info.delimiter = 0;
  store.SetTemplateInfo(info);
  for (int i = 0; i < materials; ++i) {
    Weldment::mvcMaterialFullInfo material;
    material.name = CString::FromUtf8("Material " + std::to_string(i));
    material.specific_name = material.name;
    material.general_name = CString::FromUtf8("Class " + std::to_string(i % kClasses));
    material.material_db_name = u"morvane materials";
    store.SetMaterial(material, 0);
    b.materials.push_back(material.id);
  }
  for (int i = 0; i < kThicknesses; ++i) {
    Weldment::ThicknessTuple thickness{0, 0.5 + 0.25 * i};
    store.SetMetricThickness(thickness);
  }
  for (auto reader = store.GetThicknesses(); auto row = reader->GetNext();) b.thicknesses.push_back(std::get<0>(*row));
  for (int i = 0; i < kOperations; ++i) {
    Weldment::mvcOperationInfo op;
    op.name = CString::FromUtf8((i % 2 ? "Hem " : "Bend ") + std::to_string(i));
    op.type = i % 2 ? 8 : 4;
    op.setup_cost = 1.5;
    op.setup_distribution = i % 2;
    store.SetSetupOperation(op);
    b.operations.push_back(op.id);
  }
  for (int32_t material : b.materials)
    for (int32_t thickness : b.thicknesses) {
      Weldment::mvcMaterialCostKey key{material, thickness, 0.0, 0.0};
      store.SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
    }
  for (int n = 0; n < materials * kOperations * kPricedThicknesses; ++n) {
    const size_t op = static_cast<size_t>(n % kOperations);
    const int32_t thickness = b.thicknesses[static_cast<size_t>((n / kOperations) % kPricedThicknesses)];
    const int32_t material = b.materials[static_cast<size_t>(n / (kOperations * kPricedThicknesses))];
    Weldment::OperationCostRow row{Weldment::mvcOperationCostKey{material, thickness, b.operations[op]}, 0, u"", u"",
                                   u"", u"", 0.5 + n % 7, 0.0, op % 2 ? 8 : 4, 0, 0};
    store.SetOperationCost(row, Weldment::mvcOperationCostKey{});
  }
  store.PushUndoPoint();
  return b;
}

CDialog* MakeHost() {
  auto* host = new CDialog;
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  layout.cx = 900;
  layout.cy = 700;
  host->CreateIndirect(layout);
  return host;
}

void BM_BendPageRefill(benchmark::State& state) {
  GXInit();
  const int materials = MaterialsFor(state.range(0));
  const int costRows = materials * kOperations * kPricedThicknesses;
  BendTemplate b = MakeTemplate(materials);
  sqlite3* db = b.t->Frame().Working();
  std::unique_ptr<CDialog> host(MakeHost());
  Weldment::SheetMetal::BendTab page(nullptr, u"Bends", b.t.get(), Texts(), nullptr);
  page.Create(Weldment::SheetMetal::BendTab::kDialogId, host.get());
  page.MoveWindow(0, 0, 880, 680);
  Weldment::mvcTemplateInfo info;
  b.Store().GetTemplateInfo(info);
  page.ApplyGeneralSettings(info);
  page.ShowWindow(SW_SHOW);

  // The bare SELECT of the priced bend and hem rows, as the page's reader asks for them.
  sqlite3_stmt* bare = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT Material.id, Thickness.id, Operation.id, General.id, General.name, Material.name, "
                     "Thickness.value, Operation.name, OperationCost.value, Operation.type FROM Material JOIN "
                     "Thickness JOIN Operation JOIN OperationCost ON Material.id = OperationCost.material_id AND "
                     "Thickness.id = OperationCost.thickness_id AND Operation.id = OperationCost.operation_id, "
                     "Specific, General WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id "
                     "AND Operation.type IN (4, 8) ORDER BY Operation.type, General.name, Material.name;",
                     -1, &bare, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  int selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    selected = 0;
    double sum = 0;
    while (sqlite3_step(bare) == SQLITE_ROW) {
      for (int c = 0; c < 10; ++c)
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
  sqlite3_finalize(bare);
  const ROWCOL rows = page.GetMainGrid().GetRowCount();
  page.DestroyWindow();
  host->DestroyWindow();
  if (selected != costRows || rows != static_cast<ROWCOL>(costRows + 1))
    state.SkipWithError("the cost grid does not hold the priced rows");
  state.counters["cost_rows"] = selected;
  state.counters["refill_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

// The copy page's apply: the 1,000 rows at the first thickness (every material and operation) copied to the
// last thickness, which has no cost yet. Each round is taken back by the store's undo (not timed).
void BM_BendCopyAs(benchmark::State& state) {
  GXInit();
  // One thickness's rows: each material at every operation.
  const int materials = std::max(1, static_cast<int>(state.range(0) / kOperations));
  BendTemplate b = MakeTemplate(materials);
  Weldment::SheetMetalTemplateInterface& store = b.Store();
  sqlite3* db = b.t->Frame().Working();
  std::vector<Weldment::OperationCostRow> rows;
  int n = 0;
  for (auto reader = store.GetOperationCostTable(0, 0, b.thicknesses[0], 0, 12); auto r = reader->GetNext();) {
    rows.push_back(*r);
    std::get<10>(rows.back()) = ++n;
  }
  Weldment::OperationCostRow summary = rows.front();
  std::get<3>(summary) = std::get<5>(summary) = std::get<2>(summary) = mvuLoadString(Texts(), 33064);
  std::unique_ptr<CDialog> host(MakeHost());
  Weldment::SheetMetal::BendCopyAsTab page(host.get(), b.t.get(), Texts(), 1, 0);
  page.SetSheetMetalData(rows, summary, 12);
  page.Create(Weldment::SheetMetal::BendTab::kDialogId, host.get());
  page.FillCopyAsGrid();
  auto& grid = page.GetMainGrid();
  grid.SetValueRange(CGXRange(1, 3), u"10.2500");
  grid.SetCellDBId(1, 3, Weldment::mteAttGridIdDB, b.thicknesses.back());

  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) "
                     "VALUES (?1, ?2, ?3, ?4, 0, 0);",
                     -1, &insert, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  size_t written = 0;
  for (auto _ : state) {
    std::vector<int> skipped;
    auto start = Clock::now();
    page.ApplyCopyAs(0, skipped, 1, 0);
    bestPage = std::min(bestPage, Seconds(start));
    std::vector<Weldment::mvcOperationCostKey> copied;
    std::vector<Weldment::OperationCostRow> modified;
    page.GetSheetMetalResults(copied, modified);
    written = copied.size();
    store.PushUndoPoint();
    store.Undo();
    start = Clock::now();
    for (const Weldment::OperationCostRow& r : rows) {
      const Weldment::mvcOperationCostKey& k = std::get<0>(r);
      sqlite3_bind_int(insert, 1, k.material_id);
      sqlite3_bind_int(insert, 2, b.thicknesses.back());
      sqlite3_bind_int(insert, 3, k.operation_id);
      sqlite3_bind_double(insert, 4, std::get<6>(r));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    bestBare = std::min(bestBare, Seconds(start));
    sqlite3_exec(db, ("DELETE FROM OperationCost WHERE thickness_id = " + std::to_string(b.thicknesses.back())).c_str(),
                 nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(insert);
  page.DestroyWindow();
  host->DestroyWindow();
  if (rows.size() != static_cast<size_t>(materials * kOperations) || written != rows.size())
    state.SkipWithError("the copy did not write every row");
  state.counters["rows"] = static_cast<double>(written);
  state.counters["copy_ms"] = 1000 * bestPage;
  state.counters["inserts_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_inserts"] = bestPage / bestBare;
}

}  // namespace

BENCHMARK(BM_BendPageRefill)
    ->Apply(mrvbench::GrowthSizes<kCostRows>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
// Five runs of each size in random order, the median read: the copy of 100 rows takes a millisecond, and
// three runs a size still read n^0.80 to n^1.24.
BENCHMARK(BM_BendCopyAs)
    ->Apply(mrvbench::GrowthSizes<kMaterials * kOperations>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
