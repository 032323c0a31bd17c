// ComputeCosts of a sheet-metal body with 50, 150 and 500 bends and two cut paths to five bends on a template
// file made with the store: material refresh, every feature and cut path priced, the feature setups regrouped,
// markup and total. The limit (ratio_to_bare_select) is the bare indexed SELECT, prepared once on a connection
// of its own to the same file and run in one read transaction as the computation's reads are, of the rows one
// computation needs: per bend its cost row and its operation row, per cut path its cost row (value, extra cost,
// unit) and its operation row, and the material's cost row. The computation's best round (run_ms) grows no
// faster than linearly in the features.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "BenchRounds.h"
#include "ConfigurationData.h"
#include "EngineFactories.h"
#include "FakeBridge.h"
#include "WeldmentPrj.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"

namespace {

constexpr int kBends = 500;

typedef std::chrono::steady_clock BodyClock;

double BodySeconds(BodyClock::time_point start) {
  return std::chrono::duration<double>(BodyClock::now() - start).count();
}

const char* kBodyBenchRows =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 7850);"
    "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
    "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
    "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 1.5);"
    "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
    "(1, 'Press brake', 4, 20, 0), (2, 'Laser', 1, 10, 0);"
    "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
    "(1, 1, 1, 0.8, 0, 1), (1, 1, 2, 3.0, 0.5, 2);"
    "UPDATE Template SET default_bend = 1, default_cut = 2;";

// The rows one computation reads, each by its index, on a connection of its own.
double BareSelects(sqlite3* db, int bends, int cutPaths) {
  sqlite3_stmt* cost = nullptr;
  sqlite3_stmt* operation = nullptr;
  sqlite3_stmt* material = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT value, extra_cost, Unit FROM OperationCost WHERE material_id = ?1 AND thickness_id = ?2 "
                     "AND operation_id = ?3;",
                     -1, &cost, nullptr);
  sqlite3_prepare_v2(db, "SELECT name, type, setup_cost, setup_distribution FROM Operation WHERE id = ?1;", -1,
                     &operation, nullptr);
  sqlite3_prepare_v2(db, "SELECT cost FROM MaterialCost WHERE material_id = ?1 AND thickness_id = ?2;", -1, &material,
                     nullptr);
  double sum = 0.0;
  const BodyClock::time_point start = BodyClock::now();
  // In one read transaction, as the computation reads its template: each statement on its own would take
  // the file's lock.
  sqlite3_exec(db, "BEGIN DEFERRED;", nullptr, nullptr, nullptr);
  auto row = [&](sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_ROW) sum += sqlite3_column_double(statement, 0);
    sqlite3_reset(statement);
  };
  sqlite3_bind_int(material, 1, 1);
  sqlite3_bind_int(material, 2, 1);
  row(material);
  for (int i = 0; i < bends + cutPaths; ++i) {
    const int id = i < bends ? 1 : 2;
    sqlite3_bind_int(cost, 1, 1);
    sqlite3_bind_int(cost, 2, 1);
    sqlite3_bind_int(cost, 3, id);
    row(cost);
    sqlite3_bind_int(operation, 1, id);
    row(operation);
  }
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  const double seconds = BodySeconds(start);
  sqlite3_finalize(cost);
  sqlite3_finalize(operation);
  sqlite3_finalize(material);
  benchmark::DoNotOptimize(sum);
  return seconds;
}

void BM_SheetMetalBodyComputeCosts(benchmark::State& state) {
  const int bends = static_cast<int>(state.range(0));
  const int cutPaths = bends * 2 / 5;
  if (!Weldment::SheetMetalFeatureFactory::Instance().IsRegistered(Weldment::mvcFeatureTypeEnum::Bend) ||
      !Weldment::CutPathFactory::Instance().IsRegistered(Weldment::mvcFeatureTypeEnum::CutPath)) {
    state.SkipWithError("the sheet-metal bends and cut paths are not registered");
    return;
  }
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing = smbodytest::MakeTemplateFile(1, kBodyBenchRows);
  if (!costing) {
    state.SkipWithError("no template file");
    return;
  }
  // The project hands out the engine's texts (setup names) and the costing defaults (blank size type),
  // as in the host; without them every body would tell the user the costing is not registered.
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::WeldmentPrj project(&bridge, nullptr);
  smbodytest::TestPart part;
  Weldment::ConfigurationData configuration(1, &part);
  Weldment::SheetMetalBody body(&configuration, mvuPersistentID());
  body.SetCostingTemplate(costing);
  body.GetMaterialData()->SetMaterialClassId(1);
  body.GetMaterialData()->SetMaterialId(1);
  body.GetMaterialData()->SetThicknessId(1);
  for (int i = 0; i < bends; ++i) {
    Weldment::mvcFeatureInterface* bend = Weldment::SheetMetalFeatureFactory::Instance().Create(
        Weldment::mvcFeatureTypeEnum::Bend, &body, body.GetFeatureManager(), body.GetFeatureCounter(),
        CComPtr<IDispatch>());
    bend->SetOperationId(1);
    body.GetFeatures().push_back(bend);
  }
  const std::set<IUnknown*> none;
  for (int i = 0; i < cutPaths; ++i) {
    bool edited = true;
    Weldment::mvcCutPathInterface* path =
        Weldment::CutPathFactory::Instance().Create(Weldment::mvcFeatureTypeEnum::CutPath, &body, none, edited);
    path->SetOperationId(2);
    path->SetCutLength(0.25);
    body.GetCutPaths().push_back(path);
  }

  sqlite3* db = nullptr;
  sqlite3_open_v2(costing->GetTemplatePath().ToUtf8().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  double bestRun = 1e9, bestBare = 1e9;
  for (auto _ : state) {
    const BodyClock::time_point start = BodyClock::now();
    body.ComputeCosts(true, true);
    bestRun = std::min(bestRun, BodySeconds(start));
    bestBare = std::min(bestBare, BareSelects(db, bends, cutPaths));
  }
  sqlite3_close(db);
  if (body.GetTotalCost(true, nullptr) <= 0.0) state.SkipWithError("the body was not costed");
  state.counters["run_ms"] = bestRun * 1e3;
  state.counters["bare_select_ms"] = bestBare * 1e3;
  state.counters["ratio_to_bare_select"] = bestBare > 0 ? bestRun / bestBare : 0;
}
BENCHMARK(BM_SheetMetalBodyComputeCosts)
    ->Apply(mrvbench::GrowthSizes<kBends>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20));

}  // namespace

BENCHMARK_MAIN();
