// BM_SheetMetalBaselineRecord: a sheet-metal baseline holding 10,000 cut rows written into a memory
// stream and read back into a new baseline, against the same values written into and read out of a bare
// memory stream by the archive alone, into plain locals (ratio_to_memory_stream). The record is linear in
// its rows and the reader appends each row in place, so the ratio is the cost of keeping the rows.
// raw_copy_us beside it: the same bytes copied into and out of the stream in one call each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "SheetMetalBaseline.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "BenchRounds.h"
#include "com/Stream.h"

namespace {

using Weldment::SheetMetalBaseline;
using Weldment::SheetMetalCutRow;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void FillRows(SheetMetalBaseline& baseline, int rows) {
  for (int i = 0; i < rows; ++i) {
    CString name;
    name.Format(u"Cut path %d", i + 1);
    baseline.cutRows.push_back(SheetMetalCutRow{name, u"Laser", 100.0 + i, 0.5 + i, 0.25, 1, 2});
  }
  baseline.operationRates[2] = 2.0;
}

void BM_SheetMetalBaselineRecord(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  SheetMetalBaseline written;
  FillRows(written, rows);
  IStream* stream = nullptr;
  IStream* bare = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &bare))) {
    state.SkipWithError("no memory stream");
    return;
  }
  LARGE_INTEGER zero{};
  std::vector<BYTE> bytes, back;
  double best = 1e9, bestBare = 1e9, bestRaw = 1e9;
  size_t readRows = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    stream->SetSize(ULARGE_INTEGER{});
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamWriter writer(stream);
      writer << 17;
      written.Write(writer);
    }
    ULARGE_INTEGER size{};
    stream->Seek(zero, STREAM_SEEK_CUR, &size);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamReader reader(stream);
      reader.ReadVersion();
      SheetMetalBaseline read;
      read.Read(reader);
      readRows = read.cutRows.size();
    }
    best = std::min(best, ThreadSeconds() - start);

    state.PauseTiming();
    bytes.assign(static_cast<size_t>(size.QuadPart), 'x');
    back.assign(bytes.size(), 0);
    state.ResumeTiming();
    const double rawStart = ThreadSeconds();
    bare->SetSize(ULARGE_INTEGER{});
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    bare->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    bare->Read(back.data(), static_cast<ULONG>(back.size()), nullptr);
    benchmark::DoNotOptimize(back.data());
    bestRaw = std::min(bestRaw, ThreadSeconds() - rawStart);

    const double bareStart = ThreadSeconds();
    bare->SetSize(ULARGE_INTEGER{});
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamWriter writer(bare);
      writer << static_cast<int32_t>(written.cutRows.size());
      for (const SheetMetalCutRow& row : written.cutRows)
        writer << row.name << row.secondText << row.cutLength << row.count << row.cost << row.operationId << row.time;
    }
    bare->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamReader reader(bare);
      int32_t count = 0;
      reader >> count;
      SheetMetalCutRow row;
      double sum = 0.0;
      for (int32_t i = 0; i < count; ++i) {
        reader >> row.name >> row.secondText >> row.cutLength >> row.count >> row.cost >> row.operationId >> row.time;
        sum += row.cutLength;
      }
      benchmark::DoNotOptimize(sum);
    }
    bestBare = std::min(bestBare, ThreadSeconds() - bareStart);
  }
  stream->Release();
  bare->Release();
  if (readRows != static_cast<size_t>(rows)) {
    state.SkipWithError("the record read back other rows than were written");
    return;
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["memory_stream_us"] = bestBare * 1e6;
  state.counters["raw_copy_us"] = bestRaw * 1e6;
  state.counters["best_round_us"] = best * 1e6;
  state.counters["ratio_to_memory_stream"] = bestBare > 0 ? best / bestBare : 0;
}

}  // namespace

BENCHMARK(BM_SheetMetalBaselineRecord)->Arg(mrvbench::Size(10000))->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
