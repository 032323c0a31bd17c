// The samples opened in the host stand-in and costed by the real engine through the real bridge, for the
// rows over the engine: the user's session (`SampleWorld`) and the tracked menus read back as text ids.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include "AssemblyConfigInterface.h"
#include "AssemblyFolders.h"
#include "AssemblyInterface.h"
#include "BodyFolders.h"
#include "BodyInterface.h"
#include "BodyItems.h"
#include "CaptionItems.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CustomPartItems.h"
#include "EstimateTreeServices.h"
#include "GeneralBodyInterface.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBody.h"
#include "AdditiveSampleTemplate.h"
#include "MoldingSampleTemplate.h"
#include "MultibodySampleTemplate.h"
#include "NestedItems.h"
#include "PartInterface.h"
#include "PartItem.h"
#include "RowPictureSupport.h"
#include "RowSupport.h"
#include "SampleTemplateCopies.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TestPartAddin.h"
#include "TreeTestSupport.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentBody.h"
#include "mvcTreeView.h"
#include "base/CodePage.h"
#include "com/SmartPtr.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace rows_over_engine_test {

namespace fs = std::filesystem;
using namespace Weldment;
using mrv::mfc::ModalRunner;

// The host preference listing the user's template folders.
constexpr long kTemplateFoldersPreference = 77;

inline const char* const kSampleFiles[] = {"machined-block.mrvprt", "turned-shaft.mrvprt", "sheet-metal-bracket.mrvprt",
                                    "plastic-cover.mrvprt", "welded-frame.mrvprt", "gearbox-assembly.mrvasm",
                                    "cast-housing.mrvprt", "printed-bracket.mrvprt"};

// The costing methods a user picks for a body modelled as a plain solid.
constexpr int32_t kPlasticMethod = 4;
constexpr int32_t kCastingMethod = 5;
constexpr int32_t kPrintedMethod = 6;

inline std::string NameOf(ModelInterface* model) { return mrv::tree::rows::ModelName(model).ToUtf8(); }

// Serves this thread's messages for a moment, as the host's loop does after a costing run.
inline void ServeMessages() {
  for (int round = 0; round < 30; ++round) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
  }
}

// The user's session: the samples copied into a folder of the test's own with the samples' three
// templates, the host stand-in with the test add-in, the real bridge and its engine, and the tree
// library's services taken from that bridge as a tree view takes them.
class SampleWorld {
 public:
  SampleWorld() {
    ModalRunner::Reset();
    std::string pattern = (fs::temp_directory_path() / "rows-engine-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path samples = fs::path(source ? source : ".") / "resources/samples";
    std::error_code error;
    for (const char* file : kSampleFiles) fs::copy_file(samples / file, fs::path(folder) / file, error);

    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    static int16_t version = 1700;
    addin.majorVersion = ++version;
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    // What the add-in does once it has made the bridge on connecting: the host's colours are read.
    CComVariant colours, option;
    bridge->RefreshHostSettings(&colours, option);
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    templatesWritten =
        sampletemplates::WriteOrCopy("samples.mrvctm", folder + "/samples.mrvctm",
                                     [&](const CString& path) { return machinedsample::WriteSampleTemplate(manager, path); }) &&
        sampletemplates::WriteOrCopy("samples.mrvcts", folder + "/samples.mrvcts",
                                     [&](const CString& path) { return sheetmetalsample::WriteSampleTemplate(manager, path); }) &&
        // Written in each case's own folder: it is made from the machining template beside it, and a copy
        // made in another case's folder lost the welded frame's member rows.
        multibodysample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctc"), u"samples.mrvcts",
                                             u"samples.mrvctm");
    addin.TaskpaneShown();
    project = bridge->GetEngine();
    mrv::tree::TakeServices(bridge);
  }

  ~SampleWorld() {
    mrv::tree::ReleaseServices();
    project.reset();
    if (app) app->CloseAll();
    Forget();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  void Forget() {
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.assemblyDocs.clear();
    addin.assemblySinks.clear();
    addin.active.Release();
    addin.queueUpdates = false;
  }

  HMODULE Module() const { return bridge ? bridge->GetTreeViewResourceModule() : nullptr; }

  // The tree library's services as a tree view takes them when it is made. The rows here are compiled into
  // the test, whose tree entry points also serve the engine: the engine's own trees, made and destroyed
  // while the samples were opened and costed, released the services when the last of them went.
  void TakeTreeServices() { mrv::tree::TakeServices(bridge); }

  // Every body of the part read from its model and costed, as the pane's cost-now button does; machined
  // bodies on the stock the user picked (1 block, 3 cylinder). A structural member is brought in from the
  // model by its own update (cut-list length, bar stock, end cuts): the part's recalculation of all bodies
  // runs the body interface's update, which a member does not answer.
  static void CostBodies(PartInterface& part, int32_t stockType) {
    ConfigInterface* configuration = part.GetConfiguration(-1);
    if (!configuration) return;
    for (BodyInterface* body : configuration->GetBodies()) {
      if (auto* sheetMetal = dynamic_cast<SheetMetalBodyInterface*>(body)) {
        sheetMetal->UpdateFromModel(true);
      } else if (auto* machined = dynamic_cast<MachiningBody*>(body)) {
        machined->SetStockType(stockType);
        machined->Update(true);
      } else if (auto* member = dynamic_cast<WeldmentBody*>(body)) {
        member->UpdateFromHost(true);
      }
    }
  }

  // The part opened alone, taken up by the engine with its costing tree; the part stays open. Null when
  // the engine did not take it up.
  PartInterface* OpenPart(const char* file, CComPtr<Morvhost::IModelDocument>& model) {
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    PartInterface* part = project->GetCurrentPart();
    if (!part || !part->GetConfiguration(-1)) return nullptr;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    return part;
  }

  // The part opened and costed as the pane's cost-now button does. Null when the engine did not take it up.
  PartInterface* OpenAndCostPart(const char* file, int32_t stockType, CComPtr<Morvhost::IModelDocument>& model) {
    PartInterface* part = OpenPart(file, model);
    if (!part) return nullptr;
    ConfigInterface* configuration = part->GetConfiguration(-1);
    // A part with weld beads is costed on a multibody template: its members are priced by it.
    if (configuration->GetWeldmentTemplate()) part->RecalculateAllBodies(model);
    CostBodies(*part, stockType);
    configuration->Recalculate(true);
    return part;
  }

  // The molding or additive template of the samples, written once; outside the template folders, so that
  // the other samples keep their choice of template.
  CString FormedTemplate(int32_t method) {
    const bool printed = method == kPrintedMethod;
    const std::string path = folder + (printed ? "/formed/samples-additive.mrvctm" : "/formed/samples-molding.mrvctm");
    if (fs::exists(path)) return CString::FromUtf8(path);
    std::error_code ignored;
    fs::create_directories(folder + "/formed", ignored);
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    const bool written = sampletemplates::WriteOrCopy(fs::path(path).filename().string(), path, [&](const CString& to) {
      return printed ? additivesample::WriteSampleTemplate(manager, to) : moldingsample::WriteSampleTemplate(manager, to);
    });
    return written ? CString::FromUtf8(path) : CString();
  }

  // The part opened alone and its one body costed as the user's costing-method choice makes it (plastic,
  // cast or printed): the body of that kind in its place, on the kind's sample template, updated from the
  // model and costed as the pane's cost-now button does. The plastic rows give no cycle: the user enters
  // the press's 30 seconds a shot on the pane. Null when the engine did not take the part up or refused the
  // template.
  GeneralBodyInterface* OpenAndCostFormedPart(const char* file, int32_t method,
                                              CComPtr<Morvhost::IModelDocument>& model) {
    const CString templatePath = FormedTemplate(method);
    PartInterface* part = templatePath.IsEmpty() ? nullptr : OpenPart(file, model);
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration || configuration->GetBodies().empty()) return nullptr;
    auto* formed = dynamic_cast<GeneralBodyInterface*>(
        configuration->ChangeBodyType(configuration->GetBodies().front(), method));
    if (!formed || !formed->SetTemplate(templatePath, false) || !formed->IsTemplateAccepted()) return nullptr;
    formed->Update(true);
    if (method == kPlasticMethod) {
      MoldedData data = formed->GetMoldedData();
      data.calculationMethod = 1;
      data.cycleTime = moldingsample::SampleRows::kPlasticShotSeconds * formed->GetLotSize() / 3600.0;
      formed->SetMoldedData(data);
    }
    formed->Recalculate(true);
    return formed;
  }

  // Each costed part saved with its costing data, as the user does before opening the assembly.
  bool CostAndSavePart(const char* file, int32_t stockType) {
    CComPtr<Morvhost::IModelDocument> model;
    PartInterface* part = OpenAndCostPart(file, stockType, model);
    if (part) {
      long errors = 0;
      VARIANT_BOOL done = VARIANT_FALSE;
      model->SaveAs(CComBSTR(CString::FromUtf8(folder + "/" + file)), 0, 0, &errors, &done);
    }
    if (model) {
      for (const auto& sink : addin.sinks) addin.DocumentClosing(sink.get());
      app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    }
    Forget();
    return part != nullptr;
  }

  // The gearbox with its parts costed and saved first, the cover excluded by the user in the host, taken up
  // by the engine and costed through its cost-all. With `driveUnits` the shaft and one bracket sit in a
  // sub-assembly of their own, used twice in place of the shaft and the first bracket. Null when the
  // engine did not take it up.
  AssemblyInterface* OpenAndCostGearbox(bool driveUnits = false) {
    if (!CostAndSavePart("machined-block.mrvprt", 1) || !CostAndSavePart("turned-shaft.mrvprt", 3) ||
        !CostAndSavePart("sheet-metal-bracket.mrvprt", 0))
      return nullptr;
    const std::string path = folder + "/gearbox-assembly.mrvasm";
    std::string problem;
    Morvhost::ModelDescription gearbox;
    if (!Morvhost::DocumentFile::Read(CString::FromUtf8(path), gearbox, problem)) return nullptr;
    std::vector<Morvhost::ModelComponent>& components = gearbox.ActiveConfiguration()->components;
    for (Morvhost::ModelComponent& component : components)
      if (component.name == CString(u"Cover-1")) component.excluded = true;
    if (driveUnits) {
      Morvhost::ModelDescription unit = gearbox;
      std::vector<Morvhost::ModelComponent>& inUnit = unit.ActiveConfiguration()->components;
      std::erase_if(inUnit, [](const Morvhost::ModelComponent& c) {
        return c.name != CString(u"Shaft-1") && c.name != CString(u"Bracket-1");
      });
      if (!Morvhost::DocumentFile::Write(unit, CString::FromUtf8(folder + "/drive-unit.mrvasm"), problem)) return nullptr;
      std::erase_if(components, [](const Morvhost::ModelComponent& c) {
        return c.name == CString(u"Shaft-1") || c.name == CString(u"Bracket-1");
      });
      for (const char16_t* name : {u"Unit-1", u"Unit-2"}) {
        Morvhost::ModelComponent made;
        made.name = name;
        made.path = u"drive-unit.mrvasm";
        made.configuration = u"Default";
        components.push_back(made);
      }
    }
    if (!Morvhost::DocumentFile::Write(gearbox, CString::FromUtf8(path), problem)) return nullptr;

    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(path)), 2, 0, CComBSTR(u""), &errors, &warnings, &assemblyModel);
    if (!assemblyModel) return nullptr;
    addin.AddAssembly(assemblyModel);
    addin.queueUpdates = true;
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents()) {
      if (Morvhost::HostDocument::FromModel(assemblyModel) == opened.p) continue;
      if (opened->Description().type == 1) addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
      if (opened->Description().type == 2) addin.AddAssembly(static_cast<Morvhost::IModelDocument*>(opened.p));
    }
    addin.active = assemblyModel;
    addin.PendingEventsDue();
    AssemblyInterface* assembly = project->GetAssembly(false);
    if (!assembly || !assembly->GetCurrentConfiguration()) return nullptr;
    project->SetDataLoaded(true);
    assembly->Rebuild();
    for (ModelInterface* component : assembly->GetCurrentConfiguration()->GetDistinctParts()) {
      auto* part = dynamic_cast<PartInterface*>(component);
      const std::string name = NameOf(component);
      if (part && name.rfind("Block", 0) == 0) CostBodies(*part, 1);
      if (part && name.rfind("Shaft", 0) == 0) CostBodies(*part, 3);
    }
    assembly->CostAllComponents();
    ServeMessages();
    // Cost-all went through the parts and leaves the assembly the project's document again.
    return project->GetAssembly(false);
  }

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> assemblyModel;
  bool templatesWritten = false;
};

// A tracked menu read back: each entry as its text id (found among `ids`; "?" when unknown), a submenu's
// entries in brackets after its own id, "*" after a checked entry.
inline std::string DescribeMenu(HMENU menu, HMODULE module, const std::vector<unsigned>& ids) {
  std::string out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char16_t buffer[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    std::string entry = "?";
    if (state & MF_SEPARATOR) entry = "-";
    for (unsigned id : ids)
      if (mrv::tree::rows::LoadText(module, id) == CString(buffer)) entry = std::to_string(id);
    if (state & MF_CHECKED) entry += "*";
    if (HMENU sub = ::GetSubMenu(menu, i)) entry += "[" + DescribeMenu(sub, module, ids) + "]";
    out += (out.empty() ? "" : " ") + entry;
  }
  return out;
}

// The row's menu as the tree shows it, read back and cancelled.
inline std::string MenuOf(TreeViewNode& row, HMODULE module, const std::vector<unsigned>& ids) {
  treetest::TreeFrame owner(120, 60);
  std::string seen;
  mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    seen = DescribeMenu(menu, module, ids);
    return 0;
  });
  CPoint point(3, 3);
  row.ShowContextMenu(owner.tree, &point);
  mrv::ui::PopupMenuScript::Reset();
  return seen;
}

inline std::vector<TreeViewNode*> ChildrenOf(TreeViewNode* node) {
  std::list<TreeViewNode*> children;
  if (node) node->GetChildren(children);
  return {children.begin(), children.end()};
}

inline std::string LabelOf(TreeViewNode* node) {
  CString name;
  node->GetDisplayName(name);
  return name.ToUtf8();
}

// Queues a script that reads the next tracked menu into `seen` and picks the entry of text id `pick`.
inline void PickFromMenu(std::string& seen, HMODULE module, const std::vector<unsigned>& ids, unsigned pick) {
  mrv::ui::PopupMenuScript::Expect([&seen, module, ids, pick](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    seen = DescribeMenu(menu, module, ids);
    const CString wanted = mrv::tree::rows::LoadText(module, pick);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char16_t buffer[256] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
      if (CString(buffer) == wanted) return ::GetMenuItemID(menu, i);
    }
    return 0;
  });
}

}  // namespace rows_over_engine_test
