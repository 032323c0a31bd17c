// A walk over a list of component wrappers that asks the processor for each wrapper's object a few places
// ahead. The wrappers of a large assembly are scattered over the heap, so a roll-up pass over them waited
// on a cache miss for every one; fetched ahead, the misses of several wrappers overlap.
#pragma once

#include <cstddef>

#include "PartInterface.h"

namespace Weldment {

// The lines of a wrapper a pass reads: the first (its virtual table pointer and the look-up memo) and the
// first two of the wrapper's own state, which starts where the part interface's members end.
inline void PrefetchWrapper(const void* wrapper) {
  if (!wrapper) return;
  const char* bytes = static_cast<const char*>(wrapper);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + sizeof(PartInterface));
  __builtin_prefetch(bytes + sizeof(PartInterface) + 64);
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
