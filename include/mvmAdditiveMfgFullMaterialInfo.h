// An additive manufacturing material with its library material's names.
#pragma once

#include <cstdint>

#include "mvmMaterialFullInfo.h"

namespace Weldment {

struct mvmAdditiveMfgFullMaterialInfo : mvmMaterialFullInfo {
  int32_t material_id = 0;  // the library material id
  double cooling_time_per_layer = 0.0;
  double cost = -1.0;
};

}  // namespace Weldment
