// Painting a costing tree of 1,000, 3,000 and 10,000 expanded rows in a window that shows 20 of them, next to
// the same tree holding only those 20 rows: painting must cost what the visible rows cost, not what the tree
// holds. Goals: ratio_to_visible_rows 1.5 or less at each size, and the paint's own time flat in the rows.
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchRounds.h"
#include "EstimateTreeServices.h"
#include "TreeViewNode.h"
#include "UnitSystemInterface.h"
#include "mvcTreeView.h"

#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CWnd.h"

namespace {

constexpr int kRows = 10000;
constexpr int kVisible = 20;
constexpr int kWidth = 320;

class BenchRow : public TreeViewNode {
 public:
  BenchRow(const CString& name, double value) : TreeViewNode(nullptr), m_value(value) { m_name = name; }
  double GetValue() override { return m_value; }

 private:
  double m_value;
};

using mrv::bench::CpuSeconds;

struct PaintTree {
  explicit PaintTree(int rows) {
    parent = ::CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, kWidth, 24 * kVisible, nullptr, nullptr, nullptr, nullptr);
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, 24 * kVisible), CWnd::FromHandle(parent), 1);
    tree.Initialize();
    auto* root = new BenchRow(u"Body", 100.0);
    tree.InsertRootNode(root);
    for (int i = 1; i < rows; ++i) tree.InsertNode(new BenchRow(u"Drilled hole feature", i * 0.25), root);
    tree.Expand(tree.GetNodeItem(root), TVE_EXPAND);
    dc.CreateCompatibleDC(nullptr);
    bitmap.Attach(::CreateCompatibleBitmap(dc.GetSafeHdc(), kWidth, 24 * kVisible));
    dc.SelectObject(&bitmap);
  }
  ~PaintTree() {
    tree.DestroyWindow();
    ::DestroyWindow(parent);
  }
  void Paint() { tree.DrawRows(dc); }

  HWND parent = nullptr;
  mvcTreeView tree;
  CDC dc;
  CBitmap bitmap;
};

void BM_TreePaint10000Expanded(benchmark::State& state) {
  mrv::ui::TextMeasure::SetRealFonts();
  PaintTree full(static_cast<int>(state.range(0)));
  PaintTree visible(kVisible);
  full.Paint();
  visible.Paint();
  double spent = 0, visibleSpent = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    full.Paint();
    spent += CpuSeconds() - start;
    start = CpuSeconds();
    visible.Paint();
    visibleSpent += CpuSeconds() - start;
  }
  state.counters["paint_ms"] = 1000 * spent / static_cast<double>(state.iterations());
  state.counters["rows_drawn"] = full.tree.GetRowsDrawn();
  state.counters["ratio_to_visible_rows"] = spent / visibleSpent;
}

}  // namespace

BENCHMARK(BM_TreePaint10000Expanded)->Apply(mrvbench::GrowthSizes<kRows>)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
