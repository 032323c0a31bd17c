// A sheet thickness as a number.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvcMetricThicknessInfo {
  int32_t id = 0;
  double value = 0.0;
};

}  // namespace Weldment
