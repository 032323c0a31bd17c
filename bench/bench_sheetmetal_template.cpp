// A sheet-metal template with 200 materials at 30 thicknesses (6,000 prices and 6,000 operation costs):
// GetMaterialCostOfSize and GetOperationCostValue per call, each reported as a ratio to its limit
// (ratio_to_same_sql): the identical SELECT prepared once on the same connection, bound by place, stepped
// and reset, nothing mapped; and, for scale, to the same SELECT prepared for each call (ratio_to_bare).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "BenchRounds.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "BenchClock.h"

namespace {

// Row ids run from 1 to these bounds. The loops pick a pair with 1 + i % 200 and 1 + i % 30, which
// repeats every 600 calls (the least common multiple), so 20,000 lookups walk the same 600 of the
// 6,000 pairs about 33 times.
constexpr int kSheetmetalTemplateMaterials = 200;
constexpr int kThicknesses = 30;
constexpr int kLookups = 20000;

typedef std::chrono::steady_clock Clock;

using mrv::bench::Seconds;

// The working copy already holds its transaction, so the rows go in without one of their own.
void SheetmetalTemplateFill(sqlite3* db) {
  std::string sql = "INSERT INTO MaterialDb VALUES ( 1, 'Lib' ); INSERT INTO General VALUES ( 1, 'Steel', 1 );";
  for (int m = 1; m <= kSheetmetalTemplateMaterials; ++m) {
    const std::string id = std::to_string(m);
    sql += "INSERT INTO Specific VALUES ( " + id + ", 1, 'S" + id + "', " + id + ", 7.85 );";
    sql += "INSERT INTO Material VALUES ( " + id + ", " + id + ", 'Material " + id + "' );";
  }
  for (int t = 1; t <= kThicknesses; ++t) {
    sql += "INSERT INTO Thickness VALUES ( " + std::to_string(t) + ", " + std::to_string(t * 0.5) + " );";
  }
  sql += "INSERT INTO Operation ( id, name, type ) VALUES ( 1, 'Laser', 1 );";
  for (int m = 1; m <= kSheetmetalTemplateMaterials; ++m) {
    for (int t = 1; t <= kThicknesses; ++t) {
      const std::string key = std::to_string(m) + ", " + std::to_string(t);
      // Every row carries the one size 1000 x 2000 that the lookups ask for. The values follow
      // from the ids, so a result can be checked: material 200 at thickness 30 costs 230 and has
      // operation value 6000.
      sql += "INSERT INTO MaterialCost VALUES ( " + key + ", NULL, 2, 1000.0, 2000.0, " + std::to_string(m + t) + " );";
      sql += "INSERT INTO OperationCost VALUES ( " + key + ", 1, " + std::to_string(m * t) + ", 0.0, 1 );";
    }
  }
  // Execution stops at the first failing statement and the return code is dropped. Measure's check
  // of the last pair, whose rows go in last, is what notices an incomplete fill.
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The store's statement on the same connection: prepared for each call, or prepared once (parameters
// found once) and reset.
double BareLookup(sqlite3* db, const char16_t* sql, bool size, bool cached) {
  sqlite3_stmt* kept = nullptr;
  // Prepared before the clock starts, so the cached variant pays only for binding, stepping and
  // resetting.
  if (cached) sqlite3_prepare16_v2(db, sql, -1, &kept, nullptr);
  auto at = [](sqlite3_stmt* s, const char* name) { return sqlite3_bind_parameter_index(s, name); };
  int material = 0, thickness = 0, x = 0, y = 0, operation = 0;
  // A name the statement lacks gets index 0, which is no valid place to bind. The size flag must
  // therefore match the SQL: x and y for the cost query, the operation for the other.
  auto find = [&](sqlite3_stmt* s) {
    material = at(s, "@material_id");
    thickness = at(s, "@thickness_id");
    x = at(s, "@xDim");
    y = at(s, "@yDim");
    operation = at(s, "@operation_id");
  };
  if (cached) find(kept);
  double sum = 0;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kLookups; ++i) {
    sqlite3_stmt* statement = kept;
    // Here preparing, finding the parameters and finalizing all fall inside the timed loop.
    if (!cached) {
      sqlite3_prepare16_v2(db, sql, -1, &statement, nullptr);
      find(statement);
    }
    sqlite3_bind_int(statement, material, 1 + i % kSheetmetalTemplateMaterials);
    sqlite3_bind_int(statement, thickness, 1 + i % kThicknesses);
    if (size) {
      sqlite3_bind_double(statement, x, 1000.0);
      sqlite3_bind_double(statement, y, 2000.0);
    } else {
      sqlite3_bind_int(statement, operation, 1);
    }
    // Adds 1 for each row found; the value column itself is not read.
    sum += sqlite3_step(statement) == SQLITE_ROW;
    if (cached) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      sqlite3_reset(statement);
    } else {
      sqlite3_finalize(statement);
    }
  }
  const double seconds = Seconds(start);
  // Does nothing in the uncached case, where the pointer is still null.
  sqlite3_finalize(kept);
  benchmark::DoNotOptimize(sum);
  return seconds;
}

template <class Lookup>
void Measure(benchmark::State& state, const char16_t* bareSql, bool size, Lookup lookup) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  Weldment::SheetMetalTemplate t(nullptr);
  SheetmetalTemplateFill(t.Frame().Working());
  // Exact comparison of doubles holds because 230 and 6000 are whole numbers.
  if (t.GetMaterialCostOfSize(1000.0, 2000.0, kSheetmetalTemplateMaterials, kThicknesses) != kSheetmetalTemplateMaterials + kThicknesses ||
      t.GetOperationCostValue(kSheetmetalTemplateMaterials, kThicknesses, 1) != kSheetmetalTemplateMaterials * kThicknesses) {
    state.SkipWithError("the template was not filled");
    return;
  }
  double bare = 0, cached = 0, total = 0;
  // Each round runs all three variants in turn on one connection, so a change in machine load
  // tends to reach each of them.
  for (auto _ : state) {
    bare += BareLookup(t.Frame().Working(), bareSql, size, false);
    cached += BareLookup(t.Frame().Working(), bareSql, size, true);
    double sum = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kLookups; ++i) sum += lookup(t, 1 + i % kSheetmetalTemplateMaterials, 1 + i % kThicknesses);
    total += Seconds(start);
    benchmark::DoNotOptimize(sum);
  }
  const double rounds = static_cast<double>(state.iterations());
  // Total seconds become microseconds per call: 0.06 s over 3 rounds is 0.02 s a round, or 1 us
  // for each of 20,000 calls.
  state.counters["store_us_per_call"] = total / rounds / kLookups * 1e6;
  state.counters["bare_us_per_call"] = bare / rounds / kLookups * 1e6;
  // The totals divide directly, since both sides made the same number of calls.
  state.counters["ratio_to_bare"] = bare > 0 ? total / bare : 0;
  state.counters["same_sql_us_per_call"] = cached / rounds / kLookups * 1e6;
  state.counters["ratio_to_same_sql"] = cached > 0 ? total / cached : 0;
}

void BM_GetMaterialCostOfSize(benchmark::State& state) {
  Measure(state,
          u"SELECT cost FROM MaterialCost WHERE material_id = @material_id AND thickness_id = @thickness_id AND "
          u"x_dimension = @xDim AND y_dimension = @yDim ;",
          true, [](Weldment::SheetMetalTemplate& t, int m, int th) {
            return t.GetMaterialCostOfSize(1000.0, 2000.0, m, th);
          });
}

// Passing false binds the operation id, always 1, the only operation filled in.
void BM_GetOperationCostValue(benchmark::State& state) {
  Measure(state,
          u"SELECT value FROM OperationCost WHERE material_id = @material_id AND thickness_id = @thickness_id AND "
          u"operation_id = @operation_id;",
          false, [](Weldment::SheetMetalTemplate& t, int m, int th) { return t.GetOperationCostValue(m, th, 1); });
}

}  // namespace

// The time printed for a case spans all three variants; the store's own cost is in the counters.
BENCHMARK(BM_GetMaterialCostOfSize)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));
BENCHMARK(BM_GetOperationCostValue)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));

BENCHMARK_MAIN();
