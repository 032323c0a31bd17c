// The assembly view as the engine makes it in the gearbox's costing tab: its components sorted by name, the
// drive units opened nested once the assembly rolls up by level, a part's value typed and kept through the
// recalculation it starts (also after a second click on its row), every selected row dropped, no editor on a
// no-cost row, and both trees pictured.
#include <gtest/gtest.h>

#include "AssemblyTreeView.h"
#include "CustomPartItems.h"
#include "PictureBridge.h"
#include "RowPictureSupport.h"
#include "SampleWorld.h"
#include "TreeViewDataType.h"
#include "dialogs/AssemblyNestedTreeViewDialog.h"
#include "dialogs/AssemblyTreeViewDialog.h"
#include "mvcTreeViewEdit.h"

#include "ui/TestInput.h"
#include "ui/draw/CFont.h"

namespace {

using namespace rows_over_engine_test;

struct GearboxInTab {
  SampleWorld world;
  AssemblyInterface* assembly = nullptr;
  AssemblyTreeView* view = nullptr;

  explicit GearboxInTab(bool driveUnits) {
    if (!world.templatesWritten || !world.project) return;
    assembly = world.OpenAndCostGearbox(driveUnits);
    view = assembly ? dynamic_cast<AssemblyTreeView*>(assembly->GetTreeView()) : nullptr;
    // The test add-in's tab has no window: the view is shown where the tab would show it.
    if (view) ::ShowWindow(view->GetWindow(), SW_SHOWNOACTIVATE);
  }
  ~GearboxInTab() {
    if (world.app) world.app->CloseAll();
  }
};

std::vector<std::string> RowNames(TreeViewNode* folder) {
  std::vector<std::string> names;
  std::list<TreeViewNode*> rows;
  if (folder) folder->GetChildren(rows);
  for (TreeViewNode* row : rows) {
    CString text;
    row->GetName(text);
    names.push_back(text.ToUtf8());
  }
  return names;
}

bool Shown(CWnd* dialog) { return (dialog->GetStyle() & WS_VISIBLE) != 0; }

TEST(AssemblyTreeViewOverEngine, GearboxComponentsSortedDriveUnitsNestedAndATypedPartValue) {
  GearboxInTab f(true);
  ASSERT_TRUE(f.assembly);
  ASSERT_TRUE(f.view) << "the product's view in the costing tab";
  f.world.TakeTreeServices();
  f.assembly->RefreshAll();
  AssemblyTreeViewDialog* top = f.view->GetTopDialog();
  ASSERT_TRUE(Shown(top));
  EXPECT_EQ(f.view->GetCurrentDialog(), top);
  // Every level's parts, by name: the units' Bracket and Shaft with the top level's Block and Bracket.
  EXPECT_EQ(RowNames(top->GetFolder(AssemblyTreeViewDialog::kPartsFolder)),
            (std::vector<std::string>{"Block [Default] (1)", "Bracket [Default] (3)", "Shaft [Default] (2)"}));

  // Rolled up by level, the assembly is shown nested: parts first, then the drive unit with its parts.
  f.assembly->SetRollUpByLevel(true);
  f.assembly->RefreshAll();
  AssemblyNestedTreeViewDialog* nested = f.view->GetNestedDialog();
  ASSERT_TRUE(Shown(nested));
  EXPECT_FALSE(Shown(top));
  TreeViewNode* components = nested->GetFolder(AssemblyNestedTreeViewDialog::kComponentsFolder);
  const std::vector<std::string> levels = RowNames(components);
  ASSERT_EQ(levels.size(), 3u) << testing::PrintToString(levels);
  EXPECT_EQ(levels[0].rfind("Block [Default]", 0), 0u);
  EXPECT_EQ(levels[1].rfind("Bracket [Default]", 0), 0u);
  EXPECT_EQ(levels[2].rfind("Unit [Default]", 0), 0u) << levels[2];
  std::list<TreeViewNode*> rows;
  components->GetChildren(rows);
  EXPECT_EQ(rows.back()->GetNodeKind(), Weldment::kNestedAssemblyItem);
  EXPECT_EQ(rows.back()->GetChildCount(), 2) << "the unit's Bracket and Shaft";

  // Back at the top: a value typed for the Block row becomes its cost and survives the rebuild it starts.
  f.assembly->SetRollUpByLevel(false);
  f.assembly->RefreshAll();
  ASSERT_TRUE(Shown(top));
  std::list<TreeViewNode*> parts;
  top->GetFolder(AssemblyTreeViewDialog::kPartsFolder)->GetChildren(parts);
  ASSERT_FALSE(parts.empty());
  top->GetTree().ValueEdited(parts.front(), u"12");
  parts.clear();
  top->GetFolder(AssemblyTreeViewDialog::kPartsFolder)->GetChildren(parts);
  ASSERT_FALSE(parts.empty());
  EXPECT_TRUE(parts.front()->IsValueOverridden());
  EXPECT_NEAR(parts.front()->GetValue(), 12.0, 1e-9);
}

class AssemblyViewPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The gearbox's top tree shown in the tab with its parts folder open.
struct GearboxTree {
  GearboxInTab tab{false};
  AssemblyTreeViewDialog* top = nullptr;
  TreeViewNode* parts = nullptr;
  TreeViewNode* noCost = nullptr;

  GearboxTree() {
    mrv::ui::TestInput::Reset();
    if (!tab.view) return;
    tab.world.TakeTreeServices();
    ::MoveWindow(tab.view->GetWindow(), 0, 0, 340, 480, TRUE);
    tab.assembly->RefreshAll();
    top = tab.view->GetTopDialog();
    parts = top->GetFolder(AssemblyTreeViewDialog::kPartsFolder);
    noCost = top->GetFolder(AssemblyTreeViewDialog::kNoCostFolder);
    if (parts) top->GetTree().ExpandNode(parts, true);
  }
  std::vector<TreeViewNode*> Rows() const {
    std::list<TreeViewNode*> rows;
    if (parts) parts->GetChildren(rows);
    return {rows.begin(), rows.end()};
  }
  CPoint LabelPoint(TreeViewNode* node) {
    CRect r;
    top->GetTree().GetItemRect(top->GetTree().GetNodeItem(node), &r, TRUE);
    return CPoint(r.left + 4, r.CenterPoint().y);
  }
  PartInterface* Part(const std::string& prefix) {
    for (ModelInterface* component : tab.assembly->GetCurrentConfiguration()->GetDistinctParts())
      if (NameOf(component).rfind(prefix, 0) == 0) return dynamic_cast<PartInterface*>(component);
    return nullptr;
  }
};

// A second plain click on the row with the caret puts it in the selection list, and the value commit
// then comes as a multi-row edit: the typed cost was dropped.
TEST(AssemblyTreeViewOverEngine, ACostTypedAfterASecondClickOnTheRowIsStored) {
  GearboxTree f;
  ASSERT_TRUE(f.parts);
  mvcTreeView& tree = f.top->GetTree();
  TreeViewNode* block = f.Rows().front();
  for (int click = 0; click < 2; ++click) {
    mrv::ui::TestInput::Click(tree.m_hWnd, f.LabelPoint(block));
    mrv::ui::TestInput::Reset();  // two single clicks, not a double-click
  }
  ASSERT_EQ(tree.GetSelectedNodes().size(), 1u) << "the second click listed the row";
  CRect client;
  tree.GetClientRect(&client);
  CPoint at(client.right - 12, f.LabelPoint(block).y);
  ::ClientToScreen(tree.m_hWnd, &at);
  tree.BeginValueEditAt(&at);
  mvcTreeViewEdit* editor = tree.GetValueEditor();
  ASSERT_TRUE(editor && editor->IsWindowVisible());
  editor->SetWindowText(u"");
  mrv::ui::TestInput::Click(editor->m_hWnd);
  mrv::ui::TestInput::TypeText(u"12");
  mrv::ui::TestInput::Key(VK_RETURN);
  ServeMessages();
  PartInterface* part = f.Part("Block");
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->HasConfigurationCostValue());
  EXPECT_DOUBLE_EQ(part->GetConfigurationCostValue(), 12.0);
}

// Two selected part rows dragged onto "No Cost Assigned": both are dropped. The rows' own recalculation
// rebuilt the tree under the drop loop, which then walked freed items and dropped only the first.
TEST(AssemblyTreeViewOverEngine, EverySelectedPartDraggedOntoNoCostIsDropped) {
  GearboxTree f;
  ASSERT_TRUE(f.parts && f.noCost);
  mvcTreeView& tree = f.top->GetTree();
  const std::vector<TreeViewNode*> rows = f.Rows();
  ASSERT_GE(rows.size(), 2u);
  CString firstName, secondName;
  rows[0]->GetName(firstName);
  rows[1]->GetName(secondName);
  mrv::ui::TestInput::Click(tree.m_hWnd, f.LabelPoint(rows[0]));
  mrv::ui::TestInput::KeyDown(VK_CONTROL);
  mrv::ui::TestInput::Click(tree.m_hWnd, f.LabelPoint(rows[1]));
  mrv::ui::TestInput::KeyUp(VK_CONTROL);
  const POINT start = mrv::ui::TestInput::ScreenPoint(tree.m_hWnd, f.LabelPoint(rows[0]));
  const POINT end = mrv::ui::TestInput::ScreenPoint(tree.m_hWnd, f.LabelPoint(f.noCost));
  mrv::ui::TestInput::ButtonDownAt(start);
  mrv::ui::TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
  for (int step = 0; step < 3; ++step) mrv::ui::TestInput::MouseMoveAt(POINT{end.x + step, end.y});
  mrv::ui::TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
  ServeMessages();
  for (const CString& name : {firstName, secondName}) {
    PartInterface* part = f.Part(name.Left(name.Find(u' ')).ToUtf8());
    ASSERT_TRUE(part) << name.ToUtf8();
    EXPECT_TRUE(part->HasConfigurationCostValue()) << name.ToUtf8();
    EXPECT_DOUBLE_EQ(part->GetConfigurationCostValue(), 0.0) << name.ToUtf8();
  }
}

// A part without a cost stores nothing typed: its row opens no value editor, which once took a cost and
// dropped it.
TEST(AssemblyTreeViewOverEngine, ANoCostPartRowOpensNoEditor) {
  GearboxTree f;
  ASSERT_TRUE(f.noCost);
  PartInterface* block = f.Part("Block");
  ASSERT_TRUE(block);
  auto* row = new Weldment::NoCostPartItem(f.noCost, block, f.tab.world.Module());
  row->SetName(mrv::tree::rows::ModelName(block));
  f.top->GetTree().InsertNode(row, f.noCost);
  EXPECT_FALSE(row->IsValueEditable());
}

void Picture(AssemblyTreeView& view, AssemblyTreeViewInterface& dialog, int dpi, const std::string& name) {
  HWND window = view.GetWindow();
  ::ShowWindow(window, SW_SHOWNOACTIVATE);  // a view without a tab window stays hidden
  ::MoveWindow(window, 0, 0, MulDiv(320, dpi, 96), MulDiv(440, dpi, 96), TRUE);
  mvcTreeView& tree = dialog.GetTree();
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&rowpictures::NamedIcon);
  for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT))
    tree.ExpandNode(tree.GetItemNode(item), true);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  rowpictures::CheckPicture(window, name + "_" + std::to_string(dpi), "reference");
}

TEST_P(AssemblyViewPictures, GearboxTopAndNestedTrees) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  GearboxInTab f(true);
  ASSERT_TRUE(f.view);
  rowpictures::PictureBridge bridge(f.world.bridge);
  mrv::tree::TakeServices(&bridge);
  {
    AssemblyTreeView view(nullptr);
    view.OnShowAndAttach(f.assembly);
    Picture(view, *view.GetTopDialog(), dpi, "assembly_view_gearbox_top");
    f.assembly->SetRollUpByLevel(true);
    view.OnShowAndAttach(f.assembly);
    Picture(view, *view.GetNestedDialog(), dpi, "assembly_view_gearbox_nested");
    f.assembly->SetRollUpByLevel(false);
  }
  f.world.TakeTreeServices();
}

INSTANTIATE_TEST_SUITE_P(Dpi, AssemblyViewPictures, ::testing::Values(96, 144));

}  // namespace
