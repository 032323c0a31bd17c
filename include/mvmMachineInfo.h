// A drilling, milling or turning machine (Machine row). operation_type is a bit mask: 1 drill,
// 2 mill, 4 turn.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmMachineInfo {
  int32_t id = 0;
  int32_t operation_type = 0;
  CString name;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double max_rpm = 0.0;
  double orientation_time = 0.0;
  double setup_time = 0.0;
  int32_t setup_distribution = 2;
};

}  // namespace Weldment
