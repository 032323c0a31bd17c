// The process's counter of face-list versions (host/ModelGeometry.h).
#include "host/ModelGeometry.h"

#include <atomic>

namespace host {

uint64_t FaceList::NextVersion() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace host
