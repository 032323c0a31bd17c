// The COM-map lookup shared by every object of the ATL-like layer.
#include "com/AtlBase.h"

// Answers an interface request from the object's COM map, whose end is an entry with a null piid,
// and adds one reference for the caller to the pointer it hands out.
HRESULT CComObjectRootBase::InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                                   void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!pThis || !pEntries || !pEntries[0].piid) return E_NOINTERFACE;
  IUnknown* found = nullptr;
  // IUnknown is served from the first entry whatever its piid, so repeated requests give the same
  // identity pointer.
  if (iid == __uuidof(IUnknown)) {
    found = static_cast<IUnknown*>(pEntries[0].cast(pThis));
  } else {
    for (const _ATL_INTMAP_ENTRY* e = pEntries; e->piid; ++e) {
      if (*e->piid == iid) {
        found = static_cast<IUnknown*>(e->cast(pThis));
        break;
      }
    }
  }
  if (!found) return E_NOINTERFACE;
  found->AddRef();
  *ppvObject = found;
  return S_OK;
}
