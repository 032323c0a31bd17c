// The assembly rows at scale. An assembly tree of 300, 900 and 3,000 parts of 10 instances each filled with
// part rows and painted once (every row reads its name, value and picture from the engine), next to
// inserting the same items into the bare tree control and reading their texts back: goal ratio_to_bare_tree
// 3 or less, taken as the hole rows' is (the sides in turns, the median of each round against the floor's
// beside it). Removing the user values of 1,000, 3,000 and 10,000 rows through a folder's reset, next to the
// same number of direct engine setter calls: goal ratio_to_setters 3 or less. Both grow no faster than
// linearly in the rows (the tree's and the reset's own time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "AssemblyFolders.h"
#include "BenchClock.h"
#include "BenchRounds.h"
#include "BenchTreeRows.h"
#include "BodyFolders.h"
#include "BodyItems.h"
#include "PartItem.h"
#include "RowNeutralEngine.h"
#include "TreeTestSupport.h"
#include "mvcTreeView.h"
#include "mvuTextHelpers.h"

#include "base/CodePage.h"
#include "ui/TestInput.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

#include "ui/WinUser.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CDC.h"
#include "ui/mfc/CWnd.h"

namespace {

using namespace rowtest;

constexpr int kWidth = 320;
constexpr int kHeight = 24 * 40;

using mrv::bench::CpuSeconds;

class BenchPart : public NeutralPart {
 public:
  explicit BenchPart(CString name) : name(name) {}
  CString& GetName(CString& out) override { return out = name; }
  double GetCost(int32_t, bool) override { return 12.5; }
  CString name;
};

class BenchAssembly : public NeutralAssembly {
 public:
  int32_t GetComponentQuantity(ModelInterface*) override { return 10; }
};

class BenchProject : public NeutralProject {
 public:
  AssemblyInterface* GetAssembly(bool) override { return &assembly; }
  BenchAssembly assembly;
};

class BenchBridge : public treetest::TestBridge {
 public:
  BenchBridge() {
    treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres";
    bridgeResources = mrv::res::LoadResourceModule(CString(mrv::Utf8ToUtf16(path).c_str()));
  }
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return project; }
  HMODULE GetBridgeResourceModule() override { return bridgeResources; }
  std::shared_ptr<BenchProject> project = std::make_shared<BenchProject>();
  HMODULE bridgeResources = nullptr;
};

// A body whose user total the reset removes.
class BenchBody : public NeutralBody {
 public:
  bool HasCustomCost() override { return customCost > -1.0; }
  void SetCustomCost(double value, bool) override { customCost = value; }
  double customCost = 5.0;
};

HWND BenchParent() {
  static HWND parent =
      ::CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  return parent;
}

void BM_AssemblyRowsFillAndPaint(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  BenchBridge bridge;
  treetest::ServicesScope services(bridge);
  std::vector<std::unique_ptr<BenchPart>> models;
  for (int i = 0; i < parts; ++i) models.push_back(std::make_unique<BenchPart>(u"Part"));
  CWnd* parent = CWnd::FromHandle(BenchParent());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.Attach(::CreateCompatibleBitmap(dc.GetSafeHdc(), kWidth, kHeight));
  dc.SelectObject(&bitmap);

  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        const double start = CpuSeconds();
        {
          mvcTreeView tree;
          tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, kHeight), parent, 1);
          tree.Initialize();
          auto* folder = new Weldment::PartsFolder(u"Parts", nullptr);
          tree.InsertRootNode(folder);
          for (auto& model : models) tree.InsertNode(new Weldment::PartItem(nullptr, model.get(), nullptr), folder);
          tree.Expand(tree.GetNodeItem(folder), TVE_EXPAND);
          tree.DrawRows(dc);
          tree.DestroyWindow();
        }
        return CpuSeconds() - start;
      },
      [&] {
        const double start = CpuSeconds();
        {
          CTreeCtrl bare;
          bare.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, kHeight), parent, 2);
          HTREEITEM root = bare.InsertItem(u"Parts (10000)");
          std::vector<HTREEITEM> items;
          for (int i = 0; i < parts; ++i) items.push_back(bare.InsertItem(u"Part (10)", root));
          mrvbench::ReadTextsAndDestroy(bare, items);
        }
        return CpuSeconds() - start;
      });
  mrvbench::ReportTreeRounds(state, timed);
}

void BM_ResetAllOverrides(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BenchBridge bridge;
  treetest::ServicesScope services(bridge);
  std::vector<BenchBody> bodies(static_cast<size_t>(rows));
  // The engine's setters as a caller outside the tree reaches them: through the body interface.
  std::vector<BodyInterface*> engineBodies;
  for (BenchBody& body : bodies) engineBodies.push_back(&body);
  benchmark::DoNotOptimize(engineBodies.data());
  std::vector<std::unique_ptr<Weldment::MachinedBodyItem>> items;
  Weldment::MachinedBodiesFolder folder(u"Bodies", bridge.treeResources);
  for (BenchBody& body : bodies) {
    items.push_back(std::make_unique<Weldment::MachinedBodyItem>(nullptr, &body, nullptr));
    folder.AddChild(items.back().get());
  }
  // The first reset's confirmation is answered for good (box ticked); the measured resets ask nothing.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    const CString tick = mvuLoadString(bridge.treeResources, 3115);
    for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char16_t text[256] = {};
      ::GetWindowTextW(child, text, 256);
      if (CString(text) == tick) mrv::ui::TestInput::Click(child);
    }
    ctx.End(6);
  });
  folder.ResetAllOverrides();
  if (folder.AsksBeforeReset()) state.SkipWithError("the reset confirmation could not be answered");
  double spent = 0, setterSpent = 0;
  for (auto _ : state) {
    for (BenchBody& body : bodies) body.customCost = 5.0;
    double start = CpuSeconds();
    folder.ResetAllOverrides();
    spent += CpuSeconds() - start;
    for (BenchBody& body : bodies) body.customCost = 5.0;
    start = CpuSeconds();
    for (BodyInterface* body : engineBodies)
      if (body->HasCustomCost()) body->SetCustomCost(-1.0, true);
    setterSpent += CpuSeconds() - start;
  }
  folder.ClearChildren();
  state.counters["reset_ms"] = 1000 * spent / static_cast<double>(state.iterations());
  state.counters["ratio_to_setters"] = spent / setterSpent;
}

}  // namespace

// From 300 parts: every round makes and destroys the tree's window and paints the 40 rows that fit, which the
// floor does not; at 100 parts that took as long again as the rows (ratio 3.5-4.2).
BENCHMARK(BM_AssemblyRowsFillAndPaint)
    ->Apply(mrvbench::GrowthSizes<3000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
// A fifth of a second of rounds a size: the three sizes take about the time one took at half a second.
BENCHMARK(BM_ResetAllOverrides)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.2));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
