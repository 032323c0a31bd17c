// The application's add-in side: loading the add-ins registered under the host's HKLM key through COM
// activation, their callback objects and menus, the notification component they create, and the
// application notifications a running host raises around them.
#include <algorithm>
#include <string>

#include "base/Registry.h"
#include "com/ClassFactory.h"
#include "com/Guid.h"
#include "com/RefLedger.h"
#include "host/HostApplication.h"
#include "HostVariants.h"

namespace Morvhost {

namespace {

std::string HrText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// A text value of a registry key; empty when missing.
CString ReadRegistryText(HKEY root, const CString& keyPath, const char16_t* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  char16_t buffer[2048] = {};
  // The size offered is one unit less than the zeroed buffer, so a text stored without a
  // terminator still ends in one. A value that does not fit makes the query fail, and the result
  // stays empty.
  DWORD size = sizeof(buffer) - sizeof(char16_t), type = 0;
  CString text;
  // A value of another type, REG_EXPAND_SZ included, counts as missing.
  if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS &&
      type == REG_SZ)
    text = CString(buffer);
  RegCloseKey(key);
  return text;
}

// The host's notification component: records each show in the application.
class HostNotifier final : public HostObject<IMorvNotifier> {
 public:
  explicit HostNotifier(HostApplication* app) : HostObject(nullptr, std::string(), "Morvhost::Notifier"), m_app(app) {}
  HRESULT Show(long n1, long n2, long n3, BSTR title, BSTR message, BSTR text3) override {
    m_app->RecordNotifierShow({n1, n2, n3, FromBstr(title), FromBstr(message), FromBstr(text3)});
    return S_OK;
  }

 private:
  CComPtr<HostApplication> m_app;
};

// Registered with COM by LoadAddin to serve CLSID_MorvNotifier. It counts its own references,
// starting with the creator's one, and deletes itself at zero; the private destructor keeps other
// code from deleting it directly.
class HostNotifierFactory final : public IClassFactory {
 public:
  explicit HostNotifierFactory(HostApplication* app) : m_app(app), m_token("Morvhost::NotifierFactory") {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IClassFactory::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    HostNotifier* notifier = new HostNotifier(m_app);
    HRESULT hr = notifier->QueryInterface(riid, ppv);
    // The creator's reference goes whatever QueryInterface answered: on success the caller's
    // reference keeps the notifier alive, on failure this release destroys it.
    notifier->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~HostNotifierFactory() = default;
  HostApplication* m_app;  // the application withdraws the class before it goes
  ULONG m_ref = 1;
  com::RefLedger::Token m_token;
};

// The object an attribute definition answers with; the host keeps only the name.
class HostAttributeDefinition final : public HostObject<IDispatch> {
 public:
  HostAttributeDefinition() : HostObject(nullptr, std::string(), "Morvhost::AttributeDefinition") {}
};

}  // namespace

// Returns how many add-ins connected and appends one report line for each registered id. A failure
// does not stop the loop: a subkey that is no class id, or an add-in that LoadAddin turns down,
// only adds a "skipped" line with the reason.
int HostApplication::LoadAddins(std::vector<std::string>& report) {
  const CString keyPath = u"SOFTWARE\\Morvane\\" + m_versionTitle + u"\\AddIns";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    report.push_back("no add-ins registered (no key HKLM\\" + keyPath.ToUtf8() + ")");
    return 0;
  }
  // The ids are gathered and the key closed before any add-in runs, so an add-in that changes the
  // subkeys cannot disturb the enumeration.
  std::vector<CString> ids;
  for (DWORD index = 0;; ++index) {
    char16_t name[256] = {};
    // Set again for each subkey, because the call overwrites it with the length of the name it
    // found.
    DWORD length = 255;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ids.emplace_back(name);
  }
  RegCloseKey(key);
  if (ids.empty()) report.push_back("no add-ins registered");
  int connected = 0;
  for (const CString& id : ids) {
    CString title = ReadRegistryText(HKEY_LOCAL_MACHINE, keyPath + u"\\" + id, u"Title");
    CString name = title.IsEmpty() ? id : title + u" " + id;
    CLSID clsid{};
    if (FAILED(CLSIDFromString(id.GetString(), &clsid))) {
      report.push_back("add-in " + name.ToUtf8() + " skipped: the key is no class id");
      continue;
    }
    std::string problem;
    if (LoadAddin(clsid, name, problem)) {
      report.push_back("connected " + name.ToUtf8());
      ++connected;
    } else {
      report.push_back("add-in " + name.ToUtf8() + " skipped: " + problem);
    }
  }
  return connected;
}

// On failure, problem holds the reason. The order matters: the notifier class is registered before
// the add-in is activated, since the add-in may want to create a notifier as soon as its own code
// runs.
bool HostApplication::LoadAddin(const CLSID& clsid, const CString& name, std::string& problem) {
  // Zero means not registered, so the class is registered once for all add-ins; UnloadAddins sets
  // it back to zero and a later load registers it anew.
  if (!m_notifierRegistration) {
    HostNotifierFactory* factory = new HostNotifierFactory(this);
    CoRegisterClassObject(CLSID_MorvNotifier, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &m_notifierRegistration);
    // COM holds its own reference to a registered factory; this drops the creator's.
    factory->Release();
  }
  CComPtr<IMorvAddin> addin;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IMorvAddin::kIID,
                                reinterpret_cast<void**>(&addin));
  if (FAILED(hr)) {
    const CString server =
        ReadRegistryText(HKEY_CLASSES_ROOT, u"CLSID\\" + com::GuidToString(clsid) + u"\\InprocServer32", u"");
    if (hr == REGDB_E_CLASSNOTREG)
      problem = "its class is not registered";
    else if (hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL)
      problem = "its library " + (server.IsEmpty() ? std::string("(none named)") : server.ToUtf8()) +
                " cannot be loaded";
    else if (hr == E_NOINTERFACE)
      problem = "the object is no add-in";
    else
      problem = "it cannot be created (" + HrText(hr) + ")";
    return false;
  }
  // The number is used up even if the connect fails, so no two add-ins share one.
  // SetAddinCallbackInfo and AddMenuItem take it back as their cookie, which is how callbacks and
  // menu items are matched to their add-in.
  const long cookie = m_nextCookie++;
  VARIANT_BOOL connected = VARIANT_FALSE;
  hr = addin->ConnectToHost(static_cast<IMorvApp*>(this), cookie, &connected);
  if (FAILED(hr)) {
    problem = "its connect failed (" + HrText(hr) + ")";
    // The add-in may have set callbacks and added menu items before its connect failed; left in
    // place, they would belong to no loaded add-in.
    m_addinCallbacks.erase(cookie);
    std::erase_if(m_menuItems, [&](const MenuItem& item) { return item.cookie == cookie; });
    return false;
  }
  // Listed only once connected: while ConnectToHost is still running, GetAddInObject does not find
  // this add-in.
  m_addins.push_back({name, cookie, addin, clsid});
  return true;
}

// Looks among the connected add-ins and starts none. A missing or unknown program id gives
// CO_E_CLASSSTRING. A class that is not loaded, or whose object has no IDispatch, gives S_FALSE,
// which passes SUCCEEDED, so callers must look at the pointer or the exact code.
HRESULT HostApplication::GetAddInObject(BSTR progId, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  CLSID clsid{};
  if (!progId || !*progId || FAILED(CLSIDFromProgID(progId, &clsid))) return CO_E_CLASSSTRING;
  for (const LoadedAddin& loaded : m_addins)
    if (loaded.clsid == clsid)
      return loaded.addin->QueryInterface(IDispatch::kIID, reinterpret_cast<void**>(object)) == S_OK ? S_OK
                                                                                                     : S_FALSE;
  return S_FALSE;
}

// Disconnects in reverse order of loading. Each entry leaves the list before DisconnectFromHost,
// so a call back into the application no longer finds it, and the list is tested anew each turn.
// The add-in's callbacks and menu items go only after it has disconnected.
void HostApplication::UnloadAddins() {
  while (!m_addins.empty()) {
    LoadedAddin loaded = std::move(m_addins.back());
    m_addins.pop_back();
    VARIANT_BOOL disconnected = VARIANT_FALSE;
    loaded.addin->DisconnectFromHost(&disconnected);
    m_addinCallbacks.erase(loaded.cookie);
    std::erase_if(m_menuItems, [&](const MenuItem& item) { return item.cookie == loaded.cookie; });
  }
  if (m_notifierRegistration) {
    // The factory holds an uncounted pointer to the application, so the class must be withdrawn
    // while the application still exists; the destructor gets here through this method.
    CoRevokeClassObject(m_notifierRegistration);
    m_notifierRegistration = 0;
  }
}

std::vector<CString> HostApplication::MenuTexts(long docType) const {
  std::vector<CString> texts;
  for (const MenuItem& item : m_menuItems)
    if (item.docType == docType) texts.push_back(item.menu + u"/" + item.text);
  return texts;
}

// Takes the item's text alone or as "menu/text". When items share a text the first in the list
// wins, and the longer form tells them apart. True does not mean that the callback succeeded; the
// outcome of the call stands in m_addinLog.
bool HostApplication::PickMenuItem(long docType, const CString& text) {
  auto it = std::find_if(m_menuItems.begin(), m_menuItems.end(), [&](const MenuItem& item) {
    return item.docType == docType && (item.text == text || item.menu + u"/" + item.text == text);
  });
  if (it == m_menuItems.end()) return false;
  const MenuItem item = *it;  // the callback may remove menus
  auto target = m_addinCallbacks.find(item.cookie);
  if (target == m_addinCallbacks.end()) return false;
  // This reference and the next are held across the calls, because the add-in may replace its
  // callbacks or release the application from inside them.
  CComPtr<IDispatch> callbacks = target->second;
  CComPtr<IMorvApp> keep(static_cast<IMorvApp*>(this));
  auto callByName = [&](const CString& method, VARIANT* result) {
    if (method.IsEmpty()) return;
    HRESULT hr = com::DispatchInvoke(callbacks, method.GetString(), DISPATCH_METHOD, nullptr, 0, result);
    // An add-in may name a method it does not implement; the host goes on as if it answered "enabled".
    m_addinLog.push_back(method.ToUtf8() +
                         (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND ? " unknown"
                          : SUCCEEDED(hr)                                         ? " called"
                                                                                  : " failed " + HrText(hr)));
  };
  // Begins as VT_EMPTY, which is neither of the types tested below, so an item without an enable
  // method can be picked.
  CComVariant enabled;
  callByName(item.enable, &enabled);
  if ((enabled.vt == VT_I4 && enabled.lVal == 0) || (enabled.vt == VT_BOOL && enabled.boolVal == VARIANT_FALSE)) {
    m_addinLog.push_back(item.text.ToUtf8() + " disabled");
    return false;
  }
  CComVariant ignored;
  callByName(item.callback, &ignored);
  return true;
}

// Asks the enable method without running the item's command. The answer is read as two bits,
// enabled and checked: 0 is disabled, 1 enabled, 2 disabled but checked, 3 enabled and checked.
HostApplication::MenuItemState HostApplication::QueryMenuItemState(const MenuItem& item) {
  MenuItemState state;
  auto target = m_addinCallbacks.find(item.cookie);
  if (item.enable.IsEmpty() || target == m_addinCallbacks.end()) return state;
  CComPtr<IDispatch> callbacks = target->second;
  CComPtr<IMorvApp> keep(static_cast<IMorvApp*>(this));
  CComVariant answer;
  const HRESULT hr = com::DispatchInvoke(callbacks, item.enable.GetString(), DISPATCH_METHOD, nullptr, 0, &answer);
  m_addinLog.push_back(item.enable.ToUtf8() + (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND ? " unknown"
                                               : SUCCEEDED(hr)                                         ? " called"
                                                                                                       : " failed " + HrText(hr)));
  // Stays 1, enabled and unchecked, when the call failed or answered with another type. A number
  // outside 0 to 3 changes nothing in the default state.
  long value = 1;
  if (SUCCEEDED(hr) && answer.vt == VT_I4) value = answer.lVal;
  else if (SUCCEEDED(hr) && answer.vt == VT_I2) value = answer.iVal;
  else if (SUCCEEDED(hr) && answer.vt == VT_BOOL) value = answer.boolVal ? 1 : 0;
  if (value >= 0 && value <= 3) {
    state.enabled = (value & 1) != 0;
    state.checked = (value & 2) != 0;
  }
  return state;
}

void HostApplication::Announce() { Raise(mrvAppAnnounce, {}); }

void HostApplication::GoIdle() { Raise(mrvAppPendingEventsDue, {}); }

void HostApplication::SetHostMode60015(bool on) {
  // Stored before the event, so that a handler asking CallById or GetCommandSetting for 60015 gets
  // the new value. The event is raised even when the mode stays the same.
  m_commandSettings[60015] = on ? 1 : 0;
  Raise(mrvAppModeChanged, {});
}

void HostApplication::ChangeSettings() { Raise(mrvAppSettingsChanged, {}); }

// ---- IAddinServices ----

HRESULT HostApplication::SetAddinCallbackInfo(long, IDispatch* callbacks, long cookie, VARIANT_BOOL* done) {
  if (!done) return E_POINTER;
  *done = VARIANT_FALSE;
  if (!callbacks) return E_INVALIDARG;
  // A second call with the same cookie replaces the object. AddMenuItem refuses a cookie that has
  // no entry here, so this call must come first.
  m_addinCallbacks[cookie] = callbacks;
  *done = VARIANT_TRUE;
  return S_OK;
}

// Only value 4 with a non-empty name is accepted, and done tells the outcome while the call
// returns S_OK. Preparing a menu again is accepted too, but the name is listed once.
HRESULT HostApplication::PrepareMenu(long value, BSTR menu, VARIANT_BOOL* done) {
  if (!done) return E_POINTER;
  CString name = FromBstr(menu);
  *done = value == 4 && !name.IsEmpty() ? VARIANT_TRUE : VARIANT_FALSE;
  if (*done && std::find(m_preparedMenus.begin(), m_preparedMenus.end(), name) == m_preparedMenus.end())
    m_preparedMenus.push_back(name);
  return S_OK;
}

HRESULT HostApplication::AddMenuItem(long docType, long cookie, BSTR text, long position, BSTR callback, BSTR enable,
                                     BSTR hint, BSTR, VARIANT_BOOL* done) {
  if (!done) return E_POINTER;
  *done = VARIANT_FALSE;
  CString all = FromBstr(text);
  // The text has the form "item@menu": "Open@Tools" gives the item "Open" in the menu "Tools".
  // Without an @ the menu is empty, a name PrepareMenu does not list, so the item is refused
  // below.
  int at = all.Find(u'@');
  MenuItem item{docType, cookie, at < 0 ? CString() : all.Mid(at + 1), at < 0 ? all : all.Left(at),
                FromBstr(callback), FromBstr(enable), FromBstr(hint)};
  // The item's menu must have been prepared, its document type be one the host has, its add-in known.
  if (docType < 0 || docType > 3 || item.text.IsEmpty() || !m_addinCallbacks.count(cookie) ||
      std::find(m_preparedMenus.begin(), m_preparedMenus.end(), item.menu) == m_preparedMenus.end())
    return S_OK;
  // The position counts in the one list shared by all document types and menus. With 5 items, 2
  // inserts before the third, while -1 or 5 appends.
  if (position < 0 || static_cast<size_t>(position) >= m_menuItems.size())
    m_menuItems.push_back(std::move(item));
  else
    m_menuItems.insert(m_menuItems.begin() + position, std::move(item));
  *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostApplication::RemoveMenu(long docType, BSTR menu, long, VARIANT_BOOL* done) {
  if (!done) return E_POINTER;
  CString name = FromBstr(menu);
  size_t before = m_menuItems.size();
  // Items go whichever add-in added them. The menu itself stays prepared, so new items can be
  // added without another PrepareMenu.
  std::erase_if(m_menuItems, [&](const MenuItem& item) { return item.docType == docType && item.menu == name; });
  // Type 0 (no document) holds no items of ours, but removing the menu there succeeds when it was prepared.
  bool known = std::find(m_preparedMenus.begin(), m_preparedMenus.end(), name) != m_preparedMenus.end();
  *done = m_menuItems.size() < before || (docType == 0 && known) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostApplication::GetExtendedState(VARIANT_BOOL* commandFlag, VARIANT_BOOL* dataLoaded) {
  if (!commandFlag || !dataLoaded) return E_POINTER;
  *commandFlag = m_commandFlag ? VARIANT_TRUE : VARIANT_FALSE;
  *dataLoaded = m_dataLoaded ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostApplication::DefineAttribute(BSTR name, IDispatch** definition) {
  if (!definition) return E_POINTER;
  *definition = nullptr;
  CString text = FromBstr(name);
  if (text.IsEmpty()) return E_INVALIDARG;
  if (std::find(m_attributes.begin(), m_attributes.end(), text) == m_attributes.end()) m_attributes.push_back(text);
  *definition = new HostAttributeDefinition();
  return S_OK;
}

HRESULT HostApplication::CreatePropertyManagerPage(BSTR title, long options, IUnknown* handler, long* errors,
                                                   IPropertyManagerPage** page) {
  if (!page || !errors) return E_POINTER;
  *page = nullptr;
  *errors = 0;
  CComPtr<HostPropertyPage> made = HostPropertyPage::Create(FromBstr(title), options, handler);
  if (!made) {
    *errors = 1;
    return E_INVALIDARG;
  }
  // Closed pages are dropped only when another page is made. In between the list may still hold
  // some, which is why OpenPage tests each one.
  std::erase_if(m_pages, [](const auto& open) { return open->IsClosed(); });
  m_pages.push_back(made);
  *page = made;
  (*page)->AddRef();
  return S_OK;
}

CComPtr<HostPropertyPage> HostApplication::OpenPage() const {
  for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
    if (!(*it)->IsClosed()) return *it;
  return nullptr;
}

}  // namespace Morvhost
