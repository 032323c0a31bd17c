// BM_BodyListSelectByNames: the host selects every fifth body of a part listing 500, 1,500 or 5,000, and the
// body list selects their rows (names in other case, every row read, the rows selected in the tree), next to
// the least that work needs: each row's name read and folded once into a hash set, then one lookup per host
// name. Goal ratio_to_hash_lookups 3 or less, on the best of the warm rounds. The growth is read from cold
// rounds after them (cold_us_per_selection, the floor's cold_us_per_lookups beside it): the host selects
// after the user's clicks in its window. Warm, the loop measures the cache's size: 500 rows stay in a core's
// own cache between rounds and 5,000 do not, and the floor grew as fast. Five runs of each size in random
// order, the table reading their median.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchRounds.h"
#include "PartViewFakes.h"
#include "dialogs/WeldmentMultiBodyDialog.h"

#include "base/CaseFold.h"

namespace {

using namespace partviewtest;
using Weldment::WeldmentMultiBodyDialog;

class ListedBody : public rowtest::FakeBody {
 public:
  using rowtest::FakeBody::FakeBody;
  int32_t GetBodyCategory() override { return 1; }
};

// The cold rounds of each size's run, after its warm ones: two cache sweeps a round.
constexpr int kColdRounds = 11;

std::u16string Folded(const CString& text) {
  std::u16string out(text.view());
  for (char16_t& ch : out) ch = CaseFold::Fold(ch);
  return out;
}

void BM_BodyListSelectByNames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  rowtest::RowScope scope;
  treetest::TreeFrame frame{320, 400};
  TotalConfig configuration;
  ActivatingPart part{u"frame"};
  part.configuration = &configuration;
  configuration.costing = std::make_shared<rowtest::FakeTemplate>();
  scope.Project().part = &part;
  // Names of one length at every size, "Body00042": numbered as they came, the names of the 500 bodies fitted
  // in a string's own bytes and those of 5,000 did not, a block more to read for each row on both sides.
  const auto numbered = [](const char* prefix, int i) {
    std::string digits = std::to_string(i);
    return CString::FromUtf8(prefix + std::string(5 - digits.size(), '0') + digits);
  };
  std::list<ListedBody> bodies;
  for (int i = 0; i < count; ++i) configuration.Add(bodies.emplace_back(numbered("Body", i)));
  // Every fifth body, named as the host names it: in upper case.
  std::vector<CString> names;
  for (int i = 0; i < count; i += 5) names.push_back(numbered("BODY", i));

  WeldmentMultiBodyDialog dialog(&frame.frame, nullptr, scope.Module());
  dialog.Create();
  dialog.MoveWindow(0, 0, 320, 400);
  dialog.AttachModel(&part);

  std::list<TreeViewNode*> rows;
  dialog.GetFolder(WeldmentMultiBodyDialog::kMachinedFolder)->GetChildren(rows);
  size_t found = 0;
  const auto lookup = [&] {
    std::unordered_set<std::u16string> listed;
    listed.reserve(rows.size());
    for (TreeViewNode* row : rows) {
      CString name;
      row->GetName(name);
      listed.insert(Folded(name));
    }
    found = 0;
    for (const CString& name : names) found += listed.count(Folded(name));
  };
  const auto select = [&] { dialog.SelectByNames(names); };
  const int rounds = static_cast<int>(mrvbench::Rounds(5));
  double warmSelect = 0.0, warmLookups = 0.0;
  for (auto _ : state) {
    warmSelect = mrvbench::BestSeconds(rounds, select);
    warmLookups = mrvbench::BestSeconds(rounds, lookup);
  }
  // The selection as the host asks for it, after the user's clicks in its window, and the floor beside it:
  // each after the caches were written over.
  std::vector<double> coldSelect, coldLookups;
  for (int round = 0; round < mrvbench::Rounds(kColdRounds); ++round) {
    mrvbench::EmptyCaches();
    coldLookups.push_back(mrvbench::BestSeconds(1, lookup));
    mrvbench::EmptyCaches();
    coldSelect.push_back(mrvbench::BestSeconds(1, select));
  }
  const size_t selected = dialog.GetTree().GetSelectedNodes().size();
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["selected"] = static_cast<double>(selected);
  state.counters["us_per_selection"] = warmSelect * 1e6;
  state.counters["ratio_to_hash_lookups"] = warmLookups > 0 ? warmSelect / warmLookups : 0;
  // The medians of the cold rounds: the selection's growth is judged on these, the floor's is beside it.
  state.counters["cold_us_per_selection"] = mrvbench::Median(coldSelect) * 1e6;
  state.counters["cold_us_per_lookups"] = mrvbench::Median(coldLookups) * 1e6;
  if (selected != names.size() || found != names.size()) state.SkipWithError("not every named body was selected");
  dialog.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_BodyListSelectByNames)
    ->Apply(mrvbench::GrowthSizes<5000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
