// The editor's spreadsheet helper against the Office stand-in's own cell calls, measured in the same run:
// 500 to 5,000 rows x 20 columns written and saved (export), then opened and read back (import). The baseline
// makes the same cells with ExcelRange::PutValue and reads them with ExcelRange::Text (ratio_to_cells):
// the helper's part is the address text, the number check and the separator.
#include <algorithm>
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchRounds.h"
#include "mvuExcelWorkbook.h"

#include "base/TempFiles.h"
#include "com/SmartPtr.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "BenchClock.h"

namespace {

using namespace mrv::office;
typedef std::chrono::steady_clock Clock;

constexpr int kColumns = 20;

CString CellText(int row, int column) {
  CString text;
  if (column == 1) {
    text.Format(u"Material %d", row % 500);
  } else {
    text.Format(u"%d,%d", row, column);  // a number in the editor's "," separator
  }
  return text;
}

using mrv::bench::Seconds;

void QuitRunning() {
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
}

size_t g_sink = 0;

void ExportWithHelper(const CString& path, int rows) {
  mvuExcelWorkbook book(path, 1);
  book.SetDecimalSeparator(u",");
  book.ConnectAndOpen();
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= kColumns; ++c) book.SetCellText(r, c, CellText(r, c));
  book.Save();
  QuitRunning();
}

void ImportWithHelper(const CString& path, int rows) {
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u",");
  book.ConnectAndOpen();
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= kColumns; ++c) g_sink += static_cast<size_t>(book.GetCellText(r, c).GetLength());
  book.CloseWorkbook();
  book.Quit();
  QuitRunning();
}

void ExportWithCells(const CString& path, int rows) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (c == 1) {
        sheet->Cells(r, c).PutValue(CComVariant(CellText(r, c)));
      } else {
        sheet->Cells(r, c).PutValue(CComVariant(r + c / 100.0));
      }
    }
  }
  workbook->SaveAs(CComVariant(path), CComVariant(), CComVariant());
}

void ImportWithCells(const CString& path, int rows) {
  auto workbook = ExcelWorkbook::FromPackage(Package::Read(path), path, true);
  auto sheet = workbook->Sheet(1);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= kColumns; ++c) g_sink += SysStringLen(sheet->Cells(r, c).Text().bstrVal);
}

void BM_ExcelWorkbookExportImport(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  const CString path = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const CString barePath = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  double total = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ExportWithHelper(path, rows);
    ImportWithHelper(path, rows);
    total += Seconds(start);
    ++rounds;
  }
  double bare = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    ExportWithCells(barePath, rows);
    ImportWithCells(barePath, rows);
    bare = std::min(bare, Seconds(start));
  }
  benchmark::DoNotOptimize(g_sink);
  state.counters["cells_ms"] = bare * 1e3;
  state.counters["ratio_to_cells"] = rounds ? (total / static_cast<double>(rounds)) / bare : 0;
  unlink(path.ToUtf8().c_str());
  unlink(barePath.ToUtf8().c_str());
}

}  // namespace

// Three short runs of each size in random order, the median read: one run of each size in turn read n^0.89
// to n^1.23 as a busy machine's slow spell took one size or another.
BENCHMARK(BM_ExcelWorkbookExportImport)
    ->Apply(mrvbench::GrowthSizes<5000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.2))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
