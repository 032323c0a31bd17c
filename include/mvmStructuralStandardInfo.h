// A bar standard.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmStructuralStandardInfo {
  CString standard;
};

}  // namespace Weldment
