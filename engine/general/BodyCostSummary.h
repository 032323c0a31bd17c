// The summary a body's cost report opens with: the derived body's own fields (its stock material and the
// machine of its process) and then the general body's figures, as the body fills them at report time.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct BodyCostSummary {
  int32_t materialId = 0;
  int32_t machineId = -1;  // -1: the body has no process machine
  CString materialClass;
  CString materialName;
  CString templatePath;
  int32_t totalQuantity = 0;
  int32_t lotSize = 0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double markUpCost = 0.0;
  double totalCost = 0.0;
  double shopRate = 0.0;
};

}  // namespace Weldment
