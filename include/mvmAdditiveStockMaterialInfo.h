// The cost figures of an additive material.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmAdditiveStockMaterialInfo {
  int32_t extra_value = 0;  // not filled by the store
  int32_t material_id = 0;
  double cooling_time_per_layer = 0.0;
  double cost = -1.0;
};

}  // namespace Weldment
