// Moving the setups of 50, 150 or 500 pattern members between the 50 setup groups of a machined body through
// the costing tree: each member's row dropped on another group's row, as the user drags it (the row takes
// the setup out of its groups and puts it into the group of the row's name). Next to it the same number of
// bare engine calls, the body's remove and add by group name: goal ratio_to_bare_calls 2 or less. The groups
// stay 50 at every size: a body's clampings are few however many holes it has, and it is the members that
// grow with the part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "MachiningBody.h"
#include "NeutralSetupCost.h"
#include "SetupGroupRows.h"
#include "TreeTestSupport.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupGroup.h"
#include "mvuPersistentID.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kMembers = 500;
constexpr int kGroups = 50;

// A hole setup on machine 3 facing down, with a unit cost and time; its machine stays.
class MemberSetup : public NeutralSetupCost {
 public:
  explicit MemberSetup(int index) {
    name = CString::FromUtf8("Hole Pattern 1 - " + std::to_string(index + 1));
    direction = mvuVec3d(0.0, 0.0, -1.0);
    machineId = 3;
  }
  double GetCost() const override { return 1.0; }
  bool Update() override { return true; }
  double GetTime() const override { return 1.0; }
  void SetMachineId(int32_t) override {}
};

// A machined body without document: its setup groups and their edits only.
class GroupsBody : public Weldment::MachiningBody {
 public:
  GroupsBody() : Weldment::MachiningBody(nullptr, mvuPersistentID()) {}
  int32_t GetBodyType() override { return 1; }
};

void BM_SetupMemberMoves(benchmark::State& state) {
  const int memberCount = static_cast<int>(state.range(0));
  GroupsBody body;
  std::vector<CString> names;
  for (int g = 0; g < kGroups; ++g) {
    Weldment::mvmSetupGroup* group = body.AddSetupGroup(0, mvuVec3d(0.0, 0.0, -1.0), false);
    names.push_back(CString::FromUtf8("Group " + std::to_string(g + 1)));
    if (!group || !body.RenameSetupGroup(group->GetName(), names.back())) {
      state.SkipWithError("the body made no group");
      return;
    }
  }
  std::vector<std::unique_ptr<MemberSetup>> members;
  for (int i = 0; i < memberCount; ++i) {
    members.push_back(std::make_unique<MemberSetup>(i));
    body.AddFeatureToSetupGroup(names[i % kGroups], members.back().get(), true);
  }
  Weldment::SetupGroupList groups;
  body.GetSetupGroups(groups);

  treetest::TreeFrame frame(200, 100);
  std::vector<Weldment::Machining::SetupCostOperationItem*> groupRows;
  for (Weldment::mvmSetupGroup* group : groups) {
    auto* row = new Weldment::Machining::SetupCostOperationItem(nullptr, group, nullptr);
    frame.tree->InsertRootNode(row);
    groupRows.push_back(row);
  }
  std::vector<Weldment::Machining::SetupCostFeatureItem*> memberRows;
  for (int i = 0; i < memberCount; ++i)
    memberRows.push_back(
        new Weldment::Machining::SetupCostFeatureItem(frame.tree, groupRows[i % kGroups], members[i].get(), nullptr));

  // Round r sends member i to the group r + 1 places after the one its row stands under (never that one).
  int round = 0;
  size_t moved = 0;
  auto byRows = [&] {
    const int shift = 1 + round % (kGroups - 1);
    for (int i = 0; i < memberCount; ++i)
      if (memberRows[i]->DropOn(groupRows[(i + shift) % kGroups])) ++moved;
  };
  auto byCalls = [&] {
    const int shift = 1 + round % (kGroups - 1);
    for (int i = 0; i < memberCount; ++i) {
      body.RemoveFeatureFromSetupGroups(members[i].get());
      body.AddFeatureToSetupGroup(names[(i + shift) % kGroups], members[i].get(), true);
    }
  };
  double best = 1e9, bestBare = 1e9;
  for (auto _ : state) {
    moved = 0;
    auto start = Clock::now();
    byRows();
    best = std::min(best, Seconds(start));
    start = Clock::now();
    byCalls();
    bestBare = std::min(bestBare, Seconds(start));
    ++round;
  }
  state.counters["ratio_to_bare_calls"] = bestBare > 0 ? best / bestBare : 0;
  state.counters["moves_ms"] = best * 1e3;
  if (moved != static_cast<size_t>(memberCount)) state.SkipWithError("a row's drop moved nothing");
  size_t held = 0;
  for (Weldment::mvmSetupGroup* group : groups) {
    std::list<Weldment::mvcSetupCostInterface*> setups;
    group->CollectSetups(setups, 0);
    held += setups.size();
  }
  if (held != static_cast<size_t>(memberCount)) state.SkipWithError("a setup is in no group or in two");
}

}  // namespace

BENCHMARK(BM_SetupMemberMoves)->Apply(mrvbench::GrowthSizes<kMembers>)->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(0.5));
BENCHMARK_MAIN();
