// The in-memory stream and the creation calls that hand one out.
#include "com/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>


MemoryStream::MemoryStream(std::shared_ptr<std::vector<uint8_t>> bytes, std::shared_ptr<int> pins, ULONGLONG position)
    : StreamObject("MemoryStream"), m_bytes(std::move(bytes)), m_pins(std::move(pins)), m_position(position) {}

// A stream let go while read in place unpins its bytes for the clones.
MemoryStream::~MemoryStream() {
  if (m_reading) --*m_pins;
}

CComPtr<MemoryStream> MemoryStream::Create() { return Create(nullptr, 0); }

CComPtr<MemoryStream> MemoryStream::Create(const void* bytes, size_t size) {
  auto data = std::make_shared<std::vector<uint8_t>>();
  if (size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    data->assign(first, first + size);
  }
  CComPtr<MemoryStream> stream;
  stream.Attach(new MemoryStream(std::move(data), std::make_shared<int>(0), 0));
  return stream;
}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  const ULONGLONG size = m_bytes->size();
  const ULONG n = m_position >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_position));
  if (n) std::memcpy(pv, m_bytes->data() + m_position, n);
  m_position += n;
  if (pcbRead) *pcbRead = n;
  return S_OK;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  if (cb == 0) return S_OK;
  if (*m_pins) return STG_E_ACCESSDENIED;
  const ULONGLONG end = m_position + cb;
  if (end > m_bytes->max_size() || end < m_position) return STG_E_MEDIUMFULL;
  const auto* bytes = static_cast<const uint8_t*>(pv);
  const size_t size = m_bytes->size();
  try {
    if (m_position <= size && end > size) {
      // Appending: insert the bytes rather than zero-filling new room and copying over it.
      const size_t overlap = static_cast<size_t>(size - m_position);
      if (overlap) std::memcpy(m_bytes->data() + m_position, bytes, overlap);  // an empty vector has no data
      m_bytes->insert(m_bytes->end(), bytes + overlap, bytes + cb);
    } else {
      if (end > size) m_bytes->resize(static_cast<size_t>(end));
      std::memcpy(m_bytes->data() + m_position, bytes, cb);
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  m_position = end;
  if (pcbWritten) *pcbWritten = cb;
  return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  __int128 base;
  switch (dwOrigin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = m_position; break;
    case STREAM_SEEK_END: base = m_bytes->size(); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // Computed wide so that neither a negative result nor an overflow wraps around.
  const __int128 target = base + dlibMove.QuadPart;
  if (target < 0 || target > std::numeric_limits<LONGLONG>::max()) return STG_E_INVALIDFUNCTION;
  m_position = static_cast<ULONGLONG>(target);
  if (plibNewPosition) plibNewPosition->QuadPart = m_position;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER libNewSize) {
  if (*m_pins) return STG_E_ACCESSDENIED;
  if (libNewSize.QuadPart > m_bytes->max_size()) return E_OUTOFMEMORY;
  try {
    m_bytes->resize(static_cast<size_t>(libNewSize.QuadPart));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  std::memset(pstatstg, 0, sizeof(STATSTG));
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = m_bytes->size();
  pstatstg->grfMode = STGM_READWRITE;
  return S_OK;
}

HRESULT MemoryStream::Clone(IStream** ppstm) {
  if (!ppstm) return STG_E_INVALIDPOINTER;
  *ppstm = new MemoryStream(m_bytes, m_pins, m_position);
  return S_OK;
}

HRESULT MemoryStream::BeginRead(const uint8_t** data, ULONG* size) {
  if (!data || !size) return E_INVALIDARG;
  *data = nullptr;
  *size = 0;
  if (m_reading) return STG_E_ACCESSDENIED;
  const ULONGLONG total = m_bytes->size();
  const ULONGLONG left = m_position < total ? total - m_position : 0;
  m_pinned = static_cast<ULONG>(std::min<ULONGLONG>(left, std::numeric_limits<ULONG>::max()));
  *data = left ? m_bytes->data() + m_position : nullptr;
  *size = m_pinned;
  m_reading = true;
  ++*m_pins;
  return S_OK;
}

HRESULT MemoryStream::EndRead(ULONG consumed) {
  if (!m_reading || consumed > m_pinned) return E_INVALIDARG;
  m_position += consumed;
  m_pinned = 0;
  m_reading = false;
  --*m_pins;
  return S_OK;
}

HRESULT CreateMemoryStream(IStream** ppstm) { return CreateMemoryStream(nullptr, 0, ppstm); }

HRESULT CreateMemoryStream(const void* bytes, size_t size, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (!bytes && size) return E_INVALIDARG;
  try {
    *ppstm = MemoryStream::Create(bytes, size).Detach();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (hGlobal) return E_INVALIDARG;
  return CreateMemoryStream(ppstm);
}

HRESULT BeginMemoryStreamRead(IStream* pstm, const uint8_t** data, ULONG* size) {
  auto* memory = dynamic_cast<MemoryStream*>(pstm);
  if (!memory) return E_INVALIDARG;
  return memory->BeginRead(data, size);
}

HRESULT EndMemoryStreamRead(IStream* pstm, ULONG consumed) {
  auto* memory = dynamic_cast<MemoryStream*>(pstm);
  if (!memory) return E_INVALIDARG;
  return memory->EndRead(consumed);
}

HRESULT GetMemoryStreamBytes(IStream* pstm, std::vector<uint8_t>* bytes) {
  if (!pstm || !bytes) return E_INVALIDARG;
  if (auto* memory = dynamic_cast<MemoryStream*>(pstm)) {
    *bytes = memory->Bytes();
    return S_OK;
  }
  return E_INVALIDARG;
}
