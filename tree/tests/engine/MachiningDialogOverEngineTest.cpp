// The machining tree dialog over the real engine: the machined block opened and costed in the host
// stand-in, its dialog built from the body (folders, rows, caption, buttons), pictured in cost and time
// display at 96 and 144 DPI, and a drilling cost typed into the tree by simulated input recosting the part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConfigInterface.h"
#include "HoleFeatureItems.h"
#include "HoleOperationItems.h"
#include "MachiningTreeViewDialog.h"
#include "MenuKeys.h"
#include "RowPictureSupport.h"
#include "SampleWorld.h"
#include "mvcTreeViewEdit.h"
#include "mvmPatternedHoleInterface.h"

#include "ui/TestInput.h"

namespace rows_over_engine_test {

Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part);

namespace machiningdialogengine {

using mrv::ui::TestInput;
using rowpictures::CheckPicture;
using Weldment::Machining::MachiningTreeViewDialog;

// The engine's bridge for everything but the named images, which come from the data folder's files: the
// bridge finds that folder beside the add-in's library, which this program does not load.
class ImagesBridge : public treetest::TestBridge {
 public:
  explicit ImagesBridge(CostingAppBridgeInterface* real) : m_real(real) {
    treeResources = real->GetTreeViewResourceModule();
    drawItem = nullptr;
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const std::string folder = std::string(root ? root : ".") + "/resources/data/resources/images/";
    const std::pair<const char16_t*, const char*> files[] = {
        {u"timenormal", "TimeButton.png"},  {u"costnormal", "CostButton.png"},     {u"BackButtonUp", "BackButton.png"},
        {u"adopnormal", "AddOperation.png"}, {u"legendbg", "TreeLegend.png"}, {u"TreeViewHeader", "TreeHeader.png"}};
    for (const auto& [name, file] : files) {
      std::shared_ptr<Gdiplus::Bitmap> image(
          Gdiplus::Bitmap::FromFile(CString::FromUtf8(folder + file).GetString()));
      resources->images[name] = std::make_shared<treetest::TestImage>(name, image);
    }
  }
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return m_real->GetEngine(); }
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override { return m_real->GetUnitSystem(); }
  std::shared_ptr<mvcDrawItemInterface> GetDrawItem() override { return m_real->GetDrawItem(); }
  HMODULE GetBridgeResourceModule() override { return m_real->GetBridgeResourceModule(); }

 private:
  CostingAppBridgeInterface* m_real;
};

// The block opened and costed on block stock, and its tree dialog made as the part view makes it: a child
// of the costing tab's window, from the tree's language module, attached to the block's body.
struct BlockDialog {
  explicit BlockDialog(int width = 340, int height = 520) : dialog(&frame, nullptr, world.Module()) {
    if (!world.templatesWritten) return;
    part = world.OpenAndCostPart("machined-block.mrvprt", 1, model);
    body = part ? MachinedBlockBody(*part) : nullptr;
    if (!body) return;
    images = std::make_unique<ImagesBridge>(world.bridge);
    mrv::tree::TakeServices(images.get());
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.lpszClassName = u"MachiningDialogEngineFrame";
      return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    frame.CreateEx(0, u"MachiningDialogEngineFrame", u"Costing", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height),
                   nullptr, 0);
    mrv::tree::rows::ResourceModuleScope resources(world.Module());
    if (!dialog.Create(MachiningTreeViewDialog::IDD, &frame)) return;
    dialog.MoveWindow(0, 0, width, height);
    dialog.ShowWindow(SW_SHOW);
    PreparePictureTree(dialog.GetTree(), false);
    dialog.AttachBody(body);
    created = true;
  }
  ~BlockDialog() {
    dialog.DestroyWindow();
    frame.DestroyWindow();
    world.app->CloseAll();
    world.TakeTreeServices();
  }

  mvcTreeView& Tree() { return dialog.GetTree(); }
  std::vector<TreeViewNode*> Roots() {
    std::vector<TreeViewNode*> roots;
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item))
      roots.push_back(Tree().GetItemNode(item));
    return roots;
  }
  TreeViewNode* Root(int kind) {
    for (TreeViewNode* root : Roots())
      if (root->GetNodeKind() == kind) return root;
    return nullptr;
  }
  double Total() { return part->GetConfiguration(-1)->GetTotalCost(false, nullptr); }

  SampleWorld world;
  std::unique_ptr<ImagesBridge> images;
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = nullptr;
  Weldment::MachiningBodyInterface* body = nullptr;
  CWnd frame;
  MachiningTreeViewDialog dialog;
  bool created = false;
};

std::string KindsOf(const std::vector<TreeViewNode*>& nodes) {
  std::string out;
  for (TreeViewNode* node : nodes) out += (out.empty() ? "" : " ") + std::to_string(node->GetNodeKind());
  return out;
}

}  // namespace machiningdialogengine

using namespace machiningdialogengine;

TEST(MachiningTreeViewDialogOverEngine, TheBlocksFoldersHoldItsCostedFeaturesUnderItsName) {
  BlockDialog f;
  ASSERT_TRUE(f.created);
  EXPECT_EQ(f.dialog.GetBody(), f.body);
  // Setup costs, mill operations (pocket and chamfer), hole operations, custom operations, no cost assigned.
  EXPECT_EQ(KindsOf(f.Roots()), "51 48 46 45 50");
  double holes = 0.0;
  for (Weldment::mvmHoleInterface* hole : f.body->GetHoleFeatures()) holes += hole->GetCost();
  for (Weldment::mvmPatternedHoleInterface* pattern : f.body->GetPatternedHoles()) holes += pattern->GetCost();
  EXPECT_NEAR(f.Root(46)->GetValue(), holes, 1e-9);
  // The block's faces, not faced on its block stock, wait in "no cost assigned".
  std::list<TreeViewNode*> waiting;
  f.Root(50)->GetChildren(waiting);
  for (TreeViewNode* row : waiting) EXPECT_EQ(row->GetNodeKind(), 26);
  EXPECT_EQ(waiting.size(), f.body->GetFaceFeatures().size());
  // A body the dialog was attached to through its part: the same tree.
  f.dialog.AttachModel(f.part);
  EXPECT_EQ(KindsOf(f.Roots()), "51 48 46 45 50");
}

TEST(MachiningTreeViewDialogOverEngine, ACostTypedOnAHolesDrillingChangesThePartsTotalByTheDifference) {
  TestInput::Reset();
  BlockDialog f;
  ASSERT_TRUE(f.created);
  TreeViewNode* holes = f.Root(46);
  ASSERT_NE(holes, nullptr);
  std::list<TreeViewNode*> rows;
  holes->GetChildren(rows);
  Weldment::Machining::HoleDrillOperationItem* drill = nullptr;
  for (TreeViewNode* row : rows) {
    if (!dynamic_cast<Weldment::Machining::HoleFeatureItem*>(row)) continue;
    f.Tree().ExpandNode(holes, true);
    f.Tree().ExpandNode(row, true);
    std::list<TreeViewNode*> operations;
    row->GetChildren(operations);
    for (TreeViewNode* operation : operations)
      if ((drill = dynamic_cast<Weldment::Machining::HoleDrillOperationItem*>(operation))) break;
    if (drill) break;
  }
  ASSERT_NE(drill, nullptr);
  const double before = f.Total();
  const double bodyTotal = f.body->GetTotalCost(false, nullptr);
  const double manufacturing = f.body->GetManufacturingCost();
  // The markup the body adds on its cost.
  const double markup = f.body->GetMarkUpCost() / (bodyTotal - f.body->GetMarkUpCost());
  const double drilling = drill->GetValue();
  ASSERT_GT(drilling, 0.0);
  f.Tree().EnsureVisible(f.Tree().GetNodeItem(drill));

  CRect client, text;
  f.Tree().GetClientRect(&client);
  f.Tree().GetItemRect(f.Tree().GetNodeItem(drill), &text, TRUE);
  TestInput::DoubleClick(f.Tree().m_hWnd, CPoint(client.right - 12, text.CenterPoint().y));
  TestInput::Pump();
  mvcTreeViewEdit* editor = f.Tree().GetValueEditor();
  ASSERT_TRUE(editor && editor->IsWindowVisible());
  editor->SetWindowText(u"");
  TestInput::TypeText(u"12.5");
  TestInput::Key(VK_RETURN);
  TestInput::Pump();
  ServeMessages();
  // The block's manufacturing cost grows by the difference; the part's total by that with the body's
  // markup on it, which the body's total shows.
  EXPECT_NEAR(drill->GetValue(), 12.5, 1e-9);
  EXPECT_NEAR(f.body->GetManufacturingCost() - manufacturing, 12.5 - drilling, 1e-6);
  EXPECT_NEAR(f.Total() - before, f.body->GetTotalCost(false, nullptr) - bodyTotal, 1e-6);
  EXPECT_NEAR(f.Total() - before, (12.5 - drilling) * (1.0 + markup), 1e-6);
  TestInput::Reset();
}

TEST(MachiningTreeViewDialogOverEngine, TwoDrillingsPickedWithCtrlAreSetToZeroInOneRecalculation) {
  TestInput::Reset();
  BlockDialog f;
  ASSERT_TRUE(f.created);
  TreeViewNode* holes = f.Root(46);
  ASSERT_NE(holes, nullptr);
  f.Tree().ExpandNode(holes, true);
  std::list<TreeViewNode*> rows;
  holes->GetChildren(rows);
  std::vector<TreeViewNode*> drills;
  for (TreeViewNode* row : rows) {
    if (!dynamic_cast<Weldment::Machining::HoleFeatureItem*>(row)) continue;
    f.Tree().ExpandNode(row, true);
    std::list<TreeViewNode*> operations;
    row->GetChildren(operations);
    for (TreeViewNode* operation : operations)
      if (dynamic_cast<Weldment::Machining::HoleDrillOperationItem*>(operation) && operation->GetValue() > 0.0) {
        drills.push_back(operation);
        break;
      }
  }
  ASSERT_GE(drills.size(), 2u);
  drills.resize(2);
  const double before = f.Total();
  const double bodyTotal = f.body->GetTotalCost(false, nullptr);
  const double markup = f.body->GetMarkUpCost() / (bodyTotal - f.body->GetMarkUpCost());
  const double removed = drills[0]->GetValue() + drills[1]->GetValue();
  struct Counter {
    int starts = 0;
    void Started() { ++starts; }
  } counter;
  f.part->RecalculationStarted += std::make_pair(&counter, &Counter::Started);

  auto labelPoint = [&](TreeViewNode* node) {
    CRect text;
    f.Tree().GetItemRect(f.Tree().GetNodeItem(node), &text, TRUE);
    return CPoint(text.left + 3, text.CenterPoint().y);
  };
  TestInput::Click(f.Tree().m_hWnd, labelPoint(drills[0]));
  TestInput::KeyDown(VK_CONTROL);
  TestInput::Click(f.Tree().m_hWnd, labelPoint(drills[1]));
  TestInput::KeyUp(VK_CONTROL);
  TestInput::Pump();
  ASSERT_EQ(f.Tree().GetSelectedNodes().size(), 2u);
  std::string seen;
  const CString zero = mrv::tree::rows::LoadText(f.world.Module(), 3079);
  mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char16_t text[256] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 255, MF_BYPOSITION);
      if (zero == CString(text)) return ::GetMenuItemID(menu, i);
    }
    return 0;
  });
  TestInput::Click(f.Tree().m_hWnd, labelPoint(drills[1]), TestInput::Right);
  TestInput::Pump();
  ServeMessages();
  EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_NEAR(f.Total() - before, -removed * (1.0 + markup), 1e-6);
  f.part->RecalculationStarted -= std::make_pair(&counter, &Counter::Started);
  TestInput::Reset();
}

class MachiningTreeViewDialogPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

// The block's dialog as the costing tab shows it: the band with back, add-operation, cost and time
// buttons, the body's name, and the folders with the mill and hole folders open.
TEST_P(MachiningTreeViewDialogPictures, MachinedBlock) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  BlockDialog f(MulDiv(340, dpi, 96), MulDiv(360, dpi, 96));
  ASSERT_TRUE(f.created);
  for (int kind : {48, 46}) f.Tree().ExpandNode(f.Root(kind), true);
  if (timeMode)
    ::SendMessageW(f.dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(MachiningTreeViewDialog::kTimeButtonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(f.dialog.GetSafeHwnd(), MachiningTreeViewDialog::kTimeButtonId)));
  EXPECT_EQ(f.Tree().GetTimeMode(), timeMode);
  f.dialog.Invalidate();
  f.dialog.UpdateWindow();
  CheckPicture(f.frame.m_hWnd,
               std::string("engine_machining_dialog_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

INSTANTIATE_TEST_SUITE_P(Dpi, MachiningTreeViewDialogPictures,
                         ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

}  // namespace rows_over_engine_test
