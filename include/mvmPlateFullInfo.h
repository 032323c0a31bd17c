// A plate stock row of a machining template with its material's names and its thickness.
#pragma once

#include <cstdint>

#include "mvmMaterialFullInfo.h"

namespace Weldment {

struct mvmPlateFullInfo : mvmMaterialFullInfo {
  int32_t stock_material_id = 0;  // the stock row's id_material
  int32_t stock_type_id = 0;
  int32_t stock_type = -1;  // stock-type code
  double cost = -1.0;
  int32_t thickness_id = 0;
  double thickness = -1.0;
};

}  // namespace Weldment
