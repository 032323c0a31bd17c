// The assembly document wrapper: construction and teardown, its subscriptions to the document sink, the
// update rules shared by its notification handlers, and the plain operations of its interfaces.
#include "AssemblyDoc.h"

#include "AssemblyBaseline.h"

#include "AssemblyHostQueries.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "HostEntityLists.h"
#include "ModelViewState.h"
#include "PostEvent.h"
#include "ReportOptions.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"

#include "com/Stream.h"
#include "host/AddinInterfaces.h"

namespace Weldment {

namespace {

// Created on first use and shared by every wrapper in the process. It is returned by reference so
// that SetHostQueries can replace the object in place.
std::shared_ptr<AssemblyHostQueriesInterface>& AsmHostQueries() {
  static std::shared_ptr<AssemblyHostQueriesInterface> queries = std::make_shared<AssemblyHostQueries>();
  return queries;
}

// Each call of the maker builds a new collector, so no two wrappers share one.
AssemblyDoc::EntityListsFactory HostEntityListsMaker() {
  return [] { return std::make_unique<HostEntityLists>(); };
}

// The host's entity collector, unless another maker was set.
AssemblyDoc::EntityListsFactory& AsmEntityListsMaker() {
  static AssemblyDoc::EntityListsFactory factory = HostEntityListsMaker();
  return factory;
}

}  // namespace

void AssemblyDoc::SetHostQueries(std::shared_ptr<AssemblyHostQueriesInterface> queries) {
  // Null is turned into the default answers here, so HostQueries() does not hand out an empty
  // pointer after a reset. It returns a reference to the one shared slot: a caller that must keep
  // the present object across a later change has to copy the shared_ptr.
  AsmHostQueries() = queries ? std::move(queries) : std::make_shared<AssemblyHostQueries>();
}

const std::shared_ptr<AssemblyHostQueriesInterface>& AssemblyDoc::HostQueries() { return AsmHostQueries(); }

// Null gives the host's collector back.
void AssemblyDoc::SetEntityListsFactory(EntityListsFactory factory) {
  // The constructor runs the maker once per wrapper, so a change here reaches wrappers built
  // afterwards. Existing ones keep the collector they have, even when AttachSink binds it to
  // another document.
  AsmEntityListsMaker() = factory ? std::move(factory) : HostEntityListsMaker();
}

// The steps depend on each other: m_isNested has to be known before the subscriptions are chosen,
// and m_sink has to be set before HostDocument() can answer, because the document is read through
// the sink.
AssemblyDoc::AssemblyDoc(ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component)
    : m_configurations(this) {
  WeldmentPrj* project = GetWeldmentPrj();
  m_progressThread = std::make_unique<ProgressThread>(project ? project->GetEngineResourceModule() : nullptr, 2);
  m_hostComponent = component;
  // A sink of another kind leaves m_sink null. The wrapper is still built, but it gets no
  // subscriptions and no host document.
  m_sink = dynamic_cast<AssemblyDocInterface*>(sink);
  if (m_hostComponent) {
    m_isNested = true;
    m_shownAsComponent = true;
    // A failed or empty name leaves m_componentName empty, and the wrapper counts as nested all
    // the same.
    CComBSTR name;
    if (SUCCEEDED(m_hostComponent->GetName(&name.m_str)) && name.m_str) m_componentName = CString(name.m_str);
  }
  if (m_sink) {
    // Document-wide notifications go to a top-level wrapper alone. The four lists below are
    // followed by nested wrappers too.
    if (!m_isNested) Subscribe(true);
    // This reference is given back in the destructor, or in AttachSink when another sink takes
    // over.
    m_sink->AddRef();
    m_sink->SaveNotify += std::make_pair(this, &AssemblyDoc::SaveCostingData);
    m_sink->ComponentDeletedNotify += std::make_pair(this, &AssemblyDoc::OnComponentDeleted);
    m_sink->ComponentConfigurationNotify += std::make_pair(this, &AssemblyDoc::OnComponentConfigurationChanged);
    m_sink->ComponentRenamedNotify += std::make_pair(this, &AssemblyDoc::OnComponentRename);
  }

  // An MFC thread object deletes itself when its thread ends unless this is off. The unique_ptr
  // owns it here, so leaving it on would delete it twice.
  m_progressThread->m_bAutoDelete = FALSE;
  if (m_progressThread->CreateThread(CREATE_SUSPENDED)) m_progressThread->ResumeThread();
  m_progressThread->CancelRequested += std::make_pair(this, &AssemblyDoc::OnProgressCancelled);
  m_progressThread->Finished += std::make_pair(this, &AssemblyDoc::OnProgressFinished);
  m_progressThread->LinkClicked += std::make_pair(this, &AssemblyDoc::OnProgressLinkClicked);

  ScanComponents();

  {
    CComPtr<Morvhost::IMorvApp> app;
    if (project) app.Attach(project->GetHostApplication());
    // Null without a sink. The entity lists are then made but stay unbound until AttachSink brings
    // a document.
    CComPtr<Morvhost::IModelDocument> document = HostDocument();
    m_features.Attach(app, document);
    if (AsmEntityListsMaker()) m_entityLists = AsmEntityListsMaker()();
    if (m_entityLists && document) m_entityLists->Bind(this, document);
  }
  for (int id : kRegisteredNotifications) m_suppressor.Register(id);
  if (project) {
    int32_t partshelf = 0;
    project->GetProcessPartshelf(partshelf);
    m_processPartshelf = static_cast<uint32_t>(partshelf);
  }
  m_reportOptions = std::make_unique<ReportOptions>();
}

// Takes the wrapper apart while the sink is still held: first the tab and tree, then the handlers
// and configuration data, then the progress thread, and last the sink reference, since every step
// before it may still go through m_sink.
AssemblyDoc::~AssemblyDoc() {
  if (!m_isNested && m_sink) {
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) {
      tab->SetChild(nullptr);
      ReleaseTreeTabEvents(*tab);
    }
    // The tree is shared and can outlive this wrapper, so it has to be told that the assembly is
    // going.
    if (m_costingTree) m_costingTree->DetachAssembly(this);
    m_treeAttached = false;
  }
  if (m_sink) {
    if (m_entityLists) m_entityLists->ReleaseOwner();
    m_sink->SaveNotify -= std::make_pair(this, &AssemblyDoc::SaveCostingData);
    m_sink->ComponentDeletedNotify -= std::make_pair(this, &AssemblyDoc::OnComponentDeleted);
    m_sink->ComponentConfigurationNotify -= std::make_pair(this, &AssemblyDoc::OnComponentConfigurationChanged);
    m_sink->ComponentRenamedNotify -= std::make_pair(this, &AssemblyDoc::OnComponentRename);
  }
  // The manager was built with a pointer to this wrapper, so its data goes while the wrapper's
  // members are still whole.
  m_configurations.Clear();
  if (WeldmentPrj* project = PeekWeldmentPrj())
    if (CostingOptionsManager* options = project->GetOptionsManager()) options->RemoveDocumentOptions(this);

  // The progress thread raises its lists on its own thread: it ends before they change.
  m_progressThread->Quit();
  m_progressThread->CancelRequested -= std::make_pair(this, &AssemblyDoc::OnProgressCancelled);
  m_progressThread->Finished -= std::make_pair(this, &AssemblyDoc::OnProgressFinished);
  m_progressThread->LinkClicked -= std::make_pair(this, &AssemblyDoc::OnProgressLinkClicked);
  // Deletes the thread object, which does not delete itself because the constructor turned
  // auto-delete off.
  m_progressThread.reset();

  if (m_sink && !m_isNested) Subscribe(false);
  if (m_sink) {
    m_sink->Release();
    m_sink = nullptr;
  }
  m_reportOptions.reset();
}

// Adds or removes the subscriptions of a top-level wrapper. One list serves both directions, so a
// notification added here is also removed on teardown and on a change of sink. It dereferences
// m_sink unchecked: callers test it first.
void AssemblyDoc::Subscribe(bool add) {
  AssemblyDocInterface& s = *m_sink;
  // Each list has its own handler signature, hence the generic parameters. Removal passes the same
  // pair of object and handler that was added.
  auto bind = [this, add](auto& list, auto handler) {
    if (add)
      list += std::make_pair(this, handler);
    else
      list -= std::make_pair(this, handler);
  };
  bind(s.DestroyNotify, &AssemblyDoc::OnNotification62);
  bind(s.Notify24, &AssemblyDoc::OnNotification24);
  bind(s.ConfigurationChangedNotify, &AssemblyDoc::iOnConfigurationChanged);
  bind(s.ConfigurationRenamedNotify, &AssemblyDoc::iOnConfigurationNameChanged);
  bind(s.ComponentChangedNotify, &AssemblyDoc::OnNotification81);
  bind(s.Notify15, &AssemblyDoc::OnNotification15);
  bind(s.Notify86, &AssemblyDoc::OnNotification86);
  bind(s.ComponentStateNotify, &AssemblyDoc::OnNotification25);
  bind(s.ComponentAddedNotify, &AssemblyDoc::OnComponentAdded);
  bind(s.Notify42, &AssemblyDoc::OnNotification42);
  bind(s.Notify36, &AssemblyDoc::OnNotification36);
  // Two lists share this handler, so it runs for either notification.
  bind(s.Notify35, &AssemblyDoc::OnNotification36);
}

// The message carries no data. False means there is no thread or the post failed, which Windows
// also reports while the thread has no message queue yet.
bool AssemblyDoc::PostProgressMessage(UINT message) {
  return m_progressThread && m_progressThread->PostThreadMessage(message, 0, 0);
}

// ---- host ----

CComPtr<Morvhost::IModelDocument> AssemblyDoc::HostDocument() const {
  // Attach takes over the reference that GetHostDoc returns instead of adding another. The result
  // is null without a sink, so callers have to test it.
  CComPtr<Morvhost::IModelDocument> document;
  if (m_sink) document.Attach(m_sink->GetHostDoc());
  return document;
}

void AssemblyDoc::GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) { model = HostDocument(); }

// The pointer returned carries a reference of its own that the caller must release. It is null for
// a top-level wrapper.
Morvhost::IComponent* AssemblyDoc::GetHostComponent() {
  if (m_hostComponent) m_hostComponent.p->AddRef();
  return m_hostComponent;
}

// A missing document, a document without this interface and a failed call all read as false. The
// two queries below follow the same rule.
bool AssemblyDoc::IsHostFlagSet() {
  CComQIPtr<Morvhost::IModelDocHold> hold(HostDocument());
  VARIANT_BOOL value = VARIANT_FALSE;
  return hold && SUCCEEDED(hold->GetHoldFlag(&value)) && value != VARIANT_FALSE;
}

bool AssemblyDoc::IsCostingDeferred() {
  CComQIPtr<Morvhost::IModelDocModes> modes(HostDocument());
  VARIANT_BOOL defer = VARIANT_FALSE;
  return modes && SUCCEEDED(modes->GetDeferral(&defer)) && defer != VARIANT_FALSE;
}

bool AssemblyDoc::IsHostDocumentReady() {
  CComQIPtr<Morvhost::IModelDocModes> modes(HostDocument());
  VARIANT_BOOL ready = VARIANT_FALSE;
  return modes && SUCCEEDED(modes->GetReadyGate(&ready)) && ready != VARIANT_FALSE;
}

// Tells whether the document's change stamp differs from the last one noted, and notes the new
// one. The stamp starts at -1, so a first reading of 12 answers true and a second reading of 12
// answers false. A null argument means the wrapper's own document.
bool AssemblyDoc::RefreshHostStamp(Morvhost::IModelDocument* document) {
  CComPtr<Morvhost::IModelDocument> model(document);
  if (!model) model = HostDocument();
  long stamp = -1;
  // A failed reading keeps the old stamp, so a change missed now is still seen by the next
  // successful call.
  if (!model || FAILED(model->GetChangeStamp(&stamp))) return false;
  const bool changed = stamp != m_modelChangeStamp;
  m_modelChangeStamp = static_cast<int32_t>(stamp);
  return changed;
}

bool AssemblyDoc::HasStoredCostingData() {
  CComPtr<Morvhost::IModelDocument> model = HostDocument();
  if (!model) return false;
  CComBSTR name(u"WELDMENT_STORAGE");
  CComPtr<IUnknown> object;
  // The result code is not needed: if the open fails, the object stays null and the test below
  // answers false.
  model->OpenStorageStream(name, VARIANT_FALSE, &object);
  const bool stored = CComQIPtr<IStream>(object) != nullptr;
  // The stream reference has to go before the storage is handed back to the document by name on
  // the next line.
  object.Release();
  model->ReleaseStorageStream(name);
  return stored;
}

void AssemblyDoc::AttachSink(ModelDocInterface* sink) {
  auto* assembly = dynamic_cast<AssemblyDocInterface*>(sink);
  // Attaching the present sink again changes nothing, so subscriptions are not doubled. It also
  // means that such a call does not bind the host document again.
  if (!assembly || assembly == m_sink) return;
  // The handlers follow the sink: the old one's lists must not call a wrapper that left them.
  if (m_sink) {
    if (!m_isNested) Subscribe(false);
    m_sink->SaveNotify -= std::make_pair(this, &AssemblyDoc::SaveCostingData);
    m_sink->ComponentDeletedNotify -= std::make_pair(this, &AssemblyDoc::OnComponentDeleted);
    m_sink->ComponentConfigurationNotify -= std::make_pair(this, &AssemblyDoc::OnComponentConfigurationChanged);
    m_sink->ComponentRenamedNotify -= std::make_pair(this, &AssemblyDoc::OnComponentRename);
    m_sink->Release();
  }
  m_sink = assembly;
  m_sink->AddRef();
  if (!m_isNested) Subscribe(true);
  m_sink->SaveNotify += std::make_pair(this, &AssemblyDoc::SaveCostingData);
  m_sink->ComponentDeletedNotify += std::make_pair(this, &AssemblyDoc::OnComponentDeleted);
  m_sink->ComponentConfigurationNotify += std::make_pair(this, &AssemblyDoc::OnComponentConfigurationChanged);
  m_sink->ComponentRenamedNotify += std::make_pair(this, &AssemblyDoc::OnComponentRename);
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  // Read after m_sink has changed, so this is the new sink's document.
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  m_features.Attach(app, document);
  if (m_entityLists && document) m_entityLists->Bind(this, document);
}

// Drops the baseline, the configuration data and the feature manager's document. The sink
// reference and the subscriptions stay, so notifications still arrive afterwards.
void AssemblyDoc::ReleaseHostObjects() {
  DeleteBaseline();
  m_configurations.Clear();
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  CComPtr<Morvhost::IModelDocument> none;
  m_features.Attach(app, none);
}

// ---- views ----

void AssemblyDoc::AttachTreeView(ObserverInterface* observer) {
  if (!observer) return;
  observer->AttachAssembly(this);
  // This flag lets RequestUpdate, PostComponentEvent and PostAssemblyEvent update at once. While
  // it is false they leave the work to the event queue.
  m_treeAttached = true;
}

void AssemblyDoc::DetachTreeView(ObserverInterface* observer) {
  if (!observer) return;
  observer->DetachAssembly(this);
  m_treeAttached = false;
}

namespace {
// Process-wide: the host may call back into any wrapper while the tab changes.
bool g_asmDeactivating = false;
bool g_asmActivating = false;

// Marks a stretch of code as running for as long as the object lives. An object made while the
// flag is already set reports Entered() false, and its destructor leaves the flag to the outer
// object.
class AsmReentryFlag {
 public:
  // m_entered is read from the flag before the body sets it. With the flag false, the outer object
  // gets true; a nested one then finds the flag true and gets false.
  explicit AsmReentryFlag(bool& flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
  ~AsmReentryFlag() {
    if (m_entered) m_flag = false;
  }
  bool Entered() const { return m_entered; }

 private:
  bool& m_flag;
  bool m_entered;
};
}  // namespace

// A call that arrives while a deactivation is running returns at once. Activation has its own
// flag, so the two do not block each other.
void AssemblyDoc::DeactivateTreeTab() {
  AsmReentryFlag guard(g_asmDeactivating);
  if (!guard.Entered()) return;
  if (m_treeTabOpen && m_sink)
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->Deactivate();
}

void AssemblyDoc::ActivateTreeTab() {
  AsmReentryFlag guard(g_asmActivating);
  if (!guard.Entered()) return;
  if (m_sink)
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->Activate();
}

void AssemblyDoc::CloseCostingTab() {
  if (WeldmentPrj* project = GetWeldmentPrj())
    if (WeldmentTaskpaneInterface* pane = project->GetPane()) pane->RedrawIfVisible();
  if (m_treeTabOpen && m_sink) {
    // The tab gives up its child before it is closed, the same order in which the destructor
    // detaches the tree.
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->SetChild(nullptr);
    m_sink->CloseFeatureTreeTab();
    m_treeTabOpen = false;
  }
  // Raised even when no tab was open.
  RebuildRequired(this);
}

// ---- the update rules ----

bool AssemblyDoc::ShouldQueue() {
  // Without a project the answer is false, so whether a view is attached decides alone.
  WeldmentPrj* project = GetWeldmentPrj();
  return project && project->ShouldQueueUpdates();
}

// Takes ownership of the event on entry. The queue gets it when there is a project; otherwise it
// is destroyed here.
void AssemblyDoc::PostToQueue(ModelDocInterface* sink, PostEvent* event) {
  std::unique_ptr<PostEvent> owned(event);
  if (WeldmentPrj* project = GetWeldmentPrj()) project->GetEventQueue().Post(sink, owned.release());
}

// Computes no costs: it marks them as out of date and tells the listeners. The recalculation comes
// later and looks at m_dataChanged.
void AssemblyDoc::Update() {
  m_costsCurrent = false;
  m_dataChanged = true;
  CostsOutdated(this);
}

void AssemblyDoc::RequestUpdate(const CString& reason) {
  // With no queueing asked for but no view attached, the update is still queued.
  if (ShouldQueue() || !m_treeAttached)
    PostToQueue(m_sink, new PartUpdateModelEvent(m_sink, reason));
  else
    Update();
}

void AssemblyDoc::PostComponentEvent(PostEvent* event, ModelDocInterface* target) {
  std::unique_ptr<PostEvent> owned(event);
  // The update comes before the post, so the costs are already marked out of date when the event
  // is handled.
  if (!ShouldQueue() && m_treeAttached) Update();
  PostToQueue(target ? target : m_sink, owned.release());
}

// Unlike PostComponentEvent, this picks the event from the kind, and the two branches treat some
// kinds differently. Queued, kind 8 becomes the general update event and kind 1 an active-model
// event. At once, kind 8 gets its own follow-up event, while kind 1 ends with the update.
void AssemblyDoc::PostAssemblyEvent(const CString& reason, int32_t kind, ModelDocInterface* sink) {
  if (!sink) sink = m_sink;
  if (ShouldQueue() || !m_treeAttached) {
    PostEvent* event = nullptr;
    switch (kind) {
      case 1: event = new ActiveModelChangedEvent(sink, reason); break;
      case 3: event = new InsertComponentEvent(sink, reason); break;
      case 4:
        // Kind 4 marks the costs out of date even when updates are queued; the other kinds leave
        // that to their event.
        Update();
        event = new InContextEditEvent(sink, reason);
        break;
      case 5: event = new DeleteComponentEvent(sink, reason); break;
      case 6: event = new ComponentConfigChangeEvent(sink, reason); break;
      case 7: event = new ComponentRenameEvent(sink, reason); break;
      default: event = new PartUpdateModelEvent(sink, reason); break;
    }
    PostToQueue(sink, event);
    return;
  }
  Update();
  PostEvent* event = nullptr;
  switch (kind) {
    case 3: event = new InsertComponentEvent(sink, reason); break;
    case 4: event = new InContextEditEvent(sink, reason); break;
    case 5: event = new DeleteComponentEvent(sink, reason); break;
    case 6: event = new ComponentConfigChangeEvent(sink, reason); break;
    case 7: event = new ComponentRenameEvent(sink, reason); break;
    case 8: event = new AddAssemblyFeatureEvent(sink, reason); break;
    // The update above was all these kinds needed, so no event follows.
    default: return;
  }
  PostToQueue(sink, event);
}

// ---- costs ----

bool AssemblyDoc::HasCost(bool currentOnly, bool) {
  // In mode 1 only an entered cost counts and the parts are not looked at. The -1.0 stands for
  // none, so an entered cost of 0.0 answers true.
  if (m_costingMode == 1) {
    const double entered = HasEnteredCost() ? GetComponentCost(AssemblyCostEntered) : -1.0;
    return entered >= 0.0;
  }
  auto anyCosted = [](AssemblyConfigInterface& configuration) {
    for (ModelInterface* component : configuration.GetDistinctParts())
      if (component && component->HasCost(false, false)) return true;
    return false;
  };
  if (currentOnly) {
    AssemblyConfigInterface* current = m_configurations.GetCurrent();
    return current && anyCosted(*current);
  }
  bool found = false;
  m_configurations.ForEach([&](AssemblyConfigInterface& configuration) {
    // ForEach goes through all configurations, so this test spares the remaining ones the search
    // once a cost is found.
    if (!found) found = anyCosted(configuration);
  });
  return found;
}

// In mode 1 without an entered cost this falls through to the configuration's total, although
// HasCost answers false then. An unknown id falls back to the current configuration. 0.0 can mean
// a real zero or no configuration at all.
double AssemblyDoc::GetCost(int32_t configurationId, bool) {
  if (m_costingMode == 1 && HasEnteredCost()) return GetComponentCost(AssemblyCostEntered);
  AssemblyConfigInterface* configuration = m_configurations.Find(configurationId);
  if (!configuration) configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetTotalCost() : 0.0;
}

// Only -1 stands for the current configuration. Any other id that is not found gives 0.0, without
// the fallback GetCost has.
double AssemblyDoc::GetSavedTotal(int32_t id) {
  AssemblyConfigInterface* configuration =
      id == -1 ? m_configurations.GetCurrent() : m_configurations.Find(id);
  return configuration ? configuration->GetSavedTotal() : 0.0;
}

bool AssemblyDoc::HasConfigurationCost() {
  AssemblyConfigInterface* current = m_configurations.GetCurrent();
  return current && current->HasTotalCost();
}

bool AssemblyDoc::SetRollUpByLevel(bool value) {
  m_rollUpByLevel = value ? 1 : 0;
  return value;
}

// The stored value is the inverse of the argument, and the answer is the stored value.
// SetHideFlag(true) stores 0 and returns false, after which IsHideFlagClear() is true.
bool AssemblyDoc::SetHideFlag(bool value) {
  m_hideFlag = value ? 0 : 1;
  return m_hideFlag != 0;
}

// Listeners hear BaselineSetting before the baseline changes and BaselineSet once the new one is
// stored, so the call between them has to stay there.
void AssemblyDoc::SetBaseline() {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->SendUsageText(u"Set baseline clicked");
  BaselineSetting(this);
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  // The picture is taken now because it belongs to the model as it looks when the baseline is set.
  m_configurations.SetBaseline(TakeScreenshotBitmap(HostDocument(), app));
  BaselineSet(this);
}

AssemblyBaseline* AssemblyDoc::GetBaseline() { return dynamic_cast<AssemblyBaseline*>(m_configurations.GetBaseline()); }

// False leaves `total` untouched, so a caller can tell a missing baseline from one that costs 0.0.
bool AssemblyDoc::GetBaselineTotal(double& total) {
  AssemblyBaseline* baseline = GetBaseline();
  if (!baseline) return false;
  total = baseline->GetTotalCost();
  return true;
}

}  // namespace Weldment
