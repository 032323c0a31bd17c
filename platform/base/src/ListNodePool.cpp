// The process's pool of list node blocks (see ListNodePool.h): blocks carved in order from 64 kB chunks,
// freed blocks kept on a free list and handed out again first. Chunks are never returned: a node freed
// by a list in one library may have come from a chunk another library's list allocated.
#include "base/ListNodePool.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MRV_LIST_NODES_UNPOOLED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MRV_LIST_NODES_UNPOOLED 1
#endif

#if !defined(MRV_LIST_NODES_UNPOOLED)
namespace {

struct FreeBlock {
  FreeBlock* next;
};

// Each chunk starts with the link to the chunk before it, so that every chunk stays reachable from the
// pool (a leak checker at exit sees none of them lost).
struct Chunk {
  Chunk* previous;
};

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kBlockBytes = ListNodePoolBlockBytes;
static_assert(sizeof(FreeBlock) <= kBlockBytes && sizeof(Chunk) % alignof(void*) == 0);

struct Pool {
  std::atomic_flag busy;
  FreeBlock* free = nullptr;
  std::size_t freeCount = 0;
  Chunk* chunks = nullptr;
  char* next = nullptr;
  char* end = nullptr;
};

// Never destroyed: lists held by static objects free their nodes after static destructors have run.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Held for a few instructions only, by the user-interface thread almost always: a spin costs less than a
// mutex's call on every node.
class PoolLock {
 public:
  explicit PoolLock(Pool& pool) : m_pool(pool) {
    while (m_pool.busy.test_and_set(std::memory_order_acquire)) {
      while (m_pool.busy.test(std::memory_order_relaxed)) Pause();
    }
  }
  ~PoolLock() { m_pool.busy.clear(std::memory_order_release); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;

 private:
  Pool& m_pool;
};

}  // namespace
#endif

#if defined(MRV_LIST_NODES_UNPOOLED)
// Under the address sanitizer every node is a heap block of its own, so that a use after free of one is
// still caught.
void* AllocateListNode() { return ::operator new(ListNodePoolBlockBytes); }
void FreeListNode(void* node) noexcept { ::operator delete(node); }
std::size_t ListNodePoolFreeBlocks() noexcept { return 0; }
#else
void* AllocateListNode() {
  Pool& pool = ThePool();
  PoolLock lock(pool);
  if (FreeBlock* block = pool.free) {
    pool.free = block->next;
    --pool.freeCount;
    return block;
  }
  if (static_cast<std::size_t>(pool.end - pool.next) < kBlockBytes) {
    auto* chunk = static_cast<Chunk*>(::operator new(kChunkBytes));
    chunk->previous = pool.chunks;
    pool.chunks = chunk;
    pool.next = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
    pool.end = reinterpret_cast<char*>(chunk) + kChunkBytes;
  }
  void* block = pool.next;
  pool.next += kBlockBytes;
  return block;
}

void FreeListNode(void* node) noexcept {
  if (!node) return;
  Pool& pool = ThePool();
  PoolLock lock(pool);
  auto* block = static_cast<FreeBlock*>(node);
  block->next = pool.free;
  pool.free = block;
  ++pool.freeCount;
}

std::size_t ListNodePoolFreeBlocks() noexcept {
  Pool& pool = ThePool();
  PoolLock lock(pool);
  return pool.freeCount;
}
#endif
