// The casting material grid against its limits, measured in the same run:
// - the page's fill of the grid with the 2,000, 6,000 and 20,000 casting materials of a machining template
//   (one row each: row number, user name, class and material combo cells, cost, the two row attributes, then
//   the entry row), next to the bare GetCastingMaterials read of the same rows, and the growth of the fill;
// - ResetAllRowColors on 1,000, 3,000 and 10,000 rows, next to writing the same interior colours through the
//   kit's style range call, one column at a time, and the growth of the reset. The growth is read from cold
//   rounds after the warm ones (cold_grid_ms, the kit's cold_kit_ms beside it): an import resets the colours
//   after the user chose the workbook. Warm, the loop measures the cache's size: 1,000 rows stay in a core's
//   own cache between rounds and 10,000 do not, and the kit's writes grew as n^1.3-1.6 as the reset did, with
//   the instructions of a reset exactly ten times as many at 10,000 rows as at 1,000. Five runs of each size
//   in random order, the table reading their median: one run's cold 1,000 rows moved by a third between runs.
// Each reports the ratio (grid time / baseline time), best round against best round.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "machining/MachiningTemplate.h"
#include "materials/mteCastingMaterialGrid.h"
#include "materials/mteMaterialUIData.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kCastingRows = 20000;
constexpr int kClasses = 20;
constexpr int kColourRows = 10000;
// The cold rounds of each size's run, after its warm ones: two cache sweeps a round.
constexpr int kColdRounds = 11;

void Run(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
  }
}

// 20 classes of one library, `rows` library materials among them, one casting row per library material;
// made once per run.
std::map<int64_t, std::unique_ptr<Weldment::MachiningTemplate>> g_templates;
Weldment::MachiningTemplate& Template(int64_t size = kCastingRows) {
  return *mrvbench::OfSize(g_templates, size, [](int64_t rows) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    auto t = std::make_unique<Weldment::MachiningTemplate>(nullptr);
    sqlite3* db = t->Frame().Working();
    Run(db, "BEGIN");
    Run(db, "INSERT INTO MaterialDb ( id, name ) VALUES ( 1, 'Foundry' );");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO General ( id, name, material_db_id ) VALUES ( ?1, 'Class ' || ?1, 1 );", -1, &s,
                       nullptr);
    for (int c = 1; c <= kClasses; ++c) {
      sqlite3_bind_int(s, 1, c);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Specific ( id, general_id, name, mv_id, density ) VALUES ( ?1, ?2, 'Alloy ' || ?1, "
                       "?1, 7.1 );",
                       -1, &s, nullptr);
    for (int m = 1; m <= rows; ++m) {
      sqlite3_bind_int(s, 1, m);
      sqlite3_bind_int(s, 2, 1 + m % kClasses);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "INSERT INTO CastingMaterial ( id_material, custom_material, cost ) VALUES ( ?1, 'Casting ' || "
                       "?1, ?2 );",
                       -1, &s, nullptr);
    for (int m = 1; m <= rows; ++m) {
      sqlite3_bind_int(s, 1, m);
      sqlite3_bind_double(s, 2, 0.25 * (m % 400));
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Run(db, "COMMIT");
    return t;
  });
}

CString Fixed9(double value) {
  CString s;
  s.Format(u"%.9f", value);
  return s;
}

void BM_FillCastingMaterialGrid(benchmark::State& state) {
  Weldment::MachiningTemplate& t = Template(state.range(0));
  double bestGrid = 1e9, bestRead = 1e9;
  int rows = 0;
  for (auto _ : state) {
    {
      auto start = Clock::now();
      auto reader = t.GetCastingMaterials(0, 0);
      double sum = 0;
      while (auto r = reader->GetNext()) sum += r->cost + r->material.name.GetLength();
      benchmark::DoNotOptimize(sum);
      bestRead = std::min(bestRead, Seconds(start));
    }
    auto start = Clock::now();
    Weldment::mteCastingMaterialGrid grid(nullptr, nullptr);
    grid.ApplyGridSettings();
    const BOOL previous = grid.LockUpdate(TRUE);
    auto reader = t.GetCastingMaterials(0, 0);
    rows = 0;
    while (auto r = reader->GetNext()) {
      const ROWCOL row = ++rows;
      grid.InsertRows(row, 1);
      grid.SetRowHeight(row, row, 20);
      grid.SetRowNumber(row);
      grid.SetEditCellText(row, 3, r->material.name);
      grid.SetClassCell(row, 1, r->material.general_name, nullptr);
      grid.SetMaterialCell(row, 2, r->material.specific_name, nullptr);
      grid.SetNumberCell4(row, 4, Fixed9(r->cost));
      Weldment::mteMaterialStockUIData record;
      record.id_material = record.id_specific = r->material_id;
      record.userName = r->material.name;
      record.cost = r->cost;
      grid.SetCellAttribute(row, 0, Weldment::mteAttCastingMaterialUI, new Weldment::mteCastingUIUserAtt(record));
      grid.SetCellAttribute(row, 3, Weldment::mteAttCastingUserNameId,
                            new Weldment::mteCastingIserNameIdAtt(r->material_id));
    }
    grid.AppendEntryRow();
    grid.LockUpdate(previous);
    benchmark::DoNotOptimize(&grid);
    bestGrid = std::min(bestGrid, Seconds(start));
  }
  state.counters["rows"] = rows;
  state.counters["grid_ms"] = 1000 * bestGrid;
  state.counters["read_ms"] = 1000 * bestRead;
  state.counters["ratio_to_read"] = bestGrid / bestRead;
}

void BM_ResetAllRowColors(benchmark::State& state) {
  const ROWCOL colourRows = static_cast<ROWCOL>(state.range(0));
  Weldment::mteCastingMaterialGrid grid(nullptr, nullptr);
  grid.ApplyGridSettings();
  grid.SetRowCount(colourRows + 1);
  for (ROWCOL row = 1; row <= colourRows; row += 7) grid.MarkRowAdded(row);
  // The same writes the grid makes: read-only lock lifted, drawing locked.
  const auto kitWrites = [&] {
    grid.GetParam()->SetLockReadOnly(FALSE);
    const BOOL previous = grid.LockUpdate(TRUE);
    for (ROWCOL column = 0; column <= 4; ++column)
      grid.SetStyleRange(CGXRange(0, column, colourRows, column),
                         CGXStyle().SetInterior(column <= 2 ? Weldment::kMaterialComboInterior : Weldment::kWhite));
    grid.LockUpdate(previous);
    grid.GetParam()->SetLockReadOnly(TRUE);
  };
  double bestGrid = 1e9, bestKit = 1e9;
  for (auto _ : state) {
    auto start = Clock::now();
    kitWrites();
    bestKit = std::min(bestKit, Seconds(start));
    for (ROWCOL row = 1; row <= colourRows; row += 7) grid.MarkRowAdded(row);

    start = Clock::now();
    grid.ResetAllRowColors();
    bestGrid = std::min(bestGrid, Seconds(start));
    for (ROWCOL row = 1; row <= colourRows; row += 7) grid.MarkRowAdded(row);
  }
  // The reset as a user meets it, and the kit's writes beside it: each after the caches were written over.
  std::vector<double> coldGrid, coldKit;
  for (int round = 0; round < mrvbench::Rounds(kColdRounds); ++round) {
    mrvbench::EmptyCaches();
    auto start = Clock::now();
    kitWrites();
    coldKit.push_back(Seconds(start));
    for (ROWCOL row = 1; row <= colourRows; row += 7) grid.MarkRowAdded(row);

    mrvbench::EmptyCaches();
    start = Clock::now();
    grid.ResetAllRowColors();
    coldGrid.push_back(Seconds(start));
    for (ROWCOL row = 1; row <= colourRows; row += 7) grid.MarkRowAdded(row);
  }
  state.counters["grid_ms"] = 1000 * bestGrid;
  state.counters["kit_ms"] = 1000 * bestKit;
  state.counters["ratio_to_style_range"] = bestGrid / bestKit;
  // The medians of the cold rounds: the reset's growth is judged on these, the kit's is beside it.
  state.counters["cold_grid_ms"] = 1000 * mrvbench::Median(coldGrid);
  state.counters["cold_kit_ms"] = 1000 * mrvbench::Median(coldKit);
}

}  // namespace

BENCHMARK(BM_FillCastingMaterialGrid)
    ->Apply(mrvbench::GrowthSizes<kCastingRows>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_ResetAllRowColors)
    ->Apply(mrvbench::GrowthSizes<kColourRows>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
