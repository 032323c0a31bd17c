// BM_BodyListSelectByNames: the host selects 1,000 bodies of a part listing 5,000, and the body list selects
// their rows (names in other case, every row read, the rows selected in the tree), next to the least that
// work needs: each row's name read and folded once into a hash set, then one lookup per host name. Goal
// ratio_to_hash_lookups 3 or less.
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
  std::list<ListedBody> bodies;
  for (int i = 0; i < count; ++i) configuration.Add(bodies.emplace_back(CString::FromUtf8("Body" + std::to_string(i))));
  // Every fifth body, named as the host names it: in upper case.
  std::vector<CString> names;
  for (int i = 0; i < count; i += 5) names.push_back(CString::FromUtf8("BODY" + std::to_string(i)));

  WeldmentMultiBodyDialog dialog(&frame.frame, nullptr, scope.Module());
  dialog.Create();
  dialog.MoveWindow(0, 0, 320, 400);
  dialog.AttachModel(&part);

  std::list<TreeViewNode*> rows;
  dialog.GetFolder(WeldmentMultiBodyDialog::kMachinedFolder)->GetChildren(rows);
  const int rounds = static_cast<int>(mrvbench::Rounds(5));
  double select = 0.0, lookups = 0.0;
  size_t found = 0;
  for (auto _ : state) {
    select = mrvbench::BestSeconds(rounds, [&] { dialog.SelectByNames(names); });
    lookups = mrvbench::BestSeconds(rounds, [&] {
      std::unordered_set<std::u16string> listed;
      listed.reserve(rows.size());
      for (TreeViewNode* row : rows) {
        CString name;
        row->GetName(name);
        listed.insert(Folded(name));
      }
      found = 0;
      for (const CString& name : names) found += listed.count(Folded(name));
    });
  }
  const size_t selected = dialog.GetTree().GetSelectedNodes().size();
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["selected"] = static_cast<double>(selected);
  state.counters["us_per_selection"] = select * 1e6;
  state.counters["ratio_to_hash_lookups"] = lookups > 0 ? select / lookups : 0;
  if (selected != names.size() || found != names.size()) state.SkipWithError("not every named body was selected");
  dialog.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_BodyListSelectByNames)->Arg(mrvbench::Size(5000))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
