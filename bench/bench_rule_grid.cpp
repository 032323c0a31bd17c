// The rule page's reading of rules against its limits, measured in the same run:
// - filling the structure catalogue and the rule grid with the 1,000, 3,000 and 10,000 rules of a machining
//   template (one row each: name, category and structure texts looked up in the catalogue, the rule id
//   attribute, the exclusive structures blocked, then the entry row), next to the bare SELECT of
//   RuleStructureTable prepared once, and the growth of the fill;
// - reading every rule's parameters through the template and decoding them into rule records, next to the
//   bare SELECT of RuleParameters prepared once, on the same three templates, and the growth of the read.
// Each reports the ratio (page time / baseline time), best round against best round.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "machining/MachiningTemplate.h"
#include "rules/RulesGrid.h"
#include "rules/mteRuleCatalogue.h"
#include "rules/mteRuleRecord.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kRules = 10000;
// Structures of the shared catalogue the rules use, in turn.
constexpr int kStructures[] = {1, 2, 12, 13, 14, 16, 17, 18, 20, 21};

// A template of `rules` rules, made once per run.
std::map<int64_t, std::unique_ptr<Weldment::MachiningTemplate>> g_ruleGridTemplates;
Weldment::MachiningTemplate& RuleGridTemplate(int64_t size = kRules) {
  return *mrvbench::OfSize(g_ruleGridTemplates, size, [](int64_t rules) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    auto t = std::make_unique<Weldment::MachiningTemplate>(nullptr);
    // A new template already writes inside its own transaction.
    sqlite3* db = t->Frame().Working();
    sqlite3_stmt* rule = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO RuleStructureTable ( id, name, category, structure ) VALUES ( ?1, 'Rule ' || ?1, 2, ?2 );",
                       -1, &rule, nullptr);
    sqlite3_stmt* parameters = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO RuleParameters ( Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, "
                       "RuleID ) VALUES ( ?1, 4, 'Class Name;Material Name;Cost Value;Total Cost or Material Cost', 4424, "
                       "'Steel;S' || ?1 || ';12.5;Total cost', ?1 );",
                       -1, &parameters, nullptr);
    for (int id = 1; id <= rules; ++id) {
      sqlite3_bind_int(rule, 1, id);
      sqlite3_bind_int(rule, 2, kStructures[id % 10]);
      sqlite3_step(rule);
      sqlite3_reset(rule);
      sqlite3_bind_int(parameters, 1, id);
      sqlite3_step(parameters);
      sqlite3_reset(parameters);
    }
    sqlite3_finalize(rule);
    sqlite3_finalize(parameters);
    return t;
  });
}

// The bare read: every row of one table through one statement prepared once.
double BareSelect(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  auto start = Clock::now();
  long long sum = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(s);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(s, c) == SQLITE_TEXT) {
        sum += sqlite3_column_bytes16(s, c);
        benchmark::DoNotOptimize(sqlite3_column_text16(s, c));
      } else {
        sum += sqlite3_column_int(s, c);
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  const double seconds = Seconds(start);
  sqlite3_finalize(s);
  return seconds;
}

void BM_FillRuleGrid(benchmark::State& state) {
  Weldment::MachiningTemplate& t = RuleGridTemplate(state.range(0));
  sqlite3* db = t.Frame().Working();
  double bestPage = 1e9, bestBare = 1e9;
  int rows = 0;
  for (auto _ : state) {
    bestBare = std::min(bestBare, BareSelect(db, "SELECT id, name, category, structure FROM RuleStructureTable;"));
    auto start = Clock::now();
    Weldment::mteRuleCatalogue catalogue;
    auto& list = catalogue.GetCatalogue();
    list.push_back(catalogue.MakeNoStructureEntry());
    catalogue.AddCustomOperationStructures(list);
    catalogue.AddCostValueStructures(list);
    catalogue.AddCostStructures(list);
    catalogue.AddPercentageStructures(list);
    Weldment::mteRuleCatalogue::SortByStructure(list);
    catalogue.GetOfferedStructures() = list;
    Weldment::RulesGrid grid(nullptr, nullptr);
    grid.ApplyGridSettings();
    const BOOL previous = grid.LockUpdate(TRUE);
    rows = 0;
    for (auto reader = t.GetRules(); auto rule = reader->GetNext();) {
      grid.AddRuleRow(rule->name, catalogue.GetCategoryText(rule->category), catalogue.GetStructureText(rule->structure));
      grid.SetCellDBId(++rows, 0, 141, rule->id);
      catalogue.BlockExclusiveStructures(rule->structure);
    }
    grid.CommitEntryRow();
    grid.LockUpdate(previous);
    benchmark::DoNotOptimize(&grid);
    bestPage = std::min(bestPage, Seconds(start));
  }
  state.counters["rows"] = rows;
  state.counters["page_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

void BM_ReadRuleParameters(benchmark::State& state) {
  Weldment::MachiningTemplate& t = RuleGridTemplate(state.range(0));
  sqlite3* db = t.Frame().Working();
  std::vector<int32_t> ids;
  for (auto reader = t.GetRules(); auto rule = reader->GetNext();) ids.push_back(rule->id);
  double bestPage = 1e9, bestBare = 1e9;
  for (auto _ : state) {
    bestBare = std::min(bestBare, BareSelect(db,
                                             "SELECT Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, "
                                             "RuleID FROM RuleParameters;"));
    auto start = Clock::now();
    Weldment::mteRuleRecord record;
    long long slots = 0;
    for (int32_t id : ids) {
      if (auto stored = t.GetRuleParameters(id)) {
        record.DecodeParameters(*stored);
        slots += record.parameterCount;
      }
    }
    benchmark::DoNotOptimize(slots);
    bestPage = std::min(bestPage, Seconds(start));
  }
  state.counters["rules"] = static_cast<double>(ids.size());
  state.counters["page_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

}  // namespace

BENCHMARK(BM_FillRuleGrid)
    ->Apply(mrvbench::GrowthSizes<kRules>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_ReadRuleParameters)
    ->Apply(mrvbench::GrowthSizes<kRules>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
