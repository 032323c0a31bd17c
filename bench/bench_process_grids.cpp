// The process grids and material dialogs against their limits, measured in the same run:
// - opening the material class dialog on a machining template with 5,000 to 50,000 bars of 25 classes
//   (every stock table read for class ids, both lists filled), next to one SELECT DISTINCT of the class ids
//   over the same bars, and the growth of the dialog's time;
// - deleting a tenth of the rows of a custom operations grid of 1,000, 3,000 or 10,000 rows, selected from
//   four tenths down (each announced to the page), next to the kit's plain removal of the same rows, holding
//   the same cells, in one call, as the grid removes rows that follow one another.
// Each reports the ratio (measured time / baseline time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "machining/MachiningTemplate.h"
#include "process/MaterialClassDlg.h"
#include "process/mteCustomOpsGrid.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kBars = 50000;
constexpr int kProcessGridsClasses = 25;
constexpr int kGridRows = 10000;

void Run(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
  }
}

int FirstId(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  int id = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) id = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return id;
}

// 25 classes of `bars` library materials, one bar per library material; a custom operation with two
// classes assigned. Made once per run.
std::map<int64_t, std::unique_ptr<Weldment::MachiningTemplate>> g_templates;
Weldment::MachiningTemplate& Template(int64_t size) {
  return *mrvbench::OfSize(g_templates, size, [](int64_t barCount) {
    const auto bars = static_cast<int>(barCount);
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    auto t = std::make_unique<Weldment::MachiningTemplate>(nullptr);
    sqlite3* db = t->Frame().Working();
    const int stockType = FirstId(db, "SELECT MIN(id) FROM StockType;");
    const int structural = FirstId(db, "SELECT MIN(id) FROM StructuralStockType;");
    // The template's frame keeps its own transaction open: the rows go into it.
    Run(db, "INSERT INTO MaterialDb ( id, name ) VALUES ( 1, 'Profiles' );");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO General ( id, name, material_db_id ) VALUES ( ?1, 'Class ' || ?1, 1 );", -1, &s,
                       nullptr);
    for (int c = 1; c <= kProcessGridsClasses; ++c) {
      sqlite3_bind_int(s, 1, c);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Specific ( id, general_id, name, mv_id, density ) VALUES ( ?1, ?2, 'Steel ' || ?1, "
                       "?1, 7.85 );",
                       -1, &s, nullptr);
    for (int m = 1; m <= bars; ++m) {
      sqlite3_bind_int(s, 1, m);
      sqlite3_bind_int(s, 2, 1 + m % kProcessGridsClasses);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Bar ( id_material, id_stock_type, structural_stock_type, custom_material, size, "
                       "shape, standard, unitlength, cost ) VALUES ( ?1, ?2, ?3, 'Bar ' || ?1, '100', 'IPE', 'EN', "
                       "6000, ?4 );",
                       -1, &s, nullptr);
    for (int m = 1; m <= bars; ++m) {
      sqlite3_bind_int(s, 1, m);
      sqlite3_bind_int(s, 2, stockType);
      sqlite3_bind_int(s, 3, structural);
      sqlite3_bind_double(s, 4, 0.5 * (m % 300));
      if (sqlite3_step(s) != SQLITE_DONE && m == 1) std::fprintf(stderr, "bar: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Weldment::CustomOperationInfo op;
    op.name = u"Deburr";
    op.type = 0;
    op.unit_type = 0;
    op.setup_distribution = 0;
    op.material_class = u"3,7,";
    static_cast<Weldment::MachiningTemplateInterface&>(*t).SetCustomOperation(op);
    return t;
  });
}

// The dialog's layout, from a script of its own.
HINSTANCE DialogModule() {
  static HINSTANCE module = [] {
    const std::string path = "/tmp/bench_process_grids.mrvres";
    std::ofstream(path) << "4077 DIALOGEX 0, 0, 260, 130\nSTYLE WS_POPUP | WS_CAPTION\nFONT 8, \"Segoe UI\"\nBEGIN\n"
                           "  CONTROL \"\", 4191, LISTBOX, LBS_NOTIFY | WS_CHILD | WS_VISIBLE, 7, 7, 100, 90\n"
                           "  CONTROL \"\", 4193, LISTBOX, LBS_NOTIFY | WS_CHILD | WS_VISIBLE, 153, 7, 100, 90\n"
                           "  CONTROL \"OK\", 1, BUTTON, WS_CHILD | WS_VISIBLE, 149, 107, 50, 14\n"
                           "  CONTROL \"Cancel\", 2, BUTTON, WS_CHILD | WS_VISIBLE, 203, 107, 50, 14\nEND\n";
    CString error;
    return mrv::res::LoadResourceModule(CString::FromUtf8(path), &error);
  }();
  return module;
}

void BM_MaterialClassDlgOpening(benchmark::State& state) {
  Weldment::MachiningTemplate& t = Template(state.range(0));
  sqlite3* db = t.Frame().Working();
  AfxSetResourceHandle(DialogModule());
  constexpr char kDistinct[] =
      "SELECT DISTINCT General.id, General.name FROM General, Specific, Bar WHERE Bar.id_material = Specific.id "
      "AND Specific.general_id = General.id ORDER BY General.id";
  double dialogSeconds = 0, selectSeconds = 0, bestDialog = 1e9;
  size_t listed = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, kDistinct, -1, &s, nullptr);
    int sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) sum += sqlite3_column_int(s, 0) + sqlite3_column_bytes(s, 1);
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    selectSeconds += Seconds(start);

    mrv::mfc::ModalRunner::Expect([&listed](mrv::mfc::ModalContext& ctx) {
      listed = static_cast<size_t>(::SendMessageW(ctx.Item(4191), LB_GETCOUNT, 0, 0) +
                                   ::SendMessageW(ctx.Item(4193), LB_GETCOUNT, 0, 0));
      ctx.End(IDCANCEL);
    });
    start = Clock::now();
    Weldment::MaterialClassDlg dialog(nullptr, &t, nullptr, nullptr, nullptr, u"Deburr");
    dialog.DoModal();
    const double seconds = Seconds(start);
    dialogSeconds += seconds;
    bestDialog = std::min(bestDialog, seconds);
  }
  state.counters["classes"] = static_cast<double>(listed);
  state.counters["dialog_ms"] = 1000 * dialogSeconds / static_cast<double>(state.iterations());
  // For the growth: the mean of the rounds moved by half between runs of a size as the machine's speed did.
  state.counters["best_dialog_ms"] = 1000 * bestDialog;
  state.counters["select_ms"] = 1000 * selectSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_select"] = dialogSeconds / selectSeconds;
}

// The page's side of a deletion: each announced row is looked at.
struct DeletionPage {
  void OnRowRemoving(ROWCOL row, BOOL) { sum += row; }
  size_t sum = 0;
};

void FillGrid(Weldment::mteCustomOpsGrid& grid, int gridRows) {
  grid.SetColCount(8);
  const BOOL previous = grid.LockUpdate(TRUE);
  for (int r = 1; r <= gridRows; ++r) {
    grid.AddOperationRow(u"Op", u"Per length", u"1.5", u"0", u"Per part", u"No", u"m", u"Steel");
    grid.SetCellDBId(static_cast<ROWCOL>(r), 0, 141, r);
  }
  grid.AddOperationRow(u"", u"", u"", u"", u"", u"", u"", u"");  // the entry row
  grid.LockUpdate(previous);
}

void BM_DeleteSelectedCustomOperations(benchmark::State& state) {
  const int gridRows = static_cast<int>(state.range(0));
  const ROWCOL firstDeleted = static_cast<ROWCOL>(gridRows / 10 * 4 + 1);
  const ROWCOL lastDeleted = firstDeleted + static_cast<ROWCOL>(gridRows / 10) - 1;
  double gridSeconds = 0, kitSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
    Weldment::mteCustomOpsGrid grid(nullptr, nullptr, 1);
    DeletionPage page;
    grid.RowRemoving += std::make_pair(&page, &DeletionPage::OnRowRemoving);
    FillGrid(grid, gridRows);
    grid.SelectRange(CGXRange().SetRows(firstDeleted, lastDeleted));
    // The same cells in a bare kit grid: a removal lets go of the removed rows' cells too.
    CGXGridCore plain;
    plain.SetColCount(8);
    plain.SetRowCount(grid.GetRowCount());
    for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row)
      for (ROWCOL column = 0; column <= grid.GetColCount(); ++column)
        if (const CGXStyle* style = grid.PeekStyleRowCol(row, column))
          plain.SetStyleRange(CGXRange(row, column), *style);
    // Each side after the caches were written over, as a deletion follows the user's selection and
    // confirmation: the kit's grid, filled last, would be left in them, and the grid's not.
    mrvbench::EmptyCaches();
    state.ResumeTiming();

    auto start = Clock::now();
    grid.DeleteSelectedRows();
    gridSeconds += Seconds(start);

    state.PauseTiming();
    mrvbench::EmptyCaches();
    state.ResumeTiming();
    start = Clock::now();
    plain.RemoveRows(firstDeleted, lastDeleted);
    kitSeconds += Seconds(start);
    benchmark::DoNotOptimize(page.sum);
    if (grid.GetRowCount() != static_cast<ROWCOL>(gridRows) + 1 - (lastDeleted - firstDeleted + 1))
      state.SkipWithError("rows left");
  }
  state.counters["grid_ms"] = 1000 * gridSeconds / static_cast<double>(state.iterations());
  state.counters["kit_ms"] = 1000 * kitSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_kit"] = gridSeconds / kitSeconds;
}

}  // namespace

BENCHMARK(BM_MaterialClassDlgOpening)
    ->Apply(mrvbench::GrowthSizes<kBars>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
// Thirty rounds a size: the floor of 1,000 rows takes some 40 us, and at three rounds one slow round moved the
// ratio between 1.7 and 3.
BENCHMARK(BM_DeleteSelectedCustomOperations)
    ->Apply(mrvbench::GrowthSizes<kGridRows>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(30));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
