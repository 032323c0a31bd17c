// An end-cut cost row with the names of its class, library material and machine.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmEndCutOperationCostFullInfo {
  int32_t id = 0;
  int32_t general_id = 0;
  CString general_name;
  int32_t specific_id = 0;
  CString specific_name;
  int32_t machine_id = 0;
  CString machine_name;
  double surface_speed = 0.0;
};

}  // namespace Weldment
