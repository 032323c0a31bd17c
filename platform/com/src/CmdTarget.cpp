// The command target's reference counting, interface lookup and built-in IDispatch.
#include "com/CmdTarget.h"

#include "RefLedgerCounter.h"

BEGIN_DISPATCH_MAP(CCmdTarget, com::NoDispatchBase)
END_DISPATCH_MAP()

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() { return &CCmdTarget::interfaceMap; }
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return &CCmdTarget::interfaceMap; }
const AFX_INTERFACEMAP CCmdTarget::interfaceMap = {nullptr, &CCmdTarget::_interfaceEntries[0]};
const AFX_INTERFACEMAP_ENTRY CCmdTarget::_interfaceEntries[] = {{nullptr, nullptr}};

namespace {

// A script makes and frees command targets on almost every call: they count themselves past the lock, in
// their thread's share of the count (a locked increment and decrement an object were 6 % of a script's
// loop over the bodies of a part).
constexpr const char* kTargetKind = "CCmdTarget";

std::atomic<long>& LiveTargets() {
  static std::atomic<long>& count = com::RefLedgerCounterOf(kTargetKind);
  return count;
}

struct ShareCloser {
  com::RefLedgerShare& share;
  explicit ShareCloser(com::RefLedgerShare& mine) : share(mine) { com::RefLedgerJoin(kTargetKind, share); }
  ~ShareCloser() { com::RefLedgerLeave(kTargetKind, share); }
};

void CountTargets(long delta) {
  thread_local com::RefLedgerShare share;
  thread_local ShareCloser closer(share);  // made when first passed, the share joined
  share.Add(delta, LiveTargets());
}

}  // namespace

CCmdTarget::CCmdTarget() : m_dwRef(1) {
  m_xAutomation.m_pOwner = this;
  CountTargets(1);
}

CCmdTarget::~CCmdTarget() { CountTargets(-1); }

void CCmdTarget::EnableAutomation() { m_bAutomation = TRUE; }

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (!m_bAutomation) return nullptr;
  if (bAddRef) ExternalAddRef();
  return &m_xAutomation;
}

CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
  if (!lpDispatch) return nullptr;
  // Only our own dispatch part answers this identity; it is not an interface anyone else implements.
  auto* part = dynamic_cast<XAutomation*>(lpDispatch);
  return part ? part->m_pOwner : nullptr;
}

DWORD CCmdTarget::InternalAddRef() { return static_cast<DWORD>(__atomic_add_fetch(&m_dwRef, 1, __ATOMIC_SEQ_CST)); }

DWORD CCmdTarget::InternalRelease() {
  if (__atomic_load_n(&m_dwRef, __ATOMIC_SEQ_CST) == 0) return 0;
  const LONG left = __atomic_sub_fetch(&m_dwRef, 1, __ATOMIC_SEQ_CST);
  if (left == 0 && !m_bFinalReleasing) {
    // References taken and dropped while the object goes away must not end it a second time.
    m_bFinalReleasing = true;
    OnFinalRelease();
  }
  return static_cast<DWORD>(left);
}

DWORD CCmdTarget::ExternalAddRef() { return InternalAddRef(); }
DWORD CCmdTarget::ExternalRelease() { return InternalRelease(); }

LPUNKNOWN CCmdTarget::GetInterface(const void* iid) {
  if (!iid) return nullptr;
  const IID& wanted = *static_cast<const IID*>(iid);
  const bool unknown = wanted == __uuidof(IUnknown);
  // The most derived class's map first; IUnknown is the first interface found. The built-in IDispatch
  // comes last, as the base class's own entry.
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e && e->piid; ++e) {
      if (unknown || *e->piid == wanted) return static_cast<LPUNKNOWN>(e->part(this));
    }
  }
  if (m_bAutomation && (unknown || wanted == __uuidof(IDispatch))) return &m_xAutomation;
  return nullptr;
}

HRESULT CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  LPUNKNOWN unknown = GetInterface(iid);
  if (!unknown) return E_NOINTERFACE;
  *ppvObj = unknown;
  ExternalAddRef();
  return S_OK;
}

HRESULT CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  return InternalQueryInterface(iid, ppvObj);
}

void CCmdTarget::OnFinalRelease() { delete this; }

BOOL CCmdTarget::OnCmdMsg(UINT, int, void*, void*) { return FALSE; }

void CCmdTarget::SetNotSupported() {}
void CCmdTarget::GetNotSupported() {}

// ---- built-in IDispatch ----

HRESULT CCmdTarget::XAutomation::QueryInterface(REFIID riid, void** ppv) {
  return m_pOwner->ExternalQueryInterface(&riid, ppv);
}
ULONG CCmdTarget::XAutomation::AddRef() { return m_pOwner->ExternalAddRef(); }
ULONG CCmdTarget::XAutomation::Release() { return m_pOwner->ExternalRelease(); }

HRESULT CCmdTarget::XAutomation::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CCmdTarget::XAutomation::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT CCmdTarget::XAutomation::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                               DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return m_pOwner->GetDispatchMap()->GetIDsOfNames(rgszNames, cNames, rgDispId);
}

HRESULT CCmdTarget::XAutomation::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                        UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // The object stays alive for the call even when the member drops the caller's last reference.
  m_pOwner->InternalAddRef();
  CCmdTarget* owner = m_pOwner;
  HRESULT hr = owner->GetDispatchMap()->Invoke(owner->GetDispatchSelf(), dispIdMember, wFlags, pDispParams,
                                               pVarResult, pExcepInfo, puArgErr);
  owner->InternalRelease();
  return hr;
}
