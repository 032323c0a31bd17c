// The key of a library-feature cost row. Passed as one 64-bit value: material id in the low
// half, feature id in the high half.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmLibraryFeatureCostId {
  int32_t id_material = 0;
  int32_t id_operation = 0;  // the LibraryFeature id
};

}  // namespace Weldment
