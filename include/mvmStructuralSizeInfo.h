// A bar size.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmStructuralSizeInfo {
  CString size;
};

}  // namespace Weldment
