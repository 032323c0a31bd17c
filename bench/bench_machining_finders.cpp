// A machining template with 50 materials, 20 machines and 20,000 mill, 20,000 drill and 20,000 turn cost
// rows: each cost-row search of the costing per call, reported as a ratio to the bare indexed SELECT of
// the row it returned, prepared for each call (ratio_to_bare) and prepared once as the searches keep
// theirs (ratio_to_cached; the range readers still prepare per call), with the query plan of the
// search's statement printed once, so that a search that scans a cost table shows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"

namespace {

constexpr int kMaterials = 50;
constexpr int kMachines = 20;
constexpr int kRows = 20000;
constexpr int kCalls = 2000;

typedef std::chrono::steady_clock Clock;
using Weldment::MachiningTemplate;
using Weldment::mvmMachineList;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Run(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
  }
}

// Row i: material 1 + i % 50, machine 1 + (i / 50) % 20; the 20 rows of a material and machine cover
// tool types 1 and 2, finishes 1 and 2 and sizes from 2 to 11.5.
void Fill(sqlite3* db) {
  Run(db, "INSERT INTO MaterialDb VALUES ( 1, 'Lib' ); INSERT INTO General VALUES ( 1, 'Steel', 1 );");
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Specific VALUES ( ?1, 1, 'S' || ?1, ?1, 7.85 );", -1, &s, nullptr);
  for (int m = 1; m <= kMaterials; ++m) {
    sqlite3_bind_int(s, 1, m);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "INSERT INTO Material VALUES ( ?1, ?1, 'Material ' || ?1 );", -1, &s, nullptr);
  for (int m = 1; m <= kMaterials; ++m) {
    sqlite3_bind_int(s, 1, m);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "INSERT INTO Machine VALUES ( ?1, 7, 'Machine ' || ?1, 60, 25, 9000, 10, 1, 2 );", -1, &s,
                     nullptr);
  for (int k = 1; k <= kMachines; ++k) {
    sqlite3_bind_int(s, 1, k);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  const char* inserts[] = {
      "INSERT INTO MillOperationCost VALUES ( NULL, ?1, 1, ?2, ?3, ?4, ?5, 0.2, 700, 2, 0.5, 100, NULL );",
      "INSERT INTO DrillOperationCost VALUES ( NULL, ?1, 1, ?2, ?3, ?5, 0.1, 900, NULL );",
      "INSERT INTO TurnOperationCost VALUES ( NULL, ?1, 3, ?2, ?3, ?4, ?5, 0.3, 500, 1.5, 0.4, NULL );"};
  for (const char* insert : inserts) {
    sqlite3_prepare_v2(db, insert, -1, &s, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const int j = i / (kMaterials * kMachines);
      sqlite3_bind_int(s, 1, 1 + i % kMaterials);
      sqlite3_bind_int(s, 2, 1 + (i / kMaterials) % kMachines);
      if (sqlite3_bind_parameter_index(s, "?3")) sqlite3_bind_int(s, 3, 1 + j % 2);
      if (sqlite3_bind_parameter_index(s, "?4")) sqlite3_bind_int(s, 4, 1 + (j / 2) % 2);
      sqlite3_bind_double(s, 5, 2.0 + 0.5 * j);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
}

// One template for every benchmark; built once.
MachiningTemplate& Template() {
  static std::unique_ptr<MachiningTemplate> shared = [] {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    auto t = std::make_unique<MachiningTemplate>(nullptr);
    Fill(t->Frame().Working());
    return t;
  }();
  return *shared;
}

// A search: the id of the row found for call i (0 when none).
using Search = std::function<int(MachiningTemplate&, int)>;

int Material(int i) { return 1 + i % kMaterials; }
mvmMachineList Machines(int i) { return {1 + (i * 7) % kMachines, 1 + i % kMachines, 1 + (i + 3) % kMachines}; }
double Size(int i) { return 2.0 + 0.25 * (i % 40); }

template <class T>
int IdOf(const std::unique_ptr<T>& record) {
  return record ? record->id : 0;
}
template <class T>
int FirstIdOf(std::unique_ptr<Weldment::TemplateReaderInterface<T>> reader) {
  std::unique_ptr<T> first = reader ? reader->GetNext() : nullptr;
  return first ? first->id : 0;
}

std::string gLastStatement;

int Trace(unsigned, void*, void* statement, void*) {
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql) gLastStatement = sql;
  return 0;
}

// The plan of the statement the search runs, printed once per search; the number of cost-table scans.
int PrintPlan(const char* name, MachiningTemplate& t, const Search& search) {
  sqlite3* db = t.Frame().Working();
  gLastStatement.clear();
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
  search(t, 1);
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  std::printf("-- %s\n   %s\n", name, gLastStatement.c_str());
  sqlite3_stmt* plan = nullptr;
  int scans = 0;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + gLastStatement).c_str(), -1, &plan, nullptr) == SQLITE_OK) {
    while (sqlite3_step(plan) == SQLITE_ROW) {
      const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
      std::printf("   | %s\n", detail.c_str());
      if (detail.rfind("SCAN ", 0) == 0 && detail.find("OperationCost") != std::string::npos) ++scans;
    }
  }
  sqlite3_finalize(plan);
  std::fflush(stdout);
  return scans;
}

// The row by its id on the same connection: prepared for each call, or prepared once and reset.
double BareLookup(sqlite3* db, const std::string& table, const std::vector<int>& ids, bool cached) {
  const std::string sql = "SELECT * FROM " + table + " WHERE id = @id;";
  sqlite3_stmt* kept = nullptr;
  if (cached) sqlite3_prepare_v2(db, sql.c_str(), -1, &kept, nullptr);
  double sum = 0;
  const Clock::time_point start = Clock::now();
  for (const int id : ids) {
    sqlite3_stmt* statement = kept;
    if (!cached) sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, "@id"), id);
    if (sqlite3_step(statement) == SQLITE_ROW) sum += sqlite3_column_double(statement, 5);
    if (cached) {
      sqlite3_reset(statement);
    } else {
      sqlite3_finalize(statement);
    }
  }
  const double seconds = Seconds(start);
  sqlite3_finalize(kept);
  benchmark::DoNotOptimize(sum);
  return seconds;
}

void BM_Search(benchmark::State& state, const char* name, const char* table, Search search) {
  MachiningTemplate& t = Template();
  const int scans = PrintPlan(name, t, search);
  std::vector<int> ids;
  for (int i = 0; i < kCalls; ++i) ids.push_back(search(t, i));
  int found = 0;
  for (const int id : ids) found += id != 0;
  double bare = 0, cached = 0, total = 0;
  for (auto _ : state) {
    bare += BareLookup(t.Frame().Working(), table, ids, false);
    cached += BareLookup(t.Frame().Working(), table, ids, true);
    int sum = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCalls; ++i) sum += search(t, i);
    total += Seconds(start);
    benchmark::DoNotOptimize(sum);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["store_us_per_call"] = total / rounds / kCalls * 1e6;
  state.counters["bare_us_per_call"] = bare / rounds / kCalls * 1e6;
  state.counters["ratio_to_bare"] = bare > 0 ? total / bare : 0;
  state.counters["ratio_to_cached"] = cached > 0 ? total / cached : 0;
  state.counters["found_share"] = static_cast<double>(found) / kCalls;
  state.counters["cost_table_scans"] = scans;
}

#define SEARCH(name, table, body)                                                                           \
  BENCHMARK_CAPTURE(BM_Search, name, #name, table, [](MachiningTemplate & t, int i) -> int { return body; }) \
      ->Unit(benchmark::kMicrosecond)                                                                       \
      ->Iterations(3)

SEARCH(FindMillCostInDiameterRange, "MillOperationCost",
       IdOf(t.FindMillCostInDiameterRange(Material(i), 1, 1, Size(i), Machines(i), false)));
SEARCH(FindMillCostSmallestDiameter, "MillOperationCost",
       IdOf(t.FindMillCostSmallestDiameter(Material(i), 1, 1, 0.0, Machines(i))));
SEARCH(FindMillCostLargestDiameter, "MillOperationCost",
       IdOf(t.FindMillCostLargestDiameter(Material(i), 2, 1, 0.0, Machines(i))));
SEARCH(FindMillCost, "MillOperationCost", IdOf(t.FindMillCost(Material(i), 1, 2)));
SEARCH(FindMillCostNearestDiameter, "MillOperationCost",
       IdOf(t.FindMillCostNearestDiameter(Material(i), 1, 1, Size(i), true)));
SEARCH(FindMillCostAdjacentDiameter, "MillOperationCost",
       IdOf(t.FindMillCostAdjacentDiameter(Material(i), 1, 1, Size(i), false, true)));
SEARCH(GetMillCostsInDiameterRange, "MillOperationCost",
       FirstIdOf(t.GetMillCostsInDiameterRange(Material(i), 1, 1, Size(i), Size(i) + 1.0)));
SEARCH(FindDrillCostInDiameterRange, "DrillOperationCost",
       IdOf(t.FindDrillCostInDiameterRange(Material(i), 1, Size(i), Machines(i))));
SEARCH(FindDrillCostSecondInDiameterRange, "DrillOperationCost",
       IdOf(t.FindDrillCostSecondInDiameterRange(Material(i), 1, Size(i), Machines(i))));
SEARCH(FindDrillCostLargestDiameter, "DrillOperationCost",
       IdOf(t.FindDrillCostLargestDiameter(Material(i), 1, 0.0, Machines(i))));
SEARCH(FindDrillCostNearestDiameter, "DrillOperationCost",
       IdOf(t.FindDrillCostNearestDiameter(Material(i), 1, Size(i))));
SEARCH(FindDrillCostAboveDiameter, "DrillOperationCost",
       IdOf(t.FindDrillCostAboveDiameter(Material(i), 1, Size(i), true)));
SEARCH(FindDrillCostBelowDiameter, "DrillOperationCost",
       IdOf(t.FindDrillCostBelowDiameter(Material(i), 1, Size(i), false)));
SEARCH(GetDrillCostsInDiameterRange, "DrillOperationCost",
       FirstIdOf(t.GetDrillCostsInDiameterRange(Material(i), 1, Size(i), Size(i) + 1.0)));
SEARCH(FindTurnCost, "TurnOperationCost", IdOf(t.FindTurnCost(Material(i), 1, 1, 0.0, Machines(i))));
SEARCH(FindTurnCostOfMaterial, "TurnOperationCost", IdOf(t.FindTurnCostOfMaterial(Material(i), 2, 2, 0.0)));
SEARCH(FindTurnCostLargestH, "TurnOperationCost", IdOf(t.FindTurnCostLargestH(Material(i), 1, 1, 0.0, Machines(i))));
SEARCH(FindTurnCostSmallestH, "TurnOperationCost",
       IdOf(t.FindTurnCostSmallestH(Material(i), 1, 1, 0.0, Machines(i))));
SEARCH(FindTurnCostAdjacentH, "TurnOperationCost",
       IdOf(t.FindTurnCostAdjacentH(Material(i), 1, 1, Size(i), true, false)));
SEARCH(GetTurnCostsInRange, "TurnOperationCost",
       FirstIdOf(t.GetTurnCostsInRange(Material(i), 1, 1, Size(i), Size(i) + 1.0)));
SEARCH(FindTurnCostNextDepth, "TurnOperationCost",
       IdOf(t.FindTurnCostNextDepth(Material(i), 1, 1, Size(i), Machines(i))));
SEARCH(FindTurnCostLargestDepthAbove, "TurnOperationCost",
       IdOf(t.FindTurnCostLargestDepthAbove(Material(i), 1, 1, 0.0, Machines(i))));

}  // namespace

BENCHMARK_MAIN();
