// The menus for several machining rows: which menu every mix of row kinds gets (a folder suppressing it),
// what each menu is made of, the setup and machine sub-menus' entries and check marks, and the handler rule
// (only the class's nodes, one recalculation, nothing without a body, nothing when the menu is dismissed).
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "MachiningNeutralTemplate.h"
#include "MultiSelectionMenu.h"
#include "RowTestSupport.h"
#include "SheetMetalRowFakes.h"
#include "mvmFeatureInterface.h"

using namespace rowtest;
using namespace Weldment;
namespace multiselectionmenutest {
using Weldment::Machining::ClassifySelection;
using Weldment::Machining::kHoleFeatureKind;
using Weldment::Machining::kMillFeatureKind;
using Weldment::Machining::kMillOperationKind;
using Weldment::Machining::kPatternedHoleSubFeatureKind;
using Weldment::Machining::MenuStep;
using Weldment::Machining::MultiSelectionMenuBase;
using Weldment::Machining::PlanSelectionMenu;
using Weldment::Machining::ReadIdNameRows;
using Weldment::Machining::SelectedNode;
using Weldment::Machining::SelectionMenuCode;
using Weldment::Machining::SelectionMenuPlan;
}  // namespace multiselectionmenutest

namespace multiselectionmenutest {

// A row that has a kind and nothing else. It feeds the classification, and it also plays the row
// of a foreign class that the managers must pass over.
class KindNode : public TreeViewNode {
 public:
  explicit KindNode(int kind) : TreeViewNode(nullptr), kind(kind) {}
  int GetNodeKind() override { return kind; }
  int kind;
};

// A feature of which only the name, setups and machine ids matter; the remaining overrides return
// fixed values or do nothing. It does not own its setups, so they must outlive it.
class SetupFeature : public mvmFeatureInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum{}; }
  MachiningBodyInterface* GetBody() const override { return nullptr; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 0; }
  double GetTime() const override { return 0; }
  double GetSetupTime() const override { return 0; }
  // Replaces the contents of the list instead of adding to it, as the machine ids below do. A
  // caller that gathers over several features has to merge the results itself.
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { out.assign(setups.begin(), setups.end()); }
  void GetSetupMachineIds(std::vector<int32_t>& out) const override { out = machineIds; }
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}

  CString name = u"f";
  mvuVec3d direction;
  std::vector<mvcSetupCostInterface*> setups;
  std::vector<int32_t> machineIds;
};

// The row class TestManager acts on. The class is what selects it, through a dynamic cast, not the
// kind it reports. The feature is borrowed and must outlive the row.
class FeatureNode : public KindNode {
 public:
  explicit FeatureNode(SetupFeature* feature) : KindNode(kMillFeatureKind), feature(feature) {}
  SetupFeature* feature;
};

class MachinesTemplate : public tests::NeutralMachiningTemplate {
 public:
  mvmIdNameReader GetMillMachinesOfMaterial(int32_t materialId) override {
    // Machines exist for material 7 alone, which is the default of GroupsBody. Another material
    // yields a null reader, not an empty one.
    if (materialId != 7) return nullptr;
    return std::make_unique<VectorReader<std::pair<int32_t, CString>>>(machines);
  }
  std::vector<std::pair<int32_t, CString>> machines = {{1, u"Mill A"}, {2, u"Mill B"}, {3, u"Mill C"}};
};

// A body that answers just what the two sub-menus ask: group names, the template and the material.
// It logs recalculations, so a test can count them and see their place among the other calls.
class GroupsBody : public NeutralMachiningBody {
 public:
  // Looking up a setup that is not in the map inserts an empty name, so an unregistered setup
  // reads as one without a group.
  CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) override { return groupOf[setup]; }
  void CollectSetupGroupNames(std::list<CString>& out, bool, bool) override { out.assign(names.begin(), names.end()); }
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return machiningTemplate; }
  int32_t GetMaterialId() override { return materialId; }
  // The flag is converted to a number, so true appears in the log as "body.Recalculate(1)".
  void Recalculate(bool flag) override { Log("body.Recalculate(" + std::to_string(flag) + ")"); }

  std::map<const mvcSetupCostInterface*, CString> groupOf;
  // The groups offered in the sub-menu, independent of the groups that setups stand in. A test can
  // therefore empty this list while its features still have a group.
  std::vector<CString> names = {u"Setup 1", u"Setup 2", u"setup 3"};
  std::shared_ptr<MachinesTemplate> machiningTemplate = std::make_shared<MachinesTemplate>();
  int32_t materialId = 7;
};

// A manager over FeatureNode rows, as the real ones are built on the base.
class TestManager : public MultiSelectionMenuBase {
 public:
  explicit TestManager(HMODULE module) : MultiSelectionMenuBase(nullptr, module) {}
  // Static so that it can be passed as a plain function. Null means the row is of another class
  // and has to be skipped, which differs from a feature that has no setups.
  static mvmFeatureInterface* FeatureOf(TreeViewNode* node) {
    auto* row = dynamic_cast<FeatureNode*>(node);
    return row != nullptr ? row->feature : nullptr;
  }
  // Adds the setup sub-menu before the machine one, and the expected strings rely on that order.
  // Each sub-menu gets a way to read the rows, the manager and the handler to call with the picked
  // entry.
  void Build(mvcEventMenu& menu, const Selection& selection) {
    AppendSetupMenu(menu, selection, &TestManager::FeatureOf, this, &TestManager::OnSetup);
    AppendMachineMenu(
        menu, selection,
        [](TreeViewNode* node, std::vector<int32_t>& ids) {
          mvmFeatureInterface* feature = FeatureOf(node);
          // False leaves the row out of the comparison. True with an empty list still counts and
          // means that no machine is common to all features, so the two results must not be mixed
          // up.
          if (feature == nullptr) return false;
          feature->GetSetupMachineIds(ids);
          return true;
        },
        [](MachiningTemplateInterface& machining, int32_t material) {
          // The reader is a temporary that dies at the end of this statement, so the rows have to
          // be read out of it here.
          return ReadIdNameRows(machining.GetMillMachinesOfMaterial(material).get());
        },
        this, &TestManager::OnMachine);
  }
  void OnSetup(CString name, Selection selection) {
    // The lambda says what happens to one node. Filtering by class, the test for a body and the
    // single recalculation come from ApplyToEach, so a handler should not repeat them.
    ApplyToEach<FeatureNode>(
        selection, [&](FeatureNode& node) { Log(U8(node.feature->name) + ".ToGroup(" + U8(name) + ")"); }, true);
  }
  void OnMachine(int32_t id, Selection selection) {
    ApplyToEach<FeatureNode>(
        selection, [&](FeatureNode& node) { Log(U8(node.feature->name) + ".SetMachine(" + std::to_string(id) + ")"); },
        true);
  }
};

// Four setups that live as long as the program, so their addresses can serve as map keys in
// several tests. They differ in name and address only. The index must be 0 to 3; it is not
// checked.
mvcSetupCostInterface* SetupAt(int index) {
  static FakeSetup setups[4] = {{7, u"a", 0}, {7, u"b", 0}, {7, u"c", 0}, {7, u"d", 0}};
  return &setups[index];
}

}  // namespace multiselectionmenutest

using namespace multiselectionmenutest;

TEST(ClassifySelection, EveryMixOfKindsGetsItsMenu) {
  using C = SelectionMenuCode;
  // Kinds are written as numbers, so a changed constant shows up as a failed case. The second
  // value marks a row that can be cut by path; left out, it counts as false.
  const SelectedNode chamfer{23}, face{26}, mill{28}, fillet{59}, setupFeature{34}, custom{38}, millOp{31},
      millAdd{30}, drill{41}, tap{43}, holeAdd{87}, faceOp{27}, faceAdd{25}, setupOp{36}, customSetupOp{37},
      volume{52}, volumeOp{53}, library{55}, cutPath{39}, endCut{69}, endProfile{56}, groove{57}, endProfileOp{88},
      endProfileAdd{89}, grooveOp{90}, grooveAdd{91}, hole{40}, cuttableHole{40, true}, member{33},
      cuttableMember{33, true}, millFolder{48}, ncaFolder{50}, plain{0}, bendsFolder{14}, partItem{73};
  // Some kinds join a group without forming one: a fillet goes along with mill features, but
  // fillets alone get no menu. A patterned hole member needs every selected row to be cuttable,
  // whereas plain holes fall back to the hole menu when one is not.
  struct Case {
    const char* what;
    std::vector<SelectedNode> selection;
    C code;
  } cases[] = {
      {"chamfers", {chamfer, chamfer}, C::kChamfers},
      {"face features", {face, face}, C::kFaceFeatures},
      {"mill features", {mill, mill, mill}, C::kMillFeatures},
      {"mill features and a fillet", {mill, fillet, mill}, C::kMillFeatures},
      {"holes", {hole, hole}, C::kHoleFeatures},
      {"holes, one cuttable", {cuttableHole, hole}, C::kHoleFeatures},
      {"holes and members all cuttable", {cuttableHole, cuttableMember}, C::kHolesCuttableByPath},
      {"holes and a member not cuttable", {hole, member}, C::kNone},
      {"members not cuttable", {member, member}, C::kNone},
      {"setup features", {setupFeature, setupFeature}, C::kSetupFeatures},
      {"custom operations", {custom, custom}, C::kCustomOperations},
      {"mill operations", {millOp, millOp}, C::kMillOperations},
      {"mill additional operations", {millAdd, millAdd}, C::kMillAdditionalOperations},
      {"mill operations and additional ones", {millOp, millAdd}, C::kNone},
      {"hole operations of three kinds", {drill, tap, holeAdd}, C::kHoleOperations},
      {"face operations", {faceOp, faceOp}, C::kFaceOperations},
      {"face additional operations", {faceAdd, faceAdd}, C::kFaceAdditionalOperations},
      {"setup and custom setup operations", {setupOp, customSetupOp}, C::kSetupOperations},
      {"volume features", {volume, volume}, C::kVolumeFeatures},
      {"volume operations", {volumeOp, volumeOp}, C::kVolumeOperations},
      {"library features", {library, library}, C::kLibraryFeatures},
      {"cut paths", {cutPath, cutPath}, C::kCutPaths},
      {"end cuts", {endCut, endCut}, C::kEndCuts},
      {"mill features and holes", {mill, hole}, C::kNone},
      {"end profiles and grooves", {endProfile, groove, endProfile}, C::kTurningFeatures},
      {"end profiles alone", {endProfile, endProfile}, C::kEndProfileFeature},
      {"grooves alone", {groove, groove}, C::kGrooveFeature},
      {"end profile operations", {endProfileOp, endProfileOp}, C::kEndProfileOperations},
      {"end profile additional operations", {endProfileAdd}, C::kEndProfileAdditionalOperations},
      {"groove operations", {grooveOp, grooveOp}, C::kGrooveOperations},
      {"groove additional operations", {grooveAdd}, C::kGrooveAdditionalOperations},
      {"two kinds of turning operations", {grooveOp, endProfileOp}, C::kNone},
      {"fillets only", {fillet, fillet}, C::kNone},
      {"nothing", {}, C::kNone},
      // A folder among the rows suppresses every group's menu, whatever kind of folder it is.
      {"mill features and their folder", {mill, millFolder, mill}, C::kNone},
      {"mill operations and the no-cost folder", {millOp, ncaFolder}, C::kNone},
      {"holes and a plain row", {hole, plain}, C::kNone},
      {"cuttable holes and the bends folder", {cuttableHole, bendsFolder}, C::kNone},
      {"setup operations and a folder", {setupOp, millFolder}, C::kNone},
      {"a row that is no folder does not suppress", {millOp, partItem}, C::kMillOperations},
  };
  for (const Case& c : cases) {
    // Compared as integers so that a failure prints the two codes.
    EXPECT_EQ(static_cast<int>(ClassifySelection(c.selection)), static_cast<int>(c.code)) << c.what;
  }
}

TEST(ClassifySelection, AsksTheCutTestOfHoleRowsOnly) {
  KindNode hole(kHoleFeatureKind), member(kPatternedHoleSubFeatureKind), op(kMillOperationKind);
  std::vector<int> asked;
  // Says yes to each row and records its kind, so the test can see which rows were asked and how
  // often.
  auto cuttable = [&](TreeViewNode& node) {
    asked.push_back(node.GetNodeKind());
    return true;
  };
  EXPECT_EQ(ClassifySelection({&hole, &member}, cuttable), SelectionMenuCode::kHolesCuttableByPath);
  EXPECT_EQ(ClassifySelection({&op, &op}, cuttable), SelectionMenuCode::kMillOperations);
  // One question for the hole and one for its member, in selection order. The mill operations of
  // the second call added none.
  EXPECT_EQ(asked, (std::vector<int>{kHoleFeatureKind, kPatternedHoleSubFeatureKind}));
  // The cut test may be null. Holes then count as not cuttable and get the ordinary hole menu.
  EXPECT_EQ(ClassifySelection({&hole, &hole}, nullptr), SelectionMenuCode::kHoleFeatures);
}

TEST(PlanSelectionMenu, ManagerStepsAndValueCommandsByMenu) {
  using C = SelectionMenuCode;
  using S = MenuStep;
  // `steps` is the ordered list of manager calls, `needsBody` says whether they depend on a body,
  // and `valueCommands` whether the value commands follow. The last does not depend on the steps:
  // setup operations have no steps and still get those commands, while chamfers have the same
  // empty plan as kNone.
  struct Case {
    C code;
    std::vector<S> steps;
    bool needsBody, valueCommands;
  } cases[] = {
      {C::kChamfers, {}, false, false},
      {C::kSetupFeatures, {}, false, false},
      {C::kCustomOperations, {}, false, false},
      {C::kNone, {}, false, false},
      {C::kFaceFeatures,
       {S::kFaceFeatureSetupMenu, S::kSeparator, S::kFaceFeatureCommand, S::kSeparator, S::kFaceFeatureMachineMenu},
       false,
       false},
      {C::kMillFeatures, {S::kMillFeatureEntries}, true, false},
      {C::kHoleFeatures, {S::kHoleFeatureEntries}, true, false},
      {C::kMillOperations, {S::kMillOperationEntries}, false, true},
      {C::kMillAdditionalOperations, {S::kMillAdditionalOperationEntries, S::kMillAdditionalOperationDelete}, false,
       true},
      {C::kHoleOperations, {S::kHoleOperationCommands}, false, false},
      {C::kSetupOperations, {}, false, true},
      {C::kLibraryFeatures, {}, false, true},
      {C::kVolumeOperations, {S::kVolumeOperationEntries}, true, true},
      {C::kCutPaths, {S::kCutPathEntries}, true, true},
      {C::kHolesCuttableByPath, {S::kCutByPathCommand}, false, false},
      {C::kEndCuts, {S::kEndCutSetupMenu, S::kEndCutCommand}, false, true},
      {C::kFaceAdditionalOperations, {S::kFaceAdditionalOperationEntries}, false, false},
      {C::kGrooveFeature, {S::kTurnFeatureEntries}, false, false},
      {C::kGrooveOperations, {S::kGrooveOperationEntries}, false, true},
  };
  for (const Case& c : cases) {
    const SelectionMenuPlan plan = PlanSelectionMenu(c.code);
    EXPECT_EQ(plan.steps, c.steps) << static_cast<int>(c.code);
    EXPECT_EQ(plan.needsBody, c.needsBody) << static_cast<int>(c.code);
    EXPECT_EQ(plan.valueCommandsAfter, c.valueCommands) << static_cast<int>(c.code);
  }
  // The volume plan is checked by its length and by its separators at indexes 2 and 7, which split
  // the ten steps into groups of two, four and two.
  const SelectionMenuPlan volumes = PlanSelectionMenu(C::kVolumeFeatures);
  EXPECT_EQ(volumes.steps.size(), 10u);
  EXPECT_EQ(volumes.steps[2], S::kSeparator);
  EXPECT_EQ(volumes.steps[7], S::kSeparator);
}

TEST(MultiSelectionMenuBase, SetupChoicesCheckTheOneGroupAllFeaturesStandIn) {
  RowScope scope;
  GroupsBody body;
  // Setups 0 and 1 are different objects in one group, 2 is in another group, and 3 differs from
  // the first group in case alone.
  body.groupOf = {{SetupAt(0), u"Setup 1"}, {SetupAt(1), u"Setup 1"}, {SetupAt(2), u"Setup 2"}, {SetupAt(3), u"setup 1"}};
  TestManager manager(scope.Module());
  manager.SetBody(&body);
  struct Case {
    const char* what;
    // One inner list per feature, holding indexes for SetupAt. {{0}, {0, 2}} is a feature in
    // "Setup 1" beside one in both groups: the names are offered, but none is checked. An empty
    // inner list withdraws the whole offer.
    std::vector<std::vector<int>> setupsPerFeature;
    bool offered;
    const char* checked;
  } cases[] = {
      {"all in one group", {{0}, {1}}, true, "Setup 1"},
      {"in two groups", {{0}, {2}}, true, ""},
      {"names differing in case are two groups", {{0}, {3}}, true, ""},
      {"a feature with two setups", {{0}, {0, 2}}, true, ""},
      {"a feature without setup", {{0}, {}}, false, ""},
  };
  for (const Case& c : cases) {
    // Sized once, so the feature addresses given to the nodes stay valid. The nodes sit in a list
    // for the same reason: it can grow without moving them.
    std::vector<SetupFeature> features(c.setupsPerFeature.size());
    std::list<FeatureNode> nodes;
    for (size_t i = 0; i < features.size(); ++i) {
      for (int s : c.setupsPerFeature[i]) features[i].setups.push_back(SetupAt(s));
      nodes.emplace_back(&features[i]);
    }
    std::vector<TreeViewNode*> selection;
    for (FeatureNode& node : nodes) selection.push_back(&node);
    // FeatureOf returns null for this row. It must be skipped, not taken for a feature without
    // setup, which would empty the choices in each case.
    KindNode other(kMillOperationKind);
    selection.push_back(&other);
    const auto choices = manager.CollectSetupChoices(selection, &TestManager::FeatureOf);
    EXPECT_EQ(!choices.names.empty(), c.offered) << c.what;
    EXPECT_EQ(U8(choices.checked), c.checked) << c.what;
  }
  // The feature still has a group, but with no group names on the body there is nothing to offer.
  body.names.clear();
  SetupFeature lone;
  lone.setups = {SetupAt(0)};
  FeatureNode node(&lone);
  EXPECT_TRUE(manager.CollectSetupChoices({&node}, &TestManager::FeatureOf).names.empty()) << "no groups";
}

TEST(MultiSelectionMenuBase, MenuChecksSharedGroupAndMachinesAndPickActsOnceOnTheClass) {
  RowScope scope;
  GroupsBody body;
  body.groupOf = {{SetupAt(0), u"Setup 2"}, {SetupAt(1), u"Setup 2"}};
  SetupFeature first, second;
  first.name = u"first";
  second.name = u"second";
  first.setups = {SetupAt(0)};
  second.setups = {SetupAt(1)};
  // The common machines are 1 and 3, found although the two lists differ in order and length.
  // Hence Mill A and Mill C are checked and Mill B is not.
  first.machineIds = {3, 1};
  second.machineIds = {1, 2, 3};
  FeatureNode a(&first), b(&second);
  KindNode other(kMillOperationKind);
  const std::vector<TreeViewNode*> selection = {&a, &other, &b};
  TestManager manager(scope.Module());
  manager.SetBody(&body);
  const std::vector<unsigned> ids = {MultiSelectionMenuBase::kSetupMenuText, MultiSelectionMenuBase::kMachineMenuText};

  // Builds the menu afresh, shows it and picks the entry with the given text from a sub-menu.
  // Because of the rebuild, changes to the body or the features show in the next call. An empty
  // text matches no entry here and so dismisses the menu.
  auto track = [&](const CString& pick) {
    treetest::TreeFrame owner(120, 60);
    std::string seen;
    // Runs while the popup is open. The returned command id acts as the user's pick, and 0 as a
    // dismissal. The menu is described first, so the text is recorded in both cases.
    mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
      seen = DescribeMenu(menu, scope.Module(), ids);
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        // An item without a sub-menu gives a null handle, and the loop then ends before its first
        // step.
        for (int j = 0; sub != nullptr && j < ::GetMenuItemCount(sub); ++j) {
          char16_t buffer[64] = {};
          ::GetMenuStringW(sub, static_cast<UINT>(j), buffer, 63, MF_BYPOSITION);
          if (CString(buffer) == pick) return ::GetMenuItemID(sub, j);
        }
      }
      return 0;
    });
    mvcEventMenu menu;
    manager.Build(menu, selection);
    menu.Track(owner.tree, CPoint(3, 3));
    // With no body the menu stays empty and the expectation is not used up. It must not linger,
    // because it refers to locals of this call.
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  };

  EXPECT_EQ(track(u""), "3074[Setup 1 Setup 2* setup 3] 3137[Mill A* Mill B Mill C*]");
  EXPECT_EQ(Joined(), "") << "a dismissed menu changes nothing";
  track(u"setup 3");
  EXPECT_EQ(Joined(), "first.ToGroup(setup 3) second.ToGroup(setup 3) body.Recalculate(1)");
  Calls().clear();
  // The text leads to machine id 2, the id the template pairs with Mill B. The foreign row in the
  // selection adds no call.
  track(u"Mill B");
  EXPECT_EQ(Joined(), "first.SetMachine(2) second.SetMachine(2) body.Recalculate(1)");

  // A feature using no machine clears the common list; material 0 or no template leave the sub-menu out.
  second.machineIds.clear();
  EXPECT_EQ(track(u""), "3074[Setup 1 Setup 2* setup 3] 3137[Mill A Mill B Mill C]");
  body.materialId = 0;
  EXPECT_EQ(track(u""), "3074[Setup 1 Setup 2* setup 3]");
  body.materialId = 7;
  body.machiningTemplate = nullptr;
  EXPECT_EQ(track(u""), "3074[Setup 1 Setup 2* setup 3]");

  // Without a body the sub-menus are not built and a handler does nothing.
  Calls().clear();
  manager.SetBody(nullptr);
  EXPECT_EQ(track(u""), "");
  // Calls the handler directly, since without a body there is no entry left to pick. The empty log
  // shows that neither the features nor a recalculation were reached.
  manager.OnSetup(u"Setup 1", selection);
  EXPECT_EQ(Joined(), "");
}
