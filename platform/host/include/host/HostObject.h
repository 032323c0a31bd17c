// The mechanics every host object shares: a real reference count, a live-object count in the COM
// ledger, its entity key within its document ("body:3", "component:frame-1"), and disconnection. A host
// object answers RPC_E_DISCONNECTED once its document is closed or its entities were disconnected (as an
// out-of-process host does when its objects go away); callers then re-resolve by persistent id.
#pragma once

#include <atomic>
#include <string>

#include "com/Dispatch.h"
#include "com/RefLedger.h"
#include "com/Unknown.h"

namespace Morvhost {

class HostDocument;

// The host's own view of one of its objects; never handed to callers as a role of their interest.
struct PLATFORM_API IHostEntity : public IUnknown {
  MRV_INTERFACE_ID("C2DAACB7-0339-4E4F-B48D-1C5B2947EAA1");
  virtual const std::string& EntityKey() const = 0;  // empty for objects that are no entity
  virtual HostDocument* Document() const = 0;        // null for application-level objects
  virtual long SelectType() const = 0;               // the selection item type; 0 when not selectable
  virtual HRESULT CheckConnected() const = 0;

 protected:
  ~IHostEntity() = default;
};

// The non-template half: the document link (one reference) and the disconnection test.
class PLATFORM_API HostEntityCore {
 public:
  HostEntityCore(HostDocument* document, std::string key, IHostEntity* self);
  ~HostEntityCore();
  HostEntityCore(const HostEntityCore&) = delete;
  HostEntityCore& operator=(const HostEntityCore&) = delete;

  HRESULT CheckConnected() const;
  HostDocument* Document() const { return m_document; }
  const std::string& Key() const { return m_key; }

 private:
  HostDocument* m_document;
  std::string m_key;
  IHostEntity* m_self;
  unsigned m_generation;
};

// Base of host objects: `HostObject<IBody>` implements IUnknown, IDispatch (no names: the host is called
// through its interfaces) and IHostEntity; the derived class implements the interfaces' methods and
// starts each with `if (HRESULT hr = Check(); FAILED(hr)) return hr;`. Created with one reference.
template <class First, class... Rest>
class HostObject : public First, public Rest..., public IHostEntity {
 public:
  HostObject(HostDocument* document, std::string key, const char* ledgerKind)
      : m_core(document, std::move(key), this), m_token(ledgerKind) {}
  virtual ~HostObject() = default;
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::kIID)
      *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
    else if (riid == IDispatch::kIID)
      *ppv = static_cast<IDispatch*>(static_cast<First*>(this));
    else if (riid == IHostEntity::kIID)
      *ppv = static_cast<IHostEntity*>(this);
    else if (riid == First::kIID)
      *ppv = static_cast<First*>(this);
    else
      // Stops comparing at the first role that matches.
      ((!*ppv && riid == Rest::kIID ? (*ppv = static_cast<Rest*>(this), 0) : 0), ...);
    if (!*ppv) return QueryRole(riid, ppv);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  const std::string& EntityKey() const override { return m_core.Key(); }
  HostDocument* Document() const override { return m_core.Document(); }
  long SelectType() const override { return 0; }
  HRESULT CheckConnected() const override { return m_core.CheckConnected(); }

 protected:
  HRESULT Check() const { return m_core.CheckConnected(); }
  // Further roles of the object (answered with a reference added by the callee); E_NOINTERFACE by default.
  virtual HRESULT QueryRole(REFIID, void**) { return E_NOINTERFACE; }
  ULONG RefCount() const { return m_ref; }

 private:
  std::atomic<ULONG> m_ref{1};
  HostEntityCore m_core;
  com::RefLedger::Token m_token;
};

}  // namespace Morvhost
