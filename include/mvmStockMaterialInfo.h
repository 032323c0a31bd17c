// A priced stock choice: a material in a stock form, with its thickness and cost.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmStockMaterialInfo {
  int32_t stock_material_id = 0;
  int32_t material_id = 0;  // Material.id; for bars, moulded and additive rows the library material id
  int32_t stock_type = -1;
  double thickness = -1.0;
  double cost = -1.0;
};

}  // namespace Weldment
