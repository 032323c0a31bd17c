// A library feature of a machining template (LibraryFeature row).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmLibraryFeatureNameInfo {
  int32_t id = 0;
  CString name;
  double setup_cost = 0.0;
  int32_t setup_distribution = -1;
};

}  // namespace Weldment
