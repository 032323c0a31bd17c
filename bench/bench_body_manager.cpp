// The cut-list walk (RefreshCutLists) and the costed-body choice (CollectCostedBodies) of a weldment of M
// structural members spread over L weldment cut lists, timed with the host calls the manager makes (ids
// resolved, same-object queries), against a plain loop that groups the same member names by list and
// takes the first of each (ratio_to_plain_loop), with the time of the bare host calls the walk cannot
// avoid beside it (every top-level feature's type, each folder's bodies and their persistent ids).
// Named by L, then M (BM_CutListWalk/L/M), so that the table reads the growth in M at each L.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "HostModelCalls.h"
#include "MorvaneBodyManager.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

void BM_CutListWalk(benchmark::State& state) {
  const int lists = static_cast<int>(state.range(0));
  const int members = static_cast<int>(state.range(1));
  host::TestModelBuilder builder;
  std::vector<std::vector<std::string>> listed(static_cast<size_t>(lists));
  std::vector<std::pair<std::string, int>> plainMembers;
  for (int i = 0; i < members; ++i) {
    const std::string name = "Member" + std::to_string(i);
    builder.Member(name, "weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp", {0.1 * i, 0, 0}, {0, 0, 1}, 1.0,
                   0.04, 0.04, 0.004);
    listed[static_cast<size_t>(i % lists)].push_back(name);
    plainMembers.emplace_back(name, i % lists);
  }
  for (int l = 0; l < lists; ++l) builder.CutList("Cut-List-Item" + std::to_string(l + 1), 3, listed[static_cast<size_t>(l)]);
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComPtr<Morvhost::IMorvApp> hostApp(app.p);

  double walk = 0, costed = 0, plain = 0, hostCalls = 0;
  long resolutions = 0, sameObject = 0;
  size_t bodies = 0, plainBodies = 0;
  const auto round = [&] {
    Weldment::MorvaneBodyManager manager;
    manager.Attach(hostApp, model);
    auto start = Clock::now();
    manager.RefreshCutLists(false);
    walk += Seconds(start);
    start = Clock::now();
    Weldment::MorvaneBodyManager::HostBodies result;
    manager.CollectCostedBodies(result);
    costed += Seconds(start);
    bodies = result.size();
    resolutions = manager.Resolutions();
    sameObject = manager.SameObjectQueries();

    start = Clock::now();
    CComPtr<Morvhost::IFeature> feature;
    model->FirstFeature(&feature);
    while (feature) {
      CComBSTR type;
      feature->GetTypeName2(&type);
      if (type.m_str && CString(type.m_str) == u"CutListFolder") {
        CComPtr<IDispatch> specific;
        feature->GetSpecificFeature2(&specific);
        CComQIPtr<Morvhost::IBodyFolder> folder(specific);
        CComVariant list;
        folder->GetBodies(&list);
        for (LONG i = 0; i < static_cast<LONG>(list.parray->rgsabound[0].cElements); ++i) {
          CComPtr<IDispatch> item;
          SafeArrayGetElement(list.parray, &i, &item);
          benchmark::DoNotOptimize(GetPersistentID(model, item));
        }
      }
      CComPtr<Morvhost::IFeature> next;
      feature->GetNextFeature(&next);
      feature = next;
    }
    hostCalls += Seconds(start);

    start = Clock::now();
    std::map<std::string, std::vector<const std::string*>> groups;
    for (const auto& [name, list] : plainMembers) groups["Cut-List-Item" + std::to_string(list + 1)].push_back(&name);
    std::vector<const std::string*> firsts;
    for (const auto& [name, group] : groups) firsts.push_back(group.front());
    benchmark::DoNotOptimize(firsts.data());
    plain += Seconds(start);
    plainBodies = firsts.size();
  };
  // The host builds its look-ups at the first walk: one untimed round pays that for the timed ones.
  round();
  walk = costed = plain = hostCalls = 0;
  for (auto _ : state) round();
  const double rounds = static_cast<double>(state.iterations());
  state.counters["walk_ms"] = walk / rounds * 1e3;
  state.counters["costed_ms"] = costed / rounds * 1e3;
  state.counters["us_per_member"] = (walk + costed) / rounds / members * 1e6;
  state.counters["ids_resolved"] = static_cast<double>(resolutions);
  state.counters["same_object_queries"] = static_cast<double>(sameObject);
  state.counters["costed_bodies"] = static_cast<double>(bodies);
  state.counters["plain_bodies"] = static_cast<double>(plainBodies);
  state.counters["host_calls_ms"] = hostCalls / rounds * 1e3;
  state.counters["times_plain_loop"] = plain > 0 ? (walk + costed) / plain : 0;
  state.counters["ratio_to_bare_host_calls"] = hostCalls > 0 ? (walk + costed) / hostCalls : 0;
  model = nullptr;
  document = nullptr;
  app->CloseAll();
}

// Three sizes at each number of cut lists for the growth lines, each run eleven times in random order among
// the others with rounds enough for some 25-75 ms; the table reads the median of the eleven. With one run of
// 8 rounds each, the sizes in turn, the small size's 15 ms caught a busy machine's slow spell whole or
// missed it: its ratio read 2.1x to 4.0x and the growth at 10 lists n^1.12 to n^1.19 between runs of one
// build. At 5,000 members the host's objects and descriptions no longer stay in the core's cache, on both
// sides alike: a round there took 11-26 ms from one run to the next of one build while the walk stayed
// 1.6-1.9x the host calls beside it, and five runs of each size still read n^0.95 to n^1.15. Each run walks
// once before its rounds, so that no round pays the host's first look-ups alone.
BENCHMARK(BM_CutListWalk)
    ->Args({10, mrvbench::Size(500)})
    ->Args({200, mrvbench::Size(500)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(16))
    ->Repetitions(mrvbench::Rounds(11));
BENCHMARK(BM_CutListWalk)
    ->Args({10, mrvbench::Size(1500)})
    ->Args({200, mrvbench::Size(1500)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(6))
    ->Repetitions(mrvbench::Rounds(11));
BENCHMARK(BM_CutListWalk)
    ->Args({10, mrvbench::Size(5000)})
    ->Args({200, mrvbench::Size(5000)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(11));

}  // namespace

// The runs in random order (see BM_CutListWalk's sizes); a command line's own choice comes after and wins.
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
