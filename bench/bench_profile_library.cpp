// The structural profile library against its limit, measured in the same run: scanning 3 profile folders
// of 20 standards x 30 types x 10, 30 and 100 size files each (folder/standard/type/size.mrvlfp), next to a
// plain recursive listing of the same tree. Reports the ratio (scan time / listing time) and the scan's own
// time (scan_ms), which grows no faster than linearly in the files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <memory>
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

// The tree of `files` sizes a type, made once per run and removed at exit.
const std::vector<CString>& ProfileFolders(int files) {
  struct Tree {
    fs::path root;
    std::vector<CString> folders;
    explicit Tree(int files)
        : root(fs::temp_directory_path() /
               ("bench-profiles-" + std::to_string(::getpid()) + "-" + std::to_string(files))) {
      for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = root / ("folder" + std::to_string(f));
        for (int s = 0; s < kStandards; ++s)
          for (int t = 0; t < kTypes; ++t) {
            const fs::path type = folder / ("standard" + std::to_string(s)) / ("type" + std::to_string(t));
            fs::create_directories(type);
            for (int i = 0; i < files; ++i) std::ofstream(type / ("size " + std::to_string(i) + ".mrvlfp"));
          }
        folders.push_back(CString::FromUtf8(folder.string()));
      }
    }
    ~Tree() {
      std::error_code error;
      fs::remove_all(root, error);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
  };
  static std::map<int, std::unique_ptr<Tree>> trees;
  std::unique_ptr<Tree>& tree = trees[files];
  if (!tree) tree = std::make_unique<Tree>(files);
  return tree->folders;
}

void BM_ProfileLibraryScan(benchmark::State& state) {
  const std::vector<CString>& folders = ProfileFolders(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_ProfileLibraryScan)
    ->Apply(mrvbench::GrowthSizes<kFiles>)
    ->Iterations(mrvbench::Rounds(3))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
