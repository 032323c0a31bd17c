// The assembly trees: the top-level dialog's folders and placement, the nested dialog's levels, the rows
// both list around the components, selection by host names and typed values, and the view that shows one
// of them as the assembly asks and forwards the wheel and keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "AssemblyTreeView.h"
#include "AssemblyViewFakes.h"
#include "PartViewFakes.h"
#include "TreeViewDataType.h"
#include "dialogs/AssemblyNestedTreeViewDialog.h"
#include "dialogs/AssemblyTreeViewDialog.h"

#include "ui/TestInput.h"
#include "ui/mfc/ModalRunner.h"

namespace assemblytreeviewtest {

using namespace Weldment;
using namespace partviewtest;
using namespace assemblyviewtest;
using rowtest::Log;
using rowtest::U8;

// The tree's folders and rows as text: each top-level folder as its caption's id, its rows (and their rows
// below) as "name/children" with nested rows in braces.
std::string DescribeRows(TreeViewNode* node) {
  std::list<TreeViewNode*> rows;
  node->GetChildren(rows);
  std::string out;
  for (TreeViewNode* row : rows) {
    CString text;
    row->GetName(text);
    out += (out.empty() ? "" : ",") + U8(text) + "/" + std::to_string(row->GetChildCount());
    if (row->GetNodeKind() == kNestedAssemblyItem) out += "{" + DescribeRows(row) + "}";
  }
  return out;
}

std::string Describe(mvcTreeView& tree, HMODULE module) {
  static const unsigned ids[] = {3015, 3209, 3210, 3219, 3018, 3019, 3267, 3118, 3235};
  std::string out;
  for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT)) {
    TreeViewNode* folder = tree.GetItemNode(item);
    CString name;
    folder->GetName(name);
    std::string id = "?";
    for (unsigned candidate : ids)
      if (mrv::tree::rows::LoadText(module, candidate) == name) id = std::to_string(candidate);
    out += (out.empty() ? "" : " ") + id + "[" + DescribeRows(folder) + "]";
  }
  return out;
}

template <class Dialog>
struct DialogFixture {
  rowtest::RowScope scope;
  treetest::TreeFrame frame{320, 400};
  Assembly top{u"Gearbox"};
  std::unique_ptr<Dialog> dialog;

  DialogFixture() {
    scope.Project().assembly = &top;
    dialog = std::make_unique<Dialog>(&frame.frame, nullptr, scope.Module());
    dialog->Create();
    dialog->MoveWindow(0, 0, 320, 400);
  }
  std::string Tree() { return Describe(dialog->GetTree(), scope.Module()); }
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (TreeViewNode* node : dialog->GetTree().GetSelectedNodes()) {
      CString text;
      node->GetName(text);
      names.push_back(U8(text));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// ---- the top-level dialog ----

struct TopParts {
  Part axle{u"axle", 2, 3.0}, bolt{u"Bolt", 0, 5.0}, cover{u"Cover", 1, 8.0}, shelf{u"Shelf", 1, 2.0},
      excluded{u"Excluded", 0, 4.0}, shelfExcluded{u"ShelfOut", 1, 1.0}, gap{u"Gap", 0, 6.0}, zero{u"Zero", 0, 0.0};
  rowtest::FakeConfig axleConfiguration;
  rowtest::FakeBody axleBody{u"Axle body"};

  explicit TopParts(Assembly& assembly) {
    axle.singleBody = true;
    axleConfiguration.Add(axleBody);
    axle.configuration = &axleConfiguration;
    shelf.partshelf = shelfExcluded.partshelf = true;
    excluded.excluded = shelfExcluded.excluded = true;
    gap.gap = true;
    // The host's order is not the tree's.
    for (Part* part : {&zero, &shelf, &gap, &bolt, &shelfExcluded, &cover, &axle, &excluded}) assembly.AddPart(*part, 1);
  }
};

TEST(AssemblyTreeViewDialog, PlacesComponentsSortedByNameInFoldersByExclusionModeAndShelf) {
  DialogFixture<AssemblyTreeViewDialog> f;
  TopParts parts(f.top);
  f.dialog->AttachModel(&f.top);
  // The parts shelf is off: no shelf folder, and the shelf's parts are gone, excluded or not.
  EXPECT_EQ(f.Tree(),
            "3015[] 3209[axle (1)/3,Bolt (1)/2] 3210[Cover (1)/0] 3019[] 3267[] 3118[Excluded/0,Gap/0,Zero/0]");

  f.top.partshelfSwitch = true;
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree(), "3015[] 3209[axle (1)/3,Bolt (1)/2] 3210[Cover (1)/0] 3219[Shelf (1)/0] 3019[] 3267[] "
                      "3118[Excluded/0,Gap/0,ShelfOut/0,Zero/0]");
  // A single-body part whose body is costed by a custom cost gets no material row.
  parts.axleBody.type = 2;
  f.top.partshelfSwitch = false;
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree().substr(0, 32), "3015[] 3209[axle (1)/2,Bolt (1)/");
  EXPECT_EQ(f.dialog->GetFolder(AssemblyTreeViewDialog::kPartshelfFolder), nullptr);
}

TEST(AssemblyTreeViewDialog, ListsSetupCostsWeldsAndKeepsOperationsOfTheAssemblyApart) {
  DialogFixture<AssemblyTreeViewDialog> f;
  f.top.rows.operationSetups.emplace_back(0, u"Paint setup", 12.0);
  f.top.rows.weldSetups.emplace_back(0, u"Weld setup", 3.0);
  rowtest::FakeCustomOperation deburr(1, u"Deburr");
  rowtest::FakeAssemblyOperation assemble;
  f.top.rows.operations = {&assemble, &deburr};
  Weld weld;
  f.top.welds.push_back(&weld);
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree(), "3015[Paint setup/0,Weld setup/0] 3209[] 3210[] 3018[Fillet/0] 3019[Deburr/0] 3267[Assemble/0] 3118[]");

  // Without weld beads the welding folder stays, empty; without a configuration only the lists go.
  f.top.welds.clear();
  f.top.withConfiguration = false;
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree(), "3015[] 3209[] 3210[] 3018[] 3019[] 3267[] 3118[]");
}

TEST(AssemblyTreeViewDialog, ShowValuesAndButtonsFollowTheTemplateAndTheDisplayReachesEveryFolder) {
  DialogFixture<AssemblyTreeViewDialog> f;
  f.top.currency = u"EUR";
  f.top.show = false;
  f.dialog->AttachModel(&f.top);
  for (auto folder : {AssemblyTreeViewDialog::kSetupCostFolder, AssemblyTreeViewDialog::kNoCostFolder})
    EXPECT_FALSE(f.dialog->GetFolder(folder)->GetShowValue());
  f.top.show = true;
  f.dialog->AttachModel(&f.top);
  EXPECT_TRUE(f.dialog->GetFolder(AssemblyTreeViewDialog::kPartsFolder)->GetShowValue());
  EXPECT_TRUE(f.dialog->IsCostChecked());
  f.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(3214, BN_CLICKED), 0);
  EXPECT_TRUE(f.dialog->IsTimeChecked());
  EXPECT_FALSE(f.dialog->IsCostChecked());
  EXPECT_TRUE(f.dialog->GetTree().GetTimeMode());
  EXPECT_TRUE(f.dialog->GetFolder(AssemblyTreeViewDialog::kAssemblyOperationsFolder)->IsTimeMode());
  f.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(3215, BN_CLICKED), 0);
  EXPECT_FALSE(f.dialog->GetTree().GetTimeMode());
}

// A host name selects the row of that name and the rows of its instances ("<n>"), any case; the rows' own
// instance counts are not part of the name.
TEST(AssemblyTreeViewDialog, SelectsByHostNamesWithInstanceSuffixes) {
  DialogFixture<AssemblyTreeViewDialog> f;
  Part bracket{u"Bracket", 0, 2.0}, second{u"bracket<2>", 0, 2.0}, cover{u"Cover<1>", 1, 3.0}, pin{u"Pin", 0, 1.0};
  for (Part* part : {&bracket, &second, &cover, &pin}) f.top.AddPart(*part, 1);
  f.dialog->AttachModel(&f.top);
  f.dialog->SelectByNames({u"BRACKET", u"cover", u"Nothing"});
  EXPECT_EQ(f.Selected(), (std::vector<std::string>{"Bracket (1)", "Cover<1> (1)", "bracket<2> (1)"}));
  f.dialog->SelectByNames({u"Nothing"});  // nothing named: the selection stays
  EXPECT_EQ(f.Selected().size(), 3u);
}

// A typo is refused with a message and changes nothing; a number goes to the row and recalculates the
// project's top-level assembly once.
TEST(AssemblyTreeViewDialog, TypedValuesAreRefusedUnlessNumbersAndRecalculateTheTopLevelAssembly) {
  DialogFixture<AssemblyTreeViewDialog> f;
  f.top.rows.operationSetups.emplace_back(0, u"Paint setup", 12.0);
  f.dialog->AttachModel(&f.top);
  std::list<TreeViewNode*> setups;
  f.dialog->GetFolder(AssemblyTreeViewDialog::kSetupCostFolder)->GetChildren(setups);
  ASSERT_EQ(setups.size(), 1u);
  rowtest::Calls().clear();
  int told = 0;
  mrv::mfc::ModalRunner::Expect([&told](mrv::mfc::ModalContext& context) {
    ++told;
    context.Answer(IDOK);
  });
  f.dialog->GetTree().ValueEdited(setups.front(), u"twelve");
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(rowtest::Calls().empty()) << rowtest::Joined();
  EXPECT_DOUBLE_EQ(f.top.rows.operationSetups.front().GetCost(), 12.0);
  f.dialog->GetTree().ValueEdited(setups.front(), u"7.5");
  EXPECT_EQ(rowtest::Calls(), (std::vector<std::string>{"setup.SetUserCost(7.5)", "assembly.Recalculate(1)"}));
}

TEST(AssemblyTreeViewDialog, AddOperationWaitsWhileUpdatesAreSuspended) {
  DialogFixture<AssemblyTreeViewDialog> f;
  struct Busy {
    void Count() { ++clicks; }
    int clicks = 0;
  } busy;
  f.dialog->LockedClick += std::make_pair(&busy, &Busy::Count);
  f.dialog->SetUpdatesSuspended(true);
  f.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(3216, BN_CLICKED), 0);
  EXPECT_EQ(busy.clicks, 1);
  EXPECT_TRUE(rowtest::Calls().empty());
  f.dialog->SetUpdatesSuspended(false);
  f.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(3216, BN_CLICKED), 0);
  EXPECT_EQ(rowtest::Calls(), (std::vector<std::string>{"project.ShowCustomOperationPage(0)"}));
  f.dialog->LockedClick -= std::make_pair(&busy, &Busy::Count);
}

// ---- the nested dialog ----

// Gearbox: parts Housing, a shelf Washer; sub-assemblies Shaft (parts Gear, Key; inside it Bearing set with
// Ball) and Lid (part Cap).
struct NestedWorld {
  Assembly& top;
  Assembly shaft{u"Shaft"}, bearings{u"Bearings"}, lid{u"Lid"};
  Part housing{u"Housing", 0, 10.0}, washer{u"Washer", 1, 0.5}, gear{u"Gear", 0, 4.0}, key{u"Key", 1, 1.0},
      ball{u"Ball", 0, 0.2}, cap{u"Cap", 0, 0.0}, shelfPin{u"Pin", 1, 0.1};

  explicit NestedWorld(Assembly& assembly) : top(assembly) {
    washer.partshelf = shelfPin.partshelf = true;
    top.AddPart(housing, 1);
    top.AddPart(washer, 4);
    top.AddSub(shaft, 1);
    top.AddSub(lid, 1);
    shaft.AddPart(gear, 2);
    shaft.AddPart(key, 1);
    shaft.AddPart(shelfPin, 2);
    shaft.AddSub(bearings, 2);
    bearings.AddPart(ball, 8);
    lid.AddPart(cap, 1);
    top.subCounts[&shaft] = 1;
  }
};

TEST(AssemblyNestedTreeViewDialog, ListsPartsBeforeSubassembliesFlattenedOrLevelByLevel) {
  DialogFixture<AssemblyNestedTreeViewDialog> f;
  NestedWorld world(f.top);
  f.dialog->AttachModel(&f.top);
  // Flattened: a sub-assembly lists the parts of every level below it, not its sub-assemblies.
  EXPECT_EQ(f.Tree(),
            "3015[] 3235[Housing (1)/2,Shaft(1)/3{Gear (2)/2,Key (1)/1,Ball (0)/0},Lid(1)/1{Cap (1)/0}] 3019[] 3267[]");

  // Every level: each sub-assembly lists its parts, then its sub-assemblies.
  f.top.allLevels = true;
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree(), "3015[] 3235[Housing (1)/2,Shaft(1)/3{Gear (2)/2,Key (1)/1,Bearings(2)/1{Ball (8)/2}},"
                      "Lid(1)/1{Cap (1)/0}] 3019[] 3267[]");
  // A sub-assembly shown nested itself lists its levels too; one not shown as a component is left out.
  f.top.allLevels = false;
  world.shaft.nested = true;
  world.bearings.shownAsComponent = false;
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree(), "3015[] 3235[Housing (1)/2,Shaft(1)/2{Gear (2)/2,Key (1)/1},Lid(1)/1{Cap (1)/0}] 3019[] 3267[]");
}

TEST(AssemblyNestedTreeViewDialog, PartsShelfPartsNeedTheSwitchAndInSubassembliesTheirDisplay) {
  DialogFixture<AssemblyNestedTreeViewDialog> f;
  NestedWorld world(f.top);
  struct Case {
    bool partshelfSwitch, inSubassemblies;
    const char* components;
  };
  const Case cases[] = {
      {false, true, "Housing (1)/2,Shaft(1)/3{Gear (2)/2,Key (1)/1,Ball (0)/0},Lid(1)/1{Cap (1)/0}"},
      {true, false, "Housing (1)/2,Washer (4)/0,Shaft(1)/3{Gear (2)/2,Key (1)/1,Ball (0)/0},Lid(1)/1{Cap (1)/0}"},
      {true, true, "Housing (1)/2,Washer (4)/0,Shaft(1)/4{Gear (2)/2,Key (1)/1,Pin (2)/0,Ball (0)/0},Lid(1)/1{Cap (1)/0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    f.top.partshelfSwitch = c.partshelfSwitch;
    f.top.shelfInSubs = c.inSubassemblies;
    f.dialog->AttachModel(&f.top);
    EXPECT_EQ(f.Tree(), std::string("3015[] 3235[") + c.components + "] 3019[] 3267[]");
  }
}

// Children of a part row by costing mode and value: costed parts with a value get method, material (single
// body, first body not custom-costed) and template; custom-cost parts the template only; a costed part of
// value 0 nothing.
TEST(AssemblyNestedTreeViewDialog, PartChildrenFollowCostingModeAndValue) {
  DialogFixture<AssemblyNestedTreeViewDialog> f;
  Part costed{u"Costed", 0, 5.0}, single{u"Single", 2, 5.0}, custom{u"Custom", 1, 3.0}, free{u"Free", 0, 0.0},
      unpriced{u"Unpriced", 1, -1.0};
  rowtest::FakeConfig configuration, unpricedConfiguration;
  rowtest::FakeBody body{u"Body"};
  configuration.Add(body);
  single.configuration = &configuration;
  unpriced.configuration = &unpricedConfiguration;  // its configuration answers no cost (-1)
  single.singleBody = true;
  for (Part* part : {&costed, &single, &custom, &free, &unpriced}) f.top.AddPart(*part, 1);
  f.top.byNameCount = 1;
  f.top.sameParts = true;  // each row counts one instance, so its value is its cost
  f.dialog->AttachModel(&f.top);
  EXPECT_EQ(f.Tree(), "3015[] 3235[Costed (1)/2,Single (1)/3,Custom (1)/1,Free (1)/0,Unpriced (1)/2] 3019[] 3267[]");
}

TEST(AssemblyNestedTreeViewDialog, WeldingFolderComesWithTheProjectAssemblysBeadsOnlyAndStays) {
  DialogFixture<AssemblyNestedTreeViewDialog> f;
  Assembly sub{u"Frame"};
  Weld weld;
  sub.welds.push_back(&weld);
  f.dialog->AttachModel(&sub);  // the shown sub-assembly has beads, the project's assembly none
  EXPECT_EQ(f.Tree(), "3015[] 3235[] 3019[] 3267[]");
  f.top.welds.push_back(&weld);
  f.dialog->AttachModel(&sub);
  EXPECT_EQ(f.Tree(), "3015[] 3235[] 3018[Fillet/0] 3019[] 3267[]");
  f.top.welds.clear();
  sub.welds.clear();
  f.dialog->AttachModel(&sub);
  EXPECT_EQ(f.Tree(), "3015[] 3235[] 3018[] 3019[] 3267[]");
}

// An edit in a sub-assembly's tree recalculates the project's top-level configuration, not the one shown.
TEST(AssemblyNestedTreeViewDialog, ValueEditRecalculatesTheTopLevelConfigurationAndSelectionClearsTheHost) {
  DialogFixture<AssemblyNestedTreeViewDialog> f;
  Assembly sub{u"Frame"};
  sub.rows.operationSetups.emplace_back(0, u"Jig", 5.0);
  Part bracket{u"Bracket<2>", 1, 1.0};
  sub.AddPart(bracket, 1);
  f.dialog->AttachModel(&sub);
  std::list<TreeViewNode*> setups;
  f.dialog->GetFolder(AssemblyNestedTreeViewDialog::kSetupCostFolder)->GetChildren(setups);
  ASSERT_EQ(setups.size(), 1u);
  f.top.rows.owner = nullptr;
  rowtest::Calls().clear();
  f.dialog->GetTree().ValueEdited(setups.front(), u"9");
  EXPECT_EQ(rowtest::Calls(), (std::vector<std::string>{"setup.SetUserCost(9)", "assembly.Recalculate(1)"}));
  // The project's assembly answers Recalculate through its own rows; the shown one's are left alone.
  rowtest::Calls().clear();
  f.scope.Project().assembly = nullptr;
  f.dialog->GetTree().ValueEdited(setups.front(), u"4");
  EXPECT_EQ(rowtest::Calls(), (std::vector<std::string>{"setup.SetUserCost(4)"}));

  // A host name selects the instance row; a row the user selects clears the host's selection first.
  f.scope.Project().assembly = &f.top;
  f.dialog->SelectByNames({u"bracket"});
  ASSERT_EQ(f.Selected(), (std::vector<std::string>{"Bracket<2> (1)"}));
  rowtest::Calls().clear();
  f.dialog->GetTree().SelectionChanged(f.dialog->GetTree().GetSelectedNodes().front(), false);
  ASSERT_FALSE(rowtest::Calls().empty());
  EXPECT_EQ(rowtest::Calls().front(), "Gearbox.ClearHostSelection");
}

// ---- the view ----

struct ViewFixture {
  rowtest::RowScope scope;
  HWND host = ::CreateWindowExW(0, HostClass(), u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
  HWND tab = ::CreateWindowExW(0, HostClass(), u"tab", WS_CHILD | WS_VISIBLE, 10, 10, 300, 500, host, nullptr, nullptr, nullptr);
  Assembly top{u"Gearbox"};
  Part housing{u"Housing", 0, 10.0};
  std::unique_ptr<AssemblyTreeView> view;

  ViewFixture() {
    top.AddPart(housing, 1);
    scope.Project().assembly = &top;
    view = std::make_unique<AssemblyTreeView>(CWnd::FromHandle(tab));
    ::MoveWindow(view->GetWindow(), 0, 0, 300, 500, TRUE);
    view->AttachAssembly(&top);
  }
  ~ViewFixture() {
    if (view) view->DetachAssembly(&top);
    view.reset();
    ::DestroyWindow(host);
  }
  bool TopShown() const { return view->GetTopDialog()->IsWindowVisible(); }
  bool NestedShown() const { return view->GetNestedDialog()->IsWindowVisible(); }
  int Rows(AssemblyTreeViewInterface* dialog) const {
    int count = 0;
    mvcTreeView& tree = dialog->GetTree();
    for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT)) ++count;
    return count;
  }
};

TEST(AssemblyTreeView, ShowsTheTopOrTheNestedDialogAsTheAssemblyAsksAndFillsTheView) {
  ViewFixture f;
  EXPECT_FALSE(f.TopShown());  // nothing before the first event
  EXPECT_FALSE(f.NestedShown());
  f.top.RebuildRequired(&f.top);
  EXPECT_TRUE(f.TopShown());
  EXPECT_FALSE(f.NestedShown());
  EXPECT_EQ(f.view->GetCurrentDialog(), f.view->GetTopDialog());
  EXPECT_GT(f.Rows(f.view->GetTopDialog()), 0);
  CRect dialog;
  f.view->GetTopDialog()->GetWindowRect(&dialog);
  EXPECT_EQ(dialog.Width(), 300);
  EXPECT_EQ(dialog.Height(), 500);

  f.top.nested = true;
  f.top.CostsRecalculated(&f.top);
  EXPECT_TRUE(f.NestedShown());
  EXPECT_FALSE(f.TopShown());
  EXPECT_EQ(f.view->GetCurrentDialog(), f.view->GetNestedDialog());
  EXPECT_GT(f.Rows(f.view->GetNestedDialog()), 0);
}

// The roll-up by level shows the component again even when its dialog is the one already shown.
TEST(AssemblyTreeView, ShowComponentReattachesTheShownDialog) {
  ViewFixture f;
  f.top.RebuildRequired(&f.top);
  Part added{u"Added", 0, 1.0};
  f.top.AddPart(added, 1);
  f.view->ShowComponent(&f.top);
  EXPECT_TRUE(f.TopShown());
  std::list<TreeViewNode*> parts;
  f.view->GetTopDialog()->GetFolder(AssemblyTreeViewDialog::kPartsFolder)->GetChildren(parts);
  EXPECT_EQ(parts.size(), 2u);
  f.top.nested = true;
  f.view->ShowComponent(&f.top);
  EXPECT_TRUE(f.NestedShown());
  EXPECT_FALSE(f.TopShown());
  f.view->ShowComponent(nullptr);  // nothing to show: nothing changes
  EXPECT_TRUE(f.NestedShown());
}

// A recalculation freezes the shown tree (locked, updates suspended, redraw held) and its end thaws it; a
// cleared costing only suspends; the show-values option reaches both trees.
TEST(AssemblyTreeView, FreezesAroundTheRecalculationAndSetsTheOptionOnBothTrees) {
  ViewFixture f;
  f.top.RebuildRequired(&f.top);
  AssemblyTreeViewDialog& shown = *f.view->GetTopDialog();
  f.top.ReadyChanged(false);
  EXPECT_TRUE(shown.GetTree().IsLocked());
  EXPECT_TRUE(shown.AreUpdatesSuspended());
  EXPECT_TRUE(shown.GetTree().IsRedrawSuspended());
  f.top.ReadyChanged(true);
  EXPECT_FALSE(shown.GetTree().IsLocked());
  EXPECT_FALSE(shown.AreUpdatesSuspended());
  EXPECT_FALSE(shown.GetTree().IsRedrawSuspended());
  f.top.CostsOutdated(&f.top);
  EXPECT_TRUE(shown.GetTree().IsLocked());
  EXPECT_FALSE(shown.GetTree().IsRedrawSuspended());
  f.top.RebuildRequired(&f.top);  // the rebuild unlocks
  EXPECT_FALSE(shown.GetTree().IsLocked());

  f.view->SetTreeOption(false);
  EXPECT_FALSE(f.view->GetTopDialog()->GetTree().GetShowValues());
  EXPECT_FALSE(f.view->GetNestedDialog()->GetTree().GetShowValues());
  f.view->SetTreeOption(true);
  EXPECT_TRUE(f.view->GetNestedDialog()->GetTree().GetShowValues());
  // Detached, the assembly's events reach the view no more.
  f.view->DetachAssembly(&f.top);
  f.top.ReadyChanged(false);
  EXPECT_FALSE(shown.GetTree().IsLocked());
}

TEST(AssemblyTreeView, BusyNoticeAtTheUpperRightCornerForAClickOnEitherDialog) {
  ViewFixture f;
  struct Project : rowtest::FakeProject {
    void ShowNotification(int32_t x, int32_t y, const CString& text, const CString&, int32_t, int32_t, const CString&) override {
      shown.push_back({x, y, text});
    }
    struct Note {
      int32_t x, y;
      CString text;
    };
    std::vector<Note> shown;
  };
  auto project = std::make_shared<Project>();
  project->assembly = &f.top;
  f.scope.bridge.engine = project;
  mrv::tree::TakeServices(&f.scope.bridge);
  f.view->GetNestedDialog()->LockedClick();
  f.view->GetTopDialog()->LockedClick();
  ASSERT_EQ(project->shown.size(), 2u);
  CRect window;
  ::GetWindowRect(f.view->GetWindow(), &window);
  EXPECT_EQ(project->shown[0].x, window.right);
  EXPECT_EQ(project->shown[0].y, window.top);
  EXPECT_EQ(project->shown[1].text, mrv::tree::rows::LoadText(f.scope.Module(), 3007));
}

// Two views: the wheel over one reaches its shown tree once and never the other's; keys for a view or its
// tab go to its tree instead of their target; destroying one leaves the other forwarding.
TEST(AssemblyTreeView, EachViewForwardsItsOwnWheelAndKeysAndOutlivesTheOther) {
  ViewFixture f;
  ViewFixture second;
  ::MoveWindow(second.host, 1000, 0, 400, 600, TRUE);
  f.top.RebuildRequired(&f.top);
  second.top.RebuildRequired(&second.top);
  HWND tree = f.view->GetTopDialog()->GetTree().GetSafeHwnd();
  HWND otherTree = second.view->GetTopDialog()->GetTree().GetSafeHwnd();
  CRect r;
  ::GetWindowRect(f.view->GetWindow(), &r);
  MessageCounter wheels(WM_MOUSEWHEEL);
  ::PostMessageW(f.host, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(r.left + 5, r.top + 5));
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(wheels.At(tree), 1);
  EXPECT_EQ(wheels.At(otherTree), 0);
  wheels.Clear();
  ::PostMessageW(f.host, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(r.right + 1, r.top + 5));
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(wheels.At(tree), 0);

  MessageCounter keys(WM_KEYDOWN);
  struct Key {
    const char* name;
    HWND target;
    bool forwarded;
  };
  const Key cases[] = {{"view", f.view->GetWindow(), true}, {"tab", f.tab, true}, {"host", f.host, false}, {"tree", tree, false}};
  for (const Key& k : cases) {
    SCOPED_TRACE(k.name);
    keys.Clear();
    KeysReceived().clear();
    ::PostMessageW(k.target, WM_KEYDOWN, VK_DOWN, 0);
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(keys.At(tree) > 0, k.forwarded);
    EXPECT_EQ(keys.At(otherTree), 0);
    if (k.target == f.tab || k.target == f.host) {
      EXPECT_EQ(KeysReceived()[k.target], k.forwarded ? 0 : 1);
    }
  }
  f.view->DetachAssembly(&f.top);
  f.view.reset();
  keys.Clear();
  ::PostMessageW(second.tab, WM_KEYDOWN, VK_DOWN, 0);
  mrv::ui::TestInput::Pump();
  EXPECT_GT(keys.At(otherTree), 0);
}

}  // namespace assemblytreeviewtest
