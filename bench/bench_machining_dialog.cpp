// The machining tree dialog's two costs that grow with the body. BM_MachiningDialogAttach: a body of 1,000,
// 3,000 or 10,000 features spread over every feature folder is attached again (old rows deleted, every row
// made, placed and inserted), next to deleting and inserting the same number of plain rows into the same kind
// of tree (the limit of the insertion itself): goal ratio_to_plain_rows 2 or less, on the best warm rounds.
// The growth is read from cold rounds after them (cold_ms_per_attach, the plain rows' beside it): a body is
// attached after the user chose it in the host's window. Warm, 1,000 features stay in a core's own cache
// between rounds and 10,000 do not, and the plain rows grew as fast. Five runs of each size in random order,
// the table reading their median. BM_SetupGroupNaturalOrder:
// 100 to 1,000 mixed-case setup-group names put in natural order, next to std::sort of the same names with
// the plain comparison: goal ratio_to_plain_sort 3 or less, and linear growth.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "BenchPlainRows.h"
#include "BenchRounds.h"
#include "FaceRowFakes.h"
#include "MachiningTreeViewDialog.h"
#include "RowSupport.h"
#include "TreeTestSupport.h"
#include "TurnRowFakes.h"

#include "ui/res/Resources.h"

namespace {

using namespace rowtest;
using Weldment::Machining::MachiningTreeViewDialog;

// The cold rounds of each size's attach, after its warm ones: two cache sweeps a round.
constexpr int kColdRounds = 11;

class CostedHole : public FakeLinkedHole {
 public:
  bool IsCostingEnabled() const override { return true; }
};

class CostedVolume : public FeatureBaseOf<Weldment::VolumeFeatureInterface> {
 public:
  double GetPassVolume(int32_t, int32_t&) override { return 0; }
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0; }
  double GetVolume() override { return 0; }
};

class BenchBody : public TurnBody {
 public:
  double GetTime() override { return 5.0; }
  const CString& GetName() override { return name; }
  CString name = u"Block";
};

// Features of eleven kinds in turn, half of them costed, until `count`.
struct ManyFeatures {
  explicit ManyFeatures(int count) {
    for (int i = 0; i < count; ++i) {
      const double cost = i % 2 == 0 ? 1.0 + i % 7 : 0.0;
      const CString name = CString::FromUtf8("Feature" + std::to_string(i));
      switch (i % 11) {
        case 0: Add(mills, body.GetMillFeatures(), cost, name); break;
        case 1: Add(chamfers, body.GetChamferFeatures(), cost, name); break;
        case 2: Add(faces, body.GetFaceFeatures(), cost, name).body = &body; break;
        case 3: Add(volumes, body.GetVolumeFeatures(), cost, name).calculationType = i % 3; break;
        case 4: Add(holes, body.GetHoleFeatures(), cost, name).body = &body; break;
        case 5: Add(libraries, body.GetLibraryFeatures(), cost, name); break;
        case 6: Add(fillets, body.GetFilletFeatures(), cost, name); break;
        case 7: Add(bends, body.GetOtherFeatures(), cost, name); break;
        case 8: Add(endCuts, body.GetEndCutFeatures(), cost, name); break;
        case 9: Add(grooves, body.GetGrooveFeatures(), cost, name); break;
        default: Add(profiles, body.GetEndProfileFeatures(), cost, name); break;
      }
    }
  }
  template <class Feature, class List>
  Feature& Add(std::list<Feature>& store, List& list, double cost, const CString& name) {
    Feature& feature = store.emplace_back();
    feature.cost = cost;
    feature.name = name;
    list.push_back(&feature);
    return feature;
  }
  struct VolumeFeature : CostedVolume {
    int32_t GetCalculationType() const override { return calculationType; }
    int32_t calculationType = 0;
  };

  BenchBody body;
  std::list<FakeMillFeature> mills;
  std::list<FakeChamfer> chamfers;
  std::list<FakeFace> faces;
  std::list<VolumeFeature> volumes;
  std::list<CostedHole> holes;
  std::list<FakeLibraryFeature> libraries;
  std::list<FakeFillet> fillets;
  std::list<FakeBend> bends;
  std::list<FakeEndCut> endCuts;
  std::list<FakeGroove> grooves;
  std::list<FakeEndProfile> profiles;
};

void BM_MachiningDialogAttach(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  {
    treetest::ServicesScope services(bridge);
    ManyFeatures features(count);
    treetest::TreeFrame owner(300, 400);
    MachiningTreeViewDialog dialog(&owner.frame, nullptr, bridge.treeResources);
    {
      mrv::tree::rows::ResourceModuleScope resources(bridge.treeResources);
      if (!dialog.Create(MachiningTreeViewDialog::IDD, &owner.frame)) {
        state.SkipWithError("the dialog was not made");
        return;
      }
    }
    dialog.MoveWindow(0, 0, 300, 400);
    dialog.AttachBody(&features.body);
    const size_t rows = dialog.GetTree().GetNodeCount();

    // The same number of plain rows under ten folders of another tree of the same size.
    mrvbench::PlainRows plain(10, rows);
    const auto attach = [&] { dialog.AttachBody(&features.body); };
    const auto rebuild = [&] { plain.Rebuild(); };
    const int rounds = static_cast<int>(mrvbench::Rounds(5));
    double warmAttach = 0.0, warmBare = 0.0;
    for (auto _ : state) {
      warmAttach = mrvbench::BestSeconds(rounds, attach);
      warmBare = mrvbench::BestSeconds(rounds, rebuild);
    }
    // The attach as the user meets it, after choosing the body in the host's window, and the plain rows
    // beside it: each after the caches were written over.
    std::vector<double> coldAttach, coldBare;
    for (int round = 0; round < mrvbench::Rounds(kColdRounds); ++round) {
      mrvbench::EmptyCaches();
      coldBare.push_back(mrvbench::BestSeconds(1, rebuild));
      mrvbench::EmptyCaches();
      coldAttach.push_back(mrvbench::BestSeconds(1, attach));
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ms_per_attach"] = warmAttach * 1e3;
    state.counters["ratio_to_plain_rows"] = warmBare > 0 ? warmAttach / warmBare : 0;
    // The medians of the cold rounds: the attach's growth is judged on these, the plain rows' is beside it.
    state.counters["cold_ms_per_attach"] = mrvbench::Median(coldAttach) * 1e3;
    state.counters["cold_ms_per_plain_rows"] = mrvbench::Median(coldBare) * 1e3;
    if (rows < static_cast<size_t>(count) / 2) state.SkipWithError("the tree holds fewer rows than features listed");
    dialog.DestroyWindow();
  }
  mrv::res::FreeResourceModule(bridge.treeResources);
}

void BM_SetupGroupNaturalOrder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const char* prefixes[] = {"Setup", "setup", "SETUP", "Mill", "mill", "Lathe", "Drill", "Op"};
  std::vector<CString> names;
  for (int i = 0; i < count; ++i)
    names.push_back(CString::FromUtf8(std::string(prefixes[(i * 7) % 8]) + std::to_string((i * 7919) % (count + 13))));
  const int rounds = static_cast<int>(mrvbench::Rounds(20));
  double natural = 0.0, plain = 0.0;
  size_t first = 0;
  for (auto _ : state) {
    natural = mrvbench::BestSeconds(rounds, [&] { first = MachiningTreeViewDialog::NaturalOrder(names).front(); });
    plain = mrvbench::BestSeconds(rounds, [&] {
      std::vector<CString> copy = names;
      std::sort(copy.begin(), copy.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
      benchmark::DoNotOptimize(copy.data());
    });
  }
  benchmark::DoNotOptimize(first);
  state.counters["us_per_sort"] = natural * 1e6;
  state.counters["ratio_to_plain_sort"] = plain > 0 ? natural / plain : 0;
}

}  // namespace

BENCHMARK(BM_MachiningDialogAttach)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_SetupGroupNaturalOrder)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMicrosecond)->Iterations(1);
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
