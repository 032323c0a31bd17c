// The machined body's cost run: markup taken from the template or kept from the user, the material cost
// of a stock taken from another solid, which feature lists join the manufacturing cost on which stock, the
// times the total time takes from setup groups, the template setups a recalculation drops, and the
// machined-block sample costed whole on a small template: material, manufacturing, total, time, the
// reference total and the cost at the body's own quantity.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chamfer.h"
#include "ConfigurationData.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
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
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "com/Stream.h"
#include "host/HostObject.h"
#include "EngineFakes.h"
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
  // The fake takes its kind and cost at construction and leaves time at 0. Listed in a body, it
  // adds its cost to the manufacturing sum, and it adds nothing to the total time unless a test
  // sets the field.
  CostedFake(Weldment::mvmFeatureTypeEnum kind, double value) : type(kind), cost(value) {}
  Weldment::mvmFeatureTypeEnum type;
  double cost;
  double time = 0.0;
  int recalculations = 0;
  CString name = u"Fake";
  mvuVec3d direction;

  // Write and Read hand the stream back untouched, so a fake puts no bytes of its own into a body
  // record and takes none out.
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
  // No setup and no machine id is handed out, so the sums expected from a body with fakes are
  // their fixed costs alone, for example 7 + 11 = 18.
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  // Only the counter changes here; the cost stays as constructed. Tests read the counter to see
  // which recalculation reached which list.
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

// A fake built on the general feature interface, for the list of formed features. Its kind is
// Bend, and its cost counts only on a stock and a setting that let formed features join the
// manufacturing cost.
class FakeFormedFeature : public CostedFake<Weldment::mvmFeatureInterface> {
 public:
  explicit FakeFormedFeature(double value) : CostedFake(Weldment::mvmFeatureTypeEnum::Bend, value) {}
};

// The body with the members the tests set and read.
class CostRunBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  // These lists hold plain pointers, in these tests often to objects on a test's stack, which are
  // gone by the time TearDown drops the body. A derived destructor runs before the base one, so
  // the base finds the four lists empty and cannot reach a destroyed object. A list of a further
  // kind that tests fill with locals needs clearing here or at the end of the test.
  ~CostRunBody() override {
    libraryFeatures.clear();
    cutPaths.clear();
    endCuts.clear();
    formedFeatures.clear();
  }
  // Stores the pointer and does nothing else: no material is looked up and no cost is run. A test
  // that depends on the new template has to refresh or recalculate itself. Null takes the template
  // away again.
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  using Weldment::MachiningBody::candidateMachineIds;
  using Weldment::MachiningBody::customSetupGroups;
  using Weldment::MachiningBody::customSetupGroups2;
  using Weldment::MachiningBody::customStockBody;
  using Weldment::MachiningBody::customStockSettings;
  using Weldment::MachiningBody::AddFaceFeature;
  using Weldment::MachiningBody::faces;
  using Weldment::MachiningBody::blockPreview;
  using Weldment::MachiningBody::cylinderPreview;
  using Weldment::MachiningBody::GetDocumentFacingManager;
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

// The shared ground of the cost tests. SetUp prepares the host, add-in and project but no document
// or body; a test opens its document and calls MakeBody, or takes both from MakeBlock, then gives
// the body its template with UseTemplate before costing.
class CostRunTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    // The add-in comes before the project, which is constructed with its raw pointer, and after
    // the host fixture's SetUp, which has to run before app is used.
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  void TearDown() override {
    // Tear-down runs against the order of SetUp: body and part first, then the project, then the
    // add-in. The process-wide add-in pointer is cleared before the object behind it is destroyed,
    // so it is not left pointing at freed memory, and the host fixture goes last.
    Drop();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  // Releases in the reverse of the order MakeBody builds, because each object was constructed with
  // a raw pointer to the next one here: body to configuration, configuration to part, part to
  // sink. Running it with nothing made is harmless, since resetting an empty pointer does nothing;
  // TearDown relies on that after a test that failed early.
  void Drop() {
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    hostBody.Release();
  }
  // The engine body of `name` in the open document.
  void MakeBody(const char16_t* name, int32_t stock) {
    // Sink, part, configuration and body form a chain of raw pointers, so the order is fixed. When
    // a body already exists, call Drop first: assigning a new sink destroys the old one while the
    // old part still has its address.
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    hostBody = Body(name);
    ASSERT_TRUE(hostBody);
    project->SetDataLoaded(true);
    body = std::make_unique<CostRunBody>(configuration.get(), part->GetPersistentIdOfHostBody(hostBody));
    // Set after construction, since the constructor takes only the configuration and the body's
    // id, and before any analysis or costing. Going by the cases below, 1 is a block, 2 a plate, 3
    // a bar and 5 a stock taken from another solid.
    body->stockType = stock;
  }
  void MakeBlock() {
    // A plain block of 0.1 by 0.06 by 0.02, a volume of 0.00012. It has no holes or pockets and
    // AnalyseBody is not run, so the costs and times a test expects come only from what that test
    // puts in the lists.
    Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
    MakeBody(u"Block", 1);
  }
  // The body's record as the document stores it; without its template, which lives in the fixture's memory
  // and no document could carry.
  std::vector<uint8_t> Record() {
    // The body has no template from here on, not just while it is written. Take any cost or side
    // that must be compared later before calling this, as the reopening tests do.
    body->UseTemplate(nullptr);
    CComPtr<IStream> memory;
    CreateMemoryStream(&memory);
    {
      mvuStreamWriter writer(memory);
      // A version number leads the record because SaveReopenAndRead takes it off with ReadVersion
      // before the body reads the rest. Without it the body's own data would start at the wrong
      // place.
      writer << 16;
      body->Write(writer);
      // The flush, and the end of the writer's scope, come before the stream's bytes are copied
      // out, so that nothing is still waiting in the writer.
      writer.Flush();
    }
    std::vector<uint8_t> bytes;
    GetMemoryStreamBytes(memory, &bytes);
    return bytes;
  }
  // Saves the host document, closes it and opens the file again; a new body of `name` on the reopened
  // document reads `record`. Nothing is costed.
  void SaveReopenAndRead(const char16_t* name, const std::vector<uint8_t>& record) {
    // mkdtemp replaces the six X characters in the string's own buffer, so the path must be a
    // modifiable string ending in them. Each run gets a folder of its own and parallel runs do not
    // meet.
    std::string folder = (std::filesystem::temp_directory_path() / "machined-reopen-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    const CString path = CString::FromUtf8(folder + "/part.mrvprt");
    std::string error;
    ASSERT_TRUE(document->SaveTo(path, error)) << error;
    // Remembered here because Drop destroys the body that holds it, and the new body needs the
    // same stock type before it reads the record.
    const int32_t stock = body->stockType;
    // Everything that refers to the document goes before the document is closed. The two
    // references released after the close let go of the old document, so that the fixture's
    // members afterwards mean only the reopened one.
    Drop();
    app->CloseDocument(document);
    model.Release();
    document.Release();
    document = app->OpenDocument(path, error);
    // The folder is removed before the result of opening is checked. A failed assertion returns
    // from the function at once and would otherwise leave the folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    MakeBody(name, stock);
    CComPtr<IStream> memory;
    CreateMemoryStream(record.data(), record.size(), &memory);
    mvuStreamReader reader(memory);
    // Mirrors the order of Record: version first, then the body. The new body gets no template
    // here, so its costs can only be those the record carried.
    reader.ReadVersion();
    body->Read(reader);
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
  // Declared last and so destroyed first among the members, ahead of the configuration, part and
  // template it refers to, even if Drop has not run.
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
using CollectCustomOperationItems = CostRunTest;
using SetFeatureSetupGroupValue = CostRunTest;
using ApplyDocumentMarkUpType = CostRunTest;

// A custom operation of a fixed cost whose setup cost is spread as the test says.
struct SpreadOperation : configtest::NeutralOperation {
  SpreadOperation(double value, int32_t spread) : value(value), spread(spread) {}
  double value;
  // How the setup cost is spread. In the cases below, -1 and 2 leave the operation inside the
  // manufacturing run, while 0 and 1 keep it out until AddCustomOperationCosts.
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
    // A fraction, 0.5 for 50 percent, whereas the template's markup in the next field is in
    // percent, 15.0 for 15 percent. A new row has to keep the two scales apart.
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
  // One body and one template serve all the rows, so the loop sets each markup value again before
  // it calls ApplyMarkup. A field left out there would carry over from the row before.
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
    // A stale amount put in on purpose. The rows without a markup expect 0, which holds only if
    // ApplyMarkup overwrites the amount even when it adds nothing.
    body->markupAmount = 99.0;

    // The arguments are manufacturing, then material; the answer is the total, then the markup. At
    // 15 percent, type 0 gives 0.15 * (60 + 40) = 15 and a total of 115, and type 1 gives 0.15 *
    // 40 = 6 and 106. The user's 0.5 of type 1 gives 20 and 120.
    const std::pair<double, double> result = body->ApplyMarkup(60.0, 40.0);
    EXPECT_NEAR(result.first, c.total, 1e-9);
    EXPECT_NEAR(result.second, c.amount, 1e-9);
    EXPECT_NEAR(body->GetMarkUpCost(), c.amount, 1e-9);
    // The material cost was never computed in this test, so the 40 shows that ApplyMarkup also
    // stores the material it was given.
    EXPECT_DOUBLE_EQ(body->GetMaterialCost(), 40.0);
    EXPECT_EQ(body->GetMarkUpType(), c.typeAfter);
    EXPECT_EQ(body->IsMarkUpApplied(), c.appliedAfter);
    // Being taken from the template and being applied are separate states. For template type 4 the
    // markup counts as taken over, yet it is not applied and the body's type stays at 1.
    EXPECT_EQ(body->markupFromTemplate, c.fromTemplateAfter);
  }
}

TEST_F(ApplyMarkup, TheTemplatesMarkupIsTakenOverOnceAndTheUsersChangeKept) {
  MakeBlock();
  part->SetHasCostingData(false);
  fixture.Get()->SetMarkupDiscount(15.0);
  fixture.Get()->SetMarkupDiscountType(0);
  body->UseTemplate(fixture.Get());

  // The template's 15 percent is stored in the body as the fraction 0.15, and 100 becomes 115. A
  // second run that compounded would give 132.25 instead.
  EXPECT_NEAR(body->ApplyMarkup(60.0, 40.0).first, 115.0, 1e-9);
  EXPECT_NEAR(body->GetMarkUpPercent(), 0.15, 1e-12);
  // Run again: not compounded.
  EXPECT_NEAR(body->ApplyMarkup(60.0, 40.0).first, 115.0, 1e-9);
  // The user's own percentage stays, whatever the template says next.
  body->SetMarkUpPercent(0.05);
  fixture.Get()->SetMarkupDiscount(30.0);
  // Taking the new 30 percent over would give 130. The expected 105 comes from the user's 0.05,
  // which stands because the body has already taken a markup from the template and does not take
  // another.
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
  // Computed on the block stock that MakeBlock set, before the loop changes the stock type. The
  // rows for stock 5 that fall back on the material's price expect this same product of price and
  // weight.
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
    // The block's own host body serves as the referenced solid. With none set, or on another stock
    // type, the state below has no effect and the material's price applies.
    body->customStockBody = c.referenceBody ? hostBody : nullptr;
    // State 0 takes the saved cost, 1 the material's price and 2 the user's cost. The saved 33.0
    // and the entered 12.5 are both present in every round, so the result shows which source was
    // chosen.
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
  // The three costs give a different sum for each combination: 7 for the library feature alone, 7
  // + 11 = 18 with the cut path, and 18 + 13 = 31 with the bend. The bend needs both plate stock
  // and the costed flag, since on block stock the flag alone leaves the sum at 7.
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
    // Stock and flag packed into one number for the failure message: plate stock with formed
    // features costed shows as 2 * 10 + 1 = 21.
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
  // An automatic group adds its setup and its handling time, 5 + 2 = 7, which is the base of every
  // expected value in the table. It stays in the body's list through all rounds, unlike the user's
  // group, which is made anew each time.
  auto* automatic = new Weldment::mvmSetupGroup(u"Setup 1", mvuVec3d(0, 0, 1), 0, body.get(), true);
  automatic->SetUserSetupTime(5.0);
  automatic->SetUserHandlingTime(2.0);
  body->setupGroups.push_back(automatic);
  struct Case {
    const char* what;
    // Below 0 means the user entered nothing. That makes -1 different from an entered 0, and it
    // must not reduce the sum.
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
    // This must be a reference. A copy of the list would take the group without the body ever
    // seeing it.
    Weldment::CustomSetupGroupList& list = c.secondList ? body->customSetupGroups2 : body->customSetupGroups;
    list.push_back(user);
    EXPECT_NEAR(body->ComputeTotalTime(), c.expected, 1e-12);
    EXPECT_NEAR(body->GetTotalTime(), c.expected, 1e-12);
    // The list is emptied before the group is deleted, so the body holds no dead pointer and the
    // next round starts without this group.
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
    // This vector owns the cut paths while the body's list only points to them. Both it and the
    // end cut below live for one round, so the body's two lists must be cleared before the round
    // ends.
    std::vector<std::unique_ptr<Weldment::mvmCutPathFeature>> paths;
    for (double minutes : c.cutPathMinutes) {
      // The path is made with no edges; its minutes are then set by hand, so the expected sums do
      // not depend on any geometry.
      paths.push_back(std::make_unique<Weldment::mvmCutPathFeature>(body.get(), Weldment::CutPathEdges{}, true));
      paths.back()->SetTime(minutes);
      body->cutPaths.push_back(paths.back().get());
    }
    Weldment::mvmEndCutFeature endCut(body.get(), nullptr, 1);
    // The end cut is constructed in every round but joins the list only from 0 minutes up. With
    // both kinds present the total is 7 + 7.5 + 1.5 = 16.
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
    // An operation with spread 0 or 1 is still missing from the sum here, so 0 is expected, while
    // spread -1 or 2 already counts in full.
    EXPECT_NEAR(body->ComputeManufacturingCost(), c.inRun, 1e-9);
    // Adds only what the run left out. For spread -1 and 2 the sum must stay at 20, not grow to
    // 40; for 0 and 1 it rises from 0 to 20. Calling it before ComputeManufacturingCost would not
    // give the sums in the table.
    body->AddCustomOperationCosts();
    EXPECT_NEAR(body->GetManufacturingCost(), c.afterRun, 1e-9);
    // The list points to the operation declared in this round, so it is emptied before that object
    // goes out of scope.
    body->GetCustomOperations().clear();
  }
}

// ---- custom cost answers ----

TEST_F(GetWeightByDensity, TheHostVolumeTimesADensityKeptInMetricWhateverTheTemplatesUnits) {
  MakeBlock();
  body->UseTemplate(fixture.Get());
  const double volume = 0.1 * 0.06 * 0.02;
  EXPECT_FALSE(body->HasCustomDensity());
  // With no custom density the answer is exactly 0, so a caller tells the two cases apart with
  // HasCustomDensity and not by the weight.
  EXPECT_DOUBLE_EQ(body->GetWeightByDensity(), 0.0);

  fixture.SetUnits(1);
  body->SetCustomDensity(7850.0);
  EXPECT_DOUBLE_EQ(body->GetCustomDensity(), 7850.0);
  // The block's 0.00012 cubic metres times 7850 is 0.942.
  EXPECT_NEAR(body->GetWeightByDensity(), volume * 7850.0, 1e-9);

  // Pounds per cubic inch in, kilograms per cubic metre kept, the same pounds per cubic inch out.
  fixture.SetUnits(0);
  const double imperial = mvuConvertDensity(2, 2, 3, 3, 7850.0);
  body->SetCustomDensity(imperial);
  EXPECT_NEAR(body->GetCustomDensity(), imperial, 1e-12);
  // The weight matches the metric case although the density was entered in other units. The
  // tolerance is wider than above because the value has been converted there and back.
  EXPECT_NEAR(body->GetWeightByDensity(), volume * 7850.0, 1e-6);

  // A negative value is the way to remove the custom density; it is not stored as a number.
  body->SetCustomDensity(-1.0);
  EXPECT_FALSE(body->HasCustomDensity());
}

TEST_F(GetPricingNotices, AStockWithoutATemplateRowIsNamedUntilTheUserPricesIt) {
  MakeBlock();
  // No template: not costed, in the words of the engine's language module.
  Weldment::PricingState state = body->GetPricingState();
  EXPECT_TRUE(state.notCosted);
  EXPECT_EQ(state.notices, std::vector<CString>{u"not costed: the body has no machining template"});
  body->UseTemplate(fixture.Get());
  // UseTemplate only stores the template, so the material is refreshed by hand. IsCostMissing is
  // asserted next, to make sure the notice that follows comes from a missing price.
  body->GetStockMaterial()->Refresh();
  ASSERT_TRUE(body->GetStockMaterial()->IsCostMissing());
  std::vector<CString> notices = body->GetPricingNotices();
  ASSERT_EQ(notices.size(), 1u);
  // Find answering 0 means the sentence begins with these words. What follows them is left
  // unchecked.
  EXPECT_EQ(notices.front().Find(u"material not priced: the template has no price for a block of "), 0)
      << notices.front().ToUtf8();
  EXPECT_TRUE(body->GetPricingState().materialNotPriced);
  // A missing stock price and a body that is not costed are two states: with a template the body
  // counts as costed even while its material has no price.
  EXPECT_FALSE(Weldment::IsNotCosted(*body));
  // The states are the body's own, never read from the sentences: with no language module to word them,
  // they stand.
  bridge.engineResources = nullptr;
  state = body->GetPricingState();
  EXPECT_TRUE(state.materialNotPriced);
  body->UseTemplate(nullptr);
  EXPECT_TRUE(Weldment::IsNotCosted(*body));
  body->UseTemplate(fixture.Get());
  // The language module is put back before the notices are read again, so that an empty list means
  // there is nothing to report and not that there were no words for it.
  bridge.engineResources = enginetest::EngineResources();
  body->GetStockMaterial()->SetUserCost(2.0);
  EXPECT_TRUE(body->GetPricingNotices().empty());
  EXPECT_FALSE(body->GetPricingState().materialNotPriced);
}

// ---- host faces ----

TEST_F(GetFaceReference, EveryFaceOfTheBlockComesBackFromItsReference) {
  MakeBlock();
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  ASSERT_TRUE(SUCCEEDED(::GetBodyFaces(hostBody, faces)));
  ASSERT_EQ(faces.size(), 6u);
  for (const CComPtr<Morvhost::IFace2>& face : faces) {
    // The round trip runs from a host face to a persistent reference and back to a face. The
    // result is compared with AreSameFaces and not by pointer, since the host may hand out another
    // interface pointer for the same face.
    const mvuPersistentID reference = body->GetFaceReference(face.p);
    ASSERT_GT(reference.GetLength(), 0);
    CComQIPtr<Morvhost::IFace2> resolved(body->ResolveFaceReference(reference));
    ASSERT_TRUE(resolved);
    EXPECT_TRUE(Weldment::AreSameFaces(face, resolved));
  }
  // A default reference names no face and resolves to null, so callers have to check the answer.
  EXPECT_FALSE(body->ResolveFaceReference(mvuPersistentID()));
}

// ---- custom operations' entities ----

TEST_F(CollectCustomOperationItems, EveryOperationsEntitiesInListOrderAppendedToWhatTheCallerHas) {
  MakeBlock();
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  ASSERT_TRUE(SUCCEEDED(::GetBodyFaces(hostBody, faces)));
  ASSERT_GE(faces.size(), 3u);
  Weldment::BodyCustomOperation bodies(body.get());
  bodies.SetEntities({CComPtr<IUnknown>(hostBody.p)});
  Weldment::TimeCustomOperation time(body.get());  // priced on a time: no entities
  Weldment::BodyCustomOperation twoFaces(body.get());
  // Face 2 is given before face 0, against the host's order, so the result can show that an
  // operation's own order is kept.
  twoFaces.SetEntities({CComPtr<IUnknown>(faces[2].p), CComPtr<IUnknown>(faces[0].p)});
  for (Weldment::CustomOperationInterface* operation :
       std::initializer_list<Weldment::CustomOperationInterface*>{&bodies, &time, &twoFaces})
    body->GetCustomOperations().push_back(operation);

  int earlier = 0;
  // The address of a local integer marks what the caller already had in the list. It is no host
  // object, so the comparison below takes it as it is and never passes it to identity.
  std::list<void*> out{&earlier};
  body->CollectCustomOperationItems(out);
  // COM promises a stable address for an object only through the IUnknown that QueryInterface
  // returns, so every item is brought to that pointer before comparing. The reference is released
  // at once because the address is only compared, and the objects are kept alive by the fixture
  // and the face list.
  auto identity = [](IUnknown* object) {
    IUnknown* unknown = nullptr;
    object->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&unknown));
    unknown->Release();
    return static_cast<void*>(unknown);
  };
  const std::vector<void*> expected = {&earlier, identity(hostBody), identity(faces[2]), identity(faces[0])};
  std::vector<void*> got;
  for (void* item : out) got.push_back(item == &earlier ? item : identity(static_cast<IUnknown*>(item)));
  EXPECT_EQ(got, expected);
  // The three operations are locals of this test, so the body's list must let go of them before
  // they are destroyed.
  body->GetCustomOperations().clear();
}

// ---- setup groups of the first custom list ----

TEST_F(SetFeatureSetupGroupValue, TheNamedGroupOfTheFirstListKeepsOrDropsTheUsersValue) {
  MakeBlock();
  auto* first = new Weldment::mvmCustomSetupGroup(u"Deburring", u"Deburr", body.get());
  // Same name as the first group but in the other list. It must stay without user values through
  // every row, which shows that the search covers the first list only.
  auto* second = new Weldment::mvmCustomSetupGroup(u"Deburring", u"Deburr", body.get());
  body->customSetupGroups.push_back(first);
  body->customSetupGroups2.push_back(second);
  struct Case {
    const char* what;
    const char16_t* group;
    // 0 is the setup cost, 1 the setup time, 2 the handling cost and 3 the handling time. Any
    // other number, such as 7, matches no value.
    int32_t which;
    // True keeps the value the group shows as the user's own; false drops the user's value.
    bool entered;
    bool setupCost, setupTime, handlingCost, handlingTime;  // user values afterwards
  } cases[] = {
      {"the setup cost kept", u"Deburring", 0, true, true, false, true, false},
      {"the setup time kept", u"Deburring", 1, true, true, true, true, false},
      {"the handling cost dropped", u"Deburring", 2, false, true, true, false, false},
      {"the handling time kept", u"Deburring", 3, true, true, true, false, true},
      {"an unknown value changes nothing", u"Deburring", 7, false, true, true, false, true},
      {"another name changes nothing", u"Polishing", 0, false, true, true, false, true},
      {"the setup cost dropped", u"Deburring", 0, false, false, true, false, true},
  };
  // Entered before the loop, so the handling cost is a user value until the third row drops it.
  // The rows build on one another: each expects the state left by those above, and moving or
  // inserting a row changes the ones after it.
  first->SetUserHandlingCost(3.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body->SetFeatureSetupGroupValue(c.group, c.which, c.entered);
    EXPECT_EQ(first->HasUserSetupCost(), c.setupCost);
    EXPECT_EQ(first->HasUserSetupTime(), c.setupTime);
    EXPECT_EQ(first->HasUserHandlingCost(), c.handlingCost);
    EXPECT_EQ(first->HasUserHandlingTime(), c.handlingTime);
    EXPECT_FALSE(second->HasUserSetupCost() || second->HasUserHandlingCost());
  }
  // A value kept is what the group showed: 0 computed for the setup, the entered 3.5 stays as it was.
  first->SetUserHandlingCost(3.5);
  body->SetFeatureSetupGroupValue(u"Deburring", 2, true);
  EXPECT_DOUBLE_EQ(first->GetHandlingCost(), 3.5);
  EXPECT_DOUBLE_EQ(first->GetSetupTime(), 0.0);
}

// ---- the document's markup type ----

// A pane whose page takes the markup type with its page kind.
class PagePane : public FakePane {
 public:
  std::vector<std::string> calls;
  bool ApplyMarkUpType(int type, int pageKind) override {
    // Type and page kind go into one string, as in 1 page 2, so a swap of the two arguments shows
    // up as a different text.
    calls.push_back(std::to_string(type) + " page " + std::to_string(pageKind));
    return true;
  }
};

TEST_F(ApplyDocumentMarkUpType, TheDocumentHandsBothValuesToThePaneAsTheUsersEntry) {
  MakeBlock();
  // Asked before a pane is set: the answer is false and nothing is recorded. Once there is a pane,
  // its own answer of true comes back.
  EXPECT_FALSE(body->ApplyDocumentMarkUpType(1, 2)) << "no pane";
  auto pane = std::make_shared<PagePane>();
  project->SetPane(pane);
  EXPECT_TRUE(body->ApplyDocumentMarkUpType(1, 2));
  EXPECT_TRUE(body->ApplyDocumentMarkUpType(0, 1));
  EXPECT_EQ(pane->calls, (std::vector<std::string>{"1 page 2", "0 page 1"}));
  project->SetPane(nullptr);
}

// ---- template setups ----

TEST_F(RecalculateFeatureCosts, TemplateSetupsWhoseRowIsGoneOrNotAlwaysIncludedInTheSecondListAreDropped) {
  MakeBlock();
  Weldment::SetupCostInfo optional{0, u"Fixture", 2, 40.0, false};
  Weldment::SetupCostInfo always{0, u"Inspection", 2, 10.0, true};
  // The rows are stored first, and their ids are read from the two structs only afterwards, when
  // the setups are made from them.
  fixture.Get()->SetSetupCost(optional);
  fixture.Get()->SetSetupCost(always);
  body->UseTemplate(fixture.Get());
  auto make = [&](int32_t row) {
    return Weldment::mvmTemplateSetupFactory::Instance().Create(Weldment::mvcSetupCostTypeEnum::TemplateSetup, row,
                                                                body.get());
  };
  // The sum of both ids plus 100 gives a row the template does not have. The optional row stands
  // in both lists, which shows the difference: the first list keeps it, while the second keeps
  // only a row that is always included.
  body->templateSetupCosts = {make(optional.id), make(optional.id + always.id + 100)};
  body->templateSetupCosts2 = {make(optional.id), make(always.id)};
  // A setup is created even for the row that does not exist. Checking this beforehand makes sure
  // the shorter lists below are the work of the recalculation and not of a failed creation.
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
  // The body is on block stock, where cut paths and formed features do not join the manufacturing
  // cost, yet both are recalculated. Being refreshed does not depend on being counted.
  body->RecalculateAllFeatures();
  EXPECT_EQ(library.recalculations, 1);
  EXPECT_EQ(cutPath.recalculations, 1);
  EXPECT_EQ(bend.recalculations, 1);
  // The feature costs alone do not touch the cut paths.
  body->RecalculateFeatureCosts();
  // The counters run on from the first call, so 2 means refreshed again and 1 means left out this
  // time.
  EXPECT_EQ(library.recalculations, 2);
  EXPECT_EQ(cutPath.recalculations, 1);
  EXPECT_EQ(bend.recalculations, 2);
}

// ---- the whole run ----

TEST_F(RunCostPass, WithoutTemplateTheResultsStayAndAMaskOfNoOperationFindsNoMachine) {
  MakeBlock();
  // A marker total: a pass without a template has to return before it writes any result, so the 42
  // survives and the costing time stays empty. The time text filled in after the second pass is
  // the sign that a pass really ran.
  body->totalCost = 42.0;
  body->RunCostPass(true, true);
  EXPECT_DOUBLE_EQ(body->GetTotalCost(true, nullptr), 42.0);
  EXPECT_TRUE(body->GetCostingTimeText().IsEmpty());

  // A block without features asks for no operation: no machine is a candidate.
  fixture.AddMachine(40.0, 20.0);
  body->UseTemplate(fixture.Get());
  // A stale candidate no pass has chosen. It must be gone afterwards, so the pass rebuilds the
  // list from nothing and does not add to it.
  body->candidateMachineIds = {99};
  body->RunCostPass(true, true);
  EXPECT_TRUE(body->candidateMachineIds.empty());
  EXPECT_FALSE(body->GetCostingTimeText().IsEmpty());
}

TEST_F(RunCostPass, AReferenceTotalHandedInIsUsedOnceThenTheBodysOwnPreviousTotal) {
  MakeBlock();
  // With the template's markup at zero and no price for the stock, the total is the library
  // feature's 25 alone, which makes the reference values easy to tell from it.
  fixture.Get()->SetMarkupDiscount(0.0);
  body->UseTemplate(fixture.Get());
  FakeLibraryFeature library(25.0);
  body->libraryFeatures.push_back(&library);

  // The value handed in becomes the reference cost of the next recalculation and is then set to 0.
  // The second run finds nothing pending and takes the total of the first run, 25, so a caller has
  // to set it again for each comparison.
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
      // Diameters from 3.0 to 20.0 in half steps, 35 rows for each tool. The limit lies half a
      // step past the last value, so the loop ends after 20.0 whatever the comparison does with
      // rounding.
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
    // Template, material and price are all in place before AnalyseBody, which finds the features
    // on which the tests of this fixture work. The material is set by the id its row has in the
    // template, the same id the drill and mill rows carry.
    body->UseTemplate(fixture.Get());
    body->GetStockMaterial()->SetMaterial(material.id, u"C45");
    body->GetStockMaterial()->SetUserCost(0.002);
    body->AnalyseBody(true);
  }

  // What the features and groups report, summed independently of the run.
  double FeatureCosts() {
    // Covers the five kinds of feature this sample has. A sample with a further kind needs it
    // added both here and in FeatureTimes, or the sums would fall short of what the run reports.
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
    // Cleared for each round so that the template's markup can be taken over afresh. Left from the
    // round before, it would make ApplyMarkup keep the markup the body already has.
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
    // The quantity divides the orientation time below, so it must not be 0. At a quantity of 10,
    // 30 minutes become 3, which at 60 an hour cost 3.00 for each group.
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

    // The part the markup is taken on. In the rows without a markup the base is still computed,
    // but the next line puts 0 in place of the product.
    const double base = c.markupOn == 1 ? material : manufacturing + material;
    const double markup = c.markupOn < 0 ? 0.0 : c.expectedMarkup * base;
    EXPECT_NEAR(body->GetMarkUpCost(), markup, 1e-9);
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), manufacturing + material + markup, 1e-9);
    EXPECT_NEAR(body->GetTotalTime(), FeatureTimes() + setupTimes, 1e-9);
    // Asked at the body's own quantity, the cost has to repeat the total of the run, markup
    // included.
    EXPECT_NEAR(body->CostAtQuantity(body->GetTotalQuantity()), body->GetTotalCost(true, nullptr), 1e-9);
  }
}

using ResolveFaceReference = RunCostPassOnTheSampleBlock;

// What a faced side holds: its name, cost and faces (as entity keys of their document).
struct FacedSide {
  CString name;
  double cost = 0.0;
  std::vector<std::string> faces;
  // Compares every field exactly, the cost without a tolerance and the faces in their order. A
  // side read back from a record must therefore bring back the very same number.
  bool operator==(const FacedSide&) const = default;
};

std::vector<FacedSide> FacedSides(CostRunBody& body) {
  std::vector<FacedSide> sides;
  for (Weldment::mvmFaceFeatInterface* face : body.GetFaceFeatures()) {
    auto* facing = dynamic_cast<Weldment::mvmFaceFeat*>(face);
    FacedSide side{facing->GetName(), facing->GetCost(), {}};
    for (const CComPtr<IDispatch>& host : facing->GetFaces()) {
      CComQIPtr<Morvhost::IHostEntity> entity(host);
      // A face that is not an entity of a document gets an empty key and is not skipped, so the
      // number and order of the faces are kept. Code that wants only document faces removes the
      // empty keys afterwards.
      side.faces.push_back(entity ? entity->EntityKey() : std::string());
    }
    sides.push_back(side);
  }
  return sides;
}

// Two units of stock on every side: each side of the block is faced, its part face one allowance inside.
void FaceEverySide(CostRunBody& body) {
  // Each facing is destroyed through its factory while the list still has its pointer; clearing
  // first would lose them.
  for (Weldment::mvmFaceFeatInterface* face : body.faces) Weldment::mvmFaceFactory::Instance().Destroy(face);
  body.faces.clear();
  mvuVec3d margin(2, 2, 2);
  body.SetStockOffsetsMinus(&margin);
  body.SetStockOffsetsPlus(&margin);
  // The preview is created after the offsets are set and before the analysis, so that it is built
  // with the new margins. AnalyseBody then fills the face list that was emptied above.
  body.blockPreview.GetManager().Create();
  body.AnalyseBody(true);
}

TEST_F(ResolveFaceReference, AFacedBlockSavedAndReopenedKeepsItsSixSidesWithTheirFacesWithoutARecost) {
  FaceEverySide(*body);
  body->RunCostPass(true, true);
  const std::vector<FacedSide> before = FacedSides(*body);
  ASSERT_EQ(before.size(), 6u);
  size_t faces = 0;
  for (const FacedSide& side : before) faces += side.faces.size();
  // Guards the comparison that follows: if no side had a face, two sets of empty lists would
  // compare equal and prove nothing.
  ASSERT_GT(faces, 0u);
  // Read before Record takes the template away and before the body is replaced. The reopened body
  // has no template to cost with, so an equal total must come from the record.
  const double total = body->GetTotalCost(false, nullptr);
  SaveReopenAndRead(u"Block", Record());
  EXPECT_EQ(FacedSides(*body), before);
  EXPECT_DOUBLE_EQ(body->GetTotalCost(false, nullptr), total);
  // The faces are the reopened document's.
  for (Weldment::mvmFaceFeatInterface* face : body->GetFaceFeatures())
    for (const CComPtr<IDispatch>& host : dynamic_cast<Weldment::mvmFaceFeat*>(face)->GetFaces()) {
      CComQIPtr<Morvhost::IHostEntity> entity(host);
      ASSERT_TRUE(entity);
      EXPECT_EQ(entity->Document(), document.p);
    }
}

using GetTurningFaceAnalysis = CostRunTest;

TEST_F(GetTurningFaceAnalysis, ATurnedShaftReopenedKeepsItsFacedEndsOnTheTurningAnalysis) {
  std::string error;
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/turned-shaft.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  MakeBody(u"Shaft", 3);
  body->UseTemplate(fixture.Get());
  body->AnalyseBody(true);
  body->SetCylinderPlusLength(2.0);
  body->SetCylinderMinusLength(2.0);
  // As with the block, the preview follows the new lengths and the analysis is run again after it.
  // Each end gets 2 units of extra stock, which gives the facing something to remove.
  body->cylinderPreview.GetManager().Create();
  body->AnalyseBody(true);
  // The ends of the bar are faced.
  for (int32_t side = 0; side <= 5; ++side) body->AddFaceFeature(side);
  const std::vector<FacedSide> before = FacedSides(*body);
  ASSERT_FALSE(before.empty());
  for (Weldment::mvmFaceFeatInterface* face : body->GetFaceFeatures())
    ASSERT_EQ(dynamic_cast<Weldment::mvmFaceFeat*>(face)->GetFacingManager(), body->GetTurningFaceAnalysis());

  SaveReopenAndRead(u"Shaft", Record());
  ASSERT_NE(body->GetTurningFaceAnalysis(), nullptr);
  // The turning analysis is an object of its own. If it were the document's facing manager, the
  // manager checks in this test would pass even for faces bound to the wrong one.
  EXPECT_NE(body->GetTurningFaceAnalysis(), body->GetDocumentFacingManager());
  // Each end with its faces; an end that is not faced stands on the stock's face, which no document keeps.
  std::vector<FacedSide> expected = before;
  // Faces without a document entity had empty keys before the save and are absent after reading,
  // so they are removed from the expected lists. What remains must match exactly.
  for (FacedSide& side : expected)
    side.faces.erase(std::remove(side.faces.begin(), side.faces.end(), std::string()), side.faces.end());
  EXPECT_EQ(FacedSides(*body), expected);
  for (Weldment::mvmFaceFeatInterface* face : body->GetFaceFeatures())
    EXPECT_EQ(dynamic_cast<Weldment::mvmFaceFeat*>(face)->GetFacingManager(), body->GetTurningFaceAnalysis());
}

using SelectFeatureByName = RunCostPassOnTheSampleBlock;

// Uses the same rule for keys as FacedSides, with an empty string for an object that is no
// document entity, so that the two lists can be compared directly.
std::vector<std::string> Keys(const std::vector<CComPtr<IUnknown>>& objects) {
  std::vector<std::string> keys;
  for (const CComPtr<IUnknown>& object : objects) {
    CComQIPtr<Morvhost::IHostEntity> entity(object);
    keys.push_back(entity ? entity->EntityKey() : std::string());
  }
  return keys;
}

TEST_F(SelectFeatureByName, AFeaturesFacesReplaceOrJoinTheHostsSelectionList) {
  FaceEverySide(*body);
  const std::vector<FacedSide> sides = FacedSides(*body);
  // Looks for the first side with faces, because a side without any would leave the selection
  // empty and the comparisons below would not tell replacing from joining.
  auto side = std::find_if(sides.begin(), sides.end(), [](const FacedSide& s) { return !s.faces.empty(); });
  ASSERT_NE(side, sides.end());
  ASSERT_FALSE(body->GetHoleFeatures().empty());
  const CString hole = body->GetHoleFeatures().front()->GetName();

  body->SelectFeatureByName(side->name, false);
  EXPECT_EQ(Keys(part->CollectHostEntities()), side->faces);

  // A hole's faces always join the selection.
  body->SelectFeatureByName(hole, false);
  // Strictly more entries than the side alone, with the side's faces at the front: the hole's
  // faces were added behind them and nothing was dropped.
  const std::vector<std::string> both = Keys(part->CollectHostEntities());
  ASSERT_GT(both.size(), side->faces.size());
  EXPECT_TRUE(std::equal(side->faces.begin(), side->faces.end(), both.begin())) << "the side's faces stay first";

  // A faced side's faces replace it.
  body->SelectFeatureByName(side->name, true);
  EXPECT_EQ(Keys(part->CollectHostEntities()), side->faces);

  body->SelectFeatureByName(u"No such feature", false);
  EXPECT_EQ(Keys(part->CollectHostEntities()), side->faces) << "an unknown name leaves the selection";

  // A temporary body cannot be selected: the selection is cleared and the body shown alone.
  CComPtr<Morvhost::IBody> slab;
  // The copy is a temporary body that belongs to no document. It is recognised in the display list
  // by its address, so it must stay alive until the check is done.
  ASSERT_TRUE(SUCCEEDED(hostBody->Copy(&slab)));
  body->SelectFacingBody(slab);
  EXPECT_TRUE(part->CollectHostEntities().empty());
  const auto& shown = document->DisplayList();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Morvhost::DisplayedBody& entry) {
    return entry.body == static_cast<const void*>(slab.p) && entry.shown;
  }));
}

using GetCostBreakdownValues = RunCostPassOnTheSampleBlock;
using GetFaceFeatureValues = RunCostPassOnTheSampleBlock;

TEST_F(GetCostBreakdownValues, EachKindsCostAndItsShareOfTheTotal) {
  // Spread -1 keeps the operation inside the manufacturing run, so its 12.5 is already in the
  // manufacturing cost and in the total by which the shares are divided. It is listed before the
  // pass for that reason.
  SpreadOperation deburring(12.5, -1);
  body->GetCustomOperations().push_back(&deburring);
  body->RunCostPass(true, true);
  const double total = body->GetTotalCost(false, nullptr);
  ASSERT_GT(total, 0.0);
  double setups = 0.0;
  Weldment::SetupGroupList groups;
  body->GetSetupGroups(groups);
  for (Weldment::mvmSetupGroup* group : groups) setups += group->GetSetupCost() + group->GetHandlingCost();
  ASSERT_GT(setups, 0.0);
  // Kinds 2 and 3 are parts of kind 1, so the shares overlap and do not add up to 100. An unknown
  // kind, above or below the range, gives 0 for both numbers.
  struct Case {
    int32_t kind;
    double value;
  } cases[] = {{0, body->GetMaterialCost()}, {1, body->GetManufacturingCost()}, {2, setups}, {3, 12.5}, {4, 0.0},
               {-1, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::pair<double, double> values = body->GetCostBreakdownValues(c.kind);
    EXPECT_NEAR(values.first, c.value, 1e-9);
    // The share is in percent of the total with markup: 12.5 of a total of 50 would be 25.
    EXPECT_NEAR(values.second, c.value / total * 100.0, 1e-9);
  }
  body->GetCustomOperations().clear();
}

TEST_F(GetFaceFeatureValues, EachFacedSideReportsItsStockFaceAndAMissingSideNothing) {
  ASSERT_EQ(body->GetFaceFeatures().size(), 6u);
  for (Weldment::mvmFaceFeatInterface* face : body->GetFaceFeatures()) {
    const int32_t side = dynamic_cast<Weldment::mvmFaceFeat*>(face)->GetStockSide();
    SCOPED_TRACE(side);
    double extent = 0.0, area = 0.0;
    ASSERT_TRUE(body->GetFaceFeatureValues(side, extent, area));
    EXPECT_GT(extent, 0.0);
    EXPECT_GT(area, 0.0);
    // Holds for any rectangle. A face of 0.1 by 0.06 has an area of 0.006, and its longer side
    // squared is already 0.01. The small allowance covers rounding when the two come out equal.
    EXPECT_LE(area, extent * extent + 1e-12) << "the stock face's area within its largest extent squared";
  }
  // Both start at 0 so that the -1 expected below must have been written by the call. An unknown
  // side is reported twice, by the false answer and by the -1 in each output.
  double extent = 0.0, area = 0.0;
  EXPECT_FALSE(body->GetFaceFeatureValues(99, extent, area));
  EXPECT_EQ(extent, -1.0);
  EXPECT_EQ(area, -1.0);
}

}  // namespace machining_body_cost_run_test
