// The turning rows over the real engine: the turned shaft costed on the samples' template on cylinder stock,
// its end profiles and grooves placed in the turn operations folder as the machining tree dialog places
// them, with their passes; pictures at 96 and 144 DPI in cost and time mode, and figures checked against the
// engine's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CostedFeatureRows.h"
#include "MachiningFolders.h"
#include "SampleWorld.h"
#include "TurnRows.h"
#include "mvmFeatureInterface.h"

namespace rows_over_engine_test {

Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part);

namespace turnrowsengine {

using rowpictures::CheckPicture;
using Weldment::Machining::EndProfileFeatureItem;
using Weldment::Machining::GrooveFeatureItem;
using Weldment::Machining::NCAFolder;
using Weldment::Machining::TurnFeatureItem;
using Weldment::Machining::TurnOperationsFolder;

constexpr unsigned kTurnFolderText = 3120;
constexpr unsigned kNoCostFolderText = 3052;

struct ShaftSession {
  ShaftSession() {
    if (!world.templatesWritten) return;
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
  for (TreeViewNode* folder : {made.turns, static_cast<TreeViewNode*>(made.noCost)}) {
    tree.InsertRootNode(folder);
    folder->SetTimeMode(tree.GetTimeMode());
  }
  for (Weldment::EndProfileFeatureInterface* profile : body.GetEndProfileFeatures()) {
    TreeViewNode* parent = TurnFeatureItem::IsNoCostCandidate(profile, profile, made.noCost) ? made.noCost : made.turns;
    made.features.push_back(new EndProfileFeatureItem(&tree, parent, profile, module));
  }
  for (Weldment::GrooveFeatureInterface* groove : body.GetGrooveFeatures()) {
    TreeViewNode* parent = TurnFeatureItem::IsNoCostCandidate(groove, groove, made.noCost) ? made.noCost : made.turns;
    made.features.push_back(new GrooveFeatureItem(&tree, parent, groove, module));
  }
  std::function<void(TreeViewNode*)> open = [&](TreeViewNode* row) {
    tree.ExpandNode(row, true);
    for (TreeViewNode* child : ChildrenOf(row)) open(child);
  };
  open(made.turns);
  open(made.noCost);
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

INSTANTIATE_TEST_SUITE_P(Dpi, TurnFeatureItemPictures,
                         ::testing::Combine(::testing::Values(96, 144), ::testing::Values(false, true)));

}  // namespace turnrowsengine
}  // namespace rows_over_engine_test
