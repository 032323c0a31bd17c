// A cylinder stock row of a machining template with its material's names.
#pragma once

#include <cstdint>

#include "mvmMaterialFullInfo.h"

namespace Weldment {

struct mvmCylinderFullInfo : mvmMaterialFullInfo {
  int32_t stock_material_id = 0;  // the stock row's id_material
  int32_t stock_type_id = 0;
  int32_t stock_type = -1;  // stock-type code
  double cost = -1.0;
};

}  // namespace Weldment
