// BM_AssemblyNestedBuild: the nested assembly dialog built again for an assembly listed over every level,
// 5 levels of 20 sub-assemblies of 5 to 50 parts each (one sub-assembly of each level holds the next), next
// to deleting and inserting as many plain rows into the same kind of tree (the limit of the insertion
// itself): goal ratio_to_plain_rows 2 or less, and linear growth of the dialog's own rebuild.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "AssemblyViewFakes.h"
#include "BenchPlainRows.h"
#include "BenchRounds.h"
#include "RowSupport.h"
#include "TreeTestSupport.h"
#include "dialogs/AssemblyNestedTreeViewDialog.h"

namespace {

using namespace assemblyviewtest;

struct Levels {
  Levels(int levels, int subs, int parts) : top(u"Top") {
    top.allLevels = true;
    Fill(top, 1, levels, subs, parts);
  }
  void Fill(Assembly& owner, int level, int levels, int subs, int parts) {
    for (int s = 0; s < subs; ++s) {
      Assembly& sub = assemblies.emplace_back(CString::FromUtf8("Sub" + std::to_string(level) + "-" + std::to_string(s)));
      owner.AddSub(sub, 1);
      for (int p = 0; p < parts; ++p) {
        Part& part = this->parts.emplace_back(CString::FromUtf8("Part" + std::to_string(this->parts.size())), 0, 1.0 + p % 5);
        sub.AddPart(part, 1);
      }
      if (s == 0 && level < levels) Fill(sub, level + 1, levels, subs, parts);
    }
  }
  Assembly top;
  std::deque<Assembly> assemblies;
  std::deque<Part> parts;
};

void BM_AssemblyNestedBuild(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  rowtest::RowScope scope;
  {
    Levels world(5, 20, parts);
    scope.Project().assembly = &world.top;
    treetest::TreeFrame owner(300, 400);
    Weldment::AssemblyNestedTreeViewDialog dialog(&owner.frame, nullptr, scope.Module());
    if (!dialog.Create()) {
      state.SkipWithError("the dialog was not made");
      return;
    }
    dialog.MoveWindow(0, 0, 300, 400);
    dialog.AttachModel(&world.top);
    const size_t rows = dialog.GetTree().GetNodeCount();

    mrvbench::PlainRows plain(5, rows);
    const int rounds = static_cast<int>(mrvbench::Rounds(5));
    double build = 0.0, bare = 0.0;
    std::vector<double> coldBuilds, coldBares;
    for (auto _ : state) {
      // In turns, the best of each: a burst of the machine's load then falls on both sides alike.
      for (int round = 0; round < rounds; ++round) {
        const double one = mrvbench::BestSeconds(1, [&] { dialog.AttachModel(&world.top); });
        const double plainOne = mrvbench::BestSeconds(1, [&] { plain.Rebuild(); });
        if (round == 0 || one < build) build = one;
        if (round == 0 || plainOne < bare) bare = plainOne;
      }
      // The growth's rounds, each after the caches were written over, as the dialog is rebuilt after the
      // user's other work: warm, 1,600 rows' nodes and records stay in a core's own cache and 15,100 do not,
      // and a neighbour's use of the shared cache moved the same rebuild of 15,100 rows from 18 to 63 ms.
      for (int round = 0; round < rounds; ++round) {
        mrvbench::EmptyCaches();
        coldBuilds.push_back(mrvbench::BestSeconds(1, [&] { dialog.AttachModel(&world.top); }));
        mrvbench::EmptyCaches();
        coldBares.push_back(mrvbench::BestSeconds(1, [&] { plain.Rebuild(); }));
      }
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ms_per_build"] = build * 1e3;
    state.counters["cold_ms_per_build"] = mrvbench::Median(coldBuilds) * 1e3;
    state.counters["cold_plain_ms"] = mrvbench::Median(coldBares) * 1e3;
    state.counters["ratio_to_plain_rows"] = bare > 0 ? build / bare : 0;
    if (rows < world.parts.size()) state.SkipWithError("the tree holds fewer rows than parts listed");
    dialog.DestroyWindow();
  }
}

// 1,600 to 15,100 rows. Each size's figures are the median of five runs taken in random order among the
// other sizes': one run of each size in turn, a rebuild of 1,600 rows taking 2 ms, read the growth between
// n^1.05 and n^1.34 on a shared machine, the floor's alike.
BENCHMARK(BM_AssemblyNestedBuild)
    ->Apply(mrvbench::GrowthSizes<50>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
