// SynchroniseBodies of a part configuration over a part of N host bodies, handed out as new proxies on
// every call: the first synchronisation (every body made), then the steady state (every body kept, each
// matched through the host's same-object query), timed and with the queries counted, against the host calls
// the steady pass cannot do without, made directly (ratio_to_host_calls; a search over a plain vector of ids
// skipped the host altogether, so no pass that asks the host could come near it). A third
// synchronisation gets the host bodies in the opposite order, where each body scans further (about N²/2
// queries).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "AddinInterface.h"
#include "NeutralAddin.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "PartInterface.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

#include "NeutralBody.h"
#include "BenchClock.h"

namespace {

using namespace Weldment;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// A machining-kind body that keeps only its id: the synchronisation asks nothing else that costs.
class PlainBody : public NeutralBody {
 public:
  PlainBody(ConfigurationData*, const mvuPersistentID& id) : m_id(id) {}
  const mvuPersistentID& GetPersistentId() override { return m_id; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }

 private:
  mvuPersistentID m_id;
};

BodyInterface* CreatePlain(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new PlainBody(configuration, id);
}
BodyInterface* CopyPlain(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  return source ? new PlainBody(configuration, id) : nullptr;
}
void DestroyPlain(BodyInterface* body) { delete body; }

class BenchPart : public PartInterface {
 public:
  explicit BenchPart(Morvhost::IModelDocument* document) : m_document(document) {}
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  bool HasCostingData() override { return true; }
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

// Answers the host application and nothing else.
class ConfigurationBodiesAddin : public NeutralAddin {
 public:
  explicit ConfigurationBodiesAddin(Morvhost::IMorvApp* app) : m_app(app) {}
  Morvhost::IMorvApp* GetHostApp() override {
    m_app->AddRef();
    return m_app;
  }

 private:
  Morvhost::IMorvApp* m_app;  // not owned
};

HostBodyList FreshProxies(Morvhost::IModelDocument* model) {
  HostBodyList bodies;
  EnumeratePartBodies(model, -1, 0, bodies);
  return bodies;
}

void BM_SynchroniseBodies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BodyFactory::Instance().Register(BodyTypeEnum::MachiningBody, &CreatePlain, &DestroyPlain, &CopyPlain);
  host::TestModelBuilder builder;
  for (int i = 0; i < count; ++i)
    builder.Block("Body" + std::to_string(i), {0.2 * i, 0, 0}, {0.2 * i + 0.1, 0.1, 0.1});
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  app->SetDistinctProxies(true);
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  ConfigurationBodiesAddin addin(app);
  SetProcessAddin(&addin);
  BenchPart part(model);

  double first = 0, steady = 0, reversed = 0, direct = 0;
  long firstQueries = 0, steadyQueries = 0, reversedQueries = 0;
  size_t bodies = 0;
  for (auto _ : state) {
    ConfigurationData configuration(1, &part);
    HostBodyList hostBodies = FreshProxies(model);
    auto start = Clock::now();
    configuration.SynchroniseBodies(hostBodies);
    first += Seconds(start);
    firstQueries = configuration.SameObjectQueries();
    hostBodies = FreshProxies(model);
    start = Clock::now();
    configuration.SynchroniseBodies(hostBodies);
    steady += Seconds(start);
    steadyQueries = configuration.SameObjectQueries() - firstQueries;
    bodies = configuration.GetBodies().size();
    // The floor of the steady pass: the host calls it cannot do without, made directly in a loop: each
    // body's stored id resolved, the host body's kind read and one same-object query against the body the
    // host lists in its place.
    std::vector<mvuPersistentID> ids;
    for (BodyInterface* body : configuration.GetBodies()) ids.push_back(body->GetPersistentId());
    hostBodies = FreshProxies(model);
    start = Clock::now();
    long kept = 0;
    for (size_t i = 0; i < ids.size() && i < hostBodies.size(); ++i) {
      CComQIPtr<Morvhost::IBody> host(::GetObjectByPersistentID(ids[i], model));
      long same = 0;
      if (host && GetHostBodyKind(host) >= 0 && SUCCEEDED(app->IsSame(hostBodies[i], host, &same)) && same == 1)
        ++kept;
    }
    benchmark::DoNotOptimize(kept);
    direct += Seconds(start);
    // The host listing the same bodies in the opposite order: each body scans further.
    hostBodies = FreshProxies(model);
    std::reverse(hostBodies.begin(), hostBodies.end());
    const long before = configuration.SameObjectQueries();
    start = Clock::now();
    configuration.SynchroniseBodies(hostBodies);
    reversed += Seconds(start);
    reversedQueries = configuration.SameObjectQueries() - before;
  }
  SetProcessAddin(nullptr);
  const double rounds = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / rounds * 1e3;
  state.counters["steady_ms"] = steady / rounds * 1e3;
  state.counters["steady_us_per_body"] = steady / rounds / count * 1e6;
  state.counters["same_object_first"] = static_cast<double>(firstQueries);
  state.counters["same_object_steady"] = static_cast<double>(steadyQueries);
  state.counters["reversed_ms"] = reversed / rounds * 1e3;
  state.counters["same_object_reversed"] = static_cast<double>(reversedQueries);
  state.counters["bodies"] = static_cast<double>(bodies);
  state.counters["ratio_to_host_calls"] = direct > 0 ? steady / direct : 0;
  app->CloseAll();
}

BENCHMARK(BM_SynchroniseBodies)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
