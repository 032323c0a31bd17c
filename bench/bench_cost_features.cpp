// A script's walk over every row of a costing tree through the automation's cost features: each top row
// and its children in turn (GetNextFeature, GetFirstSubFeature, GetNextSubFeature), each row's cost read,
// each call an IDispatch::Invoke; next to the same walk over the tree control itself (the row's item in
// the node map, its next sibling or first child, that item's node, the node's cost) on the same tree
// (ratio_to_node_map), at 2,000, 6,000 and 20,000 rows, each walk from caches written over.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRounds.h"
#include "TreeTestSupport.h"
#include "auCostFeature.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

CComVariant Call(IDispatch* target, const char16_t* name) {
  CComVariant result;
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0, &result);
  return result;
}

CComPtr<IDispatch> Object(CComVariant&& value) {
  CComPtr<IDispatch> object;
  if (value.vt == VT_DISPATCH) object = value.pdispVal;
  return object;
}

void BM_CostFeatureWalk(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  constexpr int kChildren = 99;  // a folder and its features: 100 rows a top row
  treetest::TreeFrame frame(320, 240);
  mvcTreeView& tree = *frame.tree;
  TreeViewNode* first = nullptr;
  for (int made = 0; made < rows;) {
    auto* folder = new treetest::CountingNode(u"Folder", 1.0);
    tree.InsertRootNode(folder);
    if (!first) first = folder;
    ++made;
    for (int child = 0; child < kChildren && made < rows; ++child, ++made) {
      auto* feature = new treetest::CountingNode(u"Feature", 0.5);
      folder->AddChild(feature);
      tree.InsertNode(feature, folder);
    }
  }
  double sum = 0.0;
  int walked = 0;
  const auto script = [&] {
    CComPtr<IDispatch> top;
    top.Attach(auCostFeature::Create(first, tree.GetSafeHwnd()));
    while (top) {
      sum += Call(top, u"CombinedCost").dblVal;
      ++walked;
      for (CComPtr<IDispatch> child = Object(Call(top, u"GetFirstSubFeature")); child;
           child = Object(Call(top, u"GetNextSubFeature"))) {
        sum += Call(child, u"CombinedCost").dblVal;
        ++walked;
      }
      top = Object(Call(top, u"GetNextFeature"));
    }
  };
  const auto direct = [&] {
    for (TreeViewNode* node = first; node;) {
      HTREEITEM item = tree.GetNodeItem(node);
      sum += node->GetValue();
      ++walked;
      if (tree.ItemHasChildren(item)) {
        for (TreeViewNode* child = tree.GetItemNode(tree.GetChildItem(item)); child;) {
          sum += child->GetValue();
          ++walked;
          HTREEITEM next = tree.GetNextSiblingItem(tree.GetNodeItem(child));
          child = next ? tree.GetItemNode(next) : nullptr;
        }
      }
      HTREEITEM next = tree.GetNextSiblingItem(item);
      node = next ? tree.GetItemNode(next) : nullptr;
    }
  };
  // Each walk starts with the caches written over, at every size: warm, the walk of 2,000 rows ran from the
  // core's own cache and the one of 20,000 from the last level, shared with whatever else the machine ran,
  // so that the growth measured the neighbours (0.32 us a row at 2,000 beside 0.41-0.58 us at 20,000 in one
  // run on a busy machine).
  const auto coldBest = [](auto&& walk) {
    double best = 0.0;
    for (int round = 0; round < (mrvbench::SmokeRun() ? 1 : 5); ++round) {
      mrvbench::EmptyCaches();
      const double seconds = mrvbench::BestSeconds(1, walk);
      if (round == 0 || seconds < best) best = seconds;
    }
    return best;
  };
  double automated = 0.0, bare = 0.0;
  for (auto _ : state) {
    automated = coldBest(script);
    bare = coldBest(direct);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["rows"] = rows;
  state.counters["rows_walked_per_round"] = walked / (mrvbench::SmokeRun() ? 2 : 10);
  state.counters["ms_per_walk"] = automated * 1e3;
  state.counters["ratio_to_node_map"] = bare > 0 ? automated / bare : 0;
}

// Five runs of each size in random order, the table reading each size's median: a busy machine's slow spell
// lasts longer than a size's run, and one run of each set the growth by which size it fell on.
BENCHMARK(BM_CostFeatureWalk)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
