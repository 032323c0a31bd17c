// The feature walk over one body of a model with N features (every one a chamfer on the body), the
// first walk (all new) and the second (all known), timed and with the host's same-object queries
// counted, against a loop that checks the same type names in a plain vector (ratio_to_vector), with the
// time of the bare host calls per feature beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "HostModelCalls.h"
#include "MorvaneFeatureManager.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

void BM_FeatureWalk(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 1});
  for (int i = 0; i < count; ++i) builder.Feature("Chamfer" + std::to_string(i), "Chamfer").FeatureFaces({1 + i % 6});
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComPtr<Morvhost::IMorvApp> hostApp(app.p);
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> body;
  ULONG fetched = 0;
  bodies->Next(1, &body, &fetched);

  const std::vector<std::string> plainTypes(static_cast<size_t>(count), "Chamfer");
  const std::set<std::string> plainVisitSet{"Chamfer", "Fillet", "Hem"};

  double first = 0, second = 0, plain = 0, hostCalls = 0;
  long firstQueries = 0, secondQueries = 0;
  size_t members = 0, plainFound = 0;
  for (auto _ : state) {
    Weldment::MorvaneFeatureManager manager(false);
    manager.Attach(hostApp, model);
    manager.VisitSet() = {u"Chamfer", u"Fillet", u"Hem"};
    manager.SetCurrentEntry(&manager.GetFeatureEntry(body, 1));
    auto start = Clock::now();
    manager.CollectFeatures(body);
    first += Seconds(start);
    members = manager.CurrentEntry()->Members.size();
    firstQueries = manager.SameObjectQueries();
    start = Clock::now();
    manager.CollectFeatures(body);
    second += Seconds(start);
    secondQueries = manager.SameObjectQueries() - firstQueries;

    // The host's own share: one pass of the three calls the walk makes per feature at the least.
    start = Clock::now();
    CComVariant list;
    body->GetFeatures(&list);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(list.parray, &i, &item);
      CComQIPtr<Morvhost::IFeature> feature(item);
      CComBSTR type;
      feature->GetTypeName2(&type);
      benchmark::DoNotOptimize(GetObjectByPersistentID(GetPersistentID(model, feature), model));
    }
    hostCalls += Seconds(start);

    start = Clock::now();
    plainFound = 0;
    for (const auto& type : plainTypes) plainFound += plainVisitSet.count(type);
    benchmark::DoNotOptimize(plainFound);
    plain += Seconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["first_walk_ms"] = first / rounds * 1e3;
  state.counters["second_walk_ms"] = second / rounds * 1e3;
  state.counters["first_us_per_feature"] = first / rounds / count * 1e6;
  state.counters["second_us_per_feature"] = second / rounds / count * 1e6;
  state.counters["same_object_first"] = static_cast<double>(firstQueries);
  state.counters["same_object_second"] = static_cast<double>(secondQueries);
  state.counters["host_calls_us_per_feature"] = hostCalls / rounds / count * 1e6;
  state.counters["members"] = static_cast<double>(members);
  state.counters["times_plain_vector"] = plain > 0 ? (first + second) / plain : 0;
  // Each walk against one pass of the host calls it cannot do without: the walk's own floor.
  state.counters["ratio_to_bare_host_calls"] = hostCalls > 0 ? (first + second) / (2 * hostCalls) : 0;
  body = nullptr;
  app->CloseAll();
}

// Five runs of each size in random order, the median read: run in turn, one run a size read n^0.94 to
// n^1.14 between tables.
BENCHMARK(BM_FeatureWalk)
    ->Arg(100)
    ->Arg(mrvbench::Size(1000))
    ->Arg(mrvbench::Size(10000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
