// The body and assembly rows over the real engine: the host stand-in opens the samples, the real bridge's
// engine takes them up and costs them on the samples' templates (as `cost_samples` does), and the rows are
// made from the engine's bodies and parts and inserted into the tree control as the tree dialogs insert
// them: their figures, counts and menus against the engine's own, and pictures at 96 and 144 DPI in cost
// and time mode compared with references under tree/tests/data (MRV_WRITE_REFERENCES=1 rewrites them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyFolders.h"
#include "AssemblyInterface.h"
#include "BodyFolders.h"
#include "BodyInterface.h"
#include "BodyItems.h"
#include "CaptionItems.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CustomPartItems.h"
#include "EstimateTreeServices.h"
#include "HoleFeatureItems.h"
#include "HoleOperationItems.h"
#include "MultiSelectionMenu.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBody.h"
#include "MultibodySampleTemplate.h"
#include "NestedItems.h"
#include "PartInterface.h"
#include "PartItem.h"
#include "RowPictureSupport.h"
#include "SampleWorld.h"
#include "RowSupport.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TestPartAddin.h"
#include "TreeTestSupport.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentBody.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"
#include "mvmPatternedHoleInterface.h"

#include "base/CodePage.h"
#include "com/SmartPtr.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace rows_over_engine_test {

namespace fs = std::filesystem;
using namespace Weldment;
using mrv::mfc::ModalRunner;
using rowpictures::CheckPicture;


// The body rows of a part as the multibody tree dialog places them: a body without cost in the no-cost
// folder, a custom-cost body in the custom folder, a structural member in the structural folder, a
// sheet-metal body in the sheet-metal folder and any other in the machined folder; the costed ones with
// their costing method and template rows. Empty folders but the no-cost one are left out; the kept ones
// are answered.
std::vector<TreeViewNode*> FillBodyRows(mvcTreeView& tree, PartInterface& part, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  ConfigInterface* configuration = part.GetConfiguration(-1);
  if (!configuration) return {};
  std::vector<TreeViewNode*> folders;
  const auto folder = [&](TreeViewNode* made) {
    tree.InsertRootNode(made);
    made->SetTimeMode(tree.GetTimeMode());  // the dialog gives its root rows the tree's mode
    folders.push_back(made);
    return made;
  };
  TreeViewNode* structural = folder(new StructuralBodiesFolder(text(3016), module));
  TreeViewNode* sheetMetal = folder(new SheetMetalBodiesFolder(text(3011), module));
  TreeViewNode* machined = folder(new MachinedBodiesFolder(text(3012), module));
  TreeViewNode* custom = folder(new CustomBodiesFolder(text(3017), module));
  TreeViewNode* noCost = folder(new NoCostAssignedBodiesFolder(text(3118), module));
  for (BodyInterface* body : configuration->GetBodies()) {
    const bool costed = body->IsReadyForCosting(nullptr) || body->HasCustomCost();
    BaseBodyItem* row = nullptr;
    if (body->GetBodyType() == 2) {
      row = new CustomBodyItem(nullptr, body, module);
      tree.InsertNode(row, custom);
      tree.InsertNode(new CustomBodyFeatureItem(body, module), row);
      continue;
    }
    if (!costed) {
      tree.InsertNode(new NoCostBodyItem(nullptr, body, module), noCost);
      continue;
    }
    if (body->GetBodyType() == 0) {
      row = new SheetMetalBodyItem(nullptr, body, module);
      tree.InsertNode(row, sheetMetal);
    } else if (body->GetClassKind() == 3) {
      row = new StructuralBodyItem(nullptr, body, module);
      tree.InsertNode(row, structural);
    } else {
      row = new MachinedBodyItem(nullptr, body, module);
      tree.InsertNode(row, machined);
    }
    tree.InsertNode(new CostingMethodItem(body, nullptr, module), row);
    tree.InsertNode(new TemplateItem(body, nullptr, module), row);
  }
  std::vector<TreeViewNode*> kept;
  for (TreeViewNode* made : folders) {
    if (made->GetChildCount() == 0 && made != noCost) {
      tree.RemoveNode(made);
      continue;
    }
    tree.ExpandNode(made, true);
    kept.push_back(made);
  }
  return kept;
}

// The gearbox's rows as the assembly tree dialog places them: parts costed from a template, with their
// costing method, template and material rows, in the parts folder; an excluded part as a no-cost row.
void FillGearboxRows(mvcTreeView& tree, AssemblyInterface& assembly, HMODULE module) {
  const auto text = [&](unsigned id) { return mrv::tree::rows::LoadText(module, id); };
  AssemblyConfigInterface* configuration = assembly.GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  auto* parts = new PartsFolder(text(3209), module);
  tree.InsertRootNode(parts);
  parts->SetTimeMode(tree.GetTimeMode());  // the dialog gives its root rows the tree's mode
  bool first = true;
  for (ModelInterface* component : configuration->GetDistinctParts()) {
    auto* part = dynamic_cast<PartInterface*>(component);
    if (!part) continue;
    auto* row = new PartItem(nullptr, part, module);
    tree.InsertNode(row, parts);
    tree.InsertNode(new CostingMethodItem(nullptr, part, module), row);
    tree.InsertNode(new TemplateItem(nullptr, part, module), row);
    tree.InsertNode(new MaterialItem(part, module), row);
    // The first part open on its caption rows; the others show their value.
    if (first) tree.ExpandNode(row, true);
    first = false;
  }
  tree.ExpandNode(parts, true);
}


// The costing tab's material row of a body the template cannot price: the shaft on block stock (the samples'
// template holds AISI 4140 blocks without a price) names the notice in its tooltip and shows the warning;
// on its own cylinder stock the row is plain again.
TEST(MaterialItem, AMaterialTheTemplateHasNoPriceForWarnsWithTheBodysNotice) {
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("turned-shaft.mrvprt", 1, model);
  ASSERT_TRUE(part);
  MaterialItem row(part, world.Module());
  EXPECT_NE(row.GetToolTip(0).Find(u"material not priced: the template has no price for a block of AISI 4140"), -1)
      << row.GetToolTip(0).ToUtf8();
  EXPECT_EQ(row.GetImageName(), CString(u"WarningImage"));
  auto* shaft = dynamic_cast<MachiningBodyInterface*>(part->GetActiveBody());
  ASSERT_TRUE(shaft);
  shaft->SetStockType(3);
  shaft->Update(true);
  EXPECT_EQ(row.GetToolTip(0).Find(u"not priced"), -1) << row.GetToolTip(0).ToUtf8();
  EXPECT_EQ(row.GetImageName(), CString(u"MaterialItem"));
}

// The welded frame's members priced by the samples' bar row: each member row in the structural folder with
// its two instances and the engine's total for both; nothing left without cost.
TEST(StructuralBodyItem, WeldedFrameMembersShowTheEnginesCostAndTheirInstances) {
  rowpictures::PictureScope pictures;
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("welded-frame.mrvprt", 0, model);
  ASSERT_TRUE(part);
  {
    world.TakeTreeServices();
    treetest::TreeFrame window(320, 240);
    mvcTreeView& tree = *window.tree;
    std::map<std::string, TreeViewNode*> folders;
    for (TreeViewNode* root : FillBodyRows(tree, *part, world.Module())) folders[LabelOf(root)] = root;
    const std::string structural = mrv::tree::rows::LoadText(world.Module(), 3016).ToUtf8();
    const std::string noCost = mrv::tree::rows::LoadText(world.Module(), 3118).ToUtf8();
    ASSERT_EQ(folders.count(structural + " (4)"), 1u) << "two members of two instances each";
    EXPECT_EQ(folders.count(noCost), 1u) << "the empty no-cost folder shows its bare caption";
    const std::vector<TreeViewNode*> members = ChildrenOf(folders[structural + " (4)"]);
    ASSERT_EQ(members.size(), 2u);
    double sum = 0.0;
    for (TreeViewNode* row : members) {
      auto* item = dynamic_cast<StructuralBodyItem*>(row);
      ASSERT_TRUE(item);
      BodyInterface* body = item->GetBody();
      ASSERT_TRUE(body);
      SCOPED_TRACE(body->GetName().ToUtf8());
      EXPECT_EQ(row->GetMemberCount(), 2);
      const double each = body->GetTotalCost(false, nullptr);
      EXPECT_GT(each, 0.0);
      EXPECT_NEAR(row->GetValue(), 2.0 * each, 1e-9);
      sum += row->GetValue();
      // A costed member's menu: enter a cost, exclude, refresh; no removal without a value of the user's.
      EXPECT_EQ(MenuOf(*row, world.Module(), {3013, 3014, 3021, 3022, 3026, 3180}), "3026 3014 3180");
    }
    EXPECT_NEAR(folders[structural + " (4)"]->GetValue(), sum, 1e-9);
  }
  world.app->CloseAll();
}


// A right click on the bracket's row in the costed gearbox excludes the part from the engine's roll-up:
// the row drops the cost of its two instances and the assembly's total with it; the row's menu then offers
// to include it again, which brings both back. (A structural member's exclusion is not driven here: the
// engine's general bodies keep no exclusion.)
TEST(PartItem, RightClickExcludesAndIncludesAPartOfTheCostedGearbox) {
  rowpictures::PictureScope pictures;
  mrv::ui::TestInput::Reset();
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  AssemblyInterface* assembly = world.OpenAndCostGearbox();
  ASSERT_TRUE(assembly);
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(320, 240);
    PartItem* bracket = nullptr;
    for (ModelInterface* component : configuration->GetDistinctParts())
      if (auto* part = dynamic_cast<PartInterface*>(component); part && NameOf(component).rfind("Bracket", 0) == 0)
        bracket = new PartItem(nullptr, part, world.Module());
    ASSERT_TRUE(bracket);
    window.tree->InsertRootNode(bracket);
    window.tree->Invalidate();
    const double costed = bracket->GetValue();
    const double total = configuration->GetTotalCost();
    ASSERT_GT(costed, 0.0);
    const std::vector<unsigned> ids = {3013, 3014, 3021, 3022, 3026, 3218, 3220, 3261, 3250, 3262, 3263};

    std::string seen;
    PickFromMenu(seen, world.Module(), ids, 3014);
    mrv::ui::TestInput::Click(window.tree->m_hWnd, window.LabelPoint(bracket), mrv::ui::TestInput::Right);
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(seen, "3218 3026 3014 3261[3250* 3262 3263] 3220");
    EXPECT_TRUE(bracket->IsNoCost());
    EXPECT_EQ(bracket->GetValue(), 0.0);
    EXPECT_NEAR(configuration->GetTotalCost(), total - costed, 1e-6);

    // A second click on the same spot is a click of its own, not the second half of a double click.
    mrv::ui::TestInput::Reset();
    PickFromMenu(seen, world.Module(), ids, 3013);
    mrv::ui::TestInput::Click(window.tree->m_hWnd, window.LabelPoint(bracket), mrv::ui::TestInput::Right);
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(seen.rfind("3218 3026 3013", 0), 0u) << seen;
    EXPECT_FALSE(bracket->IsNoCost());
    EXPECT_NEAR(bracket->GetValue(), costed, 1e-6);
    EXPECT_NEAR(configuration->GetTotalCost(), total, 1e-6);
    mrv::ui::PopupMenuScript::Reset();
  }
  world.app->CloseAll();
}

// The gearbox's part rows: each part with the cost of all its instances as the engine rolls it up, its
// instance count in its name, and the cost-source submenu checking where its cost comes from (cost-all
// costed them on the assembly's template; their own saved costing is offered).
TEST(PartItem, GearboxPartsShowAllTheirInstancesCostAndTheirCostSource) {
  rowpictures::PictureScope pictures;
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  AssemblyInterface* assembly = world.OpenAndCostGearbox();
  ASSERT_TRUE(assembly);
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  world.TakeTreeServices();
  const std::map<std::string, int> instances = {{"Block", 1}, {"Shaft", 1}, {"Bracket", 2}};
  int seen = 0;
  for (ModelInterface* component : configuration->GetDistinctParts()) {
    auto* part = dynamic_cast<PartInterface*>(component);
    ASSERT_TRUE(part);
    const std::string name = NameOf(component);
    SCOPED_TRACE(name);
    const auto wanted = std::find_if(instances.begin(), instances.end(),
                                     [&](const auto& entry) { return name.rfind(entry.first, 0) == 0; });
    ASSERT_NE(wanted, instances.end());
    ++seen;
    PartItem row(nullptr, part, world.Module());
    EXPECT_EQ(row.GetInstanceCount(), wanted->second);
    EXPECT_EQ(configuration->GetInstanceCount(component), wanted->second);
    ConfigInterface* own = part->GetConfiguration(-1);
    ASSERT_TRUE(own);
    const double each = part->GetCost(own->GetId(), false);
    EXPECT_GT(each, 0.0);
    EXPECT_NEAR(row.GetValue(), each * wanted->second, 1e-6);
    CString label;
    row.GetName(label);
    EXPECT_NE(label.ToUtf8().find("(" + std::to_string(wanted->second) + ")"), std::string::npos) << label.ToUtf8();
    EXPECT_EQ(MenuOf(row, world.Module(), {3218, 3026, 3014, 3261, 3250, 3251, 3257, 3262, 3263, 3220}),
              "3218 3026 3014 3261[3250* 3262 3263] 3220");
  }
  EXPECT_EQ(seen, 3) << "the cover the user excluded is not walked";
  world.app->CloseAll();
}

// The gearbox with two drive units: the sub-assembly row with its two instances, its nested part rows
// counting their instances in the unit (the samples group neither same nor nested parts), the block and
// the other bracket as parts of their own, and excluding the unit covering its nested parts until it is
// included again.
TEST(NestedAssemblyItem, DriveUnitsOfTheGearboxShowTheirNestedPartsAndCoverThemWhenExcluded) {
  rowpictures::PictureScope pictures;
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  AssemblyInterface* assembly = world.OpenAndCostGearbox(true);
  ASSERT_TRUE(assembly);
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  world.TakeTreeServices();
  std::vector<std::string> parts;
  for (ModelInterface* component : configuration->GetTopLevelParts()) parts.push_back(NameOf(component));
  EXPECT_EQ(parts, (std::vector<std::string>{"Block [Default]", "Bracket [Default]"}));
  SubAssemblyList& units = configuration->GetTopLevelSubAssemblies();
  ASSERT_EQ(units.size(), 1u);
  AssemblyInterface* unit = units.front();
  ASSERT_TRUE(unit && unit->GetCurrentConfiguration());
  NestedAssemblyItem unitRow(assembly, unit, world.Module());
  CString unitName;
  unitRow.GetName(unitName);
  EXPECT_NE(unitName.ToUtf8().find("(2)"), std::string::npos) << unitName.ToUtf8();
  std::map<std::string, int> nested;
  for (ModelInterface* component : unit->GetCurrentConfiguration()->GetTopLevelParts()) {
    auto* part = dynamic_cast<PartInterface*>(component);
    ASSERT_TRUE(part);
    NestedPartItem row(unit, nullptr, part, world.Module());
    nested[NameOf(component)] = row.GetInstanceCount();
    EXPECT_GT(row.GetValue(), 0.0) << NameOf(component);
  }
  EXPECT_EQ(nested, (std::map<std::string, int>{{"Bracket [Default]", 1}, {"Shaft [Default]", 1}}));
  EXPECT_GT(unitRow.GetValue(), 0.0);

  NestedAssemblyItem::MarkCovered(unit, true);
  for (ModelInterface* component : unit->GetCurrentConfiguration()->GetTopLevelParts())
    EXPECT_TRUE(component->IsCoveredByAssembly()) << NameOf(component);
  NestedAssemblyItem::MarkCovered(unit, false);
  for (ModelInterface* component : unit->GetCurrentConfiguration()->GetTopLevelParts())
    EXPECT_FALSE(component->IsCoveredByAssembly()) << NameOf(component);
  world.app->CloseAll();
}

// The drive units' rows as the assembly tree dialog adds them after the parts: the sub-assembly row with
// its nested part rows, open.
void FillDriveUnitRows(mvcTreeView& tree, AssemblyInterface& assembly, HMODULE module) {
  AssemblyConfigInterface* configuration = assembly.GetCurrentConfiguration();
  if (!configuration) return;
  for (AssemblyInterface* unit : configuration->GetTopLevelSubAssemblies()) {
    if (!unit || !unit->GetCurrentConfiguration()) continue;
    auto* row = new NestedAssemblyItem(&assembly, unit, module);
    tree.InsertRootNode(row);
    row->SetTimeMode(tree.GetTimeMode());
    for (ModelInterface* component : unit->GetCurrentConfiguration()->GetTopLevelParts())
      if (auto* part = dynamic_cast<PartInterface*>(component))
        tree.InsertNode(new NestedPartItem(unit, row, part, module), row);
    tree.ExpandNode(row, true);
  }
}

class EnginePictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

using StructuralBodyItemOverEngine = EnginePictures;
using PartItemOverEngine = EnginePictures;

TEST_P(StructuralBodyItemOverEngine, WeldedFrameBodyRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("welded-frame.mrvprt", 0, model);
  ASSERT_TRUE(part);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(320, dpi, 96), MulDiv(24 * 9, dpi, 96));
    mvcTreeView& tree = *window.tree;
    tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    tree.SetImageProvider(&rowpictures::NamedIcon);
    tree.SetTimeMode(timeMode);
    FillBodyRows(tree, *part, world.Module());
    tree.Invalidate();
    CheckPicture(window.frame.m_hWnd, std::string("engine_welded_frame_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
  }
  world.app->CloseAll();
}

TEST_P(PartItemOverEngine, GearboxPartRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  AssemblyInterface* assembly = world.OpenAndCostGearbox();
  ASSERT_TRUE(assembly);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(320, dpi, 96), MulDiv(24 * 10, dpi, 96));
    mvcTreeView& tree = *window.tree;
    tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    tree.SetImageProvider(&rowpictures::NamedIcon);
    tree.SetTimeMode(timeMode);
    FillGearboxRows(tree, *assembly, world.Module());
    tree.Invalidate();
    CheckPicture(window.frame.m_hWnd, std::string("engine_gearbox_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
  }
  world.app->CloseAll();
}

using NestedAssemblyItemOverEngine = EnginePictures;

TEST_P(NestedAssemblyItemOverEngine, GearboxDriveUnitRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  AssemblyInterface* assembly = world.OpenAndCostGearbox(true);
  ASSERT_TRUE(assembly);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(320, dpi, 96), MulDiv(24 * 5, dpi, 96));
    mvcTreeView& tree = *window.tree;
    tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    tree.SetImageProvider(&rowpictures::NamedIcon);
    tree.SetTimeMode(timeMode);
    FillDriveUnitRows(tree, *assembly, world.Module());
    tree.Invalidate();
    CheckPicture(window.frame.m_hWnd, std::string("engine_drive_units_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
  }
  world.app->CloseAll();
}

class PurchasedCostOverEngine : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The purchased cost typed for the gearbox's shaft in the part row's dialog: the row hands it over as
// (value, 4) and the engine's recalculation keeps it as the part's entered cost; the part is priced by it
// and the row shows it for the one instance.
TEST_P(PurchasedCostOverEngine, TypedForTheShaftBecomesItsPurchasedCost) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  AssemblyInterface* assembly = world.OpenAndCostGearbox();
  ASSERT_TRUE(assembly);
  world.TakeTreeServices();
  PartInterface* shaft = nullptr;
  for (ModelInterface* component : assembly->GetCurrentConfiguration()->GetDistinctParts())
    if (NameOf(component).rfind("Shaft", 0) == 0) shaft = dynamic_cast<PartInterface*>(component);
  ASSERT_TRUE(shaft);
  PartItem row(nullptr, shaft, world.Module());
  ModalRunner::Expect([dpi](mrv::mfc::ModalContext& ctx) {
    ctx.SetItemText(3187, u"42.5");
    CheckPicture(ctx.Window(), "engine_purchased_cost_dialog_" + std::to_string(dpi));
    ctx.Click(IDOK);
  });
  row.EnterPurchasedCost(nullptr, CPoint());
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  int32_t source = 0;
  EXPECT_DOUBLE_EQ(shaft->GetCustomCost(&source), 42.5);
  EXPECT_EQ(source, AssemblyCostEntered);
  EXPECT_EQ(shaft->GetCostingMode(), 1) << "the purchased cost is the part's cost now";
  EXPECT_NEAR(row.GetValue(), 42.5, 1e-9);
  world.app->CloseAll();
}

// The machined block's hole rows as the machining tree dialog places them under the hole operations folder:
// its pattern of four with the members' drilling and the single holes, every row open.
Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part) {
  ConfigInterface* configuration = part.GetConfiguration(-1);
  if (!configuration) return nullptr;
  for (BodyInterface* body : configuration->GetBodies())
    if (auto* machined = dynamic_cast<MachiningBodyInterface*>(body)) return machined;
  return nullptr;
}

TreeViewNode* FillHoleRows(mvcTreeView& tree, MachiningBodyInterface& body, HMODULE module) {
  auto* folder = new Weldment::Machining::HoleOperationsFolder(module);
  tree.InsertRootNode(folder);
  for (mvmPatternedHoleInterface* pattern : body.GetPatternedHoles())
    if (Weldment::Machining::PatternedHoleFeatureItem::IsCostedPattern(pattern))
      new Weldment::Machining::PatternedHoleFeatureItem(&tree, folder, pattern, module);
  for (mvmHoleInterface* hole : body.GetHoleFeatures())
    if (hole->IsCostingEnabled() && hole->GetCost() > 0.0)
      new Weldment::Machining::HoleFeatureItem(&tree, folder, hole, module);
  std::function<void(TreeViewNode*)> open = [&](TreeViewNode* row) {
    tree.ExpandNode(row, true);
    std::list<TreeViewNode*> children;
    row->GetChildren(children);
    for (TreeViewNode* child : children) open(child);
  };
  open(folder);
  return folder;
}

using HoleFeatureItemOverEngine = EnginePictures;

TEST_P(HoleFeatureItemOverEngine, MachinedBlockHoleRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("machined-block.mrvprt", 1, model);
  ASSERT_TRUE(part);
  MachiningBodyInterface* body = MachinedBlockBody(*part);
  ASSERT_TRUE(body);
  world.TakeTreeServices();
  {
    treetest::TreeFrame window(MulDiv(340, dpi, 96), MulDiv(24 * 12, dpi, 96));
    mvcTreeView& tree = *window.tree;
    tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    tree.SetImageProvider(&rowpictures::NamedIcon);
    tree.SetTimeMode(timeMode);
    TreeViewNode* folder = FillHoleRows(tree, *body, world.Module());
    // The pattern row answers the engine's pattern: its costed members and their sum.
    std::list<TreeViewNode*> rows;
    folder->GetChildren(rows);
    ASSERT_FALSE(rows.empty());
    TreeViewNode* patternRow = rows.front();
    ASSERT_EQ(patternRow->GetNodeKind(), Weldment::Machining::kPatternedHoleFeatureKind);
    mvmPatternedHoleInterface* pattern = body->GetPatternedHoles().front();
    std::vector<mvmHoleInterface*> members;
    pattern->GetHoles(members);
    const int costed = static_cast<int>(
        std::count_if(members.begin(), members.end(), [](mvmHoleInterface* h) { return h->IsCostingEnabled(); }));
    EXPECT_GE(costed, 2);
    CString text;
    patternRow->GetDisplayName(text);
    EXPECT_EQ(text.ToUtf8(), pattern->GetName().ToUtf8() + " (" + std::to_string(costed) + ")");
    EXPECT_DOUBLE_EQ(patternRow->GetValue(), pattern->GetCost());
    EXPECT_GT(patternRow->GetValue(), 0.0);
    EXPECT_EQ(patternRow->GetChildCount(), costed);
    tree.Invalidate();
    CheckPicture(window.frame.m_hWnd,
                 std::string("engine_machined_block_holes_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
  }
  world.app->CloseAll();
}

// A drilling row of the machined block: its tool submenus list the sample template's drilling rows; picking
// one makes the engine cost the drilling on it.
TEST(HoleDrillOperationItemOverEngine, PickedDrillRowIsCostedByTheEngine) {
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("machined-block.mrvprt", 1, model);
  ASSERT_TRUE(part);
  MachiningBodyInterface* body = MachinedBlockBody(*part);
  ASSERT_TRUE(body);
  world.TakeTreeServices();
  mvmHoleInterface* hole = nullptr;
  for (mvmHoleInterface* candidate : body->GetHoleFeatures())
    if (candidate->IsCostingEnabled() && candidate->GetCost() > 0.0 && !hole) hole = candidate;
  ASSERT_TRUE(hole);
  Weldment::Machining::HoleDrillOperationItem row(hole, world.Module());
  int32_t before = 0;
  hole->GetDrillRowId(before);
  treetest::TreeFrame owner(200, 100);
  std::string seen;
  UINT wanted = 0;
  ModalRunner::Reset();
  mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    // The first submenu: tool type 1 on the mill, one entry per drilling row of the sample.
    HMENU tools = ::GetSubMenu(menu, 0);
    for (int i = 0; tools && i < ::GetMenuItemCount(tools); ++i) {
      char16_t buffer[128] = {};
      ::GetMenuStringW(tools, static_cast<UINT>(i), buffer, 127, MF_BYPOSITION);
      seen += CString(buffer).ToUtf8() + ((::GetMenuState(tools, i, MF_BYPOSITION) & MF_CHECKED) ? "* " : " ");
      if (!(::GetMenuState(tools, i, MF_BYPOSITION) & MF_CHECKED) && !wanted) wanted = ::GetMenuItemID(tools, i);
    }
    return wanted;
  });
  CPoint point(5, 5);
  row.ShowContextMenu(owner.tree, &point);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), '*'), 1) << seen;
  EXPECT_NE(seen.find("Ø8.50"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Ø11.00"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Ø6.80"), std::string::npos) << seen;
  int32_t after = 0;
  hole->GetDrillRowId(after);
  EXPECT_NE(after, before);
  EXPECT_NE(after, 0);
  world.app->CloseAll();
}

INSTANTIATE_TEST_SUITE_P(Dpi, PurchasedCostOverEngine, ::testing::Values(96, 144));
INSTANTIATE_TEST_SUITE_P(Dpi, HoleFeatureItemOverEngine, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, StructuralBodyItemOverEngine, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, PartItemOverEngine, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

INSTANTIATE_TEST_SUITE_P(Dpi, NestedAssemblyItemOverEngine, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

}  // namespace rows_over_engine_test
