// The blocks of cell slots the grid's rows keep their cells' own styles in. A fill writes one block a row;
// from malloc each was a 1-4 kB chunk, about half of a rule grid's fill. Here the blocks of one width are
// carved from 64 kB chunks and reused from a free list, so a row costs no malloc once the grid has had as
// many rows before; the chunks of a grid that goes are kept for the next one (up to a bound), already
// paged in. A block is raw memory: the row (CGXGridCore::CellBlock) keeps its layout and its styles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/CGXStyle.h"

namespace mrv::grid {

// A block of `width` cells: one word of bits (which cells hold a style) for every 64 cells, then a slot
// for each cell's style.
constexpr size_t CellBitWords(size_t width) { return (width + 63) / 64; }
constexpr size_t CellBlockBytes(size_t width) { return CellBitWords(width) * sizeof(uint64_t) + width * sizeof(CGXStyle); }
static_assert(alignof(CGXStyle) <= alignof(uint64_t), "the slots follow the bit words");

class CellBlockPool {
 public:
  CellBlockPool() = default;
  CellBlockPool(const CellBlockPool&) = delete;
  CellBlockPool& operator=(const CellBlockPool&) = delete;
  ~CellBlockPool();

  // CellBlockBytes(width) bytes, uninitialised, aligned for a style.
  std::byte* Acquire(size_t width);
  // Takes a block back (its styles already destroyed) and keeps it for the next row. When no block of
  // its width is in use any more, the chunks of that width go to the process's reserve: a grid that lost
  // all its cells, or changed its column count, keeps nothing of the old size.
  void Release(std::byte* block, size_t width);

 private:
  struct Chunk {
    std::unique_ptr<std::byte[]> memory;
    size_t bytes = 0;
  };
  struct Width {
    size_t width = 0;
    size_t inUse = 0;
    size_t carved = 0;  // blocks ever carved
    std::vector<std::byte*> free;
    std::vector<Chunk> chunks;
    std::byte* next = nullptr;  // the next uncarved block of the last chunk
    size_t left = 0;            // uncarved blocks left in it
  };
  Width& Find(size_t width);
  static void GiveBack(Width& w) noexcept;

  std::vector<Width> m_widths;  // one or two: a grid changes its column count rarely
};

}  // namespace mrv::grid
