// A material of a template (a Material row): its own name and the library material it names.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct MaterialInfo {
  int32_t id = 0;
  int32_t specific_id = 0;
  CString name;
};

}  // namespace Weldment
