// The sheet-metal body's rule pass (what earlier rules made revised, then every rule applied) with 10, 50 and
// 200 rules on a template file made with the store: fixed costs under material and weight conditions,
// percentage costs and markups on the total, all holding. The limit (ratio_to_bare_queries) is what the pass cannot do
// without, measured in the same run on a connection of its own to the same file: every rule row read once
// and each rule's parameter row by its index, the statements prepared once. The template does not change
// between the rounds, so each pass takes the rule rows the first one read (as a recalculation does), and
// from 50 rules on it reads below that floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "ConfigurationData.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "SheetMetalRules.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

namespace {

typedef std::chrono::steady_clock RulePassClock;

double RulePassSeconds(RulePassClock::time_point start) {
  return std::chrono::duration<double>(RulePassClock::now() - start).count();
}

// One material at 10 per kg, 1 mm at density 1000: the 1 kg blank lies inside every weight range.
std::string RulePassRows(int count, const std::string& onTotal) {
  std::string rows =
      "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
      "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 1000);"
      "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
      "INSERT INTO Thickness (id, value) VALUES (1, 1.0);"
      "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 10);";
  const int structures[] = {12, 16, 13, 2};
  for (int i = 1; i <= count; ++i) {
    const int structure = structures[i % 4];
    std::string values;
    switch (structure) {
      case 12: values = "Steel;Mild steel;" + std::to_string(i); break;
      case 16: values = "0;5;" + std::to_string(i); break;
      case 13: values = "Steel;Mild steel;1;other"; break;
      default: values = "Steel;Mild steel;1;" + onTotal; break;
    }
    const std::string id = std::to_string(i);
    rows += "INSERT INTO RuleStructureTable (id, name, category, structure) VALUES (" + id + ", 'Rule " + id +
            "', 0, " + std::to_string(structure) + ");INSERT INTO RuleParameters (Id, ParameterNumber, "
            "ParameterNames, ParameterType, ParameterValues, RuleID) VALUES (" + id + ", 4, 'p', 0, '" + values +
            "', " + id + ");";
  }
  return rows;
}

double BareRuleQueries(sqlite3* db) {
  sqlite3_stmt* rules = nullptr;
  sqlite3_stmt* parameters = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, name, structure FROM RuleStructureTable;", -1, &rules, nullptr);
  sqlite3_prepare_v2(db, "SELECT ParameterValues FROM RuleParameters WHERE RuleID = ?1;", -1, &parameters, nullptr);
  size_t bytes = 0;
  const RulePassClock::time_point start = RulePassClock::now();
  while (sqlite3_step(rules) == SQLITE_ROW) {
    bytes += static_cast<size_t>(sqlite3_column_bytes(rules, 1));
    sqlite3_bind_int(parameters, 1, sqlite3_column_int(rules, 0));
    if (sqlite3_step(parameters) == SQLITE_ROW) bytes += static_cast<size_t>(sqlite3_column_bytes(parameters, 0));
    sqlite3_reset(parameters);
  }
  const double seconds = RulePassSeconds(start);
  sqlite3_finalize(rules);
  sqlite3_finalize(parameters);
  benchmark::DoNotOptimize(bytes);
  return seconds;
}

void BM_SheetMetalRulePass(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  // The markup rules name their type with the engine's text, as the template editor writes it.
  const std::string onTotal = mvuLoadString(bridge.engineResources, 3524).ToUtf8();
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing =
      smbodytest::MakeTemplateFile(1, RulePassRows(count, onTotal));
  if (!costing) {
    state.SkipWithError("no template file");
    return;
  }
  Weldment::WeldmentPrj project(&bridge, nullptr);
  smbodytest::TestPart part;
  part.hasCostingData = true;
  Weldment::ConfigurationData configuration(1, &part);
  Weldment::SheetMetalBody body(&configuration, mvuPersistentID());
  smbodytest::CostOnFixtureMaterial(body, costing);
  body.ComputeCosts(false, true);

  sqlite3* db = nullptr;
  sqlite3_open_v2(costing->GetTemplatePath().ToUtf8().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  double bestPass = 1e9, bestBare = 1e9;
  for (auto _ : state) {
    const RulePassClock::time_point start = RulePassClock::now();
    Weldment::ApplyRulePass(body);
    bestPass = std::min(bestPass, RulePassSeconds(start));
    bestBare = std::min(bestBare, BareRuleQueries(db));
  }
  sqlite3_close(db);
  const size_t made = body.GetFixedCostOperations().size();
  if (made == 0) state.SkipWithError("the rules made nothing");
  state.counters["rules"] = count;
  state.counters["cost_operations"] = static_cast<double>(made);
  state.counters["markup_rule"] = body.GetMarkUpRuleId();
  state.counters["pass_ms"] = bestPass * 1e3;
  state.counters["bare_queries_ms"] = bestBare * 1e3;
  state.counters["ratio_to_bare_queries"] = bestBare > 0 ? bestPass / bestBare : 0;
}
BENCHMARK(BM_SheetMetalRulePass)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(10))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
