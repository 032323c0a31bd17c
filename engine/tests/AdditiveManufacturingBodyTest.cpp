// The 3D-printed body: its wall volume on the host, printed volume and material cost, the cost run with
// its oriented size, the printing settings a template gives, its stored tail and its factory key.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdditiveFeature.h"
#include "AdditiveMachineInfo.h"
#include "AdditiveManufacturingBody.h"
#include "BodyCostSummary.h"
#include "AdditiveShellVolume.h"
#include "BuildEnvelopePreview.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "GeneralBaseline.h"
#include "GeneralBodyTestSupport.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvmAdditiveStockData.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"

namespace printed_body_test {

using Bytes = std::vector<uint8_t>;

// Turns a body into the bytes of its stored record. The storage version goes first because
// ReadPrinted takes it off with ReadVersion before the body reads its own part; the two helpers
// have to stay in step for the round trips below.
Bytes WritePrinted(Weldment::GeneralBody& body) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << Weldment::PartDoc::kStorageVersion;
    body.Write(writer);
    // Flushed before the bytes are fetched, so that nothing the writer may still hold is absent
    // from the copy.
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// Reads a record made by WritePrinted onto an existing body. A record that ends too early throws
// mvuReadError out of this helper, which the truncation check relies on.
void ReadPrinted(Weldment::GeneralBody& body, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.Read(reader);
}

// A chosen material (ids 901/902, unknown to the template) with a density and a user unit cost.
void GivePrintedMaterial(Weldment::GeneralBody& body, double density, double unitCost) {
  // The material is set by writing a stock record by hand and letting the stock material read it,
  // the way a stored one would come in.
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // The 15 takes the place of the version that ReadVersion removes below. The values after it
    // have no labels, so their order and types must match what the stock material's Read expects:
    // the unit cost comes first, then a zero, then the density.
    writer << 15;
    writer << int32_t{901} << int32_t{902} << int32_t{0} << CString() << int32_t{0} << CString(u"Polymer")
           << CString() << CString(u"PLA") << unitCost << 0.0 << density << false << false << false;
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

// A bridge with a real template manager that keeps the text of each message box, so a test can
// count what the user would have been told without a dialog opening.
class PrintedBridge : public FakeBridge {
 public:
  // The deleter pairs with RatebookStore_Create: the manager has to go back through
  // RatebookStore_Destroy, not through a plain delete.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::vector<CString> messages;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  // Keeps the text only and answers 0 at once; the caption, flags and other arguments are dropped.
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return 0;
  }
};

// Housing: 0.1 x 0.2 x 0.3 m, 0.006 m3; with a 0.01 m wall its inside is 0.08 x 0.18 x 0.28 = 0.004032 m3.
constexpr double kHousingVolume = 0.006;
// Each side loses the wall twice, once per face: 0.1 - 2 x 0.01 = 0.08, and likewise 0.18 and
// 0.28.
constexpr double kHousingInside = 0.08 * 0.18 * 0.28;
// 0.006 - 0.004032 = 0.001968 m3, the wall volume most expectations below are built from.
constexpr double kHousingWall = kHousingVolume - kHousingInside;

// Sets up a part with two blocks and the chain a body needs: sink, part document, configuration.
// The bodies made by Make and MakeWalled hold on to the configuration, so a test has to drop them
// before the configuration is replaced or torn down.
class PrintedBodyTest : public enginetest::HostModelTest {
 protected:
  // The order matters: the base fixture provides the host application the add-in is given, the
  // project takes the bridge and the add-in, and the sink needs the model that Open creates. Each
  // later object is built on the one before it.
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    Open(host::TestModelBuilder()
             .Block("Housing", {0, 0, 0}, {0.1, 0.2, 0.3})
             .Block("Small", {1, 1, 1}, {1.05, 1.05, 1.05})
             .Part());
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  }
  // Undoes SetUp from the far end: the configuration points at the part and the part at the sink,
  // so the users go first. The process-wide add-in pointer is cleared before the add-in is
  // destroyed, so it never points at a dead object.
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
  // Binds a body to a host block by the persistent id the part gives it, without measuring
  // anything. The name has to be that of a body in the open part; the sample tests pass their own.
  std::unique_ptr<Weldment::AdditiveManufacturingBody> Make(const char16_t* name = u"Housing") {
    return std::make_unique<Weldment::AdditiveManufacturingBody>(configuration.get(),
                                                                 part->GetPersistentIdOfHostBody(Body(name)));
  }
  // A body on the housing with a measured 0.01 m wall and the infill share.
  std::unique_ptr<Weldment::AdditiveManufacturingBody> MakeWalled(double infill, int32_t stockKind = 2,
                                                                  double filament = 0.0) {
    // The default stock kind 2 prices by mass; kind 1 prices by filament length and then needs a
    // diameter in millimetres. The structural cost is fixed at 3, which is why 3.0 ends the cost
    // expectations.
    auto body = Make();
    GivePrintedMaterial(*body, 1000.0, 2.0);
    Weldment::AdditiveData data = body->GetAdditiveData();
    data.wallThickness = 0.01;
    data.infillFraction = infill;
    data.stockKind = stockKind;
    data.filamentDiameter = filament;
    data.structuralMaterialCost = 3.0;
    body->SetAdditiveData(data);
    // Measured only after the settings are stored, since the measurement uses the stored wall
    // thickness. Afterwards the thickness counts as unchanged, which the later checks of
    // IsWallThicknessChanged start from.
    body->RefreshShellVolume();
    return body;
  }

  generalbodytest::RealCustomOperationKinds kinds;
  // Declared before the project, which is given its address, so the bridge is destroyed after it.
  PrintedBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};
using AdditiveManufacturingBody = PrintedBodyTest;
using ComputeShellVolume = PrintedBodyTest;

// Covers both ways to a wall volume: the body minus its inward offset, and the thickened faces
// when the offset leaves no body. A thickness of 0 gives 0.
TEST_F(ComputeShellVolume, TheOffsetGivesTheWallAndAVanishedOffsetFallsBackToThickening) {
  CComPtr<Morvhost::IBody> housing = Body(u"Housing");
  EXPECT_DOUBLE_EQ(Weldment::ComputeShellVolume(app, housing, 0.0), 0.0);
  EXPECT_NEAR(Weldment::ComputeShellVolume(app, housing, 0.01), kHousingWall, 1e-12);
  // A 0.06 m wall leaves nothing inside the 0.1 m width: the offset vanishes. Each face's slab is thickened
  // inward (0.06 x the faces' area 0.22) and what neighbouring slabs share along the 4 edges of each
  // direction (0.0036 x (0.3 + 0.2 + 0.1) x 4) is taken off.
  EXPECT_DOUBLE_EQ(Weldment::ComputeShellVolumeByOffset(app, housing, 0.06), 0.0);
  // The slabs give 0.0132 m3 and the shared edge strips 0.00864, leaving 0.00456 m3. That stays
  // below the block's own 0.006.
  EXPECT_NEAR(Weldment::ComputeShellVolume(app, housing, 0.06), 0.06 * 0.22 - 0.0036 * 0.6 * 4.0, 1e-12);
}

// The printed volume is the wall plus the infill share of whatever the wall leaves. At one half
// this is 0.001968 + 0.5 x 0.004032 = 0.003984 m3; at 1 it comes back to the whole 0.006.
TEST_F(AdditiveManufacturingBody, PrintedVolumeIsTheWallPlusTheInfillShareOfTheInside) {
  struct Case {
    const char* shows;
    double infill;
    double printed;
  };
  const Case cases[] = {
      {"infill 0 prints the wall only", 0.0, kHousingWall},
      {"half the inside filled", 0.5, kHousingWall + 0.5 * kHousingInside},
      {"fully filled prints the whole body", 1.0, kHousingVolume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeWalled(c.infill);
    EXPECT_NEAR(body->GetShellVolume(), kHousingWall, 1e-12);
    EXPECT_FALSE(body->IsWallVolumeMissing());
    EXPECT_NEAR(body->GetPrintedVolume(), c.printed, 1e-12);
  }
}

// The stock kind chooses how the printed volume is priced, and the structural cost is added in
// each case. When no price can be formed, as with a zero diameter or an unknown kind, only the
// structural 3 is left.
TEST_F(AdditiveManufacturingBody, MaterialCostByFilamentLengthOrMassPlusTheStructuralCost) {
  struct Case {
    const char* shows;
    int units;
    int32_t stockKind;
    double filament;
    double cost;
  };
  // Half filled: 0.003984 m3 printed, 3.984 kg at 1000 kg/m3, 2 per kilogram or pound, 3 structural.
  const double printed = kHousingWall + 0.5 * kHousingInside;
  // 2 per millimetre of 1.75 mm filament: 2000 per metre times the metres of a 0.875 mm radius.
  const double filamentMetres = printed / (3.141592653589793 * 0.000875 * 0.000875);
  // By mass in millimetres this gives 2 x 3.984 + 3 = 10.968. The filament case needs about 1656 m
  // of filament, so its cost runs to some 3.3 million.
  const Case cases[] = {
      {"by mass, millimetre template: kilograms", 1, 2, 0.0, 2.0 * 3.984 + 3.0},
      {"by mass, inch template: pounds", 0, 2, 0.0, 2.0 * 3.984 * 2.2046 + 3.0},
      {"by filament length", 1, 1, 1.75, 2000.0 * filamentMetres + 3.0},
      {"a filament diameter of 0 prices no filament", 1, 1, 0.0, 3.0},
      {"an unknown stock kind prices no material", 1, 7, 0.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // The units are set before the body takes the template, as they decide whether the unit cost
    // is read per kilogram or per pound, and per millimetre for filament.
    fixture.SetUnits(c.units);
    auto body = MakeWalled(0.5, c.stockKind, c.filament);
    body->UseTemplate(fixture.Get(), u"");
    // The tolerance is relative because the expected costs range from 3 to millions; a fixed one
    // would be too strict for the filament case or too loose for the others.
    EXPECT_NEAR(body->ComputeMaterialCost(), c.cost, 1e-6 * c.cost);
    // A filament of diameter 0 has no cross-section, and a length found by dividing by it would be
    // infinite; the cost has to stay a finite number.
    ASSERT_TRUE(std::isfinite(body->ComputeMaterialCost()));
  }
  // The weight is the printed mass too.
  fixture.SetUnits(1);
  auto body = MakeWalled(0.5);
  body->UseTemplate(fixture.Get(), u"");
  EXPECT_NEAR(body->GetStockWeight(false, nullptr), 3.984, 1e-9);
}

// The extent along the build direction becomes the oriented Z and the other two follow in cyclic
// order: for X the size (0.1, 0.2, 0.3) becomes (0.2, 0.3, 0.1), for Y it becomes (0.3, 0.1, 0.2).
// The sign of the direction makes no difference.
TEST_F(AdditiveManufacturingBody, TheCostRunPricesTheMaterialAndOrientsTheSizeAlongTheBuildDirection) {
  struct Case {
    const char* shows;
    mvuVec3d direction;
    mvuVec3d oriented;
  };
  const Case cases[] = {
      {"+X", {1, 0, 0}, {0.2, 0.3, 0.1}},  {"-X", {-1, 0, 0}, {0.2, 0.3, 0.1}},
      {"+Y", {0, 1, 0}, {0.3, 0.1, 0.2}},  {"-Y", {0, -1, 0}, {0.3, 0.1, 0.2}},
      {"+Z", {0, 0, 1}, {0.1, 0.2, 0.3}},
  };
  fixture.SetUnits(1);
  Weldment::AdditiveMachineInfo machine;
  machine.name = u"Printer";
  // The machine's box is in millimetres and the body's envelope in metres, so 250 is expected back
  // as 0.25.
  machine.boundingbox_x = 250.0;
  machine.boundingbox_y = 210.0;
  machine.boundingbox_z = 200.0;
  fixture.Get()->SetAdditiveMfgMachine(machine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeWalled(0.5);
    body->UseTemplate(fixture.Get(), u"");
    Weldment::AdditiveData data = body->GetAdditiveData();
    data.buildDirection = c.direction;
    body->SetAdditiveData(data);
    // The printer has to be chosen before the cost run: without one the run leaves both the
    // oriented size and the envelope at 0, as the end of this test shows.
    dynamic_cast<Weldment::AdditiveFeature*>(body->GetProcessFeature())->SetMachineId(machine.id);
    body->ComputeCosts();
    // Fetched again after the run, because the earlier data is a copy and would still hold the
    // sizes from before it.
    const Weldment::AdditiveData after = body->GetAdditiveData();
    EXPECT_NEAR(after.orientedSize.X(), c.oriented.X(), 1e-12);
    EXPECT_NEAR(after.orientedSize.Y(), c.oriented.Y(), 1e-12);
    EXPECT_NEAR(after.orientedSize.Z(), c.oriented.Z(), 1e-12);
    EXPECT_NEAR(after.machineEnvelope.X(), 0.25, 1e-12);
    EXPECT_NEAR(after.machineEnvelope.Z(), 0.2, 1e-12);
    EXPECT_NEAR(body->GetMaterialCost(), 2.0 * 3.984 + 3.0, 1e-9);
    // This printer was given no rates, so the total is the material cost alone, 10.968.
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), 2.0 * 3.984 + 3.0, 1e-9);
    // The report's summary: the printer of the process and the stock material, then the figures.
    Weldment::BodyCostSummary summary;
    body->GetCostSummary(summary);
    EXPECT_EQ(summary.machineId, machine.id);
    EXPECT_EQ(summary.materialId, body->GetStockMaterial()->GetMaterialId());
    EXPECT_NEAR(summary.materialCost, 2.0 * 3.984 + 3.0, 1e-9);
    EXPECT_NEAR(summary.totalCost, body->GetTotalCost(false, nullptr), 1e-12);
    EXPECT_EQ(summary.totalQuantity, body->GetTotalQuantity());
  }
  // Without a machine there is neither size nor envelope.
  auto body = MakeWalled(0.5);
  body->UseTemplate(fixture.Get(), u"");
  body->ComputeCosts();
  EXPECT_DOUBLE_EQ(body->GetAdditiveData().orientedSize.X(), 0.0);
  EXPECT_DOUBLE_EQ(body->GetAdditiveData().machineEnvelope.X(), 0.0);
}

// Changing another setting leaves the measured wall valid; only a different thickness marks it for
// measuring. This keeps an edit of the infill from costing a host measurement.
TEST_F(AdditiveManufacturingBody, OnlyAChangedWallThicknessIsMeasuredAgain) {
  auto body = MakeWalled(0.0);
  EXPECT_FALSE(body->IsWallThicknessChanged());
  Weldment::AdditiveData data = body->GetAdditiveData();
  data.infillFraction = 0.3;
  body->SetAdditiveData(data);
  EXPECT_FALSE(body->IsWallThicknessChanged());
  // Not a number is also a change: it equals nothing, not even itself, so it can never pass for
  // the measured thickness.
  data.wallThickness = std::nan("");
  body->SetAdditiveData(data);
  EXPECT_TRUE(body->IsWallThicknessChanged());
  data.wallThickness = 0.02;
  body->SetAdditiveData(data);
  EXPECT_TRUE(body->IsWallThicknessChanged());
  // The update from the host measures the marked wall and clears the mark. With 0.02 m the inside
  // is 0.06 x 0.16 x 0.26 = 0.002496 m3, so the wall is 0.003504.
  body->UpdateFromHost(false);
  EXPECT_FALSE(body->IsWallThicknessChanged());
  EXPECT_NEAR(body->GetShellVolume(), kHousingVolume - 0.06 * 0.16 * 0.26, 1e-12);
}

// The pane stores the printing settings through the general body interface, as the body's own call does.
TEST_F(AdditiveManufacturingBody, SettingsStoredThroughTheGeneralBodyInterface) {
  auto body = MakeWalled(0.0);
  Weldment::GeneralBodyInterface& general = *body;
  Weldment::AdditiveData data = general.GetAdditiveData();
  data.infillFraction = 0.4;
  data.structuralMaterialCost = 7.5;
  data.wallThickness = 0.003;
  general.SetAdditiveData(data);
  EXPECT_DOUBLE_EQ(body->GetAdditiveData().infillFraction, 0.4);
  EXPECT_DOUBLE_EQ(body->GetAdditiveData().structuralMaterialCost, 7.5);
  // MakeWalled measured 0.01 m, so storing 0.003 through the interface has to raise the same mark
  // as the body's own call.
  EXPECT_TRUE(body->IsWallThicknessChanged());
}

// The pane's envelope switch and the orientation it applies, through the general body.
TEST_F(AdditiveManufacturingBody, EnvelopeSwitchAndOrientationThroughTheGeneralBodyInterface) {
  auto body = MakeWalled(0.0);
  Weldment::GeneralBodyInterface& general = *body;
  // Both states are set in turn, so the check does not depend on which one a new body starts with.
  general.SetAdditiveSwitch(false);
  EXPECT_FALSE(general.GetAdditiveSwitch());
  general.SetAdditiveSwitch(true);
  EXPECT_TRUE(general.GetAdditiveSwitch());
  // Without a machine the orientation leaves no oriented size, whatever was held.
  Weldment::AdditiveData data = general.GetAdditiveData();
  data.buildDirection = mvuVec3d(1, 0, 0);
  // A size no block here has, so a leftover value could not be mistaken for a computed one.
  data.orientedSize = mvuVec3d(9, 9, 9);
  general.SetAdditiveData(data);
  // Clears the oriented size but leaves the chosen build direction as it was stored.
  general.ApplyOrientation();
  EXPECT_DOUBLE_EQ(general.GetAdditiveData().orientedSize.X(), 0.0);
  EXPECT_TRUE(general.GetAdditiveData().buildDirection == mvuVec3d(1, 0, 0));
}

TEST_F(AdditiveManufacturingBody, AWallTheHostCannotMeasureIsReportedMissing) {
  // An empty persistent id leads to no host body, so the wall has nothing to be measured on.
  auto body = std::make_unique<Weldment::AdditiveManufacturingBody>(configuration.get(), mvuPersistentID());
  GivePrintedMaterial(*body, 1000.0, 2.0);
  Weldment::AdditiveData data;
  data.wallThickness = 0.01;
  body->SetAdditiveData(data);
  body->RefreshShellVolume();
  EXPECT_TRUE(body->IsWallVolumeMissing());
  EXPECT_DOUBLE_EQ(body->GetShellVolume(), 0.0);
  // One measurement that fails tells the user once, not once per way tried.
  ASSERT_EQ(bridge.messages.size(), 1u);
  // Without a host body and no stored volume the printed volume is 0, not the stored -1.
  EXPECT_DOUBLE_EQ(body->GetPrintedVolume(), 0.0);
}

// The row holds a percentage and millimetres, the body a fraction and metres: 20 becomes 0.2 and
// 1.2 becomes 0.0012. The cost is taken over unchanged.
TEST_F(AdditiveManufacturingBody, ATemplatesAdditiveRowGivesInfillWallAndStructuralCost) {
  fixture.SetUnits(1);
  Weldment::mvmAdditiveStockData row;
  row.percent_infill = 20.0;
  row.wall_thickness = 1.2;
  row.structural_material_cost = 4.5;
  fixture.Get()->SetAdditiveStockData(row);
  auto body = Make();
  body->UseTemplate(fixture.Get(), u"");
  // Despite its name this call also fills the printing settings from the additive row. It does not
  // measure the wall, so the new thickness is still marked as changed afterwards.
  body->TakeMoldedDataFromTemplate();
  const Weldment::AdditiveData data = body->GetAdditiveData();
  EXPECT_NEAR(data.infillFraction, 0.2, 1e-12);
  EXPECT_NEAR(data.wallThickness, 0.0012, 1e-12);
  EXPECT_DOUBLE_EQ(data.structuralMaterialCost, 4.5);
  EXPECT_TRUE(body->IsWallThicknessChanged());
}

TEST_F(AdditiveManufacturingBody, TheTailRoundTripsAndTheStoredWallIsNotMeasuredAgain) {
  // Filament stock with a diameter, and below a direction, a spare value and a hidden envelope, so
  // that the values read back differ from those a new body starts with.
  auto body = MakeWalled(0.25, 1, 1.75);
  Weldment::AdditiveData data = body->GetAdditiveData();
  data.buildDirection = mvuVec3d(0, 0, -1);
  data.spareValue = 9.0;
  body->SetAdditiveData(data);
  body->SetShowBuildEnvelope(false);
  const Bytes bytes = WritePrinted(*body);

  // Read onto the small cube (0.000125 m3), whose wall could never be 0.001968 m3: the stored wall is
  // kept as it is, and a wall at least as large as the body prints the whole body.
  auto read = Make(u"Small");
  // Reading onto another host body is what shows the difference: had the wall been measured again,
  // its volume would be that of the cube and not the housing's.
  ReadPrinted(*read, bytes);
  const Weldment::AdditiveData back = read->GetAdditiveData();
  EXPECT_DOUBLE_EQ(back.filamentDiameter, 1.75);
  EXPECT_DOUBLE_EQ(back.spareValue, 9.0);
  EXPECT_DOUBLE_EQ(back.wallThickness, 0.01);
  EXPECT_DOUBLE_EQ(back.infillFraction, 0.25);
  EXPECT_EQ(back.stockKind, 1);
  EXPECT_DOUBLE_EQ(back.structuralMaterialCost, 3.0);
  EXPECT_TRUE(back.buildDirection == mvuVec3d(0, 0, -1));
  EXPECT_NEAR(read->GetShellVolume(), kHousingWall, 1e-12);
  EXPECT_FALSE(read->GetShowBuildEnvelope());
  EXPECT_FALSE(read->IsWallThicknessChanged());
  EXPECT_NEAR(read->GetPrintedVolume(), 0.05 * 0.05 * 0.05, 1e-12);

  // Cut short inside the tail: a read error, and the body keeps its settings.
  auto truncated = Make();
  // Three bytes short is enough to break off the last part of the record while everything before
  // it reads well.
  const Bytes cut(bytes.begin(), bytes.end() - 3);
  EXPECT_THROW(ReadPrinted(*truncated, cut), mvuStreamReader::mvuReadError);
  // 0 is what the new body had and 1.75 what the record holds: settings read before the error must
  // not reach the body.
  EXPECT_DOUBLE_EQ(truncated->GetAdditiveData().filamentDiameter, 0.0);
}

// Making, copying and destroying all go through the factory entry for the key, so this covers what
// registration puts there and not just the class itself.
TEST_F(AdditiveManufacturingBody, TheFactoryMakesAndCopiesPrintedBodiesByKeySix) {
  const auto key = Weldment::BodyTypeEnum::AdditiveManufacturingBody;
  // Takes out whatever is registered and leaves an empty entry, so the registration below is the
  // one being tested. The old entry is put back at the end, since the factory is shared by the
  // whole process.
  Weldment::BodyFactory::Entry previous = Weldment::BodyFactory::Instance().Exchange(key, {});
  EXPECT_TRUE(Weldment::RegisterAdditiveManufacturingBody());
  const mvuPersistentID id = part->GetPersistentIdOfHostBody(Body(u"Housing"));
  Weldment::BodyInterface* body = Weldment::BodyFactory::Instance().Create(key, configuration.get(), id);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetClassKind(), 6);
  EXPECT_EQ(body->GetBodyType(), 6);
  auto* printed = dynamic_cast<Weldment::AdditiveManufacturingBody*>(body);
  Weldment::AdditiveData data = printed->GetAdditiveData();
  EXPECT_TRUE(data.buildDirection == mvuVec3d(0, 1, 0));
  EXPECT_EQ(data.stockKind, 2);
  // Changed before cloning, so the copy can be told from a newly made body with default settings.
  data.infillFraction = 0.4;
  printed->SetAdditiveData(data);
  Weldment::BodyInterface* copy = Weldment::BodyFactory::Instance().Clone(key, body, configuration.get(), id);
  ASSERT_NE(copy, nullptr);
  auto* copied = dynamic_cast<Weldment::AdditiveManufacturingBody*>(copy);
  EXPECT_DOUBLE_EQ(copied->GetAdditiveData().infillFraction, 0.4);
  // The copy needs a process feature of its own; a shared one would let an edit of one body alter
  // the other.
  EXPECT_NE(copied->GetProcessFeature(), printed->GetProcessFeature());
  EXPECT_NE(copied->GetProcessFeature(), nullptr);
  // The factory hands out raw pointers, so the bodies are given back through it by the same key,
  // while the entry that made them is still in place.
  Weldment::BodyFactory::Instance().Destroy(key, copy);
  Weldment::BodyFactory::Instance().Destroy(key, body);
  Weldment::BodyFactory::Instance().Exchange(key, previous);
}

}  // namespace printed_body_test

namespace printed_body_test {

// A new body has no box until its first update from the host. The housing is a block along the
// axes, so its box has the same volume, and building towards +Y marks the face that looks to -Y.
TEST_F(AdditiveManufacturingBody, TheUpdateFromTheHostBoxesTheBodyAndTheBuildDirectionMarksAFace) {
  {
    auto body = Make();
    EXPECT_FALSE(body->GetBoxPreview().HasBox());
    body->UpdateFromHost(false);
    ASSERT_TRUE(body->GetBoxPreview().HasBox());
    EXPECT_NEAR(GetBodyVolume(body->GetBoxPreview().GetBoxBody()), kHousingVolume, 1e-12);
    body->ShowBuildDirection(mvuVec3d(0, 1, 0));
    CComQIPtr<Morvhost::IFace2> face(body->GetBoxPreview().GetHighlightedFace());
    ASSERT_TRUE(face);
    double normal[3] = {};
    face->Normal(normal);
    EXPECT_TRUE(mvuVec3d(normal[0], normal[1], normal[2]) == mvuVec3d(0, -1, 0));
  }
}

}  // namespace printed_body_test

namespace printed_body_test {

// For the bare wall, 1,968,000 mm3 over 0.25 x 1000 mm3 per second gives 7872 s, or 131.2 minutes.
// Machine and labour together cost 50 an hour, which makes about 109.33.
TEST_F(AdditiveManufacturingBody, ThePrintingTimeComesFromThePrintedVolume) {
  fixture.SetUnits(1);
  Weldment::AdditiveMachineInfo machine;
  machine.name = u"Printer";
  machine.machine_cost = 30.0;
  machine.labor_cost = 20.0;
  machine.feed_rate = 1000.0;
  machine.layer_height = 0.5;
  fixture.Get()->SetAdditiveMfgMachine(machine);
  // The process is not given a machine of its own in this test, so it has to fall back on the
  // template's default printer.
  fixture.Get()->SetAdditiveDefaultMachineId(machine.id);
  struct Case {
    const char* shows;
    double infill;
  };
  const Case cases[] = {{"the wall only", 0.0}, {"half filled", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeWalled(c.infill);
    body->UseTemplate(fixture.Get(), u"");
    auto* feature = dynamic_cast<Weldment::AdditiveFeature*>(body->GetProcessFeature());
    ASSERT_NE(feature, nullptr);
    feature->Recalculate();
    // Printed mm3 over 0.25 mm2 layers at 1000 mm/s, in seconds.
    const double seconds = body->GetPrintedVolume() * 1e9 / (0.25 * 1000.0);
    // The 0.25 mm2 is the layer height of 0.5 squared, so a change of the layer height acts on the
    // time twice over.
    EXPECT_NEAR(feature->GetTimeMinutes(), seconds / 60.0, 1e-6);
    EXPECT_NEAR(feature->GetCost(), 50.0 * seconds / 3600.0, 1e-6);
  }
}

}  // namespace printed_body_test

namespace printed_body_test {

// The base point lies midway along the two axes across the build direction, and at the end of the
// third where building starts: the minimum for a positive direction, the maximum for a negative
// one. A slanted direction, even of unit length, has no such side.
TEST(BuildEnvelopeBasePoint, TheBoxStandsOnTheSideThePartIsBuiltFrom) {
  struct Case {
    const char* shows;
    mvuVec3d direction;
    mvuVec3d base;
  };
  const mvuVec3d minimum(0, 0, 0);
  const mvuVec3d maximum(0.1, 0.2, 0.3);
  const Case cases[] = {
      {"+Z: the bottom", {0, 0, 1}, {0.05, 0.1, 0.0}}, {"-Z: the top", {0, 0, -1}, {0.05, 0.1, 0.3}},
      {"+Y", {0, 1, 0}, {0.05, 0.0, 0.15}},           {"-Y", {0, -1, 0}, {0.05, 0.2, 0.15}},
      {"+X", {1, 0, 0}, {0.0, 0.1, 0.15}},            {"-X", {-1, 0, 0}, {0.1, 0.1, 0.15}},
      {"along no axis: the origin", {0.6, 0.8, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    const mvuVec3d base = Weldment::BuildEnvelopeBasePoint(minimum, maximum, c.direction);
    EXPECT_NEAR(base.X(), c.base.X(), 1e-12);
    EXPECT_NEAR(base.Y(), c.base.Y(), 1e-12);
    EXPECT_NEAR(base.Z(), c.base.Z(), 1e-12);
  }
}

// The envelope follows the template's default printer, the build direction and the user's switch.
// Preparing the preview does not depend on a printer; only the box does.
TEST_F(AdditiveManufacturingBody, TheMachinesBuildVolumeIsShownAroundTheBodyByTheUsersSwitch) {
  fixture.SetUnits(1);
  {
    auto body = MakeWalled(0.5);
    body->UseTemplate(fixture.Get(), u"");
    // No machine chosen and no default printer: no box.
    body->UpdateFromHost(false);
    EXPECT_TRUE(body->GetEnvelopePreview().IsPrepared());
    EXPECT_EQ(body->GetEnvelopePreview().GetBoxBody(), nullptr);

    Weldment::AdditiveMachineInfo machine;
    machine.name = u"Printer";
    machine.boundingbox_x = 250.0;
    machine.boundingbox_y = 210.0;
    machine.boundingbox_z = 200.0;
    fixture.Get()->SetAdditiveMfgMachine(machine);
    fixture.Get()->SetAdditiveDefaultMachineId(machine.id);
    Weldment::AdditiveData data = body->GetAdditiveData();
    data.buildDirection = mvuVec3d(0, 0, -1);
    body->SetAdditiveData(data);
    // The printer and the direction were changed after the last update, so the box has to be asked
    // for again; the body had already taken the template by then.
    body->RefreshBuildEnvelope();
    Morvhost::IBody* box = body->GetEnvelopePreview().GetBoxBody();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(GetBodyVolume(box), 0.25 * 0.21 * 0.2, 1e-12);
    double corners[6] = {};
    // The height is checked by the larger of the two Z values, so it does not matter which corner
    // the host gives first. With the 0.2 m build height the box reaches from 0.3 down to 0.1.
    box->GetBodyBox(corners);
    // Built downwards from the top of the housing.
    EXPECT_NEAR(std::max(corners[2], corners[5]), 0.3, 1e-12);
    VARIANT_BOOL displayed = VARIANT_FALSE;
    box->IsDisplayed(&displayed);
    EXPECT_TRUE(displayed);
    // The switch hides the box without making a new one: the same pointer is asked again below.
    body->SetShowBuildEnvelope(false);
    box->IsDisplayed(&displayed);
    EXPECT_FALSE(displayed);
  }
}

}  // namespace printed_body_test

namespace printed_body_test {

// Runs the same fixture on a stored sample part instead of the built blocks, replacing the
// document and everything that hangs on it.
class PrintedSampleTest : public PrintedBodyTest {
 protected:
  void OpenSample(const char* file) {
    // The same order as in TearDown, followed by the model and document references, so nothing
    // still points into the documents when they are closed.
    configuration.reset();
    part.reset();
    sink.reset();
    model = nullptr;
    document = nullptr;
    app->CloseAll();
    // The samples are found from the source directory in the environment; without the variable the
    // helper stops with a failure. It returns void because the ASSERT macros need that.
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
};
using PrintedSample = PrintedSampleTest;

// Checks a part that is not a plain block against figures worked out by hand, then checks that the
// record alone carries the cost and the wall into a newly opened copy.
TEST_F(PrintedSample, ThePrintedBracketCostsItsFiguresByHandAndReadsThemBackAfterReopening) {
  fixture.SetUnits(1);
  OpenSample("printed-bracket.mrvprt");
  auto body = Make(u"Printed");
  body->UseTemplate(fixture.Get(), u"");
  GivePrintedMaterial(*body, 1240.0, 25.0);
  Weldment::AdditiveData data = body->GetAdditiveData();
  data.wallThickness = 0.002;
  data.infillFraction = 0.2;
  data.structuralMaterialCost = 0.5;
  body->SetAdditiveData(data);
  // The wall is measured before the cost run, because the printed volume and so the material cost
  // depend on it.
  body->RefreshShellVolume();
  body->ComputeCosts();
  // The host offsets the bracket by its area: wall 0.011663938 x 0.002 = 2.3328e-5 m3; inside
  // 7.0821903e-5 - 2.3328e-5 = 4.7494e-5, a fifth filled: printed 3.28266e-5 m3, 0.0407050 kg of PLA at
  // 25 per kg = 1.0176, plus 0.5 structural.
  EXPECT_NEAR(body->GetShellVolume(), 2.3328e-5, 1e-9);
  // The hand figure is 1.5176, so a tolerance of 0.01 covers its rounding to 1.52.
  EXPECT_NEAR(body->GetMaterialCost(), 1.52, 0.01);
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 1.52, 0.01);
  const Bytes stored = WritePrinted(*body);
  // The body has to go before the sample is opened again, as that destroys the configuration it
  // was made on.
  body.reset();

  OpenSample("printed-bracket.mrvprt");
  auto reopened = Make(u"Printed");
  ReadPrinted(*reopened, stored);
  // Asked before any template or cost run, so this total can only come from the record. The run
  // after it has to arrive at the same figures.
  EXPECT_NEAR(reopened->GetTotalCost(true, nullptr), 1.52, 0.01);
  reopened->UseTemplate(fixture.Get(), u"");
  reopened->ComputeCosts();
  EXPECT_NEAR(reopened->GetMaterialCost(), 1.52, 0.01);
  EXPECT_NEAR(reopened->GetShellVolume(), 2.3328e-5, 1e-9);
}

// The baseline of a printed body keeps the printing settings as they were; its stored record keeps only
// the kind and the five numbers, so a baseline read back has the default vectors and structural settings.
using GeneralBaseline_ = PrintedBodyTest;

// Follows a baseline through three states: taken, where it holds the settings in full; read back,
// where unstored fields fall back to their defaults; and cleared.
TEST_F(GeneralBaseline_, APrintedBodysBaselineKeepsItsSettingsAndLosesTheVectorsTheRecordLacks) {
  auto body = MakeWalled(0.25);
  Weldment::AdditiveData data = body->GetAdditiveData();
  data.buildDirection = mvuVec3d(0.0, 0.0, 1.0);
  // These vectors are set by hand, as no machine is chosen here. They give the baseline something
  // to lose in the record.
  data.orientedSize = mvuVec3d(0.1, 0.2, 0.3);
  data.machineEnvelope = mvuVec3d(0.5, 0.5, 0.5);
  body->SetAdditiveData(data);
  body->SetBaseline();
  auto* taken = dynamic_cast<Weldment::GeneralBaseline*>(body->GetBaseline());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->GetBodyType(), static_cast<int32_t>(Weldment::BodyTypeEnum::AdditiveManufacturingBody));
  EXPECT_EQ(taken->GetLengthUnitCode(), 0);
  EXPECT_EQ(taken->GetCostingKind(), -1);
  EXPECT_EQ(taken->GetProcessValue(), -1.0);
  // Compared exactly, since taking a baseline copies the settings and computes nothing.
  EXPECT_EQ(taken->GetAdditiveSettings().infillFraction, 0.25);
  EXPECT_EQ(taken->GetAdditiveSettings().buildDirection, mvuVec3d(0.0, 0.0, 1.0));
  // A printed body's process is a row of the additive list only.
  EXPECT_TRUE(taken->GetMoldedProcessRows().empty());
  // The single row below stands for this one process feature.
  ASSERT_TRUE(body->GetProcessFeature());
  ASSERT_EQ(taken->GetAdditiveProcessRows().size(), 1u);
  EXPECT_EQ(taken->GetAdditiveProcessRows()[0].bodyValue, -1.0);

  // The body's record carries the baseline; the copy read back answers the stored fields only.
  auto reopened = Make();
  // Written with the body's own record and read onto a new body, so the baseline here is built
  // from the stored bytes alone.
  ReadPrinted(*reopened, WritePrinted(*body));
  auto* read = dynamic_cast<Weldment::GeneralBaseline*>(reopened->GetBaseline());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetTotalCost(), taken->GetTotalCost());
  EXPECT_EQ(read->GetMaterialCost(), taken->GetMaterialCost());
  EXPECT_EQ(read->GetAdditiveProcessRows(), taken->GetAdditiveProcessRows());
  const Weldment::AdditiveData& kept = read->GetAdditiveSettings();
  EXPECT_EQ(kept.stockKind, data.stockKind);
  EXPECT_EQ(kept.wallThickness, data.wallThickness);
  EXPECT_EQ(kept.structuralMaterialCost, data.structuralMaterialCost);
  EXPECT_EQ(kept.infillFraction, data.infillFraction);
  EXPECT_EQ(kept.filamentDiameter, data.filamentDiameter);
  // Compared with a newly made value, not with written-out numbers, so the checks still hold if
  // the defaults change.
  const Weldment::AdditiveData fresh;
  EXPECT_EQ(kept.buildDirection, fresh.buildDirection);
  EXPECT_EQ(kept.orientedSize, fresh.orientedSize);
  EXPECT_EQ(kept.machineEnvelope, fresh.machineEnvelope);
  const Weldment::StockInfo initial;
  EXPECT_EQ(read->GetStructuralSettings().stock.costMethod, initial.costMethod);
  EXPECT_EQ(read->GetStructuralSettings().stock.scrapText, initial.scrapText);
  EXPECT_EQ(read->GetStructuralSettings().stock.memberLength, initial.memberLength);

  // Clearing leaves none, and the record then says so.
  reopened->ClearBaseline();
  auto again = Make();
  // The absence has to survive storage too: a record written after clearing gives the next reader
  // no baseline, not an empty one.
  ReadPrinted(*again, WritePrinted(*reopened));
  EXPECT_EQ(again->GetBaseline(), nullptr);
}

}  // namespace printed_body_test
