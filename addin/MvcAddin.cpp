// The add-in object: connection to the host, the document maps, the task pane and the host services.
#include "MvcAddin.h"

#include <cwchar>

#include "AddinSinkControl.h"
#include "MvAssemblyDoc.h"
#include "MvDrawingDoc.h"
#include "MvPartDoc.h"
#include "PropertyPage.h"
#include "PropertyPageHandler.h"
#include "Taskpane.h"
#include "auCostManager.h"
#include "mvuPathHelpers.h"

#include "com/OleException.h"
#include "host/GeometryInterfaces.h"
#include "ui/draw/GdiplusTypes.h"
#include "ui/res/ModuleState.h"

namespace {

// Connects the add-in to the host and keeps an event sink for each document it follows.
// ConnectToHost reads the host's version, makes the bridge, advises on host events and adds the
// menu items; host events and the menu command then run ScanOpenDocuments, which files sinks in
// three maps: shown, set aside for hidden models, and deferred while flag B is set. A map entry
// owns one reference to its sink, which moves with it between maps and is dropped by
// RaiseDocumentClosing or FinalRelease. A removal raises m_mapRemovals, which tells a scan that
// its remembered walk is stale.
MvcAddin* g_connectedAddin = nullptr;

const char16_t kCostingMenu[] = u"mrvCosting";

// Host commands the add-in follows (see OnCommandStartedNotification).
constexpr int32_t kAddinEditInContext = 868;

bool IsNotedCommand(int32_t command) {
  switch (command) {
    case 14: case 16: case 17: case 575: case 1045: case 1202: case 1259: case 3095:
      return true;
    default:
      return false;
  }
}

// False also stands for a document without IModelDocModes and for a failed call, so
// ScanOpenDocuments treats such a document as hidden.
bool ReadFlag(Morvhost::IModelDocument* document, bool flagB) {
  CComQIPtr<Morvhost::IModelDocModes> modes(document);
  if (!modes) return false;
  VARIANT_BOOL value = VARIANT_FALSE;
  if (FAILED(flagB ? modes->GetFlagB(&value) : modes->GetFlagA(&value))) return false;
  return value != VARIANT_FALSE;
}

long DocumentType(Morvhost::IModelDocument* document) {
  long type = 0;
  if (document) document->GetType(&type);
  return type;
}

// Takes the document's entry out of the map and answers its sink; null when there was none.
ModelDocInterface* TakeSink(AddinInterface::DocumentMap& map, Morvhost::IModelDocument* document, uint64_t& removals) {
  // The map's reference goes to the caller, who must file the sink in another map or release it.
  // The count of removals makes ScanOpenDocuments drop its remembered walk.
  auto found = map.find(document);
  if (found == map.end()) return nullptr;
  ModelDocInterface* sink = found->second;
  map.erase(found);
  ++removals;
  return sink;
}

}  // namespace

MvcAddin* GetConnectedAddin() { return g_connectedAddin; }

BEGIN_DISPATCH_MAP(MvcAddin, com::NoDispatchBase)
  DISP_FUNCTION_ID(MvcAddin, u"ShowTaskpane", 1, ShowTaskpane, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(MvcAddin, u"IsCostingRunningAndCostAssociated", 2, IsCostingRunningAndCostAssociated, VT_EMPTY,
                   VTS_DISPATCH VTS_PBOOL)
  DISP_FUNCTION_ID(MvcAddin, u"GetCostManager", 3, GetCostManagerDispatch, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION_ID(MvcAddin, u"IsCostingActive", 4, IsCostingActive, VT_EMPTY, VTS_PBOOL)
END_DISPATCH_MAP()

MvcAddin::MvcAddin() = default;
MvcAddin::~MvcAddin() = default;

HRESULT MvcAddin::FinalConstruct() {
  m_cookie = -1;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // A failed start leaves the token 0, which FinalRelease takes as nothing to shut down; the
  // add-in is still made.
  m_gdiplusToken = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok ? token : 0;
  return S_OK;
}

void MvcAddin::FinalRelease() {
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusToken = 0;
  if (g_connectedAddin == this) g_connectedAddin = nullptr;
  // The pane goes before the sinks whose tabs it may still show.
  m_taskpane.reset();
  m_propertyPage.reset();
  m_pageHandler.Release();
  m_followedWalk.clear();
  ++m_mapRemovals;
  for (DocumentMap* map : {&m_shownDocs, &m_setAsideDocs, &m_deferredDocs}) {
    DocumentMap documents;
    // The map is emptied before its sinks are released, so code reached from a release finds no
    // entry that is about to go.
    documents.swap(*map);
    for (auto& entry : documents) {
      // Sinks may outlive the add-in (a caller's reference): they stop following their documents now.
      if (auto* control = dynamic_cast<AddinSinkControl*>(entry.second)) control->DetachFromAddin();
      entry.second->Release();
    }
  }
  m_notifier.Release();
  m_bridge.reset();
  m_hostApp.Release();
}

HRESULT WINAPI MvcAddin::UpdateRegistry(BOOL bRegister) {
  if (!_pAtlModule) return E_UNEXPECTED;
  const _ATL_REGMAP_ENTRY map[] = {{u"VERSION", u"26"},
                                   {u"CLSID", u"{B4C1E6A2-8F35-4D7B-A092-3E6D1F5C8B27}"},
                                   {u"MORVANE_VERSION_TITLE", u"MORVANE 2018"},
                                   {nullptr, nullptr}};
  return _pAtlModule->UpdateRegistryFromResource(4001, bRegister, map);
}

// ---- connection ----

HRESULT MvcAddin::ConnectToHost(IDispatch* app, long cookie, VARIANT_BOOL* connected) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!connected) return E_POINTER;
  m_cookie = cookie;
  // The pointer has to be empty before its address is passed to QueryInterface, which would
  // overwrite a reference held from an earlier connect.
  m_hostApp.Release();
  if (!app || FAILED(app->QueryInterface(Morvhost::IMorvApp::kIID, reinterpret_cast<void**>(&m_hostApp))) ||
      !m_hostApp)
    return E_FAIL;
  // The module's own resources are current from here on; every return below has to put the
  // previous handle back first.
  const HINSTANCE previous = AfxGetResourceHandle();
  m_resourceModule = AfxGetInstanceHandle();
  AfxSetResourceHandle(m_resourceModule);
  CComQIPtr<Morvhost::IAddinServices> services(m_hostApp);
  VARIANT_BOOL registered = VARIANT_FALSE;
  // Only the low 32 bits of the module handle are passed on: 0x7FF612340000 goes to the host as
  // 0x12340000.
  const long instance = static_cast<long>(reinterpret_cast<uintptr_t>(m_resourceModule) & 0xFFFFFFFFu);
  if (!services ||
      FAILED(services->SetAddinCallbackInfo(instance, static_cast<IMvcAddin*>(this), cookie, &registered)) ||
      !registered) {
    AfxSetResourceHandle(previous);
    return E_FAIL;
  }
  // AdviseHostEvents copies the versions read here into the sink, so the revision is read first.
  ReadHostRevision();
  ReadHostLanguage();
  if (!m_bridge) {
    if (CostingAppBridgeInterface* bridge = mrvCreateCostingAppBridge(this))
      m_bridge = std::shared_ptr<CostingAppBridgeInterface>(bridge, mrvDestroyCostingAppBridge);
  }
  if (FAILED(AdviseHostEvents())) {
    AfxSetResourceHandle(previous);
    return E_FAIL;
  }
  // One item for each of the types 1, 2 and 3 (part, assembly, drawing); a failure is ignored and
  // the connect goes on.
  for (long type : {1L, 2L, 3L}) AddCostingMenuItem(type);
  g_connectedAddin = this;
  m_notifier.Release();
  CoCreateInstance(Morvhost::CLSID_MorvNotifier, nullptr, CLSCTX_ALL, Morvhost::IMorvNotifier::kIID,
                   reinterpret_cast<void**>(&m_notifier));
  AfxSetResourceHandle(previous);
  OnHostEvent35();
  // The host reads the flag: a connect that worked says so.
  *connected = VARIANT_TRUE;
  return S_OK;
}

void MvcAddin::ReadHostRevision() {
  CComBSTR revision;
  if (FAILED(m_hostApp->RevisionNumber(&revision)) || !revision.m_str) return;
  const CString text(revision.m_str);
  const int dot = text.Find(u'.');
  if (dot < 0) return;
  // The leading digits before the first dot; a revision without any keeps the versions unknown.
  uint32_t major = 0;
  int digits = 0;
  // The limit test stops the loop before the number can overflow: 700000.1 stops at 70000 and is
  // stored as 65535, while 26.1.0 gives 26.
  for (int i = 0; i < dot && text[i] >= u'0' && text[i] <= u'9' && major < 65535; ++i, ++digits)
    major = major * 10 + static_cast<uint32_t>(text[i] - u'0');
  if (digits == 0) return;
  m_majorVersion = static_cast<uint16_t>(major > 65535 ? 65535 : major);
  // Only a revision with a second dot sets the minor version, and to 0: 26.1.0 does, 26.1 leaves
  // it unchanged.
  if (text.Find(u'.', dot + 1) >= 0) m_minorVersion = 0;
}

void MvcAddin::ReadHostLanguage() {
  CComBSTR language;
  m_language = SUCCEEDED(m_hostApp->GetLanguageName(&language)) && language.m_str ? CString(language.m_str)
                                                                                  : CString();
}

HRESULT MvcAddin::AdviseHostEvents() {
  m_libid = mrvaddin::LIBID_MorvhostTypes;
  m_wMajorVerNum = m_majorVersion;
  m_wMinorVerNum = m_minorVersion;
  // An advise on a sink already advised throws; the caller gets it as a failed HRESULT, so no
  // exception leaves ConnectToHost this way.
  try {
    return DispEventAdvise(m_hostApp);
  } catch (const CAtlException& error) {
    return error.m_hr;
  }
}

void MvcAddin::UnadviseHostEvents() {
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_hostApp) DispEventUnadvise(m_hostApp);
  m_dwEventCookie = MRV_EVENT_NOT_ADVISED;
}

bool MvcAddin::AddCostingMenuItem(long docType) {
  CComQIPtr<Morvhost::IAddinServices> services(m_hostApp);
  if (!services) return false;
  VARIANT_BOOL done = VARIANT_FALSE;
  if (FAILED(services->PrepareMenu(4, CComBSTR(kCostingMenu), &done))) return false;
  CString text = u"&Run mrvCosting";
  text += u"@";
  text += kCostingMenu;
  done = VARIANT_FALSE;
  const HRESULT hr = services->AddMenuItem(docType, m_cookie, CComBSTR(text), -1, CComBSTR(u"ShowTaskpane"),
                                           CComBSTR(u"UpdateTaskpane"), CComBSTR(u"About mrvCosting"), nullptr, &done);
  return SUCCEEDED(hr) && done != VARIANT_FALSE;
}

bool MvcAddin::RemoveCostingMenus() {
  CComQIPtr<Morvhost::IAddinServices> services(m_hostApp);
  if (!services) return false;
  VARIANT_BOOL done = VARIANT_FALSE;
  // The first type that fails ends the loop, so type 0 is reached only after 3, 2 and 1 were
  // removed; done then holds the last call's answer.
  for (long type : {3L, 2L, 1L, 0L}) {
    done = VARIANT_FALSE;
    if (FAILED(services->RemoveMenu(type, CComBSTR(kCostingMenu), 0, &done)) || !done) break;
  }
  return done != VARIANT_FALSE;
}

HRESULT MvcAddin::DisconnectFromHost(VARIANT_BOOL* disconnected) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The host may release the add-in from inside the raise below.
  CComPtr<IUnknown> alive(GetUnknown());
  // The unadvise and the menu removal both need the host pointer, so they come before its release.
  UnadviseHostEvents();
  m_notifier.Release();
  if (disconnected && m_hostApp) {
    RemoveCostingMenus();
    m_hostApp.Release();
  }
  // Cleared before the raise, so a subscriber that asks for the connected add-in gets null.
  if (g_connectedAddin == this) g_connectedAddin = nullptr;
  Disconnecting();
  if (disconnected) *disconnected = VARIANT_TRUE;
  return S_OK;
}

// ---- the costing command ----

HRESULT MvcAddin::ShowTaskpane() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  ScanOpenDocuments();
  if (!m_taskpane) {
    m_taskpane = std::make_unique<Taskpane>(m_hostApp);
    AnnounceTaskpaneCreated();
  }
  // The host makes a new view hidden: the command's first run shows it as every later one does.
  m_taskpane->ShowView();
  TaskpaneShown();
  SendUsageText(u"Show costing taskpane");
  return S_OK;
}

// Reached from ShowTaskpane for a new pane and from OnHostEvent20 after OnHostEvent5 has set the
// flag. The flag is cleared before the raise, so a nested OnHostEvent20 does not announce again.
void MvcAddin::AnnounceTaskpaneCreated() {
  ScanOpenDocuments();
  m_announceCreated = false;
  TaskpaneCreated();
}

// Runs when the last shown document is forgotten and from CloseTaskpane. The child is taken out
// before the pane that holds it is destroyed; the part tabs are closed and TaskpaneClosed is
// raised even when there was no pane.
void MvcAddin::DeleteTaskpane() {
  if (m_taskpane) {
    m_taskpane->SetChild(nullptr);
    m_taskpane.reset();
  }
  ClearDocumentMap();
  TaskpaneClosed();
}

// ---- document maps ----

ModelDocInterface* MvcAddin::MakeSink(Morvhost::IModelDocument* document, long type) {
  ModelDocInterface* face = nullptr;
  // The sink is made at count 0; the map's reference is the one taken here, whether or not the
  // advise worked (a sink without notifications stays tracked).
  try {
    // AddRef precedes Init in each branch: an advise that takes and drops a reference would
    // otherwise bring the count back to 0 and delete the sink.
    if (type == 1) {
      CComObject<MvPartDoc>* sink = nullptr;
      if (SUCCEEDED(CComObject<MvPartDoc>::CreateInstance(&sink))) {
        face = sink->Face();
        face->AddRef();
        sink->Init(document, this);
      }
    } else if (type == 2) {
      CComObject<MvAssemblyDoc>* sink = nullptr;
      if (SUCCEEDED(CComObject<MvAssemblyDoc>::CreateInstance(&sink))) {
        face = sink->Face();
        face->AddRef();
        sink->Init(document, this);
      }
    } else if (type == 3) {
      CComObject<MvDrawingDoc>* sink = nullptr;
      if (SUCCEEDED(CComObject<MvDrawingDoc>::CreateInstance(&sink))) {
        face = sink->Face();
        face->AddRef();
        sink->Init(document, this);
      }
    }
  } catch (const CAtlException&) {
    // A new sink is never advised already; nothing else throws here.
  }
  return face;
}

void MvcAddin::ScanOpenDocuments() {
  // Walks the host's documents in its order and compares each with the entry the last scan left at
  // the same position. A match that is still shown is skipped; anything else takes the long path
  // and has its entry rewritten. With A, B remembered and C, A, B met, no position matches, so all
  // three take the long path and the list grows to three.
  if (!m_hostApp) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  // A scan a sink starts inside another leaves the outer scan's list alone and does without it.
  const bool outer = !m_scanning;
  m_scanning = true;
  // A document let go of since the list was made may be in it.
  if (outer && m_walkRemovals != m_mapRemovals) m_followedWalk.clear();
  const uint64_t removals = m_mapRemovals;
  size_t position = 0;
  CComPtr<Morvhost::IModelDocument> document;
  m_hostApp->GetFirstDocument(&document);
  for (; document; ++position) {
    // The common case, a document shown and followed since the last scan met it here: nothing to do.
    if (outer && position < m_followedWalk.size() && m_followedWalk[position].document == document.p &&
        m_followedWalk[position].modes) {
      VARIANT_BOOL shown = VARIANT_FALSE;
      if (SUCCEEDED(m_followedWalk[position].modes->GetFlagA(&shown)) && shown != VARIANT_FALSE) {
        Morvhost::IModelDocument* next = nullptr;
        document->GetNext(&next);
        document.Attach(next);
        continue;
      }
    }
    const bool flagA = ReadFlag(document, false);
    if (!flagA) ParkHiddenDocument(document);
    if (flagA && m_shownDocs.find(document) == m_shownDocs.end()) {
      const long type = DocumentType(document);
      if (type == 1 || type == 2) {
        // A model shown again takes up its set-aside sink. Flag B then decides: set, the sink goes
        // to or stays in the deferred map; clear, a deferred sink moves to the shown map. A
        // document deferred in one scan thus becomes shown in the first later scan that finds the
        // flag clear.
        ModelDocInterface* sink = TakeSink(m_setAsideDocs, document, m_mapRemovals);
        const bool flagB = ReadFlag(document, true);
        const bool wasDeferred = m_deferredDocs.count(document) != 0;
        ModelDocInterface* deferred = TakeDeferredSink(document, flagB);
        if (!wasDeferred) {
          if (!sink) sink = MakeSink(document, type);
          if (sink) (flagB ? m_deferredDocs : m_shownDocs)[document] = sink;
        } else if (!flagB && deferred) {
          m_shownDocs[document] = deferred;
        }
      } else if (type == 3) {
        if (ModelDocInterface* sink = MakeSink(document, type)) m_shownDocs[document] = sink;
      }
    }
    if (outer) {
      CComQIPtr<Morvhost::IModelDocModes> modes;
      // modes stays empty for a document that is not in the shown map, so the shortcut above
      // cannot skip it and a deferred one is looked at again next time.
      if (flagA && m_shownDocs.count(document)) modes = document.p;
      const FollowedInWalk entry{document, modes};
      if (position < m_followedWalk.size())
        m_followedWalk[position] = entry;
      else
        m_followedWalk.push_back(entry);
    }
    // The host's reference on the next document is the walk's own: no second count taken and dropped.
    Morvhost::IModelDocument* next = nullptr;
    document->GetNext(&next);
    document.Attach(next);
  }
  if (!outer) return;
  m_scanning = false;
  // A document let go of during the scan (here or by a sink it called) may be in the list: not kept.
  if (m_mapRemovals == removals)
    m_followedWalk.resize(position);
  else
    m_followedWalk.clear();
  // The next outer scan compares this with the running count, so a removal between scans also
  // discards the list.
  m_walkRemovals = m_mapRemovals;
}

// The sink leaves the map only when flagB is false; otherwise the pointer returned is still the
// map's and must not be filed elsewhere or released.
ModelDocInterface* MvcAddin::TakeDeferredSink(Morvhost::IModelDocument* document, bool flagB) {
  auto found = m_deferredDocs.find(document);
  if (found == m_deferredDocs.end()) return nullptr;
  ModelDocInterface* sink = found->second;
  if (!flagB) {
    m_deferredDocs.erase(found);
    ++m_mapRemovals;
  }
  return sink;
}

void MvcAddin::ParkHiddenDocument(Morvhost::IModelDocument* document) {
  // A document is left alone when it is shown or already set aside. A model without a sink in the
  // shown or deferred map gets a new one, so a model opened hidden is tracked as well.
  if (ReadFlag(document, false) || m_setAsideDocs.count(document)) return;
  ModelDocInterface* sink = TakeSink(m_shownDocs, document, m_mapRemovals);
  const long type = DocumentType(document);
  if (type == 1 || type == 2) {
    if (!sink) sink = TakeSink(m_deferredDocs, document, m_mapRemovals);
    if (!sink) sink = MakeSink(document, type);
    if (sink) m_setAsideDocs[document] = sink;
  } else if (sink) {
    // A drawing no longer shown is not followed any further: it is let go of as if it had closed.
    if (MvDrawingDoc* drawing = MvDrawingDoc::FromFace(sink)) drawing->StopFollowing();
    RaiseDocumentClosing(sink);
  }
}

// The entry is out of its map before subscribers hear of it, so FindModelDoc no longer finds the
// closing document. The local reference covers a subscriber that lets go of the add-in.
void MvcAddin::ForgetDocument(Morvhost::IModelDocument* document) {
  CComPtr<IUnknown> alive(GetUnknown());
  if (ModelDocInterface* sink = TakeSink(m_setAsideDocs, document, m_mapRemovals)) {
    RaiseDocumentClosing(sink);
  } else if (ModelDocInterface* shown = TakeSink(m_shownDocs, document, m_mapRemovals)) {
    // Set-aside and deferred documents do not keep the pane: with the last shown one gone it is
    // deleted, before that document's closing is raised.
    if (m_shownDocs.empty()) DeleteTaskpane();
    RaiseDocumentClosing(shown);
  } else if (ModelDocInterface* deferred = TakeSink(m_deferredDocs, document, m_mapRemovals)) {
    // A document still loading that closes is let go of like the others.
    RaiseDocumentClosing(deferred);
  }
}

void MvcAddin::RaiseDocumentClosing(ModelDocInterface* sink) {
  DocumentClosing(sink);
  const int32_t type = sink->GetDocType();
  if (type >= 1 && type <= 3) sink->Release();
}

// Looks in the deferred map too and ignores drawings, since a part's OnDestroy asks this to decide
// whether the shared temporary folder is still needed.
bool MvcAddin::HasModelDocuments() const {
  for (const DocumentMap* map : {&m_shownDocs, &m_setAsideDocs, &m_deferredDocs})
    for (const auto& entry : *map)
      if (entry.second->GetDocType() != 3) return true;
  return false;
}

// Deferred documents are left out here: with one part shown, one set aside and one deferred,
// CountPartDocs answers 2.
int32_t MvcAddin::CountDocs(int32_t type) const {
  int32_t count = 0;
  for (const DocumentMap* map : {&m_shownDocs, &m_setAsideDocs})
    for (const auto& entry : *map)
      if (entry.second->GetDocType() == type) ++count;
  return count;
}

int32_t MvcAddin::CountPartDocs() { return CountDocs(1); }
int32_t MvcAddin::CountAssemblyDocs() { return CountDocs(2); }

// A command that is not running has no entry, which GetCommandState reads as false.
void MvcAddin::SetCommandRunning(int32_t command, bool running) {
  if (running)
    m_commandStates.emplace(command, true);
  else
    m_commandStates.erase(command);
}

// ---- host application notifications ----

HRESULT MvcAddin::OnHostEvent12() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ScanOpenDocuments();
  return S_OK;
}

HRESULT MvcAddin::OnHostEvent22() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ScanOpenDocuments();
  return S_OK;
}

HRESULT MvcAddin::OnHostEvent20() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  if (m_announceCreated) AnnounceTaskpaneCreated();
  PendingEventsDue();
  return S_OK;
}

HRESULT MvcAddin::OnHostEvent5() {
  m_announceCreated = true;
  return S_OK;
}

HRESULT MvcAddin::OnCommandEndedNotification(long command, long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  // Subscribers run before the flags drop, so ShouldQueueUpdates still sees the command as running
  // during the raise.
  CommandEnded(static_cast<int32_t>(command), static_cast<int32_t>(value));
  if ((command == 859 || command == 45) && (value == -1 || value == -2)) m_inCommand = false;
  if (command == 3095) m_commandStates.erase(3095);
  return S_OK;
}

HRESULT MvcAddin::OnCommandStartedNotification(long command, long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  // Read before the raise, because a subscriber may make or close the pane during it.
  const bool paneExists = m_taskpane != nullptr;
  CommandStarted(static_cast<int32_t>(command), static_cast<int32_t>(value));
  if ((command == 865 || command == 45 || command == 859) && paneExists) m_inCommand = true;
  if (IsNotedCommand(static_cast<int32_t>(command))) m_commandStates.emplace(static_cast<int32_t>(command), true);
  return S_OK;
}

HRESULT MvcAddin::OnHostEvent28() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (IsHostMode60015()) ScanOpenDocuments();
  return S_OK;
}

HRESULT MvcAddin::OnHostEvent35() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_bridge) {
    CComVariant colours;
    CComVariant argument;
    m_bridge->RefreshHostSettings(&colours, argument);
  }
  return S_OK;
}

// ---- automation ----

HRESULT MvcAddin::IsCostingRunningAndCostAssociated(IDispatch* pModelDoc, VARIANT_BOOL* bResult) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!bResult) return E_POINTER;
  *bResult = VARIANT_FALSE;
  // A missing bridge or document is answered with false and S_OK; so is a set-aside document, as
  // FindModelDoc does not look in that map.
  if (!m_bridge || !pModelDoc) return S_OK;
  CComQIPtr<Morvhost::IModelDocument> document(pModelDoc);
  if (ModelDocInterface* sink = document ? FindModelDoc(document) : nullptr)
    *bResult = m_bridge->GetDocCostingState(sink) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT MvcAddin::GetCostManager(IDispatch** pCostMgr) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!pCostMgr) return E_POINTER;
  *pCostMgr = auCostManager::Create(this);
  return S_OK;
}

LPDISPATCH MvcAddin::GetCostManagerDispatch() {
  IDispatch* manager = nullptr;
  GetCostManager(&manager);
  return manager;
}

HRESULT MvcAddin::IsCostingActive(VARIANT_BOOL* bResult) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!bResult) return E_POINTER;
  *bResult = m_taskpane ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---- host services ----

Morvhost::IMorvApp* MvcAddin::GetHostApp() {
  // The caller gets its own reference and has to release it.
  if (m_hostApp) m_hostApp.p->AddRef();
  return m_hostApp;
}

Morvhost::IModelDocument* MvcAddin::GetActiveDoc() {
  Morvhost::IModelDocument* document = nullptr;
  if (m_hostApp) m_hostApp->GetActiveDoc(&document);
  return document;
}

// Looks through the shown and deferred maps only; the sink is returned without a count, so a
// caller that keeps it takes its own.
ModelDocInterface* MvcAddin::FindModelDoc(Morvhost::IModelDocument* hostDoc) {
  auto shown = m_shownDocs.find(hostDoc);
  if (shown != m_shownDocs.end()) return shown->second;
  auto deferred = m_deferredDocs.find(hostDoc);
  if (deferred != m_deferredDocs.end()) return deferred->second;
  return nullptr;
}

TaskpaneInterface* MvcAddin::GetTaskpane() { return m_taskpane.get(); }

PropertyPageInterface* MvcAddin::CreatePropertyPage() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_pageHandler) m_pageHandler = PropertyPageHandler::Create();
  // The old page goes before the new one is built, since assigning alone would let both exist for
  // a moment with the same handler. Pointers from an earlier call are invalid from here.
  m_propertyPage.reset();
  m_propertyPage = std::make_unique<PropertyPage>(m_hostApp, m_pageHandler ? m_pageHandler->GetUnknown() : nullptr);
  return m_propertyPage.get();
}

void MvcAddin::DestroyPropertyPage() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_pageHandler.Release();
  m_propertyPage.reset();
}

// The map keeps its entries: only the costing tabs of the shown parts are closed.
void MvcAddin::ClearDocumentMap() {
  // Closing a tab may reach back into the maps: work on a copy.
  const DocumentMap shown = m_shownDocs;
  for (const auto& entry : shown)
    if (entry.second->GetDocType() == 1) entry.second->CloseFeatureTreeTab();
}

IUnknown* MvcAddin::GetHostObjectA() {
  if (!m_hostApp) return nullptr;
  Morvhost::IModeller* modeller = nullptr;
  m_hostApp->GetModeller(&modeller);
  return modeller;
}

IUnknown* MvcAddin::GetHostObjectB() {
  if (!m_hostApp) return nullptr;
  Morvhost::IMathUtility* utility = nullptr;
  m_hostApp->GetMathUtility(&utility);
  return utility;
}

// One of three states is enough for false: host mode 60015, a command noted in m_inCommand, or
// command 868 marked as running, which SetCommandRunning can do.
bool MvcAddin::ShouldQueueUpdates() {
  return !IsHostMode60015() && !m_inCommand && !GetCommandState(kAddinEditInContext);
}

bool MvcAddin::GetCommandState(int32_t commandId) {
  auto found = m_commandStates.find(commandId);
  return found != m_commandStates.end() && found->second;
}

bool MvcAddin::IsHostMode60015() {
  if (!m_hostApp) return false;
  CComVariant input;
  CComVariant output;
  if (FAILED(m_hostApp->CallById(60015, input, &output))) return false;
  return output.vt != VT_EMPTY && output.boolVal != 0;
}

void MvcAddin::ShowHelpTopic(const CString& helpFile, uint32_t topic) {
  if (!m_hostApp) return;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 3);
  if (!array) AfxThrowOleException(E_OUTOFMEMORY);
  CString topicText;
  topicText.Format(u"%d", static_cast<int>(topic));
  // The host call takes three texts: the file, the topic as decimal digits and an empty one; topic
  // number 42 becomes the text 42.
  const CString texts[3] = {helpFile, topicText, CString()};
  for (LONG i = 0; i < 3; ++i) {
    CComBSTR text(texts[i]);
    // The array gets its own copy of the string, so text can free its own each round. Until input
    // owns the array below, a failure has to destroy it by hand.
    const HRESULT hr = SafeArrayPutElement(array, &i, text.m_str);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      AfxThrowOleException(hr);
    }
  }
  CComVariant input;
  input.vt = VT_ARRAY | VT_BSTR;
  input.parray = array;
  CComVariant output;
  m_hostApp->CallById(7001, input, &output);
}

void MvcAddin::ShowNotification(int32_t number1, int32_t number2, const CString& text1, const CString& text2,
                                int32_t number3, int32_t mode, const CString& text3) {
  if (!m_hostApp) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Modes 0 and 2 go to the notifier and show nothing without one; mode 1 goes to the host with a
  // warning image and without text3. Other modes do nothing.
  if (mode == 0 || mode == 2) {
    if (m_notifier)
      m_notifier->Show(number1, number2, number3, CComBSTR(text2), CComBSTR(text1), CComBSTR(text3));
  } else if (mode == 1) {
    const CString image =
        mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources\\mrvCostCommon\\callout_warning.png");
    m_hostApp->ShowNotification(number1, number2, number3, CComBSTR(text2), CComBSTR(text1), 1, CComBSTR(image), 0,
                                0, 0, nullptr, nullptr);
  }
}

void MvcAddin::RefreshHost() {
  if (m_hostApp) m_hostApp->Refresh();
}

void MvcAddin::SendUsageText(const CString& text) {
  if (!m_hostApp) return;
  if (CComQIPtr<Morvhost::IUsageReport> usage{m_hostApp.p}) usage->Report(CComBSTR(text));
}

CString MvcAddin::GetHostInstallFolder() {
  CComBSTR folder;
  if (!m_hostApp || FAILED(m_hostApp->GetInstallFolder(&folder)) || !folder.m_str) return CString();
  return CString(folder.m_str);
}

std::vector<CString> MvcAddin::GetMaterialDatabaseFiles() {
  std::vector<CString> files;
  if (!m_hostApp) return files;
  long count = 0;
  if (FAILED(m_hostApp->GetMaterialDatabaseCount(&count)) || count <= 0) return files;
  CComVariant names;
  if (FAILED(m_hostApp->GetMaterialDatabases(&names)) || names.vt != (VT_ARRAY | VT_BSTR) || !names.parray)
    return files;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(names.parray, 1, &lower);
  SafeArrayGetUBound(names.parray, 1, &upper);
  // The host's count caps the list: bounds 0 to 4 with a count of 3 give three names. An element
  // that cannot be read is skipped, a null name is kept as an empty text.
  for (LONG i = lower; i <= upper && static_cast<long>(files.size()) < count; ++i) {
    BSTR name = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(names.parray, &i, &name))) {
      files.emplace_back(name ? CString(name) : CString());
      SysFreeString(name);
    }
  }
  return files;
}

void MvcAddin::GetWeldmentProfileFolders(std::vector<CString>& folders) {
  if (m_bridge) m_bridge->GetWeldmentProfileFolders(folders);
}

CString MvcAddin::GetReportFolder() {
  CComBSTR text;
  if (!m_hostApp || FAILED(m_hostApp->GetUserPreferenceText(76, &text)) || !text.m_str) return CString();
  CString folder(text.m_str);
  // An empty folder stays empty, as a lone separator would name the root; C:\Reports gets a
  // separator at its end.
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
  return folder;
}

void MvcAddin::CloseTaskpane() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  // The loop works on a copy, because ending a mode can bring host events that change the maps.
  // Modes 1 and 6 are ended while the property page and the pane still exist.
  const DocumentMap shown = m_shownDocs;
  for (const auto& entry : shown) {
    CComQIPtr<Morvhost::IModelDocModes> modes(entry.first);
    long mode = 0;
    if (modes && SUCCEEDED(modes->GetCurrentMode(&mode)) && (mode == 1 || mode == 6)) {
      VARIANT_BOOL done = VARIANT_FALSE;
      modes->EndMode(mode, &done);
    }
  }
  DestroyPropertyPage();
  DeleteTaskpane();
}
