// A stream over a growable block of memory: the stand-in for streams on global memory and the backing of
// host storage streams. Clones share the bytes and keep their own position.
#pragma once

#include <memory>
#include <vector>

#include "com/SmartPtr.h"
#include "com/StreamObject.h"

class PLATFORM_API MemoryStream final : public com::StreamObject {
 public:
  static CComPtr<MemoryStream> Create();
  static CComPtr<MemoryStream> Create(const void* bytes, size_t size);

  const std::vector<uint8_t>& Bytes() const { return *m_bytes; }
  ULONGLONG Position() const { return m_position; }

  // Reads deliver what is there: fewer bytes than asked near the end, none past it.
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  // Writing past the end grows the stream; a gap is filled with zeros.
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT Clone(IStream** ppstm) override;

 private:
  MemoryStream(std::shared_ptr<std::vector<uint8_t>> bytes, ULONGLONG position);
  ~MemoryStream() = default;

  std::shared_ptr<std::vector<uint8_t>> m_bytes;
  ULONGLONG m_position = 0;
};
