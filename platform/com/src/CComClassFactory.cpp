// The class object of one class of a server library.
#include "com/AtlBase.h"

HRESULT CComClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!m_pfnCreateInstance) return E_UNEXPECTED;
  return m_pfnCreateInstance(pUnkOuter, riid, ppvObject);
}

HRESULT CComClassFactory::LockServer(BOOL fLock) {
  if (m_pModule) {
    if (fLock)
      m_pModule->Lock();
    else
      m_pModule->Unlock();
  }
  return S_OK;
}
