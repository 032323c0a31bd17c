// How the assembly wrapper brings its costs up to date: the recalculation that decides between costing now,
// running the queued assembly events and only marking the costs outdated; the recompute steps; the rebuild
// variants the queued events run after components were inserted, deleted, renamed or switched to another
// configuration; the costing tab they open; and the document's costing options applied to the component
// parts. Each of them holds back the wrapper's notifications, so the host's echoes of its own changes start
// nothing.
#include "AssemblyDoc.h"

#include <optional>

#include "AssemblyConfigurationData.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "PartInterface.h"
#include "PostEventQueue.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvuTextHelpers.h"

#include "host/AddinInterfaces.h"
#include "ui/mfc/CWaitCursor.h"

namespace Weldment {

namespace {

// The queued kinds that the assembly's own events stand for: they run instead of a full recompute.
bool AdrRunsAssemblyEvents(int32_t kind) {
  // Kinds 0, 2 and 7, like a negative kind, answer false, so Recalculate goes on to its own full
  // run. Rebuild treats kind 0 as a model update that is still waiting.
  return kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8;
}

// Attach takes over the reference that GetHostApplication hands out, so the smart pointer releases
// it on return. Any failed call counts as not active, which makes Recalculate leave without
// costing.
bool AdrIsActiveDocument(WeldmentPrj& project, Morvhost::IModelDocument* own) {
  if (!own) return false;
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(project.GetHostApplication());
  CComPtr<Morvhost::IModelDocument> active;
  if (!app || FAILED(app->GetActiveDoc(&active)) || !active) return false;
  // Equal pointers settle it cheaply. Different pointers may still stand for one document, so the
  // host is asked, and only an answer of 1 counts as the same.
  if (active.p == own) return true;
  long same = 0;
  return SUCCEEDED(app->IsSame(active, own, &same)) && same == 1;
}

void AdrClearCommandStates() {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ClearCommandStates();
}

// Casting a null pointer gives null, so callers may pass GetCurrent() straight in and need only
// test the result.
AssemblyConfigurationData* AdrDataOf(AssemblyConfigInterface* configuration) {
  return dynamic_cast<AssemblyConfigurationData*>(configuration);
}

}  // namespace

// ---- the recalculation and its steps ----

void AssemblyDoc::Recalculate(bool rescan) {
  // An assembly that was not walked leaves the costing tab as it is, while one with unavailable
  // components closes it.
  if (m_componentsNotWalked) return;
  if (m_componentsUnavailable) {
    CloseCostingTab();
    return;
  }
  SuppressAllScope hold(m_suppressor);
  CWaitCursor wait;
  WeldmentPrj* project = GetWeldmentPrj();
  WeldmentTaskpaneInterface* pane = project ? project->GetPane() : nullptr;
  // Only the queue's own drain costs at once, and never while the pane is working: otherwise the views
  // are told that the costs are outdated.
  if (!project || !project->ShouldQueueUpdates() || !project->IsPaneShown() || (pane && pane->IsBusy())) {
    Update();
    return;
  }
  // A held document is not costed. The views are asked to start again, and m_costsCurrent keeps
  // its value.
  if (IsHostDocumentHeld()) {
    RebuildRequired(this);
    return;
  }
  // Unlike the exits above, this one is silent: an assembly in the background is neither costed
  // nor marked outdated here.
  if (!AdrIsActiveDocument(*project, HostDocument())) return;
  PostEventQueue& queue = project->GetEventQueue();
  // The queued events do their own rebuilding and costing, so going on after them would do the
  // work twice.
  if (AdrRunsAssemblyEvents(queue.GetEventKind(m_sink))) {
    queue.RunAssemblyEvents();
    return;
  }
  AnnouncementScope announcement(this);
  if (m_costingTree) m_costingTree->SuspendUpdates();
  RecalculationStarted();
  // Must be matched by the ReadyChanged(true) below, as SuspendUpdates is by ResumeUpdates. A
  // return added between them would leave the views waiting and the tree frozen.
  ReadyChanged(false);
  CreateCostingTree();
  RunRecomputeSteps(rescan);
  announcement.AnnounceHere();
  CostsChanged();
  if (m_costingTree) m_costingTree->ResumeUpdates();
  ReadyChanged(true);
  AdrClearCommandStates();
}

// Runs the bare steps under the notification hold. The tree creation, the busy and active-document
// tests and the announcements belong to Recalculate, so a caller gets none of them here.
void AssemblyDoc::Recompute(bool full) {
  SuppressAllScope hold(m_suppressor);
  RunRecomputeSteps(full);
}

// Notes the total on the configuration before the views are called, so a listener that reacts to
// CostsRecalculated already finds the announced total recorded.
void AssemblyDoc::RaiseCostsAnnounced() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (AssemblyConfigurationData* data = AdrDataOf(configuration)) data->NoteAnnouncedTotal(configuration->GetTotalCost());
  CostsRecalculated(this);
}

// Works on the configuration that is active in the host: its component lists are refreshed first,
// then the weld features and operations, and the total comes last. Without a current configuration
// nothing is costed and the change stamp stays as it was.
void AssemblyDoc::RunRecomputeSteps(bool full) {
  SelectActiveConfiguration();
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  AssemblyConfigurationData* data = AdrDataOf(configuration);
  // The scan fills the part and sub-assembly records that SynchronizeWithWalk reads, so it has to
  // come first, and both precede the refresh of the component lists.
  if (full) {
    ScanComponents();
    SynchronizeWithWalk(configuration);
  }
  configuration->RefreshComponentLists(this);
  // The template is applied again only in a full run on an assembly that is not marked saved.
  if (full && !m_saved && data) data->ReapplyCostingTemplate();
  if (data) data->PrepareComponentsForRecost(full, m_saved);

  // Weld features are kept in one group per configuration id. The group is made current before the
  // weld features are synchronized.
  m_featureResult = m_features.GetOrCreateFeatureGroup(configuration->GetConfigurationId());
  m_features.SetCurrentGroup(m_featureResult);
  configuration->SynchronizeWeldFeatures(GetWeldBeadPass());
  if (full) configuration->RefreshCustomOperationReferences();
  if (data) data->RefreshSubAssemblyWeldFeatures();
  // Each path that costs sets this flag before it calls Recalculate; keep that order when adding
  // another.
  m_costsCurrent = true;
  configuration->RefreshOperationsRecursively(1, 1);

  ComponentDocumentList components;
  GetAllComponents(components);
  CString currency;
  int32_t units = -1;
  // Starts as true, so details are shown when the template call leaves the value untouched.
  bool showDetails = true;
  GetTemplateCurrencyInfo(currency, units, &showDetails);
  if (m_costingTree) m_costingTree->SetTreeOption(showDetails);
  // With roll-up by level the tree shows this assembly, and the list is cut down to costable parts
  // before the test below decides whether anything still needs costing.
  if (m_rollUpByLevel == 1) {
    if (m_costingTree) m_costingTree->ShowComponent(this);
    FilterCostableParts(components);
  }
  if (!ComponentsNeedRecalculation(components)) {
    configuration->Recalculate(1);
    RefreshPartChangeStamps(configuration->GetDistinctParts());
  } else {
    // A part still to be costed (or an excluded assembly): the tree starts again instead, and the queued
    // assembly work is void.
    RebuildRequired(this);
    if (WeldmentPrj* project = GetWeldmentPrj()) project->GetEventQueue().ClearAssemblyEvents();
  }
  // Taken in both branches and after all the steps, so changes made by the steps themselves are
  // covered by the stamp.
  UpdateChangeStamp();
}

void AssemblyDoc::SynchronizeWithWalk(AssemblyConfigInterface* configuration) {
  // Records of a walk that did not take place or could not reach the components must not replace
  // what the configuration holds.
  if (m_componentsNotWalked || m_componentsUnavailable) return;
  if (AssemblyConfigurationData* data = AdrDataOf(configuration))
    data->SynchronizeComponents(m_partRecords, m_subAssemblyRecords);
}

// ---- the rebuild variants of the queued events ----

void AssemblyDoc::Rebuild() {
  SuppressAllScope hold(m_suppressor);
  AnnouncementScope announcement(this);
  if (m_componentsUnavailable) {
    CloseCostingTab();
    return;
  }
  CreateCostingTree();
  // Here a held document still asks for a rebuild, whereas RebuildAndRecost, Recost and
  // RefreshView just return.
  if (IsHostDocumentHeld()) {
    RebuildRequired(this);
    return;
  }
  RecalculationStarted();
  ScanComponents();
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent()) {
    ReadyChanged(false);
    SynchronizeWithWalk(configuration);
    configuration->RefreshComponentLists(this);
    // The first argument is false here and true in the recost variants; RunRecomputeSteps passes
    // its own full flag in that place.
    if (AssemblyConfigurationData* data = AdrDataOf(configuration)) data->PrepareComponentsForRecost(false, true);
    m_costsCurrent = true;
    configuration->Recalculate(1);
    RefreshPartChangeStamps(configuration->GetDistinctParts());
  }
  // A model update still queued for the document recomputes again: the views wait for that one.
  WeldmentPrj* project = GetWeldmentPrj();
  // Kind 0 withholds the announcement; another kind, or having no project, lets it go out.
  // CostsChanged is raised either way.
  if (!project || project->GetEventQueue().GetEventKind(m_sink) != 0)
    announcement.AnnounceHere();
  else
    announcement.Withhold();
  CostsChanged();
  ReadyChanged(true);
  UpdateChangeStamp();
}

// Goes further than Rebuild: the costing template is applied again and the weld features of the
// sub-assemblies are refreshed before FinishRecost computes the total.
void AssemblyDoc::RebuildAndRecost() {
  SuppressAllScope hold(m_suppressor);
  CWaitCursor wait;
  CreateCostingTree();
  if (IsHostDocumentHeld()) return;
  RecalculationStarted();
  ScanComponents();
  // Tested after the scan, so a walk that ends with either flag set closes the tab and nothing is
  // costed from its records.
  if (m_componentsNotWalked || m_componentsUnavailable) {
    CloseCostingTab();
    return;
  }
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (configuration) {
    AssemblyConfigurationData* data = AdrDataOf(configuration);
    SynchronizeWithWalk(configuration);
    configuration->RefreshComponentLists(this);
    if (data) {
      data->ReapplyCostingTemplate();
      data->PrepareComponentsForRecost(true, true);
      data->RefreshSubAssemblyWeldFeatures();
    }
  }
  FinishRecost(configuration);
}

// Scans, but does not match the records into the configuration or apply the template again. The
// components the configuration already holds are prepared and costed.
void AssemblyDoc::Recost() {
  SuppressAllScope hold(m_suppressor);
  CreateCostingTree();
  if (IsHostDocumentHeld()) return;
  ScanComponents();
  RecalculationStarted();
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (AssemblyConfigurationData* data = AdrDataOf(configuration)) data->PrepareComponentsForRecost(true, true);
  FinishRecost(configuration);
}

// Shared end of RebuildAndRecost and Recost, which hold the notifications while it runs. A null
// configuration skips the costing, but the announcement and the change stamp still happen.
void AssemblyDoc::FinishRecost(AssemblyConfigInterface* configuration) {
  AnnouncementScope announcement(this);
  if (configuration) {
    m_costsCurrent = true;
    configuration->Recalculate(1);
    // Asked for after the costing, so the views that start again can read the new figures.
    RebuildRequired(this);
    RefreshPartChangeStamps(configuration->GetDistinctParts());
  }
  announcement.AnnounceHere();
  CostsChanged();
  UpdateChangeStamp();
}

// Does not create the costing tree and does not ask whether the host document is held, unlike the
// other variants.
void AssemblyDoc::RefreshAll() {
  SuppressAllScope hold(m_suppressor);
  AnnouncementScope announcement(this);
  RecalculationStarted();
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent()) {
    ReadyChanged(false);
    ScanComponents();
    SynchronizeWithWalk(configuration);
    configuration->RefreshComponentLists(this);
    if (AssemblyConfigurationData* data = AdrDataOf(configuration)) data->PrepareComponentsForRecost(true, true);
    m_costsCurrent = true;
    configuration->Recalculate(1);
    RebuildRequired(this);
    RefreshPartChangeStamps(configuration->GetDistinctParts());
  }
  CostsChanged();
  // Sent without a configuration too, although ReadyChanged(false) was then skipped.
  ReadyChanged(true);
  UpdateChangeStamp();
  AdrClearCommandStates();
}

// Refreshes the lists and the views without calling Recalculate, so the totals shown are those
// already held.
void AssemblyDoc::RefreshView() {
  SuppressAllScope hold(m_suppressor);
  AnnouncementScope announcement(this);
  CreateCostingTree();
  if (IsHostDocumentHeld()) return;
  RecalculationStarted();
  ScanComponents();
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent()) {
    configuration->RefreshComponentLists(this);
    m_costsCurrent = true;
  }
  announcement.AnnounceHere();
  CostsChanged();
  UpdateChangeStamp();
}

// ---- stamps and holds ----

bool AssemblyDoc::IsHostDocumentHeld() { return IsCostingDeferred() || IsHostFlagSet(); }

// Without a sink there is no stamp to bring up to date.
void AssemblyDoc::UpdateChangeStamp() {
  if (m_sink) RefreshHostStamp(nullptr);
}

// Callers run this after costing, so the stamps describe the parts as they were costed. Components
// that are not parts, and parts without a sink or an open document, are passed over.
void AssemblyDoc::RefreshPartChangeStamps(const ComponentDocumentList& parts) {
  for (ModelInterface* element : parts) {
    auto* part = PartWrapperOf(element);
    if (!part || !part->GetSink()) continue;
    CComPtr<Morvhost::IModelDocument> document;
    part->GetModelDoc(document);
    if (document) part->RefreshHostStamp(document);
  }
}

// ---- costing options ----

void AssemblyDoc::ShowCostingOptions() {
  WeldmentPrj* project = GetWeldmentPrj();
  std::unique_ptr<CostingOptionsSheetInterface> sheet = PartDoc::MakeCostingOptionsSheet(
      CString(u"Costing Options"), nullptr, project ? project->GetEngineResourceModule() : nullptr);
  if (!sheet) return;
  CostingOptions* shown = GetDocumentOptions();
  // The sheet edits a copy, so cancelling it leaves the stored options alone. Without stored
  // options the copy starts from the registry, and without a project from the defaults.
  CostingOptions edited = shown ? *shown : project ? CostingOptions(project->GetRegistryRoot()) : CostingOptions();
  if (!sheet->Run(edited)) return;
  ApplyDocumentOptions(&edited);
}

void AssemblyDoc::ApplyDocumentOptions(CostingOptions* options) {
  SuppressAllScope hold(m_suppressor);
  WeldmentPrj* project = GetWeldmentPrj();
  // Declared outside the branch because options points into it for the rest of the function.
  std::optional<CostingOptions> fromRegistry;
  if (!options) {
    fromRegistry.emplace(project ? CostingOptions(project->GetRegistryRoot()) : CostingOptions());
    fromRegistry->SetVolumeResetRequest(true);
    options = &*fromRegistry;
  }
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  CString currency;
  int32_t units = -1;
  bool showDetails = true;
  // The value -1 means that the template named no units. The options then keep their own unit
  // system, and -1 is still passed on as the key.
  const int32_t unitKey = configuration->GetTemplateCurrencyInfo(currency, units, showDetails) ? units : -1;
  if (unitKey != -1) options->SetUnitSystem(unitKey);
  CostingOptionsManager* manager = project ? project->GetOptionsManager() : nullptr;
  if (!manager) return;
  manager->SetDocumentOptions(this, *options);
  // Read back from the manager, so the bodies are compared with what it holds for this document
  // and unit key, not with the caller's object.
  CostingOptions* documentOptions = manager->GetDocumentOptions(this, unitKey);
  if (!documentOptions) return;

  // A body with options of its own takes the document's when they differ; one that follows the document
  // already costs with them. Equal options change nothing, so they cost nothing again.
  bool changed = false;
  for (ModelInterface* element : configuration->GetDistinctParts()) {
    auto* part = PartWrapperOf(element);
    ConfigurationData* partConfiguration = part ? part->GetCurrentConfiguration() : nullptr;
    // A part whose total is zero or less is skipped with its bodies, so their own options stay as
    // they are.
    if (!partConfiguration || partConfiguration->GetTotalCost(true, nullptr) <= 0.0) continue;
    for (BodyInterface* body : partConfiguration->GetBodies()) {
      CostingOptions* own = body ? manager->GetBodyOptions(body, unitKey) : nullptr;
      if (!own || own->IsEqual(*documentOptions)) continue;
      manager->SetBodyOptions(body, *documentOptions);
      body->Update(true);
      changed = true;
    }
  }
  // The document's options are already stored at this point; only the new costing and the clearing
  // of the two requests are skipped.
  if (!changed) return;
  m_costsCurrent = true;
  configuration->Recalculate(1);
  // Cleared only after Recalculate, so the requests are still set while the costing runs.
  documentOptions->SetVolumeRecalcRequest(false);
  documentOptions->SetVolumeRebuildRequest(false);
}

}  // namespace Weldment
