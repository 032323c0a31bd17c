// The cost run of a machined body with 10, 100 and 500 recognised features, holes and pockets in turn, on a
// block priced from a template file made with the store (one machine, drill rows of tool types 1, 2 and 5,
// mill rows of three finishes and two tool types): every feature recalculated, the setup groups rebuilt,
// material, manufacturing, markup, total and time. The limit (ratio_to_bare_select, best round against best
// round) is the bare indexed SELECT by id, prepared once per table on a connection of its own to the same
// file, of every row the run's queries returned, in the same order, each column read once.
// queries_per_feature counts the SELECT statements one run starts per feature, rows_per_feature the rows
// they return.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrj.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTemplateInfo.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

typedef std::chrono::steady_clock RunClock;
double RunSeconds(RunClock::time_point start) {
  return std::chrono::duration<double>(RunClock::now() - start).count();
}

using Weldment::MachiningTemplateInterface;

// ---- what the run asks of SQLite, seen through a trace on every connection the store opens ----

struct RunTrace {
  bool on = false;
  long selects = 0;
  std::vector<std::pair<std::string, sqlite3_int64>> rows;  // table and id of each row returned
};
RunTrace gRunTrace;

int RunTraceCallback(unsigned kind, void*, void* p, void* x) {
  if (!gRunTrace.on) return 0;
  auto* statement = static_cast<sqlite3_stmt*>(p);
  if (kind == SQLITE_TRACE_STMT) {
    const char* sql = static_cast<const char*>(x);
    if (sql && std::string(sql).rfind("SELECT", 0) == 0) ++gRunTrace.selects;
  } else if (kind == SQLITE_TRACE_ROW) {
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const char* origin = sqlite3_column_origin_name(statement, i);
      const char* table = sqlite3_column_table_name(statement, i);
      if (origin && table && std::string(origin) == "id")
        gRunTrace.rows.emplace_back(table, sqlite3_column_int64(statement, i));
    }
  }
  return 0;
}

int RunTraceEveryConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &RunTraceCallback, nullptr);
  return SQLITE_OK;
}

// ---- the body and the template ----

class RunBenchBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void Prepare(std::shared_ptr<MachiningTemplateInterface> chosen, int32_t materialId) {
    machiningTemplate = std::move(chosen);
    stockType = 1;
    stockMaterial.SetMaterial(materialId, u"C45");
  }
};

// A millimetre template of one machine with drill and mill rows, saved to `path` and opened from there.
std::shared_ptr<MachiningTemplateInterface> MakeRunTemplate(TemplateManagerInterface& manager, const std::string& path,
                                                            int32_t& materialId) {
  std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(1);
  std::shared_ptr<MachiningTemplateInterface> scratch(dynamic_cast<MachiningTemplateInterface*>(made.get()));
  if (!scratch) return nullptr;
  made.release();
  std::unique_ptr<Weldment::mvmTemplateInfo> info = scratch->GetTemplateInfo();
  Weldment::mvmTemplateInfo units = info ? *info : Weldment::mvmTemplateInfo();
  units.units = 1;
  scratch->SetTemplateInfo(units);
  Weldment::mvmMaterialFullInfo material;
  material.name = u"C45";
  material.general_name = u"Steel";
  material.specific_name = u"C45";
  material.density = 7.85e-6;
  scratch->SetMaterial(material, 0, 1);
  materialId = material.id;
  Weldment::mvmMachineInfo machine;
  machine.operation_type = 7;
  machine.name = u"Machining centre";
  machine.machine_cost = 45.0;
  machine.labor_cost = 20.0;
  machine.orientation_time = 3.0;
  machine.max_rpm = 12000.0;
  scratch->SetMachine(machine);
  for (int tool : {1, 2, 5}) {
    for (double D = 3.0; D < 20.25; D += 0.5) {
      Weldment::mvmDrillMachineCostInfo row;
      row.material_id = material.id;
      row.stock_type_id = 1;
      row.machine_id = machine.id;
      row.tool_type = tool;
      row.D = D;
      row.Fr = 0.1 + 0.01 * D;
      row.S = tool == 5 ? 10.0 : 60.0;
      scratch->SetDrillOperationCost(row);
    }
  }
  for (int finish = 1; finish <= 3; ++finish) {
    for (int tool = 1; tool <= 2; ++tool) {
      for (double D = 2.0; D <= 12.0; D += 1.0) {
        Weldment::mvmMillMachineCostInfo row;
        row.material_id = material.id;
        row.stock_type_id = 1;
        row.machine_id = machine.id;
        row.tool_type = tool;
        row.surface_finish = finish;
        row.D = D;
        row.Fr = 0.05 / finish;
        row.S = 120.0 + 20.0 * finish;
        row.depth = 4.0 / finish;
        row.r = finish == 1 ? 0.0 : 0.6 / finish;
        scratch->SetMillOperationCost(row);
      }
    }
  }
  scratch->SaveAs(CString::FromUtf8(path), false, false);
  scratch.reset();
  std::unique_ptr<TemplateInterface> opened = manager.OpenTemplate(1, CString::FromUtf8(path));
  auto* machining = dynamic_cast<MachiningTemplateInterface*>(opened.get());
  if (!machining) return nullptr;
  opened.release();
  return std::shared_ptr<MachiningTemplateInterface>(machining);
}

// The limit: one prepared SELECT by id per table, on a connection of its own to the same file.
class BareRowSelects {
 public:
  explicit BareRowSelects(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
  }
  ~BareRowSelects() {
    for (auto& [table, statement] : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
  }
  BareRowSelects(const BareRowSelects&) = delete;
  BareRowSelects& operator=(const BareRowSelects&) = delete;

  size_t Run(const std::vector<std::pair<std::string, sqlite3_int64>>& rows) {
    size_t found = 0;
    for (const auto& [table, id] : rows) {
      sqlite3_stmt* statement = Statement(table);
      if (!statement) continue;
      sqlite3_bind_int64(statement, 1, id);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        ++found;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          if (sqlite3_column_type(statement, i) == SQLITE_TEXT)
            benchmark::DoNotOptimize(sqlite3_column_text16(statement, i));
          else
            benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
        }
      }
      sqlite3_reset(statement);
    }
    return found;
  }

 private:
  sqlite3_stmt* Statement(const std::string& table) {
    auto it = m_statements.find(table);
    if (it != m_statements.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM \"" + table + "\" WHERE id = ?1";
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) statement = nullptr;
    m_statements[table] = statement;
    return statement;
  }

  sqlite3* m_db = nullptr;
  std::map<std::string, sqlite3_stmt*> m_statements;
};

CComPtr<Morvhost::IBody> RunBenchFirstBody(Morvhost::IModelDocument* model) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> body;
  ULONG fetched = 0;
  if (bodies) bodies->Next(1, &body, &fetched);
  return body;
}

void BM_CostRun(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "cost-run-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/block.mrvctm";
  benchparthost::UsePrivateRegistry("bench-cost-run");
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RunTraceEveryConnection));
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  int32_t materialId = 0;
  std::shared_ptr<MachiningTemplateInterface> chosen = MakeRunTemplate(*manager, path, materialId);
  sqlite3_reset_auto_extension();
  if (!chosen) {
    state.SkipWithError("the store made no template file");
    return;
  }

  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 0.05});
  for (int i = 0; i < count; ++i) {
    if (i % 2 == 0)
      builder.Hole(0.004 + 0.0005 * (i % 24), 0.02);
    else
      builder.Pocket(0.004 + 0.0001 * (i % 20), 0.02, 0.03, 0.003 + 0.0001 * (i % 10));
  }
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComPtr<Morvhost::IBody> hostBody = RunBenchFirstBody(model);

  benchparthost::BenchSink sink(model);
  benchparthost::BenchAddin addin(app, model, &sink);
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&addin);
  {
    Weldment::WeldmentPrj project(&bridge, &addin);
    Weldment::PartDoc part(&sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    RunBenchBody body(&configuration, part.GetPersistentIdOfHostBody(hostBody));
    body.Prepare(chosen, materialId);
    body.RecognizeFeatures();
    const size_t features = body.GetHoleFeatures().size() + body.GetMillFeatures().size();
    body.RunCostPass(true, true);  // the first run makes the setups; every later one keeps them in step

    gRunTrace = RunTrace();
    gRunTrace.on = true;
    body.RunCostPass(true, true);
    gRunTrace.on = false;
    const std::vector<std::pair<std::string, sqlite3_int64>> rows = gRunTrace.rows;
    const long selects = gRunTrace.selects;

    BareRowSelects bare(path);
    double best = 1e9, bestBare = 1e9;
    size_t found = 0;
    for (auto _ : state) {
      auto start = RunClock::now();
      body.RunCostPass(true, true);
      best = std::min(best, RunSeconds(start));
      start = RunClock::now();
      found = bare.Run(rows);
      bestBare = std::min(bestBare, RunSeconds(start));
    }
    const double n = static_cast<double>(features);
    state.counters["features"] = n;
    state.counters["total_cost"] = body.GetTotalCost(true, nullptr);
    state.counters["ratio_to_bare_select"] = bestBare > 0 ? best / bestBare : 0;
    state.counters["queries_per_feature"] = n > 0 ? selects / n : 0;
    state.counters["rows_per_feature"] = n > 0 ? rows.size() / n : 0;
    state.counters["ms_per_run"] = best * 1e3;
    state.counters["ms_bare"] = bestBare * 1e3;
    if (found != rows.size()) state.SkipWithError("a row the run read is not in the file");
    if (features != static_cast<size_t>(count)) state.SkipWithError("the recognition made another number of features");
  }
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);
  chosen.reset();
  manager.reset();
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_CostRun)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
