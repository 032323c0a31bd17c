// The type names by which the host identifies its features, in the fixed order the assembly wrapper and
// the assembly feature pass build their lookup tables from.
#pragma once

#include <array>

#include "base/CString.h"

namespace Weldment {

constexpr int kHostFeatureTypeCount = 45;

const std::array<CString, kHostFeatureTypeCount>& HostFeatureTypeNames();

}  // namespace Weldment
