// The part wrapper tests' add-in and its recording views.
#include "TestPartAddin.h"

#include "com/ConnectionPoint.h"
#include "host/MorvhostInterfaces.h"

#include <functional>

namespace parttest {

// One log serves the tabs, panes and trees of the whole process. It outlives a single test, so a
// test that compares the full log has to start from an empty one.
std::vector<std::string>& ViewLog() {
  static std::vector<std::string> log;
  return log;
}

// Raised by the constructor and not reset here, so it counts over the whole process. Compare it
// with Destroyed, or with a value taken earlier, rather than with a fixed number.
int& RecordingTree::Made() {
  static int count = 0;
  return count;
}

// Raised by the destructor. When it equals Made, no tree is left alive.
int& RecordingTree::Destroyed() {
  static int count = 0;
  return count;
}

// The dispatch object advised on the document; it lives as long as the connection holds it.
class TestPartSink::Events final : public IDispatch {
 public:
  // The owner is a plain back pointer that holds no reference. The sink has to call Forget before
  // it goes away.
  explicit Events(TestPartSink* owner) : m_owner(owner) {}
  // The connection may still hold this object after the sink is gone. With the owner cleared, late
  // notifications end in Invoke without touching the sink.
  void Forget() { m_owner = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // The event interface is answered with the IDispatch pointer, because its notifications arrive
    // through Invoke.
    if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == Morvhost::DPartDocEvents::kIID) {
      *ppv = static_cast<IDispatch*>(this);
      // The pointer handed out carries its own reference, which the receiver releases.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Raises the sink's list while there is an owner. The host gets S_OK either way, so a
    // forgotten sink does not look like an error.
    if (m_owner) m_owner->Raise(id, params);
    return S_OK;
  }

 private:
  // Starts at 1 for the sink that creates the object. Unadvise gives this reference back.
  ULONG m_ref = 1;
  TestPartSink* m_owner;
};

TestPartSink::TestPartSink(Morvhost::IModelDocument* document) : m_document(document) {
  m_events = new Events(this);
  // The connection takes its own reference through QueryInterface. The cookie identifies the
  // connection when it is ended, and Unadvise reads 0 as "not connected".
  AtlAdvise(document, m_events, Morvhost::DPartDocEvents::kIID, &m_cookie);
}

TestPartSink::~TestPartSink() { Unadvise(); }

// May be called by a test and again by the destructor: the second call finds no events object and
// returns.
void TestPartSink::Unadvise() {
  if (!m_events) return;
  // Comes before the disconnect, so a notification sent meanwhile no longer reaches the sink.
  m_events->Forget();
  if (m_cookie) AtlUnadvise(m_document, Morvhost::DPartDocEvents::kIID, m_cookie);
  // Gives back the creator's reference. The object deletes itself here unless somebody else still
  // holds it.
  m_events->Release();
  m_events = nullptr;
  m_cookie = 0;
}

Morvhost::IModelDocument* TestPartSink::GetHostDoc() {
  // The caller receives a reference of its own and must release it. The call goes through the raw
  // pointer because operator-> of CComPtr hides AddRef. Without a document the result is null.
  if (m_document) m_document.p->AddRef();
  return m_document;
}

// Destroys the tab, so pointers obtained earlier from GetFeatureTreeTab or CreateFeatureTreeTab
// are invalid afterwards.
void TestPartSink::CloseFeatureTreeTab() { m_tab.reset(); }

// While a tab exists it is returned again and the new caption is dropped. Create, create, close,
// create therefore gives tabsCreated 2 and two captions. The sink keeps ownership of the tab.
FeatureTreeView* TestPartSink::CreateFeatureTreeTab(const CString& caption) {
  if (!m_tab) {
    m_tab = std::make_unique<RecordingTab>();
    ++tabsCreated;
    tabCaptions.push_back(caption);
  }
  return m_tab.get();
}

namespace {

// Arguments come last first, as the host passes them.
const VARIANT* Argument(DISPPARAMS* params, UINT index) {
  // A missing argument gives null, so callers can fall back to a default. The check also keeps the
  // unsigned subtraction below from wrapping.
  if (!params || index >= params->cArgs) return nullptr;
  // With three arguments, index 0 reads rgvarg[2] and index 2 reads rgvarg[0].
  return &params->rgvarg[params->cArgs - 1 - index];
}

// The pointer is borrowed from the argument without an AddRef, so it is good for the duration of
// the call. Anything but VT_DISPATCH gives null.
IUnknown* ObjectArgument(DISPPARAMS* params, UINT index) {
  const VARIANT* value = Argument(params, index);
  return value && value->vt == VT_DISPATCH ? value->pdispVal : nullptr;
}

}  // namespace

// Reached from Events::Invoke, and open to tests that want to raise a list without the host. Null
// params are accepted: the handlers then get 0, an empty string or a null object.
void TestPartSink::Raise(DISPID id, DISPPARAMS* params) {
  switch (id) {
    case 50: {
      const VARIANT* value = Argument(params, 0);
      DestroyNotify(value && value->vt == VT_I4 ? value->lVal : 0);
      break;
    }
    case 18: {
      // The name is the second argument; the first one is not passed on.
      const VARIANT* name = Argument(params, 1);
      ItemDeletedNotify(name && name->vt == VT_BSTR ? CString(name->bstrVal) : CString());
      break;
    }
    case 30: ModelWorkNotify(); break;
    case 16: Notify16(); break;
    case 11: ConfigurationChangedNotify(); break;
    case 9: SaveNotify(); break;
    case 20: Notify20(); break;
    case 24: Notify24(ObjectArgument(params, 0)); break;
    case 25: Notify25(ObjectArgument(params, 0)); break;
    case 5: Notify5(); break;
    case 42: Notify42(); break;
    case 58: TreeRebuiltNotify(); break;
    case 6: Notify6(); break;
    case 26: Notify26(ObjectArgument(params, 0)); break;
    case 17: Notify17(); break;
    case 70: Notify70(ObjectArgument(params, 0)); break;
    case 65: UpdatedNotify(); break;
    case 34: BodiesChangedNotify(); break;
    default: break;
  }
}

// The order is the list's position in the sink, so index 0 is list 1. UnraisedNotify, at index 15,
// is reported here although Raise has no case for it.
std::vector<bool> TestPartSink::SubscribedLists() {
  return {!DestroyNotify.IsEmpty(),   !ItemDeletedNotify.IsEmpty(), !ModelWorkNotify.IsEmpty(),
          !Notify16.IsEmpty(),        !ConfigurationChangedNotify.IsEmpty(), !SaveNotify.IsEmpty(),
          !Notify20.IsEmpty(),        !Notify24.IsEmpty(),          !Notify25.IsEmpty(),
          !Notify5.IsEmpty(),         !Notify42.IsEmpty(),          !TreeRebuiltNotify.IsEmpty(),
          !Notify6.IsEmpty(),         !Notify26.IsEmpty(),          !Notify17.IsEmpty(),
          !UnraisedNotify.IsEmpty(),  !Notify70.IsEmpty(),          !UpdatedNotify.IsEmpty(),
          !BodiesChangedNotify.IsEmpty()};
}

// Forwards the host application's command notifications to the add-in's lists.
class TestPartAddin::AppEvents final : public IDispatch {
 public:
  explicit AppEvents(TestPartAddin* owner) : m_owner(owner) {}
  void Forget() { m_owner = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == Morvhost::DMorvhostEvents::kIID) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Both values are needed, so a call with fewer than two arguments is dropped with S_OK.
    if (!m_owner || !params || params->cArgs < 2) return S_OK;
    // The arguments are stored last first: of exactly two, the command is rgvarg[1] and the value
    // rgvarg[0].
    const int32_t command = params->rgvarg[params->cArgs - 1].lVal;
    const int32_t value = params->rgvarg[params->cArgs - 2].lVal;
    if (id == Morvhost::mrvAppCommandStarted) m_owner->CommandStarted(command, value);
    if (id == Morvhost::mrvAppCommandEnded) m_owner->CommandEnded(command, value);
    return S_OK;
  }

 private:
  ULONG m_ref = 1;
  TestPartAddin* m_owner;
};

TestPartAddin::TestPartAddin() = default;

TestPartAddin::~TestPartAddin() {
  // Nothing to undo when FollowHostCommands was not called or found no host.
  if (!m_appEvents) return;
  m_appEvents->Forget();
  // The host pointer may have been cleared since the connection was made. In that case only the
  // forwarder's own reference is given back.
  if (host) AtlUnadvise(static_cast<Morvhost::IMorvApp*>(host.p), Morvhost::DMorvhostEvents::kIID, m_appCookie);
  m_appEvents->Release();
}

void TestPartAddin::FollowHostCommands() {
  // A second call changes nothing, so commands are not reported twice. Without a host it returns
  // quietly and can be called again once host is set.
  if (m_appEvents || !host) return;
  m_appEvents = new AppEvents(this);
  AtlAdvise(static_cast<Morvhost::IMorvApp*>(host.p), m_appEvents, Morvhost::DMorvhostEvents::kIID, &m_appCookie);
}

// The sinks vector owns the sink and the map holds a plain pointer to it, which stays valid as the
// vector grows because the sink itself does not move. Adding the same document again creates a
// second sink: the map then points to the newer one, while the older one stays advised.
TestPartSink* TestPartAddin::AddPart(Morvhost::IModelDocument* document) {
  sinks.push_back(std::make_unique<TestPartSink>(document));
  partDocs[document] = sinks.back().get();
  active = document;
  return sinks.back().get();
}

Morvhost::IModelDocument* TestPartAddin::GetActiveDoc() {
  // Hands out a reference that the caller must release, or null when no document is active.
  if (active) active.p->AddRef();
  return active;
}

ModelDocInterface* TestPartAddin::FindModelDoc(Morvhost::IModelDocument* document) {
  // Documents are compared by the HostDocument behind them and not by pointer value, so a
  // different model pointer to the same document still finds its sink.
  Morvhost::HostDocument* wanted = Morvhost::HostDocument::FromModel(document);
  // Parts are searched first, then assemblies, then drawings, and the first match wins.
  for (const auto& [key, sink] : partDocs)
    if (Morvhost::HostDocument::FromModel(key) == wanted) return sink;
  for (const auto& [key, sink] : assemblyDocs)
    if (Morvhost::HostDocument::FromModel(key) == wanted) return sink;
  for (const auto& [key, sink] : drawingDocs)
    if (Morvhost::HostDocument::FromModel(key) == wanted) return sink;
  return nullptr;
}

TestAssemblySink* TestPartAddin::AddAssembly(Morvhost::IModelDocument* document) {
  assemblySinks.push_back(std::make_unique<TestAssemblySink>(document));
  assemblyDocs[document] = assemblySinks.back().get();
  active = document;
  return assemblySinks.back().get();
}

// Unlike AddPart and AddAssembly, this leaves the active document as it was.
TestDrawingSink* TestPartAddin::AddDrawing(Morvhost::IModelDocument* document) {
  drawingSinks.push_back(std::make_unique<TestDrawingSink>(document));
  drawingDocs[document] = drawingSinks.back().get();
  return drawingSinks.back().get();
}

// ---- assembly and drawing sinks ----

class DispatchForwarder final : public IDispatch {
 public:
  // The interface id decides which event interface QueryInterface answers to, so one class can
  // serve both assembly and drawing documents.
  DispatchForwarder(REFIID events, std::function<void(DISPID, DISPPARAMS*)> raise)
      : m_events(events), m_raise(std::move(raise)) {}
  // Drops the callback together with the sink pointer it captured. The sink must call this before
  // it is destroyed.
  void Forget() { m_raise = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == m_events) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Calling an empty std::function would throw, so a forgotten forwarder has to be checked for
    // here.
    if (m_raise) m_raise(id, params);
    return S_OK;
  }

 private:
  ULONG m_ref = 1;
  // Held by value, so the object does not depend on the reference given to the constructor.
  IID m_events;
  std::function<void(DISPID, DISPPARAMS*)> m_raise;
};

namespace {

// A missing argument, another variant type and a null string all come out as empty text.
CString TextArgumentOf(DISPPARAMS* params, UINT index) {
  const VARIANT* value = Argument(params, index);
  return value && value->vt == VT_BSTR && value->bstrVal ? CString(value->bstrVal) : CString();
}

// Reads 16-bit and 32-bit integers, each from its own union member. Other types and missing
// arguments give 0.
long NumberArgumentOf(DISPPARAMS* params, UINT index) {
  const VARIANT* value = Argument(params, index);
  if (!value) return 0;
  if (value->vt == VT_I2) return value->iVal;
  if (value->vt == VT_I4) return value->lVal;
  return 0;
}

}  // namespace

TestAssemblySink::TestAssemblySink(Morvhost::IModelDocument* document) : m_document(document) {
  // The callback captures this, which is why Unadvise calls Forget before anything else.
  m_events = new DispatchForwarder(Morvhost::DAssemblyDocEvents::kIID,
                                   [this](DISPID id, DISPPARAMS* params) { Raise(id, params); });
  AtlAdvise(document, m_events, Morvhost::DAssemblyDocEvents::kIID, &m_cookie);
}

TestAssemblySink::~TestAssemblySink() { Unadvise(); }

void TestAssemblySink::Unadvise() {
  if (!m_events) return;
  m_events->Forget();
  if (m_cookie) AtlUnadvise(m_document, Morvhost::DAssemblyDocEvents::kIID, m_cookie);
  m_events->Release();
  m_events = nullptr;
  m_cookie = 0;
}

Morvhost::IModelDocument* TestAssemblySink::GetHostDoc() {
  if (m_document) m_document.p->AddRef();
  return m_document;
}

// The caption is not recorded and creations are not counted, unlike in TestPartSink.
FeatureTreeView* TestAssemblySink::CreateFeatureTreeTab(const CString&) {
  if (!m_tab) m_tab = std::make_unique<RecordingTab>();
  return m_tab.get();
}

void TestAssemblySink::Raise(DISPID id, DISPPARAMS* params) {
  switch (id) {
    case 62: DestroyNotify(static_cast<int32_t>(NumberArgumentOf(params, 0))); break;
    case 24: Notify24(); break;
    case 11: ConfigurationChangedNotify(); break;
    case 19:
      // One notification feeds two lists. A first argument of 1 means a configuration was renamed;
      // another value, or a missing one, goes to the component list. Both get the second and third
      // arguments as text.
      if (NumberArgumentOf(params, 0) == 1)
        ConfigurationRenamedNotify(TextArgumentOf(params, 1), TextArgumentOf(params, 2));
      else
        ComponentRenamedNotify(TextArgumentOf(params, 1), TextArgumentOf(params, 2));
      break;
    case 81: ComponentChangedNotify(ObjectArgument(params, 0)); break;
    case 65:
    // These two notifications share the list of 81 but pass no component, so handlers must accept
    // null.
    case 74: ComponentChangedNotify(nullptr); break;
    case 15: Notify15(ObjectArgument(params, 0), static_cast<int32_t>(NumberArgumentOf(params, 1))); break;
    case 86: Notify86(); break;
    case 9: SaveNotify(); break;
    case 25:
      // The first argument is not forwarded: handlers get null in its place, followed by the text
      // and the two numbers cut to 16 bits.
      ComponentStateNotify(nullptr, TextArgumentOf(params, 1), static_cast<int16_t>(NumberArgumentOf(params, 2)),
                           static_cast<int16_t>(NumberArgumentOf(params, 3)));
      break;
    case 18: ComponentAddedNotify(TextArgumentOf(params, 1)); break;
    case 20: ComponentDeletedNotify(TextArgumentOf(params, 1)); break;
    case 42: Notify42(); break;
    case 36: Notify36(); break;
    case 73:
      ComponentConfigurationNotify(TextArgumentOf(params, 0), TextArgumentOf(params, 1), TextArgumentOf(params, 2));
      break;
    case 35: Notify35(); break;
    default: break;
  }
}

std::vector<bool> TestAssemblySink::SubscribedLists() {
  return {!DestroyNotify.IsEmpty(),         !Notify24.IsEmpty(),
          !ConfigurationChangedNotify.IsEmpty(), !ConfigurationRenamedNotify.IsEmpty(),
          !ComponentChangedNotify.IsEmpty(), !Notify15.IsEmpty(),
          !Notify86.IsEmpty(),               !SaveNotify.IsEmpty(),
          !ComponentStateNotify.IsEmpty(),   !ComponentAddedNotify.IsEmpty(),
          !ComponentDeletedNotify.IsEmpty(), !Notify42.IsEmpty(),
          !Notify36.IsEmpty(),               !ComponentConfigurationNotify.IsEmpty(),
          !Notify35.IsEmpty(),               !ComponentRenamedNotify.IsEmpty()};
}

// Counts lists and not handlers: two handlers on one list still add 1.
int TestAssemblySink::SubscribedListCount() {
  int count = 0;
  for (bool subscribed : SubscribedLists()) count += subscribed ? 1 : 0;
  return count;
}

TestDrawingSink::TestDrawingSink(Morvhost::IModelDocument* document) : m_document(document) {
  m_events = new DispatchForwarder(Morvhost::DDrawingDocEvents::kIID, [this](DISPID id, DISPPARAMS* params) {
    // The destroy notification is the one event handled; other ids fall through without effect.
    if (id == 2) DestroyNotify(static_cast<int32_t>(NumberArgumentOf(params, 0)));
  });
  AtlAdvise(document, m_events, Morvhost::DDrawingDocEvents::kIID, &m_cookie);
}

TestDrawingSink::~TestDrawingSink() {
  // There is no separate Unadvise here, so the events object exists from construction to this
  // point and needs no null check.
  m_events->Forget();
  if (m_cookie) AtlUnadvise(m_document, Morvhost::DDrawingDocEvents::kIID, m_cookie);
  m_events->Release();
}

Morvhost::IModelDocument* TestDrawingSink::GetHostDoc() {
  if (m_document) m_document.p->AddRef();
  return m_document;
}

}  // namespace parttest
