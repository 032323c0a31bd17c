// The report workbook scan over a template whose used range reaches far past what it holds: N labels and
// placeholders in column A (N = 1,000, 3,000 and 10,000) and one stray cell at ZZ, 20 rows per label down,
// so the used range's extent grows with N * 14,040 cells while the sheet stores N + 1:
//  - BM_ReportWorkbookScan: one scan of the sheet (every placeholder handed to its pass, which keeps the
//    scan going), against the same sheet's stored cells walked on the stand-in's worksheet directly, each
//    text read in the walk's step, looked up among the placeholders and, for a label, searched for its
//    parenthesis, as the scan does (ratio_to_cell_reads). The rounds alternate, mean against mean. What
//    remains is the helper's own step: its virtual call, its sheet check and its separator test per cell.
//    Its growth over N shows the cost follows the cells present, not the extent.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchRounds.h"
#include "ReportWorkbookScan.h"
#include "mvuExcelWorkbook.h"

#include "base/CString.h"
#include "base/Path.h"
#include "base/TempFiles.h"
#include "com/SmartPtr.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"

namespace {

using namespace mrv::office;

constexpr int kRowsPerCell = 20;

class CountingScan : public Weldment::ReportWorkbookScan {
 public:
  using ReportWorkbookScan::ReportWorkbookScan;
  int placeholders = 0;

 protected:
  bool Placeholder(int /*id*/, int /*r*/, int /*c*/, int& /*next*/) override {
    ++placeholders;
    return false;
  }
};

// The template: a label or a placeholder every row of column A, and the stray cell.
std::vector<std::pair<int, int>> WriteTemplate(const CString& path, int count) {
  std::vector<std::pair<int, int>> cells;
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1);
  for (int r = 1; r <= count; ++r) {
    const CString text = r % 10 == 0 ? CString(u"<cost/>") : CString::FromUtf8("Label " + std::to_string(r));
    sheet->Cells(r, 1).PutValue(CComVariant(text));
    cells.emplace_back(r, 1);
  }
  const int far = count * kRowsPerCell;
  sheet->Cells(far, 702).PutValue(CComVariant(CString(u"stray")));
  cells.emplace_back(far, 702);
  workbook->SaveAs(CComVariant(path), CComVariant(), CComVariant());
  return cells;
}

// The floor's round: the scan's work per stored cell on the worksheet itself, without the helper.
struct WalkCount {
  size_t cells = 0;
  int placeholders = 0;
};

WalkCount WalkStoredCells(const ExcelWorksheet& sheet, const std::map<CString, int>& ids) {
  WalkCount count;
  long r = 1, c = 1;
  CString text;
  for (; sheet.NextStoredCell(r, c, text); ++c) {
    ++count.cells;
    const auto found = text.IsEmpty() ? ids.end() : ids.find(text);
    if (found != ids.end()) ++count.placeholders;
    else if (!text.IsEmpty()) benchmark::DoNotOptimize(text.Find(u'('));
  }
  return count;
}

void BM_ReportWorkbookScan(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const CString path = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const std::vector<std::pair<int, int>> cells = WriteTemplate(path, count);
  mvuExcelWorkbook book(path, 0);
  if (!book.ConnectAndOpen()) {
    state.SkipWithError("the template did not open");
    return;
  }
  // The very sheet the helper opened, so both sides read the same stored cells.
  const std::shared_ptr<ExcelWorksheet> sheet =
      ExcelApplication::GetRunning()->Workbooks().Item(CComVariant(1))->Sheet(1L);
  std::map<int, CString> values;
  const std::map<CString, int> ids = {{u"<cost/>", 1}};
  int placeholders = 0;
  WalkCount walked;
  // One pass of each side before the clock, so that the first round reads the sheet as warm as the later ones.
  {
    CountingScan scan(book, values, ids);
    scan.Run();
  }
  walked = WalkStoredCells(*sheet, ids);
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        return mrvbench::BestSeconds(1, [&] {
          CountingScan scan(book, values, ids);
          scan.Run();
          placeholders = scan.placeholders;
        });
      },
      [&] { return mrvbench::BestSeconds(1, [&] { walked = WalkStoredCells(*sheet, ids); }); });
  if (placeholders != count / 10) state.SkipWithError("the scan missed placeholders");
  if (walked.cells != cells.size() || walked.placeholders != count / 10) {
    state.SkipWithError("the walk missed stored cells");
  }
  book.CloseWorkbook();
  book.Quit();
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
  unlink(mrv::path::ToSystem(path).c_str());
  state.counters["cells"] = static_cast<double>(cells.size());
  state.counters["cell_reads_ms"] = timed.FloorMeanMs();
  state.counters["ratio_to_cell_reads"] = timed.Ratio();
}

}  // namespace

// The growth is read from the median of five runs of each size, each a fifth of a second of scans, taken in
// random order among the program's other runs. One run of a second at each size, the sizes in turn, put a
// neighbour's busy spell on one size whole: the same build's time per cell at 1,000 came out at 37, 51 and
// 68 ns in three runs (10,000: 38 to 51 ns), the ratio to the floor flat at 1.14-1.17x, and the growth
// swung from n^0.87 to n^1.31.
BENCHMARK(BM_ReportWorkbookScan)
    ->Arg(mrvbench::Size(1000))
    ->Arg(mrvbench::Size(3000))
    ->Arg(mrvbench::Size(10000))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.2))
    ->Repetitions(mrvbench::Rounds(5));

// The runs in random order (see BM_ReportWorkbookScan's sizes).
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
