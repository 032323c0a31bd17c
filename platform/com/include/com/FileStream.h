// A stream over a file on disk (what SHCreateStreamOnFileEx hands out). Writes go to the file as they
// are made; Commit flushes them to the disk.
#pragma once

#include <string>

#include "com/StreamObject.h"

class PLATFORM_API FileStream final : public com::StreamObject {
 public:
  // See SHCreateStreamOnFileEx for the modes and results.
  static HRESULT Open(LPCWSTR path, DWORD grfMode, BOOL fCreate, IStream** ppstm);

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT Commit(DWORD grfCommitFlags) override;
  // pwcsName is the path the stream was opened with.
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  // A second descriptor on the same file, at the same position.
  HRESULT Clone(IStream** ppstm) override;

 private:
  FileStream(int fd, std::string path, DWORD mode);
  ~FileStream();

  int m_fd;
  std::string m_path;  // UTF-8
  DWORD m_mode;
};
