// The grid rows' blocks of cell slots, by width.
#include "CellBlockPool.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace mrv::grid {

namespace {
// Chunks grow with the grid (8 blocks, then as many as were carved), up to 64 kB: below malloc's mmap
// threshold, so that a chunk takes heap memory an earlier grid gave back (already paged in) instead of
// fresh pages, each a fault on its first touch.
constexpr size_t kFirstChunkBlocks = 8;
constexpr size_t kMaxChunkBytes = 64 * 1024;
}  // namespace

CellBlockPool::~CellBlockPool() {
  // Every row gives its block back before the pool goes (the grid declares the pool before its rows).
  for ([[maybe_unused]] const Width& w : m_widths) assert(w.inUse == 0);
}

CellBlockPool::Width& CellBlockPool::Find(size_t width) {
  for (Width& w : m_widths)
    if (w.width == width) return w;
  Width& w = m_widths.emplace_back();
  w.width = width;
  return w;
}

CellBlockPool::Slot* CellBlockPool::Acquire(size_t width) {
  Width& w = Find(width);
  Slot* block = nullptr;
  if (!w.free.empty()) {
    block = w.free.back();
    w.free.pop_back();
  } else {
    if (w.left == 0) {
      const size_t blockBytes = width * sizeof(Slot);
      const size_t blocks = std::max<size_t>(1, std::min(std::max(w.carved, kFirstChunkBlocks), kMaxChunkBytes / blockBytes));
      // new[] of bytes is aligned for any fundamental type, a style's included.
      w.chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(blocks * blockBytes));
      // Room for every block in the free list now, so that a release (from a destructor) never allocates.
      w.free.reserve(w.carved + blocks);
      w.next = w.chunks.back().get();
      w.left = blocks;
    }
    block = reinterpret_cast<Slot*>(w.next);
    w.next += width * sizeof(Slot);
    --w.left;
    ++w.carved;
  }
  std::uninitialized_value_construct_n(block, width);
  ++w.inUse;
  return block;
}

void CellBlockPool::Release(Slot* block, size_t width) {
  std::destroy_n(block, width);
  auto it = std::find_if(m_widths.begin(), m_widths.end(), [width](const Width& w) { return w.width == width; });
  assert(it != m_widths.end());
  if (--it->inUse == 0) {
    m_widths.erase(it);
    return;
  }
  it->free.push_back(block);
}

}  // namespace mrv::grid
