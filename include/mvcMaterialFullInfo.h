// A sheet-metal template material together with its library material, class and library.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcMaterialFullInfo {
  int32_t id = 0;
  CString name;              // Material.name
  CString specific_name;     // Specific.name, the library material
  int32_t mv_id = -1;        // the material's number in the host's material library
  double density = -1.0;
  CString general_name;      // General.name, the material class
  CString material_db_name;  // MaterialDb.name, the library
};

}  // namespace Weldment
