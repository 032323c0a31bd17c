// Copies of a few bytes without a call into the C library: the archive stream copies the units of every
// short string it writes and reads, and a library memcpy of a size known only at run time costs more in
// its call and dispatch than in the copy.
#pragma once

#include <cstddef>
#include <cstring>

// Copies `size` bytes between buffers that do not overlap. Up to 32 bytes the copy is two fixed-size
// copies that meet or overlap in the middle (each compiles to one load and one store); longer ones go to
// memcpy.
inline void ShortCopy(void* to, const void* from, size_t size) {
  auto* target = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  if (size >= 16) {
    if (size > 32) {
      std::memcpy(target, source, size);
      return;
    }
    std::memcpy(target, source, 16);
    std::memcpy(target + size - 16, source + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(target, source, 8);
    std::memcpy(target + size - 8, source + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(target, source, 4);
    std::memcpy(target + size - 4, source + size - 4, 4);
  } else if (size > 0) {
    target[0] = source[0];
    target[size - 1] = source[size - 1];
    if (size == 3) target[1] = source[1];
  }
}
