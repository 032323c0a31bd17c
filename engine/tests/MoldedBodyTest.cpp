// The cast and plastic bodies: the molded cost run (material with waste, mold share, process), the
// volume with waste, the stored tail, the molded data a template's rows give, and their factory keys.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdditiveFeature.h"
#include "CastingBody.h"
#include "ConfigurationData.h"
#include "CostingDefaultsInterface.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "GeneralBaseline.h"
#include "GeneralReport.h"
#include "GeneralBodyTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "PlasticBody.h"
#include "ReportOptions.h"
#include "RatebookStore.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvcMessageBox.h"

#include "com/Stream.h"
#include "office/ExcelApplication.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "ui/mfc/ModalRunner.h"

namespace molded_body_test {

using Bytes = std::vector<uint8_t>;

// A process whose figures the test sets; counts its recalculations and the records it read.
class FakeProcessFeature : public Weldment::ProcessFeatureInterface {
 public:
  // Plain values a test sets before the feature is moved into a body. The body owns it from then
  // on, so a test that wants to look at the counters keeps a raw pointer taken before the move.
  double cost = 0.0;
  double setupCost = 0.0;
  double setupCostPerQuantity = 0.0;  // total setup cost spread over the quantity asked for
  int recalculations = 0;
  // The two values differ on purpose: a readValue of 7 after a load shows that the process record
  // really went through the stream, since a feature that read nothing still holds 0.
  int32_t readValue = 0;
  int32_t writtenValue = 7;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer << writtenValue; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader >> readValue; }
  void Recalculate() override { ++recalculations; }
  double GetCost() override { return cost; }
  double GetSetupCost() override { return setupCost; }
  // The division is in floating point because the total is a double: 600 for 50 parts gives 12.
  // For 0 parts it gives infinity, so a body that asked for that quantity would show it in its
  // total.
  double GetSetupCostForQuantity(int32_t quantity) override { return setupCostPerQuantity / quantity; }
  double GetSetupMinutes() override { return 0.0; }
  int32_t GetMachineId() override { return 0; }
  void ResetFeature() override {}
};

// A cast body whose figures the test sets directly.
class FiguresBody : public Weldment::CastingBody {
 public:
  using CastingBody::CastingBody;
  using CastingBody::SetFigures;
};

// Stores a body the way ReadBody expects it: the storage version first, then the body's own
// record. The bytes are fetched after the flush and after the writer's scope has ended, so they
// hold the whole record.
Bytes WriteBody(Weldment::GeneralBody& body) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << Weldment::PartDoc::kStorageVersion;
    body.Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// The counterpart of WriteBody. ReadVersion has to run before the body reads, because it takes the
// leading version number off the stream. A read error is not caught here; it reaches the test,
// which the round trip test relies on.
void ReadBody(Weldment::GeneralBody& body, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.Read(reader);
}

// The stock material record with a density and a user unit cost, the material unknown to the template.
void GiveMaterial(Weldment::GeneralBody& body, double density, double unitCost) {
  // Puts the material in by way of the stored form instead of setters: a record is written by hand
  // to one stream and read back from a second one opened on its bytes. The body needs no template
  // for this.
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // The version is fixed here and not taken from PartDoc, so the fields below have to keep the
    // order in which the stock material reads a record of this version.
    writer << 15;
    // Unit cost and density are both doubles with a constant between them, so the compiler cannot
    // tell a swapped pair. The cost tests would not either, as the material cost is the product of
    // the two with the volume.
    writer << int32_t{901} << int32_t{902} << int32_t{0} << CString() << int32_t{0} << CString(u"Zinc") << CString()
           << CString(u"Zamak") << unitCost << 0.0 << density << false << false << false;
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  body.GetStockMaterial()->Read(reader);
}

// The bridge over the real template store, so that a stored template copy is checked and opened.
class MoldedStoreBridge : public FakeBridge {
 public:
  // The store comes from a create function and goes back through its matching destroy function,
  // which the shared pointer holds as its deleter. Sharing lets callers of GetTemplateManager keep
  // it while the bridge also holds it.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  CString GetDataFolder() override { return dataFolder; }
  // Keeps the text and answers 0 at once, so no test waits for a user. Tests count or clear the
  // messages, and the one that offers to save a carried template copy relies on 0 being taken as a
  // refusal.
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return 0;
  }
  CString dataFolder;
  std::vector<CString> messages;
};

// Fixture for a costed body in a real part document. It builds a chain of bridge, add-in, project,
// sink, part and configuration, in which later links hold raw pointers to earlier ones. Bodies
// made in a test point to the configuration, so they have to be gone before TearDown takes the
// chain apart.
class MoldedBodyTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    // A pointer for the whole process. TearDown sets it back to null before the add-in is
    // destroyed, so the next test does not meet a pointer to a dead object.
    Weldment::SetProcessAddin(addin.get());
    // A 0.1 m cube: 0.001 cubic metres.
    Open(host::TestModelBuilder().Block("Housing", {0, 0, 0}, {0.1, 0.1, 0.1}).Part());
    // The sink is built on the model, the part on the sink and the configuration on the part, so
    // the document has to be open before this line and the three steps cannot change places.
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  }
  void TearDown() override {
    // Taken down against the build order: each object is released while the ones it points to
    // still exist.
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    // The bridge is a member of this fixture and ends with it, so the process must let go of it
    // here. This comes after the project is gone, which was built with the same bridge.
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  template <class Kind>
  std::unique_ptr<Kind> Make() {
    // Each call gives a new body on the same host block, so several bodies of one test share the
    // persistent id and the name but no costing state. The caller owns the body.
    return std::make_unique<Kind>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Housing")));
  }

  // Members are destroyed from the last to the first, so the kinds, the bridge and the template
  // fixture outlast the objects below them that are built on them.
  generalbodytest::RealCustomOperationKinds kinds;
  MoldedStoreBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};
using MoldedBody = MoldedBodyTest;
using CastingBody = MoldedBodyTest;
using PlasticBody = MoldedBodyTest;

TEST_F(MoldedBody, TheCostRunPricesWeightWithWasteTheMoldShareAndTheProcess) {
  struct Case {
    const char* shows;
    double moldCost;
    int32_t quantity;
    double process;
    double material, perPart, total;
  };
  const Case cases[] = {
      {"unit cost 2 x weight 10 x waste 0.1 gives 22", 0.0, 100, 0.0, 22.0, 0.0, 22.0},
      {"1000 over 100 parts adds 10", 1000.0, 100, 0.0, 22.0, 10.0, 32.0},
      {"a material the template lacks prices no process", 0.0, 100, 5.0, 22.0, 0.0, 22.0},
      {"no parts to make share no mold cost", 1000.0, 0, 0.0, 22.0, 0.0, 22.0},
  };
  fixture.SetUnits(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = Make<Weldment::CastingBody>();
    // Has to come before the cost run, which does nothing for a body without a template. The path
    // is empty because the template is handed over as an object.
    body->UseTemplate(fixture.Get(), u"");
    GiveMaterial(*body, 10000.0, 2.0);
    Weldment::MoldedData data;
    data.wasteFraction = 0.1;
    data.moldCost = c.moldCost;
    body->SetMoldedData(data);
    // This is the divisor of the mold cost: 1000 over 100 parts gives 10 a part. For a quantity of
    // 0 the body answers a share of 0 instead of dividing.
    body->SetTotalQuantity(c.quantity);
    auto process = std::make_unique<FakeProcessFeature>();
    process->cost = c.process;
    // Taken before the move below, after which the unique pointer is empty and the body owns the
    // feature.
    FakeProcessFeature* feature = process.get();
    body->SetProcessFeature(std::move(process));
    body->ComputeCosts();
    EXPECT_NEAR(body->GetMaterialCost(), c.material, 1e-9);
    EXPECT_NEAR(body->GetMoldCostPerPart(), c.perPart, 1e-9);
    // Stays 0 even in the case whose process costs 5: the Zinc given above is not a material of
    // the template, so the run leaves the process out.
    EXPECT_DOUBLE_EQ(body->GetManufacturingCost(), 0.0);
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), c.total, 1e-9);
    // The count tells a process that was not run from one that was run and then dropped from the
    // sum; the costs alone would look the same.
    EXPECT_EQ(feature->recalculations, 0);
  }
}

// Two runs of the same body. While the project's data is not loaded, the run announces changed
// costs but computes nothing. Once it is loaded, the run is framed by a start and a ready event
// and leaves figures behind.
TEST_F(MoldedBody, TheUpdateRunWaitsForThePartsDataAndOtherwiseTellsThePartWhenItStartsAndEnds) {
  std::vector<std::string> events;
  struct Listener {
    std::vector<std::string>* events;
    void Started() { events->push_back("started"); }
    void Costs() { events->push_back("costs changed"); }
    void Ready(bool ready) { events->push_back(ready ? "ready" : "not ready"); }
  } listener{&events};
  // Handlers are given as a pair of object and member function. The same pairs are used at the end
  // to take them off again, so both lists have to stay in step.
  part->RecalculationStarted += std::make_pair(&listener, &Listener::Started);
  part->CostsChanged += std::make_pair(&listener, &Listener::Costs);
  part->ReadyChanged += std::make_pair(&listener, &Listener::Ready);
  fixture.SetUnits(1);
  auto body = Make<Weldment::CastingBody>();
  body->UseTemplate(fixture.Get(), u"");
  GiveMaterial(*body, 10000.0, 2.0);
  // Without a process the run prices the material alone, which leaves one figure to check.
  body->SetProcessFeature(nullptr);

  project->SetDataLoaded(false);
  body->Recalculate(true);
  EXPECT_EQ(events, std::vector<std::string>{"costs changed"});
  // Asks whether a total was computed at all. The total's value could not tell this, as it reads 0
  // both before a run and for a body that costs nothing.
  EXPECT_FALSE(body->HasTotalCost());

  // Drops the event of the first run, so that the first entry checked below belongs to the second
  // one.
  events.clear();
  project->SetDataLoaded(true);
  body->Recalculate(true);
  // Stops the test if nothing was reported, because front and back of an empty vector are
  // undefined.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "started");
  EXPECT_EQ(events.back(), "ready");
  // The part's configuration was recalculated in between: it says so itself.
  EXPECT_NE(std::find(events.begin(), events.end(), "not ready"), events.end());
  // Weight 10 x unit cost 2. No waste has been set on this body, so nothing is added to the 20.
  EXPECT_NEAR(body->GetMaterialCost(), 20.0, 1e-9);
  // The listener is a local object while the part lives on until TearDown. A handler left attached
  // would be called on an object that no longer exists if the part reported anything later.
  part->RecalculationStarted -= std::make_pair(&listener, &Listener::Started);
  part->CostsChanged -= std::make_pair(&listener, &Listener::Costs);
  part->ReadyChanged -= std::make_pair(&listener, &Listener::Ready);
}

// A material is given so that the missing template is the one thing that stops the run. The
// getters answer 0 for figures that were not computed, and HasTotalCost tells that state from a
// real price of 0.
TEST_F(MoldedBody, WithoutTemplateTheCostRunChangesNothing) {
  auto body = Make<Weldment::PlasticBody>();
  GiveMaterial(*body, 10000.0, 2.0);
  body->ComputeCosts();
  EXPECT_DOUBLE_EQ(body->GetTotalCost(true, nullptr), 0.0);
  EXPECT_DOUBLE_EQ(body->GetMaterialCost(), 0.0);
  EXPECT_FALSE(body->HasTotalCost());
}

TEST_F(MoldedBody, VolumeGrowsByTheWasteShare) {
  auto body = Make<Weldment::CastingBody>();
  Weldment::MoldedData data;
  data.wasteFraction = 0.25;
  body->SetMoldedData(data);
  // 0.001 x (1 + 0.25) = 0.00125. No cost run comes in between, so the waste acts on the volume as
  // soon as the molded data is set.
  EXPECT_NEAR(body->GetVolume(), 0.00125, 1e-12);
}

// What-if for another quantity, starting from figures set by hand. The current setup of 3 is taken
// out of the manufacturing cost of 8, which leaves 5 that does not depend on the quantity; the
// setup and the mold share for the new quantity are then added.
TEST_F(MoldedBody, TheCostAtAnotherQuantitySwapsTheProcessSetupAndSharesTheMold) {
  auto body = Make<FiguresBody>();
  Weldment::MoldedData data;
  data.moldCost = 1000.0;
  body->SetMoldedData(data);
  auto process = std::make_unique<FakeProcessFeature>();
  process->setupCost = 3.0;  // inside the manufacturing cost of 8 at the current quantity
  process->setupCostPerQuantity = 600.0;
  body->SetProcessFeature(std::move(process));
  // The three shares 8, 20 and 10 add up to 38. The manufacturing cost is passed a second time
  // because the body keeps it beside the total and needs it later to take the old setup out.
  body->SetFigures(body->ComputeTotalCost(8.0, 20.0, 10.0), 8.0);
  ASSERT_NEAR(body->GetTotalCost(true, nullptr), 38.0, 1e-9);
  // 50 parts: material 20, process 5 + setup 600 / 50, mold 1000 / 50.
  EXPECT_NEAR(body->GetTotalCostForQuantity(50), 20.0 + 5.0 + 12.0 + 20.0, 1e-9);
  // None: no mold share, no process setup, nothing divided.
  EXPECT_NEAR(body->GetTotalCostForQuantity(0), 20.0 + 5.0, 1e-9);
}

TEST_F(MoldedBody, TheTailRoundTripsAndAStoredProcessNeedsAFeatureToReadInto) {
  auto body = Make<Weldment::PlasticBody>();
  Weldment::MoldedData data{2, 1, 0.003, 12.5, 800.0, 0.04, true};
  body->SetMoldedData(data);
  // The fake writes its 7 into the record, so the bytes hold a stored process. The last part of
  // this test needs that.
  body->SetProcessFeature(std::make_unique<FakeProcessFeature>());
  const Bytes bytes = WriteBody(*body);

  auto read = Make<Weldment::PlasticBody>();
  auto process = std::make_unique<FakeProcessFeature>();
  FakeProcessFeature* feature = process.get();
  // The feature has to be in the body before the read: the stored process is read into the feature
  // that is there.
  read->SetProcessFeature(std::move(process));
  ReadBody(*read, bytes);
  EXPECT_EQ(read->GetMoldedData(), data);
  EXPECT_EQ(feature->readValue, 7);
  EXPECT_EQ(read->GetBodyKind(), 4);

  auto without = Make<Weldment::PlasticBody>();
  // With no feature the stored process has nowhere to go. Skipping it would leave the stream at
  // the wrong place, so the read ends with an error.
  without->SetProcessFeature(nullptr);
  EXPECT_THROW(ReadBody(*without, bytes), mvuStreamReader::mvuReadError);
  // The molded data is part of the same record, yet after the failed read it is still at its
  // defaults and not half taken over.
  EXPECT_EQ(without->GetMoldedData(), Weldment::MoldedData{});
  (void)Weldment::CostingReadProblem::Take();
}

// The row holds mold cost, waste in percent and cycle time in seconds, while the body keeps the
// waste as a fraction and the time in hours: 5 / 100 = 0.05 and 7200 / 3600 = 2.
TEST_F(CastingBody, TheCastingRowGivesMoldCostWasteAndCycleTime) {
  auto body = Make<Weldment::CastingBody>();
  body->UseTemplate(fixture.Get(), u"");
  fixture.Get()->SetCastingStockData({120.0, 5.0, 7200.0});
  // Needed because the row was changed after the template was given to the body; this call reads
  // the row as it is now.
  body->TakeMoldedDataFromTemplate();
  const Weldment::MoldedData data = body->GetMoldedData();
  EXPECT_DOUBLE_EQ(data.moldCost, 120.0);
  EXPECT_DOUBLE_EQ(data.wasteFraction, 0.05);
  EXPECT_DOUBLE_EQ(data.cycleTime, 2.0);
  EXPECT_EQ(body->GetClassKind(), 5);
}

TEST_F(PlasticBody, ThePlasticRowOfTheDefaultRunnerOrElseTheLastRowGivesTheMoldedData) {
  fixture.SetUnits(1);
  std::vector<Weldment::mvmPlasticStockData> rows;
  auto reader = fixture.Get()->GetPlasticStockData();
  while (auto row = reader->GetNext()) rows.push_back(*row);
  // With a single row the first and the last would be the same one, and the second case below
  // would prove nothing.
  ASSERT_GE(rows.size(), 2u) << "a new template holds the mold styles";
  for (size_t i = 0; i < rows.size(); ++i) {
    // Gives every row figures of its own, so the result tells which row was used: the first has
    // cost 100 and scrap 1, the second 200 and 2. The changed copies are written back, since the
    // rows in the vector are detached from the template.
    rows[i].mold_cost = 100.0 * static_cast<double>(i + 1);
    rows[i].scrap_rate = static_cast<double>(i + 1);
    rows[i].wall_thickness = 2.0;
    fixture.Get()->SetPlasticStockData(rows[i]);
  }
  struct Case {
    const char* shows;
    int32_t runner;
    size_t row;
  };
  const Case cases[] = {
      {"the default runner's row", rows[0].mold_style_id, 0},
      {"no row of the runner: the last row", -5, rows.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // Set before the molded data is taken, as this id picks the row. -5 belongs to no row and
    // leads to the last one.
    fixture.Get()->SetPlasticDefaultRunnerId(c.runner);
    auto body = Make<Weldment::PlasticBody>();
    body->UseTemplate(fixture.Get(), u"");
    body->TakeMoldedDataFromTemplate();
    const Weldment::MoldedData data = body->GetMoldedData();
    // The runner asked for is kept even where no row has it: the body then holds -5 together with
    // the figures of the last row.
    EXPECT_EQ(data.runnerSystem, c.runner);
    EXPECT_DOUBLE_EQ(data.moldCost, rows[c.row].mold_cost);
    // The template gives the scrap in percent and the wall thickness in millimetres; the body
    // keeps a fraction and metres, so a scrap of 1 becomes 0.01 and a wall of 2.0 becomes 0.002.
    EXPECT_DOUBLE_EQ(data.wasteFraction, rows[c.row].scrap_rate / 100.0);
    EXPECT_NEAR(data.wallThickness, 0.002, 1e-12);
  }
}

// A user's total changes the body type to 2 while the class kind stays 4, so the object is still
// known as a plastic body. ResetKind relies on that: it brings the type back to 4 and drops the
// override of 45.
TEST_F(PlasticBody, BackFromAUserTotalTheBodyIsPlasticAgainWithoutTheOverride) {
  auto body = Make<Weldment::PlasticBody>();
  body->SetCustomCostKind();
  body->SetTotalCostOverride(45.0);
  EXPECT_EQ(body->GetBodyType(), 2);
  EXPECT_EQ(body->GetClassKind(), 4);
  body->ResetKind();
  EXPECT_EQ(body->GetBodyType(), 4);
  EXPECT_FALSE(body->IsTotalCostOverridden());
}

TEST_F(MoldedBody, KindTextsComeFromTheLanguageResourcesAndThePlasticProcessIsNamed) {
  auto plastic = Make<Weldment::PlasticBody>();
  auto casting = Make<Weldment::CastingBody>();
  struct Case {
    Weldment::MoldedBody* body;
    const char16_t* kind;
  };
  const Case cases[] = {{plastic.get(), u"Plastic Part"}, {casting.get(), u"Cast Part"}};
  for (const Case& c : cases) {
    CString size, kind;
    // The text is returned through the argument, and the return value has to be that same pointer,
    // so that callers can use the call inside an expression.
    EXPECT_EQ(c.body->GetStockSizeText(&size), &size);
    c.body->GetStockTypeText(&kind);
    EXPECT_EQ(size, CString(u"NA"));
    EXPECT_EQ(kind, CString(c.kind));
  }
  // The body hands out its process as an interface without a name; the cast reaches the concrete
  // feature and gives null for another kind.
  auto* feature = dynamic_cast<Weldment::AdditiveFeature*>(plastic->GetProcessFeature());
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->GetName(), CString(u"Injection Molding"));
  // A copy is made for a configuration and an id of its own choosing. It has to arrive with a
  // process already in place, named like the source's.
  Weldment::PlasticBody copy(*plastic, configuration.get(), plastic->GetPersistentId());
  EXPECT_EQ(dynamic_cast<Weldment::AdditiveFeature*>(copy.GetProcessFeature())->GetName(), feature->GetName());
}

TEST_F(MoldedBody, TheFactoryMakesPlasticAndCastBodiesByTheirKeys) {
  const mvuPersistentID id = part->GetPersistentIdOfHostBody(Body(u"Housing"));
  const Weldment::BodyTypeEnum keys[] = {Weldment::BodyTypeEnum::PlasticBody, Weldment::BodyTypeEnum::CastingBody};
  // Whatever other tests stood in under the keys goes for the length of this one.
  std::vector<Weldment::BodyFactory::Entry> previous;
  // Exchange puts an empty entry under the key and hands back the old one. The old entries are
  // kept in the order of the keys, so the last loop can put them back by index.
  for (const auto key : keys) previous.push_back(Weldment::BodyFactory::Instance().Exchange(key, {}));
  EXPECT_TRUE(Weldment::RegisterMoldedBodies());
  for (const auto key : keys) {
    Weldment::BodyInterface* body = Weldment::BodyFactory::Instance().Create(key, configuration.get(), id);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetClassKind(), static_cast<int32_t>(key));
    EXPECT_EQ(body->GetBodyType(), static_cast<int32_t>(key));
    // The body came from the factory as a raw pointer, so it goes back to the factory under the
    // same key and is not deleted here.
    Weldment::BodyFactory::Instance().Destroy(key, body);
  }
  for (size_t i = 0; i < 2; ++i) Weldment::BodyFactory::Instance().Exchange(keys[i], previous[i]);
}

TEST_F(CastingBody, WithoutItsStoredTemplateTheProjectsFirstIsChosenAndGivesTheCastingRow) {
  const char* temp = std::getenv("TMPDIR");
  const std::string folder = std::string(temp ? temp : "/tmp");
  // The pointer made owns the template and the machining pointer below is another view of the same
  // object, so it must not be used after made is reset.
  std::unique_ptr<TemplateInterface> made = bridge.manager->CreateTemplate(1);
  auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
  ASSERT_NE(machining, nullptr);
  machining->SetCastingStockData({120.0, 5.0, 7200.0});
  const CString path = CString::FromUtf8(folder + "/casting-on-load-" +
                                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".mrvctm");
  machining->SaveAs(path, false, true);
  // From here the template exists as a file alone, so whatever the body shows later was read from
  // disk.
  made.reset();
  bridge.templateFiles = {path};

  auto body = Make<Weldment::CastingBody>();
  // No path is stored in this body, so the choice falls to the project's list, where the file
  // written above is the one entry. Its casting row comes along and gives the mold cost of 120.
  body->ChooseTemplateOnLoad();
  EXPECT_NE(body->GetMachiningTemplate(), nullptr);
  EXPECT_EQ(body->GetTemplatePath(), path);
  EXPECT_DOUBLE_EQ(body->GetMoldedData().moldCost, 120.0);
  // The same template again, in another case, leaves the molded data alone.
  Weldment::MoldedData changed = body->GetMoldedData();
  // A marker that differs from the row's 120: if the template were taken anew, the 120 would be
  // back after the call below. The 99 that stays shows that paths are compared without regard to
  // case.
  changed.moldCost = 99.0;
  body->SetMoldedData(changed);
  CString upper = path;
  upper.MakeUpper();
  EXPECT_TRUE(body->SetTemplate(upper, false));
  EXPECT_DOUBLE_EQ(body->GetMoldedData().moldCost, 99.0);
  std::remove(path.ToUtf8().c_str());
}

// ---- the template choice of the general body ----

class GeneralBodySetTemplateTest : public MoldedBodyTest {
 protected:
  void SetUp() override {
    MoldedBodyTest::SetUp();
    // The test's name is part of the folder, so tests of this fixture do not find each other's
    // templates when they look for files.
    folder = std::filesystem::temp_directory_path() /
             ("general-choice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "data" / "Costing templates");
    bridge.dataFolder = CString::FromUtf8((folder / "data").string());
    // The flag is kept beside the text because a variable set to an empty value and one not set at
    // all both give an empty string. The value is copied, as the pointer from getenv may not
    // survive the setenv below.
    const char* old = std::getenv("XDG_DATA_HOME");
    hadDataHome = old != nullptr;
    savedDataHome = old ? old : "";
    // Templates saved for the user land under this folder instead of the real user's data folder.
    setenv("XDG_DATA_HOME", (folder / "user").c_str(), 1);
    // These bodies stand for bodies read back with their part: they take no costing defaults.
    part->SetHasCostingData(true);
  }
  void TearDown() override {
    if (hadDataHome) {
      setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    // One test switches this host state on; it is put back for all of them while the application
    // is still there.
    app->SetExtendedState(false, true);
    MoldedBodyTest::TearDown();
    // The error code overload is used so that a file which cannot be removed does not throw out of
    // TearDown. The folder goes after the base fixture, when the objects that used its files are
    // gone.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // A machining template of the version whose casting row has the mold cost.
  CString WriteTemplate(const std::filesystem::path& path, int version, double moldCost) {
    std::unique_ptr<TemplateInterface> made = bridge.manager->CreateTemplate(1);
    auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    if (!machining) {
      // The fatal assertions of the test framework need a function returning void, so a function
      // with a result records the failure and returns an empty path instead.
      ADD_FAILURE() << "the store made no machining template";
      return CString();
    }
    machining->SetCastingStockData({moldCost, 5.0, 7200.0});
    std::unique_ptr<Weldment::mvmTemplateInfo> info = machining->GetTemplateInfo();
    // Starts from the info the template already has and changes the version alone. An empty info
    // row is used when the template has none.
    Weldment::mvmTemplateInfo row = info ? *info : Weldment::mvmTemplateInfo();
    row.version = version;
    machining->SetTemplateInfo(row);
    const CString file = CString::FromUtf8(path.string());
    machining->SaveAs(file, false, true);
    return file;
  }

  std::filesystem::path folder;
  std::string savedDataHome;
  bool hadDataHome = false;
};
using GeneralBodySetTemplate = GeneralBodySetTemplateTest;

TEST_F(GeneralBodySetTemplate, ARefusedTemplateFallsBackToAUsableOneNeverToItselfAndAMovedOneIsFoundByName) {
  // The version decides: in these tests a template of version 6 is refused and one of version 5 is
  // taken. The two mold costs, 50 and 120, tell afterwards which one the body uses.
  const CString newer = WriteTemplate(folder / "newer.mrvctm", 6, 50.0);
  const CString usable = WriteTemplate(folder / "usable.mrvctm", 5, 120.0);
  // The refused file is first in the list, so a fallback that took the first entry without
  // checking it would end up with the same file again.
  bridge.templateFiles = {newer, usable};

  auto body = Make<Weldment::CastingBody>();
  // The result speaks of the file asked for, not of whether the body has a template: it is false
  // here although the body holds the usable one afterwards.
  EXPECT_FALSE(body->SetTemplate(newer, false));
  EXPECT_FALSE(body->IsTemplateAccepted());
  ASSERT_NE(body->GetMachiningTemplate(), nullptr);
  EXPECT_EQ(body->GetTemplatePath(), usable);
  // The template fallen back to brings its molded data.
  EXPECT_DOUBLE_EQ(body->GetMoldedData().moldCost, 120.0);
  EXPECT_EQ(bridge.messages.size(), 1u);

  // Asked again, the refused file leaves the usable template in place.
  const auto held = body->GetMachiningTemplate();
  EXPECT_FALSE(body->SetTemplate(newer, false));
  EXPECT_EQ(body->GetMachiningTemplate(), held);
  EXPECT_EQ(body->GetTemplatePath(), usable);

  // Lies in the data folder's template folder and is not in the project's list, so it can be found
  // by its file name but not by falling back to the project.
  const CString moved = WriteTemplate(folder / "data" / "Costing templates" / "moved.mrvctm", 5, 300.0);
  auto other = Make<Weldment::CastingBody>();
  // The folder in this path does not exist. The body looks for the same file name elsewhere, takes
  // over the path where it found it and counts the template as accepted.
  EXPECT_TRUE(other->SetTemplate(CString::FromUtf8((folder / "gone" / "moved.mrvctm").string()), false));
  EXPECT_TRUE(other->IsTemplateAccepted());
  EXPECT_EQ(other->GetTemplatePath(), moved);
  EXPECT_DOUBLE_EQ(other->GetMoldedData().moldCost, 300.0);
}

// A new cast or plastic body of a part without stored costing data starts from the costing defaults: the
// default machining template (the project's first one when that file is gone) with its molded data, and
// the quantity and lot size of a single body; a body of a part with stored data takes none of them.
TEST_F(GeneralBodySetTemplate, ANewMoldedBodyTakesTheTemplateAndQuantitiesOfTheCostingDefaults) {
  const CString chosen = WriteTemplate(folder / "chosen.mrvctm", 5, 120.0);
  const CString first = WriteTemplate(folder / "first.mrvctm", 5, 300.0);
  // The chosen template is left out of the project's list, so a body can know it from the costing
  // defaults alone.
  bridge.templateFiles = {first};
  Weldment::CostingDefaultsInterface* defaults = project->GetCostingDefaults();
  ASSERT_NE(defaults, nullptr);
  defaults->SetTotalNumberOfPartsForSingleBody(40);
  defaults->SetLotSizeForSingleBody(20);
  struct Case {
    const char* what;
    CString defaultTemplate;
    bool stored;
    CString path;
    double moldCost;
  } cases[] = {
      {"the default template", chosen, false, chosen, 120.0},
      {"a default template that is gone", CString::FromUtf8((folder / "gone.mrvctm").string()), false, first, 300.0},
      {"a part with stored costing data", chosen, true, CString(), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both settings have to be in place before the bodies are made: nothing is called on a body
    // after its construction, so that is when the defaults are taken. The stored flag is set in
    // every case because the part is shared by all of them.
    defaults->SetMachiningTemplate(c.defaultTemplate);
    part->SetHasCostingData(c.stored);
    auto casting = Make<Weldment::CastingBody>();
    EXPECT_EQ(casting->GetTemplatePath(), c.path);
    EXPECT_DOUBLE_EQ(casting->GetMoldedData().moldCost, c.moldCost);
    auto plastic = Make<Weldment::PlasticBody>();
    EXPECT_EQ(plastic->GetTemplatePath(), c.path);
    if (!c.stored) {
      EXPECT_EQ(casting->GetLotSize(), 20);
      EXPECT_EQ(plastic->GetLotSize(), 20);
      // The default of 40 is meant for a part with a single body; with several bodies the quantity
      // comes from the configuration.
      EXPECT_EQ(casting->GetTotalQuantity(), part->IsSingleBody() ? 40 : configuration->GetTotalQuantity());
    }
  }
  // Going from a missing default template to the project's first one happens without telling the
  // user.
  EXPECT_TRUE(bridge.messages.empty());
}

TEST_F(GeneralBodySetTemplate, WithNothingElseTheCarriedCopyIsSavedInTheUsersFolderNeverOverAFile) {
  const CString usable = WriteTemplate(folder / "usable.mrvctm", 5, 120.0);
  auto source = Make<Weldment::CastingBody>();
  ASSERT_TRUE(source->SetTemplate(usable, false));
  // A body written while it has a template stores a copy of that template in its record. The
  // carried bodies below are all read from these bytes.
  const Bytes bytes = WriteBody(*source);
  const CString missing = CString::FromUtf8((folder / "gone.mrvctm").string());
  // A body read back whose template went: only the copy it carries is left.
  auto carried = [&] {
    // Reading brings the embedded copy in; clearing the template afterwards leaves that copy as
    // the one source. Each call gives a fresh body in the same state.
    auto body = Make<Weldment::CastingBody>();
    ReadBody(*body, bytes);
    EXPECT_FALSE(body->GetEmbeddedTemplatePath().IsEmpty());
    body->UseTemplate(nullptr, u"");
    return body;
  };
  const std::filesystem::path user = folder / "user" / "mrv" / "Costing templates";

  // Asked and declined: nothing is written and the body stays without template.
  auto declined = carried();
  // The bridge's message box answers 0, which counts as a refusal, so the copy is not saved and
  // SetTemplate has nothing to give the body.
  EXPECT_FALSE(declined->SetTemplate(missing, false));
  EXPECT_EQ(declined->GetMachiningTemplate(), nullptr);
  EXPECT_FALSE(bridge.messages.empty());
  // A missing folder and an empty one both count as nothing written. The existence is asked first
  // because is_empty throws on a path that is not there.
  EXPECT_FALSE(std::filesystem::exists(user) && !std::filesystem::is_empty(user));

  // By host command, without a question: named after the body, the second copy beside the first.
  app->SetExtendedState(true, true);
  // Drops the question of the declined body, so the check for no messages covers the two restores
  // below.
  bridge.messages.clear();
  auto first = carried();
  first->SetTemplate(missing, false);
  auto second = carried();
  EXPECT_TRUE(second->RestoreEmbeddedTemplate());
  EXPECT_TRUE(bridge.messages.empty());
  // The bodies were read for the same host body and share its name, so both copies want the same
  // file name. The second one gets " (2)" instead of replacing the first.
  const CString stem = u"miniTemplate_" + Weldment::SafeFileNameComponent(first->GetName());
  const std::filesystem::path expected[] = {user / (stem + u".mrvctm").ToUtf8(), user / (stem + u" (2).mrvctm").ToUtf8()};
  const Weldment::CastingBody* bodies[] = {first.get(), second.get()};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::filesystem::exists(expected[i]));
    EXPECT_NE(const_cast<Weldment::CastingBody*>(bodies[i])->GetMachiningTemplate(), nullptr);
    EXPECT_EQ(const_cast<Weldment::CastingBody*>(bodies[i])->GetTemplatePath(), CString::FromUtf8(expected[i].string()));
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(user)) files += entry.is_regular_file() ? 1 : 0;
  // Two restores, two files: neither was overwritten and nothing else was left beside them.
  EXPECT_EQ(files, 2);
  // The saved copy joined the project's templates: a later body falls back to it.
  auto third = carried();
  // This body carries a copy too, but the project's list is tried before the copy is saved again,
  // so it ends up with the first saved file.
  third->SetTemplate(missing, false);
  EXPECT_EQ(third->GetTemplatePath(), CString::FromUtf8(expected[0].string()));
}

// ---- the process feature ----

class AdditiveFeatureTest : public MoldedBodyTest {
 protected:
  // A casting machine of 30 + 20 per hour with 60 minutes of setup, the template's default.
  int32_t AddMachine(int32_t distribution, bool plastic = false) {
    Weldment::MoldMachineInfo machine;
    machine.name = u"Press";
    machine.machine_cost = 30.0;
    machine.labor_cost = 20.0;
    machine.operation_setup_time = 60.0;
    machine.setup_distribution = distribution;
    // The machine is stored first and then made the default by its id. A test that calls this in a
    // loop adds one machine after another to the same template, and the last one is the default
    // for the bodies made next.
    fixture.Get()->SetMoldMachine(machine, plastic);
    fixture.Get()->SetMoldDefaultMachineId(machine.id, plastic);
    return machine.id;
  }
  // A body of the kind with a cycle time of 2 hours, 100 parts in lots of `lotSize`.
  template <class Kind>
  std::unique_ptr<Kind> Molded(int32_t lotSize, int32_t method = 1) {
    auto body = Make<Kind>();
    body->UseTemplate(fixture.Get(), u"");
    // Starts from default molded data, so the mold cost and waste of the template's rows play no
    // part in the process tests.
    Weldment::MoldedData data;
    data.cycleTime = 2.0;
    data.calculationMethod = method;
    body->SetMoldedData(data);
    body->SetTotalQuantity(100);
    body->SetLotSize(lotSize);
    return body;
  }
};
using AdditiveFeature = AdditiveFeatureTest;

// The cycle of 2 hours is 120 minutes; over a lot of 100 it is 1.2 minutes a part. At 30 + 20 = 50
// an hour that costs 1.0, and at a shop rate of 80 it costs 1.6.
TEST_F(AdditiveFeature, TimeAndCostOfCastingAndPlasticParts) {
  struct Case {
    const char* shows;
    bool plastic;
    int32_t method;
    double shopRate;  // -1: the machine's rates
    double override_;
    double minutes, cost;
  };
  const Case cases[] = {
      {"casting: cycle time over the lot at the machine's rates", false, 1, -1.0, -1.0, 1.2, 1.0},
      {"casting at the shop rate", false, 1, 80.0, -1.0, 1.2, 1.6},
      {"plastic with a given cycle time", true, 1, -1.0, -1.0, 1.2, 1.0},
      {"plastic with the cooling time and no thermal data", true, 0, -1.0, -1.0, 0.0, 0.0},
      {"an override of 0 counts", false, 1, -1.0, 0.0, 1.2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    AddMachine(2, c.plastic);
    std::unique_ptr<Weldment::MoldedBody> body;
    if (c.plastic) {
      body = Molded<Weldment::PlasticBody>(100, c.method);
    } else {
      body = Molded<Weldment::CastingBody>(100, c.method);
    }
    if (c.shopRate >= 0.0) {
      body->SetCustomShopRate(c.shopRate);
      body->SetShopRateApplied(true);
    }
    auto* feature = dynamic_cast<Weldment::AdditiveFeature*>(body->GetProcessFeature());
    ASSERT_NE(feature, nullptr);
    // A negative value means no override, while 0 is a real price. The case with 0 therefore costs
    // nothing but keeps its time of 1.2 minutes.
    feature->SetCostOverride(c.override_);
    feature->Recalculate();
    EXPECT_NEAR(feature->GetTimeMinutes(), c.minutes, 1e-9);
    EXPECT_NEAR(feature->GetCost(), c.cost, 1e-9);
    // Holds for the cases that cost 0 as well: the machine is chosen and the calculation explained
    // even where no time or cost results.
    EXPECT_NE(feature->GetMachineId(), 0);
    EXPECT_FALSE(feature->GetCalculationText().IsEmpty());
  }
}

// A process that came out at 0 for want of a machine, a time or the material's data is no price of 0: it
// says why, and so does its body beside its figures; a price of its own or the user's cost says nothing.
TEST_F(AdditiveFeature, AProcessItCannotPriceSaysWhy) {
  struct Case {
    const char* shows;
    bool plastic, machine;
    int32_t method;
    double cycle, override_;
    const char16_t* why;  // after "<process> not priced: "; empty for a price
  };
  // The template has no machine before the first case that adds one.
  const Case cases[] = {
      {"no machine in the template", true, false, 1, 2.0, -1.0, u"the template has no machine for it"},
      {"priced by its cycle", false, true, 1, 2.0, -1.0, u""},
      {"a casting without a cycle time", false, true, 1, 0.0, -1.0, u"no cycle time is given for it"},
      {"a cooling time without the material's thermal data", true, true, 0, 2.0, -1.0,
       u"its cooling time needs the material's thermal conductivity and specific heat, which the material "
       u"library does not give; enter the cycle time"},
      {"the user's cost", true, true, 0, 2.0, 0.0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // Added machines stay in the template for the later cases, and cast and plastic machines are
    // kept apart by the flag. This is why the order of the cases matters.
    if (c.machine) AddMachine(2, c.plastic);
    std::unique_ptr<Weldment::MoldedBody> body;
    if (c.plastic) {
      body = Molded<Weldment::PlasticBody>(100, c.method);
    } else {
      body = Molded<Weldment::CastingBody>(100, c.method);
    }
    // Changes the data the body already has, so that the calculation method set by Molded stays in
    // force.
    Weldment::MoldedData data = body->GetMoldedData();
    data.cycleTime = c.cycle;
    data.moldCost = 0.0;
    body->SetMoldedData(data);
    auto* feature = dynamic_cast<Weldment::AdditiveFeature*>(body->GetProcessFeature());
    ASSERT_NE(feature, nullptr);
    feature->SetCostOverride(c.override_);
    feature->Recalculate();
    const CString expected = CString(c.why).IsEmpty() ? CString() : feature->GetName() + u" not priced: " + c.why;
    EXPECT_EQ(feature->GetNotPricedNotice(), expected);
    const std::vector<CString> notices = body->GetPricingNotices();
    // The notice has to be among the body's when there is one. For a priced process the expected
    // text is empty, and the same line then checks that no empty notice was added.
    EXPECT_EQ(std::find(notices.begin(), notices.end(), expected) != notices.end(), !expected.IsEmpty());
  }
}

TEST_F(AdditiveFeature, AProtectedTemplateLeavesTheCalculationTextEmpty) {
  AddMachine(2);
  auto body = Molded<Weldment::CastingBody>(100);
  // Replaces the open template by a protected copy while the molded data stays. The cost of 1.0
  // still comes out, as protection hides the explanation and not the figure.
  body->UseTemplate(fixture.ProtectedCopy(), u"");
  ASSERT_NE(body->GetMachiningTemplate(), nullptr);
  body->GetProcessFeature()->Recalculate();
  auto* feature = dynamic_cast<Weldment::AdditiveFeature*>(body->GetProcessFeature());
  EXPECT_NEAR(feature->GetCost(), 1.0, 1e-9);
  EXPECT_TRUE(feature->GetCalculationText().IsEmpty());
}

// 60 minutes at 50 an hour cost 50. Over the quantity of 100 that is 0.6 minutes and 0.5, over the
// lot of 25 it is 2.4 minutes and 2.0. Quantity and lot differ here so that the divisor can be
// told from the result.
TEST_F(AdditiveFeature, TheSetupIsSpreadByTheMachinesDistribution) {
  struct Case {
    const char* shows;
    int32_t distribution;
    double minutes, cost;
  };
  const Case cases[] = {
      {"0: over the total quantity of 100", 0, 0.6, 0.5},
      {"1: over the lot size of 25", 1, 2.4, 2.0},
      {"2: not spread", 2, 60.0, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    AddMachine(c.distribution);
    auto body = Molded<Weldment::CastingBody>(25);
    Weldment::ProcessFeatureInterface* feature = body->GetProcessFeature();
    feature->Recalculate();
    EXPECT_NEAR(feature->GetSetupMinutes(), c.minutes, 1e-9);
    EXPECT_NEAR(feature->GetSetupCost(), c.cost, 1e-9);
  }
}

TEST_F(AdditiveFeature, TheQuantityWhatIfPutsEverythingBack) {
  AddMachine(0);
  auto body = Molded<Weldment::CastingBody>(100);
  auto* feature = dynamic_cast<Weldment::AdditiveFeature*>(body->GetProcessFeature());
  feature->Recalculate();
  // Kept to compare after the what-if calls, which have to leave the text, the figures and the lot
  // size as they were for 100 parts.
  const CString text = feature->GetCalculationText();
  // 10 parts: 2 hours over 10 at 50 an hour; the setup of 60 minutes over 10.
  EXPECT_NEAR(feature->GetCostForQuantity(10), 10.0, 1e-9);
  EXPECT_NEAR(feature->GetSetupCostForQuantity(10), 5.0, 1e-9);
  EXPECT_NEAR(feature->GetCost(), 1.0, 1e-9);
  EXPECT_NEAR(feature->GetSetupCost(), 0.5, 1e-9);
  EXPECT_NEAR(feature->GetTimeMinutes(), 1.2, 1e-9);
  EXPECT_EQ(feature->GetCalculationText(), text);
  EXPECT_EQ(body->GetLotSize(), 100);
  // A copy for another body keeps the setup's value.
  Weldment::AdditiveFeature copy(*feature, body.get());
  // The copy is not recalculated before it is asked, so the 0.5 can only have come over from the
  // source.
  EXPECT_NEAR(copy.GetSetupCost(), 0.5, 1e-9);
}

// ---- the samples, end to end ----

class MoldedSampleTest : public MoldedBodyTest {
 protected:
  // Closes the block the fixture opened and opens a sample document of the source tree instead.
  void OpenSample(const char* file) {
    // The old chain and the references to the old model are released before the documents are
    // closed, so nothing points into a closed document. The chain is then built again on the
    // sample.
    configuration.reset();
    part.reset();
    sink.reset();
    model = nullptr;
    document = nullptr;
    app->CloseAll();
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/" + file), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  }
  template <class Kind>
  std::unique_ptr<Kind> BodyOf(const char16_t* name) {
    // Like Make, but for a named body of the open sample. The body points to the current
    // configuration, so it has to be released before another sample is opened.
    return std::make_unique<Kind>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
  }
};
using MoldedSample = MoldedSampleTest;

TEST_F(MoldedSample, TheCastHousingCostsItsFiguresByHandAndReadsThemBackAfterReopening) {
  fixture.SetUnits(1);
  OpenSample("cast-housing.mrvprt");
  auto body = BodyOf<Weldment::CastingBody>(u"Housing");
  body->UseTemplate(fixture.Get(), u"");
  fixture.Get()->SetCastingStockData({500.0, 5.0, 7200.0});
  body->TakeMoldedDataFromTemplate();
  GiveMaterial(*body, 2680.0, 4.0);
  body->ComputeCosts();
  // Volume 0.2 x 0.15 x 0.1 less the pocket 0.002106 and two holes of 6 mm radius, 10 mm deep:
  // 0.000891738 m3; weight 2680 x that = 2.389858 kg; material 4 x 2.389858 x 1.05 = 10.037404;
  // mold share 500 / 100 = 5.
  EXPECT_NEAR(body->GetMaterialCost(), 10.04, 0.01);
  EXPECT_NEAR(body->GetMoldCostPerPart(), 5.0, 0.01);
  // 10.04 + 5.00. The process adds nothing, because the template does not know the Zinc given
  // above.
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 15.04, 0.01);
  EXPECT_NEAR(body->GetMoldedData().cycleTime, 2.0, 1e-12);
  const Bytes stored = WriteBody(*body);
  // Released before the sample is opened again, which destroys the configuration this body points
  // to.
  body.reset();

  OpenSample("cast-housing.mrvprt");
  auto reopened = BodyOf<Weldment::CastingBody>(u"Housing");
  ReadBody(*reopened, stored);
  // No cost run follows the read, so these figures come from the stored record.
  EXPECT_NEAR(reopened->GetMaterialCost(), 10.04, 0.01);
  EXPECT_NEAR(reopened->GetTotalCost(true, nullptr), 15.04, 0.01);
  EXPECT_NEAR(reopened->GetMoldedData().moldCost, 500.0, 1e-12);
}

TEST_F(MoldedSample, ThePlasticCoverWithACustomOperationCostsItsFiguresByHandAndReadsThemBack) {
  fixture.SetUnits(1);
  OpenSample("plastic-cover.mrvprt");
  auto body = BodyOf<Weldment::PlasticBody>(u"Cover");
  body->UseTemplate(fixture.Get(), u"");
  Weldment::MoldedData data;
  data.moldCost = 2000.0;
  data.wasteFraction = 0.02;
  body->SetMoldedData(data);
  GiveMaterial(*body, 1050.0, 3.0);
  // The template always includes its finishing operation; taking the host body again brings it in.
  Weldment::CustomOperationInfo finishing;
  finishing.name = u"Finishing";
  finishing.type = static_cast<int32_t>(Weldment::CustomOperationSelectionEnum::Part);
  finishing.cost = 0.75;
  // This flag makes the merge below add the operation to the body without anyone picking it.
  finishing.always_include = true;
  fixture.Get()->SetCustomOperation(finishing);
  body->MergeTemplateCustomOperations();
  body->ComputeCosts();
  // Weight 1050 x 7.0432e-5 = 0.0739536 kg; material 3 x 0.0739536 x 1.02 = 0.226298; finishing 0.75;
  // mold share 2000 / 100 = 20.
  EXPECT_NEAR(body->GetMaterialCost(), 0.23, 0.01);
  EXPECT_NEAR(body->GetManufacturingCost(), 0.75, 0.01);
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 20.98, 0.01);
  const Bytes stored = WriteBody(*body);
  body.reset();

  OpenSample("plastic-cover.mrvprt");
  auto reopened = BodyOf<Weldment::PlasticBody>(u"Cover");
  ReadBody(*reopened, stored);
  EXPECT_NEAR(reopened->GetTotalCost(true, nullptr), 20.98, 0.01);
  // Stops the test before front is called on an empty list. One entry also shows that reading did
  // not add the template's operation a second time.
  ASSERT_EQ(reopened->GetCustomOperations().size(), 1u);
  // The body's operation carries a numbered name of its own, so the way back to the template's
  // operation is the id and not the name.
  EXPECT_EQ(reopened->GetCustomOperations().front()->GetName(), CString(u"Finishing 2"));
  EXPECT_EQ(reopened->GetCustomOperations().front()->GetTemplateOperationId(), finishing.id);
  // Costing again after reopening gives the same figures.
  reopened->UseTemplate(fixture.Get(), u"");
  reopened->ComputeCosts();
  // The finishing of 0.75 is counted once: a second operation would have raised the total to
  // 21.73.
  EXPECT_NEAR(reopened->GetTotalCost(true, nullptr), 20.98, 0.01);
}

// The printed bracket's PLA molded on a template of ABS only: the ABS the body takes stands in for the
// model's material, so the body is not costed. Picked by the user, the ABS is the material to price: the
// body is costed, and stays so once its record is read back.
TEST_F(MoldedSample, AMaterialTheUserPicksIsPricedWhereTheModelsIsMissing) {
  fixture.SetUnits(1);
  Weldment::mvmPlasticMaterialInfo abs;
  abs.cost = 3.0;
  abs.material.name = u"ABS";
  abs.material.general_name = u"Plastic";
  abs.material.specific_name = u"ABS";
  abs.material.density = 1050.0;
  fixture.Get()->AddPlasticMaterial(abs);
  OpenSample("printed-bracket.mrvprt");
  auto body = BodyOf<Weldment::PlasticBody>(u"Printed");
  body->UseTemplate(fixture.Get(), u"");
  ASSERT_TRUE(body->SetMaterial(u"Plastic", u"ABS", false));
  body->ComputeCosts();
  // Compares the whole list, so the body has to give this one notice and no other.
  EXPECT_EQ(body->GetPricingNotices(),
            std::vector<CString>{u"not costed: the template has no material PLA (ABS would be priced in its place)"});

  // The same ABS at the same price: this mark alone decides whether it replaces the model's
  // material or is the user's own choice.
  body->SetMaterialPickedByUser(true);
  EXPECT_FALSE(Weldment::IsNotCosted(*body));
  EXPECT_GT(body->GetMaterialCost(), 0.0);
  const Bytes stored = WriteBody(*body);
  body.reset();

  OpenSample("printed-bracket.mrvprt");
  auto reopened = BodyOf<Weldment::PlasticBody>(u"Printed");
  ReadBody(*reopened, stored);
  // The template is given again so that the question is answered with the same material list as
  // before, where PLA is still missing.
  reopened->UseTemplate(fixture.Get(), u"");
  EXPECT_TRUE(reopened->IsMaterialPickedByUser());
  EXPECT_FALSE(Weldment::IsNotCosted(*reopened));
}

// The cast housing's report as a document and as a workbook from the shipped templates: its process, its
// price and mold cost, no baseline section and no placeholder left.
TEST_F(MoldedSample, TheCastHousingsReportShowsItsProcessPriceAndMoldWithoutABaseline) {
  fixture.SetUnits(1);
  OpenSample("cast-housing.mrvprt");
  auto body = BodyOf<Weldment::CastingBody>(u"Housing");
  body->UseTemplate(fixture.Get(), u"");
  fixture.Get()->SetCastingStockData({500.0, 5.0, 7200.0});
  body->TakeMoldedDataFromTemplate();
  GiveMaterial(*body, 2680.0, 4.0);
  body->ComputeCosts();
  ASSERT_NEAR(body->GetTotalCost(false, nullptr), 15.04, 0.01);

  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The name is the same in every run, so what an earlier run left is removed first; an old report
  // could otherwise pass for a new one.
  const std::string folder = (std::filesystem::temp_directory_path() / "cast-housing-report").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  Weldment::GeneralBodyReport report;
  report.Init(enginetest::EngineResources(), body.get());
  struct Run {
    const char* templateName;
    bool word;
    const char* part;
  } runs[] = {{"CostingReport_Machining.dot", true, "word/document.xml"},
              {"CostingReport_Machining.xlt", false, "xl/sharedStrings.xml"}};
  for (const Run& run : runs) {
    const std::string templatePath = folder + "/" + run.templateName;
    // The source tree keeps the template as a folder of its parts; it is packed into one file here
    // because the report opens a file.
    mrv::office::Package::FromFolder(CString::FromUtf8(std::string(source) + "/resources/reports/" + run.templateName))
        .Write(CString::FromUtf8(templatePath));
    const std::string output = folder + (run.word ? "/housing.docx" : "/housing.xlsx");
    ASSERT_TRUE(Weldment::GenerateGeneralReport(report, CString::FromUtf8(templatePath), CString::FromUtf8(output),
                                                0.0, true, run.word, true))
        << output;
    std::string xml = mrv::office::Package::Read(CString::FromUtf8(output)).Get(run.part);
    // A workbook keeps its texts in the shared strings and its numbers in the sheet, so both are
    // searched together.
    if (!run.word) xml += mrv::office::Package::Read(CString::FromUtf8(output)).Get("xl/worksheets/sheet1.xml");
    // Placeholders are written in angle brackets, which appear escaped in the XML, so a single
    // escaped bracket means one was not filled.
    EXPECT_EQ(xml.find("&lt;"), std::string::npos) << output;
    for (const char* shown : {"15.04", "Casting", "Die casting", "Cycle time"})
      EXPECT_NE(xml.find(shown), std::string::npos) << output << " shows " << shown;
    // The breakdown's mold row is the mold's share of one part (500 over 100 parts), never the whole mold.
    // A workbook keeps a number as a number cell: 5.00 reads back as 5.
    if (run.word) {
      // The brackets tie the match to a whole text, so that a figure that merely ends in 5.00 does
      // not count.
      EXPECT_NE(xml.find(">5.00<"), std::string::npos) << output;
      EXPECT_EQ(xml.find("500.00"), std::string::npos) << output;
    } else {
      EXPECT_EQ(xml.find(">500<"), std::string::npos) << output;
    }
    EXPECT_EQ(xml.find("As saved"), std::string::npos) << output << ": no baseline column";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace molded_body_test

namespace molded_body_test {

// Reads in binary mode so that a comparison covers every byte. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A baseline record that says it was taken of a plastic body, as a damaged or edited record can say.
class PlasticBodysBaseline : public Weldment::GeneralBaseline {
 public:
  // The base constructor takes the record from the cast body first; the type is then changed to 4,
  // the plastic one, and the rest of the record stays as it was taken.
  explicit PlasticBodysBaseline(Weldment::MachiningBodyInterface& body) : GeneralBaseline(body) { m_bodyType = 4; }
};

// A cast body that holds such a baseline.
class CastingWithForeignBaseline : public Weldment::CastingBody {
 public:
  using CastingBody::CastingBody;
  // Null until a test sets it, so the logo case runs with no baseline. The body owns the baseline.
  Weldment::MachiningBaselineInterface* GetBaseline() override { return foreign.get(); }
  std::unique_ptr<Weldment::GeneralBaseline> foreign;
};

// Input the report cannot show: a logo that is no picture, a baseline of a plastic body beside a cast one.
// Each run answers false with a message naming the file or the body; no report file is left, the template
// is as it was and the body's costs are unchanged.
TEST_F(MoldedSample, AReportOfInputItCannotShowWritesNothingAndSaysWhy) {
  fixture.SetUnits(1);
  OpenSample("cast-housing.mrvprt");
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string folder = (std::filesystem::temp_directory_path() / "cast-housing-bad-input").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string logo = folder + "/logo.png";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before a report reads it.
  std::ofstream(logo) << "not a picture";
  struct Case {
    const char* what;
    bool foreignBaseline;
    bool logo;
    bool word;
    std::string named;
  } cases[] = {
      {"a logo that is no picture", false, true, true, logo},
      {"a plastic body's baseline, document", true, false, true, "another kind of body"},
      {"a plastic body's baseline, workbook", true, false, false, "another kind of body"},
  };
  // Clears expectations left by earlier tests, which could otherwise answer the boxes of this one.
  mrv::mfc::ModalRunner::Reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto body = BodyOf<CastingWithForeignBaseline>(u"Housing");
    body->UseTemplate(fixture.Get(), u"");
    fixture.Get()->SetCastingStockData({500.0, 5.0, 7200.0});
    body->TakeMoldedDataFromTemplate();
    GiveMaterial(*body, 2680.0, 4.0);
    body->ComputeCosts();
    const double total = body->GetTotalCost(false, nullptr);
    if (c.foreignBaseline) body->foreign = std::make_unique<PlasticBodysBaseline>(*body);
    Weldment::ReportOptions* options = part->GetReportOptions();
    ASSERT_TRUE(options);
    // The options belong to the part and live through all cases, so the flag is written both ways;
    // the 1 of the first case would otherwise carry into the next.
    options->publishLogo = c.logo ? 1 : 0;
    options->logoFile = CString::FromUtf8(logo);

    const char* name = c.word ? "CostingReport_Machining.dot" : "CostingReport_Machining.xlt";
    const std::string templatePath = folder + "/" + name;
    mrv::office::Package::FromFolder(CString::FromUtf8(std::string(source) + "/resources/reports/" + name))
        .Write(CString::FromUtf8(templatePath));
    // Kept to compare byte by byte after the refused report, which works from this very file.
    const std::string before = ReadFile(templatePath);
    const std::string output = folder + (c.word ? "/housing.docx" : "/housing.xlsx");
    std::vector<std::string> shown;
    // Set up before the report runs, since the message comes as a modal box inside that call. The
    // handler collects the lines and ends the box, so the call can return. It refers to a local
    // vector and is dropped by the Reset at the end of the round.
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
      if (auto* message = dynamic_cast<mvcMessageBox*>(box.Dialog()))
        for (const CString& line : message->GetBodyLines()) shown.push_back(line.ToUtf8());
      box.End(0);
    });
    Weldment::GeneralBodyReport report;
    report.Init(enginetest::EngineResources(), body.get());
    EXPECT_FALSE(Weldment::GenerateGeneralReport(report, CString::FromUtf8(templatePath), CString::FromUtf8(output),
                                                 0.0, true, c.word, true));
    std::string said;
    for (const std::string& line : shown) said += line + " ";
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(ReadFile(templatePath), before);
    // Compared exactly, without a tolerance: a refused report must not set the costs anew, not
    // even to nearly the same value.
    EXPECT_EQ(body->GetTotalCost(false, nullptr), total);
    mrv::mfc::ModalRunner::Reset();
  }
  part->GetReportOptions()->publishLogo = 0;
  // A report that was broken off can leave its office application running; it is closed before the
  // folder with the files is removed.
  if (auto running = mrv::office::WordApplication::GetRunning()) running->Quit();
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  std::filesystem::remove_all(folder);
}

}  // namespace molded_body_test
