// The assembly's cost report of 100, 300 and 1,000 purchased components (the workbook also of 5,000 in five
// levels) from the shipped templates, timed against the same work done bare on the Office stand-in in the
// same run:
//  - BM_AssemblyReportWorkbook: the workbook report against writing the report's own cells (read back from
//    it beforehand) into the template's first sheet through the stand-in's workbook and saving it
//    (ratio_to_bare);
//  - BM_AssemblyReportDocument: the Word report against the same marks and edits made directly on the
//    stand-in's document: every placeholder of the template turned into its bookmark, one table row typed
//    per component, the baseline section deleted, the document saved (ratio_to_stand_in). The report also
//    saves the model's picture and draws its change arrow and cost bars, each written to a file and
//    inserted, which the stand-in's side has no counterpart for (about 10% of the report's round): that part
//    of the factor is the report's own.
// The workbook's ratio takes the fastest round of either side, the document's the mean of rounds taken in
// turn. Beside each: how often a component's cost is asked for per report (get_cost_calls_per_component).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "AssemblyReportBuilder.h"
#include "BenchAssemblyHost.h"
#include "BenchPartHost.h"
#include "BenchReports.h"
#include "BenchRounds.h"
#include "ConfigurationData.h"
#include "CostReport.h"
#include "PartInterface.h"
#include "mvuExcelWorkbook.h"
#include "../engine/tests/FakeBridge.h"

#include "office/ExcelApplication.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "ui/res/Resources.h"

namespace {

using namespace mrv::office;
using namespace benchreports;

// A purchased component with a price; counts the times its cost is asked for.
class PurchasedPart : public Weldment::PartInterface {
 public:
  PurchasedPart(CString key, double price) : key(std::move(key)), price(price) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  CString& GetName(CString& text) override { return text = key; }
  bool IsComponentPart() override { return true; }
  int32_t GetCostingMode() override { return 1; }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return &figures; }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override { return index == -1 ? &figures : nullptr; }
  double GetCost(int32_t, bool) override {
    ++costCalls;
    return price;
  }
  bool HasConfigurationCost() override { return true; }

  CString key;
  double price;
  ZeroCostFigures figures;
  long costCalls = 0;
};

// The top assembly with `parts` purchased components spread evenly over `levels` levels: each level's
// assembly holds its share and, but the last, the sub-assembly of the next level.
struct ReportAssembly : benchparthost::BenchAssembly<FakeBridge> {
  explicit ReportAssembly(int parts, int levels = 1) {
    benchparthost::UsePrivateRegistry("bench_assembly_report");
    const char* root = std::getenv("MRV_SOURCE_DIR");
    bridge.engineResources = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/EstimatorCoreResU.mrvres"));
    Open(u"/virtual/bench-assembly-report.mrvasm", 1);
    Weldment::AssemblyConfigurationData* level = configuration;
    for (int depth = 0; depth < levels; ++depth) {
      if (depth > 0) {
        auto* sub = new Weldment::AssemblyDoc(sink.get(), CComPtr<Morvhost::IComponent>());
        auto owned = std::make_unique<Weldment::AssemblyConfigurationData>(1, sub);
        Weldment::AssemblyConfigurationData* below = owned.get();
        sub->GetConfigurationManager().Adopt(std::move(owned));
        sub->GetConfigurationManager().SetCurrent(1);
        level->GetSubAssemblies().push_back(sub);
        level = below;
      }
      for (int i = depth * parts / levels; i < (depth + 1) * parts / levels; ++i) {
        auto* part = new PurchasedPart(CString::FromUtf8("bought-" + std::to_string(i) + " [Default]"), 5.0 + i % 37);
        level->GetPartWrappers().push_back(part);
        purchased.push_back(part);
      }
    }
    configuration->RefreshComponentLists(assembly);
    builder = Weldment::MakeAssemblyReportBuilder();
    builder->Initialize(bridge.engineResources, assembly);
  }
  ~ReportAssembly() { Close(); }
  long CostCalls() const {
    long calls = 0;
    for (const PurchasedPart* part : purchased) calls += part->costCalls;
    return calls;
  }

  std::vector<PurchasedPart*> purchased;
  std::shared_ptr<Weldment::CostReport> builder;
};

// range(1) components in range(0) levels (the components last: the growth is read over the last argument).
void BM_AssemblyReportWorkbook(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(1));
  ReportAssembly fixture(parts, static_cast<int>(state.range(0)));
  const CString templatePath = ShippedTemplate("CostingReport_Assembly.xlt", ".xlt");
  const CString output = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  double ours = 0, fastest = 0;
  int64_t rounds = 0;
  bool written = true;
  for (auto _ : state) {
    const double took = Seconds([&] { written = fixture.builder->BuildAssemblyReport(templatePath, output, 0.0, true, false) && written; });
    ours += took;
    if (rounds == 0 || took < fastest) fastest = took;
    ++rounds;
  }
  const long calls = fixture.CostCalls();
  const std::vector<Cell> cells = CellsOf(output);
  if (!written || static_cast<int>(cells.size()) < parts) state.SkipWithError("the workbook report was not written");
  double bare = 1e9;
  for (int run = 0; run < 3; ++run) bare = std::min(bare, Seconds([&] { WriteCellsBare(templatePath, cells, bareOutput); }));
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
  state.counters["cells"] = static_cast<double>(cells.size());
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["report_ms"] = rounds ? ours / static_cast<double>(rounds) * 1e3 : 0;
  // The fastest round of each, as the bare side is taken: a round slowed by the machine's load is no figure
  // of the report's work.
  state.counters["ratio_to_bare"] = fastest / bare;
  state.counters["get_cost_calls_per_component"] =
      rounds ? static_cast<double>(calls) / static_cast<double>(rounds) / parts : 0;
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

void BM_AssemblyReportDocument(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  ReportAssembly fixture(parts);
  const CString templatePath = ShippedTemplate("CostingReport_Assembly.dot", ".dotx");
  const CString output = mrv::CreateUniqueTempFile(u".docx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".docx", u"bch");
  // One report before the rounds: the first in a process opens the text engine's fonts (fontconfig's
  // threads and caches), done in the application by its first window long before any report.
  bool written = fixture.builder->BuildAssemblyReport(templatePath, output, 0.0, true, true);
  const long callsBefore = fixture.CostCalls();
  const std::vector<CString> placeholders = PlaceholdersOf(templatePath);
  // A round of the stand-in beside each report, in turn, mean against mean, as the part's: the fastest
  // report against the fastest of three stand-in runs after the loop read 0.8x to 2.0x between runs.
  // Five cells a row, the template column left empty as the report leaves it: with four the typing wrapped
  // into the next row, and the stand-in made 800 rows for the report's 1,000.
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        return Seconds([&] { written = fixture.builder->BuildAssemblyReport(templatePath, output, 0.0, true, true) && written; });
      },
      [&] {
        return Seconds([&] {
          EditDocumentBare(templatePath, placeholders, u"<assembly_PurchasedPartsCostTbl/>",
                           {u"bought-0 [Default]", u"1", u"12.00", u"12.00", u""}, parts, bareOutput);
        });
      });
  const long calls = fixture.CostCalls() - callsBefore;
  const std::string text = Package::Read(output).Get("word/document.xml");
  if (!written || text.find("bought-" + std::to_string(parts - 1)) == std::string::npos)
    state.SkipWithError("the document report does not list every component");
  const std::string bareText = Package::Read(bareOutput).Get("word/document.xml");
  size_t bareRows = 0;
  for (size_t at = bareText.find("bought-0"); at != std::string::npos; at = bareText.find("bought-0", at + 1)) ++bareRows;
  if (bareRows < static_cast<size_t>(parts)) state.SkipWithError("the stand-in's document does not list every component");
  if (auto running = WordApplication::GetRunning()) running->Quit();
  const double rounds = static_cast<double>(timed.measured.size());
  state.counters["stand_in_ms"] = timed.FloorMeanMs();
  state.counters["report_ms"] = timed.MeasuredMeanMs();
  state.counters["ratio_to_stand_in"] = timed.Ratio();
  state.counters["get_cost_calls_per_component"] = rounds > 0 ? static_cast<double>(calls) / rounds / parts : 0;
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

}  // namespace

BENCHMARK(BM_AssemblyReportWorkbook)
    ->Args({1, mrvbench::Size(100)})
    ->Args({1, mrvbench::Size(300)})
    ->Args({1, mrvbench::Size(1000)})
    ->Args({5, mrvbench::Size(5000)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5));
BENCHMARK(BM_AssemblyReportDocument)
    ->Apply(mrvbench::GrowthSizes<1000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5));

BENCHMARK_MAIN();
