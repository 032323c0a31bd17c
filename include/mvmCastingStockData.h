// The casting mould data (the single CastingStockData row).
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmCastingStockData {
  double mold_cost = -1.0;
  double scrap_rate = -1.0;
  double wall_thickness = -1.0;
};

}  // namespace Weldment
