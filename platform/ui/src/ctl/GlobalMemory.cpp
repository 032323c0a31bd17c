// Global memory blocks in a table keyed by handle, so a wrong or freed handle is refused instead of
// corrupting memory. Movable handles are tokens apart from the bytes, as on Windows, so code that uses a
// handle as a pointer without GlobalLock fails in tests rather than working by accident.
#include "ui/ctl/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "base/LastError.h"

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

namespace {

struct Block {
  std::unique_ptr<char[]> bytes;
  SIZE_T size = 0;
  bool movable = false;
  int locks = 0;
};

struct BlockTable {
  std::mutex lock;
  std::map<HGLOBAL, Block> blocks;
  UINT_PTR nextToken = 0x40000;
};

BlockTable& Blocks() {
  static BlockTable t;
  return t;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  Block b;
  // One spare byte keeps a zero-sized block a distinct, lockable address.
  b.bytes.reset(new (std::nothrow) char[bytes + 1]);
  if (!b.bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (flags & GMEM_ZEROINIT) std::memset(b.bytes.get(), 0, bytes + 1);
  b.size = bytes;
  b.movable = (flags & GMEM_MOVEABLE) != 0;
  auto& t = Blocks();
  std::lock_guard lk(t.lock);
  HGLOBAL h;
  if (b.movable) {
    h = reinterpret_cast<HGLOBAL>(t.nextToken);
    t.nextToken += 8;
  } else {
    h = b.bytes.get();
  }
  t.blocks.emplace(h, std::move(b));
  return h;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  auto& t = Blocks();
  std::lock_guard lk(t.lock);
  if (!t.blocks.erase(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL mem) {
  auto& t = Blocks();
  std::lock_guard lk(t.lock);
  auto it = t.blocks.find(mem);
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (it->second.movable) ++it->second.locks;
  return it->second.bytes.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  auto& t = Blocks();
  std::lock_guard lk(t.lock);
  auto it = t.blocks.find(mem);
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Block& b = it->second;
  if (!b.movable) return TRUE;
  if (b.locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --b.locks;
  SetLastError(0);
  return b.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  auto& t = Blocks();
  std::lock_guard lk(t.lock);
  auto it = t.blocks.find(mem);
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  // LocalFree releases with free(), so the block comes from malloc.
  void* p = (flags & LMEM_ZEROINIT) ? std::calloc(bytes + 1, 1) : std::malloc(bytes + 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}
