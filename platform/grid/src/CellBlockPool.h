// The blocks of cell slots the grid's rows keep their cells' own styles in. A fill writes one block a row;
// from malloc each was a 1-4 kB chunk, and after a large grid had been freed glibc's large bins made every
// such request walk thousands of free chunks (about half of a rule grid's fill). Here the blocks of one
// width are carved from chunks of many blocks and reused from a free list, so a row costs no malloc once
// the grid has had as many rows before, and a new grid makes a malloc per many rows.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "grid/CGXStyle.h"

namespace mrv::grid {

class CellBlockPool {
 public:
  using Slot = std::optional<CGXStyle>;

  CellBlockPool() = default;
  CellBlockPool(const CellBlockPool&) = delete;
  CellBlockPool& operator=(const CellBlockPool&) = delete;
  ~CellBlockPool();

  // `width` empty slots.
  Slot* Acquire(size_t width);
  // Destroys the styles the block holds and keeps it for the next row. When no block of its width is in
  // use any more, the chunks of that width go back to the system: a grid that lost all its cells, or
  // changed its column count, keeps nothing of the old size.
  void Release(Slot* block, size_t width);

 private:
  struct Width {
    size_t width = 0;
    size_t inUse = 0;
    size_t carved = 0;  // blocks ever carved (sets the next chunk's size)
    std::vector<Slot*> free;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::byte* next = nullptr;  // the next uncarved block of the last chunk
    size_t left = 0;            // uncarved blocks left in it
  };
  Width& Find(size_t width);

  std::vector<Width> m_widths;  // one or two: a grid changes its column count rarely
};

}  // namespace mrv::grid
