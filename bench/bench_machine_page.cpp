// The machine page against its limit, measured in the same run: opening a machining template file with
// 200, 600 and 2,000 machines (and a few cutting and end-cut machines) and showing its machine page (three
// tables filled), next to the store's open of the same file plus the bare SELECT of its machines on its
// connection. Reports the ratio (measured time / baseline time) and the growth of the page's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "MachineTab.h"
#include "MachiningGridDialog.h"
#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "grid/GridDefs.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kMachinePageMachines = 2000;  // the largest template's

// The template file of `machines` machines, written once per run.
std::map<int64_t, CString> g_paths;
// A file is built at the first request for a size, and repetitions of that size reuse it through
// g_paths. The process id in the name keeps two runs at the same time from writing over each
// other's files.
const CString& TemplatePath(int64_t size) {
  return mrvbench::OfSize(g_paths, size, [](int64_t machines) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("bench_machine_page_" + std::to_string(getpid()) + "_" + std::to_string(machines) + ".mrvctm"))
                                 .string();
    // Process ids are reused, so a file left by an earlier run could bear this name; removing one
    // that does not exist is no error.
    std::filesystem::remove(file);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    // The fields cycle with different periods, so neighbouring rows differ. Machine 10, for
    // instance, gets operation type 4, costs 50 and 30, 6010 rpm and a setup time of 0.25.
    for (int i = 0; i < machines; ++i) {
      Weldment::mvmMachineInfo machine;
      machine.name = CString::FromUtf8("Machine " + std::to_string(i));
      machine.operation_type = 1 + i % 7;
      machine.machine_cost = 40 + i % 17;
      machine.labor_cost = 20 + i % 13;
      machine.max_rpm = 6000 + i;
      machine.setup_time = 0.25 * (i % 9);
      machine.orientation_time = 0.1 * (i % 5);
      machine.setup_distribution = i % 3;
      store.SetMachine(machine);
    }
    for (int i = 0; i < 5; ++i) {
      Weldment::mvmCutMachineInfo cut;
      cut.name = CString::FromUtf8("Cutter " + std::to_string(i));
      store.SetCutOperation(cut);
      // The struct is used for both tables; clearing the id keeps the one it holds after the first
      // call out of the end-cut machine.
      cut.id = 0;
      store.SetEndCutMachine(cut);
    }
    store.SaveAs(CString::FromUtf8(file), false, true);
    return CString::FromUtf8(file);
  });
}

// Each round times the baseline and then the page, so both meet the same state of the computer and
// their ratio moves less than either time.
void BM_MachinePageOpen(benchmark::State& state) {
  const CString& path = TemplatePath(state.range(0));
  GXInit();
  double pageSeconds = 0, baseSeconds = 0, showSeconds = 0, createSeconds = 0, destroySeconds = 0;
  size_t rows = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      Weldment::MachiningTemplate t(nullptr, path, 1);
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(t.Frame().Working(),
                         "SELECT * FROM Machine;",
                         -1, &s, nullptr);
      double sum = 0;
      // SQLite decodes a column only when it is asked for, so stepping alone would understate the
      // baseline. Nine columns are read, the third as UTF-16 text, and the sum keeps the reads
      // from being optimised away.
      while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 9; ++c) sum += c == 2 ? sqlite3_column_bytes16(s, c) : sqlite3_column_double(s, c);
      sqlite3_finalize(s);
      benchmark::DoNotOptimize(sum);
    }
    // The block has ended, so closing the store is counted here, as it is in the page's time.
    baseSeconds += Seconds(start);

    start = Clock::now();
    {
      // Declared before the window and the page, the store is destroyed after them; the page is
      // given a pointer to it.
      Weldment::MachiningTemplate t(nullptr, path, 1);
      CDialog host;
      mrv::res::DialogLayout layout;
      layout.style = WS_POPUP | WS_VISIBLE;
      layout.cx = 600;
      layout.cy = 400;
      host.CreateIndirect(layout);
      const auto created = Clock::now();
      Weldment::Machining::MachineTab page(nullptr, u"Machines", nullptr, nullptr, nullptr);
      page.Create(Weldment::Machining::MachineTab::kDialogId, &host);
      createSeconds += Seconds(created);
      // Hidden while it gets its template and settings, so that the later SW_SHOW is a real change
      // of visibility and is timed apart.
      page.ShowWindow(SW_HIDE);
      page.SetTemplate(&t);
      if (auto info = static_cast<Weldment::MachiningTemplateInterface&>(t).GetTemplateInfo())
        page.ApplyGeneralSettings(*info);
      const auto shown = Clock::now();
      page.ShowWindow(SW_SHOW);
      showSeconds += Seconds(shown);
      rows = page.GetMachiningDialog()->GetMachineGrid().GetRowCount();
      const auto destroyed = Clock::now();
      // Destroyed explicitly while the page object still exists, so the teardown gets its own
      // time.
      host.DestroyWindow();
      destroySeconds += Seconds(destroyed);
    }
    pageSeconds += Seconds(start);
  }
  // The grid's count includes one row beyond the machines: 2,000 machines give 2,001.
  if (rows != static_cast<size_t>(state.range(0)) + 1) state.SkipWithError("the machine table is not filled");
  state.counters["machines"] = static_cast<double>(rows - 1);
  state.counters["page_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["create_ms"] = 1000 * createSeconds / static_cast<double>(state.iterations());
  state.counters["destroy_ms"] = 1000 * destroySeconds / static_cast<double>(state.iterations());
  state.counters["show_ms"] = 1000 * showSeconds / static_cast<double>(state.iterations());
  state.counters["open_select_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_open_and_select"] = pageSeconds / baseSeconds;
}

}  // namespace

BENCHMARK(BM_MachinePageOpen)
    ->Apply(mrvbench::GrowthSizes<kMachinePageMachines>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  // Deleted only after the last benchmark, since repetitions in random order may return to any
  // size.
  for (const auto& [machines, path] : g_paths) std::filesystem::remove(path.ToUtf8());
  return status;
}
