// A casting or plastic moulding machine.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct MoldMachineInfo {
  int32_t id = 0;
  CString name;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double extra_value = 0.0;  // the caller's own; never read from or written to the table
  double operation_setup_time = 0.0;
  double load_unload_time = 0.0;
  int32_t setup_distribution = 2;
  double clamping_tonnage = 0.0;
};

}  // namespace Weldment
