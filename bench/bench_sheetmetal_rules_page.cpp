// The sheet-metal rule page's template work against its limits, measured in the same run:
// - SaveCurrentRule of a changed rule among 1,000 to 10,000 stored rules of structure 14 (rule id, its
//   parameter row, the duplicate check, the update and its undo point), next to the bare SELECT that looks
//   for an equal parameter row, prepared once;
// - 10 to 100 pastes of the same rule among 10,000 (each proposes "Surcharge", searches the first free
//   "Surcharge N" from 1 and stores the rule), next to as many single RuleNameExists calls.
// Each reports the ratio (page time / baseline time), best round against best round, and the growth of the
// page's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "rules/SheetMetalRulesTab.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kRules = 10000;
constexpr int kPastes = 100;

HINSTANCE Texts() {
  static HINSTANCE module =
      mrv::res::LoadResourceModule(CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) +
                                                     "/resources/lang/english/RatebookEditorResU.mrvres"));
  return module;
}

std::unique_ptr<Weldment::SheetMetalTemplate> MakeTemplate(int rules = kRules) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  auto t = std::make_unique<Weldment::SheetMetalTemplate>(nullptr);
  sqlite3* db = t->Frame().Working();
  sqlite3_stmt* rule = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO RuleStructureTable ( id, name, category, structure ) VALUES ( ?1, 'Rule ' || ?1, 2, 14 );",
                     -1, &rule, nullptr);
  sqlite3_stmt* parameters = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO RuleParameters ( Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, "
                     "RuleID ) VALUES ( ?1, 3, 'lower limit;upper limit;custom operation', 224, "
                     "?1 || '.00;' || (?1 + 1) || '.00;Deburr', ?1 );",
                     -1, &parameters, nullptr);
  for (int id = 1; id <= rules; ++id) {
    sqlite3_bind_int(rule, 1, id);
    sqlite3_step(rule);
    sqlite3_reset(rule);
    sqlite3_bind_int(parameters, 1, id);
    sqlite3_step(parameters);
    sqlite3_reset(parameters);
  }
  sqlite3_finalize(rule);
  sqlite3_finalize(parameters);
  return t;
}

void BM_SaveCurrentRule(benchmark::State& state) {
  const auto rules = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::SheetMetalTemplate> t = MakeTemplate(rules);
  // A rule in the middle of the stored ones, as a user edits.
  const int edited = rules / 2;
  const CString lower = CString::FromUtf8(std::to_string(edited) + ".00");
  sqlite3* db = t->Frame().Working();
  Weldment::SheetMetal::RulesTab page(nullptr, u"Rules", t.get(), Texts(), nullptr);
  Weldment::mteRuleRecord& rule = page.GetCurrentRule();
  rule = page.GetStructureEntry(14);
  rule.name = CString::FromUtf8("Rule " + std::to_string(edited));
  rule.parameterValues[0] = lower;
  rule.parameterValues[2] = u"Deburr";
  const std::string values = std::to_string(edited) + ".00;" + std::to_string(edited + 1) + ".00;Deburr";
  sqlite3_stmt* bare = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id FROM RuleStructureTable, (SELECT ruleId FROM RuleParameters WHERE ParameterNumber = ?1 "
                     "AND ParameterNames = ?2 AND ParameterType = ?3 AND ParameterValues = ?4) temp WHERE temp.ruleId = "
                     "RuleStructureTable.id AND RuleStructureTable.structure = ?5;",
                     -1, &bare, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  int round = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    sqlite3_bind_int(bare, 1, 3);
    sqlite3_bind_text(bare, 2, "lower limit;upper limit;custom operation", -1, SQLITE_STATIC);
    sqlite3_bind_int(bare, 3, 224);
    sqlite3_bind_text(bare, 4, values.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(bare, 5, 14);
    int found = 0;
    while (sqlite3_step(bare) == SQLITE_ROW) found = sqlite3_column_int(bare, 0);
    sqlite3_reset(bare);
    benchmark::DoNotOptimize(found);
    bestBare = std::min(bestBare, Seconds(start));
    // A new upper limit each round: the check finds no equal rule and the rule is written.
    CString upper;
    upper.Format(u"%d.50", 20000 + ++round);
    rule.parameterValues[1] = upper;
    start = Clock::now();
    page.SaveCurrentRule();
    bestPage = std::min(bestPage, Seconds(start));
  }
  sqlite3_finalize(bare);
  state.counters["rules"] = rules;
  state.counters["save_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

void BM_PasteRuleNames(benchmark::State& state) {
  const auto pastes = static_cast<int>(state.range(0));
  double bestPage = 1e9, bestBare = 1e9;
  for (auto _ : state) {
    std::unique_ptr<Weldment::SheetMetalTemplate> t = MakeTemplate();
    Weldment::SheetMetal::RulesTab page(nullptr, u"Rules", t.get(), Texts(), nullptr);
    auto start = Clock::now();
    int exists = 0;
    for (int i = 0; i < pastes; ++i) exists += t->RuleNameExists(u"Surcharge 1") ? 1 : 0;
    benchmark::DoNotOptimize(exists);
    bestBare = std::min(bestBare, Seconds(start));
    start = Clock::now();
    for (int i = 0; i < pastes; ++i) {
      CString name = u"Surcharge";
      page.MakeUniqueRuleName(1, name);
      Weldment::mvcRuleStructureInfo pasted;
      pasted.name = name;
      pasted.category = 2;
      pasted.structure = 2;
      t->SetRule(pasted);
      t->PushUndoPoint();
    }
    bestPage = std::min(bestPage, Seconds(start));
  }
  state.counters["pastes"] = pastes;
  state.counters["paste_ms"] = 1000 * bestPage;
  state.counters["lookups_ms"] = 1000 * bestBare;
  state.counters["ratio_to_single_lookups"] = bestPage / bestBare;
}

}  // namespace

BENCHMARK(BM_SaveCurrentRule)
    ->Apply(mrvbench::GrowthSizes<kRules>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(3));
BENCHMARK(BM_PasteRuleNames)
    ->Apply(mrvbench::GrowthSizes<kPastes>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(3));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
