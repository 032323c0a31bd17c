// The grid rows' blocks of cell slots, by width, carved from chunks of a fixed size that outlive grids.
#include "CellBlockPool.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <new>
#include <utility>

namespace mrv::grid {

namespace {

// Below malloc's mmap threshold: a chunk comes from the heap, not fresh pages.
constexpr size_t kChunkBytes = 64 * 1024;
// Chunks of grids that went are kept for the next grid, up to 32 MB (a page of 20,000 rows by a dozen
// columns fills ~23 MB). Handed back to malloc, a closed grid's memory went back to the system at once
// (the heap trimmed) and a new grid faulted every page of it in again, most of a page show's fill.
constexpr size_t kReservedChunks = 512;

class ChunkReserve {
 public:
  std::unique_ptr<std::byte[]> Take() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (!m_chunks.empty()) {
        std::unique_ptr<std::byte[]> chunk = std::move(m_chunks.back());
        m_chunks.pop_back();
        return chunk;
      }
    }
    // new[] of bytes is aligned for any fundamental type, a style's included.
    return std::make_unique_for_overwrite<std::byte[]>(kChunkBytes);
  }
  // Frees the chunk when the reserve is full.
  void Give(std::unique_ptr<std::byte[]> chunk) noexcept {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_chunks.size() < m_chunks.capacity()) m_chunks.push_back(std::move(chunk));
  }
  ChunkReserve() { m_chunks.reserve(kReservedChunks); }

 private:
  std::mutex m_lock;
  std::vector<std::unique_ptr<std::byte[]>> m_chunks;
};

// For the whole process, never destroyed: grids in static objects may go after it would.
ChunkReserve& Reserve() {
  static ChunkReserve* reserve = new ChunkReserve();
  return *reserve;
}

}  // namespace

CellBlockPool::~CellBlockPool() {
  // Every row gives its block back before the pool goes (the grid declares the pool before its rows), and
  // the last block of a width gives that width's chunks back.
  assert(m_widths.empty());
  for (Width& w : m_widths) GiveBack(w);
}

CellBlockPool::Width& CellBlockPool::Find(size_t width) {
  for (Width& w : m_widths)
    if (w.width == width) return w;
  Width& w = m_widths.emplace_back();
  w.width = width;
  return w;
}

void CellBlockPool::GiveBack(Width& w) noexcept {
  for (Chunk& chunk : w.chunks)
    if (chunk.bytes == kChunkBytes) Reserve().Give(std::move(chunk.memory));
  w.chunks.clear();
}

std::byte* CellBlockPool::Acquire(size_t width) {
  Width& w = Find(width);
  std::byte* block = nullptr;
  if (!w.free.empty()) {
    block = w.free.back();
    w.free.pop_back();
  } else {
    if (w.left == 0) {
      const size_t blockBytes = CellBlockBytes(width);
      Chunk chunk;
      if (blockBytes <= kChunkBytes) {
        chunk.memory = Reserve().Take();
        chunk.bytes = kChunkBytes;
      } else {
        // Hundreds of columns: a chunk of its own, not kept.
        chunk.memory = std::make_unique_for_overwrite<std::byte[]>(blockBytes);
        chunk.bytes = blockBytes;
      }
      const size_t blocks = chunk.bytes / blockBytes;
      // Room for every block in the free list now, so that a release (from a destructor) never allocates.
      w.free.reserve(w.carved + blocks);
      w.chunks.reserve(w.chunks.size() + 1);
      w.next = chunk.memory.get();
      w.left = blocks;
      w.chunks.push_back(std::move(chunk));
    }
    block = w.next;
    w.next += CellBlockBytes(width);
    --w.left;
    ++w.carved;
  }
  ++w.inUse;
  return block;
}

void CellBlockPool::Release(std::byte* block, size_t width) {
  auto it = std::find_if(m_widths.begin(), m_widths.end(), [width](const Width& w) { return w.width == width; });
  assert(it != m_widths.end());
  if (--it->inUse == 0) {
    GiveBack(*it);
    m_widths.erase(it);
    return;
  }
  it->free.push_back(block);
}

}  // namespace mrv::grid
