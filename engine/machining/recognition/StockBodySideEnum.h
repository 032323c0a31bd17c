// The sides of a machined body's stock: the six sides of block stock, and the two ends (0, 1) of
// cylinder stock. Stored in costing documents.
#pragma once

#include <cstdint>

namespace Weldment {

enum StockBodySideEnum : int32_t {
  StockSidePlusX = 0,
  StockSideMinusX = 1,
  StockSidePlusY = 2,
  StockSideMinusY = 3,
  StockSidePlusZ = 4,
  StockSideMinusZ = 5,
};

}  // namespace Weldment
