// The multibody weld bead page against its limits, measured in the same run: filling the bead grid (rows,
// method names, editability, entry row) on a template of 50 weld methods and 5,000 beads, next to the bare
// SELECT of those beads prepared once. Reports the ratio (fill time / SELECT time), best round against best
// round, and the number of statements the store runs per fill (one method-name question per bead would
// show here); and committing one bead at 20,000 beads next to one SetWeldBead.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchEditorPage.h"
#include "WeldBeadTab.h"
#include "multibody/WeldmentTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"

namespace {

using Clock = std::chrono::steady_clock;
double BeadSeconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kBeadMethods = 50;
constexpr int kBeads = 5000;

std::unique_ptr<Weldment::WeldmentTemplate> MakeBeadTemplate(int beads = kBeads) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  auto t = std::make_unique<Weldment::WeldmentTemplate>(nullptr);
  Weldment::WeldmentTemplateInterface& store = *t;
  std::vector<int32_t> methods;
  for (int i = 0; i < kBeadMethods; ++i) {
    Weldment::WeldmentSetUpCostInfo method;
    method.weld_method = CString::FromUtf8("Method " + std::to_string(i));
    method.machine_cost = 10 + i;
    method.labor_cost = 20 + i;
    method.operation_setup_time = 1;
    store.SetWeldmentSetUpCost(method);
    methods.push_back(method.id);
  }
  for (int n = 0; n < beads; ++n) {
    Weldment::WeldmentBeadInfo bead;
    bead.weld_bead_category = CString::FromUtf8("Category " + std::to_string(n % 5));
    bead.weld_bead_type = CString::FromUtf8("Type " + std::to_string(n % 20));
    bead.id_weld_method = methods[static_cast<size_t>(n % kBeadMethods)];
    bead.weld_bead_size = 1 + n / 100;
    bead.cost_per_length = 0.5 + n % 7;
    store.SetWeldBead(bead);
  }
  store.PushUndoPoint();
  return t;
}

int CountBeadStatement(unsigned, void* count, void*, void*) {
  ++*static_cast<int*>(count);
  return 0;
}

void BM_WeldBeadPageFill(benchmark::State& state) {
  GXInit();
  std::unique_ptr<Weldment::WeldmentTemplate> t = MakeBeadTemplate();
  sqlite3* db = t->Frame().Working();
  CDialog host;
  benchpage::CreateHostWindow(host, 900, 700);
  Weldment::WeldBeadTab page(nullptr, u"Weld beads", nullptr, benchpage::EnglishEditorTexts(), nullptr);
  page.SetTemplate(t.get());
  page.Create(Weldment::WeldBeadTab::kDialogId, &host);
  page.MoveWindow(0, 0, 880, 680);
  if (auto info = static_cast<Weldment::WeldmentTemplateInterface&>(*t).GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  page.ShowWindow(SW_SHOW);

  // The bare SELECT of the beads the page shows, as the store reads them.
  sqlite3_stmt* bare = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT weldment.id, weldment.weld_bead_catageory, weldment.weld_bead_type, "
                     "weldment.id_weld_method, weldment.weld_bead_size, weldment.cost_per_length FROM weldment;",
                     -1, &bare, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  size_t selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    selected = benchpage::ReadEveryRow(bare, 6, [](int c) { return c == 1 || c == 2; });
    sqlite3_reset(bare);
    bestBare = std::min(bestBare, BeadSeconds(start));
    start = Clock::now();
    page.FillGrids();
    bestPage = std::min(bestPage, BeadSeconds(start));
  }
  int statements = 0;
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &CountBeadStatement, &statements);
  page.FillGrids();
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  const ROWCOL rows = page.GetBeadGrid().GetRowCount();
  sqlite3_finalize(bare);
  page.DestroyWindow();
  host.DestroyWindow();
  if (selected != static_cast<size_t>(kBeads) || rows != static_cast<ROWCOL>(kBeads + 1))
    state.SkipWithError("the bead grid does not hold the beads");
  state.counters["beads"] = static_cast<double>(selected);
  state.counters["fill_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["queries_per_fill"] = statements;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

// Committing one changed bead on a page of 20,000 beads (the store, its undo point, the three filter lists
// and the editability of every row) next to one SetWeldBead of the same bead.
void BM_WeldBeadCommit(benchmark::State& state) {
  GXInit();
  constexpr int kManyBeads = 20000;
  std::unique_ptr<Weldment::WeldmentTemplate> t = MakeBeadTemplate(kManyBeads);
  Weldment::WeldmentTemplateInterface& store = *t;
  CDialog host;
  benchpage::CreateHostWindow(host, 900, 700);
  Weldment::WeldBeadTab page(nullptr, u"Weld beads", nullptr, benchpage::EnglishEditorTexts(), nullptr);
  page.SetTemplate(t.get());
  page.Create(Weldment::WeldBeadTab::kDialogId, &host);
  page.MoveWindow(0, 0, 880, 680);
  page.ShowWindow(SW_SHOW);
  auto& grid = page.GetBeadGrid();
  Weldment::WeldmentBeadInfo bead = page.GetBeadRows().front();
  double bestCommit = 1e9, bestStore = 1e9;
  int round = 0;
  for (auto _ : state) {
    ++round;
    grid.SetNumberCell4(1, 5, CString::FromUtf8(std::to_string(100 + round)));
    auto start = Clock::now();
    page.StoreBeadRow(1, 1);
    bestCommit = std::min(bestCommit, BeadSeconds(start));
    bead.cost_per_length = 200 + round;
    start = Clock::now();
    store.SetWeldBead(bead);
    bestStore = std::min(bestStore, BeadSeconds(start));
  }
  page.DestroyWindow();
  host.DestroyWindow();
  if (grid.GetRowCount() != 0 && page.GetBeadRows().size() != static_cast<size_t>(kManyBeads))
    state.SkipWithError("the page does not hold the beads");
  state.counters["commit_ms"] = 1000 * bestCommit;
  state.counters["set_weld_bead_ms"] = 1000 * bestStore;
  state.counters["ratio_to_set_weld_bead"] = bestCommit / bestStore;
}

}  // namespace

BENCHMARK(BM_WeldBeadCommit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WeldBeadPageFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
