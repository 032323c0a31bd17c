// The in-memory stream and the creation calls that hand one out.
#include "com/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>


MemoryStream::MemoryStream(std::shared_ptr<Shared> shared, ULONGLONG position)
    : StreamObject("MemoryStream"), m_shared(std::move(shared)), m_position(position) {}

// A stream let go while read or written in place unpins its bytes for the clones (an open window's
// bytes are not taken).
MemoryStream::~MemoryStream() {
  if (m_reading) --m_shared->readers;
  if (m_writing) m_shared->writing = false;
}

CComPtr<MemoryStream> MemoryStream::Create() { return Create(nullptr, 0); }

CComPtr<MemoryStream> MemoryStream::Create(const void* bytes, size_t size) {
  auto shared = std::make_shared<Shared>();
  if (size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    shared->storage.assign(first, first + size);
    shared->size = size;
  }
  CComPtr<MemoryStream> stream;
  stream.Attach(new MemoryStream(std::move(shared), 0));
  return stream;
}

// Spare room is dropped here, not when it is left, so that a window after a shrink reuses it unfilled.
const std::vector<uint8_t>& MemoryStream::Bytes() const {
  Shared& shared = *m_shared;
  if (!shared.writing) shared.storage.resize(shared.size);
  return shared.storage;
}

void MemoryStream::GrowWithZeros(size_t end) {
  Shared& shared = *m_shared;
  const size_t spare = std::min(end, shared.storage.size());
  if (spare > shared.size) std::memset(shared.storage.data() + shared.size, 0, spare - shared.size);
  if (end > shared.storage.size()) shared.storage.resize(end);
  shared.size = end;
}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  const ULONGLONG size = m_shared->size;
  const ULONG n = m_position >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_position));
  if (n) std::memcpy(pv, m_shared->storage.data() + m_position, n);
  m_position += n;
  if (pcbRead) *pcbRead = n;
  return S_OK;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  if (cb == 0) return S_OK;
  Shared& shared = *m_shared;
  if (shared.Pinned()) return STG_E_ACCESSDENIED;
  std::vector<uint8_t>& storage = shared.storage;
  const ULONGLONG end = m_position + cb;
  if (end > storage.max_size() || end < m_position) return STG_E_MEDIUMFULL;
  const auto* bytes = static_cast<const uint8_t*>(pv);
  try {
    if (m_position > shared.size) GrowWithZeros(static_cast<size_t>(m_position));
    const size_t room = storage.size();
    if (end > room) {
      // Past the storage: insert the bytes rather than zero-filling new room and copying over it.
      const size_t overlap = static_cast<size_t>(room - m_position);
      if (overlap) std::memcpy(storage.data() + m_position, bytes, overlap);  // an empty vector has no data
      storage.insert(storage.end(), bytes + overlap, bytes + cb);
    } else {
      std::memcpy(storage.data() + m_position, bytes, cb);
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  shared.size = std::max<size_t>(shared.size, static_cast<size_t>(end));
  m_position = end;
  if (pcbWritten) *pcbWritten = cb;
  return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  __int128 base;
  switch (dwOrigin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = m_position; break;
    case STREAM_SEEK_END: base = m_shared->size; break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // Computed wide so that neither a negative result nor an overflow wraps around.
  const __int128 target = base + dlibMove.QuadPart;
  if (target < 0 || target > std::numeric_limits<LONGLONG>::max()) return STG_E_INVALIDFUNCTION;
  m_position = static_cast<ULONGLONG>(target);
  if (plibNewPosition) plibNewPosition->QuadPart = m_position;
  return S_OK;
}

// A shrink keeps the bytes past the new end as spare room.
HRESULT MemoryStream::SetSize(ULARGE_INTEGER libNewSize) {
  Shared& shared = *m_shared;
  if (shared.Pinned()) return STG_E_ACCESSDENIED;
  if (libNewSize.QuadPart > shared.storage.max_size()) return E_OUTOFMEMORY;
  const auto size = static_cast<size_t>(libNewSize.QuadPart);
  if (size <= shared.size) {
    shared.size = size;
    return S_OK;
  }
  try {
    GrowWithZeros(size);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  std::memset(pstatstg, 0, sizeof(STATSTG));
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = m_shared->size;
  pstatstg->grfMode = STGM_READWRITE;
  return S_OK;
}

HRESULT MemoryStream::Clone(IStream** ppstm) {
  if (!ppstm) return STG_E_INVALIDPOINTER;
  *ppstm = new MemoryStream(m_shared, m_position);
  return S_OK;
}

HRESULT MemoryStream::BeginRead(const uint8_t** data, ULONG* size) {
  if (!data || !size) return E_INVALIDARG;
  *data = nullptr;
  *size = 0;
  Shared& shared = *m_shared;
  if (m_reading || shared.writing) return STG_E_ACCESSDENIED;
  const ULONGLONG total = shared.size;
  const ULONGLONG left = m_position < total ? total - m_position : 0;
  m_pinned = static_cast<ULONG>(std::min<ULONGLONG>(left, std::numeric_limits<ULONG>::max()));
  *data = left ? shared.storage.data() + m_position : nullptr;
  *size = m_pinned;
  m_reading = true;
  ++shared.readers;
  return S_OK;
}

HRESULT MemoryStream::EndRead(ULONG consumed) {
  if (!m_reading || consumed > m_pinned) return E_INVALIDARG;
  m_position += consumed;
  m_pinned = 0;
  m_reading = false;
  --m_shared->readers;
  return S_OK;
}

// The room is the storage's spare room from the position on when that is enough, else new storage past
// it, which the window's writer fills (only a gap before the position is zeroed, at the end).
HRESULT MemoryStream::BeginWrite(ULONG room, uint8_t** data, ULONG* size) {
  if (!data || !size) return E_INVALIDARG;
  *data = nullptr;
  *size = 0;
  Shared& shared = *m_shared;
  if (shared.Pinned()) return STG_E_ACCESSDENIED;
  std::vector<uint8_t>& storage = shared.storage;
  const ULONGLONG need = m_position + std::max<ULONG>(room, 1);
  if (need > storage.max_size() || need < m_position) return STG_E_MEDIUMFULL;
  try {
    if (need > storage.size()) storage.resize(static_cast<size_t>(need));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  m_pinned = static_cast<ULONG>(
      std::min<ULONGLONG>(storage.size() - m_position, std::numeric_limits<ULONG>::max()));
  *data = storage.data() + m_position;
  *size = m_pinned;
  m_windowStart = m_position;
  m_writing = true;
  shared.writing = true;
  return S_OK;
}

HRESULT MemoryStream::EndWrite(ULONG used) {
  if (!m_writing || used > m_pinned) return E_INVALIDARG;
  Shared& shared = *m_shared;
  m_pinned = 0;
  m_writing = false;
  shared.writing = false;
  if (used == 0) return S_OK;
  const auto start = static_cast<size_t>(m_windowStart);
  // A gap between the old end and the window (a seek past the end) reads as zeros, as after Write.
  if (start > shared.size) std::memset(shared.storage.data() + shared.size, 0, start - shared.size);
  shared.size = std::max(shared.size, start + used);
  m_position = m_windowStart + used;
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

HRESULT BeginMemoryStreamWrite(IStream* pstm, ULONG room, uint8_t** data, ULONG* size) {
  auto* memory = dynamic_cast<MemoryStream*>(pstm);
  if (!memory) return E_INVALIDARG;
  return memory->BeginWrite(room, data, size);
}

HRESULT EndMemoryStreamWrite(IStream* pstm, ULONG used) {
  auto* memory = dynamic_cast<MemoryStream*>(pstm);
  if (!memory) return E_INVALIDARG;
  return memory->EndWrite(used);
}

HRESULT GetMemoryStreamBytes(IStream* pstm, std::vector<uint8_t>* bytes) {
  if (!pstm || !bytes) return E_INVALIDARG;
  if (auto* memory = dynamic_cast<MemoryStream*>(pstm)) {
    // Without the room of a write window that may be open.
    STATSTG stat{};
    memory->Stat(&stat, STATFLAG_NONAME);
    const std::vector<uint8_t>& all = memory->Bytes();
    bytes->assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(stat.cbSize.QuadPart));
    return S_OK;
  }
  return E_INVALIDARG;
}
