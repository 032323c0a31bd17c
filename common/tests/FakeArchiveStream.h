// An in-memory IStream for the archive tests that can misbehave on demand: short reads and writes, a
// failure or a premature end at a given byte, a size it cannot tell. It records the sizes of the reads
// asked of it and counts its references (it lives on the test's stack and is never deleted).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "com/Stream.h"

class FakeArchiveStream : public IStream {
 public:
  FakeArchiveStream() = default;
  explicit FakeArchiveStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

  std::vector<uint8_t> bytes;
  size_t position = 0;
  ULONG refs = 1;

  ULONG maxChunk = 0;             // reads and writes deliver at most this many bytes (0: no limit)
  size_t failReadAt = SIZE_MAX;   // a read at or after this position fails with nothing delivered
  size_t endAt = SIZE_MAX;        // reads deliver nothing beyond this position
  size_t failWriteAt = SIZE_MAX;  // a write at or after this position fails
  bool acceptNothing = false;     // writes succeed but take no byte
  bool statFails = false;         // the stream cannot tell its size
  std::vector<ULONG> readsAsked;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ISequentialStream) || riid == __uuidof(IStream)) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    readsAsked.push_back(cb);
    if (pcbRead) *pcbRead = 0;
    if (position >= failReadAt) return E_FAIL;
    const size_t end = std::min({bytes.size(), endAt, failReadAt});
    size_t n = position < end ? std::min<size_t>(cb, end - position) : 0;
    if (maxChunk) n = std::min<size_t>(n, maxChunk);
    if (n) std::memcpy(pv, bytes.data() + position, n);
    position += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return n < cb ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (position >= failWriteAt) return STG_E_WRITEFAULT;
    if (acceptNothing) return S_OK;
    size_t n = std::min<size_t>(cb, failWriteAt - position);
    if (maxChunk) n = std::min<size_t>(n, maxChunk);
    if (bytes.size() < position + n) bytes.resize(position + n);
    std::memcpy(bytes.data() + position, pv, n);
    position += n;
    if (pcbWritten) *pcbWritten = static_cast<ULONG>(n);
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    int64_t base = origin == STREAM_SEEK_SET ? 0
                   : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(position)
                                               : static_cast<int64_t>(bytes.size());
    const int64_t target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position = static_cast<size_t>(target);
    if (newPosition) newPosition->QuadPart = position;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    return S_OK;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (statFails) return E_NOTIMPL;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes.size();
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};
