// The assembly wrapper's handlers of the host's assembly-document notifications: each updates at once or
// queues a deferred event, keeps the configuration data's component lists in step, or closes the wrapper;
// and the reload of wrappers after saved documents changed.
#include "AssemblyDoc.h"

#include <cstdio>

#include "AddinInterface.h"
#include "CostingAppBridgeInterface.h"
#include "DocSynchronizer.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "NotificationScopes.h"
#include "PartInterface.h"
#include "PostEvent.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"

#include "host/AddinInterfaces.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

namespace {

// Null on either side is never a match, so a wrapper without a host object is skipped by the
// callers. The host's IsSame decides when it can be asked, because two different pointers may
// stand for one host object. Without a project or application, or when the call fails, COM
// identity is compared instead. GetHostApplication hands over a reference, which Attach takes
// without adding another.
bool AsmSameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  long same = 0;
  if (app && SUCCEEDED(app->IsSame(a, b, &same))) return same == 1;
  return CComPtr<IUnknown>(a).IsEqualObject(b);
}

// The two tests are not opposites: a value outside 0 to 4 satisfies neither. OnNotification25
// needs one of each, so a change from 2 to 3 does nothing there, while 3 to 0 sets components
// aside and 0 to 2 brings one back.
bool AsmResolved(int16_t state) { return state == 2 || state == 3; }
bool AsmUnresolved(int16_t state) { return state == 0 || state == 1 || state == 4; }

}  // namespace

// A nested wrapper addresses its events to the project's current assembly, so that the assembly on
// show handles them. Its own sink is the fallback when there is no project, no assembly or no sink
// there.
ModelDocInterface* AssemblyDoc::TargetSink() {
  if (m_isNested)
    if (WeldmentPrj* project = GetWeldmentPrj())
      if (AssemblyInterface* current = project->GetAssembly(false))
        if (ModelDocInterface* sink = current->GetModelDocSink()) return sink;
  return m_sink;
}

// A document that is no assembly, a missing interface and a failed call all count as false.
bool AssemblyDoc::QueryConfigurationFlag() {
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(document);
  CComQIPtr<Morvhost::IModelDocModes> modes(document);
  VARIANT_BOOL simplified = VARIANT_FALSE;
  return assembly && modes && SUCCEEDED(modes->IsSimplifiedConfiguration(&simplified)) && simplified != VARIANT_FALSE;
}

// The tab has to let go of its child and be closed before RemoveDocument, since afterwards there
// is no wrapper left to do it. The open flag is tested again after Deactivate, so a tab closed
// during that call is not touched a second time.
void AssemblyDoc::OnNotification62(int32_t) {
  if (m_treeTabOpen && m_sink)
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->Deactivate();
  if (m_treeTabOpen && m_sink) {
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->SetChild(nullptr);
    m_sink->CloseFeatureTreeTab();
    m_treeTabOpen = false;
  }
  WeldmentPrj* project = GetWeldmentPrj();
  if (!project) return;
  // The project deletes this wrapper here: nothing of it is used afterwards.
  project->RemoveDocument(m_sink);
  // Only the local project pointer is used here, which stays valid after the wrapper is gone.
  project->ClearTemplatePaths();
}

// With the tree tab open everything is rebuilt: the tab is closed, the old data dropped, the
// components scanned, the entity lists bound to the present document, and the loaded data
// recalculated. With the tab closed the data is only dropped and loaded again, with no scan or
// recalculation here.
void AssemblyDoc::OnNotification24() {
  if (!IsHostDocumentReady()) return;
  if (m_treeTabOpen) {
    CloseCostingTab();
    DeleteBaseline();
    m_configurations.Clear();
    m_loading = false;
    ScanComponents();
    if (m_entityLists)
      if (CComPtr<Morvhost::IModelDocument> document = HostDocument()) m_entityLists->Bind(this, document);
    Load();
    Recalculate(true);
    return;
  }
  DeleteBaseline();
  m_configurations.Clear();
  m_loading = false;
  Load();
}

void AssemblyDoc::iOnConfigurationChanged() {
  if (!IsHostDocumentReady()) return;
  // The flag is refreshed even while the pane is hidden; only the update depends on the pane being
  // shown.
  m_componentsUnavailable = QueryConfigurationFlag();
  WeldmentPrj* project = GetWeldmentPrj();
  if (project && project->IsPaneShown()) RequestUpdate(u"AssemblyDoc::iOnConfigurationChanged");
}

void AssemblyDoc::iOnConfigurationNameChanged(const CString& oldName, const CString& newName) {
  // The stored configuration takes its new name before the update is requested, so that the update
  // can find it under that name.
  m_configurations.RenameFirst(oldName, newName);
  RequestUpdate(u"AssemblyDoc::iOnConfigurationNameChanged");
}

void AssemblyDoc::OnNotification81(IUnknown*) {
  CComQIPtr<Morvhost::IModelDocView> views(HostDocument());
  CComPtr<Morvhost::IModelView> view;
  if (!views || FAILED(views->GetActiveView(&view)) || !view) return;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  // While either command state is set, the queued assembly events are dropped and the suppression
  // of 81 is not consulted. Otherwise the suppression decides. The handlers below that deal with a
  // change themselves suppress 81, which keeps the same change from requesting a second, general
  // update here.
  if (bridge && (bridge->GetCommandState(1045) || bridge->GetCommandState(17))) {
    if (WeldmentPrj* project = GetWeldmentPrj()) project->GetEventQueue().ClearAssemblyEvents();
  } else if (m_suppressor.IsSuppressed(81)) {
    return;
  }
  m_componentsUnavailable = false;
  RequestUpdate(CString());
}

void AssemblyDoc::OnNotification15(IUnknown* object, int32_t value) {
  if (m_suppressor.IsSuppressed(14)) return;
  m_suppressor.Suppress(81);
  if (value == 2) {
    RequestUpdate(CString());
    return;
  }
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  // For values other than 2 the current configuration must accept the object for recost. If it
  // does not, neither the update nor the queued event follows.
  if (configuration && configuration->SelectComponentForRecost(object)) {
    Update();
    PostToQueue(m_sink, new InContextEditEvent(m_sink, u"EditInContext"));
  }
}

void AssemblyDoc::OnNotification86() {
  // Ends the suppression that OnNotification36 began.
  m_suppressor.Resume(42);
  std::vector<CComPtr<Morvhost::IComponent>> components;
  // The selection may hold components or entities such as those lying on a component; the latter
  // are replaced by their owner. Two entities of one component yield that component twice, and
  // duplicates are not removed.
  for (const CComPtr<IUnknown>& object : CollectHostEntities()) {
    if (CComQIPtr<Morvhost::IComponent> component{object}) {
      components.emplace_back(component.p);
      continue;
    }
    CComQIPtr<Morvhost::IEntity> entity(object);
    CComPtr<Morvhost::IComponent> owner;
    if (entity && entity->GetComponent(&owner) == S_OK && owner) components.push_back(owner);
  }
  ComponentDocumentList parts;
  CollectComponentDocuments(parts, nullptr);
  ComponentDocumentList matched;
  std::vector<CString> names;
  for (const CComPtr<Morvhost::IComponent>& component : components) {
    for (ModelInterface* part : parts) {
      CComPtr<Morvhost::IComponent> own;
      own.Attach(part ? part->GetHostComponent() : nullptr);
      if (!AsmSameObject(own, component)) continue;
      CString name;
      matched.push_back(part);
      // GetName fills name as well as returning it, and the lookup by name below relies on that.
      // The lists matched and names grow together, one entry each.
      names.push_back(part->GetName(name));
      if (part->GetAssemblyMark())
        if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
          if (ModelInterface* found = configuration->FindPartByName(name)) {
            CString foundName;
            matched.push_back(found);
            names.push_back(found->GetName(foundName));
          }
      // The first wrapper that matches is enough for this component; the search goes on with the
      // next selected one.
      break;
    }
  }
  // The pane shows the selected components when it can; the tree follows the selection otherwise.
  WeldmentPrj* project = GetWeldmentPrj();
  if (WeldmentTaskpaneInterface* pane = project ? project->GetPane() : nullptr)
    if (pane->ApplyComponentSelection(std::vector<ModelInterface*>(matched.begin(), matched.end()))) return;
  if (m_costingTree) m_costingTree->UpdateForEntity(names);
}

void AssemblyDoc::OnNotification25(IUnknown*, const CString& name, int16_t oldState, int16_t newState) {
  m_suppressor.Suppress(81);
  WeldmentPrj* project = GetWeldmentPrj();
  AssemblyInterface* current = project ? project->GetAssembly(false) : nullptr;
  // Costs rolled up by level are not patched component by component: a general update is requested
  // instead.
  if (current && current->IsRollUpByLevel()) {
    RequestUpdate(CString());
    return;
  }
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (AsmResolved(oldState) && AsmUnresolved(newState)) {
    // The components are set aside, not thrown away, so that RestoreComponentByName can bring them
    // back when the state changes again.
    if (configuration) configuration->SetAsideComponentsByName(name);
    PostComponentEvent(new DeleteComponentEvent(m_sink, u"DeleteComponentEvent"));
  } else if (AsmUnresolved(oldState) && AsmResolved(newState) && configuration) {
    configuration->RestoreComponentByName(name);
    // The event carries no component name. The name has to be in the pending list before the event
    // is posted, or its handler would not know which component came in.
    configuration->GetPendingComponentNames().push_back(name);
    PostAssemblyEvent(u"InsertComponentEvent", 3);
  }
}

void AssemblyDoc::OnComponentAdded(const CString& name) {
  m_suppressor.Suppress(81);
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  // As in OnNotification25, the name travels through the pending list and must be there before the
  // event is queued.
  configuration->GetPendingComponentNames().push_back(name);
  PostComponentEvent(new InsertComponentEvent(m_sink, u"InsertComponentEvent"));
}

void AssemblyDoc::OnComponentDeleted(const CString&) {
  // The event goes to the assembly on show, which for a nested wrapper is not this one.
  ModelDocInterface* target = TargetSink();
  PostComponentEvent(new DeleteComponentEvent(target, u"DeleteComponentEvent"), target);
}

void AssemblyDoc::OnNotification36() { m_suppressor.Suppress(42); }

void AssemblyDoc::OnComponentConfigurationChanged(const CString& name, const CString& oldConfiguration,
                                                  const CString& newConfiguration) {
  ModelDocInterface* target = TargetSink();
  CComPtr<Morvhost::IModelDocument> targetDocument;
  if (target) targetDocument.Attach(target->GetHostDoc());
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(targetDocument);
  CComQIPtr<Morvhost::IModelDocModes> modes(HostDocument());
  long mode = 0;
  // In modes 1 and 6 the change is ignored, and this is decided before 81 is suppressed, so that a
  // later 81 is still handled. If the mode cannot be read, handling goes on.
  if (modes && SUCCEEDED(modes->GetCurrentMode(&mode)) && (mode == 1 || mode == 6)) return;
  m_suppressor.Suppress(81);
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  // The event is posted only if the configuration data reports that it took the change over.
  if (configuration && assembly &&
      configuration->ChangeComponentConfiguration(assembly, name, oldConfiguration, newConfiguration))
    PostComponentEvent(new ComponentConfigChangeEvent(target, u"ComponentConfigChange"), target);
}

void AssemblyDoc::OnComponentRename(const CString& oldName, const CString& newName) {
  // A name the walk never met is no component of this assembly: the configuration data stays as it is.
  bool known = false;
  // A record matches by its full name or by the part after its last slash, ignoring case:
  // "Frame-1/Bracket-2" is met by "bracket-2" but not by "Frame-1".
  auto matches = [&](const CString& recordName) {
    if (recordName.CompareNoCase(oldName) == 0) known = true;
    const int slash = recordName.ReverseFind(u'/');
    if (slash >= 0 && recordName.Mid(slash + 1).CompareNoCase(oldName) == 0) known = true;
  };
  std::vector<const AssemblySubAssemblyRecord*> pending;
  for (const AssemblyComponentRecord& record : m_partRecords) matches(record.name);
  for (const AssemblySubAssemblyRecord& record : m_subAssemblyRecords) pending.push_back(&record);
  // The nested records are walked with an explicit stack instead of recursion, and the walk stops
  // at the first match. The stack holds pointers into the record lists, so those lists must not
  // change during the loop.
  while (!pending.empty() && !known) {
    const AssemblySubAssemblyRecord* record = pending.back();
    pending.pop_back();
    matches(record->name);
    for (const AssemblyComponentRecord& part : record->parts) matches(part.name);
    for (const AssemblySubAssemblyRecord& sub : record->subAssemblies) pending.push_back(&sub);
  }
  if (!known) {
    std::fprintf(stderr, "EstimatorCore: rename of unknown component \"%s\" to \"%s\" ignored\n",
                 oldName.ToUtf8().c_str(), newName.ToUtf8().c_str());
    return;
  }
  m_suppressor.Suppress(81);
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->RenameComponent(oldName, newName);
  // When events are not being queued and the tree is attached, the tree is updated at once. The
  // rename event is posted in either case.
  if (!ShouldQueue() && m_treeAttached) Update();
  PostToQueue(m_sink, new ComponentRenameEvent(m_sink, u"ComponentRename"));
}

void AssemblyDoc::OnDocumentReloaded(Morvhost::IModelDocument* document) {
  if (!document) return;
  // If GetType fails the type stays 0, and the method ends without touching anything.
  long type = 0;
  document->GetType(&type);
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  bool changed = false;
  if (type == 1) {
    // A local copy of the list is walked, so the loop does not depend on the configuration's own
    // list while parts reload.
    const ComponentDocumentList parts = configuration->GetDistinctParts();
    if (parts.empty()) return;
    for (ModelInterface* part : parts) {
      if (!part) continue;
      // The mode is read before the reload because 1 has to be set again afterwards. Other modes
      // are left as the reload leaves them.
      const int32_t mode = part->GetCostingMode();
      CComPtr<Morvhost::IModelDocument> own;
      part->GetModelDoc(own);
      if (!AsmSameObject(own, document)) continue;
      part->OnDocumentReloaded(document);
      if (mode == 1) part->SetCostingMode(1);
      // Only a reloaded wrapper without a configuration cost calls for an update; if each still
      // has its cost, the method ends quietly.
      if (!part->HasConfigurationCost()) changed = true;
    }
  } else if (type == 2) {
    ComponentDocumentList parts;
    SubAssemblyList subAssemblies;
    CollectComponentDocuments(parts, &subAssemblies);
    for (AssemblyInterface* sub : subAssemblies) {
      if (!sub) continue;
      CComPtr<Morvhost::IModelDocument> own;
      sub->GetModelDoc(own);
      if (!AsmSameObject(own, document)) continue;
      sub->ReloadFromHostDocument(document);
      if (!sub->HasConfigurationCost()) changed = true;
    }
  } else {
    return;
  }
  if (!changed) return;
  // The queued assembly events are dropped first, so that the one update requested next takes
  // their place.
  if (WeldmentPrj* project = GetWeldmentPrj()) project->GetEventQueue().ClearAssemblyEvents();
  RequestUpdate(CString());
}

}  // namespace Weldment
