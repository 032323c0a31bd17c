// The assembly view as the engine makes it in the gearbox's costing tab: its components sorted by name, the
// drive units opened nested once the assembly rolls up by level, a part's value typed and kept through the
// recalculation it starts, and both trees pictured.
#include <gtest/gtest.h>

#include "AssemblyTreeView.h"
#include "PictureBridge.h"
#include "RowPictureSupport.h"
#include "SampleWorld.h"
#include "TreeViewDataType.h"
#include "dialogs/AssemblyNestedTreeViewDialog.h"
#include "dialogs/AssemblyTreeViewDialog.h"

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
