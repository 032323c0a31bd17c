// The host application: open documents, settings, generic calls, commands and application events.
#include "host/HostApplication.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "base/CaseFold.h"
#include "base/FileSystem.h"
#include "base/Path.h"
#include "host/DocumentFile.h"
#include "GeometryBridge.h"
#include "HostComponent.h"
#include "HostVariants.h"

namespace Morvhost {

namespace {
// The host's generic call numbers served here.
enum : long { kCallModeFlag = 60015, kCallHelp = 7001, kCallProfileFolders = 70116, kCallProfileFiles = 70117 };

// "a part" / "part", for the kind-mismatch message.
std::string DocumentKindName(long type, bool withArticle) {
  const char* name = type == mrvDocPART       ? "part"
                     : type == mrvDocASSEMBLY ? "assembly"
                     : type == mrvDocDRAWING  ? "drawing"
                                              : "document";
  if (!withArticle) return name;
  return std::string(type == mrvDocASSEMBLY ? "an " : "a ") + name;
}

// A document is known by its absolute path: one opened by a relative path is reported, saved and found
// again by the same path whatever folder a later caller works in, and is not opened a second time under
// its absolute name.
CString AbsolutePath(const CString& posix) {
  // An absolute path comes back as it stands, without being normalised, and a relative one does
  // too when the working folder cannot be had. With /work as the working folder, "sub/../box"
  // becomes "/work/box".
  if (posix.IsEmpty() || mrv::path::IsAbsolute(posix)) return posix;
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(posix.ToUtf8()), failed);
  return failed ? posix : CString::FromUtf8(absolute.lexically_normal().string());
}

// A path as FindDocument compares it: absolute, normalised (mrv::path::Normalize) and case-folded unit by
// unit, so that two keys are equal exactly when CompareNoCase finds the normalised paths equal.
CString FoldedPathKey(const CString& path) {
  std::u16string key = mrv::path::Normalize(AbsolutePath(mrv::path::ToPosix(path))).str();
  for (char16_t& unit : key) unit = CaseFold::Fold(unit);
  return CString(key);
}

// Equal units, compared as bytes: the paths compared share long folder prefixes.
bool SameUnits(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}
struct SameUnitsEqual {
  bool operator()(const std::u16string& a, const std::u16string& b) const { return SameUnits(a, b); }
};

// The key of a path asked for, kept for an absolute one: an assembly's walk asks for each component's
// document a few times. A relative path's key depends on the working folder and is made each time.
CString WantedPathKey(const CString& path) {
  // Each thread has its own table, so no lock is needed. Entries go by the path as spelled, so two
  // spellings of one file take two entries with equal keys. At 4096 entries the whole table is
  // emptied; results are returned as copies, so none points into it.
  thread_local std::unordered_map<std::u16string, CString, std::hash<std::u16string>, SameUnitsEqual> known;
  if (!mrv::path::IsAbsolute(path)) return FoldedPathKey(path);
  if (auto it = known.find(path.str()); it != known.end()) return it->second;
  if (known.size() >= 4096) known.clear();
  return known.emplace(path.str(), FoldedPathKey(path)).first->second;
}
}  // namespace

CComPtr<HostApplication> HostApplication::Create() {
  CComPtr<HostApplication> app;
  // Attach takes over the reference the object starts with; a plain assignment would add a second
  // one that nobody releases.
  app.Attach(new HostApplication());
  return app;
}

HostApplication::HostApplication()
    : HostObject(nullptr, std::string(), "Morvhost::Application"),
      m_events(static_cast<IMorvApp*>(this), DMorvhostEvents::kIID) {}

HostApplication::~HostApplication() {
  // Add-ins go first, so that they disconnect while the documents are still open. This also
  // withdraws the notifier class, whose factory points to this application.
  UnloadAddins();
  CloseAll();
  DeleteTaskpanes();
  VariantClear(&m_lastColorOption);
}

// ---- driving from C++ ----

CComPtr<HostDocument> HostApplication::AddDocument(ModelDescription description) {
  CComPtr<HostDocument> doc = HostDocument::Create(this, std::move(description));
  // Listed and active before the event, so a handler finds the document through GetActiveDoc.
  // Nothing checks whether the same path is already open; FindDocument would then go on returning
  // the earlier document.
  m_documents.push_back(doc);
  m_active = doc;
  Raise(mrvAppDocumentOpened, {});
  return doc;
}

// Only paths are compared: a document without a path is passed over, and an empty argument gives
// null. The first match in the list wins.
CComPtr<HostDocument> HostApplication::FindDocument(const CString& pathOrTitle) const {
  if (pathOrTitle.IsEmpty()) return nullptr;
  // As mrv::path::IsSamePath compares them, each side normalised once; a document's side is kept with the
  // path it came from while that path is absolute (a relative one depends on the working folder).
  const CString wanted = WantedPathKey(pathOrTitle);
  // Slots go by position in m_documents, so closing a document moves later ones onto slots filled
  // for others. The test below notices this by the document pointer and makes the key anew. The
  // path is compared too, which catches a document whose path has changed since.
  if (m_pathKeys.size() != m_documents.size()) m_pathKeys.resize(m_documents.size());
  for (size_t i = 0; i < m_documents.size(); ++i) {
    const CComPtr<HostDocument>& doc = m_documents[i];
    const CString& path = doc->Description().path;
    if (path.IsEmpty()) continue;
    PathKey& kept = m_pathKeys[i];
    if (kept.document != doc.p || !SameUnits(kept.path.view(), path.view()) || !mrv::path::IsAbsolute(path))
      kept = {doc.p, path, FoldedPathKey(path)};
    if (SameUnits(kept.key.view(), wanted.view())) return doc;
  }
  return nullptr;
}

// Finds or reads a document, but neither makes it active nor raises mrvAppDocumentOpened; OpenDoc
// does both after its own checks. A document already open is returned without reading the file
// again. Null means that the read failed, with the reason in error and in m_lastOpenError.
CComPtr<HostDocument> HostApplication::OpenDocument(const CString& path, std::string& error, bool* alreadyOpen) {
  if (alreadyOpen) *alreadyOpen = false;
  // The message belongs to this open only: an earlier failure must not show up as this one's reason.
  m_lastOpenError.clear();
  if (CComPtr<HostDocument> open = FindDocument(path)) {
    if (alreadyOpen) *alreadyOpen = true;
    return open;
  }
  const CString target = AbsolutePath(mrv::path::ToPosix(path));
  ModelDescription description;
  if (!DocumentFile::Read(target, description, error)) {
    m_lastOpenError = error;
    return nullptr;
  }
  CComPtr<HostDocument> doc = HostDocument::Create(this, std::move(description));
  m_documents.push_back(doc);
  return doc;
}

bool HostApplication::CloseDocument(HostDocument* document) {
  auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](const auto& d) { return d.p == document; });
  if (it == m_documents.end()) return false;
  CComPtr<HostDocument> doc = *it;  // alive through its own notifications
  doc->Close();
  // A handler may have closed other documents meanwhile: look again.
  std::erase_if(m_documents, [&](const auto& d) { return d.p == document; });
  // The last document in the list takes over from a closed active one: with A, B and C open and B
  // active, closing B makes C active.
  if (m_active == document) m_active = m_documents.empty() ? nullptr : m_documents.back().p;
  return true;
}

void HostApplication::CloseAll() {
  while (!m_documents.empty()) CloseDocument(m_documents.back());
}

// A document not in the list gives the size of the list, which is no valid index, so compare
// before using the result.
size_t HostApplication::PositionOf(const HostDocument* document) const {
  size_t at = 0;
  while (at < m_documents.size() && m_documents[at].p != document) ++at;
  return at;
}

HRESULT HostApplication::Raise(DISPID dispid, std::initializer_list<VARIANT> args) {
  // Held while the handlers run, since one of them may release the last outside reference to the
  // application.
  CComPtr<IMorvApp> keep(static_cast<IMorvApp*>(this));
  return m_events.FireDispatch(dispid, args.begin(), static_cast<UINT>(args.size()));
}

// ---- IConnectionPointContainer ----

HRESULT HostApplication::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  IConnectionPoint* point = &m_events;
  return com::CreateConnectionPointEnum(&point, 1, ppEnum);
}

HRESULT HostApplication::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (riid != DMorvhostEvents::kIID) return CONNECT_E_NOCONNECTION;
  *ppCP = &m_events;
  // The event point is a member of the application, yet the caller gets a counted reference and
  // has to release it.
  m_events.AddRef();
  return S_OK;
}

// ---- IMorvApp ----

HRESULT HostApplication::GetActiveDoc(IModelDocument** doc) {
  // With nothing active the answer is S_FALSE and a null document. That passes SUCCEEDED, so
  // callers must test the pointer; GetFirstDocument answers the same way when no document is open.
  if (!doc) return E_POINTER;
  *doc = m_active;
  if (!m_active) return S_FALSE;
  (*doc)->AddRef();
  return S_OK;
}

HRESULT HostApplication::GetDocumentCount(long* count) {
  if (!count) return E_POINTER;
  *count = static_cast<long>(m_documents.size());
  return S_OK;
}

HRESULT HostApplication::GetFirstDocument(IModelDocument** doc) {
  if (!doc) return E_POINTER;
  *doc = nullptr;
  if (m_documents.empty()) return S_FALSE;
  *doc = m_documents.front().p;
  (*doc)->AddRef();
  return S_OK;
}

// Failures to open are told through errors and a null document while the call returns S_OK; only a
// null doc argument fails the call itself. Both errors and warnings may be null. The active
// document changes only after the path, the read and the type have passed.
HRESULT HostApplication::OpenDoc(BSTR path, long type, long, BSTR configuration, long* errors, long* warnings,
                                 IModelDocument** doc) {
  if (errors) *errors = 0;
  if (warnings) *warnings = 0;
  if (!doc) return E_POINTER;
  *doc = nullptr;
  m_lastOpenError.clear();
  CString target = FromBstr(path);
  if (target.IsEmpty()) {
    m_lastOpenError = "no document path given";
    if (errors) *errors = mrvOpenErrorFileNotFound;
    return S_OK;
  }
  std::string error;
  bool alreadyOpen = false;
  CComPtr<HostDocument> opened = OpenDocument(target, error, &alreadyOpen);
  if (!opened) {
    // The read gives its reason as text, so the code to report is chosen by asking whether the
    // file exists.
    if (errors) *errors = GetFileAttributesW(mrv::path::ToPosix(target)) == INVALID_FILE_ATTRIBUTES
                              ? mrvOpenErrorFileNotFound
                              : mrvOpenErrorInvalidFile;
    return S_OK;
  }
  // The type is known only once the file has been read, and mrvDocNONE accepts whatever it holds.
  // Asking for a part and finding an assembly gives "the file holds an assembly, not the part
  // asked for" after the path.
  if (type != mrvDocNONE && type != opened->Description().type) {
    m_lastOpenError = mrv::path::ToPosix(target).ToUtf8() + ": the file holds " +
                      DocumentKindName(opened->Description().type, true) + ", not the " +
                      DocumentKindName(type, false) + " asked for";
    if (errors) *errors = mrvOpenErrorGeneric;
    // Only a document that this call opened is closed again; one that was open before stays as it
    // was.
    if (!alreadyOpen) CloseDocument(opened);
    return S_OK;
  }
  if (alreadyOpen && warnings) *warnings = mrvOpenWarningAlreadyOpen;
  CString config = FromBstr(configuration);
  // Applied to a fresh open only, so that opening a document again does not switch the
  // configuration for those already using it. A name the document does not have is passed over and
  // its own active configuration stays.
  if (!alreadyOpen && !config.IsEmpty() && opened->Description().FindConfiguration(config))
    opened->Description().activeConfiguration = config;
  m_active = opened;
  if (!alreadyOpen) Raise(mrvAppDocumentOpened, {});
  *doc = opened.Detach();
  return S_OK;
}

HRESULT HostApplication::ActivateDoc(BSTR pathOrTitle, long* errors, IModelDocument** doc) {
  if (errors) *errors = 0;
  if (doc) *doc = nullptr;
  CComPtr<HostDocument> found = FindDocument(FromBstr(pathOrTitle));
  if (!found) {
    if (errors) *errors = mrvOpenErrorFileNotFound;
    return S_FALSE;
  }
  // The event marks a real change: activating the document that is already active succeeds without
  // one. The new document is set first, so that handlers see it as active.
  if (m_active != found) {
    m_active = found;
    Raise(mrvAppActiveDocumentChanged, {});
  }
  if (doc) *doc = found.Detach();
  return S_OK;
}

HRESULT HostApplication::CloseDoc(BSTR pathOrTitle) {
  CComPtr<HostDocument> found = FindDocument(FromBstr(pathOrTitle));
  if (!found) return S_FALSE;
  CloseDocument(found);
  return S_OK;
}

HRESULT HostApplication::IsSame(IUnknown* a, IUnknown* b, long* same) {
  if (!same) return E_POINTER;
  *same = 0;
  if (!a || !b) return S_OK;
  // Two interface pointers to one object may differ in value, while COM gives the same IUnknown
  // pointer each time; hence the comparison by IUnknown.
  CComPtr<IUnknown> ua, ub;
  a->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&ua));
  b->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&ub));
  if (ua && ua == ub) {
    *same = 1;
    return S_OK;
  }
  // Distinct proxies of one entity are the same object to the host.
  CComPtr<IHostEntity> ea, eb;
  // Both sides need a document and a non-empty key. The same key in two different documents does
  // not make them the same.
  if (SUCCEEDED(a->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&ea))) &&
      SUCCEEDED(b->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&eb))) && ea->Document() &&
      ea->Document() == eb->Document() && !ea->EntityKey().empty() && ea->EntityKey() == eb->EntityKey())
    *same = 1;
  return S_OK;
}

HRESULT HostApplication::RevisionNumber(BSTR* revision) { return ReturnBstr(m_revision, revision); }

HRESULT HostApplication::GetLanguageName(BSTR* language) { return ReturnBstr(u"english", language); }

HRESULT HostApplication::GetInstallFolder(BSTR* folder) { return ReturnBstr(u"/opt/morvane/", folder); }

HRESULT HostApplication::GetHostInfoText(BSTR* text) { return ReturnBstr(u"Morvane " + m_revision, text); }

HRESULT HostApplication::GetMaterialDatabaseCount(long* count) {
  if (!count) return E_POINTER;
  *count = static_cast<long>(m_materialDatabases.size());
  return S_OK;
}

HRESULT HostApplication::GetMaterialDatabases(VARIANT* names) { return ReturnBstrArray(m_materialDatabases, names); }

HRESULT HostApplication::GetUserPreferenceText(long id, BSTR* text) {
  // An id without a text gives an empty string and not a failure.
  auto it = m_preferenceTexts.find(id);
  return ReturnBstr(it == m_preferenceTexts.end() ? CString() : it->second, text);
}

HRESULT HostApplication::CallById(long id, VARIANT input, VARIANT* output) {
  if (!output) return E_POINTER;
  // The output counts as uninitialised: whatever it held before is overwritten, not released.
  VariantInit(output);
  switch (id) {
    case kCallModeFlag:
      output->vt = VT_BOOL;
      output->boolVal = m_commandSettings[kCallModeFlag] ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case kCallHelp: {
      // Three texts: help file, topic, and an empty third; the host only records the request.
      if (input.vt != (VT_ARRAY | VT_BSTR)) return E_INVALIDARG;
      output->vt = VT_BOOL;
      output->boolVal = VARIANT_TRUE;
      return S_OK;
    }
    case kCallProfileFolders:
    case kCallProfileFiles: {
      if (id == kCallProfileFiles && input.vt != VT_BSTR) return E_INVALIDARG;
      std::vector<CString> items;
      // The same texts that GetUserPreferenceText returns whole under 70116 and 70117. Empty
      // pieces are dropped, so "a;;b;" gives "a" and "b". A last piece without a semicolon ends
      // with the text, and start then lies past the length, which ends the loop.
      CString list = m_preferenceTexts[id];
      for (int start = 0; start < list.GetLength();) {
        int end = list.Find(u';', start);
        if (end < 0) end = list.GetLength();
        if (end > start) items.push_back(list.Mid(start, end - start));
        start = end + 1;
      }
      return ReturnBstrArray(items, output);
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

void HostApplication::MarkSelectedComponentsExcluded(bool excluded) {
  if (!m_active) return;
  // The selection is copied: marking a component notes an edit, which a handler may answer by selecting.
  const std::vector<HostDocument::SelectedItem> selected = m_active->Selection();
  for (const HostDocument::SelectedItem& item : selected)
    if (auto* component = dynamic_cast<HostComponent*>(item.object.p)) component->SetExcludeFromCosting(excluded);
}

HRESULT HostApplication::RunCommand(long command, BSTR, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  // Commands can nest, as a handler or an action may run another. The outer number is kept in this
  // call and put back after the end event: when 5 runs 8, m_runningCommand goes 5, 8, 5 and then
  // back to its value before 5.
  long outer = m_runningCommand;
  m_runningCommand = command;
  Raise(mrvAppCommandStarted, {LongArg(command), LongArg(0)});
  // An action set for the number goes before the built-in exclude and include commands. A command
  // with neither still raises both events and reports done.
  auto action = m_commandActions.find(command);
  if (action != m_commandActions.end() && action->second)
    action->second();
  else if (command == kExcludeSelectedComponents || command == kIncludeSelectedComponents)
    MarkSelectedComponentsExcluded(command == kExcludeSelectedComponents);
  Raise(mrvAppCommandEnded, {LongArg(command), LongArg(0)});
  m_runningCommand = outer;
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostApplication::GetCommandSetting(long command, long* value) {
  if (!value) return E_POINTER;
  // Uses find so that merely asking adds no entry to the map; a command without a setting reads as
  // 0.
  auto it = m_commandSettings.find(command);
  *value = it == m_commandSettings.end() ? 0 : it->second;
  return S_OK;
}

HRESULT HostApplication::SuspendUpdates(long value, VARIANT_BOOL flag) {
  m_suspendCalls.push_back({value, flag != VARIANT_FALSE});
  return S_OK;
}

HRESULT HostApplication::GetFrameSize(long* width, long* height) {
  if (!width || !height) return E_POINTER;
  *width = 1600;
  *height = 900;
  return S_OK;
}

HRESULT HostApplication::ShowNotification(long x, long y, long kind, BSTR title, BSTR message, long flag,
                                          BSTR imagePath, long, long, long, IUnknown*, IUnknown*) {
  m_notifications.push_back({x, y, kind, flag, FromBstr(title), FromBstr(message), FromBstr(imagePath)});
  return S_OK;
}

HRESULT HostApplication::GetModeller(IModeller** modeller) { return bridge::CreateModeller(this, modeller); }

HRESULT HostApplication::GetMathUtility(IMathUtility** utility) { return bridge::CreateMathUtility(this, utility); }

HRESULT HostApplication::Refresh() {
  ++m_refreshCount;
  return S_OK;
}

HRESULT HostApplication::Report(BSTR text) {
  m_usageReports.push_back(FromBstr(text));
  return S_OK;
}

// ---- theme ----

HRESULT HostApplication::GetColorSettings(VARIANT* colours, VARIANT option) {
  if (!colours) return E_POINTER;
  // The option is copied before colours is cleared: should a caller pass one variant for both,
  // clearing first would free contents that option still points to. The variant in colours must
  // come in initialised, because VariantClear acts on the type it finds there.
  VariantClear(&m_lastColorOption);
  VariantCopy(&m_lastColorOption, &option);
  VariantClear(colours);
  if (m_colours.empty()) return S_FALSE;
  std::vector<long> values(m_colours.begin(), m_colours.end());
  return ReturnLongArray(values, colours);
}

HRESULT HostApplication::GetOwnerDraw(IOwnerDraw** ownerDraw) {
  if (!ownerDraw) return E_POINTER;
  *ownerDraw = nullptr;
  if (!m_ownerDrawAvailable) return S_FALSE;
  *ownerDraw = static_cast<IOwnerDraw*>(this);
  // The application is its own owner-draw object, so the caller's reference counts on the
  // application and keeps it alive.
  AddRef();
  return S_OK;
}

HRESULT HostApplication::DrawItem(LONG_PTR hdc, long left, long top, long right, long bottom, short flag, short value1,
                                  short value2, short value3, long value4, short value5, short value6, short value7) {
  // The leading number of a record, 1 to 3, tells which of the three draw methods made it. This
  // one only records, while the other two also draw when m_panelWindows is set.
  m_drawCalls.push_back({1, hdc, left, top, right, bottom, {flag, value1, value2, value3, value4, value5, value6, value7}});
  return S_OK;
}

HRESULT HostApplication::DrawItem2(LONG_PTR hdc, long left, long top, long right, long bottom, short value1,
                                   short value2) {
  m_drawCalls.push_back({2, hdc, left, top, right, bottom, {value1, value2}});
  if (m_panelWindows) m_panelWindows->DrawExpandGlyph(hdc, left, top, right, bottom, value1 != 0);
  return S_OK;
}

HRESULT HostApplication::DrawItem3(LONG_PTR hdc, long left, long top, long right, long bottom, short value1,
                                   short value2) {
  m_drawCalls.push_back({3, hdc, left, top, right, bottom, {value1, value2}});
  // Here value2 goes on to the drawing as it is, while value1 is kept only in the record.
  if (m_panelWindows) m_panelWindows->DrawSelection(hdc, left, top, right, bottom, value2);
  return S_OK;
}

}  // namespace Morvhost
