// BM_SheetMetalBaselineRecord: a sheet-metal baseline holding 1,000 to 10,000 cut rows written into a
// memory stream and read back into a new baseline, against the same values written into and read out of
// a bare memory stream by the archive alone, into plain locals (ratio_to_memory_stream). The record is
// linear in its rows and the reader appends each row in place, so the ratio is the cost of keeping the
// rows: every row the reader fills (its texts inline, no string object) is larger than its stored bytes.
// The baselines are made inside the engine's project, as a body's are: without one, each baseline made
// for the read showed the missing-registration message box, as long again as the record itself at 1,000
// rows.
// raw_copy_us beside it: the same bytes copied into and out of the stream in one call each.
//
// BM_SheetMetalRulesRecalculation: one full recalculation (ComputeCosts) of a body with 50, 150 and 500
// bends on a template with 50 weight-range bend rules, the last of which holds, against the same
// recalculation on the same template without rules (ratio_to_no_rules): the rules' share of a
// recalculation. Both sides run the same rounds, taking turns to go first, each its best round in thread
// time; the first round of the rules side also moves every bend to the rule's operation, which the best of
// the others leaves out. The rule rows are read in the first round and kept while the template stays as it
// was; what remains is the template's content stamp, the body's weight, the check of each rule's bounds and
// the look-up of the rule's operation by name. Read in every round, the 50 rules had made the recalculation
// of 50 bends 1.6-1.7 times as long as the one without rules.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ConfigurationData.h"
#include "EngineFactories.h"
#include "FakeBridge.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "WeldmentPrj.h"
#include "mvcFeatureInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "BenchRounds.h"
#include "com/Stream.h"

namespace {

using Weldment::SheetMetalBaseline;
using Weldment::SheetMetalCutRow;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void FillRows(SheetMetalBaseline& baseline, int rows) {
  for (int i = 0; i < rows; ++i) {
    CString name;
    name.Format(u"Cut path %d", i + 1);
    baseline.cutRows.push_back(SheetMetalCutRow{name, u"Laser", 100.0 + i, 0.5 + i, 0.25, 1, 2});
  }
  baseline.operationRates[2] = 2.0;
}

void BM_SheetMetalBaselineRecord(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // A body reads its baseline inside the engine's project.
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::WeldmentPrj project(&bridge, nullptr);
  SheetMetalBaseline written;
  FillRows(written, rows);
  IStream* stream = nullptr;
  IStream* bare = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &bare))) {
    state.SkipWithError("no memory stream");
    return;
  }
  LARGE_INTEGER zero{};
  // The bare side writes its texts from plain strings made beforehand.
  std::vector<CString> names, secondTexts;
  for (const SheetMetalCutRow& row : written.cutRows) {
    names.push_back(row.name.str());
    secondTexts.push_back(row.secondText.str());
  }
  std::vector<BYTE> bytes, back;
  double best = 1e9, bestBare = 1e9, bestRaw = 1e9;
  size_t readRows = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    stream->SetSize(ULARGE_INTEGER{});
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamWriter writer(stream);
      writer << 17;
      written.Write(writer);
    }
    ULARGE_INTEGER size{};
    stream->Seek(zero, STREAM_SEEK_CUR, &size);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamReader reader(stream);
      reader.ReadVersion();
      SheetMetalBaseline read;
      read.Read(reader);
      readRows = read.cutRows.size();
    }
    best = std::min(best, ThreadSeconds() - start);

    state.PauseTiming();
    bytes.assign(static_cast<size_t>(size.QuadPart), 'x');
    back.assign(bytes.size(), 0);
    state.ResumeTiming();
    const double rawStart = ThreadSeconds();
    bare->SetSize(ULARGE_INTEGER{});
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    bare->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    bare->Read(back.data(), static_cast<ULONG>(back.size()), nullptr);
    benchmark::DoNotOptimize(back.data());
    bestRaw = std::min(bestRaw, ThreadSeconds() - rawStart);

    const double bareStart = ThreadSeconds();
    bare->SetSize(ULARGE_INTEGER{});
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamWriter writer(bare);
      writer << static_cast<int32_t>(written.cutRows.size());
      for (size_t i = 0; i < written.cutRows.size(); ++i) {
        const SheetMetalCutRow& row = written.cutRows[i];
        writer << names[i] << secondTexts[i] << row.cutLength << row.count << row.cost << row.operationId << row.time;
      }
    }
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamReader reader(bare);
      int32_t count = 0;
      reader >> count;
      SheetMetalCutRow row;
      CString name, secondText;
      double sum = 0.0;
      for (int32_t i = 0; i < count; ++i) {
        reader >> name >> secondText >> row.cutLength >> row.count >> row.cost >> row.operationId >> row.time;
        sum += row.cutLength;
      }
      benchmark::DoNotOptimize(sum);
    }
    bestBare = std::min(bestBare, ThreadSeconds() - bareStart);
  }
  stream->Release();
  bare->Release();
  if (readRows != static_cast<size_t>(rows)) {
    state.SkipWithError("the record read back other rows than were written");
    return;
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["memory_stream_us"] = bestBare * 1e6;
  state.counters["raw_copy_us"] = bestRaw * 1e6;
  state.counters["best_round_us"] = best * 1e6;
  state.counters["ratio_to_memory_stream"] = bestBare > 0 ? best / bestBare : 0;
}

constexpr int kRuleBends = 500;  // the largest body's
constexpr int kWeightRules = 50;

const char* kRuleBenchRows =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 7850);"
    "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
    "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
    "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 1.5);"
    "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
    "(1, 'Press brake', 4, 20, 0), (3, 'Heavy brake', 4, 30, 0);"
    "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
    "(1, 1, 1, 0.8, 0, 1), (1, 1, 3, 1.2, 0, 1);"
    "UPDATE Template SET default_bend = 1;";

// 49 rules whose weight range the body is not in, then one it is in.
std::string WeightRules() {
  std::string rows;
  for (int id = 1; id <= kWeightRules; ++id) {
    const std::string n = std::to_string(id);
    const std::string values = id < kWeightRules ? n + "000;" + n + "001;Heavy brake" : "-1;1000000;Heavy brake";
    rows += "INSERT INTO RuleStructureTable (id, name, category, structure) VALUES (" + n + ", 'Rule " + n +
            "', 0, 11);INSERT INTO RuleParameters (Id, ParameterNumber, ParameterNames, ParameterType, "
            "ParameterValues, RuleID) VALUES (" + n + ", 3, 'lower;upper;operation', 0, '" + values + "', " + n + ");";
  }
  return rows;
}

std::unique_ptr<Weldment::SheetMetalBody> RuleBenchBody(Weldment::ConfigurationData& configuration,
                                                         const std::shared_ptr<Weldment::SheetMetalTemplateInterface>& costing,
                                                         int bends) {
  auto body = std::make_unique<Weldment::SheetMetalBody>(&configuration, mvuPersistentID());
  body->SetCostingTemplate(costing);
  body->GetMaterialData()->SetMaterialClassId(1);
  body->GetMaterialData()->SetMaterialId(1);
  body->GetMaterialData()->SetThicknessId(1);
  for (int i = 0; i < bends; ++i) {
    Weldment::mvcFeatureInterface* bend = Weldment::SheetMetalFeatureFactory::Instance().Create(
        Weldment::mvcFeatureTypeEnum::Bend, body.get(), body->GetFeatureManager(), body->GetFeatureCounter(),
        CComPtr<IDispatch>());
    bend->SetOperationId(1);
    body->GetFeatures().push_back(bend);
  }
  return body;
}

void BM_SheetMetalRulesRecalculation(benchmark::State& state) {
  if (!Weldment::SheetMetalFeatureFactory::Instance().IsRegistered(Weldment::mvcFeatureTypeEnum::Bend)) {
    state.SkipWithError("the sheet-metal bends are not registered");
    return;
  }
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::WeldmentPrj project(&bridge, nullptr);
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> plain = smbodytest::MakeTemplateFile(1, kRuleBenchRows);
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> ruled =
      smbodytest::MakeTemplateFile(1, std::string(kRuleBenchRows) + WeightRules());
  if (!plain || !ruled) {
    state.SkipWithError("no template file");
    return;
  }
  smbodytest::TestPart part;
  Weldment::ConfigurationData configuration(1, &part);
  const int bends = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::SheetMetalBody> withRules = RuleBenchBody(configuration, ruled, bends);
  std::unique_ptr<Weldment::SheetMetalBody> withoutRules = RuleBenchBody(configuration, plain, bends);
  // The sides take turns going first, so that neither always runs on what the other left in the caches.
  double best = 1e9, bestPlain = 1e9;
  bool rulesFirst = true;
  auto measure = [](Weldment::SheetMetalBody& body, double& bestOf) {
    const double start = ThreadSeconds();
    body.ComputeCosts(true, true);
    bestOf = std::min(bestOf, ThreadSeconds() - start);
  };
  for (auto _ : state) {
    if (rulesFirst) {
      measure(*withRules, best);
      measure(*withoutRules, bestPlain);
    } else {
      measure(*withoutRules, bestPlain);
      measure(*withRules, best);
    }
    rulesFirst = !rulesFirst;
  }
  if (withRules->GetFeatures().front()->GetOperationId() != 3 || withoutRules->GetFeatures().front()->GetOperationId() != 1) {
    state.SkipWithError("the rule did not give the bends its operation");
    return;
  }
  state.counters["run_ms"] = best * 1e3;
  state.counters["no_rules_ms"] = bestPlain * 1e3;
  state.counters["ratio_to_no_rules"] = bestPlain > 0 ? best / bestPlain : 0;
}

}  // namespace

BENCHMARK(BM_SheetMetalRulesRecalculation)
    ->Apply(mrvbench::GrowthSizes<kRuleBends>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(60));
BENCHMARK(BM_SheetMetalBaselineRecord)->Apply(mrvbench::GrowthSizes<10000>)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
