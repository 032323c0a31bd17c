// The main job's costing of sample parts, as a user sees it: the add-in is registered into a private
// registry store and the host stand-in loads it from there, opens each document and runs the add-in's
// "Run mrvCosting" command on it; the add-in's engine takes the document up and costs it on the samples'
// templates (written through the add-in's template store into a private folder the host is told to
// search), and the figures are read through the engine's accessors and printed: each body's material,
// manufacturing with its setup share, markup and total per part, for the order's quantity; a sheet-metal
// body also shows its blank, bends, punches and cut paths, and its material again in whole sheets with the
// blanks nested; a welded part shows its members and each weld bead with its weld method's setup. An
// assembly has all its components costed as the pane's cost-all button does, and shows each part with its
// instances, the assembly's own operations and its total.
// A part the user costs as cast, plastic-molded or printed (--method) has its bodies costed as that kind on
// the samples' molding or additive template, as the pane's costing-method choice does: material with its
// scrap, the process on the template's machine, the mold's share per part, markup and total.
//   cost_samples [--stock block|cylinder] [--method casting|plastic|additive] <document>...
//   (the stock and the method apply to the documents after them)
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "AddinBridgeExport.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostEntityInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "MachinedSampleTemplate.h"
#include "AdditiveSampleTemplate.h"
#include "GeneralBodyInterface.h"
#include "MachiningBody.h"
#include "ModelMaterialCheck.h"
#include "MoldingSampleTemplate.h"
#include "MachiningTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "MultibodySampleTemplate.h"
#include "ProcessFeatureInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "WeldmentFactoryKeys.h"
#include "CustomOperationInterface.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "PartInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmPatternedHoleInterface.h"

#include "com/Unknown.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"

namespace {

// The host preference listing the user's template folders.
constexpr long kTemplateFoldersPreference = 77;
// The body classes the samples cost, by their class key.
constexpr int32_t kSheetMetalKind = static_cast<int32_t>(Weldment::BodyTypeEnum::SheetMetalBody);
constexpr int32_t kMachinedKind = static_cast<int32_t>(Weldment::BodyTypeEnum::MachiningBody);
constexpr int32_t kMemberKind = static_cast<int32_t>(Weldment::BodyTypeEnum::WeldmentBody);

struct Document {
  std::string path;
  int32_t stockType = 0;  // 0: the body's own choice
  int32_t bodyKind = 0;   // 0: as the model's bodies come; 4 plastic, 5 casting, 6 additive
};

// The molding and additive templates: outside the template folders when costing here, so that the other
// samples' choice of their first template stays as it is; in the folder with the others for --templates.
struct FormedTemplates {
  CString molding, additive;
};

std::string ModelMaterialOf(Morvhost::IModelDocument* model, const std::string& bodyName);
const char* ModelKindOf(Morvhost::IModelDocument* model, const std::string& bodyName);
bool PrintNotices(const std::vector<CString>& notices);
void PrintNotCosted(const std::string& name, const char* kind, const std::string& material,
                    const std::vector<CString>& notices);

Weldment::BodyInterface* MakeFormedBody(Weldment::ConfigInterface& configuration, Weldment::BodyInterface* body,
                                        int32_t kind, const CString& templatePath);

template <class List>
double SumOfCosts(const List& list) {
  double sum = 0.0;
  for (auto* feature : list) sum += feature->GetCost();
  return sum;
}

// The setup share of the manufacturing cost: what the features' own costs leave of it.
double SetupShare(Weldment::MachiningBody& body) {
  double features = SumOfCosts(body.GetHoleFeatures()) + SumOfCosts(body.GetMillFeatures()) +
                    SumOfCosts(body.GetChamferFeatures()) + SumOfCosts(body.GetFaceFeatures()) +
                    SumOfCosts(body.GetGrooveFeatures()) + SumOfCosts(body.GetEndProfileFeatures()) +
                    SumOfCosts(body.GetFilletFeatures()) + SumOfCosts(body.GetCutPathFeatures()) +
                    SumOfCosts(body.GetVolumeFeatures()) + SumOfCosts(body.GetLibraryFeatures());
  std::vector<Weldment::mvmHoleInterface*> holes;
  for (Weldment::mvmPatternedHoleInterface* pattern : body.GetPatternedHoles()) {
    pattern->GetHoles(holes);
    features += SumOfCosts(holes);
  }
  return body.GetManufacturingCost() - features;
}

// A sheet-metal body costed from the model as the pane's cost-now button does: by weight, then again in
// whole sheets of the template's size. False when it is not costed or a figure is not priced.
bool CostSheetMetalBody(Weldment::SheetMetalBodyInterface& body, Morvhost::IModelDocument* model) {
  // The user prices the blank by its flat pattern's area.
  if (Weldment::mvcSurfaceAreaDataInterface* blank = body.GetSurfaceAreaData()) blank->SetBlankSizeType(1);
  if (!body.UpdateFromModel(true)) {
    std::printf("  %s: the model could not be read\n", body.GetName().ToUtf8().c_str());
    return false;
  }
  const std::string name = body.GetName().ToUtf8();
  if (Weldment::IsNotCosted(body)) {
    PrintNotCosted(name, ModelKindOf(model, name), ModelMaterialOf(model, name), body.GetPricingNotices());
    return false;
  }
  CString currency;
  double total = body.GetTotalCost(true, &currency);
  const std::string unit = currency.ToUtf8();
  Weldment::mvcSurfaceAreaDataInterface* blank = body.GetSurfaceAreaData();
  std::printf("  %s (sheet metal, %s, blank %.0f mm2, quantity %d, lot %d)\n", body.GetName().ToUtf8().c_str(),
              body.GetMaterialName().ToUtf8().c_str(), blank ? blank->GetBlankArea() : 0.0, body.GetTotalQuantity(),
              body.GetLotSize());
  double features = 0.0;
  for (Weldment::mvcFeatureInterface* feature : body.GetFeatures()) {
    std::printf("    %-14s %10.2f %s (%s)\n", feature->GetName().ToUtf8().c_str(), feature->GetCost(), unit.c_str(),
                feature->GetOperationName().ToUtf8().c_str());
    features += feature->GetCost();
  }
  for (Weldment::mvcCutPathInterface* path : body.GetCutPaths()) {
    std::printf("    %-14s %10.2f %s (%.1f mm)\n", path->GetName().ToUtf8().c_str(), path->GetCost(), unit.c_str(),
                path->GetCutLength() * 1000.0);
    features += path->GetCost();
  }
  for (Weldment::CustomOperationInterface* operation : body.GetCustomOperations()) features += operation->GetCost();
  std::printf("    material       %10.2f %s (by weight)\n", body.GetMaterialCost(), unit.c_str());
  std::printf("    manufacturing  %10.2f %s (setup %.2f)\n", body.GetManufacturingCost(), unit.c_str(),
              body.GetManufacturingCost() - features);
  std::printf("    markup         %10.2f %s\n", body.GetMarkUpCost(), unit.c_str());
  std::printf("    total per part %10.2f %s\n", total, unit.c_str());
  body.SetSheetStock(2, sheetmetalsample::SampleRows::kSheetLength, sheetmetalsample::SampleRows::kSheetWidth);
  body.Recalculate(true);
  total = body.GetTotalCost(true, nullptr);
  const Weldment::SheetMetalNestingResult nesting = body.GetNestingResult();
  std::printf("    in whole sheets of %.0f x %.0f mm: %d a sheet, %d sheets a lot\n",
              sheetmetalsample::SampleRows::kSheetLength * 1000.0, sheetmetalsample::SampleRows::kSheetWidth * 1000.0,
              nesting.partsPerSheet, nesting.sheetsPerLot);
  std::printf("    material       %10.2f %s (in sheets)\n", body.GetMaterialCost(), unit.c_str());
  std::printf("    total per part %10.2f %s\n", total, unit.c_str());
  return !PrintNotices(body.GetPricingNotices());
}

// The material the model gives a body: the body's own, else its configuration's ("" when none).
std::string ModelMaterialOf(Morvhost::IModelDocument* model, const std::string& bodyName) {
  Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(model);
  const Morvhost::ModelConfiguration* configuration = document ? document->Description().ActiveConfiguration() : nullptr;
  if (!configuration) return std::string();
#if MRV_HOST_HAS_GEOMETRY
  for (const host::GeomBody& body : configuration->geometry.bodies)
    if (body.name == bodyName && !body.material.empty()) return body.material;
#endif
  return configuration->material.ToUtf8();
}

// The body's kind as the model has it.
const char* ModelKindOf(Morvhost::IModelDocument* model, const std::string& bodyName) {
#if MRV_HOST_HAS_GEOMETRY
  Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(model);
  if (const Morvhost::ModelConfiguration* configuration = document ? document->Description().ActiveConfiguration() : nullptr)
    for (const host::GeomBody& body : configuration->geometry.bodies)
      if (body.name == bodyName) {
        if (body.kind == host::BodyKind::SheetMetal) return "sheet-metal body";
        if (body.kind == host::BodyKind::Structural) return "structural member";
        if (body.sheet) return "surface body";
      }
#endif
  (void)model;
  (void)bodyName;
  return "solid body";
}

// Prints what the body's figures could not price, one line each under them (the engine's own words:
// "not costed: ...", "material not priced: ...", "<feature> not priced: ..."); true when there was any.
bool PrintNotices(const std::vector<CString>& notices) {
  for (const CString& notice : notices) std::printf("    %s\n", notice.ToUtf8().c_str());
  return !notices.empty();
}

// Prints a body that is not costed: its kind as the model has it, its material, and why.
void PrintNotCosted(const std::string& name, const char* kind, const std::string& material,
                    const std::vector<CString>& notices) {
  std::printf("  %s (%s, %s)\n", name.c_str(), kind, material.empty() ? "no material" : material.c_str());
  PrintNotices(notices);
}

// What a component's figure in an assembly stands on: its kind, its stock and the body's own quantity
// (the assembly's order times the instances).
std::string BasisOf(Weldment::BodyInterface& body) {
  char text[160];
  CString stock;
  if (body.GetClassKind() == kSheetMetalKind) {
    std::snprintf(text, sizeof text, "sheet metal, by weight, quantity %d", body.GetTotalQuantity());
  } else if (body.GetClassKind() == kMachinedKind) {
    std::snprintf(text, sizeof text, "machined on %s stock (the part's own choice), quantity %d",
                  body.GetStockTypeText(&stock)->ToUtf8().c_str(), body.GetTotalQuantity());
  } else if (const int32_t type = body.GetBodyType(); type == 4 || type == 5) {
    std::snprintf(text, sizeof text, "%s on %s (the user's choice for its material), quantity %d",
                  type == 4 ? "plastic molded" : "cast",
                  std::filesystem::path(body.GetTemplatePath().ToUtf8()).filename().c_str(), body.GetTotalQuantity());
  } else {
    std::snprintf(text, sizeof text, "costed by its own kind");
  }
  return text;
}

// Serves this thread's messages, as the host's loop does, until `done` or a time limit.
bool ServeMessagesUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
  }
}

// The user picks the add-in's costing command on the active document of `docType`, and the host goes
// idle; false when the host has no such menu item.
bool RunCostingCommand(Morvhost::HostApplication* app, long docType) {
  if (!app->PickMenuItem(docType, u"&Run mrvCosting")) return false;
  app->GoIdle();
  return true;
}

std::string NameOf(Weldment::ModelInterface& component) {
  CString name;
  return component.GetName(name).ToUtf8();
}

// What one instance of a component part costs in the roll-up: a bought part its entered price, a made
// part its active configuration's total.
double UnitCostOf(Weldment::ModelInterface& part) {
  if (part.GetCostingMode() == 1) return part.GetCost(-1, false);
  Weldment::ConfigInterface* configuration = part.GetConfiguration(-1);
  return configuration ? part.GetCost(configuration->GetId(), false) : 0.0;
}

// The user's choice of costing method for a component body the machining template cannot cost because of
// its material: a part of a plastic or a casting material that the samples' molding template holds is
// set to be molded or cast on that template on the component's page, before all components are costed.
// Answers the body that takes its place, or the body itself when no molded kind fits.
Weldment::BodyInterface* ChooseMoldedMethod(CostingAppBridgeInterface& bridge, Weldment::ConfigInterface& configuration,
                                            Weldment::BodyInterface* body, Morvhost::IModelDocument* model,
                                            const CString& moldingPath) {
  std::shared_ptr<TemplateManagerInterface> manager = bridge.GetTemplateManager();
  std::unique_ptr<TemplateInterface> opened = manager ? manager->OpenTemplate(1, moldingPath) : nullptr;
  auto* molding = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
  if (!molding) return body;
  const CString material = Weldment::ModelMaterialName(model, body->GetHostBody());
  for (int32_t kind : {4, 5}) {
    if (!Weldment::TemplateOffersMaterial(*molding, kind, material)) continue;
    opened.reset();
    Weldment::BodyInterface* formed = MakeFormedBody(configuration, body, kind, moldingPath);
    return formed ? formed : body;
  }
  return body;
}

// An assembly, with its component documents, costed as the pane's cost-all button does; each costed part
// is one step of the progress window, in the order the run takes them. A component that is not costed or
// has a figure that is not priced says why under its line, and fails the assembly.
bool CostAssembly(Morvhost::HostApplication* app, CostingAppBridgeInterface& bridge, const std::string& title,
                  const CString& moldingPath) {
  // The host opened the part documents with the assembly; the user runs the costing command on the
  // assembly and the add-in follows it and its parts, and the host's idle time runs what the take-up queued.
  if (!RunCostingCommand(app, 2)) {
    std::printf("  the host has no costing command for assemblies: the add-in is not loaded\n");
    app->CloseAll();
    return false;
  }
  // The add-in's engine is made when its pane is first shown.
  std::shared_ptr<WeldmentPrjInterface> engine = bridge.GetEngine();
  if (!engine) {
    std::printf("  the add-in made no costing engine\n");
    app->CloseAll();
    return false;
  }
  WeldmentPrjInterface& project = *engine;
  Weldment::AssemblyInterface* assembly = project.GetAssembly(false);
  bool costed = false;
  if (!assembly) {
    std::printf("  the engine did not take the assembly up\n");
  } else {
    project.SetDataLoaded(true);
    std::map<Weldment::ModelInterface*, std::string> bases;  // how each part's bodies were costed
    // The walk of the take-up ran before the add-in followed the part documents: the rebuild a component
    // insertion queues brings the components in, as the host's next notification would.
    assembly->Rebuild();
    // A part nobody costed yet has bodies the engine has not read: each is read from its model first, as
    // the part's own cost-now button does, so that the run has figures to take.
    if (Weldment::AssemblyConfigInterface* walked = assembly->GetCurrentConfiguration())
      for (Weldment::ModelInterface* component : walked->GetDistinctParts())
        if (auto* part = Weldment::PartWrapperOf(component))
          if (Weldment::ConfigInterface* own = part->GetCurrentConfiguration()) {
            // A body the user gives another method is replaced in the list: the list is taken first.
            const std::list<Weldment::BodyInterface*> listed(own->GetBodies().begin(), own->GetBodies().end());
            for (Weldment::BodyInterface* body : listed) {
              const int32_t classKind = body->GetClassKind();
              if (classKind == kSheetMetalKind || classKind == kMachinedKind) body->CostFromModel();
              if (classKind == kMachinedKind && Weldment::IsNotCosted(*body)) {
                CComPtr<Morvhost::IModelDocument> partModel;
                part->GetModelDoc(partModel);
                body = ChooseMoldedMethod(bridge, *own, body, partModel, moldingPath);
              }
              // A part of many bodies of one kind (the frame's members) names that basis once.
              std::string& basis = bases[component];
              const std::string kind = BasisOf(*body);
              if (basis.find(kind) == std::string::npos) basis += (basis.empty() ? "" : "; ") + kind;
            }
          }
    assembly->CostAllComponents();
    // The roll-up is done when the run returns; the progress window's thread hands the run's finish back
    // through this thread's messages, served here as the host's loop would before the document closes.
    const auto served = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    ServeMessagesUntil([&] { return std::chrono::steady_clock::now() >= served; });
    Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
    if (!configuration || configuration->GetDistinctParts().empty()) {
      std::printf("  the assembly has no components to cost\n");
    } else {
      Weldment::ComponentDocumentList parts = configuration->GetDistinctParts();
      assembly->SortComponentsByName(parts);
      int step = 0;
      for (Weldment::ModelInterface* part : parts)
        if (part && !part->GetInstanceMark())
          std::printf("  costing %d / %zu: %s\n", ++step, parts.size(), NameOf(*part).c_str());
      CString currency;
      if (Weldment::CostEntityInterface* figures = configuration->AsCostEntity())
        figures->GetTotalCost(false, &currency);
      const double total = configuration->GetTotalCost();
      const std::string unit = currency.IsEmpty() ? std::string("USD") : currency.ToUtf8();
      int32_t instances = 0;
      for (Weldment::ModelInterface* part : parts)
        if (part) instances += configuration->GetInstanceCount(part);
      std::printf("  %s (assembly, %zu parts, %d instances)\n", title.c_str(), parts.size(), instances);
      bool allPriced = true;
      for (Weldment::ModelInterface* part : parts) {
        if (!part) continue;
        const int32_t count = configuration->GetInstanceCount(part);
        // What the part's bodies could not price: a part left out of the total says why instead of a figure.
        std::vector<CString> notices;
        bool notCosted = false;
        if (auto* wrapper = Weldment::PartWrapperOf(part); wrapper && !part->GetInstanceMark())
          if (Weldment::ConfigInterface* own = wrapper->GetCurrentConfiguration())
            for (Weldment::BodyInterface* body : own->GetBodies()) {
              if (body->IsExcluded()) continue;
              notCosted = notCosted || Weldment::IsNotCosted(*body);
              for (const CString& notice : body->GetPricingNotices()) notices.push_back(body->GetName() + u": " + notice);
            }
        const auto basis = bases.find(part);
        if (notCosted) {
          std::printf("    %-18s x%-3d not costed (%s)\n", NameOf(*part).c_str(), count,
                      basis == bases.end() ? "no bodies" : basis->second.c_str());
        } else {
          const double each = UnitCostOf(*part);
          std::printf("    %-18s x%-3d %10.2f %s each %10.2f %s (%s)%s\n", NameOf(*part).c_str(), count, each,
                      unit.c_str(), each * count, unit.c_str(),
                      basis == bases.end() ? "no bodies" : basis->second.c_str(),
                      part->GetInstanceMark() ? ", excluded" : "");
        }
        for (const CString& notice : notices) std::printf("      %s\n", notice.ToUtf8().c_str());
        allPriced = allPriced && notices.empty();
      }
      if (std::list<Weldment::CustomOperationInterface*>* operations = configuration->GetCustomOperationList())
        for (Weldment::CustomOperationInterface* operation : *operations)
          std::printf("    %-18s      %10.2f %s (assembly operation)\n", operation->GetName().ToUtf8().c_str(),
                      operation->GetCost(), unit.c_str());
      std::printf("    operations     %10.2f %s\n", configuration->GetOperationsCost(), unit.c_str());
      std::printf("    total          %10.2f %s%s\n", total, unit.c_str(),
                  allPriced ? "" : " (short of what is not costed or not priced above)");
      costed = allPriced;
    }
  }
  // The host closes the assembly with its parts; the add-in tells the engine as each goes.
  app->CloseAll();
  return costed;
}

// Each weld feature of the configuration with its cost and its weld method's setup; false when one of
// them is not priced.
bool PrintWeldFeatures(Weldment::ConfigInterface& configuration) {
  bool priced = true;
  for (Weldment::WeldFeatureInterface* weld : configuration.GetWeldFeatures()) {
    if (weld->GetKind() == 0)
      std::printf("  %s (weld bead, %.0f mm)\n", weld->GetName().ToUtf8().c_str(), weld->GetQuantity() * 1000.0);
    else
      std::printf("  %s (fillet weld, %.0f mm3)\n", weld->GetName().ToUtf8().c_str(), weld->GetQuantity() * 1e9);
    std::printf("    weld           %10.2f (%s)\n", weld->GetCost(), weld->GetCostText().ToUtf8().c_str());
    if (Weldment::mvcSetupCostInterface* setup = weld->GetSetupCost())
      std::printf("    setup          %10.2f (%s)\n", setup->GetCost(), setup->GetName().ToUtf8().c_str());
    priced = priced && weld->GetCost() > 0.0;
  }
  return priced;
}

const char* KindName(int32_t kind) {
  return kind == 4 ? "plastic molded" : kind == 5 ? "cast" : kind == 6 ? "3D printed" : "general";
}

// A body costed as the user's costing-method choice makes it: the body of that kind in its place, on the
// kind's template, updated from the model and costed as the pane's cost-now button does.
// The body of `kind` made in the place of `body`, on the kind's template, read from the model and costed
// as the pane's cost-now button does; null when the engine makes none or refuses the template.
// Read from the model, then costed as the pane's cost-now button does. The plastic rows give no cycle: the
// user enters the press's cycle for the lot on the pane.
void CostFromModel(Weldment::GeneralBodyInterface& formed, int32_t kind) {
  formed.Update(true);
  if (kind == 4) {
    Weldment::MoldedData data = formed.GetMoldedData();
    data.calculationMethod = 1;
    data.cycleTime = moldingsample::SampleRows::kPlasticShotSeconds * formed.GetLotSize() / 3600.0;
    formed.SetMoldedData(data);
  }
  formed.Recalculate(true);
}

Weldment::BodyInterface* MakeFormedBody(Weldment::ConfigInterface& configuration, Weldment::BodyInterface* body,
                                        int32_t kind, const CString& templatePath) {
  auto* formed = dynamic_cast<Weldment::GeneralBodyInterface*>(configuration.ChangeBodyType(body, kind));
  if (!formed || !formed->SetTemplate(templatePath, false) || !formed->IsTemplateAccepted()) return nullptr;
  CostFromModel(*formed, kind);
  return formed;
}

bool CostFormedBody(Weldment::ConfigInterface& configuration, Weldment::BodyInterface* body, int32_t kind,
                    const CString& templatePath, Morvhost::IModelDocument* model) {
  const std::string name = body->GetName().ToUtf8();
  Weldment::BodyInterface* changed = configuration.ChangeBodyType(body, kind);
  auto* formed = dynamic_cast<Weldment::GeneralBodyInterface*>(changed);
  if (!formed) {
    PrintNotCosted(name, ModelKindOf(model, name), ModelMaterialOf(model, name),
                   {CString::FromUtf8(std::string("not costed: the engine could not make it a ") + KindName(kind) + " body")});
    return false;
  }
  if (!formed->SetTemplate(templatePath, false) || !formed->IsTemplateAccepted()) {
    PrintNotCosted(name, ModelKindOf(model, name), ModelMaterialOf(model, name),
                   {CString::FromUtf8("not costed: the samples' " + std::string(kind == 6 ? "additive" : "molding") +
                                      " template was refused")});
    return false;
  }
  CostFromModel(*formed, kind);
  // A general body names its material through its stock material.
  Weldment::mvmStockMaterial* stock = formed->GetStockMaterial();
  const std::string material = stock ? stock->GetMaterialName().ToUtf8() : std::string();
  if (Weldment::IsNotCosted(*formed)) {
    PrintNotCosted(name, ModelKindOf(model, name), ModelMaterialOf(model, name), formed->GetPricingNotices());
    return false;
  }
  CString currency;
  const double total = formed->GetTotalCost(true, &currency);
  const std::string unit = currency.ToUtf8();
  std::printf("  %s (%s, %s, quantity %d, lot %d)\n", name.c_str(), KindName(kind), material.c_str(),
              formed->GetTotalQuantity(), formed->GetLotSize());
  if (kind == 6) {
    const Weldment::AdditiveData data = formed->GetAdditiveData();
    std::printf("    material       %10.2f %s (printed %.1f cm3, infill %.0f%%)\n", formed->GetMaterialCost(), unit.c_str(),
                formed->GetPrintedVolume() * 1e6, data.infillFraction * 100.0);
  } else {
    const Weldment::MoldedData data = formed->GetMoldedData();
    std::printf("    material       %10.2f %s (scrap %.0f%%)\n", formed->GetMaterialCost(), unit.c_str(),
                data.wasteFraction * 100.0);
  }
  if (Weldment::ProcessFeatureInterface* process = formed->GetProcessFeature()) {
    std::printf("    process        %10.2f %s (%s)\n", process->GetCost(), unit.c_str(),
                kind == 6 ? "printing" : "the machine's share of the lot's cycle");
    std::printf("    setup          %10.2f %s (one setup shared by the lot)\n", process->GetSetupCost(), unit.c_str());
  }
  std::printf("    manufacturing  %10.2f %s\n", formed->GetManufacturingCost(), unit.c_str());
  if (kind != 6)
    std::printf("    mold share     %10.2f %s (mold %.2f over the order)\n", formed->GetMoldCostPerPart(), unit.c_str(),
                formed->GetMoldedData().moldCost);
  std::printf("    markup         %10.2f %s\n", formed->GetMarkUpCost(), unit.c_str());
  std::printf("    total per part %10.2f %s\n", total, unit.c_str());
  return !PrintNotices(formed->GetPricingNotices()) && total > 0.0;
}

// Opens, costs and prints one document; false when it could not be costed.
bool CostDocument(Morvhost::HostApplication* app, CostingAppBridgeInterface& bridge, const Document& document,
                  const FormedTemplates& formedTemplates) {
  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> model;
  const bool isAssembly = std::filesystem::path(document.path).extension() == ".mrvasm";
  app->OpenDoc(CComBSTR(CString::FromUtf8(document.path)), isAssembly ? 2 : 1, 0, CComBSTR(u""), &errors, &warnings,
               &model);
  std::printf("== %s\n", std::filesystem::path(document.path).filename().c_str());
  if (!model) {
    std::printf("  not opened: %s\n", app->LastOpenError().c_str());
    return false;
  }
  if (isAssembly) {
    const bool costed =
        CostAssembly(app, bridge, std::filesystem::path(document.path).stem().string(), formedTemplates.molding);
    std::fflush(stdout);
    return costed;
  }
  // The user runs the costing command: the add-in shows the pane for the document now active, and the
  // engine takes it up when the host idles.
  if (!RunCostingCommand(app, 1)) {
    std::printf("  the host has no costing command for parts: the add-in is not loaded\n");
    app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    return false;
  }
  std::shared_ptr<WeldmentPrjInterface> engine = bridge.GetEngine();
  if (!engine) {
    std::printf("  the add-in made no costing engine\n");
    app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    return false;
  }
  WeldmentPrjInterface& project = *engine;
  Weldment::PartInterface* part = project.GetCurrentPart();
  Weldment::ConfigInterface* configuration = part ? part->GetCurrentConfiguration() : nullptr;
  if (!configuration) {
    std::printf("  the engine did not take the part up\n");
    return false;
  }
  // What the pane's cost-now button does, after the user's choice of stock.
  project.SetDataLoaded(true);
  part->CreateCostingTree();
  // A part with weld beads is costed on a multibody template: its weld features are brought in step with
  // the model's beads and priced as the pane's recalculation does.
  const bool welded = configuration->GetWeldmentTemplate() != nullptr;
  if (welded) part->RecalculateAllBodies(model);
  bool costed = false, notCosted = false;
  if (document.bodyKind != 0) {
    // The bodies are replaced as they are costed: the list is taken first.
    const std::list<Weldment::BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
    for (Weldment::BodyInterface* body : bodies) {
      if (CostFormedBody(*configuration, body, document.bodyKind,
                         document.bodyKind == 6 ? formedTemplates.additive : formedTemplates.molding, model))
        costed = true;
      else
        notCosted = true;
    }
    app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    std::fflush(stdout);
    return costed && !notCosted;
  }
  for (Weldment::BodyInterface* body : configuration->GetBodies()) {
    if (auto* sheetMetal = dynamic_cast<Weldment::SheetMetalBodyInterface*>(body)) {
      if (CostSheetMetalBody(*sheetMetal, model))
        costed = true;
      else
        notCosted = true;
      continue;
    }
    auto* machined = dynamic_cast<Weldment::MachiningBody*>(body);
    if (!machined && welded) {
      // A frame's member: read from the model (cut-list length, bar stock, end cuts) by its own update, as
      // the pane's cost-now does, then priced on the multibody template's bar rows.
      if (body->GetClassKind() == kMemberKind) body->CostFromModel();
      CString currency;
      const double total = body->GetTotalCost(true, &currency);
      const std::vector<CString> notices = body->GetPricingNotices();
      if (Weldment::IsNotCosted(*body)) {
        std::printf("  %s (%s, %s)\n", body->GetName().ToUtf8().c_str(), ModelKindOf(model, body->GetName().ToUtf8()),
                    ModelMaterialOf(model, body->GetName().ToUtf8()).c_str());
        PrintNotices(notices);
        notCosted = true;
        continue;
      }
      std::printf("  %s (%s, %s, %d in the part)\n", body->GetName().ToUtf8().c_str(),
                  ModelKindOf(model, body->GetName().ToUtf8()), ModelMaterialOf(model, body->GetName().ToUtf8()).c_str(),
                  body->GetBodyCount());
      std::printf("    material       %10.2f %s\n", body->GetMaterialCost(), currency.ToUtf8().c_str());
      std::printf("    manufacturing  %10.2f %s\n", body->GetManufacturingCost(), currency.ToUtf8().c_str());
      std::printf("    total per part %10.2f %s\n", total, currency.ToUtf8().c_str());
      if (PrintNotices(notices)) notCosted = true;
      continue;
    }
    if (!machined) {
      PrintNotCosted(body->GetName().ToUtf8(), ModelKindOf(model, body->GetName().ToUtf8()),
                     ModelMaterialOf(model, body->GetName().ToUtf8()),
                     {u"not costed: neither machined nor sheet metal: the samples have no template for it"});
      notCosted = true;
      continue;
    }
    if (document.stockType != 0) machined->SetStockType(document.stockType);
    machined->Update(true);
    if (Weldment::IsNotCosted(*machined)) {
      PrintNotCosted(machined->GetName().ToUtf8(), ModelKindOf(model, machined->GetName().ToUtf8()),
                     ModelMaterialOf(model, machined->GetName().ToUtf8()), machined->GetPricingNotices());
      notCosted = true;
      continue;
    }
    CString currency;
    const double total = machined->GetTotalCost(true, &currency);
    CString stock;
    machined->GetStockTypeText(&stock);
    std::printf("  %s (%s, %s, quantity %d)\n", machined->GetName().ToUtf8().c_str(), stock.ToUtf8().c_str(),
                machined->GetMaterialName().ToUtf8().c_str(), machined->GetTotalQuantity());
    std::printf("    material       %10.2f %s\n", machined->GetMaterialCost(), currency.ToUtf8().c_str());
    std::printf("    manufacturing  %10.2f %s (setup %.2f)\n", machined->GetManufacturingCost(),
                currency.ToUtf8().c_str(), SetupShare(*machined));
    std::printf("    markup         %10.2f %s\n", machined->GetMarkUpCost(), currency.ToUtf8().c_str());
    std::printf("    total per part %10.2f %s\n", total, currency.ToUtf8().c_str());
    // A figure that is not priced fails the document: its total is short of it.
    if (PrintNotices(machined->GetPricingNotices()))
      notCosted = true;
    else
      costed = true;
  }
  if (welded && !configuration->GetWeldFeatures().empty()) {
    if (PrintWeldFeatures(*configuration))
      costed = true;
    else
      notCosted = true;
  }
  // The host closes the document; the add-in tells the engine as it goes.
  app->CloseDocument(Morvhost::HostDocument::FromModel(model));
  std::fflush(stdout);
  return costed && !notCosted;
}

// Registers the add-in and its pane control, found beside this program, into the run's registry store,
// as the installer does; the host then loads the add-in from there. Answers the add-in's bridge, or null
// with the reason on stderr.
CostingAppBridgeInterface* LoadAddin(Morvhost::HostApplication* app) {
  std::error_code error;
  const std::filesystem::path programs = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path addin = programs / "libEstimatorPlugin.so";
  for (const std::filesystem::path& library : {programs / "libPaneControl.so", addin}) {
    // The libraries stay loaded: the host's class factory finds them again by the registered path.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto registerServer = handle ? reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllRegisterServer")) : nullptr;
    if (!registerServer || FAILED(registerServer())) {
      std::fprintf(stderr, "cost_samples: %s could not be registered%s%s\n", library.c_str(), handle ? "" : ": ",
                   handle ? "" : dlerror());
      return nullptr;
    }
  }
  std::vector<std::string> report;
  if (app->LoadAddins(report) != 1) {
    for (const std::string& line : report) std::fprintf(stderr, "cost_samples: add-ins: %s\n", line.c_str());
    std::fprintf(stderr, "cost_samples: the host did not load the add-in\n");
    return nullptr;
  }
  // The host is up with its add-in, and idle.
  app->Announce();
  app->GoIdle();
  void* handle = dlopen(addin.c_str(), RTLD_NOW | RTLD_NOLOAD);
  auto bridgeOf = handle ? reinterpret_cast<mrvGetAddinBridgeFn>(dlsym(handle, kGetAddinBridgeExport)) : nullptr;
  CostingAppBridgeInterface* bridge = bridgeOf ? bridgeOf() : nullptr;
  if (!bridge) std::fprintf(stderr, "cost_samples: the add-in has no costing bridge\n");
  return bridge;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Document> documents;
  int32_t stock = 0, kind = 0;
  std::string templatesOnly;  // --templates: the folder the samples' templates are written to, nothing costed
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::printf("usage: cost_samples [--stock block|cylinder] [--method casting|plastic|additive] <document>...\n"
                  "  costs each part or assembly document through the add-in, on the samples' templates\n"
                  "  --stock block|cylinder   the stock of the machined documents after it (else the part's own)\n"
                  "  --method casting|plastic|additive\n"
                  "                           the parts after it are costed as cast, plastic-molded or printed\n"
                  "usage: cost_samples --templates <folder>\n"
                  "  writes the samples' machining, sheet-metal, multibody, molding and additive templates into the folder,\n"
                  "  costs nothing\n"
                  "exit code: 0 all costed, 1 a document or body not opened or not costed, 2 wrong usage\n");
      return 0;
    }
    if (argument == "--stock" && i + 1 < argc) {
      const std::string kind = argv[++i];
      stock = kind == "block" ? 1 : kind == "cylinder" ? 3 : -1;
      if (stock < 0) {
        std::fprintf(stderr, "cost_samples: unknown stock \"%s\" (block or cylinder)\n", kind.c_str());
        return 2;
      }
    } else if (argument == "--method" && i + 1 < argc) {
      const std::string method = argv[++i];
      kind = method == "casting" ? 5 : method == "plastic" ? 4 : method == "additive" ? 6 : -1;
      if (kind < 0) {
        std::fprintf(stderr, "cost_samples: unknown costing method \"%s\" (casting, plastic or additive)\n", method.c_str());
        return 2;
      }
    } else if (argument == "--templates" && i + 1 < argc && argv[i + 1][0] != '\0') {
      templatesOnly = argv[++i];
    } else if (!argument.empty() && argument[0] != '-') {
      documents.push_back({argument, stock, kind});
    } else {
      std::fprintf(stderr, "usage: cost_samples [--stock block|cylinder] [--method casting|plastic|additive] <document>...\n");
      return 2;
    }
  }
  if (documents.empty() == templatesOnly.empty()) {
    std::fprintf(stderr, "usage: cost_samples [--stock block|cylinder] <document>... | --templates <folder>\n");
    return 2;
  }

  // The settings, temporary files and the template of this run stay in folders of its own.
  std::string folder = (std::filesystem::temp_directory_path() / "cost-samples-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "cost_samples: no private folder\n");
    return 1;
  }
  for (const char* name : {"registry", "runtime", "templates", "formed"}) std::filesystem::create_directory(folder + "/" + name);
  setenv("MRV_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
  // Nothing here is answered by a person: a message box the engine shows is reported and closed.
  mrv::mfc::ModalRunner::SetFailureHandler([](const CString& message) {
    std::printf("  message: %s\n", message.ToUtf8().c_str());
  });

  int failed = 0;
  {
    CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
    const std::string templates = templatesOnly.empty() ? folder + "/templates" : templatesOnly;
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(templates));
    CostingAppBridgeInterface* bridge = LoadAddin(app);
    const CString templatePath = CString::FromUtf8(templates + "/samples.mrvctm");
    const CString sheetTemplatePath = CString::FromUtf8(templates + "/samples.mrvcts");
    const CString multibodyTemplatePath = CString::FromUtf8(templates + "/samples.mrvctc");
    // Written with the others for the host's macros, which give a cast, molded or printed body its template
    // by path. A new body takes the folder's first template of its kind: these are named to sort after
    // samples.mrvctm, so that the machined samples keep theirs.
    const std::string formed = templatesOnly.empty() ? folder + "/formed" : templatesOnly;
    const FormedTemplates formedTemplates{CString::FromUtf8(formed + "/samples_molding.mrvctm"),
                                          CString::FromUtf8(formed + "/samples_additive.mrvctm")};
    if (!bridge) {
      failed = 1;
    } else if (const char* which = !machinedsample::WriteSampleTemplate(*bridge->GetTemplateManager(), templatePath)
                                       ? "machining"
                                   : !sheetmetalsample::WriteSampleTemplate(*bridge->GetTemplateManager(), sheetTemplatePath)
                                       ? "sheet-metal"
                                   : !multibodysample::WriteSampleTemplate(*bridge->GetTemplateManager(),
                                                                           multibodyTemplatePath, u"samples.mrvcts",
                                                                           u"samples.mrvctm")
                                       ? "multibody"
                                   : !moldingsample::WriteSampleTemplate(*bridge->GetTemplateManager(), formedTemplates.molding)
                                       ? "molding"
                                   : !additivesample::WriteSampleTemplate(*bridge->GetTemplateManager(), formedTemplates.additive)
                                       ? "additive"
                                       : nullptr) {
      std::fprintf(stderr, "cost_samples: the samples' %s template could not be written\n", which);
      failed = 1;
    } else if (!templatesOnly.empty()) {
      std::printf("the samples' templates written to %s\n", templatesOnly.c_str());
    } else {
      std::printf("costed on the samples' machining, sheet-metal, multibody, molding and additive templates (millimetres, USD, markup %.0f%%)\n",
                  machinedsample::SampleRows::kMarkupPercent);
      for (const Document& document : documents)
        if (!CostDocument(app, *bridge, document, formedTemplates)) ++failed;
    }
    app->CloseAll();
    app->UnloadAddins();
    app->DeleteTaskpanes();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return failed == 0 ? 0 : 1;
}
