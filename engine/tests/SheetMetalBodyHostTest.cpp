// The sheet-metal body over a stand-in host part: the host body it stands for, its name and the
// visibility it restores when it goes, with every host reference given back.
#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "FakePartDocument.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MorvaneFeatureManager.h"
#include "SheetMetalCutPathBuilder.h"
#include "mvcCutPathInterface.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"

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
  // Cut paths are named with the engine's texts, which the bridge hands out.
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    Weldment::SetProcessBridge(&bridge);
  }
  void TearDown() override {
    Weldment::SetProcessBridge(nullptr);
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

  FakeBridge bridge;
  int filletId = 0;
};

// The first build gives the outline and the two rims as three named cut paths; a second build of the
// unchanged flat pattern keeps every cut path with its name and the user's cost.
TEST_F(SheetMetalBodyRebuild, FlatPatternCutPathsAreTakenAndKeptAcrossRebuilds) {
  OpenPlate();
  {
    recordtest::FakePartDocument part(model);
    Weldment::ConfigurationData configuration(1, &part);
    const mvuPersistentID id = part.GetPersistentIdOfHostBody(Body(u"Plate"));
    Weldment::SheetMetalBody body(&configuration, id);
    AttachApplication(body);
    body.SetCutPathsEdited(true);  // the stand-in's paths are edge sets, which edited cut paths keep

    body.RefreshModelData(true);
    ASSERT_TRUE(body.RebuildFromModel());
    ASSERT_EQ(body.GetCutPaths().size(), 3u);
    const std::vector<double> lengths = Lengths(body);
    EXPECT_NEAR(lengths[0], 0.6, 1e-12);  // the outline first
    EXPECT_GT(lengths[2], lengths[1]);
    EXPECT_NE(body.GetFlatPatternLength(), std::numeric_limits<double>::max());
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
}

// A fillet is no sheet-metal feature: the walk reports it, the body records the plane of its first face
// (the plane's point) under the fillet's name and makes no feature of it.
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
    EXPECT_TRUE(body.GetFeatures().empty());
  }
  model = nullptr;
  document = nullptr;
}

}  // namespace smbodytest
