// The node pool's blocks and free lists.
#include "TreeViewNodePool.h"

#include <new>

void* TreeViewNodePool::Allocate(size_t size) {
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  const size_t sizeClass = ClassOf(size);
  if (FreePlace* place = m_free[sizeClass]) {
    m_free[sizeClass] = place->next;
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
  const size_t sizeClass = ClassOf(size);
  m_free[sizeClass] = ::new (place) FreePlace{m_free[sizeClass]};
}

TreeViewNodePool& TreeViewNodePool::OfThread() {
  thread_local TreeViewNodePool* pool = new TreeViewNodePool;
  return *pool;
}
