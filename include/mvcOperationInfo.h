// A sheet-metal operation (cut, bend, hem, punch) with its setup data.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcOperationInfo {
  int32_t id = 0;
  CString name;
  int32_t type = -1;
  double setup_cost = 0.0;
  int32_t setup_distribution = -1;
};

}  // namespace Weldment
