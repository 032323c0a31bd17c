// The misbehaving test stream: a memory stream behind limits on how much each transfer moves.
#include "com/FaultStream.h"

#include <algorithm>


// Wraps a memory stream so that reads and writes can be made short, fail at a chosen position or
// meet an early end. Read and Write count the call, ask Allowance how much may move, and pass that
// reduced size to the inner stream. The position lives only in the inner stream, so Seek directly
// affects which limits apply next.
FaultStream::FaultStream(CComPtr<MemoryStream> inner) : StreamObject("FaultStream"), m_inner(std::move(inner)) {}

CComPtr<FaultStream> FaultStream::Create() { return Create(nullptr, 0); }

CComPtr<FaultStream> FaultStream::Create(const void* bytes, size_t size) {
  CComPtr<FaultStream> stream;
  stream.Attach(new FaultStream(MemoryStream::Create(bytes, size)));
  return stream;
}

void FaultStream::ClearFaults() {
  m_chunk = 0;
  m_failAt.reset();
  m_failure = S_OK;
  m_endAt.reset();
}

// The smallest limit wins. With a chunk of 4, a failure point at 10 and the position at 8, a
// request for 6 is cut to 4 and then to 2; the next one starts at 10 and returns m_failure. The
// early end affects reads only.
HRESULT FaultStream::Allowance(ULONG cb, bool reading, ULONG* allowed) const {
  const ULONGLONG at = m_inner->Position();
  ULONGLONG n = cb;
  if (m_chunk) n = std::min<ULONGLONG>(n, m_chunk);
  if (m_failAt) {
    if (at >= *m_failAt && cb > 0) return m_failure;
    if (at < *m_failAt) n = std::min<ULONGLONG>(n, *m_failAt - at);
  }
  if (reading && m_endAt) n = at >= *m_endAt ? 0 : std::min<ULONGLONG>(n, *m_endAt - at);
  *allowed = static_cast<ULONG>(n);
  return S_OK;
}

HRESULT FaultStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  ++m_reads;
  if (pcbRead) *pcbRead = 0;
  ULONG allowed = 0;
  HRESULT hr = Allowance(cb, true, &allowed);
  if (FAILED(hr)) return hr;
  return m_inner->Read(pv, allowed, pcbRead);
}

HRESULT FaultStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  ++m_writes;
  if (pcbWritten) *pcbWritten = 0;
  ULONG allowed = 0;
  HRESULT hr = Allowance(cb, false, &allowed);
  if (FAILED(hr)) return hr;
  return m_inner->Write(pv, allowed, pcbWritten);
}

HRESULT FaultStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  return m_inner->Seek(dlibMove, dwOrigin, plibNewPosition);
}

HRESULT FaultStream::SetSize(ULARGE_INTEGER libNewSize) { return m_inner->SetSize(libNewSize); }

HRESULT FaultStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag) { return m_inner->Stat(pstatstg, grfStatFlag); }

HRESULT FaultStream::Clone(IStream** ppstm) {
  if (!ppstm) return STG_E_INVALIDPOINTER;
  *ppstm = nullptr;
  CComPtr<IStream> innerClone;
  HRESULT hr = m_inner->Clone(&innerClone);
  if (FAILED(hr)) return hr;
  // The cast relies on the inner stream's Clone producing another MemoryStream. The limits are
  // copied, but not the call counts.
  auto* clone = new FaultStream(CComPtr<MemoryStream>(static_cast<MemoryStream*>(innerClone.p)));
  clone->m_chunk = m_chunk;
  clone->m_failAt = m_failAt;
  clone->m_failure = m_failure;
  clone->m_endAt = m_endAt;
  *ppstm = clone;
  return S_OK;
}
