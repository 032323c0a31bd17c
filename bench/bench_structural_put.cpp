// A script's change of a structural member's stock unit length: the put through IDispatch::Invoke (its
// identifier looked up once, as a script engine keeps it), which reads the member's bar record, writes it
// back whole and rebuilds and recosts the member; next to the same engine calls made directly on the same
// member of the welded frame (ratio_to_engine_calls).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "GeneralBodyInterface.h"
#include "MachinedSampleTemplate.h"
#include "MultibodySampleTemplate.h"
#include "PartInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "auCostingPart.h"
#include "mvuTextHelpers.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "ui/mfc/ModalRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace Weldment;

constexpr long kTemplateFoldersPreference = 77;

// The welded frame opened in the host stand-in with the test add-in, taken up and costed by the real bridge's
// engine on the samples' templates, all in a private folder.
class FrameWorld {
 public:
  FrameWorld() {
    mrv::mfc::ModalRunner::Reset();
    std::string pattern = (fs::temp_directory_path() / "bench-structural-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    std::error_code error;
    fs::copy_file(fs::path(source ? source : ".") / "resources/samples/welded-frame.mrvprt",
                  fs::path(folder) / "welded-frame.mrvprt", error);
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    addin.majorVersion = 2600;
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    CComVariant colours, option;
    bridge->RefreshHostSettings(&colours, option);
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    if (!machinedsample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctm")) ||
        !sheetmetalsample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvcts")) ||
        !multibodysample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctc"), u"samples.mrvcts",
                                              u"samples.mrvctm"))
      return;
    addin.TaskpaneShown();
    project = bridge->GetEngine();
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/welded-frame.mrvprt")), 1, 0, CComBSTR(u""), &errors, &warnings,
                 &model);
    if (!model) return;
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    part = project->GetCurrentPart();
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    part->RecalculateAllBodies(model);
    for (BodyInterface* body : configuration->GetBodies()) body->Update(true);
    configuration->Recalculate(true);
    member = dynamic_cast<GeneralBodyInterface*>(configuration->GetBodies().front());
  }

  ~FrameWorld() {
    project.reset();
    if (app) app->CloseAll();
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    mrv::mfc::ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = nullptr;
  GeneralBodyInterface* member = nullptr;
};

CComVariant Call(IDispatch* target, const char16_t* name) {
  CComVariant result;
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0, &result);
  return result;
}

// The structural analysis of the part's first body, reached as a script does.
CComPtr<IDispatch> MemberAnalysis(PartInterface* engine) {
  CComPtr<IDispatch> costingPart;
  costingPart.Attach(mrvCreateCostingPart(engine));
  CComVariant bodies = Call(costingPart, u"GetBodies");
  if (bodies.vt != (VT_ARRAY | VT_DISPATCH)) return {};
  CComPtr<IDispatch> body;
  LONG first = 0;
  SafeArrayGetElement(bodies.parray, &first, &body.p);
  CComVariant analysis = body ? Call(body, u"GetCostAnalysis") : CComVariant();
  if (analysis.vt != VT_DISPATCH || !analysis.pdispVal) return {};
  CComVariant specific = Call(analysis.pdispVal, u"GetSpecificAnalysis");
  return specific.vt == VT_DISPATCH ? CComPtr<IDispatch>(specific.pdispVal) : CComPtr<IDispatch>();
}

void BM_StructuralUnitLengthPut(benchmark::State& state) {
  FrameWorld world;
  CComPtr<IDispatch> analysis = world.member ? MemberAnalysis(world.part) : CComPtr<IDispatch>();
  if (!analysis) {
    state.SkipWithError("the welded frame's member could not be costed");
    return;
  }
  const int puts = static_cast<int>(mrvbench::Size(20));
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"CurrentStockUnitLength")};
  DISPID id = DISPID_UNKNOWN;
  analysis->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  DISPID named = DISPID_PROPERTYPUT;
  const auto script = [&] {
    for (int i = 0; i < puts; ++i) {
      CComVariant length(6.0 + i % 2);
      DISPPARAMS params{&length, &named, 1, 1};
      analysis->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
  };
  GeneralBodyInterface& member = *world.member;
  const auto direct = [&] {
    for (int i = 0; i < puts; ++i) {
      StockInfo record;
      CString standard, type, size;
      member.GetStructuralData(record, standard, type, size);
      record.stockLengthText = mvuFormatDouble(6.0 + i % 2, 2, true, -100000.0, 100000.0);
      record.stockLength = 6.0 + i % 2;
      member.SetStructuralData(record);
      member.Recalculate(true);
    }
  };
  // Rounds of the two sides in turn, each round's ratio and their median: the best of five of one side and
  // then the best of five of the other let a slow spell of the machine take one side alone (1.4x once,
  // 0.9-1.1x in the tables before).
  std::vector<double> automated, bare;
  for (auto _ : state) {
    for (int64_t round = 0; round < mrvbench::Rounds(10); ++round) {
      const bool directFirst = round % 2 == 1;
      if (directFirst) bare.push_back(mrvbench::BestSeconds(1, direct));
      automated.push_back(mrvbench::BestSeconds(1, script));
      if (!directFirst) bare.push_back(mrvbench::BestSeconds(1, direct));
    }
  }
  state.counters["puts"] = puts;
  state.counters["ms_per_put"] = mrvbench::Median(automated) * 1e3 / puts;
  state.counters["ratio_to_engine_calls"] = mrvbench::MedianRatio(automated, bare);
}

BENCHMARK(BM_StructuralUnitLengthPut)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
