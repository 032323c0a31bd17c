// A machining template with 50 materials, 20 machines and 20,000 mill, 20,000 drill and 20,000 turn cost
// rows: each cost-row search of the costing per call, reported as a ratio to its limit (ratio_to_same_sql,
// best against best, block by block of calls): the very statements the search runs, prepared once, bound
// with the same values and stepped as often, with no row mapped. The query plan of each statement a search
// runs is printed once, so that a search that scans a cost table shows.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "machining/MachiningTemplate.h"
#include "machining/SixDecimals.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "BenchClock.h"

namespace {

constexpr int kMaterials = 50;
constexpr int kMachines = 20;
constexpr int kRows = 20000;
constexpr int kCalls = 2000;

typedef std::chrono::steady_clock Clock;
using Weldment::MachiningTemplate;
using Weldment::mvmMachineList;

using mrv::bench::Seconds;

// The rounds of a search and of its limit, timed in blocks of calls, the search's block and the limit's
// block of the same calls one right after the other (in turn first), so that both meet the same load of
// the shared machine. The ratio sums each block's best round on either side: a block another process
// interrupted counts against neither side unless it was interrupted in every round. The ratio of the
// whole rounds' sums is kept beside it.
class Rounds {
 public:
  explicit Rounds(size_t blocks) : m_bestStore(blocks, 1e9), m_bestLimit(blocks, 1e9) {}
  void Add(size_t block, double store, double limit) {
    m_store += store;
    m_limit += limit;
    m_bestStore[block] = std::min(m_bestStore[block], store);
    m_bestLimit[block] = std::min(m_bestLimit[block], limit);
    if (block == 0) ++m_count;
  }
  double MeanStore() const { return m_count ? m_store / m_count : 0; }
  double MeanLimit() const { return m_count ? m_limit / m_count : 0; }
  void Report(benchmark::State& state) const {
    double store = 0, limit = 0;
    for (size_t b = 0; b < m_bestStore.size(); ++b) {
      store += m_bestStore[b];
      limit += m_bestLimit[b];
    }
    state.counters["ratio_to_same_sql"] = m_count && limit > 0 ? store / limit : 0;
    state.counters["mean_ratio_to_same_sql"] = m_limit > 0 ? m_store / m_limit : 0;
  }

 private:
  double m_store = 0, m_limit = 0;
  std::vector<double> m_bestStore, m_bestLimit;
  int m_count = 0;
};

// Calls per timed block: long enough for the clock (a block is 0.2-4 ms), short enough that most blocks
// of a round run without being interrupted.
constexpr size_t kBlock = 100;

// The benchmark runs on one processor of those it may use, so that its rounds do not move between caches.
[[maybe_unused]] const bool kPinned = [] {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }
  return false;
}();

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

// The values of call i of a search, as the search binds them.
struct Params {
  int material = 0;
  int tool = 0;
  int finish = 0;
  double size = 0;
  double lower = 0;
  double upper = 0;
  mvmMachineList machines;
};

// A search: the id of the row found for the call's values (0 when none).
using Search = std::function<int(MachiningTemplate&, const Params&)>;
using MakeParams = Params (*)(int);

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

// The texts of the statements a call runs, in order (each time a statement starts).
std::vector<std::string>* gStarted = nullptr;

int Trace(unsigned, void*, void* statement, void*) {
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (gStarted && sql && std::string(sql).rfind("SELECT", 0) == 0) gStarted->push_back(sql);
  return 0;
}

std::vector<std::string> StatementsOf(MachiningTemplate& t, const Search& search, const Params& params, int* id) {
  std::vector<std::string> started;
  sqlite3* db = t.Frame().Working();
  gStarted = &started;
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
  *id = search(t, params);
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  gStarted = nullptr;
  return started;
}

// The plan of each statement the search runs, printed once per search; the number of cost-table scans.
int PrintPlans(const char* name, sqlite3* db, const std::vector<std::string>& texts) {
  std::printf("-- %s\n", name);
  int scans = 0;
  for (const std::string& text : texts) {
    std::printf("   %s\n", text.c_str());
    sqlite3_stmt* plan = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + text).c_str(), -1, &plan, nullptr) == SQLITE_OK) {
      while (sqlite3_step(plan) == SQLITE_ROW) {
        const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
        std::printf("   | %s\n", detail.c_str());
        if (detail.rfind("SCAN ", 0) == 0 && detail.find("OperationCost") != std::string::npos) ++scans;
      }
    }
    sqlite3_finalize(plan);
  }
  std::fflush(stdout);
  return scans;
}

// The limit of a search: the very statements it runs, prepared once on the same connection, bound by
// place with the same values and stepped as often as the search steps them, nothing read from the rows.
class SameStatements {
 public:
  // With `rangesToTheEnd`, a range statement (one with an upper bound) is stepped to its last row.
  SameStatements(sqlite3* db, const std::vector<std::vector<std::string>>& perCall, bool rangesToTheEnd = false)
      : m_rangesToTheEnd(rangesToTheEnd) {
    for (const auto& texts : perCall) {
      std::vector<size_t> run;
      for (const std::string& text : texts) run.push_back(Index(db, text));
      m_runs.push_back(std::move(run));
    }
  }
  ~SameStatements() {
    for (Kept& k : m_kept) sqlite3_finalize(k.statement);
  }

  // Calls [first, last) of the search's values.
  double Seconds(const std::vector<Params>& params, size_t first, size_t last) {
    int rows = 0;
    const Clock::time_point start = Clock::now();
    for (size_t call = first; call < last; ++call) {
      const Params& p = params[call];
      size_t machine = 0;
      for (const size_t index : m_runs[call]) {
        Kept& k = m_kept[index];
        sqlite3_reset(k.statement);
        if (k.material) sqlite3_bind_int(k.statement, k.material, p.material);
        if (k.tool) sqlite3_bind_int(k.statement, k.tool, p.tool);
        if (k.finish) sqlite3_bind_int(k.statement, k.finish, p.finish);
        if (k.size) sqlite3_bind_double(k.statement, k.size, Weldment::SixDecimals(p.size));
        if (k.lower) sqlite3_bind_double(k.statement, k.lower, Weldment::SixDecimals(p.lower));
        if (k.upper) sqlite3_bind_double(k.statement, k.upper, Weldment::SixDecimals(p.upper));
        if (k.machine) sqlite3_bind_int(k.statement, k.machine, p.machines[machine++ % p.machines.size()]);
        if (m_rangesToTheEnd && k.upper) {
          while (sqlite3_step(k.statement) == SQLITE_ROW) ++rows;
        } else {
          rows += sqlite3_step(k.statement) == SQLITE_ROW;
        }
        sqlite3_reset(k.statement);
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(rows);
    return seconds;
  }

 private:
  struct Kept {
    std::string text;
    sqlite3_stmt* statement = nullptr;
    int material = 0, tool = 0, finish = 0, size = 0, lower = 0, upper = 0, machine = 0;
  };

  size_t Index(sqlite3* db, const std::string& text) {
    for (size_t i = 0; i < m_kept.size(); ++i)
      if (m_kept[i].text == text) return i;
    Kept k;
    k.text = text;
    sqlite3_prepare_v2(db, text.c_str(), -1, &k.statement, nullptr);
    auto at = [&](const char* name) { return sqlite3_bind_parameter_index(k.statement, name); };
    k.material = at("@material_id");
    k.tool = at("@tool_type");
    k.finish = at("@surface_finish");
    k.size = at("@size");
    k.lower = at("@lower");
    k.upper = at("@upper");
    k.machine = at("@machine_id");
    m_kept.push_back(k);
    return m_kept.size() - 1;
  }

  bool m_rangesToTheEnd;
  std::vector<Kept> m_kept;
  std::vector<std::vector<size_t>> m_runs;
};

void BM_Search(benchmark::State& state, const char* name, MakeParams make, Search search) {
  MachiningTemplate& t = Template();
  std::vector<Params> params;
  for (int i = 0; i < kCalls; ++i) params.push_back(make(i));
  std::vector<std::vector<std::string>> perCall;
  int found = 0;
  for (const Params& p : params) {
    int id = 0;
    perCall.push_back(StatementsOf(t, search, p, &id));
    found += id != 0;
  }
  std::vector<std::string> distinct;
  for (const auto& texts : perCall)
    for (const std::string& text : texts)
      if (std::find(distinct.begin(), distinct.end(), text) == distinct.end()) distinct.push_back(text);
  const int scans = PrintPlans(name, t.Frame().Working(), distinct);
  SameStatements same(t.Frame().Working(), perCall);
  const size_t blocks = (params.size() + kBlock - 1) / kBlock;
  Rounds rounds(blocks);
  int round = 0;
  for (auto _ : state) {
    int sum = 0;
    for (size_t b = 0; b < blocks; ++b) {
      const size_t first = b * kBlock, last = std::min(params.size(), first + kBlock);
      auto timeStore = [&] {
        const Clock::time_point start = Clock::now();
        for (size_t call = first; call < last; ++call) sum += search(t, params[call]);
        return Seconds(start);
      };
      double store = 0, limit = 0;
      if ((round + b) % 2 == 0) {
        store = timeStore();
        limit = same.Seconds(params, first, last);
      } else {
        limit = same.Seconds(params, first, last);
        store = timeStore();
      }
      rounds.Add(b, store, limit);
    }
    ++round;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["store_us_per_call"] = rounds.MeanStore() / kCalls * 1e6;
  state.counters["same_sql_us_per_call"] = rounds.MeanLimit() / kCalls * 1e6;
  rounds.Report(state);
  state.counters["found_share"] = static_cast<double>(found) / kCalls;
  state.counters["cost_table_scans"] = scans;
}

#define SEARCH(name, values, body)                                                                         \
  BENCHMARK_CAPTURE(                                                                                       \
      BM_Search, name, #name, [](int i) -> Params { return values; },                                      \
      [](MachiningTemplate & t, const Params& p) -> int { return body; })                                  \
      ->Unit(benchmark::kMicrosecond)                                                                      \
      ->Iterations(mrvbench::Rounds(15))

// The values of a call: material, tool type, finish, size, lower and upper bound, machines.
#define AT(tool, finish) (Params{Material(i), tool, finish, Size(i), Size(i) - Size(i) * 0.1, 0.0, Machines(i)})
#define RANGE(tool, finish) (Params{Material(i), tool, finish, 0.0, Size(i), Size(i) + 1.0, Machines(i)})

SEARCH(FindMillCostInDiameterRange, AT(1, 1),
       IdOf(t.FindMillCostInDiameterRange(p.material, p.tool, p.finish, p.size, p.machines, false)));
SEARCH(FindMillCostSmallestDiameter, AT(1, 1),
       IdOf(t.FindMillCostSmallestDiameter(p.material, p.tool, p.finish, 0.0, p.machines)));
SEARCH(FindMillCostLargestDiameter, AT(2, 1),
       IdOf(t.FindMillCostLargestDiameter(p.material, p.tool, p.finish, 0.0, p.machines)));
SEARCH(FindMillCost, AT(1, 2), IdOf(t.FindMillCost(p.material, p.tool, p.finish)));
SEARCH(FindMillCostNearestDiameter, AT(1, 1),
       IdOf(t.FindMillCostNearestDiameter(p.material, p.tool, p.finish, p.size, true)));
SEARCH(FindMillCostAdjacentDiameter, AT(1, 1),
       IdOf(t.FindMillCostAdjacentDiameter(p.material, p.tool, p.finish, p.size, false, true)));
SEARCH(GetMillCostsInDiameterRange, RANGE(1, 1),
       FirstIdOf(t.GetMillCostsInDiameterRange(p.material, p.tool, p.finish, p.lower, p.upper)));
SEARCH(FindDrillCostInDiameterRange, AT(1, 0),
       IdOf(t.FindDrillCostInDiameterRange(p.material, p.tool, p.size, p.machines)));
SEARCH(FindDrillCostSecondInDiameterRange, AT(1, 0),
       IdOf(t.FindDrillCostSecondInDiameterRange(p.material, p.tool, p.size, p.machines)));
SEARCH(FindDrillCostLargestDiameter, AT(1, 0), IdOf(t.FindDrillCostLargestDiameter(p.material, p.tool, 0.0, p.machines)));
SEARCH(FindDrillCostNearestDiameter, AT(1, 0), IdOf(t.FindDrillCostNearestDiameter(p.material, p.tool, p.size)));
SEARCH(FindDrillCostAboveDiameter, AT(1, 0), IdOf(t.FindDrillCostAboveDiameter(p.material, p.tool, p.size, true)));
SEARCH(FindDrillCostBelowDiameter, AT(1, 0), IdOf(t.FindDrillCostBelowDiameter(p.material, p.tool, p.size, false)));
SEARCH(GetDrillCostsInDiameterRange, RANGE(1, 0),
       FirstIdOf(t.GetDrillCostsInDiameterRange(p.material, p.tool, p.lower, p.upper)));
SEARCH(FindTurnCost, AT(1, 1), IdOf(t.FindTurnCost(p.material, p.tool, p.finish, 0.0, p.machines)));
SEARCH(FindTurnCostOfMaterial, AT(2, 2), IdOf(t.FindTurnCostOfMaterial(p.material, p.tool, p.finish, 0.0)));
SEARCH(FindTurnCostLargestH, AT(1, 1), IdOf(t.FindTurnCostLargestH(p.material, p.tool, p.finish, 0.0, p.machines)));
SEARCH(FindTurnCostSmallestH, AT(1, 1), IdOf(t.FindTurnCostSmallestH(p.material, p.tool, p.finish, 0.0, p.machines)));
SEARCH(FindTurnCostAdjacentH, AT(1, 1),
       IdOf(t.FindTurnCostAdjacentH(p.material, p.tool, p.finish, p.size, true, false)));
SEARCH(GetTurnCostsInRange, RANGE(1, 1),
       FirstIdOf(t.GetTurnCostsInRange(p.material, p.tool, p.finish, p.lower, p.upper)));
SEARCH(FindTurnCostNextDepth, AT(1, 1), IdOf(t.FindTurnCostNextDepth(p.material, p.tool, p.finish, p.size, p.machines)));
SEARCH(FindTurnCostLargestDepthAbove, AT(1, 1),
       IdOf(t.FindTurnCostLargestDepthAbove(p.material, p.tool, p.finish, 0.0, p.machines)));


// One body's lookups as a costing run makes them: 50 point lookups (every point search in turn), 5 range
// reads (every row read into one record) and 5 nearest-size lookups; 40 bodies of other materials and
// sizes. Reported against the same statements prepared once, bound alike and stepped as often.
template <class T>
int CountRows(std::unique_ptr<Weldment::TemplateReaderInterface<T>> reader) {
  int n = 0;
  T row{};
  while (reader && reader->ReadNext(row)) ++n;
  return n;
}

void BM_OneBody(benchmark::State& state) {
  constexpr int kBodies = 40;
  // Each search with the tool type and finish it asks for, so that its limit is bound alike.
  struct Kind {
    int tool;
    int finish;
    Search search;
  };
  const std::vector<Kind> points = {
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindMillCostInDiameterRange(p.material, p.tool, p.finish, p.size, p.machines, false));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindMillCostSmallestDiameter(p.material, p.tool, p.finish, 0.0, p.machines));
       }},
      {2, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindMillCostLargestDiameter(p.material, p.tool, p.finish, 0.0, p.machines));
       }},
      {1, 2, [](MachiningTemplate& t, const Params& p) { return IdOf(t.FindMillCost(p.material, p.tool, p.finish)); }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindMillCostAdjacentDiameter(p.material, p.tool, p.finish, p.size, false, true));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindDrillCostInDiameterRange(p.material, p.tool, p.size, p.machines));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindDrillCostSecondInDiameterRange(p.material, p.tool, p.size, p.machines));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindDrillCostLargestDiameter(p.material, p.tool, 0.0, p.machines));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindDrillCostAboveDiameter(p.material, p.tool, p.size, true));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindDrillCostBelowDiameter(p.material, p.tool, p.size, false));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindTurnCost(p.material, p.tool, p.finish, 0.0, p.machines));
       }},
      {2, 2, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindTurnCostOfMaterial(p.material, p.tool, p.finish, 0.0));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindTurnCostLargestH(p.material, p.tool, p.finish, 0.0, p.machines));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindTurnCostSmallestH(p.material, p.tool, p.finish, 0.0, p.machines));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindTurnCostAdjacentH(p.material, p.tool, p.finish, p.size, true, false));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindTurnCostNextDepth(p.material, p.tool, p.finish, p.size, p.machines));
       }},
  };
  const std::vector<Kind> ranges = {
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return CountRows(t.GetMillCostsInDiameterRange(p.material, p.tool, p.finish, p.lower, p.upper));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return CountRows(t.GetDrillCostsInDiameterRange(p.material, p.tool, p.lower, p.upper));
       }},
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return CountRows(t.GetTurnCostsInRange(p.material, p.tool, p.finish, p.lower, p.upper));
       }},
  };
  const std::vector<Kind> nearest = {
      {1, 1, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindMillCostNearestDiameter(p.material, p.tool, p.finish, p.size, true));
       }},
      {1, 0, [](MachiningTemplate& t, const Params& p) {
         return IdOf(t.FindDrillCostNearestDiameter(p.material, p.tool, p.size));
       }},
  };
  std::vector<std::pair<const Search*, Params>> lookups;
  for (int body = 0; body < kBodies; ++body) {
    for (int k = 0; k < 60; ++k) {
      const int i = body * 60 + k;
      const Kind& kind = k < 50   ? points[static_cast<size_t>(k) % points.size()]
                         : k < 55 ? ranges[static_cast<size_t>(k) % ranges.size()]
                                  : nearest[static_cast<size_t>(k) % nearest.size()];
      const Params p{Material(body * 7 + k / 20), kind.tool, kind.finish, Size(i), Size(i) - 1.0, Size(i) + 1.5,
                     Machines(i)};
      lookups.emplace_back(&kind.search, p);
    }
  }
  MachiningTemplate& t = Template();
  std::vector<std::vector<std::string>> perCall;
  std::vector<Params> params;
  for (const auto& [search, p] : lookups) {
    int id = 0;
    perCall.push_back(StatementsOf(t, *search, p, &id));
    params.push_back(p);
  }
  SameStatements same(t.Frame().Working(), perCall, true);
  // One block per body.
  Rounds rounds(kBodies);
  int round = 0;
  for (auto _ : state) {
    int sum = 0;
    for (size_t b = 0; b < static_cast<size_t>(kBodies); ++b) {
      const size_t first = b * 60, last = first + 60;
      auto timeStore = [&] {
        const Clock::time_point start = Clock::now();
        for (size_t call = first; call < last; ++call) sum += (*lookups[call].first)(t, lookups[call].second);
        return Seconds(start);
      };
      double store = 0, limit = 0;
      if ((round + b) % 2 == 0) {
        store = timeStore();
        limit = same.Seconds(params, first, last);
      } else {
        limit = same.Seconds(params, first, last);
        store = timeStore();
      }
      rounds.Add(b, store, limit);
    }
    ++round;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["store_us_per_body"] = rounds.MeanStore() / kBodies * 1e6;
  state.counters["same_sql_us_per_body"] = rounds.MeanLimit() / kBodies * 1e6;
  rounds.Report(state);
}
BENCHMARK(BM_OneBody)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(9));

}  // namespace

BENCHMARK_MAIN();
