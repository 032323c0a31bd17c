// The ATL-like object layer: reference-counted object roots with a COM map (BEGIN_COM_MAP /
// COM_INTERFACE_ENTRY), CComObject<T> (created at 0, FinalConstruct / FinalRelease), class factories and
// CComCoClass, an object map filled by OBJECT_ENTRY_AUTO, a server module (lock count, DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer through registry scripts with %MODULE%), and IDispatchImpl serving a
// dual interface from the class's dispatch map (com/Dispatch.h), so a class lists its members once.
//
// Each server library has its own module and object map: they are hidden per library (as ATL keeps them
// per DLL), reached only through the templates and macros below that compile into that library.
#pragma once

#include "com/ClassFactory.h"
#include "com/Dispatch.h"
#include "com/RefLedger.h"
#include "com/Registrar.h"

#include "base/CString.h"

#include <atomic>
#include <climits>
#include <map>
#include <new>
#include <typeinfo>

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif
#define MRV_HIDDEN __attribute__((visibility("hidden")))

// ---- threading models ----

class CComSingleThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(++*p); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(--*p); }
  typedef CComSingleThreadModel ThreadModelNoCS;
};
class CComMultiThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(__atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST)); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(__atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST)); }
  typedef CComMultiThreadModel ThreadModelNoCS;
};
typedef CComSingleThreadModel CComObjectThreadModel;
typedef CComMultiThreadModel CComGlobalsThreadModel;

// ---- COM map ----

struct _ATL_INTMAP_ENTRY {
  const IID* piid;             // null ends a map
  void* (*cast)(void* object);  // the interface pointer of the map's class object
};

namespace com {
template <class C, class I>
void* AtlCast(void* object) {
  return static_cast<I*>(static_cast<C*>(object));
}
template <class C, class Via, class I>
void* AtlCast2(void* object) {
  return static_cast<I*>(static_cast<Via*>(static_cast<C*>(object)));
}
}  // namespace com

class PLATFORM_API CComObjectRootBase {
 public:
  CComObjectRootBase() : m_dwRef(0) {}
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  HRESULT _AtlInitialConstruct() { return S_OK; }
  HRESULT _AtlFinalConstruct() { return S_OK; }
  void _AtlFinalRelease() {}
  void InternalFinalConstructAddRef() {}
  void InternalFinalConstructRelease() {}
  void SetVoid(void*) {}
  // Looks the identity up in a COM map; IUnknown is the first entry.
  static HRESULT InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid, void** ppvObject);

  LONG m_dwRef;
};

template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
 public:
  typedef ThreadModel _ThreadModel;
  ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
  ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
  void Lock() {}
  void Unlock() {}
};
typedef CComObjectRootEx<CComObjectThreadModel> CComObjectRoot;

#define BEGIN_COM_MAP(x)                                                                              \
 public:                                                                                              \
  typedef x _ComMapClass;                                                                             \
  HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject) {                                     \
    return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject);                        \
  }                                                                                                   \
  IUnknown* GetUnknown() { return static_cast<IUnknown*>(_GetEntries()[0].cast(this)); }             \
  static const _ATL_INTMAP_ENTRY* _GetEntries() {                                                     \
    static const _ATL_INTMAP_ENTRY _entries[] = {
#define COM_INTERFACE_ENTRY(x) {&__uuidof(x), &com::AtlCast<_ComMapClass, x>},
#define COM_INTERFACE_ENTRY_IID(iid, x) {&iid, &com::AtlCast<_ComMapClass, x>},
#define COM_INTERFACE_ENTRY2(x, x2) {&__uuidof(x), &com::AtlCast2<_ComMapClass, x2, x>},
#define COM_INTERFACE_ENTRY2_IID(iid, x, x2) {&iid, &com::AtlCast2<_ComMapClass, x2, x>},
// The class derives from its interfaces: these override IUnknown's, and name one function for calls made
// through the class, which would otherwise be ambiguous between its interfaces.
#define END_COM_MAP()                      \
  {nullptr, nullptr}};                     \
  return _entries;                         \
  }                                        \
  ULONG AddRef() override = 0;             \
  ULONG Release() override = 0;            \
  HRESULT QueryInterface(REFIID, void**) override = 0;

// ---- module ----

class CAtlModule;
// This library's module (null until its module object is built) and object map.
inline MRV_HIDDEN CAtlModule* _pAtlModule = nullptr;

struct _ATL_OBJMAP_ENTRY {
  const CLSID* pclsid;
  HRESULT (*pfnUpdateRegistry)(BOOL bRegister);
  HRESULT (*pfnCreateInstance)(void* pUnkOuter, REFIID riid, void** ppv);
  _ATL_OBJMAP_ENTRY* pNext;
};
inline MRV_HIDDEN _ATL_OBJMAP_ENTRY* _AtlObjMapHead = nullptr;

namespace com {
// Appends an entry to this library's object map, keeping declaration order within a file.
inline MRV_HIDDEN void AtlObjMapAdd(_ATL_OBJMAP_ENTRY* entry) {
  _ATL_OBJMAP_ENTRY** tail = &_AtlObjMapHead;
  while (*tail) tail = &(*tail)->pNext;
  entry->pNext = nullptr;
  *tail = entry;
}
struct AtlObjMapAdder {
  explicit AtlObjMapAdder(_ATL_OBJMAP_ENTRY* entry) { AtlObjMapAdd(entry); }
};
}  // namespace com

#define OBJECT_ENTRY_AUTO(clsid, class)                                                                \
  inline MRV_HIDDEN _ATL_OBJMAP_ENTRY _mrvObjMapEntry_##class = {&clsid, &class::UpdateRegistry,      \
                                                                 &class::_CreatorClass::CreateInstance, \
                                                                 nullptr};                              \
  inline MRV_HIDDEN com::AtlObjMapAdder _mrvObjMapAdder_##class{&_mrvObjMapEntry_##class};

class PLATFORM_API CAtlModule {
 public:
  CAtlModule();
  virtual ~CAtlModule();
  CAtlModule(const CAtlModule&) = delete;
  CAtlModule& operator=(const CAtlModule&) = delete;

  LONG Lock() { return ++m_nLockCnt; }
  LONG Unlock() { return --m_nLockCnt; }
  LONG GetLockCount() const { return m_nLockCnt; }

  // The full path of the library the module object lives in.
  CString GetModulePath() const;

  // Runs a registry script with %MODULE% (and %MODULE_RAW%) plus the given replacements.
  HRESULT UpdateRegistryFromScript(LPCOLESTR script, BOOL bRegister, const _ATL_REGMAP_ENTRY* pMapEntries = nullptr);
  // Runs the script kept under a resource number (see SetRegistryScript / GetRegistryScript).
  HRESULT UpdateRegistryFromResource(UINT nResID, BOOL bRegister, const _ATL_REGMAP_ENTRY* pMapEntries = nullptr);
  // Registry scripts by resource number; a module may instead override GetRegistryScript.
  void SetRegistryScript(UINT nResID, LPCOLESTR script);
  virtual bool GetRegistryScript(UINT nResID, CString& script) const;
  // Replacements every script of the module gets.
  virtual HRESULT AddCommonRGSReplacements(CRegObject* registrar);

  // Object-map services over this library's map (`head`).
  HRESULT GetClassObjectFromMap(_ATL_OBJMAP_ENTRY* head, REFCLSID rclsid, REFIID riid, LPVOID* ppv);
  HRESULT RegisterServerFromMap(_ATL_OBJMAP_ENTRY* head, BOOL bRegister);

 protected:
  const void* m_anchor = nullptr;  // an address inside the module's library

 private:
  std::atomic<LONG> m_nLockCnt{0};
  std::map<UINT, CString> m_scripts;
};

template <class T>
class CAtlModuleT : public CAtlModule {
 public:
  CAtlModuleT() {
    _pAtlModule = this;
    m_anchor = &_pAtlModule;
  }
  ~CAtlModuleT() override {
    if (_pAtlModule == this) _pAtlModule = nullptr;
  }
};

template <class T>
class CAtlDllModuleT : public CAtlModuleT<T> {
 public:
  HRESULT DllCanUnloadNow() { return this->GetLockCount() == 0 ? S_OK : S_FALSE; }
  HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    return this->GetClassObjectFromMap(_AtlObjMapHead, rclsid, riid, ppv);
  }
  HRESULT DllRegisterServer(BOOL = TRUE) { return this->RegisterServerFromMap(_AtlObjMapHead, TRUE); }
  HRESULT DllUnregisterServer(BOOL = TRUE) { return this->RegisterServerFromMap(_AtlObjMapHead, FALSE); }
};

// ---- objects ----

namespace com {
inline MRV_HIDDEN void AtlModuleLock() {
  if (_pAtlModule) _pAtlModule->Lock();
}
inline MRV_HIDDEN void AtlModuleUnlock() {
  if (_pAtlModule) _pAtlModule->Unlock();
}
}  // namespace com

// A heap object whose count starts at 0; the last Release deletes it. It holds a lock on its module.
template <class Base>
class CComObject : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObject(void* = nullptr) {
    com::AtlModuleLock();
    com::RefLedger::Created(typeid(CComObject<Base>).name());
  }
  virtual ~CComObject() {
    this->m_dwRef = -(INT32_MAX / 2);  // references taken during FinalRelease cannot end the object again
    this->FinalRelease();
    com::RefLedger::Destroyed(typeid(CComObject<Base>).name());
    com::AtlModuleUnlock();
  }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    ULONG left = this->InternalRelease();
    if (left == 0) delete this;
    return left;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override {
    return this->_InternalQueryInterface(iid, ppvObject);
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }

  // A new object at count 0 after FinalConstruct; on failure nothing is left and *pp is null.
  static HRESULT CreateInstance(CComObject<Base>** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    auto* p = new (std::nothrow) CComObject<Base>();
    if (!p) return E_OUTOFMEMORY;
    p->SetVoid(nullptr);
    // A reference held during FinalConstruct keeps the object alive if it hands itself out and back.
    p->InternalAddRef();
    HRESULT hr = p->_AtlInitialConstruct();
    if (SUCCEEDED(hr)) hr = p->FinalConstruct();
    if (SUCCEEDED(hr)) hr = p->_AtlFinalConstruct();
    p->InternalRelease();
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *pp = p;
    return hr;
  }
};

// As CComObject, without a module lock (class factories).
template <class Base>
class CComObjectNoLock : public Base {
 public:
  explicit CComObjectNoLock(void* = nullptr) { com::RefLedger::Created(typeid(CComObjectNoLock<Base>).name()); }
  virtual ~CComObjectNoLock() {
    this->m_dwRef = -(INT32_MAX / 2);
    this->FinalRelease();
    com::RefLedger::Destroyed(typeid(CComObjectNoLock<Base>).name());
  }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    ULONG left = this->InternalRelease();
    if (left == 0) delete this;
    return left;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override {
    return this->_InternalQueryInterface(iid, ppvObject);
  }
};

// Creates an object and queries it; aggregation is not offered.
template <class T>
class CComCreator {
 public:
  static HRESULT CreateInstance(void* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    T* p = nullptr;
    HRESULT hr = T::CreateInstance(&p);
    if (FAILED(hr)) return hr;
    p->AddRef();
    hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
  }
};

// The class object of one class: creates instances through the class's creator.
class PLATFORM_API CComClassFactory : public IClassFactory, public CComObjectRootEx<CComGlobalsThreadModel> {
 public:
  BEGIN_COM_MAP(CComClassFactory)
  COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()

  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT LockServer(BOOL fLock) override;

  HRESULT (*m_pfnCreateInstance)(void*, REFIID, void**) = nullptr;
  CAtlModule* m_pModule = nullptr;
};

template <class T, const CLSID* pclsid = &CLSID_NULL>
class CComCoClass {
 public:
  typedef CComCreator<CComObject<T>> _CreatorClass;
  static const CLSID& WINAPI GetObjectCLSID() { return *pclsid; }
  template <class Q>
  static HRESULT CreateInstance(Q** pp) {
    return T::_CreatorClass::CreateInstance(nullptr, __uuidof(Q), reinterpret_cast<void**>(pp));
  }
};

#define DECLARE_REGISTRY_RESOURCEID(x)                                                                \
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister) {                                              \
    return _pAtlModule ? _pAtlModule->UpdateRegistryFromResource(x, bRegister) : E_UNEXPECTED;        \
  }
#define DECLARE_NO_REGISTRY() \
  static HRESULT WINAPI UpdateRegistry(BOOL) { return S_OK; }
#define DECLARE_PROTECT_FINAL_CONSTRUCT()
#define DECLARE_NOT_AGGREGATABLE(x)

// ---- IDispatch from the dispatch map ----

// Serves a dual interface's IDispatch part from the class's dispatch map (DECLARE_DISPATCH_MAP in the
// class, BEGIN_DISPATCH_MAP(theClass, com::NoDispatchBase) in its source). The type library identity is
// kept for the class's declaration only: no type information is offered.
template <class T, const IID* piid = &__uuidof(T), const GUID* plibid = nullptr, WORD wMajor = 1,
          WORD wMinor = 0>
class IDispatchImpl : public T {
 public:
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return GetDispatchMap()->GetIDsOfNames(rgszNames, cNames, rgDispId);
  }
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // The object stays alive for the call even when the member drops the caller's last reference.
    this->AddRef();
    HRESULT hr = GetDispatchMap()->Invoke(GetDispatchSelf(), dispIdMember, wFlags, pDispParams, pVarResult,
                                          pExcepInfo, puArgErr);
    this->Release();
    return hr;
  }
  virtual const com::DispTable* GetDispatchMap() const = 0;
  virtual void* GetDispatchSelf() = 0;
};
