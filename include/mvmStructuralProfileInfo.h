// A bar shape (profile).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmStructuralProfileInfo {
  CString shape;
};

}  // namespace Weldment
