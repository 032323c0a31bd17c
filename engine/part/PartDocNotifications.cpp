// The host's notifications of the part document, reaching the wrapper through its sink's lists: each is
// turned into an update (now, or queued while the host or the pane is busy), a recalculation, a closed
// tab, a feature handed to the configuration, or the wrapper's removal. The wrapper's own changes to the
// model are held back through its suppressor.
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "HostModelCalls.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "PostEvent.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"

namespace Weldment {

// Subscribing and unsubscribing must list the same pairs: a handler added to one branch belongs in
// the other too. A pair is the object and its method, so removing this wrapper's pair leaves those
// of other listeners. Without a sink the call does nothing.
void PartDoc::SubscribeDocumentEvents(bool subscribe) {
  if (!m_sink) return;
  PartDocInterface& sink = *m_sink;
  if (subscribe) {
    sink.DestroyNotify += std::make_pair(this, &PartDoc::OnNotification50);
    sink.ModelWorkNotify += std::make_pair(this, &PartDoc::OnNotification30);
    sink.ItemDeletedNotify += std::make_pair(this, &PartDoc::iOnItemDeleted);
    sink.ConfigurationChangedNotify += std::make_pair(this, &PartDoc::iOnConfigurationChanged);
    sink.Notify20 += std::make_pair(this, &PartDoc::OnNotification20);
    sink.Notify24 += std::make_pair(this, &PartDoc::OnNotification24);
    sink.Notify25 += std::make_pair(this, &PartDoc::OnNotification25);
    sink.Notify5 += std::make_pair(this, &PartDoc::OnNotification5);
    sink.Notify42 += std::make_pair(this, &PartDoc::OnNotification42);
    sink.TreeRebuiltNotify += std::make_pair(this, &PartDoc::OnNotification58);
    sink.Notify6 += std::make_pair(this, &PartDoc::OnNotification6);
    sink.Notify26 += std::make_pair(this, &PartDoc::OnNotification26);
    sink.Notify17 += std::make_pair(this, &PartDoc::OnNotification17);
    sink.Notify70 += std::make_pair(this, &PartDoc::OnNotification70);
    sink.UpdatedNotify += std::make_pair(this, &PartDoc::OnNotification65);
    sink.BodiesChangedNotify += std::make_pair(this, &PartDoc::OnNotification34);
  } else {
    sink.DestroyNotify -= std::make_pair(this, &PartDoc::OnNotification50);
    sink.ModelWorkNotify -= std::make_pair(this, &PartDoc::OnNotification30);
    sink.ItemDeletedNotify -= std::make_pair(this, &PartDoc::iOnItemDeleted);
    sink.ConfigurationChangedNotify -= std::make_pair(this, &PartDoc::iOnConfigurationChanged);
    sink.Notify20 -= std::make_pair(this, &PartDoc::OnNotification20);
    sink.Notify24 -= std::make_pair(this, &PartDoc::OnNotification24);
    sink.Notify25 -= std::make_pair(this, &PartDoc::OnNotification25);
    sink.Notify5 -= std::make_pair(this, &PartDoc::OnNotification5);
    sink.Notify42 -= std::make_pair(this, &PartDoc::OnNotification42);
    sink.TreeRebuiltNotify -= std::make_pair(this, &PartDoc::OnNotification58);
    sink.Notify6 -= std::make_pair(this, &PartDoc::OnNotification6);
    sink.Notify26 -= std::make_pair(this, &PartDoc::OnNotification26);
    sink.Notify17 -= std::make_pair(this, &PartDoc::OnNotification17);
    sink.Notify70 -= std::make_pair(this, &PartDoc::OnNotification70);
    sink.UpdatedNotify -= std::make_pair(this, &PartDoc::OnNotification65);
    sink.BodiesChangedNotify -= std::make_pair(this, &PartDoc::OnNotification34);
  }
}

void PartDoc::SuppressNotification(int32_t id) {
  // The state before each hold is stacked per id, so that holds can nest. With id 30 free, two
  // calls push false and then true; the first resume takes off true and leaves the id held, the
  // second takes off false and frees it.
  m_heldBeforeSuppress[id].push_back(m_suppressor.IsSuppressed(id));
  m_suppressor.Suppress(id);
}

void PartDoc::ResumeNotification(int32_t id) {
  std::vector<bool>& pending = m_heldBeforeSuppress[id];
  // An empty stack counts as not held before, so a resume without a matching suppress still
  // resumes the id in the suppressor.
  const bool held = !pending.empty() && pending.back();
  if (!pending.empty()) pending.pop_back();
  if (!held) m_suppressor.Resume(id);
}

void PartDoc::RequestUpdate(const CString& reason) {
  WeldmentPrj* project = GetWeldmentPrj();
  // The update runs at once when nothing asks for queueing and the observer is attached; otherwise
  // it is posted. Without a project there is no queue, so an unattached part then drops the
  // request. The reason travels with the posted event and plays no part in a direct update.
  const bool queued = project && project->ShouldQueueUpdates();
  if (!queued && m_observerAttached) {
    Update();
    return;
  }
  if (project) project->GetEventQueue().Post(m_sink, new PartUpdateModelEvent(m_sink, reason));
}

void PartDoc::OnNotification50(int32_t) {
  WeldmentPrj* project = GetWeldmentPrj();
  // The sink and the project are held in locals because the wrapper is gone by the end. The tabs
  // are closed and the active body told while the wrapper still exists, so these steps must stay
  // ahead of RemoveDocument.
  PartDocInterface* sink = m_sink;
  if (project)
    if (BaseModelInterface* wrapper = project->FindDocument(sink)) wrapper->ForwardToActiveBody(0, 0, 0);
  if (sink)
    if (FeatureTreeView* tab = sink->GetFeatureTreeTab()) tab->Deactivate();
  CloseCostingTab();
  if (!project) return;
  // Deletes this wrapper: nothing of it is used after the call.
  project->RemoveDocument(sink);
  // Counted after the removal, so that closing the last document gives zero and the template paths
  // are cleared.
  if (project->DocumentCount() == 0) project->ClearTemplatePaths();
}

void PartDoc::iOnItemDeleted(const CString& name) {
  WeldmentPrj* project = GetWeldmentPrj();
  // Deletions count under id 18 here, and configuration changes under 11 below; a hold must use
  // that same number to reach the handler. While the pane is hidden no update is asked for.
  if (!IsHostDocumentReady() || m_suppressor.IsSuppressed(18) || !project || !project->IsPaneShown()) return;
  RequestUpdate(u"mvcPartDoc::iOnItemDeleted, item name: " + name);
}

void PartDoc::OnNotification30() {
  if (HasViewObject() && !m_suppressor.IsSuppressed(30)) RequestUpdate(CString());
}

void PartDoc::iOnConfigurationChanged() {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!IsHostDocumentReady() || m_suppressor.IsSuppressed(11) || !project || !project->IsPaneShown()) return;
  RequestUpdate(u"mvcPartDoc::iOnConfigurationChanged");
}

void PartDoc::OnNotification20() {
  WeldmentPrj* project = GetWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference that comes with the returned pointer without adding another;
  // the smart pointer releases it when the method ends.
  if (project) app.Attach(project->GetHostApplication());
  long count = 0;
  // With several documents open just the project's current part goes on. With three open and
  // another part current, this one returns here; with a single document, or when the count cannot
  // be read, the test does not stop it.
  if (app && SUCCEEDED(app->GetDocumentCount(&count)) && count > 1 &&
      (!project || project->GetCurrentPart() != this))
    return;
  if (!IsHostDocumentReady() || m_suppressor.IsSuppressed(20)) return;
  if (m_treeTabOpen) {
    CloseCostingTab();
    // The flag is up just for the length of this recalculation, so that later ones started
    // elsewhere do not find it set. The tab is closed before the costing begins.
    m_promptRecalculation = true;
    Recalculate(true);
    m_promptRecalculation = false;
  }
}

void PartDoc::OnNotification24(IUnknown*) {
  if (!IsHostDocumentReady() || m_suppressor.IsSuppressed(24)) return;
  // This hold outlasts the method: OnNotification30 asks for no update until id 30 is resumed. It
  // is set before the bodies are updated, so work notifications raised by that update are already
  // held.
  m_suppressor.Suppress(30);
  DeactivateTreeTab();
  if (ConfigurationData* current = GetCurrentConfiguration()) current->UpdateBodies();
}

void PartDoc::OnNotification25(IUnknown*) {
  if (!IsHostDocumentReady()) return;
  // Holding 24 makes OnNotification24 return early, so its tab closing and body update do not
  // follow this one. Both the hold and the skip flag are set before UpdateBodies, which may
  // already lead to code that looks at them.
  m_suppressor.Suppress(24);
  m_skipNextRecalculation = true;
  if (ConfigurationData* current = GetCurrentConfiguration()) current->UpdateBodies();
}

void PartDoc::OnNotification5() {
  if (IsHostDocumentReady()) (void)m_suppressor.IsSuppressed(5);
}

void PartDoc::OnNotification42() {
  if (IsHostDocumentReady()) (void)m_suppressor.IsSuppressed(42);
}

void PartDoc::OnNotification58() {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!IsHostDocumentReady() || m_suppressor.IsSuppressed(58) || !project || !project->IsPaneShown()) return;
  // The tree is made first because RequestUpdate may run the update before it returns.
  CreateCostingTree();
  RequestUpdate(CString());
}

void PartDoc::OnNotification6() {
  if (!m_suppressor.IsSuppressed(6) && HasViewObject()) PromptCostUpdate();
}

void PartDoc::OnNotification26(IUnknown*) {
  if (!m_suppressor.IsSuppressed(26) && HasViewObject()) PromptCostUpdate();
}

void PartDoc::OnNotification17() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (current && !current->GetActiveBody()) NoActiveBody();
}

std::vector<CString> PartDoc::SelectedBodyNames() {
  HostObjectList entities;
  // Selected objects that do not offer IDispatch are left out; the names come from the entities
  // that remain. An empty result means that the selection leads to no body, which OnNotification34
  // uses as a reason to stop.
  for (const CComPtr<IUnknown>& object : CollectHostEntities()) {
    CComQIPtr<IDispatch> item(object);
    if (item) entities.emplace_back(item.p);
  }
  std::vector<CString> names;
  GetBodyNamesOfEntities(entities, names);
  return names;
}

void PartDoc::OnNotification70(IUnknown*) {
  const bool structuralLists = HasBodyFolderOfType3(m_hostDocument);
  ConfigurationData* current = GetCurrentConfiguration();
  // The selection is followed just while no body is active; with an active body the pane and the
  // tree are left alone.
  if (!current || current->GetActiveBody()) return;
  std::vector<CString> names = SelectedBodyNames();
  // A structural member is costed under the name of its cut list.
  if (structuralLists)
    for (CString& name : names) {
      // A fresh string for each body, so a body without a cut list keeps its own name instead of
      // taking the list name of the one before.
      CString listName;
      m_bodyManager.FindCutListNameOfBody(listName, name);
      if (!listName.IsEmpty()) name = listName;
    }
  WeldmentPrj* project = GetWeldmentPrj();
  // While a recalculation is due the names go to the pane; otherwise they go to the costing tree,
  // if there is one. The two are not told together.
  if (NeedsRecalculation()) {
    if (project)
      if (WeldmentTaskpaneInterface* pane = project->GetPane()) pane->SelectBodies(names);
  } else if (m_costingTree) {
    m_costingTree->UpdateForEntity(names);
  }
}

void PartDoc::OnNotification65() {
  if (m_suppressor.IsSuppressed(65)) return;
  WeldmentPrj* project = GetWeldmentPrj();
  // A notification that comes while the pane is busy is dropped here, not queued.
  if (project)
    if (WeldmentTaskpaneInterface* pane = project->GetPane())
      if (pane->IsBusy()) return;
  if (IsActiveInHost()) RequestUpdate(CString());
}

void PartDoc::OnNotification34() {
  if (m_suppressor.IsSuppressed(34) || !m_sink) return;
  WeldmentPrj* project = GetWeldmentPrj();
  // An update already queued for this sink makes the comparison of the cut lists needless, as that
  // update is still to run.
  if (!project || project->GetEventQueue().HasEvent(m_sink)) return;
  if (WeldmentTaskpaneInterface* pane = project->GetPane())
    if (pane->IsBusy()) return;
  if (!HasBodyFolderOfType3(m_hostDocument) || SelectedBodyNames().empty()) return;
  bool changed = false;
  {
    // Comparing the cut lists may raise 34 and 65 again, which would bring control back into this
    // handler or into OnNotification65. The inner block ends both holds before RequestUpdate, so
    // the update itself runs without them.
    SuppressOneScope quiet34(m_suppressor, 34), quiet65(m_suppressor, 65);
    changed = m_bodyManager.HaveCutListsChanged();
  }
  if (changed) RequestUpdate(CString());
}

}  // namespace Weldment
