// A machined body's template switch on a stand-in block with 10, 30 and 100 recognised pockets: SetTemplate
// between an inch and a millimetre template (open, margin and options conversion, costing data cleared,
// material resolved by name) and the feature rebuild that follows, against opening the same template file
// alone through the store. Counters per round: switch_ms, open_ms, the features after the rebuild, and
// ratio_to_open (switch time over open time, both measured in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BenchMachiningTemplate.h"
#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "WeldmentPrj.h"
#include "mvmMaterialFullInfo.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

// A monotonic clock, so a change of the system time during a round cannot distort a measured
// difference.
typedef std::chrono::steady_clock SwitchClock;
double SwitchSeconds(SwitchClock::time_point start) {
  return std::chrono::duration<double>(SwitchClock::now() - start).count();
}

class SwitchBridge : public FakeBridge {
 public:
  // One store serves the whole benchmark: it writes both template files, is what the bridge hands
  // out, and does the bare opens. The deleter pairs the store's own destroy function with its
  // create function.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

class SwitchBenchBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  // Sets both fields to the same value, so the body starts with no difference between its current
  // and previous stock type.
  void SetStock(int32_t type) { stockType = previousStockType = type; }
  // The offsets are nonzero because zero is the same length in either unit and would leave the
  // margin conversion with nothing to change.
  void SetMargins() {
    blockOffsetsMinus = mvuVec3d(1, 2, 3);
    blockOffsetsPlus = mvuVec3d(1, 2, 3);
  }
};

// A template of the given units with one material, saved by the store.
CString WriteSwitchTemplate(TemplateManagerInterface& store, const std::string& path, int units) {
  // Returns the path the template was saved under, or an empty string when none could be made.
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"1.0038");
  std::shared_ptr<Weldment::MachiningTemplateInterface> machining = benchmachining::NewTemplate(store, units, material);
  if (!machining) return CString();
  const CString file = CString::FromUtf8(path);
  machining->SaveAs(file, false, true);
  return file;
}

void BM_TemplateSwitch(benchmark::State& state) {
  const int features = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench-template-switch");
  std::string folder = (std::filesystem::temp_directory_path() / "bench-template-switch-XXXXXX").string();
  // mkdtemp fills in the X's within the string's own buffer, so the template paths must be built
  // from `folder` after this call.
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {2, 2, 0.5});
  for (int i = 0; i < features; ++i) builder.Pocket(0.001, 0.002, 0.002);
  benchparthost::BenchPart opened(builder);

  SwitchBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&opened.addin);
  const CString inch = WriteSwitchTemplate(*bridge.manager, folder + "/inch.mrvctm", 0);
  const CString millimetre = WriteSwitchTemplate(*bridge.manager, folder + "/mm.mrvctm", 1);
  double switching = 0, opening = 0;
  size_t featuresAfter = 0;
  {
    // These objects hold pointers to one another, so they share an inner scope: they are destroyed
    // in reverse order, before the process-wide pointers are cleared and the folder is removed.
    Weldment::WeldmentPrj project(&bridge, &opened.addin);
    Weldment::PartDoc part(&opened.sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    const mvuPersistentID id = part.GetPersistentIdOfHostBody(opened.hostBody);
    SwitchBenchBody body(&configuration, id);
    body.SetStock(1);
    body.SetMargins();
    // The untimed first template is the inch one and the loop starts with millimetres, so every
    // timed round changes units; an even number of rounds times both directions equally.
    body.SetTemplate(inch, false);
    body.RebuildFeatures();
    bool toMillimetre = true;
    for (auto _ : state) {
      const CString& target = toMillimetre ? millimetre : inch;
      auto start = SwitchClock::now();
      body.SetTemplate(target, false);
      body.RebuildFeatures();
      switching += SwitchSeconds(start);
      // Read between the two timings, so it counts towards neither.
      featuresAfter = body.GetMillFeatures().size();

      start = SwitchClock::now();
      std::shared_ptr<Weldment::MachiningTemplateInterface> opened =
          Weldment::OpenMachiningTemplate(bridge.manager.get(), 1, target);
      benchmark::DoNotOptimize(opened.get());
      // Released before the clock is read, so letting go of the template is part of the open time.
      opened.reset();
      opening += SwitchSeconds(start);
      toMillimetre = !toMillimetre;
    }
  }
  // Cleared while `opened` and `bridge` still exist, since both are locals that end with this
  // function.
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  const double rounds = static_cast<double>(state.iterations());
  // Totals are averaged per round: 0.6 s of switching over 30 rounds gives 20 ms. The ratio needs
  // no such division, as the round count cancels out.
  state.counters["switch_ms"] = switching / rounds * 1e3;
  state.counters["open_ms"] = opening / rounds * 1e3;
  state.counters["features"] = static_cast<double>(featuresAfter);
  state.counters["ratio_to_open"] = opening > 0 ? switching / opening : 0;
}

}  // namespace

// The library's own time per iteration covers the switch and the bare open together; only the
// counters tell them apart.
BENCHMARK(BM_TemplateSwitch)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(30))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
