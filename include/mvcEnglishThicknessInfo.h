// A sheet thickness as a gauge text, with the real thickness a price row gives for it.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcEnglishThicknessInfo {
  int32_t id = 0;
  CString value;
  double actual_thickness = 0.0;
};

}  // namespace Weldment
