// The memory of the automation objects a script is handed on nearly every call (a body, an analysis): each
// class's freed blocks are kept by the thread that freed them for its next object. A script's loop holds
// the objects of a whole body list at once and frees them together; beyond the few blocks of a size the C
// library keeps at hand, each of them went back through its bins, merged with its neighbours and was split
// off again for the next loop. Each object made is still a new object: only its memory is used again.
// Under the address sanitizer every block goes back to the library at once, so that a use of a freed
// object is still reported.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define AU_OBJECT_BLOCKS_KEPT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AU_OBJECT_BLOCKS_KEPT 0
#endif
#endif
#ifndef AU_OBJECT_BLOCKS_KEPT
#define AU_OBJECT_BLOCKS_KEPT 1
#endif

// The blocks of objects of exactly `Size` bytes; a larger object (a derived class's) is the library's.
template <std::size_t Size>
class auObjectBlocks {
 public:
  static void* Take(std::size_t size) {
    if (AU_OBJECT_BLOCKS_KEPT && size == Size) {
      Kept& kept = Mine();
      if (kept.count > 0) return kept.blocks[--kept.count];
    }
    return ::operator new(size);
  }
  static void* TakeOrNull(std::size_t size) noexcept {
    try {
      return Take(size);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  static void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (AU_OBJECT_BLOCKS_KEPT && size == Size) {
      Kept& kept = Mine();
      if (!kept.closed && kept.count < kKept) {
        kept.blocks[kept.count++] = block;
        return;
      }
    }
    ::operator delete(block);
  }

 private:
  // As many as a script's loop over a large body list has alive at once, without holding much memory.
  static constexpr int kKept = 256;
  // Without a destructor of its own, so that an object freed after the thread's end began (a static
  // holder's, at exit) still finds it: the closer gives the blocks back then and keeps no more.
  struct Kept {
    void* blocks[kKept];
    int count;
    bool closed;
  };
  struct Closer {
    Kept& kept;
    ~Closer() {
      while (kept.count > 0) ::operator delete(kept.blocks[--kept.count]);
      kept.closed = true;
    }
  };
  static Kept& Mine() {
    thread_local Kept kept{};
    thread_local Closer closer{kept};
    return closer.kept;
  }
};

// The allocation functions of a class whose objects live in auObjectBlocks.
#define AU_DECLARE_OBJECT_BLOCKS(theClass)                                                                    \
 public:                                                                                                      \
  static void* operator new(std::size_t size) { return auObjectBlocks<sizeof(theClass)>::Take(size); }       \
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                             \
    return auObjectBlocks<sizeof(theClass)>::TakeOrNull(size);                                              \
  }                                                                                                           \
  static void operator delete(void* block, std::size_t size) noexcept {                                     \
    auObjectBlocks<sizeof(theClass)>::Give(block, size);                                                    \
  }                                                                                                           \
  static void operator delete(void* block, const std::nothrow_t&) noexcept {                                \
    auObjectBlocks<sizeof(theClass)>::Give(block, sizeof(theClass));                                         \
  }                                                                                                           \
                                                                                                              \
 private:
