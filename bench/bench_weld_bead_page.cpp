// The multibody weld bead page against its limits, measured in the same run: filling the bead grid (rows,
// method names, editability, entry row) on a template of 50 weld methods and 500, 1,500 and 5,000 beads,
// next to the bare SELECT of those beads prepared once. Reports the ratio (fill time / SELECT time), best
// round against best round, the number of statements the store runs per fill (one method-name question per
// bead would show here) and the growth of the fill; committing one bead at 2,000, 6,000 and 20,000 beads
// next to one SetWeldBead (with the growth of the commit); and importing 1,000, 3,000 and 10,000 sheet rows against as many beads next to reading the
// workbook alone (with the growth of the import).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "WeldBeadTab.h"
#include "multibody/WeldmentTemplate.h"
#include "mvuExcelWorkbook.h"
#include "process/mteProcessNumberTexts.h"
#include "sqlite/SQLiteEntryPoints.h"

namespace {

using Clock = std::chrono::steady_clock;
double BeadSeconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kBeadMethods = 50;
const int kBeads = static_cast<int>(mrvbench::Size(5000));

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
  const auto beads = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::WeldmentTemplate> t = MakeBeadTemplate(beads);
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
  if (selected != static_cast<size_t>(beads) || rows != static_cast<ROWCOL>(beads + 1))
    state.SkipWithError("the bead grid does not hold the beads");
  state.counters["beads"] = static_cast<double>(selected);
  state.counters["fill_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["queries_per_fill"] = statements;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

// Committing one changed bead on a page of beads (the store, its undo point, the three filter lists and the
// editability of every row) next to one SetWeldBead of the same bead.
void BM_WeldBeadCommit(benchmark::State& state) {
  GXInit();
  const auto beads = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::WeldmentTemplate> t = MakeBeadTemplate(beads);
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
  if (grid.GetRowCount() != 0 && page.GetBeadRows().size() != static_cast<size_t>(beads))
    state.SkipWithError("the page does not hold the beads");
  state.counters["commit_ms"] = 1000 * bestCommit;
  state.counters["set_weld_bead_ms"] = 1000 * bestStore;
  state.counters["ratio_to_set_weld_bead"] = bestCommit / bestStore;
}

// Importing a workbook of 5,000 bead rows (every cost changed) against a page of the same 5,000 beads,
// next to opening and reading the same workbook alone.
void BM_WeldBeadImport(benchmark::State& state) {
  GXInit();
  const auto beads = static_cast<int>(state.range(0));
  const std::string folder = "/tmp/bench_weld_bead_import_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const CString path = CString::FromUtf8(folder + "/beads.xlsx");
  double bestImport = 1e9, bestRead = 1e9;
  size_t read = 0;
  CString summary;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Weldment::WeldmentTemplate> t = MakeBeadTemplate(beads);
    CDialog host;
    benchpage::CreateHostWindow(host, 900, 700);
    Weldment::WeldBeadTab page(nullptr, u"Weld beads", nullptr, benchpage::EnglishEditorTexts(), nullptr);
    page.SetTemplate(t.get());
    page.Create(Weldment::WeldBeadTab::kDialogId, &host);
    page.ShowWindow(SW_SHOW);
    {
      mvuExcelWorkbook book(path, 1);
      book.ConnectAndOpen();
      int row = 2;
      for (const Weldment::WeldmentBeadInfo& bead : page.GetBeadRows()) {
        book.SetCellText(row, 2, bead.weld_bead_category);
        book.SetCellText(row, 3, bead.weld_bead_type);
        book.SetCellText(row, 4, CString::FromUtf8("Method " + std::to_string((row - 2) % kBeadMethods)));
        book.SetCellText(row, 5, Weldment::FormatDoubleFixed9(bead.weld_bead_size));
        book.SetCellText(row, 6, Weldment::FormatDoubleFixed9(bead.cost_per_length + 1));
        ++row;
      }
      book.Save();
      book.CloseWorkbook();
      book.Quit();
    }
    state.ResumeTiming();
    auto start = Clock::now();
    {
      mvuExcelWorkbook book(path, 0);
      book.ConnectAndOpen();
      book.SelectSheet(1);
      read = 0;
      for (int row = 2;; ++row) {
        bool empty = true;
        for (int column = 2; column <= 6; ++column)
          if (!book.GetCellText(row, column).IsEmpty()) empty = false;
        if (empty) break;
        ++read;
      }
      book.CloseWorkbook();
      book.Quit();
    }
    bestRead = std::min(bestRead, BeadSeconds(start));
    start = Clock::now();
    summary = page.ImportBeadsFrom(path, [](const std::vector<CString>&) { return 1; });
    bestImport = std::min(bestImport, BeadSeconds(start));
    state.PauseTiming();
    page.DestroyWindow();
    host.DestroyWindow();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
  if (read != static_cast<size_t>(beads) || summary.Find(CString::FromUtf8(std::to_string(beads))) != 0)
    state.SkipWithError(("the import did not update every bead: " + summary.ToUtf8()).c_str());
  state.counters["sheet_rows"] = static_cast<double>(read);
  state.counters["import_ms"] = 1000 * bestImport;
  state.counters["read_workbook_ms"] = 1000 * bestRead;
  state.counters["ratio_to_reading_the_workbook"] = bestImport / bestRead;
}

BENCHMARK(BM_WeldBeadImport)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_WeldBeadCommit)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(3));
// The fill's growth is read from the median of five runs of each size, taken in random order among the
// program's other runs, each the best of 10 rounds at every size. One run of the best of 5 rounds, 3 ms in
// all at 500 beads, caught a slow spell of a busy machine whole or missed it (0.5-1.0 ms between runs, the
// bare SELECT beside it as much slower), and the growth swung from n^0.73 to n^1.18 with it. As many
// rounds at every size, as the best of more rounds where they are shorter found a quiet moment more often
// (the best of rounds filling a quarter of a second at each size swung from n^0.74 to n^1.27).
BENCHMARK(BM_WeldBeadPageFill)
    ->Apply(mrvbench::GrowthSizes<5000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(10))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

// The runs in random order (see BM_WeldBeadPageFill's sizes).
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
