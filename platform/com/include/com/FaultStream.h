// A memory stream for tests that misbehaves on request: reads and writes that move at most a chosen
// number of bytes, a failure with a chosen HRESULT at a chosen byte, or an early end of the data, so that
// the system's read and write loops can be driven through every path.
#pragma once

#include <optional>

#include "com/MemoryStream.h"
#include "com/SmartPtr.h"
#include "com/StreamObject.h"

class PLATFORM_API FaultStream final : public com::StreamObject {
 public:
  static CComPtr<FaultStream> Create();
  // Starts with a copy of `bytes`, positioned at the start.
  static CComPtr<FaultStream> Create(const void* bytes, size_t size);

  // Each Read and each Write moves at most `chunk` bytes; 0 lifts the limit.
  void SetChunkSize(ULONG chunk) { m_chunk = chunk; }
  // A Read or Write stops short at byte `offset`; one that starts there fails with `hr` and moves nothing.
  void FailAt(ULONGLONG offset, HRESULT hr) {
    m_failAt = offset;
    m_failure = hr;
  }
  // Reads find the end of the data at byte `offset` (0 bytes, S_OK from there on). Writes are not cut.
  void EndAt(ULONGLONG offset) { m_endAt = offset; }
  void ClearFaults();

  ULONG ReadCalls() const { return m_reads; }
  ULONG WriteCalls() const { return m_writes; }
  const std::vector<uint8_t>& Bytes() const { return m_inner->Bytes(); }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  // The clone shares the bytes and misbehaves in the same ways.
  HRESULT Clone(IStream** ppstm) override;

 private:
  explicit FaultStream(CComPtr<MemoryStream> inner);
  ~FaultStream() = default;
  // How many of `cb` bytes the next transfer may move, or a failure.
  HRESULT Allowance(ULONG cb, bool reading, ULONG* allowed) const;

  CComPtr<MemoryStream> m_inner;
  ULONG m_chunk = 0;
  std::optional<ULONGLONG> m_failAt;
  HRESULT m_failure = S_OK;
  std::optional<ULONGLONG> m_endAt;
  ULONG m_reads = 0;
  ULONG m_writes = 0;
};
