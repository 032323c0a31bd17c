// The setup-cost rows: the folder's count, a group's menu by state, its rename (case only, refused names),
// delete of an empty group by the name taken with the menu, user cost and time kept beyond 1e-8, the
// machine tooltip decision table, and a member's moves between groups by menu and drop.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "FaceRowFakes.h"
#include "SetupCostInfo.h"
#include "MachineSetupRows.h"
#include "MultiSelectionMenu.h"
#include "SetupGroupRows.h"
#include "mvmCustomSetupGroupInterface.h"
#include "mvmMachineInfo.h"
#include "mvmSetupGroupInterface.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::CustomSetupCostOperationItem;
using Weldment::Machining::CustomSetupCostSubFolder;
using Weldment::Machining::MachineSetupCostItem;
using Weldment::Machining::MachineSetupCostSubFolder;
using Weldment::Machining::SetupCostFeatureItem;
using Weldment::Machining::SetupCostFolder;
using Weldment::Machining::SetupCostOperationItem;
using Weldment::Machining::kSetupCostOperationKind;
using Weldment::Machining::kCustomSetupCostOperationKind;

namespace setuprowstest {

// Drives the rows of the setup cost tree (groups, their members and the folders above them)
// against a fake body, fake groups and a fake template. GroupRowFixture ties one operation group
// and one custom group to the same body and supplies the tree window. A menu pick, drop, rename or
// typed value goes from the row to the group, the member or the body, and the fakes write it to a
// shared log that the tests clear and compare in order. The fakes mostly record a call without
// carrying it out, so each case sets the state its row reads by hand.
const std::vector<unsigned> kSetupMenuIds = {3029, 3030, 3058, 3059, 3060, 3074, 3079, 3080, 3106, 3117, 3126, 3127, 3188};

// Shared by both group interfaces so that the two kinds of group answer alike. The cost and time
// setters log or ignore the value but do not store it, so what a row reads back changes only when
// the test writes the fields. SetName is the reverse: it stores the name and logs nothing.
template <class Base>
class FakeGroupOf : public Base {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  MachiningBodyInterface* GetBody() const override { return body; }
  void SetName(const CString& text) override { name = text; }
  mvmBaseSetupGroupInterface* Clone(MachiningBodyInterface*) const override { return nullptr; }
  bool IsEmpty() const override { return members.empty(); }
  // Appends to the list without clearing it and ignores the integer argument, so a test sees its
  // members unfiltered.
  void CollectSetups(std::list<mvcSetupCostInterface*>& out, int32_t) const override {
    out.insert(out.end(), members.begin(), members.end());
  }
  void AddSetup(mvcSetupCostInterface*, bool) override {}
  void RemoveSetup(mvcSetupCostInterface*) override {}
  bool Contains(const mvcSetupCostInterface*) const override { return false; }
  const CString& GetName() const override { return name; }
  bool HasUserSetupCost() const override { return userCost >= 0.0; }
  bool HasUserSetupTime() const override { return false; }
  bool HasUserHandlingCost() const override { return userHandlingCost >= 0.0; }
  bool HasUserHandlingTime() const override { return false; }
  void SetUserHandlingCost(double value) override { Log("group.SetUserHandlingCost(" + Num(value) + ")"); }
  void SetUserHandlingTime(double) override {}
  void SetUserSetupCost(double value) override { Log("group.SetUserSetupCost(" + Num(value) + ")"); }
  void SetUserSetupTime(double value) override { Log("group.SetUserSetupTime(" + Num(value) + ")"); }
  void Select(bool) override {}
  double GetSetupCost() const override { return cost; }
  double GetSetupTime() const override { return time; }
  double GetHandlingTime() const override { return handlingTime; }
  double GetHandlingCost() const override { return handlingCost; }
  bool IsAutomatic() const override { return true; }

  MachiningBodyInterface* body = nullptr;
  CString name = u"Setup 1";
  std::vector<mvcSetupCostInterface*> members;
  // A negative user cost means that none is set; 0 is a real user cost, because HasUserSetupCost
  // tests for >= 0. The handling pair below follows the same rule.
  double userCost = -1.0, cost = 0.0, time = 0.0;
  double userHandlingCost = -1.0, handlingCost = 0.0, handlingTime = 0.0;
};

// The machine tooltip is steered through machineId, multiMachine and cutGroup. The direction and
// turning answers are constants, as no test here depends on them.
class FakeSetupGroup : public FakeGroupOf<mvmSetupGroupInterface> {
 public:
  bool FitsDirection(const mvuVec3d&, bool) const override { return false; }
  bool Fits(const mvuVec3d&, int32_t, bool, bool) const override { return false; }
  void ClearMembers() override {}
  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  void SetDirection(const mvuVec3d&) override {}
  int32_t GetMachineId() const override { return machineId; }
  bool IsDirectionFree() const override { return false; }
  void SetDirectionFree(bool) override {}
  void SetTurning(bool) override {}
  void SetTurnSide(int32_t) override {}
  bool IsTurning() const override { return false; }
  int32_t GetTurnSide() const override { return 0; }
  bool IsMultiMachine() const override { return multiMachine; }
  bool IsCutGroup() const override { return cutGroup; }
  void RenameGroupReferences(const CString&, const CString&) override {}
  int32_t machineId = 0;
  bool multiMachine = false, cutGroup = false;
};

class FakeCustomSetupGroup : public FakeGroupOf<mvmCustomSetupGroupInterface> {
 public:
  bool MatchesKey(const CString&) const override { return false; }
  void ClearMembers() override {}
  void Update() override {}
  // Differs from the group's name on purpose of the checks: the custom group's tooltip must show
  // this key and not "Custom 1".
  CString GetKey() const override { return u"Fixture"; }
  void RenameGroupReferences(const CString&, const CString&) override {}
  void SetUserValueEntered(int32_t, bool) override {}
};

// Machines 3 "Mill 3" (any body), 8 mold "Press" / casting "Die", additive 9 "Printer", end-cut 5 "Saw", cut
// row 6 "Laser".
class GroupRowTemplate : public FaceTemplate {
 public:
  std::unique_ptr<mvmMachineInfo> GetMachine(int32_t id) override {
    // An unknown id gives null, not an empty record. The "machine gone" case relies on this with
    // id 4.
    if (id != 3) return nullptr;
    auto machine = std::make_unique<mvmMachineInfo>();
    machine->name = u"Mill 3";
    return machine;
  }
  std::unique_ptr<MoldMachineInfo> GetMoldMachine(int32_t id, bool plastic) override {
    if (id != 8) return nullptr;
    auto machine = std::make_unique<MoldMachineInfo>();
    // One id with two names shows whether the row passed the right flag: body type 4 must lead to
    // "Press" and body type 5 to "Die".
    machine->name = plastic ? u"Press" : u"Die";
    return machine;
  }
  std::unique_ptr<AdditiveMachineInfo> GetAdditiveMfgMachine(int32_t id) override {
    if (id != 9) return nullptr;
    auto machine = std::make_unique<AdditiveMachineInfo>();
    machine->name = u"Printer";
    return machine;
  }
  std::unique_ptr<mvmCutMachineCostInfo> GetCutOperationCostById(int32_t id, int32_t) override {
    if (id != 6) return nullptr;
    auto row = std::make_unique<mvmCutMachineCostInfo>();
    row->machine_name = u"Laser";
    return row;
  }
};

class SetupCostsTemplate : public GroupRowTemplate {
 public:
  mvmReader<SetupCostInfo> GetSetupCosts() override {
    // The reader is built from a copy, so reading a menu's entries leaves setupRows as the test
    // set it. An empty list stands for a template without setup costs.
    std::vector<SetupCostInfo> rows(setupRows);
    return std::make_unique<VectorReader<SetupCostInfo>>(rows);
  }
  std::vector<SetupCostInfo> setupRows;
};

class GroupRowBody : public FaceBody {
 public:
  // The base reads the template through machining, while setupTemplate keeps the derived type so
  // that tests can set setupRows and showDetails on the same object. Operation 5 is what the
  // end-cut cases of the tooltip table look up.
  GroupRowBody() {
    machining = setupTemplate;
    setupTemplate->AddOperation(5, u"Saw", 1.0, 1.0);
  }
  // Logged before the answer, so a refused rename shows in the log too. The name "Taken" is
  // refused, and neither outcome changes the group: its name remains the old one for the next
  // call.
  bool RenameSetupGroup(const CString& from, const CString& to) override {
    Log("body.RenameSetupGroup(" + U8(from) + "," + U8(to) + ")");
    return U8(to) != "Taken";
  }
  bool RenameFeatureSetupGroup(const CString& from, const CString& to) override {
    Log("body.RenameFeatureSetupGroup(" + U8(from) + "," + U8(to) + ")");
    return U8(to) != "Taken";
  }
  // Reports success but leaves the fake group alive, which lets a test build another row on the
  // same group afterwards.
  bool DeleteSetupGroup(const CString& name) override {
    Log("body.DeleteSetupGroup(" + U8(name) + ")");
    return true;
  }
  bool DeleteFeatureSetupGroup(const CString& name) override {
    Log("body.DeleteFeatureSetupGroup(" + U8(name) + ")");
    return true;
  }
  // Replaces whatever the list held and ignores both flags, so the submenu of 3074 shows exactly
  // the names in others.
  void GetSetupGroupChoices(const mvcSetupCostInterface*, std::list<CString>& out, bool, bool) override {
    out.assign(others.begin(), others.end());
  }
  void MoveFeatureToNewSetupGroup(mvcSetupCostInterface*) override { Log("body.MoveFeatureToNewSetupGroup"); }
  void AddTemplateSetup(int32_t id) override { Log("body.AddTemplateSetup(" + std::to_string(id) + ")"); }
  // Returns null, so the folder's command has to get by without a new setup and still recalculate.
  mvcSetupCostInterface* AddLocalSetup() override {
    Log("body.AddLocalSetup");
    return nullptr;
  }
  // Leaves out the group's own name. From "Custom 1" and "Custom 2", a row in "Custom 1" is
  // offered "Custom 2"; with "Custom 1" alone the list stays empty and the menu has no 3074 entry.
  void GetOtherFeatureSetupGroupNames(const CString& name, std::list<CString>& out) override {
    for (const CString& other : setupCostGroups)
      if (other != name) out.push_back(other);
  }
  void AddToFeatureSetupGroup(const CString& name, mvcSetupCostInterface*, bool byUser) override {
    Log("body.AddToFeatureSetupGroup(" + U8(name) + "," + std::to_string(byUser) + ")");
  }
  void RemoveSetup(mvcSetupCostInterface*) override { Log("body.RemoveSetup"); }
  std::shared_ptr<SetupCostsTemplate> setupTemplate = std::make_shared<SetupCostsTemplate>();
  std::vector<CString> others = {u"Setup 2"};
  std::vector<CString> setupCostGroups = {u"Custom 1", u"Custom 2"};
};

// A member whose assigned group name the row reads and clears.
class GroupMemberSetup : public FakeSetup {
 public:
  using FakeSetup::FakeSetup;
  CString GetGroupName() const override { return groupName; }
  // Unlike the group setters this one stores the value as well, so a menu opened after the name is
  // cleared sees the member without an assigned group.
  void SetGroupName(const CString& name) override {
    Log("setup.SetGroupName(" + U8(name) + ")");
    groupName = name;
  }
  CString groupName;
};

// One body serves both groups, so the log shows by the method's name which of its two group lists
// a row addressed. The custom group is renamed to "Custom 1" to match an entry in the body's
// setupCostGroups.
struct GroupRowFixture {
  explicit GroupRowFixture(RowScope& scope) : scope(scope) {
    group.body = &body;
    custom.body = &body;
    custom.name = u"Custom 1";
  }
  // Returns the menu as text: entry ids, a submenu's entries in brackets, and "-" for a separator.
  // The script has to be set up before ShowContextMenu, which consumes it while the menu is open.
  // With pick 0 the tests just read the menu.
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    std::string seen;
    ReadMenu(seen, scope.Module(), kSetupMenuIds, pick);
    CPoint point(3, 3);
    row.ShowContextMenu(frame.tree, &point);
    // A row that opens no menu leaves the script waiting, and it would then answer the next menu
    // instead. Dropping it here keeps the result empty, which is what the "" cases compare with.
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  RowScope& scope;
  treetest::TreeFrame frame{200, 120};
  GroupRowBody body;
  FakeSetupGroup group;
  FakeCustomSetupGroup custom;
  GroupMemberSetup member{10, u"Pocket1", 0};
};

// Expected texts come from the module's own resources, so the tooltip checks hold whatever the
// wording is.
CString GroupText(RowScope& scope, unsigned id) { return mrv::tree::rows::LoadText(scope.Module(), id); }

}  // namespace setuprowstest

using namespace setuprowstest;

// A user cost replaces 3058 with 3059 and 3060, 3117 needs a group without members, and 3079 with
// its separator needs a cost other than 0. So a user cost of 4 with members gives "3059 3060 -
// 3079". Hidden values leave the reset 3060 alone, and time mode leaves nothing, even with a user
// cost.
TEST(SetupCostOperationItem, MenuByModeShowFlagOverrideMembersAndCost) {
  RowScope scope;
  struct Case {
    const char* what;
    bool time, show, costSet, members;
    double cost;
    const char* menu;
  } cases[] = {
      {"empty group with a cost", false, true, false, false, 4.0, "3058 3117 - 3079"},
      {"user cost, members", false, true, true, true, 4.0, "3059 3060 - 3079"},
      {"no cost, members", false, true, false, true, 0.0, "3058"},
      {"values hidden, user cost", false, false, true, false, 4.0, "3060"},
      {"values hidden", false, false, false, false, 4.0, ""},
      {"time mode", true, true, true, false, 4.0, ""},
  };
  for (const Case& c : cases) {
    GroupRowFixture f(scope);
    // Visibility comes from the template's flag here, not from a setter on the row. It is set,
    // like the costs and members, before the row is built.
    f.body.setupTemplate->showDetails = c.show;
    f.group.userCost = c.costSet ? c.cost : -1.0;
    f.group.cost = c.cost;
    if (c.members) f.group.members = {&f.member};
    SetupCostOperationItem row(nullptr, &f.group, scope.Module());
    row.SetTimeMode(c.time);
    EXPECT_EQ(f.Menu(row), c.menu) << c.what;
  }
}

TEST(SetupCostOperationItem, DeleteRenameAndValuesCallTheBodyAsTheUserMeant) {
  RowScope scope;
  GroupRowFixture f(scope);
  f.group.cost = 4.0;
  f.group.time = 2.0;
  SetupCostOperationItem row(nullptr, &f.group, scope.Module());
  Calls().clear();
  // 3117 is on offer because the fixture's group has no members. The body is told the name, not
  // the group object, and recalculates after the deletion.
  f.Menu(row, 3117);
  EXPECT_EQ(Joined(), "body.DeleteSetupGroup(Setup 1) body.Recalculate(1)");
  EXPECT_EQ(row.GetGroup(), nullptr) << "the deleted group is not reached again";

  // A fresh row is needed, because the first one let go of its group when it was deleted.
  SetupCostOperationItem renamed(nullptr, &f.group, scope.Module());
  Calls().clear();
  EXPECT_TRUE(renamed.SetName(u"SETUP 1"));
  EXPECT_EQ(Joined(), "") << "a change of case only asks nothing";
  EXPECT_TRUE(renamed.SetName(u"Roughing"));
  EXPECT_EQ(Joined(), "body.RenameSetupGroup(Setup 1,Roughing) body.Recalculate(1)");
  struct Refused {
    const char16_t* name;
    // "Taken" reaches the body and is turned down there, while a blank name is stopped before the
    // body is asked. Neither leads to a recalculation. The old name in the log is still "Setup 1",
    // since the fake body did not carry out the earlier rename to "Roughing".
    const char* calls;
  } refused[] = {{u"Taken", "body.RenameSetupGroup(Setup 1,Taken)"}, {u"  ", ""}};
  for (const Refused& r : refused) {
    Calls().clear();
    // The answer must be queued before SetName, which shows its message before it returns. A
    // pending count of 0 afterwards proves that the message did appear.
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) { context.End(IDOK); });
    EXPECT_FALSE(renamed.SetName(r.name));
    EXPECT_EQ(Joined(), r.calls);
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u) << "one message";
  }
  Calls().clear();
  // A difference of 1e-9 from the current cost 4 or time 2 counts as no change. The -1 below
  // differs from 4 and is passed on as it is, which takes the user cost back. Neither setter
  // recalculates by itself.
  renamed.SetValue(4.0 + 1e-9);
  renamed.SetTime(2.0 - 1e-9);
  EXPECT_EQ(Joined(), "");
  renamed.SetValue(-1.0);
  renamed.SetTime(3.0);
  EXPECT_EQ(Joined(), "group.SetUserSetupCost(-1) group.SetUserSetupTime(3)");
}

namespace setuprowstest {

// One state of body, group and members with the tooltip it must give. The table is shared by two
// row classes whose answers differ just for a group that takes every machine's setups.
struct MachineTipCase {
  const char* what;
  int32_t bodyType, machineId;
  bool multiMachine, cutGroup, endCutMembers;
  std::string tip;  // after the prefix the operation row gives a takes-all group
};

// The machine a group is set up on, by body type, machine, cutting and the group's members; a group that
// takes every machine's setups is marked by `takesAll`.
std::vector<MachineTipCase> MachineTipCases(RowScope& scope, const std::string& takesAll) {
  // Text 3143 goes before a machine's name and 3144 replaces it when the group has no machine.
  const std::string prefix = U8(GroupText(scope, 3143));
  const std::string none = U8(GroupText(scope, 3144));
  // The order of the checks matters: multiMachine wins even though machine 3 exists. An ordinary
  // group with id 0 or -1 gets the "none" text, but id 4, which is set and not found, gives an
  // empty tooltip. A cut group on body type 3 looks up the operation, so 5 gives "Saw". On body
  // type 1 it looks up the cut row, so 6 gives "Laser" and -1 gives nothing, unless its members
  // are end cuts, which leads back to the operation.
  return {
      {"takes every machine's setups", 1, 3, true, false, false, takesAll},
      {"no machine", 1, 0, false, false, false, none},
      {"no machine (-1)", 1, -1, false, false, false, none},
      {"machine", 1, 3, false, false, false, prefix + "Mill 3"},
      {"machine gone", 1, 4, false, false, false, ""},
      {"plastic body", 4, 8, false, false, false, prefix + "Press"},
      {"casting body", 5, 8, false, false, false, prefix + "Die"},
      {"additive body", 6, 9, false, false, false, prefix + "Printer"},
      {"cut group on a weldment", 3, 5, false, true, false, prefix + "Saw"},
      {"cut group on a weldment without machine", 3, -1, false, true, false, none},
      {"cut group: its cut row", 1, 6, false, true, false, prefix + "Laser"},
      {"cut group of end cuts only", 1, 5, false, true, true, prefix + "Saw"},
      {"cut group without row", 1, -1, false, true, false, ""},
  };
}

template <class Row>
void CheckMachineTips(RowScope& scope, const std::string& takesAll) {
  for (const MachineTipCase& c : MachineTipCases(scope, takesAll)) {
    GroupRowFixture f(scope);
    f.body.bodyType = c.bodyType;
    f.group.machineId = c.machineId;
    f.group.multiMachine = c.multiMachine;
    f.group.cutGroup = c.cutGroup;
    // Kind 18 marks the member as an end cut. The group holds just its address, so it is declared
    // before the row that reads it.
    FakeSetup endCut{18, u"EndCut1", 0};
    if (c.endCutMembers) f.group.members = {&endCut};
    // The machine row's constructor takes a parent as well, so the three-argument call in the
    // other branch would not compile for it. A plain if would still compile both branches.
    if constexpr (std::is_same_v<Row, MachineSetupCostItem>) {
      MachineSetupCostItem row(nullptr, nullptr, &f.group, scope.Module());
      EXPECT_EQ(U8(row.GetToolTip(1)), c.tip) << c.what;
    } else {
      Row row(nullptr, &f.group, scope.Module());
      EXPECT_EQ(U8(row.GetToolTip(1)), c.tip) << c.what;
    }
  }
}

}  // namespace setuprowstest

TEST(SetupCostOperationItem, MachineTooltipDecisionTable) {
  RowScope scope;
  // The operation row puts the 3143 prefix before the takes-all text, whereas the machine setup
  // row shows text 3175 by itself.
  CheckMachineTips<SetupCostOperationItem>(scope, U8(GroupText(scope, 3143)) + U8(GroupText(scope, 3175)));
  GroupRowFixture f(scope);
  CustomSetupCostOperationItem custom(nullptr, &f.custom, scope.Module());
  EXPECT_EQ(U8(custom.GetToolTip(1)), U8(GroupText(scope, 3143)) + "Fixture");
}

// Same behaviour as an operation group, but through the body's RenameFeatureSetupGroup and
// DeleteFeatureSetupGroup. A row that used the other pair of calls would address the wrong list of
// groups.
TEST(CustomSetupCostOperationItem, CountsItsRowsRenamesAndDeletesInItsOwnList) {
  RowScope scope;
  GroupRowFixture f(scope);
  auto* folder = new KindRow(62);
  f.frame.tree->InsertNode(folder, nullptr);
  auto* row = new CustomSetupCostOperationItem(nullptr, &f.custom, scope.Module());
  f.frame.tree->InsertNode(row, folder);
  EXPECT_EQ(row->GetChildCount(), 0);
  FakeSetup a{10, u"a", 0}, b{10, u"b", 0};
  // The constructor puts the new row under its parent, so the child count goes from 0 to 2 without
  // an InsertNode call.
  new SetupCostFeatureItem(f.frame.tree, row, &a, scope.Module());
  new SetupCostFeatureItem(f.frame.tree, row, &b, scope.Module());
  EXPECT_EQ(row->GetChildCount(), 2);
  EXPECT_EQ(row->GetNodeKind(), kCustomSetupCostOperationKind);
  Calls().clear();
  // One answer is queued for two renames: the refused one shows a message, and the accepted one
  // must not.
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& context) { context.End(IDOK); });
  EXPECT_FALSE(row->SetName(u"Taken")) << "the body's refusal is the answer";
  EXPECT_TRUE(row->SetName(u"Fixtures"));
  EXPECT_EQ(Joined(), "body.RenameFeatureSetupGroup(Custom 1,Taken) body.RenameFeatureSetupGroup(Custom 1,Fixtures) "
                      "body.Recalculate(1)");
  Calls().clear();
  row->DeleteGroup(u"Custom 1");
  EXPECT_EQ(Joined(), "body.DeleteFeatureSetupGroup(Custom 1) body.Recalculate(1)");
}

// Moving by drop follows the same limits as the menu: where 3106 is missing, as on body type 4, a
// drop is refused too. 3188 needs an assigned group name, so the two cases without one do not show
// it.
TEST(SetupCostFeatureItem, MovesBetweenGroupsByMenuAndDrop) {
  RowScope scope;
  struct Case {
    int32_t bodyType;
    const char16_t* assigned;
    const char* menu;
    bool dropAllowed;
  } cases[] = {
      {1, u"Setup 1", "3074[Setup 2] 3188 3106", true},
      {3, u"", "3074[Setup 2] 3106", true},
      // A plastic body keeps its groups by machine: no new group, no drop.
      {4, u"", "3074[Setup 2]", false},
  };
  for (const Case& c : cases) {
    GroupRowFixture f(scope);
    f.body.bodyType = c.bodyType;
    f.member.groupName = CString(c.assigned);
    auto* group = new SetupCostOperationItem(nullptr, &f.group, scope.Module());
    f.frame.tree->InsertNode(group, nullptr);
    auto* row = new SetupCostFeatureItem(f.frame.tree, group, &f.member, scope.Module());
    EXPECT_EQ(f.Menu(*row), c.menu) << c.bodyType;
    FakeSetupGroup otherGroup;
    otherGroup.body = &f.body;
    otherGroup.name = u"Setup 2";
    SetupCostOperationItem other(nullptr, &otherGroup, scope.Module());
    KindRow custom(kCustomSetupCostOperationKind);
    EXPECT_EQ(row->CanDropOn(&other), c.dropAllowed) << c.bodyType;
    // A member of an operation group cannot go to a custom group, whatever the body type.
    EXPECT_FALSE(row->CanDropOn(&custom));
    Calls().clear();
    // DropOn makes the check itself and does not count on CanDropOn having been asked: on body
    // type 4 it returns false and calls nothing. An accepted drop takes the member out of its
    // setups before adding it to "Setup 2", and does not recalculate.
    EXPECT_EQ(row->DropOn(&other), c.dropAllowed);
    EXPECT_EQ(Joined(), c.dropAllowed ? "body.RemoveFromSetups() body.AddToSetup(Setup 2)" : "") << c.bodyType;
  }
  GroupRowFixture f(scope);
  f.member.groupName = u"Setup 1";
  auto* group = new SetupCostOperationItem(nullptr, &f.group, scope.Module());
  f.frame.tree->InsertNode(group, nullptr);
  auto* row = new SetupCostFeatureItem(f.frame.tree, group, &f.member, scope.Module());
  struct Pick {
    unsigned pick;
    const char* calls;
  } picks[] = {
      {3188, "setup.SetGroupName() body.RemoveFromSetups() body.Recalculate(1)"},
      {3106, "body.MoveFeatureToNewSetupGroup body.Recalculate(1)"},
  };
  for (const Pick& p : picks) {
    Calls().clear();
    f.Menu(*row, p.pick);
    EXPECT_EQ(Joined(), p.calls) << p.pick;
  }
}

// The count is taken when the caption is asked for, and it leaves out the sub folders themselves:
// two operation rows and one custom row under three sub folders give "(3)". With nothing below it
// the caption has no number at all.
TEST(SetupCostFolder, CaptionCountsTheRowsUnderItsSubFolders) {
  RowScope scope;
  GroupRowFixture f(scope);
  auto* folder = new SetupCostFolder(u"Setup Costs", scope.Module());
  f.frame.tree->InsertNode(folder, nullptr);
  CString caption;
  folder->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Setup Costs");
  auto* operations = new KindRow(61);
  auto* customs = new KindRow(62);
  auto* machines = new KindRow(60);
  for (TreeViewNode* sub : {static_cast<TreeViewNode*>(operations), static_cast<TreeViewNode*>(customs),
                            static_cast<TreeViewNode*>(machines)})
    f.frame.tree->InsertNode(sub, folder);
  f.frame.tree->InsertNode(new SetupCostOperationItem(nullptr, &f.group, scope.Module()), operations);
  f.frame.tree->InsertNode(new SetupCostOperationItem(nullptr, &f.group, scope.Module()), operations);
  f.frame.tree->InsertNode(new CustomSetupCostOperationItem(nullptr, &f.custom, scope.Module()), customs);
  folder->GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Setup Costs (3)");
}

// The submenu 3029 lists the template's setup costs by name in the order they are read. When there
// are none the entry is missing altogether, and 3030 remains.
TEST(CustomSetupCostSubFolder, OffersTheTemplateSetupCostsAndAUserSetupCost) {
  RowScope scope;
  struct Case {
    bool rows;
    const char* menu;
  } cases[] = {{true, "3029[Fixture Deburr] 3030"}, {false, "3030"}};
  for (const Case& c : cases) {
    GroupRowFixture f(scope);
    if (c.rows) {
      SetupCostInfo fixture, deburr;
      fixture.id = 2, fixture.name = u"Fixture";
      deburr.id = 5, deburr.name = u"Deburr";
      f.body.setupTemplate->setupRows = {fixture, deburr};
    }
    CustomSetupCostSubFolder folder(u"Custom Setups", scope.Module(), &f.body);
    EXPECT_EQ(f.Menu(folder), c.menu) << c.rows;
  }
  GroupRowFixture f(scope);
  CustomSetupCostSubFolder folder(u"Custom Setups", scope.Module(), &f.body);
  Calls().clear();
  f.Menu(folder, 3030);
  // The id goes to the body unchecked against the list: this fixture's setupRows is empty, and 5
  // is still passed on. Both commands recalculate after adding.
  folder.AddTemplateSetupCost(5);
  EXPECT_EQ(Joined(), "body.AddLocalSetup body.Recalculate(1) body.AddTemplateSetup(5) body.Recalculate(1)");
}

TEST(MachineSetupCostItem, MachineTooltipDecisionTableAndTimeAndCustomGroups) {
  RowScope scope;
  CheckMachineTips<MachineSetupCostItem>(scope, U8(GroupText(scope, 3175)));
  GroupRowFixture f(scope);
  MachineSetupCostItem custom(nullptr, nullptr, &f.custom, scope.Module());
  EXPECT_EQ(U8(custom.GetToolTip(1)), "") << "a custom setup group is set up on no machine";
  // Times are in minutes, so 90 becomes 01:30:00. In time mode the tooltip shows this time in
  // place of the name of machine 3, which is set to prove it.
  f.group.handlingTime = 90.0;
  f.group.machineId = 3;
  MachineSetupCostItem timed(nullptr, nullptr, &f.group, scope.Module());
  timed.SetTimeMode(true);
  EXPECT_EQ(U8(timed.GetToolTip(1)), "[01:30:00]");
}

// The machine setup row shows and changes the group's handling pair (the machine's setup time at its
// rates), never the operation setup pair; its menu is the same in cost and time mode.
TEST(MachineSetupCostItem, MenuValuesAndCommandsUseTheMachineSetupPair) {
  RowScope scope;
  struct Case {
    const char* what;
    bool time, show, costSet;
    double cost;
    const char* menu;
  } cases[] = {
      {"no user value", false, true, false, 4.0, "3058 - 3079"},
      {"user value", false, true, true, 4.0, "3059 3060 - 3079"},
      {"cost 0: no zero entry, no separator", false, true, false, 0.0, "3058"},
      {"values hidden, user value", false, false, true, 4.0, "3060"},
      {"values hidden", false, false, false, 4.0, ""},
      {"time mode", true, true, true, 4.0, "3059 3060 - 3079"},
  };
  for (const Case& c : cases) {
    GroupRowFixture f(scope);
    f.body.setupTemplate->showDetails = c.show;
    f.group.userHandlingCost = c.costSet ? c.cost : -1.0;
    f.group.handlingCost = c.cost;
    // A decoy: if the row read the operation's cost, the "cost 0" case would see 99 and offer
    // 3079.
    f.group.cost = 99.0;
    MachineSetupCostItem row(nullptr, nullptr, &f.group, scope.Module());
    row.SetTimeMode(c.time);
    EXPECT_EQ(f.Menu(row), c.menu) << c.what;
  }
  GroupRowFixture f(scope);
  // The operation pair 99 and 45 differs from the handling pair 4 and 12, so reading the wrong one
  // shows up in the value and time checks below.
  f.group.cost = 99.0;
  f.group.time = 45.0;
  f.group.handlingCost = 4.0;
  f.group.handlingTime = 12.0;
  f.group.userHandlingCost = 4.0;
  auto* folder = new MachineSetupCostSubFolder(u"Machine Setups", scope.Module());
  f.frame.tree->InsertNode(folder, nullptr);
  auto* row = new MachineSetupCostItem(f.frame.tree, folder, &f.group, scope.Module());
  EXPECT_EQ(row->GetParent(), folder);
  EXPECT_EQ(row->GetNodeKind(), 63);
  EXPECT_DOUBLE_EQ(row->GetValue(), 4.0);
  double minutes = 0.0;
  row->GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 12.0);
  EXPECT_TRUE(row->IsValueOverridden());
  EXPECT_FALSE(row->CanRename());
  Calls().clear();
  // The value equals the current 4 and is passed on all the same. The operation row differs here,
  // as it drops a value that has not changed.
  row->SetValue(4.0);
  EXPECT_EQ(Joined(), "group.SetUserHandlingCost(4)") << "an entered value is kept, without a recalculation";
  struct Pick {
    unsigned pick;
    const char* calls;
  } picks[] = {
      {3060, "group.SetUserHandlingCost(-1) body.Recalculate(1)"},
      {3079, "group.SetUserHandlingCost(0) body.Recalculate(1)"},
  };
  for (const Pick& p : picks) {
    Calls().clear();
    f.Menu(*row, p.pick);
    EXPECT_EQ(Joined(), p.calls) << p.pick;
  }
  // 3127 shows because the folder has a row below it; the empty folder that follows offers
  // nothing.
  EXPECT_EQ(f.Menu(*folder), "3127") << "the folder only expands or collapses";
  MachineSetupCostSubFolder empty(u"Machine Setups", scope.Module());
  EXPECT_EQ(f.Menu(empty), "");
  EXPECT_EQ(empty.GetNodeKind(), 60);
}

// 3080 is on offer for kinds 7 and 10 but not for 11. 3074 lists the groups other than the row's
// own and goes away when there are none. 3188 needs an assigned name and a body type other than 3,
// so the weldment case lacks it although "Custom 1" is assigned.
TEST(SetupCostItem, MenuByKindBodyTypeAssignedGroupAndOtherGroups) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t kind, bodyType;
    const char16_t* assigned;
    std::vector<CString> groups;
    const char* menu;
  } cases[] = {
      {"template setup cost moved by the user", 10, 1, u"Custom 1", {u"Custom 1", u"Custom 2"}, "3080 3074[Custom 2] 3188"},
      {"user setup cost in its default group", 7, 1, u"", {u"Custom 1", u"Custom 2"}, "3080 3074[Custom 2]"},
      {"weldment body: no return to default", 7, 3, u"Custom 1", {u"Custom 1", u"Custom 2"}, "3080 3074[Custom 2]"},
      {"custom operation setup: no delete", 11, 1, u"", {u"Custom 1", u"Custom 2"}, "3074[Custom 2]"},
      {"the only group", 10, 1, u"", {u"Custom 1"}, "3080"},
  };
  for (const Case& c : cases) {
    GroupRowFixture f(scope);
    f.body.bodyType = c.bodyType;
    f.body.setupCostGroups = c.groups;
    auto* group = new CustomSetupCostOperationItem(nullptr, &f.custom, scope.Module());
    f.frame.tree->InsertNode(group, nullptr);
    GroupMemberSetup member{c.kind, u"Deburr", 5.0};
    member.groupName = CString(c.assigned);
    auto* row = new Weldment::Machining::SetupCostItem(f.frame.tree, group, &member, scope.Module());
    EXPECT_EQ(f.Menu(*row), c.menu) << c.what;
    // The row points at the member, a local that goes out of scope before the fixture and its
    // tree. Taking out the group, with the row under it, ends that link first.
    f.frame.tree->RemoveNode(group);
  }
}

TEST(SetupCostItem, CommandsAndDropsReachTheBodyOfItsGroup) {
  RowScope scope;
  GroupRowFixture f(scope);
  auto* group = new CustomSetupCostOperationItem(nullptr, &f.custom, scope.Module());
  f.frame.tree->InsertNode(group, nullptr);
  GroupMemberSetup member{10, u"Deburr", 5.0};
  member.groupName = u"Custom 1";
  auto* row = new Weldment::Machining::SetupCostItem(f.frame.tree, group, &member, scope.Module());
  EXPECT_EQ(row->GetNodeKind(), 35);
  CString text;
  row->GetValueText(text);
  EXPECT_TRUE(text.IsEmpty()) << "neither cost nor time is shown";
  EXPECT_FALSE(row->ShowsNameItalic());
  Calls().clear();
  // A typed cost goes straight to the setup, with no recalculation, and -1 takes it back.
  row->SetValue(7.0);
  EXPECT_TRUE(row->ShowsNameItalic()) << "a user cost shows in italics";
  row->SetValue(-1.0);
  EXPECT_EQ(Joined(), "setup.SetUserCost(7) setup.SetUserCost(-1)");

  FakeCustomSetupGroup otherGroup;
  otherGroup.body = &f.body;
  otherGroup.name = u"Custom 2";
  auto* other = new CustomSetupCostOperationItem(nullptr, &otherGroup, scope.Module());
  f.frame.tree->InsertNode(other, nullptr);
  FakeSetupGroup setupGroup;
  setupGroup.body = &f.body;
  SetupCostOperationItem operationGroup(nullptr, &setupGroup, scope.Module());
  Calls().clear();
  // The drop target is compared with the group the row is in, so this returns false and leaves the
  // log empty. An operation group is refused for its kind.
  EXPECT_FALSE(row->DropOn(group)) << "a drop on its own group moves nothing";
  EXPECT_FALSE(row->CanDropOn(&operationGroup));
  // The 1 in the log is the byUser flag, which marks the move as the user's own choice.
  EXPECT_TRUE(row->DropOn(other));
  EXPECT_EQ(Joined(), "body.AddToFeatureSetupGroup(Custom 2,1)");

  Calls().clear();
  // MoveToGroup makes the same call as the drop but recalculates afterwards. The fake body does
  // not change the assigned name, so it is still "Custom 1" and 3188 is on offer for the next
  // step. For this row 3188 clears the name and recalculates, without the RemoveFromSetups call a
  // feature row makes.
  row->MoveToGroup(u"Custom 2");
  f.Menu(*row, 3188);
  EXPECT_EQ(Joined(), "body.AddToFeatureSetupGroup(Custom 2,1) body.Recalculate(1) setup.SetGroupName() "
                      "body.Recalculate(1)");
  Calls().clear();
  // The row lets go of its setup cost along with the removal. Later calls must cope with a null
  // member, and the menu then comes out empty.
  f.Menu(*row, 3080);
  EXPECT_EQ(Joined(), "body.RemoveSetup body.Recalculate(1)");
  EXPECT_EQ(row->GetMember(), nullptr) << "the destroyed setup cost is not reached again";
  EXPECT_EQ(f.Menu(*row), "");
}
