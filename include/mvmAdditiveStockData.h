// The template-wide additive figures (the single AdditiveStockData row).
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmAdditiveStockData {
  double structural_material_cost = -1.0;
  double percent_infill = -1.0;
  double wall_thickness = -1.0;
};

}  // namespace Weldment
