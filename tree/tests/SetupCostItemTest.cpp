// The setup cost row: its menu by kind, user cost and show flag; the picked entries as ordered engine
// calls; nothing reaches a removed setup; what the row shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RowTestSupport.h"
#include "SetupCostItem.h"

using namespace rowtest;
using namespace Weldment;

namespace setupcostitemtest {

// Checks the setup cost row against a fake setup, configuration and part instead of a real model.
// SetupFixture links the three and makes its part the project's current one, and the row under
// test works on that setup. Calls that change the model go into a shared text log. A test acts on
// the row and compares the joined log, which fixes the order of the calls as well as their
// arguments.
const std::vector<unsigned> kSetupIds = {3010, 3021, 3022, 3028, 3038};

// A setup of the current part's configuration.
struct SetupFixture {
  // The project is left pointing at this fixture's part, so the fixture has to stay alive while a
  // row uses it. A second fixture on the same scope takes over as the current part.
  explicit SetupFixture(RowScope& scope, int32_t kind, double cost = 12.5) : setup(kind, u"Clamp", cost) {
    part.configuration = &configuration;
    configuration.model = &part;
    scope.Project().part = &part;
  }
  FakeSetup setup;
  FakeConfig configuration;
  FakePart part;
};

}  // namespace setupcostitemtest

using namespace setupcostitemtest;

// A user cost turns 3010 into the pair 3021 and 3022. Hidden values leave just 3022, and that only
// when there is a user cost to reset. The last entry goes by kind: 3028 for 7 and 10, 3038 for 11
// and 19. In the assembly's tree kind 10 gets 3038 as well.
TEST(SetupCostItem, MenuFollowsKindUserCostAndShowFlag) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t kind;
    bool userCost, shown;
    const char* menu;
    bool assemblyTree = false;  // the row in the assembly's tree, which removes no setup
  } cases[] = {
      {"user setup", 7, false, true, "3010 3028"},
      {"template setup with a user cost", 10, true, true, "3021 3022 3028"},
      {"template setup", 10, false, true, "3010 3028"},
      {"weld setup", 19, false, true, "3010 3038"},
      {"custom operation setup with a user cost", 11, true, true, "3021 3022 3038"},
      {"hidden values: only the reset of a user cost", 10, true, false, "3022"},
      {"hidden values without a user cost: nothing", 19, false, false, ""},
      {"the assembly's template weld setup", 10, false, true, "3010 3038", true},
  };
  for (const Case& c : cases) {
    SetupFixture f(scope, c.kind);
    if (c.userCost) f.setup.userCost = 4.0;
    SetupCostItem row(nullptr, nullptr, &f.setup, scope.Module());
    if (c.assemblyTree) row.SetOfAssembly();
    row.SetShowValue(c.shown);
    EXPECT_EQ(ShowMenu(row, scope.Module(), kSetupIds), c.menu) << c.what;
  }
}

// Reset stores -1 and zero stores 0, so "no user cost" and "a user cost of nothing" stay distinct.
// In the assembly's cases a part is current too, yet the recalculation goes to the assembly.
TEST(SetupCostItem, PickedEntriesMakeTheirEngineCallsAndARemovedSetupIsNeverTouchedAgain) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t kind;
    unsigned pick;
    const char* calls;
    bool assemblyTree = false;  // the row in the assembly's tree, with a part current
  } cases[] = {
      {"reset", 10, 3022, "setup.SetUserCost(-1) config.Recalculate(1)"},
      {"zero", 19, 3038, "setup.SetUserCost(0) config.Recalculate(1)"},
      {"remove a template setup", 10, 3028, "config.RemoveSetup config.Recalculate(1)"},
      {"remove a user setup", 7, 3028, "config.RemoveLocalSetup config.Recalculate(1)"},
      {"the assembly's reset", 11, 3022, "setup.SetUserCost(-1) assembly.Recalculate(1)", true},
      {"the assembly's zero", 11, 3038, "setup.SetUserCost(0) assembly.Recalculate(1)", true},
  };
  // Declared outside the loop because the project keeps its address from one case to the next.
  FakeAssembly assembly;
  for (const Case& c : cases) {
    Calls().clear();
    SetupFixture f(scope, c.kind);
    scope.Project().assembly = c.assemblyTree ? &assembly : nullptr;
    f.setup.userCost = 4.0;
    SetupCostItem row(nullptr, nullptr, &f.setup, scope.Module());
    if (c.assemblyTree) row.SetOfAssembly();
    ShowMenu(row, scope.Module(), kSetupIds, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.what;
    // Whatever the tree asks before its rebuild answers without the setup once it is removed.
    CString text;
    row.GetName(text);
    row.GetValueText(text);
    row.GetToolTip(0);
    row.SetValue(3.0);
    row.SelectInModel();
    ShowMenu(row, scope.Module(), kSetupIds);
  }
}

TEST(SetupCostItem, TypedValueIsStoredOnlyWhenItDiffersAndNamesOnlyOfUserSetups) {
  RowScope scope;
  SetupFixture f(scope, 7, 12.5);
  SetupCostItem row(nullptr, nullptr, &f.setup, scope.Module());
  // 5e-9 above the current 12.5 counts as the same cost and is not stored; 20 is.
  row.SetValue(12.5 + 5e-9);
  EXPECT_EQ(Joined(), "");
  row.SetValue(20.0);
  EXPECT_TRUE(row.CanRename());
  EXPECT_TRUE(row.SetName(u"Fixture"));
  EXPECT_EQ(Joined(), "setup.SetUserCost(20) setup.SetName(Fixture)");

  Calls().clear();
  SetupFixture weld(scope, 19);
  SetupCostItem weldRow(nullptr, nullptr, &weld.setup, scope.Module());
  EXPECT_FALSE(weldRow.CanRename());
  // SetName answers true here although nothing is stored, so its result does not tell whether the
  // name changed.
  EXPECT_TRUE(weldRow.SetName(u"Other"));
  EXPECT_EQ(Joined(), "");

  // Without a current part a removal changes nothing.
  SetupFixture orphan(scope, 10);
  // This has to follow the fixture, whose constructor makes its own part the current one.
  scope.Project().part = nullptr;
  SetupCostItem orphanRow(nullptr, nullptr, &orphan.setup, scope.Module());
  orphanRow.RemoveSetup();
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(U8(orphanRow.GetImageName()), "SetupCostItem");
}

TEST(SetupCostItem, ShowsItsCostWithTheUserMarkNoTimeAndItsFormula) {
  RowScope scope;
  treetest::TreeFrame frame;
  frame.tree->SetShowValues(false);
  SetupFixture custom(scope, 11, 8.0);
  custom.setup.userDefined = true;
  custom.setup.formula = u"30 min x 16/h";
  // Passing the tree to the constructor also adds the row to it, which is why the node count at
  // the end is 2 without an InsertNode call.
  auto* shown = new SetupCostItem(frame.tree, nullptr, &custom.setup, scope.Module());
  SetupFixture hidden(scope, 10, 8.0);
  hidden.setup.userCost = 5.0;
  auto* other = new SetupCostItem(frame.tree, nullptr, &hidden.setup, scope.Module());
  // A custom operation's own setup value shows even when the tree hides values.
  EXPECT_TRUE(shown->GetShowValue());
  EXPECT_FALSE(other->GetShowValue());
  EXPECT_EQ(U8(shown->GetToolTip(0)), "30 min x 16/h");
  CString text;
  shown->GetValueText(text);
  EXPECT_EQ(U8(text), "[$8.00]");
  // The user cost 5 replaces the setup's own 8 and brings the star. The text is filled in even
  // though GetShowValue is false for this row.
  other->GetValueText(text);
  EXPECT_EQ(U8(text), "[$5.00*]");
  shown->SetTimeMode(true);
  shown->GetValueText(text);
  EXPECT_EQ(U8(text), "");
  EXPECT_EQ(frame.tree->GetNodeCount(), 2u);
}
