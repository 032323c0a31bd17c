// The setup-cost rows and the face rows over the real engine: the machined block costed on the samples'
// template, its setup groups placed under the setup costs folder and its faced sides under the mill
// operations folder as the machining tree dialog places them, their pictures at 96 and 144 DPI in cost and
// time mode, and the user's own steps by mouse and keys: a group renamed in place, a hole moved to a new
// group, a machine setup zeroed and given back, two faces handed to end cuts and back, a facing offset typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "CostedFeatureRows.h"
#include "FaceRows.h"
#include "MachineSetupRows.h"
#include "MachiningFolders.h"
#include "MachiningBody.h"
#include "MultiSelectionMenuManager.h"
#include "MenuKeys.h"
#include "SampleWorld.h"
#include "SetupGroupRows.h"
#include "mvcEventMenu.h"
#include "mvcTreeViewEdit.h"
#include "mvmCustomSetupGroup.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupGroup.h"

#include "host/TestModelBuilder.h"
#include "ui/TestInput.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace rows_over_engine_test {

Weldment::MachiningBodyInterface* MachinedBlockBody(PartInterface& part);

namespace setuprowsengine {

using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using rowpictures::CheckPicture;
using namespace Weldment::Machining;

constexpr unsigned kSetupCostsText = 3047;
constexpr unsigned kMachineSetupsText = 3167;
constexpr unsigned kOperationSetupsText = 3168;
constexpr unsigned kCustomSetupsText = 3169;
constexpr unsigned kMillFolderText = 3048;
constexpr unsigned kEndCutsFolderText = 3428;
constexpr unsigned kNewSetupText = 3106;
constexpr unsigned kZeroCostText = 3079;
constexpr unsigned kRemoveCostText = 3060;
constexpr unsigned kCostAsEndCutText = 3246;
constexpr unsigned kBackToFaceText = 3247;
constexpr unsigned kAddOperationText = 3077;
constexpr unsigned kFinishingText = 3422;
constexpr unsigned kEnterOffsetText = 3163;
constexpr unsigned kPrefixTip = 3143;

template <class Group>
std::vector<Group*> SortedByName(std::vector<Group*> groups) {
  std::stable_sort(groups.begin(), groups.end(),
                   [](Group* a, Group* b) { return a->GetName().CompareNoCase(b->GetName()) < 0; });
  return groups;
}

// The groups the operation and machine setups list: setup groups and custom setup groups, by name.
std::vector<Weldment::mvmBaseSetupGroupInterface*> GroupsOf(Weldment::MachiningBodyInterface& body) {
  Weldment::SetupGroupList setups;
  Weldment::CustomSetupGroupList customs;
  body.GetSetupGroups(setups);
  body.GetCustomSetupGroups(customs);
  std::vector<Weldment::mvmBaseSetupGroupInterface*> all(setups.begin(), setups.end());
  all.insert(all.end(), customs.begin(), customs.end());
  return SortedByName(all);
}

struct SetupTree {
  SetupCostFolder* folder = nullptr;
  OperationSetupCostSubFolder* operations = nullptr;
  CustomSetupCostSubFolder* customs = nullptr;
  MachineSetupCostSubFolder* machines = nullptr;
  std::vector<SetupCostOperationItem*> groups;
  std::vector<MachineSetupCostItem*> machineRows;
};

// The machining tree dialog's setup costs: the folder over its three sub-folders; one row per setup group
// (by name) with its members (by name) under the operation setups, one per custom setup-cost group with its
// setup costs under the custom setups, one machine setup row per group. The first group is opened.
SetupTree FillSetupRows(mvcTreeView& tree, Weldment::MachiningBodyInterface& body, HMODULE module,
                        const std::vector<Weldment::mvmBaseSetupGroupInterface*>& groups) {
  using mrv::tree::rows::LoadText;
  SetupTree made;
  made.folder = new SetupCostFolder(LoadText(module, kSetupCostsText), module);
  tree.InsertRootNode(made.folder);
  made.operations = new OperationSetupCostSubFolder(LoadText(module, kOperationSetupsText), module, &body);
  made.customs = new CustomSetupCostSubFolder(LoadText(module, kCustomSetupsText), module, &body);
  made.machines = new MachineSetupCostSubFolder(LoadText(module, kMachineSetupsText), module);
  for (TreeViewNode* sub : {static_cast<TreeViewNode*>(made.operations), static_cast<TreeViewNode*>(made.customs),
                            static_cast<TreeViewNode*>(made.machines)})
    tree.InsertNode(sub, made.folder);
  for (Weldment::mvmBaseSetupGroupInterface* group : groups) {
    auto* row = new SetupCostOperationItem(nullptr, group, module);
    row->SetName(group->GetName());
    tree.InsertNode(row, made.operations);
    made.groups.push_back(row);
    std::list<Weldment::mvcSetupCostInterface*> members;
    group->CollectSetups(members, 0);
    std::vector<Weldment::mvcSetupCostInterface*> sorted(members.begin(), members.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->GetName().CompareNoCase(b->GetName()) < 0; });
    for (Weldment::mvcSetupCostInterface* member : sorted) new SetupCostFeatureItem(&tree, row, member, module);
  }
  Weldment::CustomSetupGroupList setupCostGroups;
  body.GetFeatureSetupGroups(setupCostGroups);
  for (Weldment::mvmCustomSetupGroupInterface* group : setupCostGroups) {
    auto* row = new CustomSetupCostOperationItem(nullptr, group, module);
    tree.InsertNode(row, made.customs);
    std::list<Weldment::mvcSetupCostInterface*> members;
    group->CollectSetups(members, 0);
    for (Weldment::mvcSetupCostInterface* member : members) new SetupCostItem(&tree, row, member, module);
  }
  for (Weldment::mvmBaseSetupGroupInterface* group : groups)
    made.machineRows.push_back(new MachineSetupCostItem(&tree, made.machines, group, module));
  for (TreeViewNode* row : {static_cast<TreeViewNode*>(made.folder), static_cast<TreeViewNode*>(made.operations),
                            static_cast<TreeViewNode*>(made.machines)})
    tree.ExpandNode(row, true);
  if (!made.groups.empty()) tree.ExpandNode(made.groups.front(), true);
  return made;
}



// The machined block opened and costed as the user stocks it: block stock with allowances on every side, so
// that each side is faced and set up on the mill; the template with the user's additions: the mill's setup
// time of 30 minutes (the samples' template charges none), so that every group has a machine setup, and
// finishing rows for the face mill, so that a face can be finished.
constexpr const char* kTemplateAdditions =
    "UPDATE Machine SET setup_time = 30.0 WHERE name = 'Mill';"
    "INSERT INTO MillOperationCost (id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S, "
    "depth, r, tool_engagement_ratio) SELECT id_material, id_stock_type, id_operation, tool_type, 3, D, Fr / 2, S, "
    "0.5, r, tool_engagement_ratio FROM MillOperationCost WHERE tool_type = 3 AND surface_finish = 1;";

struct BlockSession {
  BlockSession() {
    if (!world.templatesWritten || !AddToTemplate()) return;
    PartInterface* part = world.OpenAndCostPart("machined-block.mrvprt", 1, model);
    body = part ? MachinedBlockBody(*part) : nullptr;
    auto* machined = dynamic_cast<Weldment::MachiningBody*>(body);
    if (!machined) return;
    mvuVec3d below(2, 3, 1), above(4, 2, 5);  // millimetres, the template's unit
    machined->SetStockOffsetsMinus(&below);
    machined->SetStockOffsetsPlus(&above);
    machined->Update(true);
    part->GetConfiguration(-1)->Recalculate(true);
    world.TakeTreeServices();
  }
  ~BlockSession() { world.app->CloseAll(); }
  HMODULE Module() const { return world.Module(); }

  bool AddToTemplate() {
    sqlite3* db = nullptr;
    const bool done = sqlite3_open((world.folder + "/samples.mrvctm").c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, kTemplateAdditions, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
  }

  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> model;
  Weldment::MachiningBodyInterface* body = nullptr;
};

double SetupTotal(Weldment::MachiningBodyInterface& body) {
  double total = 0.0;
  for (Weldment::mvmBaseSetupGroupInterface* group : GroupsOf(body))
    total += group->GetSetupCost() + group->GetHandlingCost();
  return total;
}

// The rows here are the test's own, rebuilt by the test after each command, where the product's dialog
// rebuilds them on the part's announcement: the bare tree paints nothing meanwhile, as its rows may stand
// for setup groups the command's run removed.
void RightClick(treetest::TreeFrame& window, TreeViewNode* row) {
  TestInput::Reset();
  window.tree->SetRedrawSuspended(true);
  TestInput::Click(window.tree->m_hWnd, window.LabelPoint(row), TestInput::Right);
  TestInput::Pump();
  window.tree->SetRedrawSuspended(false);
  PopupMenuScript::Reset();
}

class SetupCostFolderPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

// The block's setup costs: six groups, one per side, the first open with its members, and the machine
// setup of each group priced from the mill's setup time at its rates; the folder counts both.
TEST_P(SetupCostFolderPictures, MachinedBlockSetupCosts) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  BlockSession session;
  ASSERT_TRUE(session.body);
  const std::vector<Weldment::mvmBaseSetupGroupInterface*> groups = GroupsOf(*session.body);
  ASSERT_EQ(groups.size(), 6u);
  treetest::TreeFrame window(MulDiv(360, dpi, 96), MulDiv(24 * 29, dpi, 96));
  PreparePictureTree(*window.tree, timeMode);
  const SetupTree rows = FillSetupRows(*window.tree, *session.body, session.Module(), groups);
  const HMODULE module = session.Module();
  EXPECT_EQ(LabelOf(rows.folder), CString(Text(module, kSetupCostsText).c_str()).ToUtf8() + " (12)");
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_NEAR(rows.groups[i]->GetValue(), groups[i]->GetSetupCost(), 1e-12);
    EXPECT_GT(rows.machineRows[i]->GetValue(), 0.0);
    EXPECT_NEAR(rows.machineRows[i]->GetValue(), groups[i]->GetHandlingCost(), 1e-12);
    EXPECT_NE(rows.machineRows[i]->GetValue(), rows.groups[i]->GetValue()) << "two pairs, two figures";
    if (!timeMode) {
      EXPECT_EQ(rows.machineRows[i]->GetToolTip(1).ToUtf8(), CString(Text(module, kPrefixTip).c_str()).ToUtf8() + "Mill");
    }
  }
  EXPECT_GE(rows.groups.front()->GetChildCount(), 1);
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd,
               std::string("engine_machined_block_setups_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

// F2 on a group's row, the new name typed and Enter: the engine's group takes it. Another group typed the
// same name is refused with one message and keeps its own.
TEST(SetupCostOperationItemOverEngine, GroupRenamedInPlaceAndATakenNameRefused) {
  BlockSession session;
  ASSERT_TRUE(session.body);
  std::vector<Weldment::mvmBaseSetupGroupInterface*> groups = GroupsOf(*session.body);
  ASSERT_GE(groups.size(), 2u);
  treetest::TreeFrame window(360, 760);
  mvcTreeView& tree = *window.tree;
  PreparePictureTree(tree, false);
  SetupTree rows = FillSetupRows(tree, *session.body, session.Module(), groups);
  const auto renameInPlace = [&](TreeViewNode* row, const char16_t* name) {
    TestInput::Reset();
    TestInput::Click(tree.m_hWnd, window.LabelPoint(row));
    tree.SetFocus();
    TestInput::Key(VK_F2);
    ASSERT_TRUE(tree.GetValueEditor()->IsWindowVisible());
    tree.GetValueEditor()->SetWindowText(u"");
    TestInput::TypeText(name);
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  };
  Weldment::mvmBaseSetupGroupInterface* first = groups[0];
  Weldment::mvmBaseSetupGroupInterface* second = groups[1];
  const CString secondName = second->GetName();
  renameInPlace(rows.groups[0], u"Top side");
  EXPECT_EQ(first->GetName().ToUtf8(), "Top side");
  int messages = 0;
  ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
    ++messages;
    context.End(IDOK);
  });
  renameInPlace(rows.groups[1], u"top SIDE");
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(second->GetName(), secondName) << "the name is taken";
  EXPECT_EQ(first->GetName().ToUtf8(), "Top side");
  TestInput::Reset();
}

// The user's right click on a hole's setup in its group and "new setup" by the keys: the engine makes a
// group of the hole's own, the rebuilt tree shows it holding the hole, and its mill setup is charged.
TEST(SetupCostFeatureItemOverEngine, HoleMovedToANewGroupByMenu) {
  BlockSession session;
  ASSERT_TRUE(session.body);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 760);
  mvcTreeView& tree = *window.tree;
  PreparePictureTree(tree, false);
  SetupTree rows = FillSetupRows(tree, *session.body, module, GroupsOf(*session.body));
  SetupCostFeatureItem* hole = nullptr;
  for (TreeViewNode* member : ChildrenOf(rows.groups.front()))
    if (LabelOf(member).rfind("Hole 1", 0) == 0) hole = dynamic_cast<SetupCostFeatureItem*>(member);
  ASSERT_TRUE(hole) << "the top side's group holds Hole 1";
  const double before = SetupTotal(*session.body);
  bool found = false;
  PickByKeys(u"", Text(module, kNewSetupText), found);
  RightClick(window, hole);
  ASSERT_TRUE(found);
  const std::vector<Weldment::mvmBaseSetupGroupInterface*> after = GroupsOf(*session.body);
  ASSERT_EQ(after.size(), 7u);
  tree.RemoveNode(rows.folder);
  rows = FillSetupRows(tree, *session.body, module, after);
  int holding = 0;
  for (SetupCostOperationItem* group : rows.groups) {
    const std::vector<TreeViewNode*> members = ChildrenOf(group);
    if (members.size() == 1 && LabelOf(members.front()).rfind("Hole 1", 0) == 0) ++holding;
  }
  EXPECT_EQ(holding, 1) << "a group of its own";
  EXPECT_GT(SetupTotal(*session.body), before) << "one more clamping on the mill";
}

// The machine setup of a group zeroed and given back through its menu: the engine's group keeps 0 as the
// user's value, then computes its figure again.
TEST(MachineSetupCostItemOverEngine, ZeroedAndGivenBack) {
  BlockSession session;
  ASSERT_TRUE(session.body);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 760);
  PreparePictureTree(*window.tree, false);
  const std::vector<Weldment::mvmBaseSetupGroupInterface*> groups = GroupsOf(*session.body);
  SetupTree rows = FillSetupRows(*window.tree, *session.body, module, groups);
  MachineSetupCostItem* row = rows.machineRows.front();
  const double computed = row->GetValue();
  ASSERT_GT(computed, 0.0);
  bool found = false;
  PickByKeys(u"", Text(module, kZeroCostText), found);
  RightClick(window, row);
  ASSERT_TRUE(found);
  EXPECT_DOUBLE_EQ(groups.front()->GetHandlingCost(), 0.0);
  EXPECT_TRUE(row->IsValueOverridden());
  PickByKeys(u"", Text(module, kRemoveCostText), found);
  RightClick(window, row);
  ASSERT_TRUE(found);
  EXPECT_FALSE(row->IsValueOverridden());
  EXPECT_NEAR(groups.front()->GetHandlingCost(), computed, 1e-12);
}

// A custom operation with a setup cost of 50 added to the samples' template by the user.
bool AddDeburrSetupCost(SampleWorld& world) {
  std::unique_ptr<TemplateInterface> opened =
      world.bridge->GetTemplateManager()->OpenTemplateIfExists(1, CString::FromUtf8(world.folder + "/samples.mrvctm"));
  auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
  if (!store) return false;
  Weldment::CustomOperationInfo row;
  row.name = u"Deburr";
  row.type = 2;
  row.unit_type = 24;
  row.cost = 150.0;
  row.setup_cost = 50.0;
  row.setup_distribution = 0;
  store->SetCustomOperation(row);
  store->Save();
  return true;
}

// The custom setups folder's menu by the keys: the template's "Deburr" setup cost and a user setup cost added;
// each stands in a setup-cost group of its own. The user setup cost's row moved into Deburr's group by its
// menu: one group holds both after the run. The Deburr row's delete takes the template setup cost away.
TEST(SetupCostItemOverEngine, SetupCostsAddedMovedToAnotherGroupAndDeleted) {
  BlockSession session;
  ASSERT_TRUE(session.body);
  ASSERT_TRUE(AddDeburrSetupCost(session.world));
  session.body->Recalculate(true);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 760);
  mvcTreeView& tree = *window.tree;
  PreparePictureTree(tree, false);
  SetupTree rows = FillSetupRows(tree, *session.body, module, GroupsOf(*session.body));
  const auto rebuild = [&] {
    tree.RemoveNode(rows.folder);
    rows = FillSetupRows(tree, *session.body, module, GroupsOf(*session.body));
    tree.ExpandNode(rows.operations, false);
    tree.ExpandNode(rows.customs, true);
    for (TreeViewNode* group : ChildrenOf(rows.customs)) tree.ExpandNode(group, true);
  };
  rebuild();
  bool found = false;
  PickByKeys(Text(module, 3029), u"Deburr", found);
  RightClick(window, rows.customs);
  ASSERT_TRUE(found);
  rebuild();
  PickByKeys(u"", Text(module, 3030), found);
  RightClick(window, rows.customs);
  ASSERT_TRUE(found);
  rebuild();
  Weldment::CustomSetupGroupList groups;
  session.body->GetFeatureSetupGroups(groups);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(ChildrenOf(rows.customs).size(), 2u);
  SetupCostItem* user = nullptr;
  CString deburrGroup;
  for (TreeViewNode* group : ChildrenOf(rows.customs))
    for (TreeViewNode* member : ChildrenOf(group)) {
      auto* item = dynamic_cast<SetupCostItem*>(member);
      ASSERT_TRUE(item);
      if (item->GetMember()->GetType() == Weldment::mvcSetupCostTypeEnum::LocalSetup) user = item;
      else group->GetName(deburrGroup);
    }
  ASSERT_TRUE(user && !deburrGroup.IsEmpty());
  PickByKeys(Text(module, 3074), std::u16string(deburrGroup.GetString()), found);
  RightClick(window, user);
  ASSERT_TRUE(found);
  session.body->GetFeatureSetupGroups(groups);
  ASSERT_EQ(groups.size(), 1u) << "the emptied group goes with the run";
  std::list<Weldment::mvcSetupCostInterface*> members;
  groups.front()->CollectSetups(members, 0);
  EXPECT_EQ(members.size(), 2u);
  rebuild();
  SetupCostItem* deburr = nullptr;
  for (TreeViewNode* member : ChildrenOf(ChildrenOf(rows.customs).front()))
    if (LabelOf(member) == "Deburr") deburr = dynamic_cast<SetupCostItem*>(member);
  ASSERT_TRUE(deburr);
  PickByKeys(u"", Text(module, 3080), found);
  RightClick(window, deburr);
  ASSERT_TRUE(found);
  EXPECT_EQ(deburr->GetMember(), nullptr);
  members.clear();
  session.body->GetFeatureSetupGroups(groups);
  ASSERT_EQ(groups.size(), 1u);
  groups.front()->CollectSetups(members, 0);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members.front()->GetType(), Weldment::mvcSetupCostTypeEnum::LocalSetup);
  TestInput::Reset();
}

struct FaceTree {
  TreeViewNode* mills = nullptr;
  TreeViewNode* endCuts = nullptr;
  std::vector<FaceFeatureItem*> faces;
  std::vector<EndCutFeatureItem*> cuts;
};

// The dialog's faced sides of a milled block: each included face under the mill operations folder, opened
// with its passes; the end cuts under theirs.
FaceTree FillFaceRows(mvcTreeView& tree, Weldment::MachiningBodyInterface& body, HMODULE module) {
  using mrv::tree::rows::LoadText;
  FaceTree made;
  made.mills = new MillOperationsFolder(LoadText(module, kMillFolderText), module);
  made.endCuts = new EndCutFeaturesFolder(LoadText(module, kEndCutsFolderText), module);
  for (TreeViewNode* folder : {made.mills, made.endCuts}) {
    tree.InsertRootNode(folder);
    folder->SetTimeMode(tree.GetTimeMode());
  }
  for (Weldment::mvmFaceFeatInterface* face : body.GetFaceFeatures())
    if (face->IsIncluded()) made.faces.push_back(new FaceFeatureItem(&tree, made.mills, face, module));
  for (Weldment::mvmEndCutFeatureInterface* cut : body.GetEndCutFeatures())
    made.cuts.push_back(new EndCutFeatureItem(&tree, made.endCuts, cut, module));
  std::function<void(TreeViewNode*)> open = [&](TreeViewNode* row) {
    tree.ExpandNode(row, true);
    for (TreeViewNode* child : ChildrenOf(row)) open(child);
  };
  open(made.mills);
  open(made.endCuts);
  return made;
}

class FaceFeatureItemPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

// The block's six faced sides with their roughing passes on the face mill, as the engine costed them.
TEST_P(FaceFeatureItemPictures, MachinedBlockFaces) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  BlockSession session;
  ASSERT_TRUE(session.body);
  treetest::TreeFrame window(MulDiv(360, dpi, 96), MulDiv(24 * 14, dpi, 96));
  PreparePictureTree(*window.tree, timeMode);
  const FaceTree rows = FillFaceRows(*window.tree, *session.body, session.Module());
  ASSERT_EQ(rows.faces.size(), 6u);
  double sum = 0.0;
  for (FaceFeatureItem* face : rows.faces) {
    EXPECT_GT(face->GetValue(), 0.0);
    EXPECT_EQ(face->GetChildCount(), 1) << "roughed only";
    EXPECT_EQ(face->GetImageName().ToUtf8(), "FaceFeature");
    sum += face->GetValue();
  }
  EXPECT_NEAR(rows.mills->GetValue(), sum, 1e-9);
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd,
               std::string("engine_machined_block_faces_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

// Two faces picked with the mouse (the second with Ctrl) and handed to end cuts from the menu for several
// rows by the keys; the two end cuts, picked the same way, go back to faces.
TEST(MultiSelectionMenuManagerOverEngine, TwoFacesToEndCutsAndBack) {
  BlockSession session;
  ASSERT_TRUE(session.body);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 420);
  mvcTreeView& tree = *window.tree;
  PreparePictureTree(tree, false);
  FaceTree rows = FillFaceRows(tree, *session.body, module);
  ASSERT_EQ(rows.faces.size(), 6u);
  const auto rebuild = [&] {
    tree.RemoveNode(rows.mills);
    tree.RemoveNode(rows.endCuts);
    rows = FillFaceRows(tree, *session.body, module);
  };
  const auto pickTwo = [&](TreeViewNode* a, TreeViewNode* b) {
    TestInput::Reset();
    tree.ExpandNode(a, false);
    tree.ExpandNode(b, false);
    TestInput::Click(tree.m_hWnd, window.LabelPoint(a));
    TestInput::KeyDown(VK_CONTROL);
    TestInput::Click(tree.m_hWnd, window.LabelPoint(b));
    TestInput::KeyUp(VK_CONTROL);
    TestInput::Pump();
    const mvcTreeView::NodeList picked = tree.GetSelectedNodes();
    return MultiSelectionMenuManager::Selection(picked.begin(), picked.end());
  };
  MultiSelectionMenuManager manager(module, module);
  manager.SetBody(session.body);
  const auto showMenu = [&](const MultiSelectionMenuManager::Selection& selection, bool toEndCuts, bool& found) {
    mvcEventMenu menu;
    if (toEndCuts) manager.AppendEndCutCommand(menu, selection);
    else manager.AppendBackToFacesCommand(menu, selection);
    PickByKeys(u"", Text(module, toEndCuts ? kCostAsEndCutText : kBackToFaceText), found);
    menu.Track(&tree, TestInput::ScreenPoint(tree.m_hWnd, window.LabelPoint(selection.back())));
    PopupMenuScript::Reset();
  };

  MultiSelectionMenuManager::Selection faces = pickTwo(rows.faces[0], rows.faces[1]);
  ASSERT_EQ(faces.size(), 2u);
  bool found = false;
  showMenu(faces, true, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(session.body->GetEndCutFeatures().size(), 2u);
  rebuild();
  EXPECT_EQ(rows.faces.size(), 4u);
  ASSERT_EQ(rows.cuts.size(), 2u);

  MultiSelectionMenuManager::Selection cuts = pickTwo(rows.cuts[0], rows.cuts[1]);
  ASSERT_EQ(cuts.size(), 2u);
  showMenu(cuts, false, found);
  ASSERT_TRUE(found);
  EXPECT_TRUE(session.body->GetEndCutFeatures().empty());
  rebuild();
  EXPECT_EQ(rows.faces.size(), 6u);
  EXPECT_TRUE(rows.cuts.empty());
  TestInput::Reset();
}

// A finishing pass added to a face by its menu, then its offset typed into the offset dialog opened from
// the pass's menu: the engine keeps the offset on that pass (by its key) and the finish is priced.
TEST(FaceAdditionalOperationItemOverEngine, FacingOffsetTyped) {
  BlockSession session;
  ASSERT_TRUE(session.body);
  const HMODULE module = session.Module();
  treetest::TreeFrame window(360, 420);
  mvcTreeView& tree = *window.tree;
  PreparePictureTree(tree, false);
  FaceTree rows = FillFaceRows(tree, *session.body, module);
  ASSERT_FALSE(rows.faces.empty());
  Weldment::mvmFaceFeatInterface* face = session.body->GetFaceFeatures().front();
  bool found = false;
  PickByKeys(Text(module, kAddOperationText), Text(module, kFinishingText), found);
  RightClick(window, rows.faces.front());
  ASSERT_TRUE(found);
  std::list<int> keys;
  face->GetAdditionalOperationKeys(keys);
  ASSERT_EQ(keys.size(), 1u);
  tree.RemoveNode(rows.mills);
  tree.RemoveNode(rows.endCuts);
  rows = FillFaceRows(tree, *session.body, module);
  TreeViewNode* finishing = ChildrenOf(rows.faces.front()).back();
  ASSERT_EQ(finishing->GetNodeKind(), kFaceAdditionalOperationKind);
  ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    HWND edit = ctx.Item(3030);
    TestInput::Click(edit);
    ::SetWindowTextW(edit, u"");
    TestInput::TypeText(u"0.3");
    ctx.Click(3028);
  });
  PickByKeys(u"", Text(module, kEnterOffsetText), found);
  RightClick(window, finishing);
  ASSERT_TRUE(found);
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_TRUE(face->IsAdditionalOperationOffsetOverridden(keys.front()));
  EXPECT_NEAR(face->GetAdditionalOperationOffset(keys.front()), 0.0003, 1e-15);
  EXPECT_GT(face->GetAdditionalOperationCost(keys.front()), 0.0);
  TestInput::Reset();
}

constexpr unsigned kCutPathsText = 3082;

// A plate 10 mm thick with two holes through it, modelled as sheet metal and costed as a machined plate: its
// outline and the two hole rims are cut along their paths.
bool WritePlate(SampleWorld& world, const std::string& path) {
  host::TestModelBuilder builder;
  builder.Block("Plate", {0, 0, 0}, {0.01, 0.1, 0.06}).Material("S235", 7850.0).SheetMetal(0.01, 0.001, 0.1, 0.06);
  for (double diameter : {0.008, 0.012}) {
    builder.Hole(diameter, 0.01, 0, {-1, 0, 0});
    const host::GeomBody& plate = builder.Geometry().bodies.back();
    builder.FaceLoop(1, false, {plate.edges[plate.edges.size() - 2].id});
  }
  builder.Feature("Sheet-Metal1", "SheetMetal", {"Plate"});
  builder.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, true);
  builder.Feature("Cut list", "SolidBodyFolder").SubFeature("Sheet<1>", "CutListFolder");
  builder.FeatureProperty("Sheet Metal Thickness", "0.01").FeatureProperty("Bend Radius", "0.001");
  builder.FeatureProperty("Bends", "0");
  CComPtr<Morvhost::HostDocument> made = world.app->AddDocument(builder.Part());
  std::string error;
  const bool saved = made->SaveTo(CString::FromUtf8(path), error);
  world.app->CloseDocument(made);
  return saved;
}

class CutPathFeatureItemPictures : public ::testing::TestWithParam<int> {
 protected:
  rowpictures::PictureScope pictures;
};

// The plate's three cut paths under the cut paths folder, each priced by the laser for its length; the
// outline's menu lists the template's cut rows priced for the outline, its own row checked.
TEST_P(CutPathFeatureItemPictures, PlateCutPaths) {
  const int dpi = GetParam();
  rowpictures::DpiScope scale(dpi);
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(WritePlate(world, world.folder + "/plate.mrvprt"));
  CComPtr<Morvhost::IModelDocument> model;
  PartInterface* part = world.OpenAndCostPart("plate.mrvprt", 2, model);
  ASSERT_TRUE(part);
  ConfigInterface* configuration = part->GetConfiguration(-1);
  ASSERT_TRUE(configuration && configuration->GetBodies().size() == 1u);
  auto* body = dynamic_cast<Weldment::MachiningBody*>(configuration->ChangeBodyType(
      configuration->GetBodies().front(), static_cast<int32_t>(BodyTypeEnum::MachiningBody)));
  ASSERT_TRUE(body);
  body->Update(true);
  configuration->Recalculate(true);
  ASSERT_EQ(body->GetStockType(), 2);
  world.TakeTreeServices();
  const HMODULE module = world.Module();
  treetest::TreeFrame window(MulDiv(360, dpi, 96), MulDiv(24 * 5, dpi, 96));
  PreparePictureTree(*window.tree, false);
  auto* folder = new CutPathesFolder(mrv::tree::rows::LoadText(module, kCutPathsText), module, body);
  window.tree->InsertRootNode(folder);
  std::vector<CutPathFeatureItem*> rows;
  for (Weldment::mvmCutPathFeatInterface* path : body->GetCutPathFeatures())
    rows.push_back(new CutPathFeatureItem(window.tree, folder, path, module));
  window.tree->ExpandNode(folder, true);
  ASSERT_EQ(rows.size(), 3u);
  double sum = 0.0;
  for (CutPathFeatureItem* row : rows) {
    EXPECT_GT(row->GetValue(), 0.0);
    sum += row->GetValue();
  }
  EXPECT_NEAR(folder->GetValue(), sum, 1e-9);
  std::string seen;
  PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
      if (EntryFlags(menu, i) & MF_CHECKED) seen = CString(MenuText(menu, i).c_str()).ToUtf8();
    return 0;
  });
  RightClick(window, rows.front());
  EXPECT_NE(seen, "") << "the outline's own cut row is checked";
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd, "engine_plate_cut_paths_" + std::to_string(dpi));
}

INSTANTIATE_TEST_SUITE_P(Dpi, CutPathFeatureItemPictures, ::testing::Values(96, 144));
INSTANTIATE_TEST_SUITE_P(Dpi, SetupCostFolderPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(Dpi, FaceFeatureItemPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

}  // namespace setuprowsengine
}  // namespace rows_over_engine_test
