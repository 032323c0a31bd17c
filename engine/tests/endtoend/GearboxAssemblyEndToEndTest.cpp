// The gearbox sample costed as an assembly of its real part documents: the host stand-in with the test
// add-in, the real bridge making the engine, the machined block and shaft and the sheet-metal bracket
// costed by the engine on the samples' templates, first each on its own as `cost_samples` costs it and
// saved, then through the assembly's cost-all; the cover, which no sample template prices, excluded by the
// user in the host. The roll-up is the parts' own figures times their instances plus the assembly's
// operation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBody.h"
#include "MoldingSampleTemplate.h"
#include "MultibodySampleTemplate.h"
#include "WeldmentTemplateInterface.h"
#include "GeneralBodyInterface.h"
#include "PartInterface.h"
#include "SampleTemplateCopies.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "AssemblyBaseline.h"
#include "AssemblyReportBuilder.h"
#include "ReportOptions.h"

#include "office/Package.h"

#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"

namespace gearbox_assembly_end_to_end_test {

using mrv::mfc::ModalRunner;

// The host preference listing the user's template folders.
constexpr long kTemplateFoldersPreference = 77;

// The sub-assembly document holding the two brackets, in the variant that has one.
const char* const kMountFile = "bracket-mount.mrvasm";

const char* const kPartFiles[] = {"machined-block.mrvprt", "turned-shaft.mrvprt", "sheet-metal-bracket.mrvprt",
                                  "plastic-cover.mrvprt"};

// The user's session: the sample documents copied into a folder of the test's own (the assembly with the
// cover excluded from costing, as the user marks it in the host), the samples' two templates in the
// template folder, the add-in and the bridge's engine on the first shown pane.
class GearboxWorld {
 public:
  // `partshelfCover`: the cover is kept on the Partshelf (bought in, priced on the assembly) in place of
  // being excluded. `mountedBrackets`: the two brackets sit in a sub-assembly document of their own,
  // "Mount-1" in the gearbox.
  // `coverCosted`: the cover stays in costing, as the sample has it.
  explicit GearboxWorld(bool partshelfCover = false, bool mountedBrackets = false, bool coverCosted = false) {
    ModalRunner::Reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "gearbox-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const std::filesystem::path samples = std::filesystem::path(source ? source : ".") / "resources/samples";
    std::error_code error;
    for (const char* file : kPartFiles)
      std::filesystem::copy_file(samples / file, std::filesystem::path(folder) / file, error);
    std::string problem;
    Morvhost::ModelDescription gearbox;
    if (!Morvhost::DocumentFile::Read(CString::FromUtf8((samples / "gearbox-assembly.mrvasm").string()), gearbox, problem)) return;
    std::vector<Morvhost::ModelComponent>& components = gearbox.ActiveConfiguration()->components;
    for (Morvhost::ModelComponent& component : components)
      if (component.name == CString(u"Cover-1") && !coverCosted)
        (partshelfCover ? component.partshelf : component.excluded) = true;
    if (mountedBrackets) {
      Morvhost::ModelDescription mount;
      mount.type = Morvhost::mrvDocASSEMBLY;
      mount.activeConfiguration = u"Default";
      mount.configurations.push_back({});
      mount.configurations.back().name = u"Default";
      mount.configurations.back().id = 1;
      Morvhost::ModelComponent holder;
      for (auto it = components.begin(); it != components.end();) {
        if (it->name.Left(8) != CString(u"Bracket-")) {
          ++it;
          continue;
        }
        mount.configurations.back().components.push_back(*it);
        holder = *it;
        it = components.erase(it);
      }
      if (!Morvhost::DocumentFile::Write(mount, CString::FromUtf8(folder + "/" + kMountFile), problem)) return;
      holder.name = u"Mount-1";
      holder.path = CString::FromUtf8(kMountFile);
      components.push_back(holder);
    }
    assemblyPath = folder + "/gearbox-assembly.mrvasm";
    if (!Morvhost::DocumentFile::Write(gearbox, CString::FromUtf8(assemblyPath), problem)) return;

    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    static int16_t version = 1500;
    addin.majorVersion = ++version;
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    templatesWritten =
        sampletemplates::WriteOrCopy("samples.mrvctm", folder + "/samples.mrvctm",
                                     [&](const CString& path) { return machinedsample::WriteSampleTemplate(manager, path); }) &&
        sampletemplates::WriteOrCopy("samples.mrvcts", folder + "/samples.mrvcts",
                                     [&](const CString& path) { return sheetmetalsample::WriteSampleTemplate(manager, path); });
    addin.TaskpaneShown();
    project = bridge->GetEngine();
  }
  ~GearboxWorld() {
    project.reset();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    Forget();
    if (app) app->CloseAll();
    app.Release();
    ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  void Forget() {
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.assemblyDocs.clear();
    addin.assemblySinks.clear();
    addin.active.Release();
    addin.queueUpdates = false;
  }

  // Every body of the part read from its model and costed, as the pane's cost-now button does, machined
  // bodies on the stock the user picked (1 block, 3 cylinder; as `cost_samples --stock` gives it).
  static void CostBodies(Weldment::PartInterface& part, int32_t stockType) {
    // Through the interface: the configuration's class is the engine's own.
    Weldment::ConfigInterface* configuration = part.GetCurrentConfiguration();
    if (!configuration) return;
    for (Weldment::BodyInterface* body : configuration->GetBodies()) {
      if (auto* sheetMetal = dynamic_cast<Weldment::SheetMetalBodyInterface*>(body))
        sheetMetal->UpdateFromModel(true);
      else if (auto* machined = dynamic_cast<Weldment::MachiningBody*>(body)) {
        machined->SetStockType(stockType);
        machined->Update(true);
      }
    }
  }

  // What one part costs on its own (its configuration's total per part), opened alone from the folder and
  // saved there with its costing data.
  double CostPartAlone(const char* file, int32_t stockType) {
    long errors = 0, warnings = 0;
    CComPtr<Morvhost::IModelDocument> model;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return -1.0;
    parttest::TestPartSink* sink = addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    Weldment::PartInterface* part = project->GetCurrentPart();
    Weldment::ConfigInterface* configuration = part ? part->GetCurrentConfiguration() : nullptr;
    double total = -1.0;
    if (configuration) {
      project->SetDataLoaded(true);
      part->CreateCostingTree();
      CostBodies(*part, stockType);
      // The part's total follows its bodies' figures as the pane's recalculation makes it.
      configuration->Recalculate(true);
      total = part->GetCost(configuration->GetId(), false);
      // Saved with its costing data, as the user does before opening the assembly.
      long errors = 0;
      VARIANT_BOOL done = VARIANT_FALSE;
      model->SaveAs(CComBSTR(CString::FromUtf8(folder + "/" + file)), 0, 0, &errors, &done);
    }
    addin.DocumentClosing(sink);
    app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    Forget();
    return total;
  }

  // The assembly with its part documents, as the host opens them, taken up by the engine with its data
  // loaded and its components walked; null when any step fails. `parts` gets the part documents.
  Weldment::AssemblyInterface* TakeUpAssembly(CComPtr<Morvhost::IModelDocument>& model, parttest::TestAssemblySink*& sink,
                                              std::vector<CComPtr<Morvhost::IModelDocument>>* parts = nullptr) {
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(assemblyPath)), 2, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    sink = addin.AddAssembly(model);
    addin.queueUpdates = true;
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents())
      if (Morvhost::HostDocument::FromModel(model) != opened.p && opened->Description().type == 1) {
        addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
        if (parts) parts->emplace_back(static_cast<Morvhost::IModelDocument*>(opened.p));
      }
    addin.active = model;
    addin.PendingEventsDue();
    Weldment::AssemblyInterface* assembly = project->GetAssembly(false);
    if (!assembly) return nullptr;
    project->SetDataLoaded(true);
    assembly->Rebuild();
    return assembly;
  }

  std::string folder;
  std::string assemblyPath;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  bool templatesWritten = false;
};

std::string NameOf(Weldment::ModelInterface& component) {
  CString name;
  return component.GetName(name).ToUtf8();
}

// Serves this thread's messages for a moment, as the host's loop does after a costing run.
void ServeMessages() {
  for (int round = 0; round < 30; ++round) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
  }
}

TEST(GearboxAssembly, RollsUpTheRealPartsFiguresTimesTheirInstancesAndItsOperation) {
  GearboxWorld world;
  ASSERT_FALSE(world.assemblyPath.empty());
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);

  // Each part on its own first, as `cost_samples` prints it.
  struct Sample {
    const char* file;
    int32_t stockType;
  };
  const std::map<std::string, Sample> samples = {{"Block", {"machined-block.mrvprt", 1}},
                                                 {"Shaft", {"turned-shaft.mrvprt", 3}},
                                                 {"Bracket", {"sheet-metal-bracket.mrvprt", 0}}};
  std::map<std::string, double> alone;
  for (const auto& [name, sample] : samples) {
    alone[name] = world.CostPartAlone(sample.file, sample.stockType);
    EXPECT_GT(alone[name], 0.0) << name << " costs something on the samples' templates";
  }

  // The assembly with its part documents, as the host opens them, taken up by the engine.
  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> model;
  world.app->OpenDoc(CComBSTR(CString::FromUtf8(world.assemblyPath)), 2, 0, CComBSTR(u""), &errors, &warnings, &model);
  ASSERT_TRUE(model) << world.app->LastOpenError();
  parttest::TestAssemblySink* sink = world.addin.AddAssembly(model);
  world.addin.queueUpdates = true;
  world.addin.TaskpaneCreated();
  world.addin.PendingEventsDue();
  for (const CComPtr<Morvhost::HostDocument>& opened : world.app->Documents())
    if (Morvhost::HostDocument::FromModel(model) != opened.p && opened->Description().type == 1)
      world.addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
  world.addin.active = model;
  world.addin.PendingEventsDue();
  Weldment::AssemblyInterface* assembly = world.project->GetAssembly(false);
  ASSERT_TRUE(assembly);
  world.project->SetDataLoaded(true);
  assembly->Rebuild();
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);

  // The cover the user excluded in the host is not walked: three distinct parts, four instances.
  std::map<std::string, Weldment::ModelInterface*> parts;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
    ASSERT_TRUE(component);
    std::string name = NameOf(*component);
    name = name.substr(0, name.find(' '));
    parts[name] = component;
    ASSERT_EQ(samples.count(name), 1u) << name;
    // The machined parts are read afresh in the assembly on the stock the user picked; the bracket keeps
    // what it saved.
    if (auto* part = dynamic_cast<Weldment::PartInterface*>(component); part && samples.at(name).stockType != 0)
      GearboxWorld::CostBodies(*part, samples.at(name).stockType);
  }
  ASSERT_EQ(parts.size(), 3u);
  ASSERT_EQ(parts.count("Cover"), 0u);
  EXPECT_EQ(configuration->GetInstanceCount(parts["Bracket"]), 2);
  EXPECT_EQ(configuration->GetInstanceCount(parts["Block"]), 1);

  // One assembly operation: half an hour at 60 an hour, once for the assembly.
  auto* fit = dynamic_cast<Weldment::ComponentCustomOperationInterface*>(
      assembly->CreateCustomOperation(10, dynamic_cast<Weldment::CostEntityInterface*>(configuration)));
  ASSERT_TRUE(fit);
  fit->SetName(u"Fit");
  fit->SetTimeSeconds(1800.0);
  fit->SetHourlyRate(60.0, true);
  ASSERT_TRUE(configuration->AddCustomOperation(fit));
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  CComPtr<Morvhost::IComponent> block;
  ASSERT_EQ(host->GetComponentByName(CComBSTR(u"Block-1"), &block), S_OK);
  fit->SetComponents({block});

  assembly->CostAllComponents();
  ServeMessages();
  // Cost-all went through every part and leaves the assembly the project's document.
  EXPECT_EQ(world.project->GetAssembly(false), assembly);

  // Each part costs in the assembly what it costs on its own; the roll-up adds them per instance and the
  // operation's 30.
  double expected = 0.0;
  for (const auto& [name, component] : parts) {
    Weldment::ConfigInterface* own = component->GetConfiguration(-1);
    ASSERT_TRUE(own) << name;
    const double each = component->GetCost(own->GetId(), false);
    EXPECT_NEAR(each, alone[name], 1e-6) << name;
    expected += alone[name] * configuration->GetInstanceCount(component);
  }
  EXPECT_NEAR(fit->GetCost(), 30.0, 1e-9);
  expected += 30.0;
  EXPECT_NEAR(configuration->GetTotalCost(), expected, 1e-6);

  world.addin.DocumentClosing(sink);
  world.app->CloseAll();
  world.Forget();
}

// Nobody costed the parts before: the assembly's cost-all reads each part's bodies from its model and costs
// them, so each part costs in the assembly what it costs on its own (the block and the shaft on the stock
// their shapes give, the bracket by weight), and costing all once more changes no figure.
TEST(GearboxAssembly, CostAllCostsPartsNobodyCostedBeforeAsEachCostsOnItsOwn) {
  GearboxWorld world;
  ASSERT_FALSE(world.assemblyPath.empty());
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);

  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> model;
  world.app->OpenDoc(CComBSTR(CString::FromUtf8(world.assemblyPath)), 2, 0, CComBSTR(u""), &errors, &warnings, &model);
  ASSERT_TRUE(model) << world.app->LastOpenError();
  parttest::TestAssemblySink* sink = world.addin.AddAssembly(model);
  world.addin.queueUpdates = true;
  world.addin.TaskpaneCreated();
  world.addin.PendingEventsDue();
  for (const CComPtr<Morvhost::HostDocument>& opened : world.app->Documents())
    if (Morvhost::HostDocument::FromModel(model) != opened.p && opened->Description().type == 1)
      world.addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
  world.addin.active = model;
  world.addin.PendingEventsDue();
  Weldment::AssemblyInterface* assembly = world.project->GetAssembly(false);
  ASSERT_TRUE(assembly);
  world.project->SetDataLoaded(true);
  assembly->Rebuild();
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);

  const auto costs = [&] {
    std::map<std::string, double> each;
    for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
      std::string name = NameOf(*component);
      Weldment::ConfigInterface* own = component->GetConfiguration(-1);
      each[name.substr(0, name.find(' '))] = own ? component->GetCost(own->GetId(), false) : -1.0;
    }
    return each;
  };
  for (const auto& [name, cost] : costs()) EXPECT_LE(cost, 0.0) << name << " was costed before the run";

  assembly->CostAllComponents();
  ServeMessages();
  const std::map<std::string, double> inAssembly = costs();
  double handSum = 0.0;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
    std::string name = NameOf(*component);
    handSum += inAssembly.at(name.substr(0, name.find(' '))) * configuration->GetInstanceCount(component);
  }
  EXPECT_NEAR(configuration->GetTotalCost(), handSum, 1e-6);

  assembly->CostAllComponents();
  ServeMessages();
  const std::map<std::string, double> again = costs();
  for (const auto& [name, cost] : inAssembly) EXPECT_NEAR(again.at(name), cost, 1e-9) << name;
  EXPECT_NEAR(configuration->GetTotalCost(), handSum, 1e-6);

  world.addin.DocumentClosing(sink);
  world.app->CloseAll();
  world.Forget();

  const std::map<std::string, std::pair<const char*, int32_t>> alone = {
      {"Block", {"machined-block.mrvprt", 1}}, {"Shaft", {"turned-shaft.mrvprt", 3}},
      {"Bracket", {"sheet-metal-bracket.mrvprt", 0}}};
  ASSERT_EQ(inAssembly.size(), alone.size()) << "the cover is excluded in the host";
  for (const auto& [name, sample] : alone) {
    ASSERT_EQ(inAssembly.count(name), 1u) << name;
    EXPECT_GT(inAssembly.at(name), 0.0) << name;
    EXPECT_NEAR(inAssembly.at(name), world.CostPartAlone(sample.first, sample.second), 1e-6) << name;
  }
}

// Read back from written reports; defined with the report tests below.
std::string PackagePart(const std::string& path, const std::string& part);
std::string PlainText(const std::string& xml);
std::vector<std::string> Paragraphs(const std::string& xml);

// The gearbox with its cover in costing. Its parts take the method their body type and the costing defaults
// give (a solid body is machined); the cover is molded ABS, which the machining template does not hold: it
// is not costed and adds nothing to the total, never the price of the steel that would stand in. Made plastic
// on the samples' molding template, as the user does on its page, cost-all prices it as it is priced alone.
// While the run costs the parts the host activates each in turn: a component's machined body still finds the
// assembly's template, and the molded body the same.
TEST(GearboxAssembly, APartTheTemplateCannotCostIsNotCostedUntilItsMethodFits) {
  GearboxWorld world(false, false, true);
  ASSERT_FALSE(world.assemblyPath.empty());
  ASSERT_TRUE(world.templatesWritten);
  const CString molding = CString::FromUtf8(world.folder + "/samples_molding.mrvctm");
  ASSERT_TRUE(moldingsample::WriteSampleTemplate(*world.bridge->GetTemplateManager(), molding));
  ASSERT_TRUE(multibodysample::WriteSampleTemplate(*world.bridge->GetTemplateManager(),
                                                   CString::FromUtf8(world.folder + "/samples.mrvctc"), u"samples.mrvcts",
                                                   u"samples.mrvctm"));

  CComPtr<Morvhost::IModelDocument> model;
  parttest::TestAssemblySink* sink = nullptr;
  std::vector<CComPtr<Morvhost::IModelDocument>> parts;
  Weldment::AssemblyInterface* assembly = world.TakeUpAssembly(model, sink, &parts);
  ASSERT_TRUE(assembly) << world.app->LastOpenError();
  ASSERT_FALSE(parts.empty());
  CComPtr<Morvhost::IModelDocument> aPart = parts.back();
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  auto* ownTemplate = dynamic_cast<Weldment::CostEntityInterface*>(configuration);
  ASSERT_TRUE(ownTemplate && ownTemplate->GetTemplate()) << "the assembly costs on the samples' multibody template";

  Weldment::PartInterface* cover = nullptr;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
    auto* part = dynamic_cast<Weldment::PartInterface*>(component);
    if (!part) continue;
    if (NameOf(*component).rfind("Cover", 0) == 0) cover = part;
  }
  ASSERT_TRUE(cover);
  // The host's active document moved to a part: a component's template still comes from the assembly the
  // engine costs (every body kind asks the one source).
  world.addin.active = aPart;
  ASSERT_EQ(world.project->GetAssembly(true), nullptr);
  const auto fromAssembly = Weldment::ConfigurationData::GetAssemblyWeldmentTemplate();
  EXPECT_TRUE(fromAssembly);
  EXPECT_EQ(fromAssembly.get(),
            std::dynamic_pointer_cast<Weldment::WeldmentTemplateInterface>(ownTemplate->GetTemplate()).get());
  world.addin.active = model;

  const auto each = [&](Weldment::PartInterface* part) {
    Weldment::ConfigInterface* own = part->GetConfiguration(-1);
    return own ? part->GetCost(own->GetId(), false) : -1.0;
  };
  const auto others = [&] {
    double sum = 0.0;
    for (Weldment::ModelInterface* component : configuration->GetDistinctParts())
      if (component != cover) sum += each(static_cast<Weldment::PartInterface*>(component)) * configuration->GetInstanceCount(component);
    return sum;
  };
  assembly->CostAllComponents();
  ServeMessages();
  Weldment::BodyInterface* machined = cover->GetConfiguration(-1)->GetBodies().front();
  EXPECT_EQ(machined->GetBodyType(), 1) << "a solid body is machined by the costing defaults";
  EXPECT_TRUE(Weldment::IsNotCosted(*machined));
  EXPECT_EQ(machined->GetPricingNotices().front(),
            CString(u"not costed: the template has no material ABS (AISI 1020 would be priced in its place)"));
  EXPECT_EQ(each(cover), 0.0);
  ASSERT_GT(others(), 0.0);
  EXPECT_NEAR(configuration->GetTotalCost(), others(), 1e-6);
  // The reports' row of the cover, document and workbook, says so rather than print its 0.00 as a price.
  {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const std::string shipped = std::string(source ? source : ".") + "/resources/reports/";
    std::shared_ptr<Weldment::CostReport> builder = Weldment::MakeAssemblyReportBuilder();
    builder->Initialize(world.bridge->GetEngineResourceModule(), assembly);
    for (const bool word : {true, false}) {
      const std::string name = word ? "CostingReport_Assembly.dot" : "CostingReport_Assembly.xlt";
      const std::string copy = world.folder + "/not-costed-" + name;
      mrv::office::Package::FromFolder(CString::FromUtf8(shipped + name)).Write(CString::FromUtf8(copy));
      const std::string output = world.folder + (word ? "/not-costed.docx" : "/not-costed.xlsx");
      ASSERT_TRUE(builder->BuildAssemblyReport(CString::FromUtf8(copy), CString::FromUtf8(output), 0.0, true, word));
      if (word) {
        // The part table's row ("Cover [Default]"): name, method, instances, unit and total figures, template.
        // The ten costliest parts leave the cover out: it has no cost to rank.
        const std::vector<std::string> cells = Paragraphs(PackagePart(output, "word/document.xml"));
        EXPECT_EQ(std::count(cells.begin(), cells.end(), std::string("Cover")), 0);
        const auto row = std::find_if(cells.begin(), cells.end(), [](const std::string& c) { return c.rfind("Cover [", 0) == 0; });
        ASSERT_NE(row, cells.end());
        ASSERT_GE(cells.end() - row, 6);
        EXPECT_EQ(std::vector<std::string>(row + 3, row + 5), (std::vector<std::string>{"not costed", "not costed"}));
      } else {
        const std::string text = PlainText(PackagePart(output, "xl/sharedStrings.xml"));
        const size_t row = text.find("Cover [");
        ASSERT_NE(row, std::string::npos) << text;
        EXPECT_NE(text.find("not costed", row), std::string::npos) << text.substr(row, 200);
      }
    }
  }

  // The user makes the cover plastic on the molding template, with the press's cycle for the lot.
  Weldment::ConfigInterface* coverConfiguration = cover->GetConfiguration(-1);
  auto* plastic = dynamic_cast<Weldment::GeneralBodyInterface*>(coverConfiguration->ChangeBodyType(machined, 4));
  ASSERT_TRUE(plastic);
  ASSERT_TRUE(plastic->SetTemplate(molding, false));
  plastic->Update(true);
  Weldment::MoldedData data = plastic->GetMoldedData();
  data.calculationMethod = 1;
  data.cycleTime = moldingsample::SampleRows::kPlasticShotSeconds * plastic->GetLotSize() / 3600.0;
  plastic->SetMoldedData(data);
  plastic->Recalculate(true);
  assembly->CostAllComponents();
  ServeMessages();
  EXPECT_TRUE(plastic->GetPricingNotices().empty());
  EXPECT_NEAR(each(cover), 24.30, 0.005) << "as cost_samples --method plastic prices the cover alone";
  EXPECT_NEAR(configuration->GetTotalCost(), others() + each(cover), 1e-6);

  world.addin.DocumentClosing(sink);
  world.app->CloseAll();
  world.Forget();
}

// The texts of a written package's part, placeholders and all, as one string.
std::string PackagePart(const std::string& path, const std::string& part) {
  try {
    return mrv::office::Package::Read(CString::FromUtf8(path)).Get(part);
  } catch (const std::exception&) {
    return std::string();
  }
}

// Only the characters of the XML's text nodes.
std::string PlainText(const std::string& xml) {
  std::string text;
  bool inTag = false;
  for (char ch : xml) {
    if (ch == '<') inTag = true;
    else if (ch == '>') inTag = false;
    else if (!inTag) text += ch;
  }
  return text;
}

// The texts of a Word part's paragraphs, in order.
std::vector<std::string> Paragraphs(const std::string& xml) {
  std::vector<std::string> paragraphs;
  for (size_t at = xml.find("<w:p>"); at != std::string::npos; at = xml.find("<w:p>", at + 1)) {
    const size_t end = xml.find("</w:p>", at);
    paragraphs.push_back(PlainText(xml.substr(at, end == std::string::npos ? std::string::npos : end - at)));
  }
  return paragraphs;
}

// Each heading is a whole paragraph of the Word part: a deleted table took nothing of the text below it.
void ExpectHeadings(const std::string& xml, const std::vector<std::string>& headings, const std::string& what) {
  const std::vector<std::string> paragraphs = Paragraphs(xml);
  for (const std::string& heading : headings)
    EXPECT_TRUE(std::find(paragraphs.begin(), paragraphs.end(), heading) != paragraphs.end()) << what << ": " << heading;
}

std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// The bracket costed by whole sheets with a baseline set, saved by the host, closed and opened again:
// the baseline comes back with the same figures, rows and pictures; the template, the stock sheet and the
// nesting are not stored, so the reopened baseline has none of them (its base column prices by mass, its
// sheet cost is 0).
// The block's copy in the world's folder made a part of two bodies: its own and a lid of the cover's ABS.
bool GiveTheBlockAnAbsLid(const std::string& folder) {
  std::string problem;
  Morvhost::ModelDescription block, cover;
  const CString blockPath = CString::FromUtf8(folder + "/machined-block.mrvprt");
  if (!Morvhost::DocumentFile::Read(blockPath, block, problem) ||
      !Morvhost::DocumentFile::Read(CString::FromUtf8(folder + "/plastic-cover.mrvprt"), cover, problem))
    return false;
  host::GeomBody lid = cover.ActiveConfiguration()->geometry.bodies.front();
  lid.name = "Lid";
  lid.material = "ABS";
  block.ActiveConfiguration()->geometry.bodies.push_back(lid);
  return Morvhost::DocumentFile::Write(block, blockPath, problem);
}

// The block made of two bodies, the second a lid of ABS, which the machining template does not hold: the
// lid is not costed and the block's figure is its steel body's alone. Every report row that prints that
// figure marks it partial and names the lid: the gearbox's part rows (document and workbook) and its
// ten costliest parts, and the block's own report, whose body table reads the lid as not costed rather than
// at the stand-in's price.
TEST(GearboxAssembly, APartCostedButForABodyIsMarkedPartialWhereverItsFigureIsPrinted) {
  GearboxWorld world;
  ASSERT_FALSE(world.assemblyPath.empty());
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(GiveTheBlockAnAbsLid(world.folder));
  ASSERT_TRUE(multibodysample::WriteSampleTemplate(*world.bridge->GetTemplateManager(),
                                                   CString::FromUtf8(world.folder + "/samples.mrvctc"), u"samples.mrvcts",
                                                   u"samples.mrvctm"));
  const std::string reports = world.folder + "/reports";
  std::filesystem::create_directories(reports);
  world.app->SetUserPreferenceText(76, CString::FromUtf8(reports));
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string shipped = std::string(source ? source : ".") + "/resources/reports/";
  for (const char* name : {"CostingReport_Assembly.dot", "CostingReport_Assembly.xlt", "CostingReport_Part.dot",
                           "CostingReport_Part.xlt"})
    mrv::office::Package::FromFolder(CString::FromUtf8(shipped + name)).Write(CString::FromUtf8(reports + "/" + name));

  CComPtr<Morvhost::IModelDocument> model;
  parttest::TestAssemblySink* sink = nullptr;
  Weldment::AssemblyInterface* assembly = world.TakeUpAssembly(model, sink);
  ASSERT_TRUE(assembly) << world.app->LastOpenError();
  assembly->CostAllComponents();
  ServeMessages();
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  Weldment::PartInterface* block = nullptr;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts())
    if (NameOf(*component).rfind("Block", 0) == 0) block = dynamic_cast<Weldment::PartInterface*>(component);
  ASSERT_TRUE(block);
  Weldment::ConfigInterface* own = block->GetConfiguration(-1);
  ASSERT_TRUE(own);
  ASSERT_EQ(own->GetBodies().size(), 2u);
  ASSERT_EQ(Weldment::NotCostedBodyNames(own), CString(u"Lid"));
  const double figure = block->GetCost(own->GetId(), false);
  ASSERT_GT(figure, 0.0);
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.2f", figure);
  const std::string price = printed;
  const std::string mark = "(partial: Lid not costed)";

  std::shared_ptr<Weldment::CostReport> builder = Weldment::MakeAssemblyReportBuilder();
  builder->Initialize(world.bridge->GetEngineResourceModule(), assembly);
  for (const bool word : {true, false}) {
    SCOPED_TRACE(word ? "assembly document" : "assembly workbook");
    const std::string output = world.folder + (word ? "/partial.docx" : "/partial.xlsx");
    const std::string name = word ? "CostingReport_Assembly.dot" : "CostingReport_Assembly.xlt";
    ASSERT_TRUE(builder->BuildAssemblyReport(CString::FromUtf8(reports + "/" + name), CString::FromUtf8(output), 0.0,
                                             true, word));
    if (word) {
      const std::vector<std::string> cells = Paragraphs(PackagePart(output, "word/document.xml"));
      const auto row = std::find_if(cells.begin(), cells.end(), [](const std::string& c) { return c.rfind("Block [", 0) == 0; });
      ASSERT_NE(row, cells.end());
      ASSERT_GE(cells.end() - row, 5);
      // Name, method, instances, then the unit and total figures.
      EXPECT_EQ(row[3], price + " " + mark);
      EXPECT_EQ(row[4], price + " " + mark);
      // The ten costliest parts rank the block by the same figure, marked alike.
      EXPECT_EQ(std::count(cells.begin(), cells.end(), price + " " + mark), 3);
    } else {
      const std::string text = PlainText(PackagePart(output, "xl/sharedStrings.xml"));
      EXPECT_NE(text.find(price + " " + mark), std::string::npos) << text;
    }
  }

  Weldment::PartInterface* document = block;
  ASSERT_TRUE(document->GetReportOptions());
  Weldment::ReportOptions& options = *document->GetReportOptions();
  options.OutputFolder = CString::FromUtf8(world.folder + "/");
  options.quoteReport = 0;
  for (const bool word : {true, false}) {
    SCOPED_TRACE(word ? "part document" : "part workbook");
    options.TemplateName = word ? u"CostingReport_Part.dot" : u"CostingReport_Part.xlt";
    options.ReportFormat = word ? 0 : 1;
    options.OutputFileName = word ? u"block.docx" : u"block.xlsx";
    document->PublishReport(0.0, true);
    const std::string output = world.folder + (word ? "/block.docx" : "/block.xlsx");
    ASSERT_TRUE(std::filesystem::exists(output));
    const std::string text = word ? PlainText(PackagePart(output, "word/document.xml"))
                                  : PlainText(PackagePart(output, "xl/sharedStrings.xml"));
    // The document prints the price with its currency; the workbook keeps the currency in a cell of its own.
    EXPECT_NE(text.find(price + (word ? " USD " : " ") + mark), std::string::npos) << text;
    // The lid's row: not costed, and no price of the steel that would stand in for its ABS.
    const size_t lid = text.find("Lid");
    ASSERT_NE(lid, std::string::npos) << text;
    EXPECT_NE(text.find("not costed", lid), std::string::npos) << text.substr(lid, 200);
  }
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

TEST(GearboxAssembly, TheBracketsBaselineIsSavedAndReopenedThroughTheHost) {
  GearboxWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  const std::string path = world.folder + "/sheet-metal-bracket.mrvprt";
  auto open = [&]() -> Weldment::SheetMetalBody* {
    long errors = 0, warnings = 0;
    CComPtr<Morvhost::IModelDocument> model;
    world.app->OpenDoc(CComBSTR(CString::FromUtf8(path)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    world.addin.AddPart(model);
    world.addin.TaskpaneCreated();
    world.addin.PendingEventsDue();
    Weldment::PartInterface* part = world.project->GetCurrentPart();
    Weldment::ConfigInterface* configuration = part ? part->GetCurrentConfiguration() : nullptr;
    if (!configuration || configuration->GetBodies().empty()) return nullptr;
    return dynamic_cast<Weldment::SheetMetalBody*>(configuration->GetBodies().front());
  };
  Weldment::SheetMetalBody* body = open();
  ASSERT_TRUE(body);
  world.project->SetDataLoaded(true);
  world.project->GetCurrentPart()->CreateCostingTree();
  body->SetSheetStock(2, 1.0, 0.5);
  ASSERT_TRUE(body->UpdateFromModel(true));
  ASSERT_GT(body->GetTotalCost(false, nullptr), 0.0);
  body->SetBaseline();
  auto* taken = dynamic_cast<Weldment::SheetMetalBaseline*>(body->GetSheetMetalBaseline());
  ASSERT_TRUE(taken);
  ASSERT_TRUE(taken->GetTemplate());
  ASSERT_GT(taken->nestingInfo.partsPerSheet, 0);
  struct {
    double totalCost, materialCost, manufacturingCost, weight, primaryModelArea;
    std::vector<Weldment::SheetMetalCutRow> cutRows;
    decltype(taken->bendsAndHems) bendsAndHems;
    decltype(taken->setupCosts) setupCosts;
    decltype(taken->operationRates) operationRates;
  } before{taken->totalCost,   taken->materialCost, taken->manufacturingCost, taken->weight,
           taken->primaryModelArea, taken->cutRows, taken->bendsAndHems,      taken->setupCosts,
           taken->operationRates};
  EXPECT_TRUE(taken->GetFoldedPicture());
  EXPECT_TRUE(taken->GetFlattenedPicture());
  EXPECT_FALSE(before.cutRows.empty());

  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  CComPtr<Morvhost::IModelDocument> saved = world.addin.active;
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  saved.Release();
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(path))), S_OK);
  world.Forget();

  Weldment::SheetMetalBody* reopened = open();
  ASSERT_TRUE(reopened);
  auto* stored = dynamic_cast<Weldment::SheetMetalBaseline*>(reopened->GetSheetMetalBaseline());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->totalCost, before.totalCost);
  EXPECT_EQ(stored->materialCost, before.materialCost);
  EXPECT_EQ(stored->manufacturingCost, before.manufacturingCost);
  EXPECT_EQ(stored->weight, before.weight);
  EXPECT_EQ(stored->primaryModelArea, before.primaryModelArea);
  EXPECT_EQ(stored->cutRows, before.cutRows);
  EXPECT_EQ(stored->bendsAndHems, before.bendsAndHems);
  EXPECT_EQ(stored->setupCosts, before.setupCosts);
  EXPECT_EQ(stored->operationRates, before.operationRates);
  EXPECT_TRUE(stored->IsDetailedCostingShown());
  EXPECT_TRUE(stored->GetFoldedPicture());
  EXPECT_TRUE(stored->GetFlattenedPicture());
  EXPECT_EQ(stored->GetTemplate(), nullptr);
  double width = 0.0, length = 0.0;
  EXPECT_EQ(stored->GetStockInfo(width, length), -1);
  EXPECT_EQ(stored->nestingInfo.partsPerSheet, 0);
  EXPECT_EQ(stored->GetSheetMaterialCost(), 0.0);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

TEST(GearboxAssembly, PublishesItsWordAndExcelReportsFromTheShippedTemplatesWithTheEnginesFigures) {
  GearboxWorld world(true);
  ASSERT_FALSE(world.assemblyPath.empty());
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  EXPECT_GT(world.CostPartAlone("machined-block.mrvprt", 1), 0.0);
  EXPECT_GT(world.CostPartAlone("turned-shaft.mrvprt", 3), 0.0);
  EXPECT_GT(world.CostPartAlone("sheet-metal-bracket.mrvprt", 0), 0.0);

  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> model;
  world.app->OpenDoc(CComBSTR(CString::FromUtf8(world.assemblyPath)), 2, 0, CComBSTR(u""), &errors, &warnings, &model);
  ASSERT_TRUE(model) << world.app->LastOpenError();
  parttest::TestAssemblySink* sink = world.addin.AddAssembly(model);
  world.addin.queueUpdates = true;
  world.addin.TaskpaneCreated();
  world.addin.PendingEventsDue();
  for (const CComPtr<Morvhost::HostDocument>& opened : world.app->Documents())
    if (Morvhost::HostDocument::FromModel(model) != opened.p && opened->Description().type == 1)
      world.addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
  world.addin.active = model;
  world.addin.PendingEventsDue();
  Weldment::AssemblyInterface* assembly = world.project->GetAssembly(false);
  ASSERT_TRUE(assembly);
  world.project->SetDataLoaded(true);
  assembly->Rebuild();
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
    const std::string name = NameOf(*component);
    auto* part = dynamic_cast<Weldment::PartInterface*>(component);
    if (part && name.rfind("Block", 0) == 0) GearboxWorld::CostBodies(*part, 1);
    if (part && name.rfind("Shaft", 0) == 0) GearboxWorld::CostBodies(*part, 3);
  }
  auto* fit = dynamic_cast<Weldment::ComponentCustomOperationInterface*>(
      assembly->CreateCustomOperation(10, dynamic_cast<Weldment::CostEntityInterface*>(configuration)));
  ASSERT_TRUE(fit);
  fit->SetName(u"Fit");
  fit->SetTimeSeconds(1800.0);
  fit->SetHourlyRate(60.0, true);
  ASSERT_TRUE(configuration->AddCustomOperation(fit));
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  CComPtr<Morvhost::IComponent> block;
  ASSERT_EQ(host->GetComponentByName(CComBSTR(u"Block-1"), &block), S_OK);
  fit->SetComponents({block});
  assembly->CostAllComponents();
  ServeMessages();
  ASSERT_NEAR(fit->GetCost(), 30.0, 1e-9);

  // The shaft is bought in at 25.00 a part, entered as the user enters it on the assembly's component row;
  // recosting the assembly keeps it purchased.
  Weldment::PartInterface* shaft = nullptr;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts())
    if (NameOf(*component).rfind("Shaft", 0) == 0) shaft = dynamic_cast<Weldment::PartInterface*>(component);
  ASSERT_TRUE(shaft);
  shaft->SetCustomCost(25.0, Weldment::AssemblyCostEntered);
  shaft->SetComponentCostSource(Weldment::AssemblyCostEntered);
  assembly->RecostCurrentConfiguration();
  ServeMessages();
  ASSERT_EQ(shaft->GetCostingMode(), 1);
  // The cover on the Partshelf at 8.00 a part, listed with the assembly's Partshelf parts.
  Weldment::PartInterface* cover = nullptr;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts())
    if (NameOf(*component).rfind("Cover", 0) == 0) cover = dynamic_cast<Weldment::PartInterface*>(component);
  ASSERT_TRUE(cover);
  ASSERT_TRUE(cover->IsPartOverride());
  assembly->SetProjectValue(1);
  cover->SetCustomCost(8.0, Weldment::AssemblyCostEntered);
  assembly->RecostCurrentConfiguration();
  ServeMessages();

  // The baseline of this costing; then the operation takes twice as long and the assembly is recosted.
  assembly->SetBaseline();
  Weldment::AssemblyBaseline* baseline = assembly->GetBaseline();
  ASSERT_TRUE(baseline);
  // The engine as it ships installs the report builder: the baseline kept the builder's rows.
  EXPECT_EQ(baseline->GetTopPartRows().size(), 4u);  // block, shaft, bracket and the cover
  EXPECT_EQ(baseline->GetCostedPartRows().size(), 2u);
  ASSERT_EQ(baseline->GetPurchasedPartRows().size(), 1u);
  ASSERT_EQ(baseline->GetPartshelfPartRows().size(), 1u);
  EXPECT_NEAR(baseline->GetPartshelfPartRows().front().unitCost, 8.0, 1e-9);
  EXPECT_NEAR(baseline->GetPurchasedPartRows().front().unitCost, 25.0, 1e-9);
  const double baselineTotal = baseline->GetTotalCost();
  fit->SetTimeSeconds(3600.0);
  assembly->RecostCurrentConfiguration();
  ServeMessages();
  const double total = configuration->GetTotalCost();
  EXPECT_NEAR(total - baselineTotal, 30.0, 1e-6);
  EXPECT_EQ(shaft->GetCostingMode(), 1);

  Weldment::ReportOptions* options = assembly->GetReportOptions();
  ASSERT_TRUE(options);
  options->publishCompany = 1;
  options->company = u"Morvane Works";
  options->publishQuantity[0] = 1;
  options->quantity[0] = u"10";
  options->publishQuantity[1] = 1;
  options->quantity[1] = u"some";

  // The shipped templates, packed as the build packs them.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string shipped = std::string(source ? source : ".") + "/resources/reports/";
  const std::string templates = world.folder + "/reports";
  std::filesystem::create_directories(templates);
  for (const char* name : {"CostingReport_Assembly.dot", "CostingReport_Simple_Estimate_Assembly.dot", "CostingReport_Assembly.xlt"})
    mrv::office::Package::FromFolder(CString::FromUtf8(shipped + name)).Write(CString::FromUtf8(templates + "/" + name));

  std::shared_ptr<Weldment::CostReport> builder = Weldment::MakeAssemblyReportBuilder();
  builder->Initialize(world.bridge->GetEngineResourceModule(), assembly);
  struct Run {
    const char* templateName;
    const char* output;
    bool word;
    int quote;
    const char* part;
    std::vector<std::string> absent;
  } runs[] = {// The welding table always goes; so does the sub-assembly breakdown without sub-assembly costing.
              {"CostingReport_Assembly.dot", "standard.docx", true, 0, "word/document.xml",
               {"Welds", "Sub-assembly cost breakdown", "Setup time"}},
              // The quote layout drops the part rows of material and times.
              {"CostingReport_Simple_Estimate_Assembly.dot", "quote.docx", true, 1, "word/document.xml",
               {"Welds", "Setup time", "Time per part", "Operation time"}},
              {"CostingReport_Assembly.xlt", "report.xlsx", false, 0, "xl/sharedStrings.xml", {}}};
  for (const Run& run : runs) {
    options->quoteReport = run.quote;
    const std::string output = world.folder + "/" + run.output;
    ASSERT_TRUE(builder->BuildAssemblyReport(CString::FromUtf8(templates + "/" + run.templateName),
                                             CString::FromUtf8(output), 0.0, true, run.word))
        << run.output;
    const std::string text = PlainText(PackagePart(output, run.part) +
                                       (run.word ? std::string() : PackagePart(output, "xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(text.empty()) << run.output;
    // Every placeholder was filled or went with its row.
    EXPECT_EQ(text.find("&lt;"), std::string::npos) << run.output << ": " << text.substr(text.find("&lt;") == std::string::npos ? 0 : text.find("&lt;"), 80);
    EXPECT_EQ(text.find("/&gt;"), std::string::npos) << run.output;
    EXPECT_NE(text.find("Morvane Works"), std::string::npos) << run.output;
    EXPECT_NE(text.find("Fit"), std::string::npos) << run.output;
    EXPECT_NE(text.find(Number(total)), std::string::npos) << run.output << " shows the total " << Number(total);
    EXPECT_NE(text.find(Number(baselineTotal)), std::string::npos) << run.output << " shows the baseline's total";
    EXPECT_NE(text.find("N/A"), std::string::npos) << run.output << ": a quantity that is no number has no price";
    for (const std::string& gone : run.absent) EXPECT_EQ(text.find(gone), std::string::npos) << run.output << ": " << gone;
    if (run.word) ExpectHeadings(PackagePart(output, run.part), {"Assembly operations", "Not costed", "Baseline"}, run.output);
    if (run.quote == 0) {
      EXPECT_NE(text.find("Purchased parts"), std::string::npos) << run.output << ": the bought-in shaft's table";
      EXPECT_NE(text.find(Number(25.0)), std::string::npos) << run.output << ": the shaft's price";
      EXPECT_NE(text.find("Partshelf parts"), std::string::npos) << run.output << ": the cover's table";
      EXPECT_NE(text.find(Number(8.0)), std::string::npos) << run.output << ": the cover's price";
    }
  }

  // A part whose total the user overrode counts with that total, and the report's total and shares are
  // of the assembly total that holds it: the printed shares add up against the printed price.
  Weldment::PartInterface* blockPart = nullptr;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts())
    if (NameOf(*component).rfind("Block", 0) == 0) blockPart = dynamic_cast<Weldment::PartInterface*>(component);
  ASSERT_TRUE(blockPart);
  Weldment::ConfigInterface* blockConfiguration = blockPart->GetConfiguration(-1);
  ASSERT_TRUE(blockConfiguration);
  blockConfiguration->SetTotalCostOverride(1000.0);
  ASSERT_TRUE(blockConfiguration->HasTotalCostOverride());
  assembly->RecostCurrentConfiguration();
  ServeMessages();
  const double overridden = configuration->GetTotalCost();
  EXPECT_GT(overridden, 1000.0);
  EXPECT_GT(overridden, total);
  // The operation's share of the new total, as printed; it was another before the override.
  const double operations = configuration->GetOperationsCost();
  const std::string share = std::to_string(std::lround(operations * 100.0 / overridden)) + "%";
  ASSERT_NE(share, std::to_string(std::lround(operations * 100.0 / total)) + "%");
  for (const Run& run : {runs[0], runs[2]}) {
    options->quoteReport = 0;
    const std::string output = world.folder + "/override-" + run.output;
    ASSERT_TRUE(builder->BuildAssemblyReport(CString::FromUtf8(templates + "/" + run.templateName),
                                             CString::FromUtf8(output), 0.0, true, run.word));
    const std::string text = PlainText(PackagePart(output, run.part) +
                                       (run.word ? std::string() : PackagePart(output, "xl/worksheets/sheet1.xml")));
    EXPECT_NE(text.find(Number(overridden)), std::string::npos) << run.output << " shows the total " << Number(overridden);
    EXPECT_NE(text.find(share), std::string::npos) << run.output << " shows the operations' share " << share;
  }

  world.addin.DocumentClosing(sink);
  world.app->CloseAll();
  world.Forget();
}

// The two brackets in a sub-assembly document of their own ("Mount-1"), the gearbox costed by level: the
// mount is costed as a unit of its brackets, listed as a calculated sub-assembly with its price, and the
// Word report and the workbook show it beside the parts the gearbox holds directly.
TEST(GearboxAssembly, CostsItsBracketMountAsAUnitAndListsItInItsReports) {
  GearboxWorld world(false, true);
  ASSERT_FALSE(world.assemblyPath.empty());
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(world.project);
  const double block = world.CostPartAlone("machined-block.mrvprt", 1);
  const double shaft = world.CostPartAlone("turned-shaft.mrvprt", 3);
  const double bracket = world.CostPartAlone("sheet-metal-bracket.mrvprt", 0);
  ASSERT_GT(block, 0.0);
  ASSERT_GT(shaft, 0.0);
  ASSERT_GT(bracket, 0.0);

  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> model;
  world.app->OpenDoc(CComBSTR(CString::FromUtf8(world.assemblyPath)), 2, 0, CComBSTR(u""), &errors, &warnings, &model);
  ASSERT_TRUE(model) << world.app->LastOpenError();
  parttest::TestAssemblySink* sink = world.addin.AddAssembly(model);
  world.addin.queueUpdates = true;
  world.addin.TaskpaneCreated();
  world.addin.PendingEventsDue();
  // The add-in follows every document the host opened with the gearbox, the mount's too.
  for (const CComPtr<Morvhost::HostDocument>& opened : world.app->Documents()) {
    if (Morvhost::HostDocument::FromModel(model) == opened.p) continue;
    if (opened->Description().type == Morvhost::mrvDocPART)
      world.addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
    else if (opened->Description().type == Morvhost::mrvDocASSEMBLY)
      world.addin.AddAssembly(static_cast<Morvhost::IModelDocument*>(opened.p));
  }
  world.addin.active = model;
  world.addin.PendingEventsDue();
  Weldment::AssemblyInterface* assembly = world.project->GetAssembly(false);
  ASSERT_TRUE(assembly);
  world.project->SetDataLoaded(true);
  assembly->SetRollUpByLevel(true);
  assembly->Rebuild();
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  ASSERT_EQ(configuration->GetSubAssemblies().size(), 1u);
  Weldment::AssemblyInterface* mount = configuration->GetSubAssemblies().front();
  ASSERT_TRUE(mount);
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
    const std::string name = NameOf(*component);
    auto* part = dynamic_cast<Weldment::PartInterface*>(component);
    if (part && name.rfind("Block", 0) == 0) GearboxWorld::CostBodies(*part, 1);
    if (part && name.rfind("Shaft", 0) == 0) GearboxWorld::CostBodies(*part, 3);
  }
  assembly->CostAllComponents();
  ServeMessages();

  // The mount is the price of its two brackets; the gearbox adds it once to its own parts. The baseline
  // keeps the rows the report builder collects: the mount as the one calculated sub-assembly.
  EXPECT_NEAR(mount->GetCost(-1, false), 2.0 * bracket, 1e-6);
  const double total = configuration->GetTotalCost();
  EXPECT_NEAR(total, block + shaft + 2.0 * bracket, 1e-6);
  assembly->SetBaseline();
  Weldment::AssemblyBaseline* baseline = assembly->GetBaseline();
  ASSERT_TRUE(baseline);
  ASSERT_EQ(baseline->GetCostedSubAssemblyRows().size(), 1u);
  EXPECT_TRUE(baseline->GetPurchasedSubAssemblyRows().empty() && baseline->GetExcludedSubAssemblyRows().empty());
  const Weldment::ComponentCostRow& row = baseline->GetCostedSubAssemblyRows().front();
  EXPECT_EQ(row.name.ToUtf8().rfind("Mount-1", 0), 0u) << row.name.ToUtf8();
  EXPECT_EQ(row.instanceCount, 1);
  EXPECT_NEAR(row.unitCost, 2.0 * bracket, 1e-6);
  // The brackets are costed in the mount, not listed among the gearbox's own parts.
  EXPECT_EQ(baseline->GetCostedPartRows().size(), 2u);

  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string shipped = std::string(source ? source : ".") + "/resources/reports/";
  const std::string templates = world.folder + "/reports";
  std::filesystem::create_directories(templates);
  for (const char* name : {"CostingReport_Assembly.dot", "CostingReport_Assembly.xlt"})
    mrv::office::Package::FromFolder(CString::FromUtf8(shipped + name)).Write(CString::FromUtf8(templates + "/" + name));
  std::shared_ptr<Weldment::CostReport> builder = Weldment::MakeAssemblyReportBuilder();
  builder->Initialize(world.bridge->GetEngineResourceModule(), assembly);
  struct Run {
    const char* templateName;
    const char* output;
    bool word;
    const char* table;  // the heading of the calculated sub-assemblies
  } const runs[] = {{"CostingReport_Assembly.dot", "mount.docx", true, "Sub-assembly cost breakdown"},
                    {"CostingReport_Assembly.xlt", "mount.xlsx", false, "Calculated sub-assemblies"}};
  for (const Run& run : runs) {
    const std::string output = world.folder + "/" + run.output;
    ASSERT_TRUE(builder->BuildAssemblyReport(CString::FromUtf8(templates + "/" + run.templateName),
                                             CString::FromUtf8(output), 0.0, true, run.word))
        << run.output;
    const std::string text =
        PlainText(run.word ? PackagePart(output, "word/document.xml")
                           : PackagePart(output, "xl/sharedStrings.xml") + PackagePart(output, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(text.empty()) << run.output;
    EXPECT_EQ(text.find("&lt;"), std::string::npos) << run.output;
    EXPECT_NE(text.find(run.table), std::string::npos) << run.output;
    if (run.word) ExpectHeadings(PackagePart(output, "word/document.xml"), {run.table, "Not costed", "Baseline"}, run.output);
    EXPECT_NE(text.find("Mount-1"), std::string::npos) << run.output << " lists the mount";
    EXPECT_NE(text.find(Number(2.0 * bracket)), std::string::npos) << run.output << " prices the mount " << Number(2.0 * bracket);
    EXPECT_NE(text.find(Number(total)), std::string::npos) << run.output << " shows the total " << Number(total);
  }

  world.addin.DocumentClosing(sink);
  world.app->CloseAll();
  world.Forget();
}

}  // namespace gearbox_assembly_end_to_end_test
