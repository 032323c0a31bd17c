// The end-profile and groove rows: pass rows by operation count and tool side, menus by state (setup, added
// finishes, lathes, separate setup; turning rows, cost, time and offset commands), picked entries as ordered
// engine calls with their recalculation, drops by target and own folder, and the offset dialog of an added
// pass, which starts from the added pass's own offset.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "CostedFeatureRows.h"
#include "MachiningFolders.h"
#include "MultiTurnMenuManager.h"
#include "mvcEventMenu.h"
#include "TurnRowFakes.h"
#include "TurnRows.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::EndProfileAdditionalOperation;
using Weldment::Machining::EndProfileFeatureItem;
using Weldment::Machining::EndProfileOperationItem;
using Weldment::Machining::GrooveFeatureItem;
using Weldment::Machining::GrooveOperationItem;
using Weldment::Machining::MultiTurnMenuManager;
using Weldment::Machining::NCAFolder;
using Weldment::Machining::TurnAdditionalOperationItem;
using Weldment::Machining::TurnFeatureItem;
using Weldment::Machining::TurnOperationItem;
using Weldment::Machining::TurnOperationsFolder;
using Weldment::Machining::TurnPassItem;
using Weldment::Machining::kMillOperationsFolderKind;
using Weldment::Machining::kNCAFolderKind;
using Weldment::Machining::kTurnOperationsFolderKind;

namespace turnrowstest {

// In the submenu of finishes to add, 3421 stands for finish 2 and 3422 for finish 3: a feature
// with {2, 3} shows both, and picking 3422 adds finish 3.
const std::vector<unsigned> kTurnMenuIds = {3058, 3059, 3060, 3061, 3073, 3074, 3077, 3079, 3083, 3084, 3085, 3137,
                                            3163, 3164, 3176, 3245, 3420, 3421, 3422};

// An end profile and a groove on one body with the same cost, time and setup, so that a table row
// can run against either and differ only where the two kinds do.
struct TurnFixture {
  explicit TurnFixture(RowScope& scope) : scope(scope) {
    profile.body = &body;
    groove.body = &body;
    profile.cost = groove.cost = 5.0;
    profile.time = groove.time = 2.0;
    profile.setups = {&setupA};
    groove.setups = {&setupA};
    // Puts setupA in the group "Setup 1". The star in the setup submenu and the
    // RemoveFromSetups(Setup 1) call of a move both come from this.
    body.groupOf = {{&setupA, u"Setup 1"}};
  }
  // Without an argument each call makes a new turning folder, so Profile() and Groove() of one
  // fixture sit in different folders. The folder enters the tree before a feature row is made
  // under it.
  TreeViewNode* Folder(TreeViewNode* folder = nullptr) {
    if (!folder) folder = new TurnOperationsFolder(u"Turn", scope.Module());
    frame.tree->InsertNode(folder, nullptr);
    return folder;
  }
  // The pass rows are there without a further call, as Children shows, so a test sets count, side
  // and added passes before it calls this.
  EndProfileFeatureItem* Profile(TreeViewNode* folder = nullptr) {
    return new EndProfileFeatureItem(frame.tree, Folder(folder), &profile, scope.Module());
  }
  GrooveFeatureItem* Groove() { return new GrooveFeatureItem(frame.tree, Folder(), &groove, scope.Module()); }
  // Writes a standard pass as kind(finish,tool type) and an added one as kind+key: 88(1,2) is an
  // end-profile pass of finish 1 with tool type 2, and 89+31 is the added pass of key 31.
  std::string Children(TreeViewNode& row) {
    std::list<TreeViewNode*> children;
    row.GetChildren(children);
    std::string out;
    for (TreeViewNode* child : children) {
      if (!out.empty()) out += " ";
      if (auto* op = dynamic_cast<TurnOperationItem*>(child))
        out += std::to_string(child->GetNodeKind()) + "(" + std::to_string(op->Finish()) + "," +
               std::to_string(op->ToolType()) + ")";
      else if (auto* added = dynamic_cast<TurnAdditionalOperationItem*>(child))
        out += std::to_string(child->GetNodeKind()) + "+" + std::to_string(added->GetOperationKey());
    }
    return out;
  }
  // ReadMenu comes first because ShowContextMenu runs the whole menu before it returns; the text
  // in seen is complete only after that. The default pick of 0 chooses no entry.
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    std::string seen;
    ReadMenu(seen, scope.Module(), kTurnMenuIds, pick);
    CPoint point(3, 3);
    row.ShowContextMenu(frame.tree, &point);
    // A row that shows no menu leaves the prepared script waiting, and the next menu of the test
    // would run it.
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  RowScope& scope;
  treetest::TreeFrame frame{200, 120};
  TurnBody body;
  FakeEndProfile profile;
  FakeGroove groove;
  FakeSetup setupA{7, u"a", 0};
};

}  // namespace turnrowstest

using namespace turnrowstest;

// An end profile takes its tool type from the turning side, a groove from the feature itself: side
// 2 gives the profile type 1, while the groove on the same side keeps its 5.
TEST(TurnFeatureItem, PassRowsByOperationCountAndToolTypeFromSideOrGroove) {
  RowScope scope;
  struct Case {
    bool groove;
    int32_t count, side, toolType;
    const char* children;
  } cases[] = {
      {false, 3, 2, 0, "88(1,1) 88(2,1) 88(3,1) 89+31 89+40"},  // outside -> tool type 1
      {false, 2, 1, 0, "88(1,2) 88(2,2) 89+31 89+40"},          // inside -> 2
      {false, 1, 0, 0, "88(1,0) 89+31 89+40"},
      {false, 4, 2, 0, "89+31 89+40"},  // a count outside 1-3: only the added passes
      {true, 2, 2, 5, "90(1,5) 90(2,5) 91+31 91+40"},
  };
  for (const Case& c : cases) {
    TurnFixture f(scope);
    FakeTurned<EndProfileFeatureInterface>& profile = f.profile;
    FakeTurned<GrooveFeatureInterface>& groove = f.groove;
    profile.count = groove.count = c.count;
    profile.side = c.side;
    groove.toolType = c.toolType;
    // Bare indexing makes the records. 40 is stored before 31 so that the expected 31, 40 shows
    // key order and not the order of insertion.
    profile.extra[40], profile.extra[31], groove.extra[40], groove.extra[31];
    // The cast gives both branches a common type; the conditional operator would not find the
    // shared base on its own.
    TurnFeatureItem* row = c.groove ? static_cast<TurnFeatureItem*>(f.Groove()) : f.Profile();
    EXPECT_EQ(f.Children(*row), c.children) << c.count << c.side;
  }
}

// The separator belongs to the setup part but stays when that is empty, so a single feature
// without cost still starts with "-". The manager's menu for several features drops it in that
// case.
TEST(TurnFeatureItem, MenuByCostFinishesMaterialAndOwnSetup) {
  RowScope scope;
  struct Case {
    const char* what;
    bool groove;
    double cost;
    std::list<int> addable;
    int32_t material;
    bool ownSetup;
    const char* menu;
  } cases[] = {
      {"costed profile", false, 5.0, {}, 7, false, "3074[Setup 1* Setup 2] - 3137[Lathe A* Lathe B]"},
      {"no cost: no setups", false, 0.0, {}, 7, false, "- 3137[Lathe A* Lathe B]"},
      {"finishes to add", false, 5.0, {2, 3}, 7, false, "3074[Setup 1* Setup 2] 3077[3421 3422] - 3137[Lathe A* Lathe B]"},
      {"no material: no lathes", false, 5.0, {}, 0, false, "3074[Setup 1* Setup 2] -"},
      {"own setup offers 3245", false, 5.0, {}, 7, true, "3074[Setup 1* Setup 2] - 3137[Lathe A* Lathe B] 3245"},
      {"a groove never offers 3245", true, 5.0, {}, 7, true, "3074[Setup 1* Setup 2] - 3137[Lathe A* Lathe B]"},
  };
  for (const Case& c : cases) {
    TurnFixture f(scope);
    // Both features get the values, so one table row serves whichever kind it names. The finishes
    // to add go to the profile only.
    f.profile.cost = f.groove.cost = c.cost;
    f.profile.addable = c.addable;
    // Lathe 1 in use puts the star on "Lathe A".
    f.profile.machineIds = f.groove.machineIds = {1};
    f.profile.ownSetup = f.groove.ownSetup = c.ownSetup ? &f.setupA : nullptr;
    f.body.materialId = c.material;
    TurnFeatureItem* row = c.groove ? static_cast<TurnFeatureItem*>(f.Groove()) : f.Profile();
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
  }
}

TEST(TurnFeatureItem, PickedEntriesCallTheEngineInOrder) {
  RowScope scope;
  TurnFixture f(scope);
  // The entry must be offered before it can be picked: finish 3 brings 3422 into the menu, and a
  // setup of its own brings 3245.
  f.profile.addable = {3};
  f.profile.ownSetup = &f.setupA;
  EndProfileFeatureItem* row = f.Profile();
  struct Case {
    unsigned pick;
    const char* calls;
  } cases[] = {
      {3422, "feature.AddAdditionalOperation(3) body.Recalculate(1)"},
      {3245, "body.SeparateEndProfileSetup body.Recalculate(0)"},
  };
  for (const Case& c : cases) {
    // The log is shared by all fakes, so it is emptied just before the pick to leave out calls
    // from building the row or from an earlier case.
    Calls().clear();
    f.Menu(*row, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.pick;
  }
  Calls().clear();
  row->MoveToSetup(u"setup 1");  // the same group in another case: no move, one recalculation
  row->MoveToSetup(u"Setup 2");
  // Two moves, two recalculations: the first one is the whole effect of "setup 1", the other
  // closes the real move, after the feature has left the old group and joined the new one.
  EXPECT_EQ(Joined(), "body.Recalculate(1) body.RemoveFromSetups(Setup 1) body.AddToSetup(Setup 2) body.Recalculate(1)");
  Calls().clear();
  row->ChooseMachine(2);
  row->SetOperationId(1);  // the folder's "apply to all": no recalculation of its own
  // ChooseMachine recalculates at once, SetOperationId does not; a caller that sets many rows must
  // recalculate the body itself when done.
  EXPECT_EQ(Joined(), "feature.SetMachine(2) body.Recalculate(1) feature.SetMachine(1)");
  double minutes = 0.0;
  row->GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 2.0) << "the feature's time counts in the folders";
  EXPECT_FALSE(row->CanRename());
}

// A drop on the NCA folder stores cost 0 for the passes; a drop from there on the turning folder
// stores -1, which takes the user's cost back. All three finishes are written although the
// feature's count is 1, so no pass keeps an old override if the count changes later. The drop
// itself does not recalculate.
TEST(TurnFeatureItem, DropsZeroOrClearEveryPassAndRefuseTheOwnFolder) {
  RowScope scope;
  struct Case {
    int target;
    bool allowed, answered;
    const char* calls;
  } cases[] = {
      {kNCAFolderKind, true, true,
       "op(1,1).SetCost(0) op(2,1).SetCost(0) op(3,1).SetCost(0) extra(31).SetCost(0) extra(40).SetCost(0)"},
      {kTurnOperationsFolderKind, true, false, ""},
      {kMillOperationsFolderKind, false, false, ""},
  };
  for (const Case& c : cases) {
    TurnFixture f(scope);
    f.groove.extra[31], f.groove.extra[40];
    // Made with no argument, so the row's own folder is a turning folder. That is why the turning
    // target is allowed but answered with false and no call, while a milling target is refused
    // outright.
    GrooveFeatureItem* row = f.Groove();
    KindRow target(c.target);
    Calls().clear();
    EXPECT_EQ(row->CanDropOn(&target), c.allowed) << c.target;
    EXPECT_EQ(row->DropOn(&target), c.answered) << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.target;
  }
  TurnFixture f(scope);
  f.profile.extra[31];
  // The same kind of target now acts, since the row starts in another folder: what counts is the
  // folder the row is in, not the target alone.
  EndProfileFeatureItem* row = f.Profile(new NCAFolder(u"NCA", scope.Module()));
  KindRow turn(kTurnOperationsFolderKind);
  Calls().clear();
  EXPECT_TRUE(row->DropOn(&turn));
  EXPECT_EQ(Joined(), "op(1,1).SetCost(-1) op(2,1).SetCost(-1) op(3,1).SetCost(-1) extra(31).SetCost(-1)");
}

TEST(TurnFeatureItem, ImagesAndNoCostCandidate) {
  RowScope scope;
  TurnFixture f(scope);
  EndProfileFeatureItem* profile = f.Profile();
  GrooveFeatureItem* groove = f.Groove();
  struct Case {
    int32_t side;
    bool unpriced;
    const char *profileImage, *grooveImage;
  } cases[] = {
      {2, false, "OD_Turning", "OD_Groove"},
      {1, false, "ID_Turning", "ID_Groove"},
      {0, false, "", ""},
      {2, true, "OD_Turning", "WarningImage"},
  };
  // The two rows are built once and asked again for each case, so the image must follow the
  // feature's present side and not one remembered from construction. A side that is neither 1 nor
  // 2 has no image.
  for (const Case& c : cases) {
    f.profile.side = f.groove.side = c.side;
    // Set on the groove only. Its warning image takes the place of the groove image, while the
    // profile beside it keeps its own.
    f.groove.unpriced = c.unpriced;
    EXPECT_EQ(U8(profile->GetImageName()), c.profileImage);
    EXPECT_EQ(U8(groove->GetImageName()), c.grooveImage);
  }
  NCAFolder folder(u"NCA", scope.Module());
  f.profile.cost = 0.0;
  f.profile.unpriced = true;
  // The question has a side effect: a feature that counts as a candidate also turns the image of
  // the folder passed in to the warning image.
  EXPECT_TRUE(TurnFeatureItem::IsNoCostCandidate(&f.profile, &f.profile, &folder));
  EXPECT_EQ(U8(folder.GetImageName()), "WarningImage");
  // An excluded feature is no candidate, even with cost 0 and no priced operation.
  f.profile.included = false;
  EXPECT_FALSE(TurnFeatureItem::IsNoCostCandidate(&f.profile, &f.profile, nullptr));
}

TEST(TurnPassItem, CostAndTimeMenusByOverridesFinishShowFlagAndKind) {
  RowScope scope;
  struct Case {
    // One pass and the menu it must give. A user's cost or time and a user's offset shut each
    // other out: with costSet or timeSet the offset entry 3163 is gone, and with offsetSet only
    // 3164 and 3176 remain of the two groups. Roughing, finish 1, gets no offset entry in either
    // mode.
    const char* what;
    bool additional, groove, timeMode, showDetails;
    int32_t finish, toolType;
    bool costSet, timeSet, offsetSet;
    double cost, ownTime, featureTime;
    const char* menu;
  } cases[] = {
      {"roughing, nothing set", false, false, false, true, 1, 1, false, false, false, 0, 0, 0,
       "Turning Tool (Lathe A)[Ø2.00 k0-insert Ø4.00 k0] - 3058"},
      {"user cost: edit, remove, zero; no offset", false, false, false, true, 2, 1, true, false, false, 3, 0, 0,
       "Turning Tool (Lathe A)[Ø2.00 k0-insert Ø4.00 k0] - 3059 3060 3079"},
      {"finishing offers the offset", false, false, false, true, 3, 1, false, false, false, 0, 0, 0,
       "Turning Tool (Lathe A)[Ø2.00 k0-insert Ø4.00 k0] - 3058 3163"},
      {"user offset hides the cost edits", false, false, false, true, 2, 1, false, false, true, 3, 0, 0,
       "Turning Tool (Lathe A)[Ø2.00 k0-insert Ø4.00 k0] - 3164 3176 3079"},
      {"hidden values keep the separator", false, false, false, false, 1, 1, true, false, false, 3, 0, 0,
       "Turning Tool (Lathe A)[Ø2.00 k0-insert Ø4.00 k0] - 3060"},
      {"end profile of tool type 4: no tool rows", false, false, false, true, 1, 4, false, false, false, 0, 0, 0, "3058"},
      {"groove of tool type 1: caption without tool text", false, true, false, true, 1, 1, false, false, false, 0, 0, 0,
       " (Lathe A)[Ø2.00 k0-insert Ø4.00 k0] - 3058"},
      {"time: feature time offers zero", false, false, true, false, 1, 4, false, false, false, 0, 0, 2, "3061 - 3085"},
      {"time set hides the offset", false, false, true, true, 2, 4, false, true, false, 0, 0, 0, "3083 3084"},
      {"offset set hides the time edits", false, false, true, true, 2, 4, false, false, true, 0, 0, 0, "3164 3176"},
      // Added passes of a type without rows (2 here): no tool submenus.
      {"added pass ends with remove", true, false, false, false, 2, 2, false, false, false, 3, 0, 0, "3163 3073"},
      {"added pass with cost and show flag", true, false, false, true, 2, 2, true, false, false, 3, 0, 0,
       "3059 3060 3073 3079"},
      {"added pass, time of its own", true, false, true, true, 3, 2, false, false, false, 0, 1, 0, "3061 3163 3073 3085"},
  };
  for (const Case& c : cases) {
    TurnFixture f(scope);
    f.profile.time = f.groove.time = c.featureTime;
    // With the flag off the entries that would show a value are left out: a user cost then gives
    // 3060 alone instead of 3059 3060 3079.
    f.body.turning->showDetails = c.showDetails;
    FakePass pass;
    pass.finish = c.finish, pass.toolType = c.toolType;
    pass.costSet = c.costSet, pass.timeSet = c.timeSet, pass.offsetSet = c.offsetSet;
    pass.cost = c.cost, pass.time = c.ownTime;
    // Count 0 keeps the feature from making standard rows, so the row made below is its only pass.
    // The record for key 50 is stored after the feature row is built for the same reason.
    f.profile.count = f.groove.count = 0;
    TreeViewNode* feature = c.groove ? static_cast<TreeViewNode*>(f.Groove()) : f.Profile();
    TurnPassItem* row = nullptr;
    // Added passes are tested on the end profile only, so this branch comes first and does not
    // look at the groove flag.
    if (c.additional) {
      f.profile.extra[50] = pass;
      row = new EndProfileAdditionalOperation(50, &f.profile, scope.Module());
    } else if (c.groove) {
      f.groove.ops[c.finish] = pass;
      row = new GrooveOperationItem(c.finish, &f.groove, c.toolType, scope.Module());
    } else {
      f.profile.ops[c.finish] = pass;
      row = new EndProfileOperationItem(c.finish, &f.profile, c.toolType, scope.Module());
    }
    f.frame.tree->InsertNode(row, feature);
    // Chooses between the two menus: cost mode has the tool rows and 3058 to 3060, time mode has
    // 3061, 3083 and 3084 in their place and no tool rows.
    row->SetTimeMode(c.timeMode);
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
  }
}

TEST(TurnPassItem, ToolRowPickNamesTooltipsAndAddedPassByKey) {
  RowScope scope;
  TurnFixture f(scope);
  // No standard rows from the feature, so the one for finish 2 below is made by hand. Added passes
  // do not depend on the count.
  f.profile.count = 0;
  f.profile.ops[2].row = 32;
  f.profile.ops[2].status = 0;
  f.profile.extra[31].toolType = 2;
  f.profile.extra[31].finish = 3;
  EndProfileFeatureItem* feature = f.Profile();
  auto* standard = new EndProfileOperationItem(2, &f.profile, 1, scope.Module());
  auto* added = new EndProfileAdditionalOperation(31, &f.profile, scope.Module());
  f.frame.tree->InsertNode(standard, feature);
  f.frame.tree->InsertNode(added, feature);
  // Row 32 is the pass's tool row, so the star stands both on its entry, the one with H 4, and on
  // the caption of the lathe that holds it.
  EXPECT_EQ(f.Menu(*standard), "Turning Tool (Lathe A)*[Ø2.00 k0-insert Ø4.00 k0*] - 3058 3163");
  CString name;
  standard->GetName(name);
  // The name joins the word for the tool type with the tool row's size: type 1 is a turning tool,
  // type 2 a boring tool.
  EXPECT_EQ(U8(name), "Turning Tool - Ø4.00 k0");
  added->GetName(name);
  EXPECT_EQ(U8(name), "Boring Tool - Ø2.00 k0");
  EXPECT_EQ(U8(standard->GetToolTip(1)), "Semi-finishing");
  EXPECT_EQ(U8(standard->GetToolTip(2)), "No turning row of the template fits this operation.");
  // Status 0 means that no row fits. With status 1 a row was found, and the missing data is then
  // what column 3 reports.
  f.profile.ops[2].status = 1;
  f.profile.ops[2].hasData = false;
  EXPECT_EQ(U8(standard->GetToolTip(3)), "The template holds no cost data for this operation.");
  EXPECT_EQ(U8(added->GetToolTip(0)), "calc");
  EXPECT_EQ(U8(added->GetImageName()), "FinishingOperation");
  Calls().clear();
  // A pick first clears the user's cost with -1 and then sets the row; the other way round the old
  // cost would hide the price of the new tool. Standard passes go by finish and tool type, added
  // ones by key.
  standard->PickRow(31);
  added->PickRow(32);
  added->Remove();
  EXPECT_EQ(Joined(),
            "op(2,1).SetCost(-1) op(2,1).SetTool(31) body.Recalculate(1) extra(31).SetCost(-1) extra(31).SetRow(32) "
            "body.Recalculate(1) extra(31).Remove body.Recalculate(1)");
  Calls().clear();
  // The log below has no SetCost for this value: a cost this close to zero is not stored, while
  // the time after it is.
  standard->SetValue(1e-9);
  standard->SetTime(2.5);
  EXPECT_EQ(Joined(), "op(2,1).SetTime(2.5)") << "stored only: the tree's dialog costs the body once after the edit";
}

// Both passes have finish 2 but different offsets, so reading the standard pass by the added
// pass's finish would show 0.5 instead of 0.2. The dialog shows a thousand times the stored
// metres: 0.0005 appears as 0.500000000.
TEST(TurnPassItem, OffsetDialogStartsFromTheAddedPassesOwnOffset) {
  RowScope scope;
  TurnFixture f(scope);
  f.profile.ops[2].offset = 0.0005;   // the standard pass's, metres
  f.profile.extra[31].offset = 0.0002;  // the added pass's own
  f.profile.extra[31].finish = 2;
  EndProfileOperationItem standard(2, &f.profile, 1, scope.Module());
  EndProfileAdditionalOperation added(31, &f.profile, scope.Module());
  struct Case {
    Weldment::Machining::MachiningPassItem* row;
    const char* shown;
    const char* calls;
  } cases[] = {
      {&standard, "0.500000000", "op(2,1).SetOffset(0.75) body.Recalculate(1)"},
      {&added, "0.200000000", "extra(31).SetOffset(0.75) body.Recalculate(1)"},
  };
  for (const Case& c : cases) {
    Calls().clear();
    CString shown;
    // Registered before EditOffset, which does not return until the dialog closes. The handler
    // reads the field before it overwrites it, as the first text is what the test is about, and it
    // runs while the captured locals still exist.
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
      shown = context.ItemText(3030);
      context.SetItemText(3030, u"0.75");
      context.Click(3028);
    });
    c.row->EditOffset();
    EXPECT_EQ(U8(shown), c.shown);
    EXPECT_EQ(Joined(), c.calls);
  }
}

namespace turnrowstest {

// Does for the manager's menus what TurnFixture::Menu does for a single row. The caller's function
// fills the menu, and if it adds nothing the result is an empty text and the waiting script is
// dropped.
std::string ManagerMenu(TurnFixture& f, const std::function<void(mvcEventMenu&)>& build) {
  std::string seen;
  ReadMenu(seen, f.scope.Module(), kTurnMenuIds);
  mvcEventMenu menu;
  build(menu);
  menu.Track(f.frame.tree, CPoint(3, 3));
  if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
  return seen;
}

}  // namespace turnrowstest

// The entries hold for the whole selection, so one node can take an entry away: a feature without
// cost removes the setups, and one profile without its own setup removes 3245.
TEST(MultiTurnMenuManager, FeatureEntriesBySelectionCostAndOwnSetups) {
  RowScope scope;
  struct Case {
    const char* what;
    bool withGroove, profileOwnSetup, zeroCost, withOther;
    const char* menu;
  } cases[] = {
      {"end profiles with own setups", false, true, false, false, "3074[Setup 1* Setup 2] - 3137[Lathe A* Lathe B] 3245"},
      {"one without its own setup", false, false, false, false, "3074[Setup 1* Setup 2] - 3137[Lathe A* Lathe B]"},
      {"a groove among them: never 3245", true, true, false, false, "3074[Setup 1* Setup 2] - 3137[Lathe A* Lathe B]"},
      {"a feature without cost: no setups nor their separator", false, true, true, false, "3137[Lathe A* Lathe B] 3245"},
      // Another node counts as a feature without setups (no setup submenu) and uses no machine.
      {"another node", false, true, false, true, "- 3137[Lathe A Lathe B] 3245"},
  };
  for (const Case& c : cases) {
    TurnFixture f(scope);
    FakeEndProfile second;
    second.body = &f.body;
    second.cost = c.zeroCost ? 0.0 : 5.0;
    second.setups = {&f.setupA};
    f.profile.machineIds = second.machineIds = f.groove.machineIds = {1};
    // The first profile has its own setup in all cases; the flag below changes the second one
    // alone, which shows that one such profile is not enough.
    f.profile.ownSetup = &f.setupA;
    second.ownSetup = c.profileOwnSetup ? &f.setupA : nullptr;
    EndProfileFeatureItem* a = f.Profile();
    // The second profile goes under the first one's folder. With a groove in the selection, second
    // is not shown by any row and its values play no part.
    TreeViewNode* b = c.withGroove ? static_cast<TreeViewNode*>(f.Groove())
                                   : new EndProfileFeatureItem(f.frame.tree, a->GetParent(), &second, scope.Module());
    // Lives on the stack and outside the tree; it is only a member of the selection.
    KindRow other(kMillOperationsFolderKind);
    MultiTurnMenuManager manager(nullptr, scope.Module());
    manager.SetBody(&f.body);
    std::vector<TreeViewNode*> selection = {a, b};
    if (c.withOther) selection.push_back(&other);
    EXPECT_EQ(ManagerMenu(f, [&](mvcEventMenu& menu) { manager.AppendFeatureEntries(menu, selection); }), c.menu)
        << c.what;
  }
}

TEST(MultiTurnMenuManager, HandlersActOnTheirClassAndRecalculateOnce) {
  RowScope scope;
  TurnFixture f(scope);
  f.profile.ownSetup = &f.setupA;
  EndProfileFeatureItem* profile = f.Profile();
  GrooveFeatureItem* groove = f.Groove();
  MultiTurnMenuManager manager(nullptr, scope.Module());
  manager.SetBody(&f.body);
  // Each handler gets both rows. The separate setup is an end-profile matter, so the groove adds
  // no call; the lathe is set on both. In each case the body is recalculated once at the end and
  // not per row.
  struct Case {
    std::function<void()> pick;
    const char* calls;
  } cases[] = {
      {[&] { manager.OnSeparateEndProfileSetup({profile, groove}); }, "body.SeparateEndProfileSetup body.Recalculate(0)"},
      {[&] { manager.OnSetMachine(2, {profile, groove}); },
       "feature.SetMachine(2) feature.SetMachine(2) body.Recalculate(1)"},
      {[&] { manager.OnSetSetupGroup(u"Setup 2", {profile, groove}); },
       "body.RemoveFromSetups(Setup 1) body.AddToSetup(Setup 2) body.Recalculate(1)"},
  };
  for (const Case& c : cases) {
    Calls().clear();
    c.pick();
    EXPECT_EQ(Joined(), c.calls);
  }
  // Without a body the handler stops before it touches a row: not even SetMachine is logged, since
  // the change could not be recalculated.
  manager.SetBody(nullptr);
  Calls().clear();
  manager.OnSetMachine(2, {profile});
  EXPECT_EQ(Joined(), "") << "no body: nothing";
}

// The tool submenu stands for one list of template rows, so the selected passes must agree in
// finish and tool type; otherwise nothing is added to the menu, not even a separator.
TEST(MultiTurnMenuManager, PassToolMenusNeedOneFinishAndToolTypeAndCheckTheLastPassesRow) {
  RowScope scope;
  TurnFixture f(scope);
  f.profile.ops[1].row = 31;
  f.profile.ops[2].row = 32;
  EndProfileOperationItem rough(1, &f.profile, 1, scope.Module());
  EndProfileOperationItem semi(2, &f.profile, 1, scope.Module());
  EndProfileOperationItem semiBoring(2, &f.profile, 2, scope.Module());
  // A second row for the same finish and tool type. It shares the record ops[2] with semi, since
  // the fake keeps standard passes by finish.
  EndProfileOperationItem semiAgain(2, &f.profile, 1, scope.Module());
  MultiTurnMenuManager manager(nullptr, scope.Module());
  manager.SetBody(&f.body);
  auto menuOf = [&](std::vector<TreeViewNode*> selection) {
    return ManagerMenu(f, [&](mvcEventMenu& menu) { manager.AppendEndProfileOperationEntries(menu, selection); });
  };
  EXPECT_EQ(menuOf({&semi, &semiBoring}), "") << "same finish, other tool type";
  EXPECT_EQ(menuOf({&rough, &semi}), "") << "other finish";
  // Moves the star from the H 4 entry to the H 2 one; the menu reads the row when it is built, so
  // the pass items need not be made again.
  f.profile.ops[2].row = 31;
  EXPECT_EQ(menuOf({&semi, &semiAgain}), "Turning Tool (Lathe A)*[Ø2.00 k0-insert* Ø4.00 k0] -");
  Calls().clear();
  // The handler does not repeat the menu's check: the roughing pass has another finish and still
  // gets row 32. Each pass has its cost cleared before its tool is set, and one recalculation
  // follows the last.
  manager.OnSetEndProfileTool(32, {&semi, &semiAgain, &rough});
  EXPECT_EQ(Joined(),
            "op(2,1).SetCost(-1) op(2,1).SetTool(32) op(2,1).SetCost(-1) op(2,1).SetTool(32) op(1,1).SetCost(-1) "
            "op(1,1).SetTool(32) body.Recalculate(1)");
  // Tool type 1, because type 2 has no rows in the template and would give no submenu.
  f.profile.extra[31].toolType = 1, f.profile.extra[31].finish = 3;
  EndProfileAdditionalOperation added(31, &f.profile, scope.Module());
  EXPECT_EQ(ManagerMenu(f, [&](mvcEventMenu& menu) { manager.AppendEndProfileAdditionalOperationEntries(menu, {&added}); }),
            "Turning Tool (Lathe A)*[Ø2.00 k0-insert* Ø4.00 k0] -");
  Calls().clear();
  // The standard pass in the selection is passed over: this handler writes to added passes only,
  // as the log with extra(31) alone shows.
  manager.OnSetEndProfileAdditionalTool(32, {&added, &semi});
  EXPECT_EQ(Joined(), "extra(31).SetCost(-1) extra(31).SetRow(32) body.Recalculate(1)");
  // One blank record is there beforehand; lathe 1 with tool type 1 adds rows 31 and 32, which
  // makes 3. A caller that wants only the new rows must pass an empty vector.
  std::vector<mvmTurnMachineCostInfo> records(1);
  manager.GetTurnToolRecords(1, 2, 1, records);
  EXPECT_EQ(records.size(), 3u) << "appended to what was there";
}
