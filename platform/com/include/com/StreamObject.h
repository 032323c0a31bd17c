// What every stream class here shares: the reference count and interface lookup of an IStream object,
// CopyTo by reads and writes, and the answers of a stream without transactions or region locks.
#pragma once

#include <atomic>

#include "com/RefLedger.h"
#include "com/Stream.h"

namespace com {

class PLATFORM_API StreamObject : public IStream {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  using IUnknown::QueryInterface;

  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
  // Nothing is buffered and nothing can be rolled back.
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override;
  // Region locks are not supported (STG_E_INVALIDFUNCTION), as with streams on memory and on files.
  HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;

 protected:
  // `kind` names the class in the RefLedger; it must outlive the object (a string literal).
  explicit StreamObject(const char* kind) : m_token(kind) {}
  virtual ~StreamObject() = default;

 private:
  std::atomic<ULONG> m_ref{1};
  RefLedger::Token m_token;
};

}  // namespace com
