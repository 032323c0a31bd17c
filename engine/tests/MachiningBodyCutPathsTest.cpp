// The plate cut paths of a machined body over stand-in plates: one cut path per loop, numbered, holes the
// loops cut bound to them by touching faces and kept across passes, everything dropped when the stock
// leaves plate, and what a cut path asks of its body.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "MachinedCutPathBuilder.h"
#include "MachiningBody.h"
#include "PartDoc.h"
#include "SheetMetalCutPathBuilder.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "Chamfer.h"
#include "mvmBendFeature.h"
#include "mvmCutPathFeature.h"
#include "mvmHemFeature.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "com/Stream.h"
#include "mvmHoleFeature.h"

namespace machining_body_cut_paths_test {

constexpr double kPi = 3.141592653589793;

class PlateBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  using Weldment::MachiningBody::analysisCountLimit;
  using Weldment::MachiningBody::analysisFlag;
  using Weldment::MachiningBody::analysisLimitA;
  using Weldment::MachiningBody::analysisLimitB;
  using Weldment::MachiningBody::ComputeManufacturingCost;
  using Weldment::MachiningBody::formedFeatures;
  using Weldment::MachiningBody::cutPathHoles;
  using Weldment::MachiningBody::sheetMetalAsPlate;
  using Weldment::MachiningBody::stockType;
};

class PlateCutPathTest : public enginetest::HostModelTest {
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
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  // A 100 x 60 x 10 mm plate with through-holes of the given diameters, costed on plate stock.
  void MakePlate(const std::vector<double>& holes) {
    host::TestModelBuilder builder;
    builder.Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.01});
    for (double diameter : holes) builder.Hole(diameter, 0.01);
    Open(builder.Part());
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    body = std::make_unique<PlateBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Plate")));
    body->stockType = 2;
  }
  // A 10 mm sheet-metal plate, 100 x 60 on its flat face (the -x face, first in host order), with
  // through-holes of the given diameters along the plate normal whose rims are inner loops of that face,
  // its flat pattern and the cut list's values.
  // `extra` adds to the plate before its feature tree.
  void MakeSheetMetalPlate(const std::vector<double>& holes,
                           const std::function<void(host::TestModelBuilder&)>& extra = {}) {
    host::TestModelBuilder builder;
    builder.Block("Plate", {0, 0, 0}, {0.01, 0.1, 0.06}).SheetMetal(0.01, 0.001, 0.1, 0.06);
    for (double diameter : holes) {
      builder.Hole(diameter, 0.01, 0, {-1, 0, 0});
      const host::GeomBody& plate = builder.Geometry().bodies.back();
      builder.FaceLoop(1, false, {plate.edges[plate.edges.size() - 2].id});
    }
    if (extra) extra(builder);
    builder.Feature("Sheet-Metal1", "SheetMetal", {"Plate"});
    builder.Feature("Bend1", "OneBend", {"Plate"}).FeatureFaces({2});
    builder.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, true);
    builder.Feature("Cut list", "SolidBodyFolder").SubFeature("Sheet<1>", "CutListFolder");
    builder.FeatureProperty("Sheet Metal Thickness", "0.01").FeatureProperty("Bend Radius", "0.001");
    builder.FeatureProperty("Bends", "0");
    Open(builder.Part());
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    body = std::make_unique<PlateBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Plate")));
    body->stockType = 2;
    body->sheetMetalAsPlate = 1;
  }
  std::vector<std::string> CutPathNames() {
    std::vector<std::string> names;
    for (auto* path : body->GetCutPathFeatures()) names.push_back(path->GetName().ToUtf8());
    return names;
  }
  std::vector<double> CutPathLengths() {
    std::vector<double> lengths;
    for (auto* path : body->GetCutPathFeatures())
      lengths.push_back(dynamic_cast<Weldment::mvmCutPathFeature*>(path)->GetLength());
    return lengths;
  }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  std::unique_ptr<PlateBody> body;
};

using UpdateCutPaths = PlateCutPathTest;

TEST_F(UpdateCutPaths, OutlineAndTwoHolesGiveThreeNumberedPathsWithTheHolesBound) {
  MakePlate({0.008, 0.012});
  body->AnalyseBody(true);
  const std::vector<std::string> names = {"Cut Path 1", "Cut Path 2", "Cut Path 3"};
  ASSERT_EQ(CutPathNames(), names);
  const std::vector<double> lengths = CutPathLengths();
  EXPECT_NEAR(lengths[0], 0.32, 1e-9);
  EXPECT_NEAR(lengths[1] + lengths[2], kPi * 0.02, 1e-9);
  ASSERT_EQ(body->cutPathHoles.size(), 2u);
  for (const auto& [name, hole] : body->cutPathHoles)
    EXPECT_EQ(dynamic_cast<Weldment::mvmHoleFeature*>(hole)->GetCutPathName(), name);
  EXPECT_FALSE(body->AreCutLoopsChanged());

  // Another pass with new loops finds each hole's loop again: the same cut paths, nothing renumbered.
  std::vector<Weldment::mvmCutPathFeatInterface*> before(body->GetCutPathFeatures().begin(),
                                                         body->GetCutPathFeatures().end());
  body->AnalyseBody(true);
  EXPECT_EQ(CutPathNames(), names);
  std::vector<Weldment::mvmCutPathFeatInterface*> after(body->GetCutPathFeatures().begin(),
                                                        body->GetCutPathFeatures().end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(body->cutPathHoles.size(), 2u);
}

// An inner cut path that no hole or milling feature holds is dropped (and destroyed) by the next pass with
// new loops and made again from its loop under the next number; the outer profile's path always stays.
TEST_F(UpdateCutPaths, UnboundInnerPathIsRebuiltUnderTheNextNumber) {
  MakePlate({0.008, 0.012});
  body->AnalyseBody(true);
  ASSERT_EQ(CutPathNames(), (std::vector<std::string>{"Cut Path 1", "Cut Path 2", "Cut Path 3"}));
  auto bound = body->cutPathHoles.find(u"Cut Path 3");
  ASSERT_NE(bound, body->cutPathHoles.end());
  dynamic_cast<Weldment::mvmHoleFeature*>(bound->second)->SetCutPathName(CString());
  body->cutPathHoles.erase(bound);

  body->AnalyseBody(true);
  EXPECT_EQ(CutPathNames(), (std::vector<std::string>{"Cut Path 1", "Cut Path 2", "Cut Path 4"}));
  EXPECT_EQ(body->cutPathHoles.size(), 2u);
  EXPECT_EQ(body->cutPathHoles.count(u"Cut Path 4"), 1u);
}

// Recorded loop lengths above 0.00001 stand for the loop; a tiny one, or none, leaves the cut path to
// measure its own edges.
TEST_F(UpdateCutPaths, RecordedLoopLengthsAboveTheThresholdStandForTheLoop) {
  MakePlate({0.008});
  body->AnalyseBody(true);
  ASSERT_EQ(CutPathNames().size(), 2u);
  Weldment::MachinedCutPathBuilder& builder = part->GetCutPathBuilder();
  const struct {
    const char* what;
    double outer, inner;
    bool innerRecorded;
    double outerLength, innerLength;
  } cases[] = {
      {"both recorded", 0.5, 0.05, true, 0.5, 0.05},
      {"a tiny inner length", 0.5, 0.00001, true, 0.5, kPi * 0.008},
      {"no inner length", 0.25, 0.0, false, 0.25, kPi * 0.008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    builder.hasNewLoops = true;
    Weldment::MachiningBody::CutLoopList loops;
    body->TakePendingCutLoops(loops);
    ASSERT_EQ(loops.size(), 2u);
    Weldment::MachiningBody::CutLoopLengths lengths;
    lengths[loops.front()] = c.outer;
    if (c.innerRecorded) lengths[loops.back()] = c.inner;
    Weldment::CutPathFeatureList snapshot;
    body->UpdateCutPaths(loops, lengths, u"Cut Path", snapshot);
    ASSERT_EQ(CutPathNames(), (std::vector<std::string>{"Cut Path 1", "Cut Path 2"}));
    EXPECT_NEAR(CutPathLengths()[0], c.outerLength, 1e-9);
    EXPECT_NEAR(CutPathLengths()[1], c.innerLength, 1e-9);
  }
}

TEST_F(UpdateCutPaths, LeavingPlateStockDropsEveryCutPathAndBinding) {
  MakePlate({0.008});
  body->AnalyseBody(true);
  ASSERT_EQ(CutPathNames().size(), 2u);
  body->stockType = 1;
  Weldment::MachiningBody::CutLoopList loops;
  Weldment::CutPathFeatureList snapshot;
  body->UpdateCutPaths(loops, {}, u"Cut Path", snapshot);
  EXPECT_TRUE(body->GetCutPathFeatures().empty());
  EXPECT_TRUE(body->cutPathHoles.empty());
}

// What the cut path asks of its body: the plate normal, its edges measured and referenced.
TEST_F(UpdateCutPaths, CutPathsMeasureAndReferenceTheirEdgesThroughTheBody) {
  MakePlate({});
  body->AnalyseBody(true);
  ASSERT_EQ(CutPathNames().size(), 1u);
  const mvuVec3d normal = body->GetStockDirection();
  EXPECT_NEAR(std::abs(normal.Z()), 1.0, 1e-12);
  auto* outer = dynamic_cast<Weldment::mvmCutPathFeature*>(body->GetCutPathFeatures().front());
  Weldment::CutPathEdges edges;
  outer->GetEdges(edges);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_NEAR(body->MeasureEdges(edges), 0.32, 1e-9);
  EXPECT_TRUE(body->FaceTouchesEdgeSet(nullptr, edges) == false);
}

using SaveCutPathSettings = PlateCutPathTest;

// A pass after the cut path option changed lays the loops again: the unbound inner path is rebuilt, and
// the user's name, row and cost come back to it from the snapshot taken before, found by its length.
TEST_F(SaveCutPathSettings, TheUsersSettingsSurviveAModelEditThatRebuildsTheirPath) {
  MakePlate({0.008, 0.012});
  body->AnalyseBody(true);
  auto bound = body->cutPathHoles.find(u"Cut Path 3");
  ASSERT_NE(bound, body->cutPathHoles.end());
  dynamic_cast<Weldment::mvmHoleFeature*>(bound->second)->SetCutPathName(CString());
  body->cutPathHoles.erase(bound);
  Weldment::mvmCutPathFeature* chosen = body->FindCutPathByName(u"Cut Path 3");
  ASSERT_NE(chosen, nullptr);
  chosen->SetCost(7.5);
  chosen->SetPreferredRow(42);

  body->SetAnalysisOption(!body->GetAnalysisOption());
  body->AnalyseBody(true);
  EXPECT_EQ(CutPathNames(), (std::vector<std::string>{"Cut Path 1", "Cut Path 2", "Cut Path 3"}));
  Weldment::mvmCutPathFeature* rebuilt = body->FindCutPathByName(u"Cut Path 3");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_TRUE(rebuilt->IsCostOverridden());
  EXPECT_DOUBLE_EQ(rebuilt->GetCost(), 7.5);
  EXPECT_EQ(rebuilt->GetPreferredRowId(), 42);
  EXPECT_EQ(body->cutPathHoles.count(u"Cut Path 3"), 1u) << "the hole follows its path's restored name";
  Weldment::mvmCutPathFeature* other = body->FindCutPathByName(u"Cut Path 2");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->IsCostOverridden());
}

using CollectPlateCutLoops = PlateCutPathTest;

// A sheet-metal body costed as plate takes its loops from its own flat-pattern builder: the outline and
// each rim become cut paths numbered in order, measured by the lengths the builder recorded, with the
// holes bound to their rims. The builder's values come back to the body; an unchanged flat pattern gives
// no new loops and the cut paths stay as they are.
TEST_F(CollectPlateCutLoops, FlatPatternLoopsOfASheetMetalPlateBecomeItsCutPaths) {
  MakeSheetMetalPlate({0.008, 0.012});
  ASSERT_EQ(body->GetBodyCategory(), 0);
  ASSERT_NE(body->GetCutPathBuilder(), nullptr);
  body->AnalyseBody(true);
  ASSERT_EQ(CutPathNames(), (std::vector<std::string>{"Cut Path 1", "Cut Path 2", "Cut Path 3"}));
  const std::vector<double> lengths = CutPathLengths();
  EXPECT_NEAR(lengths[0], 0.32, 1e-9);
  EXPECT_NEAR(lengths[1] + lengths[2], kPi * 0.02, 1e-9);
  EXPECT_NEAR(std::min(lengths[1], lengths[2]), kPi * 0.008, 1e-9);
  ASSERT_EQ(body->cutPathHoles.size(), 2u);
  for (const auto& [name, hole] : body->cutPathHoles)
    EXPECT_EQ(dynamic_cast<Weldment::mvmHoleFeature*>(hole)->GetCutPathName(), name);
  EXPECT_FALSE(body->AreCutLoopsChanged());
  // The cut list's values as the builder read them: thickness, bend radius and bend count.
  EXPECT_DOUBLE_EQ(body->analysisLimitA, 0.01);
  EXPECT_DOUBLE_EQ(body->analysisLimitB, 0.001);
  EXPECT_EQ(body->analysisCountLimit, 0);
  EXPECT_TRUE(body->analysisFlag) << "the flat pattern was suppressed";

  std::vector<Weldment::mvmCutPathFeatInterface*> before(body->GetCutPathFeatures().begin(),
                                                         body->GetCutPathFeatures().end());
  body->AnalyseBody(true);
  std::vector<Weldment::mvmCutPathFeatInterface*> after(body->GetCutPathFeatures().begin(),
                                                        body->GetCutPathFeatures().end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(CutPathLengths(), lengths);
}

// The plate is a sheet-metal plate to the rest of the body: the walk of the host's features gives its bend,
// its hem (of two bends) and its library feature once each, named as in the host, and they are costed with
// the cut paths (here by the user's costs alone, the cut paths costing nothing without a template).
TEST_F(CollectPlateCutLoops, TheBendsAndHemsOfASheetMetalPlateJoinItsManufacturingCost) {
  MakeSheetMetalPlate({0.008}, [](host::TestModelBuilder& builder) {
    builder.Feature("Hem1", "Hem", {"Plate"}).FeatureFaces({3});
    builder.SubFeature("Bend2", "OneBend").SubFeature("Bend3", "OneBend");
    builder.Feature("Louver1", "LibraryFeature", {"Plate"}).FeatureFaces({4});
  });
  body->AnalyseBody(true);
  EXPECT_TRUE(body->IsSheetMetalPlate());
  ASSERT_EQ(body->formedFeatures.size(), 2u);
  Weldment::mvmBendFeature* bend = nullptr;
  Weldment::mvmHemFeature* hem = nullptr;
  for (Weldment::mvmFeatureInterface* feature : body->formedFeatures) {
    if (auto* asBend = dynamic_cast<Weldment::mvmBendFeature*>(feature)) bend = asBend;
    if (auto* asHem = dynamic_cast<Weldment::mvmHemFeature*>(feature)) hem = asHem;
  }
  ASSERT_NE(bend, nullptr);
  ASSERT_NE(hem, nullptr);
  EXPECT_EQ(bend->GetName(), CString(u"Bend1"));
  EXPECT_EQ(hem->GetName(), CString(u"Hem1"));
  EXPECT_EQ(hem->GetCount(), 2);
  bend->SetCost(12.5);
  bend->Recalculate();
  hem->SetCost(4.0);  // per hem
  hem->Recalculate();
  EXPECT_DOUBLE_EQ(body->ComputeManufacturingCost(), 12.5 + 2 * 4.0);
  // Analysed again, the host's bend and hem are the same features.
  const std::vector<Weldment::mvmFeatureInterface*> before(body->formedFeatures.begin(), body->formedFeatures.end());
  body->AnalyseBody(true);
  EXPECT_EQ(std::vector<Weldment::mvmFeatureInterface*>(body->formedFeatures.begin(), body->formedFeatures.end()),
            before);
  EXPECT_EQ(hem->GetCount(), 2);
  EXPECT_EQ(body->GetLibraryFeatures().size(), 1u) << "the library feature is made once";

  // Read back into a new body and analysed, the stored bend and hem find their host features again: none
  // is made a second time.
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << Weldment::PartDoc::kStorageVersion;
    body->Write(writer);
    writer.Flush();
  }
  LARGE_INTEGER start{};
  memory->Seek(start, STREAM_SEEK_SET, nullptr);
  PlateBody read(configuration.get(), body->GetPersistentId());
  {
    mvuStreamReader reader(memory);
    reader.ReadVersion();
    read.Read(reader);
  }
  ASSERT_EQ(read.formedFeatures.size(), 2u);
  read.AnalyseBody(true);
  std::vector<std::string> names;
  for (Weldment::mvmFeatureInterface* feature : read.formedFeatures) names.push_back(feature->GetName().ToUtf8());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bend1", "Hem1"}));
  EXPECT_EQ(read.GetLibraryFeatures().size(), 1u);
}

// Nothing new is taken without a new build, and a body whose host body no longer resolves keeps the
// defaults the builder's record stands for.
TEST_F(CollectPlateCutLoops, TakesNothingWithoutANewBuild) {
  MakeSheetMetalPlate({0.008});
  Weldment::MachiningBody::CutLoopList loops;
  Weldment::MachiningBody::CutLoopLengths lengths;
  Weldment::CutPathFeatureList snapshot;
  body->CollectPlateCutLoops(loops, lengths, snapshot);
  EXPECT_TRUE(loops.empty());
  EXPECT_TRUE(lengths.empty());
  EXPECT_FALSE(body->AreCutLoopsChanged());
  EXPECT_EQ(body->analysisLimitA, CutPathRecord::kUnsetValue);
  EXPECT_EQ(body->analysisCountLimit, CutPathRecord::kUnsetCount);

  body->BuildFlatPatternLoops();
  body->CollectPlateCutLoops(loops, lengths, snapshot);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_NEAR(lengths.at(loops.front()), 0.32, 1e-9);
  EXPECT_NEAR(lengths.at(loops.back()), kPi * 0.008, 1e-9);
  EXPECT_TRUE(body->AreCutLoopsChanged());
  EXPECT_TRUE(snapshot.empty());
  // Taken once: the same build gives nothing the second time.
  Weldment::MachiningBody::CutLoopList again;
  body->CollectPlateCutLoops(again, lengths, snapshot);
  EXPECT_TRUE(again.empty());
}

// On a sheet-metal plate a chamfer along the outline is made by the profile cut and left out of costing;
// one away from it stays. Edge 2 of the plate runs along its flat face's outline, edge 4 along the far face.
TEST_F(CollectPlateCutLoops, ChamfersOnTheOutlineOfASheetMetalPlateAreLeftToTheProfileCut) {
  MakeSheetMetalPlate({}, [](host::TestModelBuilder& builder) {
    for (int edge : {2, 4}) {
      builder.Chamfer(1e-8);
      builder.FaceLoop(builder.Geometry().bodies.back().faces.back().id, true, {edge});
    }
  });
  body->AnalyseBody(true);
  ASSERT_EQ(body->GetChamferFeatures().size(), 2u);
  std::vector<bool> included;
  for (Weldment::mvmChamferInterface* chamfer : body->GetChamferFeatures())
    included.push_back(dynamic_cast<Weldment::Chamfer*>(chamfer)->IsIncluded());
  EXPECT_EQ(included, (std::vector<bool>{false, true}));
  // A pass without new loops leaves them as they are.
  body->AnalyseBody(true);
  included.clear();
  for (Weldment::mvmChamferInterface* chamfer : body->GetChamferFeatures())
    included.push_back(dynamic_cast<Weldment::Chamfer*>(chamfer)->IsIncluded());
  EXPECT_EQ(included, (std::vector<bool>{false, true}));
}

}  // namespace machining_body_cut_paths_test
