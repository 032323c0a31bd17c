// The unit system of a template's sizes and costs, as stored in its header row.
#pragma once

#include <cstdint>

namespace Weldment {

enum UnitSystemEnum : int32_t { UnitSystemInch = 0, UnitSystemMillimetre = 1 };

}  // namespace Weldment
