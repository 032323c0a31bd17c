// The key of a bar row.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmBarKey {
  int32_t id_material = 0;  // library material id
  int32_t structural_stock_type = 0;
  CString standard;
  CString shape;
  CString size;
  double unitlength = 0.0;
};

}  // namespace Weldment
