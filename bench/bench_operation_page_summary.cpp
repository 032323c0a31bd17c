// The live cost summary of the new-operation page's face option.
// BM_FaceSummaryPerKeystroke/<faces>: one summary update after "select all faces" on a part of that many
// faces (a temporary face operation takes the whole selection, with a persistent id per face, is measured
// and destroyed), against measuring the same faces once through the host's IMeasure
// (ratio_to_one_measure); the host calls one update makes are reported beside it (host_calls_per_update).
// The growth is read from cold rounds after the warm ones (cold_update_ms, the floor's cold_one_measure_ms
// beside it): a keystroke's update follows the pane's repaint and the user's typing. Warm, the loop measures
// the cache's size: 5,000 and 15,000 faces stay in it between rounds and 50,000 do not, and on a quiet
// machine the floor's cost a face doubled from 15,000 to 50,000 faces (11 ns to 21 ns) as the update's did.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "NewOpOption.h"
#include "PartInterface.h"

#include "../engine/tests/FakeBridge.h"
#include "../engine/tests/FakePropertyPage.h"
#include "NeutralBody.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

using namespace Weldment;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// A part whose host selection is every face, counting the host calls a summary makes.
class SummaryPart : public PartInterface {
 public:
  explicit SummaryPart(Morvhost::IModelDocument* document) : m_document(document) {
    CComPtr<Morvhost::IModelExtension> extension;
    if (document && SUCCEEDED(document->Extension(&extension)) && extension) extension->CreateMeasure(&measure);
  }
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  CustomOperationInterface* CreateCustomOperation(int32_t kind, CostEntityInterface* owner) override {
    return CreateDocumentCustomOperation(kind, owner, false);
  }
  // As the part wrapper collects: the host hands each selected object over as a dispatch object.
  std::vector<CComPtr<IUnknown>> CollectHostEntities() override {
    ++hostCalls;
    return std::vector<CComPtr<IUnknown>>(selection.begin(), selection.end());
  }
  std::vector<CComPtr<IDispatch>> CollectHostDispatches() override {
    ++hostCalls;
    return selection;
  }
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override {
    ++hostCalls;
    id = ::GetPersistentID(m_document, object);
  }
  double MeasureEntitiesSecondary(const std::vector<CComPtr<IDispatch>>& entities) override {
    ++hostCalls;
    return ::MeasureEntitiesSecondary(measure, entities);
  }

  std::vector<CComPtr<IDispatch>> selection;
  CComPtr<Morvhost::IMeasure> measure;
  uint64_t hostCalls = 0;

 private:
  CComPtr<Morvhost::IModelDocument> m_document;
};

// No assembly around the part.
ModelInterface* OperationPageSummaryNoContextAssembly(bool) { return nullptr; }

class SummaryBody : public NeutralBody {
 public:
  explicit SummaryBody(SummaryPart* part) : m_part(part) {}
  ModelInterface* GetModel() override { return m_part; }
  int32_t GetTemplateUnits() override { return 1; }

 private:
  SummaryPart* m_part;
};

// Each run of a size makes its own cold rounds after its warm ones: eleven a run, two cache sweeps a round,
// add some 1.3 s to the program.
constexpr int kColdRounds = 11;

void BM_FaceSummaryPerKeystroke(benchmark::State& state) {
  const int faces = static_cast<int>(state.range(0));
  // A bridge, so that nothing reports a missing registration in the middle of the timing.
  FakeBridge bridge;
  SetProcessBridge(&bridge);
  const ContextAssemblyFinder previousFinder = SetContextAssemblyFinder(&OperationPageSummaryNoContextAssembly);
  // The face kind as the engine registers it, for this run.
  const auto previous =
      CustomOperationFactory::Instance().Exchange(CustomOperationSelectionEnum::Face,
                                                  CustomOperationEntry(CustomOperationSelectionEnum::Face));
  host::TestModelBuilder builder;
  for (int i = 0; i < (faces + 5) / 6; ++i)
    builder.Block("Body" + std::to_string(i), {0.2 * i, 0, 0}, {0.2 * i + 0.1, 0.1, 0.1});
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model = static_cast<Morvhost::IModelDocument*>(document.p);
  double update = 0, bare = 0;
  std::vector<double> coldUpdates, coldFloors;
  uint64_t calls = 0;
  {
    SummaryPart part(model);
    std::vector<CComPtr<Morvhost::IBody>> bodies;
    EnumeratePartBodies(model, 0, 0, bodies);
    std::vector<CComPtr<IDispatch>> allFaces;
    for (const auto& body : bodies) {
      std::vector<CComPtr<Morvhost::IFace2>> bodyFaces;
      GetBodyFaces(body, bodyFaces);
      for (const auto& face : bodyFaces) {
        part.selection.emplace_back(face.p);
        allFaces.emplace_back(face.p);
      }
    }
    SummaryBody owner(&part);
    pagetest::FakeControl summary(pagetest::FakeControl::Kind::Label, 1);
    pagetest::FakeControl radioA(pagetest::FakeControl::Kind::Radio, 2);
    pagetest::FakeControl radioB(pagetest::FakeControl::Kind::Radio, 3);
    pagetest::FakeControl box(pagetest::FakeControl::Kind::Selection, 4);
    pagetest::FakeControl button(pagetest::FakeControl::Kind::Button, 5);
    FaceNewOp<BodyInterface> option(nullptr, &owner, &summary, &radioA, &radioB, &box, &button);
    // The host's faces work out their areas at their first measure and keep them: measured once before the
    // rounds, so that neither side pays that (the floor, measured after the update, never did).
    benchmark::DoNotOptimize(::MeasureEntitiesSecondary(part.measure, allFaces));
    for (auto _ : state) {
      part.hostCalls = 0;
      auto start = Clock::now();
      option.UpdateSummary(2.5, 10.0, 2, 4);
      update += Seconds(start);
      calls += part.hostCalls;

      start = Clock::now();
      benchmark::DoNotOptimize(::MeasureEntitiesSecondary(part.measure, allFaces));
      bare += Seconds(start);
    }
    // The update as a user meets it: a keystroke follows the pane's repaint and the typing, which leave the
    // faces out of the caches. Each update, and the floor beside it, after the caches were written over.
    for (int round = 0; round < mrvbench::Rounds(kColdRounds); ++round) {
      mrvbench::EmptyCaches();
      auto start = Clock::now();
      option.UpdateSummary(2.5, 10.0, 2, 4);
      coldUpdates.push_back(Seconds(start));
      mrvbench::EmptyCaches();
      start = Clock::now();
      benchmark::DoNotOptimize(::MeasureEntitiesSecondary(part.measure, allFaces));
      coldFloors.push_back(Seconds(start));
    }
    state.counters["faces"] = static_cast<double>(allFaces.size());
  }
  model.Release();
  document.Release();
  app->CloseAll();
  CustomOperationFactory::Instance().Exchange(CustomOperationSelectionEnum::Face, previous);
  SetProcessBridge(nullptr);
  SetContextAssemblyFinder(previousFinder);
  const double rounds = static_cast<double>(state.iterations());
  state.counters["update_ms"] = update / rounds * 1e3;
  state.counters["one_measure_ms"] = bare / rounds * 1e3;
  state.counters["host_calls_per_update"] = static_cast<double>(calls) / rounds;
  state.counters["ratio_to_one_measure"] = bare > 0 ? update / bare : 0;
  // The medians of the cold rounds: the update's growth is judged on these, the floor's is beside it.
  state.counters["cold_update_ms"] = mrvbench::Median(coldUpdates) * 1e3;
  state.counters["cold_one_measure_ms"] = mrvbench::Median(coldFloors) * 1e3;
}

// Three sizes for the growth line, each with rounds enough for some 25-35 ms, run five times in random order
// among each other; the table reads the median of the five. At 20, 8 and 4 rounds, one run of each size
// (5, 6 and 16 ms), the growth swung from n^0.94 to n^1.29 between runs of one build and the smallest size's
// ratio from 2.2x to 3.0x: a busy machine's slow spell took one size whole and not the next. At 50,000
// faces the host's faces and bodies no longer stay in the cache between rounds, on both sides alike: a
// face cost 1.7-1.8x what it did at 5,000 while each reference counted and each body's description waited
// for its object alone, and some 1.1-1.45x since those walks ask for the objects ahead of them.
BENCHMARK(BM_FaceSummaryPerKeystroke)
    ->Arg(mrvbench::Size(5000))
    ->Iterations(mrvbench::Rounds(100))
    ->Repetitions(mrvbench::Rounds(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSummaryPerKeystroke)
    ->Arg(mrvbench::Size(15000))
    ->Iterations(mrvbench::Rounds(40))
    ->Repetitions(mrvbench::Rounds(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSummaryPerKeystroke)
    ->Arg(mrvbench::Size(50000))
    ->Iterations(mrvbench::Rounds(8))
    ->Repetitions(mrvbench::Rounds(5))
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The runs in random order (see above); a command line's own choice comes after and wins.
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
