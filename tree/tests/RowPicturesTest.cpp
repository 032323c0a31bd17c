// Pictures of the body and assembly rows in the tree control at 96 and 144 DPI, in cost and in time mode:
// a welded frame's body folders and rows, a gearbox's parts with a sub-assembly and its nested parts (one
// covered), and the purchased cost dialog. A run with MRV_WRITE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <unistd.h>

#include "AssemblyFolders.h"
#include "BodyFolders.h"
#include "BodyItems.h"
#include "CDPIHelper_c.h"
#include "CaptionItems.h"
#include "NestedItems.h"
#include "RowPictureSupport.h"
#include "RowTestSupport.h"

#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace fs = std::filesystem;
using namespace rowtest;
using namespace Weldment;

namespace rowpictures {

// Plain coloured squares for the named pictures, so that a wrong picture name shows as a wrong colour.
std::shared_ptr<Gdiplus::Bitmap> FrameIcon(const CString& name) {
  static const std::map<std::string, Gdiplus::Color> colours = {
      {"FolderImage", Gdiplus::Color(255, 220, 170, 40)},      {"WeldmentCostingPP", Gdiplus::Color(255, 40, 110, 190)},
      {"WeldmentGusset", Gdiplus::Color(255, 120, 80, 170)},   {"WeldmentEndCap", Gdiplus::Color(255, 60, 160, 160)},
      {"WarningImage", Gdiplus::Color(255, 210, 50, 40)},      {"OtherBody", Gdiplus::Color(255, 120, 120, 120)},
      {"CostingMethodItem", Gdiplus::Color(255, 90, 90, 200)}, {"BodyTemplate", Gdiplus::Color(255, 160, 110, 60)},
      {"PartCustomOperation", Gdiplus::Color(255, 60, 150, 80)}, {"PurchasedPart", Gdiplus::Color(255, 200, 120, 30)},
      {"PurchasedAssembly", Gdiplus::Color(255, 230, 140, 20)}, {"AssemblyCustomOperation", Gdiplus::Color(255, 30, 130, 200)},
      {"ExcludedPart", Gdiplus::Color(255, 170, 170, 170)},
  };
  return IconOf(colours, name);
}

// The welded frame's bodies: four tube members of one cut-list item, two angles, two gussets, four end caps
// and a body nothing could cost.
struct WeldedFrame {
  WeldedFrame() {
    tube.type = 3;
    tube.classKind = 3;
    tube.count = 4;
    tube.total = 18.25;
    tube.minutes = 6.5;
    tube.templatePath = u"/templates/Steel frames.mrvctm";
    angle.count = 2;
    angle.total = 9.4;
    angle.customCost = 20.0;  // a user total
    angle.minutes = 3.0;
    gusset.count = 2;
    gusset.total = 1.2;
    cap.count = 4;
    cap.total = 0.0;  // no cost: warning
    plate.type = 5;
    plate.classKind = 5;
    plate.total = 0.0;
    for (FakeBody* body : {&tube, &angle, &gusset, &cap, &plate}) configuration.Add(*body);
    configuration.model = &part;
    part.configuration = &configuration;
  }
  FakeBody tube{u"Tube 50x50x4"}, angle{u"Angle 30x30x3"}, gusset{u"Gusset 1"}, cap{u"End cap 1"}, plate{u"Base plate"};
  FakeConfig configuration;
  FakePart part{u"Welded frame"};
};

void FillFrame(mvcTreeView& tree, WeldedFrame& frame, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  auto* members = new StructuralBodiesFolder(text(3016), module);
  tree.InsertRootNode(members);
  members->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  auto* tube = new StructuralBodyItem(nullptr, &frame.tube, module);
  tree.InsertNode(tube, members);
  tree.InsertNode(new CostingMethodItem(&frame.tube, nullptr, module), tube);
  tree.InsertNode(new TemplateItem(&frame.tube, nullptr, module), tube);
  tree.InsertNode(new StructuralBodyItem(nullptr, &frame.angle, module), members);
  auto* gussets = new GussetsFolder(text(3230), module);
  tree.InsertRootNode(gussets);
  gussets->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  tree.InsertNode(new GussetFeatureItem(nullptr, &frame.gusset, module), gussets);
  auto* caps = new EndcapFolder(text(3231), module);
  tree.InsertRootNode(caps);
  caps->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  tree.InsertNode(new EndcapFeatureItem(nullptr, &frame.cap, module), caps);
  auto* noCost = new NoCostAssignedBodiesFolder(text(3118), module);
  tree.InsertRootNode(noCost);
  noCost->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  tree.InsertNode(new NoCostBodyItem(nullptr, &frame.plate, module), noCost);
  for (TreeViewNode* folder : {static_cast<TreeViewNode*>(members), static_cast<TreeViewNode*>(gussets),
                               static_cast<TreeViewNode*>(caps), static_cast<TreeViewNode*>(noCost)})
    tree.ExpandNode(folder, true);
}

// The gearbox: shaft (2 instances) and housing costed from the template, a purchased bearing, and a
// bought sub-assembly "Gear set" (2 instances) whose gear and pin are covered by it.
struct Gearbox {
  Gearbox() {
    assembly.AddPart(shaft, 2);
    assembly.AddPart(housing, 1);
    assembly.AddSub(gears, 2);
    gears.AddPart(gear, 3);
    gears.AddPart(pin, 6);
    shaftBody.minutes = 4.0;
    shaftConfiguration.Add(shaftBody);
    housingBody.minutes = 12.5;
    housingConfiguration.Add(housingBody);
    shaft.configuration = &shaftConfiguration;
    shaft.cost = 42.5;
    housing.configuration = &housingConfiguration;
    housing.cost = 118.0;
    housing.configurationCost = 100.0;
    gears.mode = 1;
    gears.componentCosts = {{AssemblyCostEntered, 75.0}};
    gear.cost = 12.0;
    pin.cost = 0.8;
  }
  FakeAssembly assembly{u"Gearbox"}, gears{u"Gear set"};
  FakePart shaft{u"Shaft"}, housing{u"Housing"}, gear{u"Gear"}, pin{u"Pin"};
  FakeBody shaftBody{u"Shaft body"}, housingBody{u"Housing body"};
  FakeConfig shaftConfiguration, housingConfiguration;
};

void FillGearbox(mvcTreeView& tree, Gearbox& box, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  auto* parts = new PartsFolder(text(3209), module);
  tree.InsertRootNode(parts);
  parts->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  tree.InsertNode(new PartItem(nullptr, &box.shaft, module), parts);
  tree.InsertNode(new PartItem(nullptr, &box.housing, module), parts);
  auto* gears = new NestedAssemblyItem(&box.assembly, &box.gears, module);
  tree.InsertRootNode(gears);
  gears->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  tree.InsertNode(new NestedPartItem(&box.gears, nullptr, &box.gear, module), gears);
  tree.InsertNode(new NestedPartItem(&box.gears, nullptr, &box.pin, module), gears);
  tree.ExpandNode(parts, true);
  tree.ExpandNode(gears, true);
}

class RowPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  PictureScope pictures;
};

TEST_P(RowPictures, WeldedFrameBodyRows) {
  const auto [dpi, timeMode] = GetParam();
  DpiScope scale(dpi);
  RowScope scope;
  WeldedFrame frame;
  scope.Project().part = &frame.part;
  treetest::TreeFrame window(MulDiv(300, dpi, 96), MulDiv(24 * 11, dpi, 96));
  mvcTreeView& tree = *window.tree;
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&FrameIcon);
  tree.SetTimeMode(timeMode);
  FillFrame(tree, frame, scope.Module());
  tree.Invalidate();
  CheckPicture(window.frame.m_hWnd, std::string("welded_frame_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

TEST_P(RowPictures, GearboxPartAndNestedRows) {
  const auto [dpi, timeMode] = GetParam();
  DpiScope scale(dpi);
  RowScope scope;
  Gearbox box;
  scope.Project().assembly = &box.assembly;
  treetest::TreeFrame window(MulDiv(300, dpi, 96), MulDiv(24 * 7, dpi, 96));
  mvcTreeView& tree = *window.tree;
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&FrameIcon);
  tree.SetTimeMode(timeMode);
  FillGearbox(tree, box, scope.Module());
  tree.Invalidate();
  CheckPicture(window.frame.m_hWnd, std::string("gearbox_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

class PurchasedCostDialogPictures : public ::testing::TestWithParam<int> {
 protected:
  PictureScope pictures;
};

TEST_P(PurchasedCostDialogPictures, PartsPurchasedCost) {
  const int dpi = GetParam();
  DpiScope scale(dpi);
  RowScope scope;
  Gearbox box;
  scope.Project().assembly = &box.assembly;
  box.shaft.purchased = 42.5;
  PartItem row(nullptr, &box.shaft, scope.Module());
  mrv::mfc::ModalRunner::Expect([dpi](mrv::mfc::ModalContext& ctx) {
    CheckPicture(ctx.Window(), "purchased_cost_dialog_" + std::to_string(dpi));
    ctx.End(IDCANCEL);
  });
  row.EnterPurchasedCost(nullptr, CPoint());
  EXPECT_EQ(Joined(), "");
}

INSTANTIATE_TEST_SUITE_P(Dpi, RowPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, PurchasedCostDialogPictures, ::testing::Values(96, 144));

}  // namespace rowpictures
