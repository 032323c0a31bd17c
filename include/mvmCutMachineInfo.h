// A cutting machine (CutOperation row) or an end-cut machine (EndCutMachine row).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmCutMachineInfo {
  int32_t id = 0;
  CString name;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double setup_time = 0.0;
  double load_unload_time = 0.0;
  int32_t setup_distribution = 2;
};

}  // namespace Weldment
