// The part's configurations following the host: the costing data of the active configuration is made
// current (created when missing), data of configurations the host no longer lists is dropped, and a part
// costed for an assembly component is costed in the configuration the component references, the
// document's own active configuration being restored afterwards.
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// A null configuration, a failed call and a null name all come back as an empty string, which
// ActivateReferencedConfiguration takes as a reason to leave the host alone.
CString ConfigurationName(Morvhost::IConfiguration* configuration) {
  CComBSTR name;
  if (!configuration || FAILED(configuration->GetName(&name.m_str)) || !name.m_str) return CString();
  return CString(name.m_str);
}

CString ReferencedConfigurationName(Morvhost::IComponent* component) {
  CComBSTR name;
  if (!component || FAILED(component->GetReferencedConfiguration(&name.m_str)) || !name.m_str) return CString();
  return CString(name.m_str);
}


}  // namespace

// A component part answers with the configuration its component references, whatever the document
// is showing. The id starts at -1 because the result of GetConfigurationId is not looked at.
int32_t PartDoc::GetActiveConfigurationId() {
  if (!m_hostDocument) return -1;
  if (m_isComponentPart) {
    long id = -1;
    GetConfigurationId(m_hostDocument, ReferencedConfigurationName(m_hostComponent), id);
    return static_cast<int32_t>(id);
  }
  CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(m_hostDocument);
  long id = -1;
  if (!active || FAILED(active->GetId(&id))) return -1;
  return static_cast<int32_t>(id);
}

std::set<int32_t> PartDoc::GetHostConfigurationIds() {
  std::set<long> ids;
  GetConfigurationIds(m_hostDocument, ids);
  return std::set<int32_t>(ids.begin(), ids.end());
}

// Existing data is activated as it is. Only when that fails is an entry created for the id, and it
// then needs its own activation.
void PartDoc::SelectCurrentConfiguration() {
  const int32_t id = GetActiveConfigurationId();
  if (m_configurations.ActivateConfiguration(id)) return;
  m_configurations.EnsureConfiguration(id);
  m_configurations.ActivateConfiguration(id);
}

// Removal comes first, so the selection has the last word on which configuration is current, even
// when the former one was dropped.
void PartDoc::SynchroniseConfigurations() {
  m_configurations.RemoveConfigurationsNotIn(GetHostConfigurationIds());
  SelectCurrentConfiguration();
}

// The result is the name to hand to RestoreConfiguration, empty when nothing was switched. With
// the document on "A" and the component referencing "B", the host is made to show "B" and "A" is
// returned; with both on "A" the host is not touched.
CString PartDoc::ActivateReferencedConfiguration() {
  if (!m_isComponentPart || !m_hostComponent || !m_hostDocument) return CString();
  const CString referenced = ReferencedConfigurationName(m_hostComponent);
  const CString active = ConfigurationName(GetActiveConfiguration(m_hostDocument));
  if (referenced.IsEmpty() || active.IsEmpty() || referenced == active) return CString();
  VARIANT_BOOL done = VARIANT_FALSE;
  if (FAILED(m_hostDocument->ShowConfiguration(CComBSTR(referenced.GetString()), &done))) return CString();
  return active;
}

void PartDoc::RestoreConfiguration(const CString& name) {
  if (name.IsEmpty() || !m_hostDocument) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  m_hostDocument->ShowConfiguration(CComBSTR(name.GetString()), &done);
}

// Without keepSelection the host is not switched, yet a component part still gets the data of its
// referenced configuration, because the id is read from the component.
void PartDoc::SwitchToActiveConfiguration(bool keepSelection) {
  const CString restore = keepSelection ? ActivateReferencedConfiguration() : CString();
  SynchroniseConfigurations();
  RestoreConfiguration(restore);
}

void PartDoc::ReactivateConfiguration() {
  // Deferred costing only announces the change; neither the host nor the configuration data is
  // touched.
  if (IsCostingDeferred(m_hostDocument)) {
    DocumentChanged(this);
    return;
  }
  m_cancelRequested = false;
  const CString restore = ActivateReferencedConfiguration();
  SynchroniseConfigurations();
  if (ConfigurationData* current = GetCurrentConfiguration()) {
    // The model is scanned only when the configuration holds no bodies yet, and not in mode 1. The
    // scan has to run before the restore below, while the host shows the referenced configuration.
    if (current->GetBodies().empty() && m_costingMode != 1) {
      HostBodyList bodies;
      ScanModel(bodies);
      current->SynchroniseBodies(bodies);
    }
    CalculateBodies(*current, false);
  }
  RestoreConfiguration(restore);
}

// The cost check runs before RecomputeWith switches the host.
void PartDoc::Recompute(bool full) { RecomputeWith(full, HasConfigurationCost()); }

void PartDoc::RecomputeWith(bool full, bool costed) {
  const CString restore = ActivateReferencedConfiguration();
  {
    // The inner block ends the scope object's life before the host is switched back, so it spans
    // the recompute alone.
    SuppressAllScope quiet(m_suppressor);
    if (RecomputeCurrentConfiguration(full, costed)) m_keepStoredData = false;
  }
  RestoreConfiguration(restore);
}

bool PartDoc::CanCostNow() {
  if (m_isComponentPart || !m_singleBody) return true;
  WeldmentPrj* project = PeekWeldmentPrj();
  return project && project->IsDataLoaded();
}

// True means that the current configuration has this id. If data with the id was already present,
// that data is activated and the passed object is not added.
bool PartDoc::AdoptConfiguration(ConfigInterface* configuration) {
  if (!configuration) return false;
  const int32_t id = configuration->GetId();
  if (!m_configurations.FindConfiguration(id)) m_configurations.AddConfiguration(configuration);
  m_configurations.ActivateConfiguration(id);
  ConfigurationData* current = GetCurrentConfiguration();
  return current && current->GetId() == id;
}

void PartDoc::OnDocumentReloaded(Morvhost::IModelDocument* document) {
  CComPtr<Morvhost::IModelDocument> own = m_hostDocument;
  if (!document || !own) return;
  WeldmentPrj* project = PeekWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  // Attach adds no reference, yet app releases the pointer at the end, so GetHostApplication has
  // to hand over a reference of its own.
  if (project) app.Attach(project->GetHostApplication());
  long same = 0;
  // One COM object can be reached through different interface pointers, so the host is asked when
  // possible; plain pointer equality is the fallback.
  const bool mine = app ? SUCCEEDED(app->IsSame(document, own, &same)) && same == 1 : document == own.p;
  if (!mine) return;
  m_geometricWrapper.Reset();
  m_configurations.Clear();
  // What the passes collected from the old model is dropped with it.
  for (MorvaneDataManager* manager : m_dataManagers) manager->Clear();
  m_loaded = false;
  Load();
  if (m_isComponentPart) {
    const int32_t id = GetActiveConfigurationId();
    // This has to be tested before SelectCurrentConfiguration, which would create the missing
    // entry and hide that nothing was loaded for it.
    if (!m_configurations.FindConfiguration(id)) m_costingMode = 0;
    SelectCurrentConfiguration();
    if (!HasConfigurationCost()) m_costingMode = 0;
    CString path;
    ApplyTemplate(GetConfigurationTemplatePath(path), false, false);
    return;
  }
  if (project && project->GetCurrentPart() == this) return;
  ConfigurationData* current = GetCurrentConfiguration();
  // Only a lone body is made active; with none or several the active body is left as it was.
  if (current && current->GetBodies().size() == 1 && IsSingleBodyAssigned())
    current->SetActiveBody(current->GetBodies().front());
  DocumentChanged(this);
}

}  // namespace Weldment
