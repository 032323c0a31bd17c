// The chamfer, chamfer pass and fillet rows, the machining folders, a machined body's custom operation row
// and the bend row: menus by state, picked entries as ordered engine calls, drops by target and own folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChamferRows.h"
#include "MachiningFolders.h"
#include "MillRowFakes.h"
#include "MultiSelectionMenu.h"

using namespace rowtest;
using Weldment::Machining::ChamferFeatureItem;
using Weldment::Machining::ChamferOperationItem;
using Weldment::Machining::CutPathesFolder;
using Weldment::Machining::FilletFeatureItem;
using Weldment::Machining::kBendsFolderKind;
using Weldment::Machining::kLibraryFeaturesFolderKind;
using Weldment::Machining::kMillOperationsFolderKind;
using Weldment::Machining::kNCAFolderKind;
using Weldment::Machining::NCAFolder;

namespace machiningrowstest {

// The custom operation and bend rows share their cost commands' wording with the operation rows' (3010 and
// 3058 read alike): each test reads menus with the ids of its rows.
const std::vector<unsigned> kMachiningMenuIds = {3008, 3025, 3058, 3059, 3060, 3061, 3074,
                                                 3079, 3083, 3084, 3085, 3126, 3127};
const std::vector<unsigned> kCustomMenuIds = {3008, 3010, 3021, 3022, 3025, 3038};

// Holds the tree window that a test or case works in and the ids its menus are read with. The
// scope is kept by reference, so the RowScope has to be declared before the Frame; locals are
// destroyed in reverse order, and it then outlives the Frame.
struct Frame {
  explicit Frame(RowScope& scope, const std::vector<unsigned>& ids = kMachiningMenuIds) : scope(scope), ids(ids) {}
  // Opens the row's context menu against a script set up beforehand. ReadMenu gets `seen` before
  // the menu opens, and the text is there once ShowContextMenu has returned; a row without a menu
  // gives an empty string. With the default pick of 0 the menu is just read, while another id also
  // runs that command, whose engine calls the tests then find in Calls().
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    std::string seen;
    ReadMenu(seen, scope.Module(), ids, pick);
    CPoint point(3, 3);
    row.ShowContextMenu(frame.tree, &point);
    // A row that shows no menu leaves the script unread: it must not read the next menu.
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  // A folder of `kind` at the root, for rows to stand in.
  TreeViewNode* Folder(int kind) {
    // Any kind other than the NCA and mill ones ends up as a library features folder, so a further
    // kind needs a branch of its own here. The casts give the branches of the conditional one
    // common pointer type.
    TreeViewNode* folder = kind == kNCAFolderKind ? static_cast<TreeViewNode*>(new NCAFolder(u"NCA", scope.Module()))
                           : kind == kMillOperationsFolderKind
                               ? static_cast<TreeViewNode*>(new Weldment::Machining::MillOperationsFolder(u"Mill", scope.Module()))
                               : static_cast<TreeViewNode*>(new Weldment::Machining::LibraryFeaturesFolder(u"Lib", scope.Module()));
    frame.tree->InsertNode(folder, nullptr);
    return folder;
  }
  RowScope& scope;
  std::vector<unsigned> ids;
  treetest::TreeFrame frame{200, 120};
};

}  // namespace machiningrowstest

using machiningrowstest::Frame;

TEST(ChamferFeatureItem, DropsByTargetAndOwnFolderKeepTheUserCost) {
  RowScope scope;
  struct Case {
    int parent, target;
    // `allowed` is what CanDropOn answers and `answered` what DropOn returns. They part when
    // parent and target are of the same kind: the drop is allowed, yet DropOn returns false and
    // logs no call.
    bool allowed, answered;
    // Engine calls expected from the drop: an override of 0 as the chamfer enters the NCA folder,
    // and -1, which takes the override away, as it leaves for the mill folder.
    const char* calls;
  } cases[] = {
      {kMillOperationsFolderKind, kNCAFolderKind, true, true, "chamfer.SetCostOverride(0)"},
      {kNCAFolderKind, kMillOperationsFolderKind, true, true, "chamfer.SetCostOverride(-1)"},
      // Dropped on the folder it stands in, the chamfer keeps the cost the user entered.
      {kMillOperationsFolderKind, kMillOperationsFolderKind, true, false, ""},
      {kNCAFolderKind, kNCAFolderKind, true, false, ""},
      {kMillOperationsFolderKind, kLibraryFeaturesFolderKind, false, false, ""},
  };
  for (const auto& c : cases) {
    Frame f(scope);
    MillBody body;
    FakeChamfer chamfer;
    chamfer.body = &body;
    auto* row = new ChamferFeatureItem(f.frame.tree, f.Folder(c.parent), &chamfer, scope.Module());
    // The target just reports a kind and is another object than the folder made above, so the row
    // has to recognise its own folder by kind and not by address.
    KindRow target(c.target);
    // Cleared after the row is built, so that Joined() holds just what the drop itself caused.
    Calls().clear();
    EXPECT_EQ(row->CanDropOn(&target), c.allowed) << c.parent << "->" << c.target;
    EXPECT_EQ(row->DropOn(&target), c.answered) << c.parent << "->" << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.parent << "->" << c.target;
  }
}

TEST(ChamferFeatureItem, SetupMenuTooltipAndImage) {
  RowScope scope;
  Frame f(scope);
  MillBody body;
  FakeSetup a{7, u"a", 0}, b{7, u"b", 0};
  // The chamfer belongs to two groups. "Setup 2" is spelled as the menu spells it and "setup 1" is
  // not, so the menu below checks the second entry alone.
  body.groupOf = {{&a, u"Setup 2"}, {&b, u"setup 1"}};
  FakeChamfer chamfer;
  chamfer.body = &body;
  chamfer.setups = {&a, &b};
  chamfer.cost = 4.0;
  auto* row = new ChamferFeatureItem(f.frame.tree, f.Folder(kMillOperationsFolderKind), &chamfer, scope.Module());
  EXPECT_EQ(f.Menu(*row), "3074[Setup 1 Setup 2*]") << "check marks compare names exactly";
  Calls().clear();
  // The chamfer leaves Setup 2 and joins Setup 1 before the single recalculation. No removal is
  // logged for the group spelled "setup 1", although the chamfer is in that one too.
  row->MoveToSetup(u"Setup 1");
  EXPECT_EQ(Joined(), "body.RemoveFromSetups(Setup 2) body.AddToSetup(Setup 1) body.Recalculate(1)");
  Calls().clear();
  row->MoveToSetup(u"SETUP 1");
  EXPECT_EQ(Joined(), "body.Recalculate(1)") << "nothing moves, the body is still recalculated";
  // At a cost of 0 the setup submenu goes as well, which leaves the row without a menu.
  chamfer.cost = 0.0;
  EXPECT_EQ(f.Menu(*row), "");
  EXPECT_EQ(U8(row->GetToolTip(2)), "chamfer cost");
  row->SetTimeMode(true);
  // The exact time text is left open; what counts is that the tooltip follows the display mode.
  EXPECT_NE(U8(row->GetToolTip(2)), "chamfer cost");
  EXPECT_EQ(U8(row->GetImageName()), "ChamferFeature");
  chamfer.missing = true;
  EXPECT_EQ(U8(row->GetImageName()), "WarningImage");
}

TEST(ChamferOperationItem, CostAndTimeMenusToolRowsAndPickOrder) {
  RowScope scope;
  struct Case {
    const char* what;
    bool timeMode, show, costSet, timeSet, hasData;
    double cost, time;
    int32_t material;
    // Menu as text: a star follows a checked entry, brackets hold a submenu and a dash is a
    // separator. Cost display offers 3058 without a user cost, and 3059 with 3060 once one is set;
    // time display changes from 3061 to 3083 with 3084 in the same way. With the values hidden,
    // the tool rows and 3060 remain, and the separator goes too.
    const char* menu;
  } cases[] = {
      {"costed, row 12 in use", false, true, false, false, true, 2, 1, 7,
       "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] - 3058 3079"},
      {"user cost", false, true, true, false, true, 2, 1, 7,
       "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] - 3059 3060 3079"},
      {"hidden values", false, false, true, false, true, 2, 1, 7, "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] 3060"},
      {"no material: no tool rows", false, true, false, false, true, 0, 0, 0, "3058"},
      {"time mode", true, true, false, false, true, 2, 1, 7, "3061 - 3085"},
      {"time mode, no cost data, no time", true, true, false, false, false, 2, 0, 7, ""},
      {"time mode, user time", true, true, false, true, true, 2, 1, 7, "3083 3084 - 3085"},
  };
  for (const auto& c : cases) {
    Frame f(scope);
    MillBody body;
    body.materialId = c.material;
    body.machining->showDetails = c.show;
    FakeChamfer chamfer;
    chamfer.body = &body;
    // Row 12 is the Ø12.00 entry, so that entry and the machine above it carry the check marks.
    // The Ø8.00 in the row's name below does not follow the chosen row.
    chamfer.row = 12;
    chamfer.costSet = c.costSet, chamfer.timeSet = c.timeSet, chamfer.hasData = c.hasData;
    chamfer.cost = c.cost, chamfer.time = c.time;
    auto* feature = new ChamferFeatureItem(f.frame.tree, f.Folder(kMillOperationsFolderKind), &chamfer, scope.Module());
    std::list<TreeViewNode*> children;
    // The operation row is made by its feature row, so the test takes it from there and thereby
    // checks that a chamfer has exactly one.
    feature->GetChildren(children);
    // Ends the test on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(children.size(), 1u);
    TreeViewNode& row = *children.front();
    row.SetTimeMode(c.timeMode);
    EXPECT_EQ(f.Menu(row), c.menu) << c.what;
    CString name;
    row.GetName(name);
    EXPECT_EQ(U8(name), "Flat End Mill - Ø8.00 k0");
  }
  MillBody body;
  FakeChamfer chamfer;
  chamfer.body = &body;
  chamfer.toolType = 4;
  // Built directly, outside any tree or folder: naming the row, picking a tool row and storing
  // values need neither.
  ChamferOperationItem row(&chamfer, scope.Module());
  CString name;
  row.GetName(name);
  EXPECT_EQ(U8(name), "Chamfer Mill - Ø8.00 k0");
  Calls().clear();
  row.PickRow(13);
  // The new tool row is stored and the user cost dropped before the recalculation, which therefore
  // sees both changes. Recalculating any earlier would cost the body with the old choice.
  EXPECT_EQ(Joined(), "chamfer.SelectCostRow(13) chamfer.SetCostOverride(-1) body.Recalculate(1)");
  Calls().clear();
  // Both values lie within the tolerance of what the chamfer already has, so neither is stored as
  // an override.
  row.SetValue(1e-9);
  row.SetTime(1e-9);
  EXPECT_EQ(Joined(), "");
  // A real change stores the override but does not recalculate, unlike PickRow; the caller that
  // edits a value has to recalculate the body afterwards.
  row.SetValue(0.0 + 2.5);
  EXPECT_EQ(Joined(), "chamfer.SetCostOverride(2.5)");
}

TEST(FilletFeatureItem, MenuByMaterialAndCostAndDropsByOwnFolder) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t material;
    bool show, costSet;
    double cost;
    // 3079 sets a cost to zero, so it is left out when the cost already is 0. Hidden values leave
    // just 3060, which takes a user cost back, and a body without a material gives no menu at all.
    const char* menu;
  } cases[] = {
      {"costed", 7, true, false, 3, "3058 3079"},
      {"user cost of 0: no zero entry", 7, true, true, 0, "3059 3060"},
      {"hidden values", 7, false, true, 3, "3060"},
      {"no material: no menu", 0, true, false, 3, ""},
  };
  for (const auto& c : cases) {
    Frame f(scope);
    MillBody body;
    body.materialId = c.material;
    body.machining->showDetails = c.show;
    FakeFillet fillet;
    fillet.body = &body;
    fillet.costSet = c.costSet;
    fillet.cost = c.cost;
    auto* row = new FilletFeatureItem(f.frame.tree, f.Folder(kLibraryFeaturesFolderKind), &fillet, scope.Module());
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
  }
  Frame f(scope);
  MillBody body;
  FakeFillet fillet;
  fillet.body = &body;
  auto* row = new FilletFeatureItem(f.frame.tree, f.Folder(kNCAFolderKind), &fillet, scope.Module());
  // The fillet stands in an NCA folder, so the three targets give three outcomes: DropOn returns
  // false for its own kind, the mill folder is refused by CanDropOn, and the library folder takes
  // the fillet and clears the override.
  KindRow nca(kNCAFolderKind), library(kLibraryFeaturesFolderKind), mill(kMillOperationsFolderKind);
  Calls().clear();
  EXPECT_FALSE(row->DropOn(&nca));
  EXPECT_FALSE(row->CanDropOn(&mill));
  EXPECT_TRUE(row->DropOn(&library));
  // Read after all three answers, so the single call also shows that the other two targets changed
  // nothing.
  EXPECT_EQ(Joined(), "fillet.SetCostOverride(-1)");
  Calls().clear();
  f.Menu(*row, 3079);
}

TEST(NCAFolder, CaptionCountNoCostWarningAndMenu) {
  RowScope scope;
  Frame f(scope);
  auto* folder = static_cast<NCAFolder*>(f.Folder(kNCAFolderKind));
  CString text;
  folder->GetDisplayName(text);
  EXPECT_EQ(U8(text), "NCA");
  EXPECT_EQ(f.Menu(*folder), "") << "no rows, no entry";
  MillBody body;
  FakeFillet a, b, c;
  for (FakeFillet* fillet : {&a, &b, &c}) {
    fillet->body = &body;
    fillet->time = 1.5;
    // Naming the folder as parent is enough to put the row in it: the caption counts three rows
    // without any further call.
    new FilletFeatureItem(f.frame.tree, folder, fillet, scope.Module());
  }
  folder->GetDisplayName(text);
  EXPECT_EQ(U8(text), "NCA (3)");
  // The folder answers -1 instead of adding up its rows.
  EXPECT_EQ(folder->GetValue(), -1.0);
  EXPECT_EQ(U8(folder->GetImageName()), "FolderImage");
  folder->SetWarning(true);
  EXPECT_EQ(U8(folder->GetImageName()), "WarningImage");
  // The folder offers one of two entries, and the test accepts either, but not both and not none.
  const std::string menu = f.Menu(*folder);
  EXPECT_TRUE(menu == "3126" || menu == "3127") << menu;

  CutPathesFolder paths(u"Cut Paths", scope.Module(), nullptr);
  EXPECT_EQ(f.Menu(paths), "") << "no body, no menu";
}

TEST(MachiningCustomOperationItem, MenuByShowFlagDefinitionOverrideAndOriginThenDeleteThroughTheBody) {
  RowScope scope;
  struct Case {
    const char* what;
    bool hideValues, userDefined, costSet, fromTemplate, byRule;
    // The cost entries come first: 3010 without a user cost, 3021 and 3022 with one. 3008 and 3025
    // follow for the user's own operations and are missing for those of a template or a rule.
    // Hiding the values leaves 3022 of the cost entries, and just when there is an override.
    const char* menu;
  } cases[] = {
      {"user's operation", false, false, false, false, false, "3010 - 3008 3025"},
      {"user's operation with cost", false, false, true, false, false, "3021 3022 - 3008 3025"},
      {"template's operation", false, false, true, true, false, "3021 3022"},
      {"rule's operation", false, false, false, false, true, "3010"},
      {"hidden values, template's, overridden", true, false, true, true, false, "3022"},
      {"hidden values, user's: no separator", true, false, false, false, false, "3008 3025"},
      {"hidden values, template's, no override", true, false, false, true, false, ""},
  };
  for (const auto& c : cases) {
    Frame f(scope, machiningrowstest::kCustomMenuIds);
    MillBody body;
    body.machining->showDetails = !c.hideValues;
    FakeCustomOperation operation(1, u"Deburr");
    operation.owner = &body;
    operation.userDefined = c.userDefined;
    // -1 means no user cost, the same value that clears an override. 0 could not serve for this,
    // being a cost a user can enter.
    operation.userCost = c.costSet ? 2.0 : -1.0;
    operation.fromTemplate = c.fromTemplate;
    // The row knows a rule's operation by its being read-only.
    operation.readOnly = c.byRule;
    auto* row = new Weldment::Machining::CustomOperationItem(f.frame.tree, nullptr, &operation, scope.Module());
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
  }
  // Kinds 1 and 3 have a wording and an image. The other three have neither, yet their captions
  // keep the dash and the space after it.
  struct KindCase {
    int32_t kind;
    const char* caption;
    const char* image;
  } kinds[] = {{1, "Deburr - Per Weight", "WeightCustomOperation"},
               {3, "Deburr - Per Edge", "EdgeCustomOperation"},
               {6, "Deburr - ", ""},
               {8, "Deburr - ", ""},
               {9, "Deburr - ", ""}};
  for (const auto& k : kinds) {
    FakeCustomOperation operation(k.kind, u"Deburr");
    Weldment::Machining::CustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
    CString caption;
    row.GetDisplayName(caption);
    EXPECT_EQ(U8(caption), k.caption);
    EXPECT_EQ(U8(row.GetImageName()), k.image);
  }
  Frame f(scope, machiningrowstest::kCustomMenuIds);
  MillBody body;
  FakeCustomOperation operation(1, u"Deburr");
  operation.owner = &body;
  auto* row = new Weldment::Machining::CustomOperationItem(f.frame.tree, nullptr, &operation, scope.Module());
  Calls().clear();
  // The operation is removed through its body before the recalculation, which would otherwise
  // still find it there.
  f.Menu(*row, 3025);
  EXPECT_EQ(Joined(), "body.RemoveCustomOperation body.Recalculate(1)");
  // The operation is a local object, so its destruction is noted in a flag that can still be read
  // here.
  EXPECT_TRUE(operation.destroyed);
  CString caption;
  row->GetDisplayName(caption);  // reaches nothing of the removed operation
}

TEST(MachiningFeatureItem, EntryWithinToleranceStoresNothingAndDropOnBendsFolderClearsTheOverride) {
  RowScope scope;
  Frame f(scope, machiningrowstest::kCustomMenuIds);
  MillBody body;
  FakeBend bend;
  bend.body = &body;
  bend.cost = 4.0;
  bend.costSet = true;
  bend.detail = u"90°";
  auto* row = new Weldment::Machining::FeatureItem(f.frame.tree, f.Folder(kNCAFolderKind), &bend, scope.Module());
  CString caption;
  row->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Bend1 - 90°");
  EXPECT_EQ(U8(row->GetImageName()), "BendItemImage");
  Calls().clear();
  // An entry 1e-9 off the present cost of 4 counts as the same value, so typing the shown cost
  // again stores nothing.
  row->SetValue(4.0 + 1e-9);
  EXPECT_EQ(Joined(), "");
  row->SetValue(5.0);
  EXPECT_EQ(Joined(), "bend.SetCostOverride(5)");
  // The bend already stands in an NCA folder. CanDropOn refuses that kind here, whereas a
  // chamfer's own folder is allowed and then ignored by DropOn.
  KindRow bends(kBendsFolderKind), nca(kNCAFolderKind);
  Calls().clear();
  EXPECT_TRUE(row->CanDropOn(&bends));
  EXPECT_FALSE(row->CanDropOn(&nca));
  EXPECT_FALSE(row->DropOn(&nca));
  EXPECT_TRUE(row->DropOn(&bends));
  EXPECT_EQ(Joined(), "bend.SetCostOverride(-1)");
  EXPECT_EQ(f.Menu(*row), "3021 3022 3038");
  Calls().clear();
  // 3038 stores an override of 0 and recalculates the body, where SetValue above stored the
  // override alone.
  f.Menu(*row, 3038);
  EXPECT_EQ(Joined(), "bend.SetCostOverride(0) body.Recalculate(1)");
}
