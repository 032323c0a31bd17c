// The sheet size of one sheet-metal price row.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvcStockTypeInfo {
  int32_t thickness_id = 0;
  double x_dimension = 0.0;
  double y_dimension = 0.0;
};

}  // namespace Weldment
