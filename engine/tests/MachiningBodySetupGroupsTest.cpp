// The machined body's setup groups: which group a setup joins, the user-defined groups by key and by
// name, pruning, turning sides, merging and renumbering, the lookups and edits by group name, the
// template and local setup lists, the cut-path maps, the machines of an operation type and the cost per
// part at another quantity. Groups are the real classes; setups and features are small fakes.
#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "HoleTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmPatternedHole.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvuPersistentID.h"

#include "host/TestModelBuilder.h"

namespace machining_body_setup_groups_test {

using Weldment::mvcSetupCostInterface;
using Weldment::mvcSetupCostTypeEnum;
using Weldment::mvmCustomSetupGroup;
using Weldment::mvmSetupGroup;
using SetupKind = mvcSetupCostTypeEnum;

// The four directions cover the cases grouping tells apart: kUp and kDown are antiparallel, so
// they match only where one side is reversible; kSide is perpendicular to both, so reversibility
// cannot help it; kNone is the zero vector, given to turning groups and to setups without a
// direction.
const mvuVec3d kUp(0.0, 0.0, 1.0);
const mvuVec3d kDown(0.0, 0.0, -1.0);
const mvuVec3d kSide(1.0, 0.0, 0.0);
const mvuVec3d kNone(0.0, 0.0, 0.0);

// A setup with the answers grouping reads; the group name it is given is kept.
struct GroupSetup : mvcSetupCostInterface {
  // The constructor has to stay non-explicit, because the case tables below build setups from
  // plain braces such as {SetupKind::MillSetup, 5, kUp}. Left out, the last two arguments mean
  // upward and usable from one side only.
  GroupSetup(SetupKind setupKind, int32_t machine, mvuVec3d dir = kUp, bool reversible = false)
      : kind(setupKind), machineId(machine), direction(dir), twoSided(reversible) {}
  SetupKind kind;
  int32_t machineId;
  mvuVec3d direction;
  bool twoSided;
  CString groupName;
  CString sourceName;
  CString name = u"Setup";
  double cost = 0.0;
  double time = 0.0;
  bool turning = false;

  mvcSetupCostTypeEnum GetType() const override { return kind; }
  mvuVec3d GetDirection() const override { return direction; }
  bool IsTwoSided() const override { return twoSided; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool, bool) override {}
  // Nothing is calculated here: the test sets cost beforehand, and the result only tells whether
  // that cost is above zero.
  bool Update() override { return cost > 0.0; }
  void SetName(const CString& value) override { name = value; }
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return time; }
  CString GetSourceName() override { return sourceName; }
  bool IsTurning() const override { return turning; }
  CString GetGroupName() const override { return groupName; }
  // The stored name steers later assignments. A setup that carries a group name is placed by that
  // name instead of by machine, direction or key, so a test can set the field directly to stand
  // for a user's earlier choice.
  void SetGroupName(const CString& value) override { groupName = value; }
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t value) override { machineId = value; }
  bool IsUserDefined() const override { return false; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

// A fake feature of a kind that hands out the setups a test gives it.
template <class Base>
struct WithSetups : Base {
  // The base gets a null body, so these features work without a document. The this-> is required:
  // direction belongs to a base that depends on the template parameter, and an unqualified name
  // would not be looked up there.
  explicit WithSetups(mvuVec3d dir = kUp) : Base(nullptr) { this->direction = dir; }
  std::list<mvcSetupCostInterface*> setups;
  // The caller's list is replaced, not appended to. The pointers still belong to the test, so the
  // setups have to live as long as anything that collected them.
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { out = setups; }
};
using MillingWithSetups = WithSetups<Weldment::machiningtest::FakeMilling>;
using VolumeWithSetups = WithSetups<Weldment::machiningtest::FakeVolume>;
using LibraryWithSetups = WithSetups<Weldment::machiningtest::FakeLibraryFeature>;

// A cut path under a kind of its own in the cut-path factory, so that the test sees it destroyed there.
constexpr auto kCountedCutPathKind = static_cast<Weldment::mvmFeatureTypeEnum>(91);
// The counter is shared by the whole test process, so a count means something only after a reset;
// CutPathMapsTest::SetUp sets it to zero before each test. Returning a reference lets the same
// function serve for reading, counting and resetting.
int& DestroyedCutPaths() {
  static int destroyed = 0;
  return destroyed;
}
// The kind it reports is what leads the body to the matching entry in the cut-path factory, and so
// to the destroyer that counts. Objects have to come from new, since that destroyer ends with
// delete.
struct CountedCutPath : WithSetups<Weldment::machiningtest::FakeCutPath> {
  explicit CountedCutPath(const char16_t* cutName) { name = cutName; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return kCountedCutPathKind; }
  // Keeps the flag so that a test can see that SetCutPathUsed found this cut path by its name.
  void SetUsed(bool value) override { used = value; }
  bool used = false;
};
void RegisterCountedCutPaths() {
  auto& factory = Weldment::mvmCutPathFactory::Instance();
  // The factory is a singleton that outlives a single test, while this function runs before each
  // cut-path test. The check keeps the kind from being registered a second time.
  if (factory.IsRegistered(kCountedCutPathKind)) return;
  // The creator answers null because the tests make their cut paths with new and never ask the
  // factory for one. The destroyer is the part that is used: it counts first and then frees the
  // object.
  factory.Register(
      kCountedCutPathKind,
      [](Weldment::MachiningBodyInterface*, std::vector<CComPtr<Morvhost::IEdge>>&, bool&)
          -> Weldment::mvmCutPathFeatInterface* { return nullptr; },
      [](Weldment::mvmCutPathFeatInterface* cutPath) {
        ++DestroyedCutPaths();
        delete cutPath;
      },
      nullptr);
}

// A group whose destruction the test sees.
int& DestroyedGroups() {
  // Works like the cut-path counter and is reset in SetupGroupsTest::SetUp. A test that replaces
  // its body inside a loop has to reset it again, since the old body's groups are counted as they
  // go.
  static int destroyed = 0;
  return destroyed;
}
struct CountedGroup : mvmSetupGroup {
  using mvmSetupGroup::mvmSetupGroup;
  // The base destructor is virtual, so the count also rises when the body deletes the group
  // through a plain mvmSetupGroup pointer.
  ~CountedGroup() override { ++DestroyedGroups(); }
};

// A body without document whose lists the tests fill and read; the fake features are the test's.
class GroupBody : public Weldment::MachiningBody {
 public:
  GroupBody() : Weldment::MachiningBody(nullptr, mvuPersistentID()) {}
  // A copy of the body as a configuration makes one.
  GroupBody(const GroupBody& source, int) : Weldment::MachiningBody(source, nullptr, mvuPersistentID()) {}
  // A derived destructor runs before its base's, so MachiningBody finds these lists empty and does
  // not release features that live on a test's stack. The setup groups are left in place on
  // purpose: they belong to the body, which frees them itself.
  ~GroupBody() override {
    millingFeatures.clear();
    volumeFeatures.clear();
    libraryFeatures.clear();
    cutPaths.clear();
    holes.clear();
  }
  // Setup time spread over the quantity is divided by this figure, so with the default of 10 a
  // 30-minute setup counts as 3 minutes per part. Both answers are plain fields, and no document
  // is needed to work them out.
  int32_t GetTotalQuantity() override { return quantity; }
  int32_t GetLotSize() override { return lotSize; }

  // The automatic group of a setup; null when none holds it.
  mvmSetupGroup* GroupOf(const mvcSetupCostInterface* setup) {
    // Searches the automatic list only. A setup held by a group in customSetupGroups or
    // customSetupGroups2 gives null here, so those lists have to be checked directly.
    for (mvmSetupGroup* group : setupGroups)
      if (group->Contains(setup)) return group;
    return nullptr;
  }
  // Takes the names through the body's own AppendSetupGroupNames, in list order, and turns them
  // into UTF-8 strings so that they compare with plain literals and read well in a failure
  // message.
  std::vector<std::string> GroupNames() {
    std::list<CString> names;
    AppendSetupGroupNames(setupGroups.begin(), setupGroups.end(), names);
    std::vector<std::string> out;
    for (const CString& name : names) out.push_back(name.ToUtf8());
    return out;
  }
  // An automatic group the test sees destroyed.
  CountedGroup* AddCounted(int32_t machine, mvuVec3d dir, bool automatic = true, bool directionFree = false) {
    // The name is drawn from the body's own numbering, so counted groups and groups made by
    // AddSetupGroup share one sequence: the third group made is "Setup 3" whichever way it came
    // about. Passing automatic as false stands for a group made by the user, which pruning leaves
    // alone.
    auto* group = new CountedGroup(setupGroupNames.NextName(u"Setup"), dir, machine, this, automatic, false, false,
                                   directionFree);
    // From here the body owns the group. The returned pointer is good for identity checks, but
    // must not be dereferenced once RebuildSetupGroups may have destroyed the group.
    setupGroups.push_back(group);
    return group;
  }

  using Weldment::MachiningBody::customSetupGroups;
  using Weldment::MachiningBody::customSetupGroups2;
  using Weldment::MachiningBody::cutPathHoles;
  using Weldment::MachiningBody::cutPathMillings;
  using Weldment::MachiningBody::candidateMachineIds;
  using Weldment::MachiningBody::cutPaths;
  using Weldment::MachiningBody::holes;
  using Weldment::MachiningBody::patternedHoles;
  using Weldment::MachiningBody::libraryFeatures;
  using Weldment::MachiningBody::localSetupCosts;
  using Weldment::MachiningBody::machiningTemplate;
  using Weldment::MachiningBody::manufacturingCost;
  using Weldment::MachiningBody::markupApplied;
  using Weldment::MachiningBody::markupPercent0;
  using Weldment::MachiningBody::markupPercent1;
  using Weldment::MachiningBody::markupType;
  using Weldment::MachiningBody::materialCost;
  using Weldment::MachiningBody::millingFeatures;
  using Weldment::MachiningBody::setupGroups;
  using Weldment::MachiningBody::stockMaterial;
  using Weldment::MachiningBody::stockType;
  using Weldment::MachiningBody::templateSetupCosts;
  using Weldment::MachiningBody::volumeFeatures;

  // The worked figures in the cost tests rest on this 10, for example 30 minutes / 10 = 3 minutes.
  // Changing the default changes their expected values.
  int32_t quantity = 10;
  int32_t lotSize = 10;
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty body whose
// first group is "Setup 1". Tests that loop over cases replace the body themselves to get the same
// fresh start.
class SetupGroupsTest : public ::testing::Test {
 protected:
  // Groups of an earlier test's body are counted when that body is destroyed, so the counter has
  // to be cleared before a test compares it with an exact number.
  void SetUp() override { DestroyedGroups() = 0; }
  // A template with machines, given to the body; it outlives the body (templates go before their store).
  std::shared_ptr<Weldment::MachiningTemplateInterface> UseTemplate() {
    // Has to run before AddMachine, which writes through store without checking it. The body and
    // the caller share the template that the store hands out.
    store = std::make_unique<Weldment::machiningtest::TemplateFixture>();
    body->machiningTemplate = store->Get();
    return store->Get();
  }
  // A machine whose setup (minutes) is spread over the body's total quantity.
  int AddMachine(double machineCost, double laborCost, double setupMinutes) {
    // The hourly rate of a machine is its machine cost plus its labor cost: 40 and 20 make 60 an
    // hour, or 1.0 a minute. Setup minutes go into orientation_time, and distribution 0 divides
    // them by the body's total quantity.
    Weldment::mvmMachineInfo machine;
    machine.operation_type = 7;
    machine.name = u"Machine";
    machine.machine_cost = machineCost;
    machine.labor_cost = laborCost;
    machine.orientation_time = setupMinutes;
    machine.setup_distribution = 0;
    // The id is read after this call because storing the machine is what gives it one; setups then
    // refer to the machine by that id.
    store->Get()->SetMachine(machine);
    return machine.id;
  }
  // Engine texts: new groups are "Setup <n>".
  Weldment::machiningtest::MachiningTextsScope texts;
  // Members are destroyed in reverse order of declaration. Standing before body, the store
  // outlives it, and so outlives the template the body holds. Swapping the two declarations would
  // break that order.
  std::unique_ptr<Weldment::machiningtest::TemplateFixture> store;
  std::unique_ptr<GroupBody> body = std::make_unique<GroupBody>();
};

// ---- One setup into a group ----

class AssignSetupToGroup : public SetupGroupsTest {};

// The first setup founds a group and the second either joins it or founds another. For milling,
// the machine must agree and the directions must be equal, or opposite with at least one setup
// reversible. For cutting, the machine alone decides, and cutting and milling stay apart even with
// both equal.
TEST_F(AssignSetupToGroup, GroupsByMachineDirectionReversibilityAndTheCuttingFlag) {
  struct Case {
    const char* what;
    GroupSetup first, second;
    bool shared;
  };
  const Case cases[] = {
      {"same machine and direction", {SetupKind::MillSetup, 5, kUp}, {SetupKind::MillSetup, 5, kUp}, true},
      {"other machine", {SetupKind::MillSetup, 5, kUp}, {SetupKind::MillSetup, 7, kUp}, false},
      {"opposite, neither reversible", {SetupKind::MillSetup, 5, kUp}, {SetupKind::MillSetup, 5, kDown}, false},
      {"opposite, the second reversible", {SetupKind::MillSetup, 5, kUp}, {SetupKind::MillSetup, 5, kDown, true}, true},
      {"opposite, the first reversible", {SetupKind::MillSetup, 5, kUp, true}, {SetupKind::MillSetup, 5, kDown}, true},
      {"reversible but not parallel", {SetupKind::MillSetup, 5, kUp, true}, {SetupKind::MillSetup, 5, kSide, true}, false},
      {"cut paths whatever the direction", {SetupKind::CutPathSetup, 5, kUp}, {SetupKind::CutPathSetup, 5, kSide}, true},
      {"end cut beside a cut path", {SetupKind::CutPathSetup, 5, kUp}, {SetupKind::EndCutSetup, 5, kSide}, true},
      {"cutting never with milling", {SetupKind::MillSetup, 5, kUp}, {SetupKind::CutPathSetup, 5, kUp}, false},
      {"cut paths of two machines", {SetupKind::CutPathSetup, 5, kUp}, {SetupKind::CutPathSetup, 7, kUp}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new body for each case restarts the numbering, which is why the first group can be
    // expected as "Setup 1" every time.
    body = std::make_unique<GroupBody>();
    // The table is const while the body takes pointers to setups it may write a group name to, so
    // each case works on its own copies.
    GroupSetup first = c.first, second = c.second;
    body->AssignSetupToGroup(&first, first.direction, first.machineId, false);
    body->AssignSetupToGroup(&second, second.direction, second.machineId, false);
    ASSERT_EQ(body->setupGroups.size(), c.shared ? 1u : 2u);
    mvmSetupGroup* group = body->setupGroups.front();
    // One comparison serves both outcomes: where sharing is expected the second setup must be in
    // the first group, and otherwise it must not be.
    EXPECT_EQ(body->GroupOf(&second) == group, c.shared);
    EXPECT_EQ(group->GetName(), CString(u"Setup 1"));
    EXPECT_TRUE(group->IsAutomatic());
    // Side 2 stands for no turning side; sides 0 and 1 are the two ends of cylindrical stock.
    EXPECT_EQ(group->GetTurnSide(), 2);
    EXPECT_EQ(group->GetMachineId(), first.machineId);
    // The cut flag follows the setup that founded the group, so an end cut that joins a cut path's
    // group leaves it a cut group.
    EXPECT_EQ(group->IsCutGroup(), first.kind != SetupKind::MillSetup);
    EXPECT_FALSE(group->IsMultiMachine());
  }
}

// Membership is checked before any matching. The second call offers another machine and direction
// and the third asks for a separate group, yet neither moves the setup, makes a group or lists the
// setup twice.
TEST_F(AssignSetupToGroup, ASetupAlreadyGroupedStaysWhereItIs) {
  GroupSetup setup(SetupKind::MillSetup, 5);
  body->AssignSetupToGroup(&setup, kUp, 5, false);
  body->AssignSetupToGroup(&setup, kDown, 7, false);
  body->AssignSetupToGroup(&setup, kUp, 5, true);
  ASSERT_EQ(body->setupGroups.size(), 1u);
  EXPECT_EQ(body->setupGroups.front()->GetSetups(), std::list<mvcSetupCostInterface*>{&setup});
}

TEST_F(AssignSetupToGroup, KeepSeparateSetupsShareOneGroupWhateverTheirMachineAndDirection) {
  // The three setups differ in machine and direction, and one of them is even a cut path. With the
  // keep-separate argument true none of this counts, and the shared group they land in is not
  // marked as a cut group.
  GroupSetup a(SetupKind::VolumeSetup, 5, kUp), b(SetupKind::VolumeSetup, 7, kSide), c(SetupKind::CutPathSetup, 5, kDown);
  // This setup has machine -1, the same value the separate group reports as its own. Matching by
  // machine alone would put it there, so it shows that the separate group is left out of ordinary
  // matching.
  GroupSetup milling(SetupKind::MillSetup, -1, kNone);
  for (GroupSetup* setup : {&a, &b, &c}) body->AssignSetupToGroup(setup, setup->direction, setup->machineId, true);
  body->AssignSetupToGroup(&milling, kNone, -1, false);
  ASSERT_EQ(body->setupGroups.size(), 2u);
  mvmSetupGroup* separate = body->setupGroups.front();
  // The comparison also fixes the order: members are kept as they were assigned.
  EXPECT_EQ(separate->GetSetups(), (std::list<mvcSetupCostInterface*>{&a, &b, &c}));
  EXPECT_TRUE(separate->IsMultiMachine());
  EXPECT_TRUE(separate->IsAutomatic());
  EXPECT_FALSE(separate->IsCutGroup());
  EXPECT_EQ(separate->GetMachineId(), -1);
  EXPECT_EQ(separate->GetTurnSide(), 2);
  // A setup matched by machine and direction never joins it, even with its machine and direction.
  EXPECT_EQ(body->GroupOf(&milling), body->setupGroups.back());
}

// ---- Every feature's setups ----

class AssignSetupGroups : public SetupGroupsTest {};

TEST_F(AssignSetupGroups, FeatureSetupsGoByMachineAndByTheGroupTheyName) {
  MillingWithSetups pocket(kUp), slot(kUp);
  // Machine 0 means no machine, so noMachine ends in no group at all instead of founding one.
  GroupSetup first(SetupKind::MillSetup, 5), second(SetupKind::MillSetup, 5), noMachine(SetupKind::MillSetup, 0);
  // The machine would send this setup to a group of its own. The name wins: it joins "Setup 1",
  // the group that the setups on machine 5 make, and so one group remains.
  GroupSetup named(SetupKind::MillSetup, 7);
  named.groupName = u"setup 1";  // names are looked up ignoring case
  pocket.setups = {&first, &noMachine};
  slot.setups = {&second, &named};
  body->millingFeatures = {&pocket, &slot};
  body->AssignSetupGroups();
  ASSERT_EQ(body->setupGroups.size(), 1u);
  mvmSetupGroup* group = body->setupGroups.front();
  EXPECT_TRUE(group->Contains(&first));
  EXPECT_TRUE(group->Contains(&second));
  EXPECT_TRUE(group->Contains(&named));
  EXPECT_EQ(body->GroupOf(&noMachine), nullptr);
}

TEST_F(AssignSetupGroups, CutPathsOfOneMachineAreChargedOnce) {
  CountedCutPath inner(u"Cut Path 2"), outer(u"Cut Path 1");
  // Two cut paths share machine 5 in different directions and a third setup is on machine 6. That
  // gives two groups costing 4.0 and 3.0; adding up the setups one by one would give 4 + 4 + 3 =
  // 11.
  GroupSetup a(SetupKind::CutPathSetup, 5, kUp), b(SetupKind::CutPathSetup, 5, kSide), c(SetupKind::CutPathSetup, 6);
  a.cost = b.cost = 4.0;
  c.cost = 3.0;
  outer.setups = {&a};
  inner.setups = {&b, &c};
  body->cutPaths = {&outer, &inner};
  body->AssignSetupGroups();
  ASSERT_EQ(body->setupGroups.size(), 2u);
  double total = 0.0;
  for (mvmSetupGroup* group : body->setupGroups) {
    // The group's cost is worked out in Update, so it has to be called before GetSetupCost is
    // read.
    group->Update(0);
    total += group->GetSetupCost();
  }
  EXPECT_DOUBLE_EQ(total, 4.0 + 3.0);
}

TEST_F(AssignSetupGroups, VolumeSetupsKeepSeparateAndTheirMachinesAreChargedOnceEach) {
  UseTemplate();
  const int a = AddMachine(40.0, 20.0, 30.0);  // 60 an hour, 30 minutes
  const int b = AddMachine(100.0, 20.0, 20.0);  // 120 an hour, 20 minutes
  VolumeWithSetups first(kUp), second(kSide);
  // Machine a appears twice, in s1 and s3, and machine b once. All three setups fall into one
  // separate group, which still charges by machine: s3 adds nothing, as counting a twice would
  // make the cost 10.0 instead of 7.0.
  GroupSetup s1(SetupKind::VolumeSetup, a), s2(SetupKind::VolumeSetup, b), s3(SetupKind::VolumeSetup, a);
  first.setups = {&s1, &s2};
  second.setups = {&s3};
  body->volumeFeatures = {&first, &second};
  body->AssignSetupGroups();
  ASSERT_EQ(body->setupGroups.size(), 1u);
  mvmSetupGroup* group = body->setupGroups.front();
  group->Update(0);
  // Spread over the quantity of 10: 3 minutes at 60 and 2 minutes at 120.
  EXPECT_DOUBLE_EQ(group->GetSetupCost(), 3.0 + 4.0);
  // The time is in minutes and follows the same rule, one share per machine: 30 / 10 for a and 20
  // / 10 for b.
  EXPECT_DOUBLE_EQ(group->GetSetupTime(), 3.0 + 2.0);
}

// ---- User-defined groups by key and by name ----

class AssignOwnedSetupsToGroups : public SetupGroupsTest {};

// Library setups have machine 0 here, so the source name is the key that brings them together. Two
// features with "Deburr" share one charge of 5.0 and "Engrave" is charged 2.0 by itself.
TEST_F(AssignOwnedSetupsToGroups, ALibrarySetupIsChargedOncePerName) {
  LibraryWithSetups first, second, third;
  GroupSetup a(SetupKind::LibraryFeatureSetup, 0), b(SetupKind::LibraryFeatureSetup, 0),
      c(SetupKind::LibraryFeatureSetup, 0);
  a.sourceName = b.sourceName = u"Deburr";
  c.sourceName = u"Engrave";
  a.cost = b.cost = 5.0;
  c.cost = 2.0;
  first.setups = {&a};
  second.setups = {&b};
  third.setups = {&c};
  body->libraryFeatures = {&first, &second, &third};
  // These groups go to customSetupGroups2. The automatic list stays empty, although both lists
  // take their names from the same "Setup <n>" sequence.
  body->AssignOwnedSetupsToGroups(body->libraryFeatures);
  body->AssignOwnedSetupsToGroups(body->libraryFeatures);  // a second pass adds nothing
  ASSERT_EQ(body->customSetupGroups2.size(), 2u);
  std::vector<double> costs;
  std::vector<std::string> names;
  for (mvmCustomSetupGroup* group : body->customSetupGroups2) {
    group->Update();
    costs.push_back(group->GetSetupCost());
    names.push_back(group->GetName().ToUtf8());
    EXPECT_FALSE(group->IsAutomatic());
  }
  EXPECT_EQ(costs, (std::vector<double>{5.0, 2.0}));
  EXPECT_EQ(names, (std::vector<std::string>{"Setup 1", "Setup 2"}));
  EXPECT_TRUE(body->setupGroups.empty());
  // A setup that goes leaves these groups too.
  body->RemoveFeatureFromSetupGroups(&c);
  // Removing the only "Engrave" setup empties its group but does not delete the group:
  // RemoveFeatureFromSetupGroups takes out members and leaves the lists as they are.
  EXPECT_TRUE(body->customSetupGroups2.back()->IsEmpty());
}

TEST_F(AssignOwnedSetupsToGroups, ANamedSetupJoinsThatGroupOrMakesIt) {
  GroupSetup automaticMember(SetupKind::MillSetup, 5);
  body->AssignSetupToGroup(&automaticMember, kUp, 5, false);  // "Setup 1"
  GroupSetup toAutomatic(SetupKind::LibraryFeatureSetup, 0), toNew(SetupKind::LibraryFeatureSetup, 0),
      toSame(SetupKind::LibraryFeatureSetup, 0);
  // The name is looked for among the automatic groups too, so this library setup joins a milling
  // group instead of getting a custom group of its own.
  toAutomatic.groupName = u"Setup 1";
  // Neither list has a "Fixture" group at first. The first setup that names it makes it, and the
  // next one with that name joins it.
  toNew.groupName = toSame.groupName = u"Fixture";
  toNew.sourceName = u"Deburr";
  body->AssignOwnedSetups({&toAutomatic, &toNew, &toSame});
  EXPECT_EQ(body->GroupOf(&toAutomatic), body->setupGroups.front());
  ASSERT_EQ(body->customSetupGroups2.size(), 1u);
  mvmCustomSetupGroup* made = body->customSetupGroups2.front();
  EXPECT_EQ(made->GetName(), CString(u"Fixture"));
  // A group made by name takes its key from the source name of the setup that made it. toSame has
  // no source name and still belongs, because its name is matched and not its key.
  EXPECT_EQ(made->GetKey(), CString(u"Deburr"));
  EXPECT_TRUE(made->Contains(&toNew));
  EXPECT_TRUE(made->Contains(&toSame));
}

class AssignSetupCostsToGroups : public SetupGroupsTest {};

TEST_F(AssignSetupCostsToGroups, ByKeyIntoTheFirstListOrIntoTheGroupTheyName) {
  // Four routes in one call: byKey founds a group for "Clamp", sameKey joins it by key, named
  // joins it by name, and unknown names a group that does not exist.
  GroupSetup byKey(SetupKind::TemplateSetup, 0), sameKey(SetupKind::TemplateSetup, 0), named(SetupKind::LocalSetup, 0),
      unknown(SetupKind::LocalSetup, 0);
  byKey.sourceName = sameKey.sourceName = u"Clamp";
  // This is the name the group for byKey receives within the same call, written in capitals
  // because the lookup ignores case.
  named.groupName = u"SETUP GROUP 1";
  unknown.groupName = u"Nowhere";
  body->AssignSetupCostsToGroups({&byKey, &sameKey, &named, &unknown});
  ASSERT_EQ(body->customSetupGroups.size(), 1u);
  mvmCustomSetupGroup* group = body->customSetupGroups.front();
  EXPECT_EQ(group->GetName(), CString(u"Setup Group 1"));
  for (GroupSetup* member : {&byKey, &sameKey, &named}) EXPECT_TRUE(group->Contains(member));
  // Unlike AssignOwnedSetups, this call makes no group for an unknown name, so the setup stays
  // ungrouped and the list still holds one group.
  EXPECT_FALSE(group->Contains(&unknown));
  EXPECT_TRUE(body->customSetupGroups2.empty());
}

class GetSetupGroupLists : public SetupGroupsTest {};

TEST_F(GetSetupGroupLists, HandsTheTreeTheSetupGroupsTheOtherGroupsAndTheSetupCostGroups) {
  GroupSetup milled(SetupKind::MillSetup, 5), library(SetupKind::LibraryFeatureSetup, 0),
      clamp(SetupKind::TemplateSetup, 0);
  body->AssignSetupToGroup(&milled, kUp, 5, false);
  library.groupName = u"Fixture";
  body->AssignOwnedSetups({&library});
  clamp.sourceName = u"Clamp";
  body->AssignSetupCostsToGroups({&clamp});
  // Each list starts with a null entry. Sizes of exactly one afterwards show that
  // GetSetupGroupLists replaces what it is given and does not append to it.
  std::list<Weldment::mvmBaseSetupGroupInterface*> setups{nullptr}, others{nullptr};
  std::list<Weldment::mvmCustomSetupGroupInterface*> customs{nullptr};
  body->GetSetupGroupLists(setups, others, customs);
  ASSERT_EQ(setups.size(), 1u);
  ASSERT_EQ(others.size(), 1u);
  ASSERT_EQ(customs.size(), 1u);
  // The lists hold interface pointers while the body holds concrete ones. Converting before the
  // comparison checks that the very same object was handed out, not a copy.
  EXPECT_EQ(setups.front(), static_cast<Weldment::mvmBaseSetupGroupInterface*>(body->setupGroups.front()));
  EXPECT_EQ(others.front(), static_cast<Weldment::mvmBaseSetupGroupInterface*>(body->customSetupGroups2.front()));
  EXPECT_EQ(customs.front(), static_cast<Weldment::mvmCustomSetupGroupInterface*>(body->customSetupGroups.front()));
  EXPECT_EQ(others.front()->GetName(), CString(u"Fixture"));
}

class AddToFeatureSetupGroup : public SetupGroupsTest {};

// Moved by the user, a setup cost leaves its group, names the new one and stays there through the next
// assignment; an unknown group name changes nothing.
TEST_F(AddToFeatureSetupGroup, MovesTheSetupCostAndTheNextAssignmentKeepsIt) {
  // The two source names differ, so each setup founds a group of its own and there is a second
  // group to move into.
  GroupSetup clamp(SetupKind::TemplateSetup, 0), deburr(SetupKind::LocalSetup, 0);
  clamp.sourceName = u"Clamp";
  deburr.sourceName = u"Deburr";
  body->AssignSetupCostsToGroups({&clamp, &deburr});
  ASSERT_EQ(body->customSetupGroups.size(), 2u);
  mvmCustomSetupGroup* first = body->customSetupGroups.front();
  mvmCustomSetupGroup* second = body->customSetupGroups.back();
  body->AddToFeatureSetupGroup(u"Nowhere", &clamp, true);
  EXPECT_TRUE(first->Contains(&clamp));
  EXPECT_TRUE(clamp.groupName.IsEmpty());
  // The move takes clamp out of the first group, adds it to the second and writes the new group's
  // name into the setup. That stored name is all that carries the user's choice into the next
  // assignment.
  body->AddToFeatureSetupGroup(second->GetName(), &clamp, true);
  EXPECT_FALSE(first->Contains(&clamp));
  EXPECT_TRUE(second->Contains(&clamp));
  EXPECT_EQ(clamp.groupName, second->GetName());
  // Members are cleared while the groups and their names stay, which sets the scene for a new
  // assignment.
  for (mvmCustomSetupGroup* group : body->customSetupGroups) group->ClearMembers();
  body->AssignSetupCostsToGroups({&clamp, &deburr});
  // By its key "Clamp" the setup would return to the first group. The name written by the move is
  // tried before the key, so it comes back to the second.
  EXPECT_TRUE(second->Contains(&clamp));
  EXPECT_TRUE(first->IsEmpty());
}

// ---- Prune, sides, merge, renumbering ----

class RebuildSetupGroups : public SetupGroupsTest {};

TEST_F(RebuildSetupGroups, EmptyAutomaticGroupsAreDestroyedAndUserGroupsStay) {
  GroupSetup member(SetupKind::MillSetup, 5);
  // The second argument of AddSetup tells whether the user placed the setup by name. Here it is
  // false, so this is an ordinary member that keeps an automatic group from being pruned.
  body->AddCounted(5, kUp)->AddSetup(&member, false);
  body->AddCounted(6, kUp);                        // automatic, empty: destroyed
  CountedGroup* user = body->AddCounted(7, kUp, false);  // made by the user: stays
  // Automatic and empty, so it would be pruned like the group for machine 6 if the user's cost
  // were not set on it below.
  CountedGroup* turning = body->AddCounted(8, kNone);
  turning->SetTurningSide(2);
  turning->SetUserSetupCost(12.0);  // a turning group with the user's cost stays
  body->RebuildSetupGroups();
  EXPECT_EQ(DestroyedGroups(), 1);
  // The groups that stay keep their names: after "Setup 2" is destroyed the gap remains, and
  // nothing is renumbered.
  EXPECT_EQ(body->GroupNames(), (std::vector<std::string>{"Setup 1", "Setup 3", "Setup 4"}));
  EXPECT_NE(std::find(body->setupGroups.begin(), body->setupGroups.end(), user), body->setupGroups.end());
}

TEST_F(RebuildSetupGroups, CylindricalStockGetsOneGroupForEachSide) {
  struct Case {
    // The existing sides are listed in the order the groups are made. The {1, 0} case shows that
    // groups already there keep their place and are not sorted by side.
    const char* what;
    std::vector<int32_t> existingSides;  // non-empty turning groups already there
    std::vector<std::string> names;
    std::vector<int32_t> sides;
  };
  const Case cases[] = {
      {"no group", {}, {"Setup 1", "Setup 2"}, {0, 1}},
      {"side 0 there", {0}, {"Setup 1", "Setup 2"}, {0, 1}},
      {"both there", {1, 0}, {"Setup 1", "Setup 2"}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body = std::make_unique<GroupBody>();
    // Stock type 3 is the cylindrical stock of this test; it is what makes RebuildSetupGroups add
    // the missing side groups.
    body->stockType = 3;
    // Groups keep raw pointers to their members. Holding each setup in its own allocation keeps
    // those pointers valid when the vector grows.
    std::vector<std::unique_ptr<GroupSetup>> members;
    for (int32_t side : c.existingSides) {
      members.push_back(std::make_unique<GroupSetup>(SetupKind::TurnSetup, 4));
      // The group has a machine, so it is automatic, and an automatic group without members would
      // be pruned before its side counted. That is why each one gets a member below.
      mvmSetupGroup* group = body->AddSetupGroup(4, kNone, false);
      group->SetTurningSide(side);
      group->AddSetup(members.back().get(), false);
    }
    body->RebuildSetupGroups();
    EXPECT_EQ(body->GroupNames(), c.names);
    std::vector<int32_t> sides;
    for (mvmSetupGroup* group : body->setupGroups) {
      sides.push_back(group->GetTurnSide());
      EXPECT_TRUE(group->IsTurning());
    }
    EXPECT_EQ(sides, c.sides);
    body.reset();  // the groups go before their members
  }
  // Other stock gets no side groups.
  body = std::make_unique<GroupBody>();
  body->stockType = 1;
  body->RebuildSetupGroups();
  EXPECT_TRUE(body->setupGroups.empty());
}

TEST_F(RebuildSetupGroups, AnEmptySideGroupStaysOnlyWhenItsSideEndsEmpty) {
  body->stockType = 3;
  GroupSetup member(SetupKind::TurnSetup, 4);
  CountedGroup* emptyFirst = body->AddCounted(4, kNone, false);  // user-made: survives pruning
  emptyFirst->SetTurningSide(0);
  // This group decides the fate of emptyFirst: once side 0 has a group with setups, an empty group
  // of the same side is not needed, even one made by the user.
  CountedGroup* full = body->AddCounted(4, kNone);
  full->SetTurningSide(0);
  full->AddSetup(&member, false);
  CountedGroup* sideOne = body->AddCounted(-1, kNone, false);
  sideOne->SetTurningSide(1);
  // Both groups of side 1 are empty and neither is pruned, as they are not automatic. The earlier
  // one in the list is kept and this one is destroyed, which together with emptyFirst makes the
  // count of 2.
  CountedGroup* secondEmpty = body->AddCounted(-1, kNone, false);
  secondEmpty->SetTurningSide(1);
  body->RebuildSetupGroups();
  // Side 0 ends with a group that holds setups: its empty group goes. Side 1 keeps its first empty group.
  EXPECT_EQ(DestroyedGroups(), 2);
  EXPECT_EQ(body->setupGroups, (Weldment::SetupGroupList{full, sideOne}));
}

// The side group that stays empty is set up on no machine, so its setup is charged nowhere; a group that
// holds setups, or an empty group of no side, keeps the machine it had.
TEST_F(RebuildSetupGroups, AnEmptySideGroupThatStaysLetsGoOfItsMachine) {
  // Letting go of the machine takes two conditions at once: the group belongs to side 0 or 1, and
  // it is empty. The last two rows each miss one of them and keep machine 4.
  struct Case {
    const char* what;
    int32_t side;
    bool holdsSetup;
    int32_t machineAfter;
  };
  const Case cases[] = {
      {"empty side 0", 0, false, -1},
      {"empty side 1", 1, false, -1},
      {"side 0 with a setup", 0, true, 4},
      {"empty turning group of no side", 2, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body = std::make_unique<GroupBody>();
    body->stockType = 3;
    GroupSetup member(SetupKind::TurnSetup, 4);
    // Made as a user's group so that pruning does not remove it while it is empty; an automatic
    // one would be gone before its machine could be checked.
    CountedGroup* group = body->AddCounted(4, kNone, false);
    group->SetTurningSide(c.side);
    if (c.holdsSetup) group->AddSetup(&member, false);
    body->RebuildSetupGroups();
    // Checks for the group itself and not for the size of the list, because the rebuild also adds
    // a group for a side that has none.
    ASSERT_NE(std::find(body->setupGroups.begin(), body->setupGroups.end(), group), body->setupGroups.end());
    EXPECT_EQ(group->GetMachineId(), c.machineAfter);
    body.reset();  // the groups go before their members
  }
}

TEST(mvmSetupGroup, MachineSetterKeepsNoneAsMinusOne) {
  const std::pair<int32_t, int32_t> cases[] = {{0, -1}, {-1, -1}, {7, 7}};
  for (const auto& [given, kept] : cases) {
    // The group starts on machine 3, so a result of -1 can only come from the setter. Both 0 and
    // -1 mean no machine and are stored as -1, which lets other code test for a single value.
    mvmSetupGroup group(u"Setup 1", kUp, 3, nullptr, true);
    group.SetMachineId(given);
    EXPECT_EQ(group.GetMachineId(), kept) << given;
  }
}

// Normally the earlier group s is merged into the later f, and f remains. A setup placed by the
// user holds its group in place: with one in s, s takes f in instead, and with one in each,
// neither can give way. A later group made by the user is no partner at all.
TEST_F(RebuildSetupGroups, MergeRules) {
  struct Case {
    // The suffix S marks the earlier group and F the later one. The free flags belong to the
    // groups, not to their setups, and say that a group's direction may be turned round.
    const char* what;
    int32_t machineS, machineF;
    mvuVec3d dirS, dirF;
    bool freeS, freeF;
    bool partnerAutomatic;
    bool userInS, userInF;  // a setup the user put in by name
    const char* left;       // the groups left: "s", "f" or both
  };
  const Case cases[] = {
      {"same machine and direction", 5, 5, kUp, kUp, false, false, true, false, false, "f"},
      {"opposite, neither reversible", 5, 5, kUp, kDown, false, false, true, false, false, "sf"},
      {"opposite, the first reversible", 5, 5, kUp, kDown, true, false, true, false, false, "f"},
      {"opposite, the second reversible", 5, 5, kUp, kDown, false, true, true, false, false, "f"},
      {"two machines", 5, 7, kUp, kUp, false, false, true, false, false, "sf"},
      {"partner made by the user", 5, 5, kUp, kUp, false, false, false, false, false, "sf"},
      {"the user's setup in the later group", 5, 5, kUp, kUp, false, false, true, false, true, "f"},
      {"the user's setup in the first group: it takes the later in", 5, 5, kUp, kUp, false, false, true, true, false,
       "s"},
      {"the user's setups in both", 5, 5, kUp, kUp, false, false, true, true, true, "sf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body = std::make_unique<GroupBody>();
    // Reset only after the previous body is gone, as that body's groups also count when they are
    // destroyed.
    DestroyedGroups() = 0;
    // Two-sided setups keep the groups' directions as made; the user's are on another machine.
    GroupSetup a(SetupKind::MillSetup, c.machineS, c.dirS, true), b(SetupKind::MillSetup, c.machineF, c.dirF, true);
    // Machine 9 matches neither group, so these two setups can only be in them by the user's
    // choice, which is what the true argument below records.
    GroupSetup userS(SetupKind::MillSetup, 9), userF(SetupKind::MillSetup, 9);
    CountedGroup* s = body->AddCounted(c.machineS, c.dirS, true, c.freeS);
    CountedGroup* f = body->AddCounted(c.machineF, c.dirF, c.partnerAutomatic, c.freeF);
    s->AddSetup(&a, false);
    f->AddSetup(&b, false);
    if (c.userInS) s->AddSetup(&userS, true);
    if (c.userInF) f->AddSetup(&userF, true);
    body->RebuildSetupGroups();
    const std::string left = c.left;
    Weldment::SetupGroupList expected;
    if (left.find('s') != std::string::npos) expected.push_back(s);
    if (left.find('f') != std::string::npos) expected.push_back(f);
    ASSERT_EQ(body->setupGroups, expected);
    // A merge destroys exactly one group, the one that gave its members away. Where both stay,
    // none may be destroyed.
    EXPECT_EQ(DestroyedGroups(), expected.size() == 1 ? 1 : 0);
    if (expected.size() == 1) {
      // The setups of the destroyed group have to be moved over first; otherwise one of these two
      // would be left in no group.
      for (GroupSetup* setup : {&a, &b}) EXPECT_TRUE(expected.front()->Contains(setup));
    }
    // The setups are local to this pass of the loop, so the groups pointing at them are destroyed
    // while they still exist.
    body.reset();
  }
}

TEST_F(RebuildSetupGroups, KeepSeparateAndCutGroupsAreNeverMerged) {
  GroupSetup volume(SetupKind::VolumeSetup, 5), cut(SetupKind::CutPathSetup, 5), other(SetupKind::CutPathSetup, 5, kSide);
  body->AssignSetupToGroup(&volume, kNone, 5, true);   // keep-separate: never merged into another
  body->AssignSetupToGroup(&cut, kUp, 5, false);       // cut group
  // Built by hand and pushed below because AssignSetupToGroup cannot produce this state: cut
  // setups of one machine join whatever their direction, so the other setup would land in the
  // first cut group.
  auto* late = new mvmSetupGroup(u"Late", kUp, 5, body.get(), true, false, true, false);
  late->AddSetup(&other, false);
  body->setupGroups.push_back(late);  // a later cut group of the machine: not a partner
  body->RebuildSetupGroups();
  EXPECT_EQ(body->setupGroups.size(), 3u);
}

TEST_F(RebuildSetupGroups, NumberingStartsAgainOnceEveryGroupIsGone) {
  struct Case {
    const char* what;
    bool keepUserGroup;
    const char* next;
  };
  // The numbering restarts only when the custom lists are empty as well. "Setup 1" and "Setup 2"
  // are used up by then, so a group left in any list means the next name is "Setup 3".
  const Case cases[] = {{"every list empty", false, "Setup 1"}, {"a user group left", true, "Setup 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body = std::make_unique<GroupBody>();
    GroupSetup a(SetupKind::MillSetup, 5), b(SetupKind::MillSetup, 6);
    body->AssignSetupToGroup(&a, kUp, 5, false);
    body->AssignSetupToGroup(&b, kUp, 6, false);
    if (c.keepUserGroup) body->customSetupGroups.push_back(new mvmCustomSetupGroup(u"Mine", u"Key", body.get()));
    // Taking out the members only empties the two groups; the rebuild then prunes them, because
    // both are automatic.
    body->RemoveFeatureFromSetupGroups(&a);
    body->RemoveFeatureFromSetupGroups(&b);
    body->RebuildSetupGroups();
    EXPECT_TRUE(body->setupGroups.empty());
    EXPECT_EQ(body->AddSetupGroup(5, kUp, false)->GetName().ToUtf8(), c.next);
  }
}

class CopySetupGroups : public SetupGroupsTest {};

// The copy gets new groups with the same names, machines, keys and user costs, but pointing to the
// copy as their body. Members are left out, since they belong to the source's features; the copy
// has to assign its own.
TEST_F(CopySetupGroups, ACopiedBodyHasItsOwnGroupsWithoutMembers) {
  GroupSetup member(SetupKind::MillSetup, 5);
  body->AssignSetupToGroup(&member, kUp, 5, false);
  body->setupGroups.front()->SetUserSetupCost(20.0);
  body->customSetupGroups.push_back(new mvmCustomSetupGroup(u"Vice", u"Clamp", body.get()));
  body->customSetupGroups2.push_back(new mvmCustomSetupGroup(u"Fixture", u"Deburr", body.get()));
  // The int argument has no value of its own; it only selects the constructor that copies as a
  // configuration does, apart from the ordinary copy constructor.
  GroupBody copy(*body, 0);
  ASSERT_EQ(copy.setupGroups.size(), 1u);
  mvmSetupGroup* group = copy.setupGroups.front();
  EXPECT_NE(group, body->setupGroups.front());
  EXPECT_EQ(group->GetName(), CString(u"Setup 1"));
  EXPECT_EQ(group->GetBody(), &copy);
  EXPECT_EQ(group->GetMachineId(), 5);
  EXPECT_DOUBLE_EQ(group->GetSetupCost(), 20.0);
  EXPECT_TRUE(group->IsEmpty());
  ASSERT_EQ(copy.customSetupGroups.size(), 1u);
  ASSERT_EQ(copy.customSetupGroups2.size(), 1u);
  EXPECT_EQ(copy.customSetupGroups.front()->GetKey(), CString(u"Clamp"));
  EXPECT_EQ(copy.customSetupGroups2.front()->GetName(), CString(u"Fixture"));
  EXPECT_EQ(copy.customSetupGroups2.front()->GetBody(), &copy);
  // The copy numbers on from the source's names.
  EXPECT_EQ(copy.AddSetupGroup(5, kUp, false)->GetName(), CString(u"Setup 2"));
}

// ---- Groups by name: the tree's and the pane's edits ----

class RenameSetupGroup : public SetupGroupsTest {};
class DeleteSetupGroup : public SetupGroupsTest {};
class MoveFeatureToNewSetupGroup : public SetupGroupsTest {};
class FindSetupGroupByName : public SetupGroupsTest {};
class ApplySetupGroupDirection : public SetupGroupsTest {};

TEST_F(RenameSetupGroup, ARenameThatClashesInEitherListIsRefused) {
  GroupSetup member(SetupKind::MillSetup, 7);  // another machine: a named member
  // The two lists are renamed through different calls: RenameSetupGroup covers the automatic
  // groups and customSetupGroups2, which share one set of names, while RenameFeatureSetupGroup
  // covers customSetupGroups by itself.
  mvmSetupGroup* automatic = body->AddSetupGroup(5, kUp, false);  // "Setup 1"
  automatic->AddSetup(&member, true);
  body->customSetupGroups2.push_back(new mvmCustomSetupGroup(u"Fixture", u"Key", body.get()));
  body->customSetupGroups.push_back(new mvmCustomSetupGroup(u"Vice", u"Key", body.get()));
  struct Case {
    const char* what;
    bool featureList;
    const char16_t *from, *to;
    bool renamed;
  };
  // The rows run in order on one body and depend on each other. Refused renames come first because
  // they change nothing; each successful one alters the names that later rows look up. "Vice" can
  // become "Fixture" while the second list still has a "Fixture".
  const Case cases[] = {
      {"onto a second-list group", false, u"Setup 1", u"Fixture", false},
      {"onto an automatic group", false, u"Fixture", u"Setup 1", false},
      {"onto an automatic group in other letters (lookups ignore case)", false, u"Fixture", u"SETUP 1", false},
      {"first list onto itself in other letters", true, u"Vice", u"VICE", false},
      {"unknown group", false, u"Nothing", u"Other", false},
      {"first list onto itself", true, u"Vice", u"Vice", false},
      {"first list: other lists do not clash", true, u"Vice", u"Fixture", true},
      {"automatic group", false, u"Setup 1", u"Roughing", true},
      {"second-list group", false, u"Fixture", u"Clamp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool renamed =
        c.featureList ? body->RenameFeatureSetupGroup(c.from, c.to) : body->RenameSetupGroup(c.from, c.to);
    EXPECT_EQ(renamed, c.renamed);
  }
  EXPECT_EQ(automatic->GetName(), CString(u"Roughing"));
  EXPECT_EQ(member.groupName, CString(u"Roughing"));  // the members follow their group's name
  EXPECT_EQ(body->customSetupGroups2.front()->GetName(), CString(u"Clamp"));
  EXPECT_EQ(body->customSetupGroups.front()->GetName(), CString(u"Fixture"));
}

TEST_F(DeleteSetupGroup, ANonEmptyGroupIsNotDeleted) {
  GroupSetup member(SetupKind::MillSetup, 5);
  body->AddSetupGroup(5, kUp, false)->AddSetup(&member, false);  // "Setup 1"
  body->AddSetupGroup(6, kUp, false);                              // "Setup 2"
  // Carries the name of an empty automatic group, so that one deletion has a match in both lists.
  body->customSetupGroups2.push_back(new mvmCustomSetupGroup(u"Setup 2", u"Key", body.get()));
  // A group with members and an unknown name get the same answer, false, and both leave the lists
  // as they are.
  EXPECT_FALSE(body->DeleteSetupGroup(u"Setup 1"));
  EXPECT_FALSE(body->DeleteSetupGroup(u"Missing"));
  EXPECT_TRUE(body->DeleteSetupGroup(u"Setup 2"));  // both lists' empty groups of that name go
  EXPECT_EQ(body->GroupNames(), std::vector<std::string>{"Setup 1"});
  EXPECT_TRUE(body->customSetupGroups2.empty());
}

TEST_F(MoveFeatureToNewSetupGroup, NewGroupsAndMovesByTheUser) {
  // Without a machine the new group counts as the user's own and is not automatic, so pruning will
  // not remove it while it is empty.
  mvmSetupGroup* none = body->AddSetupGroup(0, kUp, false);
  EXPECT_FALSE(none->IsAutomatic());
  EXPECT_EQ(none->GetMachineId(), -1);
  // With a machine the group is automatic; the last argument makes it a cut group.
  mvmSetupGroup* some = body->AddSetupGroup(5, kDown, true);
  EXPECT_TRUE(some->IsAutomatic());
  EXPECT_TRUE(some->IsCutGroup());
  EXPECT_EQ(some->GetName(), CString(u"Setup 2"));

  GroupSetup cut(SetupKind::CutPathSetup, 5);
  body->AddFeatureToSetupGroup(u"setup 1", &cut, true);  // the tree names a group exactly
  EXPECT_EQ(body->GetSetupGroupNameOf(&cut), CString());
  // A cut path goes into a group that has no machine and is not a cut group. The rules for
  // automatic matching do not apply when the user names the group.
  body->AddFeatureToSetupGroup(u"Setup 1", &cut, true);
  EXPECT_EQ(body->GetSetupGroupNameOf(&cut), CString(u"Setup 1"));
  std::list<CString> choices;
  // The choices are the other groups a setup could move to, so the one it is in, "Setup 1", is
  // missing.
  body->GetSetupGroupChoices(&cut, choices, false, false);
  EXPECT_EQ(choices, std::list<CString>{u"Setup 2"});
  // Takes the setup out of its present group and puts it in a new one at the end of the list. The
  // new group is a cut group because the setup is a cut path, and its name is written into the
  // setup so that the move lasts.
  body->MoveFeatureToNewSetupGroup(&cut);
  ASSERT_EQ(body->setupGroups.size(), 3u);
  mvmSetupGroup* moved = body->setupGroups.back();
  EXPECT_EQ(body->GroupOf(&cut), moved);
  EXPECT_TRUE(moved->IsCutGroup());
  EXPECT_EQ(cut.groupName, moved->GetName());
  EXPECT_FALSE(none->Contains(&cut));
  GroupSetup loose(SetupKind::MillSetup, 5);
  // The list still holds "Setup 2" from the earlier call; without clearing it, the check for no
  // choices would prove nothing.
  choices.clear();
  body->GetSetupGroupChoices(&loose, choices, false, false);
  EXPECT_TRUE(choices.empty());  // a setup in no group has no choices
  body->customSetupGroups2.push_back(new mvmCustomSetupGroup(u"Fixture", u"Key", body.get()));
  // The name is also looked for in customSetupGroups2. Once loose is a member there, it has
  // choices: the three automatic groups, in list order.
  body->AddFeatureToSetupGroup(u"Fixture", &loose, true);
  body->GetSetupGroupChoices(&loose, choices, false, false);
  EXPECT_EQ(choices, (std::list<CString>{u"Setup 1", u"Setup 2", u"Setup 3"}));
}

TEST_F(FindSetupGroupByName, LookupsIgnoreCaseAndCount) {
  body->AddSetupGroup(5, kUp, false);
  body->AddSetupGroup(6, kUp, false);
  // SetName on the group goes past the clash check of RenameSetupGroup, which is how two names
  // that differ only in case can exist here.
  body->setupGroups.back()->SetName(u"SETUP 1");
  auto& groups = body->setupGroups;
  // With two matches the search returns the first in list order. Callers that need to know whether
  // a name is unique use the count, which gives 2 below.
  EXPECT_EQ(GroupBody::FindSetupGroupByName(groups.begin(), groups.end(), u"setup 1"), groups.begin());
  EXPECT_EQ(GroupBody::FindSetupGroupByName(groups.begin(), groups.end(), u"setup 3"), groups.end());
  EXPECT_EQ(GroupBody::CountSetupGroupsNamed(groups.cbegin(), groups.cend(), u"Setup 1"), 2u);
  body->customSetupGroups.push_back(new mvmCustomSetupGroup(u"Vice", u"Key", body.get()));
  auto& custom = body->customSetupGroups;
  EXPECT_EQ(GroupBody::FindCustomSetupGroupByName(custom.begin(), custom.end(), u"VICE"), custom.begin());
  EXPECT_EQ(GroupBody::CountCustomSetupGroupsNamed(custom.cbegin(), custom.cend(), u"vice"), 1u);
}

TEST_F(ApplySetupGroupDirection, TurningGroupsTakeTurningSetupsAndOthersCompareDirections) {
  GroupSetup held(SetupKind::MillSetup, 5, kUp);
  body->AssignSetupToGroup(&held, kUp, 5, false);  // "Setup 1", direction up
  mvmSetupGroup* down = body->AddSetupGroup(5, kDown, false);  // "Setup 2"
  // The zero direction could not match any setup by comparison; what makes this group accept a
  // setup is its turning side, set on the next line.
  mvmSetupGroup* lathe = body->AddSetupGroup(4, kNone, false);  // "Setup 3"
  lathe->SetTurningSide(0);
  struct Case {
    const char* what;
    const char16_t* group;
    bool twoSided, turning, groupFree;
    bool applies;
  };
  // In the last row the setup may be used from either side and is still refused: for a turning
  // group the question is whether the setup is a turning one, and direction does not enter into
  // it.
  const Case cases[] = {
      {"unknown group", u"Setup 9", false, false, false, false},
      {"same direction", u"Setup 1", false, false, false, true},
      {"opposite", u"Setup 2", false, false, false, false},
      {"opposite, the setup either side", u"Setup 2", true, false, false, true},
      {"opposite, the group either side", u"Setup 2", false, false, true, true},
      {"turning setup, turning group", u"Setup 3", false, true, false, true},
      {"milling setup, turning group", u"Setup 3", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    held.twoSided = c.twoSided;
    held.turning = c.turning;
    // Set again for every row, so the flag goes back to false after the one row that needs it and
    // does not leak into the turning cases.
    down->SetDirectionFree(c.groupFree);
    EXPECT_EQ(body->ApplySetupGroupDirection(c.group, &held), c.applies);
  }
}

// ---- Template and local setups ----

class RemoveSetup : public SetupGroupsTest {};

TEST_F(RemoveSetup, AddedSetupsAreNamedAndRemovedOnesLeaveTheirGroups) {
  // The body makes and owns the setup; the pointer is only lent. Local setups are numbered in
  // their own "Setup Cost <n>" series, apart from the group names.
  mvcSetupCostInterface* local = body->AddLocalSetup();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->GetName(), CString(u"Setup Cost 1"));
  EXPECT_EQ(body->AddLocalSetup()->GetName(), CString(u"Setup Cost 2"));
  body->AddTemplateSetup(3);
  ASSERT_EQ(body->templateSetupCosts.size(), 1u);
  mvcSetupCostInterface* fromTemplate = body->templateSetupCosts.front();
  EXPECT_EQ(fromTemplate->GetType(), SetupKind::TemplateSetup);
  body->AssignSetupCostsToGroups(body->templateSetupCosts);
  ASSERT_EQ(body->customSetupGroups.size(), 1u);
  // One call serves both kinds of setup. The setup is taken out of its group and then out of its
  // list, and the pointer must not be used afterwards; the checks below look at the lists only.
  // The emptied group stays.
  body->RemoveSetup(fromTemplate);
  EXPECT_TRUE(body->templateSetupCosts.empty());
  EXPECT_TRUE(body->customSetupGroups.front()->IsEmpty());  // no group keeps a setup that is gone
  body->AssignSetupCostsToGroups({local});
  ASSERT_FALSE(body->customSetupGroups.back()->IsEmpty());
  body->RemoveSetup(local);  // a local setup goes through the local list, out of its group first
  EXPECT_EQ(body->localSetupCosts.size(), 1u);
  EXPECT_TRUE(body->customSetupGroups.back()->IsEmpty());
}

// ---- Cut paths ----

class CutPathMapsTest : public SetupGroupsTest {
 protected:
  // The base SetUp runs first. The kind has to be registered before a test removes a cut path,
  // because the body looks up the destroyer by kind.
  void SetUp() override {
    SetupGroupsTest::SetUp();
    RegisterCountedCutPaths();
    DestroyedCutPaths() = 0;
  }
};
using RemoveCutPath = CutPathMapsTest;
using RenameCutPath = CutPathMapsTest;

TEST_F(RemoveCutPath, TheFirstCutPathIsNeverRemovedAndAnotherIsDestroyedThroughItsFactory) {
  // Both cut paths are allocated with new, since the body destroys a removed one through the
  // factory. This first one is never removed, so the test frees it itself at the end.
  auto* outer = new CountedCutPath(u"Cut Path 1");
  auto* inner = new CountedCutPath(u"Cut Path 2");
  GroupSetup cut(SetupKind::CutPathSetup, 5);
  inner->setups = {&cut};
  body->cutPaths = {outer, inner};
  body->AssignSetupGroups();
  Weldment::machiningtest::FakeHole hole(nullptr);
  body->cutPathHoles[u"Cut Path 1"] = &hole;
  body->cutPathHoles[u"Cut Path 2"] = &hole;
  // The first cut path in the list is protected, so the call changes neither the list nor the map
  // of holes.
  body->RemoveCutPath(u"Cut Path 1");
  EXPECT_EQ(body->cutPaths.size(), 2u);
  EXPECT_EQ(body->cutPathHoles.size(), 2u);
  body->SetCutPathUsed(u"Cut Path 2");
  EXPECT_TRUE(inner->used);
  // Removal touches three places: the setup leaves its group, the entry under this name leaves
  // cutPathHoles, and the feature leaves the list and is destroyed. After this line inner must not
  // be used.
  body->RemoveCutPath(u"Cut Path 2");
  EXPECT_EQ(body->cutPaths, Weldment::CutPathFeatureList{outer});
  EXPECT_EQ(body->cutPathHoles.count(u"Cut Path 2"), 0u);
  EXPECT_EQ(DestroyedCutPaths(), 1);
  EXPECT_EQ(body->GroupOf(&cut), nullptr);  // its setups left their group first
  body->RemoveCutPath(u"Cut Path 7");       // unknown: nothing
  EXPECT_EQ(body->cutPaths.size(), 1u);
  // The list is emptied before the object is deleted, so the body is never left holding a pointer
  // to a freed cut path.
  body->cutPaths.clear();
  delete outer;
}

TEST_F(RenameCutPath, ARenameMovesBothMapsEntriesAndTellsTheFeatures) {
  body->stockType = 2;  // a hole answers its cut path on plate stock only
  Weldment::mvmHoleFeature hole(body.get(), nullptr, 1, nullptr);
  hole.SetCutPathName(u"Cut Path 2");
  // The name is kept twice, as the key in the map and in the hole itself. A rename has to change
  // both, or a lookup by name and the hole's own answer would drift apart.
  body->cutPathHoles[u"Cut Path 2"] = &hole;
  body->RenameCutPath(u"Cut Path 2", u"Outline");
  // A name with no entry must not create one; the size of 1 below would show it.
  body->RenameCutPath(u"Missing", u"Other");
  EXPECT_EQ(body->cutPathHoles.size(), 1u);
  EXPECT_EQ(body->cutPathHoles.count(u"Outline"), 1u);
  EXPECT_EQ(hole.GetCutPathName(), CString(u"Outline"));
  // Renaming also looks in the map of millings, and finding nothing there must not leave an empty
  // entry behind.
  EXPECT_TRUE(body->cutPathMillings.empty());
  // The hole is a local and dies before the body, which belongs to the fixture, so its pointer is
  // taken out of the map first.
  body->cutPathHoles.clear();
}

// ---- A hole taken out of its pattern ----

class PatternTest : public enginetest::HostModelTest {
 protected:
  // The resets are written out because the fixture's members would otherwise be destroyed only
  // after the host has closed. Holes and patterns go first, then the body, then the wrapper and
  // the store it relied on.
  void TearDown() override {
    // The holes hold host features: they go back through their factory before the host closes.
    for (Weldment::mvmHoleInterface* hole : body->holes) Weldment::mvmHoleFactory::Instance().Destroy(hole);
    body->holes.clear();
    for (auto* pattern : body->patternedHoles) Weldment::mvmPatternedHoleFactory::Instance().Destroy(pattern);
    body->patternedHoles.clear();
    body.reset();
    wrapper.reset();
    store.reset();
    HostModelTest::TearDown();
  }
  // A block with two holes whose pattern (members 1 and 2) is the body's; null when it cannot be made.
  Weldment::mvmPatternedHole* MakePattern(std::vector<Weldment::mvmHoleFeature*>& members) {
    // Opens the part first, since the recognition below needs both the model and the host body
    // "Block".
    Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.008, 0.02).Hole(0.008, 0.02).Part());
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(body.get());
    wrapper->RunRecognition(model, Body(u"Block"), false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0,
                            nullptr);
    auto* made = Weldment::mvmPatternedHoleFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::PatternedHole,
                                                                        body.get(), wrapper.get(), 50L);
    // The factory returns the interface, while SetInstanceReader, Refresh and GetHoles are used on
    // the concrete class. The cast gives null if the factory made something else.
    auto* pattern = dynamic_cast<Weldment::mvmPatternedHole*>(made);
    if (!pattern) return nullptr;
    // Handed to the body before Refresh is tried, so that TearDown still returns the pattern to
    // its factory when Refresh fails.
    body->patternedHoles.push_back(made);
    // Supplies the pattern's instances directly: members 1 and 2. It has to be set before Refresh,
    // which builds the pattern's holes from what the reader answers.
    pattern->SetInstanceReader([](long) {
      return std::optional<std::vector<Weldment::mvmPatternInstance>>(
          std::vector<Weldment::mvmPatternInstance>{{1, false}, {2, false}});
    });
    if (!pattern->Refresh()) return nullptr;
    pattern->GetHoles(members);
    return pattern;
  }
  Weldment::machiningtest::MachiningTextsScope texts;
  std::unique_ptr<Weldment::machiningtest::TemplateFixture> store;
  std::unique_ptr<GroupBody> body = std::make_unique<GroupBody>();
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
};
using MoveHoleOutOfPattern = PatternTest;
using AssignSetupGroups_ = PatternTest;

// The trailing underscore keeps this suite apart from AssignSetupGroups above, a fixture class of
// its own in the same namespace; this test needs the host and a recognized part instead.
TEST_F(AssignSetupGroups_, TheHolesOfAPatternShareTheGroupOfTheirMachineAndDirection) {
  store = std::make_unique<Weldment::machiningtest::TemplateFixture>();
  body->machiningTemplate = store->Get();
  body->stockType = 1;
  // The pieces depend on one another: the drill row joins this material to the machine, and the
  // machine has to be among the body's candidates. They all have to be in place before
  // Recalculate, which chooses the machine for the holes.
  const int material = store->AddMaterial(u"M1");
  body->stockMaterial.SetMaterial(material, u"M1");
  const int machine = store->AddMachine(45.0, 15.0, 30.0, 1e6);  // a setup of 30 minutes
  body->candidateMachineIds = {machine};
  Weldment::machiningtest::AddDrillRow(*store, material, machine, 1, 8.0);
  std::vector<Weldment::mvmHoleFeature*> members;
  Weldment::mvmPatternedHole* pattern = MakePattern(members);
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(members.size(), 2u);
  // The holes have their setups only after this calculation, so it comes before GetSetups and
  // before the assignment to groups.
  pattern->Recalculate();
  std::list<mvcSetupCostInterface*> first, second;
  members[0]->GetSetups(first);
  members[1]->GetSetups(second);
  // Without this check and the next, the loops at the end would pass over empty lists and prove
  // nothing.
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  body->AssignSetupGroups();
  ASSERT_EQ(body->setupGroups.size(), 1u);
  mvmSetupGroup* group = body->setupGroups.front();
  EXPECT_EQ(group->GetMachineId(), machine);
  for (mvcSetupCostInterface* setup : first) EXPECT_TRUE(group->Contains(setup));
  for (mvcSetupCostInterface* setup : second) EXPECT_TRUE(group->Contains(setup));
  body->machiningTemplate = nullptr;  // a template goes before its store
}

TEST_F(MoveHoleOutOfPattern, TheHoleJoinsTheHolesAndAnEmptiedPatternIsDestroyed) {
  std::vector<Weldment::mvmHoleFeature*> members;
  Weldment::mvmPatternedHole* pattern = MakePattern(members);
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(members.size(), 2u);
  Weldment::mvmPatternedHoleInterface* made = body->patternedHoles.front();

  // MoveHoleOutOfPattern takes this pointer by reference and may set it to null. A separate
  // variable is passed so that made keeps the original value for comparison.
  Weldment::mvmPatternedHoleInterface* caller = made;
  // A hole that belongs to the body but not to the pattern. The body checks membership before it
  // moves anything, so the hole does not end up in the list of holes.
  Weldment::mvmHoleFeature stranger(body.get(), nullptr, 9, nullptr);
  body->MoveHoleOutOfPattern(caller, &stranger);  // not the pattern's: refused
  Weldment::mvmPatternedHoleInterface* none = nullptr;
  // A null pattern is accepted and nothing happens, even though the hole is a real member of a
  // pattern.
  body->MoveHoleOutOfPattern(none, members[0]);
  EXPECT_TRUE(body->holes.empty());

  body->MoveHoleOutOfPattern(caller, members[0]);
  EXPECT_EQ(body->holes, Weldment::HoleFeatureList{members[0]});
  // One hole is left in the pattern, so the pattern lives on and the caller's pointer is
  // untouched.
  EXPECT_EQ(caller, made);
  EXPECT_EQ(pattern->GetHoleCount(), 1u);
  // Moving the last hole destroys the pattern, takes it out of the body's list and sets the
  // caller's pointer to null. From here pattern and made point to a freed object and are not used
  // again.
  body->MoveHoleOutOfPattern(caller, members[1]);
  EXPECT_EQ(body->holes, (Weldment::HoleFeatureList{members[0], members[1]}));
  EXPECT_EQ(caller, nullptr);
  EXPECT_TRUE(body->patternedHoles.empty());
}

// ---- Machines and the cost at another quantity ----

class GetMachineIdsForOperationType : public SetupGroupsTest {};

TEST_F(GetMachineIdsForOperationType, ExactMachinesFirstThenThoseThatDoMore) {
  // The list is an order of preference by operation type. Types 6 and 5 have no machine in this
  // test and are simply passed over.
  const int32_t mask3[] = {3, 7, 2, 1, 6, 5};
  std::vector<int32_t> out;
  body->GetMachineIdsForOperationType(out, mask3, std::size(mask3));
  EXPECT_TRUE(out.empty());  // no template, nothing
  auto machines = UseTemplate();
  std::vector<int32_t> ids;
  // The machines are stored in a different order from the one in mask3, so the expected result,
  // types 3, 7, 2, 1, can only come from the order of the mask and not from that of the store.
  for (int type : {1, 2, 3, 7}) {
    Weldment::mvmMachineInfo machine;
    machine.operation_type = type;
    machine.name = u"Machine";
    machines->SetMachine(machine);
    ids.push_back(machine.id);
  }
  body->GetMachineIdsForOperationType(out, mask3, std::size(mask3));
  EXPECT_EQ(out, (std::vector<int32_t>{ids[2], ids[3], ids[1], ids[0]}));
}

class CostAtQuantity : public SetupGroupsTest {};

TEST_F(CostAtQuantity, TheSetupSharesAreWorkedOutAgainForTheQuantity) {
  UseTemplate();
  const int machine = AddMachine(40.0, 20.0, 30.0);  // 60 an hour, 30 minutes spread over the quantity
  GroupSetup setup(SetupKind::MillSetup, machine);
  body->AssignSetupToGroup(&setup, kUp, machine, false);
  // Fixes the group's share at the body's own quantity, and this is the share that is contained in
  // the manufacturing cost set below.
  body->setupGroups.front()->Update(0);  // quantity 10: 3 minutes, 3.0
  body->materialCost = 50.0;
  // The 3.0 is the group's present share. For another quantity it is exchanged for a new one: at 4
  // parts, 30 / 4 = 7.5 minutes at 60 an hour cost 7.5, so 50 + 103 - 3 + 7.5 = 157.5.
  body->manufacturingCost = 100.0 + 3.0;
  body->markupPercent0 = 0.1;
  body->markupPercent1 = 0.2;
  struct Case {
    const char* what;
    bool applied;
    int32_t type;
    int32_t quantity;
    double expected;
  };
  // Type 0 applies the first percentage to the whole cost, 157.5 * 1.1 = 173.25. Type 1 applies
  // the second to the material alone, 157.5 + 10 = 167.5. With markup switched off the type does
  // not matter.
  const Case cases[] = {
      {"own quantity, no markup", false, 0, 10, 153.0},
      {"quantity 4: 7.5 minutes", false, 0, 4, 157.5},
      {"markup on the total", true, 0, 4, 157.5 * 1.1},
      {"markup on the material", true, 1, 4, 157.5 + 0.2 * 50.0},
      {"another markup type adds nothing", true, -1, 4, 157.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body->markupApplied = c.applied;
    body->markupType = c.type;
    EXPECT_NEAR(body->CostAtQuantity(c.quantity), c.expected, 1e-9);
    EXPECT_DOUBLE_EQ(body->setupGroups.front()->GetSetupCost(), 3.0);  // the body's figures stay
    EXPECT_DOUBLE_EQ(body->GetManufacturingCost(), 103.0);
  }
  // At the body's own quantity it is the body's total with its markup.
  for (int32_t type : {0, 1}) {
    body->markupApplied = true;
    body->markupType = type;
    // Ties the two calculations together: at quantity 10 the exchanged share equals the old one,
    // so both give 153 * 1.1 = 168.3 for type 0 and 153 + 10 = 163 for type 1.
    EXPECT_NEAR(body->CostAtQuantity(body->quantity), body->ApplyTotalRule(103.0, 50.0), 1e-9);
  }
}

}  // namespace machining_body_setup_groups_test
