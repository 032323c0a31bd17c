// An end-cut cost row: the surface speed of one library material on one end-cut machine.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvmEndCutOperationCostInfo {
  int32_t id = 0;
  int32_t id_specific_material = 0;
  int32_t id_machine = 0;
  double surface_speed = 0.0;
};

}  // namespace Weldment
