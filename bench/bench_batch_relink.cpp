// The template editor's batch relink against the bare template store, measured in the same run: 20
// languages with both default multibody templates and their neighbours. The relink walks the language
// folders, checks each triple and opens, sets and saves every multibody template; the baseline opens,
// sets and saves the same 40 files through the store directly (ratio_to_store): the editor's part is the
// walk, the file checks and the listing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "BenchRounds.h"
#include "shell/mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"
#include "NeutralBridge.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
constexpr int kLanguages = 20;

using mrv::bench::Seconds;

// A bridge that answers the languages and the template store, and nothing else.
class RelinkBridge : public NeutralBridge {
 public:
  std::list<CString> languages;
  std::shared_ptr<TemplateManagerInterface> store;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return store; }
  void GetLanguages(std::list<CString>& list) override { list = languages; }
};

const char* const kNames[] = {"MultiBodyTemplate_default(Metric).", "MultiBodyTemplate_default(EnglishStandard)."};

// Every multibody template of the tree, made once.
std::vector<std::string> MakeTree(TemplateManagerInterface& store, const std::string& root) {
  std::vector<std::string> multibody;
  for (int l = 0; l < kLanguages; ++l) {
    const std::string folder = root + "/lang/language" + std::to_string(l) + "/Costing templates/";
    std::filesystem::create_directories(folder);
    for (const char* name : kNames) {
      const std::string stem = folder + name;
      std::unique_ptr<TemplateInterface> made = store.CreateTemplate(2);
      auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
      if (!weldment || !weldment->SaveAs(CString::FromUtf8(stem + "mrvctc"), false, true)) return {};
      std::ofstream(stem + "mrvcts") << "s";
      std::ofstream(stem + "mrvctm") << "m";
      multibody.push_back(stem + "mrvctc");
    }
  }
  return multibody;
}

void RelinkThroughStore(TemplateManagerInterface& store, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const CString path = CString::FromUtf8(file);
    std::unique_ptr<TemplateInterface> opened = store.OpenTemplateIfExists(2, path);
    auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(opened.get());
    if (!weldment) continue;
    std::unique_ptr<Weldment::WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
    if (!info) continue;
    const std::string stem = file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 1 - 6);
    info->sheetmetal_template = CString::FromUtf8(stem + "mrvcts");
    info->machining_template = CString::FromUtf8(stem + "mrvctm");
    weldment->SetTemplateInfo(*info);
    weldment->SaveAs(path, false, true);
  }
}

void BM_BatchRelink20Languages(benchmark::State& state) {
  RelinkBridge bridge;
  bridge.store.reset(RatebookStore_Create(), RatebookStore_Destroy);
  for (int l = 0; l < kLanguages; ++l) bridge.languages.push_back(CString::FromUtf8("language" + std::to_string(l)));
  const std::string root = std::filesystem::temp_directory_path() / ("bench-relink-" + std::to_string(getpid()));
  const std::vector<std::string> files = MakeTree(*bridge.store, root);
  if (files.size() != 2u * kLanguages) {
    state.SkipWithError("the templates could not be made");
    return;
  }
  // The listing goes to stdout; the benchmark's own output stays readable without it.
  std::fflush(stdout);
  const int savedStdout = dup(STDOUT_FILENO);
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
  double total = 0;
  int64_t rounds = 0;
  int failures = 0;
  {
    Weldment::mteTemplateEditor editor(&bridge);
    for (auto _ : state) {
      const auto start = Clock::now();
      if (editor.Run(CString(), CString::FromUtf8(root)) != 1) ++failures;
      total += Seconds(start);
      ++rounds;
    }
  }
  double bare = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    RelinkThroughStore(*bridge.store, files);
    bare = std::min(bare, Seconds(start));
  }
  std::fflush(stdout);
  if (savedStdout >= 0) {
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
  }
  if (devNull >= 0) close(devNull);
  if (failures) state.SkipWithError("a relink failed");
  state.counters["store_ms"] = bare * 1e3;
  state.counters["ratio_to_store"] = rounds ? (total / static_cast<double>(rounds)) / bare : 0;
  std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BatchRelink20Languages)->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(1.0));

BENCHMARK_MAIN();
