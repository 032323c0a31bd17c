// The host application's class, offered by this process as the host's local server would offer it to a
// program that starts the host by activation (the stand-alone template editor). Registered on request:
// a program that registers nothing has no host to start.
#include "com/ClassFactory.h"
#include "com/Guid.h"
#include "host/HostApplication.h"

namespace Morvhost {

namespace {

constexpr const char16_t* kProgId = u"Morvane.Application";
constexpr CLSID kClassId = com_detail::ParseGuid("3C1E5A0B-7D42-4F6E-9A18-2B6F0D9C4E71");

class ApplicationFactory final : public IClassFactory {
 public:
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
    const ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CComPtr<HostApplication> app = HostApplication::Create();
    return app->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~ApplicationFactory() = default;
  ULONG m_ref = 1;
};

}  // namespace

// Offers the host application class (by ProgID "Morvane.Application") to local-server activation in this
// process until RevokeApplicationClass with the cookie given.
PLATFORM_API HRESULT RegisterApplicationClass(DWORD* cookie) {
  if (!cookie) return E_POINTER;
  ApplicationFactory* factory = new ApplicationFactory();
  HRESULT hr = CoRegisterClassObject(kClassId, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, cookie);
  factory->Release();
  if (SUCCEEDED(hr)) hr = com::RegisterProcessProgID(kProgId, kClassId);
  return hr;
}

PLATFORM_API HRESULT RevokeApplicationClass(DWORD cookie) {
  com::RevokeProcessProgID(kProgId);
  return CoRevokeClassObject(cookie);
}

}  // namespace Morvhost
