// End profiles and grooves on stand-in documents and a real millimetre template: the turned-shaft sample
// priced by hand from the rows, the volume split by the finishing allowances, the nested hole released or
// left out, the overrides, copies and the records at every version gate.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "EndProfileFeature.h"
#include "FakeMachiningBody.h"
#include "GrooveFeature.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmTurnMachineCostInfo.h"

#include "host/TestModelBuilder.h"

namespace turning_feature_test {

using namespace Weldment::machiningtest;
using Weldment::EndProfileFeature;
using Weldment::GrooveFeature;

// The sample's end profile (id 1): one face of this area, 2.4e-5 m3 removed; its groove (id 2): 1.1e-6 m3.
constexpr double kProfileFaceArea = 0.00012566370614359174;
constexpr double kProfileVolume = 2.4e-5;
constexpr double kGrooveFaceArea = 0.0003769911184307752;
constexpr double kGrooveVolume = 1.1e-6;

// Records the calls a feature makes to its body. No method resets the counters, so a test with a
// loop clears them or expects the sum.
struct TurnBody : FakeMachiningBody, Weldment::mvmTurningBodyInterface {
  Weldment::CostingOptionsInterface* options = nullptr;
  int released = 0;
  int registered = 0;
  std::vector<Weldment::mvmHoleFeature*> untied;
  int selectedFaces = 0;

  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  // What the machining body does: the profile leaves costing, its hole joins the holes.
  void ReleaseNestedHole(EndProfileFeature& profile) override {
    ++released;
    // Both flags change together: after a release the profile is out of costing and its hole is
    // in, so the two are not costed side by side.
    profile.SetIncluded(false);
    if (Weldment::mvmHoleFeature* hole = profile.GetNestedHole()) hole->SetIncluded(true);
  }
  void RegisterNestedHoleOwner(EndProfileFeature&) override { ++registered; }
  // The address is kept for comparison. The hole may be freed after this call, so the stored
  // pointer must not be dereferenced.
  void UntieNestedHole(Weldment::mvmHoleFeature& hole) override { untied.push_back(&hole); }
  void SelectFaces(const std::vector<IDispatch*>& faces, bool) override {
    selectedFaces += static_cast<int>(faces.size());
  }
};

// The address of a static byte serves as an identity for the wrapper's body selection. No
// MachiningBody lives there, so nothing may read through the pointer.
Weldment::MachiningBody* EngineBody() {
  static char body;
  return reinterpret_cast<Weldment::MachiningBody*>(&body);
}

// A feature made by the factory goes back to that factory instead of to delete. The cast restores
// the interface pointer, since MakeProfile narrowed it to the concrete class.
struct ProfileDeleter {
  void operator()(EndProfileFeature* profile) const {
    Weldment::EndProfileFeatFactory::Instance().Destroy(static_cast<Weldment::EndProfileFeatureInterface*>(profile));
  }
};
struct GrooveDeleter {
  void operator()(GrooveFeature* groove) const {
    Weldment::GrooveFeatFactory::Instance().Destroy(static_cast<Weldment::GrooveFeatureInterface*>(groove));
  }
};
using ProfilePtr = std::unique_ptr<EndProfileFeature, ProfileDeleter>;
using GroovePtr = std::unique_ptr<GrooveFeature, GrooveDeleter>;

// One price row: H, Fr, depth and r in millimetres, S as stored. The tests fill it by position, so
// a moved field shifts the values in each brace list.
struct TurnRow {
  int tool;
  int finish;
  double H, Fr, S, depth, r;
};

// Holds the store, the body, the wrapper and the features a test makes. A test opens a model
// first, because MakeProfile and MakeGroove hand the current wrapper to the factory; then it
// rebinds and recalculates.
class TurningFeatureTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    // The first two values are the machine and labour rates. Their sum of 60 an hour makes a pass
    // cost as many units as it takes minutes.
    lathe = store->AddMachine(45.0, 15.0, 5.0, 1e6);
    body.machineIds = {lathe};
    options.SetUnitSystem(1);
    options.SetDefaultFinishingOperation(1);
    options.SetUseOffsetBasedFinishing(0);
    body.options = &options;
  }
  void TearDown() override {
    // Features go first, since they were made with pointers to the body and the wrapper. The
    // wrapper follows before the base class tears down.
    profiles.clear();
    grooves.clear();
    wrapper.reset();
    body.machiningTemplate = nullptr;  // a template goes before its store
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  void OpenSample() {
    std::string error;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/turned-shaft.mrvprt"), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    Recognise();
  }
  void Recognise() {
    // The old wrapper is destroyed here. Features made with it must be gone by then, which is why
    // the nested-hole test clears its profiles first.
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(EngineBody());
    wrapper->RunRecognition(model, Body(u"Shaft"), true, false, 0.0, mvuVec3d(1, 0, 0), mvuVec3d(0, 0, 1), 0,
                            nullptr);
  }
  int AddRow(const TurnRow& values) {
    Weldment::mvmTurnMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 3;
    row.machine_id = lathe;
    row.tool_type = values.tool;
    row.surface_finish = values.finish;
    row.H = values.H;
    row.Fr = values.Fr;
    row.S = values.S;
    row.depth = values.depth;
    row.r = values.r;
    store->Get()->SetTurnOperationCost(row);
    // The id is read after the store has taken the row, since the store assigns it.
    return row.id;
  }
  // The vector owns the result and the caller borrows it until TearDown or a clear. Id 0 is used
  // for a feature that will be filled from a record.
  EndProfileFeature* MakeProfile(long id) {
    auto* made = dynamic_cast<EndProfileFeature*>(Weldment::EndProfileFeatFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::EndProfile, &body, wrapper.get(), id));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(made);
    profiles.emplace_back(made);
    return made;
  }
  GrooveFeature* MakeGroove(long id) {
    auto* made = dynamic_cast<GrooveFeature*>(Weldment::GrooveFeatFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Groove, &body, wrapper.get(), id));
    EXPECT_TRUE(made);
    grooves.emplace_back(made);
    return made;
  }
  // Finishing level 2 with a semi-finishing allowance of 0.5 mm from the options.
  void SemiFinishWithHalfMillimetre() {
    options.SetDefaultFinishingOperation(2);
    options.SetUseOffsetBasedFinishing(1);
    options.SetFinishingOffset(0.5, 2);
  }
  // Minutes to turn `volume` (m3) at feed and depth in millimetres and S as stored (millimetre template).
  static double ProfileMinutes(double volume, double FrMm, double S, double depthMm) {
    // For 2.4e-5 m3 at 0.3 mm, 15 and 2 mm the rate is 0.0003 x 15 x 0.002 = 9e-6 m3 a minute,
    // which gives 2.667 minutes. Feed, S and depth must not be zero.
    return volume / (FrMm / 1000.0 * S * depthMm / 1000.0);
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  Weldment::CostingOptions options;
  TurnBody body;
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
  std::vector<ProfilePtr> profiles;
  std::vector<GroovePtr> grooves;
  int material = 0;
  int lathe = 0;
};

using EndProfileFeature_ = TurningFeatureTest;
using GrooveFeature_ = TurningFeatureTest;

// Works out the minutes by hand and compares them with the feature at levels 1 and 2. The levels
// share the removed volume: what semi-finishing takes, roughing no longer does.
TEST_F(EndProfileFeature_, TheShaftsProfileCostsWhatTheRowsSay) {
  OpenSample();
  AddRow({1, 1, 40.0, 0.3, 15.0, 2.0, 0.0});
  AddRow({1, 2, 40.0, 0.1, 20.0, 0.5, 0.0});
  struct Case {
    const char* name;
    int level;
    double roughingVolume;
    double semiVolume;
  };
  // 0.00012566 m2 x 0.0005 m = 6.28e-8 m3. At 0.0001 x 20 x 0.0005 = 1e-6 m3 a minute that takes
  // 0.0628 minutes, and roughing the rest takes 2.660.
  const double layer = kProfileFaceArea * 0.0005;  // the semi-finishing layer of 0.5 mm
  for (const Case& c : {Case{"roughing only: the whole volume", 1, kProfileVolume, 0.0},
                        Case{"semi-finishing takes its layer", 2, kProfileVolume - layer, layer}}) {
    SCOPED_TRACE(c.name);
    // The options stay changed from here on, so the level 1 case has to come first in the list.
    if (c.level == 2) SemiFinishWithHalfMillimetre();
    EndProfileFeature* profile = MakeProfile(1);
    ASSERT_TRUE(profile->Rebind());
    EXPECT_EQ(profile->GetToolType(), 1);  // host turning type 1
    EXPECT_EQ(profile->GetToolSide(), 2);
    EXPECT_NEAR(profile->GetOuterRadius(), 0.02, 1e-12);
    EXPECT_NEAR(profile->GetRemovedVolume(), kProfileVolume, 1e-12);
    profile->Recalculate();
    const double roughing = ProfileMinutes(c.roughingVolume, 0.3, 15.0, 2.0);
    const double semi = ProfileMinutes(c.semiVolume, 0.1, 20.0, 0.5);
    double time = 0.0;
    profile->GetOperationTime(1, time);
    EXPECT_NEAR(time, roughing, 1e-9);
    EXPECT_NEAR(profile->GetTime(), roughing + semi, 1e-9);
    EXPECT_NEAR(profile->GetCost(), (roughing + semi) / 60.0 * 60.0, 0.01);
    EXPECT_FALSE(profile->IsCostMissing());
    EXPECT_EQ(profile->IsOperationCalculated(2), c.level == 2);
    std::vector<int32_t> machines;
    profile->GetSetupMachineIds(machines);
    EXPECT_EQ(machines, std::vector<int32_t>{lathe});
    std::list<Weldment::mvcSetupCostInterface*> setups;
    profile->GetSetups(setups);
    EXPECT_EQ(setups.size(), 1u);
    profile->Select(false, false);
  }
  EXPECT_EQ(body.selectedFaces, 2);  // the profile's one face, twice
}

TEST_F(EndProfileFeature_, OverridesDeriveTheOtherValueAtSixtyMinutesAnHour) {
  OpenSample();
  AddRow({1, 1, 40.0, 0.3, 15.0, 2.0, 0.0});
  EndProfileFeature* profile = MakeProfile(1);
  ASSERT_TRUE(profile->Rebind());
  profile->Recalculate();
  bool overridden = false;
  profile->SetOperationCost(1, 6.0);  // 6 at 45 + 15 an hour is 6 minutes
  profile->IsOperationTimeOverridden(1, overridden);
  EXPECT_TRUE(overridden);
  double time = 0.0;
  profile->GetOperationTime(1, time);
  EXPECT_NEAR(time, 6.0, 1e-9);
  profile->SetOperationTime(1, 2.0);
  double cost = 0.0;
  profile->GetOperationCost(1, cost);
  EXPECT_NEAR(cost, 2.0, 1e-9);
  profile->Recalculate();
  EXPECT_NEAR(profile->GetCost(), 2.0, 1e-9);
  EXPECT_NEAR(profile->GetTime(), 2.0, 1e-9);
  // Levels outside 1-3 address nothing.
  profile->SetOperationCost(4, 9.0);
  // A marker put in beforehand, to show that the output is left untouched for level 4.
  cost = -1.0;
  profile->GetOperationCost(4, cost);
  EXPECT_EQ(cost, -1.0);
  EXPECT_EQ(profile->GetOperation(0), nullptr);
}

TEST_F(EndProfileFeature_, TheUsersMachineHoldsForTheCountedPasses) {
  OpenSample();
  const int other = store->AddMachine(100.0, 20.0, 5.0, 1e6);
  body.machineIds = {lathe, other};
  AddRow({1, 1, 40.0, 0.3, 15.0, 2.0, 0.0});
  // Filled by hand because AddRow ties its rows to the lathe. Everything but the machine repeats
  // the lathe's row.
  Weldment::mvmTurnMachineCostInfo row;
  row.material_id = material;
  row.stock_type_id = 3;
  row.machine_id = other;
  row.tool_type = 1;
  row.surface_finish = 1;
  row.H = 40.0;
  row.Fr = 0.3;
  row.S = 15.0;
  row.depth = 2.0;
  store->Get()->SetTurnOperationCost(row);
  EndProfileFeature* profile = MakeProfile(1);
  ASSERT_TRUE(profile->Rebind());
  const auto machines = profile->GetMachinesForMaterial();
  ASSERT_EQ(machines.size(), 2u);
  // Fixes the machine for the passes up to the finishing level, which is 1 here; pass 2 stays free
  // to choose.
  profile->SetMachineId(other);
  EXPECT_TRUE(profile->GetOperation(1)->machineFixed);
  EXPECT_FALSE(profile->GetOperation(2)->machineFixed);  // above the finishing level
  profile->Recalculate();
  EXPECT_EQ(profile->GetOperation(1)->machineId, other);
  EXPECT_NEAR(profile->GetTotalRate(), 120.0, 1e-9);
  const double minutes = ProfileMinutes(kProfileVolume, 0.3, 15.0, 2.0);
  // 2.667 minutes at 120 an hour come to 5.33, twice what the lathe would charge.
  EXPECT_NEAR(profile->GetCost(), minutes / 60.0 * 120.0, 0.01);
}

TEST_F(EndProfileFeature_, TheMaterialBetweenTwoHostBodies) {
  host::TestModelBuilder builder;
  builder.Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25).Turning(4, 1, 0.02, 2.4e-5);
  const int outer = builder.LastFeatureId();
  builder.Turning(4, 1, 0.015, 8e-6);
  const int inner = builder.LastFeatureId();
  host::HostGeometry geometry = builder.Build();
  // Index 0 is the outer profile, as it was added first. The link is set on the built geometry,
  // which a second builder turns into the part.
  geometry.bodies[0].recognised.turning[0].secondBodyId = inner;
  Open(host::TestModelBuilder().Body(geometry.bodies[0]).Part());
  Recognise();
  EndProfileFeature* profile = MakeProfile(outer);
  ASSERT_TRUE(profile->Rebind());
  std::vector<CComPtr<Morvhost::IBody>> pieces;
  profile->GetRemovalBodies(pieces);
  ASSERT_FALSE(pieces.empty());
  EXPECT_TRUE(profile->GetRemovalBody());
  EXPECT_GT(profile->GetRemovedVolume(), 0.0);
  // What the inner body takes out of the outer one is not the profile's.
  EXPECT_LT(profile->GetRemovedVolume(), 2.4e-5);
  EXPECT_TRUE(profile->HasVolume());
}

// At level 2 one priced pass is enough: roughing or semi-finishing alone clears the missing flag.
// With neither priced the cost is 0 and the flag is set.
TEST_F(EndProfileFeature_, CostIsMissingByTheFinishingLevel) {
  OpenSample();
  SemiFinishWithHalfMillimetre();
  EndProfileFeature* profile = MakeProfile(1);
  ASSERT_TRUE(profile->Rebind());
  profile->Recalculate();  // no rows at all
  EXPECT_TRUE(profile->IsCostMissing());
  EXPECT_EQ(profile->GetCost(), 0.0);
  profile->SetOperationCost(1, 3.0);  // the roughing alone settles level 2
  EXPECT_FALSE(profile->IsCostMissing());
  // A negative cost takes the override back, so the next check rests on pass 2 alone.
  profile->SetOperationCost(1, -1.0);
  profile->SetOperationCost(2, 3.0);
  EXPECT_FALSE(profile->IsCostMissing());
}

// A level is offered when it lies above the finishing level, has a row and is not added yet. With
// rows for 1 and 3 at level 1, that leaves 3.
TEST_F(EndProfileFeature_, AddableLevelsAreTheHigherOnesWithRows) {
  OpenSample();
  AddRow({1, 1, 40.0, 0.3, 15.0, 2.0, 0.0});
  AddRow({1, 3, 40.0, 0.1, 20.0, 0.5, 0.2});
  EndProfileFeature* profile = MakeProfile(1);
  ASSERT_TRUE(profile->Rebind());
  std::vector<int32_t> levels;
  profile->GetAddableLevels(levels);
  EXPECT_EQ(levels, std::vector<int32_t>{3});  // no semi-finishing row
  profile->AddOperation(3);
  levels.clear();
  profile->GetAddableLevels(levels);
  EXPECT_TRUE(levels.empty());
  // The added finishing pass takes its layer at the row's r of 0.2 mm.
  profile->Recalculate();
  // 0.00012566 m2 x 0.0002 m = 2.51e-8 m3, which at 1e-6 m3 a minute takes 0.0251 minutes.
  const double layer = kProfileFaceArea * 0.0002;
  std::vector<int32_t> added;
  profile->GetAdditionalOperations(added);
  ASSERT_EQ(added.size(), 1u);
  double time = 0.0;
  profile->GetAdditionalOperationTime(added[0], time);
  EXPECT_NEAR(time, ProfileMinutes(layer, 0.1, 20.0, 0.5), 1e-9);
  body.stockMaterial.SetClass(0, u"");
  levels.clear();
  profile->GetAddableLevels(levels);
  EXPECT_TRUE(levels.empty());
}

// With a tapped hole, binding makes the profile call ReleaseNestedHole and the hole is costed
// instead. With a plain hole the profile stays in and the hole stays out, until a user includes
// it.
TEST_F(EndProfileFeature_, NestedHoleIsReleasedWhenTappedElseLeftOut) {
  for (const bool tapped : {true, false}) {
    SCOPED_TRACE(tapped ? "tapped" : "plain");
    host::TestModelBuilder builder;
    builder.Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25).Turning(4, 1, 0.02, 2.4e-5);
    const int profileId = builder.LastFeatureId();
    if (tapped)
      builder.TappedHole(0.0068, 0.015, 0.008);
    else
      builder.Hole(0.008, 0.015);
    const int holeId = builder.LastFeatureId();
    host::HostGeometry geometry = builder.Build();
    geometry.bodies[0].recognised.turning[0].nestedHoleId = holeId;
    // The profile of the round before was made with the wrapper that Recognise is about to
    // replace, so it goes first.
    profiles.clear();
    Open(host::TestModelBuilder().Body(geometry.bodies[0]).Part());
    Recognise();
    body.released = 0;
    EndProfileFeature* profile = MakeProfile(profileId);
    ASSERT_TRUE(profile->Rebind());
    ASSERT_NE(profile->GetNestedHole(), nullptr);
    EXPECT_EQ(profile->GetHoleId(), holeId);
    EXPECT_TRUE(profile->GetNestedHole()->IsTurningFeatureHole());
    EXPECT_EQ(body.released, tapped ? 1 : 0);
    EXPECT_EQ(profile->IsIncluded(), !tapped);
    EXPECT_EQ(profile->GetNestedHole()->IsIncluded(), tapped);
    if (tapped) continue;
    AddRow({1, 1, 40.0, 0.3, 15.0, 2.0, 0.0});
    profile->Recalculate();
    EXPECT_GT(profile->GetCost(), 0.0);
    // The user costs the hole after all: the next rebinding takes the profile out, setups and all.
    profile->GetNestedHole()->SetIncluded(true);
    ASSERT_TRUE(profile->Rebind());
    EXPECT_FALSE(profile->IsIncluded());
    EXPECT_EQ(profile->GetCost(), 0.0);
    std::list<Weldment::mvcSetupCostInterface*> setups;
    profile->GetSetups(setups);
    EXPECT_TRUE(setups.empty());
    profile->Recalculate();
    profile->GetSetups(setups);
    EXPECT_TRUE(setups.empty());
  }
}

// The stored record of an end profile as versions 3 to 15 write it; passes carry no values.
void WriteProfileRecord(mvuStreamWriter& w, int version, bool withHole, Weldment::mvmHoleFeature* hole) {
  // The write order is the record format. Nothing marks where a field begins, so a missing or
  // extra value shifts everything after it.
  w << 1 << CString(u"End profile 1");
  if (version < 4) {
    w << 1 << 2.5 << -1.0 << CString(u"2.50") << 0 << CString();  // setupMode, the single setup
  } else {
    w << 0 << 0;
  }
  w << 3.0 << 4.0 << 2.4e-5;
  mvuVec3d().Write(w);
  w << 1 << 2;  // finishing level, host turning type
  // Writes one pass. The layout grows with the version: the rates 40 and 20 and the machine id
  // come in at 4, the depth override at 7, where -1.0 means not set.
  auto pass = [&](int finish, double depthOverride) {
    w << 0.0 << -1.0 << 0.0 << -1.0 << 0 << 0 << CString() << 2 << finish;
    if (version > 3) w << 40.0 << 20.0 << 0;
    if (version >= 7) w << depthOverride;
  };
  pass(1, 0.75);
  pass(2, -1.0);
  pass(3, -1.0);
  w << 1;
  pass(3, -1.0);  // one added pass
  // From version 14 a flag tells whether a nested hole follows with its id and its own record. If
  // it does, the hole pointer must not be null.
  if (version >= 14) {
    w << withHole;
    if (withHole) {
      w << 7;
      hole->Write(w);
    }
    w << true;
  }
}

// Reads records on both sides of the gates and checks the defaults of absent fields. Version 3 has
// a setup but no rates or depth override, 7 and 13 read alike, and 14 can hold a hole.
TEST_F(EndProfileFeature_, RecordsReadAtEveryVersionGate) {
  OpenSample();
  Weldment::mvmHoleFeature source(&body, wrapper.get(), 7, nullptr);
  source.SetIncluded(false);
  struct Case {
    int version;
    bool hole;
    size_t setups;
    double depthOverride;
  };
  for (const Case& c : {Case{3, false, 1, -1.0}, Case{7, false, 0, 0.75}, Case{13, false, 0, 0.75},
                        Case{14, true, 0, 0.75}, Case{15, false, 0, 0.75}}) {
    SCOPED_TRACE(c.version);
    MemoryArchive archive(c.version);
    WriteProfileRecord(archive.Writer(), c.version, c.hole, &source);
    // A marker after the record. It comes back intact when Read has consumed exactly what was
    // written, not a value more or less.
    archive.Writer() << 4242;
    archive.Writer().Flush();
    EndProfileFeature* profile = MakeProfile(0);
    mvuStreamReader& reader = archive.Reader();
    profile->Read(reader);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 4242);
    EXPECT_EQ(profile->GetName(), CString(u"End profile 1"));
    EXPECT_EQ(profile->GetFinishingLevel(), 1);
    EXPECT_EQ(profile->GetHostTurningType(), 2);
    std::list<Weldment::mvcSetupCostInterface*> setups;
    profile->GetSetups(setups);
    EXPECT_EQ(setups.size(), c.setups);
    bool depth = false;
    profile->IsOperationDepthOverridden(1, depth);
    EXPECT_EQ(depth, c.depthOverride >= 0.0);
    EXPECT_EQ(profile->GetOperation(1)->machineCostRate, c.version > 3 ? 40.0 : 0.0);
    EXPECT_EQ(profile->GetAdditionalOperationCount(), 1u);
    EXPECT_TRUE(profile->IsIncluded());  // older records are included
    EXPECT_EQ(profile->GetNestedHole() != nullptr, c.hole);
    if (c.hole) {
      EXPECT_EQ(profile->GetHoleId(), 7);
      EXPECT_TRUE(profile->GetNestedHole()->IsTurningFeatureHole());
      EXPECT_FALSE(profile->GetNestedHole()->IsIncluded());
    }
  }
  EXPECT_EQ(body.registered, 0);  // the one nested hole was neither costed nor tapped
}

TEST_F(EndProfileFeature_, RoundTripCopyAndAnotherHoleFromTheHost) {
  OpenSample();
  AddRow({1, 1, 40.0, 0.3, 15.0, 2.0, 0.0});
  // Included by default, unlike the hole in the version test, so reading it registers the profile
  // as its owner.
  Weldment::mvmHoleFeature hole(&body, wrapper.get(), 7, nullptr);
  MemoryArchive archive(15);
  WriteProfileRecord(archive.Writer(), 15, true, &hole);
  archive.Writer().Flush();
  EndProfileFeature* profile = MakeProfile(0);
  profile->Read(archive.Reader());
  ASSERT_NE(profile->GetNestedHole(), nullptr);
  EXPECT_EQ(body.registered, 1);  // its hole is costed

  // Written and read again: the added pass and the hole stay.
  MemoryArchive again(15);
  profile->Write(again.Writer());
  again.Writer() << 4242;
  again.Writer().Flush();
  EndProfileFeature* read = MakeProfile(0);
  mvuStreamReader& reader = again.Reader();
  read->Read(reader);
  int next = 0;
  reader >> next;
  EXPECT_EQ(next, 4242);
  EXPECT_EQ(read->GetAdditionalOperationCount(), 1u);
  ASSERT_NE(read->GetNestedHole(), nullptr);
  EXPECT_EQ(read->GetHoleId(), 7);

  // The copy for another body has its own hole.
  TurnBody other;
  // Cloned from the profile that was read back. The copy needs a hole of its own, since each
  // profile frees the hole it holds.
  auto* copy = dynamic_cast<EndProfileFeature*>(Weldment::EndProfileFeatFactory::Instance().Clone(
      Weldment::mvmFeatureTypeEnum::EndProfile, read, &other, wrapper.get(), 0));
  ASSERT_TRUE(copy);
  profiles.emplace_back(copy);
  EXPECT_EQ(copy->GetBody(), &other);
  ASSERT_NE(copy->GetNestedHole(), nullptr);
  EXPECT_NE(copy->GetNestedHole(), read->GetNestedHole());
  EXPECT_EQ(copy->GetHoleId(), 7);
  EXPECT_EQ(copy->GetAdditionalOperationCount(), 1u);

  // Bound to the sample's profile (the record's id 1), which holds no hole: the old one is untied and freed.
  Weldment::mvmHoleFeature* old = read->GetNestedHole();
  // Looks up the record's id 1 in the sample. The hole's address was saved beforehand because the
  // profile drops the hole during this call.
  ASSERT_TRUE(read->Rebind());
  EXPECT_EQ(body.untied, std::vector<Weldment::mvmHoleFeature*>{old});
  EXPECT_EQ(read->GetNestedHole(), nullptr);
  EXPECT_EQ(read->GetHoleId(), -1);
  EXPECT_TRUE(read->IsIncluded());
  EXPECT_EQ(read->GetToolType(), 1);  // host turning type 1
}

// Pairs each host type with the tool and side expected from it. Types 3 and 4 lead to the same
// tool 6 on side 1; type 9 has no mapping, so both values stay at 0.
TEST_F(GrooveFeature_, ToolTypeAndSideFromTheHostTurningType) {
  struct Case {
    int hostType;
    int tool;
    int side;
  };
  const std::vector<Case> cases = {{1, 4, 2}, {7, 5, 1}, {3, 6, 1}, {4, 6, 1}, {9, 0, 0}};
  host::TestModelBuilder builder;
  builder.Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25);
  std::vector<int> ids;
  for (const Case& c : cases) {
    builder.Turning(1, c.hostType, 0.02, 1e-6, 0.003);
    ids.push_back(builder.LastFeatureId());
  }
  Open(builder.Part());
  Recognise();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].hostType);
    GrooveFeature* groove = MakeGroove(ids[i]);
    ASSERT_TRUE(groove->Rebind());
    EXPECT_EQ(groove->GetToolType(), cases[i].tool);  // type 9 leaves both as they were
    EXPECT_EQ(groove->GetGrooveSide(), cases[i].side);
    EXPECT_EQ(groove->GetOperation(1)->toolType, cases[i].tool);  // the passes follow the feature
    EXPECT_NEAR(groove->GetDiameter(), 0.003, 1e-12);
    EXPECT_EQ(groove->GetHostTurningType(), cases[i].hostType);
  }
}

// A groove is timed by feed x half the speed x height, so the depths in the rows do not enter.
// Semi-finishing again takes its layer from the roughing volume.
TEST_F(GrooveFeature_, TheShaftsGrooveCostsWhatTheRowsSayMeasuringOutwards) {
  OpenSample();
  SemiFinishWithHalfMillimetre();
  AddRow({5, 1, 3.0, 0.05, 10.0, 1.0, 0.0});
  AddRow({5, 2, 3.0, 0.02, 10.0, 0.5, 0.0});
  GrooveFeature* groove = MakeGroove(2);
  ASSERT_TRUE(groove->Rebind());
  ASSERT_EQ(groove->GetToolType(), 5);  // host turning type 2
  EXPECT_NEAR(groove->GetRemovedVolume(), kGrooveVolume, 1e-15);
  groove->Recalculate();
  // The layer lies outside the finished groove whatever the tool: a positive 0.5 mm offset.
  const double layer = kGrooveFaceArea * 0.0005;
  // The layer is 0.00037699 x 0.0005 = 1.885e-7 m3. The remaining 9.115e-7 m3 at 7.5e-7 a minute
  // takes 1.215 minutes; 0.003 is the row's H in metres.
  const double roughing = (kGrooveVolume - layer) / (0.05e-3 * 0.5 * 10.0 * 0.003);
  // The layer at 3e-7 m3 a minute takes 0.628 minutes.
  const double semi = layer / (0.02e-3 * 0.5 * 10.0 * 0.003);
  double time = 0.0;
  groove->GetOperationTime(1, time);
  EXPECT_NEAR(time, roughing, 1e-9);
  EXPECT_NEAR(groove->GetTime(), roughing + semi, 1e-9);
  EXPECT_NEAR(groove->GetCost(), (roughing + semi) / 60.0 * 60.0, 0.01);
  EXPECT_FALSE(groove->IsCostMissing());
}

// Separates the two ways to duplicate a groove: writing and reading loses the added passes,
// cloning keeps them.
TEST_F(GrooveFeature_, AddedPassesAreCopiedButNotStored) {
  OpenSample();
  GrooveFeature* groove = MakeGroove(2);
  ASSERT_TRUE(groove->Rebind());
  groove->AddOperation(2);
  ASSERT_EQ(groove->GetAdditionalOperationCount(), 1u);

  MemoryArchive archive(15);
  groove->Write(archive.Writer());
  archive.Writer() << 4242;
  archive.Writer().Flush();
  GrooveFeature* read = MakeGroove(0);
  mvuStreamReader& reader = archive.Reader();
  read->Read(reader);
  int next = 0;
  reader >> next;
  EXPECT_EQ(next, 4242);
  EXPECT_EQ(read->GetAdditionalOperationCount(), 0u);  // the record has no field for them
  EXPECT_EQ(read->GetToolType(), 0);  // the tool type is not stored; the side and host type are
  EXPECT_EQ(read->GetGrooveSide(), 1);
  EXPECT_EQ(read->GetHostTurningType(), 2);
  EXPECT_NEAR(read->GetDiameter(), 0.003, 1e-12);
  // The pass record has its own tool type, so the pass knows 5 although the feature is back at 0
  // after reading.
  EXPECT_EQ(read->GetOperation(1)->toolType, 5);

  TurnBody other;
  auto* copy = dynamic_cast<GrooveFeature*>(
      Weldment::GrooveFeatFactory::Instance().Clone(Weldment::mvmFeatureTypeEnum::Groove, groove, &other, nullptr, 0));
  ASSERT_TRUE(copy);
  grooves.emplace_back(copy);
  EXPECT_EQ(copy->GetAdditionalOperationCount(), 1u);
  EXPECT_EQ(copy->GetBody(), &other);
  EXPECT_EQ(copy->GetGrooveSide(), 1);
}

}  // namespace turning_feature_test
