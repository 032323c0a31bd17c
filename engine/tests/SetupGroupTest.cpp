// The setup groups of a body: membership by machine, direction and turning side, the order members keep,
// the totals charged once per machine at the body's and at another quantity, the cut groups, the custom
// groups by template item, and both records with their version gates.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "mvmCustomSetupGroup.h"
#include "mvmMachineInfo.h"
#include "mvmSetupGroup.h"

namespace Weldment::setupgrouptest {

using machiningtest::FakeMachiningBody;
using machiningtest::MemoryArchive;
using machiningtest::TemplateFixture;

// A setup whose answers the test sets; Select calls are logged.
class GroupedSetup : public mvcSetupCostInterface {
 public:
  // The defaults describe a one-sided setup facing up, so a test that gives just kind and machine
  // gets a setup parallel to a group built with {0, 0, 1}.
  GroupedSetup(mvcSetupCostTypeEnum setupKind, int32_t machine, mvuVec3d dir = {0, 0, 1}, bool reversible = false)
      : kind(setupKind), machineId(machine), direction(dir), twoSided(reversible) {}

  mvcSetupCostTypeEnum kind;
  int32_t machineId;
  mvuVec3d direction;
  bool twoSided;
  double cost = 0.0;
  double time = 0.0;
  // The cut tests fill this with the id of a cut row for a cut path, but with the machine's own id
  // for an end cut.
  int32_t sourceId = 0;
  CString sourceName;
  CString groupName;
  CString name = u"Setup";
  // Not owned, and null means no logging. Several setups may point at one vector, which must
  // outlive the calls; the log then shows the order of calls across them, but not which setup was
  // called.
  std::vector<std::pair<bool, bool>>* selects = nullptr;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvcSetupCostTypeEnum GetType() const override { return kind; }
  mvuVec3d GetDirection() const override { return direction; }
  bool IsTwoSided() const override { return twoSided; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool append, bool continuing) override {
    if (selects) selects->emplace_back(append, continuing);
  }
  bool Update() override { return cost > 0.0; }
  void SetName(const CString&) override {}
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return sourceId; }
  double GetTime() const override { return time; }
  CString GetSourceName() override { return sourceName; }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& group) override { groupName = group; }
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t id) override { machineId = id; }
  bool IsUserDefined() const override { return false; }
};

constexpr auto kHole = mvcSetupCostTypeEnum::HoleSetup;
constexpr auto kCutPath = mvcSetupCostTypeEnum::CutPathSetup;
constexpr auto kLibrary = mvcSetupCostTypeEnum::LibraryFeatureSetup;
constexpr auto kEndCut = mvcSetupCostTypeEnum::EndCutSetup;

// A negative which collects the rule members, a positive one the named members, and 0 both, rule
// members first. The setups belong to the test; the list only points at them.
std::list<mvcSetupCostInterface*> Members(const mvmBaseSetupGroupInterface& group, int32_t which) {
  std::list<mvcSetupCostInterface*> out;
  group.CollectSetups(out, which);
  return out;
}

// A body on a fresh template; machines are added with the setup and handling figures the groups read.
class SetupGroupFixture : public ::testing::Test {
 protected:
  SetupGroupFixture() {
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
  }

  // machine + labour = rate per hour.
  int Machine(double rate, double orientationTime, double setupTime, int distribution) {
    // The distribution decides what the orientation time is divided by: 0 the total quantity, 1
    // the lot size, 2 nothing. The id is read after SetMachine has run, so the two steps can't be
    // swapped.
    mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = u"Machine";
    machine.machine_cost = rate / 2;
    machine.labor_cost = rate / 2;
    machine.orientation_time = orientationTime;
    machine.setup_time = setupTime;
    machine.setup_distribution = distribution;
    store.Get()->SetMachine(machine);
    return machine.id;
  }

  // Declared ahead of the body, so it is built before the constructor hands its template to the
  // body and is destroyed after it.
  TemplateFixture store;
  FakeMachiningBody body;
  int material = 0;
};

using mvmSetupGroup_ = SetupGroupFixture;

// With the second argument true, AddSetup tests the setup against the group. A match becomes a
// rule member and loses its group name; anything else becomes a named member that carries the name
// of the group.
TEST(mvmSetupGroup, AddingByTheUserMakesARuleOrANamedMember) {
  const mvuVec3d up{0, 0, 1}, down{0, 0, -1};
  struct Case {
    const char* what;
    bool turning, cutGroup;
    int32_t machine;
    mvuVec3d direction;
    bool twoSided;
    bool rule;
  };
  const Case cases[] = {
      {"same machine and direction", false, false, 5, up, false, true},
      {"two-sided, reversed", false, false, 5, down, true, true},
      {"one-sided, reversed", false, false, 5, down, false, false},
      {"another machine", false, false, 6, up, false, false},
      {"a turning group", true, false, 5, up, false, false},
      {"a cut group", false, true, 5, up, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After the body come the flags automatic, multi-machine, cut group and direction free. They
    // are all plain bools, so a swapped pair still compiles. No body is needed here, since nothing
    // is priced.
    mvmSetupGroup group(u"Setup 1", up, 5, nullptr, true, false, c.cutGroup, false);
    group.SetTurning(c.turning);
    GroupedSetup setup(kHole, c.machine, c.direction, c.twoSided);
    // This differs from both possible results, so a call that left the name untouched would fail
    // either way: a rule member must end with an empty name, a named one with "Setup 1".
    setup.groupName = u"Before";
    group.AddSetup(&setup, true);
    EXPECT_TRUE(group.Contains(&setup));
    EXPECT_EQ(Members(group, -1).size(), c.rule ? 1u : 0u);
    EXPECT_EQ(Members(group, 1).size(), c.rule ? 0u : 1u);
    EXPECT_EQ(setup.groupName, c.rule ? CString() : CString(u"Setup 1"));
    // A member added through the rule does not turn the group round: the reversed two-sided setup
    // joins, yet the group still points up.
    EXPECT_EQ(group.GetDirection(), up);
  }
}

TEST(mvmSetupGroup, MembersKeepTheOrderTheyJoinedAndRemovalReaimsAtTheFirstOneSided) {
  // Allocated in one block, joined from the highest address down: address order would reverse them.
  std::vector<GroupedSetup> setups{{kHole, 5, {1, 0, 0}}, {kHole, 5, {0, 1, 0}, true}, {kHole, 5, {0, 0, 1}}};
  mvmSetupGroup group(u"Setup 1", {0, 0, 1}, 5, nullptr, true);
  // Passing false makes rule members without a fit test, which is why directions at right angles
  // to each other can share this group. The two-sided setup in the middle does not aim it.
  for (int i = 2; i >= 0; --i) group.AddSetup(&setups[i], false);
  EXPECT_EQ(group.GetSetups(), (std::list<mvcSetupCostInterface*>{&setups[2], &setups[1], &setups[0]}));
  // The last one-sided member to join aims the group.
  EXPECT_EQ(group.GetDirection(), mvuVec3d(1, 0, 0));

  // Members 2 and 1 remain in joining order. Member 2 is one-sided, so its (0, 0, 1) becomes the
  // direction; had a two-sided one stood first, it would be passed over.
  group.RemoveSetup(&setups[0]);
  EXPECT_EQ(group.GetDirection(), mvuVec3d(0, 0, 1));
  EXPECT_FALSE(group.IsDirectionFree());
  // The only one-sided member leaves: the direction stays, but any parallel one fits now.
  group.RemoveSetup(&setups[2]);
  EXPECT_TRUE(group.IsDirectionFree());
  EXPECT_EQ(group.GetDirection(), mvuVec3d(0, 0, 1));
  EXPECT_TRUE(group.Fits({0, 0, -1}, 5, false, false));
  EXPECT_EQ(group.GetMachineId(), 5);

  GroupedSetup stranger(kHole, 5);
  // Removing a setup that never joined does nothing, so the two-sided member 1 is still there.
  group.RemoveSetup(&stranger);
  EXPECT_EQ(group.GetSetups().size(), 1u);
  // Without rule members a plain group forgets its machine and flags; a turning group keeps them.
  group.RemoveSetup(&setups[1]);
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.GetMachineId(), -1);
  mvmSetupGroup turning(u"Setup 2", {0, 0, 0}, 7, nullptr, true, true, true);
  // Setting a side is enough to make the group a turning one; SetTurning is not called here.
  turning.SetTurningSide(1);
  turning.AddSetup(&setups[0]);
  turning.RemoveSetup(&setups[0]);
  EXPECT_EQ(turning.GetMachineId(), 7);
  EXPECT_TRUE(turning.IsMultiMachine());
  EXPECT_TRUE(turning.IsCutGroup());
}

// Membership must behave the same at any size. The steps run from 80 members down to none, through
// a refill and a clear, and compare order and lookup after each change.
TEST(mvmSetupGroup, ALargeGroupKeepsItsMembersOnceInOrder) {
  std::vector<GroupedSetup> setups(80, GroupedSetup(kHole, 5));
  mvmSetupGroup group(u"Setup 1", {0, 0, 1}, 5, nullptr, true);
  std::list<mvcSetupCostInterface*> expected;
  for (int i = 79; i >= 0; --i) {
    group.AddSetup(&setups[i], false);
    // The second call must be ignored: the expected list gets one entry for two adds. A duplicate
    // would also leave a member behind after a single removal.
    group.AddSetup(&setups[i], false);
    expected.push_back(&setups[i]);
  }
  EXPECT_EQ(group.GetSetups(), expected);
  // Removing from the middle and growing again across the size where lookups change their method.
  for (int i = 0; i < 60; ++i) {
    // This takes out 0 to 59 and leaves the 20 members 79 down to 60, still in the order they
    // joined.
    group.RemoveSetup(&setups[i]);
    expected.remove(&setups[i]);
  }
  EXPECT_FALSE(group.Contains(&setups[0]));
  EXPECT_TRUE(group.Contains(&setups[60]));
  for (int i = 0; i < 60; i += 2) {
    // Setups that left and return go to the end, not back to their old place. The 30 even ones
    // bring the group to 50 members.
    group.AddSetup(&setups[i], false);
    expected.push_back(&setups[i]);
  }
  EXPECT_EQ(group.GetSetups(), expected);
  // The even numbers below 60 came back and those from 60 up never left. For example 58 and 61 are
  // members, 59 is not.
  for (int i = 0; i < 80; ++i) EXPECT_EQ(group.Contains(&setups[i]), i >= 60 || i % 2 == 0) << i;
  // Down to a few members, whose neighbours in memory were members too, then none.
  for (int i = 0; i < 80; ++i)
    if (i % 10 != 0) group.RemoveSetup(&setups[i]);
  // Just 0, 10, up to 70 remain, eight in all. The loop before also called RemoveSetup for odd
  // numbers below 60 that were already gone, which must do no harm.
  for (int i = 0; i < 80; ++i) EXPECT_EQ(group.Contains(&setups[i]), i % 10 == 0) << i;
  group.ClearMembers();
  for (int i = 0; i < 80; ++i) EXPECT_FALSE(group.Contains(&setups[i])) << i;
  // A cleared group can be used again. Setup 4 lies next to setup 3 in the vector, so a lookup
  // that matched by nearness instead of by exact address would show here.
  group.AddSetup(&setups[3], false);
  EXPECT_TRUE(group.Contains(&setups[3]));
  EXPECT_FALSE(group.Contains(&setups[4]));
  // A few members held in the group itself: one leaves from the middle, then they outgrow it and all leave.
  group.AddSetup(&setups[4], false);
  group.AddSetup(&setups[5], false);
  group.RemoveSetup(&setups[4]);
  EXPECT_EQ(group.GetSetups(), (std::list<mvcSetupCostInterface*>{&setups[3], &setups[5]}));
  for (int i = 6; i < 10; ++i) group.AddSetup(&setups[i], false);
  const std::list<mvcSetupCostInterface*> outgrown{&setups[3], &setups[5], &setups[6],
                                                   &setups[7], &setups[8], &setups[9]};
  EXPECT_EQ(group.GetSetups(), outgrown);
  // The removals follow neither joining order nor address order, so members leave from the front,
  // the middle and the end until the group is empty.
  for (int i : {5, 3, 9, 7, 6, 8}) group.RemoveSetup(&setups[i]);
  EXPECT_TRUE(group.IsEmpty());
  // After shrinking to nothing the group starts a new order: 8 comes before 2, and 9, a member a
  // moment ago, must not be found.
  group.AddSetup(&setups[8], false);
  group.AddSetup(&setups[2], false);
  EXPECT_EQ(group.GetSetups(), (std::list<mvcSetupCostInterface*>{&setups[8], &setups[2]}));
  EXPECT_FALSE(group.Contains(&setups[9]));
}

// Each row is asked of a group on machine 5 that points up. A reversed direction needs a two-sided
// setup or a direction-free group, and being two-sided does not help a setup that lies across.
TEST(mvmSetupGroup, FitsByMachineCutFlagAndDirection) {
  const mvuVec3d up{0, 0, 1}, down{0, 0, -1}, side{1, 0, 0};
  struct Case {
    const char* what;
    bool cutGroup, directionFree;
    mvuVec3d direction;
    int32_t machine;
    bool twoSided, cutSetup;
    bool fits;
  };
  const Case cases[] = {
      {"equal", false, false, up, 5, false, false, true},
      {"reversed, one-sided", false, false, down, 5, false, false, false},
      {"reversed, two-sided", false, false, down, 5, true, false, true},
      {"reversed, free group", false, true, down, 5, false, false, true},
      {"across, two-sided", false, false, side, 5, true, false, false},
      {"other machine", false, false, up, 6, false, false, false},
      {"a cut into a plain group", false, false, up, 5, false, true, false},
      {"a cut group takes any direction", true, false, side, 5, false, true, true},
      {"a plain setup into a cut group", true, false, up, 5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Nothing is added, so the answers come from the constructor's machine, direction and flags
    // alone. Fits only answers the question; a caller still has to add the setup.
    mvmSetupGroup group(u"Setup 1", up, 5, nullptr, true, false, c.cutGroup, c.directionFree);
    EXPECT_EQ(group.Fits(c.direction, c.machine, c.twoSided, c.cutSetup), c.fits);
  }
  // No machine is -1 whichever way it is given.
  mvmSetupGroup none(u"Setup 2", up, 0, nullptr, true);
  EXPECT_EQ(none.GetMachineId(), -1);
  EXPECT_TRUE(none.Fits(up, 0, false, false));
  // A turning group accepts no setup by direction, not even one equal to its own.
  none.SetTurning(true);
  EXPECT_FALSE(none.FitsDirection(up, false));
}

// The argument of Select reaches the first member alone, with continuing false. Later members
// always get append true, or each would replace the selection made by the one before.
TEST(mvmSetupGroup, SelectsTheFirstMemberWithTheAppendFlagAndContinuesWithTheOthers) {
  std::vector<std::pair<bool, bool>> selects;
  GroupedSetup a(kHole, 5), b(kHole, 6), c(kHole, 5, {1, 0, 0});
  for (GroupedSetup* s : {&a, &b, &c}) s->selects = &selects;
  mvmSetupGroup group(u"Setup 1", {0, 0, 1}, 5, nullptr, true);
  group.AddSetup(&b, true);  // named: another machine
  group.AddSetup(&a, false);
  group.Select(false);
  EXPECT_EQ(selects, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));

  mvmCustomSetupGroup custom(u"Deburr", u"Deburr", nullptr);
  custom.AddSetup(&c, false);
  // The log is shared, so the two entries from the plain group must go before the custom group is
  // checked.
  selects.clear();
  custom.Select(true);
  EXPECT_EQ(selects, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST(mvmSetupGroup, RenamingReferencesRenamesOnlyTheMembersOfThatName) {
  GroupedSetup a(kHole, 6), b(kHole, 5);
  mvmSetupGroup group(u"Old", {0, 0, 1}, 5, nullptr, false);
  group.AddSetup(&a, true);  // named, carries "Old"
  group.AddSetup(&b, false);
  // Adding with false leaves the group name alone, so a rule member can carry a name that is not
  // the group's. The rename compares each member's name with the old one and skips this.
  b.groupName = u"Other";
  group.SetName(u"New");
  group.RenameGroupReferences(u"Old", u"New");
  EXPECT_EQ(a.groupName, CString(u"New"));
  EXPECT_EQ(b.groupName, CString(u"Other"));
  EXPECT_EQ(group.GetName(), CString(u"New"));
}

// The suite has a trailing underscore because GoogleTest refuses TEST and TEST_F under the same
// suite name. Setups a and c share a machine, so three members give only two charges.
TEST_F(mvmSetupGroup_, EachMachineIsChargedOnceAndSpreadByItsDistribution) {
  body.totalQuantity = 10;
  body.lotSize = 5;
  // rate 60 per hour: a minute costs 1.
  const int five = Machine(60, 30, 2, 0);
  const int seven = Machine(60, 20, 4, 1);
  GroupedSetup a(kHole, five), b(kHole, seven), c(kHole, five);
  mvmSetupGroup group(u"Setup 1", {0, 0, 1}, 0, &body, true);
  for (GroupedSetup* s : {&a, &b, &c}) group.AddSetup(s, true);  // all named: the group has no machine
  group.Update(0);
  // 30 / 10 on the first machine, 20 / 5 on the second; handling 2 + 4, not spread.
  EXPECT_DOUBLE_EQ(group.GetSetupTime(), 3.0 + 4.0);
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 7.0);
  EXPECT_DOUBLE_EQ(group.GetHandlingTime(), 6.0);
  EXPECT_DOUBLE_EQ(group.GetHandlingCost(), 6.0);

  // At a quantity of 4 the first machine is spread over 4; the lot-spread one only when the lot is the
  // whole quantity, so it keeps its share in the sum.
  EXPECT_DOUBLE_EQ(group.GetCostForQuantity(4), 7.5 + 4.0);
  // GetCostForQuantity answers for 4 without storing anything: the cost, time and handling are
  // still those of the last Update.
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 7.0);
  EXPECT_DOUBLE_EQ(group.GetSetupTime(), 7.0);
  EXPECT_DOUBLE_EQ(group.GetHandlingCost(), 6.0);
  // Now the lot equals the total quantity of 10, so the second machine follows the asked quantity
  // too: 20 / 4 = 5 in place of 20 / 5 = 4.
  body.lotSize = 10;
  EXPECT_DOUBLE_EQ(group.GetCostForQuantity(4), 7.5 + 5.0);
  // Unlike GetCostForQuantity, Update keeps its result: 30 / 4 + 20 / 4 = 12.5 minutes.
  group.Update(4);
  EXPECT_DOUBLE_EQ(group.GetSetupTime(), 12.5);

  // A user cost of 0 is a real price, not "unset"; a negative one means unset. It replaces the
  // calculated cost at every quantity, without a new Update.
  group.SetUserSetupCost(0.0);
  EXPECT_DOUBLE_EQ(group.GetCostForQuantity(4), 0.0);
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 0.0);
}

TEST_F(mvmSetupGroup_, FiguresOfOneMachineTable) {
  struct Case {
    const char* what;
    int distribution;
    int32_t totalQuantity, lotSize, quantity;
    bool shopRate;
    double setupTime, setupCost;
  };
  // Orientation 30 minutes at 120 per hour; the shop rate is 60.
  const Case cases[] = {
      {"spread over the quantity", 0, 10, 5, 0, false, 3.0, 6.0},
      {"at another quantity", 0, 10, 5, 4, false, 7.5, 15.0},
      {"spread over the lot", 1, 10, 5, 0, false, 6.0, 12.0},
      {"over the lot at another quantity, lot below the quantity", 1, 10, 5, 4, false, 6.0, 12.0},
      {"per part", 2, 10, 5, 4, false, 30.0, 60.0},
      {"a quantity of 0 never divides", 0, 0, 5, 0, false, 30.0, 60.0},
      {"a lot of 0 never divides", 1, 10, 0, 0, false, 30.0, 60.0},
      {"a negative quantity argument is the body's own", 0, 10, 5, -2, false, 3.0, 6.0},
      {"the shop rate replaces the machine's", 0, 10, 5, 0, true, 3.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.totalQuantity = c.totalQuantity;
    body.lotSize = c.lotSize;
    body.shopRate = 60;
    body.shopRateApplied = c.shopRate;
    // Each case adds its own machine, so the template and body are shared but the distribution is
    // the case's own. The setup time of 0 keeps handling out of the picture.
    const int machine = Machine(120, 30, 0, c.distribution);
    GroupedSetup setup(kHole, machine);
    mvmSetupGroup group(u"Setup 1", {0, 0, 1}, machine, &body, true);
    group.AddSetup(&setup, false);
    group.Update(c.quantity);
    EXPECT_DOUBLE_EQ(group.GetSetupTime(), c.setupTime);
    EXPECT_DOUBLE_EQ(group.GetSetupCost(), c.setupCost);
  }
}

TEST_F(mvmSetupGroup_, ACutMachineAndALibraryItemAreChargedOncePerGroup) {
  const int machine = Machine(60, 10, 0, 2);
  GroupedSetup cutA(kCutPath, 9), cutB(kCutPath, 9), cutC(kCutPath, 8);
  cutA.time = 4, cutA.cost = 40;
  cutB.time = 6, cutB.cost = 60;
  cutC.time = 1, cutC.cost = 10;
  GroupedSetup libA(kLibrary, 0), libB(kLibrary, 0);
  libA.sourceName = libB.sourceName = u"Knurl";
  libA.time = 2, libA.cost = 20;
  libB.time = 3, libB.cost = 30;
  GroupedSetup hole(kHole, machine);
  mvmSetupGroup group(u"Setup 1", {0, 0, 1}, 0, &body, true);
  // Joining order decides who is charged. With cutB ahead of cutA the totals would be 19 minutes
  // and 100, not 17 and 80.
  for (GroupedSetup* s : {&cutA, &cutB, &cutC, &libA, &libB, &hole}) group.AddSetup(s, true);
  group.Update(0);
  // The first cut path of each machine, the first library setup of the name, then the machine's 10.
  EXPECT_DOUBLE_EQ(group.GetSetupTime(), 4 + 1 + 2 + 10);
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 40 + 10 + 20 + 10);
  body.shopRateApplied = true;
  body.shopRate = 6;
  group.Update(0);
  // The shop rate also replaces the costs the setups bring themselves: all 17 minutes are priced
  // at 6 per hour, which gives 1.7.
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), (4 + 1 + 2 + 10) * 6 / 60.0);
}

TEST_F(mvmSetupGroup_, ACutGroupIsPricedFromItsCutMachine) {
  body.totalQuantity = 10;
  body.lotSize = 10;
  // Cut path: the operation's load and unload time (20) is the setup, spread only at another quantity.
  const int saw = store.AddCutOperation(30, 30, 20, 0);
  const int cutRow = store.AddCutRow(material, saw);
  // End cut: the machine's setup time (40), spread over the lot.
  const int endSaw = store.AddEndCutMachine(60, 60, 40, 1);
  store.AddEndCutRow(material, endSaw);

  GroupedSetup cut(kCutPath, saw);
  // The row ties the setup to its material and operation, while the machine id names the saw
  // itself.
  cut.sourceId = cutRow;
  cut.time = 5;
  cut.cost = 7;
  mvmSetupGroup cutGroup(u"Setup 1", {0, 0, 1}, saw, &body, true, false, true);
  cutGroup.AddSetup(&cut, false);
  cutGroup.Update(0);
  // At the body's own quantity the setup's 5 minutes and cost of 7 count, and the operation's 20
  // minutes stay out.
  EXPECT_DOUBLE_EQ(cutGroup.GetSetupTime(), 5);
  EXPECT_DOUBLE_EQ(cutGroup.GetSetupCost(), 7);
  // The operation's setup_time is its handling.
  EXPECT_DOUBLE_EQ(cutGroup.GetHandlingTime(), 999);
  EXPECT_DOUBLE_EQ(cutGroup.GetHandlingCost(), 999);
  // This is money: 20 minutes at 60 per hour cost 20, spread over 4 parts. It equals the setup's 5
  // minutes only by chance.
  EXPECT_DOUBLE_EQ(cutGroup.GetCostForQuantity(4), 20.0 / 4);

  GroupedSetup endCut(kEndCut, endSaw);
  endCut.sourceId = endSaw;
  endCut.time = 1;
  mvmSetupGroup endGroup(u"Setup 2", {0, 0, 1}, endSaw, &body, true, false, true);
  endGroup.AddSetup(&endCut, false);
  endGroup.Update(0);
  // The machine's spread setup (4) replaces the setup's own time, as it replaces its cost.
  EXPECT_DOUBLE_EQ(endGroup.GetSetupTime(), 4);
  EXPECT_DOUBLE_EQ(endGroup.GetSetupCost(), 4 * 120 / 60.0);
  EXPECT_DOUBLE_EQ(endGroup.GetHandlingTime(), 999);

  // Without a template only the setup's own figures remain.
  body.machiningTemplate.reset();
  endGroup.Update(0);
  EXPECT_DOUBLE_EQ(endGroup.GetSetupTime(), 1);
  EXPECT_DOUBLE_EQ(endGroup.GetHandlingTime(), 0);
}

TEST(mvmSetupGroup, RecordRoundTripsAndOlderVersionsKeepTheFieldsTheyLack) {
  FakeMachiningBody body;
  mvmSetupGroup group(u"Setup 3", {1, 2, 3}, 9, &body, true, true, true, false);
  group.SetUserSetupCost(12.5);
  group.SetUserSetupTime(4);
  group.SetUserHandlingCost(3);
  group.SetUserHandlingTime(2);
  group.SetTurningSide(1);
  MemoryArchive current(15);
  group.Write(current.Writer());
  mvmSetupGroup read(u"", {0, 0, 0}, -1, &body, false);
  // The reading group starts with other values for name, direction, machine and flags, so what is
  // checked below must come from the record. The user figures show through the getters without an
  // Update.
  read.Read(current.Reader());
  EXPECT_EQ(read.GetName(), CString(u"Setup 3"));
  EXPECT_EQ(read.GetDirection(), mvuVec3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(read.GetSetupCost(), 12.5);
  EXPECT_DOUBLE_EQ(read.GetSetupTime(), 4);
  EXPECT_DOUBLE_EQ(read.GetHandlingCost(), 3);
  EXPECT_DOUBLE_EQ(read.GetHandlingTime(), 2);
  EXPECT_TRUE(read.IsAutomatic());
  EXPECT_TRUE(read.IsTurning());
  EXPECT_EQ(read.GetTurnSide(), 1);
  EXPECT_EQ(read.GetMachineId(), 9);
  EXPECT_TRUE(read.IsCutGroup());
  EXPECT_TRUE(read.IsMultiMachine());

  // Version 5: up to the machine id; no cut flag, no multi-machine flag and no handling values.
  MemoryArchive old(5);
  // The fields carry no names, so their order and the types of the literals are the format: 0.0
  // may not become 0. The last two values are the turning side and the machine id.
  old.Writer() << CString(u"Setup 4") << 0.0 << 0.0 << 1.0 << -1.0 << -1.0 << false << false << 2 << 7;
  mvmSetupGroup fresh(u"", {0, 0, 0}, -1, &body, false, true, true);
  fresh.Read(old.Reader());
  EXPECT_EQ(fresh.GetMachineId(), 7);
  // The group was built with both flags set. Reading the older record clears the cut flag but
  // leaves the multi-machine flag as it was.
  EXPECT_FALSE(fresh.IsCutGroup());
  EXPECT_TRUE(fresh.IsMultiMachine());
  EXPECT_FALSE(fresh.HasUserHandlingCost());
  EXPECT_EQ(fresh.GetTurnSide(), 2);

  // A record cut short leaves the group as it was.
  MemoryArchive cut(15);
  cut.Writer() << CString(u"Cut") << 0.0;
  EXPECT_THROW(fresh.Read(cut.Reader()), mvuStreamReader::mvuReadError);
  // The name "Cut" was complete in the stream, yet it was not taken over. Read must finish the
  // whole record before it changes the group.
  EXPECT_EQ(fresh.GetName(), CString(u"Setup 4"));
}

TEST(mvmSetupGroup, ACloneCopiesEverythingButTheMembers) {
  FakeMachiningBody body, other;
  GroupedSetup setup(kHole, 5);
  mvmSetupGroup group(u"Setup 1", {0, 1, 0}, 5, &body, true, true, false, true);
  group.SetUserHandlingTime(3);
  group.SetTurningSide(0);
  group.AddSetup(&setup, false);
  // Clone returns a raw pointer that the caller owns, hence the unique_ptr. The copy belongs to
  // the body passed in, not to the one of the source.
  std::unique_ptr<mvmSetupGroup> copy(group.Clone(&other));
  EXPECT_TRUE(copy->IsEmpty());
  EXPECT_EQ(copy->GetBody(), &other);
  EXPECT_EQ(copy->GetName(), CString(u"Setup 1"));
  EXPECT_EQ(copy->GetMachineId(), 5);
  EXPECT_TRUE(copy->IsMultiMachine());
  EXPECT_TRUE(copy->IsTurning());
  EXPECT_EQ(copy->GetTurnSide(), 0);
  EXPECT_DOUBLE_EQ(copy->GetHandlingTime(), 3);
  // The group was built with (0, 1, 0), but the one-sided member that joined aimed it at (0, 0,
  // 1). The copy takes the current direction even though it does not take the member.
  EXPECT_EQ(copy->GetDirection(), mvuVec3d(0, 0, 1));
}

TEST(mvmCustomSetupGroup, ChargesTheItemOnceFromItsFirstRuleMember) {
  GroupedSetup a(kLibrary, 0), b(kLibrary, 0), c(kLibrary, 0), lower(kLibrary, 0);
  a.sourceName = b.sourceName = c.sourceName = u"Deburr";
  // Source names are compared with case, so this one does not match the key "Deburr" and becomes a
  // named member.
  lower.sourceName = u"deburr";
  a.cost = 5, b.cost = 5, c.cost = 5;
  a.time = 2;
  mvmCustomSetupGroup group(u"Deburr group", u"Deburr", nullptr);
  EXPECT_FALSE(group.IsAutomatic());
  group.Update();
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 0.0);
  // Only named members: nothing charged.
  group.AddSetup(&lower, true);
  group.Update();
  EXPECT_EQ(lower.groupName, CString(u"Deburr group"));
  EXPECT_EQ(Members(group, 1), std::list<mvcSetupCostInterface*>{&lower});
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 0.0);

  c.groupName = u"Elsewhere";
  group.AddSetup(&c, true);  // matches the key: a rule member, grouped automatically again
  EXPECT_EQ(c.groupName, CString());
  b.groupName = u"Kept";
  group.AddSetup(&b, false);
  EXPECT_EQ(b.groupName, CString(u"Kept"));
  group.AddSetup(&a, false);
  a.cost = 9;  // the first to join is charged, wherever it sits in memory
  c.cost = 7;
  // Costs are read from the setups at each Update, not when they join. Setup c joined first among
  // the rule members, so its new 7 is charged once; a and b add nothing.
  group.Update();
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 7.0);
  EXPECT_DOUBLE_EQ(group.GetHandlingCost(), 0.0);
  group.SetUserHandlingCost(4);
  EXPECT_DOUBLE_EQ(group.GetHandlingCost(), 4.0);
  group.SetUserSetupCost(1);
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 1.0);

  group.RemoveSetup(&c);
  // A negative value drops the user's price, and the next Update shows the calculated one again.
  // With c gone, b is first in line.
  group.SetUserSetupCost(-1);
  a.cost = 5;
  group.Update();
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 5.0);
  // The rule members come first although the named one joined before them; within each kind the
  // joining order holds.
  EXPECT_EQ(Members(group, 0), (std::list<mvcSetupCostInterface*>{&b, &a, &lower}));
  group.ClearMembers();
  EXPECT_TRUE(group.IsEmpty());
}

TEST(mvmCustomSetupGroup, RecordAndCloneKeepTheAutomaticFlag) {
  FakeMachiningBody body, other;
  MemoryArchive archive(15);
  archive.Writer() << CString(u"Group 1") << 3.0 << 30.0 << -1.0 << 6.0 << CString(u"Key") << true << 2.0 << -1.0;
  // A new custom group is not automatic, so the flag checked below can only come from the record.
  mvmCustomSetupGroup group(u"", u"", &body);
  group.Read(archive.Reader());
  EXPECT_TRUE(group.IsAutomatic());
  EXPECT_EQ(group.GetKey(), CString(u"Key"));
  EXPECT_DOUBLE_EQ(group.GetSetupCost(), 30.0);
  EXPECT_DOUBLE_EQ(group.GetSetupTime(), 6.0);
  EXPECT_DOUBLE_EQ(group.GetHandlingCost(), 2.0);

  GroupedSetup member(kLibrary, 0);
  group.AddSetup(&member, false);
  std::unique_ptr<mvmCustomSetupGroup> copy(group.Clone(&other));
  EXPECT_TRUE(copy->IsAutomatic());
  EXPECT_TRUE(copy->IsEmpty());
  EXPECT_EQ(copy->GetBody(), &other);
  EXPECT_EQ(copy->GetName(), CString(u"Group 1"));
  EXPECT_DOUBLE_EQ(copy->GetSetupCost(), 30.0);

  MemoryArchive again(15);
  // The clone is written, not the group first read, so this covers the copy and the writer
  // together: a field lost in either step would be missing in the last group.
  copy->Write(again.Writer());
  mvmCustomSetupGroup back(u"", u"", &other);
  back.Read(again.Reader());
  EXPECT_EQ(back.GetName(), CString(u"Group 1"));
  EXPECT_TRUE(back.IsAutomatic());
  EXPECT_DOUBLE_EQ(back.GetHandlingCost(), 2.0);
  // The closing -1.0 of the first record means no user handling time, and it must stay unset
  // through the copy and the second record.
  EXPECT_FALSE(back.HasUserHandlingTime());
}

}  // namespace Weldment::setupgrouptest
