// The mill feature and pass rows: children by finish level and second tool, menus by state (setup, finish,
// hole and volume commands, machines; tool rows, cost, time and offset commands), picked entries as ordered
// engine calls with their recalculation, drops by target and own folder, the no-cost test, the offset
// dialog and the menus for several mill rows.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "MachiningFolders.h"
#include "MillRowFakes.h"
#include "MillRows.h"
#include "MultiMillFeatureMenuManager.h"

#include "ui/TestInput.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::MillAdditionalOperationItem;
using Weldment::Machining::MillFeatureItem;
using Weldment::Machining::MillOperationItem;
using Weldment::Machining::MillOperationsFolder;
using Weldment::Machining::MillPassItem;
using Weldment::Machining::MultiMillFeatureMenuManager;
using Weldment::Machining::NCAFolder;
using Weldment::Machining::kChamferFeatureKind;
using Weldment::Machining::kHoleOperationsFolderKind;
using Weldment::Machining::kLibraryFeaturesFolderKind;
using Weldment::Machining::kMillOperationsFolderKind;
using Weldment::Machining::kNCAFolderKind;

namespace millrowstest {

// Menu ids handed to ReadMenu by the fixture and by the manager tests. Every command id in an
// expected menu string is in this list, so a case that expects a new command needs its id here as
// well.
const std::vector<unsigned> kMillMenuIds = {3058, 3059, 3060, 3061, 3073, 3074, 3077, 3079, 3083, 3084, 3085, 3137,
                                    3140, 3163, 3164, 3166, 3176, 3420, 3421, 3422};

// One body with one feature that stands in two setups. The fixture keeps a reference to the
// RowScope, so each test declares the scope first and lets it outlive the fixture. Tests change
// the fakes through the public members, mostly before Build.
struct MillFixture {
  explicit MillFixture(RowScope& scope) : scope(scope) {
    feature.body = &body;
    // A cost other than 0, because the setup sub-menu is missing for a feature without cost.
    feature.cost = 5.0;
    feature.time = 2.0;
    feature.setups = {&setupA, &setupB};
    // Both setups belong to the same group, so the feature has one current setup and the menus
    // check "Setup 1" alone.
    body.groupOf = {{&setupA, u"Setup 1"}, {&setupB, u"Setup 1"}};
  }
  // The feature's row under a mill operations folder, its passes under it.
  MillFeatureItem* Build() {
    // Folder and row are created with new and handed to the tree; the fixture deletes neither. The
    // row's constructor takes the tree and the parent folder and needs no InsertNode call. It also
    // creates the pass rows, so finish level, second tool and added passes have to be set before
    // Build. Until Build runs, folder is null.
    folder = new MillOperationsFolder(u"Mill", scope.Module());
    frame.tree->InsertNode(folder, nullptr);
    return new MillFeatureItem(frame.tree, folder, &feature, scope.Module());
  }
  std::vector<TreeViewNode*> Children(TreeViewNode& row) {
    std::list<TreeViewNode*> children;
    row.GetChildren(children);
    return {children.begin(), children.end()};
  }
  // Shows the row's context menu and returns it as text. ReadMenu has to come first: it prepares
  // the script that fills the text and makes the pick while ShowContextMenu runs. A pick of 0
  // chooses no entry, and a row without a menu gives an empty string.
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    std::string seen;
    ReadMenu(seen, scope.Module(), kMillMenuIds, pick);
    CPoint point(3, 3);
    row.ShowContextMenu(frame.tree, &point);
    // A row that shows no menu leaves the script unread: it must not read the next menu.
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  RowScope& scope;
  treetest::TreeFrame frame{200, 120};
  MillBody body;
  FakeMillFeature feature;
  FakeSetup setupA{7, u"a", 0}, setupB{7, u"b", 0};
  MillOperationsFolder* folder = nullptr;
};

}  // namespace millrowstest

using namespace millrowstest;

// A finish level from 1 to 3 gives the finishes 1 to that level for tool type 1, then the same
// again for tool type 2. Level 2 without a second tool therefore gives (1,1) (2,1). Levels 0 and 4
// give no standard rows, yet the added passes still appear.
TEST(MillFeatureItem, PassRowsFollowFinishLevelAndSecondToolThenAddedPassesInKeyOrder) {
  RowScope scope;
  struct Case {
    int32_t level;
    // 0.0 means no second tool, which drops the rows of tool type 2.
    double secondTool;
    std::string passes;
  } cases[] = {
      {3, 1.0, "(1,1) (2,1) (3,1) (1,2) (2,2) (3,2) +4 +9"},
      {2, 0.0, "(1,1) (2,1) +4 +9"},
      {0, 1.0, "+4 +9"},
      {4, 1.0, "+4 +9"},
  };
  for (const Case& c : cases) {
    MillFixture f(scope);
    f.feature.level = c.level;
    f.feature.secondTool = c.secondTool;
    // Key 9 is entered before key 4 and has the lower finish. The expected "+4 +9" therefore
    // proves sorting by key, since both entry order and finish order would give "+9 +4".
    f.feature.extra[9].finish = 2;
    f.feature.extra[4].finish = 3;
    MillFeatureItem* row = f.Build();
    std::string passes;
    for (TreeViewNode* child : f.Children(*row)) {
      // The separator is written before the row's type is known, so a child of an unexpected type
      // after the first leaves an extra blank and fails the comparison.
      if (!passes.empty()) passes += " ";
      if (auto* op = dynamic_cast<MillOperationItem*>(child))
        passes += "(" + std::to_string(op->Finish()) + "," + std::to_string(op->ToolType()) + ")";
      else if (auto* extra = dynamic_cast<MillAdditionalOperationItem*>(child))
        passes += "+" + std::to_string(extra->GetOperationKey());
    }
    EXPECT_EQ(passes, c.passes) << c.level;
  }
}

// The setup sub-menu depends on cost, and the machine sub-menu on the body's material, where id 0
// means none. Mode 2 brings the hole command 3140. A slot brings 3166 here on costing kind 1, but
// not on kinds 2 and 5 or on body type 3.
TEST(MillFeatureItem, MenuByCostSetupsHoleModeSlotAndBody) {
  RowScope scope;
  struct Case {
    const char* what;
    double cost;
    int32_t mode;
    bool slot;
    int32_t costingKind, bodyType, material;
    std::list<int> addable;
    // The menu as text: command ids or captions in order, a sub-menu in brackets, "*" after a
    // checked entry and "-" for a separator.
    const char* menu;
  } cases[] = {
      {"costed pocket", 5.0, 0, false, 1, 1, 7, {}, "3074[Setup 1* Setup 2] 3137[Mill A* Mill B]"},
      {"no cost: no setup sub-menu", 0.0, 0, false, 1, 1, 7, {}, "3137[Mill A* Mill B]"},
      {"finishes to add", 5.0, 0, false, 1, 1, 7, {2, 3}, "3074[Setup 1* Setup 2] 3077[3421 3422] 3137[Mill A* Mill B]"},
      {"made from a hole", 5.0, 2, false, 1, 1, 7, {}, "3074[Setup 1* Setup 2] - 3140 3137[Mill A* Mill B]"},
      {"slot", 5.0, 0, true, 1, 1, 7, {}, "3074[Setup 1* Setup 2] - 3166 3137[Mill A* Mill B]"},
      {"slot on plate", 5.0, 0, true, 2, 1, 7, {}, "3074[Setup 1* Setup 2] 3137[Mill A* Mill B]"},
      {"slot on costing kind 5", 5.0, 0, true, 5, 1, 7, {}, "3074[Setup 1* Setup 2] 3137[Mill A* Mill B]"},
      {"slot on a weldment", 5.0, 0, true, 1, 3, 7, {}, "3074[Setup 1* Setup 2] 3137[Mill A* Mill B]"},
      {"no material: no machines", 5.0, 0, false, 1, 1, 0, {}, "3074[Setup 1* Setup 2]"},
  };
  for (const Case& c : cases) {
    MillFixture f(scope);
    f.feature.cost = c.cost;
    f.feature.mode = c.mode;
    f.feature.slot = c.slot;
    // The same volume in all cases, so that the slot cases differ only in costing kind and body
    // type.
    f.feature.volume = 1.0;
    f.feature.addable = c.addable;
    // Two equal ids count as one machine in use, so "Mill A" is checked. With two different ids no
    // single machine would be in use.
    f.feature.machineIds = {1, 1};
    f.body.costingKind = c.costingKind;
    f.body.bodyType = c.bodyType;
    f.body.materialId = c.material;
    EXPECT_EQ(f.Menu(*f.Build()), c.menu) << c.what;
  }
}

// An added finish has its own command id, 3419 plus the finish: 3422 adds finish 3. The argument
// of Recalculate differs by command, 1 after adding a pass and 0 after the return to a hole, and
// the engine call comes before it.
TEST(MillFeatureItem, PickedEntriesCallTheEngineInOrder) {
  RowScope scope;
  MillFixture f(scope);
  f.feature.mode = 2;
  f.feature.addable = {3};
  // Now the setups stand in two groups, and one name is in lower case. A move to "Setup 2" must
  // treat "setup 2" as the same group and so move just setupA, which gives one remove and one add.
  f.body.groupOf[&f.setupB] = u"setup 2";
  MillFeatureItem* row = f.Build();
  struct Case {
    unsigned pick;
    const char* calls;
  } cases[] = {
      // The member already in "setup 2" (other case) stays; the recalculation runs anyway.
      {0, ""},
      {3422, "feature.AddAdditionalOperation(3) body.Recalculate(1)"},
      {3140, "body.RevertMillFeatureToHole(1) body.Recalculate(0)"},
  };
  for (const Case& c : cases) {
    // The call log is shared, and building the rows may have written to it. Clearing it here
    // leaves only what the menu and its pick cause; the first case shows that opening the menu
    // alone calls no engine function.
    Calls().clear();
    f.Menu(*row, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.pick;
  }
  Calls().clear();
  row->MoveToSetup(u"Setup 2");
  EXPECT_EQ(Joined(), "body.RemoveFromSetups(Setup 1) body.AddToSetup(Setup 2) body.Recalculate(1)");
  Calls().clear();
  row->ChooseMachine(1);
  EXPECT_EQ(Joined(), "feature.SetMachine(1) body.Recalculate(1)");
}

// CanDropOn and DropOn answer separately. The row's own folder is an allowed target, but the drop
// returns false and changes nothing. The hole folder accepts only a feature with mode 2. No drop
// here recalculates the body by itself.
TEST(MillFeatureItem, DropsByTargetAndOwnFolder) {
  RowScope scope;
  struct Case {
    int target;
    int32_t mode;
    bool allowed, answered;
    const char* calls;
  } cases[] = {
      {kNCAFolderKind, 0, true, true,
       "op(1,1).SetCost(0) op(1,2).SetCost(0) op(2,1).SetCost(0) op(2,2).SetCost(0) op(3,1).SetCost(0) "
       "op(3,2).SetCost(0) extra(4).SetCost(0)"},
      {kMillOperationsFolderKind, 0, true, false, ""},  // the folder it stands in
      {kHoleOperationsFolderKind, 0, false, false, ""},
      {kHoleOperationsFolderKind, 2, true, true, "body.RevertMillFeatureToHole(0)"},
      {kLibraryFeaturesFolderKind, 0, false, false, ""},
  };
  for (const Case& c : cases) {
    MillFixture f(scope);
    f.feature.mode = c.mode;
    // Indexing alone creates added pass 4 with default values. It shows up in the no-cost case as
    // the last call, extra(4), after the six standard passes.
    f.feature.extra[4];
    MillFeatureItem* row = f.Build();
    // The target is a separate row that shares only its kind with a real folder. The feature's own
    // folder is thus recognised by kind and not by comparing pointers.
    KindRow target(c.target);
    Calls().clear();
    EXPECT_EQ(row->CanDropOn(&target), c.allowed) << c.target;
    EXPECT_EQ(row->DropOn(&target), c.answered) << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.target;
  }
  // From the no-cost folder back to the mill operations folder: every cost override cleared.
  MillFixture f(scope);
  // The row is built straight under the no-cost folder, without Build, so that the mill operations
  // folder counts as a foreign target.
  NCAFolder* nca = new NCAFolder(u"NCA", scope.Module());
  f.frame.tree->InsertNode(nca, nullptr);
  MillFeatureItem* row = new MillFeatureItem(f.frame.tree, nca, &f.feature, scope.Module());
  KindRow mill(kMillOperationsFolderKind);
  Calls().clear();
  EXPECT_TRUE(row->DropOn(&mill));
  // Three finishes times two tool types; this feature has no added pass that would bring a seventh
  // call.
  EXPECT_EQ(Calls().size(), 6u);
  EXPECT_EQ(Calls().front(), "op(1,1).SetCost(-1)");
}

// A feature belongs in the no-cost folder when it is enabled and its cost is 0. A slot without
// volume is held back unless the option shows undetermined ones or the body type is 3. Missing
// cost data sets the folder's warning for a feature that belongs there, but not for one excluded
// from costing.
TEST(MillFeatureItem, NoCostTestAndWarning) {
  RowScope scope;
  struct Case {
    const char* what;
    bool slot;
    double volume, cost;
    bool showUndetermined, enabled, missing;
    int32_t bodyType;
    bool answer, warning;
  } cases[] = {
      {"pocket without cost", false, 0, 0, false, true, false, 1, true, false},
      {"pocket with cost", false, 0, 5, false, true, false, 1, false, false},
      {"excluded from costing", false, 0, 0, false, false, true, 1, false, false},
      {"undetermined slot stays out", true, 0, 0, false, true, false, 1, false, false},
      {"undetermined slot shown by the option", true, 0, 0, true, true, false, 1, true, false},
      {"weldment body ignores the slot rule", true, 0, 0, false, true, false, 3, true, false},
      {"missing cost data warns", false, 0, 0, false, true, true, 1, true, true},
  };
  for (const Case& c : cases) {
    MillBody body;
    body.options.show = c.showUndetermined;
    body.bodyType = c.bodyType;
    FakeMillFeature feature;
    feature.body = &body;
    feature.slot = c.slot;
    feature.volume = c.volume;
    feature.cost = c.cost;
    feature.enabled = c.enabled;
    feature.missing = c.missing;
    // IsNoCostFeature sets the warning on the folder it is given, so each case needs a new folder.
    // Otherwise an earlier warning could show up in a later case.
    NCAFolder folder(u"NCA", scope.Module());
    EXPECT_EQ(MillFeatureItem::IsNoCostFeature(&feature, &folder), c.answer) << c.what;
    EXPECT_EQ(folder.HasWarning(), c.warning) << c.what;
  }
  EXPECT_FALSE(MillFeatureItem::IsNoCostFeature(nullptr, nullptr));
}

TEST(MillFeatureItem, ChoiceIsTheOneMachineInUse) {
  RowScope scope;
  MillFixture f(scope);
  MillFeatureItem* row = f.Build();
  // Changed after Build on purpose: the row reads the machines from the feature at each call. One
  // id is returned as it is, while several different ones give 0.
  f.feature.machineIds = {4};
  EXPECT_EQ(row->GetOperationId(), 4);
  f.feature.machineIds = {4, 5};
  EXPECT_EQ(row->GetOperationId(), 0);
  ASSERT_EQ(row->GetChoices().size(), 1u);
  Calls().clear();
  // Unlike ChooseMachine, this stores the machine without a recalculation, so a caller that uses
  // it has to recalculate itself.
  row->SetOperationId(1);
  EXPECT_EQ(Joined(), "feature.SetMachine(1)") << "the folder's command recalculates";
}

// In cost mode an unset cost offers 3058, a set one 3059, 3060 and 3079. In time mode the pair is
// 3061 against 3083 and 3084. Finishes 2 and 3 add the offset, 3163 when unset or 3164 and 3176
// when set. In time mode a set time hides the offset commands, and a set offset hides the time
// commands.
TEST(MillOperationItem, ValueAndTimeMenusByOverridesFinishAndShowFlag) {
  RowScope scope;
  struct Case {
    const char* what;
    bool additional, timeMode, showDetails;
    int32_t finish;
    bool costSet, timeSet, offsetSet;
    // Command 3085 needs a time other than 0. A standard pass looks at the feature's time, an
    // added pass at its own: feature time 2 with own time 0 does not offer it on an added pass.
    double cost, ownTime, featureTime;
    const char* menu;
  } cases[] = {
      {"roughing, nothing set", false, false, true, 1, false, false, false, 0, 0, 0,
       "Flat End Mill (Mill A)[Ø12.00 k0-carbide Ø6.00 k0] - 3058"},
      {"roughing with cost", false, false, true, 1, true, false, false, 3, 0, 0,
       "Flat End Mill (Mill A)[Ø12.00 k0-carbide Ø6.00 k0] - 3059 3060 3079"},
      {"hidden values: no separator, only the reset", false, false, false, 1, true, false, false, 3, 0, 0,
       "Flat End Mill (Mill A)[Ø12.00 k0-carbide Ø6.00 k0] 3060"},
      {"finishing offers the offset", false, false, true, 2, false, false, false, 0, 0, 0, "3058 3163"},
      {"offset set", false, false, true, 3, false, false, true, 0, 0, 0, "3058 3164 3176"},
      // The added pass's key is the row it uses: row 12 and its machine are checked.
      {"added pass: remove, separator even hidden", true, false, false, 1, false, false, false, 0, 0, 0,
       "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] - 3073"},
      {"time mode, nothing set, feature time", false, true, true, 1, false, false, false, 0, 0, 2,
       "Flat End Mill (Mill A)[Ø12.00 k0-carbide Ø6.00 k0] - 3061 - 3085"},
      {"time set: no offset commands", false, true, true, 2, false, true, false, 0, 0, 0, "3083 3084"},
      {"offset set: no time commands", false, true, true, 2, false, false, true, 0, 0, 0, "3164 3176"},
      {"added pass zeroes only its own time", true, true, true, 2, false, false, false, 0, 0, 2, "3061 3163 3073"},
      {"added pass with own time", true, true, true, 2, false, false, false, 0, 1, 0, "3061 3163 3073 - 3085"},
  };
  for (const Case& c : cases) {
    MillFixture f(scope);
    // Replaces the fixture's time of 2.0, which would otherwise bring 3085 into time-mode cases
    // that expect no such command.
    f.feature.time = c.featureTime;
    f.body.machining->showDetails = c.showDetails;
    FakePass pass;
    pass.finish = c.finish;
    pass.costSet = c.costSet, pass.timeSet = c.timeSet, pass.offsetSet = c.offsetSet;
    pass.cost = c.cost, pass.time = c.ownTime;
    if (c.additional) f.feature.extra[12] = pass;
    else f.feature.ops[{c.finish, 1}] = pass;
    // At level 0 Build creates no standard pass rows, so the standard row inserted below is the
    // only one for its pass.
    f.feature.level = 0;
    MillFeatureItem* feature = f.Build();
    // The two row classes share only a base, so one branch has to be cast to MillPassItem* to give
    // the conditional expression a type.
    MillPassItem* row = c.additional ? static_cast<MillPassItem*>(new MillAdditionalOperationItem(&f.feature, 12, scope.Module()))
                                     : new MillOperationItem(&f.feature, c.finish, 1, scope.Module());
    f.frame.tree->InsertNode(row, feature);
    row->SetTimeMode(c.timeMode);
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
  }
}

TEST(MillOperationItem, ToolRowsTitlesChecksAndPickOrder) {
  RowScope scope;
  MillFixture f(scope);
  f.feature.level = 0;
  // The two tool types select from different table rows: row 12 is listed for the first tool and
  // row 21 for the second. Each menu checks the row selected by its own pass.
  f.feature.Op(1, 1).row = 12;
  f.feature.Op(1, 2).row = 21;
  MillFeatureItem* feature = f.Build();
  auto* first = new MillOperationItem(&f.feature, 1, 1, scope.Module());
  auto* second = new MillOperationItem(&f.feature, 1, 2, scope.Module());
  f.frame.tree->InsertNode(first, feature);
  f.frame.tree->InsertNode(second, feature);
  EXPECT_EQ(f.Menu(*first), "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] - 3058");
  EXPECT_EQ(f.Menu(*second), "Ø (Mill A)*[Ø20.00 k0*] - 3058");
  // The name comes from the selected row, 12, but without the material that the menu entry adds
  // after the dash.
  CString name;
  first->GetName(name);
  EXPECT_EQ(U8(name), "Flat End Mill - Ø12.00 k0");
  Calls().clear();
  // The cost override is cleared before the new row is selected, so that the old manual cost does
  // not stay on the newly chosen tool. The body is recalculated once, after both changes.
  first->PickRow(13);
  EXPECT_EQ(Joined(), "op(1,1).SetCost(-1) op(1,1).SelectRow(13) body.Recalculate(1)");
  Calls().clear();
  first->SetValue(0.0 + 1e-9);
  first->SetTime(1e-9);
  EXPECT_EQ(Joined(), "") << "entries within 1e-8 store nothing";
  first->SetTime(3.0);
  EXPECT_EQ(Joined(), "op(1,1).SetTime(3)") << "stored only: the tree's dialog costs the body once after the edit";
}

// Status 1 with cost data shows the calculation text; the other statuses here replace it with a
// message. Status 5 has its own text on a standard pass only, and so does the note on a smaller
// tool. An added pass gets the general failure text, or the plain calculation.
TEST(MillOperationItem, TooltipByStatusCostDataAndFallbackTool) {
  RowScope scope;
  struct Case {
    bool additional;
    int32_t status;
    bool hasData, fallback;
    const char* tip;
  } cases[] = {
      {false, 5, true, false, "No tool of the template fits this operation."},
      {true, 5, true, false, "The operation could not be costed."},
      {false, 2, true, false, "The operation could not be costed."},
      {false, 1, false, false, "The template holds no cost data for this operation."},
      {true, 1, false, false, "The template holds no cost data for this operation."},
      {false, 1, true, false, "calc"},
      {false, 1, true, true, "calc\r\n*A smaller tool than the feature asks for was taken."},
      {true, 1, true, true, "calc"},
  };
  for (const Case& c : cases) {
    MillFixture f(scope);
    FakePass pass;
    pass.status = c.status, pass.hasData = c.hasData, pass.fallback = c.fallback, pass.finish = 2;
    // The same state goes into the standard pass and added pass 12, so either row can serve the
    // case.
    f.feature.ops[{2, 1}] = pass;
    f.feature.extra[12] = pass;
    MillOperationItem standard(&f.feature, 2, 1, scope.Module());
    MillAdditionalOperationItem added(&f.feature, 12, scope.Module());
    TreeViewNode& row = c.additional ? static_cast<TreeViewNode&>(added) : standard;
    EXPECT_EQ(U8(row.GetToolTip(2)), c.tip) << c.status << c.additional;
    // Column 1 names the finish, here 2, whatever the status or the cost data say.
    EXPECT_EQ(U8(row.GetToolTip(1)), "Semi-finishing");
  }
}

// The field holds metres and the dialog shows millimetres: 0.0005 times 1000 is shown as
// 0.500000000. The typed 0.75 reaches SetOffset unchanged, in the unit shown. Cancelling makes no
// engine call.
TEST(MillOperationItem, OffsetDialogShowsTemplateLengthAndStoresTheTypedValue) {
  RowScope scope;
  MillFixture f(scope);
  f.feature.Op(2, 1).offset = 0.0005;  // metres
  MillOperationItem row(&f.feature, 2, 1, scope.Module());
  struct Case {
    const char16_t* typed;
    bool ok;
    const char* calls;
  } cases[] = {
      {u"0.75", true, "op(2,1).SetOffset(0.75) body.Recalculate(1)"},
      {u"", false, ""},
  };
  for (const Case& c : cases) {
    Calls().clear();
    CString shown;
    // The handler has to be registered before EditOffset, which returns only after the dialog is
    // closed. It runs inside that call, so it must close the dialog itself on both paths and may
    // refer to the locals here.
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
      // Read before anything is typed, so this is the template's value. The second case still sees
      // 0.500000000, because the fake logs SetOffset without changing the offset.
      shown = context.ItemText(3030);
      if (!c.ok) {
        context.End(IDCANCEL);
        return;
      }
      context.SetItemText(3030, c.typed);
      context.Click(3028);
    });
    row.EditOffset();
    EXPECT_EQ(U8(shown), "0.500000000");
    EXPECT_EQ(Joined(), c.calls);
  }
  Calls().clear();
  // An offset of -1 clears the override, as -1 does for a cost.
  row.ResetOffset();
  EXPECT_EQ(Joined(), "op(2,1).SetOffset(-1) body.Recalculate(1)");
}

// For several features an entry has to fit the whole selection: a single feature without cost
// leaves the menu empty. The hole and slot commands follow the single row's conditions, but no
// separator stands before them.
TEST(MultiMillFeatureMenuManager, FeatureEntriesByCostSourceAndBody) {
  RowScope scope;
  struct Case {
    const char* what;
    double secondCost;
    int32_t secondMode;
    bool slots;
    int32_t costingKind, bodyType;
    const char* menu;
  } cases[] = {
      {"both costed pockets", 5, 0, false, 1, 1, "3074[Setup 1* Setup 2]"},
      {"one without cost", 0, 0, false, 1, 1, ""},
      {"all from holes", 5, 2, false, 1, 1, "3074[Setup 1* Setup 2] 3140"},
      {"slots", 5, 0, true, 1, 1, "3074[Setup 1* Setup 2] 3166"},
      {"slots on plate", 5, 0, true, 2, 1, "3074[Setup 1* Setup 2]"},
      {"slots on a weldment", 5, 0, true, 1, 3, "3074[Setup 1* Setup 2]"},
  };
  for (const Case& c : cases) {
    MillFixture f(scope);
    FakeMillFeature other;
    other.body = &f.body;
    other.cost = c.secondCost;
    other.mode = c.secondMode;
    f.feature.mode = c.secondMode;
    // One setup per feature, both from the group "Setup 1". The shared group is what checks that
    // entry, not a shared setup.
    f.feature.setups = {&f.setupA};
    other.setups = {&f.setupB};
    f.feature.slot = other.slot = c.slots;
    f.feature.volume = other.volume = 1.0;
    f.body.costingKind = c.costingKind;
    f.body.bodyType = c.bodyType;
    MillFeatureItem* a = f.Build();
    // Goes into the folder made by Build, so Build has to run first.
    auto* b = new MillFeatureItem(f.frame.tree, f.folder, &other, scope.Module());
    MultiMillFeatureMenuManager manager(nullptr, scope.Module());
    manager.SetBody(&f.body);
    std::string seen;
    ReadMenu(seen, scope.Module(), kMillMenuIds);
    mvcEventMenu menu;
    manager.AppendMillFeatureEntries(menu, {a, b});
    menu.Track(f.frame.tree, CPoint(3, 3));
    EXPECT_EQ(seen, c.menu) << c.what;
    // An empty menu may leave the script unread, and it would then read the menu of the next case.
    mrv::ui::PopupMenuScript::Reset();
  }
}

// The recalculation must not grow with the selection. Each pass costs two engine calls and the
// body one more at the end: 3 calls for one pass, 1001 for five hundred.
TEST(MultiMillFeatureMenuManager, ToolChangeOnOneAndFiveHundredPassesRecalculatesOnce) {
  RowScope scope;
  for (size_t count : {size_t{1}, size_t{500}}) {
    MillFixture f(scope);
    f.feature.Op(1, 1).row = 12;
    std::vector<std::unique_ptr<MillOperationItem>> rows;
    std::vector<TreeViewNode*> selection;
    for (size_t i = 0; i < count; ++i) {
      rows.push_back(std::make_unique<MillOperationItem>(&f.feature, 1, 1, scope.Module()));
      // The selection holds plain pointers. They stay valid while the vector grows, because it
      // moves only the unique_ptrs and not the rows.
      selection.push_back(rows.back().get());
    }
    KindRow chamfer(kChamferFeatureKind);
    // A row of another kind in the selection must be skipped: it neither suppresses the tool menu
    // nor adds to the call count.
    selection.push_back(&chamfer);
    MultiMillFeatureMenuManager manager(nullptr, scope.Module());
    manager.SetBody(&f.body);
    std::string seen;
    ReadMenu(seen, scope.Module(), kMillMenuIds);
    mvcEventMenu menu;
    manager.AppendMillOperationEntries(menu, selection);
    menu.Track(f.frame.tree, CPoint(3, 3));
    EXPECT_EQ(seen, "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] -");
    Calls().clear();
    manager.OnSetMillTool(13, selection);
    EXPECT_EQ(Calls().size(), 2 * count + 1);
    EXPECT_EQ(Calls().back(), "body.Recalculate(1)");
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "body.Recalculate(1)"), 1);
  }
}

// Tool rows are offered only when the selected passes agree on the finish. Without a body the
// manager's commands return before any engine call.
TEST(MultiMillFeatureMenuManager, PassesOfDifferentFinishesGetNoToolMenuAndNoBodyDoesNothing) {
  RowScope scope;
  MillFixture f(scope);
  MillOperationItem rough(&f.feature, 1, 1, scope.Module()), semi(&f.feature, 2, 1, scope.Module());
  MultiMillFeatureMenuManager manager(nullptr, scope.Module());
  manager.SetBody(&f.body);
  mvcEventMenu menu;
  manager.AppendMillOperationEntries(menu, {&rough, &semi});
  EXPECT_EQ(menu.GetCommandCount(), 0u);
  MillAdditionalOperationItem extra(&f.feature, 12, scope.Module());
  manager.AppendDeleteAdditionalOperationCommand(menu, {&extra});
  // The same menu object had no commands before, so this 1 is the delete command alone.
  EXPECT_EQ(menu.GetCommandCount(), 1u);
  manager.SetBody(nullptr);
  Calls().clear();
  manager.OnDeleteAdditionalOperation({&extra});
  manager.OnBackToHoles({&rough});
  EXPECT_EQ(Joined(), "");
  manager.SetBody(&f.body);
  // The standard pass in the selection is passed over; only added pass 12 is removed, followed by
  // one recalculation.
  manager.OnDeleteAdditionalOperation({&extra, &rough});
  EXPECT_EQ(Joined(), "feature.RemoveAdditionalOperation(12) body.Recalculate(1)");
}

// The same drops as above, but made with mouse input through the real tree. The tree raises
// NodeDropped after the row has made its engine calls, and not at all when the drop is refused.
TEST(MillFeatureItem, PocketDraggedToNoCostAssignedAndBack) {
  using mrv::ui::TestInput;
  RowScope scope;
  MillFixture f(scope);
  // One finish level, yet the drop writes the costs of all three finishes and both tool types. The
  // drop does not depend on which pass rows are shown.
  f.feature.level = 1;
  MillBody body;
  FakeMillFeature parked;
  parked.body = &body;
  parked.name = u"Pocket2";
  auto* nca = new NCAFolder(u"No Cost Assigned", scope.Module());
  MillFeatureItem* pocket = f.Build();
  f.frame.tree->InsertNode(nca, nullptr);
  auto* parkedRow = new MillFeatureItem(f.frame.tree, nca, &parked, scope.Module());
  // Both folders have to be open, since the drag aims at the labels of the rows inside them.
  f.frame.tree->ExpandNode(f.folder, true);
  f.frame.tree->ExpandNode(nca, true);
  struct Drops {
    void OnDrop(TreeViewNode*, TreeViewNode* onto) { Log("tree.NodeDropped(" + std::to_string(onto->GetNodeKind()) + ")"); }
  } drops;
  f.frame.tree->NodeDropped += std::make_pair(&drops, &Drops::OnDrop);
  auto drag = [&](TreeViewNode* from, TreeViewNode* to) {
    TestInput::Reset();
    const POINT start = TestInput::ScreenPoint(f.frame.tree->m_hWnd, f.frame.LabelPoint(from));
    const POINT end = TestInput::ScreenPoint(f.frame.tree->m_hWnd, f.frame.LabelPoint(to));
    TestInput::ButtonDownAt(start);
    // The first move leaves the pressed point by 12 pixels so that the tree starts a drag. The
    // moves after it hover over the target, and the button goes up where the last one ended, at
    // end.x + 2.
    TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
    for (int step = 0; step < 3; ++step) TestInput::MouseMoveAt(POINT{end.x + step, end.y});
    TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
    TestInput::Pump();
  };
  Calls().clear();
  drag(pocket, nca);
  EXPECT_EQ(Joined(),
            "op(1,1).SetCost(0) op(1,2).SetCost(0) op(2,1).SetCost(0) op(2,2).SetCost(0) op(3,1).SetCost(0) "
            "op(3,2).SetCost(0) tree.NodeDropped(50)");
  Calls().clear();
  drag(parkedRow, f.folder);
  EXPECT_EQ(Joined(),
            "op(1,1).SetCost(-1) op(1,2).SetCost(-1) op(2,1).SetCost(-1) op(2,2).SetCost(-1) op(3,1).SetCost(-1) "
            "op(3,2).SetCost(-1) tree.NodeDropped(48)");
  Calls().clear();
  // The previous drop changed only costs and did not move the row, so it still stands under this
  // folder.
  drag(parkedRow, nca);
  EXPECT_EQ(Joined(), "") << "onto its own folder nothing changes";
  // The handler object is destroyed before the fixture's tree, so the tree must let go of it here.
  f.frame.tree->NodeDropped -= std::make_pair(&drops, &Drops::OnDrop);
}
