// Where the costing tree's nodes live: blocks that a tree's rows fill one after another, in the order they are
// inserted, and a stack of freed places for each size, the last freed given first. A rebuild deletes a
// folder's rows last first and inserts them again first to last, so the new rows take the old ones' places
// in the same order: a walk over the rows reads the blocks front to back, where nodes from the heap sat among
// the names and list cells of other rows and the heap swept its free lists whenever a larger block was asked
// for. The freed places are listed apart from them: a list linked through the places themselves made each
// new node wait for the read of the place before it, long out of the cache. Blocks are kept for as long as
// the pool lives.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class TreeViewNodePool {
 public:
  // Places are rounded up to this, which is also their alignment; anything larger goes to the heap.
  static constexpr size_t kGranule = 16;
  static constexpr size_t kLargest = 512;
  static constexpr size_t kBlockBytes = size_t(64) << 10;

  TreeViewNodePool() = default;
  TreeViewNodePool(const TreeViewNodePool&) = delete;
  TreeViewNodePool& operator=(const TreeViewNodePool&) = delete;

  void* Allocate(size_t size);
  // `size` must be the one the place was allocated with.
  void Deallocate(void* place, size_t size) noexcept;
  // Bytes taken from the heap in blocks.
  size_t BlockBytes() const { return m_blocks.size() * kBlockBytes; }

  // The pool of the calling thread's trees. Never destroyed: a node may outlive the thread's other objects,
  // or be deleted on another thread (its place then joins that thread's lists, which is safe as no block is
  // ever given back).
  static TreeViewNodePool& OfThread();

 private:
  static size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

  std::array<std::vector<void*>, kLargest / kGranule> m_free;
  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  std::byte* m_next = nullptr;  // the unused rest of the last block
  std::byte* m_end = nullptr;
};
