// The weldment body on the host stand-in: a tube member with a hole and its two end cuts costed by hand,
// its record at every version gate, bad records, copies, the cancel path, feature names, the hole-size
// rule, machine preference by machining category and the merging of setup groups.
#include <cmath>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "GeneralBaseline.h"
#include "GeneralBodyTestSupport.h"
#include "HoleTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningUsedData.h"
#include "NeutralSetupCost.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "SetupCostInfo.h"
#include "TestPartAddin.h"
#include "WeldmentBody.h"
#include "WeldmentPrj.h"
#include "mvmEndCutFeature.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "CustomOperationInterface.h"
#include "mvmCustomSetupGroup.h"
#include "VolumeFeature.h"
#include "mvmBarFullInfo.h"
#include "mvmSetupGroup.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "host/FeatureDocumentInterface.h"
#include "host/TestModelBuilder.h"

namespace weldment_body_test {

using Bytes = std::vector<uint8_t>;
using Weldment::WeldmentBody;
constexpr double kPi = std::numbers::pi;

// Tube 40 x 40 x 2 mm, 2 m along x: section 0.0016 - 0.036^2 = 0.000304 m2.
constexpr double kTubeLength = 2.0;
// The 0.036 is the 0.04 side less the 0.002 wall on both sides, so the tube is taken with square
// corners. The weight test multiplies this area by the length and takes the hole away to get the
// finished weight.
constexpr double kTubeSection = 0.0016 - 0.036 * 0.036;
// The path is itself test input: the folder after "weldment profiles" is expected back as the
// standard, the next as the type and the file name without its extension as the size. Renaming a
// folder here changes what the structural checks must expect.
constexpr char kTubeProfile[] = "C:/profiles/weldment profiles/iso/square tube/40 x 40 x 2.mrvlfp";

// Gives the engine a real template manager, while message boxes are answered in code so that no
// test waits for a user.
class WeldmentBridge : public FakeBridge {
 public:
  // The manager is handed back to the function that pairs with its creator, not to a plain delete.
  // It is made with the bridge, so each request during one test gets the same manager.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::vector<CString> messages;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  // Keeps the text and answers 0 at once. The caption, flags and remaining arguments are dropped.
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return 0;
  }
};

// The record's tail alone, at a chosen archive version.
struct TailAccess : WeldmentBody {
  using WeldmentBody::WeldmentBody;
  using WeldmentBody::FillUsedTemplateRows;
  using WeldmentBody::ReadTail;
  using WeldmentBody::WriteTail;
};

// Puts the version in front of the tail because ReadTail below starts by reading one. The version
// goes into the stream only and is not passed to the body.
Bytes WriteTail(TailAccess& body, int version) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    body.WriteTail(writer);
    // The bytes are fetched from the stream only after the flush and after the writer's scope has
    // closed, so nothing is still held in the writer when they are copied out.
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// The version has to be taken off the stream first: it sets what the reader tells the body about
// the record's age, and the tail's fields begin right behind it. A read error is not caught here,
// which the damaged-record test depends on.
void ReadTail(TailAccess& body, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.ReadTail(reader);
}

// Shared ground for the tests: SetUp makes the project and the template, OpenPart or AttachPart
// adds the part and its configuration, and MakeBody then builds a member on them. The caller owns
// that member and must let it go before TearDown, since it was built on the configuration's raw
// pointer. A local in the test body meets this by itself.
class WeldmentBodyTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    // The project takes raw pointers to the bridge and the add-in, so both must be ready before
    // this line and must outlive the project.
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    // Units 1 is the millimetre template, so rule limits such as "20" are compared as millimetres
    // although the model's lengths are in metres.
    fixture.SetUnits(1);
    // The welded-frame sample names its members S235: a member priced on another material is not costed.
    material = fixture.AddMaterial(u"S235");
  }
  // Takes things down in the reverse of their making: the configuration points at the part, the
  // part at the sink and the project at the add-in. The process-wide add-in pointer is cleared
  // before the add-in dies, and the bridge pointer is cleared because the bridge goes with the
  // fixture.
  void TearDown() override {
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  void OpenPart(const host::TestModelBuilder& builder) {
    Open(builder.Part());
    AttachPart();
  }
  // Needs `model` to be set already, by Open or by the test itself. Each object is built on the
  // raw pointer of the one before it, and the cut lists are walked last, so that members made
  // afterwards can find their item and its body count.
  void AttachPart() {
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    part->GetBodyManager().RefreshCutLists(true);
  }
  // The tube with `holes` holes of 10 mm through its 2 mm wall; the member brings its two end cuts.
  void OpenTube(std::vector<double> holeDiameters = {0.010}) {
    host::TestModelBuilder builder;
    builder.Member("Tube", kTubeProfile, {0, 0, 0}, {1, 0, 0}, kTubeLength, 0.04, 0.04, 0.002);
    // The hole depth equals the wall thickness, so each hole goes through one wall of the tube and
    // not through both. The hand-worked hole volumes rest on this depth of 0.002.
    for (double diameter : holeDiameters) builder.Hole(diameter, 0.002);
    builder.CutList("Tubes", 3, {"Tube"});
    OpenPart(builder);
  }
  // Finds the host body by name and builds a member on its persistent id. Nothing is read from the
  // model or costed yet: the caller may still set a rate or markup, and then runs UpdateFromHost,
  // or RefreshStructure and Recalculate.
  std::unique_ptr<WeldmentBody> MakeBody(const char16_t* name = u"Tube") {
    auto body = std::make_unique<WeldmentBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
    body->UseTemplate(fixture.Get(), u"");
    body->GetStockMaterial()->SetClass(1, u"Steel");
    body->GetStockMaterial()->SetMaterial(material, u"S235");
    return body;
  }
  // A drilling machine (type 7) set up for 20 min per lot (its orientation time) with 2 min handling per
  // part, and its 10 mm drill row; an end saw with a 30 min setup per lot and its row. Both at 40 + 20 per
  // hour.
  void AddMachiningRows() {
    Weldment::mvmMachineInfo drill;
    drill.operation_type = 7;
    drill.name = u"Drill";
    drill.machine_cost = 40.0;
    drill.labor_cost = 20.0;
    drill.orientation_time = 20.0;
    drill.setup_time = 2.0;
    drill.setup_distribution = 1;
    // Set far out of reach so that no speed limit enters the hand calculation: 60 m/min on a 10 mm
    // drill is only 60 / (pi x 0.010), about 1910 turns a minute.
    drill.max_rpm = 1e6;
    // Storing the machine fills in its id. The drill row below refers to that id, so the machine
    // has to be stored first.
    fixture.Get()->SetMachine(drill);
    drillMachine = drill.id;
    drillRow = Weldment::machiningtest::AddDrillRow(fixture, material, drillMachine, 1, 10.0, 0.2, 60.0);
    Weldment::mvmCutMachineInfo saw;
    saw.name = u"End saw";
    saw.machine_cost = 40.0;
    saw.labor_cost = 20.0;
    saw.setup_time = 30.0;
    // With no loading time the saw adds nothing per part beyond its cutting, which is why the
    // expected setups have a handling term for the drill alone.
    saw.load_unload_time = 0.0;
    saw.setup_distribution = 1;
    fixture.Get()->SetEndCutMachine(saw);
    endCutRow = fixture.AddEndCutRow(material, saw.id);
    // The saw is also made the default for end cuts, after SetEndCutMachine has given it an id.
    // The tests never assign a machine to a cut by hand.
    fixture.Get()->SetEndCutDefaultMachineId(saw.id);
  }

  generalbodytest::RealCustomOperationKinds kinds;
  WeldmentBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
  // From here on the members lean on one another by raw pointer, from the add-in down to the
  // configuration. TearDown releases them by hand in the opposite order, so a new member of this
  // kind needs its place there too.
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  // Template ids, known only once the rows are stored: this one is set in SetUp, the other three
  // stay 0 until AddMachiningRows has run.
  int material = 0;
  int drillMachine = 0;
  int drillRow = 0;
  int endCutRow = 0;
};

using WeldmentBody_ = WeldmentBodyTest;

// Checks the whole path from host to price against figures worked out by hand: the profile texts,
// the recognised features, the material, the cutting times and the setups. The expected cost is
// built from the template rows, so changing a number in AddMachiningRows means changing the
// arithmetic here.
TEST_F(WeldmentBody_, ATubeWithAHoleAndTwoEndCutsCostsWhatTheRowsSay) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->GetStockMaterial()->SetUserCost(5.0);  // per metre of member
  EXPECT_TRUE(body->UpdateFromHost(true));
  EXPECT_EQ(body->GetHostMemberKind(), 1);
  EXPECT_EQ(body->GetStructuralInfo().standard, CString(u"iso"));
  EXPECT_EQ(body->GetStructuralInfo().type, CString(u"square tube"));
  EXPECT_EQ(body->GetStructuralInfo().size, CString(u"40 x 40 x 2"));
  EXPECT_NEAR(body->GetStructuralInfo().memberLength, kTubeLength, 1e-9);
  EXPECT_NEAR(body->GetStructuralInfo().totalLength, kTubeLength, 1e-9);

  ASSERT_EQ(body->GetHoleFeatures().size(), 1u);
  ASSERT_EQ(body->GetEndCutFeatures().size(), 2u);
  EXPECT_EQ(body->GetMachiningCategory(), 1);
  const int32_t lot = body->GetLotSize();
  // The lot divides both setup times below, so the test stops here if it is not positive.
  ASSERT_GT(lot, 0);

  // Material: 5 per metre x 2 m.
  EXPECT_NEAR(body->GetMaterialCost(), 10.0, 1e-9);
  // Hole 10 x 2 mm at feed 0.2 mm and 60 m/min; one hour costs 60.
  const double holeMinutes = kPi * 0.005 * 0.005 * 0.002 / (60.0 * 0.2e-3 * 10.0e-3 / 4.0);
  // Each cut: 0.04 m through 0.0076 m of wall (factor 0.039) at surface speed 100.
  const double cutMinutes = 0.04 / (0.039 * 100.0);
  // The drill's 20 min and the saw's 30 min, each spread over the lot, and the drill's 2 min handling.
  std::list<Weldment::mvmSetupGroup*> groups(body->GetSetupGroupList().begin(), body->GetSetupGroupList().end());
  // Setup time is shared by the lot but handling is not: with a lot of 100, say, this gives 0.2 +
  // 0.3 + 2.0 = 2.5 minutes for each part.
  const double setups = 20.0 / lot + 30.0 / lot + 2.0;
  // Minutes and money can be added because 40 + 20 an hour is exactly 1 a minute. The hole takes
  // 1.571e-7 m3 / 3.0e-5 m3 a minute, about 0.0052 minutes, and each cut 0.04 / 3.9, about 0.0103,
  // so cutting adds about 0.026 to the 10.0 of material and the setups.
  const double expected = 10.0 + holeMinutes + 2.0 * cutMinutes + setups;
  EXPECT_NEAR(body->GetManufacturingCost(), expected - 10.0, 0.01);
  EXPECT_NEAR(body->GetTotalCost(false, nullptr), expected, 0.01);
  // Both cuts run on the same saw and share one group, which is why its 30 minutes stand in
  // `setups` once and not twice.
  EXPECT_EQ(groups.size(), 2u) << "one group for the drill, one for both end cuts";
  // The member's time (the trees' time display) holds at least its cutting and the drill's handling, until
  // the user's own takes its place.
  EXPECT_GT(body->GetTime(), holeMinutes + 2.0 * cutMinutes + 2.0);
  EXPECT_FALSE(body->HasTimeOverride());
  // The user's setup time takes the place of the whole time shown, cutting and handling included,
  // and is not added to it.
  body->SetSetupTimeOverride(12.0);
  EXPECT_DOUBLE_EQ(body->GetTime(), 12.0);
  EXPECT_TRUE(body->HasTimeOverride());
}

// The body's whole record written and read into a new body of the same host body.
std::unique_ptr<WeldmentBody> Reopen(std::unique_ptr<WeldmentBody> body, Weldment::ConfigurationData* configuration) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // The record opens with the part's current storage version because ReadVersion below expects
    // one, and the body's Read relies on it for its version gates.
    writer << Weldment::PartDoc::kStorageVersion;
    body->Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  // The id must be copied out now: the body is destroyed on the next line.
  const mvuPersistentID id = body->GetPersistentId();
  // The old body goes before the new one is made, so nothing in the reopened body can lean on the
  // features of the one that was written.
  body.reset();
  auto reopened = std::make_unique<WeldmentBody>(configuration, id);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  // Only the stored record is restored here, without a template. Callers that want costs must call
  // UseTemplate and then Recalculate on the result.
  reopened->Read(reader);
  return reopened;
}

// The member's features selected by name in the host, as the volume setup's row selects them: the hole's
// faces; an unknown name leaves the selection.
TEST_F(WeldmentBody_, SelectFeatureByNameSelectsTheMembersFeatureInTheHost) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  ASSERT_TRUE(body->UpdateFromHost(true));
  ASSERT_EQ(body->GetHoleFeatures().size(), 1u);
  // Nothing may be selected beforehand, or the count taken after the first selection would not be
  // that of the hole alone.
  ASSERT_TRUE(part->CollectHostEntities().empty());
  body->SelectFeatureByName(body->GetHoleFeatures().front()->GetName(), false);
  const size_t hole = part->CollectHostEntities().size();
  EXPECT_GT(hole, 0u) << "the hole's faces";
  body->SelectFeatureByName(u"No such feature", true);
  EXPECT_EQ(part->CollectHostEntities().size(), hole) << "an unknown name leaves the selection";
}

// The 30 mm hole exceeds the rule's 20 and is therefore milled, leaving a milling feature that
// refers to a hole in the same body. After a reopen that reference has to lead to the new body's
// hole, and the next cost run must recognise the hole as already milled.
TEST_F(WeldmentBody_, AReopenedMilledHoleCostsThroughTheBodysOwnHole) {
  OpenTube({0.030});
  AddMachiningRows();
  Weldment::machiningtest::AddRule(fixture, 7, u"Mill large holes", u"20");
  auto body = MakeBody();
  body->UpdateFromHost(true);
  ASSERT_EQ(body->GetMillFeatures().size(), 1u);
  auto reopened = Reopen(std::move(body), configuration.get());
  ASSERT_EQ(reopened->GetMillFeatures().size(), 1u);
  ASSERT_EQ(reopened->GetHoleFeatures().size(), 1u);
  auto* milling = dynamic_cast<Weldment::mvmMillingFeature*>(reopened->GetMillFeatures().front());
  ASSERT_TRUE(milling);
  EXPECT_EQ(milling->GetHoleMode(), 2);
  // The cast brings the milling feature's hole to the pointer type that the hole list stores, so
  // this compares the very same object and not merely an equal hole.
  EXPECT_EQ(static_cast<Weldment::mvmHoleInterface*>(milling->GetHoleFeature()), reopened->GetHoleFeatures().front());
  // The next run mills nothing twice.
  reopened->UseTemplate(fixture.Get(), u"");
  reopened->Recalculate(true);
  // A count of 2 would mean that the run had converted the hole again beside the stored milling
  // feature.
  EXPECT_EQ(reopened->GetMillFeatures().size(), 1u);
}

TEST_F(WeldmentBody_, SavedAndReopenedTheMemberCostsTheSame) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->GetStockMaterial()->SetUserCost(5.0);
  body->RefreshStructure(true);
  body->Recalculate(true);
  // Taken now because Reopen consumes the body.
  const double total = body->GetTotalCost(false, nullptr);
  auto reopened = Reopen(std::move(body), configuration.get());
  EXPECT_EQ(reopened->GetHoleFeatures().size(), 1u);
  EXPECT_EQ(reopened->GetEndCutFeatures().size(), 2u);
  EXPECT_EQ(reopened->GetStructuralInfo().size, CString(u"40 x 40 x 2"));
  reopened->UseTemplate(fixture.Get(), u"");
  // This run meets the host's features for the first time in the reopened body and has to match
  // them to the stored ones. If the match failed, the hole and both cuts would be listed twice and
  // the total would rise.
  reopened->Recalculate(true);
  EXPECT_EQ(reopened->GetHoleFeatures().size(), 1u) << "the stored features are the member's, not new ones";
  EXPECT_EQ(reopened->GetEndCutFeatures().size(), 2u);
  EXPECT_NEAR(reopened->GetTotalCost(false, nullptr), total, 0.01);
}

// The tail written field by field as the record's layout says, with one end cut in its list from
// version 15.
Bytes TailRecord(int version, const char16_t* stockText, double stockLength, double holeLimit,
                 int32_t otherKey = -1) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    // Fields go out in the order in which the tail is read, and a field moved here would shift all
    // those behind it. The 2.0 comes back as the cut-list length and the path as the host profile
    // path.
    writer << int32_t{3} << 2.0 << int32_t{0} << CString(u"C:/weldment profiles/EN/IPE/100.mrvlfp");
    writer << CString(u"EN") << CString(u"IPE") << CString(u"100") << 2.0 << 6.0 << int32_t{2} << CString(stockText)
           << CString(u"4.00 / 33.33%") << int32_t{2} << int32_t{0} << int32_t{1} << true;
    writer << CString(u"EN") << CString(u"IPE") << CString(u"100") << true << false;
    Weldment::machiningtest::FakeMachiningBody owner;
    // The factory creates the end cut and must also destroy it, which happens once its record is
    // written. The fake owner has to live until then.
    Weldment::mvmEndCutFeatureInterface* endCut =
        Weldment::mvmEndCutFeatureFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::EndCut, &owner, nullptr, 7);
    // An end cut's record took its flags later than the tail: older tails here carry none.
    if (version >= 15) {
      // A count of one, then a key, then the object's own record: the key comes first because the
      // reader must know what to create before it can read it. The entry for `otherKey` below has
      // the same shape.
      writer << int32_t{1} << int32_t{17};
      endCut->Write(writer);
    } else {
      writer << int32_t{0};
    }
    Weldment::mvmEndCutFeatureFactory::Instance().Destroy(endCut);
    // Six empty lists, one count each. They carry no features, but their counts must be present
    // for the following fields to line up.
    for (int list = 0; list < 6; ++list) writer << int32_t{0};
    // The default of -1 leaves this list empty. A caller that passes a key gets one entry of that
    // kind, which is how a record with an unknown kind is made.
    if (otherKey >= 0) {
      writer << int32_t{1} << otherKey << int32_t{0} << int32_t{0};
    } else {
      writer << int32_t{0};
    }
    writer << int32_t{0};
    // These two close the record so that an older version can stop short of them: with version 11
    // neither is taken, with 12 the hole limit alone and with 15 both.
    writer << holeLimit << stockLength;
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// The records hold the same values whatever their version, apart from the end cut, so a difference
// between the cases comes from the reader's version gates. Fields beyond a version's reach must
// keep their initial values.
TEST_F(WeldmentBody_, TheRecordTailIsReadAsFarAsItsVersionHoldsIt) {
  struct Case {
    int version;
    const char16_t* standard;
    size_t endCuts;
    double holeLimit;
    double stockLength;
  };
  // Each row lists what must come out of a record that was given standard "EN", hole limit 20 and
  // stock length 6. At version 12 the length stays 0 although the text "6,00 m" has been read: no
  // number is derived from that text.
  const Case cases[] = {
      {10, u"", 0, 0.0, 0.0},
      {11, u"EN", 0, 0.0, 0.0},
      {12, u"EN", 0, 20.0, 0.0},
      {15, u"EN", 1, 20.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The body has neither configuration nor host body, so whatever it holds after the read came
    // from the record.
    TailAccess body(nullptr, mvuPersistentID());
    ReadTail(body, TailRecord(c.version, u"6,00 m", 6.0, 20.0));
    const Weldment::StockInfo& data = body.GetStructuralInfo();
    EXPECT_EQ(data.standard, CString(c.standard));
    EXPECT_EQ(body.GetEndCutFeatures().size(), c.endCuts);
    EXPECT_EQ(body.GetAppliedHoleLimit(), c.holeLimit);
    EXPECT_EQ(data.stockLength, c.stockLength);
    if (c.version >= 11) {
      EXPECT_EQ(data.costMethod, 2);
      EXPECT_EQ(data.stockBarCount, 2);
      EXPECT_FALSE(data.perLength);
      EXPECT_TRUE(data.secondFlag);
      EXPECT_TRUE(data.profileChosen);
      EXPECT_FALSE(data.costMethodChosen);
      EXPECT_TRUE(body.IsStockPreviewShown());
      EXPECT_EQ(body.GetCutListLength(), 2.0);
      EXPECT_EQ(body.GetHostProfilePath(), CString(u"C:/weldment profiles/EN/IPE/100.mrvlfp"));
    }
  }
  // Written back and read again, the tail is the same.
  TailAccess first(nullptr, mvuPersistentID());
  // The first read uses the record laid out by hand and the second the body's own output, so this
  // covers the writer against the reader. The stock text must come through with its comma
  // unchanged.
  ReadTail(first, TailRecord(15, u"6,00 m", 6.0, 20.0));
  TailAccess second(nullptr, mvuPersistentID());
  ReadTail(second, WriteTail(first, 15));
  EXPECT_EQ(second.GetStructuralInfo().stockLengthText, CString(u"6,00 m"));
  EXPECT_EQ(second.GetStructuralInfo().stockLength, 6.0);
  EXPECT_EQ(second.GetAppliedHoleLimit(), 20.0);
  EXPECT_EQ(second.GetEndCutFeatures().size(), 1u);
}

// A tail is taken whole or not at all. The body first gets a good record, then two damaged ones
// that fail at different places, and after each it must still hold the first record's values.
TEST_F(WeldmentBody_, ADamagedTailEndsTheReadAndKeepsWhatTheBodyHad) {
  TailAccess body(nullptr, mvuPersistentID());
  ReadTail(body, TailRecord(15, u"6.00", 6.0, 20.0));
  ASSERT_EQ(body.GetEndCutFeatures().size(), 1u);
  // The pointer is remembered, not just the count, to show that the old end cut survived and was
  // not replaced by one from the damaged record.
  Weldment::mvmEndCutFeatureInterface* kept = body.GetEndCutFeatures().front();

  // The damaged records carry stock length 7 and hole limit 0 where the good one has 6 and 20, so
  // any value taken over before the failure would show up.
  const Bytes unknownKind = TailRecord(15, u"7.00", 7.0, 0.0, 9999);
  Bytes cutShort = TailRecord(15, u"7.00", 7.0, 0.0);
  // Twelve bytes off the end reach into the two closing numbers, so the lists have already been
  // read when the data runs out. This is the late failure, and the unknown kind is the earlier
  // one.
  cutShort.resize(cutShort.size() - 12);
  // Both records are read into the same body, so the second starts from whatever the first failure
  // left behind.
  for (const Bytes* damaged : std::vector<const Bytes*>{&unknownKind, &cutShort}) {
    EXPECT_THROW(ReadTail(body, *damaged), mvuStreamReader::mvuReadError);
    ASSERT_EQ(body.GetEndCutFeatures().size(), 1u);
    EXPECT_EQ(body.GetEndCutFeatures().front(), kept);
    EXPECT_EQ(body.GetStructuralInfo().stockLength, 6.0);
    EXPECT_EQ(body.GetAppliedHoleLimit(), 20.0);
  }
}

// A copy gets features of its own for the holes and the end cuts, but starts without volume
// features and without the hole limit tracker.
TEST_F(WeldmentBody_, ACopyTakesTheMachinedListsButNotTheVolumeFeaturesNorTheHoleLimit) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->RefreshStructure(true);
  body->Recalculate(true);
  Weldment::VolumeFeatureInterface* volume = Weldment::VolumeFeatureFactory::Instance().Create(
      Weldment::mvmFeatureTypeEnum::RemovalVolume, body.get(), &part->GetGeometricWrapper());
  ASSERT_TRUE(volume);
  // Placed in the list by hand, since the tube yields no volume feature. Without it the empty list
  // in the copy would prove nothing.
  body->GetVolumeFeatures().push_back(volume);
  EXPECT_TRUE(body->HasHoleLimitTracker());

  // What the body factory's copy of key 3 makes (the test bodies of other suites hold the key here).
  auto copy = std::make_unique<WeldmentBody>(*body, configuration.get(), body->GetPersistentId());
  EXPECT_TRUE(copy->IsSameBody(body.get()));
  EXPECT_FALSE(copy->IsSameBody(nullptr));
  EXPECT_EQ(copy->GetClassKind(), 3);
  EXPECT_EQ(copy->GetBodyType(), 3);
  EXPECT_EQ(copy->GetHoleFeatures().size(), 1u);
  EXPECT_EQ(copy->GetEndCutFeatures().size(), 2u);
  EXPECT_TRUE(copy->GetVolumeFeatures().empty());
  EXPECT_FALSE(copy->HasHoleLimitTracker());
  EXPECT_EQ(copy->GetStructuralInfo().size, CString(u"40 x 40 x 2"));
  // The copy's hole must be another object: with a shared one, a change made through either body
  // would reach the other.
  EXPECT_NE(copy->GetHoleFeatures().front(), body->GetHoleFeatures().front());
}

// Cancelling does not keep the old features: the update drops holes, end cuts and setup groups,
// and marks the project's data as not loaded. The call still returns true, so its result does not
// tell a caller that the run was cancelled.
TEST_F(WeldmentBody_, ACancelledUpdateEmptiesTheBodyAndClearsTheLoadedFlag) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->RefreshStructure(true);
  body->Recalculate(true);
  // Makes sure there is something to empty. The loaded flag is set for the same reason, so that
  // its clearing can be seen.
  ASSERT_FALSE(body->GetEndCutFeatures().empty());
  project->SetDataLoaded(true);
  part->SetCancelRequested(true);
  EXPECT_TRUE(body->UpdateFromHost(false));
  EXPECT_TRUE(body->GetHoleFeatures().empty());
  EXPECT_TRUE(body->GetEndCutFeatures().empty());
  EXPECT_TRUE(body->GetSetupGroupList().empty());
  EXPECT_FALSE(project->IsDataLoaded());
}

// The body manager's state is the host's cut-list preference as its last walk read it.
TEST_F(WeldmentBody_, TheBodyManagerStateFollowsTheHostsPreference) {
  OpenTube();
  auto body = MakeBody();
  EXPECT_FALSE(body->IsBodyManagerStateSet());
  document->SetUserPreferenceInteger(573, 1);
  // The preference is read during the cut-list walk and kept, so setting it in the host has no
  // effect on the body until this runs again.
  part->GetBodyManager().RefreshCutLists(true);
  EXPECT_TRUE(body->IsBodyManagerStateSet());
  WeldmentBody alone(nullptr, mvuPersistentID());
  EXPECT_TRUE(alone.IsBodyManagerStateSet()) << "no part to ask";
}

// The part's host document reaches the host feature of each milling feature; a milled hole has none.
TEST_F(WeldmentBody_, PassDocumentToMillingFeaturesHandsThePartsDocumentToEachHostFeature) {
  host::TestModelBuilder builder;
  builder.Member("Tube", kTubeProfile, {0, 0, 0}, {1, 0, 0}, kTubeLength, 0.04, 0.04, 0.002);
  builder.Pocket(0.002, 0.01, 0.03).Milling(2, 0.002, 0.008, 0.04);
  builder.CutList("Tubes", 3, {"Tube"});
  OpenPart(builder);
  AddMachiningRows();
  auto body = MakeBody();
  body->RefreshStructure(true);
  // Features are gathered without a cost run, as the document is handed over independently of any
  // price.
  body->CollectFeatures();
  ASSERT_EQ(body->GetMillFeatures().size(), 2u);
  // Fetches the document that a feature's host object was given. The result is null if the feature
  // is not a milling feature, has no host feature, or its host feature does not offer the document
  // interface, so a null alone does not tell which of these it was.
  const auto handed = [](Weldment::mvmMillingFeatInterface* feature) {
    auto* milling = dynamic_cast<Weldment::mvmMillingFeature*>(feature);
    CComQIPtr<MVInternalLib::IMachiningFeatureDocument> host(milling ? milling->GetHostFeature() : nullptr);
    CComPtr<Morvhost::IModelDocument> document;
    if (host) host->GetModelDocument(&document);
    return document;
  };
  // Shows that no host feature holds the document beforehand, so the check after the call can only
  // pass through the call itself.
  for (auto* feature : body->GetMillFeatures()) EXPECT_FALSE(handed(feature));
  body->PassDocumentToMillingFeatures(0, 0);
  for (auto* feature : body->GetMillFeatures()) EXPECT_EQ(handed(feature).p, model.p);
  WeldmentBody alone(nullptr, mvuPersistentID());
  alone.PassDocumentToMillingFeatures(0, 0);  // no part: nothing to hand
}

TEST_F(WeldmentBody_, AnEmptiedListNumbersItsFeaturesFromTheStartAgain) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->RefreshStructure(true);
  body->CollectFeatures();
  ASSERT_EQ(body->GetHoleFeatures().size(), 1u);
  // The names are copied because clearing destroys the hole, and the later comparison needs the
  // text only.
  const CString first = body->GetHoleFeatures().front()->GetName();
  const CString lastCut = body->GetEndCutFeatures().back()->GetName();
  EXPECT_FALSE(first.IsEmpty());

  // Everything but the end cuts goes; the host's ids are handed out again.
  body->ClearMachinedFeatures();
  // The geometry side keeps its own knowledge of the body, and it has to be dropped together with
  // the features. Only then does the next collection number the hole as it did the first time.
  part->GetGeometricWrapper().ForgetBody(body.get());
  body->RefreshStructure(true);
  body->CollectFeatures();
  ASSERT_EQ(body->GetHoleFeatures().size(), 1u);
  EXPECT_EQ(body->GetHoleFeatures().front()->GetName(), first);
  // The kept end cuts found their host features again: none is made twice.
  ASSERT_EQ(body->GetEndCutFeatures().size(), 2u);
  // The last cut keeps its name. Had the cuts been made afresh beside the kept ones, the list
  // would be longer and its last name a different one.
  EXPECT_EQ(body->GetEndCutFeatures().back()->GetName(), lastCut);
}

// A hole is milled only when its diameter is above the rule's limit, not when it equals it.
// Milling does not remove the hole from its list: it adds a milling feature that points at the
// hole and excludes the hole from drilling, and the body remembers the conversion so that it can
// be undone.
TEST_F(WeldmentBody_, HolesAboveTheRuleLimitAreMilledAndRevertWhenTheRuleGoes) {
  // 20.00 mm sits at the limit, 20.01 mm is 0.01 mm above it.
  OpenTube({0.020, 0.02001});
  AddMachiningRows();
  // The id is kept so that the rule can be deleted later in the test.
  const int rule = Weldment::machiningtest::AddRule(fixture, 7, u"Mill large holes", u"20");
  auto body = MakeBody();
  body->RefreshStructure(true);
  body->Recalculate(true);

  // Both holes stay listed, including the milled one, since the milling feature still needs it for
  // its diameter.
  ASSERT_EQ(body->GetHoleFeatures().size(), 2u);
  ASSERT_EQ(body->GetMillFeatures().size(), 1u);
  auto* milling = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().front());
  ASSERT_TRUE(milling);
  EXPECT_EQ(milling->GetHoleMode(), 2);
  ASSERT_TRUE(milling->GetHoleFeature());
  EXPECT_NEAR(milling->GetHoleFeature()->GetDiameter(), 0.02001, 1e-12);
  EXPECT_EQ(body->GetConvertedHoles().size(), 1u);
  // The limit last applied is remembered in template units: the rule's text "20" becomes 20.0
  // millimetres, while the diameters above are in metres.
  EXPECT_EQ(body->GetAppliedHoleLimit(), 20.0);
  for (Weldment::mvmHoleInterface* item : body->GetHoleFeatures()) {
    auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(item);
    // Exactly the milled hole is excluded. Otherwise it would be charged both as drilling and as
    // milling.
    EXPECT_EQ(hole->IsExcludedByUser(), hole == milling->GetHoleFeature()) << hole->GetDiameter();
  }

  // A second run converts nothing again.
  body->Recalculate(true);
  EXPECT_EQ(body->GetMillFeatures().size(), 1u);

  // Without the rule the milled hole is drilled again.
  fixture.Get()->DeleteRule(rule);
  // This run finds the limit gone and has to undo the conversion completely: the milling feature
  // goes, the list of converted holes empties and the exclusion is lifted, so that the hole is
  // priced as drilled again.
  body->Recalculate(false);
  EXPECT_TRUE(body->GetMillFeatures().empty());
  EXPECT_TRUE(body->GetConvertedHoles().empty());
  ASSERT_EQ(body->GetHoleFeatures().size(), 2u);
  for (Weldment::mvmHoleInterface* item : body->GetHoleFeatures())
    EXPECT_FALSE(dynamic_cast<Weldment::mvmHoleFeature*>(item)->IsExcludedByUser());
}

int AddTypedMachine(Weldment::machiningtest::TemplateFixture& fixture, int32_t type) {
  Weldment::mvmMachineInfo machine;
  machine.operation_type = type;
  machine.name = u"Machine";
  fixture.Get()->SetMachine(machine);
  return machine.id;
}

TEST_F(WeldmentBody_, MachinesArePreferredByTheMachiningCategory) {
  std::map<int32_t, int> byType;
  // The machines are stored in an order unlike the expected one, so the 1, 3, 5, 7 below cannot be
  // just the order of storing. Types 2, 4 and 6 are there to be left out.
  for (int32_t type : {7, 5, 3, 1, 2, 4, 6}) byType[type] = AddTypedMachine(fixture, type);

  WeldmentBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get(), u"");
  std::vector<int32_t> ids;
  // The category is settled by the cost run, so it has to run again after the feature lists
  // change. With no features it is 8, and no machine is asked for.
  body.CalculateCosts(true, true);
  EXPECT_EQ(body.GetMachiningCategory(), 8);
  EXPECT_TRUE(body.GetRequiredMachines(ids, false).empty());

  // A hole without a host feature is enough here: its presence in the list moves the category from
  // 8 to 1.
  body.GetHoleFeatures().push_back(
      Weldment::mvmHoleFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::Hole, &body, nullptr, 1, nullptr));
  body.CalculateCosts(true, true);
  EXPECT_EQ(body.GetMachiningCategory(), 1);
  EXPECT_EQ(body.GetRequiredMachines(ids, false),
            (std::vector<int32_t>{byType[1], byType[3], byType[5], byType[7]}));
}

// A setup a test places into groups by hand.
class PlacedSetup : public NeutralSetupCost {
 public:
  // Sets the base class's fields directly, so that a test decides the machine, the direction and
  // whether the setup also works from the opposite side.
  PlacedSetup(int32_t machine, mvuVec3d dir, bool reversible) {
    machineId = machine;
    direction = dir;
    twoSided = reversible;
  }
};

// Groups on one machine merge when they point the same way, or when they point opposite ways and
// at least one of them is two-sided. Two-sided setups at right angles stay apart: (0,0,1) and
// (1,0,0) remain two groups even with both free.
TEST_F(WeldmentBody_, AutomaticGroupsOfOneMachineMergeWhenTheirDirectionsAgree) {
  struct Case {
    const char* shows;
    mvuVec3d second;
    bool firstTwoSided;
    bool secondTwoSided;
    size_t groups;
  };
  const Case cases[] = {
      {"opposite, the first direction-free", {0, 0, -1}, true, false, 1},
      {"opposite, the second direction-free", {0, 0, -1}, false, true, 1},
      {"the same direction, neither free", {0, 0, 1}, false, false, 1},
      {"opposite, neither free", {0, 0, -1}, false, false, 2},
      {"across, though free", {1, 0, 0}, true, true, 2},
  };
  // Both setups use this one machine, so only the directions and the two-sided flags decide the
  // outcome.
  const int machine = AddTypedMachine(fixture, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    WeldmentBody body(nullptr, mvuPersistentID());
    body.UseTemplate(fixture.Get(), u"");
    PlacedSetup a(machine, {0, 0, 1}, c.firstTwoSided);
    PlacedSetup b(machine, c.second, c.secondTwoSided);
    for (PlacedSetup* setup : {&a, &b}) {
      // The group takes its direction and two-sided flag from the setup it is to hold, so that the
      // merge compares the values of the case.
      auto* group = new Weldment::mvmSetupGroup(u"Group", setup->direction, machine, &body, true, false, false,
                                                setup->twoSided);
      group->AddSetup(setup, false);
      body.GetSetupGroupList().push_back(group);
    }
    body.MergeSetupGroups();
    EXPECT_EQ(body.GetSetupGroupList().size(), c.groups);
    // Counts the setups over the remaining groups. A merge has to move them across: a group count
    // of 1 would look right even if one setup had been lost.
    size_t members = 0;
    for (Weldment::mvmSetupGroup* group : body.GetSetupGroupList()) {
      std::list<Weldment::mvcSetupCostInterface*> setups;
      group->CollectSetups(setups, 0);
      members += setups.size();
    }
    EXPECT_EQ(members, 2u);
  }
}

TEST_F(WeldmentBody_, AnAlwaysIncludedTemplateSetupIsAddedOnceAndChargedOnce) {
  Weldment::SetupCostInfo row;
  row.name = u"Fixture";
  row.setup_cost = 12.0;
  row.setup_distribution = 2;
  row.always_include = true;
  // Storing the row gives it its id, by which the body's setup is traced back to it below.
  fixture.Get()->SetSetupCost(row);
  // This row leaves always_include at its default and must not appear, so the count of 1 also
  // shows that optional rows are passed over.
  Weldment::SetupCostInfo other;
  other.name = u"Optional";
  other.setup_cost = 5.0;
  fixture.Get()->SetSetupCost(other);

  WeldmentBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get(), u"");
  body.AddAlwaysIncludedTemplateSetups();
  // The second call has to notice that the row is already there, because an update may ask for the
  // template's setups again.
  body.AddAlwaysIncludedTemplateSetups();
  ASSERT_EQ(body.GetWeldmentTemplateSetups().size(), 1u);
  EXPECT_EQ(body.GetWeldmentTemplateSetups().front()->GetSourceId(), row.id);
  body.CalculateCosts(true, true);
  // Costing twice must give one charge: the cost is worked out anew on each run and not added to
  // the last.
  body.CalculateCosts(true, true);
  // The charge is read from the setup and not worked out by hand. As the body has no features, its
  // manufacturing cost must equal this single charge.
  const double charged = body.GetWeldmentTemplateSetups().front()->GetCost();
  EXPECT_GT(charged, 0.0);
  EXPECT_NEAR(body.GetManufacturingCost(), charged, 1e-9);
}

TEST_F(WeldmentBody_, TheUpdateFromTheHostTakesTheTemplatesSetupsIntoTheSameRunOnlyWhenAsked) {
  OpenTube();
  AddMachiningRows();
  Weldment::SetupCostInfo jig;
  jig.name = u"Jig";
  jig.setup_cost = 12.0;
  jig.setup_distribution = 1;  // per lot
  jig.always_include = true;
  fixture.Get()->SetSetupCost(jig);
  struct Case {
    const char* shows;
    bool merge;
    size_t setups;
  };
  const Case cases[] = {{"asked", true, 1}, {"not asked", false, 0}};
  double withoutJig = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeBody();
    body->GetStockMaterial()->SetUserCost(5.0);
    // The flag decides whether the always-included rows join the body during this very run, so
    // that their cost is in the total without another calculation.
    EXPECT_TRUE(body->UpdateFromHost(c.merge));
    EXPECT_EQ(body->GetWeldmentTemplateSetups().size(), c.setups);
    if (!c.merge) withoutJig = body->GetTotalCost(false, nullptr);
    if (c.merge) withoutJig = body->GetTotalCost(false, nullptr) - 12.0 / body->GetLotSize();
    // A second update adds no second jig.
    body->UpdateFromHost(c.merge);
    EXPECT_EQ(body->GetWeldmentTemplateSetups().size(), c.setups);
  }
  // Both runs agree on everything but the jig.
  auto plain = MakeBody();
  plain->GetStockMaterial()->SetUserCost(5.0);
  plain->UpdateFromHost(false);
  EXPECT_NEAR(plain->GetTotalCost(false, nullptr), withoutJig, 1e-9);
}

// A chosen material with its density (ids unknown to the template, so the template does not replace it).
void GiveDensity(WeldmentBody& body, double density) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // The version the material's Read is to go by. It must suit the fields written next.
    writer << 15;
    // The fields follow the order in which the material reads them. The density is the third of
    // the three numbers after the texts, so a missing field before it would put it elsewhere.
    writer << int32_t{901} << int32_t{902} << int32_t{0} << CString() << int32_t{0} << CString(u"Steel") << CString()
           << CString(u"S235") << 1.0 << 0.0 << density << false << false << false;
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  // Reading replaces the class and material that MakeBody had set, so this must come after
  // MakeBody and before the update that uses the density.
  body.GetStockMaterial()->Read(reader);
}

// GetWeight returns the raw stock and hands the finished member out through its second argument.
// Both come in the template's mass unit: for this tube 25.12 kg raw and about 4.77 kg finished, or
// about 55.4 and 10.5 pounds with the inch template.
TEST_F(WeldmentBody_, OneMembersWeightIsItsRawStockAndTheFinishedWeightTheMemberItself) {
  struct Case {
    const char* shows;
    int units;
    double toTemplateMass;
  };
  const Case cases[] = {{"millimetre template: kilograms", 1, 1.0}, {"inch template: pounds", 0, 2.20462}};
  const double hole = kPi * 0.005 * 0.005 * 0.002;
  OpenTube();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // The units are changed before the body is made, so each case starts with a body that has seen
    // one unit only.
    fixture.SetUnits(c.units);
    auto body = MakeBody();
    GiveDensity(*body, 7850.0);
    body->UpdateFromHost(true);
    double finished = 0.0;
    const double weight = body->GetWeight(false, &finished);
    // The stand-in sweeps the profile's outline: the raw stock of this tube is the solid 40 x 40 bar.
    EXPECT_NEAR(weight, 0.04 * 0.04 * kTubeLength * 7850.0 * c.toTemplateMass, 1e-3);
    EXPECT_NEAR(finished, (kTubeSection * kTubeLength - hole) * 7850.0 * c.toTemplateMass, 1e-3);
    EXPECT_NEAR(body->GetStockWeight(false, nullptr), weight, 1e-12);
  }
}

// The milling feature made from a hole refers to that hole. When the host no longer has it, the
// milling must be undone first, or it would be left pointing at a hole that has been removed.
TEST_F(WeldmentBody_, AMilledHoleWhoseHostHoleWentIsRevertedBeforeTheHoleGoes) {
  OpenTube({0.030});
  AddMachiningRows();
  Weldment::machiningtest::AddRule(fixture, 7, u"Mill large holes", u"20");
  auto body = MakeBody();
  body->UpdateFromHost(true);
  ASSERT_EQ(body->GetMillFeatures().size(), 1u);
  ASSERT_EQ(body->GetConvertedHoles().size(), 1u);

  // The hole goes from the model.
  document->ActiveGeometry().bodies[0].recognised.holes.clear();
  body->RefreshStructure(true);
  // The collection notices that the hole is gone and clears all three places where it was known:
  // the milling list, the converted holes and the hole list.
  body->CollectFeatures();
  EXPECT_TRUE(body->GetMillFeatures().empty());
  EXPECT_TRUE(body->GetConvertedHoles().empty());
  EXPECT_TRUE(body->GetHoleFeatures().empty());
  body->CalculateCosts(true, true);
  EXPECT_NEAR(body->GetMaterialCost(), 0.0, 1e-12);
}

// Builds a template bar row for the EN / IPE / 100 profile. The structural type decides what the
// cost means: with 1 it is a price per metre, with 2 the price of a whole bar of the given length.
Weldment::mvmBarFullInfo IpeBar(int32_t structuralType, double unitLength, double cost) {
  Weldment::mvmBarFullInfo bar;
  bar.material_db_name = u"Library";
  bar.general_name = u"Steels";
  bar.specific_name = u"S235";
  bar.name = u"S235";
  bar.mv_id = 7;
  bar.density = 7850.0;
  bar.stock_type = 4;
  // These three texts must equal the folder and file names of the beam's profile path, since that
  // is how the row is found for the member.
  bar.standard = u"EN";
  bar.shape = u"IPE";
  bar.size = u"100";
  bar.structural_stock_type = structuralType;
  bar.unitlength = unitLength;
  bar.cost = cost;
  return bar;
}

TEST_F(WeldmentBody_, TheTemplatesBarRowsPriceTheMemberByLengthOrInWholeBars) {
  struct Case {
    const char* shows;
    int32_t structuralType;
    int32_t method;
    int32_t bars;
    double material;
  };
  // A 2 m member: 42.5 per metre, or one 6 m bar at 30 for the cut list's single member.
  const Case cases[] = {
      {"per-length row", 1, 1, 0, 42.5 * 2.0},
      {"whole bars", 2, 2, 1, 30.0},
  };
  host::TestModelBuilder builder;
  builder.Member("Beam", "C:/profiles/weldment profiles/EN/IPE/100.mrvlfp", {0, 0, 0}, {1, 0, 0}, 2.0, 0.055, 0.1,
                 0.005);
  builder.CutList("Beams", 3, {"Beam"});
  OpenPart(builder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // Each case has a template of its own, so that one bar row only can match the profile.
    Weldment::machiningtest::TemplateFixture rows;
    rows.SetUnits(1);
    Weldment::mvmBarFullInfo bar = IpeBar(c.structuralType, 6.0, c.structuralType == 1 ? 42.5 : 30.0);
    // Adding the bar fills in its specific_id. The body's material is set to this id below, which
    // ties the member to the row.
    rows.Get()->AddBar(bar);
    ASSERT_NE(bar.specific_id, 0);
    auto body = std::make_unique<WeldmentBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Beam")));
    body->UseTemplate(rows.Get(), u"");
    body->GetStockMaterial()->SetClass(1, u"Steels");
    body->GetStockMaterial()->SetMaterial(bar.specific_id, u"S235");
    // Reads the member's profile and length from the host. The match below needs the profile in
    // order to find the bar row.
    body->RefreshStructure(false);
    Weldment::StockInfo record;
    // Finding the row also switches the body's cost method and bar count, and the cost run prices
    // by those.
    body->MatchStructuralData(bar.specific_id, record);
    const Weldment::StockInfo& data = body->GetStructuralInfo();
    EXPECT_EQ(data.standard, CString(u"EN"));
    EXPECT_EQ(data.size, CString(u"100"));
    EXPECT_EQ(data.costMethod, c.method);
    EXPECT_EQ(data.stockBarCount, c.bars);
    body->CalculateCosts(true, true);
    // By length the member costs 42.5 x 2 = 85. As a whole bar it costs the full 30 although it
    // uses only 2 of the 6 metres, as a started bar is charged in full.
    EXPECT_NEAR(body->GetMaterialCost(), c.material, 1e-9);
  }
}

// What the pane's bar panel asks of a member through the general body: the record with the model's profile,
// whether the template prices the record's bar, the members of the cut-list item.
// A body's place in the weldment besides members: the host's member type code of a listed body, 2 a
// gusset and 3 an end cap; a member, a body of no list and a separately listed plate are neither.
TEST_F(WeldmentBody_, GussetsAndEndCapsAreToldByTheHostsMemberTypeOfAListedBody) {
  host::TestModelBuilder builder;
  builder.Member("Tube", kTubeProfile, {0, 0, 0}, {1, 0, 0}, kTubeLength, 0.04, 0.04, 0.002);
  builder.Block("Gusset", {0.1, 0, 0.05}, {0.15, 0.01, 0.1}).MemberType(2);
  builder.Block("Cap", {2.0, 0, 0}, {2.005, 0.04, 0.04}).MemberType(3);
  // Carries the gusset code but belongs to no cut list, so it must come out as 0.
  builder.Block("Loose", {1, 1, 1}, {1.1, 1.1, 1.1}).MemberType(2);
  builder.Block("Plate", {0, 1, 0}, {0.2, 1.2, 0.01}).MemberType(3);
  builder.CutList("Tubes", 3, {"Tube"});
  builder.CutList("Cut-List-Item2", 1, {"Gusset"});
  builder.CutList("Cut-List-Item3", 3, {"Cap"});
  // Carries the end cap code and is listed, but the list's own type property sets it apart, so
  // this too must come out as 0.
  builder.CutList("Plates", 2, {"Plate"}).FeatureProperty("cutListType", "2");
  OpenPart(builder);
  part->GetBodyManager().RefreshCutLists(false);  // every kind of list, not only the weldment ones
  const std::pair<const char16_t*, int32_t> cases[] = {{u"Tube", 0}, {u"Gusset", 1}, {u"Cap", 2}, {u"Loose", 0}, {u"Plate", 0}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(CString(name).ToUtf8());
    std::unique_ptr<WeldmentBody> body = MakeBody(name);
    // The engine's answer is not the host's code: host 2 becomes 1 for a gusset, host 3 becomes 2
    // for an end cap, and 0 means neither.
    EXPECT_EQ(static_cast<Weldment::BodyInterface&>(*body).GetMemberKind(), kind);
  }
}

TEST_F(WeldmentBody_, ThePanesBarQuestionsThroughTheGeneralBody) {
  host::TestModelBuilder builder;
  builder.Member("Beam", "C:/profiles/weldment profiles/EN/IPE/100.mrvlfp", {0, 0, 0}, {1, 0, 0}, 2.0, 0.055, 0.1,
                 0.005);
  builder.CutList("Beams", 3, {"Beam"});
  OpenPart(builder);
  Weldment::machiningtest::TemplateFixture rows;
  rows.SetUnits(1);
  Weldment::mvmBarFullInfo bar = IpeBar(1, 6.0, 42.5);
  rows.Get()->AddBar(bar);
  auto body = std::make_unique<WeldmentBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Beam")));
  Weldment::GeneralBodyInterface& general = *body;
  // Without a template there is no bar row to price from, so the answer is no and not an error.
  EXPECT_FALSE(general.IsBarStockValid()) << "no template";
  body->UseTemplate(rows.Get(), u"");
  body->GetStockMaterial()->SetClass(1, u"Steels");
  body->GetStockMaterial()->SetMaterial(bar.specific_id, u"S235");
  body->RefreshStructure(false);
  Weldment::StockInfo record;
  // Sets the body's record from the template's row, after which the bar counts as valid.
  body->MatchStructuralData(bar.specific_id, record);
  CString standard, shape, size;
  general.GetStructuralData(record, standard, shape, size);
  EXPECT_EQ(standard, CString(u"EN"));
  EXPECT_EQ(size, CString(u"100"));
  EXPECT_TRUE(general.IsBarStockValid());
  EXPECT_EQ(general.GetMemberCount(), 1);
  // A profile the template has no row for.
  record.size = u"120";
  record.profileChosen = true;
  // The record is accepted even though no row has size 120. Whether a price exists is a separate
  // question, answered by IsBarStockValid below.
  EXPECT_TRUE(general.SetStructuralData(record));
  EXPECT_FALSE(general.IsBarStockValid());
}

TEST_F(WeldmentBody_, TheRowsInUseAreTheDrillTheEndCutAndTheAlwaysIncludedSetup) {
  OpenTube();
  AddMachiningRows();
  Weldment::SetupCostInfo jig;
  jig.name = u"Jig";
  jig.setup_cost = 12.0;
  jig.setup_distribution = 1;
  jig.always_include = true;
  fixture.Get()->SetSetupCost(jig);
  // Built by hand and not through MakeBody because FillUsedTemplateRows is reachable only through
  // TailAccess. The steps that follow are the ones MakeBody takes.
  TailAccess body(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Tube")));
  body.UseTemplate(fixture.Get(), u"");
  body.GetStockMaterial()->SetClass(1, u"Steel");
  body.GetStockMaterial()->SetMaterial(material, u"S235");
  body.UpdateFromHost(true);
  ASSERT_EQ(body.GetEndCutFeatures().size(), 2u);

  Weldment::MachiningUsedData usage;
  usage.drill_operation_cost_ids = {999};  // replaced, not added to
  body.FillUsedTemplateRows(usage);
  EXPECT_EQ(usage.material_id, material);
  EXPECT_EQ(usage.drill_operation_cost_ids, std::vector<int32_t>{drillRow});
  // The list names rows, not uses: two cuts priced from one row give one entry.
  EXPECT_EQ(usage.end_cut_operation_cost_ids, std::vector<int32_t>{endCutRow}) << "both cuts use the one row";
  EXPECT_EQ(usage.setup_ids, std::vector<int32_t>{jig.id});
  EXPECT_TRUE(usage.mill_operation_cost_ids.empty());
  EXPECT_TRUE(usage.library_feature_ids.empty());
}

TEST_F(WeldmentBody_, AMarkupNoLongerAppliedKeepsItsLastAmountOutOfTheTotal) {
  WeldmentBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get(), u"");
  body.GetStockMaterial()->SetUserCost(40.0);
  // A cost method other than by length or by bar prices the material at its rate.
  Weldment::StockInfo record = body.GetStructuralInfo();
  record.costMethod = 3;
  body.SetStructuralData(record);
  body.SetMarkUpType(0);
  body.SetMarkUpApplied(true);
  // The percentage is a fraction: 0.25 of the 40 for material gives the markup of 10.
  body.SetMarkUpPercent(0.25);
  body.CalculateCosts(true, true);
  EXPECT_NEAR(body.GetMaterialCost(), 40.0, 1e-12);
  EXPECT_NEAR(body.GetMarkUpCost(), 10.0, 1e-12);
  EXPECT_NEAR(body.GetTotalCost(false, nullptr), 50.0, 1e-12);

  body.SetMarkUpApplied(false);
  body.CalculateCosts(true, true);
  // The last amount is kept although it no longer counts, so GetMarkUpCost alone does not tell
  // whether the total includes it: here the total is 40 and not 50.
  EXPECT_NEAR(body.GetMarkUpCost(), 10.0, 1e-12);
  EXPECT_NEAR(body.GetTotalCost(false, nullptr), 40.0, 1e-12);
}

TEST_F(WeldmentBody_, SwitchingToSimpleCostingKeepsOnlyTheEndCuts) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->UpdateFromHost(true);
  ASSERT_EQ(body->GetHoleFeatures().size(), 1u);
  Weldment::CostingOptionsManager* manager = part->GetCostingOptionsManager();
  ASSERT_TRUE(manager);
  Weldment::CostingOptions simple;
  simple.SetRemovedMaterialProcessingType(1);
  simple.SetSimpleCostingChanged(true);
  // The options are set on the document and not on the body. The body takes them up at the next
  // RefreshStructure, which is where the holes go.
  manager->SetDocumentOptions(part.get(), simple);
  body->RefreshStructure(true);
  EXPECT_EQ(body->GetSimpleCostingOption(), 1);
  EXPECT_TRUE(body->GetHoleFeatures().empty());
  EXPECT_EQ(body->GetEndCutFeatures().size(), 2u);
  // The cost run afterwards prices what is left.
  body->Recalculate(true);
  EXPECT_EQ(body->GetEndCutFeatures().size(), 2u);
  EXPECT_TRUE(body->GetHoleFeatures().empty());
}

TEST_F(WeldmentBody_, TheWeldedFrameSamplesMembersCostByHand) {
  // The sample is found through this environment variable. Without it the test fails here and does
  // not skip.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string error;
  document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/welded-frame.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  // The sample is opened from disk and not through a builder, so the test itself has to set the
  // model that AttachPart needs.
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  AttachPart();
  AddMachiningRows();
  struct Case {
    const char16_t* member;
    double length;
  };
  // Two posts of 0.8 m and two rails of 0.56 m, each pair one cut-list item; 40 x 40 x 3 tube, so each cut
  // runs 0.04 m through 0.0111 m of wall (factor 0.039) at surface speed 100; 5 per metre of member.
  const Case cases[] = {{u"Post1", 0.8}, {u"Rail1", 0.56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.member).ToUtf8());
    auto body = MakeBody(c.member);
    body->GetStockMaterial()->SetUserCost(5.0);
    EXPECT_TRUE(body->UpdateFromHost(true));
    EXPECT_EQ(body->GetBodyCount(), 2);
    EXPECT_NEAR(body->GetStructuralInfo().memberLength, c.length, 1e-9);
    // The total length covers the whole cut-list item, 2 x 0.8 = 1.6 m for the posts, while the
    // cost below is for one member.
    EXPECT_NEAR(body->GetStructuralInfo().totalLength, 2.0 * c.length, 1e-9);
    ASSERT_EQ(body->GetEndCutFeatures().size(), 2u);
    EXPECT_TRUE(body->GetHoleFeatures().empty());
    const double cutMinutes = 0.04 / (0.039 * 100.0);
    // No drill terms appear, as the members have no holes. For a post this is 4.0 of material,
    // about 0.02 of cutting and its share of the saw's 30 minutes. It is worked out before Reopen
    // takes the body away.
    const double expected = 5.0 * c.length + 2.0 * cutMinutes + 30.0 / body->GetLotSize();
    EXPECT_NEAR(body->GetTotalCost(false, nullptr), expected, 0.01);
    // Saved and reopened, the same figure.
    auto reopened = Reopen(std::move(body), configuration.get());
    reopened->UseTemplate(fixture.Get(), u"");
    reopened->Recalculate(true);
    EXPECT_EQ(reopened->GetEndCutFeatures().size(), 2u);
    EXPECT_NEAR(reopened->GetTotalCost(false, nullptr), expected, 0.01);
  }
}

// The frame's two members in its configuration: a total the user enters for the posts replaces their
// calculated cost in the part's total, and the calculated cost comes back with the body's own kind.
TEST_F(WeldmentBody_, TheWeldedFramesTotalTakesAMembersCustomCostAndDropsItWhenCalculatedAgain) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string error;
  document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/welded-frame.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  AttachPart();
  AddMachiningRows();
  project->SetDataLoaded(true);
  auto post = MakeBody(u"Post1");
  auto rail = MakeBody(u"Rail1");
  for (WeldmentBody* body : {post.get(), rail.get()}) {
    body->GetStockMaterial()->SetUserCost(5.0);
    ASSERT_TRUE(body->UpdateFromHost(true));
    // The configuration gets plain pointers, while `post` and `rail` keep owning the bodies.
    configuration->GetBodies().push_back(body);
  }
  // Empties the configuration's list when the test leaves this scope. It is declared after the two
  // owners and so is destroyed before them, which keeps the configuration from holding pointers to
  // bodies that are gone.
  struct Cleared {
    Weldment::ConfigurationData& owner;
    ~Cleared() { owner.GetBodies().clear(); }
  } cleared{*configuration};
  configuration->Recalculate(true);
  const double calculated = configuration->GetTotalCost(false, nullptr);
  // A body's total is for one member, so its share of the part is that total times the two members
  // of the cut-list item.
  const double postShare = post->GetTotalCost(false, nullptr) * post->GetBodyCount();
  ASSERT_GT(postShare, 0.0);
  EXPECT_NEAR(calculated, postShare + rail->GetTotalCost(false, nullptr) * rail->GetBodyCount(), 1e-9);

  post->SetCustomCostKind();
  post->SetTotalCostOverride(12.5);
  configuration->Recalculate(true);
  EXPECT_TRUE(post->HasCustomCost());
  // The entered 12.5 stands for the whole item and is not multiplied by its two members, which
  // would give 25.
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), calculated - postShare + 12.5, 1e-9);
  EXPECT_NEAR(configuration->GetCustomBodiesCost(), 12.5, 1e-9);

  // The calculated figure is worked out again and not lost for good: the body returns to its own
  // type, 3, and the next run gives the first total.
  post->UseCalculatedCost();
  configuration->Recalculate(true);
  EXPECT_FALSE(post->HasCustomCost());
  EXPECT_EQ(post->GetBodyType(), 3);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), calculated, 1e-9);
}

// The configuration's body update (what a cost-now or the take-up runs) reads each member from the host and
// costs it; the part's total holds each member's whole cost, its markup included, as many times as the
// cut-list item has members. (A member's update did nothing there: the frame stayed at 0.)
TEST_F(WeldmentBody_, TheConfigurationsBodyUpdateCostsTheFramesMembersAndCountsEachMembersMarkup) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string error;
  document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/welded-frame.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  AttachPart();
  AddMachiningRows();
  project->SetDataLoaded(true);
  auto post = MakeBody(u"Post1");
  auto rail = MakeBody(u"Rail1");
  for (WeldmentBody* body : {post.get(), rail.get()}) {
    body->GetStockMaterial()->SetUserCost(5.0);
    body->SetMarkUpType(0);
    body->SetMarkUpApplied(true);
    body->SetMarkUpPercent(0.1);
    // The bodies go in without having been updated, so every figure checked below has to come from
    // the configuration's own refresh.
    configuration->GetBodies().push_back(body);
  }
  struct Cleared {
    Weldment::ConfigurationData& owner;
    ~Cleared() { owner.GetBodies().clear(); }
  } cleared{*configuration};
  // Reads both members from the host and costs them in one call, which the previous test did body
  // by body.
  configuration->RefreshBodies();
  double expected = 0.0;
  for (WeldmentBody* body : {post.get(), rail.get()}) {
    SCOPED_TRACE(body->GetName().ToUtf8());
    EXPECT_GT(body->GetStructuralInfo().memberLength, 0.5) << "read from the host";
    EXPECT_GT(body->GetMarkUpCost(), 0.0);
    EXPECT_NEAR(body->GetTotalCost(false, nullptr),
                body->GetMaterialCost() + body->GetManufacturingCost() + body->GetMarkUpCost(), 1e-9);
    EXPECT_EQ(body->GetBodyCount(), 2);
    // The markup is inside each member's total and is therefore multiplied with it. Adding it once
    // per cut-list item would come out too low.
    expected += body->GetTotalCost(false, nullptr) * body->GetBodyCount();
  }
  ASSERT_GT(expected, 0.0);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), expected, 1e-9);

  // A cost the user enters for the posts (the costing tree's value) stands for them in the part's total.
  const double railShare = rail->GetTotalCost(false, nullptr) * rail->GetBodyCount();
  // One call makes the body a custom-cost one and sets its amount. As with the separate calls in
  // the test before, the amount covers both posts.
  post->SetCustomCost(12.5, true);
  configuration->Recalculate(true);
  EXPECT_TRUE(post->HasCustomCost());
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), railShare + 12.5, 1e-9);
}

// The member's settings go into its baseline; the stored baseline keeps the model's three texts and the
// cost method, and reads the rest of the record back as its initial values.
TEST_F(WeldmentBody_, ItsBaselineKeepsTheMembersStructuralSettings) {
  OpenTube();
  auto body = MakeBody();
  body->RefreshStructure(false);
  Weldment::StockInfo record = body->GetStructuralInfo();
  record.costMethod = 2;
  record.scrapText = u"Scrap: 12%";
  // The changed record goes back into the body, and the values to expect are then read from the
  // body itself, so the test also holds if the body adjusts what it was given.
  body->SetStructuralData(record);
  Weldment::StockInfo expected;
  CString standard, type, size;
  body->GetStructuralData(expected, standard, type, size);
  ASSERT_EQ(expected.standard, CString(u"iso"));
  ASSERT_FALSE(size.IsEmpty());

  // Takes the settings as they stand now, so the changes have to be made before this call.
  body->SetBaseline();
  auto* taken = dynamic_cast<Weldment::GeneralBaseline*>(body->GetBaseline());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->GetCostingKind(), -1);
  const Weldment::BaselineStructuralSettings& settings = taken->GetStructuralSettings();
  EXPECT_EQ(settings.stock.standard, expected.standard);
  EXPECT_EQ(settings.stock.type, expected.type);
  EXPECT_EQ(settings.stock.size, expected.size);
  EXPECT_EQ(settings.stock.costMethod, 2);
  EXPECT_EQ(settings.stock.scrapText, expected.scrapText);
  EXPECT_EQ(settings.stock.memberLength, expected.memberLength);
  EXPECT_EQ(settings.modelStandard, standard);
  EXPECT_EQ(settings.modelType, type);
  EXPECT_EQ(settings.modelSize, size);

  Weldment::machiningtest::MemoryArchive archive(15);
  taken->Write(archive.Writer());
  Weldment::GeneralBaseline back;
  back.Read(archive.Reader());
  // A record fresh from its constructor, used to check that what was not stored comes back as an
  // initial value and not as something left over.
  const Weldment::StockInfo initial;
  EXPECT_EQ(back.GetStructuralSettings().modelStandard, standard);
  EXPECT_EQ(back.GetStructuralSettings().modelType, type);
  EXPECT_EQ(back.GetStructuralSettings().modelSize, size);
  // The cost method was set to 2 in the body and survives the archive, while the scrap text set
  // beside it does not. After loading, the profile must be taken from the three model texts, as
  // the stock's own are back at their initial values.
  EXPECT_EQ(back.GetStructuralSettings().stock.costMethod, 2);
  EXPECT_EQ(back.GetStructuralSettings().stock.standard, initial.standard);
  EXPECT_EQ(back.GetStructuralSettings().stock.scrapText, initial.scrapText);
  EXPECT_EQ(back.GetStructuralSettings().stock.memberLength, initial.memberLength);
}

TEST_F(WeldmentBody_, IsReadyWithoutATemplateOrWithOneTheBodyTook) {
  host::TestModelBuilder builder;
  builder.Member("Beam", "C:/profiles/weldment profiles/EN/IPE/100.mrvlfp", {0, 0, 0}, {1, 0, 0}, 2.0, 0.055, 0.1,
                 0.005);
  builder.CutList("Beams", 1, {"Beam"});
  OpenPart(builder);
  auto body = std::make_unique<WeldmentBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Beam")));
  Weldment::GeneralBodyInterface& general = *body;
  EXPECT_TRUE(general.IsWeldmentReady()) << "no template";
  Weldment::machiningtest::TemplateFixture rows;
  body->UseTemplate(rows.Get(), u"");
  body->SetTemplate(u"", false);  // the template in use confirmed
  // No bar row was added for this beam, so being ready does not mean that the member can be priced
  // from the template.
  EXPECT_TRUE(general.IsWeldmentReady());
}

}  // namespace weldment_body_test
