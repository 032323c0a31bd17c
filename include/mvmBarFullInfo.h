// A bar (structural stock) row with its library material's names; name is the custom material.
#pragma once

#include <cstdint>

#include "mvmMaterialFullInfo.h"

#include "base/CString.h"

namespace Weldment {

struct mvmBarFullInfo : mvmMaterialFullInfo {
  int32_t bar_material_id = 0;  // Bar.id_material
  int32_t stock_type = 0;
  CString size;
  CString shape;
  CString standard;
  double unitlength = 0.0;
  int32_t structural_stock_type_id = -1;
  int32_t structural_stock_type = 0;  // the Bar.structural_stock_type value
  double cost = -1.0;
};

}  // namespace Weldment
