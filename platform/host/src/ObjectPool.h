// Places for the host's objects of one kind, side by side in blocks of their own. Objects a walk meets in
// the order they were made, made among the other allocations each brings (its keys, its records, its
// entries in the document's tables), otherwise lie a page apart every few objects, and a walk over tens of
// thousands of them waits on the cache and the address translation for each. Each place starts a cache line.
// Past the first blocks the pool takes 2 MiB at a time, aligned and offered to the kernel for a huge page: a
// walk then needs one address translation where it needed one every few objects. Freed places are reused,
// and poisoned meanwhile in a build with the address sanitizer; the blocks stay for the process.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

namespace Morvhost {

// Places of `Bytes` (rounded up to whole cache lines); the first `SmallBlocks` blocks hold `SmallBlock`
// places each (a small model's objects), the next ones fill a huge page each.
template <size_t Bytes, size_t SmallBlock, size_t SmallBlocks>
class ObjectPool {
 public:
  static constexpr size_t kLine = 64;
  struct alignas(kLine) Slot {
    unsigned char bytes[Bytes];
  };

  void* Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty()) Grow();
    void* place = m_free.back();
    m_free.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(place, Bytes);
    return place;
  }
  void Give(void* place) {
    if (!place) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    ASAN_POISON_MEMORY_REGION(place, Bytes);
    m_free.push_back(place);
  }

 private:
  static constexpr size_t kHugeBytes = size_t{2} << 20;  // one huge page
  static constexpr size_t kHugeBlock = kHugeBytes / sizeof(Slot);
  static_assert(kHugeBlock > 0, "a huge page holds the objects of a pool");
  struct Free {
    void operator()(Slot* block) const { std::free(block); }
  };
  void Grow() {
    const bool huge = m_blocks.size() >= SmallBlocks;
    const size_t count = huge ? kHugeBlock : SmallBlock;
    Slot* block = static_cast<Slot*>(std::aligned_alloc(huge ? kHugeBytes : alignof(Slot), count * sizeof(Slot)));
    if (!block) throw std::bad_alloc();
    m_blocks.emplace_back(block);
#ifdef MADV_HUGEPAGE
    if (huge) madvise(block, kHugeBytes, MADV_HUGEPAGE);  // advice only: without it the block works the same
#endif
    ASAN_POISON_MEMORY_REGION(block, sizeof(Slot) * count);
    // Taken from the back: handed out in address order.
    for (size_t i = count; i-- > 0;) m_free.push_back(&block[i]);
  }

  std::mutex m_mutex;
  std::vector<std::unique_ptr<Slot[], Free>> m_blocks;
  std::vector<void*> m_free;
};

}  // namespace Morvhost
