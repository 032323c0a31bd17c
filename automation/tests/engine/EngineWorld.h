// The automation's engine tests' session: the samples and the samples' three templates in a folder of the
// test's own, the host stand-in with the test add-in, the real bridge and its engine.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MultibodySampleTemplate.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"

#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/mfc/ModalRunner.h"

namespace automation_engine {

namespace fs = std::filesystem;
using namespace Weldment;

// Each session's engine keeps its settings under a registry root of its own host version: one counter for
// every session of the program, so that no test reads what an earlier one stored.
inline int16_t NextRegistryVersion() {
  static int16_t version = 1900;
  return ++version;
}

constexpr long kTemplateFoldersPreference = 77;

class World {
 public:
  // With a delimiter, the samples' machining template gets that delimiter and unit setting.
  explicit World(int32_t delimiter = -1, int32_t units = 1) {
    mrv::mfc::ModalRunner::Reset();
    std::string pattern = (fs::temp_directory_path() / "automation-engine-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path samples = fs::path(source ? source : ".") / "resources/samples";
    std::error_code error;
    for (const char* file :
         {"machined-block.mrvprt", "turned-shaft.mrvprt", "welded-frame.mrvprt", "sheet-metal-bracket.mrvprt"})
      fs::copy_file(samples / file, fs::path(folder) / file, error);
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    addin.majorVersion = NextRegistryVersion();
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    CComVariant colours, option;
    bridge->RefreshHostSettings(&colours, option);
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    templatesWritten =
        machinedsample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctm")) &&
        sheetmetalsample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvcts")) &&
        multibodysample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctc"), u"samples.mrvcts",
                                             u"samples.mrvctm");
    if (templatesWritten && delimiter >= 0) templatesWritten = SetMachiningSettings(manager, delimiter, units);
    addin.TaskpaneShown();
    project = bridge->GetEngine();
  }

  bool SetMachiningSettings(TemplateManagerInterface& manager, int32_t delimiter, int32_t units) {
    try {
      // Edited as the template editor does: a working copy, saved over the file.
      std::unique_ptr<TemplateInterface> opened =
          manager.OpenTemplateIfExists(1, CString::FromUtf8(folder + "/samples.mrvctm"));
      auto* machining = dynamic_cast<MachiningTemplateInterface*>(opened.get());
      if (!machining) return false;
      mvmTemplateInfo row = *machining->GetTemplateInfo();
      row.delimiter = delimiter;
      row.units = units;
      machining->SetTemplateInfo(row);
      machining->Save();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  ~World() {
    project.reset();
    if (app) app->CloseAll();
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    mrv::mfc::ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // The part opened alone and costed as the pane's cost-now button does (machined bodies on that stock).
  PartInterface* OpenAndCost(const char* file, int32_t stock = 1) {
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    PartInterface* part = project->GetCurrentPart();
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return nullptr;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    if (configuration->GetWeldmentTemplate()) part->RecalculateAllBodies(model);
    for (BodyInterface* body : configuration->GetBodies()) {
      if (auto* sheetMetal = dynamic_cast<SheetMetalBodyInterface*>(body)) {
        sheetMetal->UpdateFromModel(true);
      } else if (auto* machined = dynamic_cast<MachiningBodyInterface*>(body)) {
        machined->SetStockType(stock);
        machined->Update(true);
      }
    }
    configuration->Recalculate(true);
    return part;
  }

  // The document closed in the host: the engine deletes its part.
  void Close() {
    for (const auto& sink : addin.sinks) addin.DocumentClosing(sink.get());
    app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    model.Release();
  }

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  bool templatesWritten = false;
};

}  // namespace automation_engine
