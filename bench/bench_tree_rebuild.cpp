// Rebuilding a costing tree of 500 to 5,000 nodes (delete the old rows with their nodes, insert the new ones
// with the node map and the expanded-state memory), next to inserting the same texts into a bare tree control
// and deleting them: the limit for this work. Goal: ratio_to_bare_tree 3 or less, and the rebuild's own time
// (rebuild_ms) growing linearly in the nodes. The two sides take turns, the bare control first every other
// round, and both figures are medians of the rounds: a round another program on the shared machine slowed
// moved a ratio of the sums with it.
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "TreeViewNode.h"
#include "mvcTreeView.h"

#include "ui/WinUser.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/mfc/CWnd.h"
#include "BenchRounds.h"

namespace {

constexpr int kNodes = 5000;  // the largest size
constexpr int kPerFolder = 50;

class BenchNode : public TreeViewNode {
 public:
  BenchNode(const CString& name, uintptr_t key) : TreeViewNode(nullptr), m_key(key) { m_name = name; }
  uintptr_t GetKey() override { return m_key; }

 private:
  uintptr_t m_key;
};

using mrv::bench::CpuSeconds;

HWND BenchParent() {
  static HWND parent = ::CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
  return parent;
}

// Folders of 50 rows under one root (100 of them at 5,000 nodes): the shape of a machining body's tree.
void Rebuild(mvcTreeView& tree, TreeViewNode* root, int nodes) {
  tree.SetRedrawSuspended(true);
  tree.DeleteChildNodes(root);
  for (int f = 0; f < nodes / kPerFolder; ++f) {
    auto* folder = new BenchNode(u"Folder", static_cast<uintptr_t>(f + 10));
    tree.InsertNode(folder, root);
    for (int i = 1; i < kPerFolder; ++i) tree.InsertNode(new BenchNode(u"Hole feature", 0), folder);
  }
  tree.SetRedrawSuspended(false);
}

void BareRebuild(CTreeCtrl& tree, HTREEITEM root, int nodes) {
  for (HTREEITEM child = tree.GetChildItem(root); child;) {
    HTREEITEM next = tree.GetNextSiblingItem(child);
    tree.DeleteItem(child);
    child = next;
  }
  for (int f = 0; f < nodes / kPerFolder; ++f) {
    HTREEITEM folder = tree.InsertItem(u"Folder", root);
    for (int i = 1; i < kPerFolder; ++i) tree.InsertItem(u"Hole feature", folder);
  }
}

void BM_TreeRebuild5000(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  CWnd* parent = CWnd::FromHandle(BenchParent());
  mvcTreeView tree;
  tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 400), parent, 1);
  tree.Initialize();
  auto* root = new BenchNode(u"Body", 1);
  tree.InsertRootNode(root);
  CTreeCtrl bare;
  bare.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 400), parent, 2);
  HTREEITEM bareRoot = bare.InsertItem(u"Body");

  Rebuild(tree, root, nodes);
  BareRebuild(bare, bareRoot, nodes);
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        const double start = CpuSeconds();
        Rebuild(tree, root, nodes);
        return CpuSeconds() - start;
      },
      [&] {
        const double start = CpuSeconds();
        BareRebuild(bare, bareRoot, nodes);
        return CpuSeconds() - start;
      });
  state.counters["nodes_per_s"] = nodes * static_cast<double>(timed.measured.size()) / timed.MeasuredTotal();
  state.counters["rebuild_ms"] = 1000 * mrvbench::Median(timed.measured);
  state.counters["ratio_to_bare_tree"] = mrvbench::MedianRatio(timed.measured, timed.floor);
  state.counters["nodes_held"] = static_cast<double>(tree.GetNodeCount());
  bare.DestroyWindow();
  tree.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_TreeRebuild5000)
    ->Apply(mrvbench::GrowthSizes<kNodes>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
