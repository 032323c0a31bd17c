// A library-feature cost row: its key, the material's class id and name, the material name, the feature
// name and the cost (0.0 where the material has no cost for the feature).
#pragma once

#include <cstdint>
#include <tuple>

#include "mvmLibraryFeatureCostId.h"

#include "base/CString.h"

namespace Weldment {

using mvmLibraryFeatureCostInfo = std::tuple<mvmLibraryFeatureCostId, int32_t, CString, CString, CString, double>;

}  // namespace Weldment
