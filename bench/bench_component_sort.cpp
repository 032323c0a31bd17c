// BM_ComponentSortByName: the assembly wrapper's sort of 1,000 to 10,000 part components by their
// lower-cased names (as the top-level assembly tree lists them), next to std::sort of the same names
// lower-cased once beforehand: goal ratio_to_presorted_names 2 or less, and linear growth of the wrapper's
// own sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "AssemblyDoc.h"
#include "BenchRounds.h"
#include "RowNeutralEngine.h"

namespace {

class NamedPart : public rowtest::NeutralPart {
 public:
  explicit NamedPart(CString name) : name(std::move(name)) {}
  CString& GetName(CString& out) override { return out = name; }
  CString name;
};

void BM_ComponentSortByName(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const char* stems[] = {"Bracket", "bolt", "SHAFT", "Cover", "gear", "Pin", "Washer", "housing"};
  std::deque<NamedPart> parts;
  Weldment::ComponentDocumentList hostOrder;
  for (int i = 0; i < count; ++i) {
    parts.emplace_back(CString::FromUtf8(std::string(stems[(i * 5) % 8]) + "-" + std::to_string((i * 7919) % (count + 17))));
    hostOrder.push_back(&parts.back());
  }
  std::vector<CString> lowered;
  for (NamedPart& part : parts) lowered.push_back(CString(part.name).MakeLower());
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  const int rounds = static_cast<int>(mrvbench::Rounds(10));
  double wrapper = 0.0, presorted = 0.0;
  Weldment::ModelInterface* first = nullptr;
  for (auto _ : state) {
    wrapper = mrvbench::BestSeconds(rounds, [&] {
      Weldment::ComponentDocumentList list = hostOrder;
      assembly.SortComponentsByName(list);
      first = list.front();
    });
    presorted = mrvbench::BestSeconds(rounds, [&] {
      std::vector<CString> names = lowered;
      std::sort(names.begin(), names.end());
      benchmark::DoNotOptimize(names.data());
    });
  }
  benchmark::DoNotOptimize(first);
  CString lowest = static_cast<NamedPart*>(first)->name;
  for (NamedPart& part : parts)
    if (CString(part.name).MakeLower() < CString(lowest).MakeLower()) state.SkipWithError("the first component is not the lowest name");
  state.counters["us_per_sort"] = wrapper * 1e6;
  state.counters["ratio_to_presorted_names"] = presorted > 0 ? wrapper / presorted : 0;
}

// Each size's figure is the median of five runs taken in random order among the other sizes', each run the
// best of its rounds on both sides: a sort of 1,000 names takes 70-100 us, and one run of each size in
// turn let a neighbour's busy spell fall on one size alone.
BENCHMARK(BM_ComponentSortByName)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
