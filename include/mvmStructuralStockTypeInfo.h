// A StructuralStockType row.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmStructuralStockTypeInfo {
  int32_t id = 0;
  int32_t stock_type = 0;
};

}  // namespace Weldment
