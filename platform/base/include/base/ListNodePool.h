// Blocks for the nodes of std::list, handed out one after another from large chunks. A list built by
// push_back among other allocations (a wrapper object and its key for every component) otherwise spreads
// its nodes among them, and a walk of a long list then waits on each node's miss in turn: the next node's
// address is in the node before it, so neither prefetching nor the processor can run ahead. Packed into
// chunks, the nodes of a list built in one go lie side by side and a walk of them streams.
#pragma once

#include <cstddef>
#include <new>

#include "base/Platform.h"

// One block of ListNodePoolBlockBytes from the process's pool, and its return. The pool is one for the
// process (the platform library's), so that a node may be freed by another library than the one that
// allocated it; its chunks are kept until the process ends. The pool is safe to use from any thread.
inline constexpr std::size_t ListNodePoolBlockBytes = 3 * sizeof(void*);
PLATFORM_API void* AllocateListNode();
PLATFORM_API void FreeListNode(void* node) noexcept;
// How many freed blocks wait to be handed out again (none where the nodes come from the heap).
PLATFORM_API std::size_t ListNodePoolFreeBlocks() noexcept;

// The allocator of a std::list whose nodes come from the pool: a node of the list's element (two links
// and a pointer-sized value) takes a block; anything larger or any array goes to operator new. Stateless:
// every instance frees what any other allocated, so lists splice and swap as with std::allocator.
template <class T>
class ListNodeAllocator {
 public:
  using value_type = T;

  ListNodeAllocator() noexcept = default;
  template <class U>
  ListNodeAllocator(const ListNodeAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count == 1 && Pooled()) return static_cast<T*>(AllocateListNode());
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    if (count == 1 && Pooled()) FreeListNode(block);
    else ::operator delete(block);
  }

  template <class U>
  bool operator==(const ListNodeAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr bool Pooled() {
    return sizeof(T) <= ListNodePoolBlockBytes && alignof(T) <= alignof(void*);
  }
};
