// The node pool's blocks and free lists.
#include "TreeViewNodePool.h"

#include <new>

void* TreeViewNodePool::Allocate(size_t size) {
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  const size_t sizeClass = ClassOf(size);
  std::vector<void*>& freed = m_free[sizeClass];
  if (!freed.empty()) {
    void* place = freed.back();
    freed.pop_back();
    // The next node of this size goes where the next place is: asked for now, its lines are in the cache
    // by the time the node is made, after this one's row is inserted.
    if (!freed.empty()) {
      const auto* next = static_cast<const char*>(freed.back());
      for (size_t line = 0; line < size; line += 64) __builtin_prefetch(next + line, 1);
    }
    return place;
  }
  const size_t bytes = (sizeClass + 1) * kGranule;
  if (static_cast<size_t>(m_end - m_next) < bytes) {
    // operator new[] aligns to the largest fundamental alignment, at least the granule.
    m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
    m_next = m_blocks.back().get();
    m_end = m_next + kBlockBytes;
  }
  void* place = m_next;
  m_next += bytes;
  return place;
}

void TreeViewNodePool::Deallocate(void* place, size_t size) noexcept {
  if (!place) return;
  if (size == 0) size = 1;
  if (size > kLargest) {
    ::operator delete(place);
    return;
  }
  try {
    m_free[ClassOf(size)].push_back(place);
  } catch (...) {
    // Without memory for the list the place stays unused: nothing may escape a delete.
  }
}

TreeViewNodePool& TreeViewNodePool::OfThread() {
  thread_local TreeViewNodePool* pool = new TreeViewNodePool;
  return *pool;
}
