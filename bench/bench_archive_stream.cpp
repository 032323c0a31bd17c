// Writes 1,000,000 mixed primitives (ints, doubles, short strings) through the archive writer into a
// memory stream and reads them back, reporting the time as a ratio to memcpy of the same bytes there
// and back, measured in the same run (best round against the best copy). Once value by value through the
// writer and reader, once through runs (the form a loop over many values takes).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "BenchRounds.h"

namespace {

constexpr int kValues = 1000000;

// Both sides are timed by the processor time of this thread: on a shared machine a round that waits for a
// processor would otherwise count the wait.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const std::vector<CString>& Names() {
  static const std::vector<CString> names = {u"Cut", u"Bend 12", u"Hole 3", u"Weld bead", u"Plate"};
  return names;
}

// The values go in the order int, double, string, int, ..., written and read as records of those three
// fields in turn, as a caller writes the fields of its objects. The names are taken in turn and the
// checksum is kept in integers, so that the loops cost next to nothing beside the archive calls: no
// division or branch on the kind of value per value (the memcpy limit has no per-value work at all), and
// no floating-point sum kept in memory across the calls.
constexpr int kRecords = kValues / 3;
static_assert(kValues % 3 == 1, "the values end with one int after the last whole record");

// The names' first and count are locals: the vector's own members would be loaded again after every
// value, since the archive's byte stores may change any memory as far as the compiler knows.
template <class Writer>
void WriteAll(Writer& writer) {
  const CString* const names = Names().data();
  const size_t count = Names().size();
  size_t name = 0;
  int i = 0;
  for (int record = 0; record < kRecords; ++record, i += 3) {
    writer << i << (i + 1) * 0.5 << names[name];
    if (++name == count) name = 0;
  }
  writer << i;
}

// Answers a checksum of every value read (doubles by their bits), so that nothing can be optimised away.
template <class Reader>
uint64_t ReadAll(Reader& reader) {
  uint64_t sum = 0;
  int n = 0;
  double d = 0;
  CString text;
  for (int record = 0; record < kRecords; ++record) {
    reader >> n >> d >> text;
    sum += static_cast<uint32_t>(n) + std::bit_cast<uint64_t>(d) + static_cast<uint64_t>(text.GetLength());
  }
  reader >> n;
  return sum + static_cast<uint32_t>(n);
}

// Copying `size` bytes into a buffer and back out again: the limit, timed after each round of the archive
// so that both meet the same load of the shared machine.
class Memcpy {
 public:
  double Seconds(size_t size) {
    if (m_source.size() != size) {
      m_source.assign(size, 'x');
      m_middle.assign(size, 0);
      m_target.assign(size, 0);
    }
    const double start = ThreadSeconds();
    std::memcpy(m_middle.data(), m_source.data(), size);
    benchmark::ClobberMemory();
    std::memcpy(m_target.data(), m_middle.data(), size);
    benchmark::ClobberMemory();
    const double seconds = ThreadSeconds() - start;
    benchmark::DoNotOptimize(m_target.data());
    return seconds;
  }

 private:
  std::vector<char> m_source, m_middle, m_target;
};

// The values through the writer and reader themselves, or through a run of each (a local of the loop's
// function, as a caller holds it).
template <bool kRun>
void WriteThrough(mvuStreamWriter& writer) {
  if constexpr (kRun) {
    mvuStreamWriter::Run run(writer);
    WriteAll(run);
  } else {
    WriteAll(writer);
  }
}

template <bool kRun>
uint64_t ReadThrough(mvuStreamReader& reader) {
  if constexpr (kRun) {
    mvuStreamReader::Run run(reader);
    return ReadAll(run);
  } else {
    return ReadAll(reader);
  }
}

template <bool kRun>
void ArchiveStreamWriteRead(benchmark::State& state) {
  double total = 0, best = 1e9, totalCopy = 0, bestCopy = 1e9;
  Memcpy copy;
  size_t bytes = 0;
  int64_t rounds = 0;
  // One stream for all rounds, emptied before each, so that the rounds measure the archive code and
  // not the first-touch page faults of a fresh 9 MB buffer.
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
    state.SkipWithError("no memory stream");
    return;
  }
  LARGE_INTEGER zero{};
  for (auto _ : state) {
    const double start = ThreadSeconds();
    stream->SetSize(ULARGE_INTEGER{});
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamWriter writer(stream);
      WriteThrough<kRun>(writer);
    }
    ULARGE_INTEGER size{};
    stream->Seek(zero, STREAM_SEEK_CUR, &size);
    bytes = static_cast<size_t>(size.QuadPart);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamReader reader(stream);
      benchmark::DoNotOptimize(ReadThrough<kRun>(reader));
    }
    const double round = ThreadSeconds() - start;
    total += round;
    best = std::min(best, round);
    state.PauseTiming();
    const double limit = copy.Seconds(bytes);
    state.ResumeTiming();
    totalCopy += limit;
    bestCopy = std::min(bestCopy, limit);
    ++rounds;
  }
  stream->Release();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["memcpy_us"] = bestCopy * 1e6;
  state.counters["best_round_us"] = best * 1e6;
  // Best round against the best memcpy run, so that a round another process interrupted (the machine
  // is shared) does not count against either side; the mean round against the mean copy too.
  state.counters["ratio_to_memcpy"] = rounds ? best / bestCopy : 0;
  state.counters["mean_ratio_to_memcpy"] = rounds && totalCopy > 0 ? total / totalCopy : 0;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * 2 * rounds);
}

void BM_ArchiveStreamWriteRead(benchmark::State& state) { ArchiveStreamWriteRead<false>(state); }
void BM_ArchiveStreamRunWriteRead(benchmark::State& state) { ArchiveStreamWriteRead<true>(state); }

}  // namespace

BENCHMARK(BM_ArchiveStreamWriteRead)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_ArchiveStreamRunWriteRead)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
