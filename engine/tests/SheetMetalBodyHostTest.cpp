// The sheet-metal body over a stand-in host part: the host body it stands for, its name and the
// visibility it restores when it goes, with every host reference given back.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <map>

#include "ConfigurationData.h"
#include "FakePartDocument.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "SheetMetalCutPathBuilder.h"
#include "TestPartAddin.h"
#include "GeneralBodyTestSupport.h"
#include "WeldmentPrj.h"
#include "mvcCutPathInterface.h"
#include "SheetMetalBaseline.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuPictureCodecInterface.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "SurfaceAreaPreview.h"

#include "host/DocumentFile.h"
#include "host/TestModelBuilder.h"

namespace smbodytest {

class SheetMetalBodyOnHost : public enginetest::HostModelTest {};

TEST_F(SheetMetalBodyOnHost, ConstructionShowsAHiddenBodyAndDestructionHidesItAgain) {
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "visible");
    host::TestModelBuilder builder;
    builder.Block("Bracket", {0, 0, 0}, {0.1, 0.05, 0.002}).SheetMetal(0.002, 0.001, 0.12, 0.05);
    if (hidden) builder.Hidden();
    Open(builder.Part());
    {
      recordtest::FakePartDocument part(model);
      Weldment::ConfigurationData configuration(1, &part);
      CComPtr<Morvhost::IBody> hostBody = Body(u"Bracket");
      ASSERT_TRUE(hostBody);
      const mvuPersistentID id = part.GetPersistentIdOfHostBody(hostBody);
      {
        Weldment::SheetMetalBody body(&configuration, id);
        EXPECT_EQ(body.GetName(), CString(u"Bracket"));
        ASSERT_TRUE(body.GetHostBody());
        VARIANT_BOOL visible = VARIANT_FALSE;
        hostBody->GetVisible(&visible);
        EXPECT_NE(visible, VARIANT_FALSE);
      }
      VARIANT_BOOL visible = VARIANT_FALSE;
      hostBody->GetVisible(&visible);
      EXPECT_EQ(visible != VARIANT_FALSE, !hidden);
    }
    model = nullptr;
    document = nullptr;
  }
}

// A flat plate, 0.2 x 0.1 on its first face, with two hole rims as inner loops of that face and a flat
// pattern; 2 mm thick. The body walks it with the stand-in application (no project in the tests).
class SheetMetalBodyRebuild : public enginetest::HostModelTest {
 protected:
  // Cut paths are named with the engine's texts, which the project's bridge hands out.
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, nullptr);
  }
  void TearDown() override {
    project.reset();
    HostModelTest::TearDown();
  }
  void OpenPlate(bool fillet = false) {
    host::TestModelBuilder b;
    b.Block("Plate", {0, 0, 0}, {0.002, 0.2, 0.1}).SheetMetal(0.002, 0.001, 0.2, 0.1);
    for (int i = 0; i < 2; ++i) {
      b.Hole(0.006 + 0.004 * i, 0.01);
      const host::GeomBody& plate = b.Geometry().bodies.back();
      b.FaceLoop(1, false, {plate.edges[plate.edges.size() - 2].id});
    }
    b.Feature("Sheet-Metal1", "SheetMetal", {"Plate"});
    b.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, false);
    b.Feature("Cut list", "SolidBodyFolder").SubFeature("Sheet<1>", "CutListFolder");
    b.FeatureProperty("Sheet Metal Thickness", "0.002").FeatureProperty("Bend Radius", "0.001");
    b.Feature("Bend1", "OneBend", {"Plate"}).FeatureFaces({2});
    if (fillet) {
      b.Feature("Fillet1", "Fillet", {"Plate"}).FeatureFaces({1});
      filletId = b.LastTreeId();
    }
    Open(b.Part());
  }
  void AttachApplication(Weldment::SheetMetalBody& body) {
    CComPtr<Morvhost::IMorvApp> hostApp(static_cast<Morvhost::IMorvApp*>(app.p));
    CComPtr<Morvhost::IModelDocument> hostModel(model);
    body.GetFeatureManager()->Attach(hostApp, hostModel);
    body.GetCutPathBuilder()->Attach(hostApp, hostModel);
  }
  static std::vector<double> Lengths(Weldment::SheetMetalBody& body) {
    std::vector<double> lengths;
    for (Weldment::mvcCutPathInterface* path : body.GetCutPaths()) lengths.push_back(path->GetCutLength());
    return lengths;
  }

  // The real template manager checks the template a saved body embeds when it is read back.
  recordtest::StoreBridge bridge;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  int filletId = 0;
};

// The first build gives the outline and the two rims as three named cut paths; a second build of the
// unchanged flat pattern keeps every cut path with its name and the user's cost.
TEST_F(SheetMetalBodyRebuild, FlatPatternCutPathsAreTakenAndKeptAcrossRebuilds) {
  for (bool edited : {true, false}) {
    SCOPED_TRACE(edited ? "edited" : "automatic");
    OpenPlate();
    {
      recordtest::FakePartDocument part(model);
      Weldment::ConfigurationData configuration(1, &part);
      const mvuPersistentID id = part.GetPersistentIdOfHostBody(Body(u"Plate"));
      Weldment::SheetMetalBody body(&configuration, id);
      AttachApplication(body);
      body.SetCutPathsEdited(edited);

      body.RefreshModelData(true);
      ASSERT_TRUE(body.RebuildFromModel());
      ASSERT_EQ(body.GetCutPaths().size(), 3u);
      const std::vector<double> lengths = Lengths(body);
      EXPECT_NEAR(lengths[0], 0.6, 1e-12);  // the outline first
      EXPECT_GT(lengths[2], lengths[1]);
      EXPECT_NE(body.GetFlatPatternLength(), std::numeric_limits<double>::max());
      ASSERT_EQ(body.GetFeatures().size(), 1u);  // the bend, made once however often the body rebuilds
      EXPECT_EQ(body.GetFeatures().front()->GetFeatureType(), 1);
      EXPECT_EQ(body.GetFeatures().front()->GetName(), CString(u"Bend1"));
      body.RebuildFromModel();
      EXPECT_EQ(body.GetFeatures().size(), 1u);
      std::vector<CString> names;
      for (Weldment::mvcCutPathInterface* path : body.GetCutPaths()) names.push_back(path->GetName());
      EXPECT_FALSE(names[0].IsEmpty());
      EXPECT_NE(names[0], names[1]);
      Weldment::mvcCutPathInterface* rim = *std::next(body.GetCutPaths().begin());
      rim->SetUserCost(0.0);

      body.RefreshModelData(true);
      ASSERT_TRUE(body.RebuildFromModel());
      ASSERT_EQ(body.GetCutPaths().size(), 3u);
      EXPECT_EQ(*std::next(body.GetCutPaths().begin()), rim);
      EXPECT_EQ(rim->GetUserCost(), 0.0);
      EXPECT_EQ(Lengths(body), lengths);
      std::vector<CString> again;
      for (Weldment::mvcCutPathInterface* path : body.GetCutPaths()) again.push_back(path->GetName());
      EXPECT_EQ(again, names);

      // The walk measured the sheet; without a template the thickness stays in metres.
      EXPECT_NEAR(body.GetModelThickness(), 0.002, 1e-12);
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// A recalculation of a body without a thickness takes the template's thickness nearest to the sheet the
// model measured (2 mm of 1, 2 and 3 mm) and the cut paths the flat pattern gave.
TEST_F(SheetMetalBodyRebuild, RecalculateTakesTheModelsThicknessAndTheFlatPattern) {
  auto costing = MakeTemplateFile(1, std::string(kMaterialRows) +
                                         "INSERT INTO Thickness (id, value) VALUES (1, 1.0), (2, 2.0), (3, 3.0);"
                                         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES "
                                         "(1, 1, 2.5), (1, 2, 3.0), (1, 3, 3.5);");
  OpenPlate();
  {
    recordtest::FakePartDocument part(model);
    Weldment::ConfigurationData configuration(1, &part);
    Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Plate")));
    AttachApplication(body);
    body.SetCostingTemplate(costing);
    body.GetMaterialData()->SetMaterialClassId(1);
    body.GetMaterialData()->SetMaterialId(1);
    body.Recalculate(true);
    EXPECT_EQ(body.GetMaterialData()->GetThicknessId(), 2);
    EXPECT_EQ(body.GetCutPaths().size(), 3u);
    EXPECT_FALSE(body.GetCostingTimeText().IsEmpty());
  }
  model = nullptr;
  document = nullptr;
}

// The model update walks the host body itself; a flattened flat pattern stops it before anything is
// touched, and a document that defers its costs only hears the event.
TEST_F(SheetMetalBodyRebuild, UpdateFromModelFollowsTheModelUnlessFlattenedOrDeferred) {
  struct Case {
    const char* what;
    long flatPatternState;
    bool costNow;
    bool result;
    size_t cutPaths;
    int events;  // -1: the recalculation's own events are not counted
  };
  const Case cases[] = {
      {"folded", 0, true, true, 3u, -1},
      {"flattened", 1, true, false, 0u, 0},
      {"deferred", 0, false, true, 0u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPlate();
    {
      document->Modes().flatPatternState = c.flatPatternState;
      recordtest::FakePartDocument part(model);
      part.costNow = c.costNow;
      Weldment::ConfigurationData configuration(1, &part);
      Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Plate")));
      AttachApplication(body);
      const int before = part.costsChanged;
      EXPECT_EQ(body.UpdateFromModel(true), c.result);
      EXPECT_EQ(body.GetCutPaths().size(), c.cutPaths);
      if (c.events >= 0) {
        EXPECT_EQ(part.costsChanged - before, c.events);
      }
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// The body's name is the host body's, read afresh; asked to, the body selects its host body in the model.
TEST_F(SheetMetalBodyRebuild, NameComesFromTheHostBodyWhichTheBodySelects) {
  OpenPlate();
  {
    recordtest::FakePartDocument part(model);
    part.hasCostingData = true;
    Weldment::ConfigurationData configuration(1, &part);
    Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Plate")));
    EXPECT_EQ(body.GetBodyName(), CString(u"Plate"));
    EXPECT_EQ(body.GetCachedBodyName(), CString(u"Plate"));
    CComPtr<Morvhost::ISelectionManager> selection;
    model->SelectionManager(&selection);
    ASSERT_TRUE(selection);
    body.SelectBodyInModel();
    long count = 0;
    selection->GetSelectedObjectCount(-1, &count);
    EXPECT_EQ(count, 1);
    // A body without a part keeps its cached name.
    Weldment::SheetMetalBody loose(nullptr, mvuPersistentID());
    EXPECT_TRUE(loose.GetBodyName().IsEmpty());
  }
  model = nullptr;
  document = nullptr;
  app->CloseAll();
}

// Properties go onto the cut-list item of the folder that lists the body; a body no cut list lists writes
// them onto the active configuration.
TEST_F(SheetMetalBodyRebuild, BodyPropertiesGoWhereTheHostListsTheBody) {
  for (bool listed : {false, true}) {
    host::TestModelBuilder b;
    b.Block("Other", {0.3, 0, 0}, {0.302, 0.1, 0.1}).SheetMetal(0.002, 0.001, 0.1, 0.1);
    b.Block("Plate", {0, 0, 0}, {0.002, 0.2, 0.1}).SheetMetal(0.002, 0.001, 0.2, 0.1);
    b.CutList("Sheet<1>", 2, {"Other"});
    if (listed) b.CutList("Sheet<2>", 2, {"Plate"});
    Open(b.Part());
    {
      recordtest::FakePartDocument part(model);
      Weldment::ConfigurationData configuration(1, &part);
      Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Plate")));
      body.WriteBodyProperties({{u"Cost", u"12.50"}, {u"Blank", u"200 x 100"}});
      std::map<std::string, std::string> folders, active;
      std::vector<CComPtr<Morvhost::IFeature>> features;
      GetModelFeatures(model, features);
      for (const auto& feature : features) {
        CComBSTR name, cost;
        feature->GetName(&name.m_str);
        feature->GetCustomProperty(u"Cost", &cost.m_str);
        folders[CString(name.m_str).ToUtf8()] = cost.m_str ? CString(cost.m_str).ToUtf8() : "";
      }
      CComPtr<Morvhost::ICustomPropertyManager> properties;
      GetActiveConfiguration(model)->CustomPropertyManager(&properties);
      for (const char16_t* name : {u"Cost", u"Blank"}) {
        CComBSTR value, resolved;
        VARIANT_BOOL wasResolved = VARIANT_FALSE;
        long code = 1;
        properties->Get(CComBSTR(name), VARIANT_FALSE, &value.m_str, &resolved.m_str, &wasResolved, &code);
        active[CString(name).ToUtf8()] = code == 0 && value.m_str ? CString(value.m_str).ToUtf8() : "";
      }
      EXPECT_EQ(folders["Sheet<1>"], "") << "the other body's folder is left alone";
      EXPECT_EQ(folders["Sheet<2>"], listed ? "12.50" : "") << listed;
      EXPECT_EQ(active["Cost"], listed ? "" : "12.50") << listed;
      EXPECT_EQ(active["Blank"], listed ? "" : "200 x 100") << listed;
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// The plate costed from the model alone, by weight and then by whole sheets, saved and read back: the
// figures, cut-path names and operation names come back, and a recalculation of the read body gives the
// same figures. By weight: 1 m2 of custom blank, 2 mm thick at 1000 kg/m3 is 2 kg at 10, 20. By sheets:
// the blank is measured in the plate's 0.2 x 0.1 face, whose loops hold the two hole rims the stand-in
// lays at the plate's top edge (a circle reaches nothing along its own axis, so not past the edge):
// 0.2 x 0.1, 25 of them fill a 1.0 x 0.5 sheet at 40, the lot of 250 takes 10, 1.6 a part. The record keeps no blank extents: the read body measures again.
TEST_F(SheetMetalBodyRebuild, CostedPlateIsSavedAndReadBackWithItsFigures) {
  auto costing = MakeTemplateFile(
      1, "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
         "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
         "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 1000);"
         "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
         "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 10);"
         "INSERT INTO MaterialCost (material_id, thickness_id, x_dimension, y_dimension, cost) VALUES "
         "(1, 1, 1.0, 0.5, 40);"
         "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES (1, 'Press brake', 4, 0, 0);"
         "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, always_include) "
         "VALUES (7, 'Paint', 0, 0, 3, 0, 1);");
  struct Case {
    const char* what;
    int32_t sheetKind;
    double material;
  };
  const Case cases[] = {{"by weight", -1, 20.0}, {"by whole sheets", 2, 10 * 40.0 / 250}};
  RealPartOperations partOperations;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPlate();
    {
      recordtest::FakePartDocument part(model);
      Weldment::ConfigurationData configuration(1, &part);
      const mvuPersistentID id = part.GetPersistentIdOfHostBody(Body(u"Plate"));
      Weldment::SheetMetalBody body(&configuration, id);
      AttachApplication(body);
      smbodytest::CostOnFixtureMaterial(body, costing);
      body.SetLotSize(250);
      body.SetNestingOrientation(2);
      body.SetSheetStock(c.sheetKind, 1.0, 0.5);
      ASSERT_TRUE(body.UpdateFromModel(true));
      EXPECT_NEAR(body.GetMaterialCost(), c.material, 0.01);
      ASSERT_EQ(body.GetCutPaths().size(), 3u);
      ASSERT_EQ(body.GetCustomOperations().size(), 1u);
      const double total = body.GetTotalCost(true, nullptr);
      EXPECT_GT(total, c.material);

      Archive archive(15);
      body.Write(archive.Writer());
      // A body read back belongs to a document with stored costing data: it takes no defaults.
      part.hasCostingData = true;
      Weldment::SheetMetalBody read(&configuration, id);
      read.Read(archive.Reader());
      read.SetCostingTemplate(costing);
      EXPECT_NEAR(read.GetMaterialCost(), body.GetMaterialCost(), 1e-9);
      EXPECT_NEAR(read.GetManufacturingCost(), body.GetManufacturingCost(), 1e-9);
      EXPECT_NEAR(read.GetTotalCost(true, nullptr), total, 1e-9);
      EXPECT_EQ(read.GetSheetStockKind(), c.sheetKind);
      auto names = [](Weldment::SheetMetalBody& b) {
        std::vector<CString> all;
        for (Weldment::mvcCutPathInterface* path : b.GetCutPaths()) all.push_back(path->GetName());
        for (Weldment::CustomOperationInterface* operation : b.GetCustomOperations()) all.push_back(operation->GetName());
        return all;
      };
      EXPECT_EQ(names(read), names(body));

      EXPECT_EQ(read.GetSurfaceAreaData()->GetBlankExtents(), mvuVec3d());
      AttachApplication(read);
      ASSERT_TRUE(read.UpdateFromModel(false));
      EXPECT_NEAR(read.GetMaterialCost(), c.material, 0.01);
      if (c.sheetKind == 2) {
        const mvuVec3d& extents = read.GetSurfaceAreaData()->GetBlankExtents();
        EXPECT_NEAR(extents.Y(), 0.2, 1e-12);
        EXPECT_NEAR(extents.Z(), 0.1, 1e-12);
        EXPECT_EQ(read.GetNestingResult().partsPerSheet, 25);
      }
      EXPECT_NEAR(read.GetTotalCost(true, nullptr), total, 0.01);
      EXPECT_EQ(names(read), names(body));
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// The size the template's size rules compare: the plate's largest extent (0.2 m) in millimetres, plus
// twice the offset of the blank size type in use.
TEST_F(SheetMetalBodyRebuild, RuleSizeIsTheLargestExtentWithTheBlanksOffset) {
  OpenPlate();
  {
    recordtest::FakePartDocument part(model);
    Weldment::ConfigurationData configuration(1, &part);
    Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Plate")));
    Weldment::mvcSurfaceAreaDataInterface* blank = body.GetSurfaceAreaData();
    blank->SetBoundingBoxOffset(5.0);
    blank->SetFlatPatternOffset(2.0);
    struct Case {
      int32_t type;
      double size;
    } cases[] = {{0, 210.0}, {1, 204.0}, {2, 200.0}, {3, 200.0}};
    for (const Case& c : cases) {
      blank->SetBlankSizeType(c.type);
      EXPECT_NEAR(body.GetRuleSizeMeasure(0), c.size, 1e-9) << c.type;
    }
  }
  model = nullptr;
  document = nullptr;
}

// A fillet is no sheet-metal feature: the walk reports it, the body records the plane of its first face
// (the plane's point) under the fillet's name and makes no feature of it (only the plate's bend).
TEST_F(SheetMetalBodyRebuild, UnsupportedFeaturesLeaveTheirPlaneAndNoFeature) {
  OpenPlate(true);
  {
    recordtest::FakePartDocument part(model);
    Weldment::ConfigurationData configuration(1, &part);
    Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Plate")));
    AttachApplication(body);
    body.RefreshModelData(true);
    body.RecordUnsupportedFeaturePlanes();
    ASSERT_EQ(body.GetUnsupportedFeaturePlanes().size(), 1u);
    const auto& [name, point] = *body.GetUnsupportedFeaturePlanes().begin();
    EXPECT_EQ(name, CString(u"Fillet1"));
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetFeatureFaces(Feature(filletId), faces);
    ASSERT_FALSE(faces.empty());
    CComPtr<Morvhost::ISurface> surface;
    faces.front()->GetSurface(&surface);
    double plane[6] = {};
    surface->GetPlaneParams(plane);
    EXPECT_EQ(point, mvuVec3d(plane[3], plane[4], plane[5]));
    body.RebuildFromModel();
    for (Weldment::mvcFeatureInterface* feature : body.GetFeatures()) EXPECT_EQ(feature->GetFeatureType(), 1);
  }
  model = nullptr;
  document = nullptr;
}

}  // namespace smbodytest

namespace smbodytest {

// The body in a real part document under a project: what the document keeps of the body's operations.
class SheetMetalBodyInPart : public enginetest::HostModelTest {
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
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    model = nullptr;
    document = nullptr;
    HostModelTest::TearDown();
  }

  RealPartOperations partOperations;
  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};

// Removing an operation of the body makes the document forget its definition; an operation the body
// does not hold changes neither the body nor the document.
TEST_F(SheetMetalBodyInPart, RemovedOperationsNameIsForgottenByTheDocument) {
  host::TestModelBuilder b;
  b.Block("Bracket", {0, 0, 0}, {0.1, 0.05, 0.002}).SheetMetal(0.002, 0.001, 0.12, 0.05);
  Open(b.Part());
  sink = std::make_unique<parttest::TestPartSink>(model);
  part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
  configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  Weldment::SheetMetalBody body(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Bracket")));
  Weldment::CustomOperationsManager& definitions = part->GetOperationDefinitions();
  ASSERT_TRUE(definitions.AddOperation(u"Paint", 2.0, 0, 0.0, 0, 0));
  ASSERT_TRUE(definitions.AddOperation(u"Crate", 1.0, 0, 0.0, 0, 0));
  auto make = [&](const char16_t* name) {
    Weldment::CustomOperationInterface* operation =
        Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Part, &body);
    operation->SetDescription(name);
    operation->SetUserDefined();
    return operation;
  };
  Weldment::CustomOperationInterface* paint = make(u"Paint");
  body.AddCustomOperation(paint);
  Weldment::CustomOperationInterface* stray = make(u"Crate");

  EXPECT_FALSE(body.RemoveCustomOperation(stray));
  EXPECT_EQ(definitions.Definitions().count(u"Crate"), 1u);
  EXPECT_TRUE(body.RemoveCustomOperation(paint));
  EXPECT_TRUE(body.GetCustomOperations().empty());
  EXPECT_EQ(definitions.Definitions().count(u"Paint"), 0u);
  EXPECT_EQ(definitions.Definitions().count(u"Crate"), 1u);
  Weldment::CustomOperationFactory::Instance().DestroyOperation(stray);
}

}  // namespace smbodytest

namespace smbodytest {

// The plate costed end to end from the model on a small template, by hand (lot 50):
//   material by weight: a blank of 0.02 m2, 2 mm at 1000 kg/m3 = 0.04 kg at 3 = 0.12;
//   by whole sheets: the blank measured from the model is 0.2 x 0.1 (the hole rims at the plate's edge
//   reach nothing along their axis), 5 x 5 on a 1.0 x 0.5 sheet at 40, 2 sheets for 50 parts = 1.6;
//   bend: Bend1 at 1.5, its press-brake setup 20 over the lot = 0.4;
//   cutting at 2 a metre: the outline 0.6 m = 1.2, the rims 2 pi 0.003 and 2 pi 0.005 m = 0.0376991 and
//   0.0628319, one laser setup 10 over the lot = 0.2;
//   the always-included face operation Paint: no faces chosen yet, 0, and its setup 5 over the lot = 0.1.
TEST_F(SheetMetalBodyRebuild, PlateIsCostedFromTheModelByHandAndReadBack) {
  auto costing = MakeTemplateFile(
      1, "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
         "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
         "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 1000);"
         "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
         "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 3.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, x_dimension, y_dimension, cost) VALUES "
         "(1, 1, 1.0, 0.5, 40);"
         "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
         "(1, 'Press brake', 4, 20, 1), (2, 'Laser', 1, 10, 1);"
         "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
         "(1, 1, 1, 1.5, 0, 1), (1, 1, 2, 2.0, 0, 3);"
         "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, unit_type, "
         "always_include) VALUES (7, 'Paint', 2, 4, 5, 1, 4, 1);"
         "UPDATE Template SET default_bend = 1, default_cut = 2;");
  const double cutting = 1.2 + 2 * 3.14159265358979 * 0.003 * 2 + 2 * 3.14159265358979 * 0.005 * 2;
  const double manufacturing = 1.5 + 0.4 + cutting + 0.2 + 0.1;
  struct Case {
    const char* what;
    int32_t sheetKind;
    double material;
  };
  const Case cases[] = {{"by weight", -1, 0.12}, {"by whole sheets", 2, 80.0 / 50}};
  generalbodytest::RealCustomOperationKinds operationKinds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPlate();
    {
      recordtest::FakePartDocument part(model);
      part.hasCostingData = true;
      Weldment::ConfigurationData configuration(1, &part);
      const mvuPersistentID id = part.GetPersistentIdOfHostBody(Body(u"Plate"));
      Weldment::SheetMetalBody body(&configuration, id);
      AttachApplication(body);
      body.SetCostingTemplate(costing);
      body.GetMaterialData()->SetMaterialClassId(1);
      body.GetMaterialData()->SetMaterialId(1);
      body.GetSurfaceAreaData()->SetBlankSizeType(3);
      body.GetSurfaceAreaData()->SetCustomBlankArea(20000.0);
      body.GetSurfaceAreaData()->SetBlankExtents({0.2, 0.1, 0.002});
      body.SetLotSize(50);
      body.SetNestingOrientation(0);
      body.SetSheetStock(c.sheetKind, 1.0, 0.5);
      ASSERT_TRUE(body.UpdateFromModel(true));
      ASSERT_TRUE(body.UpdateFromModel(true));  // a second update charges nothing twice
      ASSERT_EQ(body.GetFeatures().size(), 1u);
      EXPECT_NEAR(body.GetFeatures().front()->GetCost(), 1.5, 0.01);
      ASSERT_EQ(body.GetCutPaths().size(), 3u);
      EXPECT_NEAR(body.GetCutPaths().front()->GetCost(), 1.2, 0.01);
      ASSERT_EQ(body.GetCustomOperations().size(), 1u);
      EXPECT_TRUE(body.GetTemplateSetups2().empty());
      EXPECT_NEAR(body.GetMaterialCost(), c.material, 0.01);
      EXPECT_NEAR(body.GetManufacturingCost(), manufacturing, 0.01);
      EXPECT_NEAR(body.GetTotalCost(true, nullptr), manufacturing + c.material, 0.01);

      Archive archive(15);
      body.Write(archive.Writer());
      Weldment::SheetMetalBody read(&configuration, id);
      read.Read(archive.Reader());
      read.SetCostingTemplate(costing);
      AttachApplication(read);
      ASSERT_TRUE(read.UpdateFromModel(false));
      EXPECT_NEAR(read.GetMaterialCost(), c.material, 0.01);
      EXPECT_NEAR(read.GetManufacturingCost(), manufacturing, 0.01);
      EXPECT_NEAR(read.GetTotalCost(true, nullptr), manufacturing + c.material, 0.01);
      auto names = [](Weldment::SheetMetalBody& b) {
        std::vector<CString> all;
        for (Weldment::mvcCutPathInterface* path : b.GetCutPaths()) all.push_back(path->GetName());
        for (Weldment::CustomOperationInterface* operation : b.GetCustomOperations()) all.push_back(operation->GetName());
        return all;
      };
      EXPECT_EQ(names(read), names(body));
      EXPECT_NEAR(read.GetCutPaths().front()->GetCutLength(), 0.6, 1e-9);  // the length never shrinks
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

}  // namespace smbodytest

namespace smbodytest {

// The checked-in bracket (resources/samples) costed end to end on a small template, worked by hand for a
// lot of 100. The host shows its blank of 211.2 x 80 mm with two mounting holes of 8 mm:
//   material by weight, from the blank measured in the flat pattern: 0.016896 - 2 pi 0.004^2 m2 =
//   0.0167955 m2, 2 mm at 7850 kg/m3 = 0.263689 kg at 3 = 0.791067;
//   by whole sheets: 4 x 6 = 24 blanks on a 1.0 x 0.5 sheet at 40, 5 sheets for 100 parts = 2.0;
//   bend: EdgeBend1 at 1.5, the press brake's setup 20 over the lot = 0.2;
//   louver: two hits of the forming tool at 0.75 = 1.5 (the operation named after the tool's file);
//   cutting at 2 a metre: the outline 0.5824 m = 1.1648, each hole 2 pi 0.004 m = 0.0502655, the laser's
//   setup 10 over the lot = 0.1;
//   the always-included face operation Paint: no faces chosen yet, 0, and its setup 5 over the lot = 0.05.
// The checked-in bracket as the host reads it; false (with the reason) when it cannot be read.
bool ReadSampleBracket(Morvhost::ModelDescription& sample, std::string& error) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  if (!source) {
    error = "MRV_SOURCE_DIR is not set";
    return false;
  }
  return Morvhost::DocumentFile::Read(
      CString::FromUtf8(std::string(source) + "/resources/samples/sheet-metal-bracket.mrvprt"), sample, error);
}

TEST_F(SheetMetalBodyRebuild, SampleBracketIsCostedByHandSavedAndReopened) {
  auto costing = MakeTemplateFile(
      1, "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
         "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
         "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Galvanised', 7, 7850);"
         "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Galvanised steel');"
         "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 3.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, x_dimension, y_dimension, cost) VALUES "
         "(1, 1, 1.0, 0.5, 40);"
         "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
         "(1, 'Press brake', 4, 20, 1), (2, 'Laser', 1, 10, 1), (3, 'louver', 5, 0, 0);"
         "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
         "(1, 1, 1, 1.5, 0, 1), (1, 1, 2, 2.0, 0, 3), (1, 1, 3, 0.75, 0, 1);"
         "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, unit_type, "
         "always_include) VALUES (7, 'Paint', 2, 4, 5, 1, 4, 1);"
         "UPDATE Template SET default_bend = 1, default_cut = 2;");
  const double hole = 2 * 3.14159265358979 * 0.004;
  const double cutting = 0.5824 * 2 + 2 * hole * 2;
  const double manufacturing = 1.5 + 0.2 + 1.5 + cutting + 0.1 + 0.05;
  const double blankArea = 0.2112 * 0.08 - 2 * 3.14159265358979 * 0.004 * 0.004;
  struct Case {
    const char* what;
    int32_t sheetKind;
    double material;
  };
  const Case cases[] = {{"by weight", -1, blankArea * 0.002 * 7850 * 3}, {"by whole sheets", 2, 5 * 40.0 / 100}};
  generalbodytest::RealCustomOperationKinds operationKinds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Morvhost::ModelDescription sample;
    std::string error;
    ASSERT_TRUE(ReadSampleBracket(sample, error)) << error;
    Open(std::move(sample));
    {
      recordtest::FakePartDocument part(model);
      part.hasCostingData = true;
      Weldment::ConfigurationData configuration(1, &part);
      const mvuPersistentID id = part.GetPersistentIdOfHostBody(Body(u"Bracket"));
      Weldment::SheetMetalBody body(&configuration, id);
      AttachApplication(body);
      body.SetCostingTemplate(costing);
      body.GetMaterialData()->SetMaterialClassId(1);
      body.GetMaterialData()->SetMaterialId(1);
      body.GetSurfaceAreaData()->SetBlankSizeType(1);
      body.SetLotSize(100);
      body.SetNestingOrientation(0);
      body.SetSheetStock(c.sheetKind, 1.0, 0.5);
      ASSERT_TRUE(body.UpdateFromModel(true));
      std::map<int, std::vector<double>> features;  // by feature type: their costs
      for (Weldment::mvcFeatureInterface* feature : body.GetFeatures())
        features[feature->GetFeatureType()].push_back(feature->GetCost());
      EXPECT_EQ(features, (std::map<int, std::vector<double>>{{1, {1.5}}, {3, {1.5}}}));
      ASSERT_EQ(Lengths(body).size(), 3u);
      EXPECT_NEAR(Lengths(body)[0], 0.5824, 1e-9);
      EXPECT_NEAR(Lengths(body)[1], hole, 1e-9);
      EXPECT_NEAR(Lengths(body)[2], hole, 1e-9);
      std::vector<CString> pathNames;
      for (Weldment::mvcCutPathInterface* path : body.GetCutPaths()) pathNames.push_back(path->GetName());
      EXPECT_EQ(pathNames, (std::vector<CString>{u"Cut path 1", u"Cut path 2", u"Cut path 3"}));
      ASSERT_EQ(body.GetCustomOperations().size(), 1u);
      EXPECT_NEAR(body.GetMaterialCost(), c.material, 0.01);
      EXPECT_NEAR(body.GetManufacturingCost(), manufacturing, 0.01);
      EXPECT_NEAR(body.GetTotalCost(true, nullptr), manufacturing + c.material, 0.01);
      if (c.sheetKind == 2) {
        EXPECT_EQ(body.GetNestingResult().partsPerSheet, 24);
        EXPECT_EQ(body.GetNestingResult().sheetsPerLot, 5);
        // The blank lies in its face: 211.2 x 80 mm and no thicker than the sheet, whatever its holes.
        const mvuVec3d& e = body.GetSurfaceAreaData()->GetBlankExtents();
        std::vector<double> extents = {e.X(), e.Y(), e.Z()};
        std::sort(extents.begin(), extents.end());
        EXPECT_NEAR(extents[2], 0.2112, 1e-12);
        EXPECT_NEAR(extents[1], 0.08, 1e-12);
        EXPECT_LE(extents[0], 0.002);
      }

      Archive archive(15);
      body.Write(archive.Writer());
      Weldment::SheetMetalBody read(&configuration, id);
      read.Read(archive.Reader());
      read.SetCostingTemplate(costing);
      AttachApplication(read);
      ASSERT_TRUE(read.UpdateFromModel(false));
      EXPECT_NEAR(read.GetMaterialCost(), c.material, 0.01);
      EXPECT_NEAR(read.GetManufacturingCost(), manufacturing, 0.01);
      EXPECT_NEAR(read.GetTotalCost(true, nullptr), manufacturing + c.material, 0.01);
      auto names = [](Weldment::SheetMetalBody& b) {
        std::vector<CString> all;
        for (Weldment::mvcFeatureInterface* feature : b.GetFeatures()) all.push_back(feature->GetName());
        for (Weldment::mvcCutPathInterface* path : b.GetCutPaths()) all.push_back(path->GetName());
        for (Weldment::CustomOperationInterface* operation : b.GetCustomOperations()) all.push_back(operation->GetName());
        return all;
      };
      EXPECT_EQ(names(read), names(body));
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// The bracket's baseline: the snapshot fills every figure of the costed body, is saved inside the body's
// record and read back with the same figures and pictures; the template, the stock sheet and the nesting
// are not stored, so the read baseline has none of them (its base column prices by mass, its sheet cost
// is 0).
TEST_F(SheetMetalBodyRebuild, SampleBracketBaselineIsSavedWithTheBodyAndReadBack) {
  auto costing = MakeTemplateFile(
      1, "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
         "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
         "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Galvanised', 7, 7850);"
         "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Galvanised steel');"
         "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 3.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, x_dimension, y_dimension, cost) VALUES "
         "(1, 1, 1.0, 0.5, 40);"
         "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
         "(1, 'Press brake', 4, 20, 1), (2, 'Laser', 1, 10, 1), (3, 'louver', 5, 0, 0);"
         "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
         "(1, 1, 1, 1.5, 0, 1), (1, 1, 2, 2.0, 0, 3), (1, 1, 3, 0.75, 0, 1);"
         "UPDATE Template SET default_bend = 1, default_cut = 2;");
  Weldment::SheetMetalBodyBaseline::InstallMaker(&Weldment::SheetMetalBaseline::Make);
  mvuPictureCodecInterface* previousCodec = mvuPictureCodecInterface::Installed();
  mvuGdiplusJpegCodec::InstallForThisLibrary();
  Morvhost::ModelDescription sample;
  std::string error;
  ASSERT_TRUE(ReadSampleBracket(sample, error)) << error;
  Open(std::move(sample));
  {
    recordtest::FakePartDocument part(model);
    part.hasCostingData = true;
    Weldment::ConfigurationData configuration(1, &part);
    const mvuPersistentID id = part.GetPersistentIdOfHostBody(Body(u"Bracket"));
    Weldment::SheetMetalBody body(&configuration, id);
    AttachApplication(body);
    body.SetCostingTemplate(costing);
    body.GetMaterialData()->SetMaterialClassId(1);
    body.GetMaterialData()->SetMaterialId(1);
    body.GetSurfaceAreaData()->SetBlankSizeType(1);
    body.SetLotSize(100);
    body.SetNestingOrientation(0);
    body.SetSheetStock(2, 1.0, 0.5);
    ASSERT_TRUE(body.UpdateFromModel(true));
    body.SetBaseline();
    auto* taken = dynamic_cast<Weldment::SheetMetalBaseline*>(body.GetSheetMetalBaseline());
    ASSERT_NE(taken, nullptr);
    EXPECT_NEAR(taken->totalCost, body.GetTotalCost(false, nullptr), 1e-12);
    EXPECT_NEAR(taken->materialCost, 2.0, 0.01);
    EXPECT_GT(taken->manufacturingCost, 0.0);
    EXPECT_EQ(taken->lotSize, 100);
    EXPECT_GT(taken->weight, 0.0);
    EXPECT_EQ(taken->primaryModelArea, body.GetBoundingBoxBlankArea());
    EXPECT_GT(taken->secondaryModelArea, 0.0);
    EXPECT_EQ(taken->unitsCode, 1);
    EXPECT_EQ(taken->bodyType, body.GetBodyType());
    EXPECT_EQ(taken->templateDocType, 1);
    EXPECT_NE(taken->GetTemplate(), nullptr);
    EXPECT_EQ(taken->materialData.GetMaterialId(), 1);
    double width = 0.0, length = 0.0;
    EXPECT_EQ(taken->GetStockInfo(width, length), 2);
    EXPECT_EQ(taken->nestingInfo.partsPerSheet, 24);
    EXPECT_NEAR(taken->GetSheetMaterialCost(), 40.0, 1e-9);
    EXPECT_EQ(taken->bendsAndHems.size(), 1u);
    EXPECT_EQ(taken->punches.size(), 1u);
    ASSERT_EQ(taken->cutRows.size(), 3u);
    EXPECT_NEAR(taken->cutRows[0].cutLength, 582.4, 1e-6);  // millimetres of the template
    EXPECT_EQ(taken->cutRows[0].operationId, 2);
    EXPECT_NEAR(taken->GetOperationRate(2), 2.0, 1e-12);
    EXPECT_TRUE(taken->IsDetailedCostingShown());
    EXPECT_NE(taken->GetFoldedPicture(), nullptr);
    EXPECT_NE(taken->GetFlattenedPicture(), nullptr);

    Archive archive(17);
    body.Write(archive.Writer());
    Weldment::SheetMetalBody read(&configuration, id);
    read.Read(archive.Reader());
    auto* stored = dynamic_cast<Weldment::SheetMetalBaseline*>(read.GetSheetMetalBaseline());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->totalCost, taken->totalCost);
    EXPECT_EQ(stored->weight, taken->weight);
    EXPECT_EQ(stored->cutRows, taken->cutRows);
    EXPECT_EQ(stored->cuts, taken->cuts);
    EXPECT_EQ(stored->setupCosts, taken->setupCosts);
    EXPECT_EQ(stored->operationRates, taken->operationRates);
    EXPECT_EQ(stored->materialData.GetMaterialId(), 1);
    EXPECT_NE(stored->GetFoldedPicture(), nullptr);
    EXPECT_NE(stored->GetFlattenedPicture(), nullptr);
    EXPECT_EQ(stored->GetTemplate(), nullptr);
    EXPECT_EQ(stored->GetStockInfo(width, length), -1);
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(stored->nestingInfo.partsPerSheet, 0);
    EXPECT_EQ(stored->GetSheetMaterialCost(), 0.0);
  }
  Weldment::SheetMetalBodyBaseline::InstallMaker(nullptr);
  mvuPictureCodecInterface::Install(previousCodec);
  model = nullptr;
  document = nullptr;
  app->CloseAll();
}

// The bracket's blanks measured on the host: the folded one is the box the formed part spans across the
// flat pattern's direction, the flattened one the flat pattern's 211.2 x 80 mm, each grown by the offset on
// every side (the direction points to -x here, so the outward side is the negative one). The body prices
// by the bounding-box blank.
TEST_F(SheetMetalBodyRebuild, SampleBracketBlanksAtTheirOffsetsAreTheBoxAreas) {
  auto costing = MakeTemplateFile(1, "");
  parttest::TestPartAddin addin;
  addin.host = app;
  project.reset();
  project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
  Weldment::SetSheetMetalPreviewDataCreator(&Weldment::SurfaceAreaPreview::Make);
  Morvhost::ModelDescription sample;
  std::string error;
  ASSERT_TRUE(ReadSampleBracket(sample, error)) << error;
  Open(std::move(sample));
  {
    recordtest::FakePartDocument part(model);
    Weldment::ConfigurationData configuration(1, &part);
    Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Bracket")));
    AttachApplication(body);
    body.SetCostingTemplate(costing);
    body.GetSurfaceAreaData()->SetBlankSizeType(0);
    ASSERT_TRUE(body.UpdateFromModel(true));
    for (double offset : {0.0, 10.0, -10.0}) {
      SCOPED_TRACE(offset);
      const double area = (211.2 + 2 * offset) * (80.0 + 2 * offset);
      EXPECT_TRUE(body.PreviewBoundingBoxOffset(offset));
      EXPECT_TRUE(body.PreviewFlatPatternOffset(offset));
      EXPECT_NEAR(body.GetBoundingBoxBlankArea(), area, 1e-6);
      EXPECT_NEAR(body.GetFlatPatternBlankArea(), area, 1e-6);
    }
    body.GetSurfaceAreaData()->SetBoundingBoxOffset(5.0);
    body.RefreshBlankExtents(false);
    EXPECT_NEAR(body.GetSurfaceAreaData()->GetBoundingBoxArea(), 221.2 * 90.0, 1e-6);
    EXPECT_NEAR(body.GetSurfaceAreaData()->GetBlankArea(), 221.2 * 90.0, 1e-6);

    // Shown, the folded preview is a temporary body on the host's display list; the flattened one takes
    // its place.
    body.ShowFoldedPreview(true);
    EXPECT_TRUE(body.IsFoldedPreviewShown());
    body.ShowFlattenedPreview(true);
    EXPECT_FALSE(body.IsFoldedPreviewShown());
    EXPECT_TRUE(body.IsFlattenedPreviewShown());
    body.ReleasePreviews();
  }
  Weldment::SetSheetMetalPreviewDataCreator({});
  model = nullptr;
  document = nullptr;
  app->CloseAll();
  project.reset();
}

// The flat pattern edited between two builds: a hole taken out of the blank destroys exactly its cut
// path (the others stay the same objects with their names and the user's cost), and a hole put back is a
// new cut path under the next name. The body hears of a flat-pattern edit through the cut list's values,
// so each edit also gives the bend another radius, as the host's cut list then shows.
TEST_F(SheetMetalBodyRebuild, AnEditedFlatPatternChangesOnlyTheCutPathsItTouched) {
  Morvhost::ModelDescription sample;
  std::string error;
  ASSERT_TRUE(ReadSampleBracket(sample, error)) << error;
  Open(std::move(sample));
  {
    recordtest::FakePartDocument part(model);
    Weldment::ConfigurationData configuration(1, &part);
    Weldment::SheetMetalBody body(&configuration, part.GetPersistentIdOfHostBody(Body(u"Bracket")));
    AttachApplication(body);
    auto names = [&] {
      std::vector<CString> all;
      for (Weldment::mvcCutPathInterface* path : body.GetCutPaths()) all.push_back(path->GetName());
      return all;
    };
    double radius = 0.002;
    auto rebuild = [&] {
      for (host::GeomFeature& feature : document->ActiveGeometry().features)
        for (host::GeomFeature& sub : feature.subFeatures)
          if (sub.typeName == "CutListFolder") sub.properties["Bend Radius"] = std::to_string(radius);
      radius += 0.001;
      body.RefreshModelData(true);
      return body.RebuildFromModel();
    };
    ASSERT_TRUE(rebuild());
    ASSERT_EQ(names(), (std::vector<CString>{u"Cut path 1", u"Cut path 2", u"Cut path 3"}));
    const std::vector<Weldment::mvcCutPathInterface*> first(body.GetCutPaths().begin(), body.GetCutPaths().end());
    first[2]->SetUserCost(0.5);

    // The blank's face (face 1) loses the rim of the first hole.
    std::vector<host::GeomLoop>& loops = document->ActiveGeometry().bodies[0].faces[0].loops;
    ASSERT_EQ(loops.size(), 3u);
    const host::GeomLoop rim = loops[1];
    loops.erase(loops.begin() + 1);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(std::vector<Weldment::mvcCutPathInterface*>(body.GetCutPaths().begin(), body.GetCutPaths().end()),
              (std::vector<Weldment::mvcCutPathInterface*>{first[0], first[2]}));
    EXPECT_EQ(names(), (std::vector<CString>{u"Cut path 1", u"Cut path 3"}));
    EXPECT_EQ(first[2]->GetUserCost(), 0.5);

    loops.push_back(rim);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(names(), (std::vector<CString>{u"Cut path 1", u"Cut path 3", u"Cut path 4"}));
    EXPECT_NEAR(Lengths(body)[2], 2 * 3.14159265358979 * 0.004, 1e-9);
  }
  model = nullptr;
  document = nullptr;
}

}  // namespace smbodytest
