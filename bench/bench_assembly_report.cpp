// The assembly's cost report of 1,000 purchased components from the shipped templates, timed against the
// same work done bare on the Office stand-in in the same run:
//  - BM_AssemblyReportWorkbook: the workbook report against writing the report's own cells (read back from
//    it beforehand) into the template's first sheet through the stand-in's workbook and saving it
//    (ratio_to_bare);
//  - BM_AssemblyReportDocument: the Word report against the same marks and edits made directly on the
//    stand-in's document: every placeholder of the template turned into its bookmark, one table row typed
//    per component, the baseline section deleted, the document saved (ratio_to_stand_in).
// Beside each: how often a component's cost is asked for per report (get_cost_calls_per_component).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "AssemblyReportBuilder.h"
#include "BenchAssemblyHost.h"
#include "BenchPartHost.h"
#include "BenchRounds.h"
#include "ConfigurationData.h"
#include "CostReport.h"
#include "PartInterface.h"
#include "mvuExcelWorkbook.h"
#include "../engine/tests/FakeBridge.h"

#include "base/TempFiles.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "ui/res/Resources.h"

namespace {

using namespace mrv::office;
using Clock = std::chrono::steady_clock;

template <typename Run>
double Seconds(Run run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

CComVariant Int(int value) { return CComVariant(value, VT_INT); }

class PriceFigures : public Weldment::ConfigurationData {
 public:
  PriceFigures() : ConfigurationData(1, nullptr) {}
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetOperationsCost() override { return 0.0; }
};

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
  PriceFigures figures;
  long costCalls = 0;
};

CString ShippedTemplate(const char* name, const char* extension) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const CString path = mrv::CreateUniqueTempFile(CString::FromUtf8(extension), u"bch");
  Package::FromFolder(CString::FromUtf8(std::string(root ? root : ".") + "/resources/reports/" + name)).Write(path);
  return path;
}

struct ReportAssembly : benchparthost::BenchAssembly<FakeBridge> {
  explicit ReportAssembly(int parts) {
    benchparthost::UsePrivateRegistry("bench_assembly_report");
    const char* root = std::getenv("MRV_SOURCE_DIR");
    bridge.engineResources = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/EstimatorCoreResU.mrvres"));
    Open(u"/virtual/bench-assembly-report.mrvasm", 1);
    for (int i = 0; i < parts; ++i) {
      auto* part = new PurchasedPart(CString::FromUtf8("bought-" + std::to_string(i) + " [Default]"), 5.0 + i % 37);
      configuration->GetPartWrappers().push_back(part);
      purchased.push_back(part);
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

struct Cell {
  int row, column;
  CString text;
};

std::vector<Cell> CellsOf(const CString& path) {
  std::vector<Cell> cells;
  mvuExcelWorkbook book(path, 0);
  if (!book.ConnectAndOpen()) return cells;
  long rows = 0, columns = 0;
  book.GetUsedRangeSize(rows, columns);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      CString text = book.GetCellText(r, c);
      if (!text.IsEmpty()) cells.push_back({r, c, std::move(text)});
    }
  book.Quit();
  return cells;
}

void WriteCellsBare(const CString& templatePath, const std::vector<Cell>& cells, const CString& output) {
  auto application = ExcelApplication::Start();
  auto workbook = application->Workbooks().Open(templatePath);
  auto sheet = workbook->Sheet(1);
  for (const Cell& cell : cells)
    sheet->Range(mvuExcelWorkbook::GetCellAddress(cell.row, cell.column)).PutValue(CComVariant(cell.text));
  workbook->SaveAs(CComVariant(output), MissingArgument(), MissingArgument());
  workbook->Close(CComVariant(false), MissingArgument(), MissingArgument());
}

void BM_AssemblyReportWorkbook(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  ReportAssembly fixture(parts);
  const CString templatePath = ShippedTemplate("CostingReport_Assembly.xlt", ".xlt");
  const CString output = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  double ours = 0;
  int64_t rounds = 0;
  bool written = true;
  for (auto _ : state) {
    ours += Seconds([&] { written = fixture.builder->BuildAssemblyReport(templatePath, output, 0.0, true, false) && written; });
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
  state.counters["ratio_to_bare"] = rounds ? (ours / static_cast<double>(rounds)) / bare : 0;
  state.counters["get_cost_calls_per_component"] =
      rounds ? static_cast<double>(calls) / static_cast<double>(rounds) / parts : 0;
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

// The placeholders "<key/>" of a document template, each once.
std::vector<CString> PlaceholdersOf(const CString& templatePath) {
  const std::string xml = Package::Read(templatePath).Get("word/document.xml");
  std::set<std::string> found;
  const std::regex placeholder("&lt;[A-Za-z0-9_]+/&gt;");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), placeholder); it != std::sregex_iterator(); ++it) {
    const std::string text = it->str();
    found.insert("<" + text.substr(4, text.size() - 9) + "/>");
  }
  std::vector<CString> texts;
  for (const std::string& text : found) texts.push_back(CString::FromUtf8(text));
  return texts;
}

void EditDocumentBare(const CString& templatePath, const std::vector<CString>& placeholders, int parts,
                      const CString& output) {
  const CComVariant missing = MissingArgument();
  auto application = WordApplication::Start();
  const int slash = templatePath.ReverseFind(u'/');
  application->ChangeFileOpenDirectory(templatePath.Left(slash + 1));
  auto document = application->Documents().Add(CComVariant(templatePath.Mid(slash + 1)));
  WordSelection& selection = document->Selection();
  int tag = 0;
  for (const CString& text : placeholders) {
    for (int counter = 0; selection.Find().Execute(text, false, 1); ++counter) {
      selection.Delete(missing, missing);
      CString name;
      name.Format(u"t%d_%d", tag, counter);
      document->Bookmarks().Add(name);
    }
    ++tag;
  }
  const auto tagOf = [&](const char16_t* placeholder) {
    const auto at = std::find(placeholders.begin(), placeholders.end(), CString(placeholder));
    CString name;
    name.Format(u"t%d_0", static_cast<int>(at - placeholders.begin()));
    return name;
  };
  selection.GoTo(Int(kWdGoToBookmark), missing, missing, CComVariant(tagOf(u"<assembly_PurchasedPartsCostTbl/>")));
  selection.MoveDown(Int(kWdLine), missing, missing);
  for (int row = 0; row < parts; ++row) {
    for (const char16_t* text : {u"bought", u"1", u"12.00", u"12.00"}) {
      selection.PutText(text);
      selection.MoveRight(Int(kWdCell), missing, missing);
    }
  }
  selection.GoTo(Int(kWdGoToBookmark), missing, missing, CComVariant(tagOf(u"<baseline_section_start/>")));
  selection.EndKey(Int(kWdStory), Int(kWdExtend));
  selection.Delete(missing, missing);
  document->SaveAs(CComVariant(output), CComVariant(static_cast<int>(kWdFormatDocumentDefault)));
  document->Close(missing, missing, missing);
}

void BM_AssemblyReportDocument(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  ReportAssembly fixture(parts);
  const CString templatePath = ShippedTemplate("CostingReport_Assembly.dot", ".dotx");
  const CString output = mrv::CreateUniqueTempFile(u".docx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".docx", u"bch");
  double ours = 0;
  int64_t rounds = 0;
  bool written = true;
  for (auto _ : state) {
    ours += Seconds([&] { written = fixture.builder->BuildAssemblyReport(templatePath, output, 0.0, true, true) && written; });
    ++rounds;
  }
  const long calls = fixture.CostCalls();
  const std::string text = Package::Read(output).Get("word/document.xml");
  if (!written || text.find("bought-" + std::to_string(parts - 1)) == std::string::npos)
    state.SkipWithError("the document report does not list every component");
  const std::vector<CString> placeholders = PlaceholdersOf(templatePath);
  double bare = 1e9;
  for (int run = 0; run < 3; ++run)
    bare = std::min(bare, Seconds([&] { EditDocumentBare(templatePath, placeholders, parts, bareOutput); }));
  if (auto running = WordApplication::GetRunning()) running->Quit();
  state.counters["stand_in_ms"] = bare * 1e3;
  state.counters["ratio_to_stand_in"] = rounds ? (ours / static_cast<double>(rounds)) / bare : 0;
  state.counters["get_cost_calls_per_component"] =
      rounds ? static_cast<double>(calls) / static_cast<double>(rounds) / parts : 0;
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

}  // namespace

BENCHMARK(BM_AssemblyReportWorkbook)
    ->Arg(mrvbench::Size(1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5));
BENCHMARK(BM_AssemblyReportDocument)
    ->Arg(mrvbench::Size(1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5));

BENCHMARK_MAIN();
