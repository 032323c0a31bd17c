// A priced stock choice with the names of its material.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmStockMaterialFullInfo {
  int32_t stock_material_id = 0;
  int32_t general_id = 0;
  int32_t material_id = 0;
  int32_t stock_type = -1;  // stock-type code
  double thickness = -1.0;
  double cost = -1.0;
  CString material_db_name;
  CString general_name;
  CString specific_name;
  CString material_name;
  int32_t mv_id = 0;
  double density = -1.0;
};

}  // namespace Weldment
