// A material of a machining template with its names: the machining material (or, for bars,
// moulded and additive rows, the library material) with its library material, class and library.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmMaterialFullInfo {
  int32_t id = 0;  // Material.id; for kinds 3 to 6 the library material id
  int32_t general_id = 0;  // class id
  int32_t specific_id = 0;  // library material id
  CString name;  // Material.name, or the custom material name
  CString specific_name;
  int32_t mv_id = -1;  // the material's id in the host material library
  double density = -1.0;
  CString general_name;
  CString material_db_name;
};

}  // namespace Weldment
