// A stream over a growable block of memory: the stand-in for streams on global memory and the backing of
// host storage streams. Clones share the bytes and keep their own position. The bytes can be read and
// written in place (BeginMemoryStreamRead and BeginMemoryStreamWrite in Stream.h); meanwhile they are
// pinned: nothing else grows or moves them.
//
// The storage may hold spare room past the stream's end (the rest of a write window, or what a shrink
// left): a window reuses it without filling it first, and anything that makes the stream longer without
// writing the bytes (SetSize, a write past the end) zeroes its part of it.
#pragma once

#include <memory>
#include <vector>

#include "com/SmartPtr.h"
#include "com/StreamObject.h"

class PLATFORM_API MemoryStream final : public com::StreamObject {
 public:
  static CComPtr<MemoryStream> Create();
  static CComPtr<MemoryStream> Create(const void* bytes, size_t size);

  // The stream's bytes; while a write window is open, its room past the end is included.
  const std::vector<uint8_t>& Bytes() const;
  ULONGLONG Position() const { return m_position; }
  // The memory the bytes are held in, spare room included: what keeping the stream costs.
  size_t Capacity() const { return m_shared->storage.capacity(); }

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
  // Writing in place: see BeginMemoryStreamWrite and EndMemoryStreamWrite.
  HRESULT BeginWrite(ULONG room, uint8_t** data, ULONG* size);
  HRESULT EndWrite(ULONG used);

 private:
  // What the stream and its clones share.
  struct Shared {
    std::vector<uint8_t> storage;  // at least `size` bytes; those past it are spare room
    size_t size = 0;
    int readers = 0;       // readers in place, this stream's and its clones'
    bool writing = false;  // a write window is open on one of them
    bool Pinned() const { return readers > 0 || writing; }
  };
  MemoryStream(std::shared_ptr<Shared> shared, ULONGLONG position);
  ~MemoryStream() override;
  // Makes the stream `end` bytes long (end > size) with zeros past the old end, keeping the spare room.
  void GrowWithZeros(size_t end);

  std::shared_ptr<Shared> m_shared;
  ULONG m_pinned = 0;  // bytes this stream has handed out in place (0: none)
  bool m_reading = false;
  bool m_writing = false;
  ULONGLONG m_windowStart = 0;
  ULONGLONG m_position = 0;
};
