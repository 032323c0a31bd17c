// The engine root's two hot spots, each next to its baseline measured in the same run:
// - draining the deferred event queue: 10,000 posted events over 1,000 documents, posted and drained,
//   next to the same number of plain map insertions and lookups;
// - the registry reads of one part load (the options of the document and of each of its bodies, each
//   set a fresh construction from the registry), counted and timed, next to reading the same values in
//   one pass over the file-backed store (one key open and one value enumeration per key).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CostingOptions.h"
#include "ModelDocInterface.h"
#include "PostEventQueue.h"
#include "mvuRegistry.h"

#include "base/Registry.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kDocuments = 1000;
constexpr int kBodiesPerPart = 8;
// One options set reads "Unit System", 12 machining and 6 sheet-metal values and "Show Invalid Slot".
constexpr int kReadsPerSet = 20;

class CountingEvent : public Weldment::PostEvent {
 public:
  CountingEvent(int32_t kind, long* runs) : PostEvent(CString()), m_kind(kind), m_runs(runs) {}
  void Run() override { ++*m_runs; }
  int32_t GetKind() override { return m_kind; }

 private:
  int32_t m_kind;
  long* m_runs;
};

// A document sink without a host document: its update events are dropped unrun, its assembly work runs.
class EngineRootBenchSink : public ModelDocInterface {
 public:
  int32_t GetDocType() override { return 2; }
  Morvhost::IModelDocument* GetHostDoc() override { return nullptr; }
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
};

std::vector<EngineRootBenchSink>& Documents() {
  static std::vector<EngineRootBenchSink> documents(kDocuments);
  return documents;
}

ModelDocInterface* Sink(int i) { return &Documents()[i % kDocuments]; }

double MapSeconds() {
  const auto start = std::chrono::steady_clock::now();
  std::map<ModelDocInterface*, std::unique_ptr<long>> map;
  long found = 0;
  for (int i = 0; i < kEvents; ++i) map.try_emplace(Sink(i * 7), std::make_unique<long>(i));
  for (int i = 0; i < kEvents; ++i) found += map.count(Sink(i * 13)) != 0;
  benchmark::DoNotOptimize(found);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double QueueSeconds(long& runs) {
  const auto start = std::chrono::steady_clock::now();
  Weldment::PostEventQueue queue;
  // Kinds 0 (update map) and 1 to 8 (assembly map); kind 8 is dropped by the general drain.
  for (int i = 0; i < kEvents; ++i) queue.Post(Sink(i * 7), new CountingEvent(i % 9 == 2 ? 0 : i % 9, &runs));
  queue.RunPending();
  queue.RunPending();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MapInsertLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MapSeconds());
}

void BM_EventQueueDrain(benchmark::State& state) {
  double queueSeconds = 0, mapSeconds = 0;
  long runs = 0;
  for (auto _ : state) {
    queueSeconds += QueueSeconds(runs);
    state.PauseTiming();
    mapSeconds += MapSeconds();
    state.ResumeTiming();
  }
  state.counters["events_run_per_drain"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
  state.counters["ratio_to_map"] = queueSeconds / mapSeconds;
}

const CString& Root() {
  static const CString root = [] {
    CString r = u"Software\\Morvane\\Bench\\";
    Weldment::CostingOptions options;
    options.SetVolumeFeatureCalculationType(1);
    options.SetUseOffsetBasedFinishing(1);
    options.SetUseCustomBendCost(1);
    options.SetUseCustomHemCost(1);
    options.SetUseCustomLibraryFeatureCost(1);
    options.SaveToRegistry(-1, r);
    return r;
  }();
  return root;
}

// One pass over the three keys: open each once and enumerate its values.
int ReadInOnePass() {
  int values = 0;
  for (const char16_t* key : {u"Costing Options\\Unit System", u"Costing Options\\Machining Options",
                              u"Costing Options\\SheetMetal Options"}) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (Root() + key).GetString(), 0, KEY_READ, &handle) != ERROR_SUCCESS) continue;
    for (DWORD index = 0;; ++index) {
      char16_t name[256];
      DWORD nameLength = 256;
      BYTE data[512];
      DWORD dataSize = sizeof(data);
      DWORD type = 0;
      if (RegEnumValueW(handle, index, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
      ++values;
    }
    RegCloseKey(handle);
  }
  return values;
}

void BM_RegistryOnePass(benchmark::State& state) {
  Root();
  int values = 0;
  for (auto _ : state)
    for (int set = 0; set <= kBodiesPerPart; ++set) values = ReadInOnePass();
  state.counters["values_per_pass"] = values;
}

void BM_PartLoadOptionReads(benchmark::State& state) {
  Root();
  double loadSeconds = 0, passSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The document's set, then one per body.
    for (int set = 0; set <= kBodiesPerPart; ++set) benchmark::DoNotOptimize(Weldment::CostingOptions(Root()));
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    const auto passStart = std::chrono::steady_clock::now();
    for (int set = 0; set <= kBodiesPerPart; ++set) benchmark::DoNotOptimize(ReadInOnePass());
    passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - passStart).count();
    state.ResumeTiming();
  }
  state.counters["registry_reads_per_load"] = (kBodiesPerPart + 1) * kReadsPerSet;
  state.counters["ratio_to_one_pass"] = loadSeconds / passSeconds;
}

}  // namespace

BENCHMARK(BM_MapInsertLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventQueueDrain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryOnePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartLoadOptionReads)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // A private registry, so that the benchmark never touches the user's settings.
  std::string folder = (std::filesystem::temp_directory_path() / "bench-engine-registry-XXXXXX").string();
  if (mkdtemp(folder.data())) setenv("MRV_REGISTRY_DIR", folder.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
