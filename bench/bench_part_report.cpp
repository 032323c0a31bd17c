// The report of a multibody part of 50, 150 and 500 bodies from the shipped multibody templates, timed
// against the same work done bare on the Office stand-in in the same run:
//  - BM_PartReportDocument: the Word report against the same marks and edits made directly on the
//    stand-in's document: every placeholder of the template turned into its bookmark, one table row typed
//    per body, the baseline section deleted, the document saved (ratio_to_stand_in). The report also
//    draws its change arrow and cost bars, writes each as a JPEG and inserts it, which the stand-in's side
//    has no counterpart for (about 14% of the report's round): that part of the factor is the report's own;
//  - BM_PartReportWorkbook: the workbook report against writing the report's own cells (read back from it
//    beforehand) into the template's first sheet through the stand-in's workbook and saving it
//    (ratio_to_bare).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchPartHost.h"
#include "BenchReports.h"
#include "BenchRounds.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "PartConfigurationManager.h"
#include "PartReport.h"
#include "ReportBuilders.h"
#include "mvuExcelWorkbook.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "../engine/tests/FakeBridge.h"
#include "NeutralBody.h"
#include "com/MemoryStream.h"
#include "office/ExcelApplication.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "ui/res/Resources.h"

namespace {

using namespace mrv::office;
using namespace benchreports;

// A machined body with a cost and a name of its own.
class ReportBody : public NeutralBody {
 public:
  explicit ReportBody(const mvuPersistentID& id) : m_id(id) {}
  const mvuPersistentID& GetPersistentId() override { return m_id; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  double GetTotalCost(bool, CString*) override { return 12.5; }

 private:
  mvuPersistentID m_id;
};

Weldment::BodyInterface* MakeReportBody(Weldment::ConfigurationData*, const mvuPersistentID& id) {
  return new ReportBody(id);
}
void DestroyReportBody(Weldment::BodyInterface* body) { delete body; }
Weldment::BodyInterface* CopyReportBody(Weldment::BodyInterface*, Weldment::ConfigurationData*, const mvuPersistentID& id) {
  return new ReportBody(id);
}

class TitledSink : public benchparthost::BenchSink {
 public:
  TitledSink() : benchparthost::BenchSink(nullptr) {}
  CString GetDocTitle() override { return u"/virtual/frame.mrvprt"; }
};

// The multibody part: its one configuration's bodies come from a body summary, as when a document is read.
class ReportPart : public Weldment::PartInterface {
 public:
  explicit ReportPart(int bodies) : manager(nullptr) {
    manager.EnsureConfiguration(1);
    manager.ActivateConfiguration(1);
    CComPtr<MemoryStream> stream = MemoryStream::Create();
    {
      mvuStreamWriter writer(stream);
      writer << 15 << bodies;
      for (int i = 0; i < bodies; ++i)
        writer << 1 << 1 << 4 << i << 12.5 << 10.0 << 2.5 << CString() << CString() << CString() << CString() << CString();
    }
    const std::vector<uint8_t>& bytes = stream->Bytes();
    CComPtr<MemoryStream> input = MemoryStream::Create(bytes.data(), bytes.size());
    mvuStreamReader reader(input);
    reader.ReadVersion();
    manager.GetCurrentConfiguration()->ReadBodySummary(reader);
  }
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  PartDocInterface* GetSink() override { return &sink; }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return manager.GetCurrentConfiguration(); }

  Weldment::ConfigurationManager manager;
  TitledSink sink;
};

struct Setting {
  Setting() {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    bridge.engineResources = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/EstimatorCoreResU.mrvres"));
    Weldment::SetProcessBridge(&bridge);
    Weldment::BodyFactory::Instance().Register(Weldment::BodyTypeEnum::MachiningBody, &MakeReportBody,
                                               &DestroyReportBody, &CopyReportBody);
    Weldment::RegisterReportBuilders();
  }
  FakeBridge bridge;
};

void BM_PartReportDocument(benchmark::State& state) {
  static Setting setting;
  const int bodies = static_cast<int>(state.range(0));
  ReportPart part(bodies);
  Weldment::PartReport builder;
  builder.InitPartReportTags(setting.bridge.engineResources, &part);
  const CString templatePath = ShippedTemplate("CostingReport_MultiBody.dot", ".dotx");
  const CString output = mrv::CreateUniqueTempFile(u".docx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".docx", u"bch");
  // One report before the rounds: the first in a process opens the text engine's fonts (fontconfig's
  // threads and caches), done in the application by its first window long before any report.
  bool written = builder.CreateReport(templatePath, output, 0.0, true, true, true);
  const std::vector<CString> placeholders = PlaceholdersOf(templatePath);
  // A round of the stand-in beside each report, in turn, mean against mean: the best of three stand-in
  // runs after the loop against the reports' mean swung the ratio from 1.4x to 2.0x between quiet runs.
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] { return Seconds([&] { written = builder.CreateReport(templatePath, output, 0.0, true, true, true) && written; }); },
      [&] {
        return Seconds([&] {
          EditDocumentBare(templatePath, placeholders, u"<part_BodyCostTbl/>",
                           {u"Body", u"Machining", u"Machining", u"12.50", u"frame.mrvcts"}, bodies, bareOutput);
        });
      });
  const std::string xml = Package::Read(output).Get("word/document.xml");
  size_t rows = 0;
  for (size_t at = xml.find("<w:tr"); at != std::string::npos; at = xml.find("<w:tr", at + 1)) ++rows;
  if (!written || rows < static_cast<size_t>(bodies)) state.SkipWithError("the document report does not list every body");
  if (auto running = WordApplication::GetRunning()) running->Quit();
  state.counters["table_rows"] = static_cast<double>(rows);
  state.counters["stand_in_ms"] = timed.FloorMeanMs();
  state.counters["ratio_to_stand_in"] = timed.Ratio();
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

void BM_PartReportWorkbook(benchmark::State& state) {
  static Setting setting;
  const int bodies = static_cast<int>(state.range(0));
  ReportPart part(bodies);
  Weldment::PartReport builder;
  builder.InitPartReportTags(setting.bridge.engineResources, &part);
  const CString templatePath = ShippedTemplate("CostingReport_Part.xlt", ".xlt");
  const CString output = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const CString bareOutput = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  bool written = true;
  // The bare side writes the report's own cells, so they are read from one report made before the rounds.
  written = builder.CreateReport(templatePath, output, 0.0, true, false, true);
  const std::vector<Cell> cells = CellsOf(output);
  if (!written || static_cast<int>(cells.size()) < bodies) state.SkipWithError("the workbook report was not written");
  // Rounds in turn, mean against mean, as the document's.
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] { return Seconds([&] { written = builder.CreateReport(templatePath, output, 0.0, true, false, true) && written; }); },
      [&] { return Seconds([&] { WriteCellsBare(templatePath, cells, bareOutput); }); });
  if (!written) state.SkipWithError("the workbook report was not written");
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
  state.counters["cells"] = static_cast<double>(cells.size());
  state.counters["bare_ms"] = timed.FloorMeanMs();
  state.counters["ratio_to_bare"] = timed.Ratio();
  for (const CString& path : {templatePath, output, bareOutput}) unlink(path.ToUtf8().c_str());
}

}  // namespace

BENCHMARK(BM_PartReportDocument)->Apply(mrvbench::GrowthSizes<500>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));
BENCHMARK(BM_PartReportWorkbook)->Apply(mrvbench::GrowthSizes<500>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));

BENCHMARK_MAIN();
