// The shared part of the stream classes: IUnknown and the calls every stream answers the same way.
#include "com/StreamObject.h"

#include "StreamCopy.h"

namespace com {

// Supplies reference counting, interface lookup and default answers for streams; CopyTo passes
// itself as the source to CopyStreamRange, which calls back into the object's own Read.
HRESULT StreamObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IUnknown::kIID || riid == ISequentialStream::kIID || riid == IStream::kIID) {
    *ppv = static_cast<IStream*>(this);
    // The caller receives its own reference and must release it.
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG StreamObject::AddRef() { return ++m_ref; }

ULONG StreamObject::Release() {
  // Kept in a local because the member is gone after the delete.
  const ULONG left = --m_ref;
  if (left == 0) delete this;
  return left;
}

HRESULT StreamObject::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) {
  return CopyStreamRange(this, pstm, cb, pcbRead, pcbWritten);
}

HRESULT StreamObject::Commit(DWORD) { return S_OK; }

HRESULT StreamObject::Revert() { return S_OK; }

// Locking is refused, whereas Commit and Revert succeed without doing anything.
HRESULT StreamObject::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT StreamObject::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

}  // namespace com
