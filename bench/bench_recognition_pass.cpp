// One recognition pass of a machined body on stand-in blocks with 10, 100 and 1,000 recognised pockets: the
// body's pass (recognition, pruning, naming, the slot checks, the notifications held back, the bookkeeping
// that lets a cancelled pass be undone) against making the same pockets directly through their factory
// (recognition, then create, refresh from the host and name each) on a wrapper of its own. Counters per
// round: pass_ms and direct_ms, the recogniser's calls per feature of each, the features made, and
// ratio_to_direct (pass time over direct time, both measured in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "AddinInterface.h"
#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "ModelDocInterface.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"
#include "mvmGeometricWrapper.h"
#include "mvmMillingFeature.h"
#include "mvuIDGenerator.h"

#include "host/GeometryObjects.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

typedef std::chrono::steady_clock PassClock;
double PassSeconds(PassClock::time_point start) {
  return std::chrono::duration<double>(PassClock::now() - start).count();
}

// The body with the stock type the bench sets.
class PassBenchBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void SetStock(int32_t type) { stockType = type; }
};

void BM_RecognitionPass(benchmark::State& state) {
  const int features = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench-pass");
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {2, 2, 0.5});
  for (int i = 0; i < features; ++i) builder.Pocket(0.001, 0.002, 0.002);
  benchparthost::BenchPart opened(builder);
  const CString milling = u"Milling";

  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&opened.addin);
  double pass = 0, direct = 0;
  size_t madeByPass = 0, madeDirectly = 0;
  uint64_t passCalls = 0, directCalls = 0;
  {
    Weldment::WeldmentPrj project(&bridge, &opened.addin);
    Weldment::PartDoc part(&opened.sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    const mvuPersistentID id = part.GetPersistentIdOfHostBody(opened.hostBody);
    PassBenchBody owner(&configuration, id);
    owner.SetStock(1);
    for (auto _ : state) {
      {
        PassBenchBody body(&configuration, id);
        body.SetStock(1);
        const uint64_t calls = host::RecognizerCallCount();
        const auto start = PassClock::now();
        body.RecognizeFeatures();
        pass += PassSeconds(start);
        passCalls += host::RecognizerCallCount() - calls;
        madeByPass = body.GetMillFeatures().size();
      }
      {
        // The same pockets straight through the factory, on a wrapper that recognised the same body.
        Weldment::mvmGeometricWrapper wrapper;
        wrapper.SelectBody(&owner);
        const uint64_t calls = host::RecognizerCallCount();
        const auto start = PassClock::now();
        wrapper.RunRecognition(opened.model, opened.hostBody, false, false, 0, mvuVec3d(), mvuVec3d(), 0, nullptr);
        mvuIDGenerator names(true);
        std::vector<Weldment::mvmMillingFeatInterface*> made;
        const Weldment::mvmGeometricWrapper::IdSet pending = wrapper.GetPendingMilling();
        for (long featureId : pending) {
          auto* feature = dynamic_cast<Weldment::mvmMillingFeature*>(Weldment::mvmMillFeatFactory::Instance().Create(
              Weldment::mvmFeatureTypeEnum::Milling, &owner, &wrapper, featureId));
          if (!feature) continue;
          if (feature->Refresh() == 0) {
            Weldment::mvmMillFeatFactory::Instance().Destroy(static_cast<Weldment::mvmMillingFeatInterface*>(feature));
            continue;
          }
          feature->SetName(names.NextName(milling));
          made.push_back(feature);
        }
        direct += PassSeconds(start);
        directCalls += host::RecognizerCallCount() - calls;
        madeDirectly = made.size();
        for (auto* feature : made) Weldment::mvmMillFeatFactory::Instance().Destroy(feature);
      }
    }
  }
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);

  const double rounds = static_cast<double>(state.iterations());
  const double perFeature = rounds * (features > 0 ? features : 1);
  state.counters["pass_ms"] = pass / rounds * 1e3;
  state.counters["direct_ms"] = direct / rounds * 1e3;
  state.counters["pass_us_per_feature"] = pass / perFeature * 1e6;
  state.counters["direct_us_per_feature"] = direct / perFeature * 1e6;
  state.counters["pass_calls_per_feature"] = static_cast<double>(passCalls) / perFeature;
  state.counters["direct_calls_per_feature"] = static_cast<double>(directCalls) / perFeature;
  state.counters["features_by_pass"] = static_cast<double>(madeByPass);
  state.counters["features_direct"] = static_cast<double>(madeDirectly);
  state.counters["ratio_to_direct"] = direct > 0 ? pass / direct : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * features);
}

}  // namespace

BENCHMARK(BM_RecognitionPass)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
