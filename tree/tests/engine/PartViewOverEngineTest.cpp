// The part view as the engine makes it in a part's costing tab: welded-frame's body list over the real
// engine, a double-click on a body moving to its own tree and the way back, and the list pictured.
#include <gtest/gtest.h>

#include "PictureBridge.h"
#include "RowPictureSupport.h"
#include "SampleWorld.h"
#include "dialogs/WeldmentMultiBodyDialog.h"
#include "WeldmentTreeView.h"

#include "ui/draw/CFont.h"

namespace {

using namespace rows_over_engine_test;
using View = WeldmentTreeView;

struct FrameInTab {
  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = nullptr;
  View* view = nullptr;

  FrameInTab() {
    if (!world.templatesWritten || !world.project) return;
    part = world.OpenAndCostPart("welded-frame.mrvprt", 0, model);
    view = part ? dynamic_cast<View*>(part->GetTreeView()) : nullptr;
    // The test add-in's tab has no window: the view is shown where the tab would show it.
    if (view) ::ShowWindow(view->GetWindow(), SW_SHOWNOACTIVATE);
  }
  ~FrameInTab() {
    if (world.app) world.app->CloseAll();
  }
  mvcTreeView& List() { return view->GetDialog(PartTreeDialogKind::MultiBody)->Controller().GetTree(); }
  // The folder captions in order, each with its rows.
  std::vector<std::string> Folders() {
    std::vector<std::string> out;
    mvcTreeView& tree = List();
    for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT)) {
      CString name;
      tree.GetItemNode(item)->GetName(name);
      out.push_back(name.ToUtf8() + " " + std::to_string(tree.GetItemNode(item)->GetChildCount()));
    }
    return out;
  }
};

TEST(WeldmentTreeViewOverEngine, WeldedFramesTabShowsTheBodyListAndADoubleClickOpensTheBody) {
  FrameInTab f;
  ASSERT_TRUE(f.part);
  ASSERT_TRUE(f.view) << "the product's view in the costing tab";
  // Each dialog's own flag tells which one the view shows.
  const auto shown = [](PartTreeDialog* dialog) { return (dialog->Window().GetStyle() & WS_VISIBLE) != 0; };
  EXPECT_EQ(f.view->GetState(), View::BodyList);
  PartTreeDialog* list = f.view->GetDialog(PartTreeDialogKind::MultiBody);
  ASSERT_TRUE(list);
  EXPECT_TRUE(shown(list));
  const std::vector<std::string> folders = f.Folders();
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(f.world.Module(), id).ToUtf8(); };
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), text(3015) + " " + std::to_string(f.List().GetItemNode(f.List().GetNextItem(nullptr, TVGN_ROOT))->GetChildCount()));
  auto* members = dynamic_cast<WeldmentMultiBodyDialog*>(&list->Window())->GetFolder(WeldmentMultiBodyDialog::kStructuralFolder);
  ASSERT_TRUE(members) << testing::PrintToString(folders);
  EXPECT_EQ(members->GetChildCount(), 2) << "the frame's two members";

  // A double-click on a member's label, in the tab's own window: the member becomes the active body.
  mvcTreeView& tree = f.List();
  tree.ExpandNode(members, true);
  std::list<TreeViewNode*> rows;
  members->GetChildren(rows);
  CRect label;
  tree.GetItemRect(tree.GetNodeItem(rows.front()), &label, TRUE);
  mrv::ui::TestInput::DoubleClick(tree.GetSafeHwnd(), CPoint(label.left + 4, label.CenterPoint().y));
  ASSERT_TRUE(f.part->GetActiveBody());
  EXPECT_EQ(f.view->GetState(), View::MachiningBody);
  EXPECT_FALSE(shown(list));

  // Back: no active body, the body list rebuilt and shown.
  f.view->OnBack();
  EXPECT_EQ(f.part->GetActiveBody(), nullptr);
  EXPECT_EQ(f.view->GetState(), View::BodyList);
  EXPECT_TRUE(shown(list));
  EXPECT_EQ(f.view->GetCurrentDialog(), &list->Dialog());
}

// The plastic cover costed on the machining template, which has no ABS: the part has no figure, and the
// costing tab's folders say so where they would sum a stand-in's figures (a folder of no sum keeps none).
// Once the user picks the steel, they sum its figures again.
TEST(MachiningTreeOverEngine, TheFoldersOfAPartWithoutAFigureReadNotCosted) {
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten && world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("plastic-cover.mrvprt", 1, model);
  ASSERT_TRUE(part);
  auto* view = dynamic_cast<View*>(part->GetTreeView());
  ASSERT_TRUE(view);
  BodyInterface* cover = part->GetConfiguration(-1)->GetBodies().front();
  ASSERT_TRUE(IsNotCosted(*cover));
  const auto texts = [&] {
    std::vector<std::string> out;
    mvcTreeView& tree = view->GetDialog(PartTreeDialogKind::Machining)->Controller().GetTree();
    for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT)) {
      CString value;
      tree.GetItemNode(item)->GetValueText(value);
      if (!value.IsEmpty()) out.push_back(value.ToUtf8());
    }
    return out;
  };
  const std::string notCosted = "[" + mrv::tree::rows::LoadText(world.Module(), 9505).ToUtf8() + "]";
  const std::vector<std::string> before = texts();
  ASSERT_FALSE(before.empty());
  for (const std::string& text : before) EXPECT_EQ(text, notCosted);

  cover->SetMaterialPickedByUser(true);
  cover->Recalculate(false);
  ASSERT_FALSE(IsNotCosted(*cover));
  for (const std::string& text : texts()) EXPECT_NE(text, notCosted);
  if (world.app) world.app->CloseAll();
}

class PartViewPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

TEST_P(PartViewPictures, WeldedFrameBodyList) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  FrameInTab f;
  ASSERT_TRUE(f.view);
  rowpictures::PictureBridge bridge(f.world.bridge);
  mrv::tree::TakeServices(&bridge);
  {
    View view(nullptr);
    view.AttachPart(f.part);
    HWND window = view.GetWindow();
    ::ShowWindow(window, SW_SHOWNOACTIVATE);  // a view without a tab window stays hidden
    ::MoveWindow(window, 0, 0, MulDiv(320, dpi, 96), MulDiv(300, dpi, 96), TRUE);
    mvcTreeView& tree = view.GetDialog(PartTreeDialogKind::MultiBody)->Controller().GetTree();
    tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    tree.SetImageProvider(&rowpictures::NamedIcon);
    for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT))
      tree.ExpandNode(tree.GetItemNode(item), true);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rowpictures::CheckPicture(window, "part_view_welded_frame_" + std::to_string(dpi));
    view.DetachPart(f.part);
  }
  f.world.TakeTreeServices();
}

INSTANTIATE_TEST_SUITE_P(Dpi, PartViewPictures, ::testing::Values(96, 144));

}  // namespace
