// An AdditiveStockType row.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmAdditiveStockTypeInfo {
  int32_t id = 0;
  int32_t stock_type = 0;
};

}  // namespace Weldment
