// The hole rows over recording engine fakes: names, values and tooltips of the operation rows, their menus
// as text ids per state, a picked entry as the ordered engine calls it makes, the hole and pattern rows'
// children, menus, drops and setup moves.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "HoleFeatureItems.h"
#include "HoleOperationItems.h"
#include "HoleRowFakes.h"
#include "MultiHoleMenuManager.h"
#include "MultiSelectionMenu.h"
#include "RowTestSupport.h"
#include "TreeTestSupport.h"
#include "mvcTreeView.h"

#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

namespace hole_rows_test {

using namespace Weldment;
using namespace Weldment::Machining;
using namespace holerows;
using mrv::ui::PopupMenuScript;
using rowtest::Calls;
using rowtest::Joined;
using rowtest::U8;

// Commands appear in the expected menu strings below as these bare numbers, while tool group
// captions appear as loaded text plus a machine, such as T3898 (Mill 1). A command's own text
// starts with T and its id: the entry described as 3139 is picked further down by the prefix
// T3139. An id used as a command in an expected string has to be listed here.
const std::vector<unsigned> kIds{3049, 3058, 3059, 3060, 3061, 3070, 3073, 3074, 3077, 3079, 3083, 3084,
                                 3085, 3087, 3088, 3093, 3094, 3096, 3097, 3099, 3100, 3101, 3102, 3104,
                                 3136, 3137, 3139, 3181, 3241, 3242, 3243, 3244, 3248, 3898, 3903};

// Shared by the suites below through using aliases, so gtest reports separate suite names while
// the setup stays one class. Call log, popup script and modal runner are global state, which is
// why they are reset here rather than in single tests.
class HoleRowsFixture : public ::testing::Test {
 protected:
  // Member order matters: services is built from bridge and hole keeps the address of body, so
  // bridge and body must stay declared first.
  HoleRowsFixture() : services(bridge), hole(&body, u"H1") {
    module = mrv::res::LoadResourceModule(HoleTextsPath());
    PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
    // Tests that check the log without going through Menu or PickText rely on it starting empty.
    Calls().clear();
    // Mill 1 drills with tool types 1 and 5; Mill 2 has only tool type 2 rows; the lathe has none.
    body.costing->machines = {{1, u"Mill 1"}, {2, u"Mill 2"}, {3, u"Lathe"}};
    // The arguments are row id, machine id, tool type, diameter in millimetres and an optional
    // comment. Row 12 therefore reads "Ø11.00 k0-carbide" in the menu of Mill 1. Tests refer to
    // these rows by id, so changing one changes many expected strings.
    body.costing->AddRow(11, 1, 1, 8.5);
    body.costing->AddRow(12, 1, 1, 11.0, u"carbide");
    body.costing->AddRow(21, 2, 2, 6.8);
    body.costing->AddRow(31, 1, 3, 9.0);
    body.costing->AddRow(41, 1, 4, 14.0);
    body.costing->AddRow(51, 1, 5, 6.0);
    body.costing->AddRow(52, 1, 5, 8.5);
    body.costing->AddRow(53, 1, 5, 10.0);
    // Cost 3.0 and time 1.5 come from the engine; the two -1.0 are the user cost and user time,
    // where -1 means not set. The 11 is the tool row in use, which menus mark with a star.
    hole.ops['d'] = {3.0, 1.5, -1.0, -1.0, 11, true, true, false, u"drill formula"};
  }
  ~HoleRowsFixture() override {
    // A queued popup answer that no menu consumed fails the test here. This catches a row that
    // should have shown a menu but did not.
    EXPECT_EQ(PopupMenuScript::Pending(), 0u);
    PopupMenuScript::Reset();
    mrv::res::FreeResourceModule(module);
  }

  // The log is cleared first, so Joined() after this call holds just what this menu caused. A pick
  // of 0 dismisses the menu; other values are command ids from kIds.
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    Calls().clear();
    std::string seen = rowtest::ShowMenu(row, module, kIds, pick);
    return seen;
  }
  // Shows the row's menu and picks the entry whose text starts with `prefix` (submenus too).
  std::string PickText(TreeViewNode& row, const std::u16string& prefix) {
    // Used for entries that have no fixed id, such as tool rows, setups and machines. If nothing
    // matches, the callback returns 0, which counts as dismissed, and the result is an empty
    // string rather than an error.
    Calls().clear();
    treetest::TreeFrame owner(120, 60);
    // The answer has to be queued before ShowContextMenu, because the callback runs while the menu
    // is being tracked.
    PopupMenuScript::Expect([prefix](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
      // A std::function captured by reference lets the lambda call itself for submenus. The search
      // is depth first and returns the first match, so with the same text in two submenus the
      // upper one wins.
      std::function<UINT(HMENU)> find = [&](HMENU m) -> UINT {
        for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
          // An entry that opens a submenu is never compared by its own caption, as it has no
          // command id to return.
          if (HMENU sub = ::GetSubMenu(m, i)) {
            if (UINT id = find(sub)) return id;
            continue;
          }
          char16_t buffer[256] = {};
          ::GetMenuStringW(m, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
          // Searching backwards from position 0 makes this a starts-with test. The prefix must not
          // be empty here, since an empty one matches the first entry without a submenu.
          if (std::u16string(buffer).rfind(prefix, 0) == 0) return ::GetMenuItemID(m, i);
        }
        return 0;
      };
      return find(menu);
    });
    CPoint point(3, 3);
    row.ShowContextMenu(owner.tree, &point);
    return Joined();
  }

  treetest::TestBridge bridge;
  treetest::ServicesScope services;
  // Rows and the menu manager are handed this module for their texts, so they must be gone before
  // the destructor frees it. Rows that are locals of a test body meet this.
  HMODULE module = nullptr;
  HoleBody body;
  FakeHole hole;
};

// ---- operation rows ----

using HoleDrillOperationItemTest = HoleRowsFixture;

// One row object is asked before and after the hole changes, which shows that it reads the hole
// anew and caches neither name nor tooltip.
TEST_F(HoleDrillOperationItemTest, NameValueAndTooltipFollowTheDrilling) {
  HoleDrillOperationItem row(&hole, module);
  CString text;
  row.GetName(text);
  EXPECT_EQ(U8(text), "T3094 - T3898 Ø8.50 k0");
  row.GetValueHitText(text);
  EXPECT_EQ(U8(text), "[$3.00]");
  EXPECT_EQ(U8(row.GetToolTip(2)), "drill formula");
  EXPECT_EQ(U8(row.GetToolTip(1)), "");
  EXPECT_EQ(U8(row.GetImageName()), "");
  // Both flags and the tool row change together, so the expectations below hold for the
  // combination and do not tell which change causes which text.
  hole.ops['d'].matched = false;
  hole.ops['d'].computed = false;
  hole.ops['d'].row = 99;  // a row the template does not know
  row.GetName(text);
  // With an unknown tool row the name shrinks to the operation caption, without the tool type and
  // diameter part.
  EXPECT_EQ(U8(text), "T3094");
  EXPECT_EQ(U8(row.GetToolTip(1)), "T3101");
  EXPECT_EQ(U8(row.GetToolTip(3)), "T3070");
  EXPECT_EQ(U8(row.GetImageName()), "WarningImage");
  EXPECT_FALSE(row.IsTimeEditable());
}

TEST_F(HoleDrillOperationItemTest, AHoleItsPlateCutsShowsZeroAndOffersNothing) {
  hole.cutWithPlate = true;
  hole.cutPath = u"Cut 1";
  // A user cost is set on purpose: the zero below then proves that the plate cut wins over both
  // this 2.0 and the engine's 3.0.
  hole.ops['d'].userCost = 2.0;
  HoleDrillOperationItem row(&hole, module);
  // Being cut with the plate also wins over an explicit request to make the row editable.
  row.SetEditable(true);
  EXPECT_EQ(row.GetValue(), 0.0);
  EXPECT_FALSE(row.IsValueOverridden());
  EXPECT_FALSE(row.IsValueEditable());
  EXPECT_FALSE(row.IsEditable());
  double minutes = 0.0;
  row.GetTime(minutes);
  EXPECT_EQ(minutes, 0.0);
  for (int part : {0, 1, 2, 3}) EXPECT_EQ(U8(row.GetToolTip(part)), "T3102Cut 1");
  treetest::TreeFrame owner(120, 60);
  CPoint point(3, 3);
  row.ShowContextMenu(owner.tree, &point);  // no menu: nothing queued is consumed
  // The edit must be dropped without reaching the engine. The log was last cleared in the
  // fixture's constructor, so the check covers the whole test.
  row.SetValue(5.0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(HoleDrillOperationItemTest, CostAndTimeMenusByState) {
  // A star marks the tool row in use and also the group that holds it, here row 11 under Mill 1.
  // Rows of tool types 3 to 5 do not belong to drilling and are missing.
  const std::string tools =
      "T3898 (Mill 1)*[Ø8.50 k0* Ø11.00 k0-carbide] T3903 (Mill 2)[Ø6.80 k0]";
  struct Case {
    bool timeMode, showDetails, protectedCopy;
    // For the two user values -1 means no override, while 0 is a real override of zero; the menus
    // treat them differently.
    double userCost, userTime, time;
    bool computed;
    std::string expected;
  };
  // Command 3079 sets the cost to zero, so it disappears once the user cost is 0, and 3060 removes
  // an override, so it needs one. With details hidden just 3060 can remain, and a protected copy
  // keeps the separator but loses the commands. In time mode 3061 needs a computed time, and
  // without one both separators still stand, giving "- - 3085".
  const Case cases[] = {
      {false, true, false, -1.0, -1.0, 1.5, true, tools + " - 3058 3079"},
      {false, true, false, 2.0, -1.0, 1.5, true, tools + " - 3059 3060 3079"},
      {false, true, false, 0.0, -1.0, 1.5, true, tools + " - 3059 3060"},
      {false, false, false, 2.0, -1.0, 1.5, true, tools + " 3060"},
      {false, false, false, -1.0, -1.0, 1.5, true, tools},
      {false, true, true, 2.0, -1.0, 1.5, true, tools + " -"},
      {true, true, false, -1.0, -1.0, 1.5, true, tools + " - 3061 - 3085"},
      {true, true, false, -1.0, -1.0, 1.5, false, tools + " - - 3085"},
      {true, true, false, -1.0, 3.0, 1.5, true, tools + " - 3083 3084 - 3085"},
      {true, true, false, -1.0, 0.0, 1.5, true, tools + " - 3083 3084"},
  };
  // The hole and body are shared by the passes, so each varying field is written anew every time.
  // A field added to Case must be assigned here too, or its value leaks into the next case.
  for (const Case& c : cases) {
    body.costing->showDetails = c.showDetails;
    body.costing->protectedCopy = c.protectedCopy;
    hole.ops['d'].userCost = c.userCost;
    hole.ops['d'].userTime = c.userTime;
    hole.ops['d'].time = c.time;
    hole.ops['d'].computed = c.computed;
    HoleDrillOperationItem row(&hole, module);
    row.SetTimeMode(c.timeMode);
    EXPECT_EQ(Menu(row), c.expected) << c.timeMode << c.showDetails << c.protectedCopy << c.userCost << c.userTime;
  }
}

TEST_F(HoleDrillOperationItemTest, PickedEntriesMakeTheirCallsInOrder) {
  HoleDrillOperationItem row(&hole, module);
  // The user cost is cleared before the new row is selected, and the body is recalculated once at
  // the end. Otherwise an old override would keep hiding the cost of the new tool.
  EXPECT_EQ(PickText(row, u"Ø6.80"), "H1.SetDrillCost(-1) H1.SelectDrillRow(21) body.Recalculate(1)");
  hole.ops['d'].userCost = 2.0;
  Menu(row, 3060);
  EXPECT_EQ(Joined(), "H1.SetDrillCost(-1) body.Recalculate(1)");
  Menu(row, 3079);
  EXPECT_EQ(Joined(), "H1.SetDrillCost(0) body.Recalculate(1)");
  Menu(row);  // dismissed
  EXPECT_EQ(Joined(), "");
  // Without a user cost the row's value is the engine's 3.0 again, which the next SetValue is
  // compared with.
  hole.ops['d'].userCost = -1.0;
  Calls().clear();
  // A difference of 5e-9 counts as unchanged, and 1.5 is already the current time. Neither may
  // turn into an override, so the engine must not be called.
  row.SetValue(3.0 + 5e-9);
  row.SetTime(1.5);
  EXPECT_EQ(Joined(), "");
  // Both only stored: the tree's dialog costs the body once after an edit.
  row.SetValue(4.0);
  row.SetTime(2.5);
  EXPECT_EQ(Joined(), "H1.SetDrillCost(4) H1.SetDrillTime(2.5)");
}

TEST_F(HoleDrillOperationItemTest, NoMaterialOrTemplateGivesNoToolSubmenus) {
  // Tool submenus need both a material id other than 0 and a template. When they are missing, the
  // separator that follows them goes too.
  body.material.SetMaterialId(0);
  HoleDrillOperationItem row(&hole, module);
  EXPECT_EQ(Menu(row), "3058 3079");
  // The material is restored so that the second half tests the missing template alone. The same
  // row serves again, as it looks up the body when its menu is built.
  body.material.SetMaterialId(9);
  body.costing.reset();
  EXPECT_EQ(Menu(row), "3058 3079");
}

using HoleTappingOperationItemTest = HoleRowsFixture;

TEST_F(HoleTappingOperationItemTest, ThreadInNameAndRowsSmallerThanTheHoleLeftOut) {
  hole.tapped = true;
  // Thread size is in inches, while the hole diameter below is in metres: 0.0085 is 8.5 mm,
  // compared with tool rows given in millimetres.
  hole.thread = 0.25;  // inch: 6.35 mm reads 6
  hole.diameter = 0.0085;
  hole.ops['t'] = {1.0, 0.5, -1.0, -1.0, 51, true, true, false, u"tap formula"};
  HoleTappingOperationItem row(&hole, module);
  CString name;
  row.GetName(name);
  // The literal is split so that text id 3136 and thread size 6 can be told apart; joined they
  // read T31366.
  EXPECT_EQ(U8(name), "T3104 T3136" "6 - T3104 Ø6.00 k0");
  // 6.00 is in use, 8.50 equals the hole, 10.00 is larger; none smaller is offered.
  EXPECT_EQ(Menu(row), "T3104 (Mill 1)*[Ø6.00 k0* Ø8.50 k0 Ø10.00 k0] - 3058 3079");
  // Row 51 loses its exemption once row 53 is in use: 6.00 is smaller than 8.5 and now drops out.
  hole.ops['t'].row = 53;
  EXPECT_EQ(Menu(row), "T3104 (Mill 1)*[Ø8.50 k0 Ø10.00 k0*] - 3058 3079");
  EXPECT_EQ(ThreadSizeInMillimetres(0.25), 6);
  // The size is rounded to the nearest millimetre, not cut off: 0.75 * 25.4 = 19.05 gives 19, but
  // 0.375 * 25.4 = 9.525 gives 10.
  EXPECT_EQ(ThreadSizeInMillimetres(0.75), 19);  // 19.05
  EXPECT_EQ(ThreadSizeInMillimetres(0.375), 10);  // 9.525
}

using HoleAdditionalOperationItemTest = HoleRowsFixture;

TEST_F(HoleAdditionalOperationItemTest, NameMenuAndRemovalByToolType) {
  // The first argument is the operation key used in engine calls, the second the tool type, which
  // selects the caption: type 3 gives T3096 and type 4 gives T3248.
  hole.AddKey(31, 3, {2.0, 1.0, -1.0, -1.0, 31, true, true, false, u"ream formula"});
  hole.AddKey(41, 4, {0.0, 0.0, -1.0, -1.0, 41, true, true, true, u""});
  HoleAdditionalOperationItem ream(&hole, 31, module);
  HoleAdditionalOperationItem counterbore(&hole, 41, module);
  // Key 77 was never added to the hole. Such a row must still answer: empty name, no tool submenu,
  // and just 3058 in the menu.
  HoleAdditionalOperationItem unknown(&hole, 77, module);
  CString name;
  ream.GetName(name);
  EXPECT_EQ(U8(name), "T3096Ø9.00 k0");
  counterbore.GetName(name);
  EXPECT_EQ(U8(name), "T3248 Ø14.00 k0");
  unknown.GetName(name);
  EXPECT_EQ(U8(name), "");
  EXPECT_EQ(Menu(ream), "T3087 (Mill 1)*[Ø9.00 k0*] - 3073 3058 - 3079");
  EXPECT_EQ(Menu(counterbore), "T3241 (Mill 1)*[Ø14.00 k0*] - 3058");
  EXPECT_EQ(Menu(unknown), "3058");
  Menu(ream, 3073);
  EXPECT_EQ(Joined(), "H1.RemoveAdditionalOperation(31) body.Recalculate(1)");
  // Row 31 is already the one in use, yet picking it makes the full sequence of calls. A pick is
  // not skipped as unchanged, and it still clears a user cost.
  EXPECT_EQ(PickText(ream, u"Ø9.00"),
            "H1.SetAdditionalOperationCost(31,-1) H1.SelectAdditionalOperationRow(31,31) body.Recalculate(1)");
}

// ---- hole, folder, pattern ----

using HoleFeatureItemTest = HoleRowsFixture;

// Kinds are returned in child order, so the comparisons below also pin the order of the rows in
// the tree.
std::vector<int> ChildKinds(TreeViewNode& row) {
  std::list<TreeViewNode*> children;
  row.GetChildren(children);
  std::vector<int> kinds;
  for (TreeViewNode* child : children) kinds.push_back(child->GetNodeKind());
  return kinds;
}

TEST_F(HoleFeatureItemTest, ChildrenFollowTheHolesOperations) {
  treetest::TreeFrame frame;
  hole.AddKey(53, 5);
  hole.AddKey(31, 3);
  auto& plain = *new HoleFeatureItem(frame.tree, nullptr, &hole, module);
  // Kind 87 appears once per additional operation, here two, while 41 is present for both holes.
  // The counter kind and the tapping of the second hole bring in 42 and 43 between them.
  EXPECT_EQ(ChildKinds(plain), (std::vector<int>{41, 87, 87}));
  FakeHole full(&body, u"H2");
  full.counterKind = 2;
  full.tapped = true;
  full.AddKey(31, 3);
  auto& all = *new HoleFeatureItem(frame.tree, nullptr, &full, module);
  EXPECT_EQ(ChildKinds(all), (std::vector<int>{41, 42, 43, 87}));
  CString name;
  all.GetName(name);
  EXPECT_EQ(U8(name), "H2");
  EXPECT_EQ(all.GetNodeKind(), kHoleFeatureKind);
  // The key is the address of the engine hole, so it identifies the hole object and not the row.
  EXPECT_EQ(all.GetKey(), reinterpret_cast<uintptr_t>(&full));
  EXPECT_FALSE(all.IsValueEditable());
  EXPECT_EQ(U8(all.GetToolTip(2)), "cost H2");
}

// The three groups hold tool types 3, 4 and 5. T3241 is offered only on a simple, untouched hole:
// a counter kind, a compound or an existing operation removes it. Tapping removes T3088, and an
// existing operation of type 4 removes all three groups.
TEST_F(HoleFeatureItemTest, ToolGroupsByCounterKindCompoundTappedAndExistingOperations) {
  struct Case {
    int32_t counterKind;
    bool compound, tapped;
    std::vector<int32_t> existingTypes;
    std::string groups;  // the captions of the tool submenu's groups
  };
  const Case cases[] = {
      {0, false, false, {}, "T3087 T3241 T3088"}, {1, false, false, {}, "T3087 T3088"},
      {0, true, false, {}, "T3087 T3088"},        {0, false, true, {}, "T3087 T3241"},
      {0, false, false, {3}, "T3087 T3088"},      {0, false, false, {4}, ""},
      {0, false, false, {5}, "T3087 T3088"},
  };
  // Declared outside the loop because the compound cases keep a pointer to it.
  FakeHole sub(&body, u"S");
  for (const Case& c : cases) {
    FakeHole h(&body, u"H");
    h.counterKind = c.counterKind;
    h.tapped = c.tapped;
    if (c.compound) h.subHoles = {&sub};
    // Types are pushed without operation keys, so the choice of groups is tested apart from the
    // rule that leaves out tool rows already used.
    for (int32_t type : c.existingTypes) h.additionalTypes.push_back(type);
    HoleFeatureItem row(nullptr, nullptr, &h, module);
    const std::string menu = Menu(row);
    std::string groups;
    // The result follows the order of this list, so the test checks which groups are present but
    // not their order in the menu.
    for (const char* caption : {"T3087", "T3241", "T3088"})
      if (menu.find(caption) != std::string::npos) groups += std::string(groups.empty() ? "" : " ") + caption;
    EXPECT_EQ(groups, c.groups) << c.counterKind << c.compound << c.tapped;
  }
}

TEST_F(HoleFeatureItemTest, MenuCommandsByStateAndTheirCalls) {
  body.groupNames = {u"Setup 1", u"Setup 2"};
  rowtest::FakeSetup member(1, u"m1", 0.0);
  // The star in the setup submenu comes from this member's group, the stars in the machine submenu
  // from machineIds, which may hold several machines.
  hole.setups = {&member};
  body.groups[&member] = u"Setup 1";
  hole.machineIds = {1, 2};
  hole.AddKey(31, 3);  // its row is not offered again, and no counterbore group with it
  HoleFeatureItem row(nullptr, nullptr, &hole, module);
  EXPECT_EQ(Menu(row),
            "3077[T3088 (Mill 1)[Ø6.00 k0 Ø8.50 k0 Ø10.00 k0]] "
            "3074[Setup 1* Setup 2] - 3139 3137[Mill 1* Mill 2* Lathe]");
  // The member leaves its old setup before it joins the new one, and the body is recalculated once
  // after both steps.
  EXPECT_EQ(PickText(row, u"Setup 2"), "body.RemoveFromSetups(m1) body.AddToSetup(Setup 2,m1,1) body.Recalculate(1)");
  EXPECT_EQ(PickText(row, u"Ø10.00"), "H1.AddAdditionalOperation(53) body.Recalculate(1)");
  EXPECT_EQ(PickText(row, u"Lathe"), "H1.SetMachine(3) body.Recalculate(1)");
  Menu(row, 3139);
  // Costing as a mill feature recalculates with 0, whereas the setup, tool and machine picks above
  // pass 1.
  EXPECT_EQ(Joined(), "body.CostAsMill(H1,0) body.Recalculate(0)");

  // No cost: no setup submenu; options off: no 3139; plate hole with its cut path: 3181 only.
  hole.cost = 0.0;
  body.options.holeMilling = 0;
  hole.cutPath = u"Cut 2";
  EXPECT_EQ(Menu(row).find("3074"), std::string::npos);
  EXPECT_EQ(Menu(row).find("3139"), std::string::npos);
  Menu(row, 3181);
  EXPECT_EQ(Joined(), "H1.SetForceDrilling(0) body.IncludeCutPath(Cut 2) body.Recalculate(1)");
  // A body without options counts as having hole milling on: 3139 returns although holeMilling is
  // still 0.
  body.withOptions = false;
  EXPECT_NE(Menu(row).find("3139"), std::string::npos);
  // The cut path is still set, so 3181 depends on both: a path must exist and the hole must not
  // already be cut with the plate.
  hole.cutWithPlate = true;
  const std::string cut = Menu(row);
  EXPECT_EQ(cut.find("3139"), std::string::npos);
  EXPECT_EQ(cut.find("3181"), std::string::npos);
}

TEST_F(HoleFeatureItemTest, CompoundAndEndProfileCommandsOnMachinedBodiesOnly) {
  FakeHole compound(&body, u"C");
  FakeHole subA(&body, u"A"), subB(&body, u"B");
  compound.subHoles = {&subA, &subB};
  // The fakes are linked by hand in both directions, from the compound to its parts and back.
  subA.compound = subB.compound = &compound;
  subA.endProfile = true;
  HoleFeatureItem split(nullptr, nullptr, &compound, module);
  HoleFeatureItem join(nullptr, nullptr, &subA, module);
  Menu(split, 3242);
  EXPECT_EQ(Joined(), "body.Split(C) body.Recalculate(1)");
  Menu(join, 3243);
  // Splitting recalculates with 1, but joining and costing as end profile do so with 0.
  EXPECT_EQ(Joined(), "body.Join(A) body.Recalculate(0)");
  Menu(join, 3244);
  EXPECT_EQ(Joined(), "body.CostAsEndProfile(A) body.Recalculate(0)");
  // One excluded part is enough to withdraw the join command, even from the menu of its sibling,
  // whose own state did not change.
  subB.excluded = true;
  EXPECT_EQ(Menu(join).find("3243"), std::string::npos);
  body.bodyType = 3;
  // Joining the two menu texts lets one search per command cover both rows.
  const std::string weldment = Menu(split) + Menu(join);
  for (const char* command : {"3242", "3243", "3244"}) EXPECT_EQ(weldment.find(command), std::string::npos);
}

// Stands in for folders and other rows in the drop tests, where just the node kind of the target
// and of the parent decides.
class KindRow : public TreeViewNode {
 public:
  explicit KindRow(int kind) : TreeViewNode(nullptr), kind(kind) {}
  int GetNodeKind() override { return kind; }
  int kind;
};

TEST_F(HoleFeatureItemTest, DropsByTargetAndOwnParent) {
  hole.AddKey(31, 3);
  struct Case {
    int target, parent;
    // The two answers differ on purpose: dropping on a folder of the parent's own kind is allowed
    // by CanDropOn, but DropOn returns false and changes nothing.
    bool can, dropped;
    std::string calls;
  };
  // The order is fixed: tap, drill, centre drill, then the additional operations by key. The tap
  // cost is set although this hole is not tapped. No recalculation is recorded for a drop.
  const std::string zero =
      "H1.SetTapCost(0) H1.SetDrillCost(0) H1.SetCenterDrillCost(0) H1.SetAdditionalOperationCost(31,0)";
  const std::string clear =
      "H1.SetTapCost(-1) H1.SetDrillCost(-1) H1.SetCenterDrillCost(-1) H1.SetAdditionalOperationCost(31,-1)";
  // Moving from kind 46 to 50 writes a zero cost everywhere, and moving back writes -1, which
  // gives the engine's costs back. Kind 48 costs the hole as a mill feature, and 45 is refused.
  const Case cases[] = {
      {50, 46, true, true, zero},      {46, 50, true, true, clear}, {48, 46, true, true, "body.CostAsMill(H1,0)"},
      {50, 50, true, false, ""},       {46, 46, true, false, ""},   {48, 48, true, false, ""},
      {45, 46, false, false, ""},
  };
  for (const Case& c : cases) {
    // Parent and target are declared before the row, so they outlive the pointer it keeps to its
    // parent.
    KindRow parent(c.parent);
    KindRow target(c.target);
    HoleFeatureItem row(nullptr, nullptr, &hole, module);
    row.SetParent(&parent);
    Calls().clear();
    EXPECT_EQ(row.CanDropOn(&target), c.can) << c.target << " " << c.parent;
    EXPECT_EQ(row.DropOn(&target), c.dropped) << c.target << " " << c.parent;
    EXPECT_EQ(Joined(), c.calls) << c.target << " " << c.parent;
  }
}

using PatternedHoleFeatureItemTest = HoleRowsFixture;

TEST_F(PatternedHoleFeatureItemTest, CostedMembersNamedByPositionOverAllMembers) {
  treetest::TreeFrame frame;
  FakePattern pattern(&body, u"P");
  // Separate allocations keep the hole addresses stable while the vector grows, as the pattern
  // holds plain pointers to them.
  std::vector<std::unique_ptr<FakeHole>> holes;
  for (const char16_t* name : {u"M1", u"M2", u"M3", u"M4", u"M5"}) {
    holes.push_back(std::make_unique<FakeHole>(&body, name));
    pattern.members.push_back(holes.back().get());
  }
  // M2 drops out of the count and the children but still counts in the total. M3 thus becomes "M3
  // (2/5)": second among the enabled members, out of five.
  holes[1]->enabled = false;
  holes[3]->time = 7.0;
  EXPECT_TRUE(PatternedHoleFeatureItem::IsCostedPattern(&pattern));
  EXPECT_FALSE(PatternedHoleFeatureItem::IsNoCostPattern(&pattern));
  auto* row = new PatternedHoleFeatureItem(frame.tree, nullptr, &pattern, module);
  CString text;
  row->GetDisplayName(text);
  EXPECT_EQ(U8(text), "P (4)");
  EXPECT_EQ(row->GetValue(), 16.0);
  EXPECT_FALSE(row->IsValueEditable());
  std::list<TreeViewNode*> members;
  row->GetChildren(members);
  std::vector<std::string> names;
  for (TreeViewNode* member : members) {
    member->GetName(text);
    names.push_back(U8(text));
    EXPECT_FALSE(member->IsValueEditable());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"M1 (1/5)", "M3 (2/5)", "M4 (3/5)", "M5 (4/5)"}));
  double minutes = 0.0;
  members.front()->GetDisplayName(text);
  // The position suffix belongs to GetName; GetDisplayName leaves it out.
  EXPECT_EQ(U8(text), "M1");
  (*std::next(members.begin(), 2))->GetTime(minutes);
  // M4 was given time 7.0 as the fourth member but is the third child, because M2 is skipped. This
  // checks that rows and holes stay paired.
  EXPECT_EQ(minutes, 7.0);

  // With no enabled member the pattern is neither costed nor without cost, so the two tests are
  // not opposites of each other.
  for (auto& hole : holes) hole->enabled = false;
  EXPECT_FALSE(PatternedHoleFeatureItem::IsCostedPattern(&pattern));
  EXPECT_FALSE(PatternedHoleFeatureItem::IsNoCostPattern(&pattern));
}

TEST_F(PatternedHoleFeatureItemTest, CommandsAndDropsActOnTheMembers) {
  FakePattern pattern(&body, u"P");
  FakeHole a(&body, u"A"), b(&body, u"B");
  rowtest::FakeSetup setupA(1, u"a", 0.0), setupB(1, u"b", 0.0);
  a.setups = {&setupA};
  b.setups = {&setupB};
  b.enabled = false;
  body.groupNames = {u"Setup 1", u"Setup 2"};
  // Lower case is deliberate: group names must be compared without regard to case, or picking
  // Setup 2 would move this member needlessly.
  body.groups[&setupA] = u"setup 2";
  pattern.members = {&a, &b};
  pattern.machineIds = {2};
  PatternedHoleFeatureItem row(nullptr, nullptr, &pattern, module);
  EXPECT_EQ(Menu(row),
            "3077[T3087 (Mill 1)[Ø9.00 k0] T3088 (Mill 1)[Ø6.00 k0 Ø8.50 k0 Ø10.00 k0]] 3074[Setup 1 Setup 2] "
            "3137[Mill 1 Mill 2* Lathe]");
  // Just the enabled member gets the operation, unlike the drop below, which reaches both.
  EXPECT_EQ(PickText(row, u"Ø9.00"), "A.AddAdditionalOperation(31) body.Recalculate(1)");
  // The disabled member sits in no group and stays so; a member already in the group (any case) stays.
  EXPECT_EQ(PickText(row, u"Setup 2"), "body.Recalculate(1)");
  EXPECT_EQ(PickText(row, u"Setup 1"), "body.RemoveFromSetups(a) body.AddToSetup(Setup 1,a,1) body.Recalculate(1)");
  // The machine is set once on the pattern, not hole by hole.
  EXPECT_EQ(PickText(row, u"Mill 1"), "pattern.SetMachine(1) body.Recalculate(1)");

  KindRow mill(48), nca(50), holesFolder(46);
  row.SetParent(&holesFolder);
  // A single hole accepts kind 48, but a pattern does not.
  EXPECT_FALSE(row.CanDropOn(&mill));
  EXPECT_FALSE(row.DropOn(&holesFolder));
  Calls().clear();
  // The disabled member B gets its zero costs too, so it would not bring back a cost when enabled
  // later.
  EXPECT_TRUE(row.DropOn(&nca));
  EXPECT_EQ(Joined(),
            "A.SetTapCost(0) A.SetDrillCost(0) A.SetCenterDrillCost(0) B.SetTapCost(0) B.SetDrillCost(0) "
            "B.SetCenterDrillCost(0)");
}

using PatternedHoleSubFeatureItemTest = HoleRowsFixture;

TEST_F(PatternedHoleSubFeatureItemTest, MemberMenuByBodyAndHole) {
  hole.tapped = true;
  hole.AddKey(31, 3);
  hole.machineIds = {1};
  body.costing->AddRow(32, 1, 3, 9.5, u"long comment that is never shown");
  PatternedHoleSubFeatureItem row(nullptr, nullptr, &hole, 1, 2, module);
  // Row 31 is in use and left out, so the new row 32 is offered, without its long comment. Being
  // tapped removes T3088, and the existing operation removes T3241.
  EXPECT_EQ(Menu(row), "3077[T3087 (Mill 1)[Ø9.50 k0]] - 3139");
  rowtest::FakeSetup setup(1, u"s", 0.0);
  hole.setups = {&setup};
  body.groupNames = {u"Setup 1"};
  // Once the hole has a setup member and the body has a group, the setup and machine submenus
  // appear. The machine submenu comes before 3139 here, the reverse of the hole row's menu.
  EXPECT_EQ(Menu(row), "3077[T3087 (Mill 1)[Ø9.50 k0]] 3074[Setup 1] - 3137[Mill 1* Mill 2 Lathe] - 3139");
  body.bodyType = 3;
  EXPECT_EQ(Menu(row).find("3139"), std::string::npos);
  FakeHole orphan(nullptr, u"O");
  PatternedHoleSubFeatureItem lonely(nullptr, nullptr, &orphan, 1, 1, module);
  treetest::TreeFrame owner(120, 60);
  CPoint point(3, 3);
  lonely.ShowContextMenu(owner.tree, &point);  // no body: no menu tracked
}

// ---- several rows ----

class MultiHoleMenuManagerTest : public HoleRowsFixture {
 protected:
  // The fixture base is built first, so the module is already loaded when the manager receives it,
  // and the manager is destroyed before the module is freed.
  MultiHoleMenuManagerTest() : manager(nullptr, module) { manager.SetBody(&body); }

  // Reads the menu without showing it, so no popup answer has to be queued.
  std::string Describe(mvcEventMenu& menu) { return rowtest::DescribeMenu(menu.GetRootMenu(), module, kIds); }
  // Tracks the menu, picking the entry whose text starts with `prefix` (none: dismissed); the calls made.
  std::string Pick(mvcEventMenu& menu, const std::u16string& prefix) {
    Calls().clear();
    treetest::TreeFrame owner(120, 60);
    PopupMenuScript::Expect([prefix](HMENU root, const mrv::ui::PopupMenuRecord&) -> UINT {
      std::function<UINT(HMENU)> find = [&](HMENU m) -> UINT {
        for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
          if (HMENU sub = ::GetSubMenu(m, i)) {
            if (UINT id = find(sub)) return id;
            continue;
          }
          char16_t buffer[256] = {};
          ::GetMenuStringW(m, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
          // Unlike in PickText, an empty prefix is allowed and matches nothing, which is how a
          // test asks for a dismissed menu.
          if (!prefix.empty() && std::u16string(buffer).rfind(prefix, 0) == 0) return ::GetMenuItemID(m, i);
        }
        return 0;
      };
      return find(root);
    });
    menu.Track(owner.tree, CPoint(3, 3));
    return Joined();
  }

  MultiHoleMenuManager manager;
};

TEST_F(MultiHoleMenuManagerTest, HoleEntriesByTheSelectedHoles) {
  FakeHole a(&body, u"A"), b(&body, u"B"), c(&body, u"C");
  rowtest::FakeSetup sa(1, u"a", 0.0), sb(1, u"b", 0.0), sc(1, u"c", 0.0);
  a.setups = {&sa};
  b.setups = {&sb};
  c.setups = {&sc};
  body.groupNames = {u"Setup 1", u"Setup 2"};
  body.groups = {{&sa, u"Setup 1"}, {&sb, u"Setup 1"}, {&sc, u"Setup 1"}};
  a.machineIds = {1, 2};
  b.machineIds = {2};
  c.machineIds = {2, 3};
  HoleFeatureItem ra(nullptr, nullptr, &a, module), rb(nullptr, nullptr, &b, module), rc(nullptr, nullptr, &c, module);
  KindRow other(kMillFeatureKind);
  // A row of another kind sits in the middle of the selection; it must be ignored rather than
  // block the entries or break the cast to a hole row.
  const MultiHoleMenuManager::Selection three{&ra, &rb, &other, &rc};
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string expected;
  };
  // The steps build on each other, as no change is undone. From the second step on b has no cost,
  // so 3074 stays away. Mill 2 alone has a star because it is the one machine shared by {1,2}, {2}
  // and {2,3}.
  const Case cases[] = {
      {"all costed", [] {}, "3074[Setup 1* Setup 2] 3139 3137[Mill 1 Mill 2* Lathe]"},
      {"one without cost", [&] { b.cost = 0.0; }, "3139 3137[Mill 1 Mill 2* Lathe]"},
      {"hole milling off", [&] { body.options.holeMilling = 0; }, "3137[Mill 1 Mill 2* Lathe]"},
      {"no options", [&] { body.withOptions = false; }, "3139 3137[Mill 1 Mill 2* Lathe]"},
      {"no material", [&] { body.material.SetMaterialId(0); }, "3139"},
      {"one cut by its plate", [&] { c.cutWithPlate = true; }, ""},
  };
  for (const Case& step : cases) {
    step.set();
    mvcEventMenu menu;
    manager.AppendHoleFeatureEntries(menu, three);
    EXPECT_EQ(Describe(menu), step.expected) << step.what;
  }
  mvcEventMenu none;
  manager.SetBody(nullptr);
  manager.AppendHoleFeatureEntries(none, three);
  EXPECT_EQ(Describe(none), "");
}

TEST_F(MultiHoleMenuManagerTest, MovesThreeHolesToAnotherSetupWithOneRecalculation) {
  FakeHole a(&body, u"A"), b(&body, u"B"), c(&body, u"C");
  rowtest::FakeSetup sa(1, u"a", 0.0), sb(1, u"b", 0.0), sc(1, u"c", 0.0);
  a.setups = {&sa};
  b.setups = {&sb};
  c.setups = {&sc};
  body.groupNames = {u"Setup 1", u"Setup 2"};
  // Hole b is already in the target setup, spelled in capitals, so the pick below moves a and c
  // but not b. Since the holes differ in setup, neither name has a star.
  body.groups = {{&sa, u"Setup 1"}, {&sb, u"SETUP 2"}, {&sc, u"Setup 1"}};
  HoleFeatureItem ra(nullptr, nullptr, &a, module), rb(nullptr, nullptr, &b, module), rc(nullptr, nullptr, &c, module);
  mvcEventMenu menu;
  manager.AppendHoleFeatureEntries(menu, {&ra, &rb, &rc});
  // The first 28 characters end just after the 3 of the machine submenu, leaving its contents out
  // of the check.
  EXPECT_EQ(Describe(menu).substr(0, 28), "3074[Setup 1 Setup 2] 3139 3");
  EXPECT_EQ(Pick(menu, u"Setup 2"),
            "body.RemoveFromSetups(a) body.AddToSetup(Setup 2,a,1) body.RemoveFromSetups(c) "
            "body.AddToSetup(Setup 2,c,1) body.Recalculate(1)");
  mvcEventMenu again;
  manager.AppendHoleFeatureEntries(again, {&ra, &rb, &rc});
  EXPECT_EQ(Pick(again, u""), "");  // dismissed: nothing changes
  mvcEventMenu mill;
  manager.AppendHoleFeatureEntries(mill, {&ra, &rb, &rc});
  // All holes are costed first and the body is recalculated once at the end, not after each hole.
  EXPECT_EQ(Pick(mill, u"T3139"), "body.CostAsMill(A,0) body.CostAsMill(B,0) body.CostAsMill(C,0) body.Recalculate(0)");
}

TEST_F(MultiHoleMenuManagerTest, ToolSubmenusOfSeveralOperations) {
  FakeHole a(&body, u"A"), b(&body, u"B");
  // Both drills use row 12, so it gets a star; the centre drills use 11 and 0, have no row in
  // common and show none.
  a.ops['d'].row = b.ops['d'].row = 12;
  a.ops['c'].row = 11;
  b.ops['c'].row = 0;
  HoleDrillOperationItem da(&a, module), db(&b, module);
  HoleCDrillOperationItem ca(&a, module), cb(&b, module);
  mvcEventMenu drills;
  // The centre drill row in the selection is filtered out by the kind passed in, so the pick below
  // touches just the two drill operations.
  manager.AppendDrillOperationEntries(drills, {&da, &ca, &db}, kHoleDrillOperationKind);
  EXPECT_EQ(Describe(drills), "T3898 (Mill 1)*[Ø8.50 k0 Ø11.00 k0-carbide*] T3903 (Mill 2)[Ø6.80 k0] -");
  EXPECT_EQ(Pick(drills, u"Ø6.80"),
            "A.SetDrillCost(-1) A.SelectDrillRow(21) B.SetDrillCost(-1) B.SelectDrillRow(21) body.Recalculate(1)");
  mvcEventMenu centres;
  manager.AppendDrillOperationEntries(centres, {&ca, &cb}, kHoleCDrillOperationKind);
  // Centre drilling offers tool type 1 but not type 2, so the Mill 2 group is missing.
  EXPECT_EQ(Describe(centres), "T3898 (Mill 1)[Ø8.50 k0 Ø11.00 k0-carbide] -");
  EXPECT_EQ(Pick(centres, u"Ø8.50"),
            "A.SetCenterDrillCost(-1) A.SelectCenterDrillRow(11) B.SetCenterDrillCost(-1) B.SelectCenterDrillRow(11) "
            "body.Recalculate(1)");
  body.material.SetMaterialId(0);
  mvcEventMenu none;
  manager.AppendDrillOperationEntries(none, {&da, &db}, kHoleDrillOperationKind);
  // Without a material even the closing separator is left out.
  EXPECT_EQ(Describe(none), "");
}

TEST_F(MultiHoleMenuManagerTest, TapRowsSmallerThanASelectedHoleLeftOut) {
  FakeHole small(&body, u"S"), large(&body, u"L");
  small.tapped = large.tapped = true;
  small.thread = large.thread = 0.25;
  small.diameter = 0.006;
  // The larger hole sets the limit: 6.00 would fit the 6 mm hole but is smaller than 8.5 mm, so it
  // is not offered for the pair.
  large.diameter = 0.0085;
  small.ops['t'].row = 51;
  large.ops['t'].row = 52;
  HoleTappingOperationItem ts(&small, module), tl(&large, module);
  mvcEventMenu menu;
  manager.AppendTappingOperationEntries(menu, {&ts, &tl});
  EXPECT_EQ(Describe(menu), "T3104 (Mill 1)[Ø8.50 k0 Ø10.00 k0] -");
  large.ops['t'].row = 51;  // the common row stays although it is smaller
  mvcEventMenu common;
  manager.AppendTappingOperationEntries(common, {&ts, &tl});
  EXPECT_EQ(Describe(common), "T3104 (Mill 1)*[Ø6.00 k0* Ø8.50 k0 Ø10.00 k0] -");
  EXPECT_EQ(Pick(common, u"Ø10.00"),
            "S.SetTapCost(-1) S.SelectTappingRow(53) L.SetTapCost(-1) L.SelectTappingRow(53) body.Recalculate(1)");
}

TEST_F(MultiHoleMenuManagerTest, OneRecalculationWhateverTheSelectionsSize) {
  // Sizes 1 and 500 run through the same checks, so a recalculation made per hole shows up as 500
  // instead of 1.
  for (size_t count : {size_t{1}, size_t{500}}) {
    std::vector<std::unique_ptr<FakeHole>> holes;
    std::vector<std::unique_ptr<HoleAdditionalOperationItem>> rows;
    MultiHoleMenuManager::Selection selection;
    for (size_t i = 0; i < count; ++i) {
      holes.push_back(std::make_unique<FakeHole>(&body, u"H"));
      holes.back()->AddKey(31, 3);
      rows.push_back(std::make_unique<HoleAdditionalOperationItem>(holes.back().get(), 31, module));
      selection.push_back(rows.back().get());
    }
    mvcEventMenu menu;
    manager.AppendDeleteAdditionalOperationCommand(menu, selection);
    const std::string calls = Pick(menu, u"T3073");
    size_t removals = 0, recalculations = 0;
    for (const std::string& call : Calls()) {
      // The comparison adds 1 for a match and 0 otherwise.
      removals += call == "H.RemoveAdditionalOperation(31)";
      recalculations += call.rfind("body.Recalculate", 0) == 0;
    }
    EXPECT_EQ(removals, count);
    EXPECT_EQ(recalculations, 1u);
    // The recalculation must come last, or removals after it would be missing from the body's
    // cost.
    EXPECT_EQ(Calls().back(), "body.Recalculate(1)");
  }
}

}  // namespace hole_rows_test
