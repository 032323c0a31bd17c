// The sheet-metal grids against their limits, measured in the same run:
// - the page's fill of the thickness grid (metric layout) with the 2,000, 6,000 and 20,000 material-cost rows
//   of a sheet-metal template (20 to 200 materials) read through the template's reader, next to the bare
//   SELECT of those rows on the same connection (prepared once, stepped, every column read), and the
//   growth of the fill;
// - a 1,000 x 2 numeric block pasted into the rate columns of the cut time grid (checked, written as
//   4-decimal cells, one event per cell), next to writing the same texts with the kit's value-range call.
// Each reports the ratio (grid time / baseline time), best round against best round.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sheetmetal/mteCutOperationTimeGrid.h"
#include "sheetmetal/mteThicknessMainGrid.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kMaterials = 200;  // the largest template's
constexpr int kThicknesses = 100;
constexpr int kPasteRows = 1000;

constexpr char16_t kBareSql[] =
    u"SELECT M.id, T.id, MC.x_dimension, MC.y_dimension, G.id, G.name, M.name, T.value, MC.id_stock_type, MC.cost "
    u"FROM  Material AS  M JOIN Thickness AS T  LEFT JOIN MaterialCost AS MC ON ( M.id = MC.material_id AND "
    u"T.id = MC.thickness_id ), Specific AS S, General AS G WHERE M.specific_id = S.id AND S.general_id = G.id "
    u"ORDER BY G.name, M.name;";

// `materials` materials at 100 thicknesses, one priced sheet each (the working copy holds its own transaction).
std::map<int64_t, std::unique_ptr<Weldment::SheetMetalTemplate>> g_sheetmetalGridsTemplates;
Weldment::SheetMetalTemplate& SheetmetalGridsTemplate(int64_t size) {
  return *mrvbench::OfSize(g_sheetmetalGridsTemplates, size, [](int64_t materials) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    auto t = std::make_unique<Weldment::SheetMetalTemplate>(nullptr);
    std::string sql =
        "INSERT INTO MaterialDb ( id, name ) VALUES ( 1, 'Lib' );"
        "INSERT INTO General ( id, name, material_db_id ) VALUES ( 1, 'Steel', 1 );";
    for (int m = 1; m <= materials; ++m) {
      const std::string id = std::to_string(m);
      sql += "INSERT INTO Specific ( id, general_id, name, mv_id, density ) VALUES ( " + id + ", 1, 'S" + id + "', " +
             id + ", 7.85 );";
      sql += "INSERT INTO Material ( id, specific_id, name ) VALUES ( " + id + ", " + id + ", 'Material " + id + "' );";
    }
    for (int th = 1; th <= kThicknesses; ++th)
      sql += "INSERT INTO Thickness ( id, value ) VALUES ( " + std::to_string(th) + ", " + std::to_string(th * 0.25) + " );";
    for (int m = 1; m <= materials; ++m)
      for (int th = 1; th <= kThicknesses; ++th)
        sql += "INSERT INTO MaterialCost ( material_id, thickness_id, id_stock_type, x_dimension, y_dimension, cost ) "
               "VALUES ( " + std::to_string(m) + ", " + std::to_string(th) + ", 2, 1000.0, 2000.0, " +
               std::to_string(m + th) + " );";
    sqlite3_exec(t->Frame().Working(), sql.c_str(), nullptr, nullptr, nullptr);
    return t;
  });
}

void BM_FillThicknessGrid(benchmark::State& state) {
  Weldment::SheetMetalTemplate& t = SheetmetalGridsTemplate(state.range(0) / kThicknesses);
  sqlite3* db = t.Frame().Working();
  double bestGrid = 1e9, bestRead = 1e9;
  int rows = 0;
  for (auto _ : state) {
    {
      const auto start = Clock::now();
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare16_v2(db, kBareSql, -1, &statement, nullptr);
      double sum = 0;
      while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c : {0, 1, 4, 8}) sum += sqlite3_column_int(statement, c);
        for (int c : {2, 3, 7, 9}) sum += sqlite3_column_double(statement, c);
        for (int c : {5, 6}) sum += sqlite3_column_bytes16(statement, c);
      }
      sqlite3_finalize(statement);
      benchmark::DoNotOptimize(sum);
      bestRead = std::min(bestRead, Seconds(start));
    }
    const auto start = Clock::now();
    Weldment::mteThicknessMainGrid grid(nullptr, nullptr);
    grid.SetNumberFormatFlag(1);
    grid.ApplyGridSettings();
    grid.LoadStockTypes();
    const BOOL previous = grid.LockUpdate(TRUE);
    auto reader = t.GetMaterialCostTableFor(0, 0, 0, 0);
    rows = 0;
    while (auto r = reader->GetNext()) {
      const Weldment::mvcMaterialCostKey& key = std::get<0>(*r);
      grid.AddMetricThicknessRow(std::get<2>(*r), std::get<3>(*r), std::get<4>(*r), std::get<5>(*r), key.x_dimension,
                                 key.y_dimension, std::get<6>(*r));
      ++rows;
    }
    grid.AppendEntryRow();
    grid.LockUpdate(previous);
    benchmark::DoNotOptimize(&grid);
    bestGrid = std::min(bestGrid, Seconds(start));
  }
  state.counters["rows"] = rows;
  state.counters["grid_ms"] = 1000 * bestGrid;
  state.counters["read_ms"] = 1000 * bestRead;
  state.counters["ratio_to_select"] = bestGrid / bestRead;
}

void BM_PasteRatesIntoCutTimeGrid(benchmark::State& state) {
  Weldment::mteCellArrayClipboardData block;
  for (int i = 0; i < kPasteRows; ++i) {
    block.AddCell(i, CString::FromUtf8(std::to_string(10 + i % 90) + ".5"));
    block.AddCell(i, CString::FromUtf8(std::to_string(20 + i % 70) + ".25"));
  }
  double bestGrid = 1e9, bestKit = 1e9;
  for (auto _ : state) {
    Weldment::mteCutOperationTimeGrid grid(nullptr, nullptr);
    grid.ApplyGridSettings();
    grid.SetRowCount(kPasteRows + 1);
    grid.SelectRange(CGXRange(1, 4, kPasteRows, 5));
    {
      const auto start = Clock::now();
      for (int i = 0; i < kPasteRows; ++i)
        for (int j = 0; j < 2; ++j)
          grid.SetValueRange(CGXRange(static_cast<ROWCOL>(i + 1), static_cast<ROWCOL>(4 + j)), block.GetCell(i, j));
      bestKit = std::min(bestKit, Seconds(start));
    }
    const auto start = Clock::now();
    if (grid.OnPasteCells(block, Weldment::mteClipboardFormatCSV)) grid.PasteBlock(block);
    bestGrid = std::min(bestGrid, Seconds(start));
    benchmark::DoNotOptimize(&grid);
  }
  state.counters["grid_ms"] = 1000 * bestGrid;
  state.counters["kit_ms"] = 1000 * bestKit;
  state.counters["ratio_to_value_range"] = bestGrid / bestKit;
}

}  // namespace

BENCHMARK(BM_FillThicknessGrid)
    ->Apply(mrvbench::GrowthSizes<kMaterials*kThicknesses>)
    ->Iterations(mrvbench::Rounds(3))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_PasteRatesIntoCutTimeGrid)->Iterations(mrvbench::Rounds(5))->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
