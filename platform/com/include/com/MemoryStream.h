// A stream over a growable block of memory: the stand-in for streams on global memory and the backing of
// host storage streams. Clones share the bytes and keep their own position. The bytes can be read in
// place (BeginMemoryStreamRead in Stream.h); meanwhile they are pinned: nothing grows or moves them.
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

  // Reading in place: see BeginMemoryStreamRead and EndMemoryStreamRead.
  HRESULT BeginRead(const uint8_t** data, ULONG* size);
  HRESULT EndRead(ULONG consumed);

 private:
  MemoryStream(std::shared_ptr<std::vector<uint8_t>> bytes, std::shared_ptr<int> pins, ULONGLONG position);
  ~MemoryStream() override;

  std::shared_ptr<std::vector<uint8_t>> m_bytes;
  // Readers in place on the bytes, this stream's and its clones'; while any, the bytes stay where they are.
  std::shared_ptr<int> m_pins;
  ULONG m_pinned = 0;  // bytes this stream has handed out in place (0: none)
  bool m_reading = false;
  ULONGLONG m_position = 0;
};
