// The structural profile library against its limit, measured in the same run: scanning 3 profile folders
// of 20 standards x 30 types x 100 size files each (folder/standard/type/size.mrvlfp), next to a plain
// recursive listing of the same tree. Reports the ratio (scan time / listing time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <unistd.h>

#include "BenchRounds.h"
#include "ProfileLibrary.h"
#include "BenchClock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kFolders = 3;
constexpr int kStandards = 20;
constexpr int kTypes = 30;
constexpr int kFiles = 100;

// The tree, made once per run and removed at exit.
const std::vector<CString>& ProfileFolders() {
  static struct Tree {
    fs::path root = fs::temp_directory_path() / ("bench-profiles-" + std::to_string(::getpid()));
    std::vector<CString> folders;
    Tree() {
      for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = root / ("folder" + std::to_string(f));
        for (int s = 0; s < kStandards; ++s)
          for (int t = 0; t < kTypes; ++t) {
            const fs::path type = folder / ("standard" + std::to_string(s)) / ("type" + std::to_string(t));
            fs::create_directories(type);
            for (int i = 0; i < kFiles; ++i) std::ofstream(type / ("size " + std::to_string(i) + ".mrvlfp"));
          }
        folders.push_back(CString::FromUtf8(folder.string()));
      }
    }
    ~Tree() {
      std::error_code error;
      fs::remove_all(root, error);
    }
  } tree;
  return tree.folders;
}

void BM_ProfileLibraryScan(benchmark::State& state) {
  const std::vector<CString>& folders = ProfileFolders();
  double scanSeconds = 0.0, listSeconds = 0.0;
  size_t sizes = 0, entries = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Weldment::ProfileLibrary library;
    library.SetExtension(u"mrvlfp");
    library.ScanFolders(folders, [](CString&) {});
    scanSeconds += Seconds(start);
    std::list<CString> found;
    library.GetSizes(u"standard0", u"type0", found);
    sizes = found.size();

    start = Clock::now();
    entries = 0;
    for (const CString& folder : folders)
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.ToUtf8())) {
        benchmark::DoNotOptimize(entry.path().filename().native().size());
        ++entries;
      }
    listSeconds += Seconds(start);
  }
  state.counters["sizes_of_one_type"] = static_cast<double>(sizes);
  state.counters["entries_listed"] = static_cast<double>(entries);
  state.counters["scan_ms"] = 1000 * scanSeconds / static_cast<double>(state.iterations());
  state.counters["listing_ms"] = 1000 * listSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_listing"] = scanSeconds / listSeconds;
}
BENCHMARK(BM_ProfileLibraryScan)->Iterations(mrvbench::Rounds(3))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
