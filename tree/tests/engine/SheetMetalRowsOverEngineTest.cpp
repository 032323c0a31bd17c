// The setup, weld and custom-operation rows of the welded frame and the six folders of the sheet-metal
// bracket over the real engine: the samples opened in the host stand-in and costed on the samples'
// templates, the rows made from the engine's welds, setups, features and cut paths as the tree dialogs
// place them, their figures and menus against the engine's own, and pictures at 96 and 144 DPI in cost
// and time mode compared with references under tree/tests/data (MRV_WRITE_REFERENCES=1 rewrites them).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "BodyFolders.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "CustomOperationItems.h"
#include "MenuEntries.h"
#include "RowPictureSupport.h"
#include "SampleWorld.h"
#include "SetupCostItem.h"
#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowKinds.h"
#include "WeldFeatureInterface.h"
#include "WeldItems.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSetupCostInterface.h"

namespace rows_over_engine_test {

using mrv::ui::TestInput;
using rowpictures::CheckPicture;

// The pictures the weld and sheet-metal rows name, as plain coloured squares (a wrong name shows as a
// wrong colour); the body rows' names keep their colours.
std::shared_ptr<Gdiplus::Bitmap> RowIcon(const CString& name) {
  static const std::map<std::string, Gdiplus::Color> colours = {
      {"SetupCostItem", Gdiplus::Color(255, 100, 100, 220)},    {"FilletWeldImage", Gdiplus::Color(255, 230, 120, 30)},
      {"WeldBeadImage", Gdiplus::Color(255, 240, 190, 90)},     {"EdgeCustomOperation", Gdiplus::Color(255, 40, 120, 120)},
      {"CutPathItemImage", Gdiplus::Color(255, 200, 60, 160)},  {"BendItemImage", Gdiplus::Color(255, 40, 110, 190)},
      {"HemItemImage", Gdiplus::Color(255, 90, 160, 220)},      {"PunchFeatureImage", Gdiplus::Color(255, 120, 80, 170)},
      {"CrossBreakImage", Gdiplus::Color(255, 130, 130, 60)},
  };
  const CString copy = name;
  auto it = colours.find(copy.ToUtf8());
  if (it == colours.end()) return rowpictures::NamedIcon(name);
  auto icon = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  Gdiplus::Graphics g(icon.get());
  g.Clear(Gdiplus::Color(0, 0, 0, 0));
  Gdiplus::SolidBrush brush(it->second);
  g.FillRectangle(&brush, 2, 2, 12, 12);
  return icon;
}

void PrepareTree(mvcTreeView& tree, bool timeMode) {
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&RowIcon);
  tree.SetTimeMode(timeMode);
}

// The user's own additions to the welded frame before it is costed: a per-part custom operation (paint at
// 2.50 a part) and a setup of the user's own.
struct WeldedFrameAdditions {
  CustomOperationInterface* paint = nullptr;
  mvcSetupCostInterface* ownSetup = nullptr;
};

WeldedFrameAdditions AddUserRows(PartInterface& part) {
  WeldedFrameAdditions made;
  ConfigInterface* configuration = part.GetConfiguration(-1);
  if (!configuration) return made;
  made.paint = part.CreateCustomOperation(0, configuration);
  if (made.paint) {
    made.paint->SetName(u"Paint");
    made.paint->SetUserDefined();
    made.paint->SetRate(2.5);
    configuration->AddCustomOperation(made.paint);
  }
  made.ownSetup = configuration->AddLocalSetup();
  if (made.ownSetup) {
    made.ownSetup->SetName(u"Jig setup");
    made.ownSetup->SetUserCost(12.0);
  }
  configuration->Recalculate(true);
  return made;
}

// The welded frame's setup, weld and custom-operation rows as the multibody tree dialog places them: the
// weld setups and the user's setups, each weld with its bead rows, the part's custom operations; the
// folders open. Answers the three folders.
std::vector<BaseFolder*> FillWeldedFrameRows(mvcTreeView& tree, PartInterface& part, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  ConfigInterface* configuration = part.GetConfiguration(-1);
  if (!configuration) return {};
  auto* setups = new SetupCostBodiesFolder(text(3015), module);
  auto* welds = new WeldingFolder(text(3018), module);
  auto* operations = new CustomOperationsBodyFolder(text(3019), module);
  const std::vector<BaseFolder*> folders = {setups, welds, operations};
  for (BaseFolder* folder : folders) tree.InsertRootNode(folder);
  SetupCostList templated, welding, own;
  configuration->GetTemplateSetups(templated);
  configuration->CollectWeldSetups(welding);
  configuration->GetLocalSetups(own);
  for (const SetupCostList* listed : {&templated, &welding, &own})
    for (mvcSetupCostInterface* setup : *listed) new SetupCostItem(&tree, setups, setup, module);
  for (WeldFeatureInterface* weld : configuration->GetWeldFeatures()) new WeldFeatureItem(&tree, welds, weld, module);
  for (CustomOperationInterface* operation : configuration->GetCustomOperations())
    new CustomOperationItem(&tree, operations, operation, module);
  for (BaseFolder* folder : folders) {
    folder->SetTimeMode(tree.GetTimeMode());  // root rows take the mode from their dialog
    folder->ExpandAll(&tree);
  }
  return folders;
}

// The bracket's six folders as the sheet-metal tree dialog places the body's rows: the feature setups; cut
// paths; bends and hems; punches; features costed by the user alone; and, without cost, what the template
// cannot price or the user zeroed, the folder flagged when the template left something unpriced.
struct BracketFolders {
  SheetMetal::SetupCostFolder* setups = nullptr;
  SheetMetal::CutPathesFolder* cuts = nullptr;
  SheetMetal::BendsFolder* bends = nullptr;
  SheetMetal::LibraryFeaturesFolder* library = nullptr;
  SheetMetal::CustomOperationsFolder* operations = nullptr;
  SheetMetal::NoCostAssignedFolder* noCost = nullptr;
};

bool Zeroed(bool hasUserCost, double userCost) { return hasUserCost && userCost == 0.0; }

BracketFolders FillBracketRows(mvcTreeView& tree, SheetMetalBodyInterface& body, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  BracketFolders f;
  f.setups = new SheetMetal::SetupCostFolder(text(3027), module);
  f.cuts = new SheetMetal::CutPathesFolder(text(3002), module, &body);
  f.bends = new SheetMetal::BendsFolder(text(3003), module);
  f.library = new SheetMetal::LibraryFeaturesFolder(text(3004), module);
  f.operations = new SheetMetal::CustomOperationsFolder(text(3005), module);
  f.noCost = new SheetMetal::NoCostAssignedFolder(text(3006), module);
  const std::vector<BaseFolder*> folders = {f.setups, f.cuts, f.bends, f.library, f.operations, f.noCost};
  for (BaseFolder* folder : folders) tree.InsertRootNode(folder);
  SheetMetalSetupList setups;
  for (mvcSetupCostInterface* setup : body.GetFeatureSetups(setups))
    new SheetMetal::SetupCostItem(&tree, f.setups, setup, module);
  bool unpriced = false;
  for (mvcCutPathInterface* cut : body.GetCutPaths()) {
    const bool none = cut->IsCostMissing() || Zeroed(cut->HasUserCost(), cut->GetUserCost());
    unpriced = unpriced || cut->IsCostMissing();
    new SheetMetal::CutPathItem(&tree, none ? static_cast<TreeViewNode*>(f.noCost) : f.cuts, cut, module);
  }
  for (mvcFeatureInterface* feature : body.GetFeatures()) {
    TreeViewNode* parent = feature->GetFeatureType() == 3 ? static_cast<TreeViewNode*>(f.library) : f.bends;
    if (SheetMetal::IsListedAsCustomCost(feature)) parent = f.operations;
    if (feature->IsCostMissing() || Zeroed(feature->HasUserCost(), feature->GetUserCost())) parent = f.noCost;
    unpriced = unpriced || feature->IsCostMissing();
    new SheetMetal::FeatureItem(&tree, parent, feature, module);
  }
  for (CustomOperationInterface* operation : body.GetCustomOperations())
    new SheetMetal::CustomOperationItem(&tree, f.operations, operation, module);
  for (CostCustomOperation* fixed : body.GetFixedCostOperations())
    new CostCustomOperationItem(&tree, f.operations, fixed, module);
  f.noCost->SetWarning(unpriced);
  for (BaseFolder* folder : folders) {
    folder->SetTimeMode(tree.GetTimeMode());
    folder->ExpandAll(&tree);
  }
  return f;
}

// The samples' sheet-metal template with two more bend operations for the bracket's material and
// thickness: a panel bender at 2.25 a bend and a folding table without a price.
bool AddBendOperations(const std::string& folder) {
  sqlite3* db = nullptr;
  const bool done =
      sqlite3_open((folder + "/samples.mrvcts").c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db,
                   "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
                   "(4, 'Panel bender', 4, 15, 1), (5, 'Folding table', 4, 0, 0);"
                   "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) "
                   "VALUES (1, 1, 4, 2.25, 0, 1), (1, 1, 5, 0, 0, 1);",
                   nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

SheetMetalBodyInterface* BracketBody(PartInterface& part) {
  ConfigInterface* configuration = part.GetConfiguration(-1);
  if (!configuration) return nullptr;
  for (BodyInterface* body : configuration->GetBodies())
    if (auto* sheetMetal = dynamic_cast<SheetMetalBodyInterface*>(body)) return sheetMetal;
  return nullptr;
}

template <class Row>
std::vector<Row*> RowsOf(TreeViewNode* folder) {
  std::vector<Row*> rows;
  for (TreeViewNode* child : ChildrenOf(folder))
    if (auto* row = dynamic_cast<Row*>(child)) rows.push_back(row);
  return rows;
}

// The welded frame's welds priced by the multibody template's fillet bead, its weld setup and the user's
// own setup and paint operation: each row shows the engine's figure, each folder their sum, and a weld's
// choice menu checks the weld method that prices it.
TEST(WeldFeatureItem, WeldedFrameRowsShowTheEnginesWeldsSetupsAndOperations) {
  rowpictures::PictureScope pictures;
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("welded-frame.mrvprt", 0, model);
  ASSERT_TRUE(part);
  const WeldedFrameAdditions added = AddUserRows(*part);
  ASSERT_TRUE(added.paint && added.ownSetup);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(320, 320);
    const std::vector<BaseFolder*> folders = FillWeldedFrameRows(*window.tree, *part, world.Module());
    ASSERT_EQ(folders.size(), 3u);
    const std::vector<SetupCostItem*> setups = RowsOf<SetupCostItem>(folders[0]);
    const std::vector<WeldFeatureItem*> welds = RowsOf<WeldFeatureItem>(folders[1]);
    const std::vector<CustomOperationItem*> operations = RowsOf<CustomOperationItem>(folders[2]);
    ASSERT_EQ(setups.size(), 2u) << "the MIG setup and the user's jig setup";
    ASSERT_EQ(welds.size(), 2u);
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(LabelOf(setups[1]).rfind("Jig setup", 0), 0u) << LabelOf(setups[1]);
    EXPECT_NEAR(setups[1]->GetValue(), 12.0, 1e-9);
    EXPECT_GT(setups[0]->GetValue(), 0.0);
    double weldSum = 0.0;
    for (WeldFeatureItem* row : welds) {
      SCOPED_TRACE(LabelOf(row));
      EXPECT_NEAR(row->GetValue(), 32.0, 1e-6) << "640 mm of fillet at 0.05 a millimetre";
      EXPECT_EQ(row->GetChildCount(), 1) << "one bead operation";
      weldSum += row->GetValue();
      // A cosmetic bead is priced by its weld method: the submenu lists the template's one method, checked.
      EXPECT_EQ(MenuOf(*row, world.Module(), {3013, 3014, 3021, 3022, 3026, 3202, 3203}), "3202[?*] 3026");
    }
    EXPECT_NEAR(folders[1]->GetValue(), weldSum, 1e-6);
    EXPECT_EQ(LabelOf(operations[0]).rfind("Paint", 0), 0u) << LabelOf(operations[0]);
    EXPECT_NEAR(operations[0]->GetValue(), added.paint->GetCost(), 1e-9);
    EXPECT_GT(operations[0]->GetValue(), 0.0);
  }
  world.app->CloseAll();
}

// The bracket's rows: the bend and the louver priced by the template (1.50 a bend, 2 hits at 0.75), the
// three laser cut paths, the two feature setups; each folder sums its rows.
TEST(SheetMetalFolders, BracketRowsShowTheEnginesFeaturesCutPathsAndSetups) {
  rowpictures::PictureScope pictures;
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("sheet-metal-bracket.mrvprt", 0, model);
  ASSERT_TRUE(part);
  SheetMetalBodyInterface* body = BracketBody(*part);
  ASSERT_TRUE(body);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(320, 400);
    const BracketFolders f = FillBracketRows(*window.tree, *body, world.Module());
    EXPECT_EQ(RowsOf<SheetMetal::SetupCostItem>(f.setups).size(), 2u);
    const auto cuts = RowsOf<SheetMetal::CutPathItem>(f.cuts);
    ASSERT_EQ(cuts.size(), 3u);
    double cutSum = 0.0;
    for (SheetMetal::CutPathItem* row : cuts) cutSum += row->GetValue();
    double engineSum = 0.0;
    for (mvcCutPathInterface* cut : body->GetCutPaths()) engineSum += cut->GetCost();
    EXPECT_NEAR(cutSum, engineSum, 1e-9);
    EXPECT_NEAR(f.cuts->GetValue(), engineSum, 1e-9);
    const auto bends = RowsOf<SheetMetal::FeatureItem>(f.bends);
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_NEAR(bends[0]->GetValue(), 1.5, 1e-9);
    const auto punches = RowsOf<SheetMetal::FeatureItem>(f.library);
    ASSERT_EQ(punches.size(), 1u);
    EXPECT_NEAR(punches[0]->GetValue(), 1.5, 1e-9) << "two louver hits at 0.75";
    EXPECT_EQ(f.operations->GetChildCount(), 0);
    EXPECT_EQ(f.noCost->GetChildCount(), 0);
  }
  world.app->CloseAll();
}

// A right click on the bend offers the options entry's absence, the template's bend rows priced for the
// bracket's galvanised steel at 2 mm (the unpriced folding table left out), the current one checked; picking
// the panel bender prices the bend at 2.25 in the engine and the row shows it.
TEST(SheetMetalFeatureItem, PickingABendOperationRepricesTheBendInTheEngine) {
  rowpictures::PictureScope pictures;
  TestInput::Reset();
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(AddBendOperations(world.folder));
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("sheet-metal-bracket.mrvprt", 0, model);
  ASSERT_TRUE(part);
  SheetMetalBodyInterface* body = BracketBody(*part);
  ASSERT_TRUE(body);
  world.TakeTreeServices();
  {
    // The bend's row alone: the recalculation a pick asks for remakes the body's feature setups, and the
    // sheet-metal tree dialog rebuilds its rows after it.
    treetest::TreeFrame window(320, 200);
    auto* bends = new SheetMetal::BendsFolder(mrv::tree::rows::LoadText(world.Module(), 3003), world.Module());
    window.tree->InsertRootNode(bends);
    ASSERT_FALSE(body->GetFeatures().empty());
    auto* bend = new SheetMetal::FeatureItem(window.tree, bends, body->GetFeatures().front(), world.Module());
    bends->ExpandAll(window.tree);
    std::vector<std::string> entries;
    menutest::ReadMenuPicking(entries, "Panel bender");
    TestInput::Click(window.tree->m_hWnd, window.LabelPoint(bend), TestInput::Right);
    TestInput::Pump();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], "Press brake [1.50 USD]*");
    EXPECT_EQ(entries[1], "Panel bender [2.25 USD]");
    EXPECT_EQ(entries[2], "-");
    mvcFeatureInterface* feature = body->GetFeatures().front();
    EXPECT_EQ(feature->GetOperationName(), CString(u"Panel bender"));
    EXPECT_NEAR(feature->GetCost(), 2.25, 1e-9);
    EXPECT_NEAR(bend->GetValue(), 2.25, 1e-9);
    mrv::ui::PopupMenuScript::Reset();
  }
  world.app->CloseAll();
}

// A cut path dragged onto "no cost assigned" drops its cost in the engine and the body's total with it;
// dragged back, the template prices it again.
TEST(SheetMetalCutPathItem, DraggedOntoNoCostAssignedAndBackOverTheEngine) {
  rowpictures::PictureScope pictures;
  TestInput::Reset();
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("sheet-metal-bracket.mrvprt", 0, model);
  ASSERT_TRUE(part);
  SheetMetalBodyInterface* body = BracketBody(*part);
  ASSERT_TRUE(body);
  world.TakeTreeServices();
  double priced = 0.0, total = 0.0;
  {
    treetest::TreeFrame window(320, 400);
    const BracketFolders f = FillBracketRows(*window.tree, *body, world.Module());
    const auto cuts = RowsOf<SheetMetal::CutPathItem>(f.cuts);
    ASSERT_EQ(cuts.size(), 3u);
    SheetMetal::CutPathItem* outline = cuts[0];
    mvcCutPathInterface* cut = body->GetCutPaths().front();
    priced = cut->GetCost();
    total = body->GetTotalCost(false, nullptr);
    ASSERT_GT(priced, 0.0);
    const auto drag = [&](TreeViewNode* from, TreeViewNode* to) {
      TestInput::Reset();
      const POINT start = TestInput::ScreenPoint(window.tree->m_hWnd, window.LabelPoint(from));
      const POINT end = TestInput::ScreenPoint(window.tree->m_hWnd, window.LabelPoint(to));
      TestInput::ButtonDownAt(start);
      TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
      for (int step = 0; step < 3; ++step) TestInput::MouseMoveAt(POINT{end.x + step, end.y});
      TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
      TestInput::Pump();
    };
    drag(outline, f.noCost);
    cut->RequestRecalculate();
    EXPECT_TRUE(cut->HasUserCost());
    EXPECT_EQ(cut->GetCost(), 0.0);
    EXPECT_NEAR(total - body->GetTotalCost(false, nullptr),
                priced * (1.0 + sheetmetalsample::SampleRows::kMarkupPercent / 100.0), 1e-6)
        << "the cut's price and its markup leave the body's total";
  }
  {
    // The dialog rebuilds its rows after a drop: the zeroed cut path now sits without cost.
    world.TakeTreeServices();
    treetest::TreeFrame window(320, 400);
    const BracketFolders f = FillBracketRows(*window.tree, *body, world.Module());
    const auto unpriced = RowsOf<SheetMetal::CutPathItem>(f.noCost);
    ASSERT_EQ(unpriced.size(), 1u);
    TestInput::Reset();
    const POINT start = TestInput::ScreenPoint(window.tree->m_hWnd, window.LabelPoint(unpriced[0]));
    const POINT end = TestInput::ScreenPoint(window.tree->m_hWnd, window.LabelPoint(f.cuts));
    TestInput::ButtonDownAt(start);
    TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
    for (int step = 0; step < 3; ++step) TestInput::MouseMoveAt(POINT{end.x + step, end.y});
    TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
    TestInput::Pump();
    mvcCutPathInterface* cut = body->GetCutPaths().front();
    cut->RequestRecalculate();
    EXPECT_FALSE(cut->HasUserCost());
    EXPECT_NEAR(cut->GetCost(), priced, 1e-9);
    EXPECT_NEAR(body->GetTotalCost(false, nullptr), total, 1e-6);
  }
  world.app->CloseAll();
}

class RowsOverEnginePictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

using WeldFeatureItemOverEngine = RowsOverEnginePictures;
using SheetMetalFoldersOverEngine = RowsOverEnginePictures;

TEST_P(WeldFeatureItemOverEngine, WeldedFrameSetupWeldAndCustomOperationRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("welded-frame.mrvprt", 0, model);
  ASSERT_TRUE(part);
  AddUserRows(*part);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(340, dpi, 96), MulDiv(24 * 10, dpi, 96));
    PrepareTree(*window.tree, timeMode);
    FillWeldedFrameRows(*window.tree, *part, world.Module());
    window.tree->Invalidate();
    CheckPicture(window.frame.m_hWnd,
                 std::string("engine_welded_frame_rows_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
  }
  world.app->CloseAll();
}

// The six folders with one cut path the user zeroed, so that "no cost assigned" shows a row.
TEST_P(SheetMetalFoldersOverEngine, SheetMetalBracketSixFolders) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("sheet-metal-bracket.mrvprt", 0, model);
  ASSERT_TRUE(part);
  SheetMetalBodyInterface* body = BracketBody(*part);
  ASSERT_TRUE(body);
  body->GetCutPaths().back()->SetUserCost(0.0);
  part->GetConfiguration(-1)->Recalculate(true);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(340, dpi, 96), MulDiv(24 * 14, dpi, 96));
    PrepareTree(*window.tree, timeMode);
    FillBracketRows(*window.tree, *body, world.Module());
    window.tree->Invalidate();
    CheckPicture(window.frame.m_hWnd,
                 std::string("engine_sheet_metal_bracket_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
  }
  world.app->CloseAll();
}

INSTANTIATE_TEST_SUITE_P(Dpi, WeldFeatureItemOverEngine, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, SheetMetalFoldersOverEngine, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

}  // namespace rows_over_engine_test

namespace rows_over_engine_test {

class BendMenuPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The bend's menu open over the real engine, with the template's bend rows priced for the bracket's steel
// (the current one checked), a separator and the cost entries; Escape closes it and nothing changes.
TEST_P(BendMenuPictures, OpenBendMenuWithItsPricedEntries) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(AddBendOperations(world.folder));
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("sheet-metal-bracket.mrvprt", 0, model);
  ASSERT_TRUE(part);
  SheetMetalBodyInterface* body = BracketBody(*part);
  ASSERT_TRUE(body && !body->GetFeatures().empty());
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(320, dpi, 96), MulDiv(120, dpi, 96));
    PrepareTree(*window.tree, false);
    auto* bends = new SheetMetal::BendsFolder(mrv::tree::rows::LoadText(world.Module(), 3003), world.Module());
    window.tree->InsertRootNode(bends);
    auto* bend = new SheetMetal::FeatureItem(window.tree, bends, body->GetFeatures().front(), world.Module());
    bends->ExpandAll(window.tree);
    bool shown = false;
    mrv::ui::PopupMenuScript::Expect([&](HMENU, const mrv::ui::PopupMenuRecord& record) -> UINT {
      shown = record.window && ::IsWindowVisible(record.window);
      CheckPicture(record.window, "engine_bend_menu_" + std::to_string(dpi));
      ::SendMessageW(record.window, WM_KEYDOWN, VK_ESCAPE, 0);
      return mrv::ui::PopupMenuScript::WindowChoice(record);
    });
    TestInput::Reset();
    TestInput::Click(window.tree->m_hWnd, window.LabelPoint(bend), TestInput::Right);
    TestInput::Pump();
    EXPECT_TRUE(shown);
    EXPECT_EQ(body->GetFeatures().front()->GetOperationName(), CString(u"Press brake"));
    mrv::ui::PopupMenuScript::Reset();
  }
  world.app->CloseAll();
}

INSTANTIATE_TEST_SUITE_P(Dpi, BendMenuPictures, ::testing::Values(96, 144));

}  // namespace rows_over_engine_test
