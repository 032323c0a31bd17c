// The component walk of an assembly of N part components (ten part documents used in turn) through the
// stand-in host, timed per walk, against the same records (short name, selection name, path, key) built
// from a plain in-memory tree of the same shape (ratio_to_plain_tree), and against the bare host calls of
// one walk over the same components (ratio_to_bare_host_calls). Beside it: the host calls the walk
// makes per component and the time of those bare host calls per component.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "AssemblyDoc.h"
#include "BenchAssemblyHost.h"
#include "BenchPartHost.h"
#include "WeldmentPrj.h"
#include "../engine/tests/FakeBridge.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// Per part component: model document, name, child count, type, suppression, referenced configuration in the
// parts pass; model document and type again in the sub-assemblies pass.
constexpr int kHostCallsPerPartComponent = 8;

struct PlainComponent {
  CString name;
  CString configuration;
  short state = 2;
  int type = 1;
};

struct PlainRecord {
  CString name, selectionName, path, configuration, key;
};

CString PlainShortName(const CString& name) {
  const int slash = name.ReverseFind(u'/');
  return slash < 0 ? name : name.Mid(slash + 1);
}

void BM_AssemblyComponentWalk(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench_assembly_walk");
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  std::vector<CComPtr<Morvhost::HostDocument>> parts;
  for (int i = 0; i < 10; ++i) {
    parts.push_back(app->AddDocument(
        benchparthost::BenchDocument(1, CString::FromUtf8("/virtual/bench-part-" + std::to_string(i) + ".mrvprt"))));
  }
  Morvhost::ModelDescription top = benchparthost::BenchDocument(2, u"/virtual/bench-top.mrvasm");
  std::vector<PlainComponent> plain;
  for (int i = 0; i < count; ++i) {
    Morvhost::ModelComponent c;
    c.name = CString::FromUtf8("part-" + std::to_string(i % 10) + "-" + std::to_string(i + 1));
    c.path = CString::FromUtf8("/virtual/bench-part-" + std::to_string(i % 10) + ".mrvprt");
    c.configuration = u"Default";
    top.configurations.back().components.push_back(c);
    plain.push_back({c.name, c.configuration});
  }
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(top);
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  benchparthost::BenchAssemblySink sink(model);
  benchparthost::BenchAddin addin(app, model, &sink);
  FakeBridge bridge;
  auto project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);

  double walk = 0, plainWalk = 0, bare = 0;
  size_t records = 0, plainRecords = 0;
  {
    Weldment::AssemblyDoc assembly(&sink, CComPtr<Morvhost::IComponent>());
    // One walk before the clock: the first asks the host for components it has not handed out yet, which it
    // makes then; a later walk gets the objects the last one's records kept, as a user's next walk does.
    assembly.ScanComponents();
    for (auto _ : state) {
      auto start = Clock::now();
      assembly.ScanComponents();
      walk += Seconds(start);
      records = assembly.GetPartRecords().size();

      start = Clock::now();
      std::vector<PlainRecord> built;
      for (const PlainComponent& c : plain) {
        if (c.type != 1 || c.state == 0) continue;
        const CString shortName = PlainShortName(c.name);
        built.push_back({c.name, shortName + u"@", CString(), c.configuration,
                         Weldment::AssemblyDoc::MakeComponentKey(c.name, c.configuration, true)});
      }
      plainRecords = built.size();
      benchmark::DoNotOptimize(built.data());
      plainWalk += Seconds(start);

      // The host's own share: the bare calls of one walk over the same components.
      start = Clock::now();
      CComPtr<Morvhost::IConfiguration> configuration;
      model->GetActiveConfiguration(&configuration);
      CComPtr<Morvhost::IComponent> root;
      configuration->GetRootComponent(&root);
      CComVariant children;
      root->GetChildren(&children);
      for (LONG i = 0; i < count; ++i) {
        CComPtr<IDispatch> item;
        SafeArrayGetElement(children.parray, &i, &item);
        CComQIPtr<Morvhost::IComponent> component(item);
        CComPtr<Morvhost::IModelDocument> doc;
        CComBSTR name, referenced;
        long childCount = 0, type = 0;
        short suppression = 0;
        component->GetModelDoc(&doc);
        component->GetName(&name);
        component->GetChildrenCount(&childCount);
        if (doc) doc->GetType(&type);
        component->GetSuppression(&suppression);
        component->GetReferencedConfiguration(&referenced);
        benchmark::DoNotOptimize(type + childCount + suppression);
      }
      bare += Seconds(start);
    }
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["walk_ms"] = walk / rounds * 1e3;
  state.counters["walk_us_per_component"] = walk / rounds / count * 1e6;
  state.counters["plain_tree_us_per_component"] = plainWalk / rounds / count * 1e6;
  state.counters["host_calls_per_component"] = kHostCallsPerPartComponent;
  state.counters["bare_host_calls_us_per_component"] = bare / rounds / count * 1e6;
  state.counters["records"] = static_cast<double>(records);
  state.counters["plain_records"] = static_cast<double>(plainRecords);
  state.counters["ratio_to_plain_tree"] = plainWalk > 0 ? walk / plainWalk : 0;
  state.counters["ratio_to_bare_host_calls"] = bare > 0 ? walk / bare : 0;
  project.reset();
  app->CloseAll();
}

// Three sizes over the growth line's 10x and five rounds each, as the other growth lines: two rounds of two
// sizes let one neighbour's burst set the exponent. The growth is read from the median of eleven runs of
// each size in random order among the program's other runs: one run of each, the sizes in turn, 12 ms of
// walks at 1,000 components, caught a busy machine's slow spell whole or missed it, and the growth of the
// same build swung from n^0.93 to n^1.18 while the time per component stayed within 2.1-2.3 us on a quiet
// core. Five runs of each were too few: a spell that doubled the time per component for half a second
// took three of one size's five and two of another's, and the growth read n^0.80 and n^1.16.
BENCHMARK(BM_AssemblyComponentWalk)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(11));

}  // namespace

// The runs in random order (see BM_AssemblyComponentWalk's sizes).
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
