// A run of registry reads that looks at each registry file once. Every read otherwise checks its file for
// changes other processes committed (an open, a header read and a close); a document load reads some
// sixty settings in a row and needs the files as they were when it began, not after each value.
#pragma once

#include "base/Platform.h"

namespace mrv {

// While one lives on a thread, the first read of each registry file on that thread checks the file and the
// later ones take the copy in memory. A change another process commits meanwhile is seen by the first read
// after the outermost batch ends. Writes are not affected: they read the file under the writers' lock.
class PLATFORM_API RegistryReadBatch {
 public:
  RegistryReadBatch();
  ~RegistryReadBatch();
  RegistryReadBatch(const RegistryReadBatch&) = delete;
  RegistryReadBatch& operator=(const RegistryReadBatch&) = delete;
};

}  // namespace mrv
