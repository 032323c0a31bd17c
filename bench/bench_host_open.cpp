// `morvane run` on an assembly of 100, 300 or 1,000 components (all of one part) with the test add-in
// registered, picking its command, next to opening the same assembly in a bare host application and
// showing it once in the host's main window (its component tree listed, its model view painted), measured
// in the same run; reports the ratio of the times (what loading the add-in, its menus, the notifications
// and the command add to opening and showing the assembly). Opening it alone, without the window, is
// printed beside (times_open_alone) and is no floor: a run shows its document, and painting a model view
// of 100 components alone takes about ten openings of it. The add-in's library stays loaded after the
// first run, as COM keeps in-process servers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "AddinTestSupport.h"
#include "Run.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostMainWindow.h"
#include "host/TestModelBuilder.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "BenchRounds.h"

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

// Opens the assembly in a bare host application; `show`: and shows it in the host's main window until
// the window has painted, as a run shows its document.
void OpenAlone(const std::string& path, bool show) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::IModelDocument> doc;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8(path).GetString()), 0, 1, CComBSTR(u""), &errors, &warnings, &doc);
  if (!doc) std::fprintf(stderr, "bench_host_open: %s\n", app->LastOpenError().c_str());
  benchmark::DoNotOptimize(doc.p);
  if (show && doc) {
    Morvhost::HostMainWindow window(app, static_cast<Morvhost::HostDocument*>(doc.p));
    ShowWindow(window.Frame(), SW_SHOWNOACTIVATE);
    mrv::ui::TestInput::Pump();
  }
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
  double runSeconds = 0, shownSeconds = 0, aloneSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(RunCommand(path));
    auto middle = Clock::now();
    state.PauseTiming();
    OpenAlone(path, true);
    auto shown = Clock::now();
    OpenAlone(path, false);
    aloneSeconds += std::chrono::duration<double>(Clock::now() - shown).count();
    shownSeconds += std::chrono::duration<double>(shown - middle).count();
    state.ResumeTiming();
    runSeconds += std::chrono::duration<double>(middle - start).count();
  }
  state.counters["components"] = static_cast<double>(state.range(0));
  state.counters["ratio_to_open_and_show"] = shownSeconds > 0 ? runSeconds / shownSeconds : 0;
  state.counters["times_open_alone"] = aloneSeconds > 0 ? runSeconds / aloneSeconds : 0;
}
BENCHMARK(BM_MorvaneOpenAssemblyAndRunCommand)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
