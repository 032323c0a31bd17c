// Activation through class factories: class objects registered by the process, then in-process server
// libraries found through the class registrations; ProgID lookups; the running-object table; per-thread
// CoInitialize counts; the task allocator.
#include "com/ClassFactory.h"

#include "com/Guid.h"

#include "base/CString.h"
#include "base/Module.h"
#include "base/Registry.h"

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Turns class ids and ProgIDs into objects. CoCreateInstance gets a factory from CoGetClassObject,
// which tries the class objects registered by the process first and then, if the context allows an
// in-process server, the library named in the registry. CLSIDFromProgID likewise tries the
// process's own table before the registry. These tables, the loaded libraries and the active
// objects share one state and one mutex, while the CoInitialize count belongs to each thread.
typedef HRESULT (*DllGetClassObjectFn)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT (*DllCanUnloadNowFn)();

// The entry owns one reference to its object, taken by CoRegisterClassObject and given back by
// CoRevokeClassObject.
struct ClassObjectEntry {
  CLSID clsid;
  IUnknown* object;
  DWORD context;
};

// A strong entry owns a reference. A weak one holds only the pointer, so it must be revoked before
// its object goes away.
struct ActiveEntry {
  CLSID clsid;
  IUnknown* object;
  bool strong;
};

struct Activation {
  std::mutex lock;
  std::map<DWORD, ClassObjectEntry> classObjects;
  std::map<DWORD, ActiveEntry> active;
  std::map<std::string, void*> libraries;  // loaded server libraries by path
  std::map<CString, CLSID> progIds;        // process ProgIDs, keys upper-cased
  // Class objects and active objects draw from the same counter, so until it wraps a cookie of one
  // table is not found in the other.
  DWORD nextCookie = 1;
};

Activation& State() {
  static Activation* state = new Activation;  // lives to the end of the process: servers may outlive statics
  return *state;
}

thread_local int t_initCount = 0;
// Has meaning only while t_initCount is above zero; the next first CoInitializeEx overwrites it.
thread_local DWORD t_initModel = 0;

// The text of a value under HKEY_CLASSES_ROOT; false when the key or value is missing or not text.
bool ReadClassesText(const std::u16string& path, const char16_t* valueName, std::u16string& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and fetches only the type and the size in bytes.
  bool ok = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ);
  if (ok) {
    // The extra zeroed unit ends text that was stored without its NUL: 10 bytes give 6 units, 5
    // for the data and 1 spare. The assign below stops at the first NUL.
    std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, 0);
    ok = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
         ERROR_SUCCESS;
    if (ok) out.assign(buffer.data());
  }
  RegCloseKey(key);
  return ok;
}

std::u16string ClsidText(REFCLSID clsid) {
  // The braced text of a GUID is 38 characters, 39 with the NUL, so it fits in 40.
  OLECHAR text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return text;
}

// A class object the process registered for this class and context; AddRef'd.
IUnknown* FindRegistered(REFCLSID clsid, DWORD context) {
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (auto& [cookie, e] : s.classObjects) {
    // One context bit in common is enough. The map is ordered by cookie, so among several matches
    // the lowest cookie wins.
    if (e.clsid == clsid && (e.context & context)) {
      // Taken under the lock, so a revoke on another thread cannot drop the table's reference
      // first.
      e.object->AddRef();
      return e.object;
    }
  }
  return nullptr;
}

HRESULT FromServerLibrary(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  std::u16string path;
  if (!ReadClassesText(u"CLSID\\" + ClsidText(clsid) + u"\\InprocServer32", nullptr, path) || path.empty())
    return REGDB_E_CLASSNOTREG;
  const std::string file = CString(path.c_str()).ToUtf8();
  void* library = nullptr;
  {
    Activation& s = State();
    // Lookup and dlopen happen under one lock, so a path in the table has been opened once and the
    // single dlclose in CoFreeUnusedLibraries balances it.
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.libraries.find(file);
    if (found != s.libraries.end()) {
      library = found->second;
    } else {
      library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!library) return CO_E_DLLNOTFOUND;
      s.libraries[file] = library;
    }
  }
  auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  return getClassObject(clsid, riid, ppv);
}

}  // namespace

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  // Only the apartment bit is compared between calls; the other flags have no effect here.
  const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_initCount > 0) {
    // The count is left as it was, so a call that fails this way must not be paired with
    // CoUninitialize.
    if (model != t_initModel) return RPC_E_CHANGED_MODE;
    ++t_initCount;
    return S_FALSE;
  }
  t_initModel = model;
  t_initCount = 1;
  return S_OK;
}

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

// Zero bytes are asked for as one, so a null result means that memory ran out. In CoTaskMemRealloc
// this also keeps a zero size from acting as a free.
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return std::realloc(pv, cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(dwClsContext & CLSCTX_ALL)) return E_INVALIDARG;
  if (IUnknown* registered = FindRegistered(rclsid, dwClsContext)) {
    HRESULT hr = registered->QueryInterface(riid, ppv);
    // Gives back the reference FindRegistered added; the caller keeps the one from QueryInterface.
    registered->Release();
    return hr;
  }
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  return FromServerLibrary(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, __uuidof(IClassFactory),
                                reinterpret_cast<LPVOID*>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  // The factory is needed only for this one creation, so it is released whether or not
  // CreateInstance succeeded.
  factory->Release();
  return hr;
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD, LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  pUnk->AddRef();
  const DWORD cookie = s.nextCookie++;
  s.classObjects[cookie] = {rclsid, pUnk, dwClsContext};
  *lpdwRegister = cookie;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  IUnknown* object = nullptr;
  {
    Activation& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.classObjects.find(dwRegister);
    if (found == s.classObjects.end()) return E_INVALIDARG;
    object = found->second.object;
    s.classObjects.erase(found);
  }
  object->Release();  // outside the lock: the release may run arbitrary code
  return S_OK;
}

void CoFreeUnusedLibraries() {
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (auto it = s.libraries.begin(); it != s.libraries.end();) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second, "DllCanUnloadNow"));
    // A library is closed only when it exports the function and answers S_OK; without the export
    // it stays loaded.
    if (canUnload && canUnload() == S_OK) {
      dlclose(it->second);
      mrv::NoteCodeModuleUnloaded();
      it = s.libraries.erase(it);
    } else {
      ++it;
    }
  }
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  {
    CString key(lpszProgID);
    // Keys are upper-cased on registering, lookup and revoking alike, so case does not matter in
    // the process table.
    key.MakeUpper();
    Activation& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.progIds.find(key);
    if (found != s.progIds.end()) {
      *lpclsid = found->second;
      return S_OK;
    }
  }
  std::u16string progId(lpszProgID);
  std::u16string text;
  if (progId.empty() || progId.size() > MRV_REG_MAX_KEY_NAME) return CO_E_CLASSSTRING;
  if (!ReadClassesText(progId + u"\\CLSID", nullptr, text)) {
    // A version-independent ProgID may name its class only through its current version.
    std::u16string current;
    // One step through CurVer is followed: if "A.B" has no CLSID but its CurVer says "A.B.2", the
    // class is read from "A.B.2\CLSID". A CurVer that names the same ProgID is refused, as that
    // key has just failed.
    if (!ReadClassesText(progId + u"\\CurVer", nullptr, current) || current == progId ||
        !ReadClassesText(current + u"\\CLSID", nullptr, text))
      return CO_E_CLASSSTRING;
  }
  // Parsed into a local, so the caller's value is not touched when the text is malformed.
  CLSID clsid;
  if (FAILED(CLSIDFromString(text.c_str(), &clsid))) return CO_E_CLASSSTRING;
  *lpclsid = clsid;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::u16string text;
  if (!ReadClassesText(u"CLSID\\" + ClsidText(clsid) + u"\\ProgID", nullptr, text) || text.empty())
    return REGDB_E_CLASSNOTREG;
  // One unit more than the text leaves room for the NUL, which the copy below includes. The caller
  // owns the block and frees it with CoTaskMemFree.
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!copy) return E_OUTOFMEMORY;
  std::char_traits<char16_t>::copy(copy, text.c_str(), text.size() + 1);
  *lplpszProgID = copy;
  return S_OK;
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister) {
  if (!punk || !pdwRegister) return E_INVALIDARG;
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  const bool strong = (dwFlags & ACTIVEOBJECT_WEAK) == 0;
  // Must match the flag stored in the entry, because RevokeActiveObject releases only strong
  // entries.
  if (strong) punk->AddRef();
  const DWORD cookie = s.nextCookie++;
  s.active[cookie] = {rclsid, punk, strong};
  *pdwRegister = cookie;
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*) {
  ActiveEntry entry{};
  {
    Activation& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.active.find(dwRegister);
    if (found == s.active.end()) return E_INVALIDARG;
    // Copied out before the erase so that the Release can run after the lock is dropped; it may
    // destroy the object, whose code could call back in here.
    entry = found->second;
    s.active.erase(found);
  }
  if (entry.strong) entry.object->Release();
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (!ppunk) return E_POINTER;
  *ppunk = nullptr;
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // When a class has several active objects, the one with the lowest cookie is returned.
  for (auto& [cookie, e] : s.active) {
    if (e.clsid == rclsid) {
      e.object->AddRef();
      *ppunk = e.object;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

HRESULT OleRun(LPUNKNOWN pUnknown) { return pUnknown ? S_OK : E_INVALIDARG; }

namespace com {

HRESULT RegisterProcessProgID(LPCOLESTR progId, REFCLSID clsid) {
  if (!progId || !*progId) return E_INVALIDARG;
  CString key(progId);
  key.MakeUpper();
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Registering a name again replaces its class id.
  s.progIds[key] = clsid;
  return S_OK;
}

HRESULT RevokeProcessProgID(LPCOLESTR progId) {
  if (!progId) return E_INVALIDARG;
  CString key(progId);
  key.MakeUpper();
  Activation& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // erase returns the number of entries removed, so an unknown name gives E_INVALIDARG.
  return s.progIds.erase(key) ? S_OK : E_INVALIDARG;
}

}  // namespace com
