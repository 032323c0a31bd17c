// Activation: class factories found by CLSID, either registered by the running process
// (CoRegisterClassObject) or served by an in-process server library named under
// HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32, whose exported DllGetClassObject hands them out; ProgIDs
// map to CLSIDs through HKEY_CLASSES_ROOT\<ProgID>\CLSID (or its CurVer). Also the running-object table
// behind GetActiveObject, per-thread CoInitialize counts and the task allocator.
#pragma once

#include "com/Unknown.h"

struct PLATFORM_API IClassFactory : public IUnknown {
  MRV_INTERFACE_ID("00000001-0000-0000-C000-000000000046");
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};
typedef IClassFactory* LPCLASSFACTORY;

typedef CLSID* LPCLSID;

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define REGCLS_MULTI_SEPARATE 2

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

#define ACTIVEOBJECT_STRONG 0x0
#define ACTIVEOBJECT_WEAK 0x1

#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)

// Exported entry points of a server library.
#define STDAPI extern "C" PLATFORM_API HRESULT
#define STDAPI_(type) extern "C" PLATFORM_API type

PLATFORM_API HRESULT CoInitialize(LPVOID pvReserved);
PLATFORM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
PLATFORM_API void CoUninitialize();

PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
PLATFORM_API void CoTaskMemFree(LPVOID pv);

PLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                                      LPVOID* ppv);
PLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                      LPVOID* ppv);
template <class Q>
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, Q** pp) {
  return CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(Q), reinterpret_cast<LPVOID*>(pp));
}
// Class objects offered by this process; dwClsContext says which requests they answer.
PLATFORM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                           LPDWORD lpdwRegister);
PLATFORM_API HRESULT CoRevokeClassObject(DWORD dwRegister);
// Unloads server libraries whose DllCanUnloadNow answers S_OK.
PLATFORM_API void CoFreeUnusedLibraries();

// Unknown ProgID: CO_E_CLASSSTRING, as on Windows.
PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// Unknown class: REGDB_E_CLASSNOTREG. The text is the caller's to free with CoTaskMemFree.
PLATFORM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// Puts an in-process object into the running state; objects here always are.
PLATFORM_API HRESULT OleRun(LPUNKNOWN pUnknown);

// The running-object table for GetActiveObject.
PLATFORM_API HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
PLATFORM_API HRESULT RevokeActiveObject(DWORD dwRegister, void* pvReserved);
PLATFORM_API HRESULT GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);

namespace com {
// For the in-process stand-ins of outside programs (their class objects come from
// CoRegisterClassObject): a ProgID known to this process only, looked up before the registry and never
// written to it.
PLATFORM_API HRESULT RegisterProcessProgID(LPCOLESTR progId, REFCLSID clsid);
PLATFORM_API HRESULT RevokeProcessProgID(LPCOLESTR progId);
}  // namespace com
