// The sheet-metal tree dialog as the part view shows it in the bracket's costing tab, over the real engine:
// the bracket's six folders, and two of its cut paths selected with the mouse given another cutting
// operation from their menu, priced for the bracket's material and thickness on a template of two
// materials and two thicknesses, costed again once.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "MenuEntries.h"
#include "SampleWorld.h"
#include "SheetMetalItems.h"
#include "WeldmentTreeView.h"
#include "dialogs/SheetMetalTreeViewDialog.h"
#include "mvcCutPathInterface.h"

#include "ui/TestInput.h"
#include "ui/ctl/PopupMenuScript.h"

namespace {

using namespace rows_over_engine_test;
using mrv::ui::TestInput;
using Weldment::SheetMetal::SheetMetalTreeViewDialog;

// The samples' template with a second material and a second thickness, every pair priced for the laser
// and a waterjet, and a plasma cutter priced only for the second material at the second thickness.
bool AddMaterialsAndCutters(const std::string& folder) {
  sqlite3* db = nullptr;
  const bool done =
      sqlite3_open((folder + "/samples.mrvcts").c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db,
                   "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless', -1, 7900);"
                   "INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless');"
                   "INSERT INTO Thickness (id, value) VALUES (2, 3.0);"
                   "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 2, 3.5), (2, 1, 6), (2, 2, 6.5);"
                   "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
                   "(6, 'Waterjet', 1, 0, 0), (7, 'Plasma', 2, 0, 0);"
                   "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
                   "(1, 2, 2, 2.6, 0, 3), (2, 1, 2, 3.1, 0, 3), (2, 2, 2, 3.7, 0, 3), (1, 1, 6, 5, 0, 3), "
                   "(1, 2, 6, 5.5, 0, 3), (2, 1, 6, 6, 0, 3), (2, 2, 6, 6.5, 0, 3), (2, 2, 7, 1.2, 0, 3);",
                   nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

struct BracketInTab {
  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = nullptr;
  WeldmentTreeView* view = nullptr;
  SheetMetalTreeViewDialog* dialog = nullptr;

  BracketInTab() {
    if (!world.templatesWritten || !world.project || !AddMaterialsAndCutters(world.folder)) return;
    part = world.OpenAndCostPart("sheet-metal-bracket.mrvprt", 0, model);
    view = part ? dynamic_cast<WeldmentTreeView*>(part->GetTreeView()) : nullptr;
    if (!view) return;
    // The test add-in's tab has no window: the view is shown where the tab would show it.
    ::ShowWindow(view->GetWindow(), SW_SHOWNOACTIVATE);
    ::MoveWindow(view->GetWindow(), 0, 0, 340, 520, TRUE);
    PartTreeDialog* holder = view->GetDialog(PartTreeDialogKind::SheetMetal);
    dialog = holder ? dynamic_cast<SheetMetalTreeViewDialog*>(&holder->Window()) : nullptr;
  }
  ~BracketInTab() {
    TestInput::Reset();
    mrv::ui::PopupMenuScript::Reset();
    if (world.app) world.app->CloseAll();
  }
  mvcTreeView& Tree() { return dialog->GetTree(); }
  // "kind:rows" of every top-level folder, in order.
  std::string Outline() {
    std::string out;
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item)) {
      TreeViewNode* node = Tree().GetItemNode(item);
      out += (out.empty() ? "" : " ") + std::to_string(node->GetNodeKind()) + ":" +
             std::to_string(node->GetChildCount());
    }
    return out;
  }
  TreeViewNode* Root(int kind) {
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item))
      if (Tree().GetItemNode(item)->GetNodeKind() == kind) return Tree().GetItemNode(item);
    return nullptr;
  }
  CPoint LabelPoint(TreeViewNode* node) {
    CRect text;
    Tree().GetItemRect(Tree().GetNodeItem(node), &text, TRUE);
    return CPoint(text.left + 3, text.CenterPoint().y);
  }
};

TEST(SheetMetalTreeViewDialogOverEngine, BracketShowsItsTreeAndACutterChosenForTwoCutPathsRecostsOnce) {
  BracketInTab f;
  ASSERT_TRUE(f.part);
  ASSERT_TRUE(f.view) << "the product's view in the costing tab";
  ASSERT_TRUE(f.dialog) << "the product's sheet-metal dialog";
  EXPECT_EQ(f.view->GetState(), WeldmentTreeView::SheetMetalPart);
  EXPECT_TRUE(f.dialog->IsWindowVisible());
  EXPECT_FALSE(f.dialog->IsBackButtonShown()) << "a single-body part has no way back";
  // Setup costs, cut paths, bends, library features, custom operations, no cost assigned.
  EXPECT_EQ(f.Outline(), "19:2 16:3 14:1 17:1 15:0 18:0");

  TreeViewNode* cuts = f.Root(16);
  ASSERT_TRUE(cuts);
  f.Tree().ExpandNode(cuts, true);
  std::list<TreeViewNode*> rows;
  cuts->GetChildren(rows);
  ASSERT_EQ(rows.size(), 3u);
  TreeViewNode* first = rows.front();
  TreeViewNode* second = *std::next(rows.begin());
  TestInput::Click(f.Tree().m_hWnd, f.LabelPoint(first));
  TestInput::KeyDown(VK_CONTROL);
  TestInput::Click(f.Tree().m_hWnd, f.LabelPoint(second));
  TestInput::KeyUp(VK_CONTROL);
  TestInput::Pump();
  ASSERT_EQ(f.Tree().GetSelectedNodes().size(), 2u);

  struct Counter {
    int starts = 0;
    void Started() { ++starts; }
  } counter;
  f.part->RecalculationStarted += std::make_pair(&counter, &Counter::Started);
  std::vector<std::string> entries;
  menutest::ReadMenuPicking(entries, "Waterjet");
  TestInput::Click(f.Tree().m_hWnd, f.LabelPoint(second), TestInput::Right);
  TestInput::Pump();
  f.part->RecalculationStarted -= std::make_pair(&counter, &Counter::Started);
  EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u);
  // The bracket's galvanised steel at 2 mm: the laser it uses and the waterjet, never the plasma cutter.
  const std::string enter = mrv::tree::rows::LoadText(f.world.Module(), 3010).ToUtf8();
  const std::string zero = mrv::tree::rows::LoadText(f.world.Module(), 3038).ToUtf8();
  EXPECT_EQ(testing::PrintToString(entries),
            testing::PrintToString(std::vector<std::string>{"Laser [2.00 USD]*", "Waterjet [5.00 USD]", "-", enter, zero}));
  EXPECT_EQ(counter.starts, 1);

  SheetMetalBodyInterface* body = f.dialog->GetBody();
  ASSERT_TRUE(body);
  std::vector<std::string> operations;
  for (mvcCutPathInterface* cut : body->GetCutPaths()) operations.push_back(cut->GetOperationName().ToUtf8());
  EXPECT_EQ(testing::PrintToString(operations),
            testing::PrintToString(std::vector<std::string>{"Waterjet", "Waterjet", "Laser"}));
  // The view attached its dialog again after the recalculation: the rows show the new costs.
  EXPECT_EQ(f.Outline(), "19:2 16:3 14:1 17:1 15:0 18:0");
  double engineSum = 0.0;
  for (mvcCutPathInterface* cut : body->GetCutPaths()) engineSum += cut->GetCost();
  EXPECT_NEAR(f.Root(16)->GetValue(), engineSum, 1e-9);
}

}  // namespace
