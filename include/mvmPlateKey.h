// The key of a plate row.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmPlateKey {
  int32_t id_material = 0;
  int32_t id_stock_type = 0;
  int32_t id_thickness = 0;
};

}  // namespace Weldment
