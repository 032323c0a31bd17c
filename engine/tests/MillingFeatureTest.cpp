// Milling features on stand-in documents and a real millimetre template: the machined-block sample's
// pocket priced by hand from the rows, the pass grid by pass level, the stage volumes from the
// recogniser's offset layers (the stand-in answers face area times thickness), the floor-share split, the
// allowances, addable passes, machines, the refresh switches, hole mode, copies and the records at every
// version gate.
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmMillingFeature.h"

#include "host/TestModelBuilder.h"

namespace milling_feature_test {

using namespace Weldment::machiningtest;
using Weldment::mvmMillingFeature;

// The sample's pocket (id 6): 40 x 50 mm, 12 mm deep, corner radius 4 mm; its faces 0.00416 m2.
constexpr long kSamplePocket = 6;
// 0.04 x 0.05 x 0.012 m gives 2.4e-5 m3.
constexpr double kSamplePocketVolume = 2.4e-5;
// The floor is 0.04 x 0.05 = 0.002, two walls are 0.05 x 0.012 = 0.0006 and two are 0.04 x 0.012 =
// 0.00048, together 0.00416 m2. Multiplied by an allowance, this area gives the volume of an
// offset layer.
constexpr double kSamplePocketArea = 0.002 + 2 * 0.0006 + 2 * 0.00048;
constexpr long kSampleHole = 1;

// Stands in for the body that owns a milling feature. It answers from plain fields the tests set
// and records what the feature asks of it, so a test can check the calls afterwards. The options
// pointer stays null unless a test or the fixture sets it.
struct MillBody : FakeMachiningBody, Weldment::mvmMillingBodyInterface {
  Weldment::CostingOptionsInterface* options = nullptr;
  mvuVec3d stockDirection{0, 0, 1};
  bool cutPathReset = false;
  std::vector<CString> removedCutPaths;
  // Bare pointers by feature id; the map owns nothing. The holes belong to the fixture's list, and
  // an entry must not be used once its hole has been destroyed there.
  std::map<int32_t, Weldment::mvmHoleFeature*> holes;
  int selectedFaces = 0;
  int shownBodies = 0;

  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  mvuVec3d GetStockDirection() override { return stockDirection; }
  void RemoveCutPath(const CString& name) override { removedCutPaths.push_back(name); }
  bool IsCutPathResetSet() override { return cutPathReset; }
  // An id without a hole gives null. A copied feature depends on that answer: it then has no hole
  // of the body to link and holds a copy of its own.
  Weldment::mvmHoleFeature* FindHoleById(int32_t id) override {
    auto it = holes.find(id);
    return it == holes.end() ? nullptr : it->second;
  }
  void SelectFaces(const std::vector<IDispatch*>& faces, bool) override {
    selectedFaces += static_cast<int>(faces.size());
  }
  // A null removal body is not counted, so the count shows calls that really had a body to show.
  void ShowRemovalBody(Morvhost::IBody* removal) override { shownBodies += removal ? 1 : 0; }
};

// Yields a distinct non-null address and nothing more. No MachiningBody lives there, so the
// pointer may be passed on and compared but must not be dereferenced.
Weldment::MachiningBody* MillingEngineBody() {
  static char engineBody;
  return reinterpret_cast<Weldment::MachiningBody*>(&engineBody);
}

// Features come from a factory and have to go back to the same one; a plain delete would bypass
// its Destroy.
struct MillingDeleter {
  void operator()(mvmMillingFeature* feature) const {
    Weldment::mvmMillFeatFactory::Instance().Destroy(static_cast<Weldment::mvmMillingFeatInterface*>(feature));
  }
};
struct MilledHoleDeleter {
  void operator()(Weldment::mvmHoleFeature* hole) const {
    Weldment::mvmHoleFactory::Instance().Destroy(static_cast<Weldment::mvmHoleInterface*>(hole));
  }
};
using MillingPtr = std::unique_ptr<mvmMillingFeature, MillingDeleter>;
using MilledHolePtr = std::unique_ptr<Weldment::mvmHoleFeature, MilledHoleDeleter>;

struct MillRowValues {
  int tool;
  int finish;
  double D, Fr, S, depth, r;
};

// Supplies a priced template, a body, options and the recognised model. A test opens a model
// first, then makes features from the current recognition result, then calls Refresh for the
// geometry and Recalculate for time and cost.
class MillingFeatureTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    // The two rates, 40 and 20, add up to 60 an hour, so one minute costs 1. The speed limit of
    // 1e6 is far above what the rows need, which keeps the spindle limit out of the expected
    // times.
    mill = store->AddMachine(40.0, 20.0, 5.0, 1e6);
    body.machineIds = {mill};
    options.SetUnitSystem(1);
    options.SetDefaultFinishingOperation(1);
    options.SetUseOffsetBasedFinishing(0);
    options.SetSlotFeatureRecognitionType(1);
    options.SetPocketFeatureRecognitionType(1);
    body.options = &options;
  }
  void TearDown() override {
    // The features and holes were made with pointers to the wrapper and the body, so they go
    // first. The body lets go of the template before the store that made it is destroyed.
    features.clear();
    holes.clear();
    wrapper.reset();
    body.machiningTemplate = nullptr;
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  void OpenSample() {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    document = app->OpenDocument(
        CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    Recognise(u"Block");
  }
  // A block with one milling feature of the type, 40 x 50 mm, 12 mm deep; `edit` changes its host values.
  template <class Edit>
  long OpenPocket(int type, Edit edit) {
    // Builds the block in two rounds: the first yields a geometry whose recognised values `edit`
    // can change, and the second makes a part from the edited body. Changing a recognised value
    // such as the depth leaves the other values alone, the removal volume among them.
    host::TestModelBuilder builder;
    builder.Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03}).Milling(type, 0.012, 0.04, 0.05, 0.004);
    const long id = builder.LastFeatureId();
    host::HostGeometry geometry = builder.Build();
    edit(geometry.bodies[0].recognised.milling[0]);
    // The features of the previous model point to the wrapper that Recognise is about to replace.
    // Pointers returned earlier by MakeMilling are dead after this.
    features.clear();
    Open(host::TestModelBuilder().Body(geometry.bodies[0]).Part());
    Recognise(u"Block");
    return id;
  }
  long OpenPocket(int type = 1) {
    return OpenPocket(type, [](host::RecognisedMilling&) {});
  }
  // Replaces the wrapper, so features have to be made after this call. The engine body is selected
  // before the recognition runs.
  void Recognise(const char16_t* name) {
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(MillingEngineBody());
    wrapper->RunRecognition(model, Body(name), false, false, 0.0, mvuVec3d(1, 0, 0), mvuVec3d(0, 0, 1), 0, nullptr);
  }
  // Machine 0 stands for the fixture's own mill. The id is read back from the row after the store
  // has written it.
  int AddRow(const MillRowValues& values, int machine = 0) {
    Weldment::mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    row.machine_id = machine ? machine : mill;
    row.tool_type = values.tool;
    row.surface_finish = values.finish;
    row.D = values.D;
    row.Fr = values.Fr;
    row.S = values.S;
    row.depth = values.depth;
    row.r = values.r;
    store->Get()->SetMillOperationCost(row);
    return row.id;
  }
  // The fixture owns the feature and returns a bare pointer, which stays good until the list is
  // cleared by the next OpenPocket or by TearDown. With no owner given, the fixture's body is
  // used.
  mvmMillingFeature* MakeMilling(long id, MillBody* owner = nullptr) {
    auto* made = dynamic_cast<mvmMillingFeature*>(Weldment::mvmMillFeatFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Milling, owner ? owner : &body, wrapper.get(), id));
    EXPECT_TRUE(made);
    features.emplace_back(made);
    return made;
  }
  // Works like MakeMilling, except that OpenPocket leaves the holes alone; they last until a test
  // or TearDown clears them.
  Weldment::mvmHoleFeature* MakeHole(long id, MillBody* owner = nullptr) {
    auto* made = dynamic_cast<Weldment::mvmHoleFeature*>(Weldment::mvmHoleFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Hole, owner ? owner : &body, wrapper.get(), id, nullptr));
    EXPECT_TRUE(made);
    holes.emplace_back(made);
    return made;
  }
  // Minutes to remove `volume` (m3) with a row in millimetres, S in m/min, full engagement, no spindle limit.
  static double MillMinutes(double volume, double FrMm, double S, double depthMm) {
    // The speed is S / (pi x D) and the rate is speed x feed x D x depth, so D cancels out. For
    // 2.4e-5 m3 with Fr 0.05, S 120 and depth 4 the rate is 7.64e-6 m3 a minute, which makes
    // 3.1415 minutes. The 3.1415 must match the value the engine calculates with.
    return volume / (S / 3.1415 * FrMm / 1000.0 * depthMm / 1000.0);
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  Weldment::CostingOptions options;
  MillBody body;
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
  std::vector<MillingPtr> features;
  std::vector<MilledHolePtr> holes;
  int material = 0;
  int mill = 0;
};

using mvmMillingFeature_ = MillingFeatureTest;

// The pass level says how many stages run, and together they must remove the whole pocket. At
// level 3 the layer of 0.7 mm is 2.912e-6 m3 and the finishing layer of 0.2 mm is 8.32e-7, which
// leaves 2.08e-6 for semi-finishing and 2.1088e-5 for roughing.
TEST_F(mvmMillingFeature_, TheSamplesPocketCostsWhatTheRowsSayAtEveryPassLevel) {
  OpenSample();
  AddRow({1, 1, 8.0, 0.05, 120.0, 4.0, 0.0});
  AddRow({1, 2, 8.0, 0.03, 150.0, 1.0, 0.5});  // leaves 0.5 mm for finishing
  AddRow({1, 3, 6.0, 0.02, 180.0, 0.5, 0.2});
  const double semiLayer = kSamplePocketArea * 0.0005;
  const double finishLayer = kSamplePocketArea * 0.0002;
  struct Case {
    int level;
    double roughing, semi, finishing;  // m3
  };
  const Case cases[] = {
      {1, kSamplePocketVolume, 0.0, 0.0},
      {2, kSamplePocketVolume - semiLayer, semiLayer, 0.0},
      // Semi-finishing takes the layer of both allowances less the finishing one.
      {3, kSamplePocketVolume - kSamplePocketArea * 0.0007, kSamplePocketArea * 0.0007 - finishLayer, finishLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    options.SetDefaultFinishingOperation(c.level);
    mvmMillingFeature* pocket = MakeMilling(kSamplePocket);
    ASSERT_EQ(pocket->Refresh(), 1);
    EXPECT_EQ(pocket->GetPassLevel(), c.level);
    EXPECT_NEAR(pocket->GetRemovalVolume(), kSamplePocketVolume, 1e-15);
    EXPECT_DOUBLE_EQ(pocket->GetCornerRadius(), 0.004);
    pocket->Recalculate();
    const double minutes = MillMinutes(c.roughing, 0.05, 120.0, 4.0) + MillMinutes(c.semi, 0.03, 150.0, 1.0) +
                           MillMinutes(c.finishing, 0.02, 180.0, 0.5);
    EXPECT_NEAR(pocket->GetTime(), minutes, 1e-6);
    // At 60 an hour the cost equals the number of minutes.
    EXPECT_NEAR(pocket->GetCost(), minutes / 60.0 * 60.0, 0.01);
    EXPECT_FALSE(pocket->IsCostMissing());
    for (int stage = 1; stage <= 3; ++stage) {
      EXPECT_EQ(pocket->IsPassCalculated(stage, 1), stage <= c.level);
      // The floor has no radius: tool type 2 has no row and no volume.
      EXPECT_FALSE(pocket->IsPassCalculated(stage, 2));
    }
    if (c.level == 1) {
      EXPECT_EQ(pocket->GetPassStatus(1, 1), 1);
    }
    std::list<Weldment::mvcSetupCostInterface*> setups;
    pocket->GetSetups(setups);
    // However many stages run, they share one machine and therefore one setup.
    EXPECT_EQ(setups.size(), 1u);
  }
}

// The floor tool's share is the floor radius over the depth, held between 0 and 1, and the wall
// tool takes the rest. 0.003 / 0.012 is 0.25, so the wall tool gets 1.8e-5 m3 and the floor tool
// 6e-6. A radius beyond the depth must not make the wall share negative, and a depth of 0 must not
// be divided by.
TEST_F(mvmMillingFeature_, TheFloorShareSplitsEachStageBetweenTheTools) {
  struct Case {
    const char* what;
    double floorRadius;
    double depth;
    double wallShare;
  };
  const Case cases[] = {
      {"no floor radius: the wall tool takes all", 0.0, 0.012, 1.0},
      {"a floor radius of a quarter of the depth", 0.003, 0.012, 0.75},
      {"a floor radius equal to the depth: the floor tool takes all", 0.012, 0.012, 0.0},
      {"a floor radius beyond the depth", 0.02, 0.012, 0.0},
      {"no depth: the wall tool takes all", 0.003, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long id = OpenPocket(1, [&c](host::RecognisedMilling& m) {
      m.floorRadius = c.floorRadius;
      m.depth = c.depth;
    });
    mvmMillingFeature* pocket = MakeMilling(id);
    ASSERT_EQ(pocket->Refresh(), 1);
    int32_t status = 0;
    EXPECT_NEAR(pocket->GetRoughingVolume(1, status), 2.4e-5 * c.wallShare, 1e-15);
    EXPECT_NEAR(pocket->GetRoughingVolume(2, status), 2.4e-5 * (1.0 - c.wallShare), 1e-15);
    EXPECT_NEAR(pocket->GetRoughingVolume(0, status), 2.4e-5, 1e-15);  // any other tool type: the stage
  }
}

TEST_F(mvmMillingFeature_, StageVolumesComeFromTheOffsetLayers) {
  const long id = OpenPocket();
  // Floor plus walls: 0.002 + 0.18 x 0.012 = 0.00416 m2, the same faces as the sample's pocket.
  const double area = 0.04 * 0.05 + 2 * (0.04 + 0.05) * 0.012;
  mvmMillingFeature* pocket = MakeMilling(id);
  options.SetDefaultFinishingOperation(3);
  ASSERT_EQ(pocket->Refresh(), 1);
  // Allowances from the passes' own values (template millimetres): semi-finishing 1, finishing 0.5.
  pocket->SetPassAllowance(2, 1, 1.0);
  pocket->SetPassAllowance(3, 1, 0.5);
  // Starting at -1 makes a status of 0 visible as an answer that was written.
  int32_t status = -1;
  // Both allowances together are 1.5 mm, a layer of 6.24e-6 m3, so 1.776e-5 is left for roughing.
  // Finishing takes 0.5 mm or 2.08e-6, and semi-finishing the 4.16e-6 between the two.
  EXPECT_NEAR(pocket->GetRoughingVolume(1, status), 2.4e-5 - area * 0.0015, 1e-15);
  EXPECT_EQ(status, 0);  // the recogniser's answer
  EXPECT_NEAR(pocket->GetSemiFinishingVolume(1, status), area * 0.0015 - area * 0.0005, 1e-15);
  EXPECT_NEAR(pocket->GetFinishingVolume(1, status), area * 0.0005, 1e-15);
  // The finishing layer as thick as both: nothing is left for semi-finishing.
  pocket->SetPassAllowance(2, 1, 0.0);
  EXPECT_NEAR(pocket->GetSemiFinishingVolume(1, status), 0.0, 1e-15);
  // Level 2 with no allowance at all: semi-finishing removes nothing, roughing all.
  options.SetDefaultFinishingOperation(2);
  ASSERT_EQ(pocket->Refresh(), 1);
  // -1.0 is what a pass holds when it has no allowance of its own. It withdraws the 0.5 set above,
  // and as neither the options nor a row gives another one, roughing gets the full volume.
  pocket->SetPassAllowance(3, 1, -1.0);
  EXPECT_NEAR(pocket->GetSemiFinishingVolume(1, status), 0.0, 1e-15);
  EXPECT_NEAR(pocket->GetRoughingVolume(1, status), 2.4e-5, 1e-15);
  // An extra finishing pass raises the highest stage to 3; its row's allowance counts.
  AddRow({1, 3, 6.0, 0.02, 180.0, 0.5, 0.2});
  // The extra pass has no row until Recalculate finds one for it, so its allowance of 0.2 mm
  // counts from then on: 0.00416 x 0.0002 = 8.32e-7 m3.
  pocket->AddPass(3);
  pocket->Recalculate();
  EXPECT_NEAR(pocket->GetFinishingVolume(1, status), area * 0.0002, 1e-15);
}

// Rows, options and the user give allowances in millimetres, while GetPassAllowance answers in
// metres, so 0.5 comes back as 0.0005. The options are looked at when the question is asked: the
// answer changes here without another Refresh.
TEST_F(mvmMillingFeature_, AllowancesOverrideBeforeOptionsBeforeTheRow) {
  const long id = OpenPocket();
  AddRow({1, 1, 8.0, 0.05, 120.0, 4.0, 0.0});
  AddRow({1, 2, 8.0, 0.03, 150.0, 1.0, 0.5});
  options.SetDefaultFinishingOperation(2);
  mvmMillingFeature* pocket = MakeMilling(id);
  ASSERT_EQ(pocket->Refresh(), 1);
  pocket->Recalculate();
  EXPECT_NEAR(pocket->GetPassAllowance(2, 1), 0.0005, 1e-12);  // the row
  options.SetUseOffsetBasedFinishing(1);
  options.SetFinishingOffset(0.8, 2);
  EXPECT_NEAR(pocket->GetPassAllowance(2, 1), 0.0008, 1e-12);  // the options, over the row
  EXPECT_EQ(pocket->GetPassAllowance(1, 1), 0.0);             // roughing has no offset
  pocket->SetPassAllowance(2, 1, 1.2);
  EXPECT_NEAR(pocket->GetPassAllowance(2, 1), 0.0012, 1e-12);  // the user, over both
  bool set = false;
  pocket->IsPassAllowanceSet(2, 1, set);
  EXPECT_TRUE(set);
  // Any tool type asks the stage's tool type 1 pass.
  EXPECT_NEAR(pocket->GetPassAllowance(2, 2), 0.0012, 1e-12);
  EXPECT_NEAR(pocket->SumPassAllowances(2, 1, 1), 0.0012, 1e-12);
  EXPECT_EQ(pocket->SumPassAllowances(2, 2, 1), 0.0);
}

// A type can be added when it lies above the pass level, has a priced row and has not been added
// yet. Here that leaves finishing alone, and after AddPass(3) nothing.
TEST_F(mvmMillingFeature_, AddablePassTypesAreTheHigherOnesTheTemplatePrices) {
  const long id = OpenPocket();
  AddRow({1, 1, 8.0, 0.05, 120.0, 4.0, 0.0});
  AddRow({1, 3, 6.0, 0.02, 180.0, 0.5, 0.2});
  mvmMillingFeature* pocket = MakeMilling(id);
  ASSERT_EQ(pocket->Refresh(), 1);
  std::list<int> types;
  pocket->GetAddablePassTypes(types);
  EXPECT_EQ(types, std::list<int>{3});  // no semi-finishing row
  pocket->AddPass(3);
  EXPECT_EQ(pocket->GetExtraPassCount(), 1u);  // no floor radius: no tool type 2 pass
  pocket->GetAddablePassTypes(types);
  EXPECT_TRUE(types.empty());
  pocket->SetPassLevel(3);
  // The leftover 7 shows that the call empties the list it is given before filling it. At level 3
  // there is no higher stage to offer.
  types = {7};
  pocket->GetAddablePassTypes(types);
  EXPECT_TRUE(types.empty());
  pocket->SetPassLevel(1);
  // Without a material class nothing is offered. The level is back at 1 and the extra pass is
  // taken away, so finishing would be addable again if the class were still set.
  body.stockMaterial.SetClass(0, u"");
  pocket->RemoveExtraPass(0);
  EXPECT_EQ(pocket->GetExtraPassCount(), 0u);
  pocket->GetAddablePassTypes(types);
  EXPECT_TRUE(types.empty());
}

TEST_F(mvmMillingFeature_, TwoPassesOnOneMachineMakeOneSetup) {
  // The floor radius brings the second tool into play. Both roughing tools run on the first mill
  // and share its setup, while the semi-finishing row sits on the other machine and adds a second
  // one.
  const long id = OpenPocket(1, [](host::RecognisedMilling& m) { m.floorRadius = 0.003; });
  const int other = store->AddMachine(90.0, 30.0, 4.0, 1e6);
  AddRow({1, 1, 8.0, 0.05, 120.0, 4.0, 0.0});
  AddRow({2, 1, 6.0, 0.05, 120.0, 4.0, 0.0});
  AddRow({1, 2, 8.0, 0.03, 150.0, 1.0, 0.5}, other);
  body.machineIds = {mill, other};
  options.SetDefaultFinishingOperation(2);
  mvmMillingFeature* pocket = MakeMilling(id);
  ASSERT_EQ(pocket->Refresh(), 1);
  pocket->Recalculate();
  std::vector<int32_t> machines;
  pocket->GetSetupMachineIds(machines);
  // Each machine is named once, in the order in which the passes first use it.
  EXPECT_EQ(machines, (std::vector<int32_t>{mill, other}));
  std::list<Weldment::mvcSetupCostInterface*> setups;
  pocket->GetSetups(setups);
  EXPECT_EQ(setups.size(), 2u);
  // An extra pass with a cost of its own names its machine, priced or not.
  pocket->AddPass(3);
  std::list<int> extra;
  pocket->GetExtraPassRowIds(extra);
  // With a floor radius AddPass adds one pass for each of the two tool types; a pocket without
  // that radius gets just one.
  ASSERT_EQ(extra.size(), 2u);
  const int third = store->AddMachine(10.0, 10.0, 1.0, 1e6);
  for (Weldment::mvmMillOperation* pass : {pocket->GetExtraPass(0)}) {
    ASSERT_NE(pass, nullptr);
    // There is no finishing row, so the machine and the cost are set by hand. The user's cost is
    // enough to make the pass name its machine.
    pass->machineId = third;
    pass->userCost = 4.0;
  }
  pocket->GetSetupMachineIds(machines);
  EXPECT_EQ(machines, (std::vector<int32_t>{mill, other, third}));
  // A feature that is not included reports no machines and costs nothing, although its passes keep
  // their values.
  pocket->SetIncluded(false);
  pocket->GetSetupMachineIds(machines);
  EXPECT_TRUE(machines.empty());
  EXPECT_EQ(pocket->GetCost(), 0.0);
}

// Checks which of the stock type, the open side, the recognition switches and the body's exclusion
// decides whether a feature is costed. On a plate (stock type 2) the open side counts and the
// switches do not; on the other stock the switch for the feature's own type counts.
TEST_F(mvmMillingFeature_, RefreshSwitchesDecideInclusion) {
  struct Case {
    const char* what;
    int type;
    int32_t stockType;
    bool open;
    int slotRecognition;
    int pocketRecognition;
    bool bodyExcluded;
    bool included;
  };
  const Case cases[] = {
      {"a pocket is included", 1, 1, false, 1, 1, false, true},
      {"a closed pocket parallel to the plate is cut with it", 1, 2, false, 1, 1, false, false},
      {"an open one is milled", 1, 2, true, 1, 1, false, true},
      {"slot recognition off drops a slot", 2, 1, true, 0, 1, false, false},
      {"pocket recognition off drops a pocket", 1, 1, false, 1, 0, false, false},
      {"a volume heeds neither switch", 3, 1, false, 0, 0, false, true},
      {"the body excluded it by name", 1, 1, false, 1, 1, true, false},
      {"a custom stock body too", 1, 5, false, 1, 1, true, false},
      {"a plate body ignores the recognition switches", 1, 2, true, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long id = OpenPocket(c.type, [&c](host::RecognisedMilling& m) { m.open = c.open; });
    body.stockType = c.stockType;
    options.SetSlotFeatureRecognitionType(c.slotRecognition);
    options.SetPocketFeatureRecognitionType(c.pocketRecognition);
    mvmMillingFeature* pocket = MakeMilling(id);
    // Set and cleared again, the user's exclusion is out of the way, so the result is that of the
    // body and Refresh.
    pocket->SetExcludedByUser(true);
    pocket->SetExcludedByUser(false);
    if (c.bodyExcluded) pocket->SetBodyExcluded(true);
    ASSERT_EQ(pocket->Refresh(), 1);
    EXPECT_EQ(pocket->IsIncluded(), c.included);
    EXPECT_EQ(pocket->IsSlot(), c.type == 2);
    EXPECT_EQ(pocket->GetHostFeatureType(), c.type);
  }
  // Switching slot recognition back includes the slot again; its user exclusion was reset.
  const long slot = OpenPocket(2);
  // The last case left the stock at plate, where the slot switch has no effect, so it is set back
  // before the switch is tested.
  body.stockType = 1;
  options.SetSlotFeatureRecognitionType(0);
  mvmMillingFeature* feature = MakeMilling(slot);
  feature->SetExcludedByUser(true);
  feature->Refresh();
  // A refresh with slot recognition off also clears the user's exclusion. Otherwise the slot would
  // stay excluded once recognition is switched on again below.
  EXPECT_FALSE(feature->IsExcludedByUser());
  options.SetSlotFeatureRecognitionType(1);
  feature->Refresh();
  EXPECT_TRUE(feature->IsIncluded());
}

TEST_F(mvmMillingFeature_, HostRadiiAndMissingFeatures) {
  struct Case {
    const char* what;
    double corner, second, floor;
    double expectedCorner, expectedFloor;
  };
  // The smaller of the two wall radii counts, as the tool has to fit the tightest corner, but a
  // second radius as tiny as 1e-7 is noise. A negative radius loses its sign once it is larger
  // than the noise limit, so -0.004 becomes 0.004 and -1e-7 stays.
  const Case cases[] = {
      {"a smaller second radius replaces the corner", 0.004, 0.003, 0.0, 0.003, 0.0},
      {"a second radius of 1e-7 is ignored", 0.004, 1e-7, 0.0, 0.004, 0.0},
      {"a negative corner is made positive", -0.004, 0.0, -0.002, 0.004, 0.002},
      {"noise below 1e-6 keeps its sign", -1e-7, 0.0, 0.0, -1e-7, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long id = OpenPocket(1, [&c](host::RecognisedMilling& m) {
      m.cornerRadius = c.corner;
      m.secondRadius = c.second;
      m.floorRadius = c.floor;
    });
    mvmMillingFeature* pocket = MakeMilling(id);
    ASSERT_EQ(pocket->Refresh(), 1);
    EXPECT_DOUBLE_EQ(pocket->GetCornerRadius(), c.expectedCorner);
    EXPECT_DOUBLE_EQ(pocket->GetFloorRadius(), c.expectedFloor);
  }
  // A feature the host no longer has: its cut path goes, the values stay, Refresh answers 0.
  OpenPocket();
  // The model has no feature 999. Refresh has to report that with 0 and ask the body to remove the
  // cut path by its name.
  mvmMillingFeature* gone = MakeMilling(999);
  gone->SetCutPathName(u"Cut 1");
  EXPECT_EQ(gone->Refresh(), 0);
  EXPECT_EQ(body.removedCutPaths, std::vector<CString>{u"Cut 1"});
}

TEST_F(mvmMillingFeature_, HoleModeCostsTheHoleUntilReleased) {
  OpenSample();
  // The row's diameter is exactly the hole's 8.5 mm, so the wall tool finds it as the wanted one.
  AddRow({1, 1, 8.5, 0.05, 120.0, 4.0, 0.0});
  Weldment::mvmHoleFeature* hole = MakeHole(kSampleHole);
  ASSERT_TRUE(hole->RebindHostFeature());
  hole->SetExcludedByUser(true);  // the body's step: the hole leaves the holes' costing
  mvmMillingFeature* milled = MakeMilling(kSampleHole);
  // From here on the feature takes its geometry from the hole and not from a recognised pocket.
  // Refresh has to follow before the values can be read.
  milled->ConvertToHole(hole);
  EXPECT_EQ(milled->GetHoleMode(), 2);
  EXPECT_EQ(milled->GetHoleFeature(), hole);
  ASSERT_EQ(milled->Refresh(), 1);
  EXPECT_TRUE(milled->IsIncluded());
  EXPECT_DOUBLE_EQ(milled->GetDepth(), 0.03);
  // Half of the hole's diameter of 0.0085. With the depth of 0.03 the volume checked below is pi x
  // 0.00425 x 0.00425 x 0.03 = 1.70235e-6 m3.
  EXPECT_DOUBLE_EQ(milled->GetCornerRadius(), 0.00425);
  EXPECT_DOUBLE_EQ(milled->GetFloorRadius(), 0.0);
  EXPECT_NEAR(milled->GetRemovalVolume(), 1.7023505191639695e-06, 1e-18);
  milled->Recalculate();
  EXPECT_NEAR(milled->GetTime(), MillMinutes(1.7023505191639695e-06, 0.05, 120.0, 4.0), 1e-9);
  EXPECT_TRUE(milled->GetHoleBody());
  std::list<Weldment::mvcSetupCostInterface*> setups;
  milled->GetSetups(setups);
  EXPECT_EQ(setups.size(), 1u);
  // The offset layers are asked of the hole's id.
  int32_t status = -1;
  EXPECT_GT(milled->GetOffsetVolume(0.001, status), 0.0);
  // Releasing hands back the same hole and clears its exclusion, so it is costed as a hole again.
  // The milling feature drops out of the costing, yet its mode stays 2; the mode alone does not
  // tell whether the feature counts.
  EXPECT_EQ(milled->ReleaseHole(), hole);
  EXPECT_FALSE(milled->IsIncluded());
  EXPECT_FALSE(hole->IsExcludedByUser());
  EXPECT_EQ(milled->GetHoleMode(), 2);
  milled->GetSetups(setups);
  EXPECT_TRUE(setups.empty());
  EXPECT_EQ(milled->GetCost(), 0.0);
  // Released, with the hole costed again: the next refresh leaves the feature alone.
  EXPECT_EQ(milled->Refresh(), 0);
}

TEST_F(mvmMillingFeature_, ACopyForAnotherBodyNeverKeepsTheSourcesHole) {
  OpenSample();
  Weldment::mvmHoleFeature* hole = MakeHole(kSampleHole);
  ASSERT_TRUE(hole->RebindHostFeature());
  mvmMillingFeature* source = MakeMilling(kSampleHole);
  source->ConvertToHole(hole);
  // A cut path belongs to the source's body, so the copy must come out with an empty name.
  source->SetCutPathName(u"Cut 1");

  // The other body has its own hole of the id: the copy links it.
  MillBody other;
  other.machiningTemplate = store->Get();
  Weldment::mvmHoleFeature* otherHole = MakeHole(kSampleHole, &other);
  // The other body's hole has to be registered before the clone is made, because the clone looks
  // it up by its id.
  other.holes[kSampleHole] = otherHole;
  MillingPtr linked(dynamic_cast<mvmMillingFeature*>(Weldment::mvmMillFeatFactory::Instance().Clone(
      Weldment::mvmFeatureTypeEnum::Milling, source, &other, wrapper.get(), 0)));
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->GetHoleFeature(), otherHole);
  EXPECT_TRUE(linked->GetCutPathName().IsEmpty());
  EXPECT_EQ(linked->GetHoleMode(), 2);

  // A body without it yet: the copy holds a copy of the hole, and takes the body's once it has one.
  MillBody bare;
  bare.machiningTemplate = store->Get();
  MillingPtr copy(dynamic_cast<mvmMillingFeature*>(Weldment::mvmMillFeatFactory::Instance().Clone(
      Weldment::mvmFeatureTypeEnum::Milling, source, &bare, wrapper.get(), 0)));
  ASSERT_TRUE(copy && copy->GetHoleFeature());
  // A different object from the source's hole: sharing that one would leave the copy with a
  // dangling pointer when the source's body goes.
  EXPECT_NE(copy->GetHoleFeature(), hole);
  // The source body goes with its hole; the copy's hole still answers.
  features.clear();
  // The first hole in the list is the source's. The features were cleared before it because the
  // source still referred to it.
  holes.erase(holes.begin());
  EXPECT_DOUBLE_EQ(copy->GetHoleFeature()->GetDiameter(), 0.0085);
  EXPECT_EQ(copy->GetHoleFeature()->GetBody(), &bare);
  bare.holes[kSampleHole] = otherHole;
  // The relink asks the body again and succeeds now that a hole with this id is registered. The
  // copy then refers to the body's hole in place of its own.
  EXPECT_TRUE(copy->RelinkHole());
  EXPECT_EQ(copy->GetHoleFeature(), otherHole);
  // Both copies go before the holes they point to and while their bodies still exist.
  copy.reset();
  linked.reset();
  holes.clear();  // the other bodies' holes go before the bodies
}

TEST_F(mvmMillingFeature_, ResetOverridesSixKeepsOverridesAndDropsExtraPasses) {
  const long id = OpenPocket();
  AddRow({1, 1, 8.0, 0.05, 120.0, 4.0, 0.0});
  mvmMillingFeature* pocket = MakeMilling(id);
  ASSERT_EQ(pocket->Refresh(), 1);
  pocket->Recalculate();
  pocket->SetPassCost(1, 1, 5.0);  // 5 at 60 an hour: 5 minutes
  double time = 0.0;
  pocket->GetPassTime(1, 1, time);
  EXPECT_NEAR(time, 5.0, 1e-9);
  // This pass lies above the current level of 1. It still keeps the time set on it, since the grid
  // holds passes for the stages that do not run too.
  pocket->SetPassTime(2, 1, 3.0);
  pocket->AddPass(2);
  pocket->SetMachine(mill + 1);
  EXPECT_TRUE(pocket->HasCostOverride());
  // The run with 6 comes first because it keeps the overrides, which leaves the run with 0
  // something to clear. Both drop the extra pass and put the machine back to 0, not fixed.
  for (const int flags : {6, 0}) {
    SCOPED_TRACE(flags);
    pocket->ResetOverrides(flags);
    bool costSet = false, timeSet = false;
    pocket->IsPassCostOverridden(1, 1, costSet);
    pocket->IsPassTimeOverridden(2, 1, timeSet);
    EXPECT_EQ(costSet, flags == 6);
    EXPECT_EQ(timeSet, flags == 6);
    EXPECT_EQ(pocket->GetExtraPassCount(), 0u);
    EXPECT_EQ(pocket->GetPass(1, 1)->machineId, 0);
    EXPECT_FALSE(pocket->GetPass(1, 1)->machineFixed);
    // The feature's total goes to 0.0 in both runs, even where the cost of 5.0 set on the pass is
    // kept.
    EXPECT_EQ(pocket->GetCost(), 0.0);
  }
}

// The stage of the pass level decides: at level 2 the costs set on the semi-finishing passes
// settle the feature, although roughing has none.
TEST_F(mvmMillingFeature_, CostIsMissingByTheToolsTheFloorUses) {
  for (const double floorRadius : {0.0, 0.003}) {
    SCOPED_TRACE(floorRadius);
    const long id = OpenPocket(1, [floorRadius](host::RecognisedMilling& m) { m.floorRadius = floorRadius; });
    options.SetDefaultFinishingOperation(2);
    mvmMillingFeature* pocket = MakeMilling(id);
    ASSERT_EQ(pocket->Refresh(), 1);
    pocket->Recalculate();  // no rows at all
    EXPECT_TRUE(pocket->IsCostMissing());
    // A floor tool's cost settles the feature only when the floor has a radius.
    pocket->SetPassCost(2, 2, 3.0);
    // Without a floor radius the floor tool has no work, so its cost says nothing about the
    // feature and the wall tool's is still missing.
    EXPECT_EQ(pocket->IsCostMissing(), floorRadius == 0.0);
    pocket->SetPassCost(2, 1, 3.0);
    EXPECT_FALSE(pocket->IsCostMissing());
    // No stage belongs to level 4, so the cost counts as missing despite the costs set before.
    pocket->SetPassLevel(4);
    EXPECT_TRUE(pocket->IsCostMissing());
  }
}

TEST_F(mvmMillingFeature_, PassAccessorsAnswerOneForNoPass) {
  const long id = OpenPocket();
  mvmMillingFeature* pocket = MakeMilling(id);
  // The outputs start with marked values. For a pass that does not exist they have to stay
  // untouched, so callers must set them beforehand.
  int32_t rowId = -5;
  CString text = u"kept";
  double value = -5.0;
  EXPECT_EQ(pocket->GetPassRowId(4, 1, rowId), 1);
  EXPECT_EQ(pocket->GetPassFormulaText(1, 3, text), 1);
  // The odd one out: asked for a stage that does not exist, this call answers 0 and leaves the
  // value alone, so its result does not tell whether there is a pass.
  EXPECT_EQ(pocket->GetPassCost(0, 1, value), 0);
  EXPECT_EQ(value, -5.0);
  EXPECT_EQ(pocket->GetExtraPassCost(77, value), 1);
  EXPECT_EQ(pocket->SetExtraPassCost(77, 1.0), 1);
  EXPECT_EQ(pocket->GetExtraPassStatus(77), 1);
  EXPECT_EQ(pocket->GetPassStatus(9, 9), 1);
  EXPECT_EQ(rowId, -5);
  EXPECT_EQ(text, CString(u"kept"));
  EXPECT_EQ(pocket->GetPass(3, 2), pocket->GetPass(3, 2));
  EXPECT_EQ(pocket->GetPass(3, 2)->toolType, 2);
  EXPECT_EQ(pocket->GetPass(3, 2)->surfaceFinish, 3);
}

// ---- records ----

// One pass as every version stores it.
void WriteMillPass(mvuStreamWriter& w, int version, int tool, int finish) {
  // The order of the values must follow what a pass reads. Later versions append to the end: the
  // machine, here 12, after version 3, and the finishing offset, here 0.3, from version 7.
  w << 1.25 << -1.0 << 2.5 << -1.0 << 0 << 11 << CString(u"f") << tool << finish;
  if (version > 3) w << 12;
  if (version >= 7) w << 0.3;
}

// The record of a pocket as versions 3 to 8 store it; `extraCount` may claim more passes than follow.
void WriteMillingRecord(mvuStreamWriter& w, int version, int extraCount, int extraWritten) {
  w << 6 << CString(u"Pocket 1");
  if (version < 4) {
    // One setup, whatever the mode: a milling setup's cost, time, source, text and holder.
    w << 0 << 3.0 << 5.0 << 0 << CString(u"3.00") << CString(u"");
  } else {
    w << 0 << 0;
  }
  // Among these are the floor radius 0.001, the corner radius 0.004, the volume, the pass level 2
  // and the slot flag. The direction follows, pointing along -Z.
  w << 10.0 << 4.0 << 0.001 << 0.004 << 2.4e-5 << 2 << true;
  w << 0.0 << 0.0 << -1.0;
  // The grid is stored stage by stage with both tools in each, six passes in all. Swapping the
  // loops would put a pass into the wrong cell.
  for (int finish = 1; finish <= 3; ++finish)
    for (int tool = 1; tool <= 2; ++tool) WriteMillPass(w, version, tool, finish);
  w << extraCount;
  for (int i = 0; i < extraWritten; ++i) WriteMillPass(w, version, 1, 3);
  // The hole mode and the included flag exist from version 4. An older record has no such flag and
  // reads as included, while the false written here reads as not included.
  if (version >= 4) w << 1 << false;
  if (version >= 7) w << CString(u"Cut 2") << true;
  if (version >= 8) w << true;
}

TEST_F(mvmMillingFeature_, RecordsReadAtEveryVersionGate) {
  OpenPocket();
  struct Case {
    int version;
    size_t setups;
  };
  // Version 3 lies before the gates, and 4, 7 and 8 are the versions at which something was added,
  // so each gate is met at its first version.
  for (const Case& c : {Case{3, 1}, Case{4, 0}, Case{7, 0}, Case{8, 0}}) {
    SCOPED_TRACE(c.version);
    MemoryArchive archive(c.version);
    WriteMillingRecord(archive.Writer(), c.version, 1, 1);
    // The feature is made with id 0, and its id of 6 comes from the record.
    mvmMillingFeature* read = MakeMilling(0);
    read->Read(archive.Reader());
    EXPECT_EQ(read->GetName(), CString(u"Pocket 1"));
    EXPECT_EQ(read->GetFeatureId(), 6);
    std::list<Weldment::mvcSetupCostInterface*> setups;
    read->GetSetups(setups);
    EXPECT_EQ(setups.size(), c.setups);
    EXPECT_EQ(read->GetPassLevel(), 2);
    EXPECT_TRUE(read->IsSlot());
    EXPECT_DOUBLE_EQ(read->GetFloorRadius(), 0.001);
    EXPECT_EQ(read->GetDirection().Z(), -1.0);
    EXPECT_EQ(read->GetPass(3, 2)->toolType, 2);
    // A field the version does not have gets its default: machine 0 and an offset of -1.0, which
    // means none.
    EXPECT_EQ(read->GetPass(3, 2)->machineId, c.version > 3 ? 12 : 0);
    EXPECT_EQ(read->GetPass(3, 2)->userFinishingOffset, c.version >= 7 ? 0.3 : -1.0);
    ASSERT_EQ(read->GetExtraPassCount(), 1u);
    int32_t passType = 0;
    EXPECT_EQ(read->GetExtraPassType(0, passType), 0);
    EXPECT_EQ(passType, 3);
    EXPECT_EQ(read->GetHoleMode(), 1);
    EXPECT_EQ(read->IsIncluded(), c.version < 4);
    EXPECT_EQ(read->GetCutPathName(), CString(c.version >= 7 ? u"Cut 2" : u""));
    EXPECT_EQ(read->IsExcludedByUser(), c.version >= 7);
    EXPECT_EQ(read->IsBodyExcluded(), c.version >= 8);
  }
}

TEST_F(mvmMillingFeature_, RecordRoundTripsWithItsHole) {
  OpenSample();
  AddRow({1, 1, 8.5, 0.05, 120.0, 4.0, 0.0});
  Weldment::mvmHoleFeature* hole = MakeHole(kSampleHole);
  ASSERT_TRUE(hole->RebindHostFeature());
  mvmMillingFeature* milled = MakeMilling(kSampleHole);
  milled->SetName(u"Milled hole 1");
  milled->ConvertToHole(hole);
  ASSERT_EQ(milled->Refresh(), 1);
  // An extra pass is added so that the record has to carry the list of extra passes as well as the
  // grid.
  milled->AddPass(3);
  milled->Recalculate();
  MemoryArchive archive(15);
  milled->Write(archive.Writer());
  mvmMillingFeature* read = MakeMilling(0);
  read->Read(archive.Reader());
  EXPECT_EQ(read->GetName(), CString(u"Milled hole 1"));
  EXPECT_EQ(read->GetHoleMode(), 2);
  ASSERT_NE(read->GetHoleFeature(), nullptr);
  // The record brings a hole of its own, with the same id but a different object. The feature is
  // usable at once, before a body has linked its hole.
  EXPECT_NE(read->GetHoleFeature(), hole);
  EXPECT_EQ(read->GetHoleFeature()->GetFeatureId(), kSampleHole);
  EXPECT_EQ(read->GetExtraPassCount(), 1u);
  EXPECT_DOUBLE_EQ(read->GetCost(), milled->GetCost());
  // The body links its own hole after reading; the one the record made goes.
  read->SetHoleFeature(hole);
  EXPECT_EQ(read->GetHoleFeature(), hole);
}

// The count is taken from the stream and cannot be relied on. 100000 claims far more passes than
// the one that follows, and -1 must not pass for an empty list; both have to end in the read
// error.
TEST_F(mvmMillingFeature_, APassCountBeyondTheStreamEndsInAReadError) {
  OpenPocket();
  for (const int count : {100000, -1}) {
    SCOPED_TRACE(count);
    MemoryArchive archive(8);
    WriteMillingRecord(archive.Writer(), 8, count, 1);
    mvmMillingFeature* read = MakeMilling(0);
    EXPECT_THROW(read->Read(archive.Reader()), mvuStreamReader::mvuReadError);
  }
}

TEST_F(mvmMillingFeature_, SelectingShowsTheRemovalBodyOrTheFaces) {
  const long id = OpenPocket();
  mvmMillingFeature* pocket = MakeMilling(id);
  ASSERT_EQ(pocket->Refresh(), 1);
  pocket->Select(false, false);
  // While the feature holds a removal body, selecting shows that body.
  EXPECT_EQ(body.shownBodies, 1);
  pocket->SetBodyExcluded(true);  // lets go of the removal body
  EXPECT_FALSE(pocket->GetRemovalBody());
  pocket->Select(false, false);
  // With the removal body gone, selecting falls back to the faces: the floor and the walls make 1
  // + 4 = 5.
  EXPECT_EQ(body.selectedFaces, 5);  // the floor and four walls
}

}  // namespace milling_feature_test
