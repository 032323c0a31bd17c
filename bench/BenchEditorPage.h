// What the editor page benchmarks share: the window that hosts a page, the bare SELECT of a page's rows
// read the way the page reads them (the drill and stock pages' own), and showing a page against that
// SELECT round by round.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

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

// The drill page's rows read bare: drilling costs on the block stock of their material, by class then
// material, as the page shows them.
constexpr const char* kDrillPageSelect =
    "SELECT DrillOperationCost.id, General.id, Material.id, Block.id_stock_type, Machine.id, General.name, "
    "Material.name, Machine.name, DrillOperationCost.tool_type, DrillOperationCost.D, DrillOperationCost.Fr, "
    "DrillOperationCost.S, DrillOperationCost.Comments FROM General, Specific, Material, StockType, Block, Machine, "
    "DrillOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id AND "
    "Block.id_material = Material.id AND Block.id_stock_type = StockType.id AND DrillOperationCost.id_operation = "
    "Machine.id AND DrillOperationCost.id_material = Block.id_material AND DrillOperationCost.id_stock_type = "
    "Block.id_stock_type ORDER BY General.name, Material.name;";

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

// Steps kDrillPageSelect on `raw` to its end, its texts and numbers read; answers the rows.
inline size_t ReadDrillPageRows(sqlite3* raw) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, kDrillPageSelect, -1, &s, nullptr);
  const size_t rows = ReadEveryRow(s, 13, [](int c) { return (c >= 5 && c <= 7) || c == 12; });
  sqlite3_finalize(s);
  return rows;
}

// The stock material page's rows read bare: every block, plate and cylinder row with its material's names;
// answers the rows.
inline size_t ReadStockPageRows(sqlite3* raw) {
  static const char* const kNames =
      "Material.id, General.id, Specific.id, Material.name, Specific.name, Specific.mv_id, Specific.density, "
      "General.name, MaterialDb.name, StockType.id, StockType.stock_type";
  static const char* const kJoins =
      "JOIN Material ON Material.id = S.id_material JOIN Specific ON Specific.id = Material.specific_id JOIN General "
      "ON General.id = Specific.general_id JOIN MaterialDb ON MaterialDb.id = General.material_db_id JOIN StockType "
      "ON StockType.id = S.id_stock_type";
  size_t rows = 0;
  for (const auto& [table, plate] : {std::pair{"Block", false}, std::pair{"Plate", true}, std::pair{"Cylinder", false}}) {
    const std::string sql = std::string("SELECT ") + kNames + ", S.cost" +
                            (plate ? ", Thickness.id, Thickness.value" : "") + " FROM " + table + " AS S " + kJoins +
                            (plate ? " JOIN Thickness ON Thickness.id = S.id_thickness" : "") + ";";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &s, nullptr);
    rows += ReadEveryRow(s, sqlite3_column_count(s), [s](int c) { return sqlite3_column_type(s, c) == SQLITE_TEXT; });
    sqlite3_finalize(s);
  }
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
