// An additive manufacturing machine (AdditiveMfgMachine row).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct AdditiveMachineInfo {
  int32_t id = 0;
  CString name;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double extra_value = 0.0;  // the caller's own; never read from or written to the table
  double operation_setup_time = 0.0;
  double load_unload_time = 0.0;
  int32_t setup_distribution = 2;
  double feed_rate = 0.0;
  double layer_height = 0.0;
  double boundingbox_x = 0.0;
  double boundingbox_y = 0.0;
  double boundingbox_z = 0.0;
};

}  // namespace Weldment
