// The machined body's life cycle, costs, quantities and markup, task-pane forwarders and stored record.
// Bodies with a document stand in a part document wrapper over a TestModelBuilder part whose
// configuration holds the configuration tests' bodies; the machined body under test is made beside them.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigRecordingFactories.h"
#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "EmbeddedTemplate.h"
#include "mvmFeatureInterface.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "ui/draw/GdiplusImage.h"

namespace machining_body_test {

using Bytes = std::vector<uint8_t>;

// The body with its template set directly, as a template change would leave it.
class TestableBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  // Writes the three cost members straight, with no cost run behind them, so a test can place
  // values a run might not give, such as -1 for a cost that was never computed.
  void SetComputed(double total, double material, double manufacturing) {
    totalCost = total;
    materialCost = material;
    manufacturingCost = manufacturing;
  }
  void SetComputedTime(double minutes) { totalTime = minutes; }
  // The cut-list name is set along with the stock so that a body whose kind is not 5 has something
  // to return as its reference name; without it the third row of the description test would
  // compare against an empty name.
  void UseStock(int32_t kind, const Weldment::CustomStockSettings& stock) {
    stockType = kind;
    customStockSettings = stock;
    cutListItemName = u"Cut-List-Item1";
  }
  // Fills members with values unlike a plain body's, among them a markup rule with a named group
  // and a flag map with one entry on and one off. The round-trip test needs this so that the lists
  // and maps in the record are not just empty ones.
  void SetStockMembers() {
    blockSize = mvuVec3d(1.0, 2.0, 3.0);
    plateOffsetsPlus = mvuVec3d(0.5, 0.25, 0.125);
    cylinderPlusMargin = 4.0;
    bodyQuantity = 12;
    cutListItemName = u"Cut-List-Item1";
    legacyMarkupRule.groups.push_back({u"Group 1", true, {u"Deburr", u"Paint"}});
    legacyMarkupRule.materialName = u"Steel";
    legacyMarkupRule.percentage = 12.5;
    ruleBlockAllowances = {1, 2, 3, 4, 5, 6};
    refreshFlags = {{7, true}, {23, false}};
    ruleMillHoleDiameter = 0.01;
  }
};

// A pane that takes every value and records what reached it.
class RecordingPane : public FakePane {
 public:
  // Holds the calls in the order they arrived. Tests compare the whole list, so an extra, absent
  // or reordered call fails them.
  std::vector<std::string> calls;
  double lastDouble = 0.0;
  bool ApplyStockType(int type) override {
    calls.push_back("ApplyStockType " + std::to_string(type));
    return true;
  }
  // Logged as on or off because the body's forwarder takes an integer while the pane takes a bool;
  // the log therefore shows the result of that conversion, 1 giving "on" and 0 giving "off".
  bool ApplyGroupOption(bool option) override {
    calls.push_back(option ? "ApplyGroupOption on" : "ApplyGroupOption off");
    return true;
  }
  // The value goes to lastDouble and not into the log text, which keeps the log comparison free of
  // number formatting.
  bool ApplyCustomStockValue(double value) override {
    calls.push_back("ApplyCustomStockValue");
    lastDouble = value;
    return true;
  }
  // A pane whose page has no text entry.
  bool ApplyGeneralText(const CString&) override { return false; }
  // The integer argument is not recorded, so a test using this pane learns the class name only.
  bool ApplyMaterialClass(const CString& name, int) override {
    calls.push_back("ApplyMaterialClass " + name.ToUtf8());
    return true;
  }
};

// The bridge with the real template store, so that stored template copies can be checked and opened.
class StoreBridge : public FakeBridge {
 public:
  // The store comes from a create function, so the shared pointer carries the matching destroy
  // function as its deleter in place of a plain delete.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

// Inside this namespace the plain name MachiningBody means this fixture, which is why the class
// under test is written out as Weldment::MachiningBody. The fixture builds the add-in and project
// for each test; a part exists only after OpenPart has been called, so Configuration and IdOf must
// not be used before that.
class MachiningBody : public enginetest::HostModelTest {
 protected:
  // The order matters: the base goes first because app is inherited from it, and the add-in must
  // exist before the project, which receives a raw pointer to it.
  void SetUp() override {
    HostModelTest::SetUp();
    configtest::RegisterConfigTestBodies();
    recordtest::RegisterRecordingFactories();
    // The log is shared between tests, so entries left by an earlier one would otherwise show up
    // in the exact comparisons made here.
    recordtest::FactoryLog().clear();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  // Undoes SetUp in reverse. The bodies of a test are its locals and are already gone at this
  // point, so the configuration's active body is cleared first, while the part can still be
  // reached.
  void TearDown() override {
    if (part && part->GetCurrentConfiguration()) part->GetCurrentConfiguration()->SetActiveBody(nullptr);
    // The project goes before the add-in whose pointer it was given. The part was handed to the
    // project in OpenPart, so its pointer is only cleared here and not deleted.
    project.reset();
    part = nullptr;
    // Clears the process-wide pointer before the add-in is destroyed, so that it does not outlive
    // the object it names.
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    HostModelTest::TearDown();
  }

  // A part of the builder's bodies with its wrapper loaded and its configuration synchronised.
  void OpenPart(host::TestModelBuilder builder) {
    Open(builder.Part());
    sink = addin->AddPart(model);
    project->SetDataLoaded(true);
    // Created with new and passed to the project by AddDocument on the next line; the fixture
    // keeps a plain pointer for access and does not delete it.
    part = new Weldment::PartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    part->Load();
    part->ReactivateConfiguration();
  }
  Weldment::ConfigurationData* Configuration() { return part->GetCurrentConfiguration(); }
  // The id is asked of the part wrapper, not of the host body, so it identifies the body as the
  // wrapper knows it.
  mvuPersistentID IdOf(const char16_t* name) { return part->GetPersistentIdOfHostBody(Body(name)); }
  // The result of GetVisible is not checked. Since the variable starts as true, a call that left
  // it untouched would read as "not hidden".
  bool IsHidden(const char16_t* name) {
    VARIANT_BOOL visible = VARIANT_TRUE;
    Body(name)->GetVisible(&visible);
    return visible == VARIANT_FALSE;
  }

  StoreBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  parttest::TestPartSink* sink = nullptr;
  Weldment::PartDoc* part = nullptr;
};

// Returns the version number followed by the body's own record, the layout ReadRecord expects. The
// version is written here because ReadRecord takes it with ReadVersion before handing the stream
// to the body.
Bytes RecordOf(Weldment::MachiningBody& body, int version = 15) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    // The writer lives in its own block and is flushed, so that everything has reached the stream
    // before its bytes are copied out.
    mvuStreamWriter writer(memory);
    writer << version;
    body.Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// Counterpart of RecordOf. Nothing is caught here, so a read error leaves through this function,
// which the damaged-record test relies on.
void ReadRecord(Weldment::MachiningBody& body, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.Read(reader);
}

// ---- life cycle ----

TEST_F(MachiningBody, MadeWithoutDocumentIsASolidWithAnUnattachedFeatureManagerAndNoHostBody) {
  TestableBody body(nullptr, mvuPersistentID());
  EXPECT_EQ(body.GetBodyCategory(), 1);
  EXPECT_EQ(body.GetClassKind(), 1);
  EXPECT_EQ(body.GetBodyType(), 1);
  EXPECT_EQ(body.GetDocument(), nullptr);
  EXPECT_EQ(body.GetHostBody(), nullptr);
  ASSERT_NE(body.GetFeatureManager(), nullptr);
  EXPECT_NE(body.GetFeatureCounter(), nullptr);
  // -1 stands for no stock type; 0 and above are left free for real kinds.
  EXPECT_EQ(body.GetStockType(), -1);
  EXPECT_EQ(body.GetTotalQuantity(), 0);
  EXPECT_EQ(body.GetLotSize(), 0);
  // Without a document the quantity setters store nothing anywhere.
  body.SetTotalQuantity(7);
  EXPECT_EQ(body.GetTotalQuantity(), 0);
  EXPECT_DOUBLE_EQ(body.GetTotalCost(false, nullptr), 0.0);
  // The total reads 0.0 both for a body without a cost and for one that costs nothing, so
  // HasTotalCost is needed to tell them apart.
  EXPECT_FALSE(body.HasTotalCost());
}

// A stock given by a description (kind 5) is described by its saved costing data's name or its part file's
// name, and is what the body refers to, so that a baseline keeps it; other stocks have no description and
// the body refers to its cut-list item.
TEST_F(MachiningBody, AStockGivenByADescriptionIsDescribedByItsSourcesName) {
  // Both the file path and the saved name are filled in for each row, so picking the wrong source
  // shows. With kind 5, source 1 cuts "/parts/stock/bar stock.mrvprt" down to "bar stock.mrvprt",
  // while source 0 gives "Saved 1".
  const struct {
    int32_t kind;
    int32_t source;
    const char16_t* description;
    const char16_t* reference;
  } cases[] = {{5, 1, u"bar stock.mrvprt", u"bar stock.mrvprt"},
               {5, 0, u"Saved 1", u"Saved 1"},
               {1, 1, u"", u"Cut-List-Item1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.reference).ToUtf8());
    TestableBody body(nullptr, mvuPersistentID());
    Weldment::CustomStockSettings stock;
    stock.sourceKind = c.source;
    stock.filePath = u"/parts/stock/bar stock.mrvprt";
    stock.bodyName = u"Saved 1";
    body.UseStock(c.kind, stock);
    EXPECT_EQ(body.GetStockDescription(), CString(c.description));
    EXPECT_EQ(body.GetReferenceName(), CString(c.reference));
  }
}

TEST_F(MachiningBody, AHiddenHostBodyIsShownWhileTheBodyLivesAndHiddenAgainAfterwards) {
  host::TestModelBuilder builder = configtest::Blocks(1);
  builder.Hidden();
  OpenPart(builder);
  // Confirms the starting state; if the body were visible here, the checks that follow would say
  // nothing about showing it.
  ASSERT_TRUE(IsHidden(u"A"));
  {
    // The surrounding block ends this body's life before the last check, because it is the
    // destructor that hides the host body again.
    TestableBody body(Configuration(), IdOf(u"A"));
    EXPECT_EQ(body.GetDocument(), part);
    EXPECT_NE(body.GetHostBody(), nullptr);
    EXPECT_EQ(body.GetName(), CString(u"A"));
    EXPECT_FALSE(IsHidden(u"A"));
  }
  EXPECT_TRUE(IsHidden(u"A"));
}

// The counterpart of the test above: the destructor must restore the state it found, not hide the
// host body in every case.
TEST_F(MachiningBody, AVisibleHostBodyStaysVisible) {
  OpenPart(configtest::Blocks(1));
  { TestableBody body(Configuration(), IdOf(u"A")); }
  EXPECT_FALSE(IsHidden(u"A"));
}

TEST_F(MachiningBody, ACopySharesTheTemplateAndOwnsItsOwnPicturesAndCustomOperations) {
  Weldment::machiningtest::TemplateFixture fixture;
  TestableBody source(nullptr, mvuPersistentID());
  source.UseTemplate(fixture.Get());
  // The body takes over the bitmap, so the test does not delete it. Width and height differ so
  // that a copy with the two swapped would be noticed.
  source.SetPictureA(new Gdiplus::Bitmap(4, 3));
  source.AddCustomOperation(
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum(0), &source));
  source.SetCustomCost(12.5, false);
  source.SetStockType(3);
  // Drops the "made operation 0" entry of the source, leaving the log to show only what copying
  // does.
  recordtest::FactoryLog().clear();

  TestableBody copy(source, nullptr, mvuPersistentID());
  EXPECT_EQ(copy.GetMachiningTemplate().get(), fixture.Get().get());
  ASSERT_NE(copy.GetPictureA(), nullptr);
  // A different pointer with the same 4 by 3 size means the picture was duplicated. Had the
  // pointer been shared, two bodies would each own one bitmap.
  EXPECT_NE(copy.GetPictureA(), source.GetPictureA());
  EXPECT_EQ(copy.GetPictureA()->GetWidth(), 4u);
  EXPECT_EQ(copy.GetPictureA()->GetHeight(), 3u);
  // The source has no second picture, and the copy must keep that as null.
  EXPECT_EQ(copy.GetPictureB(), nullptr);
  ASSERT_EQ(copy.GetCustomOperations().size(), 1u);
  EXPECT_NE(copy.GetCustomOperations().front(), source.GetCustomOperations().front());
  // The single entry shows that the operation was copied through its factory and not made anew,
  // which would have logged "made operation 0".
  EXPECT_EQ(recordtest::FactoryLog(), std::vector<std::string>{"copied operation 0"});
  EXPECT_DOUBLE_EQ(copy.GetCustomCost(), 12.5);
  EXPECT_EQ(copy.GetStockType(), 3);
}

TEST_F(MachiningBody, DestructionFreesTheCustomOperationsThroughTheirFactory) {
  {
    TestableBody body(nullptr, mvuPersistentID());
    body.AddCustomOperation(
        Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum(2), &body));
  }
  // One "destroyed" for one "made" shows that the body owns the operations added to it and gives
  // each back once.
  EXPECT_EQ(recordtest::FactoryLog(), (std::vector<std::string>{"made operation 2", "destroyed operation 2"}));
}

// ---- costs ----

TEST_F(MachiningBody, TotalCostTakesTheImportedThenTheCustomThenTheComputedCostNeverBelowZero) {
  // A negative imported or custom cost means "not set", so 0 is a real value: with -1, 0 and 10
  // the total is 0, not 10. When calculated is true both user values are skipped, so 30, 20 and 10
  // give 10. A negative computed cost is raised to 0, which covers -1 for never computed as well
  // as -5.
  struct Case {
    const char* name;
    double imported, custom, computed;
    bool calculated;
    double expected;
  } cases[] = {
      {"imported first", 30.0, 20.0, 10.0, false, 30.0},
      {"custom without imported", -1.0, 20.0, 10.0, false, 20.0},
      {"a custom cost of 0 counts", -1.0, 0.0, 10.0, false, 0.0},
      {"computed without user values", -1.0, -1.0, 10.0, false, 10.0},
      {"calculated ignores user values", 30.0, 20.0, 10.0, true, 10.0},
      {"never computed reads 0", -1.0, -1.0, -1.0, false, 0.0},
      {"negative computed reads 0", -1.0, -1.0, -5.0, true, 0.0},
  };
  for (const Case& c : cases) {
    TestableBody body(nullptr, mvuPersistentID());
    body.SetImportedCost(c.imported);
    body.SetCustomCost(c.custom, false);
    body.SetComputed(c.computed, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(body.GetTotalCost(c.calculated, nullptr), c.expected) << c.name;
  }
}

// The tool option is one of seven positions and the rate is never negative; anything else is none. Both
// travel with a copy of the body and leave its total as it was.
TEST_F(MachiningBody, TheToolOptionAndTheRateKeepOnlyValuesTheyCanHold) {
  // The rows sit on the limits: tools 0 and 6 are kept, while 7 and -3 both become -1. A rate of
  // 0.0 is kept as a value, but -0.5 is stored as -1.0 and not as given, so one number alone means
  // "none".
  struct Case {
    int32_t tool;
    int32_t keptTool;
    double rate;
    double keptRate;
  } cases[] = {{0, 0, 0.0, 0.0}, {6, 6, 0.125, 0.125}, {7, -1, -0.5, -1.0}, {-3, -1, -1.0, -1.0}};
  for (const Case& c : cases) {
    TestableBody body(nullptr, mvuPersistentID());
    body.SetComputed(10.0, 0.0, 0.0);
    body.SetDefaultTool(c.tool);
    body.SetRate(c.rate);
    EXPECT_EQ(body.GetDefaultTool(), c.keptTool) << c.tool;
    EXPECT_EQ(body.HasDefaultTool(), c.keptTool != -1) << c.tool;
    EXPECT_DOUBLE_EQ(body.GetRate(), c.keptRate) << c.rate;
    EXPECT_EQ(body.HasRate(), c.keptRate >= 0.0) << c.rate;
    EXPECT_DOUBLE_EQ(body.GetTotalCost(false, nullptr), 10.0);
    TestableBody copy(body, nullptr, mvuPersistentID());
    EXPECT_EQ(copy.GetDefaultTool(), c.keptTool);
    EXPECT_DOUBLE_EQ(copy.GetRate(), c.keptRate);
  }
}

TEST_F(MachiningBody, TheUsersTimeStandsForTheComputedOneUntilANegativeTimeRemovesIt) {
  struct Case {
    const char* name;
    double entered;
    bool kept;
    double shown;
  } cases[] = {
      {"a time replaces the computed one", 42.5, true, 42.5},
      {"a time of 0 counts", 0.0, true, 0.0},
      {"a negative time removes it", -1.0, false, 12.0},
      {"any negative time removes it", -0.5, false, 12.0},
  };
  for (const Case& c : cases) {
    TestableBody body(nullptr, mvuPersistentID());
    body.SetComputedTime(12.0);
    // A first override of 30 is entered so that the negative rows have something to remove;
    // without it, 12.0 would be shown even if removal did nothing.
    body.SetTimeOverride(30.0);
    body.SetTimeOverride(c.entered);
    // Asked through the base interface, the way callers that do not know the concrete body see the
    // time.
    Weldment::BodyInterface& asBody = body;
    EXPECT_EQ(asBody.HasTimeOverride(), c.kept) << c.name;
    EXPECT_DOUBLE_EQ(asBody.GetTime(), c.shown) << c.name;
  }
  // A new computation keeps the user's time.
  TestableBody body(nullptr, mvuPersistentID());
  body.SetTimeOverride(7.0);
  body.SetComputedTime(99.0);
  EXPECT_DOUBLE_EQ(body.GetTime(), 7.0);
}

TEST_F(MachiningBody, MarkupValuesAreKeptPerMarkupType) {
  TestableBody body(nullptr, mvuPersistentID());
  body.SetMarkUpType(0);
  body.SetMarkUpPercent(0.1);
  body.SetMarkUpType(1);
  body.SetMarkUpPercent(0.2);
  EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.2);
  body.SetMarkUpType(0);
  EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.1);
  body.SetMarkUpType(2);
  body.SetMarkUpPercent(0.9);
  EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.0);
  body.SetMarkUpType(0);
  EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.1);
}

// A negative value serves as "no override", so 0.0 has to count as one the user entered.
TEST_F(MachiningBody, OperationsCostOverrideCountsFromZero) {
  TestableBody body(nullptr, mvuPersistentID());
  EXPECT_FALSE(body.HasOperationsCostOverride());
  body.SetOperationsCostOverride(0.0);
  EXPECT_TRUE(body.HasOperationsCostOverride());
  EXPECT_DOUBLE_EQ(body.GetOperationsCost(), 0.0);
  body.SetOperationsCostOverride(-1.0);
  EXPECT_FALSE(body.HasOperationsCostOverride());
}

// A library feature of a fixed cost, held by the test.
struct PricedLibraryFeature : Weldment::mvmLibFeatInterface {
  CString name = u"Library";
  mvuVec3d direction;
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return Weldment::mvmFeatureTypeEnum::LibraryFeature; }
  Weldment::MachiningBodyInterface* GetBody() const override { return nullptr; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 100.0; }
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override { return 0.0; }
  // Adds no setups to the caller's list; together with the zero times this leaves the 100 of
  // GetCost as the only amount the feature brings in.
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  int32_t GetTemplateRowId() const override { return 0; }
  bool IsPricedFromDefaults() const override { return false; }
};

TEST_F(MachiningBody, RecalculationTotalsTheStoredCostsAndClearsThePendingMark) {
  Weldment::machiningtest::TemplateFixture fixture;
  // With no markup the total must equal the sum of the costs, so the expected 100 needs no
  // allowance for it.
  fixture.Get()->SetMarkupDiscount(0.0);
  TestableBody body(nullptr, mvuPersistentID());
  // The cost run computes the costs: a library feature of 100 is the whole of this body's.
  body.SetComputed(-1.0, 0.0, 0.0);
  PricedLibraryFeature library;
  body.GetLibraryFeatures().push_back(&library);
  body.SetCostsPending(1);
  // Without a template the recalculation produces no total: the cost stays at -1, which
  // GetTotalCost reads as 0. The same call gives 100 once a template is set.
  body.Recalculate(false);
  EXPECT_DOUBLE_EQ(body.GetTotalCost(true, nullptr), 0.0);
  body.UseTemplate(fixture.Get());
  body.Recalculate(false);
  EXPECT_EQ(body.GetCostsPending(), 0);
  EXPECT_DOUBLE_EQ(body.GetTotalCost(true, nullptr), 100.0);
  EXPECT_TRUE(body.HasTotalCost());
  // The list holds a pointer to a local that was declared after the body and is therefore
  // destroyed before it. Emptying the list keeps the body's destructor from meeting that pointer.
  body.GetLibraryFeatures().clear();
}

TEST_F(MachiningBody, ATemplateMarkupOfFifteenPercentBecomesTheFractionOnTheFirstComputation) {
  OpenPart(configtest::Blocks(1));
  // The lack of costing data is what makes this a first computation, in which the template's
  // markup is taken over; with costing data the body keeps its own, as the next test shows.
  part->SetHasCostingData(false);
  Weldment::machiningtest::TemplateFixture fixture;
  fixture.Get()->SetMarkupDiscount(15.0);
  struct Case {
    // Type 0 applies the markup to material and manufacturing together, 0.15 * 100 = 15, and type
    // 1 to the material alone, 0.15 * 40 = 6. The totals are then 115 and 106.
    int32_t templateType;
    double expectedAmount;
  } cases[] = {{0, 0.15 * (40.0 + 60.0)}, {1, 0.15 * 40.0}};
  for (const Case& c : cases) {
    fixture.Get()->SetMarkupDiscountType(c.templateType);
    TestableBody body(Configuration(), IdOf(u"A"));
    body.UseTemplate(fixture.Get());
    // The manufacturing cost comes first and the material cost second; swapping them would pass
    // for type 0 but give 9 instead of 6 for type 1.
    const double total = body.ApplyTotalRule(60.0, 40.0);
    EXPECT_EQ(body.GetMarkUpType(), c.templateType);
    EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.15);
    EXPECT_NEAR(body.GetMarkUpCost(), c.expectedAmount, 1e-9);
    EXPECT_NEAR(total, 100.0 + c.expectedAmount, 1e-9);
    // Taking the template's markup does not set the mark that the user's markup is applied.
    EXPECT_FALSE(body.IsMarkUpApplied());
  }
}

TEST_F(MachiningBody, TheTotalRuleUsesTheUsersMarkupOnceCostingDataExistsAndNothingWithoutTemplate) {
  OpenPart(configtest::Blocks(1));
  part->SetHasCostingData(true);
  Weldment::machiningtest::TemplateFixture fixture;
  fixture.Get()->SetMarkupDiscount(15.0);
  TestableBody body(Configuration(), IdOf(u"A"));
  // Without a template the rule returns 0, not the plain sum of 100.
  EXPECT_DOUBLE_EQ(body.ApplyTotalRule(60.0, 40.0), 0.0);
  body.UseTemplate(fixture.Get());
  // The template's 15 percent is ignored because costing data exists, and the user's markup is not
  // applied yet, so the result is just 60 + 40.
  EXPECT_DOUBLE_EQ(body.ApplyTotalRule(60.0, 40.0), 100.0);
  body.SetMarkUpApplied(true);
  body.SetMarkUpType(1);
  body.SetMarkUpPercent(0.5);
  // Half of the material cost is added: 100 + 0.5 * 40 = 120.
  EXPECT_DOUBLE_EQ(body.ApplyTotalRule(60.0, 40.0), 120.0);
  EXPECT_DOUBLE_EQ(body.GetMarkUpCost(), 20.0);
}

TEST_F(MachiningBody, QuantitiesLiveOnTheBodyOfASingleBodyPartAndOnTheConfigurationOtherwise) {
  // With one body the configuration's 5 and 6 are not used: the body starts at 100 for both, and
  // setting 40 and 8 leaves the configuration alone. With two bodies it reads 5 and 6 from the
  // configuration and writes 40 and 8 back to it.
  struct Case {
    int bodies;
    bool onBody;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    OpenPart(configtest::Blocks(c.bodies));
    Configuration()->SetTotalQuantity(5);
    Configuration()->SetLotSize(6);
    {
      TestableBody body(Configuration(), IdOf(u"A"));
      EXPECT_EQ(body.GetTotalQuantity(), c.onBody ? 100 : 5) << c.bodies;
      EXPECT_EQ(body.GetLotSize(), c.onBody ? 100 : 6) << c.bodies;
      body.SetTotalQuantity(40);
      body.SetLotSize(8);
      EXPECT_EQ(body.GetTotalQuantity(), 40) << c.bodies;
      EXPECT_EQ(body.GetLotSize(), 8) << c.bodies;
      EXPECT_EQ(Configuration()->GetTotalQuantity(), c.onBody ? 5 : 40) << c.bodies;
      EXPECT_EQ(Configuration()->GetLotSize(), c.onBody ? 6 : 8) << c.bodies;
    }
    // Removes this pass's document so that the next pass opens its own part. The body's block has
    // ended by then, and the pointer is cleared because TearDown would otherwise follow it to a
    // removed document.
    project->RemoveDocument(sink);
    part = nullptr;
  }
}

// ---- task-pane forwarders ----

TEST_F(MachiningBody, ForwardersReachThePaneOnlyForTheActiveBody) {
  OpenPart(configtest::Blocks(1));
  auto pane = std::make_shared<RecordingPane>();
  TestableBody body(Configuration(), IdOf(u"A"));
  TestableBody detached(nullptr, mvuPersistentID());
  // Stock type 1 is one of those that accept a group option; the calls further down depend on it.
  body.SetStockType(1);

  // Not the active body: nothing reaches the pane.
  project->SetPane(pane);
  EXPECT_FALSE(body.ApplyStockType(2));
  EXPECT_FALSE(detached.ApplyGeneralDouble(1.0));
  EXPECT_TRUE(pane->calls.empty());

  // A body reaches the pane only when its configuration names it as active and the project has a
  // pane; the checks around this line take away one condition at a time.
  Configuration()->SetActiveBody(&body);
  // Active, without a pane.
  project->SetPane(nullptr);
  EXPECT_FALSE(body.ApplyStockType(2));
  EXPECT_FALSE(body.SetCurrentMaterialClass(u"Steel"));

  project->SetPane(pane);
  EXPECT_TRUE(body.ApplyStockType(2));
  EXPECT_TRUE(body.SetCurrentMaterialClass(u"Steel"));
  EXPECT_TRUE(body.ApplyGroupOption(1));
  // The double of the general page goes to the pane's custom stock value.
  EXPECT_TRUE(body.ApplyGeneralDouble(2.5));
  EXPECT_DOUBLE_EQ(pane->lastDouble, 2.5);
  // A pane without the control refuses.
  EXPECT_FALSE(body.ApplyGeneralText(u"x"));
  // Comparing the full list also shows that the refused general text left no entry and that each
  // accepted call arrived once.
  EXPECT_EQ(pane->calls, (std::vector<std::string>{"ApplyStockType 2", "ApplyMaterialClass Steel",
                                                   "ApplyGroupOption on", "ApplyCustomStockValue"}));
  // The forwarder changes nothing itself.
  EXPECT_EQ(body.GetStockType(), 1);

  pane->calls.clear();
  // The group option is passed on for stock types 1 and 3 only among those tried here; for 2, 5
  // and the unset -1 the body refuses by itself, even though the pane would accept.
  for (int32_t stock : {2, 5, -1}) {
    body.SetStockType(stock);
    EXPECT_FALSE(body.ApplyGroupOption(1)) << stock;
  }
  body.SetStockType(3);
  EXPECT_TRUE(body.ApplyGroupOption(0));
  EXPECT_EQ(pane->calls, std::vector<std::string>{"ApplyGroupOption off"});
  // The body is a local, so the configuration must let go of it before the test returns.
  Configuration()->SetActiveBody(nullptr);
  project->SetPane(nullptr);
}

// ---- the stored record ----

TEST_F(MachiningBody, TheRecordRoundTripsAtTheCurrentVersion) {
  TestableBody body(nullptr, mvuPersistentID());
  body.SetStockMembers();
  body.SetCustomCost(3.25, false);
  body.SetImportedCostIndex(2);
  body.SetImportedCost(9.5);
  body.SetMarkUpType(1);
  body.SetMarkUpPercent(0.3);
  body.SetMarkUpApplied(true);
  body.SetMarkUpRuleId(17);
  body.SetMarkUpEdited(true);
  body.SetExcluded(true);
  body.SetStockType(2);
  body.SetPlateFixedSize(true);
  body.SetCustomDensity(7.8);
  body.UseCustomCost();
  body.SetAnalysisOption(true);
  const Bytes first = RecordOf(body);

  TestableBody read(nullptr, mvuPersistentID());
  ReadRecord(read, first);
  // Writing the body that was read must give the same bytes, which covers stored members that have
  // no getter. The checks below then confirm that the values landed in the right members.
  EXPECT_EQ(RecordOf(read), first);
  EXPECT_DOUBLE_EQ(read.GetCustomCost(), 3.25);
  EXPECT_EQ(read.GetImportedCostIndex(), 2);
  EXPECT_DOUBLE_EQ(read.GetImportedCost(), 9.5);
  EXPECT_DOUBLE_EQ(read.GetMarkUpPercent(), 0.3);
  EXPECT_EQ(read.GetMarkUpRuleId(), 17);
  EXPECT_TRUE(read.IsMarkUpEdited());
  EXPECT_TRUE(read.IsExcluded());
  EXPECT_EQ(read.GetStockType(), 2);
  EXPECT_TRUE(read.IsPlateFixedSize());
  // A new body reports type 1, so the 2 must have come from the record.
  EXPECT_EQ(read.GetBodyType(), 2);
  EXPECT_TRUE(read.GetAnalysisOption());
  EXPECT_EQ(read.GetCutListItemName(), CString(u"Cut-List-Item1"));
}

TEST_F(MachiningBody, TheTemplateCopyComesBackAsAPrivateTemporaryTemplateHandedToTheProject) {
  Weldment::machiningtest::TemplateFixture fixture;
  TestableBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get());
  const Bytes record = RecordOf(body);
  TestableBody withoutTemplate(nullptr, mvuPersistentID());
  // The body with a template carries a copy of it in its record, which makes that record longer
  // than a plain one.
  EXPECT_GT(record.size(), RecordOf(withoutTemplate).size());

  TestableBody read(nullptr, mvuPersistentID());
  ReadRecord(read, record);
  ASSERT_NE(read.GetMachiningTemplate(), nullptr);
  const CString working = read.GetWorkingTemplatePath();
  EXPECT_TRUE(mvuFileExists(working));
  EXPECT_GT(working.Find(u".mrvctm"), 0);
  // The read body works from a temporary file, so the working path is set while the template path
  // stays empty; code that needs the file must ask for the working path.
  EXPECT_TRUE(read.GetTemplatePath().IsEmpty());
  ASSERT_EQ(project->GetTemporaryFiles().size(), 1u);
  // The project keeps the file's title, not its full path.
  EXPECT_EQ(project->GetTemporaryFiles().front(), mvuGetFileTitle(working, false, false, false));
  // The temporary file stays on disk independently of the body, so the test deletes it.
  Weldment::RemoveEmbeddedTemplateFile(working);
}

TEST_F(MachiningBody, TheImportedValueIsStoredExactlyWhenTheImportedCostIndexIsSet) {
  TestableBody none(nullptr, mvuPersistentID());
  TestableBody indexed(nullptr, mvuPersistentID());
  // Index 0 is a valid index and -1 means unset. Setting 0 therefore makes the record exactly one
  // double longer, even though no imported value was entered.
  indexed.SetImportedCostIndex(0);
  EXPECT_EQ(RecordOf(indexed).size(), RecordOf(none).size() + sizeof(double));
  TestableBody read(nullptr, mvuPersistentID());
  ReadRecord(read, RecordOf(indexed));
  EXPECT_EQ(read.GetImportedCostIndex(), 0);
  EXPECT_EQ(RecordOf(read), RecordOf(indexed));
}

// A record of an older version, written item by item as that version wrote it; the feature lists are
// empty lists as the body writes them.
Bytes OldRecord(int version, int32_t quantity, int32_t lotSize) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    // This body lends its WriteFeatureList for the empty lists; its own values do not enter the
    // record.
    TestableBody scratch(nullptr, mvuPersistentID());
    mvuStreamWriter writer(memory);
    writer << version;
    writer << CString(u"Old body") << CString(u"") << 0;  // name, template path, no template copy
    Weldment::mvmStockMaterial().Write(writer);
    mvuIDGenerator(true).Write(writer);
    if (version >= 12) writer << false;
    writer << 0;  // custom operations
    scratch.WriteFeatureList(Weldment::LibraryFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::HoleFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::FaceFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::PatternedHoleList(), writer);
    scratch.WriteFeatureList(Weldment::ChamferFeatureList(), writer);
    if (version >= 7) scratch.WriteFeatureList(Weldment::CutPathFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::MillingFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::GrooveFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::EndProfileFeatureList(), writer);
    scratch.WriteFeatureList(Weldment::VolumeFeatureList(), writer);
    if (version >= 4) scratch.WriteFeatureList(Weldment::FilletFeatureList(), writer);
    if (version >= 7) scratch.WriteFeatureList(Weldment::OtherFeatureList(), writer);
    writer << 0 << 0 << 0 << 0;  // three setup lists, setup groups
    if (version >= 7) writer << 0 << 0;
    writer.WritePicture(nullptr);
    writer.WritePicture(nullptr);
    // The reading test looks for three of these: 120.0 as the total cost, 15.0 as the operations
    // cost and 0.1 as the markup fraction. The order is that of the format, so an item added or
    // moved shifts all that follow.
    writer << 0.0 << 120.0 << 40.0 << 80.0 << 0.0 << 15.0 << 0.1 << 0.0 << 0 << true << false;
    // Before version 5 the quantity and lot size were part of the body's record; reading them
    // passes them on to the configuration.
    if (version < 5) writer << quantity << lotSize << true;
    writer << true << 50.0 << -1.0 << false << -1.0 << -1.0;
    writer << 1 << -1 << false << false;
    // Writes (1, 2, 3), (2, 2, 3) and (3, 2, 3). The X differs in each so that the reading test
    // can tell them apart: it expects 3.0 for the plus offsets, which is the third.
    for (int i = 0; i < 3; ++i) mvuVec3d(1.0 + i, 2.0, 3.0).Write(writer);
    writer << 0.0 << 0.0 << 0 << false << true << false << true;
    writer << false;  // no baseline
    // The 1.5 is the cylinder's plus margin; a version 3 record has no such item, so the body
    // keeps 0.0.
    if (version >= 4) writer << 3 << 1.5 << 2.5 << 0.5;
    if (version >= 5) writer << 1;
    if (version >= 7) {
      writer << false;  // no body costing options
      if (version >= 8) writer << false;
      if (version == 7) writer << 0 << 0;  // the keyed objects' two empty maps, without a flag
      // The 4 is the imported cost index and 7.85 the custom density. Because the index is not -1,
      // the imported value has to follow as one more double.
      writer << 4 << -1 << 7.85 << 0 << 1.0e9 << 2.0e9 << 50 << true << 1 << 1 << 33.0;
      writer << 44.0;  // the imported value of index 4
    }
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

TEST_F(MachiningBody, OlderRecordsReadTheItemsOfTheirVersionAndKeepDefaultsForTheRest) {
  struct Case {
    int version;
    bool quantitiesToConfiguration;
    double cylinderPlus;
    int32_t importedIndex;
    double customDensity;
  } cases[] = {
      {3, true, 0.0, -1, -1.0},
      {4, true, 1.5, -1, -1.0},
      {7, false, 1.5, 4, 7.85},
  };
  for (const Case& c : cases) {
    // Declared before the body, so it outlives the body that refers to it. It starts at 1 and 1,
    // which makes it visible whether reading an old record changed it.
    Weldment::ConfigurationData configuration(1, nullptr);
    configuration.SetTotalQuantity(1);
    configuration.SetLotSize(1);
    TestableBody body(&configuration, mvuPersistentID());
    // The 25 and 5 are in the stream only for versions 3 and 4, where they must end up on the
    // configuration; version 7 leaves it at 1 and 1.
    ReadRecord(body, OldRecord(c.version, 25, 5));
    EXPECT_DOUBLE_EQ(body.GetTotalCost(true, nullptr), 120.0) << c.version;
    EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.1) << c.version;
    EXPECT_DOUBLE_EQ(body.GetOperationsCost(), 15.0) << c.version;
    EXPECT_TRUE(body.IsMarkUpApplied()) << c.version;
    EXPECT_EQ(body.GetStockType(), 1) << c.version;
    // The cylinder getters read the preview, which takes the stored margins when they are re-applied.
    body.ReapplyStockSettings();
    EXPECT_DOUBLE_EQ(body.GetCylinderPlusLength(), c.cylinderPlus) << c.version;
    EXPECT_EQ(body.GetImportedCostIndex(), c.importedIndex) << c.version;
    EXPECT_DOUBLE_EQ(body.GetCustomDensity(), c.customDensity) << c.version;
    // Without an imported cost index there is no stored value and the basis reads 0.0; version 7
    // has index 4 and so reads the 44.0 at the end of its record.
    EXPECT_DOUBLE_EQ(body.GetImportedCostBasis(), c.importedIndex == -1 ? 0.0 : 44.0) << c.version;
    EXPECT_EQ(body.GetBodyType(), 1) << c.version;
    EXPECT_EQ(configuration.GetTotalQuantity(), c.quantitiesToConfiguration ? 25 : 1) << c.version;
    EXPECT_EQ(configuration.GetLotSize(), c.quantitiesToConfiguration ? 5 : 1) << c.version;
    mvuVec3d offsets;
    body.GetStockOffsetsPlus(&offsets);
    EXPECT_DOUBLE_EQ(offsets.X(), 3.0) << c.version;
  }
}

// The custom operations of a record: "k" a kind key and an operation record (the recording operations
// refuse to read theirs); damage ends the read and the body keeps no operation.
TEST_F(MachiningBody, ACustomOperationThatCannotBeReadEndsTheReadAndNothingIsKept) {
  struct Case {
    const char* name;
    std::vector<int32_t> items;  // count, then kind keys
    std::vector<std::string> log;
  } cases[] = {
      {"unknown kind", {1, 42}, {}},
      {"a made operation that cannot read its record", {1, 0}, {"made operation 0", "destroyed operation 0"}},
      {"negative count", {-1}, {}},
      {"count beyond the stream", {1000000}, {}},
  };
  for (const Case& c : cases) {
    TestableBody clean(nullptr, mvuPersistentID());
    Bytes bytes = RecordOf(clean);
    CComPtr<IStream> memory;
    CreateMemoryStream(&memory);
    {
      mvuStreamWriter writer(memory);
      writer << 15 << CString(u"Damaged") << CString(u"") << 0;
      Weldment::mvmStockMaterial().Write(writer);
      mvuIDGenerator(true).Write(writer);
      writer << false;
      // The stream ends after these numbers. {1, 42} announces one operation of a kind no factory
      // knows, and {1, 0} one that is made but refuses its record. For {1000000} the log stays
      // empty, so the count is rejected before an operation is made.
      for (int32_t item : c.items) writer << item;
      writer.Flush();
    }
    GetMemoryStreamBytes(memory, &bytes);
    // Removes what the previous case logged, so that each comparison sees a single read.
    recordtest::FactoryLog().clear();
    TestableBody body(nullptr, mvuPersistentID());
    EXPECT_THROW(ReadRecord(body, bytes), mvuStreamReader::mvuReadError) << c.name;
    EXPECT_TRUE(body.GetCustomOperations().empty()) << c.name;
    // Where an operation had been made before the failure, it must also have been destroyed; a
    // "made" without its "destroyed" would mean the failed read left it behind.
    EXPECT_EQ(recordtest::FactoryLog(), c.log) << c.name;
  }
}

}  // namespace machining_body_test
