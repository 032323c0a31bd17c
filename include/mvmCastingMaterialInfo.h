// A casting material of a machining template with its cost and its library material.
#pragma once

#include <cstdint>

#include "mvmMaterialFullInfo.h"

namespace Weldment {

struct mvmCastingMaterialInfo {
  int32_t material_id = 0;  // the library material id
  double cost = -1.0;
  mvmMaterialFullInfo material;
};

}  // namespace Weldment
