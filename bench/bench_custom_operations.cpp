// Custom operations of a part configuration on the host stand-in.
// BM_RefreshCustomOperations/N: the configuration's refresh of 50 face operations of N selected ids each (100,
// 300 and 1,000; every id resolved again through the host), against the same number of bare
// IModelExtension::GetObjectByPersistReference calls (ratio_to_bare_lookups).
// BM_VolumeOperationHostCalls/N: one full recalculation of a configuration of N bodies (20, 60 and 200) with
// a volume operation on all of them; the host's volume measurements it makes, per body
// (mass_calls_per_body), next to the one per body that is needed (needed_calls_per_body), and the
// recalculation's own time (recalculation_ms), which grows no faster than linearly in the bodies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "AddinInterface.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "CustomOperationBase.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "PartInterface.h"

#include "NeutralBody.h"
#include "host/GeometryObjects.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

using namespace Weldment;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// A part that resolves and records host objects through the host's persistent references, and costs now.
class OperationsPart : public PartInterface {
 public:
  explicit OperationsPart(Morvhost::IModelDocument* document) : m_document(document) {}
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  bool HasCostingData() override { return true; }
  bool ShouldCostNow() override { return true; }
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    object = ::GetObjectByPersistentID(id, m_document);
  }
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override { id = ::GetPersistentID(m_document, object); }
  CComPtr<Morvhost::IBody> GetHostBodyByPersistentId(const mvuPersistentID& id) override {
    CComQIPtr<Morvhost::IBody> body(::GetObjectByPersistentID(id, m_document));
    return CComPtr<Morvhost::IBody>(body.p);
  }
  mvuPersistentID GetPersistentIdOfHostBody(Morvhost::IBody* body) override {
    return ::GetPersistentID(m_document, body);
  }

 private:
  CComPtr<Morvhost::IModelDocument> m_document;
};

// A body that costs 1 and asks the host nothing.
class CostedBody : public NeutralBody {
 public:
  CostedBody(ConfigurationData*, const mvuPersistentID& id) : m_id(id) {}
  const mvuPersistentID& GetPersistentId() override { return m_id; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  double GetTotalCost(bool, CString*) override { return 1.0; }
  bool HasTotalCost() override { return true; }

 private:
  mvuPersistentID m_id;
};

BodyInterface* CreateCosted(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new CostedBody(configuration, id);
}
BodyInterface* CopyCosted(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  return source ? new CostedBody(configuration, id) : nullptr;
}
void DestroyCosted(BodyInterface* body) { delete body; }

// No assembly around the part.
ModelInterface* NoContextAssembly(bool) { return nullptr; }

// The host application with one part of `count` blocks.
struct OperationsHost {
  explicit OperationsHost(int count) {
    host::TestModelBuilder builder;
    for (int i = 0; i < count; ++i)
      builder.Block("Body" + std::to_string(i), {0.2 * i, 0, 0}, {0.2 * i + 0.1, 0.1, 0.1});
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(builder.Part());
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    EnumeratePartBodies(model, -1, 0, bodies);
  }
  ~OperationsHost() {
    bodies.clear();
    model.Release();
    document.Release();
    app->CloseAll();
  }
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  CComPtr<Morvhost::IModelDocument> model;
  HostBodyList bodies;
};

HostEntityList FacesOf(Morvhost::IBody* body) {
  HostEntityList faces;
  CComVariant list;
  if (!body || FAILED(body->GetFaces(&list)) || !(list.vt & VT_ARRAY) || !list.parray) return faces;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(list.parray, 1, &low);
  SafeArrayGetUBound(list.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    CComPtr<IDispatch> face;
    SafeArrayGetElement(list.parray, &i, &face);
    if (face) faces.emplace_back(face.p);
  }
  return faces;
}

constexpr int kOperations = 50;
constexpr int kIdsPerOperation = 1000;

void BM_RefreshCustomOperations(benchmark::State& state) {
  const int idsPerOperation = static_cast<int>(state.range(0));
  const ContextAssemblyFinder previous = SetContextAssemblyFinder(&NoContextAssembly);
  OperationsHost host(1);
  OperationsPart part(host.model);
  const HostEntityList faces = FacesOf(host.bodies.empty() ? nullptr : host.bodies.front().p);
  HostEntityList selected;
  for (int i = 0; i < idsPerOperation && !faces.empty(); ++i) selected.push_back(faces[i % faces.size()]);

  // The bare look-ups: the same references, as the host's own byte arrays, asked for directly.
  std::vector<CComVariant> references(faces.size());
  CComPtr<Morvhost::IModelExtension> extension;
  host.model->Extension(&extension);
  for (size_t i = 0; i < faces.size(); ++i) extension->GetPersistReference(faces[i], &references[i]);

  double refresh = 0, bare = 0;
  size_t resolved = 0;
  {
    ConfigurationData configuration(1, &part);
    for (int i = 0; i < kOperations; ++i) {
      CustomOperationInterface* operation =
          CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Face, &configuration);
      if (auto* typed = dynamic_cast<FaceCustomOperationInterface*>(operation)) typed->SetEntities(selected);
      configuration.AddCustomOperation(operation);
    }
    for (auto _ : state) {
      auto start = Clock::now();
      configuration.RemeasureCustomOperations();
      refresh += Seconds(start);

      start = Clock::now();
      size_t found = 0;
      for (int i = 0; i < kOperations * idsPerOperation && !references.empty(); ++i) {
        long error = -1;
        CComPtr<IUnknown> object;
        extension->GetObjectByPersistReference(references[static_cast<size_t>(i) % references.size()], &error,
                                               &object);
        if (object) ++found;
      }
      benchmark::DoNotOptimize(found);
      bare += Seconds(start);
    }
    for (CustomOperationInterface* operation : configuration.GetCustomOperations())
      if (auto* typed = dynamic_cast<FaceCustomOperationInterface*>(operation))
        resolved += static_cast<size_t>(typed->GetEntityCount());
    configuration.DestroyCustomOperations();
  }
  SetContextAssemblyFinder(previous);
  const double rounds = static_cast<double>(state.iterations());
  state.counters["refresh_ms"] = refresh / rounds * 1e3;
  state.counters["bare_ms"] = bare / rounds * 1e3;
  state.counters["ids_resolved"] = static_cast<double>(resolved);
  state.counters["ratio_to_bare_lookups"] = bare > 0 ? refresh / bare : 0;
}

constexpr int kBodies = 200;

void BM_VolumeOperationHostCalls(benchmark::State& state) {
  const int bodyCount = static_cast<int>(state.range(0));
  const ContextAssemblyFinder previous = SetContextAssemblyFinder(&NoContextAssembly);
  BodyFactory::Instance().Register(BodyTypeEnum::MachiningBody, &CreateCosted, &DestroyCosted, &CopyCosted);
  OperationsHost host(bodyCount);
  OperationsPart part(host.model);
  HostEntityList bodies(host.bodies.begin(), host.bodies.end());

  uint64_t calls = 0;
  double seconds = 0;
  {
    ConfigurationData configuration(1, &part);
    configuration.SynchroniseBodies(host.bodies);
    CustomOperationInterface* operation =
        CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Volume, &configuration);
    if (auto* typed = dynamic_cast<VolumeCustomOperationInterface*>(operation)) typed->CopyEntities(bodies);
    configuration.AddCustomOperation(operation);
    for (auto _ : state) {
      const uint64_t before = host::MassPropertiesCallCount();
      const auto start = Clock::now();
      configuration.Recalculate(true);
      seconds += Seconds(start);
      calls += host::MassPropertiesCallCount() - before;
    }
    state.counters["bodies"] = static_cast<double>(configuration.GetBodies().size());
    configuration.DestroyCustomOperations();
  }
  SetContextAssemblyFinder(previous);
  const double rounds = static_cast<double>(state.iterations());
  state.counters["recalculation_ms"] = seconds / rounds * 1e3;
  state.counters["mass_calls_per_body"] = static_cast<double>(calls) / rounds / bodyCount;
  state.counters["needed_calls_per_body"] = 1.0;
  state.counters["ratio_to_needed"] = static_cast<double>(calls) / rounds / bodyCount;
}

// The kinds as the library registers them when it loads.
const bool kKindsRegistered = RegisterCustomOperations();

// Five runs of each size in random order, the table reading their median: one run a size in turn read the
// growth between n^0.98 and n^1.13 while a refresh took 4,280 instructions an id at 100 and at 1,000 ids.
BENCHMARK(BM_RefreshCustomOperations)
    ->Apply(mrvbench::GrowthSizes<kIdsPerOperation>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_VolumeOperationHostCalls)
    ->Apply(mrvbench::GrowthSizes<kBodies>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
