// The key of a block or cylinder row (for bars, moulded and additive rows the first field is the
// library material id).
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmStockKey {
  int32_t id_material = 0;
  int32_t id_stock_type = 0;
};

}  // namespace Weldment
