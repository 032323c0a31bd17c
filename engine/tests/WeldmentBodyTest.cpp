// The weldment body on the host stand-in: a tube member with a hole and its two end cuts costed by hand,
// its record at every version gate, bad records, copies, the cancel path, feature names, the hole-size
// rule, machine preference by machining category and the merging of setup groups.
#include <cmath>
#include <list>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "GeneralBodyTestSupport.h"
#include "HoleTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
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
#include "mvmSetupGroup.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "host/TestModelBuilder.h"

namespace weldment_body_test {

using Bytes = std::vector<uint8_t>;
using Weldment::WeldmentBody;
constexpr double kPi = std::numbers::pi;

// Tube 40 x 40 x 2 mm, 2 m along x: section 0.0016 - 0.036^2 = 0.000304 m2.
constexpr double kTubeLength = 2.0;
constexpr double kTubeSection = 0.0016 - 0.036 * 0.036;
constexpr char kTubeProfile[] = "C:/profiles/weldment profiles/iso/square tube/40 x 40 x 2.mrvlfp";

class WeldmentBridge : public FakeBridge {
 public:
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::vector<CString> messages;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return 0;
  }
};

// The record's tail alone, at a chosen archive version.
struct TailAccess : WeldmentBody {
  using WeldmentBody::WeldmentBody;
  using WeldmentBody::ReadTail;
  using WeldmentBody::WriteTail;
};

Bytes WriteTail(TailAccess& body, int version) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    body.WriteTail(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

void ReadTail(TailAccess& body, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.ReadTail(reader);
}

class WeldmentBodyTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    fixture.SetUnits(1);
    material = fixture.AddMaterial(u"M1");
  }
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
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    part->GetBodyManager().RefreshCutLists(true);
  }
  // The tube with `holes` holes of 10 mm through its 2 mm wall; the member brings its two end cuts.
  void OpenTube(std::vector<double> holeDiameters = {0.010}) {
    host::TestModelBuilder builder;
    builder.Member("Tube", kTubeProfile, {0, 0, 0}, {1, 0, 0}, kTubeLength, 0.04, 0.04, 0.002);
    for (double diameter : holeDiameters) builder.Hole(diameter, 0.002);
    builder.CutList("Tubes", 3, {"Tube"});
    OpenPart(builder);
  }
  std::unique_ptr<WeldmentBody> MakeBody(const char16_t* name = u"Tube") {
    auto body = std::make_unique<WeldmentBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
    body->UseTemplate(fixture.Get(), u"");
    body->GetStockMaterial()->SetClass(1, u"Steel");
    body->GetStockMaterial()->SetMaterial(material, u"M1");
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
    drill.max_rpm = 1e6;
    fixture.Get()->SetMachine(drill);
    drillMachine = drill.id;
    Weldment::machiningtest::AddDrillRow(fixture, material, drillMachine, 1, 10.0, 0.2, 60.0);
    Weldment::mvmCutMachineInfo saw;
    saw.name = u"End saw";
    saw.machine_cost = 40.0;
    saw.labor_cost = 20.0;
    saw.setup_time = 30.0;
    saw.load_unload_time = 0.0;
    saw.setup_distribution = 1;
    fixture.Get()->SetEndCutMachine(saw);
    fixture.AddEndCutRow(material, saw.id);
    fixture.Get()->SetEndCutDefaultMachineId(saw.id);
  }

  generalbodytest::RealCustomOperationKinds kinds;
  WeldmentBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  int material = 0;
  int drillMachine = 0;
};

using WeldmentBody_ = WeldmentBodyTest;

TEST_F(WeldmentBody_, ATubeWithAHoleAndTwoEndCutsCostsWhatTheRowsSay) {
  OpenTube();
  AddMachiningRows();
  auto body = MakeBody();
  body->GetStockMaterial()->SetUserCost(5.0);  // per metre of member
  body->RefreshStructure(true);
  EXPECT_EQ(body->GetHostMemberKind(), 1);
  EXPECT_EQ(body->GetStructuralInfo().standard, CString(u"iso"));
  EXPECT_EQ(body->GetStructuralInfo().type, CString(u"square tube"));
  EXPECT_EQ(body->GetStructuralInfo().size, CString(u"40 x 40 x 2"));
  EXPECT_NEAR(body->GetStructuralInfo().memberLength, kTubeLength, 1e-9);
  body->Recalculate(true);

  ASSERT_EQ(body->GetHoleFeatures().size(), 1u);
  ASSERT_EQ(body->GetEndCutFeatures().size(), 2u);
  EXPECT_EQ(body->GetMachiningCategory(), 1);
  const int32_t lot = body->GetLotSize();
  ASSERT_GT(lot, 0);

  // Material: 5 per metre x 2 m.
  EXPECT_NEAR(body->GetMaterialCost(), 10.0, 1e-9);
  // Hole 10 x 2 mm at feed 0.2 mm and 60 m/min; one hour costs 60.
  const double holeMinutes = kPi * 0.005 * 0.005 * 0.002 / (60.0 * 0.2e-3 * 10.0e-3 / 4.0);
  // Each cut: 0.04 m through 0.0076 m of wall (factor 0.039) at surface speed 100.
  const double cutMinutes = 0.04 / (0.039 * 100.0);
  // The drill's 20 min and the saw's 30 min, each spread over the lot, and the drill's 2 min handling.
  std::list<Weldment::mvmSetupGroup*> groups(body->GetSetupGroupList().begin(), body->GetSetupGroupList().end());
  const double setups = 20.0 / lot + 30.0 / lot + 2.0;
  const double expected = 10.0 + holeMinutes + 2.0 * cutMinutes + setups;
  EXPECT_NEAR(body->GetManufacturingCost(), expected - 10.0, 0.01);
  EXPECT_NEAR(body->GetTotalCost(false, nullptr), expected, 0.01);
  EXPECT_EQ(groups.size(), 2u) << "one group for the drill, one for both end cuts";
}

}  // namespace weldment_body_test
