// The machined body's analysis and recognition pass over stand-in part documents: named features of every
// kind in their order, a feature the host no longer delivers dropped at the next pass while the others keep
// their settings, a cancelled pass leaving every list as it was, the block's six faces, a stock-type
// change, the custom-stock checks, volume features parked on plate stock, the notifications held back and
// resumed in order, and the machined-block sample.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "EndProfileFeature.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "GrooveFeature.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTexts.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvmFaceFeat.h"
#include "mvmGeometricWrapper.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"

namespace machining_body_recognition_test {

// The part document with the notifications it is asked to hold back and resume, in order ("-30", "+30"),
// and a cancel flag that rises at the n-th time it is asked and stays up.
class LoggingPartDoc : public Weldment::PartDoc {
 public:
  using Weldment::PartDoc::PartDoc;
  std::vector<std::string> notifications;
  int cancelAtQuery = 0;  // 0: never
  int cancelQueries = 0;

  void SuppressNotification(int32_t id) override {
    notifications.push_back("-" + std::to_string(id));
    PartDoc::SuppressNotification(id);
  }
  void ResumeNotification(int32_t id) override {
    notifications.push_back("+" + std::to_string(id));
    PartDoc::ResumeNotification(id);
  }
  bool IsCancelRequested() override {
    ++cancelQueries;
    return cancelAtQuery > 0 && cancelQueries >= cancelAtQuery;
  }
};

// Runs of suppresses, each followed by the resumes of the same ids in the same order; nothing left held.
::testing::AssertionResult HoldsPairUp(const std::vector<std::string>& log) {
  size_t i = 0;
  while (i < log.size()) {
    std::vector<std::string> held;
    while (i < log.size() && log[i][0] == '-') held.push_back(log[i++].substr(1));
    if (held.empty()) return ::testing::AssertionFailure() << "a resume without a suppress at " << i;
    for (const std::string& id : held) {
      if (i >= log.size() || log[i] != "+" + id)
        return ::testing::AssertionFailure() << "expected +" << id << " at " << i;
      ++i;
    }
  }
  return ::testing::AssertionSuccess();
}

class RecognitionBridge : public FakeBridge {
 public:
  std::vector<CString> messages;
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return 1;
  }
};

// The body with the members the tests set up and read, and the costing options the test gives it.
class RecognitionBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  Weldment::CostingOptions* options = nullptr;
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  using Weldment::MachiningBody::customStockBody;
  using Weldment::MachiningBody::customStockSettings;
  using Weldment::MachiningBody::endCuts;
  using Weldment::MachiningBody::hostChangeStamp;
  using Weldment::MachiningBody::lastVolumeStockKind;
  using Weldment::MachiningBody::parkedVolumeFeatures;
  using Weldment::MachiningBody::previousStockType;
  using Weldment::MachiningBody::stockType;
  using Weldment::MachiningBody::volumeFeatures;
};

template <class List>
std::vector<std::string> NamesOf(const List& list) {
  std::vector<std::string> names;
  for (auto* feature : list) names.push_back(feature->GetName().ToUtf8());
  return names;
}
using Names = std::vector<std::string>;

class RecognitionTest : public enginetest::HostModelTest {
 protected:
  // The project hands the stock previews the host application they build their bodies with.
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

  // The engine body of `name` in the document, with the stock type.
  void MakeBody(const char16_t* name, int32_t stock) {
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<LoggingPartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    hostBody = Body(name);
    ASSERT_TRUE(hostBody);
    body = std::make_unique<RecognitionBody>(configuration.get(), part->GetPersistentIdOfHostBody(hostBody));
    body->stockType = stock;
  }
  void Make(Morvhost::ModelDescription description, const char16_t* name, int32_t stock) {
    Drop();
    Open(std::move(description));
    MakeBody(name, stock);
  }
  host::RecognisedFeatures& Recognised(size_t bodyIndex = 0) {
    return document->ActiveGeometry().bodies[bodyIndex].recognised;
  }

  RecognitionBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<LoggingPartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  CComPtr<Morvhost::IBody> hostBody;
  std::unique_ptr<RecognitionBody> body;
};

using RecognizeFeatures = RecognitionTest;
using AnalyseBody = RecognitionTest;
using CheckCustomStockBody = RecognitionTest;
using UpdateVolumeFeatures = RecognitionTest;

// A block: slot, pocket, slot. A shaft: grooves of types 2, 7, 9 and 1, a turned feature of kind 3, end
// profiles of types 5 and 8.
Morvhost::ModelDescription MillingBlock() {
  return host::TestModelBuilder()
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Milling(2, 0.005, 0.01, 0.04)
      .Pocket(0.01, 0.02, 0.03)
      .Milling(2, 0.004, 0.008, 0.03)
      .Part();
}
Morvhost::ModelDescription TurnedShaft() {
  return host::TestModelBuilder()
      .Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.2)
      .Turning(1, 2, 0.02, 3e-6, 0.004)
      .Turning(1, 7, 0.02, 3e-6, 0.004)
      .Turning(1, 9, 0.02, 3e-6, 0.004)
      .Turning(1, 1, 0.02, 3e-6, 0.004)
      .Turning(3, 1, 0.02, 3e-6)
      .Turning(4, 5, 0.02, 5e-6)
      .Turning(5, 8, 0.02, 5e-6)
      .Part();
}

TEST_F(RecognizeFeatures, NamesMillingAndTurningFeaturesByKindAndType) {
  struct Case {
    const char* what;
    std::function<Morvhost::ModelDescription()> model;
    const char16_t* body;
    int32_t stock;
    bool analyse;  // through the analysis, which fits the stock the slots are checked against
    Names milling, grooves, profiles;
  };
  const Case cases[] = {
      {"slots in id order without a stock body (custom stock, none chosen)", MillingBlock, u"Block", 5, false,
       {"Slot 1", "Milling 1", "Slot 2"}, {}, {}},
      {"slots the stock check takes out come last", MillingBlock, u"Block", 1, true,
       {"Milling 1", "Slot 1", "Slot 2"}, {}, {}},
      {"grooves and end profiles named by type; kind 3 makes nothing", TurnedShaft, u"Shaft", 3, false, {},
       {"Inner Groove 1", "Inner Groove 2", "", "Outer Groove 1"}, {"Outer Profile 1", "Inner Profile 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.model(), c.body, c.stock);
    auto run = [&] { c.analyse ? body->AnalyseBody(true) : body->RecognizeFeatures(); };
    run();
    EXPECT_EQ(NamesOf(body->GetMillFeatures()), c.milling);
    EXPECT_EQ(NamesOf(body->GetGrooveFeatures()), c.grooves);
    EXPECT_EQ(NamesOf(body->GetEndProfileFeatures()), c.profiles);
    EXPECT_TRUE(HoldsPairUp(part->notifications));
    if (c.analyse) {
      for (auto* feature : body->GetMillFeatures()) {
        auto* milling = dynamic_cast<Weldment::mvmMillingFeature*>(feature);
        EXPECT_EQ(milling->IsBodyExcluded(), milling->IsSlot()) << feature->GetName().ToUtf8();
      }
    }
    // A second pass finds nothing new and keeps the names.
    run();
    EXPECT_EQ(NamesOf(body->GetMillFeatures()), c.milling);
    EXPECT_EQ(NamesOf(body->GetGrooveFeatures()), c.grooves);
    EXPECT_EQ(NamesOf(body->GetEndProfileFeatures()), c.profiles);
  }
}

// The options' pocket switch reaches the pockets already listed when the user changes it (the options
// sheet marks the change), and each keeps the finish level it was given. On block stock the slots are
// the stock check's to take out, whatever the switches say.
TEST_F(RecognizeFeatures, APocketSwitchChangedAfterRecognitionAppliesToTheListedPockets) {
  Make(MillingBlock(), u"Block", 1);
  body->RecognizeFeatures();
  ASSERT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 1", "Slot 1", "Slot 2"}));
  auto* pocket = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().front());
  ASSERT_TRUE(pocket);
  ASSERT_TRUE(pocket->IsIncluded());
  pocket->SetPassLevel(3);
  Weldment::CostingOptions options;
  body->options = &options;

  struct Case {
    const char* what;
    int32_t pocketSwitch, slotSwitch;
    bool pocketIncluded;
  };
  const Case cases[] = {
      {"pockets off", 0, 1, false},
      {"pockets on again", 1, 1, true},
      {"slots off", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options.SetPocketRecognitionChanged(options.GetPocketFeatureRecognitionType() != c.pocketSwitch);
    options.SetSlotRecognitionChanged(options.GetSlotFeatureRecognitionType() != c.slotSwitch);
    options.SetPocketFeatureRecognitionType(c.pocketSwitch);
    options.SetSlotFeatureRecognitionType(c.slotSwitch);
    body->RecognizeFeatures();
    ASSERT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 1", "Slot 1", "Slot 2"}));
    EXPECT_EQ(body->GetMillFeatures().front(), pocket);
    EXPECT_EQ(pocket->IsIncluded(), c.pocketIncluded);
    EXPECT_EQ(pocket->GetPassLevel(), 3);
  }
}

// A block with two pockets, then the host loses the first and recognises a new one (id 40).
Morvhost::ModelDescription TwoPockets() {
  return host::TestModelBuilder()
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Pocket(0.01, 0.02, 0.03)
      .Pocket(0.005, 0.01, 0.01)
      .Part();
}
void ReplaceFirstPocket(host::RecognisedFeatures& recognised) {
  host::RecognisedMilling added = recognised.milling.front();
  added.id = 40;
  recognised.milling.erase(recognised.milling.begin());
  recognised.milling.push_back(added);
}

TEST_F(RecognizeFeatures, AFeatureTheHostNoLongerDeliversGoesAndTheOthersKeepTheirSettings) {
  Make(TwoPockets(), u"Block", 1);
  body->RecognizeFeatures();
  ASSERT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 1", "Milling 2"}));
  auto* kept = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().back());
  ASSERT_TRUE(kept);
  kept->SetPassCost(1, 1, 12.5);

  ReplaceFirstPocket(Recognised());
  body->RecognizeFeatures();
  EXPECT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 2", "Milling 3"}));
  EXPECT_EQ(body->GetMillFeatures().front(), kept);
  bool overridden = false;
  kept->IsPassCostOverridden(1, 1, overridden);
  EXPECT_TRUE(overridden);

  // Once the list is empty, numbering starts at one again.
  Recognised().milling.clear();
  body->RecognizeFeatures();
  EXPECT_TRUE(body->GetMillFeatures().empty());
  host::RecognisedMilling again = host::RecognisedMilling();
  again.id = 41;
  again.type = 1;
  again.depth = 0.002;
  Recognised().milling.push_back(again);
  body->RecognizeFeatures();
  EXPECT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 1"}));
}

TEST_F(RecognizeFeatures, ACancelAnywhereInAPassLeavesTheListsAsTheyWere) {
  // How often a pass that replaces a pocket asks for the cancel flag.
  Make(TwoPockets(), u"Block", 1);
  body->RecognizeFeatures();
  ReplaceFirstPocket(Recognised());
  part->cancelQueries = 0;
  body->RecognizeFeatures();
  const int queries = part->cancelQueries;
  ASSERT_GE(queries, 4);

  for (int n = 1; n <= queries; ++n) {
    SCOPED_TRACE(n);
    Make(TwoPockets(), u"Block", 1);
    body->RecognizeFeatures();
    const std::vector<Weldment::mvmMillingFeatInterface*> first(body->GetMillFeatures().begin(),
                                                                body->GetMillFeatures().end());
    ReplaceFirstPocket(Recognised());
    part->notifications.clear();
    part->cancelQueries = 0;
    part->cancelAtQuery = n;
    body->RecognizeFeatures();
    EXPECT_EQ(std::vector<Weldment::mvmMillingFeatInterface*>(body->GetMillFeatures().begin(),
                                                              body->GetMillFeatures().end()),
              first);
    EXPECT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 1", "Milling 2"}));
    EXPECT_TRUE(HoldsPairUp(part->notifications));
    // The next pass that runs to its end does what the cancelled one would have done.
    part->cancelAtQuery = 0;
    body->RecognizeFeatures();
    EXPECT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 2", "Milling 3"}));
  }
}

const Names kBlockFaces{"Face +X", "Face -X", "Face +Y", "Face -Y", "Face +Z", "Face -Z"};

TEST_F(AnalyseBody, BlockStockGetsItsSixFacesOnceAndAnotherStockTypeDropsThem) {
  Make(TwoPockets(), u"Block", 1);
  body->AnalyseBody(true);
  EXPECT_EQ(NamesOf(body->GetFaceFeatures()), kBlockFaces);
  const std::vector<Weldment::mvmFaceFeatInterface*> faces(body->GetFaceFeatures().begin(),
                                                           body->GetFaceFeatures().end());
  body->AnalyseBody(true);
  EXPECT_EQ(std::vector<Weldment::mvmFaceFeatInterface*>(body->GetFaceFeatures().begin(),
                                                         body->GetFaceFeatures().end()),
            faces);
  EXPECT_TRUE(HoldsPairUp(part->notifications));

  body->stockType = 3;
  body->AnalyseBody(true);
  EXPECT_TRUE(body->GetFaceFeatures().empty());
  EXPECT_TRUE(body->endCuts.empty());
  EXPECT_EQ(body->previousStockType, 3);
  // Back to block stock: its faces come again in the same analysis.
  body->stockType = 1;
  body->AnalyseBody(true);
  EXPECT_EQ(NamesOf(body->GetFaceFeatures()), kBlockFaces);
  EXPECT_TRUE(HoldsPairUp(part->notifications));
}

// A part inside the stock block "Stock", beside it "Apart", and "Faulty", whose Booleans fail.
Morvhost::ModelDescription CustomStockModel() {
  return host::TestModelBuilder()
      .Block("Part", {0.01, 0.01, 0.01}, {0.05, 0.03, 0.02})
      .Block("Stock", {0, 0, 0}, {0.06, 0.04, 0.03})
      .Block("Apart", {1, 1, 1}, {1.1, 1.1, 1.1})
      .Block("Faulty", {0, 0, 0}, {0.06, 0.04, 0.03})
      .BooleanFault(3)
      .Part();
}

TEST_F(CheckCustomStockBody, ShowsTheCutMessageOnlyOnAHostError) {
  struct Case {
    const char* what;
    const char16_t* stock;  // null: none held
    const char16_t* storedName;
    bool ok;
    size_t messages;
    bool released;
  };
  const Case cases[] = {
      {"no custom stock body", nullptr, u"", false, 0, false},
      {"a stock the part is cut from", u"Stock", u"Stock", true, 0, false},
      {"a stock the part removes nothing from", u"Apart", u"Apart", false, 0, false},
      {"the host cannot cut the stock", u"Faulty", u"Faulty", false, 1, false},
      {"a stock body the model no longer has", u"Stock", u"Gone", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bridge.messages.clear();
    Make(CustomStockModel(), u"Part", 5);
    body->previousStockType = 1;
    if (c.stock) body->customStockBody = Body(c.stock);
    body->customStockSettings.bodyName = c.storedName;
    bool ok = !c.ok;
    body->CheckCustomStockBody(ok);
    EXPECT_EQ(ok, c.ok);
    ASSERT_EQ(bridge.messages.size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(bridge.messages[0], Weldment::LoadEngineText(3440));
    }
    EXPECT_EQ(body->previousStockType, c.ok ? 1 : 5);
    if (c.released) {
      EXPECT_FALSE(body->customStockBody);
      EXPECT_EQ(body->customStockSettings.label1, CString(u"Volume: "));
      EXPECT_EQ(body->customStockSettings.label2, CString(u"Custom Stock: "));
    }
  }
}

TEST_F(CheckCustomStockBody, AFailedCheckClearsTheFeaturesAndResumesWhatItHeld) {
  Make(CustomStockModel(), u"Part", 1);
  body->AnalyseBody(true);
  ASSERT_EQ(body->GetFaceFeatures().size(), 6u);
  body->stockType = 5;
  body->customStockBody = Body(u"Faulty");
  body->customStockSettings.bodyName = u"Faulty";
  part->notifications.clear();
  body->AnalyseBody(true);
  EXPECT_TRUE(body->GetFaceFeatures().empty());
  EXPECT_EQ(bridge.messages.size(), 1u);
  EXPECT_FALSE(part->notifications.empty());
  EXPECT_TRUE(HoldsPairUp(part->notifications));
}


// The machined-block sample: holes 1 and 2 in a pattern, holes 4 and 5 on their own, a pocket, a chamfer,
// and the block's six sides.
TEST_F(RecognizeFeatures, TheMachinedBlockSampleGivesTheFeaturesItsModelLists) {
  Drop();
  std::string error;
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  document =
      app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  MakeBody(u"Block", 1);
  body->AnalyseBody(true);

  ASSERT_EQ(body->GetPatternedHoles().size(), 1u);
  auto* pattern = dynamic_cast<Weldment::mvmPatternedHole*>(body->GetPatternedHoles().front());
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->GetName(), CString(u"Hole Pattern 1"));
  EXPECT_EQ(pattern->GetHoleCount(), 2u);
  EXPECT_EQ(NamesOf(body->GetHoleFeatures()), (Names{"Hole 1", "Hole 2"}));
  EXPECT_EQ(NamesOf(body->GetMillFeatures()), (Names{"Milling 1"}));
  EXPECT_EQ(NamesOf(body->GetChamferFeatures()), (Names{"Chamfer 1"}));
  EXPECT_TRUE(body->GetFilletFeatures().empty());
  EXPECT_EQ(NamesOf(body->GetFaceFeatures()), kBlockFaces);
  EXPECT_TRUE(HoldsPairUp(part->notifications));

  // Analysed again, nothing is added.
  body->AnalyseBody(true);
  EXPECT_EQ(body->GetPatternedHoles().size(), 1u);
  EXPECT_EQ(body->GetHoleFeatures().size(), 2u);
  EXPECT_EQ(body->GetMillFeatures().size(), 1u);
  EXPECT_EQ(body->GetChamferFeatures().size(), 1u);
  EXPECT_EQ(body->GetFaceFeatures().size(), 6u);
}


// A removal volume as the body parks it: whether it takes part in costing, its recalculations and the slot
// it stands for.
struct ParkingVolume : Weldment::VolumeFeatureInterface {
  CString name = u"Volume";
  mvuVec3d direction;
  bool included = true;
  int recalculations = 0;
  Weldment::mvmMillingFeatInterface* linked = nullptr;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return Weldment::mvmFeatureTypeEnum::RemovalVolume; }
  Weldment::MachiningBodyInterface* GetBody() const override { return nullptr; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 0.0; }
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override { ++recalculations; }
  double GetPassVolume(int32_t, int32_t& status) override {
    status = 0;
    return 0.0;
  }
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0.0; }
  double GetVolume() override { return 0.0; }
  void SetIncluded(bool value) override { included = value; }
  Weldment::mvmMillingFeatInterface* GetLinkedMillingFeature() const override { return linked; }
};

// Volumes go back through the volume factory; a test of another file may have registered it first.
void RegisterParkingVolumes() {
  auto& factory = Weldment::VolumeFeatureFactory::Instance();
  if (factory.IsRegistered(Weldment::mvmFeatureTypeEnum::RemovalVolume)) return;
  factory.Register(
      Weldment::mvmFeatureTypeEnum::RemovalVolume,
      [](Weldment::MachiningBodyInterface*, Weldment::mvmGeometricWrapper*) -> Weldment::VolumeFeatureInterface* {
        return new ParkingVolume;
      },
      [](Weldment::VolumeFeatureInterface* volume) { delete volume; },
      [](Weldment::VolumeFeatureInterface*, Weldment::MachiningBodyInterface*,
         Weldment::mvmGeometricWrapper*) -> Weldment::VolumeFeatureInterface* { return new ParkingVolume; });
}

TEST_F(UpdateVolumeFeatures, PlateStockParksTheVolumesAndTheBlockBringsThemBackUnlessRebuilt) {
  RegisterParkingVolumes();
  struct Case {
    const char* what;
    int32_t returnTo;
    bool rebuildRequest;
    bool restored;  // else the parked volumes are gone
  };
  const Case cases[] = {
      {"back to block stock, nothing rebuilt", 1, false, true},
      {"back to block stock with a rebuild requested", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(TwoPockets(), u"Block", 1);
    Weldment::CostingOptions options;
    body->options = &options;
    body->RecognizeFeatures();
    auto* slot = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().front());
    ASSERT_TRUE(slot);
    slot->SetExcludedByUser(true);
    auto* linked = new ParkingVolume;
    linked->linked = slot;
    auto* plain = new ParkingVolume;
    body->volumeFeatures = {linked, plain};
    long stamp = 0;
    hostBody->GetUpdateStamp(&stamp);
    body->lastVolumeStockKind = 1;
    body->hostChangeStamp = static_cast<int32_t>(stamp);

    body->stockType = 2;
    body->UpdateVolumeFeatures();
    EXPECT_TRUE(body->volumeFeatures.empty());
    ASSERT_EQ(body->parkedVolumeFeatures.size(), 2u);
    EXPECT_FALSE(linked->included);
    EXPECT_FALSE(plain->included);
    EXPECT_EQ(linked->recalculations, 1);
    EXPECT_FALSE(slot->IsExcludedByUser());

    options.SetVolumeRebuildRequest(c.rebuildRequest);
    body->stockType = c.returnTo;
    body->UpdateVolumeFeatures();
    EXPECT_TRUE(body->parkedVolumeFeatures.empty());
    if (c.restored) {
      EXPECT_EQ(body->volumeFeatures, (Weldment::VolumeFeatureList{linked, plain}));
      EXPECT_TRUE(linked->included);
      EXPECT_TRUE(slot->IsExcludedByUser());
      EXPECT_FALSE(slot->IsIncluded());
    } else {
      EXPECT_TRUE(body->volumeFeatures.empty());
    }
  }
}

TEST_F(UpdateVolumeFeatures, AnotherStockKindLeavesTheVolumesAlone) {
  RegisterParkingVolumes();
  Make(TwoPockets(), u"Block", 7);
  Weldment::CostingOptions options;
  body->options = &options;

  auto* volume = new ParkingVolume;
  body->volumeFeatures = {volume};
  body->UpdateVolumeFeatures();
  EXPECT_EQ(body->volumeFeatures, (Weldment::VolumeFeatureList{volume}));
  EXPECT_TRUE(body->parkedVolumeFeatures.empty());
  EXPECT_TRUE(volume->included);
  EXPECT_EQ(volume->recalculations, 0);
}

}  // namespace machining_body_recognition_test
