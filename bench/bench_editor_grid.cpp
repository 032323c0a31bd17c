// The editor's grid base against its limits, measured in the same run:
// - filling a grid with 2,000, 6,000 and 20,000 mill cost rows (8 columns: row number and record id, two
//   names, four numbers) through the cell-style operations, next to the bare SELECT of the same rows from
//   SQLite;
// - pasting a CSV block of 100, 300 and 1,000 rows x 10 from the clipboard into a selection of its size
//   (read, check, write as number cells), next to parsing the same text into a block alone.
// Each reports the ratio (grid time / baseline time) and, over the sizes, the growth of the grid's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <string>

#include "BenchRounds.h"
#include "mteCsvText.h"
#include "mteGridBase.h"
#include "ui/ctl/Clipboard.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kPasteCols = 10;

// A grid as a page derives one: pastes CSV blocks of numbers into its selection.
class BenchGrid : public Weldment::mteGridBase {
 public:
  BenchGrid() : mteGridBase(nullptr, nullptr) {}
  BOOL GetPasteFormats(std::map<int, Weldment::mteClipboardFormatsEnum>& formats) override {
    formats[1] = Weldment::mteClipboardFormatCSV;
    return TRUE;
  }
  BOOL OnPasteCells(const Weldment::mteCellArrayClipboardData& block, Weldment::mteClipboardFormatsEnum) override {
    return CheckPasteBlock(block);
  }
  void PasteBlock(const Weldment::mteCellArrayClipboardData& block) override { WriteBlockIntoSelection(block); }
};

sqlite3* MillCostDatabase(int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db,
               "CREATE TABLE mill_cost (id INTEGER PRIMARY KEY, material TEXT, machine TEXT, diameter REAL, "
               "feed REAL, speed REAL, cost REAL)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO mill_cost (material, machine, diameter, feed, speed, cost) VALUES (?, ?, ?, ?, ?, ?)",
                     -1, &insert, nullptr);
  for (int i = 0; i < rows; ++i) {
    const std::string material = "Steel " + std::to_string(i % 97);
    const std::string machine = "Mill " + std::to_string(i % 13);
    sqlite3_bind_text(insert, 1, material.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, machine.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, 2.0 + i % 40);
    sqlite3_bind_double(insert, 4, 0.05 + (i % 17) * 0.01);
    sqlite3_bind_double(insert, 5, 800.0 + i % 300);
    sqlite3_bind_double(insert, 6, 1.25 * (i % 50));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

constexpr char kSelect[] = "SELECT id, material, machine, diameter, feed, speed, cost FROM mill_cost ORDER BY id";

CString Text16(const unsigned char* text) { return CString::FromUtf8(reinterpret_cast<const char*>(text)); }

CString Fixed9(double value) {
  CString s;
  s.Format(u"%.9f", value);
  return s;
}

void BM_FillMillCostRows(benchmark::State& state) {
  const auto rows = static_cast<ROWCOL>(state.range(0));
  sqlite3* db = MillCostDatabase(static_cast<int>(rows));
  double gridSeconds = 0, selectSeconds = 0;
  for (auto _ : state) {
    {
      // The baseline: the same rows read with their texts and numbers, nothing shown.
      auto start = Clock::now();
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
      double sum = 0;
      while (sqlite3_step(select) == SQLITE_ROW) {
        CString material = Text16(sqlite3_column_text(select, 1));
        CString machine = Text16(sqlite3_column_text(select, 2));
        sum += sqlite3_column_int(select, 0) + sqlite3_column_double(select, 3) + sqlite3_column_double(select, 4) +
               sqlite3_column_double(select, 5) + sqlite3_column_double(select, 6) + material.GetLength() +
               machine.GetLength();
      }
      sqlite3_finalize(select);
      benchmark::DoNotOptimize(sum);
      selectSeconds += Seconds(start);
    }
    auto start = Clock::now();
    BenchGrid grid;
    grid.SetColCount(6);
    grid.SetRowCount(0);
    const BOOL previous = grid.LockUpdate(TRUE);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
    grid.SetRowCount(rows);
    ROWCOL row = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      ++row;
      grid.SetRowNumber(row);
      grid.SetCellDBId(row, 0, Weldment::mteAttGridIdDB, sqlite3_column_int(select, 0));
      grid.SetControlCell(row, 1, 110, Text16(sqlite3_column_text(select, 1)), FALSE);
      grid.SetControlCell(row, 2, 111, Text16(sqlite3_column_text(select, 2)), FALSE);
      grid.SetNumberCell4(row, 3, Fixed9(sqlite3_column_double(select, 3)));
      grid.SetNumberCell4(row, 4, Fixed9(sqlite3_column_double(select, 4)));
      grid.SetNumberCell4(row, 5, Fixed9(sqlite3_column_double(select, 5)));
      grid.SetNumberCellColored(row, 6, Fixed9(sqlite3_column_double(select, 6)), 4, 0xFFFFFF);
    }
    sqlite3_finalize(select);
    grid.LockUpdate(previous);
    benchmark::DoNotOptimize(&grid);
    gridSeconds += Seconds(start);
  }
  sqlite3_close(db);
  state.counters["grid_ms"] = 1000 * gridSeconds / static_cast<double>(state.iterations());
  state.counters["select_ms"] = 1000 * selectSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_select"] = gridSeconds / selectSeconds;
}

// Every size pastes numbers of the same length (three digits before the point), so the rows of each size
// cost alike: the row number once stood before the point, and a shown text of 8 characters or more (a heap
// string per cell) came only with 3-digit rows, 1% of the cells at 100 rows and 90% at 1,000.
std::string CsvBlockText(int rows) {
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kPasteCols; ++c) {
      if (c) text += ',';
      text += std::to_string(100 + r % 900) + "." + std::to_string(c * 7 % 10000);
    }
    text += "\r\n";
  }
  return text;
}

void BM_PasteCsvBlock(benchmark::State& state) {
  const auto pasteRows = static_cast<int>(state.range(0));
  const std::string text = CsvBlockText(pasteRows);
  const CString text16 = CString::FromUtf8(text);
  BenchGrid grid;
  grid.SetupGrid();
  const UINT csvId = grid.GetClipboard().GetFormatId(Weldment::mteClipboardFormatCSV);
  grid.SetColCount(kPasteCols);
  grid.SetRowCount(pasteRows + 1);
  grid.SelectRange(CGXRange(1, 1, pasteRows, kPasteCols));
  double pasteSeconds = 0, parseSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(memory), text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
    ::SetClipboardData(csvId, memory);
    ::CloseClipboard();
    state.ResumeTiming();

    auto start = Clock::now();
    Weldment::mteCellArrayClipboardData block;
    Weldment::mteCsvToBlock(text16, block);
    benchmark::DoNotOptimize(block.GetRowCount());
    parseSeconds += Seconds(start);

    start = Clock::now();
    grid.OnPasteCommand();
    pasteSeconds += Seconds(start);
  }
  state.counters["paste_ms"] = 1000 * pasteSeconds / static_cast<double>(state.iterations());
  state.counters["parse_ms"] = 1000 * parseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_parse"] = pasteSeconds / parseSeconds;
}

// Five short runs of each size in random order, the median read: one run of each size in turn let a busy
// machine's slow spell take the largest whole (the bare SELECT beside the fill grew n^1.26 with it).
template <int64_t Largest>
void RunsOfSizes(benchmark::internal::Benchmark* benchmark) {
  mrvbench::GrowthSizes<Largest>(benchmark);
  benchmark->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(0.1))->Repetitions(mrvbench::Rounds(5));
}
BENCHMARK(BM_FillMillCostRows)->Apply(RunsOfSizes<20000>);
BENCHMARK(BM_PasteCsvBlock)->Apply(RunsOfSizes<1000>);

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
