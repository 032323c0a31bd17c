// The machined body's cost run: markup taken from the template or kept from the user, the material cost
// of a stock taken from another solid, which feature lists join the manufacturing cost on which stock, the
// times the total time takes from setup groups, the template setups a recalculation drops, and the
// machined-block sample costed whole on a small template: material, manufacturing, total, time, the
// reference total and the cost at the body's own quantity.
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chamfer.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "SetupCostInfo.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "ConfigTestNeutrals.h"
#include "HostModelCalls.h"
#include "MachiningHostCalls.h"
#include "mvmCustomSetupGroup.h"
#include "mvuUnitConversion.h"
#include "mvmCutPathFeature.h"
#include "mvmEndCutFeature.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmFaceFeat.h"
#include "mvmHoleFeature.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"

namespace machining_body_cost_run_test {

// A feature of a kind whose own class is built elsewhere: a fixed cost and the recalculations it was asked
// for. The test takes it out of the body's list before the body goes.
template <class Interface>
class CostedFake : public Interface {
 public:
  CostedFake(Weldment::mvmFeatureTypeEnum kind, double value) : type(kind), cost(value) {}
  Weldment::mvmFeatureTypeEnum type;
  double cost;
  double time = 0.0;
  int recalculations = 0;
  CString name = u"Fake";
  mvuVec3d direction;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return type; }
  Weldment::MachiningBodyInterface* GetBody() const override { return nullptr; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return cost; }
  double GetTime() const override { return time; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override { ++recalculations; }
};

class FakeLibraryFeature : public CostedFake<Weldment::mvmLibFeatInterface> {
 public:
  explicit FakeLibraryFeature(double value) : CostedFake(Weldment::mvmFeatureTypeEnum::LibraryFeature, value) {}
  int32_t GetTemplateRowId() const override { return 0; }
  bool IsPricedFromDefaults() const override { return false; }
};

class FakeCutPath : public CostedFake<Weldment::mvmCutPathFeatInterface> {
 public:
  explicit FakeCutPath(double value) : CostedFake(Weldment::mvmFeatureTypeEnum::CutPath, value) {}
  int32_t GetCutOperationCostRowId() const override { return 0; }
};

class FakeFormedFeature : public CostedFake<Weldment::mvmFeatureInterface> {
 public:
  explicit FakeFormedFeature(double value) : CostedFake(Weldment::mvmFeatureTypeEnum::Bend, value) {}
};

// The body with the members the tests set and read.
class CostRunBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  ~CostRunBody() override {
    libraryFeatures.clear();
    cutPaths.clear();
    endCuts.clear();
    formedFeatures.clear();
  }
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  using Weldment::MachiningBody::candidateMachineIds;
  using Weldment::MachiningBody::customSetupGroups;
  using Weldment::MachiningBody::customSetupGroups2;
  using Weldment::MachiningBody::customStockBody;
  using Weldment::MachiningBody::customStockSettings;
  using Weldment::MachiningBody::cutPaths;
  using Weldment::MachiningBody::endCuts;
  using Weldment::MachiningBody::formedFeatures;
  using Weldment::MachiningBody::formedFeaturesCosted;
  using Weldment::MachiningBody::libraryFeatures;
  using Weldment::MachiningBody::markupAmount;
  using Weldment::MachiningBody::markupFromTemplate;
  using Weldment::MachiningBody::pendingReferenceCost;
  using Weldment::MachiningBody::referenceCostValue;
  using Weldment::MachiningBody::setupGroups;
  using Weldment::MachiningBody::stockType;
  using Weldment::MachiningBody::templateSetupCosts;
  using Weldment::MachiningBody::templateSetupCosts2;
  using Weldment::MachiningBody::totalCost;
};

class CostRunTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  void TearDown() override {
    Drop();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  void Drop() {
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    hostBody.Release();
  }
  // The engine body of `name` in the open document.
  void MakeBody(const char16_t* name, int32_t stock) {
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    hostBody = Body(name);
    ASSERT_TRUE(hostBody);
    project->SetDataLoaded(true);
    body = std::make_unique<CostRunBody>(configuration.get(), part->GetPersistentIdOfHostBody(hostBody));
    body->stockType = stock;
  }
  void MakeBlock() {
    Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
    MakeBody(u"Block", 1);
  }

  FakeBridge bridge;
  // Outlives the body, which holds its template.
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  CComPtr<Morvhost::IBody> hostBody;
  std::unique_ptr<CostRunBody> body;
};

using ApplyMarkup = CostRunTest;
using ComputeMaterialCost = CostRunTest;
using ComputeManufacturingCost = CostRunTest;
using ComputeTotalTime = CostRunTest;
using RecalculateFeatureCosts = CostRunTest;
using RunCostPass = CostRunTest;
using AddCustomOperationCosts = CostRunTest;
using GetWeightByDensity = CostRunTest;
using GetPricingNotices = CostRunTest;
using GetFaceReference = CostRunTest;

// A custom operation of a fixed cost whose setup cost is spread as the test says.
struct SpreadOperation : configtest::NeutralOperation {
  SpreadOperation(double value, int32_t spread) : value(value), spread(spread) {}
  double value;
  int32_t spread;
  int32_t GetKind() const override { return 0; }
  double GetCost() override { return value; }
  int32_t GetSetupDistribution() const override { return spread; }
};

// ---- markup ----

TEST_F(ApplyMarkup, TheTemplatesTypesZeroOneAndOtherAndTheUsersOwn) {
  // Manufacturing 60, material 40 throughout.
  struct Case {
    const char* what;
    bool costingData;  // the document's lock on the template's markup
    bool fromTemplate, applied;
    int32_t type;
    double percent;
    double templateMarkup;
    int32_t templateType;
    double total, amount;
    int32_t typeAfter;
    bool appliedAfter, fromTemplateAfter;
  } cases[] = {
      {"type 0 on material and manufacturing", false, false, false, 0, 0.0, 15.0, 0, 115.0, 15.0, 0, true, true},
      {"type 1 on the material alone", false, false, false, 0, 0.0, 15.0, 1, 106.0, 6.0, 1, true, true},
      {"another type: no markup and no stale amount", false, false, false, 1, 0.0, 15.0, 4, 100.0, 0.0, 1, false,
       true},
      {"costing data: the user's type 1", true, false, true, 1, 0.5, 15.0, 0, 120.0, 20.0, 1, true, false},
      {"costing data: the user's type 0", true, false, true, 0, 0.1, 15.0, 1, 110.0, 10.0, 0, true, false},
      {"costing data: a markup not applied", true, false, false, 1, 0.5, 15.0, 0, 100.0, 0.0, 1, false, false},
      {"the template's markup gone switches a taken one off", false, true, true, 1, 0.5, 0.0, 1, 100.0, 0.0, 0,
       false, false},
      {"below 1e-8 counts as none", true, true, true, 1, 0.5, 5e-9, 1, 100.0, 0.0, 0, false, false},
  };
  MakeBlock();
  body->UseTemplate(fixture.Get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    part->SetHasCostingData(c.costingData);
    fixture.Get()->SetMarkupDiscount(c.templateMarkup);
    fixture.Get()->SetMarkupDiscountType(c.templateType);
    body->markupFromTemplate = c.fromTemplate;
    body->SetMarkUpApplied(c.applied);
    body->SetMarkUpType(c.type);
    body->SetMarkUpPercent(c.percent);
    body->markupAmount = 99.0;

    const std::pair<double, double> result = body->ApplyMarkup(60.0, 40.0);
    EXPECT_NEAR(result.first, c.total, 1e-9);
    EXPECT_NEAR(result.second, c.amount, 1e-9);
    EXPECT_NEAR(body->GetMarkUpCost(), c.amount, 1e-9);
    EXPECT_DOUBLE_EQ(body->GetMaterialCost(), 40.0);
    EXPECT_EQ(body->GetMarkUpType(), c.typeAfter);
    EXPECT_EQ(body->IsMarkUpApplied(), c.appliedAfter);
    EXPECT_EQ(body->markupFromTemplate, c.fromTemplateAfter);
  }
}

TEST_F(ApplyMarkup, TheTemplatesMarkupIsTakenOverOnceAndTheUsersChangeKept) {
  MakeBlock();
  part->SetHasCostingData(false);
  fixture.Get()->SetMarkupDiscount(15.0);
  fixture.Get()->SetMarkupDiscountType(0);
  body->UseTemplate(fixture.Get());

  EXPECT_NEAR(body->ApplyMarkup(60.0, 40.0).first, 115.0, 1e-9);
  EXPECT_NEAR(body->GetMarkUpPercent(), 0.15, 1e-12);
  // Run again: not compounded.
  EXPECT_NEAR(body->ApplyMarkup(60.0, 40.0).first, 115.0, 1e-9);
  // The user's own percentage stays, whatever the template says next.
  body->SetMarkUpPercent(0.05);
  fixture.Get()->SetMarkupDiscount(30.0);
  EXPECT_NEAR(body->ApplyMarkup(60.0, 40.0).first, 105.0, 1e-9);
  EXPECT_NEAR(body->GetMarkUpPercent(), 0.05, 1e-12);
  // Until the template's markup goes.
  fixture.Get()->SetMarkupDiscount(0.0);
  EXPECT_NEAR(body->ApplyMarkup(60.0, 40.0).first, 100.0, 1e-9);
  EXPECT_FALSE(body->IsMarkUpApplied());
  EXPECT_FALSE(body->markupFromTemplate);
}

// ---- material ----

TEST_F(ComputeMaterialCost, AStockFromAnotherSolidIsPricedByItsReferenceState) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  body->GetStockMaterial()->SetUserCost(2.0);
  const double product = 2.0 * body->GetStockWeight(false, nullptr);
  struct Case {
    const char* what;
    int32_t stock;
    bool referenceBody;
    int32_t state;
    double expected;
  } cases[] = {
      {"a saved cost was found", 5, true, 0, 33.0},
      {"none usable: the material's price", 5, true, 1, product},
      {"the user's cost", 5, true, 2, 12.5},
      {"no referenced solid", 5, false, 0, product},
      {"block stock", 1, true, 0, product},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body->stockType = c.stock;
    body->customStockBody = c.referenceBody ? hostBody : nullptr;
    body->customStockSettings.secondValue = c.state;
    body->customStockSettings.value1 = 12.5;
    body->referenceCostValue = 33.0;
    EXPECT_NEAR(body->ComputeMaterialCost(), c.expected, 1e-9);
    EXPECT_NEAR(body->GetMaterialCost(), c.expected, 1e-9);
  }
  body->customStockBody.Release();
}

// ---- manufacturing ----

TEST_F(ComputeManufacturingCost, CutPathsCountOnPlateStockAndFormedFeaturesOnlyWhenCosted) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  FakeLibraryFeature library(7.0);
  FakeCutPath cutPath(11.0);
  FakeFormedFeature bend(13.0);
  body->libraryFeatures.push_back(&library);
  body->cutPaths.push_back(&cutPath);
  body->formedFeatures.push_back(&bend);
  struct Case {
    int32_t stock;
    bool formedCosted;
    double expected;
  } cases[] = {{1, false, 7.0}, {1, true, 7.0}, {2, false, 18.0}, {2, true, 31.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stock * 10 + c.formedCosted);
    body->stockType = c.stock;
    body->formedFeaturesCosted = c.formedCosted;
    EXPECT_NEAR(body->ComputeManufacturingCost(), c.expected, 1e-9);
    EXPECT_NEAR(body->GetManufacturingCost(), c.expected, 1e-9);
  }
}

// ---- time ----

TEST_F(ComputeTotalTime, AutomaticGroupsAddBothTimesUserGroupsOnlyAnEnteredSecondTime) {
  MakeBlock();
  auto* automatic = new Weldment::mvmSetupGroup(u"Setup 1", mvuVec3d(0, 0, 1), 0, body.get(), true);
  automatic->SetUserSetupTime(5.0);
  automatic->SetUserHandlingTime(2.0);
  body->setupGroups.push_back(automatic);
  struct Case {
    const char* what;
    double setupTime, handlingTime;
    bool secondList;
    double expected;
  } cases[] = {
      {"nothing entered on the user group", -1.0, -1.0, false, 7.0},
      {"its setup time never counts", 9.0, -1.0, false, 7.0},
      {"an entered second time counts", 9.0, 4.0, false, 11.0},
      {"in the second list too", -1.0, 4.0, true, 11.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* user = new Weldment::mvmCustomSetupGroup(u"Deburring", u"Deburr", body.get());
    user->SetUserSetupTime(c.setupTime);
    user->SetUserHandlingTime(c.handlingTime);
    Weldment::CustomSetupGroupList& list = c.secondList ? body->customSetupGroups2 : body->customSetupGroups;
    list.push_back(user);
    EXPECT_NEAR(body->ComputeTotalTime(), c.expected, 1e-12);
    EXPECT_NEAR(body->GetTotalTime(), c.expected, 1e-12);
    list.clear();
    delete user;
  }
}

TEST_F(ComputeTotalTime, CutPathsAndEndCutsCountWithTheOtherFeaturesAndTheGroups) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  auto* automatic = new Weldment::mvmSetupGroup(u"Setup 1", mvuVec3d(0, 0, 1), 0, body.get(), true);
  automatic->SetUserSetupTime(5.0);
  automatic->SetUserHandlingTime(2.0);
  body->setupGroups.push_back(automatic);
  struct Case {
    const char* what;
    int32_t stock;
    std::vector<double> cutPathMinutes;
    double endCutMinutes;  // below 0: no end cut
    double expected;
  } cases[] = {
      {"a plate with two cut paths", 2, {3.0, 4.5}, -1.0, 7.0 + 7.5},
      {"a bar with an end cut", 3, {}, 1.5, 7.0 + 1.5},
      {"both", 2, {3.0, 4.5}, 1.5, 7.0 + 7.5 + 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body->stockType = c.stock;
    std::vector<std::unique_ptr<Weldment::mvmCutPathFeature>> paths;
    for (double minutes : c.cutPathMinutes) {
      paths.push_back(std::make_unique<Weldment::mvmCutPathFeature>(body.get(), Weldment::CutPathEdges{}, true));
      paths.back()->SetTime(minutes);
      body->cutPaths.push_back(paths.back().get());
    }
    Weldment::mvmEndCutFeature endCut(body.get(), nullptr, 1);
    if (c.endCutMinutes >= 0.0) {
      endCut.SetTime(c.endCutMinutes);
      body->endCuts.push_back(&endCut);
    }
    EXPECT_NEAR(body->ComputeTotalTime(), c.expected, 1e-12);
    body->cutPaths.clear();
    body->endCuts.clear();
  }
}

// ---- custom operations ----

TEST_F(AddCustomOperationCosts, ADistributedOperationJoinsAfterTheRunOutsideTheMarkup) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  struct Case {
    int32_t spread;
    double inRun, afterRun;
  } cases[] = {{-1, 20.0, 20.0}, {2, 20.0, 20.0}, {0, 0.0, 20.0}, {1, 0.0, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    SpreadOperation operation(20.0, c.spread);
    body->GetCustomOperations().push_back(&operation);
    EXPECT_NEAR(body->ComputeManufacturingCost(), c.inRun, 1e-9);
    body->AddCustomOperationCosts();
    EXPECT_NEAR(body->GetManufacturingCost(), c.afterRun, 1e-9);
    body->GetCustomOperations().clear();
  }
}

// ---- custom cost answers ----

TEST_F(GetWeightByDensity, TheHostVolumeTimesADensityKeptInMetricWhateverTheTemplatesUnits) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  const double volume = 0.1 * 0.06 * 0.02;
  EXPECT_FALSE(body->HasCustomDensity());
  EXPECT_DOUBLE_EQ(body->GetWeightByDensity(), 0.0);

  fixture.SetUnits(1);
  body->SetCustomDensity(7850.0);
  EXPECT_DOUBLE_EQ(body->GetCustomDensity(), 7850.0);
  EXPECT_NEAR(body->GetWeightByDensity(), volume * 7850.0, 1e-9);

  // Pounds per cubic inch in, kilograms per cubic metre kept, the same pounds per cubic inch out.
  fixture.SetUnits(0);
  const double imperial = mvuConvertDensity(2, 2, 3, 3, 7850.0);
  body->SetCustomDensity(imperial);
  EXPECT_NEAR(body->GetCustomDensity(), imperial, 1e-12);
  EXPECT_NEAR(body->GetWeightByDensity(), volume * 7850.0, 1e-6);

  body->SetCustomDensity(-1.0);
  EXPECT_FALSE(body->HasCustomDensity());
}

TEST_F(GetPricingNotices, AStockWithoutATemplateRowIsNamedUntilTheUserPricesIt) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  body->GetStockMaterial()->Refresh();
  ASSERT_TRUE(body->GetStockMaterial()->IsCostMissing());
  std::vector<CString> notices = body->GetPricingNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.front().Find(u"material not priced: no block of "), 0) << notices.front().ToUtf8();
  EXPECT_GE(notices.front().Find(u" in the template"), 0);
  body->GetStockMaterial()->SetUserCost(2.0);
  EXPECT_TRUE(body->GetPricingNotices().empty());
}

// ---- host faces ----

TEST_F(GetFaceReference, EveryFaceOfTheBlockComesBackFromItsReference) {
  MakeBlock();
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  ASSERT_TRUE(SUCCEEDED(::GetBodyFaces(hostBody, faces)));
  ASSERT_EQ(faces.size(), 6u);
  for (const CComPtr<Morvhost::IFace2>& face : faces) {
    const mvuPersistentID reference = body->GetFaceReference(face.p);
    ASSERT_GT(reference.GetLength(), 0);
    CComQIPtr<Morvhost::IFace2> resolved(body->ResolveFaceReference(reference));
    ASSERT_TRUE(resolved);
    EXPECT_TRUE(Weldment::AreSameFaces(face, resolved));
  }
  EXPECT_FALSE(body->ResolveFaceReference(mvuPersistentID()));
}

// ---- template setups ----

TEST_F(RecalculateFeatureCosts, TemplateSetupsWhoseRowIsGoneOrNotAlwaysIncludedInTheSecondListAreDropped) {
  MakeBlock();
  Weldment::SetupCostInfo optional{0, u"Fixture", 2, 40.0, false};
  Weldment::SetupCostInfo always{0, u"Inspection", 2, 10.0, true};
  fixture.Get()->SetSetupCost(optional);
  fixture.Get()->SetSetupCost(always);
  body->UseTemplate(fixture.Get());
  auto make = [&](int32_t row) {
    return Weldment::mvmTemplateSetupFactory::Instance().Create(Weldment::mvcSetupCostTypeEnum::TemplateSetup, row,
                                                                body.get());
  };
  body->templateSetupCosts = {make(optional.id), make(optional.id + always.id + 100)};
  body->templateSetupCosts2 = {make(optional.id), make(always.id)};
  for (Weldment::mvcSetupCostInterface* setup : body->templateSetupCosts) ASSERT_TRUE(setup);
  for (Weldment::mvcSetupCostInterface* setup : body->templateSetupCosts2) ASSERT_TRUE(setup);

  body->RecalculateFeatureCosts();
  ASSERT_EQ(body->templateSetupCosts.size(), 1u);
  EXPECT_EQ(body->templateSetupCosts.front()->GetSourceId(), optional.id);
  EXPECT_DOUBLE_EQ(body->templateSetupCosts.front()->GetCost(), 40.0);
  ASSERT_EQ(body->templateSetupCosts2.size(), 1u);
  EXPECT_EQ(body->templateSetupCosts2.front()->GetSourceId(), always.id);
  EXPECT_DOUBLE_EQ(body->templateSetupCosts2.front()->GetCost(), 10.0);
}

TEST_F(RecalculateFeatureCosts, EveryFeatureListIsRecalculatedOnceByTheWholeRecalculation) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  FakeLibraryFeature library(7.0);
  FakeCutPath cutPath(11.0);
  FakeFormedFeature bend(13.0);
  body->libraryFeatures.push_back(&library);
  body->cutPaths.push_back(&cutPath);
  body->formedFeatures.push_back(&bend);
  body->RecalculateAllFeatures();
  EXPECT_EQ(library.recalculations, 1);
  EXPECT_EQ(cutPath.recalculations, 1);
  EXPECT_EQ(bend.recalculations, 1);
  // The feature costs alone do not touch the cut paths.
  body->RecalculateFeatureCosts();
  EXPECT_EQ(library.recalculations, 2);
  EXPECT_EQ(cutPath.recalculations, 1);
  EXPECT_EQ(bend.recalculations, 2);
}

// ---- the whole run ----

TEST_F(RunCostPass, WithoutTemplateTheResultsStayAndAMaskOfNoOperationFindsNoMachine) {
  MakeBlock();
  body->totalCost = 42.0;
  body->RunCostPass(true, true);
  EXPECT_DOUBLE_EQ(body->GetTotalCost(true, nullptr), 42.0);
  EXPECT_TRUE(body->GetCostingTimeText().IsEmpty());

  // A block without features asks for no operation: no machine is a candidate.
  fixture.AddMachine(40.0, 20.0);
  body->UseTemplate(fixture.Get());
  body->candidateMachineIds = {99};
  body->RunCostPass(true, true);
  EXPECT_TRUE(body->candidateMachineIds.empty());
  EXPECT_FALSE(body->GetCostingTimeText().IsEmpty());
}

TEST_F(RunCostPass, AReferenceTotalHandedInIsUsedOnceThenTheBodysOwnPreviousTotal) {
  MakeBlock();
  fixture.Get()->SetMarkupDiscount(0.0);
  body->UseTemplate(fixture.Get());
  FakeLibraryFeature library(25.0);
  body->libraryFeatures.push_back(&library);

  body->pendingReferenceCost = 150.0;
  body->Recalculate(false);
  EXPECT_DOUBLE_EQ(body->GetReferenceCost(), 150.0);
  EXPECT_DOUBLE_EQ(body->GetTotalCost(true, nullptr), 25.0);
  EXPECT_DOUBLE_EQ(body->pendingReferenceCost, 0.0);
  body->Recalculate(false);
  EXPECT_DOUBLE_EQ(body->GetReferenceCost(), 25.0);
  EXPECT_DOUBLE_EQ(body->GetTotalCost(true, nullptr), 25.0);
}


// The machined-block sample (a hole pattern of two holes, a pocket, a chamfer, six faced sides) on a
// template of one machine (40 + 20 an hour, orientation 30 minutes spread over the quantity) with drill and
// mill rows of its material, whose stock is priced at 0.002 a unit of weight.
class RunCostPassOnTheSampleBlock : public CostRunTest {
 protected:
  void SetUp() override {
    CostRunTest::SetUp();
    std::string error;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    document =
        app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    Weldment::MachiningTemplateInterface& store = *fixture.Get();
    Weldment::mvmMaterialFullInfo material;
    material.name = material.specific_name = u"C45";
    material.general_name = u"Steel";
    material.density = 7.85e-6;
    store.SetMaterial(material, 0, 1);
    Weldment::mvmMachineInfo mill;
    mill.operation_type = 7;
    mill.name = u"Mill";
    mill.machine_cost = 40.0;
    mill.labor_cost = 20.0;
    mill.orientation_time = 30.0;
    mill.max_rpm = 12000.0;
    mill.setup_distribution = 0;
    store.SetMachine(mill);
    const int machine = mill.id;
    for (int tool : {1, 2, 5}) {
      for (double D = 3.0; D < 20.25; D += 0.5) {
        Weldment::mvmDrillMachineCostInfo row;
        row.material_id = material.id;
        row.stock_type_id = 1;
        row.machine_id = machine;
        row.tool_type = tool;
        row.D = D;
        row.Fr = 0.1 + 0.01 * D;
        row.S = tool == 5 ? 10.0 : 60.0;
        store.SetDrillOperationCost(row);
      }
    }
    for (double D = 2.0; D <= 20.0; D += 1.0) fixture.AddMillRow(material.id, machine, D, 0.05, 150.0, 3.0);
    MakeBody(u"Block", 1);
    body->UseTemplate(fixture.Get());
    body->GetStockMaterial()->SetMaterial(material.id, u"C45");
    body->GetStockMaterial()->SetUserCost(0.002);
    body->AnalyseBody(true);
  }

  // What the features and groups report, summed independently of the run.
  double FeatureCosts() {
    double sum = 0.0;
    for (auto* pattern : body->GetPatternedHoles()) sum += dynamic_cast<Weldment::mvmPatternedHole*>(pattern)->GetCost();
    for (auto* feature : body->GetHoleFeatures()) sum += feature->GetCost();
    for (auto* feature : body->GetMillFeatures()) sum += feature->GetCost();
    for (auto* feature : body->GetChamferFeatures()) sum += feature->GetCost();
    for (auto* feature : body->GetFaceFeatures()) sum += feature->GetCost();
    return sum;
  }
  double FeatureTimes() {
    double sum = 0.0;
    for (auto* pattern : body->GetPatternedHoles()) sum += dynamic_cast<Weldment::mvmPatternedHole*>(pattern)->GetTime();
    for (auto* feature : body->GetHoleFeatures()) sum += dynamic_cast<Weldment::mvmHoleFeature*>(feature)->GetTime();
    for (auto* feature : body->GetMillFeatures()) sum += dynamic_cast<Weldment::mvmMillingFeature*>(feature)->GetTime();
    for (auto* feature : body->GetChamferFeatures()) sum += dynamic_cast<Weldment::Chamfer*>(feature)->GetTime();
    for (auto* feature : body->GetFaceFeatures()) sum += dynamic_cast<Weldment::mvmFaceFeat*>(feature)->GetTime();
    return sum;
  }
};

TEST_F(RunCostPassOnTheSampleBlock, MaterialManufacturingMarkupTotalTimeAndTheCostAtTheBodysOwnQuantity) {
  ASSERT_EQ(body->GetHoleFeatures().size(), 2u);
  ASSERT_EQ(body->GetMillFeatures().size(), 1u);
  struct Case {
    const char* what;
    bool costingData, applied;
    int32_t type;
    double percent, templateMarkup;
    int32_t templateType;
    double expectedMarkup;  // as a fraction of manufacturing + material (type 0) or of material (type 1)
    int32_t markupOn;       // 0 the sum, 1 the material, -1 none
  } cases[] = {
      {"no markup", true, false, 0, 0.0, 0.0, 0, 0.0, -1},
      {"the user's type 0", true, true, 0, 0.1, 0.0, 0, 0.1, 0},
      {"the user's type 1", true, true, 1, 0.25, 0.0, 0, 0.25, 1},
      {"the template's 15 % of type 0, taken over", false, false, 0, 0.0, 15.0, 0, 0.15, 0},
      {"the template's markup of another type", false, false, 0, 0.0, 15.0, 3, 0.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    part->SetHasCostingData(c.costingData);
    fixture.Get()->SetMarkupDiscount(c.templateMarkup);
    fixture.Get()->SetMarkupDiscountType(c.templateType);
    body->markupFromTemplate = false;
    body->SetMarkUpApplied(c.applied);
    body->SetMarkUpType(c.type);
    body->SetMarkUpPercent(c.percent);

    body->RunCostPass(true, true);
    const double material = 0.002 * body->GetStockWeight(false, nullptr);
    EXPECT_GT(material, 0.0);
    EXPECT_NEAR(body->GetMaterialCost(), material, 1e-9);

    Weldment::SetupGroupList groups;
    body->GetSetupGroups(groups);
    ASSERT_FALSE(groups.empty());
    ASSERT_GT(body->GetTotalQuantity(), 0);
    double setups = 0.0, setupTimes = 0.0;
    for (Weldment::mvmSetupGroup* group : groups) {
      // One clamping on the machine: 30 minutes spread over the body's quantity, at 60 an hour.
      EXPECT_NEAR(group->GetSetupCost(), 30.0 / body->GetTotalQuantity() * 60.0 / 60.0, 1e-9)
          << group->GetName().ToUtf8();
      setups += group->GetSetupCost() + group->GetHandlingCost();
      setupTimes += group->GetSetupTime() + group->GetHandlingTime();
    }
    const double features = FeatureCosts();
    EXPECT_GT(features, 0.0);
    const double manufacturing = features + setups;
    EXPECT_NEAR(body->GetManufacturingCost(), manufacturing, 1e-9);

    const double base = c.markupOn == 1 ? material : manufacturing + material;
    const double markup = c.markupOn < 0 ? 0.0 : c.expectedMarkup * base;
    EXPECT_NEAR(body->GetMarkUpCost(), markup, 1e-9);
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), manufacturing + material + markup, 1e-9);
    EXPECT_NEAR(body->GetTotalTime(), FeatureTimes() + setupTimes, 1e-9);
    EXPECT_NEAR(body->CostAtQuantity(body->GetTotalQuantity()), body->GetTotalCost(true, nullptr), 1e-9);
  }
}

}  // namespace machining_body_cost_run_test
