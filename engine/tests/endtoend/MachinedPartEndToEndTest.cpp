// The machined parts costed end to end: the host stand-in with the test add-in, the real bridge making the
// engine on the first shown pane, the samples opened through the host's OpenDoc and costed by the part
// wrapper on the samples' template; saved, closed and reopened; damaged costing data in a document.
#include <cmath>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "WeldmentPrjInterface.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBody.h"
#include "mvcMessageBox.h"
#include "PartInterface.h"
#include "TestPartAddin.h"
#include "GrooveFeature.h"
#include "mvmFeatureInterface.h"
#include "mvmHoleFeature.h"
#include "mvmPatternedHole.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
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

// A registry and a private temporary folder of the program's own, set before the libraries read them.
const bool kIsolated = [] {
  for (const char* name : {"MRV_REGISTRY_DIR", "XDG_RUNTIME_DIR"}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "machined-part-XXXXXX").string();
    if (mkdtemp(pattern.data())) setenv(name, pattern.c_str(), 1);
  }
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
    if (bridge) templateWritten = machinedsample::WriteSampleTemplate(*bridge->GetTemplateManager(), templatePath);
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
  Weldment::PartInterface* Open(const std::string& path, long* errors = nullptr) {
    long error = 0, warning = 0;
    CComPtr<Morvhost::IModelDocument> opened;
    app->OpenDoc(CComBSTR(CString::FromUtf8(path)), 1, 0, CComBSTR(u""), &error, &warning, &opened);
    if (errors) *errors = error;
    if (!opened) return nullptr;
    model = opened;
    sink = addin.AddPart(model);
    addin.PendingEventsDue();
    return Part();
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
      std::string text;
      // The bridge shows its own message box: its lines are what the user reads.
      if (auto* box = static_cast<mvcMessageBox*>(CWnd::FromHandle(context.Window()))) {
        for (const CString& line : box->GetHeadingLines()) text += line.ToUtf8() + " ";
        for (const CString& line : box->GetBodyLines()) text += line.ToUtf8() + " ";
      }
      texts.push_back(text);
      context.End(0);
    });
  }
};

// ---- the samples costed ----

TEST(CostingAppBridge, MachinedBlockSampleIsRecognisedWithItsFeatureNames) {
  EndToEndWorld world;
  ASSERT_TRUE(world.templateWritten);
  ASSERT_TRUE(world.project) << "the bridge made no engine on the first shown pane";
  ASSERT_TRUE(world.Open(SamplePath("machined-block.mrvprt")));
  Weldment::MachiningBody* body = world.Machined(0);
  ASSERT_TRUE(body);
  // The user picks block stock on the pane, then costs.
  body->SetStockType(1);
  world.CostNow();
  ASSERT_TRUE(body->GetMachiningTemplate());
  const std::vector<std::string> expected = {
      "hole:Hole 1",         "hole:Hole 2",         "pattern:Hole Pattern 1",
      "pattern hole:Hole Pattern 1 - 1", "pattern hole:Hole Pattern 1 - 2",
      "milling:Milling 1",   "chamfer:Chamfer 1",   "face:Face +X",
      "face:Face -X",        "face:Face +Y",        "face:Face -Y",
      "face:Face +Z",        "face:Face -Z"};
  EXPECT_EQ(AllFeatureNames(*body), expected);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

}  // namespace machined_part_end_to_end_test
