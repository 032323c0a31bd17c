// The server module: its library's path, registry scripts with replacements, and the services over the
// library's object map (class objects, registration).
#include "com/AtlBase.h"

#include <dlfcn.h>

// Serves a library's registration and class lookup from a linked object map and a table of
// registry scripts. A script is fetched by resource number, gets the module path and the caller's
// own replacements, and is then run to register or unregister. Class requests walk the same kind
// of map and wrap the matching entry's creator in a new factory.
CAtlModule::CAtlModule() = default;
CAtlModule::~CAtlModule() = default;

CString CAtlModule::GetModulePath() const {
  Dl_info info{};
  // dladdr names the library that contains the address m_anchor, so without an anchor the path is
  // empty and AddCommonRGSReplacements fails with E_FAIL before a script runs.
  if (!m_anchor || !dladdr(m_anchor, &info) || !info.dli_fname) return CString();
  return CString::FromUtf8(info.dli_fname);
}

HRESULT CAtlModule::AddCommonRGSReplacements(CRegObject* registrar) {
  const CString path = GetModulePath();
  if (path.IsEmpty()) return E_FAIL;
  registrar->AddReplacement(u"MODULE", path.GetString());
  registrar->AddReplacement(u"MODULE_RAW", path.GetString());
  return S_OK;
}

HRESULT CAtlModule::UpdateRegistryFromScript(LPCOLESTR script, BOOL bRegister, const _ATL_REGMAP_ENTRY* pMapEntries) {
  CRegObject registrar;
  HRESULT hr = AddCommonRGSReplacements(&registrar);
  if (FAILED(hr)) return hr;
  // The caller's map may be null and ends at a null szKey; an entry with null data replaces its
  // key with empty text.
  for (const _ATL_REGMAP_ENTRY* e = pMapEntries; e && e->szKey; ++e) {
    hr = registrar.AddReplacement(e->szKey, e->szData ? e->szData : u"");
    if (FAILED(hr)) return hr;
  }
  return bRegister ? registrar.StringRegister(script) : registrar.StringUnregister(script);
}

void CAtlModule::SetRegistryScript(UINT nResID, LPCOLESTR script) { m_scripts[nResID] = script ? script : u""; }

bool CAtlModule::GetRegistryScript(UINT nResID, CString& script) const {
  auto found = m_scripts.find(nResID);
  if (found == m_scripts.end()) return false;
  script = found->second;
  return true;
}

HRESULT CAtlModule::UpdateRegistryFromResource(UINT nResID, BOOL bRegister, const _ATL_REGMAP_ENTRY* pMapEntries) {
  CString script;
  if (!GetRegistryScript(nResID, script)) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  return UpdateRegistryFromScript(script.GetString(), bRegister, pMapEntries);
}

HRESULT CAtlModule::GetClassObjectFromMap(_ATL_OBJMAP_ENTRY* head, REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (_ATL_OBJMAP_ENTRY* e = head; e; e = e->pNext) {
    if (!e->pclsid || *e->pclsid != rclsid) continue;
    auto* factory = new (std::nothrow) CComObjectNoLock<CComClassFactory>();
    if (!factory) return E_OUTOFMEMORY;
    factory->m_pfnCreateInstance = e->pfnCreateInstance;
    factory->m_pModule = this;
    // This reference keeps the factory alive across QueryInterface. After the Release, a
    // successful request leaves only the caller's reference, and a failed one leaves none, which
    // frees the factory.
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CAtlModule::RegisterServerFromMap(_ATL_OBJMAP_ENTRY* head, BOOL bRegister) {
  // In map order; the first failure ends it and what was done before stays.
  for (_ATL_OBJMAP_ENTRY* e = head; e; e = e->pNext) {
    // An entry without a registry function is skipped and does not count as a failure.
    if (!e->pfnUpdateRegistry) continue;
    HRESULT hr = e->pfnUpdateRegistry(bRegister);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
