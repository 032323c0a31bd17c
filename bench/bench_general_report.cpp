// The general report of a machined plate with N holes, N milled pockets and N cut paths (100, 300 and 1,000
// each), from the shipped templates, timed against the same work done bare on the Office stand-in in the
// same run:
//  - BM_GeneralReportWorkbook: the workbook report against writing the report's own cells (read back from
//    it beforehand) into the template's sheet through the stand-in's workbook and saving it
//    (ratio_to_bare); template_queries_per_cut_row counts the machining template's queries the cut table
//    makes for each of its rows;
//  - BM_GeneralReportDocument: the document report against the same marks and edits made directly on the
//    stand-in's document: every placeholder of the template turned into its bookmark, the report's table
//    rows typed into one table, the baseline section deleted, the document saved (ratio_to_stand_in). The
//    report also gathers the plate's features and draws, writes and inserts its change arrow and cost bars,
//    which the stand-in's side has no counterpart for: that part of the factor is the report's own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BaselineBodyValuesInterface.h"
#include "BenchMachiningTemplate.h"
#include "BenchPartHost.h"
#include "BenchReports.h"
#include "BenchRounds.h"
#include "EngineTestSupport.h"
#include "FakeMachiningBody.h"
#include "GeneralReport.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "PartInterface.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "mvmCutPathFeature.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillingFeature.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "office/ExcelApplication.h"
#include "office/Package.h"
#include "office/WordApplication.h"

namespace {

using namespace mrv::office;
using namespace benchreports;

class TitledSink : public benchparthost::BenchSink {
 public:
  TitledSink() : benchparthost::BenchSink(nullptr) {}
  CString GetDocTitle() override { return u"/virtual/plate.mrvprt"; }
};

// The part document the report takes its file name from.
class ReportPart : public Weldment::PartInterface {
 public:
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  PartDocInterface* GetSink() override { return &sink; }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return nullptr; }
  TitledSink sink;
};

// A machined body on plate stock (costing kind 2) with its features' real rows.
class ReportBody : public Weldment::machiningtest::FakeMachiningBody, public Weldment::BaselineBodyValuesInterface {
 public:
  ReportPart part;
  Weldment::PartInterface* GetPartDocument() override { return &part; }
  double GetTotalCost(bool, CString*) override { return 250.0; }
  double GetMaterialCost() override { return 50.0; }
  double GetManufacturingCost() override { return 200.0; }
  int32_t GetCostingKind() const override { return 2; }
  int32_t GetCostingOption() override { return 0; }
  void GetStockBox(double& a, double& b, double& c, double& d) override { a = 1.0, b = 1.0, c = 0.05, d = 0.05; }
  CString GetReferenceName() override { return CString(); }
};

Weldment::MachiningBody* GeneralReportEngineBody() {
  static char engineBody;
  return reinterpret_cast<Weldment::MachiningBody*>(&engineBody);
}

struct HoleDeleter {
  void operator()(Weldment::mvmHoleFeature* hole) const {
    Weldment::mvmHoleFactory::Instance().Destroy(static_cast<Weldment::mvmHoleInterface*>(hole));
  }
};
struct MillingDeleter {
  void operator()(Weldment::mvmMillingFeature* feature) const {
    Weldment::mvmMillFeatFactory::Instance().Destroy(static_cast<Weldment::mvmMillingFeatInterface*>(feature));
  }
};

// The body, its template, its model and its costed features, made once per size.
struct ReportPlate {
  explicit ReportPlate(int count) {
    Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"C45");
    body.machiningTemplate = benchmachining::NewTemplate(*manager, 1, material);
    if (!body.machiningTemplate) return;
    body.stockMaterial.SetMaterial(material.id, u"C45");
    Weldment::mvmMachineInfo machine = benchmachining::MachiningCentre();
    body.machiningTemplate->SetMachine(machine);
    body.machineIds.push_back(machine.id);
    benchmachining::AddDrillRows(*body.machiningTemplate, material.id, machine.id);
    benchmachining::AddMillRows(*body.machiningTemplate, material.id, machine.id);

    host::TestModelBuilder builder;
    builder.Block("Plate", {0, 0, 0}, {1, 1, 0.05});
    for (int i = 0; i < count; ++i) {
      builder.Hole(0.004 + 0.0005 * (i % 24), 0.02);
      builder.Pocket(0.004 + 0.0001 * (i % 20), 0.02, 0.03, 0.003 + 0.0001 * (i % 10));
    }
    host::HostGeometry geometry = builder.Build();
    for (host::RecognisedMilling& pocket : geometry.bodies[0].recognised.milling) pocket.floorRadius = 0.001;
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(host::TestModelBuilder().Body(geometry.bodies[0]).Part());
    CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
    wrapper.SelectBody(GeneralReportEngineBody());
    wrapper.RunRecognition(model, benchparthost::FirstBody(model), false, false, 0.0, mvuVec3d(0, 0, 1),
                           mvuVec3d(1, 0, 0), 0, nullptr);
    // Taking a feature up removes it from the pending set: the ids are copied first.
    const Weldment::mvmGeometricWrapper::IdSet pendingHoles = wrapper.GetPendingHoles();
    const Weldment::mvmGeometricWrapper::IdSet pendingPockets = wrapper.GetPendingMilling();
    for (long id : pendingHoles) {
      auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(
          Weldment::mvmHoleFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::Hole, &body, &wrapper, id, nullptr));
      if (!hole) continue;
      holes.emplace_back(hole);
      hole->RebindHostFeature();
      hole->Recalculate();
      body.holeFeatures.push_back(hole);
    }
    for (long id : pendingPockets) {
      auto* pocket = dynamic_cast<Weldment::mvmMillingFeature*>(
          Weldment::mvmMillFeatFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::Milling, &body, &wrapper, id));
      if (!pocket) continue;
      pockets.emplace_back(pocket);
      pocket->Refresh();
      pocket->Recalculate();
      body.millFeatures.push_back(pocket);
    }
    for (int i = 0; i < count; ++i) {
      cuts.push_back(std::make_unique<Weldment::mvmCutPathFeature>(&body, Weldment::CutPathEdges{}, true));
      cuts.back()->SetName(CString::FromUtf8("Cut path " + std::to_string(i + 1)));
      cuts.back()->SetUserLength(0.1 + 0.001 * (i % 50));
      cuts.back()->SetCost(0.5);
      cuts.back()->SetTime(0.25);
      body.cutPathFeatures.push_back(cuts.back().get());
    }
    report.Init(enginetest::EngineResources(), &body);
  }
  ~ReportPlate() {
    body.holeFeatures.clear();
    body.millFeatures.clear();
    body.cutPathFeatures.clear();
    cuts.clear();
    holes.clear();
    pockets.clear();
    body.machiningTemplate.reset();
    document = nullptr;
    if (app) app->CloseAll();
  }

  // The engine's texts and a millimetre unit system, as in the add-in.
  const bool sourceKnown = setenv("MRV_SOURCE_DIR", MRV_BENCH_SOURCE_DIR, 0) == 0;
  const Weldment::machiningtest::MachiningTextsScope texts;
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  ReportBody body;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  Weldment::mvmGeometricWrapper wrapper;
  std::vector<std::unique_ptr<Weldment::mvmHoleFeature, HoleDeleter>> holes;
  std::vector<std::unique_ptr<Weldment::mvmMillingFeature, MillingDeleter>> pockets;
  std::vector<std::unique_ptr<Weldment::mvmCutPathFeature>> cuts;
  Weldment::GeneralBodyReport report;
};

void BM_GeneralReportWorkbook(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ReportPlate plate(count);
  if (plate.holes.size() < static_cast<size_t>(count) || plate.pockets.size() < static_cast<size_t>(count)) {
    state.SkipWithError("the plate's holes and pockets were not recognised");
    return;
  }
  const CString templatePath = ShippedTemplate("CostingReport_Machining.xlt", ".xlt");
  const CString output = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  double ours = 0, fastest = 0;
  int64_t rounds = 0;
  bool written = true;
  int queries = 0;
  for (auto _ : state) {
    Weldment::CostReportWorkbook workbook;
    workbook.body = plate.report.body;
    workbook.AdoptTagMaps(plate.report.resourceModule, plate.report.owner, plate.report.currentIdsByTag,
                          plate.report.baseIdsByTag);
    const double took = Seconds([&] {
      written = Weldment::WriteGeneralReportWorkbook(workbook, templatePath, output, 0.0, true, true) && written;
    });
    ours += took;
    if (rounds == 0 || took < fastest) fastest = took;
    queries = workbook.templateQueries;
    ++rounds;
  }
  const std::vector<Cell> cells = CellsOf(output);
  if (!written || cells.size() < static_cast<size_t>(3 * count)) state.SkipWithError("the workbook report was not written");
  // The share of the run that reads the body's figures and rows (the snapshots of every feature).
  const double column = Seconds([&] { benchmark::DoNotOptimize(Weldment::ReadBodyColumn(plate.body, true)); });
  double bare = 1e9;
  for (int run = 0; run < 3; ++run) bare = std::min(bare, Seconds([&] { WriteCellsBare(templatePath, cells, bareOutput); }));
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
  state.counters["cells"] = static_cast<double>(cells.size());
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["column_ms"] = column * 1e3;
  state.counters["report_ms"] = rounds ? ours / static_cast<double>(rounds) * 1e3 : 0;
  // The fastest round of each side, as the bare side is taken.
  state.counters["ratio_to_bare"] = fastest / bare;
  state.counters["template_queries_per_cut_row"] = static_cast<double>(queries) / static_cast<double>(plate.cuts.size());
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

void BM_GeneralReportDocument(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ReportPlate plate(count);
  if (plate.holes.size() < static_cast<size_t>(count) || plate.pockets.size() < static_cast<size_t>(count)) {
    state.SkipWithError("the plate's holes and pockets were not recognised");
    return;
  }
  const CString templatePath = ShippedTemplate("CostingReport_Machining.dot", ".dotx");
  const CString output = mrv::CreateUniqueTempFile(u".docx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".docx", u"bch");
  // The stand-in types as many rows as the report holds, so they are counted in one report made before the
  // rounds (which also opens the text engine's fonts, as the application's first window does).
  bool written = Weldment::GenerateGeneralReport(plate.report, templatePath, output, 0.0, true, true, true);
  int rows = 0;
  const auto countRows = [&] {
    const std::string xml = Package::Read(output).Get("word/document.xml");
    rows = 0;
    for (size_t at = xml.find("<w:tr"); at != std::string::npos; at = xml.find("<w:tr", at + 1)) ++rows;
  };
  countRows();
  const std::vector<CString> placeholders = PlaceholdersOf(templatePath);
  // A round of the stand-in beside each report, in turn, mean against mean, as the part's: the reports' mean
  // against the best of three stand-in runs after the loop read 1.2x to 1.8x between runs.
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        return Seconds([&] {
          written = Weldment::GenerateGeneralReport(plate.report, templatePath, output, 0.0, true, true, true) && written;
        });
      },
      [&] {
        return Seconds([&] {
          EditDocumentBare(templatePath, placeholders, u"<part_HoleTbl/>",
                           {u"Hole 1", u"Drilling", u"0.25", u"00:00:30", u"0.25", u"Comment", u"N/A"}, rows, bareOutput);
        });
      });
  countRows();
  if (!written || rows < 3 * count) state.SkipWithError("the document report does not list every feature");
  if (auto running = WordApplication::GetRunning()) running->Quit();
  state.counters["table_rows"] = static_cast<double>(rows);
  state.counters["stand_in_ms"] = timed.FloorMeanMs();
  state.counters["ratio_to_stand_in"] = timed.Ratio();
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

}  // namespace

BENCHMARK(BM_GeneralReportWorkbook)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));
BENCHMARK(BM_GeneralReportDocument)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));

BENCHMARK_MAIN();
