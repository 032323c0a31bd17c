// A sheet-metal operation with its machine data (rates and setup time).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcMachineInfo {
  int32_t id = 0;
  CString name;
  int32_t type = -1;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double setup_time = 0.0;
  int32_t setup_distribution = -1;
};

}  // namespace Weldment
