// A setup-only entry of a template's CustomOperation table (type 0, cost 0.0, a setup cost).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct SetupCostInfo {
  int32_t id = 0;
  CString name;
  int32_t setup_distribution = -1;
  double setup_cost = 0.0;
  bool always_include = false;
};

}  // namespace Weldment
