// The part every machined feature shares: the record prefix (id, name, setup mode, setups) with its
// version gate, the claim of a read feature's id, the rebinding through the wrapper, and the feature's
// setups made, kept in step with its machines and pruned through the setup factory.
#include <list>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "NeutralHoleRows.h"
#include "mvmGeometricWrapper.h"
#include "mvmMachinedFeature.h"
#include "mvmOrientationSetups.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"

#include "host/MachiningInterfaces.h"

namespace Weldment::machiningtest {

namespace {

// The wrapper's side of a feature: the current body's claims and the host objects it hands out.
struct TestWrapper {
  std::set<long> claims;
  bool hasBody = true;
  bool deliver = true;
  std::vector<long> fetchedIds;
  std::set<long>* GetCurrentClaims() { return hasBody ? &claims : nullptr; }
  CComPtr<IDispatch> FetchFeature(long id, bool& fetched) {
    fetchedIds.push_back(id);
    fetched = deliver;
    return nullptr;
  }
};

// A factory of hole setups that registers nothing: a kind it cannot make.
class NoHoleSetupFactory : public mvcSetupFactory<NoHoleSetupFactory, mvmHoleInterface&> {
 protected:
  friend class singleton<NoHoleSetupFactory>;
  NoHoleSetupFactory() = default;
};

template <class Factory, class Wrapper = TestWrapper>
class TestHoleFeature
    : public mvmMachinedFeature<MVInternalLib::IMachiningFeatureHole, NeutralHoleRowsOf<mvmHoleInterface>, Wrapper>,
      public mvmSetupCostAdaptor<mvmHoleInterface, Factory, mvcSetupCostTypeEnum::HoleSetup> {
  using Machined = mvmMachinedFeature<MVInternalLib::IMachiningFeatureHole, NeutralHoleRowsOf<mvmHoleInterface>, Wrapper>;
  using Adaptor = mvmSetupCostAdaptor<mvmHoleInterface, Factory, mvcSetupCostTypeEnum::HoleSetup>;

 public:
  TestHoleFeature(FakeMachiningBody* owner, Wrapper* wrapper, int32_t id) : Machined(wrapper, id), body(owner) {}
  TestHoleFeature(const TestHoleFeature& source, FakeMachiningBody* owner, Wrapper* wrapper)
      : Machined(source, wrapper), body(owner) {
    this->CopySetups(*this, source);
  }
  ~TestHoleFeature() override { this->DestroySetups(); }

  FakeMachiningBody* body;
  std::vector<int32_t> machineIds;

  // The record prefix every machined feature writes first.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    Machined::Write(writer);
    this->WriteSetups(writer);
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    Machined::Read(reader);
    this->ReadSetups(reader, *this);
    return reader;
  }
  std::list<mvcSetupCostInterface*> List() const {
    std::list<mvcSetupCostInterface*> list;
    Adaptor::GetSetups(list);
    return list;
  }
  std::vector<int32_t> SetupMachines() const {
    std::vector<int32_t> ids;
    for (mvcSetupCostInterface* setup : List()) ids.push_back(setup->GetMachineId());
    return ids;
  }

  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Hole; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 0.0; }
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<mvcSetupCostInterface*>& setups) const override { Adaptor::GetSetups(setups); }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override { ids = machineIds; }
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  double GetDiameter() const override { return 0.01; }
  bool CanMachineFromBothEnds() const override { return false; }

 private:
  mvuVec3d direction;
};

using HoleFeature = TestHoleFeature<mvmHoleSetupFactory>;

class mvmSetupCostAdaptor : public ::testing::Test {
 protected:
  mvmSetupCostAdaptor() {
    body.machiningTemplate = store.Get();
    priced = store.AddMachine(40.0, 20.0, 30.0);
    unpriced = store.AddMachine(40.0, 20.0, 0.0);
  }
  TemplateFixture store;
  FakeMachiningBody body;
  TestWrapper wrapper;
  int priced = 0;
  int unpriced = 0;
};

class mvmMachinedFeature : public mvmSetupCostAdaptor {};

}  // namespace

TEST_F(mvmSetupCostAdaptor, CreateSyncAndPrune) {
  HoleFeature hole(&body, &wrapper, 1);
  // No machine ids: one setup without a machine.
  hole.RecalculateSetups(hole);  // nothing is priced: pruned at once
  EXPECT_EQ(hole.GetSetupMode(), 0);
  hole.CreateSetups(hole);
  EXPECT_EQ(hole.SetupMachines(), (std::vector<int32_t>{0}));
  EXPECT_EQ(hole.GetSetupMode(), 1);

  struct Step {
    const char* what;
    std::vector<int32_t> needed;
    bool locked;
    std::vector<int32_t> machines;
    bool keepsFirst;  // the first setup is still the same object
  };
  const Step steps[] = {
      {"the machine-less setup goes, one per machine comes", {3, 5}, false, {3, 5}, false},
      {"the same ids keep the same objects", {3, 5}, false, {3, 5}, true},
      {"a new id is appended, a gone one dropped", {5, 7}, false, {5, 7}, false},
      {"a locked list stays as it is", {9}, true, {5, 7}, true},
      {"no ids drop every setup", {}, false, {}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const std::list<mvcSetupCostInterface*> before = hole.List();
    hole.machineIds = s.needed;
    hole.SetSetupsLocked(s.locked);
    hole.SyncSetups(hole);
    EXPECT_EQ(hole.SetupMachines(), s.machines);
    if (s.keepsFirst) {
      EXPECT_EQ(hole.List(), before);
    }
  }
  hole.SetSetupsLocked(false);

  // Pruning keeps the setups with a cost; none left means the next run makes them anew.
  hole.machineIds = {unpriced, priced};
  hole.SyncSetups(hole);
  hole.PruneSetups();
  EXPECT_EQ(hole.SetupMachines(), (std::vector<int32_t>{priced}));
  EXPECT_EQ(hole.GetSetupMode(), 1);
  hole.machineIds = {unpriced};
  hole.RecalculateSetups(hole);
  EXPECT_TRUE(hole.List().empty());
  EXPECT_EQ(hole.GetSetupMode(), 0);
}

TEST_F(mvmSetupCostAdaptor, CopiedFeatureHasEqualButDistinctSetups) {
  HoleFeature source(&body, &wrapper, 1);
  source.machineIds = {priced};
  source.CreateSetups(source);
  source.SetSetupsLocked(true);
  source.PruneSetups();
  FakeMachiningBody otherBody;
  HoleFeature copy(source, &otherBody, &wrapper);
  ASSERT_EQ(copy.List().size(), 1u);
  EXPECT_NE(copy.List().front(), source.List().front());
  EXPECT_EQ(copy.SetupMachines(), source.SetupMachines());
  EXPECT_DOUBLE_EQ(copy.List().front()->GetCost(), 30.0);
  EXPECT_TRUE(copy.AreSetupsLocked());
  EXPECT_EQ(copy.GetSetupMode(), 1);
}

TEST_F(mvmMachinedFeature, RecordPrefixRoundTrips) {
  HoleFeature written(&body, &wrapper, 42);
  written.SetName(u"Hole 1");
  written.machineIds = {3, 5};
  written.CreateSetups(written);
  MemoryArchive archive(15);
  written.Write(archive.Writer());
  archive.Writer() << 4711;

  TestWrapper otherWrapper;
  HoleFeature read(&body, &otherWrapper, 0);
  mvuStreamReader& reader = archive.Reader();
  read.Read(reader);
  int marker = 0;
  reader >> marker;
  EXPECT_EQ(marker, 4711);
  EXPECT_EQ(read.GetFeatureId(), 42);
  EXPECT_EQ(read.GetName(), u"Hole 1");
  EXPECT_EQ(read.GetSetupMode(), 1);
  EXPECT_EQ(read.SetupMachines(), (std::vector<int32_t>{3, 5}));
  // The reloaded body must not make the feature again.
  EXPECT_EQ(otherWrapper.claims, (std::set<long>{42}));
  // Without a current body nothing is claimed.
  TestWrapper noBody;
  noBody.hasBody = false;
  HoleFeature unclaimed(&body, &noBody, 0);
  unclaimed.Read(archive.Reader());
  EXPECT_EQ(unclaimed.GetFeatureId(), 42);
  EXPECT_TRUE(noBody.claims.empty());
}

TEST_F(mvmMachinedFeature, VersionThreeStreamHoldsExactlyOneSetup) {
  MemoryArchive archive(3);
  // id, name, setup mode 0 and, with no count before version 4, one hole setup record.
  archive.Writer() << 7 << CString(u"Hole 7") << 0;
  archive.Writer() << 12.5 << 3.0 << 0 << CString(u"text") << CString(u"holder");
  archive.Writer() << 4711;
  HoleFeature read(&body, &wrapper, 0);
  mvuStreamReader& reader = archive.Reader();
  read.Read(reader);
  int marker = 0;
  reader >> marker;
  EXPECT_EQ(marker, 4711);
  ASSERT_EQ(read.List().size(), 1u);
  EXPECT_DOUBLE_EQ(read.List().front()->GetCost(), 12.5);
  EXPECT_DOUBLE_EQ(read.List().front()->GetTime(), 3.0);
  EXPECT_EQ(read.GetSetupMode(), 0);
}

TEST_F(mvmMachinedFeature, DamagedRecordsEndInAReadError) {
  {
    SCOPED_TRACE("a setup count beyond the stream");
    MemoryArchive archive(15);
    archive.Writer() << 7 << CString(u"Hole 7") << 1 << 100000;
    archive.Writer() << 1.0 << 2.0 << 0 << CString(u"") << CString(u"") << 3 << CString(u"");
    HoleFeature read(&body, &wrapper, 0);
    EXPECT_THROW(read.Read(archive.Reader()), mvuStreamReader::mvuReadError);
    // What was read before stays with the feature; the half-read setup is gone.
    EXPECT_EQ(read.SetupMachines(), (std::vector<int32_t>{3}));
  }
  {
    SCOPED_TRACE("a negative setup count");
    MemoryArchive archive(15);
    archive.Writer() << 7 << CString(u"Hole 7") << 1 << -1;
    HoleFeature read(&body, &wrapper, 0);
    EXPECT_THROW(read.Read(archive.Reader()), mvuStreamReader::mvuReadError);
  }
  {
    SCOPED_TRACE("a setup kind the factory cannot make");
    MemoryArchive archive(15);
    archive.Writer() << 7 << CString(u"Hole 7") << 1 << 1;
    archive.Writer() << 1.0 << 2.0 << 0 << CString(u"") << CString(u"") << 3 << CString(u"");
    TestHoleFeature<NoHoleSetupFactory> read(&body, &wrapper, 0);
    EXPECT_THROW(read.Read(archive.Reader()), mvuStreamReader::mvuReadError);
    EXPECT_TRUE(read.List().empty());
  }
}

TEST_F(mvmMachinedFeature, RebindAsksTheWrapperForItsId) {
  HoleFeature hole(&body, &wrapper, 42);
  EXPECT_TRUE(hole.RebindHostFeature());
  EXPECT_EQ(hole.GetHostFeature(), nullptr);  // the wrapper handed out no object
  wrapper.deliver = false;
  EXPECT_FALSE(hole.RebindHostFeature());
  EXPECT_EQ(wrapper.fetchedIds, (std::vector<long>{42, 42}));
  // Faces of an unbound feature: nothing.
  std::vector<IDispatch*> faces;
  hole.GetFaces(faces);
  EXPECT_TRUE(faces.empty());
  HoleFeature noWrapper(&body, nullptr, 42);
  EXPECT_FALSE(noWrapper.RebindHostFeature());
}

TEST_F(mvmMachinedFeature, ReadClaimsTheIdInTheDocumentsWrapper) {
  HoleFeature written(&body, &wrapper, 42);
  written.SetName(u"Hole 1");
  MemoryArchive archive(15);
  written.Write(archive.Writer());
  // The body is only a key of the wrapper's claims.
  char bodyToken = 0;
  mvmGeometricWrapper documentWrapper;
  documentWrapper.SelectBody(reinterpret_cast<MachiningBody*>(&bodyToken));
  TestHoleFeature<mvmHoleSetupFactory, mvmGeometricWrapper> read(&body, &documentWrapper, 0);
  read.Read(archive.Reader());
  ASSERT_NE(documentWrapper.GetCurrentClaims(), nullptr);
  EXPECT_EQ(*documentWrapper.GetCurrentClaims(), (mvmGeometricWrapper::IdSet{42}));
  // Without a recogniser nothing is fetched.
  EXPECT_FALSE(read.RebindHostFeature());
}

}  // namespace Weldment::machiningtest
