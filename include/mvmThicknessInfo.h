// A plate thickness (Thickness row).
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmThicknessInfo {
  int32_t id = 0;
  double value = -1.0;
};

}  // namespace Weldment
