// The add-in's scan of 2,000 open documents already followed (the common case: the host raises the scan
// on every document opened or activated), next to the limit of the same work, looking each document up
// in a plain ordered map, measured in the same run; reports the ratio of the times.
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
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  std::vector<Morvhost::IModelDocument*> keys;
  for (int i = 0; i < kDocuments; ++i) {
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
  if (addin->GetPartDocs().size() != static_cast<size_t>(kDocuments))
    state.SkipWithError("the scan did not follow every document");
  state.counters["documents_per_s"] = kDocuments * static_cast<double>(state.iterations()) / scanSeconds;
  state.counters["ratio_to_map"] = scanSeconds / mapSeconds;
  VARIANT_BOOL done = VARIANT_FALSE;
  addin->DisconnectFromHost(&done);
  addin->Release();
  app->CloseAll();
}

}  // namespace

BENCHMARK(BM_ScanOpenDocuments)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
