// The part's costing options as the pane and the automation reach them: the document's set, its
// application to the bodies, the user's registry set and the "Costing Options" sheet.
#include <optional>
#include <utility>

#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

constexpr const char16_t* kPartOptionsSheetCaption = u"Costing Options";

PartDoc::CostingOptionsSheetFactory& PartOptionsSheetFactory() {
  static PartDoc::CostingOptionsSheetFactory factory;
  return factory;
}

// The user's saved set, or the built-in defaults when there is no project to name the registry root.
CostingOptions PartRegistryOptions() {
  WeldmentPrj* project = GetWeldmentPrj();
  return project ? CostingOptions(project->GetRegistryRoot()) : CostingOptions();
}

}  // namespace

void PartDoc::SetCostingOptionsSheetFactory(CostingOptionsSheetFactory factory) {
  PartOptionsSheetFactory() = std::move(factory);
}

std::unique_ptr<CostingOptionsSheetInterface> PartDoc::MakeCostingOptionsSheet(const CString& caption,
                                                                                BodyInterface* body,
                                                                                HMODULE resources) {
  return PartOptionsSheetFactory() ? PartOptionsSheetFactory()(caption, body, resources) : nullptr;
}

CostingOptions* PartDoc::GetDocumentOptions() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current || !m_optionsManager) return nullptr;
  const int units = current->GetTemplateUnits();
  if (CostingOptions* own = m_optionsManager->GetDocumentOptions(this, units)) return own;
  if (!m_isComponentPart) return nullptr;
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  return assembly ? m_optionsManager->GetDocumentOptions(assembly, units) : nullptr;
}

bool PartDoc::ApplyDocumentOptions(CostingOptions* options) {
  std::optional<CostingOptions> fromRegistry;
  if (!options) {
    fromRegistry.emplace(PartRegistryOptions());
    fromRegistry->SetVolumeResetRequest(true);
    options = &*fromRegistry;
  }
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  const int units = current->GetTemplateUnits();
  // Without a template the set keeps its own units rather than being stamped with "none".
  if (units != -1) options->SetUnitSystem(units);
  if (!m_optionsManager) return false;
  m_optionsManager->SetDocumentOptions(this, *options);
  CostingOptions* documentOptions = m_optionsManager->GetDocumentOptions(this, units);
  if (!documentOptions) return false;
  const bool recosted = UpdateBodyOptions(current->GetBodies(), *documentOptions, units);
  documentOptions->SetVolumeRecalcRequest(false);
  documentOptions->SetVolumeRebuildRequest(false);
  return recosted;
}

bool PartDoc::UpdateBodyOptions(const BodyList& bodies, const CostingOptions& options, int unitSystem) {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!m_optionsManager || !current || current->GetTotalCost(true, nullptr) <= 0.0) return false;
  // Only a body with a set of its own can differ; equal sets cost nothing again. The bodies costed again
  // are announced once, with the last of them.
  AnnouncementScope announcement(this);
  bool recosted = false;
  for (BodyInterface* body : bodies) {
    CostingOptions* own = body ? m_optionsManager->GetBodyOptions(body, unitSystem) : nullptr;
    if (!own || own->IsEqual(options)) continue;
    m_optionsManager->SetBodyOptions(body, options);
    body->Update(true);
    recosted = true;
  }
  return recosted;
}

void PartDoc::LoadCostingOptionsFromRegistry(CostingOptions& options) { options = PartRegistryOptions(); }

CostingOptionsInterface* PartDoc::GetCostingOptions() { return GetDocumentOptions(); }

void PartDoc::SetCostingOptions(CostingOptionsInterface* options) {
  if (!options) {
    ApplyDocumentOptions(nullptr);
    return;
  }
  // Only a set of the engine's own making can be copied as the document's.
  if (auto* given = dynamic_cast<CostingOptions*>(options)) {
    CostingOptions copy = *given;
    ApplyDocumentOptions(&copy);
  }
}

void PartDoc::SaveCostingOptionsAsDefaults(const CostingOptionsInterface& options, BodyInterface* body) {
  if (auto* given = dynamic_cast<const CostingOptions*>(&options)) SaveCostingOptionsForBody(*given, body);
}

void PartDoc::SaveCostingOptionsForBody(const CostingOptions& options, BodyInterface* body) {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!project) return;
  options.SaveToRegistry(body ? body->GetBodyCategory() : -1, project->GetRegistryRoot());
}

bool PartDoc::ShowCostingOptionsSheet() {
  BodyInterface* body = GetActiveBody();
  // A flattened sheet-metal body is costed from its flat pattern; its options do not apply there.
  if (body && body->GetBodyCategory() == 0 && body->GetBodyType() == 1 && QueryFlatPatternState(body->GetHostBody()))
    return false;
  if (!PartOptionsSheetFactory()) return false;
  std::unique_ptr<CostingOptionsSheetInterface> sheet =
      PartOptionsSheetFactory()(CString(kPartOptionsSheetCaption), body, EngineResources());
  if (!sheet) return false;

  ConfigurationData* current = GetCurrentConfiguration();
  const int units = body ? body->GetTemplateUnits() : current ? current->GetTemplateUnits() : -1;
  CostingOptions* shown = body && m_optionsManager ? m_optionsManager->GetBodyOptions(body, units) : nullptr;
  if (!shown) shown = GetDocumentOptions();
  const CostingOptions before = shown ? *shown : PartRegistryOptions();
  CostingOptions edited = before;
  if (!sheet->Run(edited)) return false;

  // What the options cost again is announced by its recalculation, as any other.
  if (!body) {
    ApplyDocumentOptions(&edited);
    return true;
  }
  // A body that follows the document keeps following it while the user changed nothing.
  if (m_optionsManager && !edited.IsEqual(before) && m_optionsManager->SetBodyOptions(body, edited)) body->Update(true);
  return true;
}

}  // namespace Weldment
