// The machined parts costed end to end: the host stand-in with the test add-in, the real bridge making the
// engine on the first shown pane, the samples opened through the host's OpenDoc and costed by the part
// wrapper on the samples' template; saved, closed and reopened; damaged costing data in a document.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "BodyInterface.h"
#include "Chamfer.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInfo.h"
#include "CustomOperationKindInterfaces.h"
#include "EndProfileFeature.h"
#include "GrooveFeature.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBaseline.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "CostingOptionsInterface.h"
#include "VolumeFeature.h"
#include "GeneralReport.h"
#include "PartDoc.h"
#include "PartInterface.h"
#include "SampleTemplateCopies.h"
#include "SheetMetalBody.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateReadSharing.h"
#include "TestPartAddin.h"
#include "WeldmentFactoryKeys.h"
#include "WeldmentPrjInterface.h"
#include "mvcMessageBox.h"
#include "mvcSetupCostInterface.h"
#include "mvmFaceFeat.h"
#include "mvmEndCutFeature.h"
#include "mvmFeatureInterface.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateInfo.h"

#include "base/TempFiles.h"
#include "office/Package.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/ModalRunner.h"

namespace machined_part_end_to_end_test {

using mrv::mfc::ModalRunner;

int16_t FreshMajorVersion() {
  static int16_t version = 900;
  return ++version;
}

std::string SamplePath(const char* file) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  return std::string(source ? source : ".") + "/resources/samples/" + file;
}

// A registry and a private temporary folder of the program's own, set before the libraries read them and
// removed when the program ends normally.
const bool kIsolated = [] {
  static std::vector<std::string>* made = new std::vector<std::string>();
  for (const char* name : {"MRV_REGISTRY_DIR", "XDG_RUNTIME_DIR"}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "machined-part-XXXXXX").string();
    if (!mkdtemp(pattern.data())) continue;
    setenv(name, pattern.c_str(), 1);
    made->push_back(pattern);
  }
  std::atexit([] {
    for (const std::string& folder : *made) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  });
  return true;
}();

// The whole road of a user's session: the host with the template folder the user set, the add-in, the
// bridge's library and the engine it made on the first shown pane.
class EndToEndWorld {
 public:
  EndToEndWorld() {
    ModalRunner::Reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "machined-part-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder = pattern;
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    addin.majorVersion = FreshMajorVersion();
    addin.FollowHostCommands();
    bridge = mrvCreateCostingAppBridge(&addin);
    templatePath = CString::FromUtf8(folder + "/samples.mrvctm");
    if (bridge)
      templateWritten = sampletemplates::WriteOrCopy("samples.mrvctm", folder + "/samples.mrvctm", [&](const CString& path) {
        return machinedsample::WriteSampleTemplate(*bridge->GetTemplateManager(), path);
      });
    addin.TaskpaneShown();
    if (bridge) project = bridge->GetEngine();
  }
  ~EndToEndWorld() {
    project.reset();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    model.Release();
    if (app) app->CloseAll();
    app.Release();
    ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  // Opens the document through the host's object model, makes it the add-in's active part and lets the
  // engine take it up as it does when the host is idle.
  // With `deferCosting` the document asks for its updates to be deferred, so the engine reads the stored data
  // and runs no cost pass.
  Weldment::PartInterface* Open(const std::string& path, bool deferCosting = false) {
    long errors = 0, warnings = 0;
    CComPtr<Morvhost::IModelDocument> opened;
    app->OpenDoc(CComBSTR(CString::FromUtf8(path)), 1, 0, CComBSTR(u""), &errors, &warnings, &opened);
    if (!opened) return nullptr;
    if (deferCosting)
      if (Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(opened)) document->Modes().deferral = true;
    model = opened;
    sink = addin.AddPart(model);
    // The add-in announces the pane again for the document now active; the engine takes the document up
    // when the host is idle.
    if (project) addin.TaskpaneCreated();
    addin.PendingEventsDue();
    return Part();
  }
  // Forgets the closed document's sink, as the add-in does when the host closes a document.
  void Forget() {
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    model.Release();
    sink = nullptr;
  }
  Weldment::PartInterface* Part() { return project ? project->GetCurrentPart() : nullptr; }
  // What the pane's cost-now button does: the data counts as loaded and every body is costed again.
  void CostNow() {
    Weldment::PartInterface* part = Part();
    if (!part || !project) return;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    for (Weldment::BodyInterface* body : Bodies()) body->Update(true);
  }
  // The bodies of the current configuration, in order.
  std::vector<Weldment::BodyInterface*> Bodies() {
    std::vector<Weldment::BodyInterface*> bodies;
    Weldment::PartInterface* part = Part();
    Weldment::ConfigInterface* configuration = part ? part->GetCurrentConfiguration() : nullptr;
    if (configuration)
      for (Weldment::BodyInterface* body : configuration->GetBodies()) bodies.push_back(body);
    return bodies;
  }
  Weldment::MachiningBody* Machined(size_t index) {
    std::vector<Weldment::BodyInterface*> bodies = Bodies();
    return index < bodies.size() ? dynamic_cast<Weldment::MachiningBody*>(bodies[index]) : nullptr;
  }

  // The host preference listing the user's template folders.
  static constexpr long kTemplateFoldersPreference = 77;

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CString templatePath;
  bool templateWritten = false;
  CComPtr<Morvhost::IModelDocument> model;
  parttest::TestPartSink* sink = nullptr;
};

template <class List>
std::vector<std::string> FeatureNames(const List& list) {
  std::vector<std::string> names;
  for (auto* feature : list) names.push_back(feature->GetName().ToUtf8());
  return names;
}

// Every feature of the body by kind, in list order ("hole:Hole 1", "pattern:Hole Pattern 1", ...).
std::vector<std::string> AllFeatureNames(Weldment::MachiningBody& body) {
  std::vector<std::string> names;
  auto add = [&](const char* kind, const std::vector<std::string>& list) {
    for (const std::string& name : list) names.push_back(std::string(kind) + ":" + name);
  };
  add("hole", FeatureNames(body.GetHoleFeatures()));
  for (Weldment::mvmPatternedHoleInterface* entry : body.GetPatternedHoles()) {
    auto* pattern = dynamic_cast<Weldment::mvmPatternedHole*>(entry);
    if (!pattern) continue;
    names.push_back("pattern:" + pattern->GetName().ToUtf8());
    std::vector<Weldment::mvmHoleFeature*> holes;
    pattern->GetHoles(holes);
    add("pattern hole", FeatureNames(holes));
  }
  add("milling", FeatureNames(body.GetMillFeatures()));
  add("chamfer", FeatureNames(body.GetChamferFeatures()));
  add("face", FeatureNames(body.GetFaceFeatures()));
  add("groove", FeatureNames(body.GetGrooveFeatures()));
  add("end profile", FeatureNames(body.GetEndProfileFeatures()));
  return names;
}

// The figures a user reads off the pane for a body.
struct Figures {
  double material = 0.0;
  double manufacturing = 0.0;
  double markup = 0.0;
  double total = 0.0;
};

Figures FiguresOf(Weldment::BodyInterface& body) {
  Figures figures;
  figures.material = body.GetMaterialCost();
  figures.manufacturing = body.GetManufacturingCost();
  figures.markup = body.GetMarkUpCost();
  figures.total = body.GetTotalCost(true, nullptr);
  return figures;
}

// The bytes of a stream of the document; empty when it has none.
std::vector<uint8_t> StreamBytes(Morvhost::IModelDocument* model, const char16_t* name) {
  Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(model);
  if (!document) return {};
  auto& streams = document->Description().streams;
  auto it = streams.find(CString(name).ToUtf8());
  return it == streams.end() ? std::vector<uint8_t>() : it->second;
}

// Answers each message box with its first button and keeps its heading and body text.
struct MessageLog {
  std::vector<std::string> texts;
  void ExpectOne() {
    ModalRunner::Expect([this](mrv::mfc::ModalContext& context) {
      std::string text = context.Record().caption.ToUtf8() + ": ";
      // The bridge's own message box, known by its caption: its lines are what the user reads.
      CWnd* window = CWnd::FromHandle(context.Window());
      if (context.Record().caption == CString(u"Cost Estimator") && window) {
        auto* box = static_cast<mvcMessageBox*>(window);
        for (const CString& line : box->GetHeadingLines()) text += line.ToUtf8() + " ";
        for (const CString& line : box->GetBodyLines()) text += line.ToUtf8() + " ";
      }
      texts.push_back(text);
      context.End(0);
    });
  }
};

// ---- the samples costed ----

// The samples as the user costs them: the stock the user picks on the pane, and the features the engine
// lists by kind.
struct SampleCase {
  const char* file;
  int32_t stockType;  // 1 block, 3 cylinder
  std::vector<std::string> features;
};

const SampleCase kSamples[] = {
    {"machined-block.mrvprt",
     1,
     {"hole:Hole 1", "hole:Hole 2", "pattern:Hole Pattern 1", "pattern hole:Hole Pattern 1 - 1",
      "pattern hole:Hole Pattern 1 - 2", "milling:Milling 1", "chamfer:Chamfer 1", "face:Face +X", "face:Face -X",
      "face:Face +Y", "face:Face -Y", "face:Face +Z", "face:Face -Z"}},
    {"turned-shaft.mrvprt",
     3,
     {"chamfer:Chamfer 1", "groove:Inner Groove 1", "end profile:Outer Profile 1", "end profile:Outer Profile 2"}},
};

TEST(CostingAppBridge, SamplesOpenedThroughTheHostAreRecognisedOnTheSamplesTemplate) {
  for (const SampleCase& sample : kSamples) {
    SCOPED_TRACE(sample.file);
    EndToEndWorld world;
    ASSERT_TRUE(world.templateWritten);
    ASSERT_TRUE(world.project) << "the bridge made no engine on the first shown pane";
    ASSERT_TRUE(world.Open(SamplePath(sample.file)));
    ASSERT_EQ(world.Bodies().size(), 1u);
    Weldment::MachiningBody* body = world.Machined(0);
    ASSERT_TRUE(body);
    body->SetStockType(sample.stockType);
    world.CostNow();
    ASSERT_TRUE(body->GetMachiningTemplate());
    EXPECT_EQ(body->GetTemplatePath(), world.templatePath);
    EXPECT_EQ(AllFeatureNames(*body), sample.features);
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

// ---- the figures, worked out by hand from the template's rows ----

using machinedsample::SampleRows;
constexpr double kPi = 3.14159265358979323846;
// The milling, chamfer and facing rates take the template's own 3.1415 for pi.
constexpr double kTemplatePi = 3.1415;

// A drilled cylinder of diameter d and depth h (metres).
double Cylinder(double d, double h) { return h * kPi * d * d / 4.0; }
// Minutes of a drilled or tapped volume: V / (S x Fr x D / 4), the row's lengths in millimetres.
double DrillMinutes(double volume, const SampleRows::Drill& row) {
  return volume / (row.S * row.Fr / 1000.0 * row.D / 1000.0 / 4.0);
}
// Minutes of a milled or faced layer: V / (S / pi x Fr x depth).
double MillMinutes(double volume, const SampleRows::Mill& row) {
  return volume / (row.S / kTemplatePi * row.Fr / 1000.0 * row.depth / 1000.0);
}
// Minutes of a chamfer: V / (S / pi x Fr x D).
double ChamferMinutes(double volume, const SampleRows::Mill& row) {
  return volume / (row.S / kTemplatePi * row.Fr / 1000.0 * row.D / 1000.0);
}
// Minutes of a turned profile: V / (S x Fr x depth); of a groove: V / (S x Fr / 2 x groove width).
double TurnMinutes(double volume, const SampleRows::Turn& row) {
  return volume / (row.S * row.Fr / 1000.0 * row.depth / 1000.0);
}
double GrooveMinutes(double volume, const SampleRows::Turn& row, double width) {
  return volume / (row.S * row.Fr / 1000.0 * 0.5 * width);
}

constexpr double kMillPerMinute = (SampleRows::kMillMachineCost + SampleRows::kMillLabourCost) / 60.0;
constexpr double kLathePerMinute = (SampleRows::kLatheMachineCost + SampleRows::kLatheLabourCost) / 60.0;
// The order the samples are costed for (the costing defaults): setups are shared by its parts.
constexpr int kQuantity = 100;

// One line of a hand calculation: what is machined, its minutes and the machine's rate a minute.
struct Term {
  std::string what;
  double minutes;
  double perMinute;
  double Cost() const { return minutes * perMinute; }
};

// The cost of each feature by name, as the body computed it.
std::map<std::string, double> FeatureCosts(Weldment::MachiningBody& body) {
  std::map<std::string, double> costs;
  auto add = [&](auto& list) {
    for (auto* feature : list) costs[feature->GetName().ToUtf8()] = feature->GetCost();
  };
  add(body.GetHoleFeatures());
  for (Weldment::mvmPatternedHoleInterface* entry : body.GetPatternedHoles()) {
    auto* pattern = dynamic_cast<Weldment::mvmPatternedHole*>(entry);
    if (!pattern) continue;
    std::vector<Weldment::mvmHoleFeature*> holes;
    pattern->GetHoles(holes);
    add(holes);
  }
  add(body.GetMillFeatures());
  add(body.GetChamferFeatures());
  add(body.GetFaceFeatures());
  add(body.GetGrooveFeatures());
  add(body.GetEndProfileFeatures());
  return costs;
}

// The setup share of the manufacturing cost: what the features' own costs leave of it.
double SetupCostOf(Weldment::MachiningBody& body) {
  double features = 0.0;
  for (const auto& [name, cost] : FeatureCosts(body)) features += cost;
  return body.GetManufacturingCost() - features;
}

struct HandFigures {
  std::vector<Term> features;  // by feature name (a feature of several steps has several terms)
  std::vector<Term> setups;
  double stockVolume;  // m3
  double stockCostPerKg;
};

// The machined block on block stock with allowances of 2, 3, 1 mm below and 4, 2, 5 mm above the part:
// the stock is 126 x 85 x 36 mm.
HandFigures BlockByHand() {
  const auto& drill68 = SampleRows::kDrills[2];
  const auto& tap8 = SampleRows::kDrills[3];
  const auto& drill85 = SampleRows::kDrills[0];
  const auto& drill11 = SampleRows::kDrills[1];
  const auto& endMill = SampleRows::kMills[0];
  const auto& faceMill = SampleRows::kMills[1];
  const auto& chamferMill = SampleRows::kMills[3];
  HandFigures hand;
  hand.features = {
      {"Hole 1", DrillMinutes(Cylinder(0.0068, 0.015), drill68), kMillPerMinute},  // tapped hole: drilled 6.8
      {"Hole 1", DrillMinutes(Cylinder(0.008, 0.015), tap8), kMillPerMinute},      // and tapped M8
      {"Hole 2", DrillMinutes(Cylinder(0.011, 0.03 + 0.0055), drill11), kMillPerMinute},  // its point: D / 2
      {"Hole Pattern 1 - 1", DrillMinutes(Cylinder(0.0085, 0.03), drill85), kMillPerMinute},
      {"Hole Pattern 1 - 2", DrillMinutes(Cylinder(0.0085, 0.03), drill85), kMillPerMinute},
      // The pocket: 40 x 50 x 12 mm less its rounded corners, roughed at one pass level.
      {"Milling 1", MillMinutes(2.4e-5, endMill), kMillPerMinute},
      {"Chamfer 1", ChamferMinutes(4e-8, chamferMill), kMillPerMinute},
      // Each side's slab between the part and the stock face, roughed.
      {"Face +X", MillMinutes(0.082 * 0.035 * 0.004, faceMill), kMillPerMinute},
      {"Face -X", MillMinutes(0.083 * 0.031 * 0.002, faceMill), kMillPerMinute},
      {"Face +Y", MillMinutes(0.035 * 0.12 * 0.002, faceMill), kMillPerMinute},
      {"Face -Y", MillMinutes(0.031 * 0.12 * 0.003, faceMill), kMillPerMinute},
      {"Face +Z", MillMinutes(0.12 * 0.08 * 0.005, faceMill), kMillPerMinute},
      {"Face -Z", MillMinutes(0.12 * 0.08 * 0.001, faceMill), kMillPerMinute},
  };
  // One setup on the mill per direction of work: six, one per side; the holes, pocket and chamfer, worked from
  // above (-Z), share the top side's.
  for (const char* direction : {"-Z", "+X", "-X", "+Y", "-Y", "+Z"})
    hand.setups.push_back({std::string("mill ") + direction, SampleRows::kMillOrientationTime / kQuantity,
                           kMillPerMinute});
  hand.stockVolume = 0.126 * 0.085 * 0.036;
  hand.stockCostPerKg = SampleRows::kBlockStockCost;
  return hand;
}

// The turned shaft (40 x 250 mm) on cylinder stock of its own size.
HandFigures ShaftByHand() {
  const auto& profile = SampleRows::kTurns[0];
  const auto& groove = SampleRows::kTurns[1];
  HandFigures hand;
  hand.features = {
      {"Chamfer 1", ChamferMinutes(3e-8, SampleRows::kMills[3]), kMillPerMinute},
      {"Inner Groove 1", GrooveMinutes(1.1e-6, groove, 0.003), kLathePerMinute},
      {"Outer Profile 1", TurnMinutes(2.4e-5, profile), kLathePerMinute},
      {"Outer Profile 2", TurnMinutes(8e-6, profile), kLathePerMinute},
  };
  // A group for each of the lathe's two sides, and the chamfer's on the mill.
  hand.setups = {{"lathe side 1", SampleRows::kLatheOrientationTime / kQuantity, kLathePerMinute},
                 {"lathe side 2", SampleRows::kLatheOrientationTime / kQuantity, kLathePerMinute},
                 {"mill", SampleRows::kMillOrientationTime / kQuantity, kMillPerMinute}};
  hand.stockVolume = kPi * 0.02 * 0.02 * 0.25;
  hand.stockCostPerKg = SampleRows::kBarStockCost;
  return hand;
}

// Costs the sample as a user does: block stock with its allowances, or cylinder stock.
Weldment::MachiningBody* CostSample(EndToEndWorld& world, const char* file) {
  if (!world.Open(SamplePath(file))) return nullptr;
  Weldment::MachiningBody* body = world.Machined(0);
  if (!body) return nullptr;
  if (std::string(file) == "machined-block.mrvprt") {
    body->SetStockType(1);
    mvuVec3d below(2, 3, 1), above(4, 2, 5);  // millimetres, the template's unit
    body->SetStockOffsetsMinus(&below);
    body->SetStockOffsetsPlus(&above);
  } else {
    body->SetStockType(3);
  }
  world.CostNow();
  return body;
}

TEST(CostingAppBridge, SamplesCostWhatTheTemplateRowsGiveByHand) {
  struct Case {
    const char* file;
    HandFigures hand;
  };
  const Case cases[] = {{"machined-block.mrvprt", BlockByHand()}, {"turned-shaft.mrvprt", ShaftByHand()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EndToEndWorld world;
    Weldment::MachiningBody* body = CostSample(world, c.file);
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetTotalQuantity(), kQuantity);

    std::map<std::string, double> byHand;
    double features = 0.0;
    for (const Term& term : c.hand.features) {
      byHand[term.what] += term.Cost();
      features += term.Cost();
    }
    const std::map<std::string, double> computed = FeatureCosts(*body);
    ASSERT_EQ(computed.size(), byHand.size());
    for (const auto& [name, cost] : byHand) {
      ASSERT_EQ(computed.count(name), 1u) << name;
      EXPECT_NEAR(computed.at(name), cost, 0.01) << name;
    }
    double setups = 0.0;
    for (const Term& term : c.hand.setups) setups += term.Cost();
    Weldment::SetupGroupList groups;
    body->GetSetupGroups(groups);
    EXPECT_EQ(groups.size(), c.hand.setups.size());

    const double material = c.hand.stockVolume * SampleRows::kDensity * c.hand.stockCostPerKg;
    const double manufacturing = features + setups;
    const double markup = SampleRows::kMarkupPercent / 100.0 * (material + manufacturing);
    EXPECT_NEAR(body->GetMaterialCost(), material, 0.01);
    EXPECT_NEAR(SetupCostOf(*body), setups, 0.01);
    EXPECT_NEAR(body->GetManufacturingCost(), manufacturing, 0.01);
    EXPECT_NEAR(body->GetMarkUpCost(), markup, 0.01);
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), material + manufacturing + markup, 0.01);
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

// The engine takes a part up before the user's first cost-now, while it may not cost yet. The machined
// block and the turned shaft, costed then on the stock they chose from their shape (a block; a cylinder,
// which the template prices for the shaft's material), cost what they cost on that stock picked by the
// user: the material is priced on the first costing.
TEST(CostingAppBridge, TheFirstCostingOnThePartsOwnStockPricesItsMaterial) {
  struct Case {
    const char* file;
    int32_t stock;
  };
  for (const Case& c : {Case{"machined-block.mrvprt", 1}, Case{"turned-shaft.mrvprt", 3}}) {
    SCOPED_TRACE(c.file);
    auto cost = [&c](bool pick) {
      EndToEndWorld world;
      Figures figures;
      if (!world.Open(SamplePath(c.file))) return figures;
      Weldment::MachiningBody* body = world.Machined(0);
      if (!body) return figures;
      if (pick) body->SetStockType(c.stock);
      world.CostNow();
      EXPECT_EQ(body->GetStockType(), c.stock) << (pick ? "picked" : "own choice");
      return FiguresOf(*body);
    };
    const Figures own = cost(false);
    const Figures picked = cost(true);
    EXPECT_GT(own.material, 0.0);
    EXPECT_NEAR(own.material, picked.material, 1e-9);
    EXPECT_NEAR(own.manufacturing, picked.manufacturing, 1e-9);
    EXPECT_NEAR(own.total, picked.total, 1e-9);
  }
}

// ---- what could not be priced ----

// A stock the samples' template holds without a price (its writer adds the other material's row empty):
// the material reads 0 but is no price of 0, the body says so until the user prices the stock, and the
// rest of the body stays priced.
TEST(MachiningBody, AStockRowWithoutAPriceIsANoticeNotAPriceOfZero) {
  struct Case {
    const char* file;
    int32_t stock;
    const char16_t* notice;
  };
  for (const Case& c : {Case{"turned-shaft.mrvprt", 1, u"material not priced: the template has no price for a block of AISI 4140"},
                        Case{"machined-block.mrvprt", 3,
                             u"material not priced: the template has no price for a cylinder of AISI 1020"}}) {
    SCOPED_TRACE(c.file);
    EndToEndWorld world;
    ASSERT_TRUE(world.Open(SamplePath(c.file)));
    Weldment::MachiningBody* body = world.Machined(0);
    ASSERT_TRUE(body);
    body->SetStockType(c.stock);
    world.CostNow();
    EXPECT_EQ(body->GetMaterialCost(), 0.0);
    EXPECT_TRUE(body->GetStockMaterial()->IsCostMissing());
    EXPECT_EQ(body->GetPricingNotices(), std::vector<CString>{c.notice});
    EXPECT_FALSE(Weldment::IsNotCosted(*body)) << "the other figures stand";
    EXPECT_TRUE(body->GetPricingState().materialNotPriced);
    EXPECT_GT(body->GetManufacturingCost(), 0.0);
    // The user's price for the stock is a price: no notice, and the material is costed.
    body->GetStockMaterial()->SetUserCost(3.0);
    body->Recalculate(false);
    EXPECT_TRUE(body->GetPricingNotices().empty());
    EXPECT_GT(body->GetMaterialCost(), 0.0);
  }
}

// The plastic cover costed as a machined part: the samples' machining template has no ABS, so the body
// would be priced as the template's default steel. It says it is not costed, and the part's total leaves
// it out rather than show the steel's price.
TEST(MachiningBody, APartOfAMaterialTheTemplateLacksIsNotCostedAndAddsNothing) {
  EndToEndWorld world;
  ASSERT_TRUE(world.Open(SamplePath("plastic-cover.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  world.CostNow();
  EXPECT_EQ(body->GetPricingNotices(),
            std::vector<CString>{u"not costed: the template has no material ABS (AISI 1020 would be priced in its place)"});
  EXPECT_TRUE(Weldment::IsNotCosted(*body));
  EXPECT_GT(body->GetTotalCost(false, nullptr), 0.0) << "the stand-in's figure, which nothing adds";
  Weldment::ConfigInterface* configuration = world.Part()->GetConfiguration(-1);
  ASSERT_TRUE(configuration);
  configuration->Recalculate(true);
  EXPECT_EQ(configuration->GetTotalCost(false, nullptr), 0.0);
  EXPECT_EQ(world.Part()->GetCost(configuration->GetId(), false), 0.0);
}

// What the pane's material box does when the user picks a material of the body's class by its name.
void PickMaterial(Weldment::MachiningBody& body, const CString& name) {
  Weldment::mvmStockMaterial* material = body.GetStockMaterial();
  std::shared_ptr<Weldment::MachiningTemplateInterface> costing = body.GetMachiningTemplate();
  ASSERT_TRUE(material && costing);
  int32_t id = 0;
  Weldment::mvmIdNameReader rows = costing->GetMaterialsOfClassAndType(material->GetClassId(), 1);
  std::pair<int32_t, CString> row;
  while (rows && rows->ReadNext(row))
    if (row.second == name) id = row.first;
  ASSERT_NE(id, 0) << name.ToUtf8();
  material->SetMaterialId(id);
  material->SetUserCost(-1.0);
  body.SetMaterialPickedByUser(true);
  material->Refresh();
  body.Recalculate(false);
}

// The same cover once the user picks its material on the pane: a material the user chose is the one to
// price, whatever the model names. The template's block of AISI 1020 is priced; S235, which it holds without
// a block price, is the notice of a material not priced, not "not costed". The cover's pocket has no row of
// the template in either case, and says so. The pick is kept with the part; the engine's own choice of the
// defaults' material makes the cover not costed again.
TEST(MachiningBody, AMaterialTheUserPicksIsPricedAsItStandsAndKeptWithThePart) {
  EndToEndWorld world;
  ASSERT_TRUE(world.Open(SamplePath("plastic-cover.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  world.CostNow();
  ASSERT_TRUE(Weldment::IsNotCosted(*body));
  Weldment::ConfigInterface* configuration = world.Part()->GetConfiguration(-1);
  ASSERT_TRUE(configuration);

  const CString pocket = u"Milling 1 not priced: no row of the template fits it";
  PickMaterial(*body, u"S235");
  EXPECT_FALSE(Weldment::IsNotCosted(*body));
  EXPECT_TRUE(body->GetPricingState().materialNotPriced);
  EXPECT_EQ(body->GetPricingNotices(),
            (std::vector<CString>{u"material not priced: the template has no price for a block of S235", pocket}));

  PickMaterial(*body, u"AISI 1020");
  EXPECT_EQ(body->GetPricingNotices(), std::vector<CString>{pocket});
  EXPECT_FALSE(Weldment::IsNotCosted(*body));
  const double priced = body->GetTotalCost(false, nullptr);
  EXPECT_GT(body->GetMaterialCost(), 0.0);
  configuration->Recalculate(true);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), priced, 1e-9) << "the part's total holds the cover";

  const std::string path = world.folder + "/picked cover.mrvprt";
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();
  ASSERT_TRUE(world.Open(path));
  Weldment::MachiningBody* reopened = world.Machined(0);
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(reopened->IsMaterialPickedByUser());
  world.CostNow();
  EXPECT_EQ(reopened->GetMaterialName(), CString(u"AISI 1020"));
  EXPECT_EQ(reopened->GetPricingNotices(), std::vector<CString>{pocket});
  EXPECT_NEAR(reopened->GetTotalCost(false, nullptr), priced, 1e-9);

  // The defaults' material the engine takes again is nobody's pick: the cover is a stand-in once more.
  reopened->SelectDefaultStockMaterial();
  reopened->Recalculate(false);
  EXPECT_FALSE(reopened->IsMaterialPickedByUser());
  EXPECT_TRUE(Weldment::IsNotCosted(*reopened));
}

// The setups' share of the block's manufacturing is one figure: the body's (what the automation's setup cost
// and the costing tree's "Setup Costs" row read) and the setup rows the report's tables print (the body's
// snapshot, as its baseline keeps it: setups, custom groups' setups and handling).
TEST(MachiningBody, TheSetupShareIsTheReportsSetupRows) {
  EndToEndWorld world;
  ASSERT_TRUE(world.Open(SamplePath("machined-block.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  world.CostNow();
  const double share = body->GetSetupCostShare();
  EXPECT_NEAR(share, 0.20, 0.005);
  body->SetBaseline();
  Weldment::MachiningBaselineInterface* baseline = body->GetBaseline();
  ASSERT_TRUE(baseline);
  double rows = 0.0;
  for (const auto* list : {&baseline->GetFirstSetupRows(), &baseline->GetExtraSetupRows(), &baseline->GetSecondSetupRows()})
    for (const Weldment::BaselineCostItem& row : *list) rows += row.cost;
  EXPECT_NEAR(rows, share, 1e-9);
}

// An imported-cost body asks for its whole-body volume on every update: one volume stays, at one cost.
TEST(MachiningBody, TheWholeBodyVolumeIsMadeOnceHoweverOftenItIsAsked) {
  EndToEndWorld world;
  ASSERT_TRUE(world.Open(SamplePath("machined-block.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  world.CostNow();
  const size_t before = body->GetVolumeFeatures().size();
  const double first = body->CreateVolumeFeature();
  ASSERT_GT(first, 0.0);
  ASSERT_EQ(body->GetVolumeFeatures().size(), before + 1);
  for (int update = 0; update < 3; ++update) {
    EXPECT_NEAR(body->CreateVolumeFeature(), first, 1e-9);
    EXPECT_EQ(body->GetVolumeFeatures().size(), before + 1) << "update " << update;
  }
}

// A facing feature turned into the stock side's end cut, then dropped (its face gone from the model): the
// end cut of that side goes with it, the other side's stays.
TEST(MachiningBody, AFacingFeatureTakesItsStockSidesEndCutWithIt) {
  EndToEndWorld world;
  ASSERT_TRUE(world.Open(SamplePath("machined-block.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  world.CostNow();
  Weldment::FaceFeatureList& faces = body->GetFaceFeatures();
  ASSERT_GE(faces.size(), 2u);
  Weldment::mvmFaceFeatInterface* dropped = faces.front();
  Weldment::mvmFaceFeatInterface* kept = *std::next(faces.begin());
  const size_t before = body->GetEndCutFeatures().size();
  body->ConvertFaceToEndCut(dropped);
  body->ConvertFaceToEndCut(kept);
  ASSERT_EQ(body->GetEndCutFeatures().size(), before + 2);
  const int32_t keptSide = dynamic_cast<Weldment::mvmFaceFeat*>(kept)->GetStockSide();
  faces.remove(dropped);
  EXPECT_TRUE(body->DestroyFacingFeature(dropped));
  ASSERT_EQ(body->GetEndCutFeatures().size(), before + 1);
  auto* left = dynamic_cast<Weldment::mvmEndCutFeature*>(body->GetEndCutFeatures().back());
  ASSERT_TRUE(left);
  EXPECT_EQ(left->GetFeatureId(), keptSide);
}

// ---- saved, closed and reopened ----

TEST(CostingAppBridge, SamplesSavedClosedAndReopenedKeepTheirFiguresNamesAndAHoleOverride) {
  for (const char* file : {"machined-block.mrvprt", "turned-shaft.mrvprt"}) {
    SCOPED_TRACE(file);
    EndToEndWorld world;
    Weldment::MachiningBody* body = CostSample(world, file);
    ASSERT_TRUE(body);
    // The user types a cost over the first hole's drilling (the shaft has no hole).
    auto* hole = body->GetHoleFeatures().empty()
                     ? nullptr
                     : dynamic_cast<Weldment::mvmHoleFeature*>(body->GetHoleFeatures().front());
    if (hole) {
      const double costed = body->GetManufacturingCost();
      const double drilled = hole->GetDrillOperation().GetEffectiveCost();
      hole->SetDrillCost(12.5);
      body->Recalculate(false);
      EXPECT_NEAR(body->GetManufacturingCost(), costed + 12.5 - drilled, 0.01);
    }
    const Figures before = FiguresOf(*body);
    const std::vector<std::string> names = AllFeatureNames(*body);

    const std::string path = world.folder + "/costed part.mrvprt";
    long errors = 0;
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
    ASSERT_TRUE(done);
    const std::vector<uint8_t> saved = StreamBytes(world.model, u"WELDMENT_STORAGE");
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 4),
              (std::vector<uint8_t>{Weldment::PartDoc::kStorageVersion, 0, 0, 0}));
    ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
    world.Forget();

    // What the file holds is what the engine wrote when the host saved.
    ASSERT_TRUE(world.Open(path));
    EXPECT_EQ(StreamBytes(world.model, u"WELDMENT_STORAGE"), saved);
    Weldment::MachiningBody* reopened = world.Machined(0);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(AllFeatureNames(*reopened), names);
    const Figures after = FiguresOf(*reopened);
    EXPECT_NEAR(after.material, before.material, 1e-9);
    EXPECT_NEAR(after.manufacturing, before.manufacturing, 1e-9);
    EXPECT_NEAR(after.markup, before.markup, 1e-9);
    EXPECT_NEAR(after.total, before.total, 1e-9);
    if (hole) {
      ASSERT_FALSE(reopened->GetHoleFeatures().empty());
      auto* kept = dynamic_cast<Weldment::mvmHoleFeature*>(reopened->GetHoleFeatures().front());
      ASSERT_TRUE(kept);
      bool overridden = false;
      kept->IsDrillCostOverridden(overridden);
      EXPECT_TRUE(overridden);
      EXPECT_DOUBLE_EQ(kept->GetDrillOperation().GetEffectiveCost(), 12.5);
    }
    // Costed again after reopening, the part comes to the same figures.
    world.CostNow();
    const Figures recosted = FiguresOf(*reopened);
    EXPECT_NEAR(recosted.material, before.material, 1e-9);
    EXPECT_NEAR(recosted.manufacturing, before.manufacturing, 1e-9);
    EXPECT_NEAR(recosted.total, before.total, 1e-9);
    EXPECT_EQ(AllFeatureNames(*reopened), names);
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

// ---- a plate cut by its loops ----

// A 100 x 60 x 10 mm plate of the template's plate steel with through-holes of 8 and 12 mm, cut on plate stock: each
// loop is a cut path priced by its length at the laser's time per millimetre and rates.
TEST(CostingAppBridge, PlateCostsByCutLengthAndKeepsItAcrossSaveAndReopen) {
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  const std::string source = world.folder + "/plate.mrvprt";
  {
    CComPtr<Morvhost::HostDocument> made = world.app->AddDocument(host::TestModelBuilder()
                                                                      .Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.01})
                                                                      .Material(CString(SampleRows::kPlateMaterial).ToUtf8(), SampleRows::kDensity)
                                                                      .Hole(0.008, 0.01)
                                                                      .Hole(0.012, 0.01)
                                                                      .Part());
    std::string error;
    ASSERT_TRUE(made->SaveTo(CString::FromUtf8(source), error)) << error;
    world.app->CloseDocument(made);
  }
  ASSERT_TRUE(world.Open(source));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  body->SetStockType(2);
  world.CostNow();

  // By hand: minutes = seconds per mm / 60 x mm; cost = rate an hour x minutes / 60.
  const double rate = SampleRows::kLaserMachineCost + SampleRows::kLaserLabourCost;
  auto cutCost = [&](double millimetres) { return rate * (SampleRows::kCutSecondsPerMm / 60.0 * millimetres) / 60.0; };
  const std::vector<double> byHand = {cutCost(320.0), cutCost(kPi * 8.0), cutCost(kPi * 12.0)};
  auto cutCosts = [](Weldment::MachiningBody& costed) {
    std::vector<double> costs;
    for (Weldment::mvmCutPathFeatInterface* path : costed.GetCutPathFeatures()) costs.push_back(path->GetCost());
    std::sort(costs.begin() + (costs.empty() ? 0 : 1), costs.end());
    return costs;
  };
  const std::vector<double> costed = cutCosts(*body);
  ASSERT_EQ(costed.size(), byHand.size());
  for (size_t i = 0; i < byHand.size(); ++i) EXPECT_NEAR(costed[i], byHand[i], 0.01) << i;
  EXPECT_EQ(FeatureNames(body->GetCutPathFeatures()),
            (std::vector<std::string>{"Cut Path 1", "Cut Path 2", "Cut Path 3"}));

  const std::string path = world.folder + "/costed plate.mrvprt";
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();
  ASSERT_TRUE(world.Open(path));
  Weldment::MachiningBody* reopened = world.Machined(0);
  ASSERT_TRUE(reopened);
  const std::vector<double> kept = cutCosts(*reopened);
  ASSERT_EQ(kept.size(), byHand.size());
  for (size_t i = 0; i < byHand.size(); ++i) EXPECT_NEAR(kept[i], byHand[i], 0.01) << i;
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// The same plate as a sheet-metal part, 10 mm thick along x, costed on a machined body the user chose in
// place of the sheet-metal one: its loops come from its flat pattern (the outline of the -x face and the
// rims of the holes through it), and each is priced by its length as above.
TEST(CostingAppBridge, SheetMetalPlateMachinedAsPlateCostsByItsFlatPatternsLoops) {
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  const std::string source = world.folder + "/sheet plate.mrvprt";
  {
    host::TestModelBuilder builder;
    builder.Block("Plate", {0, 0, 0}, {0.01, 0.1, 0.06})
        .Material(CString(SampleRows::kPlateMaterial).ToUtf8(), SampleRows::kDensity)
        .SheetMetal(0.01, 0.001, 0.1, 0.06);
    for (double diameter : {0.008, 0.012}) {
      builder.Hole(diameter, 0.01, 0, {-1, 0, 0});
      const host::GeomBody& plate = builder.Geometry().bodies.back();
      builder.FaceLoop(1, false, {plate.edges[plate.edges.size() - 2].id});
    }
    builder.Feature("Sheet-Metal1", "SheetMetal", {"Plate"});
    builder.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, true);
    builder.Feature("Cut list", "SolidBodyFolder").SubFeature("Sheet<1>", "CutListFolder");
    builder.FeatureProperty("Sheet Metal Thickness", "0.01").FeatureProperty("Bend Radius", "0.001");
    builder.FeatureProperty("Bends", "0");
    CComPtr<Morvhost::HostDocument> made = world.app->AddDocument(builder.Part());
    std::string error;
    ASSERT_TRUE(made->SaveTo(CString::FromUtf8(source), error)) << error;
    world.app->CloseDocument(made);
  }
  ASSERT_TRUE(world.Open(source));
  Weldment::ConfigInterface* configuration = world.Part()->GetConfiguration(-1);
  ASSERT_TRUE(configuration);
  ASSERT_EQ(world.Bodies().size(), 1u);
  configuration->ChangeBodyType(world.Bodies()[0], static_cast<int32_t>(Weldment::BodyTypeEnum::MachiningBody));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetBodyCategory(), 0);
  world.CostNow();
  EXPECT_EQ(body->GetStockType(), 2) << "a sheet-metal body is machined as plate";

  const double rate = SampleRows::kLaserMachineCost + SampleRows::kLaserLabourCost;
  auto cutCost = [&](double millimetres) { return rate * (SampleRows::kCutSecondsPerMm / 60.0 * millimetres) / 60.0; };
  const std::vector<double> byHand = {cutCost(320.0), cutCost(kPi * 8.0), cutCost(kPi * 12.0)};
  auto cutCosts = [](Weldment::MachiningBody& costed) {
    std::vector<double> costs;
    for (Weldment::mvmCutPathFeatInterface* path : costed.GetCutPathFeatures()) costs.push_back(path->GetCost());
    std::sort(costs.begin() + (costs.empty() ? 0 : 1), costs.end());
    return costs;
  };
  const std::vector<double> costed = cutCosts(*body);
  ASSERT_EQ(costed.size(), byHand.size());
  for (size_t i = 0; i < byHand.size(); ++i) EXPECT_NEAR(costed[i], byHand[i], 0.01) << i;
  EXPECT_EQ(FeatureNames(body->GetCutPathFeatures()),
            (std::vector<std::string>{"Cut Path 1", "Cut Path 2", "Cut Path 3"}));

  const std::string path = world.folder + "/costed sheet plate.mrvprt";
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();
  ASSERT_TRUE(world.Open(path));
  Weldment::MachiningBody* reopened = world.Machined(0);
  ASSERT_TRUE(reopened);
  const std::vector<double> kept = cutCosts(*reopened);
  ASSERT_EQ(kept.size(), byHand.size());
  for (size_t i = 0; i < byHand.size(); ++i) EXPECT_NEAR(kept[i], byHand[i], 0.01) << i;
  // Costed again, the unchanged flat pattern gives the same paths and figures.
  world.CostNow();
  const std::vector<double> recosted = cutCosts(*reopened);
  ASSERT_EQ(recosted.size(), byHand.size());
  for (size_t i = 0; i < byHand.size(); ++i) EXPECT_NEAR(recosted[i], byHand[i], 0.01) << i;
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// ---- a custom operation the template always includes ----

// A face operation at a rate per square metre with a setup shared by the order, always included.
constexpr double kFaceRatePerSquareMetre = 150.0;
constexpr double kFaceSetupCost = 50.0;

bool AddAlwaysIncludedFaceOperation(EndToEndWorld& world) {
  std::unique_ptr<TemplateInterface> opened = world.bridge->GetTemplateManager()->OpenTemplateIfExists(1, world.templatePath);
  auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
  if (!store) return false;
  Weldment::CustomOperationInfo row;
  row.name = u"Deburr";
  row.type = 2;        // face
  row.unit_type = 24;  // per square metre in a metric template
  row.cost = kFaceRatePerSquareMetre;
  row.setup_cost = kFaceSetupCost;
  row.setup_distribution = 0;  // over the order's quantity
  row.always_include = true;
  store->SetCustomOperation(row);
  store->Save();
  return true;
}

// The block's faces of the host ids given, selected the way a user picks them in the host.
void SelectFaces(EndToEndWorld& world, const std::vector<long>& ids, double& area) {
  area = 0.0;
  std::vector<CComPtr<IDispatch>> picked;
  for (const CComPtr<IUnknown>& entity : world.Part()->GetAllFaces()) {
    CComQIPtr<Morvhost::IFace2> face(entity);
    long id = 0;
    if (!face || FAILED(face->GetId(&id)) || std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
    double faceArea = 0.0;
    face->GetArea(&faceArea);
    area += faceArea;
    picked.emplace_back(face.p);
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(picked.size()));
  for (LONG i = 0; i < static_cast<LONG>(picked.size()); ++i) SafeArrayPutElement(array, &i, picked[i].p);
  VARIANT list;
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  CComPtr<Morvhost::IModelExtension> extension;
  world.model->Extension(&extension);
  long count = 0;
  extension->MultiSelect(list, VARIANT_FALSE, nullptr, &count);
  SafeArrayDestroy(array);
}

Weldment::FaceCustomOperationInterface* OnlyFaceOperation(Weldment::MachiningBody& body) {
  if (body.GetCustomOperations().size() != 1) return nullptr;
  return dynamic_cast<Weldment::FaceCustomOperationInterface*>(body.GetCustomOperations().front());
}

TEST(CostingAppBridge, BlockWithATemplateFaceOperationCostsTheSelectedFacesAndKeepsThemWhenReopened) {
  double plainTotal = 0.0;
  {
    EndToEndWorld plain;
    Weldment::MachiningBody* body = CostSample(plain, "machined-block.mrvprt");
    ASSERT_TRUE(body);
    plainTotal = body->GetTotalCost(true, nullptr);
  }

  EndToEndWorld world;
  ASSERT_TRUE(AddAlwaysIncludedFaceOperation(world));
  Weldment::MachiningBody* body = CostSample(world, "machined-block.mrvprt");
  ASSERT_TRUE(body);
  Weldment::FaceCustomOperationInterface* operation = OnlyFaceOperation(*body);
  ASSERT_TRUE(operation) << "the template's always-included operation is on the body once";
  EXPECT_TRUE(operation->IsAlwaysIncluded());
  EXPECT_EQ(operation->GetEntityCount(), 0);

  // The two side faces of the 120 x 80 x 30 mm block at x = 0 and y = 0: 80 x 30 and 120 x 30 mm.
  double selectedArea = 0.0;
  SelectFaces(world, {1, 3}, selectedArea);
  ASSERT_NEAR(selectedArea, 0.0024 + 0.0036, 1e-12);
  operation->SetEntities(world.Part()->CollectHostEntities());
  ASSERT_EQ(operation->GetEntityCount(), 2);
  world.CostNow();

  // The operation and its setup share join the manufacturing cost, which the 10 % markup covers.
  const double operationByHand = 0.006 * kFaceRatePerSquareMetre + kFaceSetupCost / kQuantity;
  const double riseByHand = operationByHand * (1.0 + SampleRows::kMarkupPercent / 100.0);
  EXPECT_NEAR(operation->GetCost(), 0.006 * kFaceRatePerSquareMetre, 1e-9);
  const double total = body->GetTotalCost(true, nullptr);
  EXPECT_NEAR(total - plainTotal, riseByHand, 0.01);

  // A definition of the document's own, kept with it.
  ASSERT_TRUE(world.Part()->AddCustomOperationDefinition(u"Inspect", 12.0, 0, 5.0, 1, -1));

  const std::string path = world.folder + "/deburred block.mrvprt";
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();

  ASSERT_TRUE(world.Open(path));
  Weldment::MachiningBody* reopened = world.Machined(0);
  ASSERT_TRUE(reopened);
  Weldment::FaceCustomOperationInterface* kept = OnlyFaceOperation(*reopened);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->IsAlwaysIncluded());
  EXPECT_EQ(kept->GetName(), CString(u"Deburr 1"));
  EXPECT_EQ(kept->GetEntityCount(), 2);
  EXPECT_NEAR(reopened->GetTotalCost(true, nullptr), total, 1e-9);
  // Costed again, the template sync finds the operation it made and adds no second one.
  world.CostNow();
  ASSERT_EQ(OnlyFaceOperation(*reopened), kept);
  EXPECT_EQ(kept->GetEntityCount(), 2);
  EXPECT_NEAR(reopened->GetTotalCost(true, nullptr), total, 1e-9);
  const std::vector<Weldment::CustomOperationInfo> definitions = world.Part()->GetCustomOperations();
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].name, CString(u"Inspect"));
  EXPECT_EQ(definitions[0].cost, 12.0);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// ---- bodies of one part on one template ----

// A part of two identical blocks, each with two holes and a pocket, saved at the path.
void WriteTwoBlocks(EndToEndWorld& world, const std::string& path) {
  host::TestModelBuilder builder;
  for (int i = 0; i < 2; ++i) {
    builder.Block("Block" + std::to_string(i), {0.2 * i, 0, 0}, {0.2 * i + 0.12, 0.08, 0.03})
        .Hole(0.0085, 0.03)
        .Hole(0.011, 0.03)
        .Pocket(0.012, 0.04, 0.05, 0.004);
  }
  CComPtr<Morvhost::HostDocument> made = world.app->AddDocument(builder.Part("Default", "AISI 1020"));
  std::string error;
  EXPECT_TRUE(made->SaveTo(CString::FromUtf8(path), error)) << error;
  world.app->CloseDocument(made);
}

// The costing data the host holds after saving the open part at the path, less the time of the save (the
// text after the version: its length in UTF-16 units, then the units).
std::vector<uint8_t> SaveAndTakeStream(EndToEndWorld& world, const std::string& path) {
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  EXPECT_TRUE(done);
  std::vector<uint8_t> bytes = StreamBytes(world.model, u"WELDMENT_STORAGE");
  int32_t units = 0;
  if (bytes.size() >= 8) std::memcpy(&units, bytes.data() + 4, 4);
  if (units < 0 || bytes.size() < 8 + 2 * static_cast<size_t>(units)) return {};
  bytes.erase(bytes.begin() + 4, bytes.begin() + 8 + 2 * units);
  return bytes;
}

// Read back, the two bodies hold one opened template and one temporary copy; costed and saved again they
// come to the same figures and write the same bytes. A body then given another template sees that
// template's data, and the other body keeps the first's.
TEST(TemplateReadSharing, BodiesOfOnePartShareTheirTemplateAndSaveWhatTheyRead) {
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  const std::string source = world.folder + "/two blocks.mrvprt";
  WriteTwoBlocks(world, source);
  ASSERT_TRUE(world.Open(source));
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(world.Machined(i)) << i;
    world.Machined(i)->SetStockType(1);
  }
  world.CostNow();
  const Figures costed[] = {FiguresOf(*world.Machined(0)), FiguresOf(*world.Machined(1))};
  const std::string first = world.folder + "/costed blocks.mrvprt";
  const std::vector<uint8_t> saved = SaveAndTakeStream(world, first);
  ASSERT_GE(saved.size(), 4u);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(first))), S_OK);
  world.Forget();

  ASSERT_TRUE(world.Open(first));
  Weldment::MachiningBody* a = world.Machined(0);
  Weldment::MachiningBody* b = world.Machined(1);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->GetMachiningTemplate());
  EXPECT_EQ(a->GetMachiningTemplate(), b->GetMachiningTemplate());
  EXPECT_FALSE(a->GetWorkingTemplatePath().IsEmpty());
  EXPECT_EQ(a->GetWorkingTemplatePath(), b->GetWorkingTemplatePath());
  // Costed again, the part comes to the same figures and saves the same bytes.
  world.CostNow();
  for (size_t i = 0; i < 2; ++i) {
    const Figures again = FiguresOf(*world.Machined(i));
    EXPECT_NEAR(again.material, costed[i].material, 1e-9) << i;
    EXPECT_NEAR(again.manufacturing, costed[i].manufacturing, 1e-9) << i;
    EXPECT_NEAR(again.total, costed[i].total, 1e-9) << i;
  }
  EXPECT_EQ(SaveAndTakeStream(world, world.folder + "/saved again.mrvprt"), saved);
  EXPECT_EQ(a->GetMachiningTemplate(), b->GetMachiningTemplate());

  // Another template: the samples' with another shop rate and currency.
  const CString otherPath = CString::FromUtf8(world.folder + "/other.mrvctm");
  ASSERT_TRUE(machinedsample::WriteSampleTemplate(*world.bridge->GetTemplateManager(), otherPath));
  {
    std::unique_ptr<TemplateInterface> opened = world.bridge->GetTemplateManager()->OpenTemplateIfExists(1, otherPath);
    auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
    ASSERT_TRUE(store);
    std::unique_ptr<Weldment::mvmTemplateInfo> info = store->GetTemplateInfo();
    ASSERT_TRUE(info);
    info->shop_rate += 17.0;
    info->currency_code = u"XTS";
    store->SetTemplateInfo(*info);
    store->Save();
  }
  const std::unique_ptr<Weldment::mvmTemplateInfo> shared = a->GetMachiningTemplate()->GetTemplateInfo();
  ASSERT_TRUE(b->SetTemplate(otherPath, true));
  ASSERT_TRUE(b->GetMachiningTemplate());
  EXPECT_NE(a->GetMachiningTemplate(), b->GetMachiningTemplate());
  EXPECT_EQ(b->GetMachiningTemplate()->GetTemplateInfo()->currency_code, u"XTS");
  EXPECT_DOUBLE_EQ(b->GetMachiningTemplate()->GetTemplateInfo()->shop_rate, shared->shop_rate + 17.0);
  EXPECT_EQ(a->GetMachiningTemplate()->GetTemplateInfo()->currency_code, shared->currency_code);
  EXPECT_DOUBLE_EQ(a->GetMachiningTemplate()->GetTemplateInfo()->shop_rate, shared->shop_rate);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// ---- saved again before the next costing ----

// What a user reads off a body's setup groups: name, the setup and handling figures and the user's marks.
struct GroupRow {
  std::string name;
  double setupCost, setupTime, handlingCost, handlingTime;
  bool userSetupCost, userSetupTime;
  bool operator==(const GroupRow&) const = default;
};

std::vector<GroupRow> GroupRows(Weldment::MachiningBody& body) {
  Weldment::SetupGroupList groups;
  body.GetSetupGroups(groups);
  std::vector<GroupRow> rows;
  for (Weldment::mvmSetupGroup* group : groups)
    rows.push_back({group->GetName().ToUtf8(), group->GetSetupCost(), group->GetSetupTime(), group->GetHandlingCost(),
                    group->GetHandlingTime(), group->HasUserSetupCost(), group->HasUserSetupTime()});
  return rows;
}

std::ostream& operator<<(std::ostream& out, const GroupRow& row) {
  return out << row.name << " " << row.setupCost << "/" << row.setupTime << " " << row.handlingCost << "/"
             << row.handlingTime << (row.userSetupCost ? " user cost" : "") << (row.userSetupTime ? " user time" : "");
}

// A costed sample whose first setup group the user renamed and priced, saved, reopened and saved again
// without a costing in between, writes what it first wrote; reopened, it shows the same groups and figures.
TEST(MachiningBody, AReopenedPartSavedBeforeItsNextCostingKeepsWhatItRead) {
  for (const char* file : {"machined-block.mrvprt", "turned-shaft.mrvprt"}) {
    SCOPED_TRACE(file);
    EndToEndWorld world;
    Weldment::MachiningBody* body = CostSample(world, file);
    ASSERT_TRUE(body);
    Weldment::SetupGroupList groups;
    body->GetSetupGroups(groups);
    ASSERT_FALSE(groups.empty());
    const CString oldName = groups.front()->GetName();
    ASSERT_TRUE(body->RenameSetupGroup(oldName, u"Vice, first side"));
    groups.front()->SetUserSetupCost(42.5);
    body->Recalculate(false);
    const std::vector<GroupRow> rows = GroupRows(*body);
    const Figures figures = FiguresOf(*body);

    const std::string first = world.folder + "/first.mrvprt";
    const std::vector<uint8_t> saved = SaveAndTakeStream(world, first);
    ASSERT_GE(saved.size(), 4u);
    ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(first))), S_OK);
    world.Forget();

    ASSERT_TRUE(world.Open(first, true));
    ASSERT_TRUE(world.Machined(0));
    EXPECT_EQ(GroupRows(*world.Machined(0)), rows);
    const std::string second = world.folder + "/second.mrvprt";
    const std::vector<uint8_t> again = SaveAndTakeStream(world, second);
    EXPECT_EQ(again.size(), saved.size());
    const auto differs = std::mismatch(again.begin(), again.end(), saved.begin(), saved.end());
    EXPECT_TRUE(again == saved) << "first difference at byte " << (differs.first - again.begin());
    ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(second))), S_OK);
    world.Forget();

    ASSERT_TRUE(world.Open(second));
    Weldment::MachiningBody* reopened = world.Machined(0);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(GroupRows(*reopened), rows);
    const Figures kept = FiguresOf(*reopened);
    EXPECT_NEAR(kept.manufacturing, figures.manufacturing, 1e-9);
    EXPECT_NEAR(kept.total, figures.total, 1e-9);
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

// The embedded template copy of the first sheet-metal body of a save (its length, then its bytes); empty
// when there is none.
std::vector<uint8_t> EmbeddedCopy(const std::vector<uint8_t>& stream) {
  static const std::string header = "SQLite format 3";
  const auto at = std::search(stream.begin(), stream.end(), header.begin(), header.end());
  if (at == stream.end() || at - stream.begin() < 4) return {};
  int32_t length = 0;
  std::memcpy(&length, &*(at - 4), 4);
  if (length <= 0 || stream.end() - at < length) return {};
  return std::vector<uint8_t>(at, at + length);
}

// The sheet-metal bracket costed by whole sheets, saved, reopened and saved again without a costing in
// between: the template copy it read is written again, not dropped.
TEST(SheetMetalBody, AReopenedBracketSavedBeforeItsNextCostingKeepsItsTemplateCopy) {
  EndToEndWorld world;
  ASSERT_TRUE(world.bridge);
  ASSERT_TRUE(sheetmetalsample::WriteSampleTemplate(*world.bridge->GetTemplateManager(),
                                                    CString::FromUtf8(world.folder + "/samples.mrvcts")));
  ASSERT_TRUE(world.Open(SamplePath("sheet-metal-bracket.mrvprt")));
  std::vector<Weldment::BodyInterface*> bodies = world.Bodies();
  ASSERT_FALSE(bodies.empty());
  auto* body = dynamic_cast<Weldment::SheetMetalBody*>(bodies.front());
  ASSERT_TRUE(body);
  world.project->SetDataLoaded(true);
  world.Part()->CreateCostingTree();
  body->SetSheetStock(2, 1.0, 0.5);
  ASSERT_TRUE(body->UpdateFromModel(true));
  const double total = body->GetTotalCost(false, nullptr);
  ASSERT_GT(total, 0.0);

  const std::string first = world.folder + "/first.mrvprt";
  const std::vector<uint8_t> saved = SaveAndTakeStream(world, first);
  const std::vector<uint8_t> copy = EmbeddedCopy(saved);
  ASSERT_FALSE(copy.empty());
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(first))), S_OK);
  world.Forget();

  ASSERT_TRUE(world.Open(first, true));
  const std::vector<uint8_t> again = SaveAndTakeStream(world, world.folder + "/second.mrvprt");
  EXPECT_EQ(again.size(), saved.size());
  EXPECT_TRUE(EmbeddedCopy(again) == copy);
  bodies = world.Bodies();
  ASSERT_FALSE(bodies.empty());
  EXPECT_DOUBLE_EQ(bodies.front()->GetTotalCost(false, nullptr), total);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// A second material of the bracket's class and a 3 mm thickness, priced by weight.
bool AddStainlessSteel(const std::string& path) {
  const char* sql =
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless steel', -1, 8000);"
      "INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless steel');"
      "INSERT INTO Thickness (id, value) VALUES (2, 3.0);"
      "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (2, 1, 5.0), (2, 2, 6.0), (1, 2, 3.5);";
  sqlite3* db = nullptr;
  const bool done =
      sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

// The bracket costed in stainless steel at 3 mm for 25 parts, saved and opened again: the body comes back
// with its template open (the stored file, or the copy the document carries when the file is gone) and
// the values it was saved with, and costing it again changes no figure.
// The bracket's part made of a plastic the sheet-metal template lacks: the sheet the body takes stands in
// for it, so the bracket is not costed; the same sheet picked by the user is priced as it stands.
TEST(SheetMetalBody, ASheetTheUserPicksIsPricedWhereTheModelsMaterialIsMissing) {
  EndToEndWorld world;
  ASSERT_TRUE(world.bridge);
  ASSERT_TRUE(sheetmetalsample::WriteSampleTemplate(*world.bridge->GetTemplateManager(),
                                                    CString::FromUtf8(world.folder + "/samples.mrvcts")));
  ASSERT_TRUE(world.Open(SamplePath("sheet-metal-bracket.mrvprt")));
  CComQIPtr<Morvhost::IPartDocument> host(world.model);
  ASSERT_TRUE(host);
  ASSERT_EQ(host->SetMaterial(CComBSTR(u""), CComBSTR(u""), CComBSTR(u"ABS")), S_OK);
  auto* body = world.Bodies().empty() ? nullptr : dynamic_cast<Weldment::SheetMetalBody*>(world.Bodies().front());
  ASSERT_TRUE(body);
  world.project->SetDataLoaded(true);
  world.Part()->CreateCostingTree();
  ASSERT_TRUE(body->UpdateFromModel(true));
  ASSERT_TRUE(Weldment::IsNotCosted(*body));
  ASSERT_FALSE(body->GetPricingNotices().empty());
  EXPECT_EQ(body->GetPricingNotices().front().Find(u"not costed: the template has no material ABS"), 0);

  body->SetMaterialPickedByUser(true);
  body->Recalculate(true);
  EXPECT_FALSE(Weldment::IsNotCosted(*body));
  EXPECT_TRUE(body->GetPricingNotices().empty());
  EXPECT_GT(body->GetTotalCost(false, nullptr), 0.0);
}

TEST(SheetMetalBody, AReopenedBracketHasItsTemplateOpenWithTheSavedValues) {
  for (const bool fileKept : {true, false}) {
    SCOPED_TRACE(fileKept ? "template file kept" : "template file gone");
    EndToEndWorld world;
    ASSERT_TRUE(world.bridge);
    const std::string templateFile = world.folder + "/samples.mrvcts";
    ASSERT_TRUE(sheetmetalsample::WriteSampleTemplate(*world.bridge->GetTemplateManager(),
                                                      CString::FromUtf8(templateFile)));
    ASSERT_TRUE(AddStainlessSteel(templateFile));
    ASSERT_TRUE(world.Open(SamplePath("sheet-metal-bracket.mrvprt")));
    auto* body = world.Bodies().empty() ? nullptr : dynamic_cast<Weldment::SheetMetalBody*>(world.Bodies().front());
    ASSERT_TRUE(body);
    world.project->SetDataLoaded(true);
    world.Part()->CreateCostingTree();
    ASSERT_TRUE(body->UpdateFromModel(true));
    ASSERT_TRUE(body->GetSheetMetalTemplate());
    Weldment::mvcMaterialDataInterface* material = body->GetMaterialData();
    material->SetMaterialId(2);
    material->SetThicknessId(2);
    material->SetUserMaterialCost(-1.0);
    body->SetMaterialUserSet(true);
    body->ResetSheetStock();
    body->SetTotalQuantity(25);
    body->SetLotSize(25);
    body->Recalculate(true);
    const Figures figures = FiguresOf(*body);
    ASSERT_NEAR(material->GetMaterialCost(), 6.0, 1e-9);

    const std::string saved = world.folder + "/saved.mrvprt";
    SaveAndTakeStream(world, saved);
    ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(saved))), S_OK);
    world.Forget();
    if (!fileKept) {
      ASSERT_TRUE(std::filesystem::remove(templateFile));
    }

    ASSERT_TRUE(world.Open(saved));
    auto* reopened = world.Bodies().empty() ? nullptr : dynamic_cast<Weldment::SheetMetalBody*>(world.Bodies().front());
    ASSERT_TRUE(reopened);
    ASSERT_NE(reopened->GetSheetMetalTemplate(), nullptr);
    EXPECT_EQ(reopened->GetTemplatePath(), CString::FromUtf8(templateFile));
    auto expectSaved = [&](const char* when) {
      SCOPED_TRACE(when);
      Weldment::mvcMaterialDataInterface* data = reopened->GetMaterialData();
      EXPECT_EQ(data->GetMaterialId(), 2);
      EXPECT_EQ(data->GetThicknessId(), 2);
      EXPECT_NEAR(data->GetMaterialCost(), 6.0, 1e-9);
      EXPECT_EQ(reopened->GetTotalQuantity(), 25);
      EXPECT_EQ(reopened->GetLotSize(), 25);
      const Figures now = FiguresOf(*reopened);
      EXPECT_NEAR(now.material, figures.material, 1e-9);
      EXPECT_NEAR(now.manufacturing, figures.manufacturing, 1e-9);
      EXPECT_NEAR(now.total, figures.total, 1e-9);
    };
    expectSaved("as read");
    world.CostNow();
    expectSaved("costed again");
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

// ---- damaged costing data ----

// A copy of the costed block whose stored costing data the case spoils.
std::string SpoiledCopy(EndToEndWorld& world, const std::vector<uint8_t>& stored, const std::string& name) {
  std::string error;
  CComPtr<Morvhost::HostDocument> document =
      world.app->OpenDocument(CString::FromUtf8(SamplePath("machined-block.mrvprt")), error);
  if (!document) return std::string();
  document->Description().streams["WELDMENT_STORAGE"] = stored;
  const std::string path = world.folder + "/" + name + ".mrvprt";
  const bool written = document->SaveTo(CString::FromUtf8(path), error);
  world.app->CloseDocument(document);
  return written ? path : std::string();
}

// The files in the private temporary folder, where template copies of documents are written.
size_t PrivateTemporaryFiles() {
  const std::string folder = mrv::GetPrivateTempFolder().ToUtf8();
  std::error_code error;
  size_t count = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file()) ++count;
  return count;
}

// The stored costing data of the block, costed and saved, and where its template copy lies in it.
struct GoldenBlock {
  std::vector<uint8_t> stored;
  size_t copyAt = 0;     // the first byte of the template copy (a database file)
  size_t copySize = 0;   // its length, the 32-bit count before it
};

GoldenBlock CostAndSaveBlock() {
  GoldenBlock golden;
  EndToEndWorld world;
  if (!CostSample(world, "machined-block.mrvprt")) return golden;
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  world.model->SaveAs(CComBSTR(CString::FromUtf8(world.folder + "/golden.mrvprt")), 0, 0, &errors, &done);
  golden.stored = StreamBytes(world.model, u"WELDMENT_STORAGE");
  static const char kDatabaseHeader[] = "SQLite format 3";
  auto at = std::search(golden.stored.begin(), golden.stored.end(), kDatabaseHeader,
                        kDatabaseHeader + sizeof(kDatabaseHeader) - 1);
  if (at - golden.stored.begin() >= 4) {
    golden.copyAt = static_cast<size_t>(at - golden.stored.begin());
    uint32_t size = 0;
    std::memcpy(&size, &golden.stored[golden.copyAt - 4], 4);
    golden.copySize = size;
  }
  return golden;
}

// The golden block is the same for every test that spoils it: it is costed once for the run.
const GoldenBlock& SavedBlock() {
  static const GoldenBlock golden = CostAndSaveBlock();
  return golden;
}

// Opens the block whose stored costing data is `stored`: the document opens with at most one message; when
// there was one, nothing half-read is used, no template copy is left behind, and a save without a recost
// keeps the stored stream as it was. Answers whether a message was shown.
bool OpensWithTheStoredDataKept(const std::vector<uint8_t>& stored, const char* shown) {
  EndToEndWorld world;
  const size_t filesBefore = PrivateTemporaryFiles();
  const std::string path = SpoiledCopy(world, stored, "spoiled");
  EXPECT_FALSE(path.empty());
  if (path.empty()) return false;
  MessageLog messages;
  messages.ExpectOne();
  Weldment::PartInterface* part = world.Open(path);
  EXPECT_TRUE(part);
  Weldment::MachiningBody* body = world.Machined(0);
  EXPECT_TRUE(body);
  if (!part || !body) return false;
  if (messages.texts.empty()) {
    ModalRunner::Reset();  // the message script was not used
    return false;
  }
  EXPECT_EQ(messages.texts.size(), 1u);
  if (shown) {
    EXPECT_NE(messages.texts[0].find(shown), std::string::npos) << messages.texts[0];
  }
  EXPECT_NE(messages.texts[0].find("spoiled.mrvprt"), std::string::npos) << messages.texts[0];
  // Nothing half-read: the body starts from nothing, as in a part never costed, and no copy of a template
  // from the damaged data is left in the private folder.
  EXPECT_EQ(body->GetTotalCost(true, nullptr), 0.0);
  EXPECT_TRUE(AllFeatureNames(*body).empty());
  EXPECT_EQ(PrivateTemporaryFiles(), filesBefore);

  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  world.model->Save(&errors, &done);
  EXPECT_TRUE(done);
  EXPECT_EQ(StreamBytes(world.model, u"WELDMENT_STORAGE"), stored);
  EXPECT_EQ(ModalRunner::Failures(), 0);
  return true;
}

TEST(CostingAppBridge, DamagedCostingDataOpensWithOneMessageAndIsKeptUntilTheUserRecosts) {
  const GoldenBlock& golden = SavedBlock();
  ASSERT_GT(golden.copyAt, 8u);
  ASSERT_GT(golden.copySize, 0u);
  ASSERT_LE(golden.copyAt + golden.copySize, golden.stored.size());
  const std::vector<uint8_t>& g = golden.stored;
  auto cut = [&](size_t size) { return std::vector<uint8_t>(g.begin(), g.begin() + size); };
  std::vector<uint8_t> newer = g;
  newer[0] = Weldment::PartDoc::kStorageVersion + 1;
  std::vector<uint8_t> countPastTheEnd = g;
  const uint32_t huge = 0x7fffffff;
  std::memcpy(&countPastTheEnd[golden.copyAt - 4], &huge, 4);
  std::vector<uint8_t> notADatabase = g;
  std::fill(notADatabase.begin() + golden.copyAt, notADatabase.begin() + golden.copyAt + 100, 0x5a);
  struct Case {
    const char* name;
    std::vector<uint8_t> stored;
    const char* shown;
  };
  const Case cases[] = {
      {"cut before the template copy", cut(golden.copyAt - 2), "cannot be read"},
      {"cut inside the template copy", cut(golden.copyAt + golden.copySize / 2), "cannot be read"},
      {"cut after the template copy", cut(golden.copyAt + golden.copySize + 40), "cannot be read"},
      {"cut before the last byte", cut(g.size() - 1), "cannot be read"},
      {"template copy counted past the end", countPastTheEnd, "cannot be read"},
      {"template bytes that are no database", notADatabase, "cannot be read"},
      {"written by a later version", newer, "later version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(OpensWithTheStoredDataKept(c.stored, c.shown)) << "no message";
  }

  // The user costs the damaged part: the next save replaces what could not be read.
  EndToEndWorld world;
  const std::vector<uint8_t> damaged = cut(g.size() - 1);
  MessageLog messages;
  messages.ExpectOne();
  ASSERT_TRUE(world.Open(SpoiledCopy(world, damaged, "recosted")));
  ASSERT_EQ(messages.texts.size(), 1u);
  ASSERT_TRUE(world.Machined(0));
  world.Machined(0)->SetStockType(1);
  world.CostNow();
  world.Part()->RecalculateAllBodies(world.model);
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  world.model->Save(&errors, &done);
  const std::vector<uint8_t> replaced = StreamBytes(world.model, u"WELDMENT_STORAGE");
  EXPECT_NE(replaced, damaged);
  ASSERT_GE(replaced.size(), 4u);
  EXPECT_EQ(replaced[0], Weldment::PartDoc::kStorageVersion);
}

TEST(CostingAppBridge, BodyRecordMutatedOutsideItsTemplateCopyNeverStopsTheBlockFromOpening) {
  const GoldenBlock& golden = SavedBlock();
  ASSERT_GT(golden.copyAt, 8u);
  std::mt19937 random(33);
  // The bytes of the records: before the template copy's count and after the copy.
  std::vector<size_t> places;
  for (size_t i = 4; i + 4 < golden.copyAt; ++i) places.push_back(i);
  for (size_t i = golden.copyAt + golden.copySize; i < golden.stored.size(); ++i) places.push_back(i);
  int messages = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint8_t> mutated = golden.stored;
    for (int k = 0; k < 3; ++k) mutated[places[random() % places.size()]] = static_cast<uint8_t>(random());
    if (OpensWithTheStoredDataKept(mutated, nullptr)) ++messages;
  }
  EXPECT_GT(messages, 0);
}

// ---- the material no recognised feature removes ----

// A 120 x 80 x 30 mm block of the samples' steel with a step of 40 x 80 x 5 mm taken off one end, which the
// host recognises as no feature: its removal volume is priced per volume removed.
TEST(CostingAppBridge, AnUnrecognisedStepIsPricedPerVolumeRemoved) {
  constexpr double kStep = 0.04 * 0.08 * 0.005;  // 16,000 mm3
  constexpr double kPerCubicMillimetre = 0.0001;
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  const std::string source = world.folder + "/stepped block.mrvprt";
  {
    host::GeomBody block =
        host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03}).Build().bodies.front();
    block.volume -= kStep;
    CComPtr<Morvhost::HostDocument> made =
        world.app->AddDocument(host::TestModelBuilder().Body(block).Part("Default", "AISI 1020"));
    std::string error;
    ASSERT_TRUE(made->SaveTo(CString::FromUtf8(source), error)) << error;
    world.app->CloseDocument(made);
  }
  ASSERT_TRUE(world.Open(source));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  Weldment::CostingOptionsInterface* options = body->GetCostingOptions();
  ASSERT_TRUE(options);
  ASSERT_EQ(options->GetUnitSystem(), 1);
  options->SetVolumeFeatureCalculationType(1);
  options->SetCostPerVolume(kPerCubicMillimetre, 1);
  body->SetStockType(1);
  world.CostNow();
  body->UpdateRemovalVolumes();
  body->Recalculate(false);

  ASSERT_EQ(body->GetVolumeFeatures().size(), 1u);
  auto* volume = dynamic_cast<Weldment::VolumeFeature*>(body->GetVolumeFeatures().front());
  ASSERT_TRUE(volume);
  // By hand: 16,000 mm3 at 0.0001 a cubic millimetre.
  EXPECT_NEAR(volume->GetCost(), 16000.0 * kPerCubicMillimetre, 0.01);
  // The volume's cost is in the body's manufacturing cost.
  double features = 0.0;
  for (const auto& [what, cost] : FeatureCosts(*body)) features += cost;
  EXPECT_GE(body->GetManufacturingCost() - features, volume->GetCost() - 1e-9);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// The machined-block sample with a step of 40 x 80 x 5 mm taken off the top of one end, which the host
// recognises as no feature: the block keeps its box and its recognised holes, pocket and chamfer, and loses
// the step's volume.
TEST(CostingAppBridge, AStepOnTheMachinedBlockIsItsOnlyVolumeAndKeepsItsNameAndRateAcrossSaveAndReopen) {
  constexpr double kStep = 0.04 * 0.08 * 0.005;  // 16,000 mm3
  constexpr double kPerCubicMillimetre = 0.0001;
  constexpr double kUsersPerCubicMillimetre = 0.00025;
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  const std::string stepped = world.folder + "/stepped machined-block.mrvprt";
  {
    Morvhost::ModelDescription sample;
    std::string error;
    ASSERT_TRUE(Morvhost::DocumentFile::Read(CString::FromUtf8(SamplePath("machined-block.mrvprt")), sample, error))
        << error;
    ASSERT_EQ(sample.configurations.size(), 1u);
    host::HostGeometry& geometry = sample.configurations[0].geometry;
    ASSERT_EQ(geometry.bodies.size(), 1u);
    host::GeomBody block = geometry.bodies[0];
    block.volume -= kStep;
    geometry.bodies[0] = host::TestModelBuilder().Body(block).Build().bodies.front();
    CComPtr<Morvhost::HostDocument> made = world.app->AddDocument(sample);
    ASSERT_TRUE(made->SaveTo(CString::FromUtf8(stepped), error)) << error;
    world.app->CloseDocument(made);
  }
  ASSERT_TRUE(world.Open(stepped));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  Weldment::CostingOptionsInterface* options = body->GetCostingOptions();
  ASSERT_TRUE(options);
  ASSERT_EQ(options->GetUnitSystem(), 1);
  options->SetVolumeFeatureCalculationType(1);
  options->SetCostPerVolume(kPerCubicMillimetre, 1);
  body->SetStockType(1);
  // Costing runs the volume rebuild: the recognised features take their own material, the step is left.
  world.CostNow();
  auto onlyVolume = [](Weldment::MachiningBody& of) -> Weldment::VolumeFeature* {
    if (of.GetVolumeFeatures().size() != 1) return nullptr;
    return dynamic_cast<Weldment::VolumeFeature*>(of.GetVolumeFeatures().front());
  };
  Weldment::VolumeFeature* volume = onlyVolume(*body);
  ASSERT_TRUE(volume) << body->GetVolumeFeatures().size() << " volumes";
  EXPECT_NEAR(volume->GetRemovalVolume(), kStep, 1e-10);
  // By hand: 16,000 mm3 at 0.0001 a cubic millimetre.
  EXPECT_NEAR(volume->GetCost(), 16000.0 * kPerCubicMillimetre, 0.01);
  const CString name = volume->GetName();
  // The user prices the step at a rate of their own (the feature keeps it per cubic metre).
  volume->SetCostPerVolume(1, kUsersPerCubicMillimetre * 1e9);
  body->Recalculate(false);
  EXPECT_NEAR(volume->GetCost(), 16000.0 * kUsersPerCubicMillimetre, 0.01);
  const Figures before = FiguresOf(*body);
  const std::vector<std::string> names = AllFeatureNames(*body);

  const std::string path = world.folder + "/stepped and costed.mrvprt";
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();
  ASSERT_TRUE(world.Open(path));
  Weldment::MachiningBody* reopened = world.Machined(0);
  ASSERT_TRUE(reopened);
  // Opened, and costed again: the same volume by name with the user's rate, the same figures.
  for (const char* when : {"opened", "costed again"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "costed again") world.CostNow();
    Weldment::VolumeFeature* kept = onlyVolume(*reopened);
    ASSERT_TRUE(kept) << reopened->GetVolumeFeatures().size() << " volumes";
    EXPECT_EQ(kept->GetName(), name);
    EXPECT_NEAR(kept->GetRemovalVolume(), kStep, 1e-10);
    EXPECT_NEAR(kept->GetCost(), 16000.0 * kUsersPerCubicMillimetre, 0.01);
    EXPECT_EQ(AllFeatureNames(*reopened), names);
    const Figures after = FiguresOf(*reopened);
    EXPECT_NEAR(after.manufacturing, before.manufacturing, 1e-9);
    EXPECT_NEAR(after.total, before.total, 1e-9);
  }
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// Simple costing of the machined-block sample on block stock with its allowances: the stock less the part's
// box is one volume, priced per volume removed, kept with the user's rate when costed again.
TEST(CostingAppBridge, SimpleCostingPricesTheStockLessThePartsBoxAsOneVolumeThatKeepsItsNameAcrossRecosts) {
  constexpr double kPerCubicMillimetre = 0.0001;
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  ASSERT_TRUE(world.Open(SamplePath("machined-block.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  Weldment::CostingOptionsInterface* options = body->GetCostingOptions();
  ASSERT_TRUE(options);
  options->SetRemovedMaterialProcessingType(1);
  options->SetVolumeFeatureCalculationType(1);
  options->SetCostPerVolume(kPerCubicMillimetre, 1);
  body->SetStockType(1);
  mvuVec3d below(2, 3, 1), above(4, 2, 5);  // millimetres, the template's unit
  body->SetStockOffsetsMinus(&below);
  body->SetStockOffsetsPlus(&above);
  world.CostNow();
  // By hand: a 126 x 85 x 36 mm stock less the part's 120 x 80 x 30 mm box.
  const double removed = 126.0 * 85.0 * 36.0 - 120.0 * 80.0 * 30.0;
  auto onlyVolume = [&]() -> Weldment::VolumeFeature* {
    if (body->GetVolumeFeatures().size() != 1) return nullptr;
    return dynamic_cast<Weldment::VolumeFeature*>(body->GetVolumeFeatures().front());
  };
  Weldment::VolumeFeature* volume = onlyVolume();
  ASSERT_TRUE(volume) << body->GetVolumeFeatures().size() << " volumes";
  EXPECT_TRUE(volume->GetBodyFlag());
  EXPECT_NEAR(volume->GetRemovalVolume() * 1e9, removed, 0.01);
  EXPECT_NEAR(volume->GetCost(), removed * kPerCubicMillimetre, 0.01);
  const CString name = volume->GetName();
  volume->SetCostPerVolume(1, 2 * kPerCubicMillimetre * 1e9);

  world.CostNow();
  Weldment::VolumeFeature* again = onlyVolume();
  ASSERT_TRUE(again) << body->GetVolumeFeatures().size() << " volumes";
  EXPECT_EQ(again->GetName(), name);
  EXPECT_NEAR(again->GetCost(), 2 * removed * kPerCubicMillimetre, 0.01);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// ---- a baseline of the block ----

// The user sets a baseline, then changes the quantity and one hole's cost: the baseline keeps the old
// figures while the body shows the new; saved and reopened, the baseline, its rows and its two pictures
// are still there.
TEST(CostingAppBridge, ABaselineKeepsTheOldFiguresAcrossChangesAndSaveAndReopen) {
  EndToEndWorld world;
  Weldment::MachiningBody* body = CostSample(world, "machined-block.mrvprt");
  ASSERT_TRUE(body);
  ASSERT_FALSE(body->GetHoleFeatures().empty());
  const Figures old = FiguresOf(*body);
  const int32_t oldQuantity = body->GetTotalQuantity();
  struct BaselineEvents {
    std::string order;
    void Setting(Weldment::PartInterface*) { order += "<"; }
    void Set(Weldment::PartInterface*) { order += ">"; }
  } events;
  Weldment::PartInterface* part = world.Part();
  ASSERT_TRUE(part);
  part->BaselineSetting += std::make_pair(&events, &BaselineEvents::Setting);
  part->BaselineSet += std::make_pair(&events, &BaselineEvents::Set);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    // The pictures leave the block preview as the user had it.
    body->ShowBlockPreview(shown);
    body->SetBaseline();
    EXPECT_EQ(body->IsCurrentPreviewShown(), shown);
  }
  part->BaselineSetting -= std::make_pair(&events, &BaselineEvents::Setting);
  part->BaselineSet -= std::make_pair(&events, &BaselineEvents::Set);
  // Each baseline change is announced before and after, in pairs.
  EXPECT_EQ(events.order, "<><>");
  Weldment::MachiningBaselineInterface* baseline = body->GetBaseline();
  ASSERT_TRUE(baseline);
  ASSERT_TRUE(baseline->GetScreenshot());
  ASSERT_TRUE(baseline->GetPreviewScreenshot());
  // The stock preview shows in one picture only.
  int differing = 0;
  for (UINT y = 0; y < baseline->GetScreenshot()->GetHeight(); y += 2) {
    for (UINT x = 0; x < baseline->GetScreenshot()->GetWidth(); x += 2) {
      Gdiplus::Color a, b;
      baseline->GetScreenshot()->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &a);
      baseline->GetPreviewScreenshot()->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &b);
      if (a.GetValue() != b.GetValue()) ++differing;
    }
  }
  EXPECT_GT(differing, 100);
  const UINT width = baseline->GetScreenshot()->GetWidth();
  const auto setupRows = baseline->GetFirstSetupRows();
  const auto groupNames = baseline->GetSetupGroupNames();
  EXPECT_FALSE(setupRows.empty());
  // Each hole's drilling leads its rows in the hole table, under the hole's name.
  const auto holeRows = baseline->GetHoleOperationRows();
  ASSERT_FALSE(holeRows.empty());
  EXPECT_EQ(holeRows.front().name, body->GetHoleFeatures().front()->GetName());
  EXPECT_FALSE(holeRows.front().operation.IsEmpty());
  EXPECT_FALSE(holeRows.front().machine.IsEmpty());
  // A hole's further operations follow its drilling without a name; the tapping row keeps no drill row.
  for (size_t i = 0; i < holeRows.size(); ++i) {
    if (holeRows[i].operation != u"Tapping") continue;
    EXPECT_GT(i, 0u);
    EXPECT_TRUE(holeRows[i].name.IsEmpty());
    EXPECT_EQ(holeRows[i].toolKind, CString(u"Tap"));
    EXPECT_TRUE(holeRows[i].machine.IsEmpty());
    EXPECT_EQ(holeRows[i].parameters[3], -1.0);
  }
  EXPECT_TRUE(std::any_of(holeRows.begin(), holeRows.end(),
                          [](const auto& row) { return row.name == u"Hole Pattern 1"; }));
  EXPECT_TRUE(std::any_of(holeRows.begin(), holeRows.end(), [](const auto& row) { return row.operation == u"Tapping"; }));
  // The block's pocket is milled in passes, each a row with its stage and tool.
  ASSERT_FALSE(body->GetMillFeatures().empty());
  const auto millingRows = baseline->GetMillingOperationRows();
  ASSERT_FALSE(millingRows.empty());
  EXPECT_EQ(millingRows.front().name, body->GetMillFeatures().front()->GetName());
  EXPECT_EQ(millingRows.front().operation, CString(u"Roughing"));
  EXPECT_FALSE(millingRows.front().toolKind.IsEmpty());
  // The faced sides and the chamfer follow the milling passes.
  auto named = [&](const char16_t* name) {
    return std::count_if(millingRows.begin(), millingRows.end(), [&](const auto& row) { return row.name == name; });
  };
  EXPECT_EQ(named(u"Face +X"), 1);
  EXPECT_EQ(named(u"Chamfer 1"), 1);

  body->SetTotalQuantity(oldQuantity * 2);
  auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(body->GetHoleFeatures().front());
  ASSERT_TRUE(hole);
  hole->SetDrillCost(hole->GetDrillOperation().GetEffectiveCost() + 40.0);
  body->Recalculate(false);
  const Figures changed = FiguresOf(*body);
  EXPECT_GT(std::abs(changed.manufacturing - old.manufacturing), 1.0);
  EXPECT_NEAR(baseline->GetTotalCost(), old.total, 1e-9);
  EXPECT_NEAR(baseline->GetManufacturingCost(), old.manufacturing, 1e-9);
  EXPECT_EQ(baseline->GetTotalQuantity(), oldQuantity);

  const std::string path = world.folder + "/with baseline.mrvprt";
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();

  ASSERT_TRUE(world.Open(path));
  Weldment::MachiningBody* reopened = world.Machined(0);
  ASSERT_TRUE(reopened);
  Weldment::MachiningBaselineInterface* kept = reopened->GetBaseline();
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->GetTotalCost(), old.total, 1e-9);
  EXPECT_NEAR(kept->GetMaterialCost(), old.material, 1e-9);
  EXPECT_NEAR(kept->GetManufacturingCost(), old.manufacturing, 1e-9);
  EXPECT_EQ(kept->GetTotalQuantity(), oldQuantity);
  EXPECT_EQ(kept->GetFirstSetupRows(), setupRows);
  EXPECT_EQ(kept->GetSetupGroupNames(), groupNames);
  EXPECT_EQ(kept->GetHoleOperationRows(), holeRows);
  EXPECT_EQ(kept->GetMillingOperationRows(), millingRows);
  ASSERT_TRUE(kept->GetScreenshot());
  ASSERT_TRUE(kept->GetPreviewScreenshot());
  EXPECT_EQ(kept->GetScreenshot()->GetWidth(), width);
  EXPECT_NEAR(FiguresOf(*reopened).manufacturing, changed.manufacturing, 1e-9);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// A turned body's baseline lists its grooves and end profiles in the turning table, and no bend rows.
TEST(CostingAppBridge, ATurnedBodysBaselineHoldsItsTurningRows) {
  EndToEndWorld world;
  Weldment::MachiningBody* body = CostSample(world, "turned-shaft.mrvprt");
  ASSERT_TRUE(body);
  ASSERT_NE(body->GetBodyCategory(), 0);
  body->SetBaseline();
  auto* baseline = dynamic_cast<Weldment::MachiningBaseline*>(body->GetBaseline());
  ASSERT_TRUE(baseline);
  const auto& rows = baseline->GetTurningOperationRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().name, CString(u"Inner Groove 1"));
  EXPECT_FALSE(rows.front().operation.IsEmpty());
  EXPECT_TRUE(baseline->GetBendAndHemRows().empty());
  for (const auto& row : rows)
    if (row.machine == u"N/A") {
      EXPECT_EQ(row.parameters[0], -1.0);
    }
  EXPECT_EQ(baseline->GetCostingKind(), 3);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// The stepped block's removal volume, priced per volume removed, is a row of the baseline's milling table.
TEST(CostingAppBridge, ABaselineListsAVolumePricedPerVolume) {
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  const std::string source = world.folder + "/stepped block.mrvprt";
  {
    host::GeomBody block =
        host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03}).Build().bodies.front();
    block.volume -= 0.04 * 0.08 * 0.005;
    CComPtr<Morvhost::HostDocument> made =
        world.app->AddDocument(host::TestModelBuilder().Body(block).Part("Default", "AISI 1020"));
    std::string error;
    ASSERT_TRUE(made->SaveTo(CString::FromUtf8(source), error)) << error;
    world.app->CloseDocument(made);
  }
  ASSERT_TRUE(world.Open(source));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  Weldment::CostingOptionsInterface* options = body->GetCostingOptions();
  ASSERT_TRUE(options);
  options->SetVolumeFeatureCalculationType(1);
  options->SetCostPerVolume(0.0001, 1);
  body->SetStockType(1);
  world.CostNow();
  body->UpdateRemovalVolumes();
  body->Recalculate(false);
  ASSERT_EQ(body->GetVolumeFeatures().size(), 1u);
  auto* volume = dynamic_cast<Weldment::VolumeFeature*>(body->GetVolumeFeatures().front());
  ASSERT_TRUE(volume);
  ASSERT_GT(volume->GetCost(), 0.0);

  body->SetBaseline();
  ASSERT_TRUE(body->GetBaseline());
  const auto& rows = body->GetBaseline()->GetMillingOperationRows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.name == volume->GetName(); });
  ASSERT_NE(row, rows.end());
  EXPECT_NEAR(row->cost, volume->GetCost(), 0.01);
  EXPECT_GT(row->volume, 0.0);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// The package part's text nodes only; empty when the file or part is missing.
std::string TemplateBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReportText(const std::string& path, const std::string& part) {
  std::string xml;
  try {
    xml = mrv::office::Package::Read(CString::FromUtf8(path)).Get(part);
  } catch (const std::exception&) {
    return std::string();
  }
  std::string text;
  bool inTag = false;
  for (char ch : xml) {
    if (ch == '<') inTag = true;
    else if (ch == '>') inTag = false;
    else if (!inTag) text += ch;
  }
  return text;
}

std::string TwoDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// The machined block costed, its baseline set, its quantity changed and recosted: its report as a
// document and as a workbook from the shipped templates shows the body's figures and the baseline's, with
// no placeholder left; updating the document twice gives the text of a fresh report.
TEST(GeneralReport, TheMachinedBlocksDocumentAndWorkbookShowItsFiguresAndItsBaselines) {
  EndToEndWorld world;
  Weldment::MachiningBody* body = CostSample(world, "machined-block.mrvprt");
  ASSERT_TRUE(body);
  body->SetBaseline();
  Weldment::MachiningBaselineInterface* baseline = body->GetBaseline();
  ASSERT_TRUE(baseline);
  const double baselineTotal = baseline->GetTotalCost();
  body->SetTotalQuantity(body->GetTotalQuantity() * 2);
  body->Recalculate(false);
  const double total = body->GetTotalCost(false, nullptr);
  ASSERT_GT(std::abs(total - baselineTotal), 0.01);
  ASSERT_FALSE(body->GetHoleFeatures().empty());
  const std::string hole = body->GetHoleFeatures().front()->GetName().ToUtf8();

  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string shipped = std::string(source ? source : ".") + "/resources/reports/";
  const std::string templates = world.folder + "/reports";
  std::filesystem::create_directories(templates);
  for (const char* name : {"CostingReport_Machining.dot", "CostingReport_Machining.xlt"})
    mrv::office::Package::FromFolder(CString::FromUtf8(shipped + name)).Write(CString::FromUtf8(templates + "/" + name));
  const std::string workbookTemplate = TemplateBytes(templates + "/CostingReport_Machining.xlt");

  Weldment::GeneralBodyReport report;
  report.Init(world.bridge->GetEngineResourceModule(), body);
  struct Run {
    const char* templateName;
    const char* output;
    bool word;
    const char* part;
  } runs[] = {{"CostingReport_Machining.dot", "block.docx", true, "word/document.xml"},
              {"CostingReport_Machining.xlt", "block.xlsx", false, "xl/sharedStrings.xml"}};
  for (const Run& run : runs) {
    const std::string output = world.folder + "/" + run.output;
    ASSERT_TRUE(Weldment::GenerateGeneralReport(report, CString::FromUtf8(templates + "/" + run.templateName),
                                                CString::FromUtf8(output), 0.0, true, run.word, true))
        << run.output;
    const std::string text = ReportText(output, run.part) +
                             (run.word ? std::string() : ReportText(output, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(text.empty()) << run.output;
    const size_t left = text.find("&lt;");
    EXPECT_EQ(left, std::string::npos) << run.output << ": " << text.substr(left == std::string::npos ? 0 : left, 80);
    EXPECT_NE(text.find(TwoDecimals(total)), std::string::npos) << run.output << " shows the price " << TwoDecimals(total);
    EXPECT_NE(text.find(TwoDecimals(baselineTotal)), std::string::npos) << run.output << " shows the baseline's";
    EXPECT_NE(text.find(hole), std::string::npos) << run.output << " lists the hole " << hole;
    EXPECT_NE(text.find("Roughing"), std::string::npos) << run.output << " lists the milling passes";
    EXPECT_NE(text.find("Machining"), std::string::npos) << run.output << " names the process";
  }
  // The template is read, never written.
  EXPECT_EQ(TemplateBytes(templates + "/CostingReport_Machining.xlt"), workbookTemplate);

  // Updated twice, the document reads as a fresh one (but for the time it was written).
  const std::regex clock("[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  const auto withoutClock = [&](const std::string& text) { return std::regex_replace(text, clock, "T"); };
  const std::string fresh = withoutClock(ReportText(world.folder + "/block.docx", "word/document.xml"));
  for (int update = 0; update < 2; ++update)
    ASSERT_TRUE(Weldment::UpdateGeneralReport(report, CString::FromUtf8(templates + "/CostingReport_Machining.dot"),
                                              CString::FromUtf8(world.folder + "/block.docx"), 0.0));
  EXPECT_EQ(withoutClock(ReportText(world.folder + "/block.docx", "word/document.xml")), fresh);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

}  // namespace machined_part_end_to_end_test
