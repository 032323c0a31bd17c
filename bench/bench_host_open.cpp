// `morvane run` on an assembly of 100 or 1,000 components (all of one part) with the test add-in
// registered, picking its command, next to opening the same assembly alone in a bare host application,
// measured in the same run; reports the ratio of the times (what loading the add-in, its menus, the
// notifications and the command add to the opening). The add-in's library stays loaded after the first
// run, as COM keeps in-process servers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "AddinTestSupport.h"
#include "Run.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"

namespace {

namespace fs = std::filesystem;

// A private folder with the part, the assemblies and the registry store; the add-in registered once.
struct PrivateFolder {
  fs::path path;
  ~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& Folder() {
  static const PrivateFolder folder{[] {
    fs::path f = fs::temp_directory_path() / ("bench_host_open_" + std::to_string(::getpid()));
    fs::create_directories(f);
    setenv("MRV_REGISTRY_DIR", (f / "registry").c_str(), 1);
    hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
    host::TestModelBuilder b;
    b.Block("Plate", {0, 0, 0}, {0.2, 0.1, 0.01});
    std::string error;
    if (!Morvhost::DocumentFile::Write(b.Part(), CString::FromUtf8((f / "plate.mrvprt").string()), error))
      std::fprintf(stderr, "bench_host_open: %s\n", error.c_str());
    return f;
  }()};
  return folder.path;
}

std::string Assembly(int components) {
  const fs::path path = Folder() / ("assembly-" + std::to_string(components) + ".mrvasm");
  if (fs::exists(path)) return path.string();
  Morvhost::ModelDescription d;
  d.type = Morvhost::mrvDocASSEMBLY;
  Morvhost::ModelConfiguration c;
  c.name = u"Default";
  c.id = 1;
  for (int i = 0; i < components; ++i) {
    Morvhost::ModelComponent m;
    m.name = CString::FromUtf8("plate-" + std::to_string(i + 1));
    m.path = CString::FromUtf8((Folder() / "plate.mrvprt").string());
    m.transform[9] = 0.25 * i;
    c.components.push_back(m);
  }
  d.activeConfiguration = c.name;
  d.configurations.push_back(std::move(c));
  std::string error;
  if (!Morvhost::DocumentFile::Write(d, CString::FromUtf8(path.string()), error))
    std::fprintf(stderr, "bench_host_open: %s\n", error.c_str());
  return path.string();
}

void OpenAlone(const std::string& path) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::IModelDocument> doc;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8(path).GetString()), 0, 1, CComBSTR(u""), &errors, &warnings, &doc);
  if (!doc) std::fprintf(stderr, "bench_host_open: %s\n", app->LastOpenError().c_str());
  benchmark::DoNotOptimize(doc.p);
  doc = nullptr;
  app->CloseAll();
}

int RunCommand(const std::string& path) {
  morvane::RunOptions options;
  options.documents = {path};
  options.command = "&Run test";
  std::ostringstream out, err;
  const int status = morvane::Run(options, out, err);
  if (status != 0) std::fprintf(stderr, "bench_host_open: exit %d: %s\n", status, err.str().c_str());
  return status;
}

void BM_MorvaneOpenAssemblyAndRunCommand(benchmark::State& state) {
  const std::string path = Assembly(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double runSeconds = 0, aloneSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(RunCommand(path));
    auto middle = Clock::now();
    state.PauseTiming();
    OpenAlone(path);
    aloneSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
    state.ResumeTiming();
    runSeconds += std::chrono::duration<double>(middle - start).count();
  }
  state.counters["components"] = static_cast<double>(state.range(0));
  state.counters["ratio_to_open_alone"] = aloneSeconds > 0 ? runSeconds / aloneSeconds : 0;
}
BENCHMARK(BM_MorvaneOpenAssemblyAndRunCommand)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
