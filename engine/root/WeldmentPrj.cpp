// The engine project: construction and teardown, the document registry, the pane forwarders, template
// paths and watching, and the settings it keeps for the engine.
#include "WeldmentPrj.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "AddinInterface.h"
#include "AssemblyDoc.h"
#include "AssemblyInterface.h"
#include "DocSynchronizer.h"
#include "DrawingDoc.h"
#include "EmbeddedTemplate.h"
#include "BaseModelInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaults.h"
#include "CostingDefaultsChecks.h"
#include "CostingOptionsManager.h"
#include "CostingOptionsSheet.h"
#include "AssemblyOperationPage.h"
#include "CustomOperationPage.h"
#include "EngineAccessors.h"
#include "ModelDocInterface.h"
#include "OnlineServiceHost.h"
#include "PartInterface.h"
#include "ReportOptions.h"
#include "SettingsRegistry.h"
#include "TemplateFilesHandler.h"
#include "WeldmentTaskpaneInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "mvuRegistry.h"

#include "FeatureTreeView.h"
#include "ModelDocInterface.h"
#include "PartDoc.h"
#include "TaskpaneInterface.h"

#include "base/TempFiles.h"
#include "host/AddinInterfaces.h"
#include "ui/mfc/CWaitCursor.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

namespace {

// The folder and the file name of a template path; either separator counts.
void SplitTemplatePath(const CString& path, CString& folder, CString& fileName) {
  // ReverseFind gives -1 when a separator is absent, so the larger result is the last separator of
  // either sort. For "a/b\c.x" the positions are 1 and 3, which gives the folder "a/b\" and the
  // file "c.x". With no separator the sum is 0: the folder is empty and the whole path is the file
  // name.
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  folder = path.Left(slash + 1);
  fileName = path.Mid(slash + 1);
}

// Both stay null until SetTaskpaneFunctions is called, and Show creates no pane before that.
WeldmentPrj::CreateTaskpaneFunction g_createTaskpane = nullptr;
WeldmentPrj::DestroyTaskpaneFunction g_destroyTaskpane = nullptr;

}  // namespace

void WeldmentPrj::SetTaskpaneFunctions(CreateTaskpaneFunction create, DestroyTaskpaneFunction destroy) {
  g_createTaskpane = create;
  g_destroyTaskpane = destroy;
}

WeldmentPrj::TemplateWatch::TemplateWatch() : watcher(TRUE), handler(new TemplateFilesHandler) {}

WeldmentPrj::TemplateWatch::~TemplateWatch() {
  // The watches end before the handler is released, because the watcher was given a plain pointer
  // to it in WatchTemplateFile.
  watcher.UnwatchAllDirectories();
  handler->Release();
}

WeldmentPrj* WeldmentPrj::Current() { return PeekWeldmentPrj(); }

WeldmentPrj::WeldmentPrj(CostingAppBridgeInterface* bridge, AddinInterface* addin) : m_addin(addin) {
  iSubscribe(true);
  if (bridge) m_engineResources = bridge->GetEngineResourceModule();
  SetProcessBridge(bridge);
  // The project is published before it is fully built: the defaults, the options manager and the
  // synchronizer are still null at this point, so code reached from here on must not rely on them
  // through Current().
  SetProcessProject(this);
  SetProcessUnitSystem(bridge ? bridge->GetUnitSystem() : nullptr);
  // The documents' costing trees come from the tree library's exports.
  PartDoc::SetTreeViewFunctions(&mrvCreateWeldmentTreeView, &mrvDestroyWeldmentTreeView);
  AssemblyDoc::SetAssemblyTreeViewFunctions(&mrvCreateAssemblyTreeView, &mrvDestroyAssemblyTreeView);
  // The documents' "Costing Options" command opens the engine's own sheet.
  PartDoc::SetCostingOptionsSheetFactory(&MakeCostingOptionsSheet);
  m_costingDefaults = std::make_unique<CostingDefaults>(this, m_engineResources);
  if (m_addin) {
    m_registryRoot = mvuGetHostRegistryRoot(static_cast<uint16_t>(m_addin->GetHostMajorVersion()));
    EnsureOnlineServiceHostSetting(m_registryRoot);
    // The one host the online client speaks to and sends the credentials to.
    m_downloadSession.SetServiceHost(GetOnlineServiceHost(m_registryRoot));
  }
  // Without an add-in the registry root stays empty, and the defaults keep the values their
  // constructor gave them.
  if (!m_registryRoot.IsEmpty() && m_costingDefaults)
    CostingDefaults::LoadFromRegistry(m_costingDefaults.get(), m_registryRoot);
  m_optionsManager = std::make_unique<CostingOptionsManager>();
  m_synchronizer = std::make_unique<DocSynchronizer>();
}

WeldmentPrj::~WeldmentPrj() {
  // The pane detaches from the documents it shows: it goes while they are still there.
  m_pane.reset();
  // The open page and the one kept after closing are separate objects, and both go before the
  // documents they may work on.
  m_operationPage.reset();
  m_closedOperationPage.reset();
  // The wrappers go first, while the project they call back is still there: their progress threads end
  // before the library can unload.
  m_eventQueue.Clear();
  // The current wrapper is cleared and the registry emptied before the first delete. A wrapper
  // that calls back from its destructor then finds no documents, instead of pointers to wrappers
  // that are already gone.
  m_currentWrapper = nullptr;
  std::map<ModelDocInterface*, BaseModelInterface*> documents;
  documents.swap(m_documents);
  for (auto& entry : documents) delete entry.second;
  iSubscribe(false);
  if (TaskpaneInterface* view = m_addin ? m_addin->GetTaskpane() : nullptr) {
    // Show adds the two handlers each time it runs, so three showings need three removals. One
    // left behind would call into a destroyed project.
    for (; m_viewSubscriptions > 0; --m_viewSubscriptions) {
      view->PaneViewShown -= std::make_pair(this, &WeldmentPrj::iOnPaneViewShown);
      view->PaneViewHidden -= std::make_pair(this, &WeldmentPrj::iOnPaneViewHidden);
    }
  }

  SetProcessUnitSystem(nullptr);
  // Another project may have taken the process-wide place in the meantime; its registration must
  // not be cleared.
  if (PeekWeldmentPrj() == this) {
    SetProcessProject(nullptr);
    SetProcessBridge(nullptr);
  }
  m_costingDefaults.reset();
  m_optionsManager.reset();
  m_synchronizer.reset();
  DeleteOnlineTemplateFolder();
}

// The two branches must list the same events. A handler added here but missing from the removal
// would be called on a destroyed project.
void WeldmentPrj::iSubscribe(bool add) {
  if (!m_addin) return;
  if (add) {
    m_addin->TaskpaneCreated += std::make_pair(this, &WeldmentPrj::iOnTaskpaneCreated);
    m_addin->TaskpaneClosed += std::make_pair(this, &WeldmentPrj::iOnTaskpaneClosed);
    m_addin->PendingEventsDue += std::make_pair(this, &WeldmentPrj::iOnPendingEventsDue);
    m_addin->CommandEnded += std::make_pair(this, &WeldmentPrj::iOnCommandEnded);
    m_addin->CommandStarted += std::make_pair(this, &WeldmentPrj::iOnCommandStarted);
    m_addin->DocumentClosing += std::make_pair(this, &WeldmentPrj::iOnDocumentClosing);
    m_addin->Disconnecting += std::make_pair(this, &WeldmentPrj::iOnDisconnecting);
  } else {
    m_addin->TaskpaneCreated -= std::make_pair(this, &WeldmentPrj::iOnTaskpaneCreated);
    m_addin->TaskpaneClosed -= std::make_pair(this, &WeldmentPrj::iOnTaskpaneClosed);
    m_addin->PendingEventsDue -= std::make_pair(this, &WeldmentPrj::iOnPendingEventsDue);
    m_addin->CommandEnded -= std::make_pair(this, &WeldmentPrj::iOnCommandEnded);
    m_addin->CommandStarted -= std::make_pair(this, &WeldmentPrj::iOnCommandStarted);
    m_addin->DocumentClosing -= std::make_pair(this, &WeldmentPrj::iOnDocumentClosing);
    m_addin->Disconnecting -= std::make_pair(this, &WeldmentPrj::iOnDisconnecting);
  }
}

uint8_t WeldmentPrj::GetStatusByte() {
  // Online templates are shipped switched off: only the user's own opt-in offers them.
  int optedIn = 0;
  // The read must succeed and the value must be exactly 1. A missing setting, or a value such as
  // 2, gives 0.
  return ReadSettingDword(m_registryRoot + u"Costing Options", u"Online Templates", optedIn) && optedIn == 1 ? 1 : 0;
}

void WeldmentPrj::DeleteOnlineTemplateFolder() {
  const CString privateFolder = mrv::GetPrivateTempFolder();
  // With an empty base the path below would become a relative "Onctmp" in the current directory,
  // and that folder would be deleted.
  if (privateFolder.IsEmpty()) return;
  const std::filesystem::path folder = std::filesystem::path(privateFolder.ToUtf8()) / "Onctmp";
  std::error_code error;
  // Only a real folder is removed; remove_all deletes links themselves and never what they point to.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) return;
  // The error code overload does not throw for file errors, which matters because the destructor
  // calls this. A file that cannot be deleted simply stays.
  std::filesystem::remove_all(folder, error);
}

// ---- the add-in's events ----

void WeldmentPrj::iOnTaskpaneCreated() { m_activationPending = true; }

// The order matters: the documents give up their tree tabs and body display first, then the
// current document's tree is detached while the pane still exists, then the pane is released, and
// the parts close their costing trees last.
void WeldmentPrj::iOnTaskpaneClosed() {
  m_paneShown = false;
  for (auto& entry : m_documents) {
    entry.second->DeactivateTreeTab();
    entry.second->RestoreBodyDisplay();
  }
  if (m_pane) {
    if (PartInterface* part = GetCurrentPart())
      part->DetachTreeView(m_pane.get());
    else if (AssemblyInterface* assembly = GetAssembly(false))
      assembly->DetachTreeView(m_pane.get());
  }
  m_pane.reset();
  m_paneShown = false;
  for (auto& entry : m_documents)
    if (auto* part = dynamic_cast<PartDoc*>(entry.second)) part->CloseCostingTree();
  // The path argument is ignored: the watches of all folders end.
  StopWatchingTemplates(CString());
  // The download session is kept while documents are still open, since they may go on using it.
  if (m_documents.empty()) m_downloadSession.Reset();
}

void WeldmentPrj::iOnPendingEventsDue() {
  // While the pane is hidden nothing is lost: queued events and a pending activation wait for a
  // later call made with the pane shown.
  if (!m_paneShown) return;
  // Activation comes first, because it creates the wrapper of a newly active document and a queued
  // event may need to find that wrapper in the registry.
  if (m_activationPending) ActivateActiveDocument();
  m_eventQueue.RunPending();
}

void WeldmentPrj::iOnCommandStarted(int32_t command, int32_t) {
  PartInterface* part = GetCurrentPart();
  if (!part) return;
  if (command == 45)
    if (WeldmentTreeViewInterface* tree = part->GetTreeView()) tree->SuspendUpdates();
  // This is done for every command, not just 45, and is matched by the unconditional resume of 34
  // at the end of iOnCommandEnded.
  part->SuppressNotification(34);
}

void WeldmentPrj::iOnCommandEnded(int32_t command, int32_t value) {
  PartInterface* part = GetCurrentPart();
  if (!part) return;
  if (command == 45 || command == 623) {
    // A hidden pane has no tree to refresh. The wish is kept in m_pendingRefresh and carried out
    // by iOnPaneViewShown or Show, whichever comes first.
    if (m_paneShown) {
      part->ActivateTreeTab();
      part->ResumeNotification(30);
    } else {
      m_pendingRefresh = true;
    }
    part->SetSkipNextRecalculation(false);
  } else if (command == 813) {
    part->SetSkipNextRecalculation(false);
  } else if (command == 3128 || (command == 2991 && value == -2)) {
    // Command 3128 gets here with any value, 2991 just with the value -2. With the pane hidden the
    // update becomes a pending refresh.
    if (!m_paneShown)
      m_pendingRefresh = true;
    else if (auto* doc = dynamic_cast<PartDoc*>(part))
      doc->RequestUpdate(u"mvCommands_CosmeticWeld");
  }
  // It stands outside the branches so that commands this handler does not know also undo the
  // suppression made when they started.
  part->ResumeNotification(34);
}

void WeldmentPrj::iOnPaneViewShown() {
  m_paneShown = true;
  ModelDocInterface* active = ActiveSink();
  for (auto& entry : m_documents) {
    // Hiding deactivated the tabs of all documents, but showing brings back just the active one,
    // and that only if it is a part. The others get their tab when they are activated.
    if (entry.first != active || !entry.second->AsPart()) continue;
    entry.second->ActivateTreeTab();
    entry.second->RevertBodyDisplay();
  }
  if (m_pendingRefresh) {
    if (PartInterface* part = GetCurrentPart()) {
      part->ActivateTreeTab();
      part->ResumeNotification(30);
    }
    // The flag is cleared even when there is no current part, so an old request is not applied to
    // a part that becomes current later.
    m_pendingRefresh = false;
  }
}

void WeldmentPrj::iOnPaneViewHidden() {
  m_paneShown = false;
  for (auto& entry : m_documents) {
    entry.second->DeactivateTreeTab();
    entry.second->RestoreBodyDisplay();
  }
}

void WeldmentPrj::iOnDocumentClosing(ModelDocInterface* sink) { RemoveDocument(sink); }

namespace {

// Only a plain file name inside the private folder is deleted: nothing a name could point elsewhere.
void DeletePrivateTemporaryFile(const CString& folder, const CString& name) {
  const std::filesystem::path file = std::filesystem::path(name.ToUtf8());
  // A name with a folder in it differs from its own last component: "sub/x.tmp" against "x.tmp".
  // "." and ".." equal their last component, so they need their own tests.
  if (folder.IsEmpty() || name.IsEmpty() || file.filename() != file || file == "." || file == "..") return;
  std::error_code error;
  const std::filesystem::path path = std::filesystem::path(folder.ToUtf8()) / file;
  // symlink_status looks at the entry itself, so a link does not count as a regular file and is
  // left in place.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return;
  std::filesystem::remove(path, error);
}

}  // namespace

void WeldmentPrj::iOnDisconnecting() {
  ForgetCheckedTemplateCopies();
  const CString folder = mrv::GetPrivateTempFolder();
  for (const CString& name : m_temporaryFiles) DeletePrivateTemporaryFile(folder, name);
}

void WeldmentPrj::DeleteTemporaryFilesSince(size_t mark) {
  // The mark is the length of the list at an earlier moment. With five names and a mark of 3, the
  // files at 3 and 4 are deleted and the first three names stay. This test also stops resize from
  // adding empty names when the mark is beyond the end.
  if (mark >= m_temporaryFiles.size()) return;
  const CString folder = mrv::GetPrivateTempFolder();
  for (size_t i = mark; i < m_temporaryFiles.size(); ++i) DeletePrivateTemporaryFile(folder, m_temporaryFiles[i]);
  m_temporaryFiles.resize(mark);
}

// ---- documents ----

BaseModelInterface* WeldmentPrj::FindDocument(ModelDocInterface* sink) const {
  auto it = m_documents.find(sink);
  return it == m_documents.end() ? nullptr : it->second;
}

// The registry takes ownership of the wrapper. A different wrapper already held for the same
// document is deleted and replaced.
void WeldmentPrj::AddDocument(ModelDocInterface* sink, BaseModelInterface* wrapper) {
  auto [it, added] = m_documents.emplace(sink, wrapper);
  // Adding the same wrapper twice must change nothing: deleting it here would leave the registry
  // with a dead pointer.
  if (!added && it->second != wrapper) {
    delete it->second;
    it->second = wrapper;
  }
}

void WeldmentPrj::RemoveDocument(ModelDocInterface* sink) {
  auto it = m_documents.find(sink);
  if (it == m_documents.end()) return;
  BaseModelInterface* wrapper = it->second;
  // The wrapper on show must let go of the pane before it is deleted, as the pane lives on and
  // would keep a tree that no longer exists.
  if (sink && m_currentWrapper == wrapper) {
    wrapper->DeactivateTreeTab();
    if (m_pane) wrapper->DetachTreeView(m_pane.get());
  }
  // The entry goes before the wrapper is deleted, so a lookup made from the wrapper's destructor
  // finds nothing.
  m_documents.erase(it);
  // This also reaches a drain in progress, so when a running event closes a document, that drain
  // does not go on to run an event for it.
  m_eventQueue.Remove(sink);
  if (m_currentWrapper == wrapper) m_currentWrapper = nullptr;
  delete wrapper;
}

ModelDocInterface* WeldmentPrj::ActiveSink() {
  if (!m_addin) return nullptr;
  Morvhost::IModelDocument* document = m_addin->GetActiveDoc();
  if (!document) return nullptr;
  ModelDocInterface* sink = m_addin->FindModelDoc(document);
  // The host document serves just for the lookup and its reference is given back here; callers
  // receive the add-in's own object for the document.
  document->Release();
  return sink;
}

int32_t WeldmentPrj::ActiveDocType() {
  ModelDocInterface* sink = ActiveSink();
  return sink ? sink->GetDocType() : 0;
}

void WeldmentPrj::Show() {
  // Showing again reuses the pane that exists but subscribes once more, which is why the showings
  // are counted.
  if (TaskpaneInterface* view = m_addin ? m_addin->GetTaskpane() : nullptr) {
    const HWND parent = view->GetControl();
    // Both functions are required, because the second becomes the deleter of the shared pointer: a
    // pane made by the library's create function must be ended by its matching destroy function.
    if (!m_pane && g_createTaskpane && g_destroyTaskpane)
      if (WeldmentTaskpaneInterface* pane = g_createTaskpane(parent, GetCostingAppBridge()))
        m_pane = std::shared_ptr<WeldmentTaskpaneInterface>(pane, g_destroyTaskpane);
    if (m_pane) view->SetChild(m_pane->GetWindow());
    // Taken off again at teardown, once for every showing.
    view->PaneViewShown += std::make_pair(this, &WeldmentPrj::iOnPaneViewShown);
    view->PaneViewHidden += std::make_pair(this, &WeldmentPrj::iOnPaneViewHidden);
    ++m_viewSubscriptions;
    m_paneShown = true;
  }
  if (m_pendingRefresh) {
    if (PartInterface* part = GetCurrentPart()) {
      part->ActivateTreeTab();
      part->ResumeNotification(30);
    }
    m_pendingRefresh = false;
  }
}

BaseModelInterface* WeldmentPrj::CreateDocumentWrapper(ModelDocInterface* sink) {
  if (!sink) return nullptr;
  BaseModelInterface* wrapper = nullptr;
  // 1 is a part, 2 an assembly and 3 a drawing. Other types get no wrapper and are not registered.
  switch (sink->GetDocType()) {
    case 1: wrapper = new PartDoc(sink, CComPtr<Morvhost::IComponent>()); break;
    case 2: wrapper = new AssemblyDoc(sink, CComPtr<Morvhost::IComponent>()); break;
    case 3: wrapper = new DrawingDoc(sink); break;
    default: return nullptr;
  }
  // Registered before loading, so code that Load calls can already find the wrapper by its
  // document. The registry owns it from here, and the returned pointer must not be deleted by the
  // caller.
  AddDocument(sink, wrapper);
  wrapper->Load();
  return wrapper;
}

void WeldmentPrj::ActivateActiveDocument() {
  CComPtr<Morvhost::IMorvApp> host;
  // Attach takes over the reference that came with the pointer; a plain assignment would add a
  // second one and leak it.
  host.Attach(GetHostApplication());
  CComQIPtr<Morvhost::IAddinServices> services(host);
  VARIANT_BOOL commandFlag = VARIANT_FALSE, dataLoaded = VARIANT_FALSE;
  // If the host cannot be asked, the last known state is kept.
  if (services && SUCCEEDED(services->GetExtendedState(&commandFlag, &dataLoaded))) m_dataLoaded = dataLoaded != 0;

  // When there is none, the pending flag also stays set, so the next pass of pending events tries
  // the activation again.
  ModelDocInterface* sink = ActiveSink();
  // Without an active document the current wrapper stays as it is.
  if (!sink) return;
  BaseModelInterface* wrapper = FindDocument(sink);
  if (!wrapper) {
    // The wait cursor lasts to the end of this block, covering the load of a document seen for the
    // first time.
    CWaitCursor wait;
    if (m_pane) m_pane->ShowPane(0);
    wrapper = CreateDocumentWrapper(sink);
    if (m_pane) m_pane->ShowPane(5);
    // A new part is attached to the pane just long enough to activate its configuration, and this
    // is skipped while updates are to be queued. The lasting attachment follows below, after the
    // previous document has let go of the pane.
    if (auto* part = dynamic_cast<PartDoc*>(wrapper); part && !ShouldQueueUpdates()) {
      part->AttachTreeView(m_pane.get());
      part->ActivateActiveConfiguration();
      part->DetachTreeView(m_pane.get());
    }
  } else if (auto* part = dynamic_cast<PartDoc*>(wrapper)) {
    // A part that already has a cost for its configuration counts as loaded, whatever the host
    // reported above.
    if (part->HasConfigurationCost()) m_dataLoaded = true;
    if (FeatureTreeView* tab = sink->GetFeatureTreeTab()) tab->Activate();
    part->RequestUpdate(CString());
  }
  // The previous wrapper leaves the pane before the next one enters. This also runs when both are
  // the same wrapper, which is then detached and attached again.
  if (m_currentWrapper) {
    m_currentWrapper->DeactivateTreeTab();
    m_currentWrapper->RefreshAllBodies();
    if (m_pane) m_currentWrapper->DetachTreeView(m_pane.get());
  }
  // A document of an unsupported type has no wrapper, so the current one becomes null and the pane
  // gets no tree from it.
  m_currentWrapper = wrapper;
  if (m_currentWrapper) m_currentWrapper->AttachTreeView(m_pane.get());
  m_activationPending = false;
  // Each saved document is reported at exactly one activation.
  if (m_synchronizer) {
    m_synchronizer->Synchronize(m_documents);
    m_synchronizer->Clear();
  }
}

PartInterface* WeldmentPrj::GetCurrentPart() { return PartWrapperOf(m_currentWrapper); }

AssemblyInterface* WeldmentPrj::GetAssembly(bool fromActiveDocument) {
  // With a current wrapper the answer comes from it alone: if it is not an assembly the result is
  // null, and the active document is not tried. The active document is used when the caller asks
  // for it or when nothing is current.
  if (!fromActiveDocument && m_currentWrapper) return m_currentWrapper->AsAssembly();
  return AssemblyWrapperOf(FindDocument(ActiveSink()));
}

bool WeldmentPrj::GetDocCostingState(ModelDocInterface* sink, bool flag) {
  BaseModelInterface* wrapper = FindDocument(sink);
  return wrapper ? wrapper->HasCost(flag, flag) : false;
}

CString WeldmentPrj::GetBodyCustomPropertyValue(ModelDocInterface* sink, int32_t configurationId,
                                                const CString& bodyName, int32_t kind) {
  CString text;
  // The cast of a null pointer is null too, so an unknown document and one that is not a part both
  // give an empty text.
  if (auto* part = dynamic_cast<PartDoc*>(FindDocument(sink)))
    part->GetBodyCustomPropertyValue(text, configurationId, bodyName, kind);
  return text;
}

CString WeldmentPrj::GetCustomPropertyValue(ModelDocInterface* sink, int32_t configurationId, int32_t kind,
                                            double* value) {
  BaseModelInterface* wrapper = FindDocument(sink);
  return wrapper ? wrapper->GetCustomPropertyText(configurationId, kind, value) : CString();
}

void WeldmentPrj::RunClickToUpdate(ModelDocInterface* sink) {
  BaseModelInterface* wrapper = FindDocument(sink);
  // A drawing also has a wrapper but carries no costs of its own here, so it causes no redraw.
  const bool costed = wrapper && (wrapper->AsPart() || wrapper->AsAssembly());
  if (costed && m_pane) m_pane->RedrawIfVisible();
}

bool WeldmentPrj::GetDataUpdatedStatus(ModelDocInterface* sink) {
  BaseModelInterface* wrapper = FindDocument(sink);
  return wrapper && wrapper->AreCostsCurrent();
}

// ---- pages and host forwarders ----

void WeldmentPrj::ShowCustomOperationPage(bool flag, void* context) {
  // One operation page of either sort can be open at a time; a request made meanwhile is dropped,
  // not queued.
  if (m_operationPage) return;
  m_closedOperationPage.reset();
  m_operationPage = std::make_unique<CustomOperationPage>(m_engineResources);
  m_operationPage->Show(flag, static_cast<CustomOperationInterface*>(context));
  // A page with nothing to show is never closed by the host: kept, it would refuse every later request.
  if (!m_operationPage->IsShown()) m_operationPage.reset();
}

void WeldmentPrj::ShowAssemblyOperationPage(bool flag, void* context) {
  if (m_operationPage) return;
  m_closedOperationPage.reset();
  m_operationPage = std::make_unique<AssemblyOperationPage>(m_engineResources);
  m_operationPage->Show(flag, static_cast<CustomOperationInterface*>(context));
  if (!m_operationPage->IsShown()) m_operationPage.reset();
}

void WeldmentPrj::CloseOperationPage() {
  if (!m_operationPage) return;
  m_closedOperationPage.reset();
  // The page is moved aside instead of destroyed, so it is still valid if this call came from its
  // own code. It is freed by the next show or close, or with the project.
  m_closedOperationPage = std::move(m_operationPage);
  RefreshHost();
}

void WeldmentPrj::ShowNotification(int32_t number1, int32_t number2, const CString& text1, const CString& text2,
                                   int32_t number3, int32_t mode, const CString& text3) {
  if (m_addin) m_addin->ShowNotification(number1, number2, text1, text2, number3, mode, text3);
}

void WeldmentPrj::RefreshHost() {
  if (m_addin) m_addin->RefreshHost();
}

bool WeldmentPrj::ShouldQueueUpdates() { return m_addin ? m_addin->ShouldQueueUpdates() : false; }

void WeldmentPrj::ApplyUpdateQueueing(WeldmentTreeViewInterface& tree) {
  if (ShouldQueueUpdates())
    tree.ResumeUpdates();
  else
    tree.SuspendUpdates();
}

Morvhost::IMorvApp* WeldmentPrj::GetHostApplication() { return m_addin ? m_addin->GetHostApp() : nullptr; }

IUnknown* WeldmentPrj::GetAddinHostObject() { return m_addin ? m_addin->GetHostObjectA() : nullptr; }

bool WeldmentPrj::IsHostCommandFlagSet(const CString&) {
  CComPtr<Morvhost::IMorvApp> host;
  host.Attach(GetHostApplication());
  CComQIPtr<Morvhost::IAddinServices> services(host);
  VARIANT_BOOL commandFlag = VARIANT_FALSE, dataLoaded = VARIANT_FALSE;
  // The out value is read only after the call has succeeded. Without the host, its services or a
  // good result the answer is false.
  return services && SUCCEEDED(services->GetExtendedState(&commandFlag, &dataLoaded)) && commandFlag;
}

CString WeldmentPrj::GetHostInfoText() {
  CComPtr<Morvhost::IMorvApp> host;
  host.Attach(GetHostApplication());
  CComBSTR text;
  if (host) host->GetHostInfoText(&text.m_str);
  return text.m_str ? CString(text.m_str) : CString();
}

CString WeldmentPrj::GetActiveDocPath() {
  if (!m_addin) return CString();
  CComPtr<Morvhost::IModelDocument> document;
  // The active document arrives with a reference of its own; attaching it lets the smart pointer
  // release it on return.
  document.Attach(m_addin->GetActiveDoc());
  CComBSTR path;
  if (document) document->GetPathName(&path.m_str);
  return path.m_str ? CString(path.m_str) : CString();
}

// ---- the pane's values ----

void WeldmentPrj::UpdateCostBreakdown() {
  if (m_pane) m_pane->UpdateCostBreakdown();
}

// The page kind of the machining page, whose stock operations take no kind from the caller.
constexpr int kMachiningPageKind = 1;

// Expands to a whole return statement, so nothing after it in a function would run. Without a pane
// the value is not applied and the caller gets false.
#define MRV_PANE_FORWARD(call) return m_pane ? m_pane->call : false

bool WeldmentPrj::ApplyCostingTemplate(const CString& path, int pageKind) {
  MRV_PANE_FORWARD(ApplyCostingTemplate(path, pageKind));
}
bool WeldmentPrj::ApplyTotalQuantity(int count, int pageKind) { MRV_PANE_FORWARD(ApplyTotalQuantity(count, pageKind)); }
bool WeldmentPrj::ApplyLotSize(int count, int pageKind) { MRV_PANE_FORWARD(ApplyLotSize(count, pageKind)); }
// The sheet-metal page alone takes the blank size and the material cost: the kind names no other page.
bool WeldmentPrj::ApplyBlankSizeType(int type, int /*pageKind*/) { MRV_PANE_FORWARD(ApplyBlankSizeType(type)); }
bool WeldmentPrj::ApplyCustomBlankWidth(double width, int /*pageKind*/) {
  MRV_PANE_FORWARD(ApplyCustomBlankWidth(width));
}
bool WeldmentPrj::ApplyCustomBlankLength(double length, int /*pageKind*/) {
  MRV_PANE_FORWARD(ApplyCustomBlankLength(length));
}
bool WeldmentPrj::ApplyBlankOffset(double offset, int pageKind) {
  MRV_PANE_FORWARD(ApplyBlankOffset(offset, pageKind, true));
}
bool WeldmentPrj::ApplyMaterialClass(const CString& materialClass, int pageKind) {
  MRV_PANE_FORWARD(ApplyMaterialClass(materialClass, pageKind));
}
bool WeldmentPrj::ApplyMaterial(const CString& material, int pageKind) {
  MRV_PANE_FORWARD(ApplyMaterial(material, pageKind));
}
bool WeldmentPrj::ApplySheetThickness(double thickness, int pageKind) {
  MRV_PANE_FORWARD(ApplySheetThickness(thickness, pageKind, true));
}
bool WeldmentPrj::ApplyMaterialCost(double cost, int /*pageKind*/) { MRV_PANE_FORWARD(ApplyMaterialCost(cost)); }
bool WeldmentPrj::ApplyStockType(int type) { MRV_PANE_FORWARD(ApplyStockType(type)); }
bool WeldmentPrj::ApplyPlateThickness(double thickness) {
  MRV_PANE_FORWARD(ApplyPlateThickness(thickness, kMachiningPageKind, true));
}
bool WeldmentPrj::ApplyMargins(const double* margins, int count) {
  MRV_PANE_FORWARD(ApplyMargins(margins, count, kMachiningPageKind));
}
bool WeldmentPrj::ApplyShopRate(double rate) { MRV_PANE_FORWARD(ApplyShopRate(rate)); }
bool WeldmentPrj::ResetShopRate() { MRV_PANE_FORWARD(ResetShopRate()); }
bool WeldmentPrj::ApplyShopRateApplied(bool applied) { MRV_PANE_FORWARD(ApplyShopRateApplied(applied ? 1 : 0)); }
bool WeldmentPrj::ApplyBlankSize(const double* sizes, int count) {
  MRV_PANE_FORWARD(ApplyBlankSize(sizes, count, kMachiningPageKind));
}
bool WeldmentPrj::ApplyPreviewShown(bool shown, int pageKind) { MRV_PANE_FORWARD(ApplyPreviewShown(shown, pageKind)); }
bool WeldmentPrj::ApplyGroupOption(bool option) { MRV_PANE_FORWARD(ApplyGroupOption(option)); }
// The value is the Partshelf flag: non-zero picks the Partshelf choice.
bool WeldmentPrj::SetPageValue(const CString& name, double value) {
  if (!m_pane) return false;
  const bool partshelf = value != 0.0;
  // The pane receives the address of a local variable, valid just for this call. True means that a
  // pane was there to take the value, not that the pane accepted it.
  m_pane->SetPageValue(name, &partshelf);
  return true;
}

#undef MRV_PANE_FORWARD

// ---- templates ----

void WeldmentPrj::GetTemplateFiles(const CString& pattern, std::list<CString>& files) {
  // The bridge's templates come first and the added paths after them. Matches are appended, so
  // names already in the caller's list stay.
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetTemplateFiles(pattern, files);
  for (const CString& path : m_extraTemplatePaths)
    if (path.Find(pattern.GetString()) > 0) files.push_back(path);
}

void WeldmentPrj::AddTemplatePath(const CString& path) {
  // The error code form of exists does not throw; a path that is missing or cannot be checked is
  // left out without a message.
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(path.ToUtf8()), error)) m_extraTemplatePaths.push_back(path);
}

void WeldmentPrj::ClearTemplatePaths() {
  // Open documents may still use the added templates, so the list is emptied only when none is
  // left.
  if (m_documents.empty()) m_extraTemplatePaths.clear();
}

void WeldmentPrj::WatchTemplateFile(const CString& path) {
  if (IsHostCommandFlagSet(CString())) return;
  CString folder, fileName;
  SplitTemplatePath(path, folder, fileName);
  // One template per folder: a second one in the same folder replaces the first one's watch.
  if (m_templateWatch.watcher.IsWatchingDirectory(folder)) m_templateWatch.watcher.UnwatchDirectory(folder);
  // Just writes are watched, and the file name narrows the watch to this template, so other files
  // saved in the same folder do not start a new costing.
  m_templateWatch.watcher.WatchDirectory(folder, FILE_NOTIFY_CHANGE_LAST_WRITE, m_templateWatch.handler, FALSE,
                                         fileName.GetString(), nullptr);
}

void WeldmentPrj::StopWatchingTemplates(const CString&) {
  // While the host's command flag is set the watches stay as they are, just as WatchTemplateFile
  // starts none.
  if (IsHostCommandFlagSet(CString())) return;
  m_templateWatch.watcher.UnwatchAllDirectories();
}

// ---- settings ----

void WeldmentPrj::SaveCostingDefaults(CostingDefaults* defaults, const CString& section) {
  if (!defaults || !m_addin) return;
  // The project keeps its one defaults object: another object's values are copied into it.
  if (defaults != m_costingDefaults.get()) *m_costingDefaults = *defaults;
  // What is written is the project's own object, which holds the caller's values by now, so the
  // registry and GetCostingDefaults agree. Just the named section is saved.
  m_costingDefaults->SaveSection(section, m_registryRoot);
}

void WeldmentPrj::SaveAllCostingDefaults(CostingDefaults* defaults) {
  if (!defaults || !m_addin) return;
  // The caller's values also replace the live ones, not just those in the registry. When the
  // caller passes the project's own object there is nothing to copy.
  if (defaults != m_costingDefaults.get()) *m_costingDefaults = *defaults;
  m_costingDefaults->SaveToRegistry(m_registryRoot);
}

CostingDefaultsInterface* WeldmentPrj::GetCostingDefaults() { return m_costingDefaults.get(); }

void WeldmentPrj::SaveOwnCostingDefaults(const CString& section) { SaveCostingDefaults(m_costingDefaults.get(), section); }

CostingDefaultsChecksInterface* WeldmentPrj::GetCostingDefaultsChecks() {
  // Made on the first request and kept for the project's life, with the bridge that is set at that
  // moment.
  if (!m_defaultsChecks) m_defaultsChecks = std::make_unique<CostingDefaultsChecks>(PeekCostingAppBridge(), this);
  return m_defaultsChecks.get();
}

std::shared_ptr<MaterialManagerInterface> WeldmentPrj::GetMaterialManager() {
  CostingAppBridgeInterface* bridge = PeekCostingAppBridge();
  // Without a bridge the result is an empty shared pointer, which callers have to test.
  return bridge ? bridge->GetMaterialManager() : nullptr;
}

void WeldmentPrj::SetProcessPartshelf(int32_t value) { SaveProcessPartshelf(m_registryRoot, value); }

void WeldmentPrj::GetProcessPartshelf(int32_t& value) { LoadProcessPartshelf(m_registryRoot, value); }

}  // namespace Weldment
