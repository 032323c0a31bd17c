// The cost-property export on an assembly document the engine never opened: the stored stream is opened,
// its summary read and the text of the last configuration answered. The baseline opens the same stream
// and only reads its bytes. Both are timed on this thread's processor clock, round by round, and the best
// rounds are compared so that a round the shared machine interrupted counts against neither side.
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "AssemblyConfigurationManager.h"
#include "CostPropertyExports.h"
#include "mvuStreamWriter.h"
#include "../engine/tests/AssemblyTestSupport.h"

#include "com/Stream.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "BenchRounds.h"

namespace {

using StoredBytes = std::vector<uint8_t>;

// Time this thread spends waiting or preempted isn't counted, nor is work done on other threads.
// Only the difference of two readings means anything.
double StoredThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Ids run from 1, so the last configuration's id equals the count. Each one's total is 100 plus
// its id, which lets the benchmark tell from the text alone whether the right configuration was
// read.
StoredBytes StoredAssemblyBytes(int configurations) {
  Weldment::AssemblyConfigurationManager manager(nullptr);
  for (int32_t id = 1; id <= configurations; ++id) {
    CString name;
    name.Format(u"Config %d", id);
    auto configuration = std::make_unique<assemblytest::FakeAssemblyConfiguration>(id, name);
    configuration->totalCost = 100.0 + id;
    configuration->materialCost = 25.0;
    configuration->manufacturingCost = 50.0;
    configuration->templatePath = u"/templates/assembly.mrvctc";
    configuration->costTimeStamp = u"01-02-2026 03:04:05";
    // Ownership passes to the manager here, so the pointer is empty afterwards and every field has
    // to be set before this line.
    manager.Adopt(std::move(configuration));
  }
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    // The writer lives in a scope of its own and is flushed at its end, so the bytes are taken
    // from the stream only once writing is over.
    mvuStreamWriter writer(memory);
    writer << 15;
    manager.Write(writer);
    writer.Flush();
  }
  StoredBytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// Returns the number of bytes read, or 0 if the stream doesn't open. The caller's buffer is reused
// and overwritten by each chunk, so the baseline pays for no allocation or parsing. The release by
// name is made on both paths.
size_t ReadStreamBytes(Morvhost::IModelDocument* model, std::vector<char>& buffer) {
  CComBSTR name(u"WELDMENT_STORAGE");
  CComPtr<IUnknown> object;
  size_t total = 0;
  if (SUCCEEDED(model->OpenStorageStream(name, VARIANT_FALSE, &object)) && object) {
    CComQIPtr<IStream> stream(object);
    ULONG read = 0;
    // A short read may still return a success code, so it is the count of 0 that marks the end.
    while (stream && SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read)) && read > 0)
      total += read;
  }
  model->ReleaseStorageStream(name);
  return total;
}

void BM_StoredCostProperty(benchmark::State& state) {
  const int configurations = static_cast<int>(state.range(0));
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  Morvhost::ModelDescription description;
  description.type = Morvhost::mrvDocASSEMBLY;
  description.path = u"/virtual/stored.mrvasm";
  description.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  description.configurations.push_back(configuration);
  // The key has to be the name that ReadStreamBytes opens, or the baseline would read nothing.
  description.streams["WELDMENT_STORAGE"] = StoredAssemblyBytes(configurations);
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(description);
  auto* model = static_cast<Morvhost::IModelDocument*>(document.p);

  char16_t text[64] = {};
  std::vector<char> buffer(4096);
  // The large start value means the first round always replaces it.
  double best = 1e9, bestRead = 1e9;
  for (auto _ : state) {
    double start = StoredThreadSeconds();
    // The count doubles as the id of the last configuration. The text is checked after the loop,
    // outside the timing.
    benchmark::DoNotOptimize(GetCostCustomPropValue(model, configurations, 0, text, 64, nullptr));
    best = std::min(best, StoredThreadSeconds() - start);
    // The baseline runs with the framework's timer paused, so the printed time and the minimum
    // running time cover the query alone.
    state.PauseTiming();
    start = StoredThreadSeconds();
    benchmark::DoNotOptimize(ReadStreamBytes(model, buffer));
    bestRead = std::min(bestRead, StoredThreadSeconds() - start);
    state.ResumeTiming();
  }
  CString expected;
  // For 50 configurations the text must be 150.00, for one 101.00. Only the last round's text is
  // compared.
  expected.Format(u"%.2f", 100.0 + configurations);
  if (CString(text) != expected) state.SkipWithError("wrong value read");
  state.counters["bytes"] = static_cast<double>(description.streams["WELDMENT_STORAGE"].size());
  state.counters["best_query_us"] = best * 1e6;
  state.counters["best_read_us"] = bestRead * 1e6;
  state.counters["ratio_to_read"] = bestRead > 0 ? best / bestRead : 0;
  // The model pointer is a plain one borrowed from this document, so it must not be used from here
  // on.
  document = nullptr;
  app->CloseAll();
}

}  // namespace

BENCHMARK(BM_StoredCostProperty)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
