// The removal-volume rows over the real engine: the machined block's pocket costed as a removal volume
// (and a block with three pockets, each made a volume), placed in the mill operations folder as the
// machining tree dialog places a milling volume; pictures of the rows and of the cost-per-volume dialog at
// 96 and 144 DPI, and the user's own steps: a cost per volume typed for three volumes, the tool family
// switched, the volumes saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachiningFolders.h"
#include "MenuKeys.h"
#include "MultiVolumeMenuManager.h"
#include "SampleWorld.h"
#include "VolumeRows.h"
#include "mvcEventMenu.h"
#include "mvmFeatureInterface.h"

#include "host/TestModelBuilder.h"
#include "ui/TestInput.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace rows_over_engine_test {

Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part);

namespace volumerowsengine {

using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using rowpictures::CheckPicture;
using Weldment::VolumeFeatureInterface;
using Weldment::Machining::MillOperationsFolder;
using Weldment::Machining::MultiVolumeMenuManager;
using Weldment::Machining::NCAFolder;
using Weldment::Machining::VolumeFeatureItem;

constexpr unsigned kMillFolderText = 3048;
constexpr unsigned kNoCostFolderText = 3052;
constexpr unsigned kVolumeToolMenuText = 3147;
constexpr unsigned kCostPerVolumeText = 3149;
constexpr unsigned kToHoleToolsText = 3158;
constexpr unsigned kSaveVolumesText = 3145;
constexpr int kRoughingEdit = 3036, kSemiFinishingEdit = 3037, kFinishingEdit = 3038, kOkButton = 3026;
// The sample's pocket costs 3.1415 on its one roughing end mill.
constexpr double kPocketCost = 3.1415;

// A block of the sample's steel with three pockets of different sizes, written into the session's folder.
bool WriteThreePocketBlock(Morvhost::HostApplication& app, const std::string& folder) {
  CComPtr<Morvhost::HostDocument> made =
      app.AddDocument(host::TestModelBuilder()
                           .Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03})
                           .Material("AISI 1020", machinedsample::SampleRows::kDensity)
                           .Pocket(0.012, 0.02, 0.03, 0.004)
                           .Pocket(0.008, 0.02, 0.02, 0.004)
                           .Pocket(0.006, 0.015, 0.02, 0.004)
                           .Part());
  std::string error;
  const bool saved = made && made->SaveTo(CString::FromUtf8(folder + "/three-pockets.mrvprt"), error);
  if (made) app.CloseDocument(made);
  return saved;
}

// The block opened and costed on block stock, each of its milling features then costed as a removal
// volume, as the user's "cost as volume" does, and the body recalculated.
struct VolumeSession {
  explicit VolumeSession(const char* file = "machined-block.mrvprt") {
    if (!world.templatesWritten) return;
    if (std::string(file) == "three-pockets.mrvprt" && !WriteThreePocketBlock(*world.app, world.folder)) return;
    PartInterface* part = world.OpenAndCostPart(file, 1, model);
    body = part ? MachinedBlockBody(*part) : nullptr;
    if (!body) return;
    const std::list<Weldment::mvmMillingFeatInterface*> mills(body->GetMillFeatures().begin(),
                                                               body->GetMillFeatures().end());
    for (Weldment::mvmMillingFeatInterface* mill : mills) body->ConvertMillToVolumeFeature(mill);
    body->Recalculate(true);
    volumes.assign(body->GetVolumeFeatures().begin(), body->GetVolumeFeatures().end());
    world.TakeTreeServices();
  }
  ~VolumeSession() { world.app->CloseAll(); }
  HMODULE Module() const { return world.Module(); }

  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> model;
  Weldment::MachiningBodyInterface* body = nullptr;
  std::vector<VolumeFeatureInterface*> volumes;
};

struct VolumeTree {
  TreeViewNode* mills = nullptr;
  NCAFolder* noCost = nullptr;
  std::vector<VolumeFeatureItem*> rows;
};

// A costed milling volume in the mill operations folder, one without cost in "no cost assigned"; every
// row open.
VolumeTree FillVolumeRows(mvcTreeView& tree, const std::vector<VolumeFeatureInterface*>& volumes, HMODULE module) {
  VolumeTree made;
  made.mills = new MillOperationsFolder(mrv::tree::rows::LoadText(module, kMillFolderText), module);
  made.noCost = new NCAFolder(mrv::tree::rows::LoadText(module, kNoCostFolderText), module);
  InsertRootFolders(tree, {made.mills, made.noCost});
  for (VolumeFeatureInterface* volume : volumes)
    made.rows.push_back(new VolumeFeatureItem(&tree, volume->GetCost() > 0.0 ? made.mills : made.noCost, volume, module));
  OpenEveryRow(tree, made.mills);
  OpenEveryRow(tree, made.noCost);
  return made;
}

class VolumeFeatureItemPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

// The pocket costed as a volume: named from the engine's text, priced as the pocket was, its roughing row
// naming the end mill.
TEST_P(VolumeFeatureItemPictures, MachinedBlockPocketCostedAsVolume) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  VolumeSession session;
  ASSERT_EQ(session.volumes.size(), 1u);
  treetest::TreeFrame window(MulDiv(340, dpi, 96), MulDiv(24 * 5, dpi, 96));
  PreparePictureTree(*window.tree, timeMode);
  const VolumeTree rows = FillVolumeRows(*window.tree, session.volumes, session.Module());
  VolumeFeatureItem* volume = rows.rows.front();
  EXPECT_EQ(volume->GetParent(), rows.mills);
  EXPECT_EQ(LabelOf(volume), "Milling Volume 1") << "the engine names a volume made from a pocket";
  EXPECT_NEAR(volume->GetValue(), kPocketCost, 1e-9);
  const std::vector<TreeViewNode*> passes = ChildrenOf(volume);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(LabelOf(passes.front()), "Flat End Mill - Ø8.00 mm");
  EXPECT_FALSE(passes.front()->ShowsNameItalic()) << "no offset of the user's";
  EXPECT_NEAR(passes.front()->GetValue(), session.volumes.front()->GetOperationCost(1), 1e-12);
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd,
               std::string("engine_machined_block_volume_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

class mvmCostPerVolumeDialogPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The volume row's "cost per volume" opens the dialog on the engine's values in the options' units; the
// user's 0.5 typed for the roughing prices the volume by its removed volume.
TEST_P(mvmCostPerVolumeDialogPictures, PocketVolumeCostedPerVolume) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  VolumeSession session;
  ASSERT_EQ(session.volumes.size(), 1u);
  VolumeFeatureInterface* volume = session.volumes.front();
  treetest::TreeFrame window(320, 160);
  PreparePictureTree(*window.tree, false);
  const VolumeTree rows = FillVolumeRows(*window.tree, session.volumes, session.Module());
  const double perUnit = Weldment::Machining::mvmCostPerVolumeDialog::DisplayUnitsPerMetre(session.body);
  std::vector<bool> enabled;
  ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    CheckPicture(ctx.Window(), "engine_cost_per_volume_dialog_" + std::to_string(dpi));
    for (int edit : {kRoughingEdit, kSemiFinishingEdit, kFinishingEdit}) enabled.push_back(::IsWindowEnabled(ctx.Item(edit)));
    TestInput::Click(ctx.Item(kRoughingEdit));
    ::SetWindowTextW(ctx.Item(kRoughingEdit), u"");
    TestInput::TypeText(u"0.5");
    ctx.Click(kOkButton);
  });
  bool found = false;
  PickByKeys(Text(session.Module(), kVolumeToolMenuText), Text(session.Module(), kCostPerVolumeText), found);
  CPoint point(5, 5);
  rows.rows.front()->ShowContextMenu(window.tree, &point);
  PopupMenuScript::Reset();
  ASSERT_TRUE(found);
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true})) << "every row of a volume costed on all its finishes";
  EXPECT_TRUE(volume->IsCostPerVolume());
  EXPECT_NEAR(volume->GetCostPerVolume(1), 0.5 * perUnit * perUnit * perUnit, 1e-6);
  EXPECT_NEAR(volume->GetCost(), volume->GetCostPerVolume(1) * volume->GetVolume(), 1e-6)
      << "the roughing removes the whole volume at the typed rate";
}

// The user selects the three volumes of a block with three pockets and types one cost per volume for each
// finish in the dialog of the shared menu: every volume takes the three values and is priced by them.
TEST(MultiVolumeMenuManagerOverEngine, CostPerVolumeTypedForThreeVolumes) {
  VolumeSession session("three-pockets.mrvprt");
  ASSERT_EQ(session.volumes.size(), 3u);
  treetest::TreeFrame window(340, 200);
  PreparePictureTree(*window.tree, false);
  const VolumeTree rows = FillVolumeRows(*window.tree, session.volumes, session.Module());
  ASSERT_EQ(rows.rows.size(), 3u);
  const double perUnit = Weldment::Machining::mvmCostPerVolumeDialog::DisplayUnitsPerMetre(session.body);
  const double perCubicMetre = perUnit * perUnit * perUnit;
  MultiVolumeMenuManager manager(nullptr, session.Module());
  manager.SetBody(session.body);
  ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    for (auto [edit, text] : {std::pair{kRoughingEdit, u"0.25"}, {kSemiFinishingEdit, u"0.5"}, {kFinishingEdit, u"1"}}) {
      TestInput::Click(ctx.Item(edit));
      ::SetWindowTextW(ctx.Item(edit), u"");
      TestInput::TypeText(text);
    }
    ctx.Click(kOkButton);
  });
  bool found = false;
  PickByKeys(Text(session.Module(), kVolumeToolMenuText), Text(session.Module(), kCostPerVolumeText), found);
  const std::vector<TreeViewNode*> selection(rows.rows.begin(), rows.rows.end());
  mvcEventMenu menu;
  manager.AppendCostMethodMenu(menu, selection);
  menu.Track(window.tree, CPoint(5, 5));
  PopupMenuScript::Reset();
  ASSERT_TRUE(found);
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  for (VolumeFeatureInterface* volume : session.volumes) {
    EXPECT_TRUE(volume->IsCostPerVolume()) << volume->GetName().ToUtf8();
    EXPECT_NEAR(volume->GetCostPerVolume(1), 0.25 * perCubicMetre, 1e-6);
    EXPECT_NEAR(volume->GetCostPerVolume(2), 0.5 * perCubicMetre, 1e-6);
    EXPECT_NEAR(volume->GetCostPerVolume(3), 1.0 * perCubicMetre, 1e-6);
    EXPECT_NEAR(volume->GetCost(), 0.25 * perCubicMetre * volume->GetVolume(), 1e-6) << "the one roughing pass";
  }
  EXPECT_LT(session.volumes[2]->GetCost(), session.volumes[0]->GetCost()) << "the smaller pocket costs less";
}

// A right click on the volume and the keys into "to hole-making tools": the engine drills the volume, and
// the rows made again show its one hole-making operation.
TEST(VolumeFeatureItemOverEngine, ToolFamilySwitchedByTheUser) {
  VolumeSession session;
  ASSERT_EQ(session.volumes.size(), 1u);
  VolumeFeatureInterface* volume = session.volumes.front();
  treetest::TreeFrame window(340, 200);
  PreparePictureTree(*window.tree, false);
  VolumeTree rows = FillVolumeRows(*window.tree, session.volumes, session.Module());
  ASSERT_EQ(volume->GetCalculationType(), 0);
  bool found = false;
  const CString drill = mrv::tree::rows::LoadText(session.Module(), Weldment::Machining::VolumeToolText(3));
  PickByKeys(Text(session.Module(), kToHoleToolsText), std::u16string(drill.GetString(), drill.GetLength()), found);
  TestInput::Reset();
  TestInput::Click(window.tree->m_hWnd, window.LabelPoint(rows.rows.front()), TestInput::Right);
  TestInput::Pump();
  PopupMenuScript::Reset();
  ASSERT_TRUE(found);
  EXPECT_EQ(volume->GetCalculationType(), 1) << "hole-making";
  EXPECT_EQ(volume->GetToolType(), 3);
  EXPECT_FALSE(volume->IsCostPerVolume());
  window.tree->RemoveNode(rows.mills);
  window.tree->RemoveNode(rows.noCost);
  rows = FillVolumeRows(*window.tree, session.volumes, session.Module());
  EXPECT_EQ(rows.rows.front()->GetChildCount(), 1) << "one hole-making operation, no added ones";
  TestInput::Reset();
}

// "Save removal volumes" from the volume's menu: the file dialog proposes the document's folder and name;
// the path the user confirms is written; a folder that is not there gives one message and no file.
TEST(VolumeFeatureItemOverEngine, RemovalVolumesSavedToTheConfirmedPathOrOneMessage) {
  VolumeSession session;
  ASSERT_EQ(session.volumes.size(), 1u);
  treetest::TreeFrame window(340, 200);
  PreparePictureTree(*window.tree, false);
  const VolumeTree rows = FillVolumeRows(*window.tree, session.volumes, session.Module());
  struct Case {
    std::string path;
    bool written;
  } cases[] = {{session.world.folder + "/not-there/saved-volumes.mrvprt", false},
               {session.world.folder + "/saved-volumes.mrvprt", true}};
  for (const Case& c : cases) {
    CString proposed;
    std::string message;
    ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
      proposed = ctx.Record().fileName;
      ctx.SetCheckButton(3171, FALSE);
      ctx.AnswerPath(CString::FromUtf8(c.path));
    });
    if (!c.written)
      ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
        message = ctx.Record().text.ToUtf8();
        ctx.Answer(IDOK);
      });
    bool found = false;
    PickByKeys(u"", Text(session.Module(), kSaveVolumesText), found);
    CPoint point(5, 5);
    rows.rows.front()->ShowContextMenu(window.tree, &point);
    PopupMenuScript::Reset();
    ASSERT_TRUE(found);
    EXPECT_EQ(ModalRunner::Pending(), 0u);
    EXPECT_EQ(proposed.ToUtf8(), session.world.folder + "/machined-block_RemovalVolumes_1.mrvprt");
    EXPECT_EQ(fs::exists(c.path), c.written) << c.path;
    EXPECT_EQ(message, c.written ? "" : "The removal volumes could not be saved to this file.");
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, VolumeFeatureItemPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, mvmCostPerVolumeDialogPictures, ::testing::Values(96, 144));

}  // namespace volumerowsengine
}  // namespace rows_over_engine_test
