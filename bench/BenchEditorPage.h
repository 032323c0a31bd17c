// What the editor page benchmarks share: the window that hosts a page, the bare SELECT of a page's rows
// read the way the page reads them, and showing a page against that SELECT round by round.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"

namespace benchpage {

#ifdef MRV_BENCH_SOURCE_DIR
// The editor's English texts, from the source tree.
inline HINSTANCE EnglishEditorTexts() {
  static HINSTANCE module = mrv::res::LoadResourceModule(
      CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/RatebookEditorResU.mrvres"));
  return module;
}
#endif

// A visible popup of cx by cy to put the page in.
inline void CreateHostWindow(CDialog& host, int cx, int cy) {
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  layout.cx = cx;
  layout.cy = cy;
  host.CreateIndirect(layout);
}

// Steps the statement to its end, each of the first `columns` columns read once: as UTF-16 text where
// `isText(column)`, else as a number. Answers the rows read.
template <class IsText>
size_t ReadEveryRow(sqlite3_stmt* statement, int columns, IsText&& isText) {
  size_t rows = 0;
  double sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < columns; ++c)
      sum += isText(c) ? sqlite3_column_bytes16(statement, c) : sqlite3_column_double(statement, c);
  }
  benchmark::DoNotOptimize(sum);
  return rows;
}

// Each round the bare SELECT (`select` answers the rows it read), then the page shown (timed), its grid's
// rows counted (`shownRows`, the entry row included) and the page hidden again. Counters rows, show_ms and
// select_ms (mean per round) and ratio_to_bare_select; skipped when either side does not hold `rows`.
template <class Page, class Select, class ShownRows>
void ShowAgainstSelect(benchmark::State& state, Page& page, size_t rows, Select&& select, ShownRows&& shownRows) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
  double pageSeconds = 0, baseSeconds = 0;
  size_t shown = 0, selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    selected = select();
    baseSeconds += seconds(start);

    start = Clock::now();
    page.ShowWindow(SW_SHOW);
    pageSeconds += seconds(start);
    shown = shownRows();
    page.ShowWindow(SW_HIDE);
  }
  if (shown != rows + 1 || selected != rows) state.SkipWithError("the page does not show every row");
  state.counters["rows"] = static_cast<double>(shown - 1);
  state.counters["show_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["select_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_select"] = pageSeconds / baseSeconds;
}

}  // namespace benchpage
