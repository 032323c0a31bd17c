// The stock-type codes of a machining template (StockType.stock_type).
#pragma once

#include <cstdint>

namespace Weldment {

enum mvmStockTypeEnum : int32_t { mvmStockBlock = 1, mvmStockPlate = 2, mvmStockCylinder = 3, mvmStockBar = 4 };

}  // namespace Weldment
