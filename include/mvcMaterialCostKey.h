// The key of one sheet-metal price row: material, thickness and sheet size.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvcMaterialCostKey {
  int32_t material_id = 0;
  int32_t thickness_id = 0;
  double x_dimension = 0.0;
  double y_dimension = 0.0;
};

}  // namespace Weldment
