// The add-in's scan of 600, 1,800 and 6,000 open documents already followed (the common case: the host raises
// the scan on every document opened or activated), next to the limit of the same work, looking each document
// up in a plain ordered map, measured in the same run; reports the ratio of the times, and the scan's own
// time for its growth in the documents.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

#include "MvcAddin.h"

#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "BenchRounds.h"

namespace {

constexpr int kDocuments = 2000;

void BM_ScanOpenDocuments(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  std::vector<Morvhost::IModelDocument*> keys;
  for (int i = 0; i < documents; ++i) {
    Morvhost::ModelDescription description;
    description.type = i % 2 ? 1 : 2;
    description.path = CString::FromUtf8("/tmp/bench-" + std::to_string(i) + (i % 2 ? ".mrvprt" : ".mrvasm"));
    description.activeConfiguration = u"Default";
    Morvhost::ModelConfiguration configuration;
    configuration.name = u"Default";
    configuration.id = 1;
    description.configurations.push_back(configuration);
    CComPtr<Morvhost::HostDocument> document = app->AddDocument(description);
    keys.push_back(static_cast<Morvhost::IModelDocument*>(document.p));
  }
  CComObject<MvcAddin>* addin = nullptr;
  if (FAILED(CComObject<MvcAddin>::CreateInstance(&addin))) {
    state.SkipWithError("no add-in");
    return;
  }
  addin->AddRef();
  VARIANT_BOOL connected = VARIANT_FALSE;
  addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 1, &connected);
  addin->ScanOpenDocuments();
  std::map<Morvhost::IModelDocument*, int> plain;
  for (Morvhost::IModelDocument* key : keys) plain.emplace(key, 1);

  double scanSeconds = 0.0, mapSeconds = 0.0;
  long found = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    addin->ScanOpenDocuments();
    scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (Morvhost::IModelDocument* key : keys) found += plain.find(key)->second;
    mapSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(found);
  }
  if (addin->GetPartDocs().size() != static_cast<size_t>(documents))
    state.SkipWithError("the scan did not follow every document");
  state.counters["documents_per_s"] = documents * static_cast<double>(state.iterations()) / scanSeconds;
  state.counters["scan_us"] = 1e6 * scanSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_map"] = scanSeconds / mapSeconds;
  VARIANT_BOOL done = VARIANT_FALSE;
  addin->DisconnectFromHost(&done);
  addin->Release();
  app->CloseAll();
}

}  // namespace

// From 600 documents: at 200 the map of the limit stays in the core's first cache and its ratio read 4.9. The
// scan's time a document is the same at 600 and at 6,000: the host keeps its documents side by side with
// what a walk reads of each in its first three cache lines, and asks for them a few documents ahead (the
// scan counts a reference on each, a locked instruction, before the next one's loads may start).
BENCHMARK(BM_ScanOpenDocuments)
    ->Apply(mrvbench::GrowthSizes<kDocuments * 3>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
