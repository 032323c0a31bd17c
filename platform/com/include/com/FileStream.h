// A stream over a file on disk (what SHCreateStreamOnFileEx hands out). Writes go to the file as they
// are made; Commit flushes them to the disk.
#pragma once

#include <atomic>
#include <string>

#include "com/RefLedger.h"
#include "com/Stream.h"

class PLATFORM_API FileStream final : public IStream {
 public:
  // See SHCreateStreamOnFileEx for the modes and results.
  static HRESULT Open(LPCWSTR path, DWORD grfMode, BOOL fCreate, IStream** ppstm);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  using IUnknown::QueryInterface;

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  // pwcsName is the path the stream was opened with.
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  // A second descriptor on the same file, at the same position.
  HRESULT Clone(IStream** ppstm) override;

 private:
  FileStream(int fd, std::string path, DWORD mode);
  ~FileStream();

  std::atomic<ULONG> m_ref{1};
  com::RefLedger::Token m_token{"FileStream"};
  int m_fd;
  std::string m_path;  // UTF-8
  DWORD m_mode;
};
