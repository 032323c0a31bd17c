// A plastic mould style (PlasticStockData row).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmPlasticStockData {
  int32_t mold_style_id = 0;
  CString mold_style;
  double mold_cost = -1.0;
  double scrap_rate = -1.0;
  double wall_thickness = -1.0;
};

}  // namespace Weldment
