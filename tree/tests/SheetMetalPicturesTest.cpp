// Pictures of the setup, weld and custom-operation rows of a welded frame and of the six folders of a
// sheet-metal bracket in the tree control, at 96 and 144 DPI, in cost and in time mode. A run with
// MRV_WRITE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <unistd.h>

#include "BodyFolders.h"
#include "CDPIHelper_c.h"
#include "CustomOperationItems.h"
#include "RowPictureSupport.h"
#include "SetupCostItem.h"
#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowFakes.h"
#include "WeldItems.h"

#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace fs = std::filesystem;
using namespace rowtest;
using namespace Weldment;

namespace sheetmetalpictures {

using PictureDpi = rowpictures::DpiScope;
using PictureFonts = rowpictures::PictureScope;

// Each test fills a struct of fake cost objects, sizes a window for the DPI under test, and gives
// its tree a font, an icon source and a time mode. A fill function then inserts the folders,
// creates the item rows on them and expands them, and the painted window is compared with a
// picture named after scene, mode and DPI. The fill functions read the mode back from the tree, so
// it has to be set before they run. Rows are handed raw pointers into the struct, which is
// therefore declared before the window and destroyed after it.
void CheckRowsPicture(HWND window, const std::string& name) { rowpictures::CheckPicture(window, name); }

// Plain coloured squares for the named pictures, so that a wrong picture name shows as a wrong colour.
std::shared_ptr<Gdiplus::Bitmap> RowIcon(const CString& name) {
  // Static, so the map is built on the first call and reused. The first number of each colour is
  // its alpha, and 255 makes the square opaque: FolderImage is red 220, green 170, blue 40.
  static const std::map<std::string, Gdiplus::Color> colours = {
      {"FolderImage", Gdiplus::Color(255, 220, 170, 40)},       {"WarningImage", Gdiplus::Color(255, 210, 50, 40)},
      {"SetupCostItem", Gdiplus::Color(255, 100, 100, 220)},    {"FilletWeldImage", Gdiplus::Color(255, 230, 120, 30)},
      {"WeldBeadImage", Gdiplus::Color(255, 240, 190, 90)},     {"PartCustomOperation", Gdiplus::Color(255, 60, 150, 80)},
      {"EdgeCustomOperation", Gdiplus::Color(255, 40, 120, 120)}, {"CutPathItemImage", Gdiplus::Color(255, 200, 60, 160)},
      {"BendItemImage", Gdiplus::Color(255, 40, 110, 190)},     {"HemItemImage", Gdiplus::Color(255, 90, 160, 220)},
      {"PunchFeatureImage", Gdiplus::Color(255, 120, 80, 170)}, {"CrossBreakImage", Gdiplus::Color(255, 130, 130, 60)},
  };
  return rowpictures::IconOf(colours, name);
}

// One bead of a weld. GetName returns a reference to the member, so the result is valid only as
// long as this object lives.
class PictureWeldOperation : public NeutralWeldOperationBase {
 public:
  PictureWeldOperation(CString name, bool mismatch) : name(name), mismatch(mismatch) {}
  const CString& GetName() const override { return name; }
  bool IsSizeMismatch() const override { return mismatch; }
  CString name;
  bool mismatch;
};

// A weld whose name and cost are chosen by the test, while its kind and cost text are the same for
// each instance.
class PictureWeld : public NeutralWeldBase {
 public:
  PictureWeld(CString name, double cost) : name(name), cost(cost) {}
  int32_t GetKind() override { return 1; }
  CString GetName() override { return name; }
  double GetCost() override { return cost; }
  // The text does not follow the cost field. 1.2 x 20.50 gives 24.60, the cost of the first weld
  // below; the unpriced weld returns the same text with a cost of 0.
  CString GetCostText() override { return u"1.2 m x 20.50/m"; }
  // Builds a new list of plain pointers on each call. The weld keeps ownership, so callers must
  // not delete them or use them after the weld is gone.
  std::vector<WeldOperationInterface*> GetOperations() override {
    std::vector<WeldOperationInterface*> list;
    for (auto& operation : operations) list.push_back(operation.get());
    return list;
  }
  CString name;
  double cost;
  std::vector<std::unique_ptr<PictureWeldOperation>> operations;
};

// The welded frame's setups (a template saw setup with a user cost, a weld setup), welds (a costed fillet
// weld of two beads, one whose bead size does not fit, and one the template cannot price) and custom
// operations (paint per part, deburring per edge with a user cost).
struct WeldedFrameRows {
  // Runs after the members below are initialised and stores the addresses of some of them in
  // others, so the struct has to stay where it was built; a copy or move would leave those
  // pointers aimed at the old object.
  WeldedFrameRows() {
    saw.userCost = 15.0;
    fillet.operations.push_back(std::make_unique<PictureWeldOperation>(u"Fillet 4 mm", false));
    fillet.operations.push_back(std::make_unique<PictureWeldOperation>(u"Fillet 6 mm", true));
    // This bead fits, so the zero cost of its weld stands apart from the size mismatch shown on
    // the other weld.
    unpriced.operations.push_back(std::make_unique<PictureWeldOperation>(u"Fillet 3 mm", false));
    // Replaces the 6.0 that FakeCustomOperation reports without a user cost. Paint keeps the 6.0,
    // so the picture holds both cases.
    deburr.userCost = 4.0;
    // Part and configuration point at each other, so that either can be reached from the other.
    part.configuration = &configuration;
    configuration.model = &part;
  }
  FakeSetup saw{10, u"Saw setup", 12.5};
  FakeSetup weldSetup{19, u"MIG setup", 8.0};
  PictureWeld fillet{u"Fillet Bead1", 24.6};
  PictureWeld unpriced{u"Fillet Bead2", 0.0};
  FakeCustomOperation paint{0, u"Paint"};
  FakeCustomOperation deburr{3, u"Deburr"};
  FakeConfig configuration;
  FakePart part{u"Welded frame"};
};

// Inserts the three folders as roots first, then creates each item with the tree and its folder.
// The items are given addresses inside rows, so rows must outlive the tree.
void FillWeldedFrame(mvcTreeView& tree, WeldedFrameRows& rows, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  auto* setups = new SetupCostBodiesFolder(text(3015), module);
  auto* welds = new WeldingFolder(text(3018), module);
  auto* operations = new CustomOperationsBodyFolder(text(3019), module);
  // The casts give the braced list a single element type; three different pointer types could not
  // be deduced into one list.
  for (BaseFolder* folder : {static_cast<BaseFolder*>(setups), static_cast<BaseFolder*>(welds),
                             static_cast<BaseFolder*>(operations)}) {
    tree.InsertRootNode(folder);
    folder->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
  }
  new SetupCostItem(&tree, setups, &rows.saw, module);
  new SetupCostItem(&tree, setups, &rows.weldSetup, module);
  new WeldFeatureItem(&tree, welds, &rows.fillet, module);
  new WeldFeatureItem(&tree, welds, &rows.unpriced, module);
  new CustomOperationItem(&tree, operations, &rows.paint, module);
  new CustomOperationItem(&tree, operations, &rows.deburr, module);
  for (BaseFolder* folder : {static_cast<BaseFolder*>(setups), static_cast<BaseFolder*>(welds),
                             static_cast<BaseFolder*>(operations)}) {
    // The first pass ran while the folders were empty. This one repeats the mode with the items in
    // place, before the folders are expanded.
    folder->SetTimeMode(tree.GetTimeMode());
    folder->ExpandAll(&tree);
  }
}

// The sheet-metal bracket: a template brake setup, two laser cut paths, a bend and a hem, a punch, a
// custom operation per edge and a fixed cost, and, without cost, a cut path the user zeroed and a cross
// break; "no cost assigned" flagged.
struct BracketRows {
  BracketRows() {
    // Fields are id, name, type bit and price. The prices agree with the costs of the features
    // below: 2.5 is the default of FakeFeature, used by the bend, and the hem and the punch are
    // set to 4.0 and 1.75 by hand, since the fake feature does not look its price up.
    body.costing->operations = {{31, u"Air bend", 4, 2.5}, {23, u"Hem C", 8, 4.0}, {41, u"Louver", 16, 1.75}};
    outline.name = u"Outline1";
    inner.name = u"Inner1";
    // The outline keeps the defaults of FakeCutPath, 3.2 and 1.5 minutes, so the two cut rows
    // differ in both modes.
    inner.cost = 1.1;
    inner.minutes = 0.6;
    zeroed.name = u"Slot1";
    // Zero is a real user cost, because only negative values mean none: HasUserCost is true and
    // GetCost returns 0 instead of 3.2. The minutes are cleared separately, as the user cost does
    // not touch them.
    zeroed.userCost = 0.0;
    zeroed.minutes = 0.0;
    bend.operationName = u"Air bend";
    hem.operationName = u"Hem C";
    hem.cost = 4.0;
    punch.operationName = u"Louver";
    punch.tool = u"Louver tool";
    punch.cost = 1.75;
    // Unlike the zeroed cut path, the cross break has no user cost. It reports itself as not
    // costed, and its cost has to be cleared too or it would still return the default 2.5.
    crossBreak.priced = false;
    crossBreak.cost = 0.0;
    grind.owner = &body;
    grind.userCost = 2.0;
    fixed.owner = &body;
    part.configuration = &configuration;
    configuration.activeBody = &body;
  }
  // Declared before the cut paths and features that hold its address, and so destroyed after them.
  FakeSheetMetalBody body;
  FakeSetup brake{10, u"Brake setup", 20.0};
  FakeCutPath outline{&body}, inner{&body}, zeroed{&body};
  FakeFeature bend{1, u"Bend1", &body}, hem{2, u"Hem1", &body}, punch{3, u"Louver1", &body};
  FakeFeature crossBreak{5, u"CrossBreak1", &body};
  FakeCustomOperation grind{3, u"Grind"};
  FakeCostOperation fixed;
  FakeConfig configuration;
  FakePart part{u"Bracket"};
};

// Works like FillWeldedFrame, but sets the time mode once, after the items exist. The cut path
// folder also receives the body.
void FillBracket(mvcTreeView& tree, BracketRows& rows, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  auto* setups = new SheetMetal::SetupCostFolder(text(3027), module);
  auto* cuts = new SheetMetal::CutPathesFolder(text(3002), module, &rows.body);
  auto* bends = new SheetMetal::BendsFolder(text(3003), module);
  auto* library = new SheetMetal::LibraryFeaturesFolder(text(3004), module);
  auto* operations = new SheetMetal::CustomOperationsFolder(text(3005), module);
  auto* noCost = new SheetMetal::NoCostAssignedFolder(text(3006), module);
  // The named element type converts each folder pointer to its base, so no casts are needed here.
  const std::vector<BaseFolder*> folders = {setups, cuts, bends, library, operations, noCost};
  for (BaseFolder* folder : folders) tree.InsertRootNode(folder);
  // The qualifier matters: SetupCostItem and CustomOperationItem without it are the classes
  // FillWeldedFrame uses.
  new SheetMetal::SetupCostItem(&tree, setups, &rows.brake, module);
  new SheetMetal::CutPathItem(&tree, cuts, &rows.outline, module);
  new SheetMetal::CutPathItem(&tree, cuts, &rows.inner, module);
  new SheetMetal::FeatureItem(&tree, bends, &rows.bend, module);
  new SheetMetal::FeatureItem(&tree, bends, &rows.hem, module);
  new SheetMetal::FeatureItem(&tree, library, &rows.punch, module);
  new SheetMetal::CustomOperationItem(&tree, operations, &rows.grind, module);
  new CostCustomOperationItem(&tree, operations, &rows.fixed, module);
  // The folder is chosen here by hand. These are the same item classes as for the priced rows, and
  // nothing in this function looks at the cost to sort them.
  new SheetMetal::CutPathItem(&tree, noCost, &rows.zeroed, module);
  new SheetMetal::FeatureItem(&tree, noCost, &rows.crossBreak, module);
  noCost->SetWarning(true);
  for (BaseFolder* folder : folders) {
    folder->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
    folder->ExpandAll(&tree);
  }
}

// The parameter is the pair of DPI and time mode, which each test unpacks first.
class RowKindPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  // A fixture member, so it is in place before the test body starts and is released after the
  // body's locals, the window among them, are gone.
  PictureFonts fonts;
};

TEST_P(RowKindPictures, WeldedFrameSetupWeldAndCustomOperationRows) {
  const auto [dpi, timeMode] = GetParam();
  // Set before the window and its tree are created, and kept until the end of the test so that
  // painting happens at the same DPI.
  PictureDpi scale(dpi);
  RowScope scope;
  WeldedFrameRows rows;
  scope.Project().part = &rows.part;
  // Scales the 96 DPI size: 300 x 288 becomes 450 x 432 at 144. The twelve steps of 24 equal the
  // number of folders, items and beads: 3 + 6 + 3.
  treetest::TreeFrame window(MulDiv(300, dpi, 96), MulDiv(24 * 12, dpi, 96));
  mvcTreeView& tree = *window.tree;
  // A stock font belongs to the system, so nothing here has to delete it.
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&RowIcon);
  tree.SetTimeMode(timeMode);
  FillWeldedFrame(tree, rows, scope.Module());
  tree.Invalidate();
  // Each combination has its own reference, for example welded_frame_rows_time_144.
  CheckRowsPicture(window.frame.m_hWnd,
                   std::string("welded_frame_rows_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

TEST_P(RowKindPictures, SheetMetalBracketFolders) {
  const auto [dpi, timeMode] = GetParam();
  PictureDpi scale(dpi);
  RowScope scope;
  BracketRows rows;
  scope.Project().part = &rows.part;
  // Sixteen steps of 24 for six folders and ten items: 300 x 384 at 96 DPI, 450 x 576 at 144.
  treetest::TreeFrame window(MulDiv(300, dpi, 96), MulDiv(24 * 16, dpi, 96));
  mvcTreeView& tree = *window.tree;
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&RowIcon);
  tree.SetTimeMode(timeMode);
  FillBracket(tree, rows, scope.Module());
  tree.Invalidate();
  CheckRowsPicture(window.frame.m_hWnd,
                   std::string("sheet_metal_bracket_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

// Two DPI values times two modes run each test four times, which makes eight pictures.
INSTANTIATE_TEST_SUITE_P(Dpi, RowKindPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

}  // namespace sheetmetalpictures
