// The mill and chamfer rows over the real engine: the machined block costed on the samples' template, its
// pocket and chamfer placed in the mill operations folder as the machining tree dialog places them, their
// pictures at 96 and 144 DPI in cost and time mode, the offset dialog, menu picks reaching the engine and
// the figures it recalculates, and the user's own input (right clicks, keys, a typed offset, drags).
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "ChamferRows.h"
#include "MachiningFolders.h"
#include "MillRows.h"
#include "MultiSelectionMenu.h"
#include "MenuKeys.h"
#include "SampleWorld.h"
#include "mvmFeatureInterface.h"

#include "ui/TestInput.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace rows_over_engine_test {

Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part);

namespace millrowsengine {

using mrv::ui::PopupMenuScript;
using rowpictures::CheckPicture;
using mrv::ui::TestInput;
using Weldment::Machining::ChamferFeatureItem;
using Weldment::Machining::ChamferOperationItem;
using Weldment::Machining::MillFeatureItem;
using Weldment::Machining::MillOperationItem;
using Weldment::Machining::MillOperationsFolder;
using Weldment::Machining::NCAFolder;

constexpr unsigned kMillFolderText = 3048;
constexpr unsigned kNoCostFolderText = 3052;
constexpr unsigned kEnterOffsetText = 3163;
constexpr unsigned kZeroCostText = 3079;
constexpr unsigned kRemoveCostText = 3060;
constexpr unsigned kAddOperationText = 3077;
constexpr unsigned kFinishingText = 3422;
constexpr unsigned kMachineSubMenuText = 3137;
// The sample's pocket costs 3.1415 (3.14 min at 60 an hour) on its one roughing end mill.
constexpr double kPocketCost = 3.1415;
constexpr const char* kLongComment = "carbide, 3 flutes, coated for steel and cast iron";

// The user's additions to the sample template before the block is costed: a second roughing end mill with
// a long comment, a finishing end mill, and a second mill with the 8 mm end mill rows.
bool AddMillRows(const std::string& folder) {
  sqlite3* db = nullptr;
  const std::string sql =
      "INSERT INTO MillOperationCost (id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S, "
      "depth, r, tool_engagement_ratio, Comments) SELECT id_material, id_stock_type, id_operation, 1, 1, 12.0, 0.06, "
      "140.0, 5.0, 0.0, tool_engagement_ratio, '" +
      std::string(kLongComment) +
      "' FROM MillOperationCost WHERE tool_type = 1 AND surface_finish = 1;"
      "INSERT INTO MillOperationCost (id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S, "
      "depth, r, tool_engagement_ratio) SELECT id_material, id_stock_type, id_operation, 1, 3, 6.0, 0.03, 160.0, 0.5, "
      "0.0, tool_engagement_ratio "
      "FROM MillOperationCost WHERE tool_type = 1 AND surface_finish = 1 AND D = 8.0;"
      "INSERT INTO Machine (operation_type, name, machine_cost, labor_cost, max_rpm, setup_time, orientation_time, "
      "setup_distribution) SELECT operation_type, 'Mill 2', 90.0, 30.0, max_rpm, setup_time, orientation_time, "
      "setup_distribution FROM Machine WHERE name = 'Mill';"
      "INSERT INTO MillOperationCost (id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S, "
      "depth, r, tool_engagement_ratio) SELECT id_material, id_stock_type, (SELECT id FROM Machine WHERE name = "
      "'Mill 2'), tool_type, surface_finish, D, Fr, S, depth, r, tool_engagement_ratio FROM MillOperationCost WHERE D = 8.0 AND tool_type = 1;";
  const bool done = sqlite3_open((folder + "/samples.mrvctm").c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

struct MillTree {
  TreeViewNode* mills = nullptr;
  NCAFolder* noCost = nullptr;
  MillFeatureItem* pocket = nullptr;
  ChamferFeatureItem* chamfer = nullptr;
};

// The machining tree dialog's placing of the milled features: a costed pocket or chamfer in the mill
// operations folder, one without cost in "no cost assigned"; every row open.
MillTree FillMillRows(mvcTreeView& tree, Weldment::MachiningBodyInterface& body, HMODULE module) {
  MillTree made;
  made.mills = new MillOperationsFolder(mrv::tree::rows::LoadText(module, kMillFolderText), module);
  made.noCost = new NCAFolder(mrv::tree::rows::LoadText(module, kNoCostFolderText), module);
  InsertRootFolders(tree, {made.mills, made.noCost});
  for (Weldment::mvmMillingFeatInterface* feature : body.GetMillFeatures()) {
    TreeViewNode* parent = MillFeatureItem::IsNoCostFeature(feature, made.noCost) ? made.noCost : made.mills;
    auto* row = new MillFeatureItem(&tree, parent, feature, module);
    if (!made.pocket) made.pocket = row;
  }
  for (Weldment::mvmChamferInterface* chamfer : body.GetChamferFeatures()) {
    TreeViewNode* parent = chamfer->GetCost() > 0.0 ? made.mills : made.noCost;
    auto* row = new ChamferFeatureItem(&tree, parent, chamfer, module);
    if (!made.chamfer) made.chamfer = row;
  }
  OpenEveryRow(tree, made.mills);
  OpenEveryRow(tree, made.noCost);
  return made;
}


// The machined block opened and costed, on the sample template with the user's mill rows when `addRows`.
struct BlockSession {
  explicit BlockSession(bool addRows) {
    if (!world.templatesWritten || (addRows && !AddMillRows(world.folder))) return;
    PartInterface* part = world.OpenAndCostPart("machined-block.mrvprt", 1, model);
    body = part ? MachinedBlockBody(*part) : nullptr;
    if (!body || body->GetMillFeatures().empty() || body->GetChamferFeatures().empty()) {
      body = nullptr;
      return;
    }
    pocket = body->GetMillFeatures().front();
    chamfer = body->GetChamferFeatures().front();
    world.TakeTreeServices();
  }
  ~BlockSession() { world.app->CloseAll(); }
  HMODULE Module() const { return world.Module(); }

  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> model;
  Weldment::MachiningBodyInterface* body = nullptr;
  Weldment::mvmMillingFeatInterface* pocket = nullptr;
  Weldment::mvmChamferInterface* chamfer = nullptr;
};


class MillFeatureItemPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

// The block's pocket with its roughing pass and its chamfer with the chamfer mill's pass, as the engine
// costed them; the empty "no cost assigned" folder below.
TEST_P(MillFeatureItemPictures, MachinedBlockPocketAndChamferRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  BlockSession session(false);
  ASSERT_TRUE(session.body);
  treetest::TreeFrame window(MulDiv(340, dpi, 96), MulDiv(24 * 7, dpi, 96));
  PreparePictureTree(*window.tree, timeMode);
  const MillTree rows = FillMillRows(*window.tree, *session.body, session.Module());
  ASSERT_TRUE(rows.pocket && rows.chamfer);
  EXPECT_EQ(rows.pocket->GetParent(), rows.mills);
  EXPECT_EQ(rows.chamfer->GetParent(), rows.mills);
  EXPECT_EQ(rows.noCost->GetChildCount(), 0);
  EXPECT_NEAR(rows.pocket->GetValue(), kPocketCost, 1e-9);
  const std::vector<TreeViewNode*> passes = ChildrenOf(rows.pocket);
  ASSERT_EQ(passes.size(), 1u) << "the sample's pocket is roughed only";
  EXPECT_EQ(LabelOf(passes.front()), "Flat End Mill - Ø8.00 mm");
  EXPECT_NEAR(passes.front()->GetValue(), session.pocket->GetOperationCost(1, 1), 1e-12);
  ASSERT_EQ(rows.chamfer->GetChildCount(), 1);
  EXPECT_NEAR(ChildrenOf(rows.chamfer).front()->GetValue(), session.chamfer->GetCost(), 1e-12);
  EXPECT_NEAR(rows.mills->GetValue(), session.pocket->GetCost() + session.chamfer->GetCost(), 1e-9);
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd,
               std::string("engine_machined_block_mill_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

class MillAdditionalOperationItemPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The finishing pass added to the pocket with an offset of 0.25 mm: its offset dialog shows the engine's
// offset (kept in metres) in the template's millimetres.
TEST_P(MillAdditionalOperationItemPictures, FinishingPassOfThePocket) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  BlockSession session(true);
  ASSERT_TRUE(session.body);
  session.pocket->AddAdditionalOperation(3);
  session.body->Recalculate(true);
  std::list<int> keys;
  session.pocket->GetAdditionalOperationKeys(keys);
  ASSERT_EQ(keys.size(), 1u);
  session.pocket->SetAdditionalOperationOffset(keys.front(), 0.25);
  session.body->Recalculate(true);
  Weldment::Machining::MillAdditionalOperationItem row(session.pocket, keys.front(), session.Module());
  CString shown;
  ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    shown = ctx.ItemText(3030);
    CheckPicture(ctx.Window(), "engine_offset_dialog_" + std::to_string(dpi));
    ctx.End(IDCANCEL);
  });
  row.EditOffset();
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(shown.ToUtf8(), "0.250000000");
  EXPECT_NEAR(session.pocket->GetAdditionalOperationOffset(keys.front()), 0.00025, 1e-15) << "a cancel keeps it";
}

class MillOperationItemPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The pocket's roughing pass right-clicked in the tree: one tool submenu per mill, the one the pass uses
// checked; its submenu opened by the keys lists the end mills (the first one highlighted), the one in use
// checked and the long comment cut. Escape closes both and nothing changes.
TEST_P(MillOperationItemPictures, RoughingPassOfThePocket) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  BlockSession session(true);
  ASSERT_TRUE(session.body);
  const int32_t rowBefore = session.pocket->GetOperationRowId(1, 1);
  treetest::TreeFrame window(MulDiv(320, dpi, 96), MulDiv(140, dpi, 96));
  PreparePictureTree(*window.tree, false);
  const MillTree rows = FillMillRows(*window.tree, *session.body, session.Module());
  ASSERT_TRUE(rows.pocket && rows.pocket->GetChildCount() == 1);
  TreeViewNode* pass = ChildrenOf(rows.pocket).front();
  std::vector<std::string> captions, entries;
  bool shown = false;
  PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord& record) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      const bool checked = EntryFlags(menu, i) & MF_CHECKED;
      captions.push_back(CString(MenuText(menu, i).c_str()).ToUtf8() + (checked ? "*" : ""));
    }
    HMENU tools = ::GetSubMenu(menu, 0);
    for (int i = 0; tools && i < ::GetMenuItemCount(tools); ++i) {
      const bool checked = EntryFlags(tools, i) & MF_CHECKED;
      entries.push_back(CString(MenuText(tools, i).c_str()).ToUtf8() + (checked ? "*" : ""));
    }
    ::SendMessageW(record.window, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(record.window, WM_KEYDOWN, VK_RIGHT, 0);
    HWND submenu = SubmenuWindow(::GetSubMenu(menu, 0));
    shown = submenu != nullptr;
    CheckPicture(record.window, "engine_pocket_tool_menu_" + std::to_string(dpi));
    if (submenu) CheckPicture(submenu, "engine_pocket_tool_submenu_" + std::to_string(dpi));
    if (submenu) ::SendMessageW(submenu, WM_KEYDOWN, VK_ESCAPE, 0);
    ::SendMessageW(record.window, WM_KEYDOWN, VK_ESCAPE, 0);
    return PopupMenuScript::WindowChoice(record);
  });
  TestInput::Reset();
  TestInput::Click(window.tree->m_hWnd, window.LabelPoint(pass), TestInput::Right);
  TestInput::Pump();
  PopupMenuScript::Reset();
  EXPECT_TRUE(shown);
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[0], "Flat End Mill (Mill)*");
  EXPECT_EQ(captions[1], "Flat End Mill (Mill 2)");
  const std::u16string full = u"Ø12.00 mm-" + std::u16string(CString::FromUtf8(kLongComment).GetString());
  const std::string cut = CString((full.substr(0, 42) + u"...").c_str()).ToUtf8();
  EXPECT_EQ(entries, (std::vector<std::string>{"Ø8.00 mm*", cut}));
  EXPECT_EQ(session.pocket->GetOperationRowId(1, 1), rowBefore);
}

// Picked in the pass's tool submenu, the 12 mm end mill prices the roughing: the engine keeps the row and
// recalculates the pocket, and the pass row names the new tool.
TEST(MillOperationItemOverEngine, PickedToolRowIsCostedByTheEngine) {
  BlockSession session(true);
  ASSERT_TRUE(session.body);
  const int32_t rowBefore = session.pocket->GetOperationRowId(1, 1);
  treetest::TreeFrame window(320, 160);
  PreparePictureTree(*window.tree, false);
  MillTree rows = FillMillRows(*window.tree, *session.body, session.Module());
  MillOperationItem* pass = dynamic_cast<MillOperationItem*>(ChildrenOf(rows.pocket).front());
  ASSERT_TRUE(pass);
  bool found = false;
  PickByKeys(u"Flat End Mill (Mill)", u"Ø12.00 mm-", found);
  CPoint point(5, 5);
  pass->ShowContextMenu(window.tree, &point);
  PopupMenuScript::Reset();
  ASSERT_TRUE(found);
  const int32_t rowAfter = session.pocket->GetOperationRowId(1, 1);
  EXPECT_NE(rowAfter, rowBefore);
  EXPECT_NE(rowAfter, 0);
  EXPECT_GT(pass->GetValue(), 0.0);
  EXPECT_NE(pass->GetValue(), kPocketCost) << "a 12 mm end mill removes the pocket at another rate";
  EXPECT_NEAR(session.pocket->GetCost(), pass->GetValue(), 1e-12);
  EXPECT_EQ(LabelOf(pass), "Flat End Mill - Ø12.00 mm");
}

// The pocket's machine submenu: "Mill 2" (the same end mill at twice the rates) takes the pocket's passes,
// and the engine prices them there.
TEST(MillFeatureItemOverEngine, PickedMachinePricesThePocketOnIt) {
  BlockSession session(true);
  ASSERT_TRUE(session.body);
  treetest::TreeFrame window(320, 160);
  PreparePictureTree(*window.tree, false);
  MillTree rows = FillMillRows(*window.tree, *session.body, session.Module());
  bool found = false;
  PickByKeys(Text(session.Module(), kMachineSubMenuText), u"Mill 2", found);
  CPoint point(5, 5);
  rows.pocket->ShowContextMenu(window.tree, &point);
  PopupMenuScript::Reset();
  ASSERT_TRUE(found);
  std::vector<int32_t> machines;
  session.pocket->GetSetupMachineIds(machines);
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(rows.pocket->GetOperationId(), machines.front());
  EXPECT_NEAR(session.pocket->GetCost(), 2.0 * kPocketCost, 1e-9);
}

// The cost menus of the roughing pass and the chamfer's pass: zero cost leaves the feature at nothing,
// removing the user's cost gives the engine's figure back.
TEST(MillOperationItemOverEngine, ZeroAndRemovedCostsRecalculateTheFeature) {
  BlockSession session(false);
  ASSERT_TRUE(session.body);
  const double chamferCost = session.chamfer->GetCost();
  ASSERT_GT(chamferCost, 0.0);
  treetest::TreeFrame window(320, 160);
  PreparePictureTree(*window.tree, false);
  MillTree rows = FillMillRows(*window.tree, *session.body, session.Module());
  TreeViewNode* pocketPass = ChildrenOf(rows.pocket).front();
  TreeViewNode* chamferPass = ChildrenOf(rows.chamfer).front();
  const HMODULE module = session.Module();
  const std::vector<unsigned> ids = {3058, 3059, 3060, 3079, 3163};
  std::string seen;
  const auto pick = [&](TreeViewNode* row, unsigned id) {
    PickFromMenu(seen, module, ids, id);
    CPoint point(5, 5);
    row->ShowContextMenu(window.tree, &point);
    PopupMenuScript::Reset();
    return seen;
  };
  EXPECT_EQ(pick(pocketPass, kZeroCostText), "?*[?*] - 3058 3079");
  EXPECT_DOUBLE_EQ(session.pocket->GetCost(), 0.0);
  EXPECT_TRUE(session.pocket->IsOperationCostOverridden(1, 1));
  EXPECT_EQ(pick(pocketPass, kRemoveCostText), "?*[?*] - 3059 3060");
  EXPECT_NEAR(session.pocket->GetCost(), kPocketCost, 1e-9);
  EXPECT_FALSE(session.pocket->IsOperationCostOverridden(1, 1));

  pick(chamferPass, kZeroCostText);
  EXPECT_DOUBLE_EQ(session.chamfer->GetCost(), 0.0);
  EXPECT_TRUE(session.chamfer->IsCostOverridden());
  pick(chamferPass, kRemoveCostText);
  EXPECT_NEAR(session.chamfer->GetCost(), chamferCost, 1e-12);
}

// The user's own steps on the pocket, by mouse and keys: a right click and the keys add a finishing pass;
// in the rebuilt tree the pass's "enter offset" opens the dialog, 0.25 typed and applied makes the engine
// keep 0.25 mm and leave that allowance to the finish, so the roughing costs less; the pocket dragged to
// "no cost assigned" costs nothing and, dragged back, its figure (offset kept) returns.
TEST(MillFeatureItemOverEngine, FinishingOffsetTypedAndPocketDraggedToNoCostAndBack) {
  BlockSession session(true);
  ASSERT_TRUE(session.body);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 220);
  PreparePictureTree(*window.tree, false);
  mvcTreeView& tree = *window.tree;
  MillTree rows = FillMillRows(tree, *session.body, module);
  // What the dialog does after a change: the body recalculated and its rows made again.
  const auto rebuild = [&] {
    tree.RemoveNode(rows.mills);
    tree.RemoveNode(rows.noCost);
    rows = FillMillRows(tree, *session.body, module);
  };
  const auto rightClick = [&](TreeViewNode* row) {
    TestInput::Reset();
    TestInput::Click(tree.m_hWnd, window.LabelPoint(row), TestInput::Right);
    TestInput::Pump();
    PopupMenuScript::Reset();
  };

  bool found = false;
  PickByKeys(Text(module, kAddOperationText), Text(module, kFinishingText), found);
  rightClick(rows.pocket);
  ASSERT_TRUE(found);
  std::list<int> keys;
  session.pocket->GetAdditionalOperationKeys(keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(session.pocket->GetAdditionalOperationFinish(keys.front()), 3);
  rebuild();
  ASSERT_EQ(rows.pocket->GetChildCount(), 2);
  TreeViewNode* finishing = ChildrenOf(rows.pocket).back();
  EXPECT_EQ(finishing->GetNodeKind(), Weldment::Machining::kMillAdditionalOperationKind);

  const double roughBefore = session.pocket->GetOperationCost(1, 1);
  CString shown;
  ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    shown = ctx.ItemText(3030);
    HWND edit = ctx.Item(3030);
    TestInput::Click(edit);
    ::SetWindowTextW(edit, u"");
    TestInput::TypeText(u"0.25");
    ctx.Click(3028);
  });
  PickByKeys(u"", Text(module, kEnterOffsetText), found);
  rightClick(finishing);
  ASSERT_TRUE(found);
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(shown.ToUtf8(), "0.000000000");
  EXPECT_TRUE(session.pocket->IsAdditionalOperationOffsetOverridden(keys.front()));
  EXPECT_NEAR(session.pocket->GetAdditionalOperationOffset(keys.front()), 0.00025, 1e-15);
  EXPECT_GT(session.pocket->GetAdditionalOperationCost(keys.front()), 0.0) << "the allowance is finished";
  const double roughWithOffset = session.pocket->GetOperationCost(1, 1);
  EXPECT_GT(roughWithOffset, 0.0);
  EXPECT_LT(roughWithOffset, roughBefore) << "the finishing allowance is left to the finish";
  rebuild();
  EXPECT_TRUE(ChildrenOf(rows.pocket).back()->ShowsNameItalic());

  struct Dropped {
    Weldment::MachiningBodyInterface* body;
    int drops = 0;
    void OnDrop(TreeViewNode*, TreeViewNode*) {
      body->Recalculate(true);
      ++drops;
    }
  } dropped{session.body};
  tree.NodeDropped += std::make_pair(&dropped, &Dropped::OnDrop);
  const auto drag = [&](TreeViewNode* from, TreeViewNode* to) {
    TestInput::Reset();
    const POINT start = TestInput::ScreenPoint(tree.m_hWnd, window.LabelPoint(from));
    const POINT end = TestInput::ScreenPoint(tree.m_hWnd, window.LabelPoint(to));
    TestInput::ButtonDownAt(start);
    TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
    for (int step = 0; step < 3; ++step) TestInput::MouseMoveAt(POINT{end.x + step, end.y});
    TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
    TestInput::Pump();
  };
  const double pocketCost = session.pocket->GetCost();
  tree.ExpandNode(rows.pocket, false);
  drag(rows.pocket, rows.noCost);
  EXPECT_EQ(dropped.drops, 1);
  EXPECT_DOUBLE_EQ(session.pocket->GetCost(), 0.0);
  rebuild();
  EXPECT_EQ(rows.pocket->GetParent(), rows.noCost);
  CString caption;
  rows.noCost->GetDisplayName(caption);
  EXPECT_EQ(caption.ToUtf8(), mrv::tree::rows::LoadText(module, kNoCostFolderText).ToUtf8() + " (1)");
  tree.ExpandNode(rows.pocket, false);
  drag(rows.pocket, rows.mills);
  EXPECT_EQ(dropped.drops, 2);
  EXPECT_NEAR(session.pocket->GetCost(), pocketCost, 1e-12);
  EXPECT_NEAR(session.pocket->GetAdditionalOperationOffset(keys.front()), 0.00025, 1e-15) << "the offset survives";
  rebuild();
  EXPECT_EQ(rows.pocket->GetParent(), rows.mills);
  tree.NodeDropped -= std::make_pair(&dropped, &Dropped::OnDrop);
  TestInput::Reset();
}

INSTANTIATE_TEST_SUITE_P(Dpi, MillFeatureItemPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, MillAdditionalOperationItemPictures, ::testing::Values(96, 144));
INSTANTIATE_TEST_SUITE_P(Dpi, MillOperationItemPictures, ::testing::Values(96, 144));

}  // namespace millrowsengine
}  // namespace rows_over_engine_test
