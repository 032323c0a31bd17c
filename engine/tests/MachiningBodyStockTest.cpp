// The machined body's stock over stand-in part documents: the stock type of a sheet-metal-shaped body and
// the document's plate layout, the 1e-5 threshold of RefreshStockBox, the cylinder values and size text,
// the preview visibility rules, the stock weight in kilograms or pounds, the stock texts, OrientVector,
// the stored stock pushed back into the previews after a read, and the pane's margin and blank-size
// records.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CustomOperationInterface.h"
#include "CustomOperationTestSupport.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "com/Stream.h"

namespace machining_body_stock_test {

// The body with the members the tests set up and read.
class StockBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  // The stock material's density, through its record as a read would give it.
  void UseDensity(double density) {
    CComPtr<IStream> memory;
    CreateMemoryStream(&memory);
    {
      mvuStreamWriter writer(memory);
      writer << 15 << int32_t{1} << int32_t{2} << int32_t{0} << CString(u"db") << int32_t{0} << CString(u"Steel")
             << CString(u"S235") << CString(u"S235") << -1.0 << 1.0 << density << false << false << false;
      writer.Flush();
    }
    std::vector<uint8_t> bytes;
    GetMemoryStreamBytes(memory, &bytes);
    CComPtr<IStream> input;
    CreateMemoryStream(bytes.data(), bytes.size(), &input);
    mvuStreamReader reader(input);
    reader.ReadVersion();
    stockMaterial.Read(reader);
  }
  using Weldment::MachiningBody::blockPreview;
  using Weldment::MachiningBody::blockPreviewShown;
  using Weldment::MachiningBody::bodyCategory;
  using Weldment::MachiningBody::customStockBody;
  using Weldment::MachiningBody::customStockShown;
  using Weldment::MachiningBody::cylinderPreview;
  using Weldment::MachiningBody::cylinderPreviewShown;
  using Weldment::MachiningBody::cylinderStockRadius;
  using Weldment::MachiningBody::formedFeaturesCosted;
  using Weldment::MachiningBody::platePreview;
  using Weldment::MachiningBody::platePreviewShown;
  using Weldment::MachiningBody::rulePlateAllowance;
  using Weldment::MachiningBody::sheetMetalAsPlate;
  using Weldment::MachiningBody::stockType;
};

// A pane that takes every template it is given and keeps the paths.
class TemplatePane : public FakePane {
 public:
  std::vector<std::string> paths;
  bool ApplyCostingTemplate(const CString& path, int) override {
    paths.push_back(path.ToUtf8());
    return true;
  }
};

bool StockTestDisplayed(Morvhost::IBody* body) {
  VARIANT_BOOL shown = VARIANT_FALSE;
  return body && SUCCEEDED(body->IsDisplayed(&shown)) && shown != VARIANT_FALSE;
}

std::vector<uint8_t> StockTestRecordOf(Weldment::MachiningBody& body) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << 15;
    body.Write(writer);
    writer.Flush();
  }
  std::vector<uint8_t> bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

void StockTestRead(Weldment::MachiningBody& body, const std::vector<uint8_t>& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.Read(reader);
}

class StockTest : public enginetest::HostModelTest {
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
    if (configuration) configuration->SetActiveBody(nullptr);
    bodies.clear();
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }

  // A new document; the bodies of the one before go first, with their document.
  void OpenModel(Morvhost::ModelDescription description) {
    bodies.clear();
    configuration.reset();
    part.reset();
    sink.reset();
    Open(std::move(description));
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  }
  // A new engine body on the host body `name`, with the stock type.
  StockBody& MakeBody(const char16_t* name, int32_t stock) {
    bodies.push_back(std::make_unique<StockBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name))));
    bodies.back()->stockType = stock;
    return *bodies.back();
  }
  // A block 100 x 200 x 50 mm, or a shaft of diameter 20 mm and length 50 mm along X.
  // The references stay valid until the next document is opened.
  StockBody& Block(int32_t stock = 1) {
    OpenModel(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.2, 0.05}).Part());
    return MakeBody(u"Block", stock);
  }
  StockBody& Shaft() {
    OpenModel(host::TestModelBuilder().Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.01, 0.05).Part());
    return MakeBody(u"Shaft", 3);
  }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  std::vector<std::unique_ptr<StockBody>> bodies;
  Weldment::machiningtest::TemplateFixture millimetres;
};

using MachiningBodyStock = StockTest;
using MachiningBodyPaneSettings = StockTest;

TEST_F(MachiningBodyStock, TheStockTypeOfASheetMetalPlateStaysPlateAndThePlateLayoutFollowsWhatIsStored) {
  struct Case {
    const char* what;
    int32_t category, sheetMetalAsPlate, requested;
    int32_t stored;
    bool plateLayout;
    bool allowanceCleared;
  } cases[] = {
      {"a sheet-metal plate refuses the cylinder", 0, 1, 3, 2, true, false},
      {"a sheet-metal plate asked for plate", 0, 1, 2, 2, true, false},
      {"a solid may take a cylinder", 1, 0, 3, 3, false, true},
      {"a solid may take a plate", 1, 0, 2, 2, true, true},
      {"custom stock keeps the rule's plate thickness", 1, 0, 5, 5, false, false},
      {"a flagged solid is no sheet-metal plate", 1, 1, 3, 3, false, true},
  };
  StockBody& body = Block(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.bodyCategory = c.category;
    body.sheetMetalAsPlate = c.sheetMetalAsPlate;
    body.rulePlateAllowance = 4.0;
    body.cylinderStockRadius = 7.0;
    part->SetPlateLayout(!c.plateLayout);
    body.SetStockType(c.requested);
    EXPECT_EQ(body.GetStockType(), c.stored);
    EXPECT_EQ(part->IsPlateLayout(), c.plateLayout);
    EXPECT_DOUBLE_EQ(body.rulePlateAllowance, c.allowanceCleared ? 0.0 : 4.0);
    EXPECT_DOUBLE_EQ(body.cylinderStockRadius, 0.0);
  }
}

// The stock the shape asks for: a cylinder for a body one of its cylinders holds across its axis (a
// shaft, a disc), a block for a block whether or not it is bored, plate for a sheet-metal-shaped body, a
// member for a structural one. Without a template only the sheet-metal-shaped body is set (to plate); a
// custom stock body stays.
TEST_F(MachiningBodyStock, GetShapeStockTypeTellsATurnedBodyFromABlock) {
  struct Case {
    const char* what;
    host::TestModelBuilder model;
    int32_t category;
    int32_t shaped;
  };
  const Case cases[] = {
      {"a shaft along X", host::TestModelBuilder().Cylinder("Body", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25), 1, 3},
      {"a disc along Z", host::TestModelBuilder().Cylinder("Body", {0, 0, 0}, {0, 0, 1}, 0.05, 0.01), 1, 3},
      {"a block", host::TestModelBuilder().Block("Body", {0, 0, 0}, {0.1, 0.2, 0.05}), 1, 1},
      {"a bored block", host::TestModelBuilder().Block("Body", {0, 0, 0}, {0.04, 0.04, 0.05}).Hole(0.03, 0.05), 1, 1},
      {"a sheet-metal-shaped shaft", host::TestModelBuilder().Cylinder("Body", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25), 0, 2},
      {"a structural shaft", host::TestModelBuilder().Cylinder("Body", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25), 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenModel(c.model.Part());
    StockBody& body = MakeBody(u"Body", 1);
    body.bodyCategory = c.category;
    EXPECT_EQ(body.GetShapeStockType(), c.shaped);
    body.DetermineStockType();
    EXPECT_EQ(body.GetStockType(), c.category == 0 ? 2 : 1);
    body.stockType = 5;
    body.DetermineStockType();
    EXPECT_EQ(body.GetStockType(), 5);
  }
}

TEST_F(MachiningBodyStock, RefreshStockBoxStoresOnlyChangesAbove1eMinus5TemplateUnits) {
  StockBody& body = Block(1);
  body.UseTemplate(millimetres.Get());
  body.ShowBlockPreview(true);
  PreviewBodyManager& manager = body.blockPreview.GetManager();
  ASSERT_TRUE(manager.IsBuilt());
  EXPECT_TRUE(body.RefreshStockBox()) << "the first box is news";
  mvuVec3d size;
  body.GetStockBoxSize(&size, true);
  // The host's display tessellation is single precision: sizes hold to a few 1e-6 mm.
  EXPECT_NEAR(size.X(), 100.0, 1e-5);
  EXPECT_NEAR(size.Y(), 200.0, 1e-5);
  EXPECT_NEAR(size.Z(), 50.0, 1e-5);
  EXPECT_FALSE(body.RefreshStockBox());

  // 0.5e-5 mm of drag is no change; 2e-5 mm is.
  manager.SetPlusOffsets(mvuVec3d(0.5e-8, 0, 0));
  EXPECT_FALSE(body.RefreshStockBox());
  mvuVec3d plus;
  body.GetStockOffsetsPlus(&plus);
  EXPECT_EQ(plus.X(), 0.0);
  manager.SetPlusOffsets(mvuVec3d(2e-8, 0, 0));
  EXPECT_TRUE(body.RefreshStockBox());
  body.GetStockOffsetsPlus(&plus);
  EXPECT_NEAR(plus.X(), 2e-5, 1e-12);

  // The setters go through the preview and its rules, then refresh.
  mvuVec3d minus(5, 0, 0);
  body.SetStockOffsetsMinus(&minus);
  body.GetStockOffsetsMinus(&minus);
  EXPECT_NEAR(minus.X(), 5.0, 1e-9);
  mvuVec3d negative(-1, 0, 0);
  body.SetStockOffsetsMinus(&negative);
  body.GetStockOffsetsMinus(&minus);
  EXPECT_NEAR(minus.X(), 5.0, 1e-9) << "a negative offset is refused by the preview";

  // Other stock types, and a body without a document, refresh nothing.
  body.stockType = 3;
  EXPECT_FALSE(body.RefreshStockBox());
  StockBody detached(nullptr, mvuPersistentID());
  detached.stockType = 1;
  EXPECT_FALSE(detached.RefreshStockBox());
}

TEST_F(MachiningBodyStock, CylinderValuesAndTheirSizeText) {
  StockBody& body = Shaft();
  body.UseTemplate(millimetres.Get());
  body.ShowCylinderPreview(true);
  ASSERT_TRUE(body.cylinderPreview.GetManager().IsBuilt());
  EXPECT_NEAR(body.GetCylinderPartDiameter(), 20.0, 1e-6);
  EXPECT_NEAR(body.GetCylinderPartLength(), 50.0, 1e-6);

  EXPECT_DOUBLE_EQ(body.SetCylinderRadialOffset(1.0), 500.0);
  body.SetCylinderPlusLength(2.0);
  body.SetCylinderMinusLength(3.0);
  CString text;
  EXPECT_EQ(*body.GetStockSizeText(&text), CString(u"55.00 x 22.00"));
  EXPECT_NEAR(body.GetCylinderRadialOffsetTwice(), 2.0, 1e-9);

  // The stock radius follows the preview once, then stays.
  EXPECT_TRUE(body.UpdateCylinderStockRadius());
  EXPECT_NEAR(body.cylinderStockRadius, 11.0, 1e-9);
  EXPECT_FALSE(body.UpdateCylinderStockRadius());

  // Refused values change nothing.
  EXPECT_DOUBLE_EQ(body.SetCylinderRadialOffset(-1.0), 0.0);
  EXPECT_DOUBLE_EQ(body.SetCylinderStockDiameter(-4.0), 0.0);
  EXPECT_DOUBLE_EQ(body.SetCylinderStockDiameter(30.0), 500.0) << "not in fixed-length mode";
  EXPECT_DOUBLE_EQ(body.SetCylinderStockDiameter(1.2e6), 500.0) << "a radius above 500 m";
  EXPECT_NEAR(body.GetCylinderRadialOffsetTwice(), 2.0, 1e-9);
  // In fixed-length mode a stock diameter sets the radial offset and answers the part radius.
  body.SetCylinderFixedLength(true);
  EXPECT_TRUE(body.IsCylinderFixedLength());
  EXPECT_NEAR(body.SetCylinderStockDiameter(30.0), 0.01, 1e-9);
  EXPECT_NEAR(body.GetCylinderRadialOffsetTwice(), 10.0, 1e-9);
  // The overall length goes centred on the part.
  EXPECT_NEAR(body.SetCylinderStockLength(70.0), 70.0, 1e-5);
  EXPECT_NEAR(body.GetCylinderPlusLength(), 10.0, 1e-5);
  EXPECT_NEAR(body.GetCylinderMinusLength(), 10.0, 1e-5);
  // Another stock type keeps its stored radius.
  body.stockType = 1;
  EXPECT_FALSE(body.UpdateCylinderStockRadius());
}

TEST_F(MachiningBodyStock, LargestStockDimensionByStockType) {
  StockBody& shaft = Shaft();
  shaft.UseTemplate(millimetres.Get());
  shaft.ShowCylinderPreview(true);
  shaft.stockType = 3;
  EXPECT_NEAR(shaft.GetLargestStockDimension(), 50.0, 1e-6) << "the part length over its diameter";
  StockBody& block = Block(1);
  block.UseTemplate(millimetres.Get());
  block.ShowBlockPreview(true);
  block.RefreshStockBox();
  block.stockType = 1;
  EXPECT_NEAR(block.GetLargestStockDimension(), 200.0, 1e-5);
  for (int32_t other : {0, 4, 5}) {
    block.stockType = other;
    EXPECT_EQ(block.GetLargestStockDimension(), 0.0) << other;
  }
}

TEST_F(MachiningBodyStock, CustomOperationEditsTouchOnlyTheUsersOwnOperations) {
  // The engine's own operation kinds, whatever an earlier test stood in; the operations go before it ends.
  customoptest::CustomOperationScope scope;
  StockBody& body = Block(1);
  struct Op {
    const char16_t* name;
    const char16_t* text;
    bool user;
  } ops[] = {{u"Paint", u"Paint - setup", true}, {u"Painting", u"Painting - setup", true},
             {u"paint", u"paint - setup", true}, {u"Paint", u"Paint - row", false}};
  for (const Op& op : ops) {
    Weldment::CustomOperationInterface* operation =
        Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Part, &body);
    ASSERT_TRUE(operation);
    operation->SetDescription(op.name);
    operation->SetName(op.text);
    if (op.user) operation->SetUserDefined();
    body.AddCustomOperation(operation);
  }
  EXPECT_EQ(body.CountCustomOperationsNamed(u"PAINT"), 3);
  body.EditCustomOperation(u"Paint", u"Powder coat", 6.0, 2.0, 1);
  std::vector<CString> names;
  for (Weldment::CustomOperationInterface* operation : body.GetCustomOperations())
    names.push_back(operation->GetName());
  EXPECT_EQ(names, (std::vector<CString>{u"Powder coat - setup", u"Painting - setup", u"Powder coat - setup",
                                         u"Paint - row"}));
  EXPECT_EQ(body.CountCustomOperationsNamed(u"Powder coat"), 2);
  EXPECT_EQ(body.CountCustomOperationsNamed(u"Paint"), 1) << "the template's row keeps its name";
  while (!body.GetCustomOperations().empty())
    ASSERT_TRUE(body.RemoveCustomOperation(body.GetCustomOperations().front()));
}

TEST_F(MachiningBodyStock, PlateThicknessFromTheTemplateAndTheSheetOfASheetMetalPlate) {
  StockBody& body = Block(2);
  EXPECT_DOUBLE_EQ(body.GetPlateThicknessValue(), 0.0) << "no template";
  body.UseTemplate(millimetres.Get());
  Weldment::mvmThicknessInfo thickness;
  thickness.value = 60.0;
  millimetres.Get()->AddThickness(thickness);
  body.SetPlateThicknessId(thickness.id);
  EXPECT_EQ(body.GetPlateThicknessId(), thickness.id);
  EXPECT_DOUBLE_EQ(body.GetPlateThicknessValue(), 60.0);

  // The plate is 100 x 200 around a 50 mm body; the stock takes the template's 60 mm.
  body.ShowPlatePreview(true);
  body.SetPlateThicknessValue(body.GetPlateThicknessValue());
  double length = 0, width = 0, bodyThickness = 0, stock = 0;
  body.GetPlateDimensions(&length, &width, &bodyThickness, &stock);
  EXPECT_NEAR(length, 100.0, 1e-5);
  EXPECT_NEAR(width, 200.0, 1e-5);
  EXPECT_NEAR(bodyThickness, 50.0, 1e-5);
  EXPECT_NEAR(stock, 60.0, 1e-5);
  CString text;
  EXPECT_EQ(*body.GetStockSizeText(&text), CString(u"100.00 x 200.00 x 50.00"));

  // A sheet-metal plate is bought in the thickness of its sheet.
  body.sheetMetalAsPlate = 1;
  body.bodyCategory = 0;
  Weldment::FeatureEntry& entry = body.GetFeatureManager()->GetFeatureEntry(Body(u"Block"), 1);
  body.GetFeatureManager()->SetCurrentEntry(&entry);
  entry.SheetMetalValue = 0.002;
  body.GetPlateDimensions(&length, &width, &bodyThickness, &stock);
  EXPECT_NEAR(stock, 2.0, 1e-9);
  // A sheet thickness of nothing leaves the preview's.
  entry.SheetMetalValue = 0.0;
  body.GetPlateDimensions(&length, &width, &bodyThickness, &stock);
  EXPECT_NEAR(stock, 60.0, 1e-5);
}

TEST_F(MachiningBodyStock, ShowingOnePreviewHidesTheOthersAndTheCurrentOneHidesAndComesBack) {
  StockBody& body = Block(1);
  body.ShowBlockPreview(true);
  Morvhost::IBody* block = body.blockPreview.GetManager().GetTemporaryBody();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(StockTestDisplayed(block));
  EXPECT_TRUE(body.IsCurrentPreviewShown());

  body.stockType = 3;
  body.ShowCylinderPreview(true);
  Morvhost::IBody* cylinder = body.cylinderPreview.GetManager().GetTemporaryBody();
  ASSERT_NE(cylinder, nullptr);
  EXPECT_TRUE(StockTestDisplayed(cylinder));
  EXPECT_FALSE(StockTestDisplayed(block));
  EXPECT_FALSE(body.blockPreviewShown);
  EXPECT_TRUE(body.cylinderPreviewShown);

  body.HideCurrentStockPreview();
  EXPECT_FALSE(StockTestDisplayed(cylinder));
  EXPECT_TRUE(body.cylinderPreviewShown) << "hiding for a moment keeps what the user chose";
  body.ShowCurrentStockPreview();
  EXPECT_TRUE(StockTestDisplayed(cylinder));

  // The custom stock body takes the place of the previews.
  CComPtr<Morvhost::IBody> custom;
  ASSERT_TRUE(SUCCEEDED(Body(u"Block")->Copy(&custom)));
  body.customStockBody = custom;
  body.stockType = 5;
  body.ShowCustomStockPreview(true);
  EXPECT_TRUE(StockTestDisplayed(custom));
  EXPECT_FALSE(StockTestDisplayed(cylinder));
  EXPECT_FALSE(body.cylinderPreviewShown);
  EXPECT_TRUE(body.IsCurrentPreviewShown());
  body.HideCurrentStockPreview();
  EXPECT_FALSE(StockTestDisplayed(custom));
  // Showing a preview hides the custom stock body again.
  body.ShowCurrentStockPreview();
  EXPECT_TRUE(StockTestDisplayed(custom));
  body.ShowBlockPreview(true);
  EXPECT_FALSE(StockTestDisplayed(custom));
  EXPECT_FALSE(body.customStockShown);
  EXPECT_TRUE(StockTestDisplayed(block));
}

TEST_F(MachiningBodyStock, WeightIsKilogramsForAMetricTemplateAndPoundsForAnInchTemplate) {
  StockBody& body = Block(1);
  body.UseDensity(7850.0);
  body.ShowBlockPreview(true);
  // The finished part weighs as the material it is costed in, whatever density the host keeps.
  double hostValues[12] = {};
  ASSERT_TRUE(SUCCEEDED(Body(u"Block")->GetMassProperties(7850.0, hostValues)));
  const double finishedKilograms = hostValues[5];
  ASSERT_GT(finishedKilograms, 0.0);

  struct Case {
    const char* what;
    int units;  // -1: no template
    double weight, finished;
  } cases[] = {
      {"no template: kilograms", -1, 7.85, finishedKilograms},
      {"millimetre template: kilograms", 1, 7.85, finishedKilograms},
      {"inch template: pounds", 0, mvuConvertMass(2, 3, 7.85), mvuConvertMass(2, 3, finishedKilograms)},
  };
  Weldment::machiningtest::TemplateFixture inches;
  inches.SetUnits(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.UseTemplate(c.units == -1 ? nullptr : c.units == 0 ? inches.Get() : millimetres.Get());
    double finished = -1.0;
    EXPECT_NEAR(body.GetStockWeight(false, &finished), c.weight, c.weight * 1e-6);
    EXPECT_NEAR(finished, c.finished, c.finished * 1e-9);
  }
  // The document's units come from its multibody template; without one, kilograms.
  body.UseTemplate(inches.Get());
  EXPECT_NEAR(body.GetStockWeight(true, nullptr), 7.85, 1e-5);

  // A cylinder weighs pi r^2 l: 10 mm radius plus 1 mm, 50 mm long.
  StockBody& shaft = Shaft();
  shaft.UseDensity(1000.0);
  shaft.UseTemplate(millimetres.Get());
  shaft.ShowCylinderPreview(true);
  shaft.SetCylinderRadialOffset(1.0);
  const double cylinderKilograms = 3.141592653589793 * 0.011 * 0.011 * 0.05 * 1000.0;
  EXPECT_NEAR(shaft.GetStockWeight(false, nullptr), cylinderKilograms, cylinderKilograms * 1e-6);
  // Structural-member stock has no preview to weigh.
  shaft.stockType = 4;
  EXPECT_DOUBLE_EQ(shaft.GetStockWeight(false, nullptr), 0.0);
}

TEST_F(MachiningBodyStock, StockTextsByType) {
  struct Case {
    int32_t type;
    const char16_t* typeText;
    const char16_t* sizeText;  // null: not checked here
  } cases[] = {
      {1, u"Block", u"100.00 x 200.00 x 50.00"}, {2, u"Plate", nullptr},
      {3, u"Cylinder", nullptr},                 {4, u"Not Assigned", u"Not Assigned"},
      {5, u"Custom Stock Body", u"NA"},          {-1, u"Not Assigned", u"Not Assigned"},
  };
  StockBody& body = Block(1);
  body.UseTemplate(millimetres.Get());
  body.ShowBlockPreview(true);
  for (const Case& c : cases) {
    body.stockType = c.type;
    CString text;
    EXPECT_EQ(*body.GetStockTypeText(&text), CString(c.typeText)) << c.type;
    if (c.sizeText) {
      EXPECT_EQ(*body.GetStockSizeText(&text), CString(c.sizeText)) << c.type;
    }
  }
}

TEST_F(MachiningBodyStock, OrientVectorTurnsTheLeadingComponentPositive) {
  struct Case {
    double in[3];
    double out[3];
    double answer;
  } cases[] = {
      {{0, -5, 2}, {0, 5, -2}, 5},    {{3, 1, 1}, {3, 1, 1}, 0},     {{-3, 1, 1}, {3, -1, -1}, -1},
      {{-2, 2, 0}, {-2, 2, 0}, 0},    {{1, 1, -1}, {-1, -1, 1}, -1}, {{0, 0, 0}, {0, 0, 0}, 0},
  };
  StockBody body(nullptr, mvuPersistentID());
  for (const Case& c : cases) {
    double x = c.in[0], y = c.in[1], z = c.in[2];
    const double answer = body.OrientVector(&x, &y, &z);
    SCOPED_TRACE(std::to_string(c.in[0]) + " " + std::to_string(c.in[1]) + " " + std::to_string(c.in[2]));
    EXPECT_EQ(x, c.out[0]);
    EXPECT_EQ(y, c.out[1]);
    EXPECT_EQ(z, c.out[2]);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(MachiningBodyStock, TheStoredStockGoesBackIntoThePreviewsAfterARead) {
  // No template: the stored values are in metres, as the previews keep them.
  StockBody& source = Block(1);
  source.ShowBlockPreview(true);
  mvuVec3d plus(0.005, 0.01, 0);
  source.SetStockOffsetsPlus(&plus);
  source.SetBlockFixedSize(true);
  source.SetCylinderPlusLength(0.002);
  source.GetCylinderPlusLength();
  const std::vector<uint8_t> record = StockTestRecordOf(source);

  StockBody& read = MakeBody(u"Block", -1);
  StockTestRead(read, record);
  EXPECT_EQ(read.GetStockType(), 1);
  EXPECT_TRUE(read.IsBlockFixedSize());
  EXPECT_FALSE(read.blockPreview.IsFixedSize()) << "not in the preview before it is re-applied";
  read.ReapplyStockSettings();
  EXPECT_TRUE(read.blockPreview.IsFixedSize());
  EXPECT_TRUE(read.blockPreview.GetManager().IsFixedSize());
  EXPECT_NEAR(read.blockPreview.GetManager().GetPlusOffsets().X(), 0.005, 1e-12);
  EXPECT_NEAR(read.blockPreview.GetManager().GetPlusOffsets().Y(), 0.01, 1e-12);
  EXPECT_NEAR(read.cylinderPreview.GetManager().GetPlusLength(), 0.002, 1e-12);

  // Shown as it was stored, around the body with the stored offsets.
  read.ShowCurrentStockPreview();
  Morvhost::IBody* box = read.blockPreview.GetManager().GetTemporaryBody();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(StockTestDisplayed(box));
  mvuVec3d size;
  read.GetStockBoxSize(&size, false);
  EXPECT_NEAR(size.X(), 0.105, 1e-7);
  EXPECT_NEAR(size.Y(), 0.21, 1e-7);
  EXPECT_NEAR(size.Z(), 0.05, 1e-7);

  // A preview that is built is rebuilt with the stored values at once.
  read.SetBlockFixedSize(false);
  mvuVec3d wider(0.02, 0.01, 0);
  read.SetStockOffsetsPlus(&wider);
  read.blockPreview.GetManager().SetPlusOffsets(mvuVec3d(0, 0, 0));
  read.ReapplyStockSettings();
  read.GetStockBoxSize(&size, false);
  EXPECT_NEAR(size.X(), 0.12, 1e-7);
  double box6[6] = {};
  read.blockPreview.GetManager().GetTemporaryBody()->GetBodyBox(box6);
  EXPECT_NEAR(box6[3] - box6[0], 0.12, 1e-7);

  // A copy's new previews take the stock its source stored.
  StockBody copy(read, configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Block")));
  EXPECT_NEAR(copy.blockPreview.GetManager().GetPlusOffsets().X(), 0.02, 1e-12);
  EXPECT_NEAR(copy.cylinderPreview.GetManager().GetPlusLength(), 0.002, 1e-12);
}

TEST_F(MachiningBodyPaneSettings, MarginAndBlankRecordsCarryTheValuesOfTheStockKind) {
  constexpr double kUntouched = -99.0;
  // Block: per axis the minus side, then the plus side.
  StockBody& block = Block(1);
  block.UseTemplate(millimetres.Get());
  block.ShowBlockPreview(true);
  mvuVec3d minus(1, 2, 3), plus(4, 5, 6);
  block.SetStockOffsetsMinus(&minus);
  block.SetStockOffsetsPlus(&plus);
  double margins[6];
  ASSERT_TRUE(block.GetMargins(margins));
  const double expectedMargins[6] = {1, 4, 2, 5, 3, 6};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(margins[k], expectedMargins[k], 1e-9) << k;
  double blank[3], minimum[3];
  ASSERT_TRUE(block.GetBlankSize(blank));
  ASSERT_TRUE(block.GetMinimumBlankSize(minimum));
  const double expectedBlank[3] = {105, 207, 59}, expectedMinimum[3] = {100, 200, 50};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(blank[k], expectedBlank[k], 1e-5) << k;
    EXPECT_NEAR(minimum[k], expectedMinimum[k], 1e-5) << k;
  }

  // Plate: the plate's own margins and sizes, not the cylinder's.
  StockBody& plate = MakeBody(u"Block", 2);
  plate.UseTemplate(millimetres.Get());
  plate.ShowPlatePreview(true);
  ASSERT_NE(plate.platePreview.GetManager().GetTemporaryBody(), nullptr);
  mvuVec3d plateMinus(1, 0, 0), platePlus(0, 2, 0);
  plate.SetStockOffsetsMinus(&plateMinus);
  plate.SetStockOffsetsPlus(&platePlus);
  ASSERT_TRUE(plate.GetMargins(margins));
  const double expectedPlateMargins[6] = {1, 0, 0, 2, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(margins[k], expectedPlateMargins[k], 1e-9) << k;
  ASSERT_TRUE(plate.GetBlankSize(blank));
  ASSERT_TRUE(plate.GetMinimumBlankSize(minimum));
  const double expectedPlateBlank[3] = {101, 202, 50};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(blank[k], expectedPlateBlank[k], 1e-5) << k;
    EXPECT_NEAR(minimum[k], expectedMinimum[k], 1e-5) << k;
  }

  // Cylinder: diameter and length with their margins; what the record does not carry stays.
  StockBody& shaft = Shaft();
  shaft.UseTemplate(millimetres.Get());
  shaft.ShowCylinderPreview(true);
  shaft.SetCylinderRadialOffset(1.0);
  shaft.SetCylinderPlusLength(2.0);
  shaft.SetCylinderMinusLength(3.0);
  double cylinderMargins[6] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  double cylinderBlank[3] = {kUntouched, kUntouched, kUntouched};
  double cylinderMinimum[3] = {kUntouched, kUntouched, kUntouched};
  ASSERT_TRUE(shaft.GetMargins(cylinderMargins));
  ASSERT_TRUE(shaft.GetBlankSize(cylinderBlank));
  ASSERT_TRUE(shaft.GetMinimumBlankSize(cylinderMinimum));
  const double expectedCylinderMargins[6] = {2, 2, 3, kUntouched, kUntouched, kUntouched};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(cylinderMargins[k], expectedCylinderMargins[k], 1e-9) << k;
  EXPECT_NEAR(cylinderBlank[0], 22.0, 1e-5);
  EXPECT_NEAR(cylinderBlank[1], 55.0, 1e-5);
  EXPECT_EQ(cylinderBlank[2], kUntouched);
  EXPECT_NEAR(cylinderMinimum[0], 20.0, 1e-5);
  EXPECT_NEAR(cylinderMinimum[1], 50.0, 1e-5);
  EXPECT_EQ(cylinderMinimum[2], kUntouched);
}

TEST_F(MachiningBodyPaneSettings, PreviewShownFlagOfTheStockKind) {
  StockBody body(nullptr, mvuPersistentID());
  body.blockPreviewShown = body.platePreviewShown = body.cylinderPreviewShown = body.customStockShown = true;
  for (int32_t kind : {1, 2, 3, 5}) {
    body.stockType = kind;
    EXPECT_TRUE(body.IsCurrentPreviewShown()) << kind;
  }
  for (int32_t kind : {4, -1}) {
    body.stockType = kind;
    EXPECT_FALSE(body.IsCurrentPreviewShown()) << kind;
  }
  EXPECT_FALSE(body.IsSheetMetalPlate());
  body.formedFeaturesCosted = true;
  EXPECT_TRUE(body.IsSheetMetalPlate());
  // Without a document there is no costing tree to ask.
  void* node = &body;
  HWND tree = nullptr;
  EXPECT_FALSE(body.RebuildCostTree());
  EXPECT_FALSE(body.GetFirstCostFeature(node, tree));
  EXPECT_EQ(node, &body);
}

TEST_F(MachiningBodyPaneSettings, ACostingTemplateReachesThePaneOnlyByItsExactExtensionAndForTheActiveBody) {
  StockBody& body = Block(1);
  auto pane = std::make_shared<TemplatePane>();
  project->SetPane(pane);
  EXPECT_FALSE(body.ApplyCostingTemplate(u"/templates/steel.mrvctm")) << "not the active body";
  configuration->SetActiveBody(&body);
  struct Case {
    const char16_t* path;
    bool forwarded;
  } cases[] = {
      {u"/templates/steel.mrvctm", true},
      {u"/templates/STEEL.MRVCTM", false},
      {u"/templates/old.mrvctm.d/steel.txt", true},
      {u"/templates/steel.mrvctx", false},
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(body.ApplyCostingTemplate(c.path), c.forwarded) << CString(c.path).ToUtf8();
  EXPECT_EQ(pane->paths, (std::vector<std::string>{"/templates/steel.mrvctm", "/templates/old.mrvctm.d/steel.txt"}));
  project->SetPane(nullptr);
  EXPECT_FALSE(body.ApplyCostingTemplate(u"/templates/steel.mrvctm")) << "no pane";
}

}  // namespace machining_body_stock_test
