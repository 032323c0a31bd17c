// The sheet-metal report's workbook for a column of N cut paths and N/2 bends (N of 300, 900 and 3,000),
// from the shipped template, timed against the same work done bare on the Office stand-in in the same run:
//  - BM_SheetMetalReportWorkbook: the template copied, both sheet passes (the part column's tables and the
//    removal of the missing baseline's rows and tables) and the save, against writing the report's own
//    cells (read back from it) into the template's sheet and saving it (ratio_to_bare); column_reads_per_pass
//    counts the column readings a pass makes (one).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchReports.h"
#include "BenchRounds.h"
#include "EngineTestSupport.h"
#include "ReportWorkbookScan.h"
#include "SheetMetalReport.h"

#include "office/ExcelApplication.h"

namespace {

using namespace mrv::office;
using namespace benchreports;

Weldment::SheetMetalReportColumn Column(int count) {
  Weldment::SheetMetalReportColumn column;
  column.inputMethod = 1;
  column.cutsKnown = true;
  column.stockType = 2;
  column.sheetWidth = 1000.0;
  column.sheetLength = 2000.0;
  column.partsPerSheet = 12;
  column.sheetsPerLot = 3;
  for (int i = 0; i < count; ++i) {
    const CString name = CString::FromUtf8("Cut path " + std::to_string(i + 1));
    column.cuts.push_back({name, u"Laser", 1, 100.0 + i % 50, 0.25, 0.5, 0.75});
  }
  for (int i = 0; i < count / 2; ++i) column.bends[CString::FromUtf8("Bend " + std::to_string(i + 1))] = {1, 0.4};
  column.setups = {{u"Laser setup", 5.0, 10.0}, {u"Brake setup", 4.0, 8.0}};
  return column;
}

void BM_SheetMetalReportWorkbook(benchmark::State& state) {
  setenv("MRV_SOURCE_DIR", MRV_BENCH_SOURCE_DIR, 0);
  const int count = static_cast<int>(state.range(0));
  static Weldment::SheetMetalCostReport tags;
  static const bool registered = (Weldment::InitSheetMetalReportTags(tags, enginetest::EngineResources(), nullptr), true);
  (void)registered;
  const Weldment::SheetMetalReportColumn column = Column(count);
  const CString templatePath = ShippedTemplate("CostingReport_SheetMetal.xlt", ".xlt");
  const CString output = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  double ours = 0, fastest = 0;
  int64_t rounds = 0;
  int reads = 0;
  bool written = true;
  for (auto _ : state) {
    Weldment::SheetMetalWorkbookReport report;
    report.AdoptTagMaps(enginetest::EngineResources(), nullptr, tags.currentIdsByTag, tags.baseIdsByTag);
    const double took = Seconds([&] {
      mvuExcelWorkbook book(templatePath, 1);
      written = Weldment::OpenWorkbookCopy(book, templatePath, output, [&](UINT, const CString&) { written = false; }) &&
                written;
      ++reads;
      report.CollectHeader(&column, report.partValues);
      report.FillPartTables(&column, book);
      report.CollectHeader(nullptr, report.baseValues);
      report.FillBaselineTables(nullptr, book);
      written = Weldment::FinishWorkbookReport(book, written, true, [&] { written = false; }) && written;
    });
    ours += took;
    if (rounds == 0 || took < fastest) fastest = took;
    ++rounds;
  }
  const std::vector<Cell> cells = CellsOf(output);
  if (!written || cells.size() < static_cast<size_t>(count)) state.SkipWithError("the workbook report was not written");
  double bare = 1e9;
  for (int run = 0; run < 3; ++run) bare = std::min(bare, Seconds([&] { WriteCellsBare(templatePath, cells, bareOutput); }));
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
  state.counters["cells"] = static_cast<double>(cells.size());
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["report_ms"] = rounds ? ours / static_cast<double>(rounds) * 1e3 : 0;
  // The fastest round of each side, as the bare side is taken: the mean of three rounds against the best of
  // three read 1.3-3.9 at one size from run to run on a loaded machine.
  state.counters["ratio_to_bare"] = fastest / bare;
  state.counters["column_reads_per_pass"] = rounds ? static_cast<double>(reads) / static_cast<double>(rounds) : 0;
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

}  // namespace

BENCHMARK(BM_SheetMetalReportWorkbook)->Apply(mrvbench::GrowthSizes<3000>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));

BENCHMARK_MAIN();
