// Recognised holes on stand-in documents and a real template: the machined-block sample priced by hand,
// the plate rules (profile cut, forced drilling, counterbore), weldment faces, compound holes through
// their sub-holes, additional steps kept and dropped by their rules, and the record at every version.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "HoleTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmTemplateInfo.h"

#include "host/TestModelBuilder.h"

namespace hole_feature_test {

using namespace Weldment::machiningtest;
using Weldment::mvmHoleFeature;
constexpr double kPi = std::numbers::pi;

struct HoleBody : FakeMachiningBody, Weldment::mvmHoleBodyInterface {
  mvuVec3d stockDirection{0, 0, 1};
  Weldment::BodyTypeEnum bodyType = Weldment::BodyTypeEnum::MachiningBody;
  std::vector<CString> removedCutPaths;
  bool cutPathReset = false;
  int expanded = 0;

  int32_t GetClassKind() override { return static_cast<int32_t>(bodyType); }
  mvuVec3d GetStockDirection() override { return stockDirection; }
  void RemoveCutPath(const CString& name) override { removedCutPaths.push_back(name); }
  bool IsCutPathResetSet() override { return cutPathReset; }
  void ExpandCompoundHole(Weldment::mvmHoleStepOwnerInterface&) override { ++expanded; }
  void SelectFaces(const std::vector<IDispatch*>& faces, bool append) override {
    selectedFaces += static_cast<int>(faces.size());
    appended = append;
  }
  int selectedFaces = 0;
  bool appended = false;
};

Weldment::MachiningBody* EngineBody() {
  static char body;
  return reinterpret_cast<Weldment::MachiningBody*>(&body);
}

struct HoleDeleter {
  void operator()(mvmHoleFeature* hole) const {
    Weldment::mvmHoleFactory::Instance().Destroy(static_cast<Weldment::mvmHoleInterface*>(hole));
  }
};
using HolePtr = std::unique_ptr<mvmHoleFeature, HoleDeleter>;

class HoleFeatureTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    machine = store->AddMachine(45.0, 15.0, 0.0, 1e6);
    body.machineIds = {machine};
  }
  void TearDown() override {
    holes.clear();
    wrapper.reset();
    body.machiningTemplate = nullptr;  // a template goes before its store
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  void Recognise(const char16_t* bodyName = u"Block") {
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(EngineBody());
    wrapper->RunRecognition(model, Body(bodyName), false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0,
                            nullptr);
  }
  mvmHoleFeature* Make(long id) {
    auto* made = dynamic_cast<mvmHoleFeature*>(Weldment::mvmHoleFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Hole, &body, wrapper.get(), id, nullptr));
    EXPECT_TRUE(made);
    holes.emplace_back(made);
    return made;
  }
  mvmHoleFeature* Bound(long id) {
    mvmHoleFeature* hole = Make(id);
    EXPECT_TRUE(hole->RebindHostFeature()) << id;
    return hole;
  }
  static double DrillTime(double volume, double DMm, double FrMm, double S) {
    return volume / (S * FrMm / 1000.0 * DMm / 1000.0 / 4.0);
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  HoleBody body;
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
  std::vector<HolePtr> holes;
  int material = 0;
  int machine = 0;
};

using mvmHoleFeature_ = HoleFeatureTest;

TEST_F(mvmHoleFeature_, TheSampleBlocksHolesCostWhatTheRowsSay) {
  std::string error;
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  Recognise();
  // Drill 8.5 mm (feed 0.15 mm, 50 m/min) and tap 8 mm (feed 1.25 mm, 10 m/min); 45 + 15 per hour.
  AddDrillRow(*store, material, machine, 1, 8.5, 0.15, 50.0);
  AddDrillRow(*store, material, machine, 5, 8.0, 1.25, 10.0);

  mvmHoleFeature* plain = Bound(1);  // 8.5 x 30 mm
  plain->Recalculate();
  const double plainVolume = 0.030 * kPi * 0.0085 * 0.0085 / 4.0;
  const double plainTime = DrillTime(plainVolume, 8.5, 0.15, 50.0);
  EXPECT_NEAR(plain->GetTime(), plainTime, 1e-6);
  EXPECT_NEAR(plain->GetCost(), plainTime / 60.0 * 60.0, 0.01);
  EXPECT_TRUE(plain->GetDrillOperation().IsToolMatchingHole());
  EXPECT_FALSE(plain->IsCostMissing());
  std::vector<int32_t> machines;
  plain->GetSetupMachineIds(machines);
  EXPECT_EQ(machines, std::vector<int32_t>{machine});

  mvmHoleFeature* tapped = Bound(4);  // 6.8 x 15 mm, thread 8 mm
  tapped->Recalculate();
  ASSERT_TRUE(tapped->IsTapped());
  // The 8.5 drill is the nearest in no window of 6.8: the drill row falls to type 2, of which there is none.
  const double tapTime = DrillTime(0.015 * kPi * 0.008 * 0.008 / 4.0, 8.0, 1.25, 10.0);
  EXPECT_NEAR(tapped->GetTappingOperation().GetTime(), tapTime, 1e-6);
  EXPECT_NEAR(tapped->GetCost(), (tapped->GetDrillOperation().GetTime() + tapTime) / 60.0 * 60.0, 0.01);
  machines.clear();
  tapped->GetSetupMachineIds(machines);
  EXPECT_EQ(machines, std::vector<int32_t>{machine});  // drilling and tapping share it
}

TEST_F(mvmHoleFeature_, ForwardersSelectionAndHostQueries) {
  Open(host::TestModelBuilder()
           .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Hole(0.010, 0.02, 1)
           .TappedHole(0.005, 0.01, 0.006)
           .Part());
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0);
  mvmHoleFeature* hole = Bound(1);
  hole->Recalculate();
  // Drilling and counter-drilling deliver through the argument and answer 0; tapping answers directly.
  double drill = -1.0;
  EXPECT_EQ(hole->GetDrillCost(drill), 0);
  EXPECT_EQ(drill, hole->GetDrillOperation().GetCost());
  hole->SetCounterCost(4.0);
  bool overridden = false;
  EXPECT_EQ(hole->IsCounterCostOverridden(overridden), 0);
  EXPECT_TRUE(overridden);
  EXPECT_EQ(hole->GetTappingCost(), 0.0);
  EXPECT_TRUE(hole->IsDrillCalculated());
  std::vector<std::pair<int32_t, CString>> machines;
  hole->GetAvailableMachines(machines);
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].first, machine);
  hole->Select(false, false);
  EXPECT_GT(body.selectedFaces, 0);
  EXPECT_TRUE(body.appended);  // a hole adds to the selection

  // Asked before binding, the host tells whether the hole is tapped; a bound hole is not asked again.
  mvmHoleFeature* tapped = Make(2);
  EXPECT_TRUE(tapped->QueryTappedFromHost());
  EXPECT_FALSE(tapped->QueryTappedFromHost());
  EXPECT_FALSE(Make(1)->QueryTappedFromHost());
}

TEST_F(mvmHoleFeature_, RowsThatCannotPriceLeaveTheHoleMissingItsCost) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.010, 0.02).Part());
  Recognise();
  for (const auto& [Fr, S] : std::vector<std::pair<double, double>>{{0.0, 60.0}, {0.2, 0.0}, {-0.2, 60.0}}) {
    TemplateFixture bad;
    body.machiningTemplate = bad.Get();
    const int m = bad.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(m, u"M1");
    const int mc = bad.AddMachine(60.0, 0.0, 0.0, 1e6);
    body.machineIds = {mc};
    AddDrillRow(bad, m, mc, 1, 10.0, Fr, S);
    mvmHoleFeature* hole = Make(1);
    hole->RebindHostFeature();
    hole->Recalculate();
    EXPECT_TRUE(hole->IsCostMissing()) << Fr << " " << S;
    EXPECT_EQ(hole->GetCost(), 0.0);
    EXPECT_TRUE(std::isfinite(hole->GetTime()));
    EXPECT_EQ(hole->GetDrillOperation().GetCostRowId(), 0);  // cleared after the failed step
    holes.clear();
    body.machiningTemplate = nullptr;
  }
  body.machiningTemplate = store->Get();
}

TEST_F(mvmHoleFeature_, PlateHolesMadeByTheProfileCut) {
  Open(host::TestModelBuilder()
           .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.01})
           .Hole(0.010, 0.01)
           .Hole(0.010, 0.01, 1)
           .Hole(0.010, 0.01, 0, {1, 0, 0})
           .Part());
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0);
  body.stockType = 2;
  body.stockDirection = mvuVec3d(0, 0, 1);

  mvmHoleFeature* plain = Bound(1);
  EXPECT_TRUE(plain->IsCutByProfile());
  EXPECT_FALSE(plain->IsIncluded());
  plain->SetExcludedByUser(false);
  EXPECT_FALSE(plain->IsIncluded());
  plain->SetForceDrilling(true);
  plain->SetExcludedByUser(false);
  ASSERT_TRUE(plain->IsIncluded());
  plain->Recalculate();
  EXPECT_GT(plain->GetCost(), 0.0);
  EXPECT_NEAR(plain->GetCost(), plain->GetDrillOperation().GetCost(), 1e-12);

  mvmHoleFeature* counterbored = Bound(2);
  EXPECT_TRUE(counterbored->IsCutByProfile());
  ASSERT_TRUE(counterbored->IsIncluded());
  counterbored->Recalculate();
  EXPECT_GT(counterbored->GetDrillOperation().GetCost(), 0.0);
  EXPECT_NEAR(counterbored->GetCost(), counterbored->GetCounterOperation().GetCost(), 1e-12);

  mvmHoleFeature* across = Make(3);  // not along the cutting direction: drilled, its old cut path goes
  across->SetCutPathName(u"Cut 3");
  ASSERT_TRUE(across->RebindHostFeature());
  EXPECT_FALSE(across->IsCutByProfile());
  EXPECT_TRUE(across->IsIncluded());
  EXPECT_EQ(body.removedCutPaths, std::vector<CString>{u"Cut 3"});

  body.stockType = 1;  // off a plate the cut path name and the forced drilling go
  ASSERT_TRUE(plain->RebindHostFeature());
  EXPECT_FALSE(plain->IsCutByProfile());
  EXPECT_TRUE(plain->IsIncluded());
  EXPECT_TRUE(plain->GetCutPathName().IsEmpty());
}

TEST_F(mvmHoleFeature_, CompoundHolesAreCostedThroughTheirSubHoles) {
  Morvhost::ModelDescription description = host::TestModelBuilder()
                                               .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
                                               .Hole(0.0, 0.02)
                                               .Hole(0.006, 0.02)
                                               .Hole(0.010, 0.005, 1)
                                               .Part();
  host::RecognisedHole& compound = description.configurations[0].geometry.bodies[0].recognised.holes[0];
  compound.compound = true;
  // The stand-in's hole objects carry no item id, so every sub-hole it hands out reads as id -1: one
  // sub-hole keeps this test independent of that.
  compound.subHoles = {2};
  compound.volume = 2e-6;
  Open(std::move(description));
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0);

  mvmHoleFeature* hole = Bound(1);
  ASSERT_TRUE(hole->HasSubHoles());
  const std::vector<mvmHoleFeature*> subs = hole->GetSubHoles();
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_FALSE(subs[0]->IsIncluded());
  EXPECT_EQ(subs[0]->GetParentHole(), hole);
  EXPECT_EQ(hole->FindHole(subs[0]->GetFeatureId()), subs[0]);
  EXPECT_EQ(hole->FindHole(1), hole);
  EXPECT_EQ(hole->FindHole(9), nullptr);
  EXPECT_TRUE(hole->IsIncluded());
  EXPECT_NEAR(hole->GetRemovalVolume(), 2e-6, 1e-12);

  hole->Recalculate();  // priced on the host's removal volume, no counter-drilling or tapping
  EXPECT_NEAR(hole->GetDrillOperation().GetTime(), DrillTime(hole->GetRemovalVolume(), 10.0, 0.2, 60.0), 1e-9);
  EXPECT_EQ(hole->GetCounterOperation().GetCostRowId(), 0);
  EXPECT_NEAR(hole->GetCost(), hole->GetDrillOperation().GetCost(), 1e-12);

  subs[0]->SetExcludedByUser(true);  // a sub-hole the user decided on takes the compound hole out
  ASSERT_TRUE(hole->RebindHostFeature());
  EXPECT_FALSE(hole->IsIncluded());
  EXPECT_EQ(hole->GetSubHoles().size(), 1u);  // made once
}

TEST_F(mvmHoleFeature_, AdditionalStepsFollowTheirRules) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.010, 0.02).Part());
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0);
  const int reamer = AddDrillRow(*store, material, machine, 3, 10.0);
  const int other = AddDrillRow(*store, material, machine, 3, 10.0, 0.1);
  const int manual = AddDrillRow(*store, material, machine, 6, 10.0);
  const int rule = AddRule(*store, 24, u"ream", u"10;1");
  mvmHoleFeature* hole = Bound(1);

  EXPECT_EQ(hole->AddAdditionalOperation(reamer, rule), 0);
  EXPECT_EQ(hole->AddAdditionalOperation(reamer, rule), 1);  // the row is there already
  EXPECT_EQ(hole->AddAdditionalOperation(other, rule), 0);   // the rule replaces what it added
  EXPECT_EQ(hole->AddAdditionalOperation(manual, 0), 0);
  std::vector<int32_t> rows;
  hole->GetAdditionalRowIds(rows);
  EXPECT_EQ(rows, (std::vector<int32_t>{other, 0}));  // a user's step has no row until calculated
  hole->Recalculate();
  rows.clear();
  hole->GetAdditionalRowIds(rows);
  EXPECT_EQ(rows, (std::vector<int32_t>{other, manual}));
  EXPECT_FALSE(hole->IsRowNotManual(manual));
  EXPECT_TRUE(hole->IsRowNotManual(other));
  double cost = -1;
  ASSERT_EQ(hole->GetAdditionalCost(other, cost), 0);
  EXPECT_GT(cost, 0.0);
  EXPECT_EQ(hole->GetAdditionalCost(reamer, cost), 1);
  EXPECT_NEAR(hole->GetCost(), hole->GetDrillOperation().GetCost() + cost + [&] {
    double c = 0;
    hole->GetAdditionalCost(manual, c);
    return c;
  }(), 1e-9);

  store->Get()->DeleteRule(rule);  // the rule is gone: so is its step; the user's stays
  hole->Recalculate();
  rows.clear();
  hole->GetAdditionalRowIds(rows);
  EXPECT_EQ(rows, std::vector<int32_t>{manual});

  hole->ResetOperations(0);
  EXPECT_EQ(hole->GetAdditionalOperationCount(), 0u);
}

namespace {

// The fields of a plain hole's record up to the operations, as every version writes them.
void WriteHead(mvuStreamWriter& w, int id) {
  w << id << CString(u"Hole 7") << 0 << 0 << false << true << 1.0 << 2.0 << 0.01 << 0.0 << 0.02 << 0.0 << 0.008
    << 0 << 0.0 << 0.0 << -1.0;
}
void WriteOperation(mvuStreamWriter& w, int version, int rowId) {
  w << rowId << 0 << 0.5 << -1.0 << 0.25 << -1.0 << 1e-6 << CString(u"text");
  if (version > 3) w << 5;
  if (version >= 14) w << 0;
}

}  // namespace

TEST_F(mvmHoleFeature_, RecordsOfEveryVersion) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.010, 0.02).Part());
  Recognise();
  const int row = AddDrillRow(*store, material, machine, 4, 12.0);
  struct Case {
    int version;
    bool cutFields, subHoles;
  };
  for (const Case& c : {Case{6, false, false}, Case{13, true, false}, Case{14, true, true}}) {
    SCOPED_TRACE(c.version);
    MemoryArchive archive(c.version);
    mvuStreamWriter& w = archive.Writer();
    WriteHead(w, 7);
    for (int i = 0; i < 3; ++i) WriteOperation(w, c.version, 0);
    w << 1;
    WriteOperation(w, c.version, row);
    w << false;  // isIncluded (from version 4)
    if (c.cutFields) w << CString(u"Cut 1") << true << true << 3e-6;
    if (c.subHoles) w << false << 0 << true;
    w << 4242;  // what follows the record
    w.Flush();
    mvmHoleFeature* hole = Make(0);
    mvuStreamReader& reader = archive.Reader();
    ASSERT_NO_THROW(hole->Read(reader));
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 4242);
    EXPECT_EQ(hole->GetFeatureId(), 7);
    EXPECT_EQ(hole->GetName(), CString(u"Hole 7"));
    EXPECT_TRUE(hole->IsTapped());
    EXPECT_DOUBLE_EQ(hole->GetThreadDiameter(), 0.008);
    EXPECT_FALSE(hole->IsIncluded());
    EXPECT_EQ(hole->GetDrillOperation().GetMachineId(), 5);
    EXPECT_TRUE(hole->HasAdditionalOperationOfKind(4));  // the tool kind is looked up again
    EXPECT_EQ(hole->IsExcludedByUser(), c.cutFields);
    EXPECT_EQ(hole->GetRemovalVolume(), c.cutFields ? 3e-6 : 0.0);
    EXPECT_EQ(hole->GetLargeHoleMark(), c.subHoles);
  }
}

TEST_F(mvmHoleFeature_, RecordRoundTripsWithSubHolesAtVersion15) {
  Morvhost::ModelDescription description = host::TestModelBuilder()
                                               .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
                                               .Hole(0.012, 0.02)
                                               .Hole(0.006, 0.02)
                                               .Part();
  host::RecognisedHole& compound = description.configurations[0].geometry.bodies[0].recognised.holes[0];
  compound.compound = true;
  compound.subHoles = {2};
  Open(std::move(description));
  Recognise();
  AddDrillRow(*store, material, machine, 1, 12.0);
  const int extra = AddDrillRow(*store, material, machine, 3, 12.0);
  mvmHoleFeature* hole = Bound(1);
  hole->SetName(u"Hole 1");
  hole->AddAdditionalOperation(extra, 0);
  hole->SetLargeHoleMark(true);
  hole->GetSubHoles()[0]->SetIncluded(true);
  hole->Recalculate();

  MemoryArchive archive(15);
  hole->Write(archive.Writer());
  archive.Writer() << 4242;
  archive.Writer().Flush();
  mvmHoleFeature* read = Make(0);
  mvuStreamReader& reader = archive.Reader();
  read->Read(reader);
  int next = 0;
  reader >> next;
  EXPECT_EQ(next, 4242);
  EXPECT_EQ(read->GetName(), CString(u"Hole 1"));
  EXPECT_EQ(read->GetCost(), hole->GetCost());
  EXPECT_EQ(read->GetDiameter(), 0.012);
  EXPECT_EQ(read->GetDrillOperation().GetCostRowId(), hole->GetDrillOperation().GetCostRowId());
  EXPECT_EQ(read->GetAdditionalOperationCount(), 1u);
  EXPECT_TRUE(read->GetLargeHoleMark());
  ASSERT_EQ(read->GetSubHoles().size(), 1u);
  EXPECT_EQ(read->GetSubHoles()[0]->GetFeatureId(), hole->GetSubHoles()[0]->GetFeatureId());
  EXPECT_EQ(read->GetSubHoles()[0]->GetParentHole(), read);
  EXPECT_EQ(body.expanded, 1);  // an included sub-hole expands the compound hole
}

TEST_F(mvmHoleFeature_, ASubHoleCountPastTheStreamEndsInAReadError) {
  MemoryArchive archive(15);
  mvuStreamWriter& w = archive.Writer();
  WriteHead(w, 7);
  for (int i = 0; i < 3; ++i) WriteOperation(w, 15, 0);
  w << 0 << true << CString() << false << false << 0.0 << true << 1000;  // 1000 sub-holes, none written
  w.Flush();
  mvmHoleFeature* hole = Make(0);
  EXPECT_THROW(hole->Read(archive.Reader()), mvuStreamReader::mvuReadError);

  MemoryArchive negative(15);
  WriteHead(negative.Writer(), 7);
  for (int i = 0; i < 3; ++i) WriteOperation(negative.Writer(), 15, 0);
  negative.Writer() << -3;
  negative.Writer().Flush();
  EXPECT_THROW(Make(0)->Read(negative.Reader()), mvuStreamReader::mvuReadError);
}

// What a costing run reads of the template once (settings row, machines) is read again by the next run: a
// change between two costings is priced.
using mvmCostingRun_ = HoleFeatureTest;

TEST_F(mvmCostingRun_, ATemplateChangeBetweenRunsIsSeen) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.010, 0.02, 1).Part());
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0, 0.2, 60.0);
  mvmHoleFeature* hole = Bound(1);
  hole->Recalculate();
  const double millimetreTime = hole->GetTime();
  ASSERT_GT(millimetreTime, 0.0);
  EXPECT_NEAR(hole->GetCost(), millimetreTime / 60.0 * 60.0, 1e-9);  // 45 + 15 an hour

  // In inches the hole (0.39 in) has no row of its size: the 10 in row must not price it.
  store->SetUnits(0);
  hole->Recalculate();
  EXPECT_TRUE(hole->IsCostMissing());
  EXPECT_EQ(hole->GetTime(), 0.0);

  store->SetUnits(1);
  std::unique_ptr<Weldment::mvmMachineInfo> changed = store->Get()->GetMachine(machine);
  ASSERT_TRUE(changed);
  changed->machine_cost = 105.0;  // 120 an hour with the labour
  store->Get()->SetMachine(*changed);
  hole->Recalculate();
  EXPECT_FALSE(hole->IsCostMissing());
  EXPECT_NEAR(hole->GetTime(), millimetreTime, 1e-12);
  EXPECT_NEAR(hole->GetCost(), millimetreTime / 60.0 * 120.0, 1e-9);
}

// A template read in place is held in one read while a run is open: an editor's save waits for the
// outermost run to end, and is seen by the next one. A snapshot begun before the run (the pane's refresh
// holds one around its reads) is its holder's to end.
TEST_F(mvmCostingRun_, ATemplateReadInPlaceIsHeldUntilTheOutermostRunEnds) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.010, 0.02, 1).Part());
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0, 0.2, 60.0);
  body.machiningTemplate = store->SavedCopy();
  ASSERT_TRUE(body.machiningTemplate);
  mvmHoleFeature* hole = Bound(1);
  sqlite3* editor = nullptr;
  ASSERT_EQ(sqlite3_open_v2(body.machiningTemplate->GetTemplatePath().ToUtf8().c_str(), &editor,
                            SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  auto save = [&] {
    return sqlite3_exec(editor, "UPDATE Machine SET labor_cost = 75.0;", nullptr, nullptr, nullptr);
  };
  double before = 0.0;
  {
    const Weldment::mvmCostingRun run;
    hole->Recalculate();
    before = hole->GetCost();
    EXPECT_EQ(save(), SQLITE_BUSY);
  }
  EXPECT_EQ(save(), SQLITE_OK);
  ASSERT_GT(before, 0.0);
  hole->Recalculate();
  EXPECT_NEAR(hole->GetCost(), before * 2.0, 1e-9);  // 45 + 75 an hour against 45 + 15

  ASSERT_TRUE(body.machiningTemplate->BeginReadSnapshot());
  {
    const Weldment::mvmCostingRun run;
    hole->Recalculate();
  }
  EXPECT_EQ(save(), SQLITE_BUSY) << "the run ended a snapshot it did not begin";
  body.machiningTemplate->EndReadSnapshot();
  EXPECT_EQ(save(), SQLITE_OK);
  sqlite3_close(editor);
}

// A feature costed on its own opens a run of its own: what a run read of a template after the template's
// content stamp is taken by the next run while the stamp stays. A read made before the stamp, a change of
// the template, another template object: read afresh.
TEST_F(mvmCostingRun_, ReadsAfterTheStampPassToTheNextRunWhileTheStampStays) {
  using Weldment::mvmCostingRun;
  const std::shared_ptr<Weldment::MachiningTemplateInterface> machiningTemplate = store->Get();
  std::shared_ptr<const Weldment::mvmMachineInfo> machineRow;
  std::shared_ptr<const Weldment::mvmTemplateInfo> settings;
  {
    const mvmCostingRun run;
    machineRow = mvmCostingRun::Machine(machiningTemplate, machine);
    ASSERT_TRUE(mvmCostingRun::ContentStamp(machiningTemplate));
    settings = mvmCostingRun::TemplateInfo(machiningTemplate);
    ASSERT_TRUE(machineRow && settings);
  }
  {
    const mvmCostingRun run;
    EXPECT_EQ(mvmCostingRun::TemplateInfo(machiningTemplate), settings);
    const auto again = mvmCostingRun::Machine(machiningTemplate, machine);
    EXPECT_NE(again, machineRow);  // read before the stamp
    machineRow = again;
  }
  std::unique_ptr<Weldment::mvmMachineInfo> changed = machiningTemplate->GetMachine(machine);
  ASSERT_TRUE(changed);
  changed->machine_cost = 105.0;
  machiningTemplate->SetMachine(*changed);
  {
    const mvmCostingRun run;
    const auto read = mvmCostingRun::Machine(machiningTemplate, machine);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->machine_cost, 105.0);
    EXPECT_NE(mvmCostingRun::TemplateInfo(machiningTemplate), settings);
    settings = mvmCostingRun::TemplateInfo(machiningTemplate);
  }
  const std::shared_ptr<Weldment::MachiningTemplateInterface> copy = store->SavedCopy();
  ASSERT_TRUE(copy);
  {
    const mvmCostingRun run;
    EXPECT_NE(mvmCostingRun::TemplateInfo(copy), settings);
    EXPECT_EQ(mvmCostingRun::TemplateInfo(machiningTemplate), settings);
  }
}

}  // namespace hole_feature_test
