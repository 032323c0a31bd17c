// The sheet-metal rows driven as a user drives them through the tree: a right click that picks a bend's
// operation, a cut path dragged onto "no cost assigned" and back, and the cut-path switch whose question
// is answered by clicking the box's button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "EstimateTreeServices.h"
#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowFakes.h"

#include "base/Registry.h"
#include "ui/TestInput.h"

using namespace rowtest;
using namespace Weldment;
using mrv::ui::TestInput;

namespace sheetmetalinputtest {

// Sends mouse input to a tree window and checks what reaches the fake engine. SheetMetalTree
// builds the folders and rows, redirects the registry and logs drops; its RightClick and Drag aim
// at the rows' label points and pump messages before returning. Popup menus and question boxes are
// scripted before the click that opens them, since both run inside that click. The tests read the
// outcome from the shared call log, where the order of the calls is part of the expectation.
const std::vector<unsigned> kInputIds = {3010, 3021, 3022, 3038, 3126, 3127, 3227};

class RootedProject : public FakeProject {
 public:
  CString GetRegistryRoot() override { return u"Software\\Test\\Costing\\"; }
};

// A sheet-metal tree of three folders (bends, cut paths, no cost assigned) with a bend, a cut path in its
// folder and one without cost, over a per-user registry of the test's own.
struct SheetMetalTree {
  explicit SheetMetalTree(RowScope& scope) : module(scope.Module()) {
    registry = (std::filesystem::temp_directory_path() / ("mrv-sminput-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(registry);
    if (const char* old = std::getenv("MRV_REGISTRY_DIR")) saved = old;
    setenv("MRV_REGISTRY_DIR", registry.c_str(), 1);
    mrv::RegistryDropCachesForTesting();
    scope.bridge.engine = project;
    mrv::tree::TakeServices(&scope.bridge);

    // The bend's menu in the test below lists only the two operations whose third value is 4;
    // Laser, with 1, is left out.
    body.costing->operations = {{31, u"Air bend", 4, 3.0}, {32, u"Coin bend", 4, 4.5}, {51, u"Laser", 1, 4.0}};
    bends = new SheetMetal::BendsFolder(u"Bends", module);
    cuts = new SheetMetal::CutPathesFolder(u"Cut Paths", module, &body);
    noCost = new SheetMetal::NoCostAssignedFolder(u"No Cost Assigned", module);
    for (TreeViewNode* folder : {static_cast<TreeViewNode*>(bends), static_cast<TreeViewNode*>(cuts),
                                 static_cast<TreeViewNode*>(noCost)})
      frame.tree->InsertRootNode(folder);
    bendRow = new SheetMetal::FeatureItem(frame.tree, bends, &bend, module);
    cutRow = new SheetMetal::CutPathItem(frame.tree, cuts, &outline, module);
    unpricedRow = new SheetMetal::CutPathItem(frame.tree, noCost, &unpriced, module);
    // Expanded only once the rows exist, because the tests aim at the rows' labels and a collapsed
    // folder would hide them.
    for (TreeViewNode* folder : {static_cast<TreeViewNode*>(bends), static_cast<TreeViewNode*>(cuts),
                                 static_cast<TreeViewNode*>(noCost)})
      frame.tree->ExpandNode(folder, true);
    frame.tree->NodeDropped += std::make_pair(this, &SheetMetalTree::OnDrop);
  }
  ~SheetMetalTree() {
    // The handler holds a raw pointer to this struct, so it is removed before the members go.
    frame.tree->NodeDropped -= std::make_pair(this, &SheetMetalTree::OnDrop);
    if (saved) setenv("MRV_REGISTRY_DIR", saved->c_str(), 1);
    else unsetenv("MRV_REGISTRY_DIR");
    mrv::RegistryDropCachesForTesting();
    std::error_code error;
    std::filesystem::remove_all(registry, error);
  }
  // Logs the kind of the target node: the tests see 18 for the no-cost folder and 16 for the cut
  // paths.
  void OnDrop(TreeViewNode*, TreeViewNode* onto) { Log("tree.NodeDropped(" + std::to_string(onto->GetNodeKind()) + ")"); }
  void RightClick(TreeViewNode* node) {
    TestInput::Click(frame.tree->m_hWnd, frame.LabelPoint(node), TestInput::Right);
    TestInput::Pump();
  }
  void Drag(TreeViewNode* from, TreeViewNode* to) {
    TestInput::Reset();
    const POINT start = TestInput::ScreenPoint(frame.tree->m_hWnd, frame.LabelPoint(from));
    const POINT end = TestInput::ScreenPoint(frame.tree->m_hWnd, frame.LabelPoint(to));
    TestInput::ButtonDownAt(start);
    // The first move goes 12 pixels sideways and halfway towards the target, enough to pass the
    // usual drag threshold; from y 20 to y 60 it lands on y 40.
    TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
    // The pointer rests over the target a moment, as a hand does, before the button is let go.
    for (int step = 0; step < 3; ++step) TestInput::MouseMoveAt(POINT{end.x + step, end.y});
    TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
    TestInput::Pump();
  }

  HMODULE module;
  std::string registry;
  std::optional<std::string> saved;
  std::shared_ptr<RootedProject> project = std::make_shared<RootedProject>();
  // Declared before the bend and the cut paths, which take its address, and before the frame;
  // members are destroyed in reverse, so the window goes before the fakes its rows point to.
  FakeSheetMetalBody body;
  FakeFeature bend{1, u"Bend1", &body};
  FakeCutPath outline{&body};
  FakeCutPath unpriced{&body};
  treetest::TreeFrame frame{320, 160};
  // The folders and rows are created with new and handed to the tree; these pointers only let the
  // tests aim at them and are not deleted here.
  SheetMetal::BendsFolder* bends = nullptr;
  SheetMetal::CutPathesFolder* cuts = nullptr;
  SheetMetal::NoCostAssignedFolder* noCost = nullptr;
  SheetMetal::FeatureItem* bendRow = nullptr;
  SheetMetal::CutPathItem* cutRow = nullptr;
  SheetMetal::CutPathItem* unpricedRow = nullptr;
};

HWND ButtonWithText(HWND parent, const CString& text) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char16_t buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    if (CString(buffer) == text) return child;
  }
  return nullptr;
}

}  // namespace sheetmetalinputtest

using namespace sheetmetalinputtest;

TEST(SheetMetalFeatureItem, ARightClickPicksTheBendsOperation) {
  TestInput::Reset();
  RowScope scope;
  SheetMetalTree t(scope);
  t.bend.operationId = 31;
  std::string seen;
  mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    seen = DescribeMenu(menu, t.module, kInputIds);
    // Position 1 is the second entry, Coin bend, so the pick is logged as SetOperationId(32).
    return ::GetMenuItemID(menu, 1);
  });
  t.RightClick(t.bendRow);
  EXPECT_EQ(seen, "Air bend [$3.00]* Coin bend [$4.50] - 3010 3038");
  EXPECT_EQ(Joined(), "feature.SetUserCost(-1) feature.SetOperationId(32) feature.SetUserSelectedOperation(1) "
                      "feature.SetCustomCostRule(0) feature.RequestRecalculate");
  TestInput::Reset();
}

TEST(SheetMetalCutPathItem, DraggedOntoNoCostAssignedAndBack) {
  TestInput::Reset();
  RowScope scope;
  SheetMetalTree t(scope);
  t.Drag(t.cutRow, t.noCost);
  // The row changes the cost before the tree raises its drop event.
  EXPECT_EQ(Joined(), "cut.SetUserCost(0) tree.NodeDropped(18)");
  Calls().clear();
  // Gives the path the cost 0 that a drop on this folder writes, so the drag back has something to
  // clear with -1.
  t.unpriced.userCost = 0.0;
  t.Drag(t.unpricedRow, t.cuts);
  EXPECT_EQ(Joined(), "cut.SetUserCost(-1) tree.NodeDropped(16)");
  // Onto the bends folder a cut path is refused.
  Calls().clear();
  t.Drag(t.cutRow, t.bends);
  EXPECT_EQ(Joined(), "");
  TestInput::Reset();
}

TEST(CutPathesFolder, ARightClickSwitchesAfterTheUserClicksYes) {
  TestInput::Reset();
  RowScope scope;
  SheetMetalTree t(scope);
  const CString yes = mrv::tree::rows::LoadText(scope.bridge.bridgeResources, 3063);
  std::string seen;
  // Both scripts are queued before the click: this one picks 3227 from the menu, the next answers
  // the box that the command opens.
  ReadMenu(seen, t.module, kInputIds, 3227);
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    HWND button = ButtonWithText(ctx.Window(), yes);
    ASSERT_NE(button, nullptr);
    TestInput::Click(button);
  });
  t.RightClick(t.cuts);
  EXPECT_EQ(seen, "3227 - 3126");
  EXPECT_EQ(Joined(), "body.SetAnalysisOption(1) body.RefreshFromModel(1)");
  EXPECT_TRUE(SheetMetal::CutPathesFolder::WarningAnswered());
  TestInput::Reset();
}
