// The part document wrapper: construction and teardown, the plain operations of its interfaces, and the
// host queries they share.
#include "PartDoc.h"

#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "HostModelCalls.h"
#include "HostSelection.h"
#include "ReportOptions.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"

#include "host/AddinInterfaces.h"

namespace Weldment {

namespace {

// The notifications the wrapper can hold back, in the order it registers them.
constexpr int kRegisteredNotifications[] = {17, 2, 18, 30, 16, 11, 9, 17, 20, 49, 24, 58, 6, 26, 5, 42, 65, 34};

// A function-local static is built on first use, so the maker can be set or read during start-up
// in whatever order the translation units initialise.
PartDoc::WeldFeaturesFactory& WeldFeaturesMaker() {
  static PartDoc::WeldFeaturesFactory factory;
  return factory;
}

}  // namespace

// Only wrappers constructed afterwards see a new maker: the constructor calls it once and keeps
// what it made. An empty function leaves later wrappers without a weld pass.
void PartDoc::SetWeldFeaturesFactory(WeldFeaturesFactory factory) { WeldFeaturesMaker() = std::move(factory); }

// The two numberings differ, so a host kind can't be passed on as a body type: kind 2 gives 3 and
// kind 3 gives 1. A kind outside 1 to 3 gives -1, the same answer as a null body.
int32_t DefaultBodyTypeForHostBody(Morvhost::IBody* body) {
  if (!body) return -1;
  switch (GetHostBodyKind(body)) {
    case 1: return 0;
    case 2: return 3;
    case 3: return 1;
    default: return -1;
  }
}

PartDoc::PartDoc(ModelDocInterface* sink, CComPtr<Morvhost::IComponent> component) : m_configurations(this) {
  WeldmentPrj* project = GetWeldmentPrj();
  // A sink of another kind casts to null and the wrapper then has no host document, which is why
  // later uses test m_sink first. The reference taken here is given back in the destructor or when
  // AttachSink changes the sink.
  m_sink = dynamic_cast<PartDocInterface*>(sink);
  if (m_sink) m_sink->AddRef();
  if (component) {
    m_hostComponent = component;
    m_isComponentPart = true;
    CComBSTR name;
    if (SUCCEEDED(component->GetName(&name.m_str)) && name.m_str) m_componentName = CString(name.m_str);
    short state = 0;
    // Only state 1 sets the flag, and it is read once, here. GetComponentState asks the host each
    // time and takes any state but 0, so a component in state 2 has this flag false and that
    // answer true.
    m_componentFlag = SUCCEEDED(component->GetSuppression(&state)) && state == 1;
  }
  // Attach takes over the reference GetHostDoc hands out, without adding one. The document must be
  // set before the managers below are attached, since each is given it.
  if (m_sink) m_hostDocument.Attach(m_sink->GetHostDoc());
  BindHostDocumentPair();
  {
    CComPtr<Morvhost::IMorvApp> app;
    if (project) app.Attach(project->GetHostApplication());
    m_geometricWrapper.Attach(app, m_hostDocument);
    m_bodyManager.Attach(app, m_hostDocument);
    // The maker is tested before the call because calling an empty std::function throws. It may
    // also answer null, hence the second test.
    if (WeldFeaturesMaker()) m_weldFeatures = WeldFeaturesMaker()();
    if (m_weldFeatures) m_weldFeatures->Attach(app, m_hostDocument);
    m_facingManager.Attach(app, m_hostDocument);
    m_cylinderFaceManager.Attach(app, m_hostDocument);
    m_cutPathBuilder.Attach(app, m_hostDocument);
  }
  // Asked between recognised features, also from inside a costing pass the progress dialog cancels.
  m_geometricWrapper.SetCancelQuery([this] { return m_cancelRequested || m_geometryCancel; });

  if (!m_isComponentPart) SubscribeDocumentEvents(true);
  // A component part listens for saves too, although it leaves the document's other events alone.
  if (m_sink) m_sink->SaveNotify += std::make_pair(this, &PartDoc::SaveCostingData);
  for (int id : kRegisteredNotifications) m_suppressor.Register(id);
  // These point at the wrapper's own members and own nothing. They stay valid because the wrapper
  // can't be copied.
  m_dataManagers = {&m_facingManager, &m_cylinderFaceManager, &m_bodyManager, &m_cutPathBuilder};

  m_progressResources = project ? project->GetEngineResourceModule() : nullptr;

  m_optionsManager = project ? project->GetOptionsManager() : nullptr;
  m_reportOptions = std::make_unique<ReportOptions>();
}

// Teardown runs from the outside in: tab and tree first, then the event handlers, the
// configurations and the progress thread. The sink is released last because the earlier steps
// still reach the tab and the save event through it.
PartDoc::~PartDoc() {
  if (!m_isComponentPart && m_sink) {
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) {
      tab->SetChild(nullptr);
      if (m_treeTabOpen) {
        tab->FirstTabEvent -= std::make_pair(this, &PartDoc::OnTreeTabEvent);
        tab->SecondTabEvent -= std::make_pair(this, &PartDoc::OnTreeTabSecondEvent);
      }
    }
    if (m_costingTree) {
      m_costingTree->DetachPart(this);
      m_observerAttached = false;
    }
  }
  if (m_entityLists) m_entityLists->ReleaseOwner();
  if (m_sink) m_sink->SaveNotify -= std::make_pair(this, &PartDoc::SaveCostingData);
  if (!m_isComponentPart) SubscribeDocumentEvents(false);
  m_configurations.Clear();

  // The progress thread raises its lists on its own thread: it ends before they change.
  if (m_progressThread) {
    m_progressThread->Quit();
    m_progressThread->CancelRequested -= std::make_pair(this, &PartDoc::OnProgressCancelled);
    m_progressThread->Finished -= std::make_pair(this, &PartDoc::OnProgressFinished);
    m_progressThread.reset();
  }

  // The options manager was obtained from the project and isn't owned here, so it is touched only
  // while PeekWeldmentPrj still gives a project.
  if (m_optionsManager && PeekWeldmentPrj()) m_optionsManager->RemoveDocumentOptions(this);
  m_reportOptions.reset();
  if (m_sink) {
    m_sink->Release();
    m_sink = nullptr;
  }
}

// ---- host ----

bool PartDoc::HostModesFlag(HRESULT (Morvhost::IModelDocModes::*query)(VARIANT_BOOL*)) {
  // The member pointer chooses which mode is asked. A null document, one without this interface
  // and a failed call all answer false. The value is compared with VARIANT_FALSE because a true
  // VARIANT_BOOL is -1, not 1.
  CComQIPtr<Morvhost::IModelDocModes> modes(m_hostDocument);
  VARIANT_BOOL value = VARIANT_FALSE;
  return modes && SUCCEEDED(((*modes).*query)(&value)) && value != VARIANT_FALSE;
}

bool PartDoc::IsHostDocumentReady() { return HostModesFlag(&Morvhost::IModelDocModes::GetReadyGate); }

bool PartDoc::IsCostingDeferred(Morvhost::IModelDocument* document) {
  CComQIPtr<Morvhost::IModelDocModes> modes(document);
  VARIANT_BOOL defer = VARIANT_FALSE;
  return modes && SUCCEEDED(modes->GetDeferral(&defer)) && defer != VARIANT_FALSE;
}

bool PartDoc::IsHostFlagSet(Morvhost::IModelDocument* document) {
  CComQIPtr<Morvhost::IModelDocHold> hold(document);
  VARIANT_BOOL value = VARIANT_FALSE;
  return hold && SUCCEEDED(hold->GetHoldFlag(&value)) && value != VARIANT_FALSE;
}

bool PartDoc::HasViewObject() {
  CComPtr<Morvhost::IModelDocument> document;
  GetModelDoc(document);
  CComQIPtr<Morvhost::IModelDocView> views(document);
  CComPtr<Morvhost::IModelView> view;
  // A call that succeeds but hands back no view counts as having none.
  return views && SUCCEEDED(views->GetActiveView(&view)) && view;
}

CString PartDoc::GetHostDocumentTitle() {
  CComBSTR title;
  if (!m_hostDocument || FAILED(m_hostDocument->GetTitle(&title.m_str)) || !title.m_str) return CString();
  return CString(title.m_str);
}

// Falls back in three steps so that a message has something to name: the path, then the title when
// the path is empty, then the words "the part".
CString PartDoc::DocumentName() {
  CComBSTR path;
  if (m_hostDocument && SUCCEEDED(m_hostDocument->GetPathName(&path.m_str)) && path.m_str && path.Length())
    return CString(path.m_str);
  const CString title = GetHostDocumentTitle();
  return title.IsEmpty() ? CString(u"the part") : title;
}

HMODULE PartDoc::EngineResources() const {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetEngineResourceModule() : nullptr;
}

void PartDoc::GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) {
  // Released first, so a caller's old pointer never survives: without a sink the result is null.
  model.Release();
  if (m_sink) model.Attach(m_sink->GetHostDoc());
}

void PartDoc::HostDocumentCommand(int32_t command) {
  CComQIPtr<Morvhost::IModelDocModes> modes(m_hostDocument);
  if (modes) modes->InteractionCommand(command);
}

void PartDoc::HostDocumentQuery() {
  CComQIPtr<Morvhost::IModelDocModes> modes(m_hostDocument);
  long state = 0;
  if (modes) modes->InteractionQuery(&state);
}

// ---- views ----

void PartDoc::AttachTreeView(ObserverInterface* observer) {
  if (!observer) return;
  observer->AttachPart(this);
  m_observerAttached = true;
}

// m_observerAttached is a single flag, not a count of observers, so one detach clears it.
void PartDoc::DetachTreeView(ObserverInterface* observer) {
  if (!observer) return;
  observer->DetachPart(this);
  m_observerAttached = false;
}

void PartDoc::RedrawTaskpane() {
  if (WeldmentPrj* project = GetWeldmentPrj())
    if (WeldmentTaskpaneInterface* pane = project->GetPane()) pane->RedrawIfVisible();
}

// ---- costs ----

bool PartDoc::HasCost(bool currentOnly, bool) {
  // A component part in costing mode 1 is priced by a given figure instead of its bodies, the
  // entered cost going before the custom one. Zero counts as a cost here; only a negative figure
  // means none.
  if (m_isComponentPart && m_costingMode == 1)
    return (HasEnteredCost() ? GetEnteredCost() : GetCustomCost(nullptr)) >= 0.0;
  // The current configuration needs at least one body to count, while the wider question is met by
  // a configuration without bodies.
  if (currentOnly) {
    ConfigurationData* current = GetCurrentConfiguration();
    return current && !current->GetBodies().empty();
  }
  return !m_configurations.GetConfigurations().empty();
}

// The first source that applies wins: the given figure of a component part in mode 1, then the
// part-level configuration value, then the total summed for the configuration. With the part-level
// value set, configurationId makes no difference.
double PartDoc::GetCost(int32_t configurationId, bool) {
  if (m_isComponentPart && m_costingMode == 1) return HasEnteredCost() ? GetEnteredCost() : GetCustomCost(nullptr);
  if (HasConfigurationCostValue()) return GetConfigurationCostValue();
  return m_configurations.GetConfigurationTotalCost(configurationId);
}

bool PartDoc::HasConfigurationCost() {
  ConfigurationData* current = GetCurrentConfiguration();
  // Zero is no cost here, unlike in HasCost.
  return current && current->GetTotalCost(false, nullptr) > 0.0;
}

double PartDoc::GetSavedTotal(int32_t id) { return m_configurations.GetConfigurationSavedTotal(id); }

void PartDoc::SetCostsInvalid(bool invalid) {
  m_costsInvalid = invalid;
  // Clearing the mark has no further effect; setting it announces the change and updates the part,
  // even when it was set already.
  if (!invalid) return;
  CostsChanged();
  Update();
}

BodyInterface* PartDoc::GetActiveBody() {
  ConfigurationData* current = GetCurrentConfiguration();
  return current ? current->GetActiveBody() : nullptr;
}

void PartDoc::RefreshAllBodies() {
  for (ConfigurationData* configuration : m_configurations.GetConfigurations()) {
    // An active body stands for its whole configuration: with five bodies and one active, only
    // that one is refreshed.
    if (BodyInterface* active = configuration->GetActiveBody()) {
      active->RefreshFromModel(false);
      continue;
    }
    for (BodyInterface* body : configuration->GetBodies()) body->RefreshFromModel(false);
  }
}

// Puts back the visibility the bodies started with, and RevertBodyDisplay applies their current
// one again. Both touch the current configuration only.
void PartDoc::RestoreBodyDisplay() {
  if (ConfigurationData* current = GetCurrentConfiguration())
    for (BodyInterface* body : current->GetBodies()) body->ApplyInitialVisibility();
}

void PartDoc::RevertBodyDisplay() {
  if (ConfigurationData* current = GetCurrentConfiguration())
    for (BodyInterface* body : current->GetBodies()) body->ApplyCurrentVisibility();
}

void PartDoc::ForwardToActiveBody(int32_t, int32_t, int32_t) {
  if (BodyInterface* active = GetActiveBody()) active->HideStockPreviews();
}

ConfigInterface* PartDoc::GetConfiguration(int32_t index) {
  // Only -1, the current configuration, is answered. Other indexes give null, and so does -1 when
  // there is no current configuration, so callers must test the result.
  return index == -1 ? GetCurrentConfiguration() : nullptr;
}

CString& PartDoc::GetName(CString& name) {
  // The name is the key the assembly set, not the document's title; it is empty until SetKeyText
  // has run.
  name = m_keyText;
  return name;
}

bool PartDoc::ApplyTemplate(const CString& path, bool keepValues, bool recalculate) {
  ConfigurationData* current = GetCurrentConfiguration();
  // False has two meanings for the caller: there was no configuration to apply to, or the template
  // was applied and offered no sub-templates.
  if (!current) return false;
  const bool offered = current->ApplyTemplate(path, keepValues, recalculate);
  // An active body follows its own template; the configuration's operations follow the rows of the
  // template now held, whether or not it offered sub-templates (without one the sync does nothing).
  if (!current->GetActiveBody()) current->SyncCustomOperationsWithTemplate();
  return offered;
}

int32_t PartDoc::NextCustomOperationNumber(const CString& prefix) { return m_definitions.NextNumber(prefix); }

CustomOperationInterface* PartDoc::CreateCustomOperation(int32_t kind, CostEntityInterface* owner) {
  return CreateDocumentCustomOperation(kind, owner, false);
}

void PartDoc::ReleaseCustomOperationDefinition(const CString& name) {
  // A definition still in use elsewhere in the part stays: it is what those operations are edited through.
  if (m_configurations.CountCustomOperation(name) == 0) m_definitions.RemoveOperation(name);
}

bool PartDoc::AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double secondValue,
                                           int32_t distribution, int32_t unitType) {
  return m_definitions.AddOperation(name, value, kind, secondValue, distribution, unitType);
}

bool PartDoc::UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value,
                                              int32_t kind, double secondValue, int32_t distribution,
                                              int32_t unitType) {
  // The definition list decides first. When it refuses the edit, no configuration is touched, so
  // the definitions and the operations made from them stay in step.
  if (!m_definitions.EditOperation(oldName, newName, value, kind, secondValue, distribution, unitType)) return false;
  // The values are read back from the stored definition rather than taken from the arguments, so
  // the operations get what the list holds. The lookup throws if the new name isn't there, so it
  // must follow the accepted edit.
  const CustomOperationInfo& edited = m_definitions.Definitions().at(newName);
  m_configurations.EditCustomOperation(oldName, newName, edited.cost, edited.setup_cost, edited.setup_distribution);
  return true;
}

// ---- host objects ----

Morvhost::IComponent* PartDoc::GetHostComponent() {
  // The caller receives its own reference and must release it.
  if (m_hostComponent) m_hostComponent.p->AddRef();
  return m_hostComponent;
}

void PartDoc::GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) {
  // The leading :: picks the free function; without it the name would resolve to this member.
  object = ::GetObjectByPersistentID(id, m_hostDocument);
}

void PartDoc::GetPersistentID(mvuPersistentID& id, IUnknown* object) {
  id = ::GetPersistentID(m_hostDocument, object);
}

CComPtr<Morvhost::IBody> PartDoc::GetHostBodyByPersistentId(const mvuPersistentID& id) {
  // An id that resolves to something other than a body gives null, because the query for IBody
  // fails.
  CComQIPtr<Morvhost::IBody> body(::GetObjectByPersistentID(id, m_hostDocument));
  return CComPtr<Morvhost::IBody>(body.p);
}

mvuPersistentID PartDoc::GetPersistentIdOfHostBody(Morvhost::IBody* body) {
  return ::GetPersistentID(m_hostDocument, body);
}

bool PartDoc::RefreshHostStamp(Morvhost::IModelDocument* document) {
  // Answers whether the document changed since the last successful read, and remembers the new
  // stamp. With 7 held and 9 read, the first call answers true and the next false. A failed read
  // answers false and keeps the old stamp.
  long stamp = -1;
  if (!document || FAILED(document->GetChangeStamp(&stamp))) return false;
  const bool changed = stamp != m_modelChangeStamp;
  m_modelChangeStamp = stamp;
  return changed;
}

void PartDoc::SelectHostEntities(const std::vector<CComPtr<IUnknown>>& objects) {
  ::SelectHostEntitiesByArray(m_hostDocument, objects);
}

void PartDoc::SelectHostEntityList(const std::vector<CComPtr<IUnknown>>& objects) {
  if (!m_hostDocument) return;
  // One the host refuses (a temporary body, an object of no selectable kind) does not keep the others out.
  ::SelectEachHostEntity(objects);
}

void PartDoc::SelectFeature(IUnknown* feature, int32_t append, int32_t /*option*/) {
  if (!feature) return;
  // Only an append value of 1 adds to the selection; other values replace it.
  if (append != 1) ClearHostSelection();
  SelectHostEntities({CComPtr<IUnknown>(feature)});
}

void PartDoc::ClearHostSelection() {
  if (m_hostDocument) m_hostDocument->ClearSelection(VARIANT_TRUE);
}

void PartDoc::SelectHostFaces(const std::vector<IDispatch*>& faces, bool append) {
  // Clearing comes before the null faces are dropped, so a list without usable faces still empties
  // the selection unless appending.
  if (!append) ClearHostSelection();
  std::vector<CComPtr<IUnknown>> objects;
  for (IDispatch* face : faces)
    if (face) objects.emplace_back(face);
  if (!objects.empty()) SelectHostEntities(objects);
}

std::vector<CComPtr<IUnknown>> PartDoc::CollectHostEntities() {
  return ::GetSelectedHostEntities(m_hostDocument);
}

std::vector<CComPtr<IDispatch>> PartDoc::CollectHostDispatches() {
  return ::GetSelectedHostDispatches(m_hostDocument);
}

// ---- plain queries ----

std::vector<CString> PartDoc::GetOtherConfigurationNames() {
  std::vector<CString> names;
  ::GetOtherConfigurationNames(m_hostDocument, names);
  return names;
}

bool PartDoc::GetComponentState() {
  short state = 0;
  return m_hostComponent && SUCCEEDED(m_hostComponent->GetSuppression(&state)) && state != 0;
}

bool PartDoc::IsActiveInHost() {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!project) return false;
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(project->GetHostApplication());
  long count = 0;
  // With at most one document open, or when the count can't be had, the part is taken as active
  // without comparing anything.
  if (!app || FAILED(app->GetDocumentCount(&count)) || count <= 1) return true;
  CComPtr<Morvhost::IModelDocument> active;
  app->GetActiveDoc(&active);
  long same = 0;
  // The host is asked whether the two are the same document, since two pointers to one object may
  // differ. Only the answer 1 counts as the same.
  if (!active || !m_hostDocument || FAILED(app->IsSame(active, m_hostDocument, &same)) || same != 1) return false;
  return project->GetCurrentPart() != nullptr;
}

bool PartDoc::HasStoredCostingData() {
  CComPtr<Morvhost::IModelDocument> document;
  GetModelDoc(document);
  if (!document) return false;
  CComBSTR name(u"WELDMENT_STORAGE");
  CComPtr<IUnknown> object;
  // The result code isn't needed: a stream that can't be opened leaves the object null. Only its
  // presence is tested, nothing is read, and the release by name follows in either case.
  document->OpenStorageStream(name, VARIANT_FALSE, &object);
  CComQIPtr<IStream> stream(object);
  document->ReleaseStorageStream(name);
  return stream != nullptr;
}

CString& PartDoc::GetConfigurationTemplatePath(CString& path) {
  ConfigurationData* current = GetCurrentConfiguration();
  path = current ? current->GetTemplatePath() : CString();
  return path;
}

CString& PartDoc::GetMiniTemplatePath(CString& path) {
  ConfigurationData* current = GetCurrentConfiguration();
  path = current ? current->GetWorkingTemplatePath() : CString();
  return path;
}

// Drops what was derived from the host, but keeps m_hostDocument and the list of configurations.
void PartDoc::ReleaseHostObjects() {
  m_geometricWrapper.Reset();
  m_hostModel.measure.Release();
  for (ConfigurationData* configuration : m_configurations.GetConfigurations()) configuration->Reset();
}

void PartDoc::AttachSink(ModelDocInterface* sink) {
  auto* part = dynamic_cast<PartDocInterface*>(sink);
  // A sink of another kind, or the one already held, changes nothing.
  if (!part || part == m_sink) return;
  if (m_sink) {
    // The handler comes off before the release, which may drop the last reference to the old sink.
    m_sink->SaveNotify -= std::make_pair(this, &PartDoc::SaveCostingData);
    m_sink->Release();
  }
  m_sink = part;
  m_sink->AddRef();
  // Only the save handler follows the new sink, as for a component part.
  m_sink->SaveNotify += std::make_pair(this, &PartDoc::SaveCostingData);
  CComPtr<Morvhost::IModelDocument> document;
  document.Attach(m_sink->GetHostDoc());
  CComPtr<Morvhost::IMorvApp> app(m_bodyManager.GetHostApp());
  m_bodyManager.Attach(app, document);
  m_hostDocument = document;
  m_recordMemory.Clear();
  BindHostDocumentPair();
}

// ---- progress ----

ProgressThread* PartDoc::StartedProgressThread() {
  // Once quit without a thread, none is started any more and the answer is null, which makes
  // PostProgressMessage answer false.
  if (!m_progressThread && !m_progressQuit) {
    m_progressThread = std::make_unique<ProgressThread>(m_progressResources, 1);
    // The unique_ptr owns the thread object; left at its default, MFC would delete it when the
    // thread ends and it would be deleted twice.
    m_progressThread->m_bAutoDelete = FALSE;
    m_progressThread->CancelRequested += std::make_pair(this, &PartDoc::OnProgressCancelled);
    m_progressThread->Finished += std::make_pair(this, &PartDoc::OnProgressFinished);
    // The handlers are added before the thread exists, so it can't raise a list that is still
    // being changed. It is resumed only if it was created.
    if (m_progressThread->CreateThread(CREATE_SUSPENDED)) m_progressThread->ResumeThread();
  }
  return m_progressThread.get();
}

bool PartDoc::PostProgressMessage(UINT message) {
  // Quit is handled apart so that it doesn't start a thread merely to end it.
  if (message == WM_QUIT) {
    if (m_progressThread) m_progressThread->Quit();
    m_progressQuit = true;
    return true;
  }
  ProgressThread* thread = StartedProgressThread();
  return thread && thread->Post(message);
}

void PartDoc::PostProgress(int32_t kind) {
  switch (kind) {
    case 0: PostProgressMessage(ProgressThread::kShow); break;
    case 1: PostProgressMessage(ProgressThread::kShowIndeterminate); break;
    case 2:
      PostProgressMessage(ProgressThread::kFinish);
      // The flag is cleared once the finish message is posted, so a cancel of this pass doesn't
      // stop the next one at its start.
      m_cancelRequested = false;
      break;
    case 3: PostProgressMessage(ProgressThread::kStep); break;
    case 4: PostProgressMessage(WM_QUIT); break;
    default: break;
  }
}

// Runs on the progress thread while a pass may be reading the flag, which is why the flag is
// atomic. The pass stops at its next check, not at once.
void PartDoc::OnProgressCancelled() { m_cancelRequested = true; }

void PartDoc::OnProgressFinished() { m_cancelRequested = false; }

}  // namespace Weldment
