// One priced bar row.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

// Carries one bar row by value; a fresh one has cost -1.0, which tells an unset price from zero.
struct mvmStructuralStockMaterialInfo {
  int32_t specific_id = 0;
  int32_t id_material = 0;
  int32_t id_stock_type = -1;
  CString standard;
  CString shape;
  CString size;
  int32_t structural_stock_type = -1;
  double unitlength = 0.0;
  double cost = -1.0;
};

}  // namespace Weldment
