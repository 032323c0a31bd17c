// The hole rows at scale. A hole operations folder of 2,000 holes, each with its drilling row, filled and
// painted once (every row reads its name, value and picture from the engine's hole), next to inserting the
// same 4,000 items into the bare tree control and reading their texts back: goal ratio_to_bare_tree 3 or
// less. The 300 mill features of the full machining tree join when the mill rows are in the same tree.
#include <benchmark/benchmark.h>

#include <ctime>
#include <list>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "HoleFeatureItems.h"
#include "BenchNeutralHole.h"
#include "RowNeutralEngine.h"
#include "TreeTestSupport.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"

#include "ui/WinUser.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CDC.h"
#include "ui/mfc/CWnd.h"
#include "ui/res/Resources.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 24 * 40;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A costed plain hole: its drilling costs 0.25 in 0.5 minutes.
class BenchHole : public benchholes::NeutralCostedHole {
 public:
  using NeutralCostedHole::NeutralCostedHole;
  bool IsCostingEnabled() const override { return true; }
  CString GetCostText() const override { return u"$0.2500"; }
  int GetDrillTime(double& value) const override { return value = 0.5, 0; }
};

HWND BenchParent() {
  static HWND parent =
      ::CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  return parent;
}

void BM_HoleRowsFillAndPaint(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  treetest::ServicesScope services(bridge);
  rowtest::NeutralMachiningBody body;
  std::vector<std::unique_ptr<BenchHole>> models;
  for (int i = 0; i < holes; ++i) models.push_back(std::make_unique<BenchHole>(&body));
  CWnd* parent = CWnd::FromHandle(BenchParent());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.Attach(::CreateCompatibleBitmap(dc.GetSafeHdc(), kWidth, kHeight));
  dc.SelectObject(&bitmap);

  double spent = 0, bareSpent = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    {
      mvcTreeView tree;
      tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, kHeight), parent, 1);
      tree.Initialize();
      auto* folder = new Weldment::Machining::HoleOperationsFolder(bridge.treeResources);
      tree.InsertRootNode(folder);
      for (auto& model : models) new Weldment::Machining::HoleFeatureItem(&tree, folder, model.get(), bridge.treeResources);
      tree.Expand(tree.GetNodeItem(folder), TVE_EXPAND);
      tree.DrawRows(dc);
      tree.DestroyWindow();
    }
    spent += CpuSeconds() - start;
    start = CpuSeconds();
    {
      CTreeCtrl bare;
      bare.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, kHeight), parent, 2);
      HTREEITEM root = bare.InsertItem(u"Hole Operations (4000)");
      std::vector<HTREEITEM> items;
      for (int i = 0; i < holes; ++i) {
        items.push_back(bare.InsertItem(u"Hole", root));
        items.push_back(bare.InsertItem(u"Drilling", items.back()));
      }
      size_t length = 0;
      for (HTREEITEM item : items) length += static_cast<size_t>(bare.GetItemText(item).GetLength());
      benchmark::DoNotOptimize(length);
      bare.DestroyWindow();
    }
    bareSpent += CpuSeconds() - start;
  }
  state.counters["ratio_to_bare_tree"] = spent / bareSpent;
  mrv::res::FreeResourceModule(bridge.treeResources);
}

}  // namespace

BENCHMARK(BM_HoleRowsFillAndPaint)->Arg(mrvbench::Size(2000))->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(0.5));
BENCHMARK_MAIN();
