// The machining page's stock refresh on templates of 2,000, 6,000 and 20,000 stock and bar rows: the
// samples' block steel and 500, 1,500 and 5,000 block, cylinder, plate and bar steels each; the machined
// block opened, costed by the real engine, put on that template and shown on the page. Timed:
// `MachiningTaskpane::RefreshStock` of the block body, best round against best round next to the limit: the
// SELECTs the refresh starts, with the values it binds, prepared once on a connection of their own to the
// same file and stepped to the end in one read transaction, each column read once, as the refresh reads
// them in one snapshot of the template (one lock of the file read in place). What the refresh adds to its
// reads is its controls: the stock type, size, margin and cost texts, some 25 window messages through the
// controls' procedures, which the limit skips. The same SELECTs each with a lock of the file of its own
// (some 20 us of syscalls a statement on this machine against a few of reading) are printed beside it
// (times_selects_one_lock_each). The refresh's best round grows with the template's rows no faster than
// linearly (its reads are indexed).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchRounds.h"
#include "BenchRowSelects.h"
#include "MachiningTemplateInterface.h"
#include "PaneEngineWorld.h"
#include "mvmBarFullInfo.h"
#include "mvmBlockFullInfo.h"
#include "mvmCylinderFullInfo.h"
#include "mvmPlateFullInfo.h"
#include "mvmTemplateInfo.h"
#include "mvmThicknessInfo.h"
#include "BenchClock.h"

namespace {

// The SELECTs a refresh starts, with their values bound, on every connection the store opens.
struct StatementTrace {
  bool on = false;
  std::vector<std::string> statements;
};
StatementTrace& Statements() {
  static StatementTrace trace;
  return trace;
}
int TraceStatement(unsigned kind, void*, void* p, void*) {
  StatementTrace& trace = Statements();
  if (!trace.on || kind != SQLITE_TRACE_STMT) return 0;
  if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p))) {
    if (std::string(sql).rfind("SELECT", 0) == 0) trace.statements.emplace_back(sql);
    sqlite3_free(sql);
  }
  return 0;
}
int TraceConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &TraceStatement, nullptr);
  return SQLITE_OK;
}

// The same SELECTs with the same values, each prepared once on a connection of its own to the template
// file, stepped to the end with every column read once.
class BareSelects {
 public:
  BareSelects(const std::string& path, const std::vector<std::string>& statements) {
    sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    for (const std::string& sql : statements) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) m_statements.push_back(statement);
    }
  }
  ~BareSelects() {
    for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
  }
  BareSelects(const BareSelects&) = delete;
  BareSelects& operator=(const BareSelects&) = delete;
  size_t Prepared() const { return m_statements.size(); }
  // The same, in one read transaction.
  size_t RunInOneRead() {
    sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr);
    const size_t rows = Run();
    sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    return rows;
  }
  // Each statement with a lock of the file of its own; the rows returned.
  size_t Run() {
    size_t rows = 0;
    for (sqlite3_stmt* statement : m_statements) rows += benchrows::ReadAllRows(statement);
    return rows;
  }

 private:
  sqlite3* m_db = nullptr;
  std::vector<sqlite3_stmt*> m_statements;
};

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kSteels = 5000;

template <class Row>
Row Named(const CString& name, int32_t stockType, double cost) {
  Row row;
  row.material_db_name = u"";
  row.general_name = u"Steel";
  row.specific_name = name;
  row.name = name;
  row.density = 7850.0;
  row.stock_type = stockType;
  row.cost = cost;
  return row;
}

template <class Row>
Row SteelRow(Weldment::MachiningTemplateInterface& store, const CString& name, int32_t stockType, double cost) {
  Row row = Named<Row>(name, stockType, cost);
  row.stock_type_id = store.GetStockTypeId(stockType);
  return row;
}

Weldment::mvmBarFullInfo BarRow(const CString& name, int size) {
  auto bar = Named<Weldment::mvmBarFullInfo>(name, 4, 3.0);
  bar.standard = u"EN";
  bar.shape = u"IPE";
  bar.size = CString::FromUtf8("IPE " + std::to_string(80 + size));
  bar.unitlength = 6000.0;
  return bar;
}

// A millimetre template of the samples' block steel and `steels` block, cylinder, plate and bar steels each
// saved to `path`; the number of rows.
int WriteLargeTemplate(TemplateManagerInterface& manager, const CString& path, int steels) {
  std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(1);
  auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
  if (!store) return 0;
  std::unique_ptr<Weldment::mvmTemplateInfo> info = store->GetTemplateInfo();
  Weldment::mvmTemplateInfo settings = info ? *info : Weldment::mvmTemplateInfo();
  settings.units = 1;
  store->SetTemplateInfo(settings);
  auto sample = SteelRow<Weldment::mvmBlockFullInfo>(*store, u"AISI 1020", 1, 2.0);
  store->AddBlock(sample);
  Weldment::mvmThicknessInfo thickness{0, 12.0};
  store->AddThickness(thickness);
  int added = 0;
  // The store keeps one stock type to a material: each row has a steel of its own.
  const auto steel = [](int i, const char* kind) {
    char name[40];
    std::snprintf(name, sizeof name, "Steel %04d %s", i, kind);
    return CString::FromUtf8(name);
  };
  for (int i = 0; i < steels; ++i) {
    auto block = SteelRow<Weldment::mvmBlockFullInfo>(*store, steel(i, "block"), 1, 2.0 + i * 1e-4);
    store->AddBlock(block);
    auto cylinder = SteelRow<Weldment::mvmCylinderFullInfo>(*store, steel(i, "bar"), 3, 2.5);
    store->AddCylinder(cylinder);
    auto plate = SteelRow<Weldment::mvmPlateFullInfo>(*store, steel(i, "plate"), 2, 3.0);
    plate.thickness_id = thickness.id;
    plate.thickness = thickness.value;
    store->AddPlate(plate);
    auto bar = BarRow(steel(i, "section"), i % 100);
    store->AddBar(bar);
    added += 4;
  }
  store->SaveAs(path, false, false);
  return added + 1;
}

void BM_RefreshStock(benchmark::State& state) {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&TraceConnection));
  // The world copies the sample parts from the source tree, which the main job does not name.
  ::setenv("MRV_SOURCE_DIR", MRV_BENCH_SOURCE_DIR, 0);
  paneengine::EngineWorld world;
  if (!world.templatesWritten) {
    state.SkipWithError("the samples' template was not written");
    return;
  }
  const CString large = CString::FromUtf8(world.folder + "/large.mrvctm");
  const int added = WriteLargeTemplate(*world.bridge->GetTemplateManager(), large, static_cast<int>(state.range(0)));
  Weldment::PartInterface* part = world.OpenAndCost("machined-block.mrvprt", 1);
  auto* body = part ? dynamic_cast<Weldment::MachiningBodyInterface*>(part->GetActiveBody()) : nullptr;
  Weldment::MachiningTaskpane* page = body && body->SetTemplate(large, true) ? world.ShowPage(part) : nullptr;
  if (!page || added == 0 || !body->GetStockMaterial()) {
    state.SkipWithError("the engine took up no part, or the large template or its steel");
    return;
  }
  page->RefreshStock();

  StatementTrace& trace = Statements();
  trace = StatementTrace();
  trace.on = true;
  page->RefreshStock();
  trace.on = false;
  const std::vector<std::string> statements = trace.statements;
  if (std::getenv("MRV_BENCH_PRINT")) for (const std::string& sql : statements) std::printf("   %s\n", sql.c_str());

  BareSelects bare(large.ToUtf8(), statements);
  double best = 1e9, bestInOneRead = 1e9, bestEachLocked = 1e9;
  size_t rows = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    page->RefreshStock();
    best = std::min(best, Seconds(start));
    start = Clock::now();
    rows = bare.RunInOneRead();
    bestInOneRead = std::min(bestInOneRead, Seconds(start));
    start = Clock::now();
    bare.Run();
    bestEachLocked = std::min(bestEachLocked, Seconds(start));
  }
  state.counters["rows_in_template"] = added;
  state.counters["selects"] = static_cast<double>(statements.size());
  state.counters["rows_read"] = static_cast<double>(rows);
  state.counters["ms_refresh"] = best * 1e3;
  state.counters["ms_selects_in_one_read"] = bestInOneRead * 1e3;
  state.counters["ratio_to_selects_in_one_read"] = bestInOneRead > 0 ? best / bestInOneRead : 0;
  state.counters["times_selects_one_lock_each"] = bestEachLocked > 0 ? best / bestEachLocked : 0;
  if (bare.Prepared() != statements.size()) state.SkipWithError("a SELECT of the refresh did not prepare bare");
  if (statements.empty()) state.SkipWithError("the refresh read nothing");
  sqlite3_reset_auto_extension();
}

}  // namespace

BENCHMARK(BM_RefreshStock)
    ->Apply(mrvbench::GrowthSizes<kSteels>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(200));
BENCHMARK_MAIN();
