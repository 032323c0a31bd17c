// The turning rows over the real engine: the turned shaft costed on the samples' template on cylinder stock,
// its end profiles and grooves placed in the turn operations folder as the machining tree dialog places
// them, with their passes; pictures at 96 and 144 DPI in cost and time mode, and figures checked against the
// engine's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sqlite3.h>

#include "CostedFeatureRows.h"
#include "MachiningFolders.h"
#include "MenuKeys.h"
#include "SampleWorld.h"
#include "TurnRows.h"
#include "mvmFeatureInterface.h"

#include "ui/TestInput.h"
#include "ui/ctl/PopupMenuScript.h"

namespace rows_over_engine_test {

Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part);

namespace turnrowsengine {

using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using rowpictures::CheckPicture;
using Weldment::Machining::EndProfileFeatureItem;
using Weldment::Machining::GrooveFeatureItem;
using Weldment::Machining::NCAFolder;
using Weldment::Machining::TurnFeatureItem;
using Weldment::Machining::TurnOperationsFolder;

constexpr unsigned kTurnFolderText = 3120;
constexpr unsigned kNoCostFolderText = 3052;
constexpr unsigned kAddOperationText = 3077;
constexpr unsigned kFinishingText = 3422;
constexpr unsigned kEnterOffsetText = 3163;
constexpr int kOffsetEdit = 3030, kOffsetOk = 3028;

// The user's finishing row for the groove tool, added to the sample template before the shaft is costed.
bool AddGrooveFinishingRow(const std::string& folder) {
  sqlite3* db = nullptr;
  const char* sql =
      "INSERT INTO TurnOperationCost (id_material, id_stock_type, id_operation, tool_type, surface_finish, H, Fr, S, "
      "depth, r) SELECT id_material, id_stock_type, id_operation, tool_type, 3, H, 0.02, S, 0.2, 0.1 FROM "
      "TurnOperationCost WHERE tool_type = 5 AND surface_finish = 1;";
  const bool done = sqlite3_open((folder + "/samples.mrvctm").c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) > 0;
  sqlite3_close(db);
  return done;
}

struct ShaftSession {
  explicit ShaftSession(bool grooveFinishing = false) {
    if (!world.templatesWritten || (grooveFinishing && !AddGrooveFinishingRow(world.folder))) return;
    PartInterface* part = world.OpenAndCostPart("turned-shaft.mrvprt", 3, model);
    body = part ? MachinedBlockBody(*part) : nullptr;
    if (body) world.TakeTreeServices();
  }
  ~ShaftSession() { world.app->CloseAll(); }
  HMODULE Module() const { return world.Module(); }

  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> model;
  Weldment::MachiningBodyInterface* body = nullptr;
};

struct TurnTree {
  TreeViewNode* turns = nullptr;
  NCAFolder* noCost = nullptr;
  std::vector<TurnFeatureItem*> features;
};

// The machining tree dialog's placing of the turned features: a costed one in the turn operations folder,
// one without cost in "no cost assigned"; every row open.
TurnTree FillTurnRows(mvcTreeView& tree, Weldment::MachiningBodyInterface& body, HMODULE module) {
  TurnTree made;
  made.turns = new TurnOperationsFolder(mrv::tree::rows::LoadText(module, kTurnFolderText), module);
  made.noCost = new NCAFolder(mrv::tree::rows::LoadText(module, kNoCostFolderText), module);
  InsertRootFolders(tree, {made.turns, made.noCost});
  for (Weldment::EndProfileFeatureInterface* profile : body.GetEndProfileFeatures()) {
    TreeViewNode* parent = TurnFeatureItem::IsNoCostCandidate(profile, profile, made.noCost) ? made.noCost : made.turns;
    made.features.push_back(new EndProfileFeatureItem(&tree, parent, profile, module));
  }
  for (Weldment::GrooveFeatureInterface* groove : body.GetGrooveFeatures()) {
    TreeViewNode* parent = TurnFeatureItem::IsNoCostCandidate(groove, groove, made.noCost) ? made.noCost : made.turns;
    made.features.push_back(new GrooveFeatureItem(&tree, parent, groove, module));
  }
  OpenEveryRow(tree, made.turns);
  OpenEveryRow(tree, made.noCost);
  return made;
}

class TurnFeatureItemPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

TEST_P(TurnFeatureItemPictures, TurnedShaftProfilesAndGrooves) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  ShaftSession session;
  ASSERT_TRUE(session.body);
  treetest::TreeFrame window(MulDiv(360, dpi, 96), MulDiv(24 * 9, dpi, 96));
  window.tree->SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  window.tree->SetImageProvider(&rowpictures::NamedIcon);
  window.tree->SetTimeMode(timeMode);
  const TurnTree rows = FillTurnRows(*window.tree, *session.body, session.Module());
  ASSERT_FALSE(rows.features.empty()) << "the shaft has turned features";
  double total = 0.0;
  for (TurnFeatureItem* row : rows.features) {
    EXPECT_NEAR(row->GetValue(), row->GetFeature()->GetCost(), 1e-12);
    double featureMinutes = 0.0;
    row->GetTime(featureMinutes);
    EXPECT_NEAR(featureMinutes, row->GetFeature()->GetTime(), 1e-12) << "the feature's time, not 0";
    double passes = 0.0;
    for (TreeViewNode* pass : ChildrenOf(row)) passes += pass->GetValue();
    EXPECT_NEAR(passes, row->GetValue(), 1e-9) << LabelOf(row);
    if (row->GetParent() == rows.turns) total += row->GetValue();
  }
  EXPECT_NEAR(rows.turns->GetValue(), total, 1e-9);
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd,
               std::string("engine_turned_shaft_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

// The user's steps on the shaft's groove, by mouse and keys: a finishing pass added from the groove's menu;
// in the rebuilt tree the pass's "enter offset" opens the offset dialog on its own offset (its row's), and
// 0.25 typed makes the engine keep 0.25 mm for it.
TEST(GrooveFeatureItemOverEngine, FinishingPassAddedAndItsOffsetTyped) {
  ShaftSession session(true);
  ASSERT_TRUE(session.body);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 220);
  window.tree->SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  mvcTreeView& tree = *window.tree;
  TurnTree rows = FillTurnRows(tree, *session.body, module);
  const auto groove = [&]() -> GrooveFeatureItem* {
    for (TurnFeatureItem* row : rows.features)
      if (auto* found = dynamic_cast<GrooveFeatureItem*>(row)) return found;
    return nullptr;
  };
  ASSERT_TRUE(groove());
  auto* feature = dynamic_cast<Weldment::GrooveFeatureInterface*>(groove()->GetFeature());
  ASSERT_TRUE(feature);
  const auto rightClick = [&](TreeViewNode* row) {
    TestInput::Reset();
    TestInput::Click(tree.m_hWnd, window.LabelPoint(row), TestInput::Right);
    TestInput::Pump();
    PopupMenuScript::Reset();
  };
  const auto rebuild = [&] {
    tree.RemoveNode(rows.turns);
    tree.RemoveNode(rows.noCost);
    rows = FillTurnRows(tree, *session.body, module);
  };
  const int passesBefore = groove()->GetChildCount();
  bool found = false;
  PickByKeys(Text(module, kAddOperationText), Text(module, kFinishingText), found);
  rightClick(groove());
  ASSERT_TRUE(found);
  std::list<int> keys;
  feature->GetAdditionalOperationIds(keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(feature->GetAdditionalOperationSurfaceFinish(keys.front()), 3);
  rebuild();
  ASSERT_EQ(groove()->GetChildCount(), passesBefore + 1);
  TreeViewNode* finishing = ChildrenOf(groove()).back();
  // The part's costing data keeps no added operation of a groove: its row says so, by name and tip.
  CString name;
  finishing->GetName(name);
  EXPECT_EQ(name.Right(12), CString(u" (not saved)")) << name.ToUtf8();
  EXPECT_NE(finishing->GetToolTip(0).Find(u"not saved with the part"), -1) << finishing->GetToolTip(0).ToUtf8();

  CString shown;
  ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    shown = ctx.ItemText(kOffsetEdit);
    HWND edit = ctx.Item(kOffsetEdit);
    TestInput::Click(edit);
    ::SetWindowTextW(edit, u"");
    TestInput::TypeText(u"0.25");
    ctx.Click(kOffsetOk);
  });
  PickByKeys(u"", Text(module, kEnterOffsetText), found);
  rightClick(finishing);
  TestInput::Reset();
  ASSERT_TRUE(found);
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(shown.ToUtf8(), "0.100000000") << "the pass's own offset (its row's 0.1 mm), not the roughing's";
  EXPECT_TRUE(feature->IsAdditionalOperationOffsetOverridden(keys.front()));
  EXPECT_NEAR(feature->GetAdditionalOperationOffset(keys.front()), 0.00025, 1e-15);
  rebuild();
  EXPECT_TRUE(ChildrenOf(groove()).back()->ShowsNameItalic()) << "the user's offset";
}

INSTANTIATE_TEST_SUITE_P(Dpi, TurnFeatureItemPictures,
                         ::testing::Combine(::testing::Values(96, 144), ::testing::Values(false, true)));

}  // namespace turnrowsengine
}  // namespace rows_over_engine_test
