// The machining page over the real engine: the host stand-in opens a sample part, the real bridge's engine
// takes it up and costs it on the samples' machining template as the pane's cost-now does, and the page
// compiled into the program is given the part through a small pane of the test's own that recalculates the
// part and feeds the dashboard from the engine's figures, as the pane shell does.
#pragma once

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BaseDialogInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBodyInterface.h"
#include "PaneServices.h"
#include "PaneTestSupport.h"
#include "PartInterface.h"
#include "SampleTemplateCopies.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "dashboard/DashboardDialog.h"
#include "pages/MachiningTaskpane.h"

#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/WinUser.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

namespace paneengine {

namespace fs = std::filesystem;
using Weldment::BodyInterface;
using Weldment::ConfigInterface;

// The host preference listing the user's template folders.
constexpr long kTemplateFoldersPreference = 77;

// The pane shell as the page and dashboard need it: a recalculation recosts the part's configuration and
// shows the engine's figures on the dashboard.
class EnginePane : public Weldment::PaneShellInterface {
 public:
  void RecalculateNow() override {
    ++recalculations;
    Recost();
  }
  void MarkResultsOutdated(bool recalculate) override {
    ++outdated;
    if (recalculate) Recost();
  }
  void ShowStockNotice(bool show, uint32_t textId) override { notice = show ? textId : 0; }
  void ArrangePaneAreas() override {}
  Weldment::PaneState GetPageState() override { return {4, false, false}; }
  bool HasDashboard() override { return dashboard != nullptr; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool) override {}
  void SetDashboardHidden(bool) override {}

  void Recost() {
    if (BodyInterface* body = part ? part->GetActiveBody() : nullptr) body->Recalculate(false);
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (configuration) configuration->Recalculate(true);
    Feed();
  }
  // The dashboard shows the active body's figures.
  void Feed() {
    BodyInterface* body = part ? part->GetActiveBody() : nullptr;
    if (!body || !dashboard) return;
    const double total = body->GetTotalCost(true, nullptr);
    dashboard->SetTitleKind(0);
    dashboard->SetCosts(total, last, last > 0.0);
    dashboard->SetPartBreakdown(total, body->GetMaterialCost(), body->GetManufacturingCost(),
                                total - body->GetMaterialCost() - body->GetManufacturingCost(), -1.0, 0.0, true,
                                false);
    last = total;
  }

  Weldment::PartInterface* part = nullptr;
  Weldment::DashboardDialog* dashboard = nullptr;
  double last = 0.0;
  int recalculations = 0;
  int outdated = 0;
  uint32_t notice = 0;
};

// The user's session: the sample parts and the samples' machining template in a folder of its own, the
// host stand-in with the test add-in, the real bridge and its engine, the pane's services taken from that
// bridge as the pane takes them when it is made.
class EngineWorld {
 public:
  EngineWorld() {
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    std::string pattern = (fs::temp_directory_path() / "pane-engine-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path samples = fs::path(source ? source : ".") / "resources/samples";
    std::error_code error;
    for (const char* file : {"machined-block.mrvprt", "turned-shaft.mrvprt", "cast-housing.mrvprt", "plastic-cover.mrvprt",
                             "printed-bracket.mrvprt"})
      fs::copy_file(samples / file, fs::path(folder) / file, error);
    // The host loads the add-in's library: the bridge finds the named images in the data folder beside it.
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) > 0)
      addinLibrary = ::dlopen((fs::path(self).parent_path() / "libEstimatorPlugin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    // The host accepts changes (no command running): the pane the engine makes lets input through.
    addin.queueUpdates = true;
    static int16_t version = 1800;
    addin.majorVersion = ++version;
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    CComVariant colours, option;
    bridge->RefreshHostSettings(&colours, option);
    templatesWritten = sampletemplates::WriteOrCopy("samples.mrvctm", folder + "/samples.mrvctm", [&](const CString& path) {
      return machinedsample::WriteSampleTemplate(*bridge->GetTemplateManager(), path);
    });
    addin.TaskpaneShown();
    project = bridge->GetEngine();
    Weldment::SetPaneServices(bridge);
    module = mrv::res::LoadResourceModule(panetest::PaneModulePath());
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 1400, nullptr,
                                    nullptr, nullptr, nullptr));
  }

  ~EngineWorld() {
    page.reset();
    dashboard.reset();
    if (parent.GetSafeHwnd()) ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    if (module) mrv::res::FreeResourceModule(module);
    project.reset();
    if (app) app->CloseAll();
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
    if (addinLibrary) ::dlclose(addinLibrary);
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

  CString TemplatePath() const { return CString::FromUtf8(folder + "/samples.mrvctm"); }
  // The pane's language module, loaded as the pane library's tests load it: the bridge finds it beside the
  // pane library, which only the pane shell loads.
  HINSTANCE Module() const { return module; }

  // The part opened alone, taken up by the engine and its bodies costed on `stockType` as the pane's
  // cost-now button does; null when the engine did not take it up.
  Weldment::PartInterface* OpenAndCost(const char* file, int32_t stockType) {
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    Weldment::PartInterface* part = project->GetCurrentPart();
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return nullptr;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    for (BodyInterface* body : configuration->GetBodies()) {
      if (auto* machined = dynamic_cast<Weldment::MachiningBodyInterface*>(body)) {
        machined->SetStockType(stockType);
        body->Update(true);
      }
    }
    configuration->Recalculate(true);
    return part;
  }

  // The page and the dashboard made in the parent, the page bound to `part` through the test pane.
  Weldment::MachiningTaskpane* ShowPage(Weldment::PartInterface* part) {
    pane.part = part;
    dashboard = std::make_unique<Weldment::DashboardDialog>(Module(), &pane);
    if (!dashboard->CreateDashboard(&parent)) return nullptr;
    dashboard->ShowWindow(SW_SHOW);
    pane.dashboard = dashboard.get();
    page = std::make_unique<Weldment::MachiningTaskpane>(Module(), &pane);
    if (page->Create(&parent) != 1) return nullptr;
    page->SetWindowPos(nullptr, 0, 0, 400, 1000, SWP_NOZORDER);
    page->AttachPart(part);
    pane.Feed();
    return page.get();
  }

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  bool templatesWritten = false;
  HINSTANCE module = nullptr;
  void* addinLibrary = nullptr;
  CWnd parent;
  EnginePane pane;
  std::unique_ptr<Weldment::DashboardDialog> dashboard;
  std::unique_ptr<Weldment::MachiningTaskpane> page;
};

}  // namespace paneengine
