// The face feature and face pass rows, and the end-cut, cut-path and library feature rows: children, menus
// by state, picked entries as ordered engine calls with their recalculation, drops by target and own folder,
// and the cost previews of end-cut machines and cut rows.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "CostedFeatureRows.h"
#include "FaceRowFakes.h"
#include "FaceRows.h"
#include "MachiningFolders.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::CostedFeatureItem;
using Weldment::Machining::CutPathFeatureItem;
using Weldment::Machining::CutPathPreviewCost;
using Weldment::Machining::EndCutFeatureItem;
using Weldment::Machining::EndCutPreviewCost;
using Weldment::Machining::FaceAdditionalOperationItem;
using Weldment::Machining::FaceFeatureItem;
using Weldment::Machining::FaceOperationItem;
using Weldment::Machining::LibraryFeatureItem;
using Weldment::Machining::kCutPathesFolderKind;
using Weldment::Machining::kEndCutFeaturesFolderKind;
using Weldment::Machining::kFaceFeatureKind;
using Weldment::Machining::kLibraryFeaturesFolderKind;
using Weldment::Machining::kMillOperationsFolderKind;
using Weldment::Machining::kNCAFolderKind;
using Weldment::Machining::kTurnOperationsFolderKind;

namespace facerowstest {

// Ids that the expected menu strings show as numbers. Entries made at run time, such as machines,
// setups and tool rows, appear there by their caption instead, with a star behind a checked one.
const std::vector<unsigned> kFaceMenuIds = {3058, 3059, 3060, 3061, 3073, 3074, 3077, 3079, 3083, 3084, 3085,
                                            3137, 3163, 3164, 3176, 3182, 3185, 3246, 3247, 3252, 3420, 3421,
                                            3422, 3142, 3429};

// One body with one costed face in setup 1 on machine 1, plus the tree the rows are shown in. Most
// cases build a fresh fixture, so changed fields and tree nodes do not carry over to the next
// case.
struct FaceFixture {
  explicit FaceFixture(RowScope& scope) : scope(scope) {
    face.body = &body;
    face.cost = 5.0;
    face.setups = {&setupA};
    face.machineIds = {1};
    // Gives setupA the caption that appears checked in the menus as Setup 1.
    body.groupOf = {{&setupA, u"Setup 1"}};
  }
  // Builds a row of the wanted type under a new folder of the given kind. The folder goes into the
  // tree before the row is made with it as parent. The kind matters to the drop tests, because
  // dropping on the folder a row already stands in is answered differently. A second call adds
  // another folder and repoints the folder member.
  template <class Row, class Feature>
  Row* Under(int folderKind, Feature& feature) {
    folder = new KindRow(folderKind);
    frame.tree->InsertNode(folder, nullptr);
    return new Row(frame.tree, folder, &feature, scope.Module());
  }
  FaceFeatureItem* Build(int folderKind = kMillOperationsFolderKind) { return Under<FaceFeatureItem>(folderKind, face); }
  std::vector<TreeViewNode*> Children(TreeViewNode& row) {
    std::list<TreeViewNode*> children;
    row.GetChildren(children);
    return {children.begin(), children.end()};
  }
  // Shows the row's menu and returns it as text; a nonzero pick also chooses the entry with that
  // id. The script is queued before the menu opens, since the popup is answered from inside
  // ShowContextMenu.
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    std::string seen;
    ReadMenu(seen, scope.Module(), kFaceMenuIds, pick);
    CPoint point(3, 3);
    row.ShowContextMenu(frame.tree, &point);
    // A row that opens no menu leaves the script waiting. It is dropped here so that a later menu
    // cannot consume it, and the empty text in seen then means that no menu appeared.
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  // Picks by caption, for entries such as Mill B or Setup 2 whose ids are not in the fixed list.
  std::string MenuPicking(TreeViewNode& row, const CString& text) {
    return ShowMenuPickingText(row, scope.Module(), kFaceMenuIds, text);
  }
  // Held by reference, so the RowScope has to be declared before the fixture in each test.
  RowScope& scope;
  treetest::TreeFrame frame{200, 120};
  FaceBody body;
  FakeFace face;
  FakeSetup setupA{10, u"a", 0};
  KindRow* folder = nullptr;
};

// Formats a price through the product's own formatter, so expected captions follow its currency
// text and are not spelled out here.
CString Cost(double value) { return mrv::tree::rows::FormatValue(3, value, 2); }
// The caption of a priced menu entry: the name, a space and the formatted price in brackets.
std::string Priced(const char* name, double value) { return std::string(name) + " [" + U8(Cost(value)) + "]"; }

}  // namespace facerowstest

using namespace facerowstest;

// Level 2 gives the standard passes 1 and 2, level 3 adds pass 3, and levels 0 and 4 give none.
// The added passes follow in each case. The third case has both a turned body and missing cost
// data, which shows that the warning image wins over TurnFacing.
TEST(FaceFeatureItem, PassRowsByFinishLevelThenAddedPassesImageAndTooltip) {
  RowScope scope;
  struct Case {
    int32_t level;
    int32_t costingKind;
    bool missing;
    std::string passes;
    const char* image;
  } cases[] = {
      {2, 1, false, "1 2 +4 +9", "FaceFeature"},
      {3, 3, false, "1 2 3 +4 +9", "TurnFacing"},
      {0, 3, true, "+4 +9", "WarningImage"},
      {4, 1, false, "+4 +9", "FaceFeature"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    f.face.level = c.level;
    f.face.missing = c.missing;
    f.face.extra[4].finish = 3;
    f.face.extra[9].finish = 2;
    f.body.costingKind = c.costingKind;
    FaceFeatureItem* row = f.Build();
    std::string passes;
    for (TreeViewNode* child : f.Children(*row)) {
      if (!passes.empty()) passes += " ";
      // Standard passes are written as their finish and added ones as + and their key. A question
      // mark would follow if an added pass could not read its finish, so the expected strings also
      // check that lookup.
      if (auto* op = dynamic_cast<FaceOperationItem*>(child)) passes += std::to_string(op->Finish());
      else if (auto* extra = dynamic_cast<FaceAdditionalOperationItem*>(child))
        passes += "+" + std::to_string(extra->GetOperationKey()) + (extra->Finish() == 0 ? "?" : "");
    }
    EXPECT_EQ(passes, c.passes) << c.level;
    EXPECT_EQ(U8(row->GetImageName()), c.image) << c.level;
    EXPECT_EQ(U8(row->GetToolTip(2)), "face cost");
    EXPECT_EQ(row->GetNodeKind(), kFaceFeatureKind);
  }
}

// Each case changes one input of the menu. Setups depend on a cost, the submenu 3077 on finishes
// that can be added, and the machine list 3137 on a material. The stars follow machineIds, so two
// machines in use give two stars.
TEST(FaceFeatureItem, MenuBySetupsFinishesAndMachines) {
  RowScope scope;
  struct Case {
    const char* what;
    double cost;
    std::list<int> addable;
    int32_t material;
    std::vector<int32_t> inUse;
    const char* menu;
  } cases[] = {
      {"costed face", 5.0, {}, 7, {1}, "3074[Setup 1* Setup 2] - 3246 - 3137[Mill A* Mill B]"},
      // No setups offered without a cost; the end-cut command and its separators stay.
      {"cost 0", 0.0, {}, 7, {}, "- 3246 - 3137[Mill A Mill B]"},
      {"finishes to add", 5.0, {2, 3}, 7, {1, 2}, "3074[Setup 1* Setup 2] 3077[3421 3422] - 3246 - 3137[Mill A* Mill B*]"},
      {"no material: no machines", 5.0, {}, 0, {1}, "3074[Setup 1* Setup 2] - 3246 -"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    f.face.cost = c.cost;
    f.face.addable = c.addable;
    f.face.machineIds = c.inUse;
    f.body.materialId = c.material;
    EXPECT_EQ(f.Menu(*f.Build()), c.menu) << c.what;
  }
}

// The fake keeps its state after each pick, so the cases do not influence each other. Entry 3421
// stands for finish 2, as the logged argument shows.
TEST(FaceFeatureItem, PickedEntriesCallTheEngineInOrder) {
  RowScope scope;
  FaceFixture f(scope);
  f.face.addable = {2};
  FaceFeatureItem* row = f.Build();
  struct Case {
    unsigned pick;
    const char* calls;
  } cases[] = {
      {3421, "face.AddAdditionalOperation(2) body.Recalculate(1)"},
      // Handing the face to end-cut costing recalculates without keeping the face's own costing.
      {3246, "body.ConvertFaceToEndCut body.Recalculate(0)"},
  };
  for (const Case& c : cases) {
    // Building the row and the earlier picks may have logged calls; the log is emptied so that
    // just this pick is compared.
    Calls().clear();
    f.Menu(*row, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.pick;
  }
  Calls().clear();
  f.MenuPicking(*row, u"Setup 2");
  // Choosing another setup moves the face: it leaves the old setup before it joins the new one,
  // and one recalculation covers both steps.
  EXPECT_EQ(Joined(), "body.RemoveFromSetups(Setup 1) body.AddToSetup(Setup 2) body.Recalculate(1)");
  Calls().clear();
  f.MenuPicking(*row, u"Mill B");
  EXPECT_EQ(Joined(), "face.SetMachine(2) body.Recalculate(1)");
  Calls().clear();
  // Renaming is the one change in this test without a recalculation, since no price depends on the
  // name.
  EXPECT_TRUE(row->SetName(u"Top"));
  EXPECT_EQ(Joined(), "face.SetName(Top)");
}

// The right-click menu and the choice list of the folder must agree. On a turned body both offer
// the lathe and not the mills.
TEST(FaceFeatureItem, MenuAndFolderChoiceOfferTheSameMachinesOnATurnedBody) {
  RowScope scope;
  FaceFixture f(scope);
  f.body.costingKind = 3;
  f.face.machines = {{5, u"Lathe A"}};
  f.face.machineIds = {5};
  FaceFeatureItem* row = f.Build(kTurnOperationsFolderKind);
  EXPECT_EQ(f.Menu(*row), "3074[Setup 1* Setup 2] - 3246 - 3137[Lathe A*]");
  const auto choices = row->GetChoices();
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].first, 5);
  EXPECT_EQ(row->GetOperationId(), 5);
  // With two machines in use there is no single current one, so the id becomes 0.
  f.face.machineIds = {5, 1};
  EXPECT_EQ(row->GetOperationId(), 0);
}

// Dropping on the no-cost folder sets each pass to 0, and leaving that folder writes -1, the value
// that hands the cost back to the calculation. The three standard passes are written although the
// default level is 1, followed by the added pass. On its own folder the row accepts the drop but
// answers false and writes nothing.
TEST(FaceFeatureItem, DropsByTargetAndOwnFolder) {
  RowScope scope;
  struct Case {
    int parent, target;
    bool allowed, answered;
    const char* calls;
  } cases[] = {
      {kMillOperationsFolderKind, kNCAFolderKind, true, true,
       "face.op(1).SetCost(0) face.op(2).SetCost(0) face.op(3).SetCost(0) face.extra(4).SetCost(0)"},
      {kNCAFolderKind, kMillOperationsFolderKind, true, true,
       "face.op(1).SetCost(-1) face.op(2).SetCost(-1) face.op(3).SetCost(-1) face.extra(4).SetCost(-1)"},
      {kNCAFolderKind, kNCAFolderKind, true, false, ""},
      {kNCAFolderKind, kTurnOperationsFolderKind, false, false, ""},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    f.face.extra[4].finish = 2;
    FaceFeatureItem* row = f.Build(c.parent);
    KindRow target(c.target);
    Calls().clear();
    EXPECT_EQ(row->CanDropOn(&target), c.allowed) << c.target;
    EXPECT_EQ(row->DropOn(&target), c.answered) << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.target;
  }
}

// A checked template row puts its diameter into the name: row 52 has H 3.0 and gives Ø3.00. The
// cost commands follow the state. Entry 3058 appears while the cost is calculated, 3059 and 3060
// once the user has set it, and 3079 needs a cost other than 0. The offset entries 3163, 3164 and
// 3176 appear for semi-finishing but not for roughing.
TEST(FaceOperationItem, NameToolMenusAndCostMenuByState) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t costingKind, finish, row;
    bool costSet, offsetSet, showDetails;
    double cost;
    const char* name;
    const char* menu;
  } cases[] = {
      {"turned roughing", 3, 1, 52, false, false, true, 2.0, "Facing Tool - Ø3.00 k0",
       "Facing Tool (Lathe A)*[Ø2.00 k0 Ø3.00 k0-insert*] - 3058 3079"},
      {"milled semi-finishing, offset set", 1, 2, 12, true, true, true, 2.0, "Face Mill - Ø12.00 k0",
       "Face Mill (Mill A)*[Ø12.00 k0-carbide*] - 3059 3060 3079 3164 3176"},
      {"milled semi-finishing, no rows checked", 1, 2, 0, false, false, true, 0.0, "Face Mill",
       "Face Mill (Mill A)[Ø12.00 k0-carbide] - 3058 3163"},
      // Values hidden: only the reset of a user cost stays.
      {"hidden values", 3, 1, 0, true, false, false, 2.0, "Facing Tool",
       "Facing Tool (Lathe A)[Ø2.00 k0 Ø3.00 k0-insert] - 3060"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    f.body.costingKind = c.costingKind;
    f.body.faceTemplate->showDetails = c.showDetails;
    // Creates the pass in the fake. The row built next finds it by its finish number.
    FakePass& pass = f.face.ops[c.finish];
    pass.row = c.row, pass.costSet = c.costSet, pass.offsetSet = c.offsetSet, pass.cost = c.cost;
    FaceOperationItem row(&f.face, c.finish, scope.Module());
    CString name;
    row.GetName(name);
    EXPECT_EQ(U8(name), c.name) << c.what;
    EXPECT_EQ(f.Menu(row), c.menu) << c.what;
    // The italic name marks an offset set by the user; a user cost alone does not cause it, as the
    // last case shows.
    EXPECT_EQ(row.ShowsNameItalic(), c.offsetSet) << c.what;
  }
}

// In time mode the tool submenu stays and the commands after it change. A time set by the user
// gives 3083, 3084 and 3085, a calculated time of 0 with cost data gives 3061, and without cost
// data nothing follows the separator.
TEST(FaceOperationItem, TimeMenuByOverrideAndCostData) {
  RowScope scope;
  struct Case {
    bool timeSet, hasData;
    double time;
    const char* menu;
  } cases[] = {
      {true, true, 3.0, "Facing Tool (Lathe A)[Ø2.00 k0 Ø3.00 k0-insert] - 3083 3084 - 3085"},
      {false, true, 0.0, "Facing Tool (Lathe A)[Ø2.00 k0 Ø3.00 k0-insert] - 3061"},
      {false, false, 0.0, "Facing Tool (Lathe A)[Ø2.00 k0 Ø3.00 k0-insert] -"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    f.body.costingKind = 3;
    FakePass& pass = f.face.ops[1];
    pass.timeSet = c.timeSet, pass.hasData = c.hasData, pass.time = c.time;
    FaceOperationItem row(&f.face, 1, scope.Module());
    // Switched before the menu is read, because the same row otherwise offers the cost commands.
    row.SetTimeMode(true);
    EXPECT_EQ(f.Menu(row), c.menu) << c.timeSet << c.hasData;
    // Without cost data the time cannot be edited, and the tooltip is the resource text 3070
    // instead of the pass's own calculation text.
    EXPECT_EQ(row.IsTimeEditable(), c.hasData);
    EXPECT_EQ(U8(row.GetToolTip(2)), c.hasData ? "calc" : U8(mrv::tree::rows::LoadText(scope.Module(), 3070)));
  }
}

// The values have fixed meanings here: -1 gives up the user's cost or offset, and 0 sets the cost
// to zero. Each menu pick ends in one recalculation that keeps the face's costing.
TEST(FaceOperationItem, PickedEntriesAndEditsCallTheEngineInOrder) {
  RowScope scope;
  FaceFixture f(scope);
  f.body.costingKind = 3;
  f.face.ops[2].costSet = true;
  f.face.ops[2].offsetSet = true;
  f.face.ops[2].cost = 1.0;
  FaceOperationItem row(&f.face, 2, scope.Module());
  struct Case {
    unsigned pick;
    const char* calls;
  } cases[] = {
      {3060, "face.op(2).SetCost(-1) body.Recalculate(1)"},
      {3079, "face.op(2).SetCost(0) body.Recalculate(1)"},
      {3176, "face.op(2).SetOffset(-1) body.Recalculate(1)"},
  };
  for (const Case& c : cases) {
    Calls().clear();
    f.Menu(row, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.pick;
  }
  Calls().clear();
  row.PickRow(51);
  // The user's cost is given up before the new row is set, so the price can come from row 51 after
  // the recalculation.
  EXPECT_EQ(Joined(), "face.op(2).SetCost(-1) face.op(2).SetRow(51) body.Recalculate(1)");
  Calls().clear();
  // The change of 1e-9 lies under the 1e-8 tolerance, so it counts as no edit. Otherwise merely
  // confirming a shown value would turn a calculated cost into a user cost.
  row.SetValue(1.0 + 1e-9);
  row.SetTime(0.0);
  EXPECT_EQ(Joined(), "") << "within 1e-8 of the current values";
  // SetValue writes the cost but does not recalculate, unlike the menu entries and PickRow.
  row.SetValue(2.5);
  EXPECT_EQ(Joined(), "face.op(2).SetCost(2.5)");
}

// The added pass has the same finish as a standard pass with a different offset. A row that looked
// up its data by finish 3 instead of by key 12 would turn italic and show the wrong offset.
TEST(FaceAdditionalOperationItem, ReadsAndWritesItsOwnPassByKey) {
  RowScope scope;
  FaceFixture f(scope);
  f.face.ops[3].offset = 0.004;  // the standard finishing pass: not this row's
  f.face.ops[3].offsetSet = true;
  FakePass& extra = f.face.extra[12];
  extra.finish = 3, extra.offset = 0.0005, extra.cost = 1.5, extra.text = u"extra calc";
  FaceAdditionalOperationItem row(&f.face, 12, scope.Module());
  EXPECT_EQ(row.Finish(), 3);
  EXPECT_FALSE(row.ShowsNameItalic());
  EXPECT_EQ(U8(row.GetImageName()), "FinishingOperation");
  EXPECT_EQ(U8(row.GetToolTip(3)), "extra calc");
  // The key is the row in use: no tool rows of finish 3 in the fake, the cost menu with set and remove.
  EXPECT_EQ(f.Menu(row), "3058 3079 3163 3073");
  CString shown;
  // Queued before EditOffset because the dialog runs modally inside it. The callback keeps the
  // text shown first, then types a new value and clicks the button. The stored 0.0005 appears as
  // 0.500000000, that is multiplied by 1000.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
    shown = context.ItemText(3030);
    context.SetItemText(3030, u"0.75");
    context.Click(3028);
  });
  Calls().clear();
  row.EditOffset();
  EXPECT_EQ(U8(shown), "0.500000000") << "the added pass's own offset, not the standard pass's";
  EXPECT_EQ(Joined(), "face.extra(12).SetOffset(0.75) body.Recalculate(1)");
  Calls().clear();
  f.Menu(row, 3073);
  EXPECT_EQ(Joined(), "face.RemoveAdditionalOperation(12) body.Recalculate(1)");
  // A key the face does not know must not fail: the finish reads 0 and the image name is empty.
  FaceAdditionalOperationItem unknown(&f.face, 99, scope.Module());
  EXPECT_EQ(unknown.Finish(), 0);
  EXPECT_EQ(U8(unknown.GetImageName()), "");
}

// The menu prices each machine for this cut before it is chosen. Machine 8 is in use and gets the
// star. Row 77 has no machine in the template and therefore no entry.
TEST(EndCutFeatureItem, MachineEntriesPricePreviewsAndCheckTheMachineInUse) {
  RowScope scope;
  FaceFixture f(scope);
  FakeEndCut cut;
  cut.body = &f.body;
  cut.cost = 2.0;
  cut.setups = {&f.setupA};
  cut.machineId = 8;
  cut.cutAmount = 120.0;
  cut.speedFactor = 2.0;
  FaceTemplate& t = *f.body.faceTemplate;
  // The hourly rate of the saw is the sum 50 + 10 = 60, the first factor of the preview.
  t.AddOperation(8, u"Saw", 50.0, 10.0);
  t.AddOperation(9, u"Cut-off", 30.0, 0.0);
  t.endCutRows = {{1, 0, u"", 7, u"", 8, u"Saw", 0}, {2, 0, u"", 7, u"", 9, u"Cut-off", 0}, {3, 0, u"", 7, u"", 77, u"Gone", 0}};
  t.speeds = {{8, 30.0}};  // no cutting data for 9: a zero divisor
  EndCutFeatureItem* row = f.Under<EndCutFeatureItem>(kEndCutFeaturesFolderKind, cut);
  // 60/h x 120 / (2 x 30) min / 60 = 2.00; the machine without cutting data costs 0; row 77 has no machine.
  const std::string expected = "3074[Setup 1* Setup 2] - " + Priced("Saw", 2.0) + "* " + Priced("Cut-off", 0.0) + " - 3058 3079";
  EXPECT_EQ(f.Menu(*row), expected);
  Calls().clear();
  // The caption has to match the whole entry, price included. If the formatter gives an empty text
  // for 0, the bare name is looked up instead.
  f.MenuPicking(*row, Cost(0.0).IsEmpty() ? CString(u"Cut-off") : CString(u"Cut-off [") + Cost(0.0) + u"]");
  // The user's cost is given up first; otherwise it would hide the price of the newly chosen
  // machine.
  EXPECT_EQ(Joined(), "endcut.SetCostOverride(-1) endcut.SetMachineId(9) body.Recalculate(1)");
  EXPECT_DOUBLE_EQ(EndCutPreviewCost(60.0, 120.0, 2.0, 30.0), 2.0);
  // A speed factor of 0 makes the divisor 0, and the preview answers 0 instead of dividing.
  EXPECT_DOUBLE_EQ(EndCutPreviewCost(60.0, 120.0, 0.0, 30.0), 0.0);
}

// Without a cost, the setup list, its separator and 3079 disappear. An end cut made from a face
// ends with a command to turn it back: 3247 on a milled body, 3252 on a turned one. Hidden values
// leave just the reset 3060 of the cost commands.
TEST(EndCutFeatureItem, MenuByCostShowFlagAndOriginThenBackToFace) {
  RowScope scope;
  struct Case {
    const char* what;
    double cost;
    bool costSet, showDetails, fromFace;
    int32_t costingKind;
    bool reader;
    const char* menu;
  } cases[] = {
      {"no cost: no setups and no leading separator", 0.0, false, true, false, 1, false, "3058"},
      {"made from a face, milled", 2.0, true, true, true, 1, false, "3074[Setup 1* Setup 2] - 3059 3060 3079 - 3247"},
      {"made from a face, turned, values hidden", 2.0, true, false, true, 3, false, "3074[Setup 1* Setup 2] - 3060 3252"},
      {"empty machine table still separates", 2.0, false, true, false, 1, true, "3074[Setup 1* Setup 2] - 3058 3079"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    FakeEndCut cut;
    cut.body = &f.body;
    cut.cost = c.cost;
    cut.costSet = c.costSet;
    cut.fromFace = c.fromFace;
    cut.setups = {&f.setupA};
    f.body.costingKind = c.costingKind;
    f.body.faceTemplate->showDetails = c.showDetails;
    f.body.faceTemplate->endCutReader = c.reader;
    EndCutFeatureItem* row = f.Under<EndCutFeatureItem>(kEndCutFeaturesFolderKind, cut);
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
  }
  FaceFixture f(scope);
  FakeEndCut cut;
  cut.body = &f.body;
  cut.fromFace = true;
  EndCutFeatureItem* row = f.Under<EndCutFeatureItem>(kNCAFolderKind, cut);
  Calls().clear();
  f.Menu(*row, 3247);
  // Like the conversion to an end cut, the way back recalculates with 0, so the earlier costing is
  // not kept.
  EXPECT_EQ(Joined(), "body.RevertEndCutToFace body.Recalculate(0)");
  EXPECT_EQ(row->GetFeature(), nullptr) << "the end cut is gone";
  // The first row has let go of its feature, so the time-mode check needs a second end cut.
  FakeEndCut other;
  other.body = &f.body;
  EndCutFeatureItem* timed = f.Under<EndCutFeatureItem>(kNCAFolderKind, other);
  // End cuts have no menu in time mode; the empty text means that the queued script was not used.
  timed->SetTimeMode(true);
  EXPECT_EQ(f.Menu(*timed), "");
}

// One row is read again and again while the fake's fields change, so the caption, tooltip and
// image must come from the feature at each call and not from values kept at construction.
TEST(EndCutFeatureItem, CaptionTooltipImageAndDrops) {
  RowScope scope;
  FaceFixture f(scope);
  FakeEndCut cut;
  cut.body = &f.body;
  EndCutFeatureItem* row = f.Under<EndCutFeatureItem>(kNCAFolderKind, cut);
  CString caption;
  row->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "EndCut1");
  cut.machineName = u"Saw";
  row->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "EndCut1 - Saw");
  EXPECT_EQ(row->GetToolTip(1), mrv::tree::rows::LoadText(scope.Module(), 3207));
  // The tooltip choice depends on the cost first. At cost 0 the geometry flag selects between
  // texts 3207 and 3249; once the cost is 1.0 the formula is shown although the geometry is still
  // missing.
  cut.geometry = false;
  EXPECT_EQ(row->GetToolTip(1), mrv::tree::rows::LoadText(scope.Module(), 3249));
  cut.cost = 1.0;
  EXPECT_EQ(U8(row->GetToolTip(1)), "end cut formula");
  EXPECT_EQ(U8(row->GetImageName()), "Machining_EndCutItemImage");
  f.body.bodyType = 3;
  EXPECT_EQ(U8(row->GetImageName()), "EndCutItemImage");
  // Missing cost data takes precedence over the image by body type, which was just set to 3.
  cut.missing = true;
  EXPECT_EQ(U8(row->GetImageName()), "WarningImage");
  // The row stands in the no-cost folder. Moving it to the cut path folder gives up the forced
  // cost with -1, while the end-cut features folder refuses the drop.
  struct Case {
    int target;
    bool allowed, answered;
    const char* calls;
  } cases[] = {
      {kCutPathesFolderKind, true, true, "endcut.SetCostOverride(-1)"},
      {kNCAFolderKind, true, false, ""},  // where it stands: the user's cost stays
      {kEndCutFeaturesFolderKind, false, false, ""},
  };
  for (const Case& c : cases) {
    KindRow target(c.target);
    Calls().clear();
    EXPECT_EQ(row->CanDropOn(&target), c.allowed) << c.target;
    EXPECT_EQ(row->DropOn(&target), c.answered) << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.target;
  }
}

// The cut time per length is meant for the template's length unit, so the length is converted
// before it is multiplied. In the inch case 0.5 m becomes 19.68505 in, 0.12 / 60 x 19.68505 is
// 0.0393701 h-independent minutes, and 90 / 60 times that is about 0.059.
TEST(CutPathFeatureItem, CutRowsPricedFromTheCutLengthWithTheRowInUseChecked) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t unit;
    double length;
    double expected;
  } cases[] = {
      // 90/h x (0.12 / 60 x 500 mm) / 60 = 1.5
      {"millimetre template", 0, 0.5, 1.5},
      // 0.5 m = 19.68505 in by the length conversion's factor
      {"inch template", 3, 0.5, 90.0 * (0.12 / 60.0 * (0.5 * 39.3701)) / 60.0},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    FakePlateCutPath path;
    path.body = &f.body;
    path.length = c.length;
    // Matches the id of the Laser cut row below, which puts the star on that entry.
    path.row = 4;
    f.body.lengthUnit = c.unit;
    FaceTemplate& t = *f.body.faceTemplate;
    t.AddOperation(20, u"Laser", 60.0, 30.0);
    t.AddCutRow(4, 20, u"Laser", 0.12);
    t.AddCutRow(6, 21, u"Water", 0.3);  // its operation is gone: no entry
    CutPathFeatureItem* row = f.Under<CutPathFeatureItem>(kCutPathesFolderKind, path);
    // Checks the formula by itself first, so a wrong caption further down can be told apart from a
    // wrong calculation.
    EXPECT_NEAR(CutPathPreviewCost(90.0, 0.12, c.length, c.unit), c.expected, 1e-9) << c.what;
    Calls().clear();
    EXPECT_EQ(f.Menu(*row), Priced("Laser", c.expected) + "* - 3058") << c.what;
    // Opening the menu reads the cut table exactly once, with thickness id 4 taken from the body.
    EXPECT_EQ(Joined(), "template.GetCutOperationCostTable(3,7,0,4)") << c.what;
  }
}

// Entry 3182 appears for a path made from a hole while values are shown. The separators belong to
// the groups they divide: with values hidden, or without a cut table, they drop out.
TEST(CutPathFeatureItem, MenuByShowFlagHoleAndReaderThenPickedEntries) {
  RowScope scope;
  struct Case {
    const char* what;
    bool showDetails, hole, reader, costSet;
    double cost;
    const char* menu;
  } cases[] = {
      {"made from a hole", true, true, true, true, 2.0, "Laser* - 3182 - 3059 3060 3079"},
      {"values hidden", false, false, true, true, 2.0, "Laser* 3060"},
      {"no cut rows", true, true, false, false, 0.0, "3182 3058"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    FakePlateCutPath path;
    path.body = &f.body;
    path.row = 4;
    path.cost = c.cost;
    path.costSet = c.costSet;
    FakeLinkedHole hole;
    path.linkedHole = c.hole ? &hole : nullptr;
    f.body.faceTemplate->showDetails = c.showDetails;
    f.body.faceTemplate->cutReader = c.reader;
    f.body.faceTemplate->AddOperation(20, u"Laser", 60.0, 30.0);
    f.body.faceTemplate->AddCutRow(4, 20, u"Laser", 0.12);
    CutPathFeatureItem* row = f.Under<CutPathFeatureItem>(kCutPathesFolderKind, path);
    std::string menu = f.Menu(*row);
    // The priced caption is "Laser [...]"; only its name matters here.
    const size_t bracket = menu.find(" [");
    // Cuts from the space before the bracket through the closing bracket, which is why 1 is added
    // to the length. The text after it stays, so the star of the checked row moves directly behind
    // the name.
    if (bracket != std::string::npos) menu.erase(bracket, menu.find(']', bracket) - bracket + 1);
    EXPECT_EQ(menu, c.menu) << c.what;
  }
  FaceFixture f(scope);
  FakePlateCutPath path;
  path.body = &f.body;
  f.body.faceTemplate->showDetails = false;
  f.body.faceTemplate->AddOperation(20, u"Laser", 60.0, 30.0);
  f.body.faceTemplate->AddCutRow(4, 20, u"Laser", 0.12);
  CutPathFeatureItem* row = f.Under<CutPathFeatureItem>(kCutPathesFolderKind, path);
  Calls().clear();
  f.MenuPicking(*row, u"Laser");
  // The table query comes from building the menu, before the pick. Then the user's cost is given
  // up, the row is chosen and the body is recalculated once.
  EXPECT_EQ(Joined(), "template.GetCutOperationCostTable(3,7,0,4) Cut1.SetCostOverride(-1) Cut1.SetChosenCostRow(4) body.Recalculate(1)");
  FakeLinkedHole hole;
  // Linked after the row was built, which works because the menu asks the feature for its hole
  // each time it opens.
  path.linkedHole = &hole;
  Calls().clear();
  f.Menu(*row, 3182);
  // The hole is set to be drilled before the cut path leaves the costing, and one recalculation at
  // the end sees both changes.
  EXPECT_EQ(Joined(), "template.GetCutOperationCostTable(3,7,0,4) hole.SetForceDrilling(1) Cut1.SetIncluded(0) body.Recalculate(1)");
  CString caption;
  row->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Cut1");
  // The operation name is appended to the caption once the feature reports one; an empty name
  // leaves the bare feature name without a dash.
  path.operationName = u"Laser";
  row->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Cut1 - Laser");
  row->SetTimeMode(true);
  EXPECT_EQ(f.Menu(*row), "");
}

// Moving from the no-cost folder to the cut paths gives up the forced cost, and the opposite
// direction sets it to 0. A drop on the own folder or on the library folder answers false without
// a call, so a cost typed by the user survives.
TEST(CutPathFeatureItem, DropsKeepTheUserCostOnTheOwnFolder) {
  RowScope scope;
  struct Case {
    int parent, target;
    bool answered;
    const char* calls;
  } cases[] = {
      {kNCAFolderKind, kCutPathesFolderKind, true, "Cut1.SetCostOverride(-1)"},
      {kCutPathesFolderKind, kNCAFolderKind, true, "Cut1.SetCostOverride(0)"},
      {kCutPathesFolderKind, kCutPathesFolderKind, false, ""},
      {kCutPathesFolderKind, kLibraryFeaturesFolderKind, false, ""},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    FakePlateCutPath path;
    path.body = &f.body;
    CutPathFeatureItem* row = f.Under<CutPathFeatureItem>(c.parent, path);
    KindRow target(c.target);
    Calls().clear();
    EXPECT_EQ(row->DropOn(&target), c.answered) << c.parent << "->" << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.parent << "->" << c.target;
  }
}

// The defaults entry 3185 appears when the options enable it, even without a material. Template
// rows need a material but no price: Rib costs 0 and is still offered. The star follows either the
// row in use or the defaults.
TEST(LibraryFeatureItem, MenuOffersTheDefaultsAndEveryTemplatePriceIncludingZero) {
  RowScope scope;
  struct Case {
    const char* what;
    int useDefaults;
    bool fromDefaults;
    int32_t material;
    bool costSet;
    double cost;
    const char* menu;
  } cases[] = {
      {"template rows, row 2 in use", 0, false, 7, false, 3.0, "Boss [B]* Rib [R] - 3058 3079"},
      {"defaults in use", 1, true, 7, true, 4.0, "3185 [D]* Boss [B] Rib [R] - 3059 3060 3079"},
      {"no material: the defaults only", 1, false, 0, false, 4.0, "3185 [D]"},
  };
  for (const Case& c : cases) {
    FaceFixture f(scope);
    FakeLibraryFeature lib;
    lib.body = &f.body;
    lib.row = c.fromDefaults ? 0 : 2;  // the engine keeps no row while the defaults price the feature
    lib.cost = c.cost;
    lib.costSet = c.costSet;
    lib.fromDefaults = c.fromDefaults;
    f.body.libraryOption.use = c.useDefaults;
    f.body.materialId = c.material;
    f.body.faceTemplate->libraryRows = {LibraryRow(2, u"Boss", 2.5), LibraryRow(3, u"Rib", 0.0)};
    LibraryFeatureItem* row = f.Under<LibraryFeatureItem>(kLibraryFeaturesFolderKind, lib);
    std::string menu = f.Menu(*row);
    // Replaces each formatted price by a short tag, so the expected strings do not depend on the
    // currency text. An entry that is absent is skipped and an entry with a wrong price stays
    // untouched, which makes the comparison below fail.
    for (auto [text, tag] : {std::pair{Priced("Boss", 2.5), "Boss [B]"}, std::pair{Priced("Rib", 0.0), "Rib [R]"},
                             std::pair{U8(mrv::tree::rows::LoadText(scope.Module(), 3185)) + " [" + U8(Cost(4.0)) + "]",
                                       "3185 [D]"}})
      if (size_t at = menu.find(text); at != std::string::npos) menu.replace(at, text.size(), tag);
    EXPECT_EQ(menu, c.menu) << c.what;
  }
}

// A template price and the defaults exclude each other, so each pick writes both the row id and
// the options flag. Rib writes row 3 and flag 0; the defaults write row 0 and flag 1. In both
// cases the user's cost is given up first.
TEST(LibraryFeatureItem, PickedPricesNameAndDrops) {
  RowScope scope;
  FaceFixture f(scope);
  FakeLibraryFeature lib;
  lib.body = &f.body;
  f.body.libraryOption.use = 1;
  f.body.faceTemplate->showDetails = false;
  f.body.faceTemplate->libraryRows = {LibraryRow(3, u"Rib", 0.0)};
  LibraryFeatureItem* row = f.Under<LibraryFeatureItem>(kLibraryFeaturesFolderKind, lib);
  Calls().clear();
  f.MenuPicking(*row, u"Rib");
  EXPECT_EQ(Joined(), "lib.SetCostOverride(-1) lib.SetOperationId(3) lib.SetUseOptionsCost(0) body.Recalculate(1)");
  Calls().clear();
  // The caption is the resource text 3185 followed by the price 4.0 that the fake options supply.
  f.MenuPicking(*row, mrv::tree::rows::LoadText(scope.Module(), 3185) + u" [" + Cost(4.0) + u"]");
  EXPECT_EQ(Joined(), "lib.SetCostOverride(-1) lib.SetOperationId(0) lib.SetUseOptionsCost(1) body.Recalculate(1)");
  CString name;
  row->GetName(name);
  EXPECT_EQ(U8(name), "Lib1");
  // Priced from the defaults, the name gains the operation name as a suffix; before that it is the
  // feature name alone.
  lib.fromDefaults = true;
  row->GetName(name);
  EXPECT_EQ(U8(name), "Lib1 - Defaults");
  // Two targets for a row standing in the library folder: the no-cost folder sets the cost to 0,
  // and the own folder answers false and adds nothing to the log.
  KindRow noCost(kNCAFolderKind), own(kLibraryFeaturesFolderKind);
  Calls().clear();
  EXPECT_TRUE(row->DropOn(&noCost));
  EXPECT_FALSE(row->DropOn(&own));
  EXPECT_EQ(Joined(), "lib.SetCostOverride(0)");
}
