// A walk over a list of component wrappers that asks the processor for each wrapper's object a few places
// ahead. The wrappers of a large assembly are scattered over the heap, so a roll-up pass over them waited
// on a cache miss for every one; fetched ahead, the misses of several wrappers overlap.
#pragma once

#include <cstddef>

namespace Weldment {

// The first cache lines of a wrapper: its virtual table pointer and the state its getters read.
inline void PrefetchWrapper(const void* wrapper) {
  if (!wrapper) return;
  const char* bytes = static_cast<const char*>(wrapper);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + 64);
  __builtin_prefetch(bytes + 128);
}

// Calls visit(element) for every element of `list` in order.
template <class List, class Visit>
void ForEachWrapperFetchingAhead(List& list, Visit&& visit) {
  constexpr int kAhead = 8;
  auto ahead = list.begin();
  for (int i = 0; i < kAhead && ahead != list.end(); ++i, ++ahead) PrefetchWrapper(*ahead);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (ahead != list.end()) {
      PrefetchWrapper(*ahead);
      ++ahead;
    }
    visit(*it);
  }
}

}  // namespace Weldment
